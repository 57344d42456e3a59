/*
 * A file tree that reads the disk only for the folders being opened. Each item carries its full
 * path under kPathRole, and the form of that path tells the kinds apart: a folder's ends in a
 * slash, a file's does not, a placeholder has none. Expanding an item runs FillItem, collapsing it
 * drops the children again, and SelectPath goes down to a path by expanding one folder after
 * another.
 */
#include "dialogs/dir_tree_ctrl.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>

#include "platform/text_codec.h"

namespace {

constexpr int kPathRole = Qt::UserRole;

void addPlaceholder(QTreeWidgetItem* item) { item->addChild(new QTreeWidgetItem); }

}  // namespace

CDirTreeCtrl::CDirTreeCtrl(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    connect(this, &QTreeWidget::itemExpanded, this, &CDirTreeCtrl::FillItem);
    connect(this, &QTreeWidget::itemCollapsed, this, &CDirTreeCtrl::OnItemCollapsed);
    BuildRoot();
}

bool CDirTreeCtrl::IsDataFile(std::string_view name) {
    const std::string upper = platform::asciiUpper(name);
    // The name must be longer than the extension, so a file called just ".ct" does not count.
    for (std::string_view extension : {".CHT", ".CHZ", ".CHS", ".CHP", ".CT", ".RTX"})
        if (upper.size() > extension.size() && upper.ends_with(extension)) return true;
    return false;
}

void CDirTreeCtrl::BuildRoot() {
    clear();
    AddTreeItem(nullptr, QDir::homePath() + QLatin1Char('/'), true);
    AddTreeItem(nullptr, QStringLiteral("/"), true);
}

QTreeWidgetItem* CDirTreeCtrl::AddTreeItem(QTreeWidgetItem* parent, const QString& path,
                                           bool folder) {
    static const QFileIconProvider icons;
    auto* item = new QTreeWidgetItem;
    const QFileInfo info(path);
    QString text = parent ? info.fileName() : path;
    // QFileInfo finds no file name in a path that ends in a slash, so the slash is cut first:
    // "/data/piles/" shows as "piles".
    if (folder && parent) text = QFileInfo(path.chopped(1)).fileName();
    if (!parent && path != QStringLiteral("/")) text = QDir(path).dirName();
    item->setText(0, text);
    item->setData(0, kPathRole, path);
    item->setIcon(0, folder ? icons.icon(QFileIconProvider::Folder) : icons.icon(info));
    if (folder) addPlaceholder(item);
    if (parent) {
        parent->addChild(item);
    } else {
        addTopLevelItem(item);
    }
    return item;
}

QString CDirTreeCtrl::GetItemPath(const QTreeWidgetItem* item) {
    return item ? item->data(0, kPathRole).toString() : QString();
}

// Folders first, then the data files, each in name order. A folder that
// gives nothing keeps a placeholder, so it still shows its expand mark.
void CDirTreeCtrl::FillItem(QTreeWidgetItem* item) {
    const QString path = GetItemPath(item);
    if (path.isEmpty()) return;
    // No signals leave the tree while the children are exchanged. The earlier blocking state is
    // put back at the end, so a caller's own block outlasts this call.
    const bool blocked = blockSignals(true);
    // The old children go first, placeholder included, so filling a folder twice does not list its
    // entries twice.
    qDeleteAll(item->takeChildren());
    const QDir folder(path);
    const auto sort = QDir::Name | QDir::IgnoreCase;
    for (const QString& name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, sort))
        AddTreeItem(item, path + name + QLatin1Char('/'), true);
    for (const QString& name : folder.entryList(QDir::Files, sort))
        if (IsDataFile(name.toStdString())) AddTreeItem(item, path + name, false);
    if (item->childCount() == 0) addPlaceholder(item);
    blockSignals(blocked);
}

void CDirTreeCtrl::OnItemCollapsed(QTreeWidgetItem* item) {
    // Item pointers kept from below this folder are dead after a collapse; the next expand reads
    // the disk anew.
    qDeleteAll(item->takeChildren());
    addPlaceholder(item);
}

bool CDirTreeCtrl::SelectPath(const QString& path) {
    const QString wanted = QFileInfo(path).absoluteFilePath();
    // The deepest root holding the path (the home folder before "/").
    QTreeWidgetItem* current = nullptr;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* root = topLevelItem(i);
        const QString rootPath = GetItemPath(root);
        // The added slash makes the match end at a folder boundary: the root "/home/a/" holds
        // "/home/a" and "/home/a/x.cht" but not "/home/ab".
        if ((wanted + QLatin1Char('/')).startsWith(rootPath) &&
            (!current || rootPath.size() > GetItemPath(current).size()))
            current = root;
    }
    if (!current) return false;
    while (true) {
        const QString currentPath = GetItemPath(current);
        if (currentPath == wanted || currentPath == wanted + QLatin1Char('/')) break;
        current->setExpanded(true);
        // A lone placeholder means that expanding brought no entries, because the folder is empty
        // or because it was already open and raised no signal. It is then read directly.
        if (current->childCount() == 1 && GetItemPath(current->child(0)).isEmpty())
            FillItem(current);
        QTreeWidgetItem* next = nullptr;
        for (int i = 0; i < current->childCount() && !next; ++i) {
            QTreeWidgetItem* child = current->child(i);
            const QString childPath = GetItemPath(child);
            if (!childPath.isEmpty() &&
                (wanted == childPath || (childPath.endsWith(QLatin1Char('/')) &&
                                         (wanted + QLatin1Char('/')).startsWith(childPath))))
                next = child;
        }
        // The folders opened on the way stay open, and the selection is as it was.
        if (!next) return false;
        current = next;
    }
    setCurrentItem(current);
    scrollToItem(current);
    return true;
}
