#include "CnnSetADO.h"
#include "ConnectionSettings.h"
#include "CurrentParam.h"
#include "DBGuncelleF.h"
#include "DBScript.h"
#include "DM.h"
#include "FakeUser.h"
#include "KayitliEkran.h"
#include "KorConnection.h"
#include "KorError.h"
#include "TestDatabase.h"
#include "TestSql.h"
#include "TestServerBox.h"
#include "TestSettings.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

namespace {

QString ReadText(const QString& name)
{
  QFile f(name);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Everything of the public schema that the upgrade looks after, one line an object, in
// an order of its own: column positions are not compared (columns added later stand last).
const char kKatalog[] = R"SQL(
SELECT string_agg(x, E'\n' ORDER BY x) FROM (
  SELECT 'sütun ' || c.relname || '.' || a.attname || ' ' || format_type(a.atttypid, a.atttypmod) || ' ' ||
         a.attnotnull || ' ' || a.attidentity::text || ' ' || coalesce(pg_get_expr(d.adbin, d.adrelid), '') AS x
    FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped
    LEFT JOIN pg_attrdef d ON d.adrelid = c.oid AND d.adnum = a.attnum
   WHERE c.relnamespace = 'public'::regnamespace AND c.relkind IN ('r', 'v')
  UNION ALL
  SELECT 'kısıt ' || conrelid::regclass || ' ' || conname || ' ' || replace(pg_get_constraintdef(oid), ' NOT VALID', '')
    FROM pg_constraint WHERE connamespace = 'public'::regnamespace
  UNION ALL
  SELECT 'indeks ' || indexdef FROM pg_indexes WHERE schemaname = 'public'
  UNION ALL
  SELECT 'görünüm ' || viewname || ' ' || definition FROM pg_views WHERE schemaname = 'public'
  UNION ALL
  SELECT 'fonksiyon ' || pg_get_functiondef(oid) FROM pg_proc WHERE pronamespace = 'public'::regnamespace
  UNION ALL
  SELECT 'tetikleyici ' || pg_get_triggerdef(t.oid) FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid
   WHERE c.relnamespace = 'public'::regnamespace AND NOT t.tgisinternal
  UNION ALL
  SELECT 'dizi ' || relname FROM pg_class WHERE relnamespace = 'public'::regnamespace AND relkind = 'S'
) q)SQL";

// The rows the fixture holds, as text.
const char kSatirlar[] = R"SQL(
SELECT (SELECT string_agg(concat_ws('|', ref, adi, soyadi), ';' ORDER BY ref) FROM tbl_kimlik) || ' / ' ||
       (SELECT string_agg(concat_ws('|', ref, kimlik_ref), ';' ORDER BY ref) FROM tbl_hstkabul) || ' / ' ||
       (SELECT string_agg(concat_ws('|', hstkabul_ref, sira), ';' ORDER BY hstkabul_ref) FROM tbl_belge) || ' / ' ||
       (SELECT string_agg(concat_ws('|', ref, ak), ';' ORDER BY ref) FROM tbl_fatura) || ' / ' ||
       (SELECT string_agg(ref::text, ';' ORDER BY ref) FROM tbl_kasa))SQL";

}  // namespace

class TestDBGuncelleF : public QObject, TTestSql {
  Q_OBJECT
  QTemporaryDir m_dir;
  QString m_eski;  // made from the older script, filled with rows
  QString m_taze;  // made by the connection screen
  QString m_tazeAd;
  TKorConnection m_admin{QStringLiteral("dbguncelle_admin")};

  void Hedef(const QString& cs)
  {
    m_dm.reset();
    m_dm = std::make_unique<TDM>();
    m_dm->Connect(cs);
  }
  QString Katalog(const QString& cs)
  {
    TKorConnection c(QStringLiteral("dbguncelle_katalog"));
    c.SetConnectionString(cs);
    c.Open();
    return c.Scalar(QString::fromUtf8(kKatalog)).toString();
  }
  bool GeciciSemaVar()
  {
    return Value(QStringLiteral("SELECT count(*) FROM pg_namespace WHERE nspname = '%1'").arg(TFormDBGuncelleF::GeciciSema))
               .toInt() > 0;
  }
  // The registered screen as the main window opens it, shown and the active window.
  std::unique_ptr<TFormDBGuncelleF> Ekran()
  {
    auto f = ::Ekran<TFormDBGuncelleF>("TFormDBGuncelleF");
    if (!f)
      return f;
    f->EditMasterDBName->setText(QStringLiteral("TIBROVA"));
    f->MemoMasterScript->setPlainText(MemoDBScript());
    if (!Goster(f.get()))
      f.reset();
    return f;
  }
  // The button of the action pressed with the mouse; false when there is none or it is off.
  static bool Bas(TFormDBGuncelleF& f, QAction* a)
  {
    QAbstractButton* b = ActionDugmesi(f, a);
    if (!b || !b->isEnabled())
      return false;
    QTest::mouseClick(b, Qt::LeftButton);
    return true;
  }
  // The result's pop-up menu, opened as the Menu key opens it, walked down with the arrow
  // keys to the entry and taken with Enter; false when the entry was not reached.
  static bool MenudenSec(TFormDBGuncelleF& f, const QString& entry)
  {
    bool reached = false;
    // Goes with this call: a menu that did not open leaves no answer behind for a later one.
    QTimer menuAcildi;
    menuAcildi.setSingleShot(true);
    QObject::connect(&menuAcildi, &QTimer::timeout, [&] {
      auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!m)
        return;
      for (int i = 0; i < m->actions().size() && !(m->activeAction() && m->activeAction()->text() == entry); ++i)
        QTest::keyClick(m, Qt::Key_Down);
      reached = m->activeAction() && m->activeAction()->text() == entry;
      QTest::keyClick(m, reached ? Qt::Key_Return : Qt::Key_Escape);
    });
    menuAcildi.start(0);
    f.MemoResult->setFocus();
    const QPoint at(10, 10);
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, at, f.MemoResult->mapToGlobal(at));
    QApplication::sendEvent(f.MemoResult, &menuKey);
    return reached;
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    IsolateTestSettings(m_dir.filePath(QStringLiteral("settings")));
    CurrentParam.ProgDir = m_dir.path() + QLatin1Char('/');
    TConnectionValues admin;
    admin.Host = TestServerBox();
    admin.Database = QStringLiteral("postgres");
    admin.User = qEnvironmentVariable("PGUSER", QStringLiteral("postgres"));
    m_admin.SetConnectionString(ConnectStringOf(admin));
    m_admin.Open();

    // The older database with rows, one of them with a key that points nowhere.
    m_eski = TTestDatabase::CreateExtra(QStringLiteral("eski"));
    if (TTestDatabase::OrdinaryLogin()) {
      // The older database built and upgraded under the ordinary login of a centre (README).
      QString why;
      QVERIFY2(TTestDatabase::IsOrdinaryOwner(m_eski, &why), qPrintable(why));
    }
    Hedef(m_eski);
    RunDBScript(m_dm->AppConnection, ReadText(QStringLiteral(TIBROVA_FIXTURE_DIR "/TibrovaDB_eski.sql")));
    Exec(QStringLiteral("INSERT INTO tbl_kimlik (ref, adi, soyadi) VALUES (1, 'ALİ', 'YILMAZ'), (2, 'AYŞE', NULL)"));
    Exec(QStringLiteral("INSERT INTO tbl_hstkabul (ref, kimlik_ref) VALUES (1, 1), (2, 2)"));
    Exec(QStringLiteral("INSERT INTO tbl_belge (hstkabul_ref, sira, medula_durum, turu) VALUES (1, 1, 0, 0), (999, 2, 0, 0)"));
    Exec(QStringLiteral("INSERT INTO tbl_fatura (ref) VALUES (1)"));
    Exec(QStringLiteral("INSERT INTO tbl_kasa (ref) VALUES (5), (7)"));
    // Services a price list once added without a state, and one set passive.
    Exec(QStringLiteral("INSERT INTO tbl_hizmet (ref, kod, ack, durum) VALUES (1, '520.010', 'MUAYENE', NULL), "
                        "(2, '520.020', 'KONTROL', NULL), (3, '520.030', 'ESKİ', 1)"));
    // Account rows written before the database kept balances: a debt, a payment, a row that is
    // no longer active, a staff share, and a row whose admission is not there.
    Exec(QStringLiteral("INSERT INTO tbl_chislem (ref, tip, cari_ref, borc, alacak, tutar, durum) VALUES "
                        "(1, 0, 1, 100.1, 0, 100.1, 0), (2, 10, 1, 0, 40.05, -40.05, 0), (3, 0, 1, 9, 0, 9, 1), "
                        "(4, 30, 1, 7, 0, 7, 0), (5, 1, 2, 15, 0, 15, 0), (6, 0, 999, 3, 0, 3, 0)"));
    // Document numbers kept in the one counter row alone.
    Exec(QStringLiteral("INSERT INTO tbl_fissayac (ref, tahsilat, fatura07) VALUES (1, '00000041', '00000009')"));

    // A database as the connection screen creates it.
    m_tazeAd = QStringLiteral("Taze_%1").arg(QCoreApplication::applicationPid());
    TFakePrompter p;
    TFormCnnSet_ADO cnn;
    cnn.EditServer->setCurrentText(TestServerBox());
    cnn.EditAuthType->setCurrentIndex(1);
    cnn.EditUser->setText(admin.User);
    cnn.EditDBName->setCurrentText(m_tazeAd);
    cnn.EditUDLFile->setText(m_dir.filePath(QStringLiteral("taze.ini")));
    QVERIFY2(cnn.CreateDB(), qPrintable(p.Messages.join('\n')));
    m_taze = ConnectStringOf(cnn.Values(m_tazeAd));
  }
  void cleanupTestCase()
  {
    m_dm.reset();
    if (m_admin.Connected() && !m_tazeAd.isEmpty())
      m_admin.Exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(m_tazeAd));
  }

  // The older database: the reading lists what it lacks, applying brings its catalogue
  // level with a fresh one and keeps every row; then nothing is left to do.
  void upgradeOlderDatabase()
  {
    TFakePrompter p;
    Hedef(m_eski);
    // Lost after the data module's connection put it in place.
    Exec(QStringLiteral("DROP TRIGGER tibrova_ref_seq ON tbl_kasa"));
    Exec(QStringLiteral("ALTER TABLE tbl_kasa ALTER COLUMN ref DROP DEFAULT"));
    Exec(QStringLiteral("DROP SEQUENCE tbl_kasa_ref_seq"));
    // The laboratory groups of a database older still, kept without a key column.
    Exec(QStringLiteral("ALTER TABLE tbl_tahlil_grup_tanim DROP COLUMN ref CASCADE"));
    Exec(QStringLiteral("INSERT INTO tbl_tahlil_grup_tanim (kod, ack) VALUES ('G1', 'BİR'), ('G2', 'İKİ'), ('G3', 'ÜÇ')"));
    const QString satirlar = Value(QString::fromLatin1(kSatirlar)).toString();
    auto f = Ekran();
    QVERIFY(f);
    QVERIFY(!ActionDugmesi(*f, f->ActionApply)->isEnabled());
    QVERIFY(Bas(*f, f->ActionExtract));
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join('\n')));
    const QString script = f->MemoResult->toPlainText();
    const char* const beklenen[] = {
        "CREATE TABLE \"tbl_meslek\" (\n  \"ref\" integer NOT NULL,",
        "ALTER TABLE \"tbl_meslek\" ADD CONSTRAINT \"pk_tbl_meslek\" PRIMARY KEY (ref)",
        "CREATE SEQUENCE \"tbl_meslek_ref_seq\" OWNED BY \"tbl_meslek\".\"ref\"",
        "ALTER TABLE \"tbl_hstkabul\" ADD COLUMN \"defter_kayit_no\" integer\nGO",
        "CREATE INDEX tbl_hstkabul_idx10 ON tbl_hstkabul USING btree (bolum_ref, defter_kayit_no)",
        "CREATE INDEX tbl_diyabettakip_doktor_idx ON",
        "ALTER TABLE \"tbl_fatura\" ALTER COLUMN \"ak\" SET DEFAULT 0",
        "ALTER TABLE \"tbl_belge\" ADD CONSTRAINT \"fk_belge__hstkabul_ref\" FOREIGN KEY (hstkabul_ref) REFERENCES "
        "tbl_hstkabul(ref) NOT VALID",
        "VALIDATE CONSTRAINT \"fk_belge__hstkabul_ref\"",
        "ALTER TABLE \"tbl_kimlik\" ALTER COLUMN \"adi\" TYPE character varying(50)",
        // The wound kinds "100" to "999" need a third character.
        "ALTER TABLE \"tbl_rapor\" ALTER COLUMN \"igr_yara_turu\" TYPE character varying(3)",
        "DROP VIEW \"vw_fatura_toplam\"",
        "CREATE SEQUENCE \"tbl_kasa_ref_seq\"",
        "CREATE TRIGGER tibrova_ref_seq AFTER INSERT OR UPDATE OF ref ON tbl_kasa",
        "CREATE VIEW \"vem_hasta\" AS",
        // Document numbers come from the database's own routine.
        "CREATE OR REPLACE FUNCTION tibrova_fis_al(p_sayac text)",
        // and from the commit of the save that asked for them.
        "CREATE TABLE \"tbl_fissayac_istek\" (",
        "CREATE CONSTRAINT TRIGGER trg_fissayac_istek AFTER INSERT OR UPDATE ON",
        // Balances kept per admission, summed once from the rows already there.
        "CREATE TABLE \"tbl_hstkabul_bakiye\" (",
        "CREATE TRIGGER trg_chislem_bakiye_ekle AFTER INSERT ON tbl_chislem",
        "SELECT tibrova_hesap_bakiye_doldur()\nGO",
    };
    for (const char* b : beklenen)
      QVERIFY2(script.contains(QString::fromUtf8(b)), b);
    QVERIFY2(!script.contains(QLatin1String("DROP TABLE")) && !script.contains(QLatin1String("DROP COLUMN")),
             "never drops what holds rows");
    // The views on the widened name go, readers first, and come back in the other order.
    const auto at = [&](const char* s) { return script.indexOf(QString::fromUtf8(s)); };
    QVERIFY(at("DROP VIEW \"vw_alinan_hizmet\"") >= 0);
    QVERIFY(at("DROP VIEW \"vw_alinan_hizmet\"") < at("DROP VIEW \"vw_hstkabul\""));
    QVERIFY(at("DROP VIEW \"vw_hstkabul\"") < at("TYPE character varying(50)"));
    QVERIFY(at("CREATE VIEW \"vw_hstkabul\"") < at("CREATE VIEW \"vw_alinan_hizmet\""));
    QVERIFY(at("CREATE TRIGGER trg_chislem_bakiye_sil") < at("SELECT tibrova_hesap_bakiye_doldur()"));
    QCOMPARE(script.count(QLatin1String("tibrova_hesap_bakiye_doldur()\nGO")), 1);
    QVERIFY(f->ActionApply->isEnabled());
    QVERIFY(!GeciciSemaVar());

    QVERIFY(script.contains(QStringLiteral("UPDATE \"tbl_tahlil_grup_tanim\" SET \"ref\" = n.sira")));
    QVERIFY(Bas(*f, f->ActionApply));
    QVERIFY2(p.Messages.filter(QStringLiteral("error")).isEmpty(), qPrintable(p.Messages.join('\n')));
    QCOMPARE(Katalog(m_eski), Katalog(TTestDatabase::ConnectStringWithSchema()));
    // The groups got keys 1..n in the order the table read them, and new ones follow.
    QCOMPARE(Value(QStringLiteral("SELECT string_agg(kod || '=' || ref, ';' ORDER BY ref) FROM tbl_tahlil_grup_tanim")).toString(),
             QStringLiteral("G1=1;G2=2;G3=3"));
    m_dm->AppConnection.ForgetTableInfo();
    QCOMPARE(m_dm->GetREF(QStringLiteral("TBL_TAHLIL_GRUP_TANIM"), QStringLiteral("REF")), 4);
    QVERIFY(f->MemoLog->toPlainText().contains(QStringLiteral("tbl_tahlil_grup_tanim.ref sütunu eklendi")));
    QCOMPARE(Value(QString::fromLatin1(kSatirlar)).toString(), satirlar);
    // The services without a state are active now, as the visit record looks for them; the
    // passive one stays passive, and the notes say so.
    QCOMPARE(Value(QStringLiteral("SELECT string_agg(ref || ':' || durum, ';' ORDER BY ref) FROM tbl_hizmet")).toString(),
             QStringLiteral("1:0;2:0;3:1"));
    QVERIFY(script.contains(QStringLiteral("UPDATE \"tbl_hizmet\" SET \"durum\" = 0 WHERE \"durum\" IS NULL")));
    QVERIFY(f->MemoLog->toPlainText().contains(QStringLiteral("tbl_hizmet.durum sütunu boş olan kayıtlara 0 yazıldı")));
    // The counters go on from the numbers the counter row kept.
    QCOMPARE(Value(QStringLiteral("SELECT tibrova_fis_al('TAHSILAT')")).toString(), QStringLiteral("00000042"));
    QCOMPARE(Value(QStringLiteral("SELECT tahsilat || '/' || fatura07 FROM tbl_fissayac")).toString(),
             QStringLiteral("00000042/00000009"));
    // The key that points nowhere kept its row; its constraint waits unvalidated.
    QCOMPARE(Value(QStringLiteral("SELECT convalidated FROM pg_constraint WHERE conname = 'fk_belge__hstkabul_ref'")).toBool(),
             false);
    // The new key sequence stands at the table's largest key.
    QCOMPARE(Value(QStringLiteral("SELECT last_value FROM tbl_kasa_ref_seq")).toInt(), 7);
    // The older rows' balances are kept, exactly, and the triggers go on from them.
    const QString bakiyeler = QStringLiteral("SELECT string_agg(concat_ws('|', hstkabul_ref, borc, odenen), ';' ORDER BY hstkabul_ref) "
                                             "FROM tbl_hstkabul_bakiye");
    QCOMPARE(Value(bakiyeler).toString(), QStringLiteral("1|100.1|40.05;2|15|0;999|3|0"));
    Exec(QStringLiteral("INSERT INTO tbl_chislem (ref, tip, cari_ref, borc, alacak, tutar, durum) VALUES (7, 10, 1, 0, 60.05, -60.05, 0)"));
    QCOMPARE(Value(bakiyeler).toString(), QStringLiteral("1|100.1|100.10;2|15|0;999|3|0"));

    QVERIFY(!f->ActionApply->isEnabled());
    QVERIFY(Bas(*f, f->ActionExtract));
    QCOMPARE(f->MemoResult->toPlainText(), QString());
    QVERIFY(!f->ActionApply->isEnabled());
    QVERIFY(f->MemoLog->toPlainText().contains(QStringLiteral("fk_belge__hstkabul_ref kısıtı eski kayıtlar uymadığından")));
  }

  // A database the connection screen made needs nothing; one read from another database
  // gives the same; a column of its own keeps its data through an upgrade.
  void freshDatabase()
  {
    TFakePrompter p;
    Hedef(m_taze);
    auto f = Ekran();
    QVERIFY(f);
    QVERIFY(Bas(*f, f->ActionExtract));
    QCOMPARE(f->MemoResult->toPlainText(), QString());
    QVERIFY(!f->ActionApply->isEnabled());

    // Only the chosen source's boxes take typing.
    const TConnectParams usta = TConnectParams::Parse(TTestDatabase::ConnectStringWithSchema());
    QVERIFY(!f->EditMasterHost->isEnabled());
    QTest::mouseClick(f->rbConnection, Qt::LeftButton);
    QVERIFY(f->rbConnection->isChecked());
    QVERIFY(f->EditMasterHost->isEnabled() && !f->EditScriptFileName->isEnabled());
    UstuneYaz(f->EditMasterHost, TestServerBox());
    UstuneYaz(f->EditMasterUser, qEnvironmentVariable("PGUSER", QStringLiteral("postgres")));
    UstuneYaz(f->EditMasterPassword, QString());
    UstuneYaz(f->EditMasterDBName, usta.Database);
    QVERIFY(Bas(*f, f->ActionExtract));
    QVERIFY(f->MemoLog->toPlainText().contains(QStringLiteral("Veritabanı: Ana veritabanı açıldı.")));
    QCOMPARE(f->MemoResult->toPlainText(), QString());

    Exec(QStringLiteral("ALTER TABLE tbl_kimlik ADD COLUMN ek_not varchar(20)"));
    Exec(QStringLiteral("INSERT INTO tbl_kimlik (ref, adi, ek_not) VALUES (10, 'X', 'kalır')"));
    Exec(QStringLiteral("ALTER TABLE tbl_fatura ALTER COLUMN ak DROP DEFAULT"));
    QTest::mouseClick(f->rbScriptInternal, Qt::LeftButton);
    QVERIFY(!f->EditMasterHost->isEnabled());
    QVERIFY(Bas(*f, f->ActionExtract));
    QCOMPARE(f->Fark().Komutlar, QStringList{QStringLiteral("ALTER TABLE \"tbl_fatura\" ALTER COLUMN \"ak\" SET DEFAULT 0")});
    QVERIFY(f->MemoLog->toPlainText().contains(QStringLiteral("-- tbl_kimlik.ek_not sütunu ana yapıda yok: bırakıldı.")));
    QVERIFY(Bas(*f, f->ActionApply));
    QVERIFY(!f->ActionApply->isEnabled());
    QCOMPARE(Value(QStringLiteral("SELECT ek_not FROM tbl_kimlik WHERE ref = 10")).toString(), QStringLiteral("kalır"));
    QCOMPARE(Value(QStringLiteral("SELECT pg_get_expr(adbin, adrelid) FROM pg_attrdef WHERE adrelid = 'tbl_fatura'::regclass "
                                  "AND adnum = (SELECT attnum FROM pg_attribute WHERE attrelid = 'tbl_fatura'::regclass "
                                  "AND attname = 'ak')"))
                 .toString(),
             QStringLiteral("0"));
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join('\n')));
  }

  void fewerThanFourTables()
  {
    TFakePrompter p;
    Hedef(m_taze);
    const QString file = m_dir.filePath(QStringLiteral("kisa.sql"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("CREATE TABLE A (REF integer)\ngo\nCREATE TABLE B (REF integer)\ngo\nCREATE TABLE C (REF integer)\ngo\n");
    out.close();
    auto f = Ekran();
    QVERIFY(f);
    QTest::mouseClick(f->rbScript, Qt::LeftButton);
    UstuneYaz(f->EditScriptFileName, file);
    QVERIFY(Bas(*f, f->ActionExtract));
    QCOMPARE(p.Messages, QStringList{QStringLiteral("error: DB yapısı ana veritabanından okunamadı!")});
    QVERIFY(f->MemoLog->toPlainText().endsWith(QStringLiteral("< DB yapısı ana veritabanından okunamadı! >")));
    QVERIFY(!f->ActionApply->isEnabled());
    QVERIFY(f->ActionExtract->isEnabled());
    QVERIFY(!GeciciSemaVar());
  }

  // A refused statement takes back the ones before it and is named with the server's text.
  void failingStatementRollsBack()
  {
    TFakePrompter p;
    Hedef(m_taze);
    Exec(QStringLiteral("ALTER TABLE tbl_fatura ALTER COLUMN ak DROP DEFAULT"));
    Exec(QStringLiteral("DROP INDEX tbl_etkin_madde_idx"));
    Exec(QStringLiteral("INSERT INTO tbl_etkin_madde (ref, kod) VALUES (1, 'AYNI'), (2, 'AYNI')"));
    auto f = Ekran();
    QVERIFY(f);
    QVERIFY(Bas(*f, f->ActionExtract));
    QCOMPARE(f->Fark().Komutlar.size(), 2);
    QVERIFY(Bas(*f, f->ActionApply));
    QCOMPARE(p.Messages.size(), 1);
    QVERIFY2(p.Last().startsWith(QStringLiteral("error: Güncelleme geri alındı")), qPrintable(p.Last()));
    QVERIFY(p.Last().contains(QStringLiteral("2. komut çalıştırılamadı:\nCREATE UNIQUE INDEX tbl_etkin_madde_idx")));
    QVERIFY(p.Last().contains(QStringLiteral("Sunucu mesajı: ")));
    QVERIFY(Value(QStringLiteral("SELECT count(*) FROM pg_attrdef WHERE adrelid = 'tbl_fatura'::regclass")).toInt() ==
            Value(QStringLiteral("SELECT count(*) FROM pg_attrdef d JOIN pg_attribute a ON a.attrelid = d.adrelid "
                                 "AND a.attnum = d.adnum WHERE d.adrelid = 'tbl_fatura'::regclass AND a.attname <> 'ak'"))
                .toInt());
    Exec(QStringLiteral("DELETE FROM tbl_etkin_madde"));
  }

  // "Çalıştır" needs a selection; a part chosen with the keys runs alone, and two statements
  // with a GO line between run as two. The result is read, never typed into.
  void runSelection()
  {
    TFakePrompter p;
    Hedef(m_taze);
    auto f = Ekran();
    QVERIFY(f);
    const QString sql = QStringLiteral("UPDATE tbl_fatura SET ak = 1\nGO\nSELECT * FROM tbl_kimlik WHERE ref = 10\n");
    f->MemoResult->setPlainText(sql);
    f->MemoResult->setFocus();
    TypeText(f->MemoResult, QStringLiteral("X"));
    QTest::keyClick(f->MemoResult, Qt::Key_Delete);
    QCOMPARE(f->MemoResult->toPlainText(), sql);
    QVERIFY(MenudenSec(*f, QStringLiteral("Çalıştır")));
    QCOMPARE(p.Messages, QStringList{QStringLiteral("info: Bu işlem için çalıştırılacak SQL kodunu seçmelisiniz.\r")});

    p.Messages.clear();
    QTest::keyClick(f->MemoResult, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(f->MemoResult, Qt::Key_Down);
    QTest::keyClick(f->MemoResult, Qt::Key_Down);
    QTest::keyClick(f->MemoResult, Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(f->MemoResult->textCursor().selectedText(), QStringLiteral("SELECT * FROM tbl_kimlik WHERE ref = 10"));
    QVERIFY(MenudenSec(*f, QStringLiteral("Çalıştır")));
    QCOMPARE(p.Messages, QStringList{QStringLiteral("info: 1 kayıt işlem gördü!")});

    p.Messages.clear();
    QTest::keyClick(f->MemoResult, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(MenudenSec(*f, QStringLiteral("Çalıştır")));
    QCOMPARE(p.Messages, (QStringList{QStringLiteral("info: 0 kayıt işlem gördü!"), QStringLiteral("info: 1 kayıt işlem gördü!")}));
    QCOMPARE(f->MemoSql->toPlainText(), f->MemoResult->toPlainText());
  }

  // What a drop action of the pop-up menu takes away, the next reading and applying bring
  // back: the database ends as a fresh one (its own extra column aside).
  void dropThenUpgrade_data()
  {
    QTest::addColumn<QString>("entry");
    QTest::newRow("views") << QStringLiteral("Tüm Görünümleri Sil");
    QTest::newRow("functions") << QStringLiteral("Tüm UDF'leri Sil");
    QTest::newRow("foreign keys") << QStringLiteral("Tüm Yabancı Anahtarları Sil");
    QTest::newRow("indexes") << QStringLiteral("Tüm Indexleri Sil");
  }
  void dropThenUpgrade()
  {
    QFETCH(QString, entry);
    TFakePrompter p;  // every question answered yes, failures gone on from
    Hedef(m_taze);
    auto f = Ekran();
    QVERIFY(f);
    QVERIFY(MenudenSec(*f, entry));
    QCOMPARE(p.Last(), QStringLiteral("info: İşlem sona erdi."));
    QVERIFY(Bas(*f, f->ActionExtract));
    if (f->ActionApply->isEnabled())
      QVERIFY(Bas(*f, f->ActionApply));
    QVERIFY2(p.Messages.filter(QStringLiteral("error: ")).isEmpty(), qPrintable(p.Messages.filter(QStringLiteral("error: ")).join('\n')));
    QVERIFY(!f->ActionApply->isEnabled());
    QStringList sonra = Katalog(m_taze).split(QLatin1Char('\n'));
    sonra.removeIf([](const QString& l) { return l.contains(QLatin1String("tbl_kimlik.ek_not")); });
    QCOMPARE(sonra, Katalog(TTestDatabase::ConnectStringWithSchema()).split(QLatin1Char('\n')));
  }

  // Each index that cannot go asks once; Abort ends the action there.
  void dropIndexesAsksAndAborts()
  {
    TFakePrompter p;
    Hedef(m_taze);
    const int before = Value(QStringLiteral("SELECT count(*) FROM pg_indexes WHERE schemaname = 'public'")).toInt();
    auto f = Ekran();
    QVERIFY(f);
    p.Answers = {1, 1, 0};  // go, go on after the first failure, abort at the second
    QVERIFY(MenudenSec(*f, QStringLiteral("Tüm Indexleri Sil")));
    QCOMPARE(p.Messages.first(), QStringLiteral("confirm: İndeksler silinecektir. Devam edilsin mi?"));
    const QStringList sorular = p.Messages.filter(QStringLiteral("confirm: HATA OLUŞTU: "));
    QCOMPARE(sorular.size(), 2);
    QVERIFY(sorular.first().endsWith(QStringLiteral("\n\nDiğer işlemlere devam edilsin mi?")));
    // A Turkish sentence first, then the server's own text for the administrator.
    QVERIFY2(sorular.first().startsWith(QStringLiteral("confirm: HATA OLUŞTU: Başka nesneler buna bağlı olduğu için "
                                                       "kaldırılamadı.\ncannot drop ")),
             qPrintable(sorular.first()));
    QVERIFY(!p.Messages.contains(QStringLiteral("info: İşlem sona erdi.")));
    const QString sonuc = f->MemoResult->toPlainText();
    QVERIFY(sonuc.startsWith(QStringLiteral("İndeksler siliniyor\n")));
    QVERIFY(sonuc.contains(QStringLiteral(" adet indeks okundu.")));
    QCOMPARE(sonuc.count(QStringLiteral("HATA OLUŞTU: ")), 2);
    const int after = Value(QStringLiteral("SELECT count(*) FROM pg_indexes WHERE schemaname = 'public'")).toInt();
    QVERIFY(after < before);
    QVERIFY(after > 0);  // stopped before the end
  }
};

QTEST_MAIN(TestDBGuncelleF)
#include "test_dbguncellef.moc"
