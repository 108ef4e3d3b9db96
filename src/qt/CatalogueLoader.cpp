/*
 * Runs LoadCatalogue on one worker thread and hands the catalogue back through the
 * QueuedFeedback's Post. Stop silences the feedback and sets the flag the load polls.
 */
#include "CatalogueLoader.h"

#include <memory>
#include <utility>

#include "catalogue/Catalogue.h"

CatalogueLoader::CatalogueLoader(Feedback& feedback, QObject* parent)
    : QObject(parent)
    , m_feedback(feedback)
{
}

CatalogueLoader::~CatalogueLoader()
{
    Stop();
    if (m_worker.joinable())
        m_worker.join();
}

void CatalogueLoader::Start(std::string dataDir, std::function<void(Catalogue&&)> done)
{
    // A second Start is ignored while the worker is still joinable.
    if (m_worker.joinable())
        return;
    m_worker = std::thread([this, dir = std::move(dataDir), done = std::move(done)] {
        auto songs = std::make_shared<Catalogue>();
        // A failed or stopped load posts nothing, so done is never called.
        if (!LoadCatalogue(dir, m_feedback, *songs, &m_bStop))
            return;
        m_feedback.Post([this, songs, done] {
            // The worker's last step was the Post: it is ending or has ended.
            m_worker.join();
            done(std::move(*songs));
        });
    });
}

void CatalogueLoader::Stop()
{
    m_feedback.Stop();
    m_bStop = true;
}
