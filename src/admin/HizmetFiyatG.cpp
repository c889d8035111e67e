/*
 * Lists the dated service prices, narrows them by date and price type, and carries one price into
 * service lines already recorded. Both filter boxes and the search actions lead to FiltreUygula,
 * which rebuilds EkSartlar and its FILTRE_ parameters together before the inherited search runs.
 * Repricing starts from the toolbar or after an edit whose dialog was accepted; once confirmed,
 * FiyatGuncelle reads the price, gathers the lines it applies to and writes them back one by one.
 * The copy and load dialogs are created by class name through the screen registry.
 */
#include "HizmetFiyatG.h"

#include "DM.h"
#include "HizmetFiyatF.h"
#include "KorError.h"
#include "KorFillers.h"
#include "KorMoney.h"
#include "KorPrompter.h"
#include "ScreenRegistry.h"
#include "TanimAlanlari.h"
#include "TanimOrtak.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QToolBar>

TIBROVA_REGISTER_SCREEN(TFormHizmetFiyatG)

namespace {
// One pattern both shows the date column and is tried first when the date box is read, so a date
// typed as the list shows it is understood by the filter.
const QString kTarihBicimi = QStringLiteral("dd.MM.yyyy");
const QString kFiyatKopyala = QStringLiteral("TFormFiyatKopyalaF");
const QString kFiyatYukle = QStringLiteral("TFormFiyatYukleF");

// The service lines a price applies to. Drug and material lines (classes 10 and 11) name a
// drug by HIZMET_REF, not a service, and are left alone; an invoice is looked for, not
// joined, so a line is read once however many invoices its admission has.
const char* const kFiyatlanacakSatirlar = R"(
select A.REF, A.KURUM_MIKTAR, A.KURUM_INDIRIM_YUZDE, A.KISI_MIKTAR, A.KISI_INDIRIM_YUZDE,
       H.MEDULA_CALISMA_DURUMU, H.GEL_NEDEN
  from TBL_ALINAN_HIZMET A
  join TBL_HSTKABUL H on H.REF = A.HSTKABUL_REF
  left outer join TBL_SOSYAL_GUVENCE S on S.REF = H.SOS_GUV_REF
  left outer join TBL_KURUM_BRM B on B.REF = H.BIRIM_REF
 where H.MEDULA_AKTARIM = 0
   and H.TRH >= :FIYATTRH
   and A.HIZMET_REF = :HIZMETREF
   and coalesce(A.HIZMET_SINIF, 0) not in (10, 11)
   and (S.FIYAT_TURU = :FIYATTURU1 or B.FIYAT_TURU = :FIYATTURU2)
   and not exists (select 1 from TBL_FATURA F where F.HSTKABUL_REF = H.REF)
 order by A.REF)";

// Money of a line is held to four decimals; the discounts are rounded to the cent.
double Para(double x) { return KorRound(x, 0.0001L); }
}  // namespace

TFormHizmetFiyatG::TFormHizmetFiyatG(QWidget* parent) : TFormQueryG_V11(parent)
{
  setObjectName(QStringLiteral("FormHizmetFiyatG"));
  setWindowTitle(QStringLiteral("Hizmet Fiyatları"));
  // The outer joins keep a price in the list even when its service, its group or its price type
  // finds no row; those columns are then null.
  QueryG.SQL = QStringLiteral(
      "select TBL_HIZMET_FIYAT.REF, TBL_HIZMET_FIYAT.TRH, TBL_HIZMET.KOD AS HIZMET_KOD, TBL_HIZMET.ACK AS HIZMET_ACK, "
      "TBL_HIZMET_GRUP.KOD AS HIZMET_GRUP_KODU, TBL_HIZMET_GRUP.ACK AS HIZMET_GRUP_ACK, "
      "TBL_FIYAT_TURU.ADI AS FIYAT_TURU_ADI, TBL_HIZMET_FIYAT.KISI_FIYAT, TBL_HIZMET_FIYAT.KURUM_FIYAT, "
      "TBL_HIZMET_FIYAT.HIZMET_REF, TBL_HIZMET_FIYAT.FIYAT_TURU, TBL_HIZMET_FIYAT.BOLUM_REF, TBL_HIZMET_FIYAT.KDV, "
      "TBL_HIZMET_FIYAT.KISI_FIYAT_CALISAN, TBL_HIZMET_FIYAT.KISI_FIYAT_EMEKLI, "
      "TBL_HIZMET_FIYAT.KISI_FIYAT_SGK_PERSONELI, TBL_HIZMET_FIYAT.KISI_FARK_CALISAN, "
      "TBL_HIZMET_FIYAT.KISI_FARK_EMEKLI, TBL_HIZMET_FIYAT.KISI_FARK_SGK_PERSONELI "
      "from TBL_HIZMET_FIYAT "
      "left outer join TBL_HIZMET on TBL_HIZMET.REF = TBL_HIZMET_FIYAT.HIZMET_REF "
      "left outer join TBL_HIZMET_GRUP on TBL_HIZMET_GRUP.REF = TBL_HIZMET.HIZMET_GRUP_REF "
      "left outer join TBL_FIYAT_TURU on TBL_FIYAT_TURU.REF = TBL_HIZMET_FIYAT.FIYAT_TURU");
  TableName = QStringLiteral("TBL_HIZMET_FIYAT");
  AramaAlanlari = {QStringLiteral("TBL_HIZMET.KOD"), QStringLiteral("TBL_HIZMET.ACK")};
  Siralama = QStringLiteral("TBL_HIZMET_FIYAT.TRH DESC, TBL_HIZMET.KOD");
  FormFClass = QStringLiteral("TFormHizmetFiyatF");
  if (Dm())
    Dm()->QueryEsitle(Dm()->Hizmet_Fiyat, QueryG);
  AutoOpenOnShow = false;  // a centre's price list is long: it waits for "Bul"
  ListeSutunlari(this, {{"TRH", "Tarih"},
                        {"HIZMET_KOD", "Hizmet Kodu"},
                        {"HIZMET_ACK", "Hizmet Adı", 280},
                        {"HIZMET_GRUP_KODU", "Grup Kodu"},
                        {"HIZMET_GRUP_ACK", "Grup Adı", 180},
                        {"FIYAT_TURU_ADI", "Fiyat Türü", 160},
                        {"KISI_FIYAT", "Kişi Fiyatı"},
                        {"KURUM_FIYAT", "Kurum Fiyatı"},
                        {"REF", ""},
                        {"HIZMET_REF", ""},
                        {"FIYAT_TURU", ""},
                        {"BOLUM_REF", ""},
                        {"KDV", ""},
                        {"KISI_FIYAT_CALISAN", ""},
                        {"KISI_FIYAT_EMEKLI", ""},
                        {"KISI_FIYAT_SGK_PERSONELI", ""},
                        {"KISI_FARK_CALISAN", ""},
                        {"KISI_FARK_EMEKLI", ""},
                        {"KISI_FARK_SGK_PERSONELI", ""}});
  // A price holds from its day on: the time of day means nothing here.
  SutunBicimi(this, QStringLiteral("TRH"), [](const QVariant& v) { return v.toDateTime().toString(kTarihBicimi); });
  PanelFilter->show();  // the search box
  // ActionKayitDegistirExecute connects to this dialog's accepted signal before the inherited edit
  // runs, so the dialog has to exist by then. The list is its parent and deletes it.
  FormF = new TFormHizmetFiyatF(this);
  ActionKayitSil->setVisible(true);
  ActionKayitSil->setEnabled(true);
  ActionKayitKopyala->setVisible(true);

  ActionFiyatGuncelle = NewAction(this, "ActionFiyatGuncelle", QStringLiteral("Fiyat Güncelle"),
                                  QStringLiteral("Eski kayıtları yeni fiyata göre güncelle"));
  ActionTopluKopya = NewAction(this, "ActionTopluKopya", QStringLiteral("Toplu İşlem"),
                               QStringLiteral("Toplu kayıt kopyalama ve silme"));
  ActionFiyatYukle = NewAction(this, "ActionFiyatYukle", QStringLiteral("Fiyat Yükle"),
                               QStringLiteral("Excel'den yeni fiyatları yükleme"));
  connect(ActionFiyatGuncelle, &QAction::triggered, this, [this] { ActionFiyatGuncelleExecute(); });
  connect(ActionTopluKopya, &QAction::triggered, this, [this] { ActionTopluKopyaExecute(); });
  connect(ActionFiyatYukle, &QAction::triggered, this, [this] { ActionFiyatYukleExecute(); });
  // Both dialogs are reached only by class name, so an action whose screen is not registered stays
  // disabled.
  ActionTopluKopya->setEnabled(TScreenRegistry::Has(kFiyatKopyala));
  ActionFiyatYukle->setEnabled(TScreenRegistry::Has(kFiyatYukle));
  ToolBar1->addSeparator();
  ToolBar1->addAction(ActionFiyatGuncelle);
  ToolBar1->addAction(ActionTopluKopya);
  ToolBar1->addAction(ActionFiyatYukle);

  // The filters are part of every search: the list's own search actions go through them.
  disconnect(ActionBul, &QAction::triggered, this, nullptr);
  // Giving no slot drops every connection from the signal to this form, whatever handler it had.
  // Without this an inherited handler would stay beside the new one and could search without the
  // date check.
  disconnect(ActionBulTamami, &QAction::triggered, this, nullptr);
  disconnect(ActionTemizle, &QAction::triggered, this, nullptr);
  connect(ActionBul, &QAction::triggered, this, [this] { Bul(false); });
  connect(ActionBulTamami, &QAction::triggered, this, [this] { Bul(true); });
  // Clearing a filled date box already runs FiltreUygula through textChanged; the direct call also
  // covers a box that was empty. This handler leaves the price type as chosen, so that condition
  // goes on applying.
  connect(ActionTemizle, &QAction::triggered, this, [this] {
    EditTarih->clear();
    FiltreUygula(false);
    ActionTemizleExecute();
  });

  // Beside the search box, in the list's own search panel.
  auto* l = qobject_cast<QBoxLayout*>(PanelFilter->layout());
  EditTarih = new QLineEdit(PanelFilter);
  EditTarih->setObjectName(QStringLiteral("EditTarih"));
  EditTarih->setPlaceholderText(QStringLiteral("gg.aa.yyyy"));
  EditTarih->setMaximumWidth(110);
  auto* lt = new QLabel(QStringLiteral("Tarih"), PanelFilter);
  lt->setBuddy(EditTarih);
  EditFiyatTuru = new QComboBox(PanelFilter);
  EditFiyatTuru->setObjectName(QStringLiteral("EditFiyatTuru"));
  EditFiyatTuru->setMinimumWidth(160);
  if (Dm())
    cxComboyaYukleDB(*Dm(), EditFiyatTuru, QStringLiteral("TBL_FIYAT_TURU"), QStringLiteral("REF"),
                     QStringLiteral("ADI"), QString(), QStringLiteral("REF"));
  // Inserted after the price types are loaded, so that it stands first. Its data, 9999, is what
  // FiltreUygula takes as "no restriction", so that number cannot serve as the key of a price type
  // in this box.
  EditFiyatTuru->insertItem(0, QStringLiteral("<Tamamı>"), Tamami);
  EditFiyatTuru->setCurrentIndex(0);
  auto* lf = new QLabel(QStringLiteral("Fiyat Türü"), PanelFilter);
  lf->setBuddy(EditFiyatTuru);
  int at = 0;
  // The counter starts at 0 and grows with each widget, so the four keep this order and stand
  // before whatever the panel already held.
  for (QWidget* w : std::initializer_list<QWidget*>{lt, EditTarih, lf, EditFiyatTuru})
    l->insertWidget(at++, w);
  connect(EditTarih, &QLineEdit::returnPressed, ActionBul, &QAction::trigger);
  // Typing only rebuilds the condition, without a message, since a half-typed date is normal; the
  // search waits for Enter or the search action.
  connect(EditTarih, &QLineEdit::textChanged, this, [this] { FiltreUygula(false); });
  // Connected after the box is filled and set to its first entry. Connected earlier, those steps
  // would already change the index and run a search while the form is being built, against the
  // wait for "Bul".
  connect(EditFiyatTuru, &QComboBox::currentIndexChanged, this, [this] { Bul(false); });
  FiltreUygula(false);
}

// Builds the whole condition anew on each call. EkSartlar is set even when the result is false,
// but then without the date part, so a caller about to search must stop on false, as Bul does.
bool TFormHizmetFiyatG::FiltreUygula(bool mesajla)
{
  // A condition that is true for every row lets each filter add itself with AND. The old
  // parameters are removed first, so none stays behind without its placeholder in the text.
  QString cond = QStringLiteral("(1 = 1)");
  QueryG.Params.remove(QStringLiteral("FILTRE_TRH1"));
  QueryG.Params.remove(QStringLiteral("FILTRE_TRH2"));
  QueryG.Params.remove(QStringLiteral("FILTRE_TUR"));
  bool ok = true;
  const QString t = EditTarih->text().trimmed();
  if (!t.isEmpty()) {
    // The strict pattern wants two digits for day and month; the second one accepts 5.3.2024 for
    // 05.03.2024. Text that fits neither, such as 31.02.2024, is a wrong date.
    QDate d = QDate::fromString(t, kTarihBicimi);
    if (!d.isValid())
      d = QDate::fromString(t, QStringLiteral("d.M.yyyy"));
    if (d.isValid()) {
      // The day, whatever time a row was stamped with.
      cond += QStringLiteral(" AND (TBL_HIZMET_FIYAT.TRH >= :FILTRE_TRH1 AND TBL_HIZMET_FIYAT.TRH < :FILTRE_TRH2)");
      // For 05.03.2024 the range runs from 05.03.2024 00:00 up to, but not including, 06.03.2024
      // 00:00, so a row stamped 23:59:59 still belongs to the day.
      QueryG.SetParam(QStringLiteral("FILTRE_TRH1"), QDateTime(d, QTime(0, 0)));
      QueryG.SetParam(QStringLiteral("FILTRE_TRH2"), QDateTime(d.addDays(1), QTime(0, 0)));
    } else {
      ok = false;
      if (mesajla) {
        Prompter().Error(QStringLiteral("Tarih: geçerli bir tarih yazın (gg.aa.yyyy)."));
        EditTarih->setFocus();
      }
    }
  }
  // With nothing selected the data is invalid and converts to 0; the index test below keeps that 0
  // from being used as a price type.
  const int tur = EditFiyatTuru->currentData().toInt();
  if (EditFiyatTuru->currentIndex() >= 0 && tur != Tamami) {
    cond += QStringLiteral(" AND (TBL_HIZMET_FIYAT.FIYAT_TURU = :FILTRE_TUR)");
    QueryG.SetParam(QStringLiteral("FILTRE_TUR"), tur);
  }
  EkSartlar = cond;
  return ok;
}

// A wrong date is reported by FiltreUygula and ends the search before any query runs. An EKorError
// from the search is shown here and goes no further than this method.
void TFormHizmetFiyatG::Bul(bool tamami)
{
  if (!FiltreUygula(true))
    return;
  try {
    ActionBulExecute(tamami);
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
  }
}

int TFormHizmetFiyatG::FiyatGuncelle(TDM& dm, int FiyatRef)
{
  // The price is fetched by its key, not taken from the list's row. Anything other than exactly
  // one row raises before a single service line is touched.
  auto fiyat = dm.CloneQuery(dm.Hizmet_Fiyat, QStringLiteral("REF = :REF"), QString(), {{QStringLiteral("REF"), FiyatRef}});
  if (fiyat->RecordCount() != 1)
    throw EKorError(QStringLiteral("Fiyat kaydı okunamadı."));
  const double kurumFiyat = fiyat->FieldByName(QStringLiteral("KURUM_FIYAT")).AsFloat();
  const int tur = fiyat->FieldByName(QStringLiteral("FIYAT_TURU")).AsInteger();

  struct TSatir {
    QVariant ref;
    double kurumMiktar, kurumYuzde, kisiMiktar, kisiYuzde;
    int calisma, gelNeden;
  };
  // All lines are gathered and the query is closed before the first write, so the updates do not
  // run under an open read of the table they change.
  QList<TSatir> satirlar;
  {
    TKorQuery q(&dm.AppConnection);
    // A line with a null HIZMET_SINIF counts as class 0 and is taken. An admission whose
    // MEDULA_AKTARIM is null does not pass the "= 0" test, so its lines are left out.
    q.SQL = QString::fromLatin1(kFiyatlanacakSatirlar);
    q.SetParam(QStringLiteral("FIYATTRH"), fiyat->FieldByName(QStringLiteral("TRH")).Value());
    q.SetParam(QStringLiteral("HIZMETREF"), fiyat->FieldByName(QStringLiteral("HIZMET_REF")).Value());
    q.SetParam(QStringLiteral("FIYATTURU1"), tur);
    q.SetParam(QStringLiteral("FIYATTURU2"), tur);
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
      auto num = [&q](const char* f) { return q.FieldByName(QLatin1String(f)).AsFloat(); };
      satirlar.append({q.FieldByName(QStringLiteral("REF")).Value(), num("KURUM_MIKTAR"), num("KURUM_INDIRIM_YUZDE"),
                       num("KISI_MIKTAR"), num("KISI_INDIRIM_YUZDE"),
                       q.FieldByName(QStringLiteral("MEDULA_CALISMA_DURUMU")).AsInteger(),
                       q.FieldByName(QStringLiteral("GEL_NEDEN")).AsInteger()});
    }
    q.Close();
  }

  // These names pair by position with the values handed to UpdateWithRules below; adding or moving
  // one means doing the same in the other list.
  const QStringList fields{QStringLiteral("KURUM_FIYAT"), QStringLiteral("KURUM_TOPLAM"), QStringLiteral("KURUM_INDIRIM"),
                           QStringLiteral("KURUM_TUTAR"), QStringLiteral("KISI_FIYAT"), QStringLiteral("KISI_TOPLAM"),
                           QStringLiteral("KISI_INDIRIM"), QStringLiteral("KISI_TUTAR"), QStringLiteral("TUTAR"),
                           QStringLiteral("KISI_FARK_TUTAR")};
  // Each line is written on its own: a refused line stops the run there, and the lines
  // before it keep their new prices.
  for (const TSatir& s : std::as_const(satirlar)) {
    // The patient's price as a new line of the admission would take it; a control visit
    // is free.
    const TDM::TKisiFiyati kisi = TDM::KisiFiyati(*fiyat, s.calisma);
    // A GEL_NEDEN of 1 sets both unit prices to 0, so the totals, discounts and amounts worked out
    // from them become 0 as well.
    const bool kontrol = s.gelNeden == 1;
    const double kurumF = kontrol ? 0.0 : kurumFiyat;
    const double kisiF = kontrol ? 0.0 : kisi.Fiyat.toDouble();
    // Example: 2 units at 12.3456 give a total of 24.6912; a 10 percent discount is 2.46912,
    // rounded to 2.47, which leaves 22.2212. The discount is rounded before it is subtracted, so
    // total less discount equals the stored amount. The patient's side below follows the same
    // steps with its own quantity and percentage.
    const double kurumToplam = Para(s.kurumMiktar * kurumF);
    const double kurumIndirim = KorRound2(kurumToplam * s.kurumYuzde / 100.0);
    const double kurumTutar = Para(kurumToplam - kurumIndirim);
    const double kisiToplam = Para(s.kisiMiktar * kisiF);
    const double kisiIndirim = KorRound2(kisiToplam * s.kisiYuzde / 100.0);
    const double kisiTutar = Para(kisiToplam - kisiIndirim);
    // The ten values of a line go out in one update, so TUTAR stays the sum of the two amounts
    // written with it. A null price difference is stored as 0.
    TekIslemde(dm, [&] {
      dm.UpdateWithRules(dm.Alinan_Hizmet, QStringLiteral("REF = :REF"), {{QStringLiteral("REF"), s.ref}}, fields,
                         {kurumF, kurumToplam, kurumIndirim, kurumTutar, kisiF, kisiToplam, kisiIndirim, kisiTutar,
                          Para(kurumTutar + kisiTutar), kisi.Fark.isNull() ? QVariant(0.0) : QVariant(Para(kisi.Fark.toDouble()))});
    });
  }
  // Reached only when no write raised, so the number of lines read is also the number written; 0
  // means the price applied to no line.
  return int(satirlar.size());
}

void TFormHizmetFiyatG::ActionFiyatGuncelleExecute()
{
  if (!Dm())
    return;
  if (!Prompter().Confirm(QStringLiteral(
          "Daha önce kaydedilmiş ve faturalandırılmamış protokollerdeki fiyatları güncellemek istiyor musunuz?")))
    return;
  setCursor(Qt::WaitCursor);
  try {
    // The key is the edit form's SonKayitRef, not the list's current row; without an edit form -1
    // is passed.
    FiyatGuncelle(*Dm(), FormF ? FormF->SonKayitRef : -1);
  } catch (const std::exception& e) {
    // The cursor is given back before the message opens. Each way out after setCursor needs its
    // own unsetCursor.
    unsetCursor();
    Prompter().Error(KorUserMessage(e));
    return;
  }
  unsetCursor();
}

void TFormHizmetFiyatG::ActionKayitDegistirExecute()
{
  // Repricing follows a change that was saved.
  bool saved = false;
  // The handler writes to a local variable through a reference, so the connection may last only
  // for the inherited edit and is cut right after it. Without an edit form the handle stays empty,
  // and disconnecting an empty handle does nothing.
  QMetaObject::Connection c;
  if (FormF)
    c = connect(FormF, &QDialog::accepted, this, [&saved] { saved = true; });
  TFormQueryG_V11::ActionKayitDegistirExecute();
  disconnect(c);
  if (saved)
    ActionFiyatGuncelleExecute();
}

// The dialog has no parent, so the unique_ptr owns it and deletes it once exec returns. If the
// created widget is null or not a QDialog, nothing is shown.
void TFormHizmetFiyatG::ActionTopluKopyaExecute()
{
  std::unique_ptr<QWidget> w(TScreenRegistry::Create(kFiyatKopyala, nullptr));
  if (auto* d = qobject_cast<QDialog*>(w.get()))
    d->exec();
}

// Same ownership as in ActionTopluKopyaExecute: the dialog lives only for this call.
void TFormHizmetFiyatG::ActionFiyatYukleExecute()
{
  std::unique_ptr<QWidget> w(TScreenRegistry::Create(kFiyatYukle, nullptr));
  if (auto* d = qobject_cast<QDialog*>(w.get()))
    d->exec();
}
