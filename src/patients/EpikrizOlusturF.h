#pragma once
#include "QueryF.h"

#include <QVariant>
#include <memory>

class QCheckBox;
class QLabel;
class QStandardItemModel;
class QTableView;

// "Epikriz Oluşturma": the discharge-summary texts of an admission from the doctor's own
// ready-made sentences (nine lists, one per heading), and the admission's diagnoses from the
// doctor's favourite ICD codes. The lists live in memory; the builder writes the admission's
// text and diagnosis-list columns without saving the row, the diagnoses themselves at once.
class TFormEpikrizOlusturF : public TFormQueryF {
  Q_OBJECT
  // The caller's admission row (a TKorDataSet*), in edit.
  Q_PROPERTY(QVariant QHstKabul READ HstKabulOku WRITE HstKabulYaz)
public:
  explicit TFormEpikrizOlusturF(QWidget* parent = nullptr);
  ~TFormEpikrizOlusturF() override;

  QVariant HstKabulOku() const;
  void HstKabulYaz(const QVariant& v);
  TKorDataSet* HstKabul = nullptr;

  // The nine lists (index 1 to 9; 0 unused) and the ICD list.
  QCheckBox* CheckBoxListe[10] = {};
  QLabel* LabelEpikrizBaslik[10] = {};
  QTableView* GridListe[10] = {};
  QStandardItemModel* Liste[10] = {};
  QCheckBox* CheckBoxIcd = nullptr;
  QTableView* GridIcd = nullptr;
  QStandardItemModel* IcdListe = nullptr;

  // n 0: every list, emptied first.
  void SablonlariYukle(int n);
  void IcdListesiYukle();
  void ActionCumleEkleExecute(int n);
  void ActionCumleDegistirExecute(int n);
  void ActionCumleSilExecute(int n);
  void ActionICDEkleExecute();
  void ActionICDSilExecute();
  bool ActionKaydetExecute() override;
  void FormShow() override;

private:
  int Doktor() const;
  void TanilariKaydet();
  struct Impl;
  std::unique_ptr<Impl> d;
};
