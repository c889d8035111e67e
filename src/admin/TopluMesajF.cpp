/*
 * Builds a list of personalised SMS messages from a grid or a dataset and sends the marked rows in
 * batches. The caller sets SourceView or SourceDataSet and fills the field choices with AlanYukle;
 * ActionHazirlaExecute then writes QMesajList, the user ticks rows, and ActionGonderExecute reads
 * it back. Both share Islemdeyim: starting either while it is set asks for a stop instead. Number,
 * text and signature are fixed at preparation, so a later change to them needs a new preparation,
 * while message type, originator and sending time are read when sending.
 */
#include "TopluMesajF.h"

#include "KorGirdi.h"
#include "CurrentParam.h"
#include "KorDataModel.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "SMSGateway.h"
#include "ScreenRegistry.h"

#include <QAbstractProxyModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

TIBROVA_REGISTER_SCREEN(TFormTopluMesajF)

int TFormTopluMesajF::BildirimMs = 500;

// One prepared message, held outside the dataset so that the rows can be sorted before they are
// written. Sec starts at 1: the dataset branch relies on that, while the view branch sets it for
// each row.
struct TFormTopluMesajF::TSatir {
  QVariant Ref;
  int Sira = 0;
  int Sec = 1;
  QString Adi, Gsm1, Mesaj;
};

namespace {
const QString kSecilmemis = QStringLiteral("<Seçilmemiş>");
// Messages collected before a batch goes out: 600 marked rows leave as 250, 250 and 100.
const int kPaket = 250;

// The "Seç" column as a tick box over the list's 1/0.
class TSecModel : public QIdentityProxyModel {
public:
  int SecColumn = -1;
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& i, int role) const override
  {
    // Display and edit text are blanked for this column, otherwise the 1 or 0 would be drawn
    // beside the tick box.
    if (i.column() == SecColumn) {
      if (role == Qt::CheckStateRole)
        return QIdentityProxyModel::data(i, Qt::DisplayRole).toInt() == 1 ? Qt::Checked : Qt::Unchecked;
      if (role == Qt::DisplayRole || role == Qt::EditRole)
        return {};
    }
    return QIdentityProxyModel::data(i, role);
  }
  Qt::ItemFlags flags(const QModelIndex& i) const override
  {
    // Editing in place is switched off for the whole grid; the tick is the only thing a user can
    // change.
    Qt::ItemFlags f = QIdentityProxyModel::flags(i) & ~Qt::ItemIsEditable;
    return i.column() == SecColumn ? f | Qt::ItemIsUserCheckable : f;
  }
  bool setData(const QModelIndex& i, const QVariant& v, int role) override
  {
    if (i.column() != SecColumn || role != Qt::CheckStateRole)
      return false;
    // The cast is unchecked, so this proxy may only sit directly on a TKorDataModel. The tick is
    // written to the dataset itself, which is where the sending loop reads it, and the current
    // record moves to the clicked row.
    auto* m = static_cast<TKorDataModel*>(sourceModel());
    TKorDataSet* ds = m->DataSet();
    ds->SetRecNo(i.row());
    ds->Edit();
    ds->FieldByName(QStringLiteral("SEC")).SetValue(v.toInt() == Qt::Checked ? 1 : 0);
    ds->Post();
    return true;
  }
};

// The dataset model under a grid's chain of proxies, and a view row's row of it (-1: a
// group or footer row).
TKorDataModel* BaseModel(QAbstractItemModel* m)
{
  // Steps down through any number of proxies. The result is null when the chain ends in some other
  // kind of model.
  while (auto* p = qobject_cast<QAbstractProxyModel*>(m))
    m = p->sourceModel();
  return qobject_cast<TKorDataModel*>(m);
}

int BaseRow(QAbstractItemModel* top, int viewRow)
{
  QModelIndex i = top->index(viewRow, 0);
  QAbstractItemModel* m = top;
  // Each proxy translates the index one level down. A row that exists only in a proxy becomes
  // invalid on the way, and an invalid index stays invalid through the rest of the chain.
  while (auto* p = qobject_cast<QAbstractProxyModel*>(m)) {
    i = p->mapToSource(i);
    m = p->sourceModel();
  }
  return i.isValid() ? i.row() : -1;
}

QStringList Split(const QString& s)
{
  QStringList r;
  // Blank parts are dropped, so "A; ;B;" gives "A" and "B".
  for (const QString& p : s.split(QLatin1Char(';')))
    if (!p.trimmed().isEmpty())
      r << p.trimmed();
  return r;
}
}  // namespace

TFormTopluMesajF::TFormTopluMesajF(QWidget* owner) : TFormOrj(owner)
{
  setObjectName(QStringLiteral("FormTopluMesajF"));
  setWindowTitle(QStringLiteral("Toplu Mesaj Gönderme"));
  QMesajList.Name = QStringLiteral("QMesajList");
  QMesajList.AddFieldDef(QStringLiteral("REF"), TFieldType::ftInteger);
  QMesajList.AddFieldDef(QStringLiteral("SIRA"), TFieldType::ftInteger);
  QMesajList.AddFieldDef(QStringLiteral("SEC"), TFieldType::ftInteger);
  QMesajList.AddFieldDef(QStringLiteral("ADI"), TFieldType::ftString, 50);
  QMesajList.AddFieldDef(QStringLiteral("GSM1"), TFieldType::ftString, 30);
  QMesajList.AddFieldDef(QStringLiteral("GSM2"), TFieldType::ftString, 30);
  QMesajList.AddFieldDef(QStringLiteral("MESAJ"), TFieldType::ftString, 1000);
  // The fields have to be defined before the list opens, and the model and grid further down look
  // columns up in it.
  QMesajList.Open();

  auto action = [this](QAction*& a, const char* name, const QString& caption, std::function<void()> run) {
    a = new QAction(caption, this);
    a->setObjectName(QLatin1String(name));
    connect(a, &QAction::triggered, this, std::move(run));
    addAction(a);
  };
  // The menu and the memo do not exist yet. The function reads both members only when the action
  // is triggered, after construction.
  action(ActionAlanEkle, "ActionAlanEkle", QStringLiteral("Alan Ekle"), [this] {
    PopupVeriAlani->popup(cxMemoMesaj->mapToGlobal(cxMemoMesaj->cursorRect().bottomLeft()));
  });
  action(ActionHazirla, "ActionHazirla", QStringLiteral("Mesajları Hazırla"), [this] { ActionHazirlaExecute(); });
  action(ActionGonder, "ActionGonder", QStringLiteral("Mesajları Gönder"), [this] { ActionGonderExecute(); });
  action(ActionTumunuSec, "ActionTumunuSec", QStringLiteral("Tümünü İşaretle"), [this] { ActionTumunuSecExecute(true); });
  action(ActionHicbiriniSecme, "ActionHicbiriniSecme", QStringLiteral("Hiçbirini İşaretleme"), [this] { ActionTumunuSecExecute(false); });
  action(ActionSec, "ActionSec", QStringLiteral("Seçili Kayıtları İşaretle"), [this] { ActionSecExecute(true); });
  action(ActionSecKaldir, "ActionSecKaldir", QStringLiteral("Seçili Kayıtların İşaretini Kaldır"), [this] { ActionSecExecute(false); });
  PopupVeriAlani = new QMenu(this);
  PopupVeriAlani->setObjectName(QStringLiteral("PopupVeriAlani"));

  auto* top = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  top->addLayout(left, 0);
  top->addLayout(right, 1);

  auto* options = new QGroupBox(QStringLiteral(" Seçenekler "), this);
  auto* form = new QFormLayout(options);
  auto combo = [options](QComboBox*& c, const char* name, bool editable) {
    c = new QComboBox(options);
    c->setObjectName(QLatin1String(name));
    c->setEditable(editable);
    c->setMinimumWidth(180);
  };
  combo(EditTelefonAlani, "EditTelefonAlani", false);
  combo(EditAliciAdi, "EditAliciAdi", false);
  combo(EditMesajTuru, "EditMesajTuru", false);
  combo(EditOrijinator, "EditOrijinator", true);
  combo(EditImzaYeri, "EditImzaYeri", false);
  combo(EditImza, "EditImza", true);
  // Code elsewhere in this class compares the stored data 0, 1, 2 and not the texts or positions,
  // so captions may change but these numbers may not. CurrentParam.SMS_ImzaYeri uses the same
  // numbers for the signature place.
  EditMesajTuru->addItem(QStringLiteral("Normal SMS"), 0);
  EditMesajTuru->addItem(QStringLiteral("Orijinatörlü SMS"), 1);
  EditImzaYeri->addItem(QStringLiteral("İmza olmasın"), 0);
  EditImzaYeri->addItem(QStringLiteral("Başa ekle"), 1);
  EditImzaYeri->addItem(QStringLiteral("Sona ekle"), 2);
  EditGonderimZamani = KorTarihSaatKutusuYeni(options, QStringLiteral("EditGonderimZamani"), QStringLiteral("dd.MM.yyyy HH:mm"));
  EditGonderimZamani->setDateTime(QDateTime::currentDateTime());
  cbTekrar = new QCheckBox(QStringLiteral("Tekrarları Ekleme"), options);
  cbTekrar->setObjectName(QStringLiteral("cbTekrar"));
  form->addRow(QStringLiteral("Telefon Alanı"), EditTelefonAlani);
  form->addRow(QStringLiteral("Alıcı Adı Alanı"), EditAliciAdi);
  form->addRow(QStringLiteral("Mesaj Türü"), EditMesajTuru);
  form->addRow(QStringLiteral("Orijinatör"), EditOrijinator);
  form->addRow(QStringLiteral("İmza Yeri"), EditImzaYeri);
  form->addRow(QStringLiteral("İmza"), EditImza);
  form->addRow(QStringLiteral("Gönd.Zamanı"), EditGonderimZamani);
  form->addRow(QString(), cbTekrar);
  left->addWidget(options);

  GroupMesaj = new QGroupBox(this);
  GroupMesaj->setObjectName(QStringLiteral("GroupMesaj"));
  auto* mesaj = new QVBoxLayout(GroupMesaj);
  cxMemoMesaj = new QPlainTextEdit(GroupMesaj);
  cxMemoMesaj->setObjectName(QStringLiteral("cxMemoMesaj"));
  cxMemoMesaj->setTabChangesFocus(true);
  cxMemoMesaj->setMinimumHeight(110);
  mesaj->addWidget(cxMemoMesaj);
  auto* alan = new QToolButton(GroupMesaj);
  alan->setDefaultAction(ActionAlanEkle);
  mesaj->addWidget(alan, 0, Qt::AlignLeft);
  left->addWidget(GroupMesaj);

  auto* bakiye = new QGroupBox(QStringLiteral(" Bakiye Bilgileri "), this);
  auto* bf = new QFormLayout(bakiye);
  auto value = [bakiye, bf](QLabel*& l, const char* name, const QString& caption) {
    l = new QLabel(QStringLiteral("-"), bakiye);
    l->setObjectName(QLatin1String(name));
    bf->addRow(caption, l);
  };
  value(LabelKontorNormal, "LabelKontorNormal", QStringLiteral("Kontör Sayınız (Normal)"));
  value(LabelKontorOrijinator, "LabelKontorOrijinator", QStringLiteral("Kontör Sayınız (Orijinatör)"));
  value(LabelAlacak, "LabelAlacak", QStringLiteral("Alacak Bakiyeniz"));
  value(LabelBorc, "LabelBorc", QStringLiteral("Borç Bakiyeniz"));
  left->addWidget(bakiye);
  left->addStretch();

  auto* bar = new QHBoxLayout;
  for (QAction* a : {ActionHazirla, ActionGonder, ActionTumunuSec, ActionHicbiriniSecme, ActionSec, ActionSecKaldir}) {
    auto* b = new QToolButton(this);
    b->setDefaultAction(a);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(b);
  }
  bar->addStretch();
  right->addLayout(bar);
  m_model = new TKorDataModel(&QMesajList, this);
  m_model->SetCaption(QStringLiteral("SIRA"), QStringLiteral("Sıra"));
  m_model->SetCaption(QStringLiteral("SEC"), QStringLiteral("Seç"));
  m_model->SetCaption(QStringLiteral("GSM1"), QStringLiteral("GSM No"));
  m_model->SetCaption(QStringLiteral("MESAJ"), QStringLiteral("Gönderilecek Mesaj"));
  m_model->SetCaption(QStringLiteral("ADI"), QStringLiteral("Alıcı Adı"));
  m_model->SetCaption(QStringLiteral("GSM2"), QStringLiteral("GSM No 2"));
  m_model->SetCaption(QStringLiteral("REF"), QStringLiteral("Kayıt Ref"));
  auto* sec = new TSecModel(this);
  // The proxy keeps the columns of the model below it, so the field's index in the dataset serves
  // as the column here, as it does in the hiding and width calls that follow.
  sec->SecColumn = QMesajList.FindField(QStringLiteral("SEC"));
  sec->setSourceModel(m_model);
  cxGrid = new QTableView(this);
  cxGrid->setObjectName(QStringLiteral("cxGrid"));
  cxGrid->setModel(sec);
  cxGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  cxGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  cxGrid->verticalHeader()->hide();
  cxGrid->horizontalHeader()->setStretchLastSection(true);
  // Shown in this order: Sıra, Seç, GSM No, Gönderilecek Mesaj; the rest hidden.
  const QStringList shown{QStringLiteral("SIRA"), QStringLiteral("SEC"), QStringLiteral("GSM1"), QStringLiteral("MESAJ")};
  for (int c = 0; c < QMesajList.FieldCount(); ++c)
    cxGrid->setColumnHidden(c, !shown.contains(QMesajList.FieldDef(c).Name));
  cxGrid->setColumnWidth(QMesajList.FindField(QStringLiteral("SIRA")), 50);
  cxGrid->setColumnWidth(QMesajList.FindField(QStringLiteral("SEC")), 40);
  cxGrid->setColumnWidth(QMesajList.FindField(QStringLiteral("GSM1")), 120);
  right->addWidget(cxGrid, 1);
  LabelKayitSayisi = new QLabel(this);
  LabelKayitSayisi->setObjectName(QStringLiteral("LabelKayitSayisi"));
  LabelKayitSayisi->setAlignment(Qt::AlignRight);
  right->addWidget(LabelKayitSayisi);
  auto count = [this] { LabelKayitSayisi->setText(QLocale().toString(QMesajList.RecordCount()) + QStringLiteral(" Kayıt")); };
  connect(m_model, &QAbstractItemModel::modelReset, this, count);
  connect(m_model, &QAbstractItemModel::rowsInserted, this, count);
  connect(m_model, &QAbstractItemModel::rowsRemoved, this, count);
  // No model signal has come yet, so the first count is written by hand.
  count();

  connect(cxMemoMesaj, &QPlainTextEdit::textChanged, this, [this] { cxMemoMesajPropertiesChange(); });
  // The signature's place decides both whether its text can be edited and how much room the
  // message has left.
  connect(EditImzaYeri, &QComboBox::currentIndexChanged, this, [this] {
    EditImza->setEnabled(EditImzaYeri->currentData().toInt() != 0);
    cxMemoMesajPropertiesChange();
  });
  connect(EditImza, &QComboBox::currentTextChanged, this, [this] { cxMemoMesajPropertiesChange(); });
  connect(EditMesajTuru, &QComboBox::currentIndexChanged, this,
          [this] { EditOrijinator->setEnabled(EditMesajTuru->currentData().toInt() == 1); });

  // Creation: the lists from the settings, the first of each chosen, then the balance.
  cxMemoMesaj->clear();
  EditOrijinator->addItems(Split(CurrentParam.SMS_Originator));
  EditImza->addItems(Split(CurrentParam.SMS_Imza));
  // An empty setting leaves nothing chosen, with index -1.
  EditOrijinator->setCurrentIndex(EditOrijinator->count() > 0 ? 0 : -1);
  EditImza->setCurrentIndex(EditImza->count() > 0 ? 0 : -1);
  const int yer = EditImzaYeri->findData(CurrentParam.SMS_ImzaYeri);
  // A stored place that is not among the choices falls back to "İmza olmasın".
  EditImzaYeri->setCurrentIndex(yer < 0 ? 0 : yer);
  // Set directly, because choosing the index that is already current sends no signal. The
  // originator box and the message title below are set by hand for the same reason.
  EditImza->setEnabled(EditImzaYeri->currentData().toInt() != 0);
  EditMesajTuru->setCurrentIndex(0);
  EditOrijinator->setEnabled(false);
  cxMemoMesajPropertiesChange();
  resize(1100, 640);
  // Comes last because it may switch the message type, which the lines above would set back to
  // normal.
  BakiyeOku();
}

TFormTopluMesajF::~TFormTopluMesajF() = default;

void TFormTopluMesajF::BakiyeOku()
{
  try {
    // A new gateway is made and logged in for each reading; nothing is kept between calls. It runs
    // when the screen opens and again after each sending.
    std::unique_ptr<TSMSGateway> g = SMSGatewayOlustur(CurrentParam.SMS_Operator, CurrentParam.SMS_Logging);
    g->Login(CurrentParam.SMS_User, CurrentParam.SMS_Sifre, QString());
    const QLocale l;
    LabelKontorNormal->setText(l.toString(g->Credits1));
    LabelKontorOrijinator->setText(l.toString(g->Credits2));
    LabelAlacak->setText(l.toString(g->CreditsAlacakTL, 'f', 2));
    LabelBorc->setText(l.toString(g->CreditsBorcTL, 'f', 2));
    // With no normal credit but some originator credit, the type that can still be sent is chosen.
    // The change signal then enables the originator box.
    if (g->Credits1 == 0 && g->Credits2 > 0)
      EditMesajTuru->setCurrentIndex(1);
  } catch (const EKorError&) {
    // The panel keeps what it showed: the balance is a help, not a condition.
  }
}

// Anything that is not a QTableView gives null, and preparation then falls back to SourceDataSet.
void TFormTopluMesajF::KaynakGorunum(QObject* View) { SourceView = qobject_cast<QTableView*>(View); }

// Call this after the source is set. The view is preferred over the dataset and offers its column
// captions, while the dataset has only field names. The first field added becomes the chosen phone
// field, as a combo box selects its first item by itself.
void TFormTopluMesajF::AlanYukle()
{
  EditTelefonAlani->clear();
  EditAliciAdi->clear();
  // The empty name stored here means no recipient name; ADI is then left empty.
  EditAliciAdi->addItem(kSecilmemis, QString());
  PopupVeriAlani->clear();
  QList<std::pair<QString, QString>> fields;  // caption, name
  if (SourceView && SourceView->model()) {
    TKorDataModel* base = BaseModel(SourceView->model());
    if (base && base->DataSet()) {
      for (int c = 0; c < base->columnCount() && c < base->DataSet()->FieldCount(); ++c)
        fields.append({base->headerData(c, Qt::Horizontal).toString(), base->DataSet()->FieldDef(c).Name});
    }
  } else if (SourceDataSet) {
    for (const QString& n : SourceDataSet->FieldNames())
      fields.append({n, n});
  }
  for (const auto& [caption, name] : std::as_const(fields)) {
    EditTelefonAlani->addItem(caption, name);
    EditAliciAdi->addItem(caption, name);
    // The menu shows the field name, not the caption, because the name is what goes into the
    // placeholder.
    QAction* a = PopupVeriAlani->addAction(name);
    connect(a, &QAction::triggered, this, [this, name = name] { MenuItemVeriAlaniClick(name); });
  }
}

void TFormTopluMesajF::MenuItemVeriAlaniClick(const QString& field)
{
  QString name = field;
  // An ampersand marks a shortcut letter in menu texts and is no part of a field name. ADI is
  // inserted at the cursor as "[$ADI]".
  name.remove(QLatin1Char('&'));
  cxMemoMesaj->insertPlainText(QStringLiteral("[$") + name + QLatin1Char(']'));
}

void TFormTopluMesajF::cxMemoMesajPropertiesChange()
{
  const int n = int(cxMemoMesaj->toPlainText().size());
  GroupMesaj->setTitle(QStringLiteral(" Mesaj İçeriği (%1/160) ").arg(n));
  // Room for the signature plus the one space Ekle puts beside it. A signature of 9 characters
  // takes 10, so the box turns lime from 147 characters on. This is only a hint: nothing is cut or
  // refused here.
  const int room = EditImzaYeri->currentData().toInt() != 0 ? int(EditImza->currentText().size()) + 1 : 0;
  cxMemoMesaj->setStyleSheet(n > 156 - room ? QStringLiteral("QPlainTextEdit { background-color: lime; }") : QString());
}

QString TFormTopluMesajF::YerTutuculariDoldur(const QString& sablon,
                                              const std::function<bool(const QString& name, QString& value)>& alan)
{
  QString s = sablon;
  qsizetype p = s.indexOf(QLatin1String("[$"));
  while (p >= 0) {
    const qsizetype e = s.indexOf(QLatin1Char(']'), p);
    // An opening mark without a closing bracket ends the search, and the rest of the text stays as
    // typed.
    if (e < 0)
      break;
    QString value;
    // For "[$ADI]" at position 0 the bracket is at 5, so 3 characters from position 2 form the
    // name and 6 characters are replaced. The name is trimmed and in upper case when alan gets it.
    // When alan returns false the placeholder stays in the text, so a mistyped name can be seen in
    // the list.
    if (alan(s.mid(p + 2, e - p - 2).trimmed().toUpper(), value))
      s.replace(p, e - p + 1, value);
    p = s.indexOf(QLatin1String("[$"), p + 1);
  }
  return s;
}

void TFormTopluMesajF::Ekle(std::vector<TSatir>& rows, const TSatir& r)
{
  TSatir x = r;
  // Numbers follow the order of reading and are given only to rows that are kept, so skipped ones
  // leave no gap. The sort comes later: the third row read keeps 3 wherever it ends up.
  // ActionSecExecute finds rows by this number.
  x.Sira = ++m_sira;
  const QString imza = EditImza->currentText();
  const int yer = EditImzaYeri->currentData().toInt();
  if (yer == 1 && !imza.isEmpty())
    x.Mesaj = imza + QLatin1Char(' ') + x.Mesaj;
  else if (yer == 2 && !imza.isEmpty())
    x.Mesaj = x.Mesaj + QLatin1Char(' ') + imza;
  rows.push_back(x);
}

void TFormTopluMesajF::ActionHazirlaExecute()
{
  // While work is running the same action means stop.
  if (Islemdeyim) {
    TopluDurdur();
    return;
  }
  QMesajList.Close();
  QMesajList.Open();
  Islemdeyim = true;
  // A stop leaves the list as far as it was read: the guard says how far.
  TTopluIslem toplu(this, Islemdeyim, ActionHazirla);
  m_sira = 0;
  cxGrid->setUpdatesEnabled(false);
  // Choices and template are read once before the loop. Events are handled while it runs, and a
  // change made meanwhile must not give rows of mixed content.
  const QString phone = EditTelefonAlani->currentData().toString();
  const QString nameField = EditAliciAdi->currentData().toString();
  const QString sablon = cxMemoMesaj->toPlainText();
  std::vector<TSatir> rows;
  QSet<QString> seen;
  try {
    if (SourceView && SourceView->model()) {
      QAbstractItemModel* top = SourceView->model();
      TKorDataModel* base = BaseModel(top);
      TKorDataSet* ds = base ? base->DataSet() : nullptr;
      const int phoneCol = ds ? ds->FindField(phone) : -1;
      // An index of -1 means the field is missing; the value taken from it is then left empty and
      // the row is still listed.
      const int nameCol = ds && !nameField.isEmpty() ? ds->FindField(nameField) : -1;
      const int refCol = ds ? ds->FindField(QStringLiteral("REF")) : -1;
      // Goes through the view's rows, not the dataset's, so the user's filter and order apply. A
      // view without a dataset model below it gives an empty list.
      for (int v = 0; ds && v < top->rowCount() && Islemdeyim; ++v) {
        toplu.Ilerleme(v, top->rowCount());
        if (v % 10 == 9)
          OlaylariIsle();
        // The flag is looked at again right after the events, so that a stop arriving there takes
        // effect before this row.
        if (!Islemdeyim)
          break;
        const int row = BaseRow(top, v);
        if (row < 0)
          continue;
        const QString tel = phoneCol >= 0 ? ds->ValueAt(row, phoneCol).toString().trimmed() : QString();
        const QString gsm = TSMSGateway::GsmNoBicimle(tel);
        // Duplicates are compared in formatted form, so two spellings that format alike count as
        // one. Rows without a number are never treated as duplicates of each other.
        if (cbTekrar->isChecked() && !gsm.isEmpty() && seen.contains(gsm))
          continue;
        seen.insert(gsm);
        TSatir r;
        r.Ref = refCol >= 0 ? ds->ValueAt(row, refCol) : QVariant();
        // A row without a phone is listed but not ticked, so the user can see who would be missed.
        r.Sec = tel.isEmpty() ? 0 : 1;
        r.Adi = nameCol >= 0 ? ds->ValueAt(row, nameCol).toString() : QString();
        r.Gsm1 = gsm;
        r.Mesaj = YerTutuculariDoldur(sablon, [&](const QString& n, QString& value) {
          const int f = ds->FindField(n);
          if (f < 0)
            return false;
          value = ds->ValueAt(row, f).toString();
          return true;
        });
        Ekle(rows, r);
      }
    } else if (SourceDataSet && SourceDataSet->Active()) {
      TKorDataSet& ds = *SourceDataSet;
      int n = 0;
      // This loop moves the caller's own dataset and leaves its cursor where the reading ended.
      // Unlike the view branch it leaves out rows without a phone altogether.
      for (ds.First(); !ds.Eof() && Islemdeyim; ds.Next()) {
        toplu.Ilerleme(n, ds.RecordCount());
        if (++n % 10 == 0)
          OlaylariIsle();
        if (!Islemdeyim)
          break;
        const QString tel = ds.FindField(phone) >= 0 ? ds.FieldByName(phone).AsString().trimmed() : QString();
        if (tel.isEmpty())
          continue;
        const QString gsm = TSMSGateway::GsmNoBicimle(tel);
        if (cbTekrar->isChecked() && !gsm.isEmpty() && seen.contains(gsm))
          continue;
        seen.insert(gsm);
        TSatir r;
        r.Ref = ds.FindField(QStringLiteral("REF")) >= 0 ? ds.FieldByName(QStringLiteral("REF")).Value() : QVariant();
        r.Adi = !nameField.isEmpty() && ds.FindField(nameField) >= 0 ? ds.FieldByName(nameField).AsString() : QString();
        r.Gsm1 = gsm;
        r.Mesaj = YerTutuculariDoldur(sablon, [&](const QString& f, QString& value) {
          if (ds.FindField(f) < 0)
            return false;
          value = ds.FieldByName(f).AsString();
          return true;
        });
        Ekle(rows, r);
      }
    }
    // The list reads in the order of its numbers, upper and lower case alike.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const TSatir& a, const TSatir& b) { return a.Gsm1.compare(b.Gsm1, Qt::CaseInsensitive) < 0; });
    // The grid is detached while the rows are appended, so it is not updated for each one.
    QMesajList.DisableControls();
    for (const TSatir& r : rows) {
      QMesajList.Append();
      QMesajList.FieldByName(QStringLiteral("REF")).SetValue(r.Ref.isNull() ? QVariant() : QVariant(r.Ref.toInt()));
      QMesajList.FieldByName(QStringLiteral("SIRA")).SetValue(r.Sira);
      QMesajList.FieldByName(QStringLiteral("SEC")).SetValue(r.Sec);
      // Cut to the widths the constructor gave the fields: 50, 30 and 1000 characters.
      QMesajList.FieldByName(QStringLiteral("ADI")).SetValue(r.Adi.left(50));
      QMesajList.FieldByName(QStringLiteral("GSM1")).SetValue(r.Gsm1.left(30));
      QMesajList.FieldByName(QStringLiteral("MESAJ")).SetValue(r.Mesaj.left(1000));
      QMesajList.Post();
    }
    QMesajList.EnableControls();
    QMesajList.First();
  } catch (const EKorError& e) {
    QMesajList.EnableControls();
    Prompter().Error(KorUserMessage(e));
  }
  // Reached after an EKorError as well, so the flag and the painting of the grid are restored on
  // both paths.
  Islemdeyim = false;
  cxGrid->setUpdatesEnabled(true);
}

// Sends what SMSList holds and adds its size to toplam. Both callers make sure the list is not
// empty, and emptying it afterwards is left to them.
void TFormTopluMesajF::PaketGonder(TSMSGateway& g, int& toplam)
{
  // Taken before the sending, so the count does not depend on what TopluGonder leaves in the list.
  const int n = int(g.SMSList.size());
  g.Login(CurrentParam.SMS_User, CurrentParam.SMS_Sifre, g.Originator);
  // A refused batch is never counted as sent.
  if (!g.TopluGonder())
    throw EKorError(g.ErrorStr.isEmpty() ? QStringLiteral("Mesajlar gönderilemedi.") : g.ErrorStr);
  toplam += n;
  ShowProgressMessage(QStringLiteral("%1 adet mesaj gönderildi!").arg(n), BildirimMs);
}

void TFormTopluMesajF::ActionGonderExecute()
{
  if (Islemdeyim) {
    TopluDurdur();
    return;
  }
  if (!KorTarihlerYerinde(this))
    return;
  const bool orijinatorlu = EditMesajTuru->currentData().toInt() == 1;
  const QString orijinator = EditOrijinator->currentText().trimmed();
  // The length is checked after trimming and must be 2 to 11 characters. For a normal SMS the box
  // is ignored and an empty originator goes to the gateway.
  if (orijinatorlu) {
    QString why;
    if (orijinator.isEmpty())
      why = QStringLiteral("Orijinatör alanını boş geçemezsiniz.");
    else if (orijinator.size() > 11)
      why = QStringLiteral("Orijinatör en fazla 11 harf uzunluğunda olabilir.");
    else if (orijinator.size() < 2)
      why = QStringLiteral("Orijinatör en az 2 harf uzunluğunda olabilir.");
    if (!why.isEmpty()) {
      Prompter().Warning(why);
      EditOrijinator->setFocus();
      return;
    }
  }
  if (!Prompter().Confirm(QStringLiteral("SMS mesajları sunucuya gönderilecektir.")))
    return;
  Islemdeyim = true;
  // A stop sends no further batch; what was sent is said with its number.
  TTopluIslem toplu(this, Islemdeyim, ActionGonder);
  toplu.KendiSoyler();
  // Qt stacks override cursors, so this one needs exactly one restore at the end; the paths after
  // this line all run down to it.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    std::unique_ptr<TSMSGateway> g = SMSGatewayOlustur(CurrentParam.SMS_Operator, CurrentParam.SMS_Logging);
    g->Originator = orijinatorlu ? orijinator : QString();
    int toplam = 0;
    ShowProgressMessage(QStringLiteral("Mesajlar hazırlanıyor!"));
    g->SMSList.clear();
    const QDateTime zaman = EditGonderimZamani->dateTime();
    int n = 0;
    for (QMesajList.First(); !QMesajList.Eof() && Islemdeyim; QMesajList.Next()) {
      if (++n % 10 == 0)
        OlaylariIsle();
      if (!Islemdeyim)
        break;
      const QString gsm = QMesajList.FieldByName(QStringLiteral("GSM1")).AsString();
      ShowProgressMessage(QStringLiteral("Mesajlar hazırlanıyor: ") + gsm);
      // Unticked rows still count in n, which only paces the event handling, but they add nothing
      // to a batch.
      if (QMesajList.FieldByName(QStringLiteral("SEC")).Value().toInt() == 1)
        g->AddSmsToList(QMesajList.FieldByName(QStringLiteral("REF")).Value().toInt(), gsm,
                        QMesajList.FieldByName(QStringLiteral("MESAJ")).AsString(),
                        QMesajList.FieldByName(QStringLiteral("ADI")).AsString(), zaman);
      if (g->SMSList.size() >= kPaket) {
        ShowProgressMessage(QStringLiteral("Biriktirilen %1 adet mesaj gönderiliyor.").arg(g->SMSList.size()));
        PaketGonder(*g, toplam);
        // Without this the next batch would send the same messages again.
        g->SMSList.clear();
      }
    }
    // The remainder below a full batch. After a stop it is dropped: with 300 rows collected and
    // 250 sent, the other 50 stay unsent.
    if (Islemdeyim && !g->SMSList.isEmpty())
      PaketGonder(*g, toplam);
    HideProgressMessage();
    if (toplu.Durduruldu())
      Prompter().Info(QStringLiteral("İşlem durduruldu!"));
    // Shown after a stop as well; toplam holds only the batches the gateway accepted.
    Prompter().Info(QStringLiteral("Toplam %1 adet mesaj gönderildi!").arg(toplam));
  } catch (const EKorError& e) {
    HideProgressMessage();
    Prompter().Error(KorUserMessage(e));
  }
  Islemdeyim = false;
  // The sending has changed the credit, so the panel is read again, after a failure too, since
  // earlier batches may have gone out.
  BakiyeOku();
  HideProgressMessage();
  QApplication::restoreOverrideCursor();
}

void TFormTopluMesajF::ActionTumunuSecExecute(bool sec)
{
  QMesajList.DisableControls();
  // Walks the whole list whatever is selected in the grid, and leaves the cursor at the end.
  for (QMesajList.First(); !QMesajList.Eof(); QMesajList.Next()) {
    QMesajList.Edit();
    QMesajList.FieldByName(QStringLiteral("SEC")).SetValue(sec ? 1 : 0);
    QMesajList.Post();
  }
  QMesajList.EnableControls();
}

void TFormTopluMesajF::ActionSecExecute(bool sec)
{
  const int siraCol = QMesajList.FindField(QStringLiteral("SIRA"));
  if (siraCol < 0) {
    Prompter().Error(QStringLiteral("Anahtar sahaya (SIRA) ait sütun bulunamadı!"));
    return;
  }
  QList<int> rows;
  for (const QModelIndex& i : cxGrid->selectionModel()->selectedRows())
    rows << i.row();
  // With no row or a single one selected, the row of the current cell is used instead.
  if (rows.size() < 2 && cxGrid->currentIndex().isValid())
    rows = {cxGrid->currentIndex().row()};
  QList<int> siralar;
  // Rows are turned into their SIRA numbers before anything is edited. Grid rows can be used on
  // the dataset directly, since the tick box proxy neither sorts nor filters.
  for (int r : std::as_const(rows))
    siralar << QMesajList.ValueAt(r, siraCol).toInt();
  if (siralar.isEmpty() ||
      !Prompter().Confirm(QStringLiteral("%1 adet kaydın işaretini değiştirmek istediğinize emin misiniz?").arg(siralar.size())))
    return;
  bool durdur = false;
  // This operation has a stop flag of its own and leaves Islemdeyim alone. The guard calls the
  // function to stop, and the loop sees it at the next row; rows already changed keep their new
  // mark.
  TTopluIslem toplu(
      this, [&durdur] { durdur = true; }, sec ? ActionSec : ActionSecKaldir);
  int n = 0;
  for (int s : std::as_const(siralar)) {
    toplu.Ilerleme(n++, int(siralar.size()));
    ShowProgressMessage(QStringLiteral("Güncellenen: %1").arg(s));
    if (durdur) {
      HideProgressMessage();
      return;
    }
    // A number no longer in the list is passed over.
    if (!QMesajList.Locate(QStringLiteral("SIRA"), s))
      continue;
    QMesajList.Edit();
    QMesajList.FieldByName(QStringLiteral("SEC")).SetValue(sec ? 1 : 0);
    QMesajList.Post();
  }
  // Stays a little longer than the other notices: 500 ms gives 700. Multiplying first keeps the
  // integer division from rounding 7 / 5 down to 1.
  ShowProgressMessage(QStringLiteral("Güncelleme işlemi sona erdi!"), BildirimMs * 7 / 5);
}
