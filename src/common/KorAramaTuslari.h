#pragma once
// The keys of a picker's search box: Down goes into the rows; Enter searches as the box's own
// Enter does and then, once that has run, hands over to Bulundu (choose the one row found, or
// go into the rows). A picker says how its rows are reached and chosen.
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>

class TKorAramaTuslari : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* e) override
  {
    if (e->type() != QEvent::KeyPress || !Etkin())
      return false;
    auto* k = static_cast<QKeyEvent*>(e);
    if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
      return false;
    if (k->key() == Qt::Key_Down)
      return Satirlara();
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
      QTimer::singleShot(0, this, [this, kutu = QPointer<QObject>(o)] {
        if (kutu && QApplication::focusWidget() == kutu)
          Bulundu();
      });
    return false;
  }

protected:
  virtual bool Etkin() const { return true; }
  virtual bool Satirlara() = 0;  // true when the focus went into the rows
  virtual void Bulundu() = 0;
};
