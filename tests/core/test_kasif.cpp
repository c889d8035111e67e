// The explorer: every screen of the program opened over the demonstration centre after a real
// login, as its menu action opens it (or, for a screen no action opens, as the main window's
// ShowForm does), and every edit box it shows typed into key by key, one hostile value at a
// time from one table, each followed by the screen's save (F2). It fails, naming the screen,
// the box, the value and the key, on an exception that escapes, a save that does not return
// within its bound, a message that is raw (the server's, the driver's or Qt's English text, an
// SQLSTATE, an exception's bare text), and a value stored other than the box shows without a
// word. The screens are shared out over several programs (KASIF_PARCA "i/n") so that CTest runs
// them side by side.
#include "AnaMenu.h"
#include "AnaMenuF.h"
#include "CurrentParam.h"
#include "DM.h"
#include "EkranYolu.h"
#include "FakeUser.h"
#include "HamIleti.h"
#include "KorBars.h"
#include "KorError.h"
#include "KorFieldLink.h"
#include "KorStil.h"
#include "KotuGirdi.h"
#include "EkranGezisi.h"
#include "ProgramBasi.h"
#include "ScreenRegistry.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

namespace {
// Screens the explorer does not drive, each with why (see test_ekranlar and test_tarihkutulari).
const QHash<QString, QString> kSurulmeyen{
    {QStringLiteral("TFormMSVSDetayF"), QStringLiteral("opens only from an additional package's service line")},
    {QStringLiteral("TFormReceteF"), QStringLiteral("opened alone it holds no prescription row")},
    {QStringLiteral("TFormHastaM2F"), QStringLiteral("no action opens it alone: its callers hand it the admission it edits, "
                                                     "without which its boxes have no columns to write to")}};

// The hostile values, each typed whole into a box before the save.
struct TDeger {
  const char* Ad;
  QString Metin;
};
const QList<TDeger>& Degerler()
{
  static const QList<TDeger> d{
      {"boşaltılmış", QString()},
      {"300 Ş", QString(300, QChar(0x015E))},
      {"SQL", QStringLiteral("'; DROP TABLE tbl_x; --")},
      {"O'Brien", QStringLiteral("O'Brien")},
      {"joker", QStringLiteral("%_\\")},
      {"boşluklu", QStringLiteral("  padded  ")},
      {"sekme", QStringLiteral("a\tb")},
      {"satır sonu", QStringLiteral("a\nb")},
      {"31.04.2026", QStringLiteral("31.04.2026")},
      {"29.02.2025", QStringLiteral("29.02.2025")},
      {"29.02.2024", QStringLiteral("29.02.2024")},
      {"00.00.0000", QStringLiteral("00.00.0000")},
      {"-1", QStringLiteral("-1")},
      {"1e309", QStringLiteral("1e309")},
      {"20 basamak", QStringLiteral("99999999999999999999")},
      {"12,345", QStringLiteral("12,345")},
      {"1.234,56", QStringLiteral("1.234,56")},
      {"Türkçe", QStringLiteral("ÇĞİÖŞÜçğıöşü")},
  };
  return d;
}

bool Hata(const QString& m)
{
  return m.startsWith(QLatin1String("error: ")) || m.startsWith(QLatin1String("warning: "));
}

// The parts of the screen that take typing, as the user sees them.
QList<QWidget*> Kutular(QWidget* ekran)
{
  QList<QWidget*> r;
  for (QWidget* w : ekran->findChildren<QWidget*>()) {
    if (!w->isVisible() || !w->isEnabled())
      continue;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
      if (e->isReadOnly() || qobject_cast<QAbstractSpinBox*>(e->parentWidget()))
        continue;
      if (auto* c = qobject_cast<QComboBox*>(e->parentWidget()); c && !c->isEditable())
        continue;
      r << e;
    } else if (auto* d = qobject_cast<QDateTimeEdit*>(w)) {
      if (!d->isReadOnly())
        r << d;
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
      if (!m->isReadOnly())
        r << m;
    }
  }
  return r;
}

// Typed into a line box as a user types it: the old text selected and deleted, then each
// letter; a tab or a line break, which no key puts into a box, comes pasted.
void Yaz(QWidget* k, const QString& metin)
{
  if (auto* m = qobject_cast<QPlainTextEdit*>(k)) {
    m->setFocus();
    m->selectAll();
    QTest::keyClick(m, Qt::Key_Backspace);
    for (const QChar c : metin) {
      if (c == QLatin1Char('\n'))
        QTest::keyClick(m, Qt::Key_Return);
      else if (c == QLatin1Char('\t'))
        m->insertPlainText(QStringLiteral("\t"));  // Tab moves on: a tab comes pasted
      else
        TypeText(m, QString(c));
    }
    return;
  }
  auto* e = qobject_cast<QLineEdit*>(k);
  if (!e)
    return;
  if (std::any_of(metin.cbegin(), metin.cend(), [](QChar c) { return c.category() == QChar::Other_Control; })) {
    KutuyaYaz(e, metin);
    return;
  }
  e->setFocus();
  e->selectAll();
  QTest::keyClick(e, Qt::Key_Backspace);
  TypeText(e, metin);
}

// The value a date box takes from the table: only what could be a day.
bool GunMu(const QString& s)
{
  return s.isEmpty() || QRegularExpression(QStringLiteral("^[0-9]{2}\\.[0-9]{2}\\.[0-9]{4}$")).match(s).hasMatch();
}

// The stored value of the box's field, read back from its table: false when the box is not
// bound to a stored row.
bool Saklanan(QWidget* kutu, QWidget* ekran, TKorConnection& c, QString& alan, QVariant& deger)
{
  for (TKorFieldLink* l : ekran->findChildren<TKorFieldLink*>()) {
    alan = l->BoundField(kutu);
    if (alan.isEmpty())
      continue;
    auto* q = dynamic_cast<TKorQuery*>(l->DataSet());
    if (!q || !q->Active() || q->State() != TDataSetState::dsBrowse || q->IsEmpty() || q->TableName().isEmpty() ||
        q->TableName().startsWith(QLatin1Char('#')) || q->FindField(q->KeyFieldName) < 0 || q->FindField(alan) < 0)
      return false;
    if (alan.compare(q->KeyFieldName, Qt::CaseInsensitive) == 0)
      return false;  // a key the program gives
    const QVariant key = q->FieldByName(q->KeyFieldName).Value();
    try {
      QSqlQuery r = c.Exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(alan, q->TableName(), q->KeyFieldName), {key});
      if (!r.next())
        return false;
      deger = r.value(0);
    } catch (const EKorError&) {
      return false;
    }
    return true;
  }
  return false;
}

// Whether the stored value is what the box shows.
bool AyniMi(const QString& gorunen, const QVariant& saklanan)
{
  if (saklanan.isNull())
    return gorunen.trimmed().isEmpty();
  switch (saklanan.typeId()) {
  case QMetaType::Double:
  case QMetaType::Int:
  case QMetaType::LongLong:
  case QMetaType::Short: {
    bool ok = false;
    static const QLocale tr(QLocale::Turkish, QLocale::Turkey);
    double d = tr.toDouble(gorunen.trimmed(), &ok);
    if (!ok)
      d = gorunen.trimmed().toDouble(&ok);
    return ok && std::abs(d - saklanan.toDouble()) < 0.005;
  }
  case QMetaType::QDate:
  case QMetaType::QDateTime:
    return true;  // the date boxes have a test of their own
  default:
    return saklanan.toString() == gorunen;
  }
}
}  // namespace

class test_kasif : public QObject {
  Q_OBJECT
  TProgramBasi m_program;

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_program.Baslat("test_kasif", [] {
      GridTextsYukle();
      KorStilKur();
    });
  }
  void cleanupTestCase() { m_program.Bitir(); }

  void everyBoxTypedAndSaved()
  {
    int parca = 0, parcalar = 1;
    if (const QStringList p = qEnvironmentVariable("KASIF_PARCA").split(QLatin1Char('/')); p.size() == 2) {
      parca = p[0].toInt();
      parcalar = std::max(1, p[1].toInt());
    }
    TFakePrompter p;
    TFakeLauncher launcher;
    TFormAnaMenu w(*m_program.Dm);
    w.resize(1280, 768);
    w.show();
    QVERIFY(EtkinPencere(&w));
    QStringList kusurlar;
    QString simdiki;
    int kutular = 0, kayitlar = 0, okunan = 0, soylenen = 0;
    QSet<QString> acilan;
    QPointer<QWidget> surulen;  // the window being typed into

    // Each box of the screen, each value, each followed by F2.
    const auto dene = [&](QWidget* ekran) {
      const QString cls = ekran->property("ScreenClass").toString();
      if (kSurulmeyen.contains(cls))
        return;
      QPointer<QWidget> e(ekran);
      if (!EtkinPencere(ekran)) {
        kusurlar << QStringLiteral("%1: penceresi etkin olmadı").arg(simdiki);
        return;
      }
      const QList<QWidget*> liste = Kutular(ekran);
      for (QWidget* k : liste) {
        QPointer<QWidget> kutu(k);
        if (!e || !e->isVisible() || !kutu || !kutu->isVisible() || !kutu->isEnabled())
          break;
        ++kutular;
        auto* le = qobject_cast<QLineEdit*>(k);
        const QString ad = QStringLiteral("%1 › %2").arg(simdiki, k->objectName().isEmpty() && le && le->parentWidget()
                                                                      ? le->parentWidget()->objectName()
                                                                      : k->objectName());
        const QString once = le ? le->text() : QString();
        for (const TDeger& d : Degerler()) {
          if (!e || !kutu || !kutu->isVisible() || !kutu->isEnabled())
            break;
          if (qobject_cast<QDateTimeEdit*>(k) && !GunMu(d.Metin))
            continue;
          if (le && le->isReadOnly())
            break;
          p.Messages.clear();
          const QString neYazildi = QStringLiteral("%1: \"%2\" yazılıp F2").arg(ad, QString::fromUtf8(d.Ad));
          QElapsedTimer t;
          t.start();
          try {
            if (auto* de = qobject_cast<QDateTimeEdit*>(k)) {
              de->setFocus();
              de->setSelectedSection(QDateTimeEdit::DaySection);
              QString rakam = d.Metin;
              rakam.remove(QLatin1Char('.'));
              if (rakam.isEmpty())
                QTest::keyClick(de, Qt::Key_Delete);
              else
                QTest::keyClicks(de, rakam);
            } else {
              Yaz(k, d.Metin);
            }
            auto* memo = qobject_cast<QPlainTextEdit*>(k);
            const QString gorunen = !kutu ? QString() : le ? le->text() : memo ? memo->toPlainText() : QString();
            // The row the box is bound to, in edit before the save: a save that leaves it so says why.
            TKorDataSet* satir = nullptr;
            for (TKorFieldLink* l : e->findChildren<TKorFieldLink*>())
              if (!l->BoundField(k).isEmpty())
                satir = l->DataSet();
            const bool duzenlemede = satir && (satir->State() == TDataSetState::dsEdit || satir->State() == TDataSetState::dsInsert);
            if (kutu)
              QTest::keyClick(kutu, Qt::Key_F2);
            ++kayitlar;
            if (t.elapsed() > 10000)
              kusurlar << QStringLiteral("%1: %2 ms sürdü").arg(neYazildi).arg(t.elapsed());
            for (const QString& m : std::as_const(p.Messages))
              if (HamIleti(m))
                kusurlar << QStringLiteral("%1: ham ileti: %2").arg(neYazildi, m);
            const bool soylendi = std::any_of(p.Messages.cbegin(), p.Messages.cend(), Hata);
            soylenen += p.Messages.isEmpty() ? 0 : 1;
            if (p.Messages.isEmpty() && duzenlemede && e && e->isVisible() && satir && kutu &&
                (satir->State() == TDataSetState::dsEdit || satir->State() == TDataSetState::dsInsert))
              kusurlar << QStringLiteral("%1: kaydedilmedi, bir şey denmedi").arg(neYazildi);
            if (!soylendi && e && kutu && (le || memo)) {
              QString alan;
              QVariant saklanan;
              const bool var = Saklanan(kutu, e, m_program.Dm->AppConnection, alan, saklanan);
              okunan += var ? 1 : 0;
              if (var && !AyniMi(gorunen, saklanan))
                kusurlar << QStringLiteral("%1: kutu \"%2\" gösteriyor, %3 \"%4\" saklandı, bir şey denmedi")
                                .arg(neYazildi, gorunen, alan, saklanan.toString().left(80));
            }
          } catch (const std::exception& x) {
            kusurlar << QStringLiteral("%1: istisna kaçtı: %2").arg(neYazildi, QString::fromUtf8(x.what()));
          } catch (...) {
            kusurlar << QStringLiteral("%1: bilinmeyen bir istisna kaçtı").arg(neYazildi);
          }
        }
        // Put back as it was, so the next box meets the screen as it opened.
        if (le && kutu && !le->isReadOnly()) {
          try {
            Yaz(le, once);
          } catch (...) {
          }
        }
      }
    };

    // A window opened modally is typed into and closed; one that opens while another is typed
    // into (a save that asks in a window) is named and closed.
    QTimer modal;
    modal.setInterval(100);
    connect(&modal, &QTimer::timeout, this, [&] {
      if (QWidget* menu = QApplication::activePopupWidget())
        menu->close();
      QWidget* m = QApplication::activeModalWidget();
      if (!m || m == surulen)
        return;
      const QString cls = m->property("ScreenClass").toString().isEmpty() ? QString::fromLatin1(m->metaObject()->className())
                                                                          : m->property("ScreenClass").toString();
      if (surulen) {
        if (auto* d = qobject_cast<QDialog*>(m))
          d->done(QDialog::Rejected);
        else
          m->close();
        return;
      }
      acilan.insert(cls);
      QPointer<QWidget> pm(m);
      const QString dis = simdiki;
      simdiki = dis + QStringLiteral(" › ") + cls;
      surulen = m;
      try {
        dene(m);
      } catch (const std::exception& x) {
        kusurlar << QStringLiteral("%1: yazarken hata: %2").arg(simdiki, QString::fromUtf8(x.what()));
      }
      surulen = nullptr;
      simdiki = dis;
      if (pm) {
        if (auto* d = qobject_cast<QDialog*>(pm.data()))
          d->done(QDialog::Rejected);
        else
          pm->close();
      }
    });
    modal.start();

    int sira = 0;
    const auto ac = [&](const QString& ne, const std::function<void()>& adim) {
      if (sira++ % parcalar != parca)
        return;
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
          const QString liste = ne + QStringLiteral(" (") + screen->property("ScreenClass").toString() + QLatin1Char(')');
          simdiki = liste;
          try {
            dene(screen);
          } catch (const std::exception& x) {
            kusurlar << QStringLiteral("%1: yazarken hata: %2").arg(simdiki, QString::fromUtf8(x.what()));
          }
          // A list's edit screen, for a new row and for its first row: walked as it opens.
          for (const char* eylem : {"ActionKayitEkle", "ActionKayitDegistir"}) {
            QPointer<QAction> a = screen->findChild<QAction*>(QLatin1String(eylem));
            if (!a || !a->isEnabled() || !screen->isVisible())
              continue;
            simdiki = liste + QStringLiteral(" › ") + QLatin1String(eylem);
            p.Messages.clear();
            try {
              a->trigger();
            } catch (const std::exception& x) {
              kusurlar << QStringLiteral("%1: istisna kaçtı: %2").arg(simdiki, QString::fromUtf8(x.what()));
            }
            for (const QString& m : std::as_const(p.Messages))
              if (HamIleti(m))
                kusurlar << QStringLiteral("%1: ham ileti: %2").arg(simdiki, m);
          }
        }
        p.Answers = {0, 0, 0};  // closing: nothing more is saved
        try {
          w.ActionPencereyiKapatExecute();
        } catch (const std::exception& x) {
          kusurlar << QStringLiteral("%1: kapatırken hata: %2").arg(simdiki, QString::fromUtf8(x.what()));
        }
        p.Answers.clear();
        if (w.FormControl->count() > sayfa && w.FormControl->widget(w.FormControl->count() - 1) == page)
          delete page;  // a screen that would not close
      }
    };

    HerEkran(w, acilan, [&](const QString& cls) { return kSurulmeyen.contains(cls); }, ac);
    modal.stop();
    qInfo("parça %d/%d: %d kutuya %d kez yazılıp kaydedildi; %d kez bir şey dendi, %d kez saklanan okundu", parca + 1,
          parcalar, kutular, kayitlar, soylenen, okunan);
    QVERIFY(kutular > 0);
    kusurlar.removeDuplicates();
    for (const QString& k : std::as_const(kusurlar))
      qWarning("kusur: %s", qPrintable(k));
    QVERIFY2(kusurlar.isEmpty(), qPrintable(QStringLiteral("%1 kusur, yukarıda").arg(kusurlar.size())));
  }
};

QTEST_MAIN(test_kasif)
#include "test_kasif.moc"
