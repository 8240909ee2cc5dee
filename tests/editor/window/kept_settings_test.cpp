// What the editor keeps between runs: kept by one run, found by the next, and --printer
// winning over the kept address. The tests' settings live in a test home, never the user's.

#include "editor/printed_view/printed_ticket_view.h"
#include "editor/window/editor_settings.h"
#include "editor/window/kept_session.h"
#include "editor/window/main_window.h"
#include "printer/printer_link.h"
#include "window_test_support.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace ombrel::editor::test {
namespace {

const QString kFirstStart = QString::fromLatin1(kFirstStartPrinterAddress);

class KeptSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QStandardPaths::isTestModeEnabled());
        QSettings().clear();
    }
    void TearDown() override { QSettings().clear(); }

    // One run of the program, as its main runs it: the start address, the window put where
    // it was, then what the run leaves for the next. Only the port is the test's own.
    struct Run
    {
        Run(std::optional<QString> commandLine, Dialogs& dialogs,
            const std::function<void(MainWindow&)>& beforeOpening = {})
            : session(settings, std::move(commandLine))
        {
            EditorOptions options;
            options.printer_port = loopbackOptions().printer_port;
            options.printer_address = session.startAddress(options.printer_address);
            window = std::make_unique<MainWindow>(dialogs, options);
            session.restoreWindow(*window);
            if (beforeOpening)
                beforeOpening(*window);
            // A check before the opening step that failed keeps the window from dialling.
            if (!::testing::Test::HasFatalFailure())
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
    QRect placed;
    {
        Run first(std::nullopt, dialogs);
        EXPECT_EQ(first.address(), kFirstStart) << "the first run starts on this machine";
        first.typeAddress(QStringLiteral("127.0.0.1:9123"));
        first.window->setGeometry(40, 50, 1100, 700);
        placed = first.window->geometry();
        first.settings.setFolderOf(EditorSettings::Folder::OpenLayout, "/tmp/layouts/a.txt");
        first.settings.setFolderOf(EditorSettings::Folder::SaveLayout, "/tmp/saved/b.txt");
        first.settings.setFolderOf(EditorSettings::Folder::Graphic, "/tmp/logos/c.png");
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
    EXPECT_FALSE(settings.printerAddress());
    EXPECT_FALSE(settings.folder(EditorSettings::Folder::Graphic));
    EXPECT_FALSE(settings.windowGeometry());
    EXPECT_FALSE(settings.printedView()) << "the printed view starts as the design's preview";
}

// A first start, without kept settings or --printer, dials only this machine: at the
// opening step, at PRINT and at connect IP with the address field left empty. Every
// address the link could dial is read before anything is dialled, so that a fault here
// fails the test instead of reaching into the network.
TEST_F(KeptSettingsTest, FirstStartDialsNothingButThisMachine)
{
    QStringList dialled;
    const auto isLoopback = [](const QString& host) { return QHostAddress(host).isLoopback(); };
    Run first(std::nullopt, dialogs, [&](MainWindow& window) {
        auto* link = window.findChild<printer::PrinterLink*>();
        ASSERT_NE(link, nullptr);
        ASSERT_TRUE(isLoopback(link->fallbackAddress())) << link->fallbackAddress().toStdString();
        const QString field = window.findChild<QLineEdit*>(QStringLiteral("ip_address"))->text();
        ASSERT_TRUE(isLoopback(field)) << field.toStdString();
        QTcpSocket* socket = &link->socket();
        QObject::connect(socket, &QAbstractSocket::stateChanged, socket,
                         [&dialled, socket](QAbstractSocket::SocketState state) {
                             if (state == QAbstractSocket::HostLookupState)
                                 dialled << socket->peerName();
                         });
    });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(first.address(), kFirstStart);
    first.window->findChild<QPushButton*>(QStringLiteral("BevelButton1"))->click();
    first.typeAddress(QString());
    first.window->findChild<QPushButton*>(QStringLiteral("connect"))->click();
    QTest::qWait(50);

    EXPECT_GE(dialled.size(), 2) << "the opening step and connect IP each dial";
    for (const QString& host : dialled)
        EXPECT_EQ(host, kFirstStart) << dialled.join(' ').toStdString();
}

// Settings that cannot be written are said in the window at start, and what the end of the
// run says matches what was written.
TEST_F(KeptSettingsTest, WhatCannotBeKeptIsSaidAndTheEndSaysWhatHappened)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const auto writeFile = [&](const QString& name, const QByteArray& bytes) {
        QFile file(home.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
    };
    ASSERT_TRUE(writeFile("blocker", "a file where a folder should be"));
    ASSERT_TRUE(QDir(home.path()).mkdir("folder.conf"));
    ASSERT_TRUE(writeFile("damaged.conf", "[General\nfoo=bar\n\xff\xfe =\n"));
    const struct
    {
        const char* file;
        const char* said_at_start; // the status line starts so; null: nothing said
        const char* said_at_end;   // keep()'s words start so; null: nothing said
        bool address_kept;         // the file holds the address afterwards
    } cases[] = {
        {"blocker/ombrel.conf", "Settings will not be kept: the settings file",
         "the settings were not kept: the settings file", false},
        {"folder.conf", "Settings will not be kept: the settings file",
         "the settings were not kept: the settings file", false},
        // Written although part of it could not be read: the end must not say otherwise.
        {"damaged.conf", nullptr, "the settings were kept in", true},
        {"new/ombrel.conf", nullptr, nullptr, true},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i << ": " << cases[i].file);
        const QString path = home.filePath(QString::fromLatin1(cases[i].file));
        EditorSettings settings(path);
        KeptSession session(settings, std::nullopt);
        MainWindow window(dialogs, loopbackOptions());
        QStringList said;
        QObject::connect(&window, &MainWindow::statusChanged,
                         [&](const QString& message) { said << message; });
        window.runOpeningStep();
        session.sayWhenNothingCanBeKept(window);
        if (cases[i].said_at_start) {
            ASSERT_FALSE(said.isEmpty());
            EXPECT_TRUE(said.last().startsWith(QString::fromLatin1(cases[i].said_at_start)))
                << said.last().toStdString();
            EXPECT_TRUE(said.last().contains(path)) << said.last().toStdString();
        } else {
            EXPECT_TRUE(said.isEmpty()) << said.join('\n').toStdString();
        }

        const QString end = session.keep(window, QStringLiteral("127.0.0.1:9123"));
        if (cases[i].said_at_end)
            EXPECT_TRUE(end.startsWith(QString::fromLatin1(cases[i].said_at_end)))
                << end.toStdString();
        else
            EXPECT_EQ(end, QString());
        QFile written(path);
        const bool holds = written.open(QIODevice::ReadOnly) &&
                           written.readAll().contains("address=127.0.0.1:9123");
        EXPECT_EQ(holds, cases[i].address_kept);
    }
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
        {"", kFirstStartPrinterAddress}, // an empty field stands for the first start's
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i);
        {
            Run withOption(QStringLiteral("127.0.0.1:7"), dialogs);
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
