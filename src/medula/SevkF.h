#pragma once
#include "QueryF.h"

#include <memory>

class QComboBox;
class QLineEdit;
class TDM;
namespace Soap {
class TSoapClient;
}

enum class TMedulaSevkAdimi;

// "Başka Kuruma Sevk İşlemleri": the referral record of one admission (TBL_SEVK, one row per
// admission), its notice to MEDULA ("Med.Gönder") and the cancel of that notice ("Med.Sil").
// The opener names the admission with HstKabulRef; the screen reads the admission itself and
// opens its referral row, or starts one with the admission's numbers.
class TFormSevkF : public TFormQueryF {
  Q_OBJECT
  Q_PROPERTY(int HstKabulRef READ HstKabulRef WRITE SetHstKabulRef)
public:
  explicit TFormSevkF(QWidget* parent = nullptr, TDM* dm = nullptr);
  ~TFormSevkF() override;

  QLineEdit* EditHSTKABUL_REF = nullptr;
  QLineEdit* EditTAKIP_NO = nullptr;
  QLineEdit* EditPROTOKOL_NO = nullptr;
  QLineEdit* EditIL = nullptr;
  QComboBox* EditVASITA = nullptr;
  QComboBox* EditSEVK_NEDENI = nullptr;
  QLineEdit* EditNEDEN_ACIKLAMA = nullptr;
  QComboBox* EditTEDAVI_TIPI = nullptr;
  QComboBox* EditREFAKATCI = nullptr;
  QLineEdit* EditREFAKATCI_GEREKCE = nullptr;
  QLineEdit* EditRAPOR_ID = nullptr;
  QLineEdit* EditTANI_KODU1 = nullptr;
  QLineEdit* EditSEVK_TAKIP_NO = nullptr;
  QLineEdit* EditESEVK_NO = nullptr;
  QLineEdit* EditSONUC_KOD = nullptr;
  QLineEdit* EditSONUC_MESAJ = nullptr;
  QAction* ActionMedGonder = nullptr;
  QAction* ActionMedSil = nullptr;

  int HstKabulRef() const { return m_hstKabulRef; }
  // Reads the admission and opens (or starts) its referral row.
  void SetHstKabulRef(int Ref);

  // The referring doctor's type from the branch code the screen has.
  static QString DoktorTipi(const QString& BransKodu);
  // The client component of the referral calls.
  Soap::TSoapClient& Istemci() const { return *HTTPRIO1; }

  // Refuses a row without the province, vehicle, reason or companion, or with a report
  // number that is not a whole number; then saves.
  bool ActionKaydetExecute() override;
  // "Med.Gönder" and "Med.Sil": true when MEDULA took the notice or the cancel.
  bool ActionMedGonderExecute();
  bool ActionMedSilExecute();

private:
  bool Gecerli();
  bool KaydetVeAc();
  void YenidenAc();
  void Goster();
  bool Sonuclandir(TMedulaSevkAdimi Adim, const QString& SevkTakipNo, qint64 EsevkNo, const QString& Kod, const QString& Mesaj);
  void Guncelle(const QStringList& Alanlar, const QVariantList& Degerler);
  void Baglan();
  TDM* m_dm;
  int m_hstKabulRef = 0;
  QString m_bransKodu, m_sicilNo;
  std::unique_ptr<Soap::TSoapClient> HTTPRIO1;
};
