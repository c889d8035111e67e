/*
 * Checks the loading of the program's settings into a TCurrentParam from the TBL_PARAM row and
 * from a settings file, and the fallback between the two. Each loading case replaces the table's
 * row with SetRow, writes or removes the file with SetIni, takes a new TCurrentParam from Fresh,
 * runs ParametreYukle on it and compares fields by name through FieldOf. The database connection
 * and the temporary directory are shared by the cases, so cases that drop a column do it in a
 * transaction and roll it back. Two further cases cover the defaults built from an installation
 * file and the discharge headings shown per doctor.
 */
#include "CurrentParam.h"
#include "IniFile.h"
#include "KorCrypt.h"
#include "KorDataM.h"
#include "KorError.h"
#include "TestDatabase.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Encrypts a password for a row or a settings file with the one passphrase the loading cases
// expect to be undone. The failure case for another key calls EncryptStringHex itself with a
// different passphrase.
QString CurrentparamEnc(const QString& s) { return EncryptStringHex(s, QStringLiteral("Dravoni")); }

// The fields the cases look at, by name.
QVariant FieldOf(const TCurrentParam& p, const QString& n)
{
  // Built once, at the first call. Times and dates are turned into short texts here, so the
  // expected values can be written as "09:30" or "2026-03-04" and the date part of an appointment
  // hour does not enter the comparison.
  static const QHash<QString, std::function<QVariant(const TCurrentParam&)>> f = {
      {"Unvan", [](auto& p) { return QVariant(p.Unvan); }},
      {"Sehir", [](auto& p) { return QVariant(p.Sehir); }},
      {"Medula_Tesis_Kodu", [](auto& p) { return QVariant(p.Medula_Tesis_Kodu); }},
      {"M3_Tesis_Kodu", [](auto& p) { return QVariant(p.M3_Tesis_Kodu); }},
      {"Medula_UserName", [](auto& p) { return QVariant(p.Medula_UserName); }},
      {"Medula_Password", [](auto& p) { return QVariant(p.Medula_Password); }},
      {"M3_Password", [](auto& p) { return QVariant(p.M3_Password); }},
      {"Medula2_Servis5", [](auto& p) { return QVariant(p.Medula2_Servis5); }},
      {"RandevuPeriyodu", [](auto& p) { return QVariant(p.RandevuPeriyodu); }},
      {"RandevuBaslangic", [](auto& p) { return QVariant(p.RandevuBaslangic.time().toString("HH:mm")); }},
      {"RandevuBitis", [](auto& p) { return QVariant(p.RandevuBitis.time().toString("HH:mm")); }},
      {"SMS_Operator", [](auto& p) { return QVariant(p.SMS_Operator); }},
      {"SMS_User", [](auto& p) { return QVariant(p.SMS_User); }},
      {"SMS_Sifre", [](auto& p) { return QVariant(p.SMS_Sifre); }},
      {"SMS_ImzaYeri", [](auto& p) { return QVariant(p.SMS_ImzaYeri); }},
      {"SNet_Kurum_Kodu", [](auto& p) { return QVariant(p.SNet_Kurum_Kodu); }},
      {"SNet_Kullanici", [](auto& p) { return QVariant(p.SNet_Kullanici); }},
      {"SNet_Kurum_Turu", [](auto& p) { return QVariant(p.SNet_Kurum_Turu); }},
      {"SNet_GI_Sifre", [](auto& p) { return QVariant(p.SNet_GI_Sifre); }},
      {"SNet_Sifre", [](auto& p) { return QVariant(p.SNet_Sifre); }},
      {"PACS_ServerPort", [](auto& p) { return QVariant(p.PACS_ServerPort); }},
      {"Yedek_Son_Alma", [](auto& p) { return QVariant(p.Yedek_Son_Alma.date().toString("yyyy-MM-dd")); }},
      {"OtomatikSiraVer", [](auto& p) { return QVariant(p.OtomatikSiraVer); }},
      {"EpikrizBaslik1", [](auto& p) { return QVariant(p.EpikrizBaslik[1]); }},
      {"EpikrizBaslik2", [](auto& p) { return QVariant(p.EpikrizBaslik[2]); }},
      {"EpikrizBaslik10", [](auto& p) { return QVariant(p.EpikrizBaslik[10]); }},
  };
  // A misspelt name ends the run. Without this, value(n) would return an empty function and the
  // call on the next step would throw with no hint of the name.
  if (!f.contains(n))
    qFatal("unknown field %s", qPrintable(n));
  return f.value(n)(p);
}

}  // namespace

class TestCurrentParam : public QObject {
  Q_OBJECT
  TKorDM dm;
  // Holds the settings and installation files the cases write; the directory is deleted with the
  // test object.
  QTemporaryDir dir;

  // Makes TBL_PARAM hold exactly the given row. Columns left out of the map take whatever the
  // table gives them, and an empty map leaves the table without a row, which the "no row" case
  // needs.
  void SetRow(const QVariantMap& values)
  {
    dm.RunSQL("DELETE FROM TBL_PARAM");
    if (values.isEmpty())
      return;
    QStringList cols, marks;
    QVariantList params;
    // Column, marker and value are appended in the same pass, so the nth marker belongs to the nth
    // column whatever order the map yields. Only the values are bound; the column names go into
    // the statement text as they are.
    for (auto it = values.begin(); it != values.end(); ++it) {
      cols << it.key();
      marks << "?";
      params << it.value();
    }
    dm.AppConnection.ExecCount("INSERT INTO TBL_PARAM (" + cols.join(',') + ") VALUES (" + marks.join(',') + ")", params);
  }
  // A null text means that no settings file exists, while an empty but non-null text would create
  // an empty one. The old file is removed first, so nothing carries over from the previous case.
  void SetIni(const QString& text)
  {
    QFile::remove(dir.filePath("TIBROVA.ini"));
    if (text.isNull())
      return;
    // The file object closes at the end of the method, which puts the buffered text on disk before
    // ParametreYukle looks for it.
    QFile f(dir.filePath("TIBROVA.ini"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
  }
  TCurrentParam Fresh()
  {
    TCurrentParam p;
    // The closing slash is part of the value, as it is in the directory handed to
    // TInstallSettings::Load further down.
    p.ProgDir = dir.path() + "/";
    return p;
  }

private Q_SLOTS:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    // Cleared before the first load, so that a value inherited from the machine's environment
    // cannot influence the results.
    qunsetenv("TIBROVA_SIFRE_ANAHTARI");
    dm.Connect(TTestDatabase::ConnectStringWithSchema());
  }

  void loading_data()
  {
    QTest::addColumn<QVariantMap>("row");
    QTest::addColumn<QString>("ini");  // null: no settings file
    QTest::addColumn<QVariantMap>("expected");
    // The appointment hours sit on 30 December 1899, the zero day of Delphi and OLE dates, and
    // only their time part is compared. 9876543210 is above the 32-bit limit of 2147483647, so it
    // is passed as a qint64 and expected back as text.
    const QVariantMap full{{"UNVAN", "Şifa Tıp Merkezi"}, {"SEHIR", "İZMİR"}, {"MEDULA_TESIS_KODU", 11223344}, {"MEDULA_USERNAME", "medkul"}, {"MEDULA_PASSWORD", CurrentparamEnc("MedŞifre")}, {"MEDULA_SERVIS5", "http://127.0.0.1/s5"}, {"RANDEVU_PERIYOD", 15}, {"RANDEVU_BASLANGIC", QDateTime(QDate(1899, 12, 30), QTime(9, 30))}, {"RANDEVU_BITIS", QDateTime(QDate(1899, 12, 30), QTime(17, 0))}, {"SMS_OPERATOR", 3}, {"SMS_GIRIS_KODU", "smsk"}, {"SMS_GIRIS_SIFRE", CurrentparamEnc("smsş")}, {"SMS_IMZA_YERI", 2}, {"SNET_KURUM_KODU", qint64(9876543210)}, {"SNET_KURUM_TURU", "04"}, {"SNET_SIFRE", CurrentparamEnc("gi")}, {"SNET2_SIFRE", CurrentparamEnc("sn2")}, {"PACS_SERVER_PORT", 104}, {"YEDEK_SON_ALMA", QDateTime(QDate(2026, 3, 4), QTime(22, 15))}};
    // One column can feed two fields: the facility code and the MEDULA password fill both the
    // Medula_ and the M3_ field, and SNET_KURUM_KODU also becomes SNet_Kullanici. The two SNet
    // passwords are easy to swap: SNET_SIFRE goes to SNet_GI_Sifre and SNET2_SIFRE to SNet_Sifre.
    QTest::newRow("whole row, no settings file")
        << full << QString()
        << QVariantMap{{"Unvan", "Şifa Tıp Merkezi"}, {"Sehir", "İZMİR"}, {"Medula_Tesis_Kodu", 11223344}, {"M3_Tesis_Kodu", 11223344}, {"Medula_UserName", "medkul"}, {"Medula_Password", "MedŞifre"}, {"M3_Password", "MedŞifre"}, {"Medula2_Servis5", "http://127.0.0.1/s5"}, {"RandevuPeriyodu", 15}, {"RandevuBaslangic", "09:30"}, {"RandevuBitis", "17:00"}, {"SMS_Operator", 3}, {"SMS_User", "smsk"}, {"SMS_Sifre", "smsş"}, {"SMS_ImzaYeri", 2}, {"SNet_Kurum_Kodu", "9876543210"}, {"SNet_Kullanici", "9876543210"}, {"SNet_Kurum_Turu", "04"}, {"SNet_GI_Sifre", "gi"}, {"SNet_Sifre", "sn2"}, {"PACS_ServerPort", 104}, {"Yedek_Son_Alma", "2026-03-04"}};
    // A row exists here, so Unvan, preset to "önceki", must become empty. The appointment period
    // and hours are the exception: with nothing stored they become 5, 08:00 and 19:00.
    QTest::newRow("NULL columns give empty values and appointment defaults")
        << QVariantMap{{"UNVAN", QVariant()}} << QString()
        << QVariantMap{{"Unvan", ""}, {"Medula_Tesis_Kodu", 0}, {"Medula_Password", ""}, {"RandevuPeriyodu", 5}, {"RandevuBaslangic", "08:00"}, {"RandevuBitis", "19:00"}, {"SMS_Sifre", ""}};
    // Column left out: the preset -1 must turn into 1, whereas a stored 0 in the next case must
    // stay 0. Nothing chosen and "by hand" are therefore different answers.
    QTest::newRow("register number not chosen: given") << QVariantMap{{"UNVAN", "x"}} << QString()
                                                       << QVariantMap{{"OtomatikSiraVer", 1}};
    QTest::newRow("register number by hand") << QVariantMap{{"OTOMATIK_SIRA_NO", 0}} << QString()
                                             << QVariantMap{{"OtomatikSiraVer", 0}};
    QTest::newRow("register number given") << QVariantMap{{"OTOMATIK_SIRA_NO", 1}} << QString()
                                           << QVariantMap{{"OtomatikSiraVer", 1}};
    QTest::newRow("negative period") << QVariantMap{{"RANDEVU_PERIYOD", -3}} << QString()
                                     << QVariantMap{{"RandevuPeriyodu", 5}};
    // Row and file disagree on purpose. The row's code 1234567 beats the file's 99 and its
    // password p1 beats "ini", yet the row's user name "başka" gives way to the facility code
    // because the file is there.
    QTest::newRow("settings file: facility code becomes the MEDULA user")
        << QVariantMap{{"MEDULA_TESIS_KODU", 1234567}, {"MEDULA_USERNAME", "başka"}, {"MEDULA_PASSWORD", CurrentparamEnc("p1")}}
        << QString("[Medula3]\nTesisKodu=99\nSifre=%1\n").arg(CurrentparamEnc("ini"))
        << QVariantMap{{"Medula_UserName", "1234567"}, {"M3_Tesis_Kodu", 1234567}, {"Medula_Password", "p1"}, {"M3_Password", "p1"}};
    QTest::newRow("no settings file: MEDULA user stays")
        << QVariantMap{{"MEDULA_TESIS_KODU", 1234567}, {"MEDULA_USERNAME", "başka"}} << QString()
        << QVariantMap{{"Medula_UserName", "başka"}};
    // The row has neither code nor password, so both come from the file and fill the Medula_ and
    // M3_ fields alike; the user name "eski" then becomes "555".
    QTest::newRow("code and password from the settings file")
        << QVariantMap{{"MEDULA_USERNAME", "eski"}} << QString("[Medula3]\nTesisKodu=555\nSifre=%1\n").arg(CurrentparamEnc("iniŞifre"))
        << QVariantMap{{"M3_Tesis_Kodu", 555}, {"Medula_Tesis_Kodu", 555}, {"Medula_UserName", "555"}, {"M3_Password", "iniŞifre"}, {"Medula_Password", "iniŞifre"}};
    // An empty heading in the database counts as not given: heading 1 comes from the row, while 2
    // (stored as '') and 10 (not stored) come from the file.
    QTest::newRow("headings: the database wins, heading by heading")
        << QVariantMap{{"EPIKRIZ_BASLIK1", "Şikâyet"}, {"EPIKRIZ_BASLIK2", ""}}
        << QString("[EpikrizBaslik]\nEpikrizBaslik1=Yakınma\nEpikrizBaslik2=Öykü\nEpikrizBaslik10=Onuncu\n")
        << QVariantMap{{"EpikrizBaslik1", "Şikâyet"}, {"EpikrizBaslik2", "Öykü"}, {"EpikrizBaslik10", "Onuncu"}};
    QTest::newRow("no row: earlier values stay, appointment defaults apply")
        << QVariantMap{} << QString("[EpikrizBaslik]\nEpikrizBaslik1=Yakınma\n")
        << QVariantMap{{"Unvan", "önceki"}, {"RandevuPeriyodu", 5}, {"RandevuBitis", "19:00"}, {"EpikrizBaslik1", "Yakınma"}};
  }
  void loading()
  {
    QFETCH(QVariantMap, row);
    QFETCH(QString, ini);
    QFETCH(QVariantMap, expected);
    SetRow(row);
    SetIni(ini);
    TCurrentParam p = Fresh();
    // Markers set before the load. They tell a field that was overwritten from one that was left
    // alone; -1 is neither of the register number's two expected answers.
    p.Unvan = "önceki";
    p.OtomatikSiraVer = -1;
    ParametreYukle(dm.AppConnection, p);
    // Both sides are compared as text, so the number 15 matches "15" and a mismatch prints the
    // field's name with both values.
    for (auto it = expected.begin(); it != expected.end(); ++it)
      QVERIFY2(FieldOf(p, it.key()).toString() == it.value().toString(),
               qPrintable(QString("%1: %2 != %3").arg(it.key(), FieldOf(p, it.key()).toString(), it.value().toString())));
  }

  // An older database lacks the later columns: loading stops at the first missing one.
  void olderSchema_data()
  {
    QTest::addColumn<QString>("drop");
    QTest::addColumn<QVariantMap>("expected");
    // SMS_User keeps its marker although its column still exists, because it is read after the
    // missing SMS_OPERATOR. The SNet, PACS and heading fields load all the same, so the stop
    // applies to the SMS part alone.
    QTest::newRow("no SMS columns") << "SMS_OPERATOR"
                                    << QVariantMap{{"SMS_Operator", -1}, {"SMS_User", "?"}, {"SNet_Kurum_Kodu", "77"}, {"PACS_ServerPort", 104}, {"EpikrizBaslik1", "Baş"}};
    // SNet_Kurum_Kodu is read before the missing column and arrives as 77. What follows it in the
    // same part, down to the PACS port, keeps its marker, while the headings are loaded outside
    // that part.
    QTest::newRow("no SNET_KURUM_TURU") << "SNET_KURUM_TURU"
                                        << QVariantMap{{"SMS_Operator", 3}, {"SNet_Kurum_Kodu", "77"}, {"SNet_Kurum_Turu", "?"}, {"SNet_Kullanici", "?"}, {"PACS_ServerPort", -1}, {"EpikrizBaslik1", "Baş"}};
  }
  void olderSchema()
  {
    QFETCH(QString, drop);
    QFETCH(QVariantMap, expected);
    SetIni(QString());
    SetRow({{"SMS_OPERATOR", 3}, {"SMS_GIRIS_KODU", "k"}, {"SNET_KURUM_KODU", 77}, {"SNET_KURUM_TURU", "04"}, {"PACS_SERVER_PORT", 104}, {"EPIKRIZ_BASLIK1", "Baş"}});
    // PostgreSQL undoes a dropped column on rollback, data included, so the table is whole again
    // for the next case. The row goes in before this, while the column it names still exists.
    dm.StartTransaction();
    dm.RunSQL("ALTER TABLE TBL_PARAM DROP COLUMN " + drop);
    TCurrentParam p = Fresh();
    // Values no column of the row holds, so an unread field can be told from a loaded one.
    p.SMS_Operator = -1;
    p.SMS_User = p.SNet_Kurum_Turu = p.SNet_Kullanici = "?";
    p.PACS_ServerPort = -1;
    ParametreYukle(dm.AppConnection, p);
    // Rolled back before the checks: a failing QVERIFY2 leaves the method at once and would
    // otherwise leave the column dropped and the transaction open.
    dm.RollbackTransaction();
    for (auto it = expected.begin(); it != expected.end(); ++it)
      QVERIFY2(FieldOf(p, it.key()).toString() == it.value().toString(),
               qPrintable(QString("%1: %2 != %3").arg(it.key(), FieldOf(p, it.key()).toString(), it.value().toString())));
  }

  void failures_data()
  {
    QTest::addColumn<QVariantMap>("row");
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("dropColumn");
    QTest::addColumn<QString>("messagePart");
    // A value that was not encrypted must be refused, not taken as the password, and the message
    // must name the column.
    QTest::newRow("password column in clear") << QVariantMap{{"MEDULA_PASSWORD", "açık"}} << QString() << QString()
                                              << "MEDULA_PASSWORD";
    QTest::newRow("SMS password of another key") << QVariantMap{{"SMS_OPERATOR", 1}, {"SMS_GIRIS_SIFRE", EncryptStringHex("x", "Başka")}}
                                                 << QString() << QString() << "SMS_GIRIS_SIFRE";
    QTest::newRow("settings file password damaged") << QVariantMap{{"UNVAN", "x"}} << QString("[Medula3]\nSifre=XYZ\n")
                                                    << QString() << "TIBROVA.ini";
    QTest::newRow("settings file broken") << QVariantMap{{"UNVAN", "x"}} << QString("[Medula3\n") << QString()
                                          << "TIBROVA.ini";
    // Unlike the SMS and SNet columns in olderSchema, a missing UNVAN is an error that reaches the
    // caller.
    QTest::newRow("column outside the guarded part missing") << QVariantMap{{"UNVAN", "x"}} << QString() << "UNVAN"
                                                             << "UNVAN";
  }
  void failures()
  {
    QFETCH(QVariantMap, row);
    QFETCH(QString, ini);
    QFETCH(QString, dropColumn);
    QFETCH(QString, messagePart);
    SetRow(row);
    SetIni(ini);
    // Opened even when no column is dropped, so the rollback below fits each case.
    dm.StartTransaction();
    if (!dropColumn.isEmpty())
      dm.RunSQL("ALTER TABLE TBL_PARAM DROP COLUMN " + dropColumn);
    TCurrentParam p = Fresh();
    QString message;
    // If the load succeeds, the message stays empty, cannot contain the expected part, and the
    // case fails. A separate check that something was thrown is therefore not needed.
    try {
      ParametreYukle(dm.AppConnection, p);
    } catch (const EKorError& e) {
      message = e.Message();
    }
    dm.RollbackTransaction();
    QVERIFY2(message.contains(messagePart), qPrintable(message));
  }

  void dataModuleDefaults()
  {
    TCurrentParam p;
    TCurrentUser u;
    FillApplicationPart(p, {1, 6, 0, 9}, dir.filePath("tibrova"));
    // First pass with nothing configured: the fixed defaults are set, while addresses that depend
    // on a host stay empty instead of becoming a bare path.
    TInstallSettings none;
    SetDataModuleDefaults(p, u, none);
    QCOMPARE(p.DB_MaxRecords, 50);
    QCOMPARE(p.AramaBeklemesi, 500);
    QCOMPARE(p.DB_Database, QStringLiteral("TIBROVA"));
    QCOMPARE(u.MuayeneEkranTuru, 1);
    QVERIFY(p.M3_HastaKabulIslemleriWS.isEmpty());  // no host set up: no address
    QVERIFY(p.SNet_FirmaKodu.isEmpty());
    QVERIFY(p.WebUpdateHtml.isEmpty());

    QFile f(dir.filePath(InstallFileName().toLower()));  // found whatever its case
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The values are written in different shapes: a host with port and closing slash, bare hosts,
    // and a full address with its scheme. The comparisons below expect one slash before the path
    // and a scheme added only where none was given.
    f.write("[Kurulum]\nMedulaHastane=medula.test:8443/\nITS=its.test\nSkrsWeb=skrs.test\n"
            "KlinikProtokol=klinik.test\nSgkIsgoremezlik=isg.test\nGuncellemeSitesi=https://guncelle.test/\nFirmaKodu=0123456789abcdef0123456789ABCDEF\nSifreAnahtari=Kur\n");
    // Closed first, so that Load reads the complete text.
    f.close();
    const TInstallSettings ins = TInstallSettings::Load(dir.path() + "/");
    SetDataModuleDefaults(p, u, ins);
    QCOMPARE(p.M3_HastaKabulIslemleriWS, QStringLiteral("https://medula.test:8443/medula/hastane/hastaKabulIslemleriWS"));
    QCOMPARE(p.ESevk_SevkIslemleri, QStringLiteral("https://medula.test:8443/medulaws/services/SevkIslemleri"));
    QCOMPARE(p.ITS_MalDevirIptalBildirimi, QStringLiteral("http://its.test/ITSServices/TransferCancellation"));
    QCOMPARE(p.SNet_Skrs3_Url, QStringLiteral("https://skrs.test"));
    // The clinic-protocol header carries the password: HTTPS unless the address says otherwise.
    QCOMPARE(p.SNet_HastaneKlinikProtokolIslemleri,
             QStringLiteral("https://klinik.test/HastaneKlinikProtokolIslemleriUretim/hastaneklinikprotokolislemleriws"));
    // The incapacity-report service sends the facility password: HTTPS as well.
    QCOMPARE(p.M3_IsgormezlikRaporIslemleriWS, QStringLiteral("https://isg.test/WS_isGoremezlik2011/services/SorgulaWS"));
    // The installation file names no host for this service, so its address stays empty although
    // the others are now filled.
    QVERIFY(p.SNet_ENabiz.isEmpty());
    QCOMPARE(p.SNet_FirmaKodu, QStringLiteral("0123456789abcdef0123456789ABCDEF"));
    QCOMPARE(p.SNet_FirmaGuvenlikKodu, p.SNet_FirmaKodu);
    QCOMPARE(p.WebUpdateHtml, QStringLiteral("https://guncelle.test/Tibrova/download/Tibrova16webupdate.htm"));
    QCOMPARE(p.WebUpdateProgram, dir.path() + "/WebUpdate.exe");
    QCOMPARE(ins.Passphrase, QStringLiteral("Kur"));
    // The directory is shared by the whole class; removing the file keeps these hosts and the
    // passphrase out of other cases.
    QFile::remove(dir.filePath(InstallFileName().toLower()));
  }

  void dischargeHeadings()
  {
    dm.RunSQL("DELETE FROM TBL_YETKI_MENU");
    // PERSONEL_REF is the doctor and SIRA the heading's position. The set includes a row of
    // another TIP, which must be ignored, an empty text for doctor 7's third heading, and a tenth
    // heading, for which the nine labels have no place.
    dm.AppConnection.ExecCount("INSERT INTO TBL_YETKI_MENU (REF, PERSONEL_REF, TIP, KOD, SIRA) VALUES "
                               "(1, 7, 12, 'Dr Öykü', 2), (2, 8, 12, 'Sekiz Bir', 1), (3, 8, 12, 'Sekiz Üç', 3), "
                               "(4, 7, 11, 'başka tip', 1), (5, 7, 12, '', 3), (6, 8, 12, 'Onuncu', 10)");
    QWidget form;
    std::array<QLabel*, 9> basliklar{};
    // Taken by reference, so the new label is stored in the array; the form owns the labels and
    // deletes them. The "-" shows later which label got no text.
    for (QLabel*& l : basliklar)
      l = new QLabel("-", &form);
    // Headings are numbered from 1, the array from 0.
    auto label = [&](int i) { return basliklar[size_t(i - 1)]->text(); };
    TCurrentParam p;
    p.EpikrizBaslik[1] = "F1";
    p.EpikrizBaslik[2] = "F2";
    p.EpikrizBaslik[3] = "F3";
    int reads = 0;
    // Counts the statements that mention the table, which makes a repeated read visible.
    dm.AppConnection.StatementRecorder = [&](const QString& s) {
      if (s.contains("TBL_YETKI_MENU", Qt::CaseInsensitive))
        ++reads;
    };
    EpikrizBaslikAyarla(basliklar, 8, dm.AppConnection, p);
    // Doctor 8 has headings 1 and 3, heading 2 falls back to the general F2, and heading 4 has
    // neither, so its label keeps "-".
    QCOMPARE(QStringList({label(1), label(2), label(3), label(4)}), QStringList({"Sekiz Bir", "F2", "Sekiz Üç", "-"}));
    QCOMPARE(p.EpikrizBaslikDr[10], QStringLiteral("Onuncu"));
    EpikrizBaslikAyarla(basliklar, 7, dm.AppConnection, p);
    // Changing doctor must not leave doctor 8's texts behind: heading 1 returns to F1. Doctor 7's
    // empty third text counts as none and gives F3.
    QCOMPARE(QStringList({label(1), label(2), label(3)}), QStringList({"F1", "Dr Öykü", "F3"}));
    QCOMPARE(p.SonYuklenenDrRef, 7);
    QCOMPARE(reads, 2);
    EpikrizBaslikAyarla(basliklar, 7, dm.AppConnection, p);
    QCOMPARE(reads, 2);  // the same doctor again: read once
    QCOMPARE(label(2), QStringLiteral("Dr Öykü"));
    // The recorder refers to the local counter, so it is removed before that counter goes out of
    // scope.
    dm.AppConnection.StatementRecorder = nullptr;
  }
};

// This main creates a full QApplication when Qt Widgets is linked in, which the labels of the
// headings case need.
QTEST_MAIN(TestCurrentParam)
#include "test_currentparam.moc"
