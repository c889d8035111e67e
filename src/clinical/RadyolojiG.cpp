/*
 * Shows the radiology lines that match the filter panel, newest key first, and opens or prints the
 * chosen one. The typing timer, the Enter key, the buttons and the first showing all lead to
 * ActionBulExecute, which turns the panel into EkSartlar, Siralama and the parameters of QueryG
 * and then reopens the query through KapatAc. Condition text and parameters are rebuilt together
 * on each search and have to stay in step. Entry is left to the TFormRadyolojiF given to the base
 * class as FormF, printing to a TFormRadyolojiR that gets the current key.
 */
#include "RadyolojiG.h"

#include "KorGirdi.h"
#include "DM.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "KorText.h"
#include "LabOrtak.h"
#include "QueryG_V11.h"
#include "RadyolojiF.h"
#include "RadyolojiR.h"
#include "ReportButtonMenu.h"
#include "ReportM.h"
#include "ScreenRegistry.h"
#include "ScreenSeam.h"
#include "TanimAlanlari.h"
#include "TanimOrtak.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

TIBROVA_REGISTER_SCREEN(TFormRadyolojiG)

namespace {

// Row limit of an ordinary search. A limit of 0 means no limit, as used for an exact number, for
// the button that finds everything and while Shift is held.
constexpr int kSinir = 300;
const TSeamReport kRaporEkrani{"TFormRadyolojiG", "TFormRadyolojiR", "ReportRadyoloji"};


}  // namespace

bool TFormRadyolojiG::Onaysiz(const TKorQuery& q, int row)
{
  const int c = q.FindField(QStringLiteral("LAB_DURUM"));
  // Without the column no row is highlighted, instead of all of them.
  if (c < 0)
    return false;
  const QVariant v = q.ValueAt(row, c);
  return v.isNull() || v.toInt() == 0;
}

// Turns the select for one line into one for many by cutting off its where clause and wrapping the
// rest as R. The wrapping matters because a where clause cannot use column aliases of its own
// select; outside it, names such as R.KIMLIK_ADSOY can be searched.
QString TFormRadyolojiG::ListeSql()
{
  QString sql = RadyolojiRaporSql();
  // Relies on RadyolojiRaporSql starting its last clause on a new line with a small "where".
  // Written otherwise, the clause would stay in and the list would still ask for :REF.
  const int where = sql.lastIndexOf(QStringLiteral("\nwhere "));
  if (where >= 0)
    sql.truncate(where);
  return QStringLiteral("select R.*, %1\nfrom (%2) R").arg(KisiOdemeSql(QStringLiteral("R")), sql);
}

TFormRadyolojiG::TFormRadyolojiG(QWidget* parent) : TFormQueryG(parent)
{
  setObjectName(QStringLiteral("FormRadyolojiG"));
  setWindowTitle(QStringLiteral("Radyoloji Sonuç Düzenleme"));
  QueryG.SQL = ListeSql();
  QueryG.ReadOnly = true;
  TableName = QStringLiteral("TBL_ALINAN_HIZMET");
  // The fixed part of the filter, kept apart from EkSartlar, which each search replaces.
  BaslangicSartlari = QStringLiteral("R.HIZMET_SINIF = 2");
  // showEvent runs the first search itself, with the limit and the conditions of the panel; an
  // automatic opening would bypass them.
  AutoOpenOnShow = false;
  ActionKayitEkle->setVisible(false);
  ActionKayitEkle->setEnabled(false);
  ActionKayitSil->setVisible(false);
  ActionKayitSil->setEnabled(false);
  // One entry form is built with the list and used again for the lines opened from it; as a child
  // of this form it is deleted with it.
  RadyolojiF = new TFormRadyolojiF(this);
  FormF = RadyolojiF;

  ActionBul = NewAction(this, "ActionBul", QStringLiteral("Bul"), QStringLiteral("Bul"));
  ActionBulTamami = NewAction(this, "ActionBulTamami", QStringLiteral("Tümünü Bul"), QStringLiteral("Tümünü Bul"));
  ActionTemizle = NewAction(this, "ActionTemizle", QStringLiteral("Temizle"), QStringLiteral("Temizle"));
  ActionYazdir = NewAction(this, "ActionYazdir", QStringLiteral("Yazdır"), QStringLiteral("Raporu yazdır"));
  ActionGoruntuAc = NewAction(this, "ActionGoruntuAc", QStringLiteral("Görüntüyü Aç"), QStringLiteral("Görüntüyü Aç"));
  connect(ActionBul, &QAction::triggered, this, [this] { ActionBulExecute(false); });
  connect(ActionBulTamami, &QAction::triggered, this, [this] { ActionBulExecute(true); });
  connect(ActionTemizle, &QAction::triggered, this, [this] { ActionTemizleExecute(); });
  connect(ActionYazdir, &QAction::triggered, this, [this] { ActionYazdirExecute(); });
  connect(ActionGoruntuAc, &QAction::triggered, this, [this] { ActionGoruntuAcExecute(); });
  PopupMenu1->addSeparator();
  PopupMenu1->addAction(ActionGoruntuAc);
  PopupMenu1->addAction(ActionYazdir);

  auto* l = new QHBoxLayout(PanelFilter);
  l->setContentsMargins(4, 2, 4, 2);
  l->addWidget(new QLabel(QStringLiteral("Arama"), PanelFilter));
  EditArama = new QLineEdit(PanelFilter);
  EditArama->setObjectName(QStringLiteral("EditArama"));
  EditArama->setMinimumWidth(220);
  TurkceBuyukHarfKutusu(EditArama);
  l->addWidget(EditArama);
  l->addWidget(new QLabel(QStringLiteral("İlk Trh."), PanelFilter));
  EditIlkTrh = KorTarihKutusuYeni(PanelFilter, QStringLiteral("EditIlkTrh"), QDate(), true);
  l->addWidget(EditIlkTrh);
  l->addWidget(new QLabel(QStringLiteral("Son Trh."), PanelFilter));
  EditSonTrh = KorTarihKutusuYeni(PanelFilter, QStringLiteral("EditSonTrh"), QDate(), true);
  l->addWidget(EditSonTrh);
  for (QAction* a : {ActionBul, ActionBulTamami, ActionTemizle})
    l->addWidget(EylemDugmesi(PanelFilter, a));
  BtnYazdir = new QToolButton(PanelFilter);
  BtnYazdir->setObjectName(QStringLiteral("BtnYazdir"));
  BtnYazdir->setDefaultAction(ActionYazdir);
  BtnYazdir->setToolButtonStyle(Qt::ToolButtonTextOnly);
  l->addWidget(BtnYazdir);
  l->addStretch(1);
  PanelFilter->show();
  connect(EditArama, &QLineEdit::returnPressed, ActionBul, &QAction::trigger);
  // Typing starts a search after a pause, while Enter and the button search at once.
  // ActionBulExecute stops this timer, so the same text is not searched a second time.
  Timer1 = YazmaBeklemesi(this, EditArama, SonTusaBasma, 500, [this] { ActionBulExecute(false); });
  m_raporMenu = new TReportButtonMenu(this);
  m_raporMenu->ReportId = 502;
  m_raporMenu->RaporEkrani(kRaporEkrani);
  m_raporMenu->AttachToToolButton(BtnYazdir);

  // Unapproved reports stand out in sky blue; the approval and the payment read as words.
  ListeCizimi(this, {{QStringLiteral("TRH"), QStringLiteral("KIMLIK_DOGTRH")},
                     {},
                     [](const QString& alan, const QVariant& v) {
                       // An empty LAB_DURUM converts to 0 and reads as Yeni, in line with Onaysiz,
                       // which colours such rows.
                       if (alan == QLatin1String("LAB_DURUM"))
                         return v.toInt() == 1 ? QStringLiteral("Onaylandı") : QStringLiteral("Yeni");
                       if (alan == QLatin1String("KISI_ODEME"))
                         return v.toInt() == 1 ? QStringLiteral("Ödendi") : QStringLiteral("Ödenmedi");
                       return QString();
                     },
                     [this](int row) { return Onaysiz(QueryG, row) ? QColor(0xA6, 0xCA, 0xF0) : QColor(); }});
  // The keys are column names from ListeSql, so an alias renamed in RadyolojiRaporSql has to be
  // renamed here as well.
  YalnizSutunlar(this, {{"REF", "Accession/Ref", 90},
                        {"HSTKABUL_REF", "Protokol No", 80},
                        {"TRH", "Tarih", 85},
                        {"SAAT", "Saat", 50},
                        {"HIZMET_ACK", "Hizmet Adı", 200},
                        {"TBL_HIZMET_TEST_KODU", "Cihaz Kodu", 80},
                        {"SG_ADI", "S.G. Adı", 110},
                        {"KLINIK_ADI", "Klinik Adı", 110},
                        {"KIMLIK_TCKIMLIK", "TC Kimlik", 100},
                        {"KIMLIK_ADSOY", "Adı, Soyadı", 160},
                        {"KIMLIK_ADI", "Hasta Adı", 100},
                        {"KIMLIK_SOYADI", "Hasta Soyadı", 100},
                        {"KIMLIK_CINSIYET", "Cinsiyet", 55},
                        {"KIMLIK_DOGTRH", "Doğ.Trh.", 85},
                        {"KIMLIK_YAS", "Yaş", 40},
                        {"KIMLIK_YAS_STR", "Yaş 2", 90},
                        {"DOKTOR_ADI", "Doktor Adı", 140},
                        {"DETAY1", "Rapor İçeriği", 0},
                        {"DETAY2", "Rapor İçeriği (Metin)", 200},
                        {"SOS_GUV_REF", "S.G. Referans", 70},
                        {"MEDULA_TAKIP_NO", "Takip No", 90},
                        {"LAB_DURUM", "Onay Durum", 80},
                        {"KISI_ODEME", "Ödeme", 75}});
  resize(1100, 640);
}

TFormRadyolojiG::~TFormRadyolojiG() = default;

// Searches when the list is not open yet. Later showings find QueryG active and keep the user's
// last search and its rows.
void TFormRadyolojiG::showEvent(QShowEvent* e)
{
  TFormQueryG::showEvent(e);
  if (!QueryG.Active())
    ActionTemizleExecute();
}

void TFormRadyolojiG::ActionBulExecute(bool Tamami)
{
  // Checked before anything is touched, so a date that is not in order leaves the present list as
  // it is.
  if (!KorTarihlerYerinde(this))
    return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Remembered before the query is reopened, so the same line can be selected again afterwards; -1
  // stands for no current line.
  const int ref = QueryG.Active() && !QueryG.IsEmpty() ? CurrentRef() : -1;
  // Runs on every way out from here, exceptions included. Each override cursor needs its own
  // restore, or the wait cursor would remain.
  const auto son = qScopeGuard([this] {
    Timer1->stop();
    SonTusaBasma = QDateTime();
    QApplication::restoreOverrideCursor();
  });
  // Parameters of the previous search would no longer match the new condition text.
  QueryG.Params.clear();
  int sinir = kSinir;
  const QString metin = EditArama->text().trimmed();
  QString sart = QStringLiteral("(1 = 1) ");
  bool sayi = false;
  const qlonglong no = metin.toLongLong(&sayi);
  // Has to be tested before the plain number: a valid identity number consists of digits as well
  // and would otherwise be searched as an admission number.
  if (TCKimlikGecerli(metin)) {
    sart = QStringLiteral("R.KIMLIK_TCKIMLIK = :RG_TC");
    QueryG.SetParam(QStringLiteral("RG_TC"), metin);
    sinir = 0;
  } else if (sayi && no > 0) {
    // A positive number is taken as an admission number. For example "1234" gives R.HSTKABUL_REF =
    // 1234, and both the dates and the row limit are left out.
    sart = QStringLiteral("R.HSTKABUL_REF = :RG_NO");
    QueryG.SetParam(QStringLiteral("RG_NO"), no);
    sinir = 0;
  } else {
    if (!metin.isEmpty()) {
      sart += QStringLiteral(" and (R.KIMLIK_TCKIMLIK like :RG_ARA or ") +
              SearchLikeCondition(QStringLiteral("R.KIMLIK_ADSOY"), QStringLiteral(":RG_ARA")) + QStringLiteral(")");
      QueryG.SetParam(QStringLiteral("RG_ARA"), QStringLiteral("%") + SearchPatternText(metin) + QStringLiteral("%"));
    }
    // The dates apply just to short texts. "ALİ" with its 3 characters is searched within the
    // dates, "AYŞE" with 4 over all dates.
    if (metin.size() < 4) {
      if (TarihVar(EditIlkTrh)) {
        sart += QStringLiteral(" and R.TRH >= :RG_ILK");
        QueryG.SetParam(QStringLiteral("RG_ILK"), EditIlkTrh->date().startOfDay());
      }
      if (TarihVar(EditSonTrh)) {
        // The bound is the start of the following day and is itself excluded, so the whole last
        // day counts: for 5 March the condition is before 6 March 00:00.
        sart += QStringLiteral(" and R.TRH < :RG_SON");
        QueryG.SetParam(QStringLiteral("RG_SON"), EditSonTrh->date().addDays(1).startOfDay());
      }
    }
  }
  // Lifts the row limit alone; the dates and the text still apply.
  if (Tamami || TFormQueryG_V11::ShiftBasili())
    sinir = 0;
  EkSartlar = sart;
  Siralama = QStringLiteral("R.REF DESC");
  // The limit travels at the end of the sort text, as in "R.REF DESC LIMIT 300", so nothing may be
  // added after it. With the newest keys first, it is the older lines that get cut off.
  if (sinir > 0)
    Siralama += QStringLiteral(" LIMIT %1").arg(sinir);
  try {
    KapatAc(true);
    if (ref > 0)
      LocateRef(ref);
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}

void TFormRadyolojiG::ActionTemizleExecute()
{
  {
    // Clearing the box with its signals on would start the typing timer, although the search
    // follows directly below. The dates are not cleared.
    const QSignalBlocker b(EditArama);
    EditArama->clear();
  }
  ActionBulExecute(false);
  EditArama->setFocus();
}

void TFormRadyolojiG::ActionYazdirExecute()
{
  if (!QueryG.Active() || QueryG.IsEmpty() || QueryG.RecNo() < 0)
    return;
  TFormRadyolojiR r(this);
  r.AlinanHizmetRef = CurrentRef();
  // A missing Tag converts to 0 and leaves the default design of the report form in place.
  const int tasarim = BtnYazdir->property("Tag").toInt();
  if (tasarim > 0 && RM)
    RM->LoadDesignByRef(tasarim, r.ReportRadyoloji);
  r.ActionGosterExecute();
}

void TFormRadyolojiG::ActionGoruntuAcExecute() { DicomGoster(QueryG); }
