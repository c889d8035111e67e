#include "KorError.h"
#include "SoapXml.h"
#include "hl7Anlati.h"
#include "hl7Kap.h"
#include "hl7Veri.h"
#include "soapBelgePort.h"
#include "soapDuz.h"
#include "soapTurler.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <random>

// Mutated copies of the golden wire forms fed to the reader (built with the address and
// undefined-behaviour sanitizers): every one either reads or raises EKorError.
namespace {

// A golden request read as an answer: the element of one of its records is the answer
// element.
struct TCase {
  const char* golden;
  const char* element;
  const Soap::TClassInfo* cls;
};

const TCase kCases[] = {
    {"turler_values_request.xml", "kayit", &soapTurler::kClass_kayit},
    {"turler_types_request.xml", "kap", &soapTurler::kClass_kap},
    {"duz_namespaces_requests.xml", "rapor", &soapDuz::kClass_raporDVO},
    {"duz_same_element_requests.xml", "faturaOkuGiris", &soapDuz::kClass_faturaOkuGirisDVO},
    {"belge_literal_requests.xml", "MCCI_IN000001TR01", &soapBelge::kClass_MCCI_IN000001TR01},
};

// The HL7 data type and narrative goldens, read as records of their class.
const TCase kHl7Cases[] = {
    {"hl7_ivl_ts.xml", "x", &hl7Veri::kClass_IVL_TS},
    {"hl7_types_in_base_slots.xml", "x", &hl7Kap::kClass_Hl7Kap},
    {"hl7_en_regrouped.xml", "x", &hl7Veri::kClass_EN},
    {"hl7_ce_one_qualifier.xml", "x", &hl7Veri::kClass_CE},
    {"hl7_sha.xml", "x", &hl7Veri::kClass_ED},
    {"hl7_sub_sup_raw.xml", "x", &hl7Anlati::kClass_StrucDoc_Content},
    {"hl7_table_col_colgroup.xml", "x", &hl7Anlati::kClass_StrucDoc_Table},
    {"hl7_td_regrouped.xml", "x", &hl7Anlati::kClass_StrucDoc_Td},
};

QByteArray Golden(const char* name)
{
  QFile f(QStringLiteral(TIBROVA_GOLDEN_DIR "/") + QLatin1String(name));
  if (!f.open(QIODevice::ReadOnly))
    return {};
  QByteArray text = f.readAll().trimmed();
  return text.replace(">\n<", "><");
}

QByteArray Mutate(QByteArray s, std::mt19937& rnd)
{
  static const char kSpecial[] = "<>&;\"'=:/!?[]-x0 \x80\xff";
  const int edits = 1 + int(rnd() % 4);
  for (int e = 0; e < edits && !s.isEmpty(); ++e) {
    const qsizetype at = qsizetype(rnd() % quint32(s.size()));
    const qsizetype len = 1 + qsizetype(rnd() % 16);
    switch (rnd() % 6) {
    case 0:
      s[at] = char(rnd());
      break;
    case 1:
      s.remove(at, len);
      break;
    case 2:
      s.insert(at, s.mid(qsizetype(rnd() % quint32(s.size())), len));
      break;
    case 3:
      s.insert(at, kSpecial[rnd() % (sizeof kSpecial - 1)]);
      break;
    case 4:
      s.truncate(at);
      break;
    default:
      // Nest a run of elements where the cut falls.
      s.insert(at, QByteArray("<a>").repeated(int(rnd() % 400)));
      break;
    }
  }
  return s;
}

}  // namespace

class TestSoapFuzz : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void mutatedAnswers()
  {
    std::mt19937 rnd(20261215);  // fixed: a failure can be repeated
    Soap::SetReadLimits({200, 1 << 16});
    int read = 0, refused = 0;
    for (const TCase& c : kCases) {
      const QByteArray golden = Golden(c.golden);
      QVERIFY2(!golden.isEmpty(), c.golden);
      const Soap::TServiceInfo& info = soapTurler::TurSoapInfo();
      const Soap::TOperationInfo op{"fuzz", nullptr, 0, {"answer", c.element, Soap::TPropKind::Record, 0, c.cls, nullptr, nullptr}};
      // The golden form itself reads.
      QVERIFY(Soap::ParseResponse(info, op, golden).assigned);
      for (int i = 0; i < 600; ++i) {
        const QByteArray text = Mutate(golden, rnd);
        try {
          Soap::TSoapValue v = Soap::ParseResponse(info, op, text);
          ++read;
          if (v.record)
            Soap::RecordToXml(*v.record, {}, QStringLiteral("x"));
        } catch (const EKorError& e) {
          QVERIFY(!e.Message().isEmpty());
          ++refused;
        }
      }
    }
    QCOMPARE(read + refused, 600 * int(std::size(kCases)));
    QVERIFY(refused > 0);
    QVERIFY(read > 0);
  }

  void mutatedHl7()
  {
    std::mt19937 rnd(20261216);
    Soap::SetReadLimits({200, 1 << 16});
    int read = 0, refused = 0;
    const QString ns = QString::fromLatin1(hl7Veri::HL7_NS);
    for (const TCase& c : kHl7Cases) {
      const QByteArray golden = Golden(c.golden);
      QVERIFY2(!golden.isEmpty(), c.golden);
      QVERIFY(Soap::RecordFromXml(golden, *c.cls));
      for (int i = 0; i < 600; ++i) {
        try {
          auto rec = Soap::RecordFromXml(Mutate(golden, rnd), *c.cls);
          Soap::RecordToXmlDefaultNs(*rec, ns, QStringLiteral("x"));
          ++read;
        } catch (const EKorError& e) {
          QVERIFY(!e.Message().isEmpty());
          ++refused;
        }
      }
    }
    QCOMPARE(read + refused, 600 * int(std::size(kHl7Cases)));
    QVERIFY(refused > 0);
    QVERIFY(read > 0);
  }
};

QTEST_GUILESS_MAIN(TestSoapFuzz)
#include "test_soap_fuzz.moc"
