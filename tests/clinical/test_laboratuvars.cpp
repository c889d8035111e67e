#include "EkranYolu.h"
#include "FakeUser.h"
#include "LabFixture.h"
#include "ParaDurumu.h"
#include "LaboratuvarS.h"
#include "ReportM.h"
#include "ScreenRegistry.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QApplication>
#include <QSemaphore>
#include <QThread>
#include <QScopeGuard>
#include <QTest>

using namespace LabFixture;

namespace {
// The push button of the screen with the caption.
QPushButton* LaboratuvarsDugme(QWidget* w, const QString& yazi)
{
  for (QPushButton* b : w->findChildren<QPushButton*>())
    if (b->text().remove(QLatin1Char('&')) == yazi && b->isVisible())
      return b;
  return nullptr;
}
}  // namespace

// The laboratory request screen: requests, sub-tests, its own range rule, the clean-up, 301.
class TestLaboratuvarS : public QObject {
  Q_OBJECT
  std::unique_ptr<TDM> m_dm;
  std::unique_ptr<TRM> m_rm;

  // The screen with the found lines of an admission, on the given line.
  std::unique_ptr<TFormLaboratuvarS> Ekran(int kabul, int satir)
  {
    auto f = std::make_unique<TFormLaboratuvarS>();
    f->EditProtokolNo->setText(QString::number(kabul));
    f->EditDurum->setCurrentIndex(2);
    f->ActionBulExecute();
    if (!f->QBulunan.Locate(QStringLiteral("REF"), satir))
      return nullptr;
    return f;
  }

  // The registered screen shown, the admission found (all states) and the line chosen, the
  // result page open on the first sub-test (unless asked not to choose).
  std::unique_ptr<TFormLaboratuvarS> SecilmisEkran(int kabul, int satir, bool sec = true)
  {
    auto f = ::Ekran<TFormLaboratuvarS>("TFormLaboratuvarS");
    if (!f || !Goster(f.get()))
      return nullptr;
    f->EditProtokolNo->setText(QString::number(kabul));
    f->EditDurum->setCurrentIndex(2);
    f->ActionBulExecute();
    if (!f->QBulunan.Locate(QStringLiteral("REF"), satir))
      return nullptr;
    if (sec && (!f->Sec() || !f->QTahlil.Locate(QStringLiteral("TAHLIL_TNM_REF"), kTanim1)))
      return nullptr;
    return f;
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_laboratuvars"));
    Load(*m_dm);
    m_rm = std::make_unique<TRM>(*m_dm);
    RM = m_rm.get();
  }
  void cleanupTestCase()
  {
    RM = nullptr;
    m_rm.reset();
  }
  void init() { Clean(*m_dm); }

  void aralik_data()
  {
    QTest::addColumn<QString>("sonuc");
    QTest::addColumn<int>("tip");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<QString>("beklenen");
    QTest::addColumn<QString>("bicim");
    QTest::newRow("type 0 empty is 0") << "" << 0 << 10.0 << 20.0 << "*LO"
                                       << "";
    QTest::newRow("type 0 inside") << "15" << 0 << 10.0 << 20.0 << ""
                                   << "";
    QTest::newRow("type 0 above") << "21" << 0 << 10.0 << 20.0 << "*HI"
                                  << "";
    QTest::newRow("12,5 is 12.5") << "12,5" << 4 << 0.0 << 12.5 << ""
                                  << "";
    QTest::newRow("leading blanks") << "  25" << 0 << 10.0 << 20.0 << "*HI"
                                    << "";
    QTest::newRow("text is 0") << "NEGATİF" << 0 << 10.0 << 20.0 << "*LO"
                               << "";
    QTest::newRow("type 8: 4") << "4" << 8 << 5.0 << 0.0 << ""
                               << "";
    QTest::newRow("type 8: 5") << "5" << 8 << 5.0 << 0.0 << "*LO"
                               << "";
    QTest::newRow("type 8: 6") << "6" << 8 << 5.0 << 0.0 << "*HI"
                               << "";
    QTest::newRow("type 7 keeps its flag") << "100" << 7 << 5.0 << 6.0 << "ESKİ"
                                           << "";
    QTest::newRow("type 12 keeps its flag") << "100" << 12 << 5.0 << 6.0 << "ESKİ"
                                            << "";
    QTest::newRow("type 9 never low") << "1" << 9 << 5.0 << 0.0 << ""
                                      << "";
    QTest::newRow("type 11 never high") << "9" << 11 << 0.0 << 5.0 << ""
                                        << "";
    // A result as the result-entry screen stores it in its test's pattern is the number shown.
    QTest::newRow("250.000 in #,##0") << "250.000" << 0 << 150000.0 << 400000.0 << ""
                                      << "#,##0";
    QTest::newRow("1.200.000 in #,##0") << "1.200.000" << 0 << 150000.0 << 400000.0 << "*HI"
                                        << "#,##0";
    QTest::newRow("1.234,50 in #,##0.00") << "1.234,50" << 0 << 1000.0 << 2000.0 << ""
                                          << "#,##0.00";
    QTest::newRow("250.000 without a pattern") << "250.000" << 0 << 150000.0 << 400000.0 << "*LO"
                                               << "";
  }
  void aralik()
  {
    QFETCH(QString, sonuc);
    QFETCH(int, tip);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(QString, beklenen);
    QFETCH(QString, bicim);
    QCOMPARE(TFormLaboratuvarS::AralikDurumu(sonuc, tip, min, max, QStringLiteral("ESKİ"), bicim), beklenen);
  }

  // Chosen twice, one request; three definitions give one sub-test, none give none.
  void istem()
  {
    TFakePrompter p;
    const int a = Line(*m_dm, kKabulErkek, kHizmetAralik, 1);  // three definitions
    const int b = Line(*m_dm, kKabulErkek, kHizmetTipsiz, 1);  // none
    const int r = Line(*m_dm, kKabulErkek, kHizmetRad, 2);
    const TParaDurumu paraA = ParaDurumuOku(m_dm->AppConnection, a), paraB = ParaDurumuOku(m_dm->AppConnection, b);
    for (int kez = 0; kez < 2; ++kez) {
      auto f = Ekran(kKabulErkek, kez == 0 ? b : a);
      QVERIFY(f);
      QVERIFY(f->Sec());
      QCOMPARE(Int(*m_dm, QStringLiteral("SELECT count(*) FROM TBL_LAB_ISTEM WHERE HSTKABUL_REF = ?"), {kKabulErkek}), 1);
      QCOMPARE(f->QTahlil.RecordCount(), 1);
      QCOMPARE(f->QTahlil.FieldByName(QStringLiteral("TAHLIL_TNM_REF")).AsInteger(), kTanim1);
      QCOMPARE(f->QTahlil.FieldByName(QStringLiteral("SIRA")).AsInteger(), a % 32000);
      QCOMPARE(Val(*m_dm, QStringLiteral("SELECT LAB_REF FROM TBL_ALINAN_HIZMET WHERE REF = ?"), {a}).toInt(), f->LabRef);
      QCOMPARE(Val(*m_dm, QStringLiteral("SELECT LAB_REF FROM TBL_ALINAN_HIZMET WHERE REF = ?"), {b}).toInt(), f->LabRef);
      QVERIFY(Val(*m_dm, QStringLiteral("SELECT LAB_REF FROM TBL_ALINAN_HIZMET WHERE REF = ?"), {r}).isNull());
    }
    // Bound to the request, the lines are charged as before, not twice.
    PARA_DURUMU(ParaDurumuOku(m_dm->AppConnection, a), paraA);
    PARA_DURUMU(ParaDurumuOku(m_dm->AppConnection, b), paraB);
    QVERIFY(p.Messages.isEmpty());
  }

  // A request of lines without definitions has no sub-tests.
  void tanimsiz()
  {
    TFakePrompter p;
    const int b = Line(*m_dm, kKabulKadin, kHizmetTipsiz, 1);
    auto f = Ekran(kKabulKadin, b);
    QVERIFY(f);
    QVERIFY(f->Sec());
    QCOMPARE(f->QTahlil.RecordCount(), 0);
    QVERIFY(!f->Kaydet());
  }

  // Saving flags, cleans up and approves only this request's lines and sub-tests. Walked as
  // the technician does: the protocol typed, "Hepsi" chosen, F3, the line double-clicked, the
  // result typed into its cell and the explanation into the memo, the save button clicked.
  void kaydet()
  {
    TFakePrompter p;
    const int a = Line(*m_dm, kKabulErkek, kHizmetAralik, 1);
    auto f = ::Ekran<TFormLaboratuvarS>("TFormLaboratuvarS");
    QVERIFY(f);
    QVERIFY(Goster(f.get()));
    QTest::mouseClick(f->EditProtokolNo, Qt::LeftButton);
    TypeText(f->EditProtokolNo, QString::number(kKabulErkek));
    f->EditDurum->setFocus(Qt::TabFocusReason);
    QTest::keyClick(f->EditDurum, Qt::Key_End);
    QCOMPARE(f->EditDurum->currentText(), QStringLiteral("Hepsi"));
    QTest::keyClick(f->EditDurum, Qt::Key_F3);
    QTRY_VERIFY(f->QBulunan.Active() && f->QBulunan.Locate(QStringLiteral("REF"), a));
    const QRect hucre = f->GridBulunan->visualRect(f->GridBulunan->model()->index(f->QBulunan.RecNo(), f->QBulunan.FindField(QStringLiteral("ADSOY"))));
    QTest::mouseClick(f->GridBulunan->viewport(), Qt::LeftButton, {}, hucre.center());
    QTest::mouseDClick(f->GridBulunan->viewport(), Qt::LeftButton, {}, hucre.center());
    QTRY_COMPARE(f->PageControl1->currentWidget(), f->TabSheetSonuc);
    const int istem = f->LabRef;
    QVERIFY(istem > 0);
    // Another admission's request stays as it is.
    const int k = Line(*m_dm, kKabulKadin, kHizmetAralik, 1);
    Exec(*m_dm, QStringLiteral("INSERT INTO TBL_LAB_ISTEM (REF, HSTKABUL_REF) VALUES (98991, 98402)"));
    Exec(*m_dm, QStringLiteral("UPDATE TBL_ALINAN_HIZMET SET LAB_REF = 98991 WHERE REF = ?"), {k});
    const int baska = SubTest(*m_dm, k, kTanim1, 0, QString(), 98991);
    Exec(*m_dm, QStringLiteral("UPDATE TBL_ALINAN_LAB SET ACK = '', SONUC = '', BARKOD = NULL WHERE REF = ?"), {baska});
    // Two more sub-tests of this request: an empty-text barcode stays, a NULL one with empty texts goes.
    const int kalir = SubTest(*m_dm, a, kTanim2, 0, QString(), istem);
    const int gider = SubTest(*m_dm, a, kTanim3, 0, QString(), istem);
    Exec(*m_dm, QStringLiteral("UPDATE TBL_ALINAN_LAB SET ACK = '', SONUC = '', BARKOD = '' WHERE REF = ?"), {kalir});
    Exec(*m_dm, QStringLiteral("UPDATE TBL_ALINAN_LAB SET ACK = NULL, SONUC = '', BARKOD = NULL WHERE REF = ?"), {gider});
    QTest::mouseClick(LaboratuvarsDugme(f.get(), QStringLiteral("Yenile")), Qt::LeftButton);
    QCOMPARE(f->QTahlil.RecordCount(), 3);
    QVERIFY(f->QTahlil.Locate(QStringLiteral("TAHLIL_TNM_REF"), kTanim1));
    HucreyeYaz(f->GridTahlil, f->TahlilIzgaraSatiri(f->QTahlil.RecNo()), f->QTahlil.FindField(QStringLiteral("SONUC")), QStringLiteral("0,5"));
    QTest::mouseClick(f->MemoAck, Qt::LeftButton);
    TypeText(f->MemoAck, QStringLiteral("Aç karnına"));
    QTest::mouseClick(LaboratuvarsDugme(f.get(), QStringLiteral("Tahlilleri sonuçlandır ve kaydet")), Qt::LeftButton);
    QCOMPARE(p.Messages, QStringList{QStringLiteral("confirm: Tahlil işlensin mi ?")});
    QCOMPARE(Int(*m_dm, QStringLiteral("SELECT count(*) FROM TBL_ALINAN_LAB WHERE REF = ?"), {kalir}), 1);
    QCOMPARE(Int(*m_dm, QStringLiteral("SELECT count(*) FROM TBL_ALINAN_LAB WHERE REF = ?"), {gider}), 0);
    QCOMPARE(Int(*m_dm, QStringLiteral("SELECT count(*) FROM TBL_ALINAN_LAB WHERE REF = ?"), {baska}), 1);
    // Hemoglobin for a man: 1 to 2; 0,5 is low.
    QCOMPARE(Val(*m_dm, QStringLiteral("SELECT STATUS FROM TBL_ALINAN_LAB WHERE LAB_REF = ? AND TAHLIL_TNM_REF = ?"),
                 {istem, kTanim1})
                 .toString(),
             QStringLiteral("*LO"));
    QCOMPARE(Int(*m_dm, QStringLiteral("SELECT LAB_DURUM FROM TBL_ALINAN_HIZMET WHERE REF = ?"), {a}), 1);
    QCOMPARE(Val(*m_dm, QStringLiteral("SELECT ACK FROM TBL_ALINAN_HIZMET WHERE REF = ?"), {a}).toString(), QStringLiteral("Aç karnına"));
    // The other line stays as a new line starts: not done.
    QCOMPARE(Int(*m_dm, QStringLiteral("SELECT LAB_DURUM FROM TBL_ALINAN_HIZMET WHERE REF = ?"), {k}), 0);
    QCOMPARE(Val(*m_dm, QStringLiteral("SELECT SONUC FROM TBL_ALINAN_LAB WHERE LAB_REF = ? AND TAHLIL_TNM_REF = ?"), {istem, kTanim1}).toString(), QStringLiteral("0,5"));
  }

  // While a request is open only the sub-test's own entries take typing: what is typed into
  // the definition's name, the status, the limits, the unit or the range type never opens a cell.
  void yalnizKendiAlanlariYazilir_data()
  {
    QTest::addColumn<QString>("alan");
    QTest::addColumn<bool>("yazilir");
    QTest::newRow("result") << "SONUC" << true;
    QTest::newRow("explanation") << "ACK" << true;
    QTest::newRow("order") << "SIRA" << true;
    QTest::newRow("name") << "TAHLIL_TNM_ACK" << false;
    QTest::newRow("status") << "STATUS" << false;
    QTest::newRow("min") << "XMIN" << false;
    QTest::newRow("max") << "XMAX" << false;
    QTest::newRow("unit") << "BIRIMACK" << false;
    QTest::newRow("range type") << "NORMAL_TIP" << false;
  }
  void yalnizKendiAlanlariYazilir()
  {
    QFETCH(QString, alan);
    QFETCH(bool, yazilir);
    TFakePrompter p;
    const int a = Line(*m_dm, kKabulErkek, kHizmetAralik, 1);
    auto f = SecilmisEkran(kKabulErkek, a);
    QVERIFY(f);
    const int c = f->QTahlil.FindField(alan);
    QVERIFY(c >= 0);
    const QString once = f->QTahlil.Fields(c).AsString();
    QWidget* e = HucreyeYaz(f->GridTahlil, f->TahlilIzgaraSatiri(f->QTahlil.RecNo()), c, QStringLiteral("117"));
    QCOMPARE(e != nullptr, yazilir);
    if (e)
      QTest::keyClick(e, Qt::Key_Return);
    // The editor hands its text over once Return's event has run.
    QTRY_COMPARE(f->QTahlil.Fields(c).AsString(), yazilir ? QStringLiteral("117") : once);
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join('\n')));
  }

  // The status comes from the definition's range as stored when the results are saved, not
  // from what the grid shows; the range type reads as its name.
  void durumKayitliSinirlardan()
  {
    TFakePrompter p;
    const int a = Line(*m_dm, kKabulErkek, kHizmetAralik, 1);
    auto f = SecilmisEkran(kKabulErkek, a);
    QVERIFY(f);
    // The sub-test put in the laboratory group, the list read again by "Yenile".
    Exec(*m_dm, QStringLiteral("UPDATE TBL_ALINAN_LAB SET GRUP = ? WHERE LAB_REF = ?"), {kGrupLab, f->LabRef});
    QTest::mouseClick(LaboratuvarsDugme(f.get(), QStringLiteral("Yenile")), Qt::LeftButton);
    QVERIFY(f->QTahlil.Locate(QStringLiteral("TAHLIL_TNM_REF"), kTanim1));
    const int satir = f->TahlilIzgaraSatiri(f->QTahlil.RecNo());
    auto goster = [&](const char* alan) {
      return f->GridTahlil->model()->index(satir, f->QTahlil.FindField(QLatin1String(alan))).data().toString();
    };
    QCOMPARE(goster("NORMAL_TIP"), QStringLiteral("Min ile Max Arası"));
    // The sub-tests stand under their service group's name.
    QCOMPARE(f->GridTahlil->model()->index(0, 0).data().toString(), QStringLiteral("Grup: Biyokimya (1)"));
    QCOMPARE(satir, 1);
    // The found line's day, as the line has it.
    QCOMPARE(f->GridBulunan->model()->index(f->QBulunan.RecNo(), f->QBulunan.FindField(QStringLiteral("TRH"))).data().toString(),
             QStringLiteral("10.12.2026"));
    QCOMPARE(goster("XMIN"), QStringLiteral("1,00"));
    QWidget* e = HucreyeYaz(f->GridTahlil, satir, f->QTahlil.FindField(QStringLiteral("SONUC")), QStringLiteral("1,5"));
    QVERIFY(e);
    QTest::keyClick(e, Qt::Key_Return);
    // Meanwhile the definition's upper limit for men is lowered below the result.
    Exec(*m_dm, QStringLiteral("UPDATE TBL_TAHLIL_TNM SET E_MAX = 1.2 WHERE REF = ?"), {kTanim1});
    const auto geri = qScopeGuard([this] { Exec(*m_dm, QStringLiteral("UPDATE TBL_TAHLIL_TNM SET E_MAX = 2 WHERE REF = ?"), {kTanim1}); });
    QTest::mouseClick(LaboratuvarsDugme(f.get(), QStringLiteral("Tahlilleri sonuçlandır ve kaydet")), Qt::LeftButton);
    QCOMPARE(p.Messages, QStringList{QStringLiteral("confirm: Tahlil işlensin mi ?")});
    QCOMPARE(Val(*m_dm, QStringLiteral("SELECT SONUC || '|' || STATUS FROM TBL_ALINAN_LAB WHERE LAB_REF = ? AND TAHLIL_TNM_REF = ?"),
                 {f->LabRef, kTanim1})
                 .toString(),
             QStringLiteral("1,5|*HI"));
  }

  // "Sonuç" offers the usual results: one picked from its list is what is stored.
  void sonucOnerileri()
  {
    TFakePrompter p;
    const int a = Line(*m_dm, kKabulErkek, kHizmetAralik, 1);
    auto f = SecilmisEkran(kKabulErkek, a);
    QVERIFY(f);
    const int c = f->QTahlil.FindField(QStringLiteral("SONUC"));
    // "NOR" typed: the box completes it from its list.
    QWidget* e = HucreyeYaz(f->GridTahlil, f->TahlilIzgaraSatiri(f->QTahlil.RecNo()), c, QStringLiteral("NOR"));
    QVERIFY(e);
    auto* kutu = qobject_cast<QComboBox*>(e) ? qobject_cast<QComboBox*>(e) : qobject_cast<QComboBox*>(e->parentWidget());
    QVERIFY(kutu);
    QCOMPARE(kutu->count(), 14);
    QCOMPARE(kutu->itemText(0), QStringLiteral("NEGATİF"));
    QCOMPARE(kutu->currentText(), QStringLiteral("NORMAL"));
    QTest::keyClick(e, Qt::Key_Return);
    QTRY_COMPARE(f->QTahlil.FieldByName(QStringLiteral("SONUC")).AsString(), QStringLiteral("NORMAL"));
    QTest::mouseClick(LaboratuvarsDugme(f.get(), QStringLiteral("Tahlilleri sonuçlandır ve kaydet")), Qt::LeftButton);
    QCOMPARE(Val(*m_dm, QStringLiteral("SELECT SONUC FROM TBL_ALINAN_LAB WHERE LAB_REF = ? AND TAHLIL_TNM_REF = ?"),
                 {f->LabRef, kTanim1})
                 .toString(),
             QStringLiteral("NORMAL"));
  }

  // Two desks choose lines of one admission at once. Desk A holds its new request open:
  // when it took its turn on the admission, as this screen does, desk B waits and joins it;
  // when the lines were bound by a path that took no turn, desk B is told so. No request is
  // ever left without lines.
  void ikiMasa_data()
  {
    QTest::addColumn<bool>("sirali");
    QTest::newRow("desk A took its turn: B joins") << true;
    QTest::newRow("lines bound meanwhile: B told") << false;
  }
  void ikiMasa()
  {
    QFETCH(bool, sirali);
    TFakePrompter p;
    const int a = Line(*m_dm, kKabulErkek, kHizmetAralik, 1);
    const int b = Line(*m_dm, kKabulErkek, kHizmetBicim, 1);
    auto f = SecilmisEkran(kKabulErkek, b, false);
    QVERIFY(f);
    constexpr int kIstemA = 98995;
    // Desk B is this screen's session.
    const int masaB = DM->AppConnection.Scalar(QStringLiteral("select pg_backend_pid()")).toInt();
    QSemaphore tutuyor;
    QThread* masaA = QThread::create([&] {
      TDM dm;
      dm.Connect(TTestDatabase::ConnectStringWithSchema());
      TKorConnection& c = dm.AppConnection;
      dm.StartTransaction();
      if (sirali)
        c.Exec(QStringLiteral("select REF from TBL_HSTKABUL where REF = ? for update"), {kKabulErkek}).finish();
      c.Exec(QStringLiteral("insert into TBL_LAB_ISTEM (REF, HSTKABUL_REF, TRH) values (?, ?, current_date)"), {kIstemA, kKabulErkek});
      c.Exec(QStringLiteral("update TBL_ALINAN_HIZMET set LAB_REF = ? where HSTKABUL_REF = ? and HIZMET_SINIF = 1 and LAB_REF is null"),
             {kIstemA, kKabulErkek});
      tutuyor.release();
      // Committed once desk B waits on one of its locks.
      for (int i = 0; i < 1000; ++i) {
        if (c.Scalar(QStringLiteral("select count(*) from pg_stat_activity where pid = ? and wait_event_type = 'Lock'"),
                     {masaB})
                .toInt() > 0)
          break;
        QThread::msleep(10);
      }
      dm.CommitTransaction();
    });
    masaA->start();
    tutuyor.acquire();
    const bool secildi = f->Sec();
    QVERIFY(masaA->wait(20000));
    delete masaA;
    QCOMPARE(Int(*m_dm, QStringLiteral("SELECT count(*) FROM TBL_LAB_ISTEM WHERE HSTKABUL_REF = ?"), {kKabulErkek}), 1);
    QCOMPARE(Int(*m_dm, QStringLiteral("SELECT count(*) FROM TBL_ALINAN_HIZMET WHERE REF IN (?, ?) AND LAB_REF = ?"), {a, b, kIstemA}), 2);
    QCOMPARE(secildi, sirali);
    if (sirali) {
      QCOMPARE(f->LabRef, kIstemA);
      QCOMPARE(f->ShowIstemNo->text(), QString::number(kIstemA));
      QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join('\n')));
    } else {
      QCOMPARE(f->LabRef, 0);
      QCOMPARE(p.Messages, QStringList{QStringLiteral("error: Bu protokolün laboratuvar satırları bu arada başka bir iş "
                                                      "istasyonunda bir isteme bağlandı. Listeyi yeniden bulup satırı tekrar seçiniz.")});
    }
  }

  // "Satırı sil" asks first; "&Kapat" asks and stays on No.
  void silVeKapat()
  {
    TFakePrompter p;
    const int a = Line(*m_dm, kKabulErkek, kHizmetAralik, 1);
    auto f = Ekran(kKabulErkek, a);
    QVERIFY(f && f->Sec());
    p.Answers = {0};
    f->SatirSil();
    QCOMPARE(f->QTahlil.RecordCount(), 1);
    f->SatirSil();
    QCOMPARE(f->QTahlil.RecordCount(), 0);
    f->show();
    p.Answers = {0};
    f->ActionKapat->trigger();
    QVERIFY(f->isVisible());
    QCOMPARE(p.Messages.last(), QStringLiteral("confirm: Çıkmak istiyor musunuz ?"));
  }

  void rapor301()
  {
    if (!TOnizleme::Var())
      QSKIP("pdftotext yok");
    TFakePrompter p;
    TOnizleme o;
    const int a = Line(*m_dm, kKabulErkek, kHizmetAralik, 1);
    auto f = Ekran(kKabulErkek, a);
    QVERIFY(f && f->Sec());
    f->Yazdir();
    QVERIFY2(o.Son().contains(QStringLiteral("LABORATUVAR SONUÇ RAPORU")), qPrintable(o.Son() + p.Messages.join('\n')));
  }

  void registered() { QVERIFY(TScreenRegistry::Has(QStringLiteral("TFormLaboratuvarS"))); }
};

QTEST_MAIN(TestLaboratuvarS)
#include "test_laboratuvars.moc"
