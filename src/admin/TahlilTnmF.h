#pragma once
#include "KorFillers.h"
#include "QueryF.h"

#include <QStringList>

class QComboBox;
class QLineEdit;

// "Tahlil Tanımlama": one laboratory sub-test of a service, with its unit, its range kind,
// the men's and women's reference ranges, the device's test code and the MEDULA code.
class TFormTahlilTnmF : public TFormQueryF {
  Q_OBJECT
  Q_PROPERTY(int HizmetRef MEMBER HizmetRef)
public:
  explicit TFormTahlilTnmF(QWidget* parent = nullptr);
  ~TFormTahlilTnmF() override;

  // The texts of the range kinds (NORMAL_TIP), by code.
  static const TKorSecenekler& AralikTurleri();

  QComboBox* EditHizmet = nullptr;     // HIZMET_REF
  QLineEdit* EditAck = nullptr;        // ACK
  QComboBox* EditBirim = nullptr;      // BIRIM_REF
  QComboBox* EditNormalTip = nullptr;  // NORMAL_TIP
  QLineEdit* EditSiraNo = nullptr;     // SIRANO
  QLineEdit* EditCihazTestAdi = nullptr;
  QLineEdit* EditMedulaKod = nullptr;
  QLineEdit* EditLabFormat = nullptr;
  QLineEdit* EditEMin = nullptr;
  QLineEdit* EditEMax = nullptr;
  QLineEdit* EditENormal = nullptr;
  QLineEdit* EditKMin = nullptr;
  QLineEdit* EditKMax = nullptr;
  QLineEdit* EditKNormal = nullptr;

  // The service a new sub-test belongs to; the list gives it (its current row's service).
  int HizmetRef = 0;

  void FormShow() override;
  bool ActionKaydetExecute() override;

private:
  void LookuplariYukle();
  void YeniKayitDegerleri();
  // A sub-test other than this row already carries the device code.
  bool CihazKoduKullanilmis(const QString& kod);
};
