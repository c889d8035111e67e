/*
 * Shows and edits one disease notification: three boxes are bound to the row, while the reporter,
 * the patient and the diagnosis beside them are looked up for display. YeniBildirim puts the keys
 * of the admission, the diagnosis and the reporter into a new row, and FormShow follows those keys
 * with Oku to fill the unbound boxes, so the keys have to be set before the form is shown. Saving
 * checks the two admission keys and the two case numbers before the base class takes over.
 */
#include "BzbhF.h"

#include "CurrentParam.h"
#include "DM.h"
#include "KorError.h"
#include "KorFieldLink.h"
#include "KorPrompter.h"
#include "SabitListeleri.h"
#include "ScreenRegistry.h"
#include "TanimOrtak.h"
#include "KorGirdi.h"

#include <QAction>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

TIBROVA_REGISTER_SCREEN(TFormBzbhF)

namespace {
const QString kPersonelF = QStringLiteral("TFormPersonelF");

// Makes a read-only box that FormShow fills with setText. It is not linked to a column, so what it
// shows is not written back to the row.
QLineEdit* Gosterge(QWidget* parent, const char* name)
{
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setReadOnly(true);
  return e;
}

// One row of a read query by key; no row leaves the values empty.
QVariantList Oku(TKorDM* dm, const QString& sql, const QVariant& key, int columns)
{
  // The list is filled with nulls up front, so callers can index it from 0 to columns - 1 without
  // a check. A missing data module, a null key or no matching row leaves those nulls in place. The
  // count has to match the select list of the query.
  QVariantList r;
  for (int i = 0; i < columns; ++i)
    r << QVariant();
  if (!dm || key.isNull())
    return r;
  QSqlQuery q = dm->AppConnection.Exec(sql, {key});
  if (q.next())
    for (int i = 0; i < columns; ++i)
      r[i] = q.value(i);
  return r;
}
}  // namespace

TFormBzbhF::TFormBzbhF(QWidget* parent) : TFormQueryF(parent)
{
  setObjectName(QStringLiteral("FormBzbhF"));
  setWindowTitle(QStringLiteral("Bulaşıcı Hastalı Bildirim Ayrıntısı"));
  if (DM)
    QueryEsitle(DM->Bzbh);

  auto* root = new QVBoxLayout(GroupBox1);
  QWidget* p = GroupBox1;

  auto* kisi = new QGroupBox(QStringLiteral("BİLDİRİM YAPAN KİŞİ"), p);
  auto* kf = new QFormLayout(kisi);
  EditPersonelAdi = Gosterge(kisi, "EditPersonelAdi");
  ActionPersonelGoster = NewAction(this, "ActionPersonelGoster", QStringLiteral("Personel"), QStringLiteral("Personel bilgisi"));
  connect(ActionPersonelGoster, &QAction::triggered, this, [this] { ActionPersonelGosterExecute(); });
  // The action and the name box must exist by now, since the button is made from both.
  ButtonPersonel = UcNoktaDugmesi(kisi, ActionPersonelGoster, "ButtonPersonel", EditPersonelAdi);
  auto* ad = new QHBoxLayout;
  ad->addWidget(EditPersonelAdi, 1);
  ad->addWidget(ButtonPersonel);
  kf->addRow(QStringLiteral("Adı"), ad);
  EditPersonelSoyadi = Gosterge(kisi, "EditPersonelSoyadi");
  kf->addRow(QStringLiteral("Soyadı"), EditPersonelSoyadi);
  EditPersonelUnvan = Gosterge(kisi, "EditPersonelUnvan");
  kf->addRow(QStringLiteral("Unvanı"), EditPersonelUnvan);
  root->addWidget(kisi);

  auto* hasta = new QGroupBox(QStringLiteral("HASTA KİMLİK BİLGİLERİ"), p);
  auto* hf = new QFormLayout(hasta);
  EditTCKIMLIK = Gosterge(hasta, "EditTCKIMLIK");
  EditADI = Gosterge(hasta, "EditADI");
  EditSOYADI = Gosterge(hasta, "EditSOYADI");
  EditBABA_ADI = Gosterge(hasta, "EditBABA_ADI");
  EditCINSIYET = Gosterge(hasta, "EditCINSIYET");
  EditDOGTRH = Gosterge(hasta, "EditDOGTRH");
  EditDOGYER = Gosterge(hasta, "EditDOGYER");
  EditMESLEK = Gosterge(hasta, "EditMESLEK");
  hf->addRow(QStringLiteral("TC Kimlik No"), EditTCKIMLIK);
  hf->addRow(QStringLiteral("Adı"), EditADI);
  hf->addRow(QStringLiteral("Soyadı"), EditSOYADI);
  hf->addRow(QStringLiteral("Baba Adı"), EditBABA_ADI);
  hf->addRow(QStringLiteral("Cinsiyeti"), EditCINSIYET);
  hf->addRow(QStringLiteral("Doğum Tarihi"), EditDOGTRH);
  hf->addRow(QStringLiteral("Doğum Yeri"), EditDOGYER);
  hf->addRow(QStringLiteral("Mesleği"), EditMESLEK);
  root->addWidget(hasta);

  auto* hastalik = new QGroupBox(QStringLiteral("HASTALIK DURUMU"), p);
  auto* df = new QFormLayout(hastalik);
  EditIcdKod = Gosterge(hastalik, "EditIcdKod");
  EditTaniRef = Gosterge(hastalik, "EditTaniRef");
  auto* tani = new QHBoxLayout;
  tani->addWidget(EditIcdKod, 1);
  tani->addWidget(EditTaniRef);
  df->addRow(QStringLiteral("Tanı"), tani);
  EditBELIRTI_BAS_TRH = KorTarihSaatKutusuYeni(hastalik, QStringLiteral("EditBELIRTI_BAS_TRH"), QStringLiteral("dd.MM.yyyy"));
  EditVAKA_TIPI = new QLineEdit(hastalik);
  EditVAKA_TIPI->setObjectName(QStringLiteral("EditVAKA_TIPI"));
  EditVAKA_DURUMU = new QLineEdit(hastalik);
  EditVAKA_DURUMU->setObjectName(QStringLiteral("EditVAKA_DURUMU"));
  for (QLineEdit* e : {EditVAKA_TIPI, EditVAKA_DURUMU}) {
    // Takes whole numbers from 0 to 999999, so a minus sign or 1234567 is refused while typing. An
    // empty box is still possible, which ActionKaydetExecute catches. The box is the validator's
    // parent and deletes it.
    e->setValidator(new QIntValidator(0, 999999, e));
    e->setMaximumWidth(100);
  }
  df->addRow(QStringLiteral("Belirti.Baş.Trh."), EditBELIRTI_BAS_TRH);
  df->addRow(QStringLiteral("Vaka Tipi"), EditVAKA_TIPI);
  df->addRow(QStringLiteral("Vaka Durumu"), EditVAKA_DURUMU);
  root->addWidget(hastalik);

  QueryFSrc->Bind(EditBELIRTI_BAS_TRH, QStringLiteral("BELIRTI_BAS_TRH"));
  QueryFSrc->Bind(EditVAKA_TIPI, QStringLiteral("VAKA_TIPI"));
  QueryFSrc->Bind(EditVAKA_DURUMU, QStringLiteral("VAKA_DURUMU"));
}

void TFormBzbhF::YeniBildirim(int HstKabulRef, int TaniRef)
{
  // The keys are written just while a new row is being inserted, so this call cannot move an
  // existing notification to another admission.
  if (!QueryF.Active() || QueryF.State() != TDataSetState::dsInsert)
    return;
  QueryF.FieldByName(QStringLiteral("HSTKABUL_REF")).SetValue(HstKabulRef);
  QueryF.FieldByName(QStringLiteral("HSTKABUL_TANI_REF")).SetValue(TaniRef);
  // Without a positive staff key the reporter column is left as it is; if it is null, FormShow
  // leaves the reporter boxes empty.
  if (CurrentUser.Ref > 0)
    QueryF.FieldByName(QStringLiteral("BILDIREN_REF")).SetValue(CurrentUser.Ref);
}

void TFormBzbhF::FormShow()
{
  TFormQueryF::FormShow();
  // The staff form is created by this class name, so the action is of use just when a screen is
  // registered under it.
  ActionPersonelGoster->setEnabled(TScreenRegistry::Has(kPersonelF));
  TKorDM* dm = Dm();
  // A closed query answers with null, which Oku turns into empty values, so the boxes are cleared
  // instead of keeping the text of an earlier row.
  auto value = [this](const char* f) {
    return QueryF.Active() ? QueryF.FieldByName(QLatin1String(f)).Value() : QVariant();
  };
  // The outer join still returns a row when the diagnosis has no matching ICD entry; the code is
  // then null and its box empty.
  const QVariantList tani = Oku(dm,
                                QStringLiteral("select I.KOD from TBL_TANILAR T left outer join TBL_ICD_KODLARI I on I.REF = T.ICD_REF "
                                               "where T.REF = ?"),
                                value("HSTKABUL_TANI_REF"), 1);
  EditIcdKod->setText(tani[0].toString());
  EditTaniRef->setText(value("HSTKABUL_TANI_REF").toString());
  // The patient is reached in two steps: HSTKABUL_REF leads to KIMLIK_REF, and that key selects
  // the patient below. If the admission is missing the key is null, so Oku skips the second query
  // and the eight patient boxes go blank.
  const QVariantList kabul = Oku(dm, QStringLiteral("select KIMLIK_REF from VW_HSTKABUL where REF = ?"), value("HSTKABUL_REF"), 1);
  const QVariantList personel =
      Oku(dm, QStringLiteral("select ADISOYADI, SOYADI, UNVAN from TBL_PERSONEL where REF = ?"), value("BILDIREN_REF"), 3);
  EditPersonelAdi->setText(personel[0].toString());
  EditPersonelSoyadi->setText(personel[1].toString());
  EditPersonelUnvan->setText(personel[2].toString());
  // The indexes k[0] to k[7] below follow the order of this select list, so a column added in the
  // middle shifts them.
  const QVariantList k = Oku(dm,
                             QStringLiteral("select K.TCKIMLIK, K.ADI, K.SOYADI, K.BABA_ADI, K.CINSIYET, K.DOGTRH, K.DOGYER, M.ACK "
                                            "from TBL_KIMLIK K left outer join TBL_MESLEK M on M.REF = K.MESLEK_REF where K.REF = ?"),
                             kabul[0], 8);
  EditTCKIMLIK->setText(k[0].toString());
  EditADI->setText(k[1].toString());
  EditSOYADI->setText(k[2].toString());
  EditBABA_ADI->setText(k[3].toString());
  // toInt would turn a null into 0, which would then be looked up like a stored code, so a null is
  // caught first.
  EditCINSIYET->setText(k[4].isNull() ? QString() : SabitAck(SabitTurCinsiyet, k[4].toInt()));
  EditDOGTRH->setText(k[5].isNull() ? QString() : k[5].toDate().toString(QStringLiteral("dd.MM.yyyy")));
  EditDOGYER->setText(k[6].toString());
  EditMESLEK->setText(k[7].toString());
}

bool TFormBzbhF::ActionKaydetExecute()
{
  // In browse state nothing is being edited, so the checks are skipped and the base class decides.
  if (QueryF.Active() && QueryF.State() != TDataSetState::dsBrowse) {
    // A notification is made for a diagnosis of an admission (from the diagnoses screen); one
    // begun from the list alone has neither, and no box here chooses them.
    if (QueryF.FieldByName(QStringLiteral("HSTKABUL_REF")).IsNull() ||
        QueryF.FieldByName(QStringLiteral("HSTKABUL_TANI_REF")).IsNull()) {
      Prompter().Error(QStringLiteral("Bildirimin protokolü ve tanısı seçilmemiş. Bildirim, protokolün tanılarından yapılır."));
      return false;
    }
    // Both are required by the table: a whole number each, said before the database refuses.
    for (const auto& [e, name] : {std::pair{EditVAKA_TIPI, QStringLiteral("Vaka Tipi")},
                                  std::pair{EditVAKA_DURUMU, QStringLiteral("Vaka Durumu")}}) {
      bool ok = false;
      // The text is read from the box itself. An empty text or one with letters fails and "12"
      // passes; the first box that fails gets the focus and ends the save, so the user sees one
      // message at a time.
      e->text().trimmed().toInt(&ok);
      if (!ok) {
        Prompter().Error(QStringLiteral("'%1' alanına bir tam sayı yazın.").arg(name));
        e->setFocus();
        return false;
      }
    }
  }
  return TFormQueryF::ActionKaydetExecute();
}

void TFormBzbhF::ActionPersonelGosterExecute()
{
  // With no open row or no reporter there is nobody to show, and the method ends quietly.
  const QVariant ref = QueryF.Active() ? QueryF.FieldByName(QStringLiteral("BILDIREN_REF")).Value() : QVariant();
  if (ref.isNull())
    return;
  // The unique_ptr deletes the form on each way out of the method. The form also has this screen
  // as parent, but a widget deleted first removes itself from its parent's children, so it is not
  // deleted twice.
  std::unique_ptr<QWidget> w(TScreenRegistry::Create(kPersonelF, this));
  // A registered screen that is not a TFormQueryF cannot be moved to a record; it is dropped
  // without being shown.
  auto* f = qobject_cast<TFormQueryF*>(w.get());
  if (!f)
    return;
  // For viewing only: the staff row is not put in edit.
  if (!f->KayitDegistir(ref.toInt()))
    return;
  // Has to come before exec, which does not return until the form is closed.
  f->SadeceGoster();
  f->exec();
}
