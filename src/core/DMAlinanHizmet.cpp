// The posting rule of a service line (pricing, the patient's debt, the staff share and
// the stock line) is built in its own unit; until then a line posts as it is.
#include "DM.h"

void TDM::Alinan_HizmetBeforePost(TKorDataSet&) {}
