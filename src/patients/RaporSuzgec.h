#pragma once
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class QListWidget;
class QWidget;
class TKorReport;

// What the patient reports' filters share: check lists with a "Tamamı" item first, and the
// IN condition they give, its values bound.
namespace RaporSuzgec {

// A check list of a filter (several columns where the width allows).
QListWidget* KontrolListesi(QWidget* Parent, const char* Name);
// Adds the entries of a fixed list, unchecked, each tagged with its place; empty ones skipped.
void SabitListeEkle(QListWidget* Liste, const QStringList& Satirlar);
// Puts the "Tamamı" item first, checked, with its tag (after the list is filled).
void TamamiEkle(QListWidget* Liste, const QString& Metin, int Etiket);
// "Alan IN (:Ad0, :Ad1, …)" over -100 and the tags of the checked items after the first, the
// values put into Params; empty while the first item ("Tamamı") is checked.
QString InSarti(const QListWidget* Liste, const QString& Alan, const QString& Ad, QVariantMap& Params);

// Opens the report's data (Ac) and lays the report out, under the wait cursor; Kapat closes
// the data afterwards, also after a failure. nullptr with the failure shown to the user.
TKorReport* Hazirla(TKorReport& Rapor, const std::function<void()>& Ac, const std::function<void()>& Kapat);

}  // namespace RaporSuzgec
