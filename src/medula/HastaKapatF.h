#pragma once
#include "QueryF.h"

#include <memory>

class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class TDM;
class TFrameHstKabul;
namespace Soap {
class TSoapClient;
}

// "Hasta Kapatma": closes (discharges) one admission, or opens it again when the closing
// date is cleared. "Taburcu" notifies MEDULA of a referral and of the end of an in-patient
// stay where the discharge calls for it, stores the closing, stamps the patient's last
// visit and moves the open balance to the institution unit, in one transaction.
class TFormHastaKapatF : public TFormQueryF {
  Q_OBJECT
  // The admission; an opener that does not open the row itself (KayitDegistir) gets it
  // opened when the screen shows.
  Q_PROPERTY(int HastaKabulRef READ HastaKabulRef WRITE SetHastaKabulRef)
public:
  explicit TFormHastaKapatF(QWidget* parent = nullptr, TDM* dm = nullptr);
  ~TFormHastaKapatF() override;

  TFrameHstKabul* FrameHstKabul1 = nullptr;
  QLineEdit* EditBorc = nullptr;
  QLineEdit* EditOdenen = nullptr;
  QLineEdit* EditBakiye = nullptr;
  QComboBox* EditTaburcuKodu = nullptr;
  QDateTimeEdit* EditKapatmaTrh = nullptr;
  QComboBox* EditSevkTesisTuru = nullptr;
  QComboBox* EditSevkBrans = nullptr;
  QComboBox* EditSonKapatan = nullptr;
  QLineEdit* EditSonKapatmaTrh = nullptr;
  QLineEdit* EditSevkTakipNo = nullptr;
  QLineEdit* EditREF = nullptr;

  int HastaKabulRef() const { return m_hstKabulRef; }
  void SetHastaKabulRef(int Ref) { m_hstKabulRef = Ref; }

  // The amounts shown ("Borcu", "Ödenen", "Bakiye"), as computed on showing.
  double Borc = 0, Odenen = 0, Bakiye = 0;

  // The referral codes: a closing with one of them is notified to MEDULA.
  static bool SevkKodu(int TaburcuKodu);

  // "Taburcu": the closing steps; true when the closing was stored.
  bool ActionKaydetExecute() override;
  void FormShow() override;

private:
  // Each returns what MEDULA now holds, for the message of a later failure.
  QString SevkBildir();
  QString HastaCikisKayit();
  void KapanisKaydi(bool Kapat);
  void TutarlariGoster();
  TDM* m_dm;
  int m_hstKabulRef = 0;
  std::unique_ptr<Soap::TSoapClient> HTTPRIO1;
};
