// The patient file's identity-number button opens the real query dialog by the screen
// registry, hands over the patient's names and takes back the found number and the edited
// names after "&Aktar"; "&Vazgeç" takes nothing.
#include "TestSql.h"
#include "FakeUser.h"
#include "KimlikF.h"
#include "KorFieldLink.h"
#include "KpsStandIn.h"
#include "TCKimlikF.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>

namespace {
// Builds the reply envelope for one operation: "IlListesiGetir" becomes <IlListesiGetirResponse>
// around <IlListesiGetirResult> around the content. The content goes in unescaped, so it has to be
// well-formed XML already.
QByteArray KimlikfsorguCevap(const char* op, const QByteArray& icerik)
{
  // The first literal is wrapped in QByteArray because two plain char pointers cannot be added;
  // every later + then works on a byte array.
  return QByteArray("<") + op + "Response xmlns=\"http://tckimlik.nvi.gov.tr/WS/Public\"><" + op + "Result>" + icerik +
         "</" + op + "Result></" + op + "Response>";
}
// Runs f on the query dialog once it is shown modally: the dialog reads the provinces while
// it is created, so a timer of the next turn would come too early.
void DialogdaCalistir(std::function<void(QWidget*)> f)
{
  // Allocated on the heap because this function returns before the dialog exists. Callers arm it
  // first and then trigger the action, whose modal loop lets the timer fire.
  auto* t = new QTimer;
  t->setInterval(20);
  QObject::connect(t, &QTimer::timeout, [t, f] {
    QWidget* w = QApplication::activeModalWidget();
    // The cast gives null both when no modal window is open and when another kind is, so the timer
    // keeps polling every 20 ms until the query dialog appears.
    if (!qobject_cast<TFormTCKimlikF*>(w))
      return;
    // Stopped before f runs, so that an event loop entered inside f cannot start it a second time.
    // Deletion is deferred because the timer is still emitting the signal that runs this lambda.
    t->stop();
    t->deleteLater();
    f(w);
  });
  t->start();
}
}  // namespace

// Qt Test runs initTestCase first and cleanupTestCase last; the tests between them share the
// canned answers but each creates its own form.
class test_kimlikfsorgu : public QObject {
  Q_OBJECT
  std::unique_ptr<TDM> m_dm;
  TKpsStandIn m_kps;

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_kimlikfsorgu"));
    QString why;
    QVERIFY2(m_kps.Baslat(&why), qPrintable(why));
    m_kps.Answer(QStringLiteral("IlListesiGetir"), KimlikfsorguCevap("IlListesiGetir", "<IlBilgisi><Kod>6</Kod><Ad>ANKARA</Ad></IlBilgisi>"));
    m_kps.Answer(QStringLiteral("IleBagliIlceListesiGetir"),
                 KimlikfsorguCevap("IleBagliIlceListesiGetir", "<IlceBilgisi><Kod>61</Kod><Ad>ÇANKAYA</Ad><IlKod>6</IlKod></IlceBilgisi>"));
    // The province 6 and district 61 in this answer match the single entries of the two lists
    // above.
    m_kps.Answer(QStringLiteral("KisiBilgisindenKimlikBilgisiSorgula"),
                 KimlikfsorguCevap("KisiBilgisindenKimlikBilgisiSorgula",
                                   "<TCKimlikNo>10000000146</TCKimlikNo><Ad>AYŞE</Ad><Soyad>YILMAZ</Soyad><AnaAd>FATMA</AnaAd>"
                                   "<BabaAd>ALİ</BabaAd><DogumYil>1980</DogumYil><Cinsiyet>Kadin</Cinsiyet><IlKod>6</IlKod>"
                                   "<IlAd>ANKARA</IlAd><IlceKod>61</IlceKod><IlceAd>ÇANKAYA</IlceAd><CiltKod>1</CiltKod><CiltAd>C</CiltAd>"
                                   "<AileSiraNo>2</AileSiraNo><BireySiraNo>3</BireySiraNo>"));
  }
  void cleanupTestCase()
  {
    m_kps.Birak();
  }

  void transfer()
  {
    TFakePrompter p;
    TFormKimlikF f;
    f.YeniKayitAc();
    f.show();
    f.QueryF.FieldByName(QStringLiteral("ADI")).SetValue(QStringLiteral("AYSE"));
    f.QueryF.FieldByName(QStringLiteral("SOYADI")).SetValue(QStringLiteral("YILMAZ"));
    f.QueryF.FieldByName(QStringLiteral("ANA_ADI")).SetValue(QStringLiteral("FATMA"));
    f.QueryF.FieldByName(QStringLiteral("BABA_ADI")).SetValue(QStringLiteral("ALİ"));
    f.QueryFSrc->Refresh();
    QVERIFY(f.ActionAra->isEnabled());
    // Cancelled: nothing is taken.
    DialogdaCalistir([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    f.ActionAra->trigger();
    QVERIFY(f.QueryF.FieldByName(QStringLiteral("TCKIMLIK")).AsString().isEmpty());
    // Lives outside the lambda so that the comparison can run after the dialog has closed.
    QStringList verilen;
    DialogdaCalistir([&verilen](QWidget* w) {
      auto* d = qobject_cast<TFormTCKimlikF*>(w);
      QVERIFY(d);
      // Read before any edit, so it holds exactly what the patient file handed over.
      verilen = {d->EditTcKimlik->text(), d->EditAdi1->text(), d->EditAdi2->text(), d->EditSoyadi1->text(),
                 d->EditSoyadi2->text(), d->EditAna->text(), d->EditBaba->text()};
      d->EditAdi2->setText(QStringLiteral("AYŞE"));
      d->IlSecildi(2, 0);
      d->IlceSecildi(2, 0);
      d->EditDogumYili->setText(QStringLiteral("1980"));
      // The search runs before the edits below, which differ from its answer (YILMAZ, FATMA, ALİ);
      // the final checks can therefore tell edited text from found text.
      QVERIFY(d->TemelBilgiClick());
      // What the user corrects in the dialog is what the file takes back.
      d->EditSoyadi2->setText(QStringLiteral("YILMAZ KAYA"));
      d->EditAna->setText(QStringLiteral("HATİCE"));
      d->EditBaba->setText(QStringLiteral("HASAN"));
      d->BtnAktar->click();
    });
    f.ActionAra->trigger();
    // The number is still empty here because the cancelled round left it so. The extra parentheses
    // keep the macro from splitting the list at its commas.
    QCOMPARE(verilen, (QStringList{QString(), QStringLiteral("AYSE"), QStringLiteral("AYSE"), QStringLiteral("YILMAZ"),
                                   QStringLiteral("YILMAZ"), QStringLiteral("FATMA"), QStringLiteral("ALİ")}));
    // The test never types this number, so it can only have come from the service answer.
    QCOMPARE(f.QueryF.FieldByName(QStringLiteral("TCKIMLIK")).AsString(), QStringLiteral("10000000146"));
    QCOMPARE(f.QueryF.FieldByName(QStringLiteral("ADI")).AsString(), QStringLiteral("AYŞE"));
    QCOMPARE(f.QueryF.FieldByName(QStringLiteral("SOYADI")).AsString(), QStringLiteral("YILMAZ KAYA"));
    QCOMPARE(f.QueryF.FieldByName(QStringLiteral("ANA_ADI")).AsString(), QStringLiteral("HATİCE"));
    QCOMPARE(f.QueryF.FieldByName(QStringLiteral("BABA_ADI")).AsString(), QStringLiteral("HASAN"));
    QCOMPARE(f.cxDBButtonEdit1->text(), QStringLiteral("10000000146"));
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join(QLatin1Char('\n'))));
  }

  // "&Aktar" without a successful search hands back no number: the file keeps the one it has,
  // and still takes the names as the dialog shows them.
  void transferWithoutSearch()
  {
    TFakePrompter p;
    TFormKimlikF f;
    f.YeniKayitAc();
    f.show();
    f.QueryF.FieldByName(QStringLiteral("TCKIMLIK")).SetValue(QStringLiteral("10000000146"));
    f.QueryF.FieldByName(QStringLiteral("ADI")).SetValue(QStringLiteral("AYSE"));
    f.QueryFSrc->Refresh();
    DialogdaCalistir([](QWidget* w) {
      auto* d = qobject_cast<TFormTCKimlikF*>(w);
      QVERIFY(d);
      // The file already holds a number, yet the dialog has none of its own until a search
      // succeeds.
      QVERIFY(d->TcKimlikNoStr().isEmpty());
      d->EditAdi2->setText(QStringLiteral("AYŞE"));
      d->BtnAktar->click();
    });
    f.ActionAra->trigger();
    QCOMPARE(f.QueryF.FieldByName(QStringLiteral("TCKIMLIK")).AsString(), QStringLiteral("10000000146"));
    QCOMPARE(f.cxDBButtonEdit1->text(), QStringLiteral("10000000146"));
    // The changed name proves that the transfer took place, so the kept number above is not merely
    // the effect of a cancelled dialog.
    QCOMPARE(f.QueryF.FieldByName(QStringLiteral("ADI")).AsString(), QStringLiteral("AYŞE"));
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join(QLatin1Char('\n'))));
  }
};

// Supplies main with the application object that the widgets need; the moc include below is
// required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(test_kimlikfsorgu)
#include "test_kimlikfsorgu.moc"
