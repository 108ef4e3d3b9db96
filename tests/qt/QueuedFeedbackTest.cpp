// Feedback from a worker thread, handed to the window's thread: in order,
// status texts thinned to the last of a run, one message at a time.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <string>
#include <thread>
#include <vector>

#include "QueuedFeedback.h"
#include "RecordingFeedback.h"

namespace {

using Events = std::vector<std::string>;

// A message box: it runs an event loop of its own while it is open.
class ModalFeedback final : public Feedback {
public:
    void SetStatusText(std::string_view text) override
    {
        events.push_back("status:" + std::string(text));
    }
    // Runs a nested event loop for 30 ms, as an open message box would. Queued feedback could be
    // delivered inside it, and the second test checks that it is not.
    void ShowMessage(std::string_view text) override
    {
        events.push_back("open:" + std::string(text));
        QEventLoop loop;
        QTimer::singleShot(30, &loop, &QEventLoop::quit);
        loop.exec();
        events.push_back("close:" + std::string(text));
    }
    Events events;
};

bool Has(const Events& events, const std::string& entry)
{
    return std::find(events.begin(), events.end(), entry) != events.end();
}

TEST(QueuedFeedbackTest, WorkersFeedbackArrivesInOrderWithStatusRunsThinned)
{
    RecordingFeedback target;
    QueuedFeedback queued(target);
    bool taskRan = false;
    // All of the worker's calls finish before join. The target is reached only through the main
    // thread's event loop, which has not run yet.
    std::thread worker([&queued, &taskRan] {
        for (int i = 1; i <= 1000; ++i)
            queued.SetStatusText("loading " + std::to_string(i));
        queued.ShowMessage("A");
        queued.SetStatusText("after A");
        queued.Post([&taskRan] { taskRan = true; });
        queued.ShowMessage("B");
    });
    worker.join();
    EXPECT_TRUE(target.events.empty()) << "handed on only by the event loop";

    // A single processEvents delivers everything queued. Of the 1000 status texts in a row only
    // "loading 1000" survives, while "after A" is kept because message A separates it from that
    // run.
    QCoreApplication::processEvents();
    EXPECT_TRUE(taskRan);
    EXPECT_EQ(target.events,
        Events({ "status:loading 1000", "message:A", "status:after A", "message:B" }));
}

TEST(QueuedFeedbackTest, MessageIsShownOnlyOnceTheOneBeforeHasClosed)
{
    ModalFeedback target;
    QueuedFeedback queued(target);
    std::thread worker([&queued] {
        queued.ShowMessage("A");
        // Arrives while A is open.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        queued.SetStatusText("between");
        queued.ShowMessage("B");
    });
    // qWaitFor keeps the event loop turning until B has closed, or gives up after 5 s.
    ASSERT_TRUE(QTest::qWaitFor([&target] { return Has(target.events, "close:B"); }, 5000));
    worker.join();
    // "between" was posted while A was open, yet it arrives only after close:A.
    EXPECT_EQ(
        target.events, Events({ "open:A", "close:A", "status:between", "open:B", "close:B" }));
}

TEST(QueuedFeedbackTest, StoppedFeedbackHandsNothingOn)
{
    RecordingFeedback target;
    QueuedFeedback queued(target);
    bool taskRan = false;
    queued.SetStatusText("waiting");
    // Stop also drops the status text queued before it, because nothing had been handed on yet.
    queued.Stop();
    queued.ShowMessage("later");
    queued.Post([&taskRan] { taskRan = true; });
    QCoreApplication::processEvents();
    EXPECT_TRUE(target.events.empty());
    EXPECT_FALSE(taskRan);
}

} // namespace
