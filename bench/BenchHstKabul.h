#pragma once
// What the benchmarks of the admissions list share (on its own and embedded in the reception
// desk): the minimal statement for a search's rows, and the keys a statement returns.
#include "KorConnection.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <algorithm>

// The name and the surname of patient g as SQL: Turkish letters, 20 names, surnames of 400
// forms.
#define TIBROVA_BENCH_ADLAR                                                                                                  \
  "(array['AHMET','MEHMET','AYŞE','FATMA','İSMAİL','ÖZLEM','ÇAĞRI','ŞULE','EMRE','ZEYNEP','İBRAHİM','ELİF',"       \
  "'MUSTAFA','HATİCE','ÖMER','EMİNE','HÜSEYİN','SEDA','KADİR','GÜL'])[1 + g % 20], "                                  \
  "(array['YILMAZ','KAYA','DEMİR','ŞAHİN','ÇELİK','YILDIZ','YILDIRIM','ÖZTÜRK','AYDIN','ÖZDEMİR','ARSLAN',"         \
  "'DOĞAN','KILIÇ','ASLAN','ÇETİN','KARA','KOÇ','KURT','ÖZKAN','ŞİMŞEK'])[1 + (g / 20) % 20] || "                   \
  "(array['','OĞLU','ER','GİL','CAN','TAŞ','SOY','KAN','ALP','TEKİN','BAŞ','EL','ÖZ','SU','TUNA','AY','IŞIK','ÇAM'," \
  "'ERDEM','UÇAR'])[1 + (g / 400) % 20]"

// The list's statement with its inner query (filters, order and row limit) replaced by the one
// condition of a search, joined only to the table that condition reads: the same columns,
// sums, order and limit, the least the server can do for these rows. With `patientsFirst` (a
// condition on the patients' columns alone) the patients are found first, through their own
// index, and then their admissions through theirs: what a careful DBA writes for a condition
// few patients meet, where the planner left alone may walk the admissions by date instead.
inline QString HstKabulEnAz(const QString& listSql, const QString& join, const QString& cond, bool patientsFirst = false)
{
  if (patientsFirst)
    return HstKabulEnAz(listSql, QString(),
                        QStringLiteral("TBL_HSTKABUL.KIMLIK_REF = any (array(select TBL_KIMLIK.REF from TBL_KIMLIK where ") +
                            cond + QStringLiteral("))"));
  const qsizetype a = listSql.indexOf(QStringLiteral("\nfrom (")) + 7;
  const qsizetype b = listSql.indexOf(QStringLiteral("\n) TBL_HSTKABUL"), a);
  const qsizetype l = listSql.lastIndexOf(QStringLiteral("\nlimit "), b);
  qsizetype e = l + 7;
  while (l > a && e < b && listSql.at(e).isDigit())
    ++e;
  return listSql.left(a) + QStringLiteral("select TBL_HSTKABUL.* from TBL_HSTKABUL") + join + QStringLiteral("\nwhere ") +
         cond + QStringLiteral("\norder by TBL_HSTKABUL.TRH DESC") + (l > a ? listSql.mid(l, e - l) : QString()) +
         listSql.mid(b);
}

// The keys a statement returns, sorted.
inline QList<qint64> SiraliRefler(TKorConnection& c, const QString& sql)
{
  QList<qint64> r;
  QSqlQuery q = c.Exec(sql);
  const int i = q.record().indexOf(QStringLiteral("ref"));
  while (q.next())
    r << q.value(i).toLongLong();
  std::sort(r.begin(), r.end());
  return r;
}
// The keys of a list's rows, sorted.
template <class G>
QList<qint64> SiraliRefler(G& g)
{
  QList<qint64> r;
  const int i = g.QueryG.FindField(QStringLiteral("REF"));
  for (int k = 0; k < g.QueryG.RecordCount(); ++k)
    r << g.QueryG.ValueAt(k, i).toLongLong();
  std::sort(r.begin(), r.end());
  return r;
}
