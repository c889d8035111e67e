// The long actions disturbed as a user disturbs them. Every action of the program that lets
// window events through while it works is in one table; each is started as its user starts it,
// on its screen opened from the main window's menu over the demonstration centre (the SOAP
// stand-in answering a long list where a service is called), and once it lets events through
// it is disturbed one way: its own start pressed again, another action of its screen pressed,
// Esc, its page's close button, or the main window's close (built with the sanitizers, the two
// closes alone: UZUN_HEPSI=1 runs every row there). Each row (action × disturbance)
// runs in a program of its own, started by this one with MALLOC_PERTURB_ set, so that a crash
// fails that row and the walk goes on; the centre is loaded once, each row's program working
// on a copy of it. A row fails, naming the action and the disturbance, when its program does not
// come back whole, when the action let nothing through, when it stored more than an undisturbed
// run stores, when a run stopped part-way says nothing of it, when the count it tells is not the
// count the database holds, when a batch said to be undone left rows behind, or when the screen
// (page, program) asked to close stays.
// A second check reads the source tree: window events are let through by the pump alone
// (src/common/KorPompa.cpp) and at start-up, never by a bare processEvents or a local loop.
#include "AnaMenu.h"
#include "AnaMenuF.h"
#include "CnnSetADO.h"
#include "CurrentParam.h"
#include "DBGuncelleF.h"
#include "DM.h"
#include "FiyatKopyalaF.h"
#include "FiyatYukleF.h"
#include "IcdTanimG.h"
#include "IlacTanimG.h"
#include "M3GunlukG.h"
#include "Medula3G.h"
#include "ENabizG.h"
#include "FakeUser.h"
#include "GirIslemDetG.h"
#include "SNetGonderF.h"
#include "SNetGonderG.h"
#include "FaturalandirToplu.h"
#include "HastaM3F.h"
#include "HstKabulG.h"
#include "IslemAyrintisi.h"
#include "MuayeneBilgisi.h"
#include "Medula2G.h"
#include "HttpStandIn.h"
#include "KimlikG.h"
#include "KorPompa.h"
#include "Orj.h"
#include "ProgramBasi.h"
#include "QueryG.h"
#include "SKRSKodlari.h"
#include "TestSql.h"
#include "SkrsCevabi.h"
#include "SQLForm.h"
#include "TopluMesajF.h"
#include "ScreenRegistry.h"
#include "TakipBulG.h"
#include "SoapStandIn.h"
#include "TestDatabase.h"
#include "TestServerBox.h"
#include "Tuslar.h"
#include "YedekF.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLibraryInfo>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QStackedWidget>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QMenu>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <xlsxwriter.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// A row's program that has not ended by then is ended, and the row fails.
constexpr qint64 kSatirSiniriMs = 60000;

// Built with the sanitizers (several times slower, every row's program a few seconds): the walk
// runs the two closes alone there, which free the page or the program under a running batch.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitizer = true;
#else
constexpr bool kSanitizer = false;
#endif
#else
constexpr bool kSanitizer = false;
#endif

// How a row disturbs its action once it lets events through.
enum class TBozma {
  Yine,
  Baska,
  Esc,
  Sekme,
  Pencere
};
struct TBozmaAdi {
  TBozma Yol;
  const char* Ad;
};
const TBozmaAdi kUzunBozmalar[] = {{TBozma::Yine, "yine basıldı"},
                                   {TBozma::Baska, "başka eylem"},
                                   {TBozma::Esc, "Esc"},
                                   {TBozma::Sekme, "sekme kapatıldı"},
                                   {TBozma::Pencere, "program kapatıldı"}};

// What a stopped action leaves: the items done before the stop (told with their count), all or
// nothing (one transaction: told, nothing kept), or it cannot stop half-way (it runs to its end,
// a close waits for it).
enum class TDurus {
  Kismi,
  Butun,
  Durmaz
};

struct TUzunOrtam;

// One long action of the table.
struct TUzunIslem {
  const char* Ad = "";
  // Its screen: the main window's action that opens it on a page, or (Pencere) the class of a
  // screen its callers show as a window of its own, opened over the main window.
  const char* Eylem = "";
  bool Pencere = false;
  TDurus Durus = TDurus::Kismi;
  // Before the screen opens: rows, settings, the stand-in's answers.
  std::function<void(TUzunOrtam&)> Hazirla = {};
  // On the screen opened, before the start: what its user ticks, types or selects.
  std::function<void(TUzunOrtam&, TFormOrj&)> Oncesi = {};
  // The control its user presses to start it (a button, or an action with its tool button).
  std::function<QObject*(TFormOrj&)> Baslatan = {};
  // A query counting what it stores (rows written or deleted: its change is the work done);
  // empty when it stores nothing the walk counts.
  QString Sayim = {};
  // The change an undisturbed run makes in Sayim (-1: not known beforehand).
  int Tam = -1;
  // Another control of the screen for the "başka eylem" row (null: the first other button).
  std::function<QObject*(TFormOrj&)> Baska = {};
  // What it sends out rather than stores (messages a stand-in received), when Sayim is empty.
  std::function<int(TUzunOrtam&)> Sayac = {};
  // Opens the screen as its caller does (instead of Eylem): a page, or a window shown modally.
  std::function<TFormOrj*(TUzunOrtam&, TFormAnaMenu&)> Ac = {};
  // The screen is its program's only window (the connection settings' road): no main window
  // is shown, and the program's close is the screen's own.
  bool Yalniz = false;
  // The screen closes itself once its action has run to its end (a dialog that saves and goes).
  bool Kapanir = false;
};

struct TUzunOrtam {
  TDM& Dm;
  TSoapStandIn& Soap;
  QString Klasor;       // the row's own folder (the program's folder, files it reads or writes), ends in "/"
  THttpStandIn Http{};  // a plain HTTP service (the SMS gateway), started by a row that needs one
  int Gonderilen = 0;   // what it received (messages)
  // The install settings the program reads beside it.
  void Kurulum(const QString& Satirlar)
  {
    QFile d(Klasor + InstallFileName());
    if (d.open(QIODevice::WriteOnly))
      d.write("[Kurulum]\n" + Satirlar.toUtf8() + "\n");
  }
  QVariant Deger(const QString& sql, const QVariantList& p = {}) { return Value(Dm, sql, p); }
  QSqlQuery Exec(const QString& sql, const QVariantList& p = {}) { return ::Exec(Dm, sql, p); }
};

template <class T>
T* Cocuk(QWidget& w, const char* ad)
{
  return w.findChild<T*>(QLatin1String(ad));
}

// A long SKRS list: code, name, active.
QByteArray UzunSkrs(int n)
{
  QList<QStringList> r;
  for (int i = 0; i < n; ++i)
    r << QStringList{QStringLiteral("K%1").arg(i), QStringLiteral("Kod %1").arg(i), QStringLiteral("1")};
  return SkrsCevabi(r);
}

QObject* Dugme(TFormOrj& f, const char* ad) { return Cocuk<QAbstractButton>(f, ad); }
QObject* Eylem(TFormOrj& f, const char* ad) { return Cocuk<QAction>(f, ad); }

// A SOAP answer of the MEDULA services: the operation's response holding Inner.
QByteArray MedulaCevap(const char* Op, const QByteArray& Inner)
{
  return "<ns2:" + QByteArray(Op) + "Response xmlns:ns2=\"http://servisler.ws.gss.sgk.gov.tr\"><" + QByteArray(Op) + "Return>" +
         Inner + "</" + QByteArray(Op) + "Return></ns2:" + QByteArray(Op) + "Response>";
}

// Statements of a script (each ended by a "GO" line), each writing one row of a table of the walk's own.
QString UzunBetik(int n)
{
  QString s;
  for (int i = 0; i < n; ++i)
    s += QStringLiteral("insert into UZUN_ISLEM values (%1)\nGO\n").arg(i);
  return s;
}

template <class T>
T& Ekrani(TFormOrj& f)
{
  T* e = qobject_cast<T*>(&f);
  if (!e)
    qFatal("screen of another class: %s", f.metaObject()->className());
  return *e;
}

// The main window's page of the action, opened from it.
template <class T>
T* SayfaAc(TFormAnaMenu& w, const char* Eylem)
{
  QAction* a = w.findChild<QAction*>(QLatin1String(Eylem));
  if (!a)
    return nullptr;
  a->trigger();
  return qobject_cast<T*>(TFormAnaMenuF::PageScreen(w.FormControl->currentWidget()));
}

// Accepts the first modal dialog of the class that opens from now on (an action's own question
// before its batch), as its user presses its OK.
void ModalKabul(const char* Sinif)
{
  auto* t = new QTimer(qApp);
  const QString sinif = QLatin1String(Sinif);
  QObject::connect(t, &QTimer::timeout, t, [t, sinif] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!d || QLatin1String(d->metaObject()->className()) != sinif)
      return;
    t->deleteLater();
    d->accept();
  });
  t->start(20);
}

// The admission list over the last year and a bit, every row read.
void ProtokolleriListele(TFormOrj& f)
{
  auto& g = Ekrani<TFormHstKabulG>(f);
  g.EditIlkTrh->setText(QDate::currentDate().addDays(-400).toString(QStringLiteral("dd.MM.yyyy")));
  g.EditSonTrh->setText(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
  g.BulTamami();
}

// The older MEDULA services at the stand-in, each admission's transfer and control answered.
void Medula2Hazirla(TUzunOrtam& o)
{
  CurrentParam.Medula2_Servis3 = o.Soap.Url(QStringLiteral("/saglikws/services/OdemeBilgisiIslemleri"));
  CurrentParam.Medula2_Servis4 = o.Soap.Url(QStringLiteral("/saglikws/services/OdemeDurumKontrolIslemleri"));
  CurrentParam.Medula2_Servis5 = o.Soap.Url(QStringLiteral("/saglikws/services/FaturaBilgisiIslemleri"));
  CurrentParam.Medula_Tesis_Kodu = 22334455;
  const auto cevap = [](const char* op, const QByteArray& icerik) {
    return "<x:" + QByteArray(op) + "Response xmlns:x=\"http://servisler.ws.saglikws.sgk.gov.tr\"><x:" + QByteArray(op) +
           "Return xmlns:d=\"http://dvo.ws.saglikws.sgk.gov.tr\">" + icerik + "</x:" + QByteArray(op) + "Return></x:" +
           QByteArray(op) + "Response>";
  };
  o.Soap.Answer(QStringLiteral("odemeBilgisiKaydet"),
                cevap("odemeBilgisiKaydet", "<d:sonucKodu>0000</d:sonucKodu><d:sonucMesaji>Kaydedildi</d:sonucMesaji>"));
  o.Soap.Answer(QStringLiteral("odemeDurumunuKontrolEt"),
                cevap("odemeDurumunuKontrolEt", "<d:durum>1</d:durum><d:sonucKodu>0000</d:sonucKodu><d:sonucMesaji>Kontrol edildi</d:sonucMesaji>"));
  // Forty admissions of the centre moved to the service's years (before April 2009), closed, each
  // with a provision number of its own.
  o.Exec(QStringLiteral("update TBL_HSTKABUL set TRH = timestamp '2008-06-01 10:00' + (REF % 200) * interval '1 day', "
                        "KAPATMA_TRH = timestamp '2008-06-02 16:00' + (REF % 200) * interval '1 day', MEDULA_TAKIP_NO = 'T' || REF, "
                        "MEDULA_AKTARIM = 0 where REF in (select REF from TBL_HSTKABUL order by REF limit 40)"));
}

// The transfer screen's list: the kind of record, the admissions of the last year and a bit.
void Medula2Listele(TFormOrj& f, int Tur)
{
  auto& g = Ekrani<TFormMedula2G>(f);
  g.ComboKayitTuru->setCurrentIndex(g.ComboKayitTuru->findData(Tur));
  const QString ilk = QStringLiteral("01.01.2008");
  const QString son = QStringLiteral("31.03.2009");
  g.EditIlkTrh->setText(ilk);
  g.EditIlkTaburcuTrh->setText(ilk);
  g.EditSonTrh->setText(son);
  g.EditSonTaburcuTrh->setText(son);
  g.ActionYenileExecute();
}

// Forty admissions of today, closed, each with one examination line to send to the state health
// network (every other line of the centre moved out of the day); the network's settings at the
// stand-in, its services answering each line.
void SaglikNetHazirla(TUzunOrtam& o, const char* Kod = "520.030")
{
  // The program's day (the server's may be another one around midnight).
  const QString gun = QStringLiteral("date '%1'").arg(QDate::currentDate().toString(Qt::ISODate));
  for (const char* sql :
       {"update TBL_ALINAN_HIZMET set TRH = '2020-01-01', MSVS_PAKET_DURUM = 0",
        "update TBL_HSTKABUL set TRH = current_date + time '10:00', KAPATMA_TRH = current_date + time '18:00', "
        "MEDULA_TEDAVI_TURU = 0, SNET_PROTOKOL = NULL, SNET_DURUM_GI = NULL, SNET_KAYIT_NO_GI = NULL, SNET_MUAYENE_TURU = 'A', "
        "SNET_VS_KODU = 1, SNET_DURUM = NULL, DEFTER_KAYIT_NO = NULL, MSVS_DURUM = NULL, MSVS_SONUC_ID = NULL, "
        "MSVS_SONUC_MESAJ = NULL, SOS_GUV_REF = (select min(REF) from TBL_SOSYAL_GUVENCE) "
        "where REF in (select REF from TBL_HSTKABUL order by REF limit 40)",
        "update TBL_KIMLIK set TIP = 0",
        "update TBL_SOSYAL_GUVENCE set SNET_KOD = '5'",
        "update TBL_BOLUM set SNET_KOD = '1300'",
        "update TBL_PERSONEL set TC_KIMLIK = '20000000046', SNET_KLINIK_SIRA = 7",
        "update TBL_HIZMET set MSVS_TIP = NULL"})
    o.Exec(QString::fromUtf8(sql).replace(QStringLiteral("current_date"), gun));
  o.Exec(QStringLiteral("insert into TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, TRH, SAAT, HIZMET_KOD, HIZMET_ACK, MIKTAR, "
                        "MSVS_PAKET_DURUM, MSVS_TIP, SNET_SINIF, SNET_DURUM, SNET_DURUM_GI, SNET_MESAI, SNET_EVDE, SNET_PUAN, "
                        "PERSONEL_REF, BOLUM_REF, SNET_MUAYENE_TURU, SNET_PROTOKOL) "
                        "select 900000 + n, REF, current_date + time '09:00', '09:30', ?, 'Muayene', 1, 1, 7, 1, 0, 0, 1, 1, 10, "
                        "(select min(REF) from TBL_PERSONEL), (select min(REF) from TBL_BOLUM), 'A', 'OP-' || n "
                        "from (select REF, row_number() over (order by REF) n from TBL_HSTKABUL order by REF limit 40) k")
             .replace(QStringLiteral("current_date"), gun),
         {QLatin1String(Kod)});
  CurrentParam.SNet_Kullanici = QStringLiteral("12345678");
  CurrentParam.SNet_Sifre = QStringLiteral("sifre");
  CurrentParam.SNet_Kurum_Kodu = QStringLiteral("11223344");
  CurrentParam.SNet_Kurum_Turu = QStringLiteral("1");
  CurrentParam.SNet_FirmaGuvenlikKodu = QStringLiteral("FIRMA-77");
  CurrentParam.SNet_ENabiz = o.Soap.Url(QStringLiteral("/SYS/SYSWS.svc"));
  CurrentParam.SNet_OP_Service_Url = o.Soap.Url(QStringLiteral("/onlineprotokol.asmx"));
  CurrentParam.SNet_HastaneKlinikProtokolIslemleri = o.Soap.Url(QStringLiteral("/HastaneKlinikProtokolIslemleri/ws"));
  CurrentParam.MSVS_MuayeneWS = o.Soap.Url(QStringLiteral("/WSMuayene"));
  QString sys = QStringLiteral("<sonucKodu value=\"S0000\" /><sonucMesaji value=\"Tamam\" /><SYSTakipNo value=\"T-1\" />");
  sys.replace(QLatin1Char('<'), QStringLiteral("&lt;")).replace(QLatin1Char('>'), QStringLiteral("&gt;"));
  o.Soap.Answer(QStringLiteral("SYSSendMessage"), "<SYSSendMessageResponse xmlns=\"https://sys.sagliknet.saglik.gov.tr/SYS/\">"
                                                  "<SYSSendMessageResult>" +
                                                      sys.toUtf8() + "</SYSSendMessageResult></SYSSendMessageResponse>");
  const auto op = [](const char* Op, const QByteArray& Ic) {
    return QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
                      "<soap:Body><") +
           Op + "Response xmlns=\"http://tempuri.org/\"><" + Op + "Result>" + Ic + "</" + Op +
           "Result></" + Op + "Response></soap:Body></soap:Envelope>";
  };
  o.Soap.AnswerRaw(QStringLiteral("protokolVer"), 200, op("protokolVer", "<cevapKodu>0</cevapKodu><protokolNo>OP1</protokolNo>"));
  const QByteArray gi = "http://ws.hastaneklinikprotokolislemleri.saglik.gov.tr/";
  o.Soap.AnswerWith(QStringLiteral("girisimselislemkayit"), [gi](const TSoapStandIn::TRequest&) {
    static int n = 0;
    return "<ns2:girisimselislemkayitResponse xmlns:ns2=\"" + gi + "\"><return>KAYIT-" + QByteArray::number(++n) +
           "</return></ns2:girisimselislemkayitResponse>";
  });
  o.Soap.Answer(QStringLiteral("girisimselislemkayitsil"),
                "<ns2:girisimselislemkayitsilResponse xmlns:ns2=\"" + gi + "\"><return>true</return></ns2:girisimselislemkayitsilResponse>");
  o.Soap.Answer(QStringLiteral("urn:hl7-org:v3:MCCI_IN000001TR01"),
                "<MCCI_IN000002TR01 xmlns=\"urn:hl7-org:v3\"><id root=\"1\" extension=\"SIL-77\"/>"
                "<acknowledgement><typeCode code=\"AA\"/></acknowledgement></MCCI_IN000002TR01>");
}

// A list screen of the network: today in both date boxes, "Bul" pressed.
template <class T>
void SaglikNetListele(TFormOrj& f)
{
  auto& g = Ekrani<T>(f);
  g.EditIlkTarih->setDate(QDate::currentDate());
  g.EditSonTarih->setDate(QDate::currentDate());
  QTest::mouseClick(g.ButtonBul, Qt::LeftButton);
}

// The line editor over every listed line, as the interventional list's "Tümünü Düzelt" opens it.
TFormOrj* SNetDuzeltAc(TUzunOrtam&, TFormAnaMenu& w)
{
  auto* g = SayfaAc<TFormGirIslemDetG>(w, "ActionGirIslemDetG");
  if (!g)
    return nullptr;
  SaglikNetListele<TFormGirIslemDetG>(*g);
  QList<int> refler;
  for (int i = 0; i < g->QueryG.RecordCount(); ++i)
    refler << g->QueryG.ValueAt(i, g->QueryG.FindField(QStringLiteral("REF"))).toInt();
  if (refler.size() < 2)
    return nullptr;
  auto* d = new TFormSNetGonderF(g);
  d->KayitDegistir(refler.first());
  d->AnaForm = 1;
  d->TopluIslem = true;
  d->KayitRefList = refler;
  d->setAttribute(Qt::WA_DeleteOnClose);
  d->setWindowModality(Qt::ApplicationModal);
  d->show();
  return d;
}

// Forty admissions of the centre with a provision (number, application), closed, each line
// waiting to be registered on day Gun (server days from today); MEDULA's registration and
// cancel answered at the stand-in, each entry given its number.
void Medula3Hazirla(TUzunOrtam& o, int Gun = 0)
{
  o.Exec(QStringLiteral("update TBL_HSTKABUL set KAPATMA_TRH = TRH, KAPATMA_TABURCU_KODU = 1, MEDULA_TAKIP_NO = 'T' || REF, "
                        "MEDULA_BASVURU_NO = 'B' || REF, MEDULA_AKTARIM = 0, MEDULA_AKTARIM_TRH = null, MEDULA_ODEME_MESAJ = null "
                        "where REF in (select REF from TBL_HSTKABUL order by REF limit 40)"));
  // The day's list holds only their lines.
  if (Gun)
    o.Exec(QStringLiteral("update TBL_ALINAN_HIZMET set TRH = '2020-01-01' where HSTKABUL_REF not in (select REF from "
                          "TBL_HSTKABUL order by REF limit 40)"));
  o.Exec(QStringLiteral("update TBL_ALINAN_HIZMET set MEDULA_DURUM = 1, MEDULA_ISLEM_SIRA = null, MEDULA_MESAJ = null, "
                        "MEDULA_ISLEMDURUM = null, HIZMET_SINIF = 19%1 where HSTKABUL_REF in (select REF from TBL_HSTKABUL "
                        "order by REF limit 40)")
             .arg(Gun ? QStringLiteral(", TRH = current_date + %1 + time '10:00'").arg(Gun) : QString()));
  o.Soap.AnswerWith(QStringLiteral("hizmetKayit"), [](const TSoapStandIn::TRequest& r) {
    QByteArray ic;
    static const QRegularExpression re(QStringLiteral("<(?:\\w+:)?hizmetSunucuRefNo(?: [^>]*)?>([^<]*)</"));
    for (auto it = re.globalMatch(QString::fromUtf8(r.body)); it.hasNext();) {
      const QString ref = it.next().captured(1);
      ic += "<islemBilgileri><hizmetSunucuRefNo>" + ref.toUtf8() + "</hizmetSunucuRefNo><islemSiraNo>S" + ref.mid(1).toUtf8() +
            "</islemSiraNo></islemBilgileri>";
    }
    return MedulaCevap("hizmetKayit", ic + "<sonucKodu>0000</sonucKodu><sonucMesaji>Kaydedildi</sonucMesaji>");
  });
  o.Soap.Answer(QStringLiteral("hizmetIptal"), MedulaCevap("hizmetIptal", "<sonucKodu>0000</sonucKodu><sonucMesaji>İptal edildi</sonucMesaji>"));
}

// The MEDULA settings at the stand-in (the screen reads them as it opens).
void Medula3Ayarla(TUzunOrtam& o)
{
  CurrentParam.M3_HizmetKayitIslemleriWS = o.Soap.Url(QStringLiteral("/medula/hastane/hizmetKayitIslemleriWS"));
  CurrentParam.M3_FaturaKayitIslemleriWS = o.Soap.Url(QStringLiteral("/medula/hastane/faturaKayitIslemleriWS"));
  CurrentParam.M3_HastaKabulIslemleriWS = o.Soap.Url(QStringLiteral("/medula/hastane/hastaKabulIslemleriWS"));
  CurrentParam.M3_YardimciIslemlerWS = o.Soap.Url(QStringLiteral("/medula/hastane/yardimciIslemlerWS"));
  CurrentParam.M3_Tesis_Kodu = 11069941;
  CurrentParam.M3_Password = QStringLiteral("gizli");
}

// The MEDULA 3 list over the forty admissions, every row selected (Ctrl+A in the list).
void Medula3Listele(TUzunOrtam& o, TFormOrj& f)
{
  Medula3Ayarla(o);
  auto& g = Ekrani<TFormMedula3G>(f);
  g.BekleFn = [](int) {};
  g.CalismaKlasoru = o.Klasor;
  const QVariant ilk = o.Deger(QStringLiteral("select min(REF) from TBL_HSTKABUL"));
  const QVariant son = o.Deger(QStringLiteral("select max(REF) from (select REF from TBL_HSTKABUL order by REF limit 40) k"));
  g.EditIlkProtokol->setText(ilk.toString());
  g.EditSonProtokol->setText(son.toString());
  QTest::keyClick(g.EditSonProtokol, Qt::Key_Return);
  g.DBGrid->setFocus();
  QTest::keyClick(g.DBGrid, Qt::Key_A, Qt::ControlModifier);
}

// The visit screen of the centre's last admission, shown modally as the admission list shows it.
TFormOrj* ZiyaretAc(TUzunOrtam& o, TFormAnaMenu& w)
{
  auto* m = new TFormHastaM3F(&w, &o.Dm);
  m->setWindowFlag(Qt::Window);
  m->setProperty("HastaKabulRef", o.Deger(QStringLiteral("select max(REF) from TBL_HSTKABUL")));
  m->setAttribute(Qt::WA_DeleteOnClose);
  m->setWindowModality(Qt::ApplicationModal);
  m->show();
  return m;
}

// The connection settings screen as the program's settings road opens it, at the test server,
// the database box naming a new database beside the row's own (its name ends in Ek).
TFormOrj* BaglantiAyarlariAc(TUzunOrtam& o, const char* Ek)
{
  auto* c = new TFormCnnSet_ADO();
  c->setAttribute(Qt::WA_DeleteOnClose);
  c->show();
  c->EditServer->setCurrentText(TestServerBox());
  c->EditAuthType->setCurrentIndex(1);
  c->EditUser->setText(qEnvironmentVariable("PGUSER", QStringLiteral("postgres")));
  c->EditPassword->clear();
  c->EditDBName->setCurrentText(o.Deger(QStringLiteral("select current_database()")).toString() + QLatin1String(Ek));
  c->EditUDLFile->setText(o.Klasor + QStringLiteral("baglanti.ini"));
  return c;
}

// The bulk SMS screen as the patients' list opens it over every patient, shown modally; its
// gateway a stand-in of the row that counts the messages it receives.
TFormOrj* TopluMesajAc(TUzunOrtam& o, TFormAnaMenu& w)
{
  CurrentParam.SMS_Operator = 6;
  CurrentParam.SMS_Logging = false;
  CurrentParam.SMS_User = QStringLiteral("demo");
  CurrentParam.SMS_Sifre = QStringLiteral("p");
  CurrentParam.SMS_Originator = QStringLiteral("TIBROVA");
  TFormTopluMesajF::BildirimMs = 0;
  if (!o.Http.Start())
    return nullptr;
  o.Http.Route = [&o](const THttpStandIn::TRequest& r) {
    THttpStandIn::TAnswer a;
    if (r.query == "islem=sms") {
      o.Gonderilen += int(r.body.count("<YOLLA>"));
      a.body = "OK 1 gonderildi 7\r\n";
    } else {
      a.body = "Normal:1000 - Orijinator:5\r\n";
    }
    return a;
  };
  o.Kurulum(QStringLiteral("SMSSunucusu6=") + o.Http.HostAndPort());
  auto* k = SayfaAc<TFormKimlikG>(w, "ActionHastaKimlikBilgileri");
  if (!k)
    return nullptr;
  k->ActionBulExecute(true);
  auto* m = new TFormTopluMesajF(k);
  m->SourceView = k->DBGrid;
  m->AlanYukle();
  m->EditTelefonAlani->setCurrentIndex(std::max(0, m->EditTelefonAlani->findData(QStringLiteral("CEPTEL"), Qt::UserRole, Qt::MatchFixedString)));
  m->cxMemoMesaj->setPlainText(QStringLiteral("Sayin [$ADI] [$SOYADI]."));
  m->setAttribute(Qt::WA_DeleteOnClose);
  m->setWindowModality(Qt::ApplicationModal);
  m->show();
  return m;
}

// A workbook of one sheet: the first row the headers.
void Kitap(const QString& Dosya, const char* Sayfa, const QList<QStringList>& Satirlar)
{
  lxw_workbook* wb = workbook_new(Dosya.toLocal8Bit().constData());
  lxw_worksheet* ws = workbook_add_worksheet(wb, Sayfa);
  for (int r = 0; r < Satirlar.size(); ++r)
    for (int c = 0; c < Satirlar[r].size(); ++c)
      worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), Satirlar[r][c].toUtf8().constData(), nullptr);
  workbook_close(wb);
}

// The reference database of the install settings (KorvandoConnection): an extra database
// holding the table made by Tablo and filled by Doldur.
QString BasvuruVeritabani(TUzunOrtam& o, const QString& Tablo, const QString& Doldur)
{
  const QString cs = TTestDatabase::CreateExtra(QStringLiteral("korvando"));
  TKorConnection ref(QStringLiteral("uzun_korvando"));
  ref.SetConnectionString(cs);
  ref.Open();
  ref.Exec(Tablo);
  ref.Exec(Doldur);
  ref.Close();
  o.Kurulum(QStringLiteral("KorvandoConnection=") + cs);
  return cs;
}

// The e-prescription service's answer of one list: N drugs from the barcode Ilk on.
QByteArray IlacListesi(const QString& Op, int N, qint64 Ilk)
{
  QByteArray b = "<ns:" + Op.toUtf8() + "Response xmlns:ns=\"http://servisler.ws.gss.sgk.gov.tr\"><" + Op.toUtf8() + "Return>";
  if (N > 0) {
    b += "<ilacListesi>";
    for (int i = 0; i < N; ++i)
      b += "<IlacDVO><barkod>" + QByteArray::number(Ilk + i) + "</barkod><ilacAdi>UZUN RECETE " + QByteArray::number(i) +
           "</ilacAdi><sgkIlacKodu>77</sgkIlacKodu><ambalajMiktari>20</ambalajMiktari><tekDozMiktari>1.5</tekDozMiktari>"
           "<kutuBirimMiktari>1</kutuBirimMiktari></IlacDVO>";
    b += "</ilacListesi>";
  }
  return b + "<sonucKodu>0000</sonucKodu><sonucMesaji></sonucMesaji></" + Op.toUtf8() + "Return></ns:" + Op.toUtf8() + "Response>";
}

// The price load screen's date and first price type, typed as its user types them.
void FiyatYukleAyarla(TFormOrj& f)
{
  auto& y = Ekrani<TFormFiyatYukleF>(f);
  y.EditTarih->setText(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
  y.EditFiyatTuru->setCurrentIndex(0);
}

void GorunurYap(QWidget* W);

const QList<TUzunIslem>& UzunIslemler()
{
  static const QList<TUzunIslem> t{
      {.Ad = "MEDULA yardımcı: SKRS Bul, yerel kodlar güncellenir",
       .Eylem = "ActionMedula3YardimciIslemler",
       .Durus = TDurus::Butun,
       .Hazirla =
           [](TUzunOrtam& o) {
             o.Soap.Answer(QStringLiteral("SistemKodlari"), UzunSkrs(600));
             CurrentParam.SNet_Skrs3_Service_Url = o.Soap.Url(kSkrsStandInPath);
             o.Exec(QStringLiteral("delete from TBL_REGISTRY where TIP = 103"));
           },
       .Oncesi =
           [](TUzunOrtam&, TFormOrj& f) {
             Cocuk<QTabWidget>(f, "PageControl1")->setCurrentWidget(Cocuk<QWidget>(f, "TabSheetSkrs"));
             auto* c = Cocuk<QAbstractButton>(f, "CheckSkrsGuncelle");
             QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(5, c->height() / 2));
           },
       .Baslatan = [](TFormOrj& f) { return Dugme(f, "ButtonSkrsBul"); },
       .Sayim = QStringLiteral("select count(*) from TBL_REGISTRY where TIP = 103"),
       .Tam = 600},
      {.Ad = "MEDULA yardımcı: WSDL dosyaları indirilir",
       .Eylem = "ActionMedula3YardimciIslemler",
       .Hazirla = [](TUzunOrtam& o) { o.Kurulum(QStringLiteral("MedulaWsdlSunucusu=") + o.Soap.Url(QStringLiteral("/"))); },
       .Baslatan = [](TFormOrj& f) { return Dugme(f, "ButtonWsdlGuncelle"); }},
      {.Ad = "Veri kontrol: protokollerin taranması",
       .Eylem = "ActionVeriKontrol",
       .Baslatan = [](TFormOrj& f) { return Dugme(f, "cxButton"); }},
      {.Ad = "ICD tanımları: Sağlık Net'ten yükleme",
       .Eylem = "ActionIcd_Tnm",
       .Hazirla =
           [](TUzunOrtam& o) {
             QList<QStringList> r;
             for (int i = 0; i < 40; ++i)
               r << QStringList{QStringLiteral("Uzun tanı %1").arg(i), QStringLiteral("UZ%1").arg(i, 3, 10, QLatin1Char('0'))};
             o.Soap.Answer(QStringLiteral("SistemKodlari"), SkrsCevabi(r, {QStringLiteral("ADI"), QStringLiteral("KODU")}));
             CurrentParam.SNet_Skrs3_Service_Url = o.Soap.Url(kSkrsStandInPath);
           },
       .Baslatan = [](TFormOrj& f) { return Eylem(f, "ActionSnetGuncelleme"); },
       .Sayim = QStringLiteral("select count(*) from TBL_ICD_KODLARI where KOD like 'UZ%'"),
       .Tam = 40},
      {.Ad = "ICD tanımları: seçili kayıtların silinmesi",
       .Eylem = "ActionIcd_Tnm",
       .Hazirla =
           [](TUzunOrtam& o) {
             o.Exec(QStringLiteral("insert into TBL_ICD_KODLARI (REF, KOD, ACK) select 900000 + g, 'UZS' || lpad(g::text, 3, '0'), "
                                   "'Silinecek ' || g from generate_series(1, 120) g"));
           },
       .Oncesi =
           [](TUzunOrtam&, TFormOrj& f) {
             auto& g = Ekrani<TFormIcdTanimG>(f);
             g.EditArama->setText(QStringLiteral("UZS"));
             g.ActionBulExecute(true);
             g.DBGrid->setFocus();
             QTest::keyClick(g.DBGrid, Qt::Key_A, Qt::ControlModifier);
           },
       .Baslatan = [](TFormOrj& f) { return Eylem(f, "ActionKayitSil"); },
       .Sayim = QStringLiteral("select count(*) from TBL_ICD_KODLARI where KOD like 'UZS%'"),
       .Tam = 120},
      {.Ad = "ICD tanımları: listenin satır satır değiştirilip kaydedilmesi",
       .Eylem = "ActionIcd_Tnm",
       .Hazirla =
           [](TUzunOrtam& o) {
             o.Exec(QStringLiteral("insert into TBL_ICD_KODLARI (REF, KOD, ACK) select 900000 + g, 'US' || lpad(g::text, 3, '0'), "
                                   "'Kaydedilecek ' || g from generate_series(1, 60) g"));
           },
       .Oncesi =
           [](TUzunOrtam&, TFormOrj& f) {
             auto& g = Ekrani<TFormIcdTanimG>(f);
             g.EditArama->setText(QStringLiteral("US"));
             g.ActionBulExecute(true);
           },
       .Baslatan = [](TFormOrj& f) { return Eylem(f, "ActionDegistirKaydet"); }},
      {.Ad = "İlaç tanımları: Sağlık Net'ten yükleme",
       .Eylem = "ActionIlacBilgileri",
       .Hazirla =
           [](TUzunOrtam& o) {
             QList<QStringList> r;
             for (int i = 0; i < 40; ++i)
               r << QStringList{QStringLiteral("UZUN İLAÇ %1").arg(i), QStringLiteral("86912%1").arg(i, 6, 10, QLatin1Char('0')),
                                QStringLiteral("1.5"), QString(), QStringLiteral("1")};
             o.Soap.Answer(QStringLiteral("SistemKodlari"),
                           SkrsCevabi(r, {QStringLiteral("ADI"), QStringLiteral("BARKOD"), QStringLiteral("FIYAT"),
                                          QStringLiteral("FIRMA"), QStringLiteral("AKTIF")}));
             CurrentParam.SNet_Skrs3_Service_Url = o.Soap.Url(kSkrsStandInPath);
           },
       .Baslatan = [](TFormOrj& f) { return Eylem(f, "ActionSnettenBul"); },
       .Sayim = QStringLiteral("select count(*) from TBL_ILAC_TANIM where BARKOD like '86912%'"),
       .Tam = 40},
      {.Ad = "Program ayarları: VEM sabitlerinin oluşturulması",
       .Eylem = "TFormParamF",
       .Pencere = true,
       .Hazirla =
           [](TUzunOrtam& o) {
             o.Soap.Answer(QStringLiteral("SistemKodlari"), UzunSkrs(80));
             CurrentParam.SNet_Skrs3_Service_Url = o.Soap.Url(kSkrsStandInPath);
           },
       .Baslatan = [](TFormOrj& f) { return Eylem(f, "ActionVemSabitleriOlustur"); }},
      {.Ad = "SQL penceresi: betiğin çalıştırılması",
       .Eylem = "ActionSQLIslemleri",
       .Hazirla = [](TUzunOrtam& o) { o.Exec(QStringLiteral("create table UZUN_ISLEM (N integer)")); },
       .Oncesi = [](TUzunOrtam&, TFormOrj& f) { Ekrani<TFormSQLForm>(f).MemoSQL->setPlainText(UzunBetik(150)); },
       .Baslatan = [](TFormOrj& f) { return Eylem(f, "ActionRunScript"); },
       .Sayim = QStringLiteral("select count(*) from UZUN_ISLEM"),
       .Tam = 150},
      {.Ad = "SQL penceresi: tek komutun çalıştırılması",
       .Eylem = "ActionSQLIslemleri",
       .Durus = TDurus::Durmaz,
       .Hazirla = [](TUzunOrtam& o) { o.Exec(QStringLiteral("create table UZUN_ISLEM (N integer)")); },
       .Oncesi =
           [](TUzunOrtam&, TFormOrj& f) {
             Ekrani<TFormSQLForm>(f).MemoSQL->setPlainText(QStringLiteral("insert into UZUN_ISLEM select generate_series(1, 50)"));
           },
       .Baslatan = [](TFormOrj& f) { return Eylem(f, "Calistir"); },
       .Sayim = QStringLiteral("select count(*) from UZUN_ISLEM"),
       .Tam = 50},
      {.Ad = "Veritabanı güncelleme: seçili komutların çalıştırılması",
       .Eylem = "ActionVeritabaniYapisiGuncelleme",
       .Hazirla = [](TUzunOrtam& o) { o.Exec(QStringLiteral("create table UZUN_ISLEM (N integer)")); },
       .Oncesi =
           [](TUzunOrtam&, TFormOrj& f) {
             QPlainTextEdit* m = Ekrani<TFormDBGuncelleF>(f).MemoResult;
             m->setPlainText(UzunBetik(60));
             m->selectAll();
           },
       .Baslatan = [](TFormOrj& f) { return Eylem(f, "ActionRunSQL"); },
       .Sayim = QStringLiteral("select count(*) from UZUN_ISLEM"),
       .Tam = 60},
      {.Ad = "Veritabanı güncelleme: indekslerin silinmesi",
       .Eylem = "ActionVeritabaniYapisiGuncelleme",
       .Baslatan = [](TFormOrj& f) { return Eylem(f, "ActionIndexSil"); },
       .Sayim = QStringLiteral("select count(*) from pg_indexes where schemaname = current_schema()")},
      {.Ad = "Yedek alma: veritabanının yedeği",
       .Eylem = "ActionYedekAlma",
       .Durus = TDurus::Butun,
       .Oncesi =
           [](TUzunOrtam& o, TFormOrj& f) {
             auto& y = Ekrani<TFormYedekF>(f);
             y.EditYEDEK_KLASOR->setText(o.Klasor);
             y.EditYEDEK_DOSYA->setText(QStringLiteral("UZUN.BAK"));
           },
       .Baslatan = [](TFormOrj& f) { return Eylem(f, "ActionYedekAl"); },
       .Tam = 1,
       // The backup file: whole, or (stopped) none.
       .Sayac = [](TUzunOrtam& o) { return QFile::exists(o.Klasor + QStringLiteral("UZUN.BAK")) ? 1 : 0; }},
      {.Ad = "Fiyat kopyalama: fiyatların yeni türe kopyalanması",
       .Eylem = "TFormFiyatKopyalaF",
       .Pencere = true,
       .Oncesi =
           [](TUzunOrtam&, TFormOrj& f) {
             auto& k = Ekrani<TFormFiyatKopyalaF>(f);
             k.EditFiyatTuru1->setCurrentIndex(0);
             k.EditTarih1->setDate(QDate::currentDate().addYears(-1));
             k.EditFiyatTuru2->setCurrentIndex(1);
             k.EditTarih2->setDate(QDate::currentDate());
           },
       .Baslatan = [](TFormOrj& f) { return Dugme(f, "BtnKaydet"); },
       .Sayim = QStringLiteral("select count(*) from TBL_HIZMET_FIYAT")},
      {.Ad = "Fiyat kopyalama: fiyatların silinmesi",
       .Eylem = "TFormFiyatKopyalaF",
       .Pencere = true,
       .Oncesi =
           [](TUzunOrtam&, TFormOrj& f) {
             auto& k = Ekrani<TFormFiyatKopyalaF>(f);
             k.EditFiyatTuru1->setCurrentIndex(0);
             k.EditTarih1->setDate(QDate::currentDate().addYears(-1));
           },
       .Baslatan = [](TFormOrj& f) { return Dugme(f, "BtnSil"); },
       .Sayim = QStringLiteral("select count(*) from TBL_HIZMET_FIYAT")},
      {.Ad = "Takip bulma: tarih aralığında takiplerin sorgulanması",
       .Eylem = "ActionMedula3TakipIptal",
       .Hazirla =
           [](TUzunOrtam& o) {
             o.Soap.Answer(QStringLiteral("takipAra"), MedulaCevap("takipAra", "<sonucKodu>0000</sonucKodu>"));
             CurrentParam.M3_YardimciIslemlerWS = o.Soap.Url(QStringLiteral("/yardimci"));
           },
       .Oncesi = [](TUzunOrtam&, TFormOrj& f) { Ekrani<TFormTakipBulG>(f).EditIlkTrh->setDate(QDate::currentDate().addDays(-400)); },
       .Baslatan = [](TFormOrj& f) { return Dugme(f, "BtnBul"); }},
      {.Ad = "Takip bulma: kayıp takiplerin hasta hasta aranması",
       .Eylem = "ActionMedula3TakipIptal",
       .Hazirla =
           [](TUzunOrtam& o) {
             o.Soap.Answer(QStringLiteral("takipAra"), MedulaCevap("takipAra", "<sonucKodu>0000</sonucKodu>"));
             CurrentParam.M3_YardimciIslemlerWS = o.Soap.Url(QStringLiteral("/yardimci"));
           },
       .Baslatan = [](TFormOrj& f) { return Eylem(f, "ActionTakipBul"); }},
      {.Ad = "Vezne: borçlu hastaların bulunması",
       .Eylem = "ActionVezneIslemleri",
       .Durus = TDurus::Durmaz,
       .Oncesi =
           [](TUzunOrtam&, TFormOrj& f) {
             Cocuk<QTabWidget>(f, "PageControl1")->setCurrentWidget(Cocuk<QWidget>(f, "TabBorcluHastalar"));
           },
       .Baslatan = [](TFormOrj& f) { return Eylem(f, "ActionBorcluGuncelle"); }},
      {.Ad = "Fiyat yükleme: Excel dosyasındaki fiyatlar",
       .Eylem = "TFormFiyatYukleF",
       .Pencere = true,
       .Durus = TDurus::Butun,
       .Oncesi =
           [](TUzunOrtam& o, TFormOrj& f) {
             QList<QStringList> r{{QStringLiteral("KODU"), QStringLiteral("ISLEM_ADI"), QStringLiteral("FIYAT")}};
             for (int i = 0; i < 40; ++i)
               r << QStringList{QStringLiteral("97%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("UZUN HİZMET %1").arg(i),
                                QStringLiteral("%1,50").arg(10 + i)};
             Kitap(o.Klasor + QStringLiteral("fiyat.xlsx"), "Fiyatlar", r);
             auto& y = Ekrani<TFormFiyatYukleF>(f);
             y.EditExcelFile->setText(o.Klasor + QStringLiteral("fiyat.xlsx"));
             FiyatYukleAyarla(f);
             y.ActionGoster->trigger();
           },
       .Baslatan = [](TFormOrj& f) { return Eylem(f, "ActionYukle"); },
       .Sayim = QStringLiteral("select count(*) from TBL_HIZMET_FIYAT"),
       .Tam = 40},
      {.Ad = "Fiyat yükleme: MEDULA'dan güncel SUT fiyatları",
       .Eylem = "TFormFiyatYukleF",
       .Pencere = true,
       .Durus = TDurus::Butun,
       .Hazirla =
           [](TUzunOrtam& o) {
             QByteArray b = "<ns:guncelSutKodlariResponse xmlns:ns=\"http://servisler.ws.gss.sgk.gov.tr\"><guncelSutKodlariReturn>";
             for (int i = 0; i < 40; ++i)
               b += "<sutKodlari><sutKodu>98" + QByteArray::number(1000 + i) + "</sutKodu><adi>UZUN SUT " + QByteArray::number(i) +
                    "</adi><fiyat>12.5</fiyat><turu>8</turu></sutKodlari>";
             b += "<sonucKodu>0000</sonucKodu><sonucMesaji></sonucMesaji></guncelSutKodlariReturn></ns:guncelSutKodlariResponse>";
             o.Soap.Answer(QStringLiteral("guncelSutKodlari"), b);
             CurrentParam.M3_YardimciIslemlerWS = o.Soap.Url(QStringLiteral("/medula/hastane/yardimciIslemlerWS"));
           },
       .Oncesi = [](TUzunOrtam&, TFormOrj& f) { FiyatYukleAyarla(f); },
       .Baslatan = [](TFormOrj& f) { return Eylem(f, "ActionYukleMeduladan"); },
       .Sayim = QStringLiteral("select count(*) from TBL_HIZMET_FIYAT"),
       .Tam = 40},
      {.Ad = "Hizmet tanımları: Sağlık Net durumlarının başvuru veritabanından alınması",
       .Eylem = "ActionHizmetBilgileri",
       .Hazirla =
           [](TUzunOrtam& o) {
             // Services of the centre the reference database knows by their codes.
             o.Exec(QStringLiteral("insert into TBL_HIZMET (REF, KOD, ACK) select 950000 + g, 'UZH.' || lpad(g::text, 3, '0'), "
                                   "'UZUN HİZMET ' || g from generate_series(1, 40) g"));
             BasvuruVeritabani(o,
                               QStringLiteral("create table TBL_HIZMET (REF serial, KOD varchar(20), SNET_DURUM integer, SNET_SINIF integer, "
                                              "SNET_PUAN integer, SNET_EVDE integer, MSVS_DURUM integer, MSVS_TIP integer)"),
                               QStringLiteral("insert into TBL_HIZMET (KOD, SNET_DURUM, SNET_SINIF, SNET_PUAN, SNET_EVDE, MSVS_DURUM, "
                                              "MSVS_TIP) select 'UZH.' || lpad(g::text, 3, '0'), 1, 2, 12345, 1, 3, 7 "
                                              "from generate_series(1, 40) g"));
           },
       .Baslatan = [](TFormOrj& f) { return Eylem(f, "ActionSNetDurumGuncelle"); },
       .Sayim = QStringLiteral("select count(distinct KOD) from TBL_HIZMET where SNET_PUAN = 12345"),
       .Tam = 40},
      {.Ad = "ICD tanımları: Excel dosyasından yükleme",
       .Eylem = "ActionIcd_Tnm",
       .Hazirla =
           [](TUzunOrtam& o) {
             QList<QStringList> r{{QStringLiteral("KOD"), QStringLiteral("ACIKLAMA")}};
             for (int i = 0; i < 40; ++i)
               r << QStringList{QStringLiteral("UX%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Excel tanısı %1").arg(i)};
             Kitap(o.Klasor + QStringLiteral("ICD10.XLSX"), "Sayfa1", r);
           },
       .Baslatan = [](TFormOrj& f) { return Eylem(f, "ActionExceldenYukleme"); },
       .Sayim = QStringLiteral("select count(*) from TBL_ICD_KODLARI where KOD like 'UX%'"),
       .Tam = 40},
      {.Ad = "İlaç tanımları: E-Reçete listelerinden yükleme",
       .Eylem = "ActionIlacBilgileri",
       .Hazirla =
           [](TUzunOrtam& o) {
             const QStringList listeler{QStringLiteral("aktifIlacListesiSorgula"), QStringLiteral("pasifIlacListesiSorgula"),
                                        QStringLiteral("kirmiziReceteIlacListesiSorgula"), QStringLiteral("turuncuReceteIlacListesiSorgula"),
                                        QStringLiteral("morReceteIlacListesiSorgula"), QStringLiteral("yesilReceteIlacListesiSorgula"),
                                        QStringLiteral("normalReceteIlacListesiSorgula")};
             for (const QString& l : listeler)
               o.Soap.Answer(l, IlacListesi(l, l == listeler.first() ? 40 : 0, 8691300000000));
             CurrentParam.ERecete_YardimciIslemler = o.Soap.Url(QStringLiteral("/eczanews/services/SaglikTesisiYardimciIslemler"));
           },
       .Baslatan = [](TFormOrj& f) { return Eylem(f, "ActionERecetedenBul"); },
       .Sayim = QStringLiteral("select count(*) from TBL_ILAC_TANIM where BARKOD like '86913%'"),
       .Tam = 40},
      {.Ad = "İlaç tanımları: başvuru veritabanından güncelleme",
       .Eylem = "ActionIlacBilgileri",
       .Hazirla =
           [](TUzunOrtam& o) {
             BasvuruVeritabani(o,
                               QStringLiteral("create table TBL_ILAC_TANIM (REF integer, BARKOD varchar(15), ADI varchar(200), "
                                              "SATIS_FIYATI double precision, TIP integer)"),
                               QStringLiteral("insert into TBL_ILAC_TANIM select 500 + g, '86914' || lpad(g::text, 8, '0'), "
                                              "'BAŞVURU İLACI ' || g, 4.5, 0 from generate_series(1, 40) g"));
           },
       .Baslatan = [](TFormOrj& f) { return Eylem(f, "ActionKorvandodanGuncelle"); },
       .Sayim = QStringLiteral("select count(*) from TBL_ILAC_TANIM where BARKOD like '86914%'"),
       .Tam = 40},
      {.Ad = "İlaç tanımları: tekrar eden referansların düzeltilmesi",
       .Eylem = "ActionIlacBilgileri",
       .Hazirla =
           [](TUzunOrtam& o) {
             o.Exec(QStringLiteral("do $$ declare k record; begin for k in select conname from pg_constraint where conrelid = "
                                   "'tbl_ilac_tanim'::regclass and contype = 'p' loop execute format('alter table tbl_ilac_tanim "
                                   "drop constraint %I', k.conname); end loop; end $$"));
             o.Exec(QStringLiteral("insert into TBL_ILAC_TANIM (REF, BARKOD, ADI, TIP) select 900000 + g / 2, '86915' || "
                                   "lpad(g::text, 8, '0'), 'ÇİFT ' || g, 0 from generate_series(0, 59) g"));
           },
       .Baslatan = [](TFormOrj& f) { return Eylem(f, "ActionKontrol"); },
       .Sayim = QStringLiteral("select count(*) - count(distinct REF) from TBL_ILAC_TANIM"),
       .Tam = 30},
      {.Ad = "Veritabanı güncelleme: farkların uygulanması",
       .Eylem = "ActionVeritabaniYapisiGuncelleme",
       .Durus = TDurus::Butun,
       .Hazirla =
           [](TUzunOrtam& o) {
             o.Exec(QStringLiteral(
                 "do $$ declare r record; begin for r in select c.relname, a.attname from pg_attrdef d join pg_class c on c.oid = "
                 "d.adrelid join pg_attribute a on a.attrelid = d.adrelid and a.attnum = d.adnum join pg_namespace n on n.oid = "
                 "c.relnamespace where n.nspname = current_schema() and c.relkind = 'r' and pg_get_expr(d.adbin, d.adrelid) not "
                 "like 'nextval%' order by 1, 2 limit 20 loop execute format('alter table %I alter column %I drop default', "
                 "r.relname, r.attname); end loop; end $$"));
           },
       .Oncesi = [](TUzunOrtam&, TFormOrj& f) { QTest::mouseClick(ActionDugmesi(f, Ekrani<TFormDBGuncelleF>(f).ActionExtract), Qt::LeftButton); },
       .Baslatan = [](TFormOrj& f) { return Eylem(f, "ActionApply"); },
       .Sayim = QStringLiteral("select count(*) from pg_attrdef d join pg_class c on c.oid = d.adrelid join pg_namespace n on n.oid = "
                               "c.relnamespace where n.nspname = current_schema() and pg_get_expr(d.adbin, d.adrelid) not like 'nextval%'"),
       .Tam = 20},
      {.Ad = "Veritabanı güncelleme: görünümlerin silinmesi",
       .Eylem = "ActionVeritabaniYapisiGuncelleme",
       .Baslatan = [](TFormOrj& f) { return Eylem(f, "ActionVWSil"); },
       .Sayim = QStringLiteral("select count(*) from pg_views where schemaname = current_schema()")},
      {.Ad = "Veritabanı güncelleme: fonksiyonların silinmesi",
       .Eylem = "ActionVeritabaniYapisiGuncelleme",
       .Baslatan = [](TFormOrj& f) { return Eylem(f, "ActionUDFSil"); },
       .Sayim = QStringLiteral("select count(*) from pg_proc where pronamespace = current_schema()::regnamespace")},
      {.Ad = "Veritabanı güncelleme: yabancı anahtarların silinmesi",
       .Eylem = "ActionVeritabaniYapisiGuncelleme",
       .Baslatan = [](TFormOrj& f) { return Eylem(f, "ActionFKSil"); },
       .Sayim = QStringLiteral("select count(*) from pg_constraint where contype = 'f' and connamespace = current_schema()::regnamespace")},
      {.Ad = "Toplu SMS: mesajların hazırlanması",
       .Pencere = true,
       .Baslatan = [](TFormOrj& f) { return Eylem(f, "ActionHazirla"); },
       .Ac = TopluMesajAc},
      {.Ad = "Toplu SMS: mesajların gönderilmesi",
       .Pencere = true,
       .Oncesi = [](TUzunOrtam&, TFormOrj& f) { Ekrani<TFormTopluMesajF>(f).ActionHazirlaExecute(); },
       .Baslatan = [](TFormOrj& f) { return Eylem(f, "ActionGonder"); },
       .Tam = 100,
       .Sayac = [](TUzunOrtam& o) { return o.Gonderilen; },
       .Ac = TopluMesajAc},
      {.Ad = "Toplu SMS: seçili mesajların işaretlenmesi",
       .Pencere = true,
       .Oncesi =
           [](TUzunOrtam&, TFormOrj& f) {
             auto& m = Ekrani<TFormTopluMesajF>(f);
             m.ActionHazirlaExecute();
             m.cxGrid->setFocus();
             QTest::keyClick(m.cxGrid, Qt::Key_A, Qt::ControlModifier);
           },
       .Baslatan = [](TFormOrj& f) { return Eylem(f, "ActionSecKaldir"); },
       .Ac = TopluMesajAc},
      {.Ad = "Bağlantı ayarları: yeni veritabanının tablolarının oluşturulması",
       .Durus = TDurus::Durmaz,
       .Baslatan = [](TFormOrj& f) { return Eylem(f, "ActionCreateDB"); },
       .Sayim = QStringLiteral("select count(*) from pg_database where datname = current_database() || '_yeni'"),
       .Tam = 1,
       .Ac = [](TUzunOrtam& o, TFormAnaMenu&) { return BaglantiAyarlariAc(o, "_yeni"); },
       .Yalniz = true},
      {.Ad = "Bağlantı ayarları: veritabanının yedekten oluşturulması",
       .Durus = TDurus::Butun,
       .Hazirla =
           [](TUzunOrtam& o) {
             // A backup of a small database, as the backup screen writes it.
             const QString cs = TTestDatabase::CreateExtra(QStringLiteral("yedek"));
             {
               TKorConnection c(QStringLiteral("uzun_yedek"));
               c.SetConnectionString(cs);
               c.Open();
               for (int i = 0; i < 30; ++i)
                 c.Exec(QStringLiteral("create table TBL_UZUN_%1 (REF integer primary key, ADI varchar(40))").arg(i));
             }
             QProcess d;
             d.start(QStringLiteral("pg_dump"), {QStringLiteral("-Fc"), QStringLiteral("-f"), o.Klasor + QStringLiteral("UZUN.BAK"),
                                                 QStringLiteral("-d"), cs.section(QStringLiteral("dbname="), 1).section(QLatin1Char(';'), 0, 0)});
             d.waitForFinished(60000);
           },
       .Oncesi = [](TUzunOrtam& o, TFormOrj& f) { Ekrani<TFormCnnSet_ADO>(f).EditBackupFile->setText(o.Klasor + QStringLiteral("UZUN.BAK")); },
       .Baslatan = [](TFormOrj& f) { return Eylem(f, "ActionRestore"); },
       .Sayim = QStringLiteral("select count(*) from pg_database where datname = current_database() || '_geri'"),
       .Tam = 1,
       .Ac = [](TUzunOrtam& o, TFormAnaMenu&) { return BaglantiAyarlariAc(o, "_geri"); },
       .Yalniz = true},
      {.Ad = "Toplu faturalandırma: kurumun bekleyen protokolleri tek faturada",
       .Eylem = "TFormFaturalandirToplu",
       .Pencere = true,
       .Durus = TDurus::Butun,
       .Oncesi =
           [](TUzunOrtam&, TFormOrj& f) {
             auto& t = Ekrani<TFormFaturalandirToplu>(f);
             t.EditIlkTrh->setDate(QDate::currentDate().addDays(-400));
             t.EditSonTrh->setDate(QDate::currentDate());
             t.Button1Click();
           },
       .Baslatan = [](TFormOrj& f) { return Dugme(f, "Button2"); },
       .Sayim = QStringLiteral("select count(*) from TBL_HSTKABUL where TOPLU_FATURA_REF > 0")},
      {.Ad = "Protokol listesi: listedeki protokollerin faturalandırılması",
       .Eylem = "ActionHastaKabul",
       .Oncesi =
           [](TUzunOrtam&, TFormOrj& f) {
             ProtokolleriListele(f);
             ModalKabul("TFormFaturalandirHepsi");
           },
       .Baslatan = [](TFormOrj& f) { return Eylem(f, "ActionFaturalaHepsi"); },
       .Sayim = QStringLiteral("select count(*) from TBL_FATURA")},
      {.Ad = "Protokol listesi: listedeki hizmet fiyatlarının güncellenmesi",
       .Eylem = "ActionHastaKabul",
       .Oncesi = [](TUzunOrtam&, TFormOrj& f) { ProtokolleriListele(f); },
       .Baslatan = [](TFormOrj& f) { return Eylem(f, "ActionFiyatDuzelt"); }},
      {.Ad = "MEDULA 2 aktarım: listedeki protokollerin aktarılması",
       .Eylem = "ActionFaturalarinAktarilmasi",
       .Hazirla = Medula2Hazirla,
       .Oncesi = [](TUzunOrtam&, TFormOrj& f) { Medula2Listele(f, 1); },
       .Baslatan = [](TFormOrj& f) { return Eylem(f, "ActionAktar"); },
       .Sayim = QStringLiteral("select count(*) from TBL_HSTKABUL where MEDULA_AKTARIM = 1")},
      {.Ad = "MEDULA 2 aktarım: ödeme durumlarının kontrolü",
       .Eylem = "ActionFaturalarinAktarilmasi",
       .Hazirla =
           [](TUzunOrtam& o) {
             Medula2Hazirla(o);
             o.Exec(QStringLiteral("update TBL_HSTKABUL set MEDULA_AKTARIM = 1 where MEDULA_TAKIP_NO like 'T%'"));
           },
       .Oncesi = [](TUzunOrtam&, TFormOrj& f) { Medula2Listele(f, 2); },
       .Baslatan = [](TFormOrj& f) { return Eylem(f, "ActionOdemeKontrol"); }},
      {.Ad = "E-Nabız: listedeki satırların gönderilmesi",
       .Eylem = "ActionENabizG",
       .Hazirla = [](TUzunOrtam& o) { SaglikNetHazirla(o); },
       .Oncesi = [](TUzunOrtam&, TFormOrj& f) { SaglikNetListele<TFormENabizG>(f); },
       .Baslatan = [](TFormOrj& f) { return Dugme(f, "ButtonGonder"); },
       .Sayim = QStringLiteral("select count(*) from TBL_ALINAN_HIZMET where MSVS_DURUM = 2"),
       // Its "Bul" stops it (the list's own stop); the list's double click is held back.
       .Baska = [](TFormOrj& f) -> QObject* { return Ekrani<TFormQueryG>(f).DBGrid; }},
      {.Ad = "E-Nabız: çevrim içi protokol numaralarının alınması",
       .Eylem = "ActionENabizG",
       .Hazirla =
           [](TUzunOrtam& o) {
             SaglikNetHazirla(o);
             o.Exec(QStringLiteral("update TBL_ALINAN_HIZMET set SNET_PROTOKOL = NULL"));
           },
       .Oncesi = [](TUzunOrtam&, TFormOrj& f) { SaglikNetListele<TFormENabizG>(f); },
       .Baslatan = [](TFormOrj& f) { return Dugme(f, "ButtonKontrol"); },
       .Sayim = QStringLiteral("select count(*) from TBL_ALINAN_HIZMET where SNET_PROTOKOL is not null"),
       // Its "Bul" stops it (the list's own stop); the list's double click is held back.
       .Baska = [](TFormOrj& f) -> QObject* { return Ekrani<TFormQueryG>(f).DBGrid; }},
      {.Ad = "Girişimsel işlemler: listenin gönderilmesi",
       .Eylem = "ActionGirIslemDetG",
       .Hazirla = [](TUzunOrtam& o) { SaglikNetHazirla(o, "MSVS.007"); },
       .Oncesi = [](TUzunOrtam&, TFormOrj& f) { SaglikNetListele<TFormGirIslemDetG>(f); },
       .Baslatan = [](TFormOrj& f) { return Dugme(f, "ButtonGonder"); },
       .Sayim = QStringLiteral("select count(*) from TBL_ALINAN_HIZMET where SNET_DURUM_GI = 2")},
      {.Ad = "Girişimsel işlemler: gönderilmişlerin toplu silinmesi",
       .Eylem = "ActionGirIslemDetG",
       .Hazirla =
           [](TUzunOrtam& o) {
             SaglikNetHazirla(o, "MSVS.007");
             o.Exec(QStringLiteral("update TBL_ALINAN_HIZMET set SNET_DURUM_GI = 2, SNET_KAYIT_NO_GI = 'ESKI-' || REF where REF > 900000"));
           },
       .Oncesi = [](TUzunOrtam&, TFormOrj& f) { SaglikNetListele<TFormGirIslemDetG>(f); },
       .Baslatan = [](TFormOrj& f) { return Eylem(f, "ActionTopluSil"); },
       .Sayim = QStringLiteral("select count(*) from TBL_ALINAN_HIZMET where SNET_DURUM_GI = 2")},
      {.Ad = "Girişimsel işlemler: listenin denetlenmesi",
       .Eylem = "ActionGirIslemDetG",
       .Hazirla = [](TUzunOrtam& o) { SaglikNetHazirla(o, "MSVS.007"); },
       .Oncesi = [](TUzunOrtam&, TFormOrj& f) { SaglikNetListele<TFormGirIslemDetG>(f); },
       .Baslatan = [](TFormOrj& f) { return Dugme(f, "ButtonKontrol"); }},
      {.Ad = "Sağlık Net satır düzeltme: listenin tüm satırlarına yazılması",
       .Pencere = true,
       .Hazirla = [](TUzunOrtam& o) { SaglikNetHazirla(o, "MSVS.007"); },
       .Baslatan = [](TFormOrj& f) { return Eylem(f, "ActionKaydet"); },
       .Ac = SNetDuzeltAc,
       .Kapanir = true},
      {.Ad = "Sağlık Net 2: listenin gönderilmesi",
       .Eylem = "ActionSNetGonderG",
       .Hazirla = [](TUzunOrtam& o) { SaglikNetHazirla(o); },
       .Oncesi = [](TUzunOrtam&, TFormOrj& f) { SaglikNetListele<TFormSNetGonderG>(f); },
       .Baslatan = [](TFormOrj& f) { return Dugme(f, "ButtonGonder"); },
       // Each line sent or refused gets the service's word.
       .Sayim = QStringLiteral("select count(*) from TBL_ALINAN_HIZMET where MSVS_SONUC_MESAJ is not null"),
       // Its "Bul" stops it (the list's own stop); the list's double click is held back.
       .Baska = [](TFormOrj& f) -> QObject* { return Ekrani<TFormQueryG>(f).DBGrid; }},
      {.Ad = "Sağlık Net 2: listenin denetlenmesi",
       .Eylem = "ActionSNetGonderG",
       .Hazirla =
           [](TUzunOrtam& o) {
             SaglikNetHazirla(o);
             o.Exec(QStringLiteral("update TBL_ALINAN_HIZMET set SNET_PROTOKOL = NULL"));
           },
       .Oncesi = [](TUzunOrtam&, TFormOrj& f) { SaglikNetListele<TFormSNetGonderG>(f); },
       .Baslatan = [](TFormOrj& f) { return Dugme(f, "ButtonKontrol"); },
       .Sayim = QStringLiteral("select count(*) from TBL_ALINAN_HIZMET where SNET_PROTOKOL is not null")},
      {.Ad = "MEDULA 3 günlük: seçili hizmetlerin gönderilmesi",
       .Eylem = "ActionMedula3GunlukG",
       .Hazirla = [](TUzunOrtam& o) { Medula3Hazirla(o, -1); },
       .Oncesi =
           [](TUzunOrtam& o, TFormOrj& f) {
             Medula3Ayarla(o);
             auto& g = Ekrani<TFormM3GunlukG>(f);
             QTest::mouseClick(g.ButtonTemizle, Qt::LeftButton);
             g.DBGrid->setFocus();
             QTest::keyClick(g.DBGrid, Qt::Key_A, Qt::ControlModifier);
           },
       .Baslatan = [](TFormOrj& f) { return Eylem(f, "MedulayaGonder"); },
       .Sayim = QStringLiteral("select count(*) from TBL_ALINAN_HIZMET where MEDULA_ISLEM_SIRA is not null")},
      {.Ad = "MEDULA 3: listedeki protokollerin hizmet kaydı",
       .Eylem = "ActionMedula3Islem",
       .Hazirla = [](TUzunOrtam& o) { Medula3Hazirla(o); },
       .Oncesi = Medula3Listele,
       .Baslatan = [](TFormOrj& f) { return Eylem(f, "ActionHizmetKaydiToplu"); },
       .Sayim = QStringLiteral("select count(distinct HSTKABUL_REF) from TBL_ALINAN_HIZMET where MEDULA_ISLEM_SIRA is not null")},
      {.Ad = "MEDULA 3: listedeki protokollerin hizmet kaydı iptali",
       .Eylem = "ActionMedula3Islem",
       .Hazirla =
           [](TUzunOrtam& o) {
             Medula3Hazirla(o);
             o.Exec(QStringLiteral("update TBL_ALINAN_HIZMET set MEDULA_ISLEM_SIRA = 'S' || REF, MEDULA_DURUM = 5 where "
                                   "HSTKABUL_REF in (select REF from TBL_HSTKABUL order by REF limit 40)"));
             o.Exec(QStringLiteral("update TBL_HSTKABUL set MEDULA_AKTARIM = 1 where MEDULA_TAKIP_NO like 'T%'"));
           },
       .Oncesi = Medula3Listele,
       .Baslatan = [](TFormOrj& f) { return Eylem(f, "ActionHizmetIptalToplu"); },
       .Sayim = QStringLiteral("select count(*) from TBL_HSTKABUL where MEDULA_AKTARIM = 1")},
      {.Ad = "MEDULA 3: seçili protokollerin faturalandırılması",
       .Eylem = "ActionMedula3Islem",
       .Hazirla = [](TUzunOrtam& o) { Medula3Hazirla(o); },
       .Oncesi =
           [](TUzunOrtam& o, TFormOrj& f) {
             Medula3Listele(o, f);
             ModalKabul("TFormMedulaFatura");
           },
       .Baslatan = [](TFormOrj& f) { return Eylem(f, "ActionFaturalandir"); }},
      {.Ad = "MEDULA 3: seçili protokollerin fatura tutarlarının okunması",
       .Eylem = "ActionMedula3Islem",
       .Hazirla = [](TUzunOrtam& o) { Medula3Hazirla(o); },
       .Oncesi =
           [](TUzunOrtam& o, TFormOrj& f) {
             Medula3Listele(o, f);
             ModalKabul("TFormMedulaFatura");
           },
       .Baslatan = [](TFormOrj& f) { return Eylem(f, "ActionFaturaTutarOku"); }},
      {.Ad = "MEDULA 3: listedeki faturaların okunması",
       .Eylem = "ActionMedula3Islem",
       .Hazirla =
           [](TUzunOrtam& o) {
             Medula3Hazirla(o);
             o.Exec(QStringLiteral("update TBL_HSTKABUL set MEDULA_FATURA_TESLIM_NO = 'F' || REF where MEDULA_TAKIP_NO like 'T%'"));
           },
       .Oncesi = Medula3Listele,
       .Baslatan = [](TFormOrj& f) { return Eylem(f, "ActionFaturaOkuToplu"); }},
      {.Ad = "MEDULA 3: listedeki faturaların iptali",
       .Eylem = "ActionMedula3Islem",
       .Hazirla =
           [](TUzunOrtam& o) {
             Medula3Hazirla(o);
             o.Exec(QStringLiteral("update TBL_HSTKABUL set MEDULA_FATURA_TESLIM_NO = 'F' || REF where MEDULA_TAKIP_NO like 'T%'"));
           },
       .Oncesi = Medula3Listele,
       .Baslatan = [](TFormOrj& f) { return Eylem(f, "ActionFaturaIptalToplu"); }},
      {.Ad = "MEDULA 3: seçili protokollerin takiplerinin okunması",
       .Eylem = "ActionMedula3Islem",
       .Hazirla = [](TUzunOrtam& o) { Medula3Hazirla(o); },
       .Oncesi = Medula3Listele,
       .Baslatan = [](TFormOrj& f) { return Eylem(f, "ActionTakipOkuToplu"); }},
      {.Ad = "MEDULA 3: takipler.txt dosyasındaki takiplerin denetlenmesi",
       .Eylem = "ActionMedula3Islem",
       .Hazirla =
           [](TUzunOrtam& o) {
             Medula3Hazirla(o);
             QFile d(o.Klasor + QStringLiteral("takipler.txt"));
             if (d.open(QIODevice::WriteOnly | QIODevice::Text))
               for (int i = 0; i < 60; ++i)
                 d.write("T" + QByteArray::number(i + 1) + "\n");
           },
       .Oncesi = Medula3Listele,
       .Baslatan = [](TFormOrj& f) { return Eylem(f, "ActionTakipKontrol"); }},
      {.Ad = "Muayene bilgisi: listedeki hizmetlerin tümünün eklenmesi",
       .Pencere = true,
       .Oncesi =
           [](TUzunOrtam&, TFormOrj& f) {
             auto& m = Ekrani<TFormHastaM3F>(f);
             GorunurYap(m.FrameMuayeneBilgisi);
             // Every class, the services whose name holds an "a".
             TFrameMuayeneBilgisi& b = *m.FrameMuayeneBilgisi;
             b.ComboHizmetSinif->setCurrentIndex(b.ComboHizmetSinif->findData(-1));
             b.EditArama->setFocus();
             QTest::keyClicks(b.EditArama, QStringLiteral("a"));
           },
       .Baslatan = [](TFormOrj& f) { return Eylem(f, "ActionHizmetEkleHepsi"); },
       .Sayim = QStringLiteral("select count(*) from TBL_ALINAN_HIZMET where HSTKABUL_REF = (select max(REF) from TBL_HSTKABUL)"),
       .Ac = ZiyaretAc},
      {.Ad = "İşlem ayrıntısı: rapor numarasının gerekli hizmetlere işlenmesi",
       .Pencere = true,
       .Hazirla =
           [](TUzunOrtam& o) {
             o.Exec(QStringLiteral("update TBL_HIZMET set RAPOR_NO_GEREKLI = 1"));
             o.Exec(QStringLiteral("update TBL_KIMLIK set RAPOR_NO = 'R-UZUN'"));
             o.Exec(QStringLiteral("insert into TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, TRH, HIZMET_REF, HIZMET_KOD, HIZMET_ACK, MIKTAR, "
                                   "FIYAT, TUTAR, PERSONEL_REF, BOLUM_REF) select 910000 + g, (select max(REF) from TBL_HSTKABUL), "
                                   "(select TRH from TBL_HSTKABUL order by REF desc limit 1), (select min(REF) from TBL_HIZMET), "
                                   "'520.030', 'Uzun ' || g, 1, 0, 0, (select min(REF) from TBL_PERSONEL), (select min(REF) from TBL_BOLUM) "
                                   "from generate_series(1, 40) g"));
           },
       // Its tab chosen, as the user does: the details are made as it first shows.
       .Oncesi =
           [](TUzunOrtam&, TFormOrj& f) {
             GorunurYap(Ekrani<TFormHastaM3F>(f).findChild<QWidget*>(QStringLiteral("TabSheetMedulaAyrinti")));
           },
       .Baslatan = [](TFormOrj& f) { return Eylem(f, "ActionRaporNoIsle"); },
       .Sayim = QStringLiteral("select count(*) from TBL_ALINAN_HIZMET where MEDULA_RAPORTAKIPNO = 'R-UZUN'"),
       .Ac = ZiyaretAc},
  };
  return t;
}

// The button a user presses for the control: the control itself, or an action's tool button.
QAbstractButton* Dugmesi(TFormOrj& f, QObject* k)
{
  if (auto* b = qobject_cast<QAbstractButton*>(k))
    return b;
  if (auto* a = qobject_cast<QAction*>(k))
    return ActionDugmesi(f, a);
  return nullptr;
}

// The pages (of a tab or stacked widget) holding W are made the shown ones, as the user turns to them.
void GorunurYap(QWidget* W)
{
  for (QWidget* w = W; w && w->parentWidget(); w = w->parentWidget())
    if (auto* yigin = qobject_cast<QStackedWidget*>(w->parentWidget())) {
      if (auto* sekmeler = qobject_cast<QTabWidget*>(yigin->parentWidget()))
        sekmeler->setCurrentWidget(w);
      else
        yigin->setCurrentWidget(w);
    }
}

// The tool button whose menu holds the action.
QToolButton* MenuDugmesi(TFormOrj& f, QAction* a)
{
  for (QToolButton* b : f.findChildren<QToolButton*>()) {
    QMenu* m = b->menu() ? b->menu() : b->defaultAction() ? b->defaultAction()->menu()
                                                          : nullptr;
    if (m && m->actions().contains(a))
      return b;
  }
  return nullptr;
}

// Presses the control as its user does: its button clicked (its page turned to first), the
// menu that holds it opened and the item taken, else its shortcut typed on the screen, else
// the action taken.
void Bas(TFormOrj& f, QObject* k, bool Baslarken = false)
{
  if (auto* a = qobject_cast<QAction*>(k); a && !ActionDugmesi(f, a)) {
    if (QToolButton* m = MenuDugmesi(f, a)) {
      // While a batch runs the press on the menu's button is held back: no menu opens.
      if (Baslarken)
        MenudenSec(a->text());
      // At the arrow of a split button, on the button itself otherwise.
      const QPoint yer = m->popupMode() == QToolButton::MenuButtonPopup ? QPoint(m->width() - 3, m->height() / 2) : m->rect().center();
      QTest::mouseClick(m, Qt::LeftButton, {}, yer);
      return;
    }
  }
  if (Baslarken)
    if (QAbstractButton* b = Dugmesi(f, k))
      GorunurYap(b);
  if (auto* v = qobject_cast<QAbstractItemView*>(k)) {
    const QPoint orta = v->viewport()->rect().center();
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, orta);
    return;
  }
  if (QAbstractButton* b = Dugmesi(f, k); b && b->isVisible()) {
    QTest::mouseClick(b, Qt::LeftButton);
    return;
  }
  if (auto* a = qobject_cast<QAction*>(k)) {
    if (!a->shortcut().isEmpty()) {
      QWidget* hedef = QApplication::focusWidget() && f.isAncestorOf(QApplication::focusWidget()) ? QApplication::focusWidget() : &f;
      QTest::keySequence(hedef, a->shortcut());
      return;
    }
    a->trigger();
  }
}

// The screen's first other control a user may press: a visible, enabled button, else a list
// (double-clicked).
QObject* BaskaDugme(TFormOrj& f, QObject* baslatan)
{
  QAbstractButton* b0 = Dugmesi(f, baslatan);
  for (QAbstractButton* b : f.findChildren<QAbstractButton*>())
    if (b != b0 && b->isVisible() && b->isEnabled() && !b->isCheckable() && !qobject_cast<QTabBar*>(b->parentWidget()))
      return b;
  for (QAbstractItemView* v : f.findChildren<QAbstractItemView*>())
    if (v->isVisible())
      return v;
  return nullptr;
}

// The count the user was told of a stopped run, from the stop's message on: "İşlem
// durduruldu! 1.200 / 3.000 kayıt işlendi." → 1200; "(Eklenen: 3, …)" → 3; "Toplam 250 adet
// mesaj gönderildi!" → 250 (-1: no count told).
int SoylenenSayi(const QStringList& Mesajlar)
{
  static const QRegularExpression r(QStringLiteral("durduruldu! ([0-9.]+)( / [0-9.]+)? |\\((?:Eklenen|Silinen): ([0-9]+)|"
                                                   "Toplam ([0-9]+) adet"));
  bool durdu = false;
  for (const QString& m : Mesajlar) {
    durdu = durdu || m.contains(QStringLiteral("durduruldu"));
    if (!durdu)
      continue;
    const QRegularExpressionMatch x = r.match(m);
    if (!x.hasMatch())
      continue;
    QString s;
    for (int i : {1, 3, 4})
      if (s.isEmpty())
        s = x.captured(i);
    s.remove(QLatin1Char('.'));
    return s.toInt();
  }
  return -1;
}

}  // namespace

class test_uzunislemler : public QObject {
  Q_OBJECT
  TProgramBasi m_program;
  bool m_cocuk = false;
  QString m_sablon;

  // One row, in this program (started by the walk): the action started, disturbed once, looked at.
  void SatiriCalistir(const TUzunIslem& u, TBozma bozma)
  {
    TSoapStandIn soap;
    QVERIFY(soap.Start());
    QTemporaryDir klasor;
    QVERIFY(klasor.isValid());
    CurrentParam.ProgDir = klasor.path() + QLatin1Char('/');
    TUzunOrtam o{*m_program.Dm, soap, CurrentParam.ProgDir};
    TFakePrompter p;
    // The programs an action runs (the database's tools) are run; nothing is opened on the desktop.
    struct TUzunBaslatici final : TFakeLauncher {
      TKorLauncher& Gercek;
      explicit TUzunBaslatici(TKorLauncher& g) : Gercek(g) {}
      int Run(const QString& p, const QStringList& a, int ms, QByteArray* out) override { return Gercek.Run(p, a, ms, out); }
      TKorRunResult RunWith(const QString& p, const QStringList& a, const TKorRunOptions& o) override { return Gercek.RunWith(p, a, o); }
    } launcher(Launcher());
    if (u.Hazirla)
      u.Hazirla(o);
    TFormAnaMenu w(*m_program.Dm);
    w.resize(1280, 768);
    if (!u.Yalniz) {
      w.show();
      QVERIFY(EtkinPencere(&w));
    }
    QTabWidget* sayfalar = w.FormControl;
    QPointer<TFormOrj> f;
    if (u.Ac) {
      f = u.Ac(o, w);
      QVERIFY2(f, "ekranı açılmadı");
    } else if (u.Pencere) {
      // A window of its own over the main window, as its callers show it.
      f = qobject_cast<TFormOrj*>(TScreenRegistry::Create(QLatin1String(u.Eylem), &w));
      QVERIFY2(f, u.Eylem);
      f->setAttribute(Qt::WA_DeleteOnClose);
      f->setWindowModality(Qt::ApplicationModal);
      f->show();
    } else {
      QAction* ac = w.findChild<QAction*>(QLatin1String(u.Eylem));
      QVERIFY2(ac, u.Eylem);
      ac->trigger();
      f = qobject_cast<TFormOrj*>(TFormAnaMenuF::PageScreen(sayfalar->currentWidget()));
      QVERIFY2(f, "ekranı sayfada açılmadı");
    }
    QVERIFY(EtkinPencere(f));
    const int sayfa = sayfalar->currentIndex();
    if (u.Oncesi)
      u.Oncesi(o, *f);
    if (auto* l = qobject_cast<TFormQueryG*>(f.data()))
      qInfo("liste: %d satır", l->QueryG.Active() ? l->QueryG.RecordCount() : -1);
    // The user works in the screen: its keys go there (a page just opened may leave the focus on
    // the main window's tabs).
    if (!f->isAncestorOf(QApplication::focusWidget()) && QApplication::focusWidget() != f)
      f->focusWidget() ? f->focusWidget()->setFocus() : f->setFocus();
    if (!f->isAncestorOf(QApplication::focusWidget()))
      f->nextInFocusChain()->setFocus();
    QObject* baslatan = u.Baslatan(*f);
    QVERIFY2(baslatan, "başlatan yok");
    QObject* baska = bozma == TBozma::Baska ? (u.Baska ? u.Baska(*f) : BaskaDugme(*f, baslatan)) : nullptr;
    QVERIFY2(bozma != TBozma::Baska || baska, "başka eylem yok");
    const auto sayi = [&]() -> int { return !u.Sayim.isEmpty() ? o.Deger(u.Sayim).toInt() : u.Sayac ? u.Sayac(o)
                                                                                                    : 0; };
    const bool sayilir = !u.Sayim.isEmpty() || u.Sayac;
    const int once = sayi();
    p.Messages.clear();

    bool bozuldu = false, engellendi = false;
    // A second press or another control at the first events let through; Esc and the closes
    // once two items are done (at once when the batch tells no progress, or has fewer items).
    const bool ortada = bozma == TBozma::Esc || bozma == TBozma::Sekme || bozma == TBozma::Pencere;
    KorPompa::Gozlemci = [&] {
      if (bozuldu || !f || !f->TopluIslemVar())
        return;
      if (ortada) {
        const TFormOrj::TTopluIslem* g = f->SonTopluIslem();
        for (TFormOrj* ic : f->findChildren<TFormOrj*>())
          if (!g)
            g = ic->SonTopluIslem();
        if (g && g->Yapilan() >= 0 && g->Yapilan() < 2 && (g->Toplam() < 0 || g->Toplam() >= 3))
          return;
      }
      bozuldu = true;
      switch (bozma) {
      case TBozma::Yine: Bas(*f, baslatan); break;
      case TBozma::Baska: Bas(*f, baska); break;
      case TBozma::Esc: QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f.data(), Qt::Key_Escape); break;
      case TBozma::Sekme:
        // The page's close button; a window's own close (its title bar's button) for a window.
        if (u.Pencere || u.Yalniz)
          f->close();
        else
          QTest::mouseClick(sayfalar->tabBar()->tabButton(sayfa, QTabBar::RightSide), Qt::LeftButton);
        break;
      case TBozma::Pencere:
        if (u.Yalniz) {
          f->close();
          break;
        }
        // The window system does not close a window a modal one blocks (as a window's screen
        // blocks the main window): nothing reaches the program.
        if (QWindow* m = QGuiApplication::modalWindow(); m && m != w.windowHandle()) {
          engellendi = true;
          break;
        }
        w.close();
        break;
      }
    };
    const auto sonra = qScopeGuard([] { KorPompa::Gozlemci = {}; });
    Bas(*f, baslatan, true);
    KorPompa::Gozlemci = {};
    QVERIFY2(bozuldu, "eylem olay geçirmedi: bozulamadı");

    const QString mesajlar = p.Messages.join(QStringLiteral(" | "));
    const QStringList durduruldu = p.Messages.filter(QStringLiteral("durduruldu"));
    const int sonra_ = sayi();
    const int yapilan = std::abs(sonra_ - once);
    // Shown with the row's output (UZUN_AYRINTI, or when it fails).
    qInfo().noquote() << QStringLiteral("yapılan %1; söylenen: %2").arg(yapilan).arg(QString(mesajlar).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    QVERIFY2(durduruldu.size() <= 1, qPrintable(QStringLiteral("durma iki kez söylendi: ") + mesajlar));
    if (u.Tam >= 0)
      QVERIFY2(yapilan <= u.Tam, qPrintable(QStringLiteral("%1 yapıldı, tam çalışma %2 yapar: ").arg(yapilan).arg(u.Tam) + mesajlar));
    switch (u.Durus) {
    case TDurus::Durmaz:
      QVERIFY2(durduruldu.isEmpty(), qPrintable(QStringLiteral("durmayan eylem durduğunu söyledi: ") + mesajlar));
      if (u.Tam >= 0)
        QVERIFY2(yapilan == u.Tam, qPrintable(QStringLiteral("%1 / %2 yapıldı, söylenmeden: ").arg(yapilan).arg(u.Tam) + mesajlar));
      break;
    case TDurus::Butun:
      if (!durduruldu.isEmpty())
        QVERIFY2(yapilan == 0, qPrintable(QStringLiteral("geri alındı denen işten %1 kayıt kaldı: ").arg(yapilan) + mesajlar));
      else if (u.Tam >= 0)
        QVERIFY2(yapilan == u.Tam, qPrintable(QStringLiteral("%1 / %2 yapıldı, söylenmeden: ").arg(yapilan).arg(u.Tam) + mesajlar));
      break;
    case TDurus::Kismi:
      if (!durduruldu.isEmpty()) {
        if (const int n = SoylenenSayi(p.Messages); n >= 0 && sayilir)
          QVERIFY2(n == yapilan, qPrintable(QStringLiteral("%1 söylendi, veritabanında %2: ").arg(n).arg(yapilan) + mesajlar));
      } else if (u.Tam >= 0) {
        QVERIFY2(yapilan == u.Tam, qPrintable(QStringLiteral("%1 / %2 yapıldı, söylenmeden: ").arg(yapilan).arg(u.Tam) + mesajlar));
      }
      break;
    }
    // What was asked to close goes, once the action has returned; the rest stays.
    switch (bozma) {
    case TBozma::Yine:
    case TBozma::Baska:
      QVERIFY2((f && f->isVisible()) || u.Kapanir, "ekran kapandı");
      QVERIFY(!f || !f->TopluIslemVar());
      break;
    case TBozma::Esc:
    case TBozma::Sekme:
      QTRY_VERIFY2(!f, qPrintable(QStringLiteral("ekran kapanmadı: ") + mesajlar));
      break;
    case TBozma::Pencere:
      if (u.Yalniz) {
        QTRY_VERIFY2(!f, qPrintable(QStringLiteral("program kapanmadı: ") + mesajlar));
        break;
      }
      if (engellendi) {
        QVERIFY2(((f && f->isVisible()) || u.Kapanir) && w.isVisible(), "engellenen pencere kapatıldı");
        QVERIFY(!f || !f->TopluIslemVar());
        break;
      }
      QTRY_VERIFY2(!w.isVisible(), qPrintable(QStringLiteral("program kapanmadı: ") + p.Messages.join(QStringLiteral(" | "))));
      QTRY_VERIFY2(!f, "ekran kapanmadı");
      break;
    }
    QCOMPARE(m_program.Dm->TransactionCount, 0);
  }

  // The lines of the source tree's C++ files, outside `izinli` and leaving comments out, that
  // `yasak` matches, named by file and line; `dosyalar` counts the files read.
  static QStringList KaynaktaAra(const QStringList& izinli, const QRegularExpression& yasak, int& dosyalar)
  {
    const QString kok = QStringLiteral(TIBROVA_SOURCE_ROOT);
    QStringList bulunan;
    QDirIterator it(kok, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString yol = it.next();
      const QString goreli = QDir(kok).relativeFilePath(yol);
      if (izinli.contains(goreli))
        continue;
      QFile d(yol);
      if (!d.open(QIODevice::ReadOnly | QIODevice::Text)) {
        bulunan << QStringLiteral("src/%1: okunamadı").arg(goreli);
        continue;
      }
      ++dosyalar;
      int satir = 0;
      while (!d.atEnd()) {
        ++satir;
        const QString s = QString::fromUtf8(d.readLine());
        const QString kod = s.left(s.indexOf(QStringLiteral("//")) < 0 ? s.size() : s.indexOf(QStringLiteral("//")));
        if (yasak.match(kod).hasMatch())
          bulunan << QStringLiteral("src/%1:%2: %3").arg(goreli).arg(satir).arg(s.trimmed());
      }
    }
    return bulunan;
  }

private slots:
  void initTestCase()
  {
    m_cocuk = qEnvironmentVariableIsSet("UZUN_SATIR");
    if (!m_cocuk)
      return;  // the walk's own program loads the centre in its test function
    TIBROVA_REQUIRE_DB();
    // Started by hand (UZUN_SATIR alone, while a row is looked into): the centre is loaded here.
    m_program.Baslat("test_uzunislemler", ProgramGorunumu, qEnvironmentVariableIsSet("TIBROVA_TEST_SABLON"));
  }
  void cleanupTestCase() { m_program.Bitir(); }

  // The source tree lets window events through only by the pump, and at start-up.
  void eventsGoThroughThePumpAlone()
  {
    if (m_cocuk)
      QSKIP("a row's program");
    // The pump itself, the program's start (before any screen) and its splash.
    const QStringList izinli{QStringLiteral("common/KorPompa.cpp"), QStringLiteral("app/main.cpp"),
                             QStringLiteral("core/StartUp.cpp")};
    static const QRegularExpression yasak(QStringLiteral("\\bprocessEvents\\s*\\(|\\bQEventLoop\\s+\\w+\\s*[;({]|"
                                                         "\\bnew\\s+QEventLoop\\b"));
    int dosyalar = 0;
    const QStringList bulunan = KaynaktaAra(izinli, yasak, dosyalar);
    QVERIFY(dosyalar > 100);
    QVERIFY2(bulunan.isEmpty(), qPrintable(QStringLiteral("olaylar pompanın dışında geçiriliyor:\n") + bulunan.join(QLatin1Char('\n'))));
  }

  // A save opens its transaction only through the scoped level (TKorTransaction), whose
  // end rolls back whatever was not committed: a level begun or closed by hand is a fault.
  void transactionsOnlyThroughTheScopedLevel()
  {
    if (m_cocuk)
      QSKIP("a row's program");
    // The level's own implementation, beside the connection's nesting.
    const QStringList izinli{QStringLiteral("data/KorDataM.h"), QStringLiteral("data/KorDataM.cpp")};
    static const QRegularExpression yasak(QStringLiteral("\\b(Start|Commit|Rollback)Transaction\\s*\\("));
    int dosyalar = 0;
    const QStringList bulunan = KaynaktaAra(izinli, yasak, dosyalar);
    QVERIFY(dosyalar > 100);
    QVERIFY2(bulunan.isEmpty(),
             qPrintable(QStringLiteral("işlem (transaction) elle açılıp kapatılıyor; TKorTransaction kullanın:\n") + bulunan.join(QLatin1Char('\n'))));
  }

  // A screen writes money and state rows only through the named routines of the domain, which
  // list each state's allowed steps once: outside src/domain, src/data and the schema's own
  // upgrade, no source holds a raw INSERT, UPDATE or DELETE of a money or state table, a
  // rule-skipping write of one, or a hand-set state column (in an SQL "set", a data set's field,
  // or the field list of a record write). Amounts typed into a bound box and posted through the
  // template run its rules and are not looked at here.
  void moneyAndStateWritesOnlyThroughTheDomain()
  {
    if (m_cocuk)
      QSKIP("a row's program");
    const QString kok = QStringLiteral(TIBROVA_SOURCE_ROOT);
    const QStringList izinli{
        QStringLiteral("admin/DBYapi.cpp"),  // the schema's upgrade
    };
    const QStringList izinliKlasor{
        QStringLiteral("domain/"),  // the routines themselves
        QStringLiteral("data/"),    // the data access the routines stand on
    };
    const QString tablo = QStringLiteral(
        "(TBL_ALINAN_HIZMET|TBL_ALINAN_LAB|TBL_HSTKABUL|TBL_HSTKABUL_BAKIYE|TBL_FATURA|TBL_FATURA_SATIR|TBL_TAHAK|"
        "TBL_TAHAK_HIZMET|TBL_CHISLEM|TBL_KASA|TBL_VEZNE|TBL_MUHFIS|TBL_MUHFISLINE|TBL_ICMAL)\\b");
    const QString veriKumesi = QStringLiteral(
        "\\b(Alinan_Hizmet|Alinan_Lab|HstKabul|HstKabul_Bakiye|Fatura|Fatura_Satir|FaturaSatir|Tahak|Tahak_Hizmet|"
        "CHIslem|ChIslem|Kasa|Vezne|MuhFis|MuhFisLine|Icmal)\\b");
    // The state columns (MSVS_PAKET_DURUM is the package a line goes in, chosen, not a state).
    const QString durum = QStringLiteral(
        "(MEDULA_AKTARIM|MEDULA_DURUM|MSVS_DURUM|SNET_DURUM|SNET_DURUM_GI|TOPLU_FATURA_REF|KAPANO|"
        "KAPATMA_TRH|KAPATMA_SAAT|KAPATMA_PERSONEL_REF)");
    const QString ad = QStringLiteral("(?:QStringLiteral|QLatin1String|QString)?\\s*\\(?\\s*\"%1\"\\s*\\)?").arg(durum);
    const QRegularExpression::PatternOptions harf = QRegularExpression::CaseInsensitiveOption;
    // (pattern, what it is, whether the call's arguments must name a money or state table)
    const struct {
      QRegularExpression Yasak;
      const char* Ne;
      bool TabloGerekir;
    } kurallar[] = {
        {QRegularExpression(QStringLiteral("\\b(insert\\s+into|update|delete\\s+from)\\s+") + tablo, harf), "SQL yazımı", false},
        // an SQL "set" naming a state column before its "where" (the service definitions'
        // SNET_ and MSVS_ columns say whether a service is sent at all: they are no state)
        {QRegularExpression(QStringLiteral("(?<!TBL_HIZMET\\s)\\bset\\s+((?!\\bwhere\\b)[^;])*?\\b") + durum + QStringLiteral("\\s*=(?!=)"), harf),
         "SQL ile durum", false},
        {QRegularExpression(QStringLiteral("\\b(KayitEkle2|KayitGuncelle2|KayitSil2|UpdateWhere)\\s*\\(([^;]*)")),
         "kuralsız yazım", true},
        {QRegularExpression(QStringLiteral("\\b(KayitEkle|KayitGuncelle|KayitEkle2|KayitGuncelle2|UpdateWhere|UpdateWithRules)\\s*\\([^;]*\"") +
                            durum + QStringLiteral("\"")),
         "kayıt yazımında durum", false},
        {QRegularExpression(QStringLiteral("\\w+\\s*\\(\\s*") + ad + QStringLiteral("\\s*\\)\\s*(\\.|->)\\s*(Set\\w*|Clear)\\s*\\(|") +
                            QStringLiteral("\\w+\\s*\\(\\s*") + ad + QStringLiteral("\\s*\\)\\s*=[^=]")),
         "alana elle durum", false},
        // a local writer's field list: names (or the variables holding them), the state among
        // them, then the values; a pair of a name and a number is a column's width
        {QRegularExpression(QStringLiteral("\\{\\s*(QStringLiteral\\(\"[A-Z_0-9]+\"\\)\\s*,\\s*)*QStringLiteral\\(\"") + durum +
                            QStringLiteral("\"\\)(\\s*,\\s*(QStringLiteral\\(\"[A-Z_0-9]+\"\\)|[A-Za-z_]\\w*))*\\s*\\}\\s*,\\s*\\{")),
         "alan listesinde durum", false},
    };
    const QRegularExpression tabloAdi(QStringLiteral("\\b") + tablo + QStringLiteral("|") + veriKumesi + QStringLiteral("|\"") + durum +
                                      QStringLiteral("\""));
    QStringList bulunan;
    int dosyalar = 0;
    QDirIterator it(kok, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString yol = it.next();
      const QString goreli = QDir(kok).relativeFilePath(yol);
      if (izinli.contains(goreli) ||
          std::any_of(izinliKlasor.begin(), izinliKlasor.end(), [&](const QString& k) { return goreli.startsWith(k); }))
        continue;
      QFile d(yol);
      QVERIFY2(d.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(yol));
      ++dosyalar;
      // The file's code, comments left out, read whole: a call's arguments run over lines.
      QString kod;
      while (!d.atEnd()) {
        const QString s = QString::fromUtf8(d.readLine());
        static const QRegularExpression yorum(QStringLiteral("(?<![:\"])//"));
        const qsizetype y = s.indexOf(yorum);
        kod += y < 0 ? s : s.left(y) + QLatin1Char('\n');
      }
      // A place met by several patterns is named once, by the first.
      QList<QPair<qsizetype, qsizetype>> yerler;
      for (const auto& k : kurallar) {
        for (auto m = k.Yasak.globalMatch(kod); m.hasNext();) {
          const QRegularExpressionMatch e = m.next();
          if (k.TabloGerekir && !tabloAdi.match(e.captured(2)).hasMatch())
            continue;
          if (std::any_of(yerler.begin(), yerler.end(), [&](const auto& y) {
                return e.capturedStart() < y.second && y.first < e.capturedEnd();
              }))
            continue;
          yerler << qMakePair(e.capturedStart(), e.capturedEnd());
          const int satir = int(QStringView(kod).left(e.capturedStart()).count(QLatin1Char('\n'))) + 1;
          bulunan << QStringLiteral("src/%1:%2: %3: %4").arg(goreli).arg(satir).arg(QString::fromUtf8(k.Ne), e.captured(0).simplified().left(100));
        }
      }
    }
    QVERIFY(dosyalar > 100);
    // Each place printed whole: the failure text alone is cut short.
    for (const QString& b : std::as_const(bulunan))
      qWarning().noquote() << b;
    QVERIFY2(bulunan.isEmpty(),
             qPrintable(QStringLiteral("%1 yerde para ya da durum yazımı alanın yordamlarından geçmiyor").arg(bulunan.size())));
  }

  // The framework's data access (src/data) and the domain (src/domain) build without windows:
  // none of their files includes a header of Qt's Gui or Widgets, or one of the folders above
  // them. (Their libraries link with no symbol left open, and the build refuses a window
  // library among what they link.)
  void dataAndDomainIncludeNoWindow()
  {
    if (m_cocuk)
      QSKIP("a row's program");
    const QString kok = QStringLiteral(TIBROVA_SOURCE_ROOT);
    const QString qt = QLibraryInfo::path(QLibraryInfo::HeadersPath);
    QVERIFY2(QDir(qt + QStringLiteral("/QtWidgets")).exists(), qPrintable(qt));
    // A project header is the folder's own or one below it (the domain stands on the data
    // access); a Qt header is Core's or Sql's alone.
    QSet<QString> kendi;
    static const QRegularExpression ekle(QStringLiteral("^\\s*#\\s*include\\s*([<\"])([^>\"]+)[>\"]"));
    QStringList bulunan;
    int dosyalar = 0;
    for (const char* klasor : {"data", "domain"}) {
      for (const QFileInfo& f : QDir(kok + QLatin1Char('/') + QLatin1String(klasor)).entryInfoList({QStringLiteral("*.h")}, QDir::Files))
        kendi.insert(f.fileName());
      QDirIterator it(kok + QLatin1Char('/') + QLatin1String(klasor), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files);
      while (it.hasNext()) {
        const QString yol = it.next();
        QFile d(yol);
        QVERIFY2(d.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(yol));
        ++dosyalar;
        int satir = 0;
        while (!d.atEnd()) {
          ++satir;
          const QString s = QString::fromUtf8(d.readLine());
          const QRegularExpressionMatch m = ekle.match(s);
          if (!m.hasMatch())
            continue;
          const QString ad = m.captured(2), ad1 = ad.section(QLatin1Char('/'), -1);
          const bool pencere =
              ad.startsWith(QLatin1String("QtWidgets")) || ad.startsWith(QLatin1String("QtGui")) ||
              (!ad.contains(QLatin1Char('/')) &&
               (QFile::exists(qt + QStringLiteral("/QtWidgets/") + ad) || QFile::exists(qt + QStringLiteral("/QtGui/") + ad)) &&
               !QFile::exists(qt + QStringLiteral("/QtCore/") + ad) && !QFile::exists(qt + QStringLiteral("/QtSql/") + ad));
          const bool yukari = m.captured(1) == QLatin1String("\"") && !kendi.contains(ad1);
          if (pencere || yukari)
            bulunan << QStringLiteral("src/%1:%2: %3").arg(QDir(kok).relativeFilePath(yol)).arg(satir).arg(s.trimmed());
        }
      }
    }
    QVERIFY(dosyalar > 30);
    QVERIFY2(bulunan.isEmpty(), qPrintable(QStringLiteral("pencere kitaplığı olmayan klasörde pencere başlığı:\n") + bulunan.join(QLatin1Char('\n'))));
  }

  // Every long action, each disturbance, each in a program of its own.
  void everyLongActionDisturbed()
  {
    const QList<TUzunIslem>& t = UzunIslemler();
    if (m_cocuk) {
      const QStringList s = qEnvironmentVariable("UZUN_SATIR").split(QLatin1Char('/'));
      QCOMPARE(s.size(), 2);
      const int i = s[0].toInt(), b = s[1].toInt();
      QVERIFY(i >= 0 && i < t.size() && b >= 0 && b < int(std::size(kUzunBozmalar)));
      SatiriCalistir(t[i], kUzunBozmalar[b].Yol);
      return;
    }
    TIBROVA_REQUIRE_DB();
    QElapsedTimer saat;
    saat.start();
    // The centre loaded once, in a database each row's program copies.
    {
      TDM dm;
      dm.Connect(TTestDatabase::ConnectStringWithSchema());
      DemoData::Load(dm);
    }
    m_sablon = TTestDatabase::SchemaAsTemplate();
    QVERIFY(!m_sablon.isEmpty());
    const qint64 yukleme = saat.elapsed();

    struct TSatir {
      int Islem, Bozma;
    };
    QList<TSatir> satirlar;
    // UZUN_SADECE: only the actions whose name holds the text (while one is worked on).
    const QString sadece = qEnvironmentVariable("UZUN_SADECE");
    // Under the sanitizers the closes alone, unless UZUN_HEPSI asks for every row.
    const bool hepsi = !kSanitizer || qEnvironmentVariableIsSet("UZUN_HEPSI");
    const auto bozulur = [hepsi](int b) {
      return hepsi || kUzunBozmalar[b].Yol == TBozma::Sekme || kUzunBozmalar[b].Yol == TBozma::Pencere;
    };
    int bozmalar = 0;
    for (int b = 0; b < int(std::size(kUzunBozmalar)); ++b)
      bozmalar += bozulur(b);
    for (int i = 0; i < t.size(); ++i)
      for (int b = 0; b < int(std::size(kUzunBozmalar)); ++b)
        if (bozulur(b) && (sadece.isEmpty() || QString::fromUtf8(t[i].Ad).contains(sadece, Qt::CaseInsensitive)))
          satirlar << TSatir{i, b};
    // Three programs side by side (UZUN_ES sets another number): on two cores a row's program
    // waits on the database and its own timers a good part of its time.
    const int es = std::max(1, qEnvironmentVariableIntValue("UZUN_ES") > 0 ? qEnvironmentVariableIntValue("UZUN_ES") : 3);
    QStringList kusurlar;
    int siradaki = 0, biten = 0;
    struct TCalisan {
      std::unique_ptr<QProcess> P;
      TSatir S;
      qint64 Pid;
      QElapsedTimer Saat;
    };
    std::vector<TCalisan> calisan;
    const auto adi = [&t](const TSatir& s) {
      return QStringLiteral("%1 (%2)").arg(QString::fromUtf8(t[s.Islem].Ad), QString::fromUtf8(kUzunBozmalar[s.Bozma].Ad));
    };
    const auto baslat = [&](const TSatir& s) {
      auto pr = std::make_unique<QProcess>();
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert(QStringLiteral("UZUN_SATIR"), QStringLiteral("%1/%2").arg(s.Islem).arg(s.Bozma));
      env.insert(QStringLiteral("TIBROVA_TEST_SABLON"), m_sablon);
      // Freed memory is filled: a screen used after it was freed reads garbage and fails.
      env.insert(QStringLiteral("MALLOC_PERTURB_"), QStringLiteral("%1").arg(0xa5 - s.Bozma));
      pr->setProcessEnvironment(env);
      pr->setProcessChannelMode(QProcess::MergedChannels);
      pr->start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("test_uzunislemler"), QStringLiteral("everyLongActionDisturbed")});
      pr->waitForStarted();
      const qint64 pid = pr->processId();
      QElapsedTimer basladi;
      basladi.start();
      calisan.push_back({std::move(pr), s, pid, basladi});
    };
    while (biten < satirlar.size()) {
      while (int(calisan.size()) < es && siradaki < satirlar.size())
        baslat(satirlar[siradaki++]);
      for (auto it = calisan.begin(); it != calisan.end();) {
        QProcess& pr = *it->P;
        // A row that hangs (a dialog nobody answers, a loop that does not end) is ended and fails.
        bool takildi = false;
        if (pr.state() != QProcess::NotRunning && !pr.waitForFinished(20)) {
          if (it->Saat.elapsed() < kSatirSiniriMs) {
            ++it;
            continue;
          }
          pr.kill();
          pr.waitForFinished(5000);
          takildi = true;
        }
        const qint64 pid = it->Pid;
        const QString cikti = QString::fromUtf8(pr.readAll());
        if (takildi)
          kusurlar << adi(it->S) + QStringLiteral(": %1 sn içinde bitmedi\n").arg(kSatirSiniriMs / 1000) + cikti.right(3000);
        else if (pr.exitStatus() == QProcess::CrashExit)
          kusurlar << adi(it->S) + QStringLiteral(": çöktü\n") + cikti.right(3000);
        else if (pr.exitCode() != 0)
          kusurlar << adi(it->S) + QStringLiteral(":\n") +
                          (qEnvironmentVariableIsSet("UZUN_AYRINTI")
                               ? cikti
                               : cikti.split(QLatin1Char('\n'))
                                     .filter(QRegularExpression(QStringLiteral("FAIL|Loc:|QFATAL|^   ")))
                                     .join(QLatin1Char('\n')));
        else if (qEnvironmentVariableIsSet("UZUN_AYRINTI"))
          for (const QString& l : cikti.split(QLatin1Char('\n')).filter(QStringLiteral("yapılan ")))
            qInfo("%s: %s", qPrintable(adi(it->S)), qPrintable(l.mid(l.indexOf(QStringLiteral("yapılan ")))));
        if (const qint64 ms = it->Saat.elapsed(); ms > 3000)
          qInfo("%s: %lld ms", qPrintable(adi(it->S)), ms);
        TTestDatabase::DropOf(pid);
        ++biten;
        it = calisan.erase(it);
      }
    }
    qInfo("%d satır (%d eylem × %d bozma), %d yan yana: merkez %lld ms, toplam %lld ms", int(satirlar.size()), int(t.size()),
          bozmalar, es, yukleme, saat.elapsed());
    QVERIFY2(kusurlar.isEmpty(), qPrintable(kusurlar.join(QStringLiteral("\n\n"))));
  }
};

QTEST_MAIN(test_uzunislemler)
#include "test_uzunislemler.moc"
