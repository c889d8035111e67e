/*
 * Writes the clinical document of an examination as XML, straight into a TSatirlar, so the order
 * of the calls is the order of the elements. MuayeneBelgesiYaz leads: it opens the document, has
 * BelgeBasiYaz write the head with the patient, adds author, custodian and participants, and then
 * fills the body with the admission, the examination, the additional packages and the discharge.
 * The times and gender texts come ready in TSnetDegerler, so sections that name the same moment
 * agree. Every opened element must be closed in reverse order, and some helpers leave elements
 * open for their caller to close.
 */
#include "SnetMuayene.h"

#include "SnetKaynak.h"
#include "SnetPaket.h"
#include "Hl7Sarmal.h"
#include "SnetYazici.h"

namespace SaglikNet {

namespace {

// A guardian is written for a patient at most this many days old on the service date.
constexpr qint64 kVasiGunSiniri = 185;

// Roots that are paired with a fixed codeSystemName where they are written: "Veri Elemanı", "Veri
// Kısmı", "Veriseti" and "ICD-10". Root and name must be changed together.
const char kVeriElemani[] = "2.16.840.1.113883.3.129.2.2.7";
const char kVeriKismi[] = "2.16.840.1.113883.3.129.2.2.3";
const char kVeriseti[] = "2.16.840.1.113883.3.129.2.2.2";
const char kIcd10[] = "2.16.840.1.113883.6.3";
// The one root for personal identity numbers: patient, guardian and doctor ids all use it and
// differ only in their extension.
const char kKimlikNo[] = "2.16.840.1.113883.3.129.1.1.1";

// Writes the code first and the version last. The admission and discharge sections write their
// data element codes out by hand with the version first; moving them to this helper would mean the
// same XML but change the text of the request.
void VeriElemaniKodu(TSatirlar& y, const char* Kod, const char* Ad)
{
  y.Bos(QStringLiteral("code"), {{"code", Kod},
                                 {"displayName", Ad},
                                 {"codeSystem", kVeriElemani},
                                 {"codeSystemName", "Veri Elemanı"},
                                 {"codeSystemVersion", "2.0"}});
}

// Writes a complete component of its own, unlike TaniGozlemi. Kuyruk is the whole template root
// here, not an ending that is added to a common part.
void MetinGozlemi(TSatirlar& y, const char* Kuyruk, const char* Kod, const char* Ad, const QString& Metin)
{
  y.Ac(QStringLiteral("component"));
  y.Ac(QStringLiteral("observation"), {{"classCode", "OBS"}, {"moodCode", "EVN"}});
  y.Bos(QStringLiteral("templateId"), {{"root", Kuyruk}});
  VeriElemaniKodu(y, Kod, Ad);
  // The complaint and history are free text, so they go out as CDATA, where characters such as <
  // and & need no escaping. The xsi prefix must be bound by an enclosing element.
  y.Cdata(QStringLiteral("value"), Metin, {{"xsi:type", "ST"}});
  y.Kapat(QStringLiteral("observation"));
  y.Kapat(QStringLiteral("component"));
}

// Writes only the observation; the caller puts the component around it. The main and the secondary
// diagnoses share this form and differ in template, code and caption.
void TaniGozlemi(TSatirlar& y, const char* Kuyruk, const char* Kod, const char* Ad, const TTani& Tani)
{
  y.Ac(QStringLiteral("observation"), {{"classCode", "OBS"}, {"moodCode", "EVN"}});
  y.Bos(QStringLiteral("templateId"), {{"root", Kuyruk}});
  VeriElemaniKodu(y, Kod, Ad);
  y.Bos(QStringLiteral("value"), {{"xsi:type", "CD"},
                                  {"code", Tani.Kod},
                                  {"codeSystem", kIcd10},
                                  {"codeSystemName", "ICD-10"},
                                  {"codeSystemVersion", "2.0"},
                                  {"displayName", Tani.Ack}});
  y.Kapat(QStringLiteral("observation"));
}

// The head of the admission and discharge sections: dataset n's section with its text and
// the organizer n.0 of its entry.
void VerisetiBolumuAc(TSatirlar& y, const char* Veriseti, const char* Ad, const char* Kod)
{
  // Section, entry and organizer are still open on return. The caller adds its components and must
  // close these three itself, innermost first.
  y.Ac(QStringLiteral("section"), {{"classCode", "DOCSECT"}, {"moodCode", "EVN"}});
  // Veriseti is just the dataset's number and ends both roots: "6" gives a section root ending in
  // ".3.2.6" and an organizer root ending in ".3.3.6.0".
  y.Bos(QStringLiteral("templateId"), {{"root", QStringLiteral("2.16.840.1.113883.3.129.3.2.") + QLatin1String(Veriseti)}});
  y.Bos(QStringLiteral("code"), {{"displayName", Ad}, {"codeSystemName", "Veriseti"}, {"code", Kod}, {"codeSystem", kVeriseti}});
  y.Metin(QStringLiteral("text"), QStringLiteral("Veriseti Text Veri Elemanı"), {{"mediaType", "text/x-hl7-text+xml"}});
  y.Ac(QStringLiteral("entry"));
  y.Ac(QStringLiteral("organizer"), {{"moodCode", "EVN"}, {"classCode", "CLUSTER"}});
  y.Bos(QStringLiteral("templateId"),
        {{"root", QStringLiteral("2.16.840.1.113883.3.129.3.3.") + QLatin1String(Veriseti) + QStringLiteral(".0")}});
  y.Bos(QStringLiteral("statusCode"), {{"code", "completed"}});
}

// Two sibling components: the admission details and the case type. Only the time comes from the
// request; the admission form and case type are fixed values, whatever the row holds.
void HastaKabulBolumu(TSatirlar& y, const TSnetDegerler& d)
{
  VerisetiBolumuAc(y, "6", "Hasta Kabul Veriseti", "HASTA_KABUL");
  y.Ac(QStringLiteral("component"));
  y.Ac(QStringLiteral("observation"), {{"moodCode", "EVN"}, {"classCode", "OBS"}});
  y.Bos(QStringLiteral("templateId"), {{"root", "2.16.840.1.113883.3.129.3.3.6.1"}});
  y.Bos(QStringLiteral("code"), {{"codeSystemVersion", "2.0"},
                                 {"displayName", "Kabul Bilgileri"},
                                 {"codeSystemName", "Veri Kısmı"},
                                 {"code", "KABUL_BILGILERI"},
                                 {"codeSystem", kVeriKismi}});
  // The same value as the document's own effectiveTime and the start of the encounter.
  y.Bos(QStringLiteral("effectiveTime"), {{"value", d.BelgeZamani}});
  y.Bos(QStringLiteral("value"), {{"xsi:type", "CD"},
                                  {"codeSystemVersion", "2.0"},
                                  {"displayName", "Diğer"},
                                  {"codeSystemName", "Kabul Şekli"},
                                  {"code", "98"},
                                  {"codeSystem", "2.16.840.1.113883.3.129.1.2.7"}});
  y.Kapat(QStringLiteral("observation"));
  y.Kapat(QStringLiteral("component"));
  y.Ac(QStringLiteral("component"));
  y.Ac(QStringLiteral("observation"), {{"moodCode", "EVN"}, {"classCode", "OBS"}});
  y.Bos(QStringLiteral("templateId"), {{"root", "2.16.840.1.113883.3.129.3.4.365"}});
  y.Bos(QStringLiteral("code"), {{"codeSystemVersion", "2.0"},
                                 {"displayName", "Vaka Türü"},
                                 {"codeSystemName", "Veri Elemanı"},
                                 {"code", "VAKA_TURU"},
                                 {"codeSystem", kVeriElemani}});
  y.Bos(QStringLiteral("value"), {{"xsi:type", "CD"},
                                  {"codeSystemVersion", "2.0"},
                                  {"displayName", "Normal"},
                                  {"codeSystemName", "Vaka Türü"},
                                  {"code", "1"},
                                  {"codeSystem", "2.16.840.1.113883.3.129.1.2.53"}});
  // Closes the second component and then the organizer, entry and section that VerisetiBolumuAc
  // left open; the first component was already closed above.
  y.Kapat({"observation", "component", "organizer", "entry", "section"});
}

// The numbered steps below follow the order of the components in the organizer. Complaint, history
// and diagnoses appear only when there is something to write; the encounter, the services and the
// examination type are written each time.
void MuayeneBolumu(TSatirlar& y, const TSnetKaynak& k, const TSnetDegerler& d)
{
  // Opened by hand instead of through VerisetiBolumuAc, because this section carries no class or
  // mood attributes and no text element.
  y.Ac(QStringLiteral("section"));
  y.Bos(QStringLiteral("templateId"), {{"root", "2.16.840.1.113883.3.129.3.2.7"}});
  y.Bos(QStringLiteral("code"), {{"code", "MUAYENE"}, {"codeSystem", kVeriseti}, {"codeSystemName", "Veriseti"}, {"displayName", "Muayene Veriseti"}});
  y.Ac(QStringLiteral("entry"));
  y.Ac(QStringLiteral("organizer"), {{"classCode", "CLUSTER"}, {"moodCode", "EVN"}});
  y.Bos(QStringLiteral("templateId"), {{"root", "2.16.840.1.113883.3.129.3.3.7.0"}});
  y.Bos(QStringLiteral("statusCode"), {{"code", "completed"}});
  // 1. the encounter
  y.Ac(QStringLiteral("component"));
  y.Ac(QStringLiteral("encounter"), {{"classCode", "ENC"}, {"moodCode", "EVN"}});
  y.Bos(QStringLiteral("templateId"), {{"root", "2.16.840.1.113883.3.129.3.3.7.1"}});
  y.Bos(QStringLiteral("code"), {{"code", "MUAYENE_BASLIK_BILGILERI"},
                                 {"codeSystem", kVeriKismi},
                                 {"codeSystemName", "Veri Kısmı"},
                                 {"codeSystemVersion", "2.0"},
                                 {"displayName", "Muayene Başlık Bilgileri"}});
  y.Ac(QStringLiteral("effectiveTime"));
  // For a treatment-type-3 row of 5 March 2024 with SAAT "14:30", low is 20240305143000 and high
  // is 20240305144500, fifteen minutes later. For other rows high takes its day from the closing
  // date.
  y.Bos(QStringLiteral("low"), {{"value", d.BelgeZamani}});
  y.Bos(QStringLiteral("high"), {{"value", d.KarsilasmaSonu}});
  y.Kapat({"effectiveTime", "encounter", "component"});
  // 2, 3. complaint and history
  if (!k.Satir.Sikayet.isEmpty())
    MetinGozlemi(y, "2.16.840.1.113883.3.129.3.4.323", "SIKAYETI", "Sikayeti", k.Satir.Sikayet);
  // An empty text leaves out the whole component, as for the complaint above, so no empty value is
  // sent.
  if (!k.Satir.Hikaye.isEmpty())
    MetinGozlemi(y, "2.16.840.1.113883.3.129.3.4.170", "HIKAYESI", "Hikayesi", k.Satir.Hikaye);
  // 4. the first main diagnosis
  for (const TTani& t : k.Tanilar)
    if (t.Birincil == 1) {
      // The break keeps the main diagnosis single: the first row with Birincil 1 in the order of
      // the list is taken, so that order decides if there are several.
      y.Ac(QStringLiteral("component"));
      TaniGozlemi(y, "2.16.840.1.113883.3.129.3.4.17", "ANA_TANI", "Ana Tanı", t);
      y.Kapat(QStringLiteral("component"));
      break;
    }
  // 5. the secondary diagnoses in one organizer
  bool ekTani = false;
  // The organizer is opened at the first secondary diagnosis, so none is written when there are
  // none. With Birincil values 1, 0, 0 the loop skips the first row and writes one organizer
  // holding two components.
  for (const TTani& t : k.Tanilar)
    if (t.Birincil != 1) {
      if (!ekTani) {
        y.Ac(QStringLiteral("component"));
        y.Ac(QStringLiteral("organizer"), {{"moodCode", "EVN"}, {"classCode", "CLUSTER"}});
        y.Bos(QStringLiteral("templateId"), {{"root", "2.16.840.1.113883.3.129.3.5.7.128"}});
        y.Bos(QStringLiteral("statusCode"), {{"code", "completed"}});
        ekTani = true;
      }
      y.Ac(QStringLiteral("component"));
      TaniGozlemi(y, "2.16.840.1.113883.3.129.3.4.128", "EK_TANI", "Ek Tanı", t);
      y.Kapat(QStringLiteral("component"));
    }
  // The flag tells whether the loop opened the organizer; closing without it would end elements
  // that belong to the section.
  if (ekTani) {
    y.Kapat(QStringLiteral("organizer"));
    y.Kapat(QStringLiteral("component"));
  }
  // 6. the services
  y.Ac(QStringLiteral("component"));
  // Opened without asking whether there are services: KaynakHazirla raises an error when the
  // window holds none, so a source it prepared has at least one.
  y.Ac(QStringLiteral("organizer"), {{"moodCode", "EVN"}, {"classCode", "CLUSTER"}});
  y.Bos(QStringLiteral("templateId"), {{"root", "2.16.840.1.113883.3.129.3.5.7.275"}});
  y.Bos(QStringLiteral("statusCode"), {{"code", "completed"}});
  for (const THizmet& h : k.Hizmetler) {
    y.Ac(QStringLiteral("component"));
    y.Ac(QStringLiteral("procedure"), {{"classCode", "PROC"}, {"moodCode", "EVN"}});
    y.Bos(QStringLiteral("templateId"), {{"root", "2.16.840.1.113883.3.129.3.4.275"}});
    // The service code goes through Hl7::HizmetKodu before it is written, while the description is
    // written as it was read.
    y.Bos(QStringLiteral("code"), {{"code", Hl7::HizmetKodu(h.Kod)},
                                   {"codeSystem", "2.16.840.1.113883.3.129.1.2.2"},
                                   {"codeSystemName", "SUT"},
                                   {"codeSystemVersion", "2.0"},
                                   {"displayName", h.Ack}});
    y.Kapat(QStringLiteral("procedure"));
    y.Kapat(QStringLiteral("component"));
  }
  y.Kapat(QStringLiteral("organizer"));
  y.Kapat(QStringLiteral("component"));
  // 7. the examination type
  const TMuayeneTuru tur = MuayeneTuru(k.Satir.SnetMuayeneTuru);
  y.Ac(QStringLiteral("component"));
  y.Ac(QStringLiteral("observation"), {{"classCode", "OBS"}, {"moodCode", "EVN"}});
  y.Bos(QStringLiteral("templateId"), {{"root", "2.16.840.1.113883.3.129.3.4.521"}});
  VeriElemaniKodu(y, "MUAYENE_TURU", "Muayene Türü");
  // Number and caption come from the same MuayeneTuru result, so they cannot disagree.
  y.Bos(QStringLiteral("value"), {{"xsi:type", "CD"},
                                  {"code", QString::number(tur.No)},
                                  {"codeSystem", "2.16.840.1.113883.3.129.1.2.521"},
                                  {"codeSystemName", "Muayene Türü"},
                                  {"codeSystemVersion", "2.0"},
                                  {"displayName", tur.Ad}});
  // The last three names close what was opened at the head of this section; the first two close
  // the examination type.
  y.Kapat({"observation", "component", "organizer", "entry", "section"});
}

// Nested differently from the admission: one act, with the form of discharge as an observation
// inside its entryRelationship. Only the time varies; the form of discharge is a fixed value.
void HastaCikisBolumu(TSatirlar& y, const TSnetDegerler& d)
{
  VerisetiBolumuAc(y, "8", "Hasta Çıkış Veriseti", "HASTA_CIKIS");
  y.Ac(QStringLiteral("component"));
  y.Ac(QStringLiteral("act"), {{"moodCode", "EVN"}, {"classCode", "ACT"}});
  y.Bos(QStringLiteral("templateId"), {{"root", "2.16.840.1.113883.3.129.3.3.8.3"}});
  y.Bos(QStringLiteral("code"), {{"codeSystemVersion", "2.0"},
                                 {"displayName", "Çıkış Bilgileri"},
                                 {"codeSystemName", "Veri Kısmı"},
                                 {"code", "CIKIS_BILGILERI"},
                                 {"codeSystem", kVeriKismi}});
  // The same value as the encounter's high, so the discharge falls exactly at the end of the
  // examination.
  y.Bos(QStringLiteral("effectiveTime"), {{"value", d.KarsilasmaSonu}});
  y.Ac(QStringLiteral("entryRelationship"), {{"typeCode", "COMP"}});
  y.Ac(QStringLiteral("observation"), {{"moodCode", "EVN"}, {"classCode", "OBS"}});
  y.Bos(QStringLiteral("templateId"), {{"root", "2.16.840.1.113883.3.129.3.4.396"}});
  y.Bos(QStringLiteral("code"), {{"codeSystemVersion", "2.0"},
                                 {"displayName", "Çıkış Şekli"},
                                 {"codeSystemName", "Veri Elemanı"},
                                 {"code", "CIKIS_SEKLI"},
                                 {"codeSystem", kVeriElemani}});
  y.Bos(QStringLiteral("value"), {{"xsi:type", "CD"},
                                  {"codeSystemVersion", "2.0"},
                                  {"displayName", "Haliyle Çıkış/Taburcu"},
                                  {"codeSystemName", "Çıkış Şekli"},
                                  {"code", "8"},
                                  {"codeSystem", "2.16.840.1.113883.3.129.1.2.9"}});
  // Seven levels are closed in one go; the last three come from VerisetiBolumuAc, the others from
  // here.
  y.Kapat({"observation", "entryRelationship", "act", "component", "organizer", "entry", "section"});
}

}  // namespace

TMuayeneTuru MuayeneTuru(const QString& SnetMuayeneTuru)
{
  // The order matters: number n takes entry n - 1. A new number needs its entry at the matching
  // place, or the index would run past the array.
  static const QString adlar[] = {QStringLiteral("1: Normal Muayene"), QStringLiteral("2: Kontrol Muayenesi"),
                                  QStringLiteral("3: Konsültasyon Muayenesi"), QStringLiteral("4: Acil Muayenesi"),
                                  QStringLiteral("5: Seanslık İşlem")};
  int n = 1;
  // Only the first character counts, and only as a capital: "E" gives 4, while "e" falls to the
  // default 1. An empty text is replaced by a blank first, because at(0) must not be called on it.
  switch (SnetMuayeneTuru.isEmpty() ? u' ' : SnetMuayeneTuru.at(0).unicode()) {
  case u'B': n = 2; break;
  case u'E': n = 4; break;
  case u'F': n = 3; break;
  case u'G': n = 5; break;
  default: n = 1;  // A, C, D, none or another letter
  }
  return {n, adlar[n - 1].mid(2)};
}

// Writes the children of an already open document element and closes everything it opens itself.
// Muayene switches on two things: the displayable attribute of the document id and the guardian of
// a young child.
void BelgeBasiYaz(TSatirlar& y, const TSnetSatir& s, const TSnetDegerler& d, bool Muayene)
{
  y.Bos(QStringLiteral("typeId"), {{"root", "2.16.840.1.113883.1.3"}, {"extension", "POCD_HD000040"}});
  y.Bos(QStringLiteral("templateId"), {{"root", "2.16.840.1.113883.3.129.3.1.3"}});
  // The document id is the line's protocol number in both forms.
  if (Muayene)
    y.Bos(QStringLiteral("id"), {{"root", "2.16.840.1.113883.3.129.2.1.3"},
                                 {"extension", s.SnetProtokol},
                                 {"assigningAuthorityName", "T.C. Sağlık Bakanlığı"},
                                 {"displayable", "true"}});
  else
    y.Bos(QStringLiteral("id"), {{"root", "2.16.840.1.113883.3.129.2.1.3"},
                                 {"extension", s.SnetProtokol},
                                 {"assigningAuthorityName", "T.C. Sağlık Bakanlığı"}});
  // The document type is "MUAYENE" for either value of the flag.
  y.Bos(QStringLiteral("code"), {{"code", "MUAYENE"}, {"codeSystem", "2.16.840.1.113883.3.129.2.2.1"}, {"codeSystemName", "Döküman Tipi"}});
  y.Bos(QStringLiteral("effectiveTime"), {{"value", d.BelgeZamani}});
  y.Bos(QStringLiteral("confidentialityCode"), {{"code", "1"},
                                                {"codeSystem", "2.16.840.1.113883.3.129.1.2.77"},
                                                {"codeSystemName", "Gizlilik Derecesi"},
                                                {"displayName", "Normal"}});
  y.Ac(QStringLiteral("recordTarget"));
  y.Ac(QStringLiteral("patientRole"), {{"classCode", "PAT"}});
  y.Bos(QStringLiteral("templateId"), {{"root", "2.16.840.1.113883.3.129.3.6.1"}});
  y.Bos(QStringLiteral("id"), {{"root", kKimlikNo}, {"extension", s.HastaTcKimlik}, {"assigningAuthorityName", "T.C. NVI"}});
  y.Ac(QStringLiteral("patient"));
  y.Ac(QStringLiteral("name"));
  y.Metin(QStringLiteral("family"), s.HastaSoyadi);
  y.Metin(QStringLiteral("given"), s.HastaAdi);
  y.Kapat(QStringLiteral("name"));
  // Code and caption were formed together in TSnetDegerler; a patient without a recorded gender is
  // written with the code "2" by the rule given there.
  y.Bos(QStringLiteral("administrativeGenderCode"), {{"code", d.CinsiyetKod},
                                                     {"codeSystem", "2.16.840.1.113883.3.129.1.2.21"},
                                                     {"codeSystemName", "Cinsiyet"},
                                                     {"displayName", d.CinsiyetAdi}});
  // An unknown birth date is said so, not sent as an empty time the schema refuses.
  if (s.HastaDogTrh.isValid())
    y.Bos(QStringLiteral("birthTime"), {{"value", s.HastaDogTrh.toString(QStringLiteral("yyyyMMdd"))}});
  else
    y.Bos(QStringLiteral("birthTime"), {{"nullFlavor", "UNK"}});
  y.Bos(QStringLiteral("raceCode"), {{"code", "TR"},
                                     {"codeSystem", "2.16.840.1.113883.3.129.1.2.52"},
                                     {"codeSystemName", "Uyruk"},
                                     {"displayName", "Türkiye"}});
  // Counts calendar days and ignores the times. A child born on 1 January 2024 is 185 days old on
  // 4 July 2024 and still gets a guardian; on 5 July, at 186, no longer. Both dates are checked
  // first, as the difference from an invalid date says nothing about age.
  const bool yeniDogan = Muayene && s.HastaDogTrh.isValid() && s.Trh.isValid() &&
                         s.HastaDogTrh.date().daysTo(s.Trh.date()) <= kVasiGunSiniri;
  // Without the mother's identity number the guardian is left out altogether, since that number is
  // all that identifies her here.
  if (yeniDogan && !s.HastaAnneTcKimlik.isEmpty()) {
    y.Ac(QStringLiteral("guardian"), {{"classCode", "GUARD"}});
    y.Bos(QStringLiteral("id"), {{"root", kKimlikNo}, {"extension", s.HastaAnneTcKimlik}, {"assigningAuthorityName", "T.C. NVI"}});
    // Written empty: the guardian is given by id alone, without a name.
    y.Bos(QStringLiteral("guardianPerson"));
    y.Kapat(QStringLiteral("guardian"));
  }
  y.Kapat({"patient", "patientRole", "recordTarget"});
}

// Expects the sources to be read and the values formed beforehand; it asks for nothing itself but
// the server's time. The document element is opened here and closed by the last line, so y must
// stand where a whole document may begin.
void MuayeneBelgesiYaz(TSatirlar& y, const TSnetKaynak& k, const TSnetDegerler& d, const TSnetAyar& Ayar,
                       const std::function<QDateTime()>& ServerNow)
{
  const TSnetSatir& s = k.Satir;
  y.Ac(QStringLiteral("ClinicalDocument"), {{"moodCode", "EVN"}});
  BelgeBasiYaz(y, s, d, true);
  y.Ac(QStringLiteral("author"), {{"contextControlCode", "OP"}, {"typeCode", "AUT"}});
  // The only time taken from the clock; the others come from the row. Two documents for an
  // unchanged row can therefore differ here, and passing a fixed ServerNow makes the output
  // repeatable.
  y.Bos(QStringLiteral("time"), {{"value", ZamanMetni(ServerNow())}});
  y.Ac(QStringLiteral("assignedAuthor"), {{"classCode", "ASSIGNED"}});
  // The doctor appears twice with the same number: here as the author and below as the performing
  // participant.
  y.Bos(QStringLiteral("id"), {{"root", kKimlikNo},
                               {"extension", s.DoktorTcKimlik},
                               {"assigningAuthorityName", "T.C. NVI"},
                               {"displayable", "true"}});
  y.Kapat(QStringLiteral("assignedAuthor"));
  y.Kapat(QStringLiteral("author"));
  y.Ac(QStringLiteral("custodian"), {{"typeCode", "CST"}});
  y.Ac(QStringLiteral("assignedCustodian"), {{"classCode", "ASSIGNED"}});
  y.Ac(QStringLiteral("representedCustodianOrganization"), {{"determinerCode", "INSTANCE"}, {"classCode", "ORG"}});
  // Facility code and title come from the settings, not from the row, so they are the same for all
  // requests sent under one set of settings.
  y.Bos(QStringLiteral("id"), {{"root", "2.16.840.1.113883.3.129.1.1.6"}, {"extension", Ayar.KurumKodu}});
  y.Metin(QStringLiteral("name"), Ayar.Unvan);
  y.Kapat({"representedCustodianOrganization", "assignedCustodian", "custodian"});
  y.Ac(QStringLiteral("participant"), {{"contextControlCode", "OP"}, {"typeCode", "LOC"}});
  y.Bos(QStringLiteral("templateId"), {{"root", "2.16.840.1.113883.3.129.3.4.274"}});
  y.Ac(QStringLiteral("associatedEntity"), {{"classCode", "SDLOC"}});
  // The clinic's name and code are both the admission's department, read from the row.
  y.Bos(QStringLiteral("code"), {{"displayName", s.KlinikAdi},
                                 {"codeSystemName", "Klinikler"},
                                 {"code", s.BolumSnetKod},
                                 {"codeSystem", "2.16.840.1.113883.3.129.1.2.1"}});
  y.Kapat(QStringLiteral("associatedEntity"));
  y.Kapat(QStringLiteral("participant"));
  y.Ac(QStringLiteral("participant"), {{"contextControlCode", "OP"}, {"typeCode", "PRF"}});
  y.Bos(QStringLiteral("templateId"), {{"root", "2.16.840.1.113883.3.129.3.4.166"}});
  y.Ac(QStringLiteral("associatedEntity"), {{"classCode", "PSN"}});
  y.Bos(QStringLiteral("id"), {{"root", kKimlikNo}, {"extension", s.DoktorTcKimlik}});
  y.Kapat(QStringLiteral("associatedEntity"));
  y.Kapat(QStringLiteral("participant"));
  y.Ac(QStringLiteral("component"));
  y.Ac(QStringLiteral("structuredBody"), {{"moodCode", "EVN"}, {"classCode", "DOCBODY"}});
  // Each section sits in a component of its own inside the body. The section functions do not
  // write that component, so it is opened and closed around each call.
  y.Ac(QStringLiteral("component"));
  HastaKabulBolumu(y, d);
  y.Kapat(QStringLiteral("component"));
  y.Ac(QStringLiteral("component"));
  MuayeneBolumu(y, k, d);
  y.Kapat(QStringLiteral("component"));
  // Remembers whether the packages already include the chronic disease type; the check after the
  // loop depends on it.
  bool kronikPaketi = false;
  for (const TEkPaket& p : k.Paketler) {
    kronikPaketi = kronikPaketi || p.MsvsTip == kKronikHastaliklarTipi;
    y.Ac(QStringLiteral("component"));
    // PaketYaz gets a pointer into the package, or nullptr when the line has no detail row. The
    // pointer is good for this call, as k keeps the packages alive.
    PaketYaz(y, p.MsvsTip, p.Detay ? &*p.Detay : nullptr, s);
    y.Kapat(QStringLiteral("component"));
  }
  bool kronikBobrek = false;
  // Looks at all diagnoses, main and secondary, by the start of the code: "N18", "N18.5" and
  // "n18.5" match, "N17.9" does not.
  for (const TTani& t : k.Tanilar)
    kronikBobrek = kronikBobrek || t.Kod.startsWith(QLatin1String("N18"), Qt::CaseInsensitive);
  // Adds the chronic disease package that such a diagnosis calls for, without details, but only
  // when no package line brought one; otherwise the document would hold that type twice.
  if (kronikBobrek && !kronikPaketi) {
    y.Ac(QStringLiteral("component"));
    PaketYaz(y, kKronikHastaliklarTipi, nullptr, s);
    y.Kapat(QStringLiteral("component"));
  }
  // The discharge closes the body, after any packages.
  y.Ac(QStringLiteral("component"));
  HastaCikisBolumu(y, d);
  // The first "component" belongs to the discharge; the second is the one that holds the whole
  // structuredBody.
  y.Kapat({"component", "structuredBody", "component", "ClinicalDocument"});
}

}  // namespace SaglikNet
