// The identity-number query against a stand-in of the registry's public service (over TLS,
// its certificate trusted, not ignored): each operation as it goes on the wire, what the memo
// shows, the number handed back to the patient file, bad numbers and faults.
#include "EkranYolu.h"
#include "../webservices/SoapGolden.h"
#include "FakeUser.h"
#include "ScreenRegistry.h"
#include "KpsStandIn.h"
#include "TCKimlikF.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QApplication>
#include <QFocusEvent>
#include <QTest>

namespace {

// The namespace is used twice: as the default xmlns of the answers, and in opening() as the front
// part of the SOAPAction header, which is this text, a slash and the operation name.
const QByteArray kNs = "http://tckimlik.nvi.gov.tr/WS/Public";

// Wraps icerik in the two elements named after the operation: for "IlListesiGetir" they are
// IlListesiGetirResponse and IlListesiGetirResult. The default xmlns on the outer one covers
// everything inside, so icerik is written without prefixes. It is pasted in unescaped and
// therefore has to be well-formed XML already.
QByteArray TckimlikfCevap(const char* op, const QByteArray& icerik)
{
  return QByteArray("<") + op + "Response xmlns=\"" + kNs + "\"><" + op + "Result>" + icerik + "</" + op + "Result></" + op +
         "Response>";
}

// One full identity record in which only the sex varies. The number 10000000146 is what the tests
// expect to get back from both searches, so changing it here means changing it there too.
QByteArray Kimlik(const QByteArray& cinsiyet)
{
  return "<TCKimlikNo>10000000146</TCKimlikNo><Ad>AYŞE</Ad><Soyad>YILMAZ</Soyad><AnaAd>FATMA</AnaAd><BabaAd>ALİ</BabaAd>"
         "<DogumYil>1980</DogumYil><Cinsiyet>" +
         cinsiyet + "</Cinsiyet><IlKod>6</IlKod><IlAd>ANKARA</IlAd><IlceKod>61</IlceKod>"
                    "<IlceAd>ÇANKAYA</IlceAd><CiltKod>12</CiltKod><CiltAd>C</CiltAd><AileSiraNo>34</AileSiraNo><BireySiraNo>5</BireySiraNo>";
}

}  // namespace

class test_tckimlikf : public QObject {
  Q_OBJECT
  TKpsStandIn m_kps;

  // Creates the dialog by its class name through the registry, without a parent, so the returned
  // pointer is its only owner. If the registry gives nothing, or an object of another class, the
  // cast makes the result null.
  std::unique_ptr<TFormTCKimlikF> Ac()
  {
    return std::unique_ptr<TFormTCKimlikF>(
        qobject_cast<TFormTCKimlikF*>(TScreenRegistry::Create(QStringLiteral("TFormTCKimlikF"), nullptr)));
  }
  // Needs at least one recorded request, since last() must not be called on an empty list.
  const TSoapStandIn::TRequest& Son() const { return m_kps.Requests().last(); }
  // Page 2 or 3 with province 6 and its district 61 chosen.
  void IlceSec(TFormTCKimlikF& f, int sayfa)
  {
    // Row 1 is province 6 in the list that init() sets up, and row 0 is district 61 in the answer
    // for that province. The province has to come first, because choosing it fills the list the
    // district is picked from.
    f.IlSecildi(sayfa, 1);
    f.IlceSecildi(sayfa, 0);
  }

private slots:
  void initTestCase()
  {
    QString why;
    // If the server does not start, Qt Test runs none of the test functions, so they can rely on
    // it being up.
    QVERIFY2(m_kps.Baslat(&why), qPrintable(why));
  }
  void cleanupTestCase()
  {
    m_kps.Birak();
  }
  void init()
  {
    m_kps.ClearRequests();
    m_kps.Answer(QStringLiteral("IlListesiGetir"),
                 TckimlikfCevap("IlListesiGetir", "<IlBilgisi><Kod>1</Kod><Ad>ADANA</Ad></IlBilgisi>"
                                                  "<IlBilgisi><Kod>6</Kod><Ad>ANKARA</Ad></IlBilgisi>"));
    // This answer is worked out from the request, because the districts depend on the province
    // asked for. The pattern starts at the end of the opening tag and runs into the closing one,
    // so it fits code 6 with or without a prefix but not 16 or 61; any other code gets the single
    // district of province 1.
    m_kps.AnswerWith(QStringLiteral("IleBagliIlceListesiGetir"), [](const TSoapStandIn::TRequest& r) {
      const bool ankara = r.body.contains("ilKodu>6</");
      return TckimlikfCevap("IleBagliIlceListesiGetir",
                            ankara ? QByteArray("<IlceBilgisi><Kod>61</Kod><Ad>ÇANKAYA</Ad><IlKod>6</IlKod></IlceBilgisi>"
                                                "<IlceBilgisi><Kod>62</Kod><Ad>KEÇİÖREN</Ad><IlKod>6</IlKod></IlceBilgisi>")
                                   : QByteArray("<IlceBilgisi><Kod>11</Kod><Ad>SEYHAN</Ad><IlKod>1</IlKod></IlceBilgisi>"));
    });
    m_kps.Answer(QStringLiteral("TCKimlikNoDogrula"),
                 TckimlikfCevap("TCKimlikNoDogrula", "<TCKimlikNo>10000000146</TCKimlikNo><Ad>AYŞE</Ad><Soyad>YILMAZ</Soyad>"
                                                     "<DogumYil>1980</DogumYil>"));
    m_kps.Answer(QStringLiteral("KayitYerindenKimlikBilgisiSorgula"),
                 TckimlikfCevap("KayitYerindenKimlikBilgisiSorgula", Kimlik("Kadin")));
    m_kps.Answer(QStringLiteral("KisiBilgisindenKimlikBilgisiSorgula"),
                 TckimlikfCevap("KisiBilgisindenKimlikBilgisiSorgula", Kimlik("Erkek")));
  }

  void opening()
  {
    // Declared before the dialog, so it is destroyed after it and is still there for a message
    // raised while the dialog closes.
    TFakePrompter p;
    auto f = Ac();
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), QStringLiteral("İnternetten TC Kimlik No Sorgulama"));
    QCOMPARE(f->PageControl->currentIndex(), 2);
    QCOMPARE(f->PageControl->tabText(2), QStringLiteral("Temel Bilgilerden Sorgulama"));
    // Equal smallest and largest sizes mean that the user cannot resize the dialog.
    QCOMPARE(f->minimumSize(), f->maximumSize());
    QVERIFY(f->BtnAktar->isDefault());
    QCOMPARE(f->ComboCinsiyet->currentText(), QStringLiteral("Bilinmiyor"));
    // Opened and shown without a number, it asks nothing; going into a province list reads them.
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    QVERIFY(m_kps.Requests().isEmpty());
    // The focus event is sent by hand, so the test does not depend on the window system making the
    // window active. sendEvent returns only after the event is handled, so the request can be
    // counted on the next line.
    QFocusEvent odak(QEvent::FocusIn);
    QApplication::sendEvent(f->ListIl2, &odak);
    QCOMPARE(m_kps.Requests().size(), 1);
    SOAP_GOLDEN("IlListesiGetir_request.xml", Son().body);
    QCOMPARE(Son().headers.value("soapaction"), "\"" + kNs + "/IlListesiGetir\"");
    // The single request fills the province lists of both pages. Each row reads code=name.
    for (QListWidget* l : {f->ListIl1, f->ListIl2}) {
      QCOMPARE(l->count(), 2);
      QCOMPARE(l->item(1)->text(), QStringLiteral("6=ANKARA"));
    }
    QCOMPARE(f->EditIlce2->text(), QStringLiteral("Yan taraftan seçin..."));
    QVERIFY(p.Messages.isEmpty());
    // The patient file's names are found by their object names.
    for (const char* n : {"EditTcKimlik", "EditAdi1", "EditAdi2", "EditSoyadi1", "EditSoyadi2", "EditAna", "EditBaba"})
      QVERIFY2(f->findChild<QLineEdit*>(QLatin1String(n)), n);
    QVERIFY(f->property("TcKimlikNoStr").toString().isEmpty());
  }

  // Opened by the patient file with a number, the screen reads the provinces once it is shown.
  void openedWithANumber()
  {
    TFakePrompter p;
    auto f = Ac();
    f->EditTcKimlik->setText(QStringLiteral("10000000146"));
    // Setting the number alone sends nothing; the reading is tied to the dialog being shown.
    QVERIFY(m_kps.Requests().isEmpty());
    f->show();
    // The request need not be made inside show() itself, so the check is repeated while events are
    // processed.
    QTRY_COMPARE(m_kps.Requests().size(), 1);
    QCOMPARE(f->ListIl2->count(), 2);
    // Read once only.
    f->IlleriYukle();
    // The count is still 1 after a direct call, so a second load is answered from what was already
    // read.
    QCOMPARE(m_kps.Requests().size(), 1);
    QVERIFY(p.Messages.isEmpty());
  }

  // Provinces that cannot be read: the error is told, the lists stay empty, the dialog works.
  void provincesFail()
  {
    m_kps.Fault(QStringLiteral("IlListesiGetir"), QStringLiteral("Servis geçici olarak kapalı"));
    TFakePrompter p;
    auto f = Ac();
    QVERIFY(f);
    f->IlleriYukle();
    // One failed reading gives one message, although two lists depend on it.
    QCOMPARE(p.Messages.size(), 1);
    QVERIFY2(p.Last().startsWith(QStringLiteral("error: ")) && p.Last().contains(QStringLiteral("geçici olarak kapalı")),
             qPrintable(p.Last()));
    QCOMPARE(f->ListIl1->count(), 0);
    QCOMPARE(f->ListIl2->count(), 0);
    f->EditTcKimlik->setText(QStringLiteral("10000000146"));
    // Verifying by number needs no province, so it must go on working after the failed reading.
    QVERIFY(f->DogrulaClick());
  }

  void districts()
  {
    TFakePrompter p;
    auto f = Ac();
    // The first argument is the tab index, which is also the digit in the names of that page's
    // boxes: 2 fills ListIlce2 and leaves ListIlce1 empty. The second is the row, here province 6.
    f->IlSecildi(2, 1);
    SOAP_GOLDEN("IleBagliIlceListesiGetir_request.xml", Son().body);
    QCOMPARE(f->ListIlce2->count(), 2);
    QCOMPARE(f->ListIlce2->item(1)->text(), QStringLiteral("62=KEÇİÖREN"));
    QCOMPARE(f->ListIlce1->count(), 0);
    f->IlceSecildi(2, 1);
    QCOMPARE(f->EditIlce2->text(), QStringLiteral("KEÇİÖREN"));
    // Another province empties and refills the list; the box keeps its text.
    f->IlSecildi(2, 0);
    QCOMPARE(f->ListIlce2->count(), 1);
    QCOMPARE(f->ListIlce2->item(0)->text(), QStringLiteral("11=SEYHAN"));
    QCOMPARE(f->EditIlce2->text(), QStringLiteral("KEÇİÖREN"));
    QVERIFY(p.Messages.isEmpty());
    // A picture of the third page for people to look at, beside the test program.
    f->show();
    // The path is relative, so the picture lands in the working directory. The result of save() is
    // not checked: a picture that cannot be written does not fail the test.
    f->grab().save(QStringLiteral("TFormTCKimlikF.png"));
  }

  // The first page shows the holder; "&Aktar" after it hands back no number.
  void verify()
  {
    TFakePrompter p;
    auto f = Ac();
    f->EditTcKimlik->setText(QStringLiteral("10000000146"));
    QVERIFY(f->DogrulaClick());
    SOAP_GOLDEN("TCKimlikNoDogrula_request.xml", Son().body);
    QCOMPARE(f->Memo1->toPlainText(), QStringLiteral("Adı: AYŞE\nSoyadı: YILMAZ\nDoğum Tarihi: 1980"));
    // The answer does carry a number, but this page only confirms one the user already had, so it
    // is not taken over.
    QVERIFY(f->TcKimlikNoStr().isEmpty());
    f->BtnAktar->click();
    // The dialog is accepted even though no number is handed back, so a caller cannot take
    // Accepted alone as a sign that a number was found.
    QCOMPARE(f->result(), int(QDialog::Accepted));
    QVERIFY(f->property("TcKimlikNoStr").toString().isEmpty());
    // No result (nil): nothing shown.
    m_kps.Answer(QStringLiteral("TCKimlikNoDogrula"),
                 "<TCKimlikNoDogrulaResponse xmlns=\"" + kNs + "\"><TCKimlikNoDogrulaResult "
                                                               "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:nil=\"true\"/></TCKimlikNoDogrulaResponse>");
    QVERIFY(f->DogrulaClick());
    QVERIFY(f->Memo1->toPlainText().isEmpty());
    QVERIFY(p.Messages.isEmpty());
  }

  void registryPlace_data()
  {
    QTest::addColumn<QByteArray>("cinsiyet");
    QTest::addColumn<QString>("metin");
    QTest::newRow("Erkek") << QByteArray("Erkek") << QStringLiteral("Erkek");
    // The service spells this value without the Turkish letter; it is the one row where the text
    // shown differs from the text received.
    QTest::newRow("Kadin") << QByteArray("Kadin") << QStringLiteral("Kadın");
    QTest::newRow("Bilinmiyor") << QByteArray("Bilinmiyor") << QStringLiteral("Bilinmiyor");
  }
  void registryPlace()
  {
    QFETCH(QByteArray, cinsiyet);
    QFETCH(QString, metin);
    m_kps.Answer(QStringLiteral("KayitYerindenKimlikBilgisiSorgula"),
                 TckimlikfCevap("KayitYerindenKimlikBilgisiSorgula", Kimlik(cinsiyet)));
    TFakePrompter p;
    auto f = Ac();
    f->PageControl->setCurrentIndex(1);
    IlceSec(*f, 1);
    // The ampersand, the angle brackets and the Turkish letters check that names are escaped and
    // encoded properly in the request. The golden file is the same for all three rows, since only
    // the answer changes.
    f->EditAdi1->setText(QStringLiteral("AYŞE & <Ş>"));
    f->EditSoyadi1->setText(QStringLiteral("YILMAZ"));
    f->EditCilt->setText(QStringLiteral("12"));
    f->EditAileSiraNo->setText(QStringLiteral("34"));
    f->EditSiraNo->setText(QStringLiteral("5"));
    QVERIFY(f->KayitYeriClick());
    SOAP_GOLDEN("KayitYerindenKimlikBilgisiSorgula_request.xml", Son().body);
    // This page shows the parents and the sex beside the number, while the third page, given the
    // same kind of record in basicData(), shows the number alone.
    QCOMPARE(f->Memo1->toPlainText(),
             QStringLiteral("TC Kimlik No: 10000000146\nAna Adı: FATMA\nBaba Adı: ALİ\nCinsiyet: ") + metin);
    QCOMPARE(f->property("TcKimlikNoStr").toString(), QStringLiteral("10000000146"));
    QVERIFY(p.Messages.isEmpty());
  }

  // A sex the enumeration does not know is an error of the answer: no number is taken.
  void unknownSex()
  {
    m_kps.Answer(QStringLiteral("KisiBilgisindenKimlikBilgisiSorgula"),
                 TckimlikfCevap("KisiBilgisindenKimlikBilgisiSorgula", Kimlik("Belirsiz")));
    TFakePrompter p;
    auto f = Ac();
    // The district and the year are filled in so that the request really goes out. Without them
    // the click would be refused earlier, as badInput() shows, and the test would pass without
    // reaching the answer.
    IlceSec(*f, 2);
    f->EditDogumYili->setText(QStringLiteral("1980"));
    QVERIFY(!f->TemelBilgiClick());
    QVERIFY2(p.Last().startsWith(QStringLiteral("error: ")), qPrintable(p.Last()));
    QVERIFY(f->TcKimlikNoStr().isEmpty());
  }

  // The clerk walks the third page: the province and district clicked, the names and the year
  // typed, the sex chosen with the keys, "Sorgula" clicked.
  void basicData()
  {
    TFakePrompter p;
    auto f = Ac();
    QVERIFY(Goster(f.get()));
    // Waits until the row exists, then clicks its middle. The rectangle of an item is in viewport
    // coordinates, so the click goes to the viewport and not to the list itself. A failed wait
    // leaves only this lambda, not the test function.
    const auto tikla = [](QListWidget* l, int satir) {
      QTRY_VERIFY(l->count() > satir);
      QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(satir)).center());
    };
    QTest::mouseClick(f->ListIl2->viewport(), Qt::LeftButton, {}, QPoint(5, 5));  // going in reads the provinces
    tikla(f->ListIl2, 1);
    tikla(f->ListIlce2, 0);
    QCOMPARE(f->EditIlce2->text(), QStringLiteral("ÇANKAYA"));
    const auto yaz = [](QLineEdit* e, const QString& metin) {
      QTest::mouseClick(e, Qt::LeftButton);
      TypeText(e, metin);
    };
    yaz(f->EditAdi2, QStringLiteral("MEHMET"));
    yaz(f->EditSoyadi2, QStringLiteral("DEMİR"));
    yaz(f->EditAna, QStringLiteral("ZEYNEP"));
    yaz(f->EditBaba, QStringLiteral("HASAN"));
    yaz(f->EditDogumYili, QStringLiteral("1975"));
    f->ComboCinsiyet->setFocus(Qt::TabFocusReason);
    // Two steps down from the starting "Bilinmiyor" reach "Kadın".
    QTest::keyClick(f->ComboCinsiyet, Qt::Key_Down);
    QTest::keyClick(f->ComboCinsiyet, Qt::Key_Down);
    QCOMPARE(f->ComboCinsiyet->currentText(), QStringLiteral("Kadın"));
    QTest::mouseClick(f->BtnSorgula3, Qt::LeftButton);
    SOAP_GOLDEN("KisiBilgisindenKimlikBilgisiSorgula_request.xml", Son().body);
    QCOMPARE(f->Memo1->toPlainText(), QStringLiteral("TC Kimlik No: 10000000146"));
    QCOMPARE(f->TcKimlikNoStr(), QStringLiteral("10000000146"));
    // A fault afterwards: told, the memo keeps what was written, the number stays.
    m_kps.Fault(QStringLiteral("KisiBilgisindenKimlikBilgisiSorgula"), QStringLiteral("Kayıt bulunamadı"));
    QVERIFY(!f->TemelBilgiClick());
    QVERIFY2(p.Last().contains(QStringLiteral("Kayıt bulunamadı")), qPrintable(p.Last()));
    // A failed query does not wipe the number found before. It is still set when the dialog is
    // then cancelled, so the result code has to be looked at as well as the number.
    QCOMPARE(f->TcKimlikNoStr(), QStringLiteral("10000000146"));
    f->BtnVazgec->click();
    QCOMPARE(f->result(), int(QDialog::Rejected));
  }

  // A box without a number, or no district: the box is named and nothing is sent.
  void badInput_data()
  {
    // The columns are the page, the object name of the box to spoil, the text put into it, and the
    // quoted label expected in the message. An empty box name means that the district is what is
    // missing.
    QTest::addColumn<int>("sayfa");
    QTest::addColumn<QString>("kutu");
    QTest::addColumn<QString>("deger");
    QTest::addColumn<QString>("mesaj");
    QTest::newRow("tc") << 0 << "EditTcKimlik"
                        << "1234abc"
                        << "\"TC Kimlik No\"";
    QTest::newRow("tc-empty") << 0 << "EditTcKimlik"
                              << ""
                              << "\"TC Kimlik No\"";
    QTest::newRow("cilt") << 1 << "EditCilt"
                          << "x"
                          << "\"Cilt\"";
    QTest::newRow("aile") << 1 << "EditAileSiraNo"
                          << "3.5"
                          << "\"Aile Sıra No\"";
    // All digits, but 99999999999 is above 2147483647, the largest 32-bit signed number, so a
    // value that does not fit is refused just like letters.
    QTest::newRow("sira") << 1 << "EditSiraNo"
                          << "99999999999"
                          << "\"Sıra No\"";
    QTest::newRow("yil") << 2 << "EditDogumYili"
                         << "19x0"
                         << "\"Doğum Yılı\"";
    QTest::newRow("ilce1") << 1 << ""
                           << ""
                           << "\"İlçe\"";
    QTest::newRow("ilce2") << 2 << ""
                           << ""
                           << "\"İlçe\"";
  }
  void badInput()
  {
    QFETCH(int, sayfa);
    QFETCH(QString, kutu);
    QFETCH(QString, deger);
    QFETCH(QString, mesaj);
    TFakePrompter p;
    auto f = Ac();
    // Every number box starts out valid, so the box spoilt below is the only thing wrong in its
    // row.
    for (const char* n : {"EditCilt", "EditAileSiraNo", "EditSiraNo", "EditDogumYili"})
      f->findChild<QLineEdit*>(QLatin1String(n))->setText(QStringLiteral("1"));
    if (!kutu.isEmpty()) {
      // The first page has no district. On the others one is chosen, or the missing district could
      // be reported in place of the bad box.
      if (sayfa > 0)
        IlceSec(*f, sayfa);
      f->findChild<QLineEdit*>(kutu)->setText(deger);
    }
    // Choosing the province has already sent a request for its districts. Clearing here makes the
    // later check speak of the click alone.
    m_kps.ClearRequests();
    const bool ok = sayfa == 0 ? f->DogrulaClick() : sayfa == 1 ? f->KayitYeriClick()
                                                                : f->TemelBilgiClick();
    QVERIFY(!ok);
    QVERIFY(m_kps.Requests().isEmpty());
    QCOMPARE(p.Messages.size(), 1);
    QVERIFY2(p.Last().startsWith(QStringLiteral("error: ")) && p.Last().contains(mesaj), qPrintable(p.Last()));
  }
};

QTEST_MAIN(test_tckimlikf)
#include "test_tckimlikf.moc"
