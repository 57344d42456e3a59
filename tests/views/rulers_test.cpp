// The rulers drawn on the recording device: the readout line with or
// without "Delay", the time scale only where the points share one time
// axis, and the depth ruler's labels.
#include "views/rulers.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <memory>

#include "document/veltor_doc.h"
#include "support/pile_builder.h"
#include "support_gui/glyph_shapes.h"
#include "support_gui/named_face.h"
#include "support_gui/recording_paint_device.h"
#include "views/wave_train_scales.h"

namespace {

class RulerTest : public testing::Test {
protected:
    void SetUp() override {
        testpile::PileSpec spec;
        spec.pileLength = 6.0f;
        spec.samples = 512;
        auto pile = testpile::BuildPile(spec);
        doc.m_header = pile->header;
        doc.m_header.m_strModel = "TKZ-MW";
        for (int i = 0; i < kSectionCount; ++i)
            doc.m_pSections[static_cast<size_t>(i)] = std::make_unique<CSamList>(pile->sections[static_cast<size_t>(i)]);
        doc.m_nCurSection = 0;
        doc.m_nCurPoint = 3;
        doc.m_fTrainPitch = 1.0f;
        doc.m_fDepthScale = 10.0f;
        doc.m_bShowCurWave = 0;
    }

    std::vector<QString> Texts(CRulerView& ruler) {
        ruler.resize(600, 60);
        RecordingPaintDevice device(600, 60);
        ruler.render(&device);
        return device.texts();
    }
    static bool Has(const std::vector<QString>& texts, const QString& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    static bool StartsWith(const std::vector<QString>& texts, const QString& prefix) {
        return std::any_of(texts.begin(), texts.end(), [&](const QString& t) { return t.startsWith(prefix); });
    }

    CVeltorDoc doc{DocumentRole::Private};
};

}  // namespace

TEST_F(RulerTest, ReadoutLineAndTimeScale) {
    CRulerView ruler(doc, true);
    bool normalized = false;
    bool uniform = false;
    ruler.delayNormalized = [&normalized] { return normalized; };
    ruler.uniformDelay = [&uniform] { return uniform; };
    CursorInfo info;
    info.kind = CursorInfo::kReadouts;
    info.delay = 10.7f;
    // No trace under the mouse yet: its values are those of no point.
    ruler.SetCursorInfo(info);
    ruler.resize(600, 60);
    std::vector<QString> shown;
    for (const CRulerView::RulerText& readout : ruler.ReadoutTexts()) shown.push_back(readout.text);
    EXPECT_EQ(shown, (std::vector<QString>{QStringLiteral("剖面1―2"), QStringLiteral("Delay: 10"),
                                           QStringLiteral("Amp: "), QStringLiteral("Vp: "),
                                           QStringLiteral("dB: "), QStringLiteral("H: "),
                                           QStringLiteral("T: "), QStringLiteral("A: ")}));

    info.overTrace = true;
    info.gain = 3.9f;
    info.velocity = 4.2f;
    info.amplitudeDb = 98.25f;
    info.depth = 8.6f;
    info.time = 190.25f;
    info.sampleValue = 1.5f;
    ruler.SetCursorInfo(info);

    std::vector<QString> texts = Texts(ruler);
    // The caption is written as one string (the painter splits it by script).
    EXPECT_EQ(ruler.ReadoutTexts().front().text, QStringLiteral("剖面1―2"));
    EXPECT_TRUE(Has(texts, QStringLiteral("Delay: 10")));
    EXPECT_TRUE(Has(texts, QStringLiteral("Amp: 3")));
    EXPECT_TRUE(Has(texts, QStringLiteral("Vp: 4.200km/s")));
    EXPECT_TRUE(Has(texts, QStringLiteral("dB: 98.2dB")) || Has(texts, QStringLiteral("dB: 98.3dB")));
    EXPECT_TRUE(Has(texts, QStringLiteral("H: 8.60m")));
    EXPECT_TRUE(Has(texts, QStringLiteral("A: 1.500mv")));
    EXPECT_FALSE(Has(texts, QStringLiteral("40")));  // no time scale: delays differ

    normalized = true;
    texts = Texts(ruler);
    EXPECT_FALSE(StartsWith(texts, QStringLiteral("Delay")));
    EXPECT_TRUE(Has(texts, QStringLiteral("40")));  // 100 samples at 0.4 us

    // The mark of a point without wave is shown in microvolts.
    info.sampleValue = 1e-10f;
    ruler.SetCursorInfo(info);
    texts = Texts(ruler);
    EXPECT_TRUE(Has(texts, QStringLiteral("A: 0.025uv")));
}

TEST_F(RulerTest, DepthLabelsAtWholeMetres) {
    CRulerView ruler(doc, false);
    ruler.resize(40, 900);
    RecordingPaintDevice device(40, 900);
    ruler.render(&device);
    const std::vector<QString> texts = device.texts();
    EXPECT_TRUE(Has(texts, QStringLiteral("  0")));
    EXPECT_TRUE(Has(texts, QStringLiteral("  5")));
    EXPECT_FALSE(StartsWith(texts, QStringLiteral("0.2")));
}

TEST_F(RulerTest, ReadoutsNeverOverlapEachOtherOrTheScaleLabels) {
    CRulerView ruler(doc, true);
    bool common = true;
    ruler.uniformDelay = [&common] { return common; };
    ruler.delayNormalized = [] { return false; };
    CursorInfo info;  // the widest values a pile gives
    info.kind = CursorInfo::kReadouts;
    info.overTrace = true;
    info.delay = 1234.0f;
    info.gain = 99999.0f;
    info.velocity = 9.999f;
    info.amplitudeDb = 150.5f;
    info.depth = 123.45f;
    info.time = 12345.6f;
    info.sampleValue = 1234.567f;
    ruler.SetCursorInfo(info);
    for (const bool scale : {true, false}) {
        common = scale;
        for (const int height : {12, 24, 39, 46, 58, 65}) {
            for (int width = 60; width <= 2000; width += 23) {
                SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
                ruler.resize(width, height);
                const auto texts = ruler.ReadoutTexts();
                const auto labels = ruler.ScaleLabels();
                // A ruler narrower than a tick step may have no tick in sight.
                if (!scale || width >= 200) {
                    EXPECT_EQ(labels.empty(), !scale);
                }
                for (size_t i = 0; i < texts.size(); ++i) {
                    EXPECT_GE(texts[i].box.left(), 0);
                    EXPECT_LE(texts[i].box.right(), width - 1);
                    for (size_t j = i + 1; j < texts.size(); ++j)
                        EXPECT_FALSE(texts[i].box.intersects(texts[j].box))
                            << texts[i].text.toStdString();
                    for (const auto& label : labels)
                        EXPECT_FALSE(texts[i].box.intersects(label.box))
                            << texts[i].text.toStdString();
                }
                // Wide enough rulers show everything: the caption and seven readouts.
                if (width >= 900 && height >= 39) {
                    EXPECT_EQ(texts.size(), 8u);
                }
            }
        }
    }
}

// Every tick of the time scale in sight keeps its label whole inside the
// ruler and over the tick, the last one at the right edge too, however the
// train is scrolled.
TEST_F(RulerTest, ScaleLabelsStayInsideTheRulerOverTheirTicks) {
    CRulerView ruler(doc, true);
    ruler.uniformDelay = [] { return true; };
    ruler.delayNormalized = [] { return false; };
    const int delay = wavetrain::DelaySamples(
        doc.m_pSections[0]->GetNode(doc.m_nCurPoint)->m_fDelay, doc.m_header.m_fSampleInterval);
    for (const int width : {300, 431, 600})
        for (int scrollX = 0; scrollX <= 200; scrollX += 9) {
            SCOPED_TRACE(std::to_string(width) + " px, scrolled " + std::to_string(scrollX));
            ruler.resize(width, 60);
            CursorInfo info;
            info.kind = CursorInfo::kHorizontalScroll;
            info.scrollX = scrollX;
            ruler.SetCursorInfo(info);
            std::vector<int> ticks;
            for (const wavetrain::TimeTick& tick :
                 wavetrain::TimeTicks(100, doc.m_fTrainPitch, delay, doc.m_header.m_nSamples,
                                      scrollX, doc.m_header.m_fSampleInterval))
                if (tick.x >= 0 && tick.x < width) ticks.push_back(tick.x);
            const auto labels = ruler.ScaleLabels();
            ASSERT_EQ(labels.size(), ticks.size());
            for (size_t i = 0; i < labels.size(); ++i) {
                const QRect& box = labels[i].box;
                EXPECT_GE(box.left(), 0) << labels[i].text.toStdString();
                EXPECT_LE(box.right(), width - 1) << labels[i].text.toStdString();
                EXPECT_LE(box.left(), ticks[i]) << labels[i].text.toStdString();
                EXPECT_GE(box.right() + 1, ticks[i]) << labels[i].text.toStdString();
            }
        }
}

// The readouts, in Times New Roman of 14 pixels unsmoothed, read as
// written in the face the program names for it: every "1" of "Delay: 143",
// "H: 11.10m" or the section caption reads as "1", not as "l" or "]".
TEST_F(RulerTest, ReadoutsReadAsWrittenInTheNamedFace) {
    if (!glyphs::NamedSerifFaceInstalled()) GTEST_SKIP() << glyphs::kNoNamedSerifFace;
    CRulerView ruler(doc, true);
    ruler.uniformDelay = [] { return false; };
    ruler.delayNormalized = [] { return false; };
    CursorInfo info;
    info.kind = CursorInfo::kReadouts;
    info.overTrace = true;
    info.delay = 143.0f;
    info.gain = 1.0f;
    info.velocity = 4.111f;
    info.amplitudeDb = 101.1f;
    info.depth = 11.1f;
    info.time = 141.1f;
    info.sampleValue = 1.111f;
    ruler.SetCursorInfo(info);
    const QSize size(1100, 60);
    ruler.resize(size);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    ruler.render(&image);
    RecordingPaintDevice device(size.width(), size.height());
    ruler.render(&device);
    int read = 0;
    for (const RecordedCall& call : device.calls) {
        if (call.kind != RecordedCall::Kind::Text || !call.text.contains(QLatin1Char('1'))) continue;
        ++read;
        // Its figures, that is: a letter's cell is only read against the
        // figures and the look-alikes of "1".
        const QString seen = glyphs::ReadText(image, call.points[0], call.font, call.text);
        ASSERT_EQ(seen.size(), call.text.size());
        QString figures = call.text;
        for (qsizetype i = 0; i < figures.size(); ++i)
            if (!figures[i].isDigit()) figures[i] = seen[i];
        EXPECT_EQ(seen.toStdString(), figures.toStdString());
    }
    EXPECT_GE(read, 7);
}
