// Writes the report templates the program ships: the blank document
// NULL_WORD.docx and the multi-pile report templates of the regular and the
// Henan formats.
// The output is the same bytes on every run (fixed member order and zip
// dates), so the shipped files can be compared with a fresh generation.
//
//   make_report_templates <output folder>
#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/atomic_write.h"
#include "platform/docx_package.h"
#include "platform/xml_text.h"

namespace {

constexpr std::string_view kDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view kRelationshipType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// A4 portrait, margins 2.54 cm top and bottom, 3.17 cm left and right.
constexpr std::string_view kSection =
    "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" w:right=\"1800\" "
    "w:bottom=\"1440\" w:left=\"1800\" w:header=\"851\" w:footer=\"992\" w:gutter=\"0\"/>"
    "</w:sectPr>";
constexpr int kTextWidth = 11906 - 2 * 1800;

// Builds a main part; bookmark ids count from 0 in document order.
class Body {
public:
    std::string text(std::string_view text) const {
        return "<w:r><w:t xml:space=\"preserve\">" + docx::xmlText(text) + "</w:t></w:r>";
    }
    std::string bookmark(std::string_view name, std::string_view placeholder = {}) {
        const std::string id = std::to_string(m_nextId++);
        return "<w:bookmarkStart w:id=\"" + id + "\" w:name=\"" + docx::xmlText(name) + "\"/>" +
               (placeholder.empty() ? std::string() : text(placeholder)) +
               "<w:bookmarkEnd w:id=\"" + id + "\"/>";
    }
    // A bookmark over several blocks: its start here, its end by id later.
    std::string bookmarkStart(std::string_view name, int& id) {
        id = m_nextId++;
        return "<w:bookmarkStart w:id=\"" + std::to_string(id) + "\" w:name=\"" +
               docx::xmlText(name) + "\"/>";
    }
    std::string bookmarkEnd(int id) const {
        return "<w:bookmarkEnd w:id=\"" + std::to_string(id) + "\"/>";
    }
    std::string pageBreakRun() const { return "<w:r><w:br w:type=\"page\"/></w:r>"; }
    void paragraph(const std::string& content, std::string_view style = {}, bool centred = false) {
        m_xml += "<w:p>";
        if (!style.empty() || centred) {
            m_xml += "<w:pPr>";
            if (!style.empty()) m_xml += "<w:pStyle w:val=\"" + std::string(style) + "\"/>";
            if (centred) m_xml += "<w:jc w:val=\"center\"/>";
            m_xml += "</w:pPr>";
        }
        m_xml += content + "</w:p>";
    }
    void pageBreak() { m_xml += "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>"; }
    void sectionBreak() { m_xml += "<w:p><w:pPr>" + std::string(kSection) + "</w:pPr></w:p>"; }
    // A table of contents field, to be filled by the word processor.
    void contents() {
        m_xml +=
            "<w:p><w:r><w:fldChar w:fldCharType=\"begin\" w:dirty=\"true\"/></w:r><w:r>"
            "<w:instrText xml:space=\"preserve\"> TOC \\o \"1-2\" \\h \\z \\u </w:instrText></w:r>"
            "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" +
            text("（目录在打开文档时更新）") +
            "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>";
    }
    // A table of single cells `widths` wide (twips); each row lists the
    // cells' contents (run markup).
    void table(const std::vector<int>& widths, const std::vector<std::vector<std::string>>& rows) {
        m_xml +=
            "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:jc w:val=\"center\"/>"
            "<w:tblBorders>";
        for (std::string_view side : {"top", "left", "bottom", "right", "insideH", "insideV"})
            m_xml += "<w:" + std::string(side) +
                     " w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"/>";
        m_xml += "</w:tblBorders><w:tblLayout w:type=\"fixed\"/></w:tblPr><w:tblGrid>";
        for (int width : widths) m_xml += "<w:gridCol w:w=\"" + std::to_string(width) + "\"/>";
        m_xml += "</w:tblGrid>";
        for (const auto& row : rows) {
            m_xml += "<w:tr><w:trPr><w:trHeight w:val=\"454\"/></w:trPr>";
            for (size_t c = 0; c < widths.size(); ++c) {
                m_xml += "<w:tc><w:tcPr><w:tcW w:w=\"" + std::to_string(widths[c]) +
                         "\" w:type=\"dxa\"/><w:vAlign w:val=\"center\"/></w:tcPr>"
                         "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr>" +
                         (c < row.size() ? row[c] : std::string()) + "</w:p></w:tc>";
            }
            m_xml += "</w:tr>";
        }
        m_xml += "</w:tbl>";
    }

    std::string part() const {
        return std::string(kDeclaration) +
               "<w:document "
               "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
               "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
               "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/"
               "wordprocessingDrawing\" "
               "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
               "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
               "<w:body>" +
               m_xml + "<w:p/>" + std::string(kSection) + "</w:body></w:document>";
    }

private:
    std::string m_xml;
    int m_nextId = 0;
};

std::string styles() {
    std::string out(kDeclaration);
    out +=
        "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Times New Roman\" "
        "w:hAnsi=\"Times New Roman\" w:eastAsia=\"宋体\" w:cs=\"Times New Roman\"/>"
        "<w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/><w:lang w:val=\"en-US\" w:eastAsia=\"zh-CN\"/>"
        "</w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:after=\"0\" w:line=\"360\" "
        "w:lineRule=\"auto\"/></w:pPr></w:pPrDefault></w:docDefaults>"
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name "
        "w:val=\"Normal\"/>"
        "</w:style>";
    const auto heading = [&](int level, int halfPoints) {
        const std::string n = std::to_string(level);
        out += "<w:style w:type=\"paragraph\" w:styleId=\"Heading" + n +
               "\"><w:name w:val=\"heading " + n +
               "\"/><w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:qFormat/><w:pPr>"
               "<w:keepNext/><w:spacing w:before=\"240\" w:after=\"120\"/><w:outlineLvl w:val=\"" +
               std::to_string(level - 1) +
               "\"/></w:pPr><w:rPr><w:rFonts w:eastAsia=\"黑体\"/><w:b/>"
               "<w:sz w:val=\"" +
               std::to_string(halfPoints) + "\"/></w:rPr></w:style>";
    };
    heading(1, 32);
    heading(2, 28);
    out +=
        "<w:style w:type=\"paragraph\" w:styleId=\"Title\"><w:name w:val=\"Title\"/>"
        "<w:basedOn w:val=\"Normal\"/><w:pPr><w:jc w:val=\"center\"/><w:spacing w:before=\"480\" "
        "w:after=\"480\"/></w:pPr><w:rPr><w:rFonts w:eastAsia=\"黑体\"/><w:b/><w:sz w:val=\"44\"/>"
        "</w:rPr></w:style>"
        "<w:style w:type=\"table\" w:default=\"1\" w:styleId=\"TableNormal\">"
        "<w:name w:val=\"Normal Table\"/></w:style></w:styles>";
    return out;
}

std::vector<docx::PackageMember> package(const Body& body) {
    const std::string types =
        std::string(kDeclaration) +
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
        "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
        "<Override PartName=\"/word/styles.xml\" ContentType=\"application/"
        "vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
        "<Override PartName=\"/word/settings.xml\" ContentType=\"application/"
        "vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/></Types>";
    const std::string packageRels =
        std::string(kDeclaration) +
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"" +
        std::string(kRelationshipType) +
        "officeDocument\" Target=\"word/document.xml\"/></Relationships>";
    const std::string documentRels =
        std::string(kDeclaration) +
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rIdStyles\" Type=\"" +
        std::string(kRelationshipType) +
        "styles\" Target=\"styles.xml\"/><Relationship Id=\"rIdSettings\" Type=\"" +
        std::string(kRelationshipType) + "settings\" Target=\"settings.xml\"/></Relationships>";
    const std::string settings =
        std::string(kDeclaration) +
        "<w:settings xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<w:defaultTabStop w:val=\"420\"/><w:compat><w:doNotBreakWrappedTables/></w:compat>"
        "</w:settings>";
    return {{"[Content_Types].xml", types},     {"_rels/.rels", packageRels},
            {"word/document.xml", body.part()}, {"word/_rels/document.xml.rels", documentRels},
            {"word/styles.xml", styles()},      {"word/settings.xml", settings}};
}

// The regular multi-pile report: cover, contents, the report's text with
// its fields, the preliminary results, the pasted single-pile reports, the
// pile list and the field record.
Body regularReport() {
    Body b;
    b.paragraph(b.bookmark("工程名称1"), "Title");
    b.paragraph(b.text("基桩超声波透射法检测报告"), "Title");
    b.paragraph(b.text("委托单位：") + b.bookmark("委托单位1"), {}, true);
    b.paragraph(b.text("检测单位：") + b.bookmark("检测单位1"), {}, true);
    b.paragraph(b.text("报告日期：") + b.bookmark("当前日期1"), {}, true);
    b.pageBreak();
    b.paragraph(b.text("目  录"), {}, true);
    b.contents();
    b.pageBreak();

    b.paragraph(b.text("一、工程概况"), "Heading1");
    const int half = kTextWidth / 4;
    b.table(
        {half, half, half, half},
        {{b.text("工程名称"), b.bookmark("工程名称2"), b.text("委托单位"), b.bookmark("委托单位2")},
         {b.text("监理单位"), b.bookmark("监理单位1"), b.text("桩类型"), b.bookmark("桩类型1")},
         {b.text("设计桩长(m)"), b.bookmark("设计桩长1"), b.text("桩径(mm)"), b.bookmark("桩径1")},
         {b.text("砼设计强度等级"), b.bookmark("砼设计强度等级1"), b.text("桩顶标高(m)"),
          b.bookmark("桩顶标高1")},
         {b.text("工程桩总数"), b.bookmark("工程桩总数1"), b.text("检测桩数"),
          b.bookmark("检测桩数1")}});
    b.paragraph(b.text("二、检测依据"), "Heading1");
    b.paragraph(b.text("1、") + b.bookmark("检测标准1"));
    b.paragraph(b.text("2、委托方提供的有关技术资料。"));
    b.paragraph(b.text("三、检测方法及仪器"), "Heading1");
    b.paragraph(b.text("检测方法：") + b.bookmark("检测方法1"));
    b.paragraph(b.text("检测仪器：") + b.bookmark("仪器型号1"));
    b.paragraph(b.text("检测日期：") + b.bookmark("检测日期1"));
    b.paragraph(b.text("四、检测结果"), "Heading1");
    b.paragraph(b.text("本工程") + b.bookmark("工程名称3") + b.text("共检测") +
                b.bookmark("检测桩数2") + b.text("根桩，依据") + b.bookmark("检测标准2") +
                b.text("判定，结果如下："));
    const int fifth = kTextWidth / 5;
    b.table({fifth, fifth, fifth, fifth, fifth},
            {{b.text("类别"), b.text("Ⅰ类桩"), b.text("Ⅱ类桩"), b.text("Ⅲ类桩"), b.text("Ⅳ类桩")},
             {b.text("桩数"), b.bookmark("Ⅰ类桩数"), b.bookmark("Ⅱ类桩数"), b.bookmark("Ⅲ类桩数"),
              b.bookmark("Ⅳ类桩数")},
             {b.text("百分比(%)"), b.bookmark("Ⅰ类桩百分比"), b.bookmark("Ⅱ类桩百分比"),
              b.bookmark("Ⅲ类桩百分比"), b.bookmark("Ⅳ类桩百分比")}});
    b.paragraph(b.text("检测结果汇总见下表。"));
    b.paragraph(b.bookmark("检测结果表"));
    b.pageBreak();
    b.paragraph(b.text("五、各桩曲线和数据表"), "Heading1");
    b.paragraph(b.bookmark("曲线和数据表"));
    b.sectionBreak();

    b.paragraph(b.text("附表一  受检桩列表"), "Heading2");
    b.paragraph(b.text("工程名称：") + b.bookmark("工程名称4") + b.text("    检测日期：") +
                b.bookmark("检测日期2"));
    const int third = kTextWidth / 3;
    b.table({third, third, third}, {{b.text("桩号"), b.text("桩径(mm)"), b.text("桩长(m)")},
                                    {b.bookmark("桩号1"), {}, {}}});
    b.paragraph(b.text("设计桩长：") + b.bookmark("设计桩长2") + b.text("m    桩径：") +
                b.bookmark("桩径2") + b.text("mm    砼设计强度等级：") +
                b.bookmark("砼设计强度等级2"));
    b.pageBreak();
    b.paragraph(b.text("附表二  超声波透射法现场检测记录表"), "Heading2");
    b.paragraph(b.text("检测日期：") + b.bookmark("检测日期3") + b.text("    报告日期：") +
                b.bookmark("当前日期2"));
    const int seventh = kTextWidth / 7;
    b.table(std::vector<int>(7, seventh),
            {{b.bookmark("现场记录表", "测桩方位"), b.text("项目"), b.text("内容"), b.text("项目"),
              b.text("内容"), b.text("项目"), b.text("内容")},
             {b.text("备注")}});
    return b;
}

// The Henan report: cover, a pile-list page of ten rows (copied for every
// further ten piles), the report's text and the pasted single-pile reports.
Body henanReport() {
    Body b;
    b.paragraph(b.bookmark("工程名称"), "Title");
    b.paragraph(b.text("基桩超声波透射法检测报告"), "Title");
    b.paragraph(b.text("委托单位：") + b.bookmark("委托单位"), {}, true);
    b.paragraph(b.text("检测单位：") + b.bookmark("检测单位"), {}, true);
    b.paragraph(b.text("报告日期：") + b.bookmark("报告日期"), {}, true);
    b.pageBreak();

    int page = 0;
    b.paragraph(b.bookmarkStart("复制桩号列表页", page) + b.text("受检桩列表"), "Heading2");
    const int ninth = kTextWidth / 9;
    std::vector<std::vector<std::string>> rows = {
        {b.text("工程名称"), b.bookmark("工程名称1")},
        {b.text("委托单位"), b.bookmark("委托单位1")},
        {b.text("检测单位"), b.bookmark("检测单位1")},
        {b.text("序号"), b.text("桩号"), b.text("灌注日期"), b.text("检测日期"), b.text("桩径(mm)"),
         b.text("桩长(m)"), b.text("检测长度(m)"), b.text("完整性类别"), b.text("备注")}};
    rows.resize(14);
    b.table(std::vector<int>(9, ninth), rows);
    b.paragraph(b.pageBreakRun() + b.bookmarkEnd(page));
    b.paragraph(b.bookmark("添加桩号列表"));

    b.paragraph(b.text("一、检测依据"), "Heading1");
    b.paragraph(b.text("检测标准：") + b.bookmark("检测标准"));
    b.paragraph(b.text("二、各桩曲线和数据表"), "Heading1");
    b.paragraph(b.bookmark("曲线和数据表"));
    return b;
}

Body blankDocument() { return Body(); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_report_templates <output folder>\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const struct {
        const char* name;
        Body body;
    } templates[] = {
        {"NULL_WORD.docx", blankDocument()},
        {"基桩超声波透射法检测报告(2012-12-5).docx", regularReport()},
        {"基桩超声波透射法检测报告(河南格式)(2014-08-25).docx", henanReport()},
    };
    for (const auto& entry : templates) {
        const std::string bytes = docx::zipPackage(package(entry.body));
        const PendingWrite write{(folder / entry.name).string(), bytes, "write failed"};
        writeFilesAtomically({&write, 1});
    }
    return 0;
}
