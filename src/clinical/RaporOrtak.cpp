/*
 * Stores a report follow-up number in the RAPOR_NO field of the first patient row that matches the
 * caller's condition, with the user's consent before anything is read or written.
 */
#include "RaporOrtak.h"

#include "DM.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "TanimOrtak.h"

namespace RaporOrtak {

QString DegistirmeSorusu(const QString& Eski, const QString& Yeni)
{
  return QStringLiteral("Bu sicile işlenmiş \"") + Eski +
         QStringLiteral("\" nolu rapor takip numarası var. Bu rapor takip numarası yerine \"") + Yeni +
         QStringLiteral("\" numarasının işlenmesini istiyor musunuz?");
}

bool RaporNoSicileIsle(TDM& Dm, const QString& Kosul, const TParams& Params, const QString& RaporTakip)
{
  if (!Prompter().Confirm(QStringLiteral("Bu rapor takip numarasını sicil kartına işlemek istiyor musunuz?")))
    return false;
  try {
    TKorQuery q;
    Dm.QueryEsitle(Dm.Kimlik, q);
    q.SetTableName(QStringLiteral("TBL_KIMLIK"));
    // Kosul is joined into the SQL as text, so it must be a complete, non-empty condition whose
    // values arrive through Params.
    q.SQL = QStringLiteral("select * from TBL_KIMLIK where ") + Kosul + QStringLiteral(" order by REF");
    q.Params = Params;
    q.Open();
    if (q.IsEmpty()) {
      Prompter().Error(QStringLiteral("Kimlik kaydı bulunamadı!"));
      return false;
    }
    q.First();
    const QString eski = q.FieldByName(QStringLiteral("RAPOR_NO")).AsString().trimmed();
    // Trimming makes a number of blanks count as empty, so it is overwritten without the second
    // question; an identical number still raises it.
    if (!eski.isEmpty() && !Prompter().Confirm(DegistirmeSorusu(eski, RaporTakip)))
      return false;
    q.Edit();
    q.FieldByName(QStringLiteral("RAPOR_NO")).SetValue(RaporTakip);
    q.Post();
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
    return false;
  }
  Prompter().Info(QStringLiteral("Rapor numarası hasta dosyasına işlendi!"));
  return true;
}

}  // namespace RaporOrtak
