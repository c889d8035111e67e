#include "CurrentParam.h"
#include "DM.h"
#include "FakeUser.h"
#include "SablonF.h"
#include "TestDatabase.h"
#include "TestSql.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

// The template sentence editor: the order numbers of a list move down for a new or changed
// sentence in one step with its save.
class TestSablonF : public QObject, TTestSql {
  Q_OBJECT
  // "key:number" of a type's sentences; a new sentence shows as "N".
  QString Siralar(int tip)
  {
    return Value(QStringLiteral("SELECT string_agg(CASE WHEN REF > 5 THEN 'N' ELSE REF::text END || ':' || SIRA, ',' ORDER BY REF) "
                                "FROM TBL_RADYOLOJI_SABLON WHERE TIP = ?"),
                 {tip})
        .toString();
  }
  // The screen shown and active, as its opener shows it.
  static bool Goster(TFormSablonF& f)
  {
    f.show();
    f.activateWindow();
    return QTest::qWaitForWindowActive(&f);
  }
  // "Sıra" typed over, reached by Tab from the sentence.
  static bool SiraYaz(TFormSablonF& f, const QString& sira)
  {
    f.DBEdit2->setFocus();
    QTest::keyClick(f.DBEdit2, Qt::Key_Tab);
    if (QApplication::focusWidget() != f.cxDBTextEdit1)
      return false;
    QTest::keyClick(f.cxDBTextEdit1, Qt::Key_A, Qt::ControlModifier);
    TypeText(f.cxDBTextEdit1, sira);
    return true;
  }
  // A new sentence typed key by key: its lines parted by Enter, then Tab and its number.
  bool Yeni(TFormSablonF& f, int tip, const QString& metin, const QString& sira)
  {
    f.SablonTip = tip;
    f.YeniKayitAc();
    if (!Goster(f))
      return false;
    f.DBEdit2->setFocus();
    const QStringList satirlar = metin.split(QLatin1Char('\n'));
    for (int i = 0; i < satirlar.size(); ++i) {
      if (i > 0)
        QTest::keyClick(f.DBEdit2, Qt::Key_Return);
      TypeText(f.DBEdit2, satirlar[i]);
    }
    return SiraYaz(f, sira);
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_sablonf"));
    Exec(QStringLiteral("INSERT INTO TBL_PERSONEL (REF, ADISOYADI, SOYADI, TIP, DURUM) VALUES (51, 'AYŞE', 'DOKTOR', 0, 0), "
                        "(52, 'MEHMET', 'HEKİM', 0, 0)"));
    CurrentUser.Ref = 52;
  }

  void init()
  {
    Exec(QStringLiteral("DELETE FROM TBL_RADYOLOJI_SABLON"));
    Exec(QStringLiteral("INSERT INTO TBL_RADYOLOJI_SABLON (REF, DOKTOR_REF, TIP, SIRA, ACK, SABLON_ACK) VALUES "
                        "(1, 51, 103, 1, 'bir', 'bir'), (2, 51, 103, 2, 'iki', 'iki'), (3, 51, 103, 3, 'üç', 'üç'), "
                        "(4, 51, 104, 2, 'başka', 'başka'), (5, 51, 104, 9, 'son', 'son')"));
  }

  void orderNumbers_data()
  {
    QTest::addColumn<int>("degisen");  // 0: a new sentence
    QTest::addColumn<QString>("sira");
    QTest::addColumn<QString>("beklenen103");
    QTest::newRow("new sentence on a taken number") << 0 << "2"
                                                    << "1:1,2:3,3:4,N:2";
    QTest::newRow("new sentence on a free number") << 0 << "7"
                                                   << "1:1,2:2,3:3,N:7";
    QTest::newRow("changed sentence keeping its free number") << 3 << "3"
                                                              << "1:1,2:2,3:3";
    QTest::newRow("changed sentence onto a taken number") << 3 << "1"
                                                          << "1:2,2:3,3:1";
  }
  void orderNumbers()
  {
    QFETCH(int, degisen);
    QFETCH(QString, sira);
    QFETCH(QString, beklenen103);
    TFakePrompter p;
    TFormSablonF f;
    if (degisen) {
      QVERIFY(f.KayitDegistir(degisen));
      QVERIFY(Goster(f));
      QVERIFY(SiraYaz(f, sira));
    } else {
      QVERIFY(Yeni(f, 103, QStringLiteral("yeni\ncümle"), sira));
    }
    QTest::keyClick(f.cxDBTextEdit1, Qt::Key_F2);
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join('|')));
    QCOMPARE(f.result(), 1);  // saved and closed
    QCOMPARE(Siralar(103), beklenen103);
    QCOMPARE(Siralar(104), QStringLiteral("4:2,5:9"));
    if (!degisen)  // Enter parts the lines; Tab went on and left no mark in the sentence
      QCOMPARE(Value(QStringLiteral("SELECT convert_from(ACK, 'UTF8') || '|' || SABLON_ACK FROM TBL_RADYOLOJI_SABLON WHERE REF > 5")).toString(),
               QStringLiteral("yeni\ncümle|yeni\ncümle"));
  }

  void newSentenceDefaults()
  {
    TFakePrompter p;
    TFormSablonF f;
    f.SablonTip = 105;
    f.YeniKayitAc();
    QVERIFY(Goster(f));
    // One more than the largest number of the whole table, whatever the type; the current user.
    QCOMPARE(f.QueryF.FieldByName(QStringLiteral("SIRA")).AsInteger(), 10);
    QCOMPARE(f.QueryF.FieldByName(QStringLiteral("DOKTOR_REF")).AsInteger(), 52);
    QCOMPARE(f.cxDBTextEdit1->text(), QStringLiteral("10"));
    QCOMPARE(QApplication::focusWidget(), f.DBEdit2);
    TypeText(f.DBEdit2, QStringLiteral("öneri"));
    QTest::keyClick(f.DBEdit2, Qt::Key_F2);
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join('|')));
    QCOMPARE(Value(QStringLiteral("SELECT TIP || '/' || DOKTOR_REF || '/' || SABLON_ACK FROM TBL_RADYOLOJI_SABLON WHERE SIRA = 10")).toString(),
             QStringLiteral("105/52/öneri"));
  }

  // A refused save takes the shift back with it.
  void refusedSaveKeepsTheNumbers()
  {
    Exec(QStringLiteral("CREATE OR REPLACE FUNCTION test_sablon_red() RETURNS trigger AS $$ BEGIN "
                        "RAISE EXCEPTION 'kayıt reddedildi'; END $$ LANGUAGE plpgsql"));
    Exec(QStringLiteral("CREATE TRIGGER test_sablon_red BEFORE INSERT ON TBL_RADYOLOJI_SABLON FOR EACH ROW EXECUTE FUNCTION test_sablon_red()"));
    TFakePrompter p;
    bool yazildi = false, acik = false;
    {
      TFormSablonF f;
      yazildi = Yeni(f, 103, QStringLiteral("yeni"), QStringLiteral("1"));
      QTest::keyClick(f.cxDBTextEdit1, Qt::Key_F2);
      acik = f.isVisible() && f.QueryF.State() == TDataSetState::dsInsert;
    }
    Exec(QStringLiteral("DROP TRIGGER test_sablon_red ON TBL_RADYOLOJI_SABLON"));
    QVERIFY(yazildi);
    QVERIFY(acik);  // refused: the screen stays with what was typed
    QVERIFY2(p.Last().contains(QStringLiteral("reddedildi")), qPrintable(p.Last()));
    QCOMPARE(Siralar(103), QStringLiteral("1:1,2:2,3:3"));
  }

  // A sentence of any length is stored whole in the memo; its 70-character copy takes the
  // first 70 characters.
  void longSentenceIsStored_data()
  {
    QTest::addColumn<int>("uzunluk");
    QTest::newRow("70") << 70;
    QTest::newRow("71") << 71;
    QTest::newRow("110") << 110;
  }
  void longSentenceIsStored()
  {
    QFETCH(int, uzunluk);
    QString metin;
    for (int i = 0; i < uzunluk; ++i)
      metin += QChar(u"abcçdefgğhıijklmnoöprsştuüvyz"[i % 29]);
    TFakePrompter p;
    TFormSablonF f;
    QVERIFY(Yeni(f, 103, metin, QStringLiteral("9")));
    QTest::keyClick(f.cxDBTextEdit1, Qt::Key_F2);
    QCOMPARE(p.Messages, QStringList{});
    QVERIFY(!f.isVisible());
    QCOMPARE(Value(QStringLiteral("SELECT convert_from(ACK, 'UTF8') FROM TBL_RADYOLOJI_SABLON WHERE REF > 5")).toString(), metin);
    QCOMPARE(Value(QStringLiteral("SELECT SABLON_ACK FROM TBL_RADYOLOJI_SABLON WHERE REF > 5")).toString(), metin.left(70));
  }

  void badInputNamesTheField_data()
  {
    QTest::addColumn<QString>("metin");
    QTest::addColumn<QString>("sira");
    QTest::addColumn<QString>("alan");
    QTest::newRow("order number not a number") << "kısa"
                                               << "iki"
                                               << "'Sıra'";
  }
  void badInputNamesTheField()
  {
    QFETCH(QString, metin);
    QFETCH(QString, sira);
    QFETCH(QString, alan);
    TFakePrompter p;
    TFormSablonF f;
    QVERIFY(Yeni(f, 103, metin, sira));
    QTest::keyClick(f.cxDBTextEdit1, Qt::Key_F2);
    QVERIFY(f.isVisible());
    QVERIFY2(p.Last().startsWith(QStringLiteral("error: ")) && p.Last().contains(alan), qPrintable(p.Last()));
    QCOMPARE(Siralar(103), QStringLiteral("1:1,2:2,3:3"));
  }
};

QTEST_MAIN(TestSablonF)
#include "test_sablonf.moc"
