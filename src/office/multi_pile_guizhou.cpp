#include "office/multi_pile_guizhou.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "document/veltor_doc.h"
#include "model/instrument_model.h"
#include "platform/messages.h"
#include "platform/numbers.h"

namespace office {
namespace {

constexpr std::string_view kConclusionPlace = "JieLunTable1";
constexpr std::string_view kResultPlace = "JieLunTable2";
constexpr std::string_view kGuizhouReportPlace = "ResultPicture";
constexpr std::string_view kRemark = "各声测剖面每个测点波形正常，声速、波幅均大于临界值";

// A shown value under its critical value. The critical values come from the
// result file to three decimals, so a point at the mean of a uniform
// section (4.1996 beside 4.200) is compared at that precision.
bool belowCritical(float value, float critical) {
    return std::lround(value * 1000.0) < std::lround(critical * 1000.0);
}

// No marked defect and no point of the analysed ranges of the shown
// sections below the section's velocity or amplitude critical value.
bool everyPointSound(const SectionSet& sections) {
    for (const CSamList* section : sections) {
        if (!section || !section->m_bShown) continue;
        for (int k = 0; k < 5; ++k)
            if (section->m_fDefect[k] != -1.0f) return false;
        const int last = std::min(section->m_nLastPoint, section->GetCount() - 1);
        for (int i = std::max(0, section->m_nFirstPoint); i <= last; ++i) {
            const CSamNode* node = section->m_nodes[static_cast<size_t>(i)].get();
            if (!node->HasWave()) continue;
            if (belowCritical(section->GetVelocity(node), section->m_fVc) ||
                belowCritical(section->GetAmplitudeDb(node), section->m_fAc))
                return false;
        }
    }
    return true;
}

}  // namespace

std::string_view GuizhouPilesReport::templateName() const { return msg::kGuizhouTemplateName; }

std::string_view GuizhouPilesReport::reportStem() const {
    return "基桩超声波透射法检测报告(贵州报告格式)";
}

std::vector<std::string_view> GuizhouPilesReport::templateBookmarks() {
    return {"BaoGaoBianHao",  "GongChengMingChen", "WeiTuoDanWei",   "ProjectNameTitle",
            "ProjectName1",   "WeiTuoDanWei1",     "ShiGongDanWei1", "JianCheShuLiang1",
            "JianCheDiDian1", "JianCheShiJian1",   "YiqiXingHao1",   "SheBeiBianHao1",
            kConclusionPlace, "PileCount1",        "PileCount2",     "PileCount3",
            "PileCount4",     "PileCount5",        kResultPlace,     kGuizhouReportPlace};
}

std::array<std::string, 6> GuizhouConclusionRow(const PileHeaderRecord& h,
                                                const SectionSet& sections) {
    return {h.m_strPileNo,
            platform::formatC("%.2f", h.m_fDiameter / 1000.0f),  // the record holds mm
            platform::formatC("%.2f", h.m_fPileLength),
            h.m_strStrength,
            MakeConclusion(h, sections),
            h.m_strIntegrity};
}

std::array<std::string, 8> GuizhouResultRow(const PileHeaderRecord& h, const SectionSet& sections) {
    float testedLength = h.m_fTestedLength;
    float velocity = 0.0f, amplitude = 0.0f;
    int counted = 0;
    for (const CSamList* section : sections) {
        if (!section || !section->m_bShown) continue;
        // A first section without a wave in its range keeps the stored length.
        if (counted == 0)
            if (const std::optional<float> length = TestedLengthOf(*section))
                testedLength = *length;
        // What the file stores was judged: the reading restated only what
        // was not this program's.
        velocity += section->m_fVavg;
        amplitude += section->m_fAavg;
        ++counted;
    }
    const auto mean = [&](float sum) {
        return counted ? platform::formatC("%.2f", sum / static_cast<float>(counted))
                       : std::string();
    };
    return {h.m_strPileNo,
            platform::formatC("%.2f", h.m_fPileLength),
            platform::formatC("%.2f", testedLength),
            h.m_strPourDate,
            h.m_strDate,
            mean(velocity),
            mean(amplitude),
            everyPointSound(sections) ? WithUnpickedPointsText(std::string(kRemark), h, sections)
                                      : MakeConclusion(h, sections)};
}

std::string_view GuizhouPilesReport::pastePlace() const { return kGuizhouReportPlace; }

void GuizhouPilesReport::firstPile(MultiPileRun& run, ReportPile& set) {
    const PileHeaderRecord& h = set.header;
    for (const auto& [bookmark, text] :
         std::initializer_list<std::pair<std::string_view, std::string>>{
             {"GongChengMingChen", h.m_strSite},
             {"WeiTuoDanWei", h.m_strClient},
             {"ProjectNameTitle", h.m_strSite},
             {"ProjectName1", h.m_strSite},
             {"WeiTuoDanWei1", h.m_strClient},
             {"JianCheShuLiang1", IntegerText(run.pilesToReport)},
             {"JianCheShiJian1", h.m_strDate},
             {"YiqiXingHao1", PrintedInstrumentModel(h, run.doc.m_printSetup.instrumentModel)},
             {"SheBeiBianHao1", h.m_strDeviceNo},
             {"PileCount1", IntegerText(run.pilesToReport)}})
        run.report.setBookmarkText(bookmark, text);
}

void GuizhouPilesReport::eachPile(MultiPileRun& run, ReportPile& set) {
    docx::TemplateDocument& doc = run.report;
    const SectionSet sections = set.pointers();
    // The conclusion row: the last file to report writes into the bookmark's
    // row, every earlier one into a new row right below it.
    if (const std::optional<docx::CellAddress> at = doc.bookmarkCell(kConclusionPlace)) {
        int row = at->row;
        if (run.filesTaken < run.pilesToReport) {
            doc.insertRowsBelow(at->table, row, 1);
            ++row;
        }
        const std::array<std::string, 6> texts = GuizhouConclusionRow(set.header, sections);
        for (int k = 0; k < 6 && at->column - k >= 1; ++k)
            doc.setCellText(at->table, row, at->column - k, texts[static_cast<size_t>(5 - k)]);
    }
    // The result row: always the new row 2, numbered N - piles done before.
    if (const std::optional<docx::CellAddress> at = doc.bookmarkCell(kResultPlace)) {
        doc.insertRowsBelow(at->table, at->row, 1);
        const int sequence = run.pilesToReport - (run.pilesExported - 1);
        const std::array<std::string, 8> texts = GuizhouResultRow(set.header, sections);
        doc.setCellText(at->table, at->row + 1, 1, IntegerText(sequence));
        for (int k = 0; k < 8; ++k)
            doc.setCellText(at->table, at->row + 1, k + 2, texts[static_cast<size_t>(k)]);
    }
}

void GuizhouPilesReport::failedFile(MultiPileRun& run) {
    // The row kept for the last pile stays empty: it goes.
    if (run.filesTaken != run.pilesToReport) return;
    if (const std::optional<docx::CellAddress> at = run.report.bookmarkCell(kConclusionPlace))
        run.report.deleteRow(at->table, at->row);
}

void GuizhouPilesReport::closing(MultiPileRun& run) {
    // The conclusion table lost its bookmark with its row when the last file failed.
    for (std::string_view place : {kConclusionPlace, kResultPlace})
        if (run.report.hasBookmark(place))
            if (const std::optional<docx::CellAddress> at = run.report.bookmarkCell(place))
                FitTableColumns(run, at->table);
    for (size_t k = 0; k < kIntegrityClasses.size(); ++k)
        run.report.setBookmarkText("PileCount" + std::to_string(k + 2),
                                   IntegerText(run.classCounts[k]));
    CorrectSectionPageBreaks(run, 4);
}

}  // namespace office
