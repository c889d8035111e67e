#pragma once
// The program's shared header plus the test framework: every test program reuses this one.
#include "../../src/pch.h"
#include <QTest>
#include <QSignalSpy>
// QTEST_MAIN registers the class with its folder's test program.
#include "TestMain.h"
