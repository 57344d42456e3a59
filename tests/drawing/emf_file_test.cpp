// The enhanced-metafile writer: a test drawing's records walked from the
// header to the end record, the frame from the screen's size, the question
// before an existing metafile is replaced, and LibreOffice (an independent
// reader) turning the file into a picture that shows the drawing.
#include "drawing/emf_file.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "drawing/gdi_adapter.h"
#include "support/file_bytes.h"
#include "support/pile_files.h"
#include "support/run_tool.h"
#include "support_gui/glyph_shapes.h"

namespace {

const ScreenSize kScreen{320, 240, 1280, 960};  // 0.25 mm per pixel both ways

std::uint32_t At(const std::string& bytes, size_t offset) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + static_cast<size_t>(i)]);
    return value;
}

// A red filled square on the left, a black frame and a diagonal, a blue
// picture in the lower right, and two lines of text, the second of the
// pages' size; `scale` times that size.
void DrawTestPicture(QPaintDevice* surface, int scale = 1) {
    QPainter painter(surface);
    painter.scale(scale, scale);
    painter.fillRect(0, 0, 250, 215, Qt::white);
    painter.setPen(gdi::SolidPen(Qt::black, 2));
    painter.drawRect(10, 10, 230, 195);
    painter.drawLine(10, 10, 240, 205);
    painter.fillRect(20, 60, 60, 60, Qt::red);
    QImage blue(40, 30, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    painter.drawImage(QRect(180, 160, 40, 30), blue);
    painter.setFont(gdi::Font(QStringLiteral("Noto Sans CJK SC"), -20));
    painter.drawText(QPoint(100, 40), QStringLiteral("声波 123"));
    painter.setFont(gdi::Font(QStringLiteral("Noto Sans CJK SC"), -12));
    painter.drawText(QPoint(100, 65), QStringLiteral("最大值 205.4"));
}

// Has LibreOffice's text module place the metafile, embedded whole, on a
// page in a frame of `millimetres` (its graphic import reads the metafile)
// and export it to PDF, which pdftoppm turns into "page-N.png" files of
// `folder` at `dpi`.
bool ShownByLibreOffice(const std::filesystem::path& folder, const std::string& metafile,
                        QSize millimetres, int dpi) {
    const auto profile = testpile::FreshFolder("emf-office-profile");
    const QByteArray emf = QByteArray::fromStdString(metafile);
    std::ofstream(folder / "page.fodt")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<office:document"
           " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
           " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
           " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\""
           " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\""
           " office:version=\"1.2\""
           " office:mimetype=\"application/vnd.oasis.opendocument.text\">"
           "<office:body><office:text><text:p>"
           "<draw:frame svg:width=\""
        << millimetres.width() << "mm\" svg:height=\"" << millimetres.height()
        << "mm\" text:anchor-type=\"as-char\">"
           "<draw:image><office:binary-data>"
        << emf.toBase64().toStdString()
        << "</office:binary-data></draw:image></draw:frame>"
           "</text:p></office:text></office:body></office:document>\n";
    const std::string command = "cd '" + folder.string() + "' && " +
                                testtools::OfficeCommand(profile) +
                                " --convert-to pdf:writer_pdf_Export page.fodt"
                                " > /dev/null 2>&1 && pdftoppm -png -r " +
                                std::to_string(dpi) + " page.pdf page";
    return std::system(command.c_str()) == 0;
}

}  // namespace

TEST(EmfFile, RecordsRunFromTheHeaderToTheEndRecord) {
    const auto folder = testpile::FreshFolder("emf-records");
    const std::string path = (folder / "drawing.emf").string();
    CEmfFile file;
    QPaintDevice* surface = file.Create(path, 250, 215, nullptr, kScreen);
    ASSERT_NE(surface, nullptr);
    DrawTestPicture(surface);
    ASSERT_TRUE(file.Close());

    const std::string bytes = testfiles::readBytes(path);
    ASSERT_GE(bytes.size(), 128u);
    EXPECT_EQ(At(bytes, 0), 1u);             // EMR_HEADER
    EXPECT_EQ(At(bytes, 40), 0x464D4520u);   // " EMF"
    EXPECT_EQ(At(bytes, 48), bytes.size());  // nBytes
    // rclFrame: 250 x 215 px at 0.25 mm are 62 x 53 whole millimetres.
    EXPECT_EQ(At(bytes, 24), 0u);
    EXPECT_EQ(At(bytes, 28), 0u);
    EXPECT_EQ(At(bytes, 32), 6200u);
    EXPECT_EQ(At(bytes, 36), 5300u);

    size_t offset = 0;
    std::uint32_t records = 0, lastType = 0;
    std::map<std::uint32_t, int> types;
    while (offset < bytes.size()) {
        ASSERT_LE(offset + 8, bytes.size());
        const std::uint32_t size = At(bytes, offset + 4);
        ASSERT_GE(size, 8u);
        ASSERT_EQ(size % 4, 0u) << "record at " << offset;
        lastType = At(bytes, offset);
        ++types[lastType];
        offset += size;
        ++records;
    }
    EXPECT_EQ(offset, bytes.size());
    EXPECT_EQ(At(bytes, 52), records);  // nRecords
    EXPECT_EQ(lastType, 14u);           // EMR_EOF
    EXPECT_GT(types[91], 0);            // poly-polygons: filled square, glyphs
    EXPECT_GT(types[90], 0);            // poly-polylines: frame, diagonal
    EXPECT_EQ(types[81], 1);            // the picture
    EXPECT_TRUE(CEmfFile::IsEnhancedMetafile(path));
}

namespace {

// The offsets of the records of `type` in a picture in memory.
std::vector<size_t> RecordsOf(const std::string& bytes, std::uint32_t type) {
    std::vector<size_t> found;
    for (size_t offset = 0; offset + 8 <= bytes.size();) {
        const std::uint32_t size = At(bytes, offset + 4);
        if (size < 8) break;
        if (At(bytes, offset) == type) found.push_back(offset);
        offset += size;
    }
    return found;
}

// The point counts of the poly-polyline records of a picture in memory.
std::vector<std::uint32_t> PolylinePointCounts(const std::string& bytes) {
    std::vector<std::uint32_t> counts;
    for (size_t offset : RecordsOf(bytes, 90)) counts.push_back(At(bytes, offset + 28));  // cpts
    return counts;
}

}  // namespace

// A line drawn point by point keeps only its corners: points on the way of
// a straight run and repeated points are left out, a turn back is kept.
TEST(EmfFile, StraightRunsOfAPolylineKeepTheirEnds) {
    struct Case {
        const char* name;
        std::vector<QPoint> points;
        std::uint32_t kept;
    };
    std::vector<QPoint> flatWave, vee, back;
    for (int x = 0; x < 100; ++x) flatWave.emplace_back(x, 50);
    for (int x = 0; x <= 40; ++x) vee.emplace_back(x, 10 + (x <= 20 ? x : 40 - x));
    back = {{0, 5}, {10, 5}, {20, 5}, {10, 5}, {10, 5}, {0, 5}};
    const std::vector<Case> cases = {
        {"flat", flatWave, 2u}, {"vee", vee, 3u}, {"back and forth", back, 3u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmfPicture picture(120, 80, kScreen);
        {
            QPainter painter(&picture.Device());
            painter.setPen(gdi::SolidPen(Qt::black, 1));
            painter.drawPolyline(c.points.data(), static_cast<int>(c.points.size()));
        }
        EXPECT_EQ(PolylinePointCounts(picture.Bytes()), std::vector<std::uint32_t>{c.kept});
    }
}

// A page is drawn in sixteenths of its pixels: mapped onto them by the
// window and viewport extents, pens of one pixel 16 units wide (a dotted
// one written as the one-pixel pen, which GDI dots at any mapping), and a
// line that runs beyond the reach of 16-bit points kept whole in 32-bit
// points.
TEST(EmfFile, PagesAreDrawnInSixteenthsOfAPixel) {
    EmfPicture picture(810, 1410, kScreen);
    {
        QPainter painter(&picture.Device());
        painter.setPen(gdi::SolidPen(Qt::black, 1));
        painter.drawLine(QPointF(10.5, 20.25), QPointF(100, 20.25));
        painter.setPen(gdi::DottedPen(Qt::black));
        painter.drawLine(10, 30, 100, 30);
        painter.setPen(gdi::SolidPen(Qt::black, 1));
        painter.drawLine(10, 40, 3000, 40);
    }
    const std::string bytes = picture.Bytes();
    const std::vector<size_t> window = RecordsOf(bytes, 9), viewport = RecordsOf(bytes, 11);
    ASSERT_EQ(window.size(), 1u);
    ASSERT_EQ(viewport.size(), 1u);
    EXPECT_EQ(At(bytes, RecordsOf(bytes, 17).at(0) + 8), 8u);  // MM_ANISOTROPIC
    EXPECT_EQ(At(bytes, window[0] + 8), 810u * 16);
    EXPECT_EQ(At(bytes, window[0] + 12), 1410u * 16);
    EXPECT_EQ(At(bytes, viewport[0] + 8), 810u);
    EXPECT_EQ(At(bytes, viewport[0] + 12), 1410u);

    const std::vector<size_t> pens = RecordsOf(bytes, 38);
    ASSERT_EQ(pens.size(), 3u);
    EXPECT_EQ(At(bytes, pens[0] + 16), 16u);  // solid, a pixel
    EXPECT_EQ(At(bytes, pens[1] + 12), 2u);   // PS_DOT
    EXPECT_EQ(At(bytes, pens[1] + 16), 0u);

    const std::vector<size_t> narrow = RecordsOf(bytes, 90);
    ASSERT_EQ(narrow.size(), 2u);
    const auto point16 = [&](size_t record, int i) {
        const size_t at = record + 36 + 4 * static_cast<size_t>(i);
        return QPoint(static_cast<std::int16_t>(At(bytes, at) & 0xFFFF),
                      static_cast<std::int16_t>(At(bytes, at) >> 16));
    };
    EXPECT_EQ(point16(narrow[0], 0), QPoint(168, 324));  // 10.5 and 20.25 pixels
    const std::vector<size_t> wide = RecordsOf(bytes, 7);
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_EQ(At(bytes, wide[0] + 8 + 16 + 8 + 4 + 8), 3000u * 16);  // second point's x
    EXPECT_EQ(At(bytes, wide[0] + 16), 3000u);                       // bounds in pixels
}

TEST(EmfFile, FrameFromTheScreenSize) {
    EXPECT_EQ(EmfFrame(250, 215, kScreen), (gdi::Rect{0, 0, 6200, 5300}));
    EXPECT_EQ(EmfFrame(810, 1410, {338, 190, 1280, 720}), (gdi::Rect{0, 0, 21300, 37200}));
}

TEST(EmfFile, AnExistingMetafileIsReplacedOnlyWhenTheUserSaysSo) {
    const auto folder = testpile::FreshFolder("emf-exists");
    const std::string path = (folder / "old.emf").string();
    {
        CEmfFile first;
        DrawTestPicture(first.Create(path, 250, 215, nullptr, kScreen));
        ASSERT_TRUE(first.Close());
    }
    const std::string before = testfiles::readBytes(path);
    std::vector<std::string> questions;
    CEmfFile kept;
    EXPECT_EQ(kept.Create(
                  path, 100, 100,
                  [&](const std::string& q) {
                      questions.push_back(q);
                      return false;
                  },
                  kScreen),
              nullptr);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "文件名为" + path + "\n的增强型图元文件已存在！\n是否需要删除重建?");
    EXPECT_EQ(testfiles::readBytes(path), before);

    CEmfFile replaced;
    ASSERT_NE(replaced.Create(
                  path, 100, 100, [](const std::string&) { return true; }, kScreen),
              nullptr);
    ASSERT_TRUE(replaced.Close());
    EXPECT_NE(testfiles::readBytes(path), before);

    // A file that is not a metafile is no reason to ask.
    const std::string text = (folder / "note.emf").string();
    std::ofstream(text) << "plain text, not a picture";
    int asked = 0;
    CEmfFile other;
    EXPECT_NE(other.Create(
                  text, 10, 10, [&](const std::string&) { return ++asked, false; }, kScreen),
              nullptr);
    EXPECT_EQ(asked, 0);
}

TEST(EmfFile, LibreOfficeShowsTheDrawing) {
    if (std::system("command -v soffice > /dev/null 2>&1") != 0) GTEST_SKIP() << "no soffice";
    const auto folder = testpile::FreshFolder("emf-office");
    const std::string path = (folder / "drawing.emf").string();
    CEmfFile file;
    DrawTestPicture(file.Create(path, 250, 215, nullptr, kScreen));
    ASSERT_TRUE(file.Close());
    ASSERT_TRUE(ShownByLibreOffice(folder, testfiles::readBytes(path), QSize(62, 53), 192));

    // The page that shows the drawing: the bounding box of what is not
    // white, and where the red square and the blue picture lie in it.
    bool found = false;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".png") continue;
        const QImage page(QString::fromStdString(entry.path().string()));
        QRect drawn;
        QPointF redSum, blueSum;
        int red = 0, blue = 0, dark = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QColor c = page.pixelColor(x, y);
                if (c.red() > 240 && c.green() > 240 && c.blue() > 240) continue;
                drawn |= QRect(x, y, 1, 1);
                if (c.red() > 200 && c.green() < 60 && c.blue() < 60) {
                    ++red;
                    redSum += QPointF(x, y);
                } else if (c.blue() > 200 && c.red() < 60 && c.green() < 60) {
                    ++blue;
                    blueSum += QPointF(x, y);
                } else if (c.red() < 80 && c.green() < 80 && c.blue() < 80) {
                    ++dark;
                }
            }
        if (red == 0) continue;
        found = true;
        const double area = drawn.width() * drawn.height();
        const QPointF redAt = redSum / red - drawn.topLeft();
        const QPointF blueAt = blueSum / std::max(blue, 1) - drawn.topLeft();
        // Square 60 of 230 x 195, at (50, 90); picture 40 x 30 at (200, 175).
        EXPECT_NEAR(red / area, 3600.0 / (230 * 195), 0.02);
        EXPECT_NEAR(blue / area, 1200.0 / (230 * 195), 0.01);
        EXPECT_LT(redAt.x(), drawn.width() * 0.4);
        EXPECT_GT(blueAt.x(), drawn.width() * 0.7);
        EXPECT_GT(blueAt.y(), drawn.height() * 0.7);
        EXPECT_GT(dark / area, 0.01);  // frame, diagonal and text
        const QString shots = qEnvironmentVariable("VELTOR_SHOT_DIR");
        if (!shots.isEmpty()) {
            EXPECT_TRUE(page.copy(drawn.adjusted(-8, -8, 8, 8))
                            .save(QDir(shots).filePath(QStringLiteral("emf-in-libreoffice.png"))));
        }
    }
    EXPECT_TRUE(found) << "no page shows the drawing";
}

namespace {

// Page text of the picture report, one character a cell of 22 pixels: the
// characters that lose strokes when their outlines are rounded to whole
// pixels, the digits and the letters of the heads.
const QString kPageCharacters = QStringLiteral("最大值桩声速幅0123456789.#ZHkms");
constexpr int kCell = 22;

void DrawPageCharacters(QPainter& painter) {
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(12);  // the size of the picture pages' text
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (int i = 0; i < kPageCharacters.size(); ++i)
        painter.drawText(QPointF(8 + kCell * i, 26), QString(kPageCharacters[i]));
}

// The box of the pixels darker than middle grey.
QRect DarkBox(const QImage& grey) {
    QRect box;
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            if (grey.constScanLine(y)[x] < 128) box |= QRect(x, y, 1, 1);
    return box;
}

// The share of the dark pixels of `a` in `box` that have no dark pixel of
// `b` within one pixel; `b` is read shifted by `shift`.
double Unmatched(const QImage& a, const QImage& b, const QRect& box, QPoint shift) {
    int dark = 0, unmatched = 0;
    const auto darkIn = [](const QImage& image, int x, int y) {
        return x >= 0 && y >= 0 && x < image.width() && y < image.height() &&
               image.constScanLine(y)[x] < 128;
    };
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            if (!darkIn(a, x, y)) continue;
            ++dark;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = darkIn(b, x + shift.x() + dx, y + shift.y() + dy);
            unmatched += near ? 0 : 1;
        }
    return dark == 0 ? 0.0 : static_cast<double>(unmatched) / dark;
}

}  // namespace

// Text is written as glyph outlines: drawn back at 300 dpi by LibreOffice,
// every glyph has the strokes of the same text drawn by Qt at that size
// (its parts and holes, and its dark pixels where Qt's are).
TEST(EmfFile, GlyphOutlinesDrawnBackAt300DpiMatchQtsDrawing) {
    if (std::system("command -v soffice > /dev/null 2>&1") != 0) GTEST_SKIP() << "no soffice";
    const auto folder = testpile::FreshFolder("emf-glyphs");
    const QSize size(8 + kCell * static_cast<int>(kPageCharacters.size()) + 8, 36);
    EmfPicture picture(size.width(), size.height(), kScreen);
    {
        QPainter painter(&picture.Device());
        DrawPageCharacters(painter);
    }
    // 0.25 mm a pixel: the frame is the picture's size exactly.
    ASSERT_TRUE(ShownByLibreOffice(folder, picture.Bytes(),
                                   QSize(size.width() / 4, size.height() / 4), 300));
    const QImage shown = QImage(QString::fromStdString((folder / "page-1.png").string()))
                             .convertToFormat(QImage::Format_Grayscale8);
    ASSERT_FALSE(shown.isNull());

    const double scale = 300.0 / 25.4 * 0.25;  // 300 dpi pixels per picture pixel
    QImage drawn(static_cast<int>(std::ceil(size.width() * scale)),
                 static_cast<int>(std::ceil(size.height() * scale)), QImage::Format_Grayscale8);
    drawn.fill(Qt::white);
    {
        QPainter painter(&drawn);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        painter.scale(scale, scale);
        DrawPageCharacters(painter);
    }
    // The text's place on the office's page: its dark box against Qt's,
    // then the shift of at most two pixels that matches best.
    const QRect drawnBox = DarkBox(drawn);
    const QPoint offset = DarkBox(shown).topLeft() - drawnBox.topLeft();
    QPoint shift = offset;
    double best = 2.0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const double miss = Unmatched(drawn, shown, drawnBox, offset + QPoint(dx, dy));
            if (miss < best) best = miss, shift = offset + QPoint(dx, dy);
        }
    for (int i = 0; i < kPageCharacters.size(); ++i) {
        const QChar character = kPageCharacters[i];
        SCOPED_TRACE(QString(character).toStdString());
        const QRect cell(static_cast<int>((8 + kCell * i - 4) * scale), 0,
                         static_cast<int>(kCell * scale), drawn.height());
        const QImage back = shown.copy(cell.translated(shift));
        // Strokes lost or shifted leave Qt's pixels unmatched, or the
        // office's: at most a few edge pixels may differ.
        EXPECT_LT(Unmatched(drawn, shown, cell, shift), 0.02);
        EXPECT_LT(Unmatched(back, drawn.copy(cell), back.rect(), {}), 0.02);
        // Digits and letters have strokes wide enough at this size that
        // their parts and holes must agree too (the office draws the
        // strokes of Chinese characters a little thinner, parting some that
        // Qt's touch).
        if (character.unicode() < 0x3000) {
            EXPECT_EQ(glyphs::ShapeIn(back, back.rect()), glyphs::ShapeIn(drawn, cell));
        }
    }
}

// A slice of a metafile is a picture of its own rows: its header gives
// them, its records run to the end record, and LibreOffice shows the
// drawing's rows of the slice: the upper one the red square (rows 60-120)
// and not the blue picture (rows 160-190), the lower one the other way
// round. In sixteenths of a pixel and in whole pixels (the report pages),
// where a slice leaves out the shapes and pictures far from its rows.
TEST(EmfFile, SlicesShowTheirOwnRows) {
    struct Case {
        ScreenSize screen;
        int scale;
    };
    const bool office = std::system("command -v soffice > /dev/null 2>&1") == 0;
    for (const Case& c : {Case{kScreen, 1}, Case{{320, 240, 12800, 9600}, 10}}) {
        SCOPED_TRACE(c.scale);
        const int width = 250 * c.scale, height = 215 * c.scale, cut = 130 * c.scale;
        EmfPicture picture(width, height, c.screen);
        DrawTestPicture(&picture.Device(), c.scale);
        for (const bool upper : {true, false}) {
            const int top = upper ? 0 : cut;
            const int rows = upper ? cut : height - cut;
            const std::string bytes = picture.SliceBytes(top, rows);
            EXPECT_EQ(At(bytes, 16), static_cast<std::uint32_t>(width - 1));  // rclBounds
            EXPECT_EQ(At(bytes, 20), static_cast<std::uint32_t>(rows - 1));
            // The frame to a hundredth of a millimetre, not to whole ones.
            EXPECT_EQ(At(bytes, 36), static_cast<std::uint32_t>(rows * 100 / (4 * c.scale)));
            EXPECT_EQ(At(bytes, 48), bytes.size());
            size_t offset = 0;
            std::uint32_t records = 0, lastType = 0;
            while (offset + 8 <= bytes.size() && At(bytes, offset + 4) >= 8) {
                lastType = At(bytes, offset);
                offset += At(bytes, offset + 4);
                ++records;
            }
            EXPECT_EQ(offset, bytes.size());
            EXPECT_EQ(At(bytes, 52), records);
            EXPECT_EQ(lastType, 14u);
            if (c.scale == 10) {
                EXPECT_EQ(RecordsOf(bytes, 81).size(), upper ? 0u : 1u);
            }
            if (!office) continue;

            const auto folder = testpile::FreshFolder("emf-slice");
            ASSERT_TRUE(ShownByLibreOffice(folder, bytes, QSize(62, rows / (4 * c.scale)), 96));
            const QImage page(QString::fromStdString((folder / "page-1.png").string()));
            ASSERT_FALSE(page.isNull());
            int red = 0, blue = 0;
            for (int y = 0; y < page.height(); ++y)
                for (int x = 0; x < page.width(); ++x) {
                    const QColor colour = page.pixelColor(x, y);
                    red += colour.red() > 200 && colour.green() < 60 && colour.blue() < 60;
                    blue += colour.blue() > 200 && colour.red() < 60 && colour.green() < 60;
                }
            EXPECT_EQ(red > 0, upper) << red << " red pixels";
            EXPECT_EQ(blue > 0, !upper) << blue << " blue pixels";
        }
    }
}
