/*
 * Tests the window's shell around the grid: which buttons Return and Escape press, the Tab order
 * through the grid and the settings, the menu bar's contents, and what its Edit items do to the
 * focused text. It also covers the status line's growth for long messages, and that quitting or
 * closing ends the program. Keys and clicks go through QTest to the focused widget, and results
 * are read back from the window's layout, the command pane and the fixture's pass counter. The two
 * ending tests run the application's own event loop, guarded by a timer.
 */
#include "editor_window_fixture.h"

#include "editor/grid/editor_widgets.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace ombrel::editor::test {
namespace {

TEST_F(EditorWindowTest, ReturnPressesSaveAndEscapePressesRestore)
{
    // The spies count clicks of save and restore, so each key can be tied to exactly one press.
    QSignalSpy saves(find<QPushButton>("save"), &QPushButton::clicked);
    QSignalSpy restores(find<QPushButton>("restore"), &QPushButton::clicked);
    auto* text = find<QLineEdit>("msg0");
    focus(text);
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(saves.count(), 1);
    QTest::keyClick(text, Qt::Key_Escape);
    EXPECT_EQ(restores.count(), 1);
    // The command text area keeps Return for itself.
    auto* hcode = find<QWidget>("hcode");
    // After Return in hcode, the save count is still 1, so the command pane took the key rather
    // than passing it to the default button.
    focus(hcode);
    QTest::keyClick(hcode, Qt::Key_Return);
    EXPECT_EQ(saves.count(), 1);
}

TEST_F(EditorWindowTest, TabTravelsTheGridRowByRowThenTheSettings)
{
    // Each list starts with the widget given focus, and every further entry is where one Tab press
    // from the current focus lands. Hidden graphics buttons and the column sliders of rows 3 to 10
    // are not stops.
    const QStringList expected{
        "msg2", "row3", "font3", "height3", "width3",
        "sd3",  "rot3", "msg3",  "row4",    "font4"}; // hidden buttons and column 3 to 10 skipped
    focus(find<QWidget>("msg2"));
    QStringList visited{QApplication::focusWidget()->objectName()};
    // Presses Tab one time fewer than the list's size, because the first entry is the starting
    // focus.
    for (int step = 1; step < expected.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(visited, expected);

    // After the last row's text, Tab leaves the grid for the settings and then the command pane.
    const QStringList afterGrid{"msg18", "dpi", "twidth", "tlength", "hcode"};
    focus(find<QWidget>("msg18"));
    QStringList tail{QApplication::focusWidget()->objectName()};
    for (int step = 1; step < afterGrid.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        tail << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(tail, afterGrid);

    const QStringList settings{"BevelButton1", "ip_address", "connect", "BevelButton3", "copies",
                               "encoding",     "save",       "restore", "inc0",         "inc1"};
    focus(find<QWidget>("BevelButton1"));
    QStringList rest{QApplication::focusWidget()->objectName()};
    for (int step = 1; step < settings.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        rest << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(rest, settings);
}

// One expected menu entry: its object name, its text with mnemonic, and its shortcut in portable
// text. Separators have an empty text and an empty shortcut.
struct MenuItem
{
    const char* name;
    const char* caption;
    const char* shortcut;
};

TEST_F(EditorWindowTest, MenuBarHoldsTheFileAndEditMenus)
{
    auto* bar = find<QMenuBar>("MenuBar1");
    ASSERT_TRUE(bar);
    // File and Edit first, as ever; then View with its "Printed ticket" switch, and Help.
    ASSERT_EQ(bar->actions().size(), 4);
    EXPECT_EQ(bar->actions()[0]->text(), "&File");
    EXPECT_EQ(bar->actions()[1]->text(), "&Edit");
    EXPECT_EQ(bar->actions()[2]->text(), "&View");
    EXPECT_EQ(bar->actions()[3]->text(), "&Help");

    const MenuItem file[] = {{"FileOpen", "&Open\u2026", "Ctrl+O"},
                             {"FileOpenRecent", "Open &Recent", ""},
                             {"FileSave", "&Save", "Ctrl+S"},
                             {"FileSaveAs", "Save &As\u2026", "Ctrl+Shift+S"},
                             {"FileLayoutSeparator", "", ""},
                             {"FilePrint", "Print", "Ctrl+P"},
                             {"FileSendToQueue", "Send to print queue\u2026", ""},
                             {"FilePrintWithData", "Print with data\u2026", ""},
                             {"UntitledSeparator", "", ""},
                             {"FileQuit", "&Quit", "Ctrl+Q"},
                             {"FileReports", "Reports", ""}};
    const MenuItem edit[] = {{"EditUndo", "&Undo", "Ctrl+Z"},
                             {"EditRedo", "&Redo", "Ctrl+Shift+Z"},
                             {"UntitledMenu1", "", ""},
                             {"EditCut", "Cu&t", "Ctrl+X"},
                             {"EditCopy", "&Copy", "Ctrl+C"},
                             {"EditPaste", "&Paste", "Ctrl+V"},
                             {"EditClear", "&Delete", ""},
                             {"UntitledMenu0", "", ""},
                             {"EditSelectAll", "Select &All", "Ctrl+A"},
                             // The selected row's operations, after the text's.
                             {"EditRowSeparator", "", ""},
                             {"EditDuplicateRow", "D&uplicate row", "Ctrl+D"},
                             {"EditMoveRowUp", "Move row u&p", "Ctrl+Shift+Up"},
                             {"EditMoveRowDown", "Move row do&wn", "Ctrl+Shift+Down"},
                             {"EditClearRow", "Clear ro&w", ""},
                             {"EditNumberingSeparator", "", ""},
                             {"EditNumbering", "&Numbering\u2026", ""}};
    // Compares a menu's actions with a table, in order. A failed ASSERT inside this lambda returns
    // only from the lambda, so the test goes on to check the next menu.
    auto expectItems = [](QMenu* menu, const auto& items) {
        ASSERT_TRUE(menu);
        const QList<QAction*> actions = menu->actions();
        // The counts must match first, so that indexing the actions by k stays in range.
        ASSERT_EQ(actions.size(), static_cast<qsizetype>(std::size(items)));
        for (std::size_t k = 0; k < std::size(items); ++k) {
            SCOPED_TRACE(items[k].name);
            EXPECT_EQ(actions[k]->objectName(), items[k].name);
            EXPECT_EQ(actions[k]->text(), items[k].caption);
            // QKeySequence built from an empty string is the empty sequence, so entries without a
            // shortcut expect none.
            EXPECT_EQ(actions[k]->shortcut(), QKeySequence(items[k].shortcut));
        }
    };
    expectItems(find<QMenu>("FileMenu"), file);
    expectItems(find<QMenu>("EditMenu"), edit);
    const MenuItem view[] = {{"ViewPrintedTicket", "Printed ticket", "Ctrl+Shift+O"},
                             {"ViewSnapToGrid", "Snap to grid", ""},
                             {"ViewSnapDistance", "Snap distance\u2026", ""},
                             {"ViewRulerMillimetres", "Rulers in millimetres", ""}};
    expectItems(find<QMenu>("ViewMenu"), view);
    EXPECT_TRUE(find<QAction>("ViewPrintedTicket")->isCheckable());
    // Printed ticket is a checkable switch that starts unchecked.
    EXPECT_FALSE(find<QAction>("ViewPrintedTicket")->isChecked()) << "the design's preview first";
    EXPECT_EQ(find<QAction>("FilePrint")->menuRole(), QAction::PreferencesRole);
    EXPECT_EQ(find<QAction>("FileQuit")->menuRole(), QAction::QuitRole);
    auto* reports = find<QMenu>("FileReports");
    ASSERT_TRUE(reports);
    ASSERT_EQ(reports->actions().size(), 2);
    EXPECT_EQ(reports->actions()[0]->text(), "Invoice");
    EXPECT_EQ(reports->actions()[1]->text(), "Inventory");

    // Print and the reports do nothing.
    const QString before = pane();
    // Triggering Print and both reports must run no generation pass and leave the pane text as it
    // was.
    for (const char* name : {"FilePrint", "ReportsInvoice", "ReportsInventory"})
        find<QAction>(name)->trigger();
    EXPECT_EQ(passes(), 0);
    EXPECT_EQ(pane(), before);
}

TEST_F(EditorWindowTest, EditMenuWorksOnTheFocusedText)
{
    auto* text = find<QLineEdit>("msg0");
    focus(text);
    // Select All then Cut empties the field and puts its whole text on the clipboard. Two pastes
    // then give the text twice, and that result reaches the layout's row 0 and the generated
    // commands, just as typed text would.
    find<QAction>("EditSelectAll")->trigger();
    find<QAction>("EditCut")->trigger();
    EXPECT_EQ(text->text(), "");
    EXPECT_EQ(QApplication::clipboard()->text(), "TEST MESSAGE FOR FONT F2");
    find<QAction>("EditPaste")->trigger();
    find<QAction>("EditPaste")->trigger();
    EXPECT_EQ(window->layout().rows[0].msg, "TEST MESSAGE FOR FONT F2TEST MESSAGE FOR FONT F2");
    EXPECT_TRUE(pane().startsWith("<RC10,10><F2><SD1>TEST MESSAGE FOR FONT F2TEST"));
}

// The status line shows every message whole: a long one wraps and the line grows upwards,
// its lower edge staying above the grid; a short one takes one line again.
TEST_F(EditorWindowTest, StatusLineShowsLongMessagesWhole)
{
    auto* status = find<QLabel>("status");
    // The lower edge is taken before any message is shown, so every case can be checked against
    // it.
    const int bottom = status->geometry().bottom();
    const QString shortMessage = QStringLiteral("Layout restored.");
    const QString longMessage =
        QStringLiteral("The job was stopped on purpose and the printer gets nothing more of it: "
                       "at most 2,800,000 of 11,200,000 bytes reached the printer, that is at "
                       "most 4,998 of 20,000 tickets whole. The rest did not go out, and the "
                       "last ticket it began may print broken. ")
            .repeated(3);
    // The cases hold references to the two messages, which live for the whole test. Ending on the
    // short message checks that the line shrinks back to one line.
    const struct
    {
        const QString& message;
        bool grows;
    } cases[] = {{shortMessage, false}, {longMessage, true}, {shortMessage, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.size());
        showStatus(status, c.message);
        EXPECT_EQ(status->text(), c.message);
        // The height must at least hold the wrapped text at the label's current width.
        EXPECT_GE(status->height(), status->heightForWidth(status->width()));
        // Only the long message makes the line taller than kStatusHeight.
        EXPECT_EQ(status->height() > kStatusHeight, c.grows);
        EXPECT_EQ(status->geometry().bottom(), bottom);
    }
}

// Runs the event loop until the program ends; true when it ended within a few seconds.
bool programEndsAfter(const std::function<void()>& step)
{
    // The step runs once exec has started. A second timer ends the loop with code 1 after 5000 ms
    // and marks the time-out. exec returns in either case, so the flag tells which came first.
    bool timedOut = false;
    QTimer::singleShot(0, step);
    QTimer::singleShot(5000, [&timedOut] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    QApplication::exec();
    return !timedOut;
}

TEST_F(EditorWindowTest, QuitEndsTheProgram)
{
    // Triggering FileQuit must end the event loop before the time-out.
    EXPECT_TRUE(programEndsAfter([this] { find<QAction>("FileQuit")->trigger(); }));
}

TEST_F(EditorWindowTest, ClosingTheWindowEndsTheProgram)
{
    // Closing the only window must end the event loop before the time-out.
    EXPECT_TRUE(programEndsAfter([this] { window->close(); }));
}

} // namespace
} // namespace ombrel::editor::test
