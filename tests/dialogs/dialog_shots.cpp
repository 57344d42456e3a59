// Photographs the processing and range dialogs on a generated pile, each as
// a user leaves it (the filter dialog with a value out of range, so that
// its caption names the problem), with the window frame the window manager
// draws. Run it on an X display with a window manager (scripts/screenshot
// starts one under xvfb-run).
// Usage: veltor_dialog_shots OUT_FOLDER
#include <cstdio>
#include <functional>
#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include "dialogs/auto_judge_dialog.h"
#include "dialogs/filter_dialog.h"
#include "dialogs/range_dialogs.h"
#include "dialogs/speed_range_dialog.h"
#include "dialogs/time_dialog.h"
#include "document/veltor_doc.h"
#include "shell/decimal_point.h"
#include "shell/fonts.h"
#include "support/pile_builder.h"

namespace {

void LoadPile(CVeltorDoc& doc) {
    testpile::PileSpec spec;
    spec.pileLength = 20.0f;
    spec.topDepth = 0.0f;
    auto pile = testpile::BuildPile(spec);
    doc.m_header = pile->header;
    for (int i = 0; i < kSectionCount; ++i) *doc.m_pSections[i] = pile->sections[i];
    doc.m_nCurSection = 0;
    doc.m_nCurPoint = 0;
    doc.m_nFileClass = 0;
}

// Shows the dialog, lets `prepare` act on it as a user would, and saves the
// dialog with its frame.
bool Shoot(QDialog& dialog, const QString& file, const std::function<void()>& prepare) {
    dialog.move(120, 120);
    dialog.show();
    // Until the window manager has put its frame around the dialog.
    for (int waited = 0; waited < 3000 && dialog.frameGeometry() == dialog.geometry(); waited += 50)
        QTest::qWait(50);
    dialog.raise();
    dialog.activateWindow();
    QTest::qWait(600);
    if (prepare) prepare();
    QTest::qWait(400);
    const QRect frame = dialog.frameGeometry();
    const QPixmap picture = dialog.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    dialog.hide();
    const bool saved = picture.save(file);
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(file));
    return saved;
}

void Type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT_FOLDER\n", argv[0]);
        return 2;
    }
    pinDecimalPoint();
    installFontSubstitutions();
    const QDir out(QString::fromLocal8Bit(argv[1]));
    CVeltorDoc doc(DocumentRole::Private);
    LoadPile(doc);
    bool ok = true;

    CDlgFilter filter(doc);
    ok &= Shoot(filter, out.filePath(QStringLiteral("dialog-filter.png")), [&filter] {
        QTest::mouseClick(filter.HighPassCheck(), Qt::LeftButton);
        Type(filter.HighPassEdit(), QStringLiteral("25"));
    });
    CDlgSetSpeedRange speed(doc);
    ok &= Shoot(speed, out.filePath(QStringLiteral("dialog-speed-range.png")), [&speed] {
        QTest::mouseClick(speed.MinimumCheck(), Qt::LeftButton);
        Type(speed.MinimumEdit(), QStringLiteral("3.200"));
    });
    CDlgAutoJudgeSet judge(doc);
    ok &= Shoot(judge, out.filePath(QStringLiteral("dialog-auto-judge.png")), nullptr);
    CDlgTime time(doc);
    ok &= Shoot(time, out.filePath(QStringLiteral("dialog-time.png")),
                [&time] { Type(time.CorrectionEdit(), QStringLiteral("3")); });
    DlgTopBottom range(doc);
    ok &= Shoot(range, out.filePath(QStringLiteral("dialog-range.png")), nullptr);
    DlgTop top(doc);
    ok &= Shoot(top, out.filePath(QStringLiteral("dialog-range-top.png")), nullptr);
    return ok ? 0 : 1;
}
