#pragma once
#include "QueryF.h"

#include <QStringList>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTableView;
class TDM;
class TKorReport;
class TReportButtonMenu;

// "Protokol Kayıt" of the older period: one admission with its referral papers, the provision
// from the older MEDULA provision service, a pick list of services, drugs and materials priced
// by the patient's social security, the service lines with their own discount arithmetic, the
// discharge-summary texts, the patient's earlier admissions and the services statement.
class TFormHastaM2F : public TFormQueryF {
  Q_OBJECT
  Q_PROPERTY(bool Gecmis MEMBER Gecmis)
  Q_PROPERTY(int HastaKabulRef READ HastaKabulRef WRITE SetHastaKabulRef)
public:
  explicit TFormHastaM2F(QWidget* parent = nullptr, TDM* dm = nullptr);
  ~TFormHastaM2F() override;

  int HastaKabulRef() const { return SonKayitRef; }
  void SetHastaKabulRef(int Ref);

  bool Gecmis = false;     // an earlier admission, shown read-only
  QString SonOzelKod;      // OZEL_KOD of the last save
  QStringList OzelKodlar;  // the group codes of the last 30 days, offered by "Grup Kodu"

  TKorQuery QueryKimlik;
  TKorQuery QHizmet;
  TKorQuery QAlinanHizmet;
  TKorQuery QGecmis;

  QTabWidget* PageControlIslem = nullptr;
  QWidget* TabSheetMuayene = nullptr;
  QWidget* TabSheetEpikriz = nullptr;
  QWidget* TabSheetGecmis = nullptr;
  QWidget* PanelBaslik = nullptr;
  QGroupBox* GroupBoxProvizyon = nullptr;
  QComboBox* ComboHizmetSinif = nullptr;
  QLineEdit* EditArama = nullptr;
  QTableView* GridHizmet = nullptr;
  QTableView* GridAlinanHizmet = nullptr;
  QTableView* GridGecmis = nullptr;
  QCheckBox* CheckProvizyonSonra = nullptr;
  QComboBox* EditBolum = nullptr;
  QComboBox* EditSosGuv = nullptr;
  QComboBox* EditTakipTuru = nullptr;
  QLineEdit* EditTakipNo = nullptr;
  QLineEdit* EditProtokolNo = nullptr;

  QAction* ActionProvizyon = nullptr;
  QAction* ActionTakipNoBul = nullptr;
  QAction* ActionHizmetEkle = nullptr;
  QAction* ActionHizmetSil2 = nullptr;
  QAction* ActionHizmetAyrinti = nullptr;
  QAction* ActionGecmisGoster = nullptr;
  QAction* ActionHizmetYazdir = nullptr;
  QAction* ActionYazdirOnizleme = nullptr;
  QAction* ActionTaburcu = nullptr;
  QAction* ActionTasarimiDegistir = nullptr;
  QAction* ActionVezne = nullptr;
  TReportButtonMenu* TasarimMenusu = nullptr;  // the design chooser of the print report

  bool ActionKaydetExecute() override;
  void FormShow() override;
  // "Provizyon Al"; true when the follow-up number was stored or none is needed.
  bool ActionProvizyonExecute();
  void EditProvizyonPropertiesButtonClick();
  // The pick list from the search box and the class (HizmetRef > 0: that service only).
  void HizmetListesiHazirla(int HizmetRef = 0);
  bool ActionHizmetEkleExecute();
  void ActionHizmetSil2Execute();
  void ActionGecmisGosterExecute();
  // "Ayrıntılar": the current line edited in place, then posted.
  void ActionHizmetAyrintiExecute();
  // The services statement laid out over the lines (for print, preview or a file).
  TKorReport* EkstreHazirla();
  bool EkstrePdf(const QString& FileName);

protected:
  bool eventFilter(QObject* o, QEvent* e) override;

private:
  void Olustur();
  void OzelKodlariYukle(QLineEdit* Kutu);
  void KimlikBilgileriniYukle();
  void AlinanHizmetleriAc(const QVariant& Ref);
  bool TakipNoAl();
  struct Impl;
  std::unique_ptr<Impl> d;
};
