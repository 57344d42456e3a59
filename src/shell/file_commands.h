#pragma once
// The file menu's own commands beside opening: "新建" (57600), "快存" (57603,
// Ctrl+S and the button of both toolbars) and the recent-file entries,
// which sit above "退出" and open their file like the open command does.
#include <QObject>
#include <string>
#include <vector>

#include "shell/recent_files.h"

class CMainFrame;
class QAction;

class FileCommands : public QObject {
    Q_OBJECT
public:
    // Reads the recent-file list from `listFile` and gives the frame's
    // commands their work.
    FileCommands(CMainFrame& frame, std::filesystem::path listFile);

    const RecentFileList& Recent() const { return m_recent; }
    // The path at the top of the list and of the menu.
    void AddRecentFile(const std::string& path);
    // The menu entries, newest first.
    const std::vector<QAction*>& RecentActions() const { return m_recentActions; }

    void OnFileNew();
    void OnFileSave();
    // Opens entry `index` after the question about a modified pile; an entry
    // whose file does not open leaves the list.
    void OpenRecent(size_t index);

private:
    void RebuildRecentMenu();

    CMainFrame& m_frame;
    RecentFileList m_recent;
    std::vector<QAction*> m_recentActions;
    QAction* m_recentSeparator = nullptr;
};

// Installs the commands into the frame (once, while it is built).
FileCommands* InstallFileCommands(CMainFrame& frame);
// The commands installed in `frame`, or null.
FileCommands* FindFileCommands(const CMainFrame& frame);
