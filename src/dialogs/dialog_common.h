#pragma once
// What the processing and range dialogs share: repainting the wave-train
// set after they changed the waves, and reading whole numbers and numbers
// the way their entry fields take them.
#include <QString>
#include <initializer_list>
#include <optional>
#include <string_view>

class CVeltorDoc;
class DocumentPort;
class QDialog;
class QLineEdit;
class QWidget;

// In the wave-train mode only: the wave train draws again from the data and
// the depth-curve view repaints. The data table repaints nothing.
void RepaintWaveTrainSet(CVeltorDoc& doc);

// An entry taken as a whole number: blanks around it allowed, full-width
// digits and signs read as theirs, nothing else; none for an empty or
// malformed text.
std::optional<int> ParseWholeNumber(const QString& text);
// An entry taken as a number as the user means it (TypedNumber): one
// decimal point or comma, no thousands separator.
std::optional<float> ParseNumber(const QString& text);
// Before a dialog or form takes the numbers of `edits`: each enabled one
// holds a number as the user means it. Else false after "请输入一个数字。"
// (or the range message), the first that does not focused with its text
// selected, to be typed again.
bool EditsHoldNumbers(std::initializer_list<QLineEdit*> edits, DocumentPort& port);
// A number as the entry fields show it: up to six significant digits.
QString NumberText(float value);

// Dialog flags of the small modal dialogs: a caption without a close button.
void UseCaptionWithoutClose(QWidget& dialog);
// The dialog at least as wide as the longest of the captions it may show
// (with room for the window frame's buttons), so that none is cut short.
void FitCaptions(QWidget& dialog, std::initializer_list<std::string_view> captions);

// A control's object name: the prefix of its kind and its id ("edit_1059").
QString Named(const char* prefix, int id);

// Enter closes `dialog` as Esc does: for the popups that only show pictures
// and have no button.
void CloseOnEnter(QDialog& dialog);
