#include "KorError.h"
#include "SoapXml.h"
#include "hl7Anlati.h"
#include "hl7Kap.h"
#include "hl7Port.h"
#include "hl7Veri.h"
#include "SoapClient.h"
#include "soapBelgePort.h"
#include "soapDuz.h"
#include "soapTurler.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <random>
#include <sanitizer/lsan_interface.h>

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
    {"hl7_targets_then_author.xml", "ClinicalDocument", &hl7Belge::kClass_POCD_MT000040_ClinicalDocument},
    {"hl7_reply_without_typecode.xml", "MCCI_IN000002TR01", &hl7Mesaj::kClass_MCCI_IN000002TR01},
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
    Run(kCases, std::size(kCases), 20261215, [](const TCase& c, const QByteArray& text) {
      const Soap::TServiceInfo& info = soapTurler::TurSoapInfo();
      const Soap::TOperationInfo op{"fuzz", nullptr, 0, {"answer", c.element, Soap::TPropKind::Record, 0, c.cls, nullptr, nullptr}};
      Soap::TSoapValue v = Soap::ParseResponse(info, op, text);
      if (!v.assigned)
        throw EKorError(QStringLiteral("no answer"));
      if (v.record)
        Soap::RecordToXml(*v.record, {}, QStringLiteral("x"));
    });
  }

  // The HL7 records read bare, as a document element, and written back.
  void mutatedHl7()
  {
    Run(kHl7Cases, std::size(kHl7Cases), 20261216, [](const TCase& c, const QByteArray& text) {
      auto rec = Soap::RecordFromXml(text, *c.cls);
      Soap::RecordToXmlDefaultNs(*rec, QString::fromLatin1(hl7Veri::HL7_NS), QStringLiteral("x"));
    });
  }

  // A factory that cannot bind frees the client it created and leaves the caller's alone.
  void refusedBindingFreesItsClient()
  {
    for (int i = 0; i < 20; ++i)
      QVERIFY_THROWS_EXCEPTION(EKorError, wsTetkikSonuc::GetMCCI_AR000001TR_PortType(false, QStringLiteral("ftp://x/y")));
    Soap::TSoapClient given;
    given.SetURL(QStringLiteral("https://once.test/x"));
    QVERIFY_THROWS_EXCEPTION(EKorError, wsMuayene::GetMCCI_AR000001TR_PortType(false, QStringLiteral("adres"), &given));
    QCOMPARE(given.URL(), QStringLiteral("https://once.test/x"));
    QCOMPARE(__lsan_do_recoverable_leak_check(), 0);
  }

private:
  // Each golden form reads; each of 600 mutated copies either reads or is refused with a
  // message (seed fixed: a failure can be repeated).
  template <class F>
  void Run(const TCase* cases, size_t count, unsigned seed, F read1)
  {
    std::mt19937 rnd(seed);
    Soap::SetReadLimits({200, 1 << 16});
    int read = 0, refused = 0;
    for (size_t k = 0; k < count; ++k) {
      const TCase& c = cases[k];
      const QByteArray golden = Golden(c.golden);
      QVERIFY2(!golden.isEmpty(), c.golden);
      read1(c, golden);
      for (int i = 0; i < 600; ++i) {
        try {
          read1(c, Mutate(golden, rnd));
          ++read;
        } catch (const EKorError& e) {
          QVERIFY(!e.Message().isEmpty());
          ++refused;
        }
      }
    }
    QCOMPARE(read + refused, 600 * int(count));
    QVERIFY(refused > 0);
    QVERIFY(read > 0);
  }
};

QTEST_GUILESS_MAIN(TestSoapFuzz)
#include "test_soap_fuzz.moc"
