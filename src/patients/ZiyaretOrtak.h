#pragma once
#include <QPointer>
#include <QHash>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <optional>
#include <utility>

class QLayout;
class QLineEdit;
class QTabWidget;
class QTableView;
class QWidget;
class TKorDataSet;
class TKorQuery;
class TDM;
class QVariant;

// Pieces the examination record, the older visit record and the patient list share.

// The nine heading texts of a visit's discharge summary given to the summary builder it
// opened by name (its labels LabelEpikrizBaslik1..9).
void EpikrizBasliklariniVer(QWidget* Olusturucu, const QStringList& Basliklar);
// The patient report screen opened by name for one admission: its first and last protocol
// both the admission, then its print (Yazdir) or its preview.
void ProtokolRaporuGoster(QWidget* HastaR, int HstKabulRef, bool Yazdir);
// The name and surname of the patient row read for the admission (its KIMLIK_REF); empty
// when the row read is not that admission's patient.
QStringList KayitliHastaAdi(TKorDataSet& HstKabul, TKorDataSet& Kimlik);
// Asks, then deletes the current service line of Hizmetler through the data module's rules
// (a refusal is told): the line's key, or none when there is no line or the user says no.
// The caller reads the lines again and goes back to the key.
std::optional<int> HizmetSatiriSil(TKorQuery& Hizmetler, TDM& Dm);
// A tab page with a vertical layout, added to the page control.
QWidget* SekmeEkle(QTabWidget* Sayfalar, const char* Name, const QString& Baslik);
// A layout put on a page made by SekmeEkle as its child: the page owns it and the widgets it
// made itself (a form row's label), which show with the page.
void SekmeyeYerlestir(QWidget* Sekme, QLayout* Yerlesim);
// A named line box, read-only where asked.
QLineEdit* MetinKutusu(QWidget* Parent, const char* Name, bool SaltOkunur = false);
// A read-only grid of one row at a time over ds, whose current row follows the grid's.
QTableView* SatirIzgarasi(QWidget* Parent, const char* Name, TKorDataSet* ds);
// Only the named columns show, in the order given, with their captions. The order is the
// grid's design, given once (its header keeps the columns as the user sets them over every
// later reading), as are the widths below.
void IzgaraSutunlari(QTableView* Grid, TKorDataSet& ds, std::initializer_list<std::pair<const char*, const char*>> Sutunlar);
// The named columns of a grid over ds show the texts of their codes instead of the codes (a
// code without a text shows as it is).
void KodMetinleri(QTableView* Grid, TKorDataSet& ds, const QHash<QString, QHash<int, QString>>& Metinler);
// Widths of named columns, given once (above).
void SutunGenislikleri(QTableView* Grid, TKorDataSet& ds, std::initializer_list<std::pair<const char*, int>> Genislikler);
// The embedded lists of a visit's tabs, each created on first use as a borderless page of
// its tab with small icons and without its filter panel.
// "Geçmiş": the patient's past services, searched only when the patient is another one or
// the list is closed.
void GecmisSekmesiGoster(QPointer<QWidget>& Liste, QWidget* Sekme, int KimlikRef);
// "Raporlar": the medical reports of the admission's row, refreshed at every visit.
void RaporSekmesiGoster(QPointer<QWidget>& Liste, QWidget* Sekme, TKorDataSet* HstKabul, int KimlikRef);
// "E-Reçeteler": the prescriptions list (its status bar hidden too), tied to the admission
// by its key, so that it lists that admission's prescriptions and a new one takes its
// patient, doctor and diagnoses; searched anew under the patient's condition at every visit.
void ReceteSekmesiGoster(QPointer<QWidget>& Liste, QWidget* Sekme, int HstKabulRef, int KimlikRef);
// The next number of a visit's book in the year Yil: the examination record keeps one book per
// department (Kitap "BOLUM_REF"), the visit record one per doctor ("DOKTOR_REF"). The row of the
// latest day gives it, the admission Ref itself aside (Null: a new one); 1 when there is none
// or it has no number.
int SonrakiDefterNo(TDM& Dm, const char* Kitap, const QVariant& Sahibi, int Yil, const QVariant& Ref);
