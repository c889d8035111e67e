/*
 * Edits one row of the accrual account plan. The constructor lays the fields out in two columns
 * and binds each box to a column of the row through QueryFSrc, so the boxes need no copying code
 * of their own. Saving first checks the length of the code and then hands over to the base screen.
 */
#include "ThkHesPlnF.h"

#include "DM.h"
#include "KorFieldLink.h"
#include "KorPrompter.h"
#include "ScreenRegistry.h"
#include "TanimOrtak.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>

TIBROVA_REGISTER_SCREEN(TFormThkHesPlnF)

namespace {
constexpr int kKodUzunluk = 5;
}

const QStringList& TFormThkHesPlnF::TurAdlari()
{
  static const QStringList l{QStringLiteral("Borç Kısmı"), QStringLiteral("Alacak Kısmı")};
  return l;
}

const QStringList& TFormThkHesPlnF::GrupAdlari()
{
  // These names stand for the codes 1 and 2, not 0 and 1, so a list index is one less than the
  // stored OZEL.
  static const QStringList l{QStringLiteral("Normal Tahakkuk"), QStringLiteral("Ödeneği Olmayan")};
  return l;
}

TFormThkHesPlnF::TFormThkHesPlnF(QWidget* parent) : TFormQueryF(parent)
{
  setObjectName(QStringLiteral("FormThkHesPlnF"));
  setWindowTitle(QStringLiteral("Tahakkuk Hesap Girişi"));
  if (DM)
    QueryEsitle(DM->Hesap);
  const auto [sol, sag] = IkiSutun();
  // Builds a text box, binds it to its column and adds its labelled row, so a field of the plan
  // takes one call.
  auto kutu = [this](QFormLayout* f, const QString& etiket, const char* name, const QString& field) {
    auto* e = new QLineEdit(GroupBox1);
    e->setObjectName(QString::fromLatin1(name));
    QueryFSrc->Bind(e, field);
    f->addRow(etiket, e);
    return e;
  };
  EditKOD = kutu(sol, QStringLiteral("Kod"), "EditKOD", QStringLiteral("KOD"));
  EditACK = kutu(sol, QStringLiteral("Açıklama"), "EditACK", QStringLiteral("ACK"));
  EditACK->setMinimumWidth(260);
  BuyukHarfKutusu(EditACK);
  EditAYRINTI = kutu(sol, QStringLiteral("Ayrıntı Kod"), "EditAYRINTI", QStringLiteral("AYRINTI"));
  EditSIRA = kutu(sol, QStringLiteral("Sıra"), "EditSIRA", QStringLiteral("SIRA"));
  EditTUR = KodKutusu(GroupBox1, "EditTUR", TurAdlari(), {0, 1}, false);
  QueryFSrc->Bind(EditTUR, QStringLiteral("TUR"));
  sol->addRow(QStringLiteral("Tür"), EditTUR);
  // Names and codes pair by position: "Normal Tahakkuk" stores 1 and "Ödeneği Olmayan" stores 2.
  EditOZEL = KodKutusu(GroupBox1, "EditOZEL", GrupAdlari(), {1, 2}, false);
  QueryFSrc->Bind(EditOZEL, QStringLiteral("OZEL"));
  sol->addRow(QStringLiteral("Özel Kod"), EditOZEL);
  EditKOD1 = kutu(sag, QStringLiteral("Kod 1:"), "EditKOD1", QStringLiteral("KOD1"));
  EditKOD2 = kutu(sag, QStringLiteral("Kod 2:"), "EditKOD2", QStringLiteral("KOD2"));
  EditKOD3 = kutu(sag, QStringLiteral("Kod 3:"), "EditKOD3", QStringLiteral("KOD3"));
  EditOZELKOD1 = kutu(sag, QStringLiteral("Özel Kod 1:"), "EditOZELKOD1", QStringLiteral("OZELKOD1"));
  EditOZELKOD2 = kutu(sag, QStringLiteral("Özel Kod 2:"), "EditOZELKOD2", QStringLiteral("OZELKOD2"));
  EditOZELKOD3 = kutu(sag, QStringLiteral("Özel Kod 3:"), "EditOZELKOD3", QStringLiteral("OZELKOD3"));
}

bool TFormThkHesPlnF::ActionKaydetExecute()
{
  // Spaces at the ends are not counted: "12345 " passes with five characters, "123456" is stopped
  // and the focus goes back to the box.
  if (EditKOD->text().trimmed().size() > kKodUzunluk) {
    Prompter().Warning(QStringLiteral("\"Kod\" en çok %1 karakter olabilir.").arg(kKodUzunluk));
    EditKOD->setFocus();
    return false;
  }
  return TFormQueryF::ActionKaydetExecute();
}
