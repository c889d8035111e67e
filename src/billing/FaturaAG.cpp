/*
 * Builds one invoice query from the boxes that are filled in, and shows its rows in groups with
 * totals. ActionTemizleExecute fills the choice lists and runs by itself at the first show;
 * ActionBulExecute then collects conditions and bound values, opens QFat and sets up groups, cell
 * texts and the footer. The grid's models, the footer's sum and the report all read QFat, so a
 * printout holds the rows of the last search, not what the boxes say now. Without rows in QFat,
 * nothing is printed.
 */
#include "FaturaAG.h"

#include "KorGirdi.h"
#include "DM.h"
#include "Fatura.h"
#include "FaturaOrtak.h"
#include "KorFillers.h"
#include "KorDataModel.h"
#include "KorGroupModel.h"
#include "KorPrompter.h"
#include "QueryG_V11.h"
#include "ReportButtonMenu.h"
#include "ReportM.h"
#include "ReportPreview.h"
#include "ScreenRegistry.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

TIBROVA_REGISTER_SCREEN(TFormFaturaAG)

namespace {
// Loading the built-in design, loading the default one and the chooser in YazdirClick all use this
// number, so they stay on the same report.
constexpr int kRapor = 202;

// Ends in a condition that is always true, so the caller can add its " AND (...)" parts straight
// after it. The joins are outer: an invoice without a unit or a total is still listed, until a
// condition on the joined table leaves it out. TBL_PERSONEL gives no column here but is needed by
// the doctor condition.
QString AramaSql()
{
  // The %1 is filled with an SQL expression, not a value. It is replaced before the caller adds
  // its conditions, so their text does not pass through arg().
  return QStringLiteral(
             // The grid's columns first, in its order: a group's heading starts in the first.
             "SELECT TBL_FATURA.FISNO, TBL_FATURA.TRH, TBL_FATURA.BELGE, TBL_KURUM_BRM.ACK AS OKULADI,\n"
             "  TBL_KURUM_BRM_TUR.ACK AS OKULTIPI, VW_FATURA_TOPLAM.TPL AS FATURA_TOPLAM, TBL_FATURA.KAPANO,\n"
             "  TBL_SAYMANLIK.ACK AS SAYMANACK, TBL_KURUM_ALT.ACK AS ILCEADI, TBL_KURUM.ACK AS KURUMACK, TBL_FATURA.OZEL,\n"
             "  TBL_FATURA.YETKI, TBL_FATURA.REF, TBL_FATURA.TIPI, TBL_FATURA.TURU, TBL_FATURA.ODEME, TBL_FATURA.AK,\n"
             "  TBL_FATURA.KAPATARIH, TBL_FATURA.DURUM, TBL_FATURA.BIRIM_REF, TBL_FATURA.HSTKABUL_REF, TBL_FATURA.KIMLIK_REF,\n"
             "  TBL_FATURA.OKUL_TIPI, TBL_FATURA.YAZDIR, TBL_FATURA.UNVAN, TBL_FATURA.DOKTOR_REF\n"
             "FROM TBL_FATURA\n"
             "LEFT OUTER JOIN VW_FATURA_TOPLAM ON VW_FATURA_TOPLAM.FISREF = TBL_FATURA.REF\n"
             "LEFT OUTER JOIN TBL_KURUM_BRM ON TBL_KURUM_BRM.REF = TBL_FATURA.BIRIM_REF\n"
             "LEFT OUTER JOIN TBL_KURUM_ALT ON TBL_KURUM_ALT.REF = %1\n"
             "LEFT OUTER JOIN TBL_KURUM ON TBL_KURUM.REF = TBL_KURUM_BRM.KURUM_REF\n"
             "LEFT OUTER JOIN TBL_KURUM_BRM_TUR ON TBL_KURUM_BRM_TUR.REF = TBL_FATURA.OKUL_TIPI\n"
             "LEFT OUTER JOIN TBL_PERSONEL ON TBL_PERSONEL.REF = TBL_FATURA.DOKTOR_REF\n"
             "LEFT OUTER JOIN TBL_SAYMANLIK ON TBL_SAYMANLIK.REF = TBL_KURUM_BRM.SAYMAN_REF\n"
             "WHERE 1=1 ")
      .arg(Fatura::AltKurumSql(QStringLiteral("TBL_FATURA")));
}

// Gives the texts of the ticked items, not keys, because the search compares names. Two doctors
// written alike are therefore found together. Nothing ticked gives an empty list, which the search
// takes as no restriction.
QStringList Isaretliler(const QListWidget* l)
{
  QStringList r;
  for (int i = 0; i < l->count(); ++i)
    if (l->item(i)->checkState() == Qt::Checked)
      r << l->item(i)->text();
  return r;
}
}  // namespace

// Both queries take their connection from DM without a test, so the data module must exist before
// this form is made.
TFormFaturaAG::TFormFaturaAG(QWidget* parent) : TFormOrj(parent), QFat(&DM->AppConnection), QParam(&DM->AppConnection)
{
  setObjectName(QStringLiteral("FormFaturaAG"));
  setWindowTitle(QStringLiteral("Fatura Araştırma Formu"));
  QFat.ReadOnly = true;
  auto* ana = new QVBoxLayout(this);
  auto* ust = new QHBoxLayout;
  QFormLayout* f[3] = {new QFormLayout, new QFormLayout, new QFormLayout};
  const auto metin = [this](QFormLayout* l, const char* ad, const QString& etiket) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QLatin1String(ad));
    l->addRow(etiket, e);
    return e;
  };
  const auto secim = [this](QFormLayout* l, const char* ad, const QString& etiket, const QStringList& ogeler) {
    auto* c = new QComboBox(this);
    c->setObjectName(QLatin1String(ad));
    c->addItems(ogeler);
    l->addRow(etiket, c);
    return c;
  };
  const auto liste = [this](QFormLayout* l, const char* ad, const QString& etiket) {
    auto* w = new QListWidget(this);
    w->setObjectName(QLatin1String(ad));
    w->setMaximumHeight(80);
    l->addRow(etiket, w);
    return w;
  };
  cxFatNo = metin(f[0], "cxFatNo", QStringLiteral("Fatura No :"));
  cxUnvan = metin(f[0], "cxUnvan", QStringLiteral("Unvan :"));
  cxKapaNo = metin(f[0], "cxKapaNo", QStringLiteral("Kapama No :"));
  cxOzel = metin(f[0], "cxOzel", QStringLiteral("Özel Kod :"));
  cxYetki = metin(f[0], "cxYetki", QStringLiteral("Yetki Kod :"));
  // These three are the boxes searched through BaslarSarti; the invoice number is compared for
  // equality as typed, without outer blanks.
  for (QLineEdit* e : {cxUnvan, cxOzel, cxYetki})
    TurkceBuyukHarfKutusu(e);
  cxTar1 = FaturaOrtak::TarihKutusu(this, "cxTar1", true);
  cxTar2 = FaturaOrtak::TarihKutusu(this, "cxTar2", true);
  f[1]->addRow(QStringLiteral("Baş.Tarih :"), cxTar1);
  f[1]->addRow(QStringLiteral("BitişTarih :"), cxTar2);
  // The order of the entries here and in cxYazici has a meaning: the search tests index 0 and 1,
  // and index 2 adds no condition. An entry put in between would shift them.
  cxDurum = secim(f[1], "cxDurum", QStringLiteral("Fatura Durumu"),
                  {QStringLiteral("Bekleyen"), QStringLiteral("Tahakkuk edilmiş"), QStringLiteral("Hepsi")});
  cxYazici = secim(f[1], "cxYazici", QStringLiteral("Yazıcı Durumu :"),
                   {QStringLiteral("Bekleyen"), QStringLiteral("Yazdırılmış"), QStringLiteral("Hepsi")});
  // This list and the four after it start empty and get their entries from ActionTemizleExecute.
  cxBirimAd = secim(f[1], "cxBirimAd", QStringLiteral("Birim Adı :"), {});
  cxAltKrm = secim(f[2], "cxAltKrm", QStringLiteral("Alt Kurum :"), {});
  cxSaymanAck = secim(f[2], "cxSaymanAck", QStringLiteral("Saymanlık :"), {});
  cxDoktor = liste(f[2], "cxDoktor", QStringLiteral("Doktor Adı :"));
  cxBirimTur = liste(f[2], "cxBirimTur", QStringLiteral("Birim Türü :"));
  for (QFormLayout* l : f)
    ust->addLayout(l);
  ActionBul = NewAction(this, "ActionBul", QStringLiteral("Bul"), QStringLiteral("Aramayı başlat"), Qt::Key_F3);
  ActionTemizle = NewAction(this, "ActionTemizle", QStringLiteral("Temizle"), QStringLiteral("Aramayı temizle"), Qt::Key_F4);
  connect(ActionBul, &QAction::triggered, this, [this] { ActionBulExecute(); });
  connect(ActionTemizle, &QAction::triggered, this, [this] { ActionTemizleExecute(); });
  auto* bul = FaturaOrtak::Dugme(this, "BtnBul", ActionBul->text());
  auto* temizle = FaturaOrtak::Dugme(this, "BtnTemizle", ActionTemizle->text());
  bul->setToolTip(ActionBul->toolTip());
  temizle->setToolTip(ActionTemizle->toolTip());
  // The buttons trigger the actions instead of calling the methods, so a click and the F3 or F4
  // key take the same path.
  connect(bul, &QPushButton::clicked, ActionBul, &QAction::trigger);
  connect(temizle, &QPushButton::clicked, ActionTemizle, &QAction::trigger);
  auto* dugmeler = new QVBoxLayout;
  dugmeler->addWidget(bul);
  dugmeler->addWidget(temizle);
  dugmeler->addStretch(1);
  ust->addLayout(dugmeler);
  ana->addLayout(ust);

  Grid = new QTableView(this);
  Grid->setObjectName(QStringLiteral("Grid"));
  m_model = new TKorDataModel(&QFat, this);
  m_grup = new TKorGroupModel(this);
  // The rows pass from QFat through m_model to m_grup and from there to the grid. A row number of
  // the grid is thus one of m_grup, with group headers counted in, and must not be used as a
  // record number of QFat.
  m_grup->setSourceModel(m_model);
  Grid->setModel(m_grup);
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid->verticalHeader()->hide();
  // ActionBulExecute casts the grid's delegate to TFaturaHucre without a test; another delegate
  // class here would break that cast.
  Grid->setItemDelegate(new TFaturaHucre(Grid));
  Grid->horizontalHeader()->setStretchLastSection(true);
  ActionHepsiniAc = new QAction(QStringLiteral("Hepsini Aç"), this);
  ActionHepsiniAc->setObjectName(QStringLiteral("ActionHepsiniAc"));
  ActionHepsiniKapat = new QAction(QStringLiteral("Kapat"), this);
  ActionHepsiniKapat->setObjectName(QStringLiteral("ActionHepsiniKapat"));
  connect(ActionHepsiniAc, &QAction::triggered, m_grup, &TKorGroupModel::ExpandAll);
  connect(ActionHepsiniKapat, &QAction::triggered, m_grup, &TKorGroupModel::CollapseAll);
  Grid->addActions({ActionHepsiniAc, ActionHepsiniKapat});
  Grid->setContextMenuPolicy(Qt::ActionsContextMenu);
  // A group's header row spans the grid, however many rows the open groups show.
  connect(m_grup, &QAbstractItemModel::modelReset, this, [this] {
    // Spans belong to row numbers, not to the data. When the model is laid out anew a header may
    // stand in another row, so the old spans are dropped before the present headers get theirs.
    Grid->clearSpans();
    for (int r = 0; r < m_grup->rowCount(); ++r)
      if (m_grup->RowKind(r) == TKorGroupModel::rkGroupHeader)
        Grid->setSpan(r, 0, 1, m_grup->columnCount());
  });
  ana->addWidget(Grid, 1);
  LabelToplam = new QLabel(this);
  LabelToplam->setObjectName(QStringLiteral("LabelToplam"));
  LabelToplam->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  ana->addWidget(LabelToplam);
  BtnYazdir = FaturaOrtak::Dugme(this, "BtnYazdir", QStringLiteral("Yazdır"));
  BtnKapat = FaturaOrtak::Dugme(this, "BtnKapat", QStringLiteral("Kapat"));
  connect(BtnYazdir, &QPushButton::clicked, this, [this] { YazdirClick(); });
  connect(BtnKapat, &QPushButton::clicked, this, &QDialog::reject);
  FaturaOrtak::AltDugmeler(ana, {BtnYazdir, BtnKapat});

  Report202.Name = QStringLiteral("Report202");
  Report202.AddDataSet(&frxFatura);
  Report202.AddDataSet(&frxParam);
  KorAddReportComponent(this, &Report202);
  // The built-in design is loaded first and needs no RM; where RM exists, its default design is
  // loaded after it.
  TKorRM::LoadBuiltInDesign(kRapor, Report202);
  if (RM) {
    RM->LoadDefaultDesign(kRapor, Report202);
    RM->UserFonksiyonYukle({&Report202});
  }
  resize(1100, 640);
}

// The two data sets are declared after Report202 and so are destroyed before it. They are taken
// out of the report here, while they still exist.
TFormFaturaAG::~TFormFaturaAG() { Report202.ClearDataSets(); }

void TFormFaturaAG::showEvent(QShowEvent* e)
{
  TFormOrj::showEvent(e);
  // A show event comes each time the form appears. Clearing only at the first one keeps the typed
  // criteria when the form is hidden and shown again.
  if (m_gosterildi)
    return;
  m_gosterildi = true;
  ActionTemizleExecute();
}

// Serves both as the first filling and as the reset. The choice lists are read from the database
// each time, so entries added meanwhile appear, while ticks and choices are lost. The rows found
// before and their total stay.
void TFormFaturaAG::ActionTemizleExecute()
{
  for (QLineEdit* e : {cxFatNo, cxUnvan, cxKapaNo, cxOzel, cxYetki})
    e->clear();
  // The box's lowest date stands for "no date", which the search recognises through TarihBos.
  for (QDateEdit* d : {cxTar1, cxTar2})
    d->setDate(d->minimumDate());
  cxDurum->setCurrentIndex(2);
  cxYazici->setCurrentIndex(2);
  const auto secim = [this](QComboBox* c, const QString& tablo) {
    c->clear();
    // The blank first entry carries an invalid value; the search tests isValid() and adds no
    // condition for it.
    c->addItem(QString(), QVariant());
    QSqlQuery q = DM->AppConnection.Exec(QStringLiteral("SELECT REF, ACK FROM %1 ORDER BY ACK").arg(tablo));
    while (q.next())
      c->addItem(q.value(1).toString(), q.value(0));
  };
  secim(cxBirimAd, QStringLiteral("TBL_KURUM_BRM"));
  secim(cxAltKrm, QStringLiteral("TBL_KURUM_ALT"));
  secim(cxSaymanAck, QStringLiteral("TBL_SAYMANLIK"));
  const auto liste = [](QListWidget* l, const QString& sql) {
    l->clear();
    QSqlQuery q = DM->AppConnection.Exec(sql);
    while (q.next()) {
      // Giving the list to the constructor also adds the item to it and makes the list its owner.
      auto* it = new QListWidgetItem(q.value(0).toString(), l);
      it->setSizeHint(KorSatirBoyu(l));
      it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
      it->setCheckState(Qt::Unchecked);
    }
  };
  liste(cxDoktor, QStringLiteral("SELECT ADISOYADI FROM TBL_PERSONEL WHERE TIP = 0 ORDER BY ADISOYADI"));
  liste(cxBirimTur, QStringLiteral("SELECT ACK FROM TBL_KURUM_BRM_TUR ORDER BY ACK"));
}

// Puts together the condition text and its values, one part for each box in use, and joins the
// parts with AND. Every test that can refuse the input comes before QFat is opened, so a refused
// search leaves the rows already shown.
void TFormFaturaAG::ActionBulExecute()
{
  if (!KorTarihlerYerinde(this))
    return;
  QString sart;
  TParams p;
  // The name after the colon in kosul must be the same as ad, or the value finds no place in the
  // text. The brackets hold a condition together even if it contains an OR.
  const auto ekle = [&](const QString& kosul, const char* ad, const QVariant& v) {
    sart += QStringLiteral(" AND (") + kosul + QLatin1Char(')');
    p.insert(QLatin1String(ad), v);
  };
  if (!cxFatNo->text().trimmed().isEmpty())
    ekle(QStringLiteral("TBL_FATURA.FISNO = :FISNO"), "FISNO", cxFatNo->text().trimmed());
  if (!cxUnvan->text().trimmed().isEmpty())
    ekle(FaturaOrtak::BaslarSarti(QStringLiteral("TBL_FATURA.UNVAN"), QStringLiteral("UNVAN")), "UNVAN",
         FaturaOrtak::BaslarDegeri(cxUnvan->text()));
  if (!cxKapaNo->text().trimmed().isEmpty()) {
    double n = 0;
    // The closing number is compared as a number, so a text that cannot be read as one ends the
    // search here.
    if (!FaturaOrtak::SayiOku(cxKapaNo->text(), n)) {
      Prompter().Error(QStringLiteral("\"Kapama No\" alanına geçerli bir sayı yazın."));
      return;
    }
    ekle(QStringLiteral("TBL_FATURA.KAPANO = :KAPANO"), "KAPANO", n);
  }
  if (!cxOzel->text().trimmed().isEmpty())
    ekle(FaturaOrtak::BaslarSarti(QStringLiteral("TBL_FATURA.OZEL"), QStringLiteral("OZEL")), "OZEL",
         FaturaOrtak::BaslarDegeri(cxOzel->text()));
  if (!cxYetki->text().trimmed().isEmpty())
    ekle(FaturaOrtak::BaslarSarti(QStringLiteral("TBL_FATURA.YETKI"), QStringLiteral("YETKI")), "YETKI",
         FaturaOrtak::BaslarDegeri(cxYetki->text()));
  // Both limits together take whole days: 5 March in both boxes gives from 5 March 00:00 up to,
  // but without, 6 March 00:00.
  if (!FaturaOrtak::TarihBos(cxTar1))
    ekle(QStringLiteral("TBL_FATURA.TRH >= :TAR1"), "TAR1", QDateTime(cxTar1->date(), QTime(0, 0)));
  if (!FaturaOrtak::TarihBos(cxTar2))  // the last day whole
    ekle(QStringLiteral("TBL_FATURA.TRH < :TAR2"), "TAR2", QDateTime(cxTar2->date().addDays(1), QTime(0, 0)));
  // An invoice without a closing number waits for its accrual as one closed under 0 does.
  if (cxDurum->currentIndex() == 0)
    sart += QStringLiteral(" AND (COALESCE(TBL_FATURA.KAPANO, 0) < 1)");
  else if (cxDurum->currentIndex() == 1)
    sart += QStringLiteral(" AND (COALESCE(TBL_FATURA.KAPANO, 0) <> 0)");
  // An empty print count is taken as 0 and so as waiting. The other branch needs no COALESCE,
  // since a comparison of null with 0 is not true.
  if (cxYazici->currentIndex() == 0)
    sart += QStringLiteral(" AND (COALESCE(TBL_FATURA.YAZDIR, 0) = 0)");
  else if (cxYazici->currentIndex() == 1)
    sart += QStringLiteral(" AND (TBL_FATURA.YAZDIR > 0)");
  // All ticked names travel as one text value that the server casts to an array, so the condition
  // stays the same for one name or twenty.
  const QStringList doktorlar = Isaretliler(cxDoktor);
  if (!doktorlar.isEmpty())
    ekle(QStringLiteral("TBL_PERSONEL.ADISOYADI = ANY(CAST(:DOKTORLAR AS text[]))"), "DOKTORLAR", FaturaOrtak::DiziMetni(doktorlar));
  const QStringList turler = Isaretliler(cxBirimTur);
  if (!turler.isEmpty())
    ekle(QStringLiteral("TBL_KURUM_BRM_TUR.ACK = ANY(CAST(:TURLER AS text[]))"), "TURLER", FaturaOrtak::DiziMetni(turler));
  if (cxBirimAd->currentData().isValid())
    ekle(QStringLiteral("TBL_KURUM_BRM.REF = :BIRIM"), "BIRIM", cxBirimAd->currentData());
  if (cxAltKrm->currentData().isValid())
    ekle(QStringLiteral("TBL_KURUM_ALT.REF = :ALT"), "ALT", cxAltKrm->currentData());
  if (cxSaymanAck->currentData().isValid())
    ekle(QStringLiteral("TBL_SAYMANLIK.REF = :SAYMAN"), "SAYMAN", cxSaymanAck->currentData());
  // The rows are ordered by date and number, not by sub-institution; putting them into groups is
  // left to m_grup.
  FaturaOrtak::SorguAc(QFat, AramaSql() + sart + QStringLiteral("\nORDER BY TBL_FATURA.TRH, TBL_FATURA.FISNO"), p);
  if (QFat.IsEmpty()) {
    // Closing the query also stops YazdirClick, which does nothing unless QFat is open and has
    // rows.
    QFat.Close();
    LabelToplam->clear();
    Prompter().Error(windowTitle() + QStringLiteral(" grubu içerisinde kritere uyan kayıt bulunamadı "));
    return;
  }
  m_grup->LabelColumn = 0;
  // The columns are looked up by name in the opened query, so this has to come after SorguAc.
  m_grup->SetGrouping(QFat.FindField(QStringLiteral("ILCEADI")), {QFat.FindField(QStringLiteral("FATURA_TOPLAM"))});
  auto* h = static_cast<TFaturaHucre*>(Grid->itemDelegate());
  // The texts are kept by column number; those of the last search are removed before the present
  // columns are entered.
  h->Metin.clear();
  h->Metin.insert(QFat.FindField(QStringLiteral("TRH")),
                  [](const QVariant& v) { return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy")); });
  h->Metin.insert(QFat.FindField(QStringLiteral("FATURA_TOPLAM")),
                  [](const QVariant& v) {  // the footers bring their totals as text
                    return v.isNull() ? QString() : v.typeId() == QMetaType::QString ? v.toString()
                                                                                     : FaturaOrtak::Tutar(v.toDouble());
                  });
  // Goes through a whole number so that a closing number read as 12.0 is written "12".
  h->Metin.insert(QFat.FindField(QStringLiteral("KAPANO")),
                  [](const QVariant& v) { return v.isNull() ? QString() : QString::number(v.toLongLong()); });
  // The columns as wide as their first reading's values, as the cells write them.
  FaturaOrtak::Sutunlar(
      Grid, m_model,
      {{"FISNO", "Fatura No"}, {"TRH", "Tarih"}, {"BELGE", "Belge No"}, {"OKULADI", "Birim Adı"}, {"OKULTIPI", "Birim Türü"}, {"FATURA_TOPLAM", "Toplam"}, {"KAPANO", "Kapa No"}, {"SAYMANACK", "Saymanlık"}, {"ILCEADI", "Alt Kurum Adı"}, {"KURUMACK", "Kurum Adı"}, {"OZEL", "Özel Kod"}, {"YETKI", "Yetki Kod"}},
      [this] { Grid->resizeColumnsToContents(); });
  // Summed over QFat and not over the grid, so group headers, footers and closed groups do not
  // change the result. An invoice without a total adds 0.
  double toplam = 0;
  const int c = QFat.FindField(QStringLiteral("FATURA_TOPLAM"));
  for (int i = 0; i < QFat.RecordCount(); ++i)
    toplam += QFat.ValueAt(i, c).toDouble();
  // The last figure is the number of groups, which are made by ILCEADI; it does not count the
  // separate units in OKULADI.
  LabelToplam->setText(QStringLiteral("Toplam : %1   (Adet:%2)   (Birim : %3)")
                           .arg(FaturaOrtak::Tutar(toplam))
                           .arg(QFat.RecordCount())
                           .arg(m_grup->GroupCount()));
  KorToplamlariSigdir(Grid, m_grup);
}

// Lays out the rows QFat already holds without running the search again; only QParam is read anew
// each time. It gives false both for a list without rows and for a report that could not be
// prepared.
bool TFormFaturaAG::RaporHazirla()
{
  if (!QFat.Active() || QFat.IsEmpty())
    return false;
  FaturaOrtak::SorguAc(QParam, TesisBilgileriSql(), {});
  return Report202.PrepareReport();
}

void TFormFaturaAG::YazdirClick()
{
  if (!QFat.Active() || QFat.IsEmpty())
    return;
  // Any answer other than 1 from the design chooser ends here, with nothing prepared.
  if (RaporTasarimSec(Report202, kRapor) != 1)
    return;
  // The empty list was ruled out above, so a false here comes from PrepareReport, and the report's
  // own error text is the one to show.
  if (RaporHazirla())
    ShowReportPreview(Report202, this);
  else
    Prompter().Error(Report202.ErrorText());
}
