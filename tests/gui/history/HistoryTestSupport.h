#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include <memory>
#include <string>

#include "FrameTestSupport.h"
#include "TempDir.h"
#include "store/HistoryEntry.h"
#include "store/HistoryStore.h"

// A send history in a temporary file, and entries to put into it.
class HistoryFixture {
public:
    HistoryStore& Store() { return *m_store; }
    std::string Path() const { return m_dir.File("kavix.sqlite"); }

    // Key n: "KD" to JOYSOUND, sent, n minutes after a start.
    static HistoryEntry Key(int n, const char* text = "KD")
    {
        HistoryEntry entry;
        entry.timeMs = 1'780'000'000'000 + std::int64_t { n } * 60'000;
        entry.utcOffsetMinutes = 9 * 60;
        entry.machineSelection = 3;
        entry.machineCode = "J";
        entry.text = text;
        entry.origin = SendOrigin::Key;
        entry.sent = true;
        return entry;
    }

    // Song n: number 1000 + n, with its texts.
    static HistoryEntry Song(int n, const char* title)
    {
        HistoryEntry entry = Key(n, "");
        entry.text = std::to_string(1000 + n);
        entry.title = Sjis(title);
        entry.singer = Sjis("歌手");
        entry.work = Sjis("作品");
        entry.origin = SendOrigin::List;
        return entry;
    }

    // Keys 0 to count - 1, their texts "K0", "K1", ...
    void RecordKeys(int count)
    {
        for (int n = 0; n < count; ++n) {
            HistoryEntry entry = Key(n, ("K" + std::to_string(n)).c_str());
            m_store->Record(entry);
        }
    }

    // Lets the event loop run until done() or about five seconds passed.
    template <typename Done> static bool Wait(Done done)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 5000)
            QCoreApplication::processEvents();
        return done();
    }

protected:
    TempDir m_dir;
    std::unique_ptr<HistoryStore> m_store = std::make_unique<HistoryStore>(Path());
};
