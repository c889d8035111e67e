#pragma once
#include <QDate>
#include <QList>
#include <QString>

class TDM;
class TKorDataSet;
namespace hizmetKayitIslemleriWS {
class hizmetKayitGirisDVO;
}

// The entries of a service-registration request, one builder per entry kind. The MEDULA 3
// operations screen sends whole admissions with them; the daily sending reuses them with
// its own policy (the differences are all in TKayitPolitikasi).
namespace Medula3Kayit {

// Where the two senders differ.
struct TKayitPolitikasi {
  bool SatirBransi = false;       // every entry takes the row department's branch
  bool DoktorSecimi = true;       // the sending-doctor settings choose the doctor number
  bool LabYatisOzelDurum = true;  // laboratory and stay entries carry the special case
  bool RadyolojiHepUzun = false;  // the imaging explanation always up to 3000 characters
  bool AccessionRefYedek = true;  // an empty accession goes as the row's key
  bool SatirSuzgeci = true;       // only rows in state 1 to 3, not "-", dated before tomorrow
  bool SatirSiniri = true;        // a request holds at most TIstek::EnFazlaSatir entries
  QString RaporNoMesaji = QStringLiteral("Bu satıra rapor numarası girilmesi gerektiği halde rapor numarası girilmemiş!");
  static TKayitPolitikasi Medula3();
  static TKayitPolitikasi Gunluk();
};

// The request being filled: how many entries it holds and whether another pass is needed.
struct TIstek {
  hizmetKayitIslemleriWS::hizmetKayitGirisDVO& Giris;
  int HizmetSatirSayisi = 0;
  bool TekrarIslem = false;
  static constexpr int EnFazlaSatir = 18;
  // True when the request is full (and so another pass is asked for).
  bool Dolu();
};

// The admission the rows belong to: its department's MEDULA branch and its doctor's number.
struct TKabul {
  QString Brans;
  QString Tescil;
};

// Service-line classes with their entry kinds.
enum THizmetSinif {
  Muayene = 0,
  Laboratuvar = 1,
  Radyoloji = 2,
  Dis = 5,
  Yatis = 8,
  Ameliyat = 9,
  Ilac = 10,
  Malzeme = 11,
  Kan = 12,
  Konsultasyon = 13,
  Diger = 19
};

// The rows of one class that may be sent: not "-", state 1 to 3, dated before Yarin, and
// only Tek when it is above 0. In the dataset's order.
// Without Suzgec every row of the class (only Tek when it is above 0).
QList<int> AlinanHizmetFiltrele(TKorDataSet& Satirlar, int Sinif, int Tek, QDate Yarin, bool Suzgec = true);
// The doctor number of a row by the sending-doctor settings of its service and group.
QString DoktorTescilNo(TKorDataSet& Satirlar, int Satir, const TKabul& Kabul);
// The imaging explanation: the row's text and its report, one line.
QString RadyolojiAciklama(const QString& Ack, const QByteArray& Detay2, const QString& HizmetAck, bool HepUzun);

// Everything the builders need. Satirlar: the service rows with the joined columns;
// IlacRefleri: the keys of the drug definitions.
struct TKaynak {
  TDM& DM;
  TKorDataSet& Satirlar;
  const TKabul& Kabul;
  const TKayitPolitikasi& Politika;
  QList<int> IlacRefleri;
  int AlinanHizmetRef = 0;
  QDate Yarin;
  int HstKabulRef = 0;
};

// The lists in the order that decides which take the room (surgery first, blood last);
// each builder raises EKorError when a row cannot be sent.
void AmeliyatveGirisimBilgileriOlustur(TIstek& I, TKaynak& K);
void DigerIslemBilgileriOlustur(TIstek& I, TKaynak& K);
void DisBilgileriOlustur(TIstek& I, TKaynak& K);
void HastaYatisBilgileriOlustur(TIstek& I, TKaynak& K);
void IlacBilgileriOlustur(TIstek& I, TKaynak& K);
void KonsultasyonBilgileriOlustur(TIstek& I, TKaynak& K);
void MalzemeBilgileriOlustur(TIstek& I, TKaynak& K);
void MuayeneBilgisiOlustur(TIstek& I, TKaynak& K);
void TahlilBilgileriOlustur(TIstek& I, TKaynak& K);
void TanilarOlustur(TIstek& I, TKaynak& K);
void TetkikveRadyolojiBilgileriOlustur(TIstek& I, TKaynak& K);
void KanBilgileriOlustur(TIstek& I, TKaynak& K);
// All twelve in that order.
void HepsiniOlustur(TIstek& I, TKaynak& K);

// The service rows of an admission with the columns the builders read (one parameter,
// :HSTKABUL_REF).
extern const char* const AlinanHizmetSql;

}  // namespace Medula3Kayit
