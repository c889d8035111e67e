// The SağlıkNet line edit screen offscreen: the boxes each mode enables, the locked fields
// that Shift and a double click open, a single save through the edit-screen base and the
// rules, and the bulk save of modes 1 and 2 (NULL for "<Seçilmemiş>"), of modes 0 and 3
// (nothing written, the lines counted) and of a list with one refused line (the lines before
// it written, the error shown).
#include "../core/ListTestSupport.h"
#include "DemoData.h"
#include "FakeUser.h"
#include "SNetGonderF.h"
#include "SabitListeleri.h"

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
  std::unique_ptr<TFormSNetGonderF> Ekran(int AnaForm, bool Toplu = false)
  {
    auto f = std::make_unique<TFormSNetGonderF>();
    f->AnaForm = AnaForm;
    f->TopluIslem = Toplu;
    f->KayitRefList = Toplu ? m_ref : QList<int>{m_ref[0]};
    [&] { QVERIFY(f->KayitDegistir(m_ref[0])); }();
    f->show();
    QApplication::processEvents();
    return f;
  }
  static void Sec(QComboBox* c, const QVariant& v)
  {
    const int i = v.isNull() ? 0 : c->findData(v);
    QVERIFY2(i >= 0, qPrintable(c->objectName()));
    c->setCurrentIndex(i);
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
    e->setText(QStringLiteral("P-778899"));
    QTest::mouseDClick(f->EditSNET_KAYIT_NO, Qt::LeftButton, Qt::ShiftModifier);
    QVERIFY(!f->EditSNET_KAYIT_NO->isReadOnly());
    QTest::mouseDClick(f->EditSNET_KAYIT_NO, Qt::LeftButton, Qt::ShiftModifier);
    QVERIFY(f->EditSNET_KAYIT_NO->isReadOnly());
    QCOMPARE(f->EditSNET_KAYIT_NO->palette().color(QPalette::Base), kilitli);
    QVERIFY(f->ActionKaydetExecute());
    QCOMPARE(Satir(m_ref[0], QStringLiteral("SNET_PROTOKOL")), QVariantList{"P-778899"});
  }

  // One line saved by the edit-screen base (the list writes its change history).
  void singleSave()
  {
    auto f = Ekran(3);
    Sec(f->EditMSVS_PAKET_DURUM, 1);
    Sec(f->Kutu(QStringLiteral("MSVS_DURUM")), 9);
    Sec(f->Kutu(QStringLiteral("MSVS_TIP")), QVariant());
    f->ActionKaydet->trigger();
    QVERIFY2(!f->isVisible(), qPrintable(m_prompter.Messages.join(QLatin1Char('\n'))));
    QCOMPARE(Satir(m_ref[0], QStringLiteral("MSVS_PAKET_DURUM, MSVS_DURUM, MSVS_TIP")), (QVariantList{1, 9, QVariant()}));
  }

  // The bulk save: the question, the columns of the mode in every listed line, the count.
  void bulk_data()
  {
    QTest::addColumn<int>("mod");
    QTest::addColumn<QVariantList>("beklenen");  // SNET_DURUM, SNET_VS_KODU, SNET_MUAYENE_TURU, SNET_SINIF, TRH
    QTest::addColumn<QString>("mesaj");
    const QDateTime trh(QDate(2026, 12, 14), QTime(0, 0));
    const QVariantList eski{2, 5, "B", 4, trh};
    QTest::newRow("mode 1") << 1 << QVariantList{9, QVariant(), "E", 4, trh} << "3 adet kayıt düzeltildi.";
    QTest::newRow("mode 2") << 2 << QVariantList{9, 5, "B", QVariant(), QDateTime(QDate(2026, 12, 10), QTime(0, 0))}
                            << "3 adet kayıt düzeltildi.";
    QTest::newRow("mode 0") << 0 << eski << "3 adet kayıt düzeltildi.";
    QTest::newRow("mode 3") << 3 << eski << "3 adet kayıt düzeltildi.";
  }
  void bulk()
  {
    QFETCH(int, mod);
    QFETCH(QVariantList, beklenen);
    QFETCH(QString, mesaj);
    auto f = Ekran(mod, true);
    Sec(f->EditSNET_DURUM, 9);
    Sec(f->Kutu(QStringLiteral("SNET_VS_KODU")), QVariant());
    Sec(f->Kutu(QStringLiteral("SNET_MUAYENE_TURU")), QStringLiteral("E"));
    Sec(f->Kutu(QStringLiteral("SNET_SINIF")), QVariant());
    f->findChild<QDateEdit*>(QStringLiteral("EditTRH"))->setDate(QDate(2026, 12, 10));
    QTest::mouseClick(f->BtnKaydet, Qt::LeftButton);
    QCOMPARE(m_prompter.Messages.value(0), QStringLiteral("confirm: 3 adet kayıt düzeltilecektir. Emin misiniz?"));
    QCOMPARE(m_prompter.Last(), QStringLiteral("info: ") + mesaj);
    QVERIFY(!f->isVisible());
    QCOMPARE(f->result(), int(QDialog::Accepted));
    for (int ref : m_ref)
      QCOMPARE(Satir(ref, QStringLiteral("SNET_DURUM, SNET_VS_KODU, SNET_MUAYENE_TURU, SNET_SINIF, TRH")), beklenen);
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
                                "when (old.REF = %1) execute function test_snetgonderf_ret()").arg(m_ref[2]));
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
