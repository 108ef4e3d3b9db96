#include <gtest/gtest.h>

#include <QApplication>

#include "OffscreenMessages.h"

// The widget tests drive real widgets; without a display they run on the
// offscreen platform (also when the test list is read at build time).
int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    DropOffscreenSizeHintWarning();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
