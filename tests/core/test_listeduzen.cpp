// The list and edit bases as the staff walk them, over the demonstration centre on the real
// registered screens of the main window: a definition list on the older base and one on the
// newer base, their edit screens typed box by box and saved by key and button (modally and in
// the list's own tabs), a change given up, the record history, a deletion; and a report
// screen's filter preset saved and loaded back through its menu.
#include "AnaMenu.h"
#include "CurrentParam.h"
#include "DM.h"
#include "DemoData.h"
#include "FakeUser.h"
#include "KorDataModel.h"
#include "KorGridHeader.h"
#include "LoginF.h"
#include "OnModal.h"
#include "QueryF.h"
#include "QueryG_V11.h"
#include "RecordHistoryF.h"
#include "ReportF.h"
#include "ReportM.h"
#include "ProgramBasi.h"
#include "TestDatabase.h"
#include "TestSql.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {
QWidget* Odak() { return QApplication::focusWidget(); }

// Back in the main window once a modal window has gone (the offscreen platform gives the
// activation back to no window), the focus where it was.
bool Geri(QWidget& w)
{
  w.activateWindow();
  return QTest::qWaitForWindowActive(&w);
}

// The modal window in front once it holds the focus.
QWidget* OndekiPencere()
{
  QWidget* m = QApplication::activeModalWidget();
  if (!m)
    return nullptr;
  if (!QTest::qWaitFor([m] { return Odak() && m->isAncestorOf(Odak()); }))
    return nullptr;
  return m;
}

// Types into the box holding the focus, over what it shows, then goes on with Enter.
void YazEnter(const QString& text)
{
  QWidget* w = Odak();
  QVERIFY(w);
  if (auto* e = qobject_cast<QLineEdit*>(w))
    e->selectAll();
  TypeText(w, text);
  QTest::keyClick(w, Qt::Key_Return);
}
}  // namespace

class test_listeduzen : public QObject, TTestSql {
  Q_OBJECT
  TProgramBasi m_program;

  QSqlQuery Row(const QString& sql, const QVariantList& p = {})
  {
    QSqlQuery q = m_program.Dm->AppConnection.Exec(sql, p);
    q.next();
    return q;
  }
  TKorConnection& SqlConnection() override { return m_program.Dm->AppConnection; }

  // The main window with the list of the action open on its page, the grid holding the focus.
  template <class T>
  T* Liste(TFormAnaMenu& w, const char* action)
  {
    w.show();
    if (!QTest::qWaitForWindowActive(&w))
      return nullptr;
    QAction* a = w.FindAction(QLatin1String(action));
    if (!a || !a->isEnabled())
      return nullptr;
    a->trigger();
    auto* g = qobject_cast<T*>(w.OpenScreens().value(0));
    if (g)
      g->DBGrid->setFocus();
    return g;
  }

  // The open list of the screen on the main window's current page: the screen itself, or the
  // list it embeds (the reception desk's admissions).
  static TFormQueryG* AcikListe(TFormAnaMenu& w)
  {
    QWidget* ekran = w.OpenScreens().value(0);
    if (!ekran)
      return nullptr;
    if (auto* g = qobject_cast<TFormQueryG*>(ekran))
      return g;
    for (auto* g : ekran->findChildren<TFormQueryG*>())
      if (g->DBGrid->isVisible())
        return g;
    return nullptr;
  }
  // The list's own search, by its key where it has one.
  static bool Ara(TFormQueryG* g)
  {
    QWidget* ekran = g;
    for (QWidget* p = g; p; p = p->parentWidget())
      if (qobject_cast<TFormOrj*>(p))
        ekran = p;
    for (const char* bul : {"ActionBul", "ActionKayitBul", "ActionAra", "ActionListe", "ActionYenile"}) {
      QAction* a = ekran->findChild<QAction*>(QLatin1String(bul));
      if (!a || !a->isEnabled())
        continue;
      // A key another action of the screen has too does nothing: its button is clicked then.
      int ayniTus = 0;
      for (const QAction* b : ekran->findChildren<QAction*>())
        ayniTus += b->isEnabled() && !a->shortcut().isEmpty() && b->shortcut() == a->shortcut();
      QToolButton* dugme = nullptr;
      for (QToolButton* b : ekran->findChildren<QToolButton*>())
        if (b->defaultAction() == a && b->isVisible())
          dugme = b;
      if (ayniTus == 1 && g->DBGrid->isVisible()) {
        g->DBGrid->setFocus();
        QTest::keySequence(g->DBGrid, a->shortcut());
      } else if (dugme) {
        QTest::mouseClick(dugme, Qt::LeftButton);
      } else {
        a->trigger();
      }
      return true;
    }
    return false;
  }
  // The main window at 1280×800, shown and active.
  static bool Goster(TFormAnaMenu& w)
  {
    w.resize(1280, 800);
    w.show();
    return QTest::qWaitForWindowActive(&w);
  }
  // The list the menu action opens, searched by the user: null when it did not open or had
  // no search or no columns after it.
  static TFormQueryG* AcipAra(TFormAnaMenu& w, QAction* a)
  {
    a->trigger();
    TFormQueryG* g = AcikListe(w);
    if (!g || !QTest::qWaitFor([g] { return g->DBGrid->isVisible(); }))
      return nullptr;
    QCoreApplication::processEvents();
    if (!Ara(g) || !QTest::qWaitFor([g] { return g->QueryG.Active() && g->DBGrid->horizontalHeader()->count() > 0; }))
      return nullptr;
    return g;
  }
  // The shown columns in their order, each with its width.
  static QStringList Sutunlar(const TFormQueryG* g)
  {
    QStringList r;
    const QHeaderView* h = g->DBGrid->horizontalHeader();
    for (int v = 0; v < h->count(); ++v)
      if (const int c = h->logicalIndex(v); !h->isSectionHidden(c))
        r << g->QueryGSrc->headerData(c, Qt::Horizontal, TKorGridHeader::FieldNameRole).toString() + QLatin1Char(':') +
                 QString::number(h->sectionSize(c));
    return r;
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_program.Baslat("test_listeduzen", [] {
      ProgramGorunumu();  // the grids' texts and the style, as the program starts
      SetDataModuleDefaults(CurrentParam, CurrentUser, TInstallSettings());
    });
    TFormQueryG::WaitMessageMs = 0;
  }
  void cleanupTestCase() { m_program.Bitir(); }


  // The columns are the user's on every list: one widened and another moved to the front hold
  // over the list's next search, and over closing its page and opening it again.
  void columnsAreTheUsers_data()
  {
    QTest::addColumn<QString>("eylem");
    // Every page of the main window that is a list or shows one.
    for (const char* a :
         {"ActionRandevular", "ActionHastaKimlikBilgileri", "ActionHastaKabulKisa", "ActionHastaKabul",
          "ActionPoliklinik", "ActionSeansBilgileri", "ActionLaboratuvarSonuc", "ActionLaboratuvarRapor",
          "ActionRadyoloji_Islemleri", "ActionSablonSakla", "ActionRadyolojiRapor", "ActionFaturaG",
          "ActionTahakkukHesPlan", "ActionMedula3Islem", "ActionMedula3GunlukG", "ActionMedula3Rapor",
          "ActionMedula3DiyabetTakipFormu", "ActionMedula3Recete", "ActionMedula3TakipIptal", "ActionFaturalarinAktarilmasi",
          "ActionENabizG", "ActionGirIslemDetG", "ActionSNetGonderG", "ActionBzbh",
          "ActionBolumBilgileri", "ActionSosyalGuvence", "ActionPersonel", "ActionOdemeTurleri",
          "ActionSaymanliklar", "ActionKurumBilgileri", "ActionKurumAltBilgileri", "ActionKurumBirim",
          "ActionKurumBirimTur", "ActionHizmetBilgileri", "ActionHizmetGruplari", "ActionHizmetYeriG",
          "ActionFiyatTur", "ActionHizmetFiyatlari", "ActionIlacBirim", "ActionUreticiFirma",
          "ActionSaticiFirma", "ActionIlacGrupTnm", "ActionIlacBilgileri", "ActionEtkinMaddeler",
          "ActionTahlilTanimlama", "ActionTahlilGrupTanimlari", "ActionCihazTanim",
          "ActionIcd_Tnm", "ActionSabitler", "ActionOzellikG",
          "ActionMeslekKodlari", "ActionBulgular", "ActionAlinanHizmet", "ActionChangeLog",
          "ActionCHIslemG"})
      QTest::newRow(a) << QString::fromLatin1(a);
  }
  void columnsAreTheUsers()
  {
    QFETCH(QString, eylem);
    TFakePrompter p;
    TFakeLauncher launcher;
    TFormAnaMenu w(*m_program.Dm);
    QVERIFY(Goster(w));
    QAction* a = w.FindAction(eylem);
    QVERIFY(a && a->isEnabled());
    TFormQueryG* g = AcipAra(w, a);
    QVERIFY(g);
    QHeaderView* h = g->DBGrid->horizontalHeader();
    // The last column shown moved to the front, then the second one shown (the first of two)
    // made wider.
    QList<int> gorunen;
    for (int v = 0; v < h->count(); ++v)
      if (!h->isSectionHidden(h->logicalIndex(v)))
        gorunen << h->logicalIndex(v);
    QVERIFY(gorunen.size() >= 2);
    h->moveSection(h->visualIndex(gorunen.last()), h->visualIndex(gorunen.first()));
    const int genis = gorunen.size() > 2 ? gorunen.first() : gorunen.last();
    h->resizeSection(genis, h->sectionSize(genis) + 77);
    QCoreApplication::sendPostedEvents();
    const QStringList kullanici = Sutunlar(g);
    QVERIFY(Ara(g));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(Sutunlar(g), kullanici);
    w.ActionPencereyiKapatExecute();
    QTRY_VERIFY(w.OpenScreens().isEmpty());
    g = AcipAra(w, a);
    QVERIFY(g);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(Sutunlar(g), kullanici);
    w.ActionPencereyiKapatExecute();
  }

  // Every value of a list's first rows is read whole after its search, as its cell draws it
  // (a code's word, a formatted amount): a column stands at least as wide as its widest value,
  // up to a bound, the one stretched over the room left too.
  void valuesAreReadWhole_data() { columnsAreTheUsers_data(); }
  void valuesAreReadWhole()
  {
    QFETCH(QString, eylem);
    TFakePrompter p;
    TFakeLauncher launcher;
    TFormAnaMenu w(*m_program.Dm);
    QVERIFY(Goster(w));
    QAction* a = w.FindAction(eylem);
    QVERIFY(a && a->isEnabled());
    TFormQueryG* g = AcipAra(w, a);
    QVERIFY(g);
    QCoreApplication::processEvents();  // the header's fitting, queued by the reading
    const QHeaderView* h = g->DBGrid->horizontalHeader();
    QStringList kesik;
    const QAbstractItemModel* m = g->DBGrid->model();
    for (int c = 0; c < h->count(); ++c) {
      if (h->isSectionHidden(c) || h->sectionResizeMode(c) != QHeaderView::Interactive)
        continue;
      for (int r = 0; r < std::min(m->rowCount(), 40); ++r) {
        if (g->DBGrid->columnSpan(r, c) > 1)  // a group's heading
          continue;
        const int gerek = std::min(400, g->DBGrid->sizeHintForIndex(m->index(r, c)).width() + 1);
        if (h->sectionSize(c) < gerek) {
          kesik << QStringLiteral("%1 \"%2\" %3 < %4")
                       .arg(m->headerData(c, Qt::Horizontal).toString(), m->index(r, c).data().toString())
                       .arg(h->sectionSize(c))
                       .arg(gerek);
          break;
        }
      }
    }
    w.ActionPencereyiKapatExecute();
    QVERIFY2(kesik.isEmpty(), qPrintable(kesik.join(QStringLiteral("; "))));
  }

  // A grid without rows says so ("<Gösterilecek kayıt yok>") on every page, a list's own grid
  // and the grids of a screen's own alike: none stands blank.
  void emptyGridsSaySo_data()
  {
    columnsAreTheUsers_data();
    for (const char* a : {"ActionTopluHastaKapatma", "ActionVezneIslemleri", "ActionFaturaTuruKurumsal", "ActionFaturaRapor1",
                          "ActionTahakkukKapama", "ActionMedula3YardimciIslemler", "ActionAlinanHizmetR", "ActionKimlikR",
                          "ActionRaporR", "ActionRpProtokolListe", "ActionVezneRaporu", "ActionIstatistikR"})
      QTest::newRow(a) << QString::fromLatin1(a);
  }
  void emptyGridsSaySo()
  {
    QFETCH(QString, eylem);
    TFakePrompter p;
    TFakeLauncher launcher;
    TFormAnaMenu w(*m_program.Dm);
    QVERIFY(Goster(w));
    QAction* a = w.FindAction(eylem);
    if (!a || !a->isEnabled())
      QSKIP("not on this centre's menu");
    a->trigger();
    QWidget* ekran = w.OpenScreens().value(0);
    QVERIFY(ekran);
    QTRY_VERIFY(ekran->isVisible());
    QCoreApplication::processEvents();  // the lists' first reading, queued by the showing
    QStringList bos;
    int bakilan = 0;
    for (QTableView* t : ekran->findChildren<QTableView*>()) {
      if (!t->isVisible() || !t->model() || t->model()->rowCount() > 0 || t->viewport()->height() < 40 ||
          t->viewport()->width() < 240)
        continue;
      ++bakilan;
      // The text stands at the top of the empty grid, in its middle.
      const QImage resim = t->viewport()->grab().toImage();
      const QColor zemin = resim.pixelColor(2, resim.height() - 3);
      int yazi = 0;
      const int orta = resim.width() / 2;
      for (int y = 4; y < std::min(32, resim.height()); ++y)
        for (int x = std::max(0, orta - 110); x < std::min(resim.width(), orta + 110); ++x)
          yazi += resim.pixelColor(x, y) != zemin;
      if (yazi < 20)
        bos << t->objectName();
    }
    w.ActionPencereyiKapatExecute();
    QVERIFY2(bos.isEmpty(), qPrintable(bos.join(QStringLiteral(", ")) + QStringLiteral(" blank")));
    Q_UNUSED(bakilan);
  }

  // "Ödeme Türleri" (the older list base): Insert opens a new row, typed box by box with
  // Enter and stored by F2; Enter on the row opens it, Esc gives up what was typed; F2 opens
  // it again and the "Kaydet" button stores the change; Ctrl+W shows who did what; Ctrl+Delete
  // asks and deletes it; Ctrl+F4 closes its page.
  void olderListWalk()
  {
    TFakePrompter p;
    TFormAnaMenu w(*m_program.Dm);
    auto* g = Liste<TFormQueryG>(w, "ActionOdemeTurleri");
    QVERIFY(g && g->FormF);
    const QString user = CurrentUser.ID;

    bool acildi = false;
    OnModal([&](QWidget*) {
      QWidget* m = OndekiPencere();
      QVERIFY(m == g->FormF);
      acildi = true;
      YazEnter(QStringLiteral("Çek İadesi"));
      YazEnter(QStringLiteral("120.09"));
      TypeText(Odak(), QStringLiteral("7"));
      QTest::keyClick(Odak(), Qt::Key_F2);
    });
    QTest::keyClick(g->DBGrid, Qt::Key_Insert);
    QVERIFY(acildi);
    QVERIFY(Geri(w));
    QVERIFY2(!g->FormF->isVisible(), qPrintable(p.Messages.join(QLatin1Char('\n'))));
    const int ref = g->FormF->SonKayitRef;
    QVERIFY(ref > 0);
    QSqlQuery r = Row(QStringLiteral("SELECT ACK, MUH_KOD, SIRA FROM TBL_ODEME_TUR WHERE REF = ?"), {ref});
    QCOMPARE(r.value(0).toString(), QStringLiteral("Çek İadesi"));
    QCOMPARE(r.value(1).toString(), QStringLiteral("120.09"));
    QCOMPARE(r.value(2).toInt(), 7);
    QCOMPARE(g->CurrentRef(), ref);  // the new row is the list's current one
    QCOMPARE(Value(QStringLiteral("SELECT EKLEME_USER FROM TBL_CHANGE_LOG WHERE TABLO_ADI = 'TBL_ODEME_TUR' AND TABLO_REF = ?"),
                   {ref})
                 .toString(),
             user);

    // Enter on the row: its first box typed over, then Esc: nothing of it is stored.
    acildi = false;
    OnModal([&](QWidget*) {
      QVERIFY(OndekiPencere() == g->FormF);
      acildi = true;
      TypeText(Odak(), QStringLiteral("YANLIŞ"));
      QTest::keyClick(Odak(), Qt::Key_Escape);
    });
    QTest::keyClick(g->DBGrid, Qt::Key_Return);
    QVERIFY(acildi);
    QVERIFY(Geri(w));
    QVERIFY(!g->FormF->isVisible());
    QCOMPARE(Value(QStringLiteral("SELECT ACK FROM TBL_ODEME_TUR WHERE REF = ?"), {ref}).toString(), QStringLiteral("Çek İadesi"));
    QCOMPARE(g->CurrentRef(), ref);

    // F2: the order typed over, the "Kaydet" button clicked.
    acildi = false;
    OnModal([&](QWidget*) {
      QVERIFY(OndekiPencere() == g->FormF);
      acildi = true;
      QTest::keyClick(Odak(), Qt::Key_Tab);
      QTest::keyClick(Odak(), Qt::Key_Tab);
      auto* sira = qobject_cast<QLineEdit*>(Odak());
      QVERIFY(sira);
      sira->selectAll();
      TypeText(sira, QStringLiteral("3"));
      QTest::mouseClick(g->FormF->BtnKaydet, Qt::LeftButton);
    });
    QTest::keyClick(g->DBGrid, Qt::Key_F2);
    QVERIFY(acildi);
    QVERIFY(Geri(w));
    QVERIFY2(!g->FormF->isVisible(), qPrintable(p.Messages.join(QLatin1Char('\n'))));
    QCOMPARE(Value(QStringLiteral("SELECT SIRA FROM TBL_ODEME_TUR WHERE REF = ?"), {ref}).toInt(), 3);
    QCOMPARE(Value(QStringLiteral("SELECT DEGIS1_USER FROM TBL_CHANGE_LOG WHERE TABLO_ADI = 'TBL_ODEME_TUR' AND TABLO_REF = ?"),
                   {ref})
                 .toString(),
             user);

    // Ctrl+W: the history of the row, read only; its "Kapat" closes it.
    QStringList gecmis;
    bool kaydedilir = true;
    OnModal([&](QWidget*) {
      auto* h = qobject_cast<TFormRecordHistoryF*>(OndekiPencere());
      QVERIFY(h);
      for (const char* alan : {"EKLEME_USER", "DEGIS1_USER", "DEGIS2_USER", "SIL_USER"})
        gecmis << h->Editor(QLatin1String(alan))->text();
      kaydedilir = h->BtnKaydet->isVisible() || !h->Editor(QStringLiteral("EKLEME_USER"))->isReadOnly();
      QCOMPARE(h->BtnVazgec->text(), QStringLiteral("&Kapat"));
      QTest::keyClick(Odak(), Qt::Key_F3);
    });
    QTest::keyClick(g->DBGrid, Qt::Key_W, Qt::ControlModifier);
    QVERIFY(Geri(w));
    QCOMPARE(gecmis, (QStringList{user, user, QString(), QString()}));
    QVERIFY(!kaydedilir);

    // Ctrl+Delete: asked, then deleted, its deletion in the history.
    p.Messages.clear();
    QTest::keyClick(g->DBGrid, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(p.Messages,
             QStringList{QStringLiteral("confirm: Bu kayıt ve ona bağlı tüm bilgiler iptal edilecektir! Onaylıyor musunuz?")});
    QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM TBL_ODEME_TUR WHERE REF = ?"), {ref}).toInt(), 0);
    QCOMPARE(Value(QStringLiteral("SELECT SIL_USER FROM TBL_CHANGE_LOG WHERE TABLO_ADI = 'TBL_ODEME_TUR' AND TABLO_REF = ?"),
                   {ref})
                 .toString(),
             user);
    QVERIFY(g->CurrentRef() != ref);

    // Ctrl+F4 closes the list's page, the list with it.
    QPointer<TFormQueryG> liste = g;
    QTest::keyClick(g->DBGrid, Qt::Key_F4, Qt::ControlModifier);
    QTRY_COMPARE(w.cxPageControl1->count(), 0);
    QTRY_VERIFY(liste.isNull());
  }


  // "Hizmet Grupları" (the newer list base): Insert, a code and a name typed, F2; the search box typed finds the new row after the pause, Enter in
  // the box searches at once; Enter on the row opens it, "Uygula" stores and stays, F3 closes;
  // a row deleted meanwhile is not opened.
  void newerListWalk()
  {
    TFakePrompter p;
    TFormAnaMenu w(*m_program.Dm);
    auto* g = Liste<TFormQueryG_V11>(w, "ActionHizmetGruplari");
    QVERIFY(g && g->FormF);
    QVERIFY(g->EditArama->isVisible());
    const int once = g->QueryG.RecordCount();

    bool acildi = false;
    OnModal([&](QWidget*) {
      QVERIFY(OndekiPencere() == g->FormF);
      acildi = true;
      TypeText(Odak(), QStringLiteral("IŞ9"));
      // Enter from the code goes past its "Numara Ver" button to the name: a second Enter
      // would number over the typed code.
      auto* ack = g->FormF->findChild<QLineEdit*>(QStringLiteral("EditACK"));
      QVERIFY(ack);
      QTest::keyClick(Odak(), Qt::Key_Return);
      QVERIFY(Odak() == ack);
      TypeText(ack, QStringLiteral("Işık Tedavisi"));
      QTest::keyClick(Odak(), Qt::Key_F2);
    });
    QTest::keyClick(g->DBGrid, Qt::Key_Insert);
    QVERIFY(acildi);
    QVERIFY(Geri(w));
    QVERIFY2(!g->FormF->isVisible(), qPrintable(p.Messages.join(QLatin1Char('\n'))));
    const int ref = g->FormF->SonKayitRef;
    QVERIFY(ref > 0);
    QSqlQuery r = Row(QStringLiteral("SELECT KOD, ACK FROM TBL_HIZMET_GRUP WHERE REF = ?"), {ref});
    QCOMPARE(r.value(0).toString(), QStringLiteral("IŞ9"));
    QCOMPARE(r.value(1).toString(), QStringLiteral("Işık Tedavisi"));
    QCOMPARE(g->CurrentRef(), ref);
    QCOMPARE(g->QueryG.RecordCount(), once + 1);

    // The search box: small letters typed, searched after the pause over code and name.
    g->EditArama->setFocus();
    TypeText(g->EditArama, QStringLiteral("ışık"));
    QCOMPARE(g->EditArama->text(), QStringLiteral("IŞIK"));
    QTRY_VERIFY(!g->TimerArama->isActive());
    QTRY_COMPARE(g->QueryG.RecordCount(), 1);
    QCOMPARE(g->CurrentRef(), ref);
    // One letter taken back and typed again, Enter: the search runs at once, not after the pause.
    QTest::keyClick(g->EditArama, Qt::Key_Backspace);
    TypeText(g->EditArama, QStringLiteral("k"));
    QVERIFY(g->TimerArama->isActive());
    QTest::keyClick(g->EditArama, Qt::Key_Return);
    QVERIFY(!g->TimerArama->isActive());
    QCOMPARE(g->QueryG.RecordCount(), 1);

    // Enter on the row: the name typed over, "Uygula" stores and stays, F3 closes.
    g->DBGrid->setFocus();
    acildi = false;
    bool acik = false;
    OnModal([&](QWidget*) {
      QVERIFY(OndekiPencere() == g->FormF);
      acildi = true;
      auto* adi = g->FormF->findChild<QLineEdit*>(QStringLiteral("EditACK"));
      QVERIFY(adi);
      QTest::mouseClick(adi, Qt::LeftButton);
      adi->selectAll();
      TypeText(adi, QStringLiteral("Işık Tedavileri"));
      g->FormF->ActionUygula->trigger();
      acik = g->FormF->isVisible();
      QTest::keyClick(Odak(), Qt::Key_F3);
    });
    QTest::keyClick(g->DBGrid, Qt::Key_Return);
    QVERIFY(acildi);
    QVERIFY(Geri(w));
    QVERIFY(acik);
    QVERIFY(!g->FormF->isVisible());
    QCOMPARE(Value(QStringLiteral("SELECT ACK FROM TBL_HIZMET_GRUP WHERE REF = ?"), {ref}).toString(),
             QStringLiteral("Işık Tedavileri"));
    QVERIFY2(p.Messages.filter(QStringLiteral("error: ")).isEmpty(), qPrintable(p.Messages.join(QLatin1Char('\n'))));

    // The row deleted at another desk meanwhile: Enter says so, and the edit screen goes.
    m_program.Dm->AppConnection.Exec(QStringLiteral("DELETE FROM TBL_HIZMET_GRUP WHERE REF = ?"), {ref});
    g->DBGrid->setFocus();
    QTest::keyClick(g->DBGrid, Qt::Key_Return);
    QTRY_VERIFY(!g->FormF->isVisible());
    QCOMPARE(p.Last(), QStringLiteral("error: Kayıt değiştirilemiyor!\n\nKayıt bulunamadı!"));
  }

  // The same list with tabbed editing: Insert opens the new row in a tab of the list, typed
  // and stored by F2, which closes the tab; Enter on a row opens it in a tab, a second Enter
  // brings that tab forward; Esc in it closes the tab, nothing of what was typed stored.
  void tabbedEditingWalk()
  {
    TFakePrompter p;
    CurrentParam.SekmeliGosterim = true;
    const auto geri = qScopeGuard([] { CurrentParam.SekmeliGosterim = false; });
    TFormAnaMenu w(*m_program.Dm);
    auto* g = Liste<TFormQueryG_V11>(w, "ActionHizmetGruplari");
    QVERIFY(g);
    QTest::keyClick(g->DBGrid, Qt::Key_Insert);
    QCOMPARE(g->SekmeSayisi(), 1);
    QPointer<TFormQueryF> f = g->FormF;
    QVERIFY(f && g->cxPageControlForms->currentWidget()->isAncestorOf(f));
    QTRY_VERIFY(Odak() && f->isAncestorOf(Odak()));
    TypeText(Odak(), QStringLiteral("SK1"));
    auto* ack = f->findChild<QLineEdit*>(QStringLiteral("EditACK"));
    QVERIFY(ack);
    QTest::mouseClick(ack, Qt::LeftButton);
    TypeText(ack, QStringLiteral("Sekmede Açılan"));
    QTest::keyClick(ack, Qt::Key_F2);
    QTRY_COMPARE(g->SekmeSayisi(), 0);
    QTRY_VERIFY(f.isNull());
    const int ref = Value(QStringLiteral("SELECT REF FROM TBL_HIZMET_GRUP WHERE KOD = 'SK1'")).toInt();
    QVERIFY2(ref > 0, qPrintable(p.Messages.join(QLatin1Char('\n'))));
    QCOMPARE(Value(QStringLiteral("SELECT ACK FROM TBL_HIZMET_GRUP WHERE REF = ?"), {ref}).toString(),
             QStringLiteral("Sekmede Açılan"));

    g->KapatAc(true, ref);
    QCOMPARE(g->CurrentRef(), ref);
    g->DBGrid->setFocus();
    QTest::keyClick(g->DBGrid, Qt::Key_Return);
    QCOMPARE(g->SekmeSayisi(), 1);
    g->cxPageControlForms->setCurrentIndex(0);
    g->DBGrid->setFocus();
    QTest::keyClick(g->DBGrid, Qt::Key_Return);
    QCOMPARE(g->SekmeSayisi(), 1);  // the row's tab again, in front
    QCOMPARE(g->cxPageControlForms->currentIndex(), 1);
    f = g->FormF;
    QVERIFY(f && f->SonKayitRef == ref);
    ack = f->findChild<QLineEdit*>(QStringLiteral("EditACK"));
    QTest::mouseClick(ack, Qt::LeftButton);
    ack->selectAll();
    TypeText(ack, QStringLiteral("Yanlış"));
    QTest::keyClick(ack, Qt::Key_Escape);
    QTRY_COMPARE(g->SekmeSayisi(), 0);
    QTRY_VERIFY(f.isNull());
    QCOMPARE(Value(QStringLiteral("SELECT ACK FROM TBL_HIZMET_GRUP WHERE REF = ?"), {ref}).toString(),
             QStringLiteral("Sekmede Açılan"));
    QVERIFY2(p.Messages.filter(QStringLiteral("error: ")).isEmpty(), qPrintable(p.Messages.join(QLatin1Char('\n'))));
  }

  // "İki Tarih Arası İşlem Raporu": dates and a name typed into the filter, the preset saved
  // through the screen's menu; the screen opened again loads it back the same way.
  void reportPresetWalk()
  {
    TFakePrompter p;
    TFormAnaMenu w(*m_program.Dm);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QAction* a = w.FindAction(QStringLiteral("ActionAlinanHizmetR"));
    QVERIFY(a && a->isEnabled());
    a->trigger();
    QPointer<TFormReportF> r = qobject_cast<TFormReportF*>(w.OpenScreens().value(0));
    QVERIFY(r);
    auto* ilk = r->findChild<QDateEdit*>(QStringLiteral("EditIlkTrh"));
    auto* son = r->findChild<QDateEdit*>(QStringLiteral("EditSonTrh"));
    auto* personel = r->findChild<QLineEdit*>(QStringLiteral("EditPersonelAdi"));
    QVERIFY(ilk && son && personel);
    ilk->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(ilk, QStringLiteral("01022026"));
    QTest::keyClick(ilk, Qt::Key_Tab);
    son->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(son, QStringLiteral("28022026"));
    QTest::keyClick(son, Qt::Key_Tab);
    personel->setFocus(Qt::TabFocusReason);
    TypeText(personel, QStringLiteral("Şule"));
    QCOMPARE(ilk->date(), QDate(2026, 2, 1));
    QCOMPARE(son->date(), QDate(2026, 2, 28));
    p.Messages.clear();
    QVERIFY(r->PopupMenu1->actions().contains(r->ActionAyarKaydet));
    r->ActionAyarKaydet->trigger();
    QCOMPARE(p.Messages, QStringList{QStringLiteral("info: Filtre kaydedildi.")});

    // Closed by F3 with its page; opened again it shows its own starting values.
    QTest::keyClick(personel, Qt::Key_F3);
    QTRY_VERIFY(r.isNull());
    a->trigger();
    r = qobject_cast<TFormReportF*>(w.OpenScreens().value(0));
    QVERIFY(r);
    ilk = r->findChild<QDateEdit*>(QStringLiteral("EditIlkTrh"));
    son = r->findChild<QDateEdit*>(QStringLiteral("EditSonTrh"));
    personel = r->findChild<QLineEdit*>(QStringLiteral("EditPersonelAdi"));
    QCOMPARE(personel->text(), QString());
    p.Messages.clear();
    r->ActionAyarYukle->trigger();
    QCOMPARE(p.Messages, QStringList{QStringLiteral("info: Filtre yüklendi.")});
    QCOMPARE(ilk->date(), QDate(2026, 2, 1));
    QCOMPARE(son->date(), QDate(2026, 2, 28));
    QCOMPARE(personel->text(), QStringLiteral("ŞULE"));
  }
};

QTEST_MAIN(test_listeduzen)
#include "test_listeduzen.moc"
