// The definition pickers: each opens its list screen in select mode and hands back the
// chosen row. A picker is usable once its list screen is registered.
#include "Pickers.h"

#include "QueryG_V11.h"
#include "ScreenRegistry.h"

#include <QAction>
#include <QLineEdit>
#include <QTableView>
#include <QVariant>

namespace {

// Actions are given by name because a definition knows its list screen only by its class name, so
// these strings have to match the names the screen's actions carry.
const QString kSil = QStringLiteral("ActionKayitSil");
const QString kDegistir = QStringLiteral("ActionKayitDegistir");
const QString kIptal = QStringLiteral("ActionKayitIptal");
const QString kEkle = QStringLiteral("ActionKayitEkle");

// Returns null for a list that is not a TFormQueryG_V11. The two helpers below use that null to
// tell the newer kind of list from the older, so test the result before using it.
TFormQueryG_V11* Yeni(TFormQueryG* l)
{
  return qobject_cast<TFormQueryG_V11*>(l);
}

// The search box of a newer list gets the text; its typing pause then searches.
void AramaKutusu(TFormQueryG* l, const QString& text)
{
  // A list of the older kind has no EditArama: the text is then dropped without a message.
  if (auto* v = Yeni(l))
    v->EditArama->setText(text);
}

// Searches in whichever way the list knows: a newer list through its own find action, any other by
// KapatAc(true). Text that should count in this search has to be put in the box before the call.
void Bul(TFormQueryG* l)
{
  if (auto* v = Yeni(l))
    v->ActionBulExecute();
  else
    l->KapatAc(true);
}

// Gives the value as an integer key, or 0 when it is null or no number: "12" gives 12, "A12" gives
// 0. The callers pass that 0 straight to LocateRef.
int AnahtarMi(const QVariant& v)
{
  bool ok = false;
  const int k = v.toInt(&ok);
  return ok ? k : 0;
}

int Sec(const TPickerTanim& t, QVariant& v, int mode)
{
  return ListedenSec(t, v, mode);
}

}  // namespace

TIBROVA_REGISTER_PICKER(HizmetSec, TFormHizmetG, [](QVariant& v, int mode, const QString&) {
  // The definition is static: built at this picker's first call and used again by the later ones.
  // Its function therefore captures nothing and gets value and mode as arguments; a captured v
  // would stay tied to the first call.
  static const TPickerTanim t{QStringLiteral("TFormHizmetG"),
                              {kSil, kDegistir, kIptal, kEkle, QStringLiteral("ActionSNettenOku")},
                              {QStringLiteral("REF"), QStringLiteral("KOD"), QStringLiteral("ACK")},
                              false,
                              true,
                              [](TFormQueryG* l, const QVariant& value, int m) {
                                // With no value there is nothing to search for, so the function
                                // leaves early: no search runs here, and AutoOpenOnShow is cleared
                                // too.
                                if (value.isNull()) {
                                  l->AutoOpenOnShow = false;
                                  return;
                                }
                                // In modes 1 and 2 the value is search text and goes into the box
                                // before Bul. In other modes the search runs with the box as it
                                // stands, and the value only had to be non-null.
                                if (m == 1 || m == 2)
                                  AramaKutusu(l, value.toString());
                                Bul(l);
                              }};
  return Sec(t, v, mode);
})

TIBROVA_REGISTER_PICKER(HizmetGrupSec, TFormHizmetGrupG, [](QVariant& v, int mode, const QString&) {
  static const TPickerTanim t{QStringLiteral("TFormHizmetGrupG"),
                              {kSil, kDegistir, kIptal, kEkle},
                              {QStringLiteral("REF"), QStringLiteral("KOD"), QStringLiteral("ACK"), QStringLiteral("GRUP")},
                              false,
                              true,
                              [](TFormQueryG* l, const QVariant& value, int) {
                                if (value.isNull()) {
                                  l->AutoOpenOnShow = false;
                                  return;
                                }
                                // Search first, then locate: the row is looked for among those the
                                // search brings in. The value is a key here whatever the mode.
                                Bul(l);
                                l->LocateRef(AnahtarMi(value));
                              }};
  return Sec(t, v, mode);
})

TIBROVA_REGISTER_PICKER(EtkinMaddeSec, TFormEtkinMaddeG, [](QVariant& v, int mode, const QString&) {
  static const TPickerTanim t{QStringLiteral("TFormEtkinMaddeG"),
                              {},
                              {QStringLiteral("REF"), QStringLiteral("KOD"), QStringLiteral("ADI")},
                              false,
                              false,
                              [](TFormQueryG* l, const QVariant& value, int) {
                                l->KapatAc(true);
                                // Sorted before the row is looked up, so the position found is not
                                // disturbed by a later reordering. The lookup goes by KOD, not by
                                // REF, so the value expected here is a code.
                                l->Sirala(QStringLiteral("KOD"));
                                if (!value.isNull())
                                  PickerSatiraGit(l, QStringLiteral("KOD"), value.toString(), true);
                              }};
  return Sec(t, v, mode);
})

TIBROVA_REGISTER_PICKER(IcdSec, TFormIcdTanimG, [](QVariant& v, int mode, const QString&) {
  static const TPickerTanim t{QStringLiteral("TFormIcdTanimG"),
                              {},
                              {QStringLiteral("REF"), QStringLiteral("KOD"), QStringLiteral("ACK")},
                              false,
                              false,
                              [](TFormQueryG* l, const QVariant& value, int m) {
                                Bul(l);  // the box is empty: the first rows within the limit
                                l->Sirala(QStringLiteral("ACK"));
                                // Mode 0 brings a key and goes to its row. In the other modes the
                                // value is text; it enters the box after Bul, so the narrower
                                // search comes from the box itself.
                                if (m == 0)
                                  l->LocateRef(AnahtarMi(value));
                                else if (!value.isNull())
                                  AramaKutusu(l, value.toString());
                              }};
  return Sec(t, v, mode);
})

TIBROVA_REGISTER_PICKER(IlacGrupSec, TFormIlacGrupG, [](QVariant& v, int mode, const QString&) {
  static const TPickerTanim t{QStringLiteral("TFormIlacGrupG"),
                              {},
                              {QStringLiteral("REF"), QStringLiteral("KOD"), QStringLiteral("ACK")},
                              false,
                              true,
                              [](TFormQueryG* l, const QVariant& value, int) {
                                // Only opens the list and goes to the row with the given code. No
                                // order is set, unlike in the pickers that call Sirala.
                                l->KapatAc(true);
                                if (!value.isNull())
                                  PickerSatiraGit(l, QStringLiteral("KOD"), value.toString());
                              }};
  return Sec(t, v, mode);
})

TIBROVA_REGISTER_PICKER(IlacSec, TFormIlacTanimG, [](QVariant& v, int mode, const QString&) {
  static const TPickerTanim t{QStringLiteral("TFormIlacTanimG"),
                              {},
                              {QStringLiteral("REF"), QStringLiteral("KOD"), QStringLiteral("ADI")},
                              false,
                              false,
                              [](TFormQueryG* l, const QVariant& value, int) {
                                // Neither KapatAc nor Bul is called here. With a value, the search
                                // is left to the box's typing pause; with null, only the order is
                                // set.
                                l->Sirala(QStringLiteral("KOD"));
                                if (!value.isNull())
                                  AramaKutusu(l, value.toString());
                              }};
  return Sec(t, v, mode);
})

TIBROVA_REGISTER_PICKER(KurumBirimSec, TFormKurumBirimG, [](QVariant& v, int mode, const QString&) {
  static const TPickerTanim t{QStringLiteral("TFormKurumBirimG"),
                              {},
                              {QStringLiteral("REF")},
                              true,
                              false,
                              [](TFormQueryG* l, const QVariant& value, int) {
                                // The order is settled before KapatAc opens the list, and the row
                                // is located last, once both are done.
                                l->Sirala(QString());  // in the order of the list's query
                                l->KapatAc(true);
                                l->LocateRef(AnahtarMi(value));
                              }};
  return Sec(t, v, mode);
})

TIBROVA_REGISTER_PICKER(OzellikSec, TFormOzellikG, [](QVariant& v, int mode, const QString&) {
  static const TPickerTanim t{QStringLiteral("TFormOzellikG"),
                              {kEkle, kSil},
                              {QStringLiteral("REF"), QStringLiteral("KOD"), QStringLiteral("ACK"),
                               QStringLiteral("DEGER_TIP"), QStringLiteral("OTOMATIK_GOSTER")},
                              false,
                              false,
                              [](TFormQueryG* l, const QVariant&, int) {
                                // The action's Tag is set on this one list instance, before it is
                                // opened. The value passed in is ignored, so no row is looked for.
                                l->ActionKayitDegistir->setProperty("Tag", 1);  // shows the row, no editing
                                l->KapatAc(true);
                                l->Sirala(QStringLiteral("KOD"));
                              }};
  return Sec(t, v, mode);
})

TIBROVA_REGISTER_PICKER(PersonelSec, TFormPersonelG, [](QVariant& v, int mode, const QString&) {
  static const TPickerTanim t{QStringLiteral("TFormPersonelG"),
                              {},
                              {QStringLiteral("REF")},
                              true,
                              false,
                              [](TFormQueryG* l, const QVariant& value, int) {
                                // Opened and sorted before the fallback below, because which row
                                // counts as the first depends on the order by ADISOYADI.
                                l->KapatAc(true);
                                l->Sirala(QStringLiteral("ADISOYADI"));
                                // No key, or one no row has: the first row as the grid shows them.
                                if (value.isNull() || !l->LocateRef(AnahtarMi(value))) {
                                  // DataRow turns a row of the grid into a record of the query;
                                  // the two differ once the list is sorted. A negative result
                                  // means there is no such row, as in an empty list.
                                  const int row = l->DataRow(0);
                                  if (row >= 0) {
                                    // The query's record and the grid's selection are set
                                    // together: row is the record number, 0 the grid row showing
                                    // it. Setting just one would leave the highlighted row and the
                                    // current record apart.
                                    l->QueryG.SetRecNo(row);
                                    l->DBGrid->selectRow(0);
                                  }
                                }
                              }};
  return Sec(t, v, mode);
})
