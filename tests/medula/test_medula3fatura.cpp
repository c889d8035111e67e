#include "CurrentParam.h"
#include "DM.h"
#include "FakeUser.h"
#include "KorError.h"
#include "KotuGirdi.h"
#include "MedulaTestVerisi.h"
#include "Medula3G.h"
#include "Medula3Servis.h"
#include "MedulaFatura.h"
#include "OnModal.h"
#include "ParaDurumu.h"
#include "ScreenRegistry.h"
#include "SoapClient.h"
#include "SoapStandIn.h"
#include "TestDatabase.h"
#include "TestSql.h"
#include "../webservices/SoapGolden.h"

#include <QAction>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

namespace {

const QString kYol = QStringLiteral("/medula/hastane/faturaKayitIslemleriWS");

// The log without its times.
QStringList Satirlar(const QString& log)
{
  // Cutting nine characters fits a prefix such as "10:15:30 " with its space. A line shorter than
  // that becomes empty instead of failing.
  QStringList r;
  for (const QString& s : log.split(QLatin1Char('\n')))
    r << s.mid(9);
  return r;
}

}  // namespace

class TestMedula3Fatura : public QObject, TTestSql {
  Q_OBJECT
  TSoapStandIn m_standIn;
  // The database server's date, read once in initTestCase; Protokol dates its records three days
  // before it.
  QDate m_bugun;
  std::function<void(int)> m_istekte;


  std::unique_ptr<TFormMedula3G> Ekran()
  {
    // The screen is made by name through the registry. The protocols must be inserted before this
    // helper is called, since the list is loaded at its end and Sec looks the rows up in that
    // list.
    auto g = std::unique_ptr<TFormMedula3G>(qobject_cast<TFormMedula3G*>(TScreenRegistry::Create(QStringLiteral("TFormMedula3G"), nullptr)));
    // The wait hook is replaced by one that returns at once, so batches with pauses do not slow
    // the tests.
    g->BekleFn = [](int) {};
    Ayarlar();
    // The screen tests number their protocols from 301 to 391, inside this range. A new test with
    // a reference outside 300 to 399 would not find its protocol in the list.
    g->EditIlkProtokol->setText(QStringLiteral("300"));
    g->EditSonProtokol->setText(QStringLiteral("399"));
    g->ActionYenileExecute();
    return g;
  }

  void Ayarlar()
  {
    CurrentParam.M3_FaturaKayitIslemleriWS = m_standIn.Url(kYol);
    CurrentParam.M3_Tesis_Kodu = 11069941;
    CurrentParam.Medula_Tesis_Kodu = 22069941;
    CurrentParam.M3_Password = QStringLiteral("gizli");
    CurrentParam.SNet_FirmaKodu = QStringLiteral("HBYS-1");
  }

  QList<QByteArray> Istekler(const QString& op) const
  {
    QList<QByteArray> r;
    for (const auto& q : m_standIn.Requests())
      if (q.operation == op)
        r << q.body;
    return r;
  }

  // Selects the rows in the order given; the focus on odak (the first when 0).
  void Sec(TFormMedula3G& g, const QList<int>& refs, int odak = 0)
  {
    // The position of a reference in this list serves as its row number in the grid model, so both
    // must have the same order.
    const QStringList liste = ListValues(g, QStringLiteral("REF"));
    // The focus is set before the selection is cleared; clearing and selecting through the
    // selection model leave the current index where it is. A failed check here returns from this
    // helper only, and the calling test runs on although it is already marked as failed. The list
    // of references must not be empty when no focus is given.
    QVERIFY(g.LocateRef(odak ? odak : refs.first()));
    g.DBGrid->selectionModel()->clearSelection();
    for (int r : refs) {
      const int row = int(liste.indexOf(QString::number(r)));
      QVERIFY(row >= 0);
      g.DBGrid->selectionModel()->select(g.DBGrid->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
  }

  // Runs an invoicing action answering the options dialog with the date.
  void Faturalandir(TFormMedula3G& g, QAction* a, QDate trh = QDate(2026, 11, 30))
  {
    // The answer is prepared before the action runs, because the modal dialog holds the call until
    // it is closed. F2 accepts the typed date; the window must be active first for the key to
    // reach it.
    OnModal([trh](QWidget* w) {
      auto* d = qobject_cast<TFormMedulaFatura*>(w);
      QVERIFY(d);
      QVERIFY(QTest::qWaitForWindowActive(d));
      KutuyaYaz(d->EditFaturaTrh, trh.toString(QStringLiteral("dd.MM.yyyy")));
      QTest::keyClick(d->EditFaturaTrh, Qt::Key_F2);
    });
    // The action is passed on as the argument because one handler serves several of them:
    // amountReading calls the same handler with another action and gets a different request.
    g.ActionFaturalandirExecute(a);
  }

  // A closed protocol of an application, state 1, with two sent service rows.
  void Protokol(int ref, const QString& basvuru, int aktarim = 1)
  {
    // One reference yields the other keys. For 301 the register number is 5301, the follow-up is
    // T301, the rows are 3010 and 3011 and their sequence numbers S3010 and S3011. FaturaCevabi
    // relies on this pattern, so both have to be changed together.
    const QDateTime trh(m_bugun.addDays(-3), QTime(10, 0));
    Exec(QStringLiteral("insert into TBL_HSTKABUL (REF, KIMLIK_REF, TRH, DURUM, SOS_GUV_REF, BOLUM_REF, DOKTOR_REF, KAPATMA_TRH, "
                        "KAPATMA_TABURCU_KODU, DEFTER_KAYIT_NO, MEDULA_TAKIP_NO, MEDULA_BASVURU_NO, MEDULA_AKTARIM) "
                        "values (?, 1, ?, 1, 1, 1, 1, ?, 2, ?, ?, ?, ?)"),
         {ref, trh, trh, ref + 5000, QStringLiteral("T%1").arg(ref), basvuru, aktarim});
    // The rows start in MEDULA_DURUM 5 with no KURUM_TUTAR, which is the state the tests compare
    // with when nothing may have changed.
    for (int i = 0; i < 2; ++i)
      Exec(QStringLiteral("insert into TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, TRH, HIZMET_SINIF, HIZMET_REF, HIZMET_ACK, PERSONEL_REF, "
                          "BOLUM_REF, MIKTAR, FIYAT, TUTAR, MEDULA_DURUM, MEDULA_ISLEM_SIRA) values (?, ?, ?, 19, 1, 'HİZMET', 1, 1, 1, 10, 10, 5, ?)"),
           {ref * 10 + i, ref, trh, QStringLiteral("S%1").arg(ref * 10 + i)});
  }

  // The answer of an invoice: every follow-up sent, with its rows' sequence numbers.
  static QByteArray FaturaCevabi(const QByteArray& body, const char* op, const QByteArray& teslim = "T-900")
  {
    // The three amounts do not add up: two rows of 20.1 make 40.2, not 40.25, and neither fits
    // 1234.5. A value stored in the wrong column therefore shows in the comparison.
    QByteArray ic = "<faturaTeslimNo>" + teslim + "</faturaTeslimNo><faturaTutari>1234.5</faturaTutari>";
    for (const QString& t : Degerler(body, QStringLiteral("takipNo"))) {
      // Turns the follow-up back into the reference: T301 gives 301, and the loop below makes
      // S3010 and S3011 from it, the numbers Protokol gave to the rows.
      const int ref = t.mid(1).toInt();
      ic += "<faturaDetaylari><takipNo>" + t.toUtf8() + "</takipNo><takipToplamTutar>40.25</takipToplamTutar>";
      for (int i = 0; i < 2; ++i)
        ic += "<islemDetaylari><islemSiraNo>S" + QByteArray::number(ref * 10 + i) + "</islemSiraNo><islemTutari>20.1</islemTutari></islemDetaylari>";
      ic += "</faturaDetaylari>";
    }
    return MedulaCevabi(op, ic + "<sonucKodu>0000</sonucKodu><sonucMesaji>Tamam</sonucMesaji>");
  }

private Q_SLOTS:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    QVERIFY(m_standIn.Start());
    m_dm = ListTestDM(QStringLiteral("test_medula3fatura"));
    m_bugun = m_dm->ServerDate().date();
    MedulaTemelVerisi(m_dm->AppConnection);
    // The patient to whom Protokol ties its records by KIMLIK_REF 1. It is inserted once, as init
    // does not empty this table.
    Exec(QStringLiteral("insert into TBL_KIMLIK (REF, ADI, SOYADI, TCKIMLIK, SOS_GUV_REF, CEPTEL, EVADR1) "
                        "values (1, 'İSMAİL', 'ŞİMŞEK', '12345678901', 1, '5551112233', 'ATATÜRK CAD.')"));
    initTestCase_answer();
  }

  void init()
  {
    m_standIn.ClearRequests();
    m_istekte = {};
    Exec(QStringLiteral("delete from TBL_ALINAN_HIZMET"));
    Exec(QStringLiteral("delete from TBL_CHISLEM"));
    Exec(QStringLiteral("delete from TBL_HSTKABUL"));
  }

  // A line priced as the visit screens price it, with its debt row and the doctor's 10 % share.
  TParaDurumu Fiyatla(int line, int kabul)
  {
    // Although this helper stands among the slots, Qt Test does not run it, because it takes
    // parameters and returns a value. The group and the share are inserted only when absent, since
    // init leaves their tables alone and several tests come through here.
    Exec(QStringLiteral("insert into TBL_HIZMET_GRUP (REF, KOD, ACK, GRUP) select 1, 'G', 'GENEL', 0 "
                        "where not exists (select 1 from TBL_HIZMET_GRUP where REF = 1)"));
    Exec(QStringLiteral("update TBL_HIZMET set HIZMET_GRUP_REF = 1 where REF = 1"));
    Exec(QStringLiteral("insert into TBL_HAKEDIS_ORAN (REF, PERSONEL_REF, HIZMET_GRUP_REF, YUZDE) select 1, 1, 1, 10 "
                        "where not exists (select 1 from TBL_HAKEDIS_ORAN where REF = 1)"));
    // MedulaDurum 5 keeps the state Protokol gave the row. The closing 1 and 10 match the share
    // inserted above, doctor 1 with 10 %. The returned state is kept by the caller as the one
    // before invoicing; the line must belong to the protocol, as 3010 belongs to 301.
    return ParaDurumuYaz(m_dm->AppConnection, line, kabul, {.KurumFiyat = 80, .KisiFiyat = 12.5, .KurumIndirimYuzde = 5, .MedulaDurum = 5}, 1, 10);
  }
  // The default date is the last day of the month before the given one: 15.03.2026 gives
  // 28.02.2026, and 01.01.2026 steps back over the year to 31.12.2025. A dialog just constructed
  // must already hold it for the current day.
  void dialogDefaults()
  {
    QCOMPARE(TFormMedulaFatura::VarsayilanTarih(QDate(2026, 3, 15)), QDate(2026, 2, 28));
    QCOMPARE(TFormMedulaFatura::VarsayilanTarih(QDate(2026, 1, 1)), QDate(2025, 12, 31));
    TFormMedulaFatura d;
    QCOMPARE(d.windowTitle(), QStringLiteral("Medula Faturalandırma İşlemi"));
    QCOMPARE(d.FaturaTarihi(), TFormMedulaFatura::VarsayilanTarih(QDate::currentDate()));
    QCOMPARE(d.EditKacSatir->text(), QStringLiteral("20"));
  }

  // A day that does not exist typed as the invoice date: F2 refuses naming the box, the
  // dialog stays, and given up with Esc nothing is sent.
  void refusedInvoiceDate()
  {
    Protokol(301, QStringLiteral("B1"));
    // Declared before the screen, so it is destroyed after it and is there to take the messages
    // for the screen's whole life.
    TFakePrompter p;
    auto g = Ekran();
    Sec(*g, {301});
    // Starts as false, so the test also fails when the dialog does not open at all.
    bool acikKaldi = false;
    OnModal([&acikKaldi](QWidget* w) {
      auto* d = qobject_cast<TFormMedulaFatura*>(w);
      QVERIFY(d);
      QVERIFY(QTest::qWaitForWindowActive(d));
      // April has 30 days, so the text has the right form but names no date.
      KutuyaYaz(d->EditFaturaTrh, QStringLiteral("31.04.2026"));
      QTest::keyClick(d->EditFaturaTrh, Qt::Key_F2);
      // Read before Esc is sent, because afterwards the dialog is closed either way. A result of 0
      // means it was not accepted.
      acikKaldi = d->isVisible() && d->result() == 0;
      // Without this key the modal dialog would stay open and the action below would not return.
      QTest::keyClick(d->EditFaturaTrh, Qt::Key_Escape);
    });
    g->ActionFaturalandirExecute(g->ActionFaturalandir);
    QVERIFY(acikKaldi);
    QVERIFY(Istekler(QStringLiteral("faturaKayit")).isEmpty());
    // The prompter records its messages with their kind in front, such as "error: ", "confirm: "
    // or "info: ", so the filter picks the refusals out.
    const QStringList hatalar = p.Messages.filter(QStringLiteral("error: "));
    QVERIFY2(!hatalar.isEmpty() && hatalar.first().contains(QStringLiteral("Fatura Tarihi")), qPrintable(p.Messages.join('\n')));
  }

  // Two follow-ups of one application: one invoice with two details; the second of treatment
  // type "1" goes with an empty explanation; the unfilled members as the contract says.
  void oneApplicationWireForm()
  {
    // Both protocols carry application B1, which is why a single request is expected for two
    // selected rows.
    Protokol(301, QStringLiteral("B1"));
    Protokol(302, QStringLiteral("B1"));
    // The money state of row 3010 before invoicing, taken now because the expected state is worked
    // out from it further down.
    const TParaDurumu once = Fiyatla(3010, 301);
    // The complaint holds a real line break, so the golden file also fixes how a text of two lines
    // goes into the request.
    Exec(QStringLiteral("update TBL_HSTKABUL set SIKAYET = 'ÖKSÜRÜK\r\nATEŞ', TEDAVI = 'İSTİRAHAT', MEDULA_SEVK_EDILEN_BRANS = '2400' where REF = 301"));
    Exec(QStringLiteral("update TBL_HSTKABUL set SIKAYET = 'BAŞ AĞRISI', MEDULA_TEDAVI_TIPI = '1' where REF = 302"));
    TFakePrompter p;
    auto g = Ekran();
    Sec(*g, {301, 302});
    Faturalandir(*g, g->ActionFaturalandir);
    const QList<QByteArray> r = Istekler(QStringLiteral("faturaKayit"));
    QCOMPARE(r.size(), 1);
    // The whole body is compared with the stored file. This needs a request that is the same on
    // every run, hence the fixed invoice date from Faturalandir.
    SOAP_GOLDEN(QStringLiteral("faturaKayit_request.xml"), r.first());
    // Joining with a null gives null, and string_agg leaves nulls out, so a column that was not
    // filled makes its protocol disappear from the result and the comparison fails.
    QCOMPARE(Value(QStringLiteral("select string_agg(MEDULA_AKTARIM || '/' || to_char(MEDULA_FATURA_TRH, 'dd.mm.yyyy') || '/' || "
                                  "MEDULA_FATURA_TESLIM_NO || '/' || MEDULA_ODEME_TUTAR, ' ' order by REF) from TBL_HSTKABUL"))
                 .toString(),
             QStringLiteral("3/30.11.2026/T-900/40.25 3/30.11.2026/T-900/40.25"));
    // Two protocols with two rows each make four. The empty message is required too, so a null in
    // MEDULA_MESAJ would not be counted.
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_ALINAN_HIZMET where MEDULA_DURUM = 7 and KURUM_TUTAR = 20.1 and KURUM_TOPLAM = 20.1 and MEDULA_MESAJ = ''")).toInt(), 4);
    // The expected state is a copy of the earlier one taken further by a payment of 20.1 from the
    // institution, with doctor 1 and 10 %. This covers the money fields that the query above does
    // not look at.
    PARA_DURUMU(ParaDurumuOku(m_dm->AppConnection, 3010), TParaDurumu(once).KurumOdendi(20.1, 1, 10));
    const QStringList log = Satirlar(g->LogMetni());
    QVERIFY(log.contains(QStringLiteral("***** FATURA KAYIT İŞLEMİ BAŞLANGICI *****")));
    // Amounts are logged with a dot for thousands and a comma with two decimals: 1234.5 becomes
    // 1.234,50. The ten zeros stand where error lines carry the protocol's reference.
    QVERIFY2(log.contains(QStringLiteral("0000000000  B1 (Fatura Toplamı   :   1.234,50)")), qPrintable(log.join('\n')));
    QVERIFY(log.contains(QStringLiteral("0000000000  T301 (Takip Toplamı   :   40,25)")));
    QVERIFY(log.contains(QStringLiteral("0000000000  T302     (İşlem Fiyatı:20,10)")));
    QVERIFY(log.contains(QStringLiteral("***** FATURA KAYIT İŞLEMİ SONU *****")));
    // The list is compared as a whole, so an additional message of any kind would fail the test.
    QCOMPARE(p.Messages, QStringList{QStringLiteral("confirm: Seçili 2 adet kaydın işlemini yapmak istiyor musunuz?")});
  }

  // A delivery number longer than its column: the invoice is logged as refused with the number
  // in full, and neither the protocol nor its rows are marked invoiced.
  void deliveryNumberLongerThanItsColumn()
  {
    Protokol(301, QStringLiteral("B1"));
    // "T-" and 19 digits make 21 characters, one more than the 20 the column takes.
    const QByteArray uzun = "T-" + QByteArray(19, '9');
    m_standIn.AnswerWith(QStringLiteral("faturaKayit"),
                         [uzun](const TSoapStandIn::TRequest& r) { return FaturaCevabi(r.body, "faturaKayit", uzun); });
    TFakePrompter p;
    auto g = Ekran();
    Sec(*g, {301});
    Faturalandir(*g, g->ActionFaturalandir);
    // The standard answer is put back before the checks, because a failed comparison leaves the
    // test at once and the next tests would still get the long number.
    initTestCase_answer();
    QCOMPARE(Istekler(QStringLiteral("faturaKayit")).size(), 1);
    // The coalesce turns a missing number into "-"; without it the joined text would be null and
    // the state could not be seen. The expected 1 is the state Protokol set.
    QCOMPARE(Value(QStringLiteral("select MEDULA_AKTARIM || '/' || coalesce(MEDULA_FATURA_TESLIM_NO, '-') from TBL_HSTKABUL")).toString(),
             QStringLiteral("1/-"));
    // Counts the rows that differ from their starting state in either column, so zero means that
    // both are untouched.
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_ALINAN_HIZMET where MEDULA_DURUM <> 5 or KURUM_TUTAR is not null")).toInt(), 0);
    const QString log = g->LogMetni();
    QVERIFY2(log.contains(QStringLiteral("MEDULA'nın verdiği fatura teslim numarası 20 karakterden uzun, kayda yazılamadı: ") +
                          QString::fromLatin1(uzun)),
             qPrintable(log));
  }

  void unreadableAnswer_data()
  {
    QTest::addColumn<QByteArray>("faturaTutari");
    QTest::addColumn<QByteArray>("takipToplami");
    QTest::addColumn<QByteArray>("islemTutari");
    // The member expected to be named in the error and, in the next column, the text expected to
    // be quoted from it.
    QTest::addColumn<QString>("alan");
    QTest::addColumn<QString>("metin");
    // Two members are wrong here, and the expected error names the follow-up's total, not the
    // row's price. This fixes which of them is reported.
    QTest::newRow("a comma total and a word for a price") << QByteArray("617.28") << QByteArray("617,28") << QByteArray("abc")
                                                          << "takipToplamTutar"
                                                          << "617,28";
    QTest::newRow("a word for a price") << QByteArray("617.28") << QByteArray("617.28") << QByteArray("abc") << "islemTutari"
                                        << "abc";
    // An empty text gets a wording of its own, without a quoted value; the test chooses it when
    // the expected text is empty.
    QTest::newRow("an empty price") << QByteArray("617.28") << QByteArray("617.28") << QByteArray("") << "islemTutari"
                                    << "";
    // The dot for thousands and the decimal comma are how the log writes amounts, but an answer in
    // that form has to be refused.
    QTest::newRow("a total in thousands") << QByteArray("1.234,50") << QByteArray("617.28") << QByteArray("150")
                                          << "faturaTutari"
                                          << "1.234,50";
    // Well formed as a number, but far above the largest double, about 1.8e308, so checking the
    // form alone would let it through.
    QTest::newRow("a total past a double") << QByteArray("1e999") << QByteArray("617.28") << QByteArray("150")
                                           << "faturaTutari"
                                           << "1e999";
  }

  // An invoice answer with an amount that is no number, pressed on the screen's own action:
  // nothing of it is stored (protocol, lines and their money as they were), and the log and
  // the user read the member, its text and the service, with how to find the invoice that
  // MEDULA may have made.
  void unreadableAnswer()
  {
    QFETCH(QByteArray, faturaTutari);
    QFETCH(QByteArray, takipToplami);
    QFETCH(QByteArray, islemTutari);
    QFETCH(QString, alan);
    QFETCH(QString, metin);
    Protokol(301, QStringLiteral("B1"));
    // Row 3010 is the one whose price is replaced by the data below, so its full money state can
    // be compared afterwards.
    const TParaDurumu once = Fiyatla(3010, 301);
    // The readable row S3011 comes before S3010, which takes the price under test. If rows were
    // stored while being read, S3011 would already be changed when the bad price is met, and the
    // check of both rows would show it.
    m_standIn.Answer(QStringLiteral("faturaKayit"),
                     MedulaCevabi("faturaKayit", "<faturaTeslimNo>T-900</faturaTeslimNo><faturaTutari>" + faturaTutari +
                                                     "</faturaTutari><faturaDetaylari><takipNo>T301</takipNo><takipToplamTutar>" +
                                                     takipToplami + "</takipToplamTutar><islemDetaylari><islemSiraNo>S3011</islemSiraNo>"
                                                                    "<islemTutari>20.1</islemTutari></islemDetaylari><islemDetaylari><islemSiraNo>S3010"
                                                                    "</islemSiraNo><islemTutari>" +
                                                     islemTutari + "</islemTutari></islemDetaylari>"
                                                                   "</faturaDetaylari><sonucKodu>0000</sonucKodu><sonucMesaji>Tamam</sonucMesaji>"));
    TFakePrompter p;
    auto g = Ekran();
    Sec(*g, {301});
    // The dialog is answered here instead of through Faturalandir, because that helper calls the
    // handler directly while this test goes through the action's own trigger.
    OnModal([](QWidget* w) {
      auto* d = qobject_cast<TFormMedulaFatura*>(w);
      QVERIFY(d);
      QVERIFY(QTest::qWaitForWindowActive(d));
      KutuyaYaz(d->EditFaturaTrh, QStringLiteral("30.11.2026"));
      QTest::keyClick(d->EditFaturaTrh, Qt::Key_F2);
    });
    g->ActionFaturalandirTek->trigger();
    initTestCase_answer();
    QCOMPARE(Istekler(QStringLiteral("faturaKayit")).size(), 1);
    // The three missing values show as "-", so 1/-/-/- means that state, date, delivery number and
    // amount are as Protokol left them.
    QCOMPARE(Value(QStringLiteral("select MEDULA_AKTARIM || '/' || coalesce(MEDULA_FATURA_TRH::text, '-') || '/' || "
                                  "coalesce(MEDULA_FATURA_TESLIM_NO, '-') || '/' || coalesce(MEDULA_ODEME_TUTAR::text, '-') "
                                  "from TBL_HSTKABUL where REF = 301"))
                 .toString(),
             QStringLiteral("1/-/-/-"));
    QCOMPARE(Value(QStringLiteral("select string_agg(MEDULA_DURUM || '/' || MEDULA_ISLEM_SIRA, ' ' order by REF) from TBL_ALINAN_HIZMET")).toString(),
             QStringLiteral("5/S3010 5/S3011"));
    // Compared with the earlier state itself, without a payment added: the refused answer may not
    // move any money.
    PARA_DURUMU(ParaDurumuOku(m_dm->AppConnection, 3010), once);
    // Builds the expected sentence from the data row: member, then either the wording for an empty
    // text or the quoted value, then service and operation. The log and the database are both
    // searched for it.
    const QString neden = QStringLiteral("Servisin cevabındaki '%1' alanı ").arg(alan) +
                          (metin.isEmpty() ? QStringLiteral("boş; bir ondalık sayı bekleniyordu.")
                                           : QStringLiteral("geçerli bir ondalık sayı değil: '%1'").arg(metin)) +
                          QStringLiteral(" (FaturaKayitIslemleri servisinin faturaKayit cevabı)");
    const QString log = g->LogMetni();
    // Unlike the lines with ten zeros, this one carries the protocol's own reference, 301 padded
    // to ten digits, and its follow-up.
    QVERIFY2(log.contains(QStringLiteral("0000000301  T301  ") + neden), qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("Fatura MEDULA'da kesilmiş olabilir: sonucu bilinmiyor.")) &&
                 log.contains(QStringLiteral("\"Fatura Bilgileri Okuma (Tek)\"")),
             qPrintable(log));
    // In the rows where just the price is wrong the total itself is readable, and still it may not
    // be logged. So the answer has to be checked completely before its first line is told.
    QVERIFY(!log.contains(QStringLiteral("Takip Toplamı")));
    // The operational log keeps the same line.
    QVERIFY(Value(QStringLiteral("select count(*) from TBL_CHANGE_LOG where SIL_ICERIK like ?"),
                  {QStringLiteral("%") + neden + QStringLiteral("%")})
                .toInt() > 0);
  }

  // An invoice read whose date is no day: nothing of it is stored, the member named.
  void unreadableInvoiceReadDate()
  {
    Protokol(352, QStringLiteral("E2"));
    // The protocol gets a number and a date but stays in state 1, so a read that stored its result
    // would show as a change to 3.
    Exec(QStringLiteral("update TBL_HSTKABUL set MEDULA_FATURA_TESLIM_NO = '778', MEDULA_FATURA_TRH = '2026-10-31' where REF = 352"));
    // Details and amounts are in order and the month 13 alone is wrong. Whatever is found stored
    // afterwards was therefore written in spite of the date.
    m_standIn.Answer(QStringLiteral("faturaOku"),
                     MedulaCevabi("faturaOku", "<faturaDetaylari><islemDetaylari><islemSiraNo>S3520</islemSiraNo><islemTutari>12.5"
                                               "</islemTutari></islemDetaylari><takipNo>T352</takipNo><takipToplamTutar>12.5"
                                               "</takipToplamTutar></faturaDetaylari><faturaTarihi>31.13.2026</faturaTarihi>"
                                               "<faturaTeslimNo>778</faturaTeslimNo><faturaTutari>12.5</faturaTutari>"
                                               "<sonucKodu>0000</sonucKodu><sonucMesaji>Okundu</sonucMesaji>"));
    TFakePrompter p;
    // Queued answer to the question for the delivery number, which the read asks before it sends.
    p.Inputs << QStringLiteral("778");
    auto g = Ekran();
    Sec(*g, {352});
    g->ActionFaturaOkuTek->trigger();
    // The date must still be the 31.10.2026 set above, and the amount must still be missing.
    QCOMPARE(Value(QStringLiteral("select MEDULA_AKTARIM || '/' || coalesce(MEDULA_ODEME_TUTAR::text, '-') || '/' || "
                                  "to_char(MEDULA_FATURA_TRH, 'dd.mm.yyyy') from TBL_HSTKABUL"))
                 .toString(),
             QStringLiteral("1/-/31.10.2026"));
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_ALINAN_HIZMET where MEDULA_DURUM <> 5 or KURUM_TUTAR is not null")).toInt(), 0);
    QVERIFY2(g->LogMetni().contains(
                 QStringLiteral("MEDULA'nın cevabındaki 'faturaTarihi' alanı geçerli bir tarih (dd.mm.yyyy) değil: '31.13.2026'")),
             qPrintable(g->LogMetni()));
  }

  void grouping_data()
  {
    // The references to select, the one to focus, where 0 means the first selected, and the
    // invoices expected in the order they are sent.
    QTest::addColumn<QList<int>>("secim");
    QTest::addColumn<int>("odak");
    QTest::addColumn<QStringList>("faturalar");  // per invoice: faturaRefNo, application, follow-ups
    QTest::newRow("three applications") << QList<int>{311, 312, 313, 314} << 0
                                        << QStringList{"0000000311 A1 T311,T312", "0000000313 A2 T313", "0000000314 A3 T314"};
    // Same selection and same result as the row before, so the focus must have no influence on how
    // the protocols are grouped or in which order they go.
    QTest::newRow("focus in the second application") << QList<int>{311, 312, 313, 314} << 313
                                                     << QStringList{"0000000311 A1 T311,T312", "0000000313 A2 T313", "0000000314 A3 T314"};
    // 315 and 316 share application A4, but 315 is in state 9. The invoice holds T316 alone and
    // takes its reference from 316, not from the skipped protocol that comes first.
    QTest::newRow("state 9 inside") << QList<int>{311, 312, 315, 316} << 0
                                    << QStringList{"0000000311 A1 T311,T312", "0000000316 A4 T316"};
    // When no selected protocol can be invoiced, no request may go out, not even an empty one.
    QTest::newRow("all in state 9") << QList<int>{315, 317} << 0 << QStringList{};
    QTest::newRow("one") << QList<int>{314} << 0 << QStringList{"0000000314 A3 T314"};
  }

  // One invoice per application, named by its own first protocol; nothing without details.
  void grouping()
  {
    QFETCH(QList<int>, secim);
    QFETCH(int, odak);
    QFETCH(QStringList, faturalar);
    // The same seven protocols are inserted for each data row; the selection alone differs.
    Protokol(311, QStringLiteral("A1"));
    Protokol(312, QStringLiteral("A1"));
    Protokol(313, QStringLiteral("A2"));
    Protokol(314, QStringLiteral("A3"));
    Protokol(315, QStringLiteral("A4"), 9);
    Protokol(316, QStringLiteral("A4"));
    Protokol(317, QStringLiteral("A5"), 9);
    TFakePrompter p;
    auto g = Ekran();
    Sec(*g, secim, odak);
    Faturalandir(*g, g->ActionFaturalandirTek);
    QStringList gelen;
    // Rewrites a request in the form of the expected text, such as "0000000311 A1 T311,T312". A
    // member missing from the request gives an empty text here and fails the comparison instead of
    // crashing.
    for (const QByteArray& b : Istekler(QStringLiteral("faturaKayit")))
      gelen << Degerler(b, QStringLiteral("faturaRefNo")).value(0) + QLatin1Char(' ') + Degerler(b, QStringLiteral("hastaBasvuruNo")).value(0) +
                   QLatin1Char(' ') + Degerler(b, QStringLiteral("takipNo")).join(QLatin1Char(','));
    QCOMPARE(gelen, faturalar);
    // 315 and 317 are inserted in state 9 whatever is selected, so both must still be there after
    // an invoice of their neighbours.
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_HSTKABUL where MEDULA_AKTARIM = 9")).toInt(), 2);
  }

  // A refused invoice: its accepted follow-ups stored, its refused ones written, then the error
  // line on the invoice's own first protocol; the next application still goes.
  void refusedAnswer()
  {
    Protokol(321, QStringLiteral("R1"));
    Protokol(322, QStringLiteral("R1"));
    Protokol(323, QStringLiteral("R2"));
    // This fixed answer goes to both requests, so the one for application R2 also gets the details
    // of T321 and T322 back. It names no delivery number and ends with a result code other than
    // 0000.
    m_standIn.Answer(QStringLiteral("faturaKayit"),
                     MedulaCevabi("faturaKayit", "<faturaTutari>0</faturaTutari><faturaDetaylari><takipNo>T321</takipNo>"
                                                 "<takipToplamTutar>5</takipToplamTutar></faturaDetaylari><hataliKayitlar><takipNo>T322</takipNo>"
                                                 "<hataKodu>1234</hataKodu><hataMesaji>Eksik tanı</hataMesaji></hataliKayitlar>"
                                                 "<sonucKodu>9000</sonucKodu><sonucMesaji>Hatalı takipler var</sonucMesaji>"));
    TFakePrompter p;
    auto g = Ekran();
    Sec(*g, {321, 322, 323});
    Faturalandir(*g, g->ActionFaturalandir);
    initTestCase_answer();
    const QStringList log = Satirlar(g->LogMetni());
    const int a = int(log.indexOf(QStringLiteral("0000000000  T321 (Takip Toplamı   :   5,00)")));
    const int b = int(log.indexOf(QStringLiteral("0000000000  T322 (HATALI TAKİP: 1234/Eksik tanı)")));
    const int c = int(log.indexOf(QStringLiteral("0000000321  T321  MEDULA: (9000) Hatalı takipler var")));
    // The positions fix the order: accepted follow-up, refused follow-up, then the error. A line
    // that is not found has position -1 and breaks the chain, so this also proves that the three
    // lines exist.
    QVERIFY2(a >= 0 && a < b && b < c, qPrintable(log.join('\n')));
    // The accepted follow-up is marked as invoiced although the invoice as a whole was refused;
    // the refused one keeps state 1.
    QCOMPARE(Value(QStringLiteral("select MEDULA_AKTARIM from TBL_HSTKABUL where REF = 321")).toInt(), 3);
    QCOMPARE(Value(QStringLiteral("select MEDULA_AKTARIM from TBL_HSTKABUL where REF = 322")).toInt(), 1);
    // The refusal of the first application does not end the run: the second request is sent, and
    // its error line carries 323.
    QCOMPARE(Istekler(QStringLiteral("faturaKayit")).size(), 2);
    QVERIFY(log.contains(QStringLiteral("0000000323  T323  MEDULA: (9000) Hatalı takipler var")));
  }

  // Amount reading: the request under "faturaOkuGiris", only the amounts change.
  void amountReading()
  {
    Protokol(331, QStringLiteral("C1"));
    // Prices row 3311, the second row of protocol 331, and keeps its state for the comparison at
    // the end.
    const TParaDurumu once = Fiyatla(3311, 331);
    TFakePrompter p;
    auto g = Ekran();
    Sec(*g, {331});
    OnModal([](QWidget* w) {
      auto* d = qobject_cast<TFormMedulaFatura*>(w);
      QVERIFY(d);
      // The dialog is the same as for invoicing, but under another title and with the fields that
      // do not matter for a reading disabled. The date remains to be filled in.
      QCOMPARE(d->windowTitle(), QStringLiteral("Fatura Tutar Okuma"));
      QVERIFY(!d->EditYontem->isEnabled() && !d->EditIlkFaturaNo->isEnabled() && !d->EditKacSatir->isEnabled());
      QVERIFY(!d->LabelKacSatir->isEnabled());
      QVERIFY(QTest::qWaitForWindowActive(d));
      KutuyaYaz(d->EditFaturaTrh, QStringLiteral("30.11.2026"));
      QTest::keyClick(d->EditFaturaTrh, Qt::Key_F2);
    });
    // Same handler as for an invoice; the action passed in makes it a reading of amounts.
    g->ActionFaturalandirExecute(g->ActionFaturaTutarOkuTekKisa);
    QCOMPARE(Istekler(QStringLiteral("faturaKayit")).size(), 0);
    const QList<QByteArray> r = Istekler(QStringLiteral("faturaTutarOku"));
    QCOMPARE(r.size(), 1);
    SOAP_GOLDEN(QStringLiteral("faturaTutarOku_request.xml"), r.first());
    // The standard answer does contain the delivery number T-900, so the "-" shows that a reading
    // ignores it. The total of 40.25 is stored, the state stays 1.
    QCOMPARE(Value(QStringLiteral("select MEDULA_AKTARIM || '/' || coalesce(MEDULA_FATURA_TESLIM_NO, '-') || '/' || MEDULA_ODEME_TUTAR "
                                  "from TBL_HSTKABUL where REF = 331"))
                 .toString(),
             QStringLiteral("1/-/40.25"));
    // The rows take their amounts but stay in state 5, where an invoice would set them to 7.
    QCOMPARE(Value(QStringLiteral("select string_agg(MEDULA_DURUM || '/' || KURUM_TUTAR, ' ' order by REF) from TBL_ALINAN_HIZMET")).toString(),
             QStringLiteral("5/20.1 5/20.1"));
    // The payment of the institution is entered in the money state just as for an invoice, though
    // nothing has been invoiced.
    PARA_DURUMU(ParaDurumuOku(m_dm->AppConnection, 3311), TParaDurumu(once).KurumOdendi(20.1, 1, 10));
  }

  void sequenceNumbers_data()
  {
    // The sequence number the answer carries, and a statement that prepares the rows, empty when
    // none is needed.
    QTest::addColumn<QString>("sira");
    QTest::addColumn<QString>("hazirlik");
    QTest::newRow("no row") << "S9999"
                            << "";
    // Row 3411 gets the number of 3410, so S3410 fits two rows of the same follow-up and neither
    // may be chosen.
    QTest::newRow("two rows") << "S3410"
                              << "update TBL_ALINAN_HIZMET set MEDULA_ISLEM_SIRA = 'S3410' where REF = 3411";
    // Row 3411 holds an empty number as well, so a plain comparison would find exactly one row. An
    // empty number still must not count as a match.
    QTest::newRow("empty") << ""
                           << "update TBL_ALINAN_HIZMET set MEDULA_ISLEM_SIRA = '' where REF = 3411";
    // S3420 exists, but on the row of T342, while the answer names it under T341. The search has
    // to stay within the follow-up.
    QTest::newRow("another follow-up's row") << "S3420"
                                             << "";
  }

  // An entry whose number is on no row of the follow-up, on two, or empty: the line, no change.
  void sequenceNumbers()
  {
    QFETCH(QString, sira);
    QFETCH(QString, hazirlik);
    Protokol(341, QStringLiteral("D1"));
    Protokol(342, QStringLiteral("D2"));
    if (!hazirlik.isEmpty())
      Exec(hazirlik);
    // The price of 99 occurs nowhere else in the test, and the invoice itself is accepted, so the
    // sequence number is the one thing that can keep the rows from being written.
    m_standIn.Answer(QStringLiteral("faturaKayit"),
                     MedulaCevabi("faturaKayit", "<faturaTeslimNo>X1</faturaTeslimNo><faturaTutari>1</faturaTutari><faturaDetaylari><takipNo>T341</takipNo>"
                                                 "<takipToplamTutar>1</takipToplamTutar><islemDetaylari><islemSiraNo>" +
                                                     sira.toUtf8() + "</islemSiraNo><islemTutari>99</islemTutari></islemDetaylari>"
                                                                     "</faturaDetaylari><sonucKodu>0000</sonucKodu>"));
    TFakePrompter p;
    auto g = Ekran();
    Sec(*g, {341});
    Faturalandir(*g, g->ActionFaturalandirTek);
    initTestCase_answer();
    // With an empty number the spaces around it remain, and the line is expected in the same form.
    QVERIFY2(Satirlar(g->LogMetni()).contains(QStringLiteral("0000000000  ") + sira + QStringLiteral("     işlem sıra nolu satır tutarı güncellenemedi!")),
             qPrintable(g->LogMetni()));
    // Covers the rows of both protocols, so an amount written to the neighbour's row would be
    // found too.
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_ALINAN_HIZMET where MEDULA_DURUM <> 5 or KURUM_TUTAR is not null")).toInt(), 0);
  }

  // An invoice read sets the protocols to 3 and the rows to 7 with their amounts.
  void invoiceRead()
  {
    Protokol(351, QStringLiteral("E1"));
    Exec(QStringLiteral("update TBL_HSTKABUL set MEDULA_FATURA_TESLIM_NO = '777', MEDULA_FATURA_TRH = '2026-10-31' where REF = 351"));
    // The answer lists S3510 and leaves out S3511, the protocol's second row.
    m_standIn.Answer(QStringLiteral("faturaOku"),
                     MedulaCevabi("faturaOku", "<faturaDetaylari><aciklama>AÇK</aciklama><islemDetaylari><islemSiraNo>S3510</islemSiraNo>"
                                               "<islemTutari>12.5</islemTutari></islemDetaylari><protokolNo>5351</protokolNo><taburcuKodu>2</taburcuKodu>"
                                               "<takipNo>T351</takipNo><takipToplamTutar>12.5</takipToplamTutar></faturaDetaylari>"
                                               "<faturaRefNo>0000000351</faturaRefNo><faturaTarihi>31.10.2026</faturaTarihi><faturaTeslimNo>777</faturaTeslimNo>"
                                               "<faturaTutari>12.5</faturaTutari><sonucKodu>0000</sonucKodu><sonucMesaji>Okundu</sonucMesaji>"));
    TFakePrompter p;
    p.Inputs << QStringLiteral("777");
    auto g = Ekran();
    Sec(*g, {351});
    g->ActionFaturaOkuTekExecute(g->ActionFaturaOkuTek);
    const QList<QByteArray> r = Istekler(QStringLiteral("faturaOku"));
    QCOMPARE(r.size(), 1);
    SOAP_GOLDEN(QStringLiteral("faturaOku_request.xml"), r.first());
    QCOMPARE(Value(QStringLiteral("select MEDULA_AKTARIM || '/' || MEDULA_ODEME_TUTAR || '/' || to_char(MEDULA_FATURA_TRH, 'dd.mm.yyyy') from TBL_HSTKABUL")).toString(),
             QStringLiteral("3/12.5/31.10.2026"));
    // The row named in the answer goes to 7 with 12.5; the one it does not mention keeps state 5
    // and has no amount, which coalesce shows as 0.
    QCOMPARE(Value(QStringLiteral("select string_agg(MEDULA_DURUM || '/' || coalesce(KURUM_TUTAR, 0), ' ' order by REF) from TBL_ALINAN_HIZMET")).toString(),
             QStringLiteral("7/12.5 5/0"));
    const QStringList log = Satirlar(g->LogMetni());
    const QStringList beklenen = {QStringLiteral("FATURA OKUMA İŞLEMİ BAŞARILI.Okundu"),
                                  QStringLiteral("Fatura Ref.No :0000000351"),
                                  QStringLiteral("Tarih         :31.10.2026"),
                                  QStringLiteral("Teslim No     :777"),
                                  QStringLiteral("Tutarı        :12,50"),
                                  QStringLiteral("Sonuç Kodu    :0000"),
                                  QStringLiteral("Sonuç Mesajı  :Okundu"),
                                  QStringLiteral("TAKİPLER      :"),
                                  QStringLiteral("    1: Takip No     :T351"),
                                  QStringLiteral("     : Protokol No  :5351"),
                                  QStringLiteral("     : Taburcu Kodu :2"),
                                  QStringLiteral("     : Takip Toplamı:12,50"),
                                  QStringLiteral("     : Açıklama     :AÇK"),
                                  QStringLiteral("     : İŞLEM DETAYLARI"),
                                  QStringLiteral("         1: İşlem Sıra No  :S3510  Tutar: 12,50")};
    // Finds the first line and compares as many lines from there as are expected. The block must
    // therefore be complete, in this order and without a line in between.
    const int i = int(log.indexOf(beklenen.first()));
    QVERIFY2(i >= 0, qPrintable(log.join('\n')));
    QCOMPARE(log.mid(i, beklenen.size()), beklenen);
  }

  // The bulk read walks the list; invoicing pressed meanwhile stops it through its tag.
  void bulkReadStopped()
  {
    // Three applications, each with a delivery number equal to its reference, give the bulk read
    // three separate invoices to ask for.
    for (int r : {361, 362, 363}) {
      Protokol(r, QStringLiteral("F%1").arg(r));
      Exec(QStringLiteral("update TBL_HSTKABUL set MEDULA_FATURA_TESLIM_NO = ? where REF = ?"), {QString::number(r), r});
    }
    TFakePrompter p;
    auto g = Ekran();
    TFormMedula3G* ekran = g.get();
    int n = 0;
    // The second action is pressed from inside the first request, while the bulk read is still
    // waiting for its answer. The counter keeps this to the first request.
    m_standIn.AnswerWith(QStringLiteral("faturaOku"), [&](const TSoapStandIn::TRequest&) {
      if (++n == 1)
        ekran->ActionFaturalandirExecute(ekran->ActionFaturalandir);  // stops, opens nothing
      return MedulaCevabi("faturaOku", "<sonucKodu>0000</sonucKodu>");
    });
    g->ActionFaturaOkuTopluExecute();
    QCOMPARE(Istekler(QStringLiteral("faturaOku")).size(), 1);
    // The record in progress is finished and counted before the stop, hence 1 of 3. No question
    // about invoicing may appear, which the comparison of the whole list also proves.
    QCOMPARE(p.Messages, QStringList{QStringLiteral("info: İşlem durduruldu! 1 / 3 kayıt işlendi.")});
    // The tag on the action marks the running batch; it has to be back at 0 so that the next press
    // starts a new one.
    QCOMPARE(g->ActionFaturaOkuToplu->data().toInt(), 0);
  }

  // A cancel: the protocols back to 1 without invoice, the rows keep 7 and their amounts.
  void cancel()
  {
    Protokol(371, QStringLiteral("G1"));
    // No condition is needed, as init has emptied the table and this protocol is the only one in
    // it.
    Exec(QStringLiteral("update TBL_HSTKABUL set MEDULA_AKTARIM = 3, MEDULA_FATURA_TESLIM_NO = '555', MEDULA_FATURA_TRH = '2026-10-31'"));
    Exec(QStringLiteral("update TBL_ALINAN_HIZMET set MEDULA_DURUM = 7, KURUM_TUTAR = 3"));
    m_standIn.Answer(QStringLiteral("faturaIptal"), MedulaCevabi("faturaIptal", "<sonucKodu>0000</sonucKodu><sonucMesaji> Tamam</sonucMesaji>"));
    TFakePrompter p;
    // The invoice is chosen by the number entered here, not by the selection in the list; the test
    // selects no row.
    p.Inputs << QStringLiteral("555");
    auto g = Ekran();
    g->ActionFaturaIptalTekExecute(g->ActionFaturaIptalTek);
    const QList<QByteArray> r = Istekler(QStringLiteral("faturaIptal"));
    QCOMPARE(r.size(), 1);
    SOAP_GOLDEN(QStringLiteral("faturaIptal_request.xml"), r.first());
    // The message in the answer begins with a space because it is joined directly to the full stop
    // of the sentence.
    QVERIFY(Satirlar(g->LogMetni()).contains(QStringLiteral("555 teslim nolu fatura başarıyla iptal edildi. Tamam")));
    QCOMPARE(Value(QStringLiteral("select MEDULA_AKTARIM || '/' || coalesce(MEDULA_FATURA_TESLIM_NO, '-') || '/' || coalesce(MEDULA_FATURA_TRH::text, '-') from TBL_HSTKABUL")).toString(),
             QStringLiteral("1/-/-"));
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_ALINAN_HIZMET where MEDULA_DURUM = 7 and KURUM_TUTAR = 3")).toInt(), 2);
  }

  // The bulk cancel over an invoice of three follow-ups: cancelled at the first; the list still
  // shows the number on the others, whose cancels MEDULA refuses and the log keeps.
  void bulkCancel()
  {
    // The three protocols are given one delivery number below, so they form a single invoice with
    // three lines in the list.
    for (int r : {381, 382, 383})
      Protokol(r, QStringLiteral("H1"));
    Exec(QStringLiteral("update TBL_HSTKABUL set MEDULA_AKTARIM = 3, MEDULA_FATURA_TESLIM_NO = '888'"));
    int n = 0;
    // The first cancel succeeds and later ones are refused, as for an invoice that is already
    // cancelled.
    m_standIn.AnswerWith(QStringLiteral("faturaIptal"), [&](const TSoapStandIn::TRequest&) {
      if (++n == 1)
        return MedulaCevabi("faturaIptal", "<sonucKodu>0000</sonucKodu>");
      return MedulaCevabi("faturaIptal", "<hataliKayitlar><faturaTeslimNo>888</faturaTeslimNo><hataKodu>0101</hataKodu><hataMesaji>İptal edilmiş</hataMesaji>"
                                         "</hataliKayitlar><sonucKodu>0101</sonucKodu><sonucMesaji>Hata</sonucMesaji>");
    });
    TFakePrompter p;
    auto g = Ekran();
    g->ActionFaturaIptalTopluExecute();
    // A request goes out for each line of the list, even though the first one has already reset
    // all three protocols in the database. The two refusals may neither stop the run nor undo
    // that.
    QCOMPARE(n, 3);
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_HSTKABUL where MEDULA_AKTARIM = 1 and MEDULA_FATURA_TESLIM_NO is null")).toInt(), 3);
    const QStringList log = Satirlar(g->LogMetni());
    QCOMPARE(log.count(QStringLiteral("HATALI KAYIT: Teslim No=888, Hata Kodu=0101, Hata=İptal edilmiş")), 2);
    QCOMPARE(log.count(QStringLiteral("0000000000  MEDULA HATA: Hata")), 2);
    QCOMPARE(p.Messages, (QStringList{QStringLiteral("confirm: Tüm kayıtların faturalandırmasını iptal etmek istediğinize emin misiniz?"),
                                      QStringLiteral("info: Fatura iptali sona erdi!")}));
    QVERIFY(!g->IslemYapiliyor);
  }

  // No to the bulk cancel leaves no batch running: the single cancel asks normally after it.
  void bulkCancelNo()
  {
    Protokol(391, QStringLiteral("I1"));
    TFakePrompter p;
    // Queues 0, the answer No, for the confirmation of the bulk cancel.
    p.Answers << 0;
    auto g = Ekran();
    g->ActionFaturaIptalTopluExecute();
    QVERIFY(!g->IslemYapiliyor);
    g->ActionFaturaIptalTekExecute(g->ActionFaturaIptalTek);
    // Reaching the question for the number shows that the single cancel was not held back by a
    // batch still marked as running. No number is queued, so nothing is sent.
    QCOMPARE(p.Last(), QStringLiteral("input: Fatura Teslim No"));
    QCOMPARE(Istekler(QStringLiteral("faturaIptal")).size(), 0);
  }

  // The invoice, its read and its cancel without a window: a group of plain follow-ups sent,
  // its protocols and rows marked, read back and cancelled through the same client.
  void invoiceWorkWithoutWindow()
  {
    Protokol(401, QStringLiteral("W1"));
    Protokol(402, QStringLiteral("W1"));
    // Called directly, since Ekran, which does it in the other tests, is not used here. The
    // references 401 and 402 may lie outside the range of the screen for the same reason.
    Ayarlar();
    QStringList log;
    // The first function collects the log lines, the second ignores what it is told. The lines
    // arrive here without a time, so they are compared without Satirlar.
    const Medula3Servis::TGunluk gunluk{[&log](const QString& t) { log << t; }, [](const QString&) {}};
    Soap::TSoapClient client;
    Medula3Servis::TFaturaGrubu grup;
    grup.BasvuruNo = QStringLiteral("W1");
    grup.IlkRef = 401;
    grup.IlkTakipNo = QStringLiteral("T401");
    // A detail repeats what Protokol stored: follow-up T401, register number 5401 and discharge
    // code 2, followed by the explanation.
    for (int r : {401, 402})
      grup.Detaylar.append(Medula3Servis::TFaturaDetayi{QStringLiteral("T%1").arg(r), QString::number(r + 5000), QStringLiteral("2"), QStringLiteral("AÇK")});
    Medula3Servis::FaturaKaydiGonder(*m_dm, client, grup, true, QDate(2026, 11, 30), gunluk);
    // The call empties the details of the group it is given, so a group must be filled again
    // before it can be sent once more.
    QVERIFY(grup.Detaylar.isEmpty());
    const QList<QByteArray> r = Istekler(QStringLiteral("faturaKayit"));
    QCOMPARE(r.size(), 1);
    QCOMPARE(Degerler(r.first(), QStringLiteral("faturaRefNo")), QStringList{QStringLiteral("0000000401")});
    QCOMPARE(Degerler(r.first(), QStringLiteral("takipNo")), (QStringList{QStringLiteral("T401"), QStringLiteral("T402")}));
    QCOMPARE(Value(QStringLiteral("select string_agg(MEDULA_AKTARIM || '/' || MEDULA_FATURA_TESLIM_NO || '/' || MEDULA_ODEME_TUTAR, ' ' "
                                  "order by REF) from TBL_HSTKABUL"))
                 .toString(),
             QStringLiteral("3/T-900/40.25 3/T-900/40.25"));
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_ALINAN_HIZMET where MEDULA_DURUM = 7 and KURUM_TUTAR = 20.1")).toInt(), 4);
    QVERIFY2(log.contains(QStringLiteral("0000000000  W1 (Fatura Toplamı   :   1.234,50)")), qPrintable(log.join('\n')));

    // This answer has no faturaTutari, and the read is still expected to succeed.
    m_standIn.Answer(QStringLiteral("faturaOku"),
                     MedulaCevabi("faturaOku", "<faturaDetaylari><islemDetaylari><islemSiraNo>S4010</islemSiraNo><islemTutari>7.5</islemTutari>"
                                               "</islemDetaylari><takipNo>T401</takipNo><takipToplamTutar>7.5</takipToplamTutar></faturaDetaylari>"
                                               "<faturaTarihi>30.11.2026</faturaTarihi><faturaTeslimNo>T-900</faturaTeslimNo>"
                                               "<sonucKodu>0000</sonucKodu><sonucMesaji>Okundu</sonucMesaji>"));
    // The date is handed over as a date with time and has to appear in the request as day, month
    // and year alone.
    Medula3Servis::FaturaOku(*m_dm, client, QStringLiteral("T-900"), QDateTime(QDate(2026, 11, 30), QTime(0, 0)), gunluk);
    QCOMPARE(Degerler(Istekler(QStringLiteral("faturaOku")).value(0), QStringLiteral("faturaTarihi")), QStringList{QStringLiteral("30.11.2026")});
    QCOMPARE(Value(QStringLiteral("select KURUM_TUTAR from TBL_ALINAN_HIZMET where REF = 4010")).toDouble(), 7.5);
    QVERIFY(log.contains(QStringLiteral("FATURA OKUMA İŞLEMİ BAŞARILI.Okundu")));

    m_standIn.Answer(QStringLiteral("faturaIptal"), MedulaCevabi("faturaIptal", "<sonucKodu>0000</sonucKodu><sonucMesaji> Tamam</sonucMesaji>"));
    // The delivery number alone identifies the invoice, and both protocols holding T-900 are reset
    // by one call.
    Medula3Servis::FaturaIptal(*m_dm, client, QStringLiteral("T-900"), gunluk);
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_HSTKABUL where MEDULA_AKTARIM = 1 and MEDULA_FATURA_TESLIM_NO is null")).toInt(), 2);
    QVERIFY(log.contains(QStringLiteral("T-900 teslim nolu fatura başarıyla iptal edildi. Tamam")));
    // A refusal raises after its lines are told; nothing changes.
    m_standIn.Answer(QStringLiteral("faturaIptal"), MedulaCevabi("faturaIptal", "<sonucKodu>0101</sonucKodu><sonucMesaji>Hata</sonucMesaji>"));
    // Without a screen the refusal reaches the caller as an exception, so code that calls this
    // function directly has to be ready to catch it.
    QVERIFY_THROWS_EXCEPTION(EKorError, Medula3Servis::FaturaIptal(*m_dm, client, QStringLiteral("T-900"), gunluk));
  }

private:
  // The invoice and amount answers built from the request (tests may replace them for a while).
  void initTestCase_answer()
  {
    // Not a slot, so Qt Test does not run it as a test despite its name; initTestCase and the
    // tests that replaced an answer call it. The handler captures the pointer by value, which
    // stays valid because it points to a string literal.
    for (const char* op : {"faturaKayit", "faturaTutarOku"})
      m_standIn.AnswerWith(QString::fromLatin1(op), [this, op](const TSoapStandIn::TRequest& r) {
        if (m_istekte)
          m_istekte(int(Istekler(QString::fromLatin1(op)).size()));
        // The element of the answer has to carry the name of the operation asked for, so the two
        // operations share everything but that name.
        return FaturaCevabi(r.body, QByteArray(op) == "faturaKayit" ? "faturaKayit" : "faturaTutarOku");
      });
  }
};

// The tests need widgets, for which this macro creates the application object. The moc output is
// included below because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestMedula3Fatura)
#include "test_medula3fatura.moc"
