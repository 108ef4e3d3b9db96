#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "RecordingFeedback.h"
#include "document/KavixDoc.h"
#include "mainwindow/GuiClock.h"
#include "settings/ProfileFile.h"
#include "text/Feedback.h"
#include "transmission/SerialPort.h"

// Shift-JIS bytes of a UTF-8 literal, and back, for comparing with the
// program's texts.
std::string Sjis(const char* utf8);
QString Screen(const char* utf8);

// A settings file in a fresh configuration directory (XDG_CONFIG_HOME),
// which is also the data directory (XDG_DATA_HOME) of the send history.
// Every COM port is mapped to a device that does not exist, so nothing
// here ever reaches a real serial port.
class TempConfig {
public:
    TempConfig();
    ~TempConfig();
    TempConfig(const TempConfig&) = delete;
    TempConfig& operator=(const TempConfig&) = delete;

    QString Dir() const { return m_dir.path(); }
    // The settings file that a program file of this name uses.
    std::string SettingsPath(const char* programName) const;
    void Write(const std::string& path, const std::string& text) const;
    static std::string Read(const std::string& path);

private:
    // The environment variable as it was, to put it back.
    struct Saved {
        const char* name;
        QByteArray value;
        bool set;
    };

    QTemporaryDir m_dir;
    Saved m_saved[2];
};

// Message boxes would wait for a click: while this lives, each one that
// comes up is noted and closed.
class MessageBoxCatcher {
public:
    MessageBoxCatcher();
    // Leaves the boxes that come up from now on to the test.
    void Stop() { m_timer.stop(); }
    std::vector<QString> messages; // the texts, in the order they came

private:
    QTimer m_timer;
};

class NullPorts final : public PortOpener {
public:
    std::unique_ptr<SerialPort> Open(int) override { return nullptr; }
};

class FixedWidthView final : public SongListView {
public:
    void FillList() override { ++fills; }
    int ColumnWidth(int column) const override { return 100 + column; }
    bool NumberColumnShown() const override { return true; }
    int fills = 0;
};
