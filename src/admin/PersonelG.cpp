/*
 * Lists the staff and leads to the two screens that work on one person. The constructor sets up
 * the query, the columns and the texts shown for codes, then creates the detail form and a toolbar
 * action. That action opens the menu rights dialog for the current row.
 */
#include "PersonelG.h"

#include "AnaMenuF.h"
#include "DM.h"
#include "KorFillers.h"
#include "PersonelF.h"
#include "SabitListeleri.h"
#include "ScreenRegistry.h"
#include "TanimAlanlari.h"
#include "TanimOrtak.h"
#include "Yetki.h"

#include <QAction>
#include <QSqlQuery>
#include <QStyle>
#include <QToolBar>
#include <memory>

TIBROVA_REGISTER_SCREEN(TFormPersonelG)

TFormPersonelG::TFormPersonelG(QWidget* parent) : TFormQueryG(parent)
{
  setObjectName(QStringLiteral("FormPersonelG"));
  setWindowTitle(QStringLiteral("Personel Bilgileri"));
  // Every column but the two passwords and the picture.
  QueryG.SQL = QStringLiteral(
      "select REF, TIP, ADISOYADI, SOYADI, TC_KIMLIK, DIPLOMA_NO, UNVAN, GOREVI, CEPTEL, EVTEL, DURUM, BRANS, SICILNO, "
      "ADRES, BOLUM_REF, BOLUMLER, HIZMET_YERI, VARSAYILAN_EPIKRIZ, SUBE_REF, SNET_KLINIK_SIRA, SERTIFIKA_KODU, "
      "LOGIN_USER, LOGIN_YETKI, LOGIN_MENU, LOGIN_YETKI_SEVIYESI, LOGIN_TERMINAL_ADI, OTOMATIK_SIRA_NO, MUAYENE_EKRANI "
      "from TBL_PERSONEL");
  TableName = QStringLiteral("TBL_PERSONEL");
  Siralama = QStringLiteral("REF");
  if (Dm())
    Dm()->QueryEsitle(Dm()->Personel, QueryG);
  // Names the same 28 columns as the select above: ten with a title, then eighteen with an empty
  // one. Keep the two lists in step when adding a column.
  ListeSutunlari(this, {{"TIP", "Tipi", 110},
                        {"ADISOYADI", "Adı", 150},
                        {"SOYADI", "Soyadı", 130},
                        {"TC_KIMLIK", "TC Kimlik", 110},
                        {"DIPLOMA_NO", "Diploma No"},
                        {"UNVAN", "Ünvan"},
                        {"GOREVI", "Görevi", 160},
                        {"CEPTEL", "Cep Tel."},
                        {"EVTEL", "Ev Tel."},
                        {"DURUM", "Durum"},
                        {"REF", ""},
                        {"BRANS", ""},
                        {"SICILNO", ""},
                        {"ADRES", ""},
                        {"BOLUM_REF", ""},
                        {"BOLUMLER", ""},
                        {"HIZMET_YERI", ""},
                        {"VARSAYILAN_EPIKRIZ", ""},
                        {"SUBE_REF", ""},
                        {"SNET_KLINIK_SIRA", ""},
                        {"SERTIFIKA_KODU", ""},
                        {"LOGIN_USER", ""},
                        {"LOGIN_YETKI", ""},
                        {"LOGIN_MENU", ""},
                        {"LOGIN_YETKI_SEVIYESI", ""},
                        {"LOGIN_TERMINAL_ADI", ""},
                        {"OTOMATIK_SIRA_NO", ""},
                        {"MUAYENE_EKRANI", ""}});
  // Uses the same constant list as the type box of the detail form, so a code reads alike in both.
  SutunKodListesi(this, QStringLiteral("TIP"), SabitListe(SabitTurPersonelTip));
  // The status texts are read through the data module, so without one the column gets no code
  // list.
  if (Dm()) {
    const TKayitDurumlari d = KayitDurumlari(*Dm());
    SutunKodListesi(this, QStringLiteral("DURUM"), d.Metinler, d.Degerler);
  }
  FormF = new TFormPersonelF(this);

  ActionYetki = NewAction(this, "ActionYetki", QStringLiteral("Yetkiler"), QStringLiteral("Kullanıcının menü yetkileri"));
  ActionYetki->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  connect(ActionYetki, &QAction::triggered, this, [this] { ActionYetkiExecute(); });
  ToolBar1->addSeparator();
  ToolBar1->addAction(ActionYetki);
}

// Does nothing on a closed or empty list, since there is no current person to pass on.
void TFormPersonelG::ActionYetkiExecute()
{
  if (!QueryG.Active() || QueryG.IsEmpty())
    return;
  // The dialog lives for this call only: exec blocks until it closes, then the pointer deletes it,
  // which also takes it off this window's children.
  auto form = std::make_unique<TFormYetki>(this);
  // Gives null when the main menu form is not set or is of another class.
  form->MenuFormu = qobject_cast<TFormAnaMenuF*>(AnaMenuFormu);
  form->PersonelRef = CurrentRef();
  form->exec();
}
