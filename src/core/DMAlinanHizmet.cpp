// Service lines: filling a line from its service, admission and patient, and the posting
// rule that keeps the money following from a line every time it is saved.
#include "CariHesap.h"
#include "DM.h"
#include "HizmetSatiri.h"
#include "KorError.h"

namespace {
QString Str(TKorDataSet& ds, const char* f) { return ds.FieldByName(QLatin1String(f)).AsString(); }
double Num(TKorDataSet& ds, const char* f) { return ds.FieldByName(QLatin1String(f)).AsFloat(); }
int Int(TKorDataSet& ds, const char* f) { return ds.FieldByName(QLatin1String(f)).AsInteger(); }
QVariant Val(TKorDataSet& ds, const char* f) { return ds.FieldByName(QLatin1String(f)).Value(); }
bool Null(TKorDataSet& ds, const char* f) { return ds.FieldByName(QLatin1String(f)).IsNull(); }
void Set(TKorDataSet& ds, const char* f, const QVariant& v) { ds.FieldByName(QLatin1String(f)).SetValue(v); }

// A new money row's key: left to the insert where the table's key source allows it.
void NewKey(TDM& dm, TKorQuery& q, const QString& table)
{
  if (!dm.KeyFromInsert(q, table))
    Set(q, "REF", dm.GetREF(table));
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
    Set(L, "SAAT", ServerNow().toString(QStringLiteral("HH:mm")));
  if (Null(L, "TRH"))
    Set(L, "TRH", Val(*hk, "TRH"));
  if (Null(L, "PERSONEL_REF"))
    Set(L, "PERSONEL_REF", Val(*hk, "DOKTOR_REF"));
  if (Null(L, "BOLUM_REF"))
    Set(L, "BOLUM_REF", Val(*hk, "BOLUM_REF"));

  const int sinif = Int(H, "SINIF");
  Set(L, "HIZMET_SINIF", sinif);
  Set(L, "HIZMET_REF", Val(H, "REF"));
  Set(L, "HIZMET_ACK", Val(H, "ACK"));
  Set(L, "HIZMET_KOD", Val(H, "KOD"));
  Set(L, "LAB_SIRA", Val(H, "LAB_SIRA"));
  Set(L, "HIZMET_UZMANLIK_KODU", Val(H, "UZMANLIK_KODU"));

  if (sinif == 2) {
    const QString test = Str(H, "LAB_CIHAZ_TEST_KODU");
    if (test == QLatin1String("MR"))
      Set(L, "RAD_MODALITY", QStringLiteral("M"));
    else if (test == QLatin1String("CT"))
      Set(L, "RAD_MODALITY", QStringLiteral("B"));
  }

  const QString islemDurum = Str(H, "MEDULA_ISLEM_DURUM");
  Set(L, "MEDULA_DURUM", islemDurum == QLatin1String("-") ? 10 : 1);
  if (Str(L, "MEDULA_ISLEMDURUM").isEmpty())
    Set(L, "MEDULA_ISLEMDURUM", islemDurum.isEmpty() ? QStringLiteral("0") : islemDurum);
  if (!Str(H, "MEDULA_OZEL_DURUM").isEmpty())
    Set(L, "MEDULA_OZEL_DURUM", Val(H, "MEDULA_OZEL_DURUM"));

  if (!Null(H, "SNET_DURUM") && Int(H, "SNET_DURUM") < 1) {
    Set(L, "SNET_DURUM", 9);
    Set(L, "SNET_DURUM_GI", 9);
  } else {
    Set(L, "SNET_DURUM", 0);
    Set(L, "SNET_DURUM_GI", 0);
  }
  for (const char* f : {"SNET_SINIF", "SNET_PUAN", "SNET_EVDE"})
    if (Num(H, f) > 0)
      Set(L, f, Val(H, f));
  Set(L, "SNET_MESAI", 1);

  Set(L, "MSVS_PAKET_DURUM", Val(H, "MSVS_DURUM"));
  Set(L, "MSVS_TIP", Val(H, "MSVS_TIP"));
  Set(L, "MSVS_DURUM", Int(H, "MSVS_DURUM") < 1 ? 9 : 0);

  // Prices by the class of the line and the patient's working status.
  const bool patientPriced = (sinif >= 0 && sinif <= 7) || sinif == 9 || sinif == 12 || sinif == 19;
  if (patientPriced) {
    Set(L, "KURUM_FIYAT", Val(H, "KURUM_FIYAT"));
    const TKisiFiyati kisi = KisiFiyati(H, Int(*hk, "MEDULA_CALISMA_DURUMU"));
    Set(L, "KISI_FIYAT", kisi.Fiyat);
    Set(L, "KISI_FARK_TUTAR", kisi.Fark);
  } else if (sinif == 8) {
    Set(L, "KURUM_FIYAT", Val(H, "KURUM_FIYAT"));
    Set(L, "KISI_FIYAT", Val(H, "KISI_FIYAT"));
    Set(L, "YATIS_BASLANGIC_TRH", Val(L, "TRH"));
    Set(L, "YATIS_BITIS_TRH", Val(L, "TRH"));
    Set(L, "YATIS_REFAKATCI_GUN", 0);
  } else if (sinif == 10 || sinif == 11) {
    Set(L, "KURUM_FIYAT", Val(H, "KURUM_FIYAT"));
  } else {
    Set(L, "KURUM_FIYAT", Val(H, "KURUM_FIYAT"));
    Set(L, "KISI_FIYAT", Val(H, "KISI_FIYAT"));
  }
  if (Int(*hk, "GEL_NEDEN") == 1) {  // a control visit is free
    Set(L, "KURUM_FIYAT", 0.0);
    Set(L, "KISI_FIYAT", 0.0);
  }
  for (const char* f : {"KURUM_MIKTAR", "KISI_MIKTAR", "MIKTAR"})
    if (Null(L, f))
      Set(L, f, 1.0);
  if (Int(H, "RAPOR_NO_GEREKLI") == 1 && km->RecordCount() > 0)
    Set(L, "MEDULA_RAPORTAKIPNO", Val(*km, "RAPOR_NO"));
  Set(L, "ACK", QString());

  if (!AltHizmetKontrol)
    return;
  // The sub-results belong to the line: it needs its key now.
  if (Null(L, "REF") && !L.FieldByName(QStringLiteral("REF")).ReadOnly())
    Set(L, "REF", GetREF(QStringLiteral("TBL_ALINAN_HIZMET")));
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
      Set(L, "MEDULA_DURUM", 10);
  } catch (const std::exception& e) {
    QString ref;
    try {
      ref = Str(L, "REF");
    } catch (...) {
    }
    LogEkle(QString::fromLatin1(kHizmetHareketLog),
            QStringLiteral("Hizmet satırı %1 için MEDULA durumu belirlenemedi: %2").arg(ref, QString::fromUtf8(e.what())));
  }
  const QString lineTable = QStringLiteral("TBL_ALINAN_HIZMET");
  const bool isNew = L.State() == TDataSetState::dsInsert;
  // The money rows are found by the line's key: a new line without one takes it in its
  // own insert, or here.
  const bool keyEmpty = Null(L, "REF") && !L.FieldByName(QStringLiteral("REF")).ReadOnly();
  if (keyEmpty && !KeyFromInsert(L, lineTable))
    Set(L, "REF", GetREF(lineTable));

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
    QSqlQuery rq = AppConnection.ExecPrepared(QStringLiteral("tibrova_hizmet_hakedis"), QStringLiteral(
        "SELECT (SELECT o.YUZDE FROM TBL_HAKEDIS_ORAN o "
        "WHERE o.PERSONEL_REF = $1 AND o.HIZMET_GRUP_REF = (SELECT h.HIZMET_GRUP_REF FROM TBL_HIZMET h WHERE h.REF = $2) "
        "AND EXISTS (SELECT 1 FROM TBL_HIZMET_GRUP g WHERE g.REF = o.HIZMET_GRUP_REF) ORDER BY o.REF LIMIT 1), "
        "%1").arg(QLatin1String(ServerNowSql)),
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
      Set(*money, "TIP", 0);
      Set(*money, "TRH", Val(S, "TRH"));
      Set(*money, "SAAT", Val(S, "SAAT"));
      Set(*money, "FIS", QString());
      Set(*money, "PERSONEL_REF", Val(S, "PERSONEL_REF"));
      Set(*money, "CARI_REF", Val(S, "HSTKABUL_REF"));
      Set(*money, "KAYNAK_TIP", 0);
      Set(*money, "KAYNAK_REF", line);
      Set(*money, "HIZMET_REF", Val(S, "HIZMET_REF"));
      Set(*money, "HIZMET_ACK", Val(S, "HIZMET_ACK"));
      Set(*money, "ACK1", QString());
      Set(*money, "ACK2", QString());
      Set(*money, "TUTAR", kisi);
      Set(*money, "KISI_FARK_TUTAR", fark);
      Set(*money, "DURUM", 0);
      money->Post();
    }

    // The performing staff member's share, at the rate for the service's group.
    take(30, !rate.isNull());
    if (!rate.isNull()) {
      Set(*money, "TIP", 30);
      Set(*money, "TRH", QDateTime(now.date(), QTime(0, 0)));
      Set(*money, "SAAT", now.toString(QStringLiteral("HH:mm")));
      Set(*money, "FIS", QString());
      Set(*money, "CARI_REF", Val(S, "PERSONEL_REF"));
      Set(*money, "KAYNAK_TIP", 30);
      Set(*money, "KAYNAK_REF", line);
      Set(*money, "HIZMET_REF", Val(S, "HIZMET_REF"));
      Set(*money, "HIZMET_ACK", Val(S, "HIZMET_ACK"));
      Set(*money, "ACK1", QStringLiteral("Hizmet hakedişi (%1) Tarih: %2 Saat: %3")
                              .arg(Str(S, "HSTKABUL_REF"),
                                   S.FieldByName(QStringLiteral("TRH")).AsDate().toString(QStringLiteral("dd.MM.yyyy")),
                                   Str(S, "SAAT")));
      Set(*money, "ACK2", QString());
      Set(*money, "TUTAR", Num(S, "TUTAR") / 100.0 * rate.toDouble());
      Set(*money, "ODEME_TUR_REF", -1);
      Set(*money, "DURUM", 0);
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
      Set(*stock, "TUR", 8);
      Set(*stock, "TARIH", Val(S, "TRH"));
      Set(*stock, "KAYNAK_TIP", 8);
      Set(*stock, "KAYNAK_REF", line);
      Set(*stock, "STKREF", Val(S, "HIZMET_REF"));
      Set(*stock, "STKOD", Val(S, "HIZMET_KOD"));
      Set(*stock, "STACIK", Val(S, "HIZMET_ACK"));
      Set(*stock, "BARKOD", Val(S, "HIZMET_KOD"));
      Set(*stock, "ACK1", QString());
      Set(*stock, "MIKTAR", miktar);
      Set(*stock, "BIRIM", QStringLiteral("ADET"));
      Set(*stock, "FIYAT", fiyat);
      Set(*stock, "IND", 0.0);
      Set(*stock, "KDV", kdv);
      Set(*stock, "ARATOP", aratop);
      Set(*stock, "TOP_IND", 0.0);
      Set(*stock, "TOP_KDV", topKdv);
      Set(*stock, "TOPLAM", aratop - 0.0 + topKdv);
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
    bool levelOpen = false;
    try {
      if (ownLevel) {
        StartTransaction();
        levelOpen = true;
      }
      L.WriteRecord();
      lineWritten = true;
      postMoney();
      if (ownLevel) {
        CommitTransaction();
        levelOpen = false;
      }
      return;
    } catch (const std::exception& e) {
      if (levelOpen) {
        try {
          RollbackTransaction();
        } catch (...) {
          // the failure that brought us here is the one that counts
        }
      }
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
        Set(L, "REF", QVariant());  // the key of a save that did not happen is not the row's
      throw;
    }
  }
}
