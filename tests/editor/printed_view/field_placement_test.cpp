// Designing on the printed ticket: a click on a field selects its row (and focus in a row
// selects its field), a drag moves the field through the row's sliders as one undo step,
// the arrow keys nudge it, and snapping puts a dragged field on a grid of dots.

#include "editor_window_fixture.h"

#include "editor/printed_view/field_placement.h"
#include "editor/printed_view/printed_ticket_canvas.h"
#include "editor/printed_view/printed_ticket_view.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSlider>
#include <QTest>

namespace ombrel::editor::test {
namespace {

// The demonstration ticket's code 39 barcode, at row 444, column 333: room to move all ways.
constexpr int kBarcodeRow = 11;

// Each test starts with the printed ticket switched on, then works through synthetic mouse and key
// events sent to the canvas, checking the layout's rows and the grid's sliders afterwards.
class FieldPlacementTest : public EditorWindowTest
{
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        // Events are processed after checking the menu item so that the printed view exists and is
        // laid out before the canvas and view are looked up by name.
        item("ViewPrintedTicket")->setChecked(true);
        QApplication::processEvents();
        canvas = find<PrintedTicketCanvas>("printed_ticket_canvas");
        view = find<PrintedTicketView>("printed_ticket");
    }

    QAction* item(const char* name) const
    {
        // The action is found among the menu bar's children by object name; a missing one is
        // recorded as a test failure, and the test goes on.
        auto* action = window->menuBar()->findChild<QAction*>(QString::fromLatin1(name));
        if (action == nullptr)
            ADD_FAILURE() << "no menu item " << name;
        return action;
    }

    // Where row i's field lies on the canvas; an empty rectangle when it drew nothing.
    QRectF fieldOnCanvas(int i) const
    {
        // Takes the first laid-out field whose row matches and maps its dot rectangle to canvas
        // pixels; a row that drew nothing has no entry, so the default empty rectangle is
        // returned.
        for (const FieldArea& field : view->printedCopy().fields) {
            if (field.row == i)
                return canvas->onCanvas(field.dots);
        }
        return {};
    }

    void mouse(QEvent::Type type, QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Press and release name the left button as the one that changed, and a move names none;
        // only a release reports no button held, so the moves in between read as a left-button
        // drag.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, canvas->mapToGlobal(at), button, held, modifiers);
        // The event is sent directly rather than posted, so the canvas has handled it by the time
        // this returns.
        QApplication::sendEvent(canvas, &event);
    }

    void click(QPointF at)
    {
        mouse(QEvent::MouseButtonPress, at);
        mouse(QEvent::MouseButtonRelease, at);
    }

    // Presses on row i's field and drags it by so many dots, in two moves.
    void drag(int i, QPointF dots, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The press lands on the field's centre, so the drag always grabs the field and not the
        // space beside it.
        const QPointF from = fieldOnCanvas(i).center();
        // Dots become canvas pixels through the scale: at a scale of 2, a move of 37 dots is 74
        // pixels.
        const QPointF by = dots * canvas->scale();
        mouse(QEvent::MouseButtonPress, from);
        // The halfway move makes one drag span several moves, which the undo test expects to come
        // back as a single step.
        mouse(QEvent::MouseMove, from + by / 2, modifiers);
        mouse(QEvent::MouseMove, from + by, modifiers);
        mouse(QEvent::MouseButtonRelease, from + by, modifiers);
    }

    QPoint position(int i) const
    {
        // The point holds the column as x and the row as y, so QPoint(37, 12) means 37 columns
        // across and 12 rows down.
        const model::FieldRow& row = window->layout().rows.at(static_cast<std::size_t>(i));
        return {row.column, row.row};
    }
    QSlider* slider(const char* column, int i) const
    {
        // Slider names join a column name and the row index, for example "column11" for the
        // barcode row's column slider.
        return find<QSlider>(QStringLiteral("%1%2").arg(QString::fromLatin1(column)).arg(i));
    }

    PrintedTicketCanvas* canvas = nullptr;
    PrintedTicketView* view = nullptr;
};

TEST_F(FieldPlacementTest, AClickOnAFieldSelectsItsRowAndTheViewKeepsTheFocus)
{
    for (const int i : {0, 3, kBarcodeRow, 9}) {
        SCOPED_TRACE(i);
        const QRectF field = fieldOnCanvas(i);
        ASSERT_FALSE(field.isEmpty());
        click(field.center());
        // The selected row is the zero-based row index, the same index that names the row's
        // widgets.
        EXPECT_EQ(canvas->selectedRow(), i);
        EXPECT_TRUE(canvas->hasFocus());
        auto* number = find<QLabel>(QStringLiteral("row_number%1").arg(i));
        EXPECT_TRUE(number->font().bold());
        auto* band = find<QWidget>("row_highlight");
        EXPECT_TRUE(band->isVisible());
        const QRect msg = find<QLineEdit>(QStringLiteral("msg%1").arg(i))->geometry();
        // The highlight band must overlap the row's text box, so the band sits on the selected row
        // of the grid.
        EXPECT_TRUE(band->geometry().intersects(msg));
    }
    // Beside every field: nothing selected.
    click(QPointF(2, 2));
    // A row of -1 means that nothing is selected.
    EXPECT_EQ(canvas->selectedRow(), -1);
    EXPECT_FALSE(find<QWidget>("row_highlight")->isVisible());
}

TEST_F(FieldPlacementTest, FocusInARowSelectsItsFieldOnTheTicket)
{
    for (const int i : {2, 8, kBarcodeRow}) {
        // The focus goes to the height box rather than the text, so focus anywhere in a row
        // selects its field.
        focus(find<QLineEdit>(QStringLiteral("height%1").arg(i)));
        EXPECT_EQ(canvas->selectedRow(), i) << "row " << i;
    }
}

TEST_F(FieldPlacementTest, DoubleClickAndEnterPutTheFocusInTheRowsText)
{
    const QPointF at = fieldOnCanvas(4).center();
    QTest::mouseDClick(canvas, Qt::LeftButton, Qt::NoModifier, at.toPoint());
    EXPECT_TRUE(find<QLineEdit>("msg4")->hasFocus());

    click(fieldOnCanvas(kBarcodeRow).center());
    ASSERT_TRUE(canvas->hasFocus());
    QTest::keyClick(canvas, Qt::Key_Return);
    EXPECT_TRUE(find<QLineEdit>("msg11")->hasFocus());
    EXPECT_EQ(passes(), 0); // Return did not press "save" nor change anything
}

TEST_F(FieldPlacementTest, TheHoverTextNamesTheRowFromOneAndItsPosition)
{
    const QRectF field = fieldOnCanvas(kBarcodeRow);
    // The hover text counts rows from one, so index 11 shows as "row 12".
    EXPECT_EQ(canvas->fieldText(canvas->dotsAt(field.center())),
              "row 12: code39 at row 444, column 333");
    // A point off the ticket has no field under it and yields an empty string.
    EXPECT_EQ(canvas->fieldText(QPointF(-5, -5)), "");
}

TEST_F(FieldPlacementTest, ADragMovesTheFieldByItsDotsAsOneUndoStep)
{
    const QPoint before = position(kBarcodeRow);
    const QString paneBefore = pane();
    drag(kBarcodeRow, QPointF(37, 12));
    EXPECT_EQ(position(kBarcodeRow), before + QPoint(37, 12));
    EXPECT_EQ(slider("column", kBarcodeRow)->value(), before.x() + 37);
    EXPECT_EQ(slider("row", kBarcodeRow)->value(), before.y() + 12);
    // The command names the row before the column: from row 444, column 333, a move by 37 and 12
    // gives <RC456,370>.
    EXPECT_TRUE(
        pane().contains(QStringLiteral("<RC%1,%2>").arg(before.y() + 12).arg(before.x() + 37)));
    EXPECT_EQ(canvas->selectedRow(), kBarcodeRow);

    // One undo restores both coordinates and the command text, so the drag's moves were merged
    // into one step.
    item("EditUndo")->trigger();
    EXPECT_EQ(position(kBarcodeRow), before);
    EXPECT_EQ(pane(), paneBefore);
    item("EditRedo")->trigger();
    EXPECT_EQ(position(kBarcodeRow), before + QPoint(37, 12));
}

TEST_F(FieldPlacementTest, ADragStopsAtTheSlidersLimits)
{
    // A move of 5000 dots goes far past every limit; the position stops at the sliders' maxima.
    drag(kBarcodeRow, QPointF(5000, 5000));
    EXPECT_EQ(position(kBarcodeRow), QPoint(slider("column", kBarcodeRow)->maximum(),
                                            slider("row", kBarcodeRow)->maximum()));
}

TEST_F(FieldPlacementTest, ArrowKeysNudgeBy1AndShiftArrowsBy10)
{
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QPoint by;
    } cases[] = {
        {Qt::Key_Right, Qt::NoModifier, {1, 0}},     {Qt::Key_Left, Qt::NoModifier, {-1, 0}},
        {Qt::Key_Down, Qt::NoModifier, {0, 1}},      {Qt::Key_Up, Qt::NoModifier, {0, -1}},
        {Qt::Key_Right, Qt::ShiftModifier, {10, 0}}, {Qt::Key_Left, Qt::ShiftModifier, {-10, 0}},
        {Qt::Key_Down, Qt::ShiftModifier, {0, 10}},  {Qt::Key_Up, Qt::ShiftModifier, {0, -10}},
    };
    // The click selects the barcode row and gives the canvas the focus, so the arrow keys reach
    // it.
    click(fieldOnCanvas(kBarcodeRow).center());
    // The cases apply one after another to the same field; each is checked against the position
    // just before its key.
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(k);
        const QPoint before = position(kBarcodeRow);
        QTest::keyClick(canvas, cases[k].key, cases[k].modifiers);
        EXPECT_EQ(position(kBarcodeRow), before + cases[k].by);
        EXPECT_TRUE(canvas->hasFocus());
    }
}

TEST_F(FieldPlacementTest, SnappingPutsADraggedFieldOnTheGridUnlessAltIsHeld)
{
    const struct
    {
        bool snap;
        Qt::KeyboardModifiers modifiers;
        QPoint expected; // from column 333, row 444 moved by 37 and 12
    } cases[] = {
        {false, Qt::NoModifier, {370, 456}},
        {true, Qt::NoModifier, {370, 460}},
        {true, Qt::AltModifier, {370, 456}},
    };
    // Each case is undone before the next one, so every drag starts from 333, 444.
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(k);
        item("ViewSnapToGrid")->setChecked(cases[k].snap);
        drag(kBarcodeRow, QPointF(37, 12), cases[k].modifiers);
        // With a 10-dot grid, row 456 snaps to 460 and column 370 stays as it is; holding Alt
        // skips the snap and keeps 456.
        EXPECT_EQ(position(kBarcodeRow), cases[k].expected);
        item("EditUndo")->trigger();
        EXPECT_EQ(position(kBarcodeRow), QPoint(333, 444));
    }
    // The choice is the window's, for the settings to keep.
    EXPECT_TRUE(window->printedViewChoice().snap);
    // The grid spacing is 10 dots, the spacing the snapping cases above rely on.
    EXPECT_EQ(window->printedViewChoice().snap_dots, 10);
}

TEST(DraggedPosition, SnapsToTheNearestMultiple)
{
    const struct
    {
        QPoint start;
        QPointF delta;
        int snap;
        QPoint expected;
    } cases[] = {
        {{333, 444}, {37, 12}, 0, {370, 456}},  {{333, 444}, {37, 12}, 10, {370, 460}},
        {{333, 444}, {37, 12}, 25, {375, 450}}, {{10, 10}, {-0.4, 0.6}, 0, {10, 11}},
        {{10, 10}, {-20, -20}, 0, {-10, -10}}, // the sliders keep it at 0
    };
    // The start plus the delta is rounded and, when snap is not zero, moved to the nearest
    // multiple: with 25, 370 becomes 375 and 456 becomes 450; 9.6 and 10.6 round to 10 and 11; -10
    // stays negative.
    for (std::size_t k = 0; k < std::size(cases); ++k)
        EXPECT_EQ(draggedPosition(cases[k].start, cases[k].delta, cases[k].snap), cases[k].expected)
            << "case " << k;
}

} // namespace
} // namespace ombrel::editor::test
