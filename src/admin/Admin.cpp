/*
 * Returns the library's name as a static string nobody frees.
 */
#include "Admin.h"

namespace TibrovaAdmin {
const char* LibraryName()
{
  return "tibrova_admin";
}
}
