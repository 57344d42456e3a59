#include "shell/file_commands.h"

#include <QAction>
#include <QMenu>
#include <algorithm>

#include "document/veltor_doc.h"
#include "drawing/qt_text.h"
#include "shell/command_table.h"
#include "shell/main_frame.h"

namespace {

const QString kObjectName = QStringLiteral("fileCommands");

QMenu* menuHolding(QAction* action) {
    for (QObject* owner : action->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(owner)) return menu;
    return nullptr;
}

}  // namespace

FileCommands::FileCommands(CMainFrame& frame, std::filesystem::path listFile)
    : QObject(&frame), m_frame(frame), m_recent(std::move(listFile)) {
    setObjectName(kObjectName);
    frame.SetCommandHandler(cmd::kFileNew, [this] { OnFileNew(); });
    frame.SetCommandHandler(cmd::kFileSave, [this] { OnFileSave(); });
    frame.SetUpdateHandler(cmd::kFileSave, [&frame] { return frame.Doc().OnUpdateFileSave(); });
    RebuildRecentMenu();
}

void FileCommands::AddRecentFile(const std::string& path) {
    m_recent.Add(path);
    RebuildRecentMenu();
}

// The framework's new document: a typed value the output form refuses is
// dropped or kept, then the question about a modified pile (as closing
// asks it, with the same file proposed), then the window shows no pile.
void FileCommands::OnFileNew() {
    if (!m_frame.AskSaveModified()) return;
    m_frame.Doc().OnNewDocument();
    emit m_frame.pileReplaced();
    m_frame.RefreshFromDocument();
}

void FileCommands::OnFileSave() {
    m_frame.Doc().OnFileSave();
    m_frame.RefreshFromDocument();
}

void FileCommands::OpenRecent(size_t index) {
    if (index >= m_recent.Entries().size() || !m_frame.AskSaveModified()) return;
    const std::string path = m_recent.Entries()[index];
    if (m_frame.OpenAskedFile(path)) return;
    // The list may have changed meanwhile; drop the entry by its path.
    const auto& entries = m_recent.Entries();
    const auto found = std::find(entries.begin(), entries.end(), path);
    if (found != entries.end()) m_recent.Remove(static_cast<size_t>(found - entries.begin()));
    RebuildRecentMenu();
}

// The entries sit above "退出", set off by a separator of their own; an
// empty list shows nothing.
void FileCommands::RebuildRecentMenu() {
    QAction* exit = m_frame.Action(cmd::kAppExit);
    QMenu* menu = exit ? menuHolding(exit) : nullptr;
    if (!menu) return;
    // An entry may be the one being triggered: it goes once its signal is over.
    if (m_recentSeparator) m_recentActions.push_back(m_recentSeparator);
    for (QAction* action : m_recentActions) {
        menu->removeAction(action);
        action->deleteLater();
    }
    m_recentActions.clear();
    m_recentSeparator = nullptr;

    const std::vector<std::string>& entries = m_recent.Entries();
    if (entries.empty()) return;
    for (size_t i = 0; i < entries.size(); ++i) {
        auto* action = new QAction(toQt(recentMenuText(i, entries[i])), menu);
        action->setStatusTip(toQt(entries[i]));
        connect(action, &QAction::triggered, this, [this, i] { OpenRecent(i); });
        menu->insertAction(exit, action);
        m_recentActions.push_back(action);
    }
    m_recentSeparator = menu->insertSeparator(exit);
}

FileCommands* InstallFileCommands(CMainFrame& frame) {
    return new FileCommands(frame, recentFilesPath());
}

FileCommands* FindFileCommands(const CMainFrame& frame) {
    return frame.findChild<FileCommands*>(kObjectName, Qt::FindDirectChildrenOnly);
}
