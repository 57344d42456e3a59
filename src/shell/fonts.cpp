#include "shell/fonts.h"

#include <QApplication>
#include <QFont>
#include <QStringList>

namespace {

// Serif faces stand for the Song and Fangsong families, sans faces for the
// Hei family; Li has no free counterpart and takes the serif face.
// Liberation Serif and Nimbus Roman have the widths of Times New Roman.
//
// AR PL UMing and WenQuanYi Zen Hei come before Noto CJK because a PDF's
// text layer maps each glyph back to one character, and Noto CJK draws the
// Kangxi and CJK radicals with the glyphs of common ideographs (工, 日, 长,
// 小, 面): text printed in it comes back, searched or copied, as radicals.
// Latin faces end with a CJK face for the Chinese text they are given.
constexpr const char* kSerifCjk = "AR PL UMing CN";
constexpr const char* kSansCjk = "WenQuanYi Zen Hei";
constexpr FontSubstitution kSubstitutions[] = {
    {"宋体", {kSerifCjk, "Noto Serif CJK SC", "Noto Sans CJK SC", nullptr}},
    {"新宋体", {kSerifCjk, "Noto Serif CJK SC", "Noto Sans CJK SC", nullptr}},
    {"仿宋_GB2312", {kSerifCjk, "Noto Serif CJK SC", "Noto Sans CJK SC", nullptr}},
    {"楷体_GB2312", {"AR PL UKai CN", kSerifCjk, "Noto Serif CJK SC", nullptr}},
    {"楷体", {"AR PL UKai CN", kSerifCjk, "Noto Serif CJK SC", nullptr}},
    {"隶书", {kSerifCjk, "Noto Serif CJK SC", nullptr, nullptr}},
    {"黑体", {kSansCjk, "Noto Sans CJK SC", nullptr, nullptr}},
    {"Arial", {"Liberation Sans", "DejaVu Sans", kSansCjk, "Noto Sans CJK SC"}},
    {"Times New Roman", {"Liberation Serif", "Nimbus Roman", kSerifCjk, "Noto Serif CJK SC"}},
    {"MS Shell Dlg", {"Noto Sans CJK SC", "DejaVu Sans", nullptr, nullptr}},
};

}  // namespace

std::span<const FontSubstitution> fontSubstitutions() { return kSubstitutions; }

void installFontSubstitutions() {
    for (const FontSubstitution& entry : kSubstitutions) {
        QStringList families;
        for (const char* candidate : entry.candidates)
            if (candidate) families << QString::fromLatin1(candidate);
        QFont::insertSubstitutions(QString::fromUtf8(entry.name), families);
    }
    // Latin text in the program's own face, Chinese text from Noto CJK.
    QFont base = QApplication::font();
    base.setFamilies({base.family(), QStringLiteral("Noto Sans CJK SC")});
    QApplication::setFont(base);
}
