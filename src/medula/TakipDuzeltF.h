#pragma once
#include "QueryF.h"

#include <memory>

class QComboBox;
class QLineEdit;
class QRadioButton;
class TDM;
namespace Soap {
class TSoapClient;
}

// "Takip Güncelleme": changes the provision type or the treatment type of a follow-up on
// MEDULA first, then on every admission that carries the follow-up number. The opener
// sets the numbers and the current types (or only HastaKabulRef, which reads them from
// the admission) and shows it modally; it answers 1 after an update.
class TFormTakipDuzeltF : public TFormQueryF {
  Q_OBJECT
  Q_PROPERTY(int HastaKabulRef READ HastaKabulRef WRITE SetHastaKabulRef)
  Q_PROPERTY(QString BasvuruNo READ BasvuruNo WRITE SetBasvuruNo)
  Q_PROPERTY(QString TakipNo READ TakipNo WRITE SetTakipNo)
  // The provision type as the admission stores it (MEDULA_PROV_TURU: 1 "N" … 16 "S").
  Q_PROPERTY(int ProvizyonTuru READ ProvizyonTuru WRITE SetProvizyonTuru)
  // The treatment type number (MEDULA_TEDAVI_TIPI).
  Q_PROPERTY(int TedaviTipi READ TedaviTipi WRITE SetTedaviTipi)
public:
  explicit TFormTakipDuzeltF(QWidget* parent = nullptr, TDM* dm = nullptr);
  ~TFormTakipDuzeltF() override;

  QLineEdit* EditBasvuruNo = nullptr;
  QLineEdit* EditTakipNo = nullptr;
  QRadioButton* RadioProvizyonTipi = nullptr;
  QRadioButton* RadioTedaviTipi = nullptr;
  QComboBox* EditProvizyonTipi = nullptr;  // text, the letter (KorValueRole), the stored number (KorTagRole)
  QComboBox* EditTedaviTipi = nullptr;     // text, the number (KorValueRole)

  int HastaKabulRef() const { return m_hstKabulRef; }
  // Reads the admission's application and follow-up numbers and its two types.
  void SetHastaKabulRef(int Ref);
  QString BasvuruNo() const;
  void SetBasvuruNo(const QString& No);
  QString TakipNo() const;
  void SetTakipNo(const QString& No);
  int ProvizyonTuru() const;
  void SetProvizyonTuru(int Tag);
  int TedaviTipi() const;
  void SetTedaviTipi(int Tip);

  // "Güncelle": MEDULA, then the admissions; the dialog stays open on a failure.
  bool ActionKaydetExecute() override;
  void FormShow() override;

private:
  void Guncelle();
  void SecimDegisti();
  TDM* m_dm;
  int m_hstKabulRef = 0;
  std::unique_ptr<Soap::TSoapClient> HTTPRIO1;
};
