#pragma once

#include <QHash>
#include <QHeaderView>

// A grid header that keeps its size between readings of the same columns. Qt forgets the
// size whenever the model is reset and measures every caption's text again; a list read
// anew at each search pays that on every search although its captions never change.
// Every shown section is at least as wide as its caption, whatever width a list gives it.
class TKorGridHeader : public QHeaderView
{
public:
  explicit TKorGridHeader(Qt::Orientation orientation, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  void setModel(QAbstractItemModel* model) override;
  // The width the caption of the section needs.
  int CaptionWidth(int logicalIndex) const;
  int ValuesWidth(int logicalIndex) const;  // the widest text of the first rows, with the cell's margins

protected:
  void changeEvent(QEvent* e) override;
  void showEvent(QShowEvent* e) override;

private:
  size_t Key() const;
  void FitLater();
  void FitCaptions();
  bool m_fitPending = false;
  mutable QHash<size_t, QSize> m_hints;
};
