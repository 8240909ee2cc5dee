// ombrel-cli with records and serials from databases: a PostgreSQL server of the test's own
// and SQLite files. The same records give the same job bytes from CSV, SQLite and
// PostgreSQL; whatever goes wrong with the database ends the run with the server's message
// before anything is written or sent; stations that share a counter never print a number
// twice.

#include "cli_process.h"

#include "loopback_printer.h"
#include "postgres_server.h"

#include <QProcess>
#include <QTest>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <set>

namespace {

using namespace ombrel;
using cli::test::EnvironmentValue;
using cli::test::fileBytes;
using cli::test::runCli;
using cli::test::serialsOf;
using printer::test_support::LoopbackPrinter;
using test_support::PostgresServer;

// The guests, as a spreadsheet writes them and as the databases hold them: a comma and
// quotes, text beyond ASCII, a line break inside a value, blanks kept, an empty value (NULL
// in the databases).
const char* const kCsv = "name,seat,tickets\r\n"
                         "\"Smith, Jo\",\"A \"\"1\"\"\",2\r\n"
                         "Zoë Ångström,\"B\r\n2\",0\r\n"
                         " Lee ,C3,1\r\n"
                         ",D4,3\r\n";
const char* const kTable =
    "CREATE TABLE guests (id INTEGER PRIMARY KEY, name TEXT, seat TEXT, tickets INTEGER);"
    "INSERT INTO guests VALUES (1, 'Smith, Jo', 'A \"1\"', 2),"
    " (2, 'Zoë Ångström', 'B' || char(13) || char(10) || '2', 0),"
    " (3, ' Lee ', 'C3', 1), (4, NULL, 'D4', 3);";
const char* const kQuery = "SELECT name, seat, tickets FROM guests ORDER BY id";

class CliDatabaseTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        server = std::make_unique<PostgresServer>();
        if (server->running()) {
            std::string table = kTable;
            table.replace(table.find("char(13) || char(10)"), 20, "chr(13) || chr(10)");
            setup_problem = server->execute(table);
        }
    }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(server->running()) << server->problem();
        ASSERT_EQ(setup_problem, "");
        model::TicketLayout ticket;
        ticket.rows[0].msg = "${name}";
        ticket.rows[1].msg = "Seat ${seat}, ${name}";
        ticket.rows[2].msg = "100~";
        ticket.rows[3].font = "code128";
        ticket.rows[3].msg = "${seat}";
        ticket.rows[4].msg = "N${serial:6}";
        layout = scratch.writeLayout("layout.txt", ticket);
        sqlite = "sqlite:" + scratch.path("guests.db");
        sqlite3* db = nullptr;
        sqlite3_open(scratch.path("guests.db").toUtf8().constData(), &db);
        char* problem = nullptr;
        sqlite3_exec(db, kTable, nullptr, nullptr, &problem);
        EXPECT_EQ(problem, nullptr) << problem;
        sqlite3_free(problem);
        sqlite3_close(db);
    }

    static std::unique_ptr<PostgresServer> server;
    static std::string setup_problem;
    const EnvironmentValue passfile{"PGPASSFILE", server->passwordFile().c_str()};
    const EnvironmentValue no_password{"PGPASSWORD", nullptr};
    cli::test::Scratch scratch;
    QString layout;
    QString sqlite;
};

std::unique_ptr<PostgresServer> CliDatabaseTest::server;
std::string CliDatabaseTest::setup_problem;

TEST_F(CliDatabaseTest, TheSameRecordsFromCsvSqliteAndPostgresGiveTheSameJob)
{
    const QString csv = scratch.write("guests.csv", std::string(kCsv));
    const QStringList sources[] = {
        {"--data", csv},
        {"--data", sqlite, "--query", kQuery},
        {"--data", QString::fromStdString(server->url()), "--query", kQuery},
        {"--data", QString::fromStdString(server->socketUrl()), "--query", kQuery},
    };
    const QStringList runs[] = {
        {"--copies", "2"},
        {"--quantity-column", "tickets"},
        {"--records", "2-4", "--serial-start", "500"},
    };
    for (std::size_t r = 0; r < std::size(runs); ++r) {
        QByteArray expected;
        for (std::size_t s = 0; s < std::size(sources); ++s) {
            const QString out = scratch.path(QStringLiteral("job-%1-%2.prn").arg(r).arg(s));
            const auto run = runCli(QStringList{"job", layout, "-o", out} + sources[s] + runs[r]);
            ASSERT_EQ(run.exit_code, 0)
                << "run " << r << ", source " << s << ": " << run.err.toStdString();
            const QByteArray job = fileBytes(out);
            if (s == 0) {
                expected = job;
                EXPECT_EQ(job.count("<p>"), (std::array{8, 6, 3}[r])) << "run " << r;
            } else {
                EXPECT_EQ(job, expected) << "run " << r << ", source " << s;
            }
        }
    }
    // lint --data finds in the rows what it finds in the file's records, and names the record.
    const auto csvLint = runCli({"lint", layout, "--data", csv});
    const auto lint = runCli({"lint", layout, "--data", sqlite, "--query", kQuery});
    EXPECT_EQ(lint.exit_code, 1) << lint.out.toStdString() << lint.err.toStdString();
    EXPECT_EQ(QByteArray(lint.out).replace(sqlite.toUtf8() + ", record 2", "DATA"),
              QByteArray(csvLint.out).replace(csv.toUtf8() + ":3", "DATA"));
}

TEST_F(CliDatabaseTest, WhatGoesWrongWithTheDatabaseStopsTheRunBeforeAnythingLeaves)
{
    const std::string pg = server->url();
    const std::string down =
        "postgresql://ombrel@127.0.0.1:" + std::to_string(LoopbackPrinter().port()) + "/postgres";
    const struct
    {
        const char* why;
        std::string url;
        std::string query;
        const char* password; // PGPASSWORD, or nullptr
        const char* passfile; // PGPASSFILE, or nullptr for the server's
        const char* says;
    } cases[] = {
        {"a query error", pg, "SELECT name, seat FROM nowhere", nullptr, nullptr,
         "relation \"nowhere\" does not exist"},
        {"a statement that writes", pg, "DELETE FROM guests RETURNING name, seat", nullptr, nullptr,
         "read-only transaction"},
        {"two statements", pg, "SELECT 1 AS name, 2 AS seat; DROP TABLE guests", nullptr, nullptr,
         "multiple commands"},
        {"a statement that returns no rows", pg, "SET work_mem = '8MB'", nullptr, nullptr,
         "returns no rows"},
        {"a wrong password", pg, kQuery, "wrong-Pa55", "/dev/null",
         "password authentication failed for user \"ombrel\""},
        {"no password at all", pg, kQuery, nullptr, "/dev/null", "~/.pgpass"},
        {"a password in the URL",
         "postgresql://ombrel:hunter-Pa55@127.0.0.1:" + std::to_string(server->port()) +
             "/postgres",
         kQuery, nullptr, nullptr, "never goes on the command line"},
        {"a server that is down", down, kQuery, nullptr, nullptr, "Connection refused"},
        {"a server that goes away mid-run", pg,
         "SELECT n::text AS name, 'A' AS seat FROM generate_series(1, 100000) n "
         "WHERE n < 5000 OR pg_terminate_backend(pg_backend_pid())",
         nullptr, nullptr, "the server stopped sending the rows: terminating connection"},
        {"a value that would change the job", pg, "SELECT '<p>' AS name, 'A1' AS seat", nullptr,
         nullptr, "record 1: column name: the value \"<p>\" would change the job"},
        {"a column the layout names is missing", pg, "SELECT 'Ada' AS name", nullptr, nullptr,
         "${seat}"},
        {"a column named twice", pg, "SELECT 'a' AS name, 'b' AS name, 'c' AS seat", nullptr,
         nullptr, "two columns named \"name\""},
        {"an SQLite query error", sqlite.toStdString(), "SELECT nope, seat FROM guests", nullptr,
         nullptr, "no such column: nope"},
        {"an SQLite statement that writes", sqlite.toStdString(),
         "DELETE FROM guests RETURNING name, seat", nullptr, nullptr, "would change the database"},
        {"an SQLite file that is not there", "sqlite:" + scratch.path("none.db").toStdString(),
         kQuery, nullptr, nullptr, "unable to open database file"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        const EnvironmentValue password("PGPASSWORD", c.password);
        const EnvironmentValue passfile("PGPASSFILE",
                                        c.passfile ? c.passfile : server->passwordFile().c_str());
        const QString out = scratch.path(QStringLiteral("job-%1.prn").arg(i));
        const QStringList data{"--data", QString::fromStdString(c.url), "--query",
                               QString::fromStdString(c.query)};
        const auto job = runCli(QStringList{"job", layout, "-o", out} + data);
        EXPECT_EQ(job.exit_code, 2) << "case " << i << " (" << c.why << ")";
        EXPECT_TRUE(job.err.contains(c.says))
            << "case " << i << " (" << c.why << "): " << job.err.toStdString();
        EXPECT_FALSE(QFile::exists(out)) << "case " << i << " (" << c.why << ")";
        for (const std::string& secret : {std::string("Pa55"), server->password()})
            EXPECT_FALSE(job.err.contains(secret.c_str())) << "case " << i << " (" << c.why << ")";

        LoopbackPrinter printer;
        const auto send = runCli(QStringList{"send", layout, "--printer",
                                             QStringLiteral("127.0.0.1:%1").arg(printer.port())} +
                                 data);
        EXPECT_EQ(send.exit_code, 2) << "case " << i << " (" << c.why << ")";
        EXPECT_EQ(printer.connections(), 0) << "case " << i << " (" << c.why << ")";
    }
}

TEST_F(CliDatabaseTest, FourStationsSharingACounterPrintEveryNumberOnce)
{
    constexpr int kStations = 4;
    constexpr int kTickets = 500;
    QProcess stations[kStations];
    for (QProcess& station : stations)
        station.start(QStringLiteral(OMBREL_CLI),
                      {"job", layout, "--copies", QString::number(kTickets), "--serial-start",
                       "1001", "--serial-from", QString::fromStdString(server->url()),
                       "--serial-name", "gate-a", "--command-text"});
    std::vector<int> all;
    for (int s = 0; s < kStations; ++s) {
        ASSERT_TRUE(stations[s].waitForFinished(120000)) << "station " << s;
        ASSERT_EQ(stations[s].exitCode(), 0)
            << "station " << s << ": " << stations[s].readAllStandardError().toStdString();
        const std::vector<int> numbers = serialsOf(stations[s].readAllStandardOutput());
        ASSERT_EQ(numbers.size(), std::size_t{kTickets}) << "station " << s;
        // Each station's block is whole: its numbers follow one another.
        for (int t = 1; t < kTickets; ++t)
            ASSERT_EQ(numbers[t], numbers[0] + t) << "station " << s << ", ticket " << t;
        all.insert(all.end(), numbers.begin(), numbers.end());
    }
    const std::set<int> distinct(all.begin(), all.end());
    EXPECT_EQ(distinct.size(), std::size_t{kStations * kTickets});
    EXPECT_EQ(*distinct.begin(), 1001);
    EXPECT_EQ(*distinct.rbegin(), 1000 + kStations * kTickets);
}

TEST_F(CliDatabaseTest, ARunThatLeftNothingGivesItsNumbersBack)
{
    const QString counter = QString::fromStdString(server->url());
    const QStringList shared{"--serial-from", counter, "--serial-name", "door-b"};
    const auto take = [&](const QStringList& arguments) {
        return runCli(QStringList{"job", layout, "--command-text"} + arguments + shared);
    };
    const struct
    {
        const char* why;
        QStringList arguments;
        int exit_code;
    } failures[] = {
        {"nothing listens at the printer",
         {"send", layout, "--copies", "3", "--printer",
          QStringLiteral("127.0.0.1:%1").arg(LoopbackPrinter().port())},
         4},
        {"the job's file cannot be written",
         {"job", layout, "--copies", "3", "-o", scratch.path("no-folder/job.prn")},
         3},
    };
    int next = 1;
    for (std::size_t i = 0; i < std::size(failures); ++i) {
        const auto failed = runCli(failures[i].arguments + shared);
        EXPECT_EQ(failed.exit_code, failures[i].exit_code)
            << "case " << i << " (" << failures[i].why << "): " << failed.err.toStdString();
        EXPECT_FALSE(failed.err.contains("gap")) << "case " << i;
        // The next run prints the numbers the failed one took.
        const auto after = take({"--copies", "2"});
        ASSERT_EQ(after.exit_code, 0) << after.err.toStdString();
        EXPECT_EQ(serialsOf(after.out), (std::vector<int>{next, next + 1}))
            << "case " << i << " (" << failures[i].why << ")";
        next += 2;
    }
}

} // namespace
