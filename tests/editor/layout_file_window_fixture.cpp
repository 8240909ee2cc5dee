/*
 * Builds and tears down the editor window shared by the file and undo tests. SetUp clears the
 * recent files, makes a fresh window with loopback options and test dialogs, runs its opening step
 * and waits for it to become active. TearDown destroys the window and clears the recent files
 * again. The helpers read the command pane, trigger menu actions and press buttons by object name,
 * and write and read files in the test's folder.
 */
#include "layout_file_window_fixture.h"

#include "window_test_support.h"

#include "editor/command_pane/command_pane.h"
#include "editor/layout_files/recent_files.h"
#include "files/layout_file.h"
#include "model/demonstration_ticket.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

namespace ombrel::editor::test {

void LayoutFileWindowTest::SetUp()
{
    ASSERT_TRUE(folder.isValid());
    // Cleared at both ends, so no test sees another test's recent files.
    RecentFiles().clear();
    // Closing the window here must not end the test program.
    QApplication::setQuitOnLastWindowClosed(false);
    window = std::make_unique<MainWindow>(dialogs, loopbackOptions());
    window->runOpeningStep();
    QApplication::setActiveWindow(window.get());
    // Waiting for activation makes focus and key events reach this window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
}

void LayoutFileWindowTest::TearDown()
{
    // The window goes first, before quitting on the last closed window is turned back on.
    window.reset();
    QApplication::setQuitOnLastWindowClosed(true);
    RecentFiles().clear();
}

QString LayoutFileWindowTest::pane() const
{
    return window->findChild<CommandPane*>(QStringLiteral("hcode"))->commandText();
}

void LayoutFileWindowTest::trigger(const char* action) const
{
    auto* item = window->menuBar()->findChild<QAction*>(QString::fromLatin1(action));
    // In a void helper, ASSERT returns only from the helper; the test goes on.
    ASSERT_TRUE(item) << action;
    item->trigger();
}

void LayoutFileWindowTest::press(const char* button) const
{
    auto* control = window->findChild<QPushButton*>(QString::fromLatin1(button));
    ASSERT_TRUE(control) << button;
    control->click();
}

QString LayoutFileWindowTest::writeLayoutFile(const QString& name, const std::string& text) const
{
    model::TicketLayout layout;
    model::LayoutRecordWriter writer(layout);
    model::writeDemonstrationTicket(writer);
    // Row 0's text marks the file, so a window that loads it can be told apart from one holding
    // the demonstration ticket.
    layout.rows[0].msg = text;
    const std::string bytes = files::fileFromLayout(layout);
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return path;
}

QByteArray LayoutFileWindowTest::fileBytes(const QString& path) const
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace ombrel::editor::test
