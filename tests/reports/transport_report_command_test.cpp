// "岚汐交通格式" builds its document from nothing: a missing blank template
// is not asked for; a run that gives no page leaves the open pile as it was
// and opens nothing; the print content is the report's all the same. (The
// runs themselves are tested from the main window.)
#include "reports/transport_report_command.h"

#include <gtest/gtest.h>

#include "document/veltor_doc.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "support/pile_files.h"
#include "support/recording_port.h"

namespace {

TEST(TransportReportCommand, NeedsNoBlankTemplate) {
    RecordingPort port;
    CVeltorDoc doc(DocumentRole::Private);
    doc.SetPort(port);
    doc.m_strFilePath = "/piles/P3.CHT";
    doc.SetModifiedFlag(true);
    doc.m_printSetup.printDataTable = 1;
    const testpile::PrivateTempFolder temp("transport-command-temp");
    port.fileListPrompts.push_back({"/piles/P1.CHP"});

    int switches = 0;
    const reports::ReportWindow window{[&] { ++switches; }, [&] { ++switches; }, nullptr, {}};
    EXPECT_TRUE(
        reports::RunTransportReport(doc, window).empty());
    for (const std::string& message : port.messages)
        EXPECT_NE(message, FormatMessage(msg::kTemplateMissing, {msg::kBlankTemplateName}));
    EXPECT_EQ(switches, 0);
    EXPECT_EQ(doc.m_strFilePath, "/piles/P3.CHT");
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
    EXPECT_EQ(doc.m_printSetup.printDataTable, 0);
    EXPECT_TRUE(port.openedFiles.empty());
}

}  // namespace
