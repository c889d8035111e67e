#include "../webservices/SoapGolden.h"
#include "OnModal.h"
#include "CurrentParam.h"
#include "DM.h"
#include "EtkinMaddeF.h"
#include "EtkinMaddeG.h"
#include "FakeUser.h"
#include "IlacTanimF.h"
#include "IlacTanimG.h"
#include "IlacTanimR.h"
#include "KorConnection.h"
#include "KorFieldLink.h"
#include "ScreenRegistry.h"
#include "SoapStandIn.h"
#include "TestDatabase.h"
#include "WSSKRSSistemler.h"
#include "TestSql.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

const QString kEczanePath = QStringLiteral("/eczanews/services/SaglikTesisiYardimciIslemler");
const QString kIlactanimSkrsPath = QStringLiteral("/skrs/WSSKRSSistemlerPort");
// Goes into CurrentParam, and ereceteImport expects the same digits as the user name in the
// authorization header, so the two must change together.
constexpr int kTesis = 11069941;

// The order the import asks for the seven lists.
const QStringList kListeler = {QStringLiteral("aktifIlacListesiSorgula"),
                               QStringLiteral("pasifIlacListesiSorgula"),
                               QStringLiteral("kirmiziReceteIlacListesiSorgula"),
                               QStringLiteral("turuncuReceteIlacListesiSorgula"),
                               QStringLiteral("morReceteIlacListesiSorgula"),
                               QStringLiteral("yesilReceteIlacListesiSorgula"),
                               QStringLiteral("normalReceteIlacListesiSorgula")};

// Holds the two values that differ between drugs in an answer; IlacCevap gives the remaining ones
// fixed values. barkod is a number here but is compared as text in the table.
struct TIlac {
  qint64 barkod;
  QString adi;
};

// Builds the answer of one list operation. The element names derive from op, so
// aktifIlacListesiSorgula gives aktifIlacListesiSorgulaResponse and aktifIlacListesiSorgulaReturn.
// "0000" reports success, and another code with mesaj reports a refusal. adi and mesaj go in
// unescaped, so they must hold no markup characters.
QByteArray IlacCevap(const QString& op, const QList<TIlac>& ilaclar, const QString& kod = QStringLiteral("0000"),
                     const QString& mesaj = QString())
{
  QByteArray b = "<ns:" + op.toUtf8() + "Response xmlns:ns=\"http://servisler.ws.gss.sgk.gov.tr\"><" + op.toUtf8() +
                 "Return>";
  // Without drugs the ilacListesi element is left out altogether instead of being sent empty, and
  // the form has to cope with its absence.
  if (!ilaclar.isEmpty()) {
    b += "<ilacListesi>";
    // The fixed 77, 20 and 1.5 come back in ereceteImport as the 77/20/1.5 part of the expected
    // rows.
    for (const TIlac& i : ilaclar)
      b += "<IlacDVO><barkod>" + QByteArray::number(i.barkod) + "</barkod><ilacAdi>" + i.adi.toUtf8() +
           "</ilacAdi><sgkIlacKodu>77</sgkIlacKodu><ambalajMiktari>20</ambalajMiktari><tekDozMiktari>1.5</tekDozMiktari>"
           "<kutuBirimMiktari>1</kutuBirimMiktari></IlacDVO>";
    b += "</ilacListesi>";
  }
  b += "<sonucKodu>" + kod.toUtf8() + "</sonucKodu><sonucMesaji>" + mesaj.toUtf8() + "</sonucMesaji></" +
       op.toUtf8() + "Return></ns:" + op.toUtf8() + "Response>";
  return b;
}

// Columns are named by place as K0, K1 and so on, so the order of degerler carries the meaning:
// name, barcode, price, a filler and the flag. K2 is thus the price, the name that the refusal of
// an unreadable price shows.
QByteArray SkrsSatir(const QStringList& degerler)
{
  QByteArray b = "<kodDegeriSatirlari>";
  for (int i = 0; i < degerler.size(); ++i)
    b += "<kodDegeriKolonu kolonAdi=\"K" + QByteArray::number(i) +
         "\"><kolonIcerigi kodDegeriKolonIcerigiTipi=\"TEXT\">" + degerler[i].toHtmlEscaped().toUtf8() +
         "</kolonIcerigi></kodDegeriKolonu>";
  return b + "</kodDegeriSatirlari>";
}

// Takes rows that are already XML, so several SkrsSatir results can simply be joined and passed
// in.
QByteArray SkrsCevap(const QByteArray& satirlar)
{
  return "<ns2:SistemKodlariResponse xmlns:ns2=\"" + QByteArray(WSSKRSSistemler::SKRS_NS) +
         "\"><sistemKodlariOutput><kodDegerleri>" + satirlar + "</kodDegerleri></sistemKodlariOutput></ns2:SistemKodlariResponse>";
}

// Runs f on the modal window the code under test opens next.
// Types the text key by key, letters outside Latin-1 too.
void Yaz(QWidget* w, const QString& text)
{
  // Each character travels as the text of the event under Key_unknown, so letters such as İ or ş
  // need no key code. The loop goes by QChar, so a character made of two code units would arrive
  // in halves.
  for (const QChar c : text)
    QTest::sendKeyEvent(QTest::KeyAction::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}


}  // namespace

// QObject has to stay the first base, because moc requires it for a class with Q_OBJECT and
// several bases.
class TestIlacTanim : public QObject, TTestSql {
  Q_OBJECT
  QTemporaryDir m_dir;
  // Two separate servers keep two request logs, so the list of operations asked from one service
  // is not mixed with calls to the other.
  TSoapStandIn m_eczane;
  TSoapStandIn m_skrs;

  // Reads columns of one drug as a single string: values joined by slashes, "-" for NULL and "yok"
  // when the barcode is not stored. "GERI_ODEME, SGK_AKTIF" may thus give "H/0", and one
  // comparison covers value, NULL and absence. The column list is pasted into the SQL while the
  // barcode is bound; if several rows share a barcode, just the first is read.
  QString Ilac(const QString& barkod, const QString& alanlar)
  {
    QSqlQuery q = m_dm->AppConnection.Exec(QStringLiteral("select ") + alanlar +
                                               QStringLiteral(" from TBL_ILAC_TANIM where BARKOD = ?"),
                                           {barkod});
    if (!q.next())
      return QStringLiteral("yok");
    QStringList r;
    for (int i = 0; i < q.record().count(); ++i)
      r << (q.value(i).isNull() ? QStringLiteral("-") : q.value(i).toString());
    return r.join(QLatin1Char('/'));
  }
  // An empty etken is stored as NULL, while kod is passed on as given, so a test can store NULL or
  // an empty code. REF is given by the caller, so a test whose form adds drugs calls
  // SyncKeySequences afterwards.
  void Drug(int ref, const QString& barkod, const QString& adi, const QVariant& kod = QVariant(),
            const QString& etken = QString())
  {
    Exec(QStringLiteral("insert into TBL_ILAC_TANIM (REF, BARKOD, ADI, KOD, TIP, ETKEN_MADDE) values (?, ?, ?, ?, 0, ?)"),
         {ref, barkod, adi, kod, etken.isEmpty() ? QVariant() : QVariant(etken)});
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    QVERIFY(m_dir.isValid());
    QCoreApplication::setOrganizationName(QStringLiteral("TibrovaTest"));
    QCoreApplication::setApplicationName(QStringLiteral("test_ilactanim"));
    m_dm = std::make_unique<TDM>();
    m_dm->Connect(TTestDatabase::ConnectStringWithSchema());
    CurrentUser.ID = QStringLiteral("ALI");
    // Reads the user at call time, so CurrentUser may change later without a new assignment.
    m_dm->CurrentUserCode = [] { return CurrentUser.ID; };
    TFormQueryG::WaitMessageMs = 0;
    CurrentParam.ProgDir = m_dir.path() + QLatin1Char('/');
    QVERIFY(m_eczane.Start());
    QVERIFY(m_skrs.Start());
    CurrentParam.ERecete_YardimciIslemler = m_eczane.Url(kEczanePath);
    CurrentParam.SNet_Skrs3_Service_Url = m_skrs.Url(kIlactanimSkrsPath);
    CurrentParam.M3_Tesis_Kodu = kTesis;
    // The ş takes two bytes in UTF-8, so the check of the authorization header in ereceteImport
    // also covers the encoding of the password.
    CurrentParam.M3_Password = QStringLiteral("gizli&şifre");
  }
  void init()
  {
    // Invoice lines refer to drugs through STKREF, so they are deleted before the drugs.
    Exec(QStringLiteral("delete from TBL_FATURA_SATIR"));
    Exec(QStringLiteral("delete from TBL_ILAC_TANIM"));
    Exec(QStringLiteral("delete from TBL_ETKIN_MADDE"));
    m_dm->SyncKeySequences();
    // Static hook: it is put back for each test so that no Shift state carries over.
    TFormQueryG_V11::ShiftBasili = [] { return false; };
    m_eczane.ClearRequests();
    m_skrs.ClearRequests();
  }

  // In 5 and out 7.5 leave -2 (truncated toward zero); a drug without lines has 0; lines of
  // other kinds and of other drugs do not count.
  void stockInTheListsQuery()
  {
    Drug(1, QStringLiteral("111"), QStringLiteral("ASPİRİN"));
    Drug(2, QStringLiteral("222"), QStringLiteral("BETADİN"));
    const QString ins = QStringLiteral("insert into TBL_FATURA_SATIR (REF, STKREF, TUR, MIKTAR) values (?, ?, ?, ?)");
    // TUR 2 counts as stock in, 3 + 2 = 5, and TUR 3 as stock out, 7.5. The difference of -2.5
    // becomes -2; rounding down would give -3. The 100 of TUR 1 would stand out at once if other
    // kinds were counted.
    Exec(ins, {1, 1, 2, 3.0});
    Exec(ins, {2, 1, 2, 2.0});
    Exec(ins, {3, 1, 3, 7.5});
    Exec(ins, {4, 1, 1, 100.0});
    Exec(ins, {5, 2, 0, 9.0});
    TFakePrompter p;
    TFormIlacTanimG g;
    g.show();
    g.ActionBul->trigger();
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Last()));
    QVERIFY(g.LocateRef(1));
    QCOMPARE(g.QueryG.FieldByName(QStringLiteral("GIREN_MIKTAR")).AsFloat(), 5.0);
    QCOMPARE(g.QueryG.FieldByName(QStringLiteral("CIKAN_MIKTAR")).AsFloat(), 7.5);
    QCOMPARE(g.QueryG.FieldByName(QStringLiteral("MEVCUT_MIKTAR")).AsInteger(), -2);
    QVERIFY(g.LocateRef(2));
    // Drug 2 has one line, of TUR 0, so its incoming sum has nothing to add up and stays NULL. The
    // stock on hand still has to be 0 and not NULL.
    QVERIFY(g.QueryG.FieldByName(QStringLiteral("GIREN_MIKTAR")).IsNull());
    QCOMPARE(g.QueryG.FieldByName(QStringLiteral("MEVCUT_MIKTAR")).AsInteger(), 0);
    // The sums are served by the index on (STKREF, TUR).
    QCOMPARE(Value(QStringLiteral("select count(*) from pg_indexes where tablename = 'tbl_fatura_satir' and "
                                  "indexdef ilike '%(stkref, tur)%'"))
                 .toInt(),
             1);
  }

  void codeTakesTheBarcode()
  {
    Drug(1, QStringLiteral("8690001"), QStringLiteral("A"));
    Drug(2, QStringLiteral("8690002"), QStringLiteral("B"), QStringLiteral(""));
    Drug(3, QStringLiteral("8690003"), QStringLiteral("C"), QStringLiteral("KENDİ"));
    TFakePrompter p;
    // No action is triggered here: building the form is enough to fill KOD from BARKOD. That
    // happens for NULL and for the empty string, while a drug's own code is left alone.
    TFormIlacTanimG g;
    QCOMPARE(Ilac(QStringLiteral("8690001"), QStringLiteral("KOD")), QStringLiteral("8690001"));
    QCOMPARE(Ilac(QStringLiteral("8690002"), QStringLiteral("KOD")), QStringLiteral("8690002"));
    QCOMPARE(Ilac(QStringLiteral("8690003"), QStringLiteral("KOD")), QStringLiteral("KENDİ"));
  }

  // "asp" has to find ASPİRİN in spite of its small letters. PİRİN occurs in that name but not at
  // its start, and not in the substance either, so nothing is listed. SALİSİL lies in the middle
  // of the substance, and 22 is part of barcode 222.
  void search_data()
  {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("barkodlar");
    QTest::newRow("name from its start, typed in lower case") << "asp" << QStringList{"111"};
    QTest::newRow("not inside the name") << "PİRİN" << QStringList{};
    QTest::newRow("active substance anywhere") << "SALİSİL" << QStringList{"111"};
    QTest::newRow("barcode anywhere") << "22" << QStringList{"222"};
  }
  void search()
  {
    QFETCH(QString, text);
    QFETCH(QStringList, barkodlar);
    Drug(1, QStringLiteral("111"), QStringLiteral("ASPİRİN"), {}, QStringLiteral("ASETİL SALİSİLİK ASİT"));
    Drug(2, QStringLiteral("222"), QStringLiteral("BETADİN"));
    TFakePrompter p;
    TFormIlacTanimG g;
    g.show();
    g.activateWindow();
    // The window system activates a window with a delay, and QApplication::focusWidget() is null
    // until then, so activation is polled before the focus is checked.
    QTRY_COMPARE(QApplication::activeWindow(), &g);
    QVERIFY(!g.QueryG.Active());  // showing reads no rows
    QCOMPARE(QApplication::focusWidget(), g.EditArama);
    Yaz(g.EditArama, text);
    // No action is triggered, so the query can become active only through the form's own typing
    // pause; the macro polls for up to five seconds.
    QTRY_VERIFY(g.QueryG.Active());  // the pause after the last key searches
    QStringList got;
    for (g.QueryG.First(); !g.QueryG.Eof(); g.QueryG.Next())
      got << g.QueryG.FieldByName(QStringLiteral("BARKOD")).AsString();
    QCOMPARE(got, barkodlar);
    // F4 has to undo both halves of a search: the text in the box and the open query.
    QTest::keyClick(g.EditArama, Qt::Key_F4);
    QVERIFY(g.EditArama->text().isEmpty());
    QVERIFY(!g.QueryG.Active());
  }

  void fiftyRowsUnlessAll()
  {
    // One statement makes 60 drugs, B1 to B60, ten more than the plain search shows. A result of
    // 50 is therefore the limit at work and not the end of the data.
    Exec(QStringLiteral("insert into TBL_ILAC_TANIM (REF, BARKOD, ADI, KOD, TIP) select g, 'B' || g, 'İLAÇ ' || g, "
                        "'K' || g, 0 from generate_series(1, 60) g"));
    TFakePrompter p;
    TFormIlacTanimG g;
    g.show();
    g.ActionBul->trigger();
    QCOMPARE(g.QueryG.RecordCount(), 50);
    g.ActionBulTamami->trigger();
    QCOMPARE(g.QueryG.RecordCount(), 60);
  }

  // stored is what Ilac returns for barcode 999, so "yok" says that the refused drug did not reach
  // the table. An empty geriOdeme means that the box is left untouched, and the form then has to
  // store H by itself. K1 belongs to the drug the test inserts first.
  void saveChecks_data()
  {
    QTest::addColumn<QString>("kod");
    QTest::addColumn<QString>("geriOdeme");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stored");
    QTest::newRow("code of another drug") << "K1"
                                          << "E"
                                          << "warning: Bu ilaç/malzeme kodu kullanılmış!"
                                          << "yok";
    QTest::newRow("empty reimbursement becomes H") << "K2"
                                                   << ""
                                                   << ""
                                                   << "K2/H";
    QTest::newRow("reimbursement kept") << "K3"
                                        << "E"
                                        << ""
                                        << "K3/E";
  }
  void saveChecks()
  {
    QFETCH(QString, kod);
    QFETCH(QString, geriOdeme);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    Drug(1, QStringLiteral("111"), QStringLiteral("ASPİRİN"), QStringLiteral("K1"));
    TFakePrompter p;
    TFormIlacTanimF f;
    f.YeniKayitAc();
    f.show();
    f.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &f);
    // Typed box by box; "Geri Ödeme Kaps." by its keys; F2.
    for (const auto& [kutu, metin] : {std::pair{f.EditBarkod, QStringLiteral("999")}, {f.EditAdi, QStringLiteral("yeni")}, {f.EditKod, kod}}) {
      // Each box gets the focus before its text, so the previous box is left in the way a user
      // leaves it.
      kutu->setFocus();
      Yaz(kutu, metin);
    }
    if (!geriOdeme.isEmpty()) {
      auto* geri = f.findChild<QComboBox*>(QStringLiteral("cxDBImageComboBoxGERI_ODEME"));
      QVERIFY(geri);
      geri->setFocus();
      // Home goes to the first entry and Down then walks on until the entry's data fits. The index
      // check ends the loop at the last entry, so a value that is not offered fails in the
      // comparison below instead of looping for ever.
      QTest::keyClick(geri, Qt::Key_Home);
      while (geri->currentData().toString() != geriOdeme && geri->currentIndex() < geri->count() - 1)
        QTest::keyClick(geri, Qt::Key_Down);
      QCOMPARE(geri->currentData().toString(), geriOdeme);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    // The form closes itself after a successful save, so its visibility tells whether the save
    // went through.
    const bool saved = !f.isVisible();
    QCOMPARE(saved, message.isEmpty());
    // A successful save must be silent: message is then empty, and so must be the prompter's last
    // message.
    QCOMPARE(p.Last(), message);
    QCOMPARE(Ilac(QStringLiteral("999"), QStringLiteral("KOD, GERI_ODEME")), stored);
    if (!saved)
      QCOMPARE(f.QueryF.State(), TDataSetState::dsInsert);  // the row stays in edit
  }

  // A new drug without a name is refused naming its box in Turkish, not the server's line.
  void drugWithoutAName()
  {
    TFakePrompter p;
    TFormIlacTanimF f;
    f.YeniKayitAc();
    f.show();
    f.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &f);
    f.EditBarkod->setFocus();
    Yaz(f.EditBarkod, QStringLiteral("998"));
    f.EditKod->setFocus();
    Yaz(f.EditKod, QStringLiteral("K98"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    // Checks the frame of the message and leaves the box's caption between the quotes open, so a
    // changed caption does not break the test. The focus check below pins down which box is meant.
    QVERIFY2(p.Last().startsWith(QStringLiteral("error: \"")) && p.Last().endsWith(QStringLiteral("\" boş bırakılamaz!")),
             qPrintable(p.Last()));
    QCOMPARE(QApplication::focusWidget(), f.EditAdi);
    QCOMPARE(Ilac(QStringLiteral("998"), QStringLiteral("KOD")), QStringLiteral("yok"));
  }

  // "Türü" offers the kinds of drugs or of materials as the type changes.
  void kindsFollowTheType()
  {
    // Constants with TIP 213 fill the box while EditTip is at its first entry, those with TIP 214
    // once it is at index 1. The counts 1 and 2 hold only if the table has no other rows of these
    // two kinds.
    const QString ins = QStringLiteral("insert into TBL_SABITLER (REF, TIP, SIRA, DEGER_INT, ACK) values (?, ?, ?, ?, ?)");
    Exec(ins, {9001, 213, 1, 1, QStringLiteral("Müstahzar")});
    Exec(ins, {9002, 214, 1, 5, QStringLiteral("Sarf")});
    Exec(ins, {9003, 214, 2, 6, QStringLiteral("Protez")});
    TFakePrompter p;
    TFormIlacTanimF f;
    f.YeniKayitAc();
    QCOMPARE(f.EditIlacTuru->count(), 1);
    QCOMPARE(f.EditIlacTuru->itemText(0), QStringLiteral("Müstahzar"));
    // Changing the type has to replace the entries: added to the old one, the two new entries
    // would make three.
    f.EditTip->setCurrentIndex(1);
    QCOMPARE(f.EditIlacTuru->count(), 2);
    QCOMPARE(f.EditIlacTuru->itemText(1), QStringLiteral("Protez"));
    // init does not clear TBL_SABITLER, so the three rows are removed here.
    Exec(QStringLiteral("delete from TBL_SABITLER where REF in (9001, 9002, 9003)"));
  }

  void ereceteImport()
  {
    // 222 is only active; 333 is active and then red and green; 444 only passive; 555 is
    // a drug of the centre that no longer is on the active list.
    Drug(1, QStringLiteral("222"), QStringLiteral("KENDİ ADI"));
    Drug(2, QStringLiteral("555"), QStringLiteral("ESKİ"));
    // Both drugs start as E and 1, so the later reset of 555 is a visible change while 222 has to
    // keep its values.
    Exec(QStringLiteral("update TBL_ILAC_TANIM set GERI_ODEME = 'E', SGK_AKTIF = 1"));
    m_dm->SyncKeySequences();
    // The service sends 222 under another name, and the drug's own name must survive the import.
    m_eczane.Answer(kListeler[0], IlacCevap(kListeler[0], {{222, QStringLiteral("BAŞKA AD")}, {333, QStringLiteral("ÜÇ")}}));
    m_eczane.Answer(kListeler[1], IlacCevap(kListeler[1], {{444, QStringLiteral("PASİF")}}));
    m_eczane.Answer(kListeler[2], IlacCevap(kListeler[2], {{333, QStringLiteral("ÜÇ")}}));
    m_eczane.Answer(kListeler[3], IlacCevap(kListeler[3], {}));
    m_eczane.Answer(kListeler[4], IlacCevap(kListeler[4], {}));
    m_eczane.Answer(kListeler[5], IlacCevap(kListeler[5], {{333, QStringLiteral("ÜÇ")}}));
    m_eczane.Answer(kListeler[6], IlacCevap(kListeler[6], {}));
    TFakePrompter p;
    TFormIlacTanimG g;
    g.show();
    g.ActionERecetedenBul->trigger();
    QCOMPARE(p.Messages.first(), QStringLiteral("confirm: İlaç kayıtlarını E-Reçete sisteminden yüklemek ve \n"
                                                "olmayan kayıtları eklemek istiyor musunuz?"));
    QCOMPARE(p.Last(), QStringLiteral("info: İlaç bilgilerinin E-Reçete sisteminden güncellenmesi sona erdi."));
    // Operations are compared in the order of arrival, so a list that is skipped, asked twice or
    // asked out of turn fails here.
    QStringList sorulan;
    for (const auto& r : m_eczane.Requests())
      sorulan << r.operation;
    QCOMPARE(sorulan, kListeler);

    // The wire form: the server's day, the facility, doktorTcKimlikNo 0, the security header,
    // basic authentication with the facility code, the service's own encoding name.
    const auto& r = m_eczane.Requests().first();
    QCOMPARE(r.path, kEczanePath.toUtf8());
    QCOMPARE(r.headers.value("content-type"), QByteArray("text/xml; charset=UTF-8"));
    // Basic authentication is the facility code and the password joined by a colon, taken as UTF-8
    // bytes and Base64 encoded. A Latin encoding of the ş would give a different header.
    QCOMPARE(r.headers.value("authorization"), "Basic " + QByteArray("11069941:gizli&şifre").toBase64());
    // The day is taken from the database server's clock, so the check also holds on a workstation
    // whose date is off.
    const QByteArray gun = m_dm->ServerDate().date().toString(QStringLiteral("dd.MM.yyyy")).toUtf8();
    QVERIFY(r.body.contains("<islemTarihi>" + gun + "</islemTarihi>"));
    // The day changes with each run, so it is replaced by a fixed text in a copy before the body
    // is compared with the stored request.
    QByteArray body = r.body;
    body.replace("<islemTarihi>" + gun + "</islemTarihi>", "<islemTarihi>GG.AA.YYYY</islemTarihi>");
    SOAP_GOLDEN(QStringLiteral("aktifIlacListesiSorgula_request.xml"), body);

    // TIP, ILAC_TURU, ADI, SGK_ILAC_KODU, AMBALAJ, TEK_DOZ, GERI_ODEME, SGK_AKTIF, RECETE_TURU
    const QString alanlar = QStringLiteral("TIP, ILAC_TURU, ADI, SGK_ILAC_KODU, AMBALAJ_MIKTARI, TEK_DOZ_MIKTARI, "
                                           "GERI_ODEME, SGK_AKTIF, RECETE_TURU");
    // 222 is on no colour list, so its RECETE_TURU stays NULL and shows as "-". 333 is on the red
    // and then on the green list, and the later one decides, giving 5. 333 and 444 are new and
    // come in as H and 0.
    QCOMPARE(Ilac(QStringLiteral("222"), alanlar), QStringLiteral("0/1/KENDİ ADI/77/20/1.5/E/1/-"));
    QCOMPARE(Ilac(QStringLiteral("333"), alanlar), QStringLiteral("0/1/ÜÇ/77/20/1.5/H/0/5"));
    QCOMPARE(Ilac(QStringLiteral("444"), alanlar), QStringLiteral("0/1/PASİF/77/20/1.5/H/0/-"));
    // 555 was E and 1 and is missing from a non-empty active list, so the import resets it.
    QCOMPARE(Ilac(QStringLiteral("555"), QStringLiteral("GERI_ODEME, SGK_AKTIF")), QStringLiteral("H/0"));
    // 222, 333, 444 and 555 make four rows; 333 came in three lists but is stored once.
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_ILAC_TANIM")).toInt(), 4);
    QVERIFY(!g.AktarimCalisiyor());
  }

  // An empty active list with "0000" is no failure and resets nothing; a refusal of the third
  // list stops with its message, the two lists before it stay applied.
  void ereceteRefusal()
  {
    Drug(1, QStringLiteral("555"), QStringLiteral("ESKİ"));
    Exec(QStringLiteral("update TBL_ILAC_TANIM set GERI_ODEME = 'E', SGK_AKTIF = 1"));
    m_dm->SyncKeySequences();
    m_eczane.Answer(kListeler[0], IlacCevap(kListeler[0], {}));
    m_eczane.Answer(kListeler[1], IlacCevap(kListeler[1], {{444, QStringLiteral("PASİF")}}));
    // Three answers are enough, because this refusal ends the run. The request count of 3 shows
    // that the remaining four lists are not asked for.
    m_eczane.Answer(kListeler[2], IlacCevap(kListeler[2], {}, QStringLiteral("1234"), QStringLiteral("Yetkisiz işlem")));
    TFakePrompter p;
    TFormIlacTanimG g;
    g.ActionERecetedenBul->trigger();
    QCOMPARE(m_eczane.Requests().size(), 3);
    QCOMPARE(p.Last(), QStringLiteral("error: MEDULA HATA: (1234) Yetkisiz işlem"));
    // In ereceteImport the same drug drops to H and 0. Here the active list is empty, and treating
    // that as "no drug is active" would wipe the flags of the whole table.
    QCOMPARE(Ilac(QStringLiteral("555"), QStringLiteral("GERI_ODEME, SGK_AKTIF")), QStringLiteral("E/1"));
    QCOMPARE(Ilac(QStringLiteral("444"), QStringLiteral("GERI_ODEME")), QStringLiteral("H"));
    QVERIFY(!g.AktarimCalisiyor());
  }

  // Only rows whose fifth value is "1" are taken; the price has a decimal point whatever the
  // workstation's locale, an empty one is no price; an existing barcode is updated in place.
  void skrsImport()
  {
    Drug(1, QStringLiteral("8690001"), QStringLiteral("ESKİ AD"));
    m_dm->SyncKeySequences();
    // The first row updates the drug that exists, the second is passed over for its flag "0", and
    // the third is added without a price. The table thus ends with two drugs.
    m_skrs.Answer(QStringLiteral("SistemKodlari"),
                  SkrsCevap(SkrsSatir({"YENİ AD", "8690001", "12.75", "x", "1"}) +
                            SkrsSatir({"PASİF İLAÇ", "8690002", "3.5", "x", "0"}) +
                            SkrsSatir({"FİYATSIZ", "8690003", "", "x", "1"})));
    // A default-constructed QLocale copies the current default, which is what allows it to be put
    // back. Under the Turkish locale the comma is the decimal sign, so parsing by the default
    // locale would misread 12.75.
    const QLocale eski;
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    TFakePrompter p;
    TFormIlacTanimG g;
    g.ActionSnettenBul->trigger();
    // Put back before the first check: a failing QCOMPARE returns at once and would leave the
    // Turkish locale to the following tests.
    QLocale::setDefault(eski);
    QCOMPARE(p.Last(), QStringLiteral("info: Ilac tanımlarının Sağlık Net sisteminden güncellenmesi sona erdi."));
    QVERIFY(m_skrs.Requests().value(0).body.contains(QByteArray(TFormIlacTanimG::kSKRSIlacSistemKodu)));
    QCOMPARE(Ilac(QStringLiteral("8690001"), QStringLiteral("ADI, SATIS_FIYATI, ILAC_TURU")), QStringLiteral("YENİ AD/12.75/1"));
    QCOMPARE(Ilac(QStringLiteral("8690002"), QStringLiteral("ADI")), QStringLiteral("yok"));
    // The empty price is stored as 0; a NULL would show as "-".
    QCOMPARE(Ilac(QStringLiteral("8690003"), QStringLiteral("SATIS_FIYATI")), QStringLiteral("0"));
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_ILAC_TANIM")).toInt(), 2);
  }

  // A price that is not a number (a decimal comma, a word) refuses the whole list before any
  // row is written, naming the row, the column and the text.
  void skrsUnreadablePriceRefusesTheList()
  {
    Drug(1, QStringLiteral("8690001"), QStringLiteral("ESKİ AD"));
    m_dm->SyncKeySequences();
    // The price "yok" in the second row is no number either, but its flag "0" takes it out of the
    // import, so it must not be reported. It still counts as a row, which makes the faulty one the
    // 3rd.
    m_skrs.Answer(QStringLiteral("SistemKodlari"),
                  SkrsCevap(SkrsSatir({"YENİ AD", "8690001", "12.75", "x", "1"}) +
                            SkrsSatir({"PASİF İLAÇ", "8690002", "yok", "x", "0"}) +
                            SkrsSatir({"VİRGÜLLÜ", "8690003", "617,28", "x", "1"})));
    TFakePrompter p;
    TFormIlacTanimG g;
    g.ActionSnettenBul->trigger();
    QCOMPARE(p.Last(), QStringLiteral("error: Sağlık Net ilaç listesinin 3. satırındaki 'K2' alanı geçerli bir ondalık sayı "
                                      "değil: '617,28'"));
    // The first row is valid and comes before the faulty one. The old name shows that prices are
    // checked before anything is written, not row by row.
    QCOMPARE(Ilac(QStringLiteral("8690001"), QStringLiteral("ADI")), QStringLiteral("ESKİ AD"));
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_ILAC_TANIM")).toInt(), 1);
  }

  // A row the edit screen refuses does not stop the import with a message box of its own:
  // the refusals are told together at the end, before the import says it ended.
  void refusedRowsToldAtTheEnd()
  {
    // The server refuses the first row.
    Exec(QStringLiteral("CREATE FUNCTION test_ilac_red() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                        "IF NEW.BARKOD = '8690009' THEN RAISE EXCEPTION 'ilac kilitli'; END IF; RETURN NEW; END $$"));
    // The refusal comes from the database and for one barcode alone, so the form cannot see it
    // before it tries to save.
    Exec(QStringLiteral("CREATE TRIGGER test_ilac_red BEFORE INSERT ON TBL_ILAC_TANIM FOR EACH ROW EXECUTE FUNCTION test_ilac_red()"));
    // The refused row comes first, so the stored second row proves that the import went on after
    // it.
    m_skrs.Answer(QStringLiteral("SistemKodlari"),
                  SkrsCevap(SkrsSatir({"KİLİTLİ", "8690009", "1.5", "x", "1"}) + SkrsSatir({"İYİ", "8690010", "2", "x", "1"})));
    TFakePrompter p;
    TFormIlacTanimG g;
    g.ActionSnettenBul->trigger();
    // Both are dropped before the checks, since a failing check returns at once and would leave
    // the trigger active for later tests. The trigger goes first because it depends on the
    // function.
    Exec(QStringLiteral("DROP TRIGGER test_ilac_red ON TBL_ILAC_TANIM"));
    Exec(QStringLiteral("DROP FUNCTION test_ilac_red()"));
    // The confirmation, the warning with the gathered refusals and the end message; a box for the
    // refused row itself would make a fourth.
    QCOMPARE(p.Messages.size(), 3);
    QVERIFY2(p.Messages[1].startsWith(QStringLiteral("warning: 1 kayıt kaydedilemedi:\n8690009: ")), qPrintable(p.Messages[1]));
    QCOMPARE(p.Last(), QStringLiteral("info: Ilac tanımlarının Sağlık Net sisteminden güncellenmesi sona erdi."));
    QCOMPARE(Ilac(QStringLiteral("8690010"), QStringLiteral("ADI")), QStringLiteral("İYİ"));
    QCOMPARE(Ilac(QStringLiteral("8690009"), QStringLiteral("ADI")), QStringLiteral("yok"));
  }

  // The reference database's drugs are copied by barcode, their keys are not; pressing the
  // action again while it runs stops it, told how far it got, and the run then ends as every
  // run does, saying so.
  void referenceUpdateAndStop()
  {
    const QString cs = TTestDatabase::CreateExtra(QStringLiteral("korvando_ilac"));
    QVERIFY(!cs.isEmpty());
    {
      // The inner block ends the life of this connection before the form opens its own to the same
      // database.
      TKorConnection ref(QStringLiteral("test_korvando_ilac"));
      ref.SetConnectionString(cs);
      ref.Open();
      // This table has five columns, fewer than the local one, so the copy has to manage with what
      // the reference offers.
      ref.Exec(QStringLiteral("create table TBL_ILAC_TANIM (REF integer, BARKOD varchar(15), ADI varchar(200), "
                              "SATIS_FIYATI double precision, TIP integer)"));
      // Keys 500 to 502 lie far from the local ones, so a key copied by mistake would be noticed.
      // 111 exists here and is updated, while 777 and 888 are new.
      ref.Exec(QStringLiteral("insert into TBL_ILAC_TANIM values (500, '111', 'ASPİRİN 500', 4.5, 0), "
                              "(501, '777', 'YENİ İLAÇ', 9, 1), (502, '888', 'ÜÇÜNCÜ', 1, 0)"));
      ref.Close();
    }
    Drug(1, QStringLiteral("111"), QStringLiteral("ASPİRİN"));
    m_dm->SyncKeySequences();
    // The form takes the connection string of the reference database from this file in ProgDir.
    QFile ini(CurrentParam.ProgDir + QStringLiteral("TIBROVA_KURULUM.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Kurulum]\nKorvandoConnection=" + cs.toUtf8() + "\n");
    // Closing flushes the text to disk, and it has to happen before the form reads the file.
    ini.close();

    TFakePrompter p;
    TFormIlacTanimG g;
    g.ActionKorvandodanGuncelle->trigger();
    QCOMPARE(p.Messages.first(), QStringLiteral("confirm: İlaç tanımlarını Korvando sunucusundan güncellemek istiyor musunuz?"));
    QCOMPARE(p.Last(), QStringLiteral("info: İlaç bilgilerinin Korvando sunucusundan güncellenmesi sona erdi."));
    // REF stays 1, while the name and the price come from the reference.
    QCOMPARE(Ilac(QStringLiteral("111"), QStringLiteral("REF, ADI, SATIS_FIYATI")), QStringLiteral("1/ASPİRİN 500/4.5"));
    QCOMPARE(Ilac(QStringLiteral("777"), QStringLiteral("ADI, TIP")), QStringLiteral("YENİ İLAÇ/1"));
    QVERIFY(Ilac(QStringLiteral("777"), QStringLiteral("REF")) != QStringLiteral("501"));
    QVERIFY(!m_dm->KorvandoConnection.Connected());

    // The second press, after the first row: the message once, the rest not copied.
    Exec(QStringLiteral("delete from TBL_ILAC_TANIM where BARKOD in ('777', '888')"));
    p.Messages.clear();
    // The hook gets the number of the row just handled and presses the action again from inside
    // the running import. Row 1 of 3 is done by then, hence "1 / 3" in the message.
    g.OnAktarimSatiri = [&g](int satir) {
      if (satir == 1)
        g.ActionKorvandodanGuncelle->trigger();
    };
    g.ActionKorvandodanGuncelle->trigger();
    g.OnAktarimSatiri = {};
    QCOMPARE(p.Messages, (QStringList{QStringLiteral("confirm: İlaç tanımlarını Korvando sunucusundan güncellemek istiyor musunuz?"),
                                      QStringLiteral("info: İşlem durduruldu! 1 / 3 kayıt işlendi."),
                                      QStringLiteral("info: İlaç bilgilerinin Korvando sunucusundan güncellenmesi sona erdi.")}));
    // The row handled before the stop is 111, an update, so the count stays at 1.
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_ILAC_TANIM")).toInt(), 1);
    QVERIFY(!g.AktarimCalisiyor());
    QVERIFY(!m_dm->KorvandoConnection.Connected());
    // The directory is shared by the tests of this class, so the file must not stay behind.
    QFile::remove(ini.fileName());
  }

  // Our schema already has the key: both steps report done and nothing fails.
  void kontrolOnOurSchema()
  {
    Drug(1, QStringLiteral("111"), QStringLiteral("A"));
    TFakePrompter p;
    TFormIlacTanimG g;
    g.ActionKontrol->trigger();
    // The whole list is compared, so an extra message, such as an error from a step that was
    // already done, would fail the test too.
    QCOMPARE(p.Messages, (QStringList{
                             QStringLiteral("confirm: Referans numaraları tekrar eden kayıtlar düzeltilecektir. Devam edeyim mi?"),
                             QStringLiteral("info: Referans bilgileri düzeltildi."),
                             QStringLiteral("info: Referans bilgilerine \"zorunlu bilgi\" özelliği eklendi."),
                             QStringLiteral("info: Referans bilgilerine \"birincil anahtar\" özelliği eklendi.")}));
  }

  // A table without its key where three drugs share 10: one keeps it, the two others get
  // new keys, and the key is added. Runs last: the table keeps the new key's name.
  void kontrolRepairsSharedKeys()
  {
    // The constraint has to go first: PostgreSQL refuses to drop NOT NULL from a column that is
    // part of a primary key. Without the key, the inserts below can use REF 10 three times.
    Exec(QStringLiteral("alter table TBL_ILAC_TANIM drop constraint PK_TBL_ILAC_TANIM"));
    Exec(QStringLiteral("alter table TBL_ILAC_TANIM alter column REF drop not null"));
    Drug(10, QStringLiteral("A"), QStringLiteral("BİR"));
    Drug(10, QStringLiteral("B"), QStringLiteral("İKİ"));
    Drug(10, QStringLiteral("C"), QStringLiteral("ÜÇ"));
    Drug(11, QStringLiteral("D"), QStringLiteral("DÖRT"));
    // Called after the inserts, so that the new keys handed out by the repair start from a
    // sequence that knows about REF 11.
    m_dm->SyncKeySequences();
    TFakePrompter p;
    TFormIlacTanimG g;
    g.ActionKontrol->trigger();
    QVERIFY2(!p.Last().startsWith(QStringLiteral("error")), qPrintable(p.Messages.join(QLatin1Char('\n'))));
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_ILAC_TANIM where REF = 10")).toInt(), 1);
    // Four rows and four keys: one keeps 10, D keeps 11 and two get new ones.
    QCOMPARE(Value(QStringLiteral("select count(distinct REF) from TBL_ILAC_TANIM")).toInt(), 4);
    QCOMPARE(Ilac(QStringLiteral("D"), QStringLiteral("REF")), QStringLiteral("11"));
    // contype 'p' selects the primary key. PostgreSQL folds unquoted names to lower case, so the
    // catalogue has to be searched in lower case.
    QCOMPARE(Value(QStringLiteral("select count(*) from pg_constraint where conrelid = 'tbl_ilac_tanim'::regclass and "
                                  "contype = 'p' and conname = 'tbl_ilac_tanim_pk'"))
                 .toInt(),
             1);
    QVERIFY(Value(QStringLiteral("select attnotnull from pg_attribute where attrelid = 'tbl_ilac_tanim'::regclass and "
                                 "attname = 'ref'"))
                .toBool());
  }

  void etkinMaddeSearch_data()
  {
    // E1 has status 0 and E2 has NULL, and both count as not cancelled. E3 has status 1 and stays
    // out although its name starts with PARA and its code fits "e3". E2 is written in small
    // letters, so it also shows that case does not matter.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("kodlar");
    QTest::newRow("PARA: not cancelled only") << "PARA" << QStringList{"E1", "E2"};
    QTest::newRow("by code, typed small") << "e3" << QStringList{};
    QTest::newRow("empty: every one not cancelled") << "" << QStringList{"E1", "E2", "E4"};
  }
  void etkinMaddeSearch()
  {
    QFETCH(QString, text);
    QFETCH(QStringList, kodlar);
    const QString ins = QStringLiteral("insert into TBL_ETKIN_MADDE (REF, KOD, ADI, KAYIT_DURUM) values (?, ?, ?, ?)");
    Exec(ins, {1, QStringLiteral("E1"), QStringLiteral("PARASETAMOL"), 0});
    // NULL is the case to watch: a plain comparison of the status with 0 would drop this row.
    Exec(ins, {2, QStringLiteral("E2"), QStringLiteral("Parasetamol kodein"), QVariant()});
    Exec(ins, {3, QStringLiteral("E3"), QStringLiteral("PARA İPTAL"), 1});
    Exec(ins, {4, QStringLiteral("E4"), QStringLiteral("İBUPROFEN"), 0});
    TFakePrompter p;
    TFormEtkinMaddeG g;
    g.show();
    Yaz(g.EditArama, text);
    g.ActionBul->trigger();
    QStringList got;
    for (g.QueryG.First(); !g.QueryG.Eof(); g.QueryG.Next())
      got << g.QueryG.FieldByName(QStringLiteral("KOD")).AsString();
    QCOMPARE(got, kodlar);
  }

  // message lacks its "warning: " prefix, which the test adds, and an empty message stands for a
  // successful save. focus is the object name of the box the form must go to after a refusal.
  void etkinMaddeSave_data()
  {
    QTest::addColumn<QString>("kod");
    QTest::addColumn<QString>("adi");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("no code") << ""
                             << "X"
                             << "Etkin madde kodunu boş geçemezsiniz!"
                             << "DBEditKOD";
    QTest::newRow("no name") << "E9"
                             << ""
                             << "Etkin madde adını boş geçemezsiniz!"
                             << "DBEditADI";
    QTest::newRow("code used") << "E1"
                               << "X"
                               << "Bu etkin madde kodu daha önce kullanılmış!"
                               << "DBEditKOD";
    QTest::newRow("saved") << "E9"
                           << "X"
                           << ""
                           << "";
  }
  void etkinMaddeSave()
  {
    QFETCH(QString, kod);
    QFETCH(QString, adi);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    // E1 is taken before the form opens, which is what makes the row "code used" a duplicate.
    Exec(QStringLiteral("insert into TBL_ETKIN_MADDE (REF, KOD, ADI) values (1, 'E1', 'PARASETAMOL')"));
    m_dm->SyncKeySequences();
    TFakePrompter p;
    TFormEtkinMaddeF f;
    f.show();
    f.YeniKayitAc();
    Yaz(f.EditKod, kod);
    Yaz(f.EditAdi, adi);
    const bool saved = f.ActionKaydetExecute();
    QCOMPARE(saved, message.isEmpty());
    QCOMPARE(p.Last(), message.isEmpty() ? QString() : QStringLiteral("warning: ") + message);
    if (!saved) {
      // The form's own focusWidget() is asked, not the application's, so the check also works when
      // the window is not the active one.
      QCOMPARE(f.focusWidget() ? f.focusWidget()->objectName() : QString(), focus);
      // Just the row inserted above may be there, so a refused save has written nothing.
      QCOMPARE(Value(QStringLiteral("select count(*) from TBL_ETKIN_MADDE")).toInt(), 1);
    } else {
      QCOMPARE(Value(QStringLiteral("select ADI from TBL_ETKIN_MADDE where KOD = 'E9'")).toString(), adi);
    }
  }

  void etkinMaddeCodeInTurkishCapitals()
  {
    TFakePrompter p;
    TFormEtkinMaddeF f;
    f.show();
    f.YeniKayitAc();
    Yaz(f.EditKod, QStringLiteral("ıi"));
    QCOMPARE(f.EditKod->text(), QStringLiteral("Iİ"));
  }

  // Both built-in designs print from the fixture: the list with its quantities, the
  // statement with the patient of a consumption line and the firm of a purchase.
  void stockReport_data()
  {
    // kind 0 is the list, report 221, and kind 1 the statement, report 222. level 0 shows all
    // drugs, 1 those at or below their minimum stock and 2 those above it.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("level");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    // The pattern for ASPİRİN wants 5, 2 and 3 at the end of its line: 5 came in, 2 went out and 3
    // are left.
    QTest::newRow("221 list") << 0 << 0 << QStringList{"İlaç / Malzeme Listesi", "ASPİRİN\\s.*\\s5\\s+2\\s+3\\s*$", "BETADİN"}
                              << QStringList{"AYŞE"};
    // A drug with no minimum stock is in neither level.
    QTest::newRow("221 at or below the minimum") << 0 << 1 << QStringList{"BETADİN"} << QStringList{"ASPİRİN", "CETİRİZİN"};
    QTest::newRow("221 above the minimum") << 0 << 2 << QStringList{"ASPİRİN"} << QStringList{"BETADİN", "CETİRİZİN"};
    QTest::newRow("222 statement") << 1 << 0
                                   << QStringList{"İlaç / Malzeme Ekstresi", "ASPİRİN", "S-100", "AYŞE YILMAZ",
                                                  "ECZA DEPOSU", "Giriş", "Çıkış"}
                                   << QStringList{};
  }
  void stockReport()
  {
    QFETCH(int, kind);
    QFETCH(int, level);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
      QSKIP("pdftotext is missing (poppler-utils)");
    Drug(1, QStringLiteral("111"), QStringLiteral("ASPİRİN"), QStringLiteral("K1"));
    Drug(2, QStringLiteral("222"), QStringLiteral("BETADİN"), QStringLiteral("K2"));
    Drug(3, QStringLiteral("333"), QStringLiteral("CETİRİZİN"), QStringLiteral("K3"));
    // With a minimum of 1, ASPİRİN with 3 in stock is above it and BETADİN with 0 is below it.
    // CETİRİZİN gets NULL, which is no minimum at all and not a minimum of 0.
    Exec(QStringLiteral("update TBL_ILAC_TANIM set MINIMUM_STOK = case when REF = 3 then null else 1 end"));
    // init does not clear these four tables, and the test runs once for each data row, so the
    // fixed keys are freed first. Rows that refer to others are deleted before the rows they refer
    // to.
    Exec(QStringLiteral("delete from TBL_ALINAN_HIZMET where REF = 9301"));
    Exec(QStringLiteral("delete from TBL_HSTKABUL where REF = 9201"));
    Exec(QStringLiteral("delete from TBL_KIMLIK where REF = 9101"));
    Exec(QStringLiteral("delete from TBL_FATURA where REF = 9401"));
    // These rows form the path from a consumption line to its patient: the service 9301 belongs to
    // admission 9201, which belongs to the person 9101.
    Exec(QStringLiteral("insert into TBL_KIMLIK (REF, SICIL_KODU, ADI, SOYADI) values (9101, 'S-100', 'AYŞE', 'YILMAZ')"));
    Exec(QStringLiteral("insert into TBL_HSTKABUL (REF, KIMLIK_REF) values (9201, 9101)"));
    Exec(QStringLiteral("insert into TBL_ALINAN_HIZMET (REF, HSTKABUL_REF) values (9301, 9201)"));
    Exec(QStringLiteral("insert into TBL_FATURA (REF, UNVAN) values (9401, 'ECZA DEPOSU A.Ş.')"));
    const QString ins = QStringLiteral("insert into TBL_FATURA_SATIR (REF, STKREF, FISREF, TUR, MIKTAR, TARIH, KAYNAK_TIP, "
                                       "KAYNAK_REF) values (?, ?, ?, ?, ?, ?, ?, ?)");
    // A purchase reaches its firm through FISREF 9401 and has no source.
    Exec(ins, {1, 1, 9401, 2, 5.0, QDateTime(QDate(2026, 12, 1), QTime(9, 0)), QVariant(), QVariant()});
    // A consumption has no invoice; KAYNAK_TIP 8 with KAYNAK_REF 9301 leads to the service and so
    // to the patient.
    Exec(ins, {2, 1, QVariant(), 3, 2.0, QDateTime(QDate(2026, 12, 2), QTime(9, 0)), 8, 9301});
    TFakePrompter p;
    TFormIlacTanimR r;
    r.EditRaporTur->setCurrentIndex(kind);
    r.ComboStokSeviyesi->setCurrentIndex(level);
    // A null result means that the report could not be prepared, and the prompter then holds the
    // reason. The form keeps charge of the report: nothing is deleted here, and the pointer is not
    // used once RaporKapat has run.
    TKorReport* rapor = r.RaporHazirla();
    QVERIFY2(rapor, qPrintable(p.Last()));
    QCOMPARE(r.RaporNo(), kind == 1 ? 222 : 221);
    const QString pdf = m_dir.filePath(QStringLiteral("stok.pdf"));
    QVERIFY(rapor->ExportPdf(pdf));
    r.RaporKapat();
    QProcess text;
    // -layout keeps the columns of a printed line on one text line, which the pattern for ASPİRİN
    // needs. The last "-" sends the text to standard output.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(20000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    for (const QString& s : present)  // patterns, line by line
      QVERIFY2(out.contains(QRegularExpression(s, QRegularExpression::MultilineOption)), qPrintable(s + QStringLiteral(" not in:\n") + out));
    // Absent entries are plain texts, not patterns as above, so characters such as a dot stand for
    // themselves here.
    for (const QString& s : absent)
      QVERIFY2(!out.contains(s), qPrintable(s + QStringLiteral(" in:\n") + out));
  }

  // The two pickers work once their lists are registered.
  void pickers()
  {
    Drug(1, QStringLiteral("111"), QStringLiteral("ASPİRİN"), QStringLiteral("K1"));
    Drug(2, QStringLiteral("222"), QStringLiteral("BETADİN"), QStringLiteral("K2"));
    Exec(QStringLiteral("insert into TBL_ETKIN_MADDE (REF, KOD, ADI) values (1, 'E1', 'PARASETAMOL'), (2, 'F2', 'İBUPROFEN')"));
    TFakePrompter p;
    QVERIFY(TPickerRegistry::Has(QStringLiteral("IlacSec")));
    QVERIFY(TPickerRegistry::Has(QStringLiteral("EtkinMaddeSec")));

    // Carries the search text into the picker and the chosen row out of it, as key, code and name.
    QVariant v = QStringLiteral("bet");
    // Set up before Pick is called, because Pick returns only after the modal list has closed.
    OnModal([](QWidget* w) {
      auto* g = qobject_cast<TFormIlacTanimG*>(w);
      QVERIFY(g);
      // Compared in capitals, so the test does not depend on whether the box changes the case of
      // the text it receives.
      QCOMPARE(g->EditArama->text().toUpper(), QStringLiteral("BET"));
      QTRY_VERIFY_WITH_TIMEOUT(g->QueryG.Active(), 3000);  // the typing pause searched
      QCOMPARE(g->QueryG.RecordCount(), 1);
      g->ActionKayitSec->trigger();
    });
    QCOMPARE(TPickerRegistry::Pick(QStringLiteral("IlacSec"), v), 1);
    QCOMPARE(v.toList(), (QVariantList{2, QStringLiteral("K2"), QStringLiteral("BETADİN")}));

    // Contained in the code F2 and not in E1, so the row taken without any further step must be
    // F2.
    QVariant e = QStringLiteral("f");
    OnModal([](QWidget* w) {
      auto* g = qobject_cast<TFormEtkinMaddeG*>(w);
      QVERIFY(g);
      g->ActionKayitSec->trigger();
    });
    QCOMPARE(TPickerRegistry::Pick(QStringLiteral("EtkinMaddeSec"), e), 1);
    QCOMPARE(e.toList(), (QVariantList{2, QStringLiteral("F2"), QStringLiteral("İBUPROFEN")}));

    QVariant kept = QStringLiteral("x");
    // Closing the list without a choice gives 2 instead of 1, and the caller's value must stay as
    // it was, not turn into an empty list.
    OnModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    QCOMPARE(TPickerRegistry::Pick(QStringLiteral("EtkinMaddeSec"), kept), 2);
    QCOMPARE(kept, QVariant(QStringLiteral("x")));
  }
};

// Supplies a main with a QApplication, which the forms and modal lists need; the moc output
// follows because the class is defined in this .cpp.
QTEST_MAIN(TestIlacTanim)
#include "test_ilactanim.moc"
