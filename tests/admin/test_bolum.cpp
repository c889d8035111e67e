/*
 * Drives the department form TFormBolumF and the list TFormBolumG with key strokes, clicks and
 * triggered actions against a test database, and reads TBL_BOLUM back to see what was stored.
 * initTestCase opens the connection and inserts the rows the tests share. Qt runs the slots in the
 * order they are declared and nothing resets the rows in between, so a change made by one test is
 * seen by the later ones. Tests that need department 1 complete therefore stand before
 * secilmemisStoresNull, which empties its columns.
 */
#include "BolumF.h"
#include "BolumG.h"
#include "CurrentParam.h"
#include "DM.h"
#include "EkranYok.h"
#include "FakeUser.h"
#include "KorConnection.h"
#include "KayitliEkran.h"
#include "OnModal.h"
#include "QueryG_V11.h"
#include "TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QTableView>
#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QLabel>
#include <QTest>
#include <QToolButton>

class TestBolum : public QObject {
  Q_OBJECT
  std::unique_ptr<TDM> m_dm;

  // Reads the table itself, not the form, so a value that was merely displayed cannot pass as
  // stored. A column name cannot be a bound parameter, so it is put into the SQL text, while REF
  // is bound.
  QVariant Col(int ref, const QString& field)
  {
    return m_dm->AppConnection.Scalar(QStringLiteral("select %1 from TBL_BOLUM where REF = ?").arg(field), {ref});
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    // A QSettings built without arguments takes its location from these two names, which keeps
    // such settings apart from those of the real program.
    QCoreApplication::setOrganizationName(QStringLiteral("TibrovaTest"));
    QCoreApplication::setApplicationName(QStringLiteral("test_bolum"));
    m_dm = std::make_unique<TDM>();
    m_dm->Connect(TTestDatabase::ConnectStringWithSchema());
    CurrentUser.ID = QStringLiteral("ALI");
    // Reads CurrentUser.ID at each call, so a later change of user is followed.
    m_dm->CurrentUserCode = [] { return CurrentUser.ID; };
    auto& c = m_dm->AppConnection;
    // Inserted before the departments, because the foreign key on HIZMET_REF is still in force
    // when department 1 refers to service 10. Service 11 is the one picked in
    // controlButtonWritesControlService.
    c.Exec(QStringLiteral("insert into TBL_HIZMET (REF, KOD, ACK) values (10, '530010', 'MUAYENE'), "
                          "(11, '530020', 'KONTROL MUAYENE')"));
    c.Exec(QStringLiteral("insert into TBL_PERSONEL (REF, TIP, DURUM, ADISOYADI, SOYADI) values (5, 0, 0, 'AYŞE', 'KAYA')"));
    // These values belong together with the texts in secilmemisStoresNull_data: TEDAVI_TIPI 2, for
    // example, is expected there as "2 : Fiziksel tedavi ve rehabilitasyon". Change both or
    // neither.
    c.Exec(QStringLiteral("insert into TBL_BOLUM (REF, ACK, HIZMET_REF, TAKIP_TIPI, TEDAVI_TIPI, TEDAVI_TURU, "
                          "PROVIZYON_TIPI, TABURCU_KODU, DOKTOR_REF) values (1, 'DAHİLİYE', 10, 'N', 2, 'A', 'I', 6, 5)"));
    // A department whose examination service is gone (the key no longer names a row).
    c.Exec(QStringLiteral("alter table TBL_BOLUM drop constraint FK_BOLUM__HIZMET_REF"));
    // No service 99 exists. The constraint is not put back, so it is missing for the rest of the
    // run.
    c.Exec(QStringLiteral("insert into TBL_BOLUM (REF, ACK, HIZMET_REF) values (2, 'GÖZ', 99)"));
  }

  void deletedServiceShowsSecilmemis()
  {
    TFormBolumF f;
    QVERIFY(f.KayitDegistir(2));
    f.show();
    QCOMPARE(f.EditHizmetKod->currentText(), QStringLiteral("<Seçilmemiş>"));
    // A count of 1 shows that the unknown key 99 did not add an entry of its own.
    QCOMPARE(f.EditHizmetKod->count(), 1);
    f.ActionVazgecExecute();
  }

  // The control box's button opens the real services list searching the examination service's
  // code; the control examination picked there goes into the control box's own column.
  void controlButtonWritesControlService()
  {
    TFakePrompter p;
    TFormBolumF f;
    QVERIFY(f.KayitDegistir(1));
    f.show();
    QCOMPARE(f.EditHizmetKod->currentText(), QStringLiteral("(530010) MUAYENE"));
    QVERIFY(f.BtnKontrolHizmetSec->isEnabled());
    f.activateWindow();
    // The window system activates a window some time after the request, so the test waits;
    // keyboard focus is not dependable before that.
    QTRY_COMPARE(QApplication::activeWindow(), &f);
    QString liste, aranan;
    // Set up before the click, because the modal list runs inside the click and must find its
    // handler waiting. The lambda fills liste and aranan, which are compared once the list has
    // closed. A failed check in here leaves the lambda, not the test function.
    OnModal([&](QWidget* w) {
      liste = QString::fromLatin1(w->metaObject()->className());
      auto* g = qobject_cast<TFormQueryG_V11*>(w);
      QVERIFY(g);
      aranan = g->EditArama->text();
      g->activateWindow();
      QTRY_COMPARE(QApplication::activeWindow(), g);
      // Typed over, Enter searches; Down to the row, Enter chooses it.
      g->EditArama->setFocus();
      QTest::keyClick(g->EditArama, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(g->EditArama, QStringLiteral("530020"));
      QTest::keyClick(g->EditArama, Qt::Key_Return);
      // The code 530020 belongs to service 11 alone, so a count of 1 shows that the new search has
      // taken effect before a row is chosen.
      QTRY_COMPARE(g->QueryG.RecordCount(), 1);
      g->DBGrid->setFocus();
      QTest::keyClick(g->DBGrid, Qt::Key_Home);
      QCOMPARE(g->CurrentRef(), 11);
      QTest::keyClick(g->DBGrid, Qt::Key_Return);
    });
    QTest::mouseClick(f.BtnKontrolHizmetSec, Qt::LeftButton);
    QCOMPARE(liste, QStringLiteral("TFormHizmetG"));
    QCOMPARE(aranan, QStringLiteral("530010"));
    QCOMPARE(f.EditKONTROL_HIZMET_REF->currentText(), QStringLiteral("(530020) KONTROL MUAYENE"));
    f.activateWindow();  // back from the list, as the window system gives it
    QTRY_COMPARE(QApplication::activeWindow(), &f);
    // Sent to whichever widget has the focus after the list closes, so saving must work from there
    // without another click.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Last()));
    QCOMPARE(Col(1, QStringLiteral("KONTROL_HIZMET_REF")).toInt(), 11);
    // The examination service must still be 10: the pick may not spill over into the neighbouring
    // column.
    QCOMPARE(Col(1, QStringLiteral("HIZMET_REF")).toInt(), 10);
  }

  // A department another session holds in an open transaction (the SQL console's, say):
  // F2 does not wait for ever but is refused at the lock limit, told as the record being
  // changed on another workstation, with what was typed kept; once the hold ends, F2 saves.
  void aHeldDepartmentIsToldNotWaitedFor()
  {
    // A connection of its own is needed, since a session is never blocked by its own row locks.
    TKorConnection holder(QStringLiteral("tutan"));
    holder.SetConnectionString(m_dm->AppConnection.ConnectionString());
    holder.Open();
    holder.ExecCount(QStringLiteral("BEGIN"));
    // The row lock lasts as long as the transaction, that is until the ROLLBACK further down.
    QCOMPARE(holder.Scalar(QStringLiteral("SELECT REF FROM TBL_BOLUM WHERE REF = 1 FOR UPDATE")).toInt(), 1);
    // The limit of every session is 15 s; the test's own is shorter.
    QCOMPARE(m_dm->AppConnection.Scalar(QStringLiteral("SHOW lock_timeout")).toString(), QStringLiteral("15s"));
    // Applies to this session until the RESET at the end. It has to follow the check above, which
    // would otherwise read the shortened limit.
    m_dm->RunSQL(QStringLiteral("SET lock_timeout = '1s'"));
    TFakePrompter p;
    TFormBolumF f;
    QVERIFY(f.KayitDegistir(1));
    f.show();
    f.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &f);
    auto* ad = f.findChild<QLineEdit*>(QStringLiteral("DBEditACK"));
    QVERIFY(ad);
    ad->setFocus();
    QTest::keyClick(ad, Qt::Key_End);
    QTest::keyClicks(ad, QStringLiteral(" 2"));
    QTest::keyClick(ad, Qt::Key_F2);
    QTRY_COMPARE(p.Messages.size(), 1);
    QVERIFY2(p.Last().startsWith(QStringLiteral("error: Kayıt başka bir iş istasyonunda değiştiriliyor; o işlem bitince "
                                                "yeniden deneyin.")),
             qPrintable(p.Last()));
    QVERIFY(f.isVisible());
    QCOMPARE(ad->text(), QStringLiteral("DAHİLİYE 2"));
    // In PostgreSQL a plain select does not wait for a row lock, so this can read the old name
    // while the other session still holds the row.
    QCOMPARE(Col(1, QStringLiteral("ACK")).toString(), QStringLiteral("DAHİLİYE"));
    holder.ExecCount(QStringLiteral("ROLLBACK"));
    // Cleared so that the check after the second F2 sees messages of that attempt alone.
    p.Messages.clear();
    ad->setFocus();
    // Nothing is typed again: the save has to take the text kept from the refused attempt.
    QTest::keyClick(ad, Qt::Key_F2);
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join(QLatin1Char('\n'))));
    QCOMPARE(Col(1, QStringLiteral("ACK")).toString(), QStringLiteral("DAHİLİYE 2"));
    m_dm->RunSQL(QStringLiteral("RESET lock_timeout"));
    // The old name is put back because listSearchesWithTurkishLetters looks for exactly
    // "DAHİLİYE".
    m_dm->AppConnection.Exec(QStringLiteral("UPDATE TBL_BOLUM SET ACK = 'DAHİLİYE' WHERE REF = 1"));
  }

  void secilmemisStoresNull_data()
  {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("shown");  // the stored value's text before
    // The first value is the column and also the end of the box's object name, here
    // cxDBImageComboBoxTAKIP_TIPI. HIZMET_REF is the exception and is reached through the form's
    // EditHizmetKod.
    QTest::newRow("follow-up") << "TAKIP_TIPI"
                               << "N: Normal";
    QTest::newRow("treatment type") << "TEDAVI_TIPI"
                                    << "2 : Fiziksel tedavi ve rehabilitasyon";
    QTest::newRow("treatment kind") << "TEDAVI_TURU"
                                    << "A:Ayakta Tedavi";
    QTest::newRow("provision") << "PROVIZYON_TIPI"
                               << "I: İş Kazası";
    // Compared character by character with the text in the box, so spacing and the closing quote
    // count.
    QTest::newRow("discharge") << "TABURCU_KODU"
                               << "6: Daha kapsamlı baska bir hastaneye sevk\"";
    QTest::newRow("doctor") << "DOKTOR_REF"
                            << "AYŞE KAYA";
    QTest::newRow("examination service") << "HIZMET_REF"
                                         << "(530010) MUAYENE";
  }
  void secilmemisStoresNull()
  {
    QFETCH(QString, field);
    QFETCH(QString, shown);
    TFakePrompter p;
    TFormBolumF f;
    QVERIFY(f.KayitDegistir(1));
    f.show();
    auto* box = field == QLatin1String("HIZMET_REF") ? f.EditHizmetKod
                                                     : f.findChild<QComboBox*>(QStringLiteral("cxDBImageComboBox") + field);
    QVERIFY(box);
    QCOMPARE(box->currentText(), shown);
    // Home below jumps to the first entry, so this makes sure that the key picks the unselected
    // one.
    QCOMPARE(box->itemText(0), QStringLiteral("<Seçilmemiş>"));
    f.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &f);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Home);
    QTest::keyClick(box, Qt::Key_F2);
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Last()));
    // The column must be null, not 0 or an empty text. Each data row empties a different column of
    // department 1, so the rows do not disturb one another, but the values stay gone for the tests
    // that follow.
    QVERIFY(Col(1, field).isNull());
  }

  void linkOpensTheCodeTables()
  {
    TFakeLauncher l;
    CurrentParam.SNet_Skrs3_Url = QStringLiteral("https://skrs.example.invalid/klinik");
    TFormBolumF f;
    auto* link = f.findChild<QLabel*>(QStringLiteral("LabelSNetLink"));
    QVERIFY(link);
    // The signal carries just "#", so the address found in Opened must come from CurrentParam and
    // not from the label's link.
    emit link->linkActivated(QStringLiteral("#"));
    QCOMPARE(l.Opened, QList<QUrl>{QUrl(CurrentParam.SNet_Skrs3_Url)});
  }

  void buttonsNeedThePicker()
  {
    // Declared before the form so that the list is already missing when the form is built, and
    // stays so until the form is gone.
    TEkranYok hizmetYok({QStringLiteral("TFormHizmetG")});  // the services list left out
    TFormBolumF f;
    QVERIFY(f.KayitDegistir(1));
    f.show();
    QVERIFY(!f.BtnHizmetSec->isEnabled());
    QVERIFY(!f.BtnKontrolHizmetSec->isEnabled());
    f.ActionVazgecExecute();
  }

  // Ctrl+Delete on a department that has admissions: refused, kept, and the list stays on it.
  void refusedDeleteStaysOnTheRow()
  {
    auto& c = m_dm->AppConnection;
    c.Exec(QStringLiteral("insert into TBL_BOLUM (REF, ACK) values (3, 'ACİL'), (4, 'KBB')"));
    // This admission is what makes the delete of department 3 fail.
    c.Exec(QStringLiteral("insert into TBL_HSTKABUL (REF, BOLUM_REF, TRH) values (900, 3, now())"));
    TFakePrompter p;
    auto g = Ekran<TFormBolumG>("TFormBolumG");
    QVERIFY(g);
    QVERIFY(Goster(g.get()));
    g->ActionBul->trigger();
    QVERIFY(g->QueryG.RecordCount() >= 4);
    QVERIFY(g->LocateRef(3));
    g->DBGrid->setFocus();
    QTest::keyClick(g->DBGrid, Qt::Key_Delete, Qt::ControlModifier);
    // Removed before the checks, because a failing check returns at once and would leave the
    // admission behind. It also has to go before department 3 is deleted at the end.
    c.Exec(QStringLiteral("delete from TBL_HSTKABUL where REF = 900"));
    QVERIFY2(p.Last().startsWith(QStringLiteral("error: Kayıt silinemedi!")) &&
                 p.Last().endsWith(QStringLiteral("Bu bölüme önceden protokol kaydı yapıldığı için kaydı silemezsiniz!")),
             qPrintable(p.Last()));
    QCOMPARE(Col(3, QStringLiteral("ACK")).toString(), QStringLiteral("ACİL"));
    QCOMPARE(g->CurrentRef(), 3);
    c.Exec(QStringLiteral("delete from TBL_BOLUM where REF in (3, 4)"));
  }

  // The list shows the department's own columns only.
  void listColumns()
  {
    TFormBolumG g;
    g.show();
    g.ActionBul->trigger();
    QStringList shown;
    QHeaderView* h = g.DBGrid->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
      // Goes through the columns by position on screen and translates each into its model index,
      // so the comparison covers the visible order as well as the choice of columns.
      const int c = h->logicalIndex(v);
      if (!h->isSectionHidden(c))
        shown << g.DBGrid->model()->headerData(c, Qt::Horizontal).toString();
    }
    QCOMPARE(shown, (QStringList{QStringLiteral("Bölüm Adı"), QStringLiteral("Branş Kodu"), QStringLiteral("S.Net Kodu"),
                                 QStringLiteral("S.Net Sıra")}));
  }

  // "Klinik Sıra Numarası" shows three digits, as its note asks, and stores the number.
  void siraNumarasiUcBasamak()
  {
    // Set before the form loads the record, so that the stored 1 has to appear as "001".
    m_dm->AppConnection.Exec(QStringLiteral("update TBL_BOLUM set SNET_ALT_KOD = 1 where REF = 1"));
    TFakePrompter p;
    TFormBolumF f;
    QVERIFY(f.KayitDegistir(1));
    f.show();
    f.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &f);
    auto* sira = f.findChild<QLineEdit*>(QStringLiteral("DBEditSNET_ALT_KOD"));
    QVERIFY(sira);
    QCOMPARE(sira->text(), QStringLiteral("001"));
    sira->setFocus();
    // Selects the old text so that 12 replaces it; typed at the end it would make "00112".
    QTest::keyClick(sira, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(sira, QStringLiteral("12"));
    QTest::keyClick(sira, Qt::Key_F2);
    // Only messages containing "error" fail the test; other messages are let through here, unlike
    // in the tests that expect none at all.
    QVERIFY2(p.Messages.filter(QStringLiteral("error")).isEmpty(), qPrintable(p.Last()));
    QCOMPARE(Col(1, QStringLiteral("SNET_ALT_KOD")).toInt(), 12);
  }

  void listSearchesWithTurkishLetters()
  {
    TFormBolumG g;
    g.show();
    // The Turkish capital of "i" is "İ". Plain upper-casing would give "DAHILIYE", which does not
    // match the stored "DAHİLİYE", so a hit shows that the search follows the Turkish pairs.
    g.EditArama->setText(QStringLiteral("dahiliye"));
    g.ActionBul->trigger();
    QCOMPARE(g.QueryG.RecordCount(), 1);
    QCOMPARE(g.QueryG.FieldByName(QStringLiteral("ACK")).AsString(), QStringLiteral("DAHİLİYE"));
  }
};

// The class with Q_OBJECT is declared in this .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestBolum)
#include "test_bolum.moc"
