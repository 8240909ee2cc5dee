// What the editor keeps between runs: kept by one run, found by the next, and --printer
// winning over the kept address. The tests' settings live in a test home, never the user's.

#include "editor/editor_settings.h"
#include "editor/kept_session.h"
#include "editor/main_window.h"
#include "editor/printed_ticket_view.h"
#include "model/ticket_layout.h"
#include "window_test_support.h"

#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <memory>

namespace ombrel::editor::test {
namespace {

// Tests that run the editor's start and end sequence more than once within one test, with
// QSettings in Qt's test mode cleared before and after each test. Run builds the settings, a
// KeptSession from an optional command-line address, then the window with the session's start
// address, then restores its placement and runs the opening step. end() then has the session keep
// the window's state and address. A run inside a block is destroyed before the next one starts, so
// the next run sees only what was kept.
const QString kBuiltIn = QString::fromLatin1(model::kBuiltInPrinterAddress);

class KeptSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Checks test mode before clearing, so clear() never touches the user's settings; a failed
        // ASSERT returns before the clear.
        ASSERT_TRUE(QStandardPaths::isTestModeEnabled());
        QSettings().clear();
    }
    void TearDown() override { QSettings().clear(); }

    // One run of the program, as its main runs it: the start address, the window put where
    // it was, then what the run leaves for the next.
    struct Run
    {
        // session is initialised from settings, which is declared first and so is built first.
        Run(std::optional<QString> commandLine, Dialogs& dialogs)
            : session(settings, std::move(commandLine))
        {
            EditorOptions options = loopbackOptions();
            // The window's options need the start address, so the session comes before the window.
            options.printer_address = session.startAddress(kBuiltIn);
            window = std::make_unique<MainWindow>(dialogs, options);
            session.restoreWindow(*window);
            window->runOpeningStep();
        }
        QString address() const
        {
            return window->findChild<QLineEdit*>(QStringLiteral("ip_address"))->text();
        }
        void typeAddress(const QString& text) const
        {
            window->findChild<QLineEdit*>(QStringLiteral("ip_address"))->setText(text);
        }
        QString end()
        {
            // Hands over the layout's address; the first test expects an empty string back.
            return session.keep(*window, QString::fromStdString(window->layout().ip_address));
        }

        EditorSettings settings;
        KeptSession session;
        std::unique_ptr<MainWindow> window;
    };

    CancellingDialogs dialogs;
};

TEST_F(KeptSettingsTest, TheTestsSettingsLiveInATestHome)
{
    const QString file = QSettings().fileName();
    EXPECT_TRUE(file.contains(QStringLiteral("/.qttest/"))) << file.toStdString();
}

TEST_F(KeptSettingsTest, ValuesAreKeptFromOneRunToTheNext)
{
    // Only the size is compared on the next run.
    QRect placed;
    {
        // The block destroys the first run before the second one reads what it kept.
        Run first(std::nullopt, dialogs);
        EXPECT_EQ(first.address(), kBuiltIn) << "the first run keeps the built-in address";
        first.typeAddress(QStringLiteral("127.0.0.1:9123"));
        first.window->setGeometry(40, 50, 1100, 700);
        placed = first.window->geometry();
        // Given a file path, the folder kept is its directory: "/tmp/layouts/a.txt" gives
        // "/tmp/layouts".
        first.settings.setFolderOf(EditorSettings::Folder::OpenLayout, "/tmp/layouts/a.txt");
        first.settings.setFolderOf(EditorSettings::Folder::SaveLayout, "/tmp/saved/b.txt");
        first.settings.setFolderOf(EditorSettings::Folder::Graphic, "/tmp/logos/c.png");
        // Turns the printed view on at a zoom of 0.5; both values are read back on the next run.
        first.window->choosePrintedView({true, 0.5});
        EXPECT_EQ(first.end(), QString());
    }
    Run second(std::nullopt, dialogs);
    EXPECT_EQ(second.address(), QStringLiteral("127.0.0.1:9123"));
    EXPECT_EQ(second.window->geometry().size(), placed.size());
    EXPECT_EQ(second.settings.folder(EditorSettings::Folder::OpenLayout), "/tmp/layouts");
    EXPECT_EQ(second.settings.folder(EditorSettings::Folder::SaveLayout), "/tmp/saved");
    EXPECT_EQ(second.settings.folder(EditorSettings::Folder::Graphic), "/tmp/logos");
    const PrintedViewChoice view = second.window->printedViewChoice();
    EXPECT_TRUE(view.printed) << "the printed ticket view shows again";
    EXPECT_EQ(view.zoom, 0.5);
}

TEST_F(KeptSettingsTest, NothingKeptReadsAsNothing)
{
    EditorSettings settings;
    // With the settings cleared, every getter reads as empty.
    EXPECT_FALSE(settings.printerAddress());
    EXPECT_FALSE(settings.folder(EditorSettings::Folder::Graphic));
    EXPECT_FALSE(settings.windowGeometry());
    EXPECT_FALSE(settings.printedView()) << "the printed view starts as the design's preview";
}

TEST_F(KeptSettingsTest, PrinterOnTheCommandLineWinsAndIsNotKept)
{
    {
        Run first(std::nullopt, dialogs);
        first.typeAddress(QStringLiteral("127.0.0.1:9123"));
        first.end();
    }
    const struct
    {
        const char* typed; // during the run; null: left as --printer gave it
        const char* kept;  // what the next run without --printer starts with
    } cases[] = {
        {nullptr, "127.0.0.1:9123"},
        {"127.0.0.1:9124", "127.0.0.1:9124"},
        {"", model::kBuiltInPrinterAddress}, // an empty field stands for the built-in one
    };
    // Each case starts from what the previous case kept: 9123, then 9124, then the built-in
    // address after an empty field.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i);
        {
            Run withOption(QStringLiteral("127.0.0.1:7"), dialogs);
            // The option's address shows even though another address is kept.
            EXPECT_EQ(withOption.address(), QStringLiteral("127.0.0.1:7"));
            if (cases[i].typed)
                withOption.typeAddress(QString::fromLatin1(cases[i].typed));
            withOption.end();
        }
        Run next(std::nullopt, dialogs);
        EXPECT_EQ(next.address(), QString::fromLatin1(cases[i].kept));
    }
}

} // namespace
} // namespace ombrel::editor::test
