/*
 * Builds the display settings dialog in code and moves its values between three places: the
 * controls, a set of working integers and the document. The constructor creates and wires the
 * widgets first, then saves the document's settings in m_saved and fills the widgets from them.
 * Each scroll bar shares one path: its entry in m_bars ties bar, edit and working integer
 * together, OnBarAction turns a scroll action into a new number, and OnBarMoved copies the numbers
 * to the document. The other controls write to the document from their own slots and then ask its
 * port for redraws. Closing through reject() writes m_saved back.
 */
#include "dialogs/dlg_view_set.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <algorithm>

#include "dialogs/color_picker.h"
#include "dialogs/dialog_common.h"
#include "document/document_port.h"
#include "document/veltor_doc.h"
#include "drawing/qt_text.h"
#include "platform/messages.h"

namespace {

// Highest grey value ReadControls accepts in either grey edit; the lowest is 0.
constexpr int kGreyLimit = 255;
// Upper end of the interval bar outside the image modes. kBarSpecs gives the bar this range at
// first, and FitIntervalRange sets it again for the mode in force.
constexpr int kIntervalTop = 20;
constexpr int kIntervalImageTop = 10;  // the image modes 4 and 5

// One scroll bar as data: the setting it drives, the numbers that go into the object names of its
// edit and bar, its label and its range. The order of the rows in kBarSpecs is the order on
// screen.
struct BarSpec {
    ViewSetBar kind;
    int editId;
    int barId;
    const char* label;
    int low;
    int high;
};
// Ranges of the bars; the threshold bar spans the values its steps reach.
constexpr BarSpec kBarSpecs[] = {
    {ViewSetBar::BandHeight, 1193, 1196, "凸显区间", 50, 300},
    {ViewSetBar::SpectrumRefine, 1194, 1197, "频谱细化倍数", 1, 32},
    {ViewSetBar::IntervalMag, 1199, 1022, "区间放大", 1, kIntervalTop},
    {ViewSetBar::Threshold, 1056, 1026, "正向阈值", 0, 2048},
    {ViewSetBar::ValueMag, 1101, 1198, "数值放大", 1, 10},
};

// Takes the mode as the document counts it, from 1. The combo's fourth and fifth entries, the grey
// and the colour image, have indexes 3 and 4 and so are modes 4 and 5.
bool IsImageMode(int mode) { return mode == 4 || mode == 5; }

// Turns Qt's slider action into the scroll code that ViewSetStep takes. Jumps to either end, and a
// thumb still held down, come out as Other, which OnBarAction doesn't treat as a step.
ScrollCode CodeOf(const QScrollBar& bar, int action) {
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            return ScrollCode::LineLeft;
        case QAbstractSlider::SliderSingleStepAdd:
            return ScrollCode::LineRight;
        case QAbstractSlider::SliderPageStepSub:
            return ScrollCode::PageLeft;
        case QAbstractSlider::SliderPageStepAdd:
            return ScrollCode::PageRight;
        // A move with the thumb let go: the thumb was released there.
        case QAbstractSlider::SliderMove:
            return bar.isSliderDown() ? ScrollCode::Other : ScrollCode::ThumbReleased;
        default:
            return ScrollCode::Other;
    }
}

// The document's colour behind each colour button 1068..1071.
Colour& ColourOf(CVeltorDoc& doc, int index) {
    // Returns a reference, so the same lookup serves for saving, changing and restoring a colour.
    // An index outside 0..2 falls to the frequency colour; the callers keep to 0..3.
    switch (index) {
        case 0:
            return doc.m_clrTimeCurve;
        case 1:
            return doc.m_clrAmpCurve;
        case 2:
            return doc.m_clrSpeedCurve;
        default:
            return doc.m_clrFreqCurve;
    }
}

// Static 1300: the grey levels of the range, one column per pixel.
class GreyRamp : public QWidget {
public:
    // Keeps a reference to the dialog instead of copies of the limits, so each paint takes the
    // present working values and a change of range needs no more than update().
    explicit GreyRamp(const CDlgViewSet& dialog, QWidget* parent)
        : QWidget(parent), m_dialog(dialog) {}

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        const int w = width();
        for (int i = 0; i < w; ++i) {
            const int g = CDlgViewSet::GreyRampLevel(m_dialog.GreyMin(), m_dialog.GreyMax(), i, w);
            painter.setPen(QColor(g, g, g));
            // drawLine includes both end points, so the last pixel row is height() - 1.
            painter.drawLine(i, 0, i, height() - 1);
        }
    }

private:
    const CDlgViewSet& m_dialog;
};

}  // namespace

CDlgViewSet::CDlgViewSet(CVeltorDoc& doc, QWidget* parent) : QDialog(parent), m_doc(doc) {
    setObjectName(QStringLiteral("dialog_152"));
    setWindowTitle(QStringLiteral("显示设置"));
    // The widgets have to exist before OnInitDialog, which fills them through the member pointers
    // set here.
    BuildControls();
    OnInitDialog();
}

CDlgViewSet::~CDlgViewSet() {
    // The edits outlive this part of the dialog while it is torn down.
    for (QLineEdit* edit : {m_editGreyMin, m_editGreyMax}) edit->removeEventFilter(this);
}

// Straight-line blend in whole numbers, cut down to one byte. For 0..255 over 180 columns, column
// 90 gives 255 * 90 / 180 = 127 and the last one, 179, gives 253: the upper limit itself lies one
// column past the end. A width of 0 or less returns the lower limit and so avoids a division by
// zero.
int CDlgViewSet::GreyRampLevel(int greyMin, int greyMax, int column, int width) {
    if (width <= 0) return greyMin & 0xff;
    return (greyMin + (greyMax - greyMin) * column / width) & 0xff;
}

// Creates, names, places and connects the controls, without their values. The radio buttons, check
// boxes and combo boxes are connected through clicked and activated, which Qt sends for user
// actions only, so OnInitDialog can set them without writing to the document.
void CDlgViewSet::BuildControls() {
    auto* layout = new QGridLayout(this);
    int row = 0;

    m_radioWave = new QRadioButton(QStringLiteral("波形图"), this);
    m_radioWave->setObjectName(QStringLiteral("radio_1185"));
    m_radioSpectrum = new QRadioButton(QStringLiteral("频谱图"), this);
    m_radioSpectrum->setObjectName(QStringLiteral("radio_1186"));
    layout->addWidget(m_radioWave, row, 0);
    layout->addWidget(m_radioSpectrum, row, 1);
    m_comboBandMag = new QComboBox(this);
    m_comboBandMag->setObjectName(QStringLiteral("combo_1192"));
    auto* bandMagLabel = new QLabel(QStringLiteral("波形放大"), this);
    // Kept for its list only: the band magnification is set with the slider.
    m_comboBandMag->hide();
    // Neither the combo nor its label is in the layout. As children of the dialog they would be
    // shown with it, on top of the other controls, if they weren't hidden.
    bandMagLabel->hide();
    ++row;

    m_comboPosition = new QComboBox(this);
    m_comboPosition->setObjectName(QStringLiteral("combo_1191"));
    layout->addWidget(new QLabel(QStringLiteral("曲线位置"), this), row, 0);
    layout->addWidget(m_comboPosition, row, 1);
    m_comboMode = new QComboBox(this);
    m_comboMode->setObjectName(QStringLiteral("combo_1195"));
    layout->addWidget(new QLabel(QStringLiteral("波列模式"), this), row, 2);
    layout->addWidget(m_comboMode, row, 3);
    ++row;

    // Indexed by the numeric value of ViewSetBar, not by the row in kBarSpecs, so this order has
    // to follow the enumerators. A wrong order would tie a bar to another setting's number.
    int* working[] = {&m_nBandHeight, &m_nSpectrumRefine, &m_nIntervalMag, &m_nThreshold,
                      &m_nValueMag};
    for (const BarSpec& spec : kBarSpecs) {
        BarControl& control = m_bars[Index(spec.kind)];
        control.working = working[Index(spec.kind)];
        control.edit = new QLineEdit(this);
        control.edit->setObjectName(Named("edit_", spec.editId));
        control.edit->setMaximumWidth(60);
        control.bar = new QScrollBar(Qt::Horizontal, this);
        control.bar->setObjectName(Named("scroll_", spec.barId));
        // The range goes in before any value, because setValue() holds a value to the range in
        // force at that moment.
        control.bar->setRange(spec.low, spec.high);
        control.bar->setMinimumWidth(180);
        // The value follows the thumb only where it is let go.
        control.bar->setTracking(false);
        layout->addWidget(new QLabel(QString::fromUtf8(spec.label), this), row, 0);
        layout->addWidget(control.edit, row, 1);
        layout->addWidget(control.bar, row, 2, 1, 2);
        const ViewSetBar kind = spec.kind;
        // actionTriggered arrives before Qt takes over the new value, which lets OnBarAction put
        // its own step in place of Qt's. Setting the bar with setValue() doesn't send it, so
        // filling the controls never looks like a user's move.
        connect(control.bar, &QAbstractSlider::actionTriggered, this,
                [this, kind](int action) { OnBarAction(kind, action); });
        ++row;
    }

    m_checkInvert = new QCheckBox(QStringLiteral("曲线反相"), this);
    m_checkInvert->setObjectName(QStringLiteral("check_1187"));
    m_checkCurrent = new QCheckBox(QStringLiteral("当前波形"), this);
    m_checkCurrent->setObjectName(QStringLiteral("check_1188"));
    m_checkTime = new QCheckBox(QStringLiteral("声时曲线"), this);
    m_checkTime->setObjectName(QStringLiteral("check_1189"));
    m_checkAmp = new QCheckBox(QStringLiteral("声幅曲线"), this);
    m_checkAmp->setObjectName(QStringLiteral("check_1190"));
    layout->addWidget(m_checkInvert, row, 0);
    layout->addWidget(m_checkCurrent, row, 1);
    layout->addWidget(m_checkTime, row, 2);
    layout->addWidget(m_checkAmp, row, 3);
    ++row;

    m_editGreyMin = new QLineEdit(this);
    m_editGreyMin->setObjectName(QStringLiteral("edit_1200"));
    m_editGreyMax = new QLineEdit(this);
    m_editGreyMax->setObjectName(QStringLiteral("edit_1201"));
    m_greyPreview = new GreyRamp(*this, this);
    m_greyPreview->setObjectName(QStringLiteral("static_1300"));
    m_greyPreview->setMinimumSize(180, 18);
    auto* greyRow = new QHBoxLayout;
    greyRow->addWidget(m_editGreyMin);
    greyRow->addWidget(new QLabel(QStringLiteral("—"), this));
    greyRow->addWidget(m_editGreyMax);
    layout->addWidget(new QLabel(QStringLiteral("灰度范围"), this), row, 0);
    layout->addLayout(greyRow, row, 1);
    layout->addWidget(m_greyPreview, row, 2, 1, 2);
    for (QLineEdit* edit : {m_editGreyMin, m_editGreyMax}) {
        edit->setMaximumWidth(50);
        // The filter brings the focus loss and the Enter key of both edits to eventFilter, which
        // passes them to OnGreyRange.
        edit->installEventFilter(this);
    }
    ++row;

    m_comboShape = new QComboBox(this);
    m_comboShape->setObjectName(QStringLiteral("combo_1291"));
    layout->addWidget(new QLabel(QStringLiteral("桩型"), this), row, 0);
    layout->addWidget(m_comboShape, row, 1);
    ++row;

    auto* colours = new QGroupBox(QStringLiteral("曲线颜色"), this);
    auto* colourGrid = new QGridLayout(colours);
    const char* colourLabels[] = {"声时曲线", "声幅曲线", "声速曲线", "主频曲线  psd曲线"};
    for (int i = 0; i < 4; ++i) {
        // The number given to the picker is 1068 plus its index in m_colours; OnColour subtracts
        // 1068 again to find the entry.
        auto* picker = new CColorPicker(1068 + i, colours);
        picker->setObjectName(Named("color_", 1068 + i));
        picker->setFixedSize(40, 22);
        m_colours[static_cast<size_t>(i)] = picker;
        // Two label and button pairs to a row: index 1 goes to row 0, columns 2 and 3, and index 2
        // to row 1, columns 0 and 1.
        colourGrid->addWidget(new QLabel(QString::fromUtf8(colourLabels[i]), colours), i / 2,
                              (i % 2) * 2);
        colourGrid->addWidget(picker, i / 2, (i % 2) * 2 + 1);
        connect(picker, &CColorPicker::colorChanged, this, &CDlgViewSet::OnColour);
    }
    layout->addWidget(colours, row, 0, 1, 4);
    ++row;

    m_buttonOk = new QPushButton(QStringLiteral("确定"), this);
    m_buttonOk->setObjectName(QStringLiteral("button_1118"));
    m_buttonCancel = new QPushButton(QStringLiteral("取消"), this);
    m_buttonCancel->setObjectName(QStringLiteral("button_1268"));
    // Enter is the dialog's own key here: no button takes it.
    for (QPushButton* button : {m_buttonOk, m_buttonCancel}) button->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_buttonOk);
    buttons->addWidget(m_buttonCancel);
    layout->addLayout(buttons, row, 0, 1, 4);

    connect(m_radioWave, &QRadioButton::clicked, this, [this] {
        m_doc.m_bShowWaveform = 1;
        RepaintTrain();
        RepaintRulers();
    });
    connect(m_radioSpectrum, &QRadioButton::clicked, this, [this] {
        m_doc.m_bShowWaveform = 0;
        RepaintTrain();
        RepaintRulers();
    });
    // The document counts the positions from 1 and the combo from 0, so the first entry, the upper
    // end, is stored as 1. OnInitDialog takes the 1 off again.
    connect(m_comboPosition, &QComboBox::activated, this, [this](int index) {
        m_doc.m_nCurvePos = index + 1;
        RepaintTrain();
        RepaintTrain();
        RepaintRulers();
        RepaintMagnifier();
    });
    connect(m_comboBandMag, &QComboBox::activated, this, [this] {
        RepaintTrain();
        RepaintRulers();
    });
    // Connects a check box to a 0/1 field. The slot keeps `member` by reference after this helper
    // has returned, which works because it is a field of the document; a local variable passed
    // here would be gone by the time of the click.
    const auto flag = [this](QCheckBox* check, int& member) {
        connect(check, &QCheckBox::clicked, this, [this, check, &member] {
            member = check->isChecked() ? 1 : 0;
            RepaintTrain();
            RepaintRulers();
        });
    };
    flag(m_checkTime, m_doc.m_bShowTimeLine);
    flag(m_checkAmp, m_doc.m_bShowAmpLine);
    // Stores a sign, -1 or 1, not a 0/1 flag, and therefore doesn't go through the helper above.
    connect(m_checkInvert, &QCheckBox::clicked, this, [this] {
        m_doc.m_nCurveSign = m_checkInvert->isChecked() ? -1 : 1;
        RepaintTrain();
        RepaintRulers();
    });
    connect(m_checkCurrent, &QCheckBox::clicked, this, &CDlgViewSet::OnCurrentWave);
    connect(m_comboMode, &QComboBox::activated, this, &CDlgViewSet::OnTrainMode);
    connect(m_comboShape, &QComboBox::activated, this, &CDlgViewSet::OnPileShape);
    connect(m_buttonOk, &QPushButton::clicked, this, &CDlgViewSet::OnConfirm);
    connect(m_buttonCancel, &QPushButton::clicked, this, [this] {
        RepaintTrain();
        // Set before reject(), which reads it to tell this button from Esc and the close box and
        // then clears it.
        m_bCancelButton = true;
        reject();
    });
}

// Runs once, after BuildControls. It copies the document into m_saved and the working values,
// fills the lists before choosing entries in them, and writes nothing to the document. The bar and
// grey values go into m_saved last, from the working values, after these have passed through the
// controls.
void CDlgViewSet::OnInitDialog() {
    m_saved.waveGraph = m_doc.m_bShowWaveform;
    m_saved.bandPosition = m_doc.m_nCurvePos;
    m_saved.phaseSign = m_doc.m_nCurveSign;
    m_saved.currentWave = m_doc.m_bShowCurWave;
    m_saved.timeCurve = m_doc.m_bShowTimeLine;
    m_saved.ampCurve = m_doc.m_bShowAmpLine;
    m_saved.trainMode = m_doc.m_nTrainMode;
    m_saved.depthScale = m_doc.m_fDepthScale;
    for (int i = 0; i < 4; ++i) m_saved.colours[static_cast<size_t>(i)] = ColourOf(m_doc, i);
    m_nBandHeight = m_doc.m_nHighlightSpan;
    m_nSpectrumRefine = m_doc.m_nSpectrumRefine;
    m_nIntervalMag = m_doc.m_nSpanZoom;
    m_nValueMag = m_doc.m_nValueZoom;
    m_nThreshold = m_doc.m_nPosThreshold;
    // Of the grey limits, the dialog shows and changes element 0 only.
    m_nGreyMin = m_doc.m_nGreyLow[0];
    m_nGreyMax = m_doc.m_nGreyHigh[0];
    for (int i = 0; i < 4; ++i) m_colours[static_cast<size_t>(i)]->SetColorTo(ColourOf(m_doc, i));

    m_comboPosition->addItems(
        {QStringLiteral("上端"), QStringLiteral("中端"), QStringLiteral("下端")});
    m_comboBandMag->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                              QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("10"),
                              QStringLiteral("15"), QStringLiteral("20")});
    m_comboMode->addItems({QStringLiteral("曲线"), QStringLiteral("正相"), QStringLiteral("线段"),
                           QStringLiteral("灰度影像图"), QStringLiteral("彩色影像图")});
    m_comboShape->addItems({QStringLiteral("圆桩"), QStringLiteral("方桩"),
                            QStringLiteral("椭圆桩"), QStringLiteral("直槽段"),
                            QStringLiteral("转角槽段")});

    m_checkInvert->setChecked(m_doc.m_nCurveSign == -1);
    m_checkCurrent->setChecked(m_doc.m_bShowCurWave != 0);
    m_checkTime->setChecked(m_doc.m_bShowTimeLine != 0);
    m_checkAmp->setChecked(m_doc.m_bShowAmpLine != 0);
    (m_doc.m_bShowWaveform ? m_radioWave : m_radioSpectrum)->setChecked(true);

    const int position = m_doc.m_nCurvePos;
    // A stored position outside 1..3 gives index -1, which leaves the combo without a selection.
    // The train mode below is handled the same way for 1..5.
    m_comboPosition->setCurrentIndex(position >= 1 && position <= 3 ? position - 1 : -1);
    // The fraction is dropped before the search, and the array must list the same numbers in the
    // same order as the combo. 10.0 finds index 5; 7.5 becomes 7, isn't found and selects nothing.
    const int bandMag = static_cast<int>(m_doc.m_fWaveZoom);
    constexpr int kBandMags[] = {1, 2, 3, 4, 5, 10, 15, 20};
    const auto found = std::find(std::begin(kBandMags), std::end(kBandMags), bandMag);
    m_comboBandMag->setCurrentIndex(
        found == std::end(kBandMags) ? -1 : static_cast<int>(found - std::begin(kBandMags)));
    const int mode = m_doc.m_nTrainMode;
    m_comboMode->setCurrentIndex(mode >= 1 && mode <= 5 ? mode - 1 : -1);
    // The pile shape counts from 0 in the document too. An outlying value shows the nearest entry,
    // so 7 would select index 4, while the document keeps its 7.
    m_comboShape->setCurrentIndex(std::clamp(m_doc.m_nPileShape, 0, 4));

    // Has to come before WriteControls, so that the interval bar already has the range of the
    // current mode when its value is set.
    FitIntervalRange();
    WriteControls();
    ReadControls();
    m_saved.bandHeight = m_nBandHeight;
    m_saved.spectrumRefine = m_nSpectrumRefine;
    m_saved.valueMag = m_nValueMag;
    m_saved.intervalMag = m_nIntervalMag;
    m_saved.threshold = m_nThreshold;
    m_saved.greyMin = m_nGreyMin;
    m_saved.greyMax = m_nGreyMax;
}

// The image modes magnify the interval at most 10 times; the document
// keeps its own value until a bar moves.
void CDlgViewSet::FitIntervalRange() {
    QScrollBar* bar = Bar(ViewSetBar::IntervalMag);
    const int top = IsImageMode(m_doc.m_nTrainMode) ? kIntervalImageTop : kIntervalTop;
    bar->setRange(1, top);
    // In an image mode a working value of 15 drops to 10. Going back to another mode widens the
    // bar to 20 again, but the working value stays at 10.
    m_nIntervalMag = std::min(m_nIntervalMag, top);
    BarEdit(ViewSetBar::IntervalMag)->setText(QString::number(m_nIntervalMag));
    bar->setValue(m_nIntervalMag);
}

// The edit shows the working value as it is, while the bar stops at its own limits: a spectrum
// refinement of 0 reads 0 in the edit and leaves the bar at 1. No bar action is triggered, so the
// document isn't touched.
void CDlgViewSet::WriteControls() {
    for (const BarControl& control : m_bars) {
        control.edit->setText(QString::number(*control.working));
        control.bar->setValue(*control.working);
    }
    m_editGreyMin->setText(QString::number(m_nGreyMin));
    m_editGreyMax->setText(QString::number(m_nGreyMax));
}

// Reads the edits in order and stops at the first bad one, putting the focus there. Values read
// before it are already in the working integers; the bad one keeps its old number. The document
// isn't changed here.
bool CDlgViewSet::ReadControls() {
    for (const BarControl& control : m_bars) {
        const std::optional<int> value = ParseWholeNumber(control.edit->text());
        if (!value) {
            m_doc.Port().showMessage(msg::kEnterInteger);
            control.edit->setFocus();
            return false;
        }
        *control.working = *value;
    }
    for (QLineEdit* edit : {m_editGreyMin, m_editGreyMax}) {
        const std::optional<int> value = ParseWholeNumber(edit->text());
        // Each limit is checked on its own; whether the two are in order is left to
        // GreyOrderValid.
        if (!value || *value < 0 || *value > kGreyLimit) {
            m_doc.Port().showMessage(msg::kGreyValueRange);
            edit->setFocus();
            return false;
        }
        (edit == m_editGreyMin ? m_nGreyMin : m_nGreyMax) = *value;
    }
    return true;
}

void CDlgViewSet::OnBarAction(ViewSetBar which, int action) {
    BarControl& control = m_bars[Index(which)];
    QScrollBar& bar = *control.bar;
    const ScrollCode code = CodeOf(bar, action);
    // Qt has already moved the slider position for this action, while the working value is still
    // the one from before it. ViewSetStep gets both, so it can step from the old value or take the
    // place where the thumb was let go.
    const int next = ViewSetStep(which, code, *control.working, bar.sliderPosition());
    // The bar holds the result inside its range; the value follows the
    // slider position once this signal returns.
    if (code == ScrollCode::Other) {
        // Home and End move nothing; a dragged thumb waits for its release.
        if (action != QAbstractSlider::SliderMove) bar.setSliderPosition(*control.working);
        return;
    }
    // With 10 as the top in an image mode, a result of 11 is held at 10. Tracking is off, so
    // setting the position here doesn't trigger another action and this slot isn't entered again.
    bar.setSliderPosition(std::clamp(next, bar.minimum(), bar.maximum()));
    *control.working = bar.sliderPosition();
    OnBarMoved(which);
}

// Carries the working values to the edits and the document after a bar has moved. The edits of all
// bars are rewritten, so a number typed into one but not yet read by ReadControls is replaced.
void CDlgViewSet::OnBarMoved(ViewSetBar which) {
    for (const BarControl& control : m_bars)
        control.edit->setText(QString::number(*control.working));
    if (which == ViewSetBar::BandHeight) {
        m_doc.m_nHighlightSpan = m_nBandHeight;
        const float scale =
            FittedDepthScale(m_doc.m_nTrainHeight, m_nBandHeight, m_doc.m_header.m_fPileLength,
                             m_doc.m_header.m_fPointSpacing);
        // A result that isn't above 0 leaves the old depth scale in force.
        if (scale > 0.0f) m_doc.m_fDepthScale = scale;
    }
    // These are copied whichever bar moved, so a value that reached the working integers through
    // ReadControls also gets to the document here.
    m_doc.m_nSpanZoom = m_nIntervalMag;
    m_doc.m_nValueZoom = m_nValueMag;
    m_doc.m_nSpectrumRefine = m_nSpectrumRefine;
    m_doc.m_nPosThreshold = m_nThreshold;
    // With another kind of view the settings are stored, but nothing is redrawn.
    if (m_doc.Port().viewKind() != 0) return;
    RepaintTrain();
    RepaintRulers();
    RepaintMagnifier();
}

void CDlgViewSet::OnCurrentWave() {
    const bool on = m_checkCurrent->isChecked();
    m_doc.m_bShowCurWave = on ? 1 : 0;
    // The band takes its height from the traces' room or gives it back;
    // without a section there is no point count to share it by.
    const CSamList* section =
        m_doc.m_nCurSection >= 0 && m_doc.m_nCurSection < kSectionCount
            ? m_doc.m_pSections[static_cast<size_t>(m_doc.m_nCurSection)].get()
            : nullptr;
    // Spreads the band's height over the points. A span of 100 over 200 points is 0.5 each, so a
    // scale of 2.0 becomes 1.5 when the wave is switched on and 2.0 again when off. The floor of
    // 1.0 can break that symmetry: 1.2 goes to 1.0, then to 1.5. The casts matter, as 100 / 200 in
    // integers would be 0, and the count test prevents a division by zero.
    if (section && section->GetCount() > 0) {
        const float share =
            static_cast<float>(m_doc.m_nHighlightSpan) / static_cast<float>(section->GetCount());
        m_doc.m_fDepthScale = std::max(1.0f, m_doc.m_fDepthScale + (on ? -share : share));
    }
    RepaintTrain();
    RepaintRulers();
}

void CDlgViewSet::OnTrainMode() {
    m_doc.m_nTrainMode = m_comboMode->currentIndex() + 1;
    // FitIntervalRange reads the mode from the document, so the new one has to be stored first.
    FitIntervalRange();
    RepaintTrain();
    RepaintTrain();
    RepaintRulers();
}

void CDlgViewSet::OnPileShape() {
    m_doc.m_nPileShape = m_comboShape->currentIndex();
    m_doc.UpdateSectionPanel();
}

void CDlgViewSet::OnColour(int id) {
    // Undoes the numbering of the buttons: 1070 gives 2, the speed curve. Other ids are ignored,
    // which keeps the array access below within its four entries.
    const int index = id - 1068;
    if (index < 0 || index > 3) return;
    ColourOf(m_doc, index) = m_colours[static_cast<size_t>(index)]->Color();
    RepaintTrain();
    // The time curve's colour, index 0, redraws the wave train only; the other three also redraw
    // the rulers and curves.
    if (index != 0) RepaintRulers();
}

// Compares the working values, not the edits, so ReadControls has to succeed first. Equal limits
// pass. On failure the message is shown and the focus goes to the edit the caller names.
bool CDlgViewSet::GreyOrderValid(QLineEdit* focus) {
    if (m_nGreyMin <= m_nGreyMax) return true;
    m_doc.Port().showMessage(msg::kGreyRangeInvalid);
    focus->setFocus();
    return false;
}

void CDlgViewSet::OnGreyRange(QLineEdit* edit, bool both) {
    // The message and the setFocus() calls below can move the focus and so send another focus loss
    // through eventFilter. The flag makes that nested call return at once, instead of checking and
    // reporting a second time.
    if (m_bCheckingGrey) return;
    m_bCheckingGrey = true;
    if (ReadControls() && GreyOrderValid(edit)) {
        m_greyPreview->update();
        // Both limits are read and checked each time, but a focus loss stores only the one being
        // left. Enter stores both.
        if (both || edit == m_editGreyMin) m_doc.m_nGreyLow[0] = m_nGreyMin;
        if (both || edit == m_editGreyMax) m_doc.m_nGreyHigh[0] = m_nGreyMax;
        RepaintTrain();
        RepaintRulers();
    }
    m_bCheckingGrey = false;
}

bool CDlgViewSet::eventFilter(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit && (edit == m_editGreyMin || edit == m_editGreyMax)) {
        // The focus event is only observed: control runs on to the base call at the end, and the
        // edit still gets it for its own handling.
        if (event->type() == QEvent::FocusOut) {
            // Focus moving inside the dialog, not to a popup or another window.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                OnGreyRange(edit, false);
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                OnGreyRange(edit, true);
                // Swallows the key, so it doesn't go on to the edit or to keyPressEvent.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CDlgViewSet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter closes nothing here; it draws the wave train again.
        RepaintTrain();
        return;
    }
    // Esc is handled by the base class, which calls reject().
    QDialog::keyPressEvent(event);
}

void CDlgViewSet::OnConfirm() {
    if (m_doc.m_nCurSection >= 0 && m_doc.m_nCurSection < kSectionCount)
        m_doc.m_nSectionSpanZoom[static_cast<size_t>(m_doc.m_nCurSection)] = m_nIntervalMag;
    // The edits are read first, so the order check sees the numbers on screen. If either test
    // fails, the dialog stays open with the focus on the edit at fault, or on the lower limit when
    // the two are out of order.
    if (!ReadControls() || !GreyOrderValid(m_editGreyMin)) return;
    accept();
}

// Restore() follows the base call, so anything a grey edit's focus loss still writes while the
// dialog is hiding gets overwritten. The redraws come last and show the restored settings.
void CDlgViewSet::reject() {
    QDialog::reject();
    Restore();
    RepaintTrain();
    RepaintRulers();
    if (m_bCancelButton) RepaintMagnifier();
    m_bCancelButton = false;
}

// Writes the document's fields directly and leaves the controls and working values alone. The
// depth scale comes back from m_saved and isn't fitted again to the band height.
void CDlgViewSet::Restore() {
    m_doc.m_bShowWaveform = m_saved.waveGraph;
    m_doc.m_nCurvePos = m_saved.bandPosition;
    m_doc.m_nCurveSign = m_saved.phaseSign;
    m_doc.m_bShowCurWave = m_saved.currentWave;
    m_doc.m_bShowTimeLine = m_saved.timeCurve;
    m_doc.m_bShowAmpLine = m_saved.ampCurve;
    m_doc.m_nTrainMode = m_saved.trainMode;
    m_doc.m_nHighlightSpan = m_saved.bandHeight;
    m_doc.m_nSpectrumRefine = m_saved.spectrumRefine;
    m_doc.m_nSpanZoom = m_saved.intervalMag;
    m_doc.m_nValueZoom = m_saved.valueMag;
    m_doc.m_nPosThreshold = m_saved.threshold;
    m_doc.m_fDepthScale = m_saved.depthScale;
    for (int i = 0; i < 4; ++i) ColourOf(m_doc, i) = m_saved.colours[static_cast<size_t>(i)];
    m_doc.m_nGreyLow[0] = m_saved.greyMin;
    m_doc.m_nGreyHigh[0] = m_saved.greyMax;
}

void CDlgViewSet::RepaintTrain() {
    // Set before the redraw request, so that a redraw carried out within the call already finds
    // the train marked as changed.
    m_doc.m_bTrainDirty = 1;
    m_doc.Port().redrawView(PortView::WaveTrain);
}

// Covers two views: the curves are redrawn together with the rulers. The wave train isn't
// included, so callers that need it call RepaintTrain as well.
void CDlgViewSet::RepaintRulers() {
    m_doc.Port().redrawView(PortView::Rulers);
    m_doc.Port().redrawView(PortView::Curves);
}

void CDlgViewSet::RepaintMagnifier() { m_doc.Port().redrawView(PortView::Magnifier); }
