#pragma once

#include "model/ticket_layout.h"

#include <QString>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QWidget;

namespace ombrel::editor {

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
    QPlainTextEdit* command_pane = nullptr; // "hcode"
    QLabel* connection_error = nullptr;     // "error"
    QWidget* hidden_canvas = nullptr;       // "img"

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
};

// Builds every control of the window on the surface, at its design place and with its
// initial content. The printer address field starts with printerAddress.
EditorWidgets createEditorWidgets(QWidget* surface, const QString& printerAddress);

// Tab order: the grid row by row, then the remaining controls in their design order.
void setKeyboardOrder(const EditorWidgets& widgets);

} // namespace ombrel::editor
