#pragma once
#include "KorDataM.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

enum TFisTuru {
  fisturuFatura,
  fisturuTAHSILAT
};

// A save's request for document numbers (TDM::FisIste).
struct TFisIstegi {
  QString Tablo;
  QString Alan;
  QList<int> Refler;
  QStringList Numaralar;  // taken at once: the request was made inside a caller's transaction
  bool Committe = false;  // taken by the save's commit, read back from the rows afterwards
};

// What a save with document numbers finds on the new session after its commit's answer was
// lost (TDM::KayipSonrasiOku).
enum class TKayipSonucu {
  Bilinmiyor,   // the rows could not be read, or only some of them are there
  Kaydedildi,   // every row is stored, with its number
  Kaydedilmedi  // none is: the server rolled the save back
};
// What such a save tells the user by what the new session showed, the numbers stored named;
// empty when it is not known.
QString KayipSonucuMetni(TKayipSonucu Sonuc, const QStringList& Numaralar);

// The application data module: one template table per stored table, carrying that
// table's rules as dataset events. Screens borrow the events (CloneQuery and the
// framework's template routines); no screen repeats a rule.
class TDM : public TKorDM {
  Q_OBJECT
public:
  explicit TDM(QObject* parent = nullptr);
  ~TDM() override;

  // The logged-in user's code (ID of the current user). The current-user record
  // installs its provider at login; until then it is empty.
  std::function<QString()> CurrentUserCode;
  QString UserCode() const;

  // The maker's reference database (maintained service and drug definitions); its
  // connection string is a setting of the installation, never built into the program.
  TKorConnection KorvandoConnection{QStringLiteral("korvando")};
  // The SQL console's own session: what the administrator types (a BEGIN, a failing
  // statement) never reaches the screens' connection. Opened on first use with the
  // application's settings; a statement may run two minutes.
  TKorConnection ConsoleConnection{QStringLiteral("console")};
  static constexpr int ConsoleStatementTimeout = 120;  // seconds
  TKorConnection& OpenConsoleConnection();
  // A spare query for short reads.
  TKorQuery QueryBos{&AppConnection};

  // ---- template tables ---------------------------------------------------------
  TKorTable Param{&AppConnection, QStringLiteral("TBL_PARAM")};
  TKorTable RptDsgn{&AppConnection, QStringLiteral("TBL_RAPOR_DIZAYN")};
  TKorTable Registry{&AppConnection, QStringLiteral("TBL_REGISTRY")};
  TKorTable DiyabetTakip{&AppConnection, QStringLiteral("TBL_DIYABETTAKIP")};
  TKorTable DiyabetTakipDoktor{&AppConnection, QStringLiteral("TBL_DIYABETTAKIP_DOKTOR")};
  TKorTable DiyabetTakipHastalik{&AppConnection, QStringLiteral("TBL_DIYABETTAKIP_HASTALIK")};
  TKorTable DiyabetTakipAliskanlik{&AppConnection, QStringLiteral("TBL_DIYABETTAKIP_ALISKANLIK")};
  TKorTable DiyabetTakipIlac{&AppConnection, QStringLiteral("TBL_DIYABETTAKIP_ILAC")};
  TKorTable Rapor{&AppConnection, QStringLiteral("TBL_RAPOR")};
  TKorTable Rapor_Icd{&AppConnection, QStringLiteral("TBL_RAPOR_ICD")};
  TKorTable Rapor_Doktor{&AppConnection, QStringLiteral("TBL_RAPOR_DOKTOR")};
  TKorTable Rapor_Ilac{&AppConnection, QStringLiteral("TBL_RAPOR_ILAC")};
  TKorTable Rapor_Teshis{&AppConnection, QStringLiteral("TBL_RAPOR_TESHIS")};
  TKorTable Rapor_IlacTeshis{&AppConnection, QStringLiteral("TBL_RAPOR_ILACTESHIS")};
  TKorTable Rapor_EtkinMadde{&AppConnection, QStringLiteral("TBL_RAPOR_ETKINMADDE")};
  TKorTable Rapor_Protez{&AppConnection, QStringLiteral("TBL_RAPOR_PROTEZ")};
  TKorTable HizmetYeri{&AppConnection, QStringLiteral("TBL_HIZMET_YERI")};
  TKorTable Radyoloji_Sablon{&AppConnection, QStringLiteral("TBL_RADYOLOJI_SABLON")};
  TKorTable FiyatTuru{&AppConnection, QStringLiteral("TBL_FIYAT_TURU")};
  TKorTable Etkin_Madde{&AppConnection, QStringLiteral("TBL_ETKIN_MADDE")};
  TKorTable Randevu{&AppConnection, QStringLiteral("TBL_RANDEVU")};
  TKorTable Icd_Tanim{&AppConnection, QStringLiteral("TBL_ICD_KODLARI")};
  TKorTable YetkiMenu{&AppConnection, QStringLiteral("TBL_YETKI_MENU")};
  TKorTable Tanilar{&AppConnection, QStringLiteral("TBL_TANILAR")};
  TKorTable Fatura{&AppConnection, QStringLiteral("TBL_FATURA")};
  TKorTable FaturaSatir{&AppConnection, QStringLiteral("TBL_FATURA_SATIR")};
  TKorTable Kurum_Alt{&AppConnection, QStringLiteral("TBL_KURUM_ALT")};
  TKorTable HstKabul{&AppConnection, QStringLiteral("TBL_HSTKABUL")};
  TKorTable Hizmet{&AppConnection, QStringLiteral("TBL_HIZMET")};
  TKorTable Ozellik{&AppConnection, QStringLiteral("TBL_OZELLIK")};
  TKorTable Ozellikler{&AppConnection, QStringLiteral("TBL_OZELLIKLER")};
  TKorTable Ilac_Tanim{&AppConnection, QStringLiteral("TBL_ILAC_TANIM")};
  TKorTable Bolum{&AppConnection, QStringLiteral("TBL_BOLUM")};
  TKorTable Saymanlik{&AppConnection, QStringLiteral("TBL_SAYMANLIK")};
  TKorTable Brm_Bas{&AppConnection, QStringLiteral("TBL_BRM_BAS")};
  TKorTable Brm_Detay{&AppConnection, QStringLiteral("TBL_BRM_DETAY")};
  TKorTable Depo{&AppConnection, QStringLiteral("TBL_DEPO")};
  TKorTable Personel{&AppConnection, QStringLiteral("TBL_PERSONEL")};
  TKorTable CHIslem{&AppConnection, QStringLiteral("TBL_CHISLEM")};
  TKorTable Alinan_Lab{&AppConnection, QStringLiteral("TBL_ALINAN_LAB")};
  TKorTable Alinan_Hizmet{&AppConnection, QStringLiteral("TBL_ALINAN_HIZMET")};
  TKorTable Kurum{&AppConnection, QStringLiteral("TBL_KURUM")};
  TKorTable Hesap{&AppConnection, QStringLiteral("TBL_HESAP")};
  TKorTable Icmal{&AppConnection, QStringLiteral("TBL_ICMAL")};
  TKorTable Kasa{&AppConnection, QStringLiteral("TBL_KASA")};
  TKorTable MuhFis{&AppConnection, QStringLiteral("TBL_MUHFIS")};
  TKorTable MuhFisLine{&AppConnection, QStringLiteral("TBL_MUHFISLINE")};
  TKorTable Muhs_Plan{&AppConnection, QStringLiteral("TBL_MUHS_PLAN")};
  TKorTable Muzekkere{&AppConnection, QStringLiteral("TBL_MUZEKKERE")};
  TKorTable Poliklinik{&AppConnection, QStringLiteral("TBL_POLIKLINIK")};
  TKorTable Sayac{&AppConnection, QStringLiteral("TBL_SAYAC")};
  TKorTable Tahak{&AppConnection, QStringLiteral("TBL_TAHAK")};
  TKorTable Tahak_Hizmet{&AppConnection, QStringLiteral("TBL_TAHAK_HIZMET")};
  TKorTable Vezne{&AppConnection, QStringLiteral("TBL_VEZNE")};
  TKorTable Kimlik{&AppConnection, QStringLiteral("TBL_KIMLIK")};
  TKorTable Hizmet_Fiyat{&AppConnection, QStringLiteral("TBL_HIZMET_FIYAT")};
  TKorTable Kurum_Brm{&AppConnection, QStringLiteral("TBL_KURUM_BRM")};
  TKorTable Hizmet_Grup{&AppConnection, QStringLiteral("TBL_HIZMET_GRUP")};
  TKorTable Sosyal_Guvence{&AppConnection, QStringLiteral("TBL_SOSYAL_GUVENCE")};
  TKorTable Odeme_Tur{&AppConnection, QStringLiteral("TBL_ODEME_TUR")};
  TKorTable Icd_Grp{&AppConnection, QStringLiteral("TBL_ICD_GRUP_TANIMLARI")};
  TKorTable Ilac_Grup_Tanim{&AppConnection, QStringLiteral("TBL_ILAC_GRUP_TANIM")};
  TKorTable Satici_Firma_Tanim{&AppConnection, QStringLiteral("TBL_SATICI_FIRMA_TANIM")};
  TKorTable Uretici_Firma_Tanim{&AppConnection, QStringLiteral("TBL_URETICI_FIRMA_TANIM")};
  TKorTable Ilac_Birimi{&AppConnection, QStringLiteral("TBL_ILAC_BIRIMI")};
  TKorTable Hakedis_Oran{&AppConnection, QStringLiteral("TBL_HAKEDIS_ORAN")};
  TKorTable Kurum_Brm_Tur{&AppConnection, QStringLiteral("TBL_KURUM_BRM_TUR")};
  TKorTable TahlilBirim{&AppConnection, QStringLiteral("TBL_TAHLIL_BIRIM")};
  TKorTable TahlilTnm{&AppConnection, QStringLiteral("TBL_TAHLIL_TNM")};
  TKorTable TahlilGrup{&AppConnection, QStringLiteral("TBL_TAHLIL_GRUP_TANIM")};
  TKorTable Change_Log{&AppConnection, QStringLiteral("TBL_CHANGE_LOG")};
  TKorTable Lab_Istem{&AppConnection, QStringLiteral("TBL_LAB_ISTEM")};
  TKorTable Bulgu{&AppConnection, QStringLiteral("TBL_BULGU")};
  TKorTable Bulgular{&AppConnection, QStringLiteral("TBL_BULGULAR")};
  TKorTable Cihaz{&AppConnection, QStringLiteral("TBL_CIHAZ")};
  TKorTable FisSayac{&AppConnection, QStringLiteral("TBL_FISSAYAC")};
  TKorTable Indirim_Tablosu{&AppConnection, QStringLiteral("TBL_INDIRIM_TABLOSU")};
  TKorTable Sabitler{&AppConnection, QStringLiteral("TBL_SABITLER")};
  TKorTable Meslek{&AppConnection, QStringLiteral("TBL_MESLEK")};
  TKorTable Recete{&AppConnection, QStringLiteral("TBL_RECETE")};
  TKorTable ReceteSatir{&AppConnection, QStringLiteral("TBL_RECETE_SATIR")};
  TKorTable ReceteSatirOptik{&AppConnection, QStringLiteral("TBL_RECETE_SATIR_OPTIK")};
  TKorTable MsvsDetay{&AppConnection, QStringLiteral("TBL_MSVS_DETAY")};
  TKorTable Sevk{&AppConnection, QStringLiteral("TBL_SEVK")};
  TKorTable AlinanHizmetV{&AppConnection, QStringLiteral("VW_ALINAN_HIZMET")};
  TKorTable Bzbh{&AppConnection, QStringLiteral("TBL_BZBH")};
  TKorTable Belge{&AppConnection, QStringLiteral("TBL_BELGE")};

  // The template of a stored table by its name (any case); nullptr when there is none.
  TKorTable* TemplateOf(const QString& tableName);
  QList<TKorTable*> Templates() const { return m_templates; }

  // ---- queries borrowing a template ---------------------------------------------
  // A query on the template's connection with its default SQL and its five rule
  // events; not opened.
  std::unique_ptr<TKorQuery> CloneQuery(const TKorQuery& Orijinal);
  // As above, with " where " + Sartlar and " order by " + Siralama when given, opened.
  // Sartlar is composed by the program; values go in Params.
  std::unique_ptr<TKorQuery> CloneQuery(const TKorQuery& Orijinal, const QString& Sartlar, const QString& Siralama,
                                        const TParams& Params = {});
  std::unique_ptr<TKorQuery> CloneQueryWithSQL(const TKorQuery& Orijinal, const QString& SQL);

  // Adds a column to an existing table when the table lacks it (Komut adds it).
  void AlanEkle(const QString& Tablo, const QString& Alan, const QString& Komut);

  // ---- service lines, invoices, laboratory, layouts -------------------------------
  // Fills a new or edited service line from its service (with its group's class as SINIF
  // and its current prices), its admission and its patient. Admission and patient are
  // read by the line's keys when not given. Errors pass to the caller.
  void AlinanHizmetKontrol(TKorDataSet& DSAlinanHizmet, TKorDataSet& DSHizmet, TKorDataSet* DSHstKabul,
                           TKorDataSet* DSKimlik, bool AltHizmetKontrol);
  // The patient's price and difference charge of a line by the admission's working status
  // (MEDULA_CALISMA_DURUMU): 2 retired, 3 staff of the social-security institution, anything
  // else employed. Fiyatlar is a row with the KISI_FIYAT_* and KISI_FARK_* columns: a service
  // with its current prices, or a price row. New lines and repriced lines both take it here.
  struct TKisiFiyati {
    QVariant Fiyat;
    QVariant Fark;
  };
  static TKisiFiyati KisiFiyati(TKorDataSet& Fiyatlar, int CalismaDurumu);
  // Recomputes an invoice header's totals from its saved lines; does not save the header.
  void FaturaToplamBul(TKorDataSet& DataSet, const QString& DetailTableName);
  // "*LO", "*HI" or empty for a laboratory result by its range kind and limits. The result is
  // read as its test's number pattern Bicim shows it (KorSayiMetni: "250.000" under "#,##0" is
  // 250000); a text that is no number counts as 0.
  static QString LabDegerlendir(int LabTipi, const QString& Sonuc, double Min, double Max, const QString& Bicim = QString());
  // The same for the result's number itself.
  static QString LabDegerlendir(int LabTipi, double Sonuc, double Min, double Max);
  // A grid's column layout per user in TBL_REGISTRY (kind 101), as its header saved it; none
  // when the user has not stored one (the screens' side is in DMEkran.h).
  std::optional<QByteArray> GridDuzeni(const QString& AName);
  void GridDuzeniKaydet(const QString& AName, const QByteArray& Duzen);
  // The recent values of a text field, shared by every user (kind 102).
  void GetMRU(QStringList& Items, const QString& AName);
  void CheckMRU(QStringList& Items, const QString& AName, const QString& AValue);
  // A phone number in the ten-digit form MEDULA takes.
  static QString GsmNoDuzenle(const QString& GelenNumara);
  // Rewrites one code list of the VEM constants (TBL_SABITLER kind 1001).
  void VemSabitGuncelle(const QString& VemKodTuru, const QStringList& Satirlar, const QStringList& Degerler,
                        const QStringList& DegerlerSkrs, const QStringList& DegerlerMedula);
  // Where the posting rule reports a failure it swallowed (the line is saved all the same).
  static constexpr const char* kHizmetHareketLog = "HIZMET_HAREKET_LOG";

  // ---- change history and operational log ---------------------------------------
  void ChangeLog(const QString& TableName, int Ref, bool Silme);
  // Appends one line to the operational log; never raises.
  void LogEkle(const QString& DosyaOneki, const QString& Str1);
  QDateTime SonLogZamani;  // server time of the last log write
  int SonLogRef = 0;       // key of the log row last written
  bool GuncelOk = false;
  // Lines closer together than this share one log row.
  qint64 LogBurstMs = 2000;
  // The log's clock; the server's clock on the log connection unless a test sets one.
  std::function<QDateTime()> LogClock;
  // Credentials in a log line are masked before the line is stored.
  static QString MaskSecrets(const QString& line);

  // ---- document numbers -----------------------------------------------------------
  // The next eight-digit number of an invoice kind (0 to 7) or of the collection
  // receipts. Guncelle true takes it (inside the caller's transaction, serialised
  // between workstations); false only shows it and changes nothing.
  QString GetFIS(TFisTuru FisTuru, int FTuru, bool Guncelle);
  // Takes the next numbers straight into the column `Alan` of the stored rows `Refler` of
  // `Tablo` (the program's own names), one a row in the order given, and returns them. A
  // save calls it as its last step before the commit: the counter stays held only while the
  // save commits. A row that is not there fails the call.
  QStringList FisYaz(TFisTuru FisTuru, int FTuru, const QString& Tablo, const QString& Alan, const QList<int>& Refler);
  // The same numbers, taken by the commit of the save's transaction when it is the only one
  // open: the counter is then held only inside that commit, never across a round trip to
  // this workstation. Inside a caller's transaction, whose commit is not the save's, FisYaz
  // takes them at once. The save commits with FisIstegiCommit and reads them with FisNumaralari.
  TFisIstegi FisIste(TFisTuru FisTuru, int FTuru, const QString& Tablo, const QString& Alan, const QList<int>& Refler);
  // The commit of a save's level that made a request. A row of the request gone by then fails
  // the commit as FisYaz fails, and no number is taken.
  void FisIstegiCommit(TKorTransaction& Islem, const TFisIstegi& Istek);
  // After the commit: the numbers the request's rows hold, in its order (one statement).
  QStringList FisNumaralari(const TFisIstegi& Istek);
  // After a save's commit whose answer was lost (KorOutcomeUnknown), once the caller has
  // rolled its level back: looks for the save's rows `Refler` of `Tablo` by key on the new
  // session and, when they are stored, gives the numbers their column `Alan` holds.
  TKayipSonucu KayipSonrasiOku(const QString& Tablo, const QString& Alan, const QList<int>& Refler, QStringList& Numaralar);
  // Holds the counter of a kind until the caller's transaction ends, without taking a
  // number: a document that keeps its number checks it against the others under it.
  void FisSayacKilitle(TFisTuru FisTuru, int FTuru);
  // Under the same lock, inside the caller's transaction: a counter below a number written
  // by hand (bulk and all-protocol invoicing, the invoice list) is raised to it, so the next
  // number offered follows it; a counter at or above it stays.
  void FisSayacYukselt(TFisTuru FisTuru, int FTuru, qint64 Numara);

  // ---- rules -------------------------------------------------------------------
  // After insert
  void HstKabulAfterInsert(TKorDataSet& DataSet);
  void KimlikAfterInsert(TKorDataSet& DataSet);
  void RandevuAfterInsert(TKorDataSet& DataSet);
  void PersonelAfterInsert(TKorDataSet& DataSet);
  void Sosyal_GuvenceAfterInsert(TKorDataSet& DataSet);
  void HizmetAfterInsert(TKorDataSet& DataSet);
  void Hizmet_FiyatAfterInsert(TKorDataSet& DataSet);
  void Icd_TanimAfterInsert(TKorDataSet& DataSet);
  void Ilac_TanimAfterInsert(TKorDataSet& DataSet);
  void TanilarAfterInsert(TKorDataSet& DataSet);
  void OzellikAfterInsert(TKorDataSet& DataSet);
  void RaporAfterInsert(TKorDataSet& DataSet);
  void RptDsgnAfterInsert(TKorDataSet& DataSet);
  void CHIslemAfterInsert(TKorDataSet& DataSet);
  void Indirim_TablosuAfterInsert(TKorDataSet& DataSet);
  void BzbhAfterInsert(TKorDataSet& DataSet);
  void Alinan_HizmetAfterInsert(TKorDataSet& DataSet);

  // Before post
  void BolumBeforePost(TKorDataSet& DataSet);
  void KurumBeforePost(TKorDataSet& DataSet);
  void Kurum_AltBeforePost(TKorDataSet& DataSet);
  void Kurum_BrmBeforePost(TKorDataSet& DataSet);
  void Kurum_Brm_TurBeforePost(TKorDataSet& DataSet);
  void Sosyal_GuvenceBeforePost(TKorDataSet& DataSet);
  void Hizmet_GrupBeforePost(TKorDataSet& DataSet);
  void HizmetBeforePost(TKorDataSet& DataSet);
  void Icd_GrpBeforePost(TKorDataSet& DataSet);
  void Icd_TanimBeforePost(TKorDataSet& DataSet);
  void Uretici_Firma_TanimBeforePost(TKorDataSet& DataSet);
  void Satici_Firma_TanimBeforePost(TKorDataSet& DataSet);
  void Ilac_BirimiBeforePost(TKorDataSet& DataSet);
  void Ilac_Grup_TanimBeforePost(TKorDataSet& DataSet);
  void TahlilGrupBeforePost(TKorDataSet& DataSet);
  void TahlilBirimBeforePost(TKorDataSet& DataSet);
  void TahlilTnmBeforePost(TKorDataSet& DataSet);
  void HesapBeforePost(TKorDataSet& DataSet);
  void Brm_BasBeforePost(TKorDataSet& DataSet);
  void Brm_DetayBeforePost(TKorDataSet& DataSet);
  void DepoBeforePost(TKorDataSet& DataSet);
  void PersonelBeforePost(TKorDataSet& DataSet);
  void PersonelBeforeDelete(TKorDataSet& DataSet);
  void RptDsgnBeforePost(TKorDataSet& DataSet);
  void RptDsgnBeforeDelete(TKorDataSet& DataSet);
  void RandevuBeforePost(TKorDataSet& DataSet);
  void HstKabulBeforePost(TKorDataSet& DataSet);
  void KimlikBeforePost(TKorDataSet& DataSet);
  void BulguBeforePost(TKorDataSet& DataSet);
  void FaturaBeforePost(TKorDataSet& DataSet);
  void FaturaSatirBeforePost(TKorDataSet& DataSet);
  void CHIslemBeforePost(TKorDataSet& DataSet);
  void MeslekBeforePost(TKorDataSet& DataSet);
  void TanilarBeforePost(TKorDataSet& DataSet) {}
  // The service-line posting and pricing rule lives in its own unit.
  void Alinan_HizmetBeforePost(TKorDataSet& DataSet);

  // Before delete
  void BolumBeforeDelete(TKorDataSet& DataSet);
  void Sosyal_GuvenceBeforeDelete(TKorDataSet& DataSet);
  void HizmetBeforeDelete(TKorDataSet& DataSet);
  void KurumBeforeDelete(TKorDataSet& DataSet);
  void Kurum_AltBeforeDelete(TKorDataSet& DataSet);
  void Kurum_BrmBeforeDelete(TKorDataSet& DataSet);
  void KimlikBeforeDelete(TKorDataSet& DataSet);
  void Icd_TanimBeforeDelete(TKorDataSet& DataSet);
  void Etkin_MaddeBeforeDelete(TKorDataSet& DataSet);
  void FiyatTuruBeforeDelete(TKorDataSet& DataSet);
  void HstKabulBeforeDelete(TKorDataSet& DataSet);
  void Alinan_HizmetBeforeDelete(TKorDataSet& DataSet);
  void CHIslemBeforeDelete(TKorDataSet& DataSet);
  void FaturaBeforeDelete(TKorDataSet& DataSet);
  void RaporBeforeDelete(TKorDataSet& DataSet);
  void ReceteBeforeDelete(TKorDataSet& DataSet);
  void DiyabetTakipBeforeDelete(TKorDataSet& DataSet);
  void RandevuBeforeDelete(TKorDataSet& DataSet);

  // ---- what the rules ask of the screen base --------------------------------------
  // Whether the logged-in user may add, change or delete report designs: the main window
  // sets it when it loads (the right of the design list). Until then only the program
  // itself before a login, or a manager, may.
  static inline std::function<bool(TKorConnection&)> TasarimHakki;
  static const QString& TasarimHakkiYok();  // what a user without it is told
  // Above 0 while the report module stores a report's built-in design for whoever prints it.
  static inline int OrijinalTasarimKaydi = 0;

  // ---- helpers the rules share (bound values, never joined into the text) ---------
  // Conditions name their values (":NAME") and the values travel in params.
  int CountWhere(const QString& table, const QString& condition, const TParams& params = {});
  bool ExistsRef(const QString& table, const QVariant& ref);
  // Several keys looked up in one statement: the index of the first (table, key) pair whose
  // row is not there (a key that is no number counts as missing), or -1 when all are. Also,
  // when given, is one more condition (its values bound in order) asked in the same statement
  // once every key is a number; its answer goes to AlsoTrue (false when not asked).
  int FirstMissingRef(const QList<std::pair<QString, QVariant>>& refs, const QString& Also = QString(),
                      const QVariantList& AlsoValues = {}, bool* AlsoTrue = nullptr);
  // Plain update of the matching rows; no rule runs.
  int UpdateWhere(const QString& table, const QString& assignments, const QString& condition,
                  const TParams& params);
  // Deletes the matching rows one by one through the template's own delete rules, in
  // one nested transaction level.
  int DeleteWithRules(const TKorTable& tmpl, const QString& condition, const TParams& params);
  // Sets the listed fields of every matching row and posts it through the template's rules.
  int UpdateWithRules(const TKorTable& tmpl, const QString& condition, const TParams& params,
                      const QStringList& fields, const QVariantList& values);
  // The same on rows already read (a clone of a template).
  int UpdateWithRules(TKorDataSet& rows, const QStringList& fields, const QVariantList& values);

private:
  void BindRules();
  void Register(TKorTable& t);
  void GiveKey(TKorDataSet& ds, const QString& table);
  void Require(TKorDataSet& ds, const QString& field, const QString& message);
  // Refuses when another row of the table has the same text (Turkish upper case);
  // onlyNew: only a new row is tested.
  void RequireUnique(TKorDataSet& ds, const QString& table, const QString& field, const QString& message,
                     bool onlyNew);
  // Runs the cascade of a parent row and then deletes the parent itself, all in one
  // nested level, so a refusal or a failure anywhere leaves every row in place.
  // parentFirst: for a table whose rows derive from rows of the same table, so that a
  // loop of derivations ends.
  void CascadeDelete(TKorDataSet& ds, const QString& table, bool parentFirst,
                     const std::function<void(qint64 key)>& cascade);
  // A column of the row being deleted: from the dataset when it carries the column,
  // else as stored.
  QVariant StoredOrCurrent(TKorDataSet& ds, const QString& table, const QString& field);
  QDateTime LogNow();
  int NextLogRef();

  QList<TKorTable*> m_templates;
  // Empty queries of the money tables, opened once, through which the posting rule appends
  // the rows of a new line without reading any.
  std::unique_ptr<TKorQuery> m_yeniHareket, m_yeniSarf;
};

extern TDM* DM;
