// The admissions list's invoicing: every listed admission one invoice with the dialog's
// numbers, the counter following, a failing admission alone rolled back; the invoice print;
// the repricing of service lines with their debt and share rows.
#include "CurrentParam.h"
#include "DM.h"
#include "EkranYok.h"
#include "FakeUser.h"
#include "FaturaBosalt.h"
#include "FaturalandirHepsi.h"
#include "HstKabulFatura.h"
#include "HstKabulG.h"
#include "KayitliEkran.h"
#include "OnModal.h"
#include "ParaDurumu.h"
#include "QueryF.h"
#include "ScreenRegistry.h"
#include "TestDatabase.h"
#include "TestSql.h"

#include <QAction>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <optional>

class TestHstKabulFatura : public QObject, TTestSql {
  Q_OBJECT

  // The list on the three admissions of the invoicing fixture.
  void Listele(TFormHstKabulG& g)
  {
    g.AramaKriterleri({{QStringLiteral("ComboIslemKayitDurumu"), 9}});
    g.EditSehir->setText(QStringLiteral("TBL_HSTKABUL.REF between 201 and 203"));
    g.ActionBul->trigger();
  }
  // Answers the dialog with a first number and a date.
  static void Dialog(const QString& no, const QDate& trh, QString* onerilen = nullptr)
  {
    OnModal([=](QWidget* w) {
      auto* d = qobject_cast<TFormFaturalandirHepsi*>(w);
      QVERIFY(d);
      if (onerilen)
        *onerilen = d->EditIlkFatura->text();
      d->EditIlkFatura->setText(no);
      d->EditIlkTrh->setDate(trh);
      d->accept();
    });
  }
  void Temizle()
  {
    Exec(QStringLiteral("delete from TBL_FATURA_SATIR where FISREF is null"));
    FaturalariBosalt(m_dm->AppConnection, QStringLiteral("REF <> 9"));
    Exec(QStringLiteral("delete from TBL_FISSAYAC_ALINAN"));
    Exec(QStringLiteral("delete from TBL_FISSAYAC"));
    Exec(QStringLiteral("insert into TBL_FATURA (REF, FISNO, TIPI, HSTKABUL_REF) values (1, 'K1', 6, 202)"));
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_hstkabulfatura"));
    const QDateTime gun(m_dm->ServerDate().date(), QTime(9, 0));
    Exec(QStringLiteral("insert into TBL_FIYAT_TURU (REF, ADI) values (1, 'SGK')"));
    Exec(QStringLiteral("insert into TBL_SOSYAL_GUVENCE (REF, ACK, SIRANO, FIYAT_TURU) values (1, 'SGK', 1, 1)"));
    Exec(QStringLiteral("insert into TBL_KURUM_BRM (REF, KOD, ACK) values (5, 'M', 'MUHASEBE')"));
    Exec(QStringLiteral("insert into TBL_PERSONEL (REF, ADISOYADI, SOYADI, TIP) values (7, 'ZEKİ', 'DOĞAN', 0)"));
    Exec(QStringLiteral("insert into TBL_HIZMET_GRUP (REF, KOD, ACK, GRUP) values (1, 'G', 'GENEL', 0)"));
    Exec(QStringLiteral("insert into TBL_HIZMET (REF, HIZMET_GRUP_REF, KOD, ACK, UZMANLIK_KODU, OZELKOD1, OZELKOD2) values "
                        "(1, 1, 'H1', 'MUAYENE', 'U1', 'O1', 'O2'), (2, 1, 'H2', 'TAHLİL', NULL, NULL, NULL)"));
    Exec(QStringLiteral("insert into TBL_KIMLIK (REF, ADI, SOYADI) values (1, 'AYŞE', 'KAYA'), (2, 'ALİ', 'ŞEN'), "
                        "(3, 'CAN', 'ÖZ'), (9, 'DIŞ', 'HASTA')"));
    Exec(QStringLiteral("insert into TBL_HSTKABUL (REF, KIMLIK_REF, TRH, DURUM, SOS_GUV_REF, OZEL_KOD, DEFTER_KAYIT_NO, "
                        "DOKTOR_REF, BIRIM_REF, MEDULA_CALISMA_DURUMU, ICD_KODLARI) values "
                        "(201, 1, ?, 0, 1, 'Ö1', 11, 7, 5, 1, 'A00'), (202, 2, ?, 0, 1, NULL, 12, 7, 5, 1, 'A00'), "
                        "(203, 3, ?, 0, 1, NULL, NULL, NULL, NULL, 1, NULL), (299, 9, ?, 0, 1, NULL, NULL, NULL, NULL, 1, NULL)"),
         {gun, gun, gun, gun});
    Exec(QStringLiteral("insert into TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, HIZMET_REF, HIZMET_KOD, HIZMET_ACK, HIZMET_SINIF, "
                        "KURUM_MIKTAR, KURUM_FIYAT, KURUM_TOPLAM, KURUM_INDIRIM, KURUM_TUTAR, KDVOR) values "
                        "(1, 201, 1, 'H1', 'MUAYENE', 0, 1, 12.35, 12.35, 0, 12.35, 18), "
                        "(2, 201, 2, 'H2', 'TAHLİL', 1, 2, 5, 10, 1, 9, 8), "
                        "(3, 202, 1, 'H1', 'MUAYENE', 0, 1, 50, 50, 0, 50, 0)"));
    Exec(QStringLiteral("insert into TBL_FATURA (REF, FISNO, TIPI, HSTKABUL_REF) values (9, '00009999', 7, 299)"));
    // The invoice list and the invoice screen are billing's own, registered by its library.
    QVERIFY(TScreenRegistry::Has(QStringLiteral("TFormKurumFaturaG")));
    QVERIFY(TScreenRegistry::Has(QStringLiteral("TFormFaturaF")));
  }

  void init()
  {
    CurrentUser.UserType = 2;
    CurrentParam.AnaMenuFormu = nullptr;
    Temizle();
  }

  // Three admissions from 100: one invoice each in the list's order, a line per service line,
  // the patient invoice replaced, the counter raised so the next run proposes 103.
  void invoicesEveryAdmission()
  {
    TFakePrompter p;
    TFormHstKabulG g;
    Listele(g);
    const QStringList refs = ListValues(g, QStringLiteral("REF"));
    QCOMPARE(refs.size(), 3);
    const QDate trh(2026, 12, 1);
    QString onerilen;
    Dialog(QStringLiteral("100"), trh, &onerilen);
    g.ActionFaturalaHepsi->trigger();
    QCOMPARE(onerilen, QStringLiteral("00000001"));
    QCOMPARE(p.Messages, QStringList{QStringLiteral("info: 3 protokol faturalandırıldı.")});
    for (int i = 0; i < 3; ++i) {
      const QVariantList r{refs[i].toInt()};
      QCOMPARE(Value(QStringLiteral("select count(*) from TBL_FATURA where HSTKABUL_REF = ?"), r).toInt(), 1);
      QCOMPARE(Value(QStringLiteral("select FISNO from TBL_FATURA where HSTKABUL_REF = ?"), r).toString(),
               QStringLiteral("%1").arg(100 + i, 8, 10, QLatin1Char('0')));
      QCOMPARE(Value(QStringLiteral("select TIPI from TBL_FATURA where HSTKABUL_REF = ?"), r).toInt(), 7);
      QCOMPARE(Value(QStringLiteral("select TRH from TBL_FATURA where HSTKABUL_REF = ?"), r).toDate(), trh);
    }
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_FATURA where TIPI = 6")).toInt(), 0);
    // 201's header and lines as the admission and its service lines give them.
    QCOMPARE(Value(QStringLiteral("select concat_ws('|', BELGE, OZEL, CARI_REF, DEPO_REF, DOKTOR_REF, UNVAN, BIRIM_REF, "
                                  "KIMLIK_REF, HIZMET_REF, YAZDIR) from TBL_FATURA where HSTKABUL_REF = 201"))
                 .toString(),
             QStringLiteral("11|Ö1|201|1|7|AYŞE KAYA|5|1|0|0"));
    QCOMPARE(Value(QStringLiteral(
                       "select string_agg(concat_ws('|', S.SATIR, S.STKREF, S.CRREF, S.STKOD, S.STACIK, S.TUR, "
                       "S.BIRIM, S.HIZMET_TURU, S.UZMANLIK_KODU, S.OZELKOD1, S.OZELKOD2), ';' order by S.SATIR) "
                       "from TBL_FATURA_SATIR S join TBL_FATURA F on F.REF = S.FISREF where F.HSTKABUL_REF = 201"))
                 .toString(),
             QStringLiteral("1|1|201|H1|MUAYENE|7|ADET|0|U1|O1|O2;2|2|201|H2|TAHLİL|7|ADET|1"));
    // Their money: the institution's amounts, the discount kept, each line's VAT on what is left
    // after its discount (2.22 on 12.35 at 18 %, 0.72 on 9 at 8 %) and inside its total, the
    // header totalled from them.
    const auto tl = [](const char* kod, double miktar, double fiyat, double kdv, double toplam, double indirim) {
      return TFaturaSatiri::Tutarlardan(QLatin1String(kod), miktar, fiyat, kdv, toplam, indirim);
    };
    const auto no = [&refs](const char* kabul) {
      return QStringLiteral("%1").arg(100 + refs.indexOf(QLatin1String(kabul)), 8, 10, QLatin1Char('0'));
    };
    FATURA_DURUMU(FaturaDurumuOku(m_dm->AppConnection, FaturaRefBul(m_dm->AppConnection, 201, 7)),
                  TFaturaDurumu::Hesapla(no("201"), 7, {tl("H1", 1, 12.35, 18, 12.35, 0), tl("H2", 2, 5, 8, 10, 1)}));
    QCOMPARE(FaturaDurumuOku(m_dm->AppConnection, FaturaRefBul(m_dm->AppConnection, 201, 7)).Satirlar.value(0).TopKdv, 2.22);
    FATURA_DURUMU(FaturaDurumuOku(m_dm->AppConnection, FaturaRefBul(m_dm->AppConnection, 202, 7)),
                  TFaturaDurumu::Hesapla(no("202"), 7, {tl("H1", 1, 50, 0, 50, 0)}));
    // No service lines: a header alone.
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_FATURA_SATIR S join TBL_FATURA F on F.REF = S.FISREF "
                                  "where F.HSTKABUL_REF = 203"))
                 .toInt(),
             0);
    QCOMPARE(m_dm->GetFIS(fisturuFatura, 7, false), QStringLiteral("00000103"));
  }

  // An admission a bulk invoice already bills, and one whose invoice is closed into an accrual,
  // are passed over: they keep what they have, take no number, and the end says which and why.
  void skipsBilledAndClosedAdmissions()
  {
    Exec(QStringLiteral("insert into TBL_FATURA (REF, FISNO, TIPI, TUTAR) values (50, '00000500', 7, 62.35)"));
    Exec(QStringLiteral("update TBL_HSTKABUL set TOPLU_FATURA_REF = 50 where REF = 201"));
    Exec(QStringLiteral("insert into TBL_TAHAK (REF, KAPANO) values (8, 8)"));
    Exec(QStringLiteral("update TBL_FATURA set KAPANO = 8, AK = 1 where REF = 1"));
    const QString eskiler = QStringLiteral(
        "select (select string_agg(F::text, ';' order by REF) from TBL_FATURA F where REF in (1, 9, 50)) || ' / ' || "
        "coalesce((select string_agg(S::text, ';' order by REF) from TBL_FATURA_SATIR S where FISREF in (1, 9, 50)), '')");
    const QString once = Value(eskiler).toString();
    TFakePrompter p;
    TFormHstKabulG g;
    Listele(g);
    const QStringList refs = ListValues(g, QStringLiteral("REF"));
    QCOMPARE(refs.size(), 3);
    QStringList nedenler;
    for (const QString& r : refs)
      if (r == QLatin1String("201"))
        nedenler << QStringLiteral("201 numaralı protokol 00000500 numaralı toplu faturada.");
      else if (r == QLatin1String("202"))
        nedenler << QStringLiteral("202 numaralı protokolün K1 numaralı faturası kapatılmış (kapama no 8).");
    Dialog(QStringLiteral("100"), QDate(2026, 12, 1));
    g.ActionFaturalaHepsi->trigger();
    QCOMPARE(p.Messages, QStringList{QStringLiteral("info: 1 protokol faturalandırıldı.\n\n2 protokol faturalandırılmadı:\n") +
                                     nedenler.join(QLatin1Char('\n'))});
    // 203 alone has a new invoice, with the first number; the others' rows are as they were.
    QCOMPARE(Value(QStringLiteral("select string_agg(HSTKABUL_REF || ':' || FISNO, ',' order by REF) from TBL_FATURA "
                                  "where REF not in (1, 9, 50)"))
                 .toString(),
             QStringLiteral("203:00000100"));
    QCOMPARE(Value(eskiler).toString(), once);
    QCOMPARE(Value(QStringLiteral("select TOPLU_FATURA_REF from TBL_HSTKABUL where REF = 201")).toInt(), 50);
    QCOMPARE(m_dm->GetFIS(fisturuFatura, 7, false), QStringLiteral("00000101"));
  }

  // The invoice date typed as a clerk types a day over the one the dialog shows, then F2: every
  // invoice is stored on that day at midnight of the workstation's clock, none the day before.
  void typedInvoiceDay_data()
  {
    QTest::addColumn<QString>("yazilan");
    QTest::addColumn<QString>("trh");
    QTest::newRow("a day") << "15"
                           << "2026-12-15 00:00:00";
    QTest::newRow("a day of two digits") << "05"
                                         << "2026-12-05 00:00:00";
    QTest::newRow("the first day") << "1"
                                   << "2026-12-01 00:00:00";
    QTest::newRow("a whole date") << "15122026"
                                  << "2026-12-15 00:00:00";
  }
  void typedInvoiceDay()
  {
    QFETCH(QString, yazilan);
    QFETCH(QString, trh);
    TFakePrompter p;
    TFormHstKabulG g;
    Listele(g);
    bool kapandi = false;
    OnModal([&](QWidget* w) {
      auto* d = qobject_cast<TFormFaturalandirHepsi*>(w);
      QVERIFY(d);
      QVERIFY(EtkinPencere(d));
      d->EditIlkFatura->setText(QStringLiteral("100"));
      d->EditIlkTrh->setDate(QDate(2026, 12, 3));
      QTest::mouseClick(d->EditIlkTrh, Qt::LeftButton);
      QTest::keyClick(d->EditIlkTrh, Qt::Key_Home);
      QTest::keyClicks(d->EditIlkTrh, yazilan);
      QTest::keyClick(d->EditIlkTrh, Qt::Key_F2);
      kapandi = !d->isVisible();
      if (!kapandi)
        d->reject();  // F2 did not answer: the test fails below instead of waiting
    });
    g.ActionFaturalaHepsi->trigger();
    QVERIFY(kapandi);
    QCOMPARE(p.Messages, QStringList{QStringLiteral("info: 3 protokol faturalandırıldı.")});
    QCOMPARE(Value(QStringLiteral("select string_agg(to_char(TRH, 'YYYY-MM-DD HH24:MI:SS'), ',' order by REF) from TBL_FATURA "
                                  "where HSTKABUL_REF between 201 and 203"))
                 .toString(),
             QStringList(3, trh).join(QLatin1Char(',')));
  }

  // The dialog's number must be a whole number; nothing is written otherwise, nor without OK.
  void badFirstNumberWritesNothing_data()
  {
    QTest::addColumn<QString>("no");
    QTest::newRow("letters") << "12A";
    QTest::newRow("empty") << "";
    QTest::newRow("decimal") << "1,5";
    QTest::newRow("zero") << "0";
  }
  void badFirstNumberWritesNothing()
  {
    QFETCH(QString, no);
    TFakePrompter p;
    TFormHstKabulG g;
    Listele(g);
    Dialog(no, QDate(2026, 12, 1));
    g.ActionFaturalaHepsi->trigger();
    QCOMPARE(p.Messages.size(), 1);
    QVERIFY2(p.Last().startsWith(QStringLiteral("warning: \"İlk Fatura No\"")), qPrintable(p.Last()));
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_FATURA where TIPI = 7 and REF <> 9")).toInt(), 0);
  }

  // A number another invoice holds fails its admission alone; the run stops there.
  void failingAdmissionRollsBackAlone()
  {
    Exec(QStringLiteral("update TBL_FATURA set FISNO = '00000101' where REF = 9"));
    TFakePrompter p;
    TFormHstKabulG g;
    Listele(g);
    const QStringList refs = ListValues(g, QStringLiteral("REF"));
    Dialog(QStringLiteral("100"), QDate(2026, 12, 1));
    g.ActionFaturalaHepsi->trigger();
    Exec(QStringLiteral("update TBL_FATURA set FISNO = '00009999' where REF = 9"));
    QCOMPARE(p.Messages.size(), 1);
    QVERIFY2(p.Last().startsWith(QStringLiteral("error: Bu fiş no daha önce kullanılmış!")), qPrintable(p.Last()));
    QCOMPARE(Value(QStringLiteral("select FISNO from TBL_FATURA where HSTKABUL_REF = ?"), {refs[0].toInt()}).toString(),
             QStringLiteral("00000100"));
    // The second keeps what it had (202 its patient invoice), the third is not reached.
    for (int i : {1, 2})
      QCOMPARE(Value(QStringLiteral("select count(*) from TBL_FATURA where TIPI = 7 and HSTKABUL_REF = ?"),
                     {refs[i].toInt()})
                   .toInt(),
               0);
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_FATURA where TIPI = 6 and HSTKABUL_REF = 202")).toInt(),
             refs[0] == QLatin1String("202") ? 0 : 1);
    QCOMPARE(m_dm->GetFIS(fisturuFatura, 7, false), QStringLiteral("00000101"));
  }

  // A second press while it runs stops after the admission at hand.
  void secondPressStops()
  {
    TFakePrompter p;
    TFormHstKabulG g;
    Listele(g);
    g.Fatura->Ilerleme = [&](int done, int) {
      if (done == 1)
        g.ActionFaturalaHepsi->trigger();
    };
    Dialog(QStringLiteral("100"), QDate(2026, 12, 1));
    g.ActionFaturalaHepsi->trigger();
    QCOMPARE(p.Messages, QStringList{QStringLiteral("warning: İşlem durduruldu! 1 / 3 protokol faturalandırıldı.")});
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_FATURA where TIPI = 7 and REF <> 9")).toInt(), 1);
    QCOMPARE(g.ActionFaturalaHepsi->text(), QStringLiteral("Hepsini Faturalandır"));
  }

  // "Fat. Yazdır" prints the admission's institution invoice through the invoice list, and
  // does nothing without one; screens not in the program leave their actions disabled.
  void printAndRegistry()
  {
    TFakePrompter p;
    TFormHstKabulG g;
    Listele(g);
    QVERIFY(g.LocateRef(201));
    g.ActionFaturaYazdir->trigger();  // no institution invoice: nothing opens
    QCOMPARE(p.Messages, QStringList());
    Exec(QStringLiteral("insert into TBL_FATURA (REF, FISNO, TIPI, HSTKABUL_REF, TRH, YAZDIR) values (50, 'X', 7, 201, now(), 0)"));
    // The invoice list prints that invoice alone: its preview, then the question, and the
    // count of prints goes up on the answer.
    QString onizleme;
    OnModal([&onizleme](QWidget* w) {
      onizleme = QLatin1String(w->metaObject()->className());
      w->close();
    });
    p.Answers << 1;
    g.ActionFaturaYazdir->trigger();
    QCOMPARE(onizleme, QStringLiteral("TKorReportPreview"));
    QCOMPARE(p.Messages, QStringList{QStringLiteral("confirm: Fatura doğru yazıldı mı ?")});
    QCOMPARE(Value(QStringLiteral("select YAZDIR from TBL_FATURA where REF = 50")).toInt(), 1);
    // Shown only to the users of institution invoices; its screen is there.
    QVERIFY(g.ActionFaturaYazdir->toolTip() != QStringLiteral("Bu ekran henüz hazır değil"));
    QVERIFY(g.ActionFaturalaHepsi->isEnabled());
    QVERIFY(g.ActionFaturalaToplu->isEnabled());
  }

  // "Fatura (Kişi)": the patient invoice of the admission, with the warning of missing codes.
  void patientInvoice()
  {
    TFakePrompter p;
    TFormHstKabulG g;
    Listele(g);
    QVERIFY(g.LocateRef(203));
    // The real invoice screen opens a new patient invoice of the admission; closed, nothing is stored.
    QStringList acilan;
    OnModal([&acilan](QWidget* w) {
      auto* f = qobject_cast<TFormQueryF*>(w);
      QVERIFY(f);
      acilan << QLatin1String(w->metaObject()->className()) << f->QueryF.FieldByName(QStringLiteral("TIPI")).AsString()
             << f->QueryF.FieldByName(QStringLiteral("HSTKABUL_REF")).AsString()
             << QString::number(f->QueryF.State() == TDataSetState::dsInsert);
      f->reject();
    });
    g.Fatura->ActionFaturaKurumExecute(true);
    QCOMPARE(acilan, (QStringList{QStringLiteral("TFormFaturaF"), QStringLiteral("6"), QStringLiteral("203"), QStringLiteral("1")}));
    QCOMPARE(p.Messages, QStringList{QStringLiteral("warning: Dikkat! Hastanın ICD kodları girilmemiş!")});
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_FATURA where HSTKABUL_REF = 203")).toInt(), 0);
  }

  // A screen not in the program leaves its action disabled, saying so.
  void unregisteredScreen()
  {
    std::optional<TEkranYok> yok(std::in_place, QStringList{QStringLiteral("TFormFaturaF")});
    TFormHstKabulG g;
    yok.reset();
    QCOMPARE(g.ActionFaturaKisi->toolTip(), QStringLiteral("Bu ekran henüz hazır değil"));
  }

  // Repricing: 100 and 10 become 120 and 11 (the price row's patient price, whatever the
  // working status); the stored discounts stay and are not applied; the account rows (the
  // debt row, the staff share) are not changed; a stop leaves whole lines.
  void reprices()
  {
    const QDateTime gun(m_dm->ServerDate().date(), QTime(9, 0));
    Exec(QStringLiteral("insert into TBL_HAKEDIS_ORAN (REF, PERSONEL_REF, HIZMET_GRUP_REF, YUZDE) values (1, 7, 1, 10)"));
    Exec(QStringLiteral("insert into TBL_HIZMET_FIYAT (REF, HIZMET_REF, TRH, FIYAT_TURU, KURUM_FIYAT, KISI_FIYAT, "
                        "KISI_FIYAT_CALISAN, KISI_FIYAT_EMEKLI) values "
                        "(1, 1, ?, 1, 90, 1, 9, 9), (2, 1, ?, 1, 120, 11, 12, 6), (3, 1, ?, 1, 500, 1, 50, 50)"),
         {gun.addDays(-30), gun.addDays(-1), gun.addDays(5)});
    Exec(QStringLiteral("insert into TBL_HSTKABUL (REF, KIMLIK_REF, TRH, SOS_GUV_REF, MEDULA_CALISMA_DURUMU) values "
                        "(301, 1, ?, 1, 1), (302, 2, ?, 1, 2), (303, 3, '2006-01-01', 1, 1)"),
         {gun, gun});
    Exec(QStringLiteral(
             "insert into TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, TRH, HIZMET_REF, HIZMET_SINIF, PERSONEL_REF, MEDULA_DURUM, "
             "KURUM_MIKTAR, KURUM_FIYAT, KURUM_TOPLAM, KURUM_INDIRIM, KURUM_TUTAR, KISI_MIKTAR, KISI_FIYAT, KISI_TOPLAM, "
             "KISI_INDIRIM, KISI_TUTAR, TOPLAM, TUTAR) values "
             "(31, 301, ?, 1, 0, 7, 1, 1, 100, 100, 5, 95, 1, 10, 10, 0, 10, 110, 105), "
             "(32, 302, ?, 1, 0, 7, 1, 2, 100, 200, 0, 200, 1, 10, 10, 0, 10, 210, 210), "
             "(33, 303, '2006-01-01', 1, 0, 7, 1, 1, 100, 100, 0, 100, 1, 10, 10, 0, 10, 110, 110)"),
         {gun, gun});
    Exec(QStringLiteral("insert into TBL_CHISLEM (REF, TIP, CARI_REF, KAYNAK_TIP, KAYNAK_REF, TUTAR, BORC, ALACAK, DURUM) "
                        "values (31, 0, 301, 0, 31, 10, 10, 0, 0), (32, 30, 7, 30, 31, 10.5, 10.5, 0, 0)"));
    auto satir = [&](int ref) {
      return Value(QStringLiteral("select concat_ws('|', KURUM_FIYAT, KURUM_TOPLAM, KURUM_INDIRIM, KURUM_TUTAR, KISI_FIYAT, "
                                  "KISI_TUTAR, TOPLAM, TUTAR) from TBL_ALINAN_HIZMET where REF = ?"),
                   {ref})
          .toString();
    };
    {
      // Stopped after the first line.
      TFakePrompter p;
      TFormHstKabulG g;
      g.Fatura->FiyatSayfaBoyu = 1;
      g.Fatura->Ilerleme = [&](int done, int) {
        if (done == 1)
          g.ActionFiyatDuzelt->trigger();
      };
      g.ActionFiyatDuzelt->trigger();
      QCOMPARE(p.Messages, (QStringList{QStringLiteral("confirm: Fiyatları güncellemek istiyor musunuz?"),
                                        QStringLiteral("warning: İşlem durduruldu! 1 satırın fiyatı güncellendi.")}));
      QCOMPARE(satir(32), QStringLiteral("100|200|0|200|10|10|210|210"));
    }
    const int ilk = Value(QStringLiteral("select min(AH.REF) from TBL_ALINAN_HIZMET AH join TBL_HSTKABUL HK on "
                                         "HK.REF = AH.HSTKABUL_REF where HK.TRH >= '2007-06-15'"))
                        .toInt();
    QCOMPARE(ilk, 1);  // the invoicing fixture's lines come first; they have no price row
    {
      TFakePrompter p;
      TFormHstKabulG g;
      g.Fatura->FiyatSayfaBoyu = 2;
      g.ActionFiyatDuzelt->trigger();
      QCOMPARE(p.Last(), QStringLiteral("info: Fiyatlar güncellendi."));
    }
    QCOMPARE(satir(31), QStringLiteral("120|120|5|120|11|11|131|131"));
    QCOMPARE(satir(32), QStringLiteral("120|240|0|240|11|11|251|251"));  // retired: the same row's price
    QCOMPARE(satir(33), QStringLiteral("100|100|0|100|10|10|110|110"));  // before the cut-off day
    QCOMPARE(Value(QStringLiteral("select string_agg(concat_ws('/', REF, TIP, CARI_REF, KAYNAK_TIP, KAYNAK_REF, TUTAR, BORC, "
                                  "ALACAK), ',' order by REF) from TBL_CHISLEM"))
                 .toString(),
             QStringLiteral("31/0/301/0/31/10/10/0,32/30/7/30/31/10.5/10.5/0"));
    // Refused without Yes.
    TFakePrompter p;
    p.Answers = {0};
    Exec(QStringLiteral("update TBL_ALINAN_HIZMET set KURUM_FIYAT = 1 where REF = 31"));
    TFormHstKabulG g;
    g.ActionFiyatDuzelt->trigger();
    QCOMPARE(Value(QStringLiteral("select KURUM_FIYAT from TBL_ALINAN_HIZMET where REF = 31")).toDouble(), 1.0);
  }
};

QTEST_MAIN(TestHstKabulFatura)
#include "test_hstkabulfatura.moc"
