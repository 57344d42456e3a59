#pragma once
// A pane whose own window comes later: a white area with its name in a
// corner, so the pane sets show their layout.
#include <QWidget>

class PlaceholderPane : public QWidget {
public:
    PlaceholderPane(const QString& name, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
