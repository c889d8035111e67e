// The prescription record: a new prescription from a visit, the rows written back by kind
// and order, the states of a sent prescription, the optical row, the quick add and a save
// that fails half way.
#include "TestSql.h"
#include "DemoData.h"
#include "FakeUser.h"
#include "KorError.h"
#include "KorText.h"
#include "KorTempTables.h"
#include "ReceteF.h"
#include "ScreenRegistry.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>

namespace {
constexpr int kIlac1 = 9001;
constexpr int kIlac2 = 9002;
// initTestCase inserts drug definitions under the two keys above but not under this one;
// ilacBulunamadi hands it out as a picker's answer to reach the message for a missing drug.
constexpr int kYokIlac = 9999;

// One stored row as Satirlar reads it. A NULL reads as 0 in satirRef and as -1 in durum, so a row
// without a state can be told from one in state 0.
struct TSatir {
  int ref, tip, sira, satirRef, durum;
  QString kod;
};
}  // namespace

// Runs the prescription screen against a real test database, without a user: dialogs go to a fake
// prompter and the pickers answer from m_picks. The database and the admission row are prepared
// once and shared, and the prescriptions of earlier tests stay stored. A test therefore reads rows
// by its own prescription's key, or compares a count taken before with one taken after. The HATA
// code and its trigger stay in place for the whole run as well.
class TestReceteF : public QObject, TTestSql {
  Q_OBJECT
  DemoData::TSummary m_sum;
  // The visit's admission, handed to the forms by address in Yeni. As a member it outlives every
  // form the tests create on the stack.
  TKorQuery m_hstKabul;
  QList<QVariant> m_picks;                  // what the pickers hand back, one a call
  QList<QPair<QString, QVariant>> m_asked;  // picker and the value it was opened with

  // The order by kind and then by number is fixed, so tests can compare whole lists. It also puts
  // drugs (kind 2) before drug notes (kind 4), which satirlarPenceresiz relies on.
  QList<TSatir> Satirlar(int recete)
  {
    QList<TSatir> r;
    QSqlQuery q = m_dm->AppConnection.Exec(
        QStringLiteral("SELECT REF, TIP, SIRA, COALESCE(SATIR_REF, 0), COALESCE(MEDULA_DURUM, -1), KOD FROM TBL_RECETE_SATIR "
                       "WHERE RECETE_REF = ? ORDER BY TIP, SIRA"),
        {recete});
    while (q.next())
      r << TSatir{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt(),
                  q.value(5).toString()};
    return r;
  }
  // Stores a prescription directly, bypassing the screen, with patient, doctor and date copied
  // from the last admission. The values bind in the order of the question marks: the new key, type
  // and state fill the SELECT list, the admission's key the WHERE.
  int Recete(int tur, int durum)
  {
    const int ref = m_dm->GetREF(QStringLiteral("TBL_RECETE"));
    Exec(QStringLiteral("INSERT INTO TBL_RECETE (REF, HSTKABUL_REF, KIMLIK_REF, DOKTOR_REF, RECETE_TARIHI, RECETE_TURU, "
                        "MEDULA_DURUM, PROVIZYON_TIPI, RECETE_ALT_TURU) SELECT ?, REF, KIMLIK_REF, DOKTOR_REF, TRH, ?, ?, 1, 1 "
                        "FROM TBL_HSTKABUL WHERE REF = ?"),
         {ref, tur, durum, m_sum.LastAdmissionRef});
    return ref;
  }
  // Stores one row exactly as given, gaps and odd orders included. A satirRef of 0 is written as
  // NULL, and so is an empty QVariant for durum; Satirlar reads that state back as -1.
  void Satir(int recete, int tip, int sira, const QString& kod, const QVariant& durum, int satirRef = 0)
  {
    Exec(QStringLiteral("INSERT INTO TBL_RECETE_SATIR (REF, RECETE_REF, TIP, SIRA, KOD, ACIKLAMA, SATIR_REF, MEDULA_DURUM) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
         {m_dm->GetREF(QStringLiteral("TBL_RECETE_SATIR")), recete, tip, sira, kod, kod + QStringLiteral(" açıklaması"),
          satirRef ? QVariant(satirRef) : QVariant(), durum});
  }
  // Opens a new prescription the way a visit does. The admission and the type must be set before
  // YeniKayitAc, since the new record is filled from them. FormShow is called directly, so no
  // window has to appear.
  void Yeni(TFormReceteF& f, int tur)
  {
    f.HstKabulDataSet = &m_hstKabul;
    f.SonReceteTuru = tur;
    f.YeniKayitAc();
    f.FormShow();
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_recetef"));
    m_sum = DemoData::Load(*m_dm);
    Exec(QStringLiteral("INSERT INTO TBL_ILAC_TANIM (REF, KOD, BARKOD, ADI, GUNDE_KAC_DEFA, TEK_DOZ_MIKTARI, KULLANIM_SEKLI, "
                        "GERI_ODEME) VALUES (?, 'P1', '8699536090115', 'PAROL 500 MG', 3, 1, 1, 'E'), "
                        "(?, 'A1', '8699514010206', 'AUGMENTIN 1000 MG', 2, 0.5, 1, 'H')"),
         {kIlac1, kIlac2});
    // A third diagnosis of the day's last admission.
    Exec(QStringLiteral("INSERT INTO TBL_TANILAR (REF, HSTKABUL_REF, ICD_REF, TIP, BIRINCIL) SELECT "
                        "(SELECT MAX(REF) + 1 FROM TBL_TANILAR), ?, REF, 1, 0 FROM TBL_ICD_KODLARI WHERE KOD = 'I10'"),
         {m_sum.LastAdmissionRef});
    // A real entry in the code list, so that the quick add finds HATA and puts it among the
    // working rows; the refusal comes later, at the save.
    Exec(QStringLiteral("INSERT INTO TBL_ICD_KODLARI (REF, KOD, ACK) VALUES ((SELECT MAX(REF) + 1 FROM TBL_ICD_KODLARI), "
                        "'HATA', 'Yazılamayan tanı')"));
    // The store refuses a row with this code: a save that fails after the old rows went.
    Exec(QStringLiteral("CREATE FUNCTION recete_hata() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                        "IF NEW.KOD = 'HATA' THEN RAISE EXCEPTION 'yazilamadi'; END IF; RETURN NEW; END $$"));
    // The trigger sits on the stored table, so the working copy still takes the HATA row. Its
    // exception fails the insert in the middle of the save, while rows with other codes pass
    // through RETURN NEW.
    Exec(QStringLiteral("CREATE TRIGGER recete_hata BEFORE INSERT ON TBL_RECETE_SATIR FOR EACH ROW EXECUTE FUNCTION recete_hata()"));
    // Comes after the inserts that choose their own keys, by constant or MAX(REF) + 1, so that
    // keys drawn later from the sequences do not collide with them.
    m_dm->SyncKeySequences();
    m_hstKabul.Connection = &m_dm->AppConnection;
    m_hstKabul.SQL = QStringLiteral("SELECT * FROM TBL_HSTKABUL WHERE REF = :R");
    m_hstKabul.SetParam(QStringLiteral("R"), m_sum.LastAdmissionRef);
    m_hstKabul.Open();
    Exec(QStringLiteral("UPDATE TBL_HSTKABUL SET MEDULA_TAKIP_NO = '1A2B3C4', DEFTER_KAYIT_NO = 145 WHERE REF = ?"),
         {m_sum.LastAdmissionRef});
    // The row was read by Open before the update, so it is read again; kaydet expects the
    // follow-up number and the register number to reach the prescription.
    m_hstKabul.Requery();
    for (const char* n : {"IcdSec", "IlacSec"}) {
      const QString name = QString::fromLatin1(n);
      TPickerRegistry::Register(name, TPickerRegistry::ListClass(name), [this, name](QVariant& v, int, const QString&) {
        // Noted before v is overwritten, so m_asked keeps the value the screen passed in, not the
        // answer.
        m_asked << qMakePair(name, v);
        // With no answer queued the picker returns 2 and leaves v alone; with one it returns 1 and
        // hands over the oldest, so answers must be queued in the order the screen will ask.
        if (m_picks.isEmpty())
          return 2;
        v = m_picks.takeFirst();
        return 1;
      });
    }
  }

  void init()
  {
    // An answer can be left unused: hizliEkle queues one for every data row, but only the F10 row
    // opens the picker. Left in the list, it would answer the next test's first picker.
    m_picks.clear();
    m_asked.clear();
  }

  // A new prescription from a visit: the visit's admission, patient and doctor, the server's
  // date, the type asked for, and the visit's diagnoses in order.
  void yeniRecete()
  {
    TFakePrompter said;
    TFormReceteF f;
    Yeni(f, 2);
    TKorQuery& q = f.QueryF;
    QCOMPARE(q.FieldByName(QStringLiteral("HSTKABUL_REF")).AsInteger(), m_sum.LastAdmissionRef);
    QCOMPARE(q.FieldByName(QStringLiteral("KIMLIK_REF")).AsInteger(), m_hstKabul.FieldByName(QStringLiteral("KIMLIK_REF")).AsInteger());
    QCOMPARE(q.FieldByName(QStringLiteral("DOKTOR_REF")).AsInteger(), m_hstKabul.FieldByName(QStringLiteral("DOKTOR_REF")).AsInteger());
    QCOMPARE(q.FieldByName(QStringLiteral("RECETE_TARIHI")).AsDate(), m_dm->ServerDate().date());
    QCOMPARE(q.FieldByName(QStringLiteral("RECETE_TURU")).AsInteger(), 2);
    QCOMPARE(q.FieldByName(QStringLiteral("PROVIZYON_TIPI")).AsInteger(), 1);
    QCOMPARE(q.FieldByName(QStringLiteral("RECETE_ALT_TURU")).AsInteger(), 1);
    QCOMPARE(q.FieldByName(QStringLiteral("MEDULA_DURUM")).AsInteger(), 0);
    QVERIFY(!f.EditHSTKABUL_REF->isEnabled());
    QVERIFY(!f.EditHastaAdi->text().isEmpty());
    QCOMPARE(f.QTanilar.RecordCount(), 3);
    QStringList kodlar, siralar;
    for (f.QTanilar.First(); !f.QTanilar.Eof(); f.QTanilar.Next()) {
      kodlar << f.QTanilar.FieldByName(QStringLiteral("KOD")).AsString();
      siralar << f.QTanilar.FieldByName(QStringLiteral("SIRA")).AsString();
      // Rows not yet stored carry negative keys, which cannot clash with stored ones; kaydet
      // checks that the keys are positive after the save.
      QVERIFY(f.QTanilar.FieldByName(QStringLiteral("REF")).AsInteger() < 0);
      QCOMPARE(f.QTanilar.FieldByName(QStringLiteral("MEDULA_DURUM")).AsInteger(), 1);
    }
    QCOMPARE(kodlar, (QStringList{"J06.9", "R50.9", "I10"}));
    QCOMPARE(siralar, (QStringList{"1", "2", "3"}));
    QVERIFY(f.PageControl1->isTabVisible(f.PageControl1->indexOf(f.TabSheetIlaclar)));
    QVERIFY(!f.PageControl1->isTabVisible(f.PageControl1->indexOf(f.TabSheetOptik)));
    QVERIFY(said.Messages.isEmpty());
  }

  // The save writes every kind with its own order; drug notes are counted over all drugs
  // and point to their drug's new key.
  void kaydet()
  {
    TFakePrompter said;
    TFormReceteF f;
    Yeni(f, 1);
    // A drug pick is a list of key, code and name. The row itself is filled from the drug's
    // definition: further down KOD is the barcode 8699514010206, not the picked A1, and the first
    // dose figure is 2, from GUNDE_KAC_DEFA.
    m_picks.append(QVariant(QVariantList{kIlac1, QStringLiteral("P1"), QStringLiteral("PAROL")}));
    f.ActionIlacEkleExecute();
    f.ActionIlacAciklamaEkleExecute();
    f.ActionIlacAciklamaEkleExecute();
    m_picks.append(QVariant(QVariantList{kIlac2, QStringLiteral("A1"), QStringLiteral("AUGMENTIN")}));
    f.ActionIlacEkleExecute();
    f.ActionIlacAciklamaEkleExecute();
    QVERIFY2(said.Messages.isEmpty(), qPrintable(said.Messages.join('|')));
    QCOMPARE(f.QIlaclar.RecordCount(), 2);
    QCOMPARE(f.QIlacAciklama.RecordCount(), 1);  // the current drug's notes only
    QCOMPARE(f.QIlaclar.FieldByName(QStringLiteral("KOD")).AsString(), QStringLiteral("8699514010206"));
    QCOMPARE(f.QIlaclar.FieldByName(QStringLiteral("KULLANIM_DOZ1")).AsInteger(), 2);
    QCOMPARE(f.QIlaclar.FieldByName(QStringLiteral("KULLANIM_PERIYOT_BIRIMI")).AsInteger(), 3);
    f.ActionAciklamaEkleExecute();
    QVERIFY(f.ActionKaydetExecute());
    const int recete = f.SonKayitRef;
    QVERIFY(recete > 0);
    // Both numbers come from the admission: TAKIP_NO from MEDULA_TAKIP_NO and PROTOKOL_NO from
    // DEFTER_KAYIT_NO.
    QCOMPARE(Value(QStringLiteral("SELECT TAKIP_NO || '|' || PROTOKOL_NO FROM TBL_RECETE WHERE REF = ?"), {recete}).toString(),
             QStringLiteral("1A2B3C4|145"));
    const QList<TSatir> s = Satirlar(recete);
    QStringList tipSira;
    QHash<int, int> ilacSirasi;  // stored drug key -> its order
    for (const TSatir& r : s) {
      tipSira << QStringLiteral("%1.%2").arg(r.tip).arg(r.sira);
      QCOMPARE(r.durum, 1);
      QVERIFY(r.ref > 0);
      if (r.tip == 2)
        ilacSirasi.insert(r.ref, r.sira);
    }
    // Three diagnoses from the visit, two drugs, one prescription note and three drug notes. The
    // drug notes run 4.1 to 4.3 without starting again at the second drug.
    QCOMPARE(tipSira, (QStringList{"1.1", "1.2", "1.3", "2.1", "2.2", "3.1", "4.1", "4.2", "4.3"}));
    // Translates each note's SATIR_REF into its drug's order. A note still pointing to a working
    // key, or to no stored drug, would give -1; the expected 1, 1, 2 means two notes on the first
    // drug and one on the second.
    QList<int> notIlaclari;
    for (const TSatir& r : s)
      if (r.tip == 4)
        notIlaclari << ilacSirasi.value(r.satirRef, -1);
    QCOMPARE(notIlaclari, (QList<int>{1, 1, 2}));
    QVERIFY(said.Messages.isEmpty());
  }

  // The rows' working copies read and written back without a window: each kind numbered
  // from 1 in its order, a drug's notes drug by drug pointing to their drug's new key, a kind
  // without a list of its own not written back.
  void satirlarPenceresiz()
  {
    const int recete = Recete(1, 0);
    // The numbers have gaps and run against the order of insertion: 5 and 2 must come back as 1.2
    // and 1.1.
    Satir(recete, 1, 5, QStringLiteral("B02"), 1);
    Satir(recete, 1, 2, QStringLiteral("A01"), 1);
    Satir(recete, 2, 3, QStringLiteral("ILAC1"), 1);
    Satir(recete, 2, 4, QStringLiteral("ILAC2"), 0);
    // Looks up a stored drug's key by its code, so it can be called only after that drug's row is
    // inserted.
    const auto anahtar = [&](const char* kod) {
      return Value(QStringLiteral("SELECT REF FROM TBL_RECETE_SATIR WHERE RECETE_REF = ? AND KOD = ?"), {recete, QLatin1String(kod)})
          .toInt();
    };
    // The notes are stored against the order of their drugs: N2 is first but belongs to the second
    // drug. Reading keeps N2, N1; writing goes drug by drug and gives 4.1 N1, 4.2 N2.
    Satir(recete, 4, 1, QStringLiteral("N2"), 1, anahtar("ILAC2"));
    Satir(recete, 4, 2, QStringLiteral("N1"), 1, anahtar("ILAC1"));
    Satir(recete, 7, 1, QStringLiteral("X"), 1);
    TKorQuery q[5];
    TKorTempTables temp(*m_dm);
    for (int i = 0; i < 4; ++i)
      ReceteIslem::CalismaTablosuHazirla(*m_dm, temp, q[i], ReceteIslem::SatirTablosu(), QStringLiteral("SIRA, REF"));
    ReceteIslem::CalismaTablosuHazirla(*m_dm, temp, q[4], ReceteIslem::OptikTablosu(), QStringLiteral("TIP, SIRA"));
    const ReceteIslem::TCalismaTablolari t{q[0].TableName(), q[1].TableName(), q[2].TableName(), q[3].TableName(),
                                           q[4].TableName()};
    ReceteIslem::SatirlariOku(*m_dm, t, recete);
    QStringList okunan;
    // The prescription has no row of kind 3, and string_agg over no rows gives NULL, hence the
    // COALESCE to an empty text.
    for (const QString& tablo : {t.Tani, t.Ilac, t.Aciklama, t.IlacAciklama})
      okunan << Value(QStringLiteral("SELECT COALESCE(string_agg(KOD, ',' ORDER BY SIRA), '') FROM ") + tablo).toString();
    QCOMPARE(okunan, (QStringList{"A01,B02", "ILAC1,ILAC2", "", "N2,N1"}));
    {
      // SatirlariKaydet is called inside a transaction that the caller opens and commits; the
      // count at the end of the test checks that none is left open.
      TKorTransaction islem(*m_dm);
      ReceteIslem::SatirlariKaydet(*m_dm, t, recete);
      islem.Commit();
    }
    QStringList yazilan;
    QHash<int, QString> ilaclar;
    for (const TSatir& r : Satirlar(recete)) {
      yazilan << QStringLiteral("%1.%2 %3").arg(r.tip).arg(r.sira).arg(r.kod);
      // One pass is enough because Satirlar returns the drugs before the notes that refer to them.
      if (r.tip == 2)
        ilaclar.insert(r.ref, r.kod);
      if (r.tip == 4)
        QCOMPARE(ilaclar.value(r.satirRef), r.kod == QLatin1String("N1") ? QStringLiteral("ILAC1") : QStringLiteral("ILAC2"));
    }
    QCOMPARE(yazilan, (QStringList{"1.1 A01", "1.2 B02", "2.1 ILAC1", "2.2 ILAC2", "4.1 N1", "4.2 N2"}));
    QCOMPARE(m_dm->TransactionCount, quint8(0));
  }

  // On a sent prescription the stored rows keep their state; a row added now is still to send.
  void gonderilmisRecete()
  {
    TFakePrompter said;
    const int recete = Recete(1, 2);
    Satir(recete, 1, 1, QStringLiteral("J06.9"), 5);
    // Stored without a state. The save must leave it so, which is the -1 expected below, and must
    // not mark it to send like the newly added I10.
    Satir(recete, 1, 2, QStringLiteral("R50.9"), QVariant());
    TFormReceteF f;
    QVERIFY(f.KayitDegistir(recete));
    f.FormShow();
    QCOMPARE(f.QTanilar.RecordCount(), 2);
    QVERIFY(!f.EditHSTKABUL_REF->isEnabled());
    f.EditICDArama->setText(QStringLiteral("i10"));  // Turkish upper case: İ10, no such code
    f.HizliEkle();
    QCOMPARE(f.QTanilar.RecordCount(), 2);
    f.EditICDArama->setText(QStringLiteral("I10"));
    f.HizliEkle();
    QVERIFY(f.ActionKaydetExecute());
    QStringList durumlar;
    for (const TSatir& r : Satirlar(recete))
      durumlar << QStringLiteral("%1:%2").arg(r.kod).arg(r.durum);
    QCOMPARE(durumlar, (QStringList{"J06.9:5", "R50.9:-1", "I10:1"}));
  }

  // The optical prescription: the optical tab, one stored glasses row, changed by a second
  // save; the columns the screen does not edit are carried unchanged.
  void optikRecete()
  {
    TFakePrompter said;
    int recete = 0;
    {
      TFormReceteF f;
      Yeni(f, 9);
      QVERIFY(f.PageControl1->isTabVisible(f.PageControl1->indexOf(f.TabSheetOptik)));
      QVERIFY(!f.PageControl1->isTabVisible(f.PageControl1->indexOf(f.TabSheetIlaclar)));
      QCOMPARE(f.QOptik.RecordCount(), 1);
      f.EditSferik[0][0]->setValue(1.25);
      // The boxes show a sign, a decimal comma and two decimals, but a zero as a bare 0.
      QCOMPARE(f.EditSferik[0][0]->text(), QStringLiteral("+1,25"));
      f.EditSilendirik[0][0]->setValue(-0.5);
      QCOMPARE(f.EditSilendirik[0][0]->text(), QStringLiteral("-0,50"));
      QCOMPARE(f.EditSferik[0][1]->text(), QStringLiteral("0"));
      f.QOptik.FieldByName(QStringLiteral("SAG_SFERIK1")).SetValue(1.25);
      f.QOptik.FieldByName(QStringLiteral("SAG_SILENDIRIK1")).SetValue(-0.5);
      f.QOptik.FieldByName(QStringLiteral("GOZLUK_TURU1")).SetValue(QStringLiteral("U"));
      f.CheckSagCam[0]->setChecked(true);
      QVERIFY(f.ActionKaydetExecute());
      recete = f.SonKayitRef;
    }
    QCOMPARE(Value(QStringLiteral("SELECT COUNT(*) FROM TBL_RECETE_SATIR_OPTIK WHERE RECETE_REF = ?"), {recete}).toInt(), 1);
    QCOMPARE(Value(QStringLiteral("SELECT TIP || '.' || SIRA || ' ' || GOZLUK_TURU1 || SAG_CAM1 || ' ' || SAG_SFERIK1 || ' ' || "
                                  "SAG_SILENDIRIK1 FROM TBL_RECETE_SATIR_OPTIK WHERE RECETE_REF = ?"),
                   {recete})
                 .toString(),
             QStringLiteral("1.1 UE 1.25 -0.5"));
    // The key is kept to check that the second save leaves the glasses row under the same REF, not
    // under a new one.
    const int optikRef = Value(QStringLiteral("SELECT REF FROM TBL_RECETE_SATIR_OPTIK WHERE RECETE_REF = ?"), {recete}).toInt();
    // Written behind the screen's back, so the second save can keep these two values only by
    // carrying them over from the stored row.
    Exec(QStringLiteral("UPDATE TBL_RECETE_SATIR_OPTIK SET LENS_SAG_CAM = 'E', TELESKOBIK_SAG_CAM1 = 'E' WHERE REF = ?"), {optikRef});
    {
      TFormReceteF f;
      QVERIFY(f.KayitDegistir(recete));
      f.FormShow();
      QCOMPARE(f.EditSferik[0][0]->text(), QStringLiteral("+1,25"));
      QVERIFY(f.CheckSagCam[0]->isChecked());
      f.QOptik.FieldByName(QStringLiteral("SOL_SFERIK2")).SetValue(-2.0);
      QVERIFY(f.ActionKaydetExecute());
    }
    QCOMPARE(Value(QStringLiteral("SELECT COUNT(*) FROM TBL_RECETE_SATIR_OPTIK WHERE RECETE_REF = ?"), {recete}).toInt(), 1);
    QCOMPARE(Value(QStringLiteral("SELECT REF || ' ' || SOL_SFERIK2 || ' ' || LENS_SAG_CAM || TELESKOBIK_SAG_CAM1 || SAG_SFERIK1 "
                                  "FROM TBL_RECETE_SATIR_OPTIK WHERE RECETE_REF = ?"),
                   {recete})
                 .toString(),
             QStringLiteral("%1 -2 EE1.25").arg(optikRef));
  }

  // The quick-add box: Enter finds the exact code, F10 opens the ICD picker on the text; the
  // key goes no further.
  void hizliEkle_data()
  {
    QTest::addColumn<QString>("yazilan");
    QTest::addColumn<int>("tus");
    QTest::addColumn<int>("eklenen");
    QTest::addColumn<bool>("soruldu");
    QTest::newRow("found") << "r50.9" << int(Qt::Key_Return) << 1 << false;
    QTest::newRow("not found") << "Z99" << int(Qt::Key_Return) << 0 << false;
    QTest::newRow("empty") << "" << int(Qt::Key_Return) << 0 << false;
    QTest::newRow("F10: the picker") << "bel" << int(Qt::Key_F10) << 1 << true;
  }
  void hizliEkle()
  {
    QFETCH(QString, yazilan);
    QFETCH(int, tus);
    QFETCH(int, eklenen);
    QFETCH(bool, soruldu);
    TFakePrompter said;
    TFormReceteF f;
    f.YeniKayitAc();
    // Really shown, unlike in the other tests, because the key press has to go through the focused
    // box and its key handling.
    f.show();
    QCOMPARE(f.QTanilar.RecordCount(), 0);
    m_picks.append(QVariant(QVariantList{1, QStringLiteral("M54.5"), QStringLiteral("Bel ağrısı")}));
    f.EditICDArama->setFocus();
    f.EditICDArama->setText(yazilan);
    QTest::keyClick(f.EditICDArama, Qt::Key(tus));
    QCOMPARE(!m_asked.isEmpty(), soruldu);
    QCOMPARE(f.QTanilar.RecordCount(), eklenen);
    if (soruldu)
      QCOMPARE(m_asked.first().second.toString(), QStringLiteral("BEL"));
    QCOMPARE(f.EditICDArama->text(), yazilan);  // the key typed nothing
    f.close();
  }

  void ilacBulunamadi()
  {
    TFakePrompter said;
    TFormReceteF f;
    f.YeniKayitAc();
    f.FormShow();
    m_picks.append(QVariant(QVariantList{kYokIlac, QStringLiteral("X"), QStringLiteral("YOK")}));
    f.ActionIlacEkleExecute();
    QCOMPARE(f.QIlaclar.RecordCount(), 0);
    QCOMPARE(said.Last(), QStringLiteral("error: İlaç kodu bulunamadı!"));
  }

  // A save that fails after the stored rows were deleted takes everything back: the stored
  // rows stay as they were, the screen stays in edit with its working copies.
  void kayitHatasi()
  {
    TFakePrompter said;
    const int recete = Recete(1, 0);
    Satir(recete, 1, 1, QStringLiteral("J06.9"), 1);
    Satir(recete, 3, 1, QStringLiteral("NOT"), 1);
    // Taken before the failing save. Comparing keys, not just the number of rows, tells rows that
    // were restored from rows written again under new keys.
    const QList<TSatir> once = Satirlar(recete);
    TFormReceteF f;
    QVERIFY(f.KayitDegistir(recete));
    f.FormShow();
    f.EditICDArama->setText(QStringLiteral("HATA"));
    f.HizliEkle();
    QCOMPARE(f.QTanilar.RecordCount(), 2);
    QVERIFY(!f.ActionKaydetExecute());
    QVERIFY(said.Last().startsWith(QStringLiteral("error: ")));
    const QList<TSatir> sonra = Satirlar(recete);
    QCOMPARE(sonra.size(), once.size());
    for (int i = 0; i < once.size(); ++i)
      QCOMPARE(sonra[i].ref, once[i].ref);
    QCOMPARE(f.QueryF.State(), TDataSetState::dsEdit);
    QCOMPARE(f.QTanilar.RecordCount(), 2);
    QCOMPARE(m_dm->TransactionCount, quint8(0));

    // A new prescription that fails leaves no prescription and stays new with what was typed.
    const int sayi = Value(QStringLiteral("SELECT COUNT(*) FROM TBL_RECETE")).toInt();
    TFormReceteF y;
    Yeni(y, 1);
    y.QueryF.FieldByName(QStringLiteral("SERI_NO")).SetValue(QStringLiteral("S-1"));
    y.EditICDArama->setText(QStringLiteral("HATA"));
    y.HizliEkle();
    QVERIFY(!y.ActionKaydetExecute());
    QCOMPARE(Value(QStringLiteral("SELECT COUNT(*) FROM TBL_RECETE")).toInt(), sayi);
    QCOMPARE(y.QueryF.State(), TDataSetState::dsInsert);
    QCOMPARE(y.QueryF.FieldByName(QStringLiteral("SERI_NO")).AsString(), QStringLiteral("S-1"));
    QVERIFY(y.QueryF.FieldByName(QStringLiteral("REF")).IsNull());
    // The visit's three diagnoses and HATA. HATA was added last, so Last and Delete below remove
    // exactly that row, and the same form then saves the remaining three.
    QCOMPARE(y.QTanilar.RecordCount(), 4);
    // Mended, it saves.
    y.QTanilar.Last();
    y.QTanilar.Delete();
    QVERIFY(y.ActionKaydetExecute());
    QCOMPARE(Satirlar(y.SonKayitRef).size(), 3);
  }
};

// The Q_OBJECT class is declared in this source file and not in a header, so the moc output has to
// be included after it.
QTEST_MAIN(TestReceteF)
#include "test_recetef.moc"
