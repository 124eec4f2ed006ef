#include <gtest/gtest.h>

#include <QCoreApplication>

// GoogleTest with a Qt application object, for tests that need an event loop.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
