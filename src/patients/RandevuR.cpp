/*
 * Prints the appointments between two dates, optionally narrowed by the start of the staff
 * member's name. The constructor ties the query, its data set and the built-in design into one
 * report, so a run has only to set parameters and open the query. RaporHazirla reads the filter
 * boxes, opens the rows, lays the report out and closes the rows again. ActionGosterExecute shows
 * the result in the preview, and a null result ends the run there because the message has already
 * been given.
 */
#include "RandevuR.h"

#include "DM.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "KorText.h"
#include "RandevuListeleri.h"
#include "ReportM.h"
#include "ReportPreview.h"
#include "ScreenRegistry.h"
#include "KorGirdi.h"

#include <QDateEdit>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TIBROVA_REGISTER_SCREEN(TFormRandevuR)

namespace {
// %1 takes the optional name condition, so it has to stay inside the where clause. The outer join
// keeps appointments whose DOKTOR_REF matches no staff row, their name then being empty. Sorting
// by DOKTOR_REF first keeps a doctor's rows together, which a count per doctor depends on.
const QString kSql = QStringLiteral(
    "select TBL_RANDEVU.*, trim(coalesce(DR.ADISOYADI, '') || ' ' || coalesce(DR.SOYADI, '')) as DOKTOR_ADISOYADI, DR.UNVAN as DOKTOR_UNVAN, DR.GOREVI as DOKTOR_GOREVI\n"
    "from TBL_RANDEVU\n"
    "left outer join TBL_PERSONEL DR on DR.REF = TBL_RANDEVU.DOKTOR_REF\n"
    "where TBL_RANDEVU.TRH >= :ILKTARIH and TBL_RANDEVU.TRH < :SONTARIH%1\n"
    "order by TBL_RANDEVU.DOKTOR_REF, TBL_RANDEVU.TRH, TBL_RANDEVU.SAAT");

}  // namespace

TFormRandevuR::TFormRandevuR(QWidget* parent) : TFormReportF(parent)
{
  setObjectName(QStringLiteral("FormRandevuR"));
  setWindowTitle(QStringLiteral("Randevu Listesi"));
  SetRaporTurleri({QStringLiteral("İki Tarih Arası Randevu Listesi")});
  auto* form = new QFormLayout;
  EditIlkTarih = KorTarihKutusuYeni(PanelFiltre, QStringLiteral("EditIlkTarih"));
  EditSonTarih = KorTarihKutusuYeni(PanelFiltre, QStringLiteral("EditSonTarih"));
  EditIlkTarih->setDate(QDate::currentDate());
  EditSonTarih->setDate(QDate::currentDate());
  auto* aralik = new QHBoxLayout;
  aralik->addWidget(EditIlkTarih, 1);
  aralik->addWidget(new QLabel(QStringLiteral("ile"), PanelFiltre));
  aralik->addWidget(EditSonTarih, 1);
  aralik->addWidget(new QLabel(QStringLiteral("arası"), PanelFiltre));
  form->addRow(QStringLiteral("Tarih"), aralik);
  EditPersonelAdi = new QLineEdit(PanelFiltre);
  EditPersonelAdi->setObjectName(QStringLiteral("EditPersonelAdi"));
  form->addRow(QStringLiteral("Personel Adı"), EditPersonelAdi);
  FiltreLayout->insertLayout(0, form);

  QRandevu.Name = QStringLiteral("QRandevu");
  QRandevu.ReadOnly = true;
  if (TDM* dm = DM)
    QRandevu.Connection = &dm->AppConnection;
  AddQuery(&QRandevu);
  frxRandevuListesi.Name = QStringLiteral("frxRandevuListesi");
  frxRandevuListesi.AddDataSet(&frxDBRandevu);
  frxRandevuListesi.AddDataSet(&frxDBKurum);
  AddReport(&frxRandevuListesi);
  if (RM)
    RM->UserFonksiyonYukle({&frxRandevuListesi});
  // The design comes from the program's Qt resources; if it cannot be opened, the report object
  // stays without this layout.
  QFile design(QStringLiteral(":/randevu/RandevuListesi.xml"));
  if (design.open(QIODevice::ReadOnly))
    frxRandevuListesi.LoadFromXml(QString::fromUtf8(design.readAll()));
}

TFormRandevuR::~TFormRandevuR() = default;

TKorReport* TFormRandevuR::RaporHazirla()
{
  const QDate ilk = EditIlkTarih->date(), son = EditSonTarih->date();
  try {
    QRandevu.Close();
    // Clearing drops an ADI left from an earlier run, which the statement without a name condition
    // does not contain.
    QRandevu.Params.clear();
    // The last day is taken whole.
    QRandevu.SetParam(QStringLiteral("ILKTARIH"), QDateTime(ilk, QTime(0, 0)));
    // The upper bound is the midnight after the last day, compared with "<": for 1 to 3 March it
    // is 4 March 00:00, so a row of 3 March 23:30 is in and one of 4 March 00:00 is out.
    QRandevu.SetParam(QStringLiteral("SONTARIH"), QDateTime(son.addDays(1), QTime(0, 0)));
    QString ad;
    // The typed name is upper-cased here and the column by upper() in SQL, so case does not
    // matter. It matches from the start of the full name: "ay" finds "AYŞE KAYA", but "kaya" does
    // not. Appointments without a staff row drop out once a name is typed, since their empty name
    // cannot match.
    const QString yazilan = AnsiUpperCaseTr(EditPersonelAdi->text().trimmed());
    if (!yazilan.isEmpty()) {
      ad = QStringLiteral("\n  and upper(trim(coalesce(DR.ADISOYADI, '') || ' ' || coalesce(DR.SOYADI, ''))) like :ADI || '%'");
      QRandevu.SetParam(QStringLiteral("ADI"), yazilan);
    }
    QRandevu.SQL = kSql.arg(ad);
    QRandevu.Open();
  } catch (const EKorError& e) {
    QRandevu.Close();
    Prompter().Error(KorUserMessage(e));
    return nullptr;
  }
  TKorRM::SetFRMemo(frxRandevuListesi, QStringLiteral("MemoBaslik3"),
                    ilk.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" ile ") +
                        son.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" arası."));
  // The result is kept so that the query is closed on both outcomes, after the layout has read its
  // rows.
  const bool ok = frxRandevuListesi.PrepareReport();
  QRandevu.Close();
  if (!ok) {
    Prompter().Error(frxRandevuListesi.ErrorText(), QStringLiteral("Hata"));
    return nullptr;
  }
  return &frxRandevuListesi;
}

void TFormRandevuR::ActionGosterExecute()
{
  TFormReportF::ActionGosterExecute();
  if (TKorReport* r = RaporHazirla())
    ShowReportPreview(*r, this);
}
