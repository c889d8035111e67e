// The MEDULA 3 operations screen as the accounting staff walk it, over the demonstration
// centre on its page of the main window: a protocol found by typed filters and corrected by
// hand in "Protokol Düzeltme" (F2 or Enter opens it, F2 saves, Esc gives up), its services
// registered with the "Hiz.Kaydı (Tek)" button, read back and cancelled through that button's
// menu, against a loopback MEDULA; the stored rows are read back with SQL.
#include "AnaMenu.h"
#include "CurrentParam.h"
#include "DM.h"
#include "DemoData.h"
#include "FakeUser.h"
#include "Medula3G.h"
#include "MedulaTestVerisi.h"
#include "OnModal.h"
#include "SoapStandIn.h"
#include "TestDatabase.h"
#include "Tuslar.h"
#include "../core/ProgramBasi.h"
#include "TestSql.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

const QString kKayitYolu = QStringLiteral("/medula/hastane/hizmetKayitIslemleriWS");

// The entry identifiers of a registration request.
QStringList Referanslar(const QByteArray& body) { return Degerler(body, QStringLiteral("hizmetSunucuRefNo")); }

// Back in the main window once a modal window has gone.
bool Geri(QWidget& w)
{
  w.activateWindow();
  QApplication::setActiveWindow(&w);
  return QTest::qWaitForWindowActive(&w);
}

// The tool button of the action: its own part (left) or its menu's arrow (right edge).
void DugmeyeTikla(QToolBar* bar, QAction* a, bool menusu)
{
  auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(a));
  QVERIFY(b);
  const QPoint at = menusu ? QPoint(b->width() - 3, b->height() / 2) : QPoint(4, b->height() / 2);
  QTest::mouseClick(b, Qt::LeftButton, {}, at);
}

// Chooses the action in the popup menu in front with Down and Enter.
void MenudenSec(QAction* a)
{
  auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  QVERIFY(m);
  for (int i = 0; i < m->actions().size() && m->activeAction() != a; ++i)
    QTest::keyClick(m, Qt::Key_Down);
  QCOMPARE(m->activeAction(), a);
  QTest::keyClick(m, Qt::Key_Return);
}

}  // namespace

class test_medula3yurume : public QObject, TTestSql {
  Q_OBJECT
  TProgramBasi m_program;
  TSoapStandIn m_standIn;
  int m_kabul = 0;        // the demonstration admission walked
  QList<int> m_satirlar;  // its service lines

  QSqlQuery Row(const QString& sql, const QVariantList& p = {})
  {
    QSqlQuery q = m_program.Dm->AppConnection.Exec(sql, p);
    q.next();
    return q;
  }
  TKorConnection& SqlConnection() override { return m_program.Dm->AppConnection; }

  QString Satir(int ref)
  {
    return Value(QStringLiteral("select coalesce(MEDULA_ISLEM_SIRA, '-') || '/' || coalesce(MEDULA_DURUM, -1) || '/' || "
                                "coalesce(MEDULA_MESAJ, '-') from TBL_ALINAN_HIZMET where REF = ?"),
                 {ref})
        .toString();
  }
  int Aktarim() { return Value(QStringLiteral("select MEDULA_AKTARIM from TBL_HSTKABUL where REF = ?"), {m_kabul}).toInt(); }

  // The screen on its page of the main window, the walked protocol found by typing its number
  // into both range boxes and Enter; the list holds the focus.
  TFormMedula3G* Liste(TFormAnaMenu& w)
  {
    w.show();
    if (!QTest::qWaitForWindowActive(&w))
      return nullptr;
    QAction* a = w.FindAction(QStringLiteral("ActionMedula3Islem"));
    if (!a || !a->isEnabled())
      return nullptr;
    a->trigger();
    auto* g = qobject_cast<TFormMedula3G*>(w.OpenScreens().value(0));
    if (!g)
      return nullptr;
    // The screen read the settings as it opened: MEDULA is the stand-in from here on.
    CurrentParam.M3_HizmetKayitIslemleriWS = m_standIn.Url(kKayitYolu);
    CurrentParam.M3_Tesis_Kodu = 11069941;
    CurrentParam.M3_Password = QStringLiteral("gizli");
    CurrentParam.SNet_FirmaKodu = QStringLiteral("HBYS-1");
    g->BekleFn = [](int) {};
    UstuneYaz(g->EditIlkProtokol, QString::number(m_kabul));
    UstuneYaz(g->EditSonProtokol, QString::number(m_kabul));
    QTest::keyClick(g->EditSonProtokol, Qt::Key_Return);
    if (!g->QueryG.Active() || g->QueryG.RecordCount() != 1)
      return nullptr;
    g->DBGrid->setFocus();
    g->DBGrid->setCurrentIndex(g->DBGrid->model()->index(0, 1));
    return g;
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    QVERIFY(m_standIn.Start());
    m_program.Baslat("test_medula3yurume", [] { SetDataModuleDefaults(CurrentParam, CurrentUser, TInstallSettings()); });
    TFormQueryG::WaitMessageMs = 0;
    // A demonstration admission with two service lines, closed and with a follow-up number.
    m_kabul = Value(QStringLiteral("select HSTKABUL_REF from TBL_ALINAN_HIZMET group by HSTKABUL_REF having count(*) >= 2 "
                                   "order by HSTKABUL_REF desc limit 1"))
                  .toInt();
    QVERIFY(m_kabul > 0);
    QSqlQuery q = m_program.Dm->AppConnection.Exec(
        QStringLiteral("select REF from TBL_ALINAN_HIZMET where HSTKABUL_REF = ? order by REF limit 2"), {m_kabul});
    while (q.next())
      m_satirlar << q.value(0).toInt();

    m_standIn.AnswerWith(QStringLiteral("hizmetKayit"), [](const TSoapStandIn::TRequest& r) {
      QByteArray ic;
      for (const QString& ref : Referanslar(r.body))
        ic += "<islemBilgileri><hizmetSunucuRefNo>" + ref.toUtf8() + "</hizmetSunucuRefNo><islemSiraNo>S" + ref.mid(1).toUtf8() +
              "</islemSiraNo></islemBilgileri>";
      return MedulaCevabi("hizmetKayit", ic + "<sonucKodu>0000</sonucKodu><sonucMesaji>Kaydedildi</sonucMesaji>");
    });
    m_standIn.Answer(QStringLiteral("hizmetIptal"),
                     MedulaCevabi("hizmetIptal", "<sonucKodu>0000</sonucKodu><sonucMesaji> İptal edildi</sonucMesaji>"));
  }
  void cleanupTestCase() { m_program.Bitir(); }

  void init()
  {
    m_standIn.ClearRequests();
    const QDateTime trh = Value(QStringLiteral("select TRH from TBL_HSTKABUL where REF = ?"), {m_kabul}).toDateTime();
    Exec(QStringLiteral("update TBL_HSTKABUL set KAPATMA_TRH = TRH, KAPATMA_TABURCU_KODU = 1, MEDULA_TAKIP_NO = 'TD1', "
                        "MEDULA_BASVURU_NO = 'BD1', MEDULA_AKTARIM = 0, MEDULA_AKTARIM_TRH = null, MEDULA_ODEME_MESAJ = null "
                        "where REF = ?"),
         {m_kabul});
    Exec(QStringLiteral("update TBL_ALINAN_HIZMET set MEDULA_DURUM = 1, MEDULA_ISLEM_SIRA = null, MEDULA_MESAJ = null, "
                        "MEDULA_ISLEMDURUM = null, HIZMET_SINIF = 19, TRH = ? where HSTKABUL_REF = ?"),
         {trh, m_kabul});
  }

  // F2 on the protocol opens "Protokol Düzeltme"; the discharge date is typed, the transfer
  // state is chosen with the keys and F2 stores both. Enter opens it again, and Esc gives up
  // a change typed there.
  void protocolCorrection()
  {
    TFakePrompter p;
    TFormAnaMenu w(*m_program.Dm);
    TFormMedula3G* g = Liste(w);
    QVERIFY(g && g->FormF);
    const QDate gun = Value(QStringLiteral("select TRH from TBL_HSTKABUL where REF = ?"), {m_kabul}).toDate().addDays(1);

    bool acildi = false;
    OnModal([&](QWidget* m) {
      const auto birak = qScopeGuard([m] {
        if (m->isVisible())
          qobject_cast<QDialog*>(m)->reject();
      });
      QCOMPARE(m, g->FormF);
      QCOMPARE(m->windowTitle(), QStringLiteral("Protokol Düzeltme"));
      QVERIFY(EtkinPencere(m));
      auto* no = m->findChild<QLineEdit*>(QStringLiteral("DBEditREF"));
      QVERIFY(no && no->isReadOnly());
      QCOMPARE(no->text(), QString::number(m_kabul));
      QWidget* taburcu = m->findChild<QWidget*>(QStringLiteral("DBEditKAPATMA_TRH"));
      QVERIFY(taburcu);
      QTest::mouseClick(taburcu, Qt::LeftButton);
      if (auto* e = qobject_cast<QLineEdit*>(taburcu))
        e->selectAll();
      TypeText(taburcu, gun.toString(QStringLiteral("dd.MM.yyyy")));
      auto* aktarim = m->findChild<QComboBox*>(QStringLiteral("cxDBImageComboBoxMEDULA_AKTARIM"));
      QVERIFY(aktarim);
      aktarim->setFocus();
      QTest::keyClick(aktarim, Qt::Key_End);
      QCOMPARE(aktarim->currentText(), QStringLiteral("Faturalanmayacak"));
      QTest::keyClick(aktarim, Qt::Key_F2);
      acildi = true;
    });
    QTest::keyClick(g->DBGrid, Qt::Key_F2);
    QTRY_VERIFY(acildi);
    QVERIFY2(!g->FormF->isVisible(), qPrintable(p.Messages.join(QLatin1Char('\n'))));
    QCOMPARE(p.Messages, QStringList{});
    QCOMPARE(Aktarim(), 9);
    QCOMPARE(Value(QStringLiteral("select KAPATMA_TRH from TBL_HSTKABUL where REF = ?"), {m_kabul}).toDate(), gun);
    QCOMPARE(g->QueryG.FieldByName(QStringLiteral("MEDULA_AKTARIM")).AsInteger(), 9);  // the list shows it

    // Enter opens it again; Esc leaves the typed change unsaved.
    QVERIFY(Geri(w));
    g->DBGrid->setFocus();
    acildi = false;
    OnModal([&](QWidget* m) {
      const auto birak = qScopeGuard([m] {
        if (m->isVisible())
          qobject_cast<QDialog*>(m)->reject();
      });
      QVERIFY(EtkinPencere(m));
      auto* aktarim = m->findChild<QComboBox*>(QStringLiteral("cxDBImageComboBoxMEDULA_AKTARIM"));
      QCOMPARE(aktarim->currentText(), QStringLiteral("Faturalanmayacak"));
      aktarim->setFocus();
      QTest::keyClick(aktarim, Qt::Key_Home);
      QTest::keyClick(aktarim, Qt::Key_Escape);
      acildi = !m->isVisible();
    });
    QTest::keyClick(g->DBGrid, Qt::Key_Return);
    QTRY_VERIFY(acildi);
    QVERIFY(!g->FormF->isVisible());
    QCOMPARE(Aktarim(), 9);
    QCOMPARE(p.Messages, QStringList{});
  }

  // "Hiz.Kaydı (Tek)" sends the protocol's lines, then its menu's "Hizmet Kaydı Oku (Tek)"
  // reads them back under the offered follow-up number and "Hizmet Kaydı İptal (Tek)"
  // cancels them all: the rows and the protocol go 1 -> 5 -> 5 -> 1 and 0 -> 1 -> 1 -> 0.
  void registerReadBackCancel()
  {
    QVERIFY(m_satirlar.size() == 2);
    TFakePrompter p;
    TFormAnaMenu w(*m_program.Dm);
    TFormMedula3G* g = Liste(w);
    QVERIFY(g);
    QToolBar* bar = g->ToolBar1;

    DugmeyeTikla(bar, g->ActionHizmetKaydiTek, false);
    QTRY_VERIFY(!g->IslemYapiliyor);
    const QList<QByteArray> kayit = m_standIn.Bodies(QStringLiteral("hizmetKayit"));
    QCOMPARE(kayit.size(), 1);
    QVERIFY(kayit[0].contains("<takipNo>TD1</takipNo>"));
    QCOMPARE(Aktarim(), 1);
    for (int r : m_satirlar)
      QCOMPARE(Satir(r), QStringLiteral("S%1/5/Gönderilmiş").arg(r, 10, 10, QLatin1Char('0')));
    QVERIFY(g->MemoLog->toPlainText().contains(QStringLiteral("***** HİZMET KAYDI İŞLEMİ SONU *****")));

    // Read back: MEDULA lists both lines under other sequence numbers.
    QByteArray liste;
    for (int r : m_satirlar)
      liste += "<digerIslemBilgileri><hizmetSunucuRefNo>H" + QByteArray::number(r).rightJustified(10, '0') +
               "</hizmetSunucuRefNo><islemSiraNo>R" + QByteArray::number(r) + "</islemSiraNo></digerIslemBilgileri>";
    m_standIn.Answer(QStringLiteral("hizmetOku"),
                     MedulaCevabi("hizmetOku", "<hastaBasvuruNo>BD1</hastaBasvuruNo><hizmetler>" + liste +
                                                   "<takipNo>TD1</takipNo></hizmetler><sonucKodu>0000</sonucKodu><sonucMesaji>Okundu</sonucMesaji>"));
    p.Inputs << QStringLiteral("TD1");
    QTimer::singleShot(0, [&] { MenudenSec(g->ActionHizmetOku); });
    DugmeyeTikla(bar, g->ActionHizmetKaydiTek, true);
    QTRY_COMPARE(m_standIn.Bodies(QStringLiteral("hizmetOku")).size(), 1);
    QTRY_VERIFY(g->MemoLog->toPlainText().contains(QStringLiteral("***** HİZMET KAYDI OKUMA SONU *****")));
    QCOMPARE(p.Messages.value(0), QStringLiteral("input: Takip No"));
    for (int r : m_satirlar)
      QCOMPARE(Satir(r), QStringLiteral("R%1/5/Gönderilmiş").arg(r));

    // Cancel everything under the follow-up.
    p.Inputs << QStringLiteral("TD1");
    QVERIFY(Geri(w));
    QTimer::singleShot(0, [&] { MenudenSec(g->ActionHizmetIptalTek); });
    DugmeyeTikla(bar, g->ActionHizmetKaydiTek, true);
    QTRY_COMPARE(m_standIn.Bodies(QStringLiteral("hizmetIptal")).size(), 1);
    QTRY_VERIFY(g->MemoLog->toPlainText().contains(QStringLiteral("***** HİZMET İPTAL İŞLEMİ SONU *****")));
    QVERIFY(g->MemoLog->toPlainText().contains(QStringLiteral("HİZMET İPTAL İŞLEMİ BAŞARILI. İptal edildi")));
    QCOMPARE(Aktarim(), 0);
    for (int r : m_satirlar)
      QCOMPARE(Satir(r), QStringLiteral("/1/"));
    QCOMPARE(g->QAlinanHizmet.FieldByName(QStringLiteral("MEDULA_DURUM")).AsInteger(), 1);  // the rows shown again
  }
};

QTEST_MAIN(test_medula3yurume)
#include "test_medula3yurume.moc"
