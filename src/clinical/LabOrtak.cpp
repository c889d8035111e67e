/*
 * Shared building blocks of the clinical list screens: result formatting, printing, opening
 * images, cell drawing and the search panel. A search screen calls AramaListesiKur first, adds its
 * own boxes to the grid layout that returns, and then has AramaDugmeleri place the buttons beside
 * them. On each search TFiltre gathers conditions, bound values and a readable text in step, so
 * that the SQL and the description cover the same filters.
 */
#include "LabOrtak.h"
#include "KorGridHeader.h"

#include "DM.h"
#include "DMEkran.h"
#include "KorDataSet.h"
#include "KorError.h"
#include "KorGirdi.h"
#include "KorPrompter.h"
#include "KorReport.h"
#include "KorReportExpr.h"
#include "KorReportPrint.h"
#include "KorText.h"
#include "QueryG_V11.h"
#include "KorDataModel.h"
#include "KorGroupModel.h"
#include "QueryG.h"
#include "TanimAlanlari.h"
#include "TanimOrtak.h"
#include "ReportPreview.h"

#include <QDateEdit>
#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QHeaderView>
#include <QTableView>
#include <memory>
#include <vector>
#include <cmath>

namespace {
constexpr double kSayiDegil = -2548698;
}

const QStringList& LabCihazDurumlari()
{
  static const QStringList l{QStringLiteral("Yeni"), QStringLiteral("Gönderilmiş"), QStringLiteral("Sonuçlanmış"),
                             QStringLiteral("Onaylanmış")};
  return l;
}

// An open data set that is only being browsed gives false, as does a closed one.
bool KayitDuzenleniyor(const TKorDataSet& ds)
{
  return ds.Active() && (ds.State() == TDataSetState::dsEdit || ds.State() == TDataSetState::dsInsert);
}

// Only a text that reads as a number is formatted; a result in words, such as "Negatif", comes
// back exactly as entered.
QString LabSonucBicimle(const QString& Sonuc, const QString& LabFormat)
{
  if (LabFormat.trimmed().isEmpty())
    return Sonuc;
  // A text the pattern already shows is that number: formatted again it stays as it is.
  double v = 0;
  // The number kSayiDegil is left as text too, even though it can be read.
  if (!KorSayiMetni(Sonuc, v, LabFormat) || v == kSayiDegil)
    return Sonuc;
  return KorSayiGoster(v, LabFormat);
}

// Gives the one shared function by reference: assigning to the result replaces the preview for
// every later caller in the program.
TRaporGosterici& RaporOnizleyici()
{
  static TRaporGosterici f = [](TKorReport& r, QWidget* parent) { ShowReportPreview(r, parent); };
  return f;
}

bool RaporDogrudanYazdir(TKorReport& Report, QWidget* Parent)
{
  QString error;
  if (KorPrintToCurrentPrinter(Report, Parent, &error))
    return true;
  // Without an error text the print simply did not take place, so false is returned and nothing is
  // shown.
  if (!error.isEmpty())
    Prompter().Error(error);
  return false;
}

// Movements linked to the line are counted when negative, and their sum is turned positive. With
// KISI_TUTAR 100, rows of -60 and -40 give 100 >= 100, so 1; the -60 alone gives 0. A line with
// nothing to pay gives 1 even without movements. Alias is written into the SQL as it stands and
// must be the name the caller's FROM uses.
QString KisiOdemeSql(const QString& Alias)
{
  return QStringLiteral(
             "case when -coalesce((select sum(CH.TUTAR) from TBL_CHISLEM CH where CH.TUTAR < 0 and CH.KAYNAK_TIP = 0\n"
             "      and CH.KAYNAK_REF = %1.REF), 0) >= coalesce(%1.KISI_TUTAR, 0) then 1 else 0 end as KISI_ODEME")
      .arg(Alias);
}

// False without a message means there was no current row to show; a failure of the viewer is shown
// first and then gives false as well.
bool DicomGoster(TKorDataSet& Satir)
{
  if (!DM || !Satir.Active() || Satir.IsEmpty() || Satir.RecNo() < 0)
    return false;
  QString accession = Satir.FindField(QStringLiteral("RAD_ACCESSION")) >= 0
                          ? Satir.FieldByName(QStringLiteral("RAD_ACCESSION")).AsString().trimmed()
                          : QString();
  // The row need not have RAD_ACCESSION. When it is missing or blank the line's key takes its
  // place, so REF 4512 is looked up as "4512".
  if (accession.isEmpty())
    accession = QString::number(Satir.FieldByName(QStringLiteral("REF")).AsInteger());
  try {
    ViewDicom(Satir.FieldByName(QStringLiteral("KIMLIK_ADSOY")).AsString(), accession);
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
    return false;
  }
  return true;
}

namespace {
// Changes how cells look and leaves the data alone. A column is tried as a date, then as an
// amount, and only then handed to Metin, so Metin is never asked about a column named in the first
// two lists.
class TListeBoyaci : public QStyledItemDelegate {
public:
  TListeBoyaci(TFormQueryG* g, TListeCizimi c) : QStyledItemDelegate(g->DBGrid), m_g(g), m_c(std::move(c)) {}

protected:
  void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override
  {
    QStyledItemDelegate::initStyleOption(o, i);
    const TKorQuery& q = m_g->QueryG;
    // Grid rows and data rows differ once the list is grouped; a row without data behind it keeps
    // its default look.
    const int row = m_g->DataRow(i.row());
    if (row < 0 || !q.Active() || i.column() >= q.FieldCount())
      return;
    // Every cell drawn or measured comes here: the field's name is compared as it stands (the
    // lists name their columns in capitals) and upper-cased only for the screen's own words.
    const QString& ad = q.FieldDef(i.column()).Name;
    const QVariant v = q.ValueAt(row, i.column());
    if (m_c.Gunler.contains(ad, Qt::CaseInsensitive)) {
      if (!v.isNull())
        o->text = v.toDateTime().toString(QStringLiteral("dd.MM.yyyy"));
    } else if (m_c.Tutarlar.contains(ad, Qt::CaseInsensitive)) {
      if (!v.isNull())
        o->text = KorFormatFloat(QStringLiteral(",0.00"), v.toDouble());
      o->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    } else if (m_c.Metin) {
      const QString t = m_c.Metin(ad.toUpper(), v);
      // A null text means "leave the cell as it is", while an empty one that is not null blanks
      // it.
      if (!t.isNull())
        o->text = t;
    }
    // A selected row keeps the selection colour, or it could not be told from the others.
    if (m_c.Renk && !(o->state & QStyle::State_Selected)) {
      const QColor c = m_c.Renk(row);
      if (c.isValid())
        o->backgroundBrush = c;
    }
  }

private:
  TFormQueryG* m_g;
  TListeCizimi m_c;
};
}  // namespace

// The view does not own its delegate; the grid is its parent and deletes it. A second call
// replaces the drawing, but the earlier delegate lives on until the grid goes.
void ListeCizimi(TFormQueryG* g, TListeCizimi Cizim) { g->DBGrid->setItemDelegate(new TListeBoyaci(g, std::move(Cizim))); }

void YalnizSutunlar(TFormQueryG* g, std::initializer_list<TSutun> Sutunlar)
{
  ListeSutunlari(g, QList<TListeSutunu>(Sutunlar.begin(), Sutunlar.end()));
  // The lambda outlives this call, while the array behind an initializer_list does not, so the
  // columns are copied into shared storage.
  auto liste = std::make_shared<std::vector<TSutun>>(Sutunlar);
  KorSutunTasarimi(g->DBGrid, [g, liste] {
    GorunenSutunlar(g->DBGrid, g->QueryG, liste->data(), int(liste->size()));
    // The groups' and the footer's words stand in the first column shown.
    const QHeaderView* h = g->DBGrid->horizontalHeader();
    // Goes by visual position, so a column the user has moved to the front is the one found.
    for (int v = 0; v < h->count(); ++v)
      if (!h->isSectionHidden(h->logicalIndex(v))) {
        g->QueryGGroup->LabelColumn = h->logicalIndex(v);
        break;
      }
    g->DBGrid->viewport()->update();
  });
}

QLineEdit* FiltreKutusu(QWidget* Parent, const char* Name, bool BuyukHarf)
{
  auto* e = new QLineEdit(Parent);
  e->setObjectName(QLatin1String(Name));
  if (BuyukHarf)
    TurkceBuyukHarfKutusu(e);
  return e;
}

QComboBox* DurumSecimi(QWidget* Parent)
{
  auto* c = new QComboBox(Parent);
  c->setObjectName(QStringLiteral("EditDurum"));
  c->addItems({QStringLiteral("Bekleyen "), QStringLiteral("Arşivlenmiş"), QStringLiteral("Hepsi")});
  return c;
}

QPushButton* EylemDugmesi(QWidget* Parent, QAction* Action)
{
  auto* b = new QPushButton(Action->text(), Parent);
  // Cuts the six letters of "Action": ActionBul gives BtnBul. An action whose name starts
  // otherwise would lose part of its own name.
  b->setObjectName(QStringLiteral("Btn") + Action->objectName().mid(6));
  // Keeps Enter in a filter box from pressing whichever button a dialog would choose.
  b->setAutoDefault(false);
  QObject::connect(b, &QPushButton::clicked, Action, &QAction::trigger);
  return b;
}

// Rows 0 and 1 of the first two columns are taken by the name boxes; a screen's own boxes go
// elsewhere in the layout. Call it once for each form, as a panel holds only one layout.
TAramaEylemleri AramaListesiKur(TFormQueryG* g, const std::function<void()>& Bul, const std::function<void()>& Temizle,
                                const std::function<void()>& Yazdir)
{
  if (g->CoolBar1)
    g->CoolBar1->hide();
  for (QAction* a : {g->ActionKayitEkle, g->ActionKayitDegistir, g->ActionKayitSil, g->ActionKayitKopyala}) {
    a->setVisible(false);
    // Hiding alone is not the point: a disabled action cannot be triggered by a shortcut or from
    // code either.
    a->setEnabled(false);
  }
  TAramaEylemleri e;
  e.Bul = TFormOrj::NewAction(g, "ActionBul", QStringLiteral("Bul"), QStringLiteral("Bul"));
  e.Temizle = TFormOrj::NewAction(g, "ActionTemizle", QStringLiteral("Temizle"), QStringLiteral("Temizle"));
  e.Yazdir = TFormOrj::NewAction(g, "ActionYazdir", QStringLiteral("Yazdir"), QStringLiteral("Yazdir"));
  e.Kapat = TFormOrj::NewAction(g, "ActionKapat", QStringLiteral("&Kapat"), QStringLiteral("Kapat"));
  // The functions are captured by copy, so the caller's may go; what they refer to must live as
  // long as the form.
  QObject::connect(e.Bul, &QAction::triggered, g, [Bul] { Bul(); });
  QObject::connect(e.Temizle, &QAction::triggered, g, [Temizle] { Temizle(); });
  QObject::connect(e.Yazdir, &QAction::triggered, g, [Yazdir] { Yazdir(); });
  QObject::connect(e.Kapat, &QAction::triggered, g, [g] { g->close(); });
  e.Izgara = new QGridLayout(g->PanelFilter);
  e.Izgara->setContentsMargins(6, 4, 6, 4);
  e.Adi = FiltreKutusu(g->PanelFilter, "EditAdi", true);
  e.Soyadi = FiltreKutusu(g->PanelFilter, "EditSoyadi", true);
  e.Izgara->addWidget(new QLabel(QStringLiteral("Hasta Adı :"), g->PanelFilter), 0, 0);
  e.Izgara->addWidget(e.Adi, 0, 1);
  e.Izgara->addWidget(new QLabel(QStringLiteral("Soyadı :"), g->PanelFilter), 1, 0);
  e.Izgara->addWidget(e.Soyadi, 1, 1);
  return e;
}

void AramaDugmeleri(TFormQueryG* g, const TAramaEylemleri& Eylemler, int Sutun, int Satirlar)
{
  auto* butonlar = new QVBoxLayout;
  for (QAction* a : {Eylemler.Bul, Eylemler.Temizle, Eylemler.Yazdir, Eylemler.Kapat})
    butonlar->addWidget(EylemDugmesi(g->PanelFilter, a));
  // The buttons stand in one column beside the boxes and span Satirlar rows, so they do not
  // stretch a single row.
  Eylemler.Izgara->addLayout(butonlar, 0, Sutun, Satirlar, 1);
}

// A blank box adds nothing. The typed text travels bound; with Icinde it is found anywhere in the
// column, without it only at the start.
void TFiltre::Metinle(const QLineEdit* Kutu, const QString& Sutun, const QString& Param, const QString& Ad, bool Icinde)
{
  const QString t = Kutu->text().trimmed();
  if (t.isEmpty())
    return;
  Sartlar << SearchLikeCondition(Sutun, QLatin1Char(':') + Param);
  Params.insert(Param, (Icinde ? QStringLiteral("%") : QString()) + SearchPatternText(t) + QStringLiteral("%"));
  Metin << Ad + QStringLiteral(": ") + t;
}

void TFiltre::Sayiyla(const QLineEdit* Kutu, const QString& Sutun, const QString& Param, const QString& Ad)
{
  // Blank text, letters and numbers too large for an int all read as 0 and, like negative ones,
  // set no filter. "42" adds "Sutun = :Param" with 42 bound.
  const int n = Kutu->text().trimmed().toInt();
  if (n <= 0)
    return;
  Sartlar << Sutun + QStringLiteral(" = :") + Param;
  Params.insert(Param, n);
  Metin << Ad + QStringLiteral(": ") + QString::number(n);
}
