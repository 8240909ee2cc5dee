// Unsaved changes: the title shows them, and every way of leaving or replacing the layout
// asks first whether to save them.

#include "layout_file_window_fixture.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

namespace ombrel::editor::test {
namespace {

enum class Way
{
    Quit,
    Close,
    Open,
    Restore,
    ClearFields,
};

const char* nameOf(Way way)
{
    switch (way) {
    case Way::Quit:
        return "quit";
    case Way::Close:
        return "close";
    case Way::Open:
        return "File > Open";
    case Way::Restore:
        return "restore";
    case Way::ClearFields:
        return "clear fields";
    }
    return "";
}

class UnsavedChangesTest : public LayoutFileWindowTest
{
protected:
    void leave(Way way)
    {
        switch (way) {
        case Way::Quit:
            trigger("FileQuit");
            break;
        case Way::Close:
            window->close();
            break;
        case Way::Open:
            trigger("FileOpen");
            break;
        case Way::Restore:
            press("restore");
            break;
        case Way::ClearFields:
            press("BevelButton3");
            break;
        }
    }
    // Whether the way went through: the window closed, the other layout is in, the texts
    // are gone.
    bool wentThrough(Way way) const
    {
        switch (way) {
        case Way::Quit:
        case Way::Close:
            return !window->isVisible();
        case Way::Open:
        case Way::Restore:
            return field("msg0")->text() == "FROM THE FILE";
        case Way::ClearFields:
            return field("msg0")->text().isEmpty();
        }
        return false;
    }
};

struct Answer
{
    const char* name;
    std::optional<UnsavedAnswer> answer; // nothing: there is nothing unsaved to ask about
    bool goes_through;
    bool saved;
};

TEST_F(UnsavedChangesTest, EveryWayOfLeavingAsksFirstAndFollowsTheAnswer)
{
    const Answer answers[] = {
        {"nothing unsaved", std::nullopt, true, false},
        {"save", UnsavedAnswer::Save, true, true},
        {"discard", UnsavedAnswer::Discard, true, false},
        {"cancel", UnsavedAnswer::Cancel, false, false},
    };
    const QString other = writeLayoutFile("other.txt", "FROM THE FILE");
    for (Way way : {Way::Quit, Way::Close, Way::Open, Way::Restore, Way::ClearFields}) {
        for (const Answer& a : answers) {
            SCOPED_TRACE(std::string(nameOf(way)) + ", " + a.name);
            TearDown();
            dialogs = {};
            SetUp();
            dialogs.open_file = other;
            dialogs.save_file = folder.filePath(QStringLiteral("saved-%1.txt").arg(int(way)));
            QFile::remove(*dialogs.save_file);
            if (a.answer) {
                field("msg0")->setText("EDITED");
                dialogs.answer = *a.answer;
                EXPECT_EQ(window->windowTitle(), "Untitled* - Ombrel viewer 005");
            }
            leave(way);
            EXPECT_EQ(dialogs.questions, a.answer ? 1 : 0);
            EXPECT_EQ(wentThrough(way), a.goes_through);
            EXPECT_EQ(QFileInfo::exists(*dialogs.save_file), a.saved);
            if (a.saved) {
                EXPECT_TRUE(fileBytes(*dialogs.save_file).contains("\rEDITED\r"));
                EXPECT_EQ(dialogs.save_default, "MyInfo.txt");
            }
            if (!a.goes_through) {
                EXPECT_EQ(field("msg0")->text(), "EDITED") << "a cancel changes nothing";
                EXPECT_TRUE(window->hasUnsavedChanges());
            }
        }
    }
    // Closing never ended the program: no quit waits for the next event loop.
    QTimer::singleShot(50, [] { QCoreApplication::exit(7); });
    EXPECT_EQ(QApplication::exec(), 7);
}

TEST_F(UnsavedChangesTest, ACancelledOrFailedSaveKeepsTheWindowOpen)
{
    field("msg0")->setText("EDITED");
    dialogs.answer = UnsavedAnswer::Save;
    dialogs.save_file.reset(); // the save dialog is cancelled
    window->close();
    EXPECT_TRUE(window->isVisible());
    dialogs.save_file = folder.filePath("no-such-folder/x.txt");
    window->close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(window->hasUnsavedChanges());
}

TEST_F(UnsavedChangesTest, TheTitleNamesTheFileAndMarksUnsavedChanges)
{
    EXPECT_EQ(window->windowTitle(), "Ombrel viewer 005");
    // The copies of a layout that numbers nothing are not in its file: no unsaved change.
    field("copies")->setText("4");
    EXPECT_EQ(window->windowTitle(), "Ombrel viewer 005");
    EXPECT_FALSE(window->hasUnsavedChanges());
    // An increment makes the layout number, and its file keeps increments and copies.
    field("inc3")->setText("2");
    EXPECT_TRUE(window->hasUnsavedChanges());
    field("inc3")->setText("");
    EXPECT_FALSE(window->hasUnsavedChanges());

    field("msg2")->setText("CHANGED");
    EXPECT_EQ(window->windowTitle(), "Untitled* - Ombrel viewer 005");
    dialogs.save_file = folder.filePath("MyLayout.txt");
    trigger("FileSave");
    EXPECT_EQ(window->windowTitle(), "MyLayout.txt - Ombrel viewer 005");
    field("msg2")->setText("CHANGED AGAIN");
    EXPECT_EQ(window->windowTitle(), "MyLayout.txt* - Ombrel viewer 005");
    // Typed back to what the file holds: nothing unsaved.
    field("msg2")->setText("CHANGED");
    EXPECT_EQ(window->windowTitle(), "MyLayout.txt - Ombrel viewer 005");
}

TEST_F(UnsavedChangesTest, SaveAsksForAFileOnlyTheFirstTime)
{
    dialogs.save_file = folder.filePath("first.txt");
    field("msg0")->setText("ONE");
    trigger("FileSave");
    EXPECT_EQ(dialogs.save_dialogs, 1);
    field("msg0")->setText("TWO");
    trigger("FileSave");
    EXPECT_EQ(dialogs.save_dialogs, 1);
    EXPECT_TRUE(fileBytes(folder.filePath("first.txt")).contains("\rTWO\r"));

    dialogs.save_file = folder.filePath("second.txt");
    trigger("FileSaveAs");
    EXPECT_EQ(dialogs.save_dialogs, 2);
    EXPECT_EQ(dialogs.save_default, folder.filePath("first.txt")) << "Save As offers the file";
    EXPECT_EQ(window->layoutPath(), folder.filePath("second.txt"));
    // The "save" button asks every time, offering the design's name.
    dialogs.save_file = folder.filePath("third.txt");
    press("save");
    EXPECT_EQ(dialogs.save_dialogs, 3);
    EXPECT_EQ(dialogs.save_default, "MyInfo.txt");
    EXPECT_EQ(fileBytes(folder.filePath("third.txt")), fileBytes(folder.filePath("second.txt")));
}

} // namespace
} // namespace ombrel::editor::test
