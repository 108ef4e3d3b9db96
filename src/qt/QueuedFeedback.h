#pragma once

#include <QObject>

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "text/Feedback.h"

// The feedback of work that runs on another thread. It may be called from
// any thread; what it is given reaches the target feedback on the thread
// that made this object, through a queued signal, in the order given: of a
// run of status texts only the last, and each message only once the one
// before it has been closed. ShowMessage therefore returns at once, before
// the message is shown. Tasks handed to Post run there in the same order.
class QueuedFeedback final : public QObject, public Feedback {
    Q_OBJECT

public:
    explicit QueuedFeedback(Feedback& target, QObject* parent = nullptr);
    ~QueuedFeedback() override;
    Q_DISABLE_COPY_MOVE(QueuedFeedback)

    void SetStatusText(std::string_view text) override;
    void ShowMessage(std::string_view text) override;
    // Runs task on this object's thread after everything given before it.
    void Post(std::function<void()> task);
    // Hands nothing more on: what waits and what comes later is dropped.
    void Stop();

signals:
    // Something waits to be handed on; connected queued to Deliver.
    void pending();

private:
    struct Item {
        enum class Kind { Status, Message, Task };
        Kind kind = Kind::Status;
        std::string text;
        std::function<void()> task;
    };

    void Push(Item item);
    void Deliver();

    Feedback& m_target;
    std::mutex m_mutex;
    std::deque<Item> m_items;
    // A pending() is on its way or Deliver is running: the next Push needs
    // no signal of its own.
    bool m_bSignalled = false;
    bool m_bStopped = false;
    // Only on this object's thread: Deliver is running (a message box it
    // shows runs an event loop of its own).
    bool m_bDelivering = false;
};
