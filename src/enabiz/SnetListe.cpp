/*
 * Builds the list query, the grid's columns and the log memo of a sending screen, and walks the
 * list's rows as a batch. The grid functions recognise a column by its header text, so the
 * captions must already be on the grid's model when they run. A batch and its screen share one
 * running flag by reference: SatirlariGez lets window messages through between rows, an action
 * arriving then can ask for a stop through Durdur, and the walk looks at the flag again before it
 * starts a row. DurdurulduysaSoyle belongs after the walk, when the guard knows how far it got.
 */
#include "SnetListe.h"

#include "DM.h"
#include "SabitListeleri.h"
#include "KorLauncher.h"
#include "KorError.h"
#include "KorDataSet.h"
#include "CurrentParam.h"
#include "KorPrompter.h"
#include "QueryF.h"
#include "QueryG.h"
#include "ScreenRegistry.h"
#include "ScreenSeam.h"
#include "KorGirdi.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTime>
#include <QUrl>
#include <QVBoxLayout>

namespace SnetListe {

// The left joins keep a line whose definition, admission or doctor is missing; those columns are
// then NULL. The filter repeats the COALESCE of the MSVS_PAKET_DURUM column, so the line's own
// state wins: a line holding 0 stays out even if its definition holds 1, and a line holding NULL
// follows the definition. Both fragments go into the text as they are, so values belong in bound
// parameters.
QString ListeSql(const QString& EkSutunlar, const QString& EkKosul)
{
  return QStringLiteral(
             "select AH.REF, AH.HSTKABUL_REF, AH.TRH, AH.SAAT, AH.HIZMET_SINIF, AH.HIZMET_REF, AH.HIZMET_KOD, AH.HIZMET_ACK,\n"
             "  AH.MIKTAR, AH.SNET_DURUM, AH.SNET_PROTOKOL, AH.SNET_BAGLI_PROTOKOL, AH.PERSONEL_REF, AH.MSVS_SONUC_MESAJ,\n"
             "  AH.MSVS_SONUC_ID,\n"
             "  COALESCE(AH.SNET_MUAYENE_TURU, HK.SNET_MUAYENE_TURU) as SNET_MUAYENE_TURU,\n"
             "  COALESCE(AH.SNET_VS_KODU, HK.SNET_VS_KODU) as SNET_VS_KODU,\n"
             "  COALESCE(H.MSVS_TIP, AH.MSVS_TIP) as MSVS_TIP,\n"
             "  COALESCE(AH.MSVS_DURUM, 0) as MSVS_DURUM,\n"
             "  COALESCE(AH.MSVS_PAKET_DURUM, H.MSVS_DURUM, 0) as MSVS_PAKET_DURUM,\n"
             "  HK.TRH as HSTKABUL_TRH, HK.SIKAYET, HK.HIKAYE, HK.KAPATMA_TRH, HK.MEDULA_TEDAVI_TURU,\n"
             "  trim(concat_ws(' ', P.ADISOYADI, P.SOYADI)) as DOKTOR_ADI, P.TC_KIMLIK as DOKTOR_TCKIMLIK,\n"
             "  K.TIP as KIMLIK_TIP, K.UYRUK, K.TCKIMLIK as HASTA_TCKIMLIK, K.ADI || ' ' || K.SOYADI as HASTA_ADSOY,\n"
             "  K.ADI as HASTA_ADI, K.SOYADI as HASTA_SOYADI, K.CINSIYET as HASTA_CINSIYET, K.DOGTRH as HASTA_DOGTRH,\n"
             "  K.ANNE_TCKIMLIK as HASTA_ANNE_TCKIMLIK,\n"
             "  B.ACK as KLINIK_ADI, B.SNET_KOD as BOLUM_SNET_KOD,\n"
             "  SG.ACK as SG_ACK, SG.MEDULA_KOD as SG_MEDULA_KOD, SG.SNET_KOD as SG_SNET_KOD") +
         EkSutunlar +
         QStringLiteral(
             "\nfrom TBL_ALINAN_HIZMET AH\n"
             "  left outer join TBL_HIZMET H on H.REF = AH.HIZMET_REF\n"
             "  left outer join TBL_PERSONEL P on P.REF = AH.PERSONEL_REF\n"
             "  left outer join TBL_HSTKABUL HK on HK.REF = AH.HSTKABUL_REF\n"
             "  left outer join TBL_KIMLIK K on K.REF = HK.KIMLIK_REF\n"
             "  left outer join TBL_BOLUM B on B.REF = HK.BOLUM_REF\n"
             "  left outer join TBL_SOSYAL_GUVENCE SG on SG.REF = HK.SOS_GUV_REF\n"
             "where COALESCE(AH.MSVS_PAKET_DURUM, H.MSVS_DURUM, 0) = 1\n") +
         EkKosul +
         QStringLiteral(
             "  and AH.TRH >= :TARIH1 and AH.TRH < :TARIH2\n"
             "order by AH.TRH, AH.REF");
}

const std::vector<std::pair<const char*, const char*>>& Sutunlar()
{
  // Built on the first call and kept for the life of the program, so the returned reference and
  // its pointers stay valid. The captions hold Turkish letters and must be read with fromUtf8.
  static const std::vector<std::pair<const char*, const char*>> k = {
      {"TRH", "İşlem Tarihi"}, {"HIZMET_KOD", "Hiz.Kodu"}, {"HIZMET_ACK", "Hizmet Açıklaması"}, {"MSVS_TIP", "MSVS Veri Türü"}, {"MSVS_DURUM", "MSVS Durumu"}, {"DOKTOR_ADI", "Doktor Adı"}, {"SNET_PROTOKOL", "Protokol No"}, {"HASTA_ADSOY", "Hasta Adı"}, {"MSVS_SONUC_MESAJ", "Gönderim Mesajı"}};
  return k;
}

QString TAdGosterici::displayText(const QVariant& v, const QLocale& l) const
{
  // Falls back to the plain text twice: for a value that is not a whole number, and for a code
  // m_ad has no name for. An unknown code thus stays visible as its number instead of leaving a
  // blank cell.
  bool sayi = false;
  const int kod = v.toInt(&sayi);
  const QString ad = sayi ? m_ad(kod) : QString();
  return ad.isEmpty() ? QStyledItemDelegate::displayText(v, l) : ad;
}

namespace {
// The date of a line without its midnight time.
class TTarihGosterici : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QString displayText(const QVariant& v, const QLocale& l) const override
  {
    const QString metin = QStyledItemDelegate::displayText(v, l);
    // Works on the text the base class formed, not on the value. "05.03.2024 14:30" becomes
    // "05.03.2024", so any time of day is dropped; text in another form fails to parse and is
    // shown unchanged.
    const QDateTime an = QDateTime::fromString(metin, QStringLiteral("dd.MM.yyyy HH:mm"));
    return an.isValid() ? an.toString(QStringLiteral("dd.MM.yyyy")) : metin;
  }
};
}  // namespace

QDateEdit* TarihKutusu(QWidget* Panel, QBoxLayout* Yerlesim, const QString& Baslik, const char* Ad)
{
  auto* l = new QLabel(Baslik, Panel);
  auto* e = KorTarihKutusuYeni(Panel, QString::fromLatin1(Ad), QDate::currentDate());
  // The buddy link lets a shortcut letter in the caption move the focus to the date box.
  l->setBuddy(e);
  Yerlesim->addWidget(l);
  Yerlesim->addWidget(e);
  return e;
}

QPlainTextEdit* LogKutusu(QWidget* Parent)
{
  auto* m = new QPlainTextEdit(Parent);
  m->setObjectName(QStringLiteral("MemoLog"));
  m->setReadOnly(true);
  // Without wrapping, a log entry stays on one line and long messages scroll sideways.
  m->setLineWrapMode(QPlainTextEdit::NoWrap);
  return m;
}

void AltaBol(QTableView* Grid, const QList<QWidget*>& Alttakiler, const QList<int>& Paylar)
{
  auto* pl = qobject_cast<QBoxLayout*>(Grid->parentWidget()->layout());
  // Without a box layout nothing is moved, and the panes stay where the caller created them.
  if (!pl)
    return;
  // The place is read before the grid leaves the layout; afterwards indexOf would give -1 and the
  // splitter would lose the grid's position.
  const int i = pl->indexOf(Grid);
  auto* split = new QSplitter(Qt::Vertical, Grid->parentWidget());
  split->setObjectName(QStringLiteral("Splitter1"));
  pl->removeWidget(Grid);
  split->addWidget(Grid);
  for (QWidget* w : Alttakiler)
    split->addWidget(w);
  for (int k = 0; k < Paylar.size(); ++k)
    split->setStretchFactor(k, Paylar[k]);
  pl->insertWidget(i, split, 1);
}

// Wraps the grid and a label in a new box that takes the grid's place. Returns nullptr, with the
// grid untouched, when its parent is neither a splitter nor laid out by a box layout.
QLabel* SatirSayaci(QTableView* Grid, const QString& Birim, const char* Ad)
{
  QWidget* yer = Grid->parentWidget();
  auto* kutu = new QWidget(yer);
  // The splitter is tried first because that is the grid's parent once AltaBol has run. The box
  // goes in at the grid's index, and the grid leaves the splitter when it is added to the box's
  // own layout below.
  if (auto* split = qobject_cast<QSplitter*>(yer)) {
    const int i = split->indexOf(Grid);
    split->insertWidget(i, kutu);
  } else if (auto* pl = qobject_cast<QBoxLayout*>(yer ? yer->layout() : nullptr)) {
    const int i = pl->indexOf(Grid);
    pl->removeWidget(Grid);
    pl->insertWidget(i, kutu, 1);
  } else {
    delete kutu;
    return nullptr;
  }
  auto* v = new QVBoxLayout(kutu);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(2);
  v->addWidget(Grid, 1);
  auto* etiket = new QLabel(kutu);
  etiket->setObjectName(QLatin1String(Ad));
  etiket->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  v->addWidget(etiket);
  // Birim is copied into the lambda, as the connections outlive this call. Turkish number format
  // groups thousands with a dot: 1234 rows read "1.234 Kayıt".
  const auto yaz = [Grid, etiket, Birim] {
    static const QLocale tr(QLocale::Turkish, QLocale::Turkey);
    const int n = Grid->model() ? Grid->model()->rowCount() : 0;
    etiket->setText(tr.toString(n) + QLatin1Char(' ') + Birim);
  };
  // The signals are tied to the model the grid has now, so the model must be set before this call.
  // The label is the context object, which ends the connections when it is destroyed.
  if (QAbstractItemModel* m = Grid->model()) {
    QObject::connect(m, &QAbstractItemModel::modelReset, etiket, yaz);
    QObject::connect(m, &QAbstractItemModel::layoutChanged, etiket, yaz);
    QObject::connect(m, &QAbstractItemModel::rowsInserted, etiket, yaz);
    QObject::connect(m, &QAbstractItemModel::rowsRemoved, etiket, yaz);
  }
  yaz();
  return etiket;
}

QPlainTextEdit* LogAlani(TFormQueryG& Liste)
{
  QTableView* grid = Liste.DBGrid;
  // Decides the memo's parent as well as the split: where the grid cannot be split, the form
  // itself owns the memo, so callers get a usable log in both cases.
  const bool bolunur = qobject_cast<QBoxLayout*>(grid->parentWidget()->layout()) != nullptr;
  QPlainTextEdit* memo = LogKutusu(bolunur ? grid->parentWidget() : static_cast<QWidget*>(&Liste));
  if (bolunur)
    AltaBol(grid, {memo}, {3, 1});
  return memo;
}

void SutunlariGoster(QTableView* Grid, const QHash<QString, QStyledItemDelegate*>& Adlar)
{
  // The examination lists' own columns, their code columns by caption, and the day of the line
  // without its time.
  QHash<QString, QStyledItemDelegate*> kodlar;
  // Stays -1 when the model has no date column, and the date delegate is then skipped.
  int tarih = -1;
  for (const auto& [alan, baslik] : Sutunlar())
    if (QStyledItemDelegate* d = Adlar.value(QString::fromUtf8(baslik)))
      kodlar.insert(QLatin1String(alan), d);
  // Must run before the date delegate is set: it assigns a delegate to every shown column, and a
  // null one to those without an entry, which would remove the date's.
  SutunlariGoster(Grid, Sutunlar(), kodlar);
  if (QAbstractItemModel* m = Grid->model())
    for (int i = 0; i < m->columnCount(); ++i)
      if (m->headerData(i, Qt::Horizontal).toString() == QStringLiteral("İşlem Tarihi"))
        tarih = i;
  if (tarih < 0)
    return;
  // Found again by its object name, so repeated calls on the same grid reuse one delegate instead
  // of adding another each time.
  auto* d = Grid->findChild<QStyledItemDelegate*>(QStringLiteral("TarihGosterici"), Qt::FindDirectChildrenOnly);
  if (!d) {
    d = new TTarihGosterici(Grid);
    d->setObjectName(QStringLiteral("TarihGosterici"));
  }
  Grid->setItemDelegateForColumn(tarih, d);
}

namespace {
const TSeamProperty<int> kProtokolHastaKabulRef{"SnetListe::ProtokolAc", "TFormHastaM3F", "HastaKabulRef"};
const TSeamPage kProtokolIslemAyrintisi{"SnetListe::ProtokolAc", "TFormHastaM3F", "TabSheetMedulaAyrinti"};
}  // namespace

void ProtokolAc(QWidget* Sahip, TDM* DM, int HstKabulRef)
{
  // The unique_ptr deletes the screen when the function ends, although Sahip is its parent; Qt
  // takes a deleted child off its parent's list, so it is not deleted twice.
  std::unique_ptr<QWidget> w(TScreenRegistry::Create(QStringLiteral("TFormHastaM3F"), Sahip));
  if (!w)
    return;
  kProtokolHastaKabulRef.Set(w.get(), HstKabulRef);
  // For a TFormQueryF the admission is also made the current record, after the form has been
  // matched to the data module's dataset when there is one.
  if (auto* f = qobject_cast<TFormQueryF*>(w.get())) {
    if (DM)
      f->QueryEsitle(DM->HstKabul);
    f->KayitDegistir(HstKabulRef);
  }
  // The page is chosen before exec, which returns only after the dialog is closed.
  kProtokolIslemAyrintisi.Show(w.get());
  if (auto* d = qobject_cast<QDialog*>(w.get()))
    d->exec();
}

void MemoyaYaz(QPlainTextEdit* Memo, const QString& Text)
{
  Memo->appendPlainText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) + QLatin1Char(' ') + Text);
  // Applies only when the memo belongs to a screen whose guard is active; otherwise the normal
  // event loop repaints the memo.
  if (TFormOrj* f = TFormOrj::Ekrani(Memo); f && f->KorumaAltinda())
    f->EkraniBoya();
}

bool Durdur(TFormOrj* Ekran, const bool& IslemYapiliyor)
{
  // Needs both the caller's flag and the screen's own batch state. False tells the caller to go on
  // with its action; true means the press was used up as a stop.
  if (!IslemYapiliyor || !Ekran->TopluIslemde())
    return false;
  Ekran->TopluDurdur();
  return true;
}

void DurdurulduysaSoyle(const TFormOrj::TTopluIslem& Toplu, const std::function<void(const QString&)>& Log)
{
  if (!Toplu.Durduruldu())
    return;
  const QString m = Toplu.DurdurulduMetni();
  Log(m);
  Prompter().Info(m);
}

QString Tirnakli(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

QVariantMap SatirDegerleri(TKorDataSet& q)
{
  QVariantMap m;
  // QString's toUpper ignores the system locale, so "i" gives "I" even under Turkish settings and
  // the keys stay plain. If two columns share a name, the later one replaces the earlier.
  for (int i = 0; i < q.FieldCount(); ++i)
    m.insert(q.Fields(i).FieldName().toUpper(), q.Fields(i).Value());
  return m;
}

void SatirlariGez(TFormOrj::TTopluIslem& Toplu, TKorDataSet& Liste, const bool& Calisiyor, bool Tek,
                  const std::function<void()>& Satir, const std::function<void(const QString&)>& Log,
                  const std::function<void(int)>& Bitti)
{
  auto hata = [&Log](const EKorError& e) { Log(QStringLiteral("Hata oluştu: \"") + KorUserMessage(e) + QLatin1Char('"')); };
  // The outer try catches errors of the walk itself, such as from Next, and ends it; the inner one
  // catches a row's error and lets the walk continue. Exceptions other than EKorError pass through
  // both.
  try {
    int yapilan = 0;
    // Counts from the current row to the end: 10 records with RecNo 3 give 7. The max keeps a
    // negative RecNo from raising the total above the record count.
    const int toplam = Tek ? 1 : Liste.RecordCount() - std::max(Liste.RecNo(), 0);
    while (Calisiyor && !Liste.Eof()) {
      Toplu.Ilerleme(yapilan, toplam);
      Toplu.OlaylariIsle();
      // Calisiyor is a reference and the messages just handled may have cleared it; without this
      // second look one more row would be worked after a stop.
      if (!Calisiyor)
        break;
      try {
        Satir();
      } catch (const EKorError& e) {
        hata(e);
      }
      // A failed row counts as done too, so the progress still reaches the total.
      Toplu.Ilerleme(++yapilan, toplam);
      if (Bitti)
        Bitti(yapilan);
      // Leaves before Next, so a single-row run keeps the list on the row it worked.
      if (Tek)
        break;
      Liste.Next();
    }
  } catch (const EKorError& e) {
    hata(e);
  }
}

void SutunlariGoster(QTableView* g, const TSutunlar& sutunlar, const QHash<QString, QStyledItemDelegate*>& kodlar)
{
  QAbstractItemModel* m = g->model();
  if (!m)
    return;
  // Two lookups by caption: the field, which finds the delegate, and the position in the list,
  // taken from the map's size before each insert (0, 1, 2 and so on).
  QHash<QString, QString> alanlar;
  QHash<QString, int> sira;
  for (const auto& [alan, baslik] : sutunlar) {
    alanlar.insert(QString::fromUtf8(baslik), QLatin1String(alan));
    sira.insert(QString::fromUtf8(baslik), int(sira.size()));
  }
  // Moving sections changes only the visual order, so the model's column numbers stay valid as
  // delegate and width indexes. The visual index is asked anew for each move, since earlier moves
  // shift the other sections.
  QHeaderView* h = g->horizontalHeader();
  for (int i = 0; i < m->columnCount(); ++i) {
    const QString baslik = m->headerData(i, Qt::Horizontal).toString();
    const bool goster = alanlar.contains(baslik);
    g->setColumnHidden(i, !goster);
    if (goster) {
      // A field without a delegate gets nullptr, which clears an earlier column delegate and
      // brings back the grid's default.
      g->setItemDelegateForColumn(i, kodlar.value(alanlar.value(baslik)));
      g->resizeColumnToContents(i);
    }
  }
  // In the order of the list.
  for (int n = 0; n < int(sutunlar.size()); ++n)
    for (int i = 0; i < m->columnCount(); ++i)
      if (sira.value(m->headerData(i, Qt::Horizontal).toString(), -1) == n)
        h->moveSection(h->visualIndex(i), n);
}

std::function<QString(int)> KodAdi(const QString& Alan)
{
  // Read once and copied into the returned function, which therefore stays usable after this call
  // but does not see later changes to the list.
  const TSabitSecenekler liste = SNetSabitListeleri(Alan);
  return [liste](int kod) {
    // Compared as text, so an entry may hold its code as a number or a string: 3 matches "3" but
    // not "03". No match gives an empty text, on which TAdGosterici shows the number itself.
    for (const TSabitSecenek& s : liste)
      if (s.Deger.toString() == QString::number(kod))
        return s.Ack;
    return QString();
  };
}

bool YardimAc()
{
  if (CurrentParam.SNet_YardimDokumani.isEmpty())
    return false;
  // fromUserInput accepts a local file path as well as a web address, so the setting may hold
  // either.
  Launcher().OpenUrl(QUrl::fromUserInput(CurrentParam.SNet_YardimDokumani));
  return true;
}

}  // namespace SnetListe
