#pragma once
#include "QueryG_V11.h"

#include <QList>
#include <QSet>

// "Tahlil Oluşturma": the laboratory sub-tests with their parent service. The laboratory
// screens open it as a multiple picker (AltDegerSec): with "Seç" shown the user ticks rows,
// and the ticks stay on this screen, so two workstations picking at once never share marks.
// Outside that mode "Tümü İşaretle" and "Tümünün İşaretini Kaldır" set the stored SECIM of
// the listed rows.
class TFormTahlilTnmG : public TFormQueryG_V11 {
  Q_OBJECT
  Q_PROPERTY(int HizmetRef MEMBER HizmetRef)
public:
  explicit TFormTahlilTnmG(QWidget* parent = nullptr);
  ~TFormTahlilTnmG() override;

  QAction* ActionTumunuIsaretle = nullptr;  // "Tümü İşaretle"
  QAction* ActionTumuIsaretsiz = nullptr;   // "Tümünün İşaretini Kaldır"

  // Above 0: only the sub-tests of this service are listed (the laboratory line's service).
  int HizmetRef = 0;

  // Selection mode: "Seç" is shown.
  bool SecimModu() const;
  // The ticks of selection mode, by key.
  QSet<int> Isaretler;
  QList<int> IsaretliRefler() const;  // ascending
  bool Isaretli(int ref) const;       // as the "Seç" column shows it
  void IsaretDegistir(int ref);       // selection mode: tick or untick one row

  void ActionTumunuIsaretleExecute(bool Isaretle);
  void ActionKayitEkleExecute() override;
  void ActionKayitSecExecute() override;

protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  void FormFAfterCreate(TFormQueryF* Sender, QAction* Action) override;

private:
  void BaslangicSartiUygula();
  void SutunlariHazirla();
  int YeniKayitHizmeti() const;
  QList<int> ListelenenRefler() const;
  int m_secimSutunu = -1;
};
