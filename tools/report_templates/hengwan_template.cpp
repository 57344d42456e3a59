// The expressway template report ("衡湾高速格式"): cover, the project table,
// the instrument table, the class counts and shares, the signatures, the
// pile table (table 5, "CountTable" in its head row) and the place of the
// piles' reports.
#include "report_templates/templates.h"

namespace templates {

// Calls append blocks to b in reading order and bookmark() hands out ids as it runs, so moving a
// call moves its block and renumbers the bookmarks after it. The label 工程名称 has two bookmarks,
// GongChengMingChengTitle and ProName, since a bookmark name must be unique within a Word
// document.
Body hengwanReport() {
    Body b;
    b.paragraph(b.bookmark("ProNameBigTitle"), "Title");
    b.paragraph(b.text("基桩超声波透射法检测报告"), "Title");
    // HW-2017-01 lies between the bookmark's start and end, so it shows until the range is
    // replaced.
    b.paragraph(b.text("合同编号：") + b.bookmark("HeTong", "HW-2017-01"), {}, true);
    b.paragraph(b.text("报告日期：") + b.bookmark("BaogaoRiQi"), {}, true);
    b.pageBreak();

    b.paragraph(b.text("一、工程概况"), "Heading1");
    b.paragraph(b.text("工程名称：") + b.bookmark("GongChengMingChengTitle"));
    // Integer division drops the rest: 8306 / 4 = 2076 twips, so four columns take 8304 and stay
    // within the text width.
    const int quarter = kTextWidth / 4;
    const std::vector<int> four(4, quarter);
    b.table(four, {{b.text("工程名称"), b.bookmark("ProName"), b.text("工程地点"),
                    b.bookmark("GongChengDiDian", "/")},
                   {b.text("建设单位"), b.bookmark("JianSheDanWei", "/"), b.text("施工单位"),
                    b.bookmark("ShiGongDanWei", "/")},
                   {b.text("监理单位"), b.bookmark("JianLiDanWei"), b.text("桩型"),
                    b.bookmark("ZhuangXing")},
                   {b.text("桩径(m)"), b.bookmark("ZhuangJin"), b.text("岩土层"),
                    b.bookmark("YanTuCheng", "/")},
                   {b.text("砼强度等级"), b.bookmark("QiangDuDengJi"), b.text("工程桩总数"),
                    b.bookmark("ZhuangZongShu", "/")},
                   {b.text("检测桩数"), b.bookmark("JianCheZhuangShu"), b.text("桩长(m)"),
                    b.bookmark("ZhuangChang")},
                   {b.text("施工日期"), b.bookmark("ShiGongRiQi"), b.text("检测日期"),
                    b.bookmark("JianCheRiQi")}});
    b.paragraph(b.text("二、检测仪器"), "Heading1");
    b.table(four, {{b.text("设备名称"), b.bookmark("SheBeiMingCheng"), b.text("设备编号"),
                    b.bookmark("SheBeiBianHao")},
                   {b.text("校准日期"), b.bookmark("JiaoZhunRiQi", "/"), b.text("生产厂家"),
                    b.bookmark("ShenChanChangeJia")}});

    b.paragraph(b.text("三、检测结果"), "Heading1");
    b.paragraph(b.bookmark("ProNameResult") + b.text("共检测") + b.bookmark("PileNum") +
                b.text("根桩，受检桩") + b.bookmark("PileNum2") + b.text("根的结果如下："));
    const int fifth = kTextWidth / 5;
    b.table(std::vector<int>(5, fifth),
            {{b.text("类别"), b.text("Ⅰ类桩"), b.text("Ⅱ类桩"), b.text("Ⅲ类桩"), b.text("Ⅳ类桩")},
             {b.text("桩数"), b.bookmark("PileNum3"), b.bookmark("TwoPiles"),
              b.bookmark("ThreePiles"), b.bookmark("FourPiles")},
             {b.text("比例(%)"), b.bookmark("WanZhengBi"), b.bookmark("TwoPilesBi"),
              b.bookmark("ThreePilesBi"), b.bookmark("FourPilesBi")}});
    const int third = kTextWidth / 3;
    // The second row lists three empty strings, which become bordered blank cells at least 454
    // twips high under the signature heads.
    b.table({third, third, third},
            {{b.text("检测"), b.text("审核"), b.text("批准")}, {{}, {}, {}}});
    b.paragraph(b.text("附图") + b.bookmark("TuPianShu", "/") + b.text("幅。"));
    // This writes nothing by itself: the flag waits for the next paragraph, so a heading, not a
    // table, must follow to start the page.
    b.pageBreak();

    b.paragraph(b.text("四、受检桩检测结果表"), "Heading1");
    // Twelve columns with dates, numbers and pile names fit the page's
    // width in 10.5 pt, single spaced.
    const int twelfth = kTextWidth / 12;
    // This is the fifth table of the body, after the project, instrument, class and signature
    // tables, so a table added above shifts its number. It holds just the head row, which repeats
    // on following pages; CountTable is an empty range in front of the first head text.
    b.table(std::vector<int>(12, twelfth),
            {{b.bookmark("CountTable") + b.text("序号"), b.text("桩号"), b.text("桩径(m)"),
              b.text("桩型"), b.text("桩长(m)"), b.text("剖面"), b.text("声速(km/s)"),
              b.text("波幅(dB)"), b.text("检测日期"), b.text("检测结论"), b.text("类别"),
              b.text("备注")}},
            {.headRows = 1, .singleSpaced = true, .halfPoints = 21});
    b.pageBreak();
    b.paragraph(b.text("五、各桩曲线和数据表"), "Heading1");
    // An empty bookmark in its own paragraph marks the place; part() adds a closing empty
    // paragraph and the section settings after it.
    b.paragraph(b.bookmark("ResultPicture"));
    return b;
}

}  // namespace templates
