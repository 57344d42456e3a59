// The BMP writers, read back by an independent decoder (ImageMagick), and
// the point-wave picture they write for the point-wave export.
#include "drawing/bmp_out.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "drawing/bmp_file.h"
#include "drawing/point_wave_export.h"
#include "platform/messages.h"
#include "support/failing_writes.h"
#include "support/file_bytes.h"
#include "support/pile_document.h"
#include "support/recording_port.h"
#include "support/run_tool.h"
#include "support_gui/recording_paint_device.h"

namespace fs = std::filesystem;

namespace {

using testtools::RunTool;

// Needs VELTOR_HOME in the environment, since a path cannot be built from a null pointer. Calling
// it again is harmless: create_directories accepts a folder that already exists.
fs::path TempDir() {
    const fs::path dir = fs::path(std::getenv("VELTOR_HOME")) / "bmp";
    fs::create_directories(dir);
    return dir;
}

// Reads a little-endian number from its highest byte down; the four bytes from `at` must exist. 8E
// 02 00 00 gives 0x28E = 654. The cast keeps a byte such as 8E from turning negative where char is
// signed, which would spoil the upper bits.
std::uint32_t U32(const std::string& bytes, size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}
std::uint32_t U16(const std::string& bytes, size_t at) {
    return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

// The file decoded by ImageMagick into a plain RGB picture.
QImage Decode(const fs::path& bmp) {
    // The PPM goes beside the BMP under the same stem. Eight bits per channel and the conversion
    // to RGB32 bring 1-bit and 24-bit files into the format of the source pictures, as QImage's
    // comparison also looks at the format. If loading fails, a null picture is returned and the
    // caller's comparison fails.
    const fs::path ppm = fs::path(bmp).replace_extension(".ppm");
    RunTool("convert '" + bmp.string() + "' -depth 8 '" + ppm.string() + "'");
    QImage decoded;
    decoded.load(QString::fromStdString(ppm.string()), "PPM");
    return decoded.convertToFormat(QImage::Format_RGB32);
}

// The same seed gives the same picture on every run, as the standard fixes the sequence of
// mt19937. In black and white the lowest bit picks one of the two pure colours, so a 1-bit file
// can hold the picture without loss and be compared pixel by pixel.
QImage RandomImage(int width, int height, bool blackAndWhite, unsigned seed) {
    QImage image(width, height, QImage::Format_RGB32);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned value = random();
            image.setPixel(x, y,
                           blackAndWhite ? (value & 1 ? 0xFFFFFFFFu : 0xFF000000u)
                                         : (0xFF000000u | (value & 0xFFFFFFu)));
        }
    return image;
}

// For saves where neither the end of the write nor an error text is of interest.
const BmpFinish kSilent{};

}  // namespace

TEST(BmpWriters, HeadersSizesAndPixelsReadBackByAnIndependentDecoder) {
    struct Case {
        int width, height;
        bool mono;
        size_t fileSize;  // 0: not stated, computed from the row size
        size_t rowBytes;
    };
    // Rows are padded to a multiple of 4 bytes. At 1 bit, 20 pixels need 3 bytes and take 4, 33
    // need 5 and take 8, 820 need 103 and take 104. At 24 bits, 7 pixels need 21 bytes and take
    // 24, while 20 and 820 pixels fill 60 and 2460 exactly.
    const Case cases[] = {
        {20, 10, true, 110, 4},     {20, 10, false, 654, 60}, {820, 500, true, 0, 104},
        {820, 500, false, 0, 2460}, {7, 3, false, 0, 24},     {33, 5, true, 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.width << "x" << c.height << (c.mono ? " 1-bit" : " 24-bit"));
        const QImage source = RandomImage(c.width, c.height, c.mono, 7u + c.width);
        const fs::path path = TempDir() / (std::to_string(c.width) + (c.mono ? "m" : "c") + ".bmp");
        ASSERT_TRUE(c.mono ? SaveMonoBmp(path.string(), source, kSilent)
                           : SaveColorBmp(path.string(), source, kSilent));
        const std::string bytes = testfiles::readBytes(path);

        // A 14-byte file header and a 40-byte info header make 54; the 1-bit file adds two palette
        // entries of 4 bytes each.
        const size_t headerSize = c.mono ? 62 : 54;
        // The 1-bit writer also fills up the number of rows to a multiple of 4: 10 rows become 12,
        // so the file has 62 + 4 * 12 = 110 bytes. The 24-bit writer stores just the picture's
        // rows.
        const size_t rows = c.mono ? (c.height + 3) / 4 * 4 : c.height;
        const size_t imageSize = c.rowBytes * rows;
        // Fatal, because the header reads below index into these bytes without a check of their
        // own.
        ASSERT_EQ(bytes.size(), headerSize + imageSize);
        if (c.fileSize) {
            EXPECT_EQ(bytes.size(), c.fileSize);
        }
        EXPECT_EQ(bytes.substr(0, 2), "BM");
        EXPECT_EQ(U32(bytes, 2), bytes.size());
        EXPECT_EQ(U32(bytes, 6), 0u);
        EXPECT_EQ(U32(bytes, 10), headerSize);
        EXPECT_EQ(U32(bytes, 14), 40u);
        EXPECT_EQ(U32(bytes, 18), static_cast<std::uint32_t>(c.width));
        // The height field keeps the picture's own height even where filler rows follow; they
        // count only in the image size at offset 34. A positive height means that the rows are
        // stored from the bottom up.
        EXPECT_EQ(U32(bytes, 22), static_cast<std::uint32_t>(c.height));
        EXPECT_EQ(U16(bytes, 26), 1u);
        EXPECT_EQ(U16(bytes, 28), c.mono ? 1u : 24u);
        EXPECT_EQ(U32(bytes, 30), 0u);
        EXPECT_EQ(U32(bytes, 34), imageSize);
        EXPECT_EQ(U32(bytes, 38), 0u);
        EXPECT_EQ(U32(bytes, 42), 0u);
        EXPECT_EQ(U32(bytes, 46), c.mono ? 2u : 0u);
        EXPECT_EQ(U32(bytes, 50), 0u);
        // The palette order gives the pixel bits their meaning: 0 is black and 1 is white.
        if (c.mono) {
            EXPECT_EQ(U32(bytes, 54), 0x00000000u);  // black first
            EXPECT_EQ(U32(bytes, 58), 0x00FFFFFFu);
        }

        // If the tool prints nothing usable, the numbers do not match the case and the
        // expectations fail.
        std::istringstream info(RunTool("identify -format '%w %h %z' '" + path.string() + "'"));
        int width = 0, height = 0, depth = 0;
        info >> width >> height >> depth;
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        EXPECT_EQ(depth, c.mono ? 1 : 8);  // bits per channel: 1-bit palette, 8-bit RGB
        const QImage decoded = Decode(path);
        ASSERT_EQ(decoded.size(), source.size());
        EXPECT_TRUE(decoded == source) << "pixels differ from the source";
    }
}

// The sums 400 and 360 lie on either side of 382.5, half of the 765 that white adds up to.
TEST(BmpWriters, MonoWriterTakesTheNearerOfBlackAndWhite) {
    QImage source(2, 1, QImage::Format_RGB32);
    source.setPixel(0, 0, qRgb(200, 200, 0));    // sum 400: white
    source.setPixel(1, 0, qRgb(120, 120, 120));  // sum 360: black
    const std::string bytes = bmp::MonoBytes(source);
    // Byte 62 is the first after headers and palette, and its highest bit is the leftmost pixel.
    // White then black gives binary 10, and the unused bits stay 0, hence 0x80.
    EXPECT_EQ(static_cast<unsigned char>(bytes[62]), 0x80);
}

TEST(BmpWriters, FailedWriteStopsTheBusyIndicatorThenReportsAndLeavesNoFile) {
    const QImage source = RandomImage(20, 10, true, 1);
    for (bool mono : {true, false}) {
        SCOPED_TRACE(mono ? "1-bit" : "24-bit");
        // TempDir creates only its own folder, so the parent of this file does not exist and
        // opening it must fail.
        const fs::path path = TempDir() / "missing-folder" / "x.bmp";
        std::vector<std::string> events;
        // Both hooks append to one list, so the comparison below checks their order as well as
        // their texts.
        const BmpFinish finish{[&] { events.emplace_back("end"); },
                               [&](std::string_view text, std::string_view caption) {
                                   events.push_back(std::string(text) + "|" + std::string(caption));
                               }};
        EXPECT_FALSE(mono ? SaveMonoBmp(path.string(), source, finish)
                          : SaveColorBmp(path.string(), source, finish));
        const std::vector<std::string> expected{
            "end",
            testpile::SaidFailure(mono ? msg::kMonoBmpFailed : msg::kColorBmpFailed, path,
                                  "所在的文件夹不存在") +
                "|" + std::string(mono ? msg::kProductTitle : msg::kErrorCaption)};
        EXPECT_EQ(events, expected);
        EXPECT_FALSE(fs::exists(path));
        // The writer must not create the missing folder on its way to failing.
        EXPECT_FALSE(fs::exists(path.parent_path()));
    }
    // A success stops the indicator too, and shows nothing.
    std::vector<std::string> events;
    const BmpFinish finish{
        [&] { events.emplace_back("end"); },
        [&](std::string_view text, std::string_view) { events.emplace_back(text); }};
    EXPECT_TRUE(SaveColorBmp((TempDir() / "ok.bmp").string(), source, finish));
    EXPECT_EQ(events, std::vector<std::string>{"end"});
}

TEST(AxisSteps, PowerOfTenBelowTheRangeAndFirstValues) {
    struct Case {
        int end, start, pixelStart, pixelEnd;
        float major, firstMajor, minor, firstMinor, majorPixels;
    };
    // The major step is the largest power of ten not above the range: 409 - 10 = 399 gives 100.
    // The first major tick is the next multiple strictly above the start (100 gives 200), while
    // the first minor one may lie on the start (100 stays 100). Pixels per major step are the
    // pixel width times the step over the range: 205 * 1000 / 2000 = 102.5.
    const Case cases[] = {
        {2000, 0, 85, 290, 1000, 1000, 200, 0, 102.5f},
        {409, 10, 5, 815, 100, 100, 20, 20, 810.0f * 100 / 399},
        {419, 100, 0, 319, 100, 200, 20, 100, 100},
        {9, 0, 0, 90, 1, 1, 0.2f, 0, 10},
        {1000, 0, 0, 100, 1000, 1000, 200, 0, 100},
        {5, 5, 0, 100, 1, 6, 0.2f, 5, 0},  // empty range: no pixels per step
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << ".." << c.end);
        const AxisSteps steps = CBMPOut::CalcAxisSteps(c.end, c.start, c.pixelStart, c.pixelEnd);
        EXPECT_FLOAT_EQ(steps.major, c.major);
        EXPECT_FLOAT_EQ(steps.firstMajor, c.firstMajor);
        EXPECT_FLOAT_EQ(steps.minor, c.minor);
        EXPECT_FLOAT_EQ(steps.firstMinor, c.firstMinor);
        EXPECT_FLOAT_EQ(steps.majorPixels, c.majorPixels);
        // A minor step is a fifth of a major one, in pixels as in values.
        EXPECT_FLOAT_EQ(steps.minorPixels, c.majorPixels / 5);
    }
}

namespace {

// Draws points of section 0 of a pile built anew for each test, so a test may change gains, waves
// or header fields without affecting the next. The document is Private and leaves the settings
// file alone.
class WavePictureTest : public testing::Test {
protected:
    void SetUp() override {
        pile = testpile::BuildPile(testpile::ZonedPileSpec());
        testpile::LoadIntoDocument(doc, *pile);
    }
    // A reference into the document: what a test changes here is also what the export reads.
    CSamList& Section() { return *doc.m_pSections[0]; }
    bool Draw(QImage& out, int point) {
        // The node is dereferenced, so `point` must name an existing point of the section.
        return CBMPOut().DrawWavePicture(out, Section(), 0, *Section().GetNode(point), doc.m_header,
                                         point, doc.m_printSetup);
    }
    static bool Black(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

    CVeltorDoc doc{DocumentRole::Private};
    std::unique_ptr<testpile::BuiltPile> pile;
};

}  // namespace

TEST_F(WavePictureTest, GridWaveAndMarkersWhereTheLayoutPutsThem) {
    QImage picture;
    const int point = 40;
    ASSERT_TRUE(Draw(picture, point));
    ASSERT_EQ(picture.size(), QSize(820, 500));
    for (int y : {5, 45, 85})
        for (int x : {100, 400, 700}) EXPECT_TRUE(Black(picture, x, y)) << x << "," << y;
    // The header grid has column lines every 162 pixels from 5 and row lines every 40 pixels from
    // 5. The probes on one kind of line stay off the other kind, so a crossing line cannot stand
    // in for a missing one.
    for (int x : {5, 167, 329, 491, 653})
        for (int y : {10, 30, 70}) EXPECT_TRUE(Black(picture, x, y)) << x << "," << y;
    EXPECT_FALSE(Black(picture, 400, 30));  // between the grid lines, off the captions

    const CSamNode& node = *Section().GetNode(point);
    const int n = doc.m_header.m_nSamples;
    // The samples spread over 810 pixels from x = 5. With 1024 samples, sample 512 would land at 5
    // + 405 = 410. Multiplying before dividing keeps the integer result from collapsing to 0.
    const int arrivalX = 5 + 810 * node.m_nArrival / n;
    const int peakX = 5 + 810 * node.m_nPeak / n;
    // The markers run from the header grid to the time band; the zero line
    // crosses at 290.
    for (int y : {100, 200, 400, 480}) {
        EXPECT_TRUE(Black(picture, arrivalX, y)) << y;
        EXPECT_TRUE(Black(picture, peakX, y)) << y;
    }
    EXPECT_TRUE(Black(picture, 700, 290));
    // Before the arrival the wave lies near the zero line: nothing drawn far
    // from it there, except the amplitude band and the markers.
    for (int y = 100; y < 470; ++y)
        if (std::abs(y - 290) > 20) {
            EXPECT_FALSE(Black(picture, arrivalX - 30, y)) << y;
        }
    // The first peak's sample is drawn at its mapped height.
    const int sample = node.m_pWave[node.m_nPeak];
    // The band is 410 high around the zero line at 290, and 2048 is the resting level. A sample of
    // 3072 would rise by 410 * 1024 / 2 / 2048, cut to 102, and land at y = 188.
    const int peakY = 290 - ((410 * (sample - 2048)) / 2) / 2048;
    EXPECT_TRUE(Black(picture, 5 + 810 * node.m_nPeak / n, peakY));
}

TEST_F(WavePictureTest, GainZeroShortWavesAndPointsWithoutWave) {
    QImage picture;
    // A gain of zero does not make a point undrawable; only a missing wave does so below.
    Section().GetNode(3)->m_fGain = 0.0f;
    EXPECT_TRUE(Draw(picture, 3));
    // A wave shorter than the header's length is drawn as far as it goes.
    CSamNode& shortPoint = *Section().GetNode(4);
    shortPoint.m_pWave = shortPoint.m_pWave.fittedTo(100);
    EXPECT_TRUE(Draw(picture, 4));

    Section().GetNode(5)->m_pWave.reset();
    // The odd size serves as a mark: if it is still there after the refused draw, the caller's
    // picture was not replaced.
    QImage untouched(3, 3, QImage::Format_RGB32);
    picture = untouched;
    EXPECT_FALSE(Draw(picture, 5));
    EXPECT_EQ(picture.size(), QSize(3, 3));

    RecordingPort port;
    const fs::path path = TempDir() / "empty.bmp";
    // The export says why it writes nothing, and it does so before a file comes into being.
    EXPECT_FALSE(WritePointWavePicture(doc, path.string(), 0, 5, port));
    EXPECT_EQ(port.messages, std::vector<std::string>{std::string(msg::kPointWaveEmpty)});
    EXPECT_FALSE(fs::exists(path));
    // A point index far beyond the section and a negative section index are refused through the
    // return value.
    EXPECT_FALSE(WritePointWavePicture(doc, path.string(), 0, 9999, port));
    EXPECT_FALSE(WritePointWavePicture(doc, path.string(), -1, 0, port));
}

TEST_F(WavePictureTest, ExportWritesAOneBitFileOfThePictureAndPhotographsIt) {
    RecordingPort port;
    const fs::path path = TempDir() / "wave.bmp";
    ASSERT_TRUE(WritePointWavePicture(doc, path.string(), 0, 40, port));
    EXPECT_TRUE(port.messages.empty());
    QImage picture;
    ASSERT_TRUE(Draw(picture, 40));
    // The file has 1 bit per pixel, so equality also requires that the picture holds nothing but
    // pure black and white. Smoothed lines or text with grey edges would break it.
    EXPECT_TRUE(Decode(path) == picture);
    const std::string bytes = testfiles::readBytes(path);
    // 820 pixels take 104 bytes a row, and 500 rows are already a multiple of 4, so no filler rows
    // are added.
    EXPECT_EQ(bytes.size(), 62u + 104u * 500u);

    // Optional: with the variable set, a PNG copy is kept for looking at. No check depends on it.
    if (const char* shots = std::getenv("VELTOR_SHOT_DIR"))
        RunTool("convert '" + path.string() + "' '" +
                (fs::path(shots) / "point-wave-picture.png").string() + "'");
}

// The picture names the pile's own instrument in its last cell, whatever
// model the print settings hold.
TEST_F(WavePictureTest, TheInstrumentIsThePilesOwn) {
    // Each call sets both names anew, so the order of the calls does not matter.
    const auto instrumentCell = [&](const char* pile, const char* settings) {
        doc.m_header.m_strInstrument = pile;
        doc.m_printSetup.instrumentModel = settings;
        QImage picture;
        EXPECT_TRUE(Draw(picture, 40));
        // The cut-out covers x 654..813 and y 46..83, just inside the grid lines at 653, 45 and
        // 85, so it holds the cell's content alone.
        return picture.copy(654, 46, 160, 38);
    };
    const QImage own = instrumentCell("TKZ-MW5", "TKZ-MW7");
    EXPECT_TRUE(own == instrumentCell("TKZ-MW5", "TKZ-MW5"));
    // Guards the equality above: the cell must change with the pile's instrument, or two blank
    // cells would pass as equal.
    EXPECT_FALSE(own == instrumentCell("TKZ-MW7", "TKZ-MW7"));
}

// The amplitude unit "mv" and the scale's labels stand apart at every full
// scale, the full-scale value at the top of the band among them.
TEST(WavePictureUnits, TheAmplitudeUnitCoversNoScaleLabel) {
    const CBMPOut out;
    const QFontMetrics metrics(out.LargeFont());
    for (int fullScale : {120, 100, 240, 1000, 2000, 50, 12000}) {
        SCOPED_TRACE(fullScale);
        // Records the paint calls with their texts and positions, so labels can be found by
        // content instead of by pixels.
        RecordingPaintDevice device(CBMPOut::kWaveWidth, CBMPOut::kWaveHeight);
        {
            // The painter ends with this scope, before the recorded calls are read. Its font is
            // the one the metrics measure, or the boxes below would not match the drawn text.
            QPainter painter(&device);
            painter.setFont(out.LargeFont());
            out.DrawAxisScale(painter, CBMPOut::kWaveWidth, CBMPOut::kWaveHeight, 1024, fullScale,
                              0.4f, 10.0f, {5, 475, 815, 495}, {5, 85, 25, 495});
        }
        // Text is drawn from its baseline, so the top of each box lies one ascent above the
        // recorded point.
        std::vector<std::pair<QString, QRectF>> boxes;
        for (const RecordedCall& call : device.calls)
            if (call.kind == RecordedCall::Kind::Text)
                boxes.emplace_back(call.text,
                                   QRectF(call.points[0].x(), call.points[0].y() - metrics.ascent(),
                                          metrics.horizontalAdvance(call.text), metrics.height()));
        const auto unit = std::find_if(boxes.begin(), boxes.end(),
                                       [](const auto& box) { return box.first == "mv"; });
        // Fatal, as the iterator is dereferenced next.
        ASSERT_NE(unit, boxes.end());
        EXPECT_LT(unit->second.left(), 100);  // still at the head of the amplitude band
        EXPECT_LT(unit->second.top(), 100);
        for (const auto& [text, box] : boxes) {
            // The unit's own box would always meet itself.
            if (text == "mv") continue;
            EXPECT_FALSE(box.intersects(unit->second)) << text.toStdString();
        }
    }
}
