#pragma once
#include "KorReport.h"
#include "QueryG.h"

#include <memory>

class QLineEdit;
class QMenu;
class QTimer;
class TFormRaporF;
class TRaporMedula;
class TReportButtonMenu;

// "Rapor Bilgileri": the medical reports with their patient and admission. Reports are added
// by kind, changed, deleted, printed (design 511) and their follow-up number posted to the
// patient's file here; one report record screen serves every add and change. Openers set
// the admission dataset, the patient's key or the start condition by property; a visit
// screen embeds the list and calls ActionTemizleExecute after setting its condition.
class TFormRaporG : public TFormQueryG {
  Q_OBJECT
  Q_PROPERTY(TKorDataSet* HstKabulDataSet MEMBER HstKabulDataSet)
  Q_PROPERTY(int KimlikRef MEMBER KimlikRef)
  Q_PROPERTY(QString BaslangicSartlari MEMBER BaslangicSartlari)
public:
  explicit TFormRaporG(QWidget* parent = nullptr);
  ~TFormRaporG() override;

  static constexpr int kRaporNo = 511;
  static constexpr int kSatirSiniri = 150;

  TKorDataSet* HstKabulDataSet = nullptr;  // its current row is the admission
  int KimlikRef = 0;

  QLineEdit* EditArama = nullptr;
  QTimer* Timer1 = nullptr;
  QMenu* PopupMenuEkle = nullptr;
  QMenu* PopupMenuMedula = nullptr;
  QMenu* PopupMenuIsgoremezlik = nullptr;
  QMenu* PopupMenuYazdir = nullptr;

  QAction* ActionBul = nullptr;
  QAction* ActionBulTamami = nullptr;
  QAction* ActionTemizle = nullptr;
  QAction* ActionKayitEkleFizikTedavi = nullptr;
  QAction* ActionKayitEkleIlacKullanim = nullptr;
  QAction* ActionKayitEkleIlacMuafiyet = nullptr;
  QAction* ActionKayitEkleIlacProtez = nullptr;
  QAction* ActionKayitEkleIsKazasi = nullptr;
  QAction* ActionKayitEkleMeslekHas = nullptr;
  QAction* ActionKayitEkleHastalik = nullptr;
  QAction* ActionYazdir = nullptr;
  QAction* ActionIsgoremezlikYazdir = nullptr;
  QAction* ActionTasarla = nullptr;
  QAction* ActionListe = nullptr;
  QAction* ActionMedulanBul = nullptr;
  QAction* ActionSicileIsle = nullptr;
  QAction* ActionMedula = nullptr;
  QAction* ActionIsgoremezlikMenu = nullptr;
  QAction* ActionWebEczaneHekim = nullptr;
  QAction* ActionWebIsgoremezlik = nullptr;
  QAction* ActionIsgoremezlikYardim = nullptr;
  // Sending, drug e-reports and incapacity e-reports (connected by TRaporMedula).
  QList<QAction*> MedulaIslemleri;

  TKorReport ReportRapor;         // design 511, editable
  TKorReport ReportIsgoremezlik;  // the fixed incapacity form

  TFormRaporF* RaporF() const;
  // The detail lists of the current report by name ("QDoktor", "QTani", "QTeshis",
  // "QIlacTeshis", "QEtkinMadde" ...), opened for it by DetaylariAc, closed by DetaylariKapat.
  TKorQuery& Detay(const QString& Ad) const;
  void DetaylariAc();
  void DetaylariKapat();
  // The MEDULA operations behind the list's MEDULA and incapacity menus.
  TRaporMedula* Medula() const { return m_medula.get(); }

  Q_INVOKABLE void ActionTemizleExecute();
  // Tamami: "Tümünü Bul" (no row limit, as with Shift held down).
  void ActionBulExecute(bool Tamami = false);
  // Adds a report of a kind as its action does (kind 10 of "İlaç Muafiyet" becomes 11
  // without an admission).
  void KayitEkle(QAction* Eylem);
  void ActionKayitDegistirExecute() override;
  void ActionKayitSilExecute() override;
  void KapatAc(bool KapaliysaAc) override;
  // The current report's printout prepared with its detail lists; nullptr with the message
  // shown. Isgoremezlik: the incapacity form.
  TKorReport* RaporHazirla(bool Isgoremezlik);
  void ActionYazdirExecute(bool Isgoremezlik);
  void ActionTasarlaExecute();
  void ActionSicileIsleExecute();
  void ActionListeExecute();
  void ActionMedulanBulExecute();
  void WebSayfasiAc(const QString& Anahtar, const QString& Yol);
  // The statement the last search ran (for the tests' plans).
  QString SonSql() const { return m_sonSql; }
  int SonLimit() const { return m_limit; }

protected:
  void showEvent(QShowEvent* e) override;
  QString VarsayilanBaslangicSarti() const override;

private:
  struct TDetaylar;
  void Araclar();
  void TasarimMenusu();
  std::unique_ptr<TDetaylar> m_detay;
  std::unique_ptr<TReportButtonMenu> m_tasarimMenu;
  std::unique_ptr<TRaporMedula> m_medula;
  QString m_baslik;
  QString m_sonSql;
  int m_limit = kSatirSiniri;
};
