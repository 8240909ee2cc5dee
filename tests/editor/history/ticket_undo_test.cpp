// Undo and redo of the whole ticket: each edit, undone, gives back the command text from
// before it, and redone, the one after it.

#include "layout_file_window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <functional>

namespace ombrel::editor::test {
namespace {

class TicketUndoTest : public LayoutFileWindowTest
{
public: // the edit tables below call these
    QSlider* slider(const QString& name) const { return window->findChild<QSlider*>(name); }
    QComboBox* combo(const QString& name) const { return window->findChild<QComboBox*>(name); }
    // Types into a field that regenerates when it loses focus, then moves on.
    void typeAndLeave(const QString& name, const QString& text) const
    {
        QLineEdit* f = field(name);
        f->setFocus(Qt::MouseFocusReason);
        f->setText(text);
        field("msg18")->setFocus(Qt::TabFocusReason);
    }
    // Everything a command text does not show but a job or a file holds.
    std::string state() const
    {
        const model::TicketLayout& l = window->layout();
        std::string s = l.dpi + "|" + l.twidth + "|" + l.tlength + "|" + l.copies + "|" +
                        l.encoding + "|" + (l.usb ? "usb" : "") + "|";
        for (const auto& row : l.rows)
            s += row.inc + "," + (row.get_file ? "g" : "") + ";";
        for (const auto& graphic : l.graphics)
            s += std::to_string(graphic.size()) + ",";
        return s + window->printJob().flatten();
    }
};

struct Edit
{
    const char* name;
    std::function<void(TicketUndoTest&)> make;
    std::function<void(TicketUndoTest&)> prepare = {}; // before the edit, a step of its own
};

TEST_F(TicketUndoTest, UndoAndRedoGiveBackTheCommandTextOfEveryEdit)
{
    const QString bmp = QStringLiteral(TEST_DATA_DIR "/disc.bmp");
    const QString other = writeLayoutFile("other.txt", "FROM THE FILE");
    const Edit edits[] = {
        {"text typed", [](TicketUndoTest& t) { t.field("msg3")->setText("NEW TEXT"); }},
        {"slider moved in steps",
         [](TicketUndoTest& t) {
             for (int v : {20, 40, 60, 80})
                 t.slider("row2")->setValue(v);
         }},
        {"column slider", [](TicketUndoTest& t) { t.slider("column5")->setValue(300); }},
        {"kind changed", [](TicketUndoTest& t) { t.combo("font4")->setCurrentText("code128"); }},
        {"scalable kind, height written back",
         [](TicketUndoTest& t) {
             t.field("height13")->setText("");
             t.combo("font13")->setCurrentText("RTF3");
         }},
        {"rotation", [](TicketUndoTest& t) { t.combo("rot1")->setCurrentText("180"); }},
        {"height", [](TicketUndoTest& t) { t.typeAndLeave("height0", "3"); }},
        {"width", [](TicketUndoTest& t) { t.typeAndLeave("width0", "2"); }},
        {"scale down", [](TicketUndoTest& t) { t.typeAndLeave("sd2", "4"); }},
        {"increment", [](TicketUndoTest& t) { t.typeAndLeave("inc12", "3"); }},
        {"copies", [](TicketUndoTest& t) { t.field("copies")->setText("3"); }},
        {"resolution", [](TicketUndoTest& t) { t.combo("dpi")->setCurrentText("300"); }},
        {"ticket width", [](TicketUndoTest& t) { t.typeAndLeave("twidth", "2.0"); }},
        {"encoding", [](TicketUndoTest& t) { t.combo("encoding")->setCurrentText("UTF8"); }},
        {"USB",
         [](TicketUndoTest& t) { t.window->findChild<QCheckBox*>("usb")->setChecked(true); }},
        {"clear fields", [](TicketUndoTest& t) { t.press("BevelButton3"); }},
        {"restore",
         [&other](TicketUndoTest& t) {
             t.dialogs.open_file = other;
             t.press("restore");
         }},
        {"graphic import",
         [&bmp](TicketUndoTest& t) {
             t.dialogs.open_file = bmp;
             t.window->findChild<QPushButton*>("get_file6")->click();
         },
         [](TicketUndoTest& t) { t.combo("font6")->setCurrentText("BMP"); }},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        // Every edit from a fresh window.
        TearDown();
        SetUp();
        dialogs.answer = UnsavedAnswer::Discard;
        if (e.prepare)
            e.prepare(*this);
        const QString before = pane();
        const std::string stateBefore = state();
        e.make(*this);
        window->requestRepaint(); // a copy count or encoding takes effect at the next pass
        const QString after = pane();
        const std::string stateAfter = state();
        ASSERT_NE(stateAfter, stateBefore) << "the edit changed nothing";

        field("msg18")->setFocus(Qt::TabFocusReason); // a field with no typing of its own
        trigger("EditUndo");
        EXPECT_EQ(pane(), before);
        EXPECT_EQ(state(), stateBefore);
        trigger("EditRedo");
        EXPECT_EQ(pane(), after);
        EXPECT_EQ(state(), stateAfter);
        trigger("EditUndo");
        EXPECT_EQ(pane(), before);
    }
}

TEST_F(TicketUndoTest, EditsInARowUndoOneByOneBackToTheStart)
{
    dialogs.answer = UnsavedAnswer::Discard;
    const QString start = pane();
    QStringList panes{start};
    field("msg0")->setText("A");
    panes << pane();
    slider("row1")->setValue(5);
    panes << pane();
    combo("font2")->setCurrentText("F6");
    panes << pane();
    press("BevelButton3");
    panes << pane();
    for (qsizetype i = panes.size() - 2; i >= 0; --i) {
        trigger("EditUndo");
        EXPECT_EQ(pane(), panes[i]) << "step " << i;
    }
    trigger("EditUndo"); // nothing more to undo: the window opened with the start
    EXPECT_EQ(pane(), start);
    for (qsizetype i = 1; i < panes.size(); ++i) {
        trigger("EditRedo");
        EXPECT_EQ(pane(), panes[i]) << "step " << i;
    }
    EXPECT_TRUE(window->hasUnsavedChanges());
}

TEST_F(TicketUndoTest, TheFieldsOwnUndoComesFirstAndTypingIsOneStep)
{
    const QString before = pane();
    QLineEdit* text = field("msg0");
    text->setFocus(Qt::MouseFocusReason);
    text->selectAll();
    QTest::keyClicks(text, "ABC");
    const QString typed = pane();
    ASSERT_NE(typed, before);

    // The field's own undo: the text goes back by the field's rules.
    QTest::keySequence(text, QKeySequence(QStringLiteral("Ctrl+Z")));
    EXPECT_NE(text->text(), "ABC");
    EXPECT_TRUE(text->isRedoAvailable());

    // From another field with no typing of its own, the whole typing is one ticket step.
    field("msg1")->setFocus(Qt::MouseFocusReason);
    text->setText("ABC");
    EXPECT_EQ(pane(), typed);
    QTest::keySequence(field("msg1"), QKeySequence(QStringLiteral("Ctrl+Z")));
    EXPECT_EQ(pane(), before);
}

TEST_F(TicketUndoTest, CtrlZReachesTheTicketFromAFieldWithNothingToUndo)
{
    const QString before = pane();
    window->findChild<QSlider*>("row4")->setValue(33);
    const QString moved = pane();
    QLineEdit* text = field("msg0");
    text->setFocus(Qt::MouseFocusReason);
    ASSERT_FALSE(text->isUndoAvailable());
    QTest::keySequence(text, QKeySequence(QStringLiteral("Ctrl+Z")));
    EXPECT_EQ(pane(), before);
    QTest::keySequence(text, QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
    EXPECT_EQ(pane(), moved);
}

} // namespace
} // namespace ombrel::editor::test
