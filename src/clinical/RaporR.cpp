/*
 * Turns the choices on a filter panel into one SELECT over the reports and shows the result as a
 * prepared report. The constructor builds the controls, fills their lists from the database and
 * loads the report design. RaporHazirla later reads those controls, extends the base query, opens
 * the data and prepares Report1, which ActionGosterExecute passes to the preview. The queries are
 * open only while the report is being prepared.
 */
#include "RaporR.h"

#include "CurrentParam.h"
#include "DM.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "KorSaltOkunur.h"
#include "ReportButtonMenu.h"
#include "ReportM.h"
#include "ReportPreview.h"
#include "ScreenRegistry.h"
#include "TanimOrtak.h"
#include "KorGirdi.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QVBoxLayout>

TIBROVA_REGISTER_SCREEN(TFormRaporR)

namespace {

// The outer joins keep a report whose patient, admission or unit is missing, and COALESCE keeps
// ADSOY from turning null when one name is null. RaporHazirla searches for the exact text
// TBL_RAPOR.* and appends WHERE straight after the last line, so that text and the final line
// break must stay.
const char* const kRaporSql =
    "SELECT TBL_RAPOR.*, TBL_KIMLIK.TCKIMLIK, TBL_KIMLIK.ADI, TBL_KIMLIK.SOYADI,\n"
    "  COALESCE(TBL_KIMLIK.ADI, '') || ' ' || COALESCE(TBL_KIMLIK.SOYADI, '') AS ADSOY,\n"
    "  TBL_KIMLIK.CEPTEL, TBL_KIMLIK.ISE_GIRIS_TRH, TBL_KIMLIK.SICILNO, TBL_KIMLIK.KARNENO, TBL_KIMLIK.SICIL_KODU,\n"
    "  TBL_SOSYAL_GUVENCE.ACK AS SOSYAL_GUVENCE_KURUMU, TBL_SOSYAL_GUVENCE.MEDULA_KOD AS SOSYAL_GUVENCE_MEDULA_KOD,\n"
    "  TBL_HSTKABUL.DEFTER_KAYIT_NO, TBL_BOLUM.ACK AS BOLUM_ADI, TBL_HIZMET.ACK AS FTR_BUT_ACK,\n"
    "  TBL_KURUM_BRM.KOD AS KURUM_BRM_KOD, TBL_KURUM_BRM.ACK AS KURUM_BRM_ACK,\n"
    "  TBL_KURUM_ALT.KOD AS KURUM_ALT_KOD, TBL_KURUM_ALT.ACK AS KURUM_ALT_ACK\n"
    "FROM TBL_RAPOR\n"
    "  LEFT OUTER JOIN TBL_KIMLIK ON TBL_KIMLIK.REF = TBL_RAPOR.KIMLIK_REF\n"
    "  LEFT OUTER JOIN TBL_HSTKABUL ON TBL_HSTKABUL.REF = TBL_RAPOR.HSTKABUL_REF\n"
    "  LEFT OUTER JOIN TBL_SOSYAL_GUVENCE ON TBL_SOSYAL_GUVENCE.REF = TBL_KIMLIK.SOS_GUV_REF\n"
    "  LEFT OUTER JOIN TBL_KURUM_BRM ON TBL_KURUM_BRM.REF = TBL_KIMLIK.BIRIM_REF\n"
    "  LEFT OUTER JOIN TBL_KURUM_ALT ON TBL_KURUM_ALT.REF = TBL_KURUM_BRM.ALT_KURUM_REF\n"
    "  LEFT OUTER JOIN TBL_BOLUM ON TBL_BOLUM.REF = TBL_HSTKABUL.BOLUM_REF\n"
    "  LEFT OUTER JOIN TBL_HIZMET ON TBL_HIZMET.KOD = TBL_RAPOR.FTR_BUT_KODU\n";

// Caption and ORDER BY columns of each sort choice. Each list ends with TBL_RAPOR.TRH, so rows
// equal in the leading columns follow by report date. The first entry is the default and puts the
// branch before the date.
const QList<QPair<const char*, const char*>> kSiralar{
    {"Rapor Tarihi", "TBL_KURUM_ALT.REF, TBL_RAPOR.TRH"},
    {"Adı, Soyadı", "TBL_KIMLIK.ADI, TBL_KIMLIK.SOYADI, TBL_RAPOR.TRH"},
    {"Soyadı, Adı", "TBL_KIMLIK.SOYADI, TBL_KIMLIK.ADI, TBL_RAPOR.TRH"},
    {"TC Kimlik No", "TBL_KIMLIK.TCKIMLIK, TBL_RAPOR.TRH"},
    {"İşyeri Sicil No", "TBL_KIMLIK.SICIL_KODU, TBL_RAPOR.TRH"},
    {"İşe Giriş Tarihi", "TBL_KIMLIK.ISE_GIRIS_TRH, TBL_RAPOR.TRH"},
    {"Doğum Tarihi", "TBL_KIMLIK.DOGTRH, TBL_RAPOR.TRH"},
    {"Kan Grubu", "TBL_KIMLIK.KANGRUP, TBL_RAPOR.TRH"},
    {"Kurumu / Bölümü", "TBL_KURUM_ALT.KOD, TBL_KURUM_BRM.KOD, TBL_RAPOR.TRH"},
};

}  // namespace

// A null DM is tolerated here: the branch and unit lists then hold just their "all" entries, while
// the sort list and the built-in design are still loaded.
TFormRaporR::TFormRaporR(QWidget* parent) : TFormReportF(parent)
{
  setObjectName(QStringLiteral("FormRaporR"));
  setWindowTitle(QStringLiteral("Rapor Listesi"));
  SetRaporTurleri({QStringLiteral("Rapor Listesi")});
  OriginalQuery = QString::fromUtf8(kRaporSql);
  if (DM)
    QRapor.Connection = &DM->AppConnection;
  QRapor.Name = QStringLiteral("QRapor");
  QRapor.ReadOnly = true;
  AddQuery(&QRapor);
  frxDBRaporKurum.HiddenFields = frxDBKurum.HiddenFields;

  QWidget* p = PanelFiltre;
  auto* g = new QGridLayout;
  int row = 0;
  // Adds one labelled row to the grid, holding either a single control or a pair joined by "ile"
  // and closed by the text in son. The row counter is captured by reference, so the order of the
  // calls is the order on screen.
  auto satir = [&](const QString& caption, QWidget* w1, QWidget* w2 = nullptr, const QString& son = {}) {
    auto* l = new QLabel(caption, p);
    l->setBuddy(w1);
    g->addWidget(l, row, 0, Qt::AlignRight | Qt::AlignVCenter);
    if (w2) {
      auto* h = new QHBoxLayout;
      h->addWidget(w1);
      h->addWidget(new QLabel(QStringLiteral("ile"), p));
      h->addWidget(w2);
      h->addWidget(new QLabel(son, p));
      h->addStretch();
      g->addLayout(h, row, 1);
    } else {
      g->addWidget(w1, row, 1);
    }
    ++row;
  };
  EditIlkTrh = KorTarihKutusuYeni(p, QStringLiteral("EditIlkTrh"), QDate(), true);
  EditSonTrh = KorTarihKutusuYeni(p, QStringLiteral("EditSonTrh"), QDate(), true);
  satir(QStringLiteral("Rapor Tarihi"), EditIlkTrh, EditSonTrh, QStringLiteral("arası"));
  EditAltKurum = new QComboBox(p);
  EditAltKurum->setObjectName(QStringLiteral("EditAltKurum"));
  EditKurumBrm = new QComboBox(p);
  EditKurumBrm->setObjectName(QStringLiteral("EditKurumBrm"));
  // The value 0 stands for no restriction; RaporHazirla adds no condition for it. The other
  // entries carry the REF of their row.
  EditAltKurum->addItem(QStringLiteral("Tüm Şubeler"), 0);
  EditKurumBrm->addItem(QStringLiteral("Tüm Kayıtlar"), 0);
  const bool yonetici = CurrentUser.UserType == 2;
  if (DM)
    try {
      QSqlQuery q = DM->AppConnection.Exec(QStringLiteral("SELECT REF, ACK FROM TBL_KURUM_ALT ORDER BY ACK, REF"));
      while (q.next())
        EditAltKurum->addItem(q.value(1).toString(), q.value(0).toInt());
      // Users whose type is not 2 are offered just the units belonging to their own branch.
      QSqlQuery b = yonetici ? DM->AppConnection.Exec(QStringLiteral("SELECT REF, ACK FROM TBL_KURUM_BRM ORDER BY ACK, REF"))
                             : DM->AppConnection.Exec(QStringLiteral("SELECT REF, ACK FROM TBL_KURUM_BRM WHERE ALT_KURUM_REF = ? "
                                                                     "ORDER BY ACK, REF"),
                                                      {CurrentUser.SubeRef});
      while (b.next())
        EditKurumBrm->addItem(b.value(1).toString(), b.value(0).toInt());
    } catch (const EKorError&) {
      // the lists stay with their first entries
    }
  if (!yonetici) {
    // Another branch's reports are not the user's to print.
    const int i = EditAltKurum->findData(CurrentUser.SubeRef);
    EditAltKurum->setCurrentIndex(i >= 0 ? i : 0);
    EditAltKurum->setEnabled(false);
    EditAltKurum->setStyleSheet(QStringLiteral("QComboBox { background-color: aqua; color: black; }"));
  }
  EditKurumBrm->setCurrentIndex(0);
  satir(QStringLiteral("Alt Kurum / Sube"), EditAltKurum);
  satir(QStringLiteral("Kurum / Birim"), EditKurumBrm);
  EditOzelSart = new QLineEdit(p);
  EditOzelSart->setObjectName(QStringLiteral("EditOzelSart"));
  satir(QStringLiteral("Özel Şart"), EditOzelSart);
  EditSiralama = new QComboBox(p);
  EditSiralama->setObjectName(QStringLiteral("EditSiralama"));
  for (const auto& [ad, sutunlar] : kSiralar)
    EditSiralama->addItem(QString::fromUtf8(ad), QString::fromLatin1(sutunlar));
  EditSiralama->setCurrentIndex(0);
  satir(QStringLiteral("Sıralama"), EditSiralama);
  g->setColumnStretch(1, 1);
  FiltreLayout->addLayout(g);
  FiltreLayout->addStretch();

  Report1.Name = QStringLiteral("frxReport1");
  for (TKorReportDataSet* d : QList<TKorReportDataSet*>{&frxDBRaporKurum, &frxDBRaporR, &frxDBRapor})
    Report1.AddDataSet(d);
  AddReport(&Report1);
  // The built-in design goes in first, so Report1 has a layout even when RM is null; with RM, its
  // default design is loaded afterwards into the same report.
  TKorRM::LoadBuiltInDesign(kRaporNo, Report1);
  if (RM) {
    RM->LoadDefaultDesign(kRaporNo, Report1);
    RM->UserFonksiyonYukle({&Report1});
  }

  ActionTasarla->setText(QStringLiteral("Tasarla"));
  ActionTasarla->setVisible(true);
  connect(ActionTasarla, &QAction::triggered, this, [this] {
    if (EditRaporTur->currentIndex() == 0)
      RaporTasarimSec(Report1, kRaporNo);
  });
  // Drops the connections this action already has to the form; otherwise one click would also run
  // the earlier handler beside the preview.
  disconnect(ActionYazdir, &QAction::triggered, this, nullptr);
  connect(ActionYazdir, &QAction::triggered, this, [this] { ActionGosterExecute(); });
  resize(640, 360);
}

TFormRaporR::~TFormRaporR() = default;

// Returns the member Report1, which the form keeps owning and the next call prepares again, or
// null when opening or preparing failed, after the error has been shown.
TKorReport* TFormRaporR::RaporHazirla()
{
  bool hazir = false;
  try {
    QKurum.Close();
    QKurum.Open();
    QRapor.Close();
    // Parameters are bound just for the filters in use, so one left from an earlier run would have
    // no placeholder in the new SQL.
    QRapor.Params.clear();
    // The report row without its stored credential, which a typed condition may not read.
    QString sql = QString(OriginalQuery).replace(QStringLiteral("TBL_RAPOR.*"), KorKosulSutunlari(DM->AppConnection, QStringLiteral("TBL_RAPOR"))) +
                  QStringLiteral("WHERE\n  (1 = 1)");
    // Each filter adds its condition and its parameter together. The constant (1 = 1) lets all of
    // them begin with AND, whichever comes first.
    if (TarihVar(EditIlkTrh)) {
      sql += QStringLiteral("\n  AND TBL_RAPOR.TRH >= :ILK_TRH");
      QRapor.SetParam(QStringLiteral("ILK_TRH"), QDateTime(EditIlkTrh->date(), QTime(0, 0)));
    }
    if (TarihVar(EditSonTrh)) {
      // The whole last day: reports written at any hour of it.
      sql += QStringLiteral("\n  AND TBL_RAPOR.TRH < :SON_TRH");
      // With 31 March as the last day the bound is 1 April 00:00, exclusive: a report of 31 March
      // 23:59 is listed, one of 1 April 00:00 is not.
      QRapor.SetParam(QStringLiteral("SON_TRH"), QDateTime(EditSonTrh->date().addDays(1), QTime(0, 0)));
    }
    // A chosen branch also leaves out reports without a patient or unit, because their joined REF
    // is null and equals nothing.
    if (const int sube = EditAltKurum->currentData().toInt(); sube != 0) {
      sql += QStringLiteral("\n  AND TBL_KURUM_ALT.REF = :SUBE_REF");
      QRapor.SetParam(QStringLiteral("SUBE_REF"), sube);
    }
    if (const int birim = EditKurumBrm->currentData().toInt(); birim != 0) {
      sql += QStringLiteral("\n  AND TBL_KURUM_BRM.REF = :BIRIM_REF");
      QRapor.SetParam(QStringLiteral("BIRIM_REF"), birim);
    }
    const QString ozel = EditOzelSart->text().trimmed();
    // The parentheses keep an OR in the typed text inside its own condition: "A OR B" without them
    // would let rows past the date and branch filters. The line break before the closing one keeps
    // it out of a trailing -- comment.
    if (!ozel.isEmpty())
      sql += QStringLiteral("\n  AND (") + KorKosulDenetle(ozel) + QStringLiteral("\n)");
    // The sort columns come from kSiralar through the item data, never from typed text.
    sql += QStringLiteral("\nORDER BY ") + EditSiralama->currentData().toString();
    QRapor.SQL = sql;
    // Kept before the query is opened, so it holds the last SQL built even if opening fails.
    m_sonSql = sql;
    // A typed condition makes the query open through KorSaltOkunurAc, which receives the same SQL,
    // the names of the bound parameters and the opening step as a callback.
    if (ozel.isEmpty())
      QRapor.Open();
    else
      KorSaltOkunurAc(DM->AppConnection, sql, QRapor.Params.keys(), [this] { QRapor.Open(); });
    hazir = Report1.PrepareReport();
    if (!hazir)
      Prompter().Error(Report1.ErrorText(), QStringLiteral("Hata"));
  } catch (const EKorError& e) {
    // While a condition is typed, the message carries the "Özel Şart" prefix whichever step raised
    // the error.
    Prompter().Error(EditOzelSart->text().trimmed().isEmpty() ? HataMetni(e) : QStringLiteral("Özel Şart: ") + HataMetni(e));
  }
  // Reached after success and after a caught error alike, so neither query stays open behind the
  // preview.
  QRapor.Close();
  QKurum.Close();
  return hazir ? &Report1 : nullptr;
}

// The base class's step runs first. A null report needs no message here, since RaporHazirla has
// already shown one.
void TFormRaporR::ActionGosterExecute()
{
  TFormReportF::ActionGosterExecute();
  if (TKorReport* r = RaporHazirla())
    ShowReportPreview(*r, this);
}
