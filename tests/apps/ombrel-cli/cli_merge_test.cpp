// ombrel-cli's data merge: a CSV file as spreadsheets write it fills the rows' texts, one
// record after the other, and the counters count through the whole run; a file that cannot
// be merged stops the run before anything is written.

#include "cli_process.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using namespace ombrel;
using cli::test::fileBytes;
using cli::test::runCli;

class CliMergeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model::TicketLayout ticket;
        ticket.rows[0].msg = "${name}";
        ticket.rows[1].msg = "Seat ${seat}, ${name}";
        ticket.rows[2].msg = "100~";
        ticket.rows[3].font = "code39";
        ticket.rows[3].msg = "${seat}";
        layout = scratch.writeLayout("layout.txt", ticket);
    }

    // The texts of row 0 to 3 of every ticket, from the command text.
    static QStringList ticketTexts(const QByteArray& commandText)
    {
        QStringList texts;
        static const QRegularExpression field(QStringLiteral("<RC0,0>(?:<(?!RC)[^>]*>)*([^<]*)"));
        auto it = field.globalMatch(QString::fromUtf8(commandText));
        while (it.hasNext())
            texts << it.next().captured(1);
        return texts;
    }

    cli::test::Scratch scratch;
    QString layout;
};

// A byte-order mark, CR LF line ends, quoted fields with commas, doubled quotes and a line
// break, UTF-8 text, blanks kept, an empty line.
const QByteArray kSpreadsheet = "\xEF\xBB\xBF"
                                "name,seat,tickets\r\n"
                                "\"Smith, Jo\",\"A \"\"1\"\"\",2\r\n"
                                "\r\n"
                                "Zoë Ångström,\"B\r\n2\",0\r\n"
                                " Lee ,C3,1\r\n";

TEST_F(CliMergeTest, ASpreadsheetsRecordsFillTheTextsAndTheCountersRunOn)
{
    const QString data = scratch.write("seats.csv", kSpreadsheet);
    const auto run = runCli({"job", layout, "--data", data, "--copies", "2", "--command-text"});
    ASSERT_EQ(run.exit_code, 0) << run.err.toStdString();
    const QStringList texts = ticketTexts(run.out);
    // Rows 0 to 3 of each ticket; the rows after them print nothing.
    QStringList expected;
    const QStringList names{"Smith, Jo", "Zoë Ångström", " Lee "};
    const QStringList seats{"A \"1\"", "B 2", "C3"};
    for (int record = 0; record < 3; ++record) {
        for (int copy = 0; copy < 2; ++copy)
            expected << names[record] << "Seat " + seats[record] + ", " + names[record]
                     << QString::number(100 + 2 * record + copy) << "*" + seats[record] + "*";
    }
    QStringList got;
    for (int i = 0; i < texts.size(); i += 18)
        got << texts.mid(i, 4);
    EXPECT_EQ(got, expected);

    // The job, to a file, is the same run with every "<p>".
    const auto job =
        runCli({"job", layout, "--data", data, "--copies", "2", "-o", scratch.path("run.prn")});
    EXPECT_EQ(job.exit_code, 0);
    EXPECT_EQ(fileBytes(scratch.path("run.prn")).count("<p>"), 6);
}

TEST_F(CliMergeTest, AQuantityColumnSaysHowManyTicketsEachRecordPrints)
{
    const QString data = scratch.write("seats.csv", kSpreadsheet);
    const auto run =
        runCli({"job", layout, "--data", data, "--quantity-column", "tickets", "--command-text"});
    ASSERT_EQ(run.exit_code, 0) << run.err.toStdString();
    const QStringList texts = ticketTexts(run.out);
    ASSERT_EQ(texts.size(), 3 * 18);
    EXPECT_EQ(QStringList({texts[0], texts[2], texts[18], texts[20], texts[36], texts[38]}),
              QStringList({"Smith, Jo", "100", "Smith, Jo", "101", " Lee ", "102"}));
}

TEST_F(CliMergeTest, DataThatCannotBeMergedStopsTheRunAndNamesItsLine)
{
    const struct
    {
        const char* name;
        QByteArray data;
        QStringList options;
        int line;
        const char* says;
    } cases[] = {
        {"a quote inside an unquoted field", "name,seat\nAda,B\"2\n", {}, 2, "quote"},
        {"text after a closing quote", "name,seat\r\nAda,C\r\n\"Bo\"b,D\r\n", {}, 3, "quote"},
        {"a quoted field never closed", "name,seat\nAda,A\nBo,\"B\n\nC,D\n", {}, 3, "never closed"},
        {"too few fields", "name,seat\nAda,A\nBo\n", {}, 3, "1 field"},
        {"too many fields", "\xEF\xBB\xBFname,seat\r\nAda,A,x\r\n", {}, 2, "3 fields"},
        {"not UTF-8 text", "name,seat\nZo\xEB,A\n", {}, 2, "UTF-8"},
        {"a column the layout names is missing", "name,place\nAda,A\n", {}, 1, "${seat}"},
        {"a repeated column name", "name,seat,name\nAda,A,B\n", {}, 1, "twice"},
        {"an empty file", "", {}, 1, "empty"},
        {"a quantity that is no count",
         "name,seat,n\nAda,A,1\nBo,B,two\n",
         {"--quantity-column", "n"},
         3,
         "\"two\""},
        {"a quantity column that is not there",
         "name,seat\nAda,A\n",
         {"--quantity-column", "n"},
         1,
         "quantity column"},
    };
    const QString output = scratch.path("run.prn");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scratch.write("run.prn", QByteArray("the last good run"));
        const QString data = scratch.write("bad.csv", c.data);
        const auto run =
            runCli(QStringList{"job", layout, "--data", data, "-o", output} + c.options);
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_TRUE(run.err.startsWith(
            QStringLiteral("ombrel-cli job: %1:%2: ").arg(data).arg(c.line).toUtf8()))
            << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.says)) << run.err.toStdString();
        EXPECT_TRUE(fileBytes(output) == "the last good run");

        // Nothing reaches standard output either: the file is checked before the first pass.
        const auto piped = runCli(QStringList{"job", layout, "--data", data} + c.options);
        EXPECT_EQ(piped.exit_code, 2);
        EXPECT_TRUE(piped.out.isEmpty());
    }
}

} // namespace
