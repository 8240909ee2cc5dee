/*
 * Drives a main window through its restore, save and graphic-import buttons with scripted dialogs,
 * then checks the layout, command text, print job and files that result. AnsweredDialogs answers
 * each file dialog from a queue of paths and records filters, default names, errors and questions.
 * The fixture opens windows that have already run their opening step, and counts the generation
 * passes each button press runs through passFinished. WindowState gathers what a user sees, so one
 * equality tells whether an action changed anything. A second window stands in for a restarted
 * program when a saved layout is read back.
 */
#include "window_test_support.h"

#include "editor/command_pane/command_pane.h"
#include "editor/common/dialogs.h"
#include "editor/window/main_window.h"
#include "files/file_size_bounds.h"
#include "files/graphic_import.h"
#include "files/layout_file.h"
#include "files/layout_file_content.h"
#include "files/layout_file_writer.h"
#include "files/output_file.h"
#include "model/demonstration_ticket.h"
#include "write_failures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace ombrel;

// Answers the file dialogs with paths given in advance; with none left, the user cancels.
// Records what the window asked and every message it showed.
class AnsweredDialogs : public editor::Dialogs
{
public:
    // next() takes these from the front; once the queue is empty, every further dialog reports a
    // cancel.
    std::deque<QString> files; // answers to open and save dialogs, in order
    // The filter text of each open dialog, in call order, so a test can tell a layout restore from
    // a graphic import and count how many dialogs were shown.
    QStringList openFilters;
    // The default name each save dialog was offered, which lets a test check the name the window
    // suggests.
    QStringList saveDefaults;
    QStringList errors; // title and message of each

    std::optional<QString> openFileName(QWidget*, const QString& filterText) override
    {
        openFilters << filterText;
        return next();
    }
    std::optional<QString> saveFileName(QWidget*, const QString& defaultName) override
    {
        saveDefaults << defaultName;
        return next();
    }
    bool confirmPrint(QPrinter&) override { return false; }
    void showError(QWidget*, const QString& title, const QString& message) override
    {
        errors << title + ": " + message;
    }
    // Records the question with its answers joined by '|' and returns the same prepared answer
    // every time, whatever was asked.
    std::optional<int> askQuestion(QWidget*, const QString& title, const QString& question,
                                   const QStringList& answers) override
    {
        questions << title + ": " + question + "\n" + answers.join('|');
        return answer;
    }

    // An index into the answers, or empty as if the question were dismissed. In the cut-file test,
    // 0 picks "Restore what it holds" and 1 picks "Keep my layout".
    std::optional<int> answer; // to every question
    QStringList questions;     // title, question and answers of each

private:
    // Pops the front path, so paths pushed in order answer the dialogs in the order the window
    // opens them.
    std::optional<QString> next()
    {
        if (files.empty())
            return std::nullopt;
        QString answer = files.front();
        files.pop_front();
        return answer;
    }
};

QString testFile(const char* name)
{
    // TEST_DATA_DIR comes in at compile time, so the pictures are found wherever the test runs
    // from.
    return QStringLiteral(TEST_DATA_DIR "/") + QString::fromLatin1(name);
}

// Returns an empty string when the file cannot be opened, so a missing file compares equal to an
// empty one.
std::string fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

// What a user sees of a window's layout: the saved members, the command text pane and
// the print job.
struct WindowState
{
    // The members a layout file keeps, as files::layoutFileContentOf picks them out of the layout.
    files::LayoutFileContent saved;
    QString pane;
    std::string print_info;

    // The defaulted equality compares all three parts, so a change in the command text alone still
    // makes two states differ.
    friend bool operator==(const WindowState&, const WindowState&) = default;
};

class LayoutFileWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        window = openWindow();
    }

    // Each call gives a fresh window that shares this fixture's dialogs, so answers queued for one
    // window can be taken by another. The EXPECT still returns the window when no loopback port
    // could be had.
    std::unique_ptr<editor::MainWindow> openWindow()
    {
        const editor::EditorOptions options = editor::test::loopbackOptions();
        EXPECT_NE(options.printer_port, 0) << "cannot listen on 127.0.0.1";
        auto opened = std::make_unique<editor::MainWindow>(dialogs, options);
        opened->runOpeningStep();
        return opened;
    }

    // Records a failure that names the missing control and returns null, rather than stopping the
    // test at this point.
    template <typename T> T* find(editor::MainWindow& in, const QString& name)
    {
        T* widget = in.findChild<T*>(name);
        if (!widget)
            ADD_FAILURE() << "no control named " << name.toStdString();
        return widget;
    }
    template <typename T> T* find(const QString& name) { return find<T>(*window, name); }

    // Presses a button and counts the generation passes it runs.
    int press(editor::MainWindow& in, const QString& button)
    {
        // The spy is made before the click, so passes the click runs before it returns are
        // counted. A result of 0 means nothing was regenerated, as with a cancelled or failed
        // dialog.
        QSignalSpy passes(&in, &editor::MainWindow::passFinished);
        find<QPushButton>(in, button)->click();
        return static_cast<int>(passes.count());
    }
    int press(const QString& button) { return press(*window, button); }

    WindowState state(editor::MainWindow& of)
    {
        // Built from the same three sources the user sees: the saved members of the layout, the
        // hcode pane's command text and the flattened print job.
        return {files::layoutFileContentOf(of.layout()),
                find<editor::CommandPane>(of, "hcode")->commandText(), of.printJob().flatten()};
    }
    WindowState state() { return state(*window); }

    // Gives row i a graphic of the kind named by font from one of the test pictures.
    void importGraphic(int i, const char* font, const char* picture)
    {
        // The font is set first so that the import reads the picture as that kind; the pushed path
        // then answers the import's open dialog.
        find<QComboBox>(QStringLiteral("font%1").arg(i))->setCurrentText(font);
        dialogs.files.push_back(testFile(picture));
        press(QStringLiteral("get_file%1").arg(i));
    }

    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir;
    AnsweredDialogs dialogs;
    std::unique_ptr<editor::MainWindow> window;
};

TEST_F(LayoutFileWindowTest, SavedLayoutRestoresInANewWindowToTheSameCommandTextAndPrintJob)
{
    importGraphic(3, "BMP", "disc.bmp");
    importGraphic(4, "pcx", "disc.pcx");
    find<QSlider>("row5")->setValue(13);
    find<QSlider>("column5")->setValue(128);
    find<QComboBox>("font12")->setCurrentText("F13");
    find<QLineEdit>("msg12")->setText("Grüße – 5 € 🎫");
    find<QLineEdit>("msg18")->setText("row 18 ✓");
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    // Checks that the BMP import reached the print job before saving, so the round trip below
    // carries a graphic.
    ASSERT_NE(window->printJob().flatten().find("<bmp><G2718>"), std::string::npos);

    dialogs.files.push_back(path("MyInfo.txt"));
    // A save runs no generation pass.
    EXPECT_EQ(press("save"), 0);
    EXPECT_EQ(dialogs.saveDefaults, QStringList{"MyInfo.txt"});
    // The saved bytes must be exactly what files::fileFromLayout makes of the window's layout.
    EXPECT_EQ(fileBytes(path("MyInfo.txt")), files::fileFromLayout(window->layout()));

    // As after closing the program and starting it again.
    const std::unique_ptr<editor::MainWindow> second = openWindow();
    // A fresh window has to differ from the edited one, or the equality after the restore would
    // prove nothing.
    ASSERT_FALSE(state(*second) == state());
    dialogs.files.push_back(path("MyInfo.txt"));
    // A restore runs exactly one pass, and its open dialog uses the layout filter checked on the
    // next line.
    EXPECT_EQ(press(*second, "restore"), 1);
    EXPECT_EQ(dialogs.openFilters.back(), "text/bmp/pcx");
    EXPECT_FALSE(second->isRestoring());
    EXPECT_TRUE(state(*second) == state());
    // Compared again as std::string so that a failure prints both pane texts.
    EXPECT_EQ(state(*second).pane.toStdString(), state().pane.toStdString());
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
}

// A numbered layout's file keeps its serial, increments and copies: a restore brings them
// back, and saving it again keeps the serial where the file had it instead of starting over.
TEST_F(LayoutFileWindowTest, ANumberedLayoutKeepsItsSerialIncrementsAndCopiesThroughTheWindow)
{
    // Starts from the window's own layout, so that only the numbering members differ from what a
    // new window shows.
    model::TicketLayout numbered = window->layout();
    numbered.rows[2].msg = "No. ${serial:6}";
    numbered.rows[5].inc = "2";
    numbered.copies = "4";
    numbered.serial = {2001, 3};
    QFile file(path("numbered.ombrel"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(files::fileFromLayout(numbered)));
    file.close();

    dialogs.files.push_back(path("numbered.ombrel"));
    EXPECT_EQ(press("restore"), 1);
    EXPECT_EQ(window->layout().serial, numbered.serial);
    EXPECT_EQ(find<QLineEdit>("copies")->text(), "4");
    EXPECT_EQ(find<QLineEdit>("inc5")->text(), "2");
    // The ${serial:6} placeholder pads the first serial value to six digits: 2001 becomes 002001.
    EXPECT_NE(window->printJob().flatten().find("No. 002001"), std::string::npos);

    dialogs.files.push_back(path("again.ombrel"));
    EXPECT_EQ(press("save"), 0);
    // The file is read back directly, not through the window, so the test checks the bytes the
    // save actually wrote.
    const model::TicketLayout again = files::layoutFromFile(fileBytes(path("again.ombrel")));
    EXPECT_EQ(again.serial, numbered.serial);
    EXPECT_EQ(again.copies, "4");
    EXPECT_EQ(again.rows[5].inc, "2");
}

// A file may hold values the window's fields cannot: each one the window changes is said,
// member by member, and whatever it does not name comes back from a save byte for byte.
TEST_F(LayoutFileWindowTest, RestoreSaysEveryValueTheWindowCannotHold)
{
    // put writes held into one member of a layout; member and shown are the words the report is
    // expected to contain for that change.
    struct Odd
    {
        const char* member; // as the report names it
        const char* held;   // in the file
        const char* shown;  // in the window afterwards, as the report quotes it
        void (*put)(model::TicketLayout&, const std::string&);
    };
    // 40000 characters is more than the 32,768 a field holds, so the window has to cut this text.
    const std::string long_text(40000, 'L');
    const Odd odds[] = {
        {"row 4, height", "123", "\"12\"",
         [](model::TicketLayout& l, const std::string& v) { l.rows[3].height = v; }},
        {"row 5, width", "1e308", "\"13\"",
         [](model::TicketLayout& l, const std::string& v) { l.rows[4].width = v; }},
        {"row 6, scale down", "99", "\"9\"",
         [](model::TicketLayout& l, const std::string& v) { l.rows[5].sd = v; }},
        {"ticket length", "99999999999999999999", "\"9.999\"",
         [](model::TicketLayout& l, const std::string& v) { l.tlength = v; }},
        {"ticket width", "nan", "\".\"",
         [](model::TicketLayout& l, const std::string& v) { l.twidth = v; }},
        {"row 7, text", "ab\xFF\xFE", "\"ab\xEF\xBF\xBD\xEF\xBF\xBD\"",
         [](model::TicketLayout& l, const std::string& v) { l.rows[6].msg = v; }},
        {"row 8, text", "two\nlines", "\"twolines\"",
         [](model::TicketLayout& l, const std::string& v) { l.rows[7].msg = v; }},
    };
    model::TicketLayout odd = model::demonstrationTicketLayout();
    for (const Odd& o : odds)
        o.put(odd, o.held);
    // The long text is kept out of the table because the report quotes only its start ("LLLL"),
    // not the whole value it became.
    odd.rows[9].msg = long_text;
    QFile file(path("odd.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const std::string bytes = files::fileFromLayout(odd);
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    file.close();

    dialogs.files.push_back(path("odd.txt"));
    press("restore");
    // Every change comes in a single error message rather than one message per member.
    ASSERT_EQ(dialogs.errors.size(), 1);
    const QString report = dialogs.errors[0];
    EXPECT_TRUE(report.startsWith("Layout restored with changes: ")) << report.toStdString();
    for (const Odd& o : odds) {
        SCOPED_TRACE(o.member);
        EXPECT_TRUE(report.contains(QStringLiteral("- %1: ").arg(o.member)))
            << report.toStdString();
        EXPECT_TRUE(report.contains(QStringLiteral(" became %1 (").arg(QString::fromUtf8(o.shown))))
            << report.toStdString();
    }
    EXPECT_TRUE(report.contains("- row 10, text: \"LLLL")) << report.toStdString();
    EXPECT_TRUE(report.contains("(a field holds at most 32,768 characters)"));
    // Eight "\n- " lines: one per table row, plus one for row 10's cut text.
    EXPECT_EQ(report.count("\n- "), 8) << report.toStdString();

    // Saved again: every value the report does not name is the file's own.
    dialogs.files.push_back(path("again.txt"));
    press("save");
    const model::TicketLayout again = files::layoutFromFile(fileBytes(path("again.txt")));
    // Applying the report's new values to the original file gives the layout the save should
    // write. Any other difference would be a change the report did not name.
    model::TicketLayout expected = odd;
    expected.rows[3].height = "12";
    expected.rows[4].width = "13";
    expected.rows[5].sd = "9";
    expected.tlength = "9.999";
    expected.twidth = ".";
    expected.rows[6].msg = "ab\xEF\xBF\xBD\xEF\xBF\xBD";
    expected.rows[7].msg = "twolines";
    // The cut text keeps its first 32768 characters.
    expected.rows[9].msg = long_text.substr(0, 32768);
    EXPECT_TRUE(files::layoutFileContentOf(again) == files::layoutFileContentOf(expected));
}

TEST_F(LayoutFileWindowTest, PositionsAboveTheLimitsOfANewWindowComeBack)
{
    // At 300 dots per inch the limits rise to 991 and 1801; a new window starts at 659 and
    // 1187.
    find<QComboBox>("dpi")->setCurrentText("300");
    find<QSlider>("row0")->setValue(900);
    find<QSlider>("column0")->setValue(1700);
    find<QSlider>("column18")->setValue(1801);
    // The slider holds 1700, above the 1187 a new window allows, so the saved file carries
    // positions that a fresh window's limits would reject.
    ASSERT_EQ(window->layout().rows[0].column, 1700);
    dialogs.files.push_back(path("wide.txt"));
    press("save");

    const std::unique_ptr<editor::MainWindow> second = openWindow();
    dialogs.files.push_back(path("wide.txt"));
    press(*second, "restore");
    EXPECT_EQ(second->layout().rows[0].row, 900);
    EXPECT_EQ(second->layout().rows[0].column, 1700);
    EXPECT_EQ(second->layout().rows[18].column, 1801);
    EXPECT_TRUE(state(*second) == state());
    // Slider limits below the restored positions only grow to hold them.
    EXPECT_EQ(find<QSlider>(*second, "row5")->maximum(), 900);
    EXPECT_EQ(find<QSlider>(*second, "column5")->maximum(), 1801);
}

TEST_F(LayoutFileWindowTest, RestoreLeavesWhatTheFileDoesNotHold)
{
    // The file holds the demonstration layout. Everything changed after this save except msg0 and
    // the row-6 graphic is expected to survive the restore.
    dialogs.files.push_back(path("demonstration.txt"));
    press("save");

    find<QLineEdit>("copies")->setText("3");
    find<QLineEdit>("inc18")->setText("2");
    find<QLineEdit>("ip_address")->setText("127.0.0.2");
    find<QCheckBox>("usb")->setChecked(true);
    importGraphic(6, "BMP", "strip.bmp"); // gwidth 400, gheight 3
    find<QLineEdit>("msg0")->setText("changed");

    dialogs.files.push_back(path("demonstration.txt"));
    press("restore");
    const model::TicketLayout& layout = window->layout();
    EXPECT_EQ(layout.rows[0].msg, "TEST MESSAGE FOR FONT F2");
    EXPECT_TRUE(layout.graphics[6].empty());
    EXPECT_EQ(layout.copies, "3");
    EXPECT_EQ(layout.rows[18].inc, "2");
    EXPECT_EQ(layout.ip_address, "127.0.0.2");
    EXPECT_TRUE(layout.usb);
    // 400 by 3 is the size of strip.bmp, imported just above, and the restore keeps it.
    EXPECT_EQ(layout.gwidth, 400);
    EXPECT_EQ(layout.gheight, 3);
}

TEST_F(LayoutFileWindowTest, CancelledDialogsChangeNothing)
{
    importGraphic(3, "BMP", "disc.bmp");
    const WindowState before = state();

    // The dialog queue is empty, so the open dialog reports a cancel.
    EXPECT_EQ(press("restore"), 0);
    // Escape presses restore: twice in a row must not wipe the layout either.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    QTest::keyClick(window.get(), Qt::Key_Escape);
    // One dialog for the earlier import of row 3, plus three restore dialogs: the button press and
    // the two Escape presses.
    EXPECT_EQ(dialogs.openFilters.size(), 1 + 3);
    EXPECT_EQ(press("save"), 0);
    EXPECT_EQ(press("get_file3"), 0);
    EXPECT_EQ(dialogs.openFilters.back(), "text/plain");

    EXPECT_TRUE(state() == before);
    EXPECT_FALSE(window->isRestoring());
    EXPECT_FALSE(window->layout().graphics[3].empty());
    // No cancelled action wrote a file into the folder.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(LayoutFileWindowTest, SaveThatFailsShowsOneMessageAndKeepsTheLayout)
{
    QDir(dir.path()).mkdir("folder");
    // One path whose parent folder does not exist, and one that is an existing folder.
    const QString targets[] = {path("missing/MyInfo.txt"), path("folder")};
    for (const QString& target : targets) {
        SCOPED_TRACE(target.toStdString());
        dialogs.errors.clear();
        const WindowState before = state();
        dialogs.files.push_back(target);
        EXPECT_EQ(press("save"), 0);
        ASSERT_EQ(dialogs.errors.size(), 1);
        EXPECT_TRUE(dialogs.errors[0].contains(QDir::toNativeSeparators(target)))
            << dialogs.errors[0].toStdString();
        EXPECT_TRUE(state() == before);
    }
    EXPECT_FALSE(QFile::exists(path("missing/MyInfo.txt")));
    // The failed save left the folder a folder.
    EXPECT_TRUE(QFileInfo(path("folder")).isDir());
}

// A save that fails says why in the system's words, and the file that was there stays as
// it was; a pipe or a device is not a layout file and is left alone.
TEST_F(LayoutFileWindowTest, SaveThatCannotBeWrittenKeepsTheFileAndSaysWhy)
{
    ASSERT_EQ(mkfifo(QFile::encodeName(path("pipe")).constData(), 0600), 0);
    const struct
    {
        const char* name;
        long long file_size_limit; // below 0: none
        bool read_only_folder;
        QString target;
        const char* reason;
    } cases[] = {
        {"the disk fills up (file-size limit)", 64, false, path("MyInfo.txt"),
         "the file would be larger than the system allows"},
        {"a read-only folder", -1, true, path("MyInfo.txt"), "permission denied"},
        {"a missing folder", -1, false, path("missing/MyInfo.txt"), "there is no such folder"},
        {"a pipe", -1, false, path("pipe"), "it is not a file"},
        {"a device", -1, false, QStringLiteral("/dev/full"), "it is not a file"},
    };
    // Written before each case, so the test can check that a failed save leaves the earlier file's
    // 604 bytes untouched.
    const QByteArray old(604, 'o');
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(testing::Message() << "row " << i << ": " << c.name);
        QFile file(path("MyInfo.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
        file.close();
        dialogs.errors.clear();
        dialogs.files.push_back(c.target);
        {
            // The folder is made read-only only inside this block, and the limits object's life is
            // kept to this one save.
            if (c.read_only_folder)
                QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
            const files::test::WriteLimits limits(c.file_size_limit);
            press("save");
        }
        // Permissions are restored before any ASSERT can end the test, so a failing case does not
        // leave the next case, or the temporary folder's removal, facing a read-only folder.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ASSERT_EQ(dialogs.errors.size(), 1);
        EXPECT_EQ(dialogs.errors[0],
                  QStringLiteral("Layout not saved: Could not save the layout "
                                 "to \"%1\": %2.")
                      .arg(QDir::toNativeSeparators(c.target), QString::fromLatin1(c.reason)));
        EXPECT_EQ(fileBytes(path("MyInfo.txt")), old.toStdString());
        // Only MyInfo.txt and the pipe remain afterwards; hidden and system entries are listed
        // too, so a leftover temporary file would show up here.
        EXPECT_EQ(
            QDir(dir.path())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
            QStringList({"MyInfo.txt", "pipe"}));
    }
    EXPECT_FALSE(QFileInfo(path("pipe")).isFile());
}

// Saves of path killed part-way (SIGKILL: nothing of the program runs any more), as many
// as `count`: each leaves its temporary file beside path.
void killSavesPartWay(const QString& path, int count)
{
    for (int i = 0; i < count; ++i) {
        const pid_t child = fork();
        // In the child, 1 MiB is written through OutputFile, then the child sends itself SIGKILL.
        // _exit only runs if the kill did not, and it skips the parent's exit handlers, which the
        // child has inherited.
        if (child == 0) {
            files::OutputFile file(QFile::encodeName(path).toStdString());
            file.write(std::string(1 << 20, 'k'));
            file.finish();
            ::kill(getpid(), SIGKILL);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // WIFSIGNALED tells a death by signal apart from a normal exit, so the check fails when a
        // child got as far as exiting on its own.
        ASSERT_TRUE(WIFSIGNALED(status)) << "save " << i << " was not killed";
    }
}

QStringList namesIn(const QString& folder)
{
    // Hidden entries are included so that dot-prefixed temporary files are counted.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                  QDir::System);
}

// What killed saves left beside a layout is removed by the window's next save into that
// folder, and by its next opening of a layout there. Files of other names, and the temporary
// file of a program still running, are left alone.
TEST_F(LayoutFileWindowTest, AKilledSaveIsTidiedByTheNextSaveOrOpening)
{
    const char* const steps[] = {"save", "restore"};
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i << ": " << steps[i]);
        const QString folder = dir.filePath(QStringLiteral("case%1").arg(i));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString layout = folder + "/MyInfo.txt";
        {
            QFile file(layout);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // The inner braces close the file before the killed saves run against the same path.
            file.write(QByteArray::fromStdString(files::fileFromLayout(window->layout())));
        }
        killSavesPartWay(layout, 3);
        const QStringList others = {
            ".MyInfo.txt.ombrel-notes",                                   // not the writer's
            "MyInfo.txt.ombrel-1-AbC123",                                 // not hidden
            QStringLiteral(".MyInfo.txt.ombrel-%1-AbC123").arg(getpid()), // a running program's
        };
        for (const QString& name : others) {
            QFile file(folder + "/" + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        // One layout, three temporary files left by the killed saves, and three other files: seven
        // entries.
        ASSERT_EQ(namesIn(folder).size(), 1 + 3 + others.size());

        dialogs.files.push_back(layout);
        press(QString::fromLatin1(steps[i]));
        EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
        QStringList expected = others;
        expected << "MyInfo.txt";
        expected.sort();
        // Only the three temporary files of the killed saves are gone. The other files and the
        // layout itself remain.
        EXPECT_EQ(namesIn(folder), expected);
    }
}

TEST_F(LayoutFileWindowTest, SaveReplacesAnExistingFileWhole)
{
    QFile old(path("MyInfo.txt"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // 100000 bytes is more than the layout's file, so any tail of the old contents left after the
    // save would make the comparison fail.
    old.write(QByteArray(100000, 'x'));
    old.close();
    dialogs.files.push_back(path("MyInfo.txt"));
    press("save");
    EXPECT_EQ(fileBytes(path("MyInfo.txt")), files::fileFromLayout(window->layout()));
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

// A file cut short asks whether to restore what it holds, saying after which record it ends
// and what it does not hold; keeping the layout changes nothing, restoring reads the file as
// it always has. An empty file and a file that is no layout change nothing and say why.
TEST_F(LayoutFileWindowTest, FileThatEndsEarlyAsksAndKeepsTheLayoutOnCancel)
{
    // A graphic in row 3 means the graphic records after it hold bytes, so cuts inside them are
    // possible.
    importGraphic(3, "BMP", "strip.bmp");
    dialogs.files.push_back(path("whole.txt"));
    press("save");
    const std::string whole = fileBytes(path("whole.txt"));
    // By the order the first cut's message lists them, the records are 8 × 19 row members, then
    // the DPI, length, width and format, then 19 graphics: 152 + 4 + 19 = 175.
    ASSERT_EQ(std::count(whole.begin(), whole.end(), '\r'), 175);
    // Where record k (from 1) ends, its carriage return included.
    const auto afterRecord = [&](int k) {
        std::size_t at = 0;
        for (int i = 0; i < k; ++i)
            at = whole.find('\r', at) + 1;
        return at;
    };
    // A marker that shows whether a restore replaced the row-0 text.
    window->findChild<QLineEdit*>("msg0")->setText("MY OWN LAYOUT");

    struct Cut
    {
        std::size_t size;
        QStringList said; // parts of the question
    };
    // Worked out from the record order: record 140 is 133 + 7, row 7's text; record 159 is 156 +
    // 3, row 3's graphic. The cut at whole.size() - 1 loses only the last carriage return, which
    // leaves 174 records whole.
    const Cut cuts[] = {
        {afterRecord(1),
         {"The file ends early: it holds 1 of a layout's 175 records whole, the last of them "
          "row 1's row position.\nIt does not hold the row positions of rows 2 to 19; the column "
          "positions of every row; the fonts of every row; the heights of every row; the widths "
          "of every row; the scale downs of every row; the rotations of every row; the texts of "
          "every row; the DPI; the ticket length; the ticket width; the format; the graphics of "
          "every row: a restore leaves these empty."}},
        {afterRecord(140) + 5,
         {"it holds 140 of a layout's 175 records whole, the last of them row 7's text, then "
          "part of row 8's text, which a restore takes as far as it goes.\nIt does not hold the "
          "texts of rows 9 to 19; the DPI; the ticket length; the ticket width; the format; the "
          "graphics of every row: a restore leaves these empty."}},
        {afterRecord(159) + 2,
         {"the last of them row 3's graphic, then part of row 4's graphic",
          "It does not hold the graphics of rows 5 to 19: a restore"}},
        {whole.size() - 1,
         {"it holds 174 of a layout's 175 records whole, the last of them row 18's graphic.\n"
          "It does not hold the graphics of row 19: a restore leaves these empty."}},
        {300, {"The file ends early: it holds ", "It does not hold "}},
    };
    for (std::size_t index = 0; index < std::size(cuts); ++index) {
        const Cut& cut = cuts[index];
        SCOPED_TRACE(::testing::Message() << "cut " << index << " at " << cut.size << " bytes");
        const QString file = path("cut.txt");
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(whole.data(), static_cast<qint64>(cut.size));
        out.close();

        // Keeping the layout (1) and dismissing the question (empty) must both leave the window
        // unchanged.
        for (const std::optional<int> keep : {std::optional<int>(1), std::optional<int>()}) {
            dialogs.questions.clear();
            dialogs.answer = keep;
            const WindowState before = state();
            dialogs.files.push_back(file);
            EXPECT_EQ(press("restore"), 0);
            ASSERT_EQ(dialogs.questions.size(), 1);
            const QString question = dialogs.questions[0];
            EXPECT_TRUE(question.startsWith("Layout file ends early: \"" +
                                            QDir::toNativeSeparators(file) + "\": The file ends"))
                << question.toStdString();
            for (const QString& part : cut.said)
                EXPECT_TRUE(question.contains(part)) << question.toStdString();
            EXPECT_TRUE(question.endsWith("\nRestore what it holds|Keep my layout"));
            EXPECT_TRUE(state() == before);
            EXPECT_FALSE(window->isRestoring());
        }
        // Restored all the same: read as it always was.
        dialogs.answer = 0;
        dialogs.files.push_back(file);
        press("restore");
        // The texts, positions and graphics as the file reads (the controls may show other
        // members otherwise, and say so).
        const files::LayoutFileContent shown = files::layoutFileContentOf(window->layout());
        const files::LayoutFileContent read =
            files::layoutFileContentOf(files::layoutFromFile(whole.substr(0, cut.size)));
        EXPECT_TRUE(shown.msg == read.msg);
        EXPECT_TRUE(shown.row == read.row);
        EXPECT_TRUE(shown.column == read.column);
        EXPECT_TRUE(shown.graphics == read.graphics);
        // The cut file's row-0 text replaced the marker.
        EXPECT_NE(window->layout().rows[0].msg, "MY OWN LAYOUT");
        // Restoring the whole file and setting the marker again gives every cut the same starting
        // layout.
        dialogs.files.push_back(path("whole.txt"));
        press("restore");
        window->findChild<QLineEdit*>("msg0")->setText("MY OWN LAYOUT");
    }

    // Files that are no layout: nothing asked, nothing changed, the reason said.
    const struct
    {
        const char* name;
        std::string bytes;
        const char* why;
    } others[] = {
        {"empty.txt", "", "the file is empty"},
        {"lines.txt", "one line\nanother\n", "holds not one record ended by a carriage return"},
        {"picture.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
         "its record 1 should hold row 1's row position as one character"},
        {"list.csv", "name,count\r\nA,1\r\n", "its record 1 should hold row 1's row position"},
    };
    for (const auto& other : others) {
        SCOPED_TRACE(other.name);
        const QString file = path(other.name);
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(other.bytes.data(), static_cast<qint64>(other.bytes.size()));
        out.close();
        dialogs.errors.clear();
        dialogs.questions.clear();
        const WindowState before = state();
        dialogs.files.push_back(file);
        // Each of these files is refused before any question is asked, and no pass runs.
        EXPECT_EQ(press("restore"), 0);
        EXPECT_TRUE(dialogs.questions.isEmpty());
        ASSERT_EQ(dialogs.errors.size(), 1);
        EXPECT_TRUE(dialogs.errors[0].startsWith("Layout not restored: Did not restore the "
                                                 "layout from \"" +
                                                 QDir::toNativeSeparators(file) + "\": "))
            << dialogs.errors[0].toStdString();
        EXPECT_TRUE(dialogs.errors[0].contains(other.why)) << dialogs.errors[0].toStdString();
        EXPECT_TRUE(dialogs.errors[0].endsWith("; the window keeps its layout."));
        EXPECT_TRUE(state() == before);
    }
}

TEST_F(LayoutFileWindowTest, FilesThatCannotBeReadShowOneMessageAndChangeNothing)
{
    QDir(dir.path()).mkdir("folder");
    QFile big(path("big"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // resize makes the file one byte over the limit without writing its contents, so the size
    // check rejects it before any reading.
    ASSERT_TRUE(big.resize(static_cast<qint64>(files::kMaxLayoutFileSize) + 1)); // sparse
    big.close();
    QFile graphic(path("big.bmp"));
    ASSERT_TRUE(graphic.open(QIODevice::WriteOnly));
    ASSERT_TRUE(graphic.resize(static_cast<qint64>(files::kMaxGraphicFileSize) + 1));
    graphic.close();
    // BMP makes get_file2 a graphic import, so the picture size limit applies to it.
    find<QComboBox>("font2")->setCurrentText("BMP");

    const struct
    {
        const char* button;
        QString file;
    } cases[] = {
        {"restore", path("missing.txt")}, {"restore", path("folder")},
        {"restore", path("big")},         {"get_file2", path("missing.bmp")},
        {"get_file2", path("folder")},    {"get_file2", path("big.bmp")},
        {"restore", "/dev/zero"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + c.file.toStdString());
        dialogs.errors.clear();
        const WindowState before = state();
        const model::TicketLayout layout = window->layout();
        dialogs.files.push_back(c.file);
        EXPECT_EQ(press(c.button), 0);
        ASSERT_EQ(dialogs.errors.size(), 1);
        EXPECT_TRUE(dialogs.errors[0].contains(QDir::toNativeSeparators(c.file)))
            << dialogs.errors[0].toStdString();
        EXPECT_TRUE(state() == before);
        // Row 2's text is also the row a successful import would change, since an import writes
        // the picture's path there.
        EXPECT_EQ(window->layout().rows[2].msg, layout.rows[2].msg);
        EXPECT_FALSE(window->isRestoring());
    }
}

TEST_F(LayoutFileWindowTest, GraphicImportFillsTheRowAndRepaintsOnce)
{
    const struct
    {
        int row;
        const char* font;
        const char* picture;
        std::int64_t width, height;
    } cases[] = {{5, "BMP", "disc.bmp", 100, 50}, {17, "pcx", "strip.pcx", 199, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        find<QComboBox>(QStringLiteral("font%1").arg(c.row))->setCurrentText(c.font);
        QLineEdit* msg = find<QLineEdit>(QStringLiteral("msg%1").arg(c.row));
        msg->setText("old path");
        // The spy starts after "old path" is set, so it sees only what the import does to the
        // field.
        QSignalSpy texts(msg, &QLineEdit::textChanged);
        dialogs.files.push_back(testFile(c.picture));
        // One pass per import, so the row is painted once and not once per member it fills.
        EXPECT_EQ(press(QStringLiteral("get_file%1").arg(c.row)), 1);

        const QString native = QDir::toNativeSeparators(testFile(c.picture));
        // The field changes twice: first cleared, then set to the native path.
        ASSERT_EQ(texts.count(), 2);
        EXPECT_EQ(texts[0][0].toString(), "");
        EXPECT_EQ(texts[1][0].toString(), native);
        const std::string bytes = fileBytes(testFile(c.picture));
        const model::TicketLayout& layout = window->layout();
        EXPECT_EQ(layout.rows[c.row].msg, native.toStdString());
        EXPECT_EQ(layout.graphics[c.row], files::importGraphic(c.font, bytes).data);
        EXPECT_EQ(layout.gwidth, c.width);
        EXPECT_EQ(layout.gheight, c.height);
        // The imported graphic's bytes appear in the print job.
        EXPECT_NE(window->printJob().flatten().find(layout.graphics[c.row].bytes()),
                  std::string::npos);
    }
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(LayoutFileWindowTest, ImportForAnotherKindSetsThePathAndDropsTheRowsGraphic)
{
    importGraphic(7, "BMP", "disc.bmp");
    importGraphic(8, "BMP", "strip.bmp");
    // Row 7 now has a kind other than BMP or pcx, so the import stores only the path and clears
    // the graphic imported there before.
    find<QComboBox>("font7")->setCurrentText("JPG");
    dialogs.files.push_back(testFile("disc.pcx"));
    EXPECT_EQ(press("get_file7"), 1);
    const model::TicketLayout& layout = window->layout();
    EXPECT_EQ(layout.rows[7].msg, QDir::toNativeSeparators(testFile("disc.pcx")).toStdString());
    EXPECT_TRUE(layout.graphics[7].empty());
    // The size stays at 400 by 3, the size of strip.bmp imported into row 8.
    EXPECT_EQ(layout.gwidth, 400); // from the last BMP or PCX import
    EXPECT_EQ(layout.gheight, 3);
}

} // namespace
