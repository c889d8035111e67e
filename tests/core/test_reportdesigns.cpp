// Report screens' filter presets, the design list and its edit screen, the design chooser and
// the design menu of print buttons, on the real schema.
#include "CurrentParam.h"
#include "OnModal.h"
#include "DM.h"
#include "FakeUser.h"
#include "AnaMenu.h"
#include "KorError.h"
#include "KorFillers.h"
#include "KorReportDesigner.h"
#include "QueryF.h"
#include "ReportButtonMenu.h"
#include "ReportF.h"
#include "ReportM.h"
#include "RptDsgnF.h"
#include "RptDsgnG.h"
#include "ScreenRegistry.h"
#include "ReportFixture.h"
#include "TestDatabase.h"
#include "TestSql.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QSettings>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QApplication>
#include <QHBoxLayout>
#include <QTimer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using ReportFixture::FirstText;
using ReportFixture::OneMemo;

// A report screen with one filter control of every kind and one report.
class TFormDenemeRaporF : public TFormReportF {
public:
  explicit TFormDenemeRaporF(QWidget* parent = nullptr) : TFormReportF(parent)
  {
    // The preset is stored under this name in capitals, and the error about an unknown report
    // quotes it.
    setObjectName(QStringLiteral("FormDenemeRaporF"));
    SetRaporTurleri({QStringLiteral("Özet"), QStringLiteral("Ayrıntılı")});
    EditTarih = new QDateEdit(PanelFiltre);
    // Each control needs an object name, as a preset is text made of "name = value" lines and
    // finds its control by that name.
    EditTarih->setObjectName(QStringLiteral("EditTarih"));
    EditTarih->setMinimumDate(QDate(1900, 1, 1));
    // QDateEdit shows this text while it stands at its minimum, so 1900-01-01 serves as "no date"
    // and is saved as an empty value.
    EditTarih->setSpecialValueText(QStringLiteral(" "));
    EditBolumler = new QListWidget(PanelFiltre);
    EditBolumler->setObjectName(QStringLiteral("EditBolumler"));
    // The second list holds the values a preset stores: ticking all three boxes saves "-1~3~7",
    // not the captions.
    cxCheckBoxaYukle(EditBolumler, {QStringLiteral("Tümü"), QStringLiteral("Dahiliye"), QStringLiteral("Göz")},
                     {QStringLiteral("-1"), QStringLiteral("3"), QStringLiteral("7")});
    EditHasta = new QLineEdit(PanelFiltre);
    EditHasta->setObjectName(QStringLiteral("EditHasta"));
    EditBaslik = new QComboBox(PanelFiltre);
    EditBaslik->setObjectName(QStringLiteral("EditBaslik"));
    // Editable and without items, so its value is whatever text was typed.
    EditBaslik->setEditable(true);
    EditAdet = new QSpinBox(PanelFiltre);
    EditAdet->setObjectName(QStringLiteral("EditAdet"));
    EditAdet->setRange(0, 100);
    for (QWidget* w : std::initializer_list<QWidget*>{EditTarih, EditBolumler, EditHasta, EditBaslik, EditAdet})
      FiltreLayout->addWidget(w);
    // Presets and the design menu look the report up by this name; a preset keeps the chosen
    // design as "frxDeneme = 61".
    frxDeneme.Name = QStringLiteral("frxDeneme");
    // The built-in design. Cases recognise it by this text whenever no stored design has replaced
    // it.
    frxDeneme.Design = OneMemo(QStringLiteral("derlenmiş"));
    AddReport(&frxDeneme);
    // The cases create the screen on the stack, where deletion on close would free memory that was
    // never allocated on the heap.
    setAttribute(Qt::WA_DeleteOnClose, false);
  }
  QDateEdit* EditTarih;
  QListWidget* EditBolumler;
  QLineEdit* EditHasta;
  QComboBox* EditBaslik;
  QSpinBox* EditAdet;
  TKorReport frxDeneme;

  // The filter values as they stand before each case.
  void Baslangic()
  {
    EditRaporTur->setCurrentIndex(0);
    EditTarih->setDate(QDate(2020, 1, 15));
    for (int i = 0; i < EditBolumler->count(); ++i)
      EditBolumler->item(i)->setCheckState(i == 0 ? Qt::Unchecked : Qt::Checked);  // 3 and 7
    EditHasta->setText(QStringLiteral("Ali"));
    EditBaslik->setEditText(QStringLiteral("Günlük"));
    EditAdet->setValue(5);
  }
  QString Satir(const QString& name) const
  {
    // The name is compared with its case, and the 3 skips " = ": for "EditAdet = 12" the value
    // starts at 8 + 3 = 11. A missing line gives "<yok>", which keeps it apart from a line whose
    // value is empty.
    for (const QString& l : AyarMetni().split(QLatin1Char('\n')))
      if (l.startsWith(name + QStringLiteral(" = ")))
        return l.mid(name.size() + 3);
    return QStringLiteral("<yok>");
  }
};
// Lets the design menu create the screen from its class name alone, as
// menuChangeDesignThroughTheScreen does.
TIBROVA_REGISTER_SCREEN(TFormDenemeRaporF)


struct TDesign {
  int ref;
  int raporId;
  QString adi;
  int varsayilan;
  int orijinal;
  QString text;
  // A QVariant and not an int, so that a case can store NULL; 0 is what a row gets if it says
  // nothing.
  QVariant durum = 0;
};

}  // namespace

class TestReportDesigns : public QObject, TTestSql {
  Q_OBJECT
  TDM dm;
  // Gives the inherited SQL helpers the connection of dm, so they see the same database and
  // session as the code under test.
  TKorConnection& SqlConnection() override { return dm.AppConnection; }
  std::unique_ptr<TRM> rm;
  // Filled by the recorder set in initTestCase with each statement dm reports; a case clears it
  // just before the step it wants to watch.
  QStringList statements;

  // Writes with plain SQL and not through the data module, whose design right would refuse some
  // users. The design is stored as the UTF-8 bytes of its XML.
  void insert(const TDesign& d)
  {
    TKorReport r;
    r.Design = OneMemo(d.text);
    Exec(QStringLiteral("INSERT INTO TBL_RAPOR_DIZAYN (REF, RAPOR_ID, ADI, VARSAYILAN, ORIJINAL, DESIGN, KAYIT_DURUM) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?)"),
         {d.ref, d.raporId, d.adi, d.varsayilan, d.orijinal, r.SaveToXml().toUtf8(), d.durum});
  }
  QString designText(int ref)
  {
    // Loads into a fresh report, so the text can only come from the stored row.
    TKorReport r;
    rm->LoadDesignByRef(ref, r);
    return FirstText(r);
  }
  // Returns the default designs of one report as a list, so that none, one and a wrongly doubled
  // default can be told apart.
  QList<int> defaults(int raporId)
  {
    QList<int> r;
    QSqlQuery q = dm.AppConnection.Exec(
        QStringLiteral("SELECT REF FROM TBL_RAPOR_DIZAYN WHERE RAPOR_ID = ? AND VARSAYILAN = 1 ORDER BY REF"), {raporId});
    while (q.next())
      r << q.value(0).toInt();
    return r;
  }

private Q_SLOTS:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    // Grid layouts the lists store go to a settings file of the test's own.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("TibrovaTest"));
    QCoreApplication::setApplicationName(QStringLiteral("test_reportdesigns"));
    QSettings().clear();
    dm.Connect(TTestDatabase::ConnectStringWithSchema());
    dm.CurrentUserCode = [] { return QStringLiteral("RAPORCU"); };
    // Made after dm is connected, because it works on that data module.
    rm = std::make_unique<TRM>(dm);
    // The screens reach the report module through this global pointer, while rm owns the object.
    RM = rm.get();
    TFormQueryG::WaitMessageMs = 0;
    dm.SetStatementRecorder([this](const QString& s) { statements << s; });
  }
  void cleanupTestCase()
  {
    // The global goes first, so it does not point at a destroyed object for even a moment.
    RM = nullptr;
    rm.reset();
  }
  void init()
  {
    // Rows are removed before each case, so the fixed keys the cases insert, such as 20 or 402,
    // cannot collide.
    Exec(QStringLiteral("DELETE FROM TBL_RAPOR_DIZAYN"));
    Exec(QStringLiteral("DELETE FROM TBL_REGISTRY"));
    CurrentUser.Ref = 5;
    CurrentUser.ID = QStringLiteral("RAPORCU");
    CurrentUser.UserType = 2;  // the designer's work: the design right (the cases without it say so)
    statements.clear();
    // Removes a designer that a case stopped halfway may have left; it would refer to that case's
    // local variables.
    SetReportDesigner({});
  }

  // ---- filter presets -------------------------------------------------------------------

  void presetValuePerControl_data()
  {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");  // the control's line afterwards
    QTest::newRow("kind") << "EditRaporTur"
                          << "1"
                          << "1";
    // Baslangic() already stands at 0, so this row cannot show whether the kind was kept or reset;
    // presetKindNotANumberIsTheFirst starts from 1 for that reason.
    QTest::newRow("kind not a number") << "EditRaporTur"
                                       << "x"
                                       << "0";
    // Only the indexes 0 and 1 exist.
    QTest::newRow("kind out of range") << "EditRaporTur"
                                       << "5"
                                       << "0";
    QTest::newRow("date") << "EditTarih"
                          << "20240229"
                          << "20240229";
    QTest::newRow("date empty") << "EditTarih"
                                << ""
                                << "";
    // Eight zeros mean the same as an empty value: the control goes to its minimum date and reads
    // back empty.
    QTest::newRow("date zeros clear") << "EditTarih"
                                      << "00000000"
                                      << "";
    // There is no 30 February, so the date set by Baslangic() stays. Digits that form no date are
    // treated differently from parts that are not digits.
    QTest::newRow("date not a date") << "EditTarih"
                                     << "20230230"
                                     << "20200115";
    // A part that is not a number gets a substitute and the others are kept: the month becomes 01.
    QTest::newRow("month not digits") << "EditTarih"
                                      << "2024xx09"
                                      << "20240109";
    // The substitutes for the year and the day are 2018 and 01, while the readable month 03 stays.
    QTest::newRow("year and day not digits") << "EditTarih"
                                             << "yyyy03dd"
                                             << "20180301";
    // Ticking "-1" does not pull the other boxes along: 7 was ticked before and ends up clear.
    QTest::newRow("check list") << "EditBolumler"
                                << "-1~3"
                                << "-1~3";
    // The unreadable part is passed over and the rest still counts. The list is replaced, not
    // added to, so 3 loses its tick.
    QTest::newRow("check list junk part") << "EditBolumler"
                                          << "x~7"
                                          << "7";
    QTest::newRow("check list none") << "EditBolumler"
                                     << ""
                                     << "";
    QTest::newRow("text") << "EditHasta"
                          << "Ayşe Yılmaz"
                          << "Ayşe Yılmaz";
    QTest::newRow("typed combo") << "EditBaslik"
                                 << "Aylık"
                                 << "Aylık";
    QTest::newRow("number") << "EditAdet"
                            << "12"
                            << "12";
    // Unlike the kind chooser, a number box keeps its earlier value when the text is no number.
    QTest::newRow("number bad") << "EditAdet"
                                << "on iki"
                                << "5";
    QTest::newRow("name any case") << "edittarih"
                                   << "20240101"
                                   << "20240101";
  }
  void presetValuePerControl()
  {
    QFETCH(QString, control);
    QFETCH(QString, value);
    QFETCH(QString, shown);
    TFormDenemeRaporF f;
    f.Baslangic();
    // A single line is a complete preset; controls it does not name are left alone.
    f.AyarUygula(control + QStringLiteral(" = ") + value);
    QString name = control;
    // The preset accepts the name in any case, but Satir() compares exactly and AyarMetni() writes
    // the control's real name.
    if (name == QLatin1String("edittarih"))
      name = QStringLiteral("EditTarih");
    QCOMPARE(f.Satir(name), shown);
  }

  // A kind that is no number takes the first kind, whatever was chosen before.
  void presetKindNotANumberIsTheFirst()
  {
    TFormDenemeRaporF f;
    f.Baslangic();
    f.EditRaporTur->setCurrentIndex(1);
    f.AyarUygula(QStringLiteral("EditRaporTur = x"));
    QCOMPARE(f.EditRaporTur->currentIndex(), 0);
  }

  void presetSavedAndLoadedBack()
  {
    TFakePrompter p;
    // Not a default design, so the second screen can only get it through the saved preset.
    insert({61, 402, QStringLiteral("Benim"), 0, 0, QStringLiteral("kayıtlı")});
    TFormDenemeRaporF f;
    f.Baslangic();
    f.EditRaporTur->setCurrentIndex(1);
    f.EditTarih->setDate(f.EditTarih->minimumDate());  // no date
    f.EditBolumler->item(0)->setCheckState(Qt::Checked);
    f.EditHasta->setText(QStringLiteral("Şule Çığ"));
    // Loading by key also sets the report's Tag to 61, and that is the number written into the
    // preset.
    QVERIFY(rm->LoadDesignByRef(61, f.frxDeneme));
    const QString saved = f.AyarMetni();
    // The filter panel's controls, then the kind chooser below it, then the report.
    QCOMPARE(saved, QStringLiteral("EditTarih = \nEditBolumler = -1~3~7\nEditHasta = Şule Çığ\nEditBaslik = Günlük\n"
                                   "EditAdet = 5\nEditRaporTur = 1\nfrxDeneme = 61"));
    f.ActionAyarKaydet->trigger();
    QCOMPARE(p.Last(), QStringLiteral("info: Filtre kaydedildi."));

    TFormDenemeRaporF g;
    g.Baslangic();
    // Makes sure the new screen starts out different; otherwise the equality after loading would
    // prove nothing.
    QVERIFY(g.AyarMetni() != saved);
    g.ActionAyarYukle->trigger();
    QCOMPARE(p.Last(), QStringLiteral("info: Filtre yüklendi."));
    QCOMPARE(g.AyarMetni(), saved);
    // The preset brings back the design itself and not only its number: the Tag and the printed
    // text both change.
    QCOMPARE(g.frxDeneme.Tag, 61);
    QCOMPARE(FirstText(g.frxDeneme), QStringLiteral("kayıtlı"));
  }

  void presetOneRowOwnedByTheLastSaver()
  {
    TFakePrompter p;
    TFormDenemeRaporF f;
    f.Baslangic();
    f.ActionAyarKaydet->trigger();
    // A second user saves the same screen's filter. The row is taken over, not added: still one
    // row, now with PERSONEL_REF 9.
    CurrentUser.Ref = 9;
    f.EditHasta->setText(QStringLiteral("Veli"));
    f.ActionAyarKaydet->trigger();
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_REGISTRY")), 1);
    QSqlQuery q = dm.AppConnection.Exec(QStringLiteral("SELECT TIP, KOD, SIRA, PERSONEL_REF FROM TBL_REGISTRY"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 104);
    // The key is the screen's object name in capitals.
    QCOMPARE(q.value(1).toString(), QStringLiteral("FORMDENEMERAPORF"));
    QCOMPARE(q.value(2).toInt(), 0);
    QCOMPARE(q.value(3).toInt(), 9);
    // Whoever saved it, every user loads it.
    CurrentUser.Ref = 5;
    TFormDenemeRaporF g;
    g.Baslangic();
    g.ActionAyarYukle->trigger();
    QCOMPARE(g.EditHasta->text(), QStringLiteral("Veli"));
  }

  void presetBadLinesAreSkipped()
  {
    TFakePrompter p;
    TFormDenemeRaporF f;
    f.Baslangic();
    // The stored text mixes a line without an equals sign, an unknown control, a date with an
    // unreadable month, an empty name and a design key that is no number. The good lines stand at
    // the end, so they are reached only if the bad ones do not stop the loading.
    Exec(QStringLiteral("INSERT INTO TBL_REGISTRY (REF, TIP, KOD, SIRA, PERSONEL_REF, DEGER_STR) VALUES (1, 104, 'FORMDENEMERAPORF', 0, 3, ?)"),
         {QStringLiteral("eşittir yok\nBilinmeyen = 4\nEditTarih = 2024xx01\n = 3\nfrxDeneme = abc\nEditHasta = Zeynep\nEditAdet = 7")});
    f.ActionAyarYukle->trigger();
    QCOMPARE(f.EditHasta->text(), QStringLiteral("Zeynep"));
    QCOMPARE(f.EditAdet->value(), 7);
    QCOMPARE(f.EditTarih->date(), QDate(2024, 1, 1));  // the month that is no number is January
    // A key that is no number loads nothing, so the report keeps Tag 0.
    QCOMPARE(f.frxDeneme.Tag, 0);
    QCOMPARE(p.Messages, QStringList{QStringLiteral("info: Filtre yüklendi.")});
  }

  void presetMissingStillSaysLoaded()
  {
    TFakePrompter p;
    TFormDenemeRaporF f;
    f.Baslangic();
    const QString before = f.AyarMetni();
    // init() emptied TBL_REGISTRY, so there is no preset to find; the message is the same and the
    // controls keep their values.
    f.ActionAyarYukle->trigger();
    QCOMPARE(p.Messages, QStringList{QStringLiteral("info: Filtre yüklendi.")});
    QCOMPARE(f.AyarMetni(), before);
  }

  void sqlShowsEveryQuery()
  {
    TFakePrompter p;
    TFormDenemeRaporF f;
    f.ActionSQLGoster->trigger();
    // For each query the text has its name, an empty line and its SQL. The test screen adds no
    // query, so QKurum comes from its base class.
    QCOMPARE(p.Messages, QStringList{QStringLiteral("info: QKurum:\n\nselect * from TBL_PARAM\n")});
  }

  // ---- the design list ------------------------------------------------------------------

  void listShowsTheStampsAndMarks()
  {
    insert({2, 402, QStringLiteral("Benim"), 1, 0, QStringLiteral("a")});
    // Sets the user stamps directly, so the two columns hold known and different names.
    Exec(QStringLiteral("UPDATE TBL_RAPOR_DIZAYN SET KAYIT_AUSER_KOD = 'AYSE', KAYIT_UUSER_KOD = 'VELI'"));
    TFormRptDsgnG g;
    g.KapatAc(true);
    QStringList headers;
    QHeaderView* h = g.DBGrid->horizontalHeader();
    // Walks the columns in the order they are shown and skips the hidden ones, so both the order
    // and the visibility are checked.
    for (int v = 0; v < h->count(); ++v)
      if (!h->isSectionHidden(h->logicalIndex(v)))
        headers << g.DBGrid->model()->headerData(h->logicalIndex(v), Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{QStringLiteral("Adı"), QStringLiteral("Varsayılan"), QStringLiteral("Orijinal"),
                                   QStringLiteral("Kaydeden"), QStringLiteral("Kayıt Trh."), QStringLiteral("Son Değiştiren"),
                                   QStringLiteral("Son Değ. Trh."), QStringLiteral("Rapor ID")}));
    const QModelIndex row = g.DBGrid->model()->index(0, 0);
    // "Evet" and "Hayır" are made by the column's delegate when it paints, and the model still
    // holds 1 and 0. The text is therefore asked of the delegate, with the model's text used when
    // there is none of that kind.
    const auto shown = [&](int col) {
      const QModelIndex i = row.sibling(0, col);
      auto* d = qobject_cast<QStyledItemDelegate*>(g.DBGrid->itemDelegateForIndex(i));
      return d ? d->displayText(i.data(Qt::DisplayRole), QLocale()) : i.data().toString();
    };
    QCOMPARE(shown(1), QStringLiteral("Evet"));
    QCOMPARE(shown(2), QStringLiteral("Hayır"));
    QCOMPARE(shown(3), QStringLiteral("AYSE"));
    QCOMPARE(shown(5), QStringLiteral("VELI"));
    // A reopened list keeps the widths the user gave.
    g.DBGrid->setColumnWidth(0, 250);
    g.KapatAc(true);
    QCOMPARE(g.DBGrid->columnWidth(0), 250);
    QVERIFY(g.DBGrid->isColumnHidden(8));  // the key
  }

  void varsayilanYap()
  {
    TFakePrompter p;
    // The original's row has a fixed name built from the report number; the chooser recognises it
    // by that name.
    insert({1, 402, TKorRM::ReportOriginalName(402), 0, 1, QStringLiteral("orijinal")});
    insert({2, 402, QStringLiteral("A"), 1, 0, QStringLiteral("a tasarımı")});
    insert({3, 402, QStringLiteral("B"), 0, 0, QStringLiteral("b tasarımı")});
    // A default of another report, there to show that the change stays within report 402.
    insert({4, 403, QStringLiteral("Başka"), 1, 0, QStringLiteral("başka")});
    TFormRptDsgnG g;
    g.RaporTuru = 402;
    // The list shows only the designs of this report, while RaporTuru tells its actions which
    // report they work for.
    g.BaslangicSartlari = QStringLiteral("(RAPOR_ID = 402)");
    g.KapatAc(true);

    // On the default: the default goes, and the report prints its built-in design.
    QVERIFY(g.LocateRef(2));
    g.ActionVarsayilanYap->trigger();
    QCOMPARE(defaults(402), QList<int>{});
    TKorReport r;
    r.Design = OneMemo(QStringLiteral("derlenmiş"));
    // False means that no stored default was found. The report passed in is then left as it was,
    // so it prints what it already holds.
    QVERIFY(!rm->LoadDefaultDesign(402, r));
    QCOMPARE(FirstText(r), QStringLiteral("derlenmiş"));

    // On another row: exactly that one is the default; other numbers keep theirs.
    g.LocateRef(2);
    // Pressed again on the same row the action makes it the default once more, so the move to row
    // 3 has an earlier default to clear.
    g.ActionVarsayilanYap->trigger();
    QVERIFY(g.LocateRef(3));
    // Forgets the statements of the two earlier presses, so that just the move from 2 to 3 is
    // counted.
    statements.clear();
    g.ActionVarsayilanYap->trigger();
    QCOMPARE(defaults(402), QList<int>{3});
    QCOMPARE(defaults(403), QList<int>{4});
    QCOMPARE(g.CurrentRef(), 3);
    int updates = 0;
    for (const QString& s : statements)
      if (s.contains(QStringLiteral("set VARSAYILAN=0"), Qt::CaseInsensitive)) {
        ++updates;
        QVERIFY2(!s.contains(QStringLiteral("402")), qPrintable(s));  // the number travels bound
      }
    // The old default is cleared by one statement for the whole report, not by one per row.
    QCOMPARE(updates, 1);
    QVERIFY(rm->LoadDefaultDesign(402, r));
    QCOMPARE(r.Tag, 3);
    QCOMPARE(p.Messages, QStringList{});
  }

  void tasarlaAsksBeforeSaving_data()
  {
    QTest::addColumn<int>("answer");
    QTest::newRow("yes writes") << 1;
    QTest::newRow("no leaves") << 0;
  }
  void tasarlaAsksBeforeSaving()
  {
    QFETCH(int, answer);
    TFakePrompter p;
    // The answer the prompter will give to the coming question: 1 accepts and 0 declines.
    p.Answers = {answer};
    insert({7, 402, QStringLiteral("Kasa Fişi"), 0, 0, QStringLiteral("eski metin")});
    QString caption;
    QString seen;
    // Takes the place of the design window: notes what it was given and changes the memo, as a
    // user would before closing it.
    SetReportDesigner([&](TKorReport& r, const QString& c, QWidget*) {
      caption = c;
      seen = FirstText(r);
      // The change is made on the report in memory only; whether it reaches the table depends on
      // the answer that follows.
      QVERIFY(TKorRM::SetFRMemo(r, QStringLiteral("Memo1"), QStringLiteral("yeni metin")));
    });
    TFormRptDsgnG g;
    g.KapatAc(true);
    QVERIFY(g.LocateRef(7));
    g.ActionTasarla->trigger();
    // The handler holds references to this case's locals, so it is removed as soon as it has run.
    SetReportDesigner({});
    QCOMPARE(caption, QStringLiteral("Kasa Fişi"));
    QCOMPARE(seen, QStringLiteral("eski metin"));
    QCOMPARE(p.Messages, QStringList{QStringLiteral("confirm: Rapor kaydedilsin mi?")});
    QCOMPARE(designText(7), answer == 1 ? QStringLiteral("yeni metin") : QStringLiteral("eski metin"));
  }

  void editScreenNewRow()
  {
    TFakePrompter p;
    TFormRptDsgnG g;
    g.RaporTuru = 402;
    g.BaslangicSartlari = QStringLiteral("(RAPOR_ID = 402)");
    g.KapatAc(true);
    bool checked = false;
    // Has to be arranged before the action is triggered, because the edit screen is modal and the
    // trigger returns only when it has closed.
    OnModal([&](QWidget* w) {
      auto* f = qobject_cast<TFormRptDsgnF*>(w);
      QVERIFY(f);
      QVERIFY(!f->EditVarsayilan->isChecked());
      QVERIFY(!f->EditOrijinal->isChecked());
      f->QueryF.FieldByName(QStringLiteral("ADI")).SetValue(QStringLiteral("Yeni tasarım"));
      checked = true;
      // If the save is refused the screen is cancelled before failing; left open, it would keep
      // the modal loop and the test waiting.
      if (!f->ActionKaydetExecute()) {
        f->ActionVazgecExecute();
        QFAIL(qPrintable(p.Messages.join(QLatin1Char('|'))));
      }
    });
    g.ActionKayitEkle->trigger();
    // Checks made inside the callback count only if it ran, which this flag proves.
    QVERIFY(checked);
    QSqlQuery q = dm.AppConnection.Exec(QStringLiteral("SELECT RAPOR_ID, VARSAYILAN, ORIJINAL FROM TBL_RAPOR_DIZAYN WHERE ADI = 'Yeni tasarım'"));
    QVERIFY(q.next());
    // The user never typed the report number; the new row got it from the list's RaporTuru.
    QCOMPARE(q.value(0).toInt(), 402);
    QCOMPARE(q.value(1).toInt(), 0);
    QCOMPARE(q.value(2).toInt(), 0);
  }

  // ---- the chooser ----------------------------------------------------------------------

  void chooser_data()
  {
    QTest::addColumn<int>("asked");
    QTest::addColumn<bool>("withRows");
    QTest::addColumn<int>("choose");  // the key chosen, 0: cancelled
    QTest::addColumn<int>("result");
    // With an empty table the chooser first stores the built-in design as the original, so there
    // is a row to show.
    QTest::newRow("no rows: original first, cancelled") << 402 << false << 0 << 2;
    QTest::newRow("rows, chosen") << 402 << true << 20 << 1;
    QTest::newRow("rows, cancelled") << 402 << true << 0 << 2;
    // 65938 is 65536 + 402, so only the low 16 bits name the report.
    QTest::newRow("65938 is 402") << 65938 << true << 20 << 1;
  }
  void chooser()
  {
    QFETCH(int, asked);
    QFETCH(bool, withRows);
    QFETCH(int, choose);
    QFETCH(int, result);
    TFakePrompter p;
    if (withRows) {
      // The original row's name in another case still counts as the original.
      insert({10, 402, QStringLiteral("orijinal tasarım (#402)"), 0, 1, QStringLiteral("orijinal")});
      insert({20, 402, QStringLiteral("Benim"), 0, 0, QStringLiteral("kullanıcının")});
      insert({30, 403, QStringLiteral("Başka"), 0, 0, QStringLiteral("başka")});
    }
    TKorReport r;
    r.Design = OneMemo(QStringLiteral("derlenmiş"));
    // A value no row has as its key, so a cancelled choice can be seen to leave the report's Tag
    // alone.
    r.Tag = 77;
    QList<int> listed;
    bool defaultShown = false;
    OnModal([&](QWidget* w) {
      auto* g = qobject_cast<TFormRptDsgnG*>(w);
      QVERIFY(g);
      for (g->QueryG.First(); !g->QueryG.Eof(); g->QueryG.Next())
        listed << g->CurrentRef();
      // Opened as a chooser the list must offer both the choice and the default action, and must
      // hold the reduced number 402 even when 65938 was asked for.
      defaultShown = g->ActionVarsayilanYap->isVisible() && g->ActionKayitSec->isVisible() && g->RaporTuru == 402;
      // A key of 0, or one the list does not hold, ends in a cancel, so the modal screen closes
      // either way.
      if (choose && g->LocateRef(choose))
        g->ActionKayitSec->trigger();
      else
        g->reject();
    });
    // The function answers 1 when a design was chosen and 2 when the chooser was cancelled.
    QCOMPARE(RaporTasarimSec(r, asked), result);
    QVERIFY(defaultShown);
    // Holds in all the cases: the original is created when missing, and an existing one is found
    // despite its different case and not doubled.
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_RAPOR_DIZAYN WHERE RAPOR_ID = 402 AND ORIJINAL = 1")), 1);
    if (!withRows) {
      QCOMPARE(listed.size(), 1);
      QCOMPARE(dm.AppConnection.Scalar(QStringLiteral("SELECT ADI FROM TBL_RAPOR_DIZAYN WHERE REF = ?"), {listed.first()}).toString(),
               QStringLiteral("Orijinal Tasarım (#402)"));
      // The stored original is the design the report carried when the chooser was called.
      QCOMPARE(designText(listed.first()), QStringLiteral("derlenmiş"));
    } else {
      // Row 30 belongs to report 403 and must not be offered.
      QCOMPARE(listed, (QList<int>{10, 20}));
    }
    if (result == 1) {
      QCOMPARE(r.Tag, choose);
      QCOMPARE(FirstText(r), QStringLiteral("kullanıcının"));
    } else {
      QCOMPARE(r.Tag, 77);
      QCOMPARE(FirstText(r), QStringLiteral("derlenmiş"));
    }
  }

  // A user without the design right prints: the program still keeps each report's built-in
  // design (the original row, made and refreshed by the default's loading and the chooser),
  // and nothing else of the designs is hers to write, whatever routine she reaches.
  void originalsAreKeptForWhoeverPrints()
  {
    CurrentUser.UserType = 0;  // RAPORCU has no staff row: no menu right at all
    TFakePrompter p;
    TKorReport r;
    r.Design = OneMemo(QStringLiteral("derlenmiş"));
    // The first call creates the original's row and the second, with a changed built-in design,
    // brings it up to date. Both answer false, because an original is not by itself the default.
    QVERIFY(!rm->LoadDefaultDesign(402, r));
    r.Design = OneMemo(QStringLiteral("yeni sürüm"));
    QVERIFY(!rm->LoadDefaultDesign(402, r));
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_RAPOR_DIZAYN WHERE RAPOR_ID = 402 AND ORIJINAL = 1")), 1);
    // Count() returns the first number of the result, used here to fetch the key of the original.
    const int orijinal = Count(QStringLiteral("SELECT REF FROM TBL_RAPOR_DIZAYN WHERE RAPOR_ID = 402 AND ORIJINAL = 1"));
    QCOMPARE(designText(orijinal), QStringLiteral("yeni sürüm"));
    // The chooser is dismissed at once; opening it is enough to create the original of report 403.
    OnModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    QCOMPARE(RaporTasarimSec(r, 403), 2);
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_RAPOR_DIZAYN WHERE RAPOR_ID = 403 AND ORIJINAL = 1")), 1);
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join(QLatin1Char('|'))));

    // The same template, any other row or change: refused with the reason.
    insert({20, 402, QStringLiteral("Benim"), 0, 0, QStringLiteral("kullanıcının")});
    // True only for an EKorError carrying the message about the missing design right. No
    // exception, or an EKorError with another text, gives false, so a refusal for a different
    // reason does not pass.
    const auto refused = [&](const std::function<void()>& f) {
      try {
        f();
      } catch (const EKorError& e) {
        return e.Message() == TFormAnaMenu::TasarimHakkiYok();
      }
      return false;
    };
    QVERIFY(refused([&] { dm.KayitEkle(dm.RptDsgn, {QStringLiteral("ADI"), QStringLiteral("RAPOR_ID")}, {QStringLiteral("X"), 402}); }));
    QVERIFY(refused([&] {
      // Goes through the data module's template for designs, the same path the screens use, and
      // not through plain SQL as insert() does.
      auto q = dm.CreateQuery(dm.RptDsgn, QStringLiteral("REF = 20"), QString());
      q->Edit();
      q->FieldByName(QStringLiteral("VARSAYILAN")).SetAsInteger(1);
      q->Post();
    }));
    QVERIFY(refused([&] {
      auto q = dm.CreateQuery(dm.RptDsgn, QStringLiteral("REF = 20"), QString());
      q->Delete();
    }));
    // The original made the default, even inside the program's own keeping.
    QVERIFY(refused([&] {
      // While this object lives, writes count as the program keeping its originals. It stays in
      // force to the end of the lambda and so covers Post(); even so, the default mark may not be
      // set.
      const TKorRM::TOrijinalKaydi programinKendisi;
      auto q = dm.CreateQuery(dm.RptDsgn, QStringLiteral("REF = ") + QString::number(orijinal), QString());
      q->Edit();
      q->FieldByName(QStringLiteral("VARSAYILAN")).SetAsInteger(1);
      q->Post();
    }));
    // A user row passed off as an original.
    QVERIFY(refused([&] {
      const TKorRM::TOrijinalKaydi programinKendisi;
      auto q = dm.CreateQuery(dm.RptDsgn, QStringLiteral("REF = 20"), QString());
      q->Edit();
      // The exception is meant for rows that are originals already; turning row 20 into one is
      // refused as well.
      q->FieldByName(QStringLiteral("ORIJINAL")).SetAsInteger(1);
      q->Post();
    }));
    // Besides the exceptions, the table is checked: none of the refused writes left a trace.
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_RAPOR_DIZAYN WHERE VARSAYILAN = 1")), 0);
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_RAPOR_DIZAYN WHERE REF = 20 AND ORIJINAL = 0")), 1);

    // Before anyone logged in the program alone writes (the tools, the first run).
    CurrentUser.Ref = 0;
    // A zero Ref with an empty ID is the state before login, in which the same insert that was
    // refused above goes through.
    CurrentUser.ID.clear();
    QVERIFY(!refused([&] { dm.KayitEkle(dm.RptDsgn, {QStringLiteral("ADI"), QStringLiteral("RAPOR_ID")}, {QStringLiteral("X"), 402}); }));
  }

  // ---- the design menu ------------------------------------------------------------------

  void menuListsActiveDesigns_data()
  {
    QTest::addColumn<bool>("allCancelled");
    QTest::newRow("some active") << false;
    QTest::newRow("all cancelled") << true;
  }
  void menuListsActiveDesigns()
  {
    QFETCH(bool, allCancelled);
    // Inserted out of name order, so the expected A, B, D also proves the sorting. KAYIT_DURUM 1
    // and 2 both count as cancelled, while 0 and NULL are active.
    insert({31, 402, QStringLiteral("B"), 0, 0, QStringLiteral("b"), allCancelled ? 1 : 0});
    insert({30, 402, QStringLiteral("A"), 0, 0, QStringLiteral("a"), allCancelled ? 2 : 0});
    insert({33, 402, QStringLiteral("D"), 0, 0, QStringLiteral("d"), allCancelled ? QVariant(1) : QVariant()});
    insert({32, 402, QStringLiteral("C"), 0, 0, QStringLiteral("c"), 1});
    insert({34, 403, QStringLiteral("Başka"), 0, 0, QStringLiteral("x")});
    QWidget owner;
    TReportButtonMenu m(&owner);
    m.ReportId = 402;
    // The menu is filled in answer to this signal, so emitting it builds the items without showing
    // a popup.
    Q_EMIT m.DropDownMenu->aboutToShow();
    QStringList items;
    for (QAction* a : m.DropDownMenu->actions())
      items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    // Even with no active design the separator and the change entry remain, so the designs can
    // still be reached.
    QCOMPARE(items, allCancelled ? (QStringList{QStringLiteral("-"), QStringLiteral("Tasarımı Değiştir")})
                                 : (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("D"), QStringLiteral("-"),
                                                QStringLiteral("Tasarımı Değiştir")}));
    // Rebuilt at every opening.
    Exec(QStringLiteral("UPDATE TBL_RAPOR_DIZAYN SET KAYIT_DURUM = 0 WHERE REF = 32"));
    Q_EMIT m.DropDownMenu->aboutToShow();
    // Row 32 has become active, which adds exactly one item in both data rows.
    QCOMPARE(m.DropDownMenu->actions().size(), items.size() + 1);
  }

  void menuChoiceTagsAndClicks()
  {
    insert({30, 402, QStringLiteral("A"), 0, 0, QStringLiteral("a tasarımı")});
    QWidget owner;
    auto* tool = new QToolButton(&owner);
    auto* push = new QPushButton(&owner);
    int toolClicks = 0, pushClicks = 0, tagAtClick = -1;
    // The tag is read inside the click and not after it, as a print handler would; it must
    // therefore be set before the click is sent.
    QObject::connect(tool, &QToolButton::clicked, [&] { ++toolClicks; tagAtClick = tool->property("Tag").toInt(); });
    QObject::connect(push, &QPushButton::clicked, [&] { ++pushClicks; });
    TReportButtonMenu m(&owner);
    m.ReportId = 402;
    TKorReport r;
    r.Design = OneMemo(QStringLiteral("derlenmiş"));
    m.Report = &r;
    m.AttachToToolButton(tool);
    m.AttachToCxButton(push);
    // A tag of 0 means that no design has been picked.
    QCOMPARE(tool->property("Tag").toInt(), 0);
    QCOMPARE(tool->menu(), m.DropDownMenu);
    Q_EMIT m.DropDownMenu->aboutToShow();
    // One choice serves both attached buttons: each is clicked once and tagged 30, and the report
    // already holds the design.
    m.DropDownMenu->actions().first()->trigger();
    QCOMPARE(tagAtClick, 30);
    QCOMPARE(toolClicks, 1);
    QCOMPARE(pushClicks, 1);
    QCOMPARE(push->property("Tag").toInt(), 30);
    QCOMPARE(r.Tag, 30);
    QCOMPARE(FirstText(r), QStringLiteral("a tasarımı"));
  }

  // A push button with the design menu is split: a click, Space or Enter prints; its arrow,
  // Alt+Down or F4 opens the menu of designs.
  void pushButtonPrintsAndItsArrowOpensTheMenu_data()
  {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("prints");
    QTest::newRow("click") << "click" << true;
    QTest::newRow("space") << "space" << true;
    QTest::newRow("enter") << "enter" << true;
    QTest::newRow("arrow") << "arrow" << false;
    QTest::newRow("alt+down") << "altdown" << false;
    QTest::newRow("f4") << "f4" << false;
  }
  void pushButtonPrintsAndItsArrowOpensTheMenu()
  {
    QFETCH(QString, how);
    QFETCH(bool, prints);
    insert({30, 402, QStringLiteral("A"), 0, 0, QStringLiteral("a")});
    QWidget owner;
    auto* layout = new QHBoxLayout(&owner);
    auto* push = new QPushButton(QStringLiteral("Yazdır"), &owner);
    layout->addWidget(push);
    owner.resize(300, 60);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    int clicks = 0;
    QObject::connect(push, &QPushButton::clicked, [&] { ++clicks; });
    TReportButtonMenu m(&owner);
    m.ReportId = 402;
    m.AttachToCxButton(push);
    QStringList menu;
    // Set up before the key or mouse press, since an open menu takes over the event handling. It
    // notes the items and closes the popup; when none is open the list stays empty, which the
    // printing cases expect.
    QTimer::singleShot(0, [&] {
      if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        for (QAction* a : popup->actions())
          menu << (a->isSeparator() ? QStringLiteral("-") : a->text());
        popup->close();
      }
    });
    push->setFocus();
    // Four pixels from the right edge, inside the arrow part; a click without a position lands in
    // the middle of the button and prints.
    const QPoint arrow(push->width() - 4, push->height() / 2);
    if (how == QLatin1String("click"))
      QTest::mouseClick(push, Qt::LeftButton);
    else if (how == QLatin1String("space"))
      QTest::keyClick(push, Qt::Key_Space);
    else if (how == QLatin1String("enter"))
      QTest::keyClick(push, Qt::Key_Return);
    else if (how == QLatin1String("arrow"))
      QTest::mouseClick(push, Qt::LeftButton, {}, arrow);
    else if (how == QLatin1String("altdown"))
      QTest::keyClick(push, Qt::Key_Down, Qt::AltModifier);
    else
      QTest::keyClick(push, Qt::Key_F4);
    QCOMPARE(clicks > 0, prints);
    QCOMPARE(menu.isEmpty(), prints);
    if (!prints)
      QCOMPARE(menu, (QStringList{QStringLiteral("A"), QStringLiteral("-"), QStringLiteral("Tasarımı Değiştir")}));
    // Opening the menu with the mouse must not leave the button looking pressed once the menu is
    // gone.
    QVERIFY(!push->isDown());
  }

  // A tool button prints through its action: a picked design triggers it once, with the tag
  // already set; the screen's own items may stand after the separator.
  void menuChoicePrintsThroughTheButtonsAction()
  {
    insert({30, 402, QStringLiteral("A"), 0, 0, QStringLiteral("a")});
    QWidget owner;
    auto* yazdir = new QAction(QStringLiteral("Yazdır"), &owner);
    auto* tumu = new QAction(QStringLiteral("Tümünü Yazdır"), &owner);
    auto* tool = new QToolButton(&owner);
    tool->setDefaultAction(yazdir);
    int prints = 0, tagAtPrint = -1;
    QObject::connect(yazdir, &QAction::triggered, [&] { ++prints; tagAtPrint = tool->property("Tag").toInt(); });
    TReportButtonMenu m(&owner);
    m.ReportId = 402;
    // With items of the screen's own given here, the expected menu has them after the separator
    // and no change entry.
    m.MenuSonu = {tumu};
    m.AttachToToolButton(tool);
    Q_EMIT m.DropDownMenu->aboutToShow();
    QStringList items;
    for (QAction* a : m.DropDownMenu->actions())
      items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(items, (QStringList{QStringLiteral("A"), QStringLiteral("-"), QStringLiteral("Tümünü Yazdır")}));
    m.DropDownMenu->actions().first()->trigger();
    // The tool button is tied to the action, so clicking it and triggering the action as well
    // would print twice.
    QCOMPARE(prints, 1);
    QCOMPARE(tagAtPrint, 30);
  }

  // A print action with its design choice, as the screens wire it: the report a print uses
  // gets the user's default design, then the one picked in the menu over it.
  void printActionChoice_data()
  {
    QTest::addColumn<int>("varsayilan");  // the user's default design; 0 none
    QTest::addColumn<int>("secilen");     // picked in the drop-down; 0: the button pressed
    QTest::addColumn<QString>("printed");
    QTest::newRow("built-in") << 0 << 0 << "derlenmiş";
    QTest::newRow("user's default") << 40 << 0 << "varsayılan";
    QTest::newRow("picked over the default") << 40 << 41 << "seçilen";
    QTest::newRow("picked") << 0 << 41 << "seçilen";
  }
  void printActionChoice()
  {
    QFETCH(int, varsayilan);
    QFETCH(int, secilen);
    QFETCH(QString, printed);
    // Neither row is marked as default in the table; the user's default reaches the menu through
    // VarsayilanTasarim alone.
    insert({40, 402, QStringLiteral("Varsayılan"), 0, 0, QStringLiteral("varsayılan")});
    insert({41, 402, QStringLiteral("Seçilen"), 0, 0, QStringLiteral("seçilen")});
    QWidget owner;
    auto* yazdir = new QAction(QStringLiteral("Yazdır"), &owner);
    auto* tool = new QToolButton(&owner);
    tool->setDefaultAction(yazdir);
    // Bagla() is given the address of this variable and writes the picked key into it, so it has
    // to live as long as the menu is used.
    int sonSecilen = 0;
    TReportButtonMenu m(&owner);
    m.ReportId = 402;
    m.VarsayilanTasarim = varsayilan;
    QStringList texts;
    // Each print starts from a fresh report, as the screens create the report screen anew.
    QObject::connect(yazdir, &QAction::triggered, [&] {
      TKorReport r;
      r.Design = OneMemo(QStringLiteral("derlenmiş"));
      // Applies the picked design, else the user's default, else nothing: with 40 as default and
      // 41 picked the report prints 41, and with neither it keeps its built-in text.
      m.TasarimUygula(r);
      texts << FirstText(r);
    });
    m.Bagla(yazdir, tool, &sonSecilen);
    QCOMPARE(tool->menu(), m.DropDownMenu);
    if (secilen) {
      Q_EMIT m.DropDownMenu->aboutToShow();
      for (QAction* a : m.DropDownMenu->actions())
        if (a->data().toInt() == secilen)
          a->trigger();
    } else {
      yazdir->trigger();
    }
    QCOMPARE(sonSecilen, secilen);
    QCOMPARE(texts, QStringList{printed});
    // The choice stays for the next print.
    yazdir->trigger();
    QCOMPARE(texts, (QStringList{printed, printed}));
  }

  // "Tasarla" (or "Tasarımı Değiştir") opens the chooser on the report screen's report and
  // keeps the chosen design; it prints nothing.
  void printActionTasarla()
  {
    TFakePrompter p;
    insert({20, 402, QStringLiteral("Benim"), 0, 0, QStringLiteral("kullanıcının")});
    QWidget owner;
    auto* yazdir = new QAction(&owner);
    auto* tasarla = new QAction(QStringLiteral("Tasarla"), &owner);
    auto* tool = new QToolButton(&owner);
    int prints = 0, sonSecilen = 0;
    QObject::connect(yazdir, &QAction::triggered, [&] { ++prints; });
    TReportButtonMenu m(&owner);
    m.ReportId = 402;
    // No report is handed over here. The menu creates this screen by its class name and looks for
    // the named report on it.
    m.ReportFormClass = QStringLiteral("TFormDenemeRaporF");
    m.ReportComponentName = QStringLiteral("frxDeneme");
    m.TasarlaCaption = QStringLiteral("Tasarla");
    m.Bagla(yazdir, tool, &sonSecilen, tasarla);
    Q_EMIT m.DropDownMenu->aboutToShow();
    QCOMPARE(m.DropDownMenu->actions().last()->text(), QStringLiteral("Tasarla"));
    // Arranged for one opening of the chooser, so it is repeated before the second trigger.
    ReportFixture::ChooseDesignNext(20);
    m.DropDownMenu->actions().last()->trigger();
    QCOMPARE(sonSecilen, 20);
    // Set back to 0 so that the second check shows the separate action storing the choice, not a
    // value left by the menu item.
    sonSecilen = 0;
    ReportFixture::ChooseDesignNext(20);
    tasarla->trigger();
    QCOMPARE(sonSecilen, 20);
    QCOMPARE(prints, 0);
    QVERIFY(p.Messages.isEmpty());
  }

  void menuChangeDesignThroughTheScreen()
  {
    TFakePrompter p;
    insert({20, 402, QStringLiteral("Benim"), 0, 0, QStringLiteral("kullanıcının")});
    QWidget owner;
    auto* tool = new QToolButton(&owner);
    int clicks = 0;
    QObject::connect(tool, &QToolButton::clicked, [&] { ++clicks; });
    TReportButtonMenu m(&owner);
    m.ReportId = 402;
    m.ReportFormClass = QStringLiteral("TFormDenemeRaporF");
    m.AttachToToolButton(tool);

    // A component the screen does not have.
    m.ReportComponentName = QStringLiteral("frxYok");
    QString text;
    try {
      // Called directly, the routine throws; triggered from the menu below, the same text arrives
      // as an error message and no exception leaves the menu.
      m.TasarimiDegistir();
    } catch (const EKorError& e) {
      text = e.Message();
    }
    QCOMPARE(text, QStringLiteral("\"FormDenemeRaporF\" formu içerisinde \"frxYok\" adlı rapor bulunamadı."));
    // A failed lookup leaves the menu without a report, so a later attempt starts afresh.
    QVERIFY(!m.Report);
    Q_EMIT m.DropDownMenu->aboutToShow();
    m.DropDownMenu->actions().last()->trigger();
    QCOMPARE(p.Last(), QStringLiteral("error: ") + text);

    // The screen's own report: the chooser opens on it and the choice comes back.
    m.ReportComponentName = QStringLiteral("FRXDENEME");
    OnModal([](QWidget* w) {
      auto* g = qobject_cast<TFormRptDsgnG*>(w);
      QVERIFY(g);
      QVERIFY(g->LocateRef(20));
      g->ActionKayitSec->trigger();
    });
    m.DropDownMenu->actions().last()->trigger();
    QCOMPARE(m.LastSelectedRef, 20);
    QCOMPARE(tool->property("Tag").toInt(), 20);
    // Changing the design from the menu sets the tag but does not click the button, unlike picking
    // a design from the list.
    QCOMPARE(clicks, 0);
    // The report belonged to the screen opened for the choice, so the menu must not keep a pointer
    // to it.
    QVERIFY(!m.Report);
  }
};

QTEST_MAIN(TestReportDesigns)
#include "test_reportdesigns.moc"
