/*
 * Shows the price types as a list and fills an empty price type table from the settings row. The
 * constructor sets the query, table and sort column and creates the edit form as a child of the
 * list. showEvent runs the filling before the base class handles the event, so new rows are in the
 * table by then.
 */
#include "FiyatTuruG.h"

#include "DM.h"
#include "FiyatTuruF.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "ScreenRegistry.h"
#include "TanimAlanlari.h"
#include "TanimOrtak.h"

#include <QSqlQuery>

TIBROVA_REGISTER_SCREEN(TFormFiyatTuruG)

TFormFiyatTuruG::TFormFiyatTuruG(QWidget* parent) : TFormQueryG(parent)
{
  setObjectName(QStringLiteral("FormFiyatTuruG"));
  setWindowTitle(QStringLiteral("Fiyat Türleri"));
  QueryG.SQL = QStringLiteral("select REF, ADI, KDV_ORANI, CARPAN from TBL_FIYAT_TURU");
  TableName = QStringLiteral("TBL_FIYAT_TURU");
  Siralama = QStringLiteral("REF");
  if (Dm())
    Dm()->QueryEsitle(Dm()->FiyatTuru, QueryG);
  ListeSutunlari(this, {{"ADI", "Fiyat Adı"}, {"KDV_ORANI", "KDV Oranı"}, {"CARPAN", "Çarpan"}, {"REF", ""}});
  FormF = new TFormFiyatTuruF(this);
}

int TFormFiyatTuruG::FiyatTurleriniOlustur(TDM& dm)
{
  // One existing row is enough to stop here, so the filling can be tried at each showing without
  // adding a type twice.
  if (dm.RecordCountBySql(QStringLiteral("TBL_FIYAT_TURU"), QString()) > 0)
    return 0;
  // The price names are optional columns of the settings row: a missing one counts as empty.
  dm.AppConnection.ForgetTableInfo(QStringLiteral("TBL_PARAM"));  // an upgrade may have added them
  const auto& info = dm.AppConnection.TableInfo(QStringLiteral("TBL_PARAM"));
  QStringList columns;
  for (int i = 1; i <= 10; ++i) {
    const QString c = QStringLiteral("FIYAT_ADI%1").arg(i);
    if (info.IndexOf(c) >= 0)
      columns << c;
  }
  if (columns.isEmpty())
    return 0;
  QSqlQuery q = dm.AppConnection.Exec(QStringLiteral("select %1 from TBL_PARAM order by REF limit 1").arg(columns.join(QStringLiteral(", "))));
  QVariantList names;
  if (q.next())
    for (int c = 0; c < columns.size(); ++c)
      names << q.value(c);
  q.finish();
  int added = 0;
  TekIslemde(dm, [&] {
    for (int c = 0; c < names.size(); ++c) {
      const QString name = names[c].toString().trimmed();
      if (name.isEmpty())
        continue;
      // "FIYAT_ADI" has nine characters, so "FIYAT_ADI7" gives 7. The key follows the column's
      // number and not its place in the list, which differs when a column is missing.
      const int i = columns[c].mid(9).toInt();
      dm.KayitEkle(dm.FiyatTuru, {QStringLiteral("REF"), QStringLiteral("ADI")}, {i, name});
      ++added;
    }
  });
  return added;
}

void TFormFiyatTuruG::showEvent(QShowEvent* e)
{
  if (Dm()) {
    try {
      FiyatTurleriniOlustur(*Dm());
    } catch (const EKorError& ex) {
      // The error is shown but not passed on, so the list still opens.
      Prompter().Error(KorUserMessage(ex));
    }
  }
  TFormQueryG::showEvent(e);
}
