// File > "Print with data…" > "Database…" in a window printing to a printer of the test's
// own on 127.0.0.1: the rows of a query on SQLite, and on a PostgreSQL server of the test's
// own, are checked, counted and sent as the same records from a CSV file are, byte for byte; a
// query the database refuses is said in its words, and nothing is sent.

#include "editor/data_merge/data_merge_dialog.h"
#include "editor/data_merge/database_source_dialog.h"
#include "editor/window/main_window.h"
#include "files/layout_file.h"
#include "loopback_printer.h"
#include "model/demonstration_ticket.h"
#include "postgres_server.h"
#include "window_test_support.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <iterator>
#include <memory>
#include <optional>

namespace ombrel::editor::test {
namespace {

using printer::test_support::LoopbackPrinter;

// Bounds every wait on the window: the printer connection, each check and each print.
constexpr int kTimeoutMs = 30000;

// Three records whose tickets add up to 6; they are the same as rows 1 to 3 of kTable, so every
// source should give the same job.
constexpr const char* kCsv = "name,seat,tickets\n"
                             "Ada Lovelace,A1,2\n"
                             "Grace Hopper,A2,1\n"
                             "Zoë Weiß,B7,3\n";
// Row 4 is kept out of kQuery by "id < 4". A query that reads every row reaches it as record 4,
// which the refused-query case relies on.
constexpr const char* kTable = "CREATE TABLE guests (id INTEGER, name TEXT, seat TEXT, tickets "
                               "INTEGER);"
                               "INSERT INTO guests VALUES (1, 'Ada Lovelace', 'A1', 2);"
                               "INSERT INTO guests VALUES (2, 'Grace Hopper', 'A2', 1);"
                               "INSERT INTO guests VALUES (3, 'Zoë Weiß', 'B7', 3);"
                               "INSERT INTO guests VALUES (4, 'Bob <p> Smith', 'C1', 1);";
// The columns carry the CSV header's names and order, so ${name}, ${seat} and the "tickets"
// quantity column resolve the same way for every source.
constexpr const char* kQuery = "SELECT name, seat, tickets FROM guests WHERE id < 4 ORDER BY id";

class DataMergeDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        model::TicketLayout ticket;
        // Every placeholder of the layout is filled from the records. With 6 tickets in all, the
        // bytes are expected to hold "N000006", the serial padded to six digits.
        ticket.rows[0].msg = "${name}";
        ticket.rows[1].msg = "Seat ${seat}";
        ticket.rows[2].msg = "N${serial:6}";
        ticket.rows[3].font = "code128";
        ticket.rows[3].msg = "${seat}";
        ASSERT_TRUE(write("layout.txt", QByteArray::fromStdString(files::fileFromLayout(ticket))));
        ASSERT_TRUE(write("guests.csv", kCsv));
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(dir.filePath("guests.db")).constData(), &db),
                  SQLITE_OK);
        char* problem = nullptr;
        // kTable holds several statements, and sqlite3_exec runs them all in turn. On an error it
        // sets problem to a message that sqlite allocates, so it is freed with sqlite3_free.
        sqlite3_exec(db, kTable, nullptr, nullptr, &problem);
        EXPECT_EQ(problem, nullptr) << problem;
        sqlite3_free(problem);
        sqlite3_close(db);
        // The refused-query test expects the first stop to begin with this same URL.
        sqlite = QStringLiteral("sqlite:") + dir.filePath("guests.db");
    }

    // A window on a printer of its own with the layout opened and the merge dialog shown,
    // no file chosen yet.
    void openWindow()
    {
        // Each call makes a new printer, so received() holds only the bytes of the run that
        // follows.
        printer = std::make_unique<LoopbackPrinter>();
        ASSERT_TRUE(printer->listening());
        EditorOptions options;
        options.printer_address = QStringLiteral("127.0.0.1");
        options.printer_port = printer->port();
        window = std::make_unique<MainWindow>(dialogs, options);
        // Print only waits for the job to end; the whole-job message is looked for in these
        // collected statuses.
        QObject::connect(window.get(), &MainWindow::statusChanged,
                         [this](const QString& message) { statuses << message; });
        window->runOpeningStep();
        // The layout is opened only once the socket to the loopback printer is connected; without
        // this wait, the run could start before the printer is reachable.
        ASSERT_TRUE(QTest::qWaitFor(
            [this] {
                return window->findChild<QTcpSocket*>(QStringLiteral("TCPSocket1"))->state() ==
                       QAbstractSocket::ConnectedState;
            },
            kTimeoutMs));
        ASSERT_TRUE(window->openLayoutFile(dir.filePath("layout.txt")));
        // Triggering this action is what shows the merge dialog that merge then points to.
        window->findChild<QAction*>(QStringLiteral("FilePrintWithData"))->trigger();
        merge = window->findChild<DataMergeDialog*>(QStringLiteral("DataMergeDialog"));
        ASSERT_TRUE(merge && merge->isVisible());
    }

    void chooseCsv()
    {
        dialogs.data_file = dir.filePath("guests.csv");
        window->findChild<QPushButton*>(QStringLiteral("dataChoose"))->click();
        waitForTheCheck();
    }

    // Fills in the database dialog's URL and query and presses OK. The dialog must then be closed,
    // and the check it starts is waited for.
    void chooseDatabase(const QString& url, const QString& query)
    {
        window->findChild<QPushButton*>(QStringLiteral("dataChooseDatabase"))->click();
        auto* source =
            window->findChild<DatabaseSourceDialog*>(QStringLiteral("DatabaseSourceDialog"));
        ASSERT_TRUE(source && source->isVisible());
        source->findChild<QLineEdit*>(QStringLiteral("dataDatabaseUrl"))->setText(url);
        source->findChild<QPlainTextEdit*>(QStringLiteral("dataDatabaseQuery"))
            ->setPlainText(query);
        source->findChild<QPushButton*>(QStringLiteral("dataDatabaseOk"))->click();
        ASSERT_FALSE(source->isVisible());
        waitForTheCheck();
    }

    void waitForTheCheck()
    {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !merge->checking(); }, kTimeoutMs));
    }

    void chooseQuantityColumn(const QString& column)
    {
        auto* quantity = window->findChild<QComboBox*>(QStringLiteral("dataQuantity"));
        // findText gives -1 when the column is not offered, which the assertion reports by name.
        const int index = quantity->findText(column);
        ASSERT_GE(index, 0) << column.toStdString();
        quantity->setCurrentIndex(index);
        waitForTheCheck();
    }

    // Presses Print and waits until the run's job has ended one way or the other.
    void print()
    {
        window->findChild<QPushButton*>(QStringLiteral("dataPrint"))->click();
        // The job has ended only when both the check and the sending are over, since Print may
        // still be checking first.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !merge->checking() && !merge->sending(); },
                                    kTimeoutMs));
    }

    bool write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(dir.filePath(name));
        // True only if the file opened and every byte was written.
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    QStringList checks() const
    {
        QStringList lines;
        auto* list = window->findChild<QListWidget*>(QStringLiteral("dataFindings"));
        // A missing list gives an empty result rather than a crash.
        for (int i = 0; list && i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines;
    }

    QTemporaryDir dir;
    QString sqlite;
    DataFileDialogs dialogs;
    std::unique_ptr<LoopbackPrinter> printer;
    std::unique_ptr<MainWindow> window;
    // Owned by window, so it is only valid until window is reset.
    DataMergeDialog* merge = nullptr;
    QStringList statuses;
};

// What a window sends for the three records, from a CSV file or from a query.
struct Sent
{
    QByteArray bytes;
    std::int64_t records = 0;
    std::int64_t tickets = 0;
};

TEST_F(DataMergeDatabaseTest, TheSameRecordsFromCsvSqliteAndPostgresSendTheSameBytes)
{
    // PostgreSQL of the test's own, logged into over TCP with the password from the password
    // file that libpq reads, as psql would.
    const test_support::PostgresServer server;
    ASSERT_TRUE(server.running()) << server.problem();
    ASSERT_EQ(server.execute(kTable), "");
    // The environment is saved here so that it can be put back after the loop.
    const QByteArray passfile = qgetenv("PGPASSFILE");
    const bool had_passfile = qEnvironmentVariableIsSet("PGPASSFILE");
    qputenv("PGPASSFILE", QByteArray::fromStdString(server.passwordFile()));
    // libpq prefers PGPASSWORD to the password file, so it is unset to make the login go through
    // the file.
    qunsetenv("PGPASSWORD");
    const QString postgres = QString::fromStdString(server.url());

    const char* const kSources[] = {"CSV", "SQLite", "PostgreSQL"};
    // One result per source. It stays empty if that source's run ended early, which the assertions
    // below catch.
    std::optional<Sent> sent[std::size(kSources)];
    for (std::size_t source = 0; source < std::size(kSources); ++source) {
        SCOPED_TRACE(kSources[source]);
        ASSERT_NO_FATAL_FAILURE(openWindow());
        if (source == 0)
            ASSERT_NO_FATAL_FAILURE(chooseCsv());
        else
            ASSERT_NO_FATAL_FAILURE(
                chooseDatabase(source == 1 ? sqlite : postgres, QString::fromUtf8(kQuery)));
        // The field showing the chosen source must not reveal the server's password.
        EXPECT_FALSE(window->findChild<QLineEdit*>(QStringLiteral("dataFile"))
                         ->text()
                         .contains(QString::fromStdString(server.password())));
        ASSERT_NO_FATAL_FAILURE(chooseQuantityColumn(QStringLiteral("tickets")));
        EXPECT_TRUE(merge->lastCheck().stops.isEmpty())
            << merge->lastCheck().stops.join('\n').toStdString();
        ASSERT_NO_FATAL_FAILURE(print());
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return statuses.join('\n').contains("The printer took the whole job"); },
            kTimeoutMs))
            << statuses.join('\n').toStdString();
        // The bytes come from the printer; records and tickets come from the dialog's last check.
        sent[source] =
            Sent{printer->received(), merge->lastCheck().records, merge->lastCheck().tickets};
        merge->close();
        // The window is destroyed before the next source, so each source runs in a fresh window
        // against a fresh printer.
        window.reset();
    }
    if (had_passfile)
        qputenv("PGPASSFILE", passfile);
    else
        qunsetenv("PGPASSFILE");
    ASSERT_TRUE(sent[0]);
    EXPECT_EQ(sent[0]->records, 3);
    EXPECT_EQ(sent[0]->tickets, 6);
    // Only the ASCII start of "Zoë" is checked here; its encoding is left to the byte comparison
    // against the other sources.
    EXPECT_TRUE(sent[0]->bytes.contains("Zo"));
    EXPECT_TRUE(sent[0]->bytes.contains("N000006"));
    for (std::size_t source = 1; source < std::size(kSources); ++source) {
        ASSERT_TRUE(sent[source]) << kSources[source];
        EXPECT_EQ(sent[source]->records, sent[0]->records) << kSources[source];
        EXPECT_EQ(sent[source]->tickets, sent[0]->tickets) << kSources[source];
        // The bytes are compared as std::string so that gtest prints both sides when they differ.
        EXPECT_EQ(sent[source]->bytes.toStdString(), sent[0]->bytes.toStdString())
            << kSources[source];
    }
}

// What a database refuses, and a row whose value would change the job: said among the
// checks in the server's words or the merge's, with the record counted as "Records" counts
// it; Print then sends nothing.
struct RefusedQuery
{
    const char* why;
    const char* query;
    const char* said; // a part of the first check's text
};

// The empty said matches any text, so for the write statement only the URL prefix of the first
// stop is checked. The third query reads every row, including row 4, whose "<p>" name is what is
// refused.
const RefusedQuery kRefusedQueries[] = {
    {"a column the table lacks", "SELECT nope FROM guests", "no such column: nope"},
    {"a statement that would write", "DELETE FROM guests", ""},
    {"a value that would print a ticket early", "SELECT name, seat FROM guests ORDER BY id",
     ", record 4: column name:"},
};

// Runs the same fixture once per row of kRefusedQueries.
class DataMergeRefusedQueryTest : public DataMergeDatabaseTest,
                                  public ::testing::WithParamInterface<RefusedQuery>
{};

TEST_P(DataMergeRefusedQueryTest, IsSaidAndSendsNothing)
{
    const RefusedQuery& row = GetParam();
    SCOPED_TRACE(row.why);
    ASSERT_NO_FATAL_FAILURE(openWindow());
    ASSERT_NO_FATAL_FAILURE(chooseDatabase(sqlite, QString::fromUtf8(row.query)));
    const QStringList stops = merge->lastCheck().stops;
    ASSERT_FALSE(stops.isEmpty());
    EXPECT_TRUE(stops.front().startsWith(sqlite)) << stops.front().toStdString();
    EXPECT_TRUE(stops.front().contains(QString::fromUtf8(row.said))) << stops.front().toStdString();
    EXPECT_TRUE(checks().join('\n').contains(stops.front()));
    ASSERT_NO_FATAL_FAILURE(print());
    // Gives any bytes that were sent anyway time to reach the printer before checking that none
    // arrived.
    QTest::qWait(200);
    EXPECT_TRUE(printer->received().isEmpty());
    // Pressing Print with a refused source must raise an error that opens with "Nothing was
    // sent.".
    EXPECT_TRUE(dialogs.errors.join('\n').startsWith("Nothing was sent."))
        << dialogs.errors.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Queries, DataMergeRefusedQueryTest, ::testing::ValuesIn(kRefusedQueries));

} // namespace
} // namespace ombrel::editor::test
