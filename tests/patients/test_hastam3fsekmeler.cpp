// The visit record's other tabs and buttons: the letter counter, copying the old follow-up's
// texts, the embedded lists' searches, the sessions' jump to a service line, printing an
// unsaved admission, the physiotherapy report with its save, the closing, the cash desk and
// the bad input of the SağlıkNet tab; every tab's keys and Tab round.
#include "KorBars.h"
#include "AnaMenuHaklari.h"
#include "TestSql.h"
#include "../core/TusDenetimi.h"
#include "CurrentParam.h"
#include "FakeUser.h"
#include "HastaM3F.h"
#include "HastaM3FSekmeler.h"
#include "KorFieldLink.h"
#include "KorReportPrint.h"
#include "MuayeneBilgisi.h"
#include "OnModal.h"
#include "PoliklinikF.h"
#include "ReceteF.h"
#include "ReceteG.h"
#include "PdfYazici.h"
#include "QueryF.h"
#include "QueryG_V11.h"
#include "ReportM.h"
#include "ScreenRegistry.h"

#include <QAction>
#include <QProcess>
#include <QStandardPaths>
#include <QDateTimeEdit>
#include <QApplication>
#include <QFocusEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QStatusBar>
#include <QTableView>
#include <QMenu>
#include <QScopeGuard>
#include <QTimer>
#include <QTest>

namespace {
const int kKabul = 8001;
const int kEski = 8002;
const int kHasta = 8101;

// As the user types into it: the memo gets the focus first.
void Hastam3fsekmelerYaz(QPlainTextEdit* m, const QString& t)
{
  QFocusEvent in(QEvent::FocusIn);
  QApplication::sendEvent(m, &in);
  m->setPlainText(t);
}

QString Satirlar(int adet, int uzunluk)
{
  QStringList l;
  for (int i = 0; i < adet; ++i)
    l << QString(uzunluk, QLatin1Char('a'));
  return l.join(QLatin1Char('\n'));
}
}  // namespace

class test_hastam3fsekmeler : public QObject, TTestSql {
  Q_OBJECT
  QVariant H(const QString& col, int ref = kKabul)
  {
    return Value(QStringLiteral("select %1 from TBL_HSTKABUL where REF = ?").arg(col), {ref});
  }

  void Kabul(int ref, const QString& takip, const QString& eskiTakip, const QString& sikayet)
  {
    Exec(QStringLiteral("insert into TBL_HSTKABUL (REF, KIMLIK_REF, TRH, SAAT, BOLUM_REF, DOKTOR_REF, SOS_GUV_REF, DURUM, GEL_NEDEN, "
                        "MEDULA_TAKIP_NO, MEDULA_ESKI_TAKIPNO, SIKAYET, HIKAYE, DEFTER_KAYIT_NO) "
                        "values (?, ?, ?, '09:30', 81, 81, 82, 0, 0, ?, ?, ?, ?, 1)"),
         {ref, kHasta, QDateTime(QDate::currentDate(), QTime(9, 30)), takip.isNull() ? QVariant() : QVariant(takip),
          eskiTakip.isNull() ? QVariant() : QVariant(eskiTakip), sikayet.isNull() ? QVariant() : QVariant(sikayet),
          sikayet.isNull() ? QVariant() : QVariant(sikayet + QStringLiteral(" ÖYKÜ"))});
  }

  std::unique_ptr<TFormHastaM3F> Ac(int ref = kKabul)
  {
    auto f = std::make_unique<TFormHastaM3F>(nullptr, m_dm.get());
    f->setProperty("HastaKabulRef", ref);
    f->show();
    return f;
  }
  QWidget* Sekme(TFormHastaM3F& f, const char* name) { return f.findChild<QWidget*>(QLatin1String(name)); }
  void Goster(TFormHastaM3F& f, const char* tab)
  {
    f.PageControlIslem->setCurrentWidget(f.PageControlIslem->widget(0));
    f.PageControlIslem->setCurrentWidget(Sekme(f, tab));
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_hastam3fsekmeler"));
    Exec(QStringLiteral("insert into TBL_BOLUM (REF, ACK, MEDULA_BRANS_KODU) values (81, 'FİZİK TEDAVİ', '1800')"));
    Exec(QStringLiteral("insert into TBL_PERSONEL (REF, ADISOYADI, TIP, DURUM) values (81, 'DR. ALİ VELİ', 0, 0)"));
    // No MEDULA code: a save asks MEDULA nothing.
    Exec(QStringLiteral("insert into TBL_SOSYAL_GUVENCE (REF, ACK, SIRANO) values (82, 'ÜCRETLİ', 1)"));
    Exec(QStringLiteral("insert into TBL_KIMLIK (REF, TCKIMLIK, ADI, SOYADI, SOS_GUV_REF, EVADR1, EVTEL) "
                        "values (?, '12345678950', 'AYŞE', 'YILDIZ', 82, 'GAZİ MAH.', '0312 111 22 33')"),
         {kHasta});
  }
  void init()
  {
    for (const char* t : {"TBL_RAPOR", "TBL_RECETE", "TBL_RANDEVU", "TBL_ALINAN_HIZMET", "TBL_HSTKABUL"})
      Exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    CurrentUser.BransKodu.clear();
  }
  void cleanup() { SetPrinterChooser({}); }

  // Each line counts with its break; above 1000 the counter turns yellow; the doctor's note never counts.
  void letterCounter_data()
  {
    QTest::addColumn<QString>("sikayet");
    QTest::addColumn<QString>("hikaye");
    QTest::addColumn<QString>("not_");
    QTest::addColumn<int>("sayi");
    QTest::newRow("empty") << QString() << QString() << QString() << 0;
    QTest::newRow("abc") << QStringLiteral("abc") << QString() << QString() << 5;
    QTest::newRow("1000 with breaks") << Satirlar(9, 98) << Satirlar(1, 98) << QString() << 1000;
    QTest::newRow("1001") << Satirlar(9, 98) << Satirlar(1, 99) << QString() << 1001;
    QTest::newRow("the doctor's note") << QStringLiteral("abc") << QString() << Satirlar(20, 98) << 5;
  }
  void letterCounter()
  {
    QFETCH(QString, sikayet);
    QFETCH(QString, hikaye);
    QFETCH(QString, not_);
    QFETCH(int, sayi);
    Kabul(kKabul, QString(), QString(), QString());
    TFakePrompter p;
    auto f = Ac();
    Goster(*f, "TabSheetEpikriz");
    THastaM3FSekmeler* s = f->Sekmeler;
    Hastam3fsekmelerYaz(s->EpikrizMemolari.at(0), sikayet);
    Hastam3fsekmelerYaz(s->EpikrizMemolari.at(1), hikaye);
    Hastam3fsekmelerYaz(s->DoktorNotu, not_);
    QCOMPARE(s->HarfSayisi(), sayi);
    QCOMPARE(s->LabelToplamEpikriz->text(), QStringLiteral("     Toplam Harf Sayısı: ") + QLocale(QLocale::Turkish).toString(sayi));
    QCOMPARE(s->LabelToplamEpikriz->palette().color(QPalette::Window) == QColor(Qt::yellow), sayi > 1000);
    // Enter makes a new line inside a memo, and moves on again outside it.
    QVERIFY(!f->EnterAsTab);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(s->EpikrizMemolari.at(1), &out);
    QVERIFY(f->EnterAsTab);
  }

  // The record opens on its services: the texts are made with their tab, and until then the
  // counter counts the stored texts as the texts would show them.
  void letterCounterBeforeTheTexts()
  {
    Kabul(kKabul, QString(), QString(), QStringLiteral("AĞRI\nBAŞ"));  // its history "AĞRI\nBAŞ ÖYKÜ"
    TFakePrompter p;
    auto f = Ac();
    THastaM3FSekmeler* s = f->Sekmeler;
    QVERIFY(s->EpikrizMemolari.isEmpty());
    QVERIFY(!f->findChild<QPlainTextEdit*>(QStringLiteral("MemoSikayet")));
    QCOMPARE(s->HarfSayisi(), 27);
    QCOMPARE(s->LabelToplamEpikriz->text(), QStringLiteral("     Toplam Harf Sayısı: 27"));
    Goster(*f, "TabSheetEpikriz");
    QCOMPARE(s->EpikrizMemolari.size(), 9);
    QCOMPARE(s->EpikrizMemolari.at(1)->toPlainText(), QStringLiteral("AĞRI\nBAŞ ÖYKÜ"));
    QVERIFY(s->EpikrizMemolari.at(0)->isVisible());
    QCOMPARE(s->HarfSayisi(), 27);
    QCOMPARE(s->LabelToplamEpikriz->text(), QStringLiteral("     Toplam Harf Sayısı: 27"));
    QVERIFY(p.Messages.isEmpty());
  }

  // The texts as the doctor types them: Enter makes a new line, Tab goes on to the next text,
  // the counter follows the keys and F2 stores them.
  void textsTypedKeyByKey()
  {
    Kabul(kKabul, QString(), QString(), QString());
    TFakePrompter p;
    auto f = Ac();
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    Goster(*f, "TabSheetEpikriz");
    THastaM3FSekmeler* s = f->Sekmeler;
    QPlainTextEdit* sikayet = s->EpikrizMemolari.at(0);
    sikayet->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), sikayet);
    TypeText(sikayet, QStringLiteral("baş ağrısı"));
    QTest::keyClick(sikayet, Qt::Key_Return);
    TypeText(sikayet, QStringLiteral("ateş"));
    QTest::keyClick(sikayet, Qt::Key_Tab);
    QPlainTextEdit* hikaye = s->EpikrizMemolari.at(1);
    QCOMPARE(QApplication::focusWidget(), hikaye);
    TypeText(hikaye, QStringLiteral("iki gündür"));
    QCOMPARE(s->LabelToplamEpikriz->text(), QStringLiteral("     Toplam Harf Sayısı: 30"));
    QTest::keyClick(hikaye, Qt::Key_F2);
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join('|')));
    QCOMPARE(H(QStringLiteral("SIKAYET")).toString(), QStringLiteral("baş ağrısı\nateş"));
    QCOMPARE(H(QStringLiteral("HIKAYE")).toString(), QStringLiteral("iki gündür"));
  }

  void copyOldTexts_data()
  {
    QTest::addColumn<QString>("eskiTakip");    // the admission's previous follow-up
    QTest::addColumn<QString>("eskiSikayet");  // the old admission's text; null: no old admission
    QTest::addColumn<QString>("mesaj");
    QTest::addColumn<QString>("sonuc");
    QTest::newRow("copied") << QStringLiteral("T-OLD") << QStringLiteral("ESKİ AĞRI") << QString() << QStringLiteral("ESKİ AĞRI");
    QTest::newRow("empty old texts") << QStringLiteral("T-OLD") << QString(QLatin1String("")) << QString() << QString();
    QTest::newRow("no linked follow-up") << QString() << QStringLiteral("ESKİ AĞRI")
                                         << QStringLiteral("warning: Bu hastanın bağlı eski takibi yok!") << QStringLiteral("YENİ");
    QTest::newRow("nobody has it") << QStringLiteral("T-YOK") << QStringLiteral("ESKİ AĞRI")
                                   << QStringLiteral("warning: \"T-YOK\" nolu takip bulunamadı!") << QStringLiteral("YENİ");
  }
  void copyOldTexts()
  {
    QFETCH(QString, eskiTakip);
    QFETCH(QString, eskiSikayet);
    QFETCH(QString, mesaj);
    QFETCH(QString, sonuc);
    Kabul(kEski, QStringLiteral("T-OLD"), QString(), eskiSikayet.isEmpty() ? QString() : eskiSikayet);
    Kabul(kKabul, QStringLiteral("T-NEW"), eskiTakip, QStringLiteral("YENİ"));
    Exec(QStringLiteral("update TBL_HSTKABUL set DIGER_NOTLAR = 'NOT' where REF = ?"), {kKabul});
    TFakePrompter p;
    auto f = Ac();
    f->Sekmeler->ActionEpikrizKopyala->trigger();
    QCOMPARE(p.Messages.isEmpty() ? QString() : p.Messages.last(), mesaj);
    QCOMPARE(f->QueryF.FieldByName(QStringLiteral("SIKAYET")).AsString(), sonuc);
    f->Sekmeler->EpikrizHazirla();  // the texts made after the copy show it
    QCOMPARE(f->Sekmeler->EpikrizMemolari.at(0)->toPlainText(), sonuc);
    // All ten texts come over, the empty ones too; nothing is stored yet.
    if (mesaj.isEmpty()) {
      QCOMPARE(f->QueryF.FieldByName(QStringLiteral("DIGER_NOTLAR")).AsString(), QString());
      QCOMPARE(f->QueryF.FieldByName(QStringLiteral("HIKAYE")).AsString(), eskiSikayet.isEmpty() ? QString() : eskiSikayet + QStringLiteral(" ÖYKÜ"));
    } else {
      QCOMPARE(f->QueryF.FieldByName(QStringLiteral("DIGER_NOTLAR")).AsString(), QStringLiteral("NOT"));
    }
    QCOMPARE(H(QStringLiteral("SIKAYET")).toString(), QStringLiteral("YENİ"));
  }

  // "&Geçmiş" searches once while the patient stays; "Raporlar" and "E-Reçeteler" at every visit.
  void tabSearches()
  {
    Kabul(kKabul, QString(), QString(), QString());
    TFakePrompter p;
    auto f = Ac();
    THastaM3FSekmeler* s = f->Sekmeler;
    Goster(*f, "TabSheetGecmis");
    auto* gecmis = qobject_cast<TFormQueryG_V11*>(s->FormAlinanHizmetG.data());
    QVERIFY2(gecmis, "the past services list is embedded");
    QVERIFY(gecmis->QueryG.Active());
    QCOMPARE(gecmis->property("KimlikRef").toInt(), kHasta);
    QVERIFY(gecmis->BaslangicSartlari.startsWith(QStringLiteral("TBL_HSTKABUL.KIMLIK_REF = 0")));
    QVERIFY(gecmis->PanelFilter->isHidden());
    const int once = gecmis->QueryG.RecordCount();
    Exec(QStringLiteral("insert into TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, TRH) values (8201, ?, now())"), {kKabul});
    Goster(*f, "TabSheetGecmis");
    QCOMPARE(gecmis->QueryG.RecordCount(), once);
    for (const char* tab : {"TabSheetRaporlar", "TabSheetReceteler"}) {
      Goster(*f, tab);
      QPointer<QWidget>& w = QByteArray(tab) == "TabSheetRaporlar" ? s->FormRaporG : s->FormReceteG;
      auto* g = qobject_cast<TFormQueryG*>(w.data());
      QVERIFY2(g, tab);
      QVERIFY(g->QueryG.Active());
      // The prescriptions list narrows to the visit's own admission by itself.
      if (w == s->FormRaporG)
        QCOMPARE(g->BaslangicSartlari, QStringLiteral("  TBL_HSTKABUL.KIMLIK_REF = %1").arg(kHasta));
      else
        QCOMPARE(g->property("HastaKabulRef").toInt(), kKabul);
      g->QueryG.Close();
      Goster(*f, tab);
      QVERIFY2(g->QueryG.Active(), tab);
    }
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join('|')));
  }

  // The past services list makes the line's screen when a line is first opened from it, and
  // that screen shows the line chosen.
  void pastLineOpensItsScreen()
  {
    Kabul(kKabul, QString(), QString(), QString());
    Exec(QStringLiteral("insert into TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, TRH) values (8202, ?, now())"), {kKabul});
    auto sil = qScopeGuard([this] { Exec(QStringLiteral("delete from TBL_ALINAN_HIZMET where REF = 8202")); });
    TFakePrompter p;
    auto f = Ac();
    Goster(*f, "TabSheetGecmis");
    auto* gecmis = qobject_cast<TFormQueryG_V11*>(f->Sekmeler->FormAlinanHizmetG.data());
    QVERIFY(gecmis);
    QVERIFY(!gecmis->FormF);
    QVERIFY(gecmis->LocateRef(8202));
    QString acilan;
    int ref = 0;
    OnModal([&](QWidget* w) {
      acilan = QString::fromLatin1(w->metaObject()->className());
      if (auto* e = qobject_cast<TFormQueryF*>(w))
        ref = e->QueryF.FieldByName(QStringLiteral("REF")).AsInteger();
      if (auto* d = qobject_cast<QDialog*>(w))
        d->reject();
    });
    gecmis->ActionKayitDegistir->trigger();
    QCOMPARE(acilan, QStringLiteral("TFormAlinanHizmetF"));
    QCOMPARE(ref, 8202);
    QVERIFY(gecmis->FormF);
  }

  // Every tab of the visit record as the user meets it on choosing it: each action a key, no
  // two keys clashing, and Tab round its boxes, lists and buttons (an embedded list, such as
  // the prescriptions, among them) in reading order. (Alone it has no ribbon: the first day's
  // walk sees its tabs' letters clear of the main window's.)
  void everyTabByKeys()
  {
    Kabul(kKabul, QString(), QString(), QString());
    Exec(QStringLiteral("insert into TBL_RECETE (REF, HSTKABUL_REF, KIMLIK_REF, DOKTOR_REF, RECETE_TARIHI) values "
                        "(8401, ?, ?, 81, now())"),
         {kKabul, kHasta});
    TFakePrompter p;
    auto f = Ac();
    QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    QStringList kusurlar;
    for (int i = 0; i < f->PageControlIslem->count(); ++i) {
      if (!f->PageControlIslem->isTabVisible(i) || !f->PageControlIslem->isTabEnabled(i))
        continue;
      const QString ad = TusDenetimi::Ad(f->PageControlIslem->widget(i));
      f->PageControlIslem->setCurrentIndex(i);
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents();
      for (const QString& k : TusDenetimi::TusKusurlari(f.get(), f.get(), {}))
        kusurlar << ad + QStringLiteral(": ") + k;
      for (const QString& k : TusDenetimi::TabKusurlari(f.get()))
        kusurlar << ad + QStringLiteral(": ") + k;
    }
    QVERIFY2(f->findChild<TFormReceteG*>(QStringLiteral("FormReceteG")), "the prescriptions list is embedded");
    QVERIFY2(kusurlar.isEmpty(), qPrintable(kusurlar.join(QLatin1Char('\n'))));
  }

  // Both visit screens' "E-Reçeteler" tab lists the admission's own prescriptions (not the
  // patient's others), and a new prescription there belongs to the admission.
  void prescriptionsTab_data()
  {
    QTest::addColumn<bool>("muayene");
    QTest::newRow("visit record") << false;
    QTest::newRow("examination record") << true;
  }
  void prescriptionsTab()
  {
    QFETCH(bool, muayene);
    Kabul(kKabul, QString(), QString(), QString());
    Kabul(kEski, QString(), QString(), QString());
    Exec(QStringLiteral("insert into TBL_RECETE (REF, HSTKABUL_REF, KIMLIK_REF, DOKTOR_REF, RECETE_TARIHI) values "
                        "(8401, ?, ?, 81, now()), (8402, ?, ?, 81, now() - interval '1 day')"),
         {kKabul, kHasta, kEski, kHasta});
    TFakePrompter p;
    std::unique_ptr<QWidget> ekran;
    QTabWidget* sayfalar = nullptr;
    if (muayene) {
      auto f = std::make_unique<TFormPoliklinikF>(nullptr, m_dm.get());
      f->KayitDegistir(kKabul);
      f->show();
      sayfalar = f->PageControlIslem;
      ekran = std::move(f);
    } else {
      auto f = Ac();
      sayfalar = f->PageControlIslem;
      ekran = std::move(f);
    }
    sayfalar->setCurrentWidget(ekran->findChild<QWidget*>(QStringLiteral("TabSheetReceteler")));
    auto* g = ekran->findChild<TFormReceteG*>(QStringLiteral("FormReceteG"));
    QVERIFY2(g, "the prescriptions list is embedded");
    QCOMPARE(g->property("HastaKabulRef").toInt(), kKabul);
    QCOMPARE(g->QueryG.RecordCount(), 1);
    QCOMPARE(g->CurrentRef(), 8401);
    QVERIFY(g->PanelFilter->isHidden());
    QVERIFY(g->StatusBar->isHidden());
    QVERIFY(g->ActionKayitEkle->isEnabled());
    // The edit screen a new prescription opens on is given the admission.
    TKorDataSet* hstKabul = g->ReceteF->HstKabulDataSet;
    QVERIFY2(hstKabul, "the edit screen knows the admission");
    QCOMPARE(hstKabul->FieldByName(QStringLiteral("REF")).AsInteger(), kKabul);
    // Another visit of the tab reads the list again.
    Exec(QStringLiteral("insert into TBL_RECETE (REF, HSTKABUL_REF, KIMLIK_REF, DOKTOR_REF, RECETE_TARIHI) values "
                        "(8403, ?, ?, 81, now())"),
         {kKabul, kHasta});
    sayfalar->setCurrentIndex(0);
    sayfalar->setCurrentWidget(ekran->findChild<QWidget*>(QStringLiteral("TabSheetReceteler")));
    QCOMPARE(g->QueryG.RecordCount(), 2);
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join('|')));
  }

  // "Hizmet Kaydı" goes to the session's line; a line that is gone leaves the current one.
  void sessionServiceLine()
  {
    Kabul(kKabul, QString(), QString(), QString());
    Exec(QStringLiteral("insert into TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, TRH) values (8201, ?, now()), (8202, ?, now())"),
         {kKabul, kKabul});
    Exec(QStringLiteral("insert into TBL_RANDEVU (REF, HSTKABUL_REF, TIP, TRH, ALINAN_HIZMET_REF, GRUP_KODU1) values "
                        "(8301, ?, 1, now(), 9999, 'G1'), (8302, ?, 1, now(), 8202, 'G2'), (8303, ?, 0, now(), 8201, 'X')"),
         {kKabul, kKabul, kKabul});
    TFakePrompter p;
    auto f = Ac();
    THastaM3FSekmeler* s = f->Sekmeler;
    // The sessions are read when their tab shows.
    QVERIFY(!f->QSeans.Active());
    TKorQuery& hizmet = f->FrameMuayeneBilgisi->AlinanHizmetler();
    QVERIFY(hizmet.Locate(QStringLiteral("REF"), 8201));
    Goster(*f, "TabSheetSeanslar");
    QCOMPARE(f->QSeans.RecordCount(), 2);
    QVERIFY(s->GridSeans->editTriggers() == QAbstractItemView::NoEditTriggers);
    QVERIFY(!s->GridSeans->isColumnHidden(f->QSeans.FindField(QStringLiteral("GRUP_KODU1"))));
    QVERIFY(s->GridSeans->isColumnHidden(f->QSeans.FindField(QStringLiteral("ALINAN_HIZMET_REF"))));
    const int gone = f->QSeans.FieldByName(QStringLiteral("REF")).AsInteger() == 8301 ? 0 : 1;
    s->GridSeans->setCurrentIndex(s->GridSeans->model()->index(gone, 0));
    s->ActionSeansHizmetKaydi->trigger();
    QCOMPARE(f->PageControlIslem->currentWidget(), Sekme(*f, "TabSheetMedulaAyrinti"));
    QCOMPARE(hizmet.FieldByName(QStringLiteral("REF")).AsInteger(), 8201);
    Goster(*f, "TabSheetSeanslar");
    s->GridSeans->setCurrentIndex(s->GridSeans->model()->index(1 - gone, 0));
    s->ActionSeansHizmetKaydi->trigger();
    QCOMPARE(hizmet.FieldByName(QStringLiteral("REF")).AsInteger(), 8202);
    // The buttons without a behaviour here are shown disabled (the features' page is built
    // when it first shows).
    Goster(*f, "TabSheetOzellikler");
    QVERIFY(!f->findChild<QWidget*>(QStringLiteral("BtnSNET_PROTOKOL")));  // "Sağlık Net" too, not yet shown
    Goster(*f, "TabSheetSaglikNet");
    for (const char* b : {"BtnSeansEkle", "BtnSeansSil", "BtnSeansDegistir", "BtnOzellikEkle", "BtnSNET_PROTOKOL"})
      QVERIFY2(!f->findChild<QWidget*>(QLatin1String(b))->isEnabled(), b);
    // The numbers the senders write stay closed after the row is shown again.
    f->QueryFSrc->Refresh();
    for (const char* e : {"EditSNET_KLINIK_SIRA", "EditSNET_KAYIT_NO", "EditSNET_KAYIT_NO_GI", "EditMSVS_SONUC_ID"})
      QVERIFY2(f->findChild<QLineEdit*>(QLatin1String(e))->isReadOnly(), e);
    QVERIFY(!f->findChild<QLineEdit*>(QStringLiteral("EditSNET_PROTOKOL"))->isReadOnly());
  }

  // The features marked for display come with the patient's row, in their order, as one line;
  // the features' grids are made and read when their tab shows.
  void featuresAtOpening()
  {
    Kabul(kKabul, QString(), QString(), QString());
    Exec(QStringLiteral("delete from TBL_OZELLIKLER"));
    auto sil = qScopeGuard([this] { Exec(QStringLiteral("delete from TBL_OZELLIKLER")); });
    Exec(QStringLiteral("insert into TBL_OZELLIKLER (REF, DEGER_TIP, KART_TIP, KART_REF, SIRA, KOD, ACK, OTOMATIK_GOSTER, DEGER_ACK) "
                        "values (8401, 0, 1, ?, 2, 'K2', 'ALERJİ', 1, 'PENİSİLİN  '), (8402, 0, 1, ?, 1, 'K1', 'KAN GRUBU', 1, null), "
                        "(8403, 0, 1, ?, 3, 'K3', 'GİZLİ', 0, 'X'), (8404, 0, 2, ?, 0, 'K4', 'BAŞKA KART', 1, 'Y')"),
         {kHasta, kHasta, kHasta, kHasta});
    QStringList sent;
    m_dm->SetStatementRecorder([&sent](const QString& s) { sent << s; });
    auto f = Ac();
    m_dm->SetStatementRecorder({});
    QCOMPARE(f->LabelMesaj->text(), QStringLiteral("KAN GRUBU (K1) =  ALERJİ (K2) = PENİSİLİN"));
    QVERIFY(f->LabelMesaj->isVisibleTo(f.get()));
    QCOMPARE(sent.filter(QStringLiteral("TBL_OZELLIKLER.KART_TIP")), QStringList{});
    QVERIFY(!f->QOzellikler.Active());
    QVERIFY(!f->Sekmeler->GridOzellikler);
    Goster(*f, "TabSheetOzellikler");
    QVERIFY(f->Sekmeler->GridOzellikler);
    QCOMPARE(f->QOzellikler.RecordCount(), 3);
    // None shown: no line.
    Exec(QStringLiteral("update TBL_OZELLIKLER set OTOMATIK_GOSTER = 0"));
    auto g = Ac();
    QVERIFY(!g->LabelMesaj->isVisibleTo(g.get()));
  }

  // Printing needs a stored admission: a new one prints nothing and stores nothing.
  void printInsertedAdmission()
  {
    TFakePrompter p;
    int istenen = 0;
    SetPrinterChooser([&](QPrinter&, QString&, QWidget*, QString&) { return ++istenen, false; });
    auto f = std::make_unique<TFormHastaM3F>(nullptr, m_dm.get());
    f->YeniKayitAc();
    f->show();
    QCOMPARE(f->QueryF.State(), TDataSetState::dsInsert);
    for (QAction* a : {f->Sekmeler->ActionYazdirDogrudan, f->Sekmeler->ActionBarkod})
      a->trigger();
    QCOMPARE(istenen, 0);
    QCOMPARE(f->QueryF.State(), TDataSetState::dsInsert);
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_HSTKABUL")).toInt(), 0);
  }

  // A new admission opened with the barcode wish prints its label at once.
  void barcodeAtOpening()
  {
    Kabul(kKabul, QString(), QString(), QString());
    TFakePrompter p;
    QStringList istenen;
    PdfYaziciKur(istenen, [] { return QDir::temp().filePath(QStringLiteral("hastam3f-barkod.pdf")); });
    CurrentParam.Barkod_YaziciAdi.clear();
    auto f = std::make_unique<TFormHastaM3F>(nullptr, m_dm.get());
    f->IlkKayit = true;
    f->AcilistaBarkodYazdir = true;
    f->setProperty("HastaKabulRef", kKabul);
    f->show();
    QCOMPARE(istenen, QStringList{QString()});
    QCOMPARE(CurrentParam.Barkod_YaziciAdi, QStringLiteral("Etiket"));
    CurrentParam.Barkod_YaziciAdi.clear();
  }

  // A barcode design chosen in the menu on the button's arrow is the one printed.
  void chosenBarcodeDesign()
  {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
      QSKIP("pdftotext is missing (poppler-utils)");
    Kabul(kKabul, QString(), QString(), QString());
    TRM rm(*m_dm);
    RM = &rm;
    const QByteArray tasarim =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><report version=\"1\" name=\"Ozel\"><page paperWidth=\"50\" paperHeight=\"30\">"
        "<band kind=\"title\" name=\"B\" height=\"40\"><memo name=\"M\" text='ÖZEL ETİKET [FormHastaR_HastaKabul.\"REF\"]' "
        "width=\"170\" height=\"20\"/></band></page></report>";
    Exec(QStringLiteral("insert into TBL_RAPOR_DIZAYN (REF, ADI, DESIGN, VARSAYILAN, RAPOR_ID, ORIJINAL) values (8501, 'ÖZEL', ?, 0, 409, 0)"),
         {tasarim});
    TFakePrompter p;
    const QString pdf = QDir::temp().filePath(QStringLiteral("hastam3f-ozel.pdf"));
    QStringList istenen;
    PdfYaziciKur(istenen, [pdf] { return pdf; });
    {
      auto f = Ac();
      QPushButton* b = f->findChild<QPushButton*>(QStringLiteral("BtnBarkod"));
      QStringList tasarimlar;
      QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        for (QAction* a : menu->actions())
          tasarimlar << CaptionTemizle(a->text());
        for (QAction* a : menu->actions())
          if (CaptionTemizle(a->text()) == QStringLiteral("ÖZEL"))
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
      });
      QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->width() - 4, b->height() / 2));
      QVERIFY2(tasarimlar.contains(QStringLiteral("Tasarımı Değiştir")), qPrintable(tasarimlar.join(QLatin1Char('|'))));
      QCOMPARE(b->property("Tag").toInt(), 8501);
    }
    RM = nullptr;
    CurrentParam.Barkod_YaziciAdi.clear();
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished());
    QVERIFY2(QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("ÖZEL ETİKET 8001")), qPrintable(p.Messages.join('|')));
  }

  // The bottom buttons as a user clicks them. "Doğrudan Yazdır" stores what was typed, then
  // prints on the engine's printer, or, with none at all, asks once where and keeps that
  // printer; "Yazdır" shows the preview and asks for no printer; "Barkod" prints the label.
  void printButtons_data()
  {
    QTest::addColumn<QString>("yazici");  // the engine's printer; empty: the system's, if any
    QTest::newRow("engine's printer") << QStringLiteral("Lazer");
    QTest::newRow("none set") << QString();
  }
  void printButtons()
  {
    QFETCH(QString, yazici);
    Kabul(kKabul, QString(), QString(), QString());
    TFakePrompter p;
    QStringList istenen;
    PdfYaziciKur(
        istenen, [] { return QDir::temp().filePath(QStringLiteral("hastam3f-yazdir.pdf")); }, QStringLiteral("Seçilen"));
    SetKorCurrentPrinterName(yazici);
    CurrentParam.Barkod_YaziciAdi.clear();
    const auto geri = qScopeGuard([] {
      SetKorCurrentPrinterName({});
      CurrentParam.Barkod_YaziciAdi.clear();
    });
    const QString ilk = KorCurrentPrinterName();  // without a printer the dialog is asked
    auto f = Ac();
    f->Sekmeler->EpikrizHazirla();  // as its tab chosen makes them
    Hastam3fsekmelerYaz(f->Sekmeler->EpikrizMemolari.at(0), QStringLiteral("YAZILAN"));
    auto dugme = [&](const char* ad) { return f->findChild<QPushButton*>(QLatin1String(ad)); };
    QTest::mouseClick(dugme("BtnYazdirDogrudan"), Qt::LeftButton);
    QTest::mouseClick(dugme("BtnYazdirDogrudan"), Qt::LeftButton);
    QCOMPARE(istenen, (QStringList{ilk, ilk.isEmpty() ? QStringLiteral("Seçilen") : ilk}));
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join(QLatin1Char('|'))));
    QCOMPARE(H(QStringLiteral("SIKAYET")).toString(), QStringLiteral("YAZILAN"));
    QCOMPARE(f->QueryF.State(), TDataSetState::dsEdit);
    // "Yazdır", a button with the design menu on its arrow, previews when clicked.
    QString onizleme;
    OnModal([&](QWidget* w) {
      onizleme = QString::fromLatin1(w->metaObject()->className());
      qobject_cast<QDialog*>(w)->reject();
    });
    QTest::mouseClick(dugme("ButtonYazdir"), Qt::LeftButton);
    QCOMPARE(onizleme, QStringLiteral("TKorReportPreview"));
    QCOMPARE(istenen.size(), 2);
    QTest::mouseClick(dugme("BtnBarkod"), Qt::LeftButton);
    QCOMPARE(istenen.size(), 3);
    QCOMPARE(istenen.last(), QString());  // the label printer, asked for the first label
    QCOMPARE(CurrentParam.Barkod_YaziciAdi, QStringLiteral("Seçilen"));
  }

  void ftrReport_data()
  {
    QTest::addColumn<QString>("brans");
    QTest::addColumn<bool>("mevcut");  // a report of the follow-up exists
    QTest::newRow("another branch") << QStringLiteral("1000") << false;
    QTest::newRow("physiotherapy, new") << QStringLiteral("1800") << false;
    QTest::newRow("physiotherapy, existing") << QStringLiteral("1800") << true;
  }
  void ftrReport()
  {
    QFETCH(QString, brans);
    QFETCH(bool, mevcut);
    Kabul(kKabul, QStringLiteral("T-FTR"), QString(), QStringLiteral("AĞRI"));
    if (mevcut)
      Exec(QStringLiteral("insert into TBL_RAPOR (REF, TIP, MEDULA_TAKIP, ACIKLAMA) values (8401, 1, 'T-FTR', 'ESKİ RAPOR')"));
    CurrentUser.BransKodu = brans;
    CurrentParam.M3_Tesis_Kodu = 11069941;
    TFakePrompter p;
    auto f = Ac();
    f->Sekmeler->EpikrizHazirla();  // as its tab chosen makes them
    Hastam3fsekmelerYaz(f->Sekmeler->EpikrizMemolari.at(0), QStringLiteral("BEL AĞRISI"));
    QStringList gorulen;
    if (brans == QLatin1String("1800"))
      OnModal([&](QWidget* w) {
        auto* r = qobject_cast<TFormQueryF*>(w);
        QVERIFY(r);
        gorulen << w->metaObject()->className() << QString::number(int(r->QueryF.State()))
                << r->QueryF.FieldByName(QStringLiteral("ACIKLAMA")).AsString()
                << r->QueryF.FieldByName(QStringLiteral("TEDAVI_RAPOR_TURU")).AsString()
                << r->QueryF.FieldByName(QStringLiteral("HSTKABUL_REF")).AsString()
                << r->QueryF.FieldByName(QStringLiteral("TESIS_KODU")).AsString();
        r->QueryF.Cancel();
        r->reject();
      });
    f->ActionFtrRaporu->trigger();
    QCOMPARE(H(QStringLiteral("SIKAYET")).toString(), QStringLiteral("BEL AĞRISI"));
    QVERIFY(f->CloseAfterSave);
    if (brans != QLatin1String("1800")) {
      QVERIFY(gorulen.isEmpty());
    } else if (mevcut) {
      QCOMPARE(gorulen.value(0), QStringLiteral("TFormRaporF"));
      QCOMPARE(gorulen.value(2), QStringLiteral("ESKİ RAPOR"));
      QVERIFY(gorulen.value(1) != QString::number(int(TDataSetState::dsInsert)));
      QCOMPARE(gorulen.value(4), QString());
    } else {
      QCOMPARE(gorulen.value(1), QString::number(int(TDataSetState::dsInsert)));
      QCOMPARE(gorulen.value(2), QStringLiteral("ŞİKAYET: BEL AĞRISI  HİKAYE: AĞRI ÖYKÜ  "));
      QCOMPARE(gorulen.value(3), QStringLiteral("5"));
      QCOMPARE(gorulen.value(4), QString::number(kKabul));
      QCOMPARE(gorulen.value(5), QStringLiteral("11069941"));
    }
    // The next save closes the screen.
    Hastam3fsekmelerYaz(f->Sekmeler->EpikrizMemolari.at(0), QStringLiteral("SONRA"));
    QVERIFY(f->ActionKaydetExecute());
    QVERIFY(!f->isVisible());
    QCOMPARE(H(QStringLiteral("SIKAYET")).toString(), QStringLiteral("SONRA"));
  }

  // A refused save stops the report: the typed texts stay in the row, in edit.
  void ftrReportRefusedSave()
  {
    Kabul(kKabul, QStringLiteral("T-FTR"), QString(), QStringLiteral("AĞRI"));
    CurrentUser.BransKodu = QStringLiteral("1800");
    TFakePrompter p;
    auto f = Ac();
    f->Sekmeler->EpikrizHazirla();  // as its tab chosen makes them
    Hastam3fsekmelerYaz(f->Sekmeler->EpikrizMemolari.at(0), QStringLiteral("YAZILAN"));
    Goster(*f, "TabSheetSaglikNet");  // the time's box, made with its tab
    auto* saat = f->findChild<QLineEdit*>(QStringLiteral("EditSAAT1"));
    saat->setText(QStringLiteral("25:70"));
    emit saat->textEdited(saat->text());
    f->ActionFtrRaporu->trigger();
    QCOMPARE(p.Messages.value(0), QStringLiteral("error: \"Saat\" alanına girilen 25:70 geçerli bir saat değil: saati ss:dd "
                                                 "olarak yazın, örneğin 08:30."));
    QCOMPARE(p.Messages.size(), 1);
    QCOMPARE(f->QueryF.State(), TDataSetState::dsEdit);
    QCOMPARE(f->QueryF.FieldByName(QStringLiteral("SIKAYET")).AsString(), QStringLiteral("YAZILAN"));
    QCOMPARE(H(QStringLiteral("SIKAYET")).toString(), QStringLiteral("AĞRI"));
    QVERIFY(!f->CloseAfterSave);
    // Without a follow-up there is no report.
    p.Messages.clear();
    Exec(QStringLiteral("update TBL_HSTKABUL set MEDULA_TAKIP_NO = null where REF = ?"), {kKabul});
    f->KayitDegistir(kKabul);
    QCOMPARE(saat->text(), QStringLiteral("09:30"));  // the row opened again, as stored
    f->ActionFtrRaporu->trigger();
    QCOMPARE(p.Messages, QStringList{QStringLiteral("warning: Provizyonsuz hastaya buradan rapor düzenleyemezsiniz!")});
  }

  // Bad input of the tabs: a message naming the field, nothing written.
  void badInput_data()
  {
    QTest::addColumn<QString>("kutu");
    QTest::addColumn<QString>("metin");
    QTest::addColumn<QString>("alan");  // named in the message
    QTest::newRow("time") << QStringLiteral("EditSAAT1") << QStringLiteral("9:7x") << QStringLiteral("Saat");
    QTest::newRow("no date") << QStringLiteral("EditTRH1") << QString() << QStringLiteral("Tarih");
    QTest::newRow("long complaint") << QStringLiteral("MemoSikayet") << QString(1001, QLatin1Char('x')) << QStringLiteral("SIKAYET");
    QTest::newRow("long protocol") << QStringLiteral("EditSNET_PROTOKOL") << QString(41, QLatin1Char('7')) << QStringLiteral("'Klinik No/Protokol No'");
  }
  void badInput()
  {
    QFETCH(QString, kutu);
    QFETCH(QString, metin);
    QFETCH(QString, alan);
    Kabul(kKabul, QString(), QString(), QStringLiteral("AĞRI"));
    TFakePrompter p;
    auto f = Ac();
    Goster(*f, "TabSheetSaglikNet");
    f->Sekmeler->EpikrizHazirla();  // the complaint's text, made as its tab is chosen
    QWidget* w = f->findChild<QWidget*>(kutu);
    QVERIFY(w);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
      e->setText(metin);
      emit e->textEdited(metin);
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
      Hastam3fsekmelerYaz(m, metin);
    } else if (auto* d = qobject_cast<QDateTimeEdit*>(w)) {
      d->setDateTime(d->minimumDateTime());  // the box emptied
    }
    f->ActionKaydet->trigger();
    QVERIFY2(p.Messages.size() == 1 && p.Messages.first().startsWith(QStringLiteral("error: ")) && p.Messages.first().contains(alan, Qt::CaseInsensitive),
             qPrintable(p.Messages.join('|')));
    QCOMPARE(H(QStringLiteral("SIKAYET")).toString(), QStringLiteral("AĞRI"));
    QCOMPARE(H(QStringLiteral("SAAT")).toString(), QStringLiteral("09:30"));
    QVERIFY(!H(QStringLiteral("TRH")).isNull());
  }

  // A closing saved from "Taburcu" shows on the visit record at once, and a later save of the
  // record keeps the admission closed.
  void afterTaburcu()
  {
    Kabul(kKabul, QString(), QString(), QString());
    TFakePrompter p;
    auto f = Ac();
    OnModal([&](QWidget* w) {
      // The closing screen stores its closing, as its "Kaydet" does, and returns 1.
      m_dm->AppConnection.Exec(QStringLiteral("UPDATE TBL_HSTKABUL SET DURUM = 1, KAPATMA_TRH = ?, KAPATMA_SAAT = '16:30' WHERE REF = ?"),
                               {QDateTime(QDate::currentDate(), QTime(0, 0)), kKabul});
      qobject_cast<QDialog*>(w)->done(1);
    });
    f->Sekmeler->ActionTaburcu->trigger();
    QCOMPARE(f->QueryF.FieldByName(QStringLiteral("DURUM")).AsInteger(), 1);
    QCOMPARE(f->QueryF.FieldByName(QStringLiteral("KAPATMA_SAAT")).AsString(), QStringLiteral("16:30"));
    f->Sekmeler->EpikrizHazirla();  // as its tab chosen makes them
    Hastam3fsekmelerYaz(f->Sekmeler->EpikrizMemolari.at(0), QStringLiteral("TABURCU SONRASI"));
    QVERIFY2(f->ActionKaydetExecute(), qPrintable(p.Messages.join('\n')));
    QCOMPARE(H(QStringLiteral("SIKAYET")).toString(), QStringLiteral("TABURCU SONRASI"));
    QCOMPARE(H(QStringLiteral("DURUM")).toInt(), 1);
    QCOMPARE(H(QStringLiteral("KAPATMA_SAAT")).toString(), QStringLiteral("16:30"));
  }

  // "Taburcu" and "Vezne" hand the admission over; the cash desk follows the user's rights.
  void handOver()
  {
    Kabul(kKabul, QString(), QString(), QString());
    TFakePrompter p;
    auto anaMenu = AnaMenuHaklariyla(*m_dm, {});  // a user without the cash desk
    auto f = Ac();
    QVERIFY(f->findChild<QPushButton*>(QStringLiteral("BtnVezne"))->isHidden());
    QVERIFY(f->findChild<QPushButton*>(QStringLiteral("BtnTaburcu"))->isEnabled());
    f->Sekmeler->EpikrizHazirla();  // as its tab chosen makes them
    Hastam3fsekmelerYaz(f->Sekmeler->EpikrizMemolari.at(0), QStringLiteral("TABURCU ÖNCESİ"));
    QStringList gorulen;
    OnModal([&](QWidget* w) {
      auto* k = qobject_cast<TFormQueryF*>(w);
      gorulen << w->metaObject()->className() << w->property("HastaKabulRef").toString()
              << (k ? k->QueryF.FieldByName(QStringLiteral("REF")).AsString() : QString());
      qobject_cast<QDialog*>(w)->reject();
    });
    f->Sekmeler->ActionTaburcu->trigger();
    QCOMPARE(gorulen, (QStringList{QStringLiteral("TFormHastaKapatF"), QString::number(kKabul), QString::number(kKabul)}));
    QCOMPARE(H(QStringLiteral("SIKAYET")).toString(), QStringLiteral("TABURCU ÖNCESİ"));
    gorulen.clear();
    OnModal([&](QWidget* w) {
      gorulen << w->metaObject()->className() << w->property("HstKabulRef").toString();
      qobject_cast<QDialog*>(w)->reject();
    });
    f->Sekmeler->ActionVezne->trigger();
    QCOMPARE(gorulen, (QStringList{QStringLiteral("TFormVezneF"), QString::number(kKabul)}));
    gorulen.clear();
    OnModal([&](QWidget* w) {
      auto* l = qobject_cast<TFormQueryF*>(w);
      gorulen << w->metaObject()->className() << (l ? l->QueryF.FieldByName(QStringLiteral("REF")).AsString() : QString());
      qobject_cast<QDialog*>(w)->reject();
    });
    f->Sekmeler->ActionLabSonuc->trigger();
    QCOMPARE(gorulen, (QStringList{QStringLiteral("TFormLaboratuvarF"), QString::number(kKabul)}));
    anaMenu->MenuYukle({QStringLiteral("ActionVezneIslemleri")});
    f->FormShow();
    QVERIFY(!f->findChild<QPushButton*>(QStringLiteral("BtnVezne"))->isHidden());
  }
};

QTEST_MAIN(test_hastam3fsekmeler)
#include "test_hastam3fsekmeler.moc"
