/*
 * Lists the account rows of TBL_HESAP and opens TFormThkHesPlnF to edit one. The constructor sets
 * the query, order, columns and code names that the base list works with.
 */
#include "ThkHesPlnG.h"

#include "DM.h"
#include "ScreenRegistry.h"
#include "TanimOrtak.h"
#include "ThkHesPlnF.h"

TIBROVA_REGISTER_SCREEN(TFormThkHesPlnG)

TFormThkHesPlnG::TFormThkHesPlnG(QWidget* parent) : TFormQueryG(parent)
{
  setObjectName(QStringLiteral("FormThkHesPlnG"));
  setWindowTitle(QStringLiteral("Tahakkuk Hesap Planı"));
  QueryG.SQL = QStringLiteral("select * from TBL_HESAP");
  TableName = QStringLiteral("TBL_HESAP");
  // Sorts by group, then debit or credit part, then position. Within a group this is the order in
  // which the memorandum in ThkKapa.cpp reads the rows.
  Siralama = QStringLiteral("OZEL, TUR, SIRA, KOD");
  if (Dm())
    Dm()->QueryEsitle(Dm()->Hesap, QueryG);
  ListeSutunlari(this, {{QStringLiteral("KOD"), QStringLiteral("Kodu")},
                        {QStringLiteral("ACK"), QStringLiteral("Açıklama")},
                        {QStringLiteral("TUR"), QStringLiteral("Türü")},
                        {QStringLiteral("SIRA"), QStringLiteral("Sıra")},
                        {QStringLiteral("AYRINTI"), QStringLiteral("Ayrıntı Kodu")},
                        {QStringLiteral("OZEL"), QStringLiteral("Grup")},
                        {QStringLiteral("KOD1"), QStringLiteral("Kod 1")},
                        {QStringLiteral("KOD2"), QStringLiteral("Kod 2")},
                        {QStringLiteral("KOD3"), QStringLiteral("Kod 3")},
                        {QStringLiteral("OZELKOD1"), QStringLiteral("Özel Kod 1")},
                        {QStringLiteral("OZELKOD2"), QStringLiteral("Özel Kod 2")},
                        {QStringLiteral("OZELKOD3"), QStringLiteral("Özel Kod 3")}});
  // The names come from the edit screen, so 0 and 1 read the same in both places.
  SutunKodListesi(this, QStringLiteral("TUR"), TFormThkHesPlnF::TurAdlari(), {0, 1});
  // Shorter names than the edit screen's for the same codes 1 and 2; a new group must be added in
  // both.
  SutunKodListesi(this, QStringLiteral("OZEL"), {QStringLiteral("Normal Thk"), QStringLiteral("Ödeneği Olm.")}, {1, 2});
  FormF = new TFormThkHesPlnF(this);
  resize(900, 480);
}

TFormThkHesPlnG::~TFormThkHesPlnG() = default;  // the edit screen is a child of the list
