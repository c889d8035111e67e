/*
 * Drives the radiology report screen, its template screen and the template picker against a test
 * database, and checks the stored rows as well as the widgets. The fixture is loaded once and
 * cleaned before each test, so a test seeds its own service line or templates through Exec and
 * reads the outcome back with Alan or Val. The forms are either shown and worked with mouse and
 * keys, or opened by KayitDegistir and FormShow without being shown. Where a step opens a modal
 * window, the OnModal handler that answers it has to be set beforehand. Message boxes are replaced
 * by TFakePrompter, whose recorded texts the tests compare.
 */
#include "EkranYolu.h"
#include "../patients/PdfYazici.h"
#include "FakeUser.h"
#include "KorError.h"
#include "KorRtf.h"
#include "LabFixture.h"
#include "OnModal.h"
#include "QueryF.h"
#include "QueryG_V11.h"
#include "RadyolojiF.h"
#include "RadyolojiR.h"
#include "RadyolojiSablonF.h"
#include "RadyolojiSablonG.h"
#include "RichEditF.h"
#include "ScreenRegistry.h"

#include <QAction>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QTextDocument>
#include <QTextEdit>
#include <functional>

using namespace LabFixture;

namespace {

// Seeds a report column in its stored form: plain text goes through a QTextDocument and the same
// DocumentToRtf conversion, so the screens can load the row as RTF.
QByteArray Rtf(const QString& text)
{
  QTextDocument doc;
  doc.setPlainText(text);
  return DocumentToRtf(doc);
}

// The way back from Rtf. Tests compare the plain text this gives instead of the RTF bytes, because
// the same text can be marked up in more than one way.
QString Duz(const QByteArray& rtf)
{
  QTextDocument doc;
  RtfToDocument(rtf, doc);
  return doc.toPlainText();
}

}  // namespace

class TestRadyoloji : public QObject {
  Q_OBJECT
  std::unique_ptr<TDM> m_dm;

  // Reads one column of a service line straight from the table, so a check sees what was saved and
  // not what a form still holds. A column name cannot be a bound parameter and is put into the SQL
  // text; pass only literals here. The key is bound.
  QVariant Alan(const char* alan, int ref)
  {
    return Val(*m_dm, QStringLiteral("SELECT %1 FROM TBL_ALINAN_HIZMET WHERE REF = ?").arg(QLatin1String(alan)), {ref});
  }
  // Inserts a template under a key the test chooses. The body is the name plus " metni", so
  // "Ortak" is stored with the text "Ortak metni" and a check can tell the body from the name. A
  // null doktor makes the template common to all doctors, and tip stays NULL unless given.
  void Sablon(int ref, int hizmet, const QVariant& doktor, const QString& ad, const QVariant& tip = QVariant())
  {
    Exec(*m_dm, QStringLiteral("INSERT INTO TBL_RADYOLOJI_SABLON (REF, HIZMET_REF, DOKTOR_REF, SABLON_ACK, ACK, TIP) VALUES (?, ?, ?, ?, ?, ?)"),
         {ref, hizmet, doktor, ad, Rtf(ad + QStringLiteral(" metni")), tip});
  }
  // Runs the picker's search without showing the form and returns the keys it lists. They are
  // sorted, so the expected lists must be ascending and the picker's own row order is not tested.
  QList<int> Listelenen(const QString& sart, const TParams& params)
  {
    TFormRadyolojiSablonG g;
    g.BaslangicSartlari = sart;
    // The condition text refers to these parameters by name, so they are set before the search
    // runs. With an empty map the loop does nothing.
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
      g.QueryG.SetParam(it.key(), it.value());
    g.ActionBulExecute();
    QList<int> r;
    for (int i = 0; i < g.QueryG.RecordCount(); ++i)
      r << g.QueryG.ValueAt(i, g.QueryG.FindField(QStringLiteral("REF"))).toInt();
    std::sort(r.begin(), r.end());
    return r;
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_radyoloji"));
    Load(*m_dm);
    // Fixture lines belong to doctor A unless told otherwise. Logging in as doctor B makes a
    // change of the reporting doctor visible in changeDoctor and a wrongly applied one visible in
    // readOnlyOpener.
    CurrentUser.Ref = kDoktorB;
  }
  void init() { Clean(*m_dm); }

  // Which templates the pickers offer.
  void pickerConditions_data()
  {
    QTest::addColumn<int>("hizmet");
    QTest::addColumn<int>("doktor");
    QTest::addColumn<bool>("laboratuvar");
    QTest::addColumn<QList<int>>("sunulan");
    // Of the five templates seeded below, 1 has no doctor and 3 is doctor A's own. Template 2 is
    // doctor B's, 4 is left out for its TIP and 5 belongs to another service, which leaves 1 and
    // 3.
    QTest::newRow("doctor A's line") << kHizmetRad << kDoktorA << false << QList<int>{1, 3};
    QTest::newRow("doctor B's line: not A's") << kHizmetRad << kDoktorB << false << QList<int>{1, 2};
    // Doctor 0 stands for a line without a doctor. The templates of A and B both drop out, not
    // just one of them.
    QTest::newRow("a line without a doctor: the common one") << kHizmetRad << 0 << false << QList<int>{1};
    QTest::newRow("another service: none of these") << kHizmetRad2 << kDoktorA << false << QList<int>{5};
    QTest::newRow("laboratory: every template") << 0 << 0 << true << QList<int>{1, 2, 3, 5};  // not the discharge sentence (4)
  }
  void pickerConditions()
  {
    QFETCH(int, hizmet);
    QFETCH(int, doktor);
    QFETCH(bool, laboratuvar);
    QFETCH(QList<int>, sunulan);
    Sablon(1, kHizmetRad, QVariant(), QStringLiteral("Ortak"));
    Sablon(2, kHizmetRad, kDoktorB, QStringLiteral("B'nin"));
    Sablon(3, kHizmetRad, kDoktorA, QStringLiteral("A'nın"));
    // Differs from template 1 only in name and in TIP 101, so its absence from the expected lists
    // can only come from the type.
    Sablon(4, kHizmetRad, QVariant(), QStringLiteral("Taburcu cümlesi"), 101);
    Sablon(5, kHizmetRad2, kDoktorA, QStringLiteral("USG"));
    // RadyolojiSablonSarti returns the condition and fills p with the values it needs, so it has
    // to run before Listelenen reads p. The laboratory condition takes no values and leaves p
    // empty.
    TParams p;
    const QString sart = laboratuvar ? RadyolojiSablonLabSarti() : RadyolojiSablonSarti(hizmet, doktor, p);
    QCOMPARE(Listelenen(sart, p), sunulan);
    // The five keys seeded above are all below 10, so the range removes them and leaves 1 to 5
    // free for the next data row.
    Exec(*m_dm, QStringLiteral("DELETE FROM TBL_RADYOLOJI_SABLON WHERE REF < 10"));
  }

  // The picker shows "Seç" without its tool bar and hands the chosen template's text back.
  void pickerReturnsText()
  {
    Sablon(1, kHizmetRad, QVariant(), QStringLiteral("Normal grafi"));
    TParams p;
    const QString sart = RadyolojiSablonSarti(kHizmetRad, kDoktorA, p);
    // Set before RadyolojiSablonSec is called: that call returns only once the modal picker has
    // closed, and it is the trigger in here that closes it.
    OnModal([](QWidget* w) {
      auto* g = qobject_cast<TFormRadyolojiSablonG*>(w);
      QVERIFY(g);
      QVERIFY(g->ActionKayitSec->isVisible());
      QVERIFY(g->CoolBar1->isHidden());
      g->ActionKayitSec->trigger();
    });
    QByteArray ack;
    QVERIFY(RadyolojiSablonSec(sart, p, ack, nullptr));
    // The template is named "Normal grafi" and its body is "Normal grafi metni", so this shows
    // that the body comes back and not the name.
    QCOMPARE(Duz(ack), QStringLiteral("Normal grafi metni"));
    Exec(*m_dm, QStringLiteral("DELETE FROM TBL_RADYOLOJI_SABLON WHERE REF < 10"));
  }

  // The two refusals of the template screen, and a new template's key given at saving; typed
  // on the registered screen and saved with F2, the service picked with its "…" button.
  void templateSave()
  {
    TFakePrompter p;
    auto ekran = ::Ekran<TFormRadyolojiSablonF>("TFormRadyolojiSablonF");
    QVERIFY(ekran);
    TFormRadyolojiSablonF& f = *ekran;
    // Keeps the screen open after F2, because the same form is used again below for the service
    // that disappears.
    f.CloseAfterSave = false;
    f.YeniKayitAc();
    QVERIFY(Goster(&f));
    QVERIFY(f.QueryF.FieldByName(QStringLiteral("REF")).IsNull());
    // Name and service are both empty at this point. The message is about the name, so the name is
    // checked first and the service only once a name is there.
    QTest::mouseClick(f.EditSablonAdi, Qt::LeftButton);
    QTest::keyClick(f.EditSablonAdi, Qt::Key_F2);
    QCOMPARE(p.Last(), QStringLiteral("error: Şablon adı boş olamaz!"));
    TypeText(f.EditSablonAdi, QStringLiteral("Akciğer normal"));
    QTest::keyClick(f.EditSablonAdi, Qt::Key_F2);
    QCOMPARE(p.Last(), QStringLiteral("error: Hizmet boş olamaz!"));
    // A refused save leaves the record in insert state, so the user can complete it and press F2
    // again.
    QCOMPARE(f.QueryF.State(), TDataSetState::dsInsert);
    // the service picked on the real services list, the doctor left "<Seçilmemiş>"
    auto sec = [](const QString& kod, int ref, const std::function<void()>& once = {}) {
      // The handler runs after sec has returned, when the button opens the list. It therefore
      // captures kod, ref and once by value; references would dangle by then.
      OnModal([=](QWidget* w) {
        QCOMPARE(QString::fromLatin1(w->metaObject()->className()), QStringLiteral("TFormHizmetG"));
        auto* g = qobject_cast<TFormQueryG_V11*>(w);
        QVERIFY(g);
        g->EditArama->clear();
        QTest::keyClicks(g->EditArama, kod);
        g->ActionBul->trigger();
        QVERIFY(g->LocateRef(ref));
        // Runs after the row has been found in the list and before it is chosen, which is the
        // moment at which another workstation's delete has to fall.
        if (once)
          once();
        g->ActionKayitSec->trigger();
      });
    };
    sec(QStringLiteral("R01"), kHizmetRad);
    QTest::mouseClick(f.BtnHizmet, Qt::LeftButton);
    QCOMPARE(f.EditHizmetAdi->text(), QStringLiteral("AKCİĞER GRAFİSİ"));
    QVERIFY(Goster(&f));  // back from the list
    f.EditDoktor->setFocus(Qt::TabFocusReason);
    // Home moves to the first entry, index 0, the one without a doctor. It is saved as NULL, as
    // the DOKTOR_REF check below shows, and not as 0.
    QTest::keyClick(f.EditDoktor, Qt::Key_Home);
    QCOMPARE(f.EditDoktor->currentIndex(), 0);
    QTest::mouseClick(f.RichForm1->Editor, Qt::LeftButton);
    TypeText(f.RichForm1->Editor, QStringLiteral("Her iki akciğer normal."));
    QTest::keyClick(f.RichForm1->Editor, Qt::Key_F2);
    // Waits in the event loop until the save has reported a key. REF was null until now, so the
    // key read here is the one given at saving.
    QTRY_VERIFY(f.SonKayitRef > 0);
    const int ref = f.SonKayitRef;
    QVERIFY(ref > 0);
    QCOMPARE(Val(*m_dm, QStringLiteral("SELECT HIZMET_REF FROM TBL_RADYOLOJI_SABLON WHERE REF = ?"), {ref}).toInt(), kHizmetRad);
    QVERIFY(Val(*m_dm, QStringLiteral("SELECT DOKTOR_REF FROM TBL_RADYOLOJI_SABLON WHERE REF = ?"), {ref}).isNull());
    QCOMPARE(Duz(Val(*m_dm, QStringLiteral("SELECT ACK FROM TBL_RADYOLOJI_SABLON WHERE REF = ?"), {ref}).toByteArray()),
             QStringLiteral("Her iki akciğer normal."));
    // a service another workstation deletes while the list shows it cannot be read
    Exec(*m_dm, QStringLiteral("INSERT INTO TBL_HIZMET (REF, HIZMET_GRUP_REF, KOD, ACK, DURUM) "
                               "SELECT 987654, HIZMET_GRUP_REF, 'R99', 'SİLİNECEK', 0 FROM TBL_HIZMET WHERE REF = ?"),
         {kHizmetRad});
    // The row is listed and located first, then deleted by the callback, then chosen. The list
    // still holds it, so choosing works, and it is the reading of the service afterwards that
    // fails with the message.
    sec(QStringLiteral("R99"), 987654,
        [this] { Exec(*m_dm, QStringLiteral("DELETE FROM TBL_HIZMET WHERE REF = 987654")); });
    QTest::mouseClick(f.BtnHizmet, Qt::LeftButton);
    QCOMPARE(p.Last(), QStringLiteral("error: Hizmet kodu bulunamadı!"));
  }

  // Saving stores the text, its trimmed plain copy and the server's time; approving sets 1.
  void saveAndApprove()
  {
    TFakePrompter p;
    const int line = Line(*m_dm, kKabulErkek, kHizmetRad, 2);
    TFormRadyolojiF f;
    // Two saves follow on the same form, a plain one and an approving one, so the first must not
    // close it.
    f.CloseAfterSave = false;
    QVERIFY(f.KayitDegistir(line));
    // The form is never shown in this test, so the work done at showing is called by hand.
    f.FormShow();
    QCOMPARE(f.EditHastaAdi->text(), QStringLiteral("Mehmet ERKEKOĞLU"));
    QCOMPARE(f.EditProtokol->text(), QString::number(kKabulErkek));
    QVERIFY(f.ActionOnaylaKaydet->isEnabled());
    // The blank lines and the indent are there for the trimming: DETAY2 must hold exactly "Akciğer
    // alanları açık.", while DETAY1 keeps the formatted text and is only checked to contain the
    // sentence.
    f.RichForm1->Editor->setPlainText(QStringLiteral("\n  Akciğer alanları açık.\n\n"));
    QVERIFY(f.ActionKaydetExecute());
    QCOMPARE(QString::fromUtf8(Alan("DETAY2", line).toByteArray()), QStringLiteral("Akciğer alanları açık."));
    QVERIFY(Duz(Alan("DETAY1", line).toByteArray()).contains(QStringLiteral("Akciğer alanları açık.")));
    QVERIFY(!Alan("ISLEMTRH", line).isNull());
    QCOMPARE(Alan("LAB_DURUM", line), QVariant(0));  // as a new line starts: not approved
    f.ActionOnaylaKaydet->trigger();
    QCOMPARE(Alan("LAB_DURUM", line).toInt(), 1);
    // Checked after both saves, so it covers the plain and the approving one: neither may ask or
    // complain.
    QCOMPARE(p.Messages, QStringList{});
  }

  // A template replaces what was typed.
  void templateReplacesText()
  {
    Sablon(1, kHizmetRad, QVariant(), QStringLiteral("Şablon"));
    const int line = Line(*m_dm, kKabulErkek, kHizmetRad, 2);
    TFormRadyolojiF f;
    QVERIFY(f.KayitDegistir(line));
    f.FormShow();
    f.RichForm1->Editor->setPlainText(QStringLiteral("yazılan"));
    // The whole text is compared afterwards. "yazılan" left in front of or behind the template's
    // body would fail, so inserting at the cursor does not pass.
    OnModal([](QWidget* w) { qobject_cast<TFormRadyolojiSablonG*>(w)->ActionKayitSec->trigger(); });
    f.RichForm1->ActionSablondanYukle->trigger();
    QCOMPARE(f.RichForm1->Editor->toPlainText(), QStringLiteral("Şablon metni"));
  }

  // Printing an edited report saves it unapproved first, then prints 502 with its text.
  void printSavesUnapproved()
  {
    // The printed text is read through pdftotext. Without that tool there is nothing to compare,
    // so the test is skipped instead of failing.
    if (!TOnizleme::Var())
      QSKIP("pdftotext is missing (poppler-utils)");
    TFakePrompter p;
    TOnizleme on;
    const int line = Line(*m_dm, kKabulKadin, kHizmetRad, 2);
    TFormRadyolojiF f;
    QVERIFY(f.KayitDegistir(line));
    f.FormShow();
    // The text is changed but never saved by the test itself. Finding it in DETAY2 below means
    // that printing has saved it.
    f.RichForm1->Editor->setPlainText(QStringLiteral("Batında serbest sıvı izlenmedi."));
    f.ActionYazdir->trigger();
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join(QLatin1Char(10))));
    QCOMPARE(QString::fromUtf8(Alan("DETAY2", line).toByteArray()), QStringLiteral("Batında serbest sıvı izlenmedi."));
    // Only the value 1 counts as approved. A NULL reads as 0 here and passes as well.
    QVERIFY(Alan("LAB_DURUM", line).toInt() != 1);
    // The save made for printing must leave this flag on, so that a later "Kaydet" by the user
    // still closes the screen.
    QVERIFY(f.CloseAfterSave);
    const QString t = on.Son();
    QVERIFY2(t.contains(QStringLiteral("Batında serbest sıvı izlenmedi.")), qPrintable(t));
    // Patient, department, service and doctor do not come from the editor, so these checks show
    // that the printout also carries the data of the line.
    QVERIFY2(t.contains(QStringLiteral("Zeynep KADINCI")), qPrintable(t));
    QVERIFY2(t.contains(QStringLiteral("TEST BÖLÜMÜ")), qPrintable(t));
    QVERIFY2(t.contains(QStringLiteral("AKCİĞER GRAFİSİ")), qPrintable(t));
    QVERIFY2(t.contains(QStringLiteral("Ayla DOKTOR")), qPrintable(t));
  }

  // The read-only opener: only an approved report opens; "Doktor Değiştir" does nothing there.
  void readOnlyOpener()
  {
    TFakePrompter p;
    QVERIFY(TPickerRegistry::Has(QStringLiteral("RadyolojiRaporuGoster")));
    const int line = Line(*m_dm, kKabulErkek, kHizmetRad, 2);
    Exec(*m_dm, QStringLiteral("UPDATE TBL_ALINAN_HIZMET SET LAB_DURUM = 0 WHERE REF = ?"), {line});
    QVariant v = line;
    // The result tells the two outcomes apart: 2 when the report is refused with the warning, 1
    // further down when the screen was opened, even though it is left there with reject.
    QCOMPARE(TPickerRegistry::Pick(QStringLiteral("RadyolojiRaporuGoster"), v), 2);
    QCOMPARE(p.Last(), QStringLiteral("warning: Bu rapor henüz girilmemiş veya onaylanmamış.!"));
    Exec(*m_dm, QStringLiteral("UPDATE TBL_ALINAN_HIZMET SET LAB_DURUM = 1, DETAY1 = ? WHERE REF = ?"),
         {Rtf(QStringLiteral("Onaylı rapor")), line});
    // A failed QVERIFY in the handler leaves only the handler, and a handler that never ran would
    // fail nothing. The flag proves afterwards that the screen did open.
    bool gosterildi = false;
    OnModal([&](QWidget* w) {
      auto* f = qobject_cast<TFormRadyolojiF*>(w);
      QVERIFY(f);
      gosterildi = true;
      QCOMPARE(f->QueryF.State(), TDataSetState::dsBrowse);
      QVERIFY(!f->ActionKaydet->isEnabled());
      QVERIFY(!f->ActionOnaylaKaydet->isEnabled());
      QVERIFY(f->RichForm1->Editor->isReadOnly());
      QCOMPARE(f->RichForm1->Editor->toPlainText(), QStringLiteral("Onaylı rapor"));
      // Called directly and not through the action, so that the method itself has to refuse. The
      // user is doctor B, and PERSONEL_REF must still be doctor A, first in the form and later in
      // the table.
      f->ActionDoktorDegistirExecute();
      QCOMPARE(f->QueryF.FieldByName(QStringLiteral("PERSONEL_REF")).AsInteger(), kDoktorA);
      f->reject();
    });
    QCOMPARE(TPickerRegistry::Pick(QStringLiteral("RadyolojiRaporuGoster"), v), 1);
    QVERIFY(gosterildi);
    QCOMPARE(Alan("PERSONEL_REF", line).toInt(), kDoktorA);
  }

  // In edit, "Doktor Değiştir" makes the logged-in user the reporting doctor.
  // "Çıkış" (Alt+X) of the editor inside the screen closes the editor alone: the screen keeps
  // it, and its "Kaydet" stores what was typed.
  void editorExitKeepsTheText_data()
  {
    QTest::addColumn<bool>("sablon");
    QTest::newRow("radiology result") << false;
    QTest::newRow("radiology template") << true;
  }
  void editorExitKeepsTheText()
  {
    QFETCH(bool, sablon);
    TFakePrompter p;
    // Both screens are held through their common base, so the steps below are the same for either.
    // Only the editor has to be fetched from the concrete class.
    std::unique_ptr<TFormQueryF> f;
    TFormRichEditF* editor = nullptr;
    int ref = 1;
    if (sablon) {
      Sablon(ref, kHizmetRad, QVariant(), QStringLiteral("Akciğer"));
      auto* s = new TFormRadyolojiSablonF;
      f.reset(s);
      editor = s->RichForm1;
    } else {
      ref = Line(*m_dm, kKabulErkek, kHizmetRad, 2);
      auto* r = new TFormRadyolojiF;
      f.reset(r);
      editor = r->RichForm1;
    }
    f->CloseAfterSave = false;
    QVERIFY(f->KayitDegistir(ref));
    f->show();
    // Alt+X is a shortcut, and Qt delivers shortcuts only in an active window.
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    // A QPointer turns null when its object is destroyed, so it can be asked later without
    // touching freed memory.
    const QPointer<TFormRichEditF> kept(editor);
    editor->Editor->setFocus();
    editor->Editor->selectAll();
    QTest::keyClicks(editor->Editor, QStringLiteral("Sol akciger normal."));
    QTest::keyClick(editor->Editor, Qt::Key_X, Qt::AltModifier);
    // A deleteLater is normally carried out when control returns to the event loop. Delivering it
    // here means an editor that deletes itself on closing would already be gone at the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(kept);  // never freed under the screen that holds it
    QVERIFY(editor->isHidden());
    QVERIFY(f->isVisible());
    QTest::mouseClick(f->BtnKaydet, Qt::LeftButton);
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join(QLatin1Char(10))));
    // The two screens store differently: a template has only its RTF body, which is converted
    // first, while a report has its plain copy in DETAY2.
    const QString kayitli = sablon ? Duz(Val(*m_dm, QStringLiteral("SELECT ACK FROM TBL_RADYOLOJI_SABLON WHERE REF = ?"), {ref}).toByteArray())
                                   : QString::fromUtf8(Alan("DETAY2", ref).toByteArray());
    QCOMPARE(kayitli, QStringLiteral("Sol akciger normal."));
    // Saved again, the same editor is read once more.
    QTest::mouseClick(f->BtnKaydet, Qt::LeftButton);
    QVERIFY(kept);
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join(QLatin1Char(10))));
  }

  // Ctrl+P where the editor is open goes to what holds the focus: in the text the editor
  // prints it (the print dialog stands in here), in a box of the screen the screen is printed.
  void ctrlPPrintsWhereTheFocusIs()
  {
    // When two enabled actions claim Ctrl+P in the same place, Qt logs an ambiguous shortcut and
    // triggers neither. This turns that warning into a failure with its cause named.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Ambiguous")));
    TFakePrompter p;
    QTemporaryDir dir;
    QStringList istenen;
    PdfYaziciKur(istenen, [&dir] { return dir.filePath(QStringLiteral("metin.pdf")); });
    // The chooser outlives the test function while its callback refers to the local dir. Declared
    // after dir, the guard runs before dir is destroyed, also when a check returns early.
    const auto geri = qScopeGuard([] { SetPrinterChooser({}); });
    const int line = Line(*m_dm, kKabulErkek, kHizmetRad, 2);
    TFormRadyolojiF f;
    QVERIFY(f.KayitDegistir(line));
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QSignalSpy metin(f.RichForm1->FilePrintCmd, &QAction::triggered);
    QSignalSpy ekran(f.ActionFormuYazdir, &QAction::triggered);
    f.RichForm1->Editor->setFocus();
    QTest::keyClicks(f.RichForm1->Editor, QStringLiteral("Sol akciger normal."));
    QTest::keyClick(f.RichForm1->Editor, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(metin.count(), 1);
    QCOMPARE(ekran.count(), 0);
    QCOMPARE(istenen, QStringList{QString()});  // asked where to
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("metin.pdf"))).size() > 0);
    // The screen's own print would go to the default printer: only that it is the one asked.
    disconnect(f.ActionFormuYazdir, &QAction::triggered, &f, nullptr);
    f.EditHastaAdi->setFocus();
    QTest::keyClick(f.EditHastaAdi, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(ekran.count(), 1);
    QCOMPARE(metin.count(), 1);
  }

  // The line starts with doctor A and the session is doctor B's. The action changes the doctor box
  // at once; the table is read only after the save, which must carry the new doctor into
  // PERSONEL_REF.
  void changeDoctor()
  {
    const int line = Line(*m_dm, kKabulErkek, kHizmetRad, 2);
    TFormRadyolojiF f;
    f.CloseAfterSave = false;
    QVERIFY(f.KayitDegistir(line));
    f.FormShow();
    f.ActionDoktorDegistir->trigger();
    QCOMPARE(f.EditDoktor->currentData().toInt(), kDoktorB);
    QVERIFY(f.ActionKaydetExecute());
    QCOMPARE(Alan("PERSONEL_REF", line).toInt(), kDoktorB);
  }
};

// The moc include after this is needed because the Q_OBJECT class is declared in a .cpp file and
// not in a header.
QTEST_MAIN(TestRadyoloji)
#include "test_radyoloji.moc"
