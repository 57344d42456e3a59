#pragma once
// The document operations the main window calls around opening, saving,
// closing and the view modes. Each forwards to the document; tests derive
// from it to count calls or to answer without touching the disk.
#include <string>

class CVeltorDoc;

class DocumentRoad {
public:
    explicit DocumentRoad(CVeltorDoc& doc) : m_doc(doc) {}
    virtual ~DocumentRoad() = default;
    DocumentRoad(const DocumentRoad&) = delete;
    DocumentRoad& operator=(const DocumentRoad&) = delete;

    CVeltorDoc& Doc() const { return m_doc; }

    // Makes the file the document's pile. False after the reader's message
    // went out through the document's port; the document is then unchanged.
    // May run on a worker thread: it touches only the document and the port.
    virtual bool OpenDocument(const std::string& path);
    // Writes the pile to the path on a road that ends it (closing, 新建,
    // 打开); false after a message (modified flag kept).
    virtual bool SaveDocument(const std::string& path);

    virtual bool IsModified() const;
    virtual void SetModified(bool modified);

    virtual void RebuildAnalysisSections();
    virtual void MergeBackAnalysisSections();
    virtual void SetSectionOutputFlags(bool entering);
    virtual bool SaveSettings();

private:
    CVeltorDoc& m_doc;
};
