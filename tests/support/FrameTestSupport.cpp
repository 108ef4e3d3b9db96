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
    : m_oldXdg(qgetenv("XDG_CONFIG_HOME"))
    , m_bHadXdg(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
}

TempConfig::~TempConfig()
{
    if (m_bHadXdg)
        qputenv("XDG_CONFIG_HOME", m_oldXdg);
    else
        qunsetenv("XDG_CONFIG_HOME");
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
