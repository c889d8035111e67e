#pragma once
// The definition pairs that do more than their entry says.
#include "Tanimlar.h"

class TDM;

// Patient features: a code another feature has is refused.
class TFormOzellikF : public TFormTanimF {
  Q_OBJECT
public:
  using TFormTanimF::TFormTanimF;

protected:
  void KayitKontrol(TKorDataSet& ds) override;
};

// Findings form a tree: "Yeni Kayıt" adds beside the current finding (under its parent),
// "Yeni Alt Kayıt" under it.
class TFormBulguF : public TFormTanimF {
  Q_OBJECT
public:
  using TFormTanimF::TFormTanimF;
  int UstRef = 0;  // the parent of the next new row; 0: none

protected:
  void YeniSatir(TKorDataSet& ds) override;
};

class TFormBulguG : public TFormTanimG {
  Q_OBJECT
public:
  TFormBulguG(const TTanim& t, QWidget* parent);
  QAction* ActionAltKayitEkle = nullptr;
  void ActionKayitEkleExecute() override;

private:
  void Ekle(int UstRef);
};

// Laboratory groups (an older database's group table gets its key column from the upgrade).
class TFormTahlilGrupG : public TFormTanimG {
  Q_OBJECT
public:
  TFormTahlilGrupG(const TTanim& t, QWidget* parent);
};
