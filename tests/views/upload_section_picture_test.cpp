// The section picture of the upload: its row pitch and trace height, the
// time-ruler steps, the trace polyline, and the PNG file it is saved as
// (written to a folder when VELTOR_SHOT_DIR is set).
#include "views/upload_section_picture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <filesystem>

#include "print/page_layout.h"
#include "support/pile_builder.h"
#include "support/pile_files.h"
#include "support_gui/recording_paint_device.h"

namespace {

std::unique_ptr<testpile::BuiltPile> Pile(float pileLength, float step, int samples = 512) {
    testpile::PileSpec spec;
    spec.pileLength = pileLength;
    spec.topDepth = step;
    spec.depthStep = step;
    spec.samples = samples;
    spec.defects = {{pileLength * 0.4f, pileLength * 0.5f, 0.8f, 12.0f, {}}};
    return testpile::BuildPile(spec);
}

// These are plain pointers, so the pile must stay alive for as long as they are used.
std::array<const CSamList*, kSectionCount> Pointers(const testpile::BuiltPile& pile) {
    return pile.pointers();
}

// The drawing of a 6 m pile's first section at the given sampling; empty
// when the section gives no rows.
std::vector<RecordedCall> RecordPicture(int samples, float interval, float delay) {
    auto pile = Pile(6.0f, 0.2f, samples);
    CSamList& section = pile->sections[0];
    // Interval and delay are overwritten after the build, so the samples stay the same and only
    // the time axis changes: 512 samples at 0.4 us cover 204.8 us.
    section.m_fSampleInterval = interval;
    section.m_fDelay = delay;
    sectionpicture::TraceRows rows;
    if (!sectionpicture::RowsOf(section, rows)) return {};
    RecordingPaintDevice device(sectionpicture::kWidth, sectionpicture::kHeight);
    {
        // The inner block ends the painter before the recorded calls are read from the device.
        QPainter painter(&device);
        sectionpicture::Draw(painter, section, pile->header, rows);
    }
    return device.calls;
}

}  // namespace

TEST(SectionPicture, RowsShareThePlotAndTracesStayWithin50Pixels) {
    auto pile = Pile(4.0f, 0.2f);  // 20 points
    CSamList& section = pile->sections[0];
    sectionpicture::TraceRows rows;
    ASSERT_TRUE(sectionpicture::RowsOf(section, rows));
    EXPECT_EQ(rows.count, 20);
    // The rows divide 960 px of plot height evenly: 960 / 20 = 48, and for the 100 rows below 960
    // / 100 = 9.6.
    EXPECT_EQ(rows.pitch, 48.0);
    // A trace may be two pitches high, but no more than 50 px. Two pitches of 48 would be 96, so
    // the limit applies here; with 100 rows 2 * 9.6 = 19.2 stays under it.
    EXPECT_EQ(rows.height, 50.0);
    section.m_nFirstPoint = 0;
    section.m_nLastPoint = 99;
    auto deep = Pile(20.0f, 0.2f);
    ASSERT_TRUE(sectionpicture::RowsOf(deep->sections[0], rows));
    EXPECT_EQ(rows.count, 100);
    EXPECT_DOUBLE_EQ(rows.pitch, 9.6);
    EXPECT_DOUBLE_EQ(rows.height, 19.2);
    // One point, or a range not set, cannot be drawn.
    section.m_nFirstPoint = section.m_nLastPoint = 3;
    EXPECT_FALSE(sectionpicture::RowsOf(section, rows));
    // The last point is still 3, so it is the negative start alone that marks the range as not
    // set.
    section.m_nFirstPoint = -1;
    EXPECT_FALSE(sectionpicture::RowsOf(section, rows));
}

// The major step is the largest power of ten that does not exceed the span, and the minor step is
// a fifth of it. A span of 204.8 gives 100 and 20, while 99 falls back to 10 and 2. A span that is
// itself a power of ten keeps it, as 1000 does.
TEST(SectionPicture, TimeRulerStepsArePowersOfTen) {
    const struct {
        double span, major, minor;
    } cases[] = {{512, 100, 20}, {204.8, 100, 20}, {99, 10, 2}, {9.5, 1, 0.2}, {1000, 1000, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.span);
        const sectionpicture::TimeSteps steps = sectionpicture::StepsOf(c.span);
        EXPECT_EQ(steps.major, c.major);
        EXPECT_DOUBLE_EQ(steps.minor, c.minor);
    }
}

// Each time ruler's labels stand centred on their ticks (the longest ticks
// of the ruler), or, where centring would take a label out of the picture,
// still over their tick.
TEST(SectionPicture, RulerLabelsStandCentredOnTheirTicks) {
    for (const float interval : {0.4f, 0.8f, 1.0f})
        for (const float delay : {0.0f, 37.0f}) {
            SCOPED_TRACE(std::to_string(interval) + " us, delay " + std::to_string(delay));
            const std::vector<RecordedCall> calls = RecordPicture(512, interval, delay);
            ASSERT_FALSE(calls.empty());
            const auto boxes = pagelayout::TextBoxes(calls);
            const auto lines = pagelayout::StraightLines(calls);
            for (const bool upper : {true, false}) {
                const auto inRuler = [upper](double y) {  // below the title, outside the plot
                    return upper ? y > 45 && y < sectionpicture::kPlotTop
                                 : y > sectionpicture::kPlotBottom;
                };
                std::vector<QLineF> ticks;
                // Ticks are recognised by shape: vertical, shorter than 40 px and centred in the
                // ruler's strip. The length limit keeps long verticals such as the sides of a
                // frame out of the list.
                for (const QLineF& line : lines)
                    if (line.dx() == 0 && line.length() < 40 && inRuler(line.center().y()))
                        ticks.push_back(line);
                ASSERT_FALSE(ticks.empty());
                // The longest length is taken from the list itself, so the exact comparison in the
                // next step keeps at least one tick, and the search for the nearest tick never
                // runs on an empty range.
                const double longest =
                    std::max_element(ticks.begin(), ticks.end(), [](const auto& a, const auto& b) {
                        return a.length() < b.length();
                    })->length();
                // Shorter ticks have to go: one of them could lie nearer to a misplaced label than
                // its own tick does and so hide the offset.
                std::erase_if(ticks, [&](const QLineF& t) { return t.length() < longest; });
                int labels = 0;
                for (const pagelayout::TextBox& box : boxes) {
                    const QString text = box.text.trimmed();
                    // Texts that don't start with a digit, such as the unit, have no tick to stand
                    // on. The empty check comes first because at(0) needs a character to read.
                    if (!inRuler(box.ink.center().y()) || text.isEmpty() || !text.at(0).isDigit())
                        continue;
                    SCOPED_TRACE(text.toStdString());
                    ++labels;
                    // A label is matched with the remaining tick that is nearest horizontally,
                    // measured from the centre of its ink rather than from its layout box.
                    const auto tick = std::min_element(
                        ticks.begin(), ticks.end(), [&](const QLineF& a, const QLineF& b) {
                            return std::abs(a.x1() - box.ink.center().x()) <
                                   std::abs(b.x1() - box.ink.center().x());
                        });
                    const double off = tick->x1() - box.ink.center().x();
                    // A label whose ink comes within 4 px of the left or right side counts as
                    // pushed inwards. For it the tick need only fall between the ink's edges; all
                    // other labels may be off by 1.5 px at most.
                    const bool atEdge =
                        box.ink.left() < 4 || box.ink.right() > sectionpicture::kWidth - 4;
                    if (atEdge)
                        EXPECT_TRUE(box.ink.left() <= tick->x1() && tick->x1() <= box.ink.right());
                    else
                        EXPECT_LE(std::abs(off), 1.5) << "tick at " << tick->x1();
                }
                // Without this the loop would pass when a ruler drew no numbers at all.
                EXPECT_GE(labels, 1);
            }
        }
}

// The rulers' labels and units stand whole in the picture, none over
// another or crossed by a tick or frame, whatever the time axis spans.
TEST(SectionPicture, RulerTextsNeitherMeetNorLeaveThePicture) {
    // The combinations span from 204.8 us (512 samples at 0.4 us) to 1024 us (1024 samples at 1.0
    // us), so the rulers are checked with both 100 us and 1000 us major steps.
    for (const int samples : {512, 1024})
        for (const float interval : {0.4f, 0.8f, 1.0f})
            for (const float delay : {0.0f, 10.0f, 37.0f}) {
                SCOPED_TRACE(std::to_string(samples) + " samples at " + std::to_string(interval) +
                             " us, delay " + std::to_string(delay));
                const std::vector<RecordedCall> calls = RecordPicture(samples, interval, delay);
                ASSERT_FALSE(calls.empty());
                const auto boxes = pagelayout::TextBoxes(calls);
                EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [](const auto& box) {
                    return box.text == QStringLiteral("us");
                }));
                // The rectangle is one pixel smaller on each side, so a text that touches the
                // outermost pixels fails too.
                const QRectF picture(1, 1, sectionpicture::kWidth - 2, sectionpicture::kHeight - 2);
                for (const pagelayout::TextBox& box : boxes)
                    EXPECT_TRUE(picture.contains(box.ink)) << box.text.toStdString();
                // The results are compared with an empty list, not just tested for emptiness, so a
                // failure prints the texts concerned.
                EXPECT_EQ(pagelayout::OverlappingTexts(boxes), std::vector<std::string>{});
                EXPECT_EQ(pagelayout::CrossedTexts(boxes, pagelayout::StraightLines(calls)),
                          std::vector<std::string>{});
            }
}

TEST(SectionPicture, TracesFollowTheirSamplesWithinTheirRow) {
    auto pile = Pile(4.0f, 0.2f, 1024);
    const CSamList& section = pile->sections[0];
    // Wave and gain are changed on a copy of the node, which leaves the section as it was built.
    CSamNode node = *section.m_nodes[0];
    // The value 2048 is the middle of the range and draws at y0 itself, here 500, so only the two
    // changed samples leave the base line.
    std::vector<uint16_t> wave(1024, 2048);
    wave[2] = 4095;  // far above the row: limited to y0 - A/2
    wave[4] = 2048 + 819;
    node.m_pWave = WaveBuffer(wave);
    const auto points = sectionpicture::TracePoints(node, section, pile->header, 500, 50.0);
    // The 1024 samples are drawn over 512 px, so every second one is used. After the start point,
    // entry i holds sample 2 * (i - 1): entry 2 is sample 2 and entry 3 is sample 4.
    ASSERT_EQ(points.size(), 1u + 512);  // the start and every second sample
    EXPECT_EQ(points[0], std::make_pair(45, 500));
    EXPECT_EQ(points[1], std::make_pair(45, 500));
    EXPECT_EQ(points[2], std::make_pair(46, 475));  // sample 2 at 45 + 512 * 2 / 1024
    EXPECT_EQ(points[3], std::make_pair(47, 490));  // 500 - 50 * 819 / 4095
    // A gain of zero yields no points at all, not a flat line.
    node.m_fGain = 0;
    EXPECT_TRUE(sectionpicture::TracePoints(node, section, pile->header, 500, 50.0).empty());
}

TEST(SectionPicture, IsSavedAsA562By1090Png) {
    auto pile = Pile(4.0f, 0.2f);
    const auto folder = testpile::FreshFolder("section-picture");
    const std::string path = (folder / "Veltor_UploadSegImage.png").string();
    ASSERT_TRUE(RenderSectionPng(1, pile->header, Pointers(*pile), path));
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(path), "PNG"));
    EXPECT_EQ(image.size(), QSize(562, 1090));
    // Black frame, white inside, and trace pixels in the plot.
    EXPECT_EQ(image.pixelColor(0, 500), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(300, 2), QColor(Qt::white));
    // Only pure black counts. The window of 500 by 940 px lies inside the plot, away from the
    // frame, and 20 traces crossing 500 columns give far more than 2000 such pixels when they are
    // really drawn.
    int dark = 0;
    for (int y = 100; y < 1040; ++y)
        for (int x = 50; x < 550; ++x) dark += image.pixelColor(x, y) == QColor(Qt::black) ? 1 : 0;
    EXPECT_GT(dark, 2000);

    EXPECT_FALSE(RenderSectionPng(5, pile->header, Pointers(*pile), path));  // absent
    // The section is a good one here, so it is the file name's ending that makes the call fail.
    EXPECT_FALSE(RenderSectionPng(1, pile->header, Pointers(*pile), (folder / "a.bmp").string()));
    // A range of a single point gives no rows, so there is nothing to save. The file from the
    // first call still lies at the path, which is why only the return value is checked.
    pile->sections[1].m_nLastPoint = pile->sections[1].m_nFirstPoint;
    EXPECT_FALSE(RenderSectionPng(1, pile->header, Pointers(*pile), path));

    const QString shots = qEnvironmentVariable("VELTOR_SHOT_DIR");
    if (!shots.isEmpty()) {
        auto shown = Pile(10.0f, 0.25f, 1024);
        ASSERT_TRUE(RenderSectionPng(
            0, shown->header, Pointers(*shown),
            QDir(shots).filePath(QStringLiteral("upload-section-picture.png")).toStdString()));
    }
}

// The packets carry no text: the picture of a section with points without
// a pick says how many, inside the plot, clear of the rulers' texts.
TEST(SectionPicture, SaysHowManyPointsHaveNoPick) {
    auto pile = Pile(6.0f, 0.2f);
    CSamList& section = pile->sections[0];
    // An arrival of 0 means that the point has no pick. Only the first three points of the list
    // keep theirs.
    for (size_t i = 3; i < section.m_nodes.size(); ++i) section.m_nodes[i]->m_nArrival = 0;
    sectionpicture::TraceRows rows;
    ASSERT_TRUE(sectionpicture::RowsOf(section, rows));
    // The lambda captures by reference, so each call draws the section as it is at that moment.
    // Texts are joined and line breaks removed because the note may be wrapped over several lines,
    // and a search for the whole sentence would otherwise miss it.
    const auto drawn = [&] {
        RecordingPaintDevice device(sectionpicture::kWidth, sectionpicture::kHeight);
        QPainter painter(&device);
        sectionpicture::Draw(painter, section, pile->header, rows);
        painter.end();
        QString all;
        for (const QString& text : device.texts()) all += text;
        return all.remove(QLatin1Char('\n'));
    };
    const QString note = QString::fromStdString(
        "剖面1-2有" + std::to_string(section.CountUnpickedPoints()) + "个测点的首波声时未判读");
    EXPECT_TRUE(drawn().contains(note)) << drawn().toStdString();
    // Missing picks become 1, the smallest value that counts as one, and existing picks keep their
    // value. With no point left to report, the note must vanish.
    for (auto& node : section.m_nodes) node->m_nArrival = std::max(node->m_nArrival, 1);
    EXPECT_FALSE(drawn().contains(QStringLiteral("未判读")));
}

// The note has its own room at the top of the plot: the traces share the
// plot under it, none runs through it, and the depth ruler spans their rows.
TEST(SectionPicture, TheNoteOnUnpickedPointsCoversNoTrace) {
    // With 0.2 m spacing these are 30 and 100 rows, so the note's room is tested with wide and
    // with narrow pitches.
    for (const float pileLength : {6.0f, 20.0f}) {
        SCOPED_TRACE(pileLength);
        auto pile = Pile(pileLength, 0.2f);
        CSamList& section = pile->sections[0];
        for (size_t i = 1; i < section.m_nodes.size(); i += 2) section.m_nodes[i]->m_nArrival = 0;
        sectionpicture::TraceRows rows;
        ASSERT_TRUE(sectionpicture::RowsOf(section, rows));
        // With points lacking a pick, the first row starts below the plot's top edge. The pitch is
        // then a share of what is left, so the rows still end exactly at the bottom edge.
        EXPECT_GT(rows.top, sectionpicture::kPlotTop);
        EXPECT_DOUBLE_EQ(rows.top + rows.pitch * rows.count, sectionpicture::kPlotBottom);
        RecordingPaintDevice device(sectionpicture::kWidth, sectionpicture::kHeight);
        {
            QPainter painter(&device);
            sectionpicture::Draw(painter, section, pile->header, rows);
        }
        // The note's lines: the texts inside the plot.
        double noteBottom = -1;
        // The rulers' texts lie outside the plot, so any ink wholly inside it belongs to the note.
        // The start value of -1 makes the assertion after the loop fail if no such text was drawn.
        for (const pagelayout::TextBox& box : pagelayout::TextBoxes(device.calls))
            if (box.ink.left() >= sectionpicture::kPlotLeft &&
                box.ink.top() >= sectionpicture::kPlotTop &&
                box.ink.bottom() <= sectionpicture::kPlotBottom)
                noteBottom = std::max(noteBottom, box.ink.bottom());
        ASSERT_GT(noteBottom, sectionpicture::kPlotTop);
        int traces = 0;
        for (const RecordedCall& call : device.calls) {
            if (call.kind != RecordedCall::Kind::Polyline) continue;
            ++traces;
            // The y axis points downwards, so a larger y means that the vertex lies below the
            // note.
            for (const QPointF& vertex : call.points) ASSERT_GT(vertex.y(), noteBottom);
        }
        // Each trace is one polyline. Points without a pick are still drawn, so the count must
        // equal the number of rows.
        EXPECT_EQ(traces, rows.count);
    }
}
