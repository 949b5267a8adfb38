#pragma once

#include <QString>

#include <atomic>
#include <functional>

class QWidget;

namespace mapovnik::editor {

// What long work running on a thread of its own sees of the window: how far
// it is, and whether the teacher cancelled it.
class Progress
{
public:
    // done of total steps; a total of 0 means the number is not known.
    void set(int done, int total)
    {
        m_total.store(total);
        m_done.store(done);
    }
    // Cancelled, the work stops at the next step and changes nothing.
    bool isCanceled() const { return m_state.load() == Canceled; }
    // From here on the work finishes whatever happens (it starts writing):
    // false when it was cancelled before.
    bool commit()
    {
        int running = Running;
        return m_state.compare_exchange_strong(running, Committed) || running == Committed;
    }

    // The window's side.
    int done() const { return m_done.load(); }
    int total() const { return m_total.load(); }
    // False when the work has already committed.
    bool cancel()
    {
        int running = Running;
        return m_state.compare_exchange_strong(running, Canceled) || running == Canceled;
    }

private:
    enum { Running, Canceled, Committed };
    std::atomic<int> m_state{Running};
    std::atomic<int> m_done{0};
    std::atomic<int> m_total{0};
};

// How long work runs before its progress dialog comes up: short work ends
// before a dialog would only flash.
inline constexpr int ProgressDelayMs = 300;

// Runs work on a thread of its own while the window stays alive (it
// repaints and answers). A progress dialog with a "Zrušit" button comes up
// once the work has taken showAfterMs; label is its text, "%1" and "%2"
// in it replaced by the steps done and their number. The work touches no
// widget and no document: it makes results the caller applies afterwards.
// Returns false when the teacher cancelled the work before it committed;
// the work has ended either way. An exception of the work is thrown again
// here.
bool runInBackground(QWidget *parent, const QString &label, const std::function<void(Progress &)> &work,
                     int showAfterMs = ProgressDelayMs);

} // namespace mapovnik::editor
