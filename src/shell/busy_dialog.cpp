#include "shell/busy_dialog.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include "drawing/qt_text.h"
#include "platform/messages.h"

namespace {
BusyDialog* g_current = nullptr;
int g_workRunning = 0;  // GUI thread only
constexpr int kStepPercent = 5;
constexpr int kStepMilliseconds = 100;
}  // namespace

BusyDialog::BusyDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      m_bar(new QProgressBar(this)),
      m_timer(new QTimer(this)) {
    setModal(true);
    setFixedSize(292, 120);  // 194 x 74 dialog units of a 9-point dialog font
    auto* label = new QLabel(toQt(msg::kBusyText), this);
    label->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(15.8);
    label->setFont(font);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->addWidget(label);
    layout->addWidget(m_bar);
    setStyleSheet(QStringLiteral("BusyDialog { border: 1px solid palette(dark); }"));
    connect(m_timer, &QTimer::timeout, this, &BusyDialog::step);
    m_timer->start(kStepMilliseconds);
    g_current = this;
}

BusyDialog::~BusyDialog() {
    if (g_current == this) g_current = nullptr;
}

BusyDialog* BusyDialog::current() { return g_current; }

void BusyDialog::finish() {
    m_bFinished = true;
    m_timer->stop();
    if (g_current == this) g_current = nullptr;
    if (isVisible()) done(QDialog::Accepted);
}

void BusyDialog::step() {
    // Past the end the bar starts again at zero.
    const int next = m_bar->value() + kStepPercent;
    m_bar->setValue(next > 100 ? 0 : next);
}

void BusyDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    raise();
    activateWindow();
    // Ended before it was shown: close from the event loop exec() runs.
    if (m_bFinished)
        QMetaObject::invokeMethod(
            this, [this] { done(QDialog::Accepted); }, Qt::QueuedConnection);
}

// Enter, Esc and clicks do not end the box.
void BusyDialog::keyPressEvent(QKeyEvent* event) { event->accept(); }
void BusyDialog::mousePressEvent(QMouseEvent* event) { event->accept(); }
void BusyDialog::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void BusyDialog::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

void BusyDialog::closeEvent(QCloseEvent* event) {
    if (m_bFinished)
        event->accept();
    else
        event->ignore();
}

namespace {

// The hand-over between the work and the GUI thread: the worker queues a
// call and waits; the box's event loop runs it. Only standard mutexes and
// condition variables order the two threads, so what the work hands over is
// seen whole (and ThreadSanitizer can follow it).
struct WorkChannel {
    struct Call {
        const std::function<void()>* call;
        std::exception_ptr error;
        bool done = false;
    };
    std::mutex mutex;
    std::condition_variable answered;
    std::deque<Call*> calls;
    bool workDone = false;

    // GUI thread: runs the waiting calls; true once the work has ended.
    bool serve() {
        for (;;) {
            Call* next = nullptr;
            {
                const std::lock_guard lock(mutex);
                if (calls.empty()) return workDone;
                next = calls.front();
                calls.pop_front();
            }
            try {
                (*next->call)();
            } catch (...) {
                next->error = std::current_exception();
            }
            {
                const std::lock_guard lock(mutex);
                next->done = true;
            }
            answered.notify_all();
        }
    }
};

thread_local WorkChannel* t_channel = nullptr;  // set on the worker thread only
constexpr int kServeMilliseconds = 2;
constexpr int kReshowTicks = 5;

}  // namespace

void runWithBusyBox(QWidget* parent, const std::function<void()>& work) {
    std::exception_ptr failure;
    WorkChannel channel;
    BusyDialog box(parent);
    QEventLoop loop;
    QTimer serving;
    serving.setInterval(kServeMilliseconds);
    bool inCall = false;  // a call's own dialog runs a nested event loop
    int hiddenTicks = 0;
    QObject::connect(&serving, &QTimer::timeout, &loop, [&] {
        if (inCall) return;
        inCall = true;
        const bool done = channel.serve();
        inCall = false;
        if (done) {
            loop.quit();
            return;
        }
        // A message hides the box; work that goes on after it gets it back.
        hiddenTicks = box.isVisible() ? 0 : hiddenTicks + 1;
        if (hiddenTicks > kReshowTicks) box.show();
    });
    ++g_workRunning;
    std::thread worker([&] {
        t_channel = &channel;
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        const std::lock_guard lock(channel.mutex);
        channel.workDone = true;
    });
    box.show();
    serving.start();
    loop.exec();
    serving.stop();
    box.finish();
    worker.join();
    --g_workRunning;
    if (failure) std::rethrow_exception(failure);
}

bool callFromWork(const std::function<void()>& call) {
    WorkChannel* channel = t_channel;
    if (!channel) return false;
    WorkChannel::Call request{&call, nullptr};
    std::unique_lock lock(channel->mutex);
    channel->calls.push_back(&request);
    channel->answered.wait(lock, [&] { return request.done; });
    lock.unlock();
    if (request.error) std::rethrow_exception(request.error);
    return true;
}

bool workIsRunning() { return g_workRunning > 0; }
