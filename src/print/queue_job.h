#pragma once
// A print on a printer's queue: Qt hands the job to the print system and
// says nothing of what became of it. The queue is asked before anything is
// drawn (a queue that is gone or refuses jobs gets none) and after the job
// (a job that did not reach it, or waits in a stopped queue), so that the
// user is told, with the queue's name.
#include <optional>
#include <string>

#include "platform/print_queue.h"

class QPrinter;

class QueueJob {
public:
    // Asks the print system when `printer` prints on a queue (not into a
    // file, not into a preview).
    explicit QueueJob(const QPrinter& printer);

    // Before the job: the message refusing it, empty when it may go.
    std::string Refusal() const;
    // After the painter has ended: the message when the job did not reach
    // the queue (the print system has no new job of this user), may not
    // have (the print system cannot be reached now), or waits there; empty
    // when it went, and when nothing was
    // sent (`sent` false), the printer is no queue or the system could not
    // be asked before the job.
    std::string Outcome(bool sent) const;

private:
    std::string m_queue;  // empty: not a queue
    std::optional<platform::PrintQueueStatus> m_before;
};
