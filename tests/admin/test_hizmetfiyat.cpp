#include "CurrentParam.h"
#include "ParaDurumu.h"
#include "CiziliMetin.h"
#include "DM.h"
#include "FakeUser.h"
#include "Tuslar.h"
#include "FiyatKopyalaF.h"
#include "HizmetFiyatF.h"
#include "HizmetFiyatG.h"
#include "QueryG_V11.h"
#include "TestDatabase.h"
#include "TestSql.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QScopeGuard>
#include <QTest>

namespace {
// The price's day; admissions before it keep their prices.
const QDate kFiyatGunu(2026, 3, 1);
// The day of the price list the copy and delete cases start from.
const QDate kKopyaGunu(2026, 4, 1);
QDateTime At(const QDate& d) { return QDateTime(d, QTime(0, 0)); }

// One admission with one line of a service (old prices 30 / 12) for the repricing table.
struct TKabul {
  int ref;
  int sosGuv, birim, aktarim, calisma, gelNeden, gunFark;
  bool fatura;
  int hizmet, sinif;
  double indirimYuzde;
};
// Lines 1 to 3 are left out, 4 on are repriced (so the third repriced line is 6).
const TKabul kKabuller[] = {
    {1, 1, 0, 0, 1, 0, 0, true, 10, 0, 0},    // invoiced
    {2, 1, 0, 1, 1, 0, 0, false, 10, 0, 0},   // sent to MEDULA
    {3, 1, 0, 0, 1, 0, -1, false, 10, 0, 0},  // older than the price
    {4, 2, 1, 0, 1, 0, 0, false, 10, 0, 0},   // another type, but the unit's type
    {5, 1, 0, 0, 1, 0, 2, false, 10, 0, 10},  // 10 % institution discount
    {6, 1, 0, 0, 2, 0, 0, false, 10, 0, 0},   // retired
    {7, 1, 0, 0, 1, 1, 0, false, 10, 0, 0},   // control visit
    {8, 1, 0, 0, 1, 0, 0, false, 10, 10, 0},  // a drug line with the service's key number
    {9, 2, 0, 0, 1, 0, 0, false, 10, 0, 0},   // neither coverage nor unit takes the type
};
}  // namespace

class TestHizmetFiyat : public QObject, TTestSql {
  Q_OBJECT
  QVariant Line(int ref, const char* field)
  {
    return Value(QStringLiteral("select %1 from TBL_ALINAN_HIZMET where REF = ?").arg(QLatin1String(field)), {ref});
  }
  // Every line and money row as text: what a failed run must leave unchanged.
  QString Snapshot()
  {
    QStringList s;
    QSqlQuery q = Exec(QStringLiteral(
        "select REF, KURUM_FIYAT, KURUM_TUTAR, KISI_FIYAT, KISI_TUTAR, TUTAR from TBL_ALINAN_HIZMET order by REF"));
    while (q.next())
      s << QStringLiteral("%1:%2/%3/%4/%5/%6").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString(), q.value(5).toString());
    s << QString::number(Value(QStringLiteral("select count(*) from TBL_CHISLEM")).toInt());
    return s.join(QLatin1Char(' '));
  }

  // Source prices of type 1 on day 1; one target price of type 2 on day 2 already there.
  void KopyaFiyatlari()
  {
    Exec(QStringLiteral("delete from TBL_HIZMET_FIYAT where HIZMET_REF >= 20"));
    const QString ins = QStringLiteral(
        "insert into TBL_HIZMET_FIYAT (REF, HIZMET_REF, TRH, FIYAT_TURU, KURUM_FIYAT, KISI_FIYAT_CALISAN) values (?, ?, ?, ?, ?, ?)");
    Exec(ins, {200, 20, At(kKopyaGunu), 1, 100.0, 7.0});
    Exec(ins, {201, 21, At(kKopyaGunu), 1, 200.0, 7.0});
    Exec(ins, {202, 22, At(kKopyaGunu), 1, 50.0, 7.0});
    Exec(ins, {203, 21, At(kKopyaGunu.addDays(1)), 2, 999.0, 7.0});
  }
  QVariant Hedef(int hizmet)
  {
    return Value(QStringLiteral("select KURUM_FIYAT from TBL_HIZMET_FIYAT where HIZMET_REF = ? and FIYAT_TURU = 2 "
                                "and TRH = ?"),
                 {hizmet, At(kKopyaGunu.addDays(1))});
  }
  // Type 1 of the price day into type 2 of the next day.
  static void TurVeTarihler(TFormFiyatKopyalaF& f)
  {
    f.EditFiyatTuru1->setCurrentIndex(f.EditFiyatTuru1->findData(QStringLiteral("1")));
    f.EditFiyatTuru2->setCurrentIndex(f.EditFiyatTuru2->findData(QStringLiteral("2")));
    f.EditTarih1->setDate(kKopyaGunu);
    f.EditTarih2->setDate(kKopyaGunu.addDays(1));
  }
  // The first row's "Tarih" as the grid draws it.
  static QString GosterilenTarih(TFormHizmetFiyatG& g)
  {
    const int c = g.QueryG.FindField(QStringLiteral("TRH"));
    if (g.DBGrid->model()->headerData(c, Qt::Horizontal).toString() != QStringLiteral("Tarih"))
      return QStringLiteral("başlık yok");
    return CiziliMetin(g.DBGrid, g.DBGrid->model()->index(0, c));
  }
  TFormFiyatKopyalaF::TSecim Secim()
  {
    TFormFiyatKopyalaF::TSecim s;
    s.KaynakTur = 1;
    s.KaynakTarih = kKopyaGunu;
    s.HedefTur = 2;
    s.HedefTarih = kKopyaGunu.addDays(1);
    return s;
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    QCoreApplication::setOrganizationName(QStringLiteral("TibrovaTest"));
    QCoreApplication::setApplicationName(QStringLiteral("test_hizmetfiyat"));
    m_dm = std::make_unique<TDM>();
    m_dm->Connect(TTestDatabase::ConnectStringWithSchema());
    CurrentUser.ID = QStringLiteral("ALI");
    m_dm->CurrentUserCode = [] { return CurrentUser.ID; };
    for (int i = 1; i <= 3; ++i)
      Exec(QStringLiteral("insert into TBL_FIYAT_TURU (REF, ADI) values (?, ?)"), {i, QStringLiteral("Tür %1").arg(i)});
    Exec(QStringLiteral("insert into TBL_HIZMET_GRUP (REF, KOD, ACK, GRUP) values (1, 'G1', 'Poliklinik', 0), "
                        "(2, 'G2', 'Laboratuvar', 1)"));
    Exec(QStringLiteral("insert into TBL_HIZMET (REF, KOD, ACK, HIZMET_GRUP_REF) values "
                        "(10, '530010', 'MUAYENE', 1), (20, 'A100', 'BİR', 1), (21, 'A200', 'İKİ', 1), (22, 'B100', 'ÜÇ', 2)"));
    Exec(QStringLiteral("insert into TBL_SOSYAL_GUVENCE (REF, ACK, FIYAT_TURU) values (1, 'SGK', 1), (2, 'Özel', 2)"));
    Exec(QStringLiteral("insert into TBL_KURUM_BRM (REF, KOD, ACK, FIYAT_TURU) values (1, 'B1', 'Okul', 1)"));
    // The new price: 45.50 for the institution, the patient's by working status.
    Exec(QStringLiteral("insert into TBL_HIZMET_FIYAT (REF, HIZMET_REF, TRH, FIYAT_TURU, KURUM_FIYAT, KISI_FIYAT, "
                        "KISI_FIYAT_CALISAN, KISI_FARK_CALISAN, KISI_FIYAT_EMEKLI, KISI_FARK_EMEKLI, "
                        "KISI_FIYAT_SGK_PERSONELI, KISI_FARK_SGK_PERSONELI) values (100, 10, ?, 1, 45.5, 0, 20, 3, 10, 1, 5, 0)"),
         {At(kFiyatGunu)});
    for (const TKabul& k : kKabuller) {
      Exec(QStringLiteral("insert into TBL_HSTKABUL (REF, KIMLIK_REF, TRH, SOS_GUV_REF, BIRIM_REF, MEDULA_AKTARIM, "
                          "MEDULA_CALISMA_DURUMU, GEL_NEDEN) values (?, 1, ?, ?, ?, ?, ?, ?)"),
           {k.ref, At(kFiyatGunu.addDays(k.gunFark)), k.sosGuv, k.birim ? QVariant(k.birim) : QVariant(), k.aktarim,
            k.calisma, k.gelNeden});
      if (k.fatura)
        Exec(QStringLiteral("insert into TBL_FATURA (REF, HSTKABUL_REF) values (?, ?), (?, ?)"),
             {k.ref, k.ref, k.ref + 50, k.ref});  // two invoices: a join would read the line twice
      Exec(QStringLiteral("insert into TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, TRH, SAAT, HIZMET_REF, HIZMET_SINIF, "
                          "HIZMET_ACK, KURUM_MIKTAR, KURUM_FIYAT, KURUM_INDIRIM_YUZDE, KURUM_TOPLAM, KURUM_INDIRIM, "
                          "KURUM_TUTAR, KISI_MIKTAR, KISI_FIYAT, KISI_INDIRIM_YUZDE, KISI_TOPLAM, KISI_INDIRIM, "
                          "KISI_TUTAR, TOPLAM, INDIRIM, TUTAR, MIKTAR, MEDULA_DURUM, MEDULA_ISLEMDURUM) "
                          "values (?, ?, ?, '10:00', ?, ?, 'MUAYENE', 1, 30, ?, 30, 0, 30, 1, 12, 0, 12, 0, 12, 42, 0, 42, 1, 1, '0')"),
           {k.ref, k.ref, At(kFiyatGunu), k.hizmet, k.sinif, k.indirimYuzde});
    }
  }

  // A line that cannot be written (here the third one) stops the run there: the lines before
  // it keep their new prices, it and the lines after it keep the old ones, and the list says
  // why.
  void failingLineStopsThere()
  {
    Exec(QStringLiteral("create function test_satir_hatasi() returns trigger as $$ begin "
                        "if NEW.REF = 6 then raise exception 'Satır 6 yazılamadı'; end if; return NEW; end $$ "
                        "language plpgsql"));
    Exec(QStringLiteral("create trigger test_satir_hatasi before update on TBL_ALINAN_HIZMET for each row "
                        "execute function test_satir_hatasi()"));
    TFakePrompter p;
    {
      TFormHizmetFiyatG g;
      g.FormF->SonKayitRef = 100;
      g.ActionFiyatGuncelle->trigger();
    }
    Exec(QStringLiteral("drop trigger test_satir_hatasi on TBL_ALINAN_HIZMET"));
    QCOMPARE(p.Messages.size(), 2);
    QVERIFY(p.Messages[0].startsWith(QStringLiteral("confirm: Daha önce kaydedilmiş")));
    QVERIFY2(p.Messages[1].startsWith(QStringLiteral("error: ")) && p.Messages[1].contains(QStringLiteral("Satır 6 yazılamadı")),
             qPrintable(p.Last()));
    QList<double> fiyatlar;
    for (int ref : {4, 5, 6, 7})
      fiyatlar << Line(ref, "KURUM_FIYAT").toDouble();
    QCOMPARE(fiyatlar, (QList<double>{45.5, 45.5, 30.0, 30.0}));
    // The written lines' debts followed them; the refused line made none.
    QCOMPARE(Value(QStringLiteral("select TUTAR from TBL_CHISLEM where KAYNAK_TIP = 0 and TIP = 0 and KAYNAK_REF = 4"))
                 .toDouble(),
             20.0);
    QVERIFY(Value(QStringLiteral("select TUTAR from TBL_CHISLEM where KAYNAK_TIP = 0 and TIP = 0 and KAYNAK_REF = 6")).isNull());
    QCOMPARE(m_dm->TransactionCount, quint8(0));
  }

  // Shown, the price list reads no rows; "Bul" reads the newest, as many as the row limit
  // allows, and so does a change of the price type box.
  void opensOnSearch()
  {
    Exec(QStringLiteral("insert into TBL_HIZMET_FIYAT (REF, HIZMET_REF, TRH, FIYAT_TURU, KURUM_FIYAT) values "
                        "(101, 20, ?, 1, 5), (102, 21, ?, 2, 6)"),
         {At(kFiyatGunu.addDays(-1)), At(kFiyatGunu.addDays(-2))});
    TFakePrompter p;
    {
      TFormHizmetFiyatG g;
      g.DB_MaxRecords = 2;
      g.show();
      QVERIFY(QTest::qWaitForWindowExposed(&g));
      QVERIFY(!g.QueryG.Active());
      g.ActionBul->trigger();
      QVERIFY2(g.QueryG.Active(), qPrintable(p.Messages.join(QLatin1Char('\n'))));
      QCOMPARE(g.QueryG.RecordCount(), 2);
      QCOMPARE(g.QueryG.FieldByName(QStringLiteral("REF")).AsInteger(), 100);
      // The date shows as the day it is, without a time of day.
      QCOMPARE(GosterilenTarih(g), kFiyatGunu.toString(QStringLiteral("dd.MM.yyyy")));
      g.EditFiyatTuru->setCurrentIndex(g.EditFiyatTuru->findData(2));
      QCOMPARE(g.QueryG.RecordCount(), 1);
      QCOMPARE(g.QueryG.FieldByName(QStringLiteral("REF")).AsInteger(), 102);
    }
    Exec(QStringLiteral("delete from TBL_HIZMET_FIYAT where REF in (101, 102)"));
    QVERIFY(p.Messages.isEmpty());
  }

  // The service boxes of the edit screen show the chosen service only: the focus starts
  // elsewhere and Tab never stops on them.
  void serviceBoxesTakeNoFocus()
  {
    TFakePrompter p;
    TFormHizmetFiyatF f;
    f.YeniKayitAc();
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    for (int i = 0; i < 30; ++i) {
      QWidget* at = QApplication::focusWidget();
      QVERIFY(at != f.EditHizmetKod && at != f.EditHizmetAck);
      QTest::keyClick(at ? at : &f, Qt::Key_Tab);
    }
    QTest::keyClicks(f.EditHizmetKod, QStringLiteral("530010"));
    QVERIFY(f.EditHizmetKod->text().isEmpty());
    f.reject();
  }

  // The ellipsis of a new price opens the service picker with the focus in its search box:
  // what is typed there and Enter list the services (nothing typed: every one), and Enter on
  // the chosen row fills the price's service boxes. Enter-as-Tab is on, as the program has it.
  void serviceChosenFromTheSearchBox_data()
  {
    QTest::addColumn<QString>("yazilan");
    QTest::addColumn<int>("listelenen");  // -1: every service
    QTest::newRow("nothing typed") << "" << -1;
    QTest::newRow("a code typed") << "A100" << 1;
  }
  void serviceChosenFromTheSearchBox()
  {
    QFETCH(QString, yazilan);
    QFETCH(int, listelenen);
    TFakePrompter p;
    const auto geri = qScopeGuard([once = CurrentUser.EnterAsTab] { CurrentUser.EnterAsTab = once; });
    CurrentUser.EnterAsTab = true;
    TFormHizmetFiyatF f;
    f.YeniKayitAc();
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    int listed = -1;
    QTimer::singleShot(0, [&] {
      auto* g = qobject_cast<TFormQueryG_V11*>(QApplication::activeModalWidget());
      QVERIFY(g);
      const auto kapat = qScopeGuard([g] {
        if (g->isVisible())
          g->reject();
      });
      QVERIFY(QTest::qWaitForWindowActive(g));
      QTRY_COMPARE(QApplication::focusWidget(), g->EditArama);
      QTest::keyClicks(QApplication::focusWidget(), yazilan);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      listed = g->QueryG.Active() ? g->QueryG.RecordCount() : 0;
      QVERIFY(g->LocateRef(20));
      QTest::keyClick(g->DBGrid, Qt::Key_Return);
    });
    f.BtnHizmetSec->click();
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join(QLatin1Char('|'))));
    QCOMPARE(listed, listelenen < 0 ? Value(QStringLiteral("select count(*) from TBL_HIZMET")).toInt() : listelenen);
    QCOMPARE(f.EditHizmetKod->text(), QStringLiteral("A100"));
    QCOMPARE(f.QueryF.FieldByName(QStringLiteral("HIZMET_REF")).AsInteger(), 20);
    f.reject();
  }

  // A new price with no service chosen is refused naming the service box, not with the
  // server's line.
  void priceWithoutAService()
  {
    TFakePrompter p;
    TFormHizmetFiyatF f;
    f.YeniKayitAc();
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    const int once = Value(QStringLiteral("select count(*) from TBL_HIZMET_FIYAT")).toInt();
    QVERIFY(!f.ActionKaydetExecute());
    QCOMPARE(p.Last(), QStringLiteral("error: \"Hizmet Kodu\" boş bırakılamaz!"));
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_HIZMET_FIYAT")).toInt(), once);
    f.reject();
  }

  void unknownPriceRow()
  {
    TFakePrompter p;
    TFormHizmetFiyatG g;
    g.FormF->SonKayitRef = 12345;
    g.ActionFiyatGuncelle->trigger();
    QCOMPARE(p.Last(), QStringLiteral("error: Fiyat kaydı okunamadı."));
  }

  void reprice() { QCOMPARE(TFormHizmetFiyatG::FiyatGuncelle(*m_dm, 100), 4); }

  void lines_data()
  {
    QTest::addColumn<int>("ref");
    QTest::addColumn<THizmetGirdisi>("girdi");
    QTest::addColumn<bool>("kaydedildi");  // saved through the line's rule, so its debt row was made
    const THizmetGirdisi eski{.KurumFiyat = 30, .KisiFiyat = 12};
    // Left out: the old 30 / 12 stay, as stored.
    QTest::newRow("invoiced admission") << 1 << eski << false;
    QTest::newRow("sent to MEDULA") << 2 << eski << false;
    QTest::newRow("older than the price") << 3 << eski << false;
    QTest::newRow("drug line left alone") << 8 << eski << false;
    QTest::newRow("other price type") << 9 << eski << false;
    // Repriced: the whole line and the patient's debt row from the new prices.
    QTest::newRow("unit's price type") << 4 << THizmetGirdisi{.KurumFiyat = 45.5, .KisiFiyat = 20, .KisiFark = 3} << true;
    QTest::newRow("45.50 with 10 %") << 5 << THizmetGirdisi{.KurumFiyat = 45.5, .KisiFiyat = 20, .KurumIndirimYuzde = 10, .KisiFark = 3}
                                     << true;
    QTest::newRow("retired price") << 6 << THizmetGirdisi{.KurumFiyat = 45.5, .KisiFiyat = 10, .KisiFark = 1} << true;
    QTest::newRow("control visit stays 0") << 7 << THizmetGirdisi{.KurumFiyat = 0, .KisiFiyat = 0, .KisiFark = 3} << true;
  }
  void lines()
  {
    QFETCH(int, ref);
    QFETCH(THizmetGirdisi, girdi);
    QFETCH(bool, kaydedildi);
    TParaDurumu beklenen = TParaDurumu::Hesapla(girdi, ref);
    if (!kaydedildi)
      beklenen.Borc.clear();
    PARA_DURUMU(ParaDurumuOku(m_dm->AppConnection, ref), beklenen);
  }

  // The posting rule ran for each repriced line: the patient's debt is the new share.
  void debtFollows()
  {
    auto debt = [this](int line) {
      return Value(QStringLiteral("select TUTAR from TBL_CHISLEM where KAYNAK_TIP = 0 and TIP = 0 and KAYNAK_REF = ?"),
                   {line});
    };
    QCOMPARE(debt(6).toDouble(), 10.0);
    QCOMPARE(debt(4).toDouble(), 20.0);
    QVERIFY(debt(1).isNull());  // left out: never saved, so no row was made
  }

  void copy_data()
  {
    QTest::addColumn<QString>("yuzde");
    QTest::addColumn<QString>("sabit");
    QTest::addColumn<QString>("tutar");  // "Sabit Tutar"
    QTest::addColumn<bool>("guncelle");
    QTest::addColumn<int>("grup");  // 0: none
    QTest::addColumn<QString>("basKod");
    QTest::addColumn<QList<double>>("hedef");  // services 20, 21, 22 after the copy; -1: none
    QTest::addColumn<QString>("message");
    QTest::newRow("10 % and 5") << "10"
                                << "5"
                                << "" << true << 0 << "" << QList<double>{115, 225, 60}
                                << "İşlem tamamlandı.\n(Eklenen: 2, güncellenen: 1, atlanan: 0)";
    QTest::newRow("decimal comma") << "2,5"
                                   << "0"
                                   << "" << true << 0 << "" << QList<double>{102.5, 205, 51.25}
                                   << "İşlem tamamlandı.\n(Eklenen: 2, güncellenen: 1, atlanan: 0)";
    QTest::newRow("fixed 80") << "10"
                              << "5"
                              << "80" << true << 0 << "" << QList<double>{80, 80, 80}
                              << "İşlem tamamlandı.\n(Eklenen: 2, güncellenen: 1, atlanan: 0)";
    QTest::newRow("fixed 0 is a value") << "0"
                                        << "0"
                                        << "0" << true << 0 << "" << QList<double>{0, 0, 0}
                                        << "İşlem tamamlandı.\n(Eklenen: 2, güncellenen: 1, atlanan: 0)";
    QTest::newRow("existing kept unticked") << "0"
                                            << "0"
                                            << "" << false << 0 << "" << QList<double>{100, 999, 50}
                                            << "İşlem tamamlandı.\n(Eklenen: 2, güncellenen: 0, atlanan: 1)";
    QTest::newRow("one group") << "0"
                               << "0"
                               << "" << true << 2 << "" << QList<double>{-1, 999, 50}
                               << "İşlem tamamlandı.\n(Eklenen: 1, güncellenen: 0, atlanan: 0)";
    QTest::newRow("code range") << "0"
                                << "0"
                                << "" << true << 0 << "B" << QList<double>{-1, 999, 50}
                                << "İşlem tamamlandı.\n(Eklenen: 1, güncellenen: 0, atlanan: 0)";
    QTest::newRow("percent not a number") << "on"
                                          << "0"
                                          << "" << true << 0 << "" << QList<double>{-1, 999, -1}
                                          << "error: 'Artırım %' alanı için \"on\" geçerli bir sayı değil.";
    QTest::newRow("amount not a number") << "0"
                                         << "5 TL"
                                         << "" << true << 0 << "" << QList<double>{-1, 999, -1}
                                         << "error: 'Artırım Tutarı' alanı için \"5 TL\" geçerli bir sayı değil.";
    QTest::newRow("fixed not a number") << "0"
                                        << "0"
                                        << "x" << true << 0 << "" << QList<double>{-1, 999, -1}
                                        << "error: 'Sabit Tutar' alanı için \"x\" geçerli bir sayı değil.";
  }
  void copy()
  {
    QFETCH(QString, yuzde);
    QFETCH(QString, sabit);
    QFETCH(QString, tutar);
    QFETCH(bool, guncelle);
    QFETCH(int, grup);
    QFETCH(QString, basKod);
    QFETCH(QList<double>, hedef);
    QFETCH(QString, message);
    KopyaFiyatlari();
    TFakePrompter p;
    TFormFiyatKopyalaF f;
    TurVeTarihler(f);
    f.show();
    f.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &f);
    // The boxes typed over, the tick and the group by their keys, then the "Kopyala" button.
    for (const auto& [kutu, metin] : {std::pair{f.EditArtirimYuzde, yuzde}, {f.EditArtirimSabit, sabit}, {f.EditSabitTutar, tutar}, {f.EditBasKod, basKod}})
      UstuneYaz(kutu, metin);
    QVERIFY(f.CheckBoxGuncelle->isChecked());  // ticked at the start
    if (!guncelle) {
      f.CheckBoxGuncelle->setFocus();
      QTest::keyClick(f.CheckBoxGuncelle, Qt::Key_Space);
    }
    QCOMPARE(f.CheckBoxGuncelle->isChecked(), guncelle);
    if (grup) {
      f.EditGrup->setFocus();
      QTest::keyClick(f.EditGrup, Qt::Key_Home);
      while (f.EditGrup->currentData() != QVariant(QString::number(grup)) && f.EditGrup->currentIndex() < f.EditGrup->count() - 1)
        QTest::keyClick(f.EditGrup, Qt::Key_Down);
      QCOMPARE(f.EditGrup->currentData().toString(), QString::number(grup));
    }
    auto* kopyala = f.findChild<QPushButton*>(QStringLiteral("BtnKaydet"));
    QVERIFY(kopyala);
    QTest::mouseClick(kopyala, Qt::LeftButton);
    QVERIFY2(p.Last().endsWith(message), qPrintable(p.Messages.join(QLatin1Char('|'))));
    QList<double> got;
    for (int h : {20, 21, 22}) {
      const QVariant v = Hedef(h);
      got << (v.isNull() ? -1.0 : v.toDouble());
    }
    QCOMPARE(got, hedef);
    QCOMPARE(m_dm->TransactionCount, quint8(0));
  }

  void sameTypeAndDate()
  {
    KopyaFiyatlari();
    TFakePrompter p;
    TFormFiyatKopyalaF f;
    f.EditTarih1->setDate(kKopyaGunu);
    f.EditTarih2->setDate(kKopyaGunu);
    f.ActionKopyala->trigger();
    QCOMPARE(p.Messages, QStringList{QStringLiteral("warning: Aynı tür ve aynı tarihli fiyatı kopyalayamazsınız.")});
  }

  void remove_data()
  {
    QTest::addColumn<int>("grup");
    QTest::addColumn<QString>("basKod");
    QTest::addColumn<QString>("bitisKod");
    QTest::addColumn<QList<int>>("kalan");  // price keys left
    QTest::newRow("no group: the whole range") << 0 << ""
                                               << "zzzzzzz" << QList<int>{203};
    QTest::newRow("one group") << 1 << ""
                               << "zzzzzzz" << QList<int>{202, 203};
    QTest::newRow("code range") << 0 << "A150"
                                << "B100" << QList<int>{200, 203};
  }
  void remove()
  {
    QFETCH(int, grup);
    QFETCH(QString, basKod);
    QFETCH(QString, bitisKod);
    QFETCH(QList<int>, kalan);
    KopyaFiyatlari();
    auto s = Secim();
    s.Grup = grup ? QVariant(grup) : QVariant();
    s.BasKod = basKod;
    s.BitisKod = bitisKod;
    const auto r = TFormFiyatKopyalaF::Sil(*m_dm, s);
    QList<int> left;
    QSqlQuery q = Exec(QStringLiteral("select REF from TBL_HIZMET_FIYAT where HIZMET_REF >= 20 order by REF"));
    while (q.next())
      left << q.value(0).toInt();
    QCOMPARE(left, kalan);
    QCOMPARE(r.Silinen, 3 - int(kalan.size()) + 1);
  }

  // A failure part-way (the third service's price is refused) stops the run with its error;
  // the prices written or deleted before it stay so.
  void failureKeepsWhatWasDone_data()
  {
    QTest::addColumn<bool>("silme");
    QTest::newRow("copy") << false;
    QTest::newRow("delete") << true;
  }
  void failureKeepsWhatWasDone()
  {
    QFETCH(bool, silme);
    KopyaFiyatlari();
    Exec(QStringLiteral("create or replace function test_fiyat_hatasi() returns trigger as $$ begin "
                        "if coalesce(NEW.HIZMET_REF, OLD.HIZMET_REF) = 22 then raise exception 'Fiyat reddedildi'; end if; "
                        "return coalesce(NEW, OLD); end $$ language plpgsql"));
    Exec(QStringLiteral("create trigger test_fiyat_hatasi before insert or delete on TBL_HIZMET_FIYAT for each row "
                        "execute function test_fiyat_hatasi()"));
    TFakePrompter p;
    {
      TFormFiyatKopyalaF f;
      TurVeTarihler(f);
      f.show();
      QTest::mouseClick(f.findChild<QPushButton*>(silme ? QStringLiteral("BtnSil") : QStringLiteral("BtnKaydet")), Qt::LeftButton);
    }
    Exec(QStringLiteral("drop trigger test_fiyat_hatasi on TBL_HIZMET_FIYAT"));
    QVERIFY2(p.Last().startsWith(QStringLiteral("error: ")) && p.Last().contains(QStringLiteral("Fiyat reddedildi")),
             qPrintable(p.Last()));
    QList<int> kalan;
    QSqlQuery q = Exec(QStringLiteral("select REF from TBL_HIZMET_FIYAT where HIZMET_REF >= 20 and FIYAT_TURU = 1 order by REF"));
    while (q.next())
      kalan << q.value(0).toInt();
    QCOMPARE(kalan, (silme ? QList<int>{202} : QList<int>{200, 201, 202}));
    QCOMPARE(Hedef(20).isNull(), silme);
    QCOMPARE(Hedef(21).toDouble(), silme ? 999.0 : 200.0);
    QVERIFY(Hedef(22).isNull());
    QCOMPARE(m_dm->TransactionCount, quint8(0));
  }
};

QTEST_MAIN(TestHizmetFiyat)
#include "test_hizmetfiyat.moc"
