#pragma once

#include <QTest>
#include <functional>

// The test classes of a folder share one binary (linking one program per
// file costs more than compiling the tests).  Each test file ends with
//     VELMORA_TEST_MAIN(TestClass)
// instead of QTEST_MAIN; CTest runs every class in its own process:
//     test_shell TestLogin [QtTest options]
// Without a class name the binary runs all its classes in turn.
namespace VelmoraTests {
using Runner = std::function<int(int argc, char** argv)>;
bool add(const char* className, Runner runner);
} // namespace VelmoraTests

#define VELMORA_TEST_MAIN(TestClass)                                                     \
    static const bool velmoraTestRegistered_##TestClass =                                \
        VelmoraTests::add(#TestClass, [](int argc, char** argv) {                        \
            TestClass test;                                                              \
            return QTest::qExec(&test, argc, argv);                                      \
        });
