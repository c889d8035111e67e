#include "CurrentParam.h"
#include "FakeUser.h"
#include "Tuslar.h"
#include "HttpStandIn.h"
#include "KorDataModel.h"
#include "KorDataSet.h"
#include "TestSettings.h"
#include "TopluMesajF.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QToolButton>
#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

// The bulk SMS screen over a grid or a dataset, sending through gateway type 6 on a loopback
// stand-in: one request per batch, each message one <YOLLA> element of its body.
class TestTopluMesajF : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;
  THttpStandIn m_host;
  QList<int> m_batches;             // messages per bulk request, in order
  std::function<void()> m_onBatch;  // runs while a bulk request is being answered

  // A source table of ADSOYAD and CEPTEL (no ADI field), REF counting from 1.
  static void Fill(TKorDataSet& ds, const QStringList& phones)
  {
    ds.AddFieldDef(QStringLiteral("REF"), TFieldType::ftInteger);
    ds.AddFieldDef(QStringLiteral("ADSOYAD"), TFieldType::ftString, 50);
    ds.AddFieldDef(QStringLiteral("CEPTEL"), TFieldType::ftString, 30);
    ds.Open();
    int ref = 0;
    for (const QString& p : phones) {
      ds.Append();
      // The counter rises before it is stored, so the first row gets REF 1 and the name "Hasta 1",
      // which the expected texts rely on.
      ds.FieldByName(QStringLiteral("REF")).SetValue(++ref);
      ds.FieldByName(QStringLiteral("ADSOYAD")).SetValue(QStringLiteral("Hasta %1").arg(ref));
      ds.FieldByName(QStringLiteral("CEPTEL")).SetValue(p);
      ds.Post();
    }
  }
  static void Choose(QComboBox* c, const QString& field)
  {
    // The lookup goes by the item's data, which holds the field name, and not by the text shown. A
    // failed check leaves only this helper, so the caller runs on with the old selection although
    // the test is already marked as failed.
    const int i = c->findData(field);
    QVERIFY2(i >= 0, qPrintable(field));
    c->setCurrentIndex(i);
  }
  // The prepared list as "SEC|GSM1|MESAJ" lines in its order.
  static QStringList Listed(TFormTopluMesajF& f)
  {
    QStringList r;
    // Walking the list moves its cursor and leaves it at the end.
    for (f.QMesajList.First(); !f.QMesajList.Eof(); f.QMesajList.Next())
      r << f.QMesajList.FieldByName(QStringLiteral("SEC")).AsString() + QLatin1Char('|') +
               f.QMesajList.FieldByName(QStringLiteral("GSM1")).AsString() + QLatin1Char('|') +
               f.QMesajList.FieldByName(QStringLiteral("MESAJ")).AsString();
    return r;
  }
  // Prepares the messages of the phones from a grid (sorted in reverse through a proxy, so
  // the view's order is not the dataset's) or from the dataset itself.
  QStringList Prepare(const QString& source, const QStringList& phones, const QString& sablon, bool tekrar)
  {
    TKorDataSet ds;
    Fill(ds, phones);
    TKorDataModel model(&ds);
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    // The field's index serves as the model's column number here, so the model has to keep its
    // columns in field order.
    proxy.sort(ds.FindField(QStringLiteral("REF")), Qt::DescendingOrder);
    QTableView view;
    view.setModel(&proxy);
    // Declared after the dataset, the proxy and the view, the form is destroyed before them and
    // its source pointer never outlives its target.
    TFormTopluMesajF f;
    if (source == QLatin1String("grid"))
      f.SourceView = &view;
    else
      f.SourceDataSet = &ds;
    // Comes after the source is set and before Choose, which fails unless CEPTEL is already an
    // entry of the combo.
    f.AlanYukle();
    Choose(f.EditTelefonAlani, QStringLiteral("CEPTEL"));
    f.cbTekrar->setChecked(tekrar);
    f.cxMemoMesaj->setPlainText(sablon);
    f.ActionHazirlaExecute();
    return Listed(f);
  }

private slots:
  void initTestCase()
  {
    IsolateTestSettings(m_dir.path());
    CurrentParam.ProgDir = m_dir.path() + QLatin1Char('/');
    QVERIFY(m_host.Start());
    QFile ini(m_dir.filePath(QStringLiteral("TIBROVA_KURULUM.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // The digit at the end of the key matches the SMS_Operator value 6 set below.
    ini.write("[Kurulum]\r\nSMSSunucusu6=" + m_host.HostAndPort().toUtf8() + "\r\n");
    ini.close();
    CurrentParam.SMS_Operator = 6;
    CurrentParam.SMS_Logging = false;
    CurrentParam.SMS_User = QStringLiteral("demo");
    CurrentParam.SMS_Sifre = QStringLiteral("p");
    CurrentParam.SMS_Originator = QStringLiteral("TIBROVA;MERKEZ");
    TFormTopluMesajF::BildirimMs = 0;
    m_host.Route = [this](const THttpStandIn::TRequest& r) {
      THttpStandIn::TAnswer a;
      if (r.query == "islem=sms") {
        // One list entry per bulk request: a body with 250 <YOLLA> elements appends 250. Requests
        // with another query get the second answer and are not counted.
        m_batches << int(r.body.count("<YOLLA>"));
        if (m_onBatch)
          m_onBatch();
        a.body = "OK 1 gonderildi 7\r\n";
      } else
        a.body = "Normal:1000 - Orijinator:5\r\n";
      return a;
    };
  }

  void prepare_data()
  {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("phones");
    QTest::addColumn<QString>("sablon");
    QTest::addColumn<bool>("tekrar");
    QTest::addColumn<QStringList>("listed");
    // The same number with and without its leading zero. Both are listed as 532 123 45 67, so a
    // ticked cbTekrar leaves one row and an unticked one leaves two.
    const QStringList both{QStringLiteral("05321234567"), QStringLiteral("5321234567")};
    for (const QString& s : {QStringLiteral("grid"), QStringLiteral("dataset")}) {
      // The source has no ADI field, so [$ADI] stays in the text as written, while the spaces
      // inside [$ ADSOYAD ] are ignored and it becomes "Hasta 1".
      QTest::addRow("%s: unknown field stays", qPrintable(s))
          << s << QStringList{QStringLiteral("5321234567")} << "Sayın [$ADI], [$ ADSOYAD ] randevunuz var."
          << false << QStringList{QStringLiteral("1|532 123 45 67|Sayın [$ADI], Hasta 1 randevunuz var.")};
      QTest::addRow("%s: written twice, no repeats", qPrintable(s))
          << s << both << "m" << true << QStringList{QStringLiteral("1|532 123 45 67|m")};
      QTest::addRow("%s: written twice, repeats", qPrintable(s))
          << s << both << "m" << false << QStringList{QStringLiteral("1|532 123 45 67|m"), QStringLiteral("1|532 123 45 67|m")};
    }
    // Sorted by number: the empty one comes first.
    QTest::newRow("grid: empty phone unticked")
        << "grid" << QStringList{QStringLiteral("5321234567"), QStringLiteral(" ")} << "m" << false
        << QStringList{QStringLiteral("0||m"), QStringLiteral("1|532 123 45 67|m")};
    // The same phones as in the grid row above, where the blank one stays listed with SEC 0; from
    // a dataset it gets no row at all.
    QTest::newRow("dataset: empty phone left out")
        << "dataset" << QStringList{QStringLiteral("5321234567"), QStringLiteral(" ")} << "m" << false
        << QStringList{QStringLiteral("1|532 123 45 67|m")};
  }
  void prepare()
  {
    QFETCH(QString, source);
    QFETCH(QStringList, phones);
    QFETCH(QString, sablon);
    QFETCH(bool, tekrar);
    QFETCH(QStringList, listed);
    // Has to exist before the form runs so that it collects the messages; preparing is expected to
    // show none.
    TFakePrompter user;
    QCOMPARE(Prepare(source, phones, sablon, tekrar), listed);
    QCOMPARE(user.Messages, QStringList());
  }

  // What a press of "Mesajları Gönder" sends and says: 600 ticked rows, an originator of each
  // length, and a second press while the first batch is on its way.
  void send_data()
  {
    QTest::addColumn<int>("type");  // 0 normal, 1 with originator
    QTest::addColumn<QString>("originator");
    QTest::addColumn<bool>("stop");
    QTest::addColumn<QList<int>>("batches");
    QTest::addColumn<QString>("said");
    QTest::newRow("600 in three batches") << 0 << "" << false << QList<int>{250, 250, 100}
                                          << "info: Toplam 600 adet mesaj gönderildi!";
    QTest::newRow("11 letters") << 1 << "ABCDEFGHIJK" << false << QList<int>{250, 250, 100}
                                << "info: Toplam 600 adet mesaj gönderildi!";
    // A refused originator must stop the send before the first request, hence the empty batch
    // list. Lengths 1 and 12 lie just outside the accepted range, and 11 is its upper end.
    QTest::newRow("12 letters") << 1 << "ABCDEFGHIJKL" << false << QList<int>{}
                                << "warning: Orijinatör en fazla 11 harf uzunluğunda olabilir.";
    QTest::newRow("1 letter") << 1 << "A" << false << QList<int>{} << "warning: Orijinatör en az 2 harf uzunluğunda olabilir.";
    QTest::newRow("no originator") << 1 << "" << false << QList<int>{} << "warning: Orijinatör alanını boş geçemezsiniz.";
    // The batch under way when the second press comes still counts, so 250 of the 600 are
    // reported.
    QTest::newRow("stopped after the first batch") << 0 << "" << true << QList<int>{250}
                                                   << "info: Toplam 250 adet mesaj gönderildi!";
  }
  void send()
  {
    QFETCH(int, type);
    QFETCH(QString, originator);
    QFETCH(bool, stop);
    QFETCH(QList<int>, batches);
    QFETCH(QString, said);
    TFakePrompter user;
    TKorDataSet ds;
    QStringList phones;
    // Pads the counter to seven digits, from 05320000000 to 05320000599. All numbers differ, so
    // dropping repeats could not shrink the list below 600.
    for (int i = 0; i < 600; ++i)
      phones << QStringLiteral("0532%1").arg(i, 7, 10, QLatin1Char('0'));
    Fill(ds, phones);
    TFormTopluMesajF f;
    f.SourceDataSet = &ds;
    f.AlanYukle();
    Choose(f.EditTelefonAlani, QStringLiteral("CEPTEL"));
    f.show();
    // The template typed, the kind and the originator by their keys, the screen's buttons pressed.
    f.cxMemoMesaj->setFocus();
    TypeText(f.cxMemoMesaj, QStringLiteral("Sayın [$ADSOYAD]"));
    QTest::mouseClick(ActionDugmesi(f, f.ActionHazirla), Qt::LeftButton);
    QCOMPARE(f.QMesajList.RecordCount(), 600);
    f.EditMesajTuru->setFocus();
    // Home selects the first kind whatever was selected before, and each Down moves one further,
    // so type 1 takes a single Down.
    QTest::keyClick(f.EditMesajTuru, Qt::Key_Home);
    for (int i = 0; i < type; ++i)
      QTest::keyClick(f.EditMesajTuru, Qt::Key_Down);
    QCOMPARE(f.EditOrijinator->isEnabled(), type == 1);
    if (type == 1) {
      QVERIFY(f.EditOrijinator->isEditable());
      UstuneYaz(f.EditOrijinator->lineEdit(), originator);
    }
    // Batches left by an earlier row would otherwise be compared with this row's.
    m_batches.clear();
    QAbstractButton* gonder = ActionDugmesi(f, f.ActionGonder);
    // The second press happens inside the route, before the batch is answered, while the first
    // click is still being handled.
    m_onBatch = stop ? std::function<void()>([gonder] { QTest::mouseClick(gonder, Qt::LeftButton); }) : nullptr;
    QTest::mouseClick(gonder, Qt::LeftButton);
    // The hook holds a button of this row's form, which is gone once the function returns.
    m_onBatch = nullptr;
    QCOMPARE(m_batches, batches);
    // Only the last message is compared; in the stopped row the notice about stopping comes before
    // the total and is looked up separately.
    QCOMPARE(user.Last(), said);
    if (stop)
      QVERIFY(user.Messages.contains(QStringLiteral("info: İşlem durduruldu!")));
    // The busy flag must be down again after each outcome: a full send, a refused originator or a
    // stop.
    QVERIFY(!f.Islemdeyim);
  }
};

QTEST_MAIN(TestTopluMesajF)
#include "test_toplumesajf.moc"
