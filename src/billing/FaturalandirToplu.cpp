/*
 * Bills the pending institution shares of a period, one invoice for one sub-institution at a time.
 * Button1Click fills the grid and proposes a date and number; Button2Click takes the current row's
 * sub-institution and runs Faturalandir in a transaction that is committed only when admissions
 * were billed. Faturalandir keeps a fixed order: lock the counter, post the header, mark the
 * admissions with its key, write the lines from the marked ones, then total the header. A stop
 * request only sets m_durdur, which the line loop turns into an exception.
 */
#include "FaturalandirToplu.h"

#include "KorGirdi.h"
#include "DM.h"
#include "Fatura.h"
#include "FaturaOrtak.h"
#include "FaturaSatiri.h"
#include "KorError.h"
#include "KorMoney.h"
#include "KorPrompter.h"
#include "ScreenRegistry.h"

#include <QApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QVBoxLayout>

TIBROVA_REGISTER_SCREEN(TFormFaturalandirToplu)

namespace {
// The pending institution shares per sub-institution and service.
const QString kBekleyenSql = QStringLiteral(
    "SELECT X.KURUM_ALT_REF, KA.ACK AS KURUM_ALT_ACK, X.HIZMET_REF, H.KOD AS HIZMET_KOD, H.ACK AS HIZMET_ACK,\n"
    "  X.KURUM_MIKTAR, X.KURUM_TOPLAM, X.KURUM_TUTAR, X.KURUM_FIYAT, X.KDVOR, X.HIZMET_SINIF\n"
    "FROM (SELECT KB.ALT_KURUM_REF AS KURUM_ALT_REF, AH.HIZMET_REF, COUNT(*) AS KURUM_MIKTAR,\n"
    "    SUM(AH.KURUM_TOPLAM) AS KURUM_TOPLAM, SUM(AH.KURUM_TUTAR) AS KURUM_TUTAR, MAX(AH.KURUM_FIYAT) AS KURUM_FIYAT,\n"
    "    MAX(AH.KDVOR) AS KDVOR, MAX(AH.HIZMET_SINIF) AS HIZMET_SINIF\n"
    "  FROM TBL_ALINAN_HIZMET AH\n"
    "  JOIN TBL_HSTKABUL HK ON HK.REF = AH.HSTKABUL_REF\n"
    "  JOIN TBL_KURUM_BRM KB ON KB.REF = HK.BIRIM_REF\n"
    "  WHERE AH.KURUM_TUTAR > 0 AND %1\n"
    "  GROUP BY KB.ALT_KURUM_REF, AH.HIZMET_REF) X\n"
    "JOIN TBL_KURUM_ALT KA ON KA.REF = X.KURUM_ALT_REF\n"
    "LEFT OUTER JOIN TBL_HIZMET H ON H.REF = X.HIZMET_REF\n"
    "ORDER BY KA.ACK, X.KURUM_ALT_REF, H.KOD, X.HIZMET_REF");

// The lines of one bulk invoice: the services of exactly the admissions it marked.
const QString kSatirSql = QStringLiteral(
    "SELECT AH.HIZMET_REF, H.KOD, H.ACK, COUNT(*), SUM(AH.KURUM_TOPLAM), SUM(AH.KURUM_TUTAR), MAX(AH.KURUM_FIYAT),\n"
    "  MAX(AH.KDVOR), MAX(AH.HIZMET_SINIF)\n"
    "FROM TBL_ALINAN_HIZMET AH\n"
    "JOIN TBL_HSTKABUL HK ON HK.REF = AH.HSTKABUL_REF\n"
    "LEFT OUTER JOIN TBL_HIZMET H ON H.REF = AH.HIZMET_REF\n"
    "WHERE HK.TOPLU_FATURA_REF = :FATURA AND AH.KURUM_TUTAR > 0\n"
    "GROUP BY AH.HIZMET_REF, H.KOD, H.ACK\n"
    "ORDER BY H.KOD, AH.HIZMET_REF");

void Set(TKorDataSet& ds, const char* f, const QVariant& v) { ds.FieldByName(QLatin1String(f)).SetValue(v); }


// Thrown by a second press: the current invoice goes back whole.
struct TDurduruldu {};
}  // namespace

TFormFaturalandirToplu::TFormFaturalandirToplu(QWidget* parent) : TFormOrj(parent), m_dm(DM)
{
  setObjectName(QStringLiteral("FormFaturalandirToplu"));
  setWindowTitle(QStringLiteral("Toplu Faturalandırma"));
  auto* ana = new QVBoxLayout(this);
  auto* ust = new QHBoxLayout;
  auto* f1 = new QFormLayout;
  EditIlkTrh = FaturaOrtak::TarihKutusu(this, "EditIlkTrh", false);
  EditSonTrh = FaturaOrtak::TarihKutusu(this, "EditSonTrh", false);
  auto* tarihler = new QHBoxLayout;
  tarihler->addWidget(EditIlkTrh);
  tarihler->addWidget(EditSonTrh);
  f1->addRow(QStringLiteral("İlk/Son Tarih"), tarihler);
  EditFaturaTrh = FaturaOrtak::TarihKutusu(this, "EditFaturaTrh", false);
  EditFaturaNo = new QLineEdit(this);
  EditFaturaNo->setObjectName(QStringLiteral("EditFaturaNo"));
  // Eight characters match the width to which Faturalandir pads the number.
  EditFaturaNo->setMaxLength(8);
  auto* fatura = new QHBoxLayout;
  fatura->addWidget(EditFaturaTrh);
  fatura->addWidget(EditFaturaNo);
  f1->addRow(QStringLiteral("Fatura Trh / No"), fatura);
  ust->addLayout(f1);
  Button1 = new QPushButton(QStringLiteral("Göster"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button2 = new QPushButton(QStringLiteral("Faturalandır"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  Button2->setToolTip(QStringLiteral("Seçili olan kurumun işlemlerini faturalandırır.\n"
                                     "Faturayı değiştirmek veya yazdırmak işlemini\n"
                                     "Kurumsal Faturalar bölümünden yapabilirsiniz."));
  // Without this, Enter in the number box could press one of the buttons, since push buttons in a
  // dialog are auto-default in Qt.
  for (QPushButton* b : {Button1, Button2}) {
    b->setAutoDefault(false);
    ust->addWidget(b, 0, Qt::AlignBottom);
  }
  ust->addStretch(1);
  ana->addLayout(ust);

  Grid = new QTreeWidget(this);
  Grid->setObjectName(QStringLiteral("Grid"));
  Grid->setColumnCount(5);
  Grid->setHeaderLabels({QStringLiteral("Hizmet Kodu"), QStringLiteral("Hizmet Açıklaması"), QStringLiteral("Adet"),
                         QStringLiteral("Fiyat"), QStringLiteral("Toplam")});
  Grid->setRootIsDecorated(true);
  Grid->setUniformRowHeights(true);
  Grid->header()->setStretchLastSection(false);
  // The description column takes the spare width, which is why stretching of the last section is
  // switched off above.
  Grid->header()->setSectionResizeMode(1, QHeaderView::Stretch);
  ana->addWidget(Grid, 1);

  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  TarihleriAyarla(QDate::currentDate());
  resize(820, 520);
}

// Sets the dates again at the first show only, as the form may have been built on an earlier day.
// Later show events leave the dates the user has chosen.
void TFormFaturalandirToplu::showEvent(QShowEvent* e)
{
  TFormOrj::showEvent(e);
  if (m_gosterildi)
    return;
  m_gosterildi = true;
  TarihleriAyarla(QDate::currentDate());
}

// Goes from the first of the current month, so month lengths and the turn of the year need no
// special case. 15 March 2024 gives 1 to 29 February 2024 with invoice date 1 March; 10 January
// 2024 gives 1 to 31 December 2023 with invoice date 1 January.
void TFormFaturalandirToplu::TarihleriAyarla(const QDate& Bugun)
{
  const QDate ilk = QDate(Bugun.year(), Bugun.month(), 1).addMonths(-1);
  EditIlkTrh->setDate(ilk);
  EditSonTrh->setDate(ilk.addMonths(1).addDays(-1));
  EditFaturaTrh->setDate(EditSonTrh->date().addDays(1));
}

// Rebuilds the grid from the database and then puts the current row back on the same
// sub-institution if it is still listed, else on the first group. It also runs after an invoice is
// written, so what that invoice covered leaves the list and a new number is proposed.
void TFormFaturalandirToplu::Button1Click(bool Sessiz)
{
  if (!KorTarihlerYerinde(this))
    return;
  // Read before the grid is cleared, which drops the current row.
  const int onceki = SeciliAltKurum();
  Grid->clear();
  if (!m_dm)
    return;
  // Each listing replaces the invoice date and number, including values typed by hand; changes to
  // them belong after "Göster" and before "Faturalandır".
  EditFaturaTrh->setDate(EditSonTrh->date().addDays(1));
  EditFaturaNo->setText(m_dm->GetFIS(fisturuFatura, 7, false));
  // The upper bound is the midnight after the last date, so that whole day lies below it: a last
  // date of 29 February 2024 gives 1 March 00:00. Faturalandir passes the same two bounds when it
  // marks the admissions; change both together, or the invoice will not cover what the list shows.
  const QVariantMap p{{QStringLiteral("ILKTRH"), QDateTime(EditIlkTrh->date(), QTime(0, 0))},
                      {QStringLiteral("SONTRH"), QDateTime(EditSonTrh->date().addDays(1), QTime(0, 0))}};
  QSqlQuery q = m_dm->AppConnection.Exec(kBekleyenSql.arg(Fatura::FaturasizKabulSql()), p);
  QTreeWidgetItem* grup = nullptr;
  int grupRef = -1;
  while (q.next()) {
    const int alt = q.value(0).toInt();
    // A new group starts when the key changes, which relies on the query's order: it sorts by name
    // and then by key, so the rows of one sub-institution are adjacent and two that share a name
    // still get separate groups.
    if (!grup || alt != grupRef) {
      grup = new QTreeWidgetItem(Grid);
      grup->setText(0, QStringLiteral("Kurum Adı : ") + q.value(1).toString());
      grup->setFirstColumnSpanned(true);
      grup->setData(0, Qt::UserRole, alt);
      // The bare name is kept beside the key because the visible text has a prefix; Button2Click
      // takes the invoice's title from here.
      grup->setData(0, Qt::UserRole + 1, q.value(1));
      grup->setExpanded(true);
      grupRef = alt;
    }
    auto* it = new QTreeWidgetItem(grup);
    it->setText(0, q.value(3).toString());
    it->setText(1, q.value(4).toString());
    it->setText(2, QString::number(q.value(5).toLongLong()));
    it->setText(3, FaturaOrtak::Tutar(q.value(8).toDouble()));
    it->setText(4, FaturaOrtak::Tutar(q.value(6).toDouble()));
    for (int c = 2; c <= 4; ++c)
      it->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    // Service rows carry their group's key too, so SeciliAltKurum works whichever kind of row is
    // current.
    it->setData(0, Qt::UserRole, alt);
  }
  q.finish();
  for (int c : {0, 2, 3, 4})
    Grid->resizeColumnToContents(c);
  if (Grid->topLevelItemCount() == 0) {
    if (!Sessiz)
      Prompter().Info(QStringLiteral("Hiç kayıt bulunamadı!"));
    return;
  }
  if (!SeciliAltKurumYap(onceki))
    Grid->setCurrentItem(Grid->topLevelItem(0));
}

int TFormFaturalandirToplu::SeciliAltKurum() const
{
  const QTreeWidgetItem* it = Grid->currentItem();
  return it ? it->data(0, Qt::UserRole).toInt() : 0;
}

// Looks at the group rows only. False means that the sub-institution is not listed, and the
// current row is then left as it was.
bool TFormFaturalandirToplu::SeciliAltKurumYap(int AltKurumRef)
{
  for (int i = 0; i < Grid->topLevelItemCount(); ++i)
    if (Grid->topLevelItem(i)->data(0, Qt::UserRole).toInt() == AltKurumRef) {
      Grid->setCurrentItem(Grid->topLevelItem(i));
      return true;
    }
  return false;
}

// Checks the input, then runs one invoice from start to end. The test for a second press must stay
// first: while an invoice is being written this same button means stop, and the checks below would
// otherwise start another run.
bool TFormFaturalandirToplu::Button2Click()
{
  if (YenidenBasildi())
    return false;  // the running invoice stops at its next line
  if (!KorTarihlerYerinde(this))
    return false;
  if (!m_dm)
    return false;
  const int alt = SeciliAltKurum();
  if (alt <= 0) {
    Prompter().Warning(QStringLiteral("Faturalandırılacak kurumu seçiniz!"));
    return false;
  }
  bool sayi = false;
  // An empty box or one with other characters leaves sayi false; zero and negative numbers are
  // refused as well.
  const qint64 fisNo = EditFaturaNo->text().trimmed().toLongLong(&sayi);
  if (!sayi || fisNo <= 0) {
    Prompter().Warning(QStringLiteral("\"Fatura No\" tam sayı olmalıdır!"));
    EditFaturaNo->setFocus();
    return false;
  }
  // The name is searched among the group rows because the current row may be a service row, which
  // holds the key but not the name.
  QString unvan;
  for (int i = 0; i < Grid->topLevelItemCount(); ++i)
    if (Grid->topLevelItem(i)->data(0, Qt::UserRole).toInt() == alt)
      unvan = Grid->topLevelItem(i)->data(0, Qt::UserRole + 1).toString();

  m_calisiyor = true;
  // Cleared for each run, or a stop left from an earlier one would end this invoice at its first
  // line.
  m_durdur = false;
  Button2->setText(QStringLiteral("Durdur"));
  // Called on the stopped, failed and finished paths before their message is shown, so the button
  // has its own text again and the progress message is gone by then.
  const auto bitti = [this] {
    m_calisiyor = false;
    Button2->setText(QStringLiteral("Faturalandır"));
    HideProgressMessage();
  };
  // One transaction: a stop (the button again, Esc, a close) rolls the invoice back whole.
  TTopluIslem toplu(
      this, [this] { m_durdur = true; }, Button2);
  toplu.KendiSoyler();
  int yazilan = 0;
  TKorTransaction islem(*m_dm);
  try {
    // Zero is no error but still needs the rollback: by then the counter may have been raised and
    // an empty header posted.
    yazilan = Faturalandir(alt, unvan, fisNo);
    if (yazilan > 0)
      islem.Commit();
    else
      islem.Rollback();
  } catch (const TDurduruldu&) {
    islem.Rollback();
    bitti();
    Prompter().Warning(QStringLiteral("İşlem durduruldu! Fatura kesilmedi."));
    return false;
  } catch (const EKorError& e) {
    islem.Rollback();
    bitti();
    Prompter().Error(KorUserMessage(e));
    return false;
  }
  bitti();
  if (yazilan <= 0) {
    // Said once: the list shown again says nothing of its own.
    Prompter().Info(QStringLiteral("Hiç kayıt bulunamadı!"));
    Button1Click(true);
    return false;
  }
  Prompter().Info(QStringLiteral("Fatura kaydedildi."));
  // Lists again without Sessiz, so if nothing is left to invoice the user is told that too.
  Button1Click();
  return true;
}

// Returns the number of admissions marked, not the number of lines, and 0 when there is nothing to
// invoice. It neither commits nor rolls back: on 0 and on an exception the caller has to undo what
// was already written.
int TFormFaturalandirToplu::Faturalandir(int AltKurumRef, const QString& Unvan, qint64 FisNo)
{
  // Padded with zeros to eight digits, so 123 is stored as 00000123; the check for a used number
  // below compares this same text.
  const QString numara = QStringLiteral("%1").arg(FisNo, 8, 10, QLatin1Char('0'));
  // The number under the counter's lock: refused when another kind-7 invoice holds it, else
  // the counter follows it.
  m_dm->FisSayacKilitle(fisturuFatura, 7);
  if (Fatura::FisNoKullanilmis(*m_dm, 7, numara, -1))
    throw EKorError(QStringLiteral("Bu fiş no daha önce kullanılmış!"));
  m_dm->FisSayacYukselt(fisturuFatura, 7, FisNo);

  const QDateTime trh(EditFaturaTrh->date(), QTime(0, 0));
  // The clone serves only to append this header, so it asks for REF = -1 instead of loading the
  // existing invoices.
  auto h = m_dm->CloneQuery(m_dm->Fatura, QStringLiteral("REF = -1"), QString());
  h->Append();
  // The key is taken before anything is posted because both the admissions' marks and the lines'
  // FISREF refer to it.
  const int fatura = m_dm->GetREF(QStringLiteral("TBL_FATURA"));
  Set(*h, "REF", fatura);
  Set(*h, "FISNO", numara);
  Set(*h, "TRH", trh);
  Set(*h, "BELGE", QString());
  Set(*h, "OZEL", QStringLiteral("TOPLU"));
  Set(*h, "TIPI", 7);
  Set(*h, "CARI_REF", AltKurumRef);
  Set(*h, "DEPO_REF", 1);
  Fatura::AcikBaslat(*h);
  Set(*h, "ACK1", QString());
  Set(*h, "UNVAN", Unvan.left(100));
  // A sub-institution is not a unit: its key has a column of its own.
  Set(*h, "BIRIM_REF", 0);
  Set(*h, "KURUM_ALT_REF", AltKurumRef);
  // One invoice covers many admissions, so it names none of them; the link runs the other way,
  // through TOPLU_FATURA_REF on each marked admission.
  Set(*h, "HSTKABUL_REF", -1);
  Set(*h, "KIMLIK_REF", -1);
  Set(*h, "HIZMET_REF", 0);
  Set(*h, "INDIRIM_ORAN", 0.0);
  // The totals start at zero and are worked out from the lines at the end.
  Set(*h, "TOPLAM", 0.0);
  Set(*h, "TUTAR", 0.0);
  h->Post();

  // The admissions first: a row another workstation marked meanwhile is passed over, so no
  // admission lands on two invoices.
  const int isaretli = Fatura::TopluFaturayaAl(*m_dm, fatura, AltKurumRef, QDateTime(EditIlkTrh->date(), QTime(0, 0)),
                                               QDateTime(EditSonTrh->date().addDays(1), QTime(0, 0)));
  if (isaretli == 0)
    return 0;

  // Reads back by the mark and not by the period, so the lines cover exactly the admissions that
  // this invoice obtained, even if others were marked elsewhere since the list was shown.
  QSqlQuery q = m_dm->AppConnection.Exec(kSatirSql, QVariantMap{{QStringLiteral("FATURA"), fatura}});
  // All rows are copied and the query finished before the first line is written. No result set
  // stays open during the inserts, and the line count is known for the progress message.
  QList<QVariantList> satirlar;
  while (q.next()) {
    // The positions follow the SELECT list of kSatirSql: 0 service key, 1 code, 2 description, 3
    // count, 4 total, 5 amount, 6 highest unit price, 7 KDVOR, 8 HIZMET_SINIF. A column added in
    // the middle shifts the reads below.
    QVariantList r;
    for (int i = 0; i < 9; ++i)
      r << q.value(i);
    satirlar << r;
  }
  q.finish();
  if (satirlar.isEmpty())
    return 0;  // marked admissions without an institution share: nothing to invoice

  auto s = m_dm->CloneQuery(m_dm->FaturaSatir, QStringLiteral("REF = -1"), QString());
  const QDateTime bugun(QDate::currentDate(), QTime(0, 0));
  for (int i = 0; i < satirlar.size(); ++i) {
    const QVariantList& r = satirlar[i];
    ShowProgressMessage(QStringLiteral("%1 / %2 satır yazılıyor...").arg(i + 1).arg(satirlar.size()));
    if (Ilerleme)
      Ilerleme(i + 1, int(satirlar.size()));
    // Tested after the progress calls and before the line is appended, so a stop requested during
    // them takes effect at once. The exception leaves through the caller, which rolls back the
    // header, the marks and the lines so far.
    if (m_durdur)
      throw TDurduruldu{};
    // The services' discounts stay the line's discount, its VAT is on what is left and its total
    // holds that VAT, as the header's slots count them.
    const double toplam = r[4].toDouble(), tutar = r[5].toDouble();
    // The discount is the difference of the two sums: three services with a total of 300.00 and an
    // amount of 270.00 give a discount of 30.00, leaving 270.00 as the base for VAT.
    const TFaturaSatirTutari t =
        FaturaSatiriTutarlardan(r[3].toDouble(), r[6].toDouble(), toplam, toplam - tutar, FaturaKdvOrani(r[7]));
    s->Append();
    Set(*s, "REF", m_dm->GetREF(QStringLiteral("TBL_FATURA_SATIR")));
    Set(*s, "STKREF", r[0]);
    Set(*s, "FISREF", fatura);
    Set(*s, "DEPOREF", 1);
    // Lines are numbered from 1 in the order of kSatirSql, by service code and then by key.
    Set(*s, "SATIR", i + 1);
    Set(*s, "STKOD", r[1].toString());
    Set(*s, "STACIK", r[2].toString());
    Set(*s, "TUR", 7);
    Set(*s, "MIKTAR", r[3].toDouble());
    Set(*s, "BIRIM", QStringLiteral("ADET"));
    Set(*s, "FIYAT", r[6].toDouble());
    Set(*s, "TARIH", bugun);
    Set(*s, "IND", 0.0);
    Set(*s, "KDV", t.Kdv);
    Set(*s, "ARATOP", t.Aratop);
    Set(*s, "TOP_IND", t.TopInd);
    Set(*s, "TOP_KDV", t.TopKdv);
    Set(*s, "TOPLAM", t.Toplam);
    for (const char* f : {"ACK1", "BARKOD", "UZMANLIK_KODU", "OZELKOD1", "OZELKOD2"})
      Set(*s, f, QString());
    Set(*s, "HIZMET_TURU", r[8]);
    s->Post();
  }
  // The header's totals from its lines, so lists, the amount in words and the accrual read them.
  h->Edit();
  // Has to follow the last posted line, since the totals are taken from the line table; the header
  // is then posted a second time.
  m_dm->FaturaToplamBul(*h, QStringLiteral("TBL_FATURA_SATIR"));
  h->Post();
  return isaretli;
}
