/*
 * Builds the XML documents of the signed e-prescription calls, runs the signing program on one and
 * cuts the signature out of what it prints. The four builders fill a local TBelge and return its
 * one-line text; ReceteImzala passes such a text to the program as an argument and gives the
 * output to ImzaAyikla. The program's path and time limit are read from the installation file at
 * call time. Element order and indentation belong to the signed text, so changing either changes
 * what is signed.
 */
#include "ReceteImza.h"

#include "CurrentParam.h"
#include "IniFile.h"
#include "KorError.h"
#include "KorLauncher.h"
#include "KorXml.h"

#include <QFileInfo>

namespace ReceteImza {

namespace {
// The signing program has always been given &, < and > as entities, quotes as typed.
QString Xml(const QString& v)
{
  // The ampersand goes first: "a<b" becomes "a&lt;b", while replacing it last would turn that into
  // "a&amp;lt;b".
  QString s = KorXmlText(v);
  s.replace(QLatin1Char('&'), QLatin1String("&amp;"));
  s.replace(QLatin1Char('<'), QLatin1String("&lt;"));
  s.replace(QLatin1Char('>'), QLatin1String("&gt;"));
  return s;
}

// The lines of a document: each an indentation, an element and one trailing blank.
class TBelge {
public:
  // Opening and closing lines are separate, so the caller pairs them with the same name and
  // indentation; nothing checks the nesting.
  void Ac(int Girinti, const char* Ad) { Satir(Girinti, QStringLiteral("<%1>").arg(QLatin1String(Ad))); }
  void Kapa(int Girinti, const char* Ad) { Satir(Girinti, QStringLiteral("</%1>").arg(QLatin1String(Ad))); }
  void Deger(int Girinti, const char* Ad, const QString& v)
  {
    const QLatin1String ad(Ad);
    // The value is appended rather than passed through arg, so a "%1" typed in a note stays as it
    // is.
    Satir(Girinti, QStringLiteral("<%1>").arg(ad) + Xml(v) + QStringLiteral("</%1>").arg(ad));
  }
  // One line, with every carriage return and line feed removed.
  QString Metin() const
  {
    // The lines are joined without a separator because each ends in its own blank. The removal
    // also reaches into values: a note "a", line feed, "b" comes out as "ab".
    QString s = m_satirlar.join(QString());
    s.remove(QLatin1Char('\r'));
    s.remove(QLatin1Char('\n'));
    return s;
  }

private:
  void Satir(int Girinti, const QString& e) { m_satirlar << QString(Girinti, QLatin1Char(' ')) + e + QLatin1Char(' '); }
  QStringList m_satirlar;
};

// The common head of the deletion, diagnosis and note documents. It leaves the root element open;
// the caller closes it with the same Kok.
void Bas(TBelge& b, const char* Kok, const QString& Tesis, const QString& Doktor, const QString& No)
{
  b.Ac(0, Kok);
  b.Deger(3, "tesisKodu", Tesis);
  b.Deger(3, "doktorTcKimlikNo", Doktor);
  b.Deger(3, "ereceteNo", No);
}

const QString kAcilis = QStringLiteral("esignerbase64:");
const QString kKapanis = QStringLiteral(":esignerbase64");
QString Hata(const QString& s) { return QString::fromUtf8("İmza atılırken hata oluştu: ") + s; }
}  // namespace

QString EreceteBilgisi(const TRecete& R)
{
  TBelge b;
  b.Ac(0, "ereceteBilgisi");
  b.Deger(2, "doktorBransKodu", R.DoktorBrans);
  b.Deger(2, "doktorTcKimlikNo", R.DoktorTcKimlik);
  b.Deger(2, "doktorSertifikaKodu", R.SertifikaKodu);
  for (const TIlac& i : R.Ilaclar) {
    b.Ac(2, "ereceteIlacBilgisi");
    b.Deger(4, "adet", i.Adet);
    b.Deger(4, "barkod", i.Barkod);
    // A drug's notes are nested inside its own element, between the barcode and the doses.
    for (const TNot& n : i.Notlar) {
      b.Ac(4, "ereceteIlacAciklamaBilgisi");
      b.Deger(6, "aciklama", n.Aciklama);
      b.Deger(6, "aciklamaTuru", n.AciklamaTuru);
      b.Kapa(4, "ereceteIlacAciklamaBilgisi");
    }
    b.Deger(4, "kullanimDoz1", i.KullanimDoz1);
    // A decimal comma becomes a point, "0,5" giving "0.5", on a copy because the drug is const
    // here.
    b.Deger(4, "kullanimDoz2", QString(i.KullanimDoz2).replace(QLatin1Char(','), QLatin1Char('.')));
    b.Deger(4, "kullanimPeriyot", i.KullanimPeriyot);
    b.Deger(4, "kullanimPeriyotBirimi", i.KullanimPeriyotBirimi);
    b.Deger(4, "kullanimSekli", i.KullanimSekli);
    b.Kapa(2, "ereceteIlacBilgisi");
  }
  // A registration carries the constant 0 here, where the other three documents carry the number
  // passed to them.
  b.Deger(2, "ereceteNo", QStringLiteral("0"));
  for (const QString& t : R.Tanilar) {
    b.Ac(2, "ereceteTaniBilgisi");
    b.Deger(4, "taniKodu", t);
    b.Kapa(2, "ereceteTaniBilgisi");
  }
  b.Deger(2, "protokolNo", R.ProtokolNo);
  b.Deger(2, "provizyonTipi", R.ProvizyonTipi);
  b.Deger(2, "receteAltTuru", R.ReceteAltTuru);
  // Day first, as in 05.03.2024; an invalid date gives an empty element instead of dropping it.
  b.Deger(2, "receteTarihi", R.ReceteTarihi.isValid() ? R.ReceteTarihi.toString(QStringLiteral("dd.MM.yyyy")) : QString());
  b.Deger(2, "receteTuru", R.ReceteTuru);
  b.Deger(2, "seriNo", R.SeriNo);
  b.Deger(2, "takipNo", R.TakipNo);
  b.Deger(2, "tcKimlikNo", R.TcKimlik);
  b.Deger(2, "tesisKodu", R.TesisKodu);
  b.Kapa(0, "ereceteBilgisi");
  return b.Metin();
}

QString SilBilgisi(const QString& TesisKodu, const QString& DoktorTcKimlik, const QString& EreceteNo)
{
  TBelge b;
  Bas(b, "imzaliEreceteSilBilgisi", TesisKodu, DoktorTcKimlik, EreceteNo);
  b.Kapa(0, "imzaliEreceteSilBilgisi");
  return b.Metin();
}

QString TaniBilgisi(const QString& TesisKodu, const QString& DoktorTcKimlik, const QString& EreceteNo,
                    const QStringList& Kodlar)
{
  TBelge b;
  Bas(b, "imzaliEreceteTaniBilgisi", TesisKodu, DoktorTcKimlik, EreceteNo);
  // One block per code in list order; an empty list leaves just the head and the closing root.
  for (const QString& k : Kodlar) {
    b.Ac(3, "ereceteTaniBilgisi");
    b.Deger(7, "taniKodu", k);
    b.Kapa(3, "ereceteTaniBilgisi");
  }
  b.Kapa(0, "imzaliEreceteTaniBilgisi");
  return b.Metin();
}

QString AciklamaBilgisi(const QString& TesisKodu, const QString& DoktorTcKimlik, const QString& EreceteNo,
                        const QList<TNot>& Notlar)
{
  TBelge b;
  Bas(b, "imzaliEreceteAciklamaBilgisi", TesisKodu, DoktorTcKimlik, EreceteNo);
  for (const TNot& n : Notlar) {
    b.Ac(3, "ereceteAciklamaBilgisi");
    b.Deger(7, "aciklama", n.Aciklama);
    b.Deger(7, "aciklamaTuru", n.AciklamaTuru);
    b.Kapa(3, "ereceteAciklamaBilgisi");
  }
  b.Kapa(0, "imzaliEreceteAciklamaBilgisi");
  return b.Metin();
}

QString ImzaAyikla(const QString& Cikti)
{
  const qsizetype bas = Cikti.indexOf(kAcilis);
  if (bas < 0)
    throw EKorError(Hata(Cikti));
  // The closing marker is searched from behind the opening one. In "OK
  // esignerbase64:ABCD:esignerbase64" bas is 3, ilk 17 and son 21, which leaves "ABCD".
  const qsizetype ilk = bas + kAcilis.size();
  const qsizetype son = Cikti.indexOf(kKapanis, ilk);
  return son < 0 ? QString() : Cikti.mid(ilk, son - ilk);
}

namespace {
// A missing installation file gives an empty text, which both callers turn into their default.
QString Ayar(const QString& Anahtar)
{
  const QString yol = FindFileIgnoringCase(CurrentParam.ProgDir, InstallFileName());
  if (yol.isEmpty())
    return {};
  return TIniFile(yol).ReadString(QStringLiteral("Kurulum"), Anahtar).trimmed();
}
}  // namespace

QString ImzaProgrami()
{
  const QString p = Ayar(QStringLiteral("ImzaProgrami"));
  return p.isEmpty() ? CurrentParam.ProgDir + QStringLiteral("ESigner/ESigner") : p;
}

int ImzaZamanAsimiSn()
{
  bool ok = false;
  const int s = Ayar(QStringLiteral("ImzaZamanAsimi")).toInt(&ok);
  // "45" gives 45; an empty text, "abc", "0" and "-5" all give 120.
  return ok && s > 0 ? s : 120;
}

QString ReceteImzala(const QString& Belge)
{
  const QString program = ImzaProgrami();
  QString tekSatir = Belge;
  tekSatir.remove(QLatin1Char('\r'));
  tekSatir.remove(QLatin1Char('\n'));
  TKorRunOptions o;
  o.WorkDir = QFileInfo(program).absolutePath();
  o.MergeChannels = true;
  o.NoUserInput = true;
  o.TimeoutMs = ImzaZamanAsimiSn() * 1000;
  const TKorRunResult r = Launcher().RunWith(program, {tekSatir, QString()}, o);
  // Tested before the output is looked at, so whatever was printed before the time ran out is not
  // taken as a signature.
  if (r.TimedOut)
    throw EKorError(Hata(QString::fromUtf8("İmza programı zamanında yanıt vermedi.")));
  return ImzaAyikla(QString::fromLocal8Bit(r.Output + r.ErrorOutput));
}

}  // namespace ReceteImza
