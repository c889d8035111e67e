#pragma once
#include <QDate>
#include <QString>

class TDM;

// The demonstration centre: a small out-patient clinic with departments and their doctors,
// services in groups with prices per price type, institutions with their units, social
// securities, staff users, about a hundred patients with admissions, service lines, cash-desk
// collections and one institution invoice. Every row is written through the data module's
// template tables and record operations, so the rules behind the screens run for each of them
// (keys, checks, the posting of service lines). Screen tests use it as their fixture, and
// scripts/screenshot shows screens over it.
namespace DemoData {

// The user a demonstration login types: every right of the program.
inline constexpr const char* kUser = "DEMO";
inline constexpr const char* kPassword = "demo";

struct TOptions {
  QDate Today = QDate::currentDate();  // the admissions run up to this day, some of them on it
  int Patients = 100;
  quint32 Seed = 13;  // the same seed and day give the same centre
};

// Counts of what was loaded, and keys a test or a picture may start from.
struct TSummary {
  int Patients = 0;
  int Admissions = 0;
  int AdmissionsToday = 0;
  int ServiceLines = 0;
  int Collections = 0;
  int InvoiceRef = 0;           // the institution invoice
  int InvoiceAdmissionRef = 0;  // the admission it bills
  int LastAdmissionRef = 0;     // the last admission of the day, diagnosed with two ICD codes
  int DemoUserRef = 0;
  int SaglikNetClosedAdmissionRef = 0;  // yesterday's closed admission with a diabetes package
  int SaglikNetPackageLineRef = 0;      // that package's line (type 42, with its details)
};

// Loads the centre into a database that holds the schema and no patient yet, in one nested
// transaction of dm: all of it, or on a failure nothing. Raises EKorError.
TSummary Load(TDM& dm, const TOptions& options = {});

// The identity number whose two check digits follow from the nine digits given (the first
// of them not 0).
QString IdentityNumber(quint32 firstNineDigits);

}  // namespace DemoData
