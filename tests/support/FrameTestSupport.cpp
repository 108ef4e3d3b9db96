/*
 * Helpers for the window tests. Sjis and Screen convert UTF-8 literals through ScreenText.
 * TempConfig points XDG_CONFIG_HOME and XDG_DATA_HOME at one temporary directory and restores both
 * on destruction. MessageBoxCatcher polls for a modal message box, records its text and closes it.
 */
#include "FrameTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>

#include <fstream>
#include <iterator>

#include "ScreenText.h"

std::string Sjis(const char* utf8)
{
    // A string with any character outside the code page gives "?" for the whole result, not per
    // character.
    return ScreenText::ToSjis(QString::fromUtf8(utf8)).value_or("?");
}

QString Screen(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

TempConfig::TempConfig()
    : m_saved { { "XDG_CONFIG_HOME", qgetenv("XDG_CONFIG_HOME"),
                    qEnvironmentVariableIsSet("XDG_CONFIG_HOME") },
        { "XDG_DATA_HOME", qgetenv("XDG_DATA_HOME"), qEnvironmentVariableIsSet("XDG_DATA_HOME") } }
{
    // Both variables get the same directory, so settings and send history land side by side.
    for (const Saved& saved : m_saved)
        qputenv(saved.name, QFile::encodeName(m_dir.path()));
}

TempConfig::~TempConfig()
{
    // Keeping whether each variable was set lets one that was set but empty be restored as set,
    // not removed.
    for (const Saved& saved : m_saved) {
        if (saved.set)
            qputenv(saved.name, saved.value);
        else
            qunsetenv(saved.name);
    }
}

std::string TempConfig::SettingsPath(const char* programName) const
{
    return QDir(m_dir.path()).filePath(QString::fromLatin1(programName) + ".INI").toStdString();
}

void TempConfig::Write(const std::string& path, const std::string& text) const
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string TempConfig::Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

MessageBoxCatcher::MessageBoxCatcher()
{
    m_timer.setInterval(50);
    // Polls every 50 ms, and the timer fires only while an event loop runs, such as the box's own.
    // Rejecting the box ends that loop, so the code that opened it carries on.
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            messages.push_back(box->text());
            box->reject();
        }
    });
    m_timer.start();
}
