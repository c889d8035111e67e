// The examination record: its book number per department and year, the letter counter,
// the age and the lab columns of the patient, the reused queue instance, the epikriz copy,
// and its services tab (priced by the admission's price type) and drugs (no price, a
// consumption line); bad input is refused with the field named.
#include "KorBars.h"
#include "TestSql.h"
#include "CiziliMetin.h"
#include "../core/ReportFixture.h"
#include "CurrentParam.h"
#include "FakeUser.h"
#include "KotuGirdi.h"
#include "SatirYaz.h"
#include "OnModal.h"
#include "ParaDurumu.h"
#include "PoliklinikF.h"
#include "PoliklinikIslem.h"
#include "ReportButtonMenu.h"
#include "ReportM.h"
#include "KorGroupModel.h"
#include "KorText.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QSqlQuery>
#include <QMenu>
#include <QScopeGuard>
#include <QTest>

namespace {
// The key 901 is used in several tables at once: department, patient, doctor, social security,
// service and drug. A 901 in a query below has a meaning only together with its column.
const int kBolum = 901;
const int kHasta = 901;             // male, born 1980-12-31
const int kPoliklinikfKadin = 902;  // female, no birth date
const int kSgk = 901;               // price type 2
const int kKabul = 5000;
// Read once when the program starts, so all tests of a run work with the same day even if midnight
// passes meanwhile.
const QDate kGun = QDate::currentDate();
}  // namespace

// Master rows such as services, prices and patients are inserted once and stay; the movement rows
// are emptied before each test, which lets the tests reuse kKabul as their admission. The usual
// path is Admission to store a record, Open to show it, an action on the form, and then a
// comparison with the table through Value. A test that changes a master row has to put it back
// itself.
class test_poliklinikf : public QObject, TTestSql {
  Q_OBJECT
  void Admission(int ref, int kimlik, const QDateTime& trh, const QVariant& defter = {}, const QVariantMap& extra = {})
  {
    // The common columns of an admission. A test passes its own columns in extra, and bookNumber
    // relies on extra winning over the base map: it sends a null BOLUM_REF there although kBolum
    // is already set here.
    QVariantMap v{{QStringLiteral("REF"), ref}, {QStringLiteral("KIMLIK_REF"), kimlik}, {QStringLiteral("TRH"), trh}, {QStringLiteral("BOLUM_REF"), kBolum}, {QStringLiteral("DOKTOR_REF"), 901}, {QStringLiteral("SOS_GUV_REF"), kSgk}, {QStringLiteral("DURUM"), 0}, {QStringLiteral("GEL_NEDEN"), 0}, {QStringLiteral("DEFTER_KAYIT_NO"), defter}};
    SatirYaz(*m_dm, QStringLiteral("TBL_HSTKABUL"), v, extra);
  }
  // "Tahlil Geçmişi" brought forward, and the result cell of its first line.
  static QModelIndex SonucHucresi(TFormPoliklinikF& f)
  {
    // The tab is brought forward before the model is read, so the lines are looked up as the user
    // would see them.
    f.PageControlIslem->setCurrentWidget(f.TabSheetTahlil);
    QAbstractItemModel* m = f.GridTahlil->model();
    // The grid's model mixes group headings with data rows, so the first row need not be a result
    // line. The index returned belongs to this grouped model; to reach the row in QTahlil it has
    // to go through mapToSource.
    for (int r = 0; r < m->rowCount(); ++r)
      if (f.TahlilGrup->RowKind(r) == TKorGroupModel::rkData)
        return m->index(r, f.QTahlil.FindField(QStringLiteral("LAB_SONUC")));
    // Without a data row the index is invalid, which the callers check before they edit.
    return {};
  }

  // The admission is set before the window is shown, so the form opens already filled. The caller
  // owns the form, which works on m_dm and must be gone before it.
  std::unique_ptr<TFormPoliklinikF> Open(int ref)
  {
    auto f = std::make_unique<TFormPoliklinikF>(nullptr, m_dm.get());
    f->KayitDegistir(ref);
    f->show();
    return f;
  }
  // A field's position in the data set serves as its column number in the grid, so both have to
  // keep the same order.
  static int Column(TKorDataSet& ds, const char* f) { return ds.FindField(QLatin1String(f)); }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_poliklinikf"));
    Exec(QStringLiteral("insert into TBL_BOLUM (REF, ACK) values (901, 'DAHİLİYE'), (902, 'KBB')"));
    Exec(QStringLiteral("insert into TBL_PERSONEL (REF, ADISOYADI, SOYADI, TIP) values (901, 'ALİ', 'VELİ', 0)"));
    Exec(QStringLiteral("insert into TBL_FIYAT_TURU (REF, ADI) values (1, 'SABİT'), (2, 'SGK')"));
    // The link between admission and price: admissions here carry SOS_GUV_REF 901, which leads to
    // price type 2. Price type 1 stands beside it so that a wrong choice shows up as a different
    // amount.
    Exec(QStringLiteral("insert into TBL_SOSYAL_GUVENCE (REF, ACK, FIYAT_TURU, SIRANO) values (901, 'SGK', 2, 1)"));
    Exec(QStringLiteral("insert into TBL_KIMLIK (REF, ADI, SOYADI, CINSIYET, DOGTRH, SOS_GUV_REF) values "
                        "(901, 'MEHMET', 'KAYA', 0, '1980-12-31', 901), (902, 'ZEYNEP', 'ARSLAN', 1, null, 901)"));
    Exec(QStringLiteral("insert into TBL_HIZMET_GRUP (REF, KOD, ACK, GRUP) values (901, 'P', 'POLİKLİNİK', 0)"));
    // The first two services share the start of their codes, 5200, and the word MUAYENE in their
    // names, so one search text can hit both. The third has DURUM 1 and serves as the passive one.
    // SNET_DURUM is 0 on the first and null on the second, and the services test expects different
    // marks for them.
    Exec(QStringLiteral("insert into TBL_HIZMET (REF, KOD, ACK, HIZMET_GRUP_REF, DURUM, KISAYOL, SNET_DURUM) values "
                        "(901, '520030', 'MUAYENE', 901, 0, 'MUA', 0), (902, '520031', 'KONTROL MUAYENESİ', 901, 0, null, null), "
                        "(903, '530010', 'PASİF İŞLEM', 901, 1, 'PAS', null)"));
    // Price type 1 is the fixed price, 2 the social security's; nothing is priced with 0.
    Exec(QStringLiteral("insert into TBL_HIZMET_FIYAT (REF, HIZMET_REF, TRH, FIYAT_TURU, KURUM_FIYAT, KISI_FIYAT_CALISAN) values "
                        "(901, 901, '2020-01-01', 1, 11, 1), (902, 901, '2020-01-01', 2, 22.5, 3), "
                        "(903, 902, '2020-01-01', 2, 40, 0)"));
    // Two names begin with PAROL, but their TIP differs, 0 and 5, so one search stores two lines
    // of which just the first gets a class.
    Exec(QStringLiteral("insert into TBL_ILAC_TANIM (REF, KOD, BARKOD, ADI, TIP, SATIS_FIYATI) values "
                        "(901, 'PAR', '8690001', 'PAROL 500 MG', 0, 12.5), (902, 'ENJ', '8690002', 'ENJEKTÖR', 1, 1), "
                        "(903, 'DIG', '8690003', 'PAROL ŞURUP', 5, 3)"));
    Exec(QStringLiteral("insert into TBL_OZELLIK (REF, KOD, ACK) values (901, 'ALR', 'ALERJİ')"));
    // A laboratory service with two sub-tests.
    Exec(QStringLiteral("insert into TBL_HIZMET_GRUP (REF, KOD, ACK, GRUP) values (902, 'L', 'LABORATUVAR', 1)"));
    // TAM İDRAR gets its two sub-tests in the next insert, while GLUKOZ has none and serves for
    // results written on the line itself.
    Exec(QStringLiteral("insert into TBL_HIZMET (REF, KOD, ACK, HIZMET_GRUP_REF, DURUM, KISAYOL) values "
                        "(904, '901620', 'TAM İDRAR', 902, 0, 'TIT'), (905, '902290', 'GLUKOZ', 902, 0, 'GLU')"));
    Exec(QStringLiteral("insert into TBL_TAHLIL_TNM (REF, HIZMET_REF, ACK, SIRANO, NORMAL_TIP) values "
                        "(901, 904, 'RENK', 1, 0), (902, 904, 'DANSİTE', 2, 0)"));
    // A service with its three working-status prices and difference charges, and a
    // consultation (class 13), priced by the social security's type.
    Exec(QStringLiteral("insert into TBL_HIZMET_GRUP (REF, KOD, ACK, GRUP) values (903, 'K', 'KONSÜLTASYON', 13)"));
    Exec(QStringLiteral("insert into TBL_HIZMET (REF, KOD, ACK, HIZMET_GRUP_REF, DURUM) values "
                        "(906, '610010', 'EKG ÇEKİMİ', 901, 0), (907, '700010', 'HEKİM GÖRÜŞÜ', 903, 0)"));
    // The three patient prices and the three difference charges all differ, so an amount tells
    // which working status was used. The consultation has patient prices of 40, 30 and 10 too, so
    // the 0 expected for it in serviceAmounts cannot come from an empty price.
    Exec(QStringLiteral("insert into TBL_HIZMET_FIYAT (REF, HIZMET_REF, TRH, FIYAT_TURU, KURUM_FIYAT, KISI_FIYAT_CALISAN, "
                        "KISI_FIYAT_EMEKLI, KISI_FIYAT_SGK_PERSONELI, KISI_FARK_CALISAN, KISI_FARK_EMEKLI, KISI_FARK_SGK_PERSONELI) values "
                        "(904, 906, '2020-01-01', 2, 120, 25, 15, 10, 250, 150, 100), "
                        "(905, 907, '2020-01-01', 2, 60, 40, 30, 10, 0, 0, 0)"));
  }
  void init()
  {
    // Dependent rows go before the rows they point to: sub-results before lines, lines before
    // admissions. The order of this list matters when a table is added.
    for (const char* t : {"TBL_FATURA_SATIR", "TBL_CHISLEM", "TBL_ALINAN_LAB", "TBL_ALINAN_HIZMET", "TBL_HSTKABUL", "TBL_OZELLIKLER"})
      Exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    // CurrentParam is shared by the whole program, so the value is set anew before each test.
    CurrentParam.OtomatikSiraVer = 0;
  }

  // The number follows the latest admission of the department's year; its own row aside.
  void bookNumber_data()
  {
    // A flat list read two at a time: {-3, 7, -1, null} is an admission three days earlier with
    // number 7 and one a day earlier without a number.
    QTest::addColumn<QVariantList>("others");  // pairs: day offset in days from this one, number
    QTest::addColumn<int>("department");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("first of the year") << QVariantList{} << kBolum << QVariant(1);
    // The day before has no number, and counting starts at 1 again although an older admission
    // holds 7.
    QTest::newRow("latest without number") << QVariantList{-3, 7, -1, QVariant()} << kBolum << QVariant(1);
    // The latest admission has 12, so the next is 13. Taking the largest number would give 41.
    QTest::newRow("latest, not largest") << QVariantList{-3, 40, -1, 12} << kBolum << QVariant(13);
    // Both stand at the same moment. The one stored second, with the higher REF, has the 8, and 9
    // follows.
    QTest::newRow("two on one day") << QVariantList{-1, 5, -1, 8} << kBolum << QVariant(9);
    // Going back 400 days from 31 December lands in the year before in leap years too, so the 30
    // does not count.
    QTest::newRow("last year") << QVariantList{-400, 30} << kBolum << QVariant(1);
    // Department 0 is stored as null, and the null result marks the case in which a warning is
    // expected.
    QTest::newRow("no department") << QVariantList{} << 0 << QVariant();
  }
  void bookNumber()
  {
    QFETCH(QVariantList, others);
    QFETCH(int, department);
    QFETCH(QVariant, expected);
    // The last day of the year leaves room for the small offsets: one or three days back stay in
    // the same year whatever today is.
    const QDateTime trh(QDate(kGun.year(), 12, 31), QTime(10, 0));
    // This admission is the latest of its department and has no number. If its own row were
    // counted, "latest, not largest" would give 1 instead of 13.
    Admission(kKabul, kHasta, trh, QVariant(), {{QStringLiteral("BOLUM_REF"), department > 0 ? QVariant(department) : QVariant()}});
    // The step of two makes the keys kKabul + 1, kKabul + 3 and so on, clear of kKabul itself and
    // of kKabul + 99.
    for (int i = 0; i + 1 < others.size(); i += 2)
      Admission(kKabul + 1 + i, kHasta, trh.addDays(others[i].toInt()), others[i + 1]);
    // Same moment but department 902: a search that ignored the department could take this row and
    // answer 501.
    Admission(kKabul + 99, kHasta, trh, 500, {{QStringLiteral("BOLUM_REF"), 902}});  // another department
    TFakePrompter p;
    auto f = Open(kKabul);
    f->ActionDefterNo->trigger();
    if (expected.isNull()) {
      QCOMPARE(p.Last(), QStringLiteral("warning: Önce bölüm seçin!"));
      QVERIFY(f->QueryF.FieldByName(QStringLiteral("DEFTER_KAYIT_NO")).IsNull());
      return;
    }
    // The action puts the number into the open record. The table gets it with the save that
    // follows, so the two are checked one after the other.
    QCOMPARE(f->QueryF.FieldByName(QStringLiteral("DEFTER_KAYIT_NO")).AsInteger(), expected.toInt());
    QVERIFY(f->ActionKaydetExecute());
    QCOMPARE(Value(QStringLiteral("select DEFTER_KAYIT_NO from TBL_HSTKABUL where REF = ?"), {kKabul}).toInt(), expected.toInt());
  }

  // The doctor's typing: a complaint over two lines in its memo (Enter stays in the memo),
  // another department chosen with the keys, F2; the admission is stored as typed and stays
  // in edit for the next change.
  void typedAndSavedWithF2()
  {
    Admission(kKabul, kHasta, QDateTime(kGun, QTime(9, 0)));
    TFakePrompter p;
    auto f = Open(kKabul);
    // Typing and focus checks need the active window, so the test waits for it before the first
    // key.
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    QCOMPARE(f->PageControlIslem->currentWidget(), f->TabSheetEpikriz);
    QPlainTextEdit* sikayet = f->Memolar[0];
    sikayet->setFocus();
    TypeText(sikayet, QStringLiteral("Baş ağrısı"));
    // Should Enter move the focus on, the second word would land in another box; the focus check
    // after the typing guards this.
    QTest::keyClick(sikayet, Qt::Key_Return);
    TypeText(sikayet, QStringLiteral("ateş"));
    QVERIFY(sikayet->hasFocus());
    // "Baş ağrısı" has 10 letters with its space, the line break counts 2 and "ateş" 4, together
    // 16.
    QVERIFY(f->LabelHarfSayisi->text().endsWith(QStringLiteral(" 16")));
    f->EditBolum->setFocus();
    // The department is looked up by its key, so the test does not depend on the order of the
    // list.
    const int kbb = f->EditBolum->findData(902);
    QVERIFY(kbb >= 0);
    // Each key press moves one entry towards the target. A press that leaves the index unchanged
    // fails the test, which also keeps the loop from running forever.
    while (f->EditBolum->currentIndex() != kbb) {
      const int once = f->EditBolum->currentIndex();
      QTest::keyClick(f->EditBolum, once < kbb ? Qt::Key_Down : Qt::Key_Up);
      QVERIFY(f->EditBolum->currentIndex() != once);
    }
    // F2 is sent to the department box that holds the focus, so the shortcut must work from within
    // a field and must save the choice just made there.
    QTest::keyClick(f->EditBolum, Qt::Key_F2);
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join('|')));
    QSqlQuery q = m_dm->AppConnection.Exec(QStringLiteral("select SIKAYET, BOLUM_REF from TBL_HSTKABUL where REF = ?"), {kKabul});
    QVERIFY(q.next());
    // The line break may come back as CR LF, so it is brought to one form before the comparison.
    QCOMPARE(q.value(0).toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n")), QStringLiteral("Baş ağrısı\nateş"));
    QCOMPARE(q.value(1).toInt(), 902);
    QVERIFY(f->QueryF.State() == TDataSetState::dsEdit);
  }

  // A line break counts two letters; the doctor's notes are not counted.
  void letterCounter_data()
  {
    QTest::addColumn<QString>("sikayet");
    QTest::addColumn<QString>("tedavi");
    QTest::addColumn<int>("total");
    QTest::addColumn<bool>("yellow");
    // 600 and 400 letters reach the limit exactly, which is not yet a warning; one letter more in
    // the next row is.
    QTest::newRow("1000") << QString(600, 'A') << QString(400, 'B') << 1000 << false;
    QTest::newRow("1001") << QString(600, 'A') << QString(401, 'B') << 1001 << true;
    // 499 + 2 + 499 makes 1000. Counted as a single letter, the break would give 999.
    QTest::newRow("line break is two") << QString(499, 'A') + QStringLiteral("\n") + QString(499, 'A') << QString() << 1000 << false;
  }
  void letterCounter()
  {
    QFETCH(QString, sikayet);
    QFETCH(QString, tedavi);
    QFETCH(int, total);
    QFETCH(bool, yellow);
    Admission(kKabul, kHasta, QDateTime(kGun, QTime(9, 0)));
    auto f = Open(kKabul);
    f->Memolar[0]->setPlainText(sikayet);
    f->Memolar[2]->setPlainText(tedavi);
    // If the notes were counted, these 900 letters would lift a total of 1000 to 1900.
    f->MemoDigerNotlar->setPlainText(QString(900, 'X'));
    QCOMPARE(f->ToplamHarf(), total);
    // The label writes the total with the Turkish thousands dot, so 1000 appears as 1.000. The
    // expected text is made with the same locale.
    QVERIFY(f->LabelHarfSayisi->text().endsWith(QLocale(QLocale::Turkish, QLocale::Turkey).toString(total)));
    QVERIFY(f->LabelHarfSayisi->text().startsWith(QStringLiteral("     Toplam Harf Sayısı: ")));
    QCOMPARE(f->LabelHarfSayisi->property("Uyari").toBool(), yellow);
  }

  // The age is the difference of the years; no birth date, no age; a woman's lab columns.
  void patientHeader_data()
  {
    QTest::addColumn<int>("kimlik");
    QTest::addColumn<QString>("yas");
    QTest::addColumn<bool>("kadin");
    // Born on the last day of the year, this patient shows that month and day play no part:
    // through the whole of 2030 the answer would be 50, even before the birthday.
    QTest::newRow("male, born on the last day of 1980") << kHasta << QString::number(kGun.year() - 1980) << false;
    QTest::newRow("female without birth date") << kPoliklinikfKadin << QString() << true;
  }
  void patientHeader()
  {
    QFETCH(int, kimlik);
    QFETCH(QString, yas);
    QFETCH(bool, kadin);
    Admission(kKabul, kimlik, QDateTime(kGun, QTime(9, 0)));
    auto f = Open(kKabul);
    QCOMPARE(f->EditYAS->text(), yas);
    // The services tab is brought forward first, and its query must be active before field
    // positions can be asked for.
    f->PageControlIslem->setCurrentWidget(f->TabSheetIslemler);
    QVERIFY(f->QAlinanHizmet.Active());
    // The limits of the other sex are hidden: for a man the LAB_K columns, for a woman the LAB_E
    // columns in the next loop.
    for (const char* c : {"LAB_K_MAX", "LAB_K_MIN"})
      QCOMPARE(f->GridAlinanHizmet->isColumnHidden(Column(f->QAlinanHizmet, c)), !kadin);
    for (const char* c : {"LAB_E_MAX", "LAB_E_MIN"})
      QCOMPARE(f->GridAlinanHizmet->isColumnHidden(Column(f->QAlinanHizmet, c)), kadin);
  }

  // The queue's one instance shows the second admission with nothing of the first.
  void reusedInstance()
  {
    // The first admission fills what could stay behind: a number, a complaint, and below a
    // feature, a service line and a search text. The second has none of them, so an empty box
    // there proves that it was cleared.
    Admission(kKabul, kHasta, QDateTime(kGun, QTime(9, 0)), 3, {{QStringLiteral("SIKAYET"), QStringLiteral("BAŞ AĞRISI")}});
    Admission(kKabul + 1, kPoliklinikfKadin, QDateTime(kGun, QTime(10, 0)));
    // The feature hangs on the patient, KART_REF 901, and not on the admission. The second
    // admission belongs to another patient, so its message label must be empty.
    Exec(QStringLiteral("insert into TBL_OZELLIKLER (REF, OZELLIK_REF, DEGER_TIP, KART_TIP, KART_REF, SIRA, KOD, ACK, OTOMATIK_GOSTER, DEGER_ACK) "
                        "values (901, 901, 0, 1, ?, 1, 'ALR', 'ALERJİ', 1, 'PENİSİLİN')"),
         {kHasta});
    TFakePrompter p;
    // One form object is kept for both admissions, whereas Open would make a new one and hide
    // leftovers.
    TFormPoliklinikF f(nullptr, m_dm.get());
    f.KayitDegistir(kKabul);
    f.show();
    QVERIFY(f.LabelMesaj->text().contains(QStringLiteral("PENİSİLİN")));
    f.PageControlIslem->setCurrentWidget(f.TabSheetIslemler);
    // The plus sign asks for a shortcut, and the key 0 means that the text decides. The line must
    // be gone from the grid after the change of admission.
    f.HizmetSorgusuHazirla(QStringLiteral("+MUA"), 0);
    QCOMPARE(f.QAlinanHizmet.RecordCount(), 1);
    f.EditHizmetArama->setText(QStringLiteral("MUA"));
    f.hide();
    // The admission changes while the window is hidden, and the next show must already present the
    // new one, with the first tab in front again.
    f.KayitDegistir(kKabul + 1);
    f.show();
    QCOMPARE(f.EditADI->text(), QStringLiteral("ZEYNEP"));
    QCOMPARE(f.Memolar[0]->toPlainText(), QString());
    QCOMPARE(f.EditDefterNo->text(), QString());
    QVERIFY(f.LabelMesaj->text().isEmpty());
    QVERIFY(f.EditHizmetArama->text().isEmpty());
    QCOMPARE(f.PageControlIslem->currentWidget(), f.TabSheetEpikriz);
    f.PageControlIslem->setCurrentWidget(f.TabSheetIslemler);
    QCOMPARE(f.QAlinanHizmet.RecordCount(), 0);
  }

  void copyEpikriz()
  {
    // The admission names an earlier follow-up, T1, that no row carries yet, so the first attempt
    // can only warn. Its own HIKAYE is filled to see later what the copy does to it.
    Admission(kKabul, kHasta, QDateTime(kGun, QTime(9, 0)), {},
              {{QStringLiteral("MEDULA_ESKI_TAKIPNO"), QStringLiteral("T1")}, {QStringLiteral("HIKAYE"), QStringLiteral("YENİ")}});
    TFakePrompter p;
    {
      auto f = Open(kKabul);
      f->ActionEpikrizKopyala->trigger();
      QCOMPARE(p.Last(), QStringLiteral("warning: \"T1\" nolu takip bulunamadı!"));
    }
    // Now an older admission holds T1 as its MEDULA_TAKIP_NO. Just its complaint is filled, so the
    // copy brings one text and several empty ones.
    Admission(kKabul + 1, kHasta, QDateTime(kGun.addDays(-20), QTime(9, 0)), {},
              {{QStringLiteral("MEDULA_TAKIP_NO"), QStringLiteral("T1")}, {QStringLiteral("SIKAYET"), QStringLiteral("ESKİ ŞİKAYET")}});
    auto f = Open(kKabul);
    f->ActionEpikrizKopyala->trigger();
    QCOMPARE(f->Memolar[0]->toPlainText(), QStringLiteral("ESKİ ŞİKAYET"));
    QCOMPARE(f->QueryF.FieldByName(QStringLiteral("HIKAYE")).AsString(), QString());  // empty ones overwrite too
    // The copy changes the open record and is not yet in the table; saving writes it.
    QVERIFY(f->ActionKaydetExecute());
    QCOMPARE(Value(QStringLiteral("select SIKAYET from TBL_HSTKABUL where REF = ?"), {kKabul}).toString(), QStringLiteral("ESKİ ŞİKAYET"));
    // The link is removed in the table behind the form's back, so a second form is opened to read
    // the admission anew.
    Exec(QStringLiteral("update TBL_HSTKABUL set MEDULA_ESKI_TAKIPNO = null where REF = ?"), {kKabul});
    auto g = Open(kKabul);
    g->ActionEpikrizKopyala->trigger();
    QCOMPARE(p.Last(), QStringLiteral("warning: Bu hastanın bağlı eski takibi yok!"));
  }

  // The search and its edge cases; each line gets the price of the admission's price type.
  void services_data()
  {
    // With a key above 0 the service comes as picked from a list; otherwise text is typed into the
    // search box. The column added lists the expected services in the order in which their lines
    // are stored.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("key");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QList<int>>("added");
    QTest::addColumn<QString>("asked");
    // Typed in lower case: the box writes Turkish capitals.
    QTest::newRow("shortcut") << QStringLiteral("+mua") << 0 << QList<int>{} << QList<int>{901} << QString();
    // PAS belongs to the service with DURUM 1, which the search leaves out. The next row shows
    // that the same service is accepted when it is picked by its key.
    QTest::newRow("passive shortcut finds nothing") << QStringLiteral("+pas") << 0 << QList<int>{} << QList<int>{} << QString();
    QTest::newRow("picked passive service") << QString() << 903 << QList<int>{} << QList<int>{903} << QString();
    // The answer 1 means yes. KONTROL MUAYENESİ is stored before MUAYENE, in the order of the
    // names and not of the codes, so 902 comes first.
    QTest::newRow("two hits, yes") << QStringLiteral("5200") << 0 << QList<int>{1} << QList<int>{902, 901}
                                   << QStringLiteral("confirm: 2 adet hizmeti eklemek istediğinize emin misiniz?");
    QTest::newRow("two hits, no") << QStringLiteral("muayene") << 0 << QList<int>{0} << QList<int>{}
                                  << QStringLiteral("confirm: 2 adet hizmeti eklemek istediğinize emin misiniz?");
    // The small i has to become İ to match the stored name; ordinary capitals would give MUAYENESI
    // and miss it. With a single hit no question is asked.
    QTest::newRow("dotted i of a name part") << QStringLiteral("kontrol muayenesi") << 0 << QList<int>{} << QList<int>{902}
                                             << QString();
  }
  void services()
  {
    QFETCH(QString, text);
    QFETCH(int, key);
    QFETCH(QList<int>, answers);
    QFETCH(QList<int>, added);
    QFETCH(QString, asked);
    Admission(kKabul, kHasta, QDateTime(kGun, QTime(9, 0)));
    TFakePrompter p;
    p.Answers = answers;
    auto f = Open(kKabul);
    f->PageControlIslem->setCurrentWidget(f->TabSheetIslemler);
    // A picked service bypasses the search box, so this branch has nothing to type and nothing to
    // check in the box.
    if (key > 0) {
      f->HizmetSorgusuHazirla(text, key);
    } else {
      // Typed into "Hizmet Ekleme: " and Enter, as the doctor adds a service.
      TypeText(f->EditHizmetArama, text);
      // The box itself turns the text into Turkish capitals, and the expected text is made with
      // the same function.
      QCOMPARE(f->EditHizmetArama->text(), AnsiUpperCaseTr(text));
      QTest::keyClick(f->EditHizmetArama, Qt::Key_Return);
      QCOMPARE(f->EditHizmetArama->selectedText(), f->EditHizmetArama->text());  // ready for the next one
    }
    if (!asked.isEmpty())
      QVERIFY(p.Messages.contains(asked));
    // Reading by REF gives the order in which the lines were stored, which the expected list
    // relies on.
    QList<int> rows;
    QSqlQuery q = m_dm->AppConnection.Exec(
        QStringLiteral("select HIZMET_REF, KURUM_FIYAT, SNET_DURUM, SNET_MESAI from TBL_ALINAN_HIZMET where HSTKABUL_REF = ? order by REF"),
        {kKabul});
    while (q.next()) {
      rows << q.value(0).toInt();
      if (q.value(0).toInt() == 901) {
        QCOMPARE(q.value(1).toDouble(), 22.5);  // type 2, not the fixed price 11
        QCOMPARE(q.value(2).toInt(), 9);        // the service says 0: not to be sent
      }
      // This service has a null SNET_DURUM and its line gets 0, unlike the 9 above. Its price of
      // 40 exists for price type 2 alone.
      if (q.value(0).toInt() == 902) {
        QCOMPARE(q.value(1).toDouble(), 40.0);
        QCOMPARE(q.value(2).toInt(), 0);
      }
      QCOMPARE(q.value(3).toInt(), 1);
    }
    QCOMPARE(rows, added);
    // The grid has to show the lines just stored without the form being opened again.
    QCOMPARE(f->QAlinanHizmet.RecordCount(), int(added.size()));
  }

  // A service typed and Enter is stored with its amounts worked out: the patient's price
  // and difference charge by the working status, the patient's debt row, the footer's sum.
  // A consultation carries no patient price; neither leaves the line without amounts.
  void serviceAmounts_data()
  {
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("calisma");
    QTest::addColumn<double>("kisi");
    QTest::addColumn<double>("fark");
    QTest::addColumn<double>("kurum");
    QTest::newRow("working") << QStringLiteral("610010") << 1 << 25.0 << 250.0 << 120.0;
    QTest::newRow("retired") << QStringLiteral("610010") << 2 << 15.0 << 150.0 << 120.0;
    QTest::newRow("institution staff") << QStringLiteral("610010") << 3 << 10.0 << 100.0 << 120.0;
    // A status that is none of the first three takes the amounts of the working patient, 25 and
    // 250.
    QTest::newRow("other") << QStringLiteral("610010") << 4 << 25.0 << 250.0 << 120.0;
    // The price list holds 40 for this patient, yet the line carries 0 for the patient and just
    // the institution's 60.
    QTest::newRow("consultation") << QStringLiteral("700010") << 1 << 0.0 << 0.0 << 60.0;
  }
  void serviceAmounts()
  {
    QFETCH(QString, code);
    QFETCH(int, calisma);
    QFETCH(double, kisi);
    QFETCH(double, fark);
    QFETCH(double, kurum);
    // The working status belongs to the admission and not to the patient, so each row stores it
    // there.
    Admission(kKabul, kHasta, QDateTime(kGun, QTime(9, 0)), {}, {{QStringLiteral("MEDULA_CALISMA_DURUMU"), calisma}});
    TFakePrompter p;
    auto f = Open(kKabul);
    f->PageControlIslem->setCurrentWidget(f->TabSheetIslemler);
    f->EditHizmetArama->setFocus();
    TypeText(f->EditHizmetArama, code);
    QTest::keyClick(f->EditHizmetArama, Qt::Key_Return);
    QCOMPARE(p.Messages, QStringList{});
    // The whole money of the line: amounts, the patient's debt row on the admission, no share
    // (the doctor has no rate here) and no desk row.
    const QVariant line = Value(QStringLiteral("select REF from TBL_ALINAN_HIZMET where HSTKABUL_REF = ?"), {kKabul});
    // With exactly one line stored, the key read above is certain to be the line whose money is
    // compared next.
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_ALINAN_HIZMET where HSTKABUL_REF = ?"), {kKabul}).toInt(), 1);
    PARA_DURUMU(ParaDurumuOku(m_dm->AppConnection, line.toInt()),
                TParaDurumu::Hesapla({.KurumFiyat = kurum, .KisiFiyat = kisi, .KisiFark = fark}, kKabul));
    auto* footer = f->findChild<QLabel*>(QStringLiteral("LabelIslemToplam"));
    QVERIFY(footer);
    // The footer adds institution price and patient price and leaves out the difference charge.
    // For a working patient that is 120 + 25, shown as 145,00, not 395,00.
    QCOMPARE(footer->text(), QStringLiteral("Tutar: %1    Satır: 1")
                                 .arg(QLocale(QLocale::Turkish, QLocale::Turkey).toString(kurum + kisi, 'f', 2)));
  }

  // The SağlıkNet tab's data-set code shows the stored value's own text, "Muayene" (1) can
  // be chosen, and "Aşı", reached with the keys, is stored as 24; the examination kind
  // keeps its letters.
  void saglikNetCodes()
  {
    // One field holds a number and the other a letter. Both must come back as the text of their
    // own list, so the two kinds of code are tested side by side.
    Admission(kKabul, kHasta, QDateTime(kGun, QTime(9, 0)), {},
              {{QStringLiteral("SNET_VS_KODU"), 1}, {QStringLiteral("SNET_MUAYENE_TURU"), QStringLiteral("B")}});
    TFakePrompter p;
    auto f = Open(kKabul);
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    f->PageControlIslem->setCurrentWidget(f->TabSheetSaglikNet);
    auto* vs = f->findChild<QComboBox*>(QStringLiteral("EditSNET_VS_KODU"));
    auto* tur = f->findChild<QComboBox*>(QStringLiteral("EditSNET_MUAYENE_TURU"));
    QVERIFY(vs && tur);
    QCOMPARE(vs->currentText(), QStringLiteral("Muayene"));
    QCOMPARE(tur->currentText(), QStringLiteral("Kontrol Muayenesi"));
    QCOMPARE(vs->count(), 25);  // "<Seçilmemiş>" and the 24 codes
    vs->setFocus();
    // End jumps to the last entry. Going up one and down again shows that the neighbour is
    // reachable by keys and leaves "Aşı" chosen for the save.
    QTest::keyClick(vs, Qt::Key_End);
    QCOMPARE(vs->currentText(), QStringLiteral("Aşı"));
    QTest::keyClick(vs, Qt::Key_Up);
    QCOMPARE(vs->currentText(), QStringLiteral("Hasta Özlük Bilgileri"));
    QTest::keyClick(vs, Qt::Key_Down);
    QTest::keyClick(vs, Qt::Key_F2);
    QCOMPARE(p.Messages, QStringList{});
    QCOMPARE(Value(QStringLiteral("select SNET_VS_KODU from TBL_HSTKABUL where REF = ?"), {kKabul}).toInt(), 24);
    // Saving the changed data-set code must not turn the untouched letter into a number or a list
    // position.
    QCOMPARE(Value(QStringLiteral("select SNET_MUAYENE_TURU from TBL_HSTKABUL where REF = ?"), {kKabul}).toString(), QStringLiteral("B"));
  }

  // Drugs: only while the admission is being edited; no price, a consumption line each.
  void drugs()
  {
    Admission(kKabul, kHasta, QDateTime(kGun, QTime(9, 0)));
    TFakePrompter p;
    // The search below hits two drugs and asks first; this answer is yes.
    p.Answers = {1};
    auto f = Open(kKabul);
    f->PageControlIslem->setCurrentWidget(f->TabSheetIslemler);
    TypeText(f->EditIlacArama, QStringLiteral("parol"));
    QTest::keyClick(f->EditIlacArama, Qt::Key_Return);
    QCOMPARE(p.Last(), QStringLiteral("confirm: 2 adet ilacı/malzemeyi eklemek istediğinize emin misiniz?"));
    // HIZMET_REF holds the drug's key on these lines, so 901 here is PAROL 500 MG and not the
    // service MUAYENE.
    QSqlQuery q = m_dm->AppConnection.Exec(
        QStringLiteral("select HIZMET_REF, HIZMET_SINIF, KURUM_FIYAT, KISI_FIYAT, MIKTAR, PERSONEL_REF, BOLUM_REF "
                       "from TBL_ALINAN_HIZMET where HSTKABUL_REF = ? order by HIZMET_REF"),
        {kKabul});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 901);
    QCOMPARE(q.value(1).toInt(), 10);
    // The drug has a sale price of 12.5 in its own table, but the line must not take it over. Null
    // and 0 both count as no price.
    QVERIFY(q.value(2).isNull() || q.value(2).toDouble() == 0);
    QVERIFY(q.value(3).isNull() || q.value(3).toDouble() == 0);
    QCOMPARE(q.value(4).toInt(), 1);
    // Doctor and department are taken from the admission, as nothing on the form names them for a
    // drug.
    QCOMPARE(q.value(5).toInt(), 901);
    QCOMPARE(q.value(6).toInt(), kBolum);
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 903);
    QVERIFY(q.value(1).isNull());  // neither a drug nor a material
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_FATURA_SATIR where KAYNAK_TIP = 8 and STKREF = 901")).toInt(), 1);
    // Only browsing: nothing is added.
    f->QueryF.Cancel();
    // The cancelled edit leaves the record in browse state. ENJ matches one drug and would need no
    // question, so it is the state that keeps the count at 2.
    f->EditIlacArama->selectAll();
    TypeText(f->EditIlacArama, QStringLiteral("enj"));
    QTest::keyClick(f->EditIlacArama, Qt::Key_Return);
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_ALINAN_HIZMET where HSTKABUL_REF = ?"), {kKabul}).toInt(), 2);
  }

  // A laboratory service's sub-results belong to the line as stored; a refused line or
  // sub-result leaves neither behind.
  void labSubTests_data()
  {
    QTest::addColumn<QString>("refused");  // the table whose insert is refused, or none
    QTest::newRow("stored") << QString();
    QTest::newRow("line refused") << QStringLiteral("TBL_ALINAN_HIZMET");
    QTest::newRow("sub-result refused") << QStringLiteral("TBL_ALINAN_LAB");
  }
  void labSubTests()
  {
    QFETCH(QString, refused);
    Admission(kKabul, kHasta, QDateTime(kGun, QTime(9, 0)));
    if (!refused.isEmpty()) {
      Exec(QStringLiteral("CREATE FUNCTION test_reddet() RETURNS trigger LANGUAGE plpgsql AS "
                          "$$BEGIN RAISE EXCEPTION 'kayit reddedildi'; END$$"));
      // A table name cannot be passed as a bound parameter, so it is put into the text. It comes
      // from the data rows above.
      Exec(QStringLiteral("CREATE TRIGGER test_reddet BEFORE INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION test_reddet()").arg(refused));
    }
    // The guard also runs when a check fails and returns early, so no later test meets the
    // trigger. The trigger is dropped before the function, because PostgreSQL refuses to drop a
    // function that a trigger still uses. Being declared before the form, the guard runs after the
    // form is gone.
    const auto temizle = qScopeGuard([&] {
      if (!refused.isEmpty()) {
        Exec(QStringLiteral("DROP TRIGGER test_reddet ON %1").arg(refused));
        Exec(QStringLiteral("DROP FUNCTION test_reddet()"));
      }
    });
    TFakePrompter p;
    auto f = Open(kKabul);
    f->PageControlIslem->setCurrentWidget(f->TabSheetIslemler);
    f->HizmetSorgusuHazirla(QStringLiteral("+TIT"), 0);
    // The counts cover the whole tables, which works because init has emptied both.
    const int satir = Value(QStringLiteral("select count(*) from TBL_ALINAN_HIZMET")).toInt();
    const int alt = Value(QStringLiteral("select count(*) from TBL_ALINAN_LAB")).toInt();
    // In the case "sub-result refused" the line itself had been accepted by the database, so a
    // count of 0 means that it was taken back together with its sub-results. The grid must not
    // keep it either.
    if (!refused.isEmpty()) {
      QVERIFY2(p.Last().startsWith(QStringLiteral("error: ")) && p.Last().contains(QStringLiteral("kayit reddedildi")), qPrintable(p.Last()));
      QCOMPARE(satir, 0);
      QCOMPARE(alt, 0);
      QCOMPARE(f->QAlinanHizmet.RecordCount(), 0);
      return;
    }
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join('|')));
    QCOMPARE(satir, 1);
    QCOMPARE(alt, 2);
    // The join proves that both sub-results point to the stored line. The plain count would also
    // accept rows with a wrong ALINAN_HIZ_REF.
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_ALINAN_LAB l join TBL_ALINAN_HIZMET h on h.REF = l.ALINAN_HIZ_REF "
                                  "where h.HIZMET_REF = 904"))
                 .toInt(),
             2);
  }

  // "Tahlil Geçmişi": the patient's lab lines of every admission in groups by service code;
  // "Sonuç" is typed or picked and written to its line.
  void labHistory()
  {
    Admission(kKabul, kHasta, QDateTime(kGun, QTime(9, 0)));
    Admission(kKabul + 1, kHasta, QDateTime(kGun.addDays(-30), QTime(9, 0)));
    Admission(kKabul + 2, kPoliklinikfKadin, QDateTime(kGun, QTime(9, 0)));
    Exec(QStringLiteral("insert into TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, TRH, HIZMET_REF, HIZMET_KOD, HIZMET_ACK, HIZMET_SINIF, LAB_SONUC) values "
                        "(9101, ?, now(), 904, '901620', 'TAM İDRAR', 1, null), (9102, ?, now(), 905, '902290', 'GLUKOZ', 1, '95'), "
                        "(9103, ?, now(), 904, '901620', 'TAM İDRAR', 1, 'NORMAL'), (9104, ?, now(), 901, '520030', 'MUAYENE', 0, null), "
                        "(9105, ?, now(), 904, '901620', 'TAM İDRAR', 1, null)"),
         {kKabul, kKabul, kKabul + 1, kKabul, kKabul + 2});
    TFakePrompter p;
    auto f = Open(kKabul);
    f->PageControlIslem->setCurrentWidget(f->TabSheetTahlil);
    QCOMPARE(f->QTahlil.RecordCount(), 3);  // no other patient's, no line of another class
    // The two TAM İDRAR lines, of different admissions, share one group, and GLUKOZ makes the
    // second.
    QCOMPARE(f->TahlilGrup->GroupCount(), 2);
    QTableView* g = f->GridTahlil;
    const int sonuc = f->QTahlil.FindField(QStringLiteral("LAB_SONUC"));
    QVERIFY(!g->isColumnHidden(sonuc));
    // The class is needed in the query but not for the reader. Of the limits, those for men stay
    // visible, as this patient is male.
    QVERIFY(g->isColumnHidden(f->QTahlil.FindField(QStringLiteral("HIZMET_SINIF"))));
    QVERIFY(!g->isColumnHidden(f->QTahlil.FindField(QStringLiteral("LAB_E_MAX"))));
    QVERIFY(g->isColumnHidden(f->QTahlil.FindField(QStringLiteral("LAB_K_MAX"))));
    // The first line of this admission: typed into its result cell.
    QModelIndex hucre;
    // The line is found by its REF instead of a fixed row, since headings and sorting decide where
    // it stands. Headings are skipped before anything is read from the source row.
    for (int r = 0; r < g->model()->rowCount() && !hucre.isValid(); ++r) {
      const QModelIndex i = g->model()->index(r, sonuc);
      if (f->TahlilGrup->RowKind(r) == TKorGroupModel::rkData && f->TahlilGrup->mapToSource(i).row() >= 0 &&
          f->QTahlil.ValueAt(f->TahlilGrup->mapToSource(i).row(), f->QTahlil.FindField(QStringLiteral("REF"))).toInt() == 9101)
        hucre = i;
    }
    QVERIFY(hucre.isValid());
    // Opening the editor on the result must not mean that the service name beside it can be
    // changed too.
    QVERIFY(!(g->model()->flags(g->model()->index(hucre.row(), f->QTahlil.FindField(QStringLiteral("HIZMET_ACK")))) & Qt::ItemIsEditable));
    g->setFocus();
    g->setCurrentIndex(hucre);
    g->edit(hucre);
    // The box exists just while the cell is being edited and is found by its object name, so it
    // has to be looked up again after each edit call.
    auto* kutu = g->findChild<QComboBox*>(QStringLiteral("EditTahlilSonuc"));
    QVERIFY2(kutu, "the result box opens");
    QCOMPARE(kutu->count(), 14);
    QCOMPARE(kutu->itemText(13), QStringLiteral("YOK"));
    QTest::keyClicks(kutu, QStringLiteral("BULANIK"));
    QTest::keyClick(kutu, Qt::Key_Return);  // the grid takes the value at its next turn
    QTRY_COMPARE(Value(QStringLiteral("select LAB_SONUC from TBL_ALINAN_HIZMET where REF = 9101")).toString(), QStringLiteral("BULANIK"));
    // The same index is still used after the write, so storing a result must not rebuild the rows
    // under it.
    QCOMPARE(g->model()->data(hucre).toString(), QStringLiteral("BULANIK"));
    // Picked from the list.
    QTRY_VERIFY(!g->findChild<QComboBox*>(QStringLiteral("EditTahlilSonuc")));
    // The wait above lets the old box disappear first; otherwise findChild could return the one
    // that is about to be deleted.
    g->edit(hucre);
    kutu = g->findChild<QComboBox*>(QStringLiteral("EditTahlilSonuc"));
    QVERIFY(kutu);
    QCOMPARE(kutu->currentText(), QStringLiteral("BULANIK"));
    // An entry taken from the list has to be stored in the same way as a typed one.
    kutu->setCurrentIndex(kutu->findText(QStringLiteral("POZİTİF")));
    QTest::keyClick(kutu, Qt::Key_Return);
    QTRY_COMPARE(Value(QStringLiteral("select LAB_SONUC from TBL_ALINAN_HIZMET where REF = 9101")).toString(), QStringLiteral("POZİTİF"));
    // Typed, and the record saved with F2 while the cell is still open.
    QTRY_VERIFY(!g->findChild<QComboBox*>(QStringLiteral("EditTahlilSonuc")));
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    g->setFocus();
    g->edit(hucre);
    kutu = g->findChild<QComboBox*>(QStringLiteral("EditTahlilSonuc"));
    QVERIFY(kutu);
    kutu->setFocus();
    // The keys go to the widget that has the focus, as they would from a real keyboard. Ctrl+A
    // selects the old result so that YOK replaces it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);  // typed over
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("YOK"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    // Compared at once and not with a retry: F2 itself must first take over the text of the open
    // cell and then save.
    QCOMPARE(Value(QStringLiteral("select LAB_SONUC from TBL_ALINAN_HIZMET where REF = 9101")).toString(), QStringLiteral("YOK"));
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join('|')));
  }

  // A result typed on "Tahlil Geçmişi" is saved through the line's rules: its high/low mark
  // is worked out by the man's range and stored with it, and shown.
  void labHistoryResultIsEvaluated()
  {
    // The two ranges are chosen so that 150 tells them apart: it is above the man's 110 but within
    // the woman's 160.
    Exec(QStringLiteral("update TBL_HIZMET set LAB_ARALIK_TURU = 0, LAB_E_MIN = 70, LAB_E_MAX = 110, LAB_K_MIN = 60, "
                        "LAB_K_MAX = 160 where REF = 905"));
    // The service is a master row that later tests read, so its range is emptied again even after
    // a failed check. LAB_FORMAT is included because it is set further down.
    const auto geri = qScopeGuard([this] {
      Exec(QStringLiteral("update TBL_HIZMET set LAB_ARALIK_TURU = null, LAB_E_MIN = null, LAB_E_MAX = null, LAB_K_MIN = null, "
                          "LAB_K_MAX = null, LAB_FORMAT = null where REF = 905"));
    });
    Admission(kKabul, kHasta, QDateTime(kGun, QTime(9, 0)));
    Exec(QStringLiteral("insert into TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, TRH, HIZMET_REF, HIZMET_KOD, HIZMET_ACK, HIZMET_SINIF) values "
                        "(9102, ?, now(), 905, '902290', 'GLUKOZ', 1)"),
         {kKabul});
    TFakePrompter p;
    auto f = Open(kKabul);
    QTableView* g = f->GridTahlil;
    const QModelIndex hucre = SonucHucresi(*f);
    QVERIFY(hucre.isValid());
    g->setFocus();
    g->setCurrentIndex(hucre);
    g->edit(hucre);
    auto* kutu = g->findChild<QComboBox*>(QStringLiteral("EditTahlilSonuc"));
    QVERIFY(kutu);
    QTest::keyClicks(kutu, QStringLiteral("150"));
    QTest::keyClick(kutu, Qt::Key_Return);
    QTRY_COMPARE(Value(QStringLiteral("select LAB_SONUC from TBL_ALINAN_HIZMET where REF = 9102")).toString(), QStringLiteral("150"));
    // The expected mark comes from the same evaluation the program offers. The check that it is
    // not empty keeps two missing marks from passing as equal.
    const QString beklenen = TDM::LabDegerlendir(0, QStringLiteral("150"), 70, 110);
    QVERIFY(!beklenen.isEmpty());
    QCOMPARE(Value(QStringLiteral("select LAB_HI_LO from TBL_ALINAN_HIZMET where REF = 9102")).toString(), beklenen);
    // The shown line must carry the new mark as well, without being opened again.
    QCOMPARE(f->QTahlil.ValueAt(f->TahlilGrup->mapToSource(hucre).row(), f->QTahlil.FindField(QStringLiteral("LAB_HI_LO"))).toString(),
             beklenen);
    // A result typed as its test's number pattern shows it ("#,##0": 250.000 is 250000) is
    // flagged by that number, as the laboratory screen flags it.
    Exec(QStringLiteral("update TBL_HIZMET set LAB_E_MIN = 150000, LAB_E_MAX = 450000, LAB_FORMAT = '#,##0' where REF = 905"));
    // The assignment destroys the first form, so g and hucre may not be used from here on; izgara
    // and satir belong to the new one.
    f = Open(kKabul);  // the lines read again with their new range
    QTableView* izgara = f->GridTahlil;
    const QModelIndex satir = SonucHucresi(*f);
    QVERIFY(satir.isValid());
    // With the range 150000 to 450000, 250.000 and 250000 are both inside and get no mark.
    // 1.200.000 is above and 100.000 below. If the dot were read as a decimal point, 250.000 would
    // be 250 and wrongly marked low.
    const struct {
      const char* yazilan;
      const char* durum;
    } durumlar[] = {{"250.000", ""}, {"1.200.000", "*HI"}, {"250000", ""}, {"100.000", "*LO"}};
    for (const auto& d : durumlar) {
      QTRY_VERIFY(!izgara->findChild<QComboBox*>(QStringLiteral("EditTahlilSonuc")));
      izgara->setFocus();
      izgara->setCurrentIndex(satir);
      izgara->edit(satir);
      kutu = izgara->findChild<QComboBox*>(QStringLiteral("EditTahlilSonuc"));
      QVERIFY(kutu);
      QTest::keyClick(kutu, Qt::Key_A, Qt::ControlModifier);  // typed over
      QTest::keyClicks(kutu, QString::fromLatin1(d.yazilan));
      QTest::keyClick(kutu, Qt::Key_Return);
      // The text is stored with its dots as typed; the number behind it serves the mark alone.
      QTRY_COMPARE(Value(QStringLiteral("select LAB_SONUC from TBL_ALINAN_HIZMET where REF = 9102")).toString(),
                   QString::fromLatin1(d.yazilan));
      // A result within its range may leave the mark null, which is read as an empty text here.
      // From the third value on this also shows that an earlier *HI is removed.
      QCOMPARE(Value(QStringLiteral("select coalesce(LAB_HI_LO, '') from TBL_ALINAN_HIZMET where REF = 9102")).toString(),
               QString::fromLatin1(d.durum));
    }
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join('|')));
  }

  // The sessions' and features' codes show as their texts; the services grid keeps the
  // columns as the user left them, across reopenings and the next screen.
  void codeTextsAndLayout()
  {
    Admission(kKabul, kHasta, QDateTime(kGun, QTime(9, 0)));
    // init does not empty this table or TBL_RANDEVU, so rows left by others are removed here.
    Exec(QStringLiteral("delete from TBL_REGISTRY where TIP = 101"));
    Exec(QStringLiteral("delete from TBL_RANDEVU"));
    Exec(QStringLiteral("insert into TBL_RANDEVU (REF, HSTKABUL_REF, KIMLIK_REF, TIP, TRH) values (901, ?, ?, 1, now())"), {kKabul, kHasta});
    Exec(QStringLiteral("insert into TBL_OZELLIKLER (REF, OZELLIK_REF, DEGER_TIP, KART_TIP, KART_REF, SIRA, KOD, ACK, OTOMATIK_GOSTER, DEGER_ACK) "
                        "values (901, 901, 0, 1, ?, 1, 'ALR', 'ALERJİ', 0, 'PENİSİLİN')"),
         {kHasta});
    // Reads what the grid paints in the first row, since the data set still holds the code: 1 is
    // painted as "Fizik Tedavi" and 0 as "Hayır".
    const auto yazilan = [](QTableView* g, TKorDataSet& ds, const char* alan) {
      return CiziliMetin(g, g->model()->index(0, ds.FindField(QLatin1String(alan))));
    };
    TFakePrompter p;
    int genislik = 0;
    {
      auto f = Open(kKabul);
      f->PageControlIslem->setCurrentWidget(f->TabSheetSeanslar);
      QCOMPARE(yazilan(f->GridSeans, f->QSeans, "TIP"), QStringLiteral("Fizik Tedavi"));
      f->PageControlIslem->setCurrentWidget(f->TabSheetOzellikler);
      QCOMPARE(yazilan(f->GridOzellikler, f->QOzellikler, "OTOMATIK_GOSTER"), QStringLiteral("Hayır"));
      f->PageControlIslem->setCurrentWidget(f->TabSheetIslemler);
      const int c = f->QAlinanHizmet.FindField(QStringLiteral("HIZMET_ACK"));
      // Adding to the present width makes sure that it differs from the default, whatever that is.
      genislik = f->GridAlinanHizmet->columnWidth(c) + 77;
      f->GridAlinanHizmet->setColumnWidth(c, genislik);
      // Adding a service rereads the list, which could reset the columns; the width must survive
      // it.
      f->HizmetSorgusuHazirla(QStringLiteral("+MUA"), 0);  // the list is read again
      QCOMPARE(f->GridAlinanHizmet->columnWidth(c), genislik);
    }
    // The first form is destroyed by now, so the width can only come from what was kept outside
    // it.
    auto f = Open(kKabul);
    f->PageControlIslem->setCurrentWidget(f->TabSheetIslemler);
    QCOMPARE(f->GridAlinanHizmet->columnWidth(f->QAlinanHizmet.FindField(QStringLiteral("HIZMET_ACK"))), genislik);
    // Keeping the user's columns must not bring back the limits that are hidden for a man.
    QVERIFY(f->GridAlinanHizmet->isColumnHidden(f->QAlinanHizmet.FindField(QStringLiteral("LAB_K_MAX"))));
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join('|')));
  }

  void deleteLine()
  {
    Admission(kKabul, kHasta, QDateTime(kGun, QTime(9, 0)));
    TFakePrompter p;
    auto f = Open(kKabul);
    f->PageControlIslem->setCurrentWidget(f->TabSheetIslemler);
    f->HizmetSorgusuHazirla(QStringLiteral("+MUA"), 0);
    // First no, then yes: the refused question must leave the line in place, and the same action
    // then removes it from grid and table.
    p.Answers = {0};
    f->ActionIslemSil->trigger();
    QCOMPARE(p.Last(), QStringLiteral("confirm: Bu hizmet satırını silmek istediğinize emin misiniz?"));
    QCOMPARE(f->QAlinanHizmet.RecordCount(), 1);
    p.Answers = {1};
    f->ActionIslemSil->trigger();
    QCOMPARE(f->QAlinanHizmet.RecordCount(), 0);
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_ALINAN_HIZMET")).toInt(), 0);
  }

  // An over-long text is refused with its field named, and nothing is written.
  void badInput()
  {
    Admission(kKabul, kHasta, QDateTime(kGun, QTime(9, 0)));
    TFakePrompter p;
    auto f = Open(kKabul);
    // The box belongs to a number field, so letters are the bad input here. The save has to return
    // false and name the field by its label, "Protokol No".
    KutuyaYaz(f->EditDefterNo, QStringLiteral("ABC"));
    QVERIFY(!f->ActionKaydetExecute());
    QVERIFY(!p.Messages.isEmpty());
    QCOMPARE(p.Last(), QStringLiteral("error: 'Protokol No' alanı için \"ABC\" geçerli bir sayı değil."));
    QVERIFY(Value(QStringLiteral("select DEFTER_KAYIT_NO from TBL_HSTKABUL where REF = ?"), {kKabul}).isNull());
  }

  // The epikriz print: the user's own design, the one picked in the "Epikriz" drop-down over
  // it (kept and previewed), and "Tasarımı Değiştir" keeping the chooser's design.
  void epikrizDesign()
  {
    // RM is a global pointer to this local object, so it has to be cleared before the test ends.
    TRM rm(*m_dm);
    RM = &rm;
    // Two designs of the same report, 401, each with a text of its own, which lets the preview
    // tell which one was used. The first becomes the user's default below.
    ReportFixture::StoreDesign(m_dm->AppConnection, 8601, 401, QStringLiteral("BENİM EPİKRİZ"), QStringLiteral("benim"));
    ReportFixture::StoreDesign(m_dm->AppConnection, 8602, 401, QStringLiteral("BAŞKA"), QStringLiteral("başka"));
    CurrentUser.VarsayilanEpikriz = 8601;
    Admission(kKabul, kHasta, QDateTime(kGun, QTime(9, 0)));
    TFakePrompter p;
    auto f = Open(kKabul);
    QStringList gorulen;
    auto onizleme = [&] {
      // Each call prepares for one preview. The handler notes the window's class and the first
      // text of the report, then rejects the dialog, without which the action that opened it would
      // not return.
      OnModal([&](QWidget* w) {
        TKorReport* r = KorFindReportComponent(w->parentWidget(), QStringLiteral("ReportEpikriz"));
        gorulen << QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + (r ? ReportFixture::FirstText(*r) : QString());
        qobject_cast<QDialog*>(w)->reject();
      });
    };
    onizleme();
    f->ActionYazdirOnizleme->trigger();
    QMenu* menu = f->TasarimMenusu->DropDownMenu;
    // The signal is sent by hand so that the menu fills itself without being opened on the screen.
    Q_EMIT menu->aboutToShow();
    QStringList items;
    for (QAction* a : menu->actions())
      items << (a->isSeparator() ? QStringLiteral("-") : CaptionTemizle(a->text()));
    // The preview stored the program's own original beside the two.
    QCOMPARE(items, (QStringList{"BAŞKA", "BENİM EPİKRİZ", "Orijinal Tasarım (#401)", "-", "Tasarımı Değiştir"}));
    onizleme();
    menu->actions().first()->trigger();
    QCOMPARE(f->SonSecilenRapor, 8602);
    // The first preview used the user's default 8601; the second used the picked 8602, although
    // the default was unchanged.
    QCOMPARE(gorulen, (QStringList{"TKorReportPreview benim", "TKorReportPreview başka"}));
    // The chooser's answer is laid down before the action that opens it. Changing the design keeps
    // 8601 as the last choice and opens no further preview, so gorulen stays at 2.
    ReportFixture::ChooseDesignNext(8601);
    f->ActionTasarla->trigger();
    QCOMPARE(f->SonSecilenRapor, 8601);
    QCOMPARE(gorulen.size(), 2);
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join('|')));
    // The form goes first, while the report module it may use still exists. After it the globals
    // and the stored designs are cleared for the tests that follow.
    f.reset();
    CurrentUser.VarsayilanEpikriz = 0;
    Exec(QStringLiteral("delete from TBL_RAPOR_DIZAYN"));
    RM = nullptr;
  }

  // 2 + 2 + 1 + 2 + 1 = 8: CR LF and a single LF both count as two letters.
  void letters() { QCOMPARE(EpikrizHarfSayisi(QStringLiteral("AB\r\nC\nD")), 8); }

  // The record's work without its window, on the rows it reads: the letters, the features'
  // line, the book number, the copied texts, a service priced with its debt row, a drug with
  // its consumption line, and a lab result flagged on its line.
  void workWithoutWindow()
  {
    using namespace PoliklinikIslem;
    // The first text gives 2 + 2 + 1 = 5, the second 1, and a null text adds nothing.
    QCOMPARE(ToplamHarf({QStringLiteral("AB\r\nC"), QStringLiteral("D"), QString()}), 6);
    QCOMPARE(HarfSayisiMetni(1234), QStringLiteral("     Toplam Harf Sayısı: 1.234"));
    QVERIFY(!HarfSiniriAsildi(1000));
    QVERIFY(HarfSiniriAsildi(1001));

    // Status 2, retired, decides the amounts further down, and T9 is at first a follow-up that no
    // admission carries.
    Admission(kKabul, kHasta, QDateTime(kGun, QTime(9, 0)), {},
              {{QStringLiteral("MEDULA_ESKI_TAKIPNO"), QStringLiteral("T9")}, {QStringLiteral("HIKAYE"), QStringLiteral("YENİ")}, {QStringLiteral("MEDULA_CALISMA_DURUMU"), 2}});
    Admission(kKabul + 1, kHasta, QDateTime(kGun.addDays(-2), QTime(9, 0)), 41);
    // The second feature has OTOMATIK_GOSTER 0 and must be missing from the message. The third has
    // an empty value but is still named, with nothing after its equals sign.
    Exec(QStringLiteral("insert into TBL_OZELLIKLER (REF, OZELLIK_REF, DEGER_TIP, KART_TIP, KART_REF, SIRA, KOD, ACK, OTOMATIK_GOSTER, "
                        "DEGER_ACK) values (901, 901, 0, 1, ?, 1, 'ALR', 'ALERJİ', 1, 'PENİSİLİN'), "
                        "(902, 901, 0, 1, ?, 2, 'KAN', 'KAN GRUBU', 0, 'A+'), (903, 901, 0, 1, ?, 3, 'DIY', 'DİYABET', 1, '')"),
         {kHasta, kHasta, kHasta});
    auto kabul = m_dm->CloneQuery(m_dm->HstKabul, QStringLiteral("REF = :K"), QString(), {{QStringLiteral("K"), kKabul}});
    TKorQuery kimlik, ozellikler, satirlar, hizmet;
    // satirlar is left out of this loop because lines are added through it; it takes its settings
    // from Alinan_Hizmet instead.
    for (TKorQuery* q : {&kimlik, &ozellikler, &hizmet}) {
      q->Connection = &m_dm->AppConnection;
      q->ReadOnly = true;
    }
    kimlik.SQL = KimlikSql();
    kimlik.SetParam(QStringLiteral("KIMLIKREF"), kHasta);
    kimlik.Open();
    QVERIFY(Erkek(kimlik));
    ozellikler.SQL = OzelliklerSql();
    ozellikler.SetParam(QStringLiteral("KART_REF"), kHasta);
    ozellikler.Open();
    QCOMPARE(OzellikMesaji(ozellikler), QStringLiteral("ALERJİ (ALR) = PENİSİLİN  DİYABET (DIY) ="));

    // The department's book follows its latest admission of the year; without a department
    // nothing is written.
    kabul->Edit();
    // The earlier admission has 41, so 42 is both returned and written to the field. The record
    // was put into edit beforehand, since the function changes it.
    QCOMPARE(DefterNoVer(*m_dm, *kabul), std::optional<int>(42));
    QCOMPARE(kabul->FieldByName(QStringLiteral("DEFTER_KAYIT_NO")).AsInteger(), 42);
    kabul->FieldByName(QStringLiteral("BOLUM_REF")).Clear();
    kabul->FieldByName(QStringLiteral("DEFTER_KAYIT_NO")).Clear();
    QCOMPARE(DefterNoVer(*m_dm, *kabul), std::nullopt);
    QVERIFY(kabul->FieldByName(QStringLiteral("DEFTER_KAYIT_NO")).IsNull());
    // Gives up the number and the emptied department, so the steps below work with the admission
    // as stored.
    kabul->Cancel();

    // The copy: nothing of a follow-up not found, the ten texts of the one found, left unsaved.
    QCOMPARE(EpikrizKopyala(*m_dm, *kabul), QStringLiteral("\"T9\" nolu takip bulunamadı!"));
    // A follow-up that is not found comes back as a message text, and the record is not even put
    // into edit.
    QCOMPARE(kabul->State(), TDataSetState::dsBrowse);
    Exec(QStringLiteral("update TBL_HSTKABUL set MEDULA_TAKIP_NO = 'T9', SIKAYET = 'ESKİ', DIGER_NOTLAR = 'NOT' where REF = ?"),
         {kKabul + 1});
    // An empty text means success. The record is then in edit with the copied texts and waits for
    // the caller to save it.
    QCOMPARE(EpikrizKopyala(*m_dm, *kabul), QString());
    QCOMPARE(kabul->State(), TDataSetState::dsEdit);
    QCOMPARE(kabul->FieldByName(QStringLiteral("SIKAYET")).AsString(), QStringLiteral("ESKİ"));
    QCOMPARE(kabul->FieldByName(QStringLiteral("DIGER_NOTLAR")).AsString(), QStringLiteral("NOT"));
    QCOMPARE(kabul->FieldByName(QStringLiteral("HIKAYE")).AsString(), QString());
    // The open record has already lost its HIKAYE while the table still holds it, which shows that
    // the copy writes nothing by itself.
    QCOMPARE(Value(QStringLiteral("select HIKAYE from TBL_HSTKABUL where REF = ?"), {kKabul}).toString(), QStringLiteral("YENİ"));
    kabul->Cancel();

    // A service found by its code, priced by the admission's price type and working status
    // (retired), stored with the patient's debt; the footer's total.
    m_dm->QueryEsitle(m_dm->Alinan_Hizmet, satirlar);
    satirlar.SQL = AlinanHizmetSql();
    satirlar.SetParam(QStringLiteral("HSTKABULREF"), kKabul);
    satirlar.Open();
    HizmetSorgusu(*m_dm, *kabul, QStringLiteral("610010"), 0, hizmet);
    QCOMPARE(hizmet.RecordCount(), 1);
    HizmetSatiriEkle(*m_dm, satirlar, hizmet, *kabul, kimlik);
    // After the insert the data set stands on the new line, so its key can be read from there.
    const int hat = satirlar.FieldByName(QStringLiteral("REF")).AsInteger();
    PARA_DURUMU(ParaDurumuOku(m_dm->AppConnection, hat),
                TParaDurumu::Hesapla({.KurumFiyat = 120, .KisiFiyat = 15, .KisiFark = 150}, kKabul));
    QCOMPARE(Value(QStringLiteral("select SNET_DURUM from TBL_ALINAN_HIZMET where REF = ?"), {hat}).toInt(), 0);
    // Reading the lines again makes the total come from stored values: 120 + 15, without the
    // difference charge of 150.
    satirlar.Close();
    satirlar.Open();
    QCOMPARE(ToplamMetni(satirlar), QStringLiteral("Tutar: %1    Satır: 1")
                                        .arg(QLocale(QLocale::Turkish, QLocale::Turkey).toString(120.0 + 15.0, 'f', 2)));
    QVERIFY(!RadyolojiSatiri(satirlar));
    QVERIFY(AyrintisiAcilir(satirlar));
    QCOMPARE(Accession(satirlar), QString::number(hat));

    // A drug by its key: class 10, the doctor and department of the admission, no price, its
    // consumption line.
    auto ilac = IlacSorgusu(*m_dm, QString(), 901);
    QCOMPARE(ilac->RecordCount(), 1);
    IlacSatiriEkle(*m_dm, satirlar, *ilac, *kabul);
    // The columns are joined into one text, so a single comparison covers class, doctor,
    // department, quantity and price. The earlier line of this admission is service 906 and cannot
    // be confused with drug 901.
    QCOMPARE(Value(QStringLiteral("select HIZMET_SINIF::text || '/' || PERSONEL_REF || '/' || BOLUM_REF || '/' || MIKTAR || '/' || "
                                  "coalesce(KURUM_FIYAT, 0) from TBL_ALINAN_HIZMET where HSTKABUL_REF = ? and HIZMET_REF = 901"),
                   {kKabul})
                 .toString(),
             QStringLiteral("10/901/%1/1/0").arg(kBolum));
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_FATURA_SATIR where KAYNAK_TIP = 8 and STKREF = 901")).toInt(), 1);
    QCOMPARE(IlacSorgusu(*m_dm, QStringLiteral("parol"), 0)->RecordCount(), 2);

    // A lab result on the patient's lab lines, flagged by the women's range for a woman.
    Exec(QStringLiteral("update TBL_HIZMET set LAB_ARALIK_TURU = 0, LAB_E_MIN = 70, LAB_E_MAX = 110, LAB_K_MIN = 60, "
                        "LAB_K_MAX = 160 where REF = 905"));
    // Puts the empty range back on the master row, also when a check below fails.
    const auto geri = qScopeGuard([this] {
      Exec(QStringLiteral("update TBL_HIZMET set LAB_ARALIK_TURU = null, LAB_E_MIN = null, LAB_E_MAX = null, LAB_K_MIN = null, "
                          "LAB_K_MAX = null where REF = 905"));
    });
    Exec(QStringLiteral("insert into TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, TRH, HIZMET_REF, HIZMET_KOD, HIZMET_ACK, HIZMET_SINIF) values "
                        "(9102, ?, now(), 905, '902290', 'GLUKOZ', 1)"),
         {kKabul});
    TKorQuery tahlil;
    tahlil.Connection = &m_dm->AppConnection;
    tahlil.ReadOnly = true;
    tahlil.SQL = TahlilSql();
    tahlil.SetParam(QStringLiteral("KIMLIKREF"), kHasta);
    tahlil.Open();
    QCOMPARE(tahlil.RecordCount(), 1);
    // The same result is written twice, first by the man's range of 70 to 110 and then by the
    // woman's of 60 to 160. The second pass has to replace the mark of the first.
    for (const auto& [erkek, beklenen] : {std::pair{true, TDM::LabDegerlendir(0, QStringLiteral("150"), 70, 110)},
                                          std::pair{false, TDM::LabDegerlendir(0, QStringLiteral("150"), 60, 160)}}) {
      // The spaces around 150 are dropped before storing. The open query must show the new mark
      // too, although it is read-only.
      TahlilSonucuYaz(*m_dm, tahlil, 0, QStringLiteral(" 150 "), erkek);
      QCOMPARE(Value(QStringLiteral("select LAB_SONUC || '/' || coalesce(LAB_HI_LO, '') from TBL_ALINAN_HIZMET where REF = 9102"))
                   .toString(),
               QStringLiteral("150/") + beklenen);
      QCOMPARE(tahlil.FieldByName(QStringLiteral("LAB_HI_LO")).AsString(), beklenen);
    }
    QVERIFY(!TDM::LabDegerlendir(0, QStringLiteral("150"), 70, 110).isEmpty());
    // An emptied result clears the line's mark too.
    TahlilSonucuYaz(*m_dm, tahlil, 0, QString(), true);
    // Both columns have to be null, not empty texts, so that the line looks as if no result had
    // been entered.
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_ALINAN_HIZMET where REF = 9102 and LAB_SONUC is null and LAB_HI_LO is null"))
                 .toInt(),
             1);
  }
};

QTEST_MAIN(test_poliklinikf)
#include "test_poliklinikf.moc"
