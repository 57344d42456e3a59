/*
 * Paints toolbar buttons at run time from a table of command id, character and colour, so no image
 * files are needed. toolbarIcon looks up the command's row and has drawTile paint it once for each
 * state, then packs the three pixmaps into one QIcon. Qt picks among them by the button's mode.
 */
#include "shell/toolbar_icons.h"

#include <QPainter>
#include <QPixmap>
#include <array>

#include "shell/command_table.h"

namespace {

struct IconLook {
    int id;
    const char* glyph;  // UTF-8, one or two characters
    // Written as 0xRRGGBB without alpha; QColor's constructor from QRgb ignores alpha, so the tile
    // is opaque.
    QRgb tint;
};

constexpr std::array kLooks = {
    IconLook{cmd::kFileOpen, "开", 0xd08a1c},
    IconLook{cmd::kFileSave, "存", 0x2b6cb0},
    IconLook{cmd::kSaveResult, "果", 0x2f855a},
    IconLook{cmd::kDisplaySettings, "显", 0x6b46c1},
    IconLook{cmd::kViewDataTable, "表", 0x2c7a7b},
    IconLook{cmd::kViewWaveTrain, "波", 0x2b6cb0},
    IconLook{cmd::kSwitchSection, "剖", 0x975a16},
    IconLook{cmd::kUndo, "撤", 0x4a5568},
    IconLook{cmd::kRedo, "重", 0x4a5568},
    IconLook{cmd::kAutoPick, "判", 0xc53030},
    IconLook{cmd::kCurveAdjust, "曲", 0xb83280},
    IconLook{cmd::kViewAnalysisOutput, "析", 0x2f855a},
    IconLook{cmd::kAppAbout, "?", 0x4a5568},
    IconLook{cmd::kCriticalParameters, "临", 0x975a16},
    IconLook{cmd::kExportExcel, "X", 0x276749},
    IconLook{cmd::kReportWord, "W", 0x2c5282},
    IconLook{cmd::kReportPicture, "图", 0xb7791f},
    IconLook{cmd::kPrintContent, "容", 0x553c9a},
    IconLook{cmd::kPageSetup, "页", 0x553c9a},
    IconLook{cmd::kFilePrintPreview, "览", 0x285e61},
    IconLook{cmd::kFilePrint, "印", 0x285e61},
    IconLook{cmd::kViewReturnMain, "返", 0xc05621},
};

enum class Look { Normal, Hot, Disabled };

QPixmap drawTile(const IconLook& look, Look state) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QColor tint(look.tint);
    if (state == Look::Hot) tint = tint.lighter(125);
    // Grey replaces the tint, so disabled buttons look alike whatever their colour.
    if (state == Look::Disabled) tint = QColor(180, 180, 180);
    painter.setPen(QPen(tint.darker(130), 1));
    painter.setBrush(tint);
    // The half-pixel offset puts the 1-pixel outline on whole pixels: an edge at 2.5 covers 2 to
    // 3, and the far one at 29.5 covers 29 to 30.
    painter.drawRoundedRect(QRectF(2.5, 2.5, 27, 27), 5, 5);
    QFont font(QStringLiteral("宋体"));
    // A size in pixels keeps the character within the fixed 32-pixel tile at any screen
    // resolution.
    font.setPixelSize(18);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(state == Look::Disabled ? QColor(235, 235, 235) : Qt::white);
    painter.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, QString::fromUtf8(look.glyph));
    return pixmap;
}

}  // namespace

QIcon toolbarIcon(int commandId) {
    for (const IconLook& look : kLooks) {
        if (look.id != commandId) continue;
        QIcon icon;
        icon.addPixmap(drawTile(look, Look::Normal), QIcon::Normal);
        icon.addPixmap(drawTile(look, Look::Hot), QIcon::Active);
        // Given explicitly; otherwise Qt would derive the disabled look from another pixmap.
        icon.addPixmap(drawTile(look, Look::Disabled), QIcon::Disabled);
        return icon;
    }
    // A command without a row gets a null icon.
    return {};
}
