/*
 * Asks for the date and the numbering choices of an invoicing run. The form writes no row: a
 * successful save only checks the first invoice number and accepts the dialog, after which the
 * opener reads the inputs, the date through FaturaTarihi.
 */
#include "MedulaFatura.h"

#include "KorError.h"
#include "KorGirdi.h"
#include "KorPrompter.h"
#include "ScreenRegistry.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TIBROVA_REGISTER_SCREEN(TFormMedulaFatura)

namespace {
constexpr int kFaturaNoBoyu = 15;  // TBL_HSTKABUL.MEDULA_FATURA_NO
}

TFormMedulaFatura::TFormMedulaFatura(QWidget* parent) : TFormQueryF(parent)
{
  setObjectName(QStringLiteral("FormMedulaFatura"));
  setWindowTitle(QStringLiteral("Medula Faturalandırma İşlemi"));
  auto* form = new QFormLayout(GroupBox1);
  const QString ipucu = QStringLiteral("Faturlandırma şekli");
  EditFaturaTrh = KorTarihKutusuYeni(GroupBox1, QStringLiteral("EditFaturaTrh"), VarsayilanTarih(QDate::currentDate()));
  form->addRow(QStringLiteral("Fatura Tarihi"), EditFaturaTrh);
  EditYontem = new QComboBox(GroupBox1);
  EditYontem->setObjectName(QStringLiteral("EditYontem"));
  // The choice is carried by the item data, 0 for one joint invoice and 1 for one per protocol, so
  // the captions can change freely.
  EditYontem->addItem(QStringLiteral("Toplu"), 0);
  EditYontem->addItem(QStringLiteral("Her protokol için ayrı fatura"), 1);
  LabelYontem = new QLabel(QStringLiteral("Yöntem"), GroupBox1);
  form->addRow(LabelYontem, EditYontem);
  EditIlkFaturaNo = new QLineEdit(GroupBox1);
  EditIlkFaturaNo->setObjectName(QStringLiteral("EditIlkFaturaNo"));
  LabelIlkFaturaNo = new QLabel(QStringLiteral("İlk Fatura No"), GroupBox1);
  form->addRow(LabelIlkFaturaNo, EditIlkFaturaNo);
  EditKacSatir = new QLineEdit(QStringLiteral("20"), GroupBox1);
  EditKacSatir->setObjectName(QStringLiteral("EditKacSatir"));
  EditKacSatir->setValidator(new QIntValidator(1, 9999, EditKacSatir));
  LabelKacSatir = new QLabel(QStringLiteral("Her Fat. Kaç Satır."), GroupBox1);
  form->addRow(LabelKacSatir, EditKacSatir);
  for (QWidget* w : std::initializer_list<QWidget*>{EditFaturaTrh, EditYontem, EditIlkFaturaNo, EditKacSatir})
    w->setToolTip(ipucu);
  // In the layout each input directly follows its label, so the next index is the label's own
  // input: the method label is item 2 and its box item 3. This works only after the rows have been
  // added.
  for (QLabel* l : {LabelYontem, LabelIlkFaturaNo, LabelKacSatir})
    l->setBuddy(form->itemAt(form->indexOf(l) + 1)->widget());
  LabelDikkat = new QLabel(QStringLiteral("DİKKAT: Medula 3 sisteminde sadece fatura tarihi dikkate alınır."), GroupBox1);
  LabelDikkat->setObjectName(QStringLiteral("LabelDikkat"));
  LabelDikkat->setWordWrap(true);
  LabelDikkat->setStyleSheet(QStringLiteral("QLabel { color: red; font-weight: bold; }"));
  form->addRow(LabelDikkat);
  resize(420, 230);
}

QDate TFormMedulaFatura::VarsayilanTarih(QDate Bugun)
{
  // The last day of the month before: 15 March 2024 goes to 1 March and then to 29 February 2024,
  // and a day in January gives 31 December of the year before.
  return QDate(Bugun.year(), Bugun.month(), 1).addDays(-1);
}

QDate TFormMedulaFatura::FaturaTarihi() const
{
  return EditFaturaTrh->date();
}

// The number is checked only while its box is enabled. When it is too long, the user is told, the
// box gets the focus and false is returned with the form still open.
bool TFormMedulaFatura::ActionKaydetExecute()
{
  // The number is sent whole and kept on the protocols, whose column holds 15 characters.
  if (EditIlkFaturaNo->isEnabled())
    try {
      KorUzunlukDenetle(LabelIlkFaturaNo->text(), EditIlkFaturaNo->text(), kFaturaNoBoyu);
    } catch (const EKorError& e) {
      Prompter().Error(KorUserMessage(e));
      EditIlkFaturaNo->setFocus();
      return false;
    }
  // No row is kept: the values are read by the opener.
  accept();
  return true;
}

void TFormMedulaFatura::FormShow()
{
  TFormQueryF::FormShow();
  // Done after the base class has run, so that saving is possible whatever state it left the
  // action in; this form has no dataset edit that would enable it.
  ActionKaydet->setEnabled(true);
  EditFaturaTrh->setFocus();
}
