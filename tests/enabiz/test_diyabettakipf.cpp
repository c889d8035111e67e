// The diabetes follow-up form editor on the schema: the first and the second save with their
// keys and positions, a refused detail row, copying the previous form, the branch cut, the
// drug replaced from its barcode button, the guards while the form is not edited, a doctor
// whose staff row is gone and a number that does not parse.
#include "EkranYolu.h"
#include "DiyabetTakipF.h"
#include "DiyabetTestVerisi.h"
#include "FakeUser.h"
#include "KorFieldLink.h"

#include <QAction>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace DiyabetTestVerisi;

// Each case starts from empty form tables, usually stores a form with Form, opens it with Ac,
// drives the editor and then reads the tables back. Staff, drugs and pickers are set up once in
// initTestCase; a case decides what a picker returns by setting m_personel or m_ilac before
// triggering the action.
class TestDiyabetTakipF : public QObject {
  Q_OBJECT
  std::unique_ptr<TDM> m_dm;
  // The pickers hold the addresses of these members and read them at the moment of the pick. Zero
  // or less makes a picker return 2 without filling in a value.
  int m_personel = 0, m_ilac = 0;
  QString m_icd = QStringLiteral("E11.9");

  // A positive key opens that stored form for change, anything else starts a new one.
  // CloseAfterSave is turned off so the screen can still be examined after a save.
  std::unique_ptr<TFormDiyabetTakipF> Ac(int Ref)
  {
    auto f = std::make_unique<TFormDiyabetTakipF>(nullptr, m_dm.get());
    f->CloseAfterSave = false;
    if (Ref > 0)
      f->KayitDegistir(Ref);
    else
      f->YeniKayitAc();
    f->show();
    return f;
  }
  // The page index equals the list's enum value. The page matters because "Satır Ekle" adds its
  // row to the list whose page is open.
  void Sekme(TFormDiyabetTakipF& f, TFormDiyabetTakipF::TListe l) { f.PageControl->setCurrentIndex(l); }
  // Types into the form's box as a user does: clicked, the keys, Tab out.
  static void Yaz(TFormDiyabetTakipF& f, const QString& alan, const QString& metin)
  {
    auto* e = qobject_cast<QLineEdit*>(f.Editor(alan));
    QVERIFY2(e, qPrintable(alan));
    QTest::mouseClick(e, Qt::LeftButton);
    TypeText(e, metin);
    QTest::keyClick(e, Qt::Key_Tab);
  }
  // Types into the list's cell of its current row.
  static void HucreyeYaz(TFormDiyabetTakipF& f, TFormDiyabetTakipF::TListe l, const QString& alan, const QString& metin)
  {
    ::HucreyeYaz(f.Grid(l), f.Mem(l).RecNo(), f.Mem(l).FindField(alan), metin);
  }
  // Returns one string per detail row of the form, ordered by SIRA, with the columns joined by
  // '|', such as "1|501|1500|H". A NULL reads as an empty part. Table and column names are put
  // into the text because SQL placeholders can only stand for values; the form key is bound.
  QStringList Satirlar(const char* Tablo, const char* Alanlar, int Form)
  {
    QStringList r;
    QSqlQuery q = m_dm->AppConnection.Exec(QStringLiteral("select ") + QLatin1String(Alanlar) + QStringLiteral(" from ") +
                                               QLatin1String(Tablo) + QStringLiteral(" where DIYABETTAKIP_REF = ? order by SIRA"),
                                           {Form});
    while (q.next()) {
      QStringList s;
      for (int i = 0; i < q.record().count(); ++i)
        s << q.value(i).toString();
      r << s.join(QLatin1Char('|'));
    }
    return r;
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_diyabettakipf"));
    Tanimlar(*m_dm);
    SahtePicker(QStringLiteral("PersonelSec"), QStringLiteral("TFormPersonelG"), &m_personel);
    SahtePicker(QStringLiteral("IlacSec"), QStringLiteral("TFormIlacTanimG"), &m_ilac);
    // The diagnosis picker shares m_personel as its go-ahead: any positive number lets it hand
    // back that number together with the code in m_icd.
    SahtePicker(QStringLiteral("IcdSec"), QStringLiteral("TFormIcdTanimG"), &m_personel, &m_icd);
  }
  void init()
  {
    Temizle(*m_dm);
    // refusedDetailRollsBack adds this constraint. Dropping it here rather than there clears it
    // even when that case stops early, and IF EXISTS lets the other cases pass through.
    Exec(*m_dm, QStringLiteral("ALTER TABLE TBL_DIYABETTAKIP_ILAC DROP CONSTRAINT IF EXISTS TEST_DOZ"));
  }

  // A new form typed and saved with F2: the doctors, diseases, habits and drugs carry its new
  // key and positions 1 to n; a branch longer than the list keeps is cut to five letters.
  void firstSave()
  {
    TFakePrompter p;
    auto f = Ac(0);
    QVERIFY(Goster(f.get()));
    QCOMPARE(f->PageControl->currentIndex(), 0);
    Yaz(*f, QStringLiteral("TCKIMLIK"), QStringLiteral("10000000146"));
    Yaz(*f, QStringLiteral("ADI"), QStringLiteral("ŞÜKRÜ"));
    Yaz(*f, QStringLiteral("HBA1C"), QStringLiteral("6,5"));
    // Page 0 is the doctors' list, so no page change is needed. The picker reads m_personel on
    // each trigger and returns 501, then 502.
    for (int k : {501, 502}) {
      m_personel = k;
      f->ActionSatirEkle->trigger();
    }
    Sekme(*f, TFormDiyabetTakipF::Hastalik);
    f->ActionSatirEkle->trigger();
    m_personel = 9;  // the ICD picker hands back the code
    f->ActionDigerIcdSec->trigger();
    Sekme(*f, TFormDiyabetTakipF::Ilac);
    m_ilac = 701;
    f->ActionSatirEkle->trigger();
    HucreyeYaz(*f, TFormDiyabetTakipF::Ilac, QStringLiteral("GUNLUK_DOZ"), QStringLiteral("2x1"));
    // The Return goes to whatever has the focus after typing, which is the cell's editor, to
    // finish the entry before the page changes.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    Sekme(*f, TFormDiyabetTakipF::Aliskanlik);
    f->ActionSatirEkle->trigger();
    HucreyeYaz(*f, TFormDiyabetTakipF::Aliskanlik, QStringLiteral("ALISKANLIK_KODU"), QStringLiteral("3"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // F2 is pressed on the grid, not in a box of the form, so the shortcut has to work from inside
    // a list too.
    QTest::keyClick(f->Grid(TFormDiyabetTakipF::Aliskanlik), Qt::Key_F2);
    // QTRY_VERIFY keeps the event loop running until the key of the saved form appears or the wait
    // runs out.
    QTRY_VERIFY(f->SonKayitRef > 0);
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join('\n')));
    const int ref = f->SonKayitRef;
    QVERIFY(ref > 0);
    QCOMPARE(Value(*m_dm, QStringLiteral("select ADI from TBL_DIYABETTAKIP where REF = ?"), {ref}).toString(), QStringLiteral("ŞÜKRÜ"));
    // Branch 1500 fits and is kept, while DAHİLİYE is cut to DAHİL. Nothing was entered for
    // DM_EGITIM, so H is the value a new doctor row gets by itself.
    QCOMPARE(Satirlar("TBL_DIYABETTAKIP_DOKTOR", "SIRA, PERSONEL_REF, BRANS, DM_EGITIM", ref),
             (QStringList{"1|501|1500|H", "2|502|DAHİL|H"}));
    QCOMPARE(Satirlar("TBL_DIYABETTAKIP_HASTALIK", "SIRA, DIGER_HASTALIK_ICD", ref), QStringList{"1|E11.9"});
    QCOMPARE(Satirlar("TBL_DIYABETTAKIP_ILAC", "SIRA, ILAC_REF, BARKOD, ILAC_ADI", ref),
             QStringList{"1|701|8699001|GLİKOFAJ 1000 MG"});
    QCOMPARE(Satirlar("TBL_DIYABETTAKIP_ILAC", "GUNLUK_DOZ", ref), QStringList{"2x1"});
    QCOMPARE(Value(*m_dm, QStringLiteral("select HBA1C from TBL_DIYABETTAKIP where REF = ?"), {ref}).toDouble(), 6.5);
    // Only the code 3 was typed; the text "3: Çay Kahve" was filled in from it.
    QCOMPARE(Satirlar("TBL_DIYABETTAKIP_ALISKANLIK", "SIRA, ALISKANLIK_KODU, ALISKANLIK_ACK", ref),
             QStringList{"1|3|3: Çay Kahve"});
  }

  // Saving again rewrites every list: new keys, positions from 1 in the grid's order, the
  // deleted rows gone.
  void secondSave()
  {
    // Form derives the detail keys from the form key: form 10 gets 101 for the doctor up to 104
    // for the drug, so the extra habit below can take 105.
    Form(*m_dm, 10, QStringLiteral("10000000146"), QDate(2026, 12, 1));
    Exec(*m_dm, QStringLiteral("INSERT INTO TBL_DIYABETTAKIP_ALISKANLIK (REF, DIYABETTAKIP_REF, SIRA, ALISKANLIK_KODU, "
                               "ALISKANLIK_ACK) VALUES (105, 10, 2, 2, '2: Alkol')"));
    TFakePrompter p;
    auto f = Ac(10);
    QCOMPARE(f->Mem(TFormDiyabetTakipF::Aliskanlik).RecordCount(), 2);
    Sekme(*f, TFormDiyabetTakipF::Aliskanlik);
    // The first habit has code 1. Once it is deleted, code 2 moves from position 2 to 1, which
    // gives "1|2" after the save.
    f->Mem(TFormDiyabetTakipF::Aliskanlik).First();
    f->ActionSatirSil->trigger();
    QCOMPARE(p.Last(), QStringLiteral("confirm: Bu satırı silmek istediğinize emin misiniz?"));
    QVERIFY(f->ActionKaydetExecute());
    QCOMPARE(Satirlar("TBL_DIYABETTAKIP_ALISKANLIK", "SIRA, ALISKANLIK_KODU", 10), QStringList{"1|2"});
    // The habit that stayed has a key other than 105, and the untouched doctor one other than 101:
    // a save writes the detail rows anew, so nothing may rely on their keys lasting.
    QVERIFY(Value(*m_dm, QStringLiteral("select REF from TBL_DIYABETTAKIP_ALISKANLIK where DIYABETTAKIP_REF = 10")).toInt() != 105);
    QVERIFY(Value(*m_dm, QStringLiteral("select REF from TBL_DIYABETTAKIP_DOKTOR where DIYABETTAKIP_REF = 10")).toInt() != 101);
    // The keys changed, but the contents of the lists nobody touched came through the save
    // unaltered.
    QCOMPARE(Satirlar("TBL_DIYABETTAKIP_DOKTOR", "SIRA, PERSONEL_REF, DM_EGITIM", 10), QStringList{"1|501|E"});
    QCOMPARE(Satirlar("TBL_DIYABETTAKIP_ILAC", "SIRA, ILAC_REF, GUNLUK_DOZ", 10), QStringList{"1|701|2x1"});
  }

  // A detail row the database refuses rolls the whole save back; the screen stays in edit.
  void refusedDetailRollsBack()
  {
    Form(*m_dm, 11, QStringLiteral("10000000146"), QDate(2026, 12, 1));
    // Lets the database itself refuse one particular dose, so the failure arises during the save
    // and not in the screen's own checks.
    Exec(*m_dm, QStringLiteral("ALTER TABLE TBL_DIYABETTAKIP_ILAC ADD CONSTRAINT TEST_DOZ CHECK (GUNLUK_DOZ <> 'HATA')"));
    TFakePrompter p;
    auto f = Ac(11);
    // The header is changed too, so that the test can see whether it is undone together with the
    // failed drug row.
    f->QueryF.FieldByName(QStringLiteral("ADI")).SetValue(QStringLiteral("DEĞİŞTİ"));
    TKorDataSet& ilac = f->Mem(TFormDiyabetTakipF::Ilac);
    ilac.Edit();
    ilac.FieldByName(QStringLiteral("GUNLUK_DOZ")).SetValue(QStringLiteral("HATA"));
    ilac.Post();
    QVERIFY(!f->ActionKaydetExecute());
    QVERIFY(p.Last().startsWith(QStringLiteral("error: ")));
    QVERIFY(f->QueryF.State() == TDataSetState::dsEdit);
    QCOMPARE(Value(*m_dm, QStringLiteral("select ADI from TBL_DIYABETTAKIP where REF = 11")).toString(), QStringLiteral("ŞÜKRÜ"));
    // A successful save would have given the doctor a new key. Finding 111 again, and 114 for the
    // drug, shows that the old detail rows are back as they were.
    QCOMPARE(Value(*m_dm, QStringLiteral("select REF from TBL_DIYABETTAKIP_DOKTOR where DIYABETTAKIP_REF = 11")).toInt(), 111);
    QCOMPARE(Satirlar("TBL_DIYABETTAKIP_ILAC", "REF, GUNLUK_DOZ", 11), QStringList{"114|2x1"});
  }

  // The latest earlier form of the identity number is copied; one on the same date is not
  // taken, and neither the MEDULA number nor its state comes along.
  void copyPrevious()
  {
    Form(*m_dm, 20, QStringLiteral("10000000146"), QDate(2026, 1, 10));
    Form(*m_dm, 21, QStringLiteral("10000000146"), QDate(2026, 2, 10), QStringLiteral("TF-21"));
    // Form 21 keeps the weight 80.5, so 91 after the copy can only have come from form 20.
    Exec(*m_dm, QStringLiteral("UPDATE TBL_DIYABETTAKIP SET KILO = 91 WHERE REF = 20"));
    // Form 20 needs a MEDULA number and state of its own; otherwise the two NULL checks after the
    // copy would pass without proving that they are left out.
    Exec(*m_dm, QStringLiteral("UPDATE TBL_DIYABETTAKIP SET TAKIP_FORMU_NO = 'TF-20', MEDULA_DURUM = 1 WHERE REF = 20"));
    TFakePrompter p;
    auto f = Ac(0);
    // The conditions are checked in a fixed order: first the identity number, then the visit date,
    // and only then comes the question whether to copy.
    f->ActionEskikiKopyala->trigger();
    QCOMPARE(p.Last(), QStringLiteral("warning: Eski bilgiyi kopyalamak için \"TC Kimlik\" bilgisinin girilmiş olması gerekmektedir."));
    f->QueryF.FieldByName(QStringLiteral("TCKIMLIK")).SetValue(QStringLiteral("10000000146"));
    f->ActionEskikiKopyala->trigger();
    QCOMPARE(p.Last(), QStringLiteral("warning: Eski bilgiyi kopyalamak için \"Vizite Trh.\" bilgisinin girilmiş olması gerekmektedir."));
    // The same day as form 21, which therefore does not count as earlier, leaving form 20 of 10
    // January as the source.
    f->QueryF.FieldByName(QStringLiteral("VIZITE_TRH")).SetValue(QDateTime(QDate(2026, 2, 10), QTime(0, 0)));
    // Both stored forms have protocol P-1, so the value entered here shows that the copy leaves
    // the new form's own protocol alone.
    f->QueryF.FieldByName(QStringLiteral("PROTOKOL_NO")).SetValue(QStringLiteral("YENİ"));
    f->ActionEskikiKopyala->trigger();
    QCOMPARE(p.Last(), QStringLiteral("confirm: Bu hasta için daha önce girilmiş son bilgileri kopyalamak istiyor musunuz?"));
    QCOMPARE(f->QueryF.FieldByName(QStringLiteral("KILO")).AsFloat(), 91.0);
    QCOMPARE(f->QueryF.FieldByName(QStringLiteral("ADI")).AsString(), QStringLiteral("ŞÜKRÜ"));
    QCOMPARE(f->QueryF.FieldByName(QStringLiteral("PROTOKOL_NO")).AsString(), QStringLiteral("YENİ"));
    QCOMPARE(f->QueryF.FieldByName(QStringLiteral("VIZITE_TRH")).AsDate(), QDate(2026, 2, 10));
    QVERIFY(f->QueryF.FieldByName(QStringLiteral("TAKIP_FORMU_NO")).IsNull());
    QVERIFY(f->QueryF.FieldByName(QStringLiteral("MEDULA_DURUM")).IsNull());
    // The key stays empty, so the copy is still a new form and saving it would not overwrite the
    // one it came from.
    QVERIFY(f->QueryF.FieldByName(QStringLiteral("REF")).IsNull());
    QCOMPARE(f->Mem(TFormDiyabetTakipF::Doktor).RecordCount(), 0);  // the lists are not copied
    // Now the date equals that of the oldest form, so no earlier one remains and the copy has
    // nothing to offer.
    f->QueryF.FieldByName(QStringLiteral("VIZITE_TRH")).SetValue(QDateTime(QDate(2026, 1, 10), QTime(0, 0)));
    f->ActionEskikiKopyala->trigger();
    QCOMPARE(p.Last(), QStringLiteral("info: Bu hastanın eski bilgisi yok!"));
  }

  // The barcode button replaces the current drug; "Satır Ekle" adds one.
  void barcodeReplaces()
  {
    Form(*m_dm, 30, QStringLiteral("10000000146"), QDate(2026, 12, 1));
    TFakePrompter p;
    auto f = Ac(30);
    TKorDataSet& ilac = f->Mem(TFormDiyabetTakipF::Ilac);
    m_ilac = 702;
    // Triggered without opening the drugs page first: the action works on the drug list whichever
    // page is showing.
    f->ActionBarkod->trigger();
    // Still one row, now with key, barcode and name all from drug 702, so the pick overwrote 701
    // completely.
    QCOMPARE(ilac.RecordCount(), 1);
    QCOMPARE(ilac.FieldByName(QStringLiteral("ILAC_REF")).AsInteger(), 702);
    QCOMPARE(ilac.FieldByName(QStringLiteral("BARKOD")).AsString(), QStringLiteral("8699002"));
    QCOMPARE(ilac.FieldByName(QStringLiteral("ILAC_ADI")).AsString(), QStringLiteral("İNSÜLİN KALEM"));
    Sekme(*f, TFormDiyabetTakipF::Ilac);
    m_ilac = 701;
    f->ActionSatirEkle->trigger();
    QCOMPARE(ilac.RecordCount(), 2);
    QVERIFY(p.Messages.isEmpty());
  }

  // A drug of a long name is taken and saved whole.
  void longDrugName()
  {
    const QString ad = QStringLiteral("İNSÜLİN GLARJİN 100 ÜNİTE/ML ENJEKSİYONLUK ÇÖZELTİ İÇEREN KULLANIMA HAZIR KALEM, 5 ADET");
    Exec(*m_dm, QStringLiteral("INSERT INTO TBL_ILAC_TANIM (REF, ADI, BARKOD) VALUES (709, ?, '8699009')"), {ad});
    Form(*m_dm, 35, QStringLiteral("10000000146"), QDate(2026, 12, 1));
    TFakePrompter p;
    auto f = Ac(35);
    QVERIFY(Goster(f.get()));
    m_ilac = 709;
    // Replaces the short-named drug that Form stored, so the saved list must hold 709 alone.
    f->ActionBarkod->trigger();
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join('\n')));
    QTest::keyClick(f->Grid(TFormDiyabetTakipF::Ilac), Qt::Key_F2);
    QTRY_VERIFY(f->SonKayitRef > 0);
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join('\n')));
    QCOMPARE(Satirlar("TBL_DIYABETTAKIP_ILAC", "ILAC_REF, ILAC_ADI", f->SonKayitRef), QStringList{"709|" + ad});
    // init clears the forms but not the drug definitions, so this case removes the drug it added.
    Exec(*m_dm, QStringLiteral("DELETE FROM TBL_ILAC_TANIM WHERE REF = 709"));
  }

  // While the form is not being edited only the habits take a new row.
  void guardsWhileNotEditing()
  {
    Form(*m_dm, 40, QStringLiteral("10000000146"), QDate(2026, 12, 1));
    auto f = Ac(40);
    // Ac opens the form in edit; cancelling is what brings it into the state under test.
    f->QueryF.Cancel();
    // Both pickers are given valid keys, so a missing row can only be due to the guard and not to
    // a cancelled pick.
    m_personel = 501;
    m_ilac = 701;
    for (auto l : {TFormDiyabetTakipF::Doktor, TFormDiyabetTakipF::Hastalik, TFormDiyabetTakipF::Ilac, TFormDiyabetTakipF::Aliskanlik}) {
      Sekme(*f, l);
      f->ActionSatirEkle->trigger();
      // Form stores one row per list: a refused add leaves 1, and the habits go to 2.
      QCOMPARE(f->Mem(l).RecordCount(), l == TFormDiyabetTakipF::Aliskanlik ? 2 : 1);
    }
  }

  // A doctor whose staff row is gone: every list is still read, the row kept with an empty
  // name, the message shown once; a save keeps all four lists.
  void missingStaffMember()
  {
    Form(*m_dm, 50, QStringLiteral("10000000146"), QDate(2026, 12, 1));
    // 502 is the key of the detail row, the next after the 501 that Form used for form 50; it has
    // nothing to do with doctor 502. The staff key is 999, which no staff row has.
    Exec(*m_dm, QStringLiteral("INSERT INTO TBL_DIYABETTAKIP_DOKTOR (REF, DIYABETTAKIP_REF, SIRA, PERSONEL_REF, BRANS) "
                               "VALUES (502, 50, 2, 999, '1')"));
    TFakePrompter p;
    auto f = Ac(50);
    // Comparing the whole list proves that the message came exactly once.
    QCOMPARE(p.Messages, QStringList{"error: Personel bulunamadı!"});
    for (auto l : {TFormDiyabetTakipF::Hastalik, TFormDiyabetTakipF::Ilac, TFormDiyabetTakipF::Aliskanlik})
      QCOMPARE(f->Mem(l).RecordCount(), 1);
    TKorDataSet& dr = f->Mem(TFormDiyabetTakipF::Doktor);
    QCOMPARE(dr.RecordCount(), 2);
    dr.Last();
    // The key is kept even though no name can be found for it, which is what allows the save below
    // to write the row back unchanged.
    QCOMPARE(dr.FieldByName(QStringLiteral("PERSONEL_REF")).AsInteger(), 999);
    QVERIFY(dr.FieldByName(QStringLiteral("PERSONEL_ADI")).AsString().isEmpty());
    dr.First();
    QCOMPARE(dr.FieldByName(QStringLiteral("PERSONEL_ADI")).AsString(), QStringLiteral("AYŞE ÇELİK"));
    QVERIFY(f->ActionKaydetExecute());
    QCOMPARE(Satirlar("TBL_DIYABETTAKIP_DOKTOR", "PERSONEL_REF", 50), (QStringList{"501", "999"}));
    QCOMPARE(Satirlar("TBL_DIYABETTAKIP_ILAC", "ILAC_REF", 50), QStringList{"701"});
  }

  // A number or date that does not parse is named by its caption; nothing is written.
  void badInput_data()
  {
    QTest::addColumn<QString>("alan");
    QTest::addColumn<QString>("metin");
    QTest::addColumn<QString>("etiket");
    // The expected caption is "KILO", the same as the field name, and the text is no number at
    // all.
    QTest::newRow("weight") << "KILO"
                            << "seksen"
                            << "KILO";
    // 2,5 would do for a decimal field such as HBA1C, but the count takes whole numbers only, so
    // it must be refused and not rounded.
    QTest::newRow("count") << "EGITIM_GRUP_SAY"
                           << "2,5"
                           << "Grup Eğtm Say.";
  }
  void badInput()
  {
    QFETCH(QString, alan);
    QFETCH(QString, metin);
    QFETCH(QString, etiket);
    Form(*m_dm, 60, QStringLiteral("10000000146"), QDate(2026, 12, 1));
    TFakePrompter p;
    auto f = Ac(60);
    auto* e = qobject_cast<QLineEdit*>(f->Editor(alan));
    QVERIFY(e);
    e->setFocus();
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(e, metin);
    // The focus is still in the box, without a Tab out, so the save itself has to pick up the
    // unfinished entry and reject it.
    QVERIFY(!f->ActionKaydetExecute());
    // The message has to contain the caption in single quotes, for example 'Grup Eğtm Say.', and
    // not the column name.
    QVERIFY2(p.Last().contains(QLatin1Char('\'') + etiket + QLatin1Char('\'')), qPrintable(p.Last()));
    QCOMPARE(Value(*m_dm, QStringLiteral("select KILO from TBL_DIYABETTAKIP where REF = 60")).toDouble(), 80.5);
  }

  // The decimal comma is taken.
  void decimalComma()
  {
    Form(*m_dm, 61, QStringLiteral("10000000146"), QDate(2026, 12, 1));
    TFakePrompter p;
    auto f = Ac(61);
    auto* e = qobject_cast<QLineEdit*>(f->Editor(QStringLiteral("HBA1C")));
    e->setFocus();
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    // Typed over the 6.5 that Form stored. As in badInput the box is not left before saving, so
    // the save must take up the pending text and read the comma as the decimal mark.
    QTest::keyClicks(e, QStringLiteral("7,25"));
    QVERIFY(f->ActionKaydetExecute());
    QCOMPARE(Value(*m_dm, QStringLiteral("select HBA1C from TBL_DIYABETTAKIP where REF = 61")).toDouble(), 7.25);
  }
};

QTEST_MAIN(TestDiyabetTakipF)
#include "test_diyabettakipf.moc"
