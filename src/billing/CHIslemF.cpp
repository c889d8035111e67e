/*
 * Builds the two-column edit form for one account movement and binds its inputs to the fields of
 * the row through QueryFSrc. The constructor creates and binds the boxes, and the movement types
 * come from a fixed list at that point. The payment types come from the database, so their box
 * stays empty until FormShow fills it and refreshes the bindings. Loading and saving the row are
 * left to the base class TFormQueryF.
 */
#include "CHIslemF.h"

#include "DM.h"
#include "KorFieldLink.h"
#include "KorGirdi.h"
#include "SabitListeleri.h"
#include "ScreenRegistry.h"
#include "TanimOrtak.h"
#include "KorGirdi.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>

TIBROVA_REGISTER_SCREEN(TFormCHIslemF)

TFormCHIslemF::TFormCHIslemF(QWidget* parent) : TFormQueryF(parent)
{
  setObjectName(QStringLiteral("FormCHIslemF"));
  setWindowTitle(QStringLiteral("Cari Hesap İşlemi"));
  // The form can be built without a data module; its boxes are then created and bound all the
  // same.
  if (DM)
    QueryEsitle(DM->CHIslem);

  const auto [sol, sag] = IkiSutun();
  // Creates, names and binds a text box in one step, so a box made here cannot be left without its
  // field.
  auto kutu = [this](const char* name, const QString& field) {
    auto* e = new QLineEdit(GroupBox1);
    e->setObjectName(QString::fromLatin1(name));
    QueryFSrc->Bind(e, field);
    return e;
  };
  // The format shows the day only; the hour has a box of its own, EditSAAT.
  auto tarih = [this](const char* name, const QString& field) {
    auto* d = KorTarihSaatKutusuYeni(GroupBox1, QString::fromLatin1(name), QStringLiteral("dd.MM.yyyy"));
    QueryFSrc->Bind(d, field);
    return d;
  };

  // The named movement types only.
  QStringList adlar;
  QVariantList degerler;
  const QStringList& turler = SabitListe(SabitTurCHIslemTip);
  // The stored code is the position in the list, so blank entries are skipped without renumbering.
  // A list of "X", "", "Y" offers X with code 0 and Y with code 2.
  for (int i = 0; i < turler.size(); ++i)
    if (!turler[i].isEmpty()) {
      adlar << turler[i];
      degerler << i;
    }
  EditTIP = KodKutusu(GroupBox1, "EditTIP", adlar, degerler, true);
  QueryFSrc->Bind(EditTIP, QStringLiteral("TIP"));
  sol->addRow(QStringLiteral("İşlem Türü"), EditTIP);
  EditTRH = tarih("EditTRH", QStringLiteral("TRH"));
  sol->addRow(QStringLiteral("Tarih"), EditTRH);
  EditSAAT = kutu("EditSAAT", QStringLiteral("SAAT"));
  KorSaatMetniKutusu(EditSAAT, QStringLiteral("Saat"));
  sol->addRow(QStringLiteral("Saat"), EditSAAT);
  EditFIS = kutu("EditFIS", QStringLiteral("FIS"));
  sol->addRow(QStringLiteral("Fiş No"), EditFIS);
  EditPERSONEL_REF = kutu("EditPERSONEL_REF", QStringLiteral("PERSONEL_REF"));
  sol->addRow(QStringLiteral("Personel Referans"), EditPERSONEL_REF);
  EditVEZNE_REF = kutu("EditVEZNE_REF", QStringLiteral("VEZNE_REF"));
  sol->addRow(QStringLiteral("Vezne Ref."), EditVEZNE_REF);
  EditCARI_REF = kutu("EditCARI_REF", QStringLiteral("CARI_REF"));
  sol->addRow(QStringLiteral("Cari Ref (Protokol)"), EditCARI_REF);
  EditKAYNAK_TIP = kutu("EditKAYNAK_TIP", QStringLiteral("KAYNAK_TIP"));
  sol->addRow(QStringLiteral("KAYNAK TIP"), EditKAYNAK_TIP);
  EditKAYNAK_REF = kutu("EditKAYNAK_REF", QStringLiteral("KAYNAK_REF"));
  sol->addRow(QStringLiteral("KAYNAK REF"), EditKAYNAK_REF);
  EditHIZMET_REF = kutu("EditHIZMET_REF", QStringLiteral("HIZMET_REF"));
  sol->addRow(QStringLiteral("HIZMET REF"), EditHIZMET_REF);

  EditHIZMET_ACK = kutu("EditHIZMET_ACK", QStringLiteral("HIZMET_ACK"));
  EditHIZMET_ACK->setMinimumWidth(260);
  sag->addRow(QStringLiteral("Hizmet Adı"), EditHIZMET_ACK);
  EditACK1 = kutu("EditACK1", QStringLiteral("ACK1"));
  sag->addRow(QStringLiteral("ACK1"), EditACK1);
  EditACK2 = kutu("EditACK2", QStringLiteral("ACK2"));
  sag->addRow(QStringLiteral("Açıklama 2"), EditACK2);
  // Bound while still empty; FormShow adds the entries.
  EditODEME_TUR_REF = new QComboBox(GroupBox1);
  EditODEME_TUR_REF->setObjectName(QStringLiteral("EditODEME_TUR_REF"));
  QueryFSrc->Bind(EditODEME_TUR_REF, QStringLiteral("ODEME_TUR_REF"));
  sag->addRow(QStringLiteral("Ödeme Türü"), EditODEME_TUR_REF);
  EditVADE_TRH = tarih("EditVADE_TRH", QStringLiteral("VADE_TRH"));
  sag->addRow(QStringLiteral("Vade Tarihi"), EditVADE_TRH);
  EditDURUM = kutu("EditDURUM", QStringLiteral("DURUM"));
  sag->addRow(QStringLiteral("Durum"), EditDURUM);
  // Derived from "Tutar" by the table's rule when the row is saved: shown, never typed.
  EditBORC = kutu("EditBORC", QStringLiteral("BORC"));
  // Disabled but still bound, so the box shows the row's value and takes no typing.
  EditBORC->setEnabled(false);
  sag->addRow(QStringLiteral("Borç"), EditBORC);
  EditALACAK = kutu("EditALACAK", QStringLiteral("ALACAK"));
  EditALACAK->setEnabled(false);
  sag->addRow(QStringLiteral("Alacak"), EditALACAK);
  EditTUTAR = kutu("EditTUTAR", QStringLiteral("TUTAR"));
  sag->addRow(QStringLiteral("Tutar"), EditTUTAR);
  for (QLineEdit* e : {EditBORC, EditALACAK, EditTUTAR})
    KorTutarKutusu(e);
}

// The payment types must be in the box before Refresh, or the row's ODEME_TUR_REF would have no
// entry to select. Without a data module the filling is skipped and the rest still runs. The base
// class's FormShow comes last, when the boxes are ready.
void TFormCHIslemF::FormShow()
{
  if (Dm())
    KodKutusuDBDoldur(*Dm(), EditODEME_TUR_REF, QStringLiteral("TBL_ODEME_TUR"), QStringLiteral("REF"),
                      QStringLiteral("ACK"), {}, QStringLiteral("SIRA"), true);
  QueryFSrc->Refresh();
  TFormQueryF::FormShow();
}
