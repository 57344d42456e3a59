#pragma once
// The folder tree of the merge dialog: the home folder and "/" as roots,
// their sub-folders and only the program's data files. It is filled lazily:
// a folder holds a placeholder child (an item without text, so that it
// shows an expand mark) until it is expanded, and gives its children back
// when it is collapsed.
#include <QTreeWidget>
#include <string_view>

class CDirTreeCtrl : public QTreeWidget {
    Q_OBJECT
public:
    explicit CDirTreeCtrl(QWidget* parent = nullptr);

    // Clears the tree and puts the two roots back.
    void BuildRoot();
    // Opens the folders down to a file or folder and selects it; false when
    // a part of the path is not in the tree.
    bool SelectPath(const QString& path);
    // Full path of an item: a folder's ends with "/", a file's does not;
    // "" for a placeholder.
    static QString GetItemPath(const QTreeWidgetItem* item);
    // The data files the program reads: *.CHT, *.CHZ, *.CHS, *.CHP, *.CT,
    // *.RTX, the extension in any case.
    static bool IsDataFile(std::string_view name);

private:
    QTreeWidgetItem* AddTreeItem(QTreeWidgetItem* parent, const QString& path, bool folder);
    void FillItem(QTreeWidgetItem* item);
    void OnItemCollapsed(QTreeWidgetItem* item);
};
