// The picture report: page file names, every page of the generated pile as
// an 810 x 1410 BMP (grey-scale pages in colour, the others black and
// white) or EMF, the reveal of the last file, and a picture of a page for
// the README when VELTOR_SHOT_DIR is set.
#include "print/picture_report.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>

#include "drawing/bmp_file.h"
#include "drawing/emf_file.h"
#include "file_size_limit.h"
#include "platform/data_folder.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "print/page_picture.h"
#include "print/picture_set.h"
#include "print/print_view.h"
#include "print_piles.h"
#include "support/bmp_bytes.h"
#include "support/ended_process.h"
#include "support/pile_files.h"
#include "support/recording_port.h"

// The renames this program makes pass through here, so that a test can kill
// a child process for real before its n-th rename: the code under test has
// no hook of its own. Unarmed (0), a rename is only a rename.
namespace {
std::atomic<int> renamesBeforeKill{0};
}  // namespace

extern "C" int rename(const char* from, const char* to) noexcept {
    if (renamesBeforeKill.load() > 0 && --renamesBeforeKill == 0) raise(SIGKILL);
    return renameat(AT_FDCWD, from, AT_FDCWD, to);
}

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to,
                         unsigned int flags) noexcept {
    if (renamesBeforeKill.load() > 0 && --renamesBeforeKill == 0) raise(SIGKILL);
    return static_cast<int>(syscall(SYS_renameat2, fromFolder, from, toFolder, to, flags));
}

namespace {

int BitCount(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    char header[30] = {};
    file.read(header, sizeof header);
    return static_cast<unsigned char>(header[28]);
}

std::string ContentOf(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

void WriteFile(const std::filesystem::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// A page picture as the report writes it: 810 x 1410, black and white,
// with a mark of its own so that pages of one set differ.
std::string EarlierPage(int mark) {
    QImage image(810, 1410, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int x = 0; x < 810; ++x) image.setPixel(x, mark, qRgb(0, 0, 0));
    return bmp::MonoBytes(image);
}

// Every entry of the folder, hidden ones too, by name.
std::vector<std::string> EntriesOf(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Lists the hidden folder `path` of a report in the data folder as its run
// does: "<pid>-XXXXXX-<inode>", the tail of its name and its inode.
std::filesystem::path ListStaging(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0);
    const std::filesystem::path listing = platform::dataFolder() / "picture-staging";
    std::filesystem::create_directories(listing);
    const std::string owned = name.substr(name.rfind('-', name.size() - 8) + 1);
    const std::filesystem::path link = listing / (owned + "-" + std::to_string(info.st_ino));
    std::filesystem::create_directory_symlink(path, link);
    return link;
}

// The immutable attribute on a file for the object's life (as chattr +i
// sets it): no one may rename or remove the file. Set() is false where the
// file system or the user's rights do not allow it.
class ImmutablePageFile {
public:
    ImmutablePageFile() = default;
    ImmutablePageFile(const ImmutablePageFile&) = delete;
    ImmutablePageFile& operator=(const ImmutablePageFile&) = delete;
    ~ImmutablePageFile() {
        if (m_fd < 0) return;
        Flag(false);
        close(m_fd);
    }
    bool Set(const std::filesystem::path& path) {
        m_fd = open(path.c_str(), O_RDONLY);
        return m_fd >= 0 && Flag(true);
    }

private:
    bool Flag(bool on) const {
        int flags = 0;
        if (ioctl(m_fd, FS_IOC_GETFLAGS, &flags) != 0) return false;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        return ioctl(m_fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    int m_fd = -1;
};

// A folder in place of the file at `page`, as a user or another program
// might make it.
bool FolderInPlaceOf(const std::filesystem::path& page) {
    std::filesystem::remove(page);
    return std::filesystem::create_directory(page);
}

// A port through which something happens to the folder after the pages are
// drawn and before they are put in place, as another program might do.
class PortActingBeforePlacing : public RecordingPort {
public:
    std::function<void()> beforePlacing;
    void progressEnd() override {
        RecordingPort::progressEnd();
        if (beforePlacing) std::exchange(beforePlacing, nullptr)();
    }
};

class PictureReportTest : public testing::Test {
protected:
    void SetUp() override {
        pile = printpiles::LoadThreeTube(doc);
        doc.SetPort(port);
        doc.m_strFilePath = "/piles/P12.CHT";
        doc.m_printSetup.printCurves = 1;
        doc.m_printSetup.printPointTable = 1;
        doc.m_printSetup.printPageNumbers = 1;
        folder = testpile::FreshFolder("picture-report");
        view = std::make_unique<CPrintView>(doc);
    }

    // The number of pages of the report as the settings stand.
    int PageCount() {
        view->CalcPages(0);
        view->m_pages.greyPages = view->m_pages.wavePages;
        return TotalPages(view->m_pages, doc.m_printSetup);
    }
    // The pages of an earlier report "P12" of `count` pages, each with a
    // mark of its own.
    std::filesystem::path EarlierPageFile(int number) const {
        return folder / ("P12-" + std::to_string(number) + ".bmp");
    }
    void WriteEarlierReport(int count) const {
        for (int number = 1; number <= count; ++number)
            WriteFile(EarlierPageFile(number), EarlierPage(number));
    }
    // The earlier report's pages hold what they held, but for `changed`.
    void ExpectEarlierReport(int count, int changed) const {
        for (int number = 1; number <= count; ++number) {
            SCOPED_TRACE(number);
            if (number == changed) continue;
            EXPECT_TRUE(ContentOf(EarlierPageFile(number)) == EarlierPage(number));
        }
    }

    RecordingPort port;
    CVeltorDoc doc{DocumentRole::Private};
    std::unique_ptr<testpile::BuiltPile> pile;
    std::filesystem::path folder;
    std::unique_ptr<CPrintView> view;
};

}  // namespace

TEST(PicturePageName, NumberGoesBeforeTheExtension) {
    const std::pair<std::string, std::string> cases[] = {
        {"/d/P12.bmp", "/d/P12-2.bmp"},
        {"/d/x.y/report", "/d/x.y/report-2"},  // a dot in the folder is no extension
        {"ab", "ab-2"},                        // shorter than an extension
        {"/d/.hidden", "/d/.hidden-2"},
        {"/d/a.b.emf", "/d/a.b-2.emf"},
    };
    for (const auto& [chosen, page] : cases) EXPECT_EQ(PicturePageName(chosen, 2), page) << chosen;
}

TEST_F(PictureReportTest, EveryPageAsABmpAndTheLastOneShown) {
    doc.m_printSetup.pictureFormat = 0;
    doc.m_printSetup.printGreyScale = 1;
    port.filePrompts.push_back((folder / "P12.bmp").string());
    port.answers.push_back(PortAnswer::Ok);
    const std::vector<std::string> files = view->OnReportToPicture();

    const int total = TotalPages(view->m_pages, doc.m_printSetup);
    ASSERT_GT(total, 2);
    ASSERT_EQ(static_cast<int>(files.size()), total);
    int colour = 0;
    for (int p = 0; p < total; ++p) {
        SCOPED_TRACE(p);
        const std::string expected = (folder / ("P12-" + std::to_string(p + 1) + ".bmp")).string();
        EXPECT_EQ(files[static_cast<size_t>(p)], expected);
        const QImage image(QString::fromStdString(expected));
        EXPECT_EQ(image.size(), QSize(810, 1410));
        const bool grey =
            LocatePage(view->m_pages, doc.m_printSetup, p).group == PageGroup::GreyScale;
        EXPECT_EQ(BitCount(expected), grey ? 24 : 1);
        colour += grey;
    }
    EXPECT_EQ(colour, view->m_pages.wavePages);
    ASSERT_EQ(port.questions.size(), 1u);
    EXPECT_EQ(port.questions[0], "图片报告输出完成，是否在文件夹中显示该文件！");
    EXPECT_NE(
        std::find(port.viewCalls.begin(), port.viewCalls.end(), "showFileInFolder:" + files.back()),
        port.viewCalls.end());
    EXPECT_EQ(port.savePrompts.at(0).first, "(*.bmp)|*.bmp||");
    EXPECT_EQ(port.savePrompts.at(0).second, doc.m_header.m_strPileNo);

    const QString shots = qEnvironmentVariable("VELTOR_SHOT_DIR");
    if (!shots.isEmpty()) {
        // Whole: a black-and-white page made smaller turns its text grey.
        const QImage page(QString::fromStdString(files.front()));
        EXPECT_TRUE(page.save(QDir(shots).filePath(QStringLiteral("picture-report-page.png"))));
    }
}

// A six-section point-table page of a four-tube pile whose waves span
// 1024 us, as the picture report writes it (black and white), for the
// README when VELTOR_SHOT_DIR is set.
TEST(PictureReportShot, SixSectionPointTablePage) {
    const QString shots = qEnvironmentVariable("VELTOR_SHOT_DIR");
    if (shots.isEmpty()) GTEST_SKIP() << "VELTOR_SHOT_DIR not set";
    CVeltorDoc doc{DocumentRole::Private};
    testpile::PileSpec spec = testpile::ZonedPileSpec(20.0f, 0.02f);
    spec.tubeCount = 4;
    spec.samples = 512;
    spec.sampleInterval = 2.0f;  // us: 1024 us a wave
    const auto pile = testpile::BuildPile(spec);
    testpile::LoadIntoDocument(doc, *pile);
    doc.m_header.m_fPileLent = 20.0f;
    PrintSettings& settings = doc.m_printSetup;
    settings.printCurves = settings.printDataTable = 0;
    settings.printWaveTrain = settings.printGreyScale = 0;
    settings.printPointTable = 1;
    settings.sectionsPerPage = 5;
    CPrintView view(doc);
    view.m_rcPage = {5, 5, 805, 1405};
    view.CalcPages(0);
    QImage page(PagePictureSize(view.m_rcPage), QImage::Format_RGB32);
    view.RenderPrintPage(page, 0, 0);
    const QImage written = QImage::fromData(QByteArray::fromStdString(bmp::MonoBytes(page)), "BMP");
    EXPECT_TRUE(
        written.save(QDir(shots).filePath(QStringLiteral("picture-report-point-table.png"))));
}

TEST_F(PictureReportTest, EmfPagesReplaceEarlierOnesWithoutAQuestion) {
    doc.m_printSetup.pictureFormat = 1;
    const std::string first = (folder / "R-1.emf").string();
    {
        CEmfFile earlier;
        ASSERT_NE(earlier.Create(first, 810, 1410, nullptr), nullptr);
        ASSERT_TRUE(earlier.Close());
    }
    const auto before = std::filesystem::file_size(first);
    port.filePrompts.push_back((folder / "R.emf").string());
    port.answers.push_back(PortAnswer::Cancel);
    const std::vector<std::string> files = view->OnReportToPicture();

    ASSERT_EQ(static_cast<int>(files.size()), TotalPages(view->m_pages, doc.m_printSetup));
    EXPECT_EQ(files.front(), first);
    EXPECT_GT(std::filesystem::file_size(first), before);
    for (const std::string& file : files) EXPECT_TRUE(CEmfFile::IsEnhancedMetafile(file)) << file;
    ASSERT_EQ(port.questions.size(), 1u);  // only the closing question; Cancel shows nothing
    EXPECT_EQ(std::count_if(port.viewCalls.begin(), port.viewCalls.end(),
                            [](const std::string& c) { return c.starts_with("showFileInFolder"); }),
              0);
}

TEST_F(PictureReportTest, CancelledNameWritesNothing) {
    const std::vector<std::string> files = view->OnReportToPicture();
    EXPECT_TRUE(files.empty());
    EXPECT_TRUE(port.progress.empty());
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// A full disk at the first colour page: the report stops there with a
// message naming that page, asks nothing, and the earlier report of the name
// is left whole, with nothing of the new one beside it.
TEST_F(PictureReportTest, APageThatFailsEndsTheReportAndKeepsTheEarlierSet) {
    doc.m_printSetup.pictureFormat = 0;
    doc.m_printSetup.printWaveTrain = 1;
    doc.m_printSetup.printGreyScale = 1;
    for (int page = 1; page <= 3; ++page)
        WriteFile(folder / ("P12-" + std::to_string(page) + ".bmp"), EarlierPage(page));
    const std::vector<std::string> before = EntriesOf(folder);
    port.filePrompts.push_back((folder / "P12.bmp").string());

    std::vector<std::string> files;
    {
        // A black-and-white page (147 kB) fits, a colour one (3.4 MB) does not.
        const FileSizeLimit fullDisk(1 << 20);
        files = view->OnReportToPicture();
    }
    int firstColour = 0;
    while (LocatePage(view->m_pages, doc.m_printSetup, firstColour).group != PageGroup::GreyScale)
        ++firstColour;
    ASSERT_GT(firstColour, 0);
    EXPECT_TRUE(files.empty());
    const std::string failed = (folder / ("P12-" + std::to_string(firstColour + 1) + ".bmp")).string();
    EXPECT_EQ(port.messages,
              std::vector<std::string>{FormatMessage(msg::kPicturePageFailed, {failed}) +
                                       "\n原因：文件超过了系统允许的大小。"});
    EXPECT_TRUE(port.questions.empty());
    EXPECT_EQ(EntriesOf(folder), before);
    EXPECT_TRUE(ContentOf(folder / "P12-2.bmp") == EarlierPage(2));
}

// An earlier, longer report of the same name: its surplus pages go, other
// files of the folder stay, and no staging folder is left behind.
TEST_F(PictureReportTest, AnEarlierLongerSetLosesItsSurplusPages) {
    doc.m_printSetup.pictureFormat = 0;
    const int total = [&] {
        port.filePrompts.push_back((folder / "count.bmp").string());
        return static_cast<int>(view->OnReportToPicture().size());
    }();
    ASSERT_GT(total, 0);
    for (const std::string& name : EntriesOf(folder)) std::filesystem::remove(folder / name);
    for (int page = 1; page <= total + 5; ++page)
        WriteFile(folder / ("P12-" + std::to_string(page) + ".bmp"), EarlierPage(page));
    WriteFile(folder / "P12-x.bmp", "other");
    WriteFile(folder / "Q-1.bmp", "other");
    port.filePrompts.push_back((folder / "P12.bmp").string());
    port.questions.clear();

    const std::vector<std::string> files = view->OnReportToPicture();
    ASSERT_EQ(static_cast<int>(files.size()), total);
    std::vector<std::string> expected = {"P12-x.bmp", "Q-1.bmp"};
    for (int page = 1; page <= total; ++page) {
        expected.push_back("P12-" + std::to_string(page) + ".bmp");
        EXPECT_EQ(QImage(QString::fromStdString(files[static_cast<size_t>(page - 1)])).size(),
                  QSize(810, 1410));
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(EntriesOf(folder), expected);
    EXPECT_TRUE(port.messages.empty());
    EXPECT_EQ(port.questions.size(), 1u);  // only the closing one
}

// The report draws what reads the view page after page and the rest of each
// page on worker threads: every file holds the bytes of its page drawn alone
// in one go, for every page group (data-table pages with and without the
// statistics head), in both formats.
TEST_F(PictureReportTest, EveryFileIsItsPageDrawnAlone) {
    PrintSettings& settings = doc.m_printSetup;
    settings.printWaveTrain = settings.printGreyScale = settings.printDataTable = 1;
    settings.statisticsHead = 1;
    for (const int format : {0, 1}) {
        SCOPED_TRACE(format);
        settings.pictureFormat = format;
        port.filePrompts.push_back((folder / (format == 1 ? "A.emf" : "A.bmp")).string());
        const std::vector<std::string> files = view->OnReportToPicture();
        ASSERT_EQ(static_cast<int>(files.size()), TotalPages(view->m_pages, settings));
        ASSERT_GT(view->m_pages.dataPagesPerGroup, 1) << "data-table pages without the head";

        const QSize size = PagePictureSize(view->m_rcPage);
        ASSERT_EQ(size, QSize(810, 1410));
        // The statistics of the curve pages are those the pagination leaves,
        // which the data-table pages change: the pages alone, in order, from
        // where the report began.
        view->CalcPages(0);
        view->m_pages.greyPages = view->m_pages.wavePages;
        for (int page = 0; page < static_cast<int>(files.size()); ++page) {
            SCOPED_TRACE(page);
            std::string alone;
            if (format == 1) {
                CEmfFile emf;
                QPaintDevice* device =
                    emf.Create((folder / "alone.emf").string(), size.width(), size.height(), {});
                ASSERT_NE(device, nullptr);
                view->RenderPrintPage(*device, page, 0);
                alone = emf.Bytes();
            } else {
                QImage image(size, QImage::Format_RGB32);
                view->RenderPrintPage(image, page, 0);
                const bool grey =
                    LocatePage(view->m_pages, settings, page).group == PageGroup::GreyScale;
                alone = grey ? bmp::ColorBytes(image) : bmp::MonoBytes(image);
            }
            EXPECT_TRUE(ContentOf(files[static_cast<size_t>(page)]) == alone);
        }
    }
}

// Files of the pages' names that no report wrote (a text, a picture of
// another format, one of another size) are the user's: the report asks once
// before replacing them, Cancel leaves every file as it was, OK replaces
// them. A page of an earlier report is no cause to ask.
TEST_F(PictureReportTest, UserFilesOfThePageNamesAreReplacedOnlyWhenTheUserSaysSo) {
    PrintSettings& settings = doc.m_printSetup;
    settings.pictureFormat = 0;
    settings.printWaveTrain = settings.printGreyScale = 1;
    const auto page = [&](int number) {
        return folder / ("P12-" + std::to_string(number) + ".bmp");
    };
    WriteFile(page(1), "notes");
    QImage other(810, 1410, QImage::Format_RGB32);
    other.fill(Qt::gray);
    ASSERT_TRUE(other.save(QString::fromStdString(page(2).string()), "PNG"));
    WriteFile(page(3), testbmp::Bmp24(100, 100));
    WriteFile(page(4), EarlierPage(4));
    const std::vector<std::string> entries = EntriesOf(folder);
    const std::string png = ContentOf(page(2));
    const std::string question =
        FormatMessage(msg::kPictureReplaceForeign,
                      {page(1).string() + "\n" + page(2).string() + "\n" + page(3).string()});

    port.filePrompts.push_back((folder / "P12.bmp").string());
    port.answers.push_back(PortAnswer::Cancel);
    EXPECT_TRUE(view->OnReportToPicture().empty());
    EXPECT_EQ(port.questions, std::vector<std::string>{question});
    EXPECT_TRUE(port.progress.empty());
    EXPECT_EQ(EntriesOf(folder), entries);
    EXPECT_EQ(ContentOf(page(1)), "notes");
    EXPECT_TRUE(ContentOf(page(2)) == png);
    EXPECT_TRUE(ContentOf(page(3)) == testbmp::Bmp24(100, 100));
    EXPECT_TRUE(ContentOf(page(4)) == EarlierPage(4));

    port.questions.clear();
    port.filePrompts.push_back((folder / "P12.bmp").string());
    port.answers = {PortAnswer::Ok, PortAnswer::Cancel};
    const std::vector<std::string> files = view->OnReportToPicture();
    ASSERT_GE(files.size(), 4u);
    ASSERT_EQ(port.questions.size(), 2u);  // the replacement, then the closing one
    EXPECT_EQ(port.questions.front(), question);
    for (int number = 1; number <= 4; ++number) {
        SCOPED_TRACE(number);
        EXPECT_EQ(QImage(QString::fromStdString(page(number).string())).size(), QSize(810, 1410));
        EXPECT_TRUE(BitCount(page(number).string()) == 1 || BitCount(page(number).string()) == 24);
    }
    EXPECT_TRUE(port.messages.empty());
}

// Past the last page, only the pages an earlier report wrote go (black and
// white or colour, up to the first missing number); a text, a picture of
// another format and one of another size stay, named in one message.
TEST_F(PictureReportTest, SurplusFilesTheReportDidNotWriteStayAndAreNamed) {
    doc.m_printSetup.pictureFormat = 0;
    const size_t total = [&] {
        port.filePrompts.push_back((folder / "count.bmp").string());
        return view->OnReportToPicture().size();
    }();
    ASSERT_GT(total, 0u);
    for (const std::string& name : EntriesOf(folder)) std::filesystem::remove(folder / name);
    const auto page = [&](size_t after) {
        return folder / ("P12-" + std::to_string(total + after) + ".bmp");
    };
    WriteFile(page(1), EarlierPage(1));
    WriteFile(page(2), "notes");
    {
        CEmfFile emf;
        ASSERT_NE(emf.Create(page(3).string(), 810, 1410, nullptr), nullptr);
        ASSERT_TRUE(emf.Close());
    }
    WriteFile(page(4), testbmp::Bmp24(100, 100));
    WriteFile(page(5), testbmp::Bmp24(810, 1410));
    WriteFile(page(7), EarlierPage(7));  // past the first missing number
    port.filePrompts.push_back((folder / "P12.bmp").string());

    ASSERT_EQ(view->OnReportToPicture().size(), total);
    EXPECT_FALSE(std::filesystem::exists(page(1)));
    EXPECT_FALSE(std::filesystem::exists(page(5)));
    EXPECT_EQ(ContentOf(page(2)), "notes");
    EXPECT_TRUE(CEmfFile::IsEnhancedMetafile(page(3).string()));
    EXPECT_TRUE(ContentOf(page(4)) == testbmp::Bmp24(100, 100));
    EXPECT_TRUE(std::filesystem::exists(page(7)));
    EXPECT_EQ(port.messages,
              std::vector<std::string>{FormatMessage(
                  msg::kPictureForeignKept,
                  {page(2).string() + "\n" + page(3).string() + "\n" + page(4).string()})});
}

// The hidden folder of a killed report goes at the next start (found through
// its listing in the data folder) and before the next report of its name;
// that of a report still running stays.
TEST_F(PictureReportTest, HiddenFoldersOfKilledReportsGoAndThoseOfRunningOnesStay) {
    doc.m_printSetup.pictureFormat = 0;
    const std::string ended = testpile::EndedProcessId();
    const std::string running = std::to_string(getpid());
    // A killed report's folder has its lock file, free; a running one's
    // is held, here by a lock of the test's own.
    std::vector<int> held;
    const auto leftover = [&](const std::filesystem::path& path) {
        std::filesystem::create_directory(path);
        WriteFile(path / "P12-1.bmp", EarlierPage(1));
        WriteFile(path / "run", "");
        if (path.filename().string().find("-" + running + "-") != std::string::npos) {
            held.push_back(open((path / "run").c_str(), O_RDONLY | O_CLOEXEC));
            EXPECT_EQ(flock(held.back(), LOCK_EX), 0);
        }
        return path;
    };
    const std::filesystem::path listing = platform::dataFolder() / "picture-staging";
    std::filesystem::create_directories(listing);
    const std::filesystem::path elsewhere = testpile::FreshFolder("picture-report-elsewhere");
    const std::filesystem::path killedElsewhere = leftover(elsewhere / (".R.bmp-" + ended + "-Qq11Qq"));
    const std::filesystem::path killedLink = ListStaging(killedElsewhere);
    const std::filesystem::path runningElsewhere =
        leftover(elsewhere / (".R.bmp-" + running + "-Rr22Rr"));
    const std::filesystem::path runningLink = ListStaging(runningElsewhere);
    PictureSet::RemoveLeftovers();  // as the program's start does
    EXPECT_FALSE(std::filesystem::exists(killedElsewhere));
    EXPECT_TRUE(std::filesystem::exists(runningElsewhere / "P12-1.bmp"));
    EXPECT_TRUE(std::filesystem::is_symlink(runningLink));
    EXPECT_FALSE(std::filesystem::is_symlink(killedLink));

    const std::filesystem::path killed = leftover(folder / (".P12.bmp-" + ended + "-Ab12Cd"));
    const std::filesystem::path going = leftover(folder / (".P12.bmp-" + running + "-Xy34Zw"));
    port.filePrompts.push_back((folder / "P12.bmp").string());
    const std::vector<std::string> files = view->OnReportToPicture();
    ASSERT_FALSE(files.empty());
    EXPECT_FALSE(std::filesystem::exists(killed));
    EXPECT_TRUE(std::filesystem::exists(going / "P12-1.bmp"));
    std::vector<std::string> expected = {going.filename().string()};
    for (size_t page = 1; page <= files.size(); ++page)
        expected.push_back("P12-" + std::to_string(page) + ".bmp");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(EntriesOf(folder), expected);
    std::filesystem::remove(runningLink);
    for (const int fd : held) close(fd);
}

// What a start (or the next report of the name) finds in the data folder's
// listing or in a hidden folder's record of its placing moves or removes
// only the report's own: a listing that leads to a user's folder, or a
// well-formed record that names a file of the user's, leaves them where
// they are, as they are.
TEST_F(PictureReportTest, AStartLeavesWhatIsNotTheReportsOwn) {
    const std::string ended = testpile::EndedProcessId();
    const std::filesystem::path listing = platform::dataFolder() / "picture-staging";
    std::filesystem::create_directories(listing);
    WriteFile(folder / "notes.txt", "the user's notes");
    WriteFile(folder / "P12-1.bmp", EarlierPage(1));

    // A link to the user's folder, under a hidden folder's listing name.
    const std::filesystem::path photos = folder / "photos";
    std::filesystem::create_directory(photos);
    WriteFile(photos / "P12-1.bmp", EarlierPage(7));
    std::filesystem::create_directory_symlink(photos, listing / (ended + "-Ph12Ph-1"));
    // A hidden folder of the report's pattern whose record of its placing
    // names the user's notes (put in place, the notes were to step aside).
    const std::filesystem::path hidden = folder / (".P12.bmp-" + ended + "-Ab12Cd");
    std::filesystem::create_directories(hidden / "earlier");
    const std::string own = hidden.filename().string();
    const std::string record = std::string("veltor recorded renames 1\n1\n") + own +
                               "/P12-1.bmp" + '\0' + "P12-1.bmp" + '\0' + "notes.txt" + '\0' +
                               own + "/earlier/notes.txt" + '\0';
    WriteFile(hidden / "placing", record);
    WriteFile(hidden / "run", "");  // its killed run's lock, free
    ListStaging(hidden);

    PictureSet::RemoveLeftovers();  // as the program's start does
    const PictureSet next((folder / "P12.bmp").string(), PagePictureKind{false, 810, 1410});
    EXPECT_EQ(ContentOf(folder / "notes.txt"), "the user's notes");
    EXPECT_TRUE(ContentOf(folder / "P12-1.bmp") == EarlierPage(1));
    EXPECT_TRUE(ContentOf(photos / "P12-1.bmp") == EarlierPage(7));
    EXPECT_TRUE(std::filesystem::exists(hidden / "placing"));  // left for no one to settle
}

// What placing the pages would fail at (a folder, empty or not, at a page's
// name; a page or a surplus page of the earlier report that the file system
// keeps from being removed) is found before a page is drawn: the report is
// refused with its name, nothing is asked, and the earlier report stays
// whole with nothing beside it.
TEST_F(PictureReportTest, WhatNoPageCanReplaceRefusesTheReportBeforeAPageIsDrawn) {
    doc.m_printSetup.pictureFormat = 0;
    const int total = PageCount();
    ASSERT_GE(total, 3);
    std::vector<std::unique_ptr<ImmutablePageFile>> kept;
    const auto keep = [&kept](const std::filesystem::path& page) {
        kept.push_back(std::make_unique<ImmutablePageFile>());
        return kept.back()->Set(page);
    };
    const struct {
        const char* entry;
        int number;
        std::function<bool(const std::filesystem::path&)> make;  // false: not here
    } cases[] = {
        {"an empty folder", 3, FolderInPlaceOf},
        {"a folder with a file", 3,
         [&](const std::filesystem::path& page) {
             if (!FolderInPlaceOf(page)) return false;
             WriteFile(page / "notes.txt", "notes");
             return true;
         }},
        {"an immutable page", 3, keep},
        {"an immutable surplus page", total + 1, keep},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        folder = testpile::FreshFolder("picture-report-taken");
        WriteEarlierReport(total + 1);
        if (!c.make(EarlierPageFile(c.number))) continue;  // the file system cannot keep a file
        const std::vector<std::string> before = EntriesOf(folder);
        port = RecordingPort{};
        port.filePrompts.push_back((folder / "P12.bmp").string());

        EXPECT_TRUE(view->OnReportToPicture().empty());
        EXPECT_EQ(port.messages,
                  std::vector<std::string>{FormatMessage(msg::kPictureNamesTaken,
                                                         {EarlierPageFile(c.number).string()})});
        EXPECT_TRUE(port.questions.empty());
        EXPECT_TRUE(port.progress.empty());
        EXPECT_EQ(EntriesOf(folder), before);
        ExpectEarlierReport(total + 1, c.number);
    }
}

// Placing the pages fails part way: a folder made at a page's name while
// the pages were drawn, or a surplus page of the earlier report that the
// file system keeps. The pages already put in place go again and the
// earlier ones come back: the folder holds the earlier report, whole, with
// nothing of the new one, and the message names what failed.
TEST_F(PictureReportTest, PlacingThatFailsPartWayPutsTheEarlierReportBack) {
    doc.m_printSetup.pictureFormat = 0;
    const int total = PageCount();
    ASSERT_GE(total, 3);
    ImmutablePageFile immutable;
    const struct {
        const char* step;
        int failing;                                             // the page whose name fails
        std::function<bool(const std::filesystem::path&)> make;  // false: not here
        const char* reason;
    } cases[] = {
        {"a folder at a page's name", 3, FolderInPlaceOf, "同名的文件夹占据了它的位置"},
        {"an immutable surplus page", total + 1,
         [&](const std::filesystem::path& page) { return immutable.Set(page); }, "文件为只读"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        folder = testpile::FreshFolder("picture-report-placing");
        WriteEarlierReport(total + 1);
        PortActingBeforePlacing hooked;
        bool made = false;
        hooked.beforePlacing = [&] { made = c.make(EarlierPageFile(c.failing)); };
        hooked.filePrompts.push_back((folder / "P12.bmp").string());
        doc.SetPort(hooked);

        const std::vector<std::string> files = view->OnReportToPicture();
        if (!made) continue;  // the file system cannot keep a file
        EXPECT_TRUE(files.empty());
        EXPECT_EQ(hooked.messages,
                  std::vector<std::string>{
                      FormatMessage(msg::kPicturePageFailed, {EarlierPageFile(c.failing).string()}) +
                      "\n原因：" + c.reason + "。"});
        EXPECT_TRUE(hooked.questions.empty());
        std::vector<std::string> expected;
        for (int number = 1; number <= total + 1; ++number)
            expected.push_back(EarlierPageFile(number).filename().string());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(EntriesOf(folder), expected);
        ExpectEarlierReport(total + 1, c.failing);
    }
    doc.SetPort(port);
}

// A placing killed before any one of its renames (a real SIGKILL of a child
// process) leaves pages of two reports under one name, or a page missing.
// The next start, or the next report of the name, settles it from the record
// beside the pages: the new report when every new page was in place, the
// earlier one put back otherwise; the folder then holds one whole report,
// and nothing of the placing is left in it or in the data folder's listing.
TEST_F(PictureReportTest, APlacingKilledPartWayIsSettledAtTheNextStart) {
    const PagePictureKind kind{false, 810, 1410};
    std::vector<std::string> earlierPages, newPages;  // page n at [n - 1]
    for (int number = 1; number <= 5; ++number) earlierPages.push_back(EarlierPage(number));
    for (int number = 1; number <= 3; ++number) newPages.push_back(EarlierPage(100 + number));
    // The folder holds these pages and nothing else.
    const auto pagesAre = [&](const std::vector<std::string>& pages) {
        std::vector<std::string> names;
        for (size_t number = 1; number <= pages.size(); ++number) {
            names.push_back(EarlierPageFile(static_cast<int>(number)).filename().string());
            if (ContentOf(EarlierPageFile(static_cast<int>(number))) != pages[number - 1])
                return false;
        }
        std::sort(names.begin(), names.end());
        return EntriesOf(folder) == names;
    };
    const std::filesystem::path listing = platform::dataFolder() / "picture-staging";
    int mixed = 0;  // kills that left neither report whole
    for (int killAt = 1; killAt < 40; ++killAt) {
        SCOPED_TRACE(killAt);
        folder = testpile::FreshFolder("picture-report-killed");
        for (size_t number = 1; number <= earlierPages.size(); ++number)
            WriteFile(EarlierPageFile(static_cast<int>(number)), earlierPages[number - 1]);
        const std::string chosen = (folder / "P12.bmp").string();
        const pid_t child = fork();
        if (child == 0) {
            {
                PictureSet set(chosen, kind);
                for (size_t number = 1; number <= newPages.size(); ++number)
                    WriteFile(set.Staged(static_cast<int>(number)), newPages[number - 1]);
                renamesBeforeKill = killAt;
                set.Place(static_cast<int>(newPages.size()));
            }
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (WIFEXITED(status)) {  // every rename was done: the placing ended well
            EXPECT_TRUE(pagesAre(newPages));
            EXPECT_GT(mixed, 0);
            return;
        }
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        bool whole = true, earlierWhole = true;
        for (size_t number = 1; number <= newPages.size(); ++number)
            whole = whole && ContentOf(EarlierPageFile(static_cast<int>(number))) ==
                                 newPages[number - 1];
        for (size_t number = 1; number <= earlierPages.size(); ++number)
            earlierWhole = earlierWhole && ContentOf(EarlierPageFile(static_cast<int>(number))) ==
                                               earlierPages[number - 1];
        mixed += !whole && !earlierWhole;

        if (killAt % 2 == 1) {
            PictureSet::RemoveLeftovers();  // as the program's start does
        } else {
            const PictureSet next(chosen, kind);  // the next report of the name
        }
        EXPECT_TRUE(pagesAre(whole ? newPages : earlierPages));
        EXPECT_TRUE(!std::filesystem::exists(listing) || std::filesystem::is_empty(listing));
    }
    FAIL() << "the placing never ended";
}
