#pragma once
#include "KorDataSet.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

// Binds editors of an edit screen to fields of its dataset: the editor shows the current
// row, and what the user types goes into the field when the row is posted (or when the
// editor is left). Supports line edits, plain and rich text edits, spin boxes, date and
// date-time edits, check boxes and combo boxes (the item data is the stored value).
// A combo item whose KorNullRole is true ("<Seçilmemiş>") stands for Null: choosing it
// clears the field, and a Null field shows it.
constexpr int KorNullRole = Qt::UserRole + 4;

// The field a box stands for: set by the binding, or by a screen for a box it fills itself (a
// code box whose key it looks up), so that a refusal about the field names and finds the box.
void KorAlanIsaretle(QWidget* Kutu, const QString& Alan);
QString KorIsaretliAlan(const QWidget* Kutu);  // empty for a box not marked

class TKorFieldLink : public QObject, private TKorDataSetObserver {
  Q_OBJECT
public:
  explicit TKorFieldLink(TKorDataSet* ds, QObject* parent = nullptr);
  ~TKorFieldLink() override;

  void Bind(QWidget* editor, const QString& field);
  void Refresh();  // every editor from the current row
  // Hands what was typed but not yet taken into the fields now, before a screen checks the
  // row; raises when a value does not fit its field.
  void StoreEdits();
  // Where a value that does not fit its field is reported when an editor is left.
  std::function<void(const QString&)> OnError;
  // The field an editor is bound to here, empty when none; and the dataset of the fields.
  QString BoundField(const QWidget* editor) const;
  QWidget* EditorOf(const QString& field) const;  // case-insensitive; null when none
  TKorDataSet* DataSet() const { return m_ds; }

private:
  struct Link {
    QPointer<QWidget> editor;
    QString field;
    bool dirty = false;
    QString pending;           // a refusal met on leaving the box, not told yet
    bool ownReadOnly = false;  // a line edit the screen made read-only stays so, whatever the field
  };
  void Show(Link& l);
  bool m_settingReadOnly = false;  // the link's own read-only change, not the screen's
  void Store(Link& l);             // raises when the value does not fit
  void Touched(QWidget* w);
  bool eventFilter(QObject* o, QEvent* e) override;

  void DataSetReset(TKorDataSet&) override;
  void CursorMoved(TKorDataSet&, int) override { Refresh(); }
  void StateChanged(TKorDataSet&) override;
  void RowChanged(TKorDataSet&, int) override;
  void UpdateRecord(TKorDataSet&) override;
  void DataSetDestroyed(TKorDataSet&) override { m_ds = nullptr; }

  TKorDataSet* m_ds;
  QList<Link> m_links;
  bool m_showing = false;
};
