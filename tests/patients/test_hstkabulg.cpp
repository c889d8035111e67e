/*
 * Drives the admissions list TFormHstKabulG against a database and checks what it finds, sums,
 * prints, opens and deletes. initTestCase fills one small fixture that the tests share, so a test
 * that adds admissions or invoices takes them out again; otherwise the exact REF lists expected
 * elsewhere would change. The usual path is criteria handed to AramaKriterleri by control name, a
 * trigger of ActionBul, then a look at QueryG. TFakePrompter collects messages and supplies
 * answers, and modal screens are served by a handler given to OnModal before the action that opens
 * them. Tests about tabs build the whole desk through TDesk.
 */
#include "AnaMenuHaklari.h"
#include "BankoF.h"
#include "CurrentParam.h"
#include "EkranYok.h"
#include "OnModal.h"
#include "PrintedGrid.h"
#include "DM.h"
#include "FakeUser.h"
#include "HstKabulG.h"
#include "KorGroupModel.h"
#include "KorText.h"
#include "TestSql.h"
#include "QueryF.h"
#include "ScreenRegistry.h"
#include "TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {


// Sorted, so a comparison says which rows came back but nothing of their order. Duplicates are
// kept on purpose: an admission with two invoices must show up twice. Sorting as text is enough
// while the fixture's REFs all have three digits.
QStringList Refs(const TFormHstKabulG& g)
{
  QStringList r = ListValues(g, QStringLiteral("REF"));
  std::sort(r.begin(), r.end());
  return r;
}

}  // namespace

// The real reception desk with the admissions list it embeds, as the user has it.
struct TDesk {
  // Must stay the first member: List and Pages are initialised from it, in order of declaration.
  // Both are borrowed pointers into the desk and are valid only as long as it lives.
  TFormBankoF Banko;
  TFormHstKabulG* List = qobject_cast<TFormHstKabulG*>(Banko.FormProtokolList);
  QTabWidget* Pages = Banko.cxPageControl1;
};

// Qt Test runs initTestCase once and init before each test function, and before each data row of
// one. Rows in the database therefore outlive a test, while the globals set in init don't carry
// over.
class TestHstKabulG : public QObject, TTestSql {
  Q_OBJECT
  QDate m_today;


private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_hstkabulg"));
    // The day is the server's, not the workstation's, because the rows below are stored under it;
    // filters puts it in place of the dates in its table.
    m_today = m_dm->ServerDate().date();
    Exec(QStringLiteral("insert into TBL_SOSYAL_GUVENCE (REF, ACK, SIRANO) values (1, 'SGK', 1), (2, 'ÖZEL', 2)"));
    Exec(QStringLiteral("insert into TBL_KURUM_BRM (REF, KOD, ACK) values (5, 'M', 'MUHASEBE')"));
    // İ/i and I/ı are in the names so that searches typed in lower case need Turkish case rules to
    // match. Patient 5 has neither surname nor identity number and gets an admission only in
    // sumsAndFooter.
    Exec(QStringLiteral("insert into TBL_KIMLIK (REF, ADI, SOYADI, TCKIMLIK) values "
                        "(1, 'İSMAİL', 'ŞİMŞEK', '12345678901'), (2, 'IŞIL', 'ÇAĞLAR', '22345678901'), "
                        "(3, 'AY', 'KAYA', '32345678901'), (4, 'AHMET', 'YILMAZ', '42345678901'), (5, 'NUR', NULL, NULL)"));
    const QDateTime today(m_today, QTime(9, 30));
    const QDateTime old(m_today.addDays(-100), QTime(10, 0));
    // The four admissions differ so that each filter picks a different set: 101 and 102 are of
    // today, 103 and 104 a hundred days old; 101 and 103 have DURUM 0, 102 and 104 have 1; 101 and
    // 104 have security 1, 102 and 103 have 2. Changing one value here shifts expected lists in
    // several tests.
    Exec(QStringLiteral("insert into TBL_HSTKABUL (REF, KIMLIK_REF, TRH, DURUM, SOS_GUV_REF, OZEL_KOD, MEDULA_TAKIP_NO, "
                        "MEDULA_TEDAVI_TURU, MEDULA_ESKI_TAKIPNO, BIRIM_REF, MEDULA_ODEME_DURUM, MEDULA_CALISMA_DURUMU) values "
                        "(101, 1, ?, 0, 1, 'A1', 'T101', 1, NULL, NULL, 0, 1), "
                        "(102, 2, ?, 1, 2, 'A12', 'T102', 3, NULL, NULL, 0, 2), "
                        "(103, 3, ?, 0, 2, NULL, NULL, 3, 'E1', 5, 0, 0), "
                        "(104, 4, ?, 1, 1, 'B1', 'T104', NULL, NULL, NULL, 3, 0)"),
         {today, today, old, old});
    // For admission 101 the patient's balance is 100 - 40 = 60. The row with TIP 30 and 999 must
    // stay out of it, and is large enough to show at once if it gets in.
    Exec(QStringLiteral("insert into TBL_CHISLEM (REF, CARI_REF, TIP, BORC, ALACAK) values "
                        "(1, 101, 0, 100, 0), (2, 101, 10, 0, 40), (3, 101, 30, 999, 0)"));
    Exec(QStringLiteral("insert into TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, KURUM_TUTAR) values (1, 101, 25), (2, 101, 5)"));
    // Two invoices on one admission put 104 on two rows of the list, which is why it is expected
    // twice wherever invoices are joined in.
    Exec(QStringLiteral("insert into TBL_FATURA (REF, FISNO, HSTKABUL_REF) values (1, 'F1', 104), (2, 'F2', 104)"));
  }

  void init()
  {
    // Some tests change these globals and don't put them back, so each one starts from here: a
    // user of type 2, the visit record as the screen to open, and no main window. DB_MaxRecords
    // isn't among them; a test that changes it has to restore it.
    CurrentUser.UserType = 2;
    CurrentUser.MuayeneEkranTuru = 1;
    CurrentParam.AnaMenuFormu = nullptr;
  }

  void filters_data()
  {
    // The criteria go in through AramaKriterleri under the names of the controls. The next three
    // columns are typed straight into EditOzelKod, EditBirim and EditSehir, the last of which
    // takes the Özel Şart condition. The refs must be listed in sorted order, with repeats, as
    // Refs returns them.
    QTest::addColumn<QVariantMap>("criteria");
    QTest::addColumn<QString>("groupCode");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QStringList>("refs");
    const QDate none;
    // Gives the nested braces in the rows a type; a bare brace list can't be an operand of <<.
    auto m = [](std::initializer_list<std::pair<const QString, QVariant>> l) { return QVariantMap(l); };
    QTest::newRow("open admissions") << m({{"ComboIslemKayitDurumu", 0}}) << ""
                                     << ""
                                     << "" << QStringList{"101", "103"};
    QTest::newRow("archive, once per invoice")
        << m({{"ComboIslemKayitDurumu", 1}}) << ""
        << ""
        << "" << QStringList{"102", "104", "104"};
    QTest::newRow("Tüm kayıtlar adds no state")
        << m({{"ComboIslemKayitDurumu", 9}}) << ""
        << ""
        << "" << QStringList{"101", "102", "103", "104", "104"};
    QTest::newRow("social security") << m({{"ComboIslemKayitDurumu", 9}, {"EditSosyalGuvence", 2}}) << ""
                                     << ""
                                     << ""
                                     << QStringList{"102", "103"};
    // T102 belongs to an admission with DURUM 1 and security 2, so either of the other two
    // criteria alone would have excluded it. Finding 102 shows that they were dropped.
    QTest::newRow("follow-up number overrides state and security")
        << m({{"ComboIslemKayitDurumu", 0}, {"EditSosyalGuvence", 1}, {"EditTakipNo", "T102"}}) << ""
        << ""
        << ""
        << QStringList{"102"};
    QTest::newRow("protocol number overrides state and security")
        << m({{"ComboIslemKayitDurumu", 0}, {"EditSosyalGuvence", 1}, {"EditProtokol", 102}}) << ""
        << ""
        << ""
        << QStringList{"102"};
    QTest::newRow("group code matches exactly")
        << m({{"ComboIslemKayitDurumu", 9}}) << "A1"
        << ""
        << "" << QStringList{"101"};
    // A1% takes in A1 and A12 but not B1, while plain A1 in the row above leaves A12 out.
    QTest::newRow("group code with % by prefix")
        << m({{"ComboIslemKayitDurumu", 9}}) << "A1%"
        << ""
        << "" << QStringList{"101", "102"};
    // Plain upper-casing would turn ismail into ISMAIL, which is not the stored İSMAİL; the dotted
    // i has to be kept.
    QTest::newRow("lower-case name with dotted i")
        << m({{"ComboIslemKayitDurumu", 9}, {"EditAdi", "ismail"}}) << ""
        << ""
        << "" << QStringList{"101"};
    QTest::newRow("lower-case surname prefix")
        << m({{"ComboIslemKayitDurumu", 9}, {"EditSoyadi", "şimş"}}) << ""
        << ""
        << "" << QStringList{"101"};
    QTest::newRow("lower-case dotless ı")
        << m({{"ComboIslemKayitDurumu", 9}, {"EditAdi", "ışıl"}}) << ""
        << ""
        << "" << QStringList{"102"};
    // The name a fits both AY and AHMET by prefix; the surname kay leaves only AY KAYA, so the two
    // criteria are joined with and.
    QTest::newRow("name and surname") << m({{"ComboIslemKayitDurumu", 9}, {"EditAdi", "a"}, {"EditSoyadi", "kay"}}) << ""
                                      << ""
                                      << "" << QStringList{"103"};
    // Passed on as a wildcard, % would match every name. No stored name starts with that
    // character, so the right result is empty.
    QTest::newRow("a typed % is a letter")
        << m({{"ComboIslemKayitDurumu", 9}, {"EditAdi", "%"}}) << ""
        << ""
        << "" << QStringList{};
    QTest::newRow("identity number prefix")
        << m({{"ComboIslemKayitDurumu", 9}, {"EditKimlikNo", "2234"}}) << ""
        << ""
        << "" << QStringList{"102"};
    QTest::newRow("whole identity number")
        << m({{"ComboIslemKayitDurumu", 9}, {"EditKimlikNo", "42345678901"}}) << ""
        << ""
        << "" << QStringList{"104", "104"};
    // A whole identity number doesn't override the other boxes the way a protocol number does: its
    // owner is YILMAZ, not KAYA, so nothing is found.
    QTest::newRow("whole identity number with a surname that is not theirs")
        << m({{"ComboIslemKayitDurumu", 9}, {"EditKimlikNo", "42345678901"}, {"EditSoyadi", "kaya"}}) << ""
        << ""
        << ""
        << QStringList{};
    QTest::newRow("unit prefix") << m({{"ComboIslemKayitDurumu", 9}}) << ""
                                 << "muha"
                                 << "" << QStringList{"103"};
    // Both dates are swapped for the server's day in filters. The rows stand at 09:30, so the last
    // date has to cover its whole day; an upper bound at midnight would lose them.
    QTest::newRow("today as first and last date")
        << m({{"ComboIslemKayitDurumu", 9}, {"EditIlkTrh", QDate::currentDate()}, {"EditSonTrh", QDate::currentDate()}})
        << ""
        << ""
        << "" << QStringList{"101", "102"};
    // KAYA brings 103 and the REF brings 104, once for each of its two invoices.
    QTest::newRow("a valid Özel Şart filters")
        << m({{"ComboIslemKayitDurumu", 9}}) << ""
        << ""
        << "TBL_KIMLIK.SOYADI = 'KAYA' or TBL_HSTKABUL.REF = 104"
        << QStringList{"103", "104", "104"};
    Q_UNUSED(none);
  }
  void filters()
  {
    QFETCH(QVariantMap, criteria);
    QFETCH(QString, groupCode);
    QFETCH(QString, unit);
    QFETCH(QString, condition);
    QFETCH(QStringList, refs);
    // The dates of the table are the workstation's; the fixture's day is the server's.
    for (const char* k : {"EditIlkTrh", "EditSonTrh"})
      if (criteria.contains(QLatin1String(k)))
        criteria[QLatin1String(k)] = m_today;
    TFakePrompter p;
    TFormHstKabulG g;
    g.AramaKriterleri(criteria);
    g.EditOzelKod->setText(groupCode);
    g.EditBirim->setText(unit);
    g.EditSehir->setText(condition);
    g.ActionBul->trigger();
    // Checked before the rows, so a refused condition fails with its own message instead of as a
    // wrong list.
    QCOMPARE(p.Messages, QStringList());
    QVERIFY(g.QueryG.Active());
    QCOMPARE(Refs(g), refs);
  }

  // A whole identity number finds what "starts with" finds (the column holds passport numbers
  // too), through the number's own index; a number the collation only ranks alike (a wide
  // digit) is not taken for it, nor a shorter one.
  void wholeIdentityNumberStartsWith()
  {
    // Three near neighbours of 104's number: 6 has it with a letter behind, so it starts with the
    // number and counts; 7 has a wide digit in second place; 8 is one digit short. Only the first
    // may be found, as admission 105.
    Exec(QStringLiteral("insert into TBL_KIMLIK (REF, ADI, SOYADI, TCKIMLIK) values "
                        "(6, 'JOHN', 'SMITH', '42345678901A'), (7, 'ALİ', 'GENİŞ', '４2345678901'), (8, 'VELİ', 'KISA', '4234567890')"));
    Exec(QStringLiteral("insert into TBL_HSTKABUL (REF, KIMLIK_REF, TRH, DURUM) values (105, 6, now(), 0), (106, 7, now(), 0), "
                        "(107, 8, now(), 0)"));
    // Runs on each way out, also when a failed QCOMPARE returns early, so the extra patients can't
    // reach later tests. The admissions go before the patients they refer to.
    const auto temizle = qScopeGuard([this] {
      Exec(QStringLiteral("delete from TBL_HSTKABUL where REF in (105, 106, 107)"));
      Exec(QStringLiteral("delete from TBL_KIMLIK where REF in (6, 7, 8)"));
    });
    TFakePrompter p;
    TFormHstKabulG g;
    g.AramaKriterleri({{QStringLiteral("ComboIslemKayitDurumu"), 9}, {QStringLiteral("EditKimlikNo"), QStringLiteral("42345678901")}});
    g.ActionBul->trigger();
    QCOMPARE(p.Messages, QStringList());
    QCOMPARE(Refs(g), (QStringList{"104", "104", "105"}));
    // The same question put to the table directly, as a check on the expected list. 104 comes once
    // here because no invoices are joined in.
    QStringList basliyor;
    QSqlQuery q = m_dm->AppConnection.Exec(QStringLiteral(
        "select H.REF from TBL_HSTKABUL H join TBL_KIMLIK K on K.REF = H.KIMLIK_REF where K.TCKIMLIK like '42345678901%' order by 1"));
    while (q.next())
      basliyor << q.value(0).toString();
    QCOMPARE(basliyor, (QStringList{"104", "105"}));
    Exec(QStringLiteral("begin"));
    // On a table this small the planner would read everything in sequence whatever indexes exist,
    // so that path is priced out. With set local the setting ends with the transaction, which is
    // why begin and rollback enclose the explain.
    Exec(QStringLiteral("set local enable_seqscan = off"));
    // Explains the statement the list has just run, with its own parameters, so the plan belongs
    // to the real search and not to a copy of it.
    QSqlQuery e = m_dm->AppConnection.Exec(QStringLiteral("explain ") + g.SonSql(), g.QueryG.Params);
    QString plan;
    while (e.next())
      plan += e.value(0).toString() + QLatin1Char('\n');
    Exec(QStringLiteral("rollback"));
    QVERIFY2(plan.contains(QStringLiteral("tbl_kimlik25"), Qt::CaseInsensitive), qPrintable(plan));
  }

  void sumsAndFooter()
  {
    TFakePrompter p;
    TFormHstKabulG g;
    g.AramaKriterleri({{QStringLiteral("EditProtokol"), 101}});
    g.ActionBul->trigger();
    QCOMPARE(g.QueryG.RecordCount(), 1);
    // 100 - 40, with the 999 of TIP 30 left out; the institution's share below is 25 + 5.
    QCOMPARE(g.QueryG.FieldByName(QStringLiteral("KISI_BAKIYE")).AsFloat(), 60.0);  // staff shares are not the patient's
    QCOMPARE(g.QueryG.FieldByName(QStringLiteral("KURUM_TUTAR")).AsFloat(), 30.0);
    QCOMPARE(g.QueryG.FieldByName(QStringLiteral("KIMLIK_ADSOY")).AsString(), QStringLiteral("İSMAİL ŞİMŞEK"));
    QCOMPARE(g.LabelFooter->text(), QStringLiteral("1 Kayıt      Kişi Bakiye: 60,00      Kurum Tut.: 30,00"));
    // Patient 5 has a NULL surname. Joined with || in SQL, a NULL part makes the whole text NULL,
    // so the name has to be built in a way that still gives NUR, without a trailing space.
    Exec(QStringLiteral("insert into TBL_HSTKABUL (REF, KIMLIK_REF, DURUM) values (106, 5, 0)"));
    g.AramaKriterleri({{QStringLiteral("EditProtokol"), 106}});
    g.ActionBul->trigger();
    QCOMPARE(g.QueryG.FieldByName(QStringLiteral("KIMLIK_ADSOY")).AsString(), QStringLiteral("NUR"));  // no surname
    Exec(QStringLiteral("delete from TBL_HSTKABUL where REF = 106"));
    // With a patient and an institution invoice the admission stands on two rows; its sums
    // count once.
    Exec(QStringLiteral("insert into TBL_FATURA (REF, FISNO, HSTKABUL_REF) values (91, 'F91', 101), (92, 'F92', 101)"));
    g.AramaKriterleri({{QStringLiteral("EditProtokol"), 101}});
    g.ActionBul->trigger();
    // Removed before the checks, since a failing QCOMPARE leaves the function and would leave 101
    // doubled for the tests after it. The list keeps the rows it has already read.
    Exec(QStringLiteral("delete from TBL_FATURA where REF in (91, 92)"));
    QCOMPARE(g.QueryG.RecordCount(), 2);
    QCOMPARE(g.LabelFooter->text(), QStringLiteral("2 Kayıt      Kişi Bakiye: 60,00      Kurum Tut.: 30,00"));
  }

  // "Listedeki Kayıtları Yazdır" prints the code columns in the words the list shows them in.
  void listPrintedAsShown()
  {
    // Gives the reason column a code to translate; the other two codes come from the fixture,
    // where 101 has DURUM 0 and MEDULA_TEDAVI_TURU 1. It is set back to NULL as soon as the grid
    // is printed, ahead of the checks.
    Exec(QStringLiteral("update TBL_HSTKABUL set GEL_NEDEN = 1 where REF = 101"));
    TFakePrompter p;
    TFormHstKabulG g;
    g.AramaKriterleri({{QStringLiteral("EditProtokol"), 101}});
    g.ActionBul->trigger();
    const TPrintedGrid printed = PrintGrid(g.ActionPrintGrid);
    Exec(QStringLiteral("update TBL_HSTKABUL set GEL_NEDEN = NULL where REF = 101"));
    QVERIFY(printed.Opened);
    QCOMPARE(int(printed.Rows.size()), 1);
    QCOMPARE(printed.Cell(0, QStringLiteral("Geliş Nedeni")).Text, QStringLiteral("Kontrol"));
    QCOMPARE(printed.Cell(0, QStringLiteral("Durum")).Text, QStringLiteral("Açık"));
    QCOMPARE(printed.Cell(0, QStringLiteral("Ted.Türü")).Text, QStringLiteral("Ayaktan"));
    QCOMPARE(printed.Cell(0, QStringLiteral("Tarih")).Text, m_today.toString(QStringLiteral("dd.MM.yyyy")));
    // The cell carries a real date beside its text, and only the day: the 09:30 stored in TRH is
    // gone.
    QCOMPARE(printed.Cell(0, QStringLiteral("Tarih")).Value, QVariant(m_today));
    QCOMPARE(p.Messages, QStringList());
  }

  void rowLimitAndInitialSort()
  {
    TFakePrompter p;
    const int kept = CurrentParam.DB_MaxRecords;
    // The limit counts admissions, not rows.
    CurrentParam.DB_MaxRecords = 2;
    TFormHstKabulG g;
    g.AramaKriterleri({{QStringLiteral("ComboIslemKayitDurumu"), 9}});
    g.ActionBul->trigger();
    // The two newest admissions, whatever their invoices add.
    QCOMPARE(Refs(g), (QStringList{"101", "102"}));
    // The full search ignores the limit of 2 that is still set: four admissions plus one more row
    // for the second invoice of 104 make 5.
    g.ActionBulTamami->trigger();
    QCOMPARE(g.QueryG.RecordCount(), 5);
    CurrentParam.DB_MaxRecords = kept;
    // The grid shows the smallest institution amount first.
    const int c = g.QueryG.FindField(QStringLiteral("KURUM_TUTAR"));
    // Only 101 has an institution amount, 25 + 5, so in rising order its 30 has to stand on the
    // last row of the sorted model.
    QCOMPARE(g.QueryGGroup->index(g.QueryGGroup->rowCount() - 1, c).data(Qt::EditRole).toDouble(), 30.0);
  }

  void patientSearchUnderTheRowLimit_data()
  {
    QTest::addColumn<int>("limit");
    // The name a fits 103 and 104, both old, while the newest admissions of all are 101 and 102. A
    // limit applied ahead of the name filter would therefore find nobody. With limit 2 three rows
    // come back, because 104 counts once but stands on two.
    QTest::addColumn<QStringList>("refs");
    // Two patients' admissions: within the newest ones (limit 1, 2) or fewer than the limit (3).
    QTest::newRow("newest hold the rows") << 1 << QStringList{"103"};
    QTest::newRow("as many as the limit") << 2 << QStringList{"103", "104", "104"};
    QTest::newRow("fewer than the limit") << 3 << QStringList{"103", "104", "104"};
  }
  void patientSearchUnderTheRowLimit()
  {
    QFETCH(int, limit);
    QFETCH(QStringList, refs);
    // 103 and 104 are stored with the same time, so which one is newer would be open. An hour more
    // makes 103 the newest match for limit 1; the hour is taken off again below, before the
    // checks.
    Exec(QStringLiteral("update TBL_HSTKABUL set TRH = TRH + interval '1 hour' where REF = 103"));
    TFakePrompter p;
    const int kept = CurrentParam.DB_MaxRecords;
    CurrentParam.DB_MaxRecords = limit;
    TFormHstKabulG g;
    g.AramaKriterleri({{QStringLiteral("ComboIslemKayitDurumu"), 9}, {QStringLiteral("EditAdi"), QStringLiteral("a")}});
    g.ActionBul->trigger();
    // Restored right after the search, ahead of any check that could leave the function early.
    CurrentParam.DB_MaxRecords = kept;
    Exec(QStringLiteral("update TBL_HSTKABUL set TRH = TRH - interval '1 hour' where REF = 103"));
    QCOMPARE(p.Messages, QStringList());
    QCOMPARE(Refs(g), refs);
  }

  void colours()
  {
    TFakePrompter p;
    TFormHstKabulG g;
    g.AramaKriterleri({{QStringLiteral("ComboIslemKayitDurumu"), 9}});
    g.ActionBul->trigger();
    // Looks the row up by REF, because SatirRengi takes a row index and the order of the rows
    // isn't fixed here.
    auto colour = [&g](int ref) {
      const int k = g.QueryG.FindField(QStringLiteral("REF"));
      for (int i = 0; i < g.QueryG.RecordCount(); ++i)
        if (g.QueryG.ValueAt(i, k).toInt() == ref)
          return g.SatirRengi(i);
      return QColor();
    };
    // In the fixture 102 and 103 both have MEDULA_TEDAVI_TURU 3 and 101 has 1. 103 also has a
    // value in MEDULA_ESKI_TAKIPNO, and its yellow has to win over cyan.
    QCOMPARE(colour(101), QColor());
    QCOMPARE(colour(102), QColor(Qt::cyan));    // day treatment
    QCOMPARE(colour(103), QColor(Qt::yellow));  // a control visit, though day treatment too
  }

  void freeConditionChangesNothing_data()
  {
    // Each of the first five texts would leave a trace if it ran: rows gone, a DURUM of 5, or a
    // sequence moved on. The last two can't be parsed at all.
    QTest::addColumn<QString>("condition");
    QTest::newRow("a second statement") << "1=1; DELETE FROM TBL_HSTKABUL";
    QTest::newRow("closing the brackets first") << "1=1); DELETE FROM TBL_HSTKABUL WHERE (1=1";
    QTest::newRow("ending the transaction") << "1=1\n); COMMIT; DELETE FROM TBL_HSTKABUL; SELECT 1 WHERE (1=1";
    QTest::newRow("an UPDATE in a subquery")
        << "exists (with d as (update TBL_HSTKABUL set DURUM = 5 returning 1) select 1 from d)";
    // Reads like a harmless comparison, with no writing keyword in it. A sequence also keeps its
    // new value after a rollback, so undoing the transaction wouldn't hide the call.
    QTest::newRow("a writing function") << "nextval('tbl_hstkabul_ref_seq') > 0";
    QTest::newRow("a syntax error") << "TBL_HSTKABUL.REF = = 1";
    QTest::newRow("an unterminated quote") << "TBL_KIMLIK.ADI = 'AHMET";
  }
  void freeConditionChangesNothing()
  {
    QFETCH(QString, condition);
    // The state before the search; the same three figures are read again at the end and must be
    // equal.
    const int before = Count(QStringLiteral("select count(*) from TBL_HSTKABUL"));
    const int open = Count(QStringLiteral("select count(*) from TBL_HSTKABUL where DURUM = 5"));
    const qint64 seq = m_dm->AppConnection.Scalar(QStringLiteral("select last_value from tbl_hstkabul_ref_seq")).toLongLong();
    QStringList sent;
    // The recorder holds a reference to sent, so it has to be taken off before sent goes out of
    // scope. It is removed right after the search, which also keeps the test's own statements out
    // of the list.
    m_dm->SetStatementRecorder([&sent](const QString& s) { sent << s; });
    TFakePrompter p;
    TFormHstKabulG g;
    g.AramaKriterleri({{QStringLiteral("ComboIslemKayitDurumu"), 9}});
    g.EditSehir->setText(condition);
    g.ActionBul->trigger();
    m_dm->SetStatementRecorder({});
    QCOMPARE(p.Messages.size(), 1);
    QVERIFY2(p.Last().startsWith(QStringLiteral("error: Özel Şart: ")), qPrintable(p.Last()));
    // Some explanation must follow the prefix; a bare heading would tell the user nothing.
    QVERIFY(p.Last().size() > QStringLiteral("error: Özel Şart: ").size());
    // The program's own query text, which a syntax error quotes from where it went wrong,
    // stays out.
    QVERIFY2(!p.Last().contains(QStringLiteral(" at or near ")), qPrintable(p.Last()));
    QVERIFY(!g.QueryG.Active());
    // Refused by the condition's grammar before the server: no statement carries the text.
    for (const QString& s : std::as_const(sent))
      QVERIFY2(!s.contains(condition), qPrintable(s));
    QVERIFY(!m_dm->AppConnection.InFailedTransaction());
    QCOMPARE(Count(QStringLiteral("select count(*) from TBL_HSTKABUL")), before);
    QCOMPARE(Count(QStringLiteral("select count(*) from TBL_HSTKABUL where DURUM = 5")), open);
    QCOMPARE(m_dm->AppConnection.Scalar(QStringLiteral("select last_value from tbl_hstkabul_ref_seq")).toLongLong(), seq);
    // The connection is back to normal work.
    Exec(QStringLiteral("update TBL_HSTKABUL set SAAT = '09:30' where REF = 101"));
  }

  void searchesUseTheFoldedIndexes_data()
  {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("index");
    QTest::newRow("surname") << "TBL_KIMLIK.SOYADI"
                             << "tbl_kimlik_idx3";
    QTest::newRow("identity number") << "TBL_KIMLIK.TCKIMLIK"
                                     << "tbl_kimlik_idx4";
  }
  void searchesUseTheFoldedIndexes()
  {
    QFETCH(QString, column);
    QFETCH(QString, index);
    Exec(QStringLiteral("begin"));
    Exec(QStringLiteral("set local enable_seqscan = off"));
    // An index on an expression serves only a query that has the same expression, so the helpers
    // that build condition and pattern have to stay in step with the index definitions. Plain
    // explain doesn't run the select, so it doesn't matter that şi is no identity number.
    QSqlQuery q = m_dm->AppConnection.Exec(QStringLiteral("explain select REF from TBL_KIMLIK where ") +
                                               SearchLikeCondition(column, QStringLiteral("?")),
                                           {SearchPatternText(QStringLiteral("şi")) + QLatin1Char('%')});
    QString plan;
    while (q.next())
      plan += q.value(0).toString() + QLatin1Char('\n');
    Exec(QStringLiteral("rollback"));
    QVERIFY2(plan.contains(index, Qt::CaseInsensitive), qPrintable(plan));
  }

  void invoicedAdmission_data()
  {
    QTest::addColumn<int>("userType");
    QTest::addColumn<int>("tabs");
    // The count includes the list's own page: 1 means no record was opened, 2 that one was.
    QTest::newRow("an ordinary user stops") << 0 << 1;
    QTest::newRow("UserType 2 is warned and goes on") << 2 << 2;
  }
  void invoicedAdmission()
  {
    QFETCH(int, userType);
    QFETCH(int, tabs);
    CurrentUser.UserType = quint8(userType);
    TFakePrompter p;
    TDesk desk;
    desk.List->AramaKriterleri({{QStringLiteral("EditProtokol"), 104}});
    desk.List->ActionBul->trigger();
    desk.List->ActionKayitDegistir->trigger();
    // One warning for both kinds of user, and only one although 104 has two invoices.
    QCOMPARE(p.Messages, QStringList{QStringLiteral("warning: DİKKAT: Faturalanması yapılmış kaydı değiştiremezsiniz")});
    QCOMPARE(desk.Pages->count(), tabs);
  }

  void visitScreenByKind_data()
  {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("screen");
    QTest::newRow("examination record") << 2 << "TFormPoliklinikF";
    QTest::newRow("visit record") << 1 << "TFormHastaM3F";
  }
  void visitScreenByKind()
  {
    QFETCH(int, kind);
    QFETCH(QString, screen);
    CurrentUser.MuayeneEkranTuru = kind;
    TFakePrompter p;
    TDesk desk;
    QVERIFY(desk.List);
    QWidget* w = desk.List->PanelEkle(104, true, true);
    QVERIFY(w);
    QCOMPARE(QLatin1String(w->metaObject()->className()), screen);
    // Read as properties by name, so the test needs no header of either screen. The class is
    // compared by name for the same reason.
    QCOMPARE(w->property("IlkKayit").toBool(), true);
    QCOMPARE(w->property("GomuluForm").toBool(), true);
    QCOMPARE(w->property("AcilistaBarkodYazdir").toBool(), kind != 2);  // the examination record prints no label
    auto* f = qobject_cast<TFormQueryF*>(w);
    QCOMPARE(f->QueryF.FieldByName(QStringLiteral("REF")).AsInteger(), 104);
    QCOMPARE(desk.Pages->count(), 2);
    // The page's Tag holds the REF of its admission; deletingClosesTheTab relies on it to tell
    // which tab is left.
    QCOMPARE(desk.Pages->currentWidget()->property("Tag").toInt(), 104);
    QCOMPARE(desk.Pages->tabText(1), QStringLiteral("AHME..YILM"));
    // The same admission again: its tab comes forward, no second one.
    desk.Pages->setCurrentIndex(0);
    // PanelEkle returns a widget only when it has made one. Null here means that the tab was
    // already there, so a caller can't take null for a failure.
    QCOMPARE(desk.List->PanelEkle(104, false, false), nullptr);
    QCOMPARE(desk.Pages->count(), 2);
    QCOMPARE(desk.Pages->currentIndex(), 1);
  }

  void noVisitScreenYet()
  {
    // While yok lives, the named screens count as absent. It stands before the desk so that the
    // list is already built without them.
    TEkranYok yok({QStringLiteral("TFormHastaM3F"), QStringLiteral("TFormPoliklinikF")});
    TFakePrompter p;
    TDesk desk;
    desk.List->AramaKriterleri({{QStringLiteral("ComboIslemKayitDurumu"), 9}});
    desk.List->ActionBul->trigger();
    // No tab is added and no message is asked for, yet the list still moves to the admission.
    QCOMPARE(desk.List->PanelEkle(103, false, false), nullptr);
    QCOMPARE(desk.Pages->count(), 1);
    QCOMPARE(desk.List->CurrentRef(), 103);
  }

  void tabCaptions_data()
  {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QString>("caption");
    // Up to four letters of each part, joined by two dots: AHMET gives AHME and YILMAZ gives YILM.
    // A shorter part such as AY is used whole, without padding.
    QTest::newRow("five and six letters") << "AHMET"
                                          << "YILMAZ"
                                          << "AHME..YILM";
    QTest::newRow("two letters taken whole") << "AY"
                                             << "KAYA"
                                             << "AY..KAYA";
  }
  void tabCaptions()
  {
    QFETCH(QString, name);
    QFETCH(QString, surname);
    QFETCH(QString, caption);
    QCOMPARE(TFormHstKabulG::SekmeBasligi(name, surname), caption);
  }

  void deletingClosesTheTab()
  {
    // Without a follow-up number, unlike 104, so this one can be deleted. The form's own delete
    // removes it, which leaves the fixture as it was.
    Exec(QStringLiteral("insert into TBL_HSTKABUL (REF, KIMLIK_REF, DURUM, TRH) values (105, 3, 0, now())"));
    TFakePrompter p;
    TDesk desk;
    QVERIFY(desk.List->ActionKayitSil->isVisible());
    desk.List->PanelEkle(105, false, false);
    desk.List->PanelEkle(104, false, false);
    // The list's page and one tab for each of the two admissions.
    QCOMPARE(desk.Pages->count(), 3);
    desk.List->AramaKriterleri({{QStringLiteral("EditProtokol"), 104}});
    desk.List->ActionBul->trigger();
    // 1 is the answer yes. The row must survive even with a yes waiting, so the refusal can't come
    // from the user having declined.
    p.Answers << 1;
    desk.List->ActionKayitSil->trigger();  // refused: it has a follow-up number
    QCOMPARE(desk.Pages->count(), 3);
    desk.List->AramaKriterleri({{QStringLiteral("EditProtokol"), 105}});
    desk.List->ActionBul->trigger();
    p.Answers << 1;
    desk.List->ActionKayitSil->trigger();
    QCOMPARE(Count(QStringLiteral("select count(*) from TBL_HSTKABUL where REF = 105")), 0);
    QCOMPARE(desk.Pages->count(), 2);
    // The tab of 104 is the one left, so the tab was chosen by its admission and not by its
    // position.
    QCOMPARE(desk.Pages->widget(1)->property("Tag").toInt(), 104);
  }

  void escOnTheVisitRecordAsksTheDesksQuestion()
  {
    // A whole patient file: the visit record opens without asking for it.
    Exec(QStringLiteral("update TBL_KIMLIK set EVADR1 = 'ATATÜRK CAD.', CEPTEL = '5321234567' where REF = 3"));
    TFakePrompter p;
    TDesk desk;
    // The desk has to be on screen: isVisible is true only under a shown window, and the keys
    // below go to a box with the focus.
    desk.Banko.show();
    auto* f = qobject_cast<TFormQueryF*>(desk.List->PanelEkle(103, false, false));
    QVERIFY(f);
    // Turns null when the screen is destroyed, so the end of the test can tell a deleted screen
    // from one merely taken off its tab.
    QPointer<QWidget> screen(f);
    auto* box = f->findChild<QLineEdit*>(QStringLiteral("EditSevkNo"));
    QVERIFY(box && box->isEnabled());
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("S77"));
    // Anything said while the record was opened is dropped, so the comparison sees only the
    // question raised by Esc.
    p.Messages.clear();
    p.Answers = {0};
    QTest::keyClick(box, Qt::Key_Escape);
    // Retries while events are processed, since the question needn't have been asked by the time
    // keyClick returns.
    QTRY_COMPARE(p.Messages, QStringList{QStringLiteral("confirm: Bu hasta sayfası kapatılsın mı?")});
    // Kept: the tab, the screen on it and what was typed.
    QCOMPARE(desk.Pages->count(), 2);
    QVERIFY(screen && f->isVisible());
    QCOMPARE(box->text(), QStringLiteral("S77"));
    QVERIFY(f->QueryF.State() == TDataSetState::dsEdit);
    p.Answers = {1};
    QTest::keyClick(box, Qt::Key_Escape);
    QTRY_COMPARE(desk.Pages->count(), 1);
    QVERIFY(screen.isNull());
    QVERIFY(desk.Banko.isVisible());
    // Closing discards the edit: S77 was typed but never reached the table.
    QVERIFY(m_dm->AppConnection.Scalar(QStringLiteral("select SEVK_KAG_NO from TBL_HSTKABUL where REF = 103")).isNull());
  }

  void onlyManagersDelete()
  {
    // Overrides the type 2 that init has set, under which deletingClosesTheTab sees the delete
    // action.
    CurrentUser.UserType = 0;
    TFormHstKabulG g;
    QVERIFY(!g.ActionKayitSil->isVisible());
    QVERIFY(!g.ActionKayitEkle->isVisible());
  }

  void newExaminationForTheSamePatient()
  {
    TFakePrompter p;
    TDesk desk;
    desk.Banko.show();
    QVERIFY(desk.List->ActionYeniMuayene->isVisible());
    desk.List->AramaKriterleri({{QStringLiteral("EditProtokol"), 102}});
    desk.List->ActionBul->trigger();
    desk.List->ActionYeniMuayene->trigger();
    // The desk takes the admission's patient and security into its boxes (the plain layout).
    QCOMPARE(desk.Banko.EditTCKimlik2->text(), QStringLiteral("22345678901"));
    QCOMPARE(desk.Banko.EditAdi2->text(), QStringLiteral("IŞIL"));
    QCOMPARE(desk.Banko.EditSoyadi2->text(), QStringLiteral("ÇAĞLAR"));
    QCOMPARE(desk.Banko.cxImageComboBox3->currentText(), QStringLiteral("ÖZEL"));
    QCOMPARE(desk.Pages->currentIndex(), 0);
    QCOMPARE(p.Messages, QStringList{});
    // A list outside a desk has no boxes to fill, so the action is both hidden and disabled there.
    TFormHstKabulG alone;
    alone.show();
    QVERIFY(!alone.ActionYeniMuayene->isVisible());
    QVERIFY(!alone.ActionYeniMuayene->isEnabled());
  }

  void neighboursWaitForTheirScreens()
  {
    {
      // The inner block ends yok, and the screens are registered again for the second half, as the
      // Has check confirms. The actions get their state when the form is built, so each half makes
      // its own.
      TEkranYok yok({QStringLiteral("TFormHastaKapatF"), QStringLiteral("TFormRaporG"), QStringLiteral("TFormSevkF"),
                     QStringLiteral("TFormHastaM3F")});
      TFormHstKabulG g;
      for (QAction* a : {g.ActionHastaKapat, g.ActionRaporDuzenle, g.ActionSevkBildirim})
        QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
      QVERIFY(g.ActionEpikrizYazdir->isEnabled());   // the protocol print is in this folder
      QVERIFY(!g.ActionKayitDegistir->isEnabled());  // no visit record to change it in
    }
    // The real closing screen opens on the current admission; on OK the list comes back on it.
    QVERIFY(TScreenRegistry::Has(QStringLiteral("TFormHastaKapatF")));
    int seenRef = 0;
    QString seenClass;
    TFakePrompter p;
    TFormHstKabulG g;
    QVERIFY(g.ActionHastaKapat->isEnabled());
    g.AramaKriterleri({{QStringLiteral("ComboIslemKayitDurumu"), 9}});
    g.ActionBul->trigger();
    QVERIFY(g.LocateRef(103));
    // Has to be set before the trigger, which doesn't return until the dialog is closed. A failed
    // check inside leaves only the lambda, so what was seen is kept in variables and compared
    // again outside.
    OnModal([&seenRef, &seenClass](QWidget* w) {
      auto* f = qobject_cast<TFormQueryF*>(w);
      QVERIFY(f);
      seenClass = QLatin1String(w->metaObject()->className());
      seenRef = f->property("HastaKabulRef").toInt();
      QCOMPARE(f->QueryF.FieldByName(QStringLiteral("REF")).AsInteger(), 103);
      f->done(1);
    });
    g.ActionHastaKapat->trigger();
    QCOMPARE(seenClass, QStringLiteral("TFormHastaKapatF"));
    QCOMPARE(seenRef, 103);
    QCOMPARE(g.CurrentRef(), 103);
  }

  void invoiceMenuFollowsTheMainWindow_data()
  {
    QTest::addColumn<int>("mainWindow");  // 0 none, 1 action shown, 2 action hidden
    QTest::addColumn<bool>("visible");
    QTest::newRow("no main window") << 0 << false;
    QTest::newRow("the user sees institution invoices") << 1 << true;
    QTest::newRow("the user does not") << 2 << false;
  }
  void invoiceMenuFollowsTheMainWindow()
  {
    QFETCH(int, mainWindow);
    QFETCH(bool, visible);
    std::unique_ptr<TFormAnaMenu> main;
    if (mainWindow)
      main = AnaMenuHaklariyla(*m_dm, mainWindow == 1 ? QStringList{QStringLiteral("ActionFaturaTuruKurumsal")} : QStringList{});
    TFormHstKabulG g;
    // The main window is gone before the checks, so the list must have taken over the user's right
    // while it was being built.
    main.reset();
    for (QAction* x : {g.ActionFaturaKurum, g.ActionFaturaKisi, g.ActionFaturaYazdir})
      QCOMPARE(x->isVisible(), visible);
  }

  void picker_data()
  {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("surname");
    QTest::addColumn<int>("current");
    // The text is split at the comma, the blanks around each part are dropped and both are put in
    // Turkish capitals. Without a comma, as in the next row, all of it is the name and the surname
    // stays empty.
    QTest::newRow("mode 2, lower case with a comma") << QVariant(QStringLiteral(" ismail , şimşek ")) << 2 << "İSMAİL"
                                                     << "ŞİMŞEK" << 101;
    QTest::newRow("mode 2 without a comma") << QVariant(QStringLiteral("ışıl")) << 2 << "IŞIL"
                                            << "" << 102;
    QTest::newRow("mode 0 lands on its row") << QVariant(103) << 0 << ""
                                             << "" << 103;
  }
  void picker()
  {
    QFETCH(QVariant, value);
    QFETCH(int, mode);
    QFETCH(QString, name);
    QFETCH(QString, surname);
    QFETCH(int, current);
    TFakePrompter p;
    QVERIFY(TPickerRegistry::Has(QStringLiteral("HastaKabulSec")));
    QString seenName, seenSurname;
    int seenRef = 0;
    OnModal([&](QWidget* w) {
      auto* g = qobject_cast<TFormHstKabulG*>(w);
      QVERIFY(g);
      // Taken down while the dialog is open; Pick has finished with it by the time the values are
      // compared.
      seenName = g->EditAdi->text();
      seenSurname = g->EditSoyadi->text();
      seenRef = g->CurrentRef();
      // As a picker the list offers the select action and hides the closing one.
      QVERIFY(g->ActionKayitSec->isVisible());
      QVERIFY(!g->ActionHastaKapat->isVisible());
      g->ActionKayitSec->trigger();
    });
    // Pick writes the chosen REF into its argument, so it works on a copy and value is still
    // intact for the second round.
    QVariant v = value;
    QCOMPARE(TPickerRegistry::Pick(QStringLiteral("HastaKabulSec"), v, mode), 1);
    QCOMPARE(seenName, name);
    QCOMPARE(seenSurname, surname);
    QCOMPARE(seenRef, current);
    QCOMPARE(v.toInt(), current);
    // A handler serves one dialog, so the second Pick needs its own. Leaving by reject must return
    // 2, where a choice returns 1, and must not touch the argument.
    OnModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    QVariant kept = value;
    QCOMPARE(TPickerRegistry::Pick(QStringLiteral("HastaKabulSec"), kept, mode), 2);
    QCOMPARE(kept, value);
  }

  void pickerExtraCondition()
  {
    TFakePrompter p;
    // -1 can't be a row count, so a dialog that never opened isn't mistaken for an empty list.
    int rows = -1;
    OnModal([&rows](QWidget* w) {
      auto* g = qobject_cast<TFormHstKabulG*>(w);
      rows = g->QueryG.RecordCount();
      g->ActionKayitSec->trigger();
    });
    QVariant v;
    // Security 2 belongs to 102 and 103, neither with an invoice, hence two rows. Their DURUM
    // differs, so the picker puts no state filter of its own on top.
    QCOMPARE(TPickerRegistry::Pick(QStringLiteral("HastaKabulSec"), v, 1, QStringLiteral("TBL_HSTKABUL.SOS_GUV_REF = 2")), 1);
    QCOMPARE(rows, 2);
  }
};

// Q_OBJECT is used in a .cpp here, so the code moc generates has to be included below, where the
// class is already complete.
QTEST_MAIN(TestHstKabulG)
#include "test_hstkabulg.moc"
