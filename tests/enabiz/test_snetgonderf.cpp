// The SağlıkNet line edit screen offscreen: the boxes each mode enables, the locked fields
// that Shift and a double click open, a single save through the edit-screen base and the
// rules, and the bulk save of modes 1 and 2 (NULL for "<Seçilmemiş>"), of modes 0 and 3
// (nothing written, the lines counted) and of a list with one refused line (the lines before
// it written, the error shown).
#include "EkranYolu.h"
#include "TestSql.h"
#include "DemoData.h"
#include "FakeUser.h"
#include "SNetGonderF.h"
#include "SabitListeleri.h"
#include "ScreenRegistry.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class test_snetgonderf : public QObject {
  Q_OBJECT
  std::unique_ptr<TDM> m_dm;
  TFakePrompter m_prompter;
  QList<int> m_ref;  // three service lines

  QVariantList Satir(int ref, const QString& alanlar)
  {
    TKorQuery q(&m_dm->AppConnection);
    q.SQL = QStringLiteral("select ") + alanlar + QStringLiteral(" from TBL_ALINAN_HIZMET where REF = :REF");
    q.Params = {{QStringLiteral("REF"), ref}};
    q.Open();
    QVariantList r;
    for (int i = 0; i < q.FieldCount(); ++i)
      r << q.Fields(i).Value();
    return r;
  }
  // The registered screen on the first line, shown and active for typing.
  std::unique_ptr<TFormSNetGonderF> Ekran(int AnaForm, bool Toplu = false)
  {
    auto f = ::Ekran<TFormSNetGonderF>("TFormSNetGonderF");
    [&] { QVERIFY(f); }();
    if (!f)
      return f;
    f->AnaForm = AnaForm;
    f->TopluIslem = Toplu;
    f->KayitRefList = Toplu ? m_ref : QList<int>{m_ref[0]};
    [&] { QVERIFY(f->KayitDegistir(m_ref[0])); }();
    [&] { QVERIFY(Goster(f.get())); }();
    return f;
  }
  // Chooses in a code box with the keys: Home goes to "<Seçilmemiş>", Down to the value. A
  // box the mode keeps shut takes no keys and keeps what it shows.
  static void Sec(QComboBox* c, const QVariant& v)
  {
    if (!c->isEnabled())
      return;
    const int i = v.isNull() ? 0 : c->findData(v);
    QVERIFY2(i >= 0, qPrintable(c->objectName()));
    c->setFocus(Qt::TabFocusReason);
    QTest::keyClick(c, Qt::Key_Home);
    for (int k = 0; k < i; ++k)
      QTest::keyClick(c, Qt::Key_Down);
    QCOMPARE(c->currentIndex(), i);
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_snetgonderf"));
    DemoData::TOptions o;
    o.Patients = 3;
    o.Today = QDate(2026, 12, 14);
    DemoData::Load(*m_dm, o);
    TKorQuery q(&m_dm->AppConnection);
    q.SQL = QStringLiteral("select REF from TBL_ALINAN_HIZMET order by REF limit 3");
    q.Open();
    for (; !q.Eof(); q.Next())
      m_ref << q.FieldByName(QStringLiteral("REF")).AsInteger();
    QCOMPARE(m_ref.size(), 3);
  }
  void init()
  {
    m_prompter.Messages.clear();
    m_prompter.Answers.clear();
    m_dm->RunSQL(QStringLiteral("update TBL_ALINAN_HIZMET set SNET_DURUM = 2, SNET_VS_KODU = 5, SNET_MUAYENE_TURU = 'B', "
                                "SNET_SINIF = 4, SNET_PROTOKOL = NULL, MSVS_DURUM = NULL, MSVS_SONUC_MESAJ = NULL, "
                                "TRH = '2026-12-14'"));
  }

  // The boxes each mode enables and where the focus goes.
  void modes_data()
  {
    QTest::addColumn<int>("mod");
    QTest::addColumn<QList<bool>>("acik");  // Sağlık Net, Ana Bilgi, Girişimsel İşlem, Detay
    QTest::addColumn<QString>("odak");
    QTest::newRow("0") << 0 << QList<bool>{true, true, true, true} << QString();
    QTest::newRow("1") << 1 << QList<bool>{false, false, true, false} << "EditSNET_DURUM";
    QTest::newRow("2") << 2 << QList<bool>{false, false, true, true} << "EditSNET_DURUM";
    QTest::newRow("3") << 3 << QList<bool>{true, false, false, false} << "EditMSVS_PAKET_DURUM";
  }
  void modes()
  {
    QFETCH(int, mod);
    QFETCH(QList<bool>, acik);
    QFETCH(QString, odak);
    auto f = Ekran(mod);
    QCOMPARE((QList<bool>{f->GroupSaglikNet->isEnabled(), f->GroupAnaBilgi->isEnabled(), f->GroupGirisimsel->isEnabled(),
                          f->GroupDetay->isEnabled()}),
             acik);
    if (!odak.isEmpty())
      QCOMPARE(f->focusWidget() ? f->focusWidget()->objectName() : QString(), odak);
    // Every code box offers "<Seçilmemiş>" first.
    for (const char* a : {"MSVS_PAKET_DURUM", "MSVS_TIP", "SNET_SINIF", "SNET_VS_KODU", "SNET_MUAYENE_TURU", "SNET_KESI_ORANI"})
      QCOMPARE(f->Kutu(QLatin1String(a))->itemText(0), QStringLiteral("<Seçilmemiş>"));
    QCOMPARE(f->Kutu(QStringLiteral("MSVS_TIP"))->count(), int(SNetSabitListeleri(QStringLiteral("MSVS_TIP")).size()) + 1);
  }

  // Shift and a double click open a locked field, with the colour of an editable one, and
  // close it again; a plain double click does nothing. What was typed into it is saved.
  void shiftUnlock()
  {
    auto f = Ekran(0);
    QLineEdit* e = f->EditSNET_PROTOKOL;
    const QColor kilitli = f->EditHIZMET_KOD->palette().color(QPalette::Base);
    const QColor acik = f->EditSNET_PUAN->palette().color(QPalette::Base);
    QVERIFY(kilitli != acik);
    QVERIFY(e->isReadOnly());
    QTest::mouseDClick(e, Qt::LeftButton);
    QVERIFY(e->isReadOnly());
    QTest::mouseDClick(e, Qt::LeftButton, Qt::ShiftModifier);
    QVERIFY(!e->isReadOnly());
    QCOMPARE(e->palette().color(QPalette::Base), acik);
    QTest::mouseClick(e, Qt::LeftButton);
    TypeText(e, QStringLiteral("P-778899"));
    QTest::mouseDClick(f->EditSNET_KAYIT_NO, Qt::LeftButton, Qt::ShiftModifier);
    QVERIFY(!f->EditSNET_KAYIT_NO->isReadOnly());
    QTest::mouseDClick(f->EditSNET_KAYIT_NO, Qt::LeftButton, Qt::ShiftModifier);
    QVERIFY(f->EditSNET_KAYIT_NO->isReadOnly());
    QCOMPARE(f->EditSNET_KAYIT_NO->palette().color(QPalette::Base), kilitli);
    QTest::keyClick(f->EditSNET_KAYIT_NO, Qt::Key_F2);
    QTRY_VERIFY(!f->isVisible());
    QCOMPARE(Satir(m_ref[0], QStringLiteral("SNET_PROTOKOL")), QVariantList{"P-778899"});
  }

  // One line saved by the edit-screen base with F2 (the list writes its change history): the
  // codes chosen with the keys, in mode 0 the points typed, a number with a fraction refused
  // naming the box and leaving the screen as typed.
  void singleSave_data()
  {
    QTest::addColumn<int>("mod");
    QTest::addColumn<QString>("puan");
    QTest::addColumn<QString>("mesaj");
    QTest::addColumn<QVariant>("kayitli");
    QTest::newRow("mode 3") << 3 << QString() << QString() << QVariant();
    QTest::newRow("mode 0, points typed") << 0 << "12" << QString() << QVariant(12);
    QTest::newRow("mode 0, points with a fraction") << 0 << "12,5"
                                                    << "'İşlem Puanı'" << QVariant();
  }
  void singleSave()
  {
    QFETCH(int, mod);
    QFETCH(QString, puan);
    QFETCH(QString, mesaj);
    QFETCH(QVariant, kayitli);
    m_dm->RunSQL(QStringLiteral("update TBL_ALINAN_HIZMET set MSVS_PAKET_DURUM = NULL, MSVS_DURUM = 0, SNET_PUAN = NULL"));
    auto f = Ekran(mod);
    Sec(f->EditMSVS_PAKET_DURUM, 1);
    Sec(f->Kutu(QStringLiteral("MSVS_DURUM")), 9);
    Sec(f->Kutu(QStringLiteral("MSVS_TIP")), QVariant());
    QWidget* son = f->Kutu(QStringLiteral("MSVS_TIP"));
    if (!puan.isEmpty()) {
      QTest::mouseClick(f->EditSNET_PUAN, Qt::LeftButton);
      TypeText(f->EditSNET_PUAN, puan);
      son = f->EditSNET_PUAN;
    }
    QTest::keyClick(son, Qt::Key_F2);
    if (!mesaj.isEmpty()) {
      QVERIFY2(m_prompter.Last().startsWith(QStringLiteral("error: ")) && m_prompter.Last().contains(mesaj),
               qPrintable(m_prompter.Last()));
      QVERIFY(f->isVisible());
      QCOMPARE(f->EditSNET_PUAN->text(), puan);
      QCOMPARE(Satir(m_ref[0], QStringLiteral("MSVS_PAKET_DURUM, MSVS_DURUM, SNET_PUAN")), (QVariantList{QVariant(), 0, QVariant()}));
      return;
    }
    QTRY_VERIFY2(!f->isVisible(), qPrintable(m_prompter.Messages.join(QLatin1Char('\n'))));
    QCOMPARE(Satir(m_ref[0], QStringLiteral("MSVS_PAKET_DURUM, MSVS_DURUM, MSVS_TIP, SNET_PUAN")), (QVariantList{1, 9, QVariant(), kayitli}));
  }

  // The bulk save: the question, the columns of the mode in every listed line, the count;
  // mode 2 writes the shown line's date, which its shut box does not take.
  void bulk_data()
  {
    QTest::addColumn<int>("mod");
    QTest::addColumn<QVariantList>("beklenen");  // SNET_DURUM, SNET_VS_KODU, SNET_MUAYENE_TURU, SNET_SINIF
    QTest::addColumn<QString>("mesaj");
    const QVariantList eski{2, 5, "B", 4};
    QTest::newRow("mode 1") << 1 << QVariantList{9, QVariant(), "E", 4} << "3 adet kayıt düzeltildi.";
    QTest::newRow("mode 2") << 2 << QVariantList{9, 5, "B", QVariant()} << "3 adet kayıt düzeltildi.";
    QTest::newRow("mode 0") << 0 << eski << "3 adet kayıt düzeltildi.";
    QTest::newRow("mode 3") << 3 << eski << "3 adet kayıt düzeltildi.";
  }
  void bulk()
  {
    QFETCH(int, mod);
    QFETCH(QVariantList, beklenen);
    QFETCH(QString, mesaj);
    m_dm->RunSQL(QStringLiteral("update TBL_ALINAN_HIZMET set TRH = '2026-12-10' where REF <> %1").arg(m_ref[0]));
    auto f = Ekran(mod, true);
    Sec(f->EditSNET_DURUM, 9);
    Sec(f->Kutu(QStringLiteral("SNET_VS_KODU")), QVariant());
    Sec(f->Kutu(QStringLiteral("SNET_MUAYENE_TURU")), QStringLiteral("E"));
    Sec(f->Kutu(QStringLiteral("SNET_SINIF")), QVariant());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QCOMPARE(m_prompter.Messages.value(0), QStringLiteral("confirm: 3 adet kayıt düzeltilecektir. Emin misiniz?"));
    QCOMPARE(m_prompter.Last(), QStringLiteral("info: ") + mesaj);
    QVERIFY(!f->isVisible());
    QCOMPARE(f->result(), int(QDialog::Accepted));
    for (int ref : m_ref) {
      QCOMPARE(Satir(ref, QStringLiteral("SNET_DURUM, SNET_VS_KODU, SNET_MUAYENE_TURU, SNET_SINIF")), beklenen);
      const QDate trh = mod == 2 || ref == m_ref[0] ? QDate(2026, 12, 14) : QDate(2026, 12, 10);
      QCOMPARE(Satir(ref, QStringLiteral("TRH")), QVariantList{QDateTime(trh, QTime(0, 0))});
    }
  }

  // "No" to the question writes nothing and keeps the screen open.
  void bulkDeclined()
  {
    auto f = Ekran(1, true);
    Sec(f->EditSNET_DURUM, 9);
    m_prompter.Answers = {0};
    QTest::mouseClick(f->BtnKaydet, Qt::LeftButton);
    QVERIFY(f->isVisible());
    QCOMPARE(Satir(m_ref[2], QStringLiteral("SNET_DURUM")), QVariantList{2});
  }

  // A line the database refuses ends the run with its error: the lines before it keep their
  // new values, the refused one and the screen stay as they were.
  void bulkRefused()
  {
    m_dm->RunSQL(QStringLiteral(
        "create or replace function test_snetgonderf_ret() returns trigger language plpgsql as $$ begin "
        "raise exception 'Bu satır değiştirilemez'; end $$"));
    m_dm->RunSQL(QStringLiteral("create trigger test_snetgonderf_ret before update on TBL_ALINAN_HIZMET for each row "
                                "when (old.REF = %1) execute function test_snetgonderf_ret()")
                     .arg(m_ref[2]));
    auto f = Ekran(1, true);
    Sec(f->EditSNET_DURUM, 9);
    QTest::mouseClick(f->BtnKaydet, Qt::LeftButton);
    m_dm->RunSQL(QStringLiteral("drop trigger test_snetgonderf_ret on TBL_ALINAN_HIZMET"));
    QVERIFY2(m_prompter.Last().startsWith(QStringLiteral("error: ")), qPrintable(m_prompter.Last()));
    QVERIFY2(m_prompter.Last().contains(QStringLiteral("Bu satır değiştirilemez")), qPrintable(m_prompter.Last()));
    QVERIFY(f->isVisible());
    QCOMPARE(Satir(m_ref[0], QStringLiteral("SNET_DURUM")), QVariantList{9});
    QCOMPARE(Satir(m_ref[1], QStringLiteral("SNET_DURUM")), QVariantList{9});
    QCOMPARE(Satir(m_ref[2], QStringLiteral("SNET_DURUM")), QVariantList{2});
    QCOMPARE(m_dm->TransactionCount, quint8(0));
  }
};

QTEST_MAIN(test_snetgonderf)
#include "test_snetgonderf.moc"
