// The invoice and accrual routines of the domain on the real schema: the accrual's steps as
// one table (allowed and refused, in memory and stored), a closing and its cancel with the
// invoices they take, the print count, the lines taken away, and the bulk invoice's mark on
// the admissions no invoice covers yet.
#include "DM.h"
#include "Fatura.h"
#include "KorError.h"
#include "Tahakkuk.h"
#include "TestDatabase.h"
#include "TestSql.h"

#include <QTest>
#include <functional>

class TestFaturaTahakkuk : public QObject, TTestSql {
  Q_OBJECT

  static QString Red(const std::function<void()>& f)
  {
    try {
      f();
    } catch (const EKorError& e) {
      return KorUserMessage(e);
    }
    return QString();
  }
  void Fatura(int ref, int birim, double tutar, const QVariant& kapano = QVariant(), const QString& trh = QStringLiteral("2026-02-10"))
  {
    Exec(QStringLiteral("INSERT INTO TBL_FATURA (REF, FISNO, TIPI, BIRIM_REF, TUTAR, TRH, AK, ODEME, HSTKABUL_REF, KAPANO, YAZDIR) "
                        "VALUES (?, ?, 7, ?, ?, ?::timestamp, ?, 0, -1, ?, 1)"),
         {ref, QString::number(ref), birim, tutar, trh, kapano.isNull() ? 0 : 1, kapano});
  }
  QString Faturalar()
  {
    return Value(QStringLiteral("SELECT string_agg(REF || ':' || COALESCE(AK, -1) || ':' || COALESCE(KAPANO::bigint, -1) || ':' || "
                                "COALESCE(ODEME, -1), ' ' ORDER BY REF) FROM TBL_FATURA WHERE REF BETWEEN 9001 AND 9099"))
        .toString();
  }
  Tahakkuk::TKapama Grup(int adet, double toplam)
  {
    Tahakkuk::TKapama k;
    k.KurumAltRef = 901;
    k.OkulTipi = 93;
    k.Ilk = QDateTime(QDate(2026, 2, 1), QTime(0, 0));
    k.Son = QDateTime(QDate(2026, 3, 1), QTime(0, 0));
    k.Adet = adet;
    k.ListeToplami = toplam;
    k.IslemTrh = QDate(2026, 3, 2);
    k.Bugun = QDate(2026, 3, 3);
    k.DamgaOran = 0.01;
    k.Toplam = toplam;
    k.Damga = 1.5;
    k.Net = toplam - 1.5;
    k.Ek[2] = QStringLiteral("şubat");
    return k;
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_faturatahakkuk"));
  }
  void init()
  {
    m_dm->StartTransaction();
    Exec(QStringLiteral("INSERT INTO TBL_KURUM_ALT (REF, ACK) VALUES (901, 'ALT KURUM'), (902, 'BAŞKA')"));
    Exec(QStringLiteral("INSERT INTO TBL_KURUM_BRM_TUR (REF, ACK) VALUES (93, 'İLKOKUL')"));
    Exec(QStringLiteral("INSERT INTO TBL_KURUM_BRM (REF, ACK, ALT_KURUM_REF, TUR) VALUES (911, 'BİRİM', 901, 93), (912, 'ÖTEKİ', 902, 93)"));
  }
  void cleanup()
  {
    while (m_dm->TransactionCount > 0)
      m_dm->RollbackTransaction();
  }

  // Each step from each state: the state it leaves, or refused (-2). Stored: the payment and
  // the cancel on an accrual row in the state (none: no row), the row and its invoice after.
  void adimlar_data()
  {
    QTest::addColumn<int>("adim");
    QTest::addColumn<int>("once");
    QTest::addColumn<int>("sonra");
    using T = Tahakkuk::TAdim;
    const int red = -2;
    const struct {
      const char* ad;
      T adim;
      int once, sonra;
    } kDurumlar[] = {
        {"close a new one", T::Kapandi, Tahakkuk::Yok, Tahakkuk::Bekliyor},
        {"no second closing on a number", T::Kapandi, Tahakkuk::Bekliyor, red},
        {"no closing on a paid one", T::Kapandi, Tahakkuk::Odendi, red},
        {"pay one awaiting", T::Odendi, Tahakkuk::Bekliyor, Tahakkuk::Odendi},
        {"no payment twice", T::Odendi, Tahakkuk::Odendi, red},
        {"no payment without an accrual", T::Odendi, Tahakkuk::Yok, red},
        {"cancel one awaiting", T::IptalEdildi, Tahakkuk::Bekliyor, Tahakkuk::Yok},
        {"cancel a paid one", T::IptalEdildi, Tahakkuk::Odendi, Tahakkuk::Yok},
        {"no cancel without an accrual", T::IptalEdildi, Tahakkuk::Yok, red},
    };
    for (const auto& d : kDurumlar)
      QTest::newRow(d.ad) << int(d.adim) << d.once << d.sonra;
  }
  void adimlar()
  {
    QFETCH(int, adim);
    QFETCH(int, once);
    QFETCH(int, sonra);
    const auto a = Tahakkuk::TAdim(adim);
    QCOMPARE(Tahakkuk::Izinli(a, once), sonra != -2);
    if (sonra == -2)
      QVERIFY(!Red([&] { Tahakkuk::Sonraki(a, once, 950); }).isEmpty());
    else
      QCOMPARE(Tahakkuk::Sonraki(a, once, 950), sonra);
    if (a == Tahakkuk::TAdim::Kapandi)
      return;  // a closing takes a new number: closing() below
    if (once != Tahakkuk::Yok)
      Exec(QStringLiteral("INSERT INTO TBL_TAHAK (REF, KAPANO, HIZMET_REF, ODEME, DURUM) VALUES (950, 950, 901, ?, 0)"), {once});
    Fatura(9001, 911, 40, once != Tahakkuk::Yok ? QVariant(950) : QVariant());
    const QString hata = Red([&] {
      if (a == Tahakkuk::TAdim::Odendi)
        Tahakkuk::Ode(*m_dm, 950);
      else
        QCOMPARE(Tahakkuk::IptalEt(*m_dm, 950), 1);
    });
    if (sonra == -2) {
      QVERIFY2(hata.startsWith(QStringLiteral("950 numaralı tahakkukun durumu \"")), qPrintable(hata));
      QCOMPARE(Tahakkuk::Durumu(*m_dm, 950), once);
      QCOMPARE(Faturalar(), once != Tahakkuk::Yok ? QStringLiteral("9001:1:950:0") : QStringLiteral("9001:0:-1:0"));
    } else {
      QCOMPARE(hata, QString());
      QCOMPARE(Tahakkuk::Durumu(*m_dm, 950), sonra);
      QCOMPARE(Faturalar(), sonra == Tahakkuk::Yok ? QStringLiteral("9001:0:0:0") : QStringLiteral("9001:1:950:0"));
    }
  }

  // The group's open invoices close under the new number; another sub-institution's, a closed
  // one and one out of the period stay. A group changed since it was listed closes nothing.
  void closing()
  {
    Fatura(9001, 911, 40);
    Fatura(9002, 911, 60.25);
    Fatura(9003, 912, 70);
    Fatura(9004, 911, 80, QVariant(), QStringLiteral("2026-03-01"));
    const int bos = Value(QStringLiteral("SELECT count(*) FROM TBL_TAHAK")).toInt();
    // The invoices take their unit's type first, as the closing screen has them do.
    QVERIFY(Fatura::BirimTurleriniTamamla(*m_dm) >= 4);
    const QString degisti = Red([&] { Tahakkuk::Kapat(*m_dm, Grup(3, 170.25)); });
    QCOMPARE(degisti, QStringLiteral("Grubun faturaları listelendikten sonra değişmiş; liste yenilendi, tekrar deneyiniz."));
    QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM TBL_TAHAK")).toInt(), bos);
    QCOMPARE(Faturalar(), QStringLiteral("9001:0:-1:0 9002:0:-1:0 9003:0:-1:0 9004:0:-1:0"));

    const int beklenen = Tahakkuk::KapamaNo(*m_dm, false);
    const Tahakkuk::TKapamaSonucu r = Tahakkuk::Kapat(*m_dm, Grup(2, 100.25));
    QCOMPARE(r.No, beklenen);
    QCOMPARE(r.Kapatilan, 2);
    QCOMPARE(Faturalar(), QStringLiteral("9001:1:%1:0 9002:1:%1:0 9003:0:-1:0 9004:0:-1:0").arg(r.No));
    QCOMPARE(Value(QStringLiteral("SELECT string_agg(DISTINCT KAPATARIH::date::text, ',') FROM TBL_FATURA WHERE KAPANO = ?"), {r.No})
                 .toString(),
             QStringLiteral("2026-03-03"));
    QCOMPARE(Value(QStringLiteral("SELECT concat_ws('|', KAPANO::bigint, HIZMET_REF, ISLEM_TRH::date, AY, YILI, BUTCE_ACK, TURU, TOPLAM, "
                                  "DAMGA_TOP, NET_ODENECEK, EK3, ODEME, OKUL_TIPI) FROM TBL_TAHAK WHERE REF = ?"),
                   {r.No})
                 .toString(),
             QStringLiteral("%1|901|2026-03-02|3|2026|Mar-2026|FATURA|100.25|1.5|98.75|şubat|0|93").arg(r.No));
    QCOMPARE(Tahakkuk::Durumu(*m_dm, r.No), Tahakkuk::Bekliyor);
    // The next number passes the one given.
    QCOMPARE(Tahakkuk::KapamaNo(*m_dm, false), r.No + 1);
  }

  // Printing counts on what is stored; the lines of an open invoice go, a closed one's stay.
  void printAndLines()
  {
    Exec(QStringLiteral("INSERT INTO TBL_TAHAK (REF, KAPANO, HIZMET_REF, ODEME, DURUM) VALUES (950, 950, 901, 0, 0)"));
    Fatura(9001, 911, 40);
    Fatura(9002, 911, 60);
    Exec(QStringLiteral("INSERT INTO TBL_FATURA_SATIR (REF, FISREF, SATIR, MIKTAR, FIYAT, TOPLAM) VALUES "
                        "(90011, 9001, 1, 1, 40, 40), (90012, 9001, 2, 1, 0, 0), (90021, 9002, 1, 1, 60, 60)"));
    Exec(QStringLiteral("UPDATE TBL_FATURA SET AK = 1, KAPANO = 950 WHERE REF = 9002"));
    QCOMPARE(Fatura::YazdirmaSay(*m_dm, 9001), 2);
    QCOMPARE(Fatura::YazdirmaSay(*m_dm, 9002), 2);  // a closed invoice is still printed
    QCOMPARE(Value(QStringLiteral("SELECT YAZDIR FROM TBL_FATURA WHERE REF = 9001")).toInt(), 2);
    QVERIFY(!Red([&] { Fatura::YazdirmaSay(*m_dm, 9098); }).isEmpty());
    QCOMPARE(Fatura::SatirlariSil(*m_dm, 9001), 2);
    const int seviye = m_dm->TransactionCount;
    QString hata;
    {
      TKorTransaction islem(*m_dm);
      hata = Red([&] { Fatura::SatirlariSil(*m_dm, 9002); });
    }
    QCOMPARE(m_dm->TransactionCount, seviye);
    QVERIFY2(hata.contains(QStringLiteral("kapatılmış faturanın satırları değiştirilemez")), qPrintable(hata));
    QCOMPARE(Value(QStringLiteral("SELECT string_agg(REF::text, ',' ORDER BY REF) FROM TBL_FATURA_SATIR WHERE FISREF IN (9001, 9002)"))
                 .toString(),
             QStringLiteral("90021"));
  }

  // The bulk mark takes the period's admissions of the sub-institution's units that have
  // service lines and no invoice yet, once.
  void bulkMark()
  {
    const auto kabul = [&](int ref, int birim, const QString& trh) {
      Exec(QStringLiteral("INSERT INTO TBL_HSTKABUL (REF, BIRIM_REF, TRH) VALUES (?, ?, ?::timestamp)"), {ref, birim, trh});
      Exec(QStringLiteral("INSERT INTO TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, KURUM_TUTAR) VALUES (?, ?, 10)"), {ref * 10, ref});
    };
    kabul(9201, 911, QStringLiteral("2026-02-03"));
    kabul(9202, 911, QStringLiteral("2026-02-28 23:00"));
    kabul(9203, 912, QStringLiteral("2026-02-03"));                                                           // another sub-institution
    kabul(9204, 911, QStringLiteral("2026-03-01"));                                                           // after the period
    kabul(9205, 911, QStringLiteral("2026-02-04"));                                                           // invoiced on its own
    Exec(QStringLiteral("INSERT INTO TBL_HSTKABUL (REF, BIRIM_REF, TRH) VALUES (9206, 911, '2026-02-05')"));  // no services
    Exec(QStringLiteral("INSERT INTO TBL_FATURA (REF, FISNO, TIPI, HSTKABUL_REF, TRH) VALUES (9005, '9005', 7, 9205, '2026-02-04')"));
    Exec(QStringLiteral("INSERT INTO TBL_FATURA (REF, FISNO, TIPI, KURUM_ALT_REF, HSTKABUL_REF, TRH) VALUES "
                        "(9006, '9006', 7, 901, -1, '2026-03-01'), (9007, '9007', 7, 901, -1, '2026-03-01')"));
    const QDateTime ilk(QDate(2026, 2, 1), QTime(0, 0)), son(QDate(2026, 3, 1), QTime(0, 0));
    QCOMPARE(Fatura::TopluFaturayaAl(*m_dm, 9006, 901, ilk, son), 2);
    QCOMPARE(Fatura::TopluFaturayaAl(*m_dm, 9007, 901, ilk, son), 0);
    QCOMPARE(Value(QStringLiteral("SELECT string_agg(REF || ':' || COALESCE(TOPLU_FATURA_REF, 0), ' ' ORDER BY REF) FROM TBL_HSTKABUL "
                                  "WHERE REF BETWEEN 9201 AND 9206"))
                 .toString(),
             QStringLiteral("9201:9006 9202:9006 9203:0 9204:0 9205:0 9206:0"));
    QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM TBL_HSTKABUL HK WHERE HK.REF BETWEEN 9201 AND 9206 AND ") +
                   Fatura::FaturasizKabulSql().replace(QStringLiteral(":ILKTRH"), QStringLiteral("'2026-02-01'")).replace(QStringLiteral(":SONTRH"), QStringLiteral("'2026-03-01'")))
                 .toInt(),
             2);  // 9203 and 9206: the list still offers them
  }
};

QTEST_MAIN(TestFaturaTahakkuk)
#include "test_faturatahakkuk.moc"
