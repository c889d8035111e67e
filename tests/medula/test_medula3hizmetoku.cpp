#include "CurrentParam.h"
#include "DM.h"
#include "FakeUser.h"
#include "KorError.h"
#include "MedulaTestVerisi.h"
#include "Medula3G.h"
#include "Medula3Servis.h"
#include "ScreenRegistry.h"
#include "SoapClient.h"
#include "SoapRecord.h"
#include "SoapStandIn.h"
#include "TestDatabase.h"
#include "TestSql.h"
#include "hizmetKayitIslemleriWS.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>

namespace {

const QString kMedula3hizmetokuYol = QStringLiteral("/medula/hastane/hizmetKayitIslemleriWS");

// A record on the wire with every text member holding its own name, nested records filled
// the same way (one of each).
QByteArray Dolu(const Soap::TClassInfo& c, int derinlik = 0)
{
  // Records are entered at depths 0 and 1 only, so those met at depth 2 are left out and a type
  // that contains itself still ends.
  QByteArray r;
  for (int i = 0; i < c.TotalCount(); ++i) {
    const Soap::TPropInfo& p = c.Prop(i);
    const QByteArray ad(p.xmlName);
    // Repeated text members are left out; a repeated record still gets its single entry.
    if (p.kind == Soap::TPropKind::Text && !(p.marks & Soap::pmRepeated))
      r += "<" + ad + ">" + ad + "</" + ad + ">";
    else if (p.kind == Soap::TPropKind::Record && derinlik < 2)
      r += "<" + ad + ">" + Dolu(*p.recordClass, derinlik + 1) + "</" + ad + ">";
  }
  return r;
}

// The log without its times.
QString Saatsiz(const QString& log)
{
  // The first nine characters of each line are cut whatever they hold. A shorter line becomes
  // empty but is kept, so the line count stays the same.
  QStringList r;
  for (const QString& s : log.split(QLatin1Char('\n')))
    r << s.mid(9);
  return r.join(QLatin1Char('\n'));
}

}  // namespace

// QObject has to stay first among the bases, as moc requires.
class TestMedula3HizmetOku : public QObject, TTestSql {
  Q_OBJECT
  TSoapStandIn m_standIn;
  // Taken from the database server, not from this machine, so the dates Protokol writes agree with
  // the server's clock.
  QDate m_bugun;


  // Insert the protocols before calling this: the list is loaded here. With odak 0 the focus stays
  // where the refresh left it.
  std::unique_ptr<TFormMedula3G> Ekran(int odak)
  {
    auto g = std::unique_ptr<TFormMedula3G>(qobject_cast<TFormMedula3G*>(TScreenRegistry::Create(QStringLiteral("TFormMedula3G"), nullptr)));
    // An empty function stands in for the wait, so pauses the screen asks for cost the test no
    // time.
    g->BekleFn = [](int) {};
    Ayarlar();
    // The range 400 to 499 takes in the protocols 401, 402 and 403 that the tests insert.
    g->EditIlkProtokol->setText(QStringLiteral("400"));
    g->EditSonProtokol->setText(QStringLiteral("499"));
    g->ActionYenileExecute();
    if (odak)
      g->LocateRef(odak);
    return g;
  }

  void Ayarlar()
  {
    CurrentParam.M3_HizmetKayitIslemleriWS = m_standIn.Url(kMedula3hizmetokuYol);
    CurrentParam.M3_Tesis_Kodu = 11069941;
    CurrentParam.M3_Password = QStringLiteral("gizli");
    CurrentParam.SNet_FirmaKodu = QStringLiteral("HBYS-1");
  }

  int Istek(const QString& op) const
  {
    // Counts since init last cleared the requests; each comparison adds 1 or 0.
    int n = 0;
    for (const auto& q : m_standIn.Requests())
      n += q.operation == op;
    return n;
  }

  // A closed protocol with two sent service rows (sequence numbers S<ref>0, S<ref>1) and a
  // sent diagnosis.
  void Protokol(int ref, int aktarim = 1)
  {
    // One moment, three days back at 10:00, serves as admission, closing and service time.
    const QDateTime trh(m_bugun.addDays(-3), QTime(10, 0));
    Exec(QStringLiteral("insert into TBL_HSTKABUL (REF, KIMLIK_REF, TRH, DURUM, SOS_GUV_REF, BOLUM_REF, DOKTOR_REF, KAPATMA_TRH, "
                        "MEDULA_TAKIP_NO, MEDULA_BASVURU_NO, MEDULA_AKTARIM, MEDULA_ODEME_MESAJ) values (?, 1, ?, 1, 1, 1, 1, ?, ?, ?, ?, 'X')"),
         {ref, trh, trh, QStringLiteral("T%1").arg(ref), QStringLiteral("B%1").arg(ref), aktarim});
    // Row references are ref * 10 + i: protocol 401 gets rows 4010 and 4011 numbered S4010 and
    // S4011, and 402 gets 4020 and 4021, so they never clash. State 5 is the starting state that
    // the tests compare against.
    for (int i = 0; i < 2; ++i)
      Exec(QStringLiteral("insert into TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, TRH, HIZMET_SINIF, HIZMET_REF, HIZMET_ACK, PERSONEL_REF, "
                          "BOLUM_REF, MIKTAR, FIYAT, TUTAR, MEDULA_DURUM, MEDULA_ISLEM_SIRA) values (?, ?, ?, 19, 1, 'HİZMET', 1, 1, 1, 10, 10, 5, ?)"),
           {ref * 10 + i, ref, trh, QStringLiteral("S%1").arg(ref * 10 + i)});
    // The diagnosis shares the protocol's reference: protocol 401 has diagnosis 401 with number
    // D401, pointing at ICD row 1.
    Exec(QStringLiteral("insert into TBL_TANILAR (REF, HSTKABUL_REF, ICD_REF, TIP, BIRINCIL, MEDULA_DURUM, MEDULA_ISLEM_SIRA) "
                        "values (?, ?, 1, 1, 1, 5, ?)"),
         {ref, ref, QStringLiteral("D%1").arg(ref)});
  }

  QString Satir(int ref)
  {
    // Gives number/state/message in one string. Nulls show as '-' or -1, since one null would
    // otherwise make the whole concatenation null. An empty string stays empty, so "S4010/5/-" is
    // an untouched row with a null message, while "/1/" is a row reset to state 1 with number and
    // message emptied.
    return Value(QStringLiteral("select coalesce(MEDULA_ISLEM_SIRA, '-') || '/' || coalesce(MEDULA_DURUM, -1) || '/' || coalesce(MEDULA_MESAJ, '-') "
                                "from TBL_ALINAN_HIZMET where REF = ?"),
                 {ref})
        .toString();
  }

  QByteArray OkuCevabi(const QByteArray& hizmetler, const char* kod = "0000")
  {
    // The application number is B401 in every reply, whichever follow-up was asked for. Passing {}
    // for hizmetler leaves that element empty, which the "0631" replies use.
    return MedulaCevabi("hizmetOku", "<hastaBasvuruNo>B401</hastaBasvuruNo><hizmetler>" + hizmetler + "</hizmetler><sonucKodu>" +
                                         QByteArray(kod) + "</sonucKodu><sonucMesaji>Okundu</sonucMesaji>");
  }

private Q_SLOTS:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    QVERIFY(m_standIn.Start());
    m_dm = ListTestDM(QStringLiteral("test_medula3hizmetoku"));
    m_bugun = m_dm->ServerDate().date();
    MedulaTemelVerisi(m_dm->AppConnection);
    // Protokol writes 1 as KIMLIK_REF for each protocol, which is this person.
    Exec(QStringLiteral("insert into TBL_KIMLIK (REF, ADI, SOYADI, TCKIMLIK, SOS_GUV_REF) values (1, 'İSMAİL', 'ŞİMŞEK', '12345678901', 1)"));
    // J06.9 is the code each inserted diagnosis starts with, and R51 is the one it can change to.
    // Z99.9 must stay out of this table, because tests use it as the unknown code.
    Exec(QStringLiteral("insert into TBL_ICD_KODLARI (REF, KOD, ACK) values (1, 'J06.9', 'AKUT ÜSYE'), (2, 'R51', 'BAŞ AĞRISI')"));
  }

  void init()
  {
    m_standIn.ClearRequests();
    // Diagnoses and service rows go before the protocols whose reference they carry, so none is
    // left pointing at a deleted one.
    Exec(QStringLiteral("delete from TBL_TANILAR"));
    Exec(QStringLiteral("delete from TBL_ALINAN_HIZMET"));
    Exec(QStringLiteral("delete from TBL_HSTKABUL"));
  }

  // Every section with one entry of every member: the log as the golden text holds it; blood
  // entries are not listed.
  void listing()
  {
    Protokol(401);
    m_standIn.Answer(QStringLiteral("hizmetOku"), OkuCevabi(Dolu(hizmetKayitIslemleriWS::hizmetDVO::StaticClass())));
    TFakePrompter p;
    // Queued as the answer to the prompt for the follow-up number, so it has to be there before
    // the action runs.
    p.Inputs << QStringLiteral("T401");
    auto g = Ekran(401);
    // Drops whatever opening the screen has logged, leaving only the listing to compare.
    g->MemoLog->clear();
    g->ActionHizmetOkuExecute();
    // The log has no newline at its end while the golden file has one, hence the added character.
    const QString log = Saatsiz(g->LogMetni()) + QLatin1Char('\n');
    QFile f(QStringLiteral(TIBROVA_GOLDEN_DIR "/hizmetOku_log.txt"));
    // A golden file that cannot be opened counts as empty text, so the comparison fails and the
    // actual log is written out.
    const QString golden = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    // Written before QCOMPARE, because a failed QCOMPARE returns from the function at once.
    if (log != golden) {
      QFile out(QDir::current().filePath(QStringLiteral("hizmetOku_log.txt.actual")));
      if (out.open(QIODevice::WriteOnly))
        out.write(log.toUtf8());
    }
    QCOMPARE(log, golden);
    // Dolu uses each member's name as its text, so finding no such name in the log shows that the
    // entry was not listed.
    QVERIFY(!log.contains(QStringLiteral("isbtUniteNo")));
  }

  void notRegistered_data()
  {
    // takip is the number typed at the prompt; odakSatiri is what Satir(4010) must give
    // afterwards, with the focus on 401 in both cases.
    QTest::addColumn<QString>("takip");
    QTest::addColumn<QString>("odakSatiri");
    QTest::newRow("the focused follow-up") << "T401"
                                           << "/1/";
    QTest::newRow("another follow-up") << "T402"
                                       << "S4010/5/-";
  }

  // "0631": the protocols of the number to 0; the focused protocol's sent rows back to 1
  // only when the number is its own.
  void notRegistered()
  {
    QFETCH(QString, takip);
    QFETCH(QString, odakSatiri);
    Protokol(401);
    Protokol(402);
    m_standIn.Answer(QStringLiteral("hizmetOku"), OkuCevabi({}, "0631"));
    TFakePrompter p;
    p.Inputs << takip;
    auto g = Ekran(401);
    g->ActionHizmetOkuExecute();
    QCOMPARE(Value(QStringLiteral("select MEDULA_AKTARIM from TBL_HSTKABUL where MEDULA_TAKIP_NO = ?"), {takip}).toInt(), 0);
    // Both protocols start with 1, so exactly one left shows that only the number's own protocol
    // was set to 0.
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_HSTKABUL where MEDULA_AKTARIM = 1")).toInt(), 1);
    QCOMPARE(Satir(4010), odakSatiri);
    // Holds for T402 as well: protocol 402 goes to 0, but its rows stay as they were because the
    // focus is on 401.
    QCOMPARE(Satir(4020), QStringLiteral("S4020/5/-"));
  }

  // The row holding the sequence number wins over the one the identifier names; an unknown
  // identifier and a missing diagnosis are written and the listing goes on; an ICD code
  // unknown here keeps the row's diagnosis.
  void rowsOfAReadBack()
  {
    // With MEDULA_AKTARIM 3 the rows read back are expected in state 7; unknownCodeKeepsDiagnosis
    // uses the default 1 and expects 5.
    Protokol(401, 3);
    // The first entry names row 4010 but carries S4011, so row 4011 must be the one marked. The
    // second matches neither by number nor by reference. Diagnosis 401 comes twice, first with the
    // unknown Z99.9 and then with R51, and the later entry must be what remains.
    m_standIn.Answer(QStringLiteral("hizmetOku"),
                     OkuCevabi("<digerIslemBilgileri><hizmetSunucuRefNo>H0000004010</hizmetSunucuRefNo><islemSiraNo>S4011</islemSiraNo></digerIslemBilgileri>"
                               "<digerIslemBilgileri><hizmetSunucuRefNo>H0000009999</hizmetSunucuRefNo><islemSiraNo>YOK</islemSiraNo></digerIslemBilgileri>"
                               "<tanilar><hizmetSunucuRefNo>T0000000401</hizmetSunucuRefNo><islemSiraNo>D9</islemSiraNo><birincilTani>H</birincilTani>"
                               "<taniKodu>Z99.9</taniKodu><taniTipi>x</taniTipi><ozelDurum>1</ozelDurum></tanilar>"
                               "<tanilar><hizmetSunucuRefNo>T0000000777</hizmetSunucuRefNo><taniKodu>R51</taniKodu></tanilar>"
                               "<tanilar><hizmetSunucuRefNo>T0000000401</hizmetSunucuRefNo><islemSiraNo>D10</islemSiraNo><birincilTani>E</birincilTani>"
                               "<taniKodu>R51</taniKodu><taniTipi>2</taniTipi></tanilar>"));
    TFakePrompter p;
    p.Inputs << QStringLiteral("T401");
    auto g = Ekran(401);
    g->ActionHizmetOkuExecute();
    QCOMPARE(Satir(4011), QStringLiteral("S4011/7/Faturalanmış"));
    QCOMPARE(Satir(4010), QStringLiteral("S4010/5/-"));
    const QString log = Saatsiz(g->LogMetni());
    QVERIFY2(log.contains(QStringLiteral("**** GÜNCELLENECEK SATIR BULUNAMADI! (REF = 0000009999)")), qPrintable(log));
    QVERIFY(log.contains(QStringLiteral("**** GÜNCELLENECEK SATIR BULUNAMADI! (REF = 0000000777)")));
    QVERIFY(log.contains(QStringLiteral("TANI KODU BU SİSTEMDE YOK")));
    // Still the one inserted row: entries without a match must not add diagnoses.
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_TANILAR")).toInt(), 1);
    // The second entry of the same diagnosis with a known code.
    QCOMPARE(Value(QStringLiteral("select ICD_REF || '/' || TIP || '/' || BIRINCIL || '/' || MEDULA_DURUM || '/' || MEDULA_ISLEM_SIRA || '/' || "
                                  "MEDULA_MESAJ from TBL_TANILAR"))
                 .toString(),
             QStringLiteral("2/2/1/7/D10/R51"));
  }

  // The read-back without a window: the rows it names marked, its lines told; "0631" sets
  // back the protocols of the number and the rows of the protocol given.
  void readBackWithoutWindow()
  {
    Protokol(401, 3);
    Protokol(402);
    Ayarlar();
    QStringList log;
    // The first callback collects the log lines and the second ignores its text. log is captured
    // by reference, so it has to outlive gunluk.
    const Medula3Servis::TGunluk gunluk{[&log](const QString& t) { log << t; }, [](const QString&) {}};
    Soap::TSoapClient client;
    m_standIn.Answer(QStringLiteral("hizmetOku"),
                     OkuCevabi("<digerIslemBilgileri><hizmetSunucuRefNo>H0000004010</hizmetSunucuRefNo><islemSiraNo>S4011</islemSiraNo>"
                               "</digerIslemBilgileri>"));
    // The 7 is the state the matched row ends up with, and 401 is the protocol whose rows a "0631"
    // would reset.
    Medula3Servis::HizmetOku(*m_dm, client, QStringLiteral("T401"), 7, 401, gunluk);
    QCOMPARE(Istek(QStringLiteral("hizmetOku")), 1);
    QCOMPARE(Satir(4011), QStringLiteral("S4011/7/Faturalanmış"));
    QCOMPARE(Satir(4010), QStringLiteral("S4010/5/-"));
    // contains on a string list compares whole lines. These lines come without a time in front, so
    // Saatsiz is not needed.
    QVERIFY2(log.contains(QStringLiteral("0000000000  T401  Okundu")), qPrintable(log.join('\n')));
    QVERIFY(log.contains(QStringLiteral("Başvuru No  : B401")));
    m_standIn.Answer(QStringLiteral("hizmetOku"), OkuCevabi({}, "0631"));
    Medula3Servis::HizmetOku(*m_dm, client, QStringLiteral("T402"), 5, 402, gunluk);
    QCOMPARE(Value(QStringLiteral("select MEDULA_AKTARIM from TBL_HSTKABUL where REF = 402")).toInt(), 0);
    QCOMPARE(Satir(4020), QStringLiteral("/1/"));
    // The "0631" was for protocol 402, so the rows of 401 keep their values.
    QCOMPARE(Satir(4010), QStringLiteral("S4010/5/-"));
  }

  void unknownCodeKeepsDiagnosis()
  {
    Protokol(401);
    m_standIn.Answer(QStringLiteral("hizmetOku"),
                     OkuCevabi("<tanilar><hizmetSunucuRefNo>T0000000401</hizmetSunucuRefNo><islemSiraNo>D9</islemSiraNo><birincilTani>H</birincilTani>"
                               "<taniKodu>Z99.9</taniKodu><taniTipi>x</taniTipi><ozelDurum>1</ozelDurum></tanilar>"));
    TFakePrompter p;
    p.Inputs << QStringLiteral("T401");
    auto g = Ekran(401);
    g->ActionHizmetOkuExecute();
    // Expected 1/1/0/1/5/D9/Z99.9: ICD_REF stays 1 because Z99.9 is not in the table, and TIP is
    // still 1 although "x" was sent. H gives BIRINCIL 0, the special state is 1, and the message
    // column holds the received code.
    QCOMPARE(Value(QStringLiteral("select ICD_REF || '/' || TIP || '/' || BIRINCIL || '/' || MEDULA_OZEL_DURUM || '/' || MEDULA_DURUM || '/' || "
                                  "MEDULA_ISLEM_SIRA || '/' || MEDULA_MESAJ from TBL_TANILAR"))
                 .toString(),
             QStringLiteral("1/1/0/1/5/D9/Z99.9"));
  }

  // A diagnosis's sequence number longer than its column: logged in full, the row unchanged.
  void diagnosisNumberLongerThanItsColumn()
  {
    Protokol(401);
    // Read before the action, giving "5/D401", so the later comparison covers both state and
    // number.
    const QString once = Value(QStringLiteral("select MEDULA_DURUM || '/' || coalesce(MEDULA_ISLEM_SIRA, '-') from TBL_TANILAR")).toString();
    // The number is D and 20 digits, 21 characters, one more than the limit of 20 named in the
    // expected message.
    m_standIn.Answer(QStringLiteral("hizmetOku"),
                     OkuCevabi("<tanilar><hizmetSunucuRefNo>T0000000401</hizmetSunucuRefNo><islemSiraNo>D12345678901234567890</islemSiraNo>"
                               "<birincilTani>E</birincilTani><taniKodu>R51</taniKodu><taniTipi>2</taniTipi></tanilar>"));
    TFakePrompter p;
    p.Inputs << QStringLiteral("T401");
    auto g = Ekran(401);
    g->ActionHizmetOkuExecute();
    QCOMPARE(Value(QStringLiteral("select MEDULA_DURUM || '/' || coalesce(MEDULA_ISLEM_SIRA, '-') from TBL_TANILAR")).toString(), once);
    const QString log = Saatsiz(g->LogMetni());
    QVERIFY2(log.contains(QStringLiteral("HATA MESAJI: MEDULA'nın verdiği işlem sıra numarası 20 karakterden uzun, kayda yazılamadı: "
                                         "D12345678901234567890")),
             qPrintable(log));
  }

  void cancel_data()
  {
    QTest::addColumn<QString>("takip");
    // 0 cancels the whole follow-up typed at the prompt; any other value cancels just that row,
    // and no number is queued.
    QTest::addColumn<int>("satir");          // AlinanHizmetRef
    QTest::addColumn<QStringList>("sonra");  // rows 4010, 4011, the diagnosis state, the protocol
    QTest::addColumn<int>("istek");
    QTest::newRow("the focused follow-up") << "T401" << 0 << QStringList{"/1/", "/1/", "1", "0"} << 1;
    QTest::newRow("another follow-up") << "T402" << 0 << QStringList{"S4010/5/-", "S4011/5/-", "5", "1"} << 1;
    QTest::newRow("one row") << "" << 4011 << QStringList{"S4010/5/-", "/1/", "5", "1"} << 1;
    // Without a sequence number nothing may be sent, so zero requests are expected and the row
    // keeps state 5.
    QTest::newRow("one row without number") << "" << 4010 << QStringList{"/5/-", "S4011/5/-", "5", "1"} << 0;
  }

  void cancel()
  {
    QFETCH(QString, takip);
    QFETCH(int, satir);
    QFETCH(QStringList, sonra);
    QFETCH(int, istek);
    Protokol(401);
    Protokol(402);
    // Emptied, not set to null, which is why the expected row reads "/5/-" and not "-/5/-".
    if (satir == 4010)
      Exec(QStringLiteral("update TBL_ALINAN_HIZMET set MEDULA_ISLEM_SIRA = '' where REF = 4010"));
    // The message begins with a blank, and the log is expected to show exactly one blank before
    // "Silindi".
    m_standIn.Answer(QStringLiteral("hizmetIptal"), MedulaCevabi("hizmetIptal", "<sonucKodu>0000</sonucKodu><sonucMesaji> Silindi</sonucMesaji>"));
    TFakePrompter p;
    if (!takip.isEmpty())
      p.Inputs << takip;
    auto g = Ekran(401);
    g->AlinanHizmetRef = satir;
    g->ActionHizmetIptalTekExecute(g->ActionHizmetIptalTek);
    QCOMPARE(Istek(QStringLiteral("hizmetIptal")), istek);
    QCOMPARE((QStringList{Satir(4010), Satir(4011), Value(QStringLiteral("select MEDULA_DURUM from TBL_TANILAR where REF = 401")).toString(),
                          Value(QStringLiteral("select MEDULA_AKTARIM from TBL_HSTKABUL where REF = 401")).toString()}),
             sonra);
    const QString log = Saatsiz(g->LogMetni());
    if (istek)
      QVERIFY2(log.contains(QStringLiteral("HİZMET İPTAL İŞLEMİ BAŞARILI. Silindi")), qPrintable(log));
    else
      QVERIFY2(log.contains(QStringLiteral("0000000000  Hizmet satırında işlem sıra no yok!")), qPrintable(log));
    // Row 4020 stays even when T402 is cancelled, because the focused protocol is 401.
    QCOMPARE(Satir(4020), QStringLiteral("S4020/5/-"));
  }

  // The cancel without a window: one entry onto its row, a whole follow-up onto its protocol's
  // rows, diagnoses and state; a refusal raises and changes nothing.
  void cancelWithoutWindow()
  {
    Protokol(401);
    Protokol(402);
    Ayarlar();
    QStringList log;
    const Medula3Servis::TGunluk gunluk{[&log](const QString& t) { log << t; }, [](const QString&) {}};
    Soap::TSoapClient client;
    m_standIn.Answer(QStringLiteral("hizmetIptal"), MedulaCevabi("hizmetIptal", "<sonucKodu>0000</sonucKodu><sonucMesaji> Silindi</sonucMesaji>"));
    Medula3Servis::HizmetIptal(*m_dm, client, QStringLiteral("T401"), QStringLiteral("S4011"), 4011, 401, gunluk);
    // Looks at what was sent: a single-row cancel carries exactly its own sequence number.
    QCOMPARE(Degerler(m_standIn.Requests().last().body, QStringLiteral("islemSiraNumaralari")), QStringList{QStringLiteral("S4011")});
    QCOMPARE((QStringList{Satir(4010), Satir(4011)}), (QStringList{QStringLiteral("S4010/5/-"), QStringLiteral("/1/")}));
    QVERIFY(log.contains(QStringLiteral("HİZMET İPTAL İŞLEMİ BAŞARILI. Silindi")));
    Medula3Servis::HizmetIptal(*m_dm, client, QStringLiteral("T402"), QString(), 0, 402, gunluk);
    // A whole follow-up is cancelled by sending its number with no sequence numbers at all.
    QCOMPARE(Degerler(m_standIn.Requests().last().body, QStringLiteral("islemSiraNumaralari")), QStringList{});
    QCOMPARE((QStringList{Satir(4020), Satir(4021), Value(QStringLiteral("select MEDULA_DURUM from TBL_TANILAR where REF = 402")).toString(),
                          Value(QStringLiteral("select MEDULA_AKTARIM from TBL_HSTKABUL where REF = 402")).toString()}),
             (QStringList{QStringLiteral("/1/"), QStringLiteral("/1/"), QStringLiteral("1"), QStringLiteral("0")}));
    m_standIn.Answer(QStringLiteral("hizmetIptal"), MedulaCevabi("hizmetIptal", "<sonucKodu>0101</sonucKodu><sonucMesaji>Hata</sonucMesaji>"));
    // Any result code other than success is tried here with "0101"; the row check that follows
    // shows that the tables were left alone.
    QVERIFY_THROWS_EXCEPTION(EKorError, Medula3Servis::HizmetIptal(*m_dm, client, QStringLiteral("T401"), QString(), 0, 401, gunluk));
    QCOMPARE(Satir(4010), QStringLiteral("S4010/5/-"));
    // Two successful cancels and the refused one: the refusal was raised after its request had
    // gone out.
    QCOMPARE(Istek(QStringLiteral("hizmetIptal")), 3);
  }

  // "Tek" while the bulk cancel runs stops it and cancels nothing itself.
  void singleStopsBulk()
  {
    Protokol(401);
    Protokol(402);
    Protokol(403);
    TFakePrompter p;
    auto g = Ekran(401);
    TFormMedula3G* ekran = g.get();
    int n = 0;
    // The reply function runs while the bulk cancel is waiting for its first answer, so the single
    // action is called in the middle of the bulk run, as a click would do it.
    m_standIn.AnswerWith(QStringLiteral("hizmetIptal"), [&](const TSoapStandIn::TRequest&) {
      if (++n == 1)
        ekran->ActionHizmetIptalTekExecute(ekran->ActionHizmetIptalTek);
      return MedulaCevabi("hizmetIptal", "<sonucKodu>0000</sonucKodu>");
    });
    g->ActionHizmetIptalTopluExecute();
    // One request in all: the bulk run sent no second one and the single action sent none of its
    // own.
    QCOMPARE(n, 1);
    // The request already under way is still completed and counted, hence 1 of the 3 protocols.
    QCOMPARE(p.Messages, QStringList{QStringLiteral("info: İşlem durduruldu! 1 / 3 kayıt işlendi.")});
    QVERIFY(!g->IslemYapiliyor);
    // In order of reference, 401 was cancelled and set to 0, while 402 and 403 were not reached
    // and keep 1.
    QCOMPARE(Value(QStringLiteral("select string_agg(MEDULA_AKTARIM::text, ',' order by REF) from TBL_HSTKABUL")).toString(), QStringLiteral("0,1,1"));
  }
};

// Supplies main with the application object the screen needs. The moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestMedula3HizmetOku)
#include "test_medula3hizmetoku.moc"
