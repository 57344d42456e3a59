#pragma once
// While work runs on the worker thread (runWithBusyBox) the document is the
// worker's, and the panes that draw from it must not read it. A guard set up
// around the work answers their paint events with the picture they showed
// when the work began (a plain background where there was none) and, when
// the work is over, has them paint from the document again. Their resize
// events wait likewise and are delivered when the work is over.
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <initializer_list>
#include <vector>

class QWidget;

class DocumentPaintGuard : public QObject {
public:
    // `panes`: the widgets (with everything inside them) that draw from the
    // document; hidden ones are left out. Takes their pictures now, while
    // the document is still the window's.
    explicit DocumentPaintGuard(std::initializer_list<QWidget*> panes);
    ~DocumentPaintGuard() override;
    DocumentPaintGuard(const DocumentPaintGuard&) = delete;
    DocumentPaintGuard& operator=(const DocumentPaintGuard&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Pane {
        QPointer<QWidget> widget;
        QPixmap picture;
    };
    std::vector<Pane> m_panes;
    std::vector<QPointer<QWidget>> m_resized;
};
