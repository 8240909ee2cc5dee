// The row operations of the Edit menu and a row's context menu: duplicate into the next empty
// row, move up and down, clear; each changes the rows it names and nothing else, and each is
// one undo step that gives back the command text from before it.

#include "editor_window_fixture.h"

#include "editor/grid/row_commands.h"
#include "files/layout_file.h"
#include "files/layout_file_content.h"
#include "model/row_operations.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QSlider>
#include <QTest>

#include <functional>

namespace ombrel::editor::test {
namespace {

// Tests that drive the row commands through the editor window's menu actions, then test the
// model's row functions directly. The fixture finds an action by object name under the menu bar,
// selects a row by clicking its number label, and reads rows from the window's layout. The first
// test triggers each command on a selected row and checks four things: the rows it names, that
// exactly one regeneration pass ran, that the pane changed, and that undo restores both the file
// content and the pane. The second test expects moves past either end to change nothing and to say
// why. Each case selects first, then resets the pass count, then triggers.
class RowCommandsTest : public EditorWindowTest
{
protected:
    // A missing action records a non-fatal failure that names it, but null is still returned to
    // the caller.
    QAction* item(const char* name) const
    {
        auto* action = window->menuBar()->findChild<QAction*>(QString::fromLatin1(name));
        if (action == nullptr)
            ADD_FAILURE() << "no menu item " << name;
        return action;
    }
    // The index is zero-based; the label clicked for index i shows i + 1.
    void selectRow(int i)
    {
        QTest::mouseClick(find<QLabel>(QStringLiteral("row_number%1").arg(i)), Qt::LeftButton);
    }
    // at() throws std::out_of_range for an index outside the rows.
    const model::FieldRow& row(int i) const
    {
        return window->layout().rows.at(static_cast<std::size_t>(i));
    }
};

struct RowCase
{
    // Object name of the menu action to trigger.
    const char* item;
    // Zero-based index of the row to select; 2 is the row shown as 3.
    int selected;
    // What the layout's rows must be after it, given the rows before.
    std::function<void(const model::TicketLayout& before, const model::TicketLayout& after)> check;
};

TEST_F(RowCommandsTest, EachOperationChangesItsRowsAndIsOneUndoStep)
{
    // The demonstration ticket fills rows 1 to 12; row 13 is the first empty one.
    const RowCase cases[] = {
        {"EditDuplicateRow", 2,
         [](const model::TicketLayout& b, const model::TicketLayout& a) {
             // Index 2 is copied into index 12, the first empty row, and the source stays as it
             // was.
             EXPECT_EQ(a.rows[12], b.rows[2]);
             EXPECT_EQ(a.rows[2], b.rows[2]);
         }},
        {"EditMoveRowUp", 5,
         [](const model::TicketLayout& b, const model::TicketLayout& a) {
             EXPECT_EQ(a.rows[4], b.rows[5]);
             EXPECT_EQ(a.rows[5], b.rows[4]);
         }},
        {"EditMoveRowDown", 11,
         [](const model::TicketLayout& b, const model::TicketLayout& a) {
             // Index 12 is empty, so moving index 11 down leaves index 11 empty.
             EXPECT_EQ(a.rows[12], b.rows[11]);
             EXPECT_EQ(a.rows[11], b.rows[12]);
         }},
        {"EditClearRow", 7,
         [](const model::TicketLayout&, const model::TicketLayout& a) {
             // A cleared row equals a default-constructed row.
             EXPECT_EQ(a.rows[7], model::FieldRow{});
         }},
    };
    // Each case runs on the same window, from the layout the previous case's undo gave back.
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.item);
        // Held by value, so it is not changed by the edit that follows.
        const model::TicketLayout before = window->layout();
        const QString paneBefore = pane();
        selectRow(c.selected);
        // Resetting after the click counts only the passes the command itself causes.
        resetPasses();
        item(c.item)->trigger();
        EXPECT_EQ(passes(), 1);
        const model::TicketLayout after = window->layout();
        c.check(before, after);
        // The controls show the layout: a save holds what the layout holds.
        EXPECT_EQ(find<QLineEdit>("msg12")->text().toStdString(), after.rows[12].msg);
        EXPECT_NE(pane(), paneBefore);
        EXPECT_EQ(item("EditUndo")->isEnabled(), true);
        item("EditUndo")->trigger();
        // Compares what a save would write, not the layout objects themselves.
        EXPECT_EQ(files::layoutFileContentOf(window->layout()), files::layoutFileContentOf(before));
        EXPECT_EQ(pane(), paneBefore);
    }
}

TEST_F(RowCommandsTest, OperationsThatCannotBeDoneSayWhyAndChangeNothing)
{
    // The spy records every status message; last() is the newest one.
    QSignalSpy said(window.get(), &MainWindow::statusChanged);
    const struct
    {
        const char* item;
        int selected;
        const char* words;
    } cases[] = {
        {"EditMoveRowUp", 0, "Move row up: row 1 is the first row."},
        {"EditMoveRowDown", 18, "Move row down: row 19 is the last row."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        const model::TicketLayout before = window->layout();
        selectRow(c.selected);
        resetPasses();
        item(c.item)->trigger();
        EXPECT_EQ(passes(), 0);
        EXPECT_TRUE(window->layout() == before);
        // Stops the case before last() is read from an empty list.
        ASSERT_FALSE(said.isEmpty());
        EXPECT_EQ(said.last().at(0).toString(), c.words);
    }
}

TEST(RowOperations, SwapAndDuplicateCarryTheGraphicAndFindTheNextEmptyRow)
{
    model::TicketLayout layout;
    // Indexes 1 and 4 are left empty, and every other index holds "x".
    for (int i = 0; i < model::kGeneratedRowCount; ++i)
        layout.rows[i].msg = i == 4 || i == 1 ? "" : "x";
    layout.rows[3].font = "BMP";
    layout.rows[3].msg = "";
    layout.graphics[3] = model::SharedBytes(std::string("<bmp><G3>abc"));
    EXPECT_FALSE(model::isEmptyRow(layout, 3)); // it has a graphic
    // Index 3 is not empty, so the search from it finds index 4.
    EXPECT_EQ(model::nextEmptyRow(layout, 3), 4);
    // Nothing after index 5 is empty, so the search wraps around and finds index 1.
    EXPECT_EQ(model::nextEmptyRow(layout, 5), 1); // past the last printed row, from the top

    const auto down = model::applyRowOperation(layout, model::RowOperation::MoveDown, 3);
    ASSERT_TRUE(down);
    // The graphic and the font move with the row; the message counts from 1, so index 3 is "row
    // 4".
    EXPECT_EQ(down->row, 4);
    EXPECT_EQ(down->layout.rows[4].font, "BMP");
    EXPECT_EQ(down->layout.graphics[4], layout.graphics[3]);
    EXPECT_TRUE(down->layout.graphics[3].empty());
    EXPECT_EQ(down->words, "row 4 moved down: it is row 5 now.");

    // Duplicate targets the next empty row, index 4, and the source keeps its graphic.
    const auto copy = model::applyRowOperation(layout, model::RowOperation::Duplicate, 3);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->row, 4);
    EXPECT_EQ(copy->layout.graphics[4], layout.graphics[3]);
    EXPECT_EQ(copy->layout.graphics[3], layout.graphics[3]);

    // With indexes 1 and 4 filled, no other row is empty, so the duplicate fails and writes its
    // reason into why.
    layout.rows[1].msg = "y";
    layout.rows[4].msg = "y";
    std::string why;
    EXPECT_FALSE(model::applyRowOperation(layout, model::RowOperation::Duplicate, 3, &why));
    EXPECT_EQ(why, "row 4 was not duplicated: every other printed row holds a text or a graphic");
}

} // namespace
} // namespace ombrel::editor::test
