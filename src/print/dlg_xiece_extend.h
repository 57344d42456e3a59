#pragma once
// "斜测示意图": the modal popup hosting the oblique-measurement schematic
// of the open pile. Its width follows the schematic's zoom as far as the
// screen allows, the schematic scrolling inside it; areas picked in the
// schematic go straight into the document.
#include <QDialog>

class CVeltorDoc;
class CXieceextend;

class CDlgXieceeextend : public QDialog {
    Q_OBJECT
public:
    // `outputClient` is the client size of the output view that opens the
    // popup; `zoom` the schematic's first zoom factor (2 from the page).
    CDlgXieceeextend(CVeltorDoc& doc, QSize outputClient, int zoom, QWidget* parent = nullptr);

    // The popup for an output view of `outputClient` at `zoom`:
    // (7·(W/25) + 0.015·W)·zoom + 62 wide, H + 80 high.
    static QSize DialogSize(QSize outputClient, int zoom);
    // DialogSize widened by the schematic's margin for its depth labels;
    // the popup takes it as far as the screen allows.
    QSize WantedSize() const;

    CXieceextend* View() const { return m_pView; }
    int Zoom() const { return m_nZoom; }

    // The schematic's new zoom: the popup and the view take their new sizes.
    void OnXieceZoom(int zoom);

private:
    void RelayoutForZoom();

    QSize m_outputClient;
    int m_nZoom;
    CXieceextend* m_pView = nullptr;
};
