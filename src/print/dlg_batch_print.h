#pragma once
// Dialog 181 "批量打印", the first step of continuous printing: the result
// files (*.CHS, *.CHP) of a folder in natural order, all ticked; the user
// unticks those not wanted, may choose another folder ("..."), and OK hands
// the ticked files' full paths, in row order, to the caller's list. It opens
// on the open pile's folder with that file's row selected, or on the current
// folder when no pile is open.
#include <QDialog>
#include <string>
#include <vector>

class CVeltorDoc;
class QCheckBox;
class QLineEdit;
class QTableWidget;
class QTableWidgetItem;

class CDlgBatchPrint : public QDialog {
    Q_OBJECT
public:
    // Empties `files`; OK fills it.
    CDlgBatchPrint(std::vector<std::string>& files, CVeltorDoc& doc, QWidget* parent = nullptr);

    // Row of the open file in the list, -1 when it is not listed.
    int OpenFileRow() const { return m_nOpenFileRow; }
    int TickedCount() const { return m_nTicked; }

    // The result files of `folder` (full paths), in natural order; none when
    // the folder cannot be read.
    static std::vector<std::string> ResultFilesOf(const QString& folder);

private:
    void OnInitDialog();
    void ShowInitialFolder();
    void ListResultFiles(const QString& folder);
    void AddFileItem(const std::string& path);
    void OnSelectAll();
    void TickAll(bool ticked);
    void OnItemChanged(QTableWidgetItem* item);
    void OnBrowse();
    void OnConfirm();
    void ShowFolder(const QString& folder);

    QTableWidget* m_fileList = nullptr;
    QCheckBox* m_selectAll = nullptr;
    QLineEdit* m_folderEdit = nullptr;
    std::string m_strOpenFile;  // full path of the open file, empty when none
    std::vector<std::string>* m_pFiles;
    CVeltorDoc& m_doc;
    int m_nOpenFileRow = -1;
    int m_nTicked = 0;
    QString m_strOpenFolder;  // folder of the open file, empty when none
};
