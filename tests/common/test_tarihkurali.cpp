// Dates on the workstation's clock: a day typed, pasted or shown in any kind of date box is
// the same local day when it is read back, sent to the server and stored, in whatever zone
// the machine runs (the centres' Turkish time, and once more a zone west of Greenwich).
#include "FakeUser.h"
#include "KorDataM.h"
#include "KorDataSet.h"
#include "KorFieldLink.h"
#include "KorGirdi.h"
#include "TestDatabase.h"

#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QLineEdit>
#include <QTest>
#include <QTimeEdit>
#include <memory>

namespace {
// The kinds of date box the screens have.
enum TTur {
  Gun,        // a day box of the shared maker
  BosGun,     // one that may be empty
  SaatliGun,  // a day on a date-and-time widget (the column keeps its time)
  GunSaat,    // a day and a time
  ElYapimi,   // a QDateEdit made by Qt's own constructor, as a grid's delegate makes one
};

QDateTimeEdit* Yap(int tur, QWidget* p)
{
  switch (tur) {
  case Gun: return KorTarihKutusuYeni(p, QStringLiteral("EditGun"));
  case BosGun: return KorTarihKutusuYeni(p, QStringLiteral("EditBosGun"), QDate(), true);
  case SaatliGun: return KorTarihSaatKutusuYeni(p, QStringLiteral("EditSaatliGun"), QStringLiteral("dd.MM.yyyy"), true);
  case GunSaat: return KorTarihSaatKutusuYeni(p, QStringLiteral("EditGunSaat"), QStringLiteral("dd.MM.yyyy HH:mm"));
  default: {
    auto* e = new QDateEdit(p);
    e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return e;
  }
  }
}

const char* Ad(int tur)
{
  static const char* const adlar[] = {"day box", "empty-able day box", "day on a date-time box", "date and time box",
                                      "Qt's own QDateEdit"};
  return adlar[tur];
}

// A form of one captioned date box and a box to leave it for.
struct TEkran {
  QWidget w;
  QDateTimeEdit* kutu;
  QLineEdit* diger = new QLineEdit;
  explicit TEkran(int tur) : kutu(Yap(tur, nullptr))
  {
    auto* f = new QFormLayout(&w);
    f->addRow(QStringLiteral("Tarih"), kutu);
    f->addRow(QStringLiteral("Açıklama"), diger);
    w.show();
    QApplication::setActiveWindow(&w);
    (void)QTest::qWaitForWindowActive(&w);
  }
  // Typed as a clerk does: into the box from the one before it, then Tab; or pasted. A text
  // after ">" is typed into the month, the arrow moving there first.
  void Gir(QString s, bool yapistir)
  {
    diger->setFocus();
    QTest::keyClick(diger, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(kutu->hasFocus());
    if (s.startsWith(QLatin1Char('>'))) {
      s.remove(0, 1);
      QTest::keyClick(kutu, Qt::Key_Home);
      for (int i = 0; i < 3; ++i)
        QTest::keyClick(kutu, Qt::Key_Right);
      QCOMPARE(kutu->currentSection(), QDateTimeEdit::MonthSection);
    }
    if (yapistir) {
      QGuiApplication::clipboard()->setText(s);
      QTest::keySequence(kutu, QKeySequence::Paste);
    } else {
      QTest::keyClicks(kutu, s);
    }
    QTest::keyClick(kutu, Qt::Key_Tab);
    QVERIFY(diger->hasFocus());
  }
};

QString Metin(const QDateTime& dt) { return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }
}  // namespace

class TestTarihKurali : public QObject {
  Q_OBJECT
  TKorDM dm;

  // The value as the server takes it for a timestamp column.
  QString Sunucuda(const QDateTime& dt)
  {
    return dm.AppConnection.Scalar(QStringLiteral("SELECT to_char(CAST(? AS timestamp), 'YYYY-MM-DD HH24:MI:SS')"), {dt}).toString();
  }

private Q_SLOTS:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    dm.Connect(TTestDatabase::ConnectString());
    dm.RunSQL(QStringLiteral("CREATE TABLE TBL_TARIH_DENEME (REF integer NOT NULL PRIMARY KEY, TRH timestamp, ACK varchar(20))"));
  }

  // Every kind of box, typed or pasted into while it holds 03.11.2026 (14:30 where it shows a
  // time): the box shows the day typed, gives it back as that local day, and the server is sent
  // that day.
  void yazilanGun_data()
  {
    QTest::addColumn<int>("tur");
    QTest::addColumn<QString>("yazilan");
    QTest::addColumn<bool>("yapistir");
    QTest::addColumn<QDate>("gun");
    const struct {
      const char* ad;
      const char* yazilan;
      bool yapistir;
      QDate gun;
    } girisler[] = {
        {"a day", "17", false, QDate(2026, 11, 17)},
        {"the first day", "1", false, QDate(2026, 11, 1)},
        {"a day of two digits", "05", false, QDate(2026, 11, 5)},
        {"a month", ">12", false, QDate(2026, 12, 3)},
        {"a month of one digit", ">1", false, QDate(2026, 1, 3)},
        {"a day and a month", "15.12", false, QDate(2026, 12, 15)},
        {"a whole date", "15122026", false, QDate(2026, 12, 15)},
        {"a whole date with dots", "29.02.2024", false, QDate(2024, 2, 29)},
        {"a pasted date", "15.12.2026", true, QDate(2026, 12, 15)},
        {"a pasted date without dots", "01012027", true, QDate(2027, 1, 1)},
    };
    for (int tur = Gun; tur <= ElYapimi; ++tur)
      for (const auto& g : girisler)
        QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(Ad(tur)), QLatin1String(g.ad))))
            << tur << QString::fromLatin1(g.yazilan) << g.yapistir << g.gun;
  }
  void yazilanGun()
  {
    QFETCH(int, tur);
    QFETCH(QString, yazilan);
    QFETCH(bool, yapistir);
    QFETCH(QDate, gun);
    TFakePrompter p;
    TEkran e(tur);
    const QTime saat = tur == GunSaat ? QTime(14, 30) : QTime(0, 0);
    e.kutu->setDateTime(QDateTime(QDate(2026, 11, 3), saat));
    QCOMPARE(e.kutu->text(), tur == GunSaat ? QStringLiteral("03.11.2026 14:30") : QStringLiteral("03.11.2026"));
    e.Gir(yazilan, yapistir);
    QCOMPARE(p.Messages, QStringList());
    QCOMPARE(e.kutu->date(), gun);
    QVERIFY(e.kutu->text().startsWith(gun.toString(QStringLiteral("dd.MM.yyyy"))));
    QCOMPARE(e.kutu->timeSpec(), Qt::LocalTime);
    QCOMPARE(e.kutu->dateTime(), QDateTime(gun, saat));
    QCOMPARE(Sunucuda(e.kutu->dateTime()), Metin(QDateTime(gun, saat)));
    QCOMPARE(KorTarihlerYerinde(&e.w), true);
  }

  // A box made by hand with a local day put into it shows that day, before it is shown and
  // after; a UTC instant put into a box shows as the local day and time it is.
  void konanGunGosterilir_data()
  {
    QTest::addColumn<int>("tur");
    for (int tur = Gun; tur <= ElYapimi; ++tur)
      QTest::newRow(Ad(tur)) << tur;
  }
  void konanGunGosterilir()
  {
    QFETCH(int, tur);
    std::unique_ptr<QDateTimeEdit> kutu(Yap(tur, nullptr));
    KorYerelSaat(kutu.get());
    const QDateTime gece(QDate(2026, 12, 17), QTime(0, 0));
    kutu->setDateTime(gece);
    QCOMPARE(kutu->date(), gece.date());
    QCOMPARE(kutu->dateTime(), gece);
    kutu->show();
    QCOMPARE(kutu->date(), gece.date());
    const QDateTime utc = gece.toUTC();
    kutu->setDateTime(utc);
    QCOMPARE(kutu->dateTime(), gece);
    QCOMPARE(Sunucuda(utc), Metin(gece));
  }

  // A stored date bound to a box and saved again and again, as F2 saves a record: each save
  // stores the day typed at midnight (or the time typed), and a save of another field leaves
  // the date as it was; the box shows what is stored each time the row is read again.
  void kayitliTarihKaymaz_data()
  {
    QTest::addColumn<int>("tur");
    for (int tur = Gun; tur <= ElYapimi; ++tur)
      QTest::newRow(Ad(tur)) << tur;
  }
  void kayitliTarihKaymaz()
  {
    QFETCH(int, tur);
    const bool saatli = tur == GunSaat;
    dm.RunSQL(QStringLiteral("DELETE FROM TBL_TARIH_DENEME"));
    dm.RunSQL(QStringLiteral("INSERT INTO TBL_TARIH_DENEME (REF, TRH, ACK) VALUES (1, '2026-11-18 00:00', 'A')"));
    auto kayitli = [this] {
      return dm.AppConnection.Scalar(QStringLiteral("SELECT to_char(TRH, 'YYYY-MM-DD HH24:MI:SS') FROM TBL_TARIH_DENEME WHERE REF = 1"))
          .toString();
    };
    TFakePrompter p;
    TEkran e(tur);
    TKorQuery q(&dm.AppConnection);
    q.SQL = QStringLiteral("SELECT * FROM TBL_TARIH_DENEME WHERE REF = 1");
    TKorFieldLink link(&q);
    link.Bind(e.kutu, QStringLiteral("TRH"));
    link.Bind(e.diger, QStringLiteral("ACK"));
    const struct {
      const char* yazilan;  // into the date box; none: only the other box is typed into
      const char* kayit;
    } kayitlar[] = {
        {"18.11.2026", "2026-11-18 00:00:00"},  // typed as it is: nothing moves
        {"", "2026-11-18 00:00:00"},
        {"19", "2026-11-19 00:00:00"},
        {"", "2026-11-19 00:00:00"},
        {"29022024", "2024-02-29 00:00:00"},
        {"01", "2024-02-01 00:00:00"},
        {"", "2024-02-01 00:00:00"},
    };
    int n = 0;
    for (const auto& k : kayitlar) {
      q.Close();
      q.Open();
      const QDateTime once = q.FieldByName(QStringLiteral("TRH")).AsDateTime();
      QCOMPARE(e.kutu->date(), once.date());  // shown as stored
      QCOMPARE(e.kutu->dateTime(), once);
      q.Edit();
      QString yazilan = QString::fromLatin1(k.yazilan);
      if (saatli && yazilan.size() == 8)
        yazilan += QStringLiteral("0000");  // the time typed too
      if (!yazilan.isEmpty())
        e.Gir(yazilan, false);
      e.diger->setFocus();
      e.diger->selectAll();
      QTest::keyClicks(e.diger, QStringLiteral("A%1").arg(++n));
      link.StoreEdits();
      q.Post();
      QCOMPARE(p.Messages, QStringList());
      QCOMPARE(kayitli(), QString::fromLatin1(k.kayit));
    }
  }

  // Every bound kind of date and time box takes the same valid keys into an empty column and
  // over a stored value: typed as a clerk types them (with or without separators), the value
  // is stored as typed, and the row read again shows it. Midnight is a time like any other.
  void gecerliDegerBostanVeDoludan_data()
  {
    QTest::addColumn<int>("tur");  // -1: a time box
    QTest::addColumn<bool>("bos");
    QTest::addColumn<QString>("yazilan");
    QTest::addColumn<QDateTime>("saklanan");  // its day for a time box is not compared
    const struct {
      int tur;
      const char* yazilan;
      QDateTime saklanan;
    } girisler[] = {
        {-1, "0830", QDateTime(QDate(2000, 1, 1), QTime(8, 30))},
        {-1, "23:59", QDateTime(QDate(2000, 1, 1), QTime(23, 59))},
        {-1, "0000", QDateTime(QDate(2000, 1, 1), QTime(0, 0))},
        {-1, "00:00", QDateTime(QDate(2000, 1, 1), QTime(0, 0))},
        {Gun, "29022024", QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
        {Gun, "31.12.2026", QDateTime(QDate(2026, 12, 31), QTime(0, 0))},
        {BosGun, "29.02.2024", QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
        {BosGun, "31122026", QDateTime(QDate(2026, 12, 31), QTime(0, 0))},
        {SaatliGun, "29.02.2024", QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
        {GunSaat, "29.02.2024 00:00", QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
        {GunSaat, "311220262359", QDateTime(QDate(2026, 12, 31), QTime(23, 59))},
    };
    for (const auto& g : girisler)
      for (const bool bos : {true, false})
        QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3")
                                     .arg(g.tur < 0 ? QStringLiteral("time box") : QLatin1String(Ad(g.tur)),
                                          QLatin1String(g.yazilan), bos ? QStringLiteral("from empty") : QStringLiteral("over a value"))))
            << g.tur << bos << QString::fromLatin1(g.yazilan) << g.saklanan;
  }
  void gecerliDegerBostanVeDoludan()
  {
    QFETCH(int, tur);
    QFETCH(bool, bos);
    QFETCH(QString, yazilan);
    QFETCH(QDateTime, saklanan);
    const bool saat = tur < 0;
    dm.RunSQL(QStringLiteral("DELETE FROM TBL_TARIH_DENEME"));
    dm.RunSQL(bos ? QStringLiteral("INSERT INTO TBL_TARIH_DENEME (REF, TRH, ACK) VALUES (1, NULL, 'A')")
                  : QStringLiteral("INSERT INTO TBL_TARIH_DENEME (REF, TRH, ACK) VALUES (1, '2025-06-15 09:00', 'A')"));
    TFakePrompter p;
    QWidget w;
    auto* f = new QFormLayout(&w);
    QDateTimeEdit* kutu = saat ? KorSaatKutusuYeni(nullptr, QStringLiteral("EditSaat"), QStringLiteral("HH:mm")) : Yap(tur, nullptr);
    auto* diger = new QLineEdit;
    f->addRow(QStringLiteral("Tarih"), kutu);
    f->addRow(QStringLiteral("Açıklama"), diger);
    TKorQuery q(&dm.AppConnection);
    q.SQL = QStringLiteral("SELECT * FROM TBL_TARIH_DENEME WHERE REF = 1");
    q.Open();
    TKorFieldLink link(&q);
    link.Bind(kutu, QStringLiteral("TRH"));
    link.Bind(diger, QStringLiteral("ACK"));
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    const auto gosterilen = [&](const QDateTime& dt) {
      return dt.toString(saat ? QStringLiteral("HH:mm") : kutu->displayFormat());
    };
    if (bos)
      QCOMPARE(kutu->text().trimmed(), QString());
    else
      QCOMPARE(kutu->text(), gosterilen(QDateTime(QDate(2025, 6, 15), QTime(9, 0))));
    diger->setFocus();
    QTest::keyClick(diger, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(kutu->hasFocus());
    QTest::keyClicks(kutu, yazilan);
    QTest::keyClick(kutu, Qt::Key_Tab);
    QCOMPARE(p.Messages, QStringList());
    QCOMPARE(kutu->text(), gosterilen(saklanan));
    link.StoreEdits();
    q.Post();
    QCOMPARE(p.Messages, QStringList());
    const QDateTime kayit = dm.AppConnection.Scalar(QStringLiteral("SELECT TRH FROM TBL_TARIH_DENEME WHERE REF = 1")).toDateTime();
    if (saat)
      QCOMPARE(kayit.time(), saklanan.time());
    else if (tur != GunSaat && !bos)
      QCOMPARE(kayit, QDateTime(saklanan.date(), QTime(9, 0)));  // a day box keeps the column's time
    else
      QCOMPARE(kayit, saklanan);
    q.Close();
    q.Open();
    QCOMPARE(kutu->text(), gosterilen(saklanan));
    // Saved again untouched, the value stays; emptied with Delete, the column is emptied.
    q.Edit();
    link.StoreEdits();
    q.Post();
    QCOMPARE(dm.AppConnection.Scalar(QStringLiteral("SELECT TRH FROM TBL_TARIH_DENEME WHERE REF = 1")).toDateTime(), kayit);
    if (saat || tur == BosGun || tur == SaatliGun) {
      q.Edit();
      kutu->setFocus();
      QTest::keyClick(kutu, Qt::Key_Delete);
      QTest::keyClick(kutu, Qt::Key_Tab);
      link.StoreEdits();
      q.Post();
      QVERIFY(dm.AppConnection.Scalar(QStringLiteral("SELECT TRH FROM TBL_TARIH_DENEME WHERE REF = 1")).isNull());
      QCOMPARE(kutu->text().trimmed(), QString());
    }
  }
};

QTEST_MAIN(TestTarihKurali)
#include "test_tarihkurali.moc"
