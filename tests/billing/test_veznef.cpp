// The cash desk on the real schema: collections, refunds, notes, the refused saves, a failed
// save, the desk's lists, and two desks saving at the same moment.
#include "CariHesap.h"
#include "CurrentParam.h"
#include "DM.h"
#include "EkranYolu.h"
#include "FakeUser.h"
#include "GonderilenKomutlar.h"
#include "KayitliEkran.h"
#include "KilitteKesici.h"
#include "KorGroupModel.h"
#include "KorMoney.h"
#include "OnModal.h"
#include "ParaDurumu.h"
#include "PgStandIn.h"
#include "ProtokolR.h"
#include "ScreenRegistry.h"
#include "TestDatabase.h"
#include "VezneF.h"
#include "VezneIslem.h"
#include "TestSql.h"

#include <algorithm>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <atomic>
#include <functional>
#include <thread>

namespace {
// The footer and total cells of a grouped grid whose text its column cuts ("4…").
QStringList KesikToplamlar(const QTableView* g)
{
  QStringList r;
  const QAbstractItemModel* m = g->model();
  for (int row = 0; row < m->rowCount(); ++row) {
    const int tur = m->index(row, 0).data(TKorGroupModel::RowKindRole).toInt();
    if (tur != TKorGroupModel::rkGroupFooter && tur != TKorGroupModel::rkTotal)
      continue;
    for (int c = 0; c < m->columnCount(); ++c) {
      const QModelIndex i = m->index(row, c);
      const QString t = i.data().toString();
      if (!g->isColumnHidden(c) && !t.isEmpty() && g->columnSpan(row, c) == 1 && g->sizeHintForIndex(i).width() > g->columnWidth(c))
        r << QStringLiteral("%1/%2: %3").arg(row).arg(c).arg(t);
    }
  }
  return r;
}


// Runs the work of each desk on its own thread and connection, all starting together;
// false when a desk did not finish in time.
bool Masalarda(const QString& cs, int masa, const std::function<void(TDM&, int)>& is)
{
  std::atomic<int> hazir{0};
  QList<QThread*> masalar;
  for (int m = 0; m < masa; ++m)
    masalar << QThread::create([&, m] {
      TDM ws;
      ws.Connect(cs);
      ++hazir;
      while (hazir.load() < masa)
        QThread::yieldCurrentThread();
      is(ws, m);
    });
  for (QThread* t : masalar)
    t->start();
  bool bitti = true;
  for (QThread* t : masalar) {
    bitti = t->wait(60000) && bitti;
    delete t;
  }
  return bitti;
}

constexpr int kKasiyer = 9;
constexpr int kDoktor = 5;

}  // namespace

class TestVezneF : public QObject, TTestSql {
  Q_OBJECT
  QString m_cs;
  TFakePrompter m_p;


  // A debt row of a service line of the admission.
  void Borc(int ref, int hstKabul, int hizmetSatiri, double tutar)
  {
    Exec(QStringLiteral("INSERT INTO TBL_CHISLEM (REF, TIP, CARI_REF, KAYNAK_TIP, KAYNAK_REF, TUTAR, BORC, ALACAK, DURUM, "
                        "HIZMET_ACK, TRH, SAAT) VALUES (?, 0, ?, 0, ?, ?, ?, 0, 0, 'MUAYENE', CURRENT_DATE, '09:00')"),
         {ref, hstKabul, hizmetSatiri, tutar, tutar});
  }
  void Tahsilat(int ref, int hstKabul, int hizmetSatiri, double tutar)
  {
    Exec(QStringLiteral("INSERT INTO TBL_CHISLEM (REF, TIP, CARI_REF, KAYNAK_TIP, KAYNAK_REF, TUTAR, BORC, ALACAK, DURUM, "
                        "ODEME_TUR_REF, TRH, SAAT, VEZNE_REF) VALUES (?, 10, ?, 0, ?, ?, 0, ?, 0, 1, CURRENT_DATE, '09:30', ?)"),
         {ref, hstKabul, hizmetSatiri, -tutar, tutar, kKasiyer});
  }

  // A service line of the admission posted through its template, so that its own rule keeps
  // its debt row (key 0: appended).
  void Hat(int ref, int hstKabul, double kisi)
  {
    auto q = m_dm->CloneQuery(m_dm->Alinan_Hizmet, QStringLiteral("REF = :R"), QString(), {{QStringLiteral("R"), ref}});
    if (q->IsEmpty()) {
      q->Append();
      q->FieldByName(QStringLiteral("REF")).SetValue(ref);
      q->FieldByName(QStringLiteral("HSTKABUL_REF")).SetValue(hstKabul);
      q->FieldByName(QStringLiteral("HIZMET_ACK")).SetValue(QStringLiteral("USG %1").arg(ref));
      q->FieldByName(QStringLiteral("TRH")).SetValue(QDateTime(QDate::currentDate(), QTime()));
      q->FieldByName(QStringLiteral("SAAT")).SetValue(QStringLiteral("08:00"));
      q->FieldByName(QStringLiteral("MEDULA_DURUM")).SetValue(1);
    } else {
      q->Edit();
    }
    q->FieldByName(QStringLiteral("KISI_TUTAR")).SetValue(kisi);
    q->FieldByName(QStringLiteral("KISI_FARK_TUTAR")).SetValue(0.0);
    q->Post();
  }
  // A priced service line of the admission, posted through its template.
  void FiyatliHat(int ref, int hstKabul, const THizmetGirdisi& g)
  {
    auto q = m_dm->CloneQuery(m_dm->Alinan_Hizmet, QStringLiteral("REF = -1"), QString());
    q->Append();
    const QVariantMap v{{"REF", ref},
                        {"HSTKABUL_REF", hstKabul},
                        {"HIZMET_ACK", QStringLiteral("USG %1").arg(ref)},
                        {"TRH", QDateTime(QDate::currentDate(), QTime())},
                        {"SAAT", QStringLiteral("08:00")},
                        {"MEDULA_DURUM", g.MedulaDurum},
                        {"KURUM_FIYAT", g.KurumFiyat},
                        {"KISI_FIYAT", g.KisiFiyat},
                        {"KURUM_MIKTAR", g.KurumMiktar},
                        {"KISI_MIKTAR", g.KisiMiktar},
                        {"KURUM_INDIRIM_YUZDE", g.KurumIndirimYuzde},
                        {"KISI_INDIRIM_YUZDE", g.KisiIndirimYuzde},
                        {"KISI_FARK_TUTAR", g.KisiFark}};
    for (auto it = v.begin(); it != v.end(); ++it)
      q->FieldByName(it.key()).SetValue(it.value());
    q->Post();
  }
  // The account as the cashier sees it: the three boxes, the footer, and each grid row as
  // "TIP source TUTAR Ödenen Bakiye".
  static QString Hesap(TFormVezneF& f)
  {
    QStringList l{QStringLiteral("Borç %1 Ödenen %2 Bakiye %3").arg(f.EditBorcTop->text(), f.EditAlacakTop->text(), f.EditBakiye->text()),
                  f.LabelHesapToplam->text().simplified()};
    const auto v = [&](int r, const char* c) { return f.QHesap.ValueAt(r, f.QHesap.FindField(QLatin1String(c))); };
    for (int r = 0; r < f.QHesap.RecordCount(); ++r)
      l << QStringLiteral("%1 %2 %3 %4 %5")
               .arg(v(r, "TIP").toInt())
               .arg(v(r, "KAYNAK_REF").isNull() ? QStringLiteral("-") : v(r, "KAYNAK_REF").toString())
               .arg(v(r, "TUTAR").toDouble())
               .arg(v(r, "ODENEN").toDouble())
               .arg(v(r, "BAKIYE").toDouble());
    return l.join(QStringLiteral(" | "));
  }

  std::unique_ptr<TFormVezneF> Vezne(int hstKabul = -1)
  {
    auto f = std::make_unique<TFormVezneF>();
    if (hstKabul > 0)
      f->setProperty("HastaKabulRef", hstKabul);
    f->show();
    return f;
  }
  static void Sec(TFormVezneF& f, const QList<int>& refler)
  {
    f.GridHesap->clearSelection();
    const int cRef = f.QHesap.FindField(QStringLiteral("REF"));
    for (int ref : refler)
      for (int r = 0; r < f.QHesap.RecordCount(); ++r)
        if (f.QHesap.ValueAt(r, cRef).toInt() == ref)
          f.GridHesap->selectionModel()->select(f.GridHesap->model()->index(r, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  // A click on the account row of the key, with the modifiers given.
  static void Tikla(TFormVezneF& f, int ref, Qt::KeyboardModifiers tus)
  {
    const int cRef = f.QHesap.FindField(QStringLiteral("REF"));
    int c = 0;
    while (f.GridHesap->isColumnHidden(c))
      ++c;
    for (int r = 0; r < f.QHesap.RecordCount(); ++r)
      if (f.QHesap.ValueAt(r, cRef).toInt() == ref)
        QTest::mouseClick(f.GridHesap->viewport(), Qt::LeftButton, tus,
                          f.GridHesap->visualRect(f.GridHesap->model()->index(r, c)).center());
  }
  // The patient's file number typed into "Cari Kodu" as a user does: clicked, typed, Enter.
  static void KoduYaz(TFormVezneF& f, const QString& kod)
  {
    QTest::mouseClick(f.EditCHKod, Qt::LeftButton);
    QTest::keyClicks(f.EditCHKod, kod);
    QTest::keyClick(f.EditCHKod, Qt::Key_Return);
  }
  static void Tip(TFormVezneF& f, int tip) { f.ComboIslemTipi->setCurrentIndex(f.ComboIslemTipi->findData(tip)); }
  // TIP/TUTAR/KAYNAK_REF/FIS of the rows the desk wrote, in key order.
  QStringList Yazilan()
  {
    QStringList l;
    QSqlQuery q = m_dm->AppConnection.Exec(QStringLiteral(
                                               "SELECT TIP, TUTAR, BORC, ALACAK, COALESCE(KAYNAK_REF::text, '-'), FIS FROM TBL_CHISLEM WHERE VEZNE_REF = ? AND FIS <> '' "
                                               "ORDER BY REF"),
                                           {kKasiyer});
    while (q.next())
      l << QStringLiteral("%1 %2 %3/%4 %5 %6").arg(q.value(0).toInt()).arg(q.value(1).toDouble()).arg(q.value(2).toDouble()).arg(q.value(3).toDouble()).arg(q.value(4).toString(), q.value(5).toString());
    return l;
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    QCoreApplication::setOrganizationName(QStringLiteral("TibrovaTest"));
    QCoreApplication::setApplicationName(QStringLiteral("test_veznef"));
    m_cs = TTestDatabase::ConnectStringWithSchema();
    m_dm = std::make_unique<TDM>();
    m_dm->Connect(m_cs);
    CurrentUser.ID = QStringLiteral("VEZNE");
    CurrentUser.Ref = kKasiyer;
    m_dm->CurrentUserCode = [] { return CurrentUser.ID; };
    Exec(QStringLiteral("INSERT INTO TBL_ODEME_TUR (REF, ACK, SIRA, DURUM) VALUES (1, 'NAKİT', 1, 0), (2, 'KREDİ KARTI', 2, 0)"));
    Exec(QStringLiteral("INSERT INTO TBL_PERSONEL (REF, TIP, DURUM, ADISOYADI, SOYADI) VALUES "
                        "(5, 0, 0, 'AYŞE', 'KAYA'), (9, 1, 0, 'HAKAN', 'ÖZBEK'), (10, 1, 0, 'SELİN', 'AK')"));
    Exec(QStringLiteral("INSERT INTO TBL_KIMLIK (REF, TCKIMLIK, ADI, SOYADI, EVTEL, CEPTEL) VALUES "
                        "(1, '10000000146', 'ALİ', 'YILMAZ', '(312) 111 22 33', '(532) 000 00 01'), "
                        "(2, '20000000292', 'ZEYNEP', 'KARA', NULL, '(532) 000 00 02')"));
    Exec(QStringLiteral("INSERT INTO TBL_HSTKABUL (REF, KIMLIK_REF, TRH, SAAT, DOKTOR_REF) VALUES "
                        "(1, 1, CURRENT_DATE, '09:00', 5), (2, 1, CURRENT_DATE - 30, '10:00', 5), "
                        "(3, 2, CURRENT_DATE, '11:00', 5), (4, 2, CURRENT_DATE, '11:30', 5)"));
  }

  void init()
  {
    CurrentUser.UserType = 2;
    m_p.Messages.clear();
    m_p.Answers.clear();
    Exec(QStringLiteral("DELETE FROM TBL_CHISLEM"));
    Exec(QStringLiteral("DELETE FROM TBL_FISSAYAC"));
    Borc(101, 1, 1001, 60);
    Borc(102, 1, 1002, 70);
  }

  // The account rows stand for service lines the tests never write: they go with the test.
  void cleanup() { Exec(QStringLiteral("DELETE FROM TBL_CHISLEM")); }

  void pickerLoadsTheChosenAdmission()
  {
    QVariant gelen;
    int kip = -1;
    TScreenRegistry::Register(QStringLiteral("TFormHstKabulGYerine"), [](QWidget* o) -> QWidget* { return new QDialog(o); });
    TPickerRegistry::Register(QStringLiteral("HastaKabulSec"), QStringLiteral("TFormHstKabulGYerine"),
                              [&](QVariant& v, int mode, const QString&) {
                                gelen = v;
                                kip = mode;
                                v = QVariantList{3};
                                return 1;
                              });
    auto f = Vezne();
    QVERIFY(f->BtnCHAdiSec->isEnabled());
    f->EditCHAdi->setText(QStringLiteral("ZEYNEP, KARA"));
    f->BtnCHAdiSec->click();
    QCOMPARE(kip, 2);
    QCOMPARE(gelen.toString(), QStringLiteral("ZEYNEP, KARA"));
    QCOMPARE(f->EditCHKod->text(), QStringLiteral("3"));
    QCOMPARE(f->EditCHAdi->text(), QStringLiteral("ZEYNEP KARA"));
    QCOMPARE(f->HstKabulRef, 3);
    TPickerRegistry::Unregister(QStringLiteral("HastaKabulSec"));
    // Without the picker the buttons are off.
    auto g = Vezne();
    QVERIFY(!g->BtnCHKodSec->isEnabled());
  }

  void openedFromAVisitProposesTheBalance()
  {
    Borc(103, 2, 1003, 15);  // the patient's older admission
    auto f = Vezne(1);
    QCOMPARE(f->EditCHKod->text(), QStringLiteral("1"));
    QCOMPARE(f->EditCHAdi->text(), QStringLiteral("ALİ YILMAZ"));
    QCOMPARE(f->EditBakiye->text(), QStringLiteral("130,00"));
    QCOMPARE(f->EditTutar->text(), QStringLiteral("130,00"));
    QCOMPARE(f->EditEBakiye->text(), QStringLiteral("15,00"));
    QVERIFY(f->EditEBakiye->styleSheet().contains(QStringLiteral("red")));
    QCOMPARE(f->ComboIslemTipi->currentData().toInt(), 10);
    QCOMPARE(f->SeciliRefler(), (QList<int>{101, 102}));
    QCOMPARE(f->EditFisNo->text(), QStringLiteral("00000001"));  // offered, not taken
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_FISSAYAC")), 0);
  }

  void collectionSpreadsInSelectionOrder_data()
  {
    QTest::addColumn<QList<int>>("secim");
    QTest::addColumn<QStringList>("yazilan");
    QTest::newRow("60 then 70") << QList<int>{101, 102}
                                << QStringList{"10 -60 0/60 1001 00000001", "10 -40 0/40 1002 00000002"};
    QTest::newRow("70 then 60") << QList<int>{102, 101}
                                << QStringList{"10 -70 0/70 1002 00000001", "10 -30 0/30 1001 00000002"};
  }
  // Typed as the cashier does: the protocol number and Enter, the rows clicked in the order
  // wanted (Ctrl for the second), the amount typed over, the payment type by key, F2; the focus
  // then waits in the amount for the next payment.
  void collectionSpreadsInSelectionOrder()
  {
    QFETCH(QList<int>, secim);
    QFETCH(QStringList, yazilan);
    auto f = Vezne();
    QVERIFY(Goster(f.get()));
    KoduYaz(*f, QStringLiteral("1"));
    QTRY_COMPARE(f->EditCHAdi->text(), QStringLiteral("ALİ YILMAZ"));
    Qt::KeyboardModifiers tus = Qt::NoModifier;
    for (int ref : secim) {
      Tikla(*f, ref, tus);
      tus = Qt::ControlModifier;
    }
    QCOMPARE(f->SeciliRefler(), secim);
    QCOMPARE(f->EditTutar->text(), QStringLiteral("130,00"));
    QTest::mouseClick(f->EditTutar, Qt::LeftButton);
    QTest::keyClick(f->EditTutar, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(f->EditTutar, QStringLiteral("100"));
    f->EditOdemeTuru->setFocus();
    QTest::keyClick(f->EditOdemeTuru, Qt::Key_Down);
    QTest::keyClick(f->EditOdemeTuru, Qt::Key_F2);
    QTRY_COMPARE(m_p.Last(), QStringLiteral("info: Kayıt eklendi!"));
    QVERIFY(m_p.Messages.join('\n').contains(QStringLiteral("confirm: 100,00 TL kaydedilecek.")));
    QCOMPARE(Yazilan(), yazilan);
    QCOMPARE(f->EditFisNo->text(), QStringLiteral("00000002"));
    // The next payment is typed where it starts: the account's amount, not its protocol number.
    QCOMPARE(f->focusWidget(), static_cast<QWidget*>(f->EditTutar));
    QCOMPARE(f->EditTutar->selectedText(), f->EditTutar->text());
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_CHISLEM WHERE FIS <> '' AND ODEME_TUR_REF = 2 AND HIZMET_ACK = 'MUAYENE' "
                                  "AND HIZMET_REF IS NULL AND PERSONEL_REF = 9 AND CARI_REF = 1 AND VADE_TRH = CURRENT_DATE "
                                  "AND TRH > CURRENT_DATE AND SAAT = to_char(TRH, 'HH24:MI')")),
             2);
    QCOMPARE(f->EditBakiye->text(), QStringLiteral("30,00"));
  }

  // Collected over two priced lines and partly refunded, each line reads back its own
  // amounts and debt row unchanged and the desk's rows on it with their signs and numbers.
  void linesReadBackTheirMoneyAfterTheDesk()
  {
    auto temizle = qScopeGuard([this] { Exec(QStringLiteral("DELETE FROM TBL_ALINAN_HIZMET WHERE REF IN (4001, 4002)")); });
    const THizmetGirdisi a{.KurumFiyat = 200, .KisiFiyat = 60};
    const THizmetGirdisi b{.KurumFiyat = 90, .KisiFiyat = 70, .KisiIndirimYuzde = 10};
    FiyatliHat(4001, 4, a);
    FiyatliHat(4002, 4, b);
    TParaDurumu ba = TParaDurumu::Hesapla(a, 4), bb = TParaDurumu::Hesapla(b, 4);
    PARA_DURUMU(ParaDurumuOku(m_dm->AppConnection, 4001), ba);
    PARA_DURUMU(ParaDurumuOku(m_dm->AppConnection, 4002), bb);
    const int borcA = Count(QStringLiteral("SELECT REF FROM TBL_CHISLEM WHERE KAYNAK_REF = 4001"));
    const int borcB = Count(QStringLiteral("SELECT REF FROM TBL_CHISLEM WHERE KAYNAK_REF = 4002"));
    auto f = Vezne();
    QVERIFY(Goster(f.get()));
    KoduYaz(*f, QStringLiteral("4"));
    QTRY_COMPARE(f->EditCHAdi->text(), QStringLiteral("ZEYNEP KARA"));
    Tikla(*f, borcA, Qt::NoModifier);
    Tikla(*f, borcB, Qt::ControlModifier);
    QCOMPARE(f->EditTutar->text(), QStringLiteral("123,00"));
    QTest::mouseClick(f->EditTutar, Qt::LeftButton);
    QTest::keyClick(f->EditTutar, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(f->EditTutar, QStringLiteral("100"));
    QTest::keyClick(f->EditTutar, Qt::Key_F2);
    QTRY_COMPARE(m_p.Last(), QStringLiteral("info: Kayıt eklendi!"));
    ba.VezneEkle(10, 4, 60, QStringLiteral("00000001"));
    bb.VezneEkle(10, 4, 40, QStringLiteral("00000002"));
    PARA_DURUMU(ParaDurumuOku(m_dm->AppConnection, 4001), ba);
    PARA_DURUMU(ParaDurumuOku(m_dm->AppConnection, 4002), bb);
    QCOMPARE(f->EditBakiye->text(), QStringLiteral("23,00"));
    // 70 given back over both collections, the first one whole.
    Tip(*f, 1);
    QCOMPARE(f->EditTutar->text(), QStringLiteral("100,00"));
    f->EditTutar->setText(QStringLiteral("70"));
    f->ActionKaydet->trigger();
    QCOMPARE(m_p.Last(), QStringLiteral("info: Kayıt eklendi!"));
    ba.VezneEkle(1, 4, 60, QStringLiteral("00000003"));
    bb.VezneEkle(1, 4, 10, QStringLiteral("00000004"));
    PARA_DURUMU(ParaDurumuOku(m_dm->AppConnection, 4001), ba);
    PARA_DURUMU(ParaDurumuOku(m_dm->AppConnection, 4002), bb);
    QCOMPARE(f->EditBakiye->text(), QStringLiteral("93,00"));
  }

  void refundSpreadsAndIsNotRepeated()
  {
    Tahsilat(201, 1, 1001, 50);
    Tahsilat(202, 1, 1002, 30);
    auto f = Vezne(1);
    Tip(*f, 1);
    QCOMPARE(f->SeciliRefler(), (QList<int>{201, 202}));
    QCOMPARE(f->EditTutar->text(), QStringLiteral("80,00"));
    f->EditTutar->setText(QStringLiteral("70"));
    f->ActionKaydet->trigger();
    QCOMPARE(m_p.Last(), QStringLiteral("info: Kayıt eklendi!"));
    QCOMPARE(Yazilan(), (QStringList{"1 50 50/0 1001 00000001", "1 20 20/0 1002 00000002"}));
    // The same collections again: only 10 of them is still to give back.
    Tip(*f, 1);
    QCOMPARE(f->EditTutar->text(), QStringLiteral("80,00"));
    f->ActionKaydet->trigger();
    QCOMPARE(m_p.Last(), QStringLiteral("error: İade tutarı ödenen tutardan büyük olamaz!"));
    f->EditTutar->setText(QStringLiteral("10,00"));
    f->ActionKaydet->trigger();
    QCOMPARE(m_p.Last(), QStringLiteral("info: Kayıt eklendi!"));
    QCOMPARE(Yazilan().last(), QStringLiteral("1 10 10/0 1002 00000003"));
  }

  // Collections of 10,00 and 0,50: "Hastaya ücret iadesi" chosen in the operation box by
  // keys, the 0,50 row clicked, F2: the half lira goes back to the patient (a collection
  // under one lira is a collection too); a second refund of it is refused.
  void smallCollectionIsRefunded()
  {
    Tahsilat(201, 1, 1001, 10);
    Tahsilat(202, 1, 1002, 0.5);
    auto f = Vezne();
    QVERIFY(Goster(f.get()));
    KoduYaz(*f, QStringLiteral("1"));
    QTRY_COMPARE(f->EditCHAdi->text(), QStringLiteral("ALİ YILMAZ"));
    f->ComboIslemTipi->setFocus();
    const int iade = f->ComboIslemTipi->findData(1);
    QVERIFY(iade >= 0);
    QCOMPARE(f->ComboIslemTipi->itemText(iade), QStringLiteral("Hastaya ücret iadesi"));
    while (f->ComboIslemTipi->currentIndex() != iade) {
      const int once = f->ComboIslemTipi->currentIndex();
      QTest::keyClick(f->ComboIslemTipi, once < iade ? Qt::Key_Down : Qt::Key_Up);
      QVERIFY(f->ComboIslemTipi->currentIndex() != once);
    }
    Tikla(*f, 202, Qt::NoModifier);
    QCOMPARE(f->SeciliRefler(), QList<int>{202});
    QCOMPARE(f->EditTutar->text(), QStringLiteral("0,50"));
    QTest::keyClick(f->EditTutar, Qt::Key_F2);
    QTRY_COMPARE(m_p.Last(), QStringLiteral("info: Kayıt eklendi!"));
    QCOMPARE(Yazilan(), QStringList{"1 0.5 0.5/0 1002 00000001"});
    Tip(*f, 1);
    Sec(*f, {202});
    f->EditTutar->setText(QStringLiteral("0,50"));
    f->ActionKaydet->trigger();
    QCOMPARE(m_p.Last(), QStringLiteral("error: İade tutarı ödenen tutardan büyük olamaz!"));
    QCOMPARE(Yazilan().size(), 1);
  }

  // A charge typed on a service line's debt row is the cashier's row: the grid shows the
  // line's open amount once, the line's rule keeps its hands off the charge when the line is
  // posted again, and the line cannot be deleted under it. Footer, rows and boxes agree at
  // every step.
  void chargeOnALineStaysTheCashiers()
  {
    Exec(QStringLiteral("DELETE FROM TBL_CHISLEM"));
    auto temizle = qScopeGuard([this] { Exec(QStringLiteral("DELETE FROM TBL_ALINAN_HIZMET WHERE REF IN (3001, 3002)")); });
    Hat(3001, 3, 450);
    Hat(3002, 3, 100);
    const int borcA = Count(QStringLiteral("SELECT REF FROM TBL_CHISLEM WHERE KAYNAK_REF = 3001"));
    auto f = Vezne();
    QVERIFY(Goster(f.get()));
    KoduYaz(*f, QStringLiteral("3"));
    QTRY_COMPARE(f->EditCHAdi->text(), QStringLiteral("ZEYNEP KARA"));
    // "Hasta ücretleri": up from "Hastadan tahsilat" to the first kind.
    f->ComboIslemTipi->setFocus();
    while (f->ComboIslemTipi->currentData().toInt() != 0)
      QTest::keyClick(f->ComboIslemTipi, Qt::Key_Up);
    Tikla(*f, borcA, Qt::NoModifier);
    QCOMPARE(f->SeciliRefler(), QList<int>{borcA});
    QTest::mouseClick(f->EditTutar, Qt::LeftButton);
    QTest::keyClick(f->EditTutar, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(f->EditTutar, QStringLiteral("2"));
    QTest::keyClick(f->EditTutar, Qt::Key_F2);
    QTRY_COMPARE(m_p.Last(), QStringLiteral("info: Kayıt eklendi!"));
    QCOMPARE(Yazilan(), QStringList{"0 2 2/0 3001 00000001"});
    const QString ucret = QStringLiteral("Borç 552,00 Ödenen 0,00 Bakiye 552,00 | Tutar: 552,00 Ödenen: 0,00 Bakiye: 552,00 | "
                                         "0 3001 450 0 452 | 0 3002 100 0 100 | 0 3001 2 0 0");
    QCOMPARE(Hesap(*f), ucret);

    // Deleting the line would take the cashier's charge with it: refused, nothing goes.
    {
      auto q = m_dm->CloneQuery(m_dm->Alinan_Hizmet, QStringLiteral("REF = 3001"), QString());
      bool reddedildi = false;
      try {
        q->Delete();
      } catch (const EKorError& e) {
        reddedildi = QString::fromUtf8(e.what()).contains(QStringLiteral("Parasal işlem yapılmış hizmet kayıtlarını silemezsiniz!"));
      }
      QVERIFY(reddedildi);
    }
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_CHISLEM WHERE CARI_REF = 3")), 3);

    // Posted again with no patient share, the line drops only its own debt row.
    Hat(3001, 3, 0);
    QCOMPARE(Yazilan(), QStringList{"0 2 2/0 3001 00000001"});
    f->ActionHesapGetir->trigger();
    QCOMPARE(Hesap(*f), QStringLiteral("Borç 102,00 Ödenen 0,00 Bakiye 102,00 | Tutar: 102,00 Ödenen: 0,00 Bakiye: 102,00 | "
                                       "0 3002 100 0 100 | 0 3001 2 0 2"));
    // Priced again: a new debt row, and the charge counted on it once more.
    Hat(3001, 3, 450);
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_CHISLEM WHERE KAYNAK_REF = 3001 AND COALESCE(FIS, '') = ''")), 1);
    f->ActionHesapGetir->trigger();
    QCOMPARE(Hesap(*f).section(QStringLiteral(" | "), 0, 1), ucret.section(QStringLiteral(" | "), 0, 1));

    // The whole balance collected: the line takes its debt and the charge on it, the other its own.
    Tip(*f, 10);
    QCOMPARE(f->EditTutar->text(), QStringLiteral("552,00"));
    f->ActionKaydet->trigger();
    QCOMPARE(m_p.Last(), QStringLiteral("info: Kayıt eklendi!"));
    QCOMPARE(Yazilan(), (QStringList{"0 2 2/0 3001 00000001", "10 -100 0/100 3002 00000002", "10 -452 0/452 3001 00000003"}));
    QCOMPARE(Hesap(*f), QStringLiteral("Borç 552,00 Ödenen 552,00 Bakiye 0,00 | Tutar: 0,00 Ödenen: 552,00 Bakiye: 0,00 | "
                                       "0 3002 100 100 0 | 0 3001 450 452 0 | 0 3001 2 0 0 | 10 3002 -100 0 0 | "
                                       "10 3001 -452 0 0"));
    // Ten of it refunded: the paid sum stays what was collected, the refund opens ten again.
    Tip(*f, 1);
    Sec(*f, {Count(QStringLiteral("SELECT REF FROM TBL_CHISLEM WHERE FIS = '00000003'"))});
    f->EditTutar->setText(QStringLiteral("10"));
    f->ActionKaydet->trigger();
    QCOMPARE(m_p.Last(), QStringLiteral("info: Kayıt eklendi!"));
    QCOMPARE(Yazilan().last(), QStringLiteral("1 10 10/0 3001 00000004"));
    QCOMPARE(Hesap(*f).section(QStringLiteral(" | "), 0, 1),
             QStringLiteral("Borç 562,00 Ödenen 552,00 Bakiye 10,00 | Tutar: 10,00 Ödenen: 552,00 Bakiye: 10,00"));
  }

  void notesAreOneRowWithoutSource_data()
  {
    QTest::addColumn<int>("adim");  // Down (+) or Up (-) presses in "İşlem Türü" from "Hastadan tahsilat"
    QTest::addColumn<QString>("yazilan");
    QTest::newRow("debit note") << -1 << "2 25 25/0 - 00000001";
    QTest::newRow("credit note") << 2 << "12 -25 0/25 - 00000001";
  }
  void notesAreOneRowWithoutSource()
  {
    QFETCH(int, adim);
    QFETCH(QString, yazilan);
    auto f = Vezne(1);
    QVERIFY(Goster(f.get()));
    f->ComboIslemTipi->setFocus();
    for (int i = 0; i < std::abs(adim); ++i)
      QTest::keyClick(f->ComboIslemTipi, adim > 0 ? Qt::Key_Down : Qt::Key_Up);
    QTest::mouseClick(f->EditTutar, Qt::LeftButton);
    QTest::keyClick(f->EditTutar, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(f->EditTutar, QStringLiteral("25,00"));
    QTest::mouseClick(f->EditAciklama, Qt::LeftButton);
    QTest::keyClicks(f->EditAciklama, QStringLiteral("DÜZELTME"));
    QTest::keyClick(f->EditAciklama, Qt::Key_F2);
    QTRY_COMPARE(m_p.Last(), QStringLiteral("info: Kayıt eklendi!"));
    QCOMPARE(Yazilan(), QStringList{yazilan});
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_CHISLEM WHERE FIS = '00000001' AND KAYNAK_TIP IS NULL AND "
                                  "ODEME_TUR_REF IS NULL AND COALESCE(HIZMET_ACK, '') = '' AND ACK1 = 'DÜZELTME'")),
             1);
  }

  void refusedSavesWriteNothing_data()
  {
    QTest::addColumn<int>("tip");
    QTest::addColumn<QList<int>>("secim");
    QTest::addColumn<QString>("tutar");
    QTest::addColumn<QString>("mesaj");
    QTest::newRow("no row, collection") << 10 << QList<int>{} << "50"
                                        << "İşlem yapılacak satırları seçin!";
    QTest::newRow("no row, discount") << 11 << QList<int>{} << "50"
                                      << "İşlem yapılacak satırları seçin!";
    QTest::newRow("no row, charge") << 0 << QList<int>{} << "50"
                                    << "İşlem yapılacak satırları seçin!";
    QTest::newRow("no row, refund") << 1 << QList<int>{} << "50"
                                    << "İşlem yapılacak satırları seçin!";
    QTest::newRow("above the rows") << 10 << QList<int>{101} << "100"
                                    << "Tutar seçili satırların açık tutarından büyük olamaz!";
    QTest::newRow("discount above") << 11 << QList<int>{101, 102} << "131"
                                    << "Tutar seçili satırların açık tutarından büyük olamaz!";
    QTest::newRow("above the balance") << 10 << QList<int>{101, 102} << "130,01"
                                       << "Ödeme tutarı borçtan büyük olamaz!";
    QTest::newRow("refund of a debt row") << 1 << QList<int>{101} << "10"
                                          << "İade işleminde sadece alacak satırlarını seçebilirsiniz.";
    QTest::newRow("refund above") << 1 << QList<int>{201} << "50"
                                  << "İade tutarı ödenen tutardan büyük olamaz!";
    QTest::newRow("zero") << 10 << QList<int>{101} << "0"
                          << "Tutara bir değer girmelisiniz!";
    QTest::newRow("negative") << 10 << QList<int>{101} << "-5"
                              << "\"Tutar\" eksi olamaz: tutarı işaretsiz girin; iade için işlem türünü seçin.";
    QTest::newRow("negative refund") << 1 << QList<int>{201} << "-10"
                                     << "\"Tutar\" eksi olamaz: tutarı işaretsiz girin; iade için işlem türünü seçin.";
    QTest::newRow("rounds to nothing") << 10 << QList<int>{101} << "0,004"
                                       << "\"Tutar\" alanındaki 0,004, kuruşa yuvarlanınca 0,00 TL olur; en az 0,01 TL girin.";
    QTest::newRow("not a number") << 10 << QList<int>{101} << "12a"
                                  << "\"Tutar\" alanındaki \"12a\" geçerli bir tutar değil.";
  }
  void refusedSavesWriteNothing()
  {
    QFETCH(int, tip);
    QFETCH(QList<int>, secim);
    QFETCH(QString, tutar);
    QFETCH(QString, mesaj);
    Tahsilat(201, 1, 1001, 50);
    Exec(QStringLiteral("INSERT INTO TBL_CHISLEM (REF, TIP, CARI_REF, KAYNAK_TIP, KAYNAK_REF, TUTAR, BORC, ALACAK, DURUM) "
                        "VALUES (202, 1, 1, 0, 1001, 20, 20, 0, 0)"));  // 20 of it refunded already
    const int once = Count(QStringLiteral("SELECT count(*) FROM TBL_CHISLEM"));
    auto f = Vezne(1);
    Tip(*f, tip);
    Sec(*f, secim);
    f->EditTutar->setText(tutar);
    f->ActionKaydet->trigger();
    QCOMPARE(m_p.Last(), QStringLiteral("error: ") + mesaj);
    QVERIFY(!m_p.Messages.join('\n').contains(QStringLiteral("confirm:")));
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_CHISLEM")), once);
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_FISSAYAC")), 0);
  }

  void enterInTheProtocolBoxLoadsTheAccount()
  {
    auto f = Vezne();
    f->activateWindow();
    f->EditCHKod->setFocus();
    f->EditCHKod->setText(QStringLiteral("1"));
    QTest::keyClick(f->EditCHKod, Qt::Key_Return);
    QCOMPARE(f->EditCHAdi->text(), QStringLiteral("ALİ YILMAZ"));
    QCOMPARE(f->EditBakiye->text(), QStringLiteral("130,00"));
  }

  void noAdmissionIsRefused()
  {
    auto f = Vezne();
    f->EditCHKod->setText(QStringLiteral("77"));
    f->EditTutar->setText(QStringLiteral("10"));
    f->ActionKaydet->trigger();
    QCOMPARE(m_p.Last(), QStringLiteral("error: Önce bir hasta seçin!"));
    f->ActionHesapGetir->trigger();
    QCOMPARE(m_p.Last(), QStringLiteral("error: Kayıt bulunamadı."));
  }

  // Opened on an admission and saved, the desk reads each thing once: the offered number at
  // the opening only (after the save the box shows the number taken), the admission with its
  // balance and the older account in one reading per load, no count of the admission before
  // the save (the balance's reading and the lock tell it is there), and the rows written
  // through one query of the template.
  void eachThingIsReadOnce()
  {
    Borc(103, 2, 1003, 15);  // the patient's older admission
    TGonderilenKomutlar gonderilen(*m_dm);
    const auto say = [&gonderilen](const char* parca) { return gonderilen.Say(parca); };
    auto f = Vezne(1);
    QCOMPARE(f->EditFisNo->text(), QStringLiteral("00000001"));
    QCOMPARE(f->EditEBakiye->text(), QStringLiteral("15,00"));
    QCOMPARE(say("FROM TBL_FISSAYAC_ALINAN"), 1);
    QCOMPARE(say("FROM TBL_HSTKABUL HK LEFT OUTER JOIN TBL_KIMLIK"), 1);
    QCOMPARE(say("FROM TBL_CHISLEM C\n"), 1);  // the account grid
    gonderilen.Temizle();
    f->ActionKaydet->trigger();
    QCOMPARE(m_p.Last(), QStringLiteral("info: Kayıt eklendi!"));
    QCOMPARE(Yazilan().size(), 2);
    QCOMPARE(f->EditFisNo->text(), QStringLiteral("00000002"));
    QCOMPARE(f->EditBakiye->text(), QStringLiteral("0,00"));
    QVERIFY(f->EditEBakiye->styleSheet().contains(QStringLiteral("red")));
    QCOMPARE(say("SELECT count(*) FROM TBL_HSTKABUL"), 0);
    QCOMPARE(say("FROM TBL_FISSAYAC_ALINAN"), 0);
    QCOMPARE(say("FOR UPDATE"), 1);
    QCOMPARE(say("from TBL_CHISLEM where REF = -1"), 1);
    QCOMPARE(say("FROM TBL_HSTKABUL HK LEFT OUTER JOIN TBL_KIMLIK"), 1);
  }

  void answeringNoWritesNothing()
  {
    auto f = Vezne(1);
    m_p.Answers << 0;
    f->ActionKaydet->trigger();
    QCOMPARE(m_p.Last(), QStringLiteral("confirm: %1 TL kaydedilecek. Bu işlemi kaydetmek istediğinize emin misiniz?")
                             .arg(QLocale(QLocale::Turkish).toString(KorRound2(f->EditTutar->text().remove('.').replace(',', '.').toDouble()), 'f', 2)));
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_CHISLEM")), 2);
  }

  // The question shows the amount as it will be stored: half a cent is a cent.
  void theQuestionNamesTheStoredAmount()
  {
    auto f = Vezne(1);
    Sec(*f, {101});
    f->EditTutar->setText(QStringLiteral("0,005"));
    m_p.Answers << 0;
    f->ActionKaydet->trigger();
    QCOMPARE(m_p.Last(), QStringLiteral("confirm: 0,01 TL kaydedilecek. Bu işlemi kaydetmek istediğinize emin misiniz?"));
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_CHISLEM")), 2);
  }

  void aFailureRollsBackRowsAndNumbers()
  {
    // The second row of the save cannot be stored.
    Exec(QStringLiteral("ALTER TABLE TBL_CHISLEM ADD CONSTRAINT TEST_RED CHECK (TUTAR IS NULL OR TUTAR <> -40)"));
    auto f = Vezne(1);
    f->EditTutar->setText(QStringLiteral("100"));
    QStringList sent;
    m_dm->SetStatementRecorder([&](const QString& s) { sent << s; });
    f->ActionKaydet->trigger();
    m_dm->SetStatementRecorder(nullptr);
    Exec(QStringLiteral("ALTER TABLE TBL_CHISLEM DROP CONSTRAINT TEST_RED"));
    // Refused before its last step, the save never asked the counter.
    QCOMPARE(sent.filter(QStringLiteral("tibrova_fis_al")).size(), 0);
    QCOMPARE(sent.filter(QStringLiteral("TBL_FISSAYAC_ISTEK")).size(), 0);
    QVERIFY2(m_p.Last().startsWith(QStringLiteral("error: Hata oluştu, kayıt yapılamadı!\n\n")), qPrintable(m_p.Last()));
    QVERIFY(m_p.Last().size() > QStringLiteral("error: Hata oluştu, kayıt yapılamadı!\n\n").size());
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_CHISLEM")), 2);
    QCOMPARE(m_dm->GetFIS(fisturuTAHSILAT, 0, false), QStringLiteral("00000001"));
    QCOMPARE(int(m_dm->TransactionCount), 0);
    QCOMPARE(f->EditBakiye->text(), QStringLiteral("130,00"));
  }

  // The numbers are taken by the save's commit: when the desk is about to commit, its rows
  // and its request written, another desk takes a number without waiting (and, committing
  // first, gets the lower one); the desk's request goes straight before its commit, and its
  // numbers are read back from its rows.
  void numbersAreTakenByTheCommit()
  {
    TDM diger;
    diger.Connect(m_cs);
    // Any wait for a lock fails the other desk's number: it must take one without waiting.
    diger.AppConnection.ExecCount(QStringLiteral("SET lock_timeout = '1ms'"));
    auto f = Vezne(1);
    Sec(*f, {101, 102});
    f->EditTutar->setText(QStringLiteral("100"));
    QStringList sent;
    QString digerinki, hata;
    bool sordu = false;
    m_dm->SetStatementRecorder([&](const QString& s) {
      sent << s;
      if (sordu || s != QLatin1String("COMMIT WORK"))
        return;
      sordu = true;
      try {
        digerinki = diger.GetFIS(fisturuTAHSILAT, 0, true);
      } catch (const std::exception& e) {
        hata = QString::fromUtf8(e.what());
      }
    });
    f->ActionKaydet->trigger();
    m_dm->SetStatementRecorder(nullptr);
    QVERIFY(sordu);
    QCOMPARE(hata, QString());
    QCOMPARE(digerinki, QStringLiteral("00000001"));
    QCOMPARE(m_p.Last(), QStringLiteral("info: Kayıt eklendi!"));
    QCOMPARE(Yazilan(), (QStringList{"10 -60 0/60 1001 00000002", "10 -40 0/40 1002 00000003"}));
    QCOMPARE(f->EditFisNo->text(), QStringLiteral("00000003"));
    // Both rows in one request, the commit straight after it, no number taken before.
    QCOMPARE(sent.filter(QStringLiteral("tibrova_fis_al")).size(), 0);
    const qsizetype istek = sent.indexOf(QRegularExpression(QStringLiteral("INSERT INTO TBL_FISSAYAC_ISTEK.*")));
    QVERIFY(istek > 0);
    QCOMPARE(sent.filter(QStringLiteral("TBL_FISSAYAC_ISTEK")).size(), 1);
    QCOMPARE(sent.value(istek + 1), QStringLiteral("COMMIT WORK"));
    QCOMPARE(m_dm->GetFIS(fisturuTAHSILAT, 0, false), QStringLiteral("00000004"));
  }

  // The commit's answer is lost on the way back (the server stored the rows and took their
  // numbers) or the commit never reaches the server: the rows are looked for by key on the
  // new session and the cashier is told which; not saved, what was entered stays to save again.
  // With the server still away then, the cashier is told once that it is not known, what was
  // entered stays, and the next "Kaydet" looks for the rows before writing anything.
  void commitAnswerLost_data() { TPgStandIn::CommitLossRows(); }
  void commitAnswerLost()
  {
    QFETCH(int, drop);
    QFETCH(bool, stored);
    QFETCH(bool, away);
    TPgStandIn proxy;
    QVERIFY(proxy.Port() > 0);
    const auto direct = proxy.Route(*m_dm);
    auto f = Vezne(1);
    Sec(*f, {101, 102});
    f->EditTutar->clear();
    QTest::keyClicks(f->EditTutar, QStringLiteral("100"));
    m_p.Messages.clear();
    proxy.Arm(TPgStandIn::TDrop(drop), away);
    QTest::mouseClick(f->BtnKaydet, Qt::LeftButton);
    QVERIFY(proxy.Dropped());
    QCOMPARE(m_dm->LostTransactionLevels(), 0);
    QCOMPARE(int(m_dm->TransactionCount), 0);
    const QString sorulan = QStringLiteral("confirm: 100,00 TL kaydedilecek. Bu işlemi kaydetmek istediğinize emin misiniz?");
    const QString lost = QStringLiteral("Kaydet: veritabanı sunucusuyla bağlantı, kaydın sonucu alınamadan koptu. ");
    const QString found = QStringLiteral("warning: ") + lost +
                          QStringLiteral("Kayıt yeni bağlantıda okundu: kaydedilmiş, fiş numaraları 00000001, 00000002.");
    const QStringList rows{"10 -60 0/60 1001 00000001", "10 -40 0/40 1002 00000002"};
    if (away) {
      const QString unknown = TPgStandIn::AwayText();
      QCOMPARE(m_p.Messages, (QStringList{sorulan, unknown}));
      QCOMPARE(f->EditTutar->text(), QStringLiteral("100"));
      // Still away: looked for again before anything is asked or written.
      QTest::mouseClick(f->BtnKaydet, Qt::LeftButton);
      QCOMPARE(m_p.Messages, (QStringList{sorulan, unknown, unknown}));
      QVERIFY(proxy.Back() > 0);  // looked for while away
      QCOMPARE(Yazilan(), stored ? rows : QStringList());
      m_p.Messages.clear();
      QTest::mouseClick(f->BtnKaydet, Qt::LeftButton);
      QCOMPARE(m_p.Messages, (stored ? QStringList{found} : QStringList{sorulan, QStringLiteral("info: Kayıt eklendi!")}));
    } else if (stored) {
      QCOMPARE(m_p.Messages, (QStringList{sorulan, found}));
    } else {
      QCOMPARE(m_p.Last(), QStringLiteral("error: ") + lost +
                               QStringLiteral("Kayıt yeni bağlantıda arandı: kaydedilmedi, fiş numarası alınmadı. Girilen "
                                              "bilgiler ekranda; yeniden kaydedin."));
      QCOMPARE(Yazilan(), QStringList());
      QCOMPARE(m_dm->GetFIS(fisturuTAHSILAT, 0, false), QStringLiteral("00000001"));
      QCOMPARE(f->EditTutar->text(), QStringLiteral("100"));
      QTest::mouseClick(f->BtnKaydet, Qt::LeftButton);
      QCOMPARE(m_p.Last(), QStringLiteral("info: Kayıt eklendi!"));
    }
    QCOMPARE(Yazilan(), rows);
    QCOMPARE(f->EditFisNo->text(), QStringLiteral("00000002"));
    QCOMPARE(f->EditBakiye->text(), QStringLiteral("30,00"));
    QCOMPARE(m_dm->GetFIS(fisturuTAHSILAT, 0, false), QStringLiteral("00000003"));
  }

  // The session lost right after a good commit, in the middle of the read-back of the
  // receipts' numbers (held there by a lock another session takes, and ended while it waits):
  // the cashier is told the collection is stored, with its numbers read on the new session,
  // and the account shows it; nothing is written twice.
  void sessionLostAfterTheCommit()
  {
    auto f = Vezne(1);
    Sec(*f, {101, 102});
    f->EditTutar->setText(QStringLiteral("100"));
    const int pid = Count(QStringLiteral("SELECT pg_backend_pid()"));
    TKilitteKesici kesici(m_dm->AppConnection.ConnectionString(), pid, QStringLiteral("TBL_CHISLEM"));
    kesici.CommitSonrasinda(m_dm->AppConnection);
    m_p.Messages.clear();
    f->ActionKaydet->trigger();
    m_dm->SetStatementRecorder(nullptr);
    QVERIFY(kesici.Started());
    QVERIFY(kesici.Join());
    QCOMPARE(m_p.Messages.mid(1), QStringList{QStringLiteral(
                                      "warning: Kaydet: kayıt yapıldı; veritabanı sunucusuyla bağlantı, kaydedilen fiş "
                                      "numaraları okunurken koptu. Yeni bağlantıda okundu: fiş numaraları 00000001, 00000002.")});
    QCOMPARE(Yazilan(), (QStringList{"10 -60 0/60 1001 00000001", "10 -40 0/40 1002 00000002"}));
    QCOMPARE(f->EditFisNo->text(), QStringLiteral("00000002"));
    QCOMPARE(f->EditBakiye->text(), QStringLiteral("30,00"));
    QCOMPARE(int(m_dm->TransactionCount), 0);
    // The next save is a save of its own.
    Sec(*f, {102});
    f->EditTutar->setText(QStringLiteral("30"));
    f->ActionKaydet->trigger();
    QCOMPARE(m_p.Last(), QStringLiteral("info: Kayıt eklendi!"));
    QCOMPARE(Yazilan().last(), QStringLiteral("10 -30 0/30 1002 00000003"));
  }

  void amountTexts_data()
  {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("comma") << "60,5" << true << 60.5;
    QTest::newRow("thousands") << "1.250,50" << true << 1250.5;
    QTest::newRow("point") << "60.25" << true << 60.25;
    QTest::newRow("cent") << "0,015" << true << 0.01;
    QTest::newRow("letters") << "12a" << false << 0.0;
    QTest::newRow("two commas") << "1,2,3" << false << 0.0;
    QTest::newRow("empty") << " " << false << 0.0;
  }
  void amountTexts()
  {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    double v = 0;
    QCOMPARE(Vezne::TutarOku(text, v), ok);
    if (ok)
      QCOMPARE(v, value);
  }

  void operationsListTakesWholeDays()
  {
    const QDate d = QDate::currentDate().addDays(-3);
    Exec(QStringLiteral("INSERT INTO TBL_CHISLEM (REF, TIP, CARI_REF, TUTAR, BORC, ALACAK, DURUM, ODEME_TUR_REF, TRH, SAAT, VEZNE_REF) VALUES "
                        "(301, 10, 1, -5, 0, 5, 0, 1, ?, '00:00', 9), (302, 10, 1, -7, 0, 7, 0, 1, ?, '23:59', 9), "
                        "(303, 10, 1, -11, 0, 11, 0, 1, ?, '00:00', 9), (304, 10, 3, -13, 0, 13, 0, 2, ?, '12:00', 10)"),
         {QDateTime(d, QTime(0, 0)), QDateTime(d, QTime(23, 59, 59)), QDateTime(d.addDays(1), QTime(0, 0)), QDateTime(d, QTime(12, 0))});
    auto f = Vezne();
    f->EditIlkTarih->setDate(d);
    f->EditSonTarih->setDate(d);
    f->PageControl1->setCurrentIndex(1);
    QCOMPARE(f->QIslem.RecordCount(), 2);  // the own desk: 301 and 302
    f->ComboVezne->setCurrentIndex(0);     // "Tüm Vezneler"
    f->ActionIslemGuncelle->trigger();
    QCOMPARE(f->QIslem.RecordCount(), 3);
    QCOMPARE(f->GridIslem->model()->rowCount() > 3, true);  // grouped by payment type
    QCOMPARE(KesikToplamlar(f->GridIslem), QStringList());
    OnModal([](QWidget* w) {
      auto* baslik = w->findChild<QComboBox*>(QStringLiteral("EditBaslik"));
      QVERIFY(baslik);
      QCOMPARE(baslik->currentText(), QStringLiteral("Vezne İşlem Listesi"));
      qobject_cast<QDialog*>(w)->reject();
    });
    f->ActionIslemYazdir->trigger();
  }

  void userWithoutFullRightsSeesOnlyTodayAtTheOwnDesk()
  {
    CurrentUser.UserType = 0;
    auto f = Vezne();
    QVERIFY(!f->EditIlkTarih->isEnabled());
    QVERIFY(!f->EditSonTarih->isEnabled());
    QVERIFY(!f->ComboVezne->isEnabled());
    QCOMPARE(f->ComboVezne->currentData().toInt(), kKasiyer);
    QCOMPARE(f->EditIlkTarih->date(), QDate::currentDate());
    QCOMPARE(f->EditSonTarih->date(), QDate::currentDate());
  }

  void debtorListIsOneQueryWithTheBalanceRule()
  {
    Tahsilat(201, 1, 1001, 60);
    Borc(111, 3, 1011, 40);
    Exec(QStringLiteral("UPDATE TBL_CHISLEM SET ACK1 = 'TAKSİT' WHERE REF = 111"));
    Exec(QStringLiteral("INSERT INTO TBL_CHISLEM (REF, TIP, CARI_REF, KAYNAK_TIP, KAYNAK_REF, TUTAR, BORC, ALACAK, DURUM, ACK1) VALUES "
                        "(112, 0, 3, 0, 3, 0, 0, 0, 0, 'Borcun kuruma transferi'), (113, 2, 3, NULL, NULL, 5, 5, 0, 0, 'NOT'), "
                        "(114, 0, 4, 0, 1014, 9, 9, 0, 1, 'İPTAL')"));  // admission 4: only a cancelled row
    Exec(QStringLiteral("INSERT INTO TBL_CHISLEM (REF, TIP, CARI_REF, KAYNAK_TIP, KAYNAK_REF, TUTAR, BORC, ALACAK, DURUM) VALUES "
                        "(115, 30, 4, 2, 1014, 50, 50, 0, 0)"));  // staff 4's share, not admission 4's debt
    auto f = Vezne();
    QStringList sql;
    m_dm->SetStatementRecorder([&](const QString& s) { sql << s; });
    f->PageControl1->setCurrentIndex(2);
    f->ActionBorcluGuncelle->trigger();
    m_dm->SetStatementRecorder(nullptr);
    QCOMPARE(sql.filter(QStringLiteral("TBL_CHISLEM")).size(), 1);
    // The session compiles no statement: compiling the list's took longer than running it.
    QCOMPARE(Value(QStringLiteral("SHOW jit")).toString(), QStringLiteral("off"));
    QCOMPARE(f->QBorclu.RecordCount(), 2);
    f->QBorclu.First();
    QCOMPARE(f->QBorclu.FieldByName(QStringLiteral("REF")).AsInteger(), 1);
    QCOMPARE(f->QBorclu.FieldByName(QStringLiteral("KISI_BAKIYE")).AsFloat(), 70.0);
    f->QBorclu.Next();
    QCOMPARE(f->QBorclu.FieldByName(QStringLiteral("REF")).AsInteger(), 3);
    QCOMPARE(f->QBorclu.FieldByName(QStringLiteral("KISI_TUTAR")).AsFloat(), 45.0);
    QCOMPARE(f->QBorclu.FieldByName(QStringLiteral("ACIKLAMA")).AsString(), QStringLiteral("TAKSİT, NOT"));
    f->ComboDoktor->setCurrentIndex(f->ComboDoktor->findData(kDoktor));
    QCOMPARE(f->BorcluBaslik(), QStringLiteral("Borçlu Hastalar Listesi  Doktor: \"AYŞE KAYA\""));
    // A double click on a debtor loads the account on page 1.
    f->GridBorclu->setCurrentIndex(f->GridBorclu->model()->index(1, 0));
    f->ActionBorcluHesapGetir->trigger();
    QCOMPARE(f->PageControl1->currentIndex(), 0);
    QCOMPARE(f->EditCHKod->text(), QStringLiteral("3"));
    QCOMPARE(f->EditBakiye->text(), QStringLiteral("45,00"));
  }

  // The debtor list as the cashier sees it, every row and the footer: the shown texts of each
  // visible column, then the institution sums the list carries beside them. A table of
  // filters over one fixture that holds every kind of row the balance rule sorts: cancelled
  // and refunded payments, notes, a transfer, institution collections, other accounts' rows
  // on the same key, sums that round to the cent and an admission of tomorrow.
  void debtorListRowsAndAmounts_data()
  {
    QTest::addColumn<int>("ilk");  // days from today, or 999 for an empty box
    QTest::addColumn<int>("son");
    QTest::addColumn<bool>("doktor");  // the doctor chosen, else "<Tamamı>"
    QTest::addColumn<QStringList>("satirlar");
    const auto gun = [](int d) { return QDate::currentDate().addDays(d).toString(QStringLiteral("dd.MM.yyyy")); };
    const QString r2 = QStringLiteral("2|%1|ALİ|YILMAZ|(312) 111 22 33|(532) 000 00 01|AYŞE KAYA|47,50|0,00|47,50|NOT").arg(gun(-30));
    const QString r5 = QStringLiteral("5|%1|ZEYNEP|KARA||(532) 000 00 02|HAKAN ÖZBEK|33,34|0,00|33,34|").arg(gun(-10));
    const QString r1 =
        QStringLiteral("1|%1|ALİ|YILMAZ|(312) 111 22 33|(532) 000 00 01|AYŞE KAYA|130,00|20,13|109,87|TAKSİT, İPTAL, KURUM ÖDEMESİ").arg(gun(0));
    const QString r6 = QStringLiteral("6|%1|ALİ|YILMAZ|(312) 111 22 33|(532) 000 00 01|AYŞE KAYA|12,00|0,00|12,00|").arg(gun(1));
    QTest::newRow("every debtor") << 999 << 999 << false
                                  << QStringList{r2, r5, r1, r6, QStringLiteral("Genel Toplam|||||||222,84|20,13|202,71|"),
                                                 QStringLiteral("kurum 2: 0/0/0/0"), QStringLiteral("kurum 5: 0/0/0/0"),
                                                 QStringLiteral("kurum 1: 110/-15/125/150"), QStringLiteral("kurum 6: 0/0/0/0")};
    QTest::newRow("one doctor") << 999 << 999 << true
                                << QStringList{r2, r1, r6, QStringLiteral("Genel Toplam|||||||189,50|20,13|169,37|"),
                                               QStringLiteral("kurum 2: 0/0/0/0"), QStringLiteral("kurum 1: 110/-15/125/150"),
                                               QStringLiteral("kurum 6: 0/0/0/0")};
    QTest::newRow("ten days to tomorrow") << -10 << 1 << false
                                          << QStringList{r5, r1, QStringLiteral("Genel Toplam|||||||163,34|20,13|143,21|"),
                                                         QStringLiteral("kurum 5: 0/0/0/0"), QStringLiteral("kurum 1: 110/-15/125/150")};
  }
  void debtorListRowsAndAmounts()
  {
    QFETCH(int, ilk);
    QFETCH(int, son);
    QFETCH(bool, doktor);
    QFETCH(QStringList, satirlar);
    Exec(QStringLiteral("INSERT INTO TBL_HSTKABUL (REF, KIMLIK_REF, TRH, SAAT, DOKTOR_REF) VALUES "
                        "(5, 2, CURRENT_DATE - 10, '08:00', 9), (6, 1, CURRENT_DATE + 1, '08:00', 5)"));
    Exec(QStringLiteral("INSERT INTO TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, TUTAR, KURUM_TUTAR, KISI_TUTAR) VALUES "
                        "(1001, 1, 100, 80, 60), (1002, 1, 50, 30, 70)"));
    const auto temiz = qScopeGuard([this] {
      Exec(QStringLiteral("DELETE FROM TBL_ALINAN_HIZMET WHERE REF IN (1001, 1002)"));
      Exec(QStringLiteral("DELETE FROM TBL_HSTKABUL WHERE REF IN (5, 6)"));
    });
    Exec(QStringLiteral("UPDATE TBL_CHISLEM SET ACK1 = 'TAKSİT' WHERE REF = 101"));
    Tahsilat(201, 1, 1001, 25.125);
    Exec(QStringLiteral(
        "INSERT INTO TBL_CHISLEM (REF, TIP, CARI_REF, KAYNAK_TIP, KAYNAK_REF, TUTAR, BORC, ALACAK, DURUM, ACK1) VALUES "
        "(202, 10, 1, 0, 1002, -30, 0, 30, 1, 'İPTAL'), "             // a cancelled payment
        "(203, 11, 1, 0, 1001, 5, 5, 0, 0, ''), "                     // a refund
        "(204, 51, 1, NULL, NULL, -15, 0, 15, 0, 'KURUM ÖDEMESİ'), "  // the institution's collection
        "(211, 0, 2, 0, 2001, 40, 40, NULL, 0, NULL), "
        "(212, 0, 2, 0, 2, 0, 0, 0, 0, 'Borcun kuruma transferi'), "
        "(213, 2, 2, NULL, NULL, 7.5, 7.5, NULL, 0, 'NOT'), "
        "(221, 0, 3, 0, 3001, 20, 20, 0, 0, 'ÖDENDİ'), (222, 10, 3, 0, 3001, -20, 0, 20, 0, ''), "  // paid in full
        "(231, 0, 4, 0, 4001, 10, 10, 0, 0, ''), (232, 10, 4, 0, 4001, -15, 0, 15, 0, ''), "        // paid over
        "(251, 0, 5, 0, 5001, 33.333, 33.333, 0, 0, ''), (252, 0, 5, 0, 5002, 0.004, 0.004, 0, 0, ''), "
        "(261, 0, 6, 0, 6001, 12, 12, 0, 0, ''), "
        "(271, 30, 6, 2, 6001, 99, 99, 0, 0, 'HAKEDİŞ'), (272, 40, 2, 2, 212, 50, 50, 0, 0, 'KURUM')"));  // staff 6, unit 2
    auto f = Vezne();
    f->PageControl1->setCurrentIndex(2);
    if (ilk != 999)
      TarihYaz(f->EditIlkMuayeneTrh, QDate::currentDate().addDays(ilk).toString(QStringLiteral("ddMMyyyy")));
    if (son != 999)
      TarihYaz(f->EditSonMuayeneTrh, QDate::currentDate().addDays(son).toString(QStringLiteral("ddMMyyyy")));
    if (doktor)
      f->ComboDoktor->setCurrentIndex(f->ComboDoktor->findData(kDoktor));
    auto* guncelle = f->findChild<QPushButton*>(QStringLiteral("BtnBorcluGuncelle"));
    QVERIFY(guncelle);
    QTest::mouseClick(guncelle, Qt::LeftButton);
    QVERIFY2(m_p.Messages.isEmpty(), qPrintable(m_p.Messages.join(QLatin1Char('\n'))));
    QStringList l;
    const QAbstractItemModel* m = f->GridBorclu->model();
    for (int r = 0; r < m->rowCount(); ++r) {
      QStringList hucre;
      for (int c = 0; c < m->columnCount(); ++c)
        if (!f->GridBorclu->isColumnHidden(c))
          hucre << m->index(r, c).data().toString();
      l << hucre.join(QLatin1Char('|'));
    }
    const auto v = [&](int r, const char* c) { return f->QBorclu.ValueAt(r, f->QBorclu.FindField(QLatin1String(c))).toString(); };
    for (int r = 0; r < f->QBorclu.RecordCount(); ++r)
      l << QStringLiteral("kurum %1: %2/%3/%4/%5")
               .arg(v(r, "REF"), v(r, "KURUM_TUTAR"), v(r, "KURUM_TAHSILAT"), v(r, "KURUM_BAKIYE"), v(r, "TOPLAM_TUTAR"));
    QCOMPARE(l, satirlar);
    QCOMPARE(KesikToplamlar(f->GridBorclu), QStringList());  // the sums stand whole under their columns
  }

  // A long debtor list shows its first page at once and the rest as the grid scrolls; its
  // footer sums the whole list from the first page on, the same sums the rows give once all
  // are in; printing covers every row.
  void longDebtorListComesAPageAtATime()
  {
    Exec(QStringLiteral("INSERT INTO TBL_HSTKABUL (REF, KIMLIK_REF, TRH, SAAT, DOKTOR_REF) SELECT 1000 + g, 1, "
                        "CURRENT_DATE - (g % 40), '08:00', 5 FROM generate_series(1, 450) g"));
    const auto temiz = qScopeGuard([this] {
      Exec(QStringLiteral("DELETE FROM TBL_CHISLEM WHERE CARI_REF > 1000"));
      Exec(QStringLiteral("DELETE FROM TBL_HSTKABUL WHERE REF > 1000"));
    });
    Exec(QStringLiteral("INSERT INTO TBL_CHISLEM (REF, TIP, CARI_REF, KAYNAK_TIP, KAYNAK_REF, TUTAR, BORC, ALACAK, DURUM) "
                        "SELECT 5000 + g, 0, 1000 + g, 0, 9000 + g, 10 + g % 7 + 0.25, 10 + g % 7 + 0.25, 0, 0 FROM generate_series(1, 450) g"));
    Exec(QStringLiteral("INSERT INTO TBL_CHISLEM (REF, TIP, CARI_REF, KAYNAK_TIP, KAYNAK_REF, TUTAR, BORC, ALACAK, DURUM, ODEME_TUR_REF) "
                        "SELECT 6000 + g, 10, 1000 + g, 0, 9000 + g, -3, 0, 3, 0, 1 FROM generate_series(1, 450, 3) g"));
    const auto para = [](double d) { return QLocale(QLocale::Turkish, QLocale::Turkey).toString(d, 'f', 2); };
    // The whole list's sums as the server gives them (the fixture's own debtors included).
    const QString toplam = QStringLiteral("Genel Toplam|||||||%1|%2|%3|")
                               .arg(para(Value(QStringLiteral("SELECT sum(BORC) FROM TBL_HSTKABUL_BAKIYE WHERE ROUND(BORC, 2) - ROUND(ODENEN, 2) > 0")).toDouble()),
                                    para(Value(QStringLiteral("SELECT sum(ODENEN) FROM TBL_HSTKABUL_BAKIYE WHERE ROUND(BORC, 2) - ROUND(ODENEN, 2) > 0")).toDouble()),
                                    para(Value(QStringLiteral("SELECT sum(BORC - ODENEN) FROM TBL_HSTKABUL_BAKIYE WHERE ROUND(BORC, 2) - ROUND(ODENEN, 2) > 0")).toDouble()));
    const int borclu = Count(QStringLiteral("SELECT count(*) FROM TBL_HSTKABUL_BAKIYE WHERE ROUND(BORC, 2) - ROUND(ODENEN, 2) > 0"));
    QVERIFY(borclu > 400);
    auto f = Vezne();
    f->PageControl1->setCurrentIndex(2);
    f->resize(900, 600);
    f->show();
    f->ActionBorcluGuncelle->trigger();
    QVERIFY2(m_p.Messages.isEmpty(), qPrintable(m_p.Messages.join(QLatin1Char('\n'))));
    QCOMPARE(f->QBorclu.RecordCount(), TKorQuery::kListPage);
    QVERIFY(f->QBorclu.CanFetchMore());
    const QAbstractItemModel* m = f->GridBorclu->model();
    const auto footer = [&] {
      QStringList hucre;
      for (int c = 0; c < m->columnCount(); ++c)
        if (!f->GridBorclu->isColumnHidden(c))
          hucre << m->index(m->rowCount() - 1, c).data().toString();
      return hucre.join(QLatin1Char('|'));
    };
    QTRY_COMPARE(footer(), toplam);
    QCOMPARE(f->QBorclu.TotalRows(), borclu);
    QCOMPARE(KesikToplamlar(f->GridBorclu), QStringList());
    // Scrolled to the end: every debtor, in the list's order, the same footer.
    for (int i = 0; i < 10 && f->QBorclu.CanFetchMore(); ++i) {
      f->GridBorclu->scrollToBottom();
      QCoreApplication::processEvents();
    }
    QVERIFY(!f->QBorclu.CanFetchMore());
    QCOMPARE(f->QBorclu.RecordCount(), borclu);
    QCOMPARE(footer(), toplam);
    QDateTime onceki;
    for (int r = 0; r < f->QBorclu.RecordCount(); ++r) {
      const QDateTime t = f->QBorclu.ValueAt(r, f->QBorclu.FindField(QStringLiteral("TRH"))).toDateTime();
      QVERIFY(!onceki.isValid() || onceki <= t);
      onceki = t;
    }
    // Read anew (the grid reset once for it, not for its closing and its grouping as well) and
    // printed: the print reads the rest first.
    QSignalSpy okuma(m, &QAbstractItemModel::modelReset);
    f->ActionBorcluGuncelle->trigger();
    QCOMPARE(okuma.count(), 1);
    QCOMPARE(f->QBorclu.RecordCount(), TKorQuery::kListPage);
    OnModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    f->ActionBorcluYazdir->trigger();
    QCOMPARE(f->QBorclu.RecordCount(), borclu);
  }

  void visitRecordAndCashReportOpenByName()
  {
    Borc(111, 3, 1011, 40);
    QVERIFY(TScreenRegistry::Has(QStringLiteral("TFormHastaM3F")));
    TFakePrompter user;
    auto f = Vezne();
    f->PageControl1->setCurrentIndex(2);
    f->ActionBorcluGuncelle->trigger();
    f->GridBorclu->setCurrentIndex(f->GridBorclu->model()->index(1, 0));
    QVERIFY(f->ActionProtokolGoster->isEnabled());
    QString sinif;
    int acilan = -1;
    // The record loads its admission before it shows, processing events on the way, and asks
    // for the patient file to be completed first: that is closed unanswered, the record itself
    // answered once it is the modal window.
    QTimer bekle;
    connect(&bekle, &QTimer::timeout, this, [&] {
      QWidget* w = QApplication::activeModalWidget();
      if (!w)
        return;
      sinif = QString::fromLatin1(w->metaObject()->className());
      acilan = w->property("HastaKabulRef").toInt();
      if (sinif == QLatin1String("TFormHastaM3F"))
        bekle.stop();
      w->close();
    });
    bekle.start(10);
    f->ActionProtokolGoster->trigger();
    bekle.stop();
    QCOMPARE(sinif, QStringLiteral("TFormHastaM3F"));
    QCOMPARE(acilan, 3);
    // The patient of the fixture has no home address: the record says so before it asks.
    QCOMPARE(user.Messages,
             QStringList{QStringLiteral("warning: Hastanın EV ADRESİ bilgisi girilmemiş. Lütfen o bilgileri tamamlayınız.")});
    // The daily cash report is this library's own screen.
    QVERIFY(f->ActionRapor->isEnabled());
    f->ActionRapor->trigger();
    QWidget* rapor = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QStringLiteral("FormVezneR") && w->isVisible())
        rapor = w;
    QVERIFY(rapor);
    rapor->close();
  }

  void protocolReportOpensWithItsPresets()
  {
    auto f = Vezne();
    QVERIFY(f->ActionBorcluRapor->isEnabled());
    QVERIFY(f->ActionProtokolGoster->isEnabled());  // the real visit record is registered here
    f->ActionBorcluRapor->trigger();
    // The real protocol report screen, on its debtors' list of the debtor patients.
    QPointer<TFormProtokolR> r;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* p = qobject_cast<TFormProtokolR*>(w); p && p->isVisible())
        r = p;
    QVERIFY(r);
    QCOMPARE(r->EditRaporTur->currentIndex(), int(TFormProtokolR::rtBorcluHastalar));
    QCOMPARE(r->EditBorcDurum->currentText(), QStringLiteral("Borçlu Hastalar"));
    QCOMPARE(r->RaporNo(), TFormProtokolR::kBakiyeListesi);
    delete r.data();
  }

  // ---- two desks, each its own connection --------------------------------------------

  void twoDesksGetDistinctConsecutiveNumbers()
  {
    constexpr int kEach = 10;
    QList<QStringList> alinan(2);
    std::atomic<int> hata{0};
    QVERIFY(Masalarda(m_cs, 2, [&](TDM& ws, int m) {
      try {
        for (int i = 0; i < kEach; ++i) {
          Vezne::TIstek istek;
          istek.HstKabulRef = m == 0 ? 1 : 3;
          istek.Tip = 2;
          istek.Tutar = 1;
          istek.PersonelRef = kKasiyer;
          alinan[m] << Vezne::Kaydet(ws, istek);
        }
      } catch (const std::exception& e) {
        qWarning("masa %d: %s", m, e.what());
        ++hata;
      }
    }));
    QCOMPARE(hata.load(), 0);
    QStringList hepsi = alinan[0] + alinan[1];
    std::sort(hepsi.begin(), hepsi.end());
    QCOMPARE(hepsi.size(), 2 * kEach);
    for (int i = 0; i < hepsi.size(); ++i)
      QCOMPARE(hepsi[i], QStringLiteral("%1").arg(i + 1, 8, 10, QLatin1Char('0')));
    QCOMPARE(Count(QStringLiteral("SELECT count(DISTINCT FIS) FROM TBL_CHISLEM WHERE TIP = 2")), 2 * kEach);
  }

  void twoDesksCollectingTheLastFiftyWriteOneRow()
  {
    Exec(QStringLiteral("DELETE FROM TBL_CHISLEM"));
    Borc(121, 4, 1021, 50);
    std::atomic<int> kayit{0}, red{0}, hata{0};
    QVERIFY(Masalarda(m_cs, 2, [&](TDM& ws, int) {
      Vezne::TIstek istek;
      istek.HstKabulRef = 4;
      istek.Tip = 10;
      istek.Tutar = 50;
      istek.Secili = {121};
      istek.OdemeTurRef = 1;
      istek.PersonelRef = kKasiyer;
      try {
        Vezne::Kaydet(ws, istek);
        ++kayit;
      } catch (const Vezne::EVezneRed&) {
        ++red;
      } catch (const std::exception& e) {
        qWarning("%s", e.what());
        ++hata;
      }
    }));
    QCOMPARE(hata.load(), 0);
    QCOMPARE(kayit.load(), 1);
    QCOMPARE(red.load(), 1);
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_CHISLEM WHERE TIP = 10")), 1);
    QCOMPARE(CariHesap::HastaKabulBakiye(*m_dm, 4).Bakiye, 0.0);
  }
};

QTEST_MAIN(TestVezneF)
#include "test_veznef.moc"
