#pragma once
#include "QueryG.h"

class TDM;

// "Takip Numarası Bulma": the follow-up numbers of a referred patient's admissions, found
// by the identity number (else the social-security number, else the card number) that
// the opener gives; newest first. A referral's own follow-up number (given by MEDULA when
// the referral was notified) comes before the admission's. "Seç" answers 1 with TakipNo;
// with nothing chosen the answer is 2 and TakipNo stays empty.
class TFormMedulaTakipBul : public TFormQueryG {
  Q_OBJECT
  Q_PROPERTY(QString TCKimlikNo MEMBER TCKimlikNo)
  Q_PROPERTY(QString SosyalGuvenlikNo MEMBER SosyalGuvenlikNo)
  Q_PROPERTY(QString KarneNo MEMBER KarneNo)
  Q_PROPERTY(QString TakipNo MEMBER TakipNo)
public:
  explicit TFormMedulaTakipBul(QWidget* parent = nullptr, TDM* dm = nullptr);

  QString TCKimlikNo, SosyalGuvenlikNo, KarneNo;
  QString TakipNo;  // the result

  // Reads the list for the numbers given; the number of rows.
  Q_INVOKABLE int Ac();
  // The number the current row hands back: its referral's, else its own.
  QString SatirTakipNo();
  void ActionKayitSecExecute() override;

protected:
  void showEvent(QShowEvent* e) override;
};
