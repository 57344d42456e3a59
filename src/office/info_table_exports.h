#pragma once
// The commands of "信息表导出" that write a Word table of many piles: the
// summary table, the Guangdong preliminary table, the railway interim
// report and the information tables formats 1 to 4, Shenzhen and Guizhou.
// Each lets the user choose result files, reads them one after another
// (the open pile takes no part), writes one document with the table's
// writer and opens it. A file that opening would refuse gives one message
// naming it and adds no rows; the others go on. When no file is read, no
// document is written and a message says so.
class CVeltorDoc;

namespace office {

// "超声波法检测结果汇总表": refused with msg::kSummaryRefused while the open
// pile's standard is 7 or 10. The project line comes from the first file
// read; rows carry the files' places in the list; the signature line ends it.
void OnExportSummaryTable(CVeltorDoc& doc);
// "广东格式": piles numbered 1, 2, … over the files read; the note under the
// table when a pile was written.
void OnExportPreliminaryTable(CVeltorDoc& doc);
// "澜轨格式": heading and signature block from the open pile, rows without
// numbers for the files.
void OnExportInterimReport(CVeltorDoc& doc);

// "格式1" … "格式4", "深圳格式", "贵州格式": rows numbered by the files'
// places in the list. Formats 3, Shenzhen and Guizhou take the project of
// the first pile written for their heading.
void OnExportInfoTable1(CVeltorDoc& doc);
void OnExportInfoTable2(CVeltorDoc& doc);
void OnExportInfoTable3(CVeltorDoc& doc);
void OnExportInfoTable4(CVeltorDoc& doc);
void OnExportInfoTableShenzhen(CVeltorDoc& doc);
void OnExportInfoTableGuizhou(CVeltorDoc& doc);

}  // namespace office
