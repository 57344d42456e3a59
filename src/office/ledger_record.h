#pragma once
// One row of the test ledger: the identification of a pile and its test, and
// for every section in use its name, tube spacing and six statistics of the
// velocity and amplitude curves. Filled from one file's header and
// sections; the ledger sheet writes a list of them.
#include <array>
#include <string>
#include <vector>

#include "files/crs_hl_file.h"  // SectionPointers
#include "model/pile_header_record.h"

class CAlgorithm;

struct LedgerSection {
    std::string name;            // heads the section's column group
    float spacing = 0.0f;        // m, "孔口间距(m)"
    bool hasStatistics = false;  // the analysed range held points
    float speedMean = 0.0f;      // km/s, "V平均"
    float ampMean = 0.0f;        // dB, "A平均"
    float speedStdDev = 0.0f;    // km/s, "V标准差"
    float ampStdDev = 0.0f;      // dB, "A标准差"
    float speedCritical = 0.0f;  // km/s, "V临界"
    float ampCritical = 0.0f;    // dB, "A临界"
};

// What the statistics of a ledger take from the program's settings.
struct LedgerSettings {
    CAlgorithm* algorithm = nullptr;  // the selected judgement standard
    int tubeSymbols = 0;              // section names: 0 "1-2", 1 "A-B", 2 "a-b"
    std::string instrumentModel;      // for piles that name no model of their own
};

class LedgerRecord {
public:
    std::string m_strTestDate;    // "测试日期", as stored
    std::string m_strPileNo;      // "试桩编号"
    float m_fDiameter = 0.0f;     // mm, "桩径" (shown in m beside the lengths)
    std::string m_strPourDate;    // "成桩日期", as stored
    float m_fPileLength = 0.0f;   // m, "设计桩长"
    float m_fTestedDepth = 0.0f;  // m, "测试孔深" (the tested hole depth)
    std::string m_strTester;      // "测试人员"
    std::string m_strInstrument;  // "仪器编号"
    std::string m_strPileType;    // "桩类型"
    // "备注": the notes on the sections' points without a picked arrival
    // (UnpickedPointsNote), one after the other; empty when all are picked.
    std::string m_strNotes;
    int m_nSections = 0;  // entries in use, 0..18
    std::array<LedgerSection, kSectionCount> m_sections;

    // The texts of the row's 7n + 11 cells in column order: identification,
    // an empty "测试部位", the spacings of sections 0..n-1, their six
    // statistics each ("%.2f"), then tester, instrument, pile type and the
    // notes. Cells
    // of sections the row lacks, statistics of a section without analysed
    // points and the standards' failure codes are empty texts.
    std::vector<std::string> FormatCells(int n) const;
};

// Fills the record from a pile: the identification from the header, one
// entry per section in use (slot order). The sections' velocity and
// amplitude curves are rebuilt; the statistics cover each analysed range on
// JudgementBasis.
void FillLedgerRecord(LedgerRecord& record, const PileHeaderRecord& header,
                      SectionPointers sections, const LedgerSettings& settings);
