// The diagnoses of an admission: adding from the ICD search, the same-day check, the
// admission's lists, the notifiable-disease form and a list too long for its column.
#include "BzbhF.h"
#include "Orj.h"
#include "FakeUser.h"
#include "TestSql.h"
#include "TanilarG.h"
#include "TanilarF.h"
#include "Tuslar.h"
#include "IcdTanimG.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

namespace {
constexpr int kHasta = 700;
constexpr int kPersonel = 705;
// Admissions of the patient: two today, one yesterday, one for the lists.
constexpr int kKabul = 710, kKabulAyniGun = 711, kKabulDun = 712, kKabulListe = 713;
constexpr int kJ10 = 720, kR50 = 721, kA00 = 722;
}  // namespace

class TestTanilar : public QObject, TTestSql {
  Q_OBJECT
  QStringList Rows(const QString& sql, const QVariantList& p = {})
  {
    QStringList r;
    QSqlQuery q = m_dm->AppConnection.Exec(sql, p);
    while (q.next())
      r << q.value(0).toString();
    return r;
  }
  // Types the text over in the search box; once the pause has passed and the ICD grid is
  // filled, Down moves to the code.
  static void Ara(TFormTanilarG& g, const QString& kod)
  {
    g.EditArama->setFocus();
    QTest::keyClick(g.EditArama, Qt::Key_A, Qt::ControlModifier);
    TypeText(g.EditArama, kod);
    const QString aranan = kod.toUpper();
    QCOMPARE(g.EditArama->text(), aranan);
    QTRY_VERIFY(g.SonTusaBasma.isNull() && g.QIcd.Active() && g.QIcd.RecordCount() > 0);
    for (int i = 0; i < g.QIcd.RecordCount() && g.QIcd.FieldByName(QStringLiteral("KOD")).AsString() != aranan; ++i)
      QTest::keyClick(g.EditArama, Qt::Key_Down);
    QCOMPARE(g.QIcd.FieldByName(QStringLiteral("KOD")).AsString(), aranan);
  }
  // Enter in the search box adds the code found.
  static void Ekle(TFormTanilarG& g, const QString& kod)
  {
    Ara(g, kod);
    QTest::keyClick(g.EditArama, Qt::Key_Return);
  }
  // The diagnosis screen on one admission, shown as a screen of its own.
  static std::unique_ptr<TFormTanilarG> Ekran(int kabul)
  {
    auto g = std::make_unique<TFormTanilarG>();
    g->HstKabulRef = kabul;
    g->show();
    return g;
  }
  // Runs Step on the notification form once it is up.
  static void OnBzbh(std::function<void(TFormBzbhF*)> Step)
  {
    QTimer::singleShot(20, [Step] {
      if (auto* f = qobject_cast<TFormBzbhF*>(QApplication::activeModalWidget()))
        Step(f);
      else
        OnBzbh(Step);
    });
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_tanilar"));
    const QDateTime bugun(m_dm->ServerDate().date(), QTime(0, 0));
    Exec(QStringLiteral("INSERT INTO TBL_KIMLIK (REF, ADI, SOYADI, TCKIMLIK) VALUES (?, 'Ayşe', 'Yılmaz', '10000000146')"), {kHasta});
    Exec(QStringLiteral("INSERT INTO TBL_PERSONEL (REF, ADISOYADI, SOYADI, UNVAN) VALUES (?, 'Mehmet', 'Demir', 'Uzm. Dr.')"),
         {kPersonel});
    for (const auto& [ref, trh] : {std::pair{kKabul, bugun}, std::pair{kKabulAyniGun, bugun.addSecs(3600)},
                                   std::pair{kKabulDun, bugun.addDays(-1)}, std::pair{kKabulListe, bugun.addDays(-2)}})
      Exec(QStringLiteral("INSERT INTO TBL_HSTKABUL (REF, KIMLIK_REF, TRH) VALUES (?, ?, ?)"), {ref, kHasta, trh});
    for (const auto& [ref, kod, ack, bzbh] : {std::tuple{kJ10, "J10", "Grip", 0}, std::tuple{kR50, "R50", "Ateş", 0},
                                              std::tuple{kA00, "A00", "Kolera", 1}})
      Exec(QStringLiteral("INSERT INTO TBL_ICD_KODLARI (REF, KOD, ACK, BZBH) VALUES (?, ?, ?, ?)"),
           {ref, QLatin1String(kod), QString::fromUtf8(ack), bzbh});
    CurrentUser.Ref = kPersonel;
  }

  // A new diagnosis with an unknown or no ICD code is refused at its save in Turkish, naming
  // the box, however the code box was left before; nothing reaches the table.
  void kodsuzTaniKaydedilmez_data()
  {
    QTest::addColumn<QString>("kod");
    QTest::addColumn<bool>("tab");  // the box left with Tab before F2
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown, left") << "XX9" << true << "error: ICD kodu bulunamadı!";
    QTest::newRow("unknown") << "XX9" << false << "error: ICD kodu bulunamadı!";
    QTest::newRow("none") << "" << false << "error: \"Icd Kodu\" boş bırakılamaz!";
  }
  void kodsuzTaniKaydedilmez()
  {
    QFETCH(QString, kod);
    QFETCH(bool, tab);
    QFETCH(QString, message);
    const int once = Value(QStringLiteral("SELECT count(*) FROM TBL_TANILAR")).toInt();
    TFakePrompter p;
    TFormTanilarF f;
    f.HstKabulRef = kKabul;
    f.YeniKayitAc();
    f.show();
    QVERIFY(EtkinPencere(&f));
    f.EditIcdKod->setFocus();
    QTest::keyClicks(f.EditIcdKod, kod);
    if (tab) {
      QTest::keyClick(f.EditIcdKod, Qt::Key_Tab);
      QCOMPARE(p.Last(), message);
      p.Messages.clear();
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QCOMPARE(p.Messages, QStringList{message});
    QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM TBL_TANILAR")).toInt(), once);
    f.ActionVazgecExecute();
  }

  // The code box's "..." is no stop of Tab: Tab from the code goes on to the next box. F4 or
  // Alt+Down in the code box opens the ICD picker on what was typed (the part typed is not
  // refused on the way), and the chosen code fills the box.
  void icdKutusundanSecici_data()
  {
    QTest::addColumn<int>("tus");
    QTest::addColumn<int>("ek");
    QTest::newRow("F4") << int(Qt::Key_F4) << int(Qt::NoModifier);
    QTest::newRow("Alt+Down") << int(Qt::Key_Down) << int(Qt::AltModifier);
  }
  void icdKutusundanSecici()
  {
    QFETCH(int, tus);
    QFETCH(int, ek);
    TFakePrompter p;
    TFormTanilarF f;
    f.HstKabulRef = kKabul;
    f.YeniKayitAc();
    f.show();
    QVERIFY(EtkinPencere(&f));
    QCOMPARE(f.ButtonIcdSec->focusPolicy(), Qt::ClickFocus);
    QVERIFY2(f.ButtonIcdSec->toolTip().endsWith(QStringLiteral("(F4)")), qPrintable(f.ButtonIcdSec->toolTip()));
    f.EditIcdKod->setFocus();
    QTest::keyClick(f.EditIcdKod, Qt::Key_Tab);
    QWidget* sonraki = QApplication::focusWidget();
    QVERIFY(sonraki && sonraki != f.ButtonIcdSec && sonraki != f.EditIcdKod);
    QCOMPARE(sonraki->objectName(), QStringLiteral("EditMEDULA_OZEL_DURUM"));
    f.EditIcdKod->setFocus();
    QTest::keyClicks(f.EditIcdKod, QStringLiteral("R5"));
    QString acilan;
    int bulunan = -1;
    QTimer::singleShot(0, [&] {
      auto* l = qobject_cast<TFormIcdTanimG*>(QApplication::activeModalWidget());
      QVERIFY(l);
      acilan = QString::fromLatin1(l->metaObject()->className());
      QTRY_COMPARE_WITH_TIMEOUT(l->QueryG.RecordCount(), 1, 3000);
      bulunan = l->QueryG.FieldByName(QStringLiteral("REF")).AsInteger();
      l->ActionKayitSec->trigger();
    });
    QTest::keyClick(f.EditIcdKod, Qt::Key(tus), Qt::KeyboardModifiers(ek));
    QCOMPARE(acilan, QStringLiteral("TFormIcdTanimG"));
    QCOMPARE(bulunan, kR50);
    QCOMPARE(f.EditIcdKod->text(), QStringLiteral("R50"));
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join(QLatin1Char('|'))));
    f.ActionVazgecExecute();
  }

  void ayniIcdIkiKez()
  {
    TFakePrompter p;
    auto g = Ekran(kKabulListe);
    Ekle(*g, QStringLiteral("J10"));
    Ekle(*g, QStringLiteral("j10"));  // the search box makes it upper case
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Last()));
    QCOMPARE(Rows(QStringLiteral("SELECT ICD_REF FROM TBL_TANILAR WHERE HSTKABUL_REF = ?"), {kKabulListe}),
             QStringList{QString::number(kJ10)});
    Exec(QStringLiteral("DELETE FROM TBL_TANILAR"));
  }

  void ayniGun_data()
  {
    QTest::addColumn<int>("kabul");
    QTest::addColumn<QString>("message");
    QTest::newRow("another admission of the same day") << kKabulAyniGun
                                                       << "error: Bu tanı (J10) bu hastaya bugün başka bir servisten zaten eklenmiş.";
    QTest::newRow("an admission of another day") << kKabulDun << "";
  }
  void ayniGun()
  {
    QFETCH(int, kabul);
    QFETCH(QString, message);
    Exec(QStringLiteral("INSERT INTO TBL_TANILAR (REF, HSTKABUL_REF, ICD_REF, TIP, BIRINCIL) VALUES (730, ?, ?, 2, 1)"), {kKabul, kJ10});
    TFakePrompter p;
    {
      auto g = Ekran(kabul);
      Ekle(*g, QStringLiteral("J10"));
    }
    QCOMPARE(p.Last(), message);
    QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM TBL_TANILAR WHERE HSTKABUL_REF = ?"), {kabul}).toInt(),
             message.isEmpty() ? 1 : 0);
    Exec(QStringLiteral("DELETE FROM TBL_TANILAR"));
  }

  void listeler()
  {
    TFakePrompter p;
    auto g = Ekran(kKabulListe);
    Ekle(*g, QStringLiteral("J10"));
    Ekle(*g, QStringLiteral("R50"));
    const QStringList keys =
        Rows(QStringLiteral("SELECT REF FROM TBL_TANILAR WHERE HSTKABUL_REF = ? ORDER BY REF"), {kKabulListe});
    QCOMPARE(keys.size(), 2);
    auto stored = [this](const char* column) {
      return Value(QStringLiteral("SELECT %1 FROM TBL_HSTKABUL WHERE REF = ?").arg(QLatin1String(column)), {kKabulListe}).toString();
    };
    QCOMPARE(stored("ICD_REFLERI"), keys.join(QStringLiteral(", ")));
    QCOMPARE(stored("ICD_KODLARI"), QStringLiteral("J10, R50"));
    QCOMPARE(g->ICDBirincilKod, QStringLiteral("R50"));  // the last primary one
    for (int i = 0; i < 2; ++i) {
      p.Answers = {1};
      g->QueryG.First();
      g->ActionKayitSilExecute();
    }
    QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM TBL_TANILAR WHERE HSTKABUL_REF = ?"), {kKabulListe}).toInt(), 0);
    QCOMPARE(stored("ICD_REFLERI"), QString());
    QCOMPARE(stored("ICD_KODLARI"), QString());
  }

  void bildirim()
  {
    TFakePrompter p;
    auto g = Ekran(kKabulListe);
    QVariant tani, bildiren, kabul;
    OnBzbh([&](TFormBzbhF* f) {
      QCOMPARE(f->QueryF.State(), TDataSetState::dsInsert);
      tani = f->QueryF.FieldByName(QStringLiteral("HSTKABUL_TANI_REF")).Value();
      kabul = f->QueryF.FieldByName(QStringLiteral("HSTKABUL_REF")).Value();
      bildiren = f->QueryF.FieldByName(QStringLiteral("BILDIREN_REF")).Value();
      QCOMPARE(f->EditADI->text(), QStringLiteral("Ayşe"));
      QCOMPARE(f->EditPersonelAdi->text(), QStringLiteral("Mehmet"));
      f->EditVAKA_TIPI->setText(QStringLiteral("1"));
      f->EditVAKA_DURUMU->setText(QStringLiteral("2"));
      f->QueryF.FieldByName(QStringLiteral("VAKA_TIPI")).SetValue(1);
      f->QueryF.FieldByName(QStringLiteral("VAKA_DURUMU")).SetValue(2);
      f->ActionKaydet->trigger();
    });
    Ekle(*g, QStringLiteral("A00"));
    QVERIFY(p.Messages.contains(QStringLiteral("info: Bu hastalık, bildirimi zorunlu bir bulaşıcı hastalıktır.")));
    QCOMPARE(tani.toInt(), g->CurrentRef());
    QCOMPARE(kabul.toInt(), kKabulListe);
    QCOMPARE(bildiren.toInt(), kPersonel);
    QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM TBL_BZBH WHERE HSTKABUL_TANI_REF = ?"), {tani}).toInt(), 1);
    // Opened again for the same diagnosis, the form shows that row.
    QVariant ref;
    OnBzbh([&](TFormBzbhF* f) {
      ref = f->QueryF.State() == TDataSetState::dsEdit ? f->QueryF.FieldByName(QStringLiteral("VAKA_DURUMU")).Value() : QVariant();
      f->ActionVazgec->trigger();
    });
    g->ActionBulasici->trigger();
    QCOMPARE(ref.toInt(), 2);
    Exec(QStringLiteral("DELETE FROM TBL_BZBH"));
    Exec(QStringLiteral("DELETE FROM TBL_TANILAR"));
  }

  void gomuluEkran_data()
  {
    QTest::addColumn<bool>("editing");  // the host has its admission row in edit
    QTest::newRow("host row in browse") << false;
    QTest::newRow("host row in edit") << true;
  }
  void gomuluEkran()
  {
    // The host's contract: its own admission row, the start condition and the lists set.
    QFETCH(bool, editing);
    TKorQuery kabul(&m_dm->AppConnection);
    kabul.SetTableName(QStringLiteral("TBL_HSTKABUL"));
    kabul.SQL = QStringLiteral("select * from TBL_HSTKABUL where REF = :REF");
    kabul.SetParam(QStringLiteral("REF"), kKabulListe);
    kabul.Open();
    if (editing)
      kabul.Edit();
    TFakePrompter p;
    QWidget host;
    auto* g = new TFormTanilarG(&host);
    TFormOrj::Embed(g, &host);
    host.show();
    g->HstKabulRef = kKabulListe;
    g->HstKabulDS = &kabul;
    g->BaslangicSartlari = QStringLiteral("TBL_TANILAR.HSTKABUL_REF = ") + QString::number(kKabulListe);
    g->KapatAc(true);
    Ekle(*g, QStringLiteral("R50"));
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Last()));
    QCOMPARE(kabul.State(), editing ? TDataSetState::dsEdit : TDataSetState::dsBrowse);
    QCOMPARE(kabul.FieldByName(QStringLiteral("ICD_KODLARI")).AsString(), QStringLiteral("R50"));
    QCOMPARE(Value(QStringLiteral("SELECT ICD_KODLARI FROM TBL_HSTKABUL WHERE REF = ?"), {kKabulListe}).toString(),
             QStringLiteral("R50"));
    if (editing)
      kabul.Cancel();
    Exec(QStringLiteral("DELETE FROM TBL_TANILAR"));
  }

  // A visit's searches one after another, as the doctor types them: each result list shows
  // the codes it holds (the grid's header stays whole over the blank searches between), and
  // what Enter or Ctrl+Enter stores is the code shown. Enter pressed before the pause has
  // searched shows the codes first and stores nothing; the next Enter stores the one shown.
  // Type and primary flag are those the boxes under the search show (kept from one add to
  // the next).
  void aramalarGorunur()
  {
    Exec(QStringLiteral("INSERT INTO TBL_ICD_KODLARI (REF, KOD, ACK, BZBH) VALUES (740, 'I10', 'Esansiyel hipertansiyon', 0), "
                        "(741, 'M54.5', 'Bel ağrısı', 0), (742, 'J06.9', 'Akut üst solunum yolu enfeksiyonu', 0), "
                        "(743, 'A09', 'İshal ve gastroenterit', 0)"));
    const auto temizle = qScopeGuard([this] {
      Exec(QStringLiteral("DELETE FROM TBL_TANILAR"));
      Exec(QStringLiteral("DELETE FROM TBL_ICD_KODLARI WHERE REF BETWEEN 740 AND 743"));
    });
    TFakePrompter p;
    auto g = Ekran(kKabulListe);
    g->resize(1000, 600);
    QVERIFY(EtkinPencere(g.get()));
    QHeaderView* h = g->GridIcd->horizontalHeader();
    // The code of each row the grid holds is drawn inside its viewport.
    auto gorunur = [&] {
      const int kod = g->QIcd.FindField(QStringLiteral("KOD"));
      int toplam = 0;
      for (int c = 0; c < h->count(); ++c)
        if (!h->isSectionHidden(c))
          toplam += h->sectionSize(c);
      // The description stretches over the room the others leave.
      if (h->length() != toplam || toplam != g->GridIcd->viewport()->width())
        return QStringLiteral("header length %1, sections %2, room %3").arg(h->length()).arg(toplam).arg(g->GridIcd->viewport()->width());
      const QImage resim = g->GridIcd->viewport()->grab().toImage();
      const QRgb zemin = g->GridIcd->palette().color(QPalette::Base).rgb();
      for (int r = 0; r < g->QIcdSrc->rowCount(); ++r) {
        const QRect hucre = g->GridIcd->visualRect(g->QIcdSrc->index(r, kod)) & g->GridIcd->viewport()->rect();
        bool murekkep = false;
        for (int x = hucre.left(); x <= hucre.right() && !murekkep; ++x)
          for (int y = hucre.top(); y <= hucre.bottom() && !murekkep; ++y)
            murekkep = resim.pixel(x * resim.width() / g->GridIcd->viewport()->width(),
                                   y * resim.height() / g->GridIcd->viewport()->height()) != zemin;
        if (!murekkep)
          return QStringLiteral("row %1 not drawn").arg(r);
      }
      return QString();
    };
    struct TAdim {
      const char* yazilan;
      const char* kod;
      Qt::KeyboardModifiers tus;
    };
    QStringList saklanan;
    for (const TAdim& a : {TAdim{"hipertansiyon", "I10", Qt::NoModifier}, TAdim{"m54", "M54.5", Qt::ControlModifier},
                           TAdim{"j06", "J06.9", Qt::NoModifier}, TAdim{"ishal", "A09", Qt::NoModifier}}) {
      g->EditArama->setFocus();
      TypeText(g->EditArama, QLatin1String(a.yazilan));
      QTRY_VERIFY(g->SonTusaBasma.isNull() && g->QIcd.Active());
      QCOMPARE(g->QIcd.RecordCount(), 1);
      QCOMPARE(g->QIcd.FieldByName(QStringLiteral("KOD")).AsString(), QLatin1String(a.kod));
      QCOMPARE(gorunur(), QString());
      QTest::keyClick(g->EditArama, Qt::Key_Return, a.tus);
      saklanan << QLatin1String(a.kod);
      QCOMPARE(Rows(QStringLiteral("SELECT I.KOD FROM TBL_TANILAR T JOIN TBL_ICD_KODLARI I ON I.REF = T.ICD_REF "
                                   "WHERE T.HSTKABUL_REF = ? ORDER BY T.REF"),
                    {kKabulListe}),
               saklanan);
      // The box is empty again: the next pause closes the codes.
      QTRY_VERIFY(g->SonTusaBasma.isNull());
      QCOMPARE(g->QIcdSrc->rowCount(), 0);
    }
    // The window made wider: the description takes the new room too. Enter at once after the
    // typing: the search runs and shows, nothing is stored yet.
    g->resize(1200, 600);
    g->EditArama->setFocus();
    TypeText(g->EditArama, QStringLiteral("grip"));
    QTest::keyClick(g->EditArama, Qt::Key_Return);
    QVERIFY(g->SonTusaBasma.isNull());
    QCOMPARE(g->QIcd.RecordCount(), 1);
    QCOMPARE(gorunur(), QString());
    QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM TBL_TANILAR WHERE HSTKABUL_REF = ?"), {kKabulListe}).toInt(), 4);
    QTest::keyClick(g->EditArama, Qt::Key_Return);
    saklanan << QStringLiteral("J10");
    QCOMPARE(Rows(QStringLiteral("SELECT I.KOD || ' ' || T.TIP || ' ' || T.BIRINCIL FROM TBL_TANILAR T "
                                 "JOIN TBL_ICD_KODLARI I ON I.REF = T.ICD_REF WHERE T.HSTKABUL_REF = ? ORDER BY T.REF"),
                  {kKabulListe}),
             (QStringList{"I10 2 1", "M54.5 2 1", "J06.9 2 1", "A09 2 1", "J10 2 1"}));
    QCOMPARE(g->ComboTaniTipi->currentText(), QStringLiteral("2: Kesin tanı"));
    QCOMPARE(g->ComboBirincil->currentText(), QStringLiteral("E: Evet"));
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Last()));
  }

  void sigmayanListe()
  {
    // A hundred diagnoses of ten-letter codes fill the admission's lists: one more is refused
    // whole, the row and the lists alike.
    for (int i = 0; i < 100; ++i) {
      Exec(QStringLiteral("INSERT INTO TBL_ICD_KODLARI (REF, KOD, ACK, BZBH) VALUES (?, ?, 'Dolgu', 0)"),
           {2000 + i, QStringLiteral("Z%1").arg(i, 9, 10, QLatin1Char('0'))});
      Exec(QStringLiteral("INSERT INTO TBL_TANILAR (REF, HSTKABUL_REF, ICD_REF, TIP, BIRINCIL) VALUES (?, ?, ?, 2, 0)"),
           {3000 + i, kKabulListe, 2000 + i});
    }
    Exec(QStringLiteral("UPDATE TBL_HSTKABUL SET ICD_KODLARI = 'ESKI', ICD_REFLERI = 'ESKI' WHERE REF = ?"), {kKabulListe});
    TFakePrompter p;
    {
      auto g = Ekran(kKabulListe);
      QCOMPARE(g->QueryG.RecordCount(), 100);
      Ekle(*g, QStringLiteral("J10"));
      QCOMPARE(g->QueryG.RecordCount(), 100);
    }
    QVERIFY2(p.Last().contains(QStringLiteral("ICD_KODLARI"), Qt::CaseInsensitive) ||
                 p.Last().contains(QStringLiteral("ICD_REFLERI"), Qt::CaseInsensitive),
             qPrintable(p.Last()));
    QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM TBL_TANILAR WHERE HSTKABUL_REF = ?"), {kKabulListe}).toInt(), 100);
    QCOMPARE(Value(QStringLiteral("SELECT ICD_KODLARI FROM TBL_HSTKABUL WHERE REF = ?"), {kKabulListe}).toString(),
             QStringLiteral("ESKI"));
    QCOMPARE(int(m_dm->TransactionCount), 0);
    Exec(QStringLiteral("DELETE FROM TBL_TANILAR"));
  }
};

QTEST_MAIN(TestTanilar)
#include "test_tanilar.moc"
