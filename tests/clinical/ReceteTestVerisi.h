#pragma once
#include "DM.h"

#include "QueryG.h"
#include "Tuslar.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QMenu>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QStringList>
#include <QVariant>

// Prescriptions and their rows for the prescription list's tests.
namespace ReceteTestVerisi {

// A prescription of the admission (its patient and doctor), of the type, state and date.
inline int Recete(TDM& dm, int hstkabul, int tur, int durum, const QDateTime& tarih, const QString& eNo = {})
{
  const int ref = dm.GetREF(QStringLiteral("TBL_RECETE"));
  dm.AppConnection.Exec(
      QStringLiteral("INSERT INTO TBL_RECETE (REF, HSTKABUL_REF, KIMLIK_REF, DOKTOR_REF, RECETE_TARIHI, RECETE_TURU, "
                     "RECETE_ALT_TURU, PROVIZYON_TIPI, MEDULA_DURUM, ERECETE_NO, SERI_NO) SELECT ?, REF, KIMLIK_REF, "
                     "DOKTOR_REF, ?, ?, 1, 1, ?, ?, '' FROM TBL_HSTKABUL WHERE REF = ?"),
      {ref, tarih, tur, durum, eNo.isEmpty() ? QVariant() : QVariant(eNo), hstkabul});
  return ref;
}

// A row (TIP 1 diagnosis, 2 drug, 3 prescription note, 4 drug note of satirRef).
inline int Satir(TDM& dm, int recete, int tip, int sira, const QString& kod, const QString& ack, const QVariant& durum,
                 int satirRef = 0, double doz2 = 0.5)
{
  const int ref = dm.GetREF(QStringLiteral("TBL_RECETE_SATIR"));
  dm.AppConnection.Exec(
      QStringLiteral("INSERT INTO TBL_RECETE_SATIR (REF, RECETE_REF, TIP, SIRA, KOD, ACIKLAMA, SATIR_REF, MEDULA_DURUM, "
                     "ACIKLAMA_TURU, ADET, KULLANIM_SEKLI, KULLANIM_DOZ1, KULLANIM_DOZ2, KULLANIM_PERIYOT, "
                     "KULLANIM_PERIYOT_BIRIMI, GERI_ODEME_KAPSAMINDA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 99, 1, 1, 3, ?, 1, 3, 'E')"),
      {ref, recete, tip, sira, kod.isEmpty() ? QVariant() : QVariant(kod), ack, satirRef ? QVariant(satirRef) : QVariant(),
       durum, doz2});
  return ref;
}

// The rows' states in TIP, SIRA order (-1 for none).
inline QStringList Durumlar(TDM& dm, int recete)
{
  QStringList r;
  QSqlQuery q = dm.AppConnection.Exec(
      QStringLiteral("SELECT COALESCE(MEDULA_DURUM, -1) FROM TBL_RECETE_SATIR WHERE RECETE_REF = ? ORDER BY TIP, SIRA"), {recete});
  while (q.next())
    r << q.value(0).toString();
  return r;
}

// The list's current row moved to the prescription with Ctrl+Home and Down, as the doctor does.
inline bool SatiraGit(TFormQueryG& g, int Ref)
{
  g.DBGrid->setFocus();
  QTest::keyClick(g.DBGrid, Qt::Key_Home, Qt::ControlModifier);
  for (int i = 0; i < g.QueryG.RecordCount() && g.CurrentRef() != Ref; ++i)
    QTest::keyClick(g.DBGrid, Qt::Key_Down);
  return g.CurrentRef() == Ref;
}

// The tool button's drop-down opened by its arrow and the item taken with Down and Enter;
// false when the menu did not open or has no such item.
inline bool MenudenSec(QToolButton* Dugme, const QString& Oge)
{
  bool secildi = false;
  if (!Dugme)
    return false;
  ::MenudenSec(Oge, [&secildi] { secildi = true; });
  QTest::mouseClick(Dugme, Qt::LeftButton, {}, QPoint(Dugme->width() - 3, Dugme->height() / 2));
  return secildi;
}

// The grid's context menu opened from the keyboard on the current row and the item taken.
inline bool BaglamMenusundenSec(TFormQueryG& g, const QString& Oge)
{
  bool secildi = false;
  ::MenudenSec(Oge, [&secildi] { secildi = true; });
  MenuTusu(g.DBGrid);
  return secildi;
}

}  // namespace ReceteTestVerisi
