#pragma once
#include "SoapRecord.h"
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// The runtime's side of the records: what the serializer, the reader and the calls work on.
// Generated modules do not include it.
namespace Soap {

// Storage of one property. Kept simple and uniform: the serializer needs no per-class code.
// Texts of the Xml kind hold the whole element as XML. ref and refs are borrowed records: a
// call's record parameters, never owned.
struct TSoapValue {
  QString text;
  long long number = 0;  // integers; the index of an enumeration value
  double real = 0;
  bool boolean = false;
  bool assigned = false;
  std::unique_ptr<TRemotable> record;
  QStringList texts;
  std::vector<std::unique_ptr<TRemotable>> records;
  QByteArray bytes;
  QDateTime moment;  // DateTime; Date keeps its date
  const TRemotable* ref = nullptr;
  std::vector<const TRemotable*> refs;
};

// Every class the generated modules registered, by class name.
std::vector<const TClassInfo*> RegisteredClasses();

// The class registered under the name (namespace when known) that is the declared class or
// derives from it; null when there is none.
const TClassInfo* FindClass(QStringView xmlName, QStringView ns, const TClassInfo& declared);

}  // namespace Soap
