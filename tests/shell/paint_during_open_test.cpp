// While an open runs on the worker thread, the busy box's event loop still
// delivers paint events to the window. None may reach a pane that draws
// from the document (the wave train, its rulers, the section panel): the
// document is the worker's until the open ends. scripts/tsan runs this test
// under ThreadSanitizer as well, which would report any pane reading what
// the worker writes.
#include <QApplication>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>

#include "shell/busy_dialog.h"
#include "shell/frame_commands.h"
#include "shell/frame_fixture.h"
#include "views/rulers.h"
#include "views/section_form.h"
#include "views/wave_train_view.h"

namespace {

// Opens the file again and again until the window has tried to paint a few
// times while the document was being rewritten (at most a few seconds).
class LongOpenRoad : public DocumentRoad {
public:
    LongOpenRoad(CVeltorDoc& doc, const std::atomic<int>& paintAttempts)
        : DocumentRoad(doc), m_attempts(paintAttempts) {}
    bool repeat = false;

    bool OpenDocument(const std::string& path) override {
        const auto start = std::chrono::steady_clock::now();
        bool opened = false;
        do {
            opened = DocumentRoad::OpenDocument(path);
        } while (repeat && m_attempts.load() < kAttempts &&
                 std::chrono::steady_clock::now() - start < std::chrono::seconds(20));
        return opened;
    }
    static constexpr int kAttempts = 8;

private:
    const std::atomic<int>& m_attempts;
};

// Counts the paint and resize events that reach a widget inside `root` while
// work runs (the wave train's resize fits its pitch to the document).
class PaintSpy : public QObject {
public:
    explicit PaintSpy(QWidget* root) : m_root(root) { qApp->installEventFilter(this); }
    ~PaintSpy() override { qApp->removeEventFilter(this); }
    int reachedDuringWork = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool counted = event->type() == QEvent::Paint || event->type() == QEvent::Resize;
        if (counted && watched->isWidgetType() && workIsRunning()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget == m_root || m_root->isAncestorOf(widget)) ++reachedDuringWork;
        }
        return false;
    }

private:
    QWidget* m_root;
};

class PaintDuringOpen : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        frame.reset();
        road = nullptr;
        auto longRoad = std::make_unique<LongOpenRoad>(*doc, attempts);
        longOpen = longRoad.get();
        frame = BuildMainWindow(*doc, std::move(longRoad));  // the program's own port
        frame->resize(1200, 800);
        frame->show();
        set = FindWaveTrainSet(*frame);
        ASSERT_TRUE(frame->OpenFile(PilePath()));
        set->view->viewport()->repaint();
    }

    std::atomic<int> attempts{0};
    LongOpenRoad* longOpen = nullptr;
    WaveTrainSet* set = nullptr;
};

}  // namespace

TEST_F(PaintDuringOpen, PanesShowTheirLastPictureAndDoNotReadTheDocument) {
    ASSERT_TRUE(set->view->Drawn());
    const QImage before = set->view->viewport()->grab().toImage();

    // Every drawing of the wave train from the document passes here.
    int drawnDuringWork = 0, drawnAfter = 0;
    const std::function<void()> pagesChanged = set->view->pagesChanged;
    set->view->pagesChanged = [&] {
        ++(workIsRunning() ? drawnDuringWork : drawnAfter);
        pagesChanged();
    };
    PaintSpy spy(frame->centralWidget());
    PaintSpy panelSpy(frame->SectionForm());
    QImage during;
    QTimer painter;
    painter.setInterval(1);
    QObject::connect(&painter, &QTimer::timeout, [&] {
        if (!workIsRunning()) return;
        // What a window system asks for while the work runs.
        set->view->viewport()->repaint();
        set->timeRuler->repaint();
        set->depthRuler->repaint();
        frame->SectionForm()->repaint();
        frame->resize(attempts.load() % 2 ? 1180 : 1200, 800);  // the user drags the edge
        if (during.isNull()) during = set->view->viewport()->grab().toImage();
        attempts.fetch_add(1);
    });
    painter.start();
    longOpen->repeat = true;
    ASSERT_TRUE(frame->OpenFile(PilePath()));
    painter.stop();

    EXPECT_GE(attempts.load(), LongOpenRoad::kAttempts);
    EXPECT_EQ(spy.reachedDuringWork, 0);
    EXPECT_EQ(drawnDuringWork, 0);
    EXPECT_EQ(panelSpy.reachedDuringWork, 0);
    EXPECT_EQ(during, before);  // the picture it had, not a blank pane

    // The held-back resizes arrived with the end of the work: the pitch fits
    // the wave train's present width.
    const float pitch = doc->m_fTrainPitch;
    QResizeEvent resize(set->view->size(), set->view->size());
    QApplication::sendEvent(set->view, &resize);
    EXPECT_EQ(doc->m_fTrainPitch, pitch);

    // Once the open is over the panes draw from the document again.
    drawnAfter = 0;
    set->view->viewport()->repaint();
    EXPECT_GT(drawnAfter, 0);
}
