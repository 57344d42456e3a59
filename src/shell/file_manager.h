#pragma once
// "Show in folder": the desktop's file manager is asked over D-Bus
// (org.freedesktop.FileManager1 ShowItems) to open the file's folder with the
// file selected; without one that answers, the folder is opened.
#include <QString>
#include <functional>

class QDBusConnection;

// Asks the file manager on `bus` to show `path` selected, without waiting
// for it; `fallback` runs (on this thread) when the bus is not there or no
// file manager takes the request.
void ShowItemInFileManager(const QDBusConnection& bus, const QString& path,
                           std::function<void()> fallback);

// The same on the session bus, opening the file's folder as the fallback.
void ShowFileInFolder(const QString& path);
