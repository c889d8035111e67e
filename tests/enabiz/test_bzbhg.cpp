// The infectious-disease notification list over three notifications: found by part of a
// surname or of an identity number and by nothing else, a notification whose diagnosis
// was removed listed with empty ICD columns, newest first, and a notification added and
// changed through its edit screen.
#include "TestSql.h"
#include "BzbhF.h"
#include "BzbhG.h"
#include "EkranYolu.h"
#include "FakeUser.h"
#include "OnModal.h"

#include <QAction>
#include <QDateTimeEdit>
#include <QTableView>
#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

namespace {
// Runs the step on the edit screen once it is shown modally.
void OnBzbh(std::function<void(TFormBzbhF*)> Step)
{
  // The step must be queued before the trigger that opens the edit screen, because it runs from a
  // timer inside the modal event loop. While the active modal window is not yet a TFormBzbhF, it
  // queues itself again after another 20 ms. The lambda holds its own copy of Step, so it can
  // outlive the caller's frame.
  QTimer::singleShot(20, [Step] {
    if (auto* f = qobject_cast<TFormBzbhF*>(QApplication::activeModalWidget()))
      Step(f);
    else
      OnBzbh(Step);
  });
}
}  // namespace

// The cases share the rows that initTestCase stores, and Qt Test runs them in the order they are
// declared. arama and silinmisTani count on exactly three notifications, so they have to stay
// ahead of ekleDegistir, whose added row remains in the table for typedChange.
class test_bzbhg : public QObject, TTestSql {
  Q_OBJECT
  TFakePrompter m_prompter;
  int m_tani[3] = {};
  int m_kabul[2] = {};

  // Searches through the action's own method and returns the patient names in list order, so one
  // comparison checks both which rows were found and how they are sorted.
  QStringList Bul(TFormBzbhG& g, const QString& metin)
  {
    g.EditArama->setText(metin);
    g.ActionBulExecute();
    return ListValues(g, QStringLiteral("KIMLIK_ADSOY"));
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_bzbhg"));
    Exec(QStringLiteral("INSERT INTO TBL_KIMLIK (REF, ADI, SOYADI, TCKIMLIK) VALUES (801, 'Ayşe', 'Yılmazer', '10000000146'), "
                        "(802, 'Can', 'Öztürk', '20000000254')"));
    Exec(QStringLiteral("INSERT INTO TBL_HSTKABUL (REF, KIMLIK_REF, TRH) VALUES (811, 801, '2026-12-10'), (812, 802, '2026-12-11')"));
    Exec(QStringLiteral("INSERT INTO TBL_ICD_KODLARI (REF, KOD, ACK) VALUES (821, 'A01.0', 'Tifo'), (822, 'B15', 'Hepatit A')"));
    // Admission 812 gets two diagnoses, which is why its patient, Can Öztürk, appears twice in the
    // expected results.
    Exec(QStringLiteral("INSERT INTO TBL_TANILAR (REF, HSTKABUL_REF, ICD_REF) VALUES (831, 811, 821), (832, 812, 822), (833, 812, 821)"));
    const int tani[] = {831, 832, 833};
    const int kabul[] = {811, 812, 812};
    // Gives admission/diagnosis/case type 811/831/1, 812/832/2 and 812/833/3. The three share one
    // date, so "newest first" has to come out as the reverse of this insertion order.
    for (int i = 0; i < 3; ++i)
      Exec(QStringLiteral("INSERT INTO TBL_BZBH (HSTKABUL_REF, TARIH, HSTKABUL_TANI_REF, VAKA_TIPI, VAKA_DURUMU) "
                          "VALUES (?, '2026-12-12', ?, ?, 1)"),
           {kabul[i], tani[i], i + 1});
    // The third notification's diagnosis goes, as an older database may hold it.
    Exec(QStringLiteral("SET session_replication_role = replica"));
    // In the replica role PostgreSQL does not fire its ordinary foreign key triggers, so the
    // diagnosis can go while the notification keeps pointing to 833.
    Exec(QStringLiteral("DELETE FROM TBL_TANILAR WHERE REF = 833"));
    // Back to the default role, or the saves in the later cases would run without foreign key
    // checks on this connection.
    Exec(QStringLiteral("SET session_replication_role = DEFAULT"));
  }

  void arama_data()
  {
    QTest::addColumn<QString>("metin");
    QTest::addColumn<QStringList>("hastalar");
    const QString ayse = QStringLiteral("Ayşe Yılmazer"), can = QStringLiteral("Can Öztürk");
    QTest::newRow("hepsi, yenisi önce") << QString() << QStringList{can, can, ayse};
    // "ılmaz" starts at the second letter of Yılmazer, so a search that matched only the beginning
    // of the surname would fail here.
    QTest::newRow("soyadının bir parçası") << QStringLiteral("ılmaz") << QStringList{ayse};
    QTest::newRow("büyük harfle") << QStringLiteral("ÖZTÜ") << QStringList{can, can};
    // 20000000254 contains 0000025, while in 10000000146 the zeros are followed by 146, so only
    // Can's two notifications qualify.
    QTest::newRow("kimlik numarasının bir parçası") << QStringLiteral("0000025") << QStringList{can, can};
    QTest::newRow("hiçbirinde") << QStringLiteral("Kemal") << QStringList{};
  }
  void arama()
  {
    QFETCH(QString, metin);
    QFETCH(QStringList, hastalar);
    // A new list for each data row, so no search text or result carries over from the row before.
    TFormBzbhG g;
    QCOMPARE(Bul(g, metin), hastalar);
  }

  void silinmisTani()
  {
    TFormBzbhG g;
    Bul(g, QString());
    // The newest notification still holds the key 833 although that diagnosis row is gone.
    QCOMPARE(ListValues(g, QStringLiteral("HSTKABUL_TANI_REF")).first(), QStringLiteral("833"));
    // Newest first: 833 has no code left, 832 leads to B15 and 831 to A01.0. A join that required
    // the diagnosis would drop the first row and leave two values.
    QCOMPARE(ListValues(g, QStringLiteral("ICD_KOD")), (QStringList{QString(), QStringLiteral("B15"), QStringLiteral("A01.0")}));
    QCOMPARE(ListValues(g, QStringLiteral("ICD_ADI")).first(), QString());
    QCOMPARE(g.windowTitle(), QStringLiteral("Bulaşıcı Hastalı Bildirimleri"));
  }

  // Added and changed through the one edit screen the list made.
  void ekleDegistir()
  {
    TFormBzbhG g;
    Bul(g, QString());
    QVERIFY(qobject_cast<TFormBzbhF*>(g.FormF));
    // Kept to compare at the end: adding and changing must both have used this same screen object.
    TFormBzbhF* ilk = qobject_cast<TFormBzbhF*>(g.FormF);
    OnBzbh([](TFormBzbhF* f) {
      // Supplies the admission and diagnosis that the list's own add does not, and without which
      // the save is refused, as typedChange shows.
      f->YeniBildirim(811, 831);
      f->EditVAKA_TIPI->setText(QStringLiteral("4"));
      f->EditVAKA_DURUMU->setText(QStringLiteral("2"));
      // The fields are set directly as well, so the saved values do not depend on how the boxes
      // pass on text set from code.
      f->QueryF.FieldByName(QStringLiteral("VAKA_TIPI")).SetValue(4);
      f->QueryF.FieldByName(QStringLiteral("VAKA_DURUMU")).SetValue(2);
      f->ActionKaydet->trigger();
    });
    g.ActionKayitEkle->trigger();
    // No seeded notification has case type 4, so finding it in the first row identifies the new
    // one.
    QCOMPARE(ListValues(g, QStringLiteral("VAKA_TIPI")).first(), QStringLiteral("4"));
    const QString yeni = ListValues(g, QStringLiteral("REF")).first();
    OnBzbh([](TFormBzbhF* f) {
      f->QueryF.FieldByName(QStringLiteral("VAKA_DURUMU")).SetValue(3);
      f->ActionKaydet->trigger();
    });
    g.ActionKayitDegistir->trigger();
    QCOMPARE(m_dm->AppConnection.Scalar(QStringLiteral("select VAKA_DURUMU from TBL_BZBH where REF = ?"), {yeni}).toInt(), 3);
    QCOMPARE(qobject_cast<TFormBzbhF*>(g.FormF), ilk);
    QVERIFY(m_prompter.Messages.isEmpty());
  }

  // The user's walk on the registered list: part of a surname typed and Enter, Enter on the
  // row opens the notification; the case state and the symptoms' day typed over, F2 stores
  // both. A notification added from the list alone has no admission and no diagnosis: F2 is
  // refused saying so, and nothing is stored.
  void typedChange()
  {
    auto g = ::Ekran<TFormBzbhG>("TFormBzbhG");
    QVERIFY(g);
    QVERIFY(Goster(g.get()));
    g->EditArama->setFocus();
    TypeText(g->EditArama, QStringLiteral("ılmaz"));
    QTest::keyClick(g->EditArama, Qt::Key_Return);
    const QStringList bulunan = ListValues(*g, QStringLiteral("KIMLIK_ADSOY"));
    // Needed before the next comparison, which an empty result would pass: zero names equal a list
    // of zero repetitions.
    QVERIFY(!bulunan.isEmpty());
    // The number of rows is left open because ekleDegistir adds a second notification for the same
    // patient.
    QCOMPARE(bulunan, QStringList(bulunan.size(), QStringLiteral("Ayşe Yılmazer")));
    const int ref = g->CurrentRef();
    // The checks inside the lambda return only from the lambda, so this flag is what tells the
    // test that the screen opened and the step got past them.
    bool acildi = false;
    OnModal([&](QWidget* w) {
      auto* f = qobject_cast<TFormBzbhF*>(w);
      QVERIFY(f);
      QVERIFY(EtkinPencere(f));
      acildi = true;
      QCOMPARE(f->EditTCKIMLIK->text(), QStringLiteral("10000000146"));
      f->EditVAKA_DURUMU->setFocus();
      // Ctrl+A selects the stored state so that the typed 5 replaces it instead of being added to
      // it.
      QTest::keyClick(f->EditVAKA_DURUMU, Qt::Key_A, Qt::ControlModifier);
      TypeText(f->EditVAKA_DURUMU, QStringLiteral("5"));
      // Typed as day, month, year without separators: 01122026 is stored as 1 December 2026.
      TarihYaz(f->EditBELIRTI_BAS_TRH, QStringLiteral("01122026"));
      QTest::keyClick(f->EditBELIRTI_BAS_TRH, Qt::Key_F2);
    });
    g->DBGrid->setFocus();
    QTest::keyClick(g->DBGrid, Qt::Key_Return);
    QVERIFY(acildi);
    QSqlQuery q = m_dm->AppConnection.Exec(QStringLiteral("select VAKA_DURUMU, BELIRTI_BAS_TRH from TBL_BZBH where REF = ?"), {ref});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 5);
    QCOMPARE(q.value(1).toDate(), QDate(2026, 12, 1));
    QVERIFY2(m_prompter.Messages.isEmpty(), qPrintable(m_prompter.Messages.join(u'\n')));

    const int sayi = m_dm->AppConnection.Scalar(QStringLiteral("select count(*) from TBL_BZBH")).toInt();
    acildi = false;
    OnModal([&](QWidget* w) {
      auto* f = qobject_cast<TFormBzbhF*>(w);
      QVERIFY(f && EtkinPencere(f));
      acildi = true;
      f->EditVAKA_TIPI->setFocus();
      TypeText(f->EditVAKA_TIPI, QStringLiteral("1"));
      f->EditVAKA_DURUMU->setFocus();
      TypeText(f->EditVAKA_DURUMU, QStringLiteral("1"));
      QTest::keyClick(f->EditVAKA_DURUMU, Qt::Key_F2);
      // The whole message list can be compared because it was checked to be empty just before this
      // part.
      QCOMPARE(m_prompter.Messages,
               QStringList{QStringLiteral("error: Bildirimin protokolü ve tanısı seçilmemiş. Bildirim, protokolün tanılarından yapılır.")});
      // The refused save leaves the screen open, so Escape has to close it before the Insert key
      // press below can return.
      QVERIFY(f->isVisible());
      QTest::keyClick(f->EditVAKA_DURUMU, Qt::Key_Escape);
    });
    QVERIFY(EtkinPencere(g.get()));
    QTest::keyClick(g->DBGrid, Qt::Key_Insert);
    QVERIFY(acildi);
    QCOMPARE(m_dm->AppConnection.Scalar(QStringLiteral("select count(*) from TBL_BZBH")).toInt(), sayi);
  }
};

QTEST_MAIN(test_bzbhg)
#include "test_bzbhg.moc"
