/*
 * Drives the visit's line-state tab over one admission in a test database, with a local SOAP
 * server answering in place of the real service. A test writes its service lines straight into the
 * table, builds the tab on them, picks rows in the grid and triggers an action. It then judges the
 * outcome by the stored states and debt rows, the recorded requests and the prompter's messages.
 * The admission, the server's answers and the global parameters are set up once and shared, while
 * requests, lines, appointments and debt rows are cleared before each test. Lines have to be in
 * the table before the tab is built, because building it loads them.
 */
#include "CurrentParam.h"
#include "FakeUser.h"
#include "IslemAyrintisi.h"
#include "MSVSDetayF.h"
#include "Medula3G.h"
#include "QueryF.h"
#include "ScreenRegistry.h"
#include "ServicesFixture.h"
#include "SoapStandIn.h"
#include "TestSql.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QHeaderView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QApplication>

namespace {

// This path and the next are turned into full addresses by the test server's Url() and put in
// CurrentParam, so the transfer screen posts to the local server.
const QString kKayitYolu = QStringLiteral("/medula/hastane/hizmetKayitIslemleriWS");
const QString kKabulYolu = QStringLiteral("/medula/hastane/hastaKabulIslemleriWS");
// initTestCase only updates this admission, so the fixture must already have loaded it. The tests
// hang their lines on it, and init() clears by it.
constexpr int kKabul = 9703;  // closed, with a follow-up number

// Builds the reply envelope from the operation's name: "hizmetIptal" gives a hizmetIptalResponse
// element holding a hizmetIptalReturn with the inner part inside. The inner part goes in as it is,
// so it must already be well-formed XML.
QByteArray Sarmala(const char* op, const QByteArray& inner)
{
  return "<ns2:" + QByteArray(op) + "Response xmlns:ns2=\"http://servisler.ws.gss.sgk.gov.tr\"><" + QByteArray(op) + "Return>" +
         inner + "</" + QByteArray(op) + "Return></ns2:" + QByteArray(op) + "Response>";
}

// What the real cash desk shows when the tab opens it: its class, the admission it was
// handed and the patient's balance it loaded.
QStringList VezneGorunen(QDialog* d)
{
  // Without such a box the third entry is an empty string, so the caller's comparison fails with a
  // readable list instead of a crash.
  auto* bakiye = d->findChild<QLineEdit*>(QStringLiteral("EditBakiye"));
  return {QLatin1String(d->metaObject()->className()), d->property("HastaKabulRef").toString(),
          bakiye ? bakiye->text() : QString()};
}

// The details screen shown without a loop of its own.
class TDetayYerine : public TFormMSVSDetayF {
public:
  using TFormMSVSDetayF::TFormMSVSDetayF;
  // Must be set before exec() runs: calling an empty std::function throws.
  std::function<void()> Kaydet;
  // Takes the place of the modal loop: the show handler is called by hand, then the test's step,
  // and control returns to the caller at once. The result stays Rejected unless something in those
  // two calls sets another.
  int exec() override
  {
    FormShow();
    Kaydet();
    return result();
  }
};

}  // namespace

// The visit's line-state tab: MEDULA sending and deleting of one line through the transfer
// screen against the MEDULA stand-in, sessions marked done, states set by hand, report
// numbers and the image viewer.
class TestIslemAyrintisi : public QObject, TTestSql {
  Q_OBJECT
  ServicesFixture::TKeys m_k;
  // One server for the whole run. The answers given in initTestCase stay in force, and init()
  // drops only the recorded requests, so a request count covers a single test.
  TSoapStandIn m_standIn;

  // Reads the table, not the grid, so it shows what was really stored. A NULL state would read as
  // 0, the same number as a planned line.
  int Durum(int ref) { return Value(QStringLiteral("SELECT MEDULA_DURUM FROM TBL_ALINAN_HIZMET WHERE REF = ?"), {ref}).toInt(); }
  // Counts the account rows whose source is this service line. The tests expect 1 when the line's
  // share is owed and 0 when it is not.
  int Borc(int ref)
  {
    return Value(QStringLiteral("SELECT COUNT(*) FROM TBL_CHISLEM WHERE KAYNAK_TIP = 0 AND KAYNAK_REF = ?"), {ref}).toInt();
  }
  // Inserts one line of quantity 1 dated five days before the fixture's day. The institution's
  // share is fixed at 10 and kisi is the patient's share: kisi 15 gives a total of 25, of which 15
  // is the patient's.
  void Satir(int ref, int durum, int hizmet = 9401, double kisi = 0, int sinif = 0)
  {
    // The values are bound by position. KURUM_TUTAR is the literal 10 in the statement, so the
    // last bound value, after the total and the two patient amounts, is the state.
    Exec(QStringLiteral("INSERT INTO TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, TRH, HIZMET_SINIF, HIZMET_REF, HIZMET_KOD, HIZMET_ACK, "
                        "PERSONEL_REF, BOLUM_REF, MIKTAR, FIYAT, TUTAR, KISI_FIYAT, KISI_TUTAR, KURUM_TUTAR, MEDULA_DURUM) "
                        "VALUES (?, ?, ?, ?, ?, 'T100', 'TEST MUAYENE', ?, ?, 1, 10, ?, ?, ?, 10, ?)"),
         {ref, kKabul, QDateTime(m_k.Day.addDays(-5), QTime(9, 0)), sinif, hizmet, m_k.Doctor, m_k.Department, 10 + kisi, kisi, kisi,
          durum});
  }

  // The tab on a host frame for the admission, without the whole visit record. It works on the
  // host's list of lines, which is why the helpers below move that query and the grid together.
  struct TTab {
    explicit TTab(TDM& dm) : Host(dm, kKabul)
    {
      Tab = new TFrameIslemAyrintisi(Host.Widget.get(), dm, *Host.Frame);
      Tab->Baglan(Host.Kabul.get(), Host.Kimlik.get());
      // Loads the lines as they stand now. A row inserted later is not in the list until it is
      // read again, so the tests call Satir first.
      Host.Frame->HizmetYukle();
    }
    THost Host;
    // Created with the host's widget as its parent, so it goes with Host and is not deleted here.
    TFrameIslemAyrintisi* Tab = nullptr;
    // Puts both the query and the grid's selection on the line. RecNo() serves directly as the
    // grid's row number, so it counts from 0. A failed check here returns from this helper only;
    // the test is marked failed but runs on.
    void Git(int ref)
    {
      TKorQuery& q = Host.Frame->AlinanHizmetler();
      QVERIFY(q.Locate(QStringLiteral("REF"), ref));
      Tab->GridAyrinti->selectRow(q.RecNo());
    }
    // The rows clicked, the first alone and the others with Ctrl held.
    void Sec(const QList<int>& refs)
    {
      // Real clicks need rows that are laid out and in sight, so the widgets get a fixed size and
      // the window is waited for before any position is asked for.
      Tab->resize(1000, 500);
      Host.Widget->resize(1000, 500);
      Host.Widget->show();
      QVERIFY(QTest::qWaitForWindowExposed(Host.Widget.get()));
      TKorQuery& q = Host.Frame->AlinanHizmetler();
      QTableView* g = Tab->GridAyrinti;
      // Finds the first column that takes up room; a hidden or zero-width one has no area to
      // click. At least one column must be showing for the search to end.
      int sutun = 0;
      while (g->isColumnHidden(sutun) || g->columnWidth(sutun) == 0)
        ++sutun;
      for (int i = 0; i < refs.size(); ++i) {
        QVERIFY(q.Locate(QStringLiteral("REF"), refs[i]));
        const QRect r = g->visualRect(g->model()->index(q.RecNo(), sutun));
        // A click outside the viewport would hit no row, so this fails here and not later as a
        // puzzling selection.
        QVERIFY(g->viewport()->rect().contains(r.center()));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, i == 0 ? Qt::NoModifier : Qt::ControlModifier, r.center());
      }
      // Confirms that the clicks built up the selection. The refs must all differ, since a row
      // given twice could never bring the count up to the list's size.
      QCOMPARE(int(g->selectionModel()->selectedRows().size()), int(refs.size()));
    }
  };

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    QVERIFY(m_standIn.Start());
    // The transfer screen registers itself by name; the reference keeps its library loaded.
    QVERIFY(TFormMedula3G::staticMetaObject.className());
    QVERIFY(TScreenRegistry::Has(QStringLiteral("TFormMedula3G")));
    m_dm = ListTestDM(QStringLiteral("test_islemayrintisi"));
    m_k = ServicesFixture::Load(*m_dm);
    // Puts the admission into the state the transfers start from: closed, with follow-up and
    // application numbers.
    Exec(QStringLiteral("UPDATE TBL_HSTKABUL SET DURUM = 1, MEDULA_TAKIP_NO = 'T9703', MEDULA_BASVURU_NO = 'B9703', MEDULA_AKTARIM = 0 "
                        "WHERE REF = ?"),
         {kKabul});
    // Only service 9402 asks for a report number among those from 9400 up. reportNumber() relies
    // on this to tell its two lines apart.
    Exec(QStringLiteral("UPDATE TBL_HIZMET SET RAPOR_NO_GEREKLI = CASE WHEN REF = 9402 THEN 1 ELSE 0 END WHERE REF >= 9400"));
    CurrentParam.M3_HizmetKayitIslemleriWS = m_standIn.Url(kKayitYolu);
    CurrentParam.M3_HastaKabulIslemleriWS = m_standIn.Url(kKabulYolu);
    CurrentParam.M3_Tesis_Kodu = 11069941;
    CurrentParam.M3_Password = QStringLiteral("gizli");
    // The answer is worked out from the request, so it fits whichever lines were sent. Each
    // reference found comes back with a sequence number made of "S" and the reference without its
    // first character: "A123" would get "S123".
    m_standIn.AnswerWith(QStringLiteral("hizmetKayit"), [](const TSoapStandIn::TRequest& r) {
      QByteArray ic;
      const QString body = QString::fromUtf8(r.body);
      static const QRegularExpression re(QStringLiteral("<hizmetSunucuRefNo>([^<]*)</hizmetSunucuRefNo>"));
      // Walks through every match, so a request with several lines gets an entry for each of them.
      for (auto it = re.globalMatch(body); it.hasNext();) {
        const QString ref = it.next().captured(1);
        ic += "<islemBilgileri><hizmetSunucuRefNo>" + ref.toUtf8() + "</hizmetSunucuRefNo><islemSiraNo>S" + ref.mid(1).toUtf8() +
              "</islemSiraNo></islemBilgileri>";
      }
      return Sarmala("hizmetKayit", ic + "<sonucKodu>0000</sonucKodu><sonucMesaji>Kaydedildi</sonucMesaji>");
    });
    // A fixed success reply: unlike the answer above, it names no line.
    m_standIn.Answer(QStringLiteral("hizmetIptal"), Sarmala("hizmetIptal", "<sonucKodu>0000</sonucKodu>"));
    // The cash desk the tab opens is billing's own, registered by its library.
    QVERIFY(TScreenRegistry::Has(QStringLiteral("TFormVezneF")));
  }

  // Runs before each test and each data row, so what a failed test left behind is gone before the
  // next one starts.
  void init()
  {
    m_standIn.ClearRequests();
    Exec(QStringLiteral("DELETE FROM TBL_RANDEVU WHERE HSTKABUL_REF = ?"), {kKabul});
    // Debt rows are found by the line's key, not by the admission, so the tests' lines have to be
    // numbered from 97000 up to be cleared here.
    Exec(QStringLiteral("DELETE FROM TBL_CHISLEM WHERE KAYNAK_TIP = 0 AND KAYNAK_REF >= 97000"));
    Exec(QStringLiteral("DELETE FROM TBL_ALINAN_HIZMET WHERE HSTKABUL_REF = ?"), {kKabul});
    // Sending and deleting share this one admission, so its transfer mark goes back to 0 and no
    // test depends on what ran before it.
    Exec(QStringLiteral("UPDATE TBL_HSTKABUL SET MEDULA_AKTARIM = 0 WHERE REF = ?"), {kKabul});
  }

  void columnsAndStateMenu()
  {
    Satir(97001, 1);
    TTab t(*m_dm);
    QStringList menu;
    for (QAction* a : t.Tab->PopupMenuHizmetDurum->actions())
      menu << a->text();
    QCOMPARE(menu, (QStringList{QStringLiteral("Seçili hizmetlerin durumunu \"Planlanmış\" olarak değiştir."),
                                QStringLiteral("Seçili hizmetlerin durumunu \"Gönderilmemiş\" olarak değiştir."),
                                QStringLiteral("Seçili hizmetlerin durumunu \"Hatalı\" olarak değiştir."),
                                QStringLiteral("Seçili hizmetlerin durumunu \"Gönderilmiş\" olarak değiştir."),
                                QStringLiteral("Seçili hizmetlerin durumunu \"Faturalanmış\" olarak değiştir."),
                                QStringLiteral("Seçili hizmetlerin durumunu \"Gönderilmeyecek\" olarak değiştir.")}));
    QTableView* g = t.Tab->GridAyrinti;
    TKorQuery& q = t.Host.Frame->AlinanHizmetler();
    const int durum = q.FindField(QStringLiteral("MEDULA_DURUM"));
    QVERIFY(!g->isColumnHidden(durum));
    QVERIFY(g->isColumnHidden(q.FindField(QStringLiteral("REF"))));
    QCOMPARE(g->model()->headerData(durum, Qt::Horizontal).toString(), QStringLiteral("Medula Dur."));
    // The footer starts with the number of lines and their total: one line with no patient share
    // is 10 + 0, written "10,00" in the Turkish way.
    QVERIFY(t.Tab->LabelAltBilgi->text().startsWith(QStringLiteral("1      Tutar: 10,00")));
  }

  // "Yenile" from the grid's menu reads the lines again: the designed columns hold, under
  // their captions and at their widths, and the raw ones stay hidden.
  void columnsHoldOverYenile()
  {
    Satir(97001, 1);
    TTab t(*m_dm);
    QTableView* g = t.Tab->GridAyrinti;
    TKorQuery& q = t.Host.Frame->AlinanHizmetler();
    // Lists the visible columns in the order they stand on screen, each as caption and width, such
    // as "Tarih:80". One comparison thus catches a moved, renamed, resized, hidden or newly shown
    // column.
    auto gorunen = [g] {
      QStringList r;
      const QHeaderView* h = g->horizontalHeader();
      for (int v = 0; v < h->count(); ++v)
        if (const int c = h->logicalIndex(v); !h->isSectionHidden(c))
          r << g->model()->headerData(c, Qt::Horizontal).toString() + QLatin1Char(':') + QString::number(h->sectionSize(c));
      return r;
    };
    const QStringList ilk = gorunen();
    QCOMPARE(ilk.first(), QStringLiteral("Tarih:80"));
    // Two rounds, so a change that shows only when an already reread list is read again is caught
    // too.
    for (int kez = 0; kez < 2; ++kez) {
      // Emitting the signal runs the menu's preparation as a right click would, without opening a
      // popup that waits for input.
      t.Tab->PopupMenuAHizmet->aboutToShow();
      t.Tab->ActionHizmetYukle->trigger();
      QCOMPARE(gorunen(), ilk);
      for (const char* ham : {"REF", "HSTKABUL_REF", "SAAT", "HIZMET_REF", "KURUM_MIKTAR"})
        QVERIFY2(g->isColumnHidden(q.FindField(QLatin1String(ham))), ham);
    }
  }

  // One line through the transfer screen: the request holds it alone, the log is shown.
  void sendOneLine()
  {
    Satir(97001, 1);
    // The second line is the one sent, so an action that took the first row or the whole list
    // would be noticed.
    Satir(97002, 1);
    TFakePrompter p;
    TTab t(*m_dm);
    t.Git(97002);
    t.Tab->ActionHizmetGonder->trigger();
    QVERIFY2(m_standIn.Requests().size() == 1, qPrintable(p.Last()));
    const QString body = QString::fromUtf8(m_standIn.Requests().first().body);
    QVERIFY(body.contains(QStringLiteral("97002")));
    QVERIFY(!body.contains(QStringLiteral("97001")));
    QCOMPARE(Durum(97002), 5);
    QCOMPARE(Durum(97001), 1);
    QCOMPARE(p.Messages.size(), 1);
    QVERIFY2(p.Last().startsWith(QStringLiteral("info: ")) && p.Last().contains(QStringLiteral("HİZMET KAYDI İŞLEMİ")),
             qPrintable(p.Last()));
    // The tab shows the stored state, on the same line.
    TKorQuery& q = t.Host.Frame->AlinanHizmetler();
    // The reread must bring the cursor back to 97002; landing on the first row would give 97001.
    QCOMPARE(q.FieldByName(QStringLiteral("REF")).AsInteger(), 97002);
    QCOMPARE(q.FieldByName(QStringLiteral("MEDULA_DURUM")).AsInteger(), 5);
    QVERIFY(!q.FieldByName(QStringLiteral("MEDULA_MESAJ")).AsString().isEmpty() ||
            !q.FieldByName(QStringLiteral("MEDULA_ISLEM_SIRA")).AsString().isEmpty());
  }

  void deleteSentLine()
  {
    Satir(97001, 5);
    // Written by hand to make the line look sent: it carries a sequence number in the form the
    // server gives out.
    Exec(QStringLiteral("UPDATE TBL_ALINAN_HIZMET SET MEDULA_ISLEM_SIRA = 'S97001' WHERE REF = 97001"));
    TFakePrompter p;
    TTab t(*m_dm);
    t.Git(97001);
    t.Tab->ActionMeduladanSil->trigger();
    // Counts the cancel requests alone, so other calls made on the way do not matter.
    int iptal = 0;
    for (const auto& r : m_standIn.Requests())
      iptal += r.operation == QLatin1String("hizmetIptal");
    QCOMPARE(iptal, 1);
    QVERIFY2(p.Last().contains(QStringLiteral("HİZMET İPTAL İŞLEMİ BAŞARILI.")), qPrintable(p.Last()));
    // Any state below 5, the sent state, is accepted; the test does not fix which one a deleted
    // line returns to.
    QVERIFY(Durum(97001) < 5);
  }

  void wrongStatesDoNothing_data()
  {
    // The states by number, as the rows use them: 0 planned, 1 unsent, 3 refused, 5 sent, 7
    // invoiced. Sending is tried from 5 and 7, deleting from 0, 1 and 3.
    QTest::addColumn<bool>("gonder");
    QTest::addColumn<int>("durum");
    QTest::newRow("send a sent line") << true << 5;
    QTest::newRow("send an invoiced line") << true << 7;
    QTest::newRow("delete a planned line") << false << 0;
    QTest::newRow("delete an unsent line") << false << 1;
    QTest::newRow("delete a refused line") << false << 3;
  }
  // The action has to stay silent: no request, no message, and the stored state as it was.
  void wrongStatesDoNothing()
  {
    QFETCH(bool, gonder);
    QFETCH(int, durum);
    Satir(97001, durum);
    TFakePrompter p;
    TTab t(*m_dm);
    t.Git(97001);
    (gonder ? t.Tab->ActionHizmetGonder : t.Tab->ActionMeduladanSil)->trigger();
    QCOMPARE(m_standIn.Requests().size(), 0);
    QVERIFY(p.Messages.isEmpty());
    QCOMPARE(Durum(97001), durum);
  }

  // Sessions done release a planned line; the cash desk only for a patient share.
  void sessionsDone_data()
  {
    QTest::addColumn<double>("kisi");
    QTest::addColumn<bool>("vezne");
    QTest::newRow("patient share") << 15.0 << true;
    QTest::newRow("no patient share") << 0.0 << false;
  }
  void sessionsDone()
  {
    QFETCH(double, kisi);
    QFETCH(bool, vezne);
    Satir(97001, 0, 9401, kisi);
    // Two appointments for the same line, both not done, so the test can see that the action marks
    // every session and not just the first.
    Exec(QStringLiteral("INSERT INTO TBL_RANDEVU (REF, HSTKABUL_REF, KIMLIK_REF, ALINAN_HIZMET_REF, TRH, TIP, DURUM) VALUES "
                        "(97101, ?, ?, 97001, ?, 1, 0), (97102, ?, ?, 97001, ?, 1, 0)"),
         {kKabul, m_k.Patient, QDateTime(m_k.Day, QTime(10, 0)), kKabul, m_k.Patient, QDateTime(m_k.Day.addDays(1), QTime(10, 0))});
    TFakePrompter p;
    TTab t(*m_dm);
    t.Git(97001);
    QStringList acilan;
    // Queued before the action is triggered, because the cash desk is modal and trigger() does not
    // return while it is open. The timer fires inside the desk's own loop, notes what it shows and
    // closes it, which lets the test go on.
    QTimer::singleShot(0, [&acilan] {
      if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        acilan = VezneGorunen(d);
        d->reject();
      }
    });
    t.Tab->ActionIslemYapildi->trigger();
    QCoreApplication::processEvents();  // without the desk the look above runs now, on nothing
    QCOMPARE(Value(QStringLiteral("SELECT string_agg(DURUM::text, ',' ORDER BY REF) FROM TBL_RANDEVU WHERE ALINAN_HIZMET_REF = 97001"))
                 .toString(),
             QStringLiteral("1,1"));
    QCOMPARE(Durum(97001), 1);
    // The released line owes its share: its debt row is there for the desk to collect.
    QCOMPARE(Borc(97001), vezne ? 1 : 0);
    // The balance is the patient's share of 15, not the line's total of 25. With no share no
    // dialog was found and the list stays empty.
    QCOMPARE(acilan, vezne ? (QStringList{QStringLiteral("TFormVezneF"), QString::number(kKabul), QStringLiteral("15,00")})
                           : QStringList());
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join(QLatin1Char('\n'))));
  }

  // The line has a patient share, so a debt and a cash desk would be possible; its state of 1
  // alone must stop the action. The appointment stays not done and no dialog opens.
  void sessionsDoneOnlyOnPlanned()
  {
    Satir(97001, 1, 9401, 15);
    Exec(QStringLiteral("INSERT INTO TBL_RANDEVU (REF, HSTKABUL_REF, KIMLIK_REF, ALINAN_HIZMET_REF, TRH, TIP, DURUM) VALUES "
                        "(97101, ?, ?, 97001, ?, 1, 0)"),
         {kKabul, m_k.Patient, QDateTime(m_k.Day, QTime(10, 0))});
    TFakePrompter p;
    TTab t(*m_dm);
    t.Git(97001);
    t.Tab->ActionIslemYapildi->trigger();
    QCOMPARE(p.Messages,
             QStringList{QStringLiteral("info: Bu işlemi sadece \"Planlanmış\" durumundaki hizmetlere uygulayabilirsiniz!")});
    QCOMPARE(Value(QStringLiteral("SELECT DURUM FROM TBL_RANDEVU WHERE REF = 97101")).toInt(), 0);
    QVERIFY(!QApplication::activeModalWidget());
  }

  // One selected row sets every line of the admission, several rows those lines; the debt
  // rows follow the state through the posting rule.
  void stateSetting_data()
  {
    QTest::addColumn<QList<int>>("secili");
    QTest::addColumn<int>("durum");
    QTest::addColumn<QString>("soru");
    QTest::addColumn<QList<int>>("degisen");
    // The question speaks of the one selected row although all three lines will change.
    QTest::newRow("one row: every line") << QList<int>{97001} << 1 << "Seçili olan 1 adet satır \"Gönderilmemiş\" olarak işaretlenecektir?"
                                         << QList<int>{97001, 97002, 97003};
    QTest::newRow("two rows: those two") << QList<int>{97001, 97003} << 3 << "Seçili olan 2 adet satır \"Hatalı\" olarak işaretlenecektir?"
                                         << QList<int>{97001, 97003};
  }
  void stateSetting()
  {
    QFETCH(QList<int>, secili);
    QFETCH(int, durum);
    QFETCH(QString, soru);
    QFETCH(QList<int>, degisen);
    for (int r : {97001, 97002, 97003})
      Satir(r, 0, 9401, 5);
    TFakePrompter p;
    TTab t(*m_dm);
    t.Sec(secili);
    // "Tamamı yapıldı" pressed, or the state chosen in its drop-down.
    if (durum == 1) {
      // Clicked 4 pixels from the left edge at mid-height, to press the button itself and not its
      // drop-down part.
      QTest::mouseClick(t.Tab->ButtonTamamiYapildi, Qt::LeftButton, {}, QPoint(4, t.Tab->ButtonTamamiYapildi->height() / 2));
    } else {
      // The menu entry is found by the state number kept in its data, so the test does not hang on
      // the caption.
      const auto secenekler = t.Tab->PopupMenuHizmetDurum->actions();
      auto it = std::find_if(secenekler.begin(), secenekler.end(), [durum](QAction* a) { return a->data().toInt() == durum; });
      QVERIFY(it != secenekler.end());
      (*it)->trigger();
    }
    QCOMPARE(p.Messages.value(0), QStringLiteral("confirm: ") + soru);
    for (int r : {97001, 97002, 97003}) {
      QCOMPARE(Durum(r), degisen.contains(r) ? durum : 0);
      // A line set to 3 gets its debt row just as one set to 1 does; lines left at 0 have none.
      QCOMPARE(Borc(r), degisen.contains(r) ? 1 : 0);
    }
  }

  // "Tamamı yapıldı" with no row chosen asks nothing and writes nothing.
  void stateSettingWithNoRowChosen()
  {
    for (int r : {97001, 97002})
      Satir(r, 0, 9401, 5);
    TFakePrompter p;
    TTab t(*m_dm);
    t.Sec({97001});
    // The query still stands on 97001 after Sec(), so this shows that the action goes by the
    // selection and not by the current record.
    t.Tab->GridAyrinti->clearSelection();
    QTest::mouseClick(t.Tab->ButtonTamamiYapildi, Qt::LeftButton, {}, QPoint(4, t.Tab->ButtonTamamiYapildi->height() / 2));
    QCOMPARE(p.Messages, QStringList{QStringLiteral("warning: Önce işaretlenecek satırı seçin!")});
    for (int r : {97001, 97002}) {
      QCOMPARE(Durum(r), 0);
      QCOMPARE(Borc(r), 0);
    }
  }

  void stateSettingToPlannedLeavesNoDebt()
  {
    Satir(97001, 1, 9401, 5);
    TFakePrompter p;
    {
      // The first run posts the debt that the second must take away. Each run gets a tab of its
      // own, so the second starts from freshly loaded lines.
      TTab t(*m_dm);
      t.Git(97001);
      t.Tab->ActionTamamiYapildi->trigger();
    }
    QCOMPARE(Borc(97001), 1);
    TTab t(*m_dm);
    t.Git(97001);
    // Called directly with state 0, planned, where the menu would pass the number from its entry.
    t.Tab->ActionTamamiYapildiExecute(0);
    QCOMPARE(Durum(97001), 0);
    QCOMPARE(Borc(97001), 0);
  }

  void stateSettingFailureRollsAllBack()
  {
    for (int r : {97001, 97002})
      Satir(r, 0, 9401, 5);
    // Rejects only 97002 and lets 97001 through. If 97001 was written before the error, finding it
    // at 0 with no debt proves that both lines share one transaction.
    Exec(QStringLiteral("CREATE OR REPLACE FUNCTION test_red() RETURNS trigger AS $$ BEGIN "
                        "IF NEW.REF = 97002 THEN RAISE EXCEPTION 'satır reddedildi'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
    Exec(QStringLiteral("CREATE TRIGGER test_red BEFORE UPDATE ON TBL_ALINAN_HIZMET FOR EACH ROW EXECUTE FUNCTION test_red()"));
    TFakePrompter p;
    {
      TTab t(*m_dm);
      t.Sec({97001, 97002});
      t.Tab->ActionTamamiYapildi->trigger();
    }
    // Dropped before the checks: a failing check leaves the function at once, and the trigger
    // would then disturb the tests that follow.
    Exec(QStringLiteral("DROP TRIGGER test_red ON TBL_ALINAN_HIZMET"));
    QVERIFY2(p.Last().startsWith(QStringLiteral("error: ")) && p.Last().contains(QStringLiteral("reddedildi")), qPrintable(p.Last()));
    QCOMPARE(Durum(97001), 0);
    QCOMPARE(Borc(97001), 0);
  }

  void reportNumber()
  {
    Satir(97001, 1, 9401);
    Satir(97002, 1, 9402);
    TFakePrompter p;
    Exec(QStringLiteral("UPDATE TBL_KIMLIK SET RAPOR_NO = NULL WHERE REF = ?"), {m_k.Patient});
    TTab t(*m_dm);
    t.Git(97001);
    t.Tab->ActionRaporNoIsle->trigger();
    QCOMPARE(p.Last(), QStringLiteral("info: Hasta dosyasındaki rapor no bilgisi boş. Hiç işlem yapılmadı."));
    QCOMPARE(Value(QStringLiteral("SELECT COUNT(*) FROM TBL_ALINAN_HIZMET WHERE HSTKABUL_REF = ? AND MEDULA_RAPORTAKIPNO IS NOT NULL"),
                   {kKabul})
                 .toInt(),
             0);
    // The patient's number is read when the action runs, not when the record opened.
    Exec(QStringLiteral("UPDATE TBL_KIMLIK SET RAPOR_NO = 'R-77' WHERE REF = ?"), {m_k.Patient});
    t.Tab->ActionRaporNoIsle->trigger();
    // The selection is on 97001, yet 97002 gets the number: the action goes through the
    // admission's lines by what their service requires.
    QCOMPARE(Value(QStringLiteral("SELECT MEDULA_RAPORTAKIPNO FROM TBL_ALINAN_HIZMET WHERE REF = 97002")).toString(), QStringLiteral("R-77"));
    QVERIFY(Value(QStringLiteral("SELECT MEDULA_RAPORTAKIPNO FROM TBL_ALINAN_HIZMET WHERE REF = 97001")).isNull());
  }

  // The viewer script receives the accession, or the line's key when there is none.
  void imageViewer_data()
  {
    QTest::addColumn<QString>("accession");
    QTest::addColumn<QString>("beklenen");
    QTest::newRow("accession") << "ACC-1"
                               << "ACC-1";
    QTest::newRow("no accession: the key") << ""
                                           << "97001";
  }
  void imageViewer()
  {
    QFETCH(QString, accession);
    QFETCH(QString, beklenen);
    // Class 2 is what enables the viewer here; radiologyActionsFollowTheClass() covers class 0,
    // where it stays disabled.
    Satir(97001, 1, 9401, 0, 2);
    // A missing accession is stored as NULL, not as an empty string.
    Exec(QStringLiteral("UPDATE TBL_ALINAN_HIZMET SET RAD_ACCESSION = ? WHERE REF = 97001"),
         {accession.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(accession)});
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("gosterici.sh")), out = dir.filePath(QStringLiteral("args.txt"));
    QFile f(script);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The script writes each argument it receives on a line of its own, so the position in the
    // split text is the position of the argument, counted from 0.
    f.write(("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + out + "'\n").toUtf8());
    f.close();
    // Without the execute permission the script could not be started as a program.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    CurrentParam.DicomViewer = script;
    TFakePrompter p;
    TTab t(*m_dm);
    t.Git(97001);
    // The patient's name comes through this callback, which the test fills in because no visit
    // record surrounds the tab.
    t.Tab->HastaAdi = [] { return QStringLiteral("AYŞE YILMAZ"); };
    t.Tab->PopupMenuAHizmetPopup();
    QVERIFY(t.Tab->ActionDicomViewer->isEnabled());
    t.Tab->ActionDicomViewer->trigger();
    // The viewer is a separate process, so its output is waited for. The shell creates the file
    // before printf fills it, hence the check on the size as well.
    QTRY_VERIFY(QFileInfo(out).exists() && QFileInfo(out).size() > 0);
    QFile a(out);
    QVERIFY(a.open(QIODevice::ReadOnly));
    const QStringList args = QString::fromUtf8(a.readAll()).split(QLatin1Char('\n'));
    QCOMPARE(args.value(2), QStringLiteral("AYŞE YILMAZ"));
    QCOMPARE(args.value(3), beklenen);
    QVERIFY(p.Messages.isEmpty());
    // CurrentParam outlives the test, and the script is deleted with its temporary directory.
    CurrentParam.DicomViewer.clear();
  }

  // "Sil" deletes the lines selected on this tab, whatever the services tab had selected.
  void deleteTheSelectedLine()
  {
    Satir(97001, 1);
    Satir(97002, 1);
    Satir(97003, 1);
    TFakePrompter p;
    TTab t(*m_dm);
    // Selects a row in the other grid first, so a deletion that followed the wrong selection would
    // show up in the remaining keys.
    t.Host.Frame->GridAlinanHizmet->selectRow(0);
    t.Sec({97002});
    t.Tab->ActionHizmetSil2->trigger();
    QCOMPARE(p.Messages.value(0), QStringLiteral("confirm: Bu hizmet satırını silmek istediğinize emin misiniz?"));
    QCOMPARE(Value(QStringLiteral("SELECT string_agg(REF::text, ',' ORDER BY REF) FROM TBL_ALINAN_HIZMET WHERE HSTKABUL_REF = ?"), {kKabul})
                 .toString(),
             QStringLiteral("97001,97003"));
    QCOMPARE(t.Host.Frame->AlinanHizmetler().RecordCount(), 2);
  }

  // The grid's columns as the user left them, per user; a grid never shown reads no layout and
  // saves none over the stored one.
  void layoutKeptPerUser()
  {
    Satir(97001, 1);
    // A fingerprint of the stored layouts, enough to see whether anything was written. With no
    // rows string_agg gives NULL, so a null value means that nothing is stored.
    const auto kayitli = [&] { return Value(QStringLiteral("SELECT string_agg(md5(DEGER_BLOB), ',') FROM TBL_REGISTRY WHERE TIP = 101")); };
    // The lambda's scope ends the first tab before the next one opens, so the layout can only pass
    // between them through the database.
    const int kolon = [&] {
      TTab t(*m_dm);
      t.Host.Widget->show();
      const int c = t.Host.Frame->AlinanHizmetler().FindField(QStringLiteral("MEDULA_MESAJ"));
      t.Tab->GridAyrinti->setColumnHidden(c, true);
      t.Tab->DuzenKaydet();
      return c;
    }();
    const QVariant saklanan = kayitli();
    QVERIFY(!saklanan.isNull());
    {
      // Never shown, so the column hidden above is still visible here. Saving from this tab must
      // leave the stored fingerprint unchanged.
      TTab gizli(*m_dm);
      QVERIFY(!gizli.Tab->GridAyrinti->isColumnHidden(kolon));
      gizli.Tab->GridAyrinti->setColumnHidden(kolon, false);
      gizli.Tab->DuzenKaydet();
    }
    QCOMPARE(kayitli(), saklanan);
    TTab t(*m_dm);
    t.Host.Widget->show();
    QVERIFY(t.Tab->GridAyrinti->isColumnHidden(kolon));
    // init() does not clear this table, so the layout is removed here to keep later tests on the
    // designed columns.
    Exec(QStringLiteral("DELETE FROM TBL_REGISTRY WHERE TIP = 101"));
  }

  // On the real visit record, opened, changed and closed three times: the details page
  // shows its designed columns at every opening, with the width the user gave one of them.
  // The services rows are closed as the screen goes, after its layout was stored; a layout
  // of no columns stored by an older program is no layout (the design stays).
  void layoutOnTheVisitRecordHoldsOverReopening()
  {
    Satir(97001, 1);
    {
      // The header of a model without columns gives a saved state with no sections. Stored under
      // the grid's key for the current user, it is what the first opening finds.
      QTableView bos;
      QStandardItemModel hic;
      bos.setModel(&hic);
      Exec(QStringLiteral("INSERT INTO TBL_REGISTRY (REF, TIP, PERSONEL_REF, KOD, DEGER_BLOB) VALUES (97202, 101, ?, ?, ?)"),
           {CurrentUser.Ref, QStringLiteral("CXGRIDDBTABLEVIEWAYRINTI"), bos.horizontalHeader()->saveState()});
    }
    // A guard, because a failed check returns early and the stored layout would otherwise reach
    // other tests.
    const auto temizle = qScopeGuard([this] { Exec(QStringLiteral("DELETE FROM TBL_REGISTRY WHERE TIP = 101")); });
    // The first pass finds the designed width of 210 and sets 333. The second must read 333 back,
    // and the third shows that closing without a change kept it.
    for (int kez = 0; kez < 3; ++kez) {
      std::unique_ptr<QWidget> w(TScreenRegistry::Create(QStringLiteral("TFormHastaM3F"), nullptr));
      // Set before the window is shown, so the record knows its admission when it opens.
      w->setProperty("HastaKabulRef", kKabul);
      w->show();
      QVERIFY(QTest::qWaitForWindowExposed(w.get()));
      auto* sayfalar = w->findChild<QTabWidget*>(QStringLiteral("PageControlIslem"));
      // The tab is built when its page first shows, so the page is chosen before the tab is looked
      // for.
      sayfalar->setCurrentWidget(w->findChild<QWidget*>(QStringLiteral("TabSheetMedulaAyrinti")));
      auto* tab = w->findChild<TFrameIslemAyrintisi*>();
      QVERIFY(tab);
      QTableView* g = tab->GridAyrinti;
      QHeaderView* h = g->horizontalHeader();
      QTRY_VERIFY(h->count() > 0);
      QStringList gorunen;
      for (int v = 0; v < h->count(); ++v)
        if (const int c = h->logicalIndex(v); !h->isSectionHidden(c))
          gorunen << g->model()->headerData(c, Qt::Horizontal).toString();
      QCOMPARE(gorunen, (QStringList{"Tarih", "Sınıf", "Hiz.Kodu", "Hizmet Açıklaması", "Bölüm", "İşlemi Yapan", "Adet",
                                     "Kur.Tut.", "Kişi Tut.", "Tutar", "Medula Dur.", "Medula Mesaj"}));
      // Finds the column by its caption, since its number depends on the query; -1 means it is not
      // there.
      const int aciklama = g->model()->columnCount() > 0 ? [&] {
        for (int c = 0; c < h->count(); ++c)
          if (g->model()->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Hizmet Açıklaması"))
            return c;
        return -1;
      }()
                                                         : -1;
      QVERIFY(aciklama >= 0);
      QCOMPARE(h->sectionSize(aciklama), kez == 0 ? 210 : 333);
      if (kez == 0)
        h->resizeSection(aciklama, 333);
    }
  }

  // The details screen opens by name on the line's own row, with the line's type and patient.
  void detailsOfTheLine()
  {
    Satir(97001, 1);
    Exec(QStringLiteral("UPDATE TBL_ALINAN_HIZMET SET MSVS_TIP = 41 WHERE REF = 97001"));
    Exec(QStringLiteral("INSERT INTO TBL_REGISTRY (REF, TIP, SIRA, KOD, DEGER_STR2, DEGER_STR) VALUES "
                        "(97201, 103, 0, '183e952f-4a72-43ff-85ab-793e0e6f892a', '1', 'Yapıldı (1)')"));
    TFakePrompter p;
    TTab t(*m_dm);
    t.Git(97001);
    QVERIFY(t.Tab->ActionMSVSDetay->isEnabled());
    // The screen as the registry makes it, shown without a loop of its own: it notes what
    // the tab set and saves.
    QString tip, kimlik;
    bool kaydedildi = false;
    // Kept so that it can be put back. The replacement below captures this test's local variables
    // by reference and must not stay registered after the test returns.
    const auto fabrika = TScreenRegistry::FactoryOf(QStringLiteral("TFormMSVSDetayF"));
    TScreenRegistry::Register(QStringLiteral("TFormMSVSDetayF"), [&](QWidget* o) -> QWidget* {
      auto* f = new TDetayYerine(o);
      // Runs inside exec(), after the tab has set the screen's properties, so it reads the values
      // the tab really passed.
      f->Kaydet = [&, f] {
        tip = f->property("MsvsTip").toString();
        kimlik = f->property("KimlikRef").toString();
        kaydedildi = f->ActionKaydetExecute();
      };
      return f;
    });
    t.Tab->ActionMSVSDetay->trigger();
    // Put back before the first check that could end the test.
    TScreenRegistry::Register(QStringLiteral("TFormMSVSDetayF"), fabrika);
    QVERIFY2(kaydedildi, qPrintable(p.Messages.join(QLatin1Char('|'))));
    QCOMPARE(tip, QStringLiteral("41"));
    QCOMPARE(kimlik, QString::number(m_k.Patient));
    QCOMPARE(Value(QStringLiteral("SELECT COUNT(*) FROM TBL_MSVS_DETAY WHERE KAYNAK_TIP = 0 AND KAYNAK_REF = 97001")).toInt(), 1);
    Exec(QStringLiteral("DELETE FROM TBL_MSVS_DETAY"));
    Exec(QStringLiteral("DELETE FROM TBL_REGISTRY WHERE REF = 97201"));
  }

  // The visit record carries the tab on its own page, on the services tab's lines.
  void onTheVisitRecord()
  {
    Satir(97001, 1);
    std::unique_ptr<QWidget> w(TScreenRegistry::Create(QStringLiteral("TFormHastaM3F"), nullptr));
    auto* sayfalar = w->findChild<QTabWidget*>(QStringLiteral("PageControlIslem"));
    // If the page were missing the index would be -1, and the caption read from it would be empty
    // and fail the comparison.
    const int i = sayfalar->indexOf(w->findChild<QWidget*>(QStringLiteral("TabSheetMedulaAyrinti")));
    QCOMPARE(sayfalar->tabText(i), QStringLiteral("İşlem Ayrıntısı"));
    QVERIFY(sayfalar->isTabEnabled(i));
    // Built when its page first shows.
    QVERIFY(!w->findChild<TFrameIslemAyrintisi*>());
    // Changing the page is enough to build the tab: the window is never shown and no events are
    // waited for.
    sayfalar->setCurrentIndex(i);
    auto* tab = w->findChild<TFrameIslemAyrintisi*>();
    QVERIFY(tab);
    QVERIFY(tab->isAncestorOf(tab->GridAyrinti));
  }

  // The menu's preparation is called by hand, since it is what switches the actions. For a line of
  // class 0 both radiology actions must be off.
  void radiologyActionsFollowTheClass()
  {
    Satir(97001, 1, 9401, 0, 0);
    TTab t(*m_dm);
    t.Git(97001);
    t.Tab->PopupMenuAHizmetPopup();
    QVERIFY(!t.Tab->ActionDicomViewer->isEnabled());
    QVERIFY(!t.Tab->ActionRadyolojiRaporAc->isEnabled());
  }
};

// Creates the full QApplication that widgets need. The moc include after it is required because
// the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestIslemAyrintisi)
#include "test_islemayrintisi.moc"
