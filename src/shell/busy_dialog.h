#pragma once
// The busy window shown around long work: a small box without caption with
// the text "操作正在进行,请稍候……" and a bar that fills again and again (5
// every 100 ms, one pass every two seconds). It shows no real progress and
// cannot be moved, clicked or closed by the user; only the end of the work
// closes it.
#include <QDialog>
#include <functional>

class QProgressBar;
class QTimer;

class BusyDialog : public QDialog {
    Q_OBJECT
public:
    explicit BusyDialog(QWidget* parent = nullptr);
    ~BusyDialog() override;

    // The box that is showing, or null; a message about to be shown hides it
    // first so that the message is not covered.
    static BusyDialog* current();
    // Ends the box (the work is done); the only way it closes.
    void finish();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void step();

    QProgressBar* m_bar;
    QTimer* m_timer;
    bool m_bFinished = false;
};

// Runs `work` on a worker thread while the busy box shows modally on this
// (the GUI) thread; returns when the work has ended, passing on what it
// threw. The work must not touch widgets; it reaches the window only through
// the document's port, which hands its calls to this thread (callFromWork).
void runWithBusyBox(QWidget* parent, const std::function<void()>& work);

// On the worker thread of runWithBusyBox: runs `call` on the GUI thread from
// the box's event loop, waits for it and passes on what it threw; true. On
// any other thread: does nothing and answers false.
bool callFromWork(const std::function<void()>& call);

// True while work of runWithBusyBox runs on its worker thread. The document
// is then the worker's: paint events and timers on the GUI thread must not
// read it (views draw their cached picture instead, or nothing).
bool workIsRunning();
