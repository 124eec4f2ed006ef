#include <gtest/gtest.h>

#include <QCoreApplication>

#include "platform/endingthreads.h"

// GoogleTest with a Qt application object, for tests that need an event loop.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    calvora::WaitForEndingNetworkThreads();
    return result;
}
