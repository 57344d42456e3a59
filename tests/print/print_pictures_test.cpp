// The README's pictures of the head editor with its caption chooser, the two
// print-settings dialogs and the continuous-print list. Written only when
// VELTOR_SHOT_DIR names a folder; run it under a virtual X server so that the
// editor and the chooser come from the screen together:
//   VELTOR_SHOT_DIR=docs QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1400x1000x24 -dpi 96"
//       build/tests/print_tests --gtest_filter='PrintPictures.*'
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "document/veltor_doc.h"
#include "print/dlg_batch_print.h"
#include "print/dlg_print_content_set.h"
#include "print/dlg_print_set0.h"
#include "print/dlg_select_head.h"
#include "print/dlg_table_head_custom.h"
#include "print/modal.h"
#include "support/recording_port.h"

namespace {

QString shotFolder() { return qEnvironmentVariable("VELTOR_SHOT_DIR"); }

void showAt(QWidget& widget, QPoint where) {
    widget.move(where);
    widget.show();
    widget.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    QTest::qWait(200);
}

// The windows as the screen shows them; off a real screen, their own
// pictures laid over each other at their places.
QImage picture(std::initializer_list<QWidget*> windows) {
    QRect area;
    for (QWidget* window : windows) area |= window->frameGeometry();
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
            .toImage();
    QImage image(area.size(), QImage::Format_RGB32);
    image.fill(QColor(90, 110, 140));
    QPainter painter(&image);
    for (QWidget* window : windows)
        painter.drawPixmap(window->pos() - area.topLeft(), window->grab());
    return image;
}

void save(const QImage& image, const char* name) {
    const QString path = QDir(shotFolder()).filePath(QString::fromLatin1(name));
    EXPECT_TRUE(image.save(path)) << path.toStdString();
}

PileHeaderRecord samplePile() {
    PileHeaderRecord pile;
    pile.m_strSite = "滨江大桥主墩";
    pile.m_strUnit = "市建设工程质量检测中心";
    pile.m_strPileNo = "Z3-12";
    pile.m_fDiameter = 1500.0f;
    pile.m_strDate = "2017-10-10";
    pile.m_nStandard = 2;
    pile.m_fPileLent = 32.5f;
    pile.m_fTestedLength = 32.0f;
    pile.m_strInstrument = "TKZ-MW7";
    pile.m_nTubeCount = 4;
    return pile;
}

}  // namespace

TEST(PrintPictures, DialogsForTheReadme) {
    if (shotFolder().isEmpty()) GTEST_SKIP() << "VELTOR_SHOT_DIR not set";
    CVeltorDoc doc(DocumentRole::Private);
    RecordingPort port;
    doc.SetPort(port);
    doc.m_header = samplePile();
    doc.m_savedHeads = {{"常用表头", {"工程名称", "桩号"}, {"", ""}, {{{1, 1, 0, 2}}}}};

    {
        CDLGTableHeadCustom editor(doc, doc.m_header);
        showAt(editor, {30, 30});
        std::vector<std::string> captions(kHeadCatalogueCaptions.begin(),
                                          kHeadCatalogueCaptions.end());
        CDlgSelectHead chooser(captions, &editor);
        showAt(chooser, editor.pos() + QPoint(editor.width() / 3, editor.height() / 2));
        QTest::mouseMove(&chooser, QPoint(160, 70));
        QTest::qWait(200);
        save(picture({&editor, &chooser}), "table-head-editor.png");
    }

    // A pile of four tubes is open for the tube map.
    doc.m_nCurSection = 0;
    {
        CDlgPrintContentSet content(doc);
        showAt(content, {30, 30});
        save(picture({&content}), "print-content-dialog.png");
        TypeText(content.findChild<QComboBox*>(QStringLiteral("combo_1253")), QStringLiteral("A"));
        TypeText(content.findChild<QComboBox*>(QStringLiteral("combo_1254")), QStringLiteral("逆"));
        QTest::qWait(200);
        save(picture({&content}), "print-content-tube-map.png");
        content.reject();
    }
    {
        DlgPrintSet0 setup(doc);
        showAt(setup, {30, 30});
        save(picture({&setup}), "page-setup-dialog.png");
        setup.reject();
    }
    {
        // A fixed folder, so that the list shows the same paths on every
        // machine and no temporary folder's name.
        const auto pictures = std::filesystem::temp_directory_path() / "veltor-pictures";
        std::filesystem::remove_all(pictures);
        const auto folder = pictures / "ZK-2017";
        std::filesystem::create_directories(folder);
        for (const char* name :
             {"Z3-1.CHP", "Z3-2.CHP", "Z3-10.CHP", "Z3-11.CHS", "Z3-2.CHD", "Z4-1.CHP"})
            std::ofstream(folder / name) << "x";
        doc.m_strFilePath = (folder / "Z3-2.CHP").string();
        std::vector<std::string> files;
        CDlgBatchPrint batch(files, doc);
        showAt(batch, {30, 30});
        save(picture({&batch}), "batch-print-dialog.png");
        std::filesystem::remove_all(pictures);
    }
}
