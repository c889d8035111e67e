#pragma once
// The test classes of one folder share one test program: linking a program per file was
// most of the build. Each file still ends in QTEST_MAIN(Class) (or QTEST_GUILESS_MAIN /
// QTEST_APPLESS_MAIN); here those register the class with its folder's program instead
// of writing a main(). ctest runs each class on its own: `tests_core test_orj`.
// Helpers of a test file belong in an anonymous namespace, the files sharing one program, and
// carry names of their own file (kRaporgKimlik, not kKimlik): the folder's files are compiled in
// batches, where a helper would meet another file's of the same name (see TIBROVA_UNITY_BUILD).
#include <QTest>

namespace TibrovaTests {
enum class AppKind {
  None,
  Core,
  Widgets
};
using InitFn = void (*)();
using RunFn = int (*)(int argc, char** argv);
// file: the test's source file, whose name without folder and extension is its ctest name
// (the tibrova_test name); className: the class, also accepted.
bool Register(const char* file, const char* className, AppKind kind, InitFn init, RunFn run);

// Defined with the invariant catalogue (Degismezler.h).
const QMetaObject* DegismezDenetimli(const QMetaObject* Sinif);

// The test class as QtTest runs it: after each of its test functions (and each data row) its
// own cleanup() runs, then the invariant catalogue on the program's databases.
template <class T>
class TDenetimli final : public T {
public:
  const QMetaObject* metaObject() const override { return DegismezDenetimli(&T::staticMetaObject); }
};

template <class T>
int Run(int argc, char** argv)
{
  TDenetimli<T> tc;
  return QTest::qExec(&tc, argc, argv);
}
}  // namespace TibrovaTests

// The test's name is its file's: a name given on each test's command line would make the
// compiler drop the shared precompiled header (which holds this file) for every test file.
#define TIBROVA_REGISTER_TEST(TestObject, kind)                                                \
  [[maybe_unused]] static const bool tibrova_registered_##TestObject = TibrovaTests::Register( \
      __FILE__, #TestObject, TibrovaTests::AppKind::kind,                                      \
      &QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain) < TestObject >, &TibrovaTests::Run<TestObject>);

#undef QTEST_MAIN
#undef QTEST_GUILESS_MAIN
#undef QTEST_APPLESS_MAIN
#define QTEST_MAIN(TestObject) TIBROVA_REGISTER_TEST(TestObject, Widgets)
#define QTEST_GUILESS_MAIN(TestObject) TIBROVA_REGISTER_TEST(TestObject, Core)
#define QTEST_APPLESS_MAIN(TestObject) TIBROVA_REGISTER_TEST(TestObject, None)
