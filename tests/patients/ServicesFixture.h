#pragma once
// The small catalogue the services tab and the line-detail tests add to the demonstration
// centre: services with shortcuts, prices of a price type around an admission day, a
// laboratory service with three sub-tests, drugs and materials, and three admissions.
#include "TestRows.h"
#include "TestSql.h"
#include "CurrentParam.h"
#include "DM.h"
#include "DemoData.h"
#include "KorConnection.h"
#include "MuayeneBilgisi.h"
#include "Orj.h"
#include "TestDatabase.h"

#include <QComboBox>
#include <QLineEdit>
#include <QWidget>
#include <algorithm>

#include <QDate>
#include <QSqlQuery>
#include <memory>

namespace ServicesFixture {

struct TKeys {
  QDate Day;  // the admissions' day
  int Patient = 0, Doctor = 0, Department = 0;
  int Open = 9701;      // priced by type 9101
  int NoPrices = 9702;  // a social security whose price type has no rows
  int Closed = 9703;    // closed two days after its day, ten days ago
  int Demo = 0;         // the demonstration centre's last admission of the day
};


inline TKeys Load(TDM& dm)
{
  DemoData::TOptions o;
  o.Patients = 20;
  const DemoData::TSummary sum = DemoData::Load(dm, o);
  TKeys k;
  k.Demo = sum.LastAdmissionRef;
  k.Day = dm.ServerDate().date().addDays(-5);
  k.Patient = dm.AppConnection.Scalar(QStringLiteral("SELECT MIN(REF) FROM TBL_KIMLIK")).toInt();
  k.Doctor = dm.AppConnection.Scalar(QStringLiteral("SELECT MIN(REF) FROM TBL_PERSONEL WHERE TIP = 0")).toInt();
  k.Department = dm.AppConnection.Scalar(QStringLiteral("SELECT MIN(REF) FROM TBL_BOLUM")).toInt();
  const QDateTime day(k.Day, QTime(0, 0));
  Exec(dm, QStringLiteral("INSERT INTO TBL_FIYAT_TURU (REF, ADI) VALUES (9101, 'TEST TİPİ'), (9102, 'BOŞ TİP')"));
  Exec(dm, QStringLiteral("INSERT INTO TBL_SOSYAL_GUVENCE (REF, ACK, FIYAT_TURU, SIRANO) VALUES "
                          "(9201, 'TEST KURUMU', 9101, 91), (9202, 'FİYATSIZ KURUM', 9102, 92)"));
  Exec(dm, QStringLiteral("INSERT INTO TBL_HIZMET_GRUP (REF, KOD, ACK, GRUP, DURUM) VALUES "
                          "(9301, 'TLAB', 'Test Laboratuvarı', 1, 0), (9302, 'TPOL', 'Test Polikliniği', 0, 0), "
                          "(9303, 'TYAT', 'Test Yatış', 8, 0)"));
  // The services through the rules, as the definition screen adds them (their starting states).
  const struct {
    int Ref, Grup;
    const char *Kod, *Ack, *Kisayol;
    int Durum;
  } hizmetler[] = {{9401, 9302, "T100", "TEST MUAYENE", "MU", 0}, {9402, 9302, "T101", "TEST ENJEKSİYON", "EN;", 0}, {9403, 9302, "T102", "TEST PANSUMAN", "PA;SR;", 0}, {9404, 9301, "TL10", "TEST HEMOGRAM", nullptr, 0}, {9405, 9301, "TL11", "TEST PASİF", "MU;", 1}, {9406, 9303, "TY10", "TEST YATIŞ GÜNÜ", nullptr, 0}};
  for (const auto& h : hizmetler)
    TestRows::Service(dm, h.Grup, QString::fromUtf8(h.Kod), QString::fromUtf8(h.Ack),
                      {{QStringLiteral("REF"), h.Ref},
                       {QStringLiteral("KISAYOL"), h.Kisayol ? QVariant(QString::fromUtf8(h.Kisayol)) : QVariant()},
                       {QStringLiteral("DURUM"), h.Durum}});
  // Type 9101 around the day: a month before, on the day (late in it), the day after.
  Exec(dm, QStringLiteral("INSERT INTO TBL_HIZMET_FIYAT (REF, HIZMET_REF, TRH, FIYAT_TURU, KURUM_FIYAT, KISI_FIYAT, "
                          "KISI_FIYAT_CALISAN, KISI_FIYAT_EMEKLI, KISI_FIYAT_SGK_PERSONELI, KISI_FARK_CALISAN, KISI_FARK_EMEKLI, "
                          "KISI_FARK_SGK_PERSONELI) VALUES "
                          "(9801, 9401, ?, 9101, 100, 0, 5, 10, 0, 0, 0, 0), "
                          "(9802, 9401, ?, 9101, 200, 0, 20, 0, 0, 0, 0, 0), "
                          "(9803, 9401, ?, 9101, 999, 0, 99, 0, 0, 0, 0, 0), "
                          "(9804, 9404, ?, 9101, 40, 0, 4, 4, 0, 0, 0, 0), "
                          "(9805, 9402, ?, 9101, 30, 0, 3, 3, 0, 0, 0, 0), "
                          "(9806, 9403, ?, 9101, 50, 0, 5, 5, 0, 0, 0, 0), "
                          "(9807, 9406, ?, 9101, 300, 30, 0, 0, 0, 0, 0, 0), "
                          // the fixed-date prices of type 1: before, on and after 1 January 2011
                          "(9811, 9402, '2010-06-01', 1, 77, 7, 0, 0, 0, 0, 0, 0), "
                          "(9812, 9402, '2011-01-01 10:00', 1, 66, 6, 0, 0, 0, 0, 0, 0), "
                          "(9813, 9402, '2011-01-02', 1, 88, 8, 0, 0, 0, 0, 0, 0)"),
       {day.addDays(-30), day.addSecs(23 * 3600), day.addDays(1), day.addDays(-30), day.addDays(-30), day.addDays(-30),
        day.addDays(-30)});
  Exec(dm, QStringLiteral("INSERT INTO TBL_TAHLIL_TNM (REF, HIZMET_REF, ACK, SIRANO, NORMAL_TIP) VALUES "
                          "(9601, 9404, 'Alt Test 1', 1, 0), (9602, 9404, 'Alt Test 2', 2, 0), (9603, 9404, 'Alt Test 3', 3, 0)"));
  Exec(dm, QStringLiteral("INSERT INTO TBL_ILAC_TANIM (REF, KOD, BARKOD, ADI, SATIS_FIYATI, TIP) VALUES "
                          "(9501, 'IL1', '8690001', 'TESTOL TABLET', 12.5, 0), "
                          "(9502, 'IL2', '8690002', 'TEST GAZLI BEZ', 3, 1), "
                          "(9503, 'XTEST1', '8690003', 'PARASETAMOL', 4, 0), "
                          "(9504, 'IL4', '86TEST4', 'ASPİRİN', 2, 0)"));
  // The admissions through the rules, as the reception desk opens them.
  const struct {
    int Ref, SosGuv;
    const char* Saat;
    int CalismaDurumu;
    int GunFarki;      // the admission's day from the fixture's day
    int KapatmaFarki;  // closed on that day from the fixture's day, or open (0)
  } kabuller[] = {{9701, 9201, "09:00", 2, 0, 0}, {9702, 9202, "09:10", 1, 0, 0}, {9703, 9201, "09:20", 1, -5, -3}};
  for (const auto& a : kabuller)
    TestRows::Admission(dm, k.Patient, k.Doctor, k.Department, a.SosGuv, day.addDays(a.GunFarki),
                        {{QStringLiteral("REF"), a.Ref},
                         {QStringLiteral("SAAT"), QString::fromLatin1(a.Saat)},
                         {QStringLiteral("GEL_NEDEN"), 0},
                         {QStringLiteral("MEDULA_CALISMA_DURUMU"), a.CalismaDurumu},
                         {QStringLiteral("KAPATMA_TRH"), a.KapatmaFarki ? QVariant(day.addDays(a.KapatmaFarki)) : QVariant()}});
  return k;
}

// The visit record as the tab sees it: the admission's row and the patient's.
struct THost {
  // The part sits on a screen, as on the admission's: its long actions are that screen's.
  THost(TDM& dm, int admission) : Widget(new TFormOrj)
  {
    Kabul = dm.CloneQuery(dm.HstKabul, QStringLiteral("REF = :R"), QString(), {{QStringLiteral("R"), admission}});
    Kimlik = dm.CloneQuery(dm.Kimlik, QStringLiteral("REF = :R"), QString(),
                           {{QStringLiteral("R"), Kabul->FieldByName(QStringLiteral("KIMLIK_REF")).Value()}});
    Frame = new TFrameMuayeneBilgisi(Widget.get(), dm);
    Frame->Baglan(Kabul.get(), Kimlik.get());
  }
  std::unique_ptr<QWidget> Widget;
  std::unique_ptr<TKorQuery> Kabul, Kimlik;
  TFrameMuayeneBilgisi* Frame = nullptr;

  void Sinif(int value) { Frame->ComboHizmetSinif->setCurrentIndex(Frame->ComboHizmetSinif->findData(value)); }
  void Ara(const QString& text)
  {
    Frame->EditArama->setText(text);
    Frame->HizmetGuncelle(text, 0);
  }
  // The search rows of the fixture (keys from 9400 on), sorted.
  QList<int> Bulunan() const
  {
    QList<int> r;
    TKorQuery& h = Frame->Hizmetler();
    if (!h.Active())
      return r;
    const int c = h.FindField(QStringLiteral("REF"));
    for (int i = 0; i < h.RecordCount(); ++i)
      if (h.ValueAt(i, c).toInt() >= 9400)
        r << h.ValueAt(i, c).toInt();
    std::sort(r.begin(), r.end());
    return r;
  }
  bool Ekle(int hizmet, bool gt = false)
  {
    Frame->HizmetGuncelle(QString(), hizmet);
    return Frame->HizmetEkle(gt);
  }
};

}  // namespace ServicesFixture

using ServicesFixture::THost;
