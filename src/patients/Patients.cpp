/*
 * Gives the library's name as a string literal that no caller frees.
 */
#include "Patients.h"

namespace TibrovaPatients {
const char* LibraryName()
{
  return "tibrova_patients";
}
}
