/*
 * Counts the admissions between two dates and shows the result as a report preview. The
 * constructor lays out the filter boxes, ties two queries and the facility record to the report
 * and loads its design. RaporHazirla reads the boxes, writes the filter as a sentence into the
 * facility record and gives both queries the same condition, so the detail and the totals are
 * drawn from the same admissions. ActionGosterExecute previews the report only when RaporHazirla
 * returns one.
 */
#include "IstatistikR.h"

#include "DM.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "RandevuListeleri.h"
#include "RaporSuzgec.h"
#include "ReportButtonMenu.h"
#include "ReportM.h"
#include "ReportPreview.h"
#include "SabitListeleri.h"
#include "ScreenRegistry.h"
#include "KorGirdi.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>

TIBROVA_REGISTER_SCREEN(TFormIstatistikR)

namespace {

// The part both queries share. The outer joins keep an admission whose department, doctor or
// social security has no match; it is counted under an empty name instead of dropping out. The %1
// at the end takes one more condition or nothing.
const char* const kJoins =
    "FROM TBL_HSTKABUL\n"
    "LEFT OUTER JOIN TBL_SOSYAL_GUVENCE ON TBL_SOSYAL_GUVENCE.REF = TBL_HSTKABUL.SOS_GUV_REF\n"
    "LEFT OUTER JOIN TBL_BOLUM ON TBL_BOLUM.REF = TBL_HSTKABUL.BOLUM_REF\n"
    "LEFT OUTER JOIN TBL_PERSONEL ON TBL_PERSONEL.REF = TBL_HSTKABUL.DOKTOR_REF\n"
    "WHERE (1 = 1) AND TBL_HSTKABUL.TRH >= :ILKTRH AND TBL_HSTKABUL.TRH < :SONTRH%1\n";

// Here %1 takes the finished kJoins text. Rows are grouped by the texts, not the keys, so two
// departments with the same ACK are counted together.
const QString kProtokolSql = QStringLiteral(
    "SELECT TBL_BOLUM.ACK AS BOLUM_ADI, TBL_SOSYAL_GUVENCE.ACK AS SOSYAL_GUVENCE_ADI,\n"
    "  TBL_HSTKABUL.MEDULA_CALISMA_DURUMU AS CALISMA_DURUMU, TBL_PERSONEL.ADISOYADI AS PERSONEL_ADI, COUNT(*) AS SAYI\n"
    "%1"
    "GROUP BY TBL_BOLUM.ACK, TBL_PERSONEL.ADISOYADI, TBL_SOSYAL_GUVENCE.ACK, TBL_HSTKABUL.MEDULA_CALISMA_DURUMU\n"
    "ORDER BY TBL_BOLUM.ACK, TBL_PERSONEL.ADISOYADI, TBL_SOSYAL_GUVENCE.ACK, TBL_HSTKABUL.MEDULA_CALISMA_DURUMU");

// The same admissions grouped by social security alone, so the counts here add up to the counts of
// kProtokolSql over the same rows.
const QString kOzetSql = QStringLiteral(
    "SELECT TBL_SOSYAL_GUVENCE.ACK AS SOSYAL_GUVENCE_ADI, COUNT(*) AS SAYI\n"
    "%1"
    "GROUP BY TBL_SOSYAL_GUVENCE.ACK\n"
    "ORDER BY TBL_SOSYAL_GUVENCE.ACK");

}  // namespace

TFormIstatistikR::TFormIstatistikR(QWidget* parent) : TFormReportF(parent)
{
  setObjectName(QStringLiteral("FormIstatistikR"));
  setWindowTitle(QStringLiteral("Günlük Hasta İstatistik Raporu"));
  SetRaporTurleri({QStringLiteral("İki Tarih Hasta Sayısı")});
  EditRaporTur->setToolTip(QStringLiteral("Hangi rapor dökülsün"));
  auto* form = new QFormLayout;
  EditIlkTrh = KorTarihKutusuYeni(PanelFiltre, QStringLiteral("EditIlkTrh"));
  EditSonTrh = KorTarihKutusuYeni(PanelFiltre, QStringLiteral("EditSonTrh"));
  EditIlkTrh->setDate(QDate::currentDate());
  EditSonTrh->setDate(QDate::currentDate());
  auto* aralik = new QHBoxLayout;
  aralik->addWidget(EditIlkTrh, 1);
  aralik->addWidget(new QLabel(QStringLiteral("ile"), PanelFiltre));
  aralik->addWidget(EditSonTrh, 1);
  aralik->addWidget(new QLabel(QStringLiteral("arası"), PanelFiltre));
  form->addRow(QStringLiteral("Tarih"), aralik);
  EditGelisNedeni = new QComboBox(PanelFiltre);
  EditGelisNedeni->setObjectName(QStringLiteral("EditGelisNedeni"));
  // The item data carries the choice, not the position: -1 here, then 0 to 3 for the four reasons.
  // RaporHazirla adds its condition from 0 upward.
  EditGelisNedeni->addItem(QStringLiteral("<Tamamı>"), -1);
  const QStringList nedenler{QStringLiteral("Muayene"), QStringLiteral("Kontrol"), QStringLiteral("Laboratuvar"),
                             QStringLiteral("Radyoloji")};
  for (int i = 0; i < nedenler.size(); ++i)
    EditGelisNedeni->addItem(nedenler[i], i);
  form->addRow(QStringLiteral("Geliş Nedeni"), EditGelisNedeni);
  FiltreLayout->insertLayout(0, form);

  for (TKorQuery* q : {&QProtokol, &QOzet}) {
    q->ReadOnly = true;
    if (TDM* dm = DM)
      q->Connection = &dm->AppConnection;
    AddQuery(q);
  }
  QProtokol.Name = QStringLiteral("QProtokol");
  QOzet.Name = QStringLiteral("QOzet");
  ReportIstatistik.Name = QStringLiteral("ReportIstatistik");
  ReportIstatistik.AddDataSet(&frxDBProtokol);
  ReportIstatistik.AddDataSet(&frxDBOzet);
  ReportIstatistik.AddDataSet(&frxDBKurum);
  // KurumMem belongs to RM, so without RM this data set is not made and frxDBKurumBilgisi stays
  // null.
  if (RM) {
    frxDBKurumBilgisi = std::make_unique<TKorReportDBDataSet>(QStringLiteral("KurumBilgisi"), &RM->KurumMem);
    ReportIstatistik.AddDataSet(frxDBKurumBilgisi.get());
  }
  AddReport(&ReportIstatistik);
  TKorRM::LoadBuiltInDesign(RaporNo, ReportIstatistik);
  if (RM) {
    RM->LoadDefaultDesign(RaporNo, ReportIstatistik);
    RM->UserFonksiyonYukle({&ReportIstatistik});
  }
  // The handler already on the report is kept and asked for other function names, so this
  // assignment must come after UserFonksiyonYukle. A call without an argument reads 0 and gives an
  // empty text.
  auto onceki = ReportIstatistik.OnUserFunction;
  ReportIstatistik.OnUserFunction = [onceki](const QString& name, const QVariantList& args, QVariant& result) {
    if (name.compare(QLatin1String("CalismaDurumuStr"), Qt::CaseInsensitive) == 0) {
      result = CalismaDurumuStr(args.value(0).toInt());
      return true;
    }
    return onceki && onceki(name, args, result);
  };

  ActionTasarla->setToolTip(QStringLiteral("Tasarımı değiştir / seç"));
  ActionTasarla->setVisible(true);
  connect(ActionTasarla, &QAction::triggered, this, [this] { RaporTasarimSec(ReportIstatistik, RaporNo); });
}

TFormIstatistikR::~TFormIstatistikR() = default;

QString TFormIstatistikR::CalismaDurumuStr(int CalismaDurumu)
{
  // The working-status list of the fixed lists: "1:Çalışan" to "4:Diğer".
  return CalismaDurumu >= 1 && CalismaDurumu <= 4 ? SabitAck(SabitTurCalismaDurum, CalismaDurumu) : QString();
}

TKorReport* TFormIstatistikR::RaporHazirla()
{
  const QDate ilk = EditIlkTrh->date(), son = EditSonTrh->date();
  const int neden = EditGelisNedeni->currentData().toInt();
  // The first lambda holds ilk, son and neden by reference, so it may run only during this call.
  return RaporSuzgec::Hazirla(
      ReportIstatistik, [&] {
    if (RM) {
      RM->KurumMemYenile();
      TKorDataSet& k = RM->KurumMem;
      // The filter sentence goes into the existing row; a row is appended only when the record has
      // none.
      if (k.IsEmpty())
        k.Append();
      else
        k.Edit();
      QString filtre = ilk.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" ile ") +
                       son.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" arası");
      if (neden >= 0)
        filtre += QStringLiteral(", ") + EditGelisNedeni->currentText() + QStringLiteral(" nedeniyle gelenler");
      filtre += QStringLiteral(" hasta istatistik raporu.");
      k.FieldByName(QStringLiteral("FILTRE1")).SetValue(filtre);
      k.Post();
    }
    // The last day is counted whole: up to the midnight after it.
    const QString sart = QString::fromLatin1(kJoins).arg(neden >= 0 ? QStringLiteral(" AND TBL_HSTKABUL.GEL_NEDEN = :GELNEDEN") : QString());
    for (TKorQuery* q : {&QProtokol, &QOzet}) {
      q->Close();
      // A GELNEDEN left from an earlier run would have no place in a statement built for
      // "<Tamamı>", so the parameters start empty each time.
      q->Params.clear();
      q->SetParam(QStringLiteral("ILKTRH"), QDateTime(ilk, QTime(0, 0)));
      // The same day in both boxes spans one whole day. An end date before the start date matches
      // no admission.
      q->SetParam(QStringLiteral("SONTRH"), QDateTime(son.addDays(1), QTime(0, 0)));
      if (neden >= 0)
        q->SetParam(QStringLiteral("GELNEDEN"), neden);
    }
    QProtokol.SQL = kProtokolSql.arg(sart);
    QOzet.SQL = kOzetSql.arg(sart);
    QProtokol.Open();
    QOzet.Open(); }, [this] {
    QProtokol.Close();
    QOzet.Close(); });
}

void TFormIstatistikR::ActionGosterExecute()
{
  TFormReportF::ActionGosterExecute();
  // A null report means the message was already shown, so nothing more is said here.
  if (TKorReport* r = RaporHazirla())
    ShowReportPreview(*r, this);
}
