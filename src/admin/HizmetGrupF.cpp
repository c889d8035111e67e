/*
 * Edits one service group and, after a save, offers to pass changed special codes on to the
 * services of the group. FormShow fills the list of places and remembers both special codes as
 * they were opened. ActionKaydetExecute saves first, compares the saved codes with the remembered
 * ones and asks about each changed one; OzelKodYay then writes it to the services.
 */
#include "HizmetGrupF.h"

#include "DM.h"
#include "KorError.h"
#include "KorFieldLink.h"
#include "KorPrompter.h"
#include "SabitListeleri.h"
#include "ScreenRegistry.h"
#include "TanimOrtak.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

TIBROVA_REGISTER_SCREEN(TFormHizmetGrupF)

TFormHizmetGrupF::TFormHizmetGrupF(QWidget* parent) : TFormQueryF(parent)
{
  setObjectName(QStringLiteral("FormHizmetGrupF"));
  setWindowTitle(QStringLiteral("Hizmet Grubu"));
  if (DM)
    QueryEsitle(DM->Hizmet_Grup);

  auto* f = new QFormLayout(GroupBox1);
  EditKOD = new QLineEdit(GroupBox1);
  EditKOD->setObjectName(QStringLiteral("EditKOD"));
  ActionNumaraVer = NewAction(this, "ActionNumaraVer", QStringLiteral("Numara Ver"), QStringLiteral("Numara ver"));
  connect(ActionNumaraVer, &QAction::triggered, this, [this] { ActionNumaraVerExecute(); });
  ButtonNumaraVer = UcNoktaDugmesi(GroupBox1, ActionNumaraVer, "ButtonNumaraVer", EditKOD);
  auto* kod = new QHBoxLayout;
  kod->addWidget(EditKOD, 1);
  kod->addWidget(ButtonNumaraVer);
  f->addRow(QStringLiteral("Kod"), kod);
  EditACK = new QLineEdit(GroupBox1);
  EditACK->setObjectName(QStringLiteral("EditACK"));
  EditACK->setMinimumWidth(320);
  f->addRow(QStringLiteral("Açıklama"), EditACK);
  EditGRUP = KodKutusu(GroupBox1, "EditGRUP", SabitListe(SabitTurHizmetSinifi), {}, false);
  f->addRow(QStringLiteral("İşlem Sınıfı"), EditGRUP);
  EditOZELKOD1 = new QLineEdit(GroupBox1);
  EditOZELKOD1->setObjectName(QStringLiteral("EditOZELKOD1"));
  f->addRow(QStringLiteral("Özel Kod 1"), EditOZELKOD1);
  EditOZELKOD2 = new QLineEdit(GroupBox1);
  EditOZELKOD2->setObjectName(QStringLiteral("EditOZELKOD2"));
  f->addRow(QStringLiteral("Özel Kod 2"), EditOZELKOD2);
  // Left empty here; FormShow fills it each time the form is shown.
  EditHIZMET_YERI = new QComboBox(GroupBox1);
  EditHIZMET_YERI->setObjectName(QStringLiteral("EditHIZMET_YERI"));
  f->addRow(QStringLiteral("İşlem Yeri"), EditHIZMET_YERI);
  // Texts and codes pair by position: 2 is the examining doctor, 3 the doctor of the procedure.
  // The list of groups also has a text for 1, which cannot be picked here.
  EditMEDULA_GONDERIM_DOKTORU = KodKutusu(GroupBox1, "EditMEDULA_GONDERIM_DOKTORU",
                                          {QStringLiteral("Muayene doktoru"), QStringLiteral("İşlem doktoru")}, {2, 3}, true);
  EditMEDULA_GONDERIM_DOKTORU->setToolTip(QStringLiteral("Medula gönderim doktoru"));
  f->addRow(QStringLiteral("Med. Gönd. Dr."), EditMEDULA_GONDERIM_DOKTORU);

  QueryFSrc->Bind(EditKOD, QStringLiteral("KOD"));
  QueryFSrc->Bind(EditACK, QStringLiteral("ACK"));
  QueryFSrc->Bind(EditGRUP, QStringLiteral("GRUP"));
  QueryFSrc->Bind(EditOZELKOD1, QStringLiteral("OZELKOD1"));
  QueryFSrc->Bind(EditOZELKOD2, QStringLiteral("OZELKOD2"));
  QueryFSrc->Bind(EditHIZMET_YERI, QStringLiteral("HIZMET_YERI"));
  QueryFSrc->Bind(EditMEDULA_GONDERIM_DOKTORU, QStringLiteral("MEDULA_GONDERIM_DOKTORU"));
}

void TFormHizmetGrupF::FormShow()
{
  // The places of work may change while the screen lives.
  if (Dm())
    KodKutusuDBDoldur(*Dm(), EditHIZMET_YERI, QStringLiteral("TBL_HIZMET_YERI"), QStringLiteral("REF"),
                      QStringLiteral("ADI"), {}, QStringLiteral("KOD"), true);
  // Comes after the places are loaded, so that the record's place can be found among the current
  // entries.
  QueryFSrc->Refresh();
  TFormQueryF::FormShow();
  // Taken after the inherited FormShow, so these are the codes of the record on screen. Without an
  // open query they are empty, and any code saved later then counts as changed.
  for (int i = 0; i < 2; ++i)
    m_eskiOzelKod[i] = QueryF.Active() ? QueryF.FieldByName(QStringLiteral("OZELKOD%1").arg(i + 1)).Value() : QVariant();
}

void TFormHizmetGrupF::ActionNumaraVerExecute() { NumaraVer(this); }

bool TFormHizmetGrupF::ActionKaydetExecute()
{
  // The services are touched only after the group itself was saved; a refused save ends here
  // without a question.
  if (!TFormQueryF::ActionKaydetExecute())
    return false;
  const int grup = SonKayitRef;
  for (int i = 0; i < 2; ++i) {
    const QVariant yeni = QueryF.FieldByName(QStringLiteral("OZELKOD%1").arg(i + 1)).Value();
    // Compared as text, so a null and an empty code count as equal and raise no question.
    if (yeni.toString() == m_eskiOzelKod[i].toString())
      continue;
    // Remembered before the question, so a refusal is final for this value: after A becomes B and
    // the answer is no, saving again with B does not ask again.
    m_eskiOzelKod[i] = yeni;
    if (Prompter().Confirm(QStringLiteral("%1. Özel kod değişikliği tüm hizmet kalemlerine uygulansın mı?").arg(i + 1)))
      OzelKodYay(i + 1, grup, yeni);
  }
  return true;
}

// No goes into the column name, so it must be 1 or 2, as the loop in ActionKaydetExecute gives it;
// the code and the group key travel as parameters. Every service of the group is overwritten,
// including one that had a different code of its own.
void TFormHizmetGrupF::OzelKodYay(int No, int GrupRef, const QVariant& Deger)
{
  IcIslemdeYap(DM, [&] {
    DM->UpdateWhere(QStringLiteral("TBL_HIZMET"), QStringLiteral("OZELKOD%1 = :DEGER").arg(No),
                    QStringLiteral("HIZMET_GRUP_REF = :GRUP"), {{QStringLiteral("DEGER"), Deger}, {QStringLiteral("GRUP"), GrupRef}});
  });
}
