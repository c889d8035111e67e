/*
 * Sends a new provision or treatment type for one follow-up to the MEDULA web service and, once
 * that answer has passed its check, writes the same value to the local admissions. The two combo
 * boxes hold the state: the setters select their entries, the radio buttons decide which box
 * counts, and Guncelle reads the chosen one. Guncelle reports every problem by throwing, and
 * ActionKaydetExecute turns the exception into a message and keeps the dialog open. The remote
 * call has to come before the local write, so that the database does not hold a type MEDULA
 * refused.
 */
#include "TakipDuzeltF.h"

#include "CurrentParam.h"
#include "DM.h"
#include "KorError.h"
#include "KorFillers.h"
#include "KorPrompter.h"
#include "MedulaSecurity.h"
#include "MedulaSonuc.h"
#include "ProvizyonListeleri.h"
#include "ScreenRegistry.h"
#include "SoapClient.h"
#include "SoapLog.h"
#include "TanimOrtak.h"
#include "hastaKabulIslemleriWS.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>

TIBROVA_REGISTER_SCREEN(TFormTakipDuzeltF)

namespace {
const QString kLogTuru = QStringLiteral("PROVIZYON_LOG");
}

TFormTakipDuzeltF::TFormTakipDuzeltF(QWidget* parent, TDM* dm)
    : TFormQueryF(parent, dm), m_dm(dm ? dm : DM), HTTPRIO1(std::make_unique<Soap::TSoapClient>())
{
  setObjectName(QStringLiteral("FormTakipDuzeltF"));
  setWindowTitle(QStringLiteral("Takip Güncelleme"));
  // Request and answer of both calls go to the operational log.
  Soap::AttachSoapLog(*HTTPRIO1, kLogTuru, Soap::TSoapLogStyle::FollowUpCorrection());

  ActionKaydet->setText(QStringLiteral("Güncelle"));
  ActionKaydet->setToolTip(QStringLiteral("Takibi güncelle"));
  ActionKaydet->setStatusTip(QStringLiteral("Takibi güncelle"));

  auto* g = new QGridLayout(GroupBox1);
  EditBasvuruNo = new QLineEdit(GroupBox1);
  EditBasvuruNo->setObjectName(QStringLiteral("EditBasvuruNo"));
  EditTakipNo = new QLineEdit(GroupBox1);
  EditTakipNo->setObjectName(QStringLiteral("EditTakipNo"));
  // Both numbers are shown, not typed: they arrive through the setters, and Guncelle takes the
  // follow-up number straight from its box.
  for (QLineEdit* e : {EditBasvuruNo, EditTakipNo}) {
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus);  // the focus starts on the provision type
    e->setMinimumWidth(110);
    e->setStyleSheet(QStringLiteral("QLineEdit { background: palette(window); }"));
  }
  auto* numaralar = new QHBoxLayout;
  numaralar->addWidget(EditBasvuruNo, 1);
  numaralar->addWidget(new QLabel(QStringLiteral("/"), GroupBox1));
  numaralar->addWidget(EditTakipNo, 1);
  g->addWidget(new QLabel(QStringLiteral("Başvuru / Takip"), GroupBox1), 0, 0);
  g->addLayout(numaralar, 0, 1);

  RadioProvizyonTipi = new QRadioButton(QStringLiteral("Provizyon Tipi"), GroupBox1);
  RadioProvizyonTipi->setObjectName(QStringLiteral("RadioProvizyonTipi"));
  RadioTedaviTipi = new QRadioButton(QStringLiteral("Tedavi Tipi"), GroupBox1);
  RadioTedaviTipi->setObjectName(QStringLiteral("RadioTedaviTipi"));
  EditProvizyonTipi = new QComboBox(GroupBox1);
  EditProvizyonTipi->setObjectName(QStringLiteral("EditProvizyonTipi"));
  // Each entry carries two values: the code sent to MEDULA as its ordinary data, and its place in
  // the list, counted from 1, under KorTagRole. That place is what the admission stores, so an
  // entry inserted in the middle of ProvizyonTipleri() would shift the stored numbers of those
  // after it.
  int tag = 0;
  for (const TProvizyonSecenek& s : ProvizyonTipleri()) {
    EditProvizyonTipi->addItem(s.Metin, s.Deger);
    EditProvizyonTipi->setItemData(EditProvizyonTipi->count() - 1, ++tag, KorTagRole);
  }
  EditTedaviTipi = new QComboBox(GroupBox1);
  EditTedaviTipi->setObjectName(QStringLiteral("EditTedaviTipi"));
  for (const TProvizyonSecenek& s : TedaviTipleri())
    EditTedaviTipi->addItem(s.Metin, s.Deger);
  for (QComboBox* c : {EditProvizyonTipi, EditTedaviTipi}) {
    c->setMinimumContentsLength(30);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // A combo box selects its first entry by itself when it is filled. Clearing the choice lets
    // Guncelle notice that no type was chosen.
    c->setCurrentIndex(-1);
  }
  g->addWidget(RadioProvizyonTipi, 1, 0);
  g->addWidget(EditProvizyonTipi, 1, 1);
  g->addWidget(RadioTedaviTipi, 2, 0);
  g->addWidget(EditTedaviTipi, 2, 1);
  g->setColumnStretch(1, 1);
  g->setRowStretch(3, 1);
  // One button is enough to watch: radio buttons with the same parent exclude each other, so
  // choosing the other one toggles this one too.
  connect(RadioProvizyonTipi, &QRadioButton::toggled, this, [this] { SecimDegisti(); });
  RadioProvizyonTipi->setChecked(true);
  SecimDegisti();
  resize(480, 190);
}

TFormTakipDuzeltF::~TFormTakipDuzeltF() = default;

void TFormTakipDuzeltF::SecimDegisti()
{
  EditProvizyonTipi->setEnabled(RadioProvizyonTipi->isChecked());
  EditTedaviTipi->setEnabled(!RadioProvizyonTipi->isChecked());
}

// The reference is kept even if nothing can be read. Without a data module, with a reference of 0
// or less, or with no matching row, the boxes keep their contents; a database error is shown here
// and not passed to the opener.
void TFormTakipDuzeltF::SetHastaKabulRef(int Ref)
{
  m_hstKabulRef = Ref;
  if (!m_dm || Ref <= 0)
    return;
  try {
    QSqlQuery q = m_dm->AppConnection.Exec(
        QStringLiteral("select MEDULA_BASVURU_NO, MEDULA_TAKIP_NO, MEDULA_PROV_TURU, MEDULA_TEDAVI_TIPI from TBL_HSTKABUL "
                       "where REF = ?"),
        {Ref});
    if (!q.next())
      return;
    SetBasvuruNo(q.value(0).toString());
    SetTakipNo(q.value(1).toString());
    SetProvizyonTuru(q.value(2).toInt());
    // A null type becomes -1, which keeps it apart from a stored 0. The column is read as text
    // because Guncelle writes it as text.
    SetTedaviTipi(q.value(3).isNull() ? -1 : q.value(3).toString().trimmed().toInt());
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
  }
}

QString TFormTakipDuzeltF::BasvuruNo() const { return EditBasvuruNo->text(); }
void TFormTakipDuzeltF::SetBasvuruNo(const QString& No) { EditBasvuruNo->setText(No.trimmed()); }
QString TFormTakipDuzeltF::TakipNo() const { return EditTakipNo->text(); }
void TFormTakipDuzeltF::SetTakipNo(const QString& No) { EditTakipNo->setText(No.trimmed()); }

// Answers 0 when nothing is chosen, a number no entry has because the tags start at 1.
int TFormTakipDuzeltF::ProvizyonTuru() const
{
  return EditProvizyonTipi->currentIndex() < 0 ? 0 : EditProvizyonTipi->currentData(KorTagRole).toInt();
}
// An unknown number makes findData answer -1, which clears the choice.
void TFormTakipDuzeltF::SetProvizyonTuru(int Tag) { EditProvizyonTipi->setCurrentIndex(EditProvizyonTipi->findData(Tag, KorTagRole)); }

int TFormTakipDuzeltF::TedaviTipi() const
{
  return EditTedaviTipi->currentIndex() < 0 ? -1 : EditTedaviTipi->currentData().toInt();
}
void TFormTakipDuzeltF::SetTedaviTipi(int Tip) { EditTedaviTipi->setCurrentIndex(EditTedaviTipi->findData(Tip)); }

// The base version runs first, so the action states set here are the ones that stay.
void TFormTakipDuzeltF::FormShow()
{
  TFormQueryF::FormShow();
  // The dialog edits no row of its own: "Güncelle" is always there.
  ActionKaydet->setEnabled(true);
  ActionUygula->setEnabled(false);
}

// All checks run before the first call, so an incomplete form changes nothing on either side. The
// chosen branch leaves the column name in alan and its new value in deger for the common write at
// the end.
void TFormTakipDuzeltF::Guncelle()
{
  const QString takipNo = EditTakipNo->text().trimmed();
  // An empty number would name every admission that has none.
  if (takipNo.isEmpty())
    throw EKorError(QStringLiteral("Takip numarası boş olamaz!"));
  const bool provizyon = RadioProvizyonTipi->isChecked();
  if (provizyon && EditProvizyonTipi->currentIndex() < 0)
    throw EKorError(QStringLiteral("Provizyon tipini seçiniz!"));
  if (!provizyon && EditTedaviTipi->currentIndex() < 0)
    throw EKorError(QStringLiteral("Tedavi tipini seçiniz!"));

  const int tesis = CurrentParam.M3_Tesis_Kodu;
  HTTPRIO1->UserName = QString::number(tesis);
  HTTPRIO1->Password = CurrentParam.M3_Password;
  auto svc = hastaKabulIslemleriWS::GetHastaKabulIslemleri(false, CurrentParam.M3_HastaKabulIslemleriWS, HTTPRIO1.get());
  QString alan;
  QVariant deger;
  if (provizyon) {
    hastaKabulIslemleriWS::provizyonDegistirGirisDVO giris;
    giris.setSaglikTesisKodu(tesis);
    giris.setTakipNo(takipNo);
    // MEDULA gets the letter while the admission gets the number: for the last type, "S" is sent
    // here and 16 goes to MEDULA_PROV_TURU.
    giris.setYeniProvizyonTipi(EditProvizyonTipi->currentData().toString());
    AddMedulaSecurityHeader(*svc, tesis, CurrentParam.M3_Password);
    auto cevap = svc->updateProvizyonTipi(giris);
    if (!cevap)
      throw EKorError(QStringLiteral("MEDULA'dan cevap alınamadı."));
    // No result is taken from this check, so a refusal can stop the local write only by an
    // exception.
    Medula::SonucKontrol(cevap->sonucKodu(), cevap->sonucMesaji());
    alan = QStringLiteral("MEDULA_PROV_TURU");
    deger = ProvizyonTuru();
  } else {
    hastaKabulIslemleriWS::takipOkuGirisDVO giris;
    giris.setSaglikTesisKodu(tesis);
    giris.setKtsHbysKodu(CurrentParam.SNet_FirmaKodu);
    giris.setTakipNo(takipNo);
    giris.setYeniTedaviTipi(TedaviTipi());
    AddMedulaSecurityHeader(*svc, tesis, CurrentParam.M3_Password);
    auto cevap = svc->updateTedaviTipi(giris);
    if (!cevap)
      throw EKorError(QStringLiteral("MEDULA'dan cevap alınamadı."));
    Medula::SonucKontrol(cevap->sonucKodu(), cevap->sonucMesaji());
    alan = QStringLiteral("MEDULA_TEDAVI_TIPI");
    deger = QString::number(TedaviTipi());
  }
  try {
    m_dm->UpdateWithRules(m_dm->HstKabul, QStringLiteral("MEDULA_TAKIP_NO = :TAKIPNO"), {{QStringLiteral("TAKIPNO"), takipNo}},
                          {alan}, {deger});
  } catch (const EKorError& e) {
    // MEDULA holds the change already: the user is told, so that a second press writes it here.
    throw EKorError(HataMetni(e) +
                    QStringLiteral("\r\rTakip MEDULA'da güncellendi, protokollere yazılamadı."));
  }
}

// The answer 1 is given only after Guncelle has returned normally. The second catch covers
// exceptions that are not EKorError, so they too end as a message with the dialog still open.
bool TFormTakipDuzeltF::ActionKaydetExecute()
{
  try {
    Guncelle();
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
    return false;
  } catch (const std::exception& e) {
    Prompter().Error(KorUserMessage(e));
    return false;
  }
  Prompter().Info(QStringLiteral("Takip başarıyla gündellendi!"));
  done(1);
  return true;
}
