#pragma once
#include "TanimOrtak.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QDateEdit;
class QWidget;
class TKorDataSet;
class TKorReport;

// What the laboratory and radiology screens share.

// The device states of a laboratory line or sub-test, by their value: "Yeni", "Gönderilmiş",
// "Sonuçlanmış", "Onaylanmış".
const QStringList& LabCihazDurumlari();

// The row is being edited or inserted.
bool KayitDuzenleniyor(const TKorDataSet& ds);

// A result as typed, in the number pattern of its test: with a pattern, a typed "." or "," is
// read as the decimal mark and a number is written back in the pattern ("0.00": 5,1 gives
// "5,10"); a text the pattern already shows ("250.000" under "#,##0") is that number and
// stays as it is, however often it is formatted. A text that is no number (or the "no
// number" mark -2548698) stays as typed, as does every text of a test without a pattern.
QString LabSonucBicimle(const QString& Sonuc, const QString& LabFormat);

// Shows a prepared report in the preview (modal). Tests replace it to read the pages.
using TRaporGosterici = std::function<void(TKorReport& Report, QWidget* Parent)>;
TRaporGosterici& RaporOnizleyici();
// Prints a prepared report on the engine's printer without asking (asking once when there is
// none); false when it could not (the reason shown).
bool RaporDogrudanYazdir(TKorReport& Report, QWidget* Parent);

// The patient's part of a service line (alias Alias) is paid: the amount paid, the negated
// sum of the line's payments, covers its KISI_TUTAR (empty values as 0). A select column
// named KISI_ODEME.
QString KisiOdemeSql(const QString& Alias);

// Opens the images of the current row of a list in the DICOM viewer: the accession number
// RAD_ACCESSION, else the line's key REF; the patient's name KIMLIK_ADSOY. The viewer's
// errors are shown; false when it did not start.
bool DicomGoster(TKorDataSet& Satir);

// The lists' blank-able date boxes: KorTarihKutusuYeni, and TarihVar of the definitions' helpers.

// How a clinical list draws its cells: the fields shown as days (dd.MM.yyyy), the amounts
// (",0.00", right aligned), other fields' words (Metin gives a null text to keep the value)
// and the rows' background (Renk gives an invalid colour for none).
struct TListeCizimi {
  QStringList Gunler;
  QStringList Tutarlar;
  std::function<QString(const QString& Alan, const QVariant& Deger)> Metin;
  std::function<QColor(int Satir)> Renk;
};
class TFormQueryG;
struct TSutun;
void ListeCizimi(TFormQueryG* g, TListeCizimi Cizim);
// The list shows only these columns, in this order, at these widths, when its rows first
// come; the others are hidden (and can be shown by the user).
void YalnizSutunlar(TFormQueryG* g, std::initializer_list<TSutun> Sutunlar);

class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;
// The filter controls of the clinical search screens: a text box (in Turkish capitals when
// asked), the report state choice "Bekleyen ", "Arşivlenmiş", "Hepsi" (indexes 0 to 2) and
// a push button that triggers its action.
QLineEdit* FiltreKutusu(QWidget* Parent, const char* Name, bool BuyukHarf);
QComboBox* DurumSecimi(QWidget* Parent);
QPushButton* EylemDugmesi(QWidget* Parent, QAction* Action);
enum {
  DurumBekleyen = 0,
  DurumArsiv = 1,
  DurumHepsi = 2
};

class QGridLayout;
// The head of a search-and-print list on the older list base: its toolbar hidden, its row
// actions (add, change, delete, copy) hidden and disabled, and the actions "Bul", "Temizle",
// "Yazdir" and "&Kapat" (which closes the list), each running what the screen gives; the filter
// panel's grid, for the screen's boxes, beginning with the patient's name and surname boxes
// ("Hasta Adı :", "Soyadı :") in its first two rows.
struct TAramaEylemleri {
  QAction* Bul = nullptr;
  QAction* Temizle = nullptr;
  QAction* Yazdir = nullptr;
  QAction* Kapat = nullptr;
  QGridLayout* Izgara = nullptr;
  QLineEdit* Adi = nullptr;
  QLineEdit* Soyadi = nullptr;
};
TAramaEylemleri AramaListesiKur(TFormQueryG* g, const std::function<void()>& Bul, const std::function<void()>& Temizle,
                                const std::function<void()>& Yazdir);
// The four actions' buttons, one under the other, in the panel's grid at Sutun, Satirlar high.
void AramaDugmeleri(TFormQueryG* g, const TAramaEylemleri& Eylemler, int Sutun, int Satirlar);

// A search's conditions, their bound values and their words for the print.
struct TFiltre {
  QStringList Sartlar;
  QStringList Metin;
  QVariantMap& Params;
  explicit TFiltre(QVariantMap& P) : Params(P) {}
  // The column starts with (or, Icinde, contains) the box's text, Turkish letters alike.
  void Metinle(const QLineEdit* Kutu, const QString& Sutun, const QString& Param, const QString& Ad, bool Icinde);
  // The column equals the box's whole number, when it is above 0.
  void Sayiyla(const QLineEdit* Kutu, const QString& Sutun, const QString& Param, const QString& Ad);
  QString Kosul() const { return Sartlar.join(QStringLiteral(" and ")); }
};
