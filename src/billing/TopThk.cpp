/*
 * Builds a dialog that shows an accrual's total, stamp duty and net amount, and takes extra text
 * lines before the user accepts or cancels. The constructor creates the fields, Doldur computes
 * and displays the figures, and Ek hands the extra lines back. Nothing is stored here: the buttons
 * just set the dialog result.
 */
#include "TopThk.h"

#include "FaturaOrtak.h"
#include "ScreenRegistry.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TIBROVA_REGISTER_SCREEN(TFormTopThk)

TFormTopThk::TFormTopThk(QWidget* parent) : TFormOrj(parent)
{
  setObjectName(QStringLiteral("FormTopThk"));
  setWindowTitle(QStringLiteral("Toplam Tahakkuk"));
  auto* ana = new QVBoxLayout(this);
  auto* f = new QFormLayout;
  // Each call appends a form row, so the order of the calls below is the order on screen.
  auto kutu = [this, f](const QString& etiket, const char* name, bool kilitli) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(kilitli);
    f->addRow(etiket, e);
    return e;
  };
  EditTarih = kutu(QStringLiteral("Kapama Tarihi :"), "EditTarih", true);
  EditKapaNo = kutu(QStringLiteral("Kapama No :"), "EditKapaNo", true);
  EditDamgaOran = kutu(QStringLiteral("Damga Oranı %:"), "EditDamgaOran", true);
  EditToplam = kutu(QStringLiteral("Toplam Tahakkuk :"), "EditToplam", true);
  EditDamga = kutu(QStringLiteral("Toplam Damga :"), "EditDamga", true);
  EditNet = kutu(QStringLiteral("Net Ödenecek :"), "EditNet", true);
  for (QLineEdit* e : {EditToplam, EditDamga, EditNet, EditDamgaOran})
    e->setAlignment(Qt::AlignRight);
  // Object names count from 1 while the array counts from 0; the first line is read-only, the
  // other three can be edited.
  for (int i = 0; i < 4; ++i) {
    const QByteArray ad = "EditEk" + QByteArray::number(i + 1);
    EditEk[i] = kutu(QStringLiteral("Ek %1:").arg(i + 1), ad.constData(), i == 0);
    EditEk[i]->setMaxLength(50);
    EditEk[i]->setMinimumWidth(260);
  }
  ana->addLayout(f);
  auto* alt = new QHBoxLayout;
  alt->addStretch(1);
  BtnUygula = new QPushButton(QStringLiteral("Uygula"), this);
  BtnUygula->setObjectName(QStringLiteral("BtnUygula"));
  BtnVazgec = new QPushButton(QStringLiteral("Vazgeç"), this);
  BtnVazgec->setObjectName(QStringLiteral("BtnVazgec"));
  for (QPushButton* b : {BtnUygula, BtnVazgec}) {
    // Dialog buttons are auto-default in Qt, so without this Enter in a text field could press one
    // of them.
    b->setAutoDefault(false);
    alt->addWidget(b);
  }
  ana->addLayout(alt);
  connect(BtnUygula, &QPushButton::clicked, this, &QDialog::accept);
  resize(440, 380);
  connect(BtnVazgec, &QPushButton::clicked, this, &QDialog::reject);
}

// A total of 1000 with a factor of 0.01 gives duty 10 and net 990. Calling it again overwrites
// whatever was typed in the extra lines.
void TFormTopThk::Doldur(const QDate& ATarih, int KapaNo, double ADamgaOran, double AToplam, int Adet)
{
  Tarih = ATarih;
  DamgaOran = ADamgaOran;
  Toplam = AToplam;
  Damga = AToplam * ADamgaOran;  // a factor, not a percentage; not rounded
  Net = AToplam - Damga;
  EditTarih->setText(ATarih.toString(QStringLiteral("dd.MM.yyyy")));
  EditKapaNo->setText(QString::number(KapaNo));
  EditDamgaOran->setText(QString::number(ADamgaOran));
  EditToplam->setText(FaturaOrtak::Tutar(Toplam));
  EditDamga->setText(FaturaOrtak::Tutar(Damga));
  EditNet->setText(FaturaOrtak::Tutar(Net));
  EditEk[0]->setText(QString::number(Adet) + QStringLiteral(" ADET FATURA"));
  EditEk[1]->setText(QString::number(Adet) + QStringLiteral(" ADET"));
  EditEk[2]->clear();
  EditEk[3]->clear();
}

// Takes 1 to 4, so Ek(1) reads EditEk[0]; another index gives an empty string instead of reading
// outside the array.
QString TFormTopThk::Ek(int i) const { return i >= 1 && i <= 4 ? EditEk[i - 1]->text().trimmed() : QString(); }
