// The window side's write roads on a full disk and on a read-only medium:
// the print into a PDF file, the picture report, the BMP and EMF pictures
// and the upload's section picture each say their own text, the file and
// the system's reason, so that the two faults never read alike.
#include <gtest/gtest.h>

#include <QImage>
#include <QPrinter>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "drawing/bmp_file.h"
#include "pdf_read_back.h"
#include "platform/file_error.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "print/print_view.h"
#include "print_piles.h"
#include "reports/tube_layout_picture.h"
#include "support/failing_writes.h"
#include "support/faulty_disks.h"
#include "support/recording_port.h"
#include "views/upload_section_picture.h"

namespace {

namespace fs = std::filesystem;

// One document, port and view serve all ten runs of the test (two disks by five roads), so
// whatever a road changes in the document is still there for the roads after it.
class WindowWriteFailures : public testing::Test {
protected:
    void SetUp() override {
        pile = printpiles::LoadThreeTube(doc);
        doc.SetPort(port);
        doc.m_strFilePath = "/piles/P12.CHT";
        doc.m_printSetup.printCurves = 1;
        view = std::make_unique<CPrintView>(doc);
    }

    // What a road said: the port's messages, or the text it threw.
    std::vector<std::string> Said(const std::function<void()>& run) {
        // Dropping the earlier messages limits the result to this run. A thrown text is added
        // behind any the port was given, so a road that both shows a message and throws returns
        // two entries and fails the comparison with a single one.
        port.messages.clear();
        try {
            run();
        } catch (const FileError& error) {
            port.messages.push_back(error.text());
        }
        return port.messages;
    }

    // Members are destroyed in reverse order: the view goes before the document it was built on,
    // and the document before the port it was handed.
    RecordingPort port;
    CVeltorDoc doc{DocumentRole::Private};
    std::unique_ptr<testpile::BuiltPile> pile;
    std::unique_ptr<CPrintView> view;
};

}  // namespace

TEST_F(WindowWriteFailures, EachRoadSaysItsTextTheFileAndTheReason) {
    testpile::FaultyDisks disks;
    // Where the machine cannot provide the two disks the test is skipped with the cause, not
    // failed.
    if (!disks.Available()) GTEST_SKIP() << disks.Trouble();
    const struct {
        const char* name;
        fs::path folder;
        std::string reason;
    } faults[] = {
        {"full disk", disks.Full(), "磁盘空间不足"},
        {"read-only medium", disks.ReadOnly(), "所在的磁盘或分区为只读"},
    };
    // Texts that name the file already are followed by the reason alone.
    const auto reasonOnly = [](const std::string& text, const std::string& reason) {
        // With the full disk the text is followed by a line break and "原因：磁盘空间不足。".
        return text + "\n原因：" + reason + "。";
    };

    // Both functions get the same path, so the expected text is built from the very file the road
    // was told to write.
    struct Road {
        const char* name;
        const char* file;
        std::function<std::string(const fs::path& path, const std::string& reason)> message;
        std::function<void(const fs::path& path)> run;
    };
    const Road roads[] = {
        {"print into a PDF file", "P12.pdf",
         [&](const fs::path& path, const std::string& reason) {
             return reasonOnly(FormatMessage(msg::kPrintFileFailed, {path.string()}), reason);
         },
         [this](const fs::path& path) {
             pdfread::PrintToPdf(*view, QString::fromStdString(path.string()));
         }},
        {"picture report", "P12.bmp",
         [&](const fs::path& path, const std::string& reason) {
             // The prompt is answered with P12.bmp, but the pages are numbered, so the failure
             // names P12-1.bmp in the same folder. Expecting one message also means that no
             // further page may report a failure of its own.
             const std::string page = (path.parent_path() / "P12-1.bmp").string();
             return reasonOnly(FormatMessage(msg::kPicturePageFailed, {page}), reason);
         },
         [this](const fs::path& path) {
             doc.m_printSetup.pictureFormat = 0;
             // The answer must be queued before the command runs, because the path reaches it only
             // through the port's file prompt.
             port.filePrompts.push_back(path.string());
             view->OnReportToPicture();
         }},
        {"point-wave picture", "wave.bmp",
         [](const fs::path& path, const std::string& reason) {
             return testpile::SaidFailure(msg::kMonoBmpFailed, path, reason);
         },
         [this](const fs::path& path) {
             // This road reports through a callback; passing its text on to the port is what lets
             // Said() see it. The second string is dropped.
             const BmpFinish finish{
                 {}, [this](std::string_view text, std::string_view) { port.showMessage(text); }};
             SaveMonoBmp(path.string(), QImage(64, 32, QImage::Format_RGB32), finish);
         }},
        {"tube-layout metafile", "pile3.emf",
         [](const fs::path& path, const std::string& reason) {
             return testpile::SaidFailure(msg::kEmfWriteFailed, path, reason);
         },
         [this](const fs::path& path) {
             // Format 1 is set on a copy, so the shared document keeps its own setting for the
             // next runs.
             PrintSettings settings = doc.m_printSetup;
             settings.pictureFormat = 1;
             tubelayout::WritePicture(path.string(), 0, doc.m_header, settings, port);
         }},
        // The upload puts the section's text before the file and the reason.
        {"upload section picture", "section.png",
         [](const fs::path& path, const std::string& reason) {
             return testpile::SaidFailure("", path, reason);
         },
         [this](const fs::path& path) {
             std::array<const CSamList*, kSectionCount> sections{};
             // The array only borrows the sections; the document goes on owning them.
             for (int s = 0; s < kSectionCount; ++s) sections[s] = doc.m_pSections[s].get();
             RenderSectionPng(0, doc.m_header, sections, path.string());
         }},
    };
    for (const auto& fault : faults) {
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(fault.name) + ", " + road.name);
            const fs::path path = fault.folder / road.file;
            // The whole list is compared, so a missing, a reworded and a second message all fail.
            EXPECT_EQ(Said([&] { road.run(path); }),
                      std::vector<std::string>{road.message(path, fault.reason)});
            // A full disk may let a file be created before its data fails to fit; an empty or
            // cut-off one left at the given path is caught here.
            EXPECT_FALSE(fs::exists(path));
        }
    }
}
