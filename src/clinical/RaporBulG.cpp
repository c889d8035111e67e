/*
 * Finds reports held by MEDULA, by identity number and kind or by follow-up number, and deletes a
 * found report there or writes its number into the patient's file. ActionBulExecute empties the
 * work table RaporMem, calls the report service and lets SatirEkle turn the answer into rows. The
 * grid shows those rows through a sorting proxy, and its current row sets the record of RaporMem
 * that the other two actions read. The two services share HTTPRIO1, so each path sets its user
 * name and password anew before calling. Service failures travel as exceptions up to the actions'
 * common wrapper, which shows them.
 */
#include "RaporBulG.h"
#include "KorGridHeader.h"

#include "CurrentParam.h"
#include "DM.h"
#include "GonderimDurumu.h"
#include "IlacRaporIslemleriWS.h"
#include "KorDataModel.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "KorTempTables.h"
#include "MedulaSecurity.h"
#include "MedulaSonuc.h"
#include "RaporOrtak.h"
#include "SabitListeleri.h"
#include "ScreenRegistry.h"
#include "SoapClient.h"
#include "SoapLog.h"
#include "TanimOrtak.h"
#include "raporIslemleriWS.h"

#include <QAction>
#include <algorithm>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TIBROVA_REGISTER_SCREEN(TFormRaporBulG)

namespace {

using namespace raporIslemleriWS;

const QString kLogTuru = QStringLiteral("RAPOR_LOG");

// The common part of the report member the kind selects; nullptr for a kind outside the
// table or a member the answer lacks.
raporDVO* OrtakKisim(const raporCevapDVO& c, int tur)
{
  // Kinds 2, 3 and 4 share one member of the answer, and so do 10 and 11. Each member is tested
  // before its common part is taken, because the answer carries only what the service filled in.
  switch (tur) {
  case 1: return c.tedaviRapor() ? c.tedaviRapor()->raporDVO() : nullptr;
  case 2:
  case 3:
  case 4: return c.isgoremezlikRapor() ? c.isgoremezlikRapor()->raporDVO() : nullptr;
  case 5: return c.dogumOncesiCalisabilirRapor() ? c.dogumOncesiCalisabilirRapor()->raporDVO() : nullptr;
  case 6: return c.analikRapor() ? c.analikRapor()->raporDVO() : nullptr;
  case 7: return c.dogumRapor() ? c.dogumRapor()->raporDVO() : nullptr;
  case 8: return c.protezRapor() ? c.protezRapor()->raporDVO() : nullptr;
  case 9: return c.maluliyetRapor() ? c.maluliyetRapor()->raporDVO() : nullptr;
  case 10:
  case 11: return c.ilacRapor() ? c.ilacRapor()->raporDVO() : nullptr;
  default: return nullptr;
  }
}

// "dd.mm.yyyy": the day from characters 1-2, the month from 4-5, the year from 7-10.
QDate Tarih(const QString& s, bool* ok)
{
  // The positions count from zero: "05.03.2024" gives day 5, month 3 and year 2024. The separators
  // are not looked at and neither is anything after the tenth character. "31.02.2024" reads as
  // three numbers but is no valid date, so it fails as well.
  bool g = false, a = false, y = false;
  const int gun = s.mid(0, 2).toInt(&g), ay = s.mid(3, 2).toInt(&a), yil = s.mid(6, 4).toInt(&y);
  const QDate d(yil, ay, gun);
  *ok = g && a && y && d.isValid();
  return *ok ? d : QDate();
}

// One column of the result list, used twice: for the field definition of the work table and for
// the caption and visibility in the grid.
struct TRaporBulSutun {
  const char* Ad;
  TFieldType Tip;
  int Boy;
  const char* Baslik;
  bool Gizli;
};
// The order here is the column number in the grid. The constructor relies on it when it sets the
// kind's delegate on column 2 and sorts by column 4 (BIT_TRH), so a column inserted before those
// shifts both. The text widths must also stay at least as large as the cuts SatirEkle makes.
const TRaporBulSutun kSutunlar[] = {
    {"REF", TFieldType::ftInteger, 0, "Sıra", false},
    {"RAPOR_TAKIP", TFieldType::ftLargeint, 0, "Rapor Takip No", false},
    {"RAPOR_TURU", TFieldType::ftString, 5, "Rapor Türü", false},
    {"BAS_TRH", TFieldType::ftDate, 0, "Baş. Trh.", false},
    {"BIT_TRH", TFieldType::ftDate, 0, "Bit. Trh.", false},
    {"ACK", TFieldType::ftString, 250, "Açıklama", true},
    {"RAPOR_NO", TFieldType::ftString, 10, "Rapor No", false},
    {"TARIH", TFieldType::ftDate, 0, "Tarih", false},
    {"TESIS_KODU", TFieldType::ftInteger, 0, "Tesis Kodu", false},
    {"TAKIP_NO", TFieldType::ftString, 10, "Takip No", false},
    {"KLINIK_TANI", TFieldType::ftString, 1000, "Klinik Tanı", true},
    {"ADI", TFieldType::ftString, 30, "Adı", false},
    {"SOYADI", TFieldType::ftString, 30, "Soyadı", false},
    {"TCKIMLIK", TFieldType::ftString, 15, "TC Kimlik", true},
    {"SEANS_GUN", TFieldType::ftInteger, 0, "Seans Gün", true},
    {"SEANS_SAYI", TFieldType::ftInteger, 0, "Seans Sayısı", true},
    {"ICD_KODLARI", TFieldType::ftString, 50, "ICD Kodları", false},
};

// One report of the answer as a row of the list. A report whose kind is not one of the
// table's, or that lacks its report member, its report record or its holder, is listed with
// what it carries. An unreadable report date ends the find (the rows before it stay).
void SatirEkle(TKorTable& m, int sira, const raporCevapDVO& c)
{
  // The row stays in insert state until the Post at the end, so each way out in between has to
  // cancel it.
  m.Append();
  auto yaz = [&m](const char* alan, const QVariant& v) { m.FieldByName(QLatin1String(alan)).SetValue(v); };
  // Cuts a text to its column's width: an explanation of 300 characters keeps its first 250.
  auto metin = [](const QString& s, int boy) { return QVariant(s.left(boy)); };
  yaz("REF", sira);
  yaz("RAPOR_TAKIP", c.raporTakipNo());
  yaz("RAPOR_TURU", metin(c.raporTuru(), 5));
  bool sayi = false;
  // The kind is read from the answer's full text, not from the cut column. A text that is no
  // number leaves r null, and the row is then posted with only its running number, follow-up
  // number and kind.
  const int tur = c.raporTuru().trimmed().toInt(&sayi);
  const raporDVO* r = sayi ? OrtakKisim(c, tur) : nullptr;
  if (r) {
    // The dates in one guarded step: an unreadable start date leaves both empty.
    bool ok = false;
    const QDate bas = Tarih(r->baslangicTarihi(), &ok);
    if (ok) {
      yaz("BAS_TRH", bas);
      // ok is used again here, so an end date that cannot be read leaves only BIT_TRH empty and
      // the start date stays.
      const QDate bit = Tarih(r->bitisTarihi(), &ok);
      if (ok)
        yaz("BIT_TRH", bit);
    }
    yaz("ACK", metin(r->aciklama(), 250));
    if (const raporBilgisiDVO* b = r->raporBilgisi()) {
      yaz("RAPOR_NO", metin(b->no(), 10));
      const QDate t = Tarih(b->tarih(), &ok);
      if (!ok) {
        // The half-filled row is dropped before the throw, otherwise the table would stay in
        // insert state while the caller's guards move its record. An empty date text ends here
        // too, since it holds no numbers.
        m.Cancel();
        throw EKorError(QStringLiteral("Rapor tarihi (TARIH) okunamadı: \"%1\" geçerli bir tarih değil (gg.aa.yyyy).").arg(b->tarih()));
      }
      yaz("TARIH", t);
      yaz("TESIS_KODU", b->raporTesisKodu());
    }
    yaz("TAKIP_NO", metin(r->takipNo(), 10));
    if (const hakSahibiBilgisiDVO* h = r->hakSahibi()) {
      yaz("ADI", metin(h->adi(), 30));
      yaz("SOYADI", metin(h->soyadi(), 30));
      yaz("TCKIMLIK", metin(h->tckimlikNo(), 15));
    }
    if (tur == 1) {
      // No null test is needed: for kind 1, r was taken from this same member, so it exists
      // whenever r does.
      const tedaviRaporDVO* t = c.tedaviRapor();
      if (t->islemlerCount() > 0 && t->islemler(0))
        if (const diyalizRaporBilgisiDVO* d = t->islemler(0)->diyalizRaporBilgisi()) {
          yaz("SEANS_GUN", d->seansGun());
          yaz("SEANS_SAYI", d->seansSayi());
        }
      // Every code is added with a leading ", " and the first two characters are dropped at the
      // end: "M54" and "I10" build ", M54, I10", stored as "M54, I10". The cut at 48 keeps the
      // text within the column's 50.
      QString icd;
      for (int i = 0; i < r->tanilarCount(); ++i)
        if (const taniBilgisiDVO* k = r->tanilar(i))
          icd += QStringLiteral(", ") + k->taniKodu();
      if (!icd.isEmpty())
        yaz("ICD_KODLARI", icd.mid(2).left(48));
    }
  }
  m.Post();
}

// The kind column in words of the kind list ("10:İlaç Kullanım").
class TTurMetni : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Only the painted text changes. RAPOR_TURU keeps the bare code, which the deletion reads from
  // the row. A code that is no number, lies beyond the list or has an empty name is shown as it
  // stands.
  QString displayText(const QVariant& v, const QLocale& l) const override
  {
    bool sayi = false;
    const int tur = v.toString().trimmed().toInt(&sayi);
    const QString metin = sayi ? RaporTurleri().value(tur) : QString();
    return metin.isEmpty() ? QStyledItemDelegate::displayText(v, l) : metin;
  }
};

}  // namespace

TFormRaporBulG::TFormRaporBulG(QWidget* parent) : TFormQueryG(parent), HTTPRIO1(std::make_unique<Soap::TSoapClient>())
{
  setObjectName(QStringLiteral("FormRaporBulG"));
  setWindowTitle(QStringLiteral("Meduladan Rapor Bulma"));
  resize(1000, 520);
  AutoOpenOnShow = false;  // the base list is never read
  Soap::AttachSoapLog(*HTTPRIO1, kLogTuru, Soap::TSoapLogStyle::FollowUpCorrection());

  // Without a connection there is no RaporMem, and this is why the actions test it before doing
  // anything.
  if (Dm()) {
    m_temp = std::make_unique<TKorTempTables>(*Dm());
    RaporMem = std::make_unique<TKorTable>(&Dm()->AppConnection, QStringLiteral("MEDULARPORMEM"));
    RaporMem->Name = QStringLiteral("RaporMem");
    for (const TRaporBulSutun& s : kSutunlar)
      RaporMem->AddFieldDef(QLatin1String(s.Ad), s.Tip, s.Boy);
    // The fields are defined before the table is created, because the temporary table is made from
    // them; Open follows once it exists.
    m_temp->Create(*RaporMem, m_temp->NewName(QStringLiteral("MEDULARPORMEM")));
    RaporMem->Open();
  }

  // The grid over the result table, read-only, sorted by the end date, latest first.
  Grid = KorSonucIzgarasi(this, QStringLiteral("cxGridRapor"));
  if (RaporMem) {
    auto* model = new TKorDataModel(RaporMem.get(), Grid);
    // Latest end date first; the rows keep their running numbers.
    auto* sirali = new QSortFilterProxyModel(Grid);
    sirali->setSourceModel(model);
    // Rows are compared by the edit role's values and not by displayed text. As text, 31.01.2023
    // would rank above 01.02.2024.
    sirali->setSortRole(Qt::EditRole);
    Grid->setModel(sirali);
    sirali->sort(4, Qt::DescendingOrder);
    // The view does not take ownership of a delegate, so the grid is given as its parent to have
    // it deleted with the grid.
    Grid->setItemDelegateForColumn(2, new TTurMetni(Grid));
    for (const TRaporBulSutun& s : kSutunlar)
      model->SetCaption(QLatin1String(s.Ad), QString::fromUtf8(s.Baslik));
    // The designed columns, once: the grid's header keeps them as the user sets them.
    KorSutunTasarimi(Grid, [this] {
      for (int i = 0; i < int(std::size(kSutunlar)); ++i)
        Grid->setColumnHidden(i, kSutunlar[i].Gizli);
      Grid->resizeColumnsToContents();
      // An empty list still shows its columns at a readable width.
      for (int i = 0; i < int(std::size(kSutunlar)); ++i)
        Grid->setColumnWidth(i, std::max(Grid->columnWidth(i), i == 0 ? 45 : 95));
    });
    // The actions work on the table's current record, so a move in the grid has to carry over. The
    // row shown is mapped back through the proxy first: after sorting, the first row shown may be
    // the table's third.
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this, sirali](const QModelIndex& i) {
      if (i.isValid())
        RaporMem->SetRecNo(sirali->mapToSource(i).row());
    });
  }
  DBGrid->hide();
  // The result grid takes the place of the hidden base grid in the layout, so the bars and panels
  // around it keep their positions.
  if (auto* l = qobject_cast<QVBoxLayout*>(DBGrid->parentWidget()->layout()))
    l->insertWidget(l->indexOf(DBGrid), Grid, 1);

  // The filter panel: kind, identity number, follow-up number and their buttons.
  auto* h = new QHBoxLayout(PanelFilter);
  h->setContentsMargins(6, 4, 6, 4);
  EditRaporTuru = new QComboBox(PanelFilter);
  EditRaporTuru->setObjectName(QStringLiteral("EditRaporTuru"));
  // The index in the kind list is the kind's code and goes into the item data. Empty names are
  // skipped, so an item's position can differ from its code; the code has to be read from the
  // data, and the start choice is found with findData.
  for (int i = 0; i < RaporTurleri().size(); ++i)
    if (!RaporTurleri()[i].isEmpty())
      EditRaporTuru->addItem(RaporTurleri()[i], i);
  EditRaporTuru->setCurrentIndex(EditRaporTuru->findData(1));
  EditTCKimlikNo = new QLineEdit(PanelFilter);
  EditTCKimlikNo->setObjectName(QStringLiteral("EditTCKimlikNo"));
  EditTCKimlikNo->setMaxLength(11);
  EditRaporNo = new QLineEdit(PanelFilter);
  EditRaporNo->setObjectName(QStringLiteral("EditRaporNo"));
  EditRaporNo->setMaxLength(20);
  ActionTCBul = NewAction(this, "ActionTCBul", QStringLiteral("Bul"), QStringLiteral("TC kimlik numarasından bul"));
  ActionRaporNoBul = NewAction(this, "ActionRaporNoBul", QStringLiteral("Bul"), QStringLiteral("Rapor takip numarasından bul"));
  ActionMeduladanSil = NewAction(this, "ActionMeduladanSil", QStringLiteral("Meduladan Sil"), QStringLiteral("Raporu meduladan sil"));
  ActionSicileIsle = NewAction(this, "ActionSicileIsle", QStringLiteral("Sicile İşle"), QStringLiteral("Rapor takip noyu sicile işle"));
  // The finds and deletions report failure by throwing. An exception must not leave a slot into
  // Qt's event loop, so every action runs through this wrapper, which turns it into a message.
  auto calistir = [this](const std::function<void()>& f) {
    try {
      f();
    } catch (const EKorError& e) {
      Prompter().Error(KorUserMessage(e));
    } catch (const std::exception& e) {
      Prompter().Error(KorUserMessage(e));
    }
  };
  connect(ActionTCBul, &QAction::triggered, this, [this, calistir] { calistir([this] { ActionBulExecute(false); }); });
  connect(ActionRaporNoBul, &QAction::triggered, this, [this, calistir] { calistir([this] { ActionBulExecute(true); }); });
  connect(ActionMeduladanSil, &QAction::triggered, this, [this, calistir] { calistir([this] { ActionMeduladanSilExecute(); }); });
  connect(ActionSicileIsle, &QAction::triggered, this, [this, calistir] { calistir([this] { ActionSicileIsleExecute(); }); });
  auto dugme = [this, h](QAction* a) {
    auto* b = new QToolButton(PanelFilter);
    b->setDefaultAction(a);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    h->addWidget(b);
  };
  auto etiket = [this, h](const QString& t, QWidget* w) {
    auto* l = new QLabel(t, PanelFilter);
    l->setBuddy(w);
    h->addWidget(l);
    h->addWidget(w);
  };
  etiket(QStringLiteral("Rapor Türü"), EditRaporTuru);
  etiket(QStringLiteral("TC Kimlik No"), EditTCKimlikNo);
  dugme(ActionTCBul);
  etiket(QStringLiteral("Rapor No"), EditRaporNo);
  dugme(ActionRaporNoBul);
  dugme(ActionMeduladanSil);
  h->addStretch();
  PanelFilter->show();
  Grid->addActions({ActionMeduladanSil, ActionSicileIsle});
  ToolBar1->addSeparator();
  ToolBar1->addActions({ActionMeduladanSil, ActionSicileIsle});
}

TFormRaporBulG::~TFormRaporBulG()
{
  // The data model and the proxy are children of the grid and go with it, while RaporMem still
  // exists. The table object follows, and the holder of the temporary tables goes last.
  delete Grid;
  Grid = nullptr;
  RaporMem.reset();
  m_temp.reset();  // drops the result table
}

void TFormRaporBulG::showEvent(QShowEvent* e)
{
  TFormQueryG::showEvent(e);
  // Hidden after the base handler and again on every show. The rows come from MEDULA's answer, so
  // the base screen's actions for adding, changing, copying or refreshing records have nothing to
  // work on.
  for (QAction* a : {ActionKayitEkle, ActionKayitSil, ActionKayitSec, ActionKayitDegistir, ActionKayitKopyala,
                     ActionKayitIptal, ActionHistory, ActionYenile})
    a->setVisible(false);
}

void TFormRaporBulG::ActionBulExecute(bool TakipNodan)
{
  if (!RaporMem)
    return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Guards run in reverse order of declaration: the controls are enabled again first, and then
  // this one restores the cursor and selects the first row shown. Both also run when a find
  // throws, so the rows listed up to then remain usable.
  const auto sonu = qScopeGuard([this] {
    QApplication::restoreOverrideCursor();
    RaporMem->First();
    // The first row shown is the current one, and "Meduladan Sil" and "Sicile İşle" act on
    // it: the answer's first report may be listed anywhere once sorted by its end date.
    if (Grid && Grid->model() && Grid->model()->rowCount() > 0)
      Grid->setCurrentIndex(Grid->model()->index(0, 0));
  });
  RaporMem->DisableControls();
  const auto baglan = qScopeGuard([this] { RaporMem->EnableControls(); });
  // Emptied before the service is called, so a find that fails leaves no rows of the previous
  // search that could be taken for its result.
  if (!Dm()->EmptyTable(*RaporMem))
    throw EKorError(QStringLiteral("Rapor listesi boşaltılamadı."));
  // The login uses M3_Tesis_Kodu, while the find requests below carry Medula_Tesis_Kodu; the two
  // are separate settings.
  const int tesis = CurrentParam.M3_Tesis_Kodu;
  HTTPRIO1->UserName = QString::number(tesis);
  HTTPRIO1->Password = CurrentParam.M3_Password;
  auto svc = GetRaporIslemleri(false, CurrentParam.M3_RaporIslemleriWS, HTTPRIO1.get());
  if (TakipNodan) {
    raporOkuRaporTakipNodanDVO oku;
    oku.setSaglikTesisKodu(CurrentParam.Medula_Tesis_Kodu);
    oku.setRaporTakipNo(EditRaporNo->text());
    AddMedulaSecurityHeader(*svc, tesis, CurrentParam.M3_Password);
    auto cevap = svc->raporBilgisiBulRaporTakipNodan(oku);
    if (!cevap)
      throw EKorError(QStringLiteral("MEDULA'dan cevap alınamadı."));
    // A non-zero result code means that no report was delivered. The service's own explanation
    // becomes the message shown.
    if (cevap->sonucKodu() != 0)
      throw EKorError(cevap->sonucAciklamasi());
    SatirEkle(*RaporMem, 1, *cevap);
  } else {
    raporOkuTCKimlikNodanDVO oku;
    oku.setSaglikTesisKodu(CurrentParam.Medula_Tesis_Kodu);
    oku.setTckimlikNo(EditTCKimlikNo->text());
    oku.setRaporTuru(QString::number(EditRaporTuru->currentData().toInt()));
    AddMedulaSecurityHeader(*svc, tesis, CurrentParam.M3_Password);
    auto cevap = svc->raporBilgisiBulTCKimlikNodan(oku);
    if (!cevap)
      throw EKorError(QStringLiteral("MEDULA'dan cevap alınamadı."));
    if (cevap->sonucKodu() != 0)
      throw EKorError(cevap->sonucAciklamasi());
    // The running number is the position in the answer, so an absent entry leaves a gap: if the
    // second of three is missing, the rows are numbered 1 and 3.
    for (int i = 0; i < cevap->raporlarCount(); ++i)
      if (const raporCevapDVO* c = cevap->raporlar(i))
        SatirEkle(*RaporMem, i + 1, *c);
  }
}

void TFormRaporBulG::ActionMeduladanSilExecute()
{
  if (!RaporMem || !RaporMem->Active() || RaporMem->IsEmpty())
    return;
  // Kind 10 leaves here for the drug report service, which logs in as the current user and not as
  // the institution.
  if (RaporMem->FieldByName(QStringLiteral("RAPOR_TURU")).AsString().trimmed().toInt() == 10) {
    IlacRaporuSil();
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const auto sonu = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
  const int tesis = CurrentParam.M3_Tesis_Kodu;
  HTTPRIO1->UserName = QString::number(tesis);
  HTTPRIO1->Password = CurrentParam.M3_Password;
  auto svc = GetRaporIslemleri(false, CurrentParam.M3_RaporIslemleriWS, HTTPRIO1.get());
  raporSorguDVO sorgu;
  sorgu.setSaglikTesisKodu(tesis);
  auto oku = std::make_unique<raporOkuDVO>();
  oku->setTuru(RaporMem->FieldByName(QStringLiteral("RAPOR_TURU")).AsString());
  oku->setNo(RaporMem->FieldByName(QStringLiteral("RAPOR_NO")).AsString());
  // The stored date goes back into the dd.MM.yyyy text form the find parsed it from. The capital
  // MM matters: in Qt a lower-case mm stands for minutes.
  oku->setTarih(RaporMem->FieldByName(QStringLiteral("TARIH")).AsDate().toString(QStringLiteral("dd.MM.yyyy")));
  oku->setRaporTesisKodu(tesis);
  // The request takes ownership of the report data; oku is empty from here on.
  sorgu.setRaporBilgisi(std::move(oku));
  AddMedulaSecurityHeader(*svc, tesis, CurrentParam.M3_Password);
  auto cevap = svc->raporBilgisiSil(sorgu);
  if (!cevap)
    throw EKorError(QStringLiteral("MEDULA'dan cevap alınamadı."));
  if (cevap->sonucKodu() != 0)
    throw EKorError(QStringLiteral("MEDULA: ") + cevap->sonucAciklamasi());
  // The wait cursor is lifted while the message is open and set again afterwards, because the
  // guard restores exactly one level on leaving.
  QApplication::restoreOverrideCursor();
  Prompter().Info(QStringLiteral("Rapor başarıyla meduladan silindi. ") + cevap->sonucAciklamasi());
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

void TFormRaporBulG::IlacRaporuSil()
{
  // The identity number and password of the current user are checked before the question, so
  // nobody confirms a deletion that cannot be sent.
  const QString tc = CurrentUser.TCKimlik.trimmed();
  if (tc.isEmpty()) {
    Prompter().Warning(QStringLiteral("Aktif kullanıcının TC Kimlik numarası girilmemiş."));
    return;
  }
  const QString sifre = CurrentUser.ERecete_Password;
  if (sifre.isEmpty()) {
    Prompter().Warning(QStringLiteral("Aktif kullanıcının E-Reçete (E-Rapor) şifresi girilmemiş."));
    return;
  }
  if (!Prompter().Confirm(QStringLiteral("Bu raporu meduladan silmek istiyor musunuz?")))
    return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const auto sonu = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
  // Replaces the institution's login on the shared client. The other paths set their own values
  // before each call, so nothing has to be put back here.
  HTTPRIO1->UserName = tc;
  HTTPRIO1->Password = sifre;
  auto svc = IlacRaporIslemleriWS::GetSaglikTesisiRaporIslemleri(false, CurrentParam.M3_IlacRaporIslemleriWS, HTTPRIO1.get());
  const QString raporNo = RaporMem->FieldByName(QStringLiteral("RAPOR_NO")).AsString();
  IlacRaporIslemleriWS::eraporSilIstekDVO istek;
  istek.setTesisKodu(QString::number(CurrentParam.M3_Tesis_Kodu));
  istek.setDoktorTcKimlikNo(tc);
  istek.setRaporTakipNo(raporNo);
  AddSecurityHeader(*svc, tc, sifre);
  auto cevap = svc->eraporSil(istek);
  if (!cevap)
    throw EKorError(QStringLiteral("MEDULA'dan cevap alınamadı."));
  // The local reports are touched only past this test; a deletion the service refuses leaves their
  // follow-up number in place.
  if (!Medula::SonucBasarili(cevap->sonucKodu()))
    throw EKorError(QStringLiteral("MEDULA: (") + cevap->sonucKodu() + QStringLiteral(") ") + cevap->sonucMesaji());
  // The local reports of that number go back to unsent, their number bound, not joined.
  GonderimDurumuYaz(*Dm(), TGonderimAdimi::BelgeSilindi, Dm()->Rapor, QStringLiteral("RAPOR_TAKIP = ?"), {raporNo},
                    {QStringLiteral("RAPOR_TAKIP")}, {QVariant()});
  QApplication::restoreOverrideCursor();
  if (const QString u = Medula::UyariMesaji(cevap->uyariMesaji()); !u.isEmpty())
    Prompter().Info(u);
  Prompter().Info(QStringLiteral("İlaç raporu meduladan silindi!"));
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

void TFormRaporBulG::ActionSicileIsleExecute()
{
  if (!RaporMem || !RaporMem->Active() || RaporMem->IsEmpty() || !Dm())
    return;
  // The identity number goes in as a named parameter next to its condition. Both values come from
  // the record the grid selection last set.
  RaporOrtak::RaporNoSicileIsle(*Dm(), QStringLiteral("TCKIMLIK = :TCKIMLIK"),
                                {{QStringLiteral("TCKIMLIK"), RaporMem->FieldByName(QStringLiteral("TCKIMLIK")).AsString()}},
                                RaporMem->FieldByName(QStringLiteral("RAPOR_TAKIP")).AsString());
}
