/*
 * Shows one patient admission in read-only boxes and lets the user pick another. Konumlan is the
 * centre: it runs the query for a reference number, has Goster copy the row into the boxes and
 * then emits Konumlandi. The "..." button opens the registered pick list and passes the chosen
 * number to Konumlan. The read-only switch and the presence of that list decide whether the button
 * can be used.
 */
#include "FrameHstKabul.h"
#include "KorGirdi.h"

#include "DM.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "Orj.h"
#include "ScreenRegistry.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kHastaKabulSec = QStringLiteral("HastaKabulSec");

// The outer joins keep the admission visible when its patient, doctor or department row is
// missing. concat_ws skips null parts, so a doctor with one name part still gets a clean name.
const char* const kSql =
    "select K.ADI, K.SOYADI, trim(concat_ws(' ', P.ADISOYADI, P.SOYADI)) as DOKTOR_ADI, H.*, B.ACK as BOLUM, K.DOGTRH as DOGUM_TRH, K.BABA_ADI\n"
    "  from TBL_HSTKABUL H\n"
    "  left outer join TBL_KIMLIK K on K.REF = H.KIMLIK_REF\n"
    "  left outer join TBL_PERSONEL P on P.REF = H.DOKTOR_REF\n"
    "  left outer join TBL_BOLUM B on B.REF = H.BOLUM_REF\n"
    " where H.REF = :REF";

QLineEdit* Alan(QWidget* parent, const char* name, int minWidth)
{
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setReadOnly(true);
  // Tab passes over the box, while a click still allows its text to be selected and copied.
  e->setFocusPolicy(Qt::ClickFocus);
  e->setMinimumWidth(minWidth);
  e->setStyleSheet(QStringLiteral("QLineEdit { background: palette(window); }"));
  return e;
}
}  // namespace

TFrameHstKabul::TFrameHstKabul(QWidget* parent, TKorDM* dm) : QWidget(parent), m_dm(dm ? dm : DM)
{
  setObjectName(QStringLiteral("FrameHstKabul"));
  QHstKabul.Name = QStringLiteral("QHstKabul");
  QHstKabul.ReadOnly = true;
  // Without a data module given or global, the query stays unconnected, and Konumlan then shows
  // empty boxes.
  if (m_dm)
    QHstKabul.Connection = &m_dm->AppConnection;
  QHstKabul.SQL = QString::fromLatin1(kSql);

  ActionHstKabulSec = TFormOrj::NewAction(this, "ActionHstKabulSec", QStringLiteral("..."), QStringLiteral("Protokol seç"));
  connect(ActionHstKabulSec, &QAction::triggered, this, [this] { ActionHstKabulSecExecute(); });

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* box = new QGroupBox(QStringLiteral("Hasta Bilgileri"), this);
  box->setObjectName(QStringLiteral("GroupBoxHasta"));
  outer->addWidget(box);
  auto* g = new QGridLayout(box);

  EditREF = Alan(box, "EditREF", 90);
  BtnHstKabulSec = new QToolButton(box);
  BtnHstKabulSec->setObjectName(QStringLiteral("BtnHstKabulSec"));
  BtnHstKabulSec->setDefaultAction(ActionHstKabulSec);
  auto* ref = new QHBoxLayout;
  ref->setSpacing(2);
  ref->addWidget(EditREF, 1);
  ref->addWidget(BtnHstKabulSec);
  KorKutuDugmesi(EditREF, BtnHstKabulSec);
  EditADI = Alan(box, "EditADI", 140);
  EditSOYADI = Alan(box, "EditSOYADI", 140);
  EditBABA_ADI = Alan(box, "EditBABA_ADI", 140);
  EditDOGUM_TRH = Alan(box, "EditDOGUM_TRH", 90);
  EditDOKTOR_ADI = Alan(box, "EditDOKTOR_ADI", 140);

  auto label = [box](const QString& t) { return new QLabel(t, box); };
  g->addWidget(label(QStringLiteral("Protokol No")), 0, 0);
  g->addLayout(ref, 0, 1);
  g->addWidget(label(QStringLiteral("Doğum Tarihi")), 1, 0);
  g->addWidget(EditDOGUM_TRH, 1, 1);
  g->addWidget(label(QStringLiteral("Adı")), 0, 2);
  g->addWidget(EditADI, 0, 3);
  g->addWidget(label(QStringLiteral("Soyadı")), 1, 2);
  g->addWidget(EditSOYADI, 1, 3);
  g->addWidget(label(QStringLiteral("Baba Adı")), 0, 4);
  g->addWidget(EditBABA_ADI, 0, 5);
  g->addWidget(label(QStringLiteral("Doktor")), 1, 4);
  g->addWidget(EditDOKTOR_ADI, 1, 5);
  g->setColumnStretch(3, 1);
  g->setColumnStretch(5, 1);
  // Needs the action and the button, so it comes after both are created.
  DugmeyiGuncelle();
}

TFrameHstKabul::~TFrameHstKabul() = default;

void TFrameHstKabul::SetReadOnly(bool on)
{
  m_readOnly = on;
  DugmeyiGuncelle();
}

void TFrameHstKabul::DugmeyiGuncelle()
{
  // The pick needs the admissions list in the program, and a key the user may change.
  const bool usable = !m_readOnly && TPickerRegistry::Has(kHastaKabulSec);
  ActionHstKabulSec->setEnabled(usable);
  // Read-only hides the button, whereas a missing pick list leaves it visible but disabled.
  BtnHstKabulSec->setVisible(!m_readOnly);
}

void TFrameHstKabul::Konumlan(int HstKabulRef)
{
  m_ref = HstKabulRef;
  // Closed before the parameter changes, so that Open runs the query again for the new number.
  QHstKabul.Close();
  QHstKabul.SetParam(QStringLiteral("REF"), HstKabulRef);
  if (QHstKabul.Connection)
    QHstKabul.Open();
  Goster();
  // Sent after the boxes are filled, so receivers find the new row in place. It is also sent when
  // no row has that number.
  emit Konumlandi(HstKabulRef);
}

void TFrameHstKabul::Goster()
{
  // False for a closed query and for an empty result; the boxes are then emptied, so nothing of
  // the former patient remains.
  const bool var = QHstKabul.Active() && !QHstKabul.IsEmpty();
  auto metin = [&](const char* f) { return var ? QHstKabul.FieldByName(QLatin1String(f)).AsString() : QString(); };
  EditREF->setText(var ? QString::number(QHstKabul.FieldByName(QStringLiteral("REF")).AsInteger()) : QString());
  EditADI->setText(metin("ADI"));
  EditSOYADI->setText(metin("SOYADI"));
  EditBABA_ADI->setText(metin("BABA_ADI"));
  const QDate d = var ? QHstKabul.FieldByName(QStringLiteral("DOGUM_TRH")).AsDate() : QDate();
  // A null birth date gives an invalid QDate and is shown as empty text.
  EditDOGUM_TRH->setText(d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString());
  EditDOKTOR_ADI->setText(metin("DOKTOR_ADI"));
  // setText leaves the cursor at the end, so a long name would show its tail; moving it to 0 shows
  // the beginning.
  for (QLineEdit* e : {EditREF, EditADI, EditSOYADI, EditBABA_ADI, EditDOGUM_TRH, EditDOKTOR_ADI})
    e->setCursorPosition(0);
}

void TFrameHstKabul::ActionHstKabulSecExecute()
{
  // Checked again here, because a direct call does not pass through the action's enabled state.
  if (m_readOnly || !TPickerRegistry::Has(kHastaKabulSec))
    return;
  // The list gets the current admission as its starting value, or a null value if there is none.
  QVariant v = m_ref > 0 ? QVariant(m_ref) : QVariant();
  try {
    // Pick hands the choice back in v. Another result than 1, or a number not above 0, keeps the
    // current admission. Errors from the query in Konumlan are caught here too.
    if (TPickerRegistry::Pick(kHastaKabulSec, v) == 1 && v.toInt() > 0)
      Konumlan(v.toInt());
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
  }
}
