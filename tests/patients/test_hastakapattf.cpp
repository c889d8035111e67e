// Bulk closing: which admissions are listed and preselected, what ticking refuses, the
// closing with its transfer rows as the single closing writes them, and a failure that
// leaves the admissions before it closed and its own untouched.
#include "KorBars.h"
#include "CariHesap.h"
#include "CurrentParam.h"
#include "DM.h"
#include "FakeUser.h"
#include "KotuGirdi.h"
#include "HastaKapatTF.h"
#include "KorDataModel.h"
#include "TestDatabase.h"
#include "TestSql.h"

#include <QAbstractButton>
#include <QAction>
#include <QPushButton>
#include <QDateEdit>
#include <QTableView>
#include <QTest>

class TestHastaKapatTF : public QObject, TTestSql {
  Q_OBJECT
  QDate m_bugun;


  // The movements of an admission's closing, without keys and its own numbers.
  QString Hareketler(int ref)
  {
    return Value(QStringLiteral(
                     "select coalesce(string_agg(concat_ws('|', C.TIP, C.TUTAR, C.BORC, C.ALACAK, C.KAYNAK_TIP, "
                     "case when C.KAYNAK_TIP = 2 then 'ilk' else C.KAYNAK_REF::text end, "
                     "replace(C.ACK1, ?::text, 'N'), C.ODEME_TUR_REF, C.DURUM, C.FIS, C.ACK2, C.TRH::date = current_date), ';' "
                     "order by C.REF), '') from TBL_CHISLEM C where (C.CARI_REF = ? and C.TIP = 0 and C.ACK1 like 'Borcun%') "
                     "or (C.TIP = 40 and C.KAYNAK_REF in (select X.REF from TBL_CHISLEM X where X.CARI_REF = ? and X.TIP = 0))"),
                 {QString::number(ref), ref, ref})
        .toString();
  }
  // The range typed, then "Bul".
  void Hazirla(TFormHastaKapatTF& f)
  {
    f.show();
    KutuyaYaz(f.EditIlkTrh, m_bugun.addDays(-3).toString(QStringLiteral("ddMMyyyy")));
    KutuyaYaz(f.EditSonTrh, m_bugun.toString(QStringLiteral("ddMMyyyy")));
    for (QAbstractButton* b : f.findChildren<QAbstractButton*>())
      if (CaptionTemizle(b->text()) == QLatin1String("Bul"))
        QTest::mouseClick(b, Qt::LeftButton);
  }
  int Satir(TFormHastaKapatTF& f, int ref)
  {
    for (int r = 0; r < f.TableHasta.RecordCount(); ++r)
      if (f.TableHasta.ValueAt(r, f.TableHasta.FindField(QStringLiteral("REF"))).toInt() == ref)
        return r;
    return -1;
  }
  bool Secili(TFormHastaKapatTF& f, int ref)
  {
    return f.TableHasta.ValueAt(Satir(f, ref), f.TableHasta.FindField(QStringLiteral("SECIM"))).toBool();
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_hastakapattf"));
    m_bugun = QDate::currentDate();
    CurrentUser.Ref = 77;
    Exec(QStringLiteral("insert into TBL_SOSYAL_GUVENCE (REF, ACK, SIRANO) values (1, 'SGK', 1)"));
    Exec(QStringLiteral("insert into TBL_KURUM_BRM (REF, KOD, ACK) values (5, 'M', 'MUHASEBE')"));
    Exec(QStringLiteral("insert into TBL_KIMLIK (REF, ADI, SOYADI) values (1, 'AYŞE', 'KAYA'), (2, 'ALİ', 'ŞEN')"));
    const QDateTime gun(m_bugun, QTime(23, 30));
    const QDateTime eski(m_bugun.addDays(-2), QTime(8, 0));
    // 11 nothing owed, no unit; 12 owes, no unit; 13 a unit, nothing owed; 14 and 15 a unit
    // and 50 owed; 16 not closed; 17 outside the range.
    Exec(QStringLiteral("insert into TBL_HSTKABUL (REF, KIMLIK_REF, TRH, SAAT, DURUM, SOS_GUV_REF, BIRIM_REF, KAPATMA_TRH, "
                        "KAPATMA_SAAT, KAPATMA_PERSONEL_REF) values "
                        "(11, 1, ?, '08:00', 1, 1, NULL, ?, '09:00', 1), (12, 1, ?, '08:00', 1, 1, 0, ?, '09:00', 1), "
                        "(13, 2, ?, '08:00', 1, 1, 5, ?, '09:00', 1), (14, 2, ?, '23:30', 1, 1, 5, ?, '09:00', 1), "
                        "(15, 2, ?, '08:00', 1, 1, 5, ?, '09:00', 1), (16, 1, ?, '08:00', 0, 1, 5, NULL, NULL, NULL), "
                        "(17, 1, '2001-01-01', '08:00', 1, 1, 5, '2001-01-01', '09:00', 1)"),
         {eski, eski, eski, eski, eski, eski, gun, eski, eski, eski, eski});
    Exec(QStringLiteral("insert into TBL_CHISLEM (REF, TIP, CARI_REF, TUTAR, BORC, ALACAK, DURUM) values "
                        "(1, 0, 12, 30, 30, 0, 0), (2, 0, 13, 20, 20, 0, 0), (3, 10, 13, -20, 0, 20, 0), "
                        "(4, 0, 14, 80, 80, 0, 0), (5, 10, 14, -30, 0, 30, 0), (6, 0, 15, 80, 80, 0, 0), "
                        "(7, 10, 15, -30, 0, 30, 0)"));
  }

  // The Part's cases: what is listed, preselected, refused and closed, with which rows.
  void listsAndCloses()
  {
    TFakePrompter p;
    TFormHastaKapatTF f;
    f.show();
    QCOMPARE(f.EditIlkTrh->date(), m_bugun.addDays(-30));
    QCOMPARE(f.EditSonTrh->date(), m_bugun);
    QVERIFY(!f.ActionKaydet->isEnabled());
    Hazirla(f);
    QVERIFY(f.ActionKaydet->isEnabled());
    QCOMPARE(f.TableHasta.RecordCount(), 5);  // 16 is open, 17 outside; 14, late on the last day, counts
    QCOMPARE(Satir(f, 16), -1);
    struct {
      int ref;
      bool secili;
      double bakiye;
    } const beklenen[] = {{11, true, 0}, {12, false, 30}, {13, true, 0}, {14, true, 50}, {15, true, 50}};
    for (const auto& b : beklenen) {
      QVERIFY2(Satir(f, b.ref) >= 0, qPrintable(QString::number(b.ref)));
      QCOMPARE(Secili(f, b.ref), b.secili);
      QCOMPARE(f.TableHasta.ValueAt(Satir(f, b.ref), f.TableHasta.FindField(QStringLiteral("BAKIYE"))).toDouble(), b.bakiye);
    }
    // Ticked with Space on "Seç": the one that owes with no unit is refused.
    QAbstractItemModel* m = f.DBGrid->model();
    const int secim = f.TableHasta.FindField(QStringLiteral("SECIM"));
    const auto bosluk = [&](int ref) {
      f.DBGrid->setFocus();
      f.DBGrid->setCurrentIndex(m->index(Satir(f, ref), secim));
      QTest::keyClick(f.DBGrid, Qt::Key_Space);
    };
    bosluk(12);
    QCOMPARE(p.Messages, QStringList{QStringLiteral("warning: Borcu olan hastayı kapatamazsınız!")});
    QVERIFY(!Secili(f, 12));
    // 15 is left out by hand: the single closing gets it, for the rows to compare.
    bosluk(15);
    QVERIFY(!Secili(f, 15));
    p.Messages.clear();
    QTest::mouseClick(f.BtnKaydet, Qt::LeftButton);
    QCOMPARE(p.Messages, QStringList{QStringLiteral("info: 3 hasta kapatıldı.")});
    for (int ref : {11, 13, 14}) {
      QCOMPARE(Value(QStringLiteral("select KAPATMA_TRH::date from TBL_HSTKABUL where REF = ?"), {ref}).toDate(), m_bugun);
      QCOMPARE(Value(QStringLiteral("select KAPATMA_PERSONEL_REF from TBL_HSTKABUL where REF = ?"), {ref}).toInt(), 77);
      QCOMPARE(Value(QStringLiteral("select DURUM from TBL_HSTKABUL where REF = ?"), {ref}).toInt(), 1);
    }
    QCOMPARE(Value(QStringLiteral("select KAPATMA_TRH::date from TBL_HSTKABUL where REF = 12")).toDate(), m_bugun.addDays(-2));
    QCOMPARE(Value(QStringLiteral("select SONTRH::date from TBL_KIMLIK where REF = 2")).toDate(), m_bugun);
    QCOMPARE(Hareketler(11), QString());
    QCOMPARE(Hareketler(13), QString());  // nothing owed: the single closing moves nothing either
    const QString bulk = Hareketler(14);
    QCOMPARE(bulk, QStringLiteral("0|-50|0|50|Borcun kuruma transferi|-1|0|||t;"
                                  "40|50|50|0|2|ilk|Hasta borcunun kurum hesabına aktarılması (N)|-1|0|||t"));
    CariHesap::KapanisTransferi(*m_dm, 15);
    QCOMPARE(Hareketler(15), bulk);
  }

  // A failure on the second of three: the first stays closed with its rows, the second is
  // untouched, the third not reached.
  void failureStopsTheRun()
  {
    Exec(QStringLiteral("update TBL_HSTKABUL set KAPATMA_TRH = '2001-01-02', BIRIM_REF = 5 where REF in (11, 12, 13)"));
    Exec(QStringLiteral("delete from TBL_CHISLEM where TIP = 40 or ACK1 like 'Borcun%'"));
    Exec(QStringLiteral("update TBL_HSTKABUL set TRH = ? where REF in (11, 12, 13)"), {QDateTime(m_bugun, QTime(1, 0))});
    Exec(QStringLiteral("update TBL_HSTKABUL set TRH = '2001-01-01' where REF in (14, 15)"));
    Exec(QStringLiteral("insert into TBL_CHISLEM (REF, TIP, CARI_REF, TUTAR, BORC, ALACAK, DURUM) values "
                        "(21, 0, 11, 5, 5, 0, 0)"));
    Exec(QStringLiteral("alter table TBL_CHISLEM add constraint TEST_KAPAT_HATA check (CARI_REF is null or CARI_REF <> 12 "
                        "or ACK1 is null or ACK1 not like 'Borcun%')"));
    TFakePrompter p;
    TFormHastaKapatTF f;
    Hazirla(f);
    QCOMPARE(f.TableHasta.RecordCount(), 3);
    f.ActionKaydetExecute();
    Exec(QStringLiteral("alter table TBL_CHISLEM drop constraint TEST_KAPAT_HATA"));
    QCOMPARE(p.Messages.size(), 1);
    QVERIFY2(p.Last().startsWith(QStringLiteral("error: 12 numaralı protokol kapatılamadı")), qPrintable(p.Last()));
    QCOMPARE(Value(QStringLiteral("select KAPATMA_TRH::date from TBL_HSTKABUL where REF = 11")).toDate(), m_bugun);
    QCOMPARE(Hareketler(11).count(QLatin1Char(';')), 1);
    for (int ref : {12, 13})
      QCOMPARE(Value(QStringLiteral("select KAPATMA_TRH::date from TBL_HSTKABUL where REF = ?"), {ref}).toDate(),
               QDate(2001, 1, 2));
    QCOMPARE(Hareketler(12), QString());
  }
};

QTEST_MAIN(TestHastaKapatTF)
#include "test_hastakapattf.moc"
