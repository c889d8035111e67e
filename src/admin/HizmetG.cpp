/*
 * Lists the services with their group, places of work and laboratory device, and can refresh their
 * SağlıkNet columns from a reference database. The constructor prepares the query, columns and
 * search fields for the inherited list. The refresh reads every service of the reference
 * connection and updates the local rows with the same code, one statement for each row read.
 * Events are handled between rows so that the user can stop it, and a guard object closes the
 * connection and restores the cursor at the end.
 */
#include "HizmetG.h"

#include "CurrentParam.h"
#include "DM.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "SabitListeleri.h"
#include "ScreenRegistry.h"
#include "TanimAlanlari.h"
#include "TanimOrtak.h"

#include <QAction>
#include <QApplication>
#include <QSqlQuery>
#include <QStatusBar>

TIBROVA_REGISTER_SCREEN(TFormHizmetG)

namespace {
// TBL_HIZMET_YERI is joined twice, as HY and LHY, because a service holds two separate place keys,
// ISLEM_YERI and LAB_ISLEM_YERI. The outer joins keep services that lack either one.
const QString kHizmetGSql = QStringLiteral(
    "select TBL_HIZMET.*, TBL_HIZMET_GRUP.ACK AS GRUP_ACK, TBL_HIZMET_GRUP.GRUP AS GRUP_SINIF,\n"
    "  HY.KOD AS HIZMET_YERI_KOD, HY.ADI AS HIZMET_YERI_ADI,\n"
    "  LHY.KOD AS LAB_HIZMET_YERI_KOD, LHY.ADI AS LAB_HIZMET_YERI_ADI,\n"
    "  TBL_CIHAZ.KOD AS LAB_CIHAZ_KOD, TBL_CIHAZ.ADI AS LAB_CIHAZ_ADI\n"
    "from TBL_HIZMET\n"
    "left outer join TBL_HIZMET_GRUP on TBL_HIZMET_GRUP.REF = TBL_HIZMET.HIZMET_GRUP_REF\n"
    "left outer join TBL_HIZMET_YERI HY on HY.REF = TBL_HIZMET.ISLEM_YERI\n"
    "left outer join TBL_HIZMET_YERI LHY on LHY.REF = TBL_HIZMET.LAB_ISLEM_YERI\n"
    "left outer join TBL_CIHAZ on TBL_CIHAZ.REF = TBL_HIZMET.LAB_CIHAZ_REF");

// The six SağlıkNet columns the reference database keeps for each service code.
const QStringList kSNetAlanlari = {QStringLiteral("SNET_DURUM"), QStringLiteral("SNET_SINIF"), QStringLiteral("SNET_PUAN"),
                                   QStringLiteral("SNET_EVDE"), QStringLiteral("MSVS_DURUM"), QStringLiteral("MSVS_TIP")};
}  // namespace

TFormHizmetG::TFormHizmetG(QWidget* parent) : TFormQueryG_V11(parent)
{
  setObjectName(QStringLiteral("FormHizmetG"));
  setWindowTitle(QStringLiteral("Hizmet Bilgileri"));
  TableName = QStringLiteral("TBL_HIZMET");
  if (Dm())
    Dm()->QueryEsitle(Dm()->Hizmet, QueryG);
  QueryG.SQL = kHizmetGSql;
  AutoOpenOnShow = false;
  AramaAlanlari = {QStringLiteral("TBL_HIZMET.KOD"), QStringLiteral("TBL_HIZMET.ACK")};
  Siralama = QStringLiteral("TBL_HIZMET.KOD");
  PanelFilter->show();  // the search box
  FormFClass = QStringLiteral("TFormHizmetF");
  // The description is what a reader looks for: it gets the room, not the last column.
  ListeSutunlari(this, {{QStringLiteral("KOD"), QStringLiteral("Kodu"), 80},
                        {QStringLiteral("ACK"), QStringLiteral("Açıklama"), 320},
                        {QStringLiteral("GRUP_ACK"), QStringLiteral("Grup Adı"), 180},
                        {QStringLiteral("GRUP_SINIF"), QStringLiteral("Sınıf")},
                        {QStringLiteral("KISAYOL"), QStringLiteral("Makro")},
                        {QStringLiteral("SNET_SINIF"), QStringLiteral("SNet Sınıf")},
                        {QStringLiteral("SNET_PUAN"), QStringLiteral("Puan")},
                        {QStringLiteral("DURUM"), QStringLiteral("Durum")}});
  SutunKodListesi(this, QStringLiteral("GRUP_SINIF"), SabitListe(SabitTurHizmetSinifi));
  // The status texts and codes come from the database, so this column gets its list only when
  // there is a data module.
  if (Dm()) {
    const TKayitDurumlari d = KayitDurumlari(*Dm());
    SutunKodListesi(this, QStringLiteral("DURUM"), d.Metinler, d.Degerler);
  }
  SutunBicimi(this, QStringLiteral("SNET_PUAN"), BinlikAyrac);

  ActionSNetDurumGuncelle = NewAction(this, "ActionSNetDurumGuncelle", QStringLiteral("SNet Durum Güncelle"), {},
                                      QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::ALT | Qt::Key_G));
  connect(ActionSNetDurumGuncelle, &QAction::triggered, this, [this] { ActionSNetDurumGuncelleExecute(); });
}

void TFormHizmetG::ActionSNetDurumGuncelleExecute()
{
  TDM* dm = DM;
  if (YenidenBasildi() || !dm)
    return;
  // Each service's values in a statement of their own: a stop keeps the ones taken.
  bool durdur = false;
  // The callback holds a reference to durdur, so durdur must be declared before toplu: locals are
  // destroyed in reverse order, and the flag outlives the object that may set it.
  TTopluIslem toplu(
      this, [&durdur] { durdur = true; }, ActionSNetDurumGuncelle);
  TKorConnection& ref = dm->KorvandoConnection;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The cursor comes back and the reference database is let go on every way out.
  struct TBitir {
    TKorConnection& c;
    ~TBitir()
    {
      // Runs even when the connection was never opened, as with a missing setting. The query is
      // declared inside the try block, so it is gone before its connection is closed here.
      c.Close();
      QApplication::restoreOverrideCursor();
    }
  } bitir{ref};
  try {
    // Read again on every run, so a changed setting takes effect at the next refresh. An empty one
    // is raised as EKorError and shown by the handler below.
    const QString cs = TInstallSettings::Load(CurrentParam.ProgDir).KorvandoConnection;
    if (cs.isEmpty())
      throw EKorError(QStringLiteral("Başvuru veritabanının bağlantısı kurulum ayarlarında (KorvandoConnection) yok."));
    ref.SetConnectionString(cs);
    ref.Open();
    QSqlQuery q = ref.Exec(QStringLiteral("select REF, KOD, ") + kSNetAlanlari.join(QStringLiteral(", ")) +
                           QStringLiteral(" from TBL_HIZMET"));
    // Builds "SNET_DURUM = :SNET_DURUM, SNET_SINIF = :SNET_SINIF, ..." once for all rows. Each
    // parameter carries its column's name, which is why the loop can fill the values by field
    // name.
    QStringList atamalar;
    for (const QString& f : kSNetAlanlari)
      atamalar << f + QStringLiteral(" = :") + f;
    const QString atama = atamalar.join(QStringLiteral(", "));
    for (int yapilan = 0; q.next(); ++yapilan) {
      const QString kod = q.value(1).toString();
      if (StatusBar)
        StatusBar->showMessage(kod);
      // QSqlQuery::size() is -1 when the driver cannot tell the number of rows, so the total
      // passed here may be -1.
      toplu.Ilerleme(yapilan, q.size());
      OlaylariIsle();
      // Checked after events were handled and before this row's update: the row being shown is not
      // written, and the completion message is skipped.
      if (durdur)
        return;
      // Matched by code, not by key: every local service with the code takes the values.
      TParams p{{QStringLiteral("KOD"), kod}};
      // REF and KOD are columns 0 and 1 of the select, so the listed fields start at 2: SNET_DURUM
      // is column 2 and MSVS_TIP column 7. The select uses the same list, which keeps both in
      // step.
      for (int i = 0; i < kSNetAlanlari.size(); ++i)
        p.insert(kSNetAlanlari[i], q.value(2 + i));
      // A code that no local service has changes nothing, as rows are only updated and not added.
      // A null in the reference row replaces the local value.
      dm->UpdateWhere(QStringLiteral("TBL_HIZMET"), atama, QStringLiteral("KOD = :KOD"), p);
    }
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
    return;
  }
  QApplication::beep();
  Prompter().Info(QStringLiteral("Güncelleme tamamlandı!"));
}
