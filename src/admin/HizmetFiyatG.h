#pragma once
#include "QueryG_V11.h"

class QComboBox;
class QLineEdit;
class TDM;

// "Hizmet Fiyatları": the dated prices of the services per price type. A changed price can
// be carried into the service lines of visits not yet sent to MEDULA nor invoiced.
class TFormHizmetFiyatG : public TFormQueryG_V11 {
  Q_OBJECT
public:
  explicit TFormHizmetFiyatG(QWidget* parent = nullptr);

  QLineEdit* EditTarih = nullptr;      // empty: every date
  QComboBox* EditFiyatTuru = nullptr;  // "<Tamamı>" (9999) or a price type
  QAction* ActionFiyatGuncelle = nullptr;
  QAction* ActionTopluKopya = nullptr;
  QAction* ActionFiyatYukle = nullptr;
  static constexpr int Tamami = 9999;

  // Reprices the service lines the price row applies to: lines of its service (drugs and
  // materials aside) in admissions on or after its date, not sent to MEDULA, without an
  // invoice, whose social security or institution unit takes its price type. Each line is
  // its own transaction, saved through the service-line template so its debt and share rows
  // follow; a failure stops at that line and raises, the lines before it stay written. The
  // number of lines repriced.
  static int FiyatGuncelle(TDM& dm, int FiyatRef);

  void ActionFiyatGuncelleExecute();
  void ActionTopluKopyaExecute();
  void ActionFiyatYukleExecute();
  void ActionKayitDegistirExecute() override;
  // The filter boxes as the list's extra condition; false (with a message) for a wrong date.
  bool FiltreUygula(bool mesajla);

private:
  void Bul(bool tamami);
};
