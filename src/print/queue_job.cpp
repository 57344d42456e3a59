#include "print/queue_job.h"

#include <QPaintEngine>
#include <QPrinter>

#include "drawing/qt_text.h"
#include "platform/message_format.h"
#include "platform/messages.h"

namespace {

// A printer that prints on a queue: a native one whose engine is not the
// print preview's.
bool PrintsOnQueue(const QPrinter& printer) {
    const QPaintEngine* engine = printer.paintEngine();
    return printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty() &&
           engine && engine->type() != QPaintEngine::Picture;
}

// Why a queue takes no job; empty when it does.
std::string_view Closed(const platform::PrintQueueStatus& status) {
    if (!status.exists) return msg::kPrintQueueMissing;
    if (!status.accepting) return msg::kPrintQueueRejecting;
    return {};
}

}  // namespace

QueueJob::QueueJob(const QPrinter& printer) {
    if (!PrintsOnQueue(printer)) return;
    m_queue = toUtf8(printer.printerName());
    m_before = platform::printQueueStatus(m_queue);
}

std::string QueueJob::Refusal() const {
    if (!m_before) return {};
    const std::string_view closed = Closed(*m_before);
    return closed.empty() ? std::string() : FormatMessage(closed, {m_queue});
}

std::string QueueJob::Outcome(bool sent) const {
    if (!sent || m_queue.empty()) return {};
    const std::optional<platform::PrintQueueStatus> after = platform::printQueueStatus(m_queue);
    // The hand-over says nothing when the print system is gone, and it may
    // have queued the job just before: only the queue can tell.
    if (!after) return FormatMessage(msg::kPrintNotConfirmed, {m_queue});
    // Unreachable before, back now: nothing to compare, the job may have gone.
    if (!m_before) return {};
    // Job ids only grow: a newer job of this user on the queue is this one.
    if (after->newestJob > m_before->newestJob)
        return after->stopped ? FormatMessage(msg::kPrintQueueStopped, {m_queue}) : std::string();
    const std::string_view closed = Closed(*after);
    return FormatMessage(closed.empty() ? msg::kPrintJobNotTaken : closed, {m_queue});
}
