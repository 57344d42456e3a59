#pragma once
// The tube map: a small plan of the pile (outline, access tubes with their
// labels, a line for each highlighted tube pair), or, for an oblique
// section, a side view of the two tubes with the transmitter (F) and
// receiver (S) and their ray; or the fan of one transmitter and three
// receivers. The section panel shows one for the current section; dialogs
// and print pages draw the same picture with DrawSectionMap on any painter.
#include <QWidget>
#include <cstdint>
#include <vector>

class QPainter;

// What the map shows.
struct SectionMapState {
    int tubeCount = 5;
    int startAngle = 0;  // degrees of tube 1 on the pile circle
    int symbolKind = 1;  // labels: 2 "A"…, 3 "a"…, anything else "1"…
    int direction = 1;   // 1 clockwise, -1 counter-clockwise (other values: 1)
    // One flag per tube pair a < b (0-based) at a + b(b - 1)/2.
    std::vector<std::uint8_t> pairFlags = std::vector<std::uint8_t>(10, 0);
    int layout = 0;  // 0 "圆桩", 1 "方桩", 2 "椭圆桩", 3 "直槽段", 4 "转角槽段"
    int mode = -1;   // -1 plan; 0 receiver deeper; 1 receiver shallower; -2 one to three

    // Tube counts outside 2..6 are taken as the nearest (a damaged file must
    // not size the flags); every flag cleared.
    void SetTubeCount(int count);
    // Lights the pair of two 0-based tubes alone; nothing when its index is
    // outside the flags.
    void HighlightTubePair(int low, int high);
    // Lights the tube pair of a CT section slot 0..17 alone; nothing for
    // another slot or a pair the tube count does not have.
    void HighlightCtSection(int slot);
};

// The whole picture inside `rect`, white behind it. The labels are as tall
// as `windowFont`'s texts where the map has room for them (smaller where it
// has not), each beside what it names and clear of every outline, circle,
// line and other label.
void DrawSectionMap(QPainter& painter, const QRect& rect, const SectionMapState& state,
                    const QFont& windowFont);

class CSectionMap : public QWidget {
    Q_OBJECT
public:
    explicit CSectionMap(QWidget* parent = nullptr);

    SectionMapState& State() { return m_state; }
    const SectionMapState& State() const { return m_state; }
    void SetTubeCount(int count) { m_state.SetTubeCount(count); }
    void HighlightTubePair(int low, int high) { m_state.HighlightTubePair(low, high); }
    void HighlightCtSection(int slot) { m_state.HighlightCtSection(slot); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SectionMapState m_state;
};
