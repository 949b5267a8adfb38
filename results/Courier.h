#pragma once

#include "results/Outbox.h"

#include <QObject>
#include <QString>

namespace mapovnik {

// Delivers the waiting records to the results folder off the window's
// thread: a share that is away may take the system a long while to give
// up on, and the game goes on meanwhile. One delivery runs at a time; one
// asked for while another runs follows it.
class Courier : public QObject
{
    Q_OBJECT

public:
    // The program's one courier.
    static Courier &instance();

    // Starts delivering what waits in outbox to resultsFolder.
    void deliverSoon(const QString &outboxFolder, const QString &resultsFolder);
    bool isDelivering() const { return m_running; }
    // The outcome of the last delivery that ended.
    const Outbox::Delivery &lastDelivery() const { return m_last; }

Q_SIGNALS:
    void deliveryEnded(const mapovnik::Outbox::Delivery &delivery);

private:
    Courier() = default;
    void start();
    void ended(const Outbox::Delivery &delivery);

    bool m_running = false;
    bool m_again = false;
    QString m_outboxFolder;
    QString m_resultsFolder;
    Outbox::Delivery m_last;
};

} // namespace mapovnik
