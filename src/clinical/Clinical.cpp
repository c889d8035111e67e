/*
 * Gives the library a fixed name that programs can ask for.
 */
#include "Clinical.h"

namespace TibrovaClinical {
const char* LibraryName()
{
  return "tibrova_clinical";
}
}
