/*
 * Edits one laboratory test definition in TBL_TAHLIL_TNM, with separate reference ranges for men
 * and women. The constructor builds the boxes and binds them to their columns; FormShow opens the
 * row, fills the lookup lists and then gives a new record its defaults. Saving moves the boxes
 * into QueryF first, so that the checks read fields and not widgets, then leaves the write to the
 * base class. HizmetRef has to be set before a new record is shown, because the defaults depend on
 * it.
 */
#include "TahlilTnmF.h"

#include "DM.h"
#include "KorError.h"
#include "KorFieldLink.h"
#include "KorFillers.h"
#include "KorPrompter.h"
#include "ScreenRegistry.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

TIBROVA_REGISTER_SCREEN(TFormTahlilTnmF)

namespace {
const QString kTable = QStringLiteral("TBL_TAHLIL_TNM");

// State is looked at only on an open dataset; a closed one counts as not editing.
bool Editing(const TKorDataSet& ds)
{
  return ds.Active() && (ds.State() == TDataSetState::dsEdit || ds.State() == TDataSetState::dsInsert);
}
}  // namespace

// The numbers are what NORMAL_TIP stores, so existing ones must keep their meaning. The list is
// built at the first call and shared afterwards.
const TKorSecenekler& TFormTahlilTnmF::AralikTurleri()
{
  static const TKorSecenekler l = {
      {0, QStringLiteral("Min ile Max Arası")}, {1, QStringLiteral("Min eşit")}, {2, QStringLiteral("Min küçük")}, {3, QStringLiteral("Min büyük")}, {4, QStringLiteral("Max eşit")}, {5, QStringLiteral("Max küçük")}, {6, QStringLiteral("Max büyük")}, {7, QStringLiteral("Hiçbiri")}, {8, QStringLiteral("<")}, {9, QStringLiteral("< = ")}, {10, QStringLiteral(">")}, {11, QStringLiteral("> = ")}};
  return l;
}

TFormTahlilTnmF::TFormTahlilTnmF(QWidget* parent) : TFormQueryF(parent)
{
  setObjectName(QStringLiteral("FormTahlilTnmF"));
  setWindowTitle(QStringLiteral("Tahlil Tanımlama"));
  QueryF.SQL = QStringLiteral("select * from TBL_TAHLIL_TNM");
  // The definition is taken from the global DM, so it is used only when this form works on that
  // same module.
  if (DM && Dm() == DM)
    QueryEsitle(DM->TahlilTnm);
  TableName = kTable;

  // A maxLength or width of 0 means that no limit or minimum is set.
  auto line = [](QWidget* parent, const char* name, int maxLength, int width = 0) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (maxLength > 0)
      e->setMaxLength(maxLength);
    if (width > 0)
      e->setMinimumWidth(width);
    return e;
  };
  auto combo = [this](const char* name, int width) {
    auto* c = new QComboBox(GroupBox1);
    c->setObjectName(QLatin1String(name));
    c->setMinimumWidth(width);
    return c;
  };
  EditHizmet = combo("EditHizmet", 360);
  EditHizmet->setMaxVisibleItems(20);
  EditAck = line(GroupBox1, "EditAck", 50, 360);
  EditBirim = combo("EditBirim", 160);
  EditNormalTip = combo("EditNormalTip", 160);
  cxComboyaYukle(EditNormalTip, AralikTurleri());
  EditSiraNo = line(GroupBox1, "EditSiraNo", 0, 80);
  // The box is the validator's parent and deletes it with itself. The range applies to typing, not
  // to a value set through the field.
  EditSiraNo->setValidator(new QIntValidator(0, 99999, EditSiraNo));
  EditCihazTestAdi = line(GroupBox1, "EditCihazTestAdi", 20, 160);
  EditMedulaKod = line(GroupBox1, "EditMedulaKod", 10, 160);
  EditLabFormat = line(GroupBox1, "EditLabFormat", 30, 160);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Hizmet Kodu"), EditHizmet);
  form->addRow(QStringLiteral("Açıklama"), EditAck);
  form->addRow(QStringLiteral("Birimi"), EditBirim);
  form->addRow(QStringLiteral("Aralık Türü"), EditNormalTip);
  form->addRow(QStringLiteral("Sıra No"), EditSiraNo);
  form->addRow(QStringLiteral("Cihaz Kodu"), EditCihazTestAdi);
  form->addRow(QStringLiteral("Medula Kodu"), EditMedulaKod);
  form->addRow(QStringLiteral("Format"), EditLabFormat);

  // The two reference ranges side by side, the same three boxes in each.
  auto range = [this, &line](const QString& title, const char* box, const char* min, const char* max, const char* normal,
                             QLineEdit*& eMin, QLineEdit*& eMax, QLineEdit*& eNormal) {
    auto* g = new QGroupBox(title, GroupBox1);
    g->setObjectName(QLatin1String(box));
    auto* f = new QFormLayout(g);
    // The reference parameters fill the form's own members: the first call sets EditEMin, EditEMax
    // and EditENormal, the second the EditK ones.
    eMin = line(g, min, 0, 100);
    eMax = line(g, max, 0, 100);
    eNormal = line(g, normal, 30, 160);
    f->addRow(QStringLiteral("Minimum"), eMin);
    f->addRow(QStringLiteral("Maksimum"), eMax);
    f->addRow(QStringLiteral("Normal"), eNormal);
    return g;
  };
  auto* ranges = new QHBoxLayout;
  ranges->addWidget(range(QStringLiteral("[ Erkek ]"), "GroupBoxErkek", "EditEMin", "EditEMax", "EditENormal", EditEMin,
                          EditEMax, EditENormal));
  ranges->addWidget(range(QStringLiteral("[ Kadın ]"), "GroupBoxKadin", "EditKMin", "EditKMax", "EditKNormal", EditKMin,
                          EditKMax, EditKNormal));
  auto* main = new QVBoxLayout(GroupBox1);
  main->addLayout(form);
  main->addLayout(ranges);

  // Copies the pointers as they are now, so the boxes, those of both ranges included, have to
  // exist before this point.
  const std::pair<QWidget*, const char*> binds[] = {
      {EditHizmet, "HIZMET_REF"}, {EditAck, "ACK"}, {EditBirim, "BIRIM_REF"}, {EditNormalTip, "NORMAL_TIP"}, {EditSiraNo, "SIRANO"}, {EditCihazTestAdi, "CIHAZ_TEST_ADI"}, {EditMedulaKod, "MEDULA_KOD"}, {EditLabFormat, "LAB_FORMAT"}, {EditEMin, "E_MIN"}, {EditEMax, "E_MAX"}, {EditENormal, "E_NORMAL"}, {EditKMin, "K_MIN"}, {EditKMax, "K_MAX"}, {EditKNormal, "K_NORMAL"}};
  for (const auto& [w, field] : binds)
    QueryFSrc->Bind(w, QLatin1String(field));
}

TFormTahlilTnmF::~TFormTahlilTnmF() = default;

void TFormTahlilTnmF::LookuplariYukle()
{
  TKorDM* dm = Dm();
  if (!dm)
    return;
  // Refilling must not count as a choice of the user: the boxes keep their fields' values.
  {
    const QSignalBlocker b1(EditHizmet);
    const QSignalBlocker b2(EditBirim);
    // Joining with NULL gives NULL in SQL, so COALESCE keeps a service that lacks one part: code
    // A1 without a text shows as "A1 - ".
    cxComboyaYukleDB(*dm, EditHizmet, QStringLiteral("TBL_HIZMET"), QStringLiteral("REF"),
                     QStringLiteral("COALESCE(KOD, '') || ' - ' || COALESCE(ACK, '')"), {}, QStringLiteral("KOD"));
    cxComboyaYukleDB(*dm, EditBirim, QStringLiteral("TBL_TAHLIL_BIRIM"), QStringLiteral("REF"), QStringLiteral("ACK"), {},
                     QStringLiteral("ACK"));
  }
  // Runs after the blockers have gone out of scope and puts the record's values back into the
  // refilled lists.
  QueryFSrc->Refresh();
}

void TFormTahlilTnmF::YeniKayitDegerleri()
{
  // Without a service the field gets NULL, not 0, which the IS NULL condition below relies on to
  // find its group.
  const QVariant hizmet = HizmetRef > 0 ? QVariant(HizmetRef) : QVariant();
  QueryF.FieldByName(QStringLiteral("HIZMET_REF")).SetValue(hizmet);
  // The next place within the service; sub-tests without a service count among themselves.
  const QString kosul = HizmetRef > 0 ? QStringLiteral("HIZMET_REF = ") + QString::number(HizmetRef)
                                      : QStringLiteral("HIZMET_REF IS NULL");
  QueryF.FieldByName(QStringLiteral("SIRANO")).SetValue(Dm()->GetREF(kTable, QStringLiteral("SIRANO"), kosul));
  // Takes the first unit in the list, so LookuplariYukle must have run before; an empty list gives
  // NULL.
  const QVariant birim = EditBirim->count() > 0 ? EditBirim->itemData(0) : QVariant();
  QueryF.FieldByName(QStringLiteral("BIRIM_REF")).SetValue(birim);
  QueryF.FieldByName(QStringLiteral("NORMAL_TIP")).SetValue(0);
  // The defaults went into the fields directly, so the boxes have to be told to show them.
  QueryFSrc->Refresh();
}

void TFormTahlilTnmF::FormShow()
{
  // Opened by name on a key (another subsystem, the picture tool): that row.
  const int ref = property("REF").toInt();
  // Without the property, toInt gives 0 and nothing is opened here. A query that is already open,
  // such as a new record, is left as it is.
  if (ref > 0 && !QueryF.Active())
    KayitDegistir(ref);
  TFormQueryF::FormShow();
  if (!Dm())
    return;
  try {
    // Has to come before the defaults, which read the first entry of EditBirim.
    LookuplariYukle();
    if (QueryF.Active() && QueryF.State() == TDataSetState::dsInsert)
      YeniKayitDegerleri();
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
  }
}

bool TFormTahlilTnmF::CihazKoduKullanilmis(const QString& kod)
{
  const int k = QueryF.FindField(KeyFieldName);
  // A new row has no key yet. Passing NULL would make REF <> ? true for no row and the count 0, so
  // -1 is used; when row 12 is edited, 12 keeps it from finding itself.
  const int own = (k < 0 || QueryF.Fields(k).IsNull()) ? -1 : QueryF.Fields(k).AsInteger();
  return Dm()->AppConnection
             .Scalar(QStringLiteral("SELECT count(*) FROM TBL_TAHLIL_TNM WHERE CIHAZ_TEST_ADI = ? AND REF <> ?"), {kod, own})
             .toInt() > 0;
}

bool TFormTahlilTnmF::ActionKaydetExecute()
{
  // With nothing being edited there is nothing to check, and the base class decides what saving
  // means.
  if (!Editing(QueryF) || !Dm())
    return TFormQueryF::ActionKaydetExecute();
  // What is still in the box being typed into counts.
  BtnKaydet->setFocus();
  try {
    // Copies the boxes into the fields that the checks below read. If a value is refused, the save
    // stops and the form stays open.
    QueryFSrc->StoreEdits();
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
    return false;
  }
  // Trimmed for the test only: a description made of spaces counts as empty, while the field keeps
  // what was typed.
  auto text = [this](const char* f) { return QueryF.FieldByName(QLatin1String(f)).AsString().trimmed(); };
  if (text("ACK").isEmpty()) {
    Prompter().Error(QStringLiteral("Açıklama boş olamaz!"));
    EditAck->setFocus();
    return false;
  }
  const QString cihaz = QueryF.FieldByName(QStringLiteral("CIHAZ_TEST_ADI")).AsString();
  try {
    // An empty code skips the query. A code in use is allowed once the user agrees; on refusal the
    // method returns before the ranges below are cleared, so no typed limit is lost.
    if (!cihaz.isEmpty() && CihazKoduKullanilmis(cihaz) &&
        !Prompter().Confirm(QStringLiteral("Bu cihaz kodu daha önce kullanılmış. Yine de kaydetmek istiyor musunuz?")))
      return false;
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
    return false;
  }
  // A normal text stands instead of that sex's range.
  const struct {
    const char* normal;
    const char* min;
    const char* max;
  } sexes[] = {{"E_NORMAL", "E_MIN", "E_MAX"}, {"K_NORMAL", "K_MIN", "K_MAX"}};
  // Each sex is handled by itself: "Negatif" in E_NORMAL clears E_MIN and E_MAX, and the K fields
  // stay. This must happen before the base class saves the record.
  for (const auto& s : sexes)
    if (!text(s.normal).isEmpty())
      for (const char* f : {s.min, s.max})
        QueryF.FieldByName(QLatin1String(f)).Clear();
  return TFormQueryF::ActionKaydetExecute();
}
