// The billing screens that other screens open by name: each registered one offers the
// members its callers set and call, as Qt properties or invokable methods.
#include "TestSql.h"
#include "FakeUser.h"
#include "ScreenRegistry.h"

#include <QMetaMethod>
#include <QTest>
#include <QWidget>

namespace {
// True when a caller could reach the member by name, either as a property or as a public method.
bool Ulasilir(const QMetaObject* m, const QString& uye)
{
  // indexOfProperty() gives -1 for an unknown name, and index 0 is a valid hit.
  if (m->indexOfProperty(uye.toLatin1().constData()) >= 0)
    return true;
  // Starts at 0 to take in inherited methods. Names alone are compared, because looking a method
  // up by index would need its full signature; a change of arguments therefore goes unnoticed
  // here.
  for (int i = 0; i < m->methodCount(); ++i) {
    const QMetaMethod y = m->method(i);
    if (QString::fromLatin1(y.name()) == uye && y.access() == QMetaMethod::Public)
      return true;
  }
  return false;
}
}  // namespace

class test_faturaekranlari : public QObject {
  Q_OBJECT
  std::unique_ptr<TDM> m_dm;

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_faturaekranlari"));
  }

  void members_data()
  {
    QTest::addColumn<QString>("sinif");
    QTest::addColumn<QStringList>("uyeler");
    QTest::newRow("cash desk") << QStringLiteral("TFormVezneF") << QStringList{QStringLiteral("HstKabulRef")};
    QTest::newRow("patient invoice") << QStringLiteral("TFormFaturaF")
                                     << QStringList{QStringLiteral("FaturaTuru"), QStringLiteral("HstKabulRef")};
    QTest::newRow("institution invoice") << QStringLiteral("TFormKurumFaturaF")
                                         << QStringList{QStringLiteral("FaturaTuru"), QStringLiteral("HstKabulYukle")};
    QTest::newRow("invoice list") << QStringLiteral("TFormKurumFaturaG")
                                  << QStringList{QStringLiteral("FTuru"), QStringLiteral("FiltreRef"), QStringLiteral("FormStart"),
                                                 QStringLiteral("ActionBulExecute"), QStringLiteral("ActionYazdirExecute")};
  }
  void members()
  {
    QFETCH(QString, sinif);
    QFETCH(QStringList, uyeler);
    // A screen that this build does not register is skipped, not failed.
    if (!TScreenRegistry::Has(sinif))
      QSKIP("not registered in this build");
    // Made before the screen, so that a message raised while it is built is caught.
    TFakePrompter p;
    // Owns the created screen and deletes it when the case ends, also after a failed check.
    QWidget sahip;
    QWidget* w = TScreenRegistry::Create(sinif, &sahip);
    QVERIFY(w);
    // The failure text names class and member, such as TFormVezneF.HstKabulRef.
    for (const QString& uye : uyeler)
      QVERIFY2(Ulasilir(w->metaObject(), uye), qPrintable(sinif + QStringLiteral(".") + uye));
  }
};

QTEST_MAIN(test_faturaekranlari)
#include "test_faturaekranlari.moc"
