/*
 * Turns one filter panel into the two daily cash-desk reports, the cash list and the movement
 * list. Showing and printing both go through RaporHazirla, which lets RaporSorgulariHazirla turn
 * the boxes into SQL and bound values and then lays the chosen report out over the opened queries.
 * The movement query alone carries the filters; wrapped as a key list it also feeds the cash list
 * and the payment summary, so all of them cover the same rows. The subtotal and sort choices are
 * SQL fragments kept as combo data, and each must be valid in both the movement query and the cash
 * list.
 */
#include "VezneR.h"
#include "FaturaOrtak.h"

#include "CurrentParam.h"
#include "DM.h"
#include "KorError.h"
#include "KorFillers.h"
#include "KorGirdi.h"
#include "KorPrompter.h"
#include "ReportButtonMenu.h"
#include "ReportM.h"
#include "ReportPreview.h"
#include "SabitListeleri.h"
#include "ScreenRegistry.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSqlQuery>
#include <QStyle>

TIBROVA_REGISTER_SCREEN(TFormVezneR)

namespace {

// The designed texts. 112233 stands for the grouping value (and in the summary for the key
// list), 223344 for the key list of the cash list; both are replaced by the program's own
// expressions on every run, the filter values travel bound.
const QString kCHIslemSql = QStringLiteral(
    "SELECT TBL_CHISLEM.*, TBL_HSTKABUL.TRH AS HSTKABUL_TRH, TBL_HSTKABUL.SAAT AS HSTKABUL_SAAT,\n"
    "  TBL_KIMLIK.TCKIMLIK AS HASTA_TCKIMLIK, (COALESCE(TBL_KIMLIK.ADI, '') || ' ' || COALESCE(TBL_KIMLIK.SOYADI, '')) AS HASTA_ADSOY,\n"
    "  TBL_ODEME_TUR.ACK AS ODEME_TUR_ACK,\n"
    "  (COALESCE(TBL_PERSONEL.ADISOYADI, '') || ' ' || COALESCE(TBL_PERSONEL.SOYADI, '')) AS VEZNEDAR_ADI, 112233 AS GRUPLAMA\n"
    "FROM TBL_CHISLEM\n"
    "LEFT OUTER JOIN TBL_HSTKABUL ON TBL_HSTKABUL.REF = TBL_CHISLEM.CARI_REF\n"
    "LEFT OUTER JOIN TBL_KIMLIK ON TBL_KIMLIK.REF = TBL_HSTKABUL.KIMLIK_REF\n"
    "LEFT OUTER JOIN TBL_ODEME_TUR ON TBL_ODEME_TUR.REF = TBL_CHISLEM.ODEME_TUR_REF\n"
    "LEFT OUTER JOIN TBL_PERSONEL ON TBL_PERSONEL.REF = TBL_CHISLEM.PERSONEL_REF\n");

// A movement without a payment type and one whose type has a blank name fall into the same line,
// because GROUP BY repeats the whole expression of the select. The key list put in for 112233
// brings the filters along, so this query needs the same bound values as the movement query.
const QString kOzetOdemeTuruSql = QStringLiteral(
    // Notes and charges carry no payment type: they are summed under a name of their own.
    "SELECT COALESCE(NULLIF(TBL_ODEME_TUR.ACK, ''), 'Ödeme türü yok') AS ODEME_TUR_ACK, SUM(COALESCE(TBL_CHISLEM.BORC, 0)) AS TOPLAM_BORC,\n"
    "  SUM(COALESCE(TBL_CHISLEM.ALACAK, 0)) AS TOPLAM_ALACAK, SUM(COALESCE(TBL_CHISLEM.TUTAR, 0)) AS TOPLAM_TUTAR\n"
    "FROM TBL_CHISLEM\n"
    "LEFT OUTER JOIN TBL_ODEME_TUR ON TBL_ODEME_TUR.REF = TBL_CHISLEM.ODEME_TUR_REF\n"
    "WHERE TBL_CHISLEM.REF IN (112233)\n"
    "GROUP BY COALESCE(NULLIF(TBL_ODEME_TUR.ACK, ''), 'Ödeme türü yok')\n"
    "ORDER BY 1");

// Here TBL_CHISLEM is the movement of the largest key of each admission and type and
// TBL_PERSONEL the admission's doctor, so the movement query's order reads the same.
const QString kVezneListeSql = QStringLiteral(
    "SELECT V.CARI_REF, V.TIP, V.REF, V.KISI_FARK_TUTAR, V.TOPLAM_BORC, V.TOPLAM_ALACAK, V.TOPLAM_TUTAR, V.ACK1,\n"
    "  TBL_CHISLEM.TRH, TBL_CHISLEM.SAAT, TBL_CHISLEM.ODEME_TUR_REF, TBL_ODEME_TUR.ACK AS ODEME_TUR_ACK,\n"
    "  TBL_HSTKABUL.TRH AS HSTKABUL_TRH, TBL_HSTKABUL.SAAT AS HSTKABUL_SAAT, TBL_KIMLIK.TCKIMLIK AS HASTA_TCKIMLIK,\n"
    "  (COALESCE(TBL_KIMLIK.ADI, '') || ' ' || COALESCE(TBL_KIMLIK.SOYADI, '')) AS HASTA_ADSOY, TBL_BOLUM.ACK AS KLINIK_ADI,\n"
    "  (COALESCE(TBL_PERSONEL.ADISOYADI, '') || ' ' || COALESCE(TBL_PERSONEL.SOYADI, '')) AS DOKTOR_ADI, 112233 AS GRUPLAMA\n"
    "FROM (SELECT CARI_REF, TIP, MAX(REF) AS REF, SUM(COALESCE(KISI_FARK_TUTAR, 0)) AS KISI_FARK_TUTAR,\n"
    "    SUM(BORC) AS TOPLAM_BORC, SUM(ALACAK) AS TOPLAM_ALACAK, SUM(TUTAR) AS TOPLAM_TUTAR,\n"
    "    string_agg(NULLIF(ACK1, ''), ', ' ORDER BY REF) AS ACK1\n"
    "  FROM TBL_CHISLEM WHERE REF IN (223344) GROUP BY CARI_REF, TIP) V\n"
    "JOIN TBL_CHISLEM ON TBL_CHISLEM.REF = V.REF\n"
    "LEFT OUTER JOIN TBL_ODEME_TUR ON TBL_ODEME_TUR.REF = TBL_CHISLEM.ODEME_TUR_REF\n"
    "LEFT OUTER JOIN TBL_HSTKABUL ON TBL_HSTKABUL.REF = V.CARI_REF\n"
    "LEFT OUTER JOIN TBL_KIMLIK ON TBL_KIMLIK.REF = TBL_HSTKABUL.KIMLIK_REF\n"
    "LEFT OUTER JOIN TBL_BOLUM ON TBL_BOLUM.REF = TBL_HSTKABUL.BOLUM_REF\n"
    "LEFT OUTER JOIN TBL_PERSONEL ON TBL_PERSONEL.REF = TBL_HSTKABUL.DOKTOR_REF\n");

// Serves as combo data for both the subtotal and the sorting. RaporSorgulariHazirla compares the
// two as text to avoid sorting twice by the same thing, so both combos must use this one constant.
// It goes into the SQL as it stands and needs TBL_PERSONEL joined in every query that receives it.
const QString kKisiAdi = QStringLiteral("(COALESCE(TBL_PERSONEL.ADISOYADI, '') || ' ' || COALESCE(TBL_PERSONEL.SOYADI, ''))");


// With bos the box starts without a date and filters nothing; otherwise it starts on today, so a
// freshly opened form reports the current day.
QDateEdit* VezneRTarihKutusu(QWidget* parent, const char* name, bool bos)
{
  return KorTarihKutusuYeni(parent, QString::fromLatin1(name), bos ? QDate() : QDate::currentDate(), true);
}

// An empty box is one standing at its minimum date; RaporSorgulariHazirla then leaves its
// condition out instead of comparing with that date.
bool VezneRBos(const QDateEdit* d) { return d->date() == d->minimumDate(); }

// Makes an empty tick list laid out in cells. The rows come later from cxCheckBoxaYukle, and
// HucreyeSigdir must run after that, since it sizes the items already there.
QListWidget* CheckListe(QWidget* parent, const char* name)
{
  auto* l = new QListWidget(parent);
  l->setObjectName(QLatin1String(name));
  // Three columns.
  l->setViewMode(QListView::ListMode);
  // Left to right with wrapping fills a line of three cells before starting the next, so the codes
  // read across and not down.
  l->setFlow(QListView::LeftToRight);
  l->setWrapping(true);
  l->setResizeMode(QListView::Adjust);
  l->setMovement(QListView::Static);
  // A cell is at least 22 pixels high and grows with the row height KorSatirBoyu gives.
  l->setGridSize(QSize(210, qMax(22, KorSatirBoyu(l).height())));
  // Room for three cells (3 * 210 = 630), the frame and a vertical scroll bar: without the bar's
  // share, its appearance would push the third column onto the next line.
  l->setFixedWidth(3 * 210 + 2 * l->frameWidth() + l->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);
  // Three lines show at once, that is nine cells; longer lists scroll.
  l->setFixedHeight(3 * l->gridSize().height() + 2 * l->frameWidth() + 4);
  return l;
}

// Side by side, a row is drawn only as wide as its size says: each one takes its cell.
void HucreyeSigdir(QListWidget* l)
{
  // Eight pixels narrower than the grid cell, so 202 of 210.
  const QSize hucre(l->gridSize().width() - 8, l->gridSize().height());
  for (int i = 0; i < l->count(); ++i)
    l->item(i)->setSizeHint(hucre);
}

// A row that does not exist counts as not ticked, so a caller need not check the count first.
bool Isaretli(QListWidget* l, int row) { return l->item(row) && l->item(row)->checkState() == Qt::Checked; }

// The ticked codes of a check list as a bound IN list, beginning with the -100 that
// no row carries (nothing ticked: nothing listed).
QString IsaretliListe(QListWidget* l, const QString& onEk, TParams& params)
{
  // The first mark stands in the list even when nothing is ticked, as an empty IN () would not be
  // valid SQL. With rows 2 and 5 ticked and the prefix TIP the result is ":TIP_S, :TIP_2, :TIP_5".
  QStringList marks{QStringLiteral(":%1_S").arg(onEk)};
  params.insert(QStringLiteral("%1_S").arg(onEk), -100);
  for (int i = 1; i < l->count(); ++i)
    if (Isaretli(l, i)) {
      // The name is built from the row and the value from the code the row carries. The prefix
      // keeps the names of the two lists apart, since both put their values into the same params.
      const QString n = QStringLiteral("%1_%2").arg(onEk).arg(i);
      marks << QLatin1Char(':') + n;
      params.insert(n, l->item(i)->data(KorTagRole).toInt());
    }
  return marks.join(QStringLiteral(", "));
}

}  // namespace

// Builds the filter boxes, then the queries, then the reports over them. A missing connection does
// not stop the form from opening; it is refused only when a report is run.
TFormVezneR::TFormVezneR(QWidget* parent) : TFormReportF(parent)
{
  setObjectName(QStringLiteral("FormVezneR"));
  setWindowTitle(QStringLiteral("Günlük Vezne İşlem Raporu"));
  SetRaporTurleri({QStringLiteral("Vezne Listesi"), QStringLiteral("İşlem Listesi")});
  EditRaporTur->setCurrentIndex(0);

  auto* form = new QFormLayout;
  EditIlkIslemTrh = VezneRTarihKutusu(PanelFiltre, "EditIlkIslemTrh", false);
  EditSonIslemTrh = VezneRTarihKutusu(PanelFiltre, "EditSonIslemTrh", false);
  EditIlkMuayeneTrh = VezneRTarihKutusu(PanelFiltre, "EditIlkMuayeneTrh", true);
  EditSonMuayeneTrh = VezneRTarihKutusu(PanelFiltre, "EditSonMuayeneTrh", true);
  const auto aralik = [this](QDateEdit* a, QDateEdit* b) {
    auto* h = new QHBoxLayout;
    h->addWidget(a);
    h->addWidget(new QLabel(QStringLiteral("ile"), PanelFiltre));
    h->addWidget(b);
    h->addWidget(new QLabel(QStringLiteral("arası"), PanelFiltre));
    h->addStretch(1);
    return h;
  };
  form->addRow(QStringLiteral("İşlem Tarihi"), aralik(EditIlkIslemTrh, EditSonIslemTrh));
  form->addRow(QStringLiteral("Muayene Tarihi"), aralik(EditIlkMuayeneTrh, EditSonMuayeneTrh));

  EditIslemTuru = CheckListe(PanelFiltre, "EditIslemTuru");
  {
    QStringList satirlar{QStringLiteral("Tamamı")};
    QStringList degerler{QStringLiteral("-1")};
    const QStringList& adlar = SabitListe(SabitTurCHIslemTip);
    // The position in the fixed list is the type code, and an empty name is a gap that is skipped.
    // Names "A", "", "B" give the rows A with code 0 and B with code 2, which is why the code is
    // stored with the row. The limit of 20 matches the TIP < 20 condition of the query.
    for (int tip = 0; tip < adlar.size() && tip < 20; ++tip)
      if (!adlar[tip].isEmpty()) {
        satirlar << adlar[tip];
        degerler << QString::number(tip);
      }
    cxCheckBoxaYukle(EditIslemTuru, satirlar, degerler);
    HucreyeSigdir(EditIslemTuru);
    // Row 0 ticked means no condition on the type at all, whatever else is ticked.
    EditIslemTuru->item(0)->setCheckState(Qt::Checked);
  }
  form->addRow(QStringLiteral("İşlem Türü"), EditIslemTuru);

  EditVezne = CheckListe(PanelFiltre, "EditVezne");
  // Staff lists run longer than type lists: six lines show here, eighteen cells, in place of the
  // three CheckListe gives.
  EditVezne->setFixedHeight(6 * EditVezne->gridSize().height() + 2 * EditVezne->frameWidth() + 4);
  form->addRow(QStringLiteral("Vezne/Personel"), EditVezne);

  ComboAraToplam = new QComboBox(PanelFiltre);
  ComboAraToplam->setObjectName(QStringLiteral("ComboAraToplam"));
  // The value of this first entry is never put into the SQL: RaporSorgulariHazirla takes an index
  // above 0 as the sign of grouping.
  ComboAraToplam->addItem(QStringLiteral("<Ara Toplam Yok>"), QStringLiteral("-1"));
  ComboAraToplam->addItem(QStringLiteral("Doktor"), kKisiAdi);
  ComboAraToplam->addItem(QStringLiteral("Tahsilat Tarihi"), QStringLiteral("TBL_CHISLEM.TRH"));
  ComboAraToplam->setCurrentIndex(1);
  ComboAraToplam->setMinimumContentsLength(24);
  ComboAraToplam->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  form->addRow(QStringLiteral("Ara Toplam"), ComboAraToplam);
  ComboSiralama = new QComboBox(PanelFiltre);
  ComboSiralama->setObjectName(QStringLiteral("ComboSiralama"));
  // In the cash list TBL_CHISLEM is the joined movement with the largest key, so these columns can
  // be sorted by there too.
  ComboSiralama->addItem(QStringLiteral("Protokol No"), QStringLiteral("TBL_CHISLEM.CARI_REF"));
  ComboSiralama->addItem(QStringLiteral("Tahsilat Tarihi"), QStringLiteral("TBL_CHISLEM.TRH"));
  ComboSiralama->addItem(QStringLiteral("Tahsilatı Yapan"), kKisiAdi);
  ComboSiralama->setCurrentIndex(0);
  ComboSiralama->setMinimumContentsLength(24);
  ComboSiralama->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  form->addRow(QStringLiteral("Sıralama"), ComboSiralama);
  form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  FiltreLayout->insertLayout(0, form);
  FiltreLayout->insertStretch(1, 1);

  TDM* dm = DM;
  // Every query is registered with the form, connected or not; without DM their Connection stays
  // unset.
  for (TKorQuery* q : {&QCHIslem, &QOzetOdemeTuru, &QVezneList, &QKurum}) {
    if (dm)
      q->Connection = &dm->AppConnection;
    q->ReadOnly = true;
    AddQuery(q);
  }
  QCHIslem.Name = QStringLiteral("QCHIslem");
  QOzetOdemeTuru.Name = QStringLiteral("QOzetOdemeTuru");
  QVezneList.Name = QStringLiteral("QVezneList");
  if (dm) {
    // A failed read of the staff is shown and the form goes on; the list then gets its single row
    // below.
    try {
      QStringList adlar{QStringLiteral("Tamamı")};
      QStringList refler{QStringLiteral("-1")};
      QSqlQuery q = dm->AppConnection.Exec(QStringLiteral(
          "SELECT REF, COALESCE(ADISOYADI, '') || ' ' || COALESCE(SOYADI, '') FROM TBL_PERSONEL ORDER BY ADISOYADI, REF"));
      while (q.next()) {
        refler << q.value(0).toString();
        adlar << q.value(1).toString().trimmed();
      }
      cxCheckBoxaYukle(EditVezne, adlar, refler);
    } catch (const EKorError& e) {
      Prompter().Error(KorUserMessage(e));
    }
  }
  // Row 0 must exist, since the tick below and the filter of the run both address it. This covers
  // a missing connection and a failed read alike.
  if (EditVezne->count() == 0)
    cxCheckBoxaYukle(EditVezne, {QStringLiteral("Tamamı")}, {QStringLiteral("-1")});
  HucreyeSigdir(EditVezne);
  // User type 2 starts with everyone ticked and may change it. For the others the list is fixed to
  // their own row, and a user who is not among the staff rows has nothing ticked, so only the -100
  // is bound and the report comes out empty.
  if (CurrentUser.UserType == 2) {
    EditVezne->item(0)->setCheckState(Qt::Checked);
  } else {
    // Any other user reports only their own entries.
    for (int i = 1; i < EditVezne->count(); ++i)
      if (EditVezne->item(i)->data(KorTagRole).toInt() == CurrentUser.Ref)
        EditVezne->item(i)->setCheckState(Qt::Checked);
    // Starts from row 0, so "Tamamı" is locked as well and cannot be ticked to lift the
    // restriction.
    for (int i = 0; i < EditVezne->count(); ++i)
      EditVezne->item(i)->setFlags(EditVezne->item(i)->flags() & ~(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled));
  }

  frxVezneListesi.Name = QStringLiteral("frxVezneListesi");
  frxIslemListesi.Name = QStringLiteral("frxIslemListesi");
  frxVezneListesi.AddDataSet(&frxDBVezneKurum);
  frxVezneListesi.AddDataSet(&frxDBVezneList);
  frxVezneListesi.AddDataSet(&frxDBOzetOdemeTuru);
  frxIslemListesi.AddDataSet(&frxDBVezneKurum);
  frxIslemListesi.AddDataSet(&frxDBCHIslem);
  // Both reports share the facility data set besides their own ones.
  for (TKorReport* r : {&frxVezneListesi, &frxIslemListesi}) {
    r->AddDataSet(&frxDBKurum);
    AddReport(r);
  }
  // The built-in designs are loaded without RM, so the reports have a layout even when it is
  // missing. The calls on RM come second and so act on reports that already hold one.
  TKorRM::LoadBuiltInDesign(kVezneListesi, frxVezneListesi);
  TKorRM::LoadBuiltInDesign(kIslemListesi, frxIslemListesi);
  if (RM) {
    RM->LoadDefaultDesign(kVezneListesi, frxVezneListesi);
    RM->LoadDefaultDesign(kIslemListesi, frxIslemListesi);
    RM->UserFonksiyonYukle({&frxVezneListesi, &frxIslemListesi});
  }

  ActionTasarla->setText(QStringLiteral("Tasarla"));
  ActionTasarla->setToolTip(QStringLiteral("Rapor tasarımını değiştir"));
  ActionTasarla->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
  ActionTasarla->setVisible(true);
  connect(ActionTasarla, &QAction::triggered, this, [this] { ActionTasarlaExecute(); });
  // Drops what is already connected from this action to the form; otherwise one trigger would run
  // the earlier handler as well as the one connected next.
  disconnect(ActionYazdir, &QAction::triggered, this, nullptr);
  connect(ActionYazdir, &QAction::triggered, this, [this] { ActionYazdirExecute(); });
}

TFormVezneR::~TFormVezneR() = default;

// Any index other than 1, an empty selection included, gives the cash list.
int TFormVezneR::RaporNo() const
{
  return EditRaporTur->currentIndex() == 1 ? kIslemListesi : kVezneListesi;
}

// Sets the text and values of all three queries but opens only those the chosen kind prints; the
// others stay closed. Throws EKorError without a connection, and database errors pass through to
// RaporHazirla, which shows them.
void TFormVezneR::RaporSorgulariHazirla()
{
  TDM* dm = DM;
  if (!dm)
    throw EKorError(QStringLiteral("Veritabanı bağlantısı yok."));
  QKurum.Close();
  QKurum.SQL = TesisBilgileriSql();
  QKurum.Open();

  const bool gruplu = ComboAraToplam->currentIndex() > 0;
  const QString grup = gruplu ? ComboAraToplam->currentData().toString() : QString();
  const QString sira = ComboSiralama->currentData().toString();
  TParams params;
  // This first condition is always there, so the WHERE added below never stands alone.
  QStringList sart{QStringLiteral("  TBL_CHISLEM.TIP < 20")};
  // The last day counts whole: up to the start of the day after it.
  const struct {
    QDateEdit* Kutu;
    const char* Sart;
    const char* Ad;
    int Gun;
  } tarihler[] = {{EditIlkIslemTrh, "TBL_CHISLEM.TRH >= :%1", "ILK_ISLEM_TRH", 0},
                  {EditSonIslemTrh, "TBL_CHISLEM.TRH < :%1", "SON_ISLEM_TRH", 1},
                  {EditIlkMuayeneTrh, "TBL_HSTKABUL.TRH >= :%1", "ILK_MUAYENE_TRH", 0},
                  {EditSonMuayeneTrh, "TBL_HSTKABUL.TRH < :%1", "SON_MUAYENE_TRH", 1}};
  for (const auto& t : tarihler)
    if (!VezneRBos(t.Kutu)) {
      // With 31.01 as the last day, Gun is 1 and the bound value is 01.02 at 00:00; the "<" then
      // takes in all of the 31st, whatever time TRH carries.
      sart << QString::fromLatin1(t.Sart).arg(QLatin1String(t.Ad));
      params.insert(QLatin1String(t.Ad), QDateTime(t.Kutu->date().addDays(t.Gun), QTime(0, 0)));
    }
  // No condition and a list of all codes are not the same: IN never matches a null, so only
  // "Tamamı" also brings movements without a type or, below, without a person.
  if (!Isaretli(EditIslemTuru, 0))
    sart << QStringLiteral("TBL_CHISLEM.TIP IN (%1)").arg(IsaretliListe(EditIslemTuru, QStringLiteral("TIP"), params));
  if (!Isaretli(EditVezne, 0))
    sart << QStringLiteral("TBL_CHISLEM.PERSONEL_REF IN (%1)").arg(IsaretliListe(EditVezne, QStringLiteral("PERSONEL"), params));

  QString hareket = kCHIslemSql;
  // Ungrouped, the column holds one blank for every row, so GRUPLAMA exists in either case and
  // never changes its value.
  hareket.replace(QStringLiteral("112233"), gruplu ? grup : QStringLiteral("' '"));
  hareket += QStringLiteral("WHERE\n") + sart.join(QStringLiteral("\n  AND "));
  QStringList siralama;
  // Rows of one group must come together for the subtotals, so the group leads the order. It is
  // left out when it is also the sort key. "Doktor" with "Protokol No" sorts by the name, then
  // CARI_REF, then REF; the key at the end settles ties, so repeated runs list the rows alike.
  if (gruplu && grup != sira)
    siralama << grup;
  siralama << sira << QStringLiteral("TBL_CHISLEM.REF");
  const QString order = QStringLiteral("\nORDER BY ") + siralama.join(QStringLiteral(", "));

  // The movement query goes in without its ORDER BY, which a key list does not need. A column
  // added to kCHIslemSql must not be called REF, or this outer select could no longer tell which
  // one is meant.
  RefListSQL = QStringLiteral("select REF from (") + hareket + QStringLiteral(") TB1");
  OzetOdemeTuruSQL = kOzetOdemeTuruSql;
  OzetOdemeTuruSQL.replace(QStringLiteral("112233"), RefListSQL);
  VezneListeSQL = kVezneListeSql;
  // The key list's own 112233 is already filled in, so the replacement after this one reaches only
  // the GRUPLAMA of the cash list itself.
  VezneListeSQL.replace(QStringLiteral("223344"), RefListSQL);
  VezneListeSQL.replace(QStringLiteral("112233"), gruplu ? grup : QStringLiteral("-1"));
  VezneListeSQL += order;

  QCHIslem.Close();
  QCHIslem.SQL = hareket + order;
  // All three texts contain the same conditions, so each query receives the full set of values.
  QCHIslem.Params = params;
  QOzetOdemeTuru.Close();
  QOzetOdemeTuru.SQL = OzetOdemeTuruSQL;
  QOzetOdemeTuru.Params = params;
  QVezneList.Close();
  QVezneList.SQL = VezneListeSQL;
  QVezneList.Params = params;
  if (RaporNo() == kIslemListesi) {
    QCHIslem.Open();
  } else {
    QVezneList.Open();
    QOzetOdemeTuru.Open();
  }
}

// Gives back a report owned by the form, not a new one; the caller must not delete it. On nullptr
// the message has already been shown, so callers simply stop.
TKorReport* TFormVezneR::RaporHazirla()
{
  TKorReport* r = RaporNo() == kIslemListesi ? &frxIslemListesi : &frxVezneListesi;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    RaporSorgulariHazirla();
  } catch (const EKorError& e) {
    // The wait cursor goes before the message opens, so the user does not answer it under an
    // hourglass; every way out below restores it as well.
    QApplication::restoreOverrideCursor();
    Prompter().Error(KorUserMessage(e));
    return nullptr;
  }
  const QString f = QStringLiteral("dd.MM.yyyy");
  TKorRM::SetFRMemo(*r, QStringLiteral("MemoBaslik3"),
                    EditIlkIslemTrh->date().toString(f) + QStringLiteral(" ile ") + EditSonIslemTrh->date().toString(f) +
                        QStringLiteral(" arası."));
  const bool ok = r->PrepareReport();
  QApplication::restoreOverrideCursor();
  if (!ok) {
    Prompter().Error(r->ErrorText(), QStringLiteral("Hata"));
    return nullptr;
  }
  return r;
}

void TFormVezneR::ActionGosterExecute()
{
  TFormReportF::ActionGosterExecute();
  if (TKorReport* r = RaporHazirla())
    ShowReportPreview(*r, this);
}

// Prints from a preview object that lives only for this call and is never shown here. The date
// boxes go through KorTarihKutulariDenetle before RaporHazirla reads them.
void TFormVezneR::ActionYazdirExecute()
{
  KorTarihKutulariDenetle(this);
  if (TKorReport* r = RaporHazirla()) {
    TKorReportPreview p(*r, this);
    p.Print();
  }
}

// Opens the design of the kind now chosen without running its queries.
void TFormVezneR::ActionTasarlaExecute()
{
  TKorReport* r = RaporNo() == kIslemListesi ? &frxIslemListesi : &frxVezneListesi;
  RaporTasarimSec(*r, RaporNo());
}
