/*
 * Asks a desktop's file manager over D-Bus to show a file, and opens the file's folder through a
 * fallback when the request fails.
 */
#include "shell/file_manager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

namespace {

// A file manager that is started for the request takes a moment to answer.
constexpr int kAnswerMs = 5000;

}  // namespace

void ShowItemInFileManager(const QDBusConnection& bus, const QString& path,
                           std::function<void()> fallback) {
    if (!bus.isConnected()) {
        fallback();
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // The path is made absolute because a file URL cannot depend on the working directory. The
    // second argument is the startup id that ShowItems takes.
    call << QStringList{QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString()}
         << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kAnswerMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [fallback = std::move(fallback)](QDBusPendingCallWatcher* done) {
                         // No answer within kAnswerMs also counts as an error, so the fallback may
                         // run five seconds late.
                         if (done->isError()) fallback();
                         done->deleteLater();
                     });
}

void ShowFileInFolder(const QString& path) {
    // Captured by value, since the fallback can run after `path` is gone.
    const QString folder = QFileInfo(path).absolutePath();
    ShowItemInFileManager(QDBusConnection::sessionBus(), path,
                          [folder] { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); });
}
