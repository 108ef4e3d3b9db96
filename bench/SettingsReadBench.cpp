// The settings reads of a start-up (the document's settings and recent-file
// list, the main window's placement and bars, the list's column widths)
// over a settings file with the program's keys only (646 bytes) and files
// of 2 MB and 8.4 MB, made large by a hand-kept section of notes between
// the program's sections; and one more read once the file is known.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "document/KavixDoc.h"
#include "settings/ProfileFile.h"
#include "text/Feedback.h"
#include "transmission/SerialPort.h"
#include "transmission/SystemClock.h"

namespace {

class NoPorts final : public PortOpener {
public:
    std::unique_ptr<SerialPort> Open(int) override { return nullptr; }
};

class NoFeedback final : public Feedback {
public:
    void SetStatusText(std::string_view) override { }
    void ShowMessage(std::string_view) override { }
};

// A settings file of about size bytes, at least the program's keys, in a
// folder of its own.
class SettingsFile {
public:
    explicit SettingsFile(std::size_t size)
    {
        std::string folder
            = (std::filesystem::temp_directory_path() / "kavix-settings-bench-XXXXXX").string();
        if (::mkdtemp(folder.data()) == nullptr)
            return;
        m_folder = folder;
        m_path = folder + "/kavix.INI";
        std::string text = "[Global]\r\nShowToolBar=1\r\nShowStatusBar=1\r\nPort=0\r\nMaker=3\r\n"
                           "DataDir=/srv/karaoke\r\nWnd_x=10\r\nWnd_y=20\r\nWnd_cx=800\r\n"
                           "Wnd_cy=600\r\nWidth1=135\r\nWidth2=40\r\nWidth3=200\r\nWidth4=150\r\n";
        std::string systems;
        for (int system = 1; system <= 4; ++system) {
            systems += "[Mltsys" + std::to_string(system) + "]\r\nType=0\r\nName=\r\n";
            for (int slot = 1; slot <= 8; ++slot)
                systems += "Maker" + std::to_string(slot) + "=7\r\n";
        }
        systems += "[Recent File List]\r\nFile1=/srv/karaoke/xatl1.dat\r\n";
        if (size > text.size() + systems.size()) {
            text += "[Notes]\r\n";
            for (int note = 0; text.size() + systems.size() < size; ++note)
                text += "Note" + std::to_string(note) + "=the shop's own notes, kept by hand\r\n";
        }
        std::ofstream(m_path, std::ios::binary) << text << systems;
    }
    ~SettingsFile()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    const std::string& Path() const { return m_path; }

private:
    std::string m_folder;
    std::string m_path;
};

void ReadStartupKeys(ProfileFile& settings, Feedback& feedback, PortOpener& ports, Clock& clock)
{
    CKavixDoc doc(settings, "/opt/kavix/kavix", feedback, ports, clock);
    benchmark::DoNotOptimize(doc.m_nMaker);
    for (const char* key : { "Wnd_x", "Wnd_y", "Wnd_cx", "Wnd_cy", "ShowToolBar", "ShowStatusBar",
             "Width1", "Width2", "Width3", "Width4" })
        benchmark::DoNotOptimize(settings.GetInt("Global", key, 0));
}

void BM_StartupReads(benchmark::State& state)
{
    const SettingsFile file(static_cast<std::size_t>(state.range(0)));
    NoFeedback feedback;
    NoPorts ports;
    SystemClock clock;
    for (auto _ : state) {
        ProfileFile settings(file.Path());
        ReadStartupKeys(settings, feedback, ports, clock);
    }
    state.SetLabel(std::to_string(std::filesystem::file_size(file.Path())) + " bytes");
}
BENCHMARK(BM_StartupReads)->Arg(0)->Arg(2 << 20)->Arg(8400 << 10)->Unit(benchmark::kMillisecond);

void BM_ReadOnceKnown(benchmark::State& state)
{
    const SettingsFile file(static_cast<std::size_t>(state.range(0)));
    const ProfileFile settings(file.Path());
    settings.GetInt("Mltsys4", "Maker8", 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(settings.GetInt("Mltsys4", "Maker8", 0));
}
BENCHMARK(BM_ReadOnceKnown)->Arg(0)->Arg(8400 << 10)->Unit(benchmark::kMicrosecond);

} // namespace
