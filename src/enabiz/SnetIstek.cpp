/*
 * Builds the send and delete requests as XML text and puts them in place of the request the SOAP
 * client is about to post. BeforeExecute picks the operation by name, loads the current row's data
 * through KaynakHazirla, lets GonderIstegi or SilIstegi write the bytes and then logs them. Both
 * requests share the security header and the HL7 wrapper, which SarmalBasi opens and SarmalSonu
 * closes around the document. The clock, GUID source and settings come from TSnetOrtam, so a
 * caller can replace them.
 */
#include "SnetIstek.h"

#include "DM.h"
#include "Hl7Sarmal.h"
#include "KorError.h"
#include "SnetMuayene.h"
#include "SnetYazici.h"
#include "SoapClient.h"
#include "SoapLog.h"
#include "SoapNs.h"


namespace SaglikNet {

namespace {

const char kHl7Ns[] = "urn:hl7-org:v3";
const char kCihaz[] = "2.16.840.1.113883.3.129.1.1.5";
const QByteArray kBom = QByteArrayLiteral("\xEF\xBB\xBF");


// A supplied GUID is brought to the form the message needs: "{AB12...}" becomes "ab12...". Without
// a source, a new one is taken from Hl7.
QString MesajId(const TSnetOrtam& o)
{
  if (!o.Guid)
    return Hl7::YeniGuid();
  QString id = o.Guid().toLower();
  id.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
  return id;
}

// The HL7 v3 wrapper up to the subject, whose document follows.
void SarmalBasi(TSatirlar& y, const char* Mesaj, const TSnetOrtam& o, const QDateTime& Zaman, bool GonderSirasi)
{
  y.Ac(QString::fromLatin1(Mesaj), {{"xmlns", kHl7Ns}});
  y.Bos(QStringLiteral("id"), {{"root", "2.16.840.1.113883.3.129.2.1.2"}, {"extension", MesajId(o)}});
  y.Bos(QStringLiteral("creationTime"), {{"value", ZamanMetni(Zaman)}});
  y.Bos(QStringLiteral("responseModeCode"), {{"code", "Q"}});
  y.Bos(QStringLiteral("interactionId"), {{"root", "2.16.840.1.113883.3.129.2.1.1"}, {"extension", Mesaj}});
  y.Bos(QStringLiteral("processingCode"), {{"code", "P"}});
  y.Bos(QStringLiteral("processingModeCode"), {{"code", "T"}});
  y.Bos(QStringLiteral("acceptAckCode"), {{"code", "AL"}});
  SnetAliciGondericiYaz(y, o.Ayar);
  // Only the attribute order differs here between send and delete; an XML parser sees the same
  // element.
  if (GonderSirasi)
    y.Ac(QStringLiteral("controlActEvent"), {{"moodCode", "EVN"}, {"classCode", "CACT"}});
  else
    y.Ac(QStringLiteral("controlActEvent"), {{"classCode", "CACT"}, {"moodCode", "EVN"}});
  y.Ac(QStringLiteral("subject"), {{"typeCode", "SUBJ"}});
}

// Closes from the inside out, including the Body and Envelope that the request functions opened
// themselves. Mesaj must be the name given to SarmalBasi, or the root's end tag would not match.
void SarmalSonu(TSatirlar& y, const char* Mesaj)
{
  y.Kapat(QStringLiteral("subject"));
  y.Kapat(QStringLiteral("controlActEvent"));
  y.Kapat(QString::fromLatin1(Mesaj));
  y.Kapat(QStringLiteral("soap:Body"));
  y.Kapat(QStringLiteral("soap:Envelope"));
}

// The mark is added once, in front of the finished text, so the XML declaration follows it
// directly.
QByteArray Bayt(const TSatirlar& y)
{
  return kBom + y.Yazi().toUtf8();
}

// Both documents name the clinic and the facility that keeps them by their codes; without
// either the request is not written.
void KodlarVar(const TSnetSatir& s, const TSnetAyar& Ayar)
{
  // The clinic is checked first, so when both codes are missing the error names the clinic only.
  QString eksik = Hl7::KlinikKoduEksik(s.KlinikAdi, s.BolumSnetKod);
  if (eksik.isEmpty())
    eksik = Hl7::KurumKoduEksik(Ayar.KurumKodu);
  if (!eksik.isEmpty())
    throw EKorError(eksik);
}

// Takes a copy, so the bytes that go to or come from the service keep their mark and only the
// logged text loses it.
QByteArray BomsuzMetin(QByteArray b)
{
  if (b.startsWith(kBom))
    b.remove(0, kBom.size());
  return b;
}

}  // namespace

// The settings are read at this call, but the clock is asked anew at each use. The lambda holds DM
// by reference, so the data module must outlive the returned value.
TSnetOrtam TSnetOrtam::Programdan(TDM& DM)
{
  return {TSnetAyar::CurrentParamdan(), [&DM] { return DM.ServerNow(); }, &Hl7::YeniGuid};
}

// The prefix o is declared here, but soap and u are not: the caller's Envelope must declare both,
// or the header is not well-formed for a namespace-aware parser.
void SnetSoapBasligiYaz(TSatirlar& Lines, const TSnetAyar& Ayar)
{
  Lines.Ac(QStringLiteral("soap:Header"));
  Lines.Ac(QStringLiteral("o:Security"), {{"soap:mustUnderstand", "1"}, {"xmlns:o", Soap::kWsseNs}});
  Lines.Ac(QStringLiteral("o:UsernameToken"), {{"u:Id", kKullaniciJetonuId}});
  Lines.Metin(QStringLiteral("o:Username"), Ayar.KurumKodu);
  Lines.Metin(QStringLiteral("o:Password"), Ayar.Sifre, {{"Type", Soap::kPasswordTextType}});
  Lines.Kapat({"o:UsernameToken", "o:Security", "soap:Header"});
}

// Both devices have the same id root; the extension tells them apart, fixed for the receiver and
// taken from FirmaKodu for the sender.
void SnetAliciGondericiYaz(TSatirlar& Lines, const TSnetAyar& Ayar)
{
  Lines.Ac(QStringLiteral("receiver"), {{"typeCode", "RCV"}});
  Lines.Ac(QStringLiteral("device"), {{"determinerCode", "INSTANCE"}, {"classCode", "DEV"}});
  Lines.Bos(QStringLiteral("id"), {{"root", kCihaz}, {"extension", "e-Sağlık"}});
  Lines.Kapat(QStringLiteral("device"));
  Lines.Kapat(QStringLiteral("receiver"));
  Lines.Ac(QStringLiteral("sender"), {{"typeCode", "SND"}});
  Lines.Ac(QStringLiteral("device"), {{"determinerCode", "INSTANCE"}, {"classCode", "DEV"}});
  Lines.Bos(QStringLiteral("id"), {{"root", kCihaz}, {"extension", Ayar.FirmaKodu}});
  Lines.Kapat(QStringLiteral("device"));
  Lines.Kapat(QStringLiteral("sender"));
}

// The codes are checked before anything is written, so a missing one throws without a half-built
// request. The creation time is read here, while the examination document receives the clock
// function and can read it for itself.
QByteArray GonderIstegi(const TSnetKaynak& Kaynak, const TSnetOrtam& Ortam)
{
  KodlarVar(Kaynak.Satir, Ortam.Ayar);
  const TSnetDegerler d = DegerleriBul(Kaynak.Satir);
  TSatirlar y;
  y.Satir(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
  y.Ac(QStringLiteral("soap:Envelope"),
       {{"xmlns:soap", Soap::kSoap11EnvNs}, {"xmlns:a", Soap::kWsa2005Ns}, {"xmlns:u", Soap::kWsuNs}});
  SnetSoapBasligiYaz(y, Ortam.Ayar);
  y.Ac(QStringLiteral("soap:Body"), {{"xmlns:xsi", Soap::kXsiNs}, {"xmlns:xsd", Soap::kXsdNs}});
  SarmalBasi(y, "MCCI_IN000001TR01", Ortam, Ortam.ServerNow(), true);
  MuayeneBelgesiYaz(y, Kaynak, d, Ortam.Ayar, Ortam.ServerNow);
  SarmalSonu(y, "MCCI_IN000001TR01");
  return Bayt(y);
}

// Uses only the row of the source, not its diagnoses, services or packages. The document names the
// record through its heading, doctor, facility and clinic, and carries a fixed sentence as its
// body.
QByteArray SilIstegi(const TSnetKaynak& Kaynak, const TSnetOrtam& Ortam, const QDateTime& MesajZamani)
{
  const TSnetSatir& s = Kaynak.Satir;
  KodlarVar(s, Ortam.Ayar);
  const TSnetDegerler d = DegerleriBul(s);
  TSatirlar y;
  y.Satir(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
  // Two URIs are bound to two prefixes each: xsd with xs, and wsu with u. SnetSoapBasligiYaz
  // writes u:Id, so u has to stay even though wsu means the same.
  y.Ac(QStringLiteral("soap:Envelope"), {{"xmlns:soap", Soap::kSoap11EnvNs},
                                         {"xmlns:xsi", Soap::kXsiNs},
                                         {"xmlns:xsd", Soap::kXsdNs},
                                         {"xmlns:xs", Soap::kXsdNs},
                                         {"xmlns:wsa", Soap::kWsa2004Ns},
                                         {"xmlns:wsse", Soap::kWsseNs},
                                         {"xmlns:wsu", Soap::kWsuNs},
                                         {"xmlns:u", Soap::kWsuNs}});
  SnetSoapBasligiYaz(y, Ortam.Ayar);
  y.Ac(QStringLiteral("soap:Body"));
  SarmalBasi(y, "MCCI_IN000004TR01", Ortam, MesajZamani, false);
  y.Ac(QStringLiteral("ClinicalDocument"), {{"xmlns", kHl7Ns}, {"xmlns:xsi", Soap::kXsiNs}, {"xmlns:cda", kHl7Ns}});
  BelgeBasiYaz(y, s, d, false);
  y.Ac(QStringLiteral("author"));
  // The author's time is the end of the encounter from DegerleriBul, not the time of the delete;
  // that one is in creationTime.
  y.Bos(QStringLiteral("time"), {{"value", d.KarsilasmaSonu}});
  y.Ac(QStringLiteral("assignedAuthor"), {{"classCode", "ASSIGNED"}});
  y.Bos(QStringLiteral("id"), {{"root", "2.16.840.1.113883.3.129.1.1.1"},
                               {"extension", s.DoktorTcKimlik},
                               {"displayable", "true"},
                               {"assigningAuthorityName", "T.C. NVI"}});
  y.Kapat(QStringLiteral("assignedAuthor"));
  y.Kapat(QStringLiteral("author"));
  y.Ac(QStringLiteral("custodian"));
  y.Ac(QStringLiteral("assignedCustodian"));
  y.Ac(QStringLiteral("representedCustodianOrganization"));
  y.Bos(QStringLiteral("id"), {{"root", "2.16.840.1.113883.3.129.1.1.6"}, {"extension", Ortam.Ayar.KurumKodu}});
  y.Metin(QStringLiteral("name"), Ortam.Ayar.Unvan);
  // The names run from the innermost element outwards, the reverse of the order in which they were
  // opened.
  y.Kapat({"representedCustodianOrganization", "assignedCustodian", "custodian"});
  y.Ac(QStringLiteral("participant"), {{"typeCode", "LOC"}});
  y.Bos(QStringLiteral("templateId"), {{"root", "2.16.840.1.113883.3.129.3.4.274"}});
  y.Ac(QStringLiteral("associatedEntity"), {{"classCode", "SDLOC"}});
  y.Bos(QStringLiteral("code"), {{"code", s.BolumSnetKod},
                                 {"codeSystem", "2.16.840.1.113883.3.129.1.2.1"},
                                 {"codeSystemName", "Klinikler"},
                                 {"codeSystemVersion", "2.0"},
                                 {"displayName", s.KlinikAdi}});
  y.Kapat(QStringLiteral("associatedEntity"));
  y.Kapat(QStringLiteral("participant"));
  // The performer carries the same doctor's identity number as the author above, so both must come
  // from the same row.
  y.Ac(QStringLiteral("participant"), {{"typeCode", "PRF"}});
  y.Bos(QStringLiteral("templateId"), {{"root", "2.16.840.1.113883.3.129.3.4.166"}});
  y.Ac(QStringLiteral("associatedEntity"), {{"classCode", "PSN"}});
  y.Bos(QStringLiteral("id"), {{"root", "2.16.840.1.113883.3.129.1.1.1"}, {"extension", s.DoktorTcKimlik}});
  y.Kapat(QStringLiteral("associatedEntity"));
  y.Kapat(QStringLiteral("participant"));
  y.Ac(QStringLiteral("component"));
  y.Ac(QStringLiteral("nonXMLBody"));
  y.Metin(QStringLiteral("text"), QStringLiteral("Delete the specified clinical document"));
  y.Kapat({"nonXMLBody", "component", "ClinicalDocument"});
  SarmalSonu(y, "MCCI_IN000004TR01");
  return Bayt(y);
}

QString IstekLogu(const QByteArray& Istek)
{
  return Soap::FormatRequestLog(BomsuzMetin(Istek), Soap::TSoapLogStyle::OnlineProtocol());
}

QString CevapLogu(const QByteArray& Cevap)
{
  return Soap::FormatAnswerLog(BomsuzMetin(Cevap), Soap::TSoapLogStyle::OnlineProtocol());
}

// GecerliSatir is a function rather than a row: it is called at each request, so one writer serves
// a whole batch as the list moves on.
TSnetIstekYazici::TSnetIstekYazici(TDM& DM, TSnetOrtam Ortam_, std::function<TSnetSatir()> GecerliSatir,
                                   std::function<void(const QString&)> Log)
    : Ortam(std::move(Ortam_)), m_dm(DM), m_satir(std::move(GecerliSatir)), m_log(std::move(Log))
{
}

// SOAPRequest is assigned only after the source is loaded and the text built. When either step
// throws, the serialized request is left as it was and nothing is logged.
void TSnetIstekYazici::BeforeExecute(const QString& MethodName, QByteArray& SOAPRequest)
{
  const bool gonder = MethodName == QLatin1String(kGonderIslemi);
  if (!gonder && MethodName != QLatin1String(kSilIslemi))
    return;
  // The delete's time is taken before the database is read; the send leaves it empty because
  // GonderIstegi reads the clock itself.
  const QDateTime mesajZamani = gonder ? QDateTime() : Ortam.ServerNow();
  // Runs for the delete as well, so a row without a matching service line cannot be deleted
  // either: KaynakHazirla throws first.
  const TSnetKaynak kaynak = KaynakHazirla(m_dm, m_satir());
  SOAPRequest = gonder ? GonderIstegi(kaynak, Ortam) : SilIstegi(kaynak, Ortam, mesajZamani);
  if (m_log)
    m_log(IstekLogu(SOAPRequest));
}

// The method name is not looked at, so replies to operations that BeforeExecute left alone are
// logged too.
void TSnetIstekYazici::AfterExecute(const QString&, QByteArray& SOAPResponse)
{
  if (m_log)
    m_log(CevapLogu(SOAPResponse));
}

// The hooks capture this object's address, so it must not be moved or copied away while the client
// still uses them. Hooks set earlier are replaced.
void TSnetIstekYazici::Bagla(Soap::TSoapClient& Client)
{
  Client.OnBeforeExecute = [this](const QString& m, QByteArray& r) { BeforeExecute(m, r); };
  Client.OnAfterExecute = [this](const QString& m, QByteArray& r) { AfterExecute(m, r); };
}

}  // namespace SaglikNet
