/*
 * Runs the cash desk screen: one admission's account where a collection or refund is entered, the
 * movements of a period and desk, and the list of debtors. On each page a query feeds a data
 * model, TVezneGorunum turns its values into display text, and the two list pages put a grouping
 * model on top. HesapGetir loads an account, the operation kind or the user picks its rows,
 * SecimDegisti sums them into the amount, and ActionKaydetExecute checks, asks, writes and
 * reloads. HstKabulRef holds the current admission, m_secimSirasi the chosen rows, and
 * m_hazirlaniyor silences the signal handlers while the code itself changes the widgets.
 */
#include "VezneF.h"
#include "KorGridHeader.h"

#include "AnaMenuF.h"
#include "CariHesap.h"
#include "CurrentParam.h"
#include "DM.h"
#include "KorDataModel.h"
#include "KorError.h"
#include "KorFillers.h"
#include "KorGirdi.h"
#include "KorGroupModel.h"
#include "KorPrompter.h"
#include "ReportF.h"
#include "QueryG_V11.h"
#include "SabitListeleri.h"
#include "ScreenRegistry.h"
#include "ScreenSeam.h"
#include "VezneIslem.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

TIBROVA_REGISTER_SCREEN(TFormVezneF)

namespace {

// HesapGetir fills the three placeholders with per-row expressions over alias C, so an alias
// change here must be made there too. The outer joins keep a movement whose payment type, service
// or staff member is not set. The order of the result matters beyond display, since the row
// numbers in m_secimSirasi refer to it.
const QString kHesapSql = QStringLiteral(
    "SELECT C.*, OT.ACK AS ODEME_TUR_ACK, H.ACK AS HIZMET_ADI, P.ADISOYADI AS PERSONEL_ADI,\n"
    "  %1 AS ODENEN, %2 AS IADE, %3 AS BAKIYE\n"
    "FROM TBL_CHISLEM C\n"
    "LEFT OUTER JOIN TBL_ODEME_TUR OT ON OT.REF = C.ODEME_TUR_REF\n"
    "LEFT OUTER JOIN TBL_HIZMET H ON H.REF = C.HIZMET_REF\n"
    "LEFT OUTER JOIN TBL_PERSONEL P ON P.REF = C.PERSONEL_REF\n"
    // Staff shares and institution accounts use the same key column for other accounts.
    "WHERE C.CARI_REF = :REF AND (C.TIP < 30 OR C.TIP BETWEEN 50 AND 59)\n"
    "ORDER BY C.TRH, C.REF");

// The admission's row (%1: its two sums) and the sums over the patient's other admissions
// (%2, %3 over H.REF), with the patient, the clinic and the doctor.
const QString kHesapBasligiSql = QStringLiteral(
    "SELECT HK.REF, K.ADI, K.SOYADI, HK.KIMLIK_REF, B.ACK, (P.ADISOYADI || ' ' || COALESCE(P.SOYADI, '')), %1,\n"
    "  E.BORC, E.ALACAK\n"
    "FROM TBL_HSTKABUL HK LEFT OUTER JOIN TBL_KIMLIK K ON K.REF = HK.KIMLIK_REF\n"
    "LEFT OUTER JOIN TBL_BOLUM B ON B.REF = HK.BOLUM_REF\n"
    "LEFT OUTER JOIN TBL_PERSONEL P ON P.REF = HK.DOKTOR_REF\n"
    "LEFT OUTER JOIN LATERAL (SELECT COALESCE(SUM(%2), 0) AS BORC, COALESCE(SUM(%3), 0) AS ALACAK FROM TBL_HSTKABUL H\n"
    "  WHERE H.KIMLIK_REF = COALESCE(HK.KIMLIK_REF, 0) AND H.REF <> HK.REF) E ON TRUE\n"
    "WHERE HK.REF = ?");

// A box's colour, set only when it changes: setting a style sheet styles the box anew.
void Renk(QLineEdit* e, const QString& stil)
{
  // The comparison relies on the box holding exactly the text last given, so callers must spell a
  // colour the same way each time.
  if (e->styleSheet() != stil)
    e->setStyleSheet(stil);
}

// The period is half-open: SON_TRH is the first moment after it, so times of day on the last day
// still count. The placeholder takes the desk's condition or nothing. CARI_REF names an admission
// only for the kinds listed in the first join; the condition stands in the join and not in WHERE,
// so a movement of another kind stays in the list, just without a patient name.
const QString kIslemSql = QStringLiteral(
    // The first column carries the payment type's group heading.
    "SELECT C.CARI_REF AS ILGILI, C.*, (K.ADI || ' ' || K.SOYADI) AS ADSOY, OT.ACK AS ODEME_TUR_ACK\n"
    "FROM TBL_CHISLEM C\n"
    "LEFT OUTER JOIN TBL_HSTKABUL HK ON HK.REF = C.CARI_REF AND (C.TIP < 30 OR C.TIP BETWEEN 50 AND 59)\n"
    "LEFT OUTER JOIN TBL_KIMLIK K ON K.REF = HK.KIMLIK_REF\n"
    "LEFT OUTER JOIN TBL_ODEME_TUR OT ON OT.REF = C.ODEME_TUR_REF\n"
    "WHERE (1 = 1) AND C.TRH >= :ILK_TRH AND C.TRH < :SON_TRH%1\n"
    "ORDER BY C.TRH, C.REF");

// The admissions of the period, over an alias: every part of the debtor list reads the same ones.
QString BorcluKosulu(const QString& a)
{
  // One arg call replaces every "%1", so the alias is given once. The doctor is a range, which
  // lets the same text serve one doctor (both ends equal) and all of them (0 to the largest
  // integer).
  return QStringLiteral("%1.TRH >= :ILK_TRH AND %1.TRH < :SON_TRH AND %1.DOKTOR_REF BETWEEN :DOKTOR1 AND :DOKTOR2").arg(a);
}

// What the debtor list shows of an admission and its patient (%1: the sums), and the joins to them.
const QString kBorcluSutunlari = QStringLiteral(
    "SELECT HK.REF, HK.DOKTOR_REF, HK.TRH, HK.SAAT, HK.MEDULA_TAKIP_NO, HK.KAPATMA_TRH, HK.MEDULA_ODEME_TUTAR AS TUTAR,\n"
    "  HK.SOS_GUV_REF, HK.SOS_GUV_NO, HK.SOS_GUV_KARNE, HK.MEDULA_TEDAVI_TURU, HK.DEFTER_KAYIT_NO, HK.GEL_NEDEN,\n"
    "  HK.KONS_TRH, K.TCKIMLIK, K.ADI, K.SOYADI, K.DOGTRH, K.EVADR1, K.EVADR2, K.EVTEL, K.ISADR1, K.ISADR2, K.SEHIR,\n"
    "  K.ISTEL, K.CEPTEL, K.EMEKLI, (P.ADISOYADI || ' ' || COALESCE(P.SOYADI, '')) AS DOKTOR_ADI, SG.ACK AS SOS_GUV_ACK,\n"
    "  B.ACK AS BOLUM_ACK, B.MEDULA_BRANS_KODU, KB.KOD AS KURUM_BRM_KOD, KB.ACK AS KURUM_BRM_ACK,\n"
    "  KA.KOD AS KURUM_ALT_KOD, KA.ACK AS KURUM_ALT_ACK, ' ' AS GRUPLAMA%1\n");
// Outer joins, so an admission without a unit, clinic or insurance still appears. KA hangs on a
// column of KB and must therefore follow it.
const QString kBorcluBaglari = QStringLiteral(
    "LEFT OUTER JOIN TBL_KIMLIK K ON K.REF = HK.KIMLIK_REF\n"
    "LEFT OUTER JOIN TBL_PERSONEL P ON P.REF = HK.DOKTOR_REF\n"
    "LEFT OUTER JOIN TBL_SOSYAL_GUVENCE SG ON SG.REF = HK.SOS_GUV_REF\n"
    "LEFT OUTER JOIN TBL_BOLUM B ON B.REF = HK.BOLUM_REF\n"
    "LEFT OUTER JOIN TBL_KURUM_BRM KB ON KB.REF = HK.BIRIM_REF\n"
    "LEFT OUTER JOIN TBL_KURUM_ALT KA ON KA.REF = KB.ALT_KURUM_REF\n");

// The movements that give the list's notes and its institution collections: the condition of
// the index TBL_CHISLEM_IDX5, which holds only them, so the list reads no other row for these two.
const QString kNotVeKurumSatiri = QStringLiteral(
    "((C.ACK1 <> '' AND C.ACK1 <> 'Borcun kuruma transferi' AND (C.TIP < 30 OR C.TIP BETWEEN 50 AND 59)) OR C.TIP BETWEEN 50 AND 53)");

// The debtors with their sums. The balance is the one the database keeps per admission, where
// summing every account row of the period made the list slow, and its index holds only the
// admissions still owing; only those then get their lines' sums and their notes and
// institution collections (TBL_CHISLEM_IDX5), by look-up.
const QString kBorcluSql = QStringLiteral(
    "%1"
    "FROM TBL_HSTKABUL HK\n"
    "%3\n"
    "LEFT OUTER JOIN LATERAL (SELECT SUM(A.KURUM_TUTAR) AS KURUM_TUTAR, SUM(A.TUTAR) AS TOPLAM_TUTAR\n"
    "  FROM TBL_ALINAN_HIZMET A WHERE A.HSTKABUL_REF = HK.REF) AH ON TRUE\n"
    "LEFT OUTER JOIN LATERAL (SELECT SUM(C.TUTAR) FILTER (WHERE C.TIP BETWEEN 50 AND 53) AS KURUM_TAHSILAT,\n"
    "    string_agg(C.ACK1, ', ' ORDER BY C.REF) FILTER (WHERE C.ACK1 <> '' AND C.ACK1 <> 'Borcun kuruma transferi'\n"
    "      AND (C.TIP < 30 OR C.TIP BETWEEN 50 AND 59)) AS ACIKLAMA\n"
    "  FROM TBL_CHISLEM C WHERE C.CARI_REF = HK.REF AND %5) CH ON TRUE\n"
    "%2"
    "WHERE %4\n"
    "ORDER BY HK.TRH, HK.REF");

// The grids' texts: the type's name, amounts with their sign mark.
class TVezneGorunum : public QIdentityProxyModel {
public:
  using QIdentityProxyModel::QIdentityProxyModel;
  // Column positions in the opened result, set again after a reading because they are looked up by
  // field name. The starting -1 matches no valid column, so a grid that does not set one shows
  // that value unchanged.
  int TipSutunu = -1;
  int IsaretliSutun = -1;
  int TarihSutunu = -1;  // the day alone
  QVariant data(const QModelIndex& index, int role) const override
  {
    // Only the displayed text is changed. The grid and the code above can still read the raw value
    // through the other roles.
    if (role == Qt::DisplayRole && index.isValid()) {
      // The edit role gives the raw value; the display role might already be text, which could not
      // be turned back into a number or a date.
      const QVariant v = QIdentityProxyModel::data(index, Qt::EditRole);
      // A null or non-numeric kind falls through to the model's own text at the end instead of
      // being looked up as kind 0.
      if (index.column() == TipSutunu && !v.isNull() && v.canConvert<int>())
        return SabitAck(SabitTurCHIslemTip, v.toInt());
      if (index.column() == TarihSutunu && !v.isNull())
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
      // The amount is shown without its minus and the sign follows as a mark: -250.5 becomes
      // "250,50 (-)", while 1234.5 becomes "1.234,50 (+) ". Zero counts as plus.
      if (index.column() == IsaretliSutun && !v.isNull()) {
        // Static because data() runs for every visible cell at each repaint; the locale is built
        // once.
        static const QLocale tr(QLocale::Turkish, QLocale::Turkey);
        const double d = v.toDouble();
        return tr.toString(std::abs(d), 'f', 2) + (d >= 0 ? QStringLiteral(" (+) ") : QStringLiteral(" (-)"));
      }
    }
    return QIdentityProxyModel::data(index, role);
  }
};

// One column of a grid: the field name as the query returns it, and its caption. Alan is a bare
// pointer that the struct does not own, so it must point to text that outlives the list, as the
// string literals used below do.
struct TVezneSutun {
  const char* Alan;
  QString Baslik;
};

// Shows the listed fields in this order with their captions; hides the others. The order and
// widths are the grid's design, given at its first reading: its header keeps the columns as
// the user sets them over every later one.
void SutunlariAyarla(QTableView* grid, TKorDataModel* model, TKorDataSet& ds, const QList<TVezneSutun>& sutunlar)
{
  // Captions are given at each reading, outside the design step below, because that step is not
  // repeated once the user's own layout stands.
  for (const TVezneSutun& s : sutunlar)
    model->SetCaption(QLatin1String(s.Alan), s.Baslik);
  // The lambda copies the column list, since the caller's temporary ends with the call, but holds
  // the dataset by reference: the dataset passed here must outlive any later run of the lambda.
  // The forms' queries are members, which meets this.
  KorSutunTasarimi(
      grid,
      [grid, &ds, sutunlar] {
        QHeaderView* h = grid->horizontalHeader();
        // Everything is hidden first, so a field added to a query stays out of sight until it is
        // put in the list.
        for (int i = 0; i < ds.FieldCount(); ++i)
          grid->setColumnHidden(i, true);
        int yer = 0;
        for (const TVezneSutun& s : sutunlar) {
          const int c = ds.FindField(QLatin1String(s.Alan));
          // A listed field that the result does not have is skipped without using up a place: with
          // TRH, SAAT, TIP listed and no SAAT in the result, TIP lands at place 1 and leaves no
          // gap.
          if (c < 0)
            continue;
          grid->setColumnHidden(c, false);
          // moveSection works with visual places, and each move shifts the others, so the present
          // place is asked anew every time. With fields A, B, C and the list C, A: C goes from 2
          // to 0, giving C, A, B; A is then found at 1 and stays there.
          h->moveSection(h->visualIndex(c), yer++);
        }
        // Limits how many rows are measured for the widths, which keeps a long list from being
        // read through just to size its columns.
        h->setResizeContentsPrecision(200);
        grid->resizeColumnsToContents();
      },
      QStringLiteral("Sütunlar"));
}

QTableView* YeniGrid(QWidget* parent, const char* name)
{
  auto* g = new QTableView(parent);
  g->setObjectName(QLatin1String(name));
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->verticalHeader()->setDefaultSectionSize(22);
  g->verticalHeader()->hide();
  g->horizontalHeader()->setStretchLastSection(true);
  g->setAlternatingRowColors(true);
  return g;
}

// Click focus leaves the box out of the tab order, so the keyboard goes from one input to the
// next, yet its text can still be selected and copied.
QLineEdit* SaltOkunur(QWidget* parent, const char* name)
{
  auto* e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::ClickFocus);
  return e;
}

// A box that may be empty starts empty, any other on today.
QDateEdit* TarihKutusu(QWidget* parent, const char* name, bool bosOlabilir)
{
  return KorTarihKutusuYeni(parent, QString::fromLatin1(name), bosOlabilir ? QDate() : QDate::currentDate(), bosOlabilir);
}

// A list's filter row: a date range, a choice and the list's buttons (each follows its action).
QHBoxLayout* SuzgecSatiri(QWidget* sayfa, const QString& tarihEtiketi, QDateEdit* ilk, QDateEdit* son, const QString& kutuEtiketi,
                          QComboBox* kutu, const QList<QAction*>& aksiyonlar)
{
  auto* f = new QHBoxLayout;
  // Keeps the choice wide enough to read even before its items are loaded.
  kutu->setMinimumContentsLength(20);
  f->addWidget(new QLabel(tarihEtiketi, sayfa));
  f->addWidget(ilk);
  f->addWidget(new QLabel(QStringLiteral("ile"), sayfa));
  f->addWidget(son);
  f->addWidget(new QLabel(QStringLiteral("arası"), sayfa));
  f->addSpacing(12);
  f->addWidget(new QLabel(kutuEtiketi, sayfa));
  f->addWidget(kutu);
  for (QAction* a : aksiyonlar) {
    auto* b = new QPushButton(a->text(), sayfa);
    // Drops the six letters "Action" and puts "Btn" in front: "ActionIslemYazdir" gives
    // "BtnIslemYazdir". An action passed to this row must therefore have a name that begins with
    // those six letters.
    b->setObjectName(QStringLiteral("Btn") + a->objectName().mid(6));
    b->setToolTip(a->toolTip());
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, a, &QAction::trigger);
    // The button follows its action's state from here on, so later code enables or disables the
    // action alone. The button is the connection's context, which ends the connection when the
    // button goes.
    QObject::connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
    // The signal reports later changes only; the state at this moment has to be taken over by
    // hand.
    b->setEnabled(a->isEnabled());
    f->addWidget(b);
  }
  f->addStretch(1);
  return f;
}

bool Bos(const QDateEdit* d)
{
  // Qt shows the special text in place of the minimum date, so that date stands for "no date". A
  // box without a special text is never empty, even on its minimum date.
  return !d->specialValueText().isEmpty() && d->date() == d->minimumDate();
}

// Grid printing of the framework with the list's own title.
void GridYazdir(QWidget* owner, QTableView* grid, const QString& baslik)
{
  TFormPrintcxGridF f(owner);
  f.Baslik = baslik;
  f.SetGridObject(grid);
  f.exec();
}

QString HataMetni(const std::exception& e) { return KorUserMessage(e); }

// A typed amount that is not zero before it is rounded to the cent.
bool RakamVar(const QString& t)
{
  // Tells the two ways of arriving at zero apart for the save's message: "0,004" has the digit 4
  // and was rounded away, while "0,00" or an empty box has nothing but zeros and was simply not
  // filled in.
  for (const QChar c : t)
    if (c.isDigit() && c != QLatin1Char('0'))
      return true;
  return false;
}
}  // namespace

// Builds the pages, then switches off what cannot be opened, then connects the signals, then fills
// the choices from the database. The order matters: the registry checks need the actions, and the
// selection signal needs the grid's model already set. No list is read here; the first reset or
// load comes from FormShow.
TFormVezneF::TFormVezneF(QWidget* parent) : TFormQueryF(parent)
{
  setObjectName(QStringLiteral("FormVezneF"));
  setWindowTitle(QStringLiteral("Vezne İşlemi"));
  layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
  resize(1180, 720);
  CloseAfterSave = false;
  GroupBox1->setFlat(true);
  TDM* dm = DM;
  // Without a data module the queries keep no connection. The methods that read or write test DM
  // first and leave, so the form can still be built and shown.
  for (TKorQuery* q : {&QHesap, &QIslem, &QBorclu}) {
    if (dm)
      q->Connection = &dm->AppConnection;
    q->ReadOnly = true;
  }
  QHesap.Name = QStringLiteral("QHesap");
  QIslem.Name = QStringLiteral("QIslem");
  QBorclu.Name = QStringLiteral("QBorclu");

  auto* kok = new QVBoxLayout(GroupBox1);
  kok->setContentsMargins(0, 0, 0, 0);
  PageControl1 = new QTabWidget(GroupBox1);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  kok->addWidget(PageControl1);

  // ---- page 1: the account of one admission
  auto* sayfa1 = new QWidget;
  sayfa1->setObjectName(QStringLiteral("TabYeniIslem"));
  PageControl1->addTab(sayfa1, QStringLiteral("&1. Yeni İşlem"));
  auto* s1 = new QVBoxLayout(sayfa1);
  auto* ust = new QHBoxLayout;
  s1->addLayout(ust);

  auto* hasta = new QGroupBox(QStringLiteral("Hasta"), sayfa1);
  auto* hf = new QFormLayout(hasta);
  // A box with the ellipsis button of the admission picker.
  const auto seciciSatir = [hasta, hf](const QString& etiket, const char* kutu, const char* dugme, QLineEdit*& e,
                                       QToolButton*& b) {
    e = new QLineEdit(hasta);
    e->setObjectName(QLatin1String(kutu));
    b = new QToolButton(hasta);
    b->setObjectName(QLatin1String(dugme));
    b->setText(QStringLiteral("…"));
    auto* satir = new QHBoxLayout;
    satir->addWidget(e, 1);
    satir->addWidget(b);
    KorKutuDugmesi(e, b);
    hf->addRow(etiket, satir);
  };
  seciciSatir(QStringLiteral("Protokol No"), "EditCHKod", "BtnCHKodSec", EditCHKod, BtnCHKodSec);
  seciciSatir(QStringLiteral("Adı Soyadı"), "EditCHAdi", "BtnCHAdiSec", EditCHAdi, BtnCHAdiSec);
  EditCHAdi->setToolTip(QStringLiteral("Ad ve soyad arasına virgül işareti koyarak hem ad hem de soyada göre arama yapabilirsiniz."));
  EditKlinik = SaltOkunur(hasta, "EditKlinik");
  hf->addRow(QStringLiteral("Klinik"), EditKlinik);
  EditDoktor = SaltOkunur(hasta, "EditDoktor");
  hf->addRow(QStringLiteral("Doktor"), EditDoktor);
  for (QLineEdit* e : {EditCHAdi, EditKlinik, EditDoktor})
    TurkceBuyukHarfKutusu(e);
  ActionHesapGetir = NewAction(this, "ActionHesapGetir", QStringLiteral("Hesap Getir"), QStringLiteral("Hasta hesabını getir."));
  auto* btnGetir = new QPushButton(QStringLiteral("Hesap Getir"), hasta);
  btnGetir->setObjectName(QStringLiteral("BtnHesapGetir"));
  btnGetir->setAutoDefault(false);
  btnGetir->setToolTip(ActionHesapGetir->toolTip());
  connect(btnGetir, &QPushButton::clicked, ActionHesapGetir, &QAction::trigger);
  hf->addRow(QString(), btnGetir);
  ust->addWidget(hasta, 3);

  auto* islem = new QGroupBox(QStringLiteral("İşlem"), sayfa1);
  auto* isf = new QFormLayout(islem);
  ComboIslemTipi = new QComboBox(islem);
  ComboIslemTipi->setObjectName(QStringLiteral("ComboIslemTipi"));
  {
    // The kind's number goes in as item data because unnamed kinds are skipped: a position in the
    // box is not the kind. If kind 2 had no name, kind 3 would stand at position 2. IslemTipi
    // reads the data, and selections go through findData. Kinds from 20 up are not offered here.
    const QStringList& adlar = SabitListe(SabitTurCHIslemTip);
    for (int tip = 0; tip < adlar.size() && tip < 20; ++tip)
      if (!adlar[tip].isEmpty())
        ComboIslemTipi->addItem(adlar[tip], tip);
  }
  isf->addRow(QStringLiteral("İşlem Türü"), ComboIslemTipi);
  EditOdemeTuru = new QComboBox(islem);
  EditOdemeTuru->setObjectName(QStringLiteral("EditOdemeTuru"));
  isf->addRow(QStringLiteral("Ödeme Türü"), EditOdemeTuru);
  EditTutar = new QLineEdit(islem);
  EditTutar->setObjectName(QStringLiteral("EditTutar"));
  EditTutar->setAlignment(Qt::AlignRight);
  isf->addRow(QStringLiteral("Tutar"), EditTutar);
  EditAciklama = new QLineEdit(islem);
  EditAciklama->setObjectName(QStringLiteral("EditAciklama"));
  EditAciklama->setMaxLength(100);
  isf->addRow(QStringLiteral("Açıklama"), EditAciklama);
  EditTarih = SaltOkunur(islem, "EditTarih");
  EditSaat = SaltOkunur(islem, "EditSaat");
  auto* zaman = new QHBoxLayout;
  zaman->addWidget(EditTarih, 2);
  zaman->addWidget(new QLabel(QStringLiteral("Saat"), islem));
  zaman->addWidget(EditSaat, 1);
  isf->addRow(QStringLiteral("Tarih"), zaman);
  EditFisNo = SaltOkunur(islem, "EditFisNo");
  isf->addRow(QStringLiteral("Ref. No"), EditFisNo);
  ust->addWidget(islem, 3);

  auto* durum = new QGroupBox(QStringLiteral("Hesap Durumu"), sayfa1);
  auto* df = new QGridLayout(durum);
  const auto tutarKutusu = [durum](const char* name) {
    QLineEdit* e = SaltOkunur(durum, name);
    e->setAlignment(Qt::AlignRight);
    return e;
  };
  EditBorcTop = tutarKutusu("EditBorcTop");
  EditAlacakTop = tutarKutusu("EditAlacakTop");
  EditBakiye = tutarKutusu("EditBakiye");
  EditEBorcTop = tutarKutusu("EditEBorcTop");
  EditEAlacakTop = tutarKutusu("EditEAlacakTop");
  EditEBakiye = tutarKutusu("EditEBakiye");
  const QList<std::pair<QString, QLineEdit*>> kutular{
      {QStringLiteral("Borç"), EditBorcTop}, {QStringLiteral("Eski Borç"), EditEBorcTop}, {QStringLiteral("Ödenen"), EditAlacakTop}, {QStringLiteral("Eski Alacak"), EditEAlacakTop}, {QStringLiteral("Bakiye"), EditBakiye}, {QStringLiteral("Eski Bakiye"), EditEBakiye}};
  // Two pairs to a row, each a label and its box. For i = 3, "Eski Alacak", the label goes to row
  // 1, column 2 and the box to row 1, column 3, so the account's sums stand left of those of the
  // older ones.
  for (int i = 0; i < kutular.size(); ++i) {
    df->addWidget(new QLabel(kutular[i].first, durum), i / 2, (i % 2) * 2);
    df->addWidget(kutular[i].second, i / 2, (i % 2) * 2 + 1);
  }
  ust->addWidget(durum, 3);

  GridHesap = YeniGrid(sayfa1, "GridHesap");
  GridHesap->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // An identity proxy keeps rows and columns as they are, so a row number in GridHesap is also the
  // record number in QHesap. The selection code depends on this; a sorting or grouping model put
  // in between would make it read other rows.
  m_hesapModel = new TKorDataModel(&QHesap, this);
  auto* hesapGorunum = new TVezneGorunum(this);
  hesapGorunum->setSourceModel(m_hesapModel);
  m_hesapGorunum = hesapGorunum;
  GridHesap->setModel(hesapGorunum);
  s1->addWidget(GridHesap, 1);
  LabelHesapToplam = new QLabel(sayfa1);
  LabelHesapToplam->setObjectName(QStringLiteral("LabelHesapToplam"));
  LabelHesapToplam->setAlignment(Qt::AlignRight);
  s1->addWidget(LabelHesapToplam);
  auto* alt1 = new QHBoxLayout;
  ActionRapor = NewAction(this, "ActionRapor", QStringLiteral("Rapor"), QStringLiteral("Günlük vezne raporu"));
  auto* btnRapor = new QPushButton(QStringLiteral("Rapor"), sayfa1);
  btnRapor->setObjectName(QStringLiteral("BtnRapor"));
  btnRapor->setToolTip(ActionRapor->toolTip());
  btnRapor->setAutoDefault(false);
  connect(btnRapor, &QPushButton::clicked, ActionRapor, &QAction::trigger);
  alt1->addWidget(btnRapor);
  alt1->addStretch(1);
  s1->addLayout(alt1);

  // ---- page 2: the operations of a period and a desk
  auto* sayfa2 = new QWidget;
  sayfa2->setObjectName(QStringLiteral("TabIslemListesi"));
  PageControl1->addTab(sayfa2, QStringLiteral("&2. Vezne İşlem Listesi"));
  auto* s2 = new QVBoxLayout(sayfa2);
  EditIlkTarih = TarihKutusu(sayfa2, "EditIlkTarih", false);
  EditSonTarih = TarihKutusu(sayfa2, "EditSonTarih", false);
  ComboVezne = new QComboBox(sayfa2);
  ComboVezne->setObjectName(QStringLiteral("ComboVezne"));
  ActionIslemGuncelle = NewAction(this, "ActionIslemGuncelle", QStringLiteral("Güncelle"), QStringLiteral("Listeyi güncelle"));
  ActionIslemYazdir = NewAction(this, "ActionIslemYazdir", QStringLiteral("Yazdır"), QStringLiteral("Listeyi yazdır"));
  s2->addLayout(SuzgecSatiri(sayfa2, QStringLiteral("Tarih"), EditIlkTarih, EditSonTarih, QStringLiteral("Vezne"), ComboVezne,
                             {ActionIslemGuncelle, ActionIslemYazdir}));
  GridIslem = YeniGrid(sayfa2, "GridIslem");
  m_islemModel = new TKorDataModel(&QIslem, this);
  auto* islemGorunum = new TVezneGorunum(this);
  islemGorunum->setSourceModel(m_islemModel);
  // This model puts heading and total rows among the data, so a row number of this grid is no
  // longer a record number. BorcluRef shows the way back for the debtors: check the row's kind,
  // then map to the source.
  m_islemGrup = new TKorGroupModel(this);
  m_islemGrup->setSourceModel(islemGorunum);
  GridIslem->setModel(m_islemGrup);
  s2->addWidget(GridIslem, 1);

  // ---- page 3: the debtors
  auto* sayfa3 = new QWidget;
  sayfa3->setObjectName(QStringLiteral("TabBorcluHastalar"));
  PageControl1->addTab(sayfa3, QStringLiteral("Borçlu Hastalar"));
  auto* s3 = new QVBoxLayout(sayfa3);
  EditIlkMuayeneTrh = TarihKutusu(sayfa3, "EditIlkMuayeneTrh", true);
  EditSonMuayeneTrh = TarihKutusu(sayfa3, "EditSonMuayeneTrh", true);
  ComboDoktor = new QComboBox(sayfa3);
  ComboDoktor->setObjectName(QStringLiteral("ComboDoktor"));
  ActionBorcluGuncelle = NewAction(this, "ActionBorcluGuncelle", QStringLiteral("Güncelle"), QStringLiteral("Borçlu hastaları getir"));
  ActionBorcluYazdir = NewAction(this, "ActionBorcluYazdir", QStringLiteral("Yazdır"), QStringLiteral("Listeyi yazdır"));
  ActionBorcluRapor = NewAction(this, "ActionBorcluRapor", QStringLiteral("Rapor"), QStringLiteral("Protokol listesi raporu"));
  s3->addLayout(SuzgecSatiri(sayfa3, QStringLiteral("Muayene Tarihi"), EditIlkMuayeneTrh, EditSonMuayeneTrh,
                             QStringLiteral("Doktor"), ComboDoktor, {ActionBorcluGuncelle, ActionBorcluYazdir, ActionBorcluRapor}));
  GridBorclu = YeniGrid(sayfa3, "GridBorclu");
  m_borcluModel = new TKorDataModel(&QBorclu, this);
  // The whole list's sums come after its first rows: the footer is widened for them then.
  connect(m_borcluModel, &QAbstractItemModel::headerDataChanged, this, [this] { KorToplamlariSigdir(GridBorclu, m_borcluGrup); });
  m_borcluGrup = new TKorGroupModel(this);
  auto* borcluGorunum = new TVezneGorunum(this);
  borcluGorunum->setSourceModel(m_borcluModel);
  m_borcluGrup->setSourceModel(borcluGorunum);
  GridBorclu->setModel(m_borcluGrup);
  s3->addWidget(GridBorclu, 1);
  ActionBorcluHesapGetir = NewAction(this, "ActionBorcluHesapGetir", QStringLiteral("Hesap Getir"), QStringLiteral("Hasta hesabını getir."));
  ActionProtokolGoster = NewAction(this, "ActionProtokolGoster", QStringLiteral("Protokol Göster"), QStringLiteral("Muayene kaydını göster"));
  PopupBorclu = new QMenu(this);
  PopupBorclu->setObjectName(QStringLiteral("PopupBorclu"));
  PopupBorclu->addAction(ActionBorcluHesapGetir);
  PopupBorclu->addAction(ActionProtokolGoster);
  GridBorclu->setContextMenuPolicy(Qt::CustomContextMenu);
  // The signal of a scroll area gives the point in its viewport's coordinates, so the viewport,
  // not the grid with its header, has to translate it.
  connect(GridBorclu, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupBorclu->popup(GridBorclu->viewport()->mapToGlobal(p)); });
  connect(GridBorclu, &QAbstractItemView::doubleClicked, this, [this] { BorcluHesapGetir(); });

  // ---- the screens reached from here by name: a control whose screen is missing is off
  BtnCHKodSec->setEnabled(TPickerRegistry::Has(QStringLiteral("HastaKabulSec")));
  // Both buttons open the same picker, in different modes, so they share one condition.
  BtnCHAdiSec->setEnabled(TPickerRegistry::Has(QStringLiteral("HastaKabulSec")));
  ActionRapor->setEnabled(TScreenRegistry::Has(QStringLiteral("TFormVezneR")));
  // This button was made by hand and has no connection that follows its action, unlike the buttons
  // of SuzgecSatiri, so its state is copied here after the action's is known.
  btnRapor->setEnabled(ActionRapor->isEnabled());
  ActionBorcluRapor->setEnabled(TScreenRegistry::Has(QStringLiteral("TFormProtokolR")));
  ActionProtokolGoster->setEnabled(TScreenRegistry::Has(QStringLiteral("TFormHastaM3F")));

  // Text that is not a number sets the reference to 0 and is then reported by HesapGetir, which
  // reads the box again. The assignment matters for an empty box: HesapGetir would otherwise load
  // the admission held from before.
  connect(EditCHKod, &QLineEdit::returnPressed, this, [this] {
    bool ok = false;
    const int ref = EditCHKod->text().trimmed().toInt(&ok);
    HstKabulRef = ok ? ref : 0;
    HesapGetir();
  });
  connect(BtnCHKodSec, &QToolButton::clicked, this, [this] { HastaSec(0); });
  connect(BtnCHAdiSec, &QToolButton::clicked, this, [this] { HastaSec(2); });
  connect(ActionHesapGetir, &QAction::triggered, this, [this] { HesapGetir(); });
  connect(ActionRapor, &QAction::triggered, this, [this] { RaporAc(QStringLiteral("TFormVezneR"), false); });
  connect(ActionIslemGuncelle, &QAction::triggered, this, [this] { IslemListesiGuncelle(); });
  connect(ActionIslemYazdir, &QAction::triggered, this, [this] {
    GridYazdir(this, GridIslem, QStringLiteral("Vezne İşlem Listesi"));
  });
  connect(ActionBorcluGuncelle, &QAction::triggered, this, [this] { BorcluGuncelle(); });
  connect(ActionBorcluYazdir, &QAction::triggered, this, [this] {
    GridYazdir(this, GridBorclu, BorcluBaslik());
  });
  connect(ActionBorcluRapor, &QAction::triggered, this, [this] { RaporAc(QStringLiteral("TFormProtokolR"), true); });
  connect(ActionBorcluHesapGetir, &QAction::triggered, this, [this] { BorcluHesapGetir(); });
  connect(ActionProtokolGoster, &QAction::triggered, this, [this] { ProtokolGoster(); });
  // Without the guard, a reset that puts the kind back would choose rows and overwrite the amount
  // halfway through.
  connect(ComboIslemTipi, &QComboBox::currentIndexChanged, this, [this] {
    if (m_hazirlaniyor)
      return;
    IslemTipiDegisti();
  });
  // Keeps the rows in the order they were chosen, which Qt's selection does not tell: picking row
  // 4 and then row 1 gives 4, 1. Only column 0 is counted, as a selected row arrives with one
  // index for each column. The list is kept up even while m_hazirlaniyor is set; just the summing
  // is held back. The connection must come after setModel, which gives the view a new selection
  // model.
  connect(GridHesap->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& secilen, const QItemSelection& birakilan) {
            for (const QModelIndex& i : birakilan.indexes())
              if (i.column() == 0)
                m_secimSirasi.removeAll(i.row());
            for (const QModelIndex& i : secilen.indexes())
              if (i.column() == 0 && !m_secimSirasi.contains(i.row()))
                m_secimSirasi << i.row();
            if (!m_hazirlaniyor)
              SecimDegisti();
          });
  // Going back to the first page starts an empty desk, and going to the second reads its list
  // anew. The debtors are read on request only. The guard keeps the page change inside
  // YeniIslemHazirla from calling it again.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
    if (m_hazirlaniyor)
      return;
    if (page == 0)
      YeniIslemHazirla(PageControl1);
    else if (page == 1)
      IslemListesiGuncelle();
  });

  // ---- the choices
  if (dm) {
    // All three choices share one try: a failure is reported once and the form still opens, with
    // the lists after the failing one left unfilled.
    try {
      cxComboyaYukleDB(*dm, EditOdemeTuru, QStringLiteral("TBL_ODEME_TUR"), QStringLiteral("REF"), QStringLiteral("ACK"), {},
                       QStringLiteral("SIRA"));
      if (EditOdemeTuru->count() == 0)
        Prompter().Warning(QStringLiteral("Ödeme türleri girilmemiş.\nÖdeme türleri \"Tanımlar › Ödeme Türleri\" menüsünden "
                                          "girilir."));
      EditOdemeTuru->setCurrentIndex(0);
      // -1 stands for all doctors, and in the desk list below for all desks. The filters test for
      // it, so it must not be a real reference.
      ComboDoktor->addItem(QStringLiteral("<Tamamı>"), -1);
      QSqlQuery q = dm->AppConnection.Exec(QStringLiteral(
          "SELECT REF, ADISOYADI || ' ' || COALESCE(SOYADI, '') FROM TBL_PERSONEL WHERE TIP = 0 ORDER BY ADISOYADI, SOYADI"));
      while (q.next())
        ComboDoktor->addItem(q.value(1).toString().trimmed(), q.value(0));
      ComboVezne->addItem(QStringLiteral("Tüm Vezneler"), -1);
      QSqlQuery v = dm->AppConnection.Exec(
          QStringLiteral("SELECT REF, ADISOYADI FROM TBL_PERSONEL WHERE DURUM = 0 ORDER BY ADISOYADI"));
      while (v.next())
        ComboVezne->addItem(v.value(1).toString(), v.value(0));
    } catch (const EKorError& e) {
      Prompter().Error(KorUserMessage(e));
    }
  }
  // Starts on the user's own desk, or on the first entry, all desks, when the user is not in the
  // list.
  const int kendi = ComboVezne->findData(CurrentUser.Ref);
  ComboVezne->setCurrentIndex(kendi >= 0 ? kendi : 0);
  // Without full rights a cashier sees only today's movements of their own desk.
  if (CurrentUser.UserType != 2) {
    // A user outside the list would otherwise be left on "all desks" in a box that is then locked.
    // Adding the user keeps the filter on their own reference, even if that gives an empty list.
    if (kendi < 0) {
      ComboVezne->addItem(CurrentUser.Name, CurrentUser.Ref);
      ComboVezne->setCurrentIndex(ComboVezne->count() - 1);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{EditIlkTarih, EditSonTarih, ComboVezne})
      w->setEnabled(false);
  }
  // QHesap is not open yet, so the change handler returns at once; this sets just the box.
  ComboIslemTipi->setCurrentIndex(ComboIslemTipi->findData(10));
}

TFormVezneF::~TFormVezneF()
{
  // The grids' models read the queries, which go before the widgets do.
  for (QTableView* g : {GridHesap, GridIslem, GridBorclu})
    g->setModel(nullptr);
  // Each model goes before the one it reads: grouping first, then the text layer, then the data
  // model. The text layers of the two lists are children of the form and go with it.
  delete m_islemGrup;
  delete m_borcluGrup;
  delete m_hesapGorunum;
  delete m_hesapModel;
  delete m_islemModel;
  delete m_borcluModel;
}

// Turkish format with two decimals: 1234.5 gives "1.234,50". What it writes into EditTutar is read
// back by Vezne::TutarOku at the save, so the two formats must stay in agreement.
QString TFormVezneF::Para(double v) const
{
  static const QLocale tr(QLocale::Turkish, QLocale::Turkey);
  return tr.toString(v, 'f', 2);
}

// Returns the kind stored with the item; with nothing selected the invalid data turns into 0.
int TFormVezneF::IslemTipi() const
{
  return ComboIslemTipi->currentData().toInt();
}

// An opener that wants a particular account sets HstKabulRef before the form is shown; the form
// then loads it and waits at the amount. Otherwise it opens on an empty desk.
void TFormVezneF::FormShow()
{
  // Once per opening: a page of the main window is shown again at every change of page.
  if (m_gosterildi)
    return;
  m_gosterildi = true;
  // The load resets the desk itself (keeping the protocol box): the desk is reset once.
  if (HstKabulRef <= 0 || !DM) {
    YeniIslemHazirla();
    return;
  }
  ComboIslemTipi->setCurrentIndex(ComboIslemTipi->findData(10));
  // HesapGetir takes a number in the box before the member, so both are set to the same admission.
  EditCHKod->setText(QString::number(HstKabulRef));
  HesapGetir();
  EditTutar->setFocus();
}

// Empties the desk and brings the first page forward. Sender says what to keep: ActionHesapGetir
// keeps the protocol box and the colours, since a load follows, and ComboIslemTipi keeps the kind.
// Any other sender, or none, resets all of it. HstKabulRef is not changed here; callers that need
// another admission set it themselves.
void TFormVezneF::YeniIslemHazirla(QObject* Sender)
{
  // Held over the whole reset because setting the kind and the page below fires signals whose
  // handlers would sum rows, or call this method again.
  m_hazirlaniyor = true;
  QHesap.Close();
  // -1 means no account is on the screen. HesapGetir sets the real number once the row is found,
  // and uses -1 to tell a failed load from a failure later on.
  m_yuklenenRef = -1;
  // Qt drops a grid's selection at a model reset without sending selectionChanged, so the row list
  // has to be emptied by hand or it would point into the next account's rows.
  m_secimSirasi.clear();
  LabelHesapToplam->clear();
  if (Sender != ActionHesapGetir)
    EditCHKod->clear();
  EditCHAdi->clear();
  EditKlinik->clear();
  EditDoktor->clear();
  EditTutar->setText(Para(0));
  for (QLineEdit* e : {EditBorcTop, EditAlacakTop, EditBakiye, EditEBorcTop, EditEAlacakTop, EditEBakiye}) {
    e->setText(Para(0));
    // The load colours the older account's boxes itself once it has read them (and clears
    // them when it reads nothing): a box is styled only when its colour changes.
    if (Sender != ActionHesapGetir)
      Renk(e, QString());
  }
  if (Sender != ComboIslemTipi)
    ComboIslemTipi->setCurrentIndex(ComboIslemTipi->findData(10));
  const QDateTime simdi = QDateTime::currentDateTime();
  EditTarih->setText(simdi.date().toString(QStringLiteral("dd.MM.yyyy")));
  EditSaat->setText(simdi.time().toString(QStringLiteral("HH:mm")));
  // Also what takes the user from the debtor list to the account page when a debtor is opened.
  PageControl1->setCurrentIndex(0);
  m_hazirlaniyor = false;
  EditCHKod->setFocus();
  // Only offered: the numbers are taken by the save. After a save the box shows the last
  // number taken instead, so none is offered then.
  if (m_alinanNumaraGosterilir)
    return;
  // A number that cannot be read is no reason to stop: the box is left empty and the desk stays
  // usable, because this number is for display alone.
  try {
    if (DM)
      EditFisNo->setText(DM->GetFIS(fisturuTAHSILAT, 0, false));
  } catch (const EKorError& e) {
    EditFisNo->clear();
  }
}

// Loads one admission: its heading and sums first, then its movements, then the rows that fit the
// kind. A number in the box goes before HstKabulRef; an empty box leaves the member in force. The
// reset on the way puts the kind back to 10, so a reload after a refund also starts as kind 10.
void TFormVezneF::HesapGetir()
{
  TDM* dm = DM;
  if (!dm)
    return;
  if (!EditCHKod->text().trimmed().isEmpty()) {
    // A text that is not a number is refused before anything is cleared, so the account on the
    // screen stays as it was.
    bool ok = false;
    const int ref = EditCHKod->text().trimmed().toInt(&ok);
    if (!ok) {
      Prompter().Error(QStringLiteral("\"%1\" geçerli bir protokol numarası değil.").arg(EditCHKod->text().trimmed()));
      EditCHKod->setFocus();
      return;
    }
    HstKabulRef = ref;
  }
  // Stays off until SecimDegisti turns it on after the rows are read. A load that finds no
  // admission thus leaves nothing that can be saved.
  ActionKaydet->setEnabled(false);
  YeniIslemHazirla(ActionHesapGetir);
  try {
    // The admission with its balance and the patient's other admissions' sums, in one reading.
    QSqlQuery q = dm->AppConnection.Exec(kHesapBasligiSql.arg(CariHesap::HastaKabulToplamlariSql(QStringLiteral("HK.REF")),
                                                              CariHesap::BorcSql(QStringLiteral("H.REF")),
                                                              CariHesap::OdenenSql(QStringLiteral("H.REF"))),
                                         {HstKabulRef});
    // Thrown so that an unknown number takes the same way out as a database error, with the desk
    // already emptied by the reset.
    if (!q.next())
      throw EKorError(QStringLiteral("Kayıt bulunamadı."));
    // From here on the save accepts this number without asking the database whether it exists.
    m_yuklenenRef = HstKabulRef;
    EditCHAdi->setText((q.value(1).toString() + QLatin1Char(' ') + q.value(2).toString()).trimmed());
    EditKlinik->setText(q.value(4).toString());
    EditDoktor->setText(q.value(5).toString().trimmed());
    EditCHKod->setText(QString::number(HstKabulRef));
    // The positions depend on the heading query: the admission's two sums are columns 6 and 7, the
    // other admissions' sums 8 and 9. The text put in for its first placeholder must therefore
    // yield exactly two columns.
    const CariHesap::THastaKabulBakiye b = CariHesap::HastaKabulBakiyesi(q.value(6).toDouble(), q.value(7).toDouble());
    const double eBorc = q.value(8).toDouble(), eAlacak = q.value(9).toDouble();
    // Releases the result before the next statement; the values needed later have been copied out
    // above.
    q.finish();
    EditBorcTop->setText(Para(b.Borc));
    EditAlacakTop->setText(Para(b.Odenen));
    EditBakiye->setText(Para(b.Bakiye));
    EditTutar->setText(Para(b.Bakiye));
    // The sum over the patient's other admissions, kept apart from this one's balance and not part
    // of the amount offered.
    const double eBakiye = eBorc - eAlacak;
    EditEBorcTop->setText(Para(eBorc));
    EditEAlacakTop->setText(Para(eAlacak));
    EditEBakiye->setText(Para(eBakiye));
    // The margin absorbs the rounding of doubles: 0.1 + 0.2 - 0.3 leaves about
    // 0.00000000000000006, which is no debt. A negative balance, money in the patient's favour, is
    // not coloured.
    for (QLineEdit* x : {EditEBorcTop, EditEAlacakTop, EditEBakiye})
      Renk(x, eBakiye > 0.0001 ? QStringLiteral("color: red;") : QString());

    // Opening the query and arranging the columns disturb the selection; no amount is to be
    // computed until the rows are all there.
    m_hazirlaniyor = true;
    QHesap.Close();
    // Each row shows what it adds to the boxes' paid and open sums, so the footer agrees with them.
    QHesap.SQL = kHesapSql.arg(CariHesap::HareketOdenenSql(QStringLiteral("C")),
                               CariHesap::BorcSatiriIadeSql(QStringLiteral("C")),
                               CariHesap::HareketAcikSql(QStringLiteral("C")));
    QHesap.Params.clear();
    QHesap.SetParam(QStringLiteral("REF"), HstKabulRef);
    QHesap.Open();
    auto* g = static_cast<TVezneGorunum*>(m_hesapGorunum);
    // Looked up after the opening, as the positions follow from the table's own columns in "C.*"
    // and are unknown before.
    g->TipSutunu = QHesap.FindField(QStringLiteral("TIP"));
    g->IsaretliSutun = QHesap.FindField(QStringLiteral("TUTAR"));
    g->TarihSutunu = QHesap.FindField(QStringLiteral("TRH"));  // the time stands in its own column
    SutunlariAyarla(GridHesap, m_hesapModel, QHesap,
                    {{"TRH", QStringLiteral("Tarih")},
                     {"SAAT", QStringLiteral("Saat")},
                     {"TIP", QStringLiteral("İşlem Türü")},
                     {"ODEME_TUR_ACK", QStringLiteral("Ödeme Türü")},
                     {"HIZMET_ACK", QStringLiteral("Hizmet Adı")},
                     {"TUTAR", QStringLiteral("Tutar")},
                     {"ODENEN", QStringLiteral("Ödenen")},
                     {"BAKIYE", QStringLiteral("Bakiye")},
                     {"PERSONEL_ADI", QStringLiteral("İşlemi Yapan")},
                     {"ACK1", QStringLiteral("Açıklama")}});
    m_hazirlaniyor = false;
    // The footer adds up the displayed rows themselves, not the heading's sums. A null value
    // counts as 0.
    double tutar = 0, odenen = 0, bakiye = 0;
    for (int r = 0; r < QHesap.RecordCount(); ++r) {
      tutar += QHesap.ValueAt(r, QHesap.FindField(QStringLiteral("TUTAR"))).toDouble();
      odenen += QHesap.ValueAt(r, QHesap.FindField(QStringLiteral("ODENEN"))).toDouble();
      bakiye += QHesap.ValueAt(r, QHesap.FindField(QStringLiteral("BAKIYE"))).toDouble();
    }
    LabelHesapToplam->setText(QStringLiteral("Tutar: %1    Ödenen: %2    Bakiye: %3").arg(Para(tutar), Para(odenen), Para(bakiye)));
    // Picks the open rows for the kind and, through SecimDegisti, turns the save on.
    IslemTipiDegisti();
    // The call above has just written the sum of the chosen rows into the box. The account's
    // balance is put back as the amount offered: if the chosen rows add up to 150 and the balance
    // is 120, the box shows 120,00.
    EditTutar->setText(Para(b.Bakiye));
  } catch (const std::exception& e) {
    // Must be cleared on this path too, or the kind, page and selection handlers would stay silent
    // for the rest of the form's life.
    m_hazirlaniyor = false;
    // The reset left these colours for the load to decide. If no account was found, red from the
    // previous one would remain beside zeros, so it is removed here.
    if (m_yuklenenRef < 0)
      for (QLineEdit* x : {EditEBorcTop, EditEAlacakTop, EditEBakiye})
        Renk(x, QString());
    Prompter().Error(HataMetni(e));
  }
}

// Chooses rows by kind. Kind 1 takes the movements of kind 10; kind 10 takes the rows with
// something still open. Any other kind chooses none, which sets the amount to 0,00. A row with
// BORC 100 and ODENEN 40 has 60 open and is chosen; with ODENEN 100 it is not.
void TFormVezneF::IslemTipiDegisti()
{
  if (!QHesap.Active())
    return;
  const int tip = IslemTipi();
  const int cTip = QHesap.FindField(QStringLiteral("TIP"));
  const int cBorc = QHesap.FindField(QStringLiteral("BORC"));
  const int cOdenen = QHesap.FindField(QStringLiteral("ODENEN"));
  // The selection handler still records each row while this is set, but does not sum; the one call
  // at the end does that once instead of after every row.
  m_hazirlaniyor = true;
  GridHesap->clearSelection();
  m_secimSirasi.clear();
  QItemSelection secim;
  for (int r = 0; r < QHesap.RecordCount(); ++r) {
    bool sec = false;
    if (tip == 1)
      sec = QHesap.ValueAt(r, cTip).toInt() == 10;
    else if (tip == 10)
      sec = QHesap.ValueAt(r, cBorc).toDouble() - std::abs(QHesap.ValueAt(r, cOdenen).toDouble()) > 0.0001;
    if (sec) {
      // One cell is enough, since the Rows flag extends it to the whole row. Going through the
      // rows upwards makes the recorded order the order of the account.
      const QModelIndex i = m_hesapGorunum->index(r, 0);
      GridHesap->selectionModel()->select(i, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
  }
  m_hazirlaniyor = false;
  SecimDegisti();
}

// Writes the chosen rows' sum into the amount box, over anything typed there. For kind 1 it is the
// sum of ALACAK; for the others, what is left of TUTAR after ODENEN. Rows of 100 with 40 paid and
// 50 with nothing paid give 60 + 50 = 110,00. With no row chosen it is 0,00.
void TFormVezneF::SecimDegisti()
{
  if (!QHesap.Active())
    return;
  const int tip = IslemTipi();
  const int cTutar = QHesap.FindField(QStringLiteral("TUTAR"));
  const int cOdenen = QHesap.FindField(QStringLiteral("ODENEN"));
  const int cAlacak = QHesap.FindField(QStringLiteral("ALACAK"));
  double toplam = 0;
  for (int r : m_secimSirasi) {
    if (tip == 1)
      toplam += QHesap.ValueAt(r, cAlacak).toDouble();
    else
      toplam += QHesap.ValueAt(r, cTutar).toDouble() - std::abs(QHesap.ValueAt(r, cOdenen).toDouble());
  }
  EditTutar->setText(Para(toplam));
  // The one place that turns the save on, reached only with an account open.
  ActionKaydet->setEnabled(true);
}

// The references in the order the rows were chosen, handed on in that order to the save. It works
// on record numbers directly because the account grid shows the records one to one.
QList<int> TFormVezneF::SeciliRefler() const
{
  QList<int> refs;
  if (!QHesap.Active())
    return refs;
  const int cRef = QHesap.FindField(QStringLiteral("REF"));
  for (int r : m_secimSirasi)
    refs << QHesap.ValueAt(r, cRef).toInt();
  return refs;
}

// Returns true only when the entry is stored. Every refusal before the write leaves the entered
// values as they are and puts the focus on the box concerned where one is known.
bool TFormVezneF::ActionKaydetExecute()
{
  TDM* dm = DM;
  if (!dm)
    return false;
  // A save whose outcome could not be found out is looked for first: stored, it is not
  // written again (the account shows it); not stored, what is entered now is saved.
  const TKayipSonucu onceki = m_kayip.Yeniden(dm->AppConnection);
  if (onceki == TKayipSonucu::Bilinmiyor) {
    Prompter().Error(m_kayip.Metin(onceki));
    return false;
  }
  // Ends like an ordinary save, with the numbers found for the earlier one, so the account is
  // reloaded and shows it.
  if (onceki == TKayipSonucu::Kaydedildi)
    return Kaydedildi(m_kayip.Numaralar(), m_kayip.Metin(onceki));
  Vezne::TIstek istek;
  bool ok = false;
  // The result is judged inside the try below, together with the other checks; until then the
  // number is not relied on.
  const int kutu = EditCHKod->text().trimmed().toInt(&ok);
  istek.HstKabulRef = HstKabulRef;
  istek.Tip = IslemTipi();
  istek.OdemeTurRef = EditOdemeTuru->currentData(KorValueRole);
  istek.Aciklama = EditAciklama->text();
  istek.Secili = SeciliRefler();
  istek.PersonelRef = CurrentUser.Ref;
  try {
    // The box must name the account shown. One loaded on the screen was there when it was
    // read; the checks below look for it again before anything is asked or written.
    if (!ok || kutu != HstKabulRef || (kutu != m_yuklenenRef && !dm->ExistsRef(QStringLiteral("TBL_HSTKABUL"), kutu))) {
      Prompter().Error(QStringLiteral("Önce bir hasta seçin!"));
      EditCHKod->setFocus();
      return false;
    }
    // Reads into istek.Tutar, so the checks and the question below all use the one value that will
    // be written.
    if (!Vezne::TutarOku(EditTutar->text(), istek.Tutar)) {
      Prompter().Error(QStringLiteral("\"Tutar\" alanındaki \"%1\" geçerli bir tutar değil.").arg(EditTutar->text().trimmed()));
      EditTutar->setFocus();
      return false;
    }
    // The sign is the kind's business (collection or refund), never the amount's.
    if (istek.Tutar < 0) {
      Prompter().Error(QStringLiteral("\"Tutar\" eksi olamaz: tutarı işaretsiz girin; iade için işlem türünü seçin."));
      EditTutar->setFocus();
      return false;
    }
    if (istek.Tutar == 0) {
      // "0,004" is stored to the cent: it would be a collection of nothing.
      Prompter().Error(RakamVar(EditTutar->text())
                           ? QStringLiteral("\"Tutar\" alanındaki %1, kuruşa yuvarlanınca 0,00 TL olur; en az 0,01 TL girin.")
                                 .arg(EditTutar->text().trimmed())
                           : QStringLiteral("Tutara bir değer girmelisiniz!"));
      EditTutar->setFocus();
      return false;
    }
    istek.Aciklama = KorSatirMetni(KorKutuBasligi(EditAciklama), istek.Aciklama);
    // Done before the question, so the user is not asked to confirm something that would be
    // refused anyway.
    Vezne::Kontrol(*dm, istek);
  } catch (const Vezne::EVezneRed& e) {
    // Handlers are tried from the top, so the refusal that knows its box stands before the general
    // one.
    Prompter().Error(KorUserMessage(e));
    if (e.Alan == Vezne::EVezneRed::Protokol)
      EditCHKod->setFocus();
    else if (e.Alan == Vezne::EVezneRed::Tutar)
      EditTutar->setFocus();
    return false;
  } catch (const std::exception& e) {
    Prompter().Error(HataMetni(e));
    return false;
  }
  // The question names the amount as it will be stored (rounded to the cent).
  if (!Prompter().Confirm(QStringLiteral("%1 TL kaydedilecek. Bu işlemi kaydetmek istediğinize emin misiniz?")
                              .arg(QLocale(QLocale::Turkish).toString(istek.Tutar, 'f', 2))))
    return false;
  // Filled by the save with the numbers it took; the last of them is what the screen shows
  // afterwards.
  QStringList fisler;
  bool kayiptan = false;  // the commit's answer lost, the rows found on the new session
  try {
    // m_kayip goes in so that a save with an unknown outcome is remembered there; the next press
    // of the save asks it first.
    fisler = Vezne::Kaydet(*dm, istek, &kayiptan, &m_kayip);
  } catch (const Vezne::EVezneKaydedilmedi& e) {
    // Not stored, or not known: the account, the chosen rows and the amount stay as entered.
    Prompter().Error(KorUserMessage(e));
    return false;
  } catch (const Vezne::EVezneRed& e) {
    // Another desk saved on this account meanwhile.
    Prompter().Error(KorUserMessage(e));
    // The figures on the screen are out of date, so the account is read again and the user decides
    // on the new ones. The save has to be started anew.
    HesapGetir();
    return false;
  } catch (const std::exception& e) {
    Prompter().Error(QStringLiteral("Hata oluştu, kayıt yapılamadı!\n\n") + HataMetni(e));
    return false;
  }
  // The remark on the lost answer is passed on only if there was one; an empty text leads to the
  // ordinary message.
  return Kaydedildi(fisler, kayiptan ? m_kayip.Metin(m_kayip.Sonuc()) : QString());
}

// Common end of a save, whether just written or found again later. The account is reloaded before
// the message appears, so the new movement is already visible behind it.
bool TFormVezneF::Kaydedildi(const QStringList& fisler, const QString& kayiptan)
{
  // Set around the reload because that reload resets the desk, which would otherwise put the next
  // number on offer into the box in place of the one just taken.
  m_alinanNumaraGosterilir = !fisler.isEmpty();
  HesapGetir();
  m_alinanNumaraGosterilir = false;
  if (!fisler.isEmpty())
    EditFisNo->setText(fisler.last());
  if (!kayiptan.isEmpty())
    Prompter().Warning(kayiptan);
  else
    Prompter().Info(QStringLiteral("Kayıt eklendi!"));
  if (HstKabulRef < 1)
    YeniIslemHazirla();
  // The next payment starts where this one did: the same account's amount, ready to be typed
  // over; a desk left without an account, its protocol number.
  if (HstKabulRef > 0) {
    EditTutar->setFocus(Qt::OtherFocusReason);
    EditTutar->selectAll();
  } else {
    EditCHKod->setFocus(Qt::OtherFocusReason);
  }
  return true;
}

// Mode 0 starts the picker from the protocol number, or from nothing without an account; the other
// mode starts it from the name typed. The picker answers through the same variable, and any result
// other than 1 leaves the desk untouched.
void TFormVezneF::HastaSec(int Mode)
{
  QVariant v = Mode == 0 ? QVariant(HstKabulRef > 0 ? QVariant(HstKabulRef) : QVariant()) : QVariant(EditCHAdi->text());
  if (TPickerRegistry::Pick(QStringLiteral("HastaKabulSec"), v, Mode) != 1)
    return;
  // The answer can be a list, whose first value is then the admission, or the admission itself.
  const QVariant ref = v.typeId() == QMetaType::QVariantList ? v.toList().value(0) : v;
  HstKabulRef = ref.toInt();
  // Needed before the load, which would otherwise take the old number still in the box.
  EditCHKod->setText(QString::number(HstKabulRef));
  HesapGetir();
  EditTutar->setFocus();
}

namespace {
// What the cash desk hands the protocol report and the visit record by name.
const TSeamChild<QComboBox> kProtokolRRaporTur{"TFormVezneF", "TFormProtokolR", "EditRaporTur"};
const TSeamChild<QComboBox> kProtokolRBorcDurum{"TFormVezneF", "TFormProtokolR", "EditBorcDurum"};
const TSeamProperty<int> kZiyaretHastaKabulRef{"TFormVezneF", "TFormHastaM3F", "HastaKabulRef"};
}  // namespace

// Opens a screen by name, as a page of the main window if there is one, else as a window of its
// own. ProtokolOnAyar presets the protocol report's choices, so it belongs only with that screen,
// whose boxes are looked up by name.
void TFormVezneF::RaporAc(const QString& Sinif, bool ProtokolOnAyar)
{
  QWidget* w = nullptr;
  if (auto* ana = qobject_cast<TFormAnaMenuF*>(CurrentParam.AnaMenuFormu))
    w = ana->ShowForm(Sinif);
  else if ((w = TScreenRegistry::Create(Sinif, nullptr))) {
    // The window has no parent, so nothing else would delete it.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
  }
  if (!w || !ProtokolOnAyar)
    return;
  // The protocol list: report kind 4, debt state 1.
  kProtokolRRaporTur.Find(w)->setCurrentIndex(4);
  kProtokolRBorcDurum.Find(w)->setCurrentIndex(1);
}

void TFormVezneF::IslemListesiGuncelle()
{
  if (!DM)
    return;
  if (!KorTarihlerYerinde(EditIlkTarih->parentWidget()))
    return;
  try {
    QString ek;
    // closed and read again: one reset of the grid, as the list base reads a list
    std::optional<TKorDataModel::TYenidenOkuma> okuma(std::in_place, *m_islemModel);
    QIslem.Close();
    QIslem.Params.clear();
    QIslem.SetParam(QStringLiteral("ILK_TRH"), QDateTime(EditIlkTarih->date(), QTime(0, 0)));
    // The first moment after the last day: with 5 March chosen, movements before 6 March 00:00 are
    // read, including those late on the 5th.
    QIslem.SetParam(QStringLiteral("SON_TRH"), QDateTime(EditSonTarih->date().addDays(1), QTime(0, 0)));
    const int vezne = ComboVezne->currentData().toInt();
    // The condition and its parameter are added together, so the statement does not name a
    // parameter without a value, nor the other way round.
    if (vezne != -1) {
      ek = QStringLiteral(" AND C.VEZNE_REF = :VEZNE_REF");
      QIslem.SetParam(QStringLiteral("VEZNE_REF"), vezne);
    }
    QIslem.SQL = kIslemSql.arg(ek);
    QIslem.Open();
    // Ends the reset now, because the columns, groups and spans below need the grid to know the
    // new rows. Should the opening throw, leaving the block ends it as well.
    okuma.reset();
    GridIslem->scrollToTop();  // a list read anew shows its first rows: the grid keeps its place over one reset
    // The constructor set this type as the source, so the cast holds as long as that chain does.
    auto* g = static_cast<TVezneGorunum*>(m_islemGrup->sourceModel());
    g->TipSutunu = QIslem.FindField(QStringLiteral("TIP"));
    g->TarihSutunu = QIslem.FindField(QStringLiteral("TRH"));
    SutunlariAyarla(GridIslem, m_islemModel, QIslem,
                    {{"ILGILI", QStringLiteral("İlgili")},
                     {"TRH", QStringLiteral("Tarih")},
                     {"SAAT", QStringLiteral("Saat")},
                     {"TIP", QStringLiteral("İşlem Tipi")},
                     {"ODEME_TUR_ACK", QStringLiteral("Ödeme Türü")},
                     {"ADSOY", QStringLiteral("Adı Soyadı")},
                     {"BORC", QStringLiteral("Borç/Çıkış")},
                     {"ALACAK", QStringLiteral("Alacak/Giriş")},
                     {"ACK1", QStringLiteral("Açıklama")}});
    // A group for each payment type, with sums of both money columns. The groups decide which rows
    // are headings, so this must come before the spans.
    m_islemGrup->SetGrouping(QIslem.FindField(QStringLiteral("ODEME_TUR_ACK")),
                             {QIslem.FindField(QStringLiteral("BORC")), QIslem.FindField(QStringLiteral("ALACAK"))});
    m_islemGrup->LabelColumn = 0;
    // Spans are tied to row numbers, and the headings of the new list stand elsewhere; old spans
    // would hide cells of data rows.
    GridIslem->clearSpans();
    for (int r = 0; r < m_islemGrup->rowCount(); ++r)
      if (m_islemGrup->RowKind(r) == TKorGroupModel::rkGroupHeader)
        GridIslem->setSpan(r, 0, 1, m_islemGrup->columnCount());
    // Column 0 carries the group and total labels, which can be wider than the numbers its width
    // was measured from.
    GridIslem->setColumnWidth(0, std::max(GridIslem->columnWidth(0), 110));
    KorToplamlariSigdir(GridIslem, m_islemGrup);
  } catch (const std::exception& e) {
    Prompter().Error(HataMetni(e));
  }
}

// Builds the list from the inside out: the sums go into the column list, which goes with four
// other parts into the frame. The call with five arguments fills them in one pass, so text already
// inserted is not searched for placeholders again. The alias BK must be the same in the join, the
// sums and the condition.
QString TFormVezneF::BorcluSql()
{
  const QString toplamlar = QStringLiteral(
      ",\n  %1 AS KISI_TUTAR, %2 AS KISI_TAHSILAT, %1 - %2 AS KISI_BAKIYE,\n"
      "  COALESCE(AH.KURUM_TUTAR, 0) AS KURUM_TUTAR, COALESCE(CH.KURUM_TAHSILAT, 0) AS KURUM_TAHSILAT,\n"
      "  COALESCE(AH.KURUM_TUTAR, 0) - COALESCE(CH.KURUM_TAHSILAT, 0) AS KURUM_BAKIYE, COALESCE(AH.TOPLAM_TUTAR, 0) AS TOPLAM_TUTAR,\n"
      "  CH.ACIKLAMA");
  const QString bk = QStringLiteral("BK");
  return kBorcluSql.arg(kBorcluSutunlari.arg(toplamlar.arg(CariHesap::KayitliBorcSql(bk), CariHesap::KayitliOdenenSql(bk))),
                        kBorcluBaglari, CariHesap::KayitliBakiyeBagi(QStringLiteral("HK"), bk),
                        BorcluKosulu(QStringLiteral("HK")) + QStringLiteral(" AND ") + CariHesap::KayitliBorcluSql(bk) +
                            QStringLiteral(" AND ") + TKorQuery::kPageMark,
                        kNotVeKurumSatiri);
}

// Three sums in the order of TotalFields in BorcluGuncelle, after the count. It uses the same
// period, doctor and debtor conditions as BorcluSql, and a change to one must be made in the
// other, or the footer stops matching the list. It has no page mark, since it covers all rows.
QString TFormVezneF::BorcluToplamSql()
{
  // The footer's sums of the whole list: its admissions and their kept balances alone.
  const QString bk = QStringLiteral("BK");
  return QStringLiteral("SELECT count(*), sum(%1), sum(%2), sum(%1 - %2)\nFROM TBL_HSTKABUL HK\n%3\nWHERE %4 AND %5")
      .arg(CariHesap::KayitliBorcSql(bk), CariHesap::KayitliOdenenSql(bk), CariHesap::KayitliBakiyeBagi(QStringLiteral("HK"), bk),
           BorcluKosulu(QStringLiteral("HK")), CariHesap::KayitliBorcluSql(bk));
}

void TFormVezneF::BorcluGuncelle()
{
  TDM* dm = DM;
  if (!dm)
    return;
  if (!KorTarihlerYerinde(EditIlkMuayeneTrh->parentWidget()))
    return;
  // One query: it runs to its end, the desk's presses held meanwhile.
  TTopluIslem toplu(this, {});
  ShowProgressMessage(QStringLiteral("Borçlu hastalar bulunuyor!"));
  // Qt stacks override cursors, so one restore is owed on each way out; both the handler and the
  // normal end give it.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    // closed and read again: one reset of the grid (its header, scroll bars and frame are not
    // laid out for an empty list in between), as the list base reads a list
    std::optional<TKorDataModel::TYenidenOkuma> okuma(std::in_place, *m_borcluModel);
    QBorclu.Close();
    QBorclu.Params.clear();
    // An empty start means from 1900 on, so the statement needs no second form without a lower
    // limit.
    QBorclu.SetParam(QStringLiteral("ILK_TRH"), QDateTime(Bos(EditIlkMuayeneTrh) ? QDate(1900, 1, 1) : EditIlkMuayeneTrh->date(), QTime(0, 0)));
    QBorclu.SetParam(QStringLiteral("SON_TRH"), Bos(EditSonMuayeneTrh) ? QDateTime(dm->ServerDate().date().addDays(100), QTime(0, 0))
                                                                       : QDateTime(EditSonMuayeneTrh->date(), QTime(0, 0)));
    const int doktor = ComboDoktor->currentData().toInt();
    // Doctor 17 gives the range 17 to 17; all doctors, stored as -1, gives 0 up to the largest
    // 32-bit integer.
    QBorclu.SetParam(QStringLiteral("DOKTOR1"), doktor > 0 ? doktor : 0);
    QBorclu.SetParam(QStringLiteral("DOKTOR2"), doktor > 0 ? doktor : 2147483647);
    QBorclu.SQL = BorcluSql();
    // The list's first rows at once, the rest as the grid scrolls; the footer's sums of the
    // whole list from one statement.
    QBorclu.PageRows = TKorQuery::kListPage;
    // The same two columns, in the same order, as the ORDER BY of kBorcluSql; they have to change
    // together. REF is there to make the order unique, as many admissions can share one TRH, and
    // each page has to begin exactly where the last one ended.
    QBorclu.PageKeys = {{QStringLiteral("HK.TRH"), QStringLiteral("TRH")}, {QStringLiteral("HK.REF"), QStringLiteral("REF")}};
    QBorclu.TotalFields = {QStringLiteral("KISI_TUTAR"), QStringLiteral("KISI_TAHSILAT"), QStringLiteral("KISI_BAKIYE")};
    QBorclu.TotalsSql = BorcluToplamSql();
    QBorclu.Open();
    okuma.reset();
    // A list read anew shows its first rows (the grid keeps its place over one reset), and
    // reads no page more for a place at the end of the rows it held.
    GridBorclu->scrollToTop();
    static_cast<TVezneGorunum*>(m_borcluGrup->sourceModel())->TarihSutunu = QBorclu.FindField(QStringLiteral("TRH"));
    SutunlariAyarla(GridBorclu, m_borcluModel, QBorclu,
                    {{"REF", QStringLiteral("Protokol")},
                     {"TRH", QStringLiteral("Mua.Trh.")},
                     {"ADI", QStringLiteral("Hasta Adı")},
                     {"SOYADI", QStringLiteral("Hasta Soyadı")},
                     {"EVTEL", QStringLiteral("Ev Telefonu")},
                     {"CEPTEL", QStringLiteral("Cep Telefonu")},
                     {"DOKTOR_ADI", QStringLiteral("Doktor Adı")},
                     {"KISI_TUTAR", QStringLiteral("Borç")},
                     {"KISI_TAHSILAT", QStringLiteral("Tahsilat")},
                     {"KISI_BAKIYE", QStringLiteral("Bakiye")},
                     {"ACIKLAMA", QStringLiteral("Açıklama")}});
    // -1 means no group column: the rows stay in one list and only the footer sums remain.
    m_borcluGrup->SetGrouping(-1, {QBorclu.FindField(QStringLiteral("KISI_TUTAR")), QBorclu.FindField(QStringLiteral("KISI_TAHSILAT")),
                                   QBorclu.FindField(QStringLiteral("KISI_BAKIYE"))});
    m_borcluGrup->LabelColumn = QBorclu.FindField(QStringLiteral("REF"));
    GridBorclu->setColumnWidth(m_borcluGrup->LabelColumn, std::max(GridBorclu->columnWidth(m_borcluGrup->LabelColumn), 110));
    KorToplamlariSigdir(GridBorclu, m_borcluGrup);
  } catch (const std::exception& e) {
    // Undone before the message, so the error box does not appear under a wait cursor and a
    // progress text.
    QApplication::restoreOverrideCursor();
    HideProgressMessage();
    Prompter().Error(HataMetni(e));
    return;
  }
  QApplication::restoreOverrideCursor();
  HideProgressMessage();
}

// Names only the filters that narrow the list; "all doctors" and empty dates add nothing to the
// printed title.
QString TFormVezneF::BorcluBaslik() const
{
  QString t = QStringLiteral("Borçlu Hastalar Listesi");
  if (ComboDoktor->currentData().toInt() > 0)
    t += QStringLiteral("  Doktor: \"%1\"").arg(ComboDoktor->currentText());
  if (!Bos(EditIlkMuayeneTrh))
    t += QStringLiteral("  İlk Muayene Trh: \"%1\"").arg(EditIlkMuayeneTrh->text());
  if (!Bos(EditSonMuayeneTrh))
    t += QStringLiteral("  Son Muayene Trh: \"%1\"").arg(EditSonMuayeneTrh->text());
  return t;
}

// The admission of the current row, or -1 if the list is closed, nothing is current, or the row is
// a heading or total. The row is mapped back first, because rows added by the grouping model shift
// the numbers. Callers treat anything below 1 as nothing chosen.
int TFormVezneF::BorcluRef() const
{
  if (!QBorclu.Active())
    return -1;
  const QModelIndex i = GridBorclu->currentIndex();
  if (!i.isValid() || m_borcluGrup->RowKind(i.row()) != TKorGroupModel::rkData)
    return -1;
  const QModelIndex s = m_borcluGrup->mapToSource(i);
  return s.isValid() ? QBorclu.ValueAt(s.row(), QBorclu.FindField(QStringLiteral("REF"))).toInt() : -1;
}

void TFormVezneF::BorcluHesapGetir()
{
  const int ref = BorcluRef();
  if (ref < 1)
    return;
  // Comes before the number is set, because it empties the protocol box; it also moves to the
  // account page.
  YeniIslemHazirla();
  HstKabulRef = ref;
  EditCHKod->setText(QString::number(ref));
  HesapGetir();
}

void TFormVezneF::ProtokolGoster()
{
  const int ref = BorcluRef();
  if (ref < 1)
    return;
  // The pointer owns the screen for this call and deletes it on return. The parent given is for
  // placing it; a child deleted early leaves its parent's list by itself.
  std::unique_ptr<QWidget> w(TScreenRegistry::Create(QStringLiteral("TFormHastaM3F"), this));
  if (!w)
    return;
  // Set before the dialog runs, since exec returns only when the user closes it.
  kZiyaretHastaKabulRef.Set(w.get(), ref);
  if (auto* d = qobject_cast<QDialog*>(w.get()))
    d->exec();
}
