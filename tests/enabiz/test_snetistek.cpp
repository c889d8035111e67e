// The SağlıkNet2 request text: the send and delete requests of fixed examinations against
// golden files (fixed GUIDs and clock), read back as XML with their namespaces; the edge
// cases of the envelope, the examination document and the packages as one table of small
// in-memory sources; the examination window, the line filters and the refusal of an open
// admission on the database; the hooks on a client, the wire with the password and the log
// with asterisks.
#include "TestSql.h"
#include "../webservices/SoapGolden.h"
#include "Hl7Sarmal.h"
#include "KorError.h"
#include "SnetIstek.h"
#include "SnetKaynak.h"
#include "SnetMuayene.h"
#include "SoapClient.h"
#include "SoapNs.h"
#include "SoapStandIn.h"
#include "SoapXml.h"
#include "hl7Belge.h"
#include "hl7Veri.h"

#include <QDomDocument>
#include <QTextStream>
#include <QTest>

using namespace SaglikNet;

namespace {

using TDuzen = std::function<void(TSnetKaynak&)>;

// The ampersand and angle brackets make the password need escaping in the XML, so a writer that
// pastes it in raw cannot produce a well-formed envelope.
const QString kSnetistekSifre = QStringLiteral("gizli&<parola>");
// One fixed moment serves as the server clock and as the time argument of the delete request, so
// the written times never depend on the day the test runs.
const QDateTime kSimdi(QDate(2026, 12, 15), QTime(10, 30, 15));

// Each call builds a new environment whose GUID counter starts again at zero, so the ids in a
// golden file do not depend on which test rows ran before.
TSnetOrtam Ortam()
{
  // The counter is shared through a pointer because copying a std::function copies its captures:
  // with a plain captured int, each copy of the environment would count for itself and hand out
  // the same ids again.
  auto sayac = std::make_shared<int>(0);
  TSnetOrtam o;
  o.Ayar = {QStringLiteral("12345678"), kSnetistekSifre, QStringLiteral("FIRMA-77"), QStringLiteral("TİBROVA TIP & SAĞLIK MERKEZİ")};
  o.ServerNow = [] { return kSimdi; };
  // The number is padded to two digits, so the first call ends in 01 and the second in 02. Ten
  // fixed digits plus these two fill the twelve of the last GUID group.
  o.Guid = [sayac] { return QStringLiteral("0f8fad5b-d9cb-469f-a165-7086772895%1").arg(++*sayac, 2, 10, QLatin1Char('0')); };
  return o;
}

// Midnight, like a date column without a time. The time of day travels apart from it, in SAAT.
QDateTime Gun(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }

// The row of examination 100: a closed admission of one day.
QVariantMap SatirA()
{
  // The texts are chosen to hurt a careless writer: the complaint holds the mark that ends a CDATA
  // section, the history an angle bracket and an ampersand, the surname an apostrophe. Other tests
  // copy this map and change single fields, so a change here reaches the golden files and most
  // edge cases.
  return {{"REF", 1001}, {"HSTKABUL_REF", 100}, {"TRH", Gun(2026, 12, 10)}, {"SAAT", "09:45"}, {"HIZMET_KOD", "520.030"}, {"SNET_PROTOKOL", "P-2026-000123"}, {"SNET_MUAYENE_TURU", "A"}, {"HSTKABUL_TRH", Gun(2026, 12, 10)}, {"KAPATMA_TRH", Gun(2026, 12, 11)}, {"MEDULA_TEDAVI_TURU", 1}, {"SIKAYET", QStringLiteral("Baş ağrısı ]]> ve \"ateş\"")}, {"HIKAYE", QStringLiteral("Hipertansiyon <var> & ilaç kullanıyor")}, {"HASTA_TCKIMLIK", "10000000146"}, {"HASTA_ADI", QStringLiteral("AYŞE")}, {"HASTA_SOYADI", QStringLiteral("YILMAZ-O'NEIL")}, {"HASTA_CINSIYET", 1}, {"HASTA_DOGTRH", Gun(1980, 5, 17)}, {"HASTA_ANNE_TCKIMLIK", "20000000046"}, {"DOKTOR_TCKIMLIK", "30000000010"}, {"KLINIK_ADI", QStringLiteral("DAHİLİYE")}, {"BOLUM_SNET_KOD", "1500"}};
}

// A column that is not in the map gives an invalid QVariant, so it reads as null. The lambda holds
// the map by reference and is good only while Oku runs.
TSnetSatir Satir(const QVariantMap& m)
{
  return TSnetSatir::Oku([&m](const QString& a) { return m.value(a); });
}

// Brings a request to the form of the golden files: no byte-order mark, LF line ends, no blank
// space at either end.
QByteArray Satirlar(const QByteArray& istek)
{
  QByteArray b = istek;
  // Three bytes go without a look at them, so the caller must have checked that the mark is there,
  // as GoldenFark does first.
  b.remove(0, 3);
  return b.replace("\r\n", "\n").trimmed();
}

// Empty when the request (a BOM, CR LF lines) matches the golden file.
QString GoldenFark(const QString& ad, const QByteArray& istek)
{
  if (!istek.startsWith("\xEF\xBB\xBF"))
    return QStringLiteral("no byte-order mark");
  // Each LF must belong to a CR LF pair, which holds when both counts agree. With one bare LF
  // among two pairs the counts are 3 and 2, and the text is refused.
  if (!istek.endsWith("\r\n") || istek.count('\n') != istek.count("\r\n"))
    return QStringLiteral("lines not ended by CR LF");
  const QByteArray satirlar = Satirlar(istek);
  const QByteArray golden = SoapGolden::Read(ad);
  // An empty golden text never counts as a match, not even against an empty request.
  if (!golden.isEmpty() && satirlar == golden)
    return {};
  // On a difference the normalised text is written to the current directory, in the same form as
  // was compared, so a diff against the golden file shows only real differences and none of line
  // ends or the mark.
  QFile out(QDir::current().filePath(ad + QStringLiteral(".actual")));
  out.open(QIODevice::WriteOnly | QIODevice::Truncate);
  out.write(satirlar + '\n');
  return ad + QStringLiteral(" differs; see ") + out.fileName();
}

// The request parsed with namespaces: the envelope, the wrapper in the HL7 namespace and the
// document with its sections. Empty when all are found; Bolum gets the sections' codes.
QString OkuKontrol(const QByteArray& istek, const QString& mesaj, QStringList* Bolumler = nullptr)
{
  // Works in two passes: first over the raw XML tree, then over the same document loaded into the
  // record classes. The first problem found is returned as text, so the calling test can print it.
  QDomDocument doc;
  QString hata;
  int satir = 0;
  // The second argument turns namespace processing on. Without it localName and the NS lookups
  // below would find nothing.
  if (!doc.setContent(istek, true, &hata, &satir))
    return QStringLiteral("not XML: %1 (line %2)").arg(hata).arg(satir);
  const QDomElement zarf = doc.documentElement();
  if (zarf.localName() != QLatin1String("Envelope") || zarf.namespaceURI() != QLatin1String(Soap::kSoap11EnvNs))
    return QStringLiteral("no SOAP 1.1 envelope");
  const QString hl7 = QStringLiteral("urn:hl7-org:v3");
  // Exactly one is wanted here and in the two checks after it, so a duplicate is reported with the
  // same words as an absence.
  if (doc.elementsByTagNameNS(QLatin1String(Soap::kWsseNs), QStringLiteral("Security")).size() != 1)
    return QStringLiteral("no security header");
  if (doc.elementsByTagNameNS(hl7, mesaj).size() != 1)
    return QStringLiteral("no ") + mesaj;
  const QDomNodeList belge = doc.elementsByTagNameNS(hl7, QStringLiteral("ClinicalDocument"));
  if (belge.size() != 1)
    return QStringLiteral("no ClinicalDocument");
  // This lookup returns descendants at any depth in document order, so sections nested in other
  // sections are in the list too.
  const QDomNodeList bolumler = belge.at(0).toElement().elementsByTagNameNS(hl7, QStringLiteral("section"));
  QStringList kodlar;
  // A section without a code adds an empty string instead of being skipped. That keeps both lists
  // at the same indexes, which the loop over the direct sections relies on.
  for (int i = 0; i < bolumler.size(); ++i)
    kodlar << bolumler.at(i).firstChildElement(QStringLiteral("code")).attribute(QStringLiteral("code"));
  // The codes are appended, so the caller has to pass an empty list to get only those of this
  // request.
  if (Bolumler)
    *Bolumler << kodlar;
  // The same document read through the document model: the body's sections in order.
  QString tek;
  QTextStream ts(&tek);
  // Indent -1 adds no white space, so the record reader gets the document's text as it stands.
  belge.at(0).save(ts, -1);
  std::unique_ptr<Soap::TRemotable> kayit;
  try {
    // The document is read by its record class, and a refusal to read becomes the returned text
    // instead of an exception that would end the test without its reason.
    kayit = Soap::RecordFromXml(tek.toUtf8(), hl7Belge::POCD_MT000040_ClinicalDocument::StaticClass());
  } catch (const EKorError& e) {
    return QStringLiteral("the document model cannot read it: ") + e.Message();
  }
  const auto* model = static_cast<const hl7Belge::POCD_MT000040_ClinicalDocument*>(kayit.get());
  // Each level may be absent. The body is then null, the loop below does not run, and the
  // comparison at the end fails if the text has sections directly under its body.
  const auto* govde = model && model->component() ? model->component()->structuredBody() : nullptr;
  // A component left empty (a package type without a builder) holds no section.
  QStringList okunan;
  // A component or its section may be null and is passed over, while a section without a code
  // still counts, with an empty code.
  for (int i = 0; govde && i < govde->componentCount(); ++i)
    if (const auto* bolum = govde->component(i) ? govde->component(i)->section() : nullptr)
      okunan << (bolum->code() ? bolum->code()->code() : QString());
  // The sections directly under the body; nested ones stay within their parent.
  QStringList ust;
  for (int i = 0; i < bolumler.size(); ++i)
    if (bolumler.at(i).parentNode().parentNode().localName() == QLatin1String("structuredBody"))
      ust << kodlar[i];
  // Order counts as well as content, so a section the model drops, doubles or moves is reported
  // with both lists.
  if (okunan != ust)
    return QStringLiteral("the document model reads the sections %1, the text has %2")
        .arg(okunan.join(QLatin1Char(',')), ust.join(QLatin1Char(',')));
  return {};
}

QString Metin(const QByteArray& istek) { return QString::fromUtf8(istek); }

// In-memory sources: examination 100 with its diagnoses, two services and no package.
TSnetKaynak KaynakA()
{
  // The base of the tests that need no prepared rows: each caller gets its own copy to change, and
  // as it stands it yields a request without refusal.
  TSnetKaynak k;
  k.Satir = Satir(SatirA());
  // The first field tells the main diagnosis (1) from a secondary one (0), so the base holds one
  // of each. Counts in later tests start from there.
  k.Tanilar = {{1, "J06.9", QStringLiteral("Akut üst solunum yolu enfeksiyonu")}, {0, "I10", "Esansiyel hipertansiyon"}};
  // Two code forms on purpose: in the request the first loses its dots and becomes 520030, the
  // second loses its dots and its letter and becomes 123456.
  k.Hizmetler = {{"520.030", "Normal poliklinik muayenesi"}, {"P.123.456", QStringLiteral("Kan sayımı")}};
  return k;
}

// Turns a sparse map into item arrays. The key is used directly as the index, so item 23 lands at
// index 23 and has to lie within the arrays. Items not named keep a null code, which several cases
// tell apart from an empty text.
TMsvsDetay Detay(const QMap<int, std::pair<QVariant, QString>>& m)
{
  TMsvsDetay d;
  for (auto it = m.begin(); it != m.end(); ++it) {
    d.Kodu[size_t(it.key())] = it.value().first;
    d.Adi[size_t(it.key())] = it.value().second;
  }
  return d;
}

// Returns an edit to be run later, on the sources of the edges test. Type and details are
// therefore captured by value, as the data function has ended by then. References count up from
// 5000, so two packages on one source stay distinct.
TDuzen Paket(int tip, std::optional<TMsvsDetay> d = std::nullopt)
{
  return [tip, d](TSnetKaynak& k) { k.Paketler << TEkPaket{5000 + int(k.Paketler.size()), tip, d}; };
}

// Every required item of the dialysis package given, with overrides.
TMsvsDetay Diyaliz(const QMap<int, std::pair<QVariant, QString>>& ek = {})
{
  // Gives items 6, 8, 10, 22 and 23 a value besides item 1, so that a case which empties one of
  // them meets the message for that item and no other.
  QMap<int, std::pair<QVariant, QString>> m{{1, {"1", "Hemodiyaliz"}}, {6, {"1", "Kalsiyum asetat"}}, {8, {"1", "Kalsitriol"}}, {10, {"1", "ESA"}}, {22, {"1", QStringLiteral("Düzelme")}}, {23, {"1", QStringLiteral("Kullanıyor")}}};
  for (auto it = ek.begin(); it != ek.end(); ++it)
    m[it.key()] = it.value();
  return Detay(m);
}

// Turns a refusal into its message and a normal run into an empty string, so success and failure
// can share one expected column. Exceptions of other kinds pass through and fail the test.
QString Hata(const std::function<void()>& f)
{
  try {
    f();
  } catch (const EKorError& e) {
    return e.Message();
  }
  return {};
}

}  // namespace

// Needed for the column of edits in edges_data and its QFETCH. The macro specialises a template,
// so it must stand at global scope, outside the unnamed namespace, and before the first use.
Q_DECLARE_METATYPE(TDuzen)

class test_snetistek : public QObject {
  Q_OBJECT
  std::unique_ptr<TDM> m_dm;

  // Uses m_dm, which initTestCase creates, so no helper built on it can run earlier.
  void Sql(const QString& sql, const QVariantList& degerler = {}) { m_dm->AppConnection.Exec(sql, degerler); }

  // A service line of an admission.
  void Hizmet(int ref, int kabul, const QDateTime& trh, const char* kod, const QString& ack, const QVariant& gi,
              const QVariant& paketDurum = {}, const QVariant& tip = {}, const QVariant& hizmetRef = {})
  {
    // The time is 09:45 for each line. The last four values are optional: an invalid variant is
    // bound as a null of integer type, so the parameter keeps a type even when it has no value.
    Sql(QStringLiteral("insert into TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, TRH, SAAT, HIZMET_KOD, HIZMET_ACK, SNET_DURUM_GI,"
                       " MSVS_PAKET_DURUM, MSVS_TIP, HIZMET_REF) values (?, ?, ?, '09:45', ?, ?, ?, ?, ?, ?)"),
        {ref, kabul, trh, QString::fromLatin1(kod), ack, gi.isValid() ? gi : QVariant(QMetaType(QMetaType::Int)),
         paketDurum.isValid() ? paketDurum : QVariant(QMetaType(QMetaType::Int)),
         tip.isValid() ? tip : QVariant(QMetaType(QMetaType::Int)),
         hizmetRef.isValid() ? hizmetRef : QVariant(QMetaType(QMetaType::Int))});
  }
  void Tani(int ref, int kabul, int icd, int birincil)
  {
    // The third value is the REF of a row in TBL_ICD_KODLARI, not the code itself. The last is 1
    // for the main diagnosis and 0 for a secondary one.
    Sql(QStringLiteral("insert into TBL_TANILAR (REF, HSTKABUL_REF, ICD_REF, BIRINCIL) values (?, ?, ?, ?)"), {ref, kabul, icd, birincil});
  }
  void DetayYaz(int ref, int kaynak, int tip, const QMap<int, std::pair<QVariant, QString>>& m)
  {
    // Builds the column list, the placeholders and the values side by side. All three must grow in
    // the same order, or a value would land in another item's column.
    QString sutun = QStringLiteral("REF, KAYNAK_TIP, KAYNAK_REF, MSVS_TIP"), yer = QStringLiteral("?, 0, ?, ?");
    QVariantList d{ref, kaynak, tip};
    for (auto it = m.begin(); it != m.end(); ++it) {
      // Item 7 adds the columns KODU7 and ADI7, as both markers take the same number. Items not in
      // the map never enter the statement and so stay NULL in the table.
      sutun += QStringLiteral(", KODU%1, ADI%1").arg(it.key());
      yer += QStringLiteral(", ?, ?");
      // Only an invalid variant becomes NULL. An empty string is stored as an empty string, and
      // the details test checks that the difference survives the reading.
      d << (it.value().first.isValid() ? it.value().first : QVariant(QMetaType(QMetaType::QString))) << it.value().second;
    }
    Sql(QStringLiteral("insert into TBL_MSVS_DETAY (%1) values (%2)").arg(sutun, yer), d);
  }

  // The path through the database: the map becomes a row, and KaynakHazirla gathers the diagnoses,
  // services and packages for it or throws the refusal.
  TSnetKaynak Hazirla(const QVariantMap& satir) { return KaynakHazirla(*m_dm, Satir(satir)); }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    // Everything below and all database helpers go through this object, so it has to exist before
    // the first insert.
    m_dm = ListTestDM(QStringLiteral("test_snetistek"));
    // Diagnosis 4 carries markup characters in its text and diagnosis 5 a code in lower case, for
    // the escaping and for the N18 rule of examination 200.
    Sql(QStringLiteral("insert into TBL_ICD_KODLARI (REF, KOD, ACK) values (1, 'J06.9', 'Akut üst solunum yolu enfeksiyonu'),"
                       " (2, 'I10', 'Esansiyel hipertansiyon'), (3, 'E11.9', 'Tip 2 diabetes mellitus'),"
                       " (4, 'K29.7', 'Gastrit <tanımlanmamış> & diğer'), (5, 'n18.5', 'Kronik böbrek hastalığı, evre 5')"));
    // Only the lines and diagnoses hang on these rows in the tests. Whether an admission counts as
    // open follows the closing date in the row map: the open-admission case is refused although
    // 100 is closed here, and type3-own-day passes although 300 is open.
    Sql(QStringLiteral("insert into TBL_HSTKABUL (REF, TRH, KAPATMA_TRH, MEDULA_TEDAVI_TURU) values"
                       " (100, '2026-12-10', '2026-12-11', 1), (200, '2026-12-11', '2026-12-11', 1), (300, '2026-12-13', NULL, 3)"));
    // A package definition: its line takes the package state from it.
    Sql(QStringLiteral("insert into TBL_HIZMET (REF, KOD, ACK, MSVS_DURUM, MSVS_TIP) values (900, 'MSVS.044', 'Kanser', 2, 44)"));
    // Examination 100: a closed one-day admission, a main and three secondary diagnoses.
    for (int i = 1; i <= 4; ++i)
      Tani(100 + i, 100, i, i == 1 ? 1 : 0);
    const QDateTime g10 = Gun(2026, 12, 10);
    // The send flag, the sixth argument, decides about a service: lines with 0 or 2 are expected
    // in the sources, lines with 1 or null are not. The package state 1 of this line keeps it out
    // of the package list.
    Hizmet(1001, 100, g10, "520.030", "Normal poliklinik muayenesi", 0, 1, 7);
    Hizmet(1002, 100, g10, "P.123.456", QStringLiteral("Kan sayımı"), 2);
    Hizmet(1003, 100, g10, "P1234567", QStringLiteral("Tam idrar tetkiki"), 0);
    // The flag would let this line through, yet it is not among the expected services: the code
    // MSVS.MUAYENE is filtered out.
    Hizmet(1004, 100, g10, "MSVS.MUAYENE", QStringLiteral("MSVS muayene"), 0);
    Hizmet(1005, 100, g10, "530.010", QStringLiteral("Gönderilmeyen (boş)"), {});
    Hizmet(1006, 100, g10, "530.020", QStringLiteral("Gönderilmeyen (1)"), 1);
    // The admission runs from 10 to 11 December, so the 12th is one day past the window and the
    // flag 0 does not help.
    Hizmet(1007, 100, Gun(2026, 12, 12), "530.030", QStringLiteral("Pencere dışı"), 0);
    // Package lines have no send flag but package state 2, so they appear among the packages and
    // not among the services. The last argument is the package type, which picks the builder.
    Hizmet(1011, 100, g10, "MSVS.013", QStringLiteral("Gebelik bildirim"), {}, 2, 13);
    Hizmet(1012, 100, g10, "MSVS.014", QStringLiteral("Gebe izlem"), {}, 2, 14);
    Hizmet(1013, 100, g10, "MSVS.037", QStringLiteral("Paraziter"), {}, 2, 37);
    Hizmet(1014, 100, g10, "MSVS.041", QStringLiteral("Kronik"), {}, 2, 41);
    Hizmet(1015, 100, g10, "MSVS.042", QStringLiteral("Diyabet"), {}, 2, 42);
    // The one line with a null package state of its own. It is still expected in the list, because
    // definition 900 holds the state 2.
    Hizmet(1016, 100, g10, "MSVS.044", QStringLiteral("Kanser"), {}, {}, 44, 900);
    Hizmet(1017, 100, g10, "MSVS.046", QStringLiteral("Diyaliz"), {}, 2, 46);
    Hizmet(1018, 100, Gun(2026, 12, 12), "MSVS.042", QStringLiteral("Pencere dışı paket"), {}, 2, 42);
    // Items 8 and 9 must be filled for type 13, as the required-13 cases show. Without them no
    // golden request could be written.
    DetayYaz(1, 1011, 13, {{1, {"20260501", ""}}, {2, {"1", "0 Rh+"}}, {3, {"2", "A Rh+"}}, {4, {"1", ""}}, {5, {"0", ""}}, {6, {"1", QStringLiteral("Kendiliğinden")}}, {7, {"1", ""}}, {8, {"2", ""}}, {9, {"1", QStringLiteral("Normal doğum")}}});
    // Items 8, 10 and 11 are left out, so their columns stay NULL. The details test reads item 8
    // to prove it.
    DetayYaz(2, 1012, 14, {{1, {"2", QStringLiteral("2. İzlem")}}, {2, {"140", ""}}, {3, {"150", ""}}, {4, {"11.5", ""}}, {5, {"1", "Negatif"}}, {6, {"3", "Anemi"}}, {7, {"4", "Hipertansiyon"}}, {9, {"2", "Kanama"}}, {12, {"1", "Verildi"}}, {13, {"1", "Verildi"}}});
    // A second detail row for the same line, with item 1 as 9 where the first row has 2. Reading 9
    // would show that the wrong row was taken.
    DetayYaz(3, 1012, 14, {{1, {"9", QStringLiteral("ikinci satır okunmaz")}}});
    // Items 1 and 5 carry free text in the name. Item 1 has an empty code, so here the name is the
    // only content.
    DetayYaz(4, 1013, 37, {{1, {"", QStringLiteral("Atatürk Cad. No:5")}}, {2, {"1", ""}}, {5, {"2", QStringLiteral("Cumhuriyet Mah. 12/B")}}, {9, {"1", "Pozitif"}}});
    // Items 8, 17 and 20 are empty texts and item 14 is absent, so one package covers both kinds
    // of gap. Items 23 and 24 are both given, unlike in the edge case that has 23 alone.
    DetayYaz(5, 1015, 42, {{1, {"20200115", ""}}, {2, {"95", ""}}, {3, {"102", ""}}, {4, {"1", "Var"}}, {5, {"0", "Yok"}}, {6, {"20210301", ""}}, {7, {"1", "Lipohipertrofi"}}, {8, {"", ""}}, {9, {"1", QStringLiteral("Düzenli")}}, {10, {"1", QStringLiteral("Önerildi")}}, {11, {"2", "Oral antidiyabetik"}}, {12, {"3", QStringLiteral("İnsülin")}}, {13, {"1", "Retinopati"}}, {15, {"1", QStringLiteral("Alıyor")}}, {16, {"1", "Anne"}}, {17, {"", ""}}, {18, {"3200", ""}}, {19, {"2", "38-40 hafta"}}, {20, {"", ""}}, {21, {"1", "Normal"}}, {22, {"1", "Verildi"}}, {23, {"I10", "Esansiyel hipertansiyon"}}, {24, {"E78.0", "Saf hiperkolesterolemi"}}, {25, {"1", "Kontrol"}}});
    DetayYaz(6, 1016, 44, {{1, {"1", "Biyopsi"}}, {2, {"C50", "Meme"}}, {3, {"8500", "Duktal karsinom"}}, {4, {"1", QStringLiteral("Sağ")}}, {5, {"0", "Yok"}}, {7, {"1", "Cerrahi"}}, {8, {"2", "Kemoterapi"}}, {9, {"20250610", ""}}});
    DetayYaz(7, 1017, 46, {{1, {"1", "Hemodiyaliz"}}, {2, {"1", QStringLiteral("AV fistül")}}, {3, {"2", QStringLiteral("Yüksek akım")}}, {4, {"", ""}}, {5, {"3", "Haftada 3"}}, {6, {"1", "Kalsiyum asetat"}}, {7, {"", ""}}, {8, {"1", "Kalsitriol"}}, {10, {"1", "ESA"}}, {11, {"2", "Demir"}}, {12, {"0", "Kullanmıyor"}}, {13, {"3", "300-400 <ml/dk>"}}, {14, {"2", "1,8 m2"}}, {22, {"1", QStringLiteral("Düzelme")}}, {23, {"1", QStringLiteral("Kullanıyor")}}, {24, {"72000", ""}}, {25, {"1", QStringLiteral("Diyaliz öncesi")}}, {26, {"70000", ""}}, {27, {"2", QStringLiteral("Diyaliz sonrası")}}});
    // Examination 200: a chronic kidney diagnosis in lower case, no chronic-disease package.
    Tani(201, 200, 5, 1);
    // This admission has no package line, so the chronic section expected for it can only come
    // from the diagnosis.
    Hizmet(2001, 200, Gun(2026, 12, 11), "520.030", "Normal poliklinik muayenesi", 0, 1, 7);
    // Admission 300 of treatment type 3, still open: lines on three days.
    for (int g = 13; g <= 15; ++g) {
      // The day is part of the key: the 14th gives service 3014 and package 3114. A list of keys
      // thus shows directly which days the window let in.
      Hizmet(3000 + g, 300, Gun(2026, 12, g), "520.030", QStringLiteral("Seans %1").arg(g), 0, 1, 7);
      Hizmet(3100 + g, 300, Gun(2026, 12, g), "MSVS.041", QStringLiteral("Kronik %1").arg(g), {}, 2, 41);
    }
  }

  // The send request of examination 100 with every package and of examination 200 (N18),
  // the type-3 row and the delete: each against its golden file and read back as XML.
  void golden_data()
  {
    QTest::addColumn<QVariantMap>("satir");
    QTest::addColumn<bool>("sil");
    QTest::addColumn<QString>("golden");
    QTest::addColumn<QStringList>("bolumler");
    QTest::newRow("send-100") << SatirA() << false << "snet_gonder_100.xml"
                              << QStringList{"HASTA_KABUL", "MUAYENE", "GEBELIK_BILDIRIM", "GEBE_IZLEM",
                                             "PARAZITER_HASTALIKLAR_VAKA", "KRONIK_HASTALIKLAR", "DIYABET", "KANSER",
                                             "DIYALIZ_HASTASI_IZLEM", "HASTA_CIKIS"};
    // Starts from the first row and changes what differs. The closing date stays 11 December,
    // which here is also the day of admission.
    QVariantMap b = SatirA();
    b.insert("REF", 2001);
    b.insert("HSTKABUL_REF", 200);
    b.insert("TRH", Gun(2026, 12, 11));
    b.insert("HSTKABUL_TRH", Gun(2026, 12, 11));
    b.insert("SIKAYET", QString());
    b.insert("HIKAYE", QString());
    b.insert("HASTA_CINSIYET", 0);
    b.insert("HASTA_SOYADI", QStringLiteral("KAYA"));
    b.insert("HASTA_ADI", QStringLiteral("MEHMET"));
    b.insert("SNET_MUAYENE_TURU", "B");
    // Type 0 for the sex, empty complaint and history, and a chronic section that no package asked
    // for are all fixed by this one golden file.
    QTest::newRow("send-200-n18") << b << false << "snet_gonder_200_n18.xml"
                                  << QStringList{"HASTA_KABUL", "MUAYENE", "KRONIK_HASTALIKLAR", "HASTA_CIKIS"};
    QVariantMap c = SatirA();
    c.insert("REF", 3014);
    c.insert("HSTKABUL_REF", 300);
    c.insert("TRH", Gun(2026, 12, 14));
    c.insert("HSTKABUL_TRH", Gun(2026, 12, 13));
    // An open admission is accepted here because a type 3 row with an ordinary service code looks
    // only at its own day, the 14th. Of the three chronic lines only that day's is taken, hence a
    // single chronic section.
    c.insert("KAPATMA_TRH", QVariant());
    c.insert("MEDULA_TEDAVI_TURU", 3);
    c.insert("SNET_MUAYENE_TURU", "G");
    QTest::newRow("send-300-type3") << c << false << "snet_gonder_300_tedavi3.xml"
                                    << QStringList{"HASTA_KABUL", "MUAYENE", "KRONIK_HASTALIKLAR", "HASTA_CIKIS"};
    // The delete names the document without its contents, so no section is expected.
    QTest::newRow("delete-100") << SatirA() << true << "snet_sil_100.xml" << QStringList{};
  }
  void golden()
  {
    QFETCH(QVariantMap, satir);
    QFETCH(bool, sil);
    QFETCH(QString, golden);
    QFETCH(QStringList, bolumler);
    // The sources are gathered from the database even for the delete, so both requests pass the
    // same checks on the admission.
    const TSnetKaynak k = Hazirla(satir);
    // A fresh environment per row makes the message id end in 01 in each golden file.
    const QByteArray istek = sil ? SilIstegi(k, Ortam(), kSimdi) : GonderIstegi(k, Ortam());
    const QString fark = GoldenFark(golden, istek);
    QVERIFY2(fark.isEmpty(), qPrintable(fark));
    // Has to start empty, since OkuKontrol appends to it.
    QStringList okunan;
    // Send and delete differ in the name of the wrapper element. The rest of the structural check
    // is the same for both.
    const QString oku = OkuKontrol(istek, sil ? QStringLiteral("MCCI_IN000004TR01") : QStringLiteral("MCCI_IN000001TR01"), &okunan);
    QVERIFY2(oku.isEmpty(), qPrintable(oku));
    QCOMPARE(okunan, bolumler);
  }

  // The sources: key order, the line filters, the window of each kind of row.
  void sources_data()
  {
    QTest::addColumn<QVariantMap>("satir");
    QTest::addColumn<QStringList>("hizmetler");
    QTest::addColumn<QList<int>>("paketler");
    QTest::addColumn<QString>("hata");
    // The services are those with send flag 0 or 2 inside the window, the packages the seven lines
    // of 10 December, both by rising key.
    QTest::newRow("closed") << SatirA() << QStringList{"520.030", "P.123.456", "P1234567"}
                            << QList<int>{1011, 1012, 1013, 1014, 1015, 1016, 1017} << "";
    // Only the row loses its closing date, which is enough for the refusal. The lists are empty
    // because nothing was assigned.
    QVariantMap acik = SatirA();
    acik.insert("KAPATMA_TRH", QVariant());
    QTest::newRow("open-admission") << acik << QStringList{} << QList<int>{} << HizmetYokMesaji();
    // A type 3 row with an ordinary code takes the lines of its own day only, although the
    // admission covers three days and is closed.
    QVariantMap t3 = SatirA();
    t3.insert("HSTKABUL_REF", 300);
    t3.insert("TRH", Gun(2026, 12, 14));
    t3.insert("HSTKABUL_TRH", Gun(2026, 12, 13));
    t3.insert("KAPATMA_TRH", Gun(2026, 12, 15));
    t3.insert("MEDULA_TEDAVI_TURU", 3);
    QTest::newRow("type3-own-day") << t3 << QStringList{"520.030"} << QList<int>{3114} << "";
    // With an MSVS code on the row itself the window widens to the whole admission, so all three
    // days from the 13th to the 15th are expected.
    for (const char* kod : {"MSVS.MUAYENE", "MSVS.007"}) {
      QVariantMap m = t3;
      m.insert("HIZMET_KOD", kod);
      QTest::newRow(kod) << m << QStringList{"520.030", "520.030", "520.030"} << QList<int>{3113, 3114, 3115} << "";
    }
    // The wide window needs a closing date, so the same row is refused while open. The golden row
    // of type 3 with an ordinary code passes without one.
    QVariantMap t3acik = t3;
    t3acik.insert("KAPATMA_TRH", QVariant());
    t3acik.insert("HIZMET_KOD", "MSVS.007");
    QTest::newRow("type3-msvs-open") << t3acik << QStringList{} << QList<int>{} << HizmetYokMesaji();
  }
  void sources()
  {
    QFETCH(QVariantMap, satir);
    QFETCH(QStringList, hizmetler);
    QFETCH(QList<int>, paketler);
    QFETCH(QString, hata);
    TSnetKaynak k;
    // The assignment happens inside the lambda: when KaynakHazirla throws, k keeps its default
    // state, and the empty lists of the refused rows are compared with that.
    QCOMPARE(Hata([&] { k = Hazirla(satir); }), hata);
    QStringList h;
    for (const THizmet& s : k.Hizmetler)
      h << s.Kod;
    QCOMPARE(h, hizmetler);
    QList<int> p;
    for (const TEkPaket& s : k.Paketler)
      p << s.Ref;
    QCOMPARE(p, paketler);
  }

  void details()
  {
    const TSnetKaynak k = Hazirla(SatirA());
    QCOMPARE(k.Tanilar.size(), 4);
    QCOMPARE(k.Tanilar[3].Ack, QStringLiteral("Gastrit <tanımlanmamış> & diğer"));
    // Checked before the next line reads through it. A failed QVERIFY leaves the function, so an
    // absent detail is never dereferenced.
    QVERIFY(k.Paketler[1].Detay);
    QCOMPARE(k.Paketler[1].Detay->Kodu[1].toString(), QStringLiteral("2"));  // the first detail row only
    QVERIFY(k.Paketler[1].Detay->Kodu[8].isNull());
    QVERIFY(!k.Paketler[4].Detay->Kodu[8].isNull());  // an empty text stays apart from NULL
    QVERIFY(!k.Paketler[3].Detay);                    // the chronic-disease line has no details
    QCOMPARE(k.Paketler[5].MsvsTip, 44);
  }

  // The edge cases of the envelope, the document and the packages on small sources.
  void edges_data()
  {
    // Each row holds an edit of the base sources, the expected refusal (empty for none), texts the
    // request must contain and texts it must not.
    QTest::addColumn<TDuzen>("duzen");
    QTest::addColumn<QString>("hata");
    QTest::addColumn<QStringList>("var");
    QTest::addColumn<QStringList>("yok");
    // Changes one column and reads the whole row again through Oku, so the value takes the same
    // conversion as one from a dataset. Cases that set fields of k.Satir directly skip that step.
    // The column name is kept as a pointer, which is fine for the literals passed here.
    auto satir = [](const char* alan, QVariant v) { return TDuzen([alan, v](TSnetKaynak& k) {
                                                     QVariantMap m = SatirA();
                                                     m.insert(QString::fromLatin1(alan), v);
                                                     const TSnetSatir s = Satir(m);
                                                     k.Satir = s; }); };
    // The source value and the written code are not the same number: 0 is written as code 1,
    // Erkek, and 1 as code 2, Kadın. A null or empty value is written like 1.
    const QString erkek = QStringLiteral("<administrativeGenderCode code=\"1\" codeSystem=\"2.16.840.1.113883.3.129.1.2.21\" codeSystemName=\"Cinsiyet\" displayName=\"Erkek\"/>");
    const QString kadin = QStringLiteral("<administrativeGenderCode code=\"2\" codeSystem=\"2.16.840.1.113883.3.129.1.2.21\" codeSystemName=\"Cinsiyet\" displayName=\"Kadın\"/>");
    QTest::newRow("sex-0") << satir("HASTA_CINSIYET", 0) << "" << QStringList{erkek} << QStringList{kadin};
    QTest::newRow("sex-1") << satir("HASTA_CINSIYET", 1) << "" << QStringList{kadin} << QStringList{erkek};
    QTest::newRow("sex-empty") << satir("HASTA_CINSIYET", QVariant()) << "" << QStringList{kadin} << QStringList{erkek};
    QTest::newRow("sex-empty-text") << satir("HASTA_CINSIYET", QString()) << "" << QStringList{kadin} << QStringList{erkek};
    // A time that cannot be read becomes 12:00. The end is the closing day at the start time plus
    // 15 minutes, hence 12:15 on the 11th.
    QTest::newRow("saat-unreadable") << satir("SAAT", "ab:cd") << ""
                                     << QStringList{"<low value=\"20261210120000\"/>", "<high value=\"20261211121500\"/>"} << QStringList{};
    // A one-digit hour is accepted and padded: 9:05 is written as 090500.
    QTest::newRow("saat-short") << satir("SAAT", "9:05") << "" << QStringList{"<low value=\"20261210090500\"/>"} << QStringList{};
    // An empty function means no edit. The base row starts at 09:45, so it ends at 10:00 on the
    // closing day, and the document carries the same time.
    QTest::newRow("end-closed") << TDuzen() << ""
                                << QStringList{"<low value=\"20261210094500\"/>", "<high value=\"20261211100000\"/>",
                                               "<effectiveTime value=\"20261211100000\"/>"}
                                << QStringList{};
    // For treatment type 3 the end stays on the examination's own day, the 10th, although the
    // closing date is the 11th.
    QTest::newRow("end-type3") << satir("MEDULA_TEDAVI_TURU", 3) << "" << QStringList{"<high value=\"20261210100000\"/>"}
                               << QStringList{};
    // The writer itself does not refuse an open admission, as KaynakHazirla does. Without a
    // closing date the day falls back to 30 December 1899, with the time still 10:00.
    QTest::newRow("end-no-closing") << satir("KAPATMA_TRH", QVariant()) << "" << QStringList{"<high value=\"18991230100000\"/>"}
                                    << QStringList{};
    const QString vasi = QStringLiteral("<id root=\"2.16.840.1.113883.3.129.1.1.1\" extension=\"20000000046\" assigningAuthorityName=\"T.C. NVI\"/>");
    // The limit is tested from both sides: a birth 185 days before 10 December 2026, on 8 June,
    // brings the guardian with the mother's number, and one day earlier brings none.
    QTest::newRow("guardian-185") << satir("HASTA_DOGTRH", Gun(2026, 12, 10).addDays(-185)) << ""
                                  << QStringList{"<guardian classCode=\"GUARD\">", vasi, "<guardianPerson/>"} << QStringList{};
    QTest::newRow("guardian-186") << satir("HASTA_DOGTRH", Gun(2026, 12, 10).addDays(-186)) << "" << QStringList{}
                                  << QStringList{"guardian"};
    // Nine days old, but without the mother's number there is nobody to name, so the whole
    // guardian element is left out.
    QTest::newRow("guardian-no-mother") << TDuzen([](TSnetKaynak& k) {
      k.Satir.HastaDogTrh = Gun(2026, 12, 1);
      k.Satir.HastaAnneTcKimlik.clear();
    }) << "" << QStringList{} << QStringList{"guardian"};
    // Replaces both base services by a single one, so the code looked for can come from no other
    // line.
    const auto kod = [](const char* k) { return TDuzen([k](TSnetKaynak& s) { s.Hizmetler = {{QString::fromLatin1(k), "X"}}; }); };
    // The dots go first, then the length decides: P.123.456 becomes P123456, seven characters, and
    // loses its letter. P1234567 has eight and keeps it.
    QTest::newRow("p-code-dotted") << kod("P.123.456") << "" << QStringList{"<code code=\"123456\" codeSystem=\"2.16.840.1.113883.3.129.1.2.2\""} << QStringList{};
    QTest::newRow("p-code-7") << kod("P123456") << "" << QStringList{"<code code=\"123456\" codeSystem"} << QStringList{};
    QTest::newRow("p-code-8") << kod("P1234567") << "" << QStringList{"<code code=\"P1234567\" codeSystem"} << QStringList{};
    QTest::newRow("code-dots") << kod("520.030") << "" << QStringList{"<code code=\"520030\" codeSystem"} << QStringList{};
    // These types write an empty component and raise no message. The edges test counts the
    // components for them at its end.
    for (int tip : {35, 65, 0})
      QTest::newRow(qPrintable(QStringLiteral("type-%1-empty").arg(tip))) << Paket(tip) << "" << QStringList{} << QStringList{};
    // Types without a builder stop the whole request with a message, so a package is not silently
    // left out of what is sent.
    QTest::newRow("type-30") << Paket(30) << "Bulasici_Hastalik_Olasi_Vaka_Ekle henüz gerçeklenmemiş." << QStringList{} << QStringList{};
    QTest::newRow("type-7") << Paket(7) << "Muayene_Ekle henüz gerçeklenmemiş." << QStringList{} << QStringList{};
    QTest::newRow("type-16") << Paket(16) << "Gebelik sonucu henüz gerçeklenmemiş." << QStringList{} << QStringList{};
    QTest::newRow("type-47") << Paket(47) << "Diyaliz_Hastasi_Izlem_Ekle henüz gerçeklenmemiş." << QStringList{} << QStringList{};
    // The common tail of the messages. They are compared whole, with the lone carriage returns
    // inside, so any change of wording in the code has to be repeated here.
    const QString eksik = QStringLiteral(" MSVS bilgi paketi için detayların grilmesi gerekmektedir! \rProtokol içerisinde hizmet"
                                         " satırını sağ tıklayıp \r\"MSVS Bilgi Paketi Detayı\" seçeneğinden detayları giriniz.");
    const std::pair<int, const char*> etiketler[] = {
        {13, "Gebelik bildirim"}, {14, "Gebe İzlem"}, {37, "Paraziter Hastalık"}, {42, "Diyabet"}, {44, "Kanser"}};
    for (const auto& [tip, etiket] : etiketler)
      QTest::newRow(qPrintable(QStringLiteral("no-details-%1").arg(tip))) << Paket(tip) << QString::fromUtf8(etiket) + eksik
                                                                          << QStringList{} << QStringList{};
    // Type 46 does not use the common text: absent details are reported as its first required item
    // being empty.
    QTest::newRow("no-details-46") << Paket(46)
                                   << "MSVS detaylarından \"Kullanılan Diyaliz Tedavisi\" bilgisinin girilmesi zorunludur. "
                                   << QStringList{} << QStringList{};
    // Type 41 is written without details and takes the examination's date, as eight digits without
    // a time.
    QTest::newRow("no-details-41") << Paket(41) << "" << QStringList{"<value xsi:type=\"TS\" value=\"20261210\"/>"} << QStringList{};
    // Item 8 is null here and item 9 an empty text in the next case: both count as not filled in.
    QTest::newRow("required-13-item-8") << Paket(13, Detay({{9, {"1", "Normal"}}})) << "\"Kaçıncı Gebelik\" bilgisi girilmesi zorunlu bilgidir."
                                        << QStringList{} << QStringList{};
    QTest::newRow("required-13-item-9") << Paket(13, Detay({{8, {"1", ""}}, {9, {"", ""}}})) << "\"Önceki Doğum Durumu\" bilgisi girilmesi zorunlu bilgidir."
                                        << QStringList{} << QStringList{};
    // Item 6 is emptied by an empty text, item 23 in the next case by a null. Type 46 refuses both
    // in the same way.
    QTest::newRow("required-46-group") << Paket(46, Diyaliz({{6, {"", ""}}}))
                                       << "MSVS detaylarından \"Fosfor Bağlayıcı Ajan\" bilgisinin girilmesi zorunludur. "
                                       << QStringList{} << QStringList{};
    QTest::newRow("required-46-item-23") << Paket(46, Diyaliz({{23, {QVariant(), ""}}}))
                                         << "MSVS detaylarından \"Antihipertansif İlaç Kullanım Durumu\" bilgisinin girilmesi zorunludur. "
                                         << QStringList{} << QStringList{};
    QTest::newRow("dialysis-escaped") << Paket(46, Diyaliz({{13, {"3", "300-400 <ml/dk>"}}})) << ""
                                      << QStringList{"displayName=\"300-400 &lt;ml/dk&gt;\""} << QStringList{"<ml/dk>"};
    // The schema takes no empty number or date either: an item that is empty but not null
    // says it has no information.
    QTest::newRow("fetus-empty-text") << Paket(14, Detay({{1, {"1", ""}}, {2, {"", ""}}})) << ""
                                      << QStringList{"<templateId root=\"2.16.840.1.113883.3.129.3.5.14.137\"/>",
                                                     "<value xsi:type=\"INT\" nullFlavor=\"NI\"/>"}
                                      << QStringList{"HEMOGLOBIN"};
    // Items 8 and 9 are filled because the request would be refused otherwise. Only then can the
    // date and the count without information be seen in the text.
    QTest::newRow("pregnancy-empty-date-and-count")
        << Paket(13, Detay({{6, {"1", "Düşük"}}, {8, {"2", ""}}, {9, {"1", "Normal"}}})) << ""
        << QStringList{"<templateId root=\"2.16.840.1.113883.3.129.3.4.326\"/>", "<value xsi:type=\"TS\" nullFlavor=\"NI\"/>",
                       "<templateId root=\"2.16.840.1.113883.3.129.3.4.118\"/>", "<value xsi:type=\"INT\" nullFlavor=\"NI\"/>"}
        << QStringList{};
    // Only item 15 is given, yet the date's template is still written, marked as having no
    // information.
    QTest::newRow("diabetes-first-date-empty") << Paket(42, Detay({{15, {"1", "Var"}}})) << ""
                                               << QStringList{"<templateId root=\"2.16.840.1.113883.3.129.3.4.192\"/>",
                                                              "<value xsi:type=\"TS\" nullFlavor=\"NI\"/>"}
                                               << QStringList{};
    // The counterpart of the empty text above: with item 2 null the entry is left out altogether
    // instead of being written without a value.
    QTest::newRow("fetus-null") << Paket(14, Detay({{1, {"1", ""}}})) << "" << QStringList{}
                                << QStringList{"FETUS_KALP_SESI", "3.5.14.148"};
    // Item 23 has to come out with its ICD-10 code even when item 24 is absent, and without the
    // parts named in the last list.
    QTest::newRow("item-23-without-24") << Paket(42, Detay({{23, {"I10", "Esansiyel hipertansiyon"}}})) << ""
                                        << QStringList{"<templateId root=\"2.16.840.1.113883.3.129.3.5.42.72\"/>",
                                                       "code=\"I10\" codeSystem=\"2.16.840.1.113883.6.3\" codeSystemName=\"ICD-10\""}
                                        << QStringList{"DIYABETLI_COCUK_BILGILERI", "3.5.42.194", "3.5.42.283"};
    const QString kronik = QStringLiteral("<code code=\"KRONIK_HASTALIKLAR\"");
    QTest::newRow("n18-lower") << TDuzen([](TSnetKaynak& k) { k.Tanilar << TTani{0, "n18.5", "KBH"}; }) << "" << QStringList{kronik}
                               << QStringList{};
    // A request without diagnoses is not refused. Neither the main nor the secondary entries are
    // written, and the template that holds the secondary ones goes too.
    QTest::newRow("no-main-no-secondary") << TDuzen([](TSnetKaynak& k) { k.Tanilar.clear(); }) << "" << QStringList{}
                                          << QStringList{"ANA_TANI", "EK_TANI", "3.5.7.128"};
    // C and an empty type both give code 1, while F gives 3. The blank at the start of the display
    // names belongs to the expected text.
    QTest::newRow("type-C") << satir("SNET_MUAYENE_TURU", "C") << "" << QStringList{"code=\"1\" codeSystem=\"2.16.840.1.113883.3.129.1.2.521\" codeSystemName=\"Muayene Türü\" codeSystemVersion=\"2.0\" displayName=\" Normal Muayene\""} << QStringList{};
    QTest::newRow("type-empty") << satir("SNET_MUAYENE_TURU", "") << "" << QStringList{"code=\"1\" codeSystem=\"2.16.840.1.113883.3.129.1.2.521\""} << QStringList{};
    QTest::newRow("type-F") << satir("SNET_MUAYENE_TURU", "F") << "" << QStringList{"code=\"3\" codeSystem=\"2.16.840.1.113883.3.129.1.2.521\" codeSystemName=\"Muayene Türü\" codeSystemVersion=\"2.0\" displayName=\" Konsültasyon Muayenesi\""} << QStringList{};
    // A vertical tab pasted from a word processor, a control character and half a surrogate
    // pair cannot stand in XML: they are dropped, and the request stays well-formed.
    QTest::newRow("forbidden-characters") << TDuzen([](TSnetKaynak& k) {
      k.Satir.HastaAdi = QStringLiteral("AY\vŞE") + QChar(0xD83D);
      // The space after the hexadecimal escape also ends it. A letter from a to f there would be
      // read as part of the character number.
      k.Satir.Sikayet = QStringLiteral("baş\x01 ağrısı");
      k.Tanilar[0].Ack = QStringLiteral("Tanı\x0B");
    }) << "" << QStringList{"<given>AYŞE</given>", "<![CDATA[baş ağrısı]]>", "displayName=\"Tanı\""}
                                          << QStringList{};
    // The schema takes no empty code: a clinic without its code stops the request with the
    // department and the box to fill; an empty coded item says it has no information.
    QTest::newRow("no-clinic-code") << satir("BOLUM_SNET_KOD", QVariant())
                                    << "\"DAHİLİYE\" bölümünün Sağlık Net klinik kodu girilmemiş. Kodu \"Bölüm Bilgisi\" ekranının "
                                       "\"Sağlık Net Klinik Kodu\" alanına girin."
                                    << QStringList{} << QStringList{};
    // Item 15 is an empty text, so the coded value is written with a null flavor, and no empty
    // code attribute may appear anywhere in the request.
    QTest::newRow("diabetes-item-15-empty")
        << Paket(42, Detay({{1, {"20200101", ""}}, {15, {"", ""}}})) << ""
        << QStringList{"<templateId root=\"2.16.840.1.113883.3.129.3.4.107\"/>", "<value xsi:type=\"CD\" nullFlavor=\"NI\"/>"}
        << QStringList{"code=\"\""};
    // A null birth date is marked as unknown, with a flavor other than the one used for the empty
    // package items.
    QTest::newRow("no-birth-date") << satir("HASTA_DOGTRH", QVariant()) << "" << QStringList{"<birthTime nullFlavor=\"UNK\"/>"}
                                   << QStringList{"birthTime value"};
    // Three places with three rules: attributes escape all five special characters and leave the
    // backtick, element text is escaped so that a name cannot open an element, and the complaint
    // stands in CDATA.
    QTest::newRow("escaping") << TDuzen([](TSnetKaynak& k) {
      k.Tanilar[0].Ack = QStringLiteral("A<B & \"C\" 'D' `E`");
      k.Satir.HastaAdi = QStringLiteral("<given>X</given>");
      // Escapes do not work inside CDATA, so each end mark is cut after its two brackets: the
      // section is closed there and a new one opened that begins with the angle bracket. Two marks
      // in the text thus make three sections.
      k.Satir.Sikayet = QStringLiteral("a]]>b]]>");
    }) << "" << QStringList{"displayName=\"A&lt;B &amp; &quot;C&quot; &apos;D&apos; `E`\"", "<given>&lt;given&gt;X&lt;/given&gt;</given>", "<![CDATA[a]]]]><![CDATA[>b]]]]><![CDATA[>]]>", "<name>TİBROVA TIP &amp; SAĞLIK MERKEZİ</name>", "<o:Password Type=\"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-username-token-profile-1.0#PasswordText\">gizli&amp;&lt;parola&gt;</o:Password>"}
                              << QStringList{"<given>X"};
  }
  // The documents' custodian is the facility's SağlıkNet code: without it neither request is
  // written, and the setting to fill is named.
  void noFacilityCode()
  {
    // A single blank counts as no code, so the check has to trim the setting before it looks at
    // it.
    TSnetOrtam o = Ortam();
    o.Ayar.KurumKodu = QStringLiteral(" ");
    const QString told = QStringLiteral("Program ayarlarında \"Kurum Kodunuz\" (Sağlık Net kurum kodu) bilgisi boş bırakılmış: "
                                        "belgeyi saklayan kurum bu kodla yazılır. \"Dosya > Program ayarları\" menüsünden "
                                        "bilgileri tamamlayınız.");
    QCOMPARE(Hata([&] { GonderIstegi(KaynakA(), o); }), told);
    QCOMPARE(Hata([&] { SilIstegi(KaynakA(), o, kSimdi); }), told);
  }

  void edges()
  {
    QFETCH(TDuzen, duzen);
    QFETCH(QString, hata);
    QFETCH(QStringList, var);
    QFETCH(QStringList, yok);
    // Each row edits a new copy of the base, so no case sees the changes of another.
    TSnetKaynak k = KaynakA();
    // Calling an empty std::function would throw std::bad_function_call, and the end-closed row
    // passes one.
    if (duzen)
      duzen(k);
    QByteArray istek;
    // Compared in both directions: a refusal that was expected must come with this exact text, and
    // an unexpected one fails with its message shown.
    QCOMPARE(Hata([&] { istek = GonderIstegi(k, Ortam()); }), hata);
    // After a refusal there is no request to look at, so the rest applies only to rows that were
    // written.
    if (!hata.isEmpty())
      return;
    const QString oku = OkuKontrol(istek, QStringLiteral("MCCI_IN000001TR01"));
    QVERIFY2(oku.isEmpty(), qPrintable(oku));
    const QString metin = Metin(istek);
    // A plain text search, so the order of attributes and the spacing in the expected strings
    // matter.
    for (const QString& s : var)
      QVERIFY2(metin.contains(s), qPrintable(s));
    for (const QString& s : yok)
      QVERIFY2(!metin.contains(s), qPrintable(s));
    QVERIFY2(!metin.contains(QStringLiteral("value=\"\"")), "an empty value the schema refuses");
    // The sex and the record target are the same in the delete request.
    const QString sil = Metin(SilIstegi(k, Ortam(), kSimdi));
    for (const QString& s : var)
      if (s.contains(QLatin1String("administrativeGenderCode")))
        QVERIFY2(sil.contains(s), qPrintable(s));
    // An empty component for the types that write nothing.
    if (!k.Paketler.isEmpty() && (k.Paketler[0].MsvsTip == 35 || k.Paketler[0].MsvsTip == 65 || k.Paketler[0].MsvsTip == 0)) {
      QDomDocument doc;
      QVERIFY(doc.setContent(istek, true));
      // The lookup is by namespace, so the text is parsed again with namespace processing on.
      const QDomElement govde = doc.elementsByTagNameNS(QStringLiteral("urn:hl7-org:v3"), QStringLiteral("structuredBody")).at(0).toElement();
      int bos = 0, bilesen = 0;
      // Walks only the direct children of the body. Components nested deeper in a section would
      // spoil the count.
      for (QDomElement c = govde.firstChildElement(QStringLiteral("component")); !c.isNull(); c = c.nextSiblingElement(QStringLiteral("component"))) {
        ++bilesen;
        bos += c.firstChildElement().isNull() ? 1 : 0;
      }
      // Admission, examination, the package and discharge make four, and the package is the one
      // without a child element.
      QCOMPARE(bilesen, 4);
      QCOMPARE(bos, 1);
    }
  }

  void secondaryDiagnoses()
  {
    TSnetKaynak k = KaynakA();
    // The base has one main and one secondary diagnosis. Two more are added, one of them flagged
    // 2, which must count as secondary too, so three are expected.
    k.Tanilar << TTani{0, "E11.9", "Tip 2"} << TTani{2, "K29.7", "Gastrit"};
    const QString m = Metin(GonderIstegi(k, Ortam()));
    // The template stands once however many secondary diagnoses there are. Only the coded entries
    // repeat.
    QCOMPARE(m.count(QStringLiteral("2.16.840.1.113883.3.129.3.5.7.128")), 1);
    QCOMPARE(m.count(QStringLiteral("code=\"EK_TANI\"")), 3);
    QCOMPARE(m.count(QStringLiteral("code=\"ANA_TANI\"")), 1);
  }

  void chronicPackageOnce()
  {
    // Both reasons for a chronic section are present at once, the N18 diagnosis and a package of
    // type 41. They must not each write one.
    TSnetKaynak k = KaynakA();
    k.Tanilar << TTani{0, "N18.5", "KBH"};
    k.Paketler << TEkPaket{7001, 41, std::nullopt};
    QCOMPARE(Metin(GonderIstegi(k, Ortam())).count(QStringLiteral("code=\"KRONIK_HASTALIKLAR\"")), 1);
  }

  void item23Only()
  {
    TSnetKaynak k = KaynakA();
    // The edit is applied directly here, as the counts need more than the contains and
    // not-contains check of the edges table.
    Paket(42, Detay({{23, {"I10", "Esansiyel hipertansiyon"}}}))(k);
    const QString m = Metin(GonderIstegi(k, Ortam()));
    QCOMPARE(m.count(QStringLiteral("code=\"BIRLIKTE_GORULEN_EK_HASTALIKLAR\"")), 1);
    QCOMPARE(m.count(QStringLiteral("3.5.42.72")), 1);
  }

  // The row read from the list's dataset; a column the list lacks reads as empty.
  void rowFromDataSet()
  {
    TKorQuery q(&m_dm->AppConnection);
    // The casts give the columns real types, so the date arrives as a date and the sex as a typed
    // null. The closing date is not selected at all and must still read as null.
    q.SQL = QStringLiteral("select 1001 as REF, 100 as HSTKABUL_REF, CAST('2026-12-10' AS timestamp) as TRH, '09:45' as SAAT,"
                           " CAST(NULL AS integer) as HASTA_CINSIYET, 3 as MEDULA_TEDAVI_TURU");
    q.Open();
    const TSnetSatir s = TSnetSatir::Oku(q);
    QCOMPARE(s.Ref, 1001);
    QCOMPARE(s.Trh, Gun(2026, 12, 10));
    QVERIFY(s.HastaCinsiyet.isNull());
    QVERIFY(s.TedaviTuru3());
    QVERIFY(s.KapatmaTrh.isNull());
    // The null sex ends up as Kadın here too, the same rule as in the edge cases.
    QCOMPARE(DegerleriBul(s).CinsiyetAdi, QStringLiteral("Kadın"));
  }

  // Two requests: new message ids, the same token id.
  void messageIds()
  {
    const TSnetOrtam o = Ortam();
    const TSnetKaynak k = KaynakA();
    // Both requests draw from the one counter in o, and declarators are evaluated from left to
    // right, so the send gets 01 and the delete 02. This also shows that a send uses up a single
    // GUID.
    const QString a = Metin(GonderIstegi(k, o)), b = Metin(SilIstegi(k, o, kSimdi));
    const QString id = QStringLiteral("<id root=\"2.16.840.1.113883.3.129.2.1.2\" extension=\"%1\"/>");
    QVERIFY(a.contains(id.arg(QStringLiteral("0f8fad5b-d9cb-469f-a165-708677289501"))));
    QVERIFY(b.contains(id.arg(QStringLiteral("0f8fad5b-d9cb-469f-a165-708677289502"))));
    const QString jeton = QStringLiteral("<o:UsernameToken u:Id=\"%1\">").arg(QLatin1String(kKullaniciJetonuId));
    QVERIFY(a.contains(jeton) && b.contains(jeton));
    TSnetOrtam buyuk = o;
    // With braces and capitals from the generator, the request must still carry the bare form in
    // lower case.
    buyuk.Guid = [] { return QStringLiteral("{0F8FAD5B-D9CB-469F-A165-70867728950E}"); };
    QVERIFY(Metin(GonderIstegi(k, buyuk)).contains(id.arg(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"))));
    const QString yeni = Hl7::YeniGuid();
    // 36 characters are 32 hexadecimal digits and 4 hyphens, so there is no room for braces.
    QCOMPARE(yeni.size(), 36);
    QCOMPARE(yeni, yeni.toLower());
    QVERIFY(yeni != Hl7::YeniGuid());
  }

  // The hooks on a client: the wire carries the written request with the password, the log
  // shows asterisks; another operation is left alone; an open admission ends the call.
  void hooks()
  {
    TSoapStandIn servis;
    QVERIFY(servis.Start());
    // Answers are chosen by the SOAP action, so each action called below is registered before its
    // call.
    servis.Answer(QStringLiteral("urn:hl7-org:v3:MCCI_IN000001TR01"), "<MCCI_IN000002TR01 xmlns=\"urn:hl7-org:v3\"/>");
    servis.Answer(QStringLiteral("Baska"), "<Cevap/>");
    QVariantMap satir = SatirA();
    QStringList log;
    // The row is fetched through a reference to satir, so a later change of the map is seen by the
    // hook without binding again. The refusal at the end of this test relies on that.
    TSnetIstekYazici yazici(
        *m_dm, Ortam(), [&satir] { return Satir(satir); }, [&log](const QString& s) { log << s; });
    Soap::TSoapClient client;
    client.SetURL(servis.Url(QStringLiteral("/WSMuayene")));
    // Has to come before the first Execute, or the client would send its own body.
    yazici.Bagla(client);
    // The body passed here never reaches the server for this operation: the hook puts the written
    // request in its place.
    client.Execute(QString::fromLatin1(kGonderIslemi), QStringLiteral("urn:hl7-org:v3:MCCI_IN000001TR01"), false,
                   QStringLiteral("utf-8"), "<serialized/>");
    QCOMPARE(servis.Requests().size(), 1);
    const QByteArray wire = servis.Requests().first().body;
    QVERIFY(wire.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    QVERIFY(wire.contains("gizli&amp;&lt;parola&gt;"));
    // One entry for the request and one for the reply, in that order.
    QCOMPARE(log.size(), 2);
    // The expected log is derived from what really went over the wire: the three bytes of the mark
    // are dropped, the password becomes eight asterisks, and a line break is put between adjoining
    // tags.
    QString beklenen = Metin(wire.mid(3));
    beklenen.replace(QStringLiteral("gizli&amp;&lt;parola&gt;"), QStringLiteral("********"));
    beklenen.replace(QStringLiteral("><"), QStringLiteral(">\r\n<"));
    QCOMPARE(log[0], QStringLiteral("GÖNDERİLEN XML KODLARI\r\n\r\n") + beklenen + QStringLiteral("\r\n"));
    QVERIFY(!log[0].contains(QStringLiteral("parola")));
    QString cevap = Metin(TSoapStandIn::Envelope("<MCCI_IN000002TR01 xmlns=\"urn:hl7-org:v3\"/>"));
    cevap.replace(QStringLiteral("><"), QStringLiteral(">\r\n<"));
    // The headings are compared letter by letter, so they stay as the log writes them.
    QCOMPARE(log[1], QStringLiteral("CEVAP OLARARAK GELEN XML KODLARI: \r\n\r\n") + cevap + QStringLiteral("\r\n"));

    // The delete goes through the same hook.
    servis.Answer(QStringLiteral("urn:hl7-org:v3:MCCI_IN000004TR01"), "<MCCI_IN000002TR01 xmlns=\"urn:hl7-org:v3\"/>");
    client.Execute(QString::fromLatin1(kSilIslemi), QStringLiteral("urn:hl7-org:v3:MCCI_IN000004TR01"), false,
                   QStringLiteral("utf-8"), "<serialized/>");
    QVERIFY(servis.Requests().last().body.contains("<MCCI_IN000004TR01 xmlns=\"urn:hl7-org:v3\">"));
    QVERIFY(servis.Requests().last().body.contains("Delete the specified clinical document"));

    log.clear();
    client.Execute(QStringLiteral("Baska"), QStringLiteral("Baska"), false, QStringLiteral("utf-8"), "<serialized/>");
    // An operation the hook does not know goes out byte for byte, without a mark or a declaration.
    QCOMPARE(servis.Requests().last().body, QByteArray("<serialized/>"));

    // From here on the row counts as open. The bound hook reads the changed map on its next call.
    satir.insert("KAPATMA_TRH", QVariant());
    for (const char* islem : {kGonderIslemi, kSilIslemi}) {
      // The count is taken before the call, so an unchanged number afterwards proves that the
      // refusal came before anything was sent.
      const int once = servis.Requests().size();
      QCOMPARE(Hata([&] { client.Execute(QString::fromLatin1(islem), QString::fromLatin1(islem), false, QStringLiteral("utf-8"), "<x/>"); }),
               HizmetYokMesaji());
      QCOMPARE(servis.Requests().size(), once);
    }
  }

  // The masked log of the delete request, as the golden file has it.
  void maskedLog()
  {
    const QString log = IstekLogu(SilIstegi(Hazirla(SatirA()), Ortam(), kSimdi));
    QVERIFY(!log.contains(QStringLiteral("parola")));
    // GoldenFark insists on a byte-order mark and cuts it off again, so one is put in front of the
    // log text, which has none.
    const QString fark = GoldenFark(QStringLiteral("snet_sil_100_log.txt"), "\xEF\xBB\xBF" + log.toUtf8());
    QVERIFY2(fark.isEmpty(), qPrintable(fark));
  }
};

// The class with Q_OBJECT is defined in a source file and not in a header, so the generated moc
// file has to be included after it.
QTEST_MAIN(test_snetistek)
#include "test_snetistek.moc"
