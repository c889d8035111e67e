// Change history of records and the operational log, both rows of TBL_CHANGE_LOG.
#include "DM.h"
#include "KayipKayit.h"
#include "KorError.h"
#include "KorMask.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace {
QDateTime DMLogTodayStart() { return QDateTime(QDate::currentDate(), QTime(0, 0)); }
QString DMLogNowHHMM() { return QTime::currentTime().toString(QStringLiteral("HH:mm")); }
}  // namespace

void TDM::ChangeLog(const QString& TableName, int Ref, bool Silme)
{
  const QString user = UserCode();
  // Where the history's key comes from its sequence, the record's row is moved on, or made
  // when it has none, in one statement: no read of the row first, no savepoint for a retry
  // that a sequence's keys never need.
  const QString sira = AppConnection.KeySequence(QStringLiteral("TBL_CHANGE_LOG"));
  if (!sira.isEmpty()) {
    const QString satir = QStringLiteral(
        "(SELECT min(REF) FROM TBL_CHANGE_LOG WHERE TABLO_ADI = ? AND TABLO_REF = ?)");
    const QString degis =
        Silme ? QStringLiteral("SIL_USER = ?, SIL_TRH = ?, SIL_SAAT = ?")
              : QStringLiteral("DEGIS3_USER = DEGIS2_USER, DEGIS3_TRH = DEGIS2_TRH, DEGIS3_SAAT = DEGIS2_SAAT, "
                               "DEGIS2_USER = DEGIS1_USER, DEGIS2_TRH = DEGIS1_TRH, DEGIS2_SAAT = DEGIS1_SAAT, "
                               "DEGIS1_USER = ?, DEGIS1_TRH = ?, DEGIS1_SAAT = ?");
    // The first event of a record is its insert, whatever the caller calls it.
    const QString ilk = Silme ? QStringLiteral("SIL_USER, SIL_TRH, SIL_SAAT") : QStringLiteral("EKLEME_USER, EKLEME_TRH, EKLEME_SAAT");
    const QVariant trh = DMLogTodayStart(), saat = DMLogNowHHMM();
    AppConnection.Exec(QStringLiteral("WITH U AS (UPDATE TBL_CHANGE_LOG SET %1 WHERE REF = %2 RETURNING 1) "
                                      "INSERT INTO TBL_CHANGE_LOG (REF, TABLO_ADI, TABLO_REF, %3) "
                                      "SELECT nextval(?::regclass), ?, ?, ?, ?, ? WHERE NOT EXISTS (SELECT 1 FROM U)")
                           .arg(degis, satir, ilk),
                       {user, trh, saat, TableName, Ref, sira, TableName, Ref, user, trh, saat});
    return;
  }
  auto q = CloneQuery(Change_Log, QStringLiteral("TABLO_ADI = :T AND TABLO_REF = :R"), QString(),
                      {{QStringLiteral("T"), TableName}, {QStringLiteral("R"), Ref}});
  const bool existed = !q->IsEmpty();
  if (existed)
    q->Edit();
  else
    q->Append();
  q->FieldByName(QStringLiteral("TABLO_ADI")).SetValue(TableName);
  q->FieldByName(QStringLiteral("TABLO_REF")).SetValue(Ref);
  if (Silme) {
    q->FieldByName(QStringLiteral("SIL_USER")).SetValue(user);
    q->FieldByName(QStringLiteral("SIL_TRH")).SetValue(DMLogTodayStart());
    q->FieldByName(QStringLiteral("SIL_SAAT")).SetValue(DMLogNowHHMM());
  } else if (existed) {
    for (const char* part : {"USER", "TRH", "SAAT"}) {
      const QString p = QString::fromLatin1(part);
      q->FieldByName(QStringLiteral("DEGIS3_") + p).SetValue(q->FieldByName(QStringLiteral("DEGIS2_") + p).Value());
      q->FieldByName(QStringLiteral("DEGIS2_") + p).SetValue(q->FieldByName(QStringLiteral("DEGIS1_") + p).Value());
    }
    q->FieldByName(QStringLiteral("DEGIS1_USER")).SetValue(user);
    q->FieldByName(QStringLiteral("DEGIS1_TRH")).SetValue(DMLogTodayStart());
    q->FieldByName(QStringLiteral("DEGIS1_SAAT")).SetValue(DMLogNowHHMM());
  } else {
    // The first event of a record is its insert, whatever the caller calls it.
    q->FieldByName(QStringLiteral("EKLEME_USER")).SetValue(user);
    q->FieldByName(QStringLiteral("EKLEME_TRH")).SetValue(DMLogTodayStart());
    q->FieldByName(QStringLiteral("EKLEME_SAAT")).SetValue(DMLogNowHHMM());
  }
  if (existed)
    q->Post();
  else
    SafePost(Change_Log, *q);  // the log connection takes keys of this table too
}

QString TDM::MaskSecrets(const QString& line)
{
  // The same masking as the service traffic's log: one routine, so no path misses a form.
  return KorMaskSecrets(line);
}

QDateTime TDM::LogNow()
{
  if (LogClock)
    return LogClock();
  return LogConnection.Scalar(QStringLiteral("SELECT ") + QLatin1String(ServerNowSql)).toDateTime();
}

int TDM::NextLogRef()
{
  // From the table's key sequence: a largest-plus-one key would wait for a history row
  // that this program's own open transaction holds, on this same thread, for ever.
  return NextKey(LogConnection, QStringLiteral("TBL_CHANGE_LOG"), KeyFieldName, QString(), KeyFieldName);
}

void TDM::LogEkle(const QString& DosyaOneki, const QString& Str1)
{
  try {
    if (!LogConnection.Connected() && !LogConnection.Lost())
      return;
    const QDateTime now = LogNow();
    const QString line = QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("  ") +
                         MaskSecrets(Str1) + QStringLiteral("\r\n");
    // Lines of one burst share a row; the row keeps the kind of its first line.
    const bool burst = SonLogRef > 0 && SonLogZamani.isValid() && SonLogZamani.msecsTo(now) <= LogBurstMs &&
                       SonLogZamani.msecsTo(now) >= 0;
    int ref = 0;
    if (burst &&
        LogConnection.ExecCount(QStringLiteral("UPDATE TBL_CHANGE_LOG SET SIL_ICERIK = COALESCE(SIL_ICERIK, '') || ? "
                                               "WHERE REF = ?"),
                                {line, SonLogRef}) > 0)
      ref = SonLogRef;
    // Another workstation may take the same largest-plus-one key: try the next one.
    for (int attempt = 0; ref == 0 && attempt < 5; ++attempt) {
      const int key = NextLogRef();
      try {
        LogConnection.ExecCount(QStringLiteral("INSERT INTO TBL_CHANGE_LOG (REF, EKLEME_USER, EKLEME_TRH, EKLEME_SAAT, "
                                               "TABLO_ADI, SIL_ICERIK) VALUES (?, ?, ?, ?, ?, ?)"),
                                {key, UserCode().left(20), QDateTime(now.date(), QTime(0, 0)),
                                 now.toString(QStringLiteral("HH:mm")), DosyaOneki.left(30), line});
        ref = key;
      } catch (const EDatabaseError& e) {
        if (!e.IsUniqueViolation())
          throw;
      }
    }
    if (ref == 0)
      return;
    SonLogRef = ref;
    SonLogZamani = now;
  } catch (...) {
    // A lost log line must never stop the work it describes.
  }
}

// ---------------------------------------------------------------------------
// Document numbers

namespace {
QString SayacSutunu(TFisTuru FisTuru, int FTuru)
{
  if (FisTuru == fisturuFatura && (FTuru < 0 || FTuru > 7))
    throw EKorError(QStringLiteral("Fatura türü %1 için belge numarası sayacı yok.").arg(FTuru));
  return FisTuru == fisturuFatura ? QStringLiteral("FATURA%1").arg(FTuru, 2, 10, QLatin1Char('0')) : QStringLiteral("TAHSILAT");
}

// Numbers taken by the database's routine, which the creation script and the structure
// upgrade make; a database older than both is told so instead of a server message.
QSqlQuery FisAlinan(TKorConnection& cnn, const QString& sql, const QVariantList& params)
{
  try {
    return cnn.Exec(sql, params);
  } catch (const EDatabaseError& e) {
    if ((e.SqlState() == QLatin1String("42883") && e.Message().contains(QLatin1String("tibrova_fis_"))) ||
        (e.SqlState() == QLatin1String("42P01") && e.Message().contains(QLatin1String("tbl_fissayac_istek"))))
      throw EKorError(QStringLiteral("Belge numarası alınamadı: veritabanında numara verme fonksiyonu (tibrova_fis_al) yok. "
                                     "Veritabanı yapısını \"Veritabanı Yapısı Güncelleme\" ekranından güncelleyin."));
    throw;
  }
}

EKorError KayitYok(const QString& Tablo)
{
  return EKorError(QStringLiteral("Belge numarası yazılacak kayıt bulunamadı (%1).").arg(Tablo));
}

QString RefDizisi(const QList<int>& Refler)
{
  QStringList keys;
  for (const int r : Refler)
    keys << QString::number(r);
  return QLatin1Char('{') + keys.join(QLatin1Char(',')) + QLatin1Char('}');
}

// The numbers of rows (place in the request from 1, number) in the request's order; `written`
// counts the places filled.
QStringList SirasiylaNumaralar(QSqlQuery& q, qsizetype count, int& written)
{
  QStringList numbers(count);
  while (q.next()) {
    const qsizetype o = q.value(0).toLongLong() - 1;
    if (o >= 0 && o < numbers.size() && numbers[o].isEmpty()) {
      numbers[o] = q.value(1).toString();
      ++written;
    }
  }
  q.finish();
  return numbers;
}

// The commit's refusal of a request whose row is gone (the request trigger's own state).
constexpr QLatin1StringView IstekKayitYok("TBF01");
}  // namespace

void TDM::FisSayacKilitle(TFisTuru FisTuru, int FTuru)
{
  FisAlinan(AppConnection, QStringLiteral("SELECT tibrova_fis_kilitle(?)"), {SayacSutunu(FisTuru, FTuru)}).finish();
}

void TDM::FisSayacYukselt(TFisTuru FisTuru, int FTuru, qint64 Numara)
{
  const QString column = SayacSutunu(FisTuru, FTuru);
  TKorTransaction islem(*this);
  QSqlQuery q = FisAlinan(AppConnection, QStringLiteral("SELECT tibrova_fis_kilitle(?), EXISTS (SELECT 1 FROM TBL_FISSAYAC)"),
                          {column});
  const bool found = q.next();
  bool ok = false;
  qint64 son = found ? q.value(0).toString().trimmed().toLongLong(&ok) : 0;
  const bool hasRow = found && q.value(1).toBool();
  q.finish();
  if (!ok || son < 0)
    son = 0;
  if (son < Numara) {
    if (!hasRow) {
      AppConnection.Scalar(QStringLiteral("SELECT pg_advisory_xact_lock(?, 0)"), {QVariant::fromValue<int>(0x54424653)});
      if (AppConnection.Scalar(QStringLiteral("SELECT count(*) FROM TBL_FISSAYAC")).toInt() == 0)
        AppConnection.ExecCount(QStringLiteral("INSERT INTO TBL_FISSAYAC (REF) VALUES (?)"),
                                {GetREF(QStringLiteral("TBL_FISSAYAC"))});
    }
    AppConnection.ExecCount(QStringLiteral("UPDATE TBL_FISSAYAC_ALINAN SET NUMARA = ? WHERE SAYAC = ?"),
                            {QStringLiteral("%1").arg(Numara, 8, 10, QLatin1Char('0')), column});
  }
  islem.Commit();
}

QString TDM::GetFIS(TFisTuru FisTuru, int FTuru, bool Guncelle)
{
  const QString column = SayacSutunu(FisTuru, FTuru);
  // Taken in one statement by the database's routine, which holds the counter's own row to
  // the end of the transaction: no other workstation gets the same number, a rolled-back
  // document gives its number back, and a counter of another kind is never held up.
  if (Guncelle) {
    QSqlQuery q = FisAlinan(AppConnection, QStringLiteral("SELECT tibrova_fis_al(?)"), {column});
    return q.next() ? q.value(0).toString() : QString();
  }
  // Shown only, from the counter's row (its column of the counter row before its first use).
  // A number this transaction took already and has not committed counts as the last one.
  QSqlQuery q = AppConnection.Exec(QStringLiteral("SELECT COALESCE((SELECT NUMARA FROM TBL_FISSAYAC_ALINAN WHERE SAYAC = ?), "
                                                  "(SELECT %1 FROM TBL_FISSAYAC ORDER BY REF LIMIT 1))")
                                       .arg(column),
                                   {column});
  bool ok = false;
  qint64 n = q.next() ? q.value(0).toString().trimmed().toLongLong(&ok) : 0;
  q.finish();
  if (!ok || n < 0)
    n = 0;
  return QStringLiteral("%1").arg(n + 1, 8, 10, QLatin1Char('0'));
}

QStringList TDM::FisYaz(TFisTuru FisTuru, int FTuru, const QString& Tablo, const QString& Alan, const QList<int>& Refler)
{
  const QString column = SayacSutunu(FisTuru, FTuru);
  if (Refler.isEmpty())
    return {};
  // One statement for all the rows, so the counter's lock lasts a single round trip and the
  // commit. The numbers are drawn once, in the order given, before any row is written.
  QSqlQuery q = FisAlinan(AppConnection,
                          QStringLiteral("WITH n AS (SELECT u.r, u.o, tibrova_fis_al(?) AS fis "
                                         "FROM unnest(CAST(? AS integer[])) WITH ORDINALITY AS u(r, o)) "
                                         "UPDATE %1 t SET %2 = n.fis FROM n WHERE t.REF = n.r RETURNING n.o, n.fis")
                              .arg(Tablo, Alan),
                          {column, RefDizisi(Refler)});
  int written = 0;
  const QStringList numbers = SirasiylaNumaralar(q, Refler.size(), written);
  // A number taken for a row that is not there would leave a gap once committed.
  if (written != Refler.size())
    throw KayitYok(Tablo);
  return numbers;
}

TFisIstegi TDM::FisIste(TFisTuru FisTuru, int FTuru, const QString& Tablo, const QString& Alan, const QList<int>& Refler)
{
  TFisIstegi istek{Tablo, Alan, Refler, {}, false};
  if (TransactionCount != 1 || Refler.isEmpty()) {
    istek.Numaralar = FisYaz(FisTuru, FTuru, Tablo, Alan, Refler);
    return istek;
  }
  // The request's trigger takes the numbers as this transaction commits. A second request of
  // the same transaction for the same rows' column adds its rows after the first one's.
  FisAlinan(AppConnection,
            QStringLiteral("INSERT INTO TBL_FISSAYAC_ISTEK (ISLEM, SAYAC, TABLO, ALAN, REFLER) "
                           "VALUES (txid_current(), ?, ?, ?, CAST(? AS integer[])) "
                           "ON CONFLICT (ISLEM, SAYAC, TABLO, ALAN) DO UPDATE SET REFLER = TBL_FISSAYAC_ISTEK.REFLER || EXCLUDED.REFLER"),
            {SayacSutunu(FisTuru, FTuru), Tablo, Alan, RefDizisi(Refler)});
  istek.Committe = true;
  return istek;
}

void TDM::FisIstegiCommit(TKorTransaction& Islem, const TFisIstegi& Istek)
{
  try {
    Islem.Commit();
  } catch (const EDatabaseError& e) {
    if (Istek.Committe && e.SqlState() == IstekKayitYok)
      throw KayitYok(Istek.Tablo);
    throw;
  }
}

namespace {
// The numbers the rows `Refler` of `Tablo` hold in `Alan`, in that order; `found` counts the rows there.
QStringList SatirNumaralari(TKorConnection& c, const QString& Tablo, const QString& Alan, const QList<int>& Refler, int& found)
{
  QSqlQuery q = c.Exec(QStringLiteral("SELECT u.o, t.%2 FROM unnest(CAST(? AS integer[])) WITH ORDINALITY AS u(r, o) "
                                      "JOIN %1 t ON t.REF = u.r")
                           .arg(Tablo, Alan),
                       {RefDizisi(Refler)});
  return SirasiylaNumaralar(q, Refler.size(), found);
}
}  // namespace

QStringList TDM::FisNumaralari(const TFisIstegi& Istek)
{
  if (!Istek.Committe)
    return Istek.Numaralar;
  int written = 0;
  return SatirNumaralari(AppConnection, Istek.Tablo, Istek.Alan, Istek.Refler, written);
}

QString KayipSonucuMetni(TKayipSonucu Sonuc, const QStringList& Numaralar)
{
  const QString lost = KorLostCommitText(QStringLiteral("Kaydet"));
  if (Sonuc == TKayipSonucu::Kaydedildi)
    return lost + QStringLiteral(" Kayıt yeni bağlantıda okundu: kaydedilmiş, %1 %2.")
                      .arg(Numaralar.size() > 1 ? QStringLiteral("fiş numaraları") : QStringLiteral("fiş numarası"),
                           Numaralar.join(QStringLiteral(", ")));
  if (Sonuc == TKayipSonucu::Kaydedilmedi)
    return lost + QStringLiteral(" Kayıt yeni bağlantıda arandı: kaydedilmedi, fiş numarası alınmadı. Girilen bilgiler "
                                 "ekranda; yeniden kaydedin.");
  return {};
}

TKayipSonucu TDM::KayipSonrasiOku(const QString& Tablo, const QString& Alan, const QList<int>& Refler, QStringList& Numaralar)
{
  TKayipKayit k;
  const TKayipSonucu r = k.Ara(AppConnection, Tablo, Alan, Refler);
  Numaralar = k.Numaralar();
  return r;
}

TKayipSonucu TKayipKayit::Ara(TKorConnection& Cnn, const QString& Tablo, const QString& Alan, const QList<int>& Refler)
{
  m_commitli = false;
  return m_sonuc = Bul(Cnn, Tablo, Alan, Refler);
}

TKayipSonucu TKayipKayit::Commitli(TKorConnection& Cnn, const QString& Tablo, const QString& Alan, const QList<int>& Refler)
{
  m_commitli = true;
  m_sonuc = Bul(Cnn, Tablo, Alan, Refler);
  // Stored for certain: rows not found now were changed since by someone else.
  if (m_sonuc == TKayipSonucu::Kaydedilmedi)
    m_sonuc = TKayipSonucu::Kaydedildi;
  return m_sonuc;
}

TKayipSonucu TKayipKayit::Bul(TKorConnection& Cnn, const QString& Tablo, const QString& Alan, const QList<int>& Refler)
{
  m_tablo = Tablo;
  m_alan = Alan;
  m_refler = Refler;
  m_numaralar.clear();
  m_bekleyen.clear();
  if (Refler.isEmpty())
    return TKayipSonucu::Bilinmiyor;
  int found = 0;
  try {
    // The keys came from sequences, never handed out twice: a row under one of them is this save's.
    const QStringList numbers = SatirNumaralari(Cnn, Tablo, Alan.isEmpty() ? QStringLiteral("REF") : Alan, Refler, found);
    if (found == 0)
      return TKayipSonucu::Kaydedilmedi;
    if (found == Refler.size()) {
      m_numaralar = numbers;
      return TKayipSonucu::Kaydedildi;
    }
  } catch (const EKorError&) {
    // no new session yet: looked for again by the next save
    m_bekleyen = Refler;
  }
  return TKayipSonucu::Bilinmiyor;
}

TKayipSonucu TKayipKayit::Yeniden(TKorConnection& Cnn)
{

  if (m_bekleyen.isEmpty())
    return TKayipSonucu::Kaydedilmedi;
  const QList<int> refler = m_bekleyen;  // the look-up starts afresh
  return m_commitli ? Commitli(Cnn, m_tablo, m_alan, refler) : Ara(Cnn, m_tablo, m_alan, refler);
}

QString TKayipKayit::Metin(TKayipSonucu Sonuc) const
{

  const int ref = m_refler.value(0);
  if (m_commitli) {
    const QString yapildi = QStringLiteral("Kaydet: kayıt yapıldı; veritabanı sunucusuyla bağlantı, kaydedilen %1 okunurken koptu.")
                                .arg(m_alan.isEmpty() ? QStringLiteral("kayıt") : QStringLiteral("fiş numaraları"));
    if (Sonuc != TKayipSonucu::Bilinmiyor && !m_numaralar.isEmpty() && !m_alan.isEmpty())
      return yapildi + QStringLiteral(" Yeni bağlantıda okundu: %1 %2.")
                           .arg(m_numaralar.size() > 1 ? QStringLiteral("fiş numaraları") : QStringLiteral("fiş numarası"),
                                m_numaralar.join(QStringLiteral(", ")));
    if (Sonuc != TKayipSonucu::Bilinmiyor)
      return yapildi + QStringLiteral(" Yeni bağlantıda okundu: %1 numaralı kayıt kaydedilmiş.").arg(ref);
    return yapildi + QStringLiteral(" Sunucuya ulaşılamıyor; kaydı yeniden yazmayın. Sunucuya yeniden ulaşılınca kayıt "
                                    "ekranında görünür; \"Kaydet\"e basarsanız önce aranır ve yeniden yazılmaz.");
  }
  const QString lost = KorLostCommitText(QStringLiteral("Kaydet"));
  if (Sonuc == TKayipSonucu::Bilinmiyor)
    return lost + (m_alan.isEmpty() ? QStringLiteral(" %1 numaralı kayıt").arg(ref) : QStringLiteral(" Kayıt")) +
           QStringLiteral(" yeni bağlantıda aranamadı: sunucuya ulaşılamıyor; kaydedilmiş olabilir. Girilen bilgiler "
                          "ekranda. Sunucuya yeniden ulaşılınca \"Kaydet\"e basın: kayıt önce aranır, kaydedilmişse "
                          "yeniden yazılmaz.");
  if (!m_alan.isEmpty())
    return KayipSonucuMetni(Sonuc, m_numaralar);
  if (Sonuc == TKayipSonucu::Kaydedildi)
    return lost + QStringLiteral(" Kayıt yeni bağlantıda okundu: %1 numaralı kayıt kaydedilmiş.").arg(ref);
  return lost + QStringLiteral(" Kayıt yeni bağlantıda arandı: %1 numaralı kayıt kaydedilmedi. Girilen bilgiler ekranda; "
                               "yeniden kaydedin.")
                    .arg(ref);
}
