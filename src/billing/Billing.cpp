/*
 * Returns the fixed name of the billing library as text.
 */
#include "Billing.h"

namespace TibrovaBilling {
const char* LibraryName()
{
  return "tibrova_billing";
}
}
