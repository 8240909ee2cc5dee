#pragma once

#include "editor/grid/editor_widgets.h"

#include <QObject>
#include <QPoint>

#include <array>

class QLabel;
class QWidget;

namespace ombrel::editor {

// Which row of the grid is being worked on: the one whose field was picked on the printed
// ticket, or the one whose control has the keyboard focus. It numbers the grid's rows from 1
// beside their increments, highlights the selected row's number and the band behind its
// controls, and scrolls it into view. A right click on a row's number asks for its menu.
class RowSelection : public QObject
{
    Q_OBJECT

public:
    RowSelection(QWidget* surface, const EditorWidgets& widgets, QObject* parent);

    // -1 while no row is selected.
    int row() const { return row_; }
    // Selects a row (-1: none) without moving the keyboard focus.
    void select(int row);
    // Puts the keyboard focus in the row's text, all of it selected.
    void focusText(int row);

    // The number shown beside a row, "row_number4" for the fifth.
    QLabel* number(int row) const { return numbers_.at(static_cast<std::size_t>(row)); }

signals:
    void selected(int row);
    void menuRequested(int row, QPoint global);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The row a control belongs to; -1 for none.
    int rowOf(const QWidget* control) const;
    void highlight(int row, bool on);

    const EditorWidgets& widgets_;
    std::array<QLabel*, model::kFieldRowCount> numbers_{};
    QWidget* band_ = nullptr;
    int row_ = -1;
};

// The left edge of the rows' numbers: in the room between the increments and the command
// text, so that no control moves.
inline constexpr int kRowNumberLeft = 838;
inline constexpr int kRowNumberWidth = 22;

} // namespace ombrel::editor
