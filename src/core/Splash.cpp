/*
 * Builds the start-up window from pictures painted in code, so it needs no image files. The
 * constructor puts the painted background and emblem on labels, lays the frame and version text
 * over them, then fixes the size and centres the window. The window filters the events of both
 * picture labels, so a mouse press on either closes it.
 */
#include "Splash.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace {
// Background, frame and window share this size. The text boxes and wave heights are absolute
// pixels, so they have to be adjusted along with it.
constexpr int kWidth = 536;
constexpr int kHeight = 278;
}

QPixmap TFormSplash::DrawBackground()
{
  QPixmap pm(kWidth, kHeight);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, kWidth, kHeight);
  g.setColorAt(0.0, QColor(0x0B, 0x4F, 0x6C));
  g.setColorAt(1.0, QColor(0x01, 0xBA, 0xEF));
  // A new QPixmap has undefined contents, so the gradient must cover all of it.
  p.fillRect(pm.rect(), g);
  // A soft band of waves across the lower part.
  p.setPen(Qt::NoPen);
  // The waves start at heights 190, 212 and 234 with opacity 28, 40 and 52. Each is filled down to
  // the bottom edge, so they overlap and the picture grows lighter downwards.
  for (int i = 0; i < 3; ++i) {
    QPainterPath wave;
    const int base = 190 + i * 22;
    wave.moveTo(0, base);
    wave.cubicTo(kWidth * 0.3, base - 40, kWidth * 0.6, base + 30, kWidth, base - 10);
    wave.lineTo(kWidth, kHeight);
    wave.lineTo(0, kHeight);
    wave.closeSubpath();
    p.setBrush(QColor(255, 255, 255, 28 + i * 12));
    p.drawPath(wave);
  }
  p.setPen(Qt::white);
  QFont title(QStringLiteral("DejaVu Sans"), 34, QFont::Bold);
  p.setFont(title);
  p.drawText(QRect(150, 50, 370, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Tibrova"));
  QFont sub(QStringLiteral("DejaVu Sans"), 12);
  p.setFont(sub);
  p.drawText(QRect(150, 110, 370, 50), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
             QStringLiteral("Tıp Merkezi Otomasyon Sistemi"));
  return pm;
}

QPixmap TFormSplash::DrawEmblem()
{
  QPixmap pm(104, 104);
  // Keeps the corners outside the disc see-through, so the background shows there.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(QRectF(2, 2, 100, 100));
  p.setBrush(QColor(0xC6, 0x28, 0x28));
  // The two bars span 40 to 64 one way and 16 to 88 the other, so both are centred on 52, the
  // middle of the disc.
  p.drawRoundedRect(QRectF(40, 16, 24, 72), 4, 4);
  p.drawRoundedRect(QRectF(16, 40, 72, 24), 4, 4);
  return pm;
}

TFormSplash::TFormSplash(const QString& surumStr, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
  setObjectName(QStringLiteral("FormSplash"));
  // Sibling widgets stack in order of creation, so the background must come first.
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setPixmap(DrawBackground());
  Image1->setGeometry(0, 0, kWidth, kHeight);
  Image2 = new QLabel(this);
  Image2->setObjectName(QStringLiteral("Image2"));
  Image2->setPixmap(DrawEmblem());
  Image2->setGeometry(28, 46, 104, 104);
  Shape1 = new QFrame(this);
  Shape1->setObjectName(QStringLiteral("Shape1"));
  Shape1->setFrameShape(QFrame::Box);
  Shape1->setStyleSheet(QStringLiteral("QFrame#Shape1 { border: 1px solid #0B4F6C; background: transparent; }"));
  // The frame covers the whole window; without this it would take the presses meant for the
  // filtered labels below.
  Shape1->setAttribute(Qt::WA_TransparentForMouseEvents);
  Shape1->setGeometry(0, 0, kWidth, kHeight);
  LabelSurum = new QLabel(this);
  LabelSurum->setObjectName(QStringLiteral("LabelSurum"));
  LabelSurum->setStyleSheet(QStringLiteral("color: white;"));
  LabelSurum->setText(QStringLiteral("Sürüm: ") + surumStr);
  LabelSurum->setGeometry(kWidth - 200, kHeight - 30, 186, 20);
  LabelSurum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  LabelSurum->setAttribute(Qt::WA_TransparentForMouseEvents);
  setFixedSize(kWidth, kHeight);
  Image1->installEventFilter(this);
  Image2->installEventFilter(this);
  // rect() already has the fixed size here. On an available area of 1920 × 1080 at the origin, the
  // window moves to 959 - 267 = 692, 539 - 138 = 401.
  if (const QScreen* s = QGuiApplication::primaryScreen())
    move(s->availableGeometry().center() - rect().center());
}

bool TFormSplash::eventFilter(QObject* watched, QEvent* event)
{
  if ((watched == Image1 || watched == Image2) && event->type() == QEvent::MouseButtonPress) {
    // Closing only hides the window, as no delete-on-close is set here; the object remains its
    // owner's to delete.
    close();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
