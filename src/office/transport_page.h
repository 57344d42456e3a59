#pragma once
// The pages of the transport client's single-pile report ("岚汐交通格式"):
// every page opens with three centred heading lines (the testing body, the
// title and the report-number line with the pile's page count) above the
// page table of the editable Word report. The reports of several piles
// follow one another in one document, each numbered from its first page.
#include <string>

#include "office/word_report.h"

namespace office {

// The print mode whose page header the transport pages carry.
inline constexpr int kTransportPrintMode = 4;

// "报告编号：" + 31 blanks + "共<pages>页 第<page>页"; `page` counts from 1.
std::string TransportNumberLine(int pages, int page);

// The three heading lines of a page, each centred: the body's name in 18 pt,
// the title in 20 pt bold, the number line in 11 pt. The cursor is left in
// an empty paragraph after them, where the page table goes.
void WriteTransportHeading(WordReport& report, int pages, int page);

// Before the first page of a pile: when the document already holds an
// earlier pile's pages, a section break, so this pile starts on a page of
// its own.
void BeginTransportPile(WordReport& report);

}  // namespace office
