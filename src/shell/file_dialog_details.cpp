#include "shell/file_dialog_details.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTreeView>

namespace {

// The columns of the file system model the dialog lists.
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;

class ChineseDetails final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files) return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        const QLocale locale;  // the program's default locale
        if (index.column() == kDateColumn)
            return locale.toString(files->lastModified(source), QLocale::ShortFormat);
        if (index.column() == kSizeColumn && !files->isDir(source))
            return locale.formattedDataSize(files->size(source));
        // Qt's translation lacks the folder's kind.
        if (index.column() == kTypeColumn && files->isDir(source)) return QStringLiteral("文件夹");
        return QIdentityProxyModel::data(index, role);
    }
};

}  // namespace

void writeDetailsInChinese(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new ChineseDetails(&dialog));
    // The details stand whole: the dialog's own column widths cut a size,
    // a kind or a date ("74.…KiB", "2026/1…").
    if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView")))
        for (const int column : {kSizeColumn, kTypeColumn, kDateColumn})
            list->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
}
