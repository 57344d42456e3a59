// Writes the report templates the program ships: the blank document
// NULL_WORD.docx and the multi-pile report templates (report_templates/).
// The output is the same bytes on every run (fixed member order and zip
// dates), so the shipped files can be compared with a fresh generation.
//
//   make_report_templates <output folder>
#include <filesystem>
#include <iostream>
#include <string>

#include "platform/atomic_write.h"
#include "report_templates/templates.h"

int main(int argc, char** argv) {
    using namespace templates;
    if (argc != 2) {
        std::cerr << "usage: make_report_templates <output folder>\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const struct {
        const char* name;
        Body body;
    } shipped[] = {
        {"NULL_WORD.docx", Body()},
        {"基桩超声波透射法检测报告(2012-12-5).docx", regularReport()},
        {"基桩超声波透射法检测报告(河南格式)(2014-08-25).docx", henanReport()},
        {"基桩超声波透射法检测报告(重庆格式)(2014-11-14).docx", chongqingReport()},
        {"基桩超声波透射法检测报告(汐湾轨道)(2015-03-04).docx", railReport()},
        {"基桩超声波透射法检测报告(四川公路格式)(2015-03-30).docx", sichuanReport()},
        {"基桩超声波透射法检测报告(贵州报告格式)(2017-08-08).docx", guizhouReport()},
        {"基桩超声波透射法检测报告(衡湾高速格式)(2017-08-08).docx", hengwanReport()},
    };
    for (const auto& entry : shipped) {
        const std::string bytes = docx::zipPackage(package(entry.body));
        const PendingWrite write{(folder / entry.name).string(), bytes, "write failed"};
        writeFilesAtomically({&write, 1});
    }
    return 0;
}
