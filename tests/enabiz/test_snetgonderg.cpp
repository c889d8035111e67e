// The SağlıkNet2 sending list offscreen against the SOAP and on-line protocol stand-ins: the
// requests on the wire against the request-text golden files, what each reply leaves on the
// line, the deletes, the rows a send passes over, Kontrol from the current row, a batch
// stopped by a second press with Sil off meanwhile, the corrections through the line edit
// screen, and the memo and operational log with the password masked.
#include "TestSql.h"
#include "../webservices/SoapGolden.h"
#include "EkranYolu.h"
#include "CurrentParam.h"
#include "FakeUser.h"
#include "OnModal.h"
#include "SNetGonderF.h"
#include "SNetGonderG.h"
#include "SoapClient.h"
#include "ScreenRegistry.h"
#include "SoapStandIn.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QStyledItemDelegate>
#include <QRegularExpression>
#include <QAbstractItemModel>
#include <QTest>

namespace {

const QString kSifre = QStringLiteral("gizli&<parola>");
const QDateTime kSimdi(QDate(2026, 12, 15), QTime(10, 30, 15));
const QString kGonder = QStringLiteral("urn:hl7-org:v3:MCCI_IN000001TR01");
const QString kSil = QStringLiteral("urn:hl7-org:v3:MCCI_IN000004TR01");

QByteArray SnetgondergCevap(const QByteArray& ack, const QByteArray& id = "<id root=\"1\" extension=\"SIL-77\"/>")
{
  return "<MCCI_IN000002TR01 xmlns=\"urn:hl7-org:v3\">" + id +
         (ack.isNull() ? QByteArray() : "<acknowledgement>" + ack + "</acknowledgement>") + "</MCCI_IN000002TR01>";
}
QByteArray Tur(const char* kod) { return "<typeCode code=\"" + QByteArray(kod) + "\"/>"; }
QByteArray Detay(const QList<std::pair<QByteArray, QString>>& kodlar)
{
  QByteArray d = "<acknowledgementDetail>";
  for (const auto& [kod, ad] : kodlar)
    d += "<code code=\"" + kod + "\" displayName=\"" + ad.toUtf8() + "\"/>";
  return d + "</acknowledgementDetail>";
}

QByteArray OpCevap(const QByteArray& no)
{
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
         "<soap:Body><protokolVerResponse xmlns=\"http://tempuri.org/\"><protokolVerResult><cevapKodu>0</cevapKodu>"
         "<protokolNo>" +
         no + "</protokolNo></protokolVerResult></protokolVerResponse></soap:Body></soap:Envelope>";
}

// Empty when the body (a BOM, CR LF lines) matches the golden file line by line.
QString GoldenFark(const QString& ad, QByteArray istek)
{
  if (!istek.startsWith("\xEF\xBB\xBF"))
    return QStringLiteral("no byte-order mark");
  istek.remove(0, 3);
  const QByteArray satirlar = istek.replace("\r\n", "\n").trimmed();
  if (satirlar == SoapGolden::Read(ad))
    return {};
  QFile out(QDir::current().filePath(ad + QStringLiteral(".actual")));
  out.open(QIODevice::WriteOnly | QIODevice::Truncate);
  out.write(satirlar + '\n');
  return ad + QStringLiteral(" differs; see ") + out.fileName();
}

const QDate kGun10(2026, 12, 10), kGun11(2026, 12, 11), kGun12(2026, 12, 12), kGun13(2026, 12, 13), kGun20(2026, 12, 20);

}  // namespace

class test_snetgonderg : public QObject {
  Q_OBJECT
  std::unique_ptr<TDM> m_dm;
  TSoapStandIn m_ws, m_op;
  TFakePrompter m_prompter;
  QList<int> m_on;  // the ten lines of 20 December

  void Sql(const QString& sql, const QVariantList& d = {}) { m_dm->AppConnection.Exec(sql, d); }
  void Hizmet(int ref, int kabul, const QDate& gun, const char* kod, const QString& ack, const QVariant& gi, int paket,
              int tip, const QVariant& durum = {}, const QVariant& protokol = {}, const QVariant& hizmetRef = {})
  {
    const QVariant bosInt(QMetaType(QMetaType::Int));
    Sql(QStringLiteral("insert into TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, TRH, SAAT, HIZMET_KOD, HIZMET_ACK, SNET_DURUM_GI,"
                       " MSVS_PAKET_DURUM, MSVS_TIP, MSVS_DURUM, SNET_PROTOKOL, HIZMET_REF, PERSONEL_REF, SNET_MUAYENE_TURU)"
                       " values (?, ?, ?, '09:45', ?, ?, ?, ?, ?, ?, ?, ?, 1, ?)"),
        {ref, kabul, QDateTime(gun, QTime(0, 0)), QString::fromLatin1(kod), ack, gi.isValid() ? gi : bosInt, paket, tip,
         durum.isValid() ? durum : bosInt, protokol.isValid() ? protokol : QVariant(QMetaType(QMetaType::QString)),
         hizmetRef.isValid() ? hizmetRef : bosInt, kabul == 200 ? QStringLiteral("B") : QStringLiteral("A")});
  }
  QVariantList Satir(int ref)
  {
    TKorQuery q(&m_dm->AppConnection);
    q.SQL = QStringLiteral("select MSVS_DURUM, MSVS_SONUC_MESAJ, MSVS_SONUC_ID, SNET_PROTOKOL from TBL_ALINAN_HIZMET where REF = :R");
    q.Params = {{QStringLiteral("R"), ref}};
    q.Open();
    return {q.Fields(0).Value(), q.Fields(1).Value(), q.Fields(2).Value(), q.Fields(3).Value()};
  }
  std::unique_ptr<TFormSNetGonderG> Ekran(const QDate& ilk, const QDate& son)
  {
    auto f = std::make_unique<TFormSNetGonderG>();
    f->GuidKaynagi = [] { return QStringLiteral("0f8fad5b-d9cb-469f-a165-708677289501"); };
    f->SaatKaynagi = [] { return kSimdi; };
    f->HTTPRIO1->TimeoutMs = 2000;
    f->EditIlkTarih->setDate(ilk);
    f->EditSonTarih->setDate(son);
    f->ActionBul->trigger();
    return f;
  }
  void Git(TFormSNetGonderG& f, int ref) { QVERIFY(f.LocateRef(ref)); }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_snetgonderg"));
    // The rows of the request-text golden files: examination 100 (a closed one-day
    // admission) and examination 200 (a chronic kidney diagnosis).
    Sql(QStringLiteral("insert into TBL_PERSONEL (REF, ADISOYADI, SOYADI, TC_KIMLIK) values (1, 'Dr. Can', 'ERDEM', '30000000010')"));
    Sql(QStringLiteral("insert into TBL_BOLUM (REF, ACK, SNET_KOD) values (1, 'DAHİLİYE', '1500')"));
    Sql(QStringLiteral("insert into TBL_KIMLIK (REF, TCKIMLIK, ADI, SOYADI, CINSIYET, DOGTRH, ANNE_TCKIMLIK) values"
                       " (1, '10000000146', 'AYŞE', 'YILMAZ-O''NEIL', 1, '1980-05-17', '20000000046'),"
                       " (2, '10000000146', 'MEHMET', 'KAYA', 0, '1980-05-17', '20000000046')"));
    Sql(QStringLiteral("insert into TBL_ICD_KODLARI (REF, KOD, ACK) values (5, 'n18.5', 'Kronik böbrek hastalığı, evre 5')"));
    Sql(QStringLiteral("insert into TBL_HSTKABUL (REF, KIMLIK_REF, BOLUM_REF, TRH, KAPATMA_TRH, MEDULA_TEDAVI_TURU, SIKAYET, HIKAYE)"
                       " values (100, 1, 1, '2026-12-10', '2026-12-11', 1, ?, ?), (200, 2, 1, '2026-12-11', '2026-12-11', 1, '', ''),"
                       " (300, 1, 1, '2026-12-13', NULL, 1, '', ''), (400, 1, 1, '2026-12-12', '2026-12-12', 1, '', ''),"
                       " (500, 1, 1, '2026-12-20', NULL, 1, '', '')"),
        {QStringLiteral("Baş ağrısı ]]> ve \"ateş\""), QStringLiteral("Hipertansiyon <var> & ilaç kullanıyor")});
    Sql(QStringLiteral("insert into TBL_TANILAR (REF, HSTKABUL_REF, ICD_REF, BIRINCIL) values (201, 200, 5, 1)"));
    Sql(QStringLiteral("insert into TBL_HIZMET (REF, KOD, ACK, MSVS_TIP) values (900, 'MSVS.013', 'Gebelik bildirim', 13)"));
    Hizmet(1001, 100, kGun10, "520.030", QStringLiteral("Normal poliklinik muayenesi"), 0, 1, 7, 2, QStringLiteral("P-2026-000123"));
    Hizmet(2001, 200, kGun11, "520.030", QStringLiteral("Normal poliklinik muayenesi"), 0, 1, 7, {}, QStringLiteral("P-2026-000123"));
    // Rows a send passes over: sent, not to be sent, a definition of another type.
    Hizmet(2002, 200, kGun11, "520.031", QStringLiteral("Gönderilmiş"), {}, 1, 7, 2);
    Hizmet(2003, 200, kGun11, "520.032", QStringLiteral("Gönderilmeyecek"), {}, 1, 7, 9);
    Hizmet(2004, 200, kGun11, "520.033", QStringLiteral("Başka tür"), {}, 1, 7, {}, {}, 900);
    // An open admission (no examination window) and a package that is not built.
    Hizmet(3001, 300, kGun13, "520.030", QStringLiteral("Açık kabul"), 0, 1, 7);
    Hizmet(4001, 400, kGun12, "520.030", QStringLiteral("Normal poliklinik muayenesi"), 0, 1, 7);
    Hizmet(4002, 400, kGun12, "MSVS.016", QStringLiteral("Gebelik sonucu"), {}, 2, 16);
    // Ten examinations of 20 December for Kontrol and the stopped batch; the seventh has
    // its number already, the ninth is not to be sent.
    for (int i = 0; i < 10; ++i) {
      m_on << 5001 + i;
      Hizmet(5001 + i, 500, kGun20, "520.030", QStringLiteral("Seans %1").arg(i + 1), 0, 1, 7, i == 8 ? QVariant(9) : QVariant(),
             i == 6 ? QVariant(QStringLiteral("VAR-7")) : QVariant());
    }

    QVERIFY(m_ws.Start());
    QVERIFY(m_op.Start());
    CurrentParam.MSVS_MuayeneWS = m_ws.Url(QStringLiteral("/WSMuayene"));
    CurrentParam.SNet_OP_Service_Url = m_op.Url(QStringLiteral("/onlineprotokol.asmx"));
    CurrentParam.SNet_Kurum_Kodu = QStringLiteral("12345678");
    CurrentParam.SNet_Kullanici = QStringLiteral("12345678");
    CurrentParam.SNet_Sifre = kSifre;
    CurrentParam.SNet_FirmaGuvenlikKodu = QStringLiteral("FIRMA-77");
    CurrentParam.Unvan = QStringLiteral("TİBROVA TIP & SAĞLIK MERKEZİ");
    Sql(QStringLiteral("update TBL_PARAM set UNVAN = ?"), {CurrentParam.Unvan});
    m_op.AnswerRaw(QStringLiteral("protokolVer"), 200, OpCevap("OP-1"));
  }
  void init()
  {
    m_ws.ClearRequests();
    m_op.ClearRequests();
    m_prompter.Messages.clear();
    m_prompter.Answers.clear();
    Sql(QStringLiteral("update TBL_ALINAN_HIZMET set MSVS_DURUM = NULL, MSVS_SONUC_MESAJ = NULL, MSVS_SONUC_ID = NULL "
                       "where REF in (2001, 3001, 4001)"));
    Sql(QStringLiteral("update TBL_ALINAN_HIZMET set MSVS_DURUM = 2, MSVS_SONUC_MESAJ = NULL, MSVS_SONUC_ID = NULL where REF = 1001"));
    Sql(QStringLiteral("update TBL_ALINAN_HIZMET set SNET_PROTOKOL = NULL, MSVS_SONUC_MESAJ = NULL where REF between 5001 and 5010 "
                       "and REF <> 5007"));
  }

  // The send of examination 200 and the delete of examination 100 on the wire: the golden
  // request texts and their SOAP actions.
  void wire()
  {
    m_ws.Answer(kGonder, SnetgondergCevap(Tur("AA")));
    m_ws.Answer(kSil, SnetgondergCevap(Tur("TRUE")));
    auto f = Ekran(kGun10, kGun11);
    Git(*f, 2001);
    f->ActionGonderTek->trigger();
    Git(*f, 1001);
    f->ActionSaglikNetSil->trigger();
    QCOMPARE(m_ws.Requests().size(), 2);
    QCOMPARE(m_ws.Requests()[0].headers.value("soapaction"), QByteArray("\"urn:hl7-org:v3:MCCI_IN000001TR01\""));
    QCOMPARE(m_ws.Requests()[1].headers.value("soapaction"), QByteArray("\"urn:hl7-org:v3:MCCI_IN000004TR01\""));
    QCOMPARE(m_ws.Requests()[0].path, QByteArray("/WSMuayene"));
    QString fark = GoldenFark(QStringLiteral("snet_gonder_200_n18.xml"), m_ws.Requests()[0].body);
    QVERIFY2(fark.isEmpty(), qPrintable(fark));
    fark = GoldenFark(QStringLiteral("snet_sil_100.xml"), m_ws.Requests()[1].body);
    QVERIFY2(fark.isEmpty(), qPrintable(fark));
  }

  // The user's walk on the registered screen: both dates typed key by key, "Bul" pressed with
  // the keyboard, "Gönder" clicked; the unsent examination is sent and the rest passed over. A
  // date that is no day is refused by "Bul" naming its box, and the list keeps what it showed.
  void typedWalk()
  {
    m_ws.Answer(kGonder, SnetgondergCevap(Tur("AA")));
    auto f = ::Ekran<TFormSNetGonderG>("TFormSNetGonderG");
    QVERIFY(f);
    f->GuidKaynagi = [] { return QStringLiteral("0f8fad5b-d9cb-469f-a165-708677289501"); };
    f->SaatKaynagi = [] { return kSimdi; };
    QVERIFY(Goster(f.get()));
    QVERIFY(!f->ButtonKontrol->isEnabled() && !f->ButtonGonder->isEnabled());
    TarihYaz(f->EditIlkTarih, QStringLiteral("11122026"));
    TarihYaz(f->EditSonTarih, QStringLiteral("11.12.2026"));
    f->ButtonBul->setFocus();
    QTest::keyClick(f->ButtonBul, Qt::Key_Space);
    QCOMPARE(f->QueryG.RecordCount(), 4);
    QCOMPARE(f->LabelKayitSayisi->text(), QStringLiteral("4 Kayıt"));
    {
      // "İşlem Tarihi" shows the day alone.
      QAbstractItemModel* m = f->DBGrid->model();
      int c = -1;
      for (int i = 0; i < m->columnCount(); ++i)
        if (m->headerData(i, Qt::Horizontal).toString() == QStringLiteral("İşlem Tarihi"))
          c = i;
      QVERIFY(c >= 0);
      auto* d = qobject_cast<QStyledItemDelegate*>(f->DBGrid->itemDelegateForColumn(c));
      QVERIFY(d);
      const QString shown = d->displayText(m->index(0, c).data(), QLocale());
      QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4}$")).match(shown).hasMatch(), qPrintable(shown));
    }
    QVERIFY(f->ButtonGonder->isEnabled());
    QTest::mouseClick(f->ButtonGonder, Qt::LeftButton);
    QCOMPARE(m_ws.Requests().size(), 1);
    QCOMPARE(Satir(2001).mid(0, 2), (QVariantList{2, QStringLiteral("Gönderildi")}));
    QCOMPARE(Satir(2004)[0], QVariant());
    QCOMPARE(m_prompter.Last(), QStringLiteral("info: Sağlık Net'e gönderim işlemi tamamlanmıştır. Hataları kontrol ediniz."));

    m_prompter.Messages.clear();
    TarihYaz(f->EditSonTarih, QStringLiteral("31042026"));
    QTest::mouseClick(f->ButtonBul, Qt::LeftButton);
    QCoreApplication::processEvents();  // the box's own telling, had Bul not told it
    QCOMPARE(m_prompter.Messages.size(), 1);
    QCOMPARE(m_prompter.Last(), QStringLiteral("error: \"Son İşlem Tarihi\" alanına girilen 31.04.2026 geçerli bir tarih değil."));
    QCOMPARE(QApplication::focusWidget(), f->EditSonTarih);
    QCOMPARE(f->QueryG.RecordCount(), 4);
    QCOMPARE(f->QueryG.Params.value(QStringLiteral("TARIH2")).toDateTime(), QDateTime(kGun12, QTime(0, 0)));
  }

  // What each reply to a send leaves on the line.
  void sendReplies_data()
  {
    QTest::addColumn<int>("ref");
    QTest::addColumn<QByteArray>("cevap");  // empty: a fault; "-": no answer
    QTest::addColumn<int>("istek");
    QTest::addColumn<QVariant>("durum");
    QTest::addColumn<QString>("mesaj");  // "~text": begins with it
    const QVariant bos;
    const QString uzun(100, QChar(u'ş'));
    QTest::newRow("aa") << 2001 << SnetgondergCevap(Tur("aa")) << 1 << QVariant(2) << "Gönderildi";
    QTest::newRow("true") << 2001 << SnetgondergCevap(Tur("true")) << 1 << QVariant(2) << "Gönderildi";
    QTest::newRow("three details cut at 250")
        << 2001 << SnetgondergCevap(Tur("AE") + Detay({{"E1", uzun}}) + Detay({{"E2", uzun}}) + Detay({{"E3", uzun}}))
        << 1 << bos << (uzun + u' ' + uzun + u' ' + uzun).left(250);
    QTest::newRow("three details joined")
        << 2001 << SnetgondergCevap(Tur("AE") + Detay({{"E1", QStringLiteral("Birinci")}}) + Detay({{"E2", QStringLiteral("İkinci")}, {"E3", QStringLiteral("Üçüncü")}}))
        << 1 << bos << "Birinci İkinci Üçüncü ";
    QTest::newRow("PV...0003") << 2001 << SnetgondergCevap(Tur("AE") + Detay({{"E1", "Hata"}, {"PV01-0003", "Zaten var"}}) + Detay({{"E9", "x"}}))
                               << 1 << QVariant(2) << "Gönderildi*";
    QTest::newRow("BRE-03-2109") << 2001 << SnetgondergCevap(Tur("AE") + Detay({{"E1", QStringLiteral("Kod BRE-03-2109 kayıtlı")}})) << 1
                                 << QVariant(2) << "Gönderildi*";
    QTest::newRow("no details") << 2001 << SnetgondergCevap(Tur("AE")) << 1 << bos << "";
    QTest::newRow("no acknowledgement") << 2001 << SnetgondergCevap(QByteArray()) << 1 << bos << "Sağlık Net cevabında sonuç bilgisi yok!";
    QTest::newRow("fault") << 2001 << QByteArray() << 1 << bos << "~Sunucu meşgul";
    QTest::newRow("time-out") << 2001 << QByteArray("-") << 1 << bos << "~";
    QTest::newRow("no service line") << 3001 << SnetgondergCevap(Tur("AA")) << 0 << bos << "Hiç hizmet kaydı bulunamadı!";
    QTest::newRow("package not built") << 4001 << SnetgondergCevap(Tur("AA")) << 0 << bos << "Gebelik sonucu henüz gerçeklenmemiş.";
  }
  void sendReplies()
  {
    QFETCH(int, ref);
    QFETCH(QByteArray, cevap);
    QFETCH(int, istek);
    QFETCH(QVariant, durum);
    QFETCH(QString, mesaj);
    if (cevap.isEmpty())
      m_ws.Fault(kGonder, QStringLiteral("Sunucu meşgul"));
    else if (cevap == "-")
      m_ws.NeverAnswer(kGonder);
    else
      m_ws.Answer(kGonder, cevap);
    auto f = Ekran(kGun10, kGun13);
    f->HTTPRIO1->TimeoutMs = 300;
    Git(*f, ref);
    f->ActionGonderTek->trigger();
    QCOMPARE(m_ws.Requests().size(), istek);
    const QVariantList s = Satir(ref);
    QCOMPARE(s[0], durum);
    if (mesaj.startsWith(u'~')) {
      QVERIFY2(s[1].toString().contains(mesaj.mid(1)) && !s[1].toString().isEmpty(), qPrintable(s[1].toString()));
      QVERIFY(f->MemoLog->toPlainText().contains(QStringLiteral("Hata oluştu: \"") + s[1].toString()));
    } else {
      QCOMPARE(s[1].toString(), mesaj);
    }
    QCOMPARE(m_prompter.Last(), QStringLiteral("info: Sağlık Net'e gönderim işlemi tamamlanmıştır. Hataları kontrol ediniz."));
  }

  // What each reply to a delete leaves; a row not sent is refused before any call.
  void deletes_data()
  {
    QTest::addColumn<int>("ref");
    QTest::addColumn<QByteArray>("cevap");  // empty: a fault
    QTest::addColumn<QVariantList>("satir");
    QTest::addColumn<QString>("uyari");
    const QVariant bos;
    QTest::newRow("TRUE") << 1001 << SnetgondergCevap(Tur("TRUE")) << QVariantList{0, "Sağlık Net'ten silindi", "SIL-77"} << QString();
    QTest::newRow("AA") << 1001 << SnetgondergCevap(Tur("AA") + Detay({{"X", QStringLiteral("Silinemedi")}})) << QVariantList{2, "Silinemedi ", bos}
                        << QString();
    QTest::newRow("fault") << 1001 << QByteArray() << QVariantList{2, "Sunucu meşgul", bos} << QString();
    QTest::newRow("not sent") << 2001 << SnetgondergCevap(Tur("TRUE")) << QVariantList{bos, bos, bos}
                              << "warning: Sadece Gönderilmiş durumundaki kayıtları iptal edebilirsiniz!";
  }
  void deletes()
  {
    QFETCH(int, ref);
    QFETCH(QByteArray, cevap);
    QFETCH(QVariantList, satir);
    QFETCH(QString, uyari);
    if (cevap.isEmpty())
      m_ws.Fault(kSil, QStringLiteral("Sunucu meşgul"));
    else
      m_ws.Answer(kSil, cevap);
    auto f = Ekran(kGun10, kGun11);
    Git(*f, ref);
    f->ActionSaglikNetSil->trigger();
    QCOMPARE(m_ws.Requests().size(), uyari.isEmpty() ? 1 : 0);
    QVariantList s = Satir(ref);
    s.removeLast();
    // A fault's text arrives as the transport tells it.
    if (satir[1] == QVariant(QStringLiteral("Sunucu meşgul"))) {
      QVERIFY2(s[1].toString().contains(QStringLiteral("Sunucu meşgul")), qPrintable(s[1].toString()));
      s[1] = satir[1];
    }
    QCOMPARE(s, satir);
    if (!uyari.isEmpty())
      QCOMPARE(m_prompter.Last(), uyari);
  }

  // Gönder from the first row sends only unsent examinations: sent, not-to-be-sent rows and
  // a definition of another type are passed over. The memo and the operational log hold the
  // request with asterisks for the password.
  void passedOverAndLog()
  {
    m_dm->RunSQL(QStringLiteral("delete from TBL_CHANGE_LOG where TABLO_ADI = 'MSVS_LOG'"));
    m_ws.Answer(kGonder, SnetgondergCevap(Tur("AA")));
    auto f = Ekran(kGun11, kGun11);
    QCOMPARE(f->QueryG.RecordCount(), 4);
    f->ActionGonder->trigger();
    QCOMPARE(m_ws.Requests().size(), 1);
    QCOMPARE(Satir(2001)[0], QVariant(2));
    QCOMPARE(Satir(2002)[1], QVariant());
    QCOMPARE(Satir(2003)[0], QVariant(9));
    QCOMPARE(Satir(2004)[0], QVariant());
    QVERIFY(m_ws.Requests()[0].body.contains("gizli&amp;&lt;parola&gt;"));
    const QString memo = f->MemoLog->toPlainText();
    QVERIFY(memo.contains(QStringLiteral("GÖNDERİLEN XML KODLARI")));
    QVERIFY(memo.contains(QStringLiteral("CEVAP OLARARAK GELEN XML KODLARI")));
    QVERIFY(memo.contains(QStringLiteral("Sağlık Net'e gönderim işlemi tamamlanmıştır. Hataları kontrol ediniz.")));
    QVERIFY(memo.contains(QStringLiteral("******")));
    QVERIFY(!memo.contains(QStringLiteral("parola")));
    const QString log = m_dm->AppConnection
                            .Scalar(QStringLiteral("select string_agg(SIL_ICERIK, '' order by REF) from TBL_CHANGE_LOG "
                                                   "where TABLO_ADI = 'MSVS_LOG'"))
                            .toString();
    QVERIFY(log.contains(QStringLiteral("GÖNDERİLEN XML KODLARI")));
    QVERIFY(log.contains(QStringLiteral("******")));
    QVERIFY(!log.contains(QStringLiteral("parola")));
  }

  // Kontrol from the fifth of ten rows: All silences the question for that run only; rows
  // with a number or not to be sent get none.
  void kontrol()
  {
    auto f = Ekran(kGun20, kGun20);
    QCOMPARE(f->QueryG.RecordCount(), 10);
    Git(*f, m_on[4]);
    m_prompter.Answers = {2};
    f->ActionKontrol->trigger();
    const QString soru = QStringLiteral("confirm: Bu kayıt için on-line protokol numarası alınacaktır. Kabul ediyor musunuz?");
    QCOMPARE(m_prompter.Messages.count(soru), 1);
    QCOMPARE(m_op.Requests().size(), 4);  // rows 5, 6, 8 and 10
    for (int i = 0; i < 10; ++i) {
      const QVariant beklenen = i == 6               ? QVariant(QStringLiteral("VAR-7"))
                                : (i >= 4 && i != 8) ? QVariant(QStringLiteral("OP-1"))
                                                     : QVariant();
      QCOMPARE(Satir(m_on[i])[3], beklenen);
    }
    QCOMPARE(m_prompter.Last(), QStringLiteral("info: Kontrol işlemi tamamlanmıştır. Hataları kontrol ediniz."));
    QCOMPARE(f->OnlineProtokolTamami, 0);
    // The next run asks again: No passes a row over, Yes numbers it.
    m_prompter.Messages.clear();
    m_op.ClearRequests();
    Git(*f, m_on[1]);
    m_prompter.Answers = {0, 1, 0};
    f->ActionKontrol->trigger();
    QCOMPARE(m_prompter.Messages.count(soru), 3);
    QCOMPARE(m_op.Requests().size(), 1);
    QCOMPARE(Satir(m_on[1])[3], QVariant());
    QCOMPARE(Satir(m_on[2])[3], QVariant(QStringLiteral("OP-1")));
  }

  // A protocol service error is logged with the message quoted and the walk goes on.
  void kontrolError()
  {
    m_op.AnswerRaw(QStringLiteral("protokolVer"), 500, QByteArray("sunucu yok"));
    auto f = Ekran(kGun20, kGun20);
    Git(*f, m_on[7]);
    m_prompter.Answers = {2};
    f->ActionKontrol->trigger();
    m_op.AnswerRaw(QStringLiteral("protokolVer"), 200, OpCevap("OP-1"));
    QCOMPARE(m_op.Requests().size(), 2);  // rows 8 and 10
    QCOMPARE(f->MemoLog->toPlainText().count(QStringLiteral("Hata oluştu: \"")), 2);
  }

  // A protocol number longer than its column is logged in full and not stored cut.
  void kontrolLongNumber()
  {
    const QByteArray uzun = "OP-" + QByteArray(38, '9');
    m_op.AnswerRaw(QStringLiteral("protokolVer"), 200, OpCevap(uzun));
    auto f = Ekran(kGun20, kGun20);
    Git(*f, m_on[7]);
    m_prompter.Answers = {2};
    f->ActionKontrol->trigger();
    m_op.AnswerRaw(QStringLiteral("protokolVer"), 200, OpCevap("OP-1"));
    QCOMPARE(m_op.Requests().size(), 2);  // rows 8 and 10
    QCOMPARE(f->MemoLog->toPlainText().count(QStringLiteral("Hata oluştu: \"Sağlık Net'in verdiği protokol numarası 40 "
                                                            "karakterden uzun, kayda yazılamadı: ") +
                                             QString::fromLatin1(uzun)),
             2);
    QCOMPARE(Satir(m_on[7])[3], QVariant());
    QCOMPARE(Satir(m_on[9])[3], QVariant());
  }

  // A second press stops the batch after its current row; Sil stays off meanwhile.
  void stop_data()
  {
    QTest::addColumn<QString>("ikinci");
    QTest::newRow("Bul") << "ActionBul";
    QTest::newRow("Gönder (Tek Kayıt)") << "ActionGonderTek";
    QTest::newRow("Gönder") << "ActionGonder";
  }
  void stop()
  {
    QFETCH(QString, ikinci);
    auto f = Ekran(kGun20, kGun20);
    int satir = 0;
    bool silAcik = false;
    f->SatirBitti = [&] {
      ++satir;
      silAcik = silAcik || f->ActionSaglikNetSil->isEnabled();
      if (satir == 2)
        f->findChild<QAction*>(ikinci)->trigger();
    };
    f->ActionGonder->trigger();
    QCOMPARE(satir, 2);
    QVERIFY(!silAcik);
    QVERIFY(f->ActionSaglikNetSil->isEnabled());
    // How far it got, as the database holds it.
    QVERIFY(m_prompter.Messages.contains(
        QStringLiteral("info: İşlem durduruldu! %1 / %2 kayıt işlendi.").arg(2).arg(f->QueryG.RecordCount())));
    QVERIFY(f->MemoLog->toPlainText().contains(QStringLiteral("İşlem durduruldu! %1 / ").arg(2)));
    // The open admission's rows fail one by one: only the two rows done hold a message.
    QCOMPARE(Satir(m_on[1])[1].toString(), QStringLiteral("Hiç hizmet kaydı bulunamadı!"));
    QCOMPARE(Satir(m_on[2])[1], QVariant());
    QVERIFY(!f->IslemYapiliyor);
  }

  // "Tümünü Düzelt": one selected row of several selects them all and opens the line edit
  // screen in bulk mode 3 (nothing written, the rows counted); the change action on one row edits that line
  // and writes its change history; an empty list says so.
  void corrections()
  {
    auto f = Ekran(kGun20, kGun20);
    OnModal([](QWidget* w) {
      auto* e = qobject_cast<TFormSNetGonderF*>(w);
      QVERIFY(e);
      QCOMPARE(e->AnaForm, 3);
      QVERIFY(e->TopluIslem);
      QCOMPARE(e->KayitRefList.size(), 10);
      e->ActionKaydet->trigger();
    });
    f->ActionKayitDegistirHepsi->trigger();
    QCOMPARE(m_prompter.Messages.mid(m_prompter.Messages.size() - 2),
             (QStringList{QStringLiteral("info: 10 adet kayıt düzeltildi."), QStringLiteral("info: Değiştirme işlemi sona erdi!")}));

    m_dm->RunSQL(QStringLiteral("delete from TBL_CHANGE_LOG where TABLO_ADI = 'TBL_ALINAN_HIZMET'"));
    f->DBGrid->clearSelection();
    Git(*f, m_on[3]);
    OnModal([](QWidget* w) {
      auto* e = qobject_cast<TFormSNetGonderF*>(w);
      QVERIFY(e && !e->TopluIslem);
      QComboBox* c = e->Kutu(QStringLiteral("MSVS_DURUM"));
      c->setCurrentIndex(c->findData(9));
      e->ActionKaydet->trigger();
    });
    f->ActionKayitDegistir->trigger();
    QCOMPARE(Satir(m_on[3])[0], QVariant(9));
    QCOMPARE(m_dm->AppConnection
                 .Scalar(QStringLiteral("select COALESCE(DEGIS1_USER, EKLEME_USER) from TBL_CHANGE_LOG where TABLO_ADI = 'TBL_ALINAN_HIZMET' and TABLO_REF = ?"),
                         {m_on[3]})
                 .toString(),
             QStringLiteral("ALI"));
    Sql(QStringLiteral("update TBL_ALINAN_HIZMET set MSVS_DURUM = NULL where REF = ?"), {m_on[3]});

    auto bos = Ekran(QDate(2026, 1, 1), QDate(2026, 1, 1));
    bos->ActionKayitDegistirHepsi->trigger();
    QCOMPARE(m_prompter.Last(), QStringLiteral("info: Hiç kayıt yok!"));
  }

  // Protokol opens the visit record of the row's admission on "İşlem Ayrıntısı"; Yardım
  // opens the help document's address through the launcher, and is off without one.
  void protocolAndHelp()
  {
    // The visit record is the patients' own, registered by its library.
    QVERIFY(TScreenRegistry::Has(QStringLiteral("TFormHastaM3F")));
    int kabul = 0;
    QString sayfa;
    OnModalOf(QStringLiteral("TFormHastaM3F"), [&kabul, &sayfa](QWidget* w) {
      kabul = w->property("HastaKabulRef").toInt();
      if (auto* pc = w->findChild<QTabWidget*>(QStringLiteral("PageControlIslem")))
        sayfa = pc->currentWidget()->objectName();
      qobject_cast<QDialog*>(w)->reject();
    });
    TFakeLauncher launcher;
    CurrentParam.SNet_YardimDokumani = QStringLiteral("https://yardim.example.org/TibrovaSaglikNet2.pdf");
    auto f = Ekran(kGun11, kGun11);
    QVERIFY(f->ActionProtokol->isEnabled());
    f->ActionProtokol->trigger();
    QCOMPARE(kabul, 200);
    QCOMPARE(sayfa, QStringLiteral("TabSheetMedulaAyrinti"));
    QVERIFY(f->ActionYardim->isEnabled());
    f->ActionYardim->trigger();
    CurrentParam.SNet_YardimDokumani.clear();
    QCOMPARE(launcher.Opened, QList<QUrl>{QUrl(QStringLiteral("https://yardim.example.org/TibrovaSaglikNet2.pdf"))});
    QVERIFY(!Ekran(kGun11, kGun11)->ActionYardim->isEnabled());
  }
};

QTEST_MAIN(test_snetgonderg)
#include "test_snetgonderg.moc"
