#pragma once
#include "QueryG.h"

class QLineEdit;
class QTabWidget;
class QTimer;
class TFormHstKabulG;
class TFormSeansG;
class TReportButtonMenu;

// "Hasta Dosyaları": the patient files, found by one search box while the user types (names,
// surnames, full names, identity numbers, workplace codes, units and social securities that
// begin with the text), with the current patient's admissions and sessions below. The same
// class is the modal patient picker KimlikSec.
class TFormKimlikG : public TFormQueryG {
  Q_OBJECT
  Q_PROPERTY(QObject* AnaMenuFormu MEMBER AnaMenuFormu)
public:
  explicit TFormKimlikG(QWidget* parent = nullptr, TDM* dm = nullptr);
  ~TFormKimlikG() override;

  QObject* AnaMenuFormu = nullptr;
  int SonSecilenRapor = 0;                     // the patient-card design last chosen; 0 none
  TReportButtonMenu* TasarimMenusu = nullptr;  // "Yazdır"'s drop-down of the card designs

  QLineEdit* EditArama = nullptr;
  QTimer* Timer1 = nullptr;
  QTabWidget* PageControlIslemler = nullptr;
  QWidget* TabSheetMuayeneler = nullptr;
  QWidget* TabSheetAsilar = nullptr;
  QWidget* PanelAlt = nullptr;  // the page control with its splitter
  TFormHstKabulG* FormHstKabulG1 = nullptr;
  TFormSeansG* FormSeansG1 = nullptr;

  QAction* ActionBul = nullptr;
  QAction* ActionAramaTemizle = nullptr;
  QAction* ActionListe = nullptr;
  QAction* ActionYazdir = nullptr;
  QAction* ActionTasarla = nullptr;
  QAction* ActionSaglikRaporlari = nullptr;
  QAction* ActionToluSMS = nullptr;
  QAction* ActionYeniGelis = nullptr;  // hidden: no new visit from this list

  // Rows shown without Shift, and with it.
  static constexpr int SatirSiniri = 50;
  static constexpr int TumSatirlar = 1000000;

  // "Bul": Tamami (or Shift held) lifts the row limit to TumSatirlar.
  void ActionBulExecute(bool Tamami = false);
  void ActionAramaTemizleExecute();
  void Timer1Timer();
  // The embedded lists follow the current patient, AltListeBeklemesi ms after the cursor
  // rests (AltListeleriAc at once); the hidden tab's list stays closed.
  void AltListeleriYenile();
  void AltListeleriAc();
  static constexpr int AltListeBeklemesi = 150;
  void KapatAc(bool KapaliysaAc) override;
  QString SonSql() const { return m_sonSql; }  // the statement of the last search

  // The search condition and its values for a text, as "Bul" puts them on the list; the
  // unit and social-security alternatives are resolved into key lists first.
  static QString AramaSarti(TKorDM& dm, const QString& Metin, int Limit, TParams& Params);
  // A whole identity number (eleven digits): its search is one statement whose plan the
  // server keeps.
  static bool KimlikNoAramasi(const QString& Metin);
  // The order the search reads its rows in: the surname and name in upper case, code point by
  // code point, as the patient list's name indexes hold them (the rows are shown in Turkish
  // order).
  static QString AramaSiralamasi();

  void ActionYenileExecute() override;
  void ActionKayitDegistirExecute() override;
  void ActionKayitKopyalaExecute() override;
  void ActionKayitSilExecute() override;

  // Picker: Value in (a key, or with ByText a text), out the five values of the chosen row.
  static int KimlikSec(QVariant& Value, bool ByText);

private:
  void Kismi(const std::function<void()>& Is);
  void ActionListeExecute();
  void ActionYazdirExecute();
  void ActionToluSMSExecute();
  void ActionSaglikRaporlariExecute();
  int m_limit = SatirSiniri;
  QString m_sonSql;
  QString m_aramaSarti;      // the last search's condition, which reads its first rows itself
  bool m_planKalir = false;  // that condition is the identity number's
  struct Impl;
  std::unique_ptr<Impl> d;
};
