#pragma once
#include "KorReport.h"
#include "QueryG.h"
#include "ReceteListeIslem.h"
#include "SoapClient.h"

#include <functional>
#include <memory>

class QDateEdit;
class QLineEdit;
class QTimer;
class TDM;
class TFormReceteF;
class TReportButtonMenu;

// "Reçeteler": the prescriptions of a visit (embedded in the visit screens), of a day list's
// range (embedded there) or, on its own, of the last days; registers them on MEDULA's
// e-prescription and optical services, deletes them there, sends diagnoses added later,
// prints them (design 521) and opens the MEDULA finder.
class TFormReceteG : public TFormQueryG {
  Q_OBJECT
  // The hosts reach the list through the screen registry: the visit screens give their
  // admission by its key, the day list its start condition.
  Q_PROPERTY(int HastaKabulRef READ HastaKabulRef WRITE SetHastaKabulRef)
  Q_PROPERTY(QString BaslangicSartlari MEMBER BaslangicSartlari)
public:
  explicit TFormReceteG(QWidget* parent = nullptr);
  ~TFormReceteG() override;

  TKorDataSet* HstKabulDataSet = nullptr;  // the hosting visit's admission row, or none
  TFormReceteF* ReceteF = nullptr;         // the edit screen (also FormF)

  QLineEdit* EditArama = nullptr;
  QDateEdit* EditIlkTarih = nullptr;  // its minimum stands for "no date"
  QTimer* Timer1 = nullptr;

  QAction* ActionBul = nullptr;
  QAction* ActionTemizle = nullptr;
  QAction* ActionYazdir = nullptr;
  QAction* ActionMedulayaGonder = nullptr;
  QAction* ActionMeduladanSil = nullptr;
  QAction* ActionMedulaEktani = nullptr;
  QAction* ActionMedulayaGonderOP = nullptr;
  QAction* ActionMeduladanSilOP = nullptr;
  QAction* ActionMedulaImzaliGonder = nullptr;
  QAction* ActionMeduladanImzaliSil = nullptr;
  QAction* ActionMedulaEktaniImza = nullptr;
  QAction* ActionMedulaEkAciklamaiImza = nullptr;
  QAction* ActionMedulayaGonderImzaOP = nullptr;
  QAction* ActionMeduladanSilImzaOP = nullptr;
  QAction* ActionSNetGonder = nullptr;
  QAction* ActionMeduladaAra = nullptr;

  // The SOAP components of the e-prescription, optical and SağlıkNet services.
  Soap::TSoapClient HTTPRIO1, HTTPRIO_OP, HTTPRIOSnet;

  // The detail sets of the current prescription (ReceteDetayAc) and the print.
  TKorQuery QTanilar, QIlaclar, QReceteAciklama, QIlacAciklama, QOptik, QKurum;
  TKorReport frxRecete;
  TKorQuery QHstKabul;  // the admission row given by its key

  int HastaKabulRef() const;
  // Reads the admission row the list and its new prescriptions work on (0: none).
  void SetHastaKabulRef(int Ref);

  void ActionBulExecute();
  Q_INVOKABLE void ActionTemizleExecute();
  Q_INVOKABLE void KapatAc(bool KapaliysaAc) override { TFormQueryG::KapatAc(KapaliysaAc); }
  void ActionKayitEkleExecute() override;
  void ActionKayitDegistirExecute() override;
  void ActionYazdirExecute();
  void ActionMedulayaGonderExecute();
  void ActionMeduladanSilExecute();
  void ActionMedulaEktaniExecute();
  void ActionMedulayaGonderOPExecute();
  void ActionMeduladanSilOPExecute();
  void ActionMeduladaAraExecute();
  // The signed sendings: the document is built and signed before any request is made.
  void ActionMedulaImzaliGonderExecute();
  void ActionMeduladanImzaliSilExecute();
  void ActionMedulaEktaniImzaExecute();
  void ActionMedulaEkAciklamaiImzaExecute();
  void ActionMedulayaGonderImzaOPExecute();
  // The SağlıkNet e-prescription sending.
  void ActionSNetGonderExecute();
  void ReceteDetayAc();
  void ReceteDetayKapat();
  // Fills the print with the current prescription; false (with the reason shown) when it cannot.
  bool RaporHazirla();
  // A new prescription of this type from the add button's menu.
  void YeniRecete(int Tur);

protected:
  void showEvent(QShowEvent* e) override;

private:
  bool SatirVar() const;
  int ReceteRef() const;
  QString Alan(const char* Field) const;
  // Rows without a state get one: 1 when the prescription is not sent, 5 when it is.
  void DurumVer();
  // The four refusals of a sending (the first only when Gonderilmis is asked); the
  // doctor's identity number and e-prescription password, read from the staff row now.
  void DoktorDenetimi(bool GonderilmisDenetle, QString& Tc, QString& Sifre);
  // True (the list read anew) when the stored prescription already holds Field, sent from
  // another desk since the list was read.
  bool BaskaMasadaGonderilmis(const char* Field);
  void Yenile(int Ref);
  // The prescription's state and e-prescription number, its rows' state (-1: unchanged)
  // and, with Optik, its glasses row's (1 when the rows stay unchanged); the list is read anew.
  void DurumYaz(int Ref, int Durum, const QString& ERecete, int SatirDurum, bool Optik);
  ReceteListeIslem::TDetay Detay();
  // The prescription marked sent under MEDULA's number No, and the user told.
  void GonderildiYaz(int Ref, const QString& No);
  // What MEDULA has accepted written at one transaction level; a failure is undone whole and
  // raised with MEDULA's number (MedulaNo, with its caption), so that the rows can be mended by hand.
  void MedulaSonrasiYaz(const QString& MedulaNo, const std::function<void(TDM&)>& Yaz);
  // The rows written after a state service took the prescription, in one transaction; a
  // failure raises Mesaj of its text, which says what the service holds.
  void KabulSonrasiYaz(const std::function<QString(const QString&)>& Mesaj, const std::function<void(TDM&)>& Yaz);
  // The registration document of the current prescription (detail sets open).
  QString EreceteBelgesi();
  // The staff row's identity number and e-prescription password, without refusals.
  void DoktorBilgisi(QString& Tc, QString& Sifre);
  // The signed later diagnoses (Tani) or prescription notes.
  void ImzaliEkGonder(bool Tani);
  // The signed registration on the e-prescription or the optical service.
  void ImzaliGiris(bool Optik);
  struct TRaporVerisi;
  std::unique_ptr<TRaporVerisi> m_rapor;
  TReportButtonMenu* m_raporMenu = nullptr;
  bool m_gosterildi = false;
};
