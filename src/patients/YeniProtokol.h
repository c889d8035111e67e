#pragma once
#include <QDate>
#include <QString>

#include <optional>

class QWidget;
class TDM;

// What the clerk entered on the reception desk for a new protocol, read from whichever
// layout the desk shows. Letter lists carry both the number stored in the admission (the
// item's position, from 1) and the letter sent to MEDULA.
struct TBankoGirdi {
  QString TCKimlik;  // as typed
  // The one patient of TCKimlik as the desk read it when the number was left; -1: not read
  // there (or not one), and the action reads it.
  int KimlikRef = -1;
  QString Adi, Soyadi;  // upper case
  int SosGuvRef = 0;    // chosen social security; 0 none
  // Its MEDULA code as the desk's list holds it; nullopt: the action reads the row.
  std::optional<QString> SosGuvMedulaKod;
  int ProvizyonTipi = 1;      // 1..16
  QString ProvizyonTipiHarf;  // "N", "I", …
  int TakipTipi = 1;          // 1..10
  QString TakipTipiHarf;
  int TedaviTuru = 1;      // 1..3
  QString TedaviTuruHarf;  // "A", "Y", "G"
  int TedaviTipi = 0;      // 0..20 (no 3)
  QString IstisnaiHal;     // value of the exceptional case; empty for "<Yok>"
  int BolumRef = 0;        // chosen department; 0 none
  QString BransKodu;       // its MEDULA_BRANS_KODU
  int DoktorRef = 0;       // chosen doctor; 0 none
  QString EskiTakipNo;     // related earlier follow-up number
  QString YakinlikKodu;    // kinship code value; may be empty
  QDate Tarih;             // examination date
  int SigortaliTuru = 1;   // 1..4
  QDate YenidoganDTrh;     // null when not set
  double YenidoganSira = 0;
  QString PlakaNo;
  QString YKSevkEdenTesis;
  QString YDisiYardimHakkiID;  // text as typed; checked by the action
  QDate VakaTrh;               // null when not set
  QString Telefon;             // the phone box's text (mask characters included)
  QString Adres;
  bool BarkodYazdir = false;
  bool TakipNoSonra = false;  // "Takip No Sonra"
  // The centre has a MEDULA facility code (the desk shows its MEDULA layout). Without one
  // no provision is asked for: the admission is stored as for a social security without a
  // MEDULA code.
  bool MedulaKurulu = true;
};

// Which of the desk's three buttons started the action.
enum class TYeniProtokolTuru {
  Provizyonlu,  // "Yeni Prot.": hastaKabul
  KDS,          // "KDS": hastaKabulKimlikDogrulama
  Takipsiz      // "Yeni Mua. (Takipsiz)": no provision
};

// The new-protocol action of the reception desk: checks, past visits, and in one nested
// transaction the admission, the MEDULA provision and a new patient row. The desk keeps one
// for its whole life (it owns the past-visits screen) and opens the stored admission as a
// tab afterwards. Messages and questions are shown here, parented to the desk.
class TYeniProtokol {
public:
  // dm: the data module the action works on; nullptr: the application's.
  explicit TYeniProtokol(QWidget* desk, TDM* dm = nullptr);
  ~TYeniProtokol();
  TYeniProtokol(const TYeniProtokol&) = delete;
  TYeniProtokol& operator=(const TYeniProtokol&) = delete;

  // True when an admission was stored: YeniHstKabulRef holds its key. False when the
  // action stopped or failed (its message already shown); OdakAlan then names the desk's
  // field to focus ("EditTCKimlik1", "EditBolum1", "EditDoktor1") or is empty.
  bool Calistir(const TBankoGirdi& Girdi, TYeniProtokolTuru Tur);
  // Reads the admission row's columns ahead, as the desk opens; else the first action does.
  void Hazirla();

  int YeniKimlikRef = -1;    // patient row created by the last action; -1 none
  int YeniHstKabulRef = -1;  // admission row created by the last action; -1 none
  QString OdakAlan;

private:
  QWidget* m_desk;
  TDM* m_dm;
  struct Impl;
  Impl* d = nullptr;
};
