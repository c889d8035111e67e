/*
 * Gives the report screens their check list filters and one common way to prepare a report. A list
 * is created by KontrolListesi, filled with tagged entries, and finished by TamamiEkle, which must
 * come last because it puts its item at place 0 and measures the texts present. InSarti relies on
 * that order: it takes item 0 as the "no restriction" choice and reads the values from the tags of
 * the others.
 */
#include "RaporSuzgec.h"

#include "KorError.h"
#include "KorFillers.h"
#include "KorPrompter.h"
#include "KorReport.h"
#include "TanimOrtak.h"

#include <QApplication>
#include <QListWidget>
#include <QStyle>
#include <algorithm>

QListWidget* RaporSuzgec::KontrolListesi(QWidget* Parent, const char* Name)
{
  auto* l = new QListWidget(Parent);
  l->setObjectName(QLatin1String(Name));
  l->setFlow(QListView::LeftToRight);
  l->setWrapping(true);
  l->setResizeMode(QListView::Adjust);
  l->setGridSize(QSize(210, 20));
  l->setTextElideMode(Qt::ElideRight);
  l->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  l->setFixedHeight(66);
  return l;
}

// The grid starts at 210 wide and grows only if a text needs more: a text of 230 with a box and
// spacing of 19 gives 230 + 19 + 24 = 273, and the items get a size hint of 265.
void RaporSuzgec::TamamiEkle(QListWidget* Liste, const QString& Metin, int Etiket)
{
  auto* it = new QListWidgetItem(Metin);
  it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
  it->setCheckState(Qt::Checked);
  it->setData(KorTagRole, Etiket);
  Liste->insertItem(0, it);
  // The cells are as wide as the longest text with its check box, so no entry is cut
  // ("SGK (Sosyal Güvenlik Kurumu)"); the list wraps onto more rows and scrolls instead.
  const int kutu = Liste->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, Liste) +
                   Liste->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, Liste);
  int genislik = Liste->gridSize().width();
  for (int i = 0; i < Liste->count(); ++i)
    genislik = std::max(genislik, Liste->fontMetrics().horizontalAdvance(Liste->item(i)->text()) + kutu + 24);
  Liste->setGridSize(QSize(genislik, Liste->gridSize().height()));
  const QSize hucre(Liste->gridSize().width() - 8, Liste->gridSize().height());
  for (int i = 0; i < Liste->count(); ++i) {
    Liste->item(i)->setSizeHint(hucre);
    Liste->item(i)->setToolTip(Liste->item(i)->text());
  }
}

// With Ad "K" and checked items tagged 7 and 9, the result is "Alan IN (:K0, :K1, :K2)" with -100,
// 7 and 9 bound. The fixed first value keeps the brackets filled when nothing is checked, so the
// SQL stays valid. Numbering follows the checked items, not their places in the list.
QString RaporSuzgec::InSarti(const QListWidget* Liste, const QString& Alan, const QString& Ad, QVariantMap& Params)
{
  if (Liste->count() == 0 || Liste->item(0)->checkState() == Qt::Checked)
    return {};
  QStringList adlar{QLatin1Char(':') + Ad + QStringLiteral("0")};
  Params.insert(Ad + QStringLiteral("0"), -100);
  for (int i = 1; i < Liste->count(); ++i)
    if (Liste->item(i)->checkState() == Qt::Checked) {
      const QString n = Ad + QString::number(adlar.size());
      adlar << QLatin1Char(':') + n;
      Params.insert(n, Liste->item(i)->data(KorTagRole).toInt());
    }
  return Alan + QStringLiteral(" IN (") + adlar.join(QStringLiteral(", ")) + QStringLiteral(")");
}

void RaporSuzgec::SabitListeEkle(QListWidget* Liste, const QStringList& Satirlar)
{
  // The tag is the place in Satirlar, counted with the empty entries: {"A", "", "C"} gives the
  // tags 0 and 2. Closing the gaps would change the values that InSarti binds.
  for (int i = 0; i < Satirlar.size(); ++i)
    if (!Satirlar[i].isEmpty()) {
      auto* it = new QListWidgetItem(Satirlar[i], Liste);
      it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
      it->setCheckState(Qt::Unchecked);
      it->setData(KorTagRole, i);
    }
}

TKorReport* RaporSuzgec::Hazirla(TKorReport& Rapor, const std::function<void()>& Ac, const std::function<void()>& Kapat)
{
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QString hata;
  try {
    Ac();
    if (!Rapor.PrepareReport())
      hata = Rapor.ErrorText();
  } catch (const EKorError& e) {
    hata = HataMetni(e);
  }
  // Kapat also runs after Ac has failed part of the way, so it must cope with data that was not
  // opened. The cursor is restored before the message, which would otherwise appear under the wait
  // cursor.
  Kapat();
  QApplication::restoreOverrideCursor();
  if (hata.isEmpty())
    return &Rapor;
  Prompter().Error(hata);
  return nullptr;
}
