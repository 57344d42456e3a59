/*
 * Fills a Word template with cover fields, value ranges, class shares and a table of piles with
 * their sections. firstPile writes what the first pile and the run already tell; eachPile widens
 * the diameter, length and date ranges held in the object and inserts the pile's rows right under
 * the bookmark's row. closing writes the ranges and class figures, which are complete only after
 * the last pile. The ranges are not reset here, so a second report with the same object would
 * start from the first one's limits.
 */
#include "office/multi_pile_hengwan.h"

#include <algorithm>
#include <ctime>
#include <initializer_list>
#include <numeric>
#include <utility>

#include "document/veltor_doc.h"
#include "model/instrument_model.h"
#include "office/section_pair_name.h"
#include "platform/messages.h"
#include "platform/numbers.h"

namespace office {
namespace {

constexpr std::string_view kPileTablePlace = "CountTable";
constexpr std::string_view kHengwanReportPlace = "ResultPicture";
constexpr std::string_view kMaker = "澄屿声测科技有限公司";
// The pile's own columns, merged over its rows, and the section columns.
constexpr std::array<int, 9> kHengwanPileColumns = {1, 2, 3, 4, 5, 9, 10, 11, 12};
// The three section columns 6 to 8 fill the gap between 5 and 9 in the pile columns above; the two
// lists must not overlap, or merging would join section cells.
constexpr int kFirstSectionColumn = 6;

// The first ten characters of a date text (the time part left out).
std::string_view firstCharacters(std::string_view text, int count) {
    // Counts UTF-8 characters, not bytes: after each lead byte the inner loop skips the
    // continuation bytes (10xxxxxx), so a three-byte Chinese character counts once and is never
    // cut. A shorter text comes back whole. The result views the caller's text and must not
    // outlive it.
    size_t at = 0;
    for (int n = 0; n < count && at < text.size(); ++n) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    }
    return text.substr(0, at);
}

// Month and day are padded with a space, not a zero: month 3 prints as " 3".
std::string hengwanReportDate() {
    const CalendarDate today = TodayDate();
    return platform::formatC("%4d年%2d月%2d日", today.year, today.month, today.day);
}

}  // namespace

// Whole percentages that add up to 100, by largest remainder. Each share is first rounded down,
// then the missing points go one each to the classes with the largest remainders. Counts 2, 1, 0,
// 0 give 66 and 33 with remainders 2 and 1, so the first class gets the missing point: 67, 33, 0,
// 0. Without piles all shares stay 0, which also avoids dividing by zero.
std::array<int, 4> ClassPercentages(const std::array<int, 4>& counts) {
    std::array<int, 4> shares{};
    const int total = std::accumulate(counts.begin(), counts.end(), 0);
    if (total <= 0) return shares;
    int given = 0;
    for (size_t k = 0; k < 4; ++k) given += shares[k] = counts[k] * 100 / total;
    std::array<size_t, 4> order = {0, 1, 2, 3};
    // The stable sort settles ties in favour of the earlier class: counts 1, 1, 1, 0 give 34, 33,
    // 33, 0.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return counts[a] * 100 % total > counts[b] * 100 % total;
    });
    // One pass is enough: the points missing are the sum of the remainders divided by total, and
    // each remainder is below total, so more classes have a remainder than points are missing. An
    // empty class never gets a point.
    for (size_t k : order)
        if (given < 100 && counts[k] > 0 && counts[k] * 100 % total != 0) ++shares[k], ++given;
    return shares;
}

HengwanPileTexts HengwanPileRow(const PileHeaderRecord& h, const SectionSet& sections,
                                int tubeSymbols) {
    HengwanPileTexts texts;
    // The order is fixed by eachPile, which writes these seven texts to columns 2 to 5 and 9 to
    // 11. The record holds the diameter in mm, so 1200 prints as 1.20.
    texts.pile = {h.m_strPileNo,   platform::formatC("%.2f", h.m_fDiameter / 1000.0f),  // m
                  h.m_strPileType, platform::formatC("%.2f", h.m_fPileLength),
                  h.m_strDate,     MakeConclusion(h, sections),
                  h.m_strIntegrity};
    // The name is built from the slot, not from the count of shown sections, so a hidden or absent
    // section does not shift the names after it. sections must have kSectionCount entries.
    for (int slot = 0; slot < kSectionCount; ++slot) {
        const CSamList* section = sections[static_cast<size_t>(slot)];
        if (!section || !section->m_bShown) continue;
        texts.sections.push_back({SectionPairName(*section, slot, tubeSymbols, h),
                                  platform::formatC("%.2f", section->m_fVavg),
                                  platform::formatC("%.2f", section->m_fAavg)});
    }
    return texts;
}

std::string_view HengwanPilesReport::templateName() const { return msg::kHengwanTemplateName; }

std::string_view HengwanPilesReport::reportStem() const {
    return "基桩超声波透射法检测报告(衡湾高速格式)";
}

std::vector<std::string_view> HengwanPilesReport::templateBookmarks() {
    return {"ProNameBigTitle",  "HeTong",
            "BaogaoRiQi",       "GongChengMingChengTitle",
            "ProName",          "GongChengDiDian",
            "JianSheDanWei",    "ShiGongDanWei",
            "JianLiDanWei",     "ZhuangXing",
            "ZhuangJin",        "YanTuCheng",
            "QiangDuDengJi",    "ZhuangZongShu",
            "JianCheZhuangShu", "ZhuangChang",
            "ShiGongRiQi",      "JianCheRiQi",
            "SheBeiMingCheng",  "SheBeiBianHao",
            "JiaoZhunRiQi",     "ShenChanChangeJia",
            "ProNameResult",    "PileNum",
            "PileNum2",         "PileNum3",
            "WanZhengBi",       "TwoPiles",
            "TwoPilesBi",       "ThreePiles",
            "ThreePilesBi",     "FourPiles",
            "FourPilesBi",      "TuPianShu",
            kPileTablePlace,    kHengwanReportPlace};
}

std::string_view HengwanPilesReport::pastePlace() const { return kHengwanReportPlace; }

void HengwanPilesReport::firstPile(MultiPileRun& run, ReportPile& set) {
    const PileHeaderRecord& h = set.header;
    // The number of piles to report, as the exported count is not final at this point.
    const std::string piles = IntegerText(run.pilesToReport);
    for (const auto& [bookmark, text] :
         std::initializer_list<std::pair<std::string_view, std::string>>{
             {"ProNameBigTitle", h.m_strSite},
             {"BaogaoRiQi", hengwanReportDate()},
             {"GongChengMingChengTitle", h.m_strSite},
             {"ProName", h.m_strSite},
             {"JianLiDanWei", h.m_strSupervisor},
             {"ZhuangXing", h.m_strPileType},
             {"QiangDuDengJi", h.m_strStrength},
             {"JianCheZhuangShu", piles},
             {"SheBeiMingCheng", PrintedInstrumentModel(h, run.doc.m_printSetup.instrumentModel)},
             {"SheBeiBianHao", h.m_strDeviceNo},
             {"ShenChanChangeJia", std::string(kMaker)},
             {"ProNameResult", h.m_strSite},
             {"PileNum", piles},
             {"PileNum2", piles}})
        run.report.setBookmarkText(bookmark, text);
}

// Takes one pile into the ranges that rangeTexts prints at the end.
void HengwanPilesReport::takeRanges(const PileHeaderRecord& h) {
    // The first value opens the range as both limits, later ones can only widen it: 1200, 1000,
    // 1500 end as 1000 to 1500.
    const auto widen = [](std::optional<Range>& range, float value) {
        if (!range) range = Range{value, value};
        range->low = std::min(range->low, value);
        range->high = std::max(range->high, value);
    };
    widen(m_diameter, h.m_fDiameter);
    widen(m_length, h.m_fPileLength);
    // An invalid day compares with nothing, so it never replaces a limit.
    const auto stretch = [](std::optional<DayRange>& range, const CalendarDate& day) {
        if (!range) {
            range = DayRange{day, day};
            return;
        }
        if (CompareDays(range->first, day) == std::strong_ordering::greater) range->first = day;
        if (CompareDays(range->last, day) == std::strong_ordering::less) range->last = day;
    };
    stretch(m_testDates, ParseDateString(firstCharacters(h.m_strDate, 10)));
    stretch(m_pourDates, ParseDateString(firstCharacters(h.m_strPourDate, 10)));
}

// Diameter, length, pour dates, test dates: closing picks the texts by these positions. A range
// that no pile has opened leaves its text empty. The diameters are joined by a comma, the lengths
// by a hyphen, as in "1.00,1.50" and "20.00-35.50".
std::array<std::string, 4> HengwanPilesReport::rangeTexts() const {
    std::array<std::string, 4> texts;
    if (m_diameter)
        texts[0] = platform::formatC("%.2f,%.2f", m_diameter->low / 1000.0f,  // in m
                                     m_diameter->high / 1000.0f);
    if (m_length) texts[1] = platform::formatC("%.2f-%.2f", m_length->low, m_length->high);
    if (m_pourDates)
        texts[2] = FormatDate(m_pourDates->first) + "-" + FormatDate(m_pourDates->last);
    if (m_testDates)
        texts[3] = FormatDate(m_testDates->first) + "-" + FormatDate(m_testDates->last);
    return texts;
}

void HengwanPilesReport::eachPile(MultiPileRun& run, ReportPile& set) {
    docx::TemplateDocument& doc = run.report;
    // Before the bookmark test, so that a pile counts in the ranges even when the table's place is
    // not found.
    takeRanges(set.header);
    const std::optional<docx::CellAddress> at = doc.bookmarkCell(kPileTablePlace);
    if (!at) return;
    const HengwanPileTexts texts =
        HengwanPileRow(set.header, set.pointers(), run.doc.m_printSetup.tubeSymbols);
    // A pile without a shown section still gets a row of its own.
    const int rows = std::max<int>(1, static_cast<int>(texts.sections.size()));
    // The bookmark's row stays where it is and the new rows open right below it, so the newest
    // pile stands on top. With the bookmark in row 2 and three sections, the pile takes rows 3 to
    // 5.
    const int top = at->row + 1, bottom = at->row + rows;
    doc.insertRowsBelow(at->table, at->row, rows);
    for (size_t j = 0; j < texts.sections.size(); ++j)
        for (int c = 0; c < 3; ++c)
            doc.setCellText(at->table, top + static_cast<int>(j), kFirstSectionColumn + c,
                            texts.sections[j][static_cast<size_t>(c)]);
    // Counts down to match that order: of five piles the first exported gets 5 and the fifth gets
    // 1.
    const int sequence = run.pilesToReport - (run.pilesExported - 1);
    // Entry 0 is the sequence number and entries 1 to 7 take texts.pile[0] to [6]. Entry 8, column
    // 12, is merged like the others but gets no text.
    for (size_t q = 0; q < kHengwanPileColumns.size(); ++q) {
        const int column = kHengwanPileColumns[q];
        if (bottom > top) doc.merge(at->table, top, column, bottom, column);
        if (q == 0)
            doc.setCellText(at->table, top, column, IntegerText(sequence));
        else if (q < 8)
            doc.setCellText(at->table, top, column, texts.pile[q - 1]);
    }
    // Keeps the pile's merged block from being split over two pages.
    doc.keepRowsTogether(at->table, top, bottom);
}

void HengwanPilesReport::closing(MultiPileRun& run) {
    docx::TemplateDocument& doc = run.report;
    // Written before the column fitting below, which has to see the final texts of the table that
    // holds them.
    const std::array<std::string, 4> ranges = rangeTexts();
    doc.setBookmarkText("ZhuangJin", ranges[0]);
    doc.setBookmarkText("ZhuangChang", ranges[1]);
    doc.setBookmarkText("ShiGongRiQi", ranges[2]);
    doc.setBookmarkText("JianCheRiQi", ranges[3]);
    // The tables of the ranges, the instrument and the piles.
    for (const std::string_view place :
         std::initializer_list<std::string_view>{"JianCheRiQi", "SheBeiBianHao", kPileTablePlace})
        FitTableColumnsAt(run, place);
    const std::array<int, 4> shares = ClassPercentages(run.classCounts);
    // In the order of run.classCounts, each class with the place of its count and the place of its
    // percentage; the loop below pairs them by index.
    constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kPlaces = {{
        {"PileNum3", "WanZhengBi"},
        {"TwoPiles", "TwoPilesBi"},
        {"ThreePiles", "ThreePilesBi"},
        {"FourPiles", "FourPilesBi"},
    }};
    for (size_t k = 0; k < kPlaces.size(); ++k) {
        doc.setBookmarkText(kPlaces[k].first, IntegerText(run.classCounts[k]));
        doc.setBookmarkText(kPlaces[k].second, IntegerText(shares[k]));
    }
    // After all the texts and column widths, since these can still change where pages end.
    CorrectSectionPageBreaks(run, 4);
}

}  // namespace office
