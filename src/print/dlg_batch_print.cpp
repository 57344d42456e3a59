/*
 * Lets the user pick result files of one folder for printing and hands the ticked paths back
 * through the caller's vector. The constructor empties that vector, builds the widgets and lists
 * the open document's folder, or the current directory when no file is open. The table itself
 * holds the state: check marks sit in the number column and full paths in the name column, and
 * OnItemChanged derives the tick count and the select-all box from them. Browsing replaces the
 * rows; only a confirmation with something ticked fills the vector, so cancelling leaves it empty.
 */
#include "print/dlg_batch_print.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include "document/document_port.h"
#include "document/veltor_doc.h"
#include "drawing/qt_text.h"
#include "model/helpers.h"
#include "platform/messages.h"
#include "platform/text_codec.h"
#include "print/dialog_support.h"

namespace {

enum Column { kNumberColumn = 0, kNameColumn = 1 };
constexpr std::string_view kResultExtensions[] = {".CHS", ".CHP"};

// The folder listed last; the folder prompt opens on it.
QString g_lastBatchFolder;

// Compares the last four characters without regard to ASCII case, so "a.chs" and "A.CHS" both
// match; a shorter name cannot equal either extension.
bool IsResultFile(const QString& name) {
    const std::string upper = platform::asciiUpper(toUtf8(name.right(4)));
    for (std::string_view extension : kResultExtensions)
        if (upper == extension) return true;
    return false;
}

// The folder part of a path ("/" for a file in the root folder).
QString FolderOfPath(const QString& path) {
    // "/a/b.chs" gives "/a", "/b.chs" gives "/", and a bare "b.chs" gives an empty string.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) return {};
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

}  // namespace

CDlgBatchPrint::CDlgBatchPrint(std::vector<std::string>& files, CVeltorDoc& doc, QWidget* parent)
    : QDialog(parent), m_pFiles(&files), m_doc(doc) {
    // The dialog keeps a pointer to the caller's vector, which therefore has to outlive it.
    files.clear();
    setWindowTitle(QStringLiteral("批量打印"));

    m_folderEdit = new QLineEdit(this);
    m_folderEdit->setObjectName(QStringLiteral("edit_1410"));
    m_folderEdit->setReadOnly(true);
    auto* browse = DialogButton(1409, "...", this);
    m_selectAll = new QCheckBox(QStringLiteral("全选/反选"), this);
    m_selectAll->setObjectName(QStringLiteral("check_1408"));
    m_selectAll->setTristate(true);
    m_fileList = new QTableWidget(0, 2, this);
    m_fileList->setObjectName(QStringLiteral("list_1127"));
    m_fileList->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("文件名")});
    m_fileList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_fileList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_fileList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_fileList->setShowGrid(true);
    m_fileList->verticalHeader()->hide();
    m_fileList->setMinimumSize(520, 300);
    auto* ok = DialogButton(1, "确定", this);
    auto* cancel = DialogButton(2, "取消", this);
    // DialogButton clears the default role, so the confirm button gets it back here.
    ok->setDefault(true);

    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(new QLabel(QStringLiteral("路径:"), this));
    folderRow->addWidget(m_folderEdit, 1);
    folderRow->addWidget(browse);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_selectAll);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* whole = new QVBoxLayout(this);
    whole->addLayout(folderRow);
    whole->addWidget(m_fileList, 1);
    whole->addLayout(buttons);

    // A click emits clicked but setCheckState does not, so when OnItemChanged updates the box it
    // does not come back into OnSelectAll.
    connect(m_selectAll, &QCheckBox::clicked, this, &CDlgBatchPrint::OnSelectAll);
    connect(ok, &QPushButton::clicked, this, &CDlgBatchPrint::OnConfirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_fileList, &QTableWidget::itemChanged, this, &CDlgBatchPrint::OnItemChanged);
    connect(browse, &QPushButton::clicked, this, &CDlgBatchPrint::OnBrowse);
    // Comes last because it fills the folder field, the table and the select-all box created
    // above.
    OnInitDialog();
}

void CDlgBatchPrint::OnInitDialog() {
    // "序号" takes a fifth of the list's width, "文件名" the rest.
    const int width = m_fileList->minimumWidth() - 4;
    // The minimum width is used because the list has not been laid out yet: 520 - 4 = 516, and a
    // fifth of that is 103 pixels.
    m_fileList->setColumnWidth(kNumberColumn, width / 5);
    m_fileList->horizontalHeader()->setStretchLastSection(true);
    m_selectAll->setCheckState(Qt::Checked);
    // The remembered folder starts again at the process's current directory for each new dialog; a
    // folder browsed to earlier is not carried over.
    g_lastBatchFolder = QDir::currentPath();
    m_folderEdit->setText(g_lastBatchFolder);
    ShowInitialFolder();
}

void CDlgBatchPrint::ShowInitialFolder() {
    const std::string& path = m_doc.m_strFilePath;
    // The untitled placeholder counts as no file. This has to be set before the listing, since
    // AddFileItem compares each path with it to find the open file's row.
    m_strOpenFile = path.empty() || path == msg::kUntitled ? std::string() : path;
    m_strOpenFolder = FolderOfPath(toQt(m_strOpenFile));
    const QString folder = m_strOpenFile.empty() ? g_lastBatchFolder : m_strOpenFolder;
    ListResultFiles(folder);
    // The row stays -1 when no listed path equals the open file's, for instance because it has
    // another extension; then nothing is selected.
    if (m_nOpenFileRow >= 0) {
        m_fileList->selectRow(m_nOpenFileRow);
        m_fileList->setCurrentCell(m_nOpenFileRow, kNameColumn);
        m_fileList->setFocus();
    }
    ShowFolder(folder);
}

void CDlgBatchPrint::ShowFolder(const QString& folder) {
    // Also moves the starting point of the next folder prompt.
    g_lastBatchFolder = folder;
    m_folderEdit->setText(folder);
}

std::vector<std::string> CDlgBatchPrint::ResultFilesOf(const QString& folder) {
    std::vector<std::string> paths;
    const QDir dir(folder);
    // Subfolders are not entered. Directory sorting is off because SortFileNames arranges the
    // paths afterwards.
    for (const QString& name :
         dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort))
        if (IsResultFile(name)) paths.push_back(toUtf8(dir.filePath(name)));
    SortFileNames(paths);
    return paths;
}

// Appends to whatever rows the table has, so a caller replacing a list must empty it first.
void CDlgBatchPrint::ListResultFiles(const QString& folder) {
    m_nOpenFileRow = -1;
    m_nTicked = 0;
    for (const std::string& path : ResultFilesOf(folder)) AddFileItem(path);
    // AddFileItem keeps the table's signals quiet, so the select-all box is brought up to date
    // here, once for the whole list.
    if (m_fileList->rowCount() > 0) OnItemChanged(nullptr);
}

void CDlgBatchPrint::AddFileItem(const std::string& path) {
    // Without the block, placing the number cell would run OnItemChanged, which already counts the
    // new row; the increment at the end would then count it twice, giving 4 ticked after the third
    // row.
    const QSignalBlocker quiet(m_fileList);
    const int row = m_fileList->rowCount();
    m_fileList->insertRow(row);
    auto* number = new QTableWidgetItem(QString::number(row + 1));
    number->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    number->setCheckState(Qt::Checked);
    // The cell shows the full path, and OnConfirm reads it back from here, so shortening the text
    // would change what the caller receives.
    auto* name = new QTableWidgetItem(toQt(path));
    name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    m_fileList->setItem(row, kNumberColumn, number);
    m_fileList->setItem(row, kNameColumn, name);
    // An exact string comparison: a path to the same file spelled differently does not match.
    if (path == m_strOpenFile) m_nOpenFileRow = row;
    ++m_nTicked;
}

void CDlgBatchPrint::OnSelectAll() {
    const bool all = m_selectAll->checkState() == Qt::Checked;
    TickAll(all);
    if (!all) m_selectAll->setCheckState(Qt::Unchecked);
}

void CDlgBatchPrint::TickAll(bool ticked) {
    {
        // Otherwise every row whose tick changes would trigger a recount over all rows. Only the
        // table's own signals are held back; its model still tells the view to repaint.
        const QSignalBlocker quiet(m_fileList);
        for (int row = 0; row < m_fileList->rowCount(); ++row)
            m_fileList->item(row, kNumberColumn)
                ->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
    OnItemChanged(nullptr);
}

// Recounts the ticked rows; "全选/反选" shows all, some or none.
void CDlgBatchPrint::OnItemChanged(QTableWidgetItem* item) {
    // Only the number column carries ticks. A null item, passed by direct callers, asks for a
    // recount regardless of column.
    if (item && item->column() != kNumberColumn) return;
    const int rows = m_fileList->rowCount();
    m_nTicked = 0;
    for (int row = 0; row < rows; ++row)
        if (m_fileList->item(row, kNumberColumn)->checkState() == Qt::Checked) ++m_nTicked;
    // With 5 rows, 5 ticked shows checked, 3 shows partially checked and 0 unchecked. The rows > 0
    // test keeps an empty table, where 0 equals 0, from showing as checked.
    m_selectAll->setCheckState(rows > 0 && m_nTicked == rows ? Qt::Checked
                               : m_nTicked > 0               ? Qt::PartiallyChecked
                                                             : Qt::Unchecked);
}

void CDlgBatchPrint::OnBrowse() {
    const std::string chosen =
        m_doc.Port().promptFolder(msg::kBatchFolderTitle, toUtf8(g_lastBatchFolder));
    // An empty answer leaves the current list and folder as they are.
    if (chosen.empty()) return;
    // Row numbers continue from the row count, so the old rows go first and the new list starts at
    // 1.
    m_fileList->setRowCount(0);
    ListResultFiles(toQt(chosen));
    ShowFolder(toQt(chosen));
}

void CDlgBatchPrint::OnConfirm() {
    // With nothing ticked the dialog stays open after the message and the caller's vector is
    // untouched.
    if (m_nTicked == 0) {
        m_doc.Port().showMessage(msg::kBatchNoneTicked);
        return;
    }
    m_pFiles->clear();
    // Paths go out in table order, which is the order SortFileNames gave them.
    for (int row = 0; row < m_fileList->rowCount(); ++row)
        if (m_fileList->item(row, kNumberColumn)->checkState() == Qt::Checked)
            m_pFiles->push_back(toUtf8(m_fileList->item(row, kNameColumn)->text()));
    accept();
}
