#pragma once
#include <QWidget>

class QFrame;
class QLabel;

// The start-up picture with the program's version, shown while the data module is built.
// A click on the picture closes it.
class TFormSplash : public QWidget {
  Q_OBJECT
public:
  explicit TFormSplash(const QString& surumStr, QWidget* parent = nullptr);

  QLabel* Image1 = nullptr;  // background, 536 × 278
  QLabel* Image2 = nullptr;  // emblem on top of it
  QFrame* Shape1 = nullptr;  // frame round the picture
  QLabel* LabelSurum = nullptr;

  static QPixmap DrawBackground();
  static QPixmap DrawEmblem();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
