// The prescription list on the demonstration data: its three settings and search, the MEDULA
// registration, deletion and later diagnoses against the loopback stand-in, the optical
// sending and the print 521.
#include "TestSql.h"
#include "CiziliMetin.h"
#include "../webservices/SoapGolden.h"
#include "CurrentParam.h"
#include "DemoData.h"
#include "EkranYolu.h"
#include "FakeUser.h"
#include "KorCrypt.h"
#include "KorDataModel.h"
#include "KorError.h"
#include "OnModal.h"
#include "QueryG_V11.h"
#include "ReceteF.h"
#include "ReceteG.h"
#include "ReceteListeIslem.h"
#include "ReceteTestVerisi.h"
#include "SoapLog.h"
#include "SoapStandIn.h"
#include "ScreenRegistry.h"

#include <QAction>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTableView>
#include <QStyledItemDelegate>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTimer>
#include <QMenu>

namespace {
const QString kRecetegPath = QStringLiteral("/medula/eczane/saglikTesisiReceteIslemleriWS");
const QString kRecetegOptikPath = QStringLiteral("/medula/optik/OptikSaglikTesisiReceteIslemleriWS");
const QString kSifre = QStringLiteral("dr&şifre");

QByteArray Cevap(const char* op, const QByteArray& kod, const QByteArray& ic = {})
{
  return QByteArray("<ns2:") + op + "Response xmlns:ns2=\"http://servisler.ws.gss.sgk.gov.tr\"><" + op + "Return>" + ic +
         "<sonucKodu>" + kod + "</sonucKodu><sonucMesaji>" + (kod == "0000" ? "Başarılı" : "Reçete bulunamadı") +
         "</sonucMesaji></" + op + "Return></ns2:" + op + "Response>";
}
}  // namespace

class TestReceteG : public QObject, TTestSql {
  Q_OBJECT
  DemoData::TSummary m_sum;
  TSoapStandIn m_medula;
  TKorQuery m_hstKabul;
  QTemporaryDir m_dir;
  int m_doktor = 0, m_kimlik = 0;
  QList<QPair<QString, QString>> m_log;  // what the calls wrote to the operational log

  int Recete(int hstkabul, int tur, int durum, const QDate& tarih, const QString& eNo = {})
  {
    return ReceteTestVerisi::Recete(*m_dm, hstkabul, tur, durum, tarih.startOfDay(), eNo);
  }
  int Satir(int recete, int tip, int sira, const QString& kod, const QString& ack, const QVariant& durum, int satirRef = 0)
  {
    return ReceteTestVerisi::Satir(*m_dm, recete, tip, sira, kod, ack, durum, satirRef);
  }
  // A prescription of the last admission: two diagnoses, a drug with two notes, a drug
  // without, a prescription note.
  int TamRecete(const QString& barkod = QStringLiteral("8699536090115"))
  {
    const int r = Recete(m_sum.LastAdmissionRef, 1, 0, QDate::currentDate());
    Satir(r, 1, 1, QStringLiteral("J06.9"), QStringLiteral("Akut üst solunum yolu enfeksiyonu"), 1);
    Satir(r, 1, 2, QStringLiteral("R50.9"), QStringLiteral("Ateş"), 1);
    const int ilac = Satir(r, 2, 1, barkod, QStringLiteral("PAROL 500 MG"), 1);
    Satir(r, 2, 2, QStringLiteral("8699514010206"), QStringLiteral("AUGMENTIN 1000 MG"), 1);
    Satir(r, 3, 1, {}, QStringLiteral("Kontrole gelsin"), 1);
    Satir(r, 4, 1, {}, QStringLiteral("Tok karnına"), 1, ilac);
    Satir(r, 4, 2, {}, QStringLiteral("Ateş olursa"), 1, ilac);
    return r;
  }
  QStringList Durumlar(int recete) { return ReceteTestVerisi::Durumlar(*m_dm, recete); }
  QString Recete(int ref)
  {
    return Value(QStringLiteral("SELECT MEDULA_DURUM || '|' || COALESCE(ERECETE_NO, '') FROM TBL_RECETE WHERE REF = ?"), {ref})
        .toString();
  }
  // The list inside the visit of the last admission, on the prescription.
  std::unique_ptr<TFormReceteG> Liste(QWidget* host, int recete)
  {
    auto g = std::make_unique<TFormReceteG>(host);
    g->HstKabulDataSet = &m_hstKabul;
    g->ActionTemizleExecute();
    if (recete > 0)
      g->LocateRef(recete);
    return g;
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    QVERIFY(m_medula.Start());
    m_dm = ListTestDM(QStringLiteral("test_receteg"));
    m_sum = DemoData::Load(*m_dm);
    m_dm->SyncKeySequences();
    m_doktor = Value(QStringLiteral("SELECT DOKTOR_REF FROM TBL_HSTKABUL WHERE REF = ?"), {m_sum.LastAdmissionRef}).toInt();
    m_kimlik = Value(QStringLiteral("SELECT KIMLIK_REF FROM TBL_HSTKABUL WHERE REF = ?"), {m_sum.LastAdmissionRef}).toInt();
    Exec(QStringLiteral("UPDATE TBL_PERSONEL SET TC_KIMLIK = '10000000146', ERECETE_SIFRE = ?, SICILNO = 'T-123', "
                        "SERTIFIKA_KODU = 0 WHERE REF = ?"),
         {EncryptStringHex(kSifre, SettingsPassphrase()), m_doktor});
    Exec(QStringLiteral("UPDATE TBL_HSTKABUL SET MEDULA_TAKIP_NO = '1A2B3C4' WHERE REF = ?"), {m_sum.LastAdmissionRef});
    CurrentParam.M3_Tesis_Kodu = 11069941;
    CurrentParam.ERecete_ReceteIslemleri = m_medula.Url(kRecetegPath);
    CurrentParam.EOptik_ReceteWS = m_medula.Url(kRecetegOptikPath);
    m_hstKabul.Connection = &m_dm->AppConnection;
    m_hstKabul.SQL = QStringLiteral("SELECT * FROM TBL_HSTKABUL WHERE REF = :R");
    m_hstKabul.SetParam(QStringLiteral("R"), m_sum.LastAdmissionRef);
    m_hstKabul.Open();
    TFormQueryG_V11::ShiftBasili = [] { return false; };
    Soap::SetLogSink([this](const QString& kind, const QString& text) { m_log << qMakePair(kind, text); });
  }
  void cleanupTestCase() { Soap::SetLogSink({}); }
  void init()
  {
    m_medula.ClearRequests();
    m_log.clear();
    Exec(QStringLiteral("DELETE FROM TBL_RECETE_SATIR"));
    Exec(QStringLiteral("DELETE FROM TBL_RECETE_SATIR_OPTIK"));
    Exec(QStringLiteral("DELETE FROM TBL_RECETE"));
    Exec(QStringLiteral("UPDATE TBL_PERSONEL SET BRANS = '1500' WHERE REF = ?"), {m_doktor});
  }

  // On its own the list shows the last ten days and writes no new prescription; inside a
  // visit it shows that admission's prescriptions whatever their date; inside the day list
  // it shows what the host's condition gives.
  void ayarlar()
  {
    TFakePrompter said;
    const int eski = Recete(m_sum.LastAdmissionRef, 1, 0, QDate::currentDate().addDays(-30));
    const int yeni = Recete(m_sum.LastAdmissionRef, 2, 0, QDate::currentDate());
    const int baska = Recete(m_sum.InvoiceAdmissionRef, 1, 0, QDate::currentDate().addDays(-2));
    {
      TFormReceteG g;
      g.show();
      QVERIFY(!g.ActionKayitEkle->isEnabled());
      QCOMPARE(g.ActionKayitEkle->toolTip(), QStringLiteral("Yeni reçeteyi muayene içerisinden oluşturmalısınız."));
      QCOMPARE(ListValues(g, QStringLiteral("REF")), (QStringList{QString::number(yeni), QString::number(baska)}));
    }
    {
      QWidget visit;
      visit.setObjectName(QStringLiteral("FormHastaM3F1"));
      auto g = Liste(&visit, 0);
      g->show();
      QVERIFY(g->ActionKayitEkle->isEnabled());
      QCOMPARE(ListValues(*g, QStringLiteral("REF")), (QStringList{QString::number(yeni), QString::number(eski)}));
      QVERIFY(g->ReceteF->HstKabulDataSet == &m_hstKabul);
    }
    {
      // A host that knows the list only by its registered name.
      QWidget visit;
      visit.setObjectName(QStringLiteral("FormHastaM3F1"));
      std::unique_ptr<QWidget> w(TScreenRegistry::Create(QStringLiteral("TFormReceteG"), &visit));
      QVERIFY(w);
      QVERIFY(w->setProperty("HastaKabulRef", m_sum.LastAdmissionRef));
      QVERIFY(QMetaObject::invokeMethod(w.get(), "ActionTemizleExecute"));
      auto* g = static_cast<TFormReceteG*>(w.get());
      QCOMPARE(ListValues(*g, QStringLiteral("REF")), (QStringList{QString::number(yeni), QString::number(eski)}));
      QCOMPARE(g->HastaKabulRef(), m_sum.LastAdmissionRef);
    }
    {
      QWidget gun;
      gun.setObjectName(QStringLiteral("FormPoliklinikG"));
      TFormReceteG g(&gun);
      g.BaslangicSartlari = QStringLiteral("(TBL_RECETE.RECETE_TARIHI < CURRENT_DATE - 20 AND TBL_RECETE.DOKTOR_REF = %1)").arg(m_doktor);
      g.KapatAc(true);
      QCOMPARE(ListValues(g, QStringLiteral("REF")), QStringList{QString::number(eski)});
    }
  }

  // A new prescription from the add button's type menu, inside a visit: the edit screen opens
  // on the visit's admission with the chosen type and the list shows the saved row.
  // The doctor opens the add button's types with its arrow, goes down to "Optik" and takes
  // it with Enter, then saves the real record screen with F2.
  void yeniKayit()
  {
    TFakePrompter said;
    QWidget visit;
    visit.setObjectName(QStringLiteral("FormHastaM3F1"));
    auto g = Liste(&visit, 0);
    QVERIFY(Goster(g.get()));
    int tur = 0, hstkabul = 0;
    QTimer::singleShot(0, [&] {
      auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      QVERIFY(m);
      for (int i = 0; i < m->actions().size() && !(m->activeAction() && m->activeAction()->text() == QLatin1String("Optik")); ++i)
        QTest::keyClick(m, Qt::Key_Down);
      QVERIFY(m->activeAction());
      OnModal([&](QWidget* w) {
        auto* f = qobject_cast<TFormReceteF*>(w);
        QVERIFY(f);
        // In front once the closed menu has handed the activation back to the list.
        QCoreApplication::processEvents();
        QVERIFY(Goster(f));
        tur = f->QueryF.FieldByName(QStringLiteral("RECETE_TURU")).AsInteger();
        hstkabul = f->QueryF.FieldByName(QStringLiteral("HSTKABUL_REF")).AsInteger();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f, Qt::Key_F2);
        if (f->isVisible())  // refused: told below, the screen let go
          f->reject();
      });
      QTest::keyClick(m, Qt::Key_Return);
    });
    auto* ekle = qobject_cast<QToolButton*>(g->ToolBar1->widgetForAction(g->ActionKayitEkle));
    QVERIFY(ekle);
    QTest::mouseClick(ekle, Qt::LeftButton, {}, QPoint(ekle->width() - 3, ekle->height() / 2));
    QTRY_COMPARE(tur, 9);
    QCOMPARE(tur, 9);
    QCOMPARE(hstkabul, m_sum.LastAdmissionRef);
    QVERIFY2(said.Messages.isEmpty(), qPrintable(said.Messages.join(QLatin1Char('|'))));
    QCOMPARE(g->QueryG.RecordCount(), 1);
    QCOMPARE(g->QueryG.FieldByName(QStringLiteral("RECETE_TURU")).AsInteger(), 9);
    QCOMPARE(Value(QStringLiteral("SELECT COUNT(*) FROM TBL_RECETE_SATIR_OPTIK")).toInt(), 1);
  }

  // The search box: the patient's name in any case and Turkish letters, or a follow-up or
  // e-prescription number as a pattern.
  void arama_data()
  {
    QTest::addColumn<QString>("metin");
    QTest::addColumn<int>("bulunan");
    QTest::newRow("no text: from the first date") << "" << 2;
    QTest::newRow("e-prescription number") << "3A7%" << 1;
    QTest::newRow("nobody") << "ZZZZQ" << 0;
  }
  void arama()
  {
    QFETCH(QString, metin);
    QFETCH(int, bulunan);
    TFakePrompter said;
    Recete(m_sum.LastAdmissionRef, 1, 2, QDate::currentDate(), QStringLiteral("3A7K9PX"));
    Recete(m_sum.LastAdmissionRef, 1, 0, QDate::currentDate());
    auto ekran = ::Ekran<TFormReceteG>("TFormReceteG");
    QVERIFY(ekran);
    TFormReceteG& g = *ekran;
    QVERIFY(Goster(&g));
    QTest::mouseClick(g.EditArama, Qt::LeftButton);
    TypeText(g.EditArama, metin);
    QTest::keyClick(g.EditArama, Qt::Key_Return);
    QCOMPARE(g.QueryG.RecordCount(), bulunan);
  }
  // Typed in lower case and left alone, the box shows capitals (ı as I, i as İ) and searches
  // for them after the typing pause.
  void aramaHastaAdi()
  {
    TFakePrompter said;
    const int r = Recete(m_sum.LastAdmissionRef, 1, 0, QDate::currentDate());
    const QString soyadi = Value(QStringLiteral("SELECT SOYADI FROM TBL_KIMLIK WHERE REF = ?"), {m_kimlik}).toString();
    const int baska = Recete(m_sum.InvoiceAdmissionRef, 1, 0, QDate::currentDate());
    auto ekran = ::Ekran<TFormReceteG>("TFormReceteG");
    QVERIFY(ekran);
    TFormReceteG& g = *ekran;
    QVERIFY(Goster(&g));
    QCOMPARE(g.QueryG.RecordCount(), 2);
    QTest::mouseClick(g.EditArama, Qt::LeftButton);
    TypeText(g.EditArama, QLocale(QLocale::Turkish, QLocale::Turkey).toLower(soyadi));
    QCOMPARE(g.EditArama->text(), soyadi);
    const QString digeri = Value(QStringLiteral("SELECT k.SOYADI FROM TBL_HSTKABUL h JOIN TBL_KIMLIK k ON k.REF = h.KIMLIK_REF "
                                                "WHERE h.REF = ?"),
                                 {m_sum.InvoiceAdmissionRef})
                               .toString();
    QStringList beklenen{QString::number(r)};
    if (digeri.contains(soyadi))
      beklenen.prepend(QString::number(baska));
    QTRY_COMPARE(ListValues(g, QStringLiteral("REF")).size(), beklenen.size());
    QCOMPARE(ListValues(g, QStringLiteral("REF")), beklenen);
    QVERIFY2(g.QueryG.SQL.contains(QStringLiteral("LIMIT 50")), qPrintable(g.QueryG.SQL));
  }

  // The list as the main window opens it: the doctor types the patient's surname in lower
  // case, takes the older of the two prescriptions found with Down and registers it with
  // "Medul.Gnd." on the tool bar; "Medul.Sil" from the button's drop-down, answered Yes,
  // takes it back. The other prescription is left as it was.
  void gonderSil()
  {
    TFakePrompter said;
    const int r = TamRecete();
    Exec(QStringLiteral("UPDATE TBL_RECETE SET RECETE_TARIHI = CURRENT_DATE - 1 WHERE REF = ?"), {r});
    const int yeni = Recete(m_sum.LastAdmissionRef, 1, 0, QDate::currentDate());
    Satir(yeni, 1, 1, QStringLiteral("J06.9"), QStringLiteral("Akut"), 1);
    const int baska = Recete(m_sum.InvoiceAdmissionRef, 1, 0, QDate::currentDate());
    auto ekran = ::Ekran<TFormReceteG>("TFormReceteG");
    QVERIFY(ekran);
    TFormReceteG& g = *ekran;
    QVERIFY(Goster(&g));
    QVERIFY(ListValues(g, QStringLiteral("REF")).contains(QString::number(baska)));
    const QString soyadi = Value(QStringLiteral("SELECT SOYADI FROM TBL_KIMLIK WHERE REF = ?"), {m_kimlik}).toString();
    QTest::mouseClick(g.EditArama, Qt::LeftButton);
    TypeText(g.EditArama, soyadi.toLower());
    QTest::keyClick(g.EditArama, Qt::Key_Return);
    QCOMPARE(ListValues(g, QStringLiteral("REF")), (QStringList{QString::number(yeni), QString::number(r)}));
    QVERIFY(ReceteTestVerisi::SatiraGit(g, r));

    m_medula.Answer(QStringLiteral("ereceteGiris"), Cevap("ereceteGiris", "0000", "<ereceteDVO><ereceteNo>3A7K9PX</ereceteNo></ereceteDVO>"));
    QTest::mouseClick(ActionDugmesi(g, g.ActionMedulayaGonder), Qt::LeftButton);
    QCOMPARE(said.Last(), QStringLiteral("info: Reçete medulaya gönderildi!"));
    QCOMPARE(Recete(r), QStringLiteral("2|3A7K9PX"));
    QCOMPARE(Durumlar(r), QStringList(7, QStringLiteral("5")));
    QCOMPARE(Recete(yeni), QStringLiteral("0|"));
    QCOMPARE(Durumlar(yeni), QStringList{QStringLiteral("1")});
    QCOMPARE(m_medula.Requests().size(), 1);
    const QByteArray& body = m_medula.Requests()[0].body;
    for (const char* s : {"<barkod>8699536090115</barkod>", "<seriNo/>", "<aciklama>Tok karnına</aciklama>",
                          "<aciklama>Ateş olursa</aciklama>", "<taniKodu>R50.9</taniKodu>", "<takipNo>1A2B3C4</takipNo>",
                          "<doktorTcKimlikNo>10000000146</doktorTcKimlikNo>", "<tesisKodu>11069941</tesisKodu>",
                          "<doktorBransKodu>1500</doktorBransKodu>"})
      QVERIFY2(body.contains(s), s);
    // The second drug goes without notes.
    QCOMPARE(body.count("<ereceteIlacAciklamaListesi>"), 2);
    // The list shows the new state on the same row.
    QCOMPARE(g.CurrentRef(), r);
    QCOMPARE(g.QueryG.FieldByName(QStringLiteral("ERECETE_NO")).AsString(), QStringLiteral("3A7K9PX"));
    QCOMPARE(g.QueryG.RecordCount(), 2);
    // The doctor's password travels in the header and the HTTP credentials, never in the log.
    QVERIFY(body.contains(kSifre.toUtf8().replace("&", "&amp;")));
    QCOMPARE(m_log.size(), 2);
    for (const auto& [kind, text] : m_log) {
      QCOMPARE(kind, QStringLiteral("ERECETE_LOG"));
      QVERIFY(!text.contains(QStringLiteral("şifre")));
    }
    QVERIFY(m_log[0].second.startsWith(QStringLiteral("GÖNDERİLEN XML KODLARI")));

    said.Answers << 1;
    m_medula.Answer(QStringLiteral("ereceteSil"), Cevap("ereceteSil", "0000"));
    auto* gonder = qobject_cast<QToolButton*>(ActionDugmesi(g, g.ActionMedulayaGonder));
    QVERIFY(ReceteTestVerisi::MenudenSec(gonder, QStringLiteral("Medul.Sil")));
    QCOMPARE(said.Messages.at(said.Messages.size() - 2),
             QStringLiteral("confirm: Bu reçeteyi meduladan silmek istediğinize emin misiniz?"));
    QCOMPARE(said.Last(), QStringLiteral("info: Reçete meduladan silindi!"));
    QCOMPARE(Recete(r), QStringLiteral("0|"));
    QCOMPARE(Durumlar(r), QStringList(7, QStringLiteral("1")));
    QVERIFY(m_medula.Requests()[1].body.contains("<ereceteNo>3A7K9PX</ereceteNo>"));
    QCOMPARE(g.CurrentRef(), r);
  }

  // Ctrl+Delete, answered Yes, deletes even a registered prescription with its rows and
  // glasses; the list keeps the other one.
  void sil()
  {
    TFakePrompter said;
    const int r = TamRecete();
    Exec(QStringLiteral("UPDATE TBL_RECETE SET MEDULA_DURUM = 2, ERECETE_NO = '3A7K9PX' WHERE REF = ?"), {r});
    Exec(QStringLiteral("INSERT INTO TBL_RECETE_SATIR_OPTIK (REF, RECETE_REF, TIP, SIRA) VALUES (5, ?, 1, 1)"), {r});
    const int kalan = Recete(m_sum.LastAdmissionRef, 1, 0, QDate::currentDate().addDays(-1));
    auto ekran = ::Ekran<TFormReceteG>("TFormReceteG");
    QVERIFY(ekran);
    TFormReceteG& g = *ekran;
    QVERIFY(Goster(&g));
    QVERIFY(ReceteTestVerisi::SatiraGit(g, r));
    QTest::keyClick(g.DBGrid, Qt::Key_Delete, Qt::ControlModifier);
    QVERIFY2(said.Messages.size() == 1 && said.Messages[0].startsWith(QStringLiteral("confirm: ")),
             qPrintable(said.Messages.join(QLatin1Char('|'))));
    QCOMPARE(Value(QStringLiteral("SELECT COUNT(*) FROM TBL_RECETE WHERE REF = ?"), {r}).toInt(), 0);
    QCOMPARE(Value(QStringLiteral("SELECT COUNT(*) FROM TBL_RECETE_SATIR WHERE RECETE_REF = ?"), {r}).toInt(), 0);
    QCOMPARE(Value(QStringLiteral("SELECT COUNT(*) FROM TBL_RECETE_SATIR_OPTIK WHERE RECETE_REF = ?"), {r}).toInt(), 0);
    QCOMPARE(ListValues(g, QStringLiteral("REF")), QStringList{QString::number(kalan)});
    QCOMPARE(m_medula.Requests().size(), 0);
  }

  // "Medulada Ara" opens the MEDULA prescription finder in front; Esc closes it and it is gone.
  void meduladaAra()
  {
    TFakePrompter said;
    auto ekran = ::Ekran<TFormReceteG>("TFormReceteG");
    QVERIFY(ekran);
    QVERIFY(Goster(ekran.get()));
    QPointer<QWidget> bulucu;
    QString sinif;
    bool kapandi = false;
    OnModal([&](QWidget* w) {
      bulucu = w;
      sinif = QLatin1String(w->metaObject()->className());
      EtkinPencere(w);
      QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_Escape);
      kapandi = !w->isVisible();
      if (!kapandi)
        w->close();
    });
    QTest::mouseClick(ActionDugmesi(*ekran, ekran->ActionMeduladaAra), Qt::LeftButton);
    QCOMPARE(sinif, QStringLiteral("TFormReceteBulG"));
    QVERIFY(kapandi);
    QTRY_VERIFY(!bulucu);
    QVERIFY2(said.Messages.isEmpty(), qPrintable(said.Messages.join(QLatin1Char('|'))));
  }

  // Another desk sent the prescription after this list was read: the sending is refused as
  // for a sent one, nothing goes out, and the list shows the stored number.
  void baskaMasadaGonderilmis_data()
  {
    QTest::addColumn<QString>("alan");
    QTest::addColumn<bool>("snet");
    QTest::addColumn<QString>("mesaj");
    QTest::newRow("MEDULA") << "ERECETE_NO" << false << "error: Bu reçete zaten medulaya gönderilmiş!";
    QTest::newRow("SağlıkNet") << "SNET_RECETE_KODU" << true << "error: Bu reçete zaten sağlık nete gönderilmiş!";
  }
  void baskaMasadaGonderilmis()
  {
    QFETCH(QString, alan);
    QFETCH(bool, snet);
    QFETCH(QString, mesaj);
    TFakePrompter said;
    const int r = TamRecete();
    auto ekran = ::Ekran<TFormReceteG>("TFormReceteG");
    QVERIFY(ekran);
    TFormReceteG& g = *ekran;
    QVERIFY(Goster(&g));
    QVERIFY(ReceteTestVerisi::SatiraGit(g, r));
    Exec(QStringLiteral("UPDATE TBL_RECETE SET %1 = 'BASKA1' WHERE REF = ?").arg(alan), {r});
    QTest::mouseClick(ActionDugmesi(g, snet ? g.ActionSNetGonder : g.ActionMedulayaGonder), Qt::LeftButton);
    QCOMPARE(said.Last(), mesaj);
    QCOMPARE(m_medula.Requests().size(), 0);
    QCOMPARE(g.CurrentRef(), r);
    QCOMPARE(g.QueryG.FieldByName(alan).AsString(), QStringLiteral("BASKA1"));
  }

  // A delete on MEDULA runs none of the send's doctor checks: a doctor without a branch code
  // may delete, on the e-prescription and on the optical service.
  void silmeDoktorDenetimiYapmaz_data()
  {
    QTest::addColumn<int>("tur");
    QTest::addColumn<QString>("mesaj");
    QTest::newRow("e-prescription") << 1 << "info: Reçete meduladan silindi!";
    QTest::newRow("optical") << 9 << "info: Optik reçete meduladan silindi!";
  }
  void silmeDoktorDenetimiYapmaz()
  {
    QFETCH(int, tur);
    QFETCH(QString, mesaj);
    TFakePrompter said;
    Exec(QStringLiteral("UPDATE TBL_PERSONEL SET BRANS = NULL WHERE REF = ?"), {m_doktor});
    const int r = Recete(m_sum.LastAdmissionRef, tur, 2, QDate::currentDate(), QStringLiteral("SIL55"));
    auto g = Liste(nullptr, r);
    said.Answers << 1;
    m_medula.Answer(QStringLiteral("ereceteSil"), Cevap("ereceteSil", "0000"));
    g->ActionMeduladanSilExecute();
    QCOMPARE(said.Last(), mesaj);
    QCOMPARE(m_medula.Requests().size(), 1);
    QCOMPARE(Recete(r), QStringLiteral("0|"));
  }

  // MEDULA accepted, the local write fails: the prescription and its rows stay as they were
  // together, and the user is told the number MEDULA gave.
  void kayitHatasiMedulaNumarasiniSoyler()
  {
    TFakePrompter said;
    const int r = TamRecete();
    auto g = Liste(nullptr, r);
    Exec(QStringLiteral("CREATE FUNCTION test_satir_reddet() RETURNS trigger LANGUAGE plpgsql AS "
                        "$$BEGIN RAISE EXCEPTION 'satir yazilamadi'; END$$"));
    Exec(QStringLiteral("CREATE TRIGGER test_satir_reddet BEFORE UPDATE ON TBL_RECETE_SATIR "
                        "FOR EACH ROW EXECUTE FUNCTION test_satir_reddet()"));
    const auto temizle = qScopeGuard([this] {
      Exec(QStringLiteral("DROP TRIGGER test_satir_reddet ON TBL_RECETE_SATIR"));
      Exec(QStringLiteral("DROP FUNCTION test_satir_reddet()"));
    });
    m_medula.Answer(QStringLiteral("ereceteGiris"), Cevap("ereceteGiris", "0000", "<ereceteDVO><ereceteNo>3A7K9PX</ereceteNo></ereceteDVO>"));
    g->ActionMedulayaGonderExecute();
    QVERIFY2(said.Last().startsWith(QStringLiteral("error: MEDULA işlemi kabul etti (E-Reçete No: 3A7K9PX)")), qPrintable(said.Last()));
    QCOMPARE(Recete(r), QStringLiteral("0|"));
    QCOMPARE(Durumlar(r), QStringList(7, QStringLiteral("1")));
    QCOMPARE(m_dm->TransactionCount, 0);
  }

  // "Ek Tanı Gönder": MEDULA took the second diagnosis but its row cannot be marked; the user
  // is told what MEDULA holds, the first stays marked and nothing more is sent.
  void ekTaniKayitHatasi()
  {
    TFakePrompter said;
    const int r = Recete(m_sum.LastAdmissionRef, 1, 2, QDate::currentDate(), QStringLiteral("3A7K9PX"));
    Satir(r, 1, 1, QStringLiteral("I10"), QStringLiteral("Hipertansiyon"), 1);
    Satir(r, 1, 2, QStringLiteral("E11.9"), QStringLiteral("Diyabet"), 1);
    Satir(r, 1, 3, QStringLiteral("J45"), QStringLiteral("Astım"), 1);
    Exec(QStringLiteral("CREATE FUNCTION test_ikinci_reddet() RETURNS trigger LANGUAGE plpgsql AS "
                        "$$BEGIN IF NEW.SIRA = 2 THEN RAISE EXCEPTION 'satir yazilamadi'; END IF; RETURN NEW; END$$"));
    Exec(QStringLiteral("CREATE TRIGGER test_ikinci_reddet BEFORE UPDATE ON TBL_RECETE_SATIR "
                        "FOR EACH ROW EXECUTE FUNCTION test_ikinci_reddet()"));
    const auto temizle = qScopeGuard([this] {
      Exec(QStringLiteral("DROP TRIGGER test_ikinci_reddet ON TBL_RECETE_SATIR"));
      Exec(QStringLiteral("DROP FUNCTION test_ikinci_reddet()"));
    });
    auto ekran = ::Ekran<TFormReceteG>("TFormReceteG");
    QVERIFY(ekran);
    TFormReceteG& g = *ekran;
    QVERIFY(Goster(&g));
    QVERIFY(ReceteTestVerisi::SatiraGit(g, r));
    m_medula.Answer(QStringLiteral("ereceteTaniEkle"), Cevap("ereceteTaniEkle", "0000"));
    QVERIFY(ReceteTestVerisi::MenudenSec(qobject_cast<QToolButton*>(ActionDugmesi(g, g.ActionMedulayaGonder)),
                                         QStringLiteral("Ek Tanı Gönder")));
    QCOMPARE(m_medula.Requests().size(), 2);
    QVERIFY2(said.Last().startsWith(
                 QStringLiteral("error: MEDULA işlemi kabul etti (E-Reçete No: 3A7K9PX, tanı: E11.9), ancak kayıt güncellenemedi")),
             qPrintable(said.Last()));
    QCOMPARE(Durumlar(r), (QStringList{"5", "1", "1"}));
    QCOMPARE(m_dm->TransactionCount, 0);
  }

  // The hidden columns carry their captions and code lists.
  void gizliSutunlar()
  {
    TFakePrompter said;
    const int r = Recete(m_sum.LastAdmissionRef, 1, 0, QDate::currentDate());
    Exec(QStringLiteral("UPDATE TBL_RECETE SET PROVIZYON_TIPI = 5, RECETE_ALT_TURU = 1, SNET_DURUM = 2 WHERE REF = ?"), {r});
    auto g = Liste(nullptr, r);
    QAbstractItemModel* m = g->QueryGSrc;
    auto sutun = [&](const char* alan) { return g->QueryG.FindField(QLatin1String(alan)); };
    const QList<std::pair<const char*, const char*>> basliklar{
        {"PROVIZYON_TIPI", "Provizyon Tipi"}, {"RECETE_ALT_TURU", "Reçete Alt Türü"}, {"SNET_DURUM", "SNet Durumu"}, {"MEDULA_SONUC_MESAJ", "Medula Sonuç Mesajı"}, {"DOGTRH", "Doğum Tarihi"}, {"DOKTOR_BRANS", "Doktor Branş"}, {"DOKTOR_TESCIL_NO", "Doktor Tescil No"}, {"SERTIFIKA_KODU", "Doktor Sertifika Kodu"}, {"YHO_BEKLIYOR", "YHO Bekliyor"}};
    for (const auto& [alan, baslik] : basliklar) {
      QVERIFY2(sutun(alan) >= 0, alan);
      QCOMPARE(m->headerData(sutun(alan), Qt::Horizontal).toString(), QString::fromUtf8(baslik));
      QVERIFY(g->DBGrid->isColumnHidden(sutun(alan)));
    }
    const int satir = g->QueryG.RecNo();
    // The texts as the grid writes them: its delegate turns the codes into their names.
    const auto yazilan = [&](const char* alan) { return CiziliMetin(g->DBGrid, m->index(satir, sutun(alan))); };
    QCOMPARE(yazilan("PROVIZYON_TIPI"), QStringLiteral("5: İş Kazası"));
    QCOMPARE(yazilan("RECETE_ALT_TURU"), QStringLiteral("Ayaktan Reçetesi"));
    QCOMPARE(yazilan("SNET_DURUM"), QStringLiteral("Gönderilmiş"));
  }

  // Refusals and a MEDULA failure send or write nothing.
  // What a sending reads off the row, without a window: a barcode is one 64-bit number, the
  // SağlıkNet type codes, and the SağlıkNet institution setting as a number that fits.
  void gonderilenDegerler_data()
  {
    QTest::addColumn<QString>("tur");  // "barkod", "snet" or "kurum"
    QTest::addColumn<QVariant>("girdi");
    QTest::addColumn<QVariant>("beklenen");  // invalid: refused
    QTest::newRow("barcode") << "barkod" << QVariant(" 8699536090115 ") << QVariant(qlonglong(8699536090115LL));
    QTest::newRow("barcode of letters") << "barkod" << QVariant("86995X") << QVariant();
    QTest::newRow("empty barcode") << "barkod" << QVariant("") << QVariant();
    QTest::newRow("barcode past 64 bits") << "barkod" << QVariant("99999999999999999999") << QVariant();
    for (const auto& [tur, kod] : {std::pair{1, 1}, {2, 2}, {3, 4}, {4, 5}, {5, 3}, {9, 9}, {6, 0}, {0, 0}})
      QTest::newRow(qPrintable(QStringLiteral("type %1").arg(tur))) << "snet" << QVariant(tur) << QVariant(kod);
    QTest::newRow("institution") << "kurum" << QVariant("123456") << QVariant(123456);
    QTest::newRow("institution at the lowest") << "kurum" << QVariant("-2147483648") << QVariant(-2147483647 - 1);
    QTest::newRow("institution too large") << "kurum" << QVariant("2147483648") << QVariant();
    QTest::newRow("institution of letters") << "kurum" << QVariant("ABC") << QVariant();
    QTest::newRow("no institution") << "kurum" << QVariant() << QVariant();
  }
  void gonderilenDegerler()
  {
    QFETCH(QString, tur);
    QFETCH(QVariant, girdi);
    QFETCH(QVariant, beklenen);
    QVariant sonuc;
    QString hata;
    try {
      if (tur == QLatin1String("barkod"))
        sonuc = qlonglong(ReceteListeIslem::Barkod(girdi.toString(), QStringLiteral("PAROL")));
      else if (tur == QLatin1String("snet"))
        sonuc = ReceteListeIslem::SnetReceteTuru(girdi.toInt());
      else
        sonuc = ReceteListeIslem::SnetKurumKodu(girdi);
    } catch (const EKorError& e) {
      hata = e.Message();
    }
    if (!beklenen.isValid()) {
      QVERIFY2(hata.contains(QStringLiteral("gönderilmedi")), qPrintable(hata));
      QVERIFY(!sonuc.isValid());
    } else {
      QVERIFY2(hata.isEmpty(), qPrintable(hata));
      QCOMPARE(sonuc.toLongLong(), beklenen.toLongLong());
    }
    QCOMPARE(ReceteListeIslem::OnHane(42), QStringLiteral("0000000042"));
  }

  // The state writes after MEDULA, without a window: opened for a change, only the unmarked
  // rows are marked (to send, or sent on a sent prescription); a delete takes the rows and
  // the glasses row back to be sent.
  void durumYazimlari()
  {
    const int r = TamRecete();
    Exec(QStringLiteral("UPDATE TBL_RECETE_SATIR SET MEDULA_DURUM = NULL WHERE RECETE_REF = ? AND TIP = 1"), {r});
    ReceteListeIslem::SatirDurumlariniVer(*m_dm, r, 1);  // neither unsent nor sent: nothing
    QCOMPARE(Durumlar(r), (QStringList{"-1", "-1", "1", "1", "1", "1", "1"}));
    ReceteListeIslem::SatirDurumlariniVer(*m_dm, r, 2);
    QCOMPARE(Durumlar(r), (QStringList{"5", "5", "1", "1", "1", "1", "1"}));
    ReceteListeIslem::DurumYaz(*m_dm, r, 2, QStringLiteral("3GX7K2P"), 5, false);
    QCOMPARE(Recete(r), QStringLiteral("2|3GX7K2P"));
    QCOMPARE(Durumlar(r), (QStringList{"5", "5", "5", "5", "5", "5", "5"}));
    ReceteListeIslem::DurumYaz(*m_dm, r, 0, QString(), 1, false);
    QCOMPARE(Recete(r), QStringLiteral("0|"));
    QCOMPARE(Durumlar(r), (QStringList{"1", "1", "1", "1", "1", "1", "1"}));
    QCOMPARE(ReceteListeIslem::SaklananDeger(*m_dm, "ERECETE_NO", r), QString());
  }

  void reddedilir_data()
  {
    QTest::addColumn<QString>("hazirlik");
    QTest::addColumn<QString>("barkod");
    QTest::addColumn<QString>("mesaj");
    QTest::addColumn<int>("istek");
    QTest::newRow("no branch") << "UPDATE TBL_PERSONEL SET BRANS = NULL WHERE REF = %1"
                               << "8699536090115"
                               << "error: Doktorun branşı girilmemiş!" << 0;
    QTest::newRow("no password") << "UPDATE TBL_PERSONEL SET ERECETE_SIFRE = NULL WHERE REF = %1"
                                 << "8699536090115"
                                 << "error: Doktorun e-reçete şifresi girilmemiş!" << 0;
    QTest::newRow("barcode not a number") << ""
                                          << "86995X"
                                          << "error: \"PAROL 500 MG\" ilacının barkodu (86995X) sayı değil; reçete gönderilmedi."
                                          << 0;
    QTest::newRow("MEDULA refuses") << ""
                                    << "8699536090115"
                                    << "error: MEDULA: (1012) Reçete bulunamadı" << 1;
  }
  void reddedilir()
  {
    QFETCH(QString, hazirlik);
    QFETCH(QString, barkod);
    QFETCH(QString, mesaj);
    QFETCH(int, istek);
    TFakePrompter said;
    const QString sifre = Value(QStringLiteral("SELECT ERECETE_SIFRE FROM TBL_PERSONEL WHERE REF = ?"), {m_doktor}).toString();
    if (!hazirlik.isEmpty())
      Exec(hazirlik.arg(m_doktor));
    const int r = TamRecete(barkod);
    auto g = Liste(nullptr, r);
    m_medula.Answer(QStringLiteral("ereceteGiris"), Cevap("ereceteGiris", "1012"));
    g->ActionMedulayaGonderExecute();
    Exec(QStringLiteral("UPDATE TBL_PERSONEL SET ERECETE_SIFRE = ? WHERE REF = ?"), {sifre, m_doktor});
    QCOMPARE(said.Last(), mesaj);
    QCOMPARE(m_medula.Requests().size(), istek);
    QCOMPARE(Recete(r), QStringLiteral("0|"));
    QCOMPARE(Durumlar(r), QStringList(7, QStringLiteral("1")));
  }

  // "Değiştir" (F2) on a sent prescription marks its stateless rows sent, so that only the
  // diagnoses added later go with "Ek Tanı Gönder" from the drop-down of "Medul.Gnd."; a
  // failing second diagnosis keeps the first one marked.
  void degistirEkTani()
  {
    TFakePrompter said;
    const int r = Recete(m_sum.LastAdmissionRef, 1, 2, QDate::currentDate(), QStringLiteral("3A7K9PX"));
    Satir(r, 1, 1, QStringLiteral("J06.9"), QStringLiteral("Akut"), QVariant());
    Satir(r, 1, 2, QStringLiteral("R50.9"), QStringLiteral("Ateş"), QVariant());
    QWidget visit;
    visit.setObjectName(QStringLiteral("FormHastaM3F1"));
    auto g = Liste(&visit, r);
    QVERIFY(Goster(g.get()));
    QVERIFY(ReceteTestVerisi::SatiraGit(*g, r));
    // F2 opens the prescription; Esc leaves it unchanged.
    bool acildi = false;
    OnModal([&acildi](QWidget* w) {
      acildi = qobject_cast<TFormReceteF*>(w) != nullptr;
      EtkinPencere(w);
      QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_Escape);
      if (w->isVisible())
        static_cast<QDialog*>(w)->reject();
    });
    QTest::keyClick(g->DBGrid, Qt::Key_F2);
    QVERIFY(acildi);
    QVERIFY(EtkinPencere(g.get()));
    QCOMPARE(Durumlar(r), (QStringList{"5", "5"}));
    Satir(r, 1, 3, QStringLiteral("I10"), QStringLiteral("Hipertansiyon"), 1);
    Satir(r, 1, 4, QStringLiteral("E11.9"), QStringLiteral("Diyabet"), 1);
    m_medula.Answer(QStringLiteral("ereceteTaniEkle"), Cevap("ereceteTaniEkle", "0000"));
    // MEDULA takes the first and refuses the second.
    auto once = g->HTTPRIO1.OnAfterExecute;
    g->HTTPRIO1.OnAfterExecute = [&](const QString& op, QByteArray& answer) {
      if (once)
        once(op, answer);
      m_medula.Answer(QStringLiteral("ereceteTaniEkle"), Cevap("ereceteTaniEkle", "1012"));
    };
    QVERIFY(ReceteTestVerisi::MenudenSec(qobject_cast<QToolButton*>(ActionDugmesi(*g, g->ActionMedulayaGonder)),
                                         QStringLiteral("Ek Tanı Gönder")));
    QCOMPARE(m_medula.Requests().size(), 2);
    QVERIFY(m_medula.Requests()[0].body.contains("<taniKodu>I10</taniKodu>"));
    QVERIFY(m_medula.Requests()[1].body.contains("<taniKodu>E11.9</taniKodu>"));
    QCOMPARE(Durumlar(r), (QStringList{"5", "5", "5", "1"}));
    QVERIFY(said.Messages.contains(QStringLiteral("info: \"I10\" tanısı medulaya gönderildi!")));
    QCOMPARE(said.Last(), QStringLiteral("error: MEDULA: (1012) Reçete bulunamadı"));
  }

  // The optical prescription goes to the optical service from the grid's context menu: the
  // empty first pair as empty elements, the second with a point; its number comes back in
  // the answer, and "Medul.Sil" of the same menu deletes it there.
  void optikGonderSil()
  {
    TFakePrompter said;
    const int r = Recete(m_sum.LastAdmissionRef, 9, 0, QDate::currentDate());
    Satir(r, 1, 1, QStringLiteral("H52.1"), QStringLiteral("Miyopi"), 1);
    Exec(QStringLiteral("INSERT INTO TBL_RECETE_SATIR_OPTIK (REF, RECETE_REF, TIP, SIRA, GOZLUK_TURU2, CAM_TIPI2, CAM_RENGI2, "
                        "SAG_CAM2, SAG_SFERIK2, SAG_SILENDIRIK2, SAG_AKS2, SOL_CAM2, SOL_SFERIK2, MEDULA_DURUM) "
                        "VALUES (1, ?, 1, 1, 'Y', 'O', 'B', 'E', 1.25, -0.5, 90, 'H', 0, 1)"),
         {r});
    auto g = Liste(nullptr, r);
    QVERIFY(Goster(g.get()));
    QVERIFY(ReceteTestVerisi::SatiraGit(*g, r));
    m_medula.Answer(QStringLiteral("ereceteKaydet"), Cevap("ereceteKaydet", "0000").replace("</sonucMesaji>", "</sonucMesaji><eReceteNo>OPT7</eReceteNo>"));
    QVERIFY(ReceteTestVerisi::BaglamMenusundenSec(*g, QStringLiteral("Medul.Gnd.")));
    QCOMPARE(said.Last(), QStringLiteral("info: Reçete medulaya gönderildi!"));
    QCOMPARE(Recete(r), QStringLiteral("2|OPT7"));
    QCOMPARE(Value(QStringLiteral("SELECT MEDULA_DURUM FROM TBL_RECETE_SATIR_OPTIK WHERE RECETE_REF = ?"), {r}).toInt(), 5);
    const QByteArray& body = m_medula.Requests().at(0).body;
    QCOMPARE(m_medula.Requests().at(0).path, kRecetegOptikPath.toUtf8());
    for (const char* s : {"<ereceteKaydet><tcKimlikNo>", "<gozlukTuru1/><camTipi1/>", "<sagSferik1/>", "<sagSferik2>1.25</sagSferik2>",
                          "<sagSilendirik2>-0.5</sagSilendirik2>", "<sagAks2>90</sagAks2>", "<provizyonTipi>N</provizyonTipi>",
                          "<receteTeshis>Miyopi</receteTeshis>", "<drTescilNo>T-123</drTescilNo>", "<lensSagCam>H</lensSagCam>"})
      QVERIFY2(body.contains(s), s);
    QVERIFY(!m_medula.Requests().at(0).headers.contains("authorization"));

    said.Answers << 1;
    m_medula.Answer(QStringLiteral("ereceteSil"), Cevap("ereceteSil", "0000"));
    QVERIFY(ReceteTestVerisi::BaglamMenusundenSec(*g, QStringLiteral("Medul.Sil")));
    QCOMPARE(said.Messages.at(said.Messages.size() - 2),
             QStringLiteral("confirm: Bu optik reçeteyi meduladan silmek istediğinize emin misiniz?"));
    QCOMPARE(said.Last(), QStringLiteral("info: Optik reçete meduladan silindi!"));
    QCOMPARE(Recete(r), QStringLiteral("0|"));
    QVERIFY(m_medula.Requests().at(1).body.contains("<ereceteSil><eReceteNo>OPT7</eReceteNo>"));
  }

  // The print's datasets answer to their names with a hyphen, and a design stored with the
  // older underscore names still finds its data.
  void yazdirVeriAdlari()
  {
    TFakePrompter said;
    const int r = TamRecete();
    auto g = Liste(nullptr, r);
    QVERIFY2(g->RaporHazirla(), qPrintable(said.Last()));
    for (const char* ad : {"Recete", "Tanilar", "Ilaclar", "ReceteAciklama", "IlacAciklama", "Kurum"}) {
      TKorReportDataSet* yeni = g->frxRecete.FindDataSet(QStringLiteral("ReceteG-") + QLatin1String(ad));
      QVERIFY2(yeni, ad);
      QCOMPARE(g->frxRecete.FindDataSet(QStringLiteral("ReceteG_") + QLatin1String(ad)), yeni);
    }
    QVERIFY(g->frxRecete.FindDataSet(QStringLiteral("ReceteG_Optik")));
    QVERIFY(g->frxRecete.LoadFromXml(QStringLiteral(
        "<report version=\"1\" name=\"Eski\"><page><band kind=\"title\" name=\"B\" height=\"20\">"
        "<memo name=\"M\" text=\"[ReceteG-Recete.&quot;ERECETE_NO&quot;]/[ReceteG_Tanilar.&quot;KOD&quot;]\" width=\"300\" height=\"18\"/>"
        "</band></page></report>")));
    QVERIFY2(g->frxRecete.PrepareReport(), qPrintable(g->frxRecete.ErrorText()));
    QString metin;
    for (const TKorReportItem& it : g->frxRecete.Prepared().Pages.front().Items)
      metin += it.Text;
    QCOMPARE(metin, g->QueryG.FieldByName(QStringLiteral("ERECETE_NO")).AsString() + QLatin1Char('/') +
                        g->QTanilar.FieldByName(QStringLiteral("KOD")).AsString());
    g->ReceteDetayKapat();
  }

  // The print: the diagnoses, each drug's notes under it, only the pair of glasses whose
  // type is set, the doctor's place.
  void yazdir()
  {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
      QSKIP("pdftotext is missing (poppler-utils)");
    TFakePrompter said;
    const int r = TamRecete();
    Exec(QStringLiteral("UPDATE TBL_HSTKABUL SET DEFTER_KAYIT_NO = 47 WHERE REF = ?"), {m_sum.LastAdmissionRef});
    Exec(QStringLiteral("INSERT INTO TBL_RECETE_SATIR_OPTIK (REF, RECETE_REF, TIP, SIRA, GOZLUK_TURU2, CAM_TIPI2, SAG_SFERIK2, "
                        "SOL_SFERIK2, SOL_SILENDIRIK1, MEDULA_DURUM) VALUES (2, ?, 1, 1, 'Y', 'O', 1.25, -0.5, -3, 1)"),
         {r});
    auto g = Liste(nullptr, r);
    QVERIFY2(g->RaporHazirla(), qPrintable(said.Last()));
    const QString pdf = m_dir.filePath(QStringLiteral("recete.pdf"));
    QVERIFY(g->frxRecete.ExportPdf(pdf));
    g->ReceteDetayKapat();
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(20000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    for (const QString& s : {QStringLiteral("TANILAR"), QStringLiteral("J06\\.9"), QStringLiteral("İLAÇLAR"),
                             QStringLiteral("PAROL 500 MG[^\\n]*\\n[^\\n]*Tok karnına\\n[^\\n]*Ateş olursa\\n[^\\n]*AUGMENTIN"),
                             QStringLiteral("AÇIKLAMALAR"), QStringLiteral("Kontrole gelsin"), QStringLiteral("OPTİK REÇETE"),
                             QStringLiteral("2\\. GÖZLÜK +Yakın +Organik[^\\n]*\\+1,25[^\\n]*-0,50"),
                             QStringLiteral("REÇETEYİ VEREN DOKTOR"), QStringLiteral("Protokol No *: *47\\b")})
      QVERIFY2(out.contains(QRegularExpression(s)), qPrintable(s + QStringLiteral(" not in:\n") + out));
    QVERIFY2(!out.contains(QStringLiteral("1. GÖZLÜK")), qPrintable(out));
  }
};

QTEST_MAIN(TestReceteG)
#include "test_receteg.moc"
