// The File menu's layout items beyond Save: Open Recent and its Clear, and a layout file
// dropped on the window.

#include "layout_file_window_fixture.h"

#include "editor/layout_files/recent_files.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

#include <sys/stat.h>

namespace ombrel::editor::test {
namespace {

class LayoutFileMenuTest : public LayoutFileWindowTest
{
protected:
    // Emits aboutToShow itself so the menu rebuilds its entries from the kept list, as it does
    // when a user opens it. Tests that check another editor's entries depend on this.
    QMenu* recentMenu() const
    {
        auto* menu = window->menuBar()->findChild<QMenu*>(QStringLiteral("FileOpenRecent"));
        emit menu->aboutToShow();
        return menu;
    }
    QStringList recentItems() const
    {
        QStringList texts;
        // Only actions named with the FileOpenRecent prefix count, minus Clear, so a list with no
        // files comes back empty.
        for (QAction* action : recentMenu()->actions()) {
            if (action->objectName().startsWith("FileOpenRecent") &&
                action->objectName() != "FileOpenRecentClear")
                texts << action->text();
        }
        return texts;
    }
    // Drops the files on the window; true when the window took the drag.
    bool drop(const QStringList& paths) const
    {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        mime.setUrls(urls);
        // The drop itself is sent only after the window accepts the drag-enter. The drop's own
        // acceptance is not checked, so true means only that the drag was taken.
        const QPoint at(600, 200);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &dropped);
        return true;
    }
};

TEST_F(LayoutFileMenuTest, SettingsLiveInTheTestHome)
{
    // Recent files are kept in QSettings. Here they must land under the .qttest home that Qt's
    // test mode gives, not in a user's real settings.
    EXPECT_TRUE(QSettings().fileName().contains(QStringLiteral(".qttest")))
        << QSettings().fileName().toStdString();
}

// Twelve opens overflow the ten entries. Reopening layout5 then moves it up, leaving 5, 12, 11,
// 10, 9, 8, 7, 6, 4, 3, with 1 and 2 dropped.
TEST_F(LayoutFileMenuTest, OpenRecentListsTheLastTenFilesNewestFirst)
{
    EXPECT_TRUE(recentItems().isEmpty());
    EXPECT_FALSE(window->menuBar()->findChild<QAction*>("FileOpenRecentClear")->isEnabled());
    for (int i = 1; i <= 12; ++i) {
        dialogs.open_file = writeLayoutFile(QStringLiteral("layout%1.txt").arg(i), "N");
        trigger("FileOpen");
    }
    // Opened again: it moves to the top and is not listed twice.
    dialogs.open_file = folder.filePath("layout5.txt");
    trigger("FileOpen");
    const QStringList items = recentItems();
    ASSERT_EQ(items.size(), 10);
    // Each entry is an &n accelerator followed by the path in native separators.
    EXPECT_EQ(items[0], "&1 " + QDir::toNativeSeparators(folder.filePath("layout5.txt")));
    EXPECT_EQ(items[1], "&2 " + QDir::toNativeSeparators(folder.filePath("layout12.txt")));
    EXPECT_EQ(items[9].right(11), "layout3.txt"); // 5, 12 down to 6, 4, 3
    // A new RecentFiles reads from settings, so this shows that the list outlives the window.
    EXPECT_EQ(RecentFiles().files().size(), 10) << "kept between runs";

    // Choosing one opens it.
    writeLayoutFile("layout12.txt", "TWELVE");
    // Entry 1 is layout12. It was rewritten just above, so the TEXT check proves the file is read
    // again from disk.
    recentMenu()->actions()[1]->trigger();
    EXPECT_EQ(field("msg0")->text(), "TWELVE");
    EXPECT_EQ(window->layoutPath(), folder.filePath("layout12.txt"));

    // A file that has gone says so and leaves the list.
    QFile::remove(folder.filePath("layout11.txt"));
    // Opening layout12 moved it back to the top, so entry 2 is now layout11, the file just
    // removed.
    recentMenu()->actions()[2]->trigger();
    EXPECT_EQ(dialogs.errors.size(), 1);
    EXPECT_FALSE(recentItems().join(' ').contains("layout11.txt"));

    window->menuBar()->findChild<QAction*>("FileOpenRecentClear")->trigger();
    EXPECT_TRUE(recentItems().isEmpty());
    EXPECT_TRUE(RecentFiles().files().isEmpty());
}

// What a recent entry has become since it was listed, and the words that say so.
TEST_F(LayoutFileMenuTest, ARecentEntryThatIsNoLongerAFileSaysWhatItIs)
{
    // Each case removes an entry's file and may put something else at its path. The said text
    // follows the quoted native path in the error.
    const struct
    {
        const char* becomes;
        const char* said;
    } cases[] = {
        {"nothing", "is no longer there; it leaves the list of recent files."},
        {"folder", "is now a folder, not a layout file; it leaves the list of recent files."},
        {"pipe", "is now a named pipe, not a layout file; it leaves the list of recent files."},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i << ": " << cases[i].becomes);
        const QString name = QStringLiteral("entry%1.txt").arg(i);
        dialogs.open_file = writeLayoutFile(name, "N");
        trigger("FileOpen");
        const QString path = folder.filePath(name);
        ASSERT_TRUE(QFile::remove(path));
        const std::string becomes = cases[i].becomes;
        if (becomes == "folder") {
            ASSERT_TRUE(QDir().mkdir(path));
        }
        if (becomes == "pipe") {
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        }

        dialogs.errors.clear();
        // Entry 0 is the file opened just above, since each open puts its file at the top.
        recentMenu()->actions()[0]->trigger(); // a pipe would be waited on for ever
        ASSERT_EQ(dialogs.errors.size(), 1);
        EXPECT_EQ(dialogs.errors[0].toStdString(),
                  "\"" + QDir::toNativeSeparators(path).toStdString() + "\" " + cases[i].said);
        EXPECT_FALSE(recentItems().join(' ').contains(name));
    }
}

// Two editors that run at once each add a file: the kept list holds both, and each
// editor's menu shows the other's when it opens.
TEST_F(LayoutFileMenuTest, TwoEditorsAtOnceKeepEachOthersRecentFiles)
{
    // Each RecentFiles reads the kept list when it is made. add and remove are expected to merge
    // with what is kept at that moment, not write back a stale copy.
    RecentFiles first;
    RecentFiles second; // read the list before the first one added to it
    first.add(folder.filePath("first.txt"));
    second.add(folder.filePath("second.txt"));
    const QStringList kept = RecentFiles().files();
    // Newest first: second's entry, then first's.
    EXPECT_EQ(kept, QStringList({folder.filePath("second.txt"), folder.filePath("first.txt")}));
    EXPECT_EQ(second.files(), kept);
    first.remove(folder.filePath("first.txt"));
    EXPECT_EQ(RecentFiles().files(), QStringList({folder.filePath("second.txt")}))
        << "a removal keeps the other editor's entry";
    EXPECT_TRUE(recentItems().join(' ').contains("second.txt")) << "the window's menu re-reads";
}

TEST_F(LayoutFileMenuTest, SavedFilesJoinTheRecentFiles)
{
    dialogs.save_file = folder.filePath("saved.txt");
    trigger("FileSaveAs");
    ASSERT_EQ(recentItems().size(), 1);
    EXPECT_TRUE(recentItems()[0].endsWith("saved.txt"));
}

TEST_F(LayoutFileMenuTest, ADroppedLayoutFileOpensAndOtherFilesAreRefused)
{
    const QString layout = writeLayoutFile("dropped.txt", "DROPPED");
    // A picture is refused at drag-enter, so it never gets as far as a drop.
    EXPECT_FALSE(drop({QStringLiteral(TEST_DATA_DIR "/disc.bmp")})) << "no layout";
    EXPECT_FALSE(drop({layout, layout})) << "one file at a time";
    EXPECT_NE(field("msg0")->text(), "DROPPED");

    EXPECT_TRUE(drop({layout}));
    EXPECT_EQ(field("msg0")->text(), "DROPPED");
    // The title shows the file name, then the program's name.
    EXPECT_EQ(window->windowTitle(), "dropped.txt - Ombrel viewer 005");

    // Over unsaved changes the drop asks first.
    field("msg0")->setText("EDITED");
    // Cancelling the question keeps the edit, though the drag itself is still taken.
    dialogs.answer = UnsavedAnswer::Cancel;
    EXPECT_TRUE(drop({layout}));
    EXPECT_EQ(dialogs.questions, 1);
    EXPECT_EQ(field("msg0")->text(), "EDITED");
}

TEST_F(LayoutFileMenuTest, OpenLayoutFileAtStartOpensItWithoutAQuestion)
{
    const QString layout = writeLayoutFile("start.txt", "AT START");
    // Opening at start asks nothing. A missing file returns false with one error and leaves the
    // layout already loaded.
    EXPECT_TRUE(window->openLayoutFile(layout));
    EXPECT_EQ(dialogs.questions, 0);
    EXPECT_EQ(field("msg0")->text(), "AT START");
    EXPECT_FALSE(window->openLayoutFile(folder.filePath("missing.txt")));
    EXPECT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(field("msg0")->text(), "AT START");
}

} // namespace
} // namespace ombrel::editor::test
