/*
 * Holds one function returning a fixed string with static storage.
 */
#include "Medula.h"

namespace TibrovaMedula {
const char* LibraryName()
{
  return "tibrova_medula";
}
}
