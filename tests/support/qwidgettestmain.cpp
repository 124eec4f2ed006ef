#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

// GoogleTest with a widget application on Qt's offscreen platform (a desktop-sized screen), in UTC
// so that kick-off times come out the same on every machine.
int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", CALVORA_OFFSCREEN_DESKTOP, 0);
    setenv("TZ", "UTC", 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
