/*
 * Checks the about box's caption and link label, then drives a link's hover colours with hand-made
 * enter and leave events.
 */
#include "shell/about_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>

#include "platform/messages.h"

TEST(AboutBox, CaptionAndLinkLabel) {
    CAboutDlg about;
    EXPECT_EQ(about.windowTitle().toStdString(), msg::kAboutCaption);
    // Found by object name; the assertion ends the test on null, since the lines below dereference
    // it.
    auto* link = about.findChild<CHyperLink*>(QStringLiteral("link_1403"));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(link->toolTip(), link->text());
}

// Blue, orange only while the mouse is over it, blue again when it leaves.
TEST(AboutBox, LinkTurnsOrangeOnlyWhileHovered) {
    CHyperLink link(QStringLiteral("https://www.example.com/veltor"));
    EXPECT_EQ(link.TextColour(), QColor(0, 0, 255));
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    // sendEvent delivers at once, so the colour can be read on the next line without running the
    // event loop.
    QApplication::sendEvent(&link, &enter);
    EXPECT_EQ(link.TextColour(), QColor(242, 101, 34));
    EXPECT_EQ(link.palette().color(QPalette::WindowText), QColor(242, 101, 34));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&link, &leave);
    EXPECT_EQ(link.TextColour(), QColor(0, 0, 255));
}
