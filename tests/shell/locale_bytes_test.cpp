// Every file the program writes, for other programs or for itself, holds the
// same bytes whether it was started under the C locale or on a German
// desktop, where numbers are written with a decimal comma: the pile files of
// every save kind and the CT analysis file, the settings file, the
// workbooks (results and ledger), the Word reports of one and of several
// piles, the PDF print, the page pictures (BMP and EMF; PNG inside the Word
// reports) and the upload packets.
// Only the moments a file was written differ: the zip members' times and
// the documents' creation dates are set aside, by name. Whatever lays these
// files out or reads them back then reads the same bytes under any locale.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>
#include <QPrinter>
#include <QTranslator>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <locale>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "../print/print_piles.h"
#include "analysis/standard_classes.h"
#include "document/settings_file.h"
#include "document/veltor_doc.h"
#include "files/crs_hl_file.h"
#include "files/zip_reader.h"
#include "office/excel_exports.h"
#include "office/info_table_exports.h"
#include "print/print_view.h"
#include "reports/multi_pile_commands.h"
#include "reports/single_pile_report_command.h"
#include "shell/start_up.h"
#include "support/pile_files.h"
#include "support/recording_port.h"
#include "upload/upload_packets.h"

namespace fs = std::filesystem;

namespace {

// The program as started under `locale`: the C library's locale, the C++
// global one and Qt's default as the desktop leaves them, then the
// program's own start. Everything comes back as it was at the end.
class ProgramStartedUnder {
public:
    ProgramStartedUnder(const char* locale, const QLocale& desktop)
        : m_cLocale(std::setlocale(LC_ALL, nullptr)),
          m_applicationName(QCoreApplication::applicationName()) {
        m_available = std::setlocale(LC_ALL, locale) != nullptr;
        if (!m_available) return;
        std::locale::global(std::locale(locale));
        QLocale::setDefault(desktop);
        QCoreApplication* app = QCoreApplication::instance();
        const QList<QTranslator*> before = app->findChildren<QTranslator*>();
        prepareApplication(*app);
        for (QTranslator* translator : app->findChildren<QTranslator*>())
            if (!before.contains(translator)) m_translators.push_back(translator);
    }
    ~ProgramStartedUnder() {
        qDeleteAll(m_translators);
        QCoreApplication::setApplicationName(m_applicationName);
        QLocale::setDefault(m_qtLocale);
        std::locale::global(m_cxxLocale);
        std::setlocale(LC_ALL, m_cLocale.c_str());
    }
    ProgramStartedUnder(const ProgramStartedUnder&) = delete;
    ProgramStartedUnder& operator=(const ProgramStartedUnder&) = delete;

    bool available() const { return m_available; }

private:
    std::string m_cLocale;
    std::locale m_cxxLocale;
    QLocale m_qtLocale;
    QString m_applicationName;
    QList<QTranslator*> m_translators;
    bool m_available = false;
};

std::string BytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The moments of writing a document holds: the creation and change dates of
// an office document's properties and of a PDF's information.
std::string WithoutWritingTimes(std::string bytes) {
    static const std::regex kOfficeDate("<dcterms:(created|modified)([^>]*)>[^<]*<");
    static const std::regex kPdfDate("/(CreationDate|ModDate) ?\\(D:[^)]*\\)");
    bytes = std::regex_replace(bytes, kOfficeDate, "<dcterms:$1$2>(time)<");
    return std::regex_replace(bytes, kPdfDate, "/$1 (time)");
}

// A file's bytes as compared: a zip archive member by member (the archive
// itself holds each member's time of writing), any other as it is.
std::string ComparedBytes(const fs::path& path) {
    const std::string bytes = BytesOf(path);
    if (!bytes.starts_with("PK\x03\x04")) return WithoutWritingTimes(bytes);
    const ZipArchive archive(path.string());
    std::string members;
    for (const std::string& name : archive.MemberNames())
        members += "== " + name + "\n" + WithoutWritingTimes(archive.ReadMember(name)) + "\n";
    return members;
}

// The upload of `path` as the packets the worker sends (all but the
// picture parts, which are the picture file's own bytes).
std::string UploadPacketsOf(const CVeltorDoc& doc, const std::string& path) {
    UploadPacketSource source{"T0007", "SN-2041", path, &doc.m_header, {}};
    for (int slot = 0; slot < kSectionCount; ++slot)
        source.sections[static_cast<size_t>(slot)] = doc.m_pSections[static_cast<size_t>(slot)].get();
    const UploadPackets packets(source);
    std::string sent;
    PacketBuffer buffer{};
    const auto add = [&](int length) {
        sent.append(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(length));
    };
    add(packets.BuildPileHeadPacket(buffer));
    add(packets.BuildSectionHeadPacket(buffer));
    for (int row = 0; row < packets.Rows(); ++row) {
        add(packets.BuildDataTablePacket(buffer, row));
        for (int slot = 0; slot < kUploadSlots; ++slot)
            if (packets.Present(slot))
                for (int chunk = 0; chunk < packets.ChunksPerPoint(slot); ++chunk)
                    add(packets.BuildWavePacket(buffer, row, slot, chunk));
    }
    for (int group = 0; group < 2; ++group) {
        add(packets.BuildCriteriaPacket(buffer, group));
        add(packets.BuildDefectPacket(buffer, group));
    }
    add(packets.BuildEndPacket(buffer));
    return sent;
}

class LocaleBytes : public testing::Test {
protected:
    void SetUp() override { m_base = testpile::FreshFolder("locale-bytes") / "piles"; }

    // Every file written from the same pile states in a folder of the same
    // name, by what it is.
    std::map<std::string, std::string> writeEverything() {
        fs::remove_all(m_base);
        fs::create_directories(m_base);
        std::map<std::string, std::string> files;
        const auto at = [&](const std::string& name) { return (m_base / name).string(); };
        const auto take = [&](const std::string& what, const fs::path& path) {
            EXPECT_TRUE(fs::exists(path)) << what << ": " << path;
            files[what] = ComparedBytes(path);
        };

        RecordingPort port;
        CVeltorDoc doc{DocumentRole::Private};
        doc.SetPort(port);
        const auto pile = printpiles::LoadThreeTube(doc);
        doc.m_header.m_strDate = "2017-10-09";
        doc.m_printSetup.printCurves = 1;
        doc.m_printSetup.printPointTable = 1;
        doc.m_printSetup.printPageNumbers = 1;

        // The pile files of every save kind (x.CHS is written as x.CHP).
        for (const auto& [saved, written] :
             {std::pair{"a.CHT", "a.CHT"}, {"b.CHS", "b.CHP"}, {"c.CHZ", "c.CHZ"},
              {"d.CT", "d.CT"}, {"e.CHP", "e.CHP"}}) {
            EXPECT_TRUE(doc.OnSaveDocument(at(saved))) << saved;
            take(written, at(written));
            if (std::string(written) == "a.CHT") take("a.CHD", at("a.CHD"));
        }
        files["settings"] = StoreSettings(doc);  // what SaveSettings writes
        files["upload packets"] = UploadPacketsOf(doc, at("e.CHP"));

        // The commands that write a new document and open it.
        const auto opened = [&](const std::string& what, const std::function<void()>& command,
                                const std::vector<std::string>& piles) {
            if (!piles.empty()) port.fileListPrompts.push_back(piles);
            port.openedFiles.clear();
            command();
            ASSERT_EQ(port.openedFiles.size(), 1u) << what;
            take(what, port.openedFiles[0]);
            fs::remove(port.openedFiles[0]);  // the next run writes the same name
        };
        const std::vector<std::string> both = {at("b.CHP"), at("e.CHP")};
        opened("results workbook", [&] { OnExportExcel(doc); }, {});
        opened("ledger", [&] { OnExportLedger(doc); }, both);
        for (int format = 0; format < 4; ++format)
            opened("single-pile report " + std::to_string(format),
                   [&] { RunSinglePileReport(doc, format); }, both);
        const std::pair<const char*, void (*)(CVeltorDoc&)> tables[] = {
            {"summary table", office::OnExportSummaryTable},
            {"preliminary table", office::OnExportPreliminaryTable},
            {"interim report", office::OnExportInterimReport},
            {"information table 1", office::OnExportInfoTable1},
            {"information table 2", office::OnExportInfoTable2},
            {"information table 3", office::OnExportInfoTable3},
            {"information table 4", office::OnExportInfoTable4},
            {"information table shenzhen", office::OnExportInfoTableShenzhen},
            {"information table guizhou", office::OnExportInfoTableGuizhou}};
        for (const auto& [what, command] : tables) opened(what, [&] { command(doc); }, both);

        // The output view's pages: the Word report in both forms, the
        // picture report in both picture formats, and the PDF print.
        CPrintView view(doc);
        for (const int editable : {0, 1}) {
            doc.m_printSetup.wordEditable = editable;
            const std::string word = at("word-" + std::to_string(editable) + ".docx");
            port.filePrompts.push_back(word);
            port.openedFiles.clear();
            view.OnReportToWord();
            take("word report " + std::to_string(editable), word);
        }
        for (const auto& [format, name] : {std::pair{0, "pages.bmp"}, {1, "pages.emf"}}) {
            doc.m_printSetup.pictureFormat = format;
            port.filePrompts.push_back(at(name));
            const std::vector<std::string> pages = view.OnReportToPicture();
            EXPECT_FALSE(pages.empty()) << name;
            for (const std::string& page : pages) take(fs::path(page).filename(), page);
        }
        {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setPageSize(QPageSize(QPageSize::A4));
            printer.setOutputFileName(QString::fromStdString(at("print.pdf")));
            EXPECT_TRUE(view.PrintDocument(printer));
            take("print.pdf", at("print.pdf"));
        }

        // The multi-pile reports, of a regular and of a template format, from
        // each pile's pages in the output view (they open each file).
        const reports::ReportWindow window{[] {}, [] {}, [&] { return &view; }, {}};
        for (const auto& [what, report] :
             {std::pair{"multi-pile report", reports::MultiPileReport::Regular},
              {"multi-pile template report", reports::MultiPileReport::Hengwan}}) {
            port.fileListPrompts.push_back(both);
            const std::string written = reports::RunMultiPileCommand(doc, report, window);
            EXPECT_FALSE(written.empty()) << what;
            if (written.empty()) continue;
            take(what, written);
            fs::remove(written);
        }

        // A CT pile: its own save kind and its analysis file.
        RecordingPort ctPort;
        CVeltorDoc ct{DocumentRole::Private};
        ct.SetPort(ctPort);
        const auto ctPile = printpiles::LoadCtPile(ct);
        EXPECT_TRUE(ct.OnSaveDocument(at("ct.CT")));
        take("ct.CT", at("ct.CT"));
        std::array<CSamList*, kSectionCount> sections{};
        for (int i = 0; i < kSectionCount; ++i)
            sections[static_cast<size_t>(i)] = ct.m_pSections[static_cast<size_t>(i)].get();
        EXPECT_TRUE(CCrsHlFile::SaveCtAnalysisFile(sections.data(), ct.m_header, at("ct.ctp"),
                                                   kSectionCount, CreateAlgorithm(3).get()));
        take("ct.ctp", at("ct.ctp"));

        EXPECT_EQ(port.messages, std::vector<std::string>{});
        EXPECT_EQ(ctPort.messages, std::vector<std::string>{});
        return files;
    }

    fs::path m_base;
};

// Where two texts first differ, with a little of each around it.
std::string FirstDifference(const std::string& a, const std::string& b) {
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    const size_t from = at < 40 ? 0 : at - 40;
    return "at byte " + std::to_string(at) + " of " + std::to_string(a.size()) + "/" +
           std::to_string(b.size()) + ":\n  C:     " + a.substr(from, 120) +
           "\n  de_DE: " + b.substr(from, 120);
}

}  // namespace

TEST_F(LocaleBytes, EveryFileIsTheSameUnderTheCLocaleAndOnAGermanDesktop) {
    std::map<std::string, std::string> plain;
    {
        const ProgramStartedUnder c("C", QLocale::c());
        ASSERT_TRUE(c.available());
        plain = writeEverything();
    }
    std::map<std::string, std::string> german;
    {
        const ProgramStartedUnder de("de_DE.UTF-8", QLocale(QLocale::German, QLocale::Germany));
        if (!de.available()) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
        german = writeEverything();
    }
    ASSERT_FALSE(HasFailure());
    for (const auto& [what, bytes] : plain) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(german.contains(what));
        EXPECT_TRUE(bytes == german.at(what)) << FirstDifference(bytes, german.at(what));
    }
    EXPECT_EQ(plain.size(), german.size());
}
