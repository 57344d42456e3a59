#include "reports/multi_pile_commands.h"

#include <QApplication>
#include <QCursor>

#include "office/multi_pile_chongqing.h"
#include "office/multi_pile_guizhou.h"
#include "office/multi_pile_henan.h"
#include "office/multi_pile_hengwan.h"
#include "office/multi_pile_rail.h"
#include "office/multi_pile_regular.h"
#include "office/multi_pile_report.h"
#include "office/multi_pile_sichuan.h"
#include "platform/data_folder.h"

namespace reports {
namespace {

class WindowHost : public office::MultiPileHost {
public:
    explicit WindowHost(const ReportWindow& window) : m_window(window) {}

    bool enterOutputView() override {
        if (!m_window.enterOutputView) return false;
        m_window.enterOutputView();
        return true;
    }
    void returnFromOutputView() override {
        if (m_window.returnFromOutputView) m_window.returnFromOutputView();
    }
    void busy(bool working) override {
        if (working)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    }

private:
    const ReportWindow& m_window;
};

}  // namespace

std::string RunMultiPileCommand(CVeltorDoc& doc, office::MultiPileFormat& format,
                                const ReportWindow& window) {
    WindowHost host(window);
    return office::RunMultiPileReport(doc, host, format, platform::resourceFolder());
}

std::string RunRegularMultiPileReport(CVeltorDoc& doc, const ReportWindow& window) {
    office::RegularMultiPileReport format;
    return RunMultiPileCommand(doc, format, window);
}

std::string RunHenanMultiPileReport(CVeltorDoc& doc, const ReportWindow& window) {
    office::HenanMultiPileReport format;
    return RunMultiPileCommand(doc, format, window);
}

std::string RunChongqingMultiPileReport(CVeltorDoc& doc, const ReportWindow& window) {
    office::ChongqingMultiPileReport format;
    return RunMultiPileCommand(doc, format, window);
}

std::string RunRailMultiPileReport(CVeltorDoc& doc, const ReportWindow& window) {
    office::RailMultiPileReport format;
    return RunMultiPileCommand(doc, format, window);
}

std::string RunSichuanMultiPileReport(CVeltorDoc& doc, const ReportWindow& window) {
    office::SichuanMultiPileReport format;
    return RunMultiPileCommand(doc, format, window);
}

std::string RunHengwanPilesReport(CVeltorDoc& doc, const ReportWindow& window) {
    WindowHost host(window);
    office::HengwanPilesReport format;
    return office::RunTemplateReport(doc, host, format, platform::resourceFolder());
}

std::string RunGuizhouPilesReport(CVeltorDoc& doc, const ReportWindow& window) {
    WindowHost host(window);
    office::GuizhouPilesReport format;
    return office::RunTemplateReport(doc, host, format, platform::resourceFolder());
}

}  // namespace reports
