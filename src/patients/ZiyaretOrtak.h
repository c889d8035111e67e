#pragma once
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <utility>

class QLineEdit;
class QTabWidget;
class QTableView;
class QWidget;
class TKorDataSet;

// Pieces the examination record, the older visit record and the patient list share.

// The nine heading texts of a visit's discharge summary given to the summary builder it
// opened by name (its labels LabelEpikrizBaslik1..9).
void EpikrizBasliklariniVer(QWidget* Olusturucu, const QStringList& Basliklar);
// The patient report screen opened by name for one admission: its first and last protocol
// both the admission, then its print (Yazdir) or its preview.
void ProtokolRaporuGoster(QWidget* HastaR, int HstKabulRef, bool Yazdir);
// A tab page with a vertical layout, added to the page control.
QWidget* SekmeEkle(QTabWidget* Sayfalar, const char* Name, const QString& Baslik);
// A named line box, read-only where asked.
QLineEdit* MetinKutusu(QWidget* Parent, const char* Name, bool SaltOkunur = false);
// A read-only grid of one row at a time over ds, whose current row follows the grid's.
QTableView* SatirIzgarasi(QWidget* Parent, const char* Name, TKorDataSet* ds);
// Only the named columns show, in the order given, with their captions.
void IzgaraSutunlari(QTableView* Grid, TKorDataSet& ds, std::initializer_list<std::pair<const char*, const char*>> Sutunlar);
// Widths of named columns.
void SutunGenislikleri(QTableView* Grid, TKorDataSet& ds, std::initializer_list<std::pair<const char*, int>> Genislikler);
