#include "HizmetSatiri.h"

#include "DM.h"
#include "KorError.h"
#include "KorMoney.h"

#include <QDate>
#include <QLocale>
#include <array>
#include <cstring>

namespace {
// The columns the recalculation follows, in the order of the line's amount panel.
const std::array<const char*, 18> kTutarAlanlari{
    "KURUM_MIKTAR", "KURUM_FIYAT", "KURUM_TOPLAM", "KURUM_INDIRIM_YUZDE", "KURUM_INDIRIM", "KURUM_TUTAR",
    "KISI_MIKTAR", "KISI_FIYAT", "KISI_TOPLAM", "KISI_INDIRIM_YUZDE", "KISI_INDIRIM", "KISI_TUTAR",
    "MIKTAR", "FIYAT", "TOPLAM", "INDIRIM_YUZDE", "INDIRIM", "KDVOR"};

double HizmetSatiriNum(TKorDataSet& ds, const QString& f) { return ds.FieldByName(f).AsFloat(); }
void HizmetSatiriSet(TKorDataSet& ds, const QString& f, double v)
{
  TKorField fld = ds.FieldByName(f);
  if (fld.IsNull() || fld.AsFloat() != v)
    fld.SetValue(v);
}

// One side (KURUM_ or KISI_) of the line.
void Taraf(TKorDataSet& L, const QString& p, const QString& changed)
{
  const double toplam = KorRound2(HizmetSatiriNum(L, p + QLatin1String("MIKTAR")) * HizmetSatiriNum(L, p + QLatin1String("FIYAT")));
  HizmetSatiriSet(L, p + QLatin1String("TOPLAM"), toplam);
  if (changed == p + QLatin1String("INDIRIM_YUZDE")) {
    HizmetSatiriSet(L, p + QLatin1String("INDIRIM"), KorRound2(toplam * HizmetSatiriNum(L, p + QLatin1String("INDIRIM_YUZDE")) / 100.0));
  } else if (changed == p + QLatin1String("INDIRIM")) {
    // Nothing to take a share of: the discount is no percentage of it.
    const double yuzde = toplam == 0 ? 0.0 : KorRound2(HizmetSatiriNum(L, p + QLatin1String("INDIRIM")) * 100.0 / toplam);
    HizmetSatiriSet(L, p + QLatin1String("INDIRIM_YUZDE"), yuzde);
  }
  HizmetSatiriSet(L, p + QLatin1String("TUTAR"), KorRound2(toplam - HizmetSatiriNum(L, p + QLatin1String("INDIRIM"))));
}
}  // namespace

bool AlinanHizmetTutarAlani(const QString& field)
{
  for (const char* f : kTutarAlanlari)
    if (field.compare(QLatin1String(f), Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

namespace {
void Toplamlar(TKorDataSet& L)
{
  HizmetSatiriSet(L, QStringLiteral("MIKTAR"), HizmetSatiriNum(L, QStringLiteral("KURUM_MIKTAR")));
  HizmetSatiriSet(L, QStringLiteral("FIYAT"), HizmetSatiriNum(L, QStringLiteral("KURUM_FIYAT")));
  HizmetSatiriSet(L, QStringLiteral("TOPLAM"), KorRound2(HizmetSatiriNum(L, QStringLiteral("KURUM_TOPLAM")) + HizmetSatiriNum(L, QStringLiteral("KISI_TOPLAM"))));
  HizmetSatiriSet(L, QStringLiteral("INDIRIM"), KorRound2(HizmetSatiriNum(L, QStringLiteral("KURUM_INDIRIM")) + HizmetSatiriNum(L, QStringLiteral("KISI_INDIRIM"))));
  HizmetSatiriSet(L, QStringLiteral("TUTAR"), KorRound2(HizmetSatiriNum(L, QStringLiteral("KURUM_TUTAR")) + HizmetSatiriNum(L, QStringLiteral("KISI_TUTAR"))));
}

// Whether the current edit changed the column (a new row: whether it holds a value).
bool Degisti(TKorDataSet& L, const QString& f)
{
  TKorField fld = L.FieldByName(f);
  if (L.State() == TDataSetState::dsInsert)
    return !fld.IsNull();
  const QVariant old = fld.OldValue();
  if (old.isNull() != fld.IsNull())
    return true;
  return !fld.IsNull() && old.toDouble() != fld.AsFloat();
}

// A discount is a share of its side's total: a rate of 0 to 100, an amount of 0 to the total.
// The box typed is named first: the other one only follows from it.
void IndirimSiniri(TKorDataSet& L, const QString& p, const char* kutu, bool tutarYazildi)
{
  const double yuzde = HizmetSatiriNum(L, p + QLatin1String("INDIRIM_YUZDE"));
  const double toplam = HizmetSatiriNum(L, p + QLatin1String("TOPLAM"));
  const double indirim = HizmetSatiriNum(L, p + QLatin1String("INDIRIM"));
  const bool oranDisi = yuzde < 0 || yuzde > 100;
  const bool tutarDisi = indirim < 0 || indirim > toplam + 0.005;
  if (oranDisi && !(tutarYazildi && tutarDisi))
    throw EKorError(QStringLiteral("\"%1 İndirim %\" alanına 0 ile 100 arasında bir sayı yazın.").arg(QString::fromUtf8(kutu)));
  if (tutarDisi)
    throw EKorError(QStringLiteral("\"%1 İndirim Tutar\" alanına 0 ile %2 (satırın toplamı) arasında bir tutar yazın.")
                        .arg(QString::fromUtf8(kutu), QLocale(QLocale::Turkish, QLocale::Turkey).toString(toplam, 'f', 2)));
}
}  // namespace

void AlinanHizmetHesapla(TKorDataSet& L, const QString& changedField)
{
  const QString changed = changedField.toUpper();
  Taraf(L, QStringLiteral("KURUM_"), changed);
  Taraf(L, QStringLiteral("KISI_"), changed);
  Toplamlar(L);
}

bool AlinanHizmetTutarlariniYaz(TKorDataSet& L)
{
  for (const char* f : kTutarAlanlari)
    if (L.FindField(QLatin1String(f)) < 0)
      return false;
  if (L.FindField(QStringLiteral("TUTAR")) < 0)
    return false;
  // A line without any price (a drug, or amounts written as they are) keeps its amounts.
  if (L.FieldByName(QStringLiteral("KURUM_FIYAT")).IsNull() && L.FieldByName(QStringLiteral("KISI_FIYAT")).IsNull())
    return false;
  const double miktar = L.FieldByName(QStringLiteral("MIKTAR")).IsNull() ? 1.0 : HizmetSatiriNum(L, QStringLiteral("MIKTAR"));
  bool toplamlar = false;
  for (const char* f : {"TOPLAM", "INDIRIM", "TUTAR"})
    toplamlar = toplamlar || L.FieldByName(QLatin1String(f)).IsNull();
  for (const char* p : {"KURUM_", "KISI_"}) {
    const QString on = QLatin1String(p);
    auto alan = [&](const char* f) { return on + QLatin1String(f); };
    // A side is worked out when its amounts are missing or what they follow from changed;
    // an amount typed over them alone stays as typed.
    bool girdi = false;
    for (const char* f : {"MIKTAR", "FIYAT", "INDIRIM_YUZDE", "INDIRIM"})
      girdi = girdi || Degisti(L, alan(f));
    const bool yazildi = !girdi && Degisti(L, alan("TUTAR"));
    const bool hesapla = girdi || (!yazildi && (L.FieldByName(alan("TOPLAM")).IsNull() || L.FieldByName(alan("TUTAR")).IsNull()));
    toplamlar = toplamlar || girdi || Degisti(L, alan("TUTAR"));
    // The side's discount follows whichever of its rate and amount was changed alone.
    const bool yuzde = Degisti(L, alan("INDIRIM_YUZDE"));
    const bool tutar = Degisti(L, alan("INDIRIM"));
    if (L.FieldByName(alan("MIKTAR")).IsNull())
      L.FieldByName(alan("MIKTAR")).SetValue(miktar);
    for (const char* f : {"INDIRIM_YUZDE", "INDIRIM"})
      if (L.FieldByName(alan(f)).IsNull())
        L.FieldByName(alan(f)).SetValue(0.0);
    if (L.FieldByName(alan("TOPLAM")).IsNull())
      HizmetSatiriSet(L, alan("TOPLAM"), KorRound2(HizmetSatiriNum(L, alan("MIKTAR")) * HizmetSatiriNum(L, alan("FIYAT"))));
    if (hesapla) {
      QString changed;
      if (yuzde && !tutar)
        changed = alan("INDIRIM_YUZDE");
      else if (tutar && !yuzde)
        changed = alan("INDIRIM");
      Taraf(L, on, changed);
    }
    // An amount typed alone is what the side is charged: what it leaves of the side's total is
    // the side's discount, so the line's total, discount and amount still agree. It can be no
    // more than the total (a higher charge is a higher price) and not below nothing.
    if (yazildi) {
      const double toplam = HizmetSatiriNum(L, alan("TOPLAM"));
      const double tutar = HizmetSatiriNum(L, alan("TUTAR"));
      if (tutar < -0.005 || tutar > toplam + 0.005)
        throw EKorError(QStringLiteral("\"%1 Tutar\" alanına 0 ile %2 (satırın toplamı) arasında bir tutar yazın; daha fazlası "
                                       "için fiyatı değiştirin.")
                            .arg(QString::fromUtf8(std::strcmp(p, "KURUM_") == 0 ? "Kurum" : "Kişi"),
                                 QLocale(QLocale::Turkish, QLocale::Turkey).toString(toplam, 'f', 2)));
      const double indirim = KorRound2(toplam - tutar);
      HizmetSatiriSet(L, alan("INDIRIM"), indirim);
      HizmetSatiriSet(L, alan("INDIRIM_YUZDE"), toplam == 0 ? 0.0 : KorRound2(indirim * 100.0 / toplam));
    }
    // What this save changes is checked; a stored line saved for another reason is not refused.
    if (girdi)
      IndirimSiniri(L, on, std::strcmp(p, "KURUM_") == 0 ? "Kurum" : "Kişi", tutar && !yuzde);
  }
  if (toplamlar)
    Toplamlar(L);
  return true;
}

bool AlinanHizmetKurumPayiYaz(TDM& dm, const QVariant& AlinanHizmetRef, double Tutar, const QStringList& Alanlar,
                              const QVariantList& Degerler)
{
  auto q = dm.CloneQuery(dm.Alinan_Hizmet, QStringLiteral("REF = :L"), QString(), {{QStringLiteral("L"), AlinanHizmetRef}});
  if (q->IsEmpty())
    return false;
  q->Edit();
  for (qsizetype i = 0; i < Alanlar.size() && i < Degerler.size(); ++i)
    q->FieldByName(Alanlar[i]).SetValue(Degerler[i]);
  q->FieldByName(QStringLiteral("KURUM_TOPLAM")).SetValue(Tutar);
  q->FieldByName(QStringLiteral("KURUM_TUTAR")).SetValue(Tutar);
  q->Post();
  return true;
}

// The data set tells its observers that the current row changed, not which field: the
// watcher keeps the amount columns as it last saw them and compares.
struct TAlinanHizmetHesap::Impl : TKorDataSetObserver {
  TKorDataSet& ds;
  std::vector<int> fields;
  std::vector<QVariant> seen;
  bool known = false;  // the columns were looked up on an open data set
  bool running = false;

  explicit Impl(TKorDataSet& d) : ds(d) {}
  void Fields()
  {
    fields.clear();
    for (const char* f : kTutarAlanlari)
      fields.push_back(ds.Active() ? ds.FindField(QLatin1String(f)) : -1);
    known = ds.Active();
  }
  void Snapshot()
  {
    seen.assign(fields.size(), QVariant());
    if (!ds.Active() || (ds.RecNo() < 0 && ds.State() != TDataSetState::dsInsert))
      return;
    for (size_t i = 0; i < fields.size(); ++i)
      if (fields[i] >= 0)
        seen[i] = ds.Fields(fields[i]).Value();
  }
  bool Editing() const { return ds.State() == TDataSetState::dsEdit || ds.State() == TDataSetState::dsInsert; }
  // Every field a rule or a box sets comes by here: two amounts are compared as numbers
  // without the variant's general comparison.
  static bool Same(const QVariant& a, const QVariant& b)
  {
    if (a.typeId() == QMetaType::Double && b.typeId() == QMetaType::Double)
      return *static_cast<const double*>(a.constData()) == *static_cast<const double*>(b.constData());
    return a == b && a.isNull() == b.isNull();
  }

  void DataSetReset(TKorDataSet&) override
  {
    Fields();
    Snapshot();
  }
  void CursorMoved(TKorDataSet&, int) override { Snapshot(); }
  void StateChanged(TKorDataSet&) override
  {
    if (!known)
      Fields();  // the data set was watched before it first opened
    Snapshot();
  }
  void RowChanged(TKorDataSet&, int) override
  {
    if (running)
      return;
    if (!Editing() || fields.size() != seen.size()) {
      Snapshot();
      return;
    }
    for (size_t i = 0; i < fields.size(); ++i) {
      if (fields[i] < 0)
        continue;
      const QVariant now = ds.Fields(fields[i]).Value();
      if (Same(now, seen[i]))
        continue;
      // Every amount column must be there to work the line out.
      if (std::find(fields.begin(), fields.end(), -1) != fields.end()) {
        Snapshot();
        return;
      }
      running = true;
      try {
        AlinanHizmetHesapla(ds, QLatin1String(kTutarAlanlari[i]));
      } catch (...) {
        running = false;
        Snapshot();
        throw;
      }
      running = false;
      Snapshot();
      return;
    }
  }
};

TAlinanHizmetHesap::TAlinanHizmetHesap(TKorDataSet& Lines) : d(std::make_unique<Impl>(Lines))
{
  d->Fields();
  d->Snapshot();
  Lines.AddObserver(d.get());
}

TAlinanHizmetHesap::~TAlinanHizmetHesap() { d->ds.RemoveObserver(d.get()); }

std::unique_ptr<TKorQuery> HizmetBilgisiAc(TDM& dm, const QVariant& HizmetRef)
{
  auto q = std::make_unique<TKorQuery>(&dm.AppConnection);
  q->ReadOnly = true;
  q->SQL = QStringLiteral(
      "SELECT TBL_HIZMET.*, TBL_HIZMET_GRUP.KOD AS GRUP_KODU, TBL_HIZMET_GRUP.GRUP AS SINIF, 8 AS KDV, "
      "TBL_HIZMET_GRUP.ACK AS GRUP_ACK, F.KURUM_FIYAT, F.KISI_FIYAT, F.KISI_FIYAT_CALISAN, F.KISI_FIYAT_EMEKLI, "
      "F.KISI_FIYAT_SGK_PERSONELI, F.KISI_FARK_CALISAN, F.KISI_FARK_EMEKLI, F.KISI_FARK_SGK_PERSONELI "
      "FROM TBL_HIZMET LEFT OUTER JOIN TBL_HIZMET_GRUP ON TBL_HIZMET_GRUP.REF = TBL_HIZMET.HIZMET_GRUP_REF "
      "LEFT JOIN LATERAL (SELECT HF.* FROM TBL_HIZMET_FIYAT HF "
      "WHERE HF.HIZMET_REF = TBL_HIZMET.REF AND HF.FIYAT_TURU = :FT AND HF.TRH < CAST(:TRH AS date) + 1 "
      "ORDER BY HF.BOLUM_REF DESC NULLS LAST, HF.TRH DESC LIMIT 1) F ON true "
      "WHERE TBL_HIZMET.REF = :REF");
  q->Params = {{QStringLiteral("FT"), kSabitFiyatTuru},
               {QStringLiteral("TRH"), QDate(2011, 1, 1)},
               {QStringLiteral("REF"), HizmetRef}};
  q->Open();
  if (q->IsEmpty())
    throw EKorError(QStringLiteral("Hizmet bulunamadı!"));
  return q;
}

int TahlilSatirlariniEkle(TDM& dm, const QVariant& line, const QVariant& hizmet, const QVariant& kimlik)
{
  QSqlQuery tests = dm.AppConnection.Exec(QStringLiteral(
                                              "SELECT t.REF, t.ACK, t.SIRANO, t.HIZMET_REF FROM TBL_TAHLIL_TNM t WHERE t.HIZMET_REF = ? "
                                              "AND NOT EXISTS (SELECT 1 FROM TBL_ALINAN_LAB a WHERE a.ALINAN_HIZ_REF = ? AND a.TAHLIL_TNM_REF = t.REF) "
                                              "ORDER BY t.REF"),
                                          {hizmet, line});
  struct TSub {
    QVariant ref, ack, sira, grup;
  };
  QList<TSub> subs;
  while (tests.next())
    subs.append({tests.value(0), tests.value(1), tests.value(2), tests.value(3)});
  tests.finish();
  const QStringList fields{QStringLiteral("REF"), QStringLiteral("ALINAN_HIZ_REF"), QStringLiteral("KIMLIK_REF"),
                           QStringLiteral("HIZMET_REF"), QStringLiteral("TAHLIL_TNM_REF"), QStringLiteral("SONUC"),
                           QStringLiteral("DURUM"), QStringLiteral("STATUS"), QStringLiteral("ACK"), QStringLiteral("SIRA"),
                           QStringLiteral("GRUP"), QStringLiteral("LAB_REF"), QStringLiteral("BARKOD"),
                           QStringLiteral("CIHAZ_DURUM"), QStringLiteral("CIHAZ_POS")};
  for (const TSub& s : std::as_const(subs))
    dm.KayitEkle(dm.Alinan_Lab, fields,
                 {dm.GetREF(QStringLiteral("TBL_ALINAN_LAB")), line, kimlik, hizmet, s.ref, QString(), 0, QString(), s.ack,
                  s.sira, s.grup, 0, QString(), QVariant(), QString()});
  return int(subs.size());
}
