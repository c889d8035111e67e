/*
 * Builds the pieces of definition edit screens and gives helpers for their lists and for storing
 * their values. The edit and combo makers create an editor on the form's group box, name it after
 * its column and bind it through QueryFSrc, so row data reaches the box by that link. Filling a
 * combo is a separate step with its signals blocked. The rest colours and arranges grid columns,
 * wraps work in a transaction, converts encrypted texts and checks a text's length before a direct
 * write.
 */
#include "TanimAlanlari.h"
#include "KorGirdi.h"

#include "KorDataSet.h"

#include "CurrentParam.h"
#include "KorFieldLink.h"
#include "KorCrypt.h"
#include "KorError.h"
#include "KorFillers.h"
#include "KorGridHeader.h"
#include "KorLauncher.h"
#include "KorConnection.h"
#include "KorDataM.h"
#include "KorDataModel.h"
#include "QueryF.h"
#include "QueryG.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QColor>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableView>
#include <QToolButton>
#include <QUrl>
#include <memory>

QLineEdit* TanimEdit(TFormQueryF* f, QFormLayout* form, const QString& caption, const QString& field)
{
  auto* e = new QLineEdit(f->GroupBox1);
  e->setObjectName(QStringLiteral("DBEdit") + field);
  form->addRow(caption, e);
  f->QueryFSrc->Bind(e, field);
  return e;
}

QComboBox* TanimCombo(TFormQueryF* f, QFormLayout* form, const QString& caption, const QString& field)
{
  auto* c = new QComboBox(f->GroupBox1);
  c->setObjectName(QStringLiteral("cxDBImageComboBox") + field);
  form->addRow(caption, c);
  f->QueryFSrc->Bind(c, field);
  return c;
}

void TabloyaGoreDoldur(TKorDM& dm, QComboBox* combo, const QString& table, const QString& valueField,
                       const QString& textField, const QString& condition, const QString& order, bool secilmemis)
{
  // Refilling is no choice of the user's: the bound field must not take it as one.
  const QSignalBlocker blocker(combo);
  cxComboyaYukleDB(dm, combo, table, valueField, textField, condition, order);
  // The empty choice comes after the table's rows have been loaded, and still under the blocker.
  if (secilmemis)
    cxComboyaSecilmemisEkle(combo);
}

QToolButton* UcNoktaSatiri(QFormLayout* form, const QString& caption, QWidget* editor, const QString& hint)
{
  auto* row = new QHBoxLayout;
  auto* b = new QToolButton(editor->parentWidget());
  b->setText(QStringLiteral("..."));
  b->setToolTip(hint);
  // Stretch 1 gives the editor the spare width; the button keeps its own size.
  row->addWidget(editor, 1);
  row->addWidget(b);
  form->addRow(caption, row);
  KorKutuDugmesi(editor, b);
  return b;
}

QLabel* SNetKodLinki(QWidget* parent, const QString& text)
{
  // The "#" target only makes the text clickable; the real address is read from the setting at
  // each click, and a blank one opens nothing.
  auto* l = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped()), parent);
  l->setObjectName(QStringLiteral("LabelSNetLink"));
  l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  QObject::connect(l, &QLabel::linkActivated, l, [] {
    if (!CurrentParam.SNet_Skrs3_Url.trimmed().isEmpty())
      Launcher().OpenUrl(QUrl(CurrentParam.SNet_Skrs3_Url.trimmed()));
  });
  return l;
}

QColor ProtokolRengi(const TKorDataSet& d, int Row)
{
  // A list whose query lacks one of these columns gets a negative index, and that test is skipped.
  // The earlier number is tested first, so a row with both that number and type 3 is yellow.
  const int eski = d.FindField(QStringLiteral("MEDULA_ESKI_TAKIPNO"));
  const int tur = d.FindField(QStringLiteral("MEDULA_TEDAVI_TURU"));
  if (eski >= 0 && !d.ValueAt(Row, eski).toString().trimmed().isEmpty())
    return QColor(Qt::yellow);
  if (tur >= 0 && !d.ValueAt(Row, tur).isNull() && d.ValueAt(Row, tur).toInt() == 3)
    return QColor(Qt::cyan);
  return {};
}

void GorunenSutunlar(QTableView* Grid, const TKorDataSet& DataSet, const TSutun* Sutunlar, int Adet)
{
  if (!DataSet.Active())
    return;
  QHeaderView* h = Grid->horizontalHeader();
  QList<int> gorunen;
  for (int i = 0; i < Adet; ++i)
    if (const int c = DataSet.FindField(QLatin1String(Sutunlar[i].Alan)); c >= 0)
      gorunen << c;
  for (int c = 0; c < DataSet.FieldCount(); ++c)
    Grid->setColumnHidden(c, !gorunen.contains(c));
  // Positions are settled from the left: step i moves a section to place i, and the ones already
  // placed before it stay put. Fields the dataset lacks were left out above, so they leave no gap.
  for (int i = 0; i < gorunen.size(); ++i)
    h->moveSection(h->visualIndex(gorunen[i]), i);
  for (int i = 0; i < Adet; ++i)
    if (const int c = DataSet.FindField(QLatin1String(Sutunlar[i].Alan)); c >= 0 && Sutunlar[i].Genislik > 0)
      Grid->setColumnWidth(c, Sutunlar[i].Genislik);
}

void TanimEditCift(TFormQueryF* f, QFormLayout* form, const QString& caption, const QString& field1,
                   const QString& field2)
{
  auto* row = new QHBoxLayout;
  for (const QString& field : {field1, field2}) {
    auto* e = new QLineEdit(f->GroupBox1);
    e->setObjectName(QStringLiteral("DBEdit") + field);
    f->QueryFSrc->Bind(e, field);
    row->addWidget(e, 1);
  }
  form->addRow(caption, row);
}

void TekIslemde(TKorDM& dm, const std::function<void()>& work)
{
  TKorTransaction islem(dm);
  work();
  // Reached only when work returns; an exception leaves through the destructor of islem with
  // nothing committed.
  islem.Commit();
}

QString SifreKutusuMetni(const QString& Saklanan)
{
  if (Saklanan.isEmpty())
    return QString();
  try {
    // Must use the same pass phrase as SaklanacakSifre, or stored texts no longer open. Only
    // EKorError becomes an empty box.
    return DecryptStringHex(Saklanan, SettingsPassphrase());
  } catch (const EKorError&) {
    return QString();
  }
}

QVariant SaklanacakSifre(const QString& Yazilan)
{
  return Yazilan.isEmpty() ? QVariant() : QVariant(EncryptStringHex(Yazilan, SettingsPassphrase()));
}

QString SutunaSigdir(TKorConnection& Cnn, const QString& Tablo, const QString& Alan, const QString& Deger)
{
  const TTableInfo& t = Cnn.TableInfo(Tablo);
  const int i = t.IndexOf(Alan);
  // An unknown column or one without a positive size passes unchecked. With size 10, a text of 10
  // passes and one of 11 raises; nothing is cut.
  if (i >= 0 && t.Columns[i].Size > 0 && Deger.size() > t.Columns[i].Size)
    throw EKorError(QStringLiteral("%1.%2 alanı en çok %3 karakter alabilir; girilen değer %4 karakter.")
                        .arg(Tablo, Alan)
                        .arg(t.Columns[i].Size)
                        .arg(Deger.size()));
  return Deger;
}
