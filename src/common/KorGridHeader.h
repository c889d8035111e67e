#pragma once

#include <QHash>
#include <QHeaderView>

// A grid header that keeps its size between readings of the same columns. Qt forgets the
// size whenever the model is reset and measures every caption's text again; a list read
// anew at each search pays that on every search although its captions never change.
class TKorGridHeader : public QHeaderView
{
public:
  explicit TKorGridHeader(Qt::Orientation orientation, QWidget* parent = nullptr);
  QSize sizeHint() const override;

private:
  size_t Key() const;
  mutable QHash<size_t, QSize> m_hints;
};
