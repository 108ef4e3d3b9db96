/*
 * Carries calls from any thread to the target on this object's thread. Push queues under the mutex
 * and signals only when no signal is outstanding. Deliver then takes one item at a time under the
 * lock and hands it on outside it, so the target and tasks may call back into this object.
 */
#include "QueuedFeedback.h"

#include <utility>

QueuedFeedback::QueuedFeedback(Feedback& target, QObject* parent)
    : QObject(parent)
    , m_target(target)
{
    connect(this, &QueuedFeedback::pending, this, &QueuedFeedback::Deliver, Qt::QueuedConnection);
}

QueuedFeedback::~QueuedFeedback() = default;

void QueuedFeedback::SetStatusText(std::string_view text)
{
    Push({ Item::Kind::Status, std::string(text), {} });
}

void QueuedFeedback::ShowMessage(std::string_view text)
{
    Push({ Item::Kind::Message, std::string(text), {} });
}

void QueuedFeedback::Post(std::function<void()> task)
{
    Push({ Item::Kind::Task, {}, std::move(task) });
}

void QueuedFeedback::Stop()
{
    std::lock_guard lock(m_mutex);
    m_bStopped = true;
    m_items.clear();
}

void QueuedFeedback::Push(Item item)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_bStopped)
            return;
        // The status line shows one text: a text not yet shown when the
        // next one comes would only flash by.
        if (item.kind == Item::Kind::Status && !m_items.empty()
            && m_items.back().kind == Item::Kind::Status)
            m_items.back().text = std::move(item.text);
        else
            m_items.push_back(std::move(item));
        // Already signalled: the Deliver that is queued or running loops until the deque is empty,
        // so it takes this item too. Three Pushes before the event loop runs cost one signal.
        if (m_bSignalled)
            return;
        m_bSignalled = true;
    }
    emit pending();
}

void QueuedFeedback::Deliver()
{
    // Re-entered from a nested event loop: the outer loop carries on after it, which keeps the
    // order.
    if (m_bDelivering)
        return;
    m_bDelivering = true;
    for (;;) {
        Item item;
        {
            std::lock_guard lock(m_mutex);
            // Cleared under the same lock as the emptiness check. A Push after this signals again,
            // and a Push before it is taken by this loop.
            if (m_bStopped || m_items.empty()) {
                m_bSignalled = false;
                break;
            }
            item = std::move(m_items.front());
            m_items.pop_front();
        }
        switch (item.kind) {
        case Item::Kind::Status:
            m_target.SetStatusText(item.text);
            break;
        case Item::Kind::Message:
            // What arrives while the box is open waits here for it to close.
            m_target.ShowMessage(item.text);
            break;
        case Item::Kind::Task:
            item.task();
            break;
        }
    }
    m_bDelivering = false;
}
