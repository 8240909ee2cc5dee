// The example layouts the package ships (data/examples, installed under
// /usr/share/doc/ombrel/examples): made here through the layout file writer, so that their
// bytes are those of a saved layout, and clean as ombrel-cli lint sees them.
//
// To change an example, change its layout below and rewrite the files with
//     OMBREL_UPDATE_EXAMPLES=1 build/tests/apps/ombrel-cli/ombrel_cli_tests
//         --gtest_filter='CliExamples.*'   (one command line)
// then review the records: tr '\r' '\n' < data/examples/concert.ombrel | cat -v

#include "cli_process.h"

#include "files/layout_file.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

using namespace ombrel;
using cli::test::runCli;

// Places row i's text at a position in a font.
void placeText(model::TicketLayout& layout, int i, int row, int column, const char* font,
               const char* msg)
{
    layout.rows[i].row = row;
    layout.rows[i].column = column;
    layout.rows[i].font = font;
    layout.rows[i].msg = msg;
}

// A concert ticket, 3.25 by 6.0 inches: the event in words, the seat, a code 128 with the
// ticket's number and a QR code with the address where it is checked.
model::TicketLayout concertTicket()
{
    model::TicketLayout layout;
    const auto text = [&](int i, int row, int column, const char* font, const char* msg) {
        placeText(layout, i, row, column, font, msg);
    };
    text(0, 30, 30, "F11", "SUMMER CONCERT");
    text(1, 110, 30, "F2", "CITY HALL - SATURDAY 21 JUNE - DOORS 19:00");
    text(2, 170, 30, "F2", "ROW F   SEAT 12   ADMIT ONE");
    text(3, 290, 30, "code128", "CT2027000123");
    layout.rows[3].height = "10";
    layout.rows[3].width = "2";
    text(4, 260, 840, "QR6", "https://tickets.example.org/check/CT2027000123");
    text(5, 560, 30, "F2", "KEEP THIS TICKET - NO RE-ENTRY");
    return layout;
}

// A numbered ticket: "~" at the end of a text counts up by one from its number on every
// copy, so that `--copies 100` prints tickets 1001 to 1100, in words and as a code 128.
model::TicketLayout numberedTicket()
{
    model::TicketLayout layout;
    const auto text = [&](int i, int row, int column, const char* font, const char* msg) {
        placeText(layout, i, row, column, font, msg);
    };
    text(0, 30, 30, "F11", "RAFFLE");
    text(1, 120, 30, "F2", "TICKET No.");
    text(2, 120, 330, "F2", "1001~");
    text(3, 260, 30, "code128", "1001~");
    layout.rows[3].height = "10";
    layout.rows[3].width = "2";
    return layout;
}

const struct Example
{
    const char* file;
    std::function<model::TicketLayout()> make;
    const char* copies; // lint checks this many copies, counters included
} kExamples[] = {
    {"concert.ombrel", concertTicket, "1"},
    {"numbered.ombrel", numberedTicket, "100"},
};

QString examplePath(const char* file)
{
    return QStringLiteral(EXAMPLES_DIR "/") + QString::fromLatin1(file);
}

TEST(CliExamples, ShippedExamplesAreTheLayoutsMadeHere)
{
    for (const Example& example : kExamples) {
        SCOPED_TRACE(example.file);
        const std::string bytes = files::fileFromLayout(example.make());
        if (std::getenv("OMBREL_UPDATE_EXAMPLES") != nullptr) {
            QFile file(examplePath(example.file));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())),
                      static_cast<qint64>(bytes.size()));
            ASSERT_TRUE(file.flush());
            continue;
        }
        const QByteArray shipped = cli::test::fileBytes(examplePath(example.file));
        EXPECT_EQ(shipped.toStdString(), bytes)
            << "the shipped file differs from the layout made here; see the note at the top";
        EXPECT_EQ(files::layoutFromFile(shipped.toStdString()).rows,
                  files::layoutFromFile(bytes).rows);
    }
}

TEST(CliExamples, ShippedExamplesLintCleanAndMakeJobs)
{
    for (const Example& example : kExamples) {
        SCOPED_TRACE(example.file);
        const QString path = examplePath(example.file);
        const auto lint = runCli({"lint", path, "--copies", QString::fromLatin1(example.copies)});
        EXPECT_EQ(lint.exit_code, 0) << lint.out.toStdString() << lint.err.toStdString();
        EXPECT_TRUE(lint.out.isEmpty()) << lint.out.toStdString();
        EXPECT_TRUE(lint.err.isEmpty()) << lint.err.toStdString();

        const auto job = runCli({"job", path, "--copies", QString::fromLatin1(example.copies)});
        EXPECT_EQ(job.exit_code, 0) << job.err.toStdString();
        EXPECT_FALSE(job.out.isEmpty());
    }
}

} // namespace
