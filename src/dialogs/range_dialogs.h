#pragma once
// "修改截取范围": the depths (m) of the analysed range's ends typed instead of
// dragging the markers. DlgTop sets the upper (shallow) end, DlgBottom the
// lower (deep) end, DlgTopBottom both; every shown section and its analysis
// copy takes the range. In absolute mode the entries are depths; in
// relative mode (from the data table) they are offsets from the depth of
// the current range's shallow end. A depth outside the pile or a range of
// fewer than ten points is refused with a message and the dialog stays
// open on the field at fault. Esc cancels; the caption has no close button.
#include <QDialog>
#include <functional>

class CVeltorDoc;
class QLineEdit;

class DlgTopBottom : public QDialog {
    Q_OBJECT
public:
    enum class Ends { Top, Bottom, Both };

    // Absolute mode and not from the data table, as the double click on a
    // marker and the cut selection in the wave train use it.
    explicit DlgTopBottom(CVeltorDoc& doc, QWidget* parent = nullptr, Ends ends = Ends::Both);

    // Sets the mode (before the dialog is shown) and fills the fields.
    void SetMode(bool absolute, bool fromTable);

    QLineEdit* TopEdit() const { return m_editTop; }
    QLineEdit* BottomEdit() const { return m_editBottom; }
    float Top() const { return m_fTop; }
    float Bottom() const { return m_fBottom; }

    // What switches the main window into the wave-train mode and back to the
    // data table around the confirmation when opened from the data table.
    std::function<void()> switchToWaveTrain;
    std::function<void()> switchToDataTable;

    void accept() override;

private:
    void Fill();
    // Reads a field into `value`; false for a text that is no number, after
    // its message, with the field focused and its text selected to be typed
    // again.
    bool ReadField(QLineEdit* edit, float& value);
    // After a refusal: the field to type again, its text selected.
    void FocusField(QLineEdit* edit);
    void BackToTable();

    CVeltorDoc& m_doc;
    Ends m_ends;
    float m_fBottom = 0.0f;
    float m_fBottomBase = 0.0f;
    float m_fTop = 0.0f;
    float m_fTopBase = 0.0f;
    bool m_bAbsolute = true;
    bool m_bFromTable = false;
    QLineEdit* m_editTop = nullptr;
    QLineEdit* m_editBottom = nullptr;
};

// The upper marker's depth alone.
class DlgTop : public DlgTopBottom {
    Q_OBJECT
public:
    explicit DlgTop(CVeltorDoc& doc, QWidget* parent = nullptr)
        : DlgTopBottom(doc, parent, Ends::Top) {}
};

// The lower marker's depth alone.
class DlgBottom : public DlgTopBottom {
    Q_OBJECT
public:
    explicit DlgBottom(CVeltorDoc& doc, QWidget* parent = nullptr)
        : DlgTopBottom(doc, parent, Ends::Bottom) {}
};
