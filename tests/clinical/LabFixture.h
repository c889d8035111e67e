#pragma once
// The small laboratory and radiology catalogue the clinical tests share: a laboratory group
// with three services (a range of 10 to 20 for men and 30 to 40 for women, a two-decimal
// pattern without a range, none at all), sub-test definitions, a radiology group with two
// services, a man and a woman with an admission each, two doctors, and a pdftotext reader.
#include "TestRows.h"
#include "TestSql.h"
#include "CurrentParam.h"
#include "DM.h"
#include "EkranYolu.h"
#include "KorConnection.h"
#include "KorReport.h"
#include "LabOrtak.h"
#include "TestDatabase.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <tuple>
#include <memory>

namespace LabFixture {

constexpr int kGrupLab = 98001, kGrupRad = 98002;
constexpr int kHizmetAralik = 98101, kHizmetBicim = 98102, kHizmetTipsiz = 98103, kHizmetRad = 98104, kHizmetRad2 = 98105;
constexpr int kTanim1 = 98201, kTanim2 = 98202, kTanim3 = 98203;
constexpr int kErkek = 98301, kKadin = 98302;
constexpr int kKabulErkek = 98401, kKabulKadin = 98402;
constexpr int kDoktorA = 98501, kDoktorB = 98502;


inline int Int(TDM& dm, const QString& sql, const QVariantList& p = {})
{
  return dm.AppConnection.Scalar(sql, p).toInt();
}

inline QVariant Val(TDM& dm, const QString& sql, const QVariantList& p = {}) { return dm.AppConnection.Scalar(sql, p); }

inline void Load(TDM& dm)
{
  Exec(dm, QStringLiteral("INSERT INTO TBL_PARAM (REF, UNVAN) SELECT 1, 'TEST TIP MERKEZİ' WHERE NOT EXISTS (SELECT 1 FROM TBL_PARAM)"));
  Exec(dm, QStringLiteral("INSERT INTO TBL_KURUM_BRM (REF, KOD, ACK) VALUES (98601, 'MRK', 'MERKEZ BİRİMİ')"));
  Exec(dm, QStringLiteral("INSERT INTO TBL_BOLUM (REF, ACK) VALUES (98701, 'TEST BÖLÜMÜ')"));
  Exec(dm, QStringLiteral("INSERT INTO TBL_SOSYAL_GUVENCE (REF, ACK, SIRANO) VALUES (98801, 'TEST KURUMU', 98)"));
  Exec(dm, QStringLiteral("INSERT INTO TBL_HIZMET_GRUP (REF, KOD, ACK, GRUP, DURUM) VALUES "
                          "(98001, 'TLB', 'Biyokimya', 1, 0), (98002, 'TRD', 'Görüntüleme', 2, 0)"));
  Exec(dm, QStringLiteral("INSERT INTO TBL_TAHLIL_BIRIM (REF, ACK) VALUES (98011, 'mg/dL')"));
  // The services through the rules, as the definition screen adds them: the range kind, the
  // men's and women's limits, the number pattern and the unit of a laboratory test.
  const QVariant bos;
  const struct {
    int Ref, Grup;
    const char *Kod, *Ack;
    QVariant Aralik, EMin, EMax, KMin, KMax, Format, Birim;
  } hizmetler[] = {{98101, 98001, "L01", "GLUKOZ", 0, 10, 20, 30, 40, bos, 98011},
                   {98102, 98001, "L02", "ÜRE", bos, bos, bos, bos, bos, QStringLiteral("0.00"), 98011},
                   {98103, 98001, "L03", "KREATİNİN", bos, 1, 2, 1, 2, bos, bos},
                   {98104, 98002, "R01", "AKCİĞER GRAFİSİ", bos, bos, bos, bos, bos, bos, bos},
                   {98105, 98002, "R02", "BATIN USG", bos, bos, bos, bos, bos, bos, bos}};
  for (const auto& h : hizmetler)
    TestRows::Service(dm, h.Grup, QString::fromUtf8(h.Kod), QString::fromUtf8(h.Ack),
                      {{QStringLiteral("REF"), h.Ref},
                       {QStringLiteral("DURUM"), 0},
                       {QStringLiteral("LAB_ARALIK_TURU"), h.Aralik},
                       {QStringLiteral("LAB_E_MIN"), h.EMin},
                       {QStringLiteral("LAB_E_MAX"), h.EMax},
                       {QStringLiteral("LAB_K_MIN"), h.KMin},
                       {QStringLiteral("LAB_K_MAX"), h.KMax},
                       {QStringLiteral("LAB_FORMAT"), h.Format},
                       {QStringLiteral("LAB_BIRIM_REF"), h.Birim}});
  Exec(dm, QStringLiteral("INSERT INTO TBL_TAHLIL_TNM (REF, HIZMET_REF, ACK, SIRANO, NORMAL_TIP, E_MIN, E_MAX, K_MIN, K_MAX, "
                          "BIRIM_REF, CIHAZ_TEST_ADI) VALUES "
                          "(98201, 98101, 'HEMOGLOBİN', 2, 0, 1, 2, 5, 6, 98011, 'HGB'), "
                          "(98202, 98101, 'LÖKOSİT', 1, 0, 1, 2, 5, 6, 98011, 'WBC'), "
                          "(98203, 98101, 'SEDİMANTASYON', 3, 0, 1, 2, 5, 6, NULL, NULL)"));
  Exec(dm, QStringLiteral("INSERT INTO TBL_PERSONEL (REF, TIP, ADISOYADI, SOYADI, DURUM, UNVAN) VALUES "
                          "(98501, 0, 'Ayla', 'DOKTOR', 0, 'Uzm.Dr.'), (98502, 0, 'Bora', 'HEKİM', 0, 'Dr.')"));
  Exec(dm, QStringLiteral("INSERT INTO TBL_KIMLIK (REF, TCKIMLIK, ADI, SOYADI, CINSIYET, DOGTRH, BIRIM_REF) VALUES "
                          "(98301, '10000000146', 'Mehmet', 'ERKEKOĞLU', 0, '1980-03-01', 98601), "
                          "(98302, '10000000228', 'Zeynep', 'KADINCI', 1, '1990-07-01', 98601)"));
  // The two admissions through the rules, as the reception desk opens them.
  for (const auto& [ref, hasta, saat] : {std::tuple{98401, 98301, QTime(9, 0)}, std::tuple{98402, 98302, QTime(9, 30)}})
    TestRows::Admission(dm, hasta, 98501, 98701, 98801, QDateTime(QDate(2026, 12, 10), QTime(0, 0)),
                        {{QStringLiteral("REF"), ref},
                         {QStringLiteral("SAAT"), saat.toString(QStringLiteral("hh:mm"))},
                         {QStringLiteral("BIRIM_REF"), 98601},
                         {QStringLiteral("GEL_NEDEN"), 0}});
}

// A service line of an admission, written straight to the table; the patient pays 10.
inline int Line(TDM& dm, int kabul, int hizmet, int sinif = 1, const QVariant& doktor = kDoktorA)
{
  const int ref = dm.GetREF(QStringLiteral("TBL_ALINAN_HIZMET"));
  Exec(dm, QStringLiteral("INSERT INTO TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, TRH, SAAT, HIZMET_SINIF, HIZMET_REF, HIZMET_KOD, "
                          "HIZMET_ACK, MIKTAR, KURUM_MIKTAR, KURUM_FIYAT, KURUM_TUTAR, KISI_MIKTAR, KISI_FIYAT, KISI_TUTAR, "
                          "MEDULA_DURUM, PERSONEL_REF) "
                          "SELECT ?, ?, '2026-12-10', '09:10', ?, REF, KOD, ACK, 1, 1, 0, 0, 1, 10, 10, 1, ? FROM TBL_HIZMET WHERE REF = ?"),
       {ref, kabul, sinif, doktor, hizmet});
  return ref;
}

inline int SubTest(TDM& dm, int line, int tanim, int durum = 0, const QString& sonuc = {}, const QVariant& lab = QVariant())
{
  const int ref = dm.GetREF(QStringLiteral("TBL_ALINAN_LAB"));
  Exec(dm, QStringLiteral("INSERT INTO TBL_ALINAN_LAB (REF, ALINAN_HIZ_REF, KIMLIK_REF, HIZMET_REF, TAHLIL_TNM_REF, SONUC, DURUM, "
                          "ACK, SIRA, GRUP, LAB_REF) SELECT ?, A.REF, H.KIMLIK_REF, A.HIZMET_REF, T.REF, ?, ?, T.ACK, 0, "
                          "T.HIZMET_REF, ? FROM TBL_ALINAN_HIZMET A JOIN TBL_HSTKABUL H ON H.REF = A.HSTKABUL_REF, "
                          "TBL_TAHLIL_TNM T WHERE A.REF = ? AND T.REF = ?"),
       {ref, sonuc.isNull() ? QVariant() : QVariant(sonuc), durum, lab, line, tanim});
  return ref;
}

inline void Clean(TDM& dm)
{
  Exec(dm, QStringLiteral("DELETE FROM TBL_CHISLEM WHERE CARI_REF IN (98401, 98402)"));
  Exec(dm, QStringLiteral("DELETE FROM TBL_ALINAN_LAB WHERE KIMLIK_REF IN (98301, 98302)"));
  Exec(dm, QStringLiteral("DELETE FROM TBL_ALINAN_HIZMET WHERE HSTKABUL_REF IN (98401, 98402)"));
  Exec(dm, QStringLiteral("DELETE FROM TBL_LAB_ISTEM WHERE HSTKABUL_REF IN (98401, 98402)"));
  Exec(dm, QStringLiteral("DELETE FROM TBL_RADYOLOJI_SABLON WHERE HIZMET_REF BETWEEN 98100 AND 98199"));
}

// The pages a preview would show, as the text pdftotext reads from them.
struct TOnizleme {
  QTemporaryDir Dir;
  QStringList Metinler;
  int Sayfa = 0;
  TRaporGosterici Eski;
  TOnizleme() : Eski(RaporOnizleyici())
  {
    RaporOnizleyici() = [this](TKorReport& r, QWidget*) {
      const QString pdf = Dir.filePath(QStringLiteral("%1.pdf").arg(Metinler.size()));
      Sayfa = r.Prepared().Count();
      if (!r.ExportPdf(pdf)) {
        Metinler << QStringLiteral("PDF yazılamadı: ") + r.ErrorText();
        return;
      }
      QProcess p;
      p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
      p.waitForFinished(20000);
      Metinler << QString::fromUtf8(p.readAllStandardOutput());
    };
  }
  ~TOnizleme() { RaporOnizleyici() = Eski; }
  QString Son() const { return Metinler.isEmpty() ? QString() : Metinler.last(); }
  static bool Var() { return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(); }
};

// The registered list of the class searched as its user does: both dates typed when a day is
// given, the text typed and Enter in the search box. Empty when the list is not registered,
// does not come to the front or does not take the dates.
template <class T>
std::unique_ptr<T> ListedeAra(const char* sinif, const QString& metin, const QDate& gun = {})
{
  auto g = ::Ekran<T>(sinif);
  if (!g || !Goster(g.get()))
    return nullptr;
  if (gun.isValid())
    for (QDateEdit* e : {g->EditIlkTrh, g->EditSonTrh}) {
      TarihYaz(e, gun.toString(QStringLiteral("ddMMyyyy")));
      if (e->date() != gun)
        return nullptr;
    }
  QTest::mouseClick(g->EditArama, Qt::LeftButton);
  TypeText(g->EditArama, metin);
  QTest::keyClick(g->EditArama, Qt::Key_Return);
  return g->QueryG.Active() ? std::move(g) : nullptr;
}

}  // namespace LabFixture
