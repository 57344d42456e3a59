#pragma once
// The ledger sheet: two head rows and one row per ledger record. With N the
// largest section count of the records, it has 7N + 11 columns: seven of
// identification (A..G), N tube spacings under "孔口间距(m)", N groups of
// six statistics headed by the section names, and four trailing columns
// (the last, "备注", says which sections have points without a pick).
// The section names come from the first record with N sections.
#include <vector>

#include "office/ledger_record.h"

namespace platform {
class XlsxSheet;
}

struct LedgerLayout {
    int sections = 0;    // N
    int patternRow = 0;  // the record whose names head the section groups

    int Columns() const { return 7 * sections + 11; }
    // 0-based first columns of the groups.
    int SpacingColumn(int k) const { return 7 + k; }
    int StatisticsColumn(int k) const { return sections + 7 + 6 * k; }
    int TrailingColumn() const { return 7 * sections + 7; }
};

LedgerLayout PlanLedger(const std::vector<LedgerRecord>& rows);

// Writes the heads and rows: the heads merged over both head rows (the span
// head and each group head over their columns; a span head cut by a page
// start heads each page's part), centred, thin borders, red
// fill on "测试日期", "测试部位", "成桩日期" and the trailing heads; each row
// centred with borders, dates as dates ("yyyy/m/d"), numbers as numbers
// ("0.00_ "), identification texts as text. It prints on landscape A4 at
// 75 % (8.25 pt text), as many pages across as the groups need, the head
// rows and the columns naming the pile on each. Needs at least one record.
void WriteLedgerSheet(platform::XlsxSheet& sheet, const std::vector<LedgerRecord>& rows);
