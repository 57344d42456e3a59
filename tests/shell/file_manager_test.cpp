// "Show in folder" over D-Bus: on a private session bus a stand-in file
// manager receives ShowItems with the file's URI; with no file manager on
// the bus, or no bus, the fallback opens the folder.
#include "shell/file_manager.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

namespace {

constexpr char kService[] = "org.freedesktop.FileManager1";
constexpr char kPath[] = "/org/freedesktop/FileManager1";

// Answers every call on its path and keeps the ShowItems arguments.
class StandInFileManager : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    // Whatever the call, it is answered with an empty success reply, and returning true tells Qt
    // the message is handled. Arguments are kept only when ShowItems arrives with exactly two of
    // them, so a malformed call leaves the fields below untouched and the test fails on them.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() == QLatin1String("ShowItems") && message.arguments().size() == 2) {
            shown = message.arguments().at(0).toStringList();
            startupId = message.arguments().at(1).toString();
        }
        connection.send(message.createReply());
        return true;
    }

    QStringList shown;
    // Starts non-empty so that comparing it with an empty string later proves the second argument
    // arrived.
    QString startupId = QStringLiteral("unset");
};

class FileManagerTest : public testing::Test {
protected:
    // Starts a bus for this test alone. The daemon prints its address on descriptor 1, its
    // standard output, and the first line read there is what Connect uses; with --nofork it stays
    // the child process that TearDown can kill. A skip here leaves out the test body.
    void SetUp() override {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) GTEST_SKIP() << "dbus-daemon is not installed (scripts/setup installs it)";
        bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                           QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
        ASSERT_TRUE(bus.waitForReadyRead(10000));
        address = QString::fromUtf8(bus.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty());
    }
    void TearDown() override {
        // Qt keeps connections by name for the whole process. Left open, "program" would be handed
        // to the next test still tied to this test's dead daemon.
        QDBusConnection::disconnectFromBus(QStringLiteral("file-manager"));
        QDBusConnection::disconnectFromBus(QStringLiteral("program"));
        if (bus.state() != QProcess::NotRunning) {
            bus.kill();
            bus.waitForFinished();
        }
    }
    QDBusConnection Connect(const QString& name) const {
        return QDBusConnection::connectToBus(address, name);
    }

    QProcess bus;
    QString address;
};

}  // namespace

TEST_F(FileManagerTest, TheFileManagerShowsTheFileSelected) {
    QDBusConnection manager = Connect(QStringLiteral("file-manager"));
    ASSERT_TRUE(manager.isConnected());
    StandInFileManager standIn;
    // The object goes on the bus before the service name, so a caller that finds the name also
    // finds something to answer it.
    ASSERT_TRUE(manager.registerVirtualObject(QString::fromLatin1(kPath), &standIn));
    ASSERT_TRUE(manager.registerService(QString::fromLatin1(kService)));

    bool fellBack = false;
    ShowItemInFileManager(Connect(QStringLiteral("program")), QStringLiteral("/data/报告/P12-11.bmp"),
                          [&] { fellBack = true; });
    QTRY_COMPARE_WITH_TIMEOUT(standIn.shown.size(), 1, 10000);
    EXPECT_EQ(standIn.shown.front(),
              QUrl::fromLocalFile(QStringLiteral("/data/报告/P12-11.bmp")).toString());
    EXPECT_EQ(standIn.startupId, QString());
    // Without this wait the check below could pass merely because a late fallback had not run yet.
    QTest::qWait(50);  // the reply is in
    EXPECT_FALSE(fellBack);
}

TEST_F(FileManagerTest, WithoutAFileManagerTheFolderIsOpened) {
    bool fellBack = false;
    ShowItemInFileManager(Connect(QStringLiteral("program")), QStringLiteral("/data/P12-1.bmp"),
                          [&] { fellBack = true; });
    QTRY_VERIFY_WITH_TIMEOUT(fellBack, 10000);
}

TEST(FileManager, WithoutABusTheFolderIsOpened) {
    bool fellBack = false;
    // Constructing by name only looks up an existing connection, so this one is disconnected. The
    // check follows with no event loop run, so the fallback has to be called before the function
    // returns.
    ShowItemInFileManager(QDBusConnection(QStringLiteral("never-connected")),
                          QStringLiteral("/data/P12-1.bmp"), [&] { fellBack = true; });
    EXPECT_TRUE(fellBack);
}
