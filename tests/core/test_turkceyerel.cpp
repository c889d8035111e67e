// The program's start makes Qt speak Turkish on its own: calendars, spin boxes, date boxes
// and the file dialogs' dates, sizes and kinds, while the C library keeps the environment's locale.
#include "KorBars.h"
#include "StartUp.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QDoubleSpinBox>
#include <QTest>
#include <QToolButton>
#include <cstdio>

namespace {
bool g_lcTimeSet = false;
QByteArray g_lcTime;
}  // namespace

class TestTurkceYerel : public QObject {
  Q_OBJECT

public:
  // As the program's first step, before anything of Qt reads the locale.
  static void initMain()
  {
    g_lcTimeSet = qEnvironmentVariableIsSet("LC_TIME");
    g_lcTime = qgetenv("LC_TIME");
    SetTurkishLocale();
  }

private slots:
  void qtSpeaksTurkish()
  {
    QCOMPARE(qEnvironmentVariableIsSet("LC_TIME"), g_lcTimeSet);  // the environment is left as it was
    QCOMPARE(qgetenv("LC_TIME"), g_lcTime);
    int argc = 1;
    char name[] = "test_turkceyerel";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);

    const QLocale tr(QLocale::Turkish, QLocale::Turkey);
    QCOMPARE(QLocale().language(), QLocale::Turkish);
    // The file dialog's "Date Modified" and "Size" columns come from the system locale.
    QCOMPARE(QLocale::system().language(), QLocale::Turkish);
    const QDateTime when(QDate(2026, 12, 16), QTime(9, 5));
    QCOMPARE(QLocale::system().toString(when, QLocale::ShortFormat), tr.toString(when, QLocale::ShortFormat));
    QCOMPARE(QLocale::system().formattedDataSize(1536), tr.formattedDataSize(1536));
    QVERIFY(QLocale::system().formattedDataSize(1536).contains(QLatin1Char(',')));

    QCalendarWidget calendar;
    calendar.setCurrentPage(2026, 1);
    auto* month = calendar.findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    QVERIFY(month);
    QCOMPARE(month->text(), QStringLiteral("Ocak"));
    QCOMPARE(calendar.firstDayOfWeek(), Qt::Monday);
    QCOMPARE(calendar.locale().dayName(1, QLocale::ShortFormat), QStringLiteral("Pzt"));

    QDoubleSpinBox amount;
    amount.setRange(0, 100000);
    amount.setDecimals(2);
    amount.setGroupSeparatorShown(true);
    amount.setValue(1234.5);
    QCOMPARE(amount.text(), QStringLiteral("1.234,50"));

    QDateEdit date(QDate(2026, 12, 16));
    date.setDisplayFormat(QStringLiteral("d MMMM yyyy dddd"));
    QCOMPARE(date.text(), QStringLiteral("16 Aralık 2026 Çarşamba"));

    // The file dialog's "Tür" column names a folder in Turkish too.
    GridTextsYukle();
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Raporlar")));
    QFileDialog dialog(nullptr, QStringLiteral("Aç"), dir.path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.show();
    auto* files = dialog.findChild<QFileSystemModel*>();
    QVERIFY(files);
    const QModelIndex root = files->index(dir.path());
    QTRY_VERIFY(files->rowCount(root) == 1);
    QCOMPARE(files->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Tür"));
    QCOMPARE(files->index(0, 2, root).data().toString(), QStringLiteral("Klasör"));
    dialog.close();

    // Outside libraries write numbers as they always did.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f", 1.5);
    QCOMPARE(QByteArray(buf), QByteArray("1.5"));
  }
};

QTEST_APPLESS_MAIN(TestTurkceYerel)
#include "test_turkceyerel.moc"
