/*
 * Shows one staff member's account, its fee and cash payment movements with their totals, and
 * records new cash payments to that member. Two boxes choose the member, and a choice in either
 * goes through SetPersonelRef, which sets both and reloads the grid and totals through
 * PersonelHesapYukle. OdemeKaydet checks the entry, asks for confirmation, writes the movement
 * inside a transaction and then reloads the same way. The member chosen in EditPersonel is the
 * shared state: both the load and the payment read it through PersonelRef, where 0 or less means
 * nobody is chosen.
 */
#include "PersonelHesapF.h"
#include "KorGridHeader.h"

#include "CariHesap.h"
#include "CurrentParam.h"
#include "DM.h"
#include "KorError.h"
#include "KorGirdi.h"
#include "KorPrompter.h"
#include "SabitListeleri.h"
#include "ScreenRegistry.h"
#include "TanimOrtak.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

TIBROVA_REGISTER_SCREEN(TFormPersonelHesapF)

namespace {
// Turkish number text with two decimals: 1234.5 becomes "1.234,50".
QString Para(double v) { return QLocale(QLocale::Turkish).toString(v, 'f', 2); }

QLineEdit* OkunurKutu(QWidget* parent, const char* name)
{
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setReadOnly(true);
  return e;
}
}  // namespace

// The boxes are filled and set to their first entry before the signals are connected, so filling
// them starts no load; the single load at the end comes once the grid and total boxes exist. With
// no data module the boxes stay empty and the form still opens.
TFormPersonelHesapF::TFormPersonelHesapF(QWidget* parent) : TFormOrj(parent), m_dm(DM)
{
  setObjectName(QStringLiteral("FormPersonelHesapF"));
  setWindowTitle(QStringLiteral("Personel Hesapları"));
  auto* ana = new QHBoxLayout(this);

  // The entry group and the account state on the left.
  auto* sol = new QVBoxLayout;
  auto* giris = new QGroupBox(QStringLiteral("Nakit Ödeme"), this);
  giris->setObjectName(QStringLiteral("GroupBoxGiris"));
  auto* gf = new QFormLayout(giris);
  EditRefNo = OkunurKutu(giris, "EditRefNo");
  gf->addRow(QStringLiteral("Ref. No"), EditRefNo);
  EditSaat = OkunurKutu(giris, "EditSaat");
  gf->addRow(QStringLiteral("Saat"), EditSaat);
  EditTarih = OkunurKutu(giris, "EditTarih");
  gf->addRow(QStringLiteral("Tarih"), EditTarih);
  EditIslemTipi = KodKutusu(giris, "EditIslemTipi", {QStringLiteral("Nakit Ödeme")}, {0}, false);
  gf->addRow(QStringLiteral("İşlem Tipi"), EditIslemTipi);
  EditPersonel = new QComboBox(giris);
  EditPersonel->setObjectName(QStringLiteral("EditPersonel"));
  EditPersonel->setMinimumWidth(220);
  gf->addRow(QStringLiteral("Personel"), EditPersonel);
  EditTutar = new QLineEdit(giris);
  EditTutar->setObjectName(QStringLiteral("EditTutar"));
  EditTutar->setAlignment(Qt::AlignRight);
  gf->addRow(QStringLiteral("Tutar"), EditTutar);
  EditAciklama = new QLineEdit(giris);
  EditAciklama->setObjectName(QStringLiteral("EditAciklama"));
  EditAciklama->setMaxLength(100);  // the movement's description column
  gf->addRow(QStringLiteral("Açıklama"), EditAciklama);
  BtnKaydet = new QPushButton(QStringLiteral("&Kaydet"), giris);
  BtnKaydet->setObjectName(QStringLiteral("BtnKaydet"));
  // In a dialog an auto-default button is pressed by Enter, so typing Enter in the amount box
  // could start a payment.
  BtnKaydet->setAutoDefault(false);
  gf->addRow(QString(), BtnKaydet);
  sol->addWidget(giris);

  auto* durum = new QGroupBox(QStringLiteral("Hesap Durumu"), this);
  durum->setObjectName(QStringLiteral("GroupBoxHesapDurumu"));
  auto* df = new QFormLayout(durum);
  EditBorcToplami = OkunurKutu(durum, "EditBorcToplami");
  df->addRow(QStringLiteral("Borç Toplamı"), EditBorcToplami);
  EditAlacakToplami = OkunurKutu(durum, "EditAlacakToplami");
  df->addRow(QStringLiteral("Alacak Toplamı"), EditAlacakToplami);
  EditBakiye = OkunurKutu(durum, "EditBakiye");
  df->addRow(QStringLiteral("Bakiye"), EditBakiye);
  for (QLineEdit* e : {EditBorcToplami, EditAlacakToplami, EditBakiye})
    e->setAlignment(Qt::AlignRight);
  sol->addWidget(durum);
  sol->addStretch(1);
  ana->addLayout(sol);

  // The staff box and the movements on the right.
  auto* sag = new QVBoxLayout;
  auto* ust = new QHBoxLayout;
  ust->addWidget(new QLabel(QStringLiteral("Personel"), this));
  ComboPersonelListe = new QComboBox(this);
  ComboPersonelListe->setObjectName(QStringLiteral("ComboPersonelListe"));
  ComboPersonelListe->setMinimumWidth(260);
  ust->addWidget(ComboPersonelListe);
  ust->addStretch(1);
  sag->addLayout(ust);
  // The eight headings follow the order of the cell list built in PersonelHesapYukle; a column
  // moved here must be moved there too, along with the right-aligned columns 4 and 5.
  Grid = new QTableWidget(0, 8, this);
  Grid->setObjectName(QStringLiteral("Grid"));
  Grid->setHorizontalHeaderLabels({QStringLiteral("Tarih"), QStringLiteral("Saat"), QStringLiteral("İşlem Tipi"),
                                   QStringLiteral("Hizmet Adı"), QStringLiteral("Borç Tutarı"),
                                   QStringLiteral("Alacak Tutarı"), QStringLiteral("Açıklama 1"),
                                   QStringLiteral("Vade Tarihi")});
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid->verticalHeader()->hide();
  Grid->horizontalHeader()->setStretchLastSection(true);
  sag->addWidget(Grid, 1);
  ana->addLayout(sag, 1);

  // Every staff member not marked 1 (left), in both boxes.
  if (m_dm) {
    // A null surname would make the whole joined name null, hence the COALESCE; a null DURUM
    // counts as 0, so that member is listed.
    for (QComboBox* c : {ComboPersonelListe, EditPersonel})
      KodKutusuDBDoldur(*m_dm, c, QStringLiteral("TBL_PERSONEL"), QStringLiteral("REF"),
                        QStringLiteral("ADISOYADI || ' ' || COALESCE(SOYADI, '')"),
                        QStringLiteral("COALESCE(DURUM, 0) <> 1"), QStringLiteral("ADISOYADI"), true);
    for (QComboBox* c : {ComboPersonelListe, EditPersonel})
      c->setCurrentIndex(0);  // no member chosen yet
  }
  auto secildi = [this](QComboBox* kaynak) {
    // SetPersonelRef moves both boxes, and each move emits this signal at once; the flag stops
    // those calls from re-entering it and loading the account again.
    if (m_yukleniyor)
      return;
    SetPersonelRef(kaynak->currentData().toInt());
  };
  connect(ComboPersonelListe, &QComboBox::currentIndexChanged, this, [this, secildi] { secildi(ComboPersonelListe); });
  connect(EditPersonel, &QComboBox::currentIndexChanged, this, [this, secildi] { secildi(EditPersonel); });
  connect(BtnKaydet, &QPushButton::clicked, this, [this] { OdemeKaydet(); });
  PersonelHesapYukle();  // the totals read 0 until a member is chosen
  resize(1000, 520);
}

// An empty box has no current data, which converts to 0, the same as nobody chosen.
int TFormPersonelHesapF::PersonelRef() const { return EditPersonel->currentData().toInt(); }

// Brings both boxes to the same member, then loads once. A reference not in a list, such as that
// of a member who has left, falls back to the first entry. The load runs even if the selection did
// not change, so this also serves as a refresh.
void TFormPersonelHesapF::SetPersonelRef(int Ref)
{
  m_yukleniyor = true;
  for (QComboBox* c : {ComboPersonelListe, EditPersonel}) {
    const int i = c->findData(Ref);
    c->setCurrentIndex(i >= 0 ? i : 0);
  }
  m_yukleniyor = false;
  PersonelHesapYukle();
}

void TFormPersonelHesapF::PersonelHesapYukle()
{
  // Cleared before the member is checked, so with nobody chosen the grid is empty and the totals
  // read 0,00.
  Grid->setRowCount(0);
  double borc = 0, alacak = 0;
  const int personel = PersonelRef();
  if (m_dm && personel > 0) {
    // Only the two movement types with DURUM 0 are read; REF settles the order of movements with
    // an equal TRH.
    QSqlQuery q = m_dm->AppConnection.Exec(
        QStringLiteral("SELECT TRH, SAAT, TIP, HIZMET_ACK, BORC, ALACAK, ACK1, VADE_TRH FROM TBL_CHISLEM\n"
                       "WHERE CARI_REF = ? AND TIP IN (?, ?) AND DURUM = 0 ORDER BY TRH, REF"),
        {personel, TipHakedis, TipOdeme});
    while (q.next()) {
      const int r = Grid->rowCount();
      Grid->insertRow(r);
      const auto tarih = [](const QVariant& v) {
        return v.isNull() ? QString() : v.toDateTime().toString(QStringLiteral("dd.MM.yyyy"));
      };
      const int tip = q.value(2).toInt();
      // The query admits just two types, so whatever is not a payment is a fee.
      const QStringList hucreler{tarih(q.value(0)), q.value(1).toString(),
                                 tip == TipOdeme ? QStringLiteral("Nakit Ödeme") : QStringLiteral("Hakediş"),
                                 q.value(3).toString(), Para(q.value(4).toDouble()), Para(q.value(5).toDouble()),
                                 q.value(6).toString(), tarih(q.value(7))};
      for (int c = 0; c < hucreler.size(); ++c) {
        auto* it = new QTableWidgetItem(hucreler[c]);
        if (c == 4 || c == 5)
          it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Grid->setItem(r, c, it);
      }
      // Summed from the very rows shown, so the totals agree with the grid: debits of 1000 and
      // credits of 250 give a balance of 750,00.
      borc += q.value(4).toDouble();
      alacak += q.value(5).toDouble();
    }
    KorSutunlariBirKezSigdir(Grid);
  }
  EditBorcToplami->setText(Para(borc));
  EditAlacakToplami->setText(Para(alacak));
  EditBakiye->setText(Para(borc - alacak));
}

// Returns true only once the payment is written. Every refusal leaves the typed amount and
// description in place for correction or another try.
bool TFormPersonelHesapF::OdemeKaydet()
{
  if (!m_dm)
    return false;
  const int personel = PersonelRef();
  if (personel <= 0) {
    Prompter().Warning(QStringLiteral("Personel seçilmelidir!"));
    EditPersonel->setFocus();
    return false;
  }
  // Read as every amount box reads it, to the cent that is stored; the description as
  // every single-line box is stored.
  const auto reddet = [](QLineEdit* kutu, const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
    kutu->setFocus();
    return false;
  };
  double tutar = 0;
  QString aciklama;
  try {
    const QString metin = EditTutar->text().trimmed();
    // An empty box becomes 0 instead of a reading error, and so meets the greater-than-zero
    // warning below.
    tutar = metin.isEmpty() ? 0 : KorSayiOku(QStringLiteral("Tutar"), metin, 2);
  } catch (const EKorError& e) {
    return reddet(EditTutar, e);
  }
  try {
    aciklama = KorSatirMetni(QStringLiteral("Açıklama"), EditAciklama->text());
  } catch (const EKorError& e) {
    return reddet(EditAciklama, e);
  }
  if (tutar <= 0) {
    Prompter().Warning(QStringLiteral("Tutar sıfırdan büyük bir sayı olmalıdır!"));
    EditTutar->setFocus();
    return false;
  }
  // The question shows the amount as read, not as typed, so the user confirms the figure that will
  // be stored.
  if (!Prompter().Confirm(QStringLiteral("%1 personeline %2 TL nakit ödeme yapılacaktır. Onaylıyor musunuz?")
                              .arg(EditPersonel->currentText().trimmed(), Para(tutar))))
    return false;
  // Both live outside the lambda because the reference and time are shown after the transaction
  // ends.
  int ref = 0;
  CariHesap::THareket h;
  const bool ok = IcIslemdeYap(m_dm, [&] {
    h.Tip = TipOdeme;
    // The account belongs to the member being paid; PersonelRef and VezneRef below hold the
    // logged-in user who pays.
    h.CariRef = personel;
    h.Tutar = tutar;
    h.Trh = m_dm->ServerNow();
    h.PersonelRef = CurrentUser.Ref;
    h.VezneRef = CurrentUser.Ref;
    h.OdemeTurRef = -1;
    h.Ack1 = aciklama;
    ref = CariHesap::HareketYaz(*m_dm, h);
  });
  if (!ok)
    return false;
  EditRefNo->setText(QString::number(ref));
  EditTarih->setText(h.Trh.toString(QStringLiteral("dd.MM.yyyy")));
  EditSaat->setText(h.Trh.toString(QStringLiteral("hh:mm")));
  // With the amount emptied, a second press of the button stops at the zero check instead of
  // paying again; the member stays chosen.
  EditTutar->clear();
  EditAciklama->clear();
  PersonelHesapYukle();
  return true;
}
