// The cost of one progress text in the main window's status line, in the
// bursts that loading and list filling make (one text per ten rows of a
// million-row catalogue), with the window shown (Qt offscreen).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

#include "document/KavixDoc.h"
#include "mainwindow/GuiClock.h"
#include "mainwindow/MainFrame.h"
#include "settings/ProfileFile.h"
#include "text/Feedback.h"
#include "text/StringTable.h"
#include "transmission/SerialPort.h"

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

void BM_StatusTextBurst(benchmark::State& state)
{
    QTemporaryDir dir;
    ProfileFile settings(dir.filePath("bench.INI").toStdString());
    NoFeedback feedback;
    NoPorts ports;
    GuiClock clock;
    CKavixDoc doc(settings, "/opt/kavix/kavix", feedback, ports, clock);
    CMainFrame frame(doc);
    if (!frame.Create()) {
        state.SkipWithError("main window not created");
        return;
    }
    frame.show();
    QApplication::processEvents();

    char text[64];
    int row = 0;
    for (auto _ : state) {
        std::snprintf(text, sizeof text, Text::kStatusFilling, row, 1000000);
        frame.SetStatusText(text);
        row += 10;
    }
    frame.SetStatusText(Text::kStatusIdle);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StatusTextBurst);

} // namespace
