// Every stored print design laid out with the values its fields usually hold at their
// longest (names, institution names, amounts in the millions, dates): no text is cut at the
// edge of its box, and none has to be written below two thirds of its size to fit.
#include "KorReport.h"

#include <QDirIterator>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <QTest>

namespace {

// A value as long as the field usually gets, told by its name.
QVariant OlagandisiUzun(const QString& field)
{
  // Tests run from the narrow to the general and the first match wins, so their order matters:
  // DOKTOR_ADI must meet the full-name rule before the broad ADI one, and TOPLAM_ADET counts as an
  // amount, not a quantity. Upper-casing lets a design write a name in either case.
  const QString f = field.toUpper();
  auto has = [&](std::initializer_list<const char*> words) {
    for (const char* w : words)
      if (f.contains(QLatin1String(w)))
        return true;
    return false;
  };
  auto ends = [&](std::initializer_list<const char*> words) {
    for (const char* w : words)
      if (f.endsWith(QLatin1String(w)))
        return true;
    return false;
  };
  // Dates come first, so a name such as ODEME_TARIHI is not taken for a payment type.
  if (has({"TRH", "TARIH"}))
    return QDateTime(QDate(2026, 12, 17), QTime(10, 30));
  if (has({"SAAT"}))
    return QStringLiteral("10:30");
  if (has({"TCKIMLIK", "TC_KIMLIK"}))
    return QStringLiteral("12345678901");
  if (f == QLatin1String("SATIR") || f == QLatin1String("SIRA") || f == QLatin1String("LINE"))
    return 12.0;
  // NO is compared whole and _NO only as an ending, since a bare "NO" occurs inside unrelated
  // words.
  if (ends({"_NO", "KOD", "KODU", "REF"}) || has({"KARNE"}) || f == QLatin1String("NO"))
    return QStringLiteral("12345678");
  if (has({"TUTAR", "FIYAT", "TOPLAM", "ARATOP", "BORC", "ALACAK", "MATRAH", "BAKIYE", "ODENEN", "KDV", "INDIRIM",
           "FARK", "UCRET", "BEDEL", "TAHSILAT", "TAHAKKUK"}))
    return 123456.78;
  if (has({"MIKTAR", "ADET", "SAYI", "ORAN", "YAS", "SIRA"}))
    return 12.0;
  if (f == QLatin1String("ADI") || f == QLatin1String("SOYADI") || ends({"BABA_ADI", "ANA_ADI"}))
    return QStringLiteral("MEHMET ALİ");
  if (has({"ADSOY", "ADISOYADI", "HASTA_ADI", "DOKTOR", "PERSONEL"}))
    return QStringLiteral("MEHMET ALİ KARAMANOĞLU");
  if (has({"ODEME"}))
    return QStringLiteral("KREDİ KARTI");
  if (has({"DURUM"}))
    return QStringLiteral("Tamamlandı");
  if (has({"DOZ"}))
    return QStringLiteral("2 X 1");
  if (has({"GOZLUK", "CAM_"}))
    return QStringLiteral("PROGRESİF");
  if (has({"ACK", "ADI", "ACIKLAMA", "UNVAN", "BOLUM", "KURUM", "SOSYAL", "SOS_GUV", "KLINIK", "ADRES", "ILAC", "TANI",
           "HIZMET"}))
    return QStringLiteral("SGK (Sosyal Güvenlik Kurumu)");
  // A name no rule knows still gets text, so its memo is not left blank and skipped by the check.
  return QStringLiteral("ÖRNEK");
}

// Two rows of such values under any name a design asks for.
struct TOrnekVeri {
  // The callbacks below capture this, so an object must stay at one address once built.
  TKorReportUserDataSet ds;
  int at = 0;
  explicit TOrnekVeri(const QString& name) : ds(name)
  {
    ds.OnFirst = [this] { at = 0; };
    ds.OnNext = [this] { ++at; };
    // Rows 0 and 1 are given; the second OnNext makes at 2 and ends the set.
    ds.OnCheckEOF = [this] { return at >= 2; };
    ds.OnGetValue = [](const QString& f, QVariant& v) {
      v = OlagandisiUzun(f);
      return true;
    };
  }
};

// The share of its size a memo's text is written at, and whether it then stays in its box,
// measured as the engine measures: 96 units an inch.
bool Sigiyor(const TKorReportItem& it, QString& neden)
{
  const TKorReportObject& o = *it.Source;
  QImage dev(1, 1, QImage::Format_RGB32);
  // 96 / 0.0254 is about 3779.5 dots a metre, rounded to 3780.
  dev.setDotsPerMeterX(3780);
  dev.setDotsPerMeterY(3780);
  auto font = [&](double scale) {
    QFont q(TKorReport::FontFamily(o.Font.Name));
    // Qt refuses a point size of zero or less, hence the floor of 1.
    q.setPointSizeF(qMax(1.0, o.Font.Size * scale));
    q.setBold(o.Font.Bold);
    q.setItalic(o.Font.Italic);
    q.setUnderline(o.Font.Underline);
    q.setHintingPreference(QFont::PreferNoHinting);
    return q;
  };
  // Text turned a quarter runs along the box's height, so the sides change places: a 20 by 100 box
  // leaves 96 for the line and 18 across it.
  const bool quarter = o.Rotation == 90 || o.Rotation == 270;
  const double w = (quarter ? it.H : it.W) - 4, h = (quarter ? it.W : it.H) - 2;
  QString text = it.Text;
  if (o.AllowTags)
    text.remove(QRegularExpression(QStringLiteral("</?[biuBIU]>")));
  const double line = QFontMetricsF(font(1), &dev).height();
  // The huge height leaves only the width to limit the text, so the result shows how tall it
  // really grows. Without wrapping, a long line comes out wider than w.
  const QSizeF need = QFontMetricsF(font(it.FontScale), &dev)
                          .boundingRect(QRectF(0, 0, w, 1e6), o.WordWrap ? int(Qt::TextWordWrap) : 0, text)
                          .size();
  if (need.width() > w + 0.5 || need.height() > qMax(h, line) + 0.5) {
    // arg() fills the lowest number left, so the scale, %5, is given last though it is written
    // first.
    neden = QStringLiteral("%5 ölçekte kesiliyor (%1×%2 yerine %3×%4)")
                .arg(need.width())
                .arg(need.height())
                .arg(w)
                .arg(h)
                .arg(it.FontScale, 0, 'f', 2);
    return false;
  }
  if (it.FontScale < 0.66) {
    neden = QStringLiteral("%1 ölçekte").arg(it.FontScale, 0, 'f', 2);
    return false;
  }
  return true;
}

}  // namespace

class test_tasarimlar : public QObject {
  Q_OBJECT
private slots:
  void nothingIsCut_data()
  {
    QTest::addColumn<QString>("file");
    QDirIterator it(QStringLiteral(TIBROVA_SOURCE_ROOT), {QStringLiteral("*.xml")}, QDir::Files, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext()) {
      const QString f = it.next();
      if (f.contains(QLatin1String("/reports/")))
        files << f;
    }
    // Directory order is not fixed; sorting keeps the rows in the same order on each run.
    files.sort();
    // A wrong source root would find no designs and check nothing, so a minimum count is required.
    QVERIFY(files.size() >= 30);
    for (const QString& f : files)
      QTest::newRow(qPrintable(f.mid(f.indexOf(QLatin1String("/src/")) + 5))) << f;
  }
  void nothingIsCut()
  {
    QFETCH(QString, file);
    QFile in(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    TKorReport r;
    QVERIFY(r.LoadFromXml(QString::fromUtf8(in.readAll())));
    // Any function a screen adds gives a text of a usual length.
    r.OnUserFunction = [](const QString&, const QVariantList&, QVariant& v) {
      v = QStringLiteral("ÖRNEK METİN 123");
      return true;
    };
    // Held by pointer because the report keeps the address of each ds while this vector grows.
    std::vector<std::unique_ptr<TOrnekVeri>> veriler;
    // The names a design needs are learnt from the engine's own error texts, so these patterns
    // must follow their wording exactly.
    const QRegularExpression kume(QStringLiteral("Bilinmeyen veri kümesi: \"(.+)\""));
    const QRegularExpression degisken(QStringLiteral("Bilinmeyen değişken: \"(.+)\""));
    bool hazir = false;
    // Each failed run names one missing data set or variable, which is supplied before the next
    // try. The limit of 60 runs leaves room for 59 names and stops a name that stays unknown from
    // looping for ever.
    for (int deneme = 0; deneme < 60 && !hazir; ++deneme) {
      hazir = r.PrepareReport();
      if (hazir)
        break;
      const QString e = r.ErrorText();
      if (const auto m = kume.match(e); m.hasMatch()) {
        veriler.push_back(std::make_unique<TOrnekVeri>(m.captured(1)));
        r.AddDataSet(&veriler.back()->ds);
      } else if (const auto d = degisken.match(e); d.hasMatch()) {
        r.Variables.insert(d.captured(1).toUpper(), OlagandisiUzun(d.captured(1)));
      } else {
        // Any other error is a real failure of the design and ends the test at once.
        QFAIL(qPrintable(e));
      }
    }
    QVERIFY2(hazir, qPrintable(r.ErrorText()));
    QStringList kesik;
    for (const auto& page : r.Prepared().Pages)
      for (const auto& it : page.Items) {
        QString neden;
        if (it.Kind == TKorObjectKind::Memo && !it.Text.trimmed().isEmpty() && !Sigiyor(it, neden))
          kesik << QStringLiteral("%1 \"%2\": %3").arg(it.Source->Name, it.Text, neden);
      }
    // Both rows hold the same values, so a memo cut in each would be listed twice.
    kesik.removeDuplicates();
    QVERIFY2(kesik.isEmpty(), qPrintable(kesik.join(QLatin1Char('\n'))));
  }
};

// Font metrics need a running GUI application, which this macro creates.
QTEST_MAIN(test_tasarimlar)
#include "test_tasarimlar.moc"
