// Invoice entry: lines built from an admission's services, the line amounts stored to the
// cent, the numbers taken under the counter's lock, corrections, reopened bulk invoices,
// the discount, the hidden use of the admissions list and the checks of the save.
#include "FakeUser.h"
#include "FaturaBosalt.h"
#include "HastaBireyselFat.h"
#include "HucreYaz.h"
#include "IlacSec.h"
#include "KorError.h"
#include "KotuGirdi.h"
#include "KurumFaturaF.h"
#include "Fatura.h"
#include "KurumFaturaIslem.h"
#include "OnModal.h"
#include "ParaDurumu.h"
#include "PgStandIn.h"
#include "SabitListeleri.h"
#include "SaticiFirmaSec.h"
#include "TestSql.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <memory>

namespace {
constexpr int kKabul = 300;  // an institution's admission (social security 1)
constexpr int kBos = 301;    // an admission without services
constexpr int kDoktor = 20;

const QString kKaydedildi = QStringLiteral("info: Fatura kaydedildi!");
const QString kKullanilmis = QStringLiteral("info: Bu fiş no daha önce kullanılmış!");
const QString kHataBasi = QStringLiteral("error: Kayıt esnasında hata oluştu fiş kayıt yapılamadı..\n\n");
// What the save adds when another workstation took the offered number meanwhile.
QString Degisen(const char* onerilen, const char* saklanan)
{
  return QStringLiteral("\n\nÖnerilen %1 numarasını bu arada başka bir iş istasyonu aldığı için fatura %2 numarasıyla kaydedildi.")
      .arg(QLatin1String(onerilen), QLatin1String(saklanan));
}
}  // namespace

class TestKurumFaturaF : public QObject, TTestSql {
  Q_OBJECT
  QString Sayac(int tur)
  {
    return Value(QStringLiteral("SELECT FATURA%1 FROM TBL_FISSAYAC").arg(tur, 2, 10, QLatin1Char('0'))).toString();
  }
  // A service line of the admission, written as stored (no posting rule).
  void Hizmet(int hizmet, const QString& ack, double miktar, double fiyat, const QVariant& kdv, int kabul = kKabul)
  {
    Exec(QStringLiteral("INSERT INTO TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, TRH, HIZMET_SINIF, HIZMET_REF, HIZMET_ACK, "
                        "KURUM_MIKTAR, KURUM_FIYAT, KDVOR) VALUES ((SELECT COALESCE(MAX(REF), 0) + 1 FROM TBL_ALINAN_HIZMET), "
                        "?, '2026-12-10', 1, ?, ?, ?, ?, ?)"),
         {kabul, hizmet, ack, miktar, fiyat, kdv});
  }
  // A field of every stored line of an invoice, in line order.
  QVariantList Satirlar(int fis, const QString& alan)
  {
    QVariantList r;
    QSqlQuery q = m_dm->AppConnection.Exec(QStringLiteral("SELECT %1 FROM TBL_FATURA_SATIR WHERE FISREF = ? ORDER BY SATIR").arg(alan), {fis});
    while (q.next())
      r << q.value(0);
    return r;
  }
  static QVariantList Ekran(TFormKurumFaturaF& f, const QString& alan)
  {
    QVariantList r;
    const int c = f.QSatir.FindField(alan);
    for (int i = 0; i < f.QSatir.RecordCount(); ++i)
      r << f.QSatir.ValueAt(i, c);
    return r;
  }
  // Amounts compare as numbers a cent's fraction apart at most.
  static void Esit(const QVariantList& a, const QList<double>& b)
  {
    QCOMPARE(a.size(), b.size());
    for (int i = 0; i < a.size(); ++i)
      QCOMPARE(a[i].toDouble(), b[i]);
  }
  QVariant Fatura(const QString& alan, const QString& kosul = QStringLiteral("TRUE"))
  {
    return Value(QStringLiteral("SELECT %1 FROM TBL_FATURA WHERE %2 ORDER BY REF DESC LIMIT 1").arg(alan, kosul));
  }
  int SonFatura() { return Value(QStringLiteral("SELECT MAX(REF) FROM TBL_FATURA")).toInt(); }
  TFaturaDurumu Okunan(int fis) { return FaturaDurumuOku(m_dm->AppConnection, fis); }
  static TFaturaSatiri S(const char* kod, double miktar, double fiyat, double kdv, double ind = 0)
  {
    return TFaturaSatiri::Hesapla(QLatin1String(kod), miktar, fiyat, kdv, ind);
  }
  // The admission's invoice on a shown screen.
  void Ac(TFormKurumFaturaF& f, int kabul = kKabul)
  {
    f.FaturaTuru = 7;
    f.show();
    f.HstKabulYukle(kabul);
  }
  // The admission invoice shown, "Kartlar" pressed and its admission picker worked by sec.
  static void Kartlar(TFormKurumFaturaF& f, const std::function<void(TFormHastaBireyselFat*)>& sec)
  {
    f.setProperty("FaturaTuru", 7);
    f.show();
    OnModal([sec](QWidget* w) {
      auto* s = qobject_cast<TFormHastaBireyselFat*>(w);
      QVERIFY(s);
      sec(s);
    });
    f.ActionKartlar->trigger();
  }
  // Types into a line's cell as a user does: the cell chosen, its first key opens it, the
  // rest go into its box, which stays open.
  // An invoice of the admission's one service line (2 × 10 at 8 %), saved on the screen and
  // closed into accrual 31; -1 when the save failed.
  int KapatilmisFatura()
  {
    Hizmet(1, QStringLiteral("Muayene"), 2, 10, 8);
    {
      TFormKurumFaturaF f;
      Ac(f);
      if (!f.KayitBtnClick())
        return -1;
    }
    const int fis = SonFatura();
    Exec(QStringLiteral("INSERT INTO TBL_TAHAK (REF, KAPANO, TURU, TOPLAM) VALUES (31, 31, 'FATURA', 21.6)"));
    Exec(QStringLiteral("UPDATE TBL_FATURA SET AK = 1, KAPANO = 31 WHERE REF = ?"), {fis});
    return fis;
  }
  // A stored invoice opened for correction, as its list opens it.
  static void Duzelt(TFormKurumFaturaF& f, int fis)
  {
    f.FaturaTuru = 7;
    f.Temizle(true);
    f.FormDegis(fis);
    f.show();
  }

  static void SatirDegistir(TFormKurumFaturaF& f, int satir, const QString& alan, const QVariant& v)
  {
    f.QSatir.SetRecNo(satir);
    f.QSatir.Edit();
    f.QSatir.FieldByName(alan).SetValue(v);
    f.QSatir.Post();
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_kurumfaturaf"));
    Exec(QStringLiteral("INSERT INTO TBL_SOSYAL_GUVENCE (REF, ACK) VALUES (1, 'SGK')"));
    Exec(QStringLiteral("INSERT INTO TBL_KURUM (REF, ACK) VALUES (1, 'SAĞLIK BAKANLIĞI')"));
    Exec(QStringLiteral("INSERT INTO TBL_KURUM_BRM (REF, KURUM_REF, ACK) VALUES (50, 1, 'ANKARA İL SAĞLIK MÜDÜRLÜĞÜ')"));
    Exec(QStringLiteral("INSERT INTO TBL_PERSONEL (REF, TIP, ADISOYADI) VALUES (?, 0, 'DR. AHMET YILMAZ'), (21, 1, 'HEMŞİRE')"), {kDoktor});
    Exec(QStringLiteral("INSERT INTO TBL_DEPO (REF, DEPOADI) VALUES (1, 'ANA DEPO'), (2, 'ECZANE')"));
    Exec(QStringLiteral("INSERT INTO TBL_KIMLIK (REF, ADI, SOYADI) VALUES (100, 'AYŞE', 'IŞIK')"));
    Exec(QStringLiteral("INSERT INTO TBL_HIZMET (REF, KOD, ACK, UZMANLIK_KODU) VALUES (1, 'M01', 'Muayene', '1100'), "
                        "(2, 'L01', 'Hemogram', NULL), (3, 'E01', 'EKG', NULL), (4, 'R01', 'Röntgen', NULL)"));
    Exec(QStringLiteral("INSERT INTO TBL_HSTKABUL (REF, KIMLIK_REF, TRH, DURUM, SOS_GUV_REF, BIRIM_REF, DOKTOR_REF, "
                        "DEFTER_KAYIT_NO, ICD_REFLERI, ICD_KODLARI) VALUES "
                        "(?, 100, '2026-12-10', 1, 1, 50, ?, 77, '10', 'J00'), (?, 100, '2026-12-11', 1, 1, 50, ?, 78, NULL, NULL)"),
         {kKabul, kDoktor, kBos, kDoktor});
    Exec(QStringLiteral("INSERT INTO TBL_SATICI_FIRMA_TANIM (REF, KOD, ACK) VALUES (5, 'F01', 'Selçuk Ecza Deposu')"));
    Exec(QStringLiteral("INSERT INTO TBL_ILAC_TANIM (REF, BARKOD, ADI, BIRIM, SATIS_FIYATI, TIP) VALUES "
                        "(1, '8690001', 'PAROL 500 MG', 'KUTU', 12.5, 0), (2, '8690002', 'ASPİRİN 100 MG', 'KUTU', 8, 0)"));
    m_dm->SyncKeySequences();
  }

  void init()
  {
    Exec(QStringLiteral("DELETE FROM TBL_FATURA_SATIR"));
    Exec(QStringLiteral("DELETE FROM TBL_FATURA"));
    Exec(QStringLiteral("DELETE FROM TBL_ALINAN_HIZMET"));
    Exec(QStringLiteral("DELETE FROM TBL_FISSAYAC"));
    Exec(QStringLiteral("INSERT INTO TBL_FISSAYAC (REF, FATURA00, FATURA07) VALUES (1, '00000010', '00000004')"));
  }

  // Three services of one code and one of another give two lines: quantities 3 and 1, the
  // price of the first service line of each code; a line without VAT rate takes 8; a service
  // line of quantity 3 counts three times.
  void hizmetlerdenSatirlar()
  {
    Hizmet(1, QStringLiteral("Muayene"), 1, 40, 8);
    Hizmet(2, QStringLiteral("Hemogram"), 1, 25, QVariant());
    Hizmet(1, QStringLiteral("Muayene"), 1, 45, 8);
    Hizmet(3, QStringLiteral("EKG"), 3, 10, 18);
    Hizmet(1, QStringLiteral("Muayene"), 1, 50, 8);
    TFakePrompter p;
    TFormKurumFaturaF f;
    Ac(f);
    QCOMPARE(f.windowTitle(), QStringLiteral("Kurum Faturası (Yeni kayıt)"));
    QCOMPARE(f.Degisiklik, 0);
    QCOMPARE(f.EditFisNo->text(), QStringLiteral("00000005"));
    QCOMPARE(f.ECrKodu->text(), QStringLiteral("100"));
    QCOMPARE(f.ECrUnvan->text(), QStringLiteral("AYŞE IŞIK"));
    QCOMPARE(f.EKurum->text(), QStringLiteral("SAĞLIK BAKANLIĞI"));
    QCOMPARE(f.EHizmet->text(), QStringLiteral("ANKARA İL SAĞLIK MÜDÜRLÜĞÜ"));
    QCOMPARE(f.EditBelgeNo->text(), QStringLiteral("77"));
    QCOMPARE(f.cxICD_TXT->text(), QStringLiteral("J00"));
    QCOMPARE(f.EDrAdi->currentData().toInt(), kDoktor);
    QCOMPARE(Ekran(f, QStringLiteral("STKOD")), (QVariantList{"M01", "L01", "E01"}));
    QCOMPARE(Ekran(f, QStringLiteral("MIKTAR")), (QVariantList{3, 1, 3}));
    QCOMPARE(Ekran(f, QStringLiteral("FIYAT")), (QVariantList{40.0, 25.0, 10.0}));
    QCOMPARE(Ekran(f, QStringLiteral("KDV")), (QVariantList{8, 8, 18}));
    QCOMPARE(Ekran(f, QStringLiteral("ARATOP")), (QVariantList{120.0, 25.0, 30.0}));
    QCOMPARE(f.EAraToplam->text(), QStringLiteral("175,00"));
    // The grid shows the lines.
    QCOMPARE(f.GridSatir->model()->rowCount(), 3);
    for (int r = 0; r < 3; ++r)
      QVERIFY(!f.GridSatir->isRowHidden(r));
    QCOMPARE(f.GridSatir->verticalHeader()->count(), 3);
    QVERIFY(f.GridSatir->isColumnHidden(f.QSatir.FindField(QStringLiteral("REF"))));
    QVERIFY(!f.GridSatir->isColumnHidden(f.QSatir.FindField(QStringLiteral("STACIK"))));
    QCOMPARE(f.EKdvToplam->text(), QStringLiteral("17,00"));  // 8 % of 145, 18 % of 30
    QCOMPARE(f.EToplam->text(), QStringLiteral("192,00"));
    QVERIFY(p.Messages.isEmpty());

    QVERIFY(f.KayitBtnClick());
    QCOMPARE(p.Messages, QStringList{kKaydedildi});
    const int fis = SonFatura();
    QCOMPARE(Fatura(QStringLiteral("FISNO")).toString(), QStringLiteral("00000005"));
    QCOMPARE(Sayac(7), QStringLiteral("00000005"));
    QCOMPARE(Fatura(QStringLiteral("HSTKABUL_REF")).toInt(), kKabul);
    QCOMPARE(Fatura(QStringLiteral("KIMLIK_REF")).toInt(), 100);
    QCOMPARE(Fatura(QStringLiteral("BIRIM_REF")).toInt(), 50);
    QCOMPARE(Fatura(QStringLiteral("CARI_REF")).toInt(), kKabul);
    // 8 % of 145 and 18 % of 30 in two slots: 192.
    FATURA_DURUMU(Okunan(fis), TFaturaDurumu::Hesapla(QStringLiteral("00000005"), 7,
                                                      {S("M01", 3, 40, 8), S("L01", 1, 25, 8), S("E01", 3, 10, 18)}));
    QCOMPARE(Okunan(fis).Tutar, 192.0);
    QCOMPARE(Satirlar(fis, QStringLiteral("UZMANLIK_KODU")).value(0).toString(), QStringLiteral("1100"));
    QCOMPARE(f.result(), int(QDialog::Accepted));
  }

  // 1 × 10.00 at 8 %: the line is stored to the cent (not 10.805), the header 10.80.
  void kurusunaYuvarlanir()
  {
    Hizmet(1, QStringLiteral("Muayene"), 1, 10, 8);
    TFakePrompter p;
    TFormKurumFaturaF f;
    Ac(f);
    QVERIFY(f.KayitBtnClick());
    const int fis = SonFatura();
    QCOMPARE(Satirlar(fis, QStringLiteral("ARATOP")), QVariantList{10.0});
    QCOMPARE(Satirlar(fis, QStringLiteral("TOP_KDV")).value(0).toDouble(), 0.80);
    QCOMPARE(Satirlar(fis, QStringLiteral("TOPLAM")).value(0).toDouble(), 10.80);
    QVERIFY(Satirlar(fis, QStringLiteral("TOPLAM")).value(0).toDouble() < 10.801);
    FATURA_DURUMU(Okunan(fis), TFaturaDurumu::Hesapla(QStringLiteral("00000005"), 7, {S("M01", 1, 10, 8)}));
    QCOMPARE(Okunan(fis).Tutar, 10.80);
  }

  void numaralar_data()
  {
    QTest::addColumn<QString>("yazilan");  // empty: left as offered
    QTest::addColumn<QString>("saklanan");
    QTest::addColumn<QString>("sayac");
    QTest::addColumn<QStringList>("mesajlar");
    QTest::addColumn<bool>("doktorsuz");
    QTest::newRow("the offered number") << ""
                                        << "00000005"
                                        << "00000005" << QStringList{kKaydedildi} << false;
    // A typed number still moves the counter on by exactly one.
    QTest::newRow("a typed number") << "00000099"
                                    << "00000099"
                                    << "00000005" << QStringList{kKaydedildi} << false;
    // The used number is the last check, made before anything is written.
    QTest::newRow("a number another invoice has") << "00000003"
                                                  << ""
                                                  << "00000004" << QStringList{kKullanilmis} << false;
    QTest::newRow("a check before it speaks first") << "00000003"
                                                    << ""
                                                    << "00000004"
                                                    << QStringList{QStringLiteral("error: Doktor ataması yapmadınız !!")} << true;
  }
  void numaralar()
  {
    QFETCH(QString, yazilan);
    QFETCH(QString, saklanan);
    QFETCH(QString, sayac);
    QFETCH(QStringList, mesajlar);
    QFETCH(bool, doktorsuz);
    Exec(QStringLiteral("INSERT INTO TBL_FATURA (REF, FISNO, TIPI, HSTKABUL_REF) VALUES (1, '00000003', 7, 0), (2, '00000099', 5, 0)"));
    m_dm->SyncKeySequences();
    Hizmet(1, QStringLiteral("Muayene"), 1, 10, 8);
    TFakePrompter p;
    TFormKurumFaturaF f;
    Ac(f);
    if (!yazilan.isEmpty())
      f.EditFisNo->setText(yazilan);
    if (doktorsuz)
      f.EDrAdi->setCurrentIndex(0);
    QStringList sent;
    m_dm->SetStatementRecorder([&](const QString& s) { sent << s; });
    QCOMPARE(f.KayitBtnClick(), !saklanan.isEmpty());
    m_dm->SetStatementRecorder(nullptr);
    QCOMPARE(p.Messages, mesajlar);
    if (saklanan.isEmpty())  // refused before any statement that writes
      for (const QString& s : sent)
        QVERIFY2(!s.contains(QRegularExpression(QStringLiteral("(INSERT INTO|UPDATE|DELETE FROM) TBL_F|tibrova_fis_al|^BEGIN|"
                                                               "START TRANSACTION|SAVEPOINT"),
                                                QRegularExpression::CaseInsensitiveOption)),
                 qPrintable(s));
    QCOMPARE(Sayac(7), sayac);
    QCOMPARE(Count(QStringLiteral("TBL_FATURA")), saklanan.isEmpty() ? 2 : 3);
    if (!saklanan.isEmpty())
      QCOMPARE(Fatura(QStringLiteral("FISNO"), QStringLiteral("HSTKABUL_REF = 300")).toString(), saklanan);
    else
      QCOMPARE(Count(QStringLiteral("TBL_FATURA_SATIR")), 0);
  }

  // The offered number stored by another desk meanwhile, and the counter's next number typed on
  // another invoice by hand: the save passes both, stores the next free number and says so.
  void sayacinNumarasiKullanilmis()
  {
    Exec(QStringLiteral("INSERT INTO TBL_FATURA (REF, FISNO, TIPI, HSTKABUL_REF) VALUES (1, '00000006', 7, 0)"));
    m_dm->SyncKeySequences();
    Hizmet(1, QStringLiteral("Muayene"), 1, 10, 8);
    TFakePrompter p;
    TFormKurumFaturaF f;
    Ac(f);
    QCOMPARE(f.EditFisNo->text(), QStringLiteral("00000005"));
    TDM diger;
    diger.Connect(TTestDatabase::ConnectStringWithSchema());
    diger.StartTransaction();
    QCOMPARE(diger.GetFIS(fisturuFatura, 7, true), QStringLiteral("00000005"));
    diger.AppConnection.Exec(QStringLiteral("INSERT INTO TBL_FATURA (REF, FISNO, TIPI, HSTKABUL_REF) VALUES (900, '00000005', 7, 0)"));
    diger.CommitTransaction();
    QVERIFY(f.KayitBtnClick());
    QCOMPARE(p.Messages, QStringList{kKaydedildi + Degisen("00000005", "00000007")});
    QCOMPARE(Fatura(QStringLiteral("FISNO"), QStringLiteral("HSTKABUL_REF = 300")).toString(), QStringLiteral("00000007"));
    QCOMPARE(Sayac(7), QStringLiteral("00000007"));
  }

  // Two desks offered the same number; one types the next number by hand and saves (the counter
  // moves by one, to the offered number), the other leaves the offered number, which no invoice
  // has: it is stored as shown, with no word of another workstation. The next screen is offered
  // the first number no invoice has.
  void elleYazilanTeklifiAlmaz()
  {
    Hizmet(1, QStringLiteral("Muayene"), 1, 10, 8);
    Hizmet(2, QStringLiteral("Hemogram"), 1, 20, 8, kBos);
    TFakePrompter p;
    TFormKurumFaturaF a;
    Ac(a, kBos);
    TFormKurumFaturaF b;
    Ac(b);
    QCOMPARE(a.EditFisNo->text(), QStringLiteral("00000005"));
    QCOMPARE(b.EditFisNo->text(), QStringLiteral("00000005"));
    a.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&a));
    a.EditFisNo->setFocus();
    a.EditFisNo->selectAll();
    QTest::keyClicks(a.EditFisNo, QStringLiteral("00000006"));
    QTest::keyClick(a.EditFisNo, Qt::Key_F2);
    QCOMPARE(p.Messages, QStringList{kKaydedildi});
    QCOMPARE(Sayac(7), QStringLiteral("00000005"));
    p.Messages.clear();
    b.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&b));
    b.EditFisNo->setFocus();
    QTest::keyClick(b.EditFisNo, Qt::Key_F2);
    QCOMPARE(p.Messages, QStringList{kKaydedildi});
    QCOMPARE(Fatura(QStringLiteral("FISNO"), QStringLiteral("HSTKABUL_REF = 300")).toString(), QStringLiteral("00000005"));
    QCOMPARE(Fatura(QStringLiteral("FISNO"), QStringLiteral("HSTKABUL_REF = 301")).toString(), QStringLiteral("00000006"));
    QCOMPARE(Sayac(7), QStringLiteral("00000005"));
    Exec(QStringLiteral("DELETE FROM TBL_FATURA_SATIR"));
    Exec(QStringLiteral("DELETE FROM TBL_FATURA WHERE HSTKABUL_REF = 300"));
    p.Messages.clear();
    TFormKurumFaturaF c;
    Ac(c);
    QCOMPARE(c.EditFisNo->text(), QStringLiteral("00000007"));
    QVERIFY(c.KayitBtnClick());
    QCOMPARE(p.Messages, QStringList{kKaydedildi});
    QCOMPARE(Sayac(7), QStringLiteral("00000007"));
  }

  // The offered number stored on another invoice after the screen offered it (typed on a
  // correction, or typed on another desk as a new invoice): the save takes the next number no
  // invoice has and says which; the counter stands at it.
  void teklifEdilenKullanilmis_data()
  {
    QTest::addColumn<bool>("baskaMasa");  // typed on a new invoice of another desk; else stored by a correction
    QTest::newRow("typed on a correction") << false;
    QTest::newRow("typed on another desk") << true;
  }
  void teklifEdilenKullanilmis()
  {
    QFETCH(bool, baskaMasa);
    Hizmet(1, QStringLiteral("Muayene"), 1, 10, 8);
    Hizmet(2, QStringLiteral("Hemogram"), 1, 20, 8, kBos);
    TFakePrompter p;
    TFormKurumFaturaF f;
    Ac(f);
    QCOMPARE(f.EditFisNo->text(), QStringLiteral("00000005"));
    if (baskaMasa) {
      TFormKurumFaturaF a;
      Ac(a, kBos);
      a.activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&a));
      a.EditFisNo->setFocus();
      a.EditFisNo->selectAll();
      QTest::keyClicks(a.EditFisNo, QStringLiteral("00000005"));
      QTest::keyClick(a.EditFisNo, Qt::Key_F2);
      QCOMPARE(p.Messages, QStringList{kKaydedildi});
      p.Messages.clear();
    } else {
      Exec(QStringLiteral("INSERT INTO TBL_FATURA (REF, FISNO, TIPI, HSTKABUL_REF) VALUES (1, '00000005', 7, 0)"));
      m_dm->SyncKeySequences();
    }
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.EditFisNo->setFocus();
    QTest::keyClick(f.EditFisNo, Qt::Key_F2);
    QCOMPARE(p.Messages, QStringList{kKaydedildi + Degisen("00000005", "00000006")});
    QCOMPARE(Value(QStringLiteral("SELECT string_agg(FISNO, ',' ORDER BY FISNO) FROM TBL_FATURA")).toString(),
             QStringLiteral("00000005,00000006"));
    QCOMPARE(Fatura(QStringLiteral("FISNO"), QStringLiteral("HSTKABUL_REF = 300")).toString(), QStringLiteral("00000006"));
    QCOMPARE(Sayac(7), QStringLiteral("00000006"));
  }

  // A typed number checked free before the save wrote anything, then stored by another desk
  // while this save writes its lines: the check under the counter's lock refuses it.
  void yazilanNumaraKilitAltinda()
  {
    Hizmet(1, QStringLiteral("Muayene"), 1, 10, 8);
    TFakePrompter p;
    TFormKurumFaturaF f;
    Ac(f);
    f.EditFisNo->setText(QStringLiteral("00000009"));
    TDM diger;
    diger.Connect(TTestDatabase::ConnectStringWithSchema());
    bool yazildi = false;
    m_dm->SetStatementRecorder([&](const QString& s) {
      if (yazildi || !s.contains(QLatin1String("INSERT INTO TBL_FATURA_SATIR"), Qt::CaseInsensitive))
        return;
      yazildi = true;
      diger.AppConnection.Exec(QStringLiteral("INSERT INTO TBL_FATURA (REF, FISNO, TIPI, HSTKABUL_REF) VALUES (990, '00000009', 7, 0)"));
    });
    const bool kaydedildi = f.KayitBtnClick();
    m_dm->SetStatementRecorder(nullptr);
    QVERIFY(yazildi);
    QVERIFY(!kaydedildi);
    QCOMPARE(p.Messages, QStringList{kKullanilmis});
    QCOMPARE(Value(QStringLiteral("SELECT string_agg(CAST(REF AS text), ',') FROM TBL_FATURA")).toString(), QStringLiteral("990"));
    QCOMPARE(Count(QStringLiteral("TBL_FATURA_SATIR")), 0);
    QCOMPARE(Sayac(7), QStringLiteral("00000004"));
  }

  // Two workstations offered the same number: the second to save gets the next one.
  void ikiIsYeri()
  {
    Hizmet(1, QStringLiteral("Muayene"), 1, 10, 8);
    Hizmet(2, QStringLiteral("Hemogram"), 1, 20, 8, kBos);
    TFakePrompter p;
    TFormKurumFaturaF a;
    Ac(a);
    TFormKurumFaturaF b;
    Ac(b, kBos);
    QCOMPARE(a.EditFisNo->text(), QStringLiteral("00000005"));
    QCOMPARE(b.EditFisNo->text(), QStringLiteral("00000005"));
    // A third one on its own connection takes the offered number and stores it first.
    TDM diger;
    diger.Connect(TTestDatabase::ConnectStringWithSchema());
    QVERIFY(DM == m_dm.get());
    diger.StartTransaction();
    const QString alinan = diger.GetFIS(fisturuFatura, 7, true);
    diger.AppConnection.Exec(QStringLiteral("INSERT INTO TBL_FATURA (REF, FISNO, TIPI, HSTKABUL_REF) VALUES (900, ?, 7, 0)"), {alinan});
    diger.CommitTransaction();
    QCOMPARE(alinan, QStringLiteral("00000005"));
    QVERIFY(a.KayitBtnClick());
    QVERIFY(b.KayitBtnClick());
    // Each is told the number it was stored with.
    QCOMPARE(p.Messages, (QStringList{kKaydedildi + Degisen("00000005", "00000006"), kKaydedildi + Degisen("00000005", "00000007")}));
    QCOMPARE(Fatura(QStringLiteral("FISNO"), QStringLiteral("HSTKABUL_REF = 300")).toString(), QStringLiteral("00000006"));
    QCOMPARE(Fatura(QStringLiteral("FISNO"), QStringLiteral("HSTKABUL_REF = 301")).toString(), QStringLiteral("00000007"));
    QCOMPARE(Sayac(7), QStringLiteral("00000007"));
  }

  // The number is the save's last step: while the screen writes the invoice's lines another
  // workstation stores an invoice with the offered number without waiting, and the save then
  // takes the next one; the counter is held from then to the commit only.
  void numaraSonAdim()
  {
    Hizmet(1, QStringLiteral("Muayene"), 1, 10, 8);
    TFakePrompter p;
    TFormKurumFaturaF f;
    Ac(f);
    QCOMPARE(f.EditFisNo->text(), QStringLiteral("00000005"));
    TDM diger;
    diger.Connect(TTestDatabase::ConnectStringWithSchema());
    diger.AppConnection.Exec(QStringLiteral("SET lock_timeout = '2s'"));
    QStringList sent;
    QString digerinki, hata;
    m_dm->SetStatementRecorder([&](const QString& s) {
      sent << s;
      if (!digerinki.isEmpty() || !hata.isEmpty() || !s.contains(QLatin1String("INSERT INTO TBL_FATURA_SATIR"), Qt::CaseInsensitive))
        return;
      try {
        diger.StartTransaction();
        digerinki = diger.GetFIS(fisturuFatura, 7, true);
        diger.AppConnection.Exec(QStringLiteral("INSERT INTO TBL_FATURA (REF, FISNO, TIPI, HSTKABUL_REF) VALUES (900, ?, 7, 0)"),
                                 {digerinki});
        diger.CommitTransaction();
      } catch (const std::exception& e) {
        hata = QString::fromUtf8(e.what());
      }
    });
    const bool kaydedildi = f.KayitBtnClick();
    m_dm->SetStatementRecorder(nullptr);
    QCOMPARE(hata, QString());
    QCOMPARE(digerinki, QStringLiteral("00000005"));
    QVERIFY(kaydedildi);
    QCOMPARE(p.Messages, QStringList{kKaydedildi + Degisen("00000005", "00000006")});
    QCOMPARE(Fatura(QStringLiteral("FISNO"), QStringLiteral("HSTKABUL_REF = 300")).toString(), QStringLiteral("00000006"));
    QCOMPARE(f.EditFisNo->text(), QStringLiteral("00000006"));
    QCOMPARE(Sayac(7), QStringLiteral("00000006"));
    // The counter is held only once every line is written, to the commit.
    const qsizetype ilk = sent.indexOf(QRegularExpression(QStringLiteral(".*tibrova_fis_kilitle.*")));
    QVERIFY(ilk > 0);
    QVERIFY(sent.lastIndexOf(QRegularExpression(QStringLiteral("(?i).*INSERT INTO TBL_FATURA_SATIR.*"))) < ilk);
    QCOMPARE(sent.last(), QStringLiteral("COMMIT WORK"));
  }

  // The commit's answer is lost on the way back (the invoice and its number stored) or the
  // commit never reaches the server: the new invoice is looked for by its key on the new
  // session and the user is told which; not stored, it stays on the screen to save again.
  // With the server still away then, the user is told once that it is not known, and the
  // next "Kaydet" looks for it before writing anything: a stored invoice is not stored twice.
  void kayipCommit_data() { TPgStandIn::CommitLossRows(); }
  void kayipCommit()
  {
    QFETCH(int, drop);
    QFETCH(bool, stored);
    QFETCH(bool, away);
    Hizmet(1, QStringLiteral("Muayene"), 1, 10, 8);
    TPgStandIn proxy;
    QVERIFY(proxy.Port() > 0);
    const auto direct = proxy.Route(*m_dm);
    TFakePrompter p;
    TFormKurumFaturaF f;
    Ac(f);
    QTest::keyClicks(f.EOzel, QStringLiteral("G1"));
    proxy.Arm(TPgStandIn::TDrop(drop), away);
    QTest::mouseClick(f.BtnKaydet, Qt::LeftButton);
    QVERIFY(proxy.Dropped());
    QCOMPARE(int(m_dm->TransactionCount), 0);
    QCOMPARE(int(p.Messages.size()), 1);
    const QString lost = QStringLiteral("Kaydet: veritabanı sunucusuyla bağlantı, kaydın sonucu alınamadan koptu. ");
    const QString found = QStringLiteral("warning: ") + lost +
                          QStringLiteral("Kayıt yeni bağlantıda okundu: kaydedilmiş, fiş numarası 00000005.");
    const auto kayitli = [this] {
      return Value(QStringLiteral("SELECT string_agg(FISNO || '/' || OZEL, ',') FROM TBL_FATURA")).toString();
    };
    if (away) {
      const QString unknown = TPgStandIn::AwayText();
      QCOMPARE(p.Last(), unknown);
      QVERIFY(f.isVisible());
      QCOMPARE(f.EOzel->text(), QStringLiteral("G1"));
      QTest::mouseClick(f.BtnKaydet, Qt::LeftButton);
      QCOMPARE(p.Messages, (QStringList{unknown, unknown}));
      QVERIFY(proxy.Back() > 0);  // looked for while away
      QCOMPARE(kayitli(), stored ? QStringLiteral("00000005/G1") : QString());
      QTest::mouseClick(f.BtnKaydet, Qt::LeftButton);
      QCOMPARE(p.Last(), stored ? found : kKaydedildi);
    } else if (stored) {
      QCOMPARE(p.Last(), found);
    } else {
      QCOMPARE(p.Last(), QStringLiteral("error: ") + lost +
                             QStringLiteral("Kayıt yeni bağlantıda arandı: kaydedilmedi, fiş numarası alınmadı. Girilen "
                                            "bilgiler ekranda; yeniden kaydedin."));
      QVERIFY(f.isVisible());
      QCOMPARE(kayitli(), QString());
      QTest::mouseClick(f.BtnKaydet, Qt::LeftButton);
      QCOMPARE(p.Last(), kKaydedildi);
    }
    QVERIFY(!f.isVisible());
    QCOMPARE(kayitli(), QStringLiteral("00000005/G1"));
    QCOMPARE(Count(QStringLiteral("TBL_FATURA_SATIR")), 1);
    QCOMPARE(Sayac(7), QStringLiteral("00000005"));
  }

  // A correction keeps its number, moves no counter and skips the check of its own number;
  // its lines are written again.
  void duzeltme()
  {
    Hizmet(1, QStringLiteral("Muayene"), 2, 10, 8);
    TFakePrompter p;
    {
      TFormKurumFaturaF f;
      Ac(f);
      QVERIFY(f.KayitBtnClick());
    }
    const int fis = SonFatura();
    Exec(QStringLiteral("INSERT INTO TBL_FATURA (REF, FISNO, TIPI, HSTKABUL_REF) VALUES (?, '00000002', 7, 0)"), {fis + 10});
    m_dm->SyncKeySequences();
    TFormKurumFaturaF f;
    f.FaturaTuru = 7;
    f.Temizle(true);
    f.FormDegis(fis);
    f.show();
    QCOMPARE(f.Degisiklik, 1);
    QCOMPARE(f.EskiFisNo, QStringLiteral("00000005"));
    QCOMPARE(f.ECrUnvan->text(), QStringLiteral("AYŞE IŞIK"));
    QCOMPARE(f.EKurum->text(), QStringLiteral("SAĞLIK BAKANLIĞI"));
    QCOMPARE(Ekran(f, QStringLiteral("MIKTAR")), QVariantList{2});
    f.EditBelgeNo->setText(QStringLiteral("B-12"));
    // Another invoice's number is refused.
    f.EditFisNo->setText(QStringLiteral("00000002"));
    QVERIFY(!f.KayitBtnClick());
    QCOMPARE(p.Messages.last(), kKullanilmis);
    f.EditFisNo->setText(QStringLiteral("00000005"));
    QVERIFY(f.KayitBtnClick());
    QCOMPARE(p.Messages.last(), kKaydedildi);
    QCOMPARE(Value(QStringLiteral("SELECT FISNO FROM TBL_FATURA WHERE REF = ?"), {fis}).toString(), QStringLiteral("00000005"));
    QCOMPARE(Value(QStringLiteral("SELECT BELGE FROM TBL_FATURA WHERE REF = ?"), {fis}).toString(), QStringLiteral("B-12"));
    QCOMPARE(Sayac(7), QStringLiteral("00000005"));
    QCOMPARE(Count(QStringLiteral("TBL_FATURA")), 2);
    FATURA_DURUMU(Okunan(fis), TFaturaDurumu::Hesapla(QStringLiteral("00000005"), 7, {S("M01", 2, 10, 8)}));
    // Loading the admission again finds its invoice.
    TFormKurumFaturaF g;
    Ac(g);
    QCOMPARE(g.windowTitle(), QStringLiteral("Kurum Faturası (Düzeltme)"));
    QCOMPARE(g.FaturaRef, fis);
    QCOMPARE(g.EditFisNo->text(), QStringLiteral("00000005"));
    QCOMPARE(g.EditBelgeNo->text(), QStringLiteral("B-12"));
  }

  // An invoice closed into an accrual is not corrected: "Kaydet" says so in Turkish, as the
  // database refuses it, and the invoice stays as it was.
  void kapatilmisDuzeltilmez()
  {
    TFakePrompter p;
    const int fis = KapatilmisFatura();
    QVERIFY(fis > 0);
    auto temizle = qScopeGuard([this] { FaturalariBosalt(m_dm->AppConnection); });
    const TFaturaDurumu once = Okunan(fis);
    TFormKurumFaturaF f;
    Duzelt(f, fis);
    SatirDegistir(f, 0, QStringLiteral("MIKTAR"), 3);
    QVERIFY(!f.KayitBtnClick());
    QCOMPARE(p.Messages.last(), kHataBasi + QStringLiteral("00000005 numaralı fatura 31 kapama numarasıyla kapatılmış; "
                                                           "kapatılmış faturanın satırları değiştirilemez."));
    FATURA_DURUMU(Okunan(fis), once);
  }

  // Its header is: a document number typed on a closed invoice is stored, its lines and
  // amounts stay as they were closed.
  void kapatilmisinBasligiDuzeltilir()
  {
    TFakePrompter p;
    const int fis = KapatilmisFatura();
    QVERIFY(fis > 0);
    auto temizle = qScopeGuard([this] { FaturalariBosalt(m_dm->AppConnection); });
    const TFaturaDurumu once = Okunan(fis);
    const auto satirlar = [&] {
      return Value(QStringLiteral("SELECT string_agg(REF || ':' || STKOD || ':' || MIKTAR || ':' || TOPLAM, ';' ORDER BY REF) "
                                  "FROM TBL_FATURA_SATIR WHERE FISREF = ?"),
                   {fis})
          .toString();
    };
    const QString kapanan = satirlar();
    TFormKurumFaturaF f;
    Duzelt(f, fis);
    f.EditBelgeNo->clear();
    QTest::keyClicks(f.EditBelgeNo, QStringLiteral("B-77"));
    QVERIFY2(f.KayitBtnClick(), qPrintable(p.Messages.join('\n')));
    QCOMPARE(p.Messages.last(), QStringLiteral("info: Fatura kaydedildi!"));
    QCOMPARE(Value(QStringLiteral("SELECT BELGE || '/' || KAPANO FROM TBL_FATURA WHERE REF = ?"), {fis}).toString(),
             QStringLiteral("B-77/31"));
    FATURA_DURUMU(Okunan(fis), once);
    QCOMPARE(satirlar(), kapanan);
  }

  // A bulk invoice's line holds 40 + 40 + 50 under one code: reopened and saved it stays 130;
  // only the line edited here is computed again.
  void topluFaturaKorunur()
  {
    Exec(QStringLiteral("INSERT INTO TBL_FATURA (REF, FISNO, TIPI, HSTKABUL_REF, KIMLIK_REF, BIRIM_REF, CARI_REF, DEPO_REF, "
                        "DOKTOR_REF, TRH) VALUES (800, '00000003', 7, ?, 100, 50, ?, 1, ?, '2026-12-12')"),
         {kKabul, kKabul, kDoktor});
    Exec(QStringLiteral("INSERT INTO TBL_FATURA_SATIR (REF, FISREF, SATIR, STKOD, STACIK, TUR, MIKTAR, BIRIM, FIYAT, IND, KDV, "
                        "ARATOP, TOP_IND, TOP_KDV, TOPLAM) VALUES "
                        "(900, 800, 1, 'M01', 'Muayene', 7, 3, 'ADET', 50, 0, 8, 130, 0, 10.4, 140.4), "
                        "(901, 800, 2, 'L01', 'Hemogram', 7, 1, 'ADET', 20, 0, 8, 20, 0, 1.6, 21.6)"));
    m_dm->SyncKeySequences();
    TFakePrompter p;
    TFormKurumFaturaF f;
    f.FaturaTuru = 7;
    f.Temizle(true);
    f.FormDegis(800);
    f.show();
    QCOMPARE(Ekran(f, QStringLiteral("ARATOP")), (QVariantList{130.0, 20.0}));
    QCOMPARE(f.SatirRef, 900);
    QCOMPARE(f.EAraToplam->text(), QStringLiteral("150,00"));
    SatirDegistir(f, 1, QStringLiteral("MIKTAR"), 2);
    QCOMPARE(Ekran(f, QStringLiteral("ARATOP")), (QVariantList{130.0, 40.0}));
    QVERIFY(f.KayitBtnClick());
    // The bulk line as stored (130 is not 3 × 50), the edited one computed, the header from both.
    const TFaturaSatiri toplu = TFaturaSatiri::Tutarlardan(QStringLiteral("M01"), 3, 50, 8, 130, 0);
    FATURA_DURUMU(Okunan(800), TFaturaDurumu::Hesapla(QStringLiteral("00000003"), 7, {toplu, S("L01", 2, 20, 8)}));
    QCOMPARE(Okunan(800).Tutar, 183.6);
    QCOMPARE(Sayac(7), QStringLiteral("00000004"));
  }

  // A stored invoice opens in the same few statements whatever its number of lines, each line
  // as stored, in its order, the grid keeping its columns.
  void buyukFaturaAcilir()
  {
    const auto ac = [&](int fis, int satir) {
      Exec(QStringLiteral("INSERT INTO TBL_FATURA (REF, FISNO, TIPI, HSTKABUL_REF, KIMLIK_REF, BIRIM_REF, CARI_REF, DEPO_REF, "
                          "DOKTOR_REF, TRH) VALUES (?, ?, 7, ?, 100, 50, ?, 1, ?, '2026-12-12')"),
           {fis, QStringLiteral("%1").arg(fis, 8, 10, QLatin1Char('0')), kKabul, kKabul, kDoktor});
      // Stored out of key order: the line number decides.
      Exec(QStringLiteral("INSERT INTO TBL_FATURA_SATIR (REF, FISREF, SATIR, STKOD, STACIK, TUR, MIKTAR, BIRIM, FIYAT, IND, KDV, "
                          "ARATOP, TOP_IND, TOP_KDV, TOPLAM, TARIH, ACK1) SELECT ? * 10000 + g, ?, ? + 1 - g, 'K' || g, 'Hizmet ' || g, "
                          "7, 2.5, 'KUTU/ADET/PAKET', g, 10, 8, 2 * g, 0.2 * g, 0.144 * g, 1.944 * g, "
                          "timestamp '2026-12-01 23:30' + g * interval '1 day', 'açıklama ' || g FROM generate_series(1, ?) g"),
           {fis, fis, satir, satir});
      // Gone again after: an admission has one institution invoice.
      const auto sil = qScopeGuard([&] {
        Exec(QStringLiteral("DELETE FROM TBL_FATURA_SATIR WHERE FISREF = ?"), {fis});
        Exec(QStringLiteral("DELETE FROM TBL_FATURA WHERE REF = ?"), {fis});
      });
      m_dm->SyncKeySequences();
      TFakePrompter p;
      TFormKurumFaturaF f;
      f.FaturaTuru = 7;
      f.Temizle(true);
      f.show();
      auto* grid = f.findChild<QTableView*>(QStringLiteral("GridSatir"));
      const int kodSutunu = f.QSatir.FindField(QStringLiteral("STKOD"));
      const int genislik = grid ? grid->columnWidth(kodSutunu) : -1;
      int sayi = 0;
      m_dm->AppConnection.StatementRecorder = [&](const QString&) { ++sayi; };
      const auto birak = qScopeGuard([&] { m_dm->AppConnection.StatementRecorder = nullptr; });
      f.FormDegis(fis);
      m_dm->AppConnection.StatementRecorder = nullptr;
      if (grid)
        [&] { QCOMPARE(grid->columnWidth(kodSutunu), genislik); }();
      [&] {
        QCOMPARE(f.QSatir.RecordCount(), satir);
        QCOMPARE(Ekran(f, QStringLiteral("STKOD")).first().toString(), QStringLiteral("K%1").arg(satir));
        QCOMPARE(Ekran(f, QStringLiteral("STKOD")).last().toString(), QStringLiteral("K1"));
        QCOMPARE(Ekran(f, QStringLiteral("MIKTAR")).first().toInt(), 3);  // rounded as before: 2.5 to 3
        QCOMPARE(Ekran(f, QStringLiteral("BIRIM")).first().toString(), QStringLiteral("KUTU/ADET/PAKET"));
        QCOMPARE(Ekran(f, QStringLiteral("TARIH")).last().toDate(), QDate(2026, 12, 2));
        QCOMPARE(Ekran(f, QStringLiteral("ARATOP")).last().toDouble(), 2.0);
        QCOMPARE(Ekran(f, QStringLiteral("ACK1")).last().toString(), QStringLiteral("açıklama 1"));
        QCOMPARE(Ekran(f, QStringLiteral("LINE")).first().toInt(), 1);
        QCOMPARE(f.SatirRef, fis * 10000 + satir);
      }();
      return sayi;
    };
    const int az = ac(820, 3);
    if (QTest::currentTestFailed())
      return;
    const int cok = ac(821, 1000);
    QCOMPARE(cok, az);
    QVERIFY2(cok <= 30, qPrintable(QString::number(cok)));
  }

  // "İndirim %" reaches every line; the header's own discount stays 0, so nothing is taken twice.
  void indirim()
  {
    Hizmet(1, QStringLiteral("Muayene"), 1, 100, 8);
    Hizmet(2, QStringLiteral("Hemogram"), 1, 50, 18);
    TFakePrompter p;
    TFormKurumFaturaF f;
    Ac(f);
    f.EInd1->setText(QStringLiteral("abc"));
    QVERIFY(!f.KayitBtnClick());
    QCOMPARE(p.Messages, QStringList{QStringLiteral("error: \"İndirim %\" alanına 0 ile 100 arasında bir sayı yazın.")});
    QCOMPARE(Count(QStringLiteral("TBL_FATURA")), 0);
    f.EInd1->setText(QStringLiteral("10"));
    QVERIFY(f.IndirimUygula());
    QCOMPARE(Ekran(f, QStringLiteral("IND")), (QVariantList{10.0, 10.0}));
    Esit(Ekran(f, QStringLiteral("TOP_IND")), {10.0, 5.0});
    QCOMPARE(f.EToplam->text(), QStringLiteral("150,30"));  // 90 + 7.20 + 45 + 8.10
    QVERIFY(f.KayitBtnClick());
    const int fis = SonFatura();
    // Each line's discount before its VAT; the header's own discount rate stays 0.
    FATURA_DURUMU(Okunan(fis), TFaturaDurumu::Hesapla(QStringLiteral("00000005"), 7,
                                                      {S("M01", 1, 100, 8, 10), S("L01", 1, 50, 18, 10)}));
    QCOMPARE(Okunan(fis).Tutar, 150.3);
  }

  // A discount whose amount ends in half a cent: the line's total is made of its rounded parts,
  // so the line, the header and the screen say the same 11,90 (the total was 11,91 before).
  void indirimKurusu()
  {
    Hizmet(1, QStringLiteral("Muayene"), 1, 12.25, 8);
    TFakePrompter p;
    TFormKurumFaturaF f;
    Ac(f);
    f.EDrAdi->setCurrentIndex(f.EDrAdi->findData(kDoktor));
    f.EInd1->setText(QStringLiteral("10"));
    QVERIFY(f.IndirimUygula());
    QCOMPARE(f.EToplam->text(), QStringLiteral("11,90"));
    QVERIFY(f.KayitBtnClick());
    const int fis = SonFatura();
    Esit(Satirlar(fis, QStringLiteral("ARATOP")), {12.25});
    Esit(Satirlar(fis, QStringLiteral("TOP_IND")), {1.23});
    Esit(Satirlar(fis, QStringLiteral("TOP_KDV")), {0.88});
    Esit(Satirlar(fis, QStringLiteral("TOPLAM")), {11.9});
    QCOMPARE(Okunan(fis).Tutar, 11.9);
  }

  // "Hepsini Faturalandır": the admissions list saves without showing the screen; what it
  // would have said comes back as the error.
  void gizliKullanim()
  {
    Hizmet(1, QStringLiteral("Muayene"), 1, 10, 8);
    TFakePrompter p;
    TFormKurumFaturaF f;
    f.setProperty("FaturaTuru", 7);
    QVERIFY(QMetaObject::invokeMethod(&f, "HstKabulYukle", Q_ARG(int, kKabul)));
    bool kaydedildi = false;
    QVERIFY(QMetaObject::invokeMethod(&f, "KayitBtnClick", Q_RETURN_ARG(bool, kaydedildi)));
    QVERIFY(kaydedildi);
    QVERIFY(p.Messages.isEmpty());
    FATURA_DURUMU(Okunan(SonFatura()), TFaturaDurumu::Hesapla(QStringLiteral("00000005"), 7, {S("M01", 1, 10, 8)}));
    // The next admission has no services.
    try {
      f.HstKabulYukle(kBos);
      QFAIL("no error");
    } catch (const EKorError& e) {
      QCOMPARE(e.Message(), QStringLiteral("Bu hastaya hiçbir işlem yapılmadığından fatura kesilemez!"));
    }
    QVERIFY(p.Messages.isEmpty());
    QCOMPARE(Count(QStringLiteral("TBL_FATURA")), 1);
  }

  void denetimler_data()
  {
    QTest::addColumn<int>("tur");
    QTest::addColumn<QString>("adim");
    QTest::addColumn<QString>("mesaj");
    QTest::newRow("no doctor") << 7 << "doktor"
                               << "error: Doktor ataması yapmadınız !!";
    QTest::newRow("no warehouse") << 7 << "depo0"
                                  << "error: Depo adı seçilmedi !!";
    QTest::newRow("one warehouse twice") << 4 << "depo11"
                                         << "error: Giriş ve Çıkış deposu aynı olamaz !!";
    QTest::newRow("no number") << 7 << "numara"
                               << "error: Fiş no boş olamaz !!";
    QTest::newRow("kind 8 asks for a typed number") << 8 << ""
                                                    << "error: Fiş no boş olamaz !!";
    QTest::newRow("goods without counterparty") << 0 << ""
                                                << "error: Cari kodu veya Unvanı boş olamaz !!";
  }
  void denetimler()
  {
    QFETCH(int, tur);
    QFETCH(QString, adim);
    QFETCH(QString, mesaj);
    TFakePrompter p;
    TFormKurumFaturaF f;
    f.setProperty("FaturaTuru", tur);
    f.show();
    QCOMPARE(f.windowTitle(), SabitAck(SabitTurFaturaTuru, tur));
    QCOMPARE(f.EditFisNo->text().isEmpty(), tur == 8);
    f.EDrAdi->setCurrentIndex(f.EDrAdi->findData(kDoktor));
    if (adim == QLatin1String("doktor"))
      f.EDrAdi->setCurrentIndex(0);
    else if (adim == QLatin1String("depo0"))
      f.EDepo1->setCurrentIndex(0);
    else if (adim == QLatin1String("depo11"))
      f.EDepo2->setCurrentIndex(f.EDepo2->findData(1));
    else if (adim == QLatin1String("numara"))
      f.EditFisNo->clear();
    QVERIFY(!f.KayitBtnClick());
    QCOMPARE(p.Messages, QStringList{mesaj});
    QCOMPARE(Count(QStringLiteral("TBL_FATURA")), 0);
    QCOMPARE(Sayac(7), QStringLiteral("00000004"));
    QCOMPARE(Sayac(0), QStringLiteral("00000010"));
  }

  // Lines at four rates: the fourth shows in no slot, and the save fails whole.
  void dortKdvOrani()
  {
    Hizmet(1, QStringLiteral("Muayene"), 1, 100, 1);
    Hizmet(2, QStringLiteral("Hemogram"), 1, 100, 8);
    Hizmet(3, QStringLiteral("EKG"), 1, 100, 18);
    Hizmet(4, QStringLiteral("Röntgen"), 1, 100, 20);
    TFakePrompter p;
    TFormKurumFaturaF f;
    Ac(f);
    QCOMPARE(f.KDVOran[0], 1.0);
    QCOMPARE(f.KDVOran[2], 18.0);
    QCOMPARE(f.EKdvToplam->text(), QStringLiteral("27,00"));
    QVERIFY(!f.KayitBtnClick());
    QCOMPARE(p.Messages.size(), 1);
    QVERIFY2(p.Messages.first().startsWith(kHataBasi), qPrintable(p.Messages.first()));
    QCOMPARE(Count(QStringLiteral("TBL_FATURA")), 0);
    QCOMPARE(Count(QStringLiteral("TBL_FATURA_SATIR")), 0);
    QCOMPARE(Sayac(7), QStringLiteral("00000004"));
    QVERIFY(f.isVisible());
    QCOMPARE(f.QSatir.RecordCount(), 4);
  }

  // A goods invoice: the firm and the drugs from their pickers, a typed barcode that is not
  // in the drug list is refused and removed.
  void malAlimFaturasi()
  {
    TFakePrompter p;
    TFormKurumFaturaF f;
    f.setProperty("FaturaTuru", 0);
    f.show();
    QCOMPARE(f.EditFisNo->text(), QStringLiteral("00000011"));
    QVERIFY(f.ActionIlacSec->isEnabled());
    OnModal([](QWidget* w) {
      auto* s = qobject_cast<TFormSaticiFirmaSec*>(w);
      QVERIFY(s);
      QCOMPARE(s->windowTitle(), QStringLiteral("[0] Mal Alım Faturası"));
      s->SecExecute();
    });
    f.ActionKartlar->trigger();
    QCOMPARE(f.SaticiRef, 5);
    QCOMPARE(f.ECrKodu->text(), QStringLiteral("F01"));
    QCOMPARE(f.ECrUnvan->text(), QStringLiteral("Selçuk Ecza Deposu"));
    OnModal([](QWidget* w) {
      auto* s = qobject_cast<TFormIlacSec*>(w);
      QVERIFY(s);
      s->Bul();
      s->Grid->selectAll();
      s->SecExecute();
    });
    f.ActionIlacSec->trigger();
    QCOMPARE(Ekran(f, QStringLiteral("STKOD")), (QVariantList{"8690002", "8690001"}));
    QCOMPARE(Ekran(f, QStringLiteral("BIRIM")), (QVariantList{"KUTU", "KUTU"}));
    QCOMPARE(Ekran(f, QStringLiteral("HIZMET_TURU")), (QVariantList{-1, -1}));
    QCOMPARE(f.EAraToplam->text(), QStringLiteral("20,50"));
    // A barcode the drug list does not know.
    f.QSatir.Append();
    f.QSatir.FieldByName(QStringLiteral("STKOD")).SetValue(QStringLiteral("0000"));
    f.QSatir.FieldByName(QStringLiteral("MIKTAR")).SetValue(1);
    f.QSatir.Post();
    QCOMPARE(p.Messages, QStringList{QStringLiteral("error: Girilen ilaç barkodunda kayıt bulunamadı ")});
    QCOMPARE(f.QSatir.RecordCount(), 2);
    SatirDegistir(f, 1, QStringLiteral("MIKTAR"), 4);
    QCOMPARE(f.EAraToplam->text(), QStringLiteral("58,00"));
    f.EDrAdi->setCurrentIndex(f.EDrAdi->findData(kDoktor));
    QVERIFY(f.KayitBtnClick());
    QCOMPARE(Fatura(QStringLiteral("CARI_REF")).toInt(), 5);
    QCOMPARE(Fatura(QStringLiteral("UNVAN")).toString(), QStringLiteral("Selçuk Ecza Deposu"));
    QCOMPARE(Fatura(QStringLiteral("FISNO")).toString(), QStringLiteral("00000011"));
    QCOMPARE(Sayac(0), QStringLiteral("00000011"));
    QCOMPARE(Satirlar(SonFatura(), QStringLiteral("STKREF")), (QVariantList{2, 1}));
    FATURA_DURUMU(Okunan(SonFatura()), TFaturaDurumu::Hesapla(QStringLiteral("00000011"), 0,
                                                              {S("8690002", 1, 8, 8), S("8690001", 4, 12.5, 8)}));
  }

  // A drug of a long name, found by its typed barcode and picked with F4, goes on the line
  // whole and is stored so; a name typed longer than the line takes is refused naming its
  // column and the line keeps the name it had.
  void uzunAd()
  {
    const QString ad = QStringLiteral("ÇOK UZUN ADLI İLAÇ 500 MG FİLM KAPLI TABLET, ŞİŞEDE; ").repeated(5).left(200);
    Exec(QStringLiteral("INSERT INTO TBL_ILAC_TANIM (REF, BARKOD, ADI, BIRIM, SATIS_FIYATI, TIP) VALUES "
                        "(3, '8690003', ?, 'KUTU', 10, 0)"),
         {ad});
    const auto sil = qScopeGuard([this] { Exec(QStringLiteral("DELETE FROM TBL_ILAC_TANIM WHERE REF = 3")); });
    TFakePrompter p;
    TFormKurumFaturaF f;
    f.setProperty("FaturaTuru", 0);
    f.show();
    OnModal([](QWidget* w) { qobject_cast<TFormSaticiFirmaSec*>(w)->SecExecute(); });
    f.ActionKartlar->trigger();
    QCOMPARE(f.SaticiRef, 5);
    OnModal([](QWidget* w) {
      auto* s = qobject_cast<TFormIlacSec*>(w);
      QVERIFY(s);
      TypeText(s->EditBarkod, QStringLiteral("8690003"));
      QTest::mouseClick(s->BtnBul, Qt::LeftButton);
      QTRY_COMPARE(s->QIlac.RecordCount(), 1);
      s->Grid->selectRow(0);
      QTest::mouseClick(s->BtnSec, Qt::LeftButton);
    });
    QVERIFY(EtkinPencere(f.GridSatir));
    QTest::keyClick(f.GridSatir, Qt::Key_F4);
    QTRY_COMPARE(f.QSatir.RecordCount(), 1);
    QCOMPARE(Ekran(f, QStringLiteral("STACIK")), QVariantList{ad});
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join('\n')));
    QWidget* e = HucreyeYaz(f.GridSatir, 0, f.QSatir.FindField(QStringLiteral("STACIK")), ad + QStringLiteral("X"));
    QVERIFY(e);
    QTest::keyClick(e, Qt::Key_Return);
    QTRY_COMPARE(p.Messages, QStringList{QStringLiteral("error: 'Hizmet Adı/İlaç Adı' alanı en çok 200 karakter alabilir; girilen değer 201 karakter.")});
    QCOMPARE(Ekran(f, QStringLiteral("STACIK")), QVariantList{ad});
    p.Messages.clear();
    f.EDrAdi->setCurrentIndex(f.EDrAdi->findData(kDoktor));
    QVERIFY(EtkinPencere(f.GridSatir));
    QTest::keyClick(f.GridSatir, Qt::Key_F2);
    QTRY_COMPARE(p.Messages, QStringList{kKaydedildi});
    QCOMPARE(Satirlar(SonFatura(), QStringLiteral("STACIK")), QVariantList{ad});
  }

  // While a document keeps its number under the counter's lock, another workstation waits
  // for a number of that kind, not of another.
  void sayacKilidi()
  {
    TDM diger;
    diger.Connect(TTestDatabase::ConnectStringWithSchema());
    diger.AppConnection.Exec(QStringLiteral("SET lock_timeout = '300ms'"));
    m_dm->StartTransaction();
    m_dm->FisSayacKilitle(fisturuFatura, 7);
    diger.StartTransaction();
    QCOMPARE(diger.GetFIS(fisturuFatura, 5, true), QStringLiteral("00000001"));
    diger.RollbackTransaction();
    diger.StartTransaction();
    try {
      diger.GetFIS(fisturuFatura, 7, true);
      QFAIL("the counter was not held");
    } catch (const EKorError&) {
    }
    diger.RollbackTransaction();
    m_dm->RollbackTransaction();
    QCOMPARE(Sayac(7), QStringLiteral("00000004"));
  }

  // A price or a quantity typed into a line's cell is read the Turkish way: a price kept with
  // the four decimals the column shows, a quantity whole; otherwise refused naming the column
  // as it was typed. A discount rate outside 0 to 100 is refused as on the patient invoice. The
  // save is pressed with the cell still open (F2, Alt+K, a click on "Kaydet"): the typed value
  // goes in first, and a refused one stops the save with the cell left open. Nothing is stored
  // but what was meant.
  void yazilanFiyat_data()
  {
    QTest::addColumn<QString>("sutun");
    QTest::addColumn<QString>("yazilan");
    QTest::addColumn<QString>("indirim");
    QTest::addColumn<QString>("tus");  // "F2", "Alt+K" or "Kaydet" (a click)
    QTest::addColumn<QString>("mesaj");
    QTest::addColumn<double>("kayitli");  // the column's stored value; 0 when nothing is stored
    const QString belirsiz = QStringLiteral("error: 'Fiyat' alanı için \"%1\" tek bir sayı olarak okunamıyor: binlikleri "
                                            "noktayla, kuruşu virgülle yazın, örneğin 1.234,56.");
    QTest::newRow("1.500") << "FIYAT"
                           << "1.500"
                           << ""
                           << "F2"
                           << "info: Fatura kaydedildi!" << 1500.0;
    QTest::newRow("55, F2") << "FIYAT"
                            << "55"
                            << ""
                            << "F2"
                            << "info: Fatura kaydedildi!" << 55.0;
    QTest::newRow("55, Alt+K") << "FIYAT"
                               << "55"
                               << ""
                               << "Alt+K"
                               << "info: Fatura kaydedildi!" << 55.0;
    QTest::newRow("55, a click") << "FIYAT"
                                 << "55"
                                 << ""
                                 << "Kaydet"
                                 << "info: Fatura kaydedildi!" << 55.0;
    QTest::newRow("the display form") << "FIYAT"
                                      << "1.234,56"
                                      << ""
                                      << "F2"
                                      << "info: Fatura kaydedildi!" << 1234.56;
    QTest::newRow("four decimals") << "FIYAT"
                                   << "12,34567"
                                   << ""
                                   << "F2"
                                   << "info: Fatura kaydedildi!" << 12.3457;
    QTest::newRow("a comma at the end") << "FIYAT"
                                        << "12,"
                                        << ""
                                        << "F2"
                                        << "info: Fatura kaydedildi!" << 12.0;
    QTest::newRow("the English order") << "FIYAT"
                                       << "1,234.56"
                                       << ""
                                       << "F2" << belirsiz.arg(QStringLiteral("1,234.56"))
                                       << 10.0;
    QTest::newRow("inf") << "FIYAT"
                         << "inf"
                         << ""
                         << "F2"
                         << "error: 'Fiyat' alanı için \"inf\" geçerli bir sayı değil."
                         << 10.0;
    QTest::newRow("on iki, Alt+K") << "FIYAT"
                                   << "on iki"
                                   << ""
                                   << "Alt+K"
                                   << "error: 'Fiyat' alanı için \"on iki\" geçerli bir sayı değil." << 10.0;
    QTest::newRow("on iki, a click") << "FIYAT"
                                     << "on iki"
                                     << ""
                                     << "Kaydet"
                                     << "error: 'Fiyat' alanı için \"on iki\" geçerli bir sayı değil." << 10.0;
    QTest::newRow("a quantity of 0,5") << "MIKTAR"
                                       << "0,5"
                                       << ""
                                       << "F2"
                                       << "error: 'Miktar' alanı için \"0,5\" geçerli bir tamsayı değil." << 1.0;
    QTest::newRow("a quantity of 12,") << "MIKTAR"
                                       << "12,"
                                       << ""
                                       << "F2"
                                       << "info: Fatura kaydedildi!" << 12.0;
    QTest::newRow("a quantity of 1.000") << "MIKTAR"
                                         << "1.000"
                                         << ""
                                         << "F2"
                                         << "info: Fatura kaydedildi!" << 1000.0;
    QTest::newRow("a 150 % discount") << "FIYAT"
                                      << "10"
                                      << "150"
                                      << "F2"
                                      << "error: \"İndirim %\" alanına 0 ile 100 arasında bir sayı yazın." << 0.0;
    QTest::newRow("a discount read two ways") << "FIYAT"
                                              << "10"
                                              << "1,5.0"
                                              << "F2"
                                              << "error: \"İndirim %\" alanına 0 ile 100 arasında bir sayı yazın." << 0.0;
  }
  void yazilanFiyat()
  {
    QFETCH(QString, sutun);
    QFETCH(QString, yazilan);
    QFETCH(QString, indirim);
    QFETCH(QString, tus);
    QFETCH(QString, mesaj);
    QFETCH(double, kayitli);
    Hizmet(1, QStringLiteral("Muayene"), 1, 10, 8);
    TFakePrompter p;
    TFormKurumFaturaF f;
    Ac(f);
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.EDrAdi->setCurrentIndex(f.EDrAdi->findData(kDoktor));
    f.EInd1->setText(indirim);
    HucreyeYaz(f.GridSatir, 0, f.QSatir.FindField(sutun), yazilan);
    QWidget* hucre = QApplication::focusWidget();
    QVERIFY(qobject_cast<QLineEdit*>(hucre) && f.GridSatir->viewport()->isAncestorOf(hucre));
    if (tus == QLatin1String("F2"))
      QTest::keyClick(hucre, Qt::Key_F2);
    else if (tus == QLatin1String("Alt+K"))
      QTest::keyClick(hucre, Qt::Key_K, Qt::AltModifier);
    else
      QTest::mouseClick(f.BtnKaydet, Qt::LeftButton);
    QTRY_COMPARE(p.Messages, QStringList{mesaj});
    if (kayitli == 0)
      QCOMPARE(Count(QStringLiteral("TBL_FATURA")), 0);
    else if (mesaj.startsWith(QLatin1String("info"))) {
      QCOMPARE(Satirlar(SonFatura(), sutun).value(0).toDouble(), kayitli);
      const bool fiyat = sutun == QLatin1String("FIYAT");
      FATURA_DURUMU(Okunan(SonFatura()),
                    TFaturaDurumu::Hesapla(QStringLiteral("00000005"), 7, {S("M01", fiyat ? 1 : kayitli, fiyat ? kayitli : 10, 8)}));
      QVERIFY(!f.isVisible());
    } else {
      // Refused: nothing stored, the cell still open with what was typed.
      QCOMPARE(Count(QStringLiteral("TBL_FATURA")), 0);
      QCOMPARE(Ekran(f, sutun), QVariantList{kayitli});
      QCOMPARE(QApplication::focusWidget(), hucre);
      QCOMPARE(qobject_cast<QLineEdit*>(hucre)->text(), yazilan);
    }
  }

  // Typing in the grid: amounts take the decimal comma and the line is computed at once;
  // computed columns take no typing.
  void hucreDuzenleme()
  {
    Hizmet(1, QStringLiteral("Muayene"), 1, 10, 8);
    TFakePrompter p;
    TFormKurumFaturaF f;
    Ac(f);
    QAbstractItemDelegate* d = f.GridSatir->itemDelegate();
    QAbstractItemModel* m = f.GridSatir->model();
    const QModelIndex fiyat = m->index(0, f.QSatir.FindField(QStringLiteral("FIYAT")));
    QVERIFY(!d->createEditor(f.GridSatir->viewport(), {}, m->index(0, f.QSatir.FindField(QStringLiteral("ARATOP")))));
    QWidget* e = d->createEditor(f.GridSatir->viewport(), {}, fiyat);
    QVERIFY(e);
    d->setEditorData(e, fiyat);
    QCOMPARE(qobject_cast<QLineEdit*>(e)->text(), QStringLiteral("10"));
    qobject_cast<QLineEdit*>(e)->setText(QStringLiteral("12,5"));
    d->setModelData(e, m, fiyat);
    QTRY_COMPARE(f.QSatir.State(), TDataSetState::dsBrowse);
    QCOMPARE(Ekran(f, QStringLiteral("ARATOP")), QVariantList{12.5});
    QCOMPARE(f.EToplam->text(), QStringLiteral("13,50"));
    qobject_cast<QLineEdit*>(e)->setText(QStringLiteral("on iki"));
    d->setModelData(e, m, fiyat);
    QCOMPARE(p.Messages, QStringList{QStringLiteral("error: 'Fiyat' alanı için \"on iki\" geçerli bir sayı değil.")});
    QCOMPARE(Ekran(f, QStringLiteral("FIYAT")), QVariantList{12.5});
    delete e;
    // The warehouse transfer takes no prices.
    TFormKurumFaturaF g;
    g.setProperty("FaturaTuru", 4);
    g.show();
    g.ActionSatirEkle->trigger();
    QCOMPARE(g.QSatir.RecordCount(), 1);
    QAbstractItemModel* gm = g.GridSatir->model();
    QVERIFY(!g.GridSatir->itemDelegate()->createEditor(g.GridSatir->viewport(), {}, gm->index(0, g.QSatir.FindField(QStringLiteral("FIYAT")))));
    QWidget* kod = g.GridSatir->itemDelegate()->createEditor(g.GridSatir->viewport(), {}, gm->index(0, g.QSatir.FindField(QStringLiteral("STKOD"))));
    QVERIFY(kod);
    delete kod;
    g.QSatir.Cancel();
  }

  // "Kartlar" of an admission kind picks an admission not yet invoiced and loads it.
  void kartlarHastaKabul()
  {
    Hizmet(1, QStringLiteral("Muayene"), 1, 10, 8);
    TFakePrompter p;
    TFormKurumFaturaF f;
    Kartlar(f, [](TFormHastaBireyselFat* s) {
      QCOMPARE(s->Turu, 7);
      s->Bul();
      QVERIFY(s->QHasta.Locate(QStringLiteral("REF"), kKabul));
      s->Grid->selectRow(s->QHasta.RecNo());
      s->SecExecute();
    });
    QCOMPARE(f.HstKabulRef, kKabul);
    QCOMPARE(f.ECrUnvan->text(), QStringLiteral("AYŞE IŞIK"));
    QCOMPARE(Ekran(f, QStringLiteral("STKOD")), QVariantList{"M01"});
    QCOMPARE(p.Messages, QStringList{});
  }

  // An admission without a register number, chosen by "Kartlar" with its protocol number
  // typed: no document number is offered or stored, and the diagnoses show as their codes
  // (their row keys stored with them, not shown).
  void kartlarBelgesizKabul()
  {
    Exec(QStringLiteral("INSERT INTO TBL_HSTKABUL (REF, KIMLIK_REF, TRH, DURUM, SOS_GUV_REF, BIRIM_REF, DOKTOR_REF, "
                        "DEFTER_KAYIT_NO, ICD_REFLERI, ICD_KODLARI) VALUES (302, 100, '2026-12-12', 1, 1, 50, ?, NULL, "
                        "'3, 4, 5', 'J00, R50, K29')"),
         {kDoktor});
    const auto geri = qScopeGuard([this] {
      init();  // the invoice and the services first
      Exec(QStringLiteral("DELETE FROM TBL_HSTKABUL WHERE REF = 302"));
    });
    Hizmet(1, QStringLiteral("Muayene"), 1, 10, 8, 302);
    TFakePrompter p;
    TFormKurumFaturaF f;
    Kartlar(f, [](TFormHastaBireyselFat* s) {
      s->EditProtokolNo->setFocus();
      QTest::keyClicks(s->EditProtokolNo, QStringLiteral("302"));
      QTest::keyClick(s->EditProtokolNo, Qt::Key_Return);  // one found: taken at once
    });
    QCOMPARE(f.HstKabulRef, 302);
    QCOMPARE(f.EditBelgeNo->text(), QString());
    QVERIFY(f.cxICD_TXT->isVisible());
    QVERIFY(!f.cxICD_REF->isVisible());
    QCOMPARE(f.cxICD_TXT->text(), QStringLiteral("J00, R50, K29"));
    QVERIFY(f.KayitBtnClick());
    QCOMPARE(p.Messages, QStringList{kKaydedildi});
    QCOMPARE(Fatura(QStringLiteral("coalesce(BELGE, '')")).toString(), QString());
    QCOMPARE(Fatura(QStringLiteral("ICD_REF")).toString(), QStringLiteral("3, 4, 5"));
    QCOMPARE(Fatura(QStringLiteral("ICD_TXT")).toString(), QStringLiteral("J00, R50, K29"));
  }

  // A sub-institution's invoice has no admission: its name (from KURUM_ALT_REF) fills both
  // boxes and "Kartlar" is off.
  void altKurumFaturasi()
  {
    Exec(QStringLiteral("INSERT INTO TBL_KURUM_ALT (REF, ACK) VALUES (70, 'MİLLİ EĞİTİM MÜDÜRLÜĞÜ') ON CONFLICT DO NOTHING"));
    Exec(QStringLiteral("INSERT INTO TBL_FATURA (REF, FISNO, TIPI, HSTKABUL_REF, BIRIM_REF, KURUM_ALT_REF, DOKTOR_REF, DEPO_REF) "
                        "VALUES (810, '00000001', 7, 0, 0, 70, ?, 1)"),
         {kDoktor});
    TFormKurumFaturaF f;
    f.FaturaTuru = 7;
    f.FormDegis(810);
    QCOMPARE(f.EKurum->text(), QStringLiteral("MİLLİ EĞİTİM MÜDÜRLÜĞÜ"));
    QCOMPARE(f.EHizmet->text(), QStringLiteral("MİLLİ EĞİTİM MÜDÜRLÜĞÜ"));
    QVERIFY(!f.ActionKartlar->isEnabled());
    QCOMPARE(f.KurumAltRef, 70);
    QCOMPARE(f.KurumBirimRef, 0);
  }

  // An opener that sets the admission before showing the screen hears what the load found.
  void acanaBildirilir()
  {
    TFakePrompter p;
    TFormKurumFaturaF f;
    f.setProperty("FaturaTuru", 7);
    f.setProperty("HastaKabulRef", kBos);
    QCOMPARE(p.Messages, QStringList{QStringLiteral("error: Bu hastaya hiçbir işlem yapılmadığından fatura kesilemez!")});
    QCOMPARE(f.HstKabulRef, 0);
    f.setProperty("HastaKabulRef", 999);
    QCOMPARE(p.Messages.last(), QStringLiteral("error: Hasta kabul kaydı bulunamadı!"));
  }

  void vazgec()
  {
    TFakePrompter p;
    p.Answers = {0, 1};
    TFormKurumFaturaF f;
    f.setProperty("FaturaTuru", 7);
    f.show();
    f.ActionVazgec->trigger();
    QVERIFY(f.isVisible());
    f.ActionVazgec->trigger();
    QVERIFY(!f.isVisible());
    QCOMPARE(p.Messages, (QStringList{QStringLiteral("confirm: Faturayı kaydetmeden çıkmak istiyor musunuz?"),
                                      QStringLiteral("confirm: Faturayı kaydetmeden çıkmak istiyor musunuz?")}));
  }

  // The entry's work without a window: the admission's services become lines (one a code, the
  // quantities summed), their amounts and the totals with the VAT slots are worked out, the
  // checks refuse what the screen refuses, and the save stores the invoice with its number
  // from the counter; a correction keeps it and writes the lines again.
  void penceresizKayit()
  {
    namespace I = KurumFaturaIslem;
    Hizmet(1, QStringLiteral("Muayene"), 1, 40, 8);
    Hizmet(2, QStringLiteral("Hemogram"), 1, 25, QVariant());
    Hizmet(1, QStringLiteral("Muayene"), 2, 45, 8);
    Hizmet(3, QStringLiteral("EKG"), 1, 10, 18);
    const QList<I::THizmetSatiri> hizmetler = I::HizmetSatirlari(*m_dm, kKabul);
    QStringList okunan;
    for (const I::THizmetSatiri& h : hizmetler)
      okunan << QStringLiteral("%1 %2x%3 %4%").arg(h.Kod).arg(h.Miktar).arg(h.Fiyat).arg(h.Kdv);
    QCOMPARE(okunan, (QStringList{"M01 3x40 8%", "L01 1x25 8%", "E01 1x10 18%"}));
    QVERIFY(I::HizmetSatirlari(*m_dm, kBos).isEmpty());
    const I::THastaKabul k = I::HastaKabulOku(*m_dm, kKabul);
    QVERIFY(k.Var);
    QCOMPARE(k.Unvan, QStringLiteral("AYŞE IŞIK"));
    QCOMPARE(k.KurumAck, QStringLiteral("SAĞLIK BAKANLIĞI"));
    QVERIFY(!I::KabulFaturasi(*m_dm, kKabul).Var);

    I::TFatura f;
    f.Tur = 7;
    f.Teklif = Fatura::FisNoTeklif(*m_dm, 7);
    f.FisNo = f.Teklif;
    f.Tarih = QDate(2026, 12, 12);
    f.Unvan = k.Unvan;
    f.CariRef = kKabul;
    f.Depo1 = 1;
    f.DoktorRef = kDoktor;
    f.HstKabulRef = kKabul;
    f.KimlikRef = k.KimlikRef;
    f.KurumBirimRef = k.BirimRef;
    QList<I::TToplamSatiri> toplam;
    int sira = 0;
    for (const I::THizmetSatiri& h : hizmetler) {
      const TFaturaSatirTutari t = I::SatirTutari(h.Miktar, h.Fiyat, 0, 0, h.Kdv);
      I::TSatir l;
      l.StkRef = h.HizmetRef;
      l.Sira = ++sira;
      l.StKod = h.Kod;
      l.StAcik = h.Ack;
      l.Birim = QStringLiteral("ADET");
      l.Miktar = h.Miktar;
      l.Fiyat = h.Fiyat;
      l.Kdv = h.Kdv;
      l.Aratop = t.Aratop;
      l.TopInd = t.TopInd;
      l.TopKdv = t.TopKdv;
      l.Toplam = t.Toplam;
      f.Satirlar << l;
      toplam.append({t.Aratop, t.TopInd, double(h.Kdv)});
    }
    const I::TToplamlar t = I::Toplamla(toplam);
    QCOMPARE(t.AraToplam, 155.0);
    QCOMPARE(t.Kdv, 13.4);  // 8 % of 145, 18 % of 10
    QCOMPARE(t.Toplam, 168.4);
    QCOMPARE(t.Dilimler.Oran[0], 8.0);
    QCOMPARE(t.Dilimler.Oran[1], 18.0);
    QCOMPARE(t.Dilimler.Oran[2], -1.0);

    // The checks, each on its own: nothing is written.
    const auto red = [&](const std::function<void(I::TFatura&)>& bozan) {
      I::TFatura b = f;
      bozan(b);
      try {
        I::Denetle(*m_dm, b);
      } catch (const I::ENumaraKullanilmis& e) {
        return QStringLiteral("info: ") + KorUserMessage(e);
      } catch (const EKorError& e) {
        return KorUserMessage(e);
      }
      return QString();
    };
    QCOMPARE(red([](I::TFatura&) {}), QString());
    QCOMPARE(red([](I::TFatura& b) { b.DoktorRef = 0; }), QStringLiteral("Doktor ataması yapmadınız !!"));
    QCOMPARE(red([](I::TFatura& b) { b.Depo1 = 0; }), QStringLiteral("Depo adı seçilmedi !!"));
    QCOMPARE(red([](I::TFatura& b) { b.Depo2 = 1; }), QStringLiteral("Giriş ve Çıkış deposu aynı olamaz !!"));
    QCOMPARE(red([](I::TFatura& b) { b.FisNo.clear(); }), QStringLiteral("Fiş no boş olamaz !!"));
    QCOMPARE(red([](I::TFatura& b) { b.Tur = 0; b.CariKodu.clear(); }), QStringLiteral("Cari kodu veya Unvanı boş olamaz !!"));
    QCOMPARE(red([](I::TFatura& b) { b.IcdTxt = QString(51, QLatin1Char('J')); }),
             QStringLiteral("\"ICD Kodları\" en çok 50 karakter olabilir."));
    QCOMPARE(Count(QStringLiteral("TBL_FATURA")), 0);

    int kayit = 0;
    QCOMPARE(I::Kaydet(*m_dm, f, &kayit), QStringLiteral("00000005"));
    QCOMPARE(f.FaturaRef, kayit);
    QCOMPARE(Sayac(7), QStringLiteral("00000005"));
    FATURA_DURUMU(Okunan(kayit), TFaturaDurumu::Hesapla(QStringLiteral("00000005"), 7,
                                                        {S("M01", 3, 40, 8), S("L01", 1, 25, 8), S("E01", 1, 10, 18)}));
    QCOMPARE(Okunan(kayit).Tutar, 168.4);
    // A typed number another invoice of the kind has is refused as the screen says it.
    QCOMPARE(red([](I::TFatura& b) { b.Duzeltme = false; b.Teklif.clear(); }), QStringLiteral("info: Bu fiş no daha önce kullanılmış!"));

    // The admission's invoice is found again; corrected, it keeps its number, its lines are
    // written again and the counter stays.
    const I::TKabulFaturasi var = I::KabulFaturasi(*m_dm, kKabul);
    QVERIFY(var.Var);
    QCOMPARE(var.Ref, kayit);
    I::TFatura d = f;
    d.Duzeltme = true;
    d.Teklif.clear();
    d.EskiFisNo = var.FisNo;
    d.Satirlar.removeLast();
    QCOMPARE(I::Kaydet(*m_dm, d), QStringLiteral("00000005"));
    QCOMPARE(Count(QStringLiteral("TBL_FATURA")), 1);
    QCOMPARE(Satirlar(kayit, QStringLiteral("STKOD")), (QVariantList{"M01", "L01"}));
    QCOMPARE(Okunan(kayit).Tutar, 156.6);
    QCOMPARE(Sayac(7), QStringLiteral("00000005"));
  }
};

QTEST_MAIN(TestKurumFaturaF)
#include "test_kurumfaturaf.moc"
