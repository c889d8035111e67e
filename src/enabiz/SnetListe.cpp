#include "SnetListe.h"

#include "DM.h"
#include "KorPrompter.h"
#include "QueryF.h"
#include "QueryG.h"
#include "ScreenRegistry.h"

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

namespace SnetListe {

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
             "  P.ADISOYADI || ' ' || P.SOYADI as DOKTOR_ADI, P.TC_KIMLIK as DOKTOR_TCKIMLIK,\n"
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
  static const std::vector<std::pair<const char*, const char*>> k = {
      {"TRH", "İşlem Tarihi"}, {"HIZMET_KOD", "Hiz.Kodu"}, {"HIZMET_ACK", "Hizmet Açıklaması"},
      {"MSVS_TIP", "MSVS Veri Türü"}, {"MSVS_DURUM", "MSVS Durumu"}, {"DOKTOR_ADI", "Doktor Adı"},
      {"SNET_PROTOKOL", "Protokol No"}, {"HASTA_ADSOY", "Hasta Adı"}, {"MSVS_SONUC_MESAJ", "Gönderim Mesajı"}};
  return k;
}

QString TAdGosterici::displayText(const QVariant& v, const QLocale& l) const
{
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
    const QDateTime an = QDateTime::fromString(metin, QStringLiteral("dd.MM.yyyy HH:mm"));
    return an.isValid() ? an.toString(QStringLiteral("dd.MM.yyyy")) : metin;
  }
};
}  // namespace

QDateEdit* TarihKutusu(QWidget* Panel, QBoxLayout* Yerlesim, const QString& Baslik, const char* Ad)
{
  auto* l = new QLabel(Baslik, Panel);
  auto* e = new QDateEdit(QDate::currentDate(), Panel);
  e->setObjectName(QLatin1String(Ad));
  e->setCalendarPopup(true);
  e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  l->setBuddy(e);
  Yerlesim->addWidget(l);
  Yerlesim->addWidget(e);
  return e;
}

QPlainTextEdit* LogAlani(TFormQueryG& Liste)
{
  QPlainTextEdit* memo = nullptr;
  QTableView* grid = Liste.DBGrid;
  if (auto* pl = qobject_cast<QBoxLayout*>(grid->parentWidget()->layout())) {
    const int i = pl->indexOf(grid);
    auto* split = new QSplitter(Qt::Vertical, grid->parentWidget());
    split->setObjectName(QStringLiteral("Splitter1"));
    pl->removeWidget(grid);
    split->addWidget(grid);
    memo = new QPlainTextEdit(split);
    split->addWidget(memo);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    pl->insertWidget(i, split, 1);
  } else {
    memo = new QPlainTextEdit(&Liste);
  }
  memo->setObjectName(QStringLiteral("MemoLog"));
  memo->setReadOnly(true);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  return memo;
}

void SutunlariGoster(QTableView* Grid, const QHash<QString, QStyledItemDelegate*>& Adlar)
{
  QStringList gorunen;
  for (const auto& s : Sutunlar())
    gorunen << QString::fromUtf8(s.second);
  QAbstractItemModel* m = Grid->model();
  if (!m)
    return;
  QHash<QString, int> sutun;
  for (int i = 0; i < m->columnCount(); ++i) {
    const QString baslik = m->headerData(i, Qt::Horizontal).toString();
    Grid->setColumnHidden(i, !gorunen.contains(baslik));
    if (gorunen.contains(baslik)) {
      Grid->resizeColumnToContents(i);
      sutun.insert(baslik, i);
    }
    if (QStyledItemDelegate* d = Adlar.value(baslik))
      Grid->setItemDelegateForColumn(i, d);
  }
  if (sutun.contains(QStringLiteral("İşlem Tarihi"))) {
    auto* tarih = Grid->findChild<QStyledItemDelegate*>(QStringLiteral("TarihGosterici"), Qt::FindDirectChildrenOnly);
    if (!tarih) {
      tarih = new TTarihGosterici(Grid);
      tarih->setObjectName(QStringLiteral("TarihGosterici"));
    }
    Grid->setItemDelegateForColumn(sutun.value(QStringLiteral("İşlem Tarihi")), tarih);
  }
  // In the order of the captions, whatever the query's order.
  QHeaderView* h = Grid->horizontalHeader();
  int yer = 0;
  for (const QString& baslik : gorunen)
    if (sutun.contains(baslik))
      h->moveSection(h->visualIndex(sutun.value(baslik)), yer++);
}

void ProtokolAc(QWidget* Sahip, TDM* DM, int HstKabulRef, bool IslemAyrintisi)
{
  std::unique_ptr<QWidget> w(TScreenRegistry::Create(QStringLiteral("TFormHastaM3F"), Sahip));
  if (!w)
    return;
  w->setProperty("HastaKabulRef", HstKabulRef);
  if (auto* f = qobject_cast<TFormQueryF*>(w.get())) {
    if (DM)
      f->QueryEsitle(DM->HstKabul);
    f->KayitDegistir(HstKabulRef);
  }
  if (IslemAyrintisi)
    if (auto* page = w->findChild<QWidget*>(QStringLiteral("TabSheetMedulaAyrinti")))
      for (QTabWidget* pc : w->findChildren<QTabWidget*>())
        if (pc->indexOf(page) >= 0)
          pc->setCurrentWidget(page);
  if (auto* d = qobject_cast<QDialog*>(w.get()))
    d->exec();
}

void MemoyaYaz(QPlainTextEdit* Memo, const QString& Text)
{
  Memo->appendPlainText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) + QLatin1Char(' ') + Text);
  QApplication::processEvents();
}

bool Durdur(bool& IslemYapiliyor, const std::function<void(const QString&)>& Log)
{
  if (!IslemYapiliyor)
    return false;
  IslemYapiliyor = false;
  Log(QStringLiteral("İşlem durduruldu!"));
  Prompter().Info(QStringLiteral("İşlem durduruldu!"));
  return true;
}

QString Tirnakli(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

}  // namespace SnetListe
