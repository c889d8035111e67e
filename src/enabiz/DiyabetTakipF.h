#pragma once
#include "QueryF.h"

#include <QHash>
#include <memory>

class QLineEdit;
class QTabWidget;
class QTableView;
class TDM;

// "Diyabet Takip Formu Ayrıntısı": one diabetes follow-up form with its four lists (doctors,
// other diseases, drugs, habits). The lists are held in memory while the screen is open and
// reach their tables only through "Kaydet", which rewrites all four with new keys together
// with the form, in one transaction.
class TFormDiyabetTakipF : public TFormQueryF {
  Q_OBJECT
public:
  explicit TFormDiyabetTakipF(QWidget* parent = nullptr, TDM* dm = nullptr);
  ~TFormDiyabetTakipF() override;

  // The four lists in the order of the tabs.
  enum TListe {
    Doktor,
    Hastalik,
    Ilac,
    Aliskanlik,
    ListeSayisi
  };

  TKorDataSet& Mem(TListe l) { return *m_mem[l]; }
  QTableView* Grid(TListe l) const { return m_grid[l]; }
  QWidget* Editor(const QString& Alan) const { return m_editor.value(Alan); }

  QTabWidget* PageControl = nullptr;
  QWidget* TabSheetDoktor = nullptr;
  QWidget* TabSheetHastaliklar = nullptr;
  QWidget* TabSheetIlaclar = nullptr;
  QWidget* TabSheetAliskanliklar = nullptr;
  QAction* ActionEskikiKopyala = nullptr;
  QAction* ActionSatirEkle = nullptr;
  QAction* ActionSatirSil = nullptr;
  QAction* ActionTaniSec = nullptr;
  QAction* ActionDigerIcdSec = nullptr;
  QAction* ActionBarkod = nullptr;

  // Reads the four lists of the form shown (a new form: none).
  void FormShow() override;
  bool ActionKaydetExecute() override;
  void ActionEskikiKopyalaExecute();
  // By the tab in front; FromButton: a drug row still being edited is posted first.
  void ActionSatirEkleExecute(bool FromButton = true);
  void ActionSatirSilExecute();
  void ActionTaniSecExecute();
  void ActionDigerIcdSecExecute();
  // The current drug row is replaced by the drug chosen.
  void ActionBarkodExecute();

private:
  bool Duzenleniyor() const;
  void ListeleriYukle();
  void ListeYukle(TListe l, int FormRef, bool& PersonelEksik);
  void ListeKaydet(TListe l, int FormRef);
  void IlacEkle(bool FromButton);
  void DoktorEkle();
  QWidget* BuildBaslik();
  QWidget* BuildListe(TListe l);
  void Etiketler();

  TDM* m_dm;
  std::unique_ptr<TKorDataSet> m_mem[ListeSayisi];
  QTableView* m_grid[ListeSayisi] = {};
  QHash<QString, QWidget*> m_editor;
  QLineEdit* m_takipFormuNo = nullptr;
};
