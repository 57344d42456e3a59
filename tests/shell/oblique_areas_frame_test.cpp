// Marked oblique areas in the window: two areas marked by clicks on the
// output page of an oblique pair stay when the output is left, and, saved
// with "保存结果文件" from the output toolbar, come back when the file is
// opened again through the open prompt.
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <filesystem>
#include <functional>

#include "drawing/qt_text.h"
#include "print/print_view.h"
#include "shell/command_table.h"
#include "shell/frame_fixture.h"
#include "shell/output_panes.h"
#include "shell/window_input.h"
#include "support/oblique_pair.h"

namespace {

class ObliqueAreasFrameTest : public FrameTest {
protected:
    // The program's own port: its file prompts and message boxes.
    void SetUp() override {
        FrameTest::SetUp();
        MakeFrameOnProgramsPort();
        folder = testpile::FreshFolder("oblique-areas-frame");
        auto pair = testpile::BuildObliquePair();
        testpile::WriteKeywordPile(*pair, folder / "pair.CHT");
    }

    // Runs `call`, choosing `path` in the file prompt it opens; a message box
    // on the way is closed and its text kept.
    void ThroughPrompt(const std::filesystem::path& path, const std::function<void()>& call) {
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                boxes << box->text();
                box->reject();
            } else if (auto* prompt = qobject_cast<QFileDialog*>(modal)) {
                prompt->selectFile(toQt(path.string()));
                static_cast<QDialog*>(prompt)->accept();  // as its button
            }
        });
        poll.start();
        call();
    }
    void Open(const std::filesystem::path& path) {
        ThroughPrompt(path, [&] { pressKey(*frame, Qt::Key_O); });
        ASSERT_EQ(doc->m_strFilePath, path.string());
    }
    static void ClickButton(QToolBar* bar, QAction* action) {
        QTest::mouseClick(bar->widgetForAction(action), Qt::LeftButton);
    }
    CPrintView& ShownPage() {
        CPrintView& view = *FindPrintView(*frame);
        view.viewport()->repaint();
        return view;
    }
    // The page's ray schematic as shown.
    static QImage Rays(CPrintView& view) {
        const gdi::Rect& rays = view.m_rcObliqueArea;
        return view.viewport()->grab().toImage().copy(rays.left, rays.top, rays.Width(),
                                                      rays.Height());
    }

    QStringList boxes;
};

}  // namespace

TEST_F(ObliqueAreasFrameTest, AreasMarkedOnTheOutputPageComeBackWithTheSavedFile) {
    Open(folder / "pair.CHT");
    ClickButton(frame->NormalToolBar(), frame->Action(cmd::kViewAnalysisOutput));
    CPrintView& view = ShownPage();
    ASSERT_EQ(view.m_bObliquePair, 1);
    const QImage unmarked = Rays(view);

    const gdi::Rect rays = view.m_rcObliqueArea;
    const int w = rays.Width(), h = rays.Height();
    for (const QPoint at : {QPoint(rays.left + w / 3, rays.top + h / 3),
                            QPoint(rays.left + 2 * w / 3, rays.top + 2 * h / 3)})
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
    const std::vector<Polylinenum> marked = doc->m_polylines;
    ASSERT_EQ(marked.size(), 2u);
    const QImage shown = Rays(ShownPage());
    EXPECT_NE(shown, unmarked);
    // Leaving the output and coming back keeps them.
    ClickButton(frame->OutputToolBar(), frame->Action(cmd::kViewReturnMain));
    EXPECT_EQ(doc->m_polylines, marked);
    ClickButton(frame->NormalToolBar(), frame->Action(cmd::kViewAnalysisOutput));
    EXPECT_EQ(Rays(ShownPage()), shown);

    const std::filesystem::path result = folder / "pair.CHP";
    ThroughPrompt(result,
                  [&] { ClickButton(frame->OutputToolBar(), frame->Action(cmd::kSaveResult)); });
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QStringLiteral("\n")).toStdString();
    ASSERT_TRUE(std::filesystem::exists(result));
    EXPECT_FALSE(doc->IsModified());

    Open(folder / "pair.CHT");  // another pile in between: the areas go with it
    EXPECT_TRUE(doc->m_polylines.empty());
    EXPECT_EQ(Rays(ShownPage()), unmarked);
    Open(result);
    EXPECT_EQ(doc->m_polylines, marked);
    CPrintView& reopened = ShownPage();
    ASSERT_EQ(reopened.m_bObliquePair, 1);
    EXPECT_EQ(Rays(reopened), shown);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QStringLiteral("\n")).toStdString();
}
