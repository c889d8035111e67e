/*
 * Picks one closed, not yet invoiced admission for a patient invoice. Bul builds a query from the
 * invoice kind in Turu and the filled boxes, and shows the rows in the grid; SecExecute puts the
 * chosen key in SecRef and accepts. When nothing is found, Bul looks for the cause, with
 * ListeDisiNedeni explaining why the admissions asked for are not listed. Turu has to be set
 * before the form is shown, as the title and the filter depend on it.
 */
#include "HastaBireyselFat.h"
#include "DM.h"
#include "FaturaOrtak.h"
#include "KorPrompter.h"
#include "KorText.h"
#include "SabitListeleri.h"
#include "ScreenRegistry.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Ends inside its WHERE clause, so Bul can add further conditions that begin with AND. The left
// joins keep admissions that lack a doctor, department, unit or social security, while the patient
// is required.
const char* const kHastalar =
    "SELECT h.KIMLIK_REF, k.ADI, k.SOYADI, h.REF, h.TRH, h.SAAT, s.ACK AS GUVENCE_ADI, b.ACK AS KURUM_BIRIM_ACK, "
    "k.DOGTRH AS DOGUM_TRH, k.BABA_ADI, d.ADISOYADI AS DOKTOR_ADI, bl.ACK AS BOLUM, h.SOS_GUV_REF "
    "FROM TBL_HSTKABUL h "
    "JOIN TBL_KIMLIK k ON k.REF = h.KIMLIK_REF "
    "LEFT JOIN TBL_PERSONEL d ON d.REF = h.DOKTOR_REF "
    "LEFT JOIN TBL_BOLUM bl ON bl.REF = h.BOLUM_REF "
    "LEFT JOIN TBL_KURUM_BRM b ON b.REF = h.BIRIM_REF "
    "LEFT JOIN TBL_SOSYAL_GUVENCE s ON s.REF = h.SOS_GUV_REF "
    "WHERE h.DURUM = 1 AND NOT EXISTS (SELECT 1 FROM TBL_FATURA f WHERE f.HSTKABUL_REF = h.REF)";
// The admissions the typed boxes name, whatever keeps them off this invoice: at most a
// few, to say why each is not listed.
const char* const kNedenler =
    "SELECT h.REF, h.DURUM, s.ACK AS GUVENCE_ADI, %1 AS TURUNDA, "
    "(SELECT min(f.FISNO) FROM TBL_FATURA f WHERE f.HSTKABUL_REF = h.REF) AS FATURA_NO "
    "FROM TBL_HSTKABUL h "
    "JOIN TBL_KIMLIK k ON k.REF = h.KIMLIK_REF "
    "LEFT JOIN TBL_SOSYAL_GUVENCE s ON s.REF = h.SOS_GUV_REF "
    "WHERE TRUE%2 ORDER BY h.REF LIMIT 6";
// One less than the LIMIT in kNedenler: the sixth row is never explained, it only shows that there
// are more. Change the two together.
const int kNedenSayisi = 5;

QLineEdit* HastaBireyselFatKutu(QWidget* owner, const char* name)
{
  auto* e = new QLineEdit(owner);
  e->setObjectName(QLatin1String(name));
  return e;
}
}  // namespace

TFormHastaBireyselFat::TFormHastaBireyselFat(QWidget* parent) : TFormOrj(parent), QHasta(&DM->AppConnection)
{
  setObjectName(QStringLiteral("FormHastaBireyselFat"));
  setWindowTitle(QStringLiteral("Hasta Faturası (Bireysel)"));
  QHasta.Name = QStringLiteral("QHasta");
  QHasta.ReadOnly = true;

  auto* v = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  EditDosyaNo = HastaBireyselFatKutu(this, "EditDosyaNo");
  EditAdi = HastaBireyselFatKutu(this, "EditAdi");
  EditAdi->setMaxLength(50);
  EditSoyadi = HastaBireyselFatKutu(this, "EditSoyadi");
  EditSoyadi->setMaxLength(50);
  EditProtokolNo = HastaBireyselFatKutu(this, "EditProtokolNo");
  form->addRow(QStringLiteral("Dosya No"), EditDosyaNo);
  form->addRow(QStringLiteral("Hasta Adı "), EditAdi);
  form->addRow(QStringLiteral("Soyadı "), EditSoyadi);
  form->addRow(QStringLiteral("Protokol No "), EditProtokolNo);
  BtnBul = FaturaOrtak::Dugme(this, "BtnBul", QStringLiteral("Bul"));
  BtnTemizle = FaturaOrtak::Dugme(this, "BtnTemizle", QStringLiteral("Temizle"));
  FaturaOrtak::AramaSatiri(v, form, {BtnBul, BtnTemizle});
  Grid = FaturaOrtak::SecimGrid(this, &QHasta, m_model);
  v->addWidget(Grid, 1);
  BtnSec = FaturaOrtak::Dugme(this, "BtnSec", QStringLiteral("Seç"));
  // Enter on a found row takes it, as in the other pickers; Enter in a filter box searches
  // (AramaSatiri), and with nothing found "Seç" is off.
  BtnSec->setDefault(true);
  BtnKapat = FaturaOrtak::Dugme(this, "BtnKapat", QStringLiteral("Kapat"));
  FaturaOrtak::AltDugmeler(v, {BtnSec, BtnKapat});

  connect(BtnBul, &QPushButton::clicked, this, [this] { Bul(); });
  connect(BtnTemizle, &QPushButton::clicked, this, [this] { Temizle(); });
  connect(BtnSec, &QPushButton::clicked, this, [this] { SecExecute(); });
  connect(BtnKapat, &QPushButton::clicked, this, [this] { reject(); });
  connect(Grid, &QTableView::doubleClicked, this, [this] { SecExecute(); });
  resize(980, 560);
}

TFormHastaBireyselFat::~TFormHastaBireyselFat() = default;

// Sets the title from the kind and starts with empty boxes and no list, so nothing of an earlier
// search remains when the form is shown again.
void TFormHastaBireyselFat::showEvent(QShowEvent* e)
{
  TFormOrj::showEvent(e);
  setWindowTitle(SabitAck(SabitTurFaturaTuru, Turu));
  Temizle();
}

// "Seç" goes off together with the closed list, since there is no row left to take.
void TFormHastaBireyselFat::Temizle()
{
  for (QLineEdit* e : {EditDosyaNo, EditAdi, EditSoyadi, EditProtokolNo})
    e->clear();
  QHasta.Close();
  BtnSec->setEnabled(false);
  EditDosyaNo->setFocus();
}

// Conditions and parameters are gathered first and the open query is replaced only at the end, so
// a number that cannot be read leaves the previous list on screen.
void TFormHastaBireyselFat::Bul()
{
  QString sql = QLatin1String(kHastalar);
  TParams p;
  // The invoice kind takes the admissions of fixed social-security keys.
  QString guvenceler, anahtarlar;
  // The condition is written without a table alias because it is used in two ways: with h. in
  // front for the admissions, and with the column renamed to REF for the table of social
  // securities. anahtarlar is the same set in words, for the messages; keep the two in step. A
  // kind without a case is not filtered.
  switch (Turu) {
  case 5:
    guvenceler = QStringLiteral("SOS_GUV_REF > 5");
    anahtarlar = QStringLiteral("5'ten büyük");
    break;
  case 6:
    guvenceler = QStringLiteral("SOS_GUV_REF IN (2, 3, 4)");
    anahtarlar = QStringLiteral("2, 3 ve 4");
    break;
  case 7:
    guvenceler = QStringLiteral("SOS_GUV_REF IN (1, 5)");
    anahtarlar = QStringLiteral("1 ve 5");
    break;
  default: break;
  }
  if (!guvenceler.isEmpty())
    sql += QStringLiteral(" AND h.") + guvenceler;
  // Kept apart from sql because the search for reasons uses the same conditions without the kind,
  // the state and the not-invoiced test. Both queries therefore need the aliases h and k.
  QString kosullar;  // what the boxes ask for
  // The numbers: a box that does not read as one stops here with its name.
  const struct {
    QLineEdit* Kutu;
    const char* Baslik;
    const char* Sart;
    const char* Ad;
  } sayilar[] = {{EditDosyaNo, "Dosya No", " AND k.REF = :DOSYA", "DOSYA"},
                 {EditProtokolNo, "Protokol No", " AND h.REF = :PROTOKOL", "PROTOKOL"}};
  for (const auto& s : sayilar) {
    const QString t = s.Kutu->text().trimmed();
    if (t.isEmpty())
      continue;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    // The upper limit is the largest 32-bit integer, as the value is narrowed to int below:
    // 2147483647 passes and 2147483648 is refused. Zero passes and simply finds what has that key.
    if (!ok || n < 0 || n > 2147483647) {
      Prompter().Error(QStringLiteral("\"%1\" alanına geçerli bir sayı yazın.").arg(QLatin1String(s.Baslik)));
      s.Kutu->setFocus();
      return;
    }
    kosullar += QLatin1String(s.Sart);
    p.insert(QLatin1String(s.Ad), int(n));
  }
  // Names compare in Turkish upper case on both sides.
  const QPair<QLineEdit*, QString> adlar[] = {{EditAdi, QStringLiteral("ADI")}, {EditSoyadi, QStringLiteral("SOYADI")}};
  for (const auto& [kutu, alan] : adlar) {
    const QString t = kutu->text().trimmed();
    if (t.isEmpty())
      continue;
    // The pattern ends in a wildcard and has none added in front, so a name is found by its
    // beginning: "Ay" finds Ayten but not Tuncay.
    kosullar += QStringLiteral(" AND ") + SearchLikeCondition(QStringLiteral("k.") + alan, QLatin1Char(':') + alan);
    p.insert(alan, SearchPatternText(t) + QLatin1Char('%'));
  }
  sql += kosullar + QStringLiteral(" ORDER BY h.TRH, h.REF");
  QHasta.Close();
  QHasta.SQL = sql;
  QHasta.Params = p;
  QHasta.Open();
  // The date format is tied to a field of the opened query, so it can only be registered after
  // Open and is set again at each search.
  if (auto* hucre = qobject_cast<TFaturaHucre*>(Grid->itemDelegate()))
    hucre->Metin.insert(QHasta.FindField(QStringLiteral("TRH")),
                        [](const QVariant& t) { return t.toDate().toString(QStringLiteral("dd.MM.yyyy")); });
  FaturaOrtak::Sutunlar(Grid, m_model,
                        {{QStringLiteral("KIMLIK_REF"), QStringLiteral("Dosya No")},
                         {QStringLiteral("ADI"), QStringLiteral("Hasta Adı")},
                         {QStringLiteral("SOYADI"), QStringLiteral("Soyadı")},
                         {QStringLiteral("REF"), QStringLiteral("Protokol No")},
                         {QStringLiteral("TRH"), QStringLiteral("Tarih")},
                         {QStringLiteral("SAAT"), QStringLiteral("Saat")},
                         {QStringLiteral("GUVENCE_ADI"), QStringLiteral("Güvence Adı")},
                         {QStringLiteral("KURUM_BIRIM_ACK"), QStringLiteral("Bağlı Kurum Adı")}},
                        [this] { Grid->resizeColumnsToContents(); });
  if (QHasta.IsEmpty()) {
    QHasta.Close();
    BtnSec->setEnabled(false);
    // Two causes are tried in turn. First, if no social security is defined under the keys of this
    // kind, no admission could match; for kind 7 the test reads REF IN (1, 5). Only if that gives
    // nothing are the single admissions looked at.
    QString neden;
    if (!guvenceler.isEmpty() && DM &&
        DM->CountWhere(QStringLiteral("TBL_SOSYAL_GUVENCE"), QString(guvenceler).replace(QStringLiteral("SOS_GUV_REF"), QStringLiteral("REF"))) == 0)
      neden = QStringLiteral("\nBu faturaya %1 numaralı sosyal güvencelerin protokolleri gelir; bu numaralarda tanımlı sosyal "
                             "güvence yok. Sosyal güvenceler \"Tanımlar › Sosyal Güvence Tanımları\" menüsünden, numaraları "
                             "sırayla verilerek tanımlanır.")
                  .arg(anahtarlar);
    // Asked only when a box was filled: without conditions the query would return the first
    // admissions of the whole table, which the user never named. For a kind without a filter
    // TURUNDA is TRUE, so the message about a wrong social security cannot arise.
    if (neden.isEmpty() && !kosullar.isEmpty())
      neden = ListeDisiNedeni(QString::fromLatin1(kNedenler)
                                  .arg(guvenceler.isEmpty() ? QStringLiteral("TRUE") : QStringLiteral("h.") + guvenceler, kosullar),
                              p, anahtarlar);
    Prompter().Error(QStringLiteral("Girilen kriterde kayıt bulunamadı..") + neden);
    return;
  }
  // Selecting the first row as well lets Enter take it at once.
  BtnSec->setEnabled(true);
  Grid->selectRow(0);
}

// Returns the reasons as lines with a line break in front, ready to follow the error text, or an
// empty string if no row gives a reason. The parameters must be those of the conditions built into
// sql.
QString TFormHastaBireyselFat::ListeDisiNedeni(const QString& sql, const TParams& p, const QString& anahtarlar)
{
  TKorQuery q(&DM->AppConnection);
  q.SQL = sql;
  q.Params = p;
  q.ReadOnly = true;
  q.Open();
  QStringList acik, faturali, baskaTur;
  for (int i = 0; i < q.RecordCount() && i < kNedenSayisi; ++i) {
    // Reads a column of row i by name, without moving the query's current row.
    auto v = [&](const char* alan) { return q.ValueAt(i, q.FindField(QLatin1String(alan))); };
    const QString no = v("REF").toString();
    // Each admission gets one reason, the first that applies: already invoiced, then still open,
    // then wrong social security. An open admission that has an invoice is thus reported as
    // invoiced, since closing it would not bring it into the list.
    if (!v("FATURA_NO").isNull())
      faturali << QStringLiteral("%1 numaralı protokol faturalanmış (Fatura No %2).").arg(no, v("FATURA_NO").toString());
    else if (v("DURUM").toInt() != 1)
      acik << no;
    else if (!v("TURUNDA").toBool())
      baskaTur << QStringLiteral("%1 numaralı protokolün sosyal güvencesi (%2) bu faturaya gelmez; bu faturaya %3 numaralı "
                                 "sosyal güvencelerin protokolleri gelir.")
                      .arg(no, v("GUVENCE_ADI").toString(), anahtarlar);
  }
  QStringList satirlar;
  // Open admissions share one sentence, as the remedy is the same: 12 and 15 appear as "12, 15"
  // with the plural wording, a single one with the singular. The other two kinds keep a line for
  // each admission because their details differ.
  if (!acik.isEmpty())
    satirlar << QStringLiteral("%1 numaralı %2: yalnız kapatılmış protokoller faturalanır. Önce protokolü kapatın.")
                    .arg(acik.join(QStringLiteral(", ")),
                         acik.size() == 1 ? QStringLiteral("protokol açık") : QStringLiteral("protokoller açık"));
  satirlar << faturali << baskaTur;
  // The ellipsis appears only below at least one reason, never alone.
  if (q.RecordCount() > kNedenSayisi && !satirlar.isEmpty())
    satirlar << QStringLiteral("…");
  return satirlar.isEmpty() ? QString() : QLatin1Char('\n') + satirlar.join(QLatin1Char('\n'));
}

void TFormHastaBireyselFat::SecExecute()
{
  // "Seç" and a double click both end here. A result of 0 means that no row is selected, and the
  // form then stays open; otherwise SecRef is set before accept, so it is ready when the caller
  // goes on.
  const int ref = FaturaOrtak::SeciliRef(Grid, QHasta);
  if (ref == 0)
    return;
  SecRef = ref;
  accept();
}

TIBROVA_REGISTER_SCREEN(TFormHastaBireyselFat)
