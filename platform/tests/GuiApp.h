// The GUI application object of the platform tests that draw text: made on first use and deleted
// when the tests end, so that its font caches are released with it.
#pragma once

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace platformtest {

class GuiAppEnvironment : public ::testing::Environment {
public:
    void TearDown() override { delete QCoreApplication::instance(); }
};

inline void EnsureGuiApp()
{
    static bool registered = false;
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "platform_tests";
        static char* argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
    }
    if (!registered) {
        registered = true;
        ::testing::AddGlobalTestEnvironment(new GuiAppEnvironment);
    }
}

} // namespace platformtest
