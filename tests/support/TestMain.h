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
// What the binary's classes need before any of them runs, as the program
// does at start-up (the document kinds of the subsystems its tests write).
bool addSetUp(std::function<void()> setUp);
} // namespace VelmoraTests

// In one file of a folder: VELMORA_TEST_SETUP(name, [] { RegisterSalesKinds(); })
#define VELMORA_TEST_SETUP(name, ...)                                                    \
    static const bool velmoraTestSetUp_##name = VelmoraTests::addSetUp(__VA_ARGS__);

#define VELMORA_TEST_MAIN(TestClass)                                                     \
    static const bool velmoraTestRegistered_##TestClass =                                \
        VelmoraTests::add(#TestClass, [](int argc, char** argv) {                        \
            TestClass test;                                                              \
            return QTest::qExec(&test, argc, argv);                                      \
        });
