#include "KorFieldLink.h"
#include "KorError.h"
#include "KorGirdi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimer>

namespace {
// The item that stands for no value ("<Seçilmemiş>": its data is a null value); -1 when none.
int NullItem(const QComboBox* c)
{
  for (int i = 0; i < c->count(); ++i) {
    const QVariant d = c->itemData(i);
    if (d.isValid() && d.isNull())
      return i;
  }
  return -1;
}
// A number as Turkish is written ("1,85"), without grouping, which the field reads back.
QString TurkceSayi(double d)
{
  static const QLocale tr = [] {
    QLocale l(QLocale::Turkish, QLocale::Turkey);
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l;
  }();
  return tr.toString(d, 'f', QLocale::FloatingPointShortest);
}
// An amount as Turkish amounts are shown ("1.188,00"), with its box's decimals; the box reads
// it back the same way.
QString TurkceTutar(double d, int basamak)
{
  static const QLocale tr(QLocale::Turkish, QLocale::Turkey);
  return tr.toString(d, 'f', basamak);
}
// A box with an input mask that holds nothing but the mask's own characters.
bool BosMaske(const QLineEdit* e)
{
  if (e->inputMask().isEmpty())
    return false;
  QLineEdit bos;
  bos.setInputMask(e->inputMask());
  return e->text().trimmed() == bos.text().trimmed();
}
// Set while a box is bound: with no row to show yet, the box keeps the read-only state it was
// made with, so that a screen locking it just after the binding is seen doing so.
bool g_binding = false;
}  // namespace

TKorFieldLink::TKorFieldLink(TKorDataSet* ds, QObject* parent) : QObject(parent), m_ds(ds)
{
  m_ds->AddObserver(this);
}

TKorFieldLink::~TKorFieldLink()
{
  if (m_ds)
    m_ds->RemoveObserver(this);
}

void KorAlanIsaretle(QWidget* Kutu, const QString& Alan)
{
  Kutu->setProperty("korAlan", Alan);
}

QString KorIsaretliAlan(const QWidget* Kutu)
{
  return Kutu ? Kutu->property("korAlan").toString() : QString();
}

QString TKorFieldLink::BoundField(const QWidget* editor) const
{
  for (const Link& l : m_links)
    if (l.editor == editor)
      return l.field;
  return {};
}

QWidget* TKorFieldLink::EditorOf(const QString& field) const
{
  for (const Link& l : m_links)
    if (l.editor && l.field.compare(field, Qt::CaseInsensitive) == 0)
      return l.editor;
  return nullptr;
}

void TKorFieldLink::Bind(QWidget* editor, const QString& field)
{
  m_links.append(Link{editor, field, false, {}});
  // The box names its field, so that a refusal about the field can name and find the box.
  if (KorIsaretliAlan(editor).isEmpty())
    KorAlanIsaretle(editor, field);
  auto touched = [this, editor] { Touched(editor); };
  if (auto* e = qobject_cast<QLineEdit*>(editor)) {
    connect(e, &QLineEdit::textEdited, this, touched);
    m_links.last().ownReadOnly = e->isReadOnly();
  } else if (auto* e = qobject_cast<QPlainTextEdit*>(editor))
    connect(e, &QPlainTextEdit::textChanged, this, touched);
  else if (auto* e = qobject_cast<QTextEdit*>(editor))
    connect(e, &QTextEdit::textChanged, this, touched);
  else if (auto* e = qobject_cast<QSpinBox*>(editor))
    connect(e, &QSpinBox::valueChanged, this, touched);
  else if (auto* e = qobject_cast<QDoubleSpinBox*>(editor))
    connect(e, &QDoubleSpinBox::valueChanged, this, touched);
  else if (auto* e = qobject_cast<QDateTimeEdit*>(editor)) {
    connect(e, &QDateTimeEdit::dateTimeChanged, this, touched);
    // An empty date is the editor's minimum (see Show): shown blank, never as that day.
    KorBosOlabilir(e);
    KorTarihKutusu(e, QString());  // every bound date box refuses what it cannot show
  } else if (auto* e = qobject_cast<QCheckBox*>(editor))
    connect(e, &QCheckBox::toggled, this, touched);
  else if (auto* e = qobject_cast<QComboBox*>(editor)) {
    connect(e, &QComboBox::currentIndexChanged, this, touched);
    if (e->isEditable())
      connect(e, &QComboBox::editTextChanged, this, touched);
  }
  editor->installEventFilter(this);
  g_binding = true;
  Show(m_links.last());
  g_binding = false;
  // Without a row yet the box is locked once the screen has been built, not before: a lock
  // the screen gives it meanwhile is then known as its own.
  if (!m_ds->Active() || m_ds->FindField(field) < 0)
    QTimer::singleShot(0, this, [this, w = QPointer<QWidget>(editor)] {
      for (Link& l : m_links)
        if (w && l.editor == w && !l.dirty)
          Show(l);
    });
}

void TKorFieldLink::Refresh()
{
  if (!m_ds)
    return;
  for (Link& l : m_links)
    if (!l.dirty)
      Show(l);
}

void TKorFieldLink::Show(Link& l)
{
  QWidget* w = l.editor;
  if (!w || !m_ds)
    return;
  m_showing = true;
  QVariant v;
  bool readOnly = true;
  const bool row = m_ds->Active() && m_ds->FindField(l.field) >= 0;
  if (row) {
    TKorField f = m_ds->FieldByName(l.field);
    v = (m_ds->RecNo() >= 0 || m_ds->State() == TDataSetState::dsInsert) ? f.Value() : QVariant();
    readOnly = f.ReadOnly();
  }
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    e->setText(v.isNull()                           ? QString()
               : v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"))
               : v.typeId() == QMetaType::QDate     ? v.toDate().toString(QStringLiteral("dd.MM.yyyy"))
               : e->property("korTelefon").toBool() ? KorTelefonGoster(v.toString())
               : (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) && KorTutarBasamagi(e) >= 0
                   ? TurkceTutar(v.toDouble(), KorTutarBasamagi(e))
               // A number the screen shows with a fixed count of digits ("001").
               : KorSifirliHane(e) > 0 && (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
                   ? QStringLiteral("%1").arg(v.toLongLong(), KorSifirliHane(e), 10, QLatin1Char('0'))
               : v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float ? TurkceSayi(v.toDouble())
                                                                                   : v.toString());
    // A read-only field locks the box; it never unlocks one the screen itself locked (a
    // key or a number shown only), whether that was done before or after the binding.
    if (row || !g_binding) {
      m_settingReadOnly = true;
      e->setReadOnly(readOnly || l.ownReadOnly);
      m_settingReadOnly = false;
    }
  } else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
    // The same text again is left as it stands: a memo's document is rebuilt and laid out
    // anew at each setting, and a screen shows its row many times while it opens.
    if (const QString t = v.toString(); e->toPlainText() != t)
      e->setPlainText(t);
  } else if (auto* e = qobject_cast<QTextEdit*>(w)) {
    const QString s = v.toString();
    if (Qt::mightBeRichText(s))
      e->setHtml(s);
    else
      e->setPlainText(s);
  } else if (auto* e = qobject_cast<QSpinBox*>(w)) {
    e->setValue(v.toInt());
  } else if (auto* e = qobject_cast<QDoubleSpinBox*>(w)) {
    e->setValue(v.toDouble());
  } else if (auto* e = qobject_cast<QDateTimeEdit*>(w)) {
    KorKutuyaKoy(e, v);
  } else if (auto* e = qobject_cast<QCheckBox*>(w)) {
    e->setChecked(v.toLongLong() != 0 || v.toBool());
  } else if (auto* e = qobject_cast<QComboBox*>(w)) {
    // The item standing for Null: marked with KorNullRole, or one whose value is a null value.
    int i = v.isNull() ? e->findData(true, KorNullRole) : e->findData(v);
    if (i < 0 && v.isNull())
      i = NullItem(e);
    if (i < 0 && !v.isNull())
      i = e->findData(v.toString());
    if (i < 0 && e->isEditable())
      e->setEditText(v.toString());
    else
      e->setCurrentIndex(i);
  }
  m_showing = false;
}

void TKorFieldLink::Touched(QWidget* w)
{
  if (!m_ds)
    return;
  if (m_showing || !m_ds->Active())
    return;
  for (Link& l : m_links)
    if (l.editor == w) {
      if (m_ds->State() == TDataSetState::dsBrowse)
        m_ds->Edit();  // typing starts the edit, as in every data-aware editor
      l.dirty = true;
      l.pending.clear();  // typed again: the old refusal is gone
    }
}

void TKorFieldLink::Store(Link& l)
{
  if (!m_ds)
    return;
  QWidget* w = l.editor;
  if (!w)
    return;
  if (!l.pending.isEmpty()) {
    const QString m = l.pending;
    l.pending.clear();
    throw EKorError(m);
  }
  // A date the box refused stops the save while the box holds it: it never becomes the
  // stored value, nor a blank.
  if (auto* e = qobject_cast<QDateTimeEdit*>(w))
    KorTarihDenetle(e);
  if (!l.dirty)
    return;
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    KorTelefonDenetle(e);
    KorSaatMetniDenetle(e);
  }
  QVariant v;
  if (auto* e = qobject_cast<QLineEdit*>(w))
    // An emptied masked box ("99:99") is no value, not the mask's separators; a time as "08:30".
    v = BosMaske(e) ? QVariant() : KorSaatMetniKutusuMu(e) ? QVariant(KorSaatMetni(e))
                                                           : QVariant(e->text());
  else if (auto* e = qobject_cast<QPlainTextEdit*>(w))
    v = e->toPlainText();
  else if (auto* e = qobject_cast<QTextEdit*>(w))
    v = e->toPlainText();
  else if (auto* e = qobject_cast<QSpinBox*>(w))
    v = e->value();
  else if (auto* e = qobject_cast<QDoubleSpinBox*>(w))
    v = e->value();
  else if (auto* e = qobject_cast<QDateTimeEdit*>(w)) {
    KorYerelSaat(e);  // read back as the day and time the box shows
    v = e->dateTime() == e->minimumDateTime() ? QVariant() : QVariant(e->dateTime());
  } else if (auto* e = qobject_cast<QCheckBox*>(w))
    v = e->isChecked() ? 1 : 0;
  else if (auto* e = qobject_cast<QComboBox*>(w)) {
    // In an editable box the typed text counts, not the item it was typed over: an item
    // showing that text gives its value, any other text is the value itself (and is refused
    // below, naming the box, when it does not fit the field).
    int i = e->currentIndex();
    if (e->isEditable() && (i < 0 || e->itemText(i) != e->currentText()))
      i = e->findText(e->currentText(), Qt::MatchFixedString);
    if (i >= 0 && e->itemData(i, KorNullRole).toBool())
      v = QVariant();
    else if (i >= 0 && e->itemData(i).isValid())
      v = e->itemData(i);
    else
      v = i >= 0 ? e->itemText(i) : e->currentText();
  }
  TKorField f = m_ds->FieldByName(l.field);
  // Messages name the box as the user sees it, not the column.
  TFieldDef def = m_ds->FieldDef(f.Index());
  if (def.DisplayLabel.isEmpty())
    def.DisplayLabel = KorKutuBasligi(w);
  const bool sayi = def.DataType == TFieldType::ftFloat || def.DataType == TFieldType::ftInteger ||
                    def.DataType == TFieldType::ftSmallint || def.DataType == TFieldType::ftLargeint;
  auto* kutu = qobject_cast<QLineEdit*>(w);
  const QString baslik = def.DisplayLabel.isEmpty() ? def.Name : def.DisplayLabel;
  // A typed number is read the Turkish way, as every box and grid cell reads it; a whole
  // number's column takes no decimals.
  if (sayi && kutu && !kutu->property("korTelefon").toBool() && !v.toString().trimmed().isEmpty())
    v = def.DataType == TFieldType::ftFloat ? KorSayiOku(baslik, v.toString(), KorTutarBasamagi(w))
                                            : KorTamSayiOku(baslik, v.toString());
  // A single-line box's text goes in without the blanks around it and without a control
  // character; a masked box keeps its mask's blanks, a password what was typed, a memo its
  // lines.
  auto* secim = qobject_cast<QComboBox*>(w);
  if (!sayi && v.typeId() == QMetaType::QString &&
      ((kutu && kutu->inputMask().isEmpty() && kutu->echoMode() == QLineEdit::Normal) || (secim && secim->isEditable())))
    v = KorSatirMetni(baslik, v.toString());
  if (!def.DisplayLabel.isEmpty())
    TKorDataSet::Coerce(def, v);
  f.SetValue(v);
  l.dirty = false;
  if (kutu && (sayi || kutu->text() != v.toString())) {
    // What the box shows once left is what is stored ("1.000" as 1000, a text without its
    // blanks); the screen's own reaction to the edit still sees the box as edited.
    const bool degisti = kutu->isModified();
    Show(l);
    kutu->setModified(degisti);
  }
}

void TKorFieldLink::StoreEdits()
{
  for (Link& l : m_links)
    Store(l);
}

void TKorFieldLink::UpdateRecord(TKorDataSet&)
{
  StoreEdits();  // a value that does not fit stops the post with its message
}

void TKorFieldLink::StateChanged(TKorDataSet&)
{
  if (m_ds->State() == TDataSetState::dsBrowse || m_ds->State() == TDataSetState::dsInactive) {
    // The row as stored again: a refusal of what was typed over it goes with the typing.
    for (Link& l : m_links) {
      l.dirty = false;
      l.pending.clear();
    }
    Refresh();
  }
}

void TKorFieldLink::DataSetReset(TKorDataSet&)
{
  // Closed (a record opened anew): what was typed over the old row, and its refusal, go with it.
  if (m_ds && !m_ds->Active())
    for (Link& l : m_links) {
      l.dirty = false;
      l.pending.clear();
    }
  Refresh();
}

void TKorFieldLink::RowChanged(TKorDataSet&, int)
{
  Refresh();
}

bool TKorFieldLink::eventFilter(QObject* o, QEvent* e)
{
  if (e->type() == QEvent::ReadOnlyChange && !m_settingReadOnly) {
    if (auto* le = qobject_cast<QLineEdit*>(o))
      for (Link& l : m_links)
        if (l.editor == o)
          l.ownReadOnly = le->isReadOnly();
  }
  if (e->type() == QEvent::FocusOut) {
    for (Link& l : m_links)
      // A date box tells its own refusal when it is left.
      if (l.editor == o && l.dirty && !KorTarihReddedildi(qobject_cast<QDateTimeEdit*>(o))) {
        try {
          Store(l);
        } catch (const EKorError& err) {
          // Told once: when the box was left for a save, the save refuses with it; otherwise
          // it is told as soon as the focus has moved.
          l.pending = KorUserMessage(err);
          QPointer<QWidget> w = l.editor;
          QTimer::singleShot(0, this, [this, w] {
            for (Link& k : m_links)
              if (k.editor == w && !k.pending.isEmpty()) {
                const QString m = k.pending;
                k.pending.clear();
                if (OnError)
                  OnError(m);
              }
          });
        }
      }
  }
  return QObject::eventFilter(o, e);
}
