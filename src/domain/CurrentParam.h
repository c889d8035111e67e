#pragma once
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>

struct TKorMailServer;

class QObject;
class TKorConnection;

// The program settings every screen reads: installation, connection, facility identity,
// service addresses and credentials, SMS, appointment, backup and viewer settings.
// Zero-filled at start; filled in stages: application part (start-up), defaults (data
// module creation), connection part (each connect), loaded part (ParametreYukle).
// Date-time fields are invalid (the zero date) until set. Passwords are plain here in
// memory only: never shown, logged or stored like this.
struct TCurrentParam {
  QString Unvan;
  QString Ilce;
  QString Sehir;
  QString ProgDir;       // folder of the program file, ends in "/"
  QString ParamDir;      // reserved
  QString DataDir;       // reserved
  quint8 DBProblem = 0;  // reserved
  QString DB_DBServerType;
  QString DB_Host;
  QString DB_Database;
  int DB_AuthType = 0;  // 0: the server's own authentication, no user and password
  QString DB_User;
  QString DB_Password;
  int DB_MaxRecords = 0;
  quint16 Surum_Major = 0, Surum_Minor = 0, Surum_Release = 0, Surum_Build = 0;
  QString Surum_Str;
  int Medula_Tesis_Kodu = 0;
  QString Medula_UserName;
  QString Medula_Password;
  QString Medula2_Servis1, Medula2_Servis2, Medula2_Servis3, Medula2_Servis4, Medula2_Servis5;
  int M3_Tesis_Kodu = 0;
  QString M3_Password;
  QString M3_HastaKabulIslemleriWS;
  QString M3_HizmetKayitIslemleriWS;
  QString M3_FaturaKayitIslemleriWS;
  QString M3_RaporIslemleriWS;
  QString M3_TaahhutIslemleriWS;
  QString M3_TakipFormuIslemleriWS;
  QString M3_YardimciIslemlerWS;
  QString M3_SevkIslemleriWS;
  QString M3_IsgormezlikRaporIslemleriWS;
  QString M3_IlacRaporIslemleriWS;
  QString M3_EvrakDokumanIslemleriServiceWS;
  QString ERecete_ReceteIslemleri;
  QString ERecete_YardimciIslemler;
  QString EOptik_ReceteWS;
  QString EOptik_RaporWS;
  QString ESevk_SevkIslemleri;
  QString SNet_BO_Kurum_Kodu;
  QString SNet_Kurum_Kodu;
  QString SNet_Kurum_Turu;
  QString SNet_GI_Kullanici;
  QString SNet_GI_Sifre;
  QString SNet_Kullanici;
  QString SNet_Sifre;
  QString SNet_FirmaKodu;
  QString SNet_FirmaGuvenlikKodu;
  QString SNet_HastaneKlinikProtokolIslemleri;
  QString SNet_Skrs3_Service_Url;
  QString SNet_Skrs3_Url;
  QString SNet_ERecete_Service;
  QString SNet_OP_Service_Url;
  QString MSVS_MuayeneWS;
  QString SNet_ENabiz;
  QString SNet_YardimDokumani;  // the help document of the SağlıkNet and e-Nabız screens; empty: none
  int RandevuPeriyodu = 0;      // minutes
  QDateTime RandevuBaslangic;
  QDateTime RandevuBitis;
  std::array<QString, 11> EpikrizBaslik;    // headings 1..10; [0] unused
  std::array<QString, 11> EpikrizBaslikDr;  // the last loaded doctor's headings 1..10
  int SonYuklenenDrRef = 0;
  QString WebUpdateProgram;
  QString WebUpdateExe;
  QString WebUpdateHtml;
  int SMS_Operator = 0;
  bool SMS_Logging = false;
  QString SMS_User;
  QString SMS_Sifre;
  QString SMS_Originator;
  int SMS_ImzaYeri = 0;
  QString SMS_Imza;
  bool SekmeliGosterim = false;
  int OtomatikSiraVer = 1;  // register numbers given, unless the settings say "Elle vereceğiz" (0)
  QString ITS_DeaktivasyonBildirimi;
  QString ITS_EczaneSatisBildirimi;
  QString ITS_EczaneSatisIptalBildirimi;
  QString ITS_HastaneSarfBildirimi;
  QString ITS_IlacSatisSorgulama;
  QString ITS_MalDevirBildirimi;
  QString ITS_MalDevirIptalBildirimi;
  QString Yedek_Klasor;
  QDateTime Yedek_Son_Alma;
  QString DicomViewer;
  QString PACS_ServerIp;
  int PACS_ServerPort = 0;
  QString Barkod_YaziciAdi;
  int AramaBeklemesi = 0;           // milliseconds
  QObject* AnaMenuFormu = nullptr;  // the main window while it is open
};

// The staff member who logged in.
struct TCurrentUser {
  int Ref = 0;
  QString ID;
  QString Name;
  quint8 UserType = 0;  // 2: full rights; otherwise the user's menu list decides
  int HizmetYeri = 0;
  int VarsayilanEpikriz = 0;
  QString BransKodu;
  bool ButtonText = false;  // reserved
  bool EnterAsTab = false;
  QByteArray Yetki;  // reserved
  QString Bolumler;
  int SubeRef = 0;
  int MuayeneEkranTuru = 0;  // 1 visit record screen, 2 examination screen
  QString TCKimlik;
  QString ERecete_Password;
  // Full rights: the rights level 2, or the program's own manager account.
  bool Yonetici() const { return UserType == 2 || ID == QLatin1String("MANAGER"); }
};

extern TCurrentParam CurrentParam;
extern TCurrentUser CurrentUser;

// Settings of this installation that stand in for values other programs build in:
// the service host names, the update site, the firm code and the pass phrase of the
// stored cipher texts. Read from ProgDir + "TIBROVA_KURULUM.ini", section "Kurulum".
struct TInstallSettings {
  QHash<QString, QString> Hosts;  // host key (e.g. "MedulaHastane") -> "name" or "name:port"
  QString UpdateSite;             // e.g. "https://guncelleme.example", no trailing "/"
  QString FirmaKodu;              // 32 hexadecimal digits, or empty
  QString Passphrase;             // empty: the default
  QString YardimDokumani;         // "SNetYardimDokumani": address of the SağlıkNet screens' help
  // The mail the program sends itself (reports, error reports): "EPostaSunucusu" (name or
  // "name:port", 587 unless told), "EPostaAdresi" (the support mailbox: sender and default
  // user name), "EPostaKullanici", "EPostaSifresi" (protected by the string encryption, hexadecimal form) and
  // "EPostaSertifikalari" (a PEM file of certificates to trust for a centre's own server).
  QString MailHost, MailAddress, MailUser, MailPasswordCipher, MailCaFile;
  // "KorvandoConnection": the maker's reference database of service and drug definitions,
  // a connection string in the form the program's connections read (empty: none).
  QString KorvandoConnection;
  // The SMS gateways: "SMSSunucusu1" … "SMSSunucusu7" (a provider's host per gateway type,
  // "name" or "name:port", or a whole base address with its scheme; type 2's with its path),
  // "SMSBayiEki" (type 2's dealer-code suffix), "SMSBayiKullanici" and "SMSBayiSifresi" (the
  // reseller account of types 3 and 4, the password protected like the mail's) and
  // "SMSLogKlasoru" (where the daily SMS log goes; empty: the program's data folder).
  std::array<QString, 8> SmsHosts;  // [0] unused
  QString SmsDealerSuffix, SmsResellerUser, SmsResellerPasswordCipher, SmsLogFolder;
  // "ServisZamanAsimi": how many seconds a state service's call waits for its answer (180
  // unless told); "CevapSiniri": the largest answer of a service or gateway in MB (64 unless
  // told). A value that is not a whole number in range keeps the default and is told in
  // Hatalar, naming the setting.
  int ServisZamanAsimiSn = 180;
  int CevapSiniriMB = 64;
  QStringList Hatalar;
  // The reseller password decrypted; raises EKorError when the cipher text cannot be read.
  QString SmsResellerPassword() const;
  // The mail server with its password decrypted; raises EKorError when the cipher text
  // cannot be read.
  TKorMailServer MailServer() const;
  static QStringList HostKeys();
  static TInstallSettings Load(const QString& progDir);
};
QString InstallFileName();  // "TIBROVA_KURULUM.ini"

struct TVersionWords {
  quint16 Major = 0, Minor = 0, Release = 0, Build = 0;
};

// Application part, at start-up before the data module exists.
void FillApplicationPart(TCurrentParam& p, const TVersionWords& v, const QString& programFile);

// Defaults set when the data module is created.
void SetDataModuleDefaults(TCurrentParam& p, TCurrentUser& u, const TInstallSettings& install);

// Loads the settings row of TBL_PARAM and the fallbacks of the settings file
// (ProgDir + "tibrova.ini"). Data errors, undecryptable password columns and an
// unreadable settings file raise EKorError to the caller.
void ParametreYukle(TKorConnection& connection, TCurrentParam& p);

// The discharge-summary headings 1 … 9 (index 0 unused): the facility's, overridden heading by
// heading by the doctor's own (TBL_YETKI_MENU, TIP 12), which are read once per doctor. Empty:
// neither has one.
std::array<QString, 10> EpikrizBasliklari(int DoktorRef, TKorConnection& connection, TCurrentParam& p);
// Puts them on a screen's labels for them (Basliklar[0] is heading 1; a null label, or a
// heading neither has, is left as it is). The screen hands its own labels, so no name of them
// can go stale.
template <class TEtiket>
void EpikrizBaslikAyarla(const std::array<TEtiket*, 9>& Basliklar, int DoktorRef, TKorConnection& connection,
                         TCurrentParam& p)
{
  const std::array<QString, 10> basliklar = EpikrizBasliklari(DoktorRef, connection, p);
  for (size_t i = 1; i <= 9; ++i)
    if (!basliklar[i].isEmpty())
      if (TEtiket* label = Basliklar[i - 1])
        label->setText(basliklar[i]);
}
