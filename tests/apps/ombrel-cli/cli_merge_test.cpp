// ombrel-cli's data merge: a CSV file as spreadsheets write it fills the rows' texts, one
// record after the other, and the counters count through the whole run; a file that cannot
// be merged stops the run before anything is written.

#include "cli_process.h"

#include <QFile>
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
        ticket.rows[3].font = "code128";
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
                     << QString::number(100 + 2 * record + copy) << "^" + seats[record] + "^";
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

// Every error of a file is said in one run, the first 20 by line and the rest counted.
TEST_F(CliMergeTest, EveryErrorOfAFileIsSaidInOneRun)
{
    QByteArray data = "name,seat,n\n";
    for (int i = 0; i < 25; ++i)
        data += i % 2 == 0 ? "Ada,A,x\n" : "Bo,B\"2,1\n";
    data += "Cy,C,\n";
    const QString file = scratch.write("bad.csv", data);
    const auto run = runCli({"job", layout, "--data", file, "--quantity-column", "n"});
    EXPECT_EQ(run.exit_code, 2);
    const QStringList lines = QString::fromUtf8(run.err).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 21) << run.err.toStdString();
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(lines[i].contains(QStringLiteral("%1:%2: ").arg(file).arg(i + 2)))
            << lines[i].toStdString();
    EXPECT_TRUE(lines[20].contains("and 6 more errors")) << lines[20].toStdString();
    EXPECT_TRUE(run.out.isEmpty());

    // The empty quantity of the last line is named too.
    const QString tail = scratch.write("tail.csv", QByteArray("name,seat,n\nAda,A,2.0\nCy,C, \n"));
    const auto empty = runCli({"job", layout, "--data", tail, "--quantity-column", "n"});
    EXPECT_EQ(empty.exit_code, 2);
    EXPECT_TRUE(empty.err.contains(
        QStringLiteral("%1:3: the quantity in column \"n\" is empty").arg(tail).toUtf8()))
        << empty.err.toStdString();
}

// Whether a value would change the job in a row of this font: brackets and a trailing "~"
// anywhere, what ends a code's data, what a barcode cannot carry.
bool refusedIn(const std::string& font, const std::string& value)
{
    if (value.find_first_of("<>") != std::string::npos || value.ends_with('~'))
        return true;
    if (font == "QR6")
        return value.find('}') != std::string::npos;
    if (font == "code128")
        return value.find('^') != std::string::npos;
    if (font == "code39")
        return value.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ -.$/+%") !=
               std::string::npos;
    if (font == "EAN13")
        return value.find_first_not_of("0123456789") != std::string::npos;
    return false;
}

// A value from the data only fills a text. Each value that would change what the job does
// where it lands stops the run with its line and column; with --allow-commands the job is
// the one the layout gives with the value typed into the row.
TEST_F(CliMergeTest, AValueThatWouldChangeTheJobStopsTheRun)
{
    const char* const values[] = {"Bob <p> Smith", "1>2",    "a}b",          "AB^12",
                                  "AB*12",         "seven~", "40063813339X1"};
    const char* const fonts[] = {"F2", "RTF3", "QR6", "code128", "code39", "EAN13"};
    for (const char* font : fonts) {
        for (const char* value : values) {
            SCOPED_TRACE(std::string(font) + " <- " + value);
            model::TicketLayout ticket;
            ticket.rows[0].msg = "Guest";
            ticket.rows[5].font = font;
            ticket.rows[5].msg = "${v}";
            const QString merged = scratch.writeLayout("merged.txt", ticket);
            ticket.rows[5].msg = value;
            const QString typed = scratch.writeLayout("typed.txt", ticket);
            QByteArray csv = "v\n\"";
            csv += value;
            csv += "\"\n";
            const QString data = scratch.write("values.csv", csv);

            const bool refused = refusedIn(font, value);
            const auto run = runCli({"job", merged, "--data", data});
            if (refused) {
                EXPECT_EQ(run.exit_code, 2) << run.err.toStdString();
                EXPECT_TRUE(run.err.startsWith(
                    QStringLiteral("ombrel-cli job: %1:2: column v: ").arg(data).toUtf8()))
                    << run.err.toStdString();
                EXPECT_TRUE(run.err.contains("row 6")) << run.err.toStdString();
                EXPECT_TRUE(run.out.isEmpty());
            } else {
                EXPECT_EQ(run.exit_code, 0) << run.err.toStdString();
            }
            const auto allowed = runCli({"job", merged, "--data", data, "--allow-commands"});
            EXPECT_EQ(allowed.exit_code, 0) << allowed.err.toStdString();
            EXPECT_TRUE(allowed.out == runCli({"job", typed}).out);
        }
    }
}

// The files people export: whatever the separator, encoding, header or short lines, the
// same records make the same tickets as the plain UTF-8 comma file.
TEST_F(CliMergeTest, EveryDialectMakesTheSameTickets)
{
    const QString plain = QStringLiteral("name,seat,note\n"
                                         "Zoë Ångström,A1,\n"
                                         "\"Smith, Jo\",B2,\n"
                                         "Lee,C3,\n");
    const auto base = runCli({"job", layout, "--data", scratch.write("plain.csv", plain.toUtf8())});
    ASSERT_EQ(base.exit_code, 0) << base.err.toStdString();

    model::TicketLayout numbered;
    numbered.rows[0].msg = "${1}";
    numbered.rows[1].msg = "Seat ${2}, ${1}";
    numbered.rows[2].msg = "100~";
    numbered.rows[3].font = "code128";
    numbered.rows[3].msg = "${2}";
    const QString numberedLayout = scratch.writeLayout("numbered.txt", numbered);

    const auto utf16 = [&](bool big_endian) {
        QByteArray bytes = big_endian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
        for (const QChar c : plain) {
            const char high = static_cast<char>(c.unicode() >> 8);
            const char low = static_cast<char>(c.unicode() & 0xFF);
            bytes += big_endian ? QByteArray{&high, 1} + QByteArray{&low, 1}
                                : QByteArray{&low, 1} + QByteArray{&high, 1};
        }
        return bytes;
    };
    QString semicolons = plain;
    semicolons.replace(',', ';').replace("Smith; Jo", "Smith, Jo");
    QString tabs = plain;
    tabs.replace(',', '\t').replace("Smith\t Jo", "Smith, Jo");
    QString shortRows = plain;
    shortRows.replace(",\n", "\n");
    const struct
    {
        const char* name;
        QByteArray bytes;
        QStringList options;
        bool numbered_columns = false;
    } cases[] = {
        {"semicolons", semicolons.toUtf8(), {}},
        {"tabs", tabs.toUtf8(), {}},
        {"semicolons given", semicolons.toUtf8(), {"--delimiter", "semicolon"}},
        {"tabs given", tabs.toUtf8(), {"--delimiter", "tab"}},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + plain.toUtf8(), {}},
        {"UTF-8 given", plain.toUtf8(), {"--encoding", "utf-8"}},
        {"UTF-16 little-endian with its mark", utf16(false), {}},
        {"UTF-16 big-endian with its mark", utf16(true), {}},
        {"UTF-16 given", utf16(false), {"--encoding", "utf-16"}},
        {"Latin-1 given", plain.toLatin1(), {"--encoding", "latin-1"}},
        {"Windows-1252 given", plain.toLatin1(), {"--encoding", "windows-1252"}},
        {"CR LF lines", plain.toUtf8().replace("\n", "\r\n"), {}},
        {"lines shorter than the header", shortRows.toUtf8(), {}},
        {"no header", plain.toUtf8().mid(plain.indexOf('\n') + 1), {"--no-header"}, true},
        {"some records",
         plain.toUtf8().replace("Lee,C3,\n", "Extra,X,\nLee,C3,\nLast,Z,\n"),
         {"--records", "1-2,4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString data = scratch.write("dialect.csv", c.bytes);
        const auto run = runCli(
            QStringList{"job", c.numbered_columns ? numberedLayout : layout, "--data", data} +
            c.options);
        ASSERT_EQ(run.exit_code, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out == base.out);
    }

    // --records naming records the file does not have is a slip, said as one.
    const QString data = scratch.write("plain.csv", plain.toUtf8());
    const auto beyond = runCli({"job", layout, "--data", data, "--records", "2-5"});
    EXPECT_EQ(beyond.exit_code, 2);
    EXPECT_TRUE(beyond.err.contains("record 5, but the data has 3 records"))
        << beyond.err.toStdString();
}

// A table this machine has, whose last cells are often empty, merges.
TEST_F(CliMergeTest, DistributionTableMerges)
{
    const QString table = QStringLiteral("/usr/share/distro-info/debian.csv");
    if (!QFile::exists(table))
        GTEST_SKIP() << "distro-info-data is not installed";
    model::TicketLayout ticket;
    ticket.rows[0].msg = "${series}: ${release}";
    const QString debian = scratch.writeLayout("debian.txt", ticket);
    const auto run = runCli({"job", debian, "--data", table});
    EXPECT_EQ(run.exit_code, 0) << run.err.toStdString();
    EXPECT_GT(run.out.count("<p>"), 10);
}

} // namespace
