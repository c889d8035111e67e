// A centre's first day through the real main window, by keys alone: the ribbon's letters and
// the menus' own letters open every screen, Tab reaches the boxes, the shortcuts and the
// buttons' letters do the work. The set-up lists with their pickers (a department and its
// examination, the examination's price), a new patient's file and admission, an appointment
// booked, moved and cancelled, the visit record with its diagnoses, a service, a
// prescription and its print, a laboratory request with its results, their approval and the
// result paper, the cash desk with a collection, a small refund and the day's cash report,
// and the institution's invoice with its paper. Each step is checked in the database, each
// paper by its text.
#include "AnaMenu.h"
#include "CurrentParam.h"
#include "DM.h"
#include "DemoData.h"
#include "FakeUser.h"
#include "KorBars.h"
#include "KorFillers.h"
#include "OnModal.h"
#include "ProgramBasi.h"
#include "QueryF.h"
#include "QueryG.h"
#include "TestSql.h"
#include "TusDenetimi.h"
#include "Tuslar.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <QToolBar>
#include <QToolButton>

namespace ilkgun {
const QDate kBugun = QDate::currentDate();

// The widget with the keys (the window made active again first, as a click into it does).
QWidget* Odak()
{
  return QApplication::focusWidget();
}

// Tab pressed until the box (or a part of it) has the focus, as a user steps to it; false,
// with the stops passed, when Tab goes round without reaching it.
bool Ulasti(QWidget* Kutu)
{
  QWidget* o = Odak();
  return o && Kutu && (o == Kutu || Kutu->isAncestorOf(o));
}
bool SekmeyleGit(QWidget* Kutu)
{
  QStringList gecilen;
  // A box on another tab of its page control: Ctrl+Tab turns the tabs to it.
  for (int i = 0; i < 12 && Kutu && !Kutu->isVisible() && Odak(); ++i)
    QTest::keyClick(Odak(), Qt::Key_Tab, Qt::ControlModifier);
  for (int i = 0; i < 80 && !Ulasti(Kutu); ++i) {
    if (!Odak())
      break;
    gecilen << Odak()->objectName() + QLatin1Char(':') + QLatin1String(Odak()->metaObject()->className());
    QTest::keyClick(Odak(), Qt::Key_Tab);
  }
  if (!Ulasti(Kutu))
    qWarning() << "Tab" << (Kutu ? Kutu->objectName() : QString()) << "kutusuna ulaşmadı:" << gecilen.mid(0, 30);
  return Ulasti(Kutu);
}

// The box reached with Tab and typed over (a date box's digits, a drop-down's item by the
// first word of its text, a line box's text after Ctrl+A).
void Yaz(QWidget* Kutu, const QString& Metin)
{
  QVERIFY2(Kutu, qPrintable(Metin));
  QVERIFY2(SekmeyleGit(Kutu), qPrintable(Kutu->objectName()));
  if (auto* e = qobject_cast<QLineEdit*>(Kutu)) {
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(e, Qt::Key_Delete);
  } else if (auto* d = qobject_cast<QAbstractSpinBox*>(Kutu)) {
    d->selectAll();
  } else if (auto* c = qobject_cast<QComboBox*>(Kutu); c && c->isEditable()) {
    QTest::keyClick(c, Qt::Key_A, Qt::ControlModifier);
  }
  // A drop-down takes its item's first word (a space would open its list).
  auto* secim = qobject_cast<QComboBox*>(Kutu);
  TypeText(Kutu, secim && !secim->isEditable() ? Metin.section(QLatin1Char(' '), 0, 0) : Metin);
  if (auto* c = qobject_cast<QComboBox*>(Kutu))
    QVERIFY2(c->currentText().startsWith(Metin, Qt::CaseInsensitive), qPrintable(c->currentText() + QStringLiteral(" / ") + Metin));
}

// The drop-down's item holding the value, by its first word.
void Sec(QComboBox* Kutu, const QVariant& Deger)
{
  QVERIFY(Kutu);
  const int i = Kutu->findData(Deger);
  QVERIFY2(i >= 0, qPrintable(Kutu->objectName() + QStringLiteral(": ") + Deger.toString()));
  Yaz(Kutu, Kutu->itemText(i));
  QCOMPARE(Kutu->currentIndex(), i);
}

// A button of the screen pressed by its key: Alt and the letter its caption shows, else its
// own shortcut, else its action's.
void Bas(QWidget* Ekran, const QString& Baslik)
{
  QAbstractButton* b = nullptr;
  for (QAbstractButton* x : Ekran->findChildren<QAbstractButton*>())
    if (x->isVisible() && CaptionTemizle(x->text()) == Baslik)
      b = x;
  QVERIFY2(b, qPrintable(Baslik));
  QVERIFY2(b->isEnabled(), qPrintable(Baslik));
  // The button's own key presses it as a click does, a moment later; its action's runs it.
  QKeySequence k = QKeySequence::mnemonic(b->text());
  if (k.isEmpty())
    k = b->shortcut();
  const bool harfle = !k.isEmpty();
  if (auto* d = qobject_cast<QToolButton*>(b); k.isEmpty() && d && d->defaultAction())
    k = d->defaultAction()->shortcut();
  QVERIFY2(!k.isEmpty(), qPrintable(Baslik + QStringLiteral(": tuşu yok")));
  QVERIFY(Odak());
  QSignalSpy basildi(b, &QAbstractButton::clicked);
  auto* t = qobject_cast<QToolButton*>(b);
  std::unique_ptr<QSignalSpy> menu(t && t->menu() ? new QSignalSpy(t->menu(), &QMenu::aboutToShow) : nullptr);
  QTest::keySequence(Odak(), k);
  // (A button whose key opens its menu has had the menu, and its item chosen, by now.)
  if (harfle && !(menu && !menu->isEmpty()))
    QVERIFY2(!basildi.isEmpty() || basildi.wait(2000), qPrintable(Baslik + QStringLiteral(": harfiyle basılmadı")));
}

// The tab of the page control turned to from its tab bar, reached with Tab, with the arrows.
void SekmeyeGec(QTabWidget* Sekmeler, QWidget* Sayfa)
{
  QVERIFY(Sekmeler && Sayfa);
  QVERIFY(SekmeyleGit(Sekmeler->tabBar()));
  const int hedef = Sekmeler->indexOf(Sayfa);
  for (int i = 0; i < 20 && Sekmeler->currentIndex() != hedef; ++i)
    QTest::keyClick(Sekmeler->tabBar(), Sekmeler->currentIndex() < hedef ? Qt::Key_Right : Qt::Key_Left);
  QCOMPARE(Sekmeler->currentIndex(), hedef);
}

// Runs F on the next modal window to open over the one in front now (polled, so that a
// screen that runs the event loop before it shows its window is met only once it shows).
void YeniPencerede(std::function<void(QWidget*)> F)
{
  QPointer<QWidget> onceki = QApplication::activeModalWidget();
  auto* t = new QTimer;
  t->setInterval(20);
  auto kalan = std::make_shared<int>(500);
  QObject::connect(t, &QTimer::timeout, [t, onceki, F, kalan] {
    QWidget* w = QApplication::activeModalWidget();
    if ((!w || w == onceki) && --*kalan > 0)
      return;
    t->stop();
    t->deleteLater();
    QVERIFY2(w && w != onceki, "yeni pencere açılmadı");
    F(w);
  });
  t->start();
}

// In a picker: the text typed into the box that has the keys (its search box) and Enter, which
// chooses the one row found and closes the picker; one left open is closed unanswered.
void SecicidenSec(QWidget* Secici, const QString& Metin)
{
  QVERIFY(EtkinPencere(Secici));
  QVERIFY(Odak() && Secici->isAncestorOf(Odak()));
  TypeText(Odak(), Metin);
  QTest::keyClick(Odak(), Qt::Key_Return);
  if (!QTest::qWaitFor([Secici] { return !Secici->isVisible(); }, 3000)) {
    qobject_cast<QDialog*>(Secici)->reject();
    QFAIL(qPrintable(Metin + QStringLiteral(": seçicide Enter seçmedi")));
  }
}

// The report preview opening next written to the PDF through its own "PDF" action (the file
// dialog answered with the path) and closed; its caption handed back.
void OnizlemedenPdfe(TFakePrompter& P, const QString& Pdf, QString& Baslik)
{
  YeniPencerede([&P, Pdf, &Baslik](QWidget* w) {
    auto* a = w->findChild<QAction*>(QStringLiteral("ActionPdf"));
    if (!a) {
      qobject_cast<QDialog*>(w)->reject();
      QFAIL(qPrintable(QStringLiteral("önizleme değil: ") + QLatin1String(w->metaObject()->className())));
    }
    Baslik = w->windowTitle();
    P.Files << Pdf;
    a->trigger();
    qobject_cast<QDialog*>(w)->reject();
  });
}

// The text a PDF holds, as pdftotext reads it (its layout kept).
QString PdfMetni(const QString& Dosya)
{
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), Dosya, QStringLiteral("-")});
  if (!p.waitForFinished(20000))
    return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}
}  // namespace ilkgun

class test_ilkgunmenuden : public QObject, TTestSql {
  Q_OBJECT
  TProgramBasi m_program;
  std::unique_ptr<TFormAnaMenu> m_w;
  QTemporaryDir m_dir;
  TFakePrompter* m_p = nullptr;
  int m_bolum = 0, m_muayene = 0, m_sgk = 0, m_doktor = 0, m_kimlik = 0, m_kabul = 0, m_ilac = 0, m_tahlil = 0;
  QPointer<QWidget> m_kayit;  // the visit record
  QString m_tc;

  TDM& Dm() { return *m_program.Dm; }
  TKorConnection& SqlConnection() override { return Dm().AppConnection; }

  // The ribbon's tab by its Alt letter, then the items by their own letters (a sub-menu's
  // title, then its item); the page opened holds the keys.
  void Menuden(const QString& Sekme, const QStringList& Yol)
  {
    QVERIFY(EtkinPencere(m_w.get()));
    QTabBar* tabs = m_w->dxRibbon1->tabBar();
    int i = 0;
    while (i < tabs->count() && CaptionTemizle(tabs->tabText(i)) != Sekme)
      ++i;
    QVERIFY2(i < tabs->count(), qPrintable(Sekme));
    std::function<void(int)> sec = [&](int k) {
      if (k + 1 < Yol.size())
        HarfleSec(Yol[k], [&sec, k] { sec(k + 1); });
      else
        HarfleSec(Yol[k]);
    };
    sec(0);
    QWidget* at = ilkgun::Odak();
    QTest::keySequence(at ? at : m_w.get(), QKeySequence::mnemonic(tabs->tabText(i)));
    QVERIFY(!QApplication::activePopupWidget());
    QVERIFY(EtkinPencere(m_w.get()));  // the menu gone, the window the active one again
    // The page laid out as the user first sees it.
    for (int i = 0; i < 5; ++i) {
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents();
    }
  }

  // The screen on the main window's current page.
  template <class T>
  T* Sayfa()
  {
    QWidget* p = m_w->cxPageControl1->currentWidget();
    if (!p)
      return nullptr;
    if (auto* t = qobject_cast<T*>(p))
      return t;
    return p->findChild<T*>();
  }

  // Insert on the list page opens its edit screen, Doldur types into it, F2 stores it: true
  // when the screen closed stored.
  bool YeniKayit(const std::function<void(QWidget*)>& Doldur)
  {
    bool kaydedildi = false;
    OnModal([&](QWidget* f) {
      QVERIFY(EtkinPencere(f));
      Doldur(f);
      if (QTest::currentTestFailed()) {
        f->close();
        return;
      }
      QVERIFY(EtkinPencere(f));
      QTest::keyClick(ilkgun::Odak(), Qt::Key_F2);
      kaydedildi = !f->isVisible();
      if (f->isVisible())
        qobject_cast<QDialog*>(f)->reject();
    });
    QTest::keyClick(ilkgun::Odak(), Qt::Key_Insert);
    return kaydedildi;
  }

  // The screen of that name on the main window's current page.
  QWidget* SayfaEkrani(const QString& Ad)
  {
    QWidget* p = m_w->cxPageControl1->currentWidget();
    if (!p)
      return nullptr;
    return p->objectName() == Ad ? p : p->findChild<QWidget*>(Ad);
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_program.Baslat("test_ilkgunmenuden", [] { ProgramGorunumu(); });
    // A centre without MEDULA: the desk takes its admissions without asking the institution.
    CurrentParam.M3_Tesis_Kodu = 0;
    CurrentParam.Medula_Tesis_Kodu = 0;
    CurrentUser.MuayeneEkranTuru = 1;
    m_sgk = Value(QStringLiteral("select REF from TBL_SOSYAL_GUVENCE where MEDULA_KOD = '1'")).toInt();
    m_muayene = Value(QStringLiteral("select REF from TBL_HIZMET where KOD = '520030'")).toInt();
    QVERIFY(m_sgk > 0 && m_muayene > 0);
    m_p = new TFakePrompter;
    m_w = std::make_unique<TFormAnaMenu>(Dm());
    m_w->resize(1280, 768);
    m_w->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_w.get()));
    QVERIFY(EtkinPencere(m_w.get()));
  }
  void cleanupTestCase()
  {
    if (m_w) {
      m_p->Answers = {1};
      m_w.reset();
    }
    delete m_p;
    m_program.Bitir();
  }

  // Dosya › Program Ayarları: the centre's title typed over, stored with F2.
  void theCentresTitle()
  {
    bool kaydedildi = false;
    ilkgun::YeniPencerede([&](QWidget* f) {
      const auto kapat = qScopeGuard([f] {
        if (f->isVisible())
          qobject_cast<QDialog*>(f)->reject();
      });
      QVERIFY(EtkinPencere(f));
      ilkgun::Yaz(f->findChild<QLineEdit*>(QStringLiteral("DBEditUNVAN")), QStringLiteral("İLKGÜN TIP MERKEZİ"));
      QTest::keyClick(ilkgun::Odak(), Qt::Key_F2);
      kaydedildi = !f->isVisible();
    });
    Menuden(QStringLiteral("Dosya"), {QStringLiteral("Program Ayarları")});
    QVERIFY2(kaydedildi, qPrintable(m_p->Messages.join(QLatin1Char('\n'))));
    QCOMPARE(Value(QStringLiteral("select UNVAN from TBL_PARAM order by REF limit 1")).toString(), QStringLiteral("İLKGÜN TIP MERKEZİ"));
  }

  // Tanımlar › Bölüm (Klinik, Branş) Tanımları: Insert opens a new department, its name
  // typed, its examination chosen in the services' picker (Shift+F4 on its box, the code
  // typed in the search box and Enter choosing the one row found), F2 stores it.
  void aDepartmentWithItsExamination()
  {
    Menuden(QStringLiteral("Tanımlar"), {QStringLiteral("Bölüm (Klinik, Branş) Tanımları")});
    auto* g = Sayfa<TFormQueryG>();
    QVERIFY(g);
    QCOMPARE(g->objectName(), QStringLiteral("FormBolumG"));
    bool kaydedildi = false;
    OnModal([&](QWidget* w) {
      auto* f = qobject_cast<TFormQueryF*>(w);
      QVERIFY(f);
      QVERIFY(EtkinPencere(f));
      auto* ad = f->findChild<QLineEdit*>(QStringLiteral("DBEditACK"));
      QVERIFY(ad);
      QVERIFY(ilkgun::SekmeyleGit(ad));
      TypeText(ad, QStringLiteral("Cildiye"));
      auto* muayene = f->findChild<QComboBox*>(QStringLiteral("EditHizmetKod"));
      ilkgun::Yaz(f->findChild<QLineEdit*>(QStringLiteral("DBEditRANDEVU_PERIYOT")), QStringLiteral("20"));
      QVERIFY(ilkgun::SekmeyleGit(muayene));
      ilkgun::YeniPencerede([](QWidget* s) { ilkgun::SecicidenSec(s, QStringLiteral("520030")); });
      QTest::keyClick(muayene, Qt::Key_F4, Qt::ShiftModifier);
      QVERIFY(EtkinPencere(f));
      QCOMPARE(muayene->currentData().toInt(), m_muayene);
      QTest::keyClick(ilkgun::Odak(), Qt::Key_F2);
      kaydedildi = !f->isVisible();
      if (f->isVisible())
        f->reject();
    });
    QTest::keyClick(ilkgun::Odak(), Qt::Key_Insert);
    QVERIFY2(kaydedildi, qPrintable(m_p->Messages.join(QLatin1Char('\n'))));
    m_bolum = Value(QStringLiteral("select REF from TBL_BOLUM where ACK = 'Cildiye'")).toInt();
    QVERIFY(m_bolum > 0);
    QCOMPARE(Value(QStringLiteral("select HIZMET_REF from TBL_BOLUM where REF = ?"), {m_bolum}).toInt(), m_muayene);
    QCOMPARE(Value(QStringLiteral("select RANDEVU_PERIYOT from TBL_BOLUM where REF = ?"), {m_bolum}).toInt(), 20);
  }

  // Tanımlar › Personel Tanımları: a doctor of the new department, her names, title and
  // department typed, stored with F2.
  void aDoctorOfTheDepartment()
  {
    Menuden(QStringLiteral("Tanımlar"), {QStringLiteral("Personel Tanımları")});
    auto* g = Sayfa<TFormQueryG>();
    QVERIFY(g);
    QCOMPARE(g->objectName(), QStringLiteral("FormPersonelG"));
    const bool kaydedildi = YeniKayit([](QWidget* f) {
      ilkgun::Yaz(f->findChild<QLineEdit*>(QStringLiteral("DBEditADISOYADI")), QStringLiteral("Nilüfer"));
      ilkgun::Yaz(f->findChild<QLineEdit*>(QStringLiteral("DBEditSOYADI")), QStringLiteral("KARACA"));
      ilkgun::Yaz(f->findChild<QLineEdit*>(QStringLiteral("DBEditUNVAN")), QStringLiteral("Uzm. Dr."));
      ilkgun::Yaz(f->findChild<QComboBox*>(QStringLiteral("cxDBImageComboBoxBOLUM_REF")), QStringLiteral("Cildiye"));
    });
    QVERIFY2(kaydedildi, qPrintable(m_p->Messages.join(QLatin1Char('\n'))));
    m_doktor = Value(QStringLiteral("select REF from TBL_PERSONEL where SOYADI = 'KARACA' and ADISOYADI = 'Nilüfer'")).toInt();
    QVERIFY(m_doktor > 0);
    QCOMPARE(Value(QStringLiteral("select BOLUM_REF from TBL_PERSONEL where REF = ?"), {m_doktor}).toInt(), m_bolum);
    QCOMPARE(Value(QStringLiteral("select TIP from TBL_PERSONEL where REF = ?"), {m_doktor}).toInt(), 0);
  }

  // Tanımlar › Hizmet (SUT) Tanımları › Hizmet Fiyatları: today's SGK price of the
  // examination, the service chosen in its picker from the "..." Tab reaches: 100 for the
  // institution, 10 for the patient.
  void theExaminationsPriceOfToday()
  {
    Menuden(QStringLiteral("Tanımlar"), {QStringLiteral("Hizmet (SUT) Tanımları"), QStringLiteral("Hizmet Fiyatları")});
    auto* g = Sayfa<TFormQueryG>();
    QVERIFY(g);
    const QString tur = Value(QStringLiteral("select T.ADI from TBL_FIYAT_TURU T join TBL_SOSYAL_GUVENCE S on S.FIYAT_TURU = T.REF "
                                             "where S.REF = ?"),
                              {m_sgk})
                            .toString();
    QVERIFY(!tur.isEmpty());
    const bool kaydedildi = YeniKayit([&](QWidget* f) {
      auto* dugme = f->findChild<QAbstractButton*>(QStringLiteral("BtnHizmetSec"));
      QVERIFY(ilkgun::SekmeyleGit(dugme));
      ilkgun::YeniPencerede([](QWidget* s) { ilkgun::SecicidenSec(s, QStringLiteral("520030")); });
      QTest::keyClick(dugme, Qt::Key_Return);
      QVERIFY(EtkinPencere(f));
      QCOMPARE(f->findChild<QLineEdit*>(QStringLiteral("EditHizmetKod"))->text(), QStringLiteral("520030"));
      ilkgun::Yaz(f->findChild<QComboBox*>(QStringLiteral("cxDBImageComboBoxFIYAT_TURU")), tur);
      ilkgun::Yaz(f->findChild<QAbstractSpinBox*>(QStringLiteral("DBDateEditTRH")), ilkgun::kBugun.toString(QStringLiteral("ddMMyyyy")));
      ilkgun::Yaz(f->findChild<QLineEdit*>(QStringLiteral("DBEditKURUM_FIYAT")), QStringLiteral("100"));
      for (const char* k : {"DBEditKISI_FIYAT_CALISAN", "DBEditKISI_FIYAT_EMEKLI"})
        ilkgun::Yaz(f->findChild<QLineEdit*>(QLatin1String(k)), QStringLiteral("10"));
    });
    QVERIFY2(kaydedildi, qPrintable(m_p->Messages.join(QLatin1Char('\n'))));
    QSqlQuery q = Dm().AppConnection.Exec(
        QStringLiteral("select KURUM_FIYAT, KISI_FIYAT_CALISAN, CAST(TRH AS date) from TBL_HIZMET_FIYAT where HIZMET_REF = ? "
                       "and FIYAT_TURU = (select FIYAT_TURU from TBL_SOSYAL_GUVENCE where REF = ?) order by TRH desc, REF desc"),
        {m_muayene, m_sgk});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDouble(), 100.0);
    QCOMPARE(q.value(1).toDouble(), 10.0);
    QCOMPARE(q.value(2).toDate(), ilkgun::kBugun);
  }

  // Tanımlar › İlaç Tanımları › İlaç Bilgileri ve Fiyatları: the drug the day prescribes,
  // its code, barcode, name and dose typed.
  void aDrug()
  {
    Menuden(QStringLiteral("Tanımlar"), {QStringLiteral("İlaç Tanımları"), QStringLiteral("İlaç Bilgileri ve Fiyatları")});
    auto* g = Sayfa<TFormQueryG>();
    QVERIFY(g);
    const bool kaydedildi = YeniKayit([](QWidget* f) {
      ilkgun::Yaz(f->findChild<QLineEdit*>(QStringLiteral("DBEditKOD")), QStringLiteral("P500"));
      ilkgun::Yaz(f->findChild<QLineEdit*>(QStringLiteral("DBEditBARKOD")), QStringLiteral("8699536090115"));
      ilkgun::Yaz(f->findChild<QLineEdit*>(QStringLiteral("DBEditADI")), QStringLiteral("PAROL 500 MG TABLET"));
      ilkgun::Yaz(f->findChild<QLineEdit*>(QStringLiteral("DBEditTEK_DOZ_MIKTARI")), QStringLiteral("1"));
      ilkgun::Yaz(f->findChild<QLineEdit*>(QStringLiteral("DBEditGUNDE_KAC_DEFA")), QStringLiteral("3"));
    });
    QVERIFY2(kaydedildi, qPrintable(m_p->Messages.join(QLatin1Char('\n'))));
    m_ilac = Value(QStringLiteral("select REF from TBL_ILAC_TANIM where KOD = 'P500'")).toInt();
    QVERIFY(m_ilac > 0);
    QCOMPARE(Value(QStringLiteral("select ADI from TBL_ILAC_TANIM where REF = ?"), {m_ilac}).toString(),
             QStringLiteral("PAROL 500 MG TABLET"));
  }

  // Günlük › Hastalar: Insert opens a new patient's file, typed box by box (the contacts on
  // their tab), stored with F2.
  void aNewPatientsFile()
  {
    Menuden(QStringLiteral("Günlük"), {QStringLiteral("Hastalar")});
    auto* g = Sayfa<TFormQueryG>();
    QVERIFY(g);
    m_tc = DemoData::IdentityNumber(876500011);
    const bool kaydedildi = YeniKayit([this](QWidget* f) {
      ilkgun::Yaz(f->findChild<QLineEdit*>(QStringLiteral("cxDBButtonEdit1")), m_tc);
      ilkgun::Yaz(f->findChild<QLineEdit*>(QStringLiteral("EditADI")), QStringLiteral("ŞÜKRÜ"));
      ilkgun::Yaz(f->findChild<QLineEdit*>(QStringLiteral("EditSOYADI")), QStringLiteral("İLKGÜNOĞLU"));
      ilkgun::Sec(f->findChild<QComboBox*>(QStringLiteral("ComboCINSIYET")), 0);
      ilkgun::Yaz(f->findChild<QAbstractSpinBox*>(QStringLiteral("EditDOGTRH")), QStringLiteral("14051968"));
      ilkgun::Yaz(f->findChild<QLineEdit*>(QStringLiteral("EditEVADR1")), QStringLiteral("Lale Sok. 9"));
      ilkgun::Yaz(f->findChild<QLineEdit*>(QStringLiteral("EditCEPTEL")), QStringLiteral("05321112233"));
      ilkgun::Sec(f->findChild<QComboBox*>(QStringLiteral("ComboSOS_GUV_REF")), m_sgk);
      ilkgun::Sec(f->findChild<QComboBox*>(QStringLiteral("ComboEMEKLI")), 1);
    });
    QVERIFY2(kaydedildi, qPrintable(m_p->Messages.join(QLatin1Char('\n'))));
    QSqlQuery k = Dm().AppConnection.Exec(
        QStringLiteral("select REF, ADI, SOYADI, CAST(DOGTRH AS date), SOS_GUV_REF, EMEKLI from TBL_KIMLIK where TCKIMLIK = ?"), {m_tc});
    QVERIFY(k.next());
    m_kimlik = k.value(0).toInt();
    QCOMPARE(k.value(1).toString(), QStringLiteral("ŞÜKRÜ"));
    QCOMPARE(k.value(2).toString(), QStringLiteral("İLKGÜNOĞLU"));
    QCOMPARE(k.value(3).toDate(), QDate(1968, 5, 14));
    QCOMPARE(k.value(4).toInt(), m_sgk);
    QCOMPARE(k.value(5).toInt(), 1);
  }

  // Günlük › Protokoller: the patient's number typed and left, the department, doctor and
  // social security chosen by typing, "Yeni Prot." by its letter: the admission is stored and
  // its visit record opens as the desk's tab with the department's examination priced.
  void theAdmission()
  {
    Menuden(QStringLiteral("Günlük"), {QStringLiteral("Protokoller")});
    QWidget* d = SayfaEkrani(QStringLiteral("FormBankoF"));
    QVERIFY(d);
    ilkgun::Yaz(d->findChild<QLineEdit*>(QStringLiteral("EditTCKimlik2")), m_tc);
    QTest::keyClick(ilkgun::Odak(), Qt::Key_Tab);
    QCOMPARE(d->findChild<QLineEdit*>(QStringLiteral("EditAdi2"))->text(), QStringLiteral("ŞÜKRÜ"));
    auto* bolum = d->findChild<QComboBox*>(QStringLiteral("cxImageComboBox1"));
    int b = -1;
    for (int i = 0; i < bolum->count(); ++i)
      if (bolum->itemData(i, KorTagRole).toInt() == m_bolum)
        b = i;
    QVERIFY(b >= 0);
    ilkgun::Yaz(bolum, bolum->itemText(b));
    QCOMPARE(bolum->currentIndex(), b);
    ilkgun::Sec(d->findChild<QComboBox*>(QStringLiteral("cxImageComboBox2")), m_doktor);
    ilkgun::Sec(d->findChild<QComboBox*>(QStringLiteral("cxImageComboBox3")), m_sgk);
    ilkgun::Bas(d, QStringLiteral("Yeni Prot."));
    m_kabul = Value(QStringLiteral("select max(REF) from TBL_HSTKABUL where KIMLIK_REF = ?"), {m_kimlik}).toInt();
    QVERIFY2(m_kabul > 0, qPrintable(m_p->Messages.join(QLatin1Char('\n'))));
    QSqlQuery h = Dm().AppConnection.Exec(
        QStringLiteral("select CAST(TRH AS date), BOLUM_REF, DOKTOR_REF, SOS_GUV_REF from TBL_HSTKABUL where REF = ?"), {m_kabul});
    QVERIFY(h.next());
    QCOMPARE(h.value(0).toDate(), ilkgun::kBugun);
    QCOMPARE(h.value(1).toInt(), m_bolum);
    QCOMPARE(h.value(2).toInt(), m_doktor);
    QCOMPARE(h.value(3).toInt(), m_sgk);
    QSqlQuery q = Dm().AppConnection.Exec(
        QStringLiteral("select KURUM_TUTAR, KISI_TUTAR from TBL_ALINAN_HIZMET where HSTKABUL_REF = ? and HIZMET_REF = ?"),
        {m_kabul, m_muayene});
    QVERIFY2(q.next(), qPrintable(m_p->Messages.join(QLatin1Char('\n'))));
    QCOMPARE(q.value(0).toDouble(), 100.0);
    QCOMPARE(q.value(1).toDouble(), 10.0);
    m_kayit = d->findChild<QWidget*>(QStringLiteral("FormHastaM3F"));
    QVERIFY(m_kayit && m_kayit->isVisible());
    // Every tab of the record shown in the main window: a key for each action there, none of
    // them one of the ribbon's letters.
    auto* sekmeler = m_kayit->findChild<QTabWidget*>(QStringLiteral("PageControlIslem"));
    QStringList kusurlar;
    for (int i = 0; i < sekmeler->count(); ++i) {
      if (!sekmeler->isTabEnabled(i) || !sekmeler->isTabVisible(i))
        continue;
      sekmeler->setCurrentIndex(i);
      for (int k = 0; k < 3; ++k) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
      }
      for (const QString& k : TusDenetimi::TusKusurlari(m_kayit, m_w.get(), TusDenetimi::SeritHarfleri(m_w->dxRibbon1)))
        kusurlar << sekmeler->widget(i)->objectName() + QStringLiteral(": ") + k;
    }
    sekmeler->setCurrentIndex(0);
    QVERIFY2(kusurlar.isEmpty(), qPrintable(kusurlar.join(QLatin1Char('\n'))));
  }

  // Günlük › Randevu Girişi: Insert books the patient with the new doctor at today's third slot
  // (the doctor and the slot reached with Tab and Down), F2 on it moves it to tomorrow at
  // 14:00 (its end with it), PageDown goes to tomorrow, and Shift+Delete cancels it.
  void anAppointmentBookedMovedAndCancelled()
  {
    Menuden(QStringLiteral("Günlük"), {QStringLiteral("Randevu Girişi")});
    auto* g = Sayfa<TFormQueryG>();
    QVERIFY(g);
    QCOMPARE(g->objectName(), QStringLiteral("FormRandevuG"));
    const bool kaydedildi = YeniKayit([this](QWidget* f) {
      ilkgun::Yaz(f->findChild<QLineEdit*>(QStringLiteral("EditADI")), QStringLiteral("ŞÜKRÜ İLKGÜNOĞLU"));
      ilkgun::Yaz(f->findChild<QLineEdit*>(QStringLiteral("EditTELEFON")), QStringLiteral("05321112233"));
      auto* doktorlar = f->findChild<QTableView*>(QStringLiteral("GridPersonel"));
      QVERIFY(ilkgun::SekmeyleGit(doktorlar));
      const int ad = doktorlar->model()->columnCount();
      int sutun = -1;
      for (int c = 0; c < ad; ++c)
        if (doktorlar->model()->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Doktor Adı"))
          sutun = c;
      QVERIFY(sutun >= 0);
      for (int i = 0; i < 40 && doktorlar->currentIndex().siblingAtColumn(sutun).data().toString() != QStringLiteral("Nilüfer KARACA"); ++i)
        QTest::keyClick(doktorlar, Qt::Key_Down);
      QCOMPARE(doktorlar->currentIndex().siblingAtColumn(sutun).data().toString(), QStringLiteral("Nilüfer KARACA"));
      auto* saatler = f->findChild<QTableView*>(QStringLiteral("GridSaat"));
      QVERIFY(ilkgun::SekmeyleGit(saatler));
      QTest::keyClick(saatler, Qt::Key_Down);
      QTest::keyClick(saatler, Qt::Key_Down);
    });
    QVERIFY2(kaydedildi, qPrintable(m_p->Messages.join(QLatin1Char('\n'))));
    QSqlQuery q = Dm().AppConnection.Exec(QStringLiteral("select REF, TRH, TRH_BITIS, DOKTOR_REF, DURUM from TBL_RANDEVU "
                                                         "where ADI = 'ŞÜKRÜ' and SOYADI = 'İLKGÜNOĞLU'"));  // the name typed, split
    QVERIFY(q.next());
    const int ref = q.value(0).toInt();
    const QDateTime bas = q.value(1).toDateTime();
    QCOMPARE(bas.date(), ilkgun::kBugun);
    QCOMPARE(q.value(2).toDateTime(), bas.addSecs(20 * 60));  // the department's slot
    QCOMPARE(q.value(3).toInt(), m_doktor);
    QCOMPARE(q.value(4).toInt(), 0);
    QCOMPARE(g->CurrentRef(), ref);

    // Moved to tomorrow at 14:00 on its change page, its end with it.
    QVERIFY(EtkinPencere(m_w.get()));
    bool tasindi = false;
    OnModal([&](QWidget* f) {
      QVERIFY(EtkinPencere(f));
      ilkgun::Yaz(f->findChild<QAbstractSpinBox*>(QStringLiteral("EditTRH")),
                  ilkgun::kBugun.addDays(1).toString(QStringLiteral("ddMMyyyy")));
      ilkgun::Yaz(f->findChild<QComboBox*>(QStringLiteral("EditSaat1")), QStringLiteral("14:00"));
      if (QTest::currentTestFailed()) {
        f->close();
        return;
      }
      QTest::keyClick(ilkgun::Odak(), Qt::Key_F2);
      tasindi = !f->isVisible();
      if (f->isVisible())
        qobject_cast<QDialog*>(f)->reject();
    });
    QTest::keyClick(ilkgun::Odak(), Qt::Key_F2);
    QVERIFY2(tasindi, qPrintable(m_p->Messages.join(QLatin1Char('\n'))));
    QCOMPARE(Value(QStringLiteral("select TRH from TBL_RANDEVU where REF = ?"), {ref}).toDateTime(),
             QDateTime(ilkgun::kBugun.addDays(1), QTime(14, 0)));
    QCOMPARE(Value(QStringLiteral("select TRH_BITIS from TBL_RANDEVU where REF = ?"), {ref}).toDateTime(),
             QDateTime(ilkgun::kBugun.addDays(1), QTime(14, 20)));

    // Tomorrow's book, the appointment cancelled there.
    QVERIFY(EtkinPencere(m_w.get()));
    QTest::keyClick(ilkgun::Odak(), Qt::Key_PageDown);
    QTRY_VERIFY(g->LocateRef(ref));
    QTest::keyClick(ilkgun::Odak(), Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(Value(QStringLiteral("select DURUM from TBL_RANDEVU where REF = ?"), {ref}).toInt(), 5);
  }

  // Back at the desk (Günlük › Protokoller chosen again), the visit record's "Tanılar" tab:
  // two codes typed into its search, each added with Enter; "Muayene Bilgisi": the blood
  // count typed and added with Enter, with its tests' result rows; F2 saves the record with
  // its diagnoses.
  void theVisitsDiagnosesAndServices()
  {
    Menuden(QStringLiteral("Günlük"), {QStringLiteral("Protokoller")});
    QVERIFY(m_kayit && m_kayit->isVisible());
    QVERIFY2(m_kayit->isAncestorOf(ilkgun::Odak()), qPrintable(ilkgun::Odak() ? ilkgun::Odak()->objectName() : QString()));
    auto* sekmeler = m_kayit->findChild<QTabWidget*>(QStringLiteral("PageControlIslem"));
    QWidget* tanilar = m_kayit->findChild<QWidget*>(QStringLiteral("TabSheetTanilar"));
    ilkgun::SekmeyeGec(sekmeler, tanilar);
    auto* arama = tanilar->findChild<QLineEdit*>(QStringLiteral("EditArama"));
    auto* icd = tanilar->findChild<QTableView*>(QStringLiteral("GridIcd"));
    QVERIFY(arama && icd);
    for (const QString& kod : {QStringLiteral("I10"), QStringLiteral("J06.9")}) {
      QVERIFY(ilkgun::SekmeyleGit(arama));
      TypeText(arama, kod);
      // The search runs once typing pauses: its first row is the code.
      QTRY_VERIFY_WITH_TIMEOUT(icd->model() && icd->model()->rowCount() > 0 && icd->currentIndex().isValid() &&
                                   icd->model()->index(icd->currentIndex().row(), 1).data().toString().startsWith(kod),
                               5000);
      QTest::keyClick(arama, Qt::Key_Return);
    }
    QCOMPARE(Value(QStringLiteral("select string_agg(I.KOD, ',' order by T.REF) from TBL_TANILAR T join TBL_ICD_KODLARI I "
                                  "on I.REF = T.ICD_REF where T.HSTKABUL_REF = ?"),
                   {m_kabul})
                 .toString(),
             QStringLiteral("I10,J06.9"));

    QWidget* muayene = m_kayit->findChild<QWidget*>(QStringLiteral("TabSheetMuayene"));
    ilkgun::SekmeyeGec(sekmeler, muayene);
    auto* hizmet = muayene->findChild<QLineEdit*>(QStringLiteral("EditArama"));
    QVERIFY(ilkgun::SekmeyleGit(hizmet));
    TypeText(hizmet, QStringLiteral("901620"));
    QTest::keyClick(hizmet, Qt::Key_Return);
    m_tahlil = Value(QStringLiteral("select A.REF from TBL_ALINAN_HIZMET A join TBL_HIZMET H on H.REF = A.HIZMET_REF "
                                    "where A.HSTKABUL_REF = ? and H.KOD = '901620'"),
                     {m_kabul})
                   .toInt();
    QVERIFY2(m_tahlil > 0, qPrintable(m_p->Messages.join(QLatin1Char('\n'))));
    QVERIFY(Value(QStringLiteral("select count(*) from TBL_ALINAN_LAB where ALINAN_HIZ_REF = ?"), {m_tahlil}).toInt() > 0);

    QTest::keyClick(ilkgun::Odak(), Qt::Key_F2);
    QCOMPARE(Value(QStringLiteral("select ICD_KODLARI from TBL_HSTKABUL where REF = ?"), {m_kabul}).toString(),
             QStringLiteral("I10, J06.9"));
  }

  // "E-Reçeteler": Insert opens a new prescription with the visit's diagnoses; on its drugs'
  // tab Tab reaches "İlaç Ekle" and Enter presses it, the drug picked by its name, and F2
  // stores it. The list's "Yazdır" prints it: the paper names the patient and the drug.
  void aPrescriptionAndItsPrint()
  {
    QVERIFY(m_kayit && m_kayit->isVisible());
    QVERIFY(EtkinPencere(m_w.get()));
    auto* sekmeler = m_kayit->findChild<QTabWidget*>(QStringLiteral("PageControlIslem"));
    QWidget* receteler = m_kayit->findChild<QWidget*>(QStringLiteral("TabSheetReceteler"));
    ilkgun::SekmeyeGec(sekmeler, receteler);
    auto* liste = receteler->findChild<TFormQueryG*>(QStringLiteral("FormReceteG"));
    QVERIFY(liste);
    QVERIFY(ilkgun::SekmeyleGit(liste->DBGrid));
    const bool kaydedildi = YeniKayit([](QWidget* f) {
      auto* sayfalar = f->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
      QWidget* ilaclar = f->findChild<QWidget*>(QStringLiteral("TabSheetIlaclar"));
      ilkgun::SekmeyeGec(sayfalar, ilaclar);
      QAbstractButton* ekle = nullptr;
      for (QAbstractButton* b : ilaclar->findChildren<QAbstractButton*>())
        if (CaptionTemizle(b->text()) == QStringLiteral("İlaç Ekle"))
          ekle = b;
      QVERIFY(ilkgun::SekmeyleGit(ekle));
      ilkgun::YeniPencerede([](QWidget* s) {
        QVERIFY(EtkinPencere(s));
        QVERIFY(ilkgun::Odak());
        ilkgun::SecicidenSec(s, QStringLiteral("PAROL"));
      });
      QTest::keyClick(ekle, Qt::Key_Return);
      QVERIFY(EtkinPencere(f));
    });
    QVERIFY2(kaydedildi, qPrintable(m_p->Messages.join(QLatin1Char('\n'))));
    const int recete = Value(QStringLiteral("select max(REF) from TBL_RECETE where HSTKABUL_REF = ?"), {m_kabul}).toInt();
    QVERIFY(recete > 0);
    QCOMPARE(Value(QStringLiteral("select string_agg(KOD, ',' order by TIP, SIRA) from TBL_RECETE_SATIR where RECETE_REF = ?"),
                   {recete})
                 .toString(),
             QStringLiteral("I10,J06.9,8699536090115"));

    const QString pdf = m_dir.filePath(QStringLiteral("recete.pdf"));
    QString baslik;
    ilkgun::OnizlemedenPdfe(*m_p, pdf, baslik);
    QVERIFY(EtkinPencere(m_w.get()));
    ilkgun::Bas(liste, QStringLiteral("Yazdır"));
    QVERIFY(!baslik.isEmpty());
    const QString metin = ilkgun::PdfMetni(pdf);
    QVERIFY2(metin.contains(QStringLiteral("İLKGÜNOĞLU")) && metin.contains(QStringLiteral("PAROL 500 MG")), qPrintable(metin));
  }

  // The visit record's "Lab.Sonuçları" (Ctrl+Shift+L) opens the laboratory screen on the
  // admission: each sub-test's result typed into its cell (reached with Tab and the arrows),
  // "Tümünü Onayla" by its key approves the line and its results, and Ctrl+P prints the
  // result paper with each result under the centre's heading.
  void theLaboratoryResultsApprovalAndPaper()
  {
    QVERIFY(m_kayit && m_kayit->isVisible());
    QVERIFY(EtkinPencere(m_w.get()));
    QVERIFY(m_kayit->isAncestorOf(ilkgun::Odak()));
    const QString pdf = m_dir.filePath(QStringLiteral("lab.pdf"));
    QString baslik;
    bool girildi = false;
    ilkgun::YeniPencerede([&](QWidget* f) {
      const auto kapat = qScopeGuard([f] {
        if (f->isVisible())
          qobject_cast<QDialog*>(f)->reject();
      });
      QVERIFY(EtkinPencere(f));
      auto* alt = f->findChild<QTableView*>(QStringLiteral("GridAltDeger"));
      QVERIFY(alt);
      QVERIFY(ilkgun::SekmeyleGit(alt));
      int sonuc = -1;
      for (int c = 0; c < alt->model()->columnCount(); ++c)
        if (alt->model()->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Sonuç"))
          sonuc = c;
      QVERIFY(sonuc >= 0);
      QTest::keyClick(alt, Qt::Key_Home, Qt::ControlModifier);
      QHeaderView* h = alt->horizontalHeader();
      for (int i = 0; i < 30 && alt->currentIndex().column() != sonuc; ++i)
        QTest::keyClick(alt, h->visualIndex(alt->currentIndex().column()) < h->visualIndex(sonuc) ? Qt::Key_Right : Qt::Key_Left);
      QCOMPARE(alt->currentIndex().column(), sonuc);
      const QHash<QString, QString> degerler{{QStringLiteral("Hemoglobin"), QStringLiteral("13,9")},
                                             {QStringLiteral("Lökosit"), QStringLiteral("7,2")},
                                             {QStringLiteral("Trombosit"), QStringLiteral("250")},
                                             {QStringLiteral("Hematokrit"), QStringLiteral("42")}};
      int ad = -1;
      for (int c = 0; c < alt->model()->columnCount(); ++c)
        if (alt->model()->headerData(c, Qt::Horizontal).toString().contains(QStringLiteral("Tahlil")))
          ad = c;
      QVERIFY(ad >= 0);
      for (int r = 0; r < alt->model()->rowCount(); ++r) {
        const QString test = alt->model()->index(alt->currentIndex().row(), ad).data().toString();
        QVERIFY2(degerler.contains(test), qPrintable(test));
        TypeText(alt, degerler.value(test).left(1));
        QWidget* e = ilkgun::Odak();
        QVERIFY2(e && alt->viewport()->isAncestorOf(e), "hücre açılmadı");
        TypeText(e, degerler.value(test).mid(1));
        QTest::keyClick(e, Qt::Key_Return);
        QTRY_VERIFY2_WITH_TIMEOUT(ilkgun::Odak() == alt, "Enter hücreden çıkarken liste odağı bıraktı", 2000);
        QTest::keyClick(ilkgun::Odak(), Qt::Key_Down);
      }
      ilkgun::Bas(f, QStringLiteral("Tümünü Onayla"));
      girildi = true;
      ilkgun::OnizlemedenPdfe(*m_p, pdf, baslik);
      QTest::keyClick(ilkgun::Odak(), Qt::Key_P, Qt::ControlModifier);
    });
    QTest::keyClick(ilkgun::Odak(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(girildi);
    QCOMPARE(Value(QStringLiteral("select LAB_DURUM from TBL_ALINAN_HIZMET where REF = ?"), {m_tahlil}).toInt(), 1);
    QCOMPARE(Value(QStringLiteral("select string_agg(T.ACK || '=' || L.SONUC, ',' order by T.SIRANO) from TBL_ALINAN_LAB L "
                                  "join TBL_TAHLIL_TNM T on T.REF = L.TAHLIL_TNM_REF where L.ALINAN_HIZ_REF = ? and L.DURUM = 1"),
                   {m_tahlil})
                 .toString(),
             QStringLiteral("Hemoglobin=13,9,Lökosit=7,20,Trombosit=250,Hematokrit=42,0"));  // in their formats
    QVERIFY(!baslik.isEmpty());
    const QString metin = ilkgun::PdfMetni(pdf);
    const QStringList satirlar = metin.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(satirlar.value(0).trimmed() == QStringLiteral("İLKGÜN TIP MERKEZİ") &&
                 satirlar.value(1).trimmed() == QStringLiteral("LABORATUVARI") && metin.contains(QStringLiteral("İLKGÜNOĞLU")),
             qPrintable(metin));
    for (const char* t : {"Hemoglobin +13,9", "Lökosit +7,20", "Trombosit +250", "Hematokrit +42,0"})
      QVERIFY2(metin.contains(QRegularExpression(QString::fromUtf8(t))), qPrintable(metin));
  }

  // The visit record's "Vezne" (Ctrl+Shift+V): the patient's share proposed and collected
  // with F2, the focus then at the next payment's amount; "Hastaya ücret iadesi" chosen with
  // the arrows, the collection's row reached in the account with Tab and the arrows, 0,50
  // typed and F2: half a lira goes back. Raporlar › Günlük Vezne Raporu, Ctrl+P: the day's
  // cash report names the patient, the collection and the refund.
  void theCashDeskCollectionRefundAndReport()
  {
    QVERIFY(m_kayit && m_kayit->isVisible());
    QVERIFY(EtkinPencere(m_w.get()));
    QVERIFY(m_kayit->isAncestorOf(ilkgun::Odak()));
    const double pay = Value(QStringLiteral("select sum(TUTAR) from TBL_CHISLEM where CARI_REF = ? and TIP = 0"), {m_kabul}).toDouble();
    QVERIFY(pay > 0);
    const QLocale tr(QLocale::Turkish);
    bool bitti = false;
    m_p->Messages.clear();
    ilkgun::YeniPencerede([&](QWidget* f) {
      const auto kapat = qScopeGuard([f] {
        if (f->isVisible())
          qobject_cast<QDialog*>(f)->reject();
      });
      QVERIFY(EtkinPencere(f));
      auto* tutar = f->findChild<QLineEdit*>(QStringLiteral("EditTutar"));
      QCOMPARE(tutar->text(), tr.toString(pay, 'f', 2));
      auto* odeme = f->findChild<QComboBox*>(QStringLiteral("EditOdemeTuru"));
      QVERIFY(odeme->count() > 0);
      ilkgun::Yaz(odeme, odeme->itemText(0));
      QTest::keyClick(ilkgun::Odak(), Qt::Key_F2);
      QTRY_VERIFY(m_p->Messages.contains(QStringLiteral("info: Kayıt eklendi!")));
      QCOMPARE(ilkgun::Odak(), static_cast<QWidget*>(tutar));  // the next payment starts at its amount

      auto* tip = f->findChild<QComboBox*>(QStringLiteral("ComboIslemTipi"));
      QVERIFY(ilkgun::SekmeyleGit(tip));
      const int iade = tip->findData(1);
      QCOMPARE(tip->itemText(iade), QStringLiteral("Hastaya ücret iadesi"));
      for (int i = 0; i < 20 && tip->currentIndex() != iade; ++i)
        QTest::keyClick(tip, tip->currentIndex() < iade ? Qt::Key_Down : Qt::Key_Up);
      QCOMPARE(tip->currentIndex(), iade);
      auto* hesap = f->findChild<QTableView*>(QStringLiteral("GridHesap"));
      QVERIFY(ilkgun::SekmeyleGit(hesap));
      int tur = -1;
      for (int c = 0; c < hesap->model()->columnCount(); ++c)
        if (hesap->model()->headerData(c, Qt::Horizontal).toString() == QStringLiteral("İşlem Türü"))
          tur = c;
      QVERIFY(tur >= 0);
      QTest::keyClick(hesap, Qt::Key_Home, Qt::ControlModifier);
      for (int i = 0; i < 20 && hesap->currentIndex().siblingAtColumn(tur).data().toString() != QStringLiteral("Hastadan tahsilat"); ++i)
        QTest::keyClick(hesap, Qt::Key_Down);
      QCOMPARE(hesap->currentIndex().siblingAtColumn(tur).data().toString(), QStringLiteral("Hastadan tahsilat"));
      ilkgun::Yaz(tutar, QStringLiteral("0,50"));
      m_p->Messages.clear();
      QTest::keyClick(ilkgun::Odak(), Qt::Key_F2);
      QTRY_VERIFY(m_p->Messages.contains(QStringLiteral("info: Kayıt eklendi!")));
      bitti = true;
    });
    QTest::keyClick(ilkgun::Odak(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY2(bitti, qPrintable(m_p->Messages.join(QLatin1Char('\n'))));
    QCOMPARE(Value(QStringLiteral("select -sum(TUTAR) from TBL_CHISLEM where CARI_REF = ? and TIP = 10"), {m_kabul}).toDouble(), pay);
    QCOMPARE(Value(QStringLiteral("select sum(TUTAR) from TBL_CHISLEM where CARI_REF = ? and TIP = 1"), {m_kabul}).toDouble(), 0.5);

    Menuden(QStringLiteral("Raporlar"), {QStringLiteral("Günlük Vezne Raporu")});
    QWidget* r = SayfaEkrani(QStringLiteral("FormVezneR"));
    QVERIFY(r);
    const QString pdf = m_dir.filePath(QStringLiteral("vezne.pdf"));
    QString baslik;
    ilkgun::OnizlemedenPdfe(*m_p, pdf, baslik);
    QTest::keyClick(ilkgun::Odak(), Qt::Key_P, Qt::ControlModifier);
    QVERIFY(!baslik.isEmpty());
    const QString metin = ilkgun::PdfMetni(pdf);
    QVERIFY2(metin.contains(QStringLiteral("İLKGÜNOĞLU")) && metin.contains(tr.toString(pay, 'f', 2)) && metin.contains(QStringLiteral("0,50")),
             qPrintable(metin));
  }

  // İşlemler › Protokol İşlemleri: F3 lists the day's admissions, Down reaches the patient's,
  // "Fatura (Kurum)" from its button's menu by their letters opens the institution's invoice
  // of the admission's lines, F2 stores it; Ctrl+P prints it: the paper names the patient,
  // the invoice's number and its amount.
  void theInstitutionsInvoiceAndItsPaper()
  {
    Menuden(QStringLiteral("İşlemler"), {QStringLiteral("Protokol İşlemleri")});
    auto* g = Sayfa<TFormQueryG>();
    QVERIFY(g);
    QCOMPARE(g->objectName(), QStringLiteral("FormHstKabulG"));
    QTest::keyClick(ilkgun::Odak(), Qt::Key_F3);
    QTRY_VERIFY(g->QueryG.Active() && !g->QueryG.IsEmpty());
    QVERIFY(ilkgun::SekmeyleGit(g->DBGrid));
    QTest::keyClick(g->DBGrid, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 300 && g->CurrentRef() != m_kabul; ++i)
      QTest::keyClick(g->DBGrid, Qt::Key_Down);
    QCOMPARE(g->CurrentRef(), m_kabul);
    const double kurum =
        Value(QStringLiteral("select sum(KURUM_TUTAR) from TBL_ALINAN_HIZMET where HSTKABUL_REF = ?"), {m_kabul}).toDouble();
    QVERIFY(kurum > 0);
    bool kaydedildi = false;
    ilkgun::YeniPencerede([&](QWidget* f) {
      const auto kapat = qScopeGuard([f] {
        if (f->isVisible())
          qobject_cast<QDialog*>(f)->reject();
      });
      QVERIFY(EtkinPencere(f));
      QTest::keyClick(ilkgun::Odak(), Qt::Key_F2);
      kaydedildi = !f->isVisible();
    });
    HarfleSec(QStringLiteral("Fatura (Kurum)"));
    ilkgun::Bas(g, QStringLiteral("Fatura (Kurum)"));
    QVERIFY2(kaydedildi, qPrintable(m_p->Messages.join(QLatin1Char('\n'))));
    QSqlQuery q = Dm().AppConnection.Exec(
        QStringLiteral("select REF, FISNO, TOPLAM, TUTAR, coalesce(KDV1_TUTAR, 0) + coalesce(KDV2_TUTAR, 0) + coalesce(KDV3_TUTAR, 0) "
                       "from TBL_FATURA where HSTKABUL_REF = ? and TIPI = 7"),
        {m_kabul});
    QVERIFY(q.next());
    const int fatura = q.value(0).toInt();
    const QString no = q.value(1).toString();
    QCOMPARE(q.value(2).toDouble(), kurum);  // the institution's shares, with their tax on top
    const double tutar = q.value(3).toDouble();
    QCOMPARE(tutar, kurum + q.value(4).toDouble());
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_FATURA_SATIR where FISREF = ?"), {fatura}).toInt(), 2);

    QVERIFY(EtkinPencere(m_w.get()));
    const QString pdf = m_dir.filePath(QStringLiteral("fatura.pdf"));
    QString baslik;
    ilkgun::OnizlemedenPdfe(*m_p, pdf, baslik);
    QTest::keyClick(ilkgun::Odak(), Qt::Key_P, Qt::ControlModifier);
    QVERIFY(!baslik.isEmpty());
    const QString metin = ilkgun::PdfMetni(pdf);
    const QLocale tr(QLocale::Turkish);
    QVERIFY2(metin.contains(QStringLiteral("İLKGÜNOĞLU")) && metin.contains(no) && metin.contains(tr.toString(tutar, 'f', 2)),
             qPrintable(metin));
  }
};

QTEST_MAIN(test_ilkgunmenuden)
#include "test_ilkgunmenuden.moc"
