#pragma once

#include "glfunctions.h"

#include <QApplication>
#include <QtTest>

// main for a Qt Test program with GL widgets: the 2.1 compatibility format must be the
// default before the application and its first GL widget exist.
#define ORVA_GL_TEST_MAIN(TestObject)                                                              \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        setCompatibilityDefaultFormat();                                                           \
        QApplication app(argc, argv);                                                              \
        TestObject test;                                                                           \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
