// Service lines: filling a line from its service, admission and patient, and the posting
// rule that keeps the money following from a line every time it is saved.
#include "CariHesap.h"
#include "DM.h"
#include "FaturaSatiri.h"
#include "HizmetSatiri.h"
#include "KorError.h"

namespace {
QString Str(TKorDataSet& ds, const char* f) { return ds.FieldByName(QLatin1String(f)).AsString(); }
double Num(TKorDataSet& ds, const char* f) { return ds.FieldByName(QLatin1String(f)).AsFloat(); }
int Int(TKorDataSet& ds, const char* f) { return ds.FieldByName(QLatin1String(f)).AsInteger(); }
QVariant Val(TKorDataSet& ds, const char* f) { return ds.FieldByName(QLatin1String(f)).Value(); }
bool Null(TKorDataSet& ds, const char* f) { return ds.FieldByName(QLatin1String(f)).IsNull(); }
void DMAlinanHizmetSet(TKorDataSet& ds, const char* f, const QVariant& v) { ds.FieldByName(QLatin1String(f)).SetValue(v); }

// A new money row's key: left to the insert where the table's key source allows it.
void NewKey(TDM& dm, TKorQuery& q, const QString& table)
{
  if (!dm.KeyFromInsert(q, table))
    DMAlinanHizmetSet(q, "REF", dm.GetREF(table));
}

// Positions a money row for writing: the first one found is edited, else one is appended
// with the next key of its table.
void EditOrAppend(TDM& dm, TKorQuery& q, const QString& table)
{
  if (q.IsEmpty()) {
    q.Append();
    NewKey(dm, q, table);
  } else {
    q.First();
    q.Edit();
  }
}

}  // namespace

TDM::TKisiFiyati TDM::KisiFiyati(TKorDataSet& F, int CalismaDurumu)
{
  switch (CalismaDurumu) {
  case 2:
    return {Val(F, "KISI_FIYAT_EMEKLI"), Val(F, "KISI_FARK_EMEKLI")};
  case 3:
    return {Val(F, "KISI_FIYAT_SGK_PERSONELI"), Val(F, "KISI_FARK_SGK_PERSONELI")};
  default:
    return {Val(F, "KISI_FIYAT_CALISAN"), Val(F, "KISI_FARK_CALISAN")};
  }
}

void TDM::AlinanHizmetKontrol(TKorDataSet& L, TKorDataSet& H, TKorDataSet* DSHstKabul, TKorDataSet* DSKimlik,
                              bool AltHizmetKontrol)
{
  std::unique_ptr<TKorQuery> ownHstKabul, ownKimlik;
  TKorDataSet* hk = DSHstKabul;
  if (!hk) {
    ownHstKabul = CloneQuery(HstKabul, QStringLiteral("REF = :REF"), QString(), {{QStringLiteral("REF"), Val(L, "HSTKABUL_REF")}});
    hk = ownHstKabul.get();
  }
  TKorDataSet* km = DSKimlik;
  if (!km) {
    ownKimlik = CloneQuery(Kimlik, QStringLiteral("REF = :REF"), QString(), {{QStringLiteral("REF"), Val(*hk, "KIMLIK_REF")}});
    km = ownKimlik.get();
  }

  if (Str(L, "SAAT").isEmpty())
    DMAlinanHizmetSet(L, "SAAT", ServerNow().toString(QStringLiteral("HH:mm")));
  if (Null(L, "TRH"))
    DMAlinanHizmetSet(L, "TRH", Val(*hk, "TRH"));
  if (Null(L, "PERSONEL_REF"))
    DMAlinanHizmetSet(L, "PERSONEL_REF", Val(*hk, "DOKTOR_REF"));
  if (Null(L, "BOLUM_REF"))
    DMAlinanHizmetSet(L, "BOLUM_REF", Val(*hk, "BOLUM_REF"));

  const int sinif = Int(H, "SINIF");
  DMAlinanHizmetSet(L, "HIZMET_SINIF", sinif);
  DMAlinanHizmetSet(L, "HIZMET_REF", Val(H, "REF"));
  DMAlinanHizmetSet(L, "HIZMET_ACK", Val(H, "ACK"));
  DMAlinanHizmetSet(L, "HIZMET_KOD", Val(H, "KOD"));
  DMAlinanHizmetSet(L, "LAB_SIRA", Val(H, "LAB_SIRA"));
  DMAlinanHizmetSet(L, "HIZMET_UZMANLIK_KODU", Val(H, "UZMANLIK_KODU"));

  if (sinif == 2) {
    const QString test = Str(H, "LAB_CIHAZ_TEST_KODU");
    if (test == QLatin1String("MR"))
      DMAlinanHizmetSet(L, "RAD_MODALITY", QStringLiteral("M"));
    else if (test == QLatin1String("CT"))
      DMAlinanHizmetSet(L, "RAD_MODALITY", QStringLiteral("B"));
  }

  const QString islemDurum = Str(H, "MEDULA_ISLEM_DURUM");
  DMAlinanHizmetSet(L, "MEDULA_DURUM", islemDurum == QLatin1String("-") ? 10 : 1);
  if (Str(L, "MEDULA_ISLEMDURUM").isEmpty())
    DMAlinanHizmetSet(L, "MEDULA_ISLEMDURUM", islemDurum.isEmpty() ? QStringLiteral("0") : islemDurum);
  if (!Str(H, "MEDULA_OZEL_DURUM").isEmpty())
    DMAlinanHizmetSet(L, "MEDULA_OZEL_DURUM", Val(H, "MEDULA_OZEL_DURUM"));

  if (!Null(H, "SNET_DURUM") && Int(H, "SNET_DURUM") < 1) {
    DMAlinanHizmetSet(L, "SNET_DURUM", 9);
    DMAlinanHizmetSet(L, "SNET_DURUM_GI", 9);
  } else {
    DMAlinanHizmetSet(L, "SNET_DURUM", 0);
    DMAlinanHizmetSet(L, "SNET_DURUM_GI", 0);
  }
  for (const char* f : {"SNET_SINIF", "SNET_PUAN", "SNET_EVDE"})
    if (Num(H, f) > 0)
      DMAlinanHizmetSet(L, f, Val(H, f));
  DMAlinanHizmetSet(L, "SNET_MESAI", 1);

  DMAlinanHizmetSet(L, "MSVS_PAKET_DURUM", Val(H, "MSVS_DURUM"));
  DMAlinanHizmetSet(L, "MSVS_TIP", Val(H, "MSVS_TIP"));
  DMAlinanHizmetSet(L, "MSVS_DURUM", Int(H, "MSVS_DURUM") < 1 ? 9 : 0);

  // Prices by the class of the line and the patient's working status.
  const bool patientPriced = (sinif >= 0 && sinif <= 7) || sinif == 9 || sinif == 12 || sinif == 19;
  if (patientPriced) {
    DMAlinanHizmetSet(L, "KURUM_FIYAT", Val(H, "KURUM_FIYAT"));
    const TKisiFiyati kisi = KisiFiyati(H, Int(*hk, "MEDULA_CALISMA_DURUMU"));
    DMAlinanHizmetSet(L, "KISI_FIYAT", kisi.Fiyat);
    DMAlinanHizmetSet(L, "KISI_FARK_TUTAR", kisi.Fark);
  } else if (sinif == 8) {
    DMAlinanHizmetSet(L, "KURUM_FIYAT", Val(H, "KURUM_FIYAT"));
    DMAlinanHizmetSet(L, "KISI_FIYAT", Val(H, "KISI_FIYAT"));
    DMAlinanHizmetSet(L, "YATIS_BASLANGIC_TRH", Val(L, "TRH"));
    DMAlinanHizmetSet(L, "YATIS_BITIS_TRH", Val(L, "TRH"));
    DMAlinanHizmetSet(L, "YATIS_REFAKATCI_GUN", 0);
  } else if (sinif == 10 || sinif == 11) {
    DMAlinanHizmetSet(L, "KURUM_FIYAT", Val(H, "KURUM_FIYAT"));
  } else {
    DMAlinanHizmetSet(L, "KURUM_FIYAT", Val(H, "KURUM_FIYAT"));
    DMAlinanHizmetSet(L, "KISI_FIYAT", Val(H, "KISI_FIYAT"));
  }
  if (Int(*hk, "GEL_NEDEN") == 1) {  // a control visit is free
    DMAlinanHizmetSet(L, "KURUM_FIYAT", 0.0);
    DMAlinanHizmetSet(L, "KISI_FIYAT", 0.0);
  }
  // The VAT rate goes with the price: the service's current rate, 8 when its price row has
  // none, so that every invoice and day report reads the rate the line was sold at. A service
  // row read without its prices leaves a rate the line already has.
  if (L.FindField(QStringLiteral("KDVOR")) >= 0) {
    if (H.FindField(QStringLiteral("KDV")) >= 0)
      DMAlinanHizmetSet(L, "KDVOR", FaturaKdvOrani(Val(H, "KDV")));
    else if (Null(L, "KDVOR"))
      DMAlinanHizmetSet(L, "KDVOR", FaturaKdvOrani(QVariant()));
  }
  for (const char* f : {"KURUM_MIKTAR", "KISI_MIKTAR", "MIKTAR"})
    if (Null(L, f))
      DMAlinanHizmetSet(L, f, 1.0);
  if (Int(H, "RAPOR_NO_GEREKLI") == 1 && km->RecordCount() > 0)
    DMAlinanHizmetSet(L, "MEDULA_RAPORTAKIPNO", Val(*km, "RAPOR_NO"));
  DMAlinanHizmetSet(L, "ACK", QString());

  if (!AltHizmetKontrol)
    return;
  // The sub-results belong to the line: it needs its key now.
  if (Null(L, "REF") && !L.FieldByName(QStringLiteral("REF")).ReadOnly())
    DMAlinanHizmetSet(L, "REF", GetREF(QStringLiteral("TBL_ALINAN_HIZMET")));
  TahlilSatirlariniEkle(*this, Val(L, "REF"), Val(L, "HIZMET_REF"), Val(*hk, "KIMLIK_REF"));
}

void TDM::Alinan_HizmetBeforePost(TKorDataSet& L)
{
  // A failing rule refuses the save: the line and its money rows are stored together or
  // not at all, and the row stays in edit with what was typed.
  // Every line is saved with the amounts its prices give, whichever screen wrote it; a
  // discount past its bounds is refused here.
  AlinanHizmetTutarlariniYaz(L);
  // The first step on its own: a screen's query may lack its columns.
  try {
    const int durum = Int(L, "MEDULA_DURUM");
    if (Str(L, "MEDULA_ISLEMDURUM") == QLatin1String("-") && durum != 5 && durum != 7)
      DMAlinanHizmetSet(L, "MEDULA_DURUM", 10);
  } catch (const std::exception& e) {
    QString ref;
    try {
      ref = Str(L, "REF");
    } catch (...) {
    }
    LogEkle(QString::fromLatin1(kHizmetHareketLog),
            QStringLiteral("Hizmet satırı %1 için MEDULA durumu belirlenemedi: %2").arg(ref, KorUserMessage(e)));
  }
  const QString lineTable = QStringLiteral("TBL_ALINAN_HIZMET");
  const bool isNew = L.State() == TDataSetState::dsInsert;
  // The money rows are found by the line's key: a new line without one takes it in its
  // own insert, or here.
  const bool keyEmpty = Null(L, "REF") && !L.FieldByName(QStringLiteral("REF")).ReadOnly();
  if (keyEmpty && !KeyFromInsert(L, lineTable))
    DMAlinanHizmetSet(L, "REF", GetREF(lineTable));

  // A screen's query may lack columns the money follows from: the rule then reads the line
  // as it was just written, so its money rows follow the stored line all the same.
  bool missing = false;
  for (const char* f : {"HSTKABUL_REF", "HIZMET_REF", "HIZMET_ACK", "HIZMET_SINIF", "PERSONEL_REF", "TRH", "SAAT", "TUTAR",
                        "KISI_TUTAR", "KISI_FARK_TUTAR", "MEDULA_DURUM", "MIKTAR", "HIZMET_KOD"})
    missing = missing || L.FindField(QLatin1String(f)) < 0;

  // The line's debt, share and consumption rows, written after the line itself.
  auto postMoney = [&] {
    std::unique_ptr<TKorQuery> written;
    if (missing)
      written = CloneQuery(Alinan_Hizmet, QStringLiteral("REF = :K"), QString(), {{QStringLiteral("K"), Val(L, "REF")}});
    TKorDataSet& S = written ? *written : L;
    const QVariant line = Val(S, "REF");
    const TParams byLine{{QStringLiteral("K"), line}};

    // A new line has no money rows yet: they are appended through an empty query kept for
    // it. A stored line's rows are read.
    auto lineRows = [&](std::unique_ptr<TKorQuery>& kept, std::unique_ptr<TKorQuery>& stored, const TKorQuery& tmpl,
                        const QString& condition) {
      if (isNew) {
        if (!kept)
          kept = CloneQuery(tmpl, QStringLiteral("1 = 0"), QString());
        kept->ForgetRows();
        return kept.get();
      }
      stored = CloneQuery(tmpl, condition, QStringLiteral("REF"), byLine);
      return stored.get();
    };
    // The line's own debt and share movements at once; what the cash desk wrote on the line
    // is the cashier's and stays as it is.
    std::unique_ptr<TKorQuery> stored;
    TKorQuery* money = lineRows(m_yeniHareket, stored, CHIslem,
                                QStringLiteral("KAYNAK_REF = :K and (%1 or KAYNAK_TIP = 30)")
                                    .arg(CariHesap::HizmetBorcuSql(QStringLiteral("TBL_CHISLEM"))));
    // The rate (the staff member's rate for the service's group) and the server's clock in
    // one round trip of a statement planned once: planning it costs more than running it.
    QSqlQuery rq = AppConnection.ExecPrepared(QStringLiteral("tibrova_hizmet_hakedis"), QStringLiteral("SELECT (SELECT o.YUZDE FROM TBL_HAKEDIS_ORAN o "
                                                                                                       "WHERE o.PERSONEL_REF = $1 AND o.HIZMET_GRUP_REF = (SELECT h.HIZMET_GRUP_REF FROM TBL_HIZMET h WHERE h.REF = $2) "
                                                                                                       "AND EXISTS (SELECT 1 FROM TBL_HIZMET_GRUP g WHERE g.REF = o.HIZMET_GRUP_REF) ORDER BY o.REF LIMIT 1), "
                                                                                                       "%1")
                                                                                            .arg(QLatin1String(ServerNowSql)),
                                              {Val(S, "PERSONEL_REF"), Val(S, "HIZMET_REF")});
    QVariant rate;
    QDateTime now;
    if (rq.next()) {
      rate = rq.value(0);
      now = rq.value(1).toDateTime();
    }
    rq.finish();
    NoteServerNow(now);
    // Positions on the first movement of a kind, or appends one; removes the others of
    // that kind when `keep` is false.
    auto take = [&](int kaynakTip, bool keep) {
      int first = -1;
      for (int r = money->RecordCount() - 1; r >= 0; --r) {
        money->SetRecNo(r);
        if (Int(*money, "KAYNAK_TIP") != kaynakTip)
          continue;
        if (keep)
          first = r;
        else
          money->Delete();
      }
      if (!keep)
        return;
      if (first >= 0) {
        money->SetRecNo(first);
        money->Edit();
      } else {
        money->Append();
        NewKey(*this, *money, QStringLiteral("TBL_CHISLEM"));
      }
    };
    // The patient's debt for the line.
    const double kisi = Num(S, "KISI_TUTAR"), fark = Num(S, "KISI_FARK_TUTAR");
    const bool owes = !((kisi <= 0 && fark <= 0) || Int(S, "MEDULA_DURUM") <= 0);
    take(0, owes);
    if (owes) {
      DMAlinanHizmetSet(*money, "TIP", 0);
      DMAlinanHizmetSet(*money, "TRH", Val(S, "TRH"));
      DMAlinanHizmetSet(*money, "SAAT", Val(S, "SAAT"));
      DMAlinanHizmetSet(*money, "FIS", QString());
      DMAlinanHizmetSet(*money, "PERSONEL_REF", Val(S, "PERSONEL_REF"));
      DMAlinanHizmetSet(*money, "CARI_REF", Val(S, "HSTKABUL_REF"));
      DMAlinanHizmetSet(*money, "KAYNAK_TIP", 0);
      DMAlinanHizmetSet(*money, "KAYNAK_REF", line);
      DMAlinanHizmetSet(*money, "HIZMET_REF", Val(S, "HIZMET_REF"));
      DMAlinanHizmetSet(*money, "HIZMET_ACK", Val(S, "HIZMET_ACK"));
      DMAlinanHizmetSet(*money, "ACK1", QString());
      DMAlinanHizmetSet(*money, "ACK2", QString());
      DMAlinanHizmetSet(*money, "TUTAR", kisi);
      DMAlinanHizmetSet(*money, "KISI_FARK_TUTAR", fark);
      DMAlinanHizmetSet(*money, "DURUM", 0);
      money->Post();
    }

    // The performing staff member's share, at the rate for the service's group.
    take(30, !rate.isNull());
    if (!rate.isNull()) {
      DMAlinanHizmetSet(*money, "TIP", 30);
      DMAlinanHizmetSet(*money, "TRH", QDateTime(now.date(), QTime(0, 0)));
      DMAlinanHizmetSet(*money, "SAAT", now.toString(QStringLiteral("HH:mm")));
      DMAlinanHizmetSet(*money, "FIS", QString());
      DMAlinanHizmetSet(*money, "CARI_REF", Val(S, "PERSONEL_REF"));
      DMAlinanHizmetSet(*money, "KAYNAK_TIP", 30);
      DMAlinanHizmetSet(*money, "KAYNAK_REF", line);
      DMAlinanHizmetSet(*money, "HIZMET_REF", Val(S, "HIZMET_REF"));
      DMAlinanHizmetSet(*money, "HIZMET_ACK", Val(S, "HIZMET_ACK"));
      DMAlinanHizmetSet(*money, "ACK1", QStringLiteral("Hizmet hakedişi (%1) Tarih: %2 Saat: %3").arg(Str(S, "HSTKABUL_REF"), S.FieldByName(QStringLiteral("TRH")).AsDate().toString(QStringLiteral("dd.MM.yyyy")), Str(S, "SAAT")));
      DMAlinanHizmetSet(*money, "ACK2", QString());
      DMAlinanHizmetSet(*money, "TUTAR", Num(S, "TUTAR") / 100.0 * rate.toDouble());
      DMAlinanHizmetSet(*money, "ODEME_TUR_REF", -1);
      DMAlinanHizmetSet(*money, "DURUM", 0);
      money->Post();
    }

    // Drugs and materials leave the stock as a consumption line of no document.
    const int sinif = Int(S, "HIZMET_SINIF");
    if (sinif == 10 || sinif == 11) {
      std::unique_ptr<TKorQuery> storedStock;
      TKorQuery* stock = lineRows(m_yeniSarf, storedStock, FaturaSatir, QStringLiteral("KAYNAK_TIP = 8 and KAYNAK_REF = :K"));
      EditOrAppend(*this, *stock, QStringLiteral("TBL_FATURA_SATIR"));
      const double miktar = Num(S, "MIKTAR"), fiyat = 0, kdv = 0;
      const double aratop = miktar * fiyat, topKdv = kdv * aratop / 100.0;
      DMAlinanHizmetSet(*stock, "TUR", 8);
      DMAlinanHizmetSet(*stock, "TARIH", Val(S, "TRH"));
      DMAlinanHizmetSet(*stock, "KAYNAK_TIP", 8);
      DMAlinanHizmetSet(*stock, "KAYNAK_REF", line);
      DMAlinanHizmetSet(*stock, "STKREF", Val(S, "HIZMET_REF"));
      DMAlinanHizmetSet(*stock, "STKOD", Val(S, "HIZMET_KOD"));
      DMAlinanHizmetSet(*stock, "STACIK", Val(S, "HIZMET_ACK"));
      DMAlinanHizmetSet(*stock, "BARKOD", Val(S, "HIZMET_KOD"));
      DMAlinanHizmetSet(*stock, "ACK1", QString());
      DMAlinanHizmetSet(*stock, "MIKTAR", miktar);
      DMAlinanHizmetSet(*stock, "BIRIM", QStringLiteral("ADET"));
      DMAlinanHizmetSet(*stock, "FIYAT", fiyat);
      DMAlinanHizmetSet(*stock, "IND", 0.0);
      DMAlinanHizmetSet(*stock, "KDV", kdv);
      DMAlinanHizmetSet(*stock, "ARATOP", aratop);
      DMAlinanHizmetSet(*stock, "TOP_IND", 0.0);
      DMAlinanHizmetSet(*stock, "TOP_KDV", topKdv);
      DMAlinanHizmetSet(*stock, "TOPLAM", aratop - 0.0 + topKdv);
      stock->Post();
    }
  };

  // The line and its money rows at one nested level, the line's own write first. Inside a
  // safe post's own level the rule needs none of its own: the safe post undoes the whole
  // save. A caller's transaction stays usable after a refusal.
  const bool ownLevel = !InSaveLevel();
  constexpr int kAttempts = 5;
  for (int attempt = 1;; ++attempt) {
    bool lineWritten = false;
    // The rule's own level, closed by the rule alone: a lost session leaves it counted, void,
    // and only this rollback counts it off.
    std::optional<TKorTransaction> islem;
    try {
      if (ownLevel)
        islem.emplace(*this);
      L.WriteRecord();
      lineWritten = true;
      postMoney();
      if (islem)
        islem->Commit();
      return;
    } catch (const std::exception& e) {
      if (islem)
        islem->Rollback();
      const auto* db = dynamic_cast<const EDatabaseError*>(&e);
      // Another workstation took a movement's key in between (or the two waited on each
      // other): the line and its money are written again with fresh keys. Within a safe
      // post, the safe post does that.
      const bool again = ownLevel && lineWritten && db && attempt < kAttempts &&
                         ((db->IsUniqueViolation() && AppConnection.IsPrimaryKeyConstraint(db->ConstraintName())) ||
                          db->SqlState() == QLatin1String("40P01") || db->SqlState() == QLatin1String("40001"));
      if (again)
        continue;
      if (keyEmpty)
        DMAlinanHizmetSet(L, "REF", QVariant());  // the key of a save that did not happen is not the row's
      throw;
    }
  }
}
