// Every date box of every screen, typed into key by key as a user types into it, over the
// demonstration centre after a real login: each screen is opened as its menu action opens it
// (or, for a screen no action opens, as the main window's ShowForm does), in an active window,
// and each date box it shows is typed into. A day alone ("17") is that day of the month the box
// shows, on the workstation's clock. A day typed with dots ("29.02.2024", a leap day) or
// without ("12031978") is the box's date, or refused naming the box where the box takes no such
// day; a day that is none ("31.04.2026") is refused, naming the box by the caption the user sees.
// An action that reads a box refuses while the box holds such a day.
#include "AnaMenu.h"
#include "AnaMenuF.h"
#include "CurrentParam.h"
#include "DM.h"
#include "DemoData.h"
#include "EkranYolu.h"
#include "FakeUser.h"
#include "KorBars.h"
#include "KorError.h"
#include "KorGirdi.h"
#include "KorStil.h"
#include "LoginF.h"
#include "ReportM.h"
#include "ScreenRegistry.h"
#include "EkranGezisi.h"
#include "ProgramBasi.h"
#include "TestDatabase.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDateTimeEdit>
#include <QDialog>
#include <QMenu>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {
const QSet<QString> kTarihkutulariAcilmayanlar{QStringLiteral("TFormMSVSDetayF")};  // see test_ekranlar
// Screens not opened alone here, each with why.
const QHash<QString, QString> kSatirsiz{
    {QStringLiteral("TFormReceteF"), QStringLiteral("opened alone it holds no prescription row: its bound boxes have no "
                                                    "columns to write to, typing or closing raises \"'HSTKABUL_REF' "
                                                    "alanı bulunamadı\"")}};

// What the box made of the typed keys: its day, or the message it refused them with.
QString Yaz(QDateTimeEdit* e, const QString& tuslar)
{
  e->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(e, tuslar);
  try {
    KorTarihDenetle(e);  // as a save asks the box
  } catch (const EKorError& x) {
    return x.Message();
  }
  return e->date().toString(QStringLiteral("dd.MM.yyyy"));
}

bool GunKutusu(const QDateTimeEdit* e)
{
  const QString f = e->displayFormat();
  return f.contains(QLatin1Char('d')) && f.contains(QLatin1Char('M')) && f.contains(QLatin1String("yyyy"));
}
}  // namespace

class test_tarihkutulari : public QObject {
  Q_OBJECT
  TProgramBasi m_program;

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_program.Baslat("test_tarihkutulari", ProgramGorunumu);
  }
  void cleanupTestCase() { m_program.Bitir(); }

  void everyDateBoxTyped()
  {
    TFakePrompter p;
    TFakeLauncher launcher;
    TFormAnaMenu w(*m_program.Dm);
    w.resize(1280, 768);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QStringList kusurlar;
    QString simdiki;
    int kutular = 0;
    QSet<QString> acilan;

    // Each date box the screen shows, in its window made active first.
    const auto dene = [&](QWidget* ekran) {
      if (kSatirsiz.contains(ekran->property("ScreenClass").toString()))
        return;
      QWidget* top = ekran->window();
      QApplication::setActiveWindow(top);
      if (!QTest::qWaitForWindowActive(top)) {
        kusurlar << QStringLiteral("%1: penceresi etkin olmadı").arg(simdiki);
        return;
      }
      for (QDateTimeEdit* e : ekran->findChildren<QDateTimeEdit*>()) {
        if (!e->isVisible() || !e->isEnabled() || e->isReadOnly() || !GunKutusu(e))
          continue;
        ++kutular;
        const QString ad = QStringLiteral("%1 › %2").arg(simdiki, e->objectName());
        const QString baslik = KorKutuBasligi(e);
        if (baslik.isEmpty()) {
          kusurlar << QStringLiteral("%1: kutunun başlığı yok").arg(ad);
          continue;
        }
        if (e->timeSpec() != Qt::LocalTime)
          kusurlar << QStringLiteral("%1: kutu yerel saatte değil").arg(ad);
        const QString reddi = QStringLiteral("\"%1\" ").arg(baslik);
        const QDate once = e->date();
        const bool bosMu = !e->specialValueText().isEmpty() && e->dateTime() == e->minimumDateTime();
        // A day alone goes into the month and year the box shows (today's in an empty box), on the
        // workstation's clock, not the day before.
        const QDate ay = bosMu ? QDate::currentDate() : once;
        const QString gun17 = QDate(ay.year(), ay.month(), 17).toString(QStringLiteral("dd.MM.yyyy"));
        for (const auto& [tuslar, gun] : {std::pair{QStringLiteral("17"), gun17},
                                          std::pair{QStringLiteral("29.02.2024"), QStringLiteral("29.02.2024")},
                                          std::pair{QStringLiteral("12031978"), QStringLiteral("12.03.1978")},
                                          std::pair{QStringLiteral("31.04.2026"), QString()}}) {
          QString sonuc;
          try {
            sonuc = Yaz(e, tuslar);
          } catch (const EKorError& x) {
            sonuc = QStringLiteral("yazarken hata: ") + x.Message();
          } catch (const std::exception& x) {
            sonuc = QStringLiteral("yazarken hata: ") + QString::fromUtf8(x.what());
          } catch (...) {
            sonuc = QStringLiteral("yazarken bilinmeyen bir hata");
          }
          if (sonuc == gun && !gun.isEmpty())
            continue;
          if (!sonuc.startsWith(reddi))
            kusurlar << QStringLiteral("%1: \"%2\" yazıldı, kutu \"%3\" diyor (başlığı \"%4\")").arg(ad, tuslar, sonuc, baslik);
        }
        // Put back as it was, so the screen closes as it opened.
        try {
          if (bosMu) {
            e->setFocus(Qt::TabFocusReason);
            QTest::keyClick(e, Qt::Key_Delete);
            KorTarihDenetle(e);
          } else {
            Yaz(e, once.toString(QStringLiteral("ddMMyyyy")));
          }
        } catch (const EKorError& x) {
          kusurlar << QStringLiteral("%1: eski tarihi geri yazarken hata: %2").arg(ad, x.Message());
        } catch (...) {
          kusurlar << QStringLiteral("%1: eski tarihi geri yazarken bilinmeyen bir hata").arg(ad);
        }
        if (KorTarihReddedildi(e))
          kusurlar << QStringLiteral("%1: eski tarihi %2 geri yazılamadı").arg(ad, once.toString(QStringLiteral("dd.MM.yyyy")));
      }
    };

    // A window opened modally is typed into and closed; one it opens in turn the same way.
    QTimer modal;
    modal.setInterval(100);
    connect(&modal, &QTimer::timeout, this, [&] {
      if (QWidget* menu = QApplication::activePopupWidget())
        menu->close();
      QWidget* m = QApplication::activeModalWidget();
      if (!m)
        return;
      modal.stop();  // not again while this one is typed into
      acilan.insert(m->property("ScreenClass").toString().isEmpty() ? QString::fromLatin1(m->metaObject()->className())
                                                                    : m->property("ScreenClass").toString());
      try {
        dene(m);
      } catch (const std::exception& x) {
        kusurlar << QStringLiteral("%1: yazarken hata: %2").arg(simdiki, QString::fromUtf8(x.what()));
      }
      CevapsizKapat(m);
      modal.start();
    });
    modal.start();

    const auto ac = [&](const QString& ne, const std::function<void()>& adim) {
      simdiki = ne;
      const int sayfa = w.FormControl->count();
      try {
        adim();
      } catch (...) {
        return;  // opening is test_ekranlar's to judge
      }
      while (w.FormControl->count() > sayfa) {
        QWidget* page = w.FormControl->widget(w.FormControl->count() - 1);
        QWidget* screen = TFormAnaMenuF::PageScreen(page);
        w.FormControl->setCurrentWidget(page);
        if (screen)
          acilan.insert(screen->property("ScreenClass").toString());
        if (screen && screen->isVisible()) {
          simdiki = ne + QStringLiteral(" (") + screen->property("ScreenClass").toString() + QLatin1Char(')');
          try {
            dene(screen);
          } catch (const std::exception& x) {
            kusurlar << QStringLiteral("%1: yazarken hata: %2").arg(simdiki, QString::fromUtf8(x.what()));
          }
        }
        try {
          w.ActionPencereyiKapatExecute();
        } catch (const std::exception& x) {
          kusurlar << QStringLiteral("%1: kapatırken hata: %2").arg(simdiki, QString::fromUtf8(x.what()));
        }
        if (w.FormControl->count() > sayfa && w.FormControl->widget(w.FormControl->count() - 1) == page)
          delete page;  // a screen that would not close
      }
    };

    HerEkran(
        w, acilan, [&](const QString& cls) { return kTarihkutulariAcilmayanlar.contains(cls) || kSatirsiz.contains(cls); }, ac);
    modal.stop();
    qInfo("%d tarih kutusuna yazıldı", kutular);
    QVERIFY(kutular > 20);
    QVERIFY2(kusurlar.isEmpty(), qPrintable(QLatin1Char('\n') + kusurlar.join(QLatin1Char('\n'))));
  }

  // A screen's own action that reads a date box, pressed while the box holds a day it refused:
  // told once, naming the box, with the focus in it and the day still shown, and nothing is
  // sent to the server (no search by the day the box had before, no question, no request).
  void refusedDateStopsAction_data()
  {
    QTest::addColumn<QString>("ekran");
    QTest::addColumn<QString>("kutu");
    QTest::addColumn<QString>("eylem");  // a button, else an action, by its object name
    QTest::addColumn<QString>("baslik");
    const auto satir = [](const char* ad, const char* ekran, const char* kutu, const char* eylem, const QString& baslik) {
      QTest::newRow(ad) << QString::fromLatin1(ekran) << QString::fromLatin1(kutu) << QString::fromLatin1(eylem) << baslik;
    };
    satir("price copy", "TFormFiyatKopyalaF", "EditTarih1", "ActionKopyala", QStringLiteral("Tarih"));
    satir("accrual list", "TFormThkKapa", "EditFatBas", "BtnBul", QStringLiteral("Fatura Baş."));
    satir("bulk invoicing list", "TFormFaturalandirToplu", "EditIlkTrh", "Button1", QStringLiteral("İlk/Son Tarih"));
    satir("cash desk list", "TFormVezneF", "EditIlkTarih", "ActionIslemGuncelle", QStringLiteral("Tarih"));
    satir("debtors", "TFormVezneF", "EditIlkMuayeneTrh", "ActionBorcluGuncelle", QStringLiteral("Muayene Tarihi"));
    satir("current account", "TFormCHIslemG", "EditIlkTrh", "ActionBul", QStringLiteral("İlk Trh."));
    satir("lab income", "TFormLaboratuvarGelirG", "EditBasTrh", "ActionBul", QStringLiteral("Baş.Tarihi"));
    satir("radiology", "TFormRadyolojiArasG", "EditBasTrh", "ActionBul", QStringLiteral("Baş.Tarihi"));
    satir("online protocols", "TFormGirIslemDetG", "EditIlkTarih", "ActionOPListesi", QStringLiteral("İlk Tabrcu.Trh."));
    satir("outpatient desk", "TFormPoliklinikG", "EditTarih1", "ActionYenile", QStringLiteral("Tarih"));
    satir("appointment book", "TFormRandevuG", "EditIlkTarih", "ActionSonrakiGun", QStringLiteral("İlk Tarih"));
    satir("discharge list", "TFormHastaKapatTF", "EditIlkTrh", "ActionKayitBul", QStringLiteral("İlk Tarih"));
  }
  void refusedDateStopsAction()
  {
    QFETCH(QString, ekran);
    QFETCH(QString, kutu);
    QFETCH(QString, eylem);
    QFETCH(QString, baslik);
    TFakePrompter p;
    p.Answers = {0, 0, 0};  // a question asked all the same is answered No: nothing goes out
    TFakeLauncher launcher;
    std::unique_ptr<QWidget> w(TScreenRegistry::Create(ekran, nullptr));
    QVERIFY(w);
    w->resize(1280, 768);
    QVERIFY(Goster(w.get()));
    auto* e = w->findChild<QDateTimeEdit*>(kutu);
    QVERIFY(e);
    for (QWidget* x = e; x && x != w.get(); x = x->parentWidget())  // the box's own tab, as the user picks it
      if (auto* t = x->parentWidget() ? qobject_cast<QTabWidget*>(x->parentWidget()->parentWidget()) : nullptr;
          t && t->indexOf(x) >= 0)
        t->setCurrentWidget(x);
    QTRY_VERIFY(e->isVisible());
    p.Messages.clear();
    TarihYaz(e, QStringLiteral("31042026"));

    QStringList giden;
    m_program.Dm->SetStatementRecorder([&giden](const QString& s) { giden << s; });
    if (auto* b = w->findChild<QAbstractButton*>(eylem)) {
      QTest::mouseClick(b, Qt::LeftButton);
    } else {
      auto* a = w->findChild<QAction*>(eylem);
      QVERIFY(a);
      QVERIFY(a->isEnabled());
      a->trigger();
    }
    QCoreApplication::processEvents();  // the box's own telling, had the action not told it
    m_program.Dm->SetStatementRecorder({});
    QCOMPARE(p.Messages, QStringList{QStringLiteral("error: \"%1\" alanına girilen 31.04.2026 geçerli bir tarih değil.").arg(baslik)});
    QVERIFY2(giden.isEmpty(), qPrintable(giden.join(QLatin1Char('\n'))));
    QCOMPARE(e->text(), QStringLiteral("31.04.2026"));
    QCOMPARE(QApplication::focusWidget(), e);
  }
};

QTEST_MAIN(test_tarihkutulari)
#include "test_tarihkutulari.moc"
