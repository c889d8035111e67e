/*
 * Builds the edit form of one department row and ties its boxes to columns of QueryF through
 * QueryFSrc. The two service boxes work differently from the rest: beside the unselected entry
 * their list holds just the service of the current row, so FormShow looks it up by key and
 * HizmetSec replaces it after a choice in the service picker. Both go through HizmetKutusuDoldur,
 * which fills the box and leaves the column to its caller. The provision boxes take their choices
 * from ready lists, the doctor box from the staff table.
 */
#include "BolumF.h"
#include "KorGirdi.h"

#include "DM.h"
#include "KorFieldLink.h"
#include "KorFillers.h"
#include "KorPrompter.h"
#include "ProvizyonListeleri.h"
#include "ScreenRegistry.h"
#include "TanimAlanlari.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>
#include <tuple>

TIBROVA_REGISTER_SCREEN(TFormBolumF)

namespace {
// Key of the service picker in TPickerRegistry. When no picker is registered under it, FormShow
// disables the action and both buttons, and HizmetSec returns without doing anything.
const QString kHizmetSec = QStringLiteral("HizmetSec");
}

TFormBolumF::TFormBolumF(QWidget* parent) : TFormQueryF(parent)
{
  setObjectName(QStringLiteral("FormBolumF"));
  setWindowTitle(QStringLiteral("Bölüm Bilgisi"));
  // Bolum is reached through a cast that is not checked at run time, so Dm() has to be a TDM here.
  // Without a data module the form is still built, with no query set up and no doctors loaded.
  if (Dm())
    QueryEsitle(static_cast<TDM*>(Dm())->Bolum);
  // Made before the service rows, because serviceBox reads its tooltip for their buttons.
  ActionHizmetSec = NewAction(this, "ActionHizmetSec", QStringLiteral("Hizmet Seç"), QStringLiteral("Hizmet seç"));

  auto* outer = new QVBoxLayout(GroupBox1);
  auto* form = new QFormLayout;
  outer->addLayout(form);
  TanimEdit(this, form, QStringLiteral("Bölüm Adı"), QStringLiteral("ACK"))->setMinimumWidth(360);

  // Builds one service row: a combo bound to the column, with a button beside it. The click
  // handler captures c by value, since the local is gone by the time the button is pressed;
  // HizmetSec tells from that pointer which column to write. The pair hands both widgets to the
  // members.
  auto serviceBox = [this, form](const QString& caption, const char* name, const QString& field, const QString& hint) {
    auto* c = new QComboBox(GroupBox1);
    c->setObjectName(QString::fromLatin1(name));
    c->setToolTip(hint);
    QueryFSrc->Bind(c, field);
    QToolButton* b = UcNoktaSatiri(form, caption, c, ActionHizmetSec->toolTip());
    connect(b, &QToolButton::clicked, this, [this, c] { HizmetSec(c); });
    return std::pair{c, b};
  };
  std::tie(EditHizmetKod, BtnHizmetSec) =
      serviceBox(QStringLiteral("Muayene Hizmet Kodu"), "EditHizmetKod", QStringLiteral("HIZMET_REF"), QString());
  BtnHizmetSec->setObjectName(QStringLiteral("BtnHizmetSec"));

  TanimEdit(this, form, QStringLiteral("Medula Branş Kodu"), QStringLiteral("MEDULA_BRANS_KODU"));
  TanimEdit(this, form, QStringLiteral("Sağlık Net Klinik Kodu"), QStringLiteral("SNET_KOD"));
  QLineEdit* sira = TanimEdit(this, form, QStringLiteral("Klinik Sıra Numarası"), QStringLiteral("SNET_ALT_KOD"));
  sira->setMaxLength(3);
  KorSifirliKutu(sira, 3);  // 1 is shown as "001", as its note asks
  form->addRow(QString(), new QLabel(QStringLiteral("001, 002, 003 ... şeklinde girilmelidir"), GroupBox1));
  form->addRow(QString(), SNetKodLinki(GroupBox1, QStringLiteral("Klinik kodlarına buradan bakabilirsiniz. (193)")));
  TanimEdit(this, form, QStringLiteral("Randevu Periyodu"), QStringLiteral("RANDEVU_PERIYOT"))->setMaxLength(3);
  TanimEdit(this, form, QStringLiteral("Varsayılan Tanı Kodları"), QStringLiteral("VARSAYILAN_ICD"))
      ->setToolTip(QStringLiteral("Otomatik eklenecek ICD kodları. (Araya noktalı virgül kullanın)"));
  EditVarsayilanSut = TanimEdit(this, form, QStringLiteral("Otomatik SUT Kodları"), QStringLiteral("VARSAYILAN_SUT"));
  EditVarsayilanSut->setToolTip(QStringLiteral("Otomatik eklenecek SUT kodları (Araya noktalı virgül kullanın)"));
  EditVarsayilanSut->setEnabled(false);
  std::tie(EditKONTROL_HIZMET_REF, BtnKontrolHizmetSec) =
      serviceBox(QStringLiteral("Bağlı Mua. Hiz. Kodu"), "EditKONTROL_HIZMET_REF", QStringLiteral("KONTROL_HIZMET_REF"),
                 QStringLiteral("Başka takibe bağlı mauyenelerdeki hizmet kodu"));
  BtnKontrolHizmetSec->setObjectName(QStringLiteral("BtnKontrolHizmetSec"));

  auto* box = new QGroupBox(QStringLiteral(" Provizyon Varsayılan Değerleri "), GroupBox1);
  auto* pform = new QFormLayout(box);
  outer->addWidget(box);
  // One provision combo, with its choices loaded before it is bound. The object name is the prefix
  // plus the column, for example cxDBImageComboBoxTAKIP_TIPI.
  auto provision = [this, pform, box](const QString& caption, const QString& field, const TProvizyonListesi& list) {
    auto* c = new QComboBox(box);
    c->setObjectName(QStringLiteral("cxDBImageComboBox") + field);
    ProvizyonComboyaYukle(c, list);
    pform->addRow(caption, c);
    QueryFSrc->Bind(c, field);
  };
  provision(QStringLiteral("Takip Tipi"), QStringLiteral("TAKIP_TIPI"), TakipTipleri());
  provision(QStringLiteral("Tedavi Tipi"), QStringLiteral("TEDAVI_TIPI"), TedaviTipleri());
  provision(QStringLiteral("Tedavi Türü"), QStringLiteral("TEDAVI_TURU"), TedaviTurleri());
  provision(QStringLiteral("Provizyon Tipi"), QStringLiteral("PROVIZYON_TIPI"), ProvizyonTipleri());
  EditDoktor = new QComboBox(box);
  EditDoktor->setObjectName(QStringLiteral("cxDBImageComboBoxDOKTOR_REF"));
  // In SQL, joining text with a null gives null, so coalesce keeps the label of a person who lacks
  // a first name or a surname.
  if (Dm())
    TabloyaGoreDoldur(*Dm(), EditDoktor, QStringLiteral("TBL_PERSONEL"), QStringLiteral("REF"),
                      QStringLiteral("coalesce(ADISOYADI, '') || ' ' || coalesce(SOYADI, '')"),
                      QStringLiteral("TIP = 0 and DURUM = 0"), QStringLiteral("ADISOYADI"), true);
  pform->addRow(QStringLiteral("Doktor"), EditDoktor);
  QueryFSrc->Bind(EditDoktor, QStringLiteral("DOKTOR_REF"));
  provision(QStringLiteral("Taburcu Kodu"), QStringLiteral("TABURCU_KODU"), TaburcuKodlari());
}

bool TFormBolumF::HizmetKutusuDoldur(QComboBox* Kutu, const QVariant& HizmetRef)
{
  const QSignalBlocker blocker(Kutu);  // the field is the caller's to set
  Kutu->clear();
  bool found = false;
  // A null key skips the query, so the box ends on the unselected entry and the result is false.
  if (Dm() && !HizmetRef.isNull()) {
    QSqlQuery q = Dm()->AppConnection.Exec(
        QStringLiteral("select REF, KOD, ACK, '(' || coalesce(KOD, '') || ') ' || coalesce(ACK, '') AS HIZMET_ADI "
                       "from TBL_HIZMET where REF = ?"),
        {HizmetRef});
    while (q.next()) {
      Kutu->addItem(q.value(3).toString(), q.value(0).toInt());
      found = true;
    }
    q.finish();
  }
  cxComboyaSecilmemisEkle(Kutu);
  // The unselected entry goes in ahead of the service, which therefore sits at index 1; with no
  // service found, index 0 is the unselected entry itself.
  Kutu->setCurrentIndex(found ? 1 : 0);
  return found;
}

void TFormBolumF::HizmetSec(QComboBox* Kutu)
{
  // The choice is written into the row, so the row must already be in insert or edit; a press
  // while browsing does nothing.
  const TDataSetState st = QueryF.State();
  if (!QueryF.Active() || (st != TDataSetState::dsInsert && st != TDataSetState::dsEdit) || !TPickerRegistry::Has(kHizmetSec))
    return;
  // The code between the first character and the first ")" of the examination box:
  // "(530010) MUAYENE" gives 530010, "<Seçilmemiş>" gives nothing.
  const QString shown = EditHizmetKod->currentText();
  // In "(530010) MUAYENE" the first ")" is at position 7, so mid(1, 6) gives "530010". Without a
  // ")" the position is -1 and the search starts from an empty text.
  const int close = shown.indexOf(QLatin1Char(')'));
  QVariant value = close > 0 ? shown.mid(1, close - 1) : QString();
  // value goes in as the search text and comes back as the choice. A result other than 1 leaves
  // both the column and the box as they were.
  if (TPickerRegistry::Pick(kHizmetSec, value, 1) != 1)
    return;
  // The answer may be a row or a single value: of a row the first column is the key, otherwise
  // value itself is.
  const QVariantList row = value.toList();
  const QVariant ref = row.isEmpty() ? value : row.first();
  const QString field = Kutu == EditHizmetKod ? QStringLiteral("HIZMET_REF") : QStringLiteral("KONTROL_HIZMET_REF");
  // The column is set here by hand, because HizmetKutusuDoldur blocks the box's signals and its
  // refill does not reach the row.
  QueryF.FieldByName(field).SetValue(ref);
  if (!HizmetKutusuDoldur(Kutu, ref))
    Prompter().Warning(QStringLiteral("Hizmet kodu bulunamadı!"));
}

void TFormBolumF::FormShow()
{
  TFormQueryF::FormShow();
  const bool usable = TPickerRegistry::Has(kHizmetSec);
  ActionHizmetSec->setEnabled(usable);
  BtnHizmetSec->setEnabled(usable);
  BtnKontrolHizmetSec->setEnabled(usable);
  // A combo cannot show a key that has no entry in its list, so both boxes are filled from the
  // row's keys on each show. With a closed or empty query they are left alone.
  if (QueryF.Active() && !QueryF.IsEmpty()) {
    HizmetKutusuDoldur(EditHizmetKod, QueryF.FieldByName(QStringLiteral("HIZMET_REF")).Value());
    HizmetKutusuDoldur(EditKONTROL_HIZMET_REF, QueryF.FieldByName(QStringLiteral("KONTROL_HIZMET_REF")).Value());
  }
}
