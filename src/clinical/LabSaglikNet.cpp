/*
 * Collects the approved laboratory results of one admission from the database, builds them into a
 * CDA document inside an HL7 message and sends it to the test-result web service. Gonder shows the
 * busy cursor and hands over to Calistir, which asks IstekHazirla for the request, makes the SOAP
 * call and turns the reply or an error into one message for the user. IstekHazirla checks the data
 * first and builds afterwards; if something is missing it returns a text in place of a request,
 * and nothing is sent. The small helpers at the top make the identifiers, codes, times and
 * observations it puts together.
 */
#include "LabSaglikNet.h"
#include "CurrentParam.h"
#include "KorConnection.h"
#include "KorError.h"
#include "KorGirdi.h"
#include "KorPrompter.h"
#include "KorText.h"
#include "SoapClient.h"
#include "SoapLog.h"
#include "hl7Port.h"

#include <QApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>

namespace LabSaglikNet {

using namespace hl7Belge;
using namespace hl7Katilim;
using namespace hl7Kayit;
using namespace hl7Veri;

namespace {

// The root for the identity numbers of the patient, the author and the performer; kSut below is
// the code system written on the observations of both lines and sub-tests.
const QString kKimlikKok = QStringLiteral("2.16.840.1.113883.3.129.1.1.1");
const QString kSut = QStringLiteral("2.16.840.1.113883.3.129.1.2.2");

// The extension is tested with isNull, not isEmpty: left out by the caller it is not written,
// while an empty but non-null text still gives an empty extension.
std::unique_ptr<II> Kimlik(const QString& Kok, const QString& Uzanti = QString())
{
  auto k = std::make_unique<II>();
  k->setRoot(Kok);
  if (!Uzanti.isNull())
    k->setExtension(Uzanti);
  return k;
}

// An identifier of a person: the population registry's, shown.
std::unique_ptr<II> KisiKimligi(const QString& TCKimlik, bool Gosterilir)
{
  auto k = Kimlik(kKimlikKok, TCKimlik);
  if (Gosterilir)
    k->setDisplayable(true);
  k->setAssigningAuthorityName(QStringLiteral("T.C. NVI"));
  return k;
}

// Ad follows the same rule as the extension above: a null name leaves displayName out.
std::unique_ptr<CE> Kod(const QString& Deger, const QString& Sistem, const QString& SistemAdi, const QString& Ad = QString())
{
  auto k = std::make_unique<CE>();
  k->setCode(Deger);
  k->setCodeSystem(Sistem);
  k->setCodeSystemName(SistemAdi);
  if (!Ad.isNull())
    k->setDisplayName(Ad);
  return k;
}

// The text is taken over as it stands, so Zaman must already be in the message's own time form, as
// SarmalDoldur returns it.
std::unique_ptr<TS2> An(const QString& Zaman)
{
  auto t = std::make_unique<TS2>();
  t->setValue(Zaman);
  return t;
}

// One result: its code, its value (a quantity when the result is a number, else a coded
// value whose name is the text) and its flag.
struct TSonuc {
  // Both callers fill this struct by position: code, name, value, unit, flag, then pattern. They
  // are all QStrings, so a changed order still compiles and puts the wrong text in each place.
  QString Kod, Ad, Deger, Birim, Bayrak;
  QString Bicim;  // the test's number pattern (LAB_FORMAT), in which the result is stored
};

// Serves lines and sub-tests alike. An empty result gives an observation with its code but no
// value; the flag is handled apart from the value, so a text result can carry one too.
std::unique_ptr<POCD_MT000040_Observation> Gozlem(const TSonuc& S)
{
  auto g = std::make_unique<POCD_MT000040_Observation>();
  g->setClassCode(QStringLiteral("OBS"));
  g->setMoodCode(x_ActMoodDocumentObservation::EVN);
  auto kod = std::make_unique<CD>();
  kod->setCode(S.Kod);
  kod->setCodeSystem(kSut);
  kod->setCodeSystemName(QStringLiteral("SUT"));
  kod->setDisplayName(S.Ad);
  g->setCode(std::move(kod));
  const QString metin = S.Deger.trimmed();
  if (!metin.isEmpty()) {
    // The plain reading, for a test without a pattern: a comma is the decimal mark, so "5,1" goes
    // out as "5.1".
    QString sayi = metin;
    sayi.replace(u',', u'.');
    // A result stored as its test's pattern shows it ("250.000" under "#,##0") is that number,
    // written with the decimals it shows.
    double gosterilen = 0;
    // The number counts as pattern text if showing it again gives the very same text. "5,10" under
    // "0.00" passes; "5.1" under the same pattern is shown as "5,10", so it differs and keeps the
    // plain reading "5.1".
    if (!S.Bicim.trimmed().isEmpty() && KorSayiMetni(metin, gosterilen, S.Bicim) &&
        KorSayiGoster(gosterilen, S.Bicim).trimmed() == metin) {
      // Counts the digits after the last comma, so that trailing zeros survive: "5,10" has 2 and
      // becomes "5.10"; "250.000" under "#,##0" has no comma, so 0 decimals and "250000". The test
      // virgul >= 0 stops the loop from counting the leading digits when there is no comma.
      const qsizetype virgul = metin.lastIndexOf(u',');
      int basamak = 0;
      for (qsizetype i = virgul + 1; virgul >= 0 && i < metin.size() && metin.at(i).isDigit(); ++i)
        ++basamak;
      sayi = QString::number(gosterilen, 'f', basamak);
    }
    // A quantity is a plain decimal number: "inf", "nan" or "1e400" from a device go as text.
    static const QRegularExpression ondalik(QStringLiteral("^[+-]?([0-9]+([.][0-9]*)?|[.][0-9]+)$"));
    // The pattern lists the digits 0-9 itself and needs at least one of them. "-3", "5." and ".5"
    // pass as quantities; "<5" or "Negatif" goes as a coded value with the untouched text, not
    // with sayi, whose commas were replaced.
    bool ok = ondalik.match(sayi).hasMatch();
    if (ok) {
      auto pq = std::make_unique<PQ>();
      pq->setValue(sayi);
      if (!S.Birim.trimmed().isEmpty())
        pq->setUnit_(S.Birim.trimmed());
      g->addValue(std::move(pq));
    } else {
      auto cd = std::make_unique<CD>();
      cd->setDisplayName(metin);
      g->addValue(std::move(cd));
    }
  }
  // Compared trimmed and in capitals, so " *hi " counts as "*HI" and gives H. Another flag, or
  // none, adds no interpretation code.
  const QString bayrak = S.Bayrak.trimmed().toUpper();
  if (bayrak == u"*HI" || bayrak == u"*LO") {
    auto y = std::make_unique<CE>();
    y->setCode(bayrak == u"*HI" ? QStringLiteral("H") : QStringLiteral("L"));
    y->setCodeSystem(QStringLiteral("2.16.840.1.113883.5.83"));
    g->addInterpretationCode(std::move(y));
  }
  return g;
}

// A column's text; a NULL number is no text (not "0").
QString Metin(const QSqlQuery& q, const char* Alan)
{
  // The query must stand on a row. The null test comes first because a NULL number turned into
  // text could read as a real result of 0.
  const QVariant v = q.value(KorColumnIndex(KorResultColumns(q), QLatin1String(Alan)));
  return v.isNull() ? QString() : v.toString();
}

std::unique_ptr<POCD_MT000040_Participant1> Katilimci(const QString& Tur, const QString& Sablon)
{
  auto p = std::make_unique<POCD_MT000040_Participant1>();
  p->setTypeCode(Tur);
  p->addTemplateId(Kimlik(Sablon));
  return p;
}

}  // namespace

// The checks run in a fixed order: approved lines, patient, author, performer, clinic, institution
// code. The first one that fails sets Eksik and returns with Istek still null, so the user is told
// of one missing thing at a time.
TIstek IstekHazirla(TKorConnection& Baglanti, int HstKabulRef, const QString& HastaTCKimlik, const Hl7::TKaynaklar& Kaynak)
{
  TIstek sonuc;
  // The unit is joined with a left join so that a test without a unit is still sent. The order
  // matters beyond the layout of the document: the first row also decides the performer, and REF
  // at the end keeps that choice the same between two runs.
  QSqlQuery satir = Baglanti.Exec(
      QStringLiteral("select A.REF, A.HIZMET_KOD, A.HIZMET_ACK, A.LAB_SONUC, A.LAB_HI_LO, A.PERSONEL_REF, TB.ACK as LAB_BIRIM,\n"
                     "  H.LAB_FORMAT\n"
                     "from TBL_ALINAN_HIZMET A\n"
                     "join TBL_HIZMET H on H.REF = A.HIZMET_REF\n"
                     "join TBL_HIZMET_GRUP G on G.REF = H.HIZMET_GRUP_REF\n"
                     "left join TBL_TAHLIL_BIRIM TB on TB.REF = H.LAB_BIRIM_REF\n"
                     "where A.HSTKABUL_REF = ? and G.GRUP = 1 and A.LAB_DURUM = 1\n"
                     "order by G.KOD, A.LAB_SIRA, A.REF"),
      {HstKabulRef});
  struct TSatir {
    int Ref;
    TSonuc Sonuc;
  };
  QList<TSatir> satirlar;
  QVariant yapan;
  while (satir.next()) {
    satirlar.append({satir.value(0).toInt(), {Hl7::HizmetKodu(Metin(satir, "HIZMET_KOD")), Metin(satir, "HIZMET_ACK"), Metin(satir, "LAB_SONUC"), Metin(satir, "LAB_BIRIM"), Metin(satir, "LAB_HI_LO"), Metin(satir, "LAB_FORMAT")}});
    // The document names one performer, the one of the first line in the query's order; the
    // performers of later lines are not looked at.
    if (satirlar.size() == 1)
      yapan = satir.value(QStringLiteral("PERSONEL_REF"));
  }
  if (satirlar.isEmpty()) {
    sonuc.Eksik = QStringLiteral("Gönderilecek onaylı tetkik sonucu yok.");
    return sonuc;
  }
  const QString hasta = HastaTCKimlik.trimmed();
  if (!TCKimlikGecerli(hasta)) {
    sonuc.Eksik = hasta.isEmpty() ? QStringLiteral("Hastanın T.C. kimlik numarası girilmemiş.")
                                  : QStringLiteral("Hastanın T.C. kimlik numarası geçersiz: %1").arg(hasta);
    return sonuc;
  }
  const QString yazar = CurrentUser.TCKimlik.trimmed();
  if (!TCKimlikGecerli(yazar)) {
    sonuc.Eksik = QStringLiteral("Oturum açan personelin (%1) T.C. kimlik numarası eksik ya da geçersiz.").arg(CurrentUser.Name);
    return sonuc;
  }
  // A first line without staff has a NULL key here; "REF = NULL" matches no row, so personelVar is
  // false and the message says that nobody was chosen, not that a number is wrong.
  QSqlQuery personel = Baglanti.Exec(QStringLiteral("select ADISOYADI, TC_KIMLIK from TBL_PERSONEL where REF = ?"), {yapan});
  const bool personelVar = personel.next();
  const QString yapanTC = personelVar ? Metin(personel, "TC_KIMLIK").trimmed() : QString();
  if (!TCKimlikGecerli(yapanTC)) {
    sonuc.Eksik = personelVar ? QStringLiteral("Tetkiki yapan personelin (%1) T.C. kimlik numarası eksik ya da geçersiz.")
                                    .arg(Metin(personel, "ADISOYADI"))
                              : QStringLiteral("Onaylı ilk tetkik satırında tetkiki yapan personel seçilmemiş.");
    return sonuc;
  }
  // With the left join an admission without a department still gives a row, with NULL code and
  // name. The query is read again when the clinic is written further down, so it must stay on this
  // row.
  QSqlQuery bolum = Baglanti.Exec(QStringLiteral("select B.SNET_KOD, B.ACK from TBL_HSTKABUL HK\n"
                                                 "left join TBL_BOLUM B on B.REF = HK.BOLUM_REF where HK.REF = ?"),
                                  {HstKabulRef});
  const bool bolumVar = bolum.next();
  // An empty text from these two checks means nothing is missing. The institution code is looked
  // at once the clinic has passed, so the first message is not overwritten.
  sonuc.Eksik = Hl7::KlinikKoduEksik(bolumVar ? Metin(bolum, "ACK") : QString(), bolumVar ? Metin(bolum, "SNET_KOD") : QString());
  if (sonuc.Eksik.isEmpty())
    sonuc.Eksik = Hl7::KurumKoduEksik(CurrentParam.SNet_Kurum_Kodu);
  if (!sonuc.Eksik.isEmpty())
    return sonuc;

  auto istek = std::make_unique<hl7Mesaj::MCCI_IN000001TR01>();
  // The wrapper's time is used again for the document and for its author, so the three carry the
  // same moment.
  const QString zaman = Hl7::SarmalDoldur(
      *istek, {QStringLiteral("MCCI_IN000001TR01"), QStringLiteral("P"), CurrentParam.SNet_FirmaGuvenlikKodu}, Kaynak);

  auto belge = std::make_unique<POCD_MT000040_ClinicalDocument>();
  auto tip = std::make_unique<POCD_MT000040_InfrastructureRoot_typeId>();
  tip->setRoot(QStringLiteral("2.16.840.1.113883.1.3"));
  tip->setExtension(QStringLiteral("POCD_HD000040"));
  belge->setTypeId(std::move(tip));
  belge->addTemplateId(Kimlik(QStringLiteral("2.16.840.1.113883.3.129.3.1.6")));
  // The document gets its own identifier on each call: from the caller's source when one is given,
  // otherwise a new GUID. Sending the same admission twice therefore gives two documents.
  auto no = Kimlik(QStringLiteral("2.16.840.1.113883.3.129.2.1.3"), Kaynak.Guid ? Kaynak.Guid() : Hl7::YeniGuid());
  no->setDisplayable(true);
  no->setAssigningAuthorityName(QStringLiteral("T.C. Sağlık Bakanlığı"));
  belge->setId(std::move(no));
  belge->setCode(Kod(QStringLiteral("TETKIK_SONUC"), QStringLiteral("2.16.840.1.113883.3.129.2.2.1"), QStringLiteral("Döküman Tipi")));
  belge->setEffectiveTime(An(zaman));
  belge->setConfidentialityCode(Kod(QStringLiteral("1"), QStringLiteral("2.16.840.1.113883.3.129.1.2.77"),
                                    QStringLiteral("Gizlilik Derecesi"), QStringLiteral("Normal")));

  auto rol = std::make_unique<POCD_MT000040_PatientRole>();
  rol->setClassCode(QStringLiteral("PAT"));
  rol->addTemplateId(Kimlik(QStringLiteral("2.16.840.1.113883.3.129.3.6.1")));
  // The patient's number is not marked displayable; the author's below is.
  rol->addId(KisiKimligi(hasta, false));
  auto hedef = std::make_unique<POCD_MT000040_RecordTarget>();
  hedef->setPatientRole(std::move(rol));
  belge->addRecordTarget(std::move(hedef));

  auto atanan = std::make_unique<POCD_MT000040_AssignedAuthor>();
  atanan->setClassCode(QStringLiteral("ASSIGNED"));
  atanan->addId(KisiKimligi(yazar, true));
  auto yazan = std::make_unique<POCD_MT000040_Author>();
  yazan->setTime(An(zaman));
  yazan->setAssignedAuthor(std::move(atanan));
  belge->addAuthor(std::move(yazan));

  auto kurum = std::make_unique<POCD_MT000040_CustodianOrganization>();
  kurum->addId(Kimlik(QStringLiteral("2.16.840.1.113883.3.129.1.1.6"), CurrentParam.SNet_Kurum_Kodu));
  auto sorumlu = std::make_unique<POCD_MT000040_AssignedCustodian>();
  sorumlu->setRepresentedCustodianOrganization(std::move(kurum));
  auto saklayan = std::make_unique<POCD_MT000040_Custodian>();
  saklayan->setAssignedCustodian(std::move(sorumlu));
  belge->setCustodian(std::move(saklayan));

  auto yer = Katilimci(QStringLiteral("LOC"), QStringLiteral("2.16.840.1.113883.3.129.3.4.274"));
  auto klinik = std::make_unique<POCD_MT000040_AssociatedEntity>();
  klinik->setClassCode(QStringLiteral("SDLOC"));
  auto klinikKodu = Kod(Metin(bolum, "SNET_KOD"), QStringLiteral("2.16.840.1.113883.3.129.1.2.1"), QStringLiteral("Klinikler"),
                        Metin(bolum, "ACK"));
  klinikKodu->setCodeSystemVersion(QStringLiteral("2.0"));
  klinik->setCode(std::move(klinikKodu));
  yer->setAssociatedEntity(std::move(klinik));
  belge->addParticipant(std::move(yer));
  auto yapanKatilimci = Katilimci(QStringLiteral("PRF"), QStringLiteral("2.16.840.1.113883.3.129.3.4.166"));
  auto kisi = std::make_unique<POCD_MT000040_AssociatedEntity>();
  kisi->setClassCode(QStringLiteral("PSN"));
  // The performer's number goes without the authority name and the displayable mark that
  // KisiKimligi would add.
  kisi->addId(Kimlik(kKimlikKok, yapanTC));
  yapanKatilimci->setAssociatedEntity(std::move(kisi));
  belge->addParticipant(std::move(yapanKatilimci));

  // The body: one section, one observation per approved line, its final sub-tests as parts.
  auto bolge = std::make_unique<POCD_MT000040_Section>();
  for (const TSatir& s : satirlar) {
    auto gozlem = Gozlem(s.Sonuc);
    // Read once per approved line, with its own key. The definition is a left join, so a sub-test
    // whose definition is gone still comes, with a NULL code, and stops the request below instead
    // of silently dropping out of the document.
    QSqlQuery alt = Baglanti.Exec(
        QStringLiteral("select L.SONUC, L.STATUS, L.ACK, T.MEDULA_KOD, TB.ACK as LAB_BIRIM, T.LAB_FORMAT from TBL_ALINAN_LAB L\n"
                       "left join TBL_TAHLIL_TNM T on T.REF = L.TAHLIL_TNM_REF\n"
                       "left join TBL_TAHLIL_BIRIM TB on TB.REF = T.BIRIM_REF\n"
                       "where L.ALINAN_HIZ_REF = ? and L.DURUM = 1 order by T.SIRANO, L.REF"),
        {s.Ref});
    while (alt.next()) {
      if (Metin(alt, "MEDULA_KOD").trimmed().isEmpty()) {
        // The schema takes no empty code, and a result without its code says nothing.
        sonuc.Eksik = QStringLiteral("\"%1\" alt tetkikinin Medula kodu girilmemiş. Kodu \"Tahlil Tanımlama\" ekranının "
                                     "\"Medula Kodu\" alanına girin.")
                          .arg(Metin(alt, "ACK"));
        return sonuc;
      }
      auto iliski = std::make_unique<POCD_MT000040_EntryRelationship>();
      iliski->setTypeCode(x_ActRelationshipEntryRelationship::COMP);
      // The sub-test's name, result and flag come from its own row, its code, unit and pattern
      // from the definition. The order must follow TSonuc.
      iliski->setObservation(Gozlem({Metin(alt, "MEDULA_KOD"), Metin(alt, "ACK"), Metin(alt, "SONUC"), Metin(alt, "LAB_BIRIM"),
                                     Metin(alt, "STATUS"), Metin(alt, "LAB_FORMAT")}));
      gozlem->addEntryRelationship(std::move(iliski));
    }
    auto giris = std::make_unique<POCD_MT000040_Entry>();
    giris->setObservation(std::move(gozlem));
    bolge->addEntry(std::move(giris));
  }
  auto parca = std::make_unique<POCD_MT000040_Component3>();
  parca->setSection(std::move(bolge));
  auto govde = std::make_unique<POCD_MT000040_StructuredBody>();
  govde->addComponent(std::move(parca));
  auto icerik = std::make_unique<POCD_MT000040_Component2>();
  icerik->setStructuredBody(std::move(govde));
  belge->setComponent(std::move(icerik));

  // Istek is filled at the very end, so the return inside the sub-test loop also leaves it null
  // and the half-built document is freed with the local pointers.
  istek->controlActEvent()->subject()->setClinicalDocument(std::move(belge));
  sonuc.Istek = std::move(istek);
  return sonuc;
}

namespace {
// What the user is told once the busy cursor is back.
struct TBildiri {
  // The kind starts as Hata, so a notice that nobody filled would be shown as an error, not as a
  // success.
  enum {
    Bilgi,
    Uyari,
    Hata
  } Tur = Hata;
  QString Metin;
};

// Shows nothing itself, because the busy cursor is still on while it runs. Missing data comes back
// as a warning; an exception or a refusal by the service comes back as an error.
TBildiri Calistir(TKorConnection& Baglanti, int HstKabulRef, const QString& HastaTCKimlik, const Hl7::TKaynaklar& Kaynak)
{
  Hl7::TAlindi alindi;
  try {
    TIstek istek = IstekHazirla(Baglanti, HstKabulRef, HastaTCKimlik, Kaynak);
    if (!istek.Istek)
      return {TBildiri::Uyari, istek.Eksik};
    // Declared before the port, which holds its address: locals are destroyed in reverse order, so
    // the client outlives the port. The log is attached before the call so that request and reply
    // are both caught.
    Soap::TSoapClient istemci;
    Soap::AttachSoapLog(istemci, QStringLiteral("MSVS_LOG"), Soap::TSoapLogStyle::Standard());
    auto port = wsTetkikSonuc::GetMCCI_AR000001TR_PortType(false, CurrentParam.MSVS_MuayeneWS, &istemci);
    const auto cevap = port->MCCI_AR000001TR_MCCI_IN000001TR(*istek.Istek);
    alindi = Hl7::AlindiOku(cevap.get());
  } catch (const EKorError& e) {
    return {TBildiri::Hata, QStringLiteral("Hata oluştu: \"%1\"").arg(e.Message())};
  } catch (const std::exception& e) {
    return {TBildiri::Hata, QStringLiteral("Hata oluştu: \"%1\"").arg(KorUserMessage(e))};
  }
  if (Hl7::Basarili(alindi))
    return {TBildiri::Bilgi, QStringLiteral("Gönderildi")};
  // A refusal is shown with its reasons, one a line.
  QString mesaj = QStringLiteral("Sağlık Net gönderimi kabul edilmedi:");
  // Each reason adds a line "code - explanation". With no reasons listed, the line holds the
  // acknowledgement code, or says that the reply had none.
  for (const Hl7::TNeden& n : alindi.Nedenler)
    mesaj += u'\n' + n.Kod + QStringLiteral(" - ") + n.Aciklama;
  if (alindi.Nedenler.isEmpty())
    mesaj += u'\n' + (alindi.KodVar ? alindi.Kod : QStringLiteral("Cevapta onay kodu yok."));
  return {TBildiri::Hata, mesaj};
}
}  // namespace

// The inner block ends before a message opens, so the user gets the normal cursor back before
// having to answer it. The scope guard restores the cursor also when an exception passes through.
void Gonder(TKorConnection& Baglanti, int HstKabulRef, const QString& HastaTCKimlik, const Hl7::TKaynaklar& Kaynak)
{
  TBildiri b;
  {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto imlec = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    b = Calistir(Baglanti, HstKabulRef, HastaTCKimlik, Kaynak);
  }
  if (b.Tur == TBildiri::Bilgi)
    Prompter().Info(b.Metin);
  else if (b.Tur == TBildiri::Uyari)
    Prompter().Warning(b.Metin);
  else
    Prompter().Error(b.Metin);
}

}  // namespace LabSaglikNet
