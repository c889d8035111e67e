#pragma once
#include "QueryG.h"

#include <memory>

class QDateEdit;
class QLabel;
class QLineEdit;
class TKorTempTables;
namespace Soap {
class TSoapClient;
}
namespace yardimciIslemlerWS {
class takipAraCevapDVO;
}

// "Takip Bulma ve İptal Etme": the follow-up numbers MEDULA holds for an identity number in
// a date range, whether an admission of ours carries each, and the cancel at MEDULA of those
// no admission carries. A scan of every patient looks for numbers MEDULA has and we do not.
// The list is a work table of the connection, filled by each search.
class TFormTakipBulG : public TFormQueryG {
  Q_OBJECT
public:
  explicit TFormTakipBulG(QWidget* parent = nullptr);
  ~TFormTakipBulG() override;

  QLineEdit* EditKimlikNo = nullptr;
  QLineEdit* EditTakipNo = nullptr;
  QDateEdit* EditIlkTrh = nullptr;
  QDateEdit* EditSonTrh = nullptr;
  QLabel* LabelTarih = nullptr;  // the status bar's second panel
  QAction* ActionBul = nullptr;
  QAction* ActionDogrudanSil3 = nullptr;
  QAction* ActionTakipBul = nullptr;

  int SonRef = 0;
  bool Islemdeyim = false;
  QString TabloAdi() const { return m_tablo; }

  // The search of the typed patient and dates, inside its batch guard: a second press stops it
  // between two windows of dates.
  void ActionBulExecute();
  void ActionDogrudanSil3Execute();
  void ActionTakipBulExecute();
  // Cancels the current row's follow-up number at MEDULA unless an admission carries it.
  void ActionKayitSilExecute() override;

  // Asks MEDULA over the date range, thirty days a window, not referred then referred.
  void TakipAra();
  void TakipSatirlariniEkle(const yardimciIslemlerWS::takipAraCevapDVO& Cevap);
  // Cancels the number at MEDULA, then clears it from every admission that carries it.
  void TakipSil(const QString& TakipNo);

protected:
  void showEvent(QShowEvent* e) override;

private:
  // The search itself: under the guard of the action that runs it (this one's, or the walk's).
  void Bul();
  TTopluIslem* m_arama = nullptr;       // the search's own guard while one runs alone
  const bool* m_aramaDurdur = nullptr;  // its stop, asked
  std::unique_ptr<TKorTempTables> m_temp;
  std::unique_ptr<Soap::TSoapClient> HTTPRIOYardimci;
  std::unique_ptr<Soap::TSoapClient> HTTPRIOHastaKabul;
  QString m_tablo;
};
