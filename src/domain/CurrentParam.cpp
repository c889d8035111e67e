/*
 * Fills the program settings in stages from the program file, an installation file, a database row
 * and a second settings file. TInstallSettings::Load collects host names and local options, and
 * SetDataModuleDefaults joins those hosts with a fixed address table to give complete service
 * URLs. FillApplicationPart has to run before both SetDataModuleDefaults and ParametreYukle,
 * because they build on the program folder and version it sets. ParametreYukle then lays the
 * TBL_PARAM row, the settings file and built-in fallbacks over each other, and EpikrizBasliklari
 * merges the resulting headings with a doctor's own. Stored passwords are decrypted on reading,
 * and a failure there surfaces as an EKorError.
 */
#include "CurrentParam.h"
#include "KorDisDeger.h"
#include "IniFile.h"
#include "KorConnection.h"
#include "KorCrypt.h"
#include "KorDataSet.h"
#include "KorError.h"
#include "KorMailSunucu.h"

#include <QFileInfo>
#include <QRegularExpression>

// Shared instances for the whole program. The functions below work on the objects passed to them
// and do not touch these two directly.
TCurrentParam CurrentParam;
TCurrentUser CurrentUser;

namespace {

const QString kSettingsFile = QStringLiteral("TIBROVA.ini");

// One service address: transport, the installation's host key and the fixed path.
struct TServiceAddress {
  // A pointer to member, so that one loop can fill differently named fields of whichever
  // TCurrentParam it is given.
  QString TCurrentParam::*Field;
  bool Tls;
  // Rows may share a key: one host entry of the installation file then serves all of their
  // addresses.
  const char* HostKey;
  // Starts with "/" or is empty, since it is appended to the host with nothing in between.
  const char* Path;
};

// Both HostKeys and SetDataModuleDefaults walk this table, so a new row with a new key is read
// from the installation file and turned into an address without further code.
const TServiceAddress kAddresses[] = {
    {&TCurrentParam::M3_HastaKabulIslemleriWS, true, "MedulaHastane", "/medula/hastane/hastaKabulIslemleriWS"},
    {&TCurrentParam::M3_HizmetKayitIslemleriWS, true, "MedulaHastane", "/medula/hastane/hizmetKayitIslemleriWS"},
    {&TCurrentParam::M3_FaturaKayitIslemleriWS, true, "MedulaHastane", "/medula/hastane/faturaKayitIslemleriWS"},
    {&TCurrentParam::M3_RaporIslemleriWS, true, "MedulaHastane", "/medula/hastane/raporIslemleriWS"},
    {&TCurrentParam::M3_TaahhutIslemleriWS, true, "MedulaHastane", "/medula/hastane/taahhutIslemleriWS"},
    {&TCurrentParam::M3_TakipFormuIslemleriWS, true, "MedulaHastane", "/medula/hastane/takipFormuIslemleriWS"},
    {&TCurrentParam::M3_YardimciIslemlerWS, true, "MedulaHastane", "/medula/hastane/yardimciIslemlerWS"},
    {&TCurrentParam::M3_SevkIslemleriWS, true, "MedulaHastane", "/medula/hastane/sevkIslemleriWS"},
    {&TCurrentParam::ESevk_SevkIslemleri, true, "MedulaHastane", "/medulaws/services/SevkIslemleri"},
    {&TCurrentParam::M3_EvrakDokumanIslemleriServiceWS, true, "MedulaEvrak", "/medula/hastane/EvrakDokumanIslemleriServiceWS"},
    {&TCurrentParam::M3_IsgormezlikRaporIslemleriWS, true, "SgkIsgoremezlik", "/WS_isGoremezlik2011/services/SorgulaWS"},
    {&TCurrentParam::M3_IlacRaporIslemleriWS, true, "MedulaEczane", "/medula/eczane/saglikTesisiRaporIslemleriWS"},
    {&TCurrentParam::ERecete_ReceteIslemleri, true, "MedulaEczane", "/medula/eczane/saglikTesisiReceteIslemleriWS"},
    {&TCurrentParam::ERecete_YardimciIslemler, true, "MedulaEczane", "/eczanews/services/SaglikTesisiYardimciIslemler"},
    {&TCurrentParam::EOptik_ReceteWS, true, "MedulaOptik", "/medula/optik/OptikSaglikTesisiReceteIslemleriWS"},
    {&TCurrentParam::EOptik_RaporWS, true, "MedulaOptik", "/medula/optik/OptikSaglikTesisiRaporIslemleriWS"},
    {&TCurrentParam::SNet_HastaneKlinikProtokolIslemleri, true, "KlinikProtokol",
     "/HastaneKlinikProtokolIslemleriUretim/hastaneklinikprotokolislemleriws"},
    {&TCurrentParam::SNet_Skrs3_Service_Url, true, "ESaglikYardimci",
     "/ESaglikYardimciServislerApp-WSHariciWebServisleri/WSSKRSSistemlerPort"},
    {&TCurrentParam::SNet_Skrs3_Url, true, "SkrsWeb", ""},
    {&TCurrentParam::SNet_OP_Service_Url, true, "OnlineProtokol", "/onlineprotokol.asmx"},
    {&TCurrentParam::SNet_ERecete_Service, true, "BakanlikERecete", "/RouterService/Router.svc/ERecete"},
    {&TCurrentParam::MSVS_MuayeneWS, true, "SaglikNet", "/WSMuayene"},
    {&TCurrentParam::SNet_ENabiz, true, "ENabiz", "/SYS/SYSWS.svc"},
    {&TCurrentParam::ITS_DeaktivasyonBildirimi, false, "ITS", "/DeaktivasyonBildirim/DeaktivasyonBildirimReceiverService"},
    {&TCurrentParam::ITS_EczaneSatisBildirimi, false, "ITS", "/EczaneSatis/EczaneSatisReceiverService"},
    {&TCurrentParam::ITS_EczaneSatisIptalBildirimi, false, "ITS", "/EczaneSatisIptal/EczaneSatisIptalReceiverService"},
    {&TCurrentParam::ITS_HastaneSarfBildirimi, false, "ITS", "/HastaneSarf/HastaneSarfBildirimReceiverService"},
    {&TCurrentParam::ITS_IlacSatisSorgulama, false, "ITS", "/IlacSatisSorgula/IlacSatisSorgulaService"},
    {&TCurrentParam::ITS_MalDevirBildirimi, false, "ITS", "/ITSServices/TransferNotification"},
    {&TCurrentParam::ITS_MalDevirIptalBildirimi, false, "ITS", "/ITSServices/TransferCancellation"},
};

// The zero date-time: day 0 of the calendar the settings count in.
const QDate kZeroDate(1899, 12, 30);

// Midnight on the zero date counts as "not set", while 08:00 on that same date is a real value. A
// time-only setting of exactly 00:00 therefore cannot be told from an unset one.
bool IsZero(const QDateTime& dt)
{
  return !dt.isValid() || dt == QDateTime(kZeroDate, QTime(0, 0));
}

// Reads from the record the query stands on. The error is raised again with the column name in
// front, because the decryption message alone would not tell which of the several password columns
// is at fault.
QString Decrypted(TKorDataSet& row, const QString& column)
{
  const QString cipher = row.FieldByName(column).AsString();
  try {
    return DecryptStringHex(cipher, SettingsPassphrase());
  } catch (const EKorError& e) {
    throw EKorError(QStringLiteral("TBL_PARAM.%1 sütunundaki şifreli değer çözülemedi: %2").arg(column, KorUserMessage(e)));
  }
}

}  // namespace

QString InstallFileName()
{
  return QStringLiteral("TIBROVA_KURULUM.ini");
}

// Each key once, in the order of its first appearance in the table. The linear search is enough
// for a list this short.
QStringList TInstallSettings::HostKeys()
{
  QStringList keys;
  for (const auto& a : kAddresses)
    if (!keys.contains(QLatin1String(a.HostKey)))
      keys << QLatin1String(a.HostKey);
  return keys;
}

TInstallSettings TInstallSettings::Load(const QString& progDir)
{
  // Starts with the defaults of the struct. A missing installation file is no error: the caller
  // gets no hosts, a timeout of 180 seconds and an answer limit of 64 MB.
  TInstallSettings s;
  const QString path = FindFileIgnoringCase(progDir, InstallFileName());
  if (path.isEmpty())
    return s;
  const TIniFile ini(path);
  const QString sec = QStringLiteral("Kurulum");
  for (const QString& key : HostKeys()) {
    QString host = ini.ReadString(sec, key).trimmed();
    // All trailing slashes go, because the table's paths bring their own: "host.example//" becomes
    // "host.example", and the joined URL has a single slash there.
    while (host.endsWith(QLatin1Char('/')))
      host.chop(1);
    if (!host.isEmpty())
      s.Hosts.insert(key, host);
  }
  s.UpdateSite = ini.ReadString(sec, QStringLiteral("GuncellemeSitesi")).trimmed();
  while (s.UpdateSite.endsWith(QLatin1Char('/')))
    s.UpdateSite.chop(1);
  const QString firm = ini.ReadString(sec, QStringLiteral("FirmaKodu")).trimmed();
  // Only a code of the issued form is used; anything else would be refused by the services.
  if (QRegularExpression(QStringLiteral("^[0-9A-Fa-f]{32}$")).match(firm).hasMatch())
    s.FirmaKodu = firm;
  // Not trimmed here, unlike its neighbours: a blank at either end would make a different pass
  // phrase. Load only stores it; the decryption calls in this file take theirs from
  // SettingsPassphrase().
  s.Passphrase = ini.ReadString(sec, QStringLiteral("SifreAnahtari"));
  s.YardimDokumani = ini.ReadString(sec, QStringLiteral("SNetYardimDokumani")).trimmed();
  s.MailHost = ini.ReadString(sec, QStringLiteral("EPostaSunucusu")).trimmed();
  s.MailAddress = ini.ReadString(sec, QStringLiteral("EPostaAdresi")).trimmed();
  s.MailUser = ini.ReadString(sec, QStringLiteral("EPostaKullanici")).trimmed();
  s.MailPasswordCipher = ini.ReadString(sec, QStringLiteral("EPostaSifresi")).trimmed();
  s.MailCaFile = ini.ReadString(sec, QStringLiteral("EPostaSertifikalari")).trimmed();
  s.KorvandoConnection = ini.ReadString(sec, QStringLiteral("KorvandoConnection")).trimmed();
  // Gateway types 1 to 7 match the array index directly, which is why slot 0 stays unused. A type
  // without an entry gets an empty host.
  for (int type = 1; type < int(s.SmsHosts.size()); ++type) {
    QString host = ini.ReadString(sec, QStringLiteral("SMSSunucusu%1").arg(type)).trimmed();
    while (host.endsWith(QLatin1Char('/')))
      host.chop(1);
    s.SmsHosts[type] = host;
  }
  s.SmsDealerSuffix = ini.ReadString(sec, QStringLiteral("SMSBayiEki")).trimmed();
  s.SmsResellerUser = ini.ReadString(sec, QStringLiteral("SMSBayiKullanici")).trimmed();
  s.SmsResellerPasswordCipher = ini.ReadString(sec, QStringLiteral("SMSBayiSifresi")).trimmed();
  s.SmsLogFolder = ini.ReadString(sec, QStringLiteral("SMSLogKlasoru")).trimmed();
  // Reads one whole number within enAz and enCok. An empty entry silently keeps the default
  // already in deger. A rejected one keeps it too, but adds a message to Hatalar, so a bad number
  // does not stop the start-up: "ServisZamanAsimi" set to 2 lies below 5, leaves 180 in force and
  // is reported.
  const auto sayi = [&](const char* anahtar, int& deger, int enAz, int enCok) {
    const QString metin = ini.ReadString(sec, QLatin1String(anahtar)).trimmed();
    if (metin.isEmpty())
      return;
    try {
      // The assignment happens only if the check does not throw, so deger still holds the default
      // when the handler below prints it.
      deger = int(KorDisTamSayi(QStringLiteral("Kurulum ayarlarındaki (%1, [Kurulum] bölümü)").arg(InstallFileName()),
                                QLatin1String(anahtar), metin, enAz, enCok));
    } catch (const EKorError& e) {
      s.Hatalar << e.Message() + QStringLiteral(" Varsayılan değer (%1) kullanılıyor.").arg(deger);
    }
  };
  sayi("ServisZamanAsimi", s.ServisZamanAsimiSn, 5, 3600);
  sayi("CevapSiniri", s.CevapSiniriMB, 1, 2048);
  return s;
}

// Without a stored cipher text the answer is an empty password, and no decryption is attempted.
QString TInstallSettings::SmsResellerPassword() const
{
  return SmsResellerPasswordCipher.isEmpty() ? QString() : DecryptStringHex(SmsResellerPasswordCipher, SettingsPassphrase());
}

TKorMailServer TInstallSettings::MailServer() const
{
  TKorMailServer m;
  m.Host = MailHost;
  // "name:port"; an address of IPv6 form keeps its colons.
  const qsizetype colon = MailHost.lastIndexOf(QLatin1Char(':'));
  bool portOk = false;
  // The port is split off only when there is exactly one colon and it is not the first character.
  // "mail.example:465" gives the host "mail.example" and port 465, while "fe80::1" has two colons
  // and stays whole.
  const int port = colon > 0 && MailHost.count(QLatin1Char(':')) == 1 ? MailHost.mid(colon + 1).toInt(&portOk) : 0;
  // Text that is no number, or one outside 1 to 65535, leaves the full MailHost as host and the
  // port at its default.
  if (portOk && port > 0 && port < 65536) {
    m.Host = MailHost.left(colon);
    m.Port = port;
  }
  m.User = MailUser.isEmpty() ? MailAddress : MailUser;
  if (!MailPasswordCipher.isEmpty())
    m.Password = DecryptStringHex(MailPasswordCipher, SettingsPassphrase());
  m.CaFile = MailCaFile;
  return m;
}

void FillApplicationPart(TCurrentParam& p, const TVersionWords& v, const QString& programFile)
{
  p.Surum_Major = v.Major;
  p.Surum_Minor = v.Minor;
  p.Surum_Release = v.Release;
  p.Surum_Build = v.Build;
  // Release is left out of the text: the words 3, 1, 4, 250 read "3.1.250".
  p.Surum_Str = QStringLiteral("%1.%2.%3").arg(v.Major).arg(v.Minor).arg(v.Build);
  QString dir = QFileInfo(programFile).absolutePath();
  // Other code appends file names straight to ProgDir, so the slash must be there. The check
  // avoids doubling it for a program in a root folder, whose path already ends in one.
  if (!dir.endsWith(QLatin1Char('/')))
    dir += QLatin1Char('/');
  p.ProgDir = dir;
  p.SMS_Logging = false;
  p.WebUpdateProgram = p.ProgDir + QStringLiteral("WebUpdate.exe");
  p.WebUpdateExe = QFileInfo(programFile).absoluteFilePath();
}

// Needs ProgDir, Surum_Major and Surum_Minor already set, as the update paths are made from them.
// Every address in the table is overwritten, including with an empty string when its host is not
// configured.
void SetDataModuleDefaults(TCurrentParam& p, TCurrentUser& u, const TInstallSettings& install)
{
  p.DB_MaxRecords = 50;
  p.AramaBeklemesi = 500;
  p.SekmeliGosterim = false;
  p.DB_Database = QStringLiteral("TIBROVA");
  u.MuayeneEkranTuru = 1;

  // An address whose host the installation does not name stays empty: "not set up"
  // is then visible instead of a call to a made-up server.
  for (const auto& a : kAddresses) {
    const QString host = install.Hosts.value(QLatin1String(a.HostKey));
    p.*(a.Field) = host.isEmpty() ? QString()
                                  : (a.Tls ? QStringLiteral("https://") : QStringLiteral("http://")) + host + QLatin1String(a.Path);
  }

  p.SNet_FirmaKodu = install.FirmaKodu;
  p.SNet_FirmaGuvenlikKodu = install.FirmaKodu;
  p.SNet_YardimDokumani = install.YardimDokumani;

  p.WebUpdateProgram = p.ProgDir + QStringLiteral("WebUpdate.exe");
  // Major and minor stand side by side in the page name: version 3.1 asks for
  // "Tibrova31webupdate.htm". The arguments are applied to the literal only, so a percent sign in
  // the site address is left alone.
  p.WebUpdateHtml = install.UpdateSite.isEmpty()
                        ? QString()
                        : install.UpdateSite + QStringLiteral("/Tibrova/download/Tibrova%1%2webupdate.htm")
                                                   .arg(p.Surum_Major)
                                                   .arg(p.Surum_Minor);
  // Only a fallback: the path set by FillApplicationPart is kept when there is one.
  if (p.WebUpdateExe.isEmpty())
    p.WebUpdateExe = QCoreApplication::applicationFilePath();
}

// Precedence differs by setting: the facility code and password of the row win over the settings
// file, which only fills gaps, and the row's non-empty headings replace those of the file. Fields
// are assigned along the way, so an exception leaves p partly updated.
void ParametreYukle(TKorConnection& connection, TCurrentParam& p)
{
  TKorQuery q(&connection);
  q.Name = QStringLiteral("Param");
  q.SQL = QStringLiteral("select * from TBL_PARAM");
  q.Open();
  // Remembered because the row is needed again for the headings at the end. An empty table is
  // accepted, and the settings file and fallbacks then do what they can.
  const bool hasRow = !q.IsEmpty();
  if (hasRow) {
    q.First();
    auto str = [&](const char* c) { return q.FieldByName(QLatin1String(c)).AsString(); };
    auto num = [&](const char* c) { return q.FieldByName(QLatin1String(c)).AsInteger(); };
    auto dt = [&](const char* c) { return q.FieldByName(QLatin1String(c)).AsDateTime(); };
    p.Unvan = str("UNVAN");
    p.Ilce = str("ILCE");
    p.Sehir = str("SEHIR");
    p.Medula_Tesis_Kodu = num("MEDULA_TESIS_KODU");
    // The M3 fields start as copies of the row's values; the settings file below is consulted only
    // where these are 0 or empty.
    p.M3_Tesis_Kodu = p.Medula_Tesis_Kodu;
    p.Medula_UserName = str("MEDULA_USERNAME");
    p.Medula_Password = Decrypted(q, QStringLiteral("MEDULA_PASSWORD"));
    p.M3_Password = p.Medula_Password;
    p.Medula2_Servis1 = str("MEDULA_SERVIS1");
    p.Medula2_Servis2 = str("MEDULA_SERVIS2");
    p.Medula2_Servis3 = str("MEDULA_SERVIS3");
    p.Medula2_Servis4 = str("MEDULA_SERVIS4");
    p.Medula2_Servis5 = str("MEDULA_SERVIS5");
    p.RandevuPeriyodu = num("RANDEVU_PERIYOD");
    p.RandevuBaslangic = dt("RANDEVU_BASLANGIC");
    p.RandevuBitis = dt("RANDEVU_BITIS");

    // Columns added in later versions of the schema: an older database lacks some of
    // them, and loading stops at the first missing one. A password that does not
    // decrypt is still an error: it would otherwise pass as an empty password.
    auto has = [&](const char* c) { return q.FindField(QLatin1String(c)) >= 0; };
    // Called on the spot, so that each return leaves only this optional part and the settings file
    // is still read. Without SMS_OPERATOR the SMS block is skipped and loading goes on at
    // SNET_BO_KURUM_KODU; with it, a missing later SMS column ends the whole optional part.
    [&] {
      if (has("SMS_OPERATOR")) {
        p.SMS_Logging = false;
        p.SMS_Operator = num("SMS_OPERATOR");
        if (!has("SMS_GIRIS_KODU"))
          return;
        p.SMS_User = str("SMS_GIRIS_KODU");
        if (!has("SMS_GIRIS_SIFRE"))
          return;
        p.SMS_Sifre = Decrypted(q, QStringLiteral("SMS_GIRIS_SIFRE"));
        if (!has("SMS_ORIGINATOR"))
          return;
        p.SMS_Originator = str("SMS_ORIGINATOR");
        if (!has("SMS_IMZA"))
          return;
        p.SMS_Imza = str("SMS_IMZA");
        if (!has("SMS_IMZA_YERI"))
          return;
        p.SMS_ImzaYeri = num("SMS_IMZA_YERI");
      }
      if (!has("SNET_BO_KURUM_KODU"))
        return;
      p.SNet_BO_Kurum_Kodu = str("SNET_BO_KURUM_KODU");
      if (!has("SNET_KURUM_KODU"))
        return;
      p.SNet_Kurum_Kodu = str("SNET_KURUM_KODU");
      if (!has("SNET_KURUM_TURU"))
        return;
      p.SNet_Kurum_Turu = str("SNET_KURUM_TURU");
      if (!has("SNET_KULLANICI"))
        return;
      p.SNet_GI_Kullanici = str("SNET_KULLANICI");
      if (!has("SNET_SIFRE"))
        return;
      p.SNet_GI_Sifre = Decrypted(q, QStringLiteral("SNET_SIFRE"));
      // Needs no check of its own: the column was found a few steps earlier, and both fields take
      // the same value.
      p.SNet_Kullanici = str("SNET_KURUM_KODU");
      if (!has("SNET2_SIFRE"))
        return;
      p.SNet_Sifre = Decrypted(q, QStringLiteral("SNET2_SIFRE"));
      if (!has("OTOMATIK_SIRA_NO"))
        return;
      // Not chosen yet (a new centre): the register number is given, the way "Otomatik
      // verilsin" does; "Elle vereceğiz" (0) leaves it to the user.
      p.OtomatikSiraVer = q.FieldByName(QStringLiteral("OTOMATIK_SIRA_NO")).IsNull() ? 1 : num("OTOMATIK_SIRA_NO");
      if (!has("YEDEK_KLASOR"))
        return;
      p.Yedek_Klasor = str("YEDEK_KLASOR");
      if (!has("YEDEK_SON_ALMA"))
        return;
      p.Yedek_Son_Alma = dt("YEDEK_SON_ALMA");
      if (!has("DICOM_VIEWER_PATH"))
        return;
      p.DicomViewer = str("DICOM_VIEWER_PATH");
      if (!has("PACS_SERVER_IP"))
        return;
      p.PACS_ServerIp = str("PACS_SERVER_IP");
      if (!has("PACS_SERVER_PORT"))
        return;
      p.PACS_ServerPort = num("PACS_SERVER_PORT");
    }();
  }

  const QString iniPath = FindFileIgnoringCase(p.ProgDir, kSettingsFile);
  if (!iniPath.isEmpty()) {
    const TIniFile ini(iniPath);
    // A missing file is accepted, but one that exists and cannot be read or parsed stops the
    // loading, so its fallbacks are not silently lost. The parser's text is added only for a file
    // that is not valid.
    if (!ini.Loaded() || !ini.Valid())
      throw EKorError(QStringLiteral("Ayar dosyası okunamadı: %1%2")
                          .arg(iniPath, ini.Valid() ? QString() : QStringLiteral(" (") + ini.ErrorText() + QLatin1Char(')')));
    if (p.M3_Tesis_Kodu == 0)
      p.M3_Tesis_Kodu = ini.ReadInteger(QStringLiteral("Medula3"), QStringLiteral("TesisKodu"), 0);
    if (p.M3_Password.isEmpty()) {
      try {
        p.M3_Password = DecryptStringHex(ini.ReadString(QStringLiteral("Medula3"), QStringLiteral("Sifre")), SettingsPassphrase());
      } catch (const EKorError& e) {
        throw EKorError(QStringLiteral("Ayar dosyası %1: [Medula3] Sifre değeri çözülemedi: %2").arg(iniPath, KorUserMessage(e)));
      }
    }
    // All ten are assigned, so on a reload an entry removed from the file also clears the old
    // heading.
    for (int i = 1; i <= 10; ++i)
      p.EpikrizBaslik[size_t(i)] = ini.ReadString(QStringLiteral("EpikrizBaslik"), QStringLiteral("EpikrizBaslik%1").arg(i));
    // With a settings file present and a facility code known from either source, the older Medula
    // fields follow the M3 ones. The user name is then the code as text, replacing what
    // MEDULA_USERNAME gave.
    if (p.M3_Tesis_Kodu > 0) {
      p.Medula_Tesis_Kodu = p.M3_Tesis_Kodu;
      p.Medula_UserName = QString::number(p.M3_Tesis_Kodu);
      p.Medula_Password = p.M3_Password;
    }
  }

  // Zero or a negative number cannot serve as an appointment length in minutes, so 5 is used.
  if (p.RandevuPeriyodu < 1)
    p.RandevuPeriyodu = 5;
  // Runs after the row is read, so it covers both an empty column and a missing row. The zero date
  // marks the value as a time of day only: 08:00 here, 19:00 for the end.
  if (IsZero(p.RandevuBaslangic))
    p.RandevuBaslangic = QDateTime(kZeroDate, QTime(8, 0));
  if (IsZero(p.RandevuBitis))
    p.RandevuBitis = QDateTime(kZeroDate, QTime(19, 0));

  // Has to come after the settings file, whose headings it overrides one by one, and before the
  // query is closed. An empty column leaves the file's heading in place.
  if (hasRow)
    for (int i = 1; i <= 10; ++i) {
      const QString h = q.FieldByName(QStringLiteral("EPIKRIZ_BASLIK%1").arg(i)).AsString();
      if (!h.isEmpty())
        p.EpikrizBaslik[size_t(i)] = h;
    }
  q.Close();
}

// Keeps the last doctor's headings in p, so repeated calls for the same doctor cost no query.
// Changes stored meanwhile for that doctor are not seen until another doctor has been loaded in
// between. SonYuklenenDrRef starts at 0, so a first call with DoktorRef 0 runs no query and
// returns the facility's headings.
std::array<QString, 10> EpikrizBasliklari(int DoktorRef, TKorConnection& connection, TCurrentParam& p)
{
  std::array<QString, 10> basliklar;
  for (size_t i = 1; i <= 9; ++i)
    basliklar[i] = p.EpikrizBaslik[i];
  if (DoktorRef != p.SonYuklenenDrRef) {
    TKorQuery q(&connection);
    q.Name = QStringLiteral("YetkiMenu");
    q.SQL = QStringLiteral("select SIRA, KOD from TBL_YETKI_MENU where PERSONEL_REF = :PERSONEL_REF and TIP = :TIP order by SIRA");
    q.SetParam(QStringLiteral("PERSONEL_REF"), DoktorRef);
    q.SetParam(QStringLiteral("TIP"), 12);
    q.Open();
    // Cleared only after Open has succeeded: if the query fails, the previous doctor's headings
    // and SonYuklenenDrRef still belong together.
    for (auto& h : p.EpikrizBaslikDr)
      h.clear();
    for (q.First(); !q.Eof(); q.Next()) {
      const int sira = q.FieldByName(QStringLiteral("SIRA")).AsInteger();
      const QString kod = q.FieldByName(QStringLiteral("KOD")).AsString();
      // The range check keeps the index inside the 11-element array. Of several rows with the same
      // SIRA, the first non-empty one wins. Heading 10 is stored, though only 1 to 9 are returned.
      if (sira >= 1 && sira <= 10 && !kod.isEmpty() && p.EpikrizBaslikDr[size_t(sira)].isEmpty())
        p.EpikrizBaslikDr[size_t(sira)] = kod;
    }
    q.Close();
    p.SonYuklenenDrRef = DoktorRef;
  }
  // If the facility has headings 3 and 4 and the doctor only a 3, the result holds the doctor's 3
  // and the facility's 4.
  for (size_t i = 1; i <= 9; ++i)
    if (!p.EpikrizBaslikDr[i].isEmpty())
      basliklar[i] = p.EpikrizBaslikDr[i];
  return basliklar;
}
