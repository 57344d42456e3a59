#include "shell/busy_dialog.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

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

void runWithBusyBox(QWidget* parent, const std::function<void()>& work) {
    std::exception_ptr failure;
    BusyDialog box(parent);
    QThread* worker = QThread::create([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    // Queued to this thread: the box ends from its own event loop, even when
    // the work is over before that loop starts.
    QObject::connect(worker, &QThread::finished, &box, &BusyDialog::finish, Qt::QueuedConnection);
    ++g_workRunning;
    worker->start(QThread::LowPriority);
    box.exec();
    worker->wait();
    --g_workRunning;
    delete worker;
    if (failure) std::rethrow_exception(failure);
}

bool workIsRunning() { return g_workRunning > 0; }
