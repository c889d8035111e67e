// Service lines priced and posted through the data module's rule, invoice totals,
// laboratory flags, the DICOM viewer, stored layouts, recent values and VEM constants.
#include "CurrentParam.h"
#include "DM.h"
#include "DMEkran.h"
#include "FaturaSatiri.h"
#include "FakeUser.h"
#include "KorError.h"
#include "ParaDurumu.h"
#include "TestDatabase.h"
#include "TestSql.h"

#include <QHeaderView>
#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <QTemporaryDir>
#include <QStandardItemModel>
#include <QTableView>
#include <QSqlQuery>
#include <QTest>

// Runs a TDM against a test schema and checks, by plain SQL reads, what saving a service line
// leaves in the line, movement and consumption tables; later slots cover pricing, invoice totals
// and small helpers. initTestCase connects and seeds the patient, admissions, services and share
// rate that the other slots build on. Most slots save through saveLine or a cloned query and read
// back with Count, Value and debtRows. Qt Test runs the slots in declared order, each after its
// _data twin, on one shared connection, so a slot uses keys of its own and undoes changes to
// seeded rows that later slots need.
class TestDMHizmet : public QObject, TTestSql {
  Q_OBJECT
  TDM dm;
  // The inherited SQL helpers work on the data module's own connection, so a statement a test runs
  // between dm.StartTransaction and dm.CommitTransaction belongs to that same transaction.
  TKorConnection& SqlConnection() override { return dm.AppConnection; }


  // A service line through the template's rules: appended (key 0) or edited.
  void saveLine(int ref, const QVariantMap& values)
  {
    // An empty result decides between append and edit. The key and admission 10 are given on
    // append, so an edit changes just the fields named in values and leaves the rest as stored.
    auto q = dm.CloneQuery(dm.Alinan_Hizmet, QStringLiteral("REF = :R"), QString(), {{QStringLiteral("R"), ref}});
    if (q->IsEmpty()) {
      q->Append();
      q->FieldByName(QStringLiteral("REF")).SetValue(ref);
      q->FieldByName(QStringLiteral("HSTKABUL_REF")).SetValue(10);
    } else {
      q->Edit();
    }
    // A QVariantMap iterates in key order, so fields are set alphabetically and not in the order
    // the caller wrote them: KISI_TUTAR goes in before TUTAR. The expected results must not depend
    // on the order of assignment.
    for (auto it = values.begin(); it != values.end(); ++it)
      q->FieldByName(it.key()).SetValue(it.value());
    // The rule runs inside Post. A refusal leaves here as an exception, which amountsOnEverySave
    // catches to compare its message.
    q->Post();
  }
  // Counts the patient's debt rows alone. The staff share of the same line sits in the same table
  // under KAYNAK_TIP 30, so it is not counted here.
  int debtRows(int line) { return Count(QStringLiteral("SELECT count(*) FROM TBL_CHISLEM WHERE KAYNAK_TIP = 0 AND TIP = 0 AND KAYNAK_REF = ?"), {line}); }

private Q_SLOTS:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    dm.Connect(TTestDatabase::ConnectStringWithSchema());
    Exec(QStringLiteral("INSERT INTO TBL_KIMLIK (REF, ADI, SOYADI, RAPOR_NO) VALUES (1, 'Ali', 'Kaya', 'R-77')"));
    Exec(QStringLiteral("INSERT INTO TBL_PERSONEL (REF) VALUES (5)"));
    // Admission 10 is the ordinary visit, 11 (GEL_NEDEN 1) the control visit and 12 a retired
    // patient's. pricing rewrites the status of 10 and 11 and does not put it back; fillByClass
    // therefore depends on 12 staying at status 2.
    Exec(QStringLiteral("INSERT INTO TBL_HSTKABUL (REF, KIMLIK_REF, TRH, DOKTOR_REF, BOLUM_REF, GEL_NEDEN, MEDULA_CALISMA_DURUMU) "
                        "VALUES (10, 1, '2026-12-01', 5, 3, 0, 1), (11, 1, '2026-12-02', 5, 3, 1, 2), (12, 1, '2026-12-01', 5, 3, 0, 2)"));
    Exec(QStringLiteral("INSERT INTO TBL_HIZMET_GRUP (REF, KOD, ACK, GRUP) VALUES (1, 'POL', 'Poliklinik', 0), (2, 'SRF', 'Sarf', 11)"));
    // Service 100 asks for a report number, which is why pricing expects the patient's R-77 on the
    // line. Service 200 belongs to the group of class 11, the class whose lines also write a
    // consumption line.
    Exec(QStringLiteral("INSERT INTO TBL_HIZMET (REF, HIZMET_GRUP_REF, KOD, ACK, RAPOR_NO_GEREKLI, MEDULA_ISLEM_DURUM) "
                        "VALUES (100, 1, 'M1', 'Muayene', 1, ''), (200, 2, 'S1', 'Enjektör', 0, '')"));
    // Ten percent for staff member 5 on group 1: the share rows expected below, such as 20 of 200
    // or 10 of 100, come from this row.
    Exec(QStringLiteral("INSERT INTO TBL_HAKEDIS_ORAN (REF, PERSONEL_REF, HIZMET_GRUP_REF, YUZDE) VALUES (1, 5, 1, 10)"));
  }

  // Whoever saves a priced line, its amounts follow from its prices, quantities and
  // discounts; an amount typed alone leaves the rest of its total as the discount; a line
  // without prices keeps what it was given; a discount this save does not change is not
  // refused on a stored line.
  void amountsOnEverySave_data()
  {
    QTest::addColumn<QVariantMap>("stored");  // inserted as it is, before the save (empty: none)
    QTest::addColumn<QVariantMap>("typed");
    QTest::addColumn<QString>("expected");  // KURUM_TOPLAM/KURUM_TUTAR/KISI_TOPLAM/KISI_TUTAR/TUTAR, or the refusal
    // Base case for the rows below: 120 x 1 for the institution and 25 x 1 for the patient, 145
    // together.
    const QVariantMap fiyatli{{"KURUM_FIYAT", 120.0}, {"KISI_FIYAT", 25.0}, {"KURUM_MIKTAR", 1.0}, {"KISI_MIKTAR", 1.0}};
    QTest::newRow("new line with prices only") << QVariantMap{} << fiyatli << "120/120/25/25/145";
    QVariantMap iki = fiyatli;
    iki.insert(QStringLiteral("KURUM_MIKTAR"), 2.0);
    // 2 x 120 = 240, less 10 % (24) is 216; the patient's 25 is untouched, so the line comes to
    // 241.
    iki.insert(QStringLiteral("KURUM_INDIRIM_YUZDE"), 10.0);
    QTest::newRow("a rate given alone") << QVariantMap{} << iki << "240/216/25/25/241";
    QTest::newRow("no price: amounts as given") << QVariantMap{} << QVariantMap{{"TUTAR", 100.0}, {"KISI_TUTAR", 15.0}}
                                                << "0/0/0/15/100";
    // A stored line whose amounts already agree with its prices, so that a difference after the
    // save comes from the typed field.
    QVariantMap kayitli = fiyatli;
    kayitli.insert(QStringLiteral("KURUM_TOPLAM"), 120.0);
    kayitli.insert(QStringLiteral("KURUM_TUTAR"), 120.0);
    kayitli.insert(QStringLiteral("KISI_TOPLAM"), 25.0);
    kayitli.insert(QStringLiteral("KISI_TUTAR"), 25.0);
    kayitli.insert(QStringLiteral("TUTAR"), 145.0);
    // The patient's total stays 25 and the amount becomes 20, so the line falls from 145 to 120 +
    // 20 = 140.
    QTest::newRow("patient amount typed alone") << kayitli << QVariantMap{{"KISI_TUTAR", 20.0}} << "120/120/25/20/140";
    // 30 is more than the patient's total of 25 and cannot be expressed as a discount. The whole
    // message is compared, so a change of its wording has to be made here too.
    QTest::newRow("an amount above the total")
        << kayitli << QVariantMap{{"KISI_TUTAR", 30.0}}
        << "\"Kişi Tutar\" alanına 0 ile 25,00 (satırın toplamı) arasında bir tutar yazın; daha fazlası için fiyatı değiştirin.";
    QVariantMap eski = kayitli;
    // 150 % is out of range, yet the save below touches the note alone, so the bad rate must
    // neither block it nor be applied to the amounts.
    eski.insert(QStringLiteral("KISI_INDIRIM_YUZDE"), 150.0);
    QTest::newRow("an old bad discount, saved for its note") << eski << QVariantMap{{"ACK", QStringLiteral("not")}}
                                                             << "120/120/25/25/145";
    QTest::newRow("a bad discount typed") << kayitli << QVariantMap{{"KISI_INDIRIM", 40.0}}
                                          << "\"Kişi İndirim Tutar\" alanına 0 ile 25,00 (satırın toplamı) arasında bir tutar yazın.";
  }
  void amountsOnEverySave()
  {
    QFETCH(QVariantMap, stored);
    QFETCH(QVariantMap, typed);
    QFETCH(QString, expected);
    const int ref = 70;
    // Every data row uses key 70. A failed check returns from the function before the deletes at
    // its end, so the leftovers of an earlier row are cleared here first.
    Exec(QStringLiteral("DELETE FROM TBL_CHISLEM WHERE KAYNAK_REF = ?"), {ref});
    Exec(QStringLiteral("DELETE FROM TBL_ALINAN_HIZMET WHERE REF = ?"), {ref});
    // Stored lines go in by plain SQL because the rule must not see them: it would refuse or
    // recompute a state such as the 150 % discount that the row wants to start from.
    if (!stored.isEmpty()) {
      QStringList cols{QStringLiteral("REF"), QStringLiteral("HSTKABUL_REF"), QStringLiteral("HIZMET_REF"), QStringLiteral("MEDULA_DURUM")};
      QVariantList vals{ref, 10, 100, 1};
      // Names and values are appended in step, so the n-th placeholder built below belongs to the
      // n-th column.
      for (auto it = stored.begin(); it != stored.end(); ++it) {
        cols << it.key();
        vals << it.value();
      }
      QStringList marks;
      for (int i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
      Exec(QStringLiteral("INSERT INTO TBL_ALINAN_HIZMET (%1) VALUES (%2)").arg(cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
           vals);
    }
    QVariantMap values = typed;
    // A stored line got its service and state from the insert above; a new line needs them from
    // the save itself. For a stored line the typed fields stay the sole change.
    if (stored.isEmpty()) {
      values.insert(QStringLiteral("HIZMET_REF"), 100);
      values.insert(QStringLiteral("MEDULA_DURUM"), 1);
    }
    QString got;
    // Either outcome ends up in got, the five amounts joined by slashes or the text of the
    // refusal, so a single expected column serves both kinds of row.
    try {
      saveLine(ref, values);
      QSqlQuery q = dm.AppConnection.Exec(
          QStringLiteral("SELECT KURUM_TOPLAM, KURUM_TUTAR, KISI_TOPLAM, KISI_TUTAR, TUTAR FROM TBL_ALINAN_HIZMET WHERE REF = ?"), {ref});
      QVERIFY(q.next());
      QStringList r;
      for (int i = 0; i < 5; ++i)
        r << QString::number(q.value(i).toDouble());
      got = r.join(QLatin1Char('/'));
    } catch (const EKorError& e) {
      got = e.Message();
    }
    QCOMPARE(got, expected);
    Exec(QStringLiteral("DELETE FROM TBL_CHISLEM WHERE KAYNAK_REF = ?"), {ref});
    Exec(QStringLiteral("DELETE FROM TBL_ALINAN_HIZMET WHERE REF = ?"), {ref});
  }

  // A priced line saved through the template stores its whole money as the pricing rule
  // computes it: both sides' totals, discounts and amounts, the line's sums, the patient's
  // debt row on the admission and the staff share at the group's rate; nothing else.
  void wholeMoneyOfASavedLine_data()
  {
    QTest::addColumn<THizmetGirdisi>("girdi");
    QTest::addColumn<int>("personel");  // 0: nobody, 5: the staff member with 10 % on the group
    // Members not named keep the defaults of THizmetGirdisi. The same object feeds both the saved
    // fields and the expected state, so the two start from equal input.
    QTest::newRow("prices only") << THizmetGirdisi{.KurumFiyat = 120, .KisiFiyat = 25} << 0;
    // 80 x 3 = 240 less 10 % is 216 for the institution; 12.5 x 2 = 25 less 20 % is 20 for the
    // patient, with the 7.5 difference on top.
    QTest::newRow("quantities, rates, difference, share")
        << THizmetGirdisi{.KurumFiyat = 80, .KisiFiyat = 12.5, .KurumMiktar = 3, .KisiMiktar = 2, .KurumIndirimYuzde = 10, .KisiIndirimYuzde = 20, .KisiFark = 7.5}
        << 5;
    QTest::newRow("nothing for the patient") << THizmetGirdisi{.KurumFiyat = 60} << 5;
    QTest::newRow("difference only") << THizmetGirdisi{.KurumFiyat = 60, .KisiFark = 40} << 0;
    QTest::newRow("planned: owes nothing yet") << THizmetGirdisi{.KurumFiyat = 60, .KisiFiyat = 20, .MedulaDurum = 0} << 5;
    // 33.33 x 3 = 99.99, and 15 % of that is 14.9985, which does not fit into cents: the saved
    // line and Hesapla have to round alike.
    QTest::newRow("cents") << THizmetGirdisi{.KurumFiyat = 33.33, .KisiFiyat = 6.67, .KurumMiktar = 3, .KurumIndirimYuzde = 15} << 5;
  }
  void wholeMoneyOfASavedLine()
  {
    QFETCH(THizmetGirdisi, girdi);
    QFETCH(int, personel);
    const int ref = 71;
    QVariantMap v{{"HIZMET_REF", 100},
                  {"MEDULA_DURUM", girdi.MedulaDurum},
                  {"KURUM_FIYAT", girdi.KurumFiyat},
                  {"KISI_FIYAT", girdi.KisiFiyat},
                  {"KURUM_MIKTAR", girdi.KurumMiktar},
                  {"KISI_MIKTAR", girdi.KisiMiktar},
                  {"KURUM_INDIRIM_YUZDE", girdi.KurumIndirimYuzde},
                  {"KISI_INDIRIM_YUZDE", girdi.KisiIndirimYuzde},
                  {"KISI_FARK_TUTAR", girdi.KisiFark},
                  {"TRH", QDateTime(QDate(2026, 12, 1), QTime())},
                  {"SAAT", "10:00"}};
    // For 0 the field is left unset, not written as 0, so the line has no staff member at all.
    if (personel)
      v.insert(QStringLiteral("PERSONEL_REF"), personel);
    saveLine(ref, v);
    // The two tens differ in meaning: the one given to Hesapla matches the admission key that
    // saveLine sets, the one given to HakedisEkle matches the seeded percentage.
    TParaDurumu beklenen = TParaDurumu::Hesapla(girdi, 10);
    if (personel)
      beklenen.HakedisEkle(personel, 10);
    // Compares the line with its movement rows as a whole, so an extra or missing row fails as
    // well as a wrong amount.
    PARA_DURUMU(ParaDurumuOku(dm.AppConnection, ref), beklenen);
    // Saved again unchanged: the same state, no second row.
    saveLine(ref, {{"ACK", QStringLiteral("yeniden")}});
    PARA_DURUMU(ParaDurumuOku(dm.AppConnection, ref), beklenen);
    Exec(QStringLiteral("DELETE FROM TBL_CHISLEM WHERE KAYNAK_REF = ?"), {ref});
    Exec(QStringLiteral("DELETE FROM TBL_ALINAN_HIZMET WHERE REF = ?"), {ref});
  }

  // The patient's amount typed over a priced line (20 of 25) is a discount of 5, 20 %: the
  // line, its sums and the debt row all say 20.
  void typedAmountLeavesADiscount()
  {
    const int ref = 72;
    saveLine(ref, {{"HIZMET_REF", 100}, {"MEDULA_DURUM", 1}, {"KURUM_FIYAT", 120.0}, {"KISI_FIYAT", 25.0}});
    saveLine(ref, {{"KISI_TUTAR", 20.0}});
    // The expected state is built from a rate of 20 % although the user typed an amount: both ways
    // of giving the discount must store the same line and the same debt row.
    PARA_DURUMU(ParaDurumuOku(dm.AppConnection, ref),
                TParaDurumu::Hesapla({.KurumFiyat = 120, .KisiFiyat = 25, .KisiIndirimYuzde = 20}, 10));
    Exec(QStringLiteral("DELETE FROM TBL_CHISLEM WHERE KAYNAK_REF = ?"), {ref});
    Exec(QStringLiteral("DELETE FROM TBL_ALINAN_HIZMET WHERE REF = ?"), {ref});
  }

  // Follows one line through its life: a debt row appears with the patient's amount, changes with
  // it, goes when nothing is owed and stays away while the line is planned. The line has no
  // prices, so its amounts are kept as typed.
  void debtRowFollowsTheLine()
  {
    saveLine(1, {{"HIZMET_REF", 100}, {"KISI_TUTAR", 50.0}, {"TUTAR", 0.0}, {"MEDULA_DURUM", 1}, {"TRH", QDateTime(QDate(2026, 12, 1), QTime())}});
    QCOMPARE(debtRows(1), 1);
    QSqlQuery q = dm.AppConnection.Exec(QStringLiteral("SELECT TUTAR, BORC, CARI_REF, REF FROM TBL_CHISLEM WHERE KAYNAK_TIP = 0 AND KAYNAK_REF = 1"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDouble(), 50.0);
    QCOMPARE(q.value(1).toDouble(), 50.0);
    // On a debt row CARI_REF holds the admission; on a staff share row the same column holds the
    // staff member.
    QCOMPARE(q.value(2).toInt(), 10);
    // The row's own key is kept so that the next step can tell an update from a delete and insert.
    // It must be read before finish, which makes the query inactive.
    const int key = q.value(3).toInt();
    q.finish();
    saveLine(1, {{"KISI_TUTAR", 70.0}});
    QCOMPARE(debtRows(1), 1);
    // Looked up by the remembered key: finding 70 there shows that the same row was changed, not
    // replaced by a new one.
    QCOMPARE(Value(QStringLiteral("SELECT TUTAR FROM TBL_CHISLEM WHERE REF = ?"), {key}).toDouble(), 70.0);
    // With both the patient's amount and the difference at zero the row is removed, not kept with
    // an amount of 0.
    saveLine(1, {{"KISI_TUTAR", 0.0}, {"KISI_FARK_TUTAR", 0.0}});
    QCOMPARE(debtRows(1), 0);
    saveLine(1, {{"KISI_TUTAR", 20.0}, {"MEDULA_DURUM", 0}});  // a planned session owes nothing yet
    QCOMPARE(debtRows(1), 0);
  }

  // The share row is made at the group's rate, follows the line's total in place, and disappears
  // on the next save once no rate applies.
  void staffShareAtTheGroupRate()
  {
    saveLine(2, {{"HIZMET_REF", 100}, {"PERSONEL_REF", 5}, {"TUTAR", 200.0}, {"TRH", QDateTime(QDate(2026, 12, 1), QTime())}, {"SAAT", "09:15"}});
    // The %1 takes the column to read. KAYNAK_TIP 30 marks a staff share and KAYNAK_REF is the key
    // of the service line.
    const QString share = QStringLiteral("SELECT %1 FROM TBL_CHISLEM WHERE KAYNAK_TIP = 30 AND KAYNAK_REF = 2");
    QCOMPARE(Count(share.arg("count(*)")), 1);
    QCOMPARE(Value(share.arg("TUTAR")).toDouble(), 20.0);
    QCOMPARE(Value(share.arg("TIP")).toInt(), 30);
    QCOMPARE(Value(share.arg("CARI_REF")).toInt(), 5);
    QCOMPARE(Value(share.arg("ACK1")).toString(), QStringLiteral("Hizmet hakedişi (10) Tarih: 01.12.2026 Saat: 09:15"));
    const int key = Value(share.arg("REF")).toInt();
    // 10 % of 300 is 30. The key is compared with the one read before, so the row has to be
    // updated and not written anew.
    saveLine(2, {{"TUTAR", 300.0}});
    QCOMPARE(Value(share.arg("REF")).toInt(), key);
    QCOMPARE(Value(share.arg("TUTAR")).toDouble(), 30.0);
    // The rate is looked up again on each of these saves: with the rate row gone, saving the line
    // deletes the share made under the old rate.
    Exec(QStringLiteral("DELETE FROM TBL_HAKEDIS_ORAN WHERE REF = 1"));
    saveLine(2, {{"TUTAR", 310.0}});
    QCOMPARE(Count(share.arg("count(*)")), 0);
    // The shared rate goes back in, because the slots further down expect a share of 10 % again.
    Exec(QStringLiteral("INSERT INTO TBL_HAKEDIS_ORAN (REF, PERSONEL_REF, HIZMET_GRUP_REF, YUZDE) VALUES (1, 5, 1, 10)"));
  }

  // Saving a line of class 11 writes one consumption line with its quantity, and a second save
  // must find that line again instead of taking the material out of stock twice.
  void materialLeavesTheStock()
  {
    saveLine(3, {{"HIZMET_REF", 200}, {"HIZMET_SINIF", 11}, {"HIZMET_KOD", "S1"}, {"MIKTAR", 3.0}});
    saveLine(3, {{"MIKTAR", 3.0}});  // saved again: still one line
    // Aggregates return one row even when nothing matches, so q.next() succeeds either way and the
    // count tells whether the consumption line exists.
    QSqlQuery q = dm.AppConnection.Exec(QStringLiteral(
        "SELECT count(*), max(TUR), max(MIKTAR), max(BIRIM), max(TOPLAM), max(FISREF) FROM TBL_FATURA_SATIR WHERE KAYNAK_TIP = 8 AND KAYNAK_REF = 3"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    QCOMPARE(q.value(1).toInt(), 8);
    QCOMPARE(q.value(2).toDouble(), 3.0);
    QCOMPARE(q.value(3).toString(), QStringLiteral("ADET"));
    QCOMPARE(q.value(4).toDouble(), 0.0);
    // FISREF is the invoice key, as invoiceTotals uses it. A consumption line belongs to no
    // invoice, so it must be NULL and not 0.
    QVERIFY(q.value(5).isNull());
  }

  // A drug's or service's whole name, as long as its definition takes it, goes on the line and
  // onto the line's debt row and consumption line.
  void longNameKeptWhole()
  {
    // The phrase is 40 characters long; six copies make 240, cut to 200, which is five whole
    // copies ending in a space. A copy that is trimmed or cut short fails the comparison, and the
    // Turkish letters take more than one byte in UTF-8, so a limit counted in bytes shows too.
    const QString ad = QStringLiteral("Uzun adlı sarf malzemesi, ÇİFT LÜMENLİ; ").repeated(6).left(200);
    // Class 11 together with a patient amount makes one save write both the debt row and the
    // consumption line, the two places that copy the name.
    saveLine(900, {{"HIZMET_REF", 200}, {"HIZMET_SINIF", 11}, {"HIZMET_KOD", "S1"}, {"HIZMET_ACK", ad}, {"MIKTAR", 1.0}, {"KISI_TUTAR", 5.0}, {"MEDULA_DURUM", 1}});
    QCOMPARE(Value(QStringLiteral("SELECT HIZMET_ACK FROM TBL_ALINAN_HIZMET WHERE REF = 900")).toString(), ad);
    QCOMPARE(Value(QStringLiteral("SELECT HIZMET_ACK FROM TBL_CHISLEM WHERE KAYNAK_TIP = 0 AND KAYNAK_REF = 900")).toString(), ad);
    QCOMPARE(Value(QStringLiteral("SELECT STACIK FROM TBL_FATURA_SATIR WHERE KAYNAK_TIP = 8 AND KAYNAK_REF = 900")).toString(), ad);
  }

  // A failing rule (here a check on the movements) refuses the save with its message: the
  // line is not stored, no money row either, the row stays in edit with what was typed and
  // saves once the check passes; a caller's transaction stays usable.
  void failingRuleRefusesTheSave_data()
  {
    QTest::addColumn<bool>("outerTransaction");
    QTest::addColumn<bool>("safePost");
    QTest::newRow("alone") << false << false;
    QTest::newRow("inside the caller's transaction") << true << false;
    QTest::newRow("safe post") << false << true;
    QTest::newRow("safe post inside the caller's transaction") << true << true;
  }
  void failingRuleRefusesTheSave()
  {
    QFETCH(bool, outerTransaction);
    QFETCH(bool, safePost);
    // The function runs once for each data row; the static counter gives every run a line key of
    // its own, 40 to 43.
    static int next = 40;
    const int line = next++;
    // The trigger refuses rows of TIP 30 alone, so the line and its debt row are acceptable to the
    // database. Their absence after the failure shows that the save is undone as a whole, not just
    // its failing statement.
    Exec(QStringLiteral("CREATE OR REPLACE FUNCTION refuse_share() RETURNS trigger LANGUAGE plpgsql AS $$ "
                        "BEGIN IF NEW.TIP = 30 THEN RAISE EXCEPTION 'pay satırı yazılamadı'; END IF; RETURN NEW; END $$"));
    Exec(QStringLiteral("CREATE TRIGGER refuse_share BEFORE INSERT OR UPDATE ON TBL_CHISLEM FOR EACH ROW EXECUTE FUNCTION refuse_share()"));
    // The key -1 matches no row: the clone opens empty, with the columns and rules of the
    // template, ready for Append.
    auto q = dm.CloneQuery(dm.Alinan_Hizmet, QStringLiteral("REF = -1"), QString());
    q->Append();
    // SafePost takes the key itself, so the field is left empty for it; a plain Post gets the key
    // from the test.
    if (!safePost)
      q->FieldByName(QStringLiteral("REF")).SetValue(line);
    const QVariantMap typed{{"HSTKABUL_REF", 10}, {"HIZMET_REF", 100}, {"PERSONEL_REF", 5}, {"TUTAR", 100.0}, {"KISI_TUTAR", 15.0}, {"MEDULA_DURUM", 1}, {"HIZMET_ACK", "REDDEDILEN PAY"}};
    for (auto it = typed.begin(); it != typed.end(); ++it)
      q->FieldByName(it.key()).SetValue(it.value());
    if (outerTransaction) {
      dm.StartTransaction();
      // Work of the caller's own, done before the failing save. It must survive the refusal and be
      // there after the commit.
      Exec(QStringLiteral("INSERT INTO TBL_PERSONEL (REF) VALUES (?)"), {9000 + line});
    }
    QString message;
    try {
      if (safePost)
        dm.SafePost(dm.Alinan_Hizmet, *q);
      else
        q->Post();
    } catch (const EDatabaseError& e) {
      message = e.Message();
    }
    // The database's own message has to reach the user, so the text raised by the trigger is
    // searched for in the exception.
    QVERIFY2(message.contains(QStringLiteral("pay satırı yazılamadı")), qPrintable(message));
    QCOMPARE(q->State(), TDataSetState::dsInsert);
    // Both sides are compared as text, since a field may hold its value in another numeric type
    // than the one that was typed.
    for (auto it = typed.begin(); it != typed.end(); ++it)
      QCOMPARE(q->FieldByName(it.key()).Value().toString(), it.value().toString());
    if (outerTransaction) {
      // PostgreSQL rejects further statements in a transaction after an error until there is a
      // rollback. A count of 1 and a working commit mean that the failed save undid its own part
      // and left the outer transaction open.
      QCOMPARE(int(dm.TransactionCount), 1);
      dm.CommitTransaction();  // the caller's own work is still there and commits
      QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_PERSONEL WHERE REF = ?"), {9000 + line}), 1);
    }
    QCOMPARE(int(dm.TransactionCount), 0);
    // Searched by name and not by key, because under SafePost the test does not know which key was
    // tried.
    const QString stored = QStringLiteral("SELECT count(*) FROM TBL_ALINAN_HIZMET WHERE HIZMET_ACK = 'REDDEDILEN PAY'");
    QCOMPARE(Count(stored), 0);
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_CHISLEM WHERE HIZMET_ACK = 'REDDEDILEN PAY'")), 0);
    // Dropped before the second save, which must now pass with the very values still in the row;
    // nothing is typed again.
    Exec(QStringLiteral("DROP TRIGGER refuse_share ON TBL_CHISLEM"));
    // The same edit saves once the check passes: the line with both its rows.
    if (safePost)
      dm.SafePost(dm.Alinan_Hizmet, *q);
    else
      q->Post();
    // Read after the save, because SafePost has put the key it took into the field.
    const int ref = q->FieldByName(QStringLiteral("REF")).AsInteger();
    QCOMPARE(Count(stored), 1);
    QCOMPARE(debtRows(ref), 1);
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_CHISLEM WHERE KAYNAK_TIP = 30 AND KAYNAK_REF = ?"), {ref}), 1);
    Exec(QStringLiteral("DELETE FROM TBL_CHISLEM WHERE KAYNAK_REF = ?"), {ref});
    Exec(QStringLiteral("DELETE FROM TBL_ALINAN_HIZMET WHERE REF = ?"), {ref});
  }

  // A new line through the safe post, as the visit screen adds it, in at most six
  // statements: the transaction, the line taking its key in its insert, the share rate with
  // the server's clock, the debt row and the share row taking theirs likewise, the commit.
  void newLineInSixStatements()
  {
    auto q = dm.CloneQuery(dm.Alinan_Hizmet, QStringLiteral("REF = -1"), QString());
    QStringList sent;
    for (int i = 0; i < 2; ++i) {  // the second line: the first one prepares what is kept
      q->Append();
      q->FieldByName(QStringLiteral("HSTKABUL_REF")).SetValue(10);
      q->FieldByName(QStringLiteral("HIZMET_REF")).SetValue(100);
      q->FieldByName(QStringLiteral("HIZMET_ACK")).SetValue(QStringLiteral("ALTI ADIM"));
      q->FieldByName(QStringLiteral("PERSONEL_REF")).SetValue(5);
      q->FieldByName(QStringLiteral("TUTAR")).SetValue(200.0);
      q->FieldByName(QStringLiteral("KISI_TUTAR")).SetValue(30.0);
      q->FieldByName(QStringLiteral("MEDULA_DURUM")).SetValue(1);
      q->FieldByName(QStringLiteral("TRH")).SetValue(QDateTime(QDate(2026, 12, 1), QTime(0, 0)));
      // Called before the recorder is set, so a statement sent to ask for the server's time is not
      // counted among the six.
      q->FieldByName(QStringLiteral("SAAT")).SetValue(dm.ServerTime().toString(QStringLiteral("HH:mm")));
      sent.clear();
      // Recording covers SafePost alone. The lambda holds a reference to the local list, so the
      // recorder must be taken off again before this function ends.
      dm.SetStatementRecorder([&](const QString& s) { sent << s; });
      dm.SafePost(dm.Alinan_Hizmet, *q);
      dm.SetStatementRecorder(nullptr);
    }
    QVERIFY2(sent.size() <= 6, qPrintable(sent.join(QLatin1Char('\n'))));
    const int ref = q->FieldByName(QStringLiteral("REF")).AsInteger();
    QCOMPARE(debtRows(ref), 1);
    QCOMPARE(Value(QStringLiteral("SELECT TUTAR FROM TBL_CHISLEM WHERE KAYNAK_TIP = 30 AND KAYNAK_REF = ?"), {ref}).toDouble(), 20.0);
    QCOMPARE(int(dm.TransactionCount), 0);
    // The movements go first: their lines are found through the name in TBL_ALINAN_HIZMET, and
    // once those lines were deleted the subquery would match nothing.
    Exec(QStringLiteral("DELETE FROM TBL_CHISLEM WHERE KAYNAK_REF IN (SELECT REF FROM TBL_ALINAN_HIZMET WHERE HIZMET_ACK = 'ALTI ADIM')"));
    Exec(QStringLiteral("DELETE FROM TBL_ALINAN_HIZMET WHERE HIZMET_ACK = 'ALTI ADIM'"));
  }

  // A line the database refuses leaves no money row, whether it is a new line or one whose
  // key another workstation already holds (that line's own rows stay untouched), and
  // the caller's transaction stays usable after the refusal.
  void refusedLineLeavesNoMoney_data()
  {
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<bool>("outerTransaction");
    // Two kinds of refusal, each with and without an outer transaction, give four data rows.
    for (bool outer : {false, true}) {
      const char* where = outer ? ", inside the caller's transaction" : ", alone";
      QTest::newRow(qPrintable(QStringLiteral("refused by the database") + where)) << "trigger" << outer;
      QTest::newRow(qPrintable(QStringLiteral("key of another workstation's line") + where)) << "key" << outer;
    }
  }
  void refusedLineLeavesNoMoney()
  {
    QFETCH(QString, refusal);
    QFETCH(bool, outerTransaction);
    static int next = 500;
    const int line = next++;
    const QString debt = QStringLiteral("SELECT count(*) FROM TBL_CHISLEM WHERE KAYNAK_TIP = 0 AND TIP = 0 AND KAYNAK_REF = ?");
    const QString share = QStringLiteral("SELECT count(*) FROM TBL_CHISLEM WHERE KAYNAK_TIP = 30 AND KAYNAK_REF = ?");
    const QString stock = QStringLiteral("SELECT count(*) FROM TBL_FATURA_SATIR WHERE KAYNAK_TIP = 8 AND KAYNAK_REF = ?");
    // Staff member, class 11 and a patient amount together would produce all three dependent rows.
    // The figures 300, 99 and 7 differ from the 100, 40 and 2 of the line already stored, so an
    // overwritten row is noticed.
    const QVariantMap values{{"HIZMET_REF", 100}, {"PERSONEL_REF", 5}, {"HIZMET_SINIF", 11}, {"TUTAR", 300.0}, {"KISI_TUTAR", 99.0}, {"MIKTAR", 7.0}, {"MEDULA_DURUM", 1}, {"HIZMET_ACK", "RED"}};
    const bool clash = refusal == QLatin1String("key");
    if (clash) {
      // This workstation's line, with its money rows.
      saveLine(line, {{"HIZMET_REF", 100}, {"PERSONEL_REF", 5}, {"HIZMET_SINIF", 11}, {"TUTAR", 100.0}, {"KISI_TUTAR", 40.0}, {"MIKTAR", 2.0}, {"MEDULA_DURUM", 1}});
      QCOMPARE(Count(debt, {line}) + Count(share, {line}) + Count(stock, {line}), 3);
    } else {
      // 23503 is PostgreSQL's code for a foreign key violation. This refusal is thus of another
      // kind than the duplicate key of the other case, where a new key could help.
      Exec(QStringLiteral("CREATE OR REPLACE FUNCTION refuse_line() RETURNS trigger LANGUAGE plpgsql AS $$ "
                          "BEGIN IF NEW.HIZMET_ACK = 'RED' THEN RAISE EXCEPTION 'satır reddedildi' USING ERRCODE = '23503'; "
                          "END IF; RETURN NEW; END $$"));
      Exec(QStringLiteral("CREATE TRIGGER refuse_line BEFORE INSERT ON TBL_ALINAN_HIZMET FOR EACH ROW EXECUTE FUNCTION refuse_line()"));
    }
    // The other workstation posts its line under the same key, or a line the database refuses.
    TDM other;
    other.Connect(TTestDatabase::ConnectStringWithSchema());
    if (outerTransaction) {
      other.StartTransaction();
      other.RunSQL(QStringLiteral("INSERT INTO TBL_PERSONEL (REF) VALUES (%1)").arg(line));
    }
    auto q = other.CloneQuery(other.Alinan_Hizmet, QStringLiteral("REF = -1"), QString());
    q->Append();
    q->FieldByName(QStringLiteral("REF")).SetValue(line);
    q->FieldByName(QStringLiteral("HSTKABUL_REF")).SetValue(10);
    for (auto it = values.begin(); it != values.end(); ++it)
      q->FieldByName(it.key()).SetValue(it.value());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, q->Post());
    QCOMPARE(q->State(), TDataSetState::dsInsert);  // the row stays for the user to mend
    QString committed;
    if (outerTransaction) {
      QCOMPARE(int(other.TransactionCount), 1);
      // The outcome is kept and compared further down, after the trigger is dropped, so a failed
      // commit does not leave the trigger behind. The transaction has to end first: DROP TRIGGER
      // locks the table and would wait for an open transaction that has used it.
      try {
        other.CommitTransaction();
        committed = QStringLiteral("yes");
      } catch (const EKorError& e) {
        committed = e.Message();
        other.RollbackTransaction();
      }
    }
    if (!clash)
      Exec(QStringLiteral("DROP TRIGGER refuse_line ON TBL_ALINAN_HIZMET"));
    QCOMPARE(int(other.TransactionCount), 0);
    if (outerTransaction) {
      QCOMPARE(committed, QStringLiteral("yes"));
      QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_PERSONEL WHERE REF = ?"), {line}), 1);
    }
    if (clash) {
      // Still one row of each, as this workstation's line made them.
      QCOMPARE(Count(debt, {line}), 1);
      QCOMPARE(Count(share, {line}), 1);
      QCOMPARE(Count(stock, {line}), 1);
      QCOMPARE(Value(QStringLiteral("SELECT TUTAR FROM TBL_CHISLEM WHERE KAYNAK_TIP = 0 AND KAYNAK_REF = ?"), {line}).toDouble(), 40.0);
      // 10 % of the first line's 100; the refused line would have made it 30.
      QCOMPARE(Value(QStringLiteral("SELECT TUTAR FROM TBL_CHISLEM WHERE KAYNAK_TIP = 30 AND KAYNAK_REF = ?"), {line}).toDouble(), 10.0);
      QCOMPARE(Value(QStringLiteral("SELECT MIKTAR FROM TBL_FATURA_SATIR WHERE KAYNAK_TIP = 8 AND KAYNAK_REF = ?"), {line}).toDouble(), 2.0);
    } else {
      QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_ALINAN_HIZMET WHERE REF = ?"), {line}), 0);
      QCOMPARE(Count(debt, {line}), 0);
      QCOMPARE(Count(share, {line}), 0);
      QCOMPARE(Count(stock, {line}), 0);
    }
  }

  // Two workstations post lines for the same admission at the same time: every line ends
  // with exactly its own debt row and its own share row, whatever keys the two took at
  // once. A line goes through the safe post, or is posted on its own and, refused for a
  // key the other desk took, saved again as a user would.
  void concurrentPostsKeepOneDebtRowPerLine_data()
  {
    QTest::addColumn<bool>("safePost");
    QTest::newRow("safe post") << true;
    QTest::newRow("plain post, saved again") << false;
  }
  void concurrentPostsKeepOneDebtRowPerLine()
  {
    QFETCH(bool, safePost);
    constexpr int perDesk = 30;
    // Both data rows use the same name, and the totals below count by it, so the lines of the
    // previous run must be gone. Movements go before lines for the subquery to find them.
    Exec(QStringLiteral("DELETE FROM TBL_CHISLEM WHERE KAYNAK_REF IN (SELECT REF FROM TBL_ALINAN_HIZMET WHERE HIZMET_ACK = 'AYNI ANDA')"));
    Exec(QStringLiteral("DELETE FROM TBL_ALINAN_HIZMET WHERE HIZMET_ACK = 'AYNI ANDA'"));
    // A starting gate: each desk releases ready once it is connected and then waits on go, which
    // the main thread opens for both at the same moment, so that the posts really overlap.
    QSemaphore ready, go;
    QStringList failures;
    QMutex failuresLock;
    // Runs in its own thread and builds its TDM there, since a Qt SQL connection may be used only
    // by the thread that created it. The captured locals belong to the test function, which waits
    // for both threads before it reads the results.
    auto desk = [&](int deskNo) {
      try {
        TDM d;
        d.Connect(TTestDatabase::ConnectStringWithSchema());
        // Keys here are the largest plus one: two desks posting as fast as they can may
        // take the same key many times in a row before one of them gets through.
        d.SafePostAttempts = 1000;
        auto q = d.CloneQuery(d.Alinan_Hizmet, QStringLiteral("REF = -1"), QString());
        ready.release();
        go.acquire();
        for (int i = 1; i <= perDesk; ++i) {
          q->Append();
          q->FieldByName(QStringLiteral("HSTKABUL_REF")).SetValue(10);
          q->FieldByName(QStringLiteral("HIZMET_REF")).SetValue(100);
          q->FieldByName(QStringLiteral("HIZMET_ACK")).SetValue(QStringLiteral("AYNI ANDA"));
          q->FieldByName(QStringLiteral("PERSONEL_REF")).SetValue(5);
          q->FieldByName(QStringLiteral("TUTAR")).SetValue(double(deskNo * 1000 + i) * 10);
          q->FieldByName(QStringLiteral("KISI_TUTAR")).SetValue(double(deskNo * 1000 + i));
          q->FieldByName(QStringLiteral("MEDULA_DURUM")).SetValue(1);
          if (safePost) {
            d.SafePost(d.Alinan_Hizmet, *q);
            continue;
          }
          // Plain Post does not retry. After a refusal the row is still in insert state with its
          // values, so clearing the key and posting again is enough. Another kind of error, or the
          // thousandth duplicate, goes on to the outer catch.
          for (int attempt = 1;; ++attempt) {
            try {
              q->Post();
              break;
            } catch (const EDatabaseError& e) {
              if (!e.IsUniqueViolation() || attempt >= 1000)
                throw;
              q->FieldByName(QStringLiteral("REF")).Clear();  // the rule takes the next key
            }
          }
        }
      } catch (const std::exception& e) {
        // Both threads may fail at the same time, hence the lock. The extra release matters for a
        // desk that fails before reaching the gate: without it ready.acquire(2) would wait
        // forever. After the gate has opened it changes nothing.
        QMutexLocker lock(&failuresLock);
        failures << QString::fromUtf8(e.what());
        ready.release();
      }
    };
    std::unique_ptr<QThread> a(QThread::create(desk, 1)), b(QThread::create(desk, 2));
    a->start();
    b->start();
    ready.acquire(2);
    go.release(2);
    // Each wait allows two minutes. The threads must have ended before failures is read without
    // its lock.
    QVERIFY(a->wait(120000) && b->wait(120000));
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    const QString lines = QStringLiteral("FROM TBL_ALINAN_HIZMET h WHERE h.HIZMET_ACK = 'AYNI ANDA'");
    QCOMPARE(Count(QStringLiteral("SELECT count(*) ") + lines), 2 * perDesk);
    // Lines without exactly one debt row of their own amount, or one share row of theirs.
    QCOMPARE(Count(QStringLiteral("SELECT count(*) ") + lines +
                   QStringLiteral(" AND ((SELECT count(*) FROM TBL_CHISLEM c WHERE c.KAYNAK_TIP = 0 AND c.TIP = 0 AND c.KAYNAK_REF = h.REF "
                                  "AND c.TUTAR = h.KISI_TUTAR AND c.CARI_REF = 10) <> 1 "
                                  "OR (SELECT count(*) FROM TBL_CHISLEM c WHERE c.KAYNAK_TIP = 30 AND c.KAYNAK_REF = h.REF "
                                  "AND abs(c.TUTAR - h.TUTAR / 10) < 0.001) <> 1)")),
             0);
    // The query above counts only rows with matching amounts. This total, 2 rows for each of 60
    // lines = 120, also catches surplus rows with a different amount.
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_CHISLEM c WHERE c.KAYNAK_TIP IN (0, 30) AND c.KAYNAK_REF IN "
                                  "(SELECT h.REF ") +
                   lines + QStringLiteral(")")),
             4 * perDesk);
  }

  // The patient's price and difference depend on the status stored on the admission: 1, 2 and 3
  // pick a price each, and a status without its own price, here 7, takes that of a working
  // patient.
  void pricing_data()
  {
    QTest::addColumn<int>("admission");
    QTest::addColumn<int>("status");
    QTest::addColumn<double>("kurum");
    QTest::addColumn<double>("kisi");
    QTest::addColumn<double>("fark");
    QTest::newRow("working") << 10 << 1 << 80.0 << 11.0 << 1.0;
    QTest::newRow("retired") << 10 << 2 << 80.0 << 22.0 << 2.0;
    QTest::newRow("SGK staff") << 10 << 3 << 80.0 << 33.0 << 3.0;
    QTest::newRow("other status") << 10 << 7 << 80.0 << 11.0 << 1.0;
    // A control visit sets both prices to 0, but the difference of the retired patient, 2, is
    // still charged.
    QTest::newRow("control visit is free") << 11 << 2 << 0.0 << 0.0 << 2.0;
  }
  void pricing()
  {
    QFETCH(int, admission);
    QFETCH(int, status);
    QFETCH(double, kurum);
    QFETCH(double, kisi);
    QFETCH(double, fark);
    Exec(QStringLiteral("UPDATE TBL_HSTKABUL SET MEDULA_CALISMA_DURUMU = ? WHERE REF = ?"), {status, admission});
    TKorQuery service(&dm.AppConnection);
    // The prices are constants with a distinct value in each column, so the result tells which
    // column was read. The general price 9 appears in no expected row: taking it would mean the
    // status was ignored.
    service.SQL = QStringLiteral(
        "SELECT h.*, g.GRUP AS SINIF, 80.0::float8 AS KURUM_FIYAT, 9.0::float8 AS KISI_FIYAT, 11.0::float8 AS KISI_FIYAT_CALISAN, "
        "22.0::float8 AS KISI_FIYAT_EMEKLI, 33.0::float8 AS KISI_FIYAT_SGK_PERSONELI, 1.0::float8 AS KISI_FARK_CALISAN, "
        "2.0::float8 AS KISI_FARK_EMEKLI, 3.0::float8 AS KISI_FARK_SGK_PERSONELI "
        "FROM TBL_HIZMET h JOIN TBL_HIZMET_GRUP g ON g.REF = h.HIZMET_GRUP_REF WHERE h.REF = 100");
    service.Open();
    auto line = dm.CloneQuery(dm.Alinan_Hizmet, QStringLiteral("REF = -1"), QString());
    line->Append();
    line->FieldByName(QStringLiteral("HSTKABUL_REF")).SetValue(admission);
    // An old note is put in on purpose; filling the line from a service has to clear it, as
    // checked at the end.
    line->FieldByName(QStringLiteral("ACK")).SetValue(QStringLiteral("eski not"));
    dm.AlinanHizmetKontrol(*line, service, nullptr, nullptr, false);
    QCOMPARE(line->FieldByName(QStringLiteral("KURUM_FIYAT")).AsFloat(), kurum);
    QCOMPARE(line->FieldByName(QStringLiteral("KISI_FIYAT")).AsFloat(), kisi);
    QCOMPARE(line->FieldByName(QStringLiteral("KISI_FARK_TUTAR")).AsFloat(), fark);
    // The staff member is nowhere set on the line: 5 is the doctor of the admission. The quantity
    // of 1 below is likewise filled in.
    QCOMPARE(line->FieldByName(QStringLiteral("PERSONEL_REF")).AsInteger(), 5);
    QCOMPARE(line->FieldByName(QStringLiteral("MIKTAR")).AsFloat(), 1.0);
    QCOMPARE(line->FieldByName(QStringLiteral("HIZMET_KOD")).AsString(), QStringLiteral("M1"));
    // The service has an empty MEDULA_ISLEM_DURUM, which becomes 0 on the line.
    QCOMPARE(line->FieldByName(QStringLiteral("MEDULA_ISLEMDURUM")).AsString(), QStringLiteral("0"));
    QCOMPARE(line->FieldByName(QStringLiteral("MEDULA_RAPORTAKIPNO")).AsString(), QStringLiteral("R-77"));
    QVERIFY(line->FieldByName(QStringLiteral("ACK")).AsString().isEmpty());
    line->Cancel();
  }

  // What a line takes from its service by the service's class, its device code and its
  // MEDULA state. The patient is retired: the patient-priced classes take the retired
  // price (22, difference 2), the others the service's own price (9) and no difference.
  void fillByClass_data()
  {
    QTest::addColumn<int>("sinif");
    QTest::addColumn<QString>("testKodu");
    QTest::addColumn<QString>("islemDurum");
    QTest::addColumn<double>("kisi");  // -1: left empty
    QTest::addColumn<double>("fark");
    QTest::addColumn<QString>("modality");
    QTest::addColumn<int>("medulaDurum");
    QTest::addColumn<bool>("stay");
    QTest::newRow("examination") << 0 << ""
                                 << "" << 22.0 << 2.0 << "" << 1 << false;
    QTest::newRow("not sent to MEDULA") << 0 << ""
                                        << "-" << 22.0 << 2.0 << "" << 10 << false;
    // The device code is turned into a modality letter for class 2 alone: MR gives M, CT gives B,
    // another device gives nothing, and MR under class 1 below gives nothing either.
    QTest::newRow("imaging, MR") << 2 << "MR"
                                 << "" << 22.0 << 2.0 << "M" << 1 << false;
    QTest::newRow("imaging, CT") << 2 << "CT"
                                 << "" << 22.0 << 2.0 << "B" << 1 << false;
    QTest::newRow("imaging, other device") << 2 << "US"
                                           << "" << 22.0 << 2.0 << "" << 1 << false;
    QTest::newRow("MR code outside imaging") << 1 << "MR"
                                             << "" << 22.0 << 2.0 << "" << 1 << false;
    // Class 8 alone gets the stay's dates and companion days. It takes the service's own price of
    // 9 and leaves the difference empty.
    QTest::newRow("stay") << 8 << ""
                          << "" << 9.0 << -1.0 << "" << 1 << true;
    QTest::newRow("class 9") << 9 << ""
                             << "" << 22.0 << 2.0 << "" << 1 << false;
    QTest::newRow("drug") << 10 << ""
                          << "" << -1.0 << -1.0 << "" << 1 << false;
    QTest::newRow("material") << 11 << ""
                              << "" << -1.0 << -1.0 << "" << 1 << false;
    QTest::newRow("class 12") << 12 << ""
                              << "" << 22.0 << 2.0 << "" << 1 << false;
    QTest::newRow("class 13") << 13 << ""
                              << "" << 9.0 << -1.0 << "" << 1 << false;
    QTest::newRow("class 18") << 18 << ""
                              << "" << 9.0 << -1.0 << "" << 1 << false;
    QTest::newRow("class 19") << 19 << ""
                              << "" << 22.0 << 2.0 << "" << 1 << false;
    QTest::newRow("class outside 0 to 19") << 25 << ""
                                           << "" << 9.0 << -1.0 << "" << 1 << false;
  }
  void fillByClass()
  {
    QFETCH(int, sinif);
    QFETCH(QString, testKodu);
    QFETCH(QString, islemDurum);
    QFETCH(double, kisi);
    QFETCH(double, fark);
    QFETCH(QString, modality);
    QFETCH(int, medulaDurum);
    QFETCH(bool, stay);
    TKorQuery service(&dm.AppConnection);
    // The columns are listed one by one, unlike the h.* in pricing, because two of them are
    // replaced by parameters and would otherwise appear twice. The casts give the parameters a
    // type, which a bare parameter in a select list lacks.
    service.SQL = QStringLiteral(
        "SELECT h.REF, h.ACK, h.KOD, h.LAB_SIRA, h.UZMANLIK_KODU, CAST(:T AS varchar(20)) AS LAB_CIHAZ_TEST_KODU, "
        "CAST(:D AS varchar(2)) AS MEDULA_ISLEM_DURUM, h.MEDULA_OZEL_DURUM, h.SNET_DURUM, h.SNET_SINIF, h.SNET_PUAN, "
        "h.SNET_EVDE, h.MSVS_DURUM, h.MSVS_TIP, h.RAPOR_NO_GEREKLI, CAST(:S AS integer) AS SINIF, 80.0::float8 AS KURUM_FIYAT, "
        "9.0::float8 AS KISI_FIYAT, 11.0::float8 AS KISI_FIYAT_CALISAN, 22.0::float8 AS KISI_FIYAT_EMEKLI, "
        "33.0::float8 AS KISI_FIYAT_SGK_PERSONELI, 1.0::float8 AS KISI_FARK_CALISAN, 2.0::float8 AS KISI_FARK_EMEKLI, "
        "3.0::float8 AS KISI_FARK_SGK_PERSONELI FROM TBL_HIZMET h WHERE h.REF = 100");
    service.Params = {{QStringLiteral("T"), testKodu}, {QStringLiteral("D"), islemDurum}, {QStringLiteral("S"), sinif}};
    service.Open();
    auto line = dm.CloneQuery(dm.Alinan_Hizmet, QStringLiteral("REF = -1"), QString());
    line->Append();
    line->FieldByName(QStringLiteral("HSTKABUL_REF")).SetValue(12);  // a retired patient's admission
    dm.AlinanHizmetKontrol(*line, service, nullptr, nullptr, false);
    auto f = [&](const char* name) { return line->FieldByName(QLatin1String(name)); };
    QCOMPARE(f("HIZMET_SINIF").AsInteger(), sinif);
    QCOMPARE(f("KURUM_FIYAT").AsFloat(), 80.0);
    // NULL is mapped to -1, so a field left empty is told apart from a price of 0.
    QCOMPARE(f("KISI_FIYAT").IsNull() ? -1.0 : f("KISI_FIYAT").AsFloat(), kisi);
    QCOMPARE(f("KISI_FARK_TUTAR").IsNull() ? -1.0 : f("KISI_FARK_TUTAR").AsFloat(), fark);
    QCOMPARE(f("RAD_MODALITY").AsString(), modality);
    QCOMPARE(f("MEDULA_DURUM").AsInteger(), medulaDurum);
    // An empty mark on the service becomes 0 on the line; the "-" is copied as it is and also
    // brings state 10.
    QCOMPARE(f("MEDULA_ISLEMDURUM").AsString(), islemDurum.isEmpty() ? QStringLiteral("0") : islemDurum);
    const QDateTime trh(QDate(2026, 12, 1), QTime(0, 0));
    QCOMPARE(f("TRH").AsDateTime(), trh);
    // A stay starts and ends on the admission's date until someone changes it; for the other
    // classes both fields stay empty and read as an invalid QDateTime.
    QCOMPARE(f("YATIS_BASLANGIC_TRH").AsDateTime(), stay ? trh : QDateTime());
    QCOMPARE(f("YATIS_BITIS_TRH").AsDateTime(), stay ? trh : QDateTime());
    QCOMPARE(f("YATIS_REFAKATCI_GUN").IsNull(), !stay);
    line->Cancel();
  }

  // On every save, a line marked "-" (not to be sent) is not sent, unless it stands at
  // state 5 or 7.
  void saveMarksNotSent_data()
  {
    QTest::addColumn<int>("before");
    QTest::addColumn<QString>("islemDurum");
    QTest::addColumn<int>("after");
    QTest::newRow("sendable becomes 10") << 1 << "-" << 10;
    // A line at 0 is planned and would owe nothing, yet this row also expects a debt row. The
    // state must therefore be changed to 10 before the rule decides about the debt.
    QTest::newRow("0 becomes 10") << 0 << "-" << 10;
    QTest::newRow("5 stays") << 5 << "-" << 5;
    QTest::newRow("7 stays") << 7 << "-" << 7;
    QTest::newRow("other state kept") << 1 << "0" << 1;
  }
  void saveMarksNotSent()
  {
    QFETCH(int, before);
    QFETCH(QString, islemDurum);
    QFETCH(int, after);
    static int next = 700;
    const int ref = next++;
    saveLine(ref, {{"HIZMET_REF", 100}, {"MEDULA_DURUM", before}, {"MEDULA_ISLEMDURUM", islemDurum}, {"KISI_TUTAR", 5.0}});
    QCOMPARE(Value(QStringLiteral("SELECT MEDULA_DURUM FROM TBL_ALINAN_HIZMET WHERE REF = ?"), {ref}).toInt(), after);
    QCOMPARE(debtRows(ref), 1);  // a line not sent still owes
  }

  // A screen's query that lacks columns the rule reads: the line is saved with its money
  // rows all the same, following the line as stored (a new line, and a stored line whose
  // patient share changes through a query of two columns).
  void screenQueryWithoutRuleColumnsKeepsTheMoney_data()
  {
    QTest::addColumn<QString>("columns");
    QTest::addColumn<bool>("stored");
    QTest::newRow("new line") << "REF, HSTKABUL_REF, HIZMET_REF, KISI_TUTAR, MEDULA_DURUM" << false;
    // The query knows neither the admission nor the state of the line, so the rule has to take
    // both from the stored row.
    QTest::newRow("stored line") << "REF, KISI_TUTAR" << true;
  }
  void screenQueryWithoutRuleColumnsKeepsTheMoney()
  {
    QFETCH(QString, columns);
    QFETCH(bool, stored);
    static int next = 760;
    const int ref = next++;
    if (stored) {
      // Starts with a patient share of 5 and its debt row, so the 12 posted later must replace a
      // figure that is already there.
      saveLine(ref, {{"HIZMET_REF", 100}, {"MEDULA_DURUM", 1}, {"KISI_TUTAR", 5.0}, {"TUTAR", 50.0}, {"PERSONEL_REF", 5}});
      QCOMPARE(Value(QStringLiteral("SELECT TUTAR FROM TBL_CHISLEM WHERE KAYNAK_TIP = 0 AND TIP = 0 AND KAYNAK_REF = ?"), {ref}).toDouble(), 5.0);
    }
    TKorQuery q(&dm.AppConnection);
    q.SQL = QStringLiteral("select %1 from TBL_ALINAN_HIZMET where REF = :R").arg(columns);
    q.Params = {{QStringLiteral("R"), ref}};
    // The query is an ordinary one with its own SQL; this call lends it the template's rules for
    // writing, so that its Post keeps the money rows as a clone's does.
    dm.BorrowForWriting(dm.Alinan_Hizmet, q);
    q.Open();
    if (stored) {
      q.Edit();
    } else {
      q.Append();
      q.FieldByName(QStringLiteral("REF")).SetValue(ref);
      q.FieldByName(QStringLiteral("HSTKABUL_REF")).SetValue(10);
      q.FieldByName(QStringLiteral("HIZMET_REF")).SetValue(100);
      q.FieldByName(QStringLiteral("MEDULA_DURUM")).SetValue(1);
    }
    q.FieldByName(QStringLiteral("KISI_TUTAR")).SetValue(12.0);
    q.Post();
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_ALINAN_HIZMET WHERE REF = ?"), {ref}), 1);
    QCOMPARE(debtRows(ref), 1);
    QCOMPARE(Value(QStringLiteral("SELECT TUTAR FROM TBL_CHISLEM WHERE KAYNAK_TIP = 0 AND TIP = 0 AND KAYNAK_REF = ?"), {ref}).toDouble(), 12.0);
    // The admission reaches the debt row even for the query of two columns, which does not select
    // HSTKABUL_REF.
    QCOMPARE(Value(QStringLiteral("SELECT CARI_REF FROM TBL_CHISLEM WHERE KAYNAK_TIP = 0 AND TIP = 0 AND KAYNAK_REF = ?"), {ref}).toInt(), 10);
    QCOMPARE(int(dm.TransactionCount), 0);
  }

  // Filling a line from a laboratory service adds one result row for each test defined under it. A
  // second pass over the same line must add none, so two definitions give two rows and not four.
  void labSubResultsOnce()
  {
    Exec(QStringLiteral("INSERT INTO TBL_TAHLIL_TNM (REF, ACK, NORMAL_TIP, HIZMET_REF, SIRANO) VALUES (1, 'Hemoglobin', 0, 100, 1), (2, 'Lökosit', 0, 100, 2)"));
    TKorQuery service(&dm.AppConnection);
    service.SQL = QStringLiteral("SELECT h.*, 1 AS SINIF, 0.0::float8 AS KURUM_FIYAT, 0.0::float8 AS KISI_FIYAT, "
                                 "0.0::float8 AS KISI_FIYAT_CALISAN, 0.0::float8 AS KISI_FARK_CALISAN FROM TBL_HIZMET h WHERE h.REF = 100");
    service.Open();
    for (int i = 0; i < 2; ++i) {
      auto line = dm.CloneQuery(dm.Alinan_Hizmet, QStringLiteral("REF = 60"), QString());
      if (line->IsEmpty()) {
        line->Append();
        line->FieldByName(QStringLiteral("REF")).SetValue(60);
        line->FieldByName(QStringLiteral("HSTKABUL_REF")).SetValue(10);
      } else {
        line->Edit();
      }
      // The last argument is true here and false in the pricing slots; this is the call that is
      // expected to bring the sub-results.
      dm.AlinanHizmetKontrol(*line, service, nullptr, nullptr, true);
      line->Post();
    }
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_ALINAN_LAB WHERE ALINAN_HIZ_REF = 60")), 2);
    QCOMPARE(Value(QStringLiteral("SELECT ACK FROM TBL_ALINAN_LAB WHERE ALINAN_HIZ_REF = 60 AND TAHLIL_TNM_REF = 2")).toString(),
             QStringLiteral("Lökosit"));
  }

  void invoiceTotals_data()
  {
    QTest::addColumn<QList<QList<double>>>("lines");  // ARATOP, TOP_IND, KDV rate
    QTest::addColumn<double>("discount");
    QTest::addColumn<QList<double>>("expected");  // TOPLAM, INDIRIM_TUTAR, KDV_MATRAH, KDV_TUTAR, TUTAR, KDV1_ORAN, KDV1_MATRAH, KDV1_TUTAR, KDV2_TUTAR, KDV3_ORAN
    // 100 at 8 % gives 8 and 50 at 18 % gives 9: VAT 17 on a base of 150, total 167. Each rate has
    // a slot of its own, and -1 marks the third slot as empty.
    QTest::newRow("two rates") << QList<QList<double>>{{100, 0, 8}, {50, 0, 18}} << 0.0
                               << QList<double>{150, 0, 150, 17, 167, 8, 100, 8, 9, -1};
    // The invoice discount lowers each rate's base before the VAT: 100 becomes 90 and 50 becomes
    // 45, giving 7.2 + 8.1 = 15.3 on 135, total 150.3.
    QTest::newRow("ten percent off") << QList<QList<double>>{{100, 0, 8}, {50, 0, 18}} << 10.0
                                     << QList<double>{150, 15, 135, 15.3, 150.3, 8, 90, 7.2, 8.1, -1};
    // 91.67 + 8.34 VAT = 100.01: one cent comes off the first rate's VAT
    QTest::newRow("one cent over") << QList<QList<double>>{{91.67, 0, 9.1}} << 0.0
                                   << QList<double>{91.67, 0, 91.67, 8.33, 100.00, 9.1, 91.67, 8.33, 0, -1};
    // 91.66 + 8.33 = 99.99: one cent goes on
    QTest::newRow("one cent under") << QList<QList<double>>{{91.66, 0, 9.09}} << 0.0
                                    << QList<double>{91.66, 0, 91.66, 8.34, 100.00, 9.09, 91.66, 8.34, 0, -1};
    // An invoice without lines gets zeros, not NULLs, and -1 in the rate slots checked here.
    QTest::newRow("no lines") << QList<QList<double>>{} << 0.0 << QList<double>{0, 0, 0, 0, 0, -1, 0, 0, 0, -1};
  }
  void invoiceTotals()
  {
    QFETCH(QList<QList<double>>, lines);
    QFETCH(double, discount);
    QFETCH(QList<double>, expected);
    // Every data row builds invoice 900 again, so its lines and header from the run before are
    // removed first.
    Exec(QStringLiteral("DELETE FROM TBL_FATURA_SATIR WHERE FISREF = 900"));
    Exec(QStringLiteral("DELETE FROM TBL_FATURA WHERE REF = 900"));
    Exec(QStringLiteral("INSERT INTO TBL_FATURA (REF, INDIRIM_ORAN) VALUES (900, ?)"), {discount});
    int ref = 9000;
    // Each line as the invoice-line calculator writes it.
    for (const auto& l : lines) {
      const TFaturaSatirTutari t = FaturaSatiriTutarlardan(1, l[0], l[0], l[1], l[2]);
      Exec(QStringLiteral("INSERT INTO TBL_FATURA_SATIR (REF, FISREF, ARATOP, TOP_IND, KDV, TOP_KDV, TOPLAM) "
                          "VALUES (?, 900, ?, ?, ?, ?, ?)"),
           {ref++, t.Aratop, t.TopInd, l[2], t.TopKdv, t.Toplam});
    }
    TKorQuery h(&dm.AppConnection);
    h.SQL = QStringLiteral("select * from TBL_FATURA where REF = 900");
    h.Open();
    // The totals are written into the row being edited; nothing is posted, and Cancel at the end
    // drops them.
    h.Edit();
    dm.FaturaToplamBul(h, QStringLiteral("TBL_FATURA_SATIR"));
    const QStringList names{"TOPLAM", "INDIRIM_TUTAR", "KDV_MATRAH", "KDV_TUTAR", "TUTAR", "KDV1_ORAN", "KDV1_MATRAH",
                            "KDV1_TUTAR", "KDV2_TUTAR", "KDV3_ORAN"};
    // The amounts are doubles, so they are compared within 1e-9, far below a cent: a wrongly
    // rounded total still fails.
    for (int i = 0; i < names.size(); ++i)
      QVERIFY2(std::fabs(h.FieldByName(names[i]).AsFloat() - expected[i]) < 1e-9,
               qPrintable(names[i] + QStringLiteral(" = ") + QString::number(h.FieldByName(names[i]).AsFloat(), 'g', 17)));
    // The calculation must leave the dataset as a screen needs it, with the field's Tag at 0 and
    // its controls enabled.
    QCOMPARE(h.FieldByName(QStringLiteral("TUTAR")).Tag(), 0);
    QVERIFY(!h.ControlsDisabled());
    h.Cancel();
  }

  // The kind decides which limit counts and whether the limit itself is flagged. Kind 0 accepts
  // both ends of its range, 2 and 3 flag the value at the minimum in opposite ways, 10 flags the
  // maximum itself, and 5, 6, 7 and an unknown kind give no flag here.
  void labFlags_data()
  {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("result");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<QString>("flag");
    // Results are typed with a comma or a point: 2,9 is read as 2.9 and lies below 3.5.
    QTest::newRow("0 below, comma") << 0 << "2,9" << 3.5 << 5.0 << "*LO";
    QTest::newRow("0 at min") << 0 << "3.5" << 3.5 << 5.0 << "";
    QTest::newRow("0 above, comma") << 0 << "5,01" << 3.5 << 5.0 << "*HI";
    // Text that is no number counts as 0, so with a minimum of 1 an empty result is flagged low
    // just like the word in the next row.
    QTest::newRow("0 empty is 0") << 0 << "" << 1.0 << 5.0 << "*LO";
    QTest::newRow("0 not a number is 0") << 0 << "pozitif" << 1.0 << 5.0 << "*LO";
    QTest::newRow("1 equal") << 1 << "0" << 0.0 << 0.0 << "";
    QTest::newRow("1 above") << 1 << "1" << 0.0 << 0.0 << "*HI";
    QTest::newRow("1 below") << 1 << "-1" << 0.0 << 0.0 << "*LO";
    QTest::newRow("2 at") << 2 << "4" << 4.0 << 0.0 << "*LO";
    QTest::newRow("3 at") << 3 << "4" << 4.0 << 0.0 << "*HI";
    QTest::newRow("5 below max") << 5 << "1" << 0.0 << 4.0 << "";
    QTest::newRow("6 above max") << 6 << "9" << 0.0 << 4.0 << "";
    QTest::newRow("7 anything") << 7 << "100" << 1.0 << 2.0 << "";
    // Kind 8 flags the exact value alone: 10 is flagged, while 9 and 11 are not.
    QTest::newRow("8 at") << 8 << "10" << 10.0 << 0.0 << "*LO";
    QTest::newRow("8 above") << 8 << "11" << 10.0 << 0.0 << "";
    QTest::newRow("8 below") << 8 << "9" << 10.0 << 0.0 << "";
    QTest::newRow("9 above") << 9 << "11" << 10.0 << 0.0 << "*HI";
    QTest::newRow("10 at max") << 10 << "4" << 0.0 << 4.0 << "*HI";
    QTest::newRow("11 below max") << 11 << "3" << 0.0 << 4.0 << "*LO";
    QTest::newRow("unknown kind") << 12 << "3" << 0.0 << 4.0 << "";
  }
  void labFlags()
  {
    QFETCH(int, kind);
    QFETCH(QString, result);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(QString, flag);
    QCOMPARE(TDM::LabDegerlendir(kind, result, min, max), flag);
  }

  void dicomViewer()
  {
    // Stands in for the process launcher while it lives and records program and arguments in
    // Started, so no viewer is really run.
    TFakeLauncher launcher;
    CurrentParam.DicomViewer.clear();
    QVERIFY_THROWS_EXCEPTION(EKorError, ViewDicom(QStringLiteral("Ali Kaya"), QStringLiteral("A1")));
    QTemporaryDir dir;
    // The path has a space and Turkish letters, and no such file exists yet: the first call must
    // fail because the program is missing, not because none is configured.
    CurrentParam.DicomViewer = dir.filePath(QStringLiteral("gösterici programı"));
    try {
      ViewDicom(QStringLiteral("Ali Kaya"), QStringLiteral("A1"));
      QFAIL("a missing viewer was started");
    } catch (const EKorError& e) {
      QVERIFY(e.Message().contains(QStringLiteral("bulunamadı")));
    }
    // An empty file is enough to pass the check for existence; the same call then succeeds.
    QFile f(CurrentParam.DicomViewer);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    CurrentParam.PACS_ServerIp = QStringLiteral("10.0.0.5");
    CurrentParam.PACS_ServerPort = 104;
    ViewDicom(QStringLiteral("Ali Kaya"), QStringLiteral("A1"));
    QCOMPARE(launcher.Started.size(), 1);
    QCOMPARE(launcher.Started[0].Program, CurrentParam.DicomViewer);
    // Name and number stay separate arguments, so the space in the patient's name does not split
    // it, and the port is passed as text.
    QCOMPARE(launcher.Started[0].Args, (QStringList{"10.0.0.5", "104", "Ali Kaya", "A1"}));
  }

  // Everything but digits is dropped. A leading zero goes when eleven digits are left, as in 0 532
  // 123 45 67, but is kept with twelve; the country code 90 stays.
  void phoneNumbers_data()
  {
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("leading zero, brackets") << "0 (532) 123 45 67"
                                            << "5321234567";
    QTest::newRow("ten digits") << "5321234567"
                                << "5321234567";
    QTest::newRow("country code") << "+90 532 123 45 67"
                                  << "905321234567";
    QTest::newRow("twelve with zero") << "053212345678"
                                      << "053212345678";
  }
  void phoneNumbers()
  {
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(TDM::GsmNoDuzenle(in), out);
  }

  // Layouts are stored by user and name. CurrentUser.Ref is read at the time of each call, so
  // changing it here acts as another person sitting down at the same screen.
  void gridLayoutPerUser()
  {
    QStandardItemModel model(1, 3);
    QTableView a, b;
    a.setModel(&model);
    b.setModel(&model);
    CurrentUser.Ref = 1;
    a.horizontalHeader()->resizeSection(0, 123);
    SaveGridToField(dm, a.horizontalHeader(), QStringLiteral("hasta listesi"));
    CurrentUser.Ref = 2;
    a.horizontalHeader()->resizeSection(0, 77);
    SaveGridToField(dm, a.horizontalHeader(), QStringLiteral("hasta listesi"));
    SaveGridToField(dm, a.horizontalHeader(), QStringLiteral("hasta listesi"));  // saved again: same row
    // One row for each of the two users, in spite of three saves. The name is stored in capitals
    // by Turkish rules, where i becomes İ.
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_REGISTRY WHERE TIP = 101 AND KOD = 'HASTA LİSTESİ'")), 2);
    CurrentUser.Ref = 1;
    RestoreGridFromField(dm, b.horizontalHeader(), QStringLiteral("hasta listesi"));
    // View b has its own header, so 123 can come only from user 1's stored layout; user 2's 77
    // must not show up.
    QCOMPARE(b.horizontalHeader()->sectionSize(0), 123);
    CurrentUser.Ref = 3;  // nothing stored: the view keeps its layout
    RestoreGridFromField(dm, b.horizontalHeader(), QStringLiteral("hasta listesi"));
    QCOMPARE(b.horizontalHeader()->sectionSize(0), 123);
  }

  void recentValues()
  {
    QStringList items;
    dm.CheckMRU(items, QStringLiteral("adres"), QStringLiteral("Ankara"));
    dm.CheckMRU(items, QStringLiteral("adres"), QStringLiteral("Ankara"));
    // In an SQL LIKE pattern the underscore stands for any character, so A_kara would match the
    // stored Ankara and never be added.
    dm.CheckMRU(items, QStringLiteral("adres"), QStringLiteral("A_kara"));  // no wildcard: a value of its own
    QStringList other{QStringLiteral("eski")};
    // The list is replaced, so the old entry goes, and the key is found although it is written in
    // capitals here and in small letters above.
    dm.GetMRU(other, QStringLiteral("ADRES"));
    QCOMPARE(other, (QStringList{"Ankara", "A_kara"}));
    // With nothing stored under the key the caller's list is left as it was, not emptied.
    QStringList none{QStringLiteral("kalır")};
    dm.GetMRU(none, QStringLiteral("bos"));
    QCOMPARE(none, QStringList{QStringLiteral("kalır")});
  }

  void vemConstants()
  {
    Exec(QStringLiteral("INSERT INTO TBL_SABITLER (REF, TIP, KOD_TURU, ACK) VALUES (1, 1001, 'CINSIYET', 'eski')"));
    // Replaces the group's rows. The empty second name writes no row but keeps its place, so the
    // third name gets 2 and not 1; with no lists of values given, the position serves as all three
    // values.
    dm.VemSabitGuncelle(QStringLiteral("CINSIYET"), {QStringLiteral("Erkek"), QString(), QStringLiteral("Kadın")}, {}, {}, {});
    QSqlQuery q = dm.AppConnection.Exec(QStringLiteral("SELECT ACK, DEGER_INT, DEGER_STR, DEGER_SKRS FROM TBL_SABITLER WHERE KOD_TURU = 'CINSIYET' ORDER BY DEGER_INT"));
    QStringList rows;
    while (q.next())
      rows << QStringLiteral("%1|%2|%3|%4").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
    QCOMPARE(rows, (QStringList{"Erkek|0|0|0", "Kadın|2|2|2"}));
    // Two names with a single value do not fit together and are refused. The count afterwards
    // shows that the existing two rows outlive the refusal.
    QVERIFY_THROWS_EXCEPTION(EKorError, dm.VemSabitGuncelle(QStringLiteral("CINSIYET"), {"a", "b"}, {"1"}, {}, {}));
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_SABITLER WHERE KOD_TURU = 'CINSIYET'")), 2);
  }
};

// Provides main with a QApplication, which the table views in gridLayoutPerUser need. The moc
// include after it is required because a class with Q_OBJECT is defined in this .cpp.
QTEST_MAIN(TestDMHizmet)
#include "test_dm_hizmet.moc"
