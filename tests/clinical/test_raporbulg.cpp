// Finding reports on MEDULA: the two finds against the stand-in, the rows an odd answer
// gives, the two deletes and writing the number into the patient file; the wire forms.
#include "FakeUser.h"
#include "KorError.h"
#include "RaporBulG.h"
#include "SoapLog.h"
#include "SoapStandIn.h"
#include "Tuslar.h"
#include "TestSql.h"
#include "../webservices/SoapGolden.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>

namespace {
constexpr int kRaporbulgTesis = 11069941;
// This password must be a text that turns up nowhere else, because findByIdentity searches the
// change log for it and expects no row at all.
const QString kRaporbulgSifre = QStringLiteral("m3-sifre");

// Builds the inside of one report. The follow-up number is spread over several fields with a
// letter before it, so a mixed-up column shows: "9001" gives raporTakipNo 9001, no R9001 and
// takipNo T9001. The session block goes beside raporDVO, inside the element named by uye.
QByteArray Rapor(const QByteArray& uye, const QByteArray& takip, const QByteArray& tur, const QByteArray& bas,
                 const QByteArray& tarih, const QByteArray& hakSahibi, const QByteArray& ekler = {},
                 const QByteArray& islemler = {})
{
  const QByteArray dvo = "<raporDVO><raporBilgisi><raporTesisKodu>" + QByteArray::number(kRaporbulgTesis) + "</raporTesisKodu><tarih>" +
                         tarih + "</tarih><no>R" + takip + "</no><raporTakipNo>" + takip +
                         "</raporTakipNo></raporBilgisi><turu>" + tur + "</turu><baslangicTarihi>" + bas +
                         "</baslangicTarihi><bitisTarihi>20.12.2026</bitisTarihi><duzenlemeTuru>2</duzenlemeTuru>" + hakSahibi +
                         "<aciklama>Açıklama " + takip + "</aciklama>" + ekler + "<takipNo>T" + takip + "</takipNo></raporDVO>";
  // The follow-up number and the kind also stand outside the detail element, so a report built
  // with an empty uye still carries both.
  QByteArray r = "<raporTakipNo>" + takip + "</raporTakipNo><sonucKodu>0</sonucKodu>";
  // An empty uye leaves out raporDVO together with the dates, the holder and the sessions; the row
  // "9003" in oddAnswers_data is built this way.
  if (!uye.isEmpty())
    r += "<" + uye + ">" + dvo + islemler + "</" + uye + ">";
  return r + "<raporTuru>" + tur + "</raporTuru>";
}
// Only the identity number varies. The name is fixed, so a test may pass a number such as "1" and
// still expect AYŞE in the ADI column.
QByteArray HakSahibi(const QByteArray& tc)
{
  return "<hakSahibi><tckimlikNo>" + tc + "</tckimlikNo><adi>AYŞE</adi><soyadi>DEMİR</soyadi></hakSahibi>";
}
// Three separate elements in a set order; the finds expect them joined into the one text "M54.5,
// E11.9, I10" in that same order.
QByteArray Tanilar()
{
  return "<tanilar><taniKodu>M54.5</taniKodu></tanilar><tanilar><taniKodu>E11.9</taniKodu></tanilar>"
         "<tanilar><taniKodu>I10</taniKodu></tanilar>";
}
// The session count 12 and the sessions figure 3 differ on purpose of the checks: SEANS_SAYI and
// SEANS_GUN would fail if their values were exchanged.
const QByteArray kDiyaliz =
    "<islemler><diyalizRaporBilgisi><butKodu>704230</butKodu><seansSayi>12</seansSayi><seansGun>3</seansGun>"
    "<refakatVarMi>H</refakatVarMi></diyalizRaporBilgisi></islemler>";

// Wraps each report in its own raporlar element. A code other than 0 also changes the text, so
// TcCevap({}, 5) answers with "Kayıt yok" and no reports.
QByteArray TcCevap(const QList<QByteArray>& raporlar, int kod = 0)
{
  QByteArray b = "<ns:raporBilgisiBulTCKimlikNodanResponse xmlns:ns=\"http://servisler.ws.gss.sgk.gov.tr\">"
                 "<raporBilgisiBulTCKimlikNodanReturn>";
  for (const QByteArray& r : raporlar)
    b += "<raporlar>" + r + "</raporlar>";
  b += "<sonucKodu>" + QByteArray::number(kod) + "</sonucKodu><sonucAciklamasi>" + (kod ? "Kayıt yok" : "Başarılı") +
       "</sonucAciklamasi></raporBilgisiBulTCKimlikNodanReturn></ns:raporBilgisiBulTCKimlikNodanResponse>";
  return b;
}
// The answer for operations that return a single result: op names both the response and the return
// element, and the content stands directly in them without a raporlar element. Callers pass the
// same op here and to Answer.
QByteArray Tek(const char* op, const QByteArray& icerik)
{
  return QByteArray("<ns:") + op + "Response xmlns:ns=\"http://servisler.ws.gss.sgk.gov.tr\"><" + op + "Return>" + icerik +
         "</" + op + "Return></ns:" + op + "Response>";
}
}  // namespace

class TestRaporBulG : public QObject, TTestSql {
  Q_OBJECT
  TSoapStandIn m_medula;

  // Reads one column of all rows in table order. It moves the table's cursor to the end, so a test
  // that reads the current row afterwards must call First again, as findByIdentity does.
  QStringList Sutun(TFormRaporBulG& g, const char* alan)
  {
    QStringList r;
    TKorTable& m = *g.RaporMem;
    for (m.First(); !m.Eof(); m.Next())
      r << m.FieldByName(QLatin1String(alan)).AsString();
    return r;
  }
  // The box typed over and the "Bul" beside it clicked.
  static void YazBul(TFormRaporBulG& g, QLineEdit* kutu, const QString& text, QAction* bul)
  {
    // A QVERIFY that fails in this helper returns from the helper only; the calling test goes on
    // and fails at its own checks.
    QVERIFY(EtkinPencere(&g));
    UstuneYaz(kutu, text);
    QAbstractButton* b = ActionDugmesi(g, bul);
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
  }
  // The visible grid cell that shows the follow-up number; invalid when none does.
  static QModelIndex GridHucresi(TFormRaporBulG& g, const QString& takip)
  {
    // Hidden columns are skipped because the caller clicks the centre of the cell's rectangle, and
    // a hidden cell has none to click.
    const QAbstractItemModel* m = g.Grid->model();
    for (int r = 0; r < m->rowCount(); ++r)
      for (int c = 0; c < m->columnCount(); ++c)
        if (!g.Grid->isColumnHidden(c) && m->index(r, c).data().toString() == takip)
          return m->index(r, c);
    return {};
  }
  // Hands over a screen that is already shown, since the tests send mouse and key events to its
  // widgets. The caller owns it, and it is destroyed at the end of the test.
  std::unique_ptr<TFormRaporBulG> Ekran()
  {
    try {
      auto g = std::make_unique<TFormRaporBulG>();
      g->show();
      return g;
    } catch (const EKorError& e) {
      // The message is written to the test's output before the exception goes on, so a screen that
      // cannot be built says why.
      qWarning("%s", qPrintable(e.Message()));
      throw;
    }
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_raporbulg"));
    QVERIFY(m_medula.Start());
    m_dm->LogBurstMs = -1;
    // From here on what the SOAP layer logs goes through m_dm to the change log, which
    // findByIdentity queries. The function holds this object, so cleanupTestCase takes it out
    // again.
    Soap::SetLogSink([this](const QString& kind, const QString& text) { m_dm->LogEkle(kind, text); });
    CurrentParam.M3_Tesis_Kodu = kRaporbulgTesis;
    CurrentParam.Medula_Tesis_Kodu = kRaporbulgTesis;
    CurrentParam.M3_Password = kRaporbulgSifre;
    CurrentParam.M3_RaporIslemleriWS = m_medula.Url(QStringLiteral("/medula/hastane/raporIslemleriWS"));
    CurrentParam.M3_IlacRaporIslemleriWS = m_medula.Url(QStringLiteral("/medula/eczane/saglikTesisiRaporIslemleriWS"));
    CurrentUser.TCKimlik = QStringLiteral("12345678950");
    CurrentUser.ERecete_Password = QStringLiteral("hekim-sifre");
    // The insurance row is written before the patient because the patient's SOS_GUV_REF names it.
    Exec(QStringLiteral("INSERT INTO TBL_SOSYAL_GUVENCE (REF, ACK) VALUES (850, 'SGK')"));
    // The identity number is the one that most built reports carry as holder; postToFile relies on
    // it to reach patient 800 from the report found.
    Exec(QStringLiteral("INSERT INTO TBL_KIMLIK (REF, ADI, SOYADI, TCKIMLIK, SOS_GUV_REF) VALUES (800, 'AYŞE', 'DEMİR', '10000000146', 850)"));
  }
  void cleanupTestCase() { Soap::SetLogSink({}); }
  void init()
  {
    // The tests read their request with at(0), which is the right one only when the list starts
    // empty.
    m_medula.ClearRequests();
    Exec(QStringLiteral("DELETE FROM TBL_RAPOR"));
    // The patient row lives through all tests, so a number written by postToFile has to be taken
    // out for the next one.
    Exec(QStringLiteral("UPDATE TBL_KIMLIK SET RAPOR_NO = NULL"));
  }

  // Two reports of the identity number: the treatment report with its sessions and codes.
  void findByIdentity()
  {
    // The treatment report starts on 15.12.2026 but is dated 14.12.2026, so BAS_TRH and TARIH
    // cannot be exchanged without a check failing. The second report has no diagnoses and no
    // sessions.
    m_medula.Answer(QStringLiteral("raporBilgisiBulTCKimlikNodan"),
                    TcCevap({Rapor("tedaviRapor", "9001", "1", "15.12.2026", "14.12.2026", HakSahibi("10000000146"), Tanilar(), kDiyaliz),
                             Rapor("isgoremezlikRapor", "9002", "2", "16.12.2026", "16.12.2026", HakSahibi("10000000146"))}));
    TFakePrompter p;
    auto g = Ekran();
    YazBul(*g, g->EditTCKimlikNo, QStringLiteral("10000000146"), g->ActionTCBul);
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join(QLatin1Char('\n'))));
    // The answer carries no REF; the rows are numbered 1, 2 in the order of the reports.
    QCOMPARE(Sutun(*g, "REF"), (QStringList{"1", "2"}));
    QCOMPARE(Sutun(*g, "RAPOR_TAKIP"), (QStringList{"9001", "9002"}));
    // A report without diagnoses or sessions gives empty texts here, not a 0 and not the values of
    // the row before it.
    QCOMPARE(Sutun(*g, "ICD_KODLARI"), (QStringList{"M54.5, E11.9, I10", ""}));
    QCOMPARE(Sutun(*g, "SEANS_SAYI"), (QStringList{"12", ""}));
    QCOMPARE(Sutun(*g, "SEANS_GUN"), (QStringList{"3", ""}));
    QCOMPARE(Sutun(*g, "RAPOR_NO"), (QStringList{"R9001", "R9002"}));
    QCOMPARE(Sutun(*g, "ADI"), (QStringList{"AYŞE", "AYŞE"}));
    // The kind in words of the kind list.
    auto* tur = qobject_cast<QStyledItemDelegate*>(g->Grid->itemDelegateForColumn(2));
    // The cast gives null when column 2 has another kind of delegate, and the next line would then
    // read through a null pointer.
    QVERIFY(tur);
    QCOMPARE(tur->displayText(g->Grid->model()->index(0, 2).data(), QLocale()), QStringLiteral("1:Tedavi"));
    // The Sutun calls above left the cursor behind the last row.
    g->RaporMem->First();
    QCOMPARE(g->RaporMem->FieldByName(QStringLiteral("BAS_TRH")).AsDate(), QDate(2026, 12, 15));
    QCOMPARE(g->RaporMem->FieldByName(QStringLiteral("TARIH")).AsDate(), QDate(2026, 12, 14));
    SOAP_GOLDEN("raporBilgisiBulTCKimlikNodan_request.xml", m_medula.Requests().at(0).body);
    // Request and answer are logged under the report log kind, no password in the clear.
    QVERIFY(Value(QStringLiteral("SELECT COUNT(*) FROM TBL_CHANGE_LOG WHERE TABLO_ADI = 'RAPOR_LOG'")).toInt() > 0);
    QCOMPARE(Value(QStringLiteral("SELECT COUNT(*) FROM TBL_CHANGE_LOG WHERE SIL_ICERIK LIKE ?"), {QStringLiteral("%") + kRaporbulgSifre + "%"}).toInt(), 0);
  }

  // Odd answers are listed with what they carry; a bad start date leaves both dates empty;
  // no reports: an empty list and no message; an unreadable report date ends the find.
  void oddAnswers_data()
  {
    // Each row gives the answer and the expected columns, one entry for each listed report;
    // message says whether the find must end with an error.
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QStringList>("takip");
    QTest::addColumn<QStringList>("basTrh");
    QTest::addColumn<QStringList>("adi");
    QTest::addColumn<bool>("message");
    QTest::newRow("none") << TcCevap({}) << QStringList{} << QStringList{} << QStringList{} << false;
    // Only 9004 keeps its start date: its kind 8 goes with its protezRapor element. The other
    // three have kind X, an empty kind and kind 12, and although 9005 and 9006 carry full details,
    // their dates and names stay empty. 9004 has no holder, so its name is empty too.
    QTest::newRow("bad kind and no holder")
        << TcCevap({Rapor("", "9003", "X", "15.12.2026", "15.12.2026", HakSahibi("1")),
                    Rapor("protezRapor", "9004", "8", "15.12.2026", "15.12.2026", QByteArray()),
                    Rapor("tedaviRapor", "9005", "", "15.12.2026", "15.12.2026", HakSahibi("1")),
                    Rapor("ilacRapor", "9006", "12", "15.12.2026", "15.12.2026", HakSahibi("1"))})
        << QStringList{"9003", "9004", "9005", "9006"} << QStringList{"", "15.12.2026", "", ""} << QStringList{"", "", "", ""}
        << false;
    // The unreadable start date does not stop the rest: the holder is still read and the row is
    // listed without a message.
    QTest::newRow("bad start date")
        << TcCevap({Rapor("isgoremezlikRapor", "9007", "2", "aa.bb.cccc", "15.12.2026", HakSahibi("1"))}) << QStringList{"9007"}
        << QStringList{""} << QStringList{"AYŞE"} << false;
    // The first report is listed before the second one's date is met, so 9008 stays in the list
    // while 9009 is not added and the error is shown.
    QTest::newRow("bad report date")
        << TcCevap({Rapor("isgoremezlikRapor", "9008", "2", "15.12.2026", "15.12.2026", HakSahibi("1")),
                    Rapor("isgoremezlikRapor", "9009", "2", "15.12.2026", "xx", HakSahibi("1"))})
        << QStringList{"9008"} << QStringList{"15.12.2026"} << QStringList{"AYŞE"} << true;
  }
  void oddAnswers()
  {
    QFETCH(QByteArray, answer);
    QFETCH(QStringList, takip);
    QFETCH(QStringList, basTrh);
    QFETCH(QStringList, adi);
    QFETCH(bool, message);
    m_medula.Answer(QStringLiteral("raporBilgisiBulTCKimlikNodan"), answer);
    TFakePrompter p;
    auto g = Ekran();
    g->EditTCKimlikNo->setText(QStringLiteral("10000000146"));
    g->ActionTCBul->trigger();
    QCOMPARE(Sutun(*g, "RAPOR_TAKIP"), takip);
    // Only the first ten characters are compared, the length of "15.12.2026", so a time behind the
    // date would not matter.
    QStringList bas;
    for (const QString& s : Sutun(*g, "BAS_TRH"))
      bas << (s.isEmpty() ? s : s.left(10));
    QCOMPARE(bas, basTrh);
    QCOMPARE(Sutun(*g, "BIT_TRH").size(), takip.size());
    QCOMPARE(Sutun(*g, "ADI"), adi);
    QCOMPARE(!p.Messages.isEmpty(), message);
    if (message)
      QVERIFY(p.Last().startsWith(QStringLiteral("error: Rapor tarihi (TARIH) okunamadı")));
  }

  // A failed find shows the answer's text alone; the kind picked with the arrow key and the
  // typed number went as chosen.
  void findFails()
  {
    // The answer's code 5 must not turn up in the message, which is compared as a whole with
    // "Kayıt yok" behind the error mark.
    m_medula.Answer(QStringLiteral("raporBilgisiBulTCKimlikNodan"), TcCevap({}, 5));
    TFakePrompter p;
    auto g = Ekran();
    QVERIFY(EtkinPencere(g.get()));
    g->EditRaporTuru->setFocus();
    QTest::keyClick(g->EditRaporTuru, Qt::Key_Down);
    // Checked before the search, so a wrong kind in the request below cannot be blamed on the key
    // press.
    QCOMPARE(g->EditRaporTuru->currentData().toInt(), 2);
    YazBul(*g, g->EditTCKimlikNo, QStringLiteral("10000000154"), g->ActionTCBul);
    QCOMPARE(p.Messages, QStringList{QStringLiteral("error: Kayıt yok")});
    // The two elements are looked for as one text, which also fixes their order and that nothing
    // stands between them.
    const QByteArray istek = m_medula.Requests().at(0).body;
    QVERIFY2(istek.contains("<tckimlikNo>10000000154</tckimlikNo><raporTuru>2</raporTuru>"), istek.constData());
  }

  // The follow-up search lists its one report, the treatment details included.
  void findByFollowUp()
  {
    m_medula.Answer(QStringLiteral("raporBilgisiBulRaporTakipNodan"),
                    Tek("raporBilgisiBulRaporTakipNodan",
                        Rapor("tedaviRapor", "9010", "1", "15.12.2026", "14.12.2026", HakSahibi("10000000146"), Tanilar(), kDiyaliz)));
    TFakePrompter p;
    auto g = Ekran();
    YazBul(*g, g->EditRaporNo, QStringLiteral("9010"), g->ActionRaporNoBul);
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join(QLatin1Char('\n'))));
    QCOMPARE(Sutun(*g, "RAPOR_TAKIP"), QStringList{"9010"});
    QCOMPARE(Sutun(*g, "ICD_KODLARI"), QStringList{"M54.5, E11.9, I10"});
    QCOMPARE(Sutun(*g, "SEANS_SAYI"), QStringList{"12"});
    SOAP_GOLDEN("raporBilgisiBulRaporTakipNodan_request.xml", m_medula.Requests().at(0).body);
  }

  // Kind 11 is deleted through the report service at once; kind 10 after the question
  // through the drug e-report service, and the local reports of that number are cleared.
  void deleting()
  {
    // Both reports come in an ilacRapor element, so only the kinds 11 and 10 can decide which way
    // each is deleted.
    m_medula.Answer(QStringLiteral("raporBilgisiBulTCKimlikNodan"),
                    TcCevap({Rapor("ilacRapor", "9011", "11", "15.12.2026", "14.12.2026", HakSahibi("10000000146")),
                             Rapor("ilacRapor", "9012", "10", "15.12.2026", "14.12.2026", HakSahibi("10000000146"))}));
    // The two services report success differently: sonucKodu is 0 here and 0000 in the drug
    // e-report answer below.
    m_medula.Answer(QStringLiteral("raporBilgisiSil"), Tek("raporBilgisiSil", "<raporTakipNo>9011</raporTakipNo><sonucKodu>0</sonucKodu>"
                                                                              "<sonucAciklamasi>Silindi</sonucAciklamasi>"));
    m_medula.Answer(QStringLiteral("eraporSil"), Tek("eraporSil", "<sonucKodu>0000</sonucKodu><sonucMesaji>Tamam</sonucMesaji>"));
    // The built report 9012 has the number R9012 and the follow-up number 9012. One local row
    // holds each of them, which shows by which one the local reports are cleared: row 950 with
    // R9012 is cleared, row 951 with 9012 keeps its value.
    Exec(QStringLiteral("INSERT INTO TBL_RAPOR (REF, TIP, KIMLIK_REF, TRH, MEDULA_DURUM, RAPOR_TAKIP) VALUES "
                        "(950, 10, 800, CURRENT_DATE, 1, 'R9012'), (951, 10, 800, CURRENT_DATE, 1, '9012')"));
    TFakePrompter p;
    auto g = Ekran();
    YazBul(*g, g->EditTCKimlikNo, QStringLiteral("10000000146"), g->ActionTCBul);
    QCOMPARE(g->RaporMem->RecordCount(), 2);
    // The find's own request is dropped here, so that the count after the delete is exactly 1.
    m_medula.ClearRequests();
    // The user clicks the row of the report and then "Meduladan Sil".
    QAbstractButton* sil = ActionDugmesi(*g, g->ActionMeduladanSil);
    QVERIFY(sil);
    const QModelIndex ilk = GridHucresi(*g, QStringLiteral("9011")), ikinci = GridHucresi(*g, QStringLiteral("9012"));
    QVERIFY(ilk.isValid() && ikinci.isValid());
    // visualRect gives coordinates of the viewport, so the click goes to the viewport and not to
    // the grid itself.
    QTest::mouseClick(g->Grid->viewport(), Qt::LeftButton, {}, g->Grid->visualRect(ilk).center());
    QCOMPARE(g->RaporMem->FieldByName(QStringLiteral("RAPOR_TAKIP")).AsString(), QStringLiteral("9011"));
    QTest::mouseClick(sil, Qt::LeftButton);
    // The whole message list is compared, which also proves that no question came before this
    // delete.
    QCOMPARE(p.Messages, QStringList{QStringLiteral("info: Rapor başarıyla meduladan silindi. Silindi")});
    QCOMPARE(m_medula.Requests().size(), 1);
    QCOMPARE(m_medula.Requests()[0].operation, QStringLiteral("raporBilgisiSil"));
    SOAP_GOLDEN("raporBilgisiSil_request.xml", m_medula.Requests()[0].body);
    p.Messages.clear();
    m_medula.ClearRequests();
    // The next report reached with the arrow key in the grid.
    g->Grid->setFocus();
    // The direction is taken from the rows as shown, so the test does not depend on the order in
    // which the grid lists the two reports.
    QTest::keyClick(g->Grid, ikinci.row() > ilk.row() ? Qt::Key_Down : Qt::Key_Up);
    QCOMPARE(g->RaporMem->FieldByName(QStringLiteral("RAPOR_TAKIP")).AsString(), QStringLiteral("9012"));
    QTest::mouseClick(sil, Qt::LeftButton);
    QCOMPARE(p.Messages, (QStringList{QStringLiteral("confirm: Bu raporu meduladan silmek istiyor musunuz?"),
                                      QStringLiteral("info: İlaç raporu meduladan silindi!")}));
    QCOMPARE(m_medula.Requests().size(), 1);
    SOAP_GOLDEN("eraporSil_request.xml", m_medula.Requests()[0].body);
    QCOMPARE(Value(QStringLiteral("SELECT COUNT(*) FROM TBL_RAPOR WHERE RAPOR_TAKIP IS NULL AND MEDULA_DURUM = 0")).toInt(), 1);
    QCOMPARE(Value(QStringLiteral("SELECT COALESCE(RAPOR_TAKIP, '-') FROM TBL_RAPOR WHERE REF = 950")).toString(), QStringLiteral("-"));
    QCOMPARE(Value(QStringLiteral("SELECT RAPOR_TAKIP FROM TBL_RAPOR WHERE REF = 951")).toString(), QStringLiteral("9012"));
    // Deleting on MEDULA does not take the rows out of the list on the screen; both are still
    // there.
    QCOMPARE(g->RaporMem->RecordCount(), 2);
    // Without the doctor's identity number nothing is sent.
    CurrentUser.TCKimlik.clear();
    p.Messages.clear();
    m_medula.ClearRequests();
    g->ActionMeduladanSil->trigger();
    // The number is put back before the checks, because a failed check leaves the test at once and
    // later tests would run without it.
    CurrentUser.TCKimlik = QStringLiteral("12345678950");
    QCOMPARE(p.Messages, QStringList{QStringLiteral("warning: Aktif kullanıcının TC Kimlik numarası girilmemiş.")});
    QVERIFY(m_medula.Requests().isEmpty());
  }

  // "Sicile İşle" on a patient with a number asks before replacing it.
  void postToFile()
  {
    Exec(QStringLiteral("UPDATE TBL_KIMLIK SET RAPOR_NO = '4441' WHERE REF = 800"));
    m_medula.Answer(QStringLiteral("raporBilgisiBulRaporTakipNodan"),
                    Tek("raporBilgisiBulRaporTakipNodan",
                        Rapor("isgoremezlikRapor", "9013", "2", "15.12.2026", "14.12.2026", HakSahibi("10000000146"))));
    TFakePrompter p;
    auto g = Ekran();
    g->ActionRaporNoBul->trigger();
    g->ActionSicileIsle->trigger();
    // The question is the second message. value(1) gives an empty text on a shorter list, so the
    // comparison fails without reading past the end.
    QCOMPARE(p.Messages.value(1), QStringLiteral("confirm: Bu sicile işlenmiş \"4441\" nolu rapor takip numarası var. Bu rapor "
                                                 "takip numarası yerine \"9013\" numarasının işlenmesini istiyor musunuz?"));
    QCOMPARE(Value(QStringLiteral("SELECT RAPOR_NO FROM TBL_KIMLIK WHERE REF = 800")).toString(), QStringLiteral("9013"));
  }
};

// Makes the program's main function. The class has Q_OBJECT in a source file, so the generated moc
// file has to be included after it.
QTEST_MAIN(TestRaporBulG)
#include "test_raporbulg.moc"
