/*
 * Drives the definition screens with key presses, as a user would, and reads the tables back after
 * each step. A screen is made by class name through TScreenRegistry or reached from a main menu
 * action. The edit screen it opens is modal and blocks the call that opens it, so a zero-delay
 * timer holding the typing is always queued first. The slots share the database initTestCase
 * opens, and its fixed keys (person 2, service group 7, office and institution 900) come back in
 * later data rows. Rows stay from slot to slot, so several slots empty or fill their table before
 * they start.
 */
#include "AnaMenu.h"
#include "CurrentParam.h"
#include "DM.h"
#include "FakeUser.h"
#include "Tuslar.h"
#include "KorError.h"
#include "KorConnection.h"
#include "TestSql.h"
#include "ScreenRegistry.h"
#include "QueryF.h"
#include "TanimEkranlari.h"
#include "TestDatabase.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QPointer>

// The test's own entries name only what they set.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {
// Types into an editor as the user would: the box's text typed over, the item holding a
// value reached with Home and Down.
void Yaz(QWidget* w, const QVariant& v)
{
  // A failed check leaves only this helper; the caller goes on to its next line with the test
  // already marked as failed.
  QVERIFY2(w, "no editor");
  w->setFocus();
  // An editor that is none of the three kinds falls through untouched and raises no failure here.
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    UstuneYaz(e, v.toString());
  } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
    // The old text goes first, so the new one replaces it, and an empty value leaves the box
    // empty.
    QTest::keyClick(m, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(m, Qt::Key_Delete);
    const QStringList lines = v.toString().split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
      // Return is pressed between lines only: "A\nB" becomes A, Return, B, with no line break at
      // the end.
      if (i > 0)
        QTest::keyClick(m, Qt::Key_Return);
      TypeText(m, lines[i]);
    }
  } else if (auto* c = qobject_cast<QComboBox*>(w)) {
    // A null value means the first item, which is how secilmemisIsNull picks "<Seçilmemiş>". A
    // value no item holds gives -1 and fails on the next line.
    const int i = v.isNull() ? 0 : c->findData(v);
    QVERIFY2(i >= 0, qPrintable(v.toString()));
    // Home makes the start known whatever was selected: an item at index 3 is then reached with
    // three Downs.
    QTest::keyClick(c, Qt::Key_Home);
    for (int k = 0; k < i; ++k)
      QTest::keyClick(c, Qt::Key_Down);
    // Down passes over disabled items, so the count of presses alone does not prove where the
    // selection ended.
    QCOMPARE(c->currentIndex(), i);
  }
}

// On the edit screen the list opens next: the values typed, then F2; a refused save is
// left with F3.
void OnModalSave(const QVariantMap& values, bool* saved)
{
  // The callback runs once the modal screen's own event loop turns, so this must be called before
  // the key or action that opens the screen. The map is copied because callers pass temporaries;
  // "saved" is a bare pointer, and its variable has to outlive the modal screen.
  QTimer::singleShot(0, [values, saved] {
    QPointer<TFormTanimF> f = qobject_cast<TFormTanimF*>(QApplication::activeModalWidget());
    QVERIFY(f);
    // Without an active window QApplication::focusWidget() is null, and the keys below would have
    // no target.
    QVERIFY(EtkinPencere(f));
    // The map runs in key order, not in the order the data row lists the fields: for the
    // sub-institutions that is ACK, KOD, KURUM_REF, SAYMAN_REF.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
      Yaz(f->Editor(it.key()), it.value());
    // The key goes to the box typed in last, which still has the focus, so the save also has to
    // take in a value whose box was never left.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    *saved = !f->isVisible() && f->result() == QDialog::Accepted;
    // A screen left open would keep its modal loop running, and the key press that opened it would
    // never return to the test.
    if (f->isVisible())
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
  });
}

// A registered screen of the given class.
template <class T>
std::unique_ptr<T> Ekran(const QString& cls)
{
  // The screen gets no parent, so the returned pointer is its only owner.
  QWidget* w = TScreenRegistry::Create(cls, nullptr);
  auto* t = qobject_cast<T*>(w);
  // A screen of another class would otherwise leak, since the failed cast leaves nothing to own
  // it. The caller then gets an empty pointer, as it does when nothing was created.
  if (!t)
    delete w;
  return std::unique_ptr<T>(t);
}
}  // namespace

// Qt Test runs the slots in the order they are declared, and that order matters: numaraVer empties
// TBL_SAYMANLIK, office 900 included, which the sub-institutions row of pairs still has to choose.
class TestTanimlar : public QObject, TTestSql {
  Q_OBJECT

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_tanimlar"));
    // The key of the person inserted below, so the current user exists as a row; the user type
    // matches that row's LOGIN_YETKI.
    CurrentUser.Ref = 2;
    CurrentUser.UserType = 2;  // the administrator sees every action
    Exec(QStringLiteral("INSERT INTO TBL_PERSONEL (REF, ADISOYADI, UNVAN, DURUM, LOGIN_USER, LOGIN_YETKI) VALUES "
                        "(2, 'YÖNETİCİ', 'Dr.', 0, 'ALI', 2)"));
    // Group 7 is what the share rates need, both in pairs and in the bad input test.
    Exec(QStringLiteral("INSERT INTO TBL_HIZMET_GRUP (REF, KOD, ACK, GRUP) VALUES (7, 'LAB', 'LABORATUVAR', 1)"));
    // The office and the institution with key 900 are the ones the sub-institutions row picks for
    // SAYMAN_REF and KURUM_REF.
    Exec(QStringLiteral("INSERT INTO TBL_SAYMANLIK (REF, KOD, ACK) VALUES (900, 'S900', 'MERKEZ SAYMANLIĞI')"));
    Exec(QStringLiteral("INSERT INTO TBL_KURUM (REF, KOD, ACK) VALUES (900, 'K900', 'SGK')"));
  }

  // Every pair of the table: opened from its action, a row added and changed, a delete that
  // is refused (by its rule where the table has one, else by the user's No).
  void pairs_data()
  {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("table");
    // Compared as text with what the column gives back, so each value is written the way it is
    // stored after typing.
    QTest::addColumn<QVariantMap>("values");
    // This field is given 77, then 88 in the abandoned edit, so it must accept both and read back
    // as plain "77".
    QTest::addColumn<QString>("changeField");
    QTest::addColumn<QString>("fixture");  // makes the new row undeletable: %1 is its key
    // A part of the message is enough; the prompter's text may have a prefix such as "error: ".
    QTest::addColumn<QString>("refusal");
    // Keeps each value's type: a number such as CONN_PARITY 2 is looked up among a combo box's
    // item data, while text is typed into a box.
    auto m = [](std::initializer_list<std::pair<QString, QVariant>> l) {
      QVariantMap r;
      for (const auto& [k, v] : l)
        r.insert(k, v);
      return r;
    };
    // An empty fixture makes pairs answer the delete question with No, and an empty refusal makes
    // it expect that question as the last message.
    const QString no;
    QTest::newRow("offices") << "ActionSaymanliklar"
                             << "TFormSaymanlikG"
                             << "Saymanlıklar"
                             << "TBL_SAYMANLIK"
                             << m({{"KOD", "S1"}, {"ACK", "ÇANKAYA"}, {"OZELKOD5", "Z"}}) << "ACK" << no << no;
    // The fixture hangs a sub-institution on the new institution, so the list's own rule has
    // something to refuse.
    QTest::newRow("institutions") << "ActionKurumBilgileri"
                                  << "TFormKurumG"
                                  << "Kurum Bilgileri"
                                  << "TBL_KURUM"
                                  << m({{"KOD", "K1"}, {"ACK", "EMEKLİ SANDIĞI"}, {"FONKSIYONEL", "F"}}) << "ACK"
                                  << "INSERT INTO TBL_KURUM_ALT (REF, KOD, ACK, KURUM_REF) VALUES (5000, 'X', 'X', %1)"
                                  << "Bu kuruma alt kurumlar var! Kaydı silemezsiniz!";
    // Both parents are chosen by key 900, from the rows initTestCase stored.
    QTest::newRow("sub-institutions") << "ActionKurumAltBilgileri"
                                      << "TFormKurum_AltG"
                                      << "Alt Kurum Bilgileri"
                                      << "TBL_KURUM_ALT"
                                      << m({{"KURUM_REF", 900}, {"SAYMAN_REF", 900}, {"KOD", "A1"}, {"ACK", "ANKARA"}})
                                      << "ACK"
                                      << "INSERT INTO TBL_KURUM_BRM (REF, KOD, ACK, ALT_KURUM_REF) VALUES (5000, 'B', 'B', %1)"
                                      << "Bu alt kuruma bağlı birimler var; kaydı silemezsiniz!";
    QTest::newRow("unit kinds") << "ActionKurumBirimTur"
                                << "TFormKurum_BrmTurG"
                                << "Kurum Birimleri Türleri"
                                << "TBL_KURUM_BRM_TUR" << m({{"ACK", "OKUL"}, {"EK1", "1"}}) << "EK2" << no << no;
    QTest::newRow("stores") << "ActionAmbarlar"
                            << "TFormDepoG"
                            << "Ambar Kayıtları"
                            << "TBL_DEPO"
                            << m({{"DEPOADI", "ANA DEPO"}}) << "DEPOADI" << no << no;
    // KOD is left out because the screen gives it itself, see placeOfWorkNumbersItself. The
    // fixture's service points at the place through ISLEM_YERI and stays in TBL_HIZMET afterwards.
    QTest::newRow("places of work") << "ActionHizmetYeriG"
                                    << "TFormHizmetYeriG"
                                    << "Hizmet Yerleri"
                                    << "TBL_HIZMET_YERI"
                                    << m({{"ADI", "POLİKLİNİK"}, {"ACIKLAMA", "Zemin kat"}}) << "OZEL_KOD1"
                                    << "INSERT INTO TBL_HIZMET (REF, KOD, ACK, ISLEM_YERI) VALUES (5000, 'H', 'H', %1)"
                                    << "Kayıt silinemedi!";
    QTest::newRow("devices") << "ActionCihazTanim"
                             << "TFormCihazG"
                             << "Cihaz Bilgileri"
                             << "TBL_CIHAZ"
                             << m({{"KOD", "C1"}, {"ADI", "HEMOGRAM"}, {"CONN_COM", 3}, {"CONN_SPEED", 9600}, {"CONN_PARITY", 2}, {"CONN_DATA", 8}, {"CONN_STOP", 1}})
                             << "ADI" << no << no;
    // The change goes into DEGER_STR, which the insert left empty, so here the second save fills a
    // field for the first time.
    QTest::newRow("constants") << "ActionSabitler"
                               << "TFormSabitlerG"
                               << "Sabitler"
                               << "TBL_SABITLER"
                               << m({{"TIP", "5"}, {"SIRA", "1"}, {"DEGER_INT", "10"}, {"ACK", "ON"}}) << "DEGER_STR"
                               << no << no;
    QTest::newRow("occupations") << "ActionMeslekKodlari"
                                 << "TFormMeslekG"
                                 << "Meslek Kodları"
                                 << "TBL_MESLEK"
                                 << m({{"KOD", "12"}, {"ACK", "ÖĞRETMEN"}}) << "ACK" << no << no;
    QTest::newRow("payment kinds") << "ActionOdemeTurleri"
                                   << "TFormOdeme_TurG"
                                   << "Ödeme Türleri"
                                   << "TBL_ODEME_TUR"
                                   << m({{"ACK", "NAKİT"}, {"MUH_KOD", "100"}, {"SIRA", "1"}}) << "MUH_KOD" << no << no;
    QTest::newRow("drug groups") << "ActionIlacGrupTnm"
                                 << "TFormIlacGrupG"
                                 << "İlaç Grupları"
                                 << "TBL_ILAC_GRUP_TANIM"
                                 << m({{"KOD", "G1"}, {"ACK", "ANTİBİYOTİK"}, {"TIP", "I"}}) << "ACK" << no << no;
    QTest::newRow("lab units") << "ActionTahlilBirim"
                               << "TFormTahlilBirimG"
                               << "Tahlil Birimleri"
                               << "TBL_TAHLIL_BIRIM"
                               << m({{"ACK", "mg/dL"}}) << "ACK" << no << no;
    // DEGER_LISTESI carries a line break, which must come back from the column just as it was
    // typed.
    QTest::newRow("features") << "ActionOzellikG"
                              << "TFormOzellikG"
                              << "Hasta Özellikleri"
                              << "TBL_OZELLIK"
                              << m({{"SIRA", "1"}, {"KOD", "KAN"}, {"ACK", "Kan grubu"}, {"DEGER_TIP", 3}, {"OTOMATIK_GOSTER", 1}, {"DEGER_LISTESI", "A\nB"}})
                              << "ACK" << no << no;
    QTest::newRow("icd groups") << "ActionIcd_Grup"
                                << "TFormIcdGrupG"
                                << "ICD Grup Kodları"
                                << "TBL_ICD_GRUP_TANIMLARI"
                                << m({{"KOD", "A00"}, {"ACK", "KOLERA"}}) << "ACK" << no << no;
    QTest::newRow("makers") << "ActionUreticiFirma"
                            << "TFormUreticiG"
                            << "İlaç Üretici Firma Tanımı"
                            << "TBL_URETICI_FIRMA_TANIM"
                            << m({{"KOD", "U1"}, {"ACK", "ABDİ"}, {"FAX", "(312) 555 11 22"}, {"ADRES", "Ankara"}})
                            << "EPOSTA" << no << no;
    QTest::newRow("sellers") << "ActionSaticiFirma"
                             << "TFormSaticiFirmaG"
                             << "İlaç Üretici Firma Tanımı"
                             << "TBL_SATICI_FIRMA_TANIM" << m({{"KOD", "T1"}, {"ACK", "SELÇUK"}}) << "TEL1" << no << no;
    QTest::newRow("drug units") << "ActionIlacBirim"
                                << "TFormIlacBirimG"
                                << "Ölçü Birimleri"
                                << "TBL_ILAC_BIRIMI"
                                << m({{"KOD", "MG"}, {"ACK", "MİLİGRAM"}}) << "ACK" << no << no;
    // Person 2 and group 7 come from initTestCase. The menu action of this list is hidden, so
    // pairs opens the list by its class name.
    QTest::newRow("share rates") << "ActionHakedisOran"
                                 << "TFormHakedisOranG"
                                 << "Personel Hakediş Oranları"
                                 << "TBL_HAKEDIS_ORAN" << m({{"PERSONEL_REF", 2}, {"HIZMET_GRUP_REF", 7}, {"YUZDE", "15"}})
                                 << "YUZDE" << no << no;
    QTest::newRow("findings") << "ActionBulgular"
                              << "TFormBulguG"
                              << "Bulgu Bilgileri"
                              << "TBL_BULGU"
                              << m({{"KOD", "B1"}, {"ACK", "ATEŞ"}}) << "ACK" << no << no;
    QTest::newRow("lab groups") << "ActionTahlilGrupTanimlari"
                                << "TFormTahlilGrupG"
                                << "Tahlil Grupları"
                                << "TBL_TAHLIL_GRUP_TANIM" << m({{"KOD", "HEM"}, {"ACK", "HEMATOLOJİ"}}) << "ACK" << no
                                << no;
  }
  // Takes one new row through insert, change, an abandoned change and a refused delete. "ref", the
  // key of the inserted row, ties the steps together, and each is checked in the table itself.
  void pairs()
  {
    QFETCH(QString, action);
    QFETCH(QString, list);
    QFETCH(QString, title);
    QFETCH(QString, table);
    QFETCH(QVariantMap, values);
    QFETCH(QString, changeField);
    QFETCH(QString, fixture);
    QFETCH(QString, refusal);
    TFakePrompter p;
    TFormAnaMenu w(*m_dm);
    w.show();
    QAction* a = w.FindAction(action);
    QVERIFY(a);
    // The share rates' and ICD groups' actions are never shown; their screens are there.
    if (a->isVisible()) {
      QVERIFY2(a->isEnabled(), qPrintable(a->toolTip()));
      a->trigger();
    }
    // When the action is hidden nothing has been triggered, and this call is what brings the list
    // up.
    auto* g = qobject_cast<TFormQueryG*>(w.ShowForm(list));  // the one the action opened
    QVERIFY(g);
    QCOMPARE(g->windowTitle(), title);
    QVERIFY(g->QueryG.Active());
    QVERIFY(g->FormF);
    // None of these tables has KAYIT_DURUM: the cancel action is not offered.
    QVERIFY(!g->ActionKayitIptal->isVisible());

    bool saved = false;
    QVERIFY(EtkinPencere(g));
    // Queued before Insert is pressed, because that key press returns only after the edit screen
    // has closed.
    OnModalSave(values, &saved);
    g->DBGrid->setFocus();
    QTest::keyClick(g->DBGrid, Qt::Key_Insert);
    // The prompter's messages are shown on failure, since they tell why a save was refused.
    QVERIFY2(saved, qPrintable(p.Messages.join(QLatin1Char('\n'))));
    // The edit screen keeps the key of the row it saved; the list must have moved to that same
    // row, or the F2 further down would open another one.
    const int ref = g->FormF->SonKayitRef;
    QVERIFY(ref > 0);
    QCOMPARE(g->CurrentRef(), ref);
    // Table and column names cannot be bound as parameters, so they are put into the text; only
    // the key is bound. Both sides are compared as text, so the number 9600 matches "9600".
    for (auto it = values.cbegin(); it != values.cend(); ++it)
      QCOMPARE(Value(QStringLiteral("SELECT %1 FROM %2 WHERE REF = ?").arg(it.key(), table), {ref}).toString(),
               it.value().toString());

    // The modal screen took the activation, so the list has to be the active window again before
    // it gets more keys.
    QVERIFY(EtkinPencere(g));
    OnModalSave({{changeField, QStringLiteral("77")}}, &saved);
    QTest::keyClick(g->DBGrid, Qt::Key_F2);
    QVERIFY2(saved, qPrintable(p.Messages.join(QLatin1Char('\n'))));
    QCOMPARE(Value(QStringLiteral("SELECT %1 FROM %2 WHERE REF = ?").arg(changeField, table), {ref}).toString(),
             QStringLiteral("77"));

    // Typed over again and left with Esc: the screen closes and nothing is written.
    QVERIFY(EtkinPencere(g));
    bool kapandi = false;
    // Not OnModalSave, as nothing is to be saved here. The flag is set in the last statement, so a
    // check that fails earlier leaves it false and the test fails after the key press too.
    QTimer::singleShot(0, [changeField, &kapandi] {
      QPointer<TFormTanimF> f = qobject_cast<TFormTanimF*>(QApplication::activeModalWidget());
      QVERIFY(f);
      QVERIFY(EtkinPencere(f));
      Yaz(f->Editor(changeField), QStringLiteral("88"));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      kapandi = !f->isVisible() && f->result() != QDialog::Accepted;
    });
    QTest::keyClick(g->DBGrid, Qt::Key_F2);
    QVERIFY(kapandi);
    // Still 77 and not 88: the text typed before Esc never reached the table.
    QCOMPARE(Value(QStringLiteral("SELECT %1 FROM %2 WHERE REF = ?").arg(changeField, table), {ref}).toString(),
             QStringLiteral("77"));

    // The checks at the end look at the last message, which must come from the delete and not from
    // an earlier step.
    p.Messages.clear();
    if (fixture.isEmpty()) {
      // 0 is the user's No to the delete question.
      p.Answers = {0};
    } else {
      // The new row's key replaces %1, so a row of another table now refers to it.
      Exec(fixture.arg(ref));
    }
    // Delete works on the current row, so the cursor is put on the new one first.
    QVERIFY(g->LocateRef(ref));
    QVERIFY(EtkinPencere(g));
    QTest::keyClick(g->DBGrid, Qt::Key_Delete, Qt::ControlModifier);
    // The row must survive in both cases, whether a rule or the user stopped the delete.
    QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM %1 WHERE REF = ?").arg(table), {ref}).toInt(), 1);
    // With no rule to refuse, the question itself must be the last message: nothing may be
    // reported after a No.
    if (!refusal.isEmpty())
      QVERIFY2(p.Last().contains(refusal), qPrintable(p.Last()));
    else
      QVERIFY(p.Last().startsWith(QLatin1String("confirm: ")));
  }

  // "Numara Ver" numbers only a new row, over a typed code; the offices' box must be open.
  void numaraVer()
  {
    TFakePrompter p;
    Exec(QStringLiteral("DELETE FROM TBL_SAYMANLIK"));
    Exec(QStringLiteral("INSERT INTO TBL_SAYMANLIK (REF, KOD, ACK) VALUES (41, 'ESKI', 'ESKİ')"));
    // The next key the sequence gives is then 42, which makes the number expected below
    // predictable.
    Exec(QStringLiteral("SELECT setval('tbl_saymanlik_ref_seq', 41)"));
    auto f = Ekran<TFormTanimF>(QStringLiteral("TFormSaymanlikF"));
    QVERIFY(f && f->ActionNumaraVer);
    auto* kod = qobject_cast<QLineEdit*>(f->Editor(QStringLiteral("KOD")));
    QVERIFY(kod);

    // On a stored row the call must change neither the box nor the field behind it.
    QVERIFY(f->KayitDegistir(41));
    f->NumaraVer();
    QCOMPARE(kod->text(), QStringLiteral("ESKI"));
    QCOMPARE(f->QueryF.FieldByName(QStringLiteral("KOD")).AsString(), QStringLiteral("ESKI"));

    f->YeniKayitAc();
    Yaz(kod, QStringLiteral("yazılan"));
    QCOMPARE(kod->text(), QStringLiteral("YAZILAN"));  // Turkish capitals
    // A disabled box blocks the numbering even on a new row; once enabled again, the same call
    // replaces the typed code.
    kod->setEnabled(false);
    f->NumaraVer();
    QCOMPARE(kod->text(), QStringLiteral("YAZILAN"));
    kod->setEnabled(true);
    f->NumaraVer();
    // Key 42 padded with zeros to six digits.
    QCOMPARE(kod->text(), QStringLiteral("000042"));
    Yaz(f->Editor(QStringLiteral("ACK")), QStringLiteral("YENİ"));
    f->CloseAfterSave = false;
    QVERIFY(f->ActionKaydetExecute());
    // The key taken for the code must be kept for the row: a second draw from the sequence at the
    // save would give 43 and part the two.
    QCOMPARE(f->SonKayitRef, 42);  // the code is the row's key
    QCOMPARE(Value(QStringLiteral("SELECT KOD FROM TBL_SAYMANLIK WHERE REF = 42")).toString(), QStringLiteral("000042"));
  }

  void placeOfWorkNumbersItself()
  {
    // The services go first, because the one pairs stored for its refused delete refers to a place
    // of work and would hold that row.
    Exec(QStringLiteral("DELETE FROM TBL_HIZMET"));
    Exec(QStringLiteral("DELETE FROM TBL_HIZMET_YERI"));
    Exec(QStringLiteral("INSERT INTO TBL_HIZMET_YERI (REF, KOD, ADI) VALUES (41, 'X', 'X')"));
    // As with the offices, the next key is 42, here padded to five digits.
    Exec(QStringLiteral("SELECT setval('tbl_hizmet_yeri_ref_seq', 41)"));
    auto f = Ekran<TFormTanimF>(QStringLiteral("TFormHizmetYeriF"));
    QVERIFY(f);
    // No call to NumaraVer: opening the new row must by itself fill both the code and the key.
    f->YeniKayitAc();
    QCOMPARE(f->QueryF.FieldByName(QStringLiteral("KOD")).AsString(), QStringLiteral("00042"));
    QCOMPARE(f->QueryF.FieldByName(QStringLiteral("REF")).AsInteger(), 42);
  }

  // "<Seçilmemiş>" stands for an empty value and stores NULL, never 0.
  void secilmemisIsNull()
  {
    TFakePrompter p;
    // One field with a value and one without, to see both ways a combo box opens.
    Exec(QStringLiteral("INSERT INTO TBL_CIHAZ (REF, KOD, ADI, CONN_COM, CONN_PARITY) VALUES (600, 'N', 'N', 3, NULL)"));
    auto f = Ekran<TFormTanimF>(QStringLiteral("TFormCihazF"));
    QVERIFY(f);
    QVERIFY(f->KayitDegistir(600));
    auto* com = qobject_cast<QComboBox*>(f->Editor(QStringLiteral("CONN_COM")));
    auto* parity = qobject_cast<QComboBox*>(f->Editor(QStringLiteral("CONN_PARITY")));
    QCOMPARE(com->currentText(), QStringLiteral("COM3"));
    QCOMPARE(parity->currentText(), QStringLiteral("<Seçilmemiş>"));
    // The null value sends the box to its first item with Home.
    Yaz(com, QVariant());
    f->CloseAfterSave = false;
    QVERIFY2(f->ActionKaydetExecute(), qPrintable(p.Last()));
    // Asked in SQL, because a NULL read back as a number would look the same as a stored 0.
    QVERIFY(Value(QStringLiteral("SELECT CONN_COM IS NULL FROM TBL_CIHAZ WHERE REF = 600")).toBool());
  }

  // The search box turns "ışık" into "IŞIK" and finds the word in any case.
  void turkishSearch()
  {
    TFakePrompter p;
    // The third name has a dotted "i", whose Turkish capital is "İ" and not "I"; it must be found
    // all the same, so the search treats the two letters alike. The fourth has no such word and
    // must stay out.
    Exec(QStringLiteral("INSERT INTO TBL_CIHAZ (REF, KOD, ADI) VALUES (701, 'A', 'Işık'), (702, 'B', 'IŞIK ÖLÇER'), "
                        "(703, 'C', 'mavi işık'), (704, 'D', 'KARANLIK')"));
    auto g = Ekran<TFormQueryG_V11>(QStringLiteral("TFormCihazG"));
    QVERIFY(g);
    g->show();
    g->EditArama->setText(QStringLiteral("ışık"));
    // setText does not send textEdited in Qt, so the signal a user's typing would cause is sent by
    // hand.
    emit g->EditArama->textEdited(QStringLiteral("ışık"));
    QCOMPARE(g->EditArama->text(), QStringLiteral("IŞIK"));
    g->ActionBulExecute();
    QStringList refs = ListValues(*g, QStringLiteral("REF"));
    // The order of the list is not what is tested; sorting makes the comparison independent of it.
    refs.sort();
    QCOMPARE(refs, (QStringList{QStringLiteral("701"), QStringLiteral("702"), QStringLiteral("703")}));
  }

  // A text longer than its column names the field and writes nothing.
  void overlongText()
  {
    TFakePrompter p;
    auto f = Ekran<TFormTanimF>(QStringLiteral("TFormDepoF"));
    QVERIFY(f);
    const int before = Count(QStringLiteral("TBL_DEPO"));
    f->YeniKayitAc();
    // One character more than the 50 the column takes.
    Yaz(f->Editor(QStringLiteral("DEPOADI")), QString(51, QLatin1Char('A')));
    QVERIFY(!f->ActionKaydetExecute());
    // The message uses the caption the user sees, "Ambar Adı", not the column name DEPOADI.
    QVERIFY2(p.Last().contains(QStringLiteral("'Ambar Adı' alanı en çok 50 karakter")), qPrintable(p.Last()));
    // The new row stays open, so the text can still be shortened and saved.
    QCOMPARE(f->QueryF.State(), TDataSetState::dsInsert);
    QCOMPARE(Count(QStringLiteral("TBL_DEPO")), before);
  }

  // A value the column cannot hold, typed into a box of a registered edit screen and saved with
  // F2: the message names the field, the row is written as it was, the screen stays in edit.
  void badInputNamesTheFieldAndWritesNothing_data()
  {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("fixture");  // the row 950 the screen opens
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    // The caption on the screen, which the message must contain in place of the column name.
    QTest::addColumn<QString>("caption");
    QTest::newRow("department period, letters") << "TFormBolumF"
                                                << "TBL_BOLUM"
                                                << "INSERT INTO TBL_BOLUM (REF, ACK) VALUES (950, 'KBB')"
                                                << "RANDEVU_PERIYOT"
                                                << "1x"
                                                << "Randevu Periyodu";
    // The price needs a service to belong to, so the fixture holds two statements, the service
    // first; the test cuts them apart at "; ".
    QTest::newRow("price, not a number")
        << "TFormHizmetFiyatF"
        << "TBL_HIZMET_FIYAT"
        << "INSERT INTO TBL_HIZMET (REF, KOD, ACK) VALUES (950, 'F950', 'FİYATLI'); "
           "INSERT INTO TBL_HIZMET_FIYAT (REF, HIZMET_REF, TRH, KURUM_FIYAT) VALUES (950, 950, '2026-01-01', 10)"
        << "KURUM_FIYAT"
        << "12,5 TL"
        << "Kurum Fiyatı";
    QTest::newRow("constant, a word for a number")
        << "TFormSabitlerF"
        << "TBL_SABITLER"
        << "INSERT INTO TBL_SABITLER (REF, TIP, SIRA, DEGER_INT, ACK) VALUES (950, 5, 1, 1, 'BİR')"
        << "DEGER_INT"
        << "on"
        << "Sayı Değeri";
    // Eleven digits, all valid, but far above 2147483647, the most a 32-bit integer holds.
    QTest::newRow("payment kind order, too large")
        << "TFormOdeme_TurF"
        << "TBL_ODEME_TUR"
        << "INSERT INTO TBL_ODEME_TUR (REF, ACK, SIRA) VALUES (950, 'ÇEK', 1)"
        << "SIRA"
        << "99999999999"
        << "Sıra";
    // The person and the group are again those of initTestCase.
    QTest::newRow("share rate with a sign")
        << "TFormHakedisOranF"
        << "TBL_HAKEDIS_ORAN"
        << "INSERT INTO TBL_HAKEDIS_ORAN (REF, PERSONEL_REF, HIZMET_GRUP_REF, YUZDE) VALUES (950, 2, 7, 10)"
        << "YUZDE"
        << "%15"
        << "Oran %";
  }
  void badInputNamesTheFieldAndWritesNothing()
  {
    QFETCH(QString, screen);
    QFETCH(QString, table);
    QFETCH(QString, fixture);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, caption);
    for (const QString& sql : fixture.split(QStringLiteral("; ")))
      Exec(sql);
    // Casting the whole row to text covers all its columns at once, so a change in a field the
    // test does not name would show as well.
    const auto satir = [&] { return Value(QStringLiteral("SELECT x::text FROM %1 x WHERE REF = 950").arg(table)).toString(); };
    const QString before = satir();
    TFakePrompter p;
    auto f = Ekran<TFormQueryF>(screen);
    QVERIFY(f);
    QVERIFY(f->KayitDegistir(950));
    f->show();
    QVERIFY(EtkinPencere(f.get()));
    QLineEdit* kutu = nullptr;
    // The box is known by its object name, which ends with the field's name. isVisible() is true
    // only on a shown window, so this search has to come after show().
    for (QLineEdit* e : f->findChildren<QLineEdit*>())
      if (e->objectName().endsWith(field) && e->isVisible())
        kutu = e;
    QVERIFY2(kutu, qPrintable(field));
    Yaz(kutu, typed);
    // Pressed in the box itself, so the bad value is met by the save and not by leaving the box
    // beforehand.
    QTest::keyClick(kutu, Qt::Key_F2);
    QVERIFY(f->isVisible());
    // Exactly one message: the same value must not be reported a second time on the way.
    QCOMPARE(p.Messages.size(), 1);
    QVERIFY2(p.Last().startsWith(QLatin1String("error: ")) || p.Last().startsWith(QLatin1String("warning: ")), qPrintable(p.Last()));
    QVERIFY2(p.Last().contains(caption), qPrintable(p.Last()));
    QCOMPARE(satir(), before);
    QVERIFY(f->QueryF.State() == TDataSetState::dsEdit);
    QCOMPARE(kutu->text(), typed);  // what was typed stays
    Exec(QStringLiteral("DELETE FROM %1 WHERE REF = 950").arg(table));
  }

  void duplicateFeatureCode()
  {
    TFakePrompter p;
    Exec(QStringLiteral("INSERT INTO TBL_OZELLIK (REF, KOD, ACK) VALUES (801, 'ALERJİ', 'Alerji')"));
    auto f = Ekran<TFormTanimF>(QStringLiteral("TFormOzellikF"));
    QVERIFY(f);
    // The same screen is used for a second row after this, so a save must not close it.
    f->CloseAfterSave = false;
    f->YeniKayitAc();
    // The box turns this into "ALERJİ", with the dotted capital, and so it meets the code already
    // stored.
    Yaz(f->Editor(QStringLiteral("KOD")), QStringLiteral("alerji"));
    Yaz(f->Editor(QStringLiteral("ACK")), QStringLiteral("İkinci"));
    QVERIFY(!f->ActionKaydetExecute());
    QCOMPARE(p.Last(), QStringLiteral("error: Bu özellik kodu kullanılmış!"));
    QCOMPARE(f->QueryF.State(), TDataSetState::dsInsert);
    QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM TBL_OZELLIK WHERE KOD = 'ALERJİ'")).toInt(), 1);
    // The row itself keeps its code.
    QVERIFY(f->KayitDegistir(801));
    Yaz(f->Editor(QStringLiteral("ACK")), QStringLiteral("Alerjisi var"));
    QVERIFY2(f->ActionKaydetExecute(), qPrintable(p.Last()));
  }

  // "Yeni Alt Kayıt" goes under the current finding, "Yeni Kayıt" beside it.
  void findingTree()
  {
    TFakePrompter p;
    // Removes the findings pairs left; the one inserted next has parent 0 and is the top of the
    // tree.
    Exec(QStringLiteral("DELETE FROM TBL_BULGU"));
    Exec(QStringLiteral("INSERT INTO TBL_BULGU (REF, PARENT_REF, KOD, ACK, TAM_KOD) VALUES (1, 0, 'A', 'Baş', 'A')"));
    auto g = Ekran<TFormBulguG>(QStringLiteral("TFormBulguG"));
    QVERIFY(g);
    g->show();
    // Adds a finding through the given action, with the code as its description too. The trigger
    // returns after the edit screen has closed, so "saved" is settled by the time it is checked.
    auto add = [&](QAction* a, const QString& kod) {
      bool saved = false;
      OnModalSave({{QStringLiteral("KOD"), kod}, {QStringLiteral("ACK"), kod}}, &saved);
      a->trigger();
      QVERIFY2(saved, qPrintable(p.Last()));
    };
    QVERIFY(g->LocateRef(1));
    add(g->ActionAltKayitEkle, QStringLiteral("B"));
    const int b = g->FormF->SonKayitRef;
    // No LocateRef in between: the list stands on B after its save, so C goes under B and its full
    // code becomes A.B.C.
    add(g->ActionAltKayitEkle, QStringLiteral("C"));
    const int c = g->FormF->SonKayitRef;
    QCOMPARE(Value(QStringLiteral("SELECT TAM_KOD FROM TBL_BULGU WHERE REF = ?"), {c}).toString(), QStringLiteral("A.B.C"));
    QCOMPARE(g->CurrentRef(), c);
    // The current row is C, so "beside it" means C's parent: D gets B as its parent and the full
    // code A.B.D.
    add(g->ActionKayitEkle, QStringLiteral("D"));
    const int d = g->FormF->SonKayitRef;
    QCOMPARE(Value(QStringLiteral("SELECT PARENT_REF FROM TBL_BULGU WHERE REF = ?"), {d}).toInt(), b);
    QCOMPARE(Value(QStringLiteral("SELECT TAM_KOD FROM TBL_BULGU WHERE REF = ?"), {d}).toString(), QStringLiteral("A.B.D"));
  }

  // The group list only reads its table: its key column comes from the creation script and
  // the upgrade, and opening the list sends no DDL.
  void labGroupRepair()
  {
    TFakePrompter p;
    Exec(QStringLiteral("DELETE FROM TBL_TAHLIL_GRUP_TANIM"));
    Exec(QStringLiteral("INSERT INTO TBL_TAHLIL_GRUP_TANIM (REF, KOD, ACK) VALUES (1, 'G1', 'BİR'), (2, 'G2', 'İKİ'), (3, 'G3', 'ÜÇ')"));
    // The connection starts with nothing remembered about the tables, so what the list needs to
    // know has to be asked for while the recorder listens.
    m_dm->AppConnection.ForgetTableInfo();
    QStringList sent;
    // The recorder writes into a local list by reference, so it must be taken off before this slot
    // ends.
    m_dm->AppConnection.StatementRecorder = [&sent](const QString& s) { sent << s; };
    {
      // The list lives in a block of its own and is destroyed while recording still runs, so
      // statements sent on closing are caught too.
      auto g = Ekran<TFormQueryG>(QStringLiteral("TFormTahlilGrupG"));
      g->show();
      QCOMPARE(g->QueryG.RecordCount(), 3);
    }
    m_dm->AppConnection.StatementRecorder = nullptr;
    // With nothing recorded the loop below would pass without having checked a single statement.
    QVERIFY(!sent.isEmpty());
    for (const QString& s : sent)
      QVERIFY2(!s.trimmed().startsWith(QLatin1String("ALTER"), Qt::CaseInsensitive), qPrintable(s));
  }

  // The pickers over these lists: what comes back in which order, and what stays.
  void pickers_data()
  {
    QTest::addColumn<QString>("picker");
    QTest::addColumn<QString>("fixture");  // run before the picker opens
    // Passed to the picker by reference: it says where to start and is replaced by the choice.
    QTest::addColumn<QVariant>("value");
    // "sec": chooses the current row; "ilk": the first row shown; "iptal": closes; "bos":
    // chooses on an empty list, then closes.
    QTest::addColumn<QString>("user");
    // 1 when a row was chosen, 2 when the list was closed without a choice.
    QTest::addColumn<int>("result");
    QTest::addColumn<QVariant>("out");
    // Empty means that the messages are not looked at.
    QTest::addColumn<QString>("message");
    const QString groups = QStringLiteral(
        "DELETE FROM TBL_ILAC_GRUP_TANIM; INSERT INTO TBL_ILAC_GRUP_TANIM (REF, KOD, ACK, TIP) VALUES "
        "(11, 'G1', 'BİR', 'I'), (12, 'İG2', 'İKİ', 'S'), (13, 'G3', 'ÜÇ', 'I')");
    const QString features = QStringLiteral(
        "DELETE FROM TBL_OZELLIK; INSERT INTO TBL_OZELLIK (REF, KOD, ACK, DEGER_TIP, OTOMATIK_GOSTER) VALUES "
        "(21, 'B', 'Boy', 1, 1), (22, 'A', 'Alerji', 3, 0)");
    const QString units = QStringLiteral(
        "DELETE FROM TBL_KURUM_BRM; INSERT INTO TBL_KURUM_BRM (REF, KOD, ACK) VALUES (31, 'U1', 'BİR'), (32, 'U2', 'İKİ')");
    // A value from before, which has to come back unchanged when nothing is chosen.
    const QVariant x(QStringLiteral("önceki"));
    // The small "ig2" has to match "İG2", dotted capital included. The choice comes back as a
    // list: key, code, description.
    QTest::newRow("drug group by code, case ignored")
        << "IlacGrupSec" << groups << QVariant(QStringLiteral("ig2")) << "sec" << 1
        << QVariant(QVariantList{12, QStringLiteral("İG2"), QStringLiteral("İKİ")}) << QString();
    QTest::newRow("drug group cancelled") << "IlacGrupSec" << groups << x << "iptal" << 2 << x << QString();
    // Choosing on an empty list closes this picker at once; the one in the last row reports the
    // empty list and stays open.
    QTest::newRow("older base, empty list") << "IlacGrupSec" << QStringLiteral("DELETE FROM TBL_ILAC_GRUP_TANIM") << x
                                            << "sec" << 2 << x << QString();
    // Sorted by code: "A" comes first.
    QTest::newRow("feature") << "OzellikSec" << features << QVariant() << "ilk" << 1
                             << QVariant(QVariantList{22, QStringLiteral("A"), QStringLiteral("Alerji"), 3, 0}) << QString();
    QTest::newRow("feature cancelled") << "OzellikSec" << features << x << "iptal" << 2 << x << QString();
    // Rows 31 and 32 are listed by key, so getting 32 back shows that the picker went to the given
    // key and did not stay on the first row. The result is the key alone, not a list.
    QTest::newRow("unit: a bare key") << "KurumBirimSec" << units << QVariant(32) << "sec" << 1 << QVariant(32) << QString();
    // TBL_CIHAZ is emptied because the device list stands in for the service groups here.
    QTest::newRow("newer base, empty list stays open")
        << "HizmetGrupSec" << QStringLiteral("DELETE FROM TBL_CIHAZ") << x << "bos" << 2 << x
        << QStringLiteral("info: Hiç kayıt yok!");
  }
  void pickers()
  {
    QFETCH(QString, picker);
    QFETCH(QString, fixture);
    QFETCH(QVariant, value);
    QFETCH(QString, user);
    QFETCH(int, result);
    QFETCH(QVariant, out);
    QFETCH(QString, message);
    TFakePrompter p;
    // Cut at each semicolon, so the texts in these fixtures must not contain one.
    for (const QString& sql : fixture.split(QLatin1Char(';')))
      Exec(sql);
    // The units' and the service groups' lists come with their own screens: stand-ins on
    // the pattern take their names here.
    static const TTanim units{.Liste = "TFormKurumBirimG", .Duzen = "-", .ListeBasligi = "Birimler", .Tablo = "TBL_KURUM_BRM", .Siralama = "REF"};
    const QString standIn = picker == QLatin1String("KurumBirimSec")   ? QStringLiteral("TFormKurumBirimG")
                            : picker == QLatin1String("HizmetGrupSec") ? QStringLiteral("TFormHizmetGrupG")
                                                                       : QString();
    // Kept to put the registry back after the pick; null if the name was not registered.
    const TScreenRegistry::Factory before = standIn.isEmpty() ? nullptr : TScreenRegistry::FactoryOf(standIn);
    // The lambda captures nothing and can still use "units", because that is static.
    if (standIn == QLatin1String("TFormKurumBirimG"))
      TScreenRegistry::Register(standIn, [](QWidget* o) -> QWidget* { return new TFormTanimG(units, o); });
    else if (!standIn.isEmpty())
      TScreenRegistry::Register(standIn, TScreenRegistry::FactoryOf(QStringLiteral("TFormCihazG")));
    QVERIFY(TPickerRegistry::Has(picker));

    // Turns null by itself when the list is destroyed, which is how the test sees below that the
    // picker freed it.
    QPointer<TFormQueryG> shown;
    bool stayed = false;
    // Queued before Pick, which returns only when the list has closed; each way through the
    // callback therefore has to end with the list closed.
    QTimer::singleShot(0, [&] {
      shown = qobject_cast<TFormQueryG*>(QApplication::activeModalWidget());
      QVERIFY(shown);
      QVERIFY(shown->ActionKayitSec->isVisible());
      // The feature picker is for choosing only: adding and deleting are not offered in it.
      if (picker == QLatin1String("OzellikSec"))
        QVERIFY(!shown->ActionKayitEkle->isVisible() && !shown->ActionKayitSil->isVisible());
      if (user == QLatin1String("iptal")) {
        shown->reject();
        return;
      }
      // The grid's first row is turned into its record in the query, as sorting may put them in a
      // different order: features are inserted B, A and shown A, B.
      if (user == QLatin1String("ilk"))
        shown->QueryG.SetRecNo(shown->DataRow(0));
      shown->ActionKayitSecExecute();
      // The list is expected to be still open after the refused choice, so it is closed here or
      // Pick would not return.
      if (user == QLatin1String("bos")) {
        stayed = shown->isVisible();
        shown->reject();
      }
    });
    // A copy, since the picker writes into it.
    QVariant v = value;
    QCOMPARE(TPickerRegistry::Pick(picker, v), result);
    if (!standIn.isEmpty()) {
      // A name that had no factory before is removed again, so later slots find the registry as it
      // was.
      if (before)
        TScreenRegistry::Register(standIn, before);
      else
        TScreenRegistry::Unregister(standIn);
    }
    QVERIFY(!shown);  // freed
    QCOMPARE(v, out);
    if (user == QLatin1String("bos"))
      QVERIFY(stayed);
    if (!message.isEmpty())
      QCOMPARE(p.Last(), message);
  }

  // A list that fails while the picker prepares it is freed all the same.
  void pickerExceptionFreesTheList()
  {
    // The query names a table that does not exist, so the list is created but fails when it is
    // opened. Static, as is the pointer below, so that the factory can use them without a capture.
    static const TTanim broken{.Liste = "TFormKurumBirimG", .Duzen = "-", .Tablo = "TBL_KURUM_BRM", .Sql = "select * from TBL_YOK_BOYLE"};
    static QPointer<QWidget> made;
    const TScreenRegistry::Factory before = TScreenRegistry::FactoryOf(QStringLiteral("TFormKurumBirimG"));
    TScreenRegistry::Register(QStringLiteral("TFormKurumBirimG"), [](QWidget* o) -> QWidget* {
      made = new TFormTanimG(broken, o);
      return made;
    });
    QVariant v(5);
    bool thrown = false;
    // The error must come out of Pick to the caller. Catching it here lets the registry be
    // restored before the checks.
    try {
      TPickerRegistry::Pick(QStringLiteral("KurumBirimSec"), v);
    } catch (const EKorError&) {
      thrown = true;
    }
    if (before)
      TScreenRegistry::Register(QStringLiteral("TFormKurumBirimG"), before);
    else
      TScreenRegistry::Unregister(QStringLiteral("TFormKurumBirimG"));
    QVERIFY(thrown);
    // The pointer is null only if the list was destroyed while the error passed through the
    // picker.
    QVERIFY(!made);
    // A failed pick must leave the caller's value as it was.
    QCOMPARE(v, QVariant(5));
  }
};

// Makes the QApplication the widgets need and runs the slots. The class with Q_OBJECT is defined
// in a source file, so its moc output has to be included after it.
QTEST_MAIN(TestTanimlar)
#include "test_tanimlar.moc"
