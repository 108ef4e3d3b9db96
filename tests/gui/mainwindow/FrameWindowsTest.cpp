// The directory command's file dialog: where it opens, its caption, and a
// chosen path that code page 932 cannot write.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include "FrameTestSupport.h"
#include "ScreenText.h"
#include "mainwindow/FrameWindows.h"
#include "text/FilePath.h"

namespace {

struct Shown {
    QString directory;
    QString title;
};

// Runs the dialog, which the test answers by choosing file (nothing:
// Cancel) as soon as it shows.
std::optional<std::string> ChooseFile(
    const std::string& sjisDirectory, const QString& file, Shown& shown)
{
    QWidget window;
    FrameWindows windows(window);
    QTimer::singleShot(0, &window, [&] {
        auto* dialog = window.findChild<QFileDialog*>(QStringLiteral("directoryDialog"));
        ASSERT_NE(dialog, nullptr);
        shown.directory = dialog->directory().absolutePath();
        shown.title = dialog->windowTitle();
        if (file.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(file);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    return windows.ChooseFile(sjisDirectory);
}

TEST(FrameWindows, DirectoryDialogOpensInTheDataDirectory)
{
    QTemporaryDir base;
    const QString dataDir = base.path() + QString::fromUtf8("/カラオケ");
    ASSERT_TRUE(QDir().mkpath(dataDir));
    Shown shown;
    EXPECT_EQ(ChooseFile(ScreenText::PathToSjis(dataDir), {}, shown), std::nullopt);
    EXPECT_EQ(shown.directory, dataDir);
    EXPECT_EQ(shown.title, Screen("ファイルを開く"));
}

// A name outside code page 932 is a choice, not a Cancel: it comes back in
// the form that leads to it.
TEST(FrameWindows, DirectoryDialogKeepsANameOutsideCodePage932)
{
    QTemporaryDir base;
    const QString folder = base.path() + QString::fromUtf8("/🎤한");
    ASSERT_TRUE(QDir().mkpath(folder));
    Shown shown;
    const auto chosen = ChooseFile(
        ScreenText::PathToSjis(base.path()), folder + QStringLiteral("/xatl1.dat"), shown);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(
        FilePath::ToFileSystem(*chosen), (folder + QStringLiteral("/xatl1.dat")).toStdString());
}

} // namespace
