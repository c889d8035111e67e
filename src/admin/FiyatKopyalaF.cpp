/*
 * Copies the service prices of one type and day to another type and day, or deletes them. Calistir
 * is the path for both buttons: SecimOku turns the boxes into a TSecim, the user confirms, and
 * Kopyala or Sil walks the rows that KaynakFiyatlar selects, one price at a time. The progress
 * callback runs before each price and ends the run by returning false. Kopyala and Sil take what
 * they need as arguments and read no box, so they can be called without the form.
 */
#include "FiyatKopyalaF.h"
#include "KorGirdi.h"

#include "DM.h"
#include "KorError.h"
#include "KorFillers.h"
#include "KorMoney.h"
#include "KorPrompter.h"
#include "ScreenRegistry.h"
#include "TanimAlanlari.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

TIBROVA_REGISTER_SCREEN(TFormFiyatKopyalaF)

namespace {
// Midnight at the start of the day. Pairs of these make half-open ranges: for 5 March, from 5
// March 00:00 up to but not including 6 March 00:00, so a price stored with a time of day still
// belongs to its day.
QDateTime Gun(const QDate& d) { return QDateTime(d, QTime(0, 0)); }

// The source prices: type and day, the code range in text order, the group when one is given.
QList<std::pair<int, int>> KaynakFiyatlar(TDM& dm, const TFormFiyatKopyalaF::TSecim& s)
{
  QString sql = QStringLiteral(
      "select F.REF, F.HIZMET_REF from TBL_HIZMET_FIYAT F join TBL_HIZMET H on H.REF = F.HIZMET_REF "
      "where F.FIYAT_TURU = ? and F.TRH >= ? and F.TRH < ? and H.KOD >= ? and H.KOD <= ?");
  // The values stand in the order of the question marks. The group comes last because its
  // condition is appended last; the two must be added together.
  QVariantList params{s.KaynakTur, Gun(s.KaynakTarih), Gun(s.KaynakTarih.addDays(1)), s.BasKod, s.BitisKod};
  if (!s.Grup.isNull()) {
    sql += QStringLiteral(" and H.HIZMET_GRUP_REF = ?");
    params << s.Grup;
  }
  sql += QStringLiteral(" order by H.KOD, F.REF");
  QSqlQuery q = dm.AppConnection.Exec(sql, params);
  QList<std::pair<int, int>> rows;
  // The whole list is read before the caller touches a price, so rows written or deleted during
  // the run cannot change what is walked.
  while (q.next())
    rows.append({q.value(0).toInt(), q.value(1).toInt()});
  q.finish();
  return rows;
}

}  // namespace

TFormFiyatKopyalaF::TFormFiyatKopyalaF(QWidget* parent) : TFormOrj(parent)
{
  setObjectName(QStringLiteral("FormFiyatKopyalaF"));
  setWindowTitle(QStringLiteral("Hizmet Fiyat Kopyalama"));
  auto* outer = new QVBoxLayout(this);
  auto* boxes = new QHBoxLayout;
  outer->addLayout(boxes);
  // Without a data module the form still opens, with the workstation's date and empty type boxes.
  const QDate today = DM ? DM->ServerDate().date() : QDate::currentDate();
  auto typeBox = [this](QWidget* parent, const char* name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    if (DM)
      cxComboyaYukleDB(*DM, c, QStringLiteral("TBL_FIYAT_TURU"), QStringLiteral("REF"), QStringLiteral("ADI"), QString(),
                       QStringLiteral("REF"));
    c->setCurrentIndex(c->count() > 0 ? 0 : -1);
    return c;
  };
  auto dateBox = [today](QWidget* parent, const char* name) {
    return KorTarihKutusuYeni(parent, QString::fromLatin1(name), today);
  };
  auto lineBox = [](QWidget* parent, const char* name, const QString& text) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
  };

  auto* eski = new QGroupBox(QStringLiteral("Eski fiyat"), this);
  auto* f1 = new QFormLayout(eski);
  EditFiyatTuru1 = typeBox(eski, "EditFiyatTuru1");
  EditTarih1 = dateBox(eski, "EditTarih1");
  EditBasKod = lineBox(eski, "EditBasKod", QString());
  // A high end value, so that with the box left alone the range is meant to reach the last code.
  EditBitisKod = lineBox(eski, "EditBitisKod", QStringLiteral("zzzzzzz"));
  EditGrup = new QComboBox(eski);
  EditGrup->setObjectName(QStringLiteral("EditGrup"));
  EditGrup->setToolTip(QStringLiteral("Sadece bu hizmet grubundakileri kopyalar."));
  if (DM)
    TabloyaGoreDoldur(*DM, EditGrup, QStringLiteral("TBL_HIZMET_GRUP"), QStringLiteral("REF"), QStringLiteral("ACK"),
                      QString(), QStringLiteral("ACK"), true);
  // Entry 0 stands for no group; SecimOku takes a group only from an index above 0.
  EditGrup->setCurrentIndex(0);
  f1->addRow(QStringLiteral("Fiyat Türü"), EditFiyatTuru1);
  f1->addRow(QStringLiteral("Tarih"), EditTarih1);
  f1->addRow(QStringLiteral("Baş. Hiz. Kodu"), EditBasKod);
  f1->addRow(QStringLiteral("Bitiş Hiz. Kodu"), EditBitisKod);
  f1->addRow(QStringLiteral("Hizmet Grubu"), EditGrup);
  boxes->addWidget(eski, 1);

  auto* yeni = new QGroupBox(QStringLiteral("Yeni oluşacak fiyat"), this);
  auto* f2 = new QFormLayout(yeni);
  EditFiyatTuru2 = typeBox(yeni, "EditFiyatTuru2");
  EditTarih2 = dateBox(yeni, "EditTarih2");
  EditArtirimYuzde = lineBox(yeni, "EditArtirimYuzde", QStringLiteral("0"));
  EditArtirimSabit = lineBox(yeni, "EditArtirimSabit", QStringLiteral("0"));
  // Starts empty, not at 0: an empty box means no fixed amount, while a typed 0 is a fixed price
  // of 0.
  EditSabitTutar = lineBox(yeni, "EditSabitTutar", QString());
  CheckBoxGuncelle = new QCheckBox(QStringLiteral("Varsa güncelle"), yeni);
  CheckBoxGuncelle->setObjectName(QStringLiteral("CheckBoxGuncelle"));
  CheckBoxGuncelle->setChecked(true);
  f2->addRow(QStringLiteral("Fiyat Türü"), EditFiyatTuru2);
  f2->addRow(QStringLiteral("Tarih"), EditTarih2);
  f2->addRow(QStringLiteral("Artırım %"), EditArtirimYuzde);
  f2->addRow(QStringLiteral("Artırım Tutarı"), EditArtirimSabit);
  f2->addRow(QStringLiteral("Sabit Tutar"), EditSabitTutar);
  f2->addRow(QString(), CheckBoxGuncelle);
  boxes->addWidget(yeni, 1);

  LabelIlerleme = new QLabel(this);
  LabelIlerleme->setObjectName(QStringLiteral("LabelIlerleme"));
  outer->addWidget(LabelIlerleme);

  ActionKopyala = NewAction(this, "ActionKopyala", QStringLiteral("Kopyala"), QString());
  ActionFiyatSil = NewAction(this, "ActionFiyatSil", QStringLiteral("Sil"), QString());
  connect(ActionKopyala, &QAction::triggered, this, [this] { ActionKopyalaExecute(); });
  connect(ActionFiyatSil, &QAction::triggered, this, [this] { ActionFiyatSilExecute(); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* bKopyala = new QPushButton(ActionKopyala->text(), this);
  bKopyala->setObjectName(QStringLiteral("BtnKaydet"));
  auto* bSil = new QPushButton(ActionFiyatSil->text(), this);
  bSil->setObjectName(QStringLiteral("BtnSil"));
  auto* bKapat = new QPushButton(QStringLiteral("Kapat"), this);
  bKapat->setObjectName(QStringLiteral("BtnVazgec"));
  connect(bKopyala, &QPushButton::clicked, ActionKopyala, &QAction::trigger);
  connect(bSil, &QPushButton::clicked, ActionFiyatSil, &QAction::trigger);
  connect(bKapat, &QPushButton::clicked, this, &QDialog::reject);
  for (QPushButton* b : {bKopyala, bSil, bKapat}) {
    // In a dialog an auto-default button answers Enter. Switched off, Enter in a code or amount
    // box cannot start a copy or a deletion.
    b->setAutoDefault(false);
    b->setMinimumWidth(110);
    buttons->addWidget(b);
  }
  outer->addLayout(buttons);
}

// A fixed amount wins outright, and percentage and increase are then ignored. Otherwise only the
// percentage part is rounded: a source of 33.33 with 10 % and 5 gives 3.333, rounded to 3.33, and
// 3.33 + 33.33 + 5 = 41.66.
double TFormFiyatKopyalaF::YeniFiyat(double Kaynak, const TSecim& s)
{
  if (s.SabitTutar)
    return *s.SabitTutar;
  return KorRound2(Kaynak * s.ArtirimYuzde / 100.0) + Kaynak + s.ArtirimSabit;
}

// Each price is written or deleted on its own: a failure stops the run there, and the prices
// done before it stay done.
TFormFiyatKopyalaF::TSonuc TFormFiyatKopyalaF::Kopyala(TDM& dm, const TSecim& s, const TIlerleme& ilerleme)
{
  TSonuc r;
  for (const auto& [ref, hizmet] : KaynakFiyatlar(dm, s)) {
    // Asked before the price is begun, so a stop falls between two prices and never inside one.
    if (ilerleme && !ilerleme(hizmet))
      break;
    TekIslemde(dm, [&, ref = ref, hizmet = hizmet] {
      // The source price is read inside this price's own step, not when the list was made, so a
      // change made during the run is picked up.
      const double kaynak =
          dm.AppConnection.Scalar(QStringLiteral("select KURUM_FIYAT from TBL_HIZMET_FIYAT where REF = ?"), {ref}).toDouble();
      auto hedef = dm.CloneQuery(dm.Hizmet_Fiyat,
                                 QStringLiteral("FIYAT_TURU = :T and TRH >= :D1 and TRH < :D2 and HIZMET_REF = :H"),
                                 QStringLiteral("REF"),
                                 {{QStringLiteral("T"), s.HedefTur}, {QStringLiteral("D1"), Gun(s.HedefTarih)}, {QStringLiteral("D2"), Gun(s.HedefTarih.addDays(1))}, {QStringLiteral("H"), hizmet}});
      // Kept in a variable because the row exists in both cases after Post, and the counter below
      // still has to know which case it was. When the source holds two prices for one service, the
      // second finds the row the first one wrote: it overwrites it, or is skipped when Guncelle is
      // off.
      const bool var = !hedef->IsEmpty();
      if (var && !s.Guncelle) {
        ++r.Atlanan;
        // Leaves only this price's step; the loop goes on with the next one.
        return;
      }
      if (var) {
        // A changed price keeps its key and its other prices.
        hedef->First();
        hedef->Edit();
      } else {
        hedef->Append();  // the table's defaults for the other columns
        hedef->FieldByName(QStringLiteral("REF")).SetValue(dm.GetREF(QStringLiteral("TBL_HIZMET_FIYAT")));
      }
      hedef->FieldByName(QStringLiteral("HIZMET_REF")).SetValue(hizmet);
      // An existing row already matches service, type and day, but its time of day is set back to
      // midnight here.
      hedef->FieldByName(QStringLiteral("TRH")).SetValue(Gun(s.HedefTarih));
      hedef->FieldByName(QStringLiteral("FIYAT_TURU")).SetValue(s.HedefTur);
      hedef->FieldByName(QStringLiteral("KURUM_FIYAT")).SetValue(YeniFiyat(kaynak, s));
      hedef->Post();
      // Counted after Post, so a price that fails to be written is not counted.
      ++(var ? r.Guncellenen : r.Eklenen);
    });
  }
  return r;
}

// Deletes the source selection itself: the target type and date, the increases and Guncelle play
// no part. Each row goes by its key, and Silinen adds up what KayitSil returns.
TFormFiyatKopyalaF::TSonuc TFormFiyatKopyalaF::Sil(TDM& dm, const TSecim& s, const TIlerleme& ilerleme)
{
  TSonuc r;
  for (const auto& [ref, hizmet] : KaynakFiyatlar(dm, s)) {
    if (ilerleme && !ilerleme(hizmet))
      break;
    TekIslemde(dm, [&, ref = ref] { r.Silinen += dm.KayitSil(dm.Hizmet_Fiyat, QStringLiteral("REF = %1").arg(ref)); });
  }
  return r;
}

// Fills s step by step, so after false it may be half filled and must not be used. The first box
// that fails ends the reading, which leaves one message at a time and the focus on the amount box
// at fault.
bool TFormFiyatKopyalaF::SecimOku(TSecim& s)
{
  if (!KorTarihlerYerinde(this))
    return false;
  // Read as every amount box reads one; a box that does not read as a number stops here.
  auto number = [](QLineEdit* e, const QString& caption, double& out) {
    try {
      out = KorSayiOku(caption, e->text());
      return true;
    } catch (const EKorError& err) {
      Prompter().Error(KorUserMessage(err));
      e->setFocus();
      return false;
    }
  };
  s.KaynakTur = EditFiyatTuru1->currentData().toInt();
  s.KaynakTarih = EditTarih1->date();
  s.BasKod = EditBasKod->text();
  s.BitisKod = EditBitisKod->text();
  // A null value makes KaynakFiyatlar leave out the group condition.
  s.Grup = EditGrup->currentIndex() > 0 ? EditGrup->currentData() : QVariant();
  s.HedefTur = EditFiyatTuru2->currentData().toInt();
  s.HedefTarih = EditTarih2->date();
  s.Guncelle = CheckBoxGuncelle->isChecked();
  if (!number(EditArtirimYuzde, QStringLiteral("Artırım %"), s.ArtirimYuzde) ||
      !number(EditArtirimSabit, QStringLiteral("Artırım Tutarı"), s.ArtirimSabit))
    return false;
  // Reset first, so a TSecim that is used again does not keep an earlier fixed amount.
  s.SabitTutar.reset();
  if (!EditSabitTutar->text().trimmed().isEmpty()) {
    double v = 0;
    if (!number(EditSabitTutar, QStringLiteral("Sabit Tutar"), v))
      return false;
    s.SabitTutar = v;
  }
  return true;
}

void TFormFiyatKopyalaF::ActionKopyalaExecute() { Calistir(false); }

void TFormFiyatKopyalaF::ActionFiyatSilExecute() { Calistir(true); }

void TFormFiyatKopyalaF::Calistir(bool silme)
{
  if (YenidenBasildi() || !DM)
    return;
  TSecim s;
  // The amount boxes are read for a deletion too, so one that does not parse stops either action.
  if (!SecimOku(s))
    return;
  // With the same type and day the target found would be the source row itself, and its price
  // would be raised in place. Comparing indexes is enough because both type boxes are filled by
  // the same call in the same order. A deletion has no target, so it skips this.
  if (!silme && EditFiyatTuru1->currentIndex() == EditFiyatTuru2->currentIndex() && s.KaynakTarih == s.HedefTarih) {
    Prompter().Warning(QStringLiteral("Aynı tür ve aynı tarihli fiyatı kopyalayamazsınız."));
    return;
  }
  const QString soru = silme
                           ? QStringLiteral("\"Eski Fiyat\" bölümünde belirtilen kayıtları silmek istediğinize emin misiniz?")
                           : QStringLiteral("\"Eski Fiyat\" bölümünde belirtilen kayıtların kopyasını oluşturmak istediğinize emin misiniz?");
  if (!Prompter().Confirm(soru))
    return;
  setCursor(Qt::WaitCursor);
  // Each price on its own: a stop keeps those done, and the counts below say how many.
  bool durdur = false;
  // The stop callback refers to durdur, which must therefore be declared before toplu and outlive
  // it.
  TTopluIslem toplu(
      this, [&durdur] { durdur = true; }, silme ? ActionFiyatSil : ActionKopyala);
  toplu.KendiSoyler();
  // Shows the service's key, lets OlaylariIsle run, and only then looks at durdur, so a stop that
  // arrives meanwhile takes effect before the next price is touched.
  const TIlerleme ilerleme = [this, &durdur](int hizmet) {
    LabelIlerleme->setText(QString::number(hizmet));
    OlaylariIsle();
    return !durdur;
  };
  TSonuc r;
  try {
    // When the run raises, r is never assigned, so the user sees the error without counts, though
    // the prices finished before it stay done.
    r = silme ? Sil(*DM, s, ilerleme) : Kopyala(*DM, s, ilerleme);
  } catch (const std::exception& e) {
    unsetCursor();
    LabelIlerleme->clear();
    Prompter().Error(KorUserMessage(e));
    return;
  }
  // The cursor and the progress text are put back before the message on both ways out.
  unsetCursor();
  LabelIlerleme->clear();
  // A stopped run reports its counts as well: stopped after three new prices, it says 3 added, 0
  // updated and 0 skipped.
  Prompter().Info((durdur ? QStringLiteral("İşlem durduruldu!") : QStringLiteral("İşlem tamamlandı.")) +
                  (silme ? QStringLiteral("\n(Silinen: %1)").arg(r.Silinen)
                         : QStringLiteral("\n(Eklenen: %1, güncellenen: %2, atlanan: %3)")
                               .arg(r.Eklenen)
                               .arg(r.Guncellenen)
                               .arg(r.Atlanan)));
}
