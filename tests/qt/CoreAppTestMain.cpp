#include <gtest/gtest.h>

#include <QCoreApplication>

// The adapters that hand work between threads need an event loop.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
