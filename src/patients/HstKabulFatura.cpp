#include "HstKabulFatura.h"

#include "DM.h"
#include "Fatura.h"
#include "FaturaSatiri.h"
#include "HstKabulG.h"
#include "KorError.h"
#include "KorMoney.h"
#include "KorPrompter.h"
#include "QueryF.h"
#include "ScreenRegistry.h"
#include "ScreenSeam.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QSet>
#include <QSqlQuery>
#include <QStatusBar>
#include <memory>

namespace {
// What the invoicing of the admissions list hands the billing screens it opens by name.
const TSeamProperty<int> kFaturaFTuru{"TFormHstKabulG", "TFormFaturaF", "FaturaTuru"};
const TSeamProperty<int> kFaturaFHstKabulRef{"TFormHstKabulG", "TFormFaturaF", "HstKabulRef"};
const TSeamProperty<int> kKurumFaturaFTuru{"TFormHstKabulG", "TFormKurumFaturaF", "FaturaTuru"};
const TSeamProperty<int> kKurumFaturaFHastaKabulRef{"TFormHstKabulG", "TFormKurumFaturaF", "HastaKabulRef"};
const TSeamProperty<int> kFaturaGFTuru{"TFormHstKabulG", "TFormKurumFaturaG", "FTuru"};
const TSeamProperty<int> kFaturaGFiltreRef{"TFormHstKabulG", "TFormKurumFaturaG", "FiltreRef"};
const TSeamMethod<void()> kFaturaGBul{"TFormHstKabulG", "TFormKurumFaturaG", "ActionBulExecute"};
const TSeamMethod<void()> kFaturaGYazdir{"TFormHstKabulG", "TFormKurumFaturaG", "ActionYazdirExecute"};
const TSeamChild<QLineEdit> kHepsiIlkFatura{"TFormHstKabulG", "TFormFaturalandirHepsi", "EditIlkFatura"};
const TSeamChild<QDateEdit> kHepsiIlkTrh{"TFormHstKabulG", "TFormFaturalandirHepsi", "EditIlkTrh"};

void Set(TKorDataSet& ds, const char* f, const QVariant& v) { ds.FieldByName(QLatin1String(f)).SetValue(v); }
QVariant Val(TKorDataSet& ds, const char* f) { return ds.FieldByName(QLatin1String(f)).Value(); }
double Num(TKorDataSet& ds, const char* f) { return ds.FieldByName(QLatin1String(f)).AsFloat(); }

const QString kHastaKabulSql = QStringLiteral(
    "SELECT HK.DEFTER_KAYIT_NO, HK.OZEL_KOD, HK.DOKTOR_REF, HK.BIRIM_REF, HK.KIMLIK_REF,\n"
    "  concat_ws(' ', K.ADI, K.SOYADI)\n"
    "FROM TBL_HSTKABUL HK LEFT OUTER JOIN TBL_KIMLIK K ON K.REF = HK.KIMLIK_REF\n"
    "WHERE HK.REF = :REF");

// What keeps an admission from its own invoice: the bulk invoice that marked it (its number,
// else its key), and the first of its invoices closed into an accrual with its closing number.
const QString kFaturalanamazSql = QStringLiteral(
    "SELECT COALESCE(NULLIF(btrim(T.FISNO), ''), CAST(HK.TOPLU_FATURA_REF AS varchar)), K.FISNO, CAST(K.KAPANO AS bigint)\n"
    "FROM TBL_HSTKABUL HK LEFT OUTER JOIN TBL_FATURA T ON T.REF = HK.TOPLU_FATURA_REF\n"
    "LEFT OUTER JOIN LATERAL (SELECT F.FISNO, F.KAPANO FROM TBL_FATURA F\n"
    "  WHERE F.HSTKABUL_REF = HK.REF AND COALESCE(F.KAPANO, 0) > 0 ORDER BY F.REF LIMIT 1) K ON TRUE\n"
    "WHERE HK.REF = :REF");

// The admission's service lines with what the invoice line takes of their service.
const QString kSatirSql = QStringLiteral(
    "SELECT TBL_ALINAN_HIZMET.*, TBL_HIZMET_GRUP.GRUP AS HIZMET_GRUP, TBL_HIZMET.ACK AS HIZMET_ACK1,\n"
    "  TBL_HIZMET.UZMANLIK_KODU, TBL_HIZMET.KOD AS HIZMET_KOD2, TBL_HIZMET.OZELKOD1, TBL_HIZMET.OZELKOD2,\n"
    "  TBL_PERSONEL.ADISOYADI AS PERSONEL_ADI\n"
    "FROM TBL_ALINAN_HIZMET\n"
    "LEFT OUTER JOIN TBL_HIZMET ON TBL_HIZMET.REF = TBL_ALINAN_HIZMET.HIZMET_REF\n"
    "LEFT OUTER JOIN TBL_HIZMET_GRUP ON TBL_HIZMET_GRUP.REF = TBL_HIZMET.HIZMET_GRUP_REF\n"
    "LEFT OUTER JOIN TBL_PERSONEL ON TBL_PERSONEL.REF = TBL_ALINAN_HIZMET.PERSONEL_REF\n"
    "WHERE TBL_ALINAN_HIZMET.HSTKABUL_REF = :REF\n"
    "ORDER BY TBL_ALINAN_HIZMET.REF");

// One page of the lines the repricing covers, after the last key of the page before.
const QString kFiyatSayfaSql = QStringLiteral(
    "SELECT AH.REF FROM TBL_ALINAN_HIZMET AH JOIN TBL_HSTKABUL HK ON HK.REF = AH.HSTKABUL_REF\n"
    "WHERE HK.TRH >= :ILK AND AH.REF > :SON ORDER BY AH.REF LIMIT :N");

QString FisNoMetni(qint64 n) { return QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')); }

struct TDurduruldu {};

}  // namespace

QString HstKabulFatura::FaturalanamazNedeni(TDM& dm, int HstKabulRef)
{
  QSqlQuery q = dm.AppConnection.Exec(kFaturalanamazSql, QVariantMap{{QStringLiteral("REF"), HstKabulRef}});
  if (!q.next())
    return QString();
  const auto metin = [&q](int i) { return q.value(i).isNull() ? QString() : q.value(i).toString(); };
  const QString toplu = metin(0), kapali = metin(1), kapano = metin(2);
  q.finish();
  if (!toplu.isEmpty())
    return QStringLiteral("%1 numaralı protokol %2 numaralı toplu faturada.").arg(HstKabulRef).arg(toplu);
  if (!kapano.isEmpty())
    return QStringLiteral("%1 numaralı protokolün %2 numaralı faturası kapatılmış (kapama no %3).")
        .arg(HstKabulRef)
        .arg(kapali, kapano);
  return QString();
}

int HstKabulFatura::ProtokolFaturala(TDM& dm, int HstKabulRef, qint64 FisNo, const QDate& Trh)
{
  const QString numara = FisNoMetni(FisNo);
  TKorTransaction islem(dm);
  const QString neden = FaturalanamazNedeni(dm, HstKabulRef);
  if (!neden.isEmpty())
    throw EKorError(neden);
  QSqlQuery hk = dm.AppConnection.Exec(kHastaKabulSql, QVariantMap{{QStringLiteral("REF"), HstKabulRef}});
  if (!hk.next())
    throw EKorError(QStringLiteral("%1 numaralı protokol bulunamadı!").arg(HstKabulRef));
  const QVariantList p{hk.value(0), hk.value(1), hk.value(2), hk.value(3), hk.value(4), hk.value(5)};
  hk.finish();

  dm.FisSayacKilitle(fisturuFatura, 7);
  // The template's delete rule takes the invoices' lines and the bulk marks with them.
  dm.KayitSil(dm.Fatura, QStringLiteral("HSTKABUL_REF = %1").arg(HstKabulRef));
  if (Fatura::FisNoKullanilmis(dm, 7, numara, -1))
    throw EKorError(QStringLiteral("Bu fiş no daha önce kullanılmış! (%1)").arg(numara));

  auto h = dm.CloneQuery(dm.Fatura, QStringLiteral("REF = -1"), QString());
  h->Append();
  const int fatura = dm.GetREF(QStringLiteral("TBL_FATURA"));
  Set(*h, "REF", fatura);
  Set(*h, "FISNO", numara);
  Set(*h, "TRH", QDateTime(Trh, QTime(0, 0)));
  Set(*h, "BELGE", p[0].isNull() ? QString() : p[0].toString());
  Set(*h, "OZEL", p[1]);
  Set(*h, "TIPI", 7);
  Set(*h, "CARI_REF", HstKabulRef);
  Set(*h, "DEPO_REF", 1);
  Set(*h, "DOKTOR_REF", p[2]);
  Fatura::AcikBaslat(*h);
  Set(*h, "ACK1", QString());
  Set(*h, "UNVAN", p[5].toString().left(100));
  Set(*h, "BIRIM_REF", p[3]);
  Set(*h, "HSTKABUL_REF", HstKabulRef);
  Set(*h, "KIMLIK_REF", p[4]);
  Set(*h, "HIZMET_REF", 0);
  Set(*h, "TOPLAM", 0.0);
  Set(*h, "TUTAR", 0.0);
  h->Post();

  auto satirlar = dm.CloneQueryWithSQL(dm.Alinan_Hizmet, kSatirSql);
  satirlar->SetParam(QStringLiteral("REF"), HstKabulRef);
  satirlar->Open();
  auto s = dm.CloneQuery(dm.FaturaSatir, QStringLiteral("REF = -1"), QString());
  const QDateTime bugun(QDate::currentDate(), QTime(0, 0));
  int sira = 0;
  for (satirlar->First(); !satirlar->Eof(); satirlar->Next()) {
    TKorDataSet& a = *satirlar;
    // The line's VAT is on what is left after its discount, and its total holds that VAT, as
    // the header's slots count them: the institution pays the total the invoice prints.
    const TFaturaSatirTutari t = FaturaSatiriTutarlardan(Num(a, "KURUM_MIKTAR"), Num(a, "KURUM_FIYAT"),
                                                         Num(a, "KURUM_TOPLAM"), Num(a, "KURUM_INDIRIM"),
                                                         FaturaKdvOrani(Val(a, "KDVOR")));
    s->Append();
    Set(*s, "REF", dm.GetREF(QStringLiteral("TBL_FATURA_SATIR")));
    Set(*s, "STKREF", Val(a, "HIZMET_REF"));
    Set(*s, "FISREF", fatura);
    Set(*s, "CRREF", HstKabulRef);
    Set(*s, "DEPOREF", 1);
    Set(*s, "SATIR", ++sira);
    Set(*s, "STKOD", Val(a, "HIZMET_KOD"));
    Set(*s, "STACIK", Val(a, "HIZMET_ACK"));
    Set(*s, "TUR", 7);
    Set(*s, "MIKTAR", Val(a, "KURUM_MIKTAR"));
    Set(*s, "BIRIM", QStringLiteral("ADET"));
    Set(*s, "FIYAT", Val(a, "KURUM_FIYAT"));
    Set(*s, "TARIH", bugun);
    Set(*s, "IND", 0.0);
    Set(*s, "KDV", t.Kdv);
    Set(*s, "ARATOP", t.Aratop);
    Set(*s, "TOP_IND", t.TopInd);
    Set(*s, "TOP_KDV", t.TopKdv);
    Set(*s, "TOPLAM", t.Toplam);
    Set(*s, "ACK1", QString());
    Set(*s, "BARKOD", QString());
    Set(*s, "HIZMET_TURU", Val(a, "HIZMET_SINIF"));
    Set(*s, "UZMANLIK_KODU", Val(a, "UZMANLIK_KODU"));
    Set(*s, "OZELKOD1", Val(a, "OZELKOD1"));
    Set(*s, "OZELKOD2", Val(a, "OZELKOD2"));
    s->Post();
  }
  // The header carries its lines' totals, as every invoice written in bulk.
  h->Edit();
  dm.FaturaToplamBul(*h, QStringLiteral("TBL_FATURA_SATIR"));
  h->Post();
  dm.FisSayacYukselt(fisturuFatura, 7, FisNo);
  islem.Commit();
  return fatura;
}

THstKabulFatura::THstKabulFatura(TFormHstKabulG* Liste) : QObject(Liste), m_liste(Liste)
{
  auto bagla = [this](QAction* a, const char* sinif, auto f) {
    connect(a, &QAction::triggered, this, f);
    if (sinif && !TScreenRegistry::Has(QString::fromLatin1(sinif))) {
      a->setEnabled(false);
      a->setToolTip(QStringLiteral("Bu ekran henüz hazır değil"));
    }
  };
  bagla(m_liste->ActionFaturaKurum, "TFormKurumFaturaF", [this] { ActionFaturaKurumExecute(false); });
  bagla(m_liste->ActionFaturaKisi, "TFormFaturaF", [this] { ActionFaturaKurumExecute(true); });
  bagla(m_liste->ActionFaturaYazdir, "TFormKurumFaturaG", [this] { ActionFaturaYazdirExecute(); });
  bagla(m_liste->ActionFaturalaHepsi, "TFormFaturalandirHepsi", [this] { ActionFaturalaHepsiExecute(); });
  bagla(m_liste->ActionFaturalaToplu, "TFormFaturalandirToplu", [this] { ActionFaturalaTopluExecute(); });
  bagla(m_liste->ActionFiyatDuzelt, nullptr, [this] { ActionFiyatDuzeltExecute(); });
  // The invoice's print takes the list's Ctrl+P from the form print.
  m_liste->ActionFormuYazdir->setShortcut({});
  m_liste->ActionFaturaYazdir->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
  m_liste->ActionFiyatDuzelt->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12));
  for (QAction* a : {m_liste->ActionFaturaYazdir, m_liste->ActionFiyatDuzelt}) {
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_liste->addAction(a);
  }
}

void THstKabulFatura::ActionFaturaKurumExecute(bool Kisi)
{
  TKorQuery& q = m_liste->QueryG;
  if (!q.Active() || q.IsEmpty() || !m_liste->Dm())
    return;
  const int ref = m_liste->CurrentRef();
  if (q.FieldByName(QStringLiteral("ICD_KODLARI")).AsString().trimmed().isEmpty())
    Prompter().Warning(QStringLiteral("Dikkat! Hastanın ICD kodları girilmemiş!"));
  if (Kisi) {
    std::unique_ptr<QWidget> w(TScreenRegistry::Create(QStringLiteral("TFormFaturaF"), m_liste));
    auto* f = qobject_cast<TFormQueryF*>(w.get());
    if (!f)
      return;
    kFaturaFTuru.Set(f, 6);
    // Given the admission, the screen opens its invoice or starts one.
    kFaturaFHstKabulRef.Set(f, ref);
    f->exec();
    return;
  }
  if (q.FieldByName(QStringLiteral("KURUM_BIRIM_ACK")).AsString().trimmed().isEmpty())
    Prompter().Warning(QStringLiteral("Dikkat! Hastanın kurumu girilmemiş!"));
  std::unique_ptr<QWidget> w(TScreenRegistry::Create(QStringLiteral("TFormKurumFaturaF"), m_liste));
  auto* d = qobject_cast<QDialog*>(w.get());
  if (!d)
    return;
  kKurumFaturaFTuru.Set(d, 7);
  kKurumFaturaFHastaKabulRef.Set(d, ref);
  d->exec();
}

void THstKabulFatura::ActionFaturaYazdirExecute()
{
  TKorQuery& q = m_liste->QueryG;
  TDM* dm = m_liste->Dm();
  if (!q.Active() || q.IsEmpty() || !dm)
    return;
  const QVariant fatura = dm->AppConnection.Scalar(
      QStringLiteral("SELECT REF FROM TBL_FATURA WHERE HSTKABUL_REF = ? AND TIPI = 7 ORDER BY REF LIMIT 1"),
      {m_liste->CurrentRef()});
  if (fatura.isNull())
    return;
  std::unique_ptr<QWidget> w(TScreenRegistry::Create(QStringLiteral("TFormKurumFaturaG"), m_liste));
  if (!w)
    return;
  kFaturaGFTuru.Set(w.get(), 7);
  kFaturaGFiltreRef.Set(w.get(), fatura.toInt());
  kFaturaGBul.Invoke(w.get());
  kFaturaGYazdir.Invoke(w.get());
}

void THstKabulFatura::Calistir(QAction* Eylem, const QString& Birim, const std::function<QString()>& Is)
{
  const QString baslik = Eylem->text();
  m_calisiyor = true;
  m_durdur = false;
  Eylem->setText(QStringLiteral("Durdur"));
  QString sonuc, hata;
  TFormOrj::TTopluIslem toplu(
      m_liste, [this] { m_durdur = true; }, Eylem);
  toplu.KendiSoyler();
  toplu.Birim(Birim);
  m_toplu = &toplu;
  try {
    sonuc = Is();
  } catch (const TDurduruldu&) {
  } catch (const EKorError& e) {
    hata = KorUserMessage(e);
  }
  m_toplu = nullptr;
  m_calisiyor = false;
  Eylem->setText(baslik);
  m_liste->HideProgressMessage();
  if (toplu.Durduruldu() && hata.isEmpty() && sonuc.isEmpty())
    Prompter().Warning(toplu.DurdurulduMetni());
  else if (!hata.isEmpty())
    Prompter().Error(hata);
  else
    Prompter().Info(sonuc);
}

void THstKabulFatura::Adim(int Yapilan, int Toplam)
{
  m_toplu->Ilerleme(Yapilan, Toplam);
  m_liste->OlaylariIsle();
  if (m_durdur)
    throw TDurduruldu{};
}

void THstKabulFatura::ActionFaturalaHepsiExecute()
{
  QAction* eylem = m_liste->ActionFaturalaHepsi;
  // A second press while it runs asks it to stop.
  if (m_liste->YenidenBasildi())
    return;
  TKorQuery& q = m_liste->QueryG;
  TDM* dm = m_liste->Dm();
  if (!q.Active() || q.IsEmpty() || !dm)
    return;
  qint64 ilk = 0;
  QDate trh;
  {
    std::unique_ptr<QWidget> w(TScreenRegistry::Create(QStringLiteral("TFormFaturalandirHepsi"), m_liste));
    auto* d = qobject_cast<QDialog*>(w.get());
    auto* no = d ? kHepsiIlkFatura.Find(d) : nullptr;
    auto* tarih = d ? kHepsiIlkTrh.Find(d) : nullptr;
    if (!d || !no || !tarih)
      return;
    no->setText(dm->GetFIS(fisturuFatura, 7, false));
    if (d->exec() != QDialog::Accepted)
      return;
    bool sayi = false;
    ilk = no->text().trimmed().toLongLong(&sayi);
    if (!sayi || ilk <= 0 || ilk > 99999999) {
      Prompter().Warning(QStringLiteral("\"İlk Fatura No\" 1 ile 99999999 arasında bir tam sayı olmalıdır!"));
      return;
    }
    trh = tarih->date();
  }
  // Each admission once, in the list's order (the list holds a row per invoice).
  QList<int> refs;
  QSet<int> gorulen;
  const int c = q.FindField(QStringLiteral("REF"));
  for (int i = 0; i < q.RecordCount(); ++i) {
    const int r = q.ValueAt(i, c).toInt();
    if (!gorulen.contains(r)) {
      gorulen.insert(r);
      refs << r;
    }
  }
  Calistir(eylem, QStringLiteral("protokol faturalandırıldı"), [&] {
    // The invoices written take the numbers one after the other; one passed over takes none.
    QStringList atlanan;
    int yazilan = 0;
    for (int i = 0; i < refs.size(); ++i) {
      m_liste->ShowProgressMessage(QStringLiteral("%1 / %2 protokol faturalandırılıyor...").arg(i + 1).arg(refs.size()));
      Adim(yazilan, int(refs.size()));
      const QString neden = HstKabulFatura::FaturalanamazNedeni(*dm, refs[i]);
      if (neden.isEmpty()) {
        HstKabulFatura::ProtokolFaturala(*dm, refs[i], ilk + yazilan, trh);
        ++yazilan;
      } else {
        atlanan << neden;
      }
      if (Ilerleme)
        Ilerleme(i + 1, int(refs.size()));
    }
    QString sonuc = QStringLiteral("%1 protokol faturalandırıldı.").arg(yazilan);
    if (!atlanan.isEmpty())
      sonuc += QStringLiteral("\n\n%1 protokol faturalandırılmadı:\n").arg(atlanan.size()) + atlanan.join(QLatin1Char('\n'));
    return sonuc;
  });
}

void THstKabulFatura::ActionFaturalaTopluExecute()
{
  std::unique_ptr<QWidget> w(TScreenRegistry::Create(QStringLiteral("TFormFaturalandirToplu"), m_liste));
  if (auto* d = qobject_cast<QDialog*>(w.get()))
    d->exec();
}

void THstKabulFatura::ActionFiyatDuzeltExecute()
{
  QAction* eylem = m_liste->ActionFiyatDuzelt;
  if (m_liste->YenidenBasildi())
    return;
  TDM* dm = m_liste->Dm();
  if (!dm || !Prompter().Confirm(QStringLiteral("Fiyatları güncellemek istiyor musunuz?")))
    return;
  Calistir(eylem, QStringLiteral("satırın fiyatı güncellendi"), [&] {
    int son = 0, yapilan = 0;
    for (;;) {
      QList<int> sayfa;
      QSqlQuery q = dm->AppConnection.Exec(
          kFiyatSayfaSql, QVariantMap{{QStringLiteral("ILK"), QDateTime(HstKabulFatura::FiyatGuncellemeBaslangici(), QTime(0, 0))},
                                      {QStringLiteral("SON"), son},
                                      {QStringLiteral("N"), std::max(1, FiyatSayfaBoyu)}});
      while (q.next())
        sayfa << q.value(0).toInt();
      q.finish();
      if (sayfa.isEmpty())
        return QStringLiteral("Fiyatlar güncellendi.");
      for (int ref : sayfa) {
        if (m_liste->StatusBar)
          m_liste->StatusBar->showMessage(QString::number(ref));
        Adim(yapilan, -1);
        Fatura::HizmetSatiriFiyatla(*dm, ref);
        son = ref;
        ++yapilan;
        if (Ilerleme)
          Ilerleme(yapilan, 0);
      }
    }
  });
}
