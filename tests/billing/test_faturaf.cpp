// The invoice detail: lines from an admission's services, the line and header rules, a
// quantity of 0, refilling from another admission, and a save that fails whole.
#include "KorBars.h"
#include "FakeUser.h"
#include "FaturaBosalt.h"
#include "FaturaF.h"
#include "GonderilenKomutlar.h"
#include "KorError.h"
#include "KorGirdi.h"
#include "KorMoney.h"
#include "KorStil.h"
#include "KotuGirdi.h"
#include "ParaDurumu.h"
#include "PgStandIn.h"
#include "ScreenRegistry.h"
#include "KilitteKesici.h"
#include "SessionEnd.h"
#include "TestRows.h"
#include "TestSql.h"

#include <algorithm>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QPushButton>
#include <QDateTimeEdit>
#include <QTest>

class TestFaturaF : public QObject, TTestSql {
  Q_OBJECT
  void Hizmet(int kabul, const QString& kod, double miktar, double fiyat, double tutar, const QVariant& kdv)
  {
    Exec(QStringLiteral("INSERT INTO TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, TRH, HIZMET_SINIF, HIZMET_REF, HIZMET_KOD, HIZMET_ACK, "
                        "KISI_MIKTAR, KISI_FIYAT, KISI_TUTAR, KURUM_MIKTAR, KURUM_FIYAT, KURUM_TUTAR, KDVOR) VALUES "
                        "((SELECT COALESCE(MAX(REF), 0) + 1 FROM TBL_ALINAN_HIZMET), ?, '2026-12-10', 1, 1, ?, 'Hizmet ' || ?, "
                        "?, ?, ?, ?, ?, ?, ?)"),
         {kabul, kod, kod, miktar, fiyat, tutar, miktar, fiyat, tutar, kdv});
  }
  static double F(TKorDataSet& d, const char* f) { return d.FieldByName(QLatin1String(f)).AsFloat(); }
  // A new patient invoice of admission 300 that stays open after saving; shown and active
  // where boxes are typed into.
  static void Ac(TFormFaturaF& f, bool goster)
  {
    f.setProperty("FaturaTuru", 6);
    f.setProperty("HstKabulRef", 300);
    f.CloseAfterSave = false;
    if (!goster)
      return;
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_faturaf"));
    DM = m_dm.get();
    Exec(QStringLiteral("INSERT INTO TBL_KIMLIK (REF, ADI, SOYADI) VALUES (100, 'AYŞE', 'IŞIK')"));
    Exec(QStringLiteral("INSERT INTO TBL_HSTKABUL (REF, KIMLIK_REF, TRH, DEFTER_KAYIT_NO) VALUES (300, 100, '2026-12-10', 77), "
                        "(301, 100, '2026-12-11', 78)"));
    Hizmet(300, QStringLiteral("m01"), 1, 118, 118, 18);
    Hizmet(300, QStringLiteral("M01"), 1, 118, 118, 18);
    Hizmet(300, QStringLiteral("L01"), 1, 50, 54, QVariant());
    Hizmet(301, QStringLiteral("E01"), 0, 10, 10, 8);
    m_dm->SyncKeySequences();
  }
  void init() { FaturalariBosalt(m_dm->AppConnection); }

  // One code twice at 118 @ 18 %: one line; no VAT rate: 8.
  void fillFromAdmission()
  {
    QVERIFY(TScreenRegistry::Has(QStringLiteral("TFormFaturaF")));
    TFakePrompter p;
    TFormFaturaF f;
    f.setProperty("FaturaTuru", 6);
    f.setProperty("HstKabulRef", 300);
    QCOMPARE(f.QFatSatir.RecordCount(), 2);
    f.QFatSatir.First();
    QCOMPARE(F(f.QFatSatir, "MIKTAR"), 2.0);
    QCOMPARE(F(f.QFatSatir, "TOPLAM"), 236.0);
    QCOMPARE(F(f.QFatSatir, "TOP_KDV"), 36.0);
    QCOMPARE(F(f.QFatSatir, "ARATOP"), 200.0);
    QCOMPARE(F(f.QFatSatir, "FIYAT"), 100.0);
    f.QFatSatir.Next();
    QCOMPARE(F(f.QFatSatir, "KDV"), 8.0);
    QCOMPARE(f.QueryF.FieldByName(QStringLiteral("UNVAN")).AsString(), QStringLiteral("AYŞE IŞIK"));
    QCOMPARE(F(f.QueryF, "TUTAR"), 290.0);
    f.CloseAfterSave = false;
    QVERIFY2(f.ActionKaydetExecute(), qPrintable(p.Messages.join(QLatin1Char('\n'))));
    QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM TBL_FATURA")).toInt(), 1);
    const int fatura = FaturaRefBul(m_dm->AppConnection, 300, 6);
    const QString fisNo = f.QueryF.FieldByName(QStringLiteral("FISNO")).AsString();
    // The patient's amounts: 236 and 54 with their VAT inside, the VAT in two slots, 8 % first.
    FATURA_DURUMU(FaturaDurumuOku(m_dm->AppConnection, fatura),
                  TFaturaDurumu::Hesapla(fisNo, 6, {TFaturaSatiri::Hesapla(QStringLiteral("m01"), 2, 100, 18), TFaturaSatiri::Hesapla(QStringLiteral("L01"), 1, 50, 8)}));
    QCOMPARE(FaturaDurumuOku(m_dm->AppConnection, fatura).Tutar, 290.0);
    QCOMPARE(Value(QStringLiteral("SELECT string_agg(SATIR::text, ',' ORDER BY SATIR) FROM TBL_FATURA_SATIR")).toString(),
             QStringLiteral("1,2"));
    // Another admission replaces the stored lines, and the totals with them.
    f.HstKabulDoldur(301);
    QVERIFY(f.ActionKaydetExecute());
    FATURA_DURUMU(FaturaDurumuOku(m_dm->AppConnection, fatura),
                  TFaturaDurumu::Hesapla(fisNo, 6, {TFaturaSatiri::Hesapla(QStringLiteral("E01"), 0, 10, 8)}));
    // A quantity of 0 derives no price and gives zero amounts, no NaN.
    QCOMPARE(F(f.QFatSatir, "MIKTAR"), 0.0);
    QCOMPARE(F(f.QFatSatir, "TOPLAM"), 0.0);
    QVERIFY(!qIsNaN(F(f.QFatSatir, "FIYAT")));
    // A missing admission.
    try {
      f.HstKabulDoldur(999);
      QFAIL("no error");
    } catch (const std::exception& e) {
      QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Muayene kaydı bulunamadı!"));
    }
  }

  // An admission's new invoice made and stored does each thing once: its lines opened once and
  // totalled once after the last, the new work table not emptied, the lines stored through one
  // query of their template, the offered number looked for once under the counter's lock; opened
  // again, the stored invoice fills its new work table without emptying it first.
  void eachThingOnce()
  {
    TFakePrompter p;
    TGonderilenKomutlar gonderilen(*m_dm);
    const auto say = [&gonderilen](const char* parca) { return gonderilen.Say(parca); };
    {
      TFormFaturaF f;
      Ac(f, false);
      QCOMPARE(f.QFatSatir.RecordCount(), 2);
      QCOMPARE(F(f.QueryF, "TUTAR"), 290.0);
      QCOMPARE(say("ORDER BY SATIR, REF"), 1);
      QCOMPARE(say("SUM(TOPLAM)"), 1);
      QCOMPARE(say("DELETE FROM"), 0);
      gonderilen.Temizle();
      QVERIFY2(f.ActionKaydetExecute(), qPrintable(p.Messages.join(QLatin1Char('\n'))));
      QCOMPARE(say("from TBL_FATURA_SATIR where REF = -1"), 1);
      QCOMPARE(say("SELECT count(*) FROM TBL_FATURA WHERE TIPI"), 1);
    }
    QCOMPARE(Value(QStringLiteral("SELECT string_agg(STKOD || '=' || TOPLAM, ',' ORDER BY SATIR) FROM TBL_FATURA_SATIR")).toString(),
             QStringLiteral("m01=236,L01=54"));
    gonderilen.Temizle();
    TFormFaturaF g;
    Ac(g, false);
    QCOMPARE(g.QFatSatir.RecordCount(), 2);
    QCOMPARE(F(g.QueryF, "TUTAR"), 290.0);
    QCOMPARE(say("DELETE FROM"), 0);
    QCOMPARE(say("INSERT INTO"), 1);
  }

  void lineRule_data()
  {
    QTest::addColumn<QString>("alan");
    QTest::addColumn<double>("deger");
    QTest::addColumn<QList<double>>("beklenen");  // FIYAT, ARATOP, TOP_KDV, TOPLAM
    QTest::newRow("price") << "FIYAT" << 50.0 << QList<double>{50, 100, 18, 118};
    QTest::newRow("typed total") << "TOPLAM" << 236.0 << QList<double>{100, 200, 36, 236};
    QTest::newRow("typed net") << "ARATOP" << 300.0 << QList<double>{150, 300, 54, 354};
  }
  void lineRule()
  {
    QFETCH(QString, alan);
    QFETCH(double, deger);
    QFETCH(QList<double>, beklenen);
    TFakePrompter p;
    TFormFaturaF f;
    f.setProperty("HstKabulRef", 0);  // none: a new empty invoice
    f.ActionSatirEkleExecute();
    f.SatirAlanYaz(QStringLiteral("MIKTAR"), 2.0);
    f.SatirAlanYaz(QStringLiteral("KDV"), 18.0);
    f.SatirAlanYaz(QStringLiteral("FIYAT"), 50.0);
    f.SatirAlanYaz(alan, deger);
    QCOMPARE((QList<double>{F(f.QFatSatir, "FIYAT"), F(f.QFatSatir, "ARATOP"), F(f.QFatSatir, "TOP_KDV"), F(f.QFatSatir, "TOPLAM")}),
             beklenen);
  }

  // The line grid's footer sums the amounts as the lines change: typed, added, deleted.
  void lineFooter()
  {
    TFakePrompter p;
    TFormFaturaF f;
    f.setProperty("HstKabulRef", 0);
    const auto satir = [&f](double miktar, double kdv, const QString& alan, double deger) {
      f.ActionSatirEkleExecute();
      f.SatirAlanYaz(QStringLiteral("MIKTAR"), miktar);
      f.SatirAlanYaz(QStringLiteral("KDV"), kdv);
      f.SatirAlanYaz(alan, deger);
    };
    const auto alt = [](const char* toplam, const char* ara, const char* oran, const char* kdv) {
      return QStringLiteral("Toplam: %1    İndirim: 0,00    Ara Top.: %2    Kdv Or.: %3    Kdv Tut.: %4")
          .arg(QLatin1String(toplam), QLatin1String(ara), QLatin1String(oran), QLatin1String(kdv));
    };
    QCOMPARE(f.LabelSatirToplam->text(), alt("0,00", "0,00", "0,00", "0,00"));
    satir(2, 18, QStringLiteral("FIYAT"), 50);
    QCOMPARE(f.LabelSatirToplam->text(), alt("118,00", "100,00", "18,00", "18,00"));
    satir(1, 8, QStringLiteral("TOPLAM"), 108);
    QCOMPARE(f.LabelSatirToplam->text(), alt("226,00", "200,00", "26,00", "26,00"));
    f.GridSatir->setCurrentIndex(f.GridSatir->model()->index(0, 0));
    f.ActionSatirSilExecute();
    QCOMPARE(f.LabelSatirToplam->text(), alt("108,00", "100,00", "8,00", "8,00"));
  }

  void headerRule_data()
  {
    QTest::addColumn<QString>("alan");
    QTest::addColumn<double>("deger");
    QTest::addColumn<QString>("sonucAlan");
    QTest::addColumn<double>("sonuc");
    QTest::newRow("10 off 300") << "INDIRIM_TUTAR" << 10.0 << "INDIRIM_ORAN" << 3.3333;
    QTest::newRow("118.01") << "KDV1_MATRAH" << 100.0556 << "TUTAR" << 118.0;
    QTest::newRow("117.99") << "KDV1_MATRAH" << 99.9444 << "TUTAR" << 118.0;
    QTest::newRow("first VAT loses the cent") << "KDV1_MATRAH" << 100.0556 << "KDV1_TUTAR" << 18.0;
  }
  void headerRule()
  {
    QFETCH(QString, alan);
    QFETCH(double, deger);
    QFETCH(QString, sonucAlan);
    QFETCH(double, sonuc);
    TFakePrompter p;
    TFormFaturaF f;
    f.setProperty("HstKabulRef", 0);
    f.ActionSatirEkleExecute();
    f.SatirAlanYaz(QStringLiteral("MIKTAR"), 1.0);
    f.SatirAlanYaz(QStringLiteral("FIYAT"), alan == QLatin1String("INDIRIM_TUTAR") ? 300.0 : 100.0);
    f.QFatSatir.Post();
    f.Toplamlar();
    if (alan != QLatin1String("INDIRIM_TUTAR")) {
      f.BaslikAlanYaz(QStringLiteral("KDV1_ORAN"), 18.0);
      f.BaslikAlanYaz(QStringLiteral("TOPLAM"), 100.0);
    }
    f.BaslikAlanYaz(alan, deger);
    QCOMPARE(F(f.QueryF, sonucAlan.toLatin1().constData()), sonuc);
  }

  // A line added and deleted before the save leaves nothing to delete; a stored one is listed.
  // Walked with the buttons and keys: a line added with "Satır Ekle" and typed into, then
  // removed with "Satır Sil" before any save, leaves nothing to delete; a stored line
  // clicked and removed is deleted by the F2 that follows.
  void deleteLines()
  {
    TFakePrompter p;
    TFormFaturaF f;
    Ac(f, true);
    QTest::keyClick(&f, Qt::Key_F2);
    QTRY_COMPARE(Value(QStringLiteral("SELECT count(*) FROM TBL_FATURA_SATIR")).toInt(), 2);
    const auto dugme = [&f](const QString& metin) {
      for (QPushButton* b : f.findChildren<QPushButton*>())
        if (CaptionTemizle(b->text()) == metin)
          return b;
      return static_cast<QPushButton*>(nullptr);
    };
    QVERIFY(dugme(QStringLiteral("Satır Ekle")) && dugme(QStringLiteral("Satır Sil")));
    QTest::mouseClick(dugme(QStringLiteral("Satır Ekle")), Qt::LeftButton);
    QCOMPARE(f.QFatSatir.RecordCount(), 3);
    QTableView* g = f.GridSatir;
    g->setFocus();
    g->setCurrentIndex(g->model()->index(2, f.QFatSatir.FindField(QStringLiteral("STKOD"))));
    QTest::keyClicks(g, QStringLiteral("X"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("02"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::mouseClick(dugme(QStringLiteral("Satır Sil")), Qt::LeftButton);
    QCOMPARE(f.QFatSatir.RecordCount(), 2);
    QCOMPARE(f.DetayMemDeleteList, QList<int>());
    const int c = f.QFatSatir.FindField(QStringLiteral("STKOD"));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, c)).center());
    QTest::mouseClick(dugme(QStringLiteral("Satır Sil")), Qt::LeftButton);
    QCOMPARE(f.DetayMemDeleteList.size(), 1);
    QCOMPARE(p.Messages.count(QStringLiteral("confirm: Satırı silmek istediğinizden emin misiniz?")), 2);
    QTest::keyClick(&f, Qt::Key_F2);
    QTRY_COMPARE(Value(QStringLiteral("SELECT string_agg(STKOD, ',') FROM TBL_FATURA_SATIR")).toString(), QStringLiteral("L01"));
    // The totals are the one line's left: 50 and its 8 %.
    FATURA_DURUMU(FaturaDurumuOku(m_dm->AppConnection, FaturaRefBul(m_dm->AppConnection, 300, 6)),
                  TFaturaDurumu::Hesapla(f.QueryF.FieldByName(QStringLiteral("FISNO")).AsString(), 6,
                                         {TFaturaSatiri::Hesapla(QStringLiteral("L01"), 1, 50, 8)}));
    QCOMPARE(Value(QStringLiteral("SELECT TUTAR FROM TBL_FATURA")).toDouble(), 54.0);
    QVERIFY2(!p.Messages.join(QLatin1Char('\n')).contains(QStringLiteral("error")), qPrintable(p.Messages.join(QLatin1Char('\n'))));
  }

  // A stored invoice's "Fatura Tarihi" shows its day and keeps it over every F2; a day typed
  // alone over it is stored at midnight of the workstation's clock.
  void storedDateStaysOverSaves()
  {
    TestRows::Invoice(*m_dm, 6, 300,
                      {{QStringLiteral("REF"), 900},
                       {QStringLiteral("FISNO"), QStringLiteral("00000007")},
                       {QStringLiteral("TRH"), QDateTime(QDate(2026, 11, 18), QTime(0, 0))}});
    const auto trh = [this] {
      return Value(QStringLiteral("SELECT to_char(TRH, 'YYYY-MM-DD HH24:MI:SS') FROM TBL_FATURA WHERE REF = 900")).toString();
    };
    TFakePrompter p;
    TFormFaturaF f;
    Ac(f, true);
    auto* kutu = f.findChild<QDateTimeEdit*>(QStringLiteral("EditTRH"));
    QVERIFY(kutu);
    QCOMPARE(f.QueryF.FieldByName(QStringLiteral("REF")).AsInteger(), 900);
    for (int i = 0; i < 4; ++i) {
      QCOMPARE(kutu->text(), QStringLiteral("18.11.2026"));
      QTest::keyClick(&f, Qt::Key_F2);
      QTRY_COMPARE(trh(), QStringLiteral("2026-11-18 00:00:00"));
    }
    kutu->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(kutu, QStringLiteral("19"));
    QTest::keyClick(kutu, Qt::Key_F2);
    QTRY_COMPARE(trh(), QStringLiteral("2026-11-19 00:00:00"));
    QCOMPARE(kutu->text(), QStringLiteral("19.11.2026"));
    QVERIFY2(!p.Messages.join(QLatin1Char('\n')).contains(QStringLiteral("error")), qPrintable(p.Messages.join(QLatin1Char('\n'))));
  }

  // A new patient invoice is offered its kind's next number and takes it on save; an empty
  // number and one another invoice of the kind has are refused.
  void number_data()
  {
    QTest::addColumn<QString>("yazilan");  // "" leaves the offer; "-" empties it
    QTest::addColumn<QString>("mesaj");
    QTest::addColumn<QString>("fisno");  // stored; empty: nothing stored
    QTest::addColumn<QString>("sayac");  // FATURA06 afterwards
    QTest::newRow("offered") << ""
                             << ""
                             << "00000042"
                             << "00000042";
    QTest::newRow("typed") << "00000500"
                           << ""
                           << "00000500"
                           << "00000042";
    QTest::newRow("emptied") << "-"
                             << "error: Fiş no boş olamaz !!"
                             << ""
                             << "00000041";
    QTest::newRow("used") << "00000007"
                          << "error: Bu fiş no daha önce kullanılmış!"
                          << ""
                          << "00000041";
  }
  void number()
  {
    QFETCH(QString, yazilan);
    QFETCH(QString, mesaj);
    QFETCH(QString, fisno);
    QFETCH(QString, sayac);
    Exec(QStringLiteral("DELETE FROM TBL_FISSAYAC"));
    Exec(QStringLiteral("INSERT INTO TBL_FISSAYAC (REF, FATURA06) VALUES (1, '00000041')"));
    TestRows::Invoice(*m_dm, 6, 301, {{QStringLiteral("REF"), 900}, {QStringLiteral("FISNO"), QStringLiteral("00000007")}});
    TFakePrompter p;
    TFormFaturaF f;
    f.setProperty("FaturaTuru", 6);
    f.setProperty("HstKabulRef", 300);
    f.CloseAfterSave = false;
    QCOMPARE(f.QueryF.FieldByName(QStringLiteral("FISNO")).AsString(), QStringLiteral("00000042"));
    if (!yazilan.isEmpty())
      f.QueryF.FieldByName(QStringLiteral("FISNO")).SetValue(yazilan == QLatin1String("-") ? QString() : yazilan);
    QCOMPARE(f.ActionKaydetExecute(), mesaj.isEmpty());
    QCOMPARE(p.Last(), mesaj);
    QCOMPARE(Value(QStringLiteral("SELECT FISNO FROM TBL_FATURA WHERE REF <> 900")).toString(), fisno);
    QCOMPARE(Value(QStringLiteral("SELECT FATURA06 FROM TBL_FISSAYAC")).toString(), sayac);
  }

  // A correction keeping its stored number is not checked against the others again (older
  // data may hold it twice); a number changed to another invoice's still is.
  void correctionKeepsItsNumber_data()
  {
    QTest::addColumn<QString>("fisno");
    QTest::addColumn<QString>("mesaj");
    QTest::newRow("unchanged") << "00000007"
                               << "";
    QTest::newRow("changed to a used one") << "00000008"
                                           << "error: Bu fiş no daha önce kullanılmış!";
  }
  void correctionKeepsItsNumber()
  {
    QFETCH(QString, fisno);
    QFETCH(QString, mesaj);
    KuralsizYaz(m_dm->AppConnection,
                {QStringLiteral("INSERT INTO TBL_FATURA (REF, FISNO, TIPI, HSTKABUL_REF) VALUES (900, '00000007', 6, 300), "
                                "(901, '00000007', 6, 301), (902, '00000008', 6, 301)")});
    // The older data goes with the function: the number twice is no state a save leaves.
    const auto sil = qScopeGuard([this] { FaturalariBosalt(m_dm->AppConnection); });
    TFakePrompter p;
    TFormFaturaF f;
    f.setProperty("FaturaTuru", 6);
    f.setProperty("HstKabulRef", 300);
    f.CloseAfterSave = false;
    QCOMPARE(f.QueryF.FieldByName(QStringLiteral("REF")).AsInteger(), 900);
    f.BaslikAlanYaz(QStringLiteral("BELGE"), QStringLiteral("B-7"));
    f.BaslikAlanYaz(QStringLiteral("FISNO"), fisno);
    QCOMPARE(f.ActionKaydetExecute(), mesaj.isEmpty());
    QCOMPARE(p.Last(), mesaj);
    QCOMPARE(Value(QStringLiteral("SELECT FISNO || '/' || COALESCE(BELGE, '') FROM TBL_FATURA WHERE REF = 900")).toString(),
             mesaj.isEmpty() ? QStringLiteral("00000007/B-7") : QStringLiteral("00000007/"));
  }

  // Bad values typed into the header boxes: each refused naming its box, the invoice stays
  // in edit, and no invoice, line or counter row changes.
  void badInput_data()
  {
    QTest::addColumn<QString>("kutu");
    QTest::addColumn<QString>("yazilan");
    QTest::addColumn<QString>("mesaj");
    QTest::newRow("date 31.02") << "EditTRH"
                                << "31022026"
                                << "\"Fatura Tarihi\" alanına girilen 31.02.2026 geçerli bir tarih değil.";
    QTest::newRow("date 00.00.0000") << "EditTRH"
                                     << "00000000"
                                     << "\"Fatura Tarihi\" alanına girilen 00.00.0000 geçerli bir tarih değil.";
    QTest::newRow("document number too long") << "EditBELGE" << QString(21, QLatin1Char('7'))
                                              << "'Belge No' alanı en çok 20 karakter alabilir; girilen değer 21 karakter.";
    QTest::newRow("NUL in the special code") << "EditOZEL" << QStringLiteral("AB") + QChar(0) + QStringLiteral("C")
                                             << "\"Özel Kod\" alanındaki metin kaydedilemeyen bir karakter (NUL, 3. karakter) içeriyor.";
    QTest::newRow("half a pair in the number") << "EditFISNO" << QStringLiteral("0000") + QChar(0xD83D)
                                               << "\"Fatura No\" alanındaki metin yarım kalmış bir karakter (5. karakter) "
                                                  "içeriyor; metni yeniden yazın ya da yapıştırın.";
  }
  void badInput()
  {
    QFETCH(QString, kutu);
    QFETCH(QString, yazilan);
    QFETCH(QString, mesaj);
    Exec(QStringLiteral("DELETE FROM TBL_FISSAYAC"));
    Exec(QStringLiteral("INSERT INTO TBL_FISSAYAC (REF, FATURA06) VALUES (1, '00000041')"));
    auto rows = [this] {
      return TabloSatirlari(m_dm->AppConnection, {QStringLiteral("TBL_FATURA"), QStringLiteral("TBL_FATURA_SATIR"),
                                                  QStringLiteral("TBL_FISSAYAC"), QStringLiteral("TBL_FISSAYAC_ALINAN")});
    };
    const QString once = rows();
    TFakePrompter p;
    TFormFaturaF f;
    Ac(f, true);
    QWidget* w = f.findChild<QWidget*>(kutu);
    QVERIFY(w);
    KutuyaYaz(w, yazilan);
    QVERIFY(!f.ActionKaydetExecute());
    QCoreApplication::processEvents();
    QCOMPARE(p.Messages, QStringList{QStringLiteral("error: ") + mesaj});
    QVERIFY(f.QueryF.State() == TDataSetState::dsInsert);
    QCOMPARE(rows(), once);
  }

  // A line's cell is typed into as on invoice entry: its first key opens it and the save is
  // pressed with it still open (F2 or Alt+K). A number is read the Turkish way and kept to the
  // column's cents, or refused naming the column's caption, the cell left open and nothing
  // stored; the computed columns take no typing.
  void typedCell_data()
  {
    QTest::addColumn<QString>("alan");
    QTest::addColumn<QString>("yazilan");
    QTest::addColumn<QString>("tus");
    QTest::addColumn<QString>("mesaj");
    QTest::addColumn<double>("deger");  // the column's stored value after the save; the line's before a refusal
    const QString belirsiz = QStringLiteral("error: '%1' alanı için \"%2\" tek bir sayı olarak okunamıyor: binlikleri "
                                            "noktayla, kuruşu virgülle yazın, örneğin 1.234,56.");
    QTest::newRow("a price of 1.500") << "FIYAT"
                                      << "1.500"
                                      << "F2"
                                      << "" << 1500.0;
    QTest::newRow("a price by Alt+K") << "FIYAT"
                                      << "55"
                                      << "Alt+K"
                                      << "" << 55.0;
    QTest::newRow("the display form") << "FIYAT"
                                      << "1.234,56"
                                      << "F2"
                                      << "" << 1234.56;
    QTest::newRow("a price rounded to the cent") << "FIYAT"
                                                 << "12,346"
                                                 << "F2"
                                                 << "" << 12.35;
    QTest::newRow("a quantity of 1.000") << "MIKTAR"
                                         << "1.000"
                                         << "F2"
                                         << "" << 1000.0;
    QTest::newRow("a price with a comma at the end") << "FIYAT"
                                                     << "12,"
                                                     << "F2"
                                                     << "" << 12.0;
    QTest::newRow("a total") << "TOPLAM"
                             << "354"
                             << "F2"
                             << "" << 354.0;
    QTest::newRow("a code") << "STKOD"
                            << "X01"
                            << "Alt+K"
                            << "" << 0.0;
    QTest::newRow("the English order") << "FIYAT"
                                       << "1,234.56"
                                       << "F2"
                                       << belirsiz.arg(QStringLiteral("Fiyat"), QStringLiteral("1,234.56")) << 100.0;
    QTest::newRow("a net with a point") << "ARATOP"
                                        << "12.345,6.7"
                                        << "F2"
                                        << belirsiz.arg(QStringLiteral("Ara Top."), QStringLiteral("12.345,6.7")) << 200.0;
    QTest::newRow("nan") << "MIKTAR"
                         << "nan"
                         << "Alt+K"
                         << "error: 'Miktar' alanı için \"nan\" geçerli bir sayı değil." << 2.0;
    QTest::newRow("9e307") << "FIYAT"
                           << "9e307"
                           << "F2"
                           << "error: 'Fiyat' alanı için \"9e307\" geçerli bir sayı değil." << 100.0;
    QTest::newRow("a VAT rate whose amount could not be stored")
        << "KDV"
        << "9.000.000.000.000"
        << "F2"
        << "error: \"Kdv Or.\" alanına girilen 9.000.000.000.000 ile satırın \"Kdv Tut.\" tutarı saklanabilecek en büyük tutarı aşıyor."
        << 18.0;
    QTest::newRow("the VAT amount is computed") << "TOP_KDV"
                                                << "99"
                                                << "F2"
                                                << "" << 36.0;
    QTest::newRow("the line number is given") << "SATIR"
                                              << "7"
                                              << "F2"
                                              << "" << 1.0;
  }
  void typedCell()
  {
    QFETCH(QString, alan);
    QFETCH(QString, yazilan);
    QFETCH(QString, tus);
    QFETCH(QString, mesaj);
    QFETCH(double, deger);
    TFakePrompter p;
    TFormFaturaF f;
    Ac(f, true);
    QTableView* g = f.GridSatir;
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, f.QFatSatir.FindField(alan)));
    QTest::keyClicks(g, yazilan.left(1));
    QWidget* hucre = QApplication::focusWidget();
    const bool acildi = g->viewport()->isAncestorOf(hucre);
    QCOMPARE(acildi, alan != QLatin1String("TOP_KDV") && alan != QLatin1String("SATIR"));
    if (acildi)
      QTest::keyClicks(hucre, yazilan.mid(1));
    if (tus == QLatin1String("F2"))
      QTest::keyClick(hucre, Qt::Key_F2);
    else
      QTest::keyClick(hucre, Qt::Key_K, Qt::AltModifier);
    QTRY_VERIFY(!p.Messages.isEmpty() || Value(QStringLiteral("SELECT count(*) FROM TBL_FATURA")).toInt() > 0);
    QCOMPARE(p.Messages, mesaj.isEmpty() ? QStringList{} : QStringList{mesaj});
    if (!mesaj.isEmpty()) {
      QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM TBL_FATURA")).toInt(), 0);
      QCOMPARE(f.QFatSatir.ValueAt(0, f.QFatSatir.FindField(alan)).toDouble(), deger);
      QCOMPARE(QApplication::focusWidget(), hucre);
      QCOMPARE(qobject_cast<QLineEdit*>(hucre)->text(), yazilan);
      return;
    }
    const QString kayitli = QStringLiteral("SELECT %1 FROM TBL_FATURA_SATIR WHERE SATIR = 1").arg(alan);
    if (alan == QLatin1String("STKOD"))
      QCOMPARE(Value(kayitli).toString(), yazilan);
    else
      QCOMPARE(Value(kayitli).toDouble(), deger);
  }

  // A price typed with a fraction of a cent ("50,006") makes a total one cent off a whole
  // amount, which the cent correction takes off the first VAT amount: every amount of the
  // header and the lines is stored to its cent.
  void amountsToTheCent()
  {
    TFakePrompter p;
    TFormFaturaF f;
    Ac(f, true);
    QTableView* g = f.GridSatir;
    g->setFocus();
    g->setCurrentIndex(g->model()->index(1, f.QFatSatir.FindField(QStringLiteral("FIYAT"))));
    QTest::keyClicks(g, QStringLiteral("5"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0,006"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QCOMPARE(p.Messages, QStringList{});
    const QStringList baslik{"TOPLAM", "INDIRIM_TUTAR", "KDV_MATRAH", "KDV_TUTAR", "TUTAR", "KDV1_MATRAH", "KDV1_TUTAR",
                             "KDV2_MATRAH", "KDV2_TUTAR", "KDV3_MATRAH", "KDV3_TUTAR"};
    const QStringList satir{"ARATOP", "TOP_IND", "TOP_KDV", "TOPLAM"};
    for (const auto& [tablo, alanlar] : {std::pair{QStringLiteral("TBL_FATURA"), baslik}, std::pair{QStringLiteral("TBL_FATURA_SATIR"), satir}})
      for (const QString& a : alanlar) {
        QSqlQuery q = m_dm->AppConnection.Exec(QStringLiteral("SELECT %1 FROM %2 WHERE %1 IS NOT NULL").arg(a, tablo));
        while (q.next())
          QVERIFY2(q.value(0).toDouble() == KorRound2(q.value(0).toDouble()), qPrintable(a + QLatin1Char('=') + q.value(0).toString()));
      }
    QCOMPARE(Value(QStringLiteral("SELECT KDV1_TUTAR || '/' || KDV_TUTAR || '/' || TUTAR FROM TBL_FATURA")).toString(),
             QStringLiteral("3.99/39.99/290"));
  }

  // The patient invoice's discount takes the one rule of every invoice: a rate from 0 to
  // 100; typed amounts keep their cents.
  void discount_data()
  {
    QTest::addColumn<QString>("kutu");
    QTest::addColumn<QString>("yazilan");
    QTest::addColumn<QString>("mesaj");
    QTest::addColumn<double>("indirim");  // INDIRIM_TUTAR stored
    QTest::addColumn<double>("tutar");    // TUTAR stored
    QTest::addColumn<double>("oran");     // INDIRIM_ORAN the totals are taken at
    const QString kural = QStringLiteral("error: \"İndirim %\" alanına 0 ile 100 arasında bir sayı yazın.");
    QTest::newRow("150 %") << "EditINDIRIM_ORAN"
                           << "150" << kural << 0.0 << 0.0 << 0.0;
    QTest::newRow("-5 %") << "EditINDIRIM_ORAN"
                          << "-5" << kural << 0.0 << 0.0 << 0.0;
    // A typed amount outside 0 to the total is told by its own box, not by the rate's.
    const QString tutarKurali = QStringLiteral("error: \"İndirim\" alanına 0 ile 250,00 (faturanın toplamı) arasında bir "
                                               "tutar yazın.");
    QTest::newRow("an amount above the total") << "EditINDIRIM_TUTAR"
                                               << "1.000" << tutarKurali << 0.0 << 0.0 << 0.0;
    QTest::newRow("a negative amount") << "EditINDIRIM_TUTAR"
                                       << "-1" << tutarKurali << 0.0 << 0.0 << 0.0;
    QTest::newRow("10 %") << "EditINDIRIM_ORAN"
                          << "10"
                          << "" << 25.0 << 261.0 << 10.0;
    QTest::newRow("an amount of 10,125") << "EditINDIRIM_TUTAR"
                                         << "10,125"
                                         << "" << 10.13 << 278.25 << 4.052;  // the amount taken to the cent, its rate from it
  }
  void discount()
  {
    QFETCH(QString, kutu);
    QFETCH(QString, yazilan);
    QFETCH(QString, mesaj);
    QFETCH(double, indirim);
    QFETCH(double, tutar);
    QFETCH(double, oran);
    TFakePrompter p;
    TFormFaturaF f;
    Ac(f, true);
    auto* e = f.findChild<QLineEdit*>(kutu);
    QVERIFY(e);
    KutuyaYaz(e, yazilan);
    auto* aciklama = f.findChild<QLineEdit*>(QStringLiteral("EditACK1"));
    aciklama->setFocus();  // the box is left: its rule runs
    QTest::keyClick(aciklama, Qt::Key_F2);
    QCOMPARE(p.Messages, mesaj.isEmpty() ? QStringList{} : QStringList{mesaj});
    if (mesaj.isEmpty()) {
      QCOMPARE(Value(QStringLiteral("SELECT INDIRIM_TUTAR FROM TBL_FATURA")).toDouble(), indirim);
      QCOMPARE(Value(QStringLiteral("SELECT TUTAR FROM TBL_FATURA")).toDouble(), tutar);
      // Each VAT slot's base less the discount's rate, the grand total from them.
      FATURA_DURUMU(FaturaDurumuOku(m_dm->AppConnection, FaturaRefBul(m_dm->AppConnection, 300, 6)),
                    TFaturaDurumu::Hesapla(f.QueryF.FieldByName(QStringLiteral("FISNO")).AsString(), 6,
                                           {TFaturaSatiri::Hesapla(QStringLiteral("m01"), 2, 100, 18),
                                            TFaturaSatiri::Hesapla(QStringLiteral("L01"), 1, 50, 8)},
                                           oran));
    } else {
      QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM TBL_FATURA")).toInt(), 0);
    }
  }

  // A line that fails to store takes the header and the other lines back with it.
  void failedSaveRollsBack()
  {
    TFakePrompter p;
    TFormFaturaF f;
    f.setProperty("FaturaTuru", 6);
    f.setProperty("HstKabulRef", 300);
    f.CloseAfterSave = false;
    // The server refuses the second line.
    Exec(QStringLiteral("ALTER TABLE TBL_FATURA_SATIR ADD CONSTRAINT TEST_RED CHECK (STKOD <> 'L01')"));
    const bool kaydedildi = f.ActionKaydetExecute();
    Exec(QStringLiteral("ALTER TABLE TBL_FATURA_SATIR DROP CONSTRAINT TEST_RED"));
    QVERIFY(!kaydedildi);
    QCOMPARE(int(p.Messages.size()), 1);
    QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM TBL_FATURA")).toInt(), 0);
    QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM TBL_FATURA_SATIR")).toInt(), 0);
    QVERIFY(f.QueryF.State() == TDataSetState::dsInsert);
  }

  // The commit's answer is lost on the way back (the server stored the invoice and its
  // number) or the commit never reaches the server: the new invoice is looked for by its key
  // on the new session and the user is told which; not stored, it is back to save again.
  // With the server still away then, the invoice stays as typed, in edit, the user is told
  // once, and the next "Kaydet" looks for it before writing anything.
  void commitAnswerLost_data() { TPgStandIn::CommitLossRows(); }
  void commitAnswerLost()
  {
    QFETCH(int, drop);
    QFETCH(bool, stored);
    QFETCH(bool, away);
    Exec(QStringLiteral("DELETE FROM TBL_FISSAYAC"));
    Exec(QStringLiteral("INSERT INTO TBL_FISSAYAC (REF, FATURA06) VALUES (1, '00000041')"));
    TPgStandIn proxy;
    QVERIFY(proxy.Port() > 0);
    const auto direct = proxy.Route(*m_dm);
    TFakePrompter p;
    TFormFaturaF f;
    Ac(f, true);
    auto* ozel = f.findChild<QLineEdit*>(QStringLiteral("EditOZEL"));
    QVERIFY(ozel);
    QTest::keyClicks(ozel, QStringLiteral("K7"));
    proxy.Arm(TPgStandIn::TDrop(drop), away);
    QTest::mouseClick(f.BtnKaydet, Qt::LeftButton);
    QVERIFY(proxy.Dropped());
    QCOMPARE(int(m_dm->TransactionCount), 0);
    QCOMPARE(int(p.Messages.size()), 1);
    const QString lost = QStringLiteral("Kaydet: veritabanı sunucusuyla bağlantı, kaydın sonucu alınamadan koptu. ");
    const QString found = QStringLiteral("warning: ") + lost +
                          QStringLiteral("Kayıt yeni bağlantıda okundu: kaydedilmiş, fiş numarası 00000042.");
    const auto kayitli = [this] {
      return Value(QStringLiteral("SELECT string_agg(FISNO || '/' || OZEL, ',') FROM TBL_FATURA")).toString();
    };
    if (away) {
      const QString unknown = TPgStandIn::AwayText();
      QCOMPARE(p.Last(), unknown);
      // What was typed is in edit, ready to be saved (or looked for) again.
      QVERIFY(f.QueryF.State() == TDataSetState::dsInsert);
      QCOMPARE(ozel->text(), QStringLiteral("K7"));
      QCOMPARE(f.QFatSatir.RecordCount(), 2);
      QVERIFY(f.ActionKaydet->isEnabled());
      QVERIFY(f.ActionUygula->isEnabled());
      QTest::mouseClick(f.BtnKaydet, Qt::LeftButton);
      QCOMPARE(p.Messages, (QStringList{unknown, unknown}));
      QVERIFY(proxy.Back() > 0);  // looked for while away
      QCOMPARE(kayitli(), stored ? QStringLiteral("00000042/K7") : QString());
      QTest::mouseClick(f.BtnKaydet, Qt::LeftButton);
      if (stored)
        QCOMPARE(p.Last(), found);
      else
        QCOMPARE(int(p.Messages.size()), 2);  // saved now, as any invoice
    } else if (stored) {
      QCOMPARE(p.Last(), found);
    } else {
      QCOMPARE(p.Last(), QStringLiteral("error: ") + lost +
                             QStringLiteral("Kayıt yeni bağlantıda arandı: kaydedilmedi, fiş numarası alınmadı. Girilen "
                                            "bilgiler ekranda; yeniden kaydedin."));
      QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM TBL_FATURA")).toInt(), 0);
      QVERIFY(f.QueryF.State() == TDataSetState::dsInsert);
      QTest::mouseClick(f.BtnKaydet, Qt::LeftButton);
      QCOMPARE(int(p.Messages.size()), 1);
    }
    // One invoice, its lines once, one number taken; the screen on the stored invoice.
    QCOMPARE(kayitli(), QStringLiteral("00000042/K7"));
    QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM TBL_FATURA_SATIR")).toInt(), 2);
    QCOMPARE(Value(QStringLiteral("SELECT FATURA06 FROM TBL_FISSAYAC")).toString(), QStringLiteral("00000042"));
    QCOMPARE(f.SonKayitRef, Value(QStringLiteral("SELECT REF FROM TBL_FATURA")).toInt());
    QVERIFY(f.QueryF.State() == TDataSetState::dsEdit);
  }

  // "Diğer Bilgiler": every box under its Turkish name; what the closing, the printing and the
  // state rules keep is shown only; a VAT base typed below zero is refused naming the box and
  // the totals stay those of the lines.
  void otherDetails()
  {
    TFakePrompter p;
    TFormFaturaF f;
    Ac(f, true);
    auto* sekmeler = f.findChild<QTabWidget*>();
    QVERIFY(sekmeler);
    for (int i = 0; i < sekmeler->count(); ++i)
      if (sekmeler->tabText(i) == QStringLiteral("Diğer Bilgiler"))
        sekmeler->setCurrentIndex(i);
    const auto kutu = [&f](const char* alan) { return f.findChild<QLineEdit*>(QStringLiteral("Edit") + QLatin1String(alan)); };
    for (const char* alan : {"AK", "KAPANO", "KAPATARIH", "DURUM", "YAZDIR", "ICD_REF", "SEC", "ODEME"}) {
      QVERIFY2(kutu(alan) && kutu(alan)->isReadOnly(), alan);
    }
    QCOMPARE(KorKutuBasligi(kutu("TURU")), QStringLiteral("Alt Tür"));
    QCOMPARE(KorKutuBasligi(kutu("KDV1_MATRAH")), QStringLiteral("1. KDV Matrahı"));
    // The bound amount boxes show Turkish amounts, as the footer does.
    const QString tutar = kutu("TUTAR")->text();
    QCOMPARE(tutar, QStringLiteral("290,00"));
    for (const char* alan : {"TOPLAM", "KDV_TUTAR", "KDV1_MATRAH", "KDV1_TUTAR"})
      QVERIFY2(kutu(alan)->text().contains(QRegularExpression(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})*,\\d{2}$"))),
               qPrintable(QLatin1String(alan) + QLatin1Char(' ') + kutu(alan)->text()));
    QLineEdit* matrah = kutu("KDV1_MATRAH");
    QTest::mouseClick(matrah, Qt::LeftButton);
    matrah->selectAll();
    QTest::keyClicks(matrah, QStringLiteral("-100"));
    QTest::keyClick(matrah, Qt::Key_Tab);
    QCOMPARE(p.Last(), QStringLiteral("error: \"1. KDV Matrahı\" eksi olamaz."));
    QCOMPARE(kutu("TUTAR")->text(), tutar);
    QVERIFY(F(f.QueryF, "KDV1_MATRAH") >= 0);
  }

  // "Satır Ekle" on an invoice whose lines carry three rates: the new empty line takes no
  // rate slot, nothing is said, and it is not stored; a real fourth rate is refused in Turkish.
  void emptyLineTakesNoRateSlot()
  {
    Exec(QStringLiteral("DELETE FROM TBL_FISSAYAC"));
    TFakePrompter p;
    TFormFaturaF f;
    Ac(f, true);
    const auto satir = [&f](const QString& kod, double kdv) {
      f.ActionSatirEkleExecute();
      f.SatirAlanYaz(QStringLiteral("STKOD"), kod);
      f.SatirAlanYaz(QStringLiteral("MIKTAR"), 1.0);
      f.SatirAlanYaz(QStringLiteral("KDV"), kdv);
      f.SatirAlanYaz(QStringLiteral("FIYAT"), 10.0);
      f.QFatSatir.Post();
      f.Toplamlar();
    };
    satir(QStringLiteral("X01"), 1);
    QPushButton* ekle = nullptr;
    for (QPushButton* b : f.findChildren<QPushButton*>())
      if (CaptionTemizle(b->text()) == CaptionTemizle(f.ActionSatirEkle->text()))
        ekle = b;
    QVERIFY(ekle);
    QTest::mouseClick(ekle, Qt::LeftButton);
    QCOMPARE(p.Messages, QStringList());
    QCOMPARE(f.QFatSatir.RecordCount(), 4);
    QVERIFY2(f.ActionUygulaExecute(), qPrintable(p.Messages.join(QLatin1Char('\n'))));
    QCOMPARE(Value(QStringLiteral("SELECT string_agg(STKOD || '@' || KDV || '=' || TOPLAM, ',' ORDER BY SATIR) FROM TBL_FATURA_SATIR"))
                 .toString(),
             QStringLiteral("m01@18=236,L01@8=54,X01@1=10.1"));
    QCOMPARE(Value(QStringLiteral("SELECT concat_ws('|', KDV1_ORAN, KDV2_ORAN, KDV3_ORAN, TUTAR) FROM TBL_FATURA")).toString(),
             QStringLiteral("1|8|18|300.1"));
    QString hata;
    try {
      satir(QStringLiteral("X02"), 5);
    } catch (const EKorError& e) {
      hata = e.Message();
    }
    QCOMPARE(hata, QStringLiteral("Bir faturada en çok üç ayrı KDV oranı olabilir; satırlarda 4 oran var (1, 5, 8, 18)."));
  }

  // The session lost right after "Uygula"'s good commit, as the stored invoice is read back:
  // the read is made again on the new session, and the screen stands on the stored invoice
  // with its lines, with nothing said.
  void sessionLostAfterTheCommit()
  {
    Exec(QStringLiteral("DELETE FROM TBL_FISSAYAC"));
    TFakePrompter p;
    TFormFaturaF f;
    Ac(f, true);
    const int pid = Value(QStringLiteral("SELECT pg_backend_pid()")).toInt();
    TKilitteKesici kesici(m_dm->AppConnection.ConnectionString(), pid, QStringLiteral("TBL_FATURA"));
    kesici.CommitSonrasinda(m_dm->AppConnection);
    const bool uygulandi = f.ActionUygulaExecute();
    m_dm->SetStatementRecorder(nullptr);
    QVERIFY(kesici.Started());
    QVERIFY(kesici.Join());
    QVERIFY2(uygulandi, qPrintable(p.Messages.join(QLatin1Char('\n'))));
    QCOMPARE(p.Messages, QStringList());
    QCOMPARE(Value(QStringLiteral("SELECT string_agg(FISNO || '/' || TUTAR, ',') FROM TBL_FATURA")).toString(),
             QStringLiteral("00000001/290"));
    QCOMPARE(Value(QStringLiteral("SELECT string_agg(STKOD || '=' || TOPLAM, ',' ORDER BY SATIR) FROM TBL_FATURA_SATIR")).toString(),
             QStringLiteral("m01=236,L01=54"));
    QVERIFY(f.isVisible());
    QCOMPARE(f.SonKayitRef, Value(QStringLiteral("SELECT REF FROM TBL_FATURA")).toInt());
    QVERIFY(f.QueryF.State() == TDataSetState::dsEdit);
    QCOMPARE(f.QFatSatir.RecordCount(), 2);
  }

  // The session ended while the screen stood open (a server restart): "Uygula" stores the
  // invoice and reloads its lines on the new session, and lines typed before and after the
  // restart are stored with totals that count them all.
  void sessionEndedWhileOpen()
  {
    TFakePrompter p;
    TFormFaturaF f;
    f.setProperty("FaturaTuru", 6);
    f.setProperty("HstKabulRef", 300);
    const auto satir = [&f](const QString& kod, double fiyat) {
      f.ActionSatirEkleExecute();
      f.SatirAlanYaz(QStringLiteral("STKOD"), kod);
      f.SatirAlanYaz(QStringLiteral("MIKTAR"), 1.0);
      f.SatirAlanYaz(QStringLiteral("KDV"), 18.0);
      f.SatirAlanYaz(QStringLiteral("FIYAT"), fiyat);
      f.QFatSatir.Post();  // the line left, as the grid does
      f.Toplamlar();
    };
    const auto kayitli = [this] {
      return Value(QStringLiteral("SELECT string_agg(STKOD || '=' || TOPLAM, ',' ORDER BY SATIR) FROM TBL_FATURA_SATIR")).toString() +
             QStringLiteral(" / ") + Value(QStringLiteral("SELECT TUTAR FROM TBL_FATURA")).toString();
    };
    EndSession(m_dm->AppConnection);
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY2(f.ActionUygulaExecute(), qPrintable(p.Messages.join(QLatin1Char('\n'))));
    QCOMPARE(kayitli(), QStringLiteral("m01=236,L01=54 / 290"));
    QCOMPARE(f.QFatSatir.RecordCount(), 2);

    satir(QStringLiteral("X01"), 10);
    EndSession(m_dm->AppConnection);
    QVERIFY(!QTest::currentTestFailed());
    try {
      satir(QStringLiteral("X02"), 5);
    } catch (const EKorError& e) {
      QFAIL(qPrintable(e.Message()));
    }
    QCOMPARE(F(f.QueryF, "TUTAR"), 307.7);
    QVERIFY2(f.ActionUygulaExecute(), qPrintable(p.Messages.join(QLatin1Char('\n'))));
    QCOMPARE(kayitli(), QStringLiteral("m01=236,L01=54,X01=11.8,X02=5.9 / 307.7"));
    QCOMPARE(p.Messages, QStringList());
  }

  // A read-only box with a text longer than itself shows the text's start, as it is read: the
  // patient's name beside the admission and the title the invoice took from it. (Last: the
  // program's style is the application's from here on.)
  void longNamesShowTheirStart()
  {
    KorStilKur();
    Exec(QStringLiteral("UPDATE TBL_KIMLIK SET SOYADI = 'KARAMUSTAFAPAŞALIOĞLU GÜMÜŞHANELİOĞLU' WHERE REF = 100"));
    const auto geri = qScopeGuard([this] { Exec(QStringLiteral("UPDATE TBL_KIMLIK SET SOYADI = 'IŞIK' WHERE REF = 100")); });
    TFakePrompter p;
    TFormFaturaF f;
    f.resize(820, 600);  // the boxes of the screen at its narrowest
    Ac(f, true);
    QStringList uzun;
    for (QLineEdit* e : f.findChildren<QLineEdit*>()) {
      if (!e->isVisible() || !e->isReadOnly() || e->fontMetrics().horizontalAdvance(e->text()) <= e->width())
        continue;
      uzun << e->text();
      QVERIFY2(e->cursorPosition() == 0, qPrintable(e->objectName() + QStringLiteral(": ") + e->text()));
    }
    QVERIFY2(uzun.size() >= 2, qPrintable(uzun.join(QLatin1Char('\n'))));
  }
};

QTEST_MAIN(TestFaturaF)
#include "test_faturaf.moc"
