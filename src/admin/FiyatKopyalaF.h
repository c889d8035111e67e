#pragma once
#include "Orj.h"

#include <QDate>
#include <QVariant>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class TDM;

// "Hizmet Fiyat Kopyalama": a price list of one type and date copied into another type and
// date with an increase, or deleted, for a range of service codes and optionally one group.
class TFormFiyatKopyalaF : public TFormOrj {
  Q_OBJECT
public:
  explicit TFormFiyatKopyalaF(QWidget* parent = nullptr);

  // "Eski fiyat"
  QComboBox* EditFiyatTuru1 = nullptr;
  QDateEdit* EditTarih1 = nullptr;
  QLineEdit* EditBasKod = nullptr;
  QLineEdit* EditBitisKod = nullptr;
  QComboBox* EditGrup = nullptr;
  // "Yeni oluşacak fiyat"
  QComboBox* EditFiyatTuru2 = nullptr;
  QDateEdit* EditTarih2 = nullptr;
  QLineEdit* EditArtirimYuzde = nullptr;
  QLineEdit* EditArtirimSabit = nullptr;
  QLineEdit* EditSabitTutar = nullptr;
  QCheckBox* CheckBoxGuncelle = nullptr;
  QLabel* LabelIlerleme = nullptr;
  QAction* ActionKopyala = nullptr;
  QAction* ActionFiyatSil = nullptr;

  struct TSecim {
    int KaynakTur = 0;
    QDate KaynakTarih;
    QString BasKod;
    QString BitisKod = QStringLiteral("zzzzzzz");
    QVariant Grup;  // Null: every group
    int HedefTur = 0;
    QDate HedefTarih;
    double ArtirimYuzde = 0;
    double ArtirimSabit = 0;
    std::optional<double> SabitTutar;  // empty: none
    bool Guncelle = true;
  };
  struct TSonuc {
    int Eklenen = 0;
    int Guncellenen = 0;
    int Atlanan = 0;
    int Silinen = 0;
  };
  // Before each service's price: false stops the run there (the prices done before it stay).
  using TIlerleme = std::function<bool(int HizmetRef)>;

  // Each price in its own nested transaction: a failure raises, the prices done before it stay.
  static TSonuc Kopyala(TDM& dm, const TSecim& s, const TIlerleme& ilerleme = {});
  static TSonuc Sil(TDM& dm, const TSecim& s, const TIlerleme& ilerleme = {});
  // The new institution price: the source increased by the percentage (rounded to the
  // cent) and the amount, or the fixed amount when one is given.
  static double YeniFiyat(double Kaynak, const TSecim& s);

  // The boxes as a choice; false with a message naming the box that does not parse.
  bool SecimOku(TSecim& s);
  void ActionKopyalaExecute();
  void ActionFiyatSilExecute();

private:
  void Calistir(bool silme);
};
