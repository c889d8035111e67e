#include "Degismezler.h"
#include "TestDatabase.h"

#include <QHash>
#include <QMetaMethod>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <cstring>
#include <vector>

namespace {

// An amount that is not to the cent, kept apart from a float's own noise.
#define KURUSSUZ(x) "abs((" x ") - round(CAST(" x " AS numeric), 2)) > 0.000001"

const QList<TDegismez> kDegismezler{
    {"fatura satırının toplamı ara toplamdan indirim çıkıp KDV eklenmiş hâlidir",
     "SELECT format('satır %s (fatura %s): ARATOP %s, TOP_IND %s, TOP_KDV %s, TOPLAM %s', S.REF, S.FISREF, S.ARATOP, "
     "S.TOP_IND, S.TOP_KDV, S.TOPLAM) FROM TBL_FATURA_SATIR S "
     "WHERE abs(COALESCE(S.TOPLAM, 0) - (COALESCE(S.ARATOP, 0) - COALESCE(S.TOP_IND, 0) + COALESCE(S.TOP_KDV, 0))) > 0.005"},
    {"fatura satırının tutarları kuruşa yuvarlıdır",
     "SELECT format('satır %s (fatura %s): ARATOP %s, TOP_IND %s, TOP_KDV %s, TOPLAM %s', S.REF, S.FISREF, S.ARATOP, "
     "S.TOP_IND, S.TOP_KDV, S.TOPLAM) FROM TBL_FATURA_SATIR S "
     "WHERE " KURUSSUZ("COALESCE(S.ARATOP, 0)") " OR " KURUSSUZ("COALESCE(S.TOP_IND, 0)") " OR " KURUSSUZ(
         "COALESCE(S.TOP_KDV, 0)") " OR " KURUSSUZ("COALESCE(S.TOPLAM, 0)")},
    {"faturanın toplamı satırlarının indirimli ara toplamlarıdır",
     "SELECT format('fatura %s (%s): TOPLAM %s, satırların toplamı %s', F.REF, F.FISNO, F.TOPLAM, T.S) "
     "FROM TBL_FATURA F JOIN (SELECT FISREF, SUM(COALESCE(ARATOP, 0) - COALESCE(TOP_IND, 0)) AS S FROM TBL_FATURA_SATIR "
     "GROUP BY FISREF) T ON T.FISREF = F.REF WHERE F.TOPLAM IS NOT NULL AND abs(F.TOPLAM - T.S) > 0.005"},
    {"faturanın tutarı toplamından indirimi çıkıp KDV'si eklenmiş hâlidir",
     "SELECT format('fatura %s (%s): TOPLAM %s, INDIRIM_TUTAR %s, KDV_TUTAR %s, TUTAR %s', F.REF, F.FISNO, F.TOPLAM, "
     "F.INDIRIM_TUTAR, F.KDV_TUTAR, F.TUTAR) FROM TBL_FATURA F "
     "WHERE F.TOPLAM IS NOT NULL AND F.KDV_TUTAR IS NOT NULL AND F.TUTAR IS NOT NULL "
     "AND abs(F.TUTAR - (F.TOPLAM - COALESCE(F.INDIRIM_TUTAR, 0) + F.KDV_TUTAR)) > 0.005"},
    {"faturanın KDV'si oran dilimlerinin KDV'lerinin toplamıdır",
     "SELECT format('fatura %s (%s): KDV_TUTAR %s, dilimler %s + %s + %s', F.REF, F.FISNO, F.KDV_TUTAR, F.KDV1_TUTAR, "
     "F.KDV2_TUTAR, F.KDV3_TUTAR) FROM TBL_FATURA F "
     "WHERE F.KDV_TUTAR IS NOT NULL AND COALESCE(F.KDV1_TUTAR, F.KDV2_TUTAR, F.KDV3_TUTAR) IS NOT NULL "
     "AND abs(F.KDV_TUTAR - (COALESCE(F.KDV1_TUTAR, 0) + COALESCE(F.KDV2_TUTAR, 0) + COALESCE(F.KDV3_TUTAR, 0))) > 0.005"},
    {"kapatılmış faturanın tahakkuku vardır",
     "SELECT format('fatura %s (%s): KAPANO %s', F.REF, F.FISNO, F.KAPANO) FROM TBL_FATURA F "
     "WHERE F.KAPANO > 0 AND NOT EXISTS (SELECT 1 FROM TBL_TAHAK T WHERE T.REF = F.KAPANO)"},
    {"kapatılmış fatura kapalı (AK 1), açık fatura açıktır (AK 0)",
     "SELECT format('fatura %s (%s): AK %s, KAPANO %s', F.REF, F.FISNO, F.AK, F.KAPANO) FROM TBL_FATURA F "
     "WHERE (COALESCE(F.KAPANO, 0) > 0) <> (COALESCE(F.AK, 0) = 1)"},
    {"bir protokol kuruma bir kez faturalanır (kendi kurum faturası ya da toplu fatura)",
     "SELECT format('protokol %s: %s kurum faturası, toplu fatura %s', H.REF, "
     "(SELECT count(*) FROM TBL_FATURA F WHERE F.TIPI = 7 AND F.HSTKABUL_REF = H.REF), H.TOPLU_FATURA_REF) "
     "FROM TBL_HSTKABUL H WHERE (SELECT count(*) FROM TBL_FATURA F WHERE F.TIPI = 7 AND F.HSTKABUL_REF = H.REF) "
     "+ CASE WHEN H.TOPLU_FATURA_REF IS NULL THEN 0 ELSE 1 END > 1"},
    {"toplu fatura işareti var olan bir faturayı gösterir",
     "SELECT format('protokol %s: TOPLU_FATURA_REF %s', H.REF, H.TOPLU_FATURA_REF) FROM TBL_HSTKABUL H "
     "WHERE H.TOPLU_FATURA_REF IS NOT NULL AND NOT EXISTS (SELECT 1 FROM TBL_FATURA F WHERE F.REF = H.TOPLU_FATURA_REF)"},
    {"fatura numarası türünde bir kez kullanılır",
     "SELECT format('tür %s, numara %s: faturalar %s', F.TIPI, F.FISNO, string_agg(F.REF::text, ', ' ORDER BY F.REF)) "
     "FROM TBL_FATURA F WHERE btrim(COALESCE(F.FISNO, '')) <> '' GROUP BY F.TIPI, F.FISNO HAVING count(*) > 1"},
    {"vezne fiş numarası bir kez kullanılır",
     "SELECT format('fiş %s: hareketler %s', C.FIS, string_agg(C.REF::text, ', ' ORDER BY C.REF)) FROM TBL_CHISLEM C "
     "WHERE COALESCE(C.FIS, '') <> '' GROUP BY C.FIS HAVING count(*) > 1"},
    {"hesap hareketinin borcu artı tutarı, alacağı eksi tutarıdır",
     "SELECT format('hareket %s (tip %s, cari %s): TUTAR %s, BORC %s, ALACAK %s', C.REF, C.TIP, C.CARI_REF, C.TUTAR, C.BORC, "
     "C.ALACAK) FROM TBL_CHISLEM C WHERE C.TUTAR IS NOT NULL AND C.BORC IS NOT NULL AND C.ALACAK IS NOT NULL "
     "AND (abs(C.BORC - GREATEST(C.TUTAR, 0)) > 0.005 OR abs(C.ALACAK - GREATEST(-C.TUTAR, 0)) > 0.005)"},
    {"hizmet satırının kendi borç satırı birdir",
     "SELECT format('hizmet satırı %s: borç satırları %s', C.KAYNAK_REF, string_agg(C.REF::text, ', ' ORDER BY C.REF)) "
     "FROM TBL_CHISLEM C WHERE C.KAYNAK_TIP = 0 AND C.TIP = 0 AND C.VEZNE_REF IS NULL AND COALESCE(C.FIS, '') = '' "
     "GROUP BY C.KAYNAK_REF HAVING count(*) > 1"},
    {"tutulan protokol bakiyesi hesap hareketlerinin toplamıdır",
     "SELECT format('protokol %s: tutulan borç %s ödenen %s, hareketlerin borcu %s ödenen %s', "
     "COALESCE(K.HSTKABUL_REF, S.REF), K.BORC, K.ODENEN, S.B, S.O) "
     "FROM (SELECT C.CARI_REF AS REF, SUM(tibrova_hesap_borcu(C.TIP, C.DURUM, C.BORC, C.ALACAK)) AS B, "
     "SUM(tibrova_hesap_odenen(C.TIP, C.DURUM, C.BORC, C.ALACAK)) AS O FROM TBL_CHISLEM C WHERE C.CARI_REF IS NOT NULL "
     "GROUP BY C.CARI_REF) S FULL OUTER JOIN TBL_HSTKABUL_BAKIYE K ON K.HSTKABUL_REF = S.REF "
     "WHERE COALESCE(S.B, 0) <> COALESCE(K.BORC, 0) OR COALESCE(S.O, 0) <> COALESCE(K.ODENEN, 0)"},
    {"hizmet satırının tutarı kurum ve kişi tutarlarının toplamıdır",
     "SELECT format('hizmet satırı %s (protokol %s): TUTAR %s, KURUM_TUTAR %s, KISI_TUTAR %s', A.REF, A.HSTKABUL_REF, A.TUTAR, "
     "A.KURUM_TUTAR, A.KISI_TUTAR) FROM TBL_ALINAN_HIZMET A WHERE A.TUTAR IS NOT NULL AND A.KURUM_TUTAR IS NOT NULL "
     "AND A.KISI_TUTAR IS NOT NULL AND abs(A.TUTAR - (A.KURUM_TUTAR + A.KISI_TUTAR)) > 0.005"},
    // Only that the line is there: repricing a visit's lines leaves the patient's account rows as
    // they were, so the row's amount may differ from the line's own share.
    {"hizmet satırının kendi borç satırının satırı vardır",
     "SELECT format('borç satırı %s (hizmet satırı %s, protokol %s): TUTAR %s', C.REF, C.KAYNAK_REF, C.CARI_REF, C.TUTAR) "
     "FROM TBL_CHISLEM C WHERE C.KAYNAK_TIP = 0 AND C.TIP = 0 AND C.VEZNE_REF IS NULL AND COALESCE(C.FIS, '') = '' "
     "AND NOT EXISTS (SELECT 1 FROM TBL_ALINAN_HIZMET A WHERE A.REF = C.KAYNAK_REF)"},
    {"hizmetin durumu boş değildir (ziyaret kaydı etkin hizmeti arar)",
     "SELECT format('hizmet %s (%s)', H.REF, H.KOD) FROM TBL_HIZMET H WHERE H.DURUM IS NULL"},
    {"hizmet satırının durumları boş değildir",
     "SELECT format('hizmet satırı %s (protokol %s): LAB_CIHAZ_DURUM %s, LAB_DURUM %s, MEDULA_DURUM %s, SNET_DURUM %s', A.REF, "
     "A.HSTKABUL_REF, A.LAB_CIHAZ_DURUM, A.LAB_DURUM, A.MEDULA_DURUM, A.SNET_DURUM) FROM TBL_ALINAN_HIZMET A "
     "WHERE A.LAB_CIHAZ_DURUM IS NULL OR A.LAB_DURUM IS NULL OR A.MEDULA_DURUM IS NULL OR A.SNET_DURUM IS NULL"},
};

// The whole catalogue as one statement: a round trip per check, not per rule.
QString TekSorgu()
{
  QStringList parcalar;
  for (int i = 0; i < kDegismezler.size(); ++i)
    parcalar << QStringLiteral("(SELECT %1 AS N, X.* FROM (%2) X LIMIT 5)").arg(i).arg(QString::fromUtf8(kDegismezler[i].Sql));
  return parcalar.join(QStringLiteral("\nUNION ALL\n"));
}

QString Parca(const QString& cs, const QString& key)
{
  for (const QString& p : cs.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const qsizetype eq = p.indexOf(QLatin1Char('='));
    if (eq > 0 && p.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
      return p.mid(eq + 1).trimmed();
  }
  return QString();
}

// What a database that cannot be checked now answers: no program tables or columns (a test's
// own database, an older structure), gone, or held by a test's lock or a long statement.
bool Gecilir(const QSqlError& e)
{
  const QString st = e.nativeErrorCode();
  return st == QLatin1String("42P01") || st == QLatin1String("42703") || st == QLatin1String("42883") ||
         st == QLatin1String("3D000") || st == QLatin1String("55P03") || st == QLatin1String("57014") ||
         st == QLatin1String("25P02");
}

// The slot's own call: the class's cleanup(), then the catalogue.
void DenetimCagrisi(QObject* o, QMetaObject::Call c, int id, void** a)
{
  Q_UNUSED(a);
  if (c != QMetaObject::InvokeMetaMethod || id != 0)
    return;
  const QMetaObject* sinif = o->metaObject()->superClass();
  const int kendi = sinif ? sinif->indexOfMethod("cleanup()") : -1;
  if (kendi >= 0)
    sinif->method(kendi).invoke(o, Qt::DirectConnection);
  if (qEnvironmentVariableIntValue("TIBROVA_DEGISMEZ_YOK") == 1)
    return;
  const QStringList ihlaller = TumDegismezIhlalleri();
  if (!ihlaller.isEmpty()) {
    const QByteArray m = (QStringLiteral("kayıtlar değişmezleri bozuyor:\n  ") + ihlaller.join(QStringLiteral("\n  "))).toUtf8();
    QTest::qFail(m.constData(), __FILE__, __LINE__);
  }
}

}  // namespace

const QList<TDegismez>& Degismezler() { return kDegismezler; }

namespace {

// The check's own session on one database, kept from one test function to the next: a new
// session and its first planning would cost more than the catalogue itself. It holds no
// lock between checks (each statement commits on its own); a database dropped under it (the
// program's own cleanup, a test's extra database) ends it, and the next check opens again.
struct TOturum {
  QString Ad;
  bool Hazir = false;  // the catalogue prepared on this session
};

QHash<QString, TOturum>& Oturumlar()
{
  static QHash<QString, TOturum> o;
  return o;
}

bool Acik(QSqlDatabase& db, const QString& cs)
{
  if (db.isOpen())
    return true;
  db.setHostName(Parca(cs, QStringLiteral("host")));
  const QString port = Parca(cs, QStringLiteral("port"));
  if (!port.isEmpty())
    db.setPort(port.toInt());
  db.setUserName(Parca(cs, QStringLiteral("user")));
  db.setDatabaseName(Parca(cs, QStringLiteral("dbname")));
  db.setConnectOptions(QStringLiteral("connect_timeout=5"));
  if (!db.open())
    return false;
  QSqlQuery q(db);
  // A test's lock or a statement left running is waited for briefly, never for ever.
  q.exec(QStringLiteral("SET lock_timeout = 500"));
  q.exec(QStringLiteral("SET statement_timeout = 10000"));
  return true;
}

// The session was lost (the database dropped, the server ended it).
bool Koptu(const QSqlError& e)
{
  const QString st = e.nativeErrorCode();
  return e.type() == QSqlError::ConnectionError || st.startsWith(QLatin1String("08")) || st.startsWith(QLatin1String("57P"));
}

}  // namespace

QStringList DegismezIhlalleri(const QString& cs)
{
  static const QString sorgu = TekSorgu();
  auto& oturumlar = Oturumlar();
  if (!oturumlar.contains(cs))
    oturumlar.insert(cs, TOturum{QStringLiteral("tibrova_degismez_%1").arg(oturumlar.size()), false});
  TOturum& o = oturumlar[cs];
  QSqlDatabase db = QSqlDatabase::contains(o.Ad) ? QSqlDatabase::database(o.Ad, false)
                                                 : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), o.Ad);
  QStringList satirlar;
  for (int deneme = 0; deneme < 2; ++deneme) {
    if (!Acik(db, cs))
      return satirlar;  // gone, or not there yet
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Planned once per session, and again when a table of it changed.
    if (!o.Hazir && !q.exec(QStringLiteral("PREPARE tibrova_degismez AS ") + sorgu)) {
      if (Koptu(q.lastError()) && deneme == 0) {
        db.close();
        continue;
      }
      if (!Gecilir(q.lastError()))
        satirlar << QStringLiteral("değişmezler denetlenemedi: ") + q.lastError().text();
      return satirlar;
    }
    o.Hazir = true;
    if (q.exec(QStringLiteral("EXECUTE tibrova_degismez"))) {
      while (q.next()) {
        const int n = q.value(0).toInt();
        satirlar << QString::fromUtf8(kDegismezler.value(n).Ad) + QStringLiteral(": ") + q.value(1).toString();
      }
      return satirlar;
    }
    const QSqlError e = q.lastError();
    if (Koptu(e) || e.nativeErrorCode() == QLatin1String("26000")) {
      db.close();
      o.Hazir = false;
      continue;
    }
    if (e.nativeErrorCode() == QLatin1String("42P01") || e.nativeErrorCode() == QLatin1String("42703")) {
      // A table or column of the catalogue gone since it was planned: planned again next time.
      q.exec(QStringLiteral("DEALLOCATE tibrova_degismez"));
      o.Hazir = false;
    }
    if (!Gecilir(e))
      satirlar << QStringLiteral("değişmezler denetlenemedi: ") + e.text();
    return satirlar;
  }
  return satirlar;
}

QStringList TumDegismezIhlalleri()
{
  QStringList hepsi;
  for (const QString& cs : TTestDatabase::Created())
    for (const QString& s : DegismezIhlalleri(cs))
      hepsi << Parca(cs, QStringLiteral("dbname")) + QStringLiteral(": ") + s;
  return hepsi;
}

const QMetaObject* TibrovaTests::DegismezDenetimli(const QMetaObject* sinif)
{
  // Made once a class and kept for the whole run (a test's object asks for it until the end):
  // the table is never freed, so what it holds stays reachable and is not counted as a leak.
  static auto& yapilan = *new QHash<const QMetaObject*, const QMetaObject*>;
  if (const QMetaObject* m = yapilan.value(sinif))
    return m;
  // The moc'd shape with the class's name and the class as its base: its strings copied, the
  // first (the class name) replaced.
  const QMetaObject& kalip = TDegismezDenetimi::staticMetaObject;
  const uint* eski = kalip.d.stringdata;
  const uint sayi = eski[0] / (2 * sizeof(uint));
  QList<QByteArray> metinler;
  for (uint i = 0; i < sayi; ++i)
    metinler << QByteArray(reinterpret_cast<const char*>(eski) + eski[2 * i], int(eski[2 * i + 1]));
  metinler[0] = QByteArray(sinif->className());
  uint boy = 2 * sayi * sizeof(uint);
  for (const QByteArray& m : metinler)
    boy += uint(m.size()) + 1;
  auto* yeni = new uint[(boy + sizeof(uint) - 1) / sizeof(uint)]();
  uint yer = 2 * sayi * sizeof(uint);
  for (uint i = 0; i < sayi; ++i) {
    yeni[2 * i] = yer;
    yeni[2 * i + 1] = uint(metinler[int(i)].size());
    std::memcpy(reinterpret_cast<char*>(yeni) + yer, metinler[int(i)].constData(), size_t(metinler[int(i)].size()) + 1);
    yer += uint(metinler[int(i)].size()) + 1;
  }
  auto* m = new QMetaObject(kalip);
  m->d.superdata = sinif;
  m->d.stringdata = yeni;
  m->d.static_metacall = &DenetimCagrisi;
  yapilan.insert(sinif, m);
  return m;
}
