// A receptionist's first day, key by key on the registered screens over the demonstration
// centre, with the program's look: Tab round the patient file opened from the patient list, the
// service's group boxes that take no typing, the cash desk's two balances agreeing,
// an appointment in a department of 15-minute slots, and the room above the Turkish capitals
// of the patient file's captions.
#include "KayitliEkran.h"
#include "TestSql.h"
#include "CariHesap.h"
#include "CurrentParam.h"
#include "DemoData.h"
#include "FakeUser.h"
#include "HizmetF.h"
#include "KimlikF.h"
#include "KimlikG.h"
#include "KorBars.h"
#include "KorStil.h"
#include "OnModal.h"
#include "RandevuF.h"
#include "ScreenRegistry.h"
#include "VezneF.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QTableView>
#include <QScopeGuard>
#include <QTest>

namespace {
void Tikla(QTableView* g, int satir)
{
  int c = 0;
  while (g->isColumnHidden(c))
    ++c;
  const QRect r = g->visualRect(g->model()->index(satir, c));
  QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
}

// How far the highest mark of the text's first line stands below the top of the widget
// that draws the text in Rect with Flags (negative: cut off).
int UstPay(const QFont& font, const QRect& rect, int flags, const QString& text)
{
  const QFontMetrics fm(font);
  const QRect metin = fm.boundingRect(rect, flags, text);
  return metin.top() + fm.ascent() + fm.tightBoundingRect(text.section(QLatin1Char('\n'), 0, 0)).top();
}

// The text of the list's cell under the column captioned so.
QString Hucre(QTableView* g, int satir, const QString& baslik)
{
  const QAbstractItemModel* m = g->model();
  for (int c = 0; c < m->columnCount(); ++c)
    if (m->headerData(c, Qt::Horizontal).toString() == baslik)
      return m->index(satir, c).data().toString();
  return QStringLiteral("<%1 yok>").arg(baslik);
}
}  // namespace

class test_ilkgun : public QObject, TTestSql {
  Q_OBJECT
  DemoData::TSummary m_demo;


private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_ilkgun"));
    m_demo = DemoData::Load(*m_dm, {QDate::currentDate()});
    // As the program starts.
    GridTextsYukle();
    KorStilKur();
    CurrentUser.Ref = m_demo.DemoUserRef;
    CurrentUser.UserType = 2;
  }

  // F2 in the patient list opens the patient file over it as a window of its own (the list's
  // edit screen is modal). In it, Tab after "Vazgeç" comes back to "TC Kimlik No" and never
  // leaves the file; Shift+Tab goes the other way round.
  void patientFileTabGoesRound()
  {
    TFakePrompter p;
    auto g = Ekran<TFormKimlikG>("TFormKimlikG");
    QVERIFY(g);
    QVERIFY(Goster(g.get()));
    const QString soyadi = Value(QStringLiteral("SELECT SOYADI FROM TBL_KIMLIK ORDER BY REF LIMIT 1")).toString();
    g->EditArama->setFocus();
    TypeText(g->EditArama, soyadi);
    QTest::keyClick(g->EditArama, Qt::Key_Return);
    QTRY_VERIFY(g->QueryG.Active() && !g->QueryG.IsEmpty());
    Tikla(g->DBGrid, 0);
    bool yuruldu = false;
    OnModal([&](QWidget* w) {
      auto* f = qobject_cast<TFormKimlikF*>(w);
      QVERIFY(f);
      const auto kapat = qScopeGuard([f] { f->reject(); });
      // The window it opened in is the one typed into.
      f->activateWindow();
      QApplication::setActiveWindow(f);
      QTRY_VERIFY(f->isActiveWindow());
      QVERIFY(f->cxDBButtonEdit1->isVisible());
      QTest::mouseClick(f->cxDBButtonEdit1, Qt::LeftButton);
      QCOMPARE(QApplication::focusWidget(), f->cxDBButtonEdit1);
      QStringList yol;
      QWidget* onceki = nullptr;
      for (int i = 0; i < 80; ++i) {
        onceki = QApplication::focusWidget();
        QTest::keyClick(onceki, Qt::Key_Tab);
        QWidget* k = QApplication::focusWidget();
        yol << (k ? k->objectName() : QStringLiteral("-"));
        QVERIFY2(k && f->isAncestorOf(k), qPrintable(yol.join(QLatin1Char(' '))));
        if (k == f->cxDBButtonEdit1)
          break;
      }
      QVERIFY2(QApplication::focusWidget() == f->cxDBButtonEdit1, qPrintable(yol.join(QLatin1Char(' '))));
      QCOMPARE(onceki, f->BtnVazgec);
      QTest::keyClick(f->cxDBButtonEdit1, Qt::Key_Backtab, Qt::ShiftModifier);
      QCOMPARE(QApplication::focusWidget(), f->BtnVazgec);
      yuruldu = true;
    });
    QTest::keyClick(g->DBGrid, Qt::Key_F2);
    QVERIFY(yuruldu);
    QVERIFY(!g->findChild<TFormKimlikF*>() || !g->findChild<TFormKimlikF*>()->isVisible());
    QVERIFY2(p.Messages.filter(QStringLiteral("error: ")).isEmpty(), qPrintable(p.Messages.join(QLatin1Char('\n'))));
  }

  // The group of a service is chosen only with "…": its boxes take no typing and look it.
  void serviceGroupBoxesTakeNoTyping()
  {
    TFakePrompter p;
    const int hizmet = Value(QStringLiteral("SELECT REF FROM TBL_HIZMET WHERE KOD = '520030'")).toInt();
    const int grup = Value(QStringLiteral("SELECT HIZMET_GRUP_REF FROM TBL_HIZMET WHERE REF = ?"), {hizmet}).toInt();
    const QString baska = Value(QStringLiteral("SELECT KOD FROM TBL_HIZMET_GRUP WHERE REF <> ? ORDER BY REF LIMIT 1"), {grup}).toString();
    QVERIFY(!baska.isEmpty());
    auto f = Ekran<TFormHizmetF>("TFormHizmetF");
    QVERIFY(f);
    QVERIFY(f->KayitDegistir(hizmet));
    QVERIFY(Goster(f.get()));
    const QString kod = f->EditGrupKod->text();
    QVERIFY(!kod.isEmpty());
    QTest::mouseClick(f->EditGrupKod, Qt::LeftButton);
    TypeText(f->EditGrupKod, baska);
    QTest::keyClick(f->EditGrupKod, Qt::Key_Tab);
    QCOMPARE(f->EditGrupKod->text(), kod);
    QVERIFY(f->EditGrupKod->isReadOnly());
    // Painted in the window's colour, where a box that takes typing has the base colour.
    const auto zemin = [](QLineEdit* e) {
      const QImage im = e->grab().toImage();
      return im.pixelColor(im.width() - 5, im.height() / 2);
    };
    QCOMPARE(zemin(f->EditGrupKod), f->EditGrupKod->palette().color(QPalette::Window));
    QCOMPARE(zemin(f->EditACK), f->EditACK->palette().color(QPalette::Base));
    f->ActionKaydet->trigger();
    QCOMPARE(Value(QStringLiteral("SELECT HIZMET_GRUP_REF FROM TBL_HIZMET WHERE REF = ?"), {hizmet}).toInt(), grup);
  }

  // "Hesap Durumu" and the list's footer give one balance, and a payment row holds none of
  // it: as loaded, after a part of the debt collected, after a credit note.
  void cashDeskBalancesAgree_data()
  {
    QTest::addColumn<bool>("odenmis");  // an admission whose debt was collected, else one still owing
    QTest::addColumn<int>("asagi");     // Down presses in "İşlem Türü" from "Hastadan tahsilat"; -1 saves nothing
    QTest::newRow("paid, as loaded") << true << -1;
    QTest::newRow("owing, as loaded") << false << -1;
    QTest::newRow("owing, a part collected") << false << 0;
    QTest::newRow("owing, a credit note") << false << 2;
  }
  void cashDeskBalancesAgree()
  {
    QFETCH(bool, odenmis);
    QFETCH(int, asagi);
    TFakePrompter p;
    const QString tahsil = QStringLiteral("EXISTS (SELECT 1 FROM TBL_CHISLEM T WHERE T.CARI_REF = C.CARI_REF AND T.TIP = 10)");
    const int hk = Value(QStringLiteral("SELECT MAX(C.CARI_REF) FROM TBL_CHISLEM C WHERE C.TIP = 0 AND C.BORC > 5 AND %1%2")
                             .arg(odenmis ? QString() : QStringLiteral("NOT "), tahsil))
                       .toInt();
    QVERIFY(hk > 0);
    auto f = Ekran<TFormVezneF>("TFormVezneF");
    QVERIFY(f);
    QVERIFY(Goster(f.get()));
    QTest::mouseClick(f->EditCHKod, Qt::LeftButton);
    TypeText(f->EditCHKod, QString::number(hk));
    QTest::keyClick(f->EditCHKod, Qt::Key_Return);
    QTRY_COMPARE(f->EditCHKod->text(), QString::number(hk));
    QVERIFY(f->GridHesap->model()->rowCount() > 0);
    if (asagi >= 0) {
      f->ComboIslemTipi->setFocus();
      for (int i = 0; i < asagi; ++i)
        QTest::keyClick(f->ComboIslemTipi, Qt::Key_Down);
      f->EditTutar->setFocus();
      f->EditTutar->selectAll();
      TypeText(f->EditTutar, QStringLiteral("5"));
      QTest::keyClick(f->EditTutar, Qt::Key_F2);
      QTRY_COMPARE(p.Last(), QStringLiteral("info: Kayıt eklendi!"));
    }
    const QString bakiye = f->EditBakiye->text();
    QCOMPARE(QLocale(QLocale::Turkish).toDouble(bakiye), CariHesap::HastaKabulBakiye(*m_dm, hk).Bakiye);
    QVERIFY2(f->LabelHesapToplam->text().endsWith(QStringLiteral("Bakiye: ") + bakiye), qPrintable(f->LabelHesapToplam->text()));
    int odemeler = 0;
    for (int r = 0; r < f->GridHesap->model()->rowCount(); ++r)
      if (Hucre(f->GridHesap, r, QStringLiteral("İşlem Türü")) == QLatin1String("Hastadan tahsilat")) {
        ++odemeler;
        const QString b = Hucre(f->GridHesap, r, QStringLiteral("Bakiye"));
        bool ok = false;
        QVERIFY2(QLocale(QLocale::Turkish).toDouble(b, &ok) == 0 && ok, qPrintable(b));
      }
    QCOMPARE(odemeler > 0, odenmis || asagi == 0);
  }

  // Booked by typing in a department of 15-minute slots while the centre's own period is 5:
  // the appointment lasts one slot of the department.
  void appointmentLastsTheDepartmentsSlot()
  {
    TFakePrompter p;
    CurrentParam.RandevuPeriyodu = 5;
    CurrentParam.RandevuBaslangic = QDateTime(QDate(1899, 12, 30), QTime(9, 0));
    CurrentParam.RandevuBitis = QDateTime(QDate(1899, 12, 30), QTime(12, 0));
    QCOMPARE(Value(QStringLiteral("SELECT COUNT(*) FROM TBL_BOLUM WHERE RANDEVU_PERIYOT <> 15")).toInt(), 0);
    auto f = Ekran<TFormRandevuF>("TFormRandevuF");
    QVERIFY(f);
    f->YeniKayitAc();
    QVERIFY(Goster(f.get()));
    Tikla(f->GridPersonel, 0);
    QTRY_VERIFY(f->QSaat.RecordCount() > 1);
    QCOMPARE(f->QSaat.ValueAt(1, f->QSaat.FindField(QStringLiteral("SAAT"))).toString(), QStringLiteral("09:15"));
    Tikla(f->GridSaat, 0);
    QTest::mouseClick(f->EditADI, Qt::LeftButton);
    TypeText(f->EditADI, QStringLiteral("İLKGÜN"));
    QTest::mouseClick(f->BtnKaydet, Qt::LeftButton);
    QSqlQuery q = m_dm->AppConnection.Exec(QStringLiteral("SELECT TRH, TRH_BITIS FROM TBL_RANDEVU WHERE ADI = 'İLKGÜN'"));
    QVERIFY2(q.next(), qPrintable(p.Messages.join(QLatin1Char('|'))));
    QCOMPARE(q.value(0).toDateTime().time(), QTime(9, 0));
    QCOMPARE(q.value(1).toDateTime(), q.value(0).toDateTime().addSecs(15 * 60));
  }

  // The dots of "İletişim" and the marks of "Özgeçmiş" stand inside the widgets that draw
  // them, as in a message box's first line.
  void turkishCapitalsKeepTheirMarks()
  {
    const int kimlik = Value(QStringLiteral("SELECT MIN(REF) FROM TBL_KIMLIK")).toInt();
    auto f = Ekran<TFormKimlikF>("TFormKimlikF");
    QVERIFY(f);
    QVERIFY(f->KayitDegistir(kimlik));
    QVERIFY(Goster(f.get()));
    QStringList bakilan;
    for (QGroupBox* g : f->findChildren<QGroupBox*>()) {
      if (!g->title().startsWith(QStringLiteral("İ")))
        continue;
      QStyleOptionGroupBox o;
      o.initFrom(g);
      o.text = g->title();
      o.textAlignment = g->alignment();
      o.lineWidth = 1;
      o.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
      const QRect r = g->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, g);
      // The caption and any other Turkish capital in its place.
      for (const QString& t : {g->title(), QStringLiteral("Ö")})
        QVERIFY2(UstPay(g->font(), r, Qt::AlignLeft | int(g->alignment()), t) >= 0, qPrintable(t));
      bakilan << g->title();
    }
    for (QLabel* l : f->findChildren<QLabel*>()) {
      if (!l->text().startsWith(QStringLiteral("Ö")))
        continue;
      if (f->cxPageControl1->indexOf(l->parentWidget()) >= 0)
        f->cxPageControl1->setCurrentWidget(l->parentWidget());
      QTRY_VERIFY(l->isVisible());
      QVERIFY2(UstPay(l->font(), l->contentsRect(), int(l->alignment()), l->text()) >= 0, qPrintable(l->text()));
      bakilan << l->text();
    }
    QVERIFY2(bakilan.contains(QStringLiteral("İletişim")) && bakilan.contains(QStringLiteral("Özgeçmiş")),
             qPrintable(bakilan.join(QLatin1Char(' '))));

    QMessageBox m(QMessageBox::Information, QStringLiteral("Bilgi"), QStringLiteral("İletişim bilgisi yok.\nÖzgeçmiş boş."));
    m.show();
    auto* l = m.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(l);
    QTRY_VERIFY(l->isVisible());
    QVERIFY(UstPay(l->font(), l->contentsRect(), int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0), l->text()) >= 0);
  }
};

QTEST_MAIN(test_ilkgun)
#include "test_ilkgun.moc"
