// Errors thrown by event handlers end in the application's barrier: the user reads them
// in the "HATA" box, the operational log keeps them and the program goes on.
#include "AnaMenu.h"
#include "CurrentParam.h"
#include "DM.h"
#include "FakeUser.h"
#include "KorError.h"
#include "QueryG.h"
#include "TestDatabase.h"
#include "TibrovaApplication.h"

#include <QPushButton>
#include <QTest>

namespace {
// Remembers the captions too: errors are shown under "HATA".
class TCaptionPrompter : public TFakePrompter {
public:
  QStringList Captions;
  void Error(const QString& t, const QString& caption) override
  {
    TFakePrompter::Error(t, caption);
    Captions << caption;
  }
};

class TThrowingShow : public QWidget {
protected:
  void showEvent(QShowEvent*) override { throw std::runtime_error("Gösterilirken hata"); }
};

// A list over the active ingredients, as a definition list would be.
class TListe : public TFormQueryG {
public:
  TListe()
  {
    setObjectName(QStringLiteral("FormListe"));
    QueryG.SQL = QStringLiteral("select * from TBL_ETKIN_MADDE");
    TableName = QStringLiteral("TBL_ETKIN_MADDE");
  }
};
}  // namespace

class TestErrorBarrier : public QObject {
  Q_OBJECT
  std::unique_ptr<TDM> m_dm;

  // The application connection dies as a dropped network would leave it.
  // The session ends and the server cannot be reached again (an idle loss that a reconnect
  // mends would leave nothing to show); init() connects anew.
  void LoseAppConnection()
  {
    const int pid = m_dm->AppConnection.Scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
    m_dm->AppConnection.SetConnectionString(m_dm->AppConnection.ConnectionString() +
                                            QStringLiteral(";dbname=tibrova_yok_boyle_bir_veritabani;"));
    m_dm->LogConnection.Exec(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid});
  }
  QStringList ErrorLog()
  {
    QSqlQuery q = m_dm->LogConnection.Exec(QStringLiteral("SELECT SIL_ICERIK FROM TBL_CHANGE_LOG WHERE TABLO_ADI = ? ORDER BY REF"),
                                           {TTibrovaApplication::HataLogTuru()});
    QStringList r;
    while (q.next())
      r << q.value(0).toString();
    return r;
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    QVERIFY(qobject_cast<TTibrovaApplication*>(qApp));
    m_dm = std::make_unique<TDM>();
    m_dm->LogBurstMs = 0;  // every error its own log row
    QApplication::setApplicationDisplayName(QStringLiteral("Tibrova Tıp Merkezi Otomasyon Sistemi"));
  }
  void init()
  {
    m_dm->Disconnect();
    m_dm->Connect(TTestDatabase::ConnectStringWithSchema());
    m_dm->AppConnection.Exec(QStringLiteral("DELETE FROM TBL_CHANGE_LOG"));
    m_dm->AppConnection.Exec(QStringLiteral("DELETE FROM TBL_ETKIN_MADDE"));
    m_dm->AppConnection.Exec(QStringLiteral("INSERT INTO TBL_ETKIN_MADDE (REF, KOD, ADI) VALUES (1, 'A1', 'PARASETAMOL')"));
    m_dm->SonLogRef = 0;
  }

  // Each road an error can take out of an event handler.
  void errorsAreShownLoggedAndSurvived_data()
  {
    QTest::addColumn<int>("road");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");  // a library's exception (not the program's refusal) is told as unexpected first
    QTest::newRow("button") << 0 << "Düğme hatası"
                            << "Düğme hatası";
    QTest::newRow("show handler") << 1 << "Gösterilirken hata"
                                  << "Beklenmeyen bir hata oluştu.\nGösterilirken hata";
    QTest::newRow("timer") << 2 << "Zamanlayıcı hatası"
                           << "Beklenmeyen bir hata oluştu.\nZamanlayıcı hatası";
  }
  void errorsAreShownLoggedAndSurvived()
  {
    QFETCH(int, road);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    TCaptionPrompter user;
    QPushButton button(QStringLiteral("Kaydet"));
    TThrowingShow widget;
    if (road == 0) {
      connect(&button, &QPushButton::clicked, this, [text] { throw EKorError(text); });
      button.show();
      QTest::mouseClick(&button, Qt::LeftButton);
    } else if (road == 1) {
      widget.show();
    } else {
      QTimer::singleShot(0, this, [text] { throw std::runtime_error(text.toStdString()); });
      QTRY_VERIFY(!user.Messages.isEmpty());
    }
    QCOMPARE(user.Messages, QStringList{QStringLiteral("error: ") + shown});
    QCOMPARE(user.Captions, QStringList{QStringLiteral("HATA")});
    const QStringList log = ErrorLog();
    QCOMPARE(log.size(), 1);
    QVERIFY2(log.first().contains(text), qPrintable(log.first()));
    // The program goes on: the next event is handled as usual.
    bool ran = false;
    QTimer::singleShot(0, this, [&ran] { ran = true; });
    QTRY_VERIFY(ran);
  }

  void refreshOfAListWithALostConnection()
  {
    TCaptionPrompter user;
    TListe g;
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    QCOMPARE(g.QueryG.RecordCount(), 1);
    LoseAppConnection();
    g.DBGrid->setFocus();
    QTest::keyClick(g.DBGrid, Qt::Key_F5);
    QCOMPARE(user.Captions, QStringList{QStringLiteral("HATA")});
    QCOMPARE(ErrorLog().size(), 1);
    QVERIFY(g.isVisible());
  }

  void firstShowOfTheMainWindowWithALostConnection()
  {
    m_dm->AppConnection.Exec(QStringLiteral("INSERT INTO TBL_PERSONEL (REF, ADISOYADI, DURUM, LOGIN_USER, LOGIN_YETKI) "
                                            "VALUES (1, 'YÖNETİCİ', 0, 'BOSS', 2) ON CONFLICT DO NOTHING"));
    CurrentUser = TCurrentUser();
    CurrentUser.Ref = 1;
    CurrentUser.ID = QStringLiteral("BOSS");
    CurrentUser.UserType = 2;
    TCaptionPrompter user;
    auto* w = new TFormAnaMenu(*m_dm);
    LoseAppConnection();
    w->show();
    QVERIFY(!user.Captions.isEmpty());
    QCOMPARE(user.Captions.filter(QStringLiteral("HATA")).size(), user.Captions.size());
    QVERIFY(!ErrorLog().isEmpty());
    QVERIFY(w->isVisible());
    user.Answers = {1};
    w->close();
    delete w;
  }
};

int main(int argc, char** argv)
{
  TTibrovaApplication app(argc, argv);
  TestErrorBarrier t;
  return QTest::qExec(&t, argc, argv);
}
#include "test_errorbarrier.moc"
