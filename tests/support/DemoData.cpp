/*
 * Fills a database that has no patients yet with a small working out-patient centre, from staff
 * and price lists to visits, receipts and one institution invoice. TLoader writes the rows through
 * the template tables of the TDM it is given, and each step leaves the keys of its rows in members
 * that later steps look up by index or by code. The steps therefore run in one fixed order,
 * definitions first, then patients, then what happened to them. One generator, started from the
 * seed in the options, makes the random choices, so an added or moved draw changes the data that
 * follows it. Load wraps the run in a single transaction, so a failure on the way takes back the
 * rows already written.
 */
#include "DemoData.h"

#include "CurrentParam.h"
#include "DM.h"
#include "KorError.h"
#include "KorMoney.h"
#include "KorText.h"

#include <QHash>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QScopeGuard>
#include <QSet>
#include <algorithm>
#include <vector>

namespace {

// ---- the catalogue of the centre ---------------------------------------------------

struct TGroupDef {
  // The key by which kServices names its group; Catalogue turns it into the REF of the written
  // group row.
  const char* Code;
  const char* Name;
  int Class;  // the service class of its lines
};
// Catalogue looks up "MUA" and "GIS" by these literal codes for the surgeons' shares and compares
// with "SRF" to recognise materials. A code renamed only here would give key 0 in those lookups.
const TGroupDef kGroups[] = {
    {"MUA", "Muayene", 0},
    {"LAB", "Laboratuvar Tetkikleri", 1},
    {"RAD", "Radyoloji Tetkikleri", 2},
    {"GIS", "Girişimsel İşlemler", 19},
    {"SRF", "Sarf Malzemeleri", 11},
};

// Prices: the institution's under SGK, the patient's when paying in cash, the contract
// price of the institutions; an SGK patient's contribution and difference charge.
struct TServiceDef {
  // Must be a Code of kGroups; an unknown one would write the service with group key 0.
  const char* Group;
  const char* Code;
  const char* Name;
  double Sut, Cash, Contract, Contribution, Difference;
  const char* TestCode = "";     // the device's test code (imaging modality)
  const char* MedulaState = "";  // "-": never sent to MEDULA
};
// The codes are repeated in the Extras of kDepartments and in Visits, so a code removed here stops
// the load there with an error. The control examination, 520031, has the price 0 in all three
// price lists, so it brings no amount for anyone to pay.
const TServiceDef kServices[] = {
    {"MUA", "520030", "Normal Poliklinik Muayenesi", 120, 900, 600, 25, 250},
    {"MUA", "520031", "Kontrol Muayenesi", 0, 0, 0, 0, 0},
    {"LAB", "901620", "Hemogram (Tam Kan Sayımı)", 28, 180, 120, 0, 0},
    {"LAB", "900200", "Glukoz (Açlık Kan Şekeri)", 12, 90, 60, 0, 0},
    {"LAB", "900350", "Kolesterol (Total)", 14, 110, 70, 0, 0},
    {"LAB", "901510", "Tiroid Uyarıcı Hormon (TSH)", 36, 250, 160, 0, 0},
    {"LAB", "901450", "Tam İdrar Tahlili", 10, 80, 50, 0, 0},
    {"RAD", "800550", "Akciğer Grafisi (PA)", 45, 350, 240, 0, 0},
    {"RAD", "804080", "Tüm Batın Ultrasonografisi", 90, 900, 600, 0, 100},
    {"RAD", "804120", "Obstetrik Ultrasonografi", 70, 700, 450, 0, 100},
    {"RAD", "804210", "Lomber Vertebra MR", 420, 3500, 2400, 0, 600, "MR"},
    {"RAD", "804290", "Beyin BT", 250, 2200, 1500, 0, 400, "CT"},
    {"GIS", "617190", "Göz İçi Basıncı Ölçümü", 20, 200, 140, 0, 0},
    {"GIS", "615430", "Odyometri", 40, 350, 250, 0, 0},
    {"GIS", "530150", "Pansuman (Küçük)", 15, 120, 80, 0, 0, "", "-"},
    {"GIS", "530010", "Enjeksiyon (IM/IV)", 6, 60, 40, 0, 0},
    {"SRF", "SRF005", "Enjektör 5 cc", 4, 8, 6, 0, 0},
    {"SRF", "SRF110", "Elastik Bandaj 10 cm", 30, 60, 45, 0, 0},
};
// The sub-tests of the blood count, each a result row of its lines: the unit, the device's
// test code and the reference ranges of men and of women.
const char* const kBloodCount = "901620";
// TSubTestDef::Unit counts from 0 in this order: a new unit goes to the end, or the numbers in
// kBloodCountTests must move with it.
const char* const kLabUnits[] = {"g/dL", "10³/µL", "%"};
struct TSubTestDef {
  const char* Name;
  int Unit;  // in kLabUnits
  const char* DeviceCode;
  double MenMin, MenMax, WomenMin, WomenMax;
  const char* Format;
};
// The order here becomes SIRANO 1 to 4 of the result rows.
const TSubTestDef kBloodCountTests[] = {
    {"Hemoglobin", 0, "HGB", 13.5, 17.5, 12.0, 15.5, "0.0"},
    {"Lökosit", 1, "WBC", 4.0, 10.0, 4.0, 10.0, "0.00"},
    {"Trombosit", 1, "PLT", 150, 400, 150, 400, "0"},
    {"Hematokrit", 2, "HCT", 40, 52, 36, 48, "0.0"},
};

// The limits stand in DepartmentFor: Children is under 16, Women is female from 16, Adults is from
// 16 and NotSmall is from 8. Each patient must fit at least one department, or the search there
// would not end.
enum class TWho {
  Anyone,
  Children,
  Women,
  Adults,
  NotSmall
};
struct TDepartmentDef {
  const char* Name;
  const char* Branch;
  TWho Who;
  // Must hold at least one code: Visits draws an index from its size. Repeating a code here would
  // make it likelier to be drawn, not written twice in a visit.
  std::vector<const char*> Extras;  // the further services its visits ask for
  // Visits draws one of four, so a row with fewer complaints would leave null entries that can be
  // drawn.
  const char* Complaints[4];
};
// The position in this table is the department number used by TDoctorDef, TVisit, m_departments
// and m_doctorsOf; reordering the rows means renumbering kDoctors.
const TDepartmentDef kDepartments[] = {
    {"Dahiliye", "1000", TWho::Adults, {"901620", "900200", "900350", "901510", "800550", "804080", "530010", "SRF005"}, {"Halsizlik", "Karın ağrısı", "Yüksek tansiyon", "Baş dönmesi"}},
    {"Kadın Hastalıkları ve Doğum", "1900", TWho::Women, {"804120", "901620", "901450"}, {"Gebelik takibi", "Kasık ağrısı", "Adet düzensizliği", "Rutin kontrol"}},
    {"Çocuk Sağlığı ve Hastalıkları", "1100", TWho::Children, {"901620", "901450", "800550"}, {"Ateş", "Öksürük", "İshal", "Büyüme takibi"}},
    {"Göz Hastalıkları", "2200", TWho::Anyone, {"617190"}, {"Görmede bulanıklık", "Göz kaşıntısı", "Gözlük muayenesi", "Göz ağrısı"}},
    {"Kulak Burun Boğaz Hastalıkları", "2800", TWho::Anyone, {"615430", "804290"}, {"Boğaz ağrısı", "İşitme azlığı", "Kulak çınlaması", "Burun tıkanıklığı"}},
    {"Ortopedi ve Travmatoloji", "3300", TWho::NotSmall, {"804210", "530150", "SRF110"}, {"Bel ağrısı", "Diz ağrısı", "Burkulma", "Omuz ağrısı"}},
};

struct TDoctorDef {
  // Index into kDepartments, not a database key; it also gives the doctor his branch code.
  int Department;
  const char* Title;
  const char* Name;
  const char* Surname;
  bool Surgeon;  // earns a share of his examinations and procedures
};
// Each department needs at least one doctor here, since Visits draws one from the department's
// list without looking whether it is empty.
const TDoctorDef kDoctors[] = {
    {0, "Uzm. Dr.", "Selim", "ÇAĞLAYAN", false},
    {0, "Uzm. Dr.", "Gülşen", "AYDOĞDU", false},
    {1, "Op. Dr.", "Şebnem", "YÜCEL", true},
    {2, "Uzm. Dr.", "Ayşegül", "ŞAHİN", false},
    {2, "Uzm. Dr.", "Ömer Faruk", "ILICAK", false},
    {3, "Op. Dr.", "Oğuzhan", "KILIÇ", true},
    {4, "Op. Dr.", "İlker", "TUNÇBİLEK", true},
    {5, "Op. Dr.", "Hüsnü", "DEMİRTAŞ", true},
};

// Drawn for male patients and also for the father's name of every patient, as kFemaleNames is for
// the mother's.
const char* const kMaleNames[] = {"Ahmet", "Mehmet", "Mustafa", "Ali", "Hüseyin", "Hasan", "İbrahim", "İsmail",
                                  "Osman", "Yusuf", "Murat", "Ömer", "Emre", "Burak", "Oğuz", "Çağlar",
                                  "Gökhan", "Şükrü", "Özgür", "Uğur", "Tolga", "Serkan", "Barış", "Cüneyt",
                                  "Doğan", "Yiğit", "Kağan", "Eren", "Ilgaz", "Çetin"};
const char* const kFemaleNames[] = {"Ayşe", "Fatma", "Emine", "Hatice", "Zeynep", "Elif", "Şerife", "Özlem",
                                    "Gülşen", "Büşra", "Derya", "Sevgi", "Çiğdem", "Gözde", "Tuğba", "Dilek",
                                    "Ebru", "Ilgın", "Işıl", "Şule", "Gülay", "Merve", "Songül", "Müge",
                                    "Aslı", "İpek", "Öykü", "Ceren", "Damla", "Nurşen"};
// Kept in mixed case; Patients passes each through AnsiUpperCaseTr before it is stored, while the
// surnames of staff and doctors are written in capitals already.
const char* const kSurnames[] = {"Yılmaz", "Kaya", "Demir", "Şahin", "Çelik", "Yıldız", "Yıldırım", "Öztürk",
                                 "Aydın", "Özdemir", "Arslan", "Doğan", "Kılıç", "Aslan", "Çetin", "Kara",
                                 "Koç", "Kurt", "Özkan", "Şimşek", "Polat", "Korkmaz", "Çakır", "Erdoğan",
                                 "Yavuz", "Acar", "Şen", "Aktaş", "Güler", "Yalçın", "Güneş", "Bozkurt",
                                 "Bulut", "Işık", "Uçar", "Ünal", "Gül", "Sönmez", "Tunç", "Karagöz"};
const char* const kQuarters[] = {"Kocatepe Mah.", "Bahçelievler Mah.", "Ayrancı Mah.", "Esat Mah.", "Çiğdem Mah.",
                                 "Ümitköy Mah.", "Şentepe Mah.", "Öveçler Mah.", "Batıkent Mah.", "Kızılay Mah."};
const char* const kStreets[] = {"Gül Sok.", "Menekşe Sok.", "Çamlık Cad.", "İstiklal Cad.", "Şehit Öğretmen Sok.",
                                "Ilgaz Sok.", "Atatürk Blv.", "Güvenlik Cad.", "Işıklar Cad.", "Özgürlük Sok."};
// Shared by the institution units and the patients, whose city is written as Ankara in both cases,
// so a district of another city does not belong here.
const char* const kDistricts[] = {"Çankaya", "Keçiören", "Yenimahalle", "Etimesgut", "Mamak", "Gölbaşı"};
const char* const kBirthPlaces[] = {"Ankara", "Çorum", "Kırşehir", "Yozgat", "Çankırı",
                                    "Eskişehir", "Kastamonu", "Sivas", "Ağrı", "Muğla"};

// ---- writing rows through the template tables --------------------------------------

using TRow = std::initializer_list<std::pair<const char*, QVariant>>;

// Splits the pairs into two lists of equal order, as KayitEkle takes them, and hands back its
// result, which the callers use as the key of the new row. Field names go through Latin-1, so they
// must be plain; texts with Turkish letters have to arrive as a QString made from UTF-8.
int Add(TDM& dm, const TKorTable& table, TRow row)
{
  QStringList fields;
  QVariantList values;
  for (const auto& [f, v] : row) {
    fields << QString::fromLatin1(f);
    values << v;
  }
  return dm.KayitEkle(table, fields, values);
}

// A date as midnight of that day. The day columns are written and compared in this one form:
// SaglikNet finds yesterday's admissions by equality with it, which a time of day in the column
// would defeat.
QVariant Day(const QDate& d) { return QDateTime(d, QTime(0, 0)); }
void Set(TKorDataSet& ds, const char* f, const QVariant& v) { ds.FieldByName(QLatin1String(f)).SetValue(v); }
double Num(TKorDataSet& ds, const char* f) { return ds.FieldByName(QLatin1String(f)).AsFloat(); }
// The length of a built-in array, known at compile time; a pointer does not compile, so a wrong
// length cannot slip in.
template <class T, size_t N>
constexpr int Count(const T (&)[N]) { return int(N); }

struct TPatient {
  // 0 until Patients has written the row; Visits and Invoice read it after that.
  int Ref = 0;
  int Age = 0;
  bool Female = false;
  int SocialSecurity = 0;  // index into the centre's social securities
  int Unit = 0;            // institution unit key, 0 when none
  // 2 from the age of 60, 3 for a few SGK patients below it, otherwise 1. It goes into EMEKLI of
  // the patient and MEDULA_CALISMA_DURUMU of each of his admissions.
  int WorkingStatus = 1;
};

struct TVisit {
  int Patient = 0;  // index into the patients
  QDate Date;
  // 510 stands for 08:30; Visits makes the text by dividing by 60.
  int Minutes = 0;  // from midnight
  // Index into kDepartments. It is 0 when the visit is drawn and gets its real value after
  // sorting, since a control depends on the visit before it.
  int Department = 0;
  bool Control = false;
};

// Meant for a single Run: the lists of keys are appended to and not cleared, and their positions
// are what the steps refer to each other by.
class TLoader {
public:
  // The data module is kept by reference and must outlive the loader; the options are copied.
  TLoader(TDM& dm, const DemoData::TOptions& o) : m_dm(dm), m_o(o), m_rng(o.Seed) {}

  // Catalogue makes the price types that Institutions needs, Institutions the social securities
  // and units that Patients needs, and Visits needs the cashier and payment kinds of Staff as well
  // as the doctors. Invoice, Diagnoses and SaglikNet work on the admissions and lines Visits has
  // written. Even two steps that do not need each other cannot be swapped freely: both may draw
  // from the generator, and the same seed would then give other data.
  DemoData::TSummary Run()
  {
    // Stands before the first write: a single patient row is enough to refuse the load.
    if (m_dm.CountWhere(QStringLiteral("TBL_KIMLIK"), QString()) > 0)
      throw EKorError(QStringLiteral("Gösterim verisi yalnız hastası olmayan bir veritabanına yüklenir."));
    Staff();
    Catalogue();
    Institutions();
    Definitions();
    Patients();
    Visits();
    Invoice();
    Diagnoses();
    SaglikNet();
    return m_sum;
  }

private:
  // A number from 0 to n - 1, so it fits as an index into a list of n. n must be above zero: an
  // empty list has no valid index to give.
  int Pick(int n) { return int(m_rng.bounded(quint32(n))); }
  // True for the draws 0 to percent - 1: Chance(52) holds for 0 to 51. It costs one draw whatever
  // the outcome.
  bool Chance(int percent) { return Pick(100) < percent; }
  template <class T, size_t N>
  const T& PickOf(const T (&a)[N]) { return a[Pick(int(N))]; }

  // Draws the first nine digits from 100000000 to 999999999, so that the number does not start
  // with zero, and lets IdentityNumber add the check digits. A number already given in this load
  // is drawn again; staff, doctors and patients share the same set, so no two of them get the same
  // one.
  QString UniqueIdentity()
  {
    for (;;) {
      const QString n = DemoData::IdentityNumber(100000000u + m_rng.bounded(900000000u));
      if (!m_identities.contains(n)) {
        m_identities.insert(n);
        return n;
      }
    }
  }
  // Gives texts of one length, such as "(532) 245 07 30": the middle part runs from 200 to 999 and
  // the two pairs are padded with a zero.
  QString Phone()
  {
    static const char* const prefixes[] = {"532", "533", "535", "505", "542", "544", "555", "506"};
    return QStringLiteral("(%1) %2 %3 %4")
        .arg(QLatin1String(PickOf(prefixes)))
        .arg(200 + Pick(800))
        .arg(Pick(100), 2, 10, QLatin1Char('0'))
        .arg(Pick(100), 2, 10, QLatin1Char('0'));
  }

  // Leaves behind the demonstration user's key in the summary, the cashier's key and the keys of
  // the payment kinds, which Collect needs for the receipts.
  void Staff()
  {
    // The centre's users and their rights are given as its manager gives them.
    const TCurrentUser kim = CurrentUser;
    // The copy is taken by value and put back when the scope ends, also when an Add throws, so the
    // changed user type does not outlive this method.
    const auto geri = qScopeGuard([kim] { CurrentUser = kim; });
    CurrentUser.UserType = 2;
    // The receptionist and the cashier see their own screens; the demonstration user all.
    const QString menuBanko = QStringLiteral(
        "ActionHastaKimlikBilgileri\r\nActionYeniProtokol\r\nActionHastaKabulKisa\r\nActionHastaKabul\r\n"
        "ActionRandevular\r\nActionRandevularKisa\r\nActionMenuGoster");
    const QString menuVezne = QStringLiteral(
        "ActionVezneIslemleri\r\nActionVezneIslemleriKisa\r\nActionHastaKabul\r\nActionFaturaTuruKurumsal\r\n"
        "ActionFaturaTuruKurumsalKisa\r\nActionMenuGoster");
    // Their passwords ("demo", "banko", "vezne") stored as the login stores them, made once
    // beforehand at the program's count (test_demodata checks each): a hash of 600,000
    // iterations costs a fifth of a second, and every walk loads the centre.
    struct TUser {
      const char *code, *stored, *name, *surname, *duty;
      int tip, rights;
    };
    // Read by the same index as users: menus[i] belongs to users[i], so a user added or moved
    // there needs the same change here.
    const QString menus[] = {QString(), menuBanko, menuVezne};
    // The position matters: the loop below takes the first as the demonstration user and the third
    // as the cashier.
    const TUser users[] = {
        {DemoData::kUser, "pbkdf2-sha256$600000$Y6ylX/q8lX6iDaBvM6iQJg==$KU3p/TzIXbgOLercqSfiWhB1eZXJ9xinp0HIfF5kSuM=", "Demo",
         "KULLANICI", "Sistem Yöneticisi", 3, 2},
        {"BANKO", "pbkdf2-sha256$600000$Igi1RM4vOwNiDYQD3TGuNg==$ryy1ROGboQkEhChMjMUB5eugF3v0muCnTcOtlUjs9Mk=", "Elif Nur",
         "KARADENİZ", "Hasta Kabul Görevlisi", 1, 0},
        {"VEZNE", "pbkdf2-sha256$600000$etvpx8fw6kTeynGzXHjK6A==$Dz6xAvCsAv1mNvrTEVW+FymLYL2bKyyVX1frkGwoack=", "Hakan",
         "ÖZBEK", "Vezne Görevlisi", 1, 0},
    };
    for (int i = 0; i < Count(users); ++i) {
      const TUser& u = users[i];
      const int ref = Add(m_dm, m_dm.Personel,
                          {{"TIP", u.tip}, {"ADISOYADI", QString::fromUtf8(u.name)}, {"SOYADI", QString::fromUtf8(u.surname)}, {"GOREVI", QString::fromUtf8(u.duty)}, {"DURUM", 0}, {"LOGIN_USER", QString::fromLatin1(u.code)}, {"LOGIN_SIFRE", QString::fromLatin1(u.stored)}, {"LOGIN_YETKI", u.rights}, {"LOGIN_MENU", menus[i]}, {"TC_KIMLIK", UniqueIdentity()}});
      if (i == 0)
        m_sum.DemoUserRef = ref;
      // The key written later as the collecting person on each receipt.
      if (i == 2)
        m_cashier = ref;
    }
    Add(m_dm, m_dm.Vezne, {{"ACK", QStringLiteral("Ana Vezne")}, {"DURUM", 0}});
    struct TKind {
      const char *name, *account;
    };
    const TKind kinds[] = {{"Nakit", "100"}, {"Kredi Kartı", "108"}, {"Havale / EFT", "102"}};
    int order = 1;
    // The keys are kept in the order of kinds, and SIRA runs 1, 2, 3 along with them. Collect
    // draws from this list, so a kind added here turns up on receipts too.
    for (const TKind& k : kinds)
      m_paymentKinds << Add(m_dm, m_dm.Odeme_Tur, {{"ACK", QString::fromUtf8(k.name)}, {"MUH_KOD", QString::fromLatin1(k.account)}, {"DURUM", 0}, {"SIRA", order++}});
  }

  // The small code tables the definition screens keep: examination findings in a tree, a
  // laboratory device, patient features.
  void Definitions()
  {
    struct TFinding {
      const char *code, *name;
      int parent;
    };  // parent: index of an earlier row, -1 none
    // A parent must stand before its children, because refs[f.parent] is read while the list is
    // still growing. KRU, for example, has parent 4, the row OK, which itself has parent 3, the
    // row SO: three levels. A root gets PARENT_REF 0.
    const TFinding findings[] = {{"GN", "Genel Bulgular", -1}, {"AT", "Ateş", 0}, {"HLS", "Halsizlik", 0}, {"SO", "Solunum Bulguları", -1}, {"OK", "Öksürük", 3}, {"KRU", "Kuru öksürük", 4}, {"BLG", "Balgamlı öksürük", 4}};
    QList<int> refs;
    for (const TFinding& f : findings)
      refs << Add(m_dm, m_dm.Bulgu, {{"KOD", QString::fromLatin1(f.code)}, {"ACK", QString::fromUtf8(f.name)}, {"PARENT_REF", f.parent < 0 ? 0 : refs[f.parent]}});
    Add(m_dm, m_dm.Cihaz, {{"KOD", QStringLiteral("HMG")}, {"ADI", QStringLiteral("Hemogram Cihazı")}, {"CONN_COM", 1}, {"CONN_SPEED", 9600}, {"CONN_PARITY", 0}, {"CONN_DATA", 8}, {"CONN_STOP", 1}});
    Add(m_dm, m_dm.Ozellik, {{"SIRA", 1}, {"KOD", QStringLiteral("ALR")}, {"ACK", QStringLiteral("Alerjisi var")}, {"DEGER_TIP", 2}, {"OTOMATIK_EKLE", 1}, {"OTOMATIK_GOSTER", 1}});
    // Unlike the allergy feature, this one brings its choices along in DEGER_LISTESI, one to a
    // line.
    Add(m_dm, m_dm.Ozellik, {{"SIRA", 2}, {"KOD", QStringLiteral("KG")}, {"ACK", QStringLiteral("Kan grubu")}, {"DEGER_TIP", 3}, {"DEGER_LISTESI", QStringLiteral("0 Rh+\nA Rh+\nB Rh+\nAB Rh+")}, {"OTOMATIK_EKLE", 0}, {"OTOMATIK_GOSTER", 1}});
  }

  // Works from the independent rows to the dependent ones: groups and price types before services
  // and their prices, services before the sub-tests and departments that point to them,
  // departments before doctors. The keys kept on the way are what the later steps use.
  void Catalogue()
  {
    QHash<QString, int> groupRef;
    for (const TGroupDef& g : kGroups)
      groupRef.insert(QString::fromLatin1(g.Code),
                      Add(m_dm, m_dm.Hizmet_Grup, {{"KOD", QString::fromLatin1(g.Code)}, {"ACK", QString::fromUtf8(g.Name)}, {"GRUP", g.Class}, {"DURUM", 0}}));
    // These two groups are the ones a surgeon gets a share of; kept as members because the doctors
    // are written at the end of this method.
    m_examGroup = groupRef.value(QStringLiteral("MUA"));
    m_procedureGroup = groupRef.value(QStringLiteral("GIS"));

    // Price types: the state's list (SUT), cash patients, contracted institutions.
    for (const char* name : {"SGK (SUT) Fiyatı", "Ücretli Hasta Fiyatı", "Anlaşmalı Kurum Fiyatı"})
      m_priceTypes << Add(m_dm, m_dm.FiyatTuru, {{"ADI", QString::fromUtf8(name)}, {"KDV_ORANI", 8.0}, {"CARPAN", 1.0}});

    // A year back lies before every visit, the oldest being 29 days old, and satisfies the
    // condition in ServicesPriced that a price must not be later than today.
    const QDate priced = m_o.Today.addYears(-1);
    for (const TServiceDef& s : kServices) {
      const QString code = QString::fromLatin1(s.Code);
      const int ref = Add(m_dm, m_dm.Hizmet,
                          {{"HIZMET_GRUP_REF", groupRef.value(QString::fromLatin1(s.Group))}, {"KOD", code}, {"ACK", QString::fromUtf8(s.Name)}, {"LAB_CIHAZ_TEST_KODU", QString::fromLatin1(s.TestCode)}, {"MEDULA_ISLEM_DURUM", QString::fromLatin1(s.MedulaState)}, {"RAPOR_NO_GEREKLI", 0}});
      // From here on a service is found by its code, in the sub-tests, the departments and the
      // lines of the visits.
      m_serviceRef.insert(code, ref);
      // In the cash list a material carries its price on the institution's side as well as the
      // patient's: SRF005 gets 8 and 8, while the blood count gets 0 and 180.
      const bool material = QLatin1String(s.Group) == QLatin1String("SRF");
      // One current price per price type; the working statuses pay alike but for the
      // SGK staff, who pay no contribution and no difference.
      struct TPrice {
        double kurum, kisi, fark;
      };
      // In the order of m_priceTypes: state list, cash, contract. The normal examination gives
      // {120, 25, 250}, {0, 900, 0} and {600, 0, 0} as institution price, patient price and
      // difference.
      const TPrice prices[] = {{s.Sut, s.Contribution, s.Difference},
                               {material ? s.Cash : 0.0, s.Cash, 0.0},
                               {s.Contract, 0.0, 0.0}};
      // Three rows for each service, one per price type, so the 18 services make 54 price rows.
      // The bound must follow both prices and m_priceTypes.
      for (int t = 0; t < 3; ++t)
        Add(m_dm, m_dm.Hizmet_Fiyat,
            {{"HIZMET_REF", ref}, {"TRH", Day(priced)}, {"FIYAT_TURU", m_priceTypes[t]}, {"KURUM_FIYAT", prices[t].kurum}, {"KISI_FIYAT", prices[t].kisi}, {"KISI_FIYAT_CALISAN", prices[t].kisi}, {"KISI_FIYAT_EMEKLI", prices[t].kisi}, {"KISI_FIYAT_SGK_PERSONELI", 0.0}, {"KISI_FARK_CALISAN", prices[t].fark}, {"KISI_FARK_EMEKLI", prices[t].fark}, {"KISI_FARK_SGK_PERSONELI", 0.0}});
    }
    // Filled in the order of kLabUnits, so that t.Unit finds the key below: Hemoglobin has unit 0
    // and gets the row "g/dL".
    QList<int> units;
    for (const char* unit : kLabUnits)
      units << Add(m_dm, m_dm.TahlilBirim, {{"ACK", QString::fromUtf8(unit)}});
    int order = 1;
    for (const TSubTestDef& t : kBloodCountTests)
      Add(m_dm, m_dm.TahlilTnm,
          {{"ACK", QString::fromUtf8(t.Name)}, {"NORMAL_TIP", 0}, {"HIZMET_REF", m_serviceRef.value(QLatin1String(kBloodCount))}, {"SIRANO", order++}, {"BIRIM_REF", units[t.Unit]}, {"CIHAZ_TEST_ADI", QString::fromLatin1(t.DeviceCode)}, {"E_MIN", t.MenMin}, {"E_MAX", t.MenMax}, {"K_MIN", t.WomenMin}, {"K_MAX", t.WomenMax}, {"LAB_FORMAT", QString::fromLatin1(t.Format)}, {"SECIM", 0}});

    // All departments share the same two examinations; Visits makes the same choice between 520030
    // and 520031 by code. The keys are stored in the order of kDepartments, which makes the
    // department number usable as an index.
    for (const TDepartmentDef& d : kDepartments)
      m_departments << Add(m_dm, m_dm.Bolum,
                           {{"ACK", QString::fromUtf8(d.Name)}, {"MEDULA_BRANS_KODU", QString::fromLatin1(d.Branch)}, {"HIZMET_REF", m_serviceRef.value(QStringLiteral("520030"))}, {"KONTROL_HIZMET_REF", m_serviceRef.value(QStringLiteral("520031"))}, {"RANDEVU_PERIYOT", 15}});
    // One list per department has to exist before the loop appends doctors by department number.
    m_doctorsOf.resize(Count(kDepartments));
    for (const TDoctorDef& d : kDoctors) {
      // The database key of the department, as against d.Department, which is the index.
      const int dept = m_departments[d.Department];
      // The department key is written twice, as a number in BOLUM_REF and as text in BOLUMLER. The
      // braces are evaluated from left to right, so the identity, the diploma number and the phone
      // are drawn in this order; moving these fields changes the data for a given seed.
      const int ref = Add(m_dm, m_dm.Personel,
                          {{"TIP", 0}, {"ADISOYADI", QString::fromUtf8(d.Name)}, {"SOYADI", QString::fromUtf8(d.Surname)}, {"UNVAN", QString::fromUtf8(d.Title)}, {"GOREVI", QStringLiteral("Hekim")}, {"BRANS", QString::fromLatin1(kDepartments[d.Department].Branch)}, {"DURUM", 0}, {"BOLUM_REF", dept}, {"BOLUMLER", QString::number(dept)}, {"TC_KIMLIK", UniqueIdentity()}, {"DIPLOMA_NO", QString::number(10000 + Pick(90000))}, {"CEPTEL", Phone()}});
      m_doctorsOf[d.Department] << ref;
      // A surgeon gets two rates, 20 percent for the examination group and 10 percent for the
      // procedure group. The other doctors get no rate row at all.
      if (d.Surgeon) {
        Add(m_dm, m_dm.Hakedis_Oran, {{"PERSONEL_REF", ref}, {"HIZMET_GRUP_REF", m_examGroup}, {"YUZDE", 20.0}, {"DURUM", 0}});
        Add(m_dm, m_dm.Hakedis_Oran, {{"PERSONEL_REF", ref}, {"HIZMET_GRUP_REF", m_procedureGroup}, {"YUZDE", 10.0}, {"DURUM", 0}});
      }
    }
  }

  // Leaves two lists with the same index: m_socials with the keys of the social securities and
  // m_unitsOf with the institution units that belong to each.
  void Institutions()
  {
    // Social securities: SGK, cash, contracted institutions, private insurance.
    struct TSocial {
      const char* name;
      // Index into m_priceTypes, which Catalogue has filled.
      int priceType;
      int cash;
      const char *medula, *snet;
    };
    // The order is relied on elsewhere: Patients draws the index by shares, Visits repeats the
    // price type column in socialPriceType and looks for the contracted patient under index 2.
    const TSocial socials[] = {{"SGK (Sosyal Güvenlik Kurumu)", 0, 0, "1", "1"},
                               {"Ücretli Hasta", 1, 1, "", "8"},
                               {"Anlaşmalı Kurum", 2, 0, "", "8"},
                               {"Özel Sağlık Sigortası", 2, 0, "", "8"}};
    int order = 1;
    for (const TSocial& s : socials)
      m_socials << Add(m_dm, m_dm.Sosyal_Guvence,
                       {{"ACK", QString::fromUtf8(s.name)}, {"FIYAT_TURU", m_priceTypes[s.priceType]}, {"SIRANO", order++}, {"PESIN", s.cash}, {"MEDULA_KOD", QString::fromLatin1(s.medula)}, {"SNET_KOD", QString::fromLatin1(s.snet)}});
    const int office = Add(m_dm, m_dm.Saymanlik, {{"KOD", QStringLiteral("S01")}, {"ACK", QStringLiteral("Çankaya Saymanlığı")}, {"DURUM", 0}});
    struct TInstitution {
      const char *code, *name, *unitCode, *unitName, *address, *taxOffice;
      // Index into socials: 2 for the contracted institutions, 3 for the insurance.
      int social;
    };
    const TInstitution institutions[] = {
        {"K001", "Çınaraltı Tekstil San. ve Tic. A.Ş.", "K001-01", "Çınaraltı Tekstil Genel Müdürlük",
         "Organize Sanayi Bölgesi 12. Cad. No:8", "Ostim", 2},
        {"K002", "Doğanbey Lojistik Ltd. Şti.", "K002-01", "Doğanbey Lojistik Esenboğa Deposu",
         "Esenboğa Yolu Üzeri No:41", "Yıldırım Beyazıt", 2},
        {"K003", "Işıkkent Sağlık Sigortası A.Ş.", "K003-01", "Işıkkent Sigorta Ankara Bölge Müdürlüğü",
         "Atatürk Blv. No:119 Kat:6", "Kavaklıdere", 3},
    };
    // One list for each social security. Those of SGK and of the cash patients stay empty, which
    // is how Patients knows that they have no unit.
    m_unitsOf.resize(m_socials.size());
    // Each institution becomes three rows, one below the other: the institution, a sub-institution
    // with the same code and name, and the unit. The unit's key is the one that patients,
    // admissions and the invoice carry.
    for (const TInstitution& k : institutions) {
      const int inst = Add(m_dm, m_dm.Kurum, {{"SAYMANLIK_REF", office}, {"KOD", QString::fromLatin1(k.code)}, {"ACK", QString::fromUtf8(k.name)}, {"DURUM", 0}});
      const int sub = Add(m_dm, m_dm.Kurum_Alt, {{"KOD", QString::fromLatin1(k.code)}, {"ACK", QString::fromUtf8(k.name)}, {"DURUM", 0}, {"KURUM_REF", inst}, {"SAYMAN_REF", office}});
      // The tax number has ten digits, from 1000000000 to 1899999999. Every unit takes the
      // contract price type, m_priceTypes[2], like the two social securities that have units.
      m_unitsOf[k.social] << Add(
          m_dm, m_dm.Kurum_Brm,
          {{"SAYMAN_REF", office}, {"KURUM_REF", inst}, {"ALT_KURUM_REF", sub}, {"KOD", QString::fromLatin1(k.unitCode)}, {"ACK", QString::fromUtf8(k.unitName)}, {"ADRES1", QString::fromUtf8(k.address)}, {"SEHIR", QStringLiteral("Ankara")}, {"ILCE", QString::fromUtf8(PickOf(kDistricts))}, {"VD", QString::fromUtf8(k.taxOffice)}, {"VN", QString::number(1000000000LL + m_rng.bounded(900000000u))}, {"TEL1", QStringLiteral("(312) %1 %2 %3").arg(200 + Pick(700)).arg(10 + Pick(90)).arg(10 + Pick(90))}, {"DURUM", 0}, {"TUR", 0}, {"FIYAT_TURU", m_priceTypes[2]}});
    }
  }

  // Draws everything in memory first, people and then their visits, and writes the patient rows at
  // the end, because a row holds the dates of the first and last visit. The visits themselves stay
  // in m_visits for the method that writes them.
  void Patients()
  {
    for (int i = 0; i < m_o.Patients; ++i) {
      TPatient p;
      p.Female = Chance(52);
      // Children come often to an out-patient centre; the rest spread over adult ages.
      p.Age = Chance(18) ? Pick(16) : 16 + Pick(70);
      // A single draw split into four shares: 0 to 67 SGK, 68 to 85 cash, 86 to 94 contracted, 95
      // to 99 insurance, that is 68, 18, 9 and 5 percent.
      const int roll = Pick(100);
      p.SocialSecurity = roll < 68 ? 0 : roll < 86 ? 1
                                     : roll < 95   ? 2
                                                   : 3;
      if (!m_unitsOf[p.SocialSecurity].isEmpty())
        p.Unit = m_unitsOf[p.SocialSecurity][Pick(int(m_unitsOf[p.SocialSecurity].size()))];
      // Age decides first, so someone of 60 or more gets 2 whatever the social security. The draw
      // for 3 takes place only for SGK patients below that age.
      p.WorkingStatus = p.Age >= 60 ? 2 : (p.SocialSecurity == 0 && Chance(5)) ? 3
                                                                               : 1;
      m_patients.push_back(p);
    }
    // The visits first: a file is opened on the day of its first visit.
    for (int i = 0; i < int(m_patients.size()); ++i) {
      // 70 percent have one visit; 80 percent of the rest, 24 in all, have two, and the remaining
      // 6 percent have three. Nobody is left without one, which the dates in the patient row count
      // on.
      const int visits = Chance(70) ? 1 : Chance(80) ? 2
                                                     : 3;
      for (int v = 0; v < visits; ++v) {
        TVisit w;
        w.Patient = i;
        // From 0 to 29 days back, with an extra share put on today so that the day's lists are not
        // empty. The second draw can give 0 too, so today gets a little more than 12 percent.
        int back = Chance(12) ? 0 : Pick(30);
        w.Date = m_o.Today.addDays(-back);
        // A Sunday moves forward to Monday. If today is itself a Sunday the visit stays, since the
        // next day would lie in the future; any earlier Sunday is at least one day back and lands
        // on today at the latest.
        if (w.Date.dayOfWeek() == Qt::Sunday)
          w.Date = w.Date.addDays(w.Date == m_o.Today ? 0 : 1);  // the centre is shut on Sundays
        // Quarter-hour steps from 08:30 (510) to 16:45 (510 + 15 × 33 = 1005).
        w.Minutes = 8 * 60 + 30 + 15 * Pick(34);
        m_visits.push_back(w);
      }
    }
    // The steps below depend on this order: which visit can be a control, the first and last
    // dates, the book numbers and the day's last admission. The stable sort keeps visits of the
    // same minute in the order they were drawn, so the result does not depend on the sorting
    // algorithm.
    std::stable_sort(m_visits.begin(), m_visits.end(), [](const TVisit& a, const TVisit& b) {
      return a.Date != b.Date ? a.Date < b.Date : a.Minutes < b.Minutes;
    });
    // A later visit is often the control of the first, in the same department.
    QHash<int, int> seenIn;
    for (TVisit& v : m_visits) {
      const auto seen = seenIn.constFind(v.Patient);
      // A first visit is not a control and takes no draw, as the right side is evaluated only for
      // a patient seen before.
      v.Control = seen != seenIn.constEnd() && Chance(50);
      // The iterator is read here, before the insert below changes the hash and may make it
      // invalid.
      v.Department = v.Control ? *seen : DepartmentFor(m_patients[size_t(v.Patient)]);
      // Holds the department of the latest visit, so a third visit can be the control of the
      // second when that one went elsewhere.
      seenIn.insert(v.Patient, v.Department);
    }
    // One date per patient, invalid at first. As the visits run in date order, the first one met
    // fills first, and last is overwritten until the latest remains.
    QList<QDate> first(m_patients.size()), last(m_patients.size());
    for (const TVisit& v : m_visits) {
      if (!first[v.Patient].isValid())
        first[v.Patient] = v.Date;
      last[v.Patient] = v.Date;
    }

    for (int i = 0; i < int(m_patients.size()); ++i) {
      // A reference, because the key of the written row goes back into the patient for Visits and
      // Invoice.
      TPatient& p = m_patients[size_t(i)];
      const QString name = QString::fromUtf8(p.Female ? PickOf(kFemaleNames) : PickOf(kMaleNames));
      const QString surname = AnsiUpperCaseTr(QString::fromUtf8(PickOf(kSurnames)));
      // Going back 1 to 360 days more than the full years keeps the age exact today: a patient of
      // 40 has had the fortieth birthday but not the forty-first. With age 0 the birth lies at
      // least a day back.
      const QDate born = m_o.Today.addYears(-p.Age).addDays(-1 - Pick(360));
      const QString address = QStringLiteral("%1 %2 No:%3 D:%4")
                                  .arg(QString::fromUtf8(PickOf(kQuarters)), QString::fromUtf8(PickOf(kStreets)))
                                  .arg(1 + Pick(120))
                                  .arg(1 + Pick(24));
      // MEDENIHAL is 0 below the age of 20 and for about a quarter of the others. A patient
      // without an institution gets a null BIRIM_REF, not 0, which Visits repeats on the
      // admission.
      p.Ref = Add(m_dm, m_dm.Kimlik,
                  {{"TCKIMLIK", UniqueIdentity()}, {"ADI", name}, {"SOYADI", surname}, {"CINSIYET", p.Female ? 1 : 0}, {"MEDENIHAL", p.Age < 20 ? 0 : Pick(4) == 0 ? 0
                                                                                                                                                                   : 1},
                   {"KANGRUP", Pick(8)},
                   {"BABA_ADI", QString::fromUtf8(PickOf(kMaleNames))},
                   {"ANA_ADI", QString::fromUtf8(PickOf(kFemaleNames))},
                   {"DOGTRH", Day(born)},
                   {"DOGYER", QString::fromUtf8(PickOf(kBirthPlaces))},
                   {"UYRUK", QStringLiteral("TR")},
                   {"CEPTEL", Phone()},
                   {"EVADR1", address},
                   {"ILCE", QString::fromUtf8(PickOf(kDistricts))},
                   {"SEHIR", QStringLiteral("Ankara")},
                   {"SOS_GUV_REF", m_socials[p.SocialSecurity]},
                   {"BIRIM_REF", p.Unit > 0 ? QVariant(p.Unit) : QVariant()},
                   {"EMEKLI", p.WorkingStatus},
                   {"ILKTRH", Day(first[i])},
                   {"SONTRH", Day(last[i])}});
    }
    m_sum.Patients = int(m_patients.size());
  }

  // Draws departments until one takes the patient, which gives equal chances to all that do. A boy
  // of 5 can land in three: children, eye, and ear, nose and throat. The loop ends because
  // internal medicine takes everyone from 16 and the children's department everyone below.
  int DepartmentFor(const TPatient& p)
  {
    for (;;) {
      const int d = Pick(Count(kDepartments));
      switch (kDepartments[d].Who) {
      case TWho::Anyone: return d;
      case TWho::Children:
        if (p.Age < 16)
          return d;
        break;
      case TWho::Women:
        if (p.Female && p.Age >= 16)
          return d;
        break;
      case TWho::Adults:
        if (p.Age >= 16)
          return d;
        break;
      case TWho::NotSmall:
        if (p.Age >= 8)
          return d;
        break;
      }
    }
  }

  // One service with its current prices for a price type, as the visit screens read it.
  std::unique_ptr<TKorQuery> ServicesPriced(int priceType)
  {
    // The query is handed to the caller open, and the caller owns it; it runs on the connection of
    // m_dm.
    auto q = std::make_unique<TKorQuery>(&m_dm.AppConnection);
    // The lateral part takes, for each service, the latest price of the given type not after
    // today; with two of the same date the higher REF wins. Being a left join, it keeps a service
    // without a price and gives it zeros and a KDV of 8, so that Visits can still find the row.
    // h.* passes on all the fields of the definition.
    q->SQL = QStringLiteral(
        "select h.*, g.GRUP as SINIF, g.KOD as GRUP_KODU, coalesce(f.KURUM_FIYAT, 0) as KURUM_FIYAT, "
        "coalesce(f.KISI_FIYAT, 0) as KISI_FIYAT, coalesce(f.KISI_FIYAT_CALISAN, 0) as KISI_FIYAT_CALISAN, "
        "coalesce(f.KISI_FIYAT_EMEKLI, 0) as KISI_FIYAT_EMEKLI, coalesce(f.KISI_FIYAT_SGK_PERSONELI, 0) as KISI_FIYAT_SGK_PERSONELI, "
        "coalesce(f.KISI_FARK_CALISAN, 0) as KISI_FARK_CALISAN, coalesce(f.KISI_FARK_EMEKLI, 0) as KISI_FARK_EMEKLI, "
        "coalesce(f.KISI_FARK_SGK_PERSONELI, 0) as KISI_FARK_SGK_PERSONELI, coalesce(f.KDV, 8) as KDV "
        "from TBL_HIZMET h join TBL_HIZMET_GRUP g on g.REF = h.HIZMET_GRUP_REF "
        "left join lateral (select p.* from TBL_HIZMET_FIYAT p where p.HIZMET_REF = h.REF and p.FIYAT_TURU = :FT "
        "and p.TRH <= :T order by p.TRH desc, p.REF desc limit 1) f on true order by h.REF");
    q->Params = {{QStringLiteral("FT"), priceType}, {QStringLiteral("T"), Day(m_o.Today)}};
    q->Open();
    return q;
  }

  // A few ICD codes, and the day's last admission diagnosed with two of them.
  void Diagnoses()
  {
    struct TIcd {
      const char *code, *text, *group;
      int notifiable;
    };
    // The first two are the ones used for the diagnoses below, and their codes are repeated there
    // as text, so these rows must stay in front.
    const TIcd codes[] = {{"J06.9", "Akut üst solunum yolu enfeksiyonu, tanımlanmamış", "J00-J06", 0},
                          {"R50.9", "Ateş, tanımlanmamış", "R50-R69", 0},
                          {"I10", "Esansiyel (primer) hipertansiyon", "I10-I15", 0},
                          {"E11.9", "Tip 2 diabetes mellitus, komplikasyonsuz", "E10-E14", 0},
                          {"M54.5", "Bel ağrısı", "M50-M54", 0},
                          {"A09", "İshal ve gastroenterit, enfeksiyöz kökenli olduğu varsayılan", "A00-A09", 1}};
    QList<int> refs;
    for (const TIcd& c : codes)
      refs << Add(m_dm, m_dm.Icd_Tanim, {{"KOD", QString::fromLatin1(c.code)}, {"ACK", QString::fromUtf8(c.text)}, {"GRUP_KODU", QString::fromLatin1(c.group)}, {"BZBH", c.notifiable}});
    // 0 when no visit fell on today; the code definitions are then written without any diagnosis.
    const int admission = m_sum.LastAdmissionRef;
    if (admission <= 0)
      return;
    const int first = Add(m_dm, m_dm.Tanilar, {{"HSTKABUL_REF", admission}, {"ICD_REF", refs[0]}, {"TIP", 2}, {"BIRINCIL", 1}});
    const int second = Add(m_dm, m_dm.Tanilar, {{"HSTKABUL_REF", admission}, {"ICD_REF", refs[1]}, {"TIP", 1}, {"BIRINCIL", 0}});
    // The admission keeps its own copy of the diagnoses as text: the keys of the two rows just
    // written and their codes, in the same order. That is why the rows have to be there first.
    m_dm.KayitGuncelle2(m_dm.HstKabul, QStringLiteral("REF = ") + QString::number(admission),
                        {QStringLiteral("ICD_REFLERI"), QStringLiteral("ICD_KODLARI")},
                        {QStringLiteral("%1, %2").arg(first).arg(second), QStringLiteral("J06.9, R50.9")});
  }

  // The examinations the SağlıkNet2 list sends: the normal examination is a main
  // examination (package state 1, type 7) by its definition, the control examination by
  // each line. Yesterday's last admission with more lines than one is closed, its services
  // go into the document, and one of its other lines is a diabetes package (type 42) with
  // its details; the other admissions stay open.
  void SaglikNet()
  {
    // Changes the definition after the visits were written, so the lines already there do not
    // follow by themselves and are updated separately below.
    m_dm.KayitGuncelle2(m_dm.Hizmet, QStringLiteral("KOD = ?"), {QStringLiteral("520030")},
                        {QStringLiteral("MSVS_DURUM"), QStringLiteral("MSVS_TIP")}, {1, 7});
    // Its lines took the definition's empty values when they were written: now they leave
    // the state and type to the definition.
    m_dm.KayitGuncelle2(m_dm.Alinan_Hizmet, QStringLiteral("HIZMET_KOD = ?"), {QStringLiteral("520030")},
                        {QStringLiteral("MSVS_PAKET_DURUM"), QStringLiteral("MSVS_TIP")}, {QVariant(), QVariant()});
    m_dm.KayitGuncelle2(m_dm.Alinan_Hizmet, QStringLiteral("HIZMET_KOD = ?"), {QStringLiteral("520031")},
                        {QStringLiteral("MSVS_PAKET_DURUM"), QStringLiteral("MSVS_TIP")}, {1, 7});
    const QDate dun = m_o.Today.addDays(-1);
    QSqlQuery q = m_dm.AppConnection.Exec(
        QStringLiteral("SELECT a.HSTKABUL_REF, max(a.REF) FROM TBL_ALINAN_HIZMET a JOIN TBL_HSTKABUL h ON h.REF = a.HSTKABUL_REF "
                       "WHERE h.TRH = ? AND a.HIZMET_KOD NOT IN ('520030', '520031') GROUP BY a.HSTKABUL_REF "
                       "HAVING count(*) >= 1 AND (SELECT count(*) FROM TBL_ALINAN_HIZMET b WHERE b.HSTKABUL_REF = a.HSTKABUL_REF) > 1 "
                       "ORDER BY 1 DESC LIMIT 1"),
        {Day(dun)});
    // Yesterday may have no such admission, for instance when it was a Sunday, whose visits were
    // moved to Monday. Then nothing is closed and the two keys in the summary are not set.
    if (!q.next())
      return;
    const int admission = q.value(0).toInt();
    const int line = q.value(1).toInt();
    // Both values are copied out above, as they cannot be read from the query once it is finished.
    q.finish();
    m_dm.KayitGuncelle2(m_dm.HstKabul, QStringLiteral("REF = ?"), {admission},
                        {QStringLiteral("KAPATMA_TRH"), QStringLiteral("KAPATMA_SAAT")}, {Day(dun), QStringLiteral("17:00")});
    // The package line gets its own state and type; the update after it leaves this line out
    // through REF <> ?.
    m_dm.KayitGuncelle2(m_dm.Alinan_Hizmet, QStringLiteral("REF = ?"), {line},
                        {QStringLiteral("MSVS_PAKET_DURUM"), QStringLiteral("MSVS_TIP")}, {2, 42});
    // Its services go into the examination document.
    m_dm.KayitGuncelle2(m_dm.Alinan_Hizmet, QStringLiteral("HSTKABUL_REF = ? AND REF <> ?"), {admission, line},
                        {QStringLiteral("SNET_DURUM_GI")}, {0});
    // KAYNAK_REF ties the details to the line, and MSVS_TIP repeats its type 42, so the two must
    // change together. Where an ADI stands beside a KODU of the same number, it is the text of
    // that code.
    Add(m_dm, m_dm.MsvsDetay,
        {{"KAYNAK_TIP", 0}, {"KAYNAK_REF", line}, {"MSVS_TIP", 42}, {"KODU1", QStringLiteral("20200115")}, {"KODU2", QStringLiteral("95")}, {"KODU3", QStringLiteral("102")}, {"KODU4", QStringLiteral("1")}, {"ADI4", QStringLiteral("Var")}, {"KODU5", QStringLiteral("0")}, {"ADI5", QStringLiteral("Yok")}, {"KODU6", QStringLiteral("20210301")}, {"KODU9", QStringLiteral("1")}, {"ADI9", QStringLiteral("Düzenli")}, {"KODU10", QStringLiteral("1")}, {"ADI10", QStringLiteral("Önerildi")}, {"KODU11", QStringLiteral("2")}, {"ADI11", QStringLiteral("Oral antidiyabetik")}, {"KODU21", QStringLiteral("1")}, {"ADI21", QStringLiteral("Normal")}, {"KODU22", QStringLiteral("1")}, {"ADI22", QStringLiteral("Verildi")}, {"KODU25", QStringLiteral("1")}, {"ADI25", QStringLiteral("Kontrol")}});
    m_sum.SaglikNetClosedAdmissionRef = admission;
    m_sum.SaglikNetPackageLineRef = line;
  }

  // Writes, for each visit in order of time, the admission, its service lines and, if the patient
  // pays, the receipts. On the way it picks the admission to be invoiced and the last one of
  // today, which the later steps start from.
  void Visits()
  {
    // One open price query per price type, in the order of m_priceTypes, made once and searched
    // again for every visit instead of being run each time.
    std::vector<std::unique_ptr<TKorQuery>> priced;
    for (int t : m_priceTypes)
      priced.push_back(ServicesPriced(t));
    // The price type for each social security, the same numbers as in socials of Institutions; the
    // two must change together.
    const int socialPriceType[] = {0, 1, 2, 2};
    // Counts over the sorted visits, so the book numbers rise with date and time, starting from 1.
    int bookNo = 0;
    for (const TVisit& v : m_visits) {
      const TPatient& p = m_patients[size_t(v.Patient)];
      const TDepartmentDef& dept = kDepartments[v.Department];
      const QList<int>& doctors = m_doctorsOf[v.Department];
      const int doctor = doctors[Pick(int(doctors.size()))];
      const QString time = QStringLiteral("%1:%2").arg(v.Minutes / 60, 2, 10, QLatin1Char('0')).arg(v.Minutes % 60, 2, 10, QLatin1Char('0'));
      // A control is marked by GEL_NEDEN 1 and has a fixed complaint; only other visits draw one
      // from the department's list.
      const int admission = Add(
          m_dm, m_dm.HstKabul,
          {{"KIMLIK_REF", p.Ref}, {"TRH", Day(v.Date)}, {"SAAT", time}, {"GEL_NEDEN", v.Control ? 1 : 0}, {"DOKTOR_REF", doctor}, {"BOLUM_REF", m_departments[v.Department]}, {"SOS_GUV_REF", m_socials[p.SocialSecurity]}, {"BIRIM_REF", p.Unit > 0 ? QVariant(p.Unit) : QVariant()}, {"MEDULA_CALISMA_DURUMU", p.WorkingStatus}, {"DEFTER_KAYIT_NO", ++bookNo}, {"SIKAYET", v.Control ? QStringLiteral("Kontrol") : QString::fromUtf8(dept.Complaints[Pick(4)])}});
      ++m_sum.Admissions;
      // Visits come in order of time, so the last assignment leaves the latest admission of today.
      if (v.Date == m_o.Today) {
        ++m_sum.AdmissionsToday;
        m_sum.LastAdmissionRef = admission;
      }
      // Takes the first suitable admission and no other: a contracted patient with a unit, before
      // today, and not a control, whose examination has no price. 0 in m_invoiceAdmission means
      // that none has been found yet.
      if (p.Unit > 0 && p.SocialSecurity == 2 && v.Date < m_o.Today && !v.Control && !m_invoiceAdmission) {
        m_invoiceAdmission = admission;
        m_invoiceUnit = p.Unit;
        // An index into m_patients, unlike the two keys above it.
        m_invoicePatient = v.Patient;
      }

      // The services of the visit: its examination and what the doctor asked for.
      QStringList codes{v.Control ? QStringLiteral("520031") : QStringLiteral("520030")};
      if (!v.Control) {
        // Up to three draws, of which a repeated service is dropped, so a visit can have fewer
        // further lines than draws. In the eye department, with its single further service, three
        // draws still make one line.
        const int extras = Pick(4);
        for (int e = 0; e < extras; ++e) {
          const QString c = QString::fromLatin1(dept.Extras[size_t(Pick(int(dept.Extras.size())))]);
          if (!codes.contains(c))
            codes << c;
        }
      }
      TKorQuery& services = *priced[size_t(socialPriceType[p.SocialSecurity])];
      // The admission and the patient as data sets of one row, in the form AlinanHizmetKontrol
      // takes them. The line query asks for REF = -1 to start without rows and serves only to
      // append new ones.
      auto hk = m_dm.CloneQuery(m_dm.HstKabul, QStringLiteral("REF = :R"), QString(), {{QStringLiteral("R"), admission}});
      auto km = m_dm.CloneQuery(m_dm.Kimlik, QStringLiteral("REF = :R"), QString(), {{QStringLiteral("R"), p.Ref}});
      auto line = m_dm.CloneQuery(m_dm.Alinan_Hizmet, QStringLiteral("REF = -1"), QString());
      // The keys of the lines the patient has to pay something for, handed to Collect once all
      // lines are written.
      QList<int> owing;
      int minute = v.Minutes;
      for (const QString& code : codes) {
        // Moves the shared query to the service, and the calls below read the row it stands on, so
        // this has to come before them. The search also catches a code that is not in the
        // catalogue and names it in the error.
        if (!services.Locate(QStringLiteral("REF"), m_serviceRef.value(code)))
          throw EKorError(QStringLiteral("Gösterim verisi: %1 kodlu hizmet bulunamadı.").arg(code));
        line->Append();
        Set(*line, "HSTKABUL_REF", admission);
        Set(*line, "TRH", Day(v.Date));
        Set(*line, "SAAT", QStringLiteral("%1:%2").arg(minute / 60, 2, 10, QLatin1Char('0')).arg(minute % 60, 2, 10, QLatin1Char('0')));
        // Lines follow each other by five minutes: a visit at 08:30 with three lines has 08:30,
        // 08:35 and 08:40, and its receipts are written for 08:55.
        minute += 5;
        // Has to run before the amounts: the quantities and prices multiplied below are not set
        // here but read from the line after this call.
        m_dm.AlinanHizmetKontrol(*line, services, hk.get(), km.get(), true);
        // The line's amounts, as the visit screen works them out from prices and quantities.
        const double kurum = KorRound2(Num(*line, "KURUM_MIKTAR") * Num(*line, "KURUM_FIYAT"));
        // Each side is rounded to two places by itself before they are added, so TOPLAM is the sum
        // of the two stored parts.
        const double kisi = KorRound2(Num(*line, "KISI_MIKTAR") * Num(*line, "KISI_FIYAT"));
        Set(*line, "KURUM_TOPLAM", kurum);
        // No discounts are given in the demonstration, so each TUTAR equals its TOPLAM; a discount
        // added here would have to be taken off in the amounts as well.
        Set(*line, "KURUM_INDIRIM_YUZDE", 0.0);
        Set(*line, "KURUM_INDIRIM", 0.0);
        Set(*line, "KURUM_TUTAR", kurum);
        Set(*line, "KISI_TOPLAM", kisi);
        Set(*line, "KISI_INDIRIM_YUZDE", 0.0);
        Set(*line, "KISI_INDIRIM", 0.0);
        Set(*line, "KISI_TUTAR", kisi);
        Set(*line, "FIYAT", Num(*line, "KURUM_FIYAT"));
        Set(*line, "TOPLAM", kurum + kisi);
        Set(*line, "INDIRIM_YUZDE", 0.0);
        Set(*line, "INDIRIM", 0.0);
        Set(*line, "TUTAR", kurum + kisi);
        Set(*line, "KDVOR", services.FieldByName(QStringLiteral("KDV")).AsFloat());
        // Must come before the key is read below, and before Collect, which looks up the debt by
        // that key.
        line->Post();
        ++m_sum.ServiceLines;
        if (kisi > 0)
          owing << line->FieldByName(QStringLiteral("REF")).AsInteger();
      }

      // Most patients pay at the desk before they leave; some of today's have not yet.
      if (!owing.isEmpty() && (v.Date < m_o.Today ? Chance(85) : Chance(40)))
        Collect(admission, owing, v.Date, minute + 10);
    }
    // Can happen with few patients, since about 9 in 100 are contracted and the visit must also
    // lie before today. The error undoes the whole load, as Invoice cannot work without an
    // admission.
    if (!m_invoiceAdmission)
      throw EKorError(QStringLiteral("Gösterim verisi: faturalanacak kurum hastası çıkmadı."));
    m_sum.InvoiceAdmissionRef = m_invoiceAdmission;
  }

  // A collection receipt for each debt of the lines, as the cash desk writes it.
  void Collect(int admission, const QList<int>& lines, const QDate& day, int minutes)
  {
    // Drawn once per call, so all the receipts of a visit are paid in the same way.
    const int kind = m_paymentKinds[Pick(int(m_paymentKinds.size()))];
    const QString time = QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
    for (int line : lines) {
      // The amount is read back from the debt row of the line and not worked out again, so receipt
      // and debt agree to the last digit. A line without a debt row stops the load.
      QSqlQuery debt = m_dm.AppConnection.Exec(
          QStringLiteral("SELECT BORC, HIZMET_ACK FROM TBL_CHISLEM WHERE KAYNAK_TIP = 0 AND TIP = 0 AND KAYNAK_REF = ?"), {line});
      if (!debt.next())
        throw EKorError(QStringLiteral("Gösterim verisi: %1 numaralı hizmet satırının borç kaydı yok.").arg(line));
      const double amount = debt.value(0).toDouble();
      const QString service = debt.value(1).toString();
      debt.finish();
      // The receipt points to the same line as the debt through KAYNAK_TIP and KAYNAK_REF and
      // carries the amount with the opposite sign: a debt of 25 gets a TUTAR of -25. TIP 10 tells
      // it from the debt, which has 0. Each receipt takes its own number from GetFIS.
      Add(m_dm, m_dm.CHIslem,
          {{"TIP", 10}, {"TRH", QDateTime(day, QTime(minutes / 60, minutes % 60))}, {"SAAT", time}, {"VADE_TRH", Day(day)}, {"FIS", m_dm.GetFIS(fisturuTAHSILAT, 0, true)}, {"PERSONEL_REF", m_cashier}, {"VEZNE_REF", m_cashier}, {"CARI_REF", admission}, {"ACK1", QStringLiteral("Hastadan tahsilat")}, {"ACK2", QString()}, {"ODEME_TUR_REF", kind}, {"KAYNAK_TIP", 0}, {"KAYNAK_REF", line}, {"HIZMET_ACK", service}, {"HIZMET_REF", QVariant()}, {"TUTAR", -amount}, {"DURUM", 0}});
      ++m_sum.Collections;
    }
  }

  // The institution invoice of one contracted patient's visit: one line per service code.
  void Invoice()
  {
    // Relies on Visits having found an admission; without one the index would point to the first
    // patient, which the error at the end of Visits rules out.
    const TPatient& p = m_patients[size_t(m_invoicePatient)];
    // Only the institution's price is read, not the patient's part. Ordering by REF puts the
    // invoice lines in the order the services were written.
    QSqlQuery q = m_dm.AppConnection.Exec(QStringLiteral(
                                              "SELECT a.HIZMET_KOD, a.HIZMET_ACK, a.HIZMET_REF, a.HIZMET_SINIF, a.KURUM_FIYAT, COALESCE(a.KDVOR, 8), a.TRH, "
                                              "h.DOKTOR_REF, k.ADI || ' ' || k.SOYADI FROM TBL_ALINAN_HIZMET a JOIN TBL_HSTKABUL h ON h.REF = a.HSTKABUL_REF "
                                              "JOIN TBL_KIMLIK k ON k.REF = h.KIMLIK_REF WHERE a.HSTKABUL_REF = ? ORDER BY a.REF"),
                                          {m_invoiceAdmission});
    // One invoice line being gathered; count is the number of service lines with this code and
    // becomes the quantity.
    struct TLine {
      QString code, name;
      QVariant service, kind;
      double price, vat;
      int count;
    };
    QList<TLine> lines;
    QVariant doctor, day;
    QString title;
    // Doctor, day and patient name repeat in every row, so keeping those of the last one is
    // enough.
    while (q.next()) {
      doctor = q.value(7);
      day = q.value(6);
      title = q.value(8).toString();
      const QString code = q.value(0).toString();
      // A repeated code raises the quantity and keeps the price of its first line. Visits writes a
      // code once per admission, so its lines each get the quantity 1.
      auto same = std::find_if(lines.begin(), lines.end(), [&](const TLine& l) { return l.code == code; });
      if (same != lines.end())
        ++same->count;
      else
        lines.append({code, q.value(1).toString(), q.value(2), q.value(3), q.value(4).toDouble(), q.value(5).toDouble(), 1});
    }
    q.finish();

    const QString number = m_dm.GetFIS(fisturuFatura, 7, true);
    // Written first with zero totals, because the lines need its key in FISREF; the totals follow
    // when the lines are there.
    const int invoice = Add(m_dm, m_dm.Fatura,
                            {{"FISNO", number}, {"TRH", day}, {"BELGE", QString()}, {"TIPI", 7}, {"CARI_REF", m_invoiceAdmission}, {"DEPO_REF", 1}, {"DOKTOR_REF", doctor}, {"ODEME", 0}, {"AK", 0}, {"ACK1", QString()}, {"UNVAN", title}, {"BIRIM_REF", m_invoiceUnit}, {"HSTKABUL_REF", m_invoiceAdmission}, {"KIMLIK_REF", p.Ref}, {"HIZMET_REF", 0}, {"YAZDIR", 0}, {"TOPLAM", 0.0}, {"TUTAR", 0.0}});
    int row = 0;
    for (const TLine& l : lines) {
      // The tax is worked out from the rounded subtotal: one examination at 600 with a rate of 8
      // gives 600 and 48, and a TOPLAM of 648.
      const double aratop = KorRound2(l.count * l.price);
      const double vat = KorRound2(l.vat * aratop / 100.0);
      Add(m_dm, m_dm.FaturaSatir,
          {{"STKREF", l.service}, {"FISREF", invoice}, {"CRREF", m_invoiceAdmission}, {"DEPOREF", 1}, {"SATIR", ++row}, {"STKOD", l.code}, {"STACIK", l.name}, {"TUR", 7}, {"MIKTAR", double(l.count)}, {"BIRIM", QStringLiteral("ADET")}, {"FIYAT", l.price}, {"TARIH", day}, {"IND", 0.0}, {"KDV", l.vat}, {"ARATOP", aratop}, {"TOP_IND", 0.0}, {"TOP_KDV", vat}, {"TOPLAM", aratop + vat}, {"ACK1", QString()}, {"BARKOD", l.code}, {"HIZMET_TURU", l.kind}});
    }
    // Reads the header back as a data set, since FaturaToplamBul works on an open row, and lets it
    // fill the totals from the line table. All lines must be written by now, and Post is what
    // stores the result.
    auto header = m_dm.CloneQuery(m_dm.Fatura, QStringLiteral("REF = :R"), QString(), {{QStringLiteral("R"), invoice}});
    header->Edit();
    m_dm.FaturaToplamBul(*header, QStringLiteral("TBL_FATURA_SATIR"));
    header->Post();
    m_sum.InvoiceRef = invoice;
  }

  TDM& m_dm;
  DemoData::TOptions m_o;
  // The only source of chance in the load, used by every step in turn.
  QRandomGenerator m_rng;
  DemoData::TSummary m_sum;
  // Numbers given so far, read and extended only by UniqueIdentity.
  QSet<QString> m_identities;
  int m_cashier = 0, m_examGroup = 0, m_procedureGroup = 0;
  // Database keys in the order of the tables they came from; the positions serve as indexes in the
  // other steps, so these lists must not be sorted or thinned out.
  QList<int> m_paymentKinds, m_priceTypes, m_departments, m_socials;
  // Lists of keys by department number and by social security index.
  QList<QList<int>> m_doctorsOf, m_unitsOf;
  QHash<QString, int> m_serviceRef;
  // TVisit::Patient and m_invoicePatient are positions in this vector, so its order must stay as
  // drawn; only m_visits is sorted.
  std::vector<TPatient> m_patients;
  std::vector<TVisit> m_visits;
  int m_invoiceAdmission = 0, m_invoiceUnit = 0, m_invoicePatient = 0;
};

}  // namespace

namespace DemoData {

// Adds the two check digits of a Turkish identity number. For 123456789 the odd places sum to 25
// and the even ones to 20; 7 × 25 - 20 = 155 gives the tenth digit 5, and 25 + 20 + 5 = 50 gives
// the eleventh digit 0: 12345678950.
QString IdentityNumber(quint32 firstNineDigits)
{
  // Brings any input to nine digits: a shorter number is padded with zeros in front, and of a
  // ten-digit one the last nine are kept.
  const QString nine = QString::number(firstNineDigits).rightJustified(9, QLatin1Char('0')).right(9);
  int d[9];
  for (int i = 0; i < 9; ++i)
    d[i] = nine[i].digitValue();
  // Places are counted from 1, so the odd ones are the indexes 0, 2, 4, 6 and 8.
  const int odd = d[0] + d[2] + d[4] + d[6] + d[8];
  const int even = d[1] + d[3] + d[5] + d[7];
  // The remainder of a negative number is negative in C++, so 10 is added before the second one.
  // For 010101010 the sums are 0 and 4: -4 becomes 6.
  const int tenth = ((7 * odd - even) % 10 + 10) % 10;
  const int eleventh = (odd + even + tenth) % 10;
  return nine + QString::number(tenth) + QString::number(eleventh);
}

// The caller gets a summary only after a successful commit; otherwise it gets the exception and
// the database keeps nothing of the load.
TSummary Load(TDM& dm, const TOptions& options)
{
  TLoader loader(dm, options);
  dm.StartTransaction();
  try {
    // Run and the commit stand in the same try, so a commit that fails is followed by a rollback
    // as well.
    const TSummary s = loader.Run();
    dm.CommitTransaction();
    return s;
  } catch (...) {
    // A rollback can throw too, for example on a lost connection; its own try keeps that from
    // replacing the exception being handled.
    try {
      dm.RollbackTransaction();
    } catch (...) {
      // the failure that stopped the load is the one to report
    }
    // Passes on the original exception with its type, so a caller can still catch an EKorError as
    // such.
    throw;
  }
}

}  // namespace DemoData
