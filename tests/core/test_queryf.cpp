#include "CurrentParam.h"
#include "DM.h"
#include "FakeUser.h"
#include "KorError.h"
#include "KorFieldLink.h"
#include "QueryF.h"
#include "RecordHistoryF.h"
#include "PgStandIn.h"
#include "SessionEnder.h"
#include "TestDatabase.h"
#include "TestSettings.h"

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace {
// An edit screen of the occupation table, as definition screens are built.
class TFormMeslekF : public TFormQueryF {
public:
  TFormMeslekF()
  {
    setObjectName(QStringLiteral("FormMeslekF"));
    QueryEsitle(DM->Meslek);
    auto* l = new QVBoxLayout(GroupBox1);
    EditKod = new QLineEdit(GroupBox1);
    EditAck = new QLineEdit(GroupBox1);
    l->addWidget(EditKod);
    l->addWidget(EditAck);
    QueryFSrc->Bind(EditKod, QStringLiteral("KOD"));
    QueryFSrc->Bind(EditAck, QStringLiteral("ACK"));
  }
  QLineEdit* EditKod;
  QLineEdit* EditAck;
};

// What the user types into a box (QTest types Latin-1 only).
void Type(QLineEdit* e, const QString& text)
{
  e->setText(text);
  emit e->textEdited(text);
}

int Count(const QString& where = QStringLiteral("1=1"))
{
  return DM->AppConnection.Scalar(QStringLiteral("SELECT COUNT(*) FROM TBL_MESLEK WHERE ") + where).toInt();
}
QString Ack(int ref)
{
  return DM->AppConnection.Scalar(QStringLiteral("SELECT ACK FROM TBL_MESLEK WHERE REF = ?"), {ref}).toString();
}
int BackendPid()
{
  return DM->AppConnection.Scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
}
// After a lost session: a new row saved from a newly opened edit screen is stored.
void SavesOnANewScreen(TFakePrompter& user)
{
  const int told = int(user.Messages.size());
  TFormMeslekF g;
  g.YeniKayitAc();
  g.show();
  QTest::keyClicks(g.EditKod, QStringLiteral("42"));
  QTest::keyClicks(g.EditAck, QStringLiteral("Yeni"));
  QVERIFY(g.ActionKaydetExecute());
  QCOMPARE(Count(QStringLiteral("KOD = '42'")), 1);
  QCOMPARE(int(user.Messages.size()), told);
}
}  // namespace

class TestQueryF : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    IsolateTestSettings(m_dir.path());
    DM = new TDM;
    DM->Connect(TTestDatabase::ConnectStringWithSchema());
    CurrentUser.ID = QStringLiteral("TEST");
    DM->CurrentUserCode = [] { return CurrentUser.ID; };
    // Where a session asks for it, an occupation's deferred check and every account
    // movement wait until the session is ended from outside.
    DM->RunSQL(QStringLiteral(
        "CREATE FUNCTION bekle() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "IF current_setting('test.bekle', true) = '1' THEN PERFORM pg_sleep(30); END IF; RETURN NEW; END $$"));
    DM->RunSQL(QStringLiteral("CREATE CONSTRAINT TRIGGER meslek_bekle AFTER INSERT ON TBL_MESLEK DEFERRABLE INITIALLY "
                              "DEFERRED FOR EACH ROW EXECUTE FUNCTION bekle()"));
    DM->RunSQL(QStringLiteral("CREATE TRIGGER chislem_bekle BEFORE INSERT ON TBL_CHISLEM FOR EACH ROW EXECUTE FUNCTION bekle()"));
    DM->RunSQL(QStringLiteral("CREATE FUNCTION meslek_99() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                              "IF NEW.KOD = '99' THEN RAISE EXCEPTION '99 kodu kullanılamaz'; END IF; RETURN NEW; END $$"));
    DM->RunSQL(QStringLiteral("CREATE CONSTRAINT TRIGGER meslek_99 AFTER INSERT ON TBL_MESLEK DEFERRABLE INITIALLY "
                              "DEFERRED FOR EACH ROW EXECUTE FUNCTION meslek_99()"));
  }
  void cleanupTestCase()
  {
    delete DM;
    DM = nullptr;
  }
  void init()
  {
    if (DM)
      DM->RunSQL(QStringLiteral("DELETE FROM TBL_MESLEK"));
  }

  void savingANewRowGivesItAKeyAndCloses()
  {
    TFakePrompter user;
    TFormMeslekF f;
    f.YeniKayitAc();
    QCOMPARE(f.QueryF.State(), TDataSetState::dsInsert);
    f.show();
    QVERIFY(f.ActionKaydet->isEnabled());
    Type(f.EditKod, QStringLiteral("12"));
    Type(f.EditAck, QStringLiteral("Hemşire"));
    QVERIFY(f.ActionKaydetExecute());
    QCOMPARE(f.result(), 1);
    QVERIFY(f.SonKayitRef > 0);
    QCOMPARE(Ack(f.SonKayitRef), QStringLiteral("Hemşire"));
    QVERIFY(user.Messages.isEmpty());
  }

  void applyTwiceKeepsOneRow()
  {
    TFakePrompter user;
    TFormMeslekF f;
    f.YeniKayitAc();
    f.show();
    Type(f.EditKod, QStringLiteral("7"));
    Type(f.EditAck, QStringLiteral("Teknisyen"));
    QVERIFY(f.ActionUygulaExecute());
    const int ref = f.SonKayitRef;
    QVERIFY(ref > 0);
    QVERIFY(f.isVisible());
    QCOMPARE(f.QueryF.State(), TDataSetState::dsEdit);
    QVERIFY(f.CloseAfterSave);
    QVERIFY(f.ActionKaydet->isEnabled());
    Type(f.EditAck, QStringLiteral("Laborant"));
    QVERIFY(f.ActionUygulaExecute());
    QCOMPARE(f.SonKayitRef, ref);
    QCOMPARE(Count(), 1);
    QCOMPARE(Ack(ref), QStringLiteral("Laborant"));
    QVERIFY(user.Messages.isEmpty());
  }

  void aRuleRefusesAndTheRowStaysInEdit()
  {
    TFakePrompter user;
    TFormMeslekF f;
    f.YeniKayitAc();
    f.show();
    Type(f.EditKod, QStringLiteral("3"));
    const int onceki = DM->GetREF(QStringLiteral("TBL_MESLEK"));  // the last key handed out before
    QVERIFY(!f.ActionKaydetExecute());
    QCOMPARE(user.Last(), QStringLiteral("error: Meslek adını boş geçemezsiniz!"));
    QCOMPARE(f.QueryF.State(), TDataSetState::dsInsert);
    QVERIFY(f.isVisible());
    QCOMPARE(Count(), 0);
    // The user fixes the row and saves it from the same screen.
    Type(f.EditAck, QStringLiteral("Ebe"));
    QVERIFY(f.ActionKaydetExecute());
    QCOMPARE(Count(), 1);
    QCOMPARE(Ack(f.SonKayitRef), QStringLiteral("Ebe"));
    QCOMPARE(f.SonKayitRef, onceki + 1);  // the refused save's key is the row's: none used up
  }

  // Another workstation (or program) stores a row under the key the screen has just taken,
  // before the screen's insert: the first Save still succeeds, under a fresh key.
  void aKeyTakenMeanwhileGetsAFreshOne()
  {
    TFakePrompter user;
    TFormMeslekF f;
    f.YeniKayitAc();
    f.show();
    Type(f.EditKod, QStringLiteral("9"));
    Type(f.EditAck, QStringLiteral("Diyetisyen"));
    TKorConnection other(QStringLiteral("other"));
    other.SetConnectionString(TTestDatabase::ConnectStringWithSchema());
    other.Open();
    int taken = 0;
    const auto rule = f.QueryF.BeforePost;
    f.QueryF.BeforePost = [&](TKorDataSet& ds) {
      if (taken == 0) {
        taken = ds.FieldByName(QStringLiteral("REF")).AsInteger();
        other.ExecCount(QStringLiteral("INSERT INTO TBL_MESLEK (REF, KOD, ACK) VALUES (?, 'X', 'Başkası')"), {taken});
      }
      if (rule)
        rule(ds);
    };
    QVERIFY(f.ActionKaydetExecute());
    QVERIFY(user.Messages.isEmpty());
    QVERIFY(f.SonKayitRef != taken);
    QCOMPARE(Ack(f.SonKayitRef), QStringLiteral("Diyetisyen"));
    QCOMPARE(Ack(taken), QStringLiteral("Başkası"));
    QCOMPARE(int(DM->TransactionCount), 0);
  }

  void aRowDeletedMeanwhile()
  {
    TFakePrompter user;
    DM->RunSQL(QStringLiteral("INSERT INTO TBL_MESLEK (REF, KOD, ACK) VALUES (41, '41', 'Şoför')"));
    {
      // Deleted between opening and saving: the save is refused and the screen stays.
      TFormMeslekF f;
      QVERIFY(f.KayitDegistir(41));
      f.show();
      DM->RunSQL(QStringLiteral("DELETE FROM TBL_MESLEK WHERE REF = 41"));
      Type(f.EditAck, QStringLiteral("Sürücü"));
      QVERIFY(!f.ActionKaydetExecute());
      QVERIFY(user.Last().startsWith(QStringLiteral("error: Kayıt bulunamadı!")));
      QCOMPARE(f.QueryF.State(), TDataSetState::dsEdit);
      QVERIFY(f.isVisible());
    }
    // Deleted before opening: the open says so and the screen closes.
    TFormMeslekF f;
    f.show();
    QVERIFY(!f.KayitDegistir(41));
    QCOMPARE(user.Last(), QStringLiteral("error: Kayıt değiştirilemiyor!\n\nKayıt bulunamadı!"));
    QVERIFY(f.CloseRequested);
    QTRY_VERIFY(!f.isVisible());
    QCOMPARE(f.result(), 2);
  }

  // A refusal of the server while a record is opened for a change or a copy is told as a
  // Turkish sentence; the server's own English line (which names the column) is not the user's.
  void openRefusedByTheServer_data()
  {
    QTest::addColumn<bool>("kopya");
    QTest::addColumn<QString>("ilk");
    QTest::newRow("change") << false << "Kayıt değiştirilemiyor!";
    QTest::newRow("copy") << true << "Kayıt kopyalanamadı!";
  }
  void openRefusedByTheServer()
  {
    QFETCH(bool, kopya);
    QFETCH(QString, ilk);
    TFakePrompter user;
    TFormMeslekF f;
    const QString kosul = QStringLiteral("YOK_BOYLE = :A");
    const TParams p{{QStringLiteral("A"), 1}};
    QVERIFY(!(kopya ? f.KayitKopyala(kosul, false, p) : f.KayitDegistir(kosul, false, p)));
    const QString m = user.Last();
    QVERIFY2(m.startsWith(QStringLiteral("error: ") + ilk), qPrintable(m));
    QVERIFY2(m.endsWith(QStringLiteral("\nKomutta adı geçen alan (sütun) tabloda yok.")), qPrintable(m));
    QVERIFY2(!m.contains(QStringLiteral("yok_boyle"), Qt::CaseInsensitive), qPrintable(m));
    QVERIFY(f.CloseRequested);
  }

  void conditionMatchingTwoRowsCloses()
  {
    TFakePrompter user;
    DM->RunSQL(QStringLiteral("INSERT INTO TBL_MESLEK (REF, KOD, ACK) VALUES (1, '1', 'A'), (2, '2', 'A')"));
    TFormMeslekF f;
    QVERIFY(!f.KayitDegistir(QStringLiteral("ACK = :A"), false, {{QStringLiteral("A"), QStringLiteral("A")}}));
    QCOMPARE(user.Last(), QStringLiteral("error: Kayıt değiştirilemiyor!\n\nBu kayıt şu anda başka bir kullanıcı tarafından "
                                         "kullanılıyor!\n\nBirden fazla kayıt bulundu!"));
    QVERIFY(f.CloseRequested);
    // None found with "open a new one": a new row instead.
    TFormMeslekF g;
    QVERIFY(g.KayitDegistir(QStringLiteral("ACK = :A"), true, {{QStringLiteral("A"), QStringLiteral("yok")}}));
    QCOMPARE(g.QueryF.State(), TDataSetState::dsInsert);
  }

  void copyOpensANewRowFromAnOldOne()
  {
    TFakePrompter user;
    DM->RunSQL(QStringLiteral("INSERT INTO TBL_MESLEK (REF, KOD, ACK, SIRA) VALUES (5, '5', 'Eczacı', 9)"));
    TFormMeslekF f;
    QVERIFY(f.KayitKopyala(5));
    QCOMPARE(f.KopyaKayitRef, 5);
    QCOMPARE(f.SonKayitRef, -1);
    QCOMPARE(f.EditAck->text(), QStringLiteral("Eczacı"));
    QVERIFY(f.ActionKaydetExecute());
    QVERIFY(f.SonKayitRef != 5);
    QCOMPARE(f.KopyaKayitRef, -1);
    QCOMPARE(Count(QStringLiteral("SIRA = 9")), 2);
  }

  void cancelLeavesNothing()
  {
    TFakePrompter user;
    TFormMeslekF f;
    f.YeniKayitAc();
    f.show();
    Type(f.EditAck, QStringLiteral("Yarım"));
    f.ActionVazgec->trigger();
    QCOMPARE(f.result(), 2);
    QCOMPARE(Count(), 0);
  }

  void onATabItIsFreedOnCloseModalOnlyHidden()
  {
    TFakePrompter user;
    QTabWidget tabs;
    auto* page = new QWidget;
    tabs.addTab(page, QStringLiteral("Meslek"));
    TFormMeslekF* tabbed = nullptr;
    TFormOrj::EmbedForm(page, tabbed);
    QPointer<TFormMeslekF> watch(tabbed);
    tabbed->YeniKayitAc();
    tabs.show();
    QVERIFY(tabbed->isVisible());
    tabbed->close();
    QTRY_VERIFY(watch.isNull());

    TFormMeslekF modal;
    modal.YeniKayitAc();
    modal.show();
    modal.ActionVazgec->trigger();
    QCoreApplication::processEvents();
    QVERIFY(!modal.isVisible());
    QVERIFY(modal.KayitKopyala(QStringLiteral("1=0"), true));  // the list opens it again for the next row
    QCOMPARE(modal.QueryF.State(), TDataSetState::dsInsert);
  }

  // The server refuses the new row only at its commit (a deferred check): the user is told,
  // and the row comes back as typed, to be put right and saved from the same screen.
  void aDeferredCheckRefusesAtTheCommit()
  {
    TFakePrompter user;
    TFormMeslekF f;
    f.YeniKayitAc();
    f.show();
    QTest::keyClicks(f.EditKod, QStringLiteral("99"));
    QTest::keyClicks(f.EditAck, QStringLiteral("Gece"));
    QVERIFY(!f.ActionKaydetExecute());
    QCOMPARE(user.Last(), QStringLiteral("error: Veritabanı işlemi yapılamadı.\n99 kodu kullanılamaz"));
    QCOMPARE(f.QueryF.State(), TDataSetState::dsInsert);
    QCOMPARE(f.EditAck->text(), QStringLiteral("Gece"));
    QCOMPARE(int(DM->TransactionCount), 0);
    QCOMPARE(Count(), 0);
    f.EditKod->clear();
    QTest::keyClicks(f.EditKod, QStringLiteral("98"));
    QVERIFY(f.ActionKaydetExecute());
    QCOMPARE(Count(QStringLiteral("KOD = '98' AND ACK = 'Gece'")), 1);
  }

  // The session is ended while the save's COMMIT waits on a deferred check: the new row is
  // looked for by its key on the new session, the user is told it was not stored, and the
  // next statement and a save on another edit screen go through.
  void sessionEndedWhileTheCommitWaits()
  {
    TFakePrompter user;
    DM->RunSQL(QStringLiteral("SET test.bekle = '1'"));
    const quint64 serial = DM->SessionSerial();
    TFormMeslekF f;
    f.YeniKayitAc();
    f.show();
    QTest::keyClicks(f.EditKod, QStringLiteral("41"));
    QTest::keyClicks(f.EditAck, QStringLiteral("Bekleyen"));
    TSessionEnder ender(TTestDatabase::ConnectStringWithSchema(), BackendPid());
    QVERIFY(!f.ActionKaydetExecute());
    QVERIFY(ender.Join());
    static const QRegularExpression told(QStringLiteral("(\\d+) numaralı kayıt"));
    const int ref = told.match(user.Last()).captured(1).toInt();  // the number the user is told
    QVERIFY(ref > 0);
    QCOMPARE(user.Last(), QStringLiteral("error: Kaydet: veritabanı sunucusuyla bağlantı, kaydın sonucu alınamadan koptu. "
                                         "Kayıt yeni bağlantıda arandı: %1 numaralı kayıt kaydedilmedi. Girilen bilgiler "
                                         "ekranda; yeniden kaydedin.")
                              .arg(ref));
    QVERIFY(f.isVisible());
    QCOMPARE(DM->LostTransactionLevels(), 0);
    QCOMPARE(int(DM->TransactionCount), 0);
    QCOMPARE(DM->SessionSerial(), serial + 1);
    QCOMPARE(Count(), 0);
    // The row is back as typed: saved again from the same screen, on the new session.
    QCOMPARE(f.QueryF.State(), TDataSetState::dsInsert);
    QCOMPARE(f.EditAck->text(), QStringLiteral("Bekleyen"));
    QVERIFY(f.ActionKaydet->isEnabled());
    QVERIFY(f.ActionKaydetExecute());
    QCOMPARE(Ack(f.SonKayitRef), QStringLiteral("Bekleyen"));
    QVERIFY(f.SonKayitRef != ref);
    SavesOnANewScreen(user);
  }

  // The COMMIT's answer is lost on the way back (the server stored the row) or the COMMIT
  // never reaches the server (it rolls back): the new row is looked for by its key on the
  // new session and the user is told which. With the server still away then, the row stays
  // as typed, the user is told once, and each next "Kaydet" looks for it before writing:
  // found, it is not written again; not there, it is stored once.
  void commitAnswerLost_data() { TPgStandIn::CommitLossRows(); }
  void commitAnswerLost()
  {
    QFETCH(int, drop);
    QFETCH(bool, stored);
    QFETCH(bool, away);
    TPgStandIn proxy;
    QVERIFY(proxy.Port() > 0);
    const auto direct = proxy.Route(*DM);
    TFakePrompter user;
    TFormMeslekF f;
    f.YeniKayitAc();
    f.show();
    QTest::keyClicks(f.EditKod, QStringLiteral("43"));
    QTest::keyClicks(f.EditAck, QStringLiteral("Yolda"));
    proxy.Arm(TPgStandIn::TDrop(drop), away);
    QTest::mouseClick(f.BtnKaydet, Qt::LeftButton);
    QVERIFY(proxy.Dropped());
    QCOMPARE(int(user.Messages.size()), 1);
    static const QRegularExpression told(QStringLiteral("(\\d+) numaralı kayıt"));
    const int ref = told.match(user.Last()).captured(1).toInt();
    QVERIFY(ref > 0);
    const QString lost = QStringLiteral("Kaydet: veritabanı sunucusuyla bağlantı, kaydın sonucu alınamadan koptu. ");
    QCOMPARE(DM->LostTransactionLevels(), 0);
    QCOMPARE(int(DM->TransactionCount), 0);
    if (away) {
      const QString unknown = TPgStandIn::AwayText(QStringLiteral("%1 numaralı kayıt").arg(ref));
      QCOMPARE(user.Last(), unknown);
      QVERIFY(f.isVisible());
      QCOMPARE(f.EditAck->text(), QStringLiteral("Yolda"));
      QVERIFY(f.ActionKaydet->isEnabled());
      // Still away: looked for again, nothing written, the same words.
      QTest::mouseClick(f.BtnKaydet, Qt::LeftButton);
      QCOMPARE(user.Messages, (QStringList{unknown, unknown}));
      QVERIFY(f.isVisible());
      QVERIFY(proxy.Back() > 0);  // looked for while away
      QCOMPARE(Count(QStringLiteral("KOD = '43'")), stored ? 1 : 0);
      QTest::mouseClick(f.BtnKaydet, Qt::LeftButton);
      if (stored)
        QCOMPARE(user.Last(), QStringLiteral("warning: ") + lost +
                                  QStringLiteral("Kayıt yeni bağlantıda okundu: %1 numaralı kayıt kaydedilmiş.").arg(ref));
      else
        QCOMPARE(int(user.Messages.size()), 2);  // saved now, as any new row
      QVERIFY(!f.isVisible());
      QCOMPARE(f.result(), 1);
      QCOMPARE(Ack(f.SonKayitRef), QStringLiteral("Yolda"));
      QCOMPARE(f.SonKayitRef == ref, stored);
    } else if (stored) {
      QCOMPARE(user.Last(), QStringLiteral("warning: ") + lost +
                                QStringLiteral("Kayıt yeni bağlantıda okundu: %1 numaralı kayıt kaydedilmiş.").arg(ref));
      QCOMPARE(f.SonKayitRef, ref);
      QCOMPARE(Ack(ref), QStringLiteral("Yolda"));
    } else {
      QCOMPARE(user.Last(), QStringLiteral("error: ") + lost +
                                QStringLiteral("Kayıt yeni bağlantıda arandı: %1 numaralı kayıt kaydedilmedi. Girilen "
                                               "bilgiler ekranda; yeniden kaydedin.")
                                    .arg(ref));
      QCOMPARE(Count(), 0);
      QCOMPARE(f.EditAck->text(), QStringLiteral("Yolda"));
      QTest::mouseClick(f.BtnKaydet, Qt::LeftButton);
      QCOMPARE(int(user.Messages.size()), 1);
      QCOMPARE(Ack(f.SonKayitRef), QStringLiteral("Yolda"));
    }
    QCOMPARE(Count(QStringLiteral("KOD = '43'")), 1);
    SavesOnANewScreen(user);
  }

  // The session is ended while the posting rule writes a service line's money: the rule's
  // own level is counted off by the rule, and nothing keeps the connection refused.
  void sessionEndedWhileThePostingRuleWritesMoney()
  {
    TFakePrompter user;
    DM->RunSQL(QStringLiteral("INSERT INTO TBL_KIMLIK (REF, ADI, SOYADI) VALUES (901, 'Ali', 'Kaya')"));
    DM->RunSQL(QStringLiteral("INSERT INTO TBL_PERSONEL (REF) VALUES (902)"));
    DM->RunSQL(QStringLiteral("INSERT INTO TBL_HSTKABUL (REF, KIMLIK_REF, TRH, DOKTOR_REF, BOLUM_REF, GEL_NEDEN, "
                              "MEDULA_CALISMA_DURUMU) VALUES (903, 901, '2026-12-01', 902, 3, 0, 1)"));
    DM->RunSQL(QStringLiteral("SET test.bekle = '1'"));
    auto line = DM->CloneQuery(DM->Alinan_Hizmet, QStringLiteral("REF = -1"), QString());
    line->Append();
    line->FieldByName(QStringLiteral("HSTKABUL_REF")).SetValue(903);
    line->FieldByName(QStringLiteral("PERSONEL_REF")).SetValue(902);
    line->FieldByName(QStringLiteral("KISI_TUTAR")).SetValue(20.0);
    line->FieldByName(QStringLiteral("MEDULA_DURUM")).SetValue(1);
    line->FieldByName(QStringLiteral("TRH")).SetValue(QDateTime(QDate(2026, 12, 1), QTime()));
    TSessionEnder ender(TTestDatabase::ConnectStringWithSchema(), BackendPid());
    try {
      line->Post();
      QFAIL("the money rows met no loss");
    } catch (const EDatabaseError& e) {
      QVERIFY(e.IsConnectionLost());
      QCOMPARE(e.Message(), QStringLiteral("Veritabanı sunucusuyla bağlantı koptu. Açık işlem kaybedildi; bu işlemde "
                                           "yapılan değişiklikler kaydedilmedi. Bağlantı bir sonraki işlemde yeniden kurulacak."));
    }
    QVERIFY(ender.Join());
    line->Cancel();
    QCOMPARE(DM->LostTransactionLevels(), 0);
    QCOMPARE(int(DM->TransactionCount), 0);
    QCOMPARE(DM->AppConnection.Scalar(QStringLiteral("SELECT count(*) FROM TBL_ALINAN_HIZMET WHERE HSTKABUL_REF = 903")).toInt(), 0);
    SavesOnANewScreen(user);
  }

  // An edit screen whose editors want more than the display has fits a 1280×768 display
  // with its window frame (a title bar of 32 lines): its editors scroll, its buttons stay
  // in view.
  void aTallScreenFitsA768LineDisplay()
  {
    TFormMeslekF f;
    auto* l = static_cast<QVBoxLayout*>(f.GroupBox1->layout());
    for (int i = 0; i < 40; ++i) {
      auto* e = new QLineEdit(f.GroupBox1);
      e->setMinimumHeight(30);
      l->addWidget(e);
    }
    f.YeniKayitAc();
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QVERIFY2(f.height() <= 768 - 32, qPrintable(QString::number(f.height())));
    const QRect kaydet(f.BtnKaydet->mapTo(&f, QPoint(0, 0)), f.BtnKaydet->size());
    QVERIFY(f.rect().contains(kaydet));
    f.reject();
  }

  void newRowNeedsATable()
  {
    TFormQueryF f;
    try {
      f.YeniKayitAc();
      QFAIL("no table, no row");
    } catch (const EKorError& e) {
      QCOMPARE(e.Message(), QStringLiteral("TableName boş. Eşitleme yapılmamış."));
    }
  }

  void historyViewerShowsTheRecordReadOnly()
  {
    TFakePrompter user;
    DM->RunSQL(QStringLiteral("DELETE FROM TBL_CHANGE_LOG"));
    DM->RunSQL(QStringLiteral("INSERT INTO TBL_CHANGE_LOG (REF, TABLO_ADI, TABLO_REF, EKLEME_USER, EKLEME_TRH, EKLEME_SAAT, "
                              "DEGIS1_USER, DEGIS1_SAAT, SIL_USER) VALUES (1, 'TBL_MESLEK', 5, 'AYŞE', '2024-03-07', '09:15', "
                              "'MEHMET', '10:20', 'ALİ')"));
    {
      TFormRecordHistoryF f;
      f.KayitAc(QStringLiteral("TBL_MESLEK"), 5);
      f.show();
      QCOMPARE(f.windowTitle(), QStringLiteral("Kayıt Geçmişi"));
      QCOMPARE(f.Editor(QStringLiteral("EKLEME_USER"))->text(), QStringLiteral("AYŞE"));
      QCOMPARE(f.Editor(QStringLiteral("EKLEME_SAAT"))->text(), QStringLiteral("09:15"));
      QCOMPARE(f.Editor(QStringLiteral("EKLEME_TRH"))->text(), QStringLiteral("07.03.2024"));
      QCOMPARE(f.Editor(QStringLiteral("DEGIS1_USER"))->text(), QStringLiteral("MEHMET"));
      QCOMPARE(f.Editor(QStringLiteral("SIL_USER"))->text(), QStringLiteral("ALİ"));
      QVERIFY(f.Editor(QStringLiteral("DEGIS2_USER"))->text().isEmpty());
      QVERIFY(f.Editor(QStringLiteral("EKLEME_USER"))->isReadOnly());
      QVERIFY(!f.ActionKaydet->isVisible());
      QVERIFY(!f.BtnKaydet->isVisible());
      QCOMPARE(f.BtnVazgec->text(), QStringLiteral("&Kapat"));
      f.ActionKaydet->trigger();  // hidden and disabled: nothing is saved
      QCOMPARE(DM->AppConnection.Scalar(QStringLiteral("SELECT EKLEME_USER FROM TBL_CHANGE_LOG WHERE REF = 1")).toString(),
               QStringLiteral("AYŞE"));
    }
    TFormRecordHistoryF none;
    none.KayitAc(QStringLiteral("TBL_MESLEK"), 999);
    none.show();
    QVERIFY(none.Editor(QStringLiteral("EKLEME_USER"))->text().isEmpty());
  }
};

QTEST_MAIN(TestQueryF)
#include "test_queryf.moc"
