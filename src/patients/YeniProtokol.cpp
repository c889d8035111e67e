#include "YeniProtokol.h"
#include "KorBekleme.h"

#include "CurrentParam.h"
#include "DM.h"
#include "EskiMuayeneG.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "KorText.h"
#include "MedulaSonuc.h"
#include "ProvizyonIstek.h"
#include "SoapClient.h"
#include "SoapLog.h"
#include "hastaKabulIslemleriWS.h"

#include <QApplication>
#include <QPointer>
#include <initializer_list>
#include <utility>

namespace {

const QString kTarihBicimi = QStringLiteral("dd.MM.yyyy");
constexpr int kAdresParca = 70;        // one address line of the patient row
constexpr int kProvizyonDenemesi = 2;  // a failed call is tried once more at once
constexpr int kTekrarDakika = 15;      // a second provision within this asks first

// The clerk said No: the action stops without a message.
struct EIslemDurdu {};

QVariant BosIse(const QDate& d)
{
  return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant();
}

// The patient row's values, from MEDULA's answer or from what was typed.
struct THastaBilgisi {
  QString TCKimlik, Adi, Soyadi;
  QVariant Cinsiyet;         // null: the template's default
  QDate DogumTarihi;         // invalid: not written
  bool IletisimYaz = false;  // the typed phone and address go into the row
};

// The desk's captions of the columns its boxes fill: a value a column cannot take (a name
// too long) is told by the box it was typed into, not by the column's name.
void Basliklar(TKorDataSet& ds, std::initializer_list<std::pair<const char*, const char*>> basliklar)
{
  for (const auto& [alan, baslik] : basliklar)
    ds.FieldByName(QLatin1String(alan)).SetDisplayLabel(QString::fromUtf8(baslik));
}

}  // namespace

struct TYeniProtokol::Impl {
  TDM& dm;
  QPointer<TFormEskiMuayeneG> EskiMuayene;
  Soap::TSoapClient HTTPRIO1;

  // Set for the length of one action.
  const TBankoGirdi* Girdi = nullptr;
  std::unique_ptr<TKorQuery> QHstKabul, QSosyalGuvence, QYeniKimlik;
  int Kimlik = 0;          // the patient of the number on file (the first of its rows); 0 none
  bool TekKimlik = false;  // the number names that one patient alone

  explicit Impl(TDM& d) : dm(d) {}

  TKorField H(const char* alan) { return QHstKabul->FieldByName(QString::fromLatin1(alan)); }

  // The admission row the action fills: its columns are read once for the desk's life, and
  // every action starts it again empty.
  void BosKabul()
  {
    if (QHstKabul && QHstKabul->Active()) {
      QHstKabul->ForgetRows();
      return;
    }
    QHstKabul = dm.CloneQueryWithSQL(dm.HstKabul, QStringLiteral("select * from TBL_HSTKABUL where REF = -1"));
    QHstKabul->Open();
    Basliklar(*QHstKabul, {{"MEDULA_TCKIMLIK", "TC Kimlik No"}, {"MEDULA_ESKI_TAKIPNO", "Bağ.Tak.No"}, {"MEDULA_PLAKA_NO", "Plaka No"}, {"MEDULA_YK_SEVK_TESIS", "Sevk Tesis No"}});
  }

  void IptalEt()
  {
    for (TKorQuery* q : {QYeniKimlik.get(), QHstKabul.get()})
      if (q && q->State() == TDataSetState::dsInsert)
        q->Cancel();
  }

  // A new patient row; its key goes to YeniKimlikRef.
  int HastaEkle(const THastaBilgisi& b, int sosGuvRef)
  {
    const TBankoGirdi& g = *Girdi;
    // Like the admission row, its columns are read once for the desk's life.
    if (QYeniKimlik && QYeniKimlik->Active()) {
      QYeniKimlik->ForgetRows();
    } else {
      QYeniKimlik = dm.CloneQueryWithSQL(dm.Kimlik, QStringLiteral("select * from TBL_KIMLIK where REF = -1"));
      QYeniKimlik->Open();
      Basliklar(*QYeniKimlik, {{"TCKIMLIK", "TC Kimlik No"}, {"ADI", "Adı"}, {"SOYADI", "Soyadı"}, {"CEPTEL", "Telefon"}, {"EVADR1", "Adres"}, {"EVADR2", "Adres"}});
    }
    QYeniKimlik->Append();
    auto k = [this](const char* alan) { return QYeniKimlik->FieldByName(QString::fromLatin1(alan)); };
    k("REF").SetValue(dm.GetREF(QStringLiteral("TBL_KIMLIK")));
    k("TCKIMLIK").SetValue(b.TCKimlik.trimmed());
    k("ADI").SetValue(b.Adi.trimmed());
    k("SOYADI").SetValue(b.Soyadi.trimmed());
    if (!b.Cinsiyet.isNull())
      k("CINSIYET").SetValue(b.Cinsiyet);
    if (b.DogumTarihi.isValid())
      k("DOGTRH").SetValue(QDateTime(b.DogumTarihi, QTime(0, 0)));
    k("SOS_GUV_REF").SetValue(sosGuvRef);
    k("EMEKLI").SetValue(g.SigortaliTuru);
    if (b.IletisimYaz) {
      if (!g.Telefon.isEmpty() && k("CEPTEL").AsString().isEmpty())
        k("CEPTEL").SetValue(g.Telefon);
      if (!g.Adres.isEmpty() && k("EVADR1").AsString().isEmpty()) {
        k("EVADR1").SetValue(g.Adres.left(kAdresParca));
        k("EVADR2").SetValue(g.Adres.mid(kAdresParca, kAdresParca));
      }
    }
    QYeniKimlik->Post();
    return k("REF").AsInteger();
  }

  // A patient without a provision is made from the typed name, which must be there.
  int YazilanHastaEkle(int sosGuvRef, bool iletisim)
  {
    const TBankoGirdi& g = *Girdi;
    if (g.Adi.trimmed().isEmpty())
      throw EKorError(QStringLiteral("Provizyonsuz hastalarda hasta adını girmeniz gerekir!"));
    if (g.Soyadi.trimmed().isEmpty())
      throw EKorError(QStringLiteral("Provizyonsuz hastalarda hasta soyadını girmeniz gerekir!"));
    THastaBilgisi b{g.TCKimlik, g.Adi, g.Soyadi, {}, {}, iletisim};
    return HastaEkle(b, sosGuvRef);
  }

  std::unique_ptr<hastaKabulIslemleriWS::provizyonGirisDVO> Istek(const QString& medulaKod)
  {
    const TBankoGirdi& g = *Girdi;
    Provizyon::TIstekBilgisi b;
    b.MedulaKod = medulaKod;
    b.BransKodu = g.BransKodu;
    b.ProvizyonTipi = g.ProvizyonTipiHarf;
    b.TakipTipi = g.TakipTipiHarf;
    b.TedaviTuru = g.TedaviTuruHarf;
    b.Telefon = TDM::GsmNoDuzenle(g.Telefon);
    b.Adres = g.Adres;
    // Every optional text goes out, empty where there is nothing to say.
    b.BosAlanlarGonder = true;
    return Provizyon::Istek(*QHstKabul, b);
  }

  // Asks MEDULA for the provision of the admission in insert state and writes the answer
  // into it; a patient not yet on file is posted. Returns the new patient's key or -1.
  int ProvizyonAl(TYeniProtokolTuru Tur, const QString& medulaKod)
  {
    TKorBeklemeImleci bekle;
    auto giris = Istek(medulaKod);
    auto cevap = Provizyon::Cagir(HTTPRIO1, Tur != TYeniProtokolTuru::Provizyonlu, *giris, kProvizyonDenemesi);
    const QString uyari = Medula::ProvizyonSonucKontrol(cevap->sonucKodu(), cevap->sonucMesaji());
    if (!uyari.isEmpty())
      Prompter().Warning(uyari);

    // A warning answer may come without the patient's block: the choices made on the desk stay.
    const hastaKabulIslemleriWS::hastaBilgileriDVO* hb = cevap->hastaBilgileri();
    // The birth date is read before anything of the answer is stored: one MEDULA gives that
    // is not a day refuses the answer, naming the follow-up MEDULA opened.
    QDate dogum;
    try {
      if (hb)
        dogum = Medula::CevapTarihi(QStringLiteral("dogumTarihi"), hb->dogumTarihi());
    } catch (const EKorError& e) {
      throw EKorError(Medula::KayitHatasiMesaji(QStringLiteral("Takip No: ") + cevap->takipNo(), e.Message()));
    }
    if (hb) {
      const QString kurum = hb->devredilenKurum().trimmed();
      // The institution MEDULA named, read by its code alone.
      std::unique_ptr<TKorQuery> devredilen;
      if (!kurum.isEmpty())
        devredilen = dm.CloneQuery(dm.Sosyal_Guvence, QStringLiteral("MEDULA_KOD = :K"), QStringLiteral("REF"),
                                   {{QStringLiteral("K"), kurum}});
      if (devredilen && !devredilen->IsEmpty()) {
        H("SOS_GUV_REF").SetValue(devredilen->FieldByName(QStringLiteral("REF")).AsInteger());
        bool sayi = false;
        const int tur = hb->sigortaliTuru().trimmed().toInt(&sayi);
        if (sayi)
          H("MEDULA_CALISMA_DURUMU").SetValue(tur);
      } else {
        Prompter().Warning(QStringLiteral("Medula kodu ") + kurum +
                           QStringLiteral(" olan sosyal güvence bulunamadı. \"Tanımlar > Sosyal Güvence Tanımları\" menüsünden "
                                          "kontrol ediniz."));
      }
    }
    H("MEDULA_BASVURU_NO").SetValue(cevap->hastaBasvuruNo());
    H("MEDULA_TAKIP_NO").SetValue(cevap->takipNo());
    H("MEDULA_PROV_TRH").SetValue(QDateTime::currentDateTime());
    H("MEDULA_ESKI_TAKIPNO").SetValue(giris->takipNo());

    if (Kimlik > 0)
      return -1;
    const int sosGuv = H("SOS_GUV_REF").AsInteger();
    if (!hb)
      return YazilanHastaEkle(sosGuv, true);
    THastaBilgisi b;
    b.TCKimlik = hb->tcKimlikNo();
    b.Adi = hb->ad();
    b.Soyadi = hb->soyad();
    b.Cinsiyet = hb->cinsiyet().trimmed() == QLatin1String("E") ? 0 : 1;
    b.DogumTarihi = dogum;
    b.IletisimYaz = true;
    return HastaEkle(b, sosGuv);
  }
};

TYeniProtokol::TYeniProtokol(QWidget* desk, TDM* dm) : m_desk(desk), m_dm(dm ? dm : DM)
{
  d = new Impl(*m_dm);
  d->EskiMuayene = new TFormEskiMuayeneG(desk, m_dm);
  // Request and answer of every provision call go to the operational log.
  Soap::AttachSoapLog(d->HTTPRIO1, Provizyon::LogTuru(), Soap::TSoapLogStyle::Reception());
}

void TYeniProtokol::Hazirla()
{
  try {
    d->BosKabul();
  } catch (const EKorError&) {
    d->QHstKabul.reset();  // the action reads it itself
  }
}

TYeniProtokol::~TYeniProtokol()
{
  if (d)
    delete d->EskiMuayene.data();
  delete d;
}

bool TYeniProtokol::Calistir(const TBankoGirdi& Girdi, TYeniProtokolTuru Tur)
{
  YeniKimlikRef = -1;
  YeniHstKabulRef = -1;
  OdakAlan.clear();
  TDM& dm = *m_dm;
  const TBankoGirdi& g = Girdi;

  if (g.TCKimlik.isEmpty()) {
    Prompter().Error(QStringLiteral("TC Kimlik no boş olamaz. \r(Yabancı hastalar için pasaport numarası giriniz.)"));
    OdakAlan = QStringLiteral("EditTCKimlik1");
    return false;
  }
  if (!TCKimlikGecerli(g.TCKimlik) &&
      !Prompter().Confirm(QStringLiteral("TC Kimlik no geçerli değil. İşleme devam etmek istiyor musunuz?")))
    return false;
  // On a new centre's first day the list itself may be empty: the message says where it is filled.
  if (g.BolumRef <= 0) {
    Prompter().Error(QStringLiteral("Branş seçili değil.") +
                     (dm.CountWhere(QStringLiteral("TBL_BOLUM"), QString()) == 0
                          ? QStringLiteral("\nHenüz hiç bölüm tanımlanmamış: bölümler \"Tanımlar › Bölüm (Klinik, Branş) "
                                           "Tanımları\" menüsünden tanımlanır.")
                          : QString()));
    OdakAlan = QStringLiteral("EditBolum1");
    return false;
  }
  if (g.DoktorRef <= 0) {
    Prompter().Error(QStringLiteral("Doktor seçili değil.") +
                     (dm.CountWhere(QStringLiteral("TBL_PERSONEL"), QStringLiteral("TIP = 0 AND DURUM = 0")) == 0
                          ? QStringLiteral("\nHenüz hiç doktor tanımlanmamış: doktorlar \"Tanımlar › Personel Tanımları\" "
                                           "menüsünden türü doktor olan personel olarak tanımlanır.")
                          : QString()));
    OdakAlan = QStringLiteral("EditDoktor1");
    return false;
  }
  // Without its day the visit would reach the server (and the earlier visits' list) as no date.
  if (!g.Tarih.isValid()) {
    Prompter().Error(QStringLiteral("\"Tarih\" alanına bir tarih yazın."));
    OdakAlan = QStringLiteral("EditTarih1");
    return false;
  }

  struct TTemizle {
    Impl* d;
    ~TTemizle()
    {
      d->Girdi = nullptr;
      d->QSosyalGuvence.reset();
      d->Kimlik = 0;
      d->TekKimlik = false;
    }
  } temizle{d};
  d->Girdi = &g;

  try {
    // The patient the desk read as the number was left, else read here.
    if (g.KimlikRef > 0) {
      d->Kimlik = g.KimlikRef;
      d->TekKimlik = true;
    } else {
      const auto q = dm.CloneQuery(dm.Kimlik, QStringLiteral("TCKIMLIK = :TC"), QString(), {{QStringLiteral("TC"), g.TCKimlik}});
      d->Kimlik = q->IsEmpty() ? 0 : q->FieldByName(QStringLiteral("REF")).AsInteger();
      d->TekKimlik = q->RecordCount() == 1;
    }
    if (d->EskiMuayene && d->EskiMuayene->Ac(d->Kimlik, g.Tarih) > 0 && d->EskiMuayene->exec() != QDialog::Accepted)
      return false;
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
    return false;
  }

  int yeniKimlik = -1;
  // Nothing of the action stays behind; a rollback that fails too has nothing more to undo.
  std::optional<TKorTransaction> islem;
  auto GeriAl = [&] {
    islem->Rollback();
    d->IptalEt();
  };
  try {
    islem.emplace(dm);
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
    return false;
  }
  try {
    d->BosKabul();
    d->QHstKabul->Append();
    auto H = [this](const char* alan) { return d->H(alan); };
    H("REF").SetValue(dm.GetREF(QStringLiteral("TBL_HSTKABUL")));
    H("TRH").SetValue(QDateTime(g.Tarih, QTime(0, 0)));
    H("SAAT").SetValue(QTime::currentTime().toString(QStringLiteral("hh:mm")));
    H("MEDULA_TCKIMLIK").SetValue(g.TCKimlik);
    H("MEDULA_CALISMA_DURUMU").SetValue(g.SigortaliTuru);
    H("BOLUM_REF").SetValue(g.BolumRef);
    H("DOKTOR_REF").SetValue(g.DoktorRef);
    H("MEDULA_PROV_TURU").SetValue(g.ProvizyonTipi);
    H("MEDULA_ESKI_TAKIPNO").SetValue(g.EskiTakipNo);
    H("MEDULA_TEDAVI_TURU").SetValue(g.TedaviTuru);
    H("MEDULA_TEDAVI_TIPI").SetValue(QString::number(g.TedaviTipi));
    H("MEDULA_TAKIP_TURU").SetValue(g.TakipTipi);
    H("MEDULA_YAKINLIK").SetValue(g.YakinlikKodu);
    H("MEDULA_PLAKA_NO").SetValue(g.PlakaNo);
    H("MEDULA_YK_SEVK_TESIS").SetValue(g.YKSevkEdenTesis);
    if (!g.YDisiYardimHakkiID.trimmed().isEmpty()) {
      bool sayi = false;
      const int id = g.YDisiYardimHakkiID.trimmed().toInt(&sayi);
      if (!sayi)
        throw EKorError(QStringLiteral("\"YD.Yrd.Hakkı\" alanına bir tam sayı giriniz: \"%1\"").arg(g.YDisiYardimHakkiID));
      H("MEDULA_YARDIM_HAKKI_ID").SetValue(id);
    }
    if (g.VakaTrh.isValid())
      H("MEDULA_ADLI_VAKA_TRH").SetValue(BosIse(g.VakaTrh));
    if (!g.IstisnaiHal.isEmpty())
      H("MEDULA_ISTISNAI").SetValue(g.IstisnaiHal);
    H("MEDULA_YENIDOGAN_DTRH").SetValue(BosIse(g.YenidoganDTrh));
    H("MEDULA_YENIDOGAN_SIRA").SetValue(g.YenidoganDTrh.isValid() ? QVariant(int(g.YenidoganSira)) : QVariant());
    if (d->TekKimlik)
      H("KIMLIK_REF").SetValue(d->Kimlik);

    // The chosen social security's code as the desk's list has it, else its row alone.
    QString medulaKod;
    if (g.SosGuvRef > 0 && g.SosGuvMedulaKod) {
      medulaKod = g.SosGuvMedulaKod->trimmed();
    } else {
      if (g.SosGuvRef > 0)
        d->QSosyalGuvence = dm.CloneQuery(dm.Sosyal_Guvence, QStringLiteral("REF = :R"), QString(),
                                          {{QStringLiteral("R"), g.SosGuvRef}});
      if (!d->QSosyalGuvence || d->QSosyalGuvence->IsEmpty())
        throw EKorError(QStringLiteral("Sosyal güvence bulunamadı!"));
      medulaKod = d->QSosyalGuvence->FieldByName(QStringLiteral("MEDULA_KOD")).AsString().trimmed();
    }
    H("SOS_GUV_REF").SetValue(g.SosGuvRef);
    if (!medulaKod.isEmpty() && g.MedulaKurulu) {
      if (d->Kimlik > 0) {
        // Closed and cancelled admissions count too: a provision was taken for each.
        const int son = dm.AppConnection
                            .Scalar(QStringLiteral("select count(*) from TBL_HSTKABUL where KIMLIK_REF = ? and MEDULA_PROV_TRH > ?"),
                                    {d->Kimlik,
                                     QDateTime::currentDateTime().addSecs(-kTekrarDakika * 60)})
                            .toInt();
        if (son > 0 && !Prompter().Confirm(QStringLiteral("Aynı kişi için 15 dakika içerisinde 2. kez provizyon alıyorsunuz. "
                                                          "\rTekrar tekrar provizyon almak istediğinize emin misiniz?")))
          throw EIslemDurdu{};
      }
      if (!g.TakipNoSonra && Tur != TYeniProtokolTuru::Takipsiz) {
        yeniKimlik = d->ProvizyonAl(Tur, medulaKod);
        // The key is taken again after the provision call, which may have lasted a while
        // (kept when it came from the key sequence, which gave it to this row alone).
        H("REF").SetValue(dm.GetREFAgain(QStringLiteral("TBL_HSTKABUL"), H("REF").Value()));
      }
    } else {
      H("MEDULA_TAKIP_NO").SetValue(QString(QLatin1String("")));
      if (d->Kimlik <= 0)
        yeniKimlik = d->YazilanHastaEkle(g.SosGuvRef, false);
    }

    if (yeniKimlik >= 1)
      H("KIMLIK_REF").SetValue(yeniKimlik);
    else
      H("KIMLIK_REF").SetValue(d->Kimlik);
    d->QHstKabul->Post();
    // The history names the key the row was stored under.
    const int ref = H("REF").AsInteger();
    dm.ChangeLog(QStringLiteral("TBL_HSTKABUL"), ref, false);
    islem->Commit();
    YeniKimlikRef = yeniKimlik;
    YeniHstKabulRef = ref;
    return true;
  } catch (const EIslemDurdu&) {
    GeriAl();
  } catch (const EKorError& e) {
    GeriAl();
    Prompter().Error(KorUserMessage(e));
  } catch (const std::exception& e) {
    GeriAl();
    Prompter().Error(KorUserMessage(e));
  }
  return false;
}
