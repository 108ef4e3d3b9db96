#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "QueuedFeedback.h"

class Catalogue;
class Feedback;

// Reads the catalogue on a worker thread, so that the window goes on
// painting and taking commands while the seven files are read, sorted and
// merged. The load is the core's own, with the same result; only its
// progress texts and messages reach the feedback through a QueuedFeedback,
// on the thread that made the loader.
class CatalogueLoader final : public QObject {
    Q_OBJECT

public:
    explicit CatalogueLoader(Feedback& feedback, QObject* parent = nullptr);
    // Stops, then waits for the worker, which the stop ends within moments.
    ~CatalogueLoader() override;
    Q_DISABLE_COPY_MOVE(CatalogueLoader)

    // Reads "<dataDir>/<prefix>atl1.dat" of the seven makers. done gets the
    // catalogue on this thread, once every text and message that the load
    // gave before its end has been handed on. Once per loader.
    void Start(std::string dataDir, std::function<void(Catalogue&&)> done);
    // Hands nothing more on, done included (the program is ending), and
    // cuts the load short: its catalogue is thrown away.
    void Stop();

private:
    QueuedFeedback m_feedback;
    std::atomic<bool> m_bStop { false };
    std::thread m_worker;
};
