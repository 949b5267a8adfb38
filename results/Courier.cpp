/*
 * Runs outbox deliveries one after another on a worker and keeps the latest outcome. deliverSoon()
 * stores the folders and either starts a run or flags another; ended() starts a flagged run
 * instead of emitting deliveryEnded().
 */
#include "results/Courier.h"

#include "results/OffThread.h"

namespace mapovnik {

Courier &Courier::instance()
{
    static Courier courier;
    return courier;
}

void Courier::deliverSoon(const QString &outboxFolder, const QString &resultsFolder)
{
    m_outboxFolder = outboxFolder;
    m_resultsFolder = resultsFolder;
    if (m_running) {
        m_again = true;
        return;
    }
    start();
}

void Courier::start()
{
    m_running = true;
    m_again = false;
    // The job takes its own copies of the folders, so deliverSoon() can change the members while
    // it runs.
    runOffThread<Outbox::Delivery>(
        this,
        [outbox = m_outboxFolder, results = m_resultsFolder] {
            try {
                return Outbox(outbox).deliver(results);
            } catch (const std::exception &error) {
                Outbox::Delivery failed;
                failed.waiting = 1;
                failed.problem = QString::fromUtf8(error.what());
                return failed;
            }
        },
        [this](const Outbox::Delivery &delivery) { ended(delivery); });
}

void Courier::ended(const Outbox::Delivery &delivery)
{
    m_running = false;
    m_last = delivery;
    if (m_again) {
        start();
        return;
    }
    Q_EMIT deliveryEnded(delivery);
}

} // namespace mapovnik
