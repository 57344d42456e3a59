// The wave-train view on a document holding a generated pile: scales fitted
// to the window, pass choice, busy box thresholds, the stored waves left
// alone, white pictures where there is nothing to draw, and the pictures of
// each trace mode (written to a folder when VELTOR_SHOT_DIR is set).
#include "views/wave_train_view.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <memory>

#include "document/veltor_doc.h"
#include "print/page_layout.h"
#include "support/pile_builder.h"
#include "support_gui/glyph_shapes.h"
#include "support_gui/recording_paint_device.h"
#include "views/view_fixture.h"
#include "views/wave_train_painter.h"
#include "views/wave_train_scales.h"

namespace {

// A document holding a generated three-tube pile: 20 m at 0.2 m, a slow and
// weak zone at 8-9 m in sections 1-2 and 1-3.
class ViewTest : public testing::Test {
protected:
    void Load(float pileLength = 20.0f, int samples = 1024) {
        LoadGeneratedPile(doc, pileLength, samples);
    }

    CMainView& View(int width = 1200, int height = 900) {
        view = std::make_unique<CMainView>(doc);
        view->resize(width, height);
        view->show();
        return *view;
    }

    static bool AllWhite(const QImage& image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255)) return false;
        return true;
    }

    CVeltorDoc doc{DocumentRole::Private};
    std::unique_ptr<CMainView> view;
};

}  // namespace

TEST_F(ViewTest, NothingOpenOrATinyWindowPaintsWhite) {
    EXPECT_TRUE(AllWhite(View(300, 200).Render()));
    Load();
    EXPECT_TRUE(AllWhite(View(19, 400).Render()));
    EXPECT_TRUE(AllWhite(View(400, 19).Render()));
    EXPECT_FALSE(AllWhite(View(400, 300).Render()));
}

TEST_F(ViewTest, FitsTheSectionAndWritesTheScalesBack) {
    Load();
    CMainView& shown = View();
    shown.Render();
    const int client = shown.viewport()->height();
    const int points = doc.m_pSections[0]->GetCount();
    // 20 m at 0.2 m: 101 grid points under the 200 px band.
    EXPECT_FLOAT_EQ(doc.m_fDepthScale, (client - 200 - wavetrain::kScaleStripHeight) / 101.0f);
    EXPECT_EQ(doc.m_nZoomLevel, 1);
    EXPECT_EQ(doc.m_nPointFromEnd, points - doc.m_nCurPoint);
    EXPECT_EQ(shown.Layout().trainWidth, static_cast<int>(1024 * doc.m_fTrainPitch));
    // One arrival mark per point with a wave.
    int withWave = 0;
    for (const auto& node : doc.m_pSections[0]->m_nodes) withWave += node->HasWave() ? 1 : 0;
    EXPECT_EQ(static_cast<int>(shown.Marks().arrival.size()), withWave);
}

TEST_F(ViewTest, MiddleBandNeverUsesTheCachedPicture) {
    Load();
    doc.m_nCurvePos = 2;
    doc.m_nTrainMode = 4;
    CMainView& shown = View();
    shown.Render();
    shown.Render();
    EXPECT_EQ(shown.LastPass(), wavetrain::DrawPass::Direct);
    EXPECT_EQ(shown.CacheBuilds(), 0);

    doc.m_nCurvePos = 1;
    shown.Render();  // the last pass still had the band in the middle
    shown.Render();
    EXPECT_EQ(shown.LastPass(), wavetrain::DrawPass::Cached);
    EXPECT_EQ(shown.CacheBuilds(), 1);
    shown.Render();  // nothing changed: the picture is only copied
    EXPECT_EQ(shown.CacheBuilds(), 1);
    shown.Redraw(true);
    shown.Render();
    EXPECT_EQ(shown.CacheBuilds(), 2);
}

TEST_F(ViewTest, BusyBoxAboveFifteenHundredTraces) {
    struct Case {
        float length;  // m at 0.2 m from 0.2 m: length * 5 points
        int mode;
        int busy;
    };
    const Case cases[] = {{300.2f, 1, 1}, {300.0f, 1, 0}, {200.2f, 4, 1}, {200.0f, 4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        Load(c.length, 64);
        doc.m_nTrainMode = c.mode;
        int begun = 0;
        CMainView& shown = View(400, 900);
        shown.busy = [&begun](bool on) { begun += on ? 1 : 0; };
        shown.Render();
        EXPECT_EQ(shown.BusyStarts(), c.busy);
        EXPECT_EQ(begun, c.busy);
    }
}

TEST_F(ViewTest, DrawingLeavesTheStoredWavesAlone) {
    Load();
    doc.m_header.m_bWaveEnhance = 1;
    doc.m_header.m_bSoftFilter = 1;
    const CSamNode& node = *doc.m_pSections[0]->NodeAt(doc.m_nCurPoint);
    const std::vector<uint16_t> before(node.m_pWave.data(),
                                       node.m_pWave.data() + node.m_pWave.size());
    for (int mode = 1; mode <= 5; ++mode) {
        doc.m_nTrainMode = mode;
        View().Render();
    }
    EXPECT_TRUE(std::equal(before.begin(), before.end(), node.m_pWave.data()));
}

TEST_F(ViewTest, DamagedFileValuesDrawWithoutFault) {
    Load(6.0f, 256);
    doc.m_header.m_fPointSpacing = 0.0f;
    doc.m_header.m_fSampleInterval = 0.0f;
    CSamList& section = *doc.m_pSections[0];
    section.m_nFirstPoint = -5;
    section.m_nLastPoint = 1000;
    for (auto& node : section.m_nodes) node->m_fGain = 0.0f;
    doc.m_nCurPoint = 5000;
    for (int mode = 1; mode <= 5; ++mode) {
        doc.m_nTrainMode = mode;
        const QImage image = View(600, 500).Render();
        EXPECT_FALSE(AllWhite(image));
    }
    doc.m_bShowWaveform = 0;  // spectra with a sample interval of 0
    EXPECT_FALSE(AllWhite(View(600, 500).Render()));
}

// Pictures of every trace mode, zoomed and with the band in the middle, for
// the README. Run with VELTOR_SHOT_DIR=<folder> to write them.
// The strip under the traces: every tick in sight has its label under it,
// whole inside the strip, whatever the width and the current point's delay.
TEST_F(ViewTest, TimeStripLabelsStayWholeInsideTheStrip) {
    Load(20.0f, 512);
    wavetrain::TrainScene scene;
    scene.section = doc.m_pSections[0].get();
    scene.samples = doc.m_header.m_nSamples;
    scene.sampleInterval = doc.m_header.m_fSampleInterval;
    scene.timeScale = true;
    for (const int width : {512, 520, 600, 1100, 1366})
        for (const int delay : {0, 7, 25}) {
            SCOPED_TRACE(std::to_string(width) + " px, delay " + std::to_string(delay));
            wavetrain::TrainInput in;
            in.clientWidth = width;
            in.clientHeight = 700;
            in.samples = scene.samples;
            in.pointCount = scene.section->GetCount();
            const wavetrain::TrainLayout layout = wavetrain::ComputeLayout(in);
            const int top = in.clientHeight - wavetrain::kScaleStripHeight;
            RecordingPaintDevice device(width, in.clientHeight);
            {
                QPainter painter(&device);
                wavetrain::PaintTimeStrip(painter, top, width, layout, scene, delay);
            }
            int ticksInSight = 0;
            for (const wavetrain::TimeTick& tick : wavetrain::TimeTicks(
                     100, layout.pxPerSample, delay, scene.samples, 0, scene.sampleInterval))
                if (tick.x >= 0 && tick.x < width) ++ticksInSight;
            const auto boxes = pagelayout::TextBoxes(device.calls);
            EXPECT_EQ(static_cast<int>(boxes.size()), ticksInSight);
            for (const pagelayout::TextBox& box : boxes) {
                SCOPED_TRACE(box.text.toStdString());
                EXPECT_GE(box.ink.top(), top + wavetrain::kTimeTickLength);
                EXPECT_LE(box.ink.bottom(), in.clientHeight);
                EXPECT_GE(box.ink.left(), 0);
                EXPECT_LE(box.ink.right(), width);
            }
        }
}

namespace {

// The texts of a recording that a line, trace or picture drawn before them
// runs through with no white ground painted over their ink in between, or
// that one drawn after them runs through.
std::vector<std::string> TextsOnUnclearGround(const std::vector<RecordedCall>& calls) {
    using Kind = RecordedCall::Kind;
    const auto meets = [](const RecordedCall& call, const QRectF& ink) {
        if (call.kind == Kind::Image) return call.rect.intersects(ink);
        if (call.kind == Kind::Rect)
            return call.brush != QColor(Qt::white) && call.rect.intersects(ink);
        if (call.kind != Kind::Line && call.kind != Kind::Polyline) return false;
        for (size_t i = 1; i < call.points.size(); ++i)
            if (pagelayout::Crosses(QLineF(call.points[i - 1], call.points[i]), ink)) return true;
        return false;
    };
    std::vector<std::string> out;
    for (size_t t = 0; t < calls.size(); ++t) {
        if (calls[t].kind != Kind::Text || calls[t].text.trimmed().isEmpty()) continue;
        const QRectF ink = QFontMetricsF(calls[t].font)
                               .tightBoundingRect(calls[t].text)
                               .translated(calls[t].points[0]);
        bool clear = true;
        for (size_t k = 0; k < calls.size() && clear; ++k) {
            if (k == t || !meets(calls[k], ink)) continue;
            const auto ground = [&](size_t g) {
                return calls[g].kind == Kind::Rect && calls[g].brush == QColor(Qt::white) &&
                       calls[g].rect.contains(ink);
            };
            bool covered = false;
            for (size_t g = k + 1; g < t && !covered; ++g) covered = ground(g);
            clear = k < t && covered;
        }
        if (!clear) out.push_back(calls[t].text.toStdString());
    }
    return out;
}

}  // namespace

// The range markers' depths at the train's right end, where every trace
// passes, read clear: on white ground over the traces (drawn directly or
// copied from the cached picture), the time line and the other marker,
// whatever the window's size and scroll.
TEST_F(ViewTest, RangeMarkerDepthsStandOnClearGround) {
    Load();
    doc.m_nCurPoint = doc.m_pSections[0]->GetCount() - 45;
    for (const QSize size : {QSize(1100, 760), QSize(700, 500), QSize(1366, 900)}) {
        SCOPED_TRACE(std::to_string(size.width()) + " px");
        View(size.width(), size.height()).Render();
        const wavetrain::TrainScene scene = view->Scene();
        const QImage cached = wavetrain::BuildCachedPicture(view->Layout(), scene);
        for (const QImage* picture : {static_cast<const QImage*>(nullptr), &cached}) {
            RecordingPaintDevice device(scene.clientWidth, scene.clientHeight);
            {
                QPainter painter(&device);
                wavetrain::PaintTrain(painter, view->Layout(), scene, picture);
            }
            EXPECT_EQ(device.texts().size(), 2u);  // the two markers' depths
            EXPECT_EQ(TextsOnUnclearGround(device.calls), std::vector<std::string>{});
        }
    }
}

// The time strip's figures read as written: the printed face, drawn
// unsmoothed at 12 px here, turns "1" into "]" or "l" ("]20", "l0").
TEST_F(ViewTest, TimeStripFiguresReadAsWritten) {
    Load();
    const QSize size(1100, 760);
    View(size.width(), size.height()).Render();
    const wavetrain::TrainScene scene = view->Scene();
    const int top = size.height() - wavetrain::kScaleStripHeight;
    const auto paint = [&](QPaintDevice& device) {
        QPainter painter(&device);
        wavetrain::PaintTimeStrip(painter, top, size.width(), view->Layout(), scene, 25);
    };
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    paint(image);
    RecordingPaintDevice device(size.width(), size.height());
    paint(device);
    int ones = 0;
    for (const QString& text : device.texts()) ones += text.contains(QLatin1Char('1'));
    EXPECT_GE(ones, 2);
    for (const RecordedCall& call : device.calls) {
        if (call.kind != RecordedCall::Kind::Text) continue;
        EXPECT_EQ(glyphs::ReadText(image, call.points[0], call.font, call.text).toStdString(),
                  call.text.toStdString());
    }
}

TEST_F(ViewTest, PicturesOfEachMode) {
    const QString folder = qEnvironmentVariable("VELTOR_SHOT_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "VELTOR_SHOT_DIR not set";
    Load();
    doc.m_nCurPoint = doc.m_pSections[0]->GetCount() - 45;  // 9 m, inside the defect zone
    const char* names[] = {"curve", "positive-phase", "segments", "grey-image", "colour-image"};
    for (int mode = 1; mode <= 5; ++mode) {
        doc.m_nTrainMode = mode;
        doc.m_bTrainDirty = 1;
        const QImage image = View(1100, 760).Render();
        ASSERT_TRUE(image.save(
            QDir(folder).filePath(QStringLiteral("wave-train-%1.png").arg(names[mode - 1]))));
    }
    doc.m_nTrainMode = 1;
    doc.m_nCurvePos = 2;
    ASSERT_TRUE(View(1100, 760).Render().save(
        QDir(folder).filePath(QStringLiteral("wave-train-band-middle.png"))));
    doc.m_nCurvePos = 1;
    // Zoomed as the user zooms (twice Ctrl+D) after the train was fitted to
    // the window, then scrolled so that the zone (points 40-45) is in sight.
    CMainView& zoomed = View(1100, 760);
    zoomed.Render();
    doc.OnZoomInArea();
    doc.OnZoomInArea();
    zoomed.Render();
    ASSERT_EQ(doc.m_nZoomLevel, 3);
    zoomed.verticalScrollBar()->setValue(static_cast<int>(40 * doc.m_fDepthScale) - 300);
    ASSERT_TRUE(
        zoomed.Render().save(QDir(folder).filePath(QStringLiteral("wave-train-zoomed.png"))));
    doc.m_bShowWaveform = 0;
    doc.m_nZoomLevel = 1;
    ASSERT_TRUE(View(1100, 760).Render().save(
        QDir(folder).filePath(QStringLiteral("wave-train-spectrum.png"))));
}
