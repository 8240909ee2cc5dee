#pragma once

#include "model/field_text_limit.h"
#include "model/layout_schema.h"
#include "model/ticket_layout.h"
#include "model/window_only_members.h"

#include <QString>

#include <array>
#include <functional>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QObject;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QWidget;

namespace ombrel::editor {

class CommandPane;

// The longest text a row's text field holds, in UTF-16 units (see field_text_limit.h).
inline constexpr qsizetype kMaxFieldTextLength = model::kMaxFieldTextUnits;

template <typename T> using GridColumn = std::array<T*, model::kFieldRowCount>;

// The window's controls that its code reads, writes or shows and hides. Each carries its
// design name as its object name; grid elements carry the column's name and their index
// ("msg3"). The plain caption labels belong to the surface and are not listed.
struct EditorWidgets
{
    // Ticket settings and printer controls.
    QComboBox* dpi = nullptr;
    QLineEdit* twidth = nullptr;
    QLineEdit* tlength = nullptr;
    QComboBox* encoding = nullptr;
    QLineEdit* copies = nullptr;
    QLabel* copies_bound = nullptr;        // says so when a pass builds fewer copies than asked
    QPushButton* print_button = nullptr;   // "BevelButton1"
    QPushButton* connect_button = nullptr; // "connect"
    QCheckBox* usb = nullptr;
    QLineEdit* ip_address = nullptr;
    QPushButton* clear_fields = nullptr; // "BevelButton3"
    QPushButton* save = nullptr;
    QPushButton* restore = nullptr;
    CommandPane* command_pane = nullptr; // "hcode"
    QLabel* connection_error = nullptr;  // "error"
    // One line on what became of the last job, and of anything else the window has to say.
    QLabel* status = nullptr;
    QWidget* hidden_canvas = nullptr; // "img"

    // The field grid, one element per field row.
    GridColumn<QSlider> row{};
    GridColumn<QSlider> column{};
    GridColumn<QComboBox> font{};
    GridColumn<QLineEdit> height{};
    GridColumn<QLineEdit> width{};
    GridColumn<QLineEdit> sd{};
    GridColumn<QComboBox> rot{};
    GridColumn<QLineEdit> msg{};
    GridColumn<QPushButton> get_file{};
    GridColumn<QLineEdit> inc{};

    // The control of each layout member (model/layout_schema.h), by the member's place in
    // the schema and the row; a setting's control at row 0. Found by the control's object
    // name, which is the member's name. Graphics have no control.
    std::vector<GridColumn<QWidget>> members;
    // The same for the window's own members (model/window_only_members.h); none for those
    // without a control.
    std::vector<GridColumn<QWidget>> window_only_members;
};

// The control that shows the member's value of the row (a setting's: any row); nullptr for
// graphics.
QWidget* memberControl(const EditorWidgets& widgets, const model::LayoutMember& member, int row);

// The control of a window-only member; nullptr for one without a control.
QWidget* windowOnlyControl(const EditorWidgets& widgets, const model::WindowOnlyMember& member,
                           int row);

// Calls `handler` at every change of the control's value (a text field's text, a combo box's
// text, a check box's state), for as long as `context` lives.
void onEdited(QWidget* control, QObject* context, std::function<void()> handler);

// Builds every control of the window on the surface, at its design place and with its
// initial content. The printer address field starts with printerAddress.
EditorWidgets createEditorWidgets(QWidget* surface, const QString& printerAddress);

// Tab order: the grid row by row, then the remaining controls in their design order.
void setKeyboardOrder(const EditorWidgets& widgets);

// Sets a control's caption and makes its font just small enough for the caption to show in
// full within the control's fixed size.
void setFittedCaption(QLabel* label, const QString& caption);
void setFittedCaption(QAbstractButton* button, const QString& caption);

// Where the status line lies when it holds one line of text.
inline constexpr int kStatusTop = 432;
inline constexpr int kStatusHeight = 20;

// Shows a message on the status line, whole: a message longer than a line wraps, and the
// line grows upwards to hold it. Also its tooltip and for assistive technology.
void showStatus(QLabel* status, const QString& message);

} // namespace ombrel::editor
