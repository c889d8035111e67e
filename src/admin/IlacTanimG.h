#pragma once
#include "QueryG_V11.h"

#include <functional>

class QTimer;
class QToolButton;
class TFormIlacTanimF;

// "İlaç Tanımları ve Fiyatı": drugs and materials with their stock (purchase lines in, issue
// lines out, summed by the list's own query), searched as the user types. Loads the national
// drug lists from the e-prescription service, from SKRS and from the maker's reference
// database, and repairs drugs that share a key. The same list is the drug picker.
class TFormIlacTanimG : public TFormQueryG_V11 {
  Q_OBJECT
public:
  explicit TFormIlacTanimG(QWidget* parent = nullptr);
  ~TFormIlacTanimG() override;

  static constexpr int kSatirSiniri = 50;
  static constexpr int kYazmaBeklemesiMs = 400;  // the pause after the last key that searches
  // The code system of the drug list in SKRS.
  static constexpr char kSKRSIlacSistemKodu[] = "c3eab581-ae56-5807-e043-14031b0acb40";

  QTimer* Timer1 = nullptr;
  QAction* ActionAramaTemizle = nullptr;  // the base's "Temizle" with this list's behaviour
  QAction* ActionMeduladanBul = nullptr;
  QAction* ActionRapor = nullptr;
  QAction* ActionKontrol = nullptr;
  QAction* ActionERecetedenBul = nullptr;
  QAction* ActionSnettenBul = nullptr;
  QAction* ActionKorvandodanGuncelle = nullptr;
  QToolButton* ButtonYukle = nullptr;

  void ActionBulExecute(bool Tamami = false) override;
  void ActionAramaTemizleExecute();
  void ActionMeduladanBulExecute();
  void ActionRaporExecute();
  void ActionKontrolExecute();
  void ActionERecetedenBulExecute();
  void ActionSnettenBulExecute();
  void ActionKorvandodanGuncelleExecute();
  bool AktarimCalisiyor() const { return m_aktarim != nullptr; }

  // Called between rows of an import (tests press the stop there).
  std::function<void(int Satir)> OnAktarimSatiri;

private:
  TFormIlacTanimF* GizliDuzenleme();
  // Opens the drug with the barcode, or a new row; false when it cannot be opened.
  bool BarkodAc(TFormIlacTanimF* f, const QString& barkod);
  // What every import sets on the drug it writes.
  static void IlacAc(TKorQuery& q, const QString& barkod);
  // The frame of an import, started by Baslatan: the question, the batch guard and the wait
  // cursor, the work, its failure shown, the list reopened, how far a stopped one got, and the
  // closing message. The second press of Baslatan stops it after the row in hand.
  void Aktar(QAction* Baslatan, const QString& Soru, const QString& Bitti, const std::function<void()>& Is);
  // Between rows (Satir of Toplam done): true when a stop was asked.
  bool Durmali(int Satir, int Toplam = -1);
  void Kaydet(TFormIlacTanimF* f);
  bool m_araniyor = false;
  TTopluIslem* m_aktarim = nullptr;  // the running import's guard
  const bool* m_durdur = nullptr;    // its stop, asked
  TFormIlacTanimF* m_gizliF = nullptr;
};
