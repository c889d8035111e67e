// The referral record of an admission: its defaults, the fields a save needs, the notice to
// MEDULA and its cancel as they go on the wire, what a refusal, a fault and a time-out leave
// on the row, and the admissions list opening the form.
#include "TestSql.h"
#include "../webservices/SoapGolden.h"
#include "CurrentParam.h"
#include "FakeUser.h"
#include "Yazim.h"
#include "HstKabulG.h"
#include "OnModal.h"
#include "ScreenRegistry.h"
#include "SevkF.h"
#include "SoapClient.h"
#include "SoapStandIn.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Sent as the user name of the HTTP Basic login; notice() rebuilds the expected header from this
// number and kSevkfSifre.
const int kSevkfTesis = 11069941;
// The "ş" makes the login header depend on the text encoding: notice() expects the UTF-8 bytes
// under the base64, so another encoding would fail there.
const QString kSevkfSifre = QStringLiteral("gizli&şifre");
// Kept different from kSevkfTesis, so that one code used in place of the other gives a different
// value.
const int kSevkfMedulaTesis = 22334455;
const int kSevkfKabul = 1234;

// Wraps the result fields in the two elements of an answer: for "sevkBildirim" they are
// ns:sevkBildirimResponse and, inside it without a prefix, sevkBildirimReturn. The operation name
// must therefore match the one the answer is registered under.
QByteArray SevkfCevap(const char* op, const QByteArray& icerik)
{
  // The chain starts from a QByteArray because two plain char pointers cannot be joined with +.
  return QByteArray("<ns:") + op + "Response xmlns:ns=\"http://servisler.ws.gss.sgk.gov.tr\"><" + op + "Return>" + icerik +
         "</" + op + "Return></ns:" + op + "Response>";
}

// The message is built from the code, so "0000" gives "Mesaj 0000" and "1234" gives "Mesaj 1234".
// failures() relies on this to tell from SONUC_MESAJ which answer was stored last.
QByteArray Sonuc(const char* op, const QByteArray& kod, const QByteArray& takip = "SVK555", const QByteArray& esevk = "987654")
{
  return SevkfCevap(op, "<sevkTakipNo>" + takip + "</sevkTakipNo><esevkNo>" + esevk + "</esevkNo><sonucKodu>" + kod +
                            "</sonucKodu><sonucMesaji>Mesaj " + kod + "</sonucMesaji>");
}

// A list chosen by typing the first word of the item ("2:", "Evet"); Home for "<Seçilmemiş>".
void Sec(QComboBox* c, const QVariant& v)
{
  c->setFocus();
  // An invalid QVariant stands for the empty first item. findData gives -1 for an unknown code,
  // which the next check catches; QVERIFY leaves only this helper, so the calling test runs on
  // although it is already marked as failed.
  const int i = v.isValid() ? c->findData(v) : 0;
  QVERIFY(i >= 0);
  // The typed word keeps its colon: "12: Sağlık Bakanlığı Ambulansı" is typed as "12:", and "1:"
  // cannot be taken for the start of "12:".
  if (v.isValid())
    TypeInList(c, c->itemText(i).section(QLatin1Char(' '), 0, 0));
  else
    QTest::keyClick(c, Qt::Key_Home);
  // The choice is made through key presses, not setCurrentIndex, so this confirms that the keys
  // reached the intended item.
  QCOMPARE(c->currentIndex(), i);
}
}  // namespace

class test_sevkf : public QObject, TTestSql {
  Q_OBJECT
  TSoapStandIn m_medula;

  // Reads one column of the referral straight from the table, so a test sees what was stored and
  // not what the form still shows. A column name cannot be a bound parameter, hence the text
  // substitution; the callers pass literals.
  QVariant Sevk(const char* alan)
  {
    return Value(QStringLiteral("select %1 from TBL_SEVK where HSTKABUL_REF = ?").arg(QLatin1String(alan)), {kSevkfKabul});
  }
  // Counts the whole table, which init() has emptied, so a second row written by mistake shows up
  // too.
  int Satirlar() { return Value(QStringLiteral("select count(*) from TBL_SEVK")).toInt(); }

  // Creates the form by its registered name, as a screen of the program, and gives it the
  // admission. The result is null when the name yields no TFormSevkF or the window does not become
  // active.
  std::unique_ptr<TFormSevkF> Ac()
  {
    std::unique_ptr<TFormSevkF> f(qobject_cast<TFormSevkF*>(TScreenRegistry::Create(QStringLiteral("TFormSevkF"), nullptr)));
    if (f) {
      // Set before show(), so the form already knows its admission when it appears.
      f->setProperty("HstKabulRef", kSevkfKabul);
      f->show();
      f->activateWindow();
      // Tests send F2 to QApplication::focusWidget(), which is null while no window of the program
      // is active.
      if (!QTest::qWaitForWindowActive(f.get()))
        f.reset();
    }
    return f;
  }
  // Presses "Med.Gönder" or "Med.Sil"; true when the user is told it went to MEDULA.
  static bool Bas(TFormSevkF& f, const char* dugme, TFakePrompter& p)
  {
    auto* b = f.findChild<QPushButton*>(QLatin1String(dugme));
    if (!b)
      return false;
    // Counting first keeps an earlier success from being taken for this one: at the second press
    // in notice() the list must grow from one message to two. A press that adds no message, or
    // more than one, counts as failure.
    const qsizetype once = p.Messages.size();
    QTest::mouseClick(b, Qt::LeftButton);
    // Sending and cancelling end with the same text, so this works for both buttons.
    return p.Messages.size() == once + 1 && p.Last() == QStringLiteral("info: Sevk işlemi medulaya gönderildi!");
  }
  static bool Gonder(TFormSevkF& f, TFakePrompter& p) { return Bas(f, "BtnMedGonder", p); }
  // A complete referral: province 6, land ambulance, the given reason, companion "E".
  void Doldur(TFormSevkF& f, int neden)
  {
    // Only fills in the fields; nothing is saved until the caller presses F2 or a button.
    KutuyuYaz(f.EditIL, QStringLiteral("6"));
    Sec(f.EditVASITA, 2);
    Sec(f.EditSEVK_NEDENI, neden);
    // The "&" has to be escaped in XML and the Turkish letters encoded, so this text also
    // exercises the writing of the request when it is sent.
    KutuyuYaz(f.EditNEDEN_ACIKLAMA, QStringLiteral("Açıklama & not"));
    Sec(f.EditTEDAVI_TIPI, QStringLiteral("1"));
    Sec(f.EditREFAKATCI, QStringLiteral("E"));
    KutuyuYaz(f.EditREFAKATCI_GEREKCE, QStringLiteral("Yaşlı hasta"));
    // Left empty on purpose: save() then shows that a missing report id is accepted, while
    // refusals() shows that "12a" is not.
    KutuyuYaz(f.EditRAPOR_ID, QString());
    KutuyuYaz(f.EditTANI_KODU1, QStringLiteral("I10"));
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_sevkf"));
    QVERIFY(m_medula.Start());
    CurrentParam.M3_Tesis_Kodu = kSevkfTesis;
    CurrentParam.M3_Password = kSevkfSifre;
    CurrentParam.Medula_Tesis_Kodu = kSevkfMedulaTesis;
    CurrentParam.M3_SevkIslemleriWS = m_medula.Url(QStringLiteral("/medula/hastane/sevkIslemleriWS"));
    // The department, doctor and patient rows are inserted once under 901. init() builds the
    // admission on them and does not delete them.
    Exec(QStringLiteral("insert into TBL_BOLUM (REF, ACK, MEDULA_BRANS_KODU) values (901, 'DAHİLİYE', '1000')"));
    Exec(QStringLiteral("insert into TBL_PERSONEL (REF, ADISOYADI, SICILNO) values (901, 'DR. ALİ VELİ', '123456')"));
    Exec(QStringLiteral("insert into TBL_KIMLIK (REF, TCKIMLIK, ADI, SOYADI) values (901, '10000000146', 'AYŞE', 'YILMAZ')"));
  }
  void init()
  {
    // Referrals go before admissions, because they point to them through HSTKABUL_REF.
    for (const char* t : {"TBL_SEVK", "TBL_HSTKABUL"})
      Exec(QStringLiteral("delete from ") + QLatin1String(t));
    Exec(QStringLiteral("insert into TBL_HSTKABUL (REF, KIMLIK_REF, TRH, SAAT, BOLUM_REF, DOKTOR_REF, DURUM, MEDULA_TAKIP_NO) "
                        "values (?, 901, ?, '09:30', 901, 901, 0, 'TKP1234')"),
         {kSevkfKabul, QDateTime(QDate(2026, 12, 10), QTime(9, 30))});
    m_medula.ClearRequests();
    // Both operations get a successful answer again, since failures() replaces the one for
    // sevkBildirim with a refusal, a fault or silence.
    m_medula.Answer(QStringLiteral("sevkBildirim"), Sonuc("sevkBildirim", "0000"));
    // The cancel answer carries an empty follow-up number, in line with the empty SEVK_TAKIP_NO
    // that cancel() expects afterwards.
    m_medula.Answer(QStringLiteral("sevkBildirimIptal"), Sonuc("sevkBildirimIptal", "0000", "", "987654"));
  }

  // A new referral shows the admission's numbers before the first save; the lists and hints.
  void showing()
  {
    // Declared before the form, so it is destroyed after it and can still take messages while the
    // form closes.
    TFakePrompter p;
    auto f = Ac();
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), QStringLiteral("Başka Kuruma Sevk İşlemleri"));
    // No referral is stored for this admission yet, so the form starts on a new row and not on an
    // edit.
    QCOMPARE(f->QueryF.State(), TDataSetState::dsInsert);
    QCOMPARE(f->EditHSTKABUL_REF->text(), QString::number(kSevkfKabul));
    QCOMPARE(f->EditTAKIP_NO->text(), QStringLiteral("TKP1234"));
    // The admission number 1234, padded with zeros to ten digits.
    QCOMPARE(f->EditPROTOKOL_NO->text(), QStringLiteral("0000001234"));
    QVERIFY(f->EditTAKIP_NO->isReadOnly() && f->EditPROTOKOL_NO->isReadOnly() && f->EditSONUC_MESAJ->isReadOnly());
    // Twelve vehicles plus the empty first item.
    QCOMPARE(f->EditVASITA->count(), 13);
    QCOMPARE(f->EditVASITA->itemText(0), QStringLiteral("<Seçilmemiş>"));
    QCOMPARE(f->EditVASITA->itemText(12), QStringLiteral("12: Sağlık Bakanlığı Ambulansı"));
    QCOMPARE(f->EditSEVK_NEDENI->count(), 10);
    // Position and code differ in this list: item 4 carries code 5. Choices must therefore go by
    // item data, as Sec() does.
    QCOMPARE(f->EditSEVK_NEDENI->itemData(4).toInt(), 5);
    QCOMPARE(f->EditTEDAVI_TIPI->itemText(14), QStringLiteral("14: Meslek Hastalığı Tedavisi Kontrolü"));
    QCOMPARE(f->EditREFAKATCI->itemText(1), QStringLiteral("Hayır"));
    QCOMPARE(f->EditNEDEN_ACIKLAMA->toolTip(), QStringLiteral("Sadece sevk nedeni \"Diğer\" ise doldurulacak."));
    QCOMPARE(f->EditRAPOR_ID->toolTip(),
             QStringLiteral("Mutat dışı araç rapor numarası. Mutat dışı araç değilse 0 yollanacaktır."));
    QCOMPARE(f->ActionMedGonder->text(), QStringLiteral("Med.Gönder"));
    QCOMPARE(f->ActionMedSil->toolTip(), QStringLiteral("Meduladan sil"));
    QVERIFY(p.Messages.isEmpty());
  }

  // Each column the table needs is asked for by its field's name; a report id must be a number.
  void refusals_data()
  {
    // "bos" names the field to spoil and "mesaj" is the whole text expected from the prompter,
    // including its "error: " mark.
    QTest::addColumn<QString>("bos");
    QTest::addColumn<QString>("mesaj");
    QTest::newRow("il") << "IL"
                        << "error: \"Sevk Edilen İl\" boş bırakılamaz!";
    QTest::newRow("vasita") << "VASITA"
                            << "error: \"Sevk Vasıtası\" boş bırakılamaz!";
    QTest::newRow("neden") << "SEVK_NEDENI"
                           << "error: \"Sevk Nedeni\" boş bırakılamaz!";
    QTest::newRow("refakatci") << "REFAKATCI"
                               << "error: \"Refakatçi\" boş bırakılamaz!";
    QTest::newRow("rapor") << "RAPOR_ID"
                           << "error: \"Rapor Id\" tam sayı olmalıdır!";
  }
  void refusals()
  {
    QFETCH(QString, bos);
    QFETCH(QString, mesaj);
    TFakePrompter p;
    auto f = Ac();
    // Starts from a complete referral and spoils a single field, so the one message expected can
    // only come from that field.
    Doldur(*f, 5);
    if (bos == QLatin1String("IL"))
      KutuyuYaz(f->EditIL, QString());
    else if (bos == QLatin1String("VASITA"))
      Sec(f->EditVASITA, {});
    else if (bos == QLatin1String("SEVK_NEDENI"))
      Sec(f->EditSEVK_NEDENI, {});
    else if (bos == QLatin1String("REFAKATCI"))
      Sec(f->EditREFAKATCI, {});
    else
      KutuyuYaz(f->EditRAPOR_ID, QStringLiteral("12a"));
    // The key goes to whichever field has the focus, as it would for a user.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QVERIFY(f->isVisible());
    // Comparing the whole list also proves that the refusal is reported once.
    QCOMPARE(p.Messages, QStringList{mesaj});
    QCOMPARE(Satirlar(), 0);
    // Nothing goes to MEDULA either.
    QVERIFY(!Gonder(*f, p));
    QVERIFY(m_medula.Requests().isEmpty());
  }

  // F2 stores what was typed and closes the form; nothing goes to MEDULA.
  void save()
  {
    TFakePrompter p;
    auto f = Ac();
    QVERIFY(f);
    Doldur(*f, 10);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join(QLatin1Char('\n'))));
    // 1 is QDialog::Accepted, so the form closed as saved and not as cancelled.
    QCOMPARE(f->result(), 1);
    QCOMPARE(Satirlar(), 1);
    QCOMPARE(Sevk("IL").toInt(), 6);
    QCOMPARE(Sevk("VASITA").toInt(), 2);
    QCOMPARE(Sevk("SEVK_NEDENI").toInt(), 10);
    QCOMPARE(Sevk("NEDEN_ACIKLAMA").toString(), QStringLiteral("Açıklama & not"));
    QCOMPARE(Sevk("TEDAVI_TIPI").toString(), QStringLiteral("1"));
    QCOMPARE(Sevk("REFAKATCI").toString(), QStringLiteral("E"));
    QCOMPARE(Sevk("REFAKATCI_GEREKCE").toString(), QStringLiteral("Yaşlı hasta"));
    QCOMPARE(Sevk("TANI_KODU1").toString(), QStringLiteral("I10"));
    QCOMPARE(Sevk("PROTOKOL_NO").toString(), QStringLiteral("0000001234"));
    // The status stays 0 on a plain save; a successful notice turns it to 2 and a cancel back to
    // 0.
    QCOMPARE(Sevk("MEDULA_DURUM").toInt(), 0);
    QVERIFY(m_medula.Requests().isEmpty());
  }

  // The notice saves the row first; the explanation goes only with reason 10.
  void notice_data()
  {
    // Both rows type the same explanation and differ only in the reason, so the reason alone
    // decides what the two expected requests contain.
    QTest::addColumn<int>("neden");
    QTest::addColumn<QString>("golden");
    QTest::newRow("diger") << 10 << "sevkBildirim_neden10_request.xml";
    QTest::newRow("ileri tetkik") << 5 << "sevkBildirim_neden5_request.xml";
  }
  void notice()
  {
    QFETCH(int, neden);
    QFETCH(QString, golden);
    TFakePrompter p;
    auto f = Ac();
    Doldur(*f, neden);
    QVERIFY2(Gonder(*f, p), qPrintable(p.Messages.join(QLatin1Char('|'))));
    QCOMPARE(p.Messages, QStringList{QStringLiteral("info: Sevk işlemi medulaya gönderildi!")});
    QCOMPARE(m_medula.Requests().size(), 1);
    const auto& r = m_medula.Requests().first();
    // The expected header is the base64 of "11069941:" followed by the password, taken as UTF-8
    // bytes.
    QCOMPARE(r.headers.value("authorization"), "Basic " + (QString::number(kSevkfTesis) + QLatin1Char(':') + kSevkfSifre).toUtf8().toBase64());
    SOAP_GOLDEN(golden, r.body);
    QCOMPARE(Sevk("MEDULA_DURUM").toInt(), 2);
    QCOMPARE(Sevk("SEVK_TAKIP_NO").toString(), QStringLiteral("SVK555"));
    QCOMPARE(Sevk("ESEVK_NO").toString(), QStringLiteral("987654"));
    QCOMPARE(Sevk("SONUC_KOD").toString(), QStringLiteral("0000"));
    QCOMPARE(Sevk("PROTOKOL_NO").toString(), QStringLiteral("0000001234"));
    QCOMPARE(f->EditSEVK_TAKIP_NO->text(), QStringLiteral("SVK555"));
    // The form has moved from inserting to editing the saved row, which is why the second notice
    // below updates it and adds no other.
    QCOMPARE(f->QueryF.State(), TDataSetState::dsEdit);
    // Notifying twice notifies twice, on the same row.
    QVERIFY2(Gonder(*f, p), qPrintable(p.Messages.join(QLatin1Char('|'))));
    QCOMPARE(m_medula.Requests().size(), 2);
    QCOMPARE(Satirlar(), 1);
  }

  void cancel()
  {
    TFakePrompter p;
    auto f = Ac();
    Doldur(*f, 5);
    QVERIFY2(Gonder(*f, p), qPrintable(p.Messages.join(QLatin1Char('|'))));
    // Drops the request of the notice, so the single one counted below is the cancel.
    m_medula.ClearRequests();
    QVERIFY(Bas(*f, "BtnMedSil", p));
    QCOMPARE(m_medula.Requests().size(), 1);
    SOAP_GOLDEN(QStringLiteral("sevkBildirimIptal_request.xml"), m_medula.Requests().first().body);
    // The cancel must undo the notice in the stored row and in the open form alike.
    QCOMPARE(Sevk("MEDULA_DURUM").toInt(), 0);
    QVERIFY(Sevk("SEVK_TAKIP_NO").toString().isEmpty());
    QCOMPARE(f->EditSEVK_TAKIP_NO->text(), QString());
    QCOMPARE(p.Last(), QStringLiteral("info: Sevk işlemi medulaya gönderildi!"));
  }

  // A refusal, or a follow-up number too long for its column, keeps the earlier results; a
  // fault or a time-out is shown once and kept in the message column, cut to its length.
  void failures_data()
  {
    QTest::addColumn<QString>("tur");
    QTest::addColumn<QString>("mesaj");
    QTest::addColumn<QString>("saklanan");
    QTest::newRow("red") << "red"
                         << "error: MEDULA: (1234) Mesaj 1234"
                         << "Mesaj 0000";
    // The user sees all 300 characters of the fault, while the column keeps the first 200.
    QTest::newRow("uzun hata") << "fault" << QString(QStringLiteral("error: HATA OLUŞTU: ") + QString(300, QLatin1Char('x')))
                               << QString(200, QLatin1Char('x'));
    // The wording after the prefix is left open, so "saklanan" stays empty and failures() checks
    // this case in its own way.
    QTest::newRow("zaman aşımı") << "timeout"
                                 << "error: HATA OLUŞTU: "
                                 << "";
    // "SVK" and 18 digits make 21 characters, one more than the 20 the message allows.
    QTest::newRow("uzun takip numarası")
        << "uzun"
        << "error: MEDULA'nın verdiği sevk takip numarası 20 karakterden uzun, kayda yazılamadı: SVK123456789012345678"
        << "Mesaj 0000";
  }
  void failures()
  {
    QFETCH(QString, tur);
    QFETCH(QString, mesaj);
    QFETCH(QString, saklanan);
    TFakePrompter p;
    auto f = Ac();
    Doldur(*f, 5);
    // A successful notice comes first, so the row holds SVK555, status 2 and "Mesaj 0000" for the
    // failure to leave alone or replace.
    QVERIFY2(Gonder(*f, p), qPrintable(p.Messages.join(QLatin1Char('|'))));
    p.Messages.clear();
    // The refusal brings a follow-up number of its own, "YENI", so storing it by mistake would
    // show in the SVK555 check below.
    if (tur == QLatin1String("red"))
      m_medula.Answer(QStringLiteral("sevkBildirim"), Sonuc("sevkBildirim", "1234", "YENI", "1"));
    else if (tur == QLatin1String("uzun"))
      m_medula.Answer(QStringLiteral("sevkBildirim"), Sonuc("sevkBildirim", "0000", "SVK123456789012345678", "2"));
    else if (tur == QLatin1String("fault"))
      m_medula.Fault(QStringLiteral("sevkBildirim"), QString(300, QLatin1Char('x')));
    else {
      m_medula.NeverAnswer(QStringLiteral("sevkBildirim"));
      // A short limit of 300 ms on this form's own client, so the test does not sit through the
      // usual waiting time.
      f->Istemci().TimeoutMs = 300;
    }
    QVERIFY(!Gonder(*f, p));
    QCOMPARE(p.Messages.size(), 1);
    QVERIFY2(p.Messages.first().startsWith(mesaj), qPrintable(p.Messages.first()));
    // Only the change is checked: the old "Mesaj 0000" must be gone and some text must have taken
    // its place.
    if (tur == QLatin1String("timeout"))
      QVERIFY(Sevk("SONUC_MESAJ").toString() != QLatin1String("Mesaj 0000") && !Sevk("SONUC_MESAJ").toString().isEmpty());
    else
      QCOMPARE(Sevk("SONUC_MESAJ").toString(), saklanan);
    // In all four cases the earlier follow-up number and status survive, and the form stays on the
    // saved row, ready for another try.
    QCOMPARE(Sevk("SEVK_TAKIP_NO").toString(), QStringLiteral("SVK555"));
    QCOMPARE(Sevk("MEDULA_DURUM").toInt(), 2);
    QCOMPARE(f->QueryF.State(), TDataSetState::dsEdit);
  }

  void doctorType()
  {
    // Three branch codes and an empty one all give "2". The function is static, so no form is
    // opened; 1000 is also the branch code of the test department.
    QCOMPARE(TFormSevkF::DoktorTipi(QStringLiteral("1000")), QStringLiteral("2"));
    QCOMPARE(TFormSevkF::DoktorTipi(QStringLiteral("5200")), QStringLiteral("2"));
    QCOMPARE(TFormSevkF::DoktorTipi(QStringLiteral("5800")), QStringLiteral("2"));
    QCOMPARE(TFormSevkF::DoktorTipi(QString()), QStringLiteral("2"));
  }

  // "Sevk Bildirim" of the admissions list opens the form modally on its current row; the
  // stored referral is opened again the next time.
  void openedByTheAdmissionsList()
  {
    // Province 34 differs from the 6 that Doldur() types, so finding it in the form proves that
    // the stored row was loaded.
    Exec(QStringLiteral("insert into TBL_SEVK (REF, HSTKABUL_REF, TAKIP_NO, PROTOKOL_NO, IL, VASITA, SEVK_NEDENI, REFAKATCI, "
                        "MEDULA_DURUM) values (77, ?, 'TKP1234', '0000001234', 34, 1, 5, 'H', 0)"),
         {kSevkfKabul});
    CurrentUser.UserType = 2;
    CurrentParam.AnaMenuFormu = nullptr;
    TFakePrompter p;
    TFormHstKabulG g;
    QVERIFY(g.ActionSevkBildirim->isEnabled());
    g.AramaKriterleri({{QStringLiteral("ComboIslemKayitDurumu"), 9}});
    g.ActionBul->trigger();
    // Makes the test admission the current row, which is the one the action works on.
    QVERIFY(g.LocateRef(kSevkfKabul));
    int ref = 0;
    QString il;
    bool modal = false;
    // Registered before the action is triggered: a modal form holds up trigger() until it is
    // closed, so the form has to be examined and closed from here.
    OnModal([&](QWidget* w) {
      auto* f = qobject_cast<TFormSevkF*>(w);
      if (f) {
        ref = f->HstKabulRef();
        il = f->EditIL->text();
        modal = f->isModal();
      }
      // Outside the check on purpose: a different dialog is closed too, so trigger() can return,
      // and the test then fails on ref still being 0.
      qobject_cast<QDialog*>(w)->reject();
    });
    g.ActionSevkBildirim->trigger();
    QCOMPARE(ref, kSevkfKabul);
    QCOMPARE(il, QStringLiteral("34"));
    QVERIFY(modal);
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join(QLatin1Char('\n'))));
  }
};

// Supplies main() with a QApplication. The .moc include after it is needed because a class with
// Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(test_sevkf)
#include "test_sevkf.moc"
