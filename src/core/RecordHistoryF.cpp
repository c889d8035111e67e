/*
 * Shows one record of the change history in read-only boxes. The constructor lays the boxes out
 * and each box's object name carries its column name; KayitAc later uses that name to fill the box
 * from the opened query. Goster runs the whole course for one row: build, fill, show modally,
 * close the query.
 */
#include "RecordHistoryF.h"

#include "DM.h"
#include "KorFieldLink.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFormRecordHistoryF::TFormRecordHistoryF(QWidget* parent, TKorDM* dm) : TFormQueryF(parent, dm)
{
  setObjectName(QStringLiteral("FormRecordHistoryF"));
  setWindowTitle(QStringLiteral("Kayıt Geçmişi"));
  ActionVazgec->setText(QStringLiteral("&Kapat"));
  if (DM && Dm() == DM)
    QueryEsitle(DM->Change_Log);
  TableName = QStringLiteral("TBL_CHANGE_LOG");
  QueryF.ReadOnly = true;  // nothing here is ever written back

  // The shared builder makes ordinary editable boxes, so this screen locks them itself.
  m_editors = GecmisSatirlari(GroupBox1, new QGridLayout(GroupBox1));
  for (QLineEdit* e : m_editors)
    e->setReadOnly(true);
}

// Each column name is a row's prefix plus a part: "SIL" and "_TRH" give the column "SIL_TRH" and
// the box "EditSIL_TRH". The boxes belong to parent; the returned list only points at them.
QList<QLineEdit*> TFormRecordHistoryF::GecmisSatirlari(QWidget* parent, QGridLayout* grid, int firstRow)
{
  const struct {
    const char* caption;
    const char* prefix;
  } rows[] = {{"Ekleyen", "EKLEME"}, {"Değiştiren 1", "DEGIS1"}, {"Değiştiren 2", "DEGIS2"}, {"Değiştiren 3", "DEGIS3"}, {"İptal eden", "SIL"}};
  QList<QLineEdit*> editors;
  int r = firstRow;
  for (const auto& row : rows) {
    auto* label = new QLabel(QString::fromUtf8(row.caption), parent);
    grid->addWidget(label, r, 0, Qt::AlignRight | Qt::AlignVCenter);
    int c = 1;
    for (const char* part : {"_USER", "_TRH", "_SAAT"}) {
      const QString field = QString::fromLatin1(row.prefix) + QString::fromLatin1(part);
      auto* e = new QLineEdit(parent);
      e->setObjectName(QStringLiteral("Edit") + field);
      e->setMinimumWidth(QString::fromLatin1(part) == QLatin1String("_USER") ? 140 : 90);
      grid->addWidget(e, r, c++);
      editors << e;
    }
    ++r;
  }
  return editors;
}

// Takes the column name without "Edit", in any case; null when no box has it.
QLineEdit* TFormRecordHistoryF::Editor(const QString& field) const
{
  for (QLineEdit* e : m_editors)
    if (e->objectName().compare(QStringLiteral("Edit") + field, Qt::CaseInsensitive) == 0)
      return e;
  return nullptr;
}

void TFormRecordHistoryF::KayitAc(const QString& TabloAdi, int TabloRef)
{
  QueryF.Close();
  QueryF.SQL = QStringLiteral("select * from TBL_CHANGE_LOG where TABLO_ADI = :TABLO and TABLO_REF = :TREF");
  QueryF.Params = {{QStringLiteral("TABLO"), TabloAdi}, {QStringLiteral("TREF"), TabloRef}};
  QueryF.Open();
  // Shown, never bound: nothing typed here can reach the row.
  for (QLineEdit* e : m_editors) {
    // Cuts the four letters of "Edit", leaving the column name.
    const QString field = e->objectName().mid(4);
    QString text;
    // With no history record, or without that column, the text stays empty, which also wipes what
    // an earlier row left in the box.
    if (!QueryF.IsEmpty() && QueryF.FindField(field) >= 0) {
      const TKorField f = QueryF.FieldByName(field);
      text = f.IsNull() ? QString()
             : f.DataType() == TFieldType::ftDateTime || f.DataType() == TFieldType::ftDate
                 ? f.AsDate().toString(QStringLiteral("dd.MM.yyyy"))
                 : f.AsString();
    }
    e->setText(text);
  }
}

void TFormRecordHistoryF::FormShow()
{
  TFormQueryF::FormShow();
  // Done after the base's own showing work, so that work cannot bring the save action back.
  ActionKaydet->setVisible(false);
  if (QueryF.Active())
    QueryF.Cancel();
  BtnVazgec->setFocus();
}

void TFormRecordHistoryF::Goster(const QString& TabloAdi, int TabloRef, QWidget* parent)
{
  TFormRecordHistoryF f(parent);
  f.KayitAc(TabloAdi, TabloRef);
  f.exec();
  f.QueryF.Close();
}
