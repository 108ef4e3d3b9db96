#include "FrameTestSupport.h"

#include <QDir>

#include <fstream>
#include <iterator>

#include "ScreenText.h"

std::string Sjis(const char* utf8)
{
    return ScreenText::ToSjis(QString::fromUtf8(utf8)).value_or("?");
}

QString Screen(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

TempConfig::TempConfig()
{
    // Settings and the program's data file (the song book's requests) both
    // go to the fresh directory.
    for (const char* name : kVariables) {
        m_saved.push_back({ name, qgetenv(name), qEnvironmentVariableIsSet(name) });
        qputenv(name, QFile::encodeName(m_dir.path()));
    }
}

TempConfig::~TempConfig()
{
    for (const Saved& saved : m_saved) {
        if (saved.wasSet)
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
