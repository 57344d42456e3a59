// A file the standards judge over every point and every velocity is still
// refused, naming the section, by an output whose own statistics leave that
// section fewer than two values: the user's valid-velocity range leaves it
// short in the ledger and the summary table. The print settings' decimation
// leaves none short (every judgement takes every point), and the reports
// that print pages show a result as it stores it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "document/veltor_doc.h"
#include "office/excel_exports.h"
#include "office/info_table_exports.h"
#include "office/multi_pile_regular.h"
#include "office/report_batch.h"
#include "support/pile_files.h"
#include "support/recording_port.h"
#include "support/report_files.h"
#include "support/stand_in_host.h"
#include "support/unjudgeable_files.h"

namespace {

void regularPilesReport(CVeltorDoc& doc) {
    testpile::StandInHost host;
    office::RegularMultiPileReport format;
    office::RunMultiPileReport(doc, host, format, VELTOR_TEMPLATE_DIR);
}

}  // namespace

TEST(OutputBasisInput, EachOutputRefusesWhatItsOwnStatisticsLeaveShort) {
    const std::filesystem::path folder = testpile::FreshFolder("output-basis-input");
    const std::string good = (folder / "G1.CHP").string();
    testpile::WriteReportResult(good, "G1", "滨江大道桥梁工程");
    const testpile::OutputShortFiles shortFiles = testpile::WriteOutputShortFiles(folder);
    const testpile::UnjudgeableFile& slow = shortFiles.outOfRange;
    const testpile::UnjudgeableFile& thin = shortFiles.thinnedOut;
    const auto refused = [](const testpile::UnjudgeableFile& file) {
        return office::ReportFileFailure(file.path, file.why);
    };

    const struct {
        const char* name;
        std::function<void(CVeltorDoc&)> run;
        bool byRange = false;  // the user's range and every-second-point decimation set
        std::vector<std::string> messages;
    } cases[] = {
        {"台账", OnExportLedger, false, {}},
        {"汇总表", office::OnExportSummaryTable, false, {}},
        {"常规格式", regularPilesReport, false, {}},
        {"台账", OnExportLedger, true, {refused(slow)}},
        {"汇总表", office::OnExportSummaryTable, true, {refused(slow)}},
        {"常规格式", regularPilesReport, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << (c.byRange ? ", range and decimation" : ""));
        RecordingPort port;
        CVeltorDoc doc;
        doc.SetPort(port);
        if (c.byRange) {
            const SpeedLimits range = testpile::kSoundConcreteRange;
            doc.m_bUseSpeedLower = range.useLower;
            doc.m_fSpeedLower = range.lower;
            doc.m_bUseSpeedUpper = range.useUpper;
            doc.m_fSpeedUpper = range.upper;
            doc.m_printSetup.decimation = 1;
        }
        port.fileListPrompts.push_back({good, slow.path, thin.path});
        for (int i = 0; i < 3; ++i) port.answers.push_back(PortAnswer::No);
        c.run(doc);
        EXPECT_EQ(port.messages, c.messages);
        // The good file gives its row: something was written and opened.
        EXPECT_EQ(port.openedFiles.size(), 1u);
    }
}
