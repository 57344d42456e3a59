#include "shell/fonts.h"

#include <QApplication>
#include <QFont>
#include <QStringList>

namespace {

struct Substitution {
    const char* name;           // UTF-8 family name as the program writes it
    const char* candidates[4];  // installed families, best first
};

// Serif faces stand for the Song and Fangsong families, sans faces for the
// Hei family; Kai and Li have no free counterpart and take the serif face.
// Liberation Serif and Nimbus Roman have the widths of Times New Roman.
const Substitution kSubstitutions[] = {
    {"宋体", {"Noto Serif CJK SC", "AR PL UMing CN", "Noto Sans CJK SC", nullptr}},
    {"新宋体", {"Noto Serif CJK SC", "AR PL UMing CN", "Noto Sans CJK SC", nullptr}},
    {"仿宋_GB2312", {"Noto Serif CJK SC", "AR PL UMing CN", "Noto Sans CJK SC", nullptr}},
    {"楷体_GB2312", {"AR PL UKai CN", "Noto Serif CJK SC", "Noto Sans CJK SC", nullptr}},
    {"楷体", {"AR PL UKai CN", "Noto Serif CJK SC", "Noto Sans CJK SC", nullptr}},
    {"隶书", {"Noto Serif CJK SC", "Noto Sans CJK SC", nullptr, nullptr}},
    {"黑体", {"Noto Sans CJK SC", "WenQuanYi Zen Hei", nullptr, nullptr}},
    {"Arial", {"Liberation Sans", "DejaVu Sans", "Noto Sans CJK SC", nullptr}},
    {"Times New Roman", {"Liberation Serif", "Nimbus Roman", "DejaVu Serif", "Noto Serif CJK SC"}},
    {"MS Shell Dlg", {"Noto Sans CJK SC", "DejaVu Sans", nullptr, nullptr}},
};

}  // namespace

void installFontSubstitutions() {
    for (const Substitution& entry : kSubstitutions) {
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
