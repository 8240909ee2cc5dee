// ombrel-cli lint: one finding for each fault, in plain words with its row; a clean layout
// passes; a layout that cannot be read is told apart.

#include "cli_process.h"

#include "files/graphic_data.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace ombrel;
using cli::test::runCli;

// A clean ticket: two texts and a code39 barcode well inside 3.25 by 6.0 inches at 203 dots
// per inch (row positions up to 659, column positions up to 1189).
model::TicketLayout cleanLayout()
{
    model::TicketLayout layout;
    // Lint numbers rows from one, so rows[0] to rows[2] here are rows 1 to 3 in the findings
    // below. Each fault changes one of these rows and expects exactly one finding, so moving a row
    // or text changes the expected lines.
    layout.rows[0].row = 10;
    layout.rows[0].column = 10;
    layout.rows[0].msg = "ADMIT ONE";
    layout.rows[1].row = 100;
    layout.rows[1].column = 10;
    // A counter three characters wide. With the 899 copies of the clean run it prints 100 up to
    // 998, which still fits; 900 copies would reach 1000 and outgrow it.
    layout.rows[1].msg = "100~";
    layout.rows[2].row = 300;
    layout.rows[2].column = 300;
    layout.rows[2].font = "code39";
    layout.rows[2].msg = "SEAT-12";
    return layout;
}

// A picture of the given size as a row's graphic data.
// A white 1-bit BMP the printer prints: a 40-byte info header, two colours, the rows.
model::SharedBytes bmpOf(std::uint32_t width, std::uint32_t height)
{
    // BMP rows are padded to whole 4-byte words. For example, a width of 200 gives (200 + 31) / 32
    // * 4 = 28 bytes a row, of which 25 carry pixels.
    const std::uint32_t stride = (width + 31) / 32 * 4;
    // 62 bytes come before the pixels: the 14-byte file header, the 40-byte info header and two
    // 4-byte colour entries. The pixel rows are left as zeros.
    std::string file(62 + std::size_t{stride} * height, '\0');
    file[0] = 'B';
    file[1] = 'M';
    file[10] = 62; // where the rows start
    file[14] = 40; // the info header's size
    file[26] = 1;  // planes
    file[28] = 1;  // bits a pixel
    // Width and height are stored little-endian at offsets 18 and 22, so 200 puts byte 200 at
    // offset 18 and zeros in the three bytes after it.
    for (int i = 0; i < 4; ++i) {
        file[18 + i] = static_cast<char>(width >> (8 * i));
        file[22 + i] = static_cast<char>(height >> (8 * i));
    }
    return files::makeGraphicData(files::GraphicFormat::Bmp, file);
}

// name only labels the trace. make changes a fresh clean layout, copies goes to --copies, and
// finding is the single line lint must print.
struct Fault
{
    const char* name;
    std::function<void(model::TicketLayout&)> make;
    const char* copies;
    const char* finding; // the whole line after "LAYOUT: "
};

// The first fault sets column 1190, one past the limit of 1189, while row 10 stays inside 659.
// That limit of 659 is 3.25 × 203 = 659.75 cut to a whole dot.
const Fault kFaults[] = {
    {"a text that starts beyond the ticket's length", [](auto& l) { l.rows[0].column = 1190; }, "1",
     "row 1: starts at row position 10 and column position 1190, outside the ticket: 3.25 by "
     "6.0 inches at 203 dots per inch reach row positions up to 659 and column positions up "
     "to 1189"},
    {"a field beyond a shorter ticket at 300 dots per inch",
     [](auto& l) {
         // A dpi of "300" is reported as 305 dots per inch. 3.25 × 305 = 991.25 allows row 900, so
         // only column 1200, past 1191, is outside.
         l.dpi = "300";
         l.rows[1].row = 900;
         l.tlength = "4.0";
         l.rows[1].column = 1200;
     },
     "1",
     "row 2: starts at row position 900 and column position 1200, outside the ticket: 3.25 by "
     "4.0 inches at 305 dots per inch reach row positions up to 991 and column positions up "
     "to 1191"},
    {"a UPC of ten digits",
     [](auto& l) {
         // The check digit of 03600029145 is 2: the odd places sum to 14, times 3 is 42, the even
         // places add 16, and 58 needs 2 to reach 60. Ten digits fail on length before any check
         // digit is read.
         l.rows[2].font = "UPC";
         l.rows[2].msg = "0360002914";
     },
     "1", "row 3: UPC data \"0360002914\" has 10 digits; UPC takes 11, or 12 with the check digit"},
    {"a UPC with a wrong check digit",
     [](auto& l) {
         // The font is given in lower case, yet the finding names it "UPC", so the name matches
         // regardless of case.
         l.rows[2].font = "upc";
         l.rows[2].msg = "036000291453";
     },
     "1", "row 3: UPC data \"036000291453\" ends in the check digit 3, but its check digit is 2"},
    {"an EAN13 counter whose check digit is right on the first ticket only",
     [](auto& l) {
         l.rows[2].font = "EAN13";
         // 4006381333931 is a valid EAN13. The counter makes it 4006381333932 on ticket 2, so two
         // copies are needed to find the fault.
         l.rows[2].msg = "4006381333931~";
     },
     "2",
     "row 3: EAN13 data \"4006381333932\" ends in the check digit 2, but its check digit is 1 "
     "(on ticket 2)"},
    {"an odd number of interleaved 2 of 5 digits",
     [](auto& l) {
         l.rows[2].font = "I25";
         l.rows[2].msg = "12345";
     },
     "1",
     "row 3: I25 data \"12345\" has an odd number of digits (5); interleaved 2 of 5 encodes "
     "digits in pairs"},
    {"characters code 39 cannot carry", [](auto& l) { l.rows[2].msg = "Seat*12é"; }, "1",
     "row 3: code39 data \"Seat*12é\" holds \"e\", \"a\", \"t\", \"*\", \"é\", which code 39 "
     "cannot carry: it takes the digits, the capitals A to Z, space and - . $ / + %"},
    {"code 128 data holding its own end",
     [](auto& l) {
         l.rows[2].font = "code128";
         l.rows[2].msg = "A^B";
     },
     "1",
     "row 3: code128 data \"A^B\" holds \"^\", which ends the data early: the printer would "
     "read what follows as commands"},
    {"a graphic row with no graphic",
     [](auto& l) {
         // Naming a file in msg does not attach a graphic; only l.graphics supplies one, as the
         // next fault does.
         l.rows[3].font = "PCX";
         l.rows[3].msg = "logo.pcx";
     },
     "1", "row 4: a PCX row with no imported graphic: only its position reaches the printer"},
    {"a graphic that runs off the ticket",
     [](auto& l) {
         l.rows[3].font = "BMP";
         // The graphic's height runs along the row and its width along the column. It ends at 500
         // + 100 − 1 = 599, inside 659, and at 1000 + 200 − 1 = 1199, past 1189.
         l.rows[3].row = 500;
         l.rows[3].column = 1000;
         l.graphics[3] = bmpOf(200, 100);
     },
     "1",
     "row 4: its graphic, 200 by 100 dots, runs off the ticket: it reaches row position 599 "
     "and column position 1199, but 3.25 by 6.0 inches at 203 dots per inch reach row "
     "positions up to 659 and column positions up to 1189"},
    {"a counter that outgrows its field", [](auto& l) { l.rows[1].msg = "998~"; }, "3",
     "row 2: the counter \"998~\" prints 998 on the first ticket but 1000 on ticket 3: its "
     "copies outgrow the field's 3 characters"},
    {"a counter with leading zeros", [](auto& l) { l.rows[1].msg = "0042~"; }, "1",
     "row 2: the counter \"0042~\" prints 42, not \"0042\": a counter prints only the whole "
     "number its text begins with"},
    {"a counter with words before its number", [](auto& l) { l.rows[1].msg = "No. 7~"; }, "1",
     "row 2: the counter \"No. 7~\" prints 0, not \"No. 7\": a counter prints only the whole "
     "number its text begins with"},
};

// Exit code 1 means findings were printed to standard output, each prefixed with the layout's
// path, and nothing was printed to standard error.
TEST(CliLint, EachFaultIsOneFindingWithItsRow)
{
    cli::test::Scratch scratch;
    for (const Fault& fault : kFaults) {
        SCOPED_TRACE(fault.name);
        model::TicketLayout layout = cleanLayout();
        fault.make(layout);
        // The same scratch name is rewritten for each fault, so a finding can come only from the
        // current layout.
        const QString file = scratch.writeLayout("layout.txt", layout);
        const auto run = runCli({"lint", file, "--copies", fault.copies});
        EXPECT_EQ(run.exit_code, 1) << run.err.toStdString();
        EXPECT_EQ(run.out.toStdString(), (file + ": " + fault.finding + "\n").toStdString());
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    }
}

TEST(CliLint, ACleanLayoutPassesAndAnUnreadableOneIsToldApart)
{
    cli::test::Scratch scratch;
    const QString clean = scratch.writeLayout("clean.txt", cleanLayout());
    const auto passes = runCli({"lint", clean, "--copies", "899"});
    EXPECT_EQ(passes.exit_code, 0) << passes.out.toStdString();
    EXPECT_TRUE(passes.out.isEmpty());
    EXPECT_TRUE(passes.err.isEmpty());

    // "-" reads the layout from standard input, here the bytes of the clean file.
    const auto piped = runCli({"lint", "-"}, cli::test::fileBytes(clean));
    EXPECT_EQ(piped.exit_code, 0);

    // Exit code 2 marks a layout that cannot be read, kept apart from the 1 of a layout that has
    // findings. The error names the path lint was given.
    for (const QString& missing : {scratch.path("missing.txt"), scratch.path("")}) {
        const auto run = runCli({"lint", missing});
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_TRUE(run.err.startsWith("ombrel-cli lint: " + missing.toUtf8() + ": "))
            << run.err.toStdString();
    }
}

} // namespace

namespace {

// With --data every merged ticket is checked, record by record with its quantity and its
// counters numbered through the run; without it a text's ${NAME} is not a finding.
TEST(CliLint, DataChecksEveryMergedTicket)
{
    cli::test::Scratch scratch;
    model::TicketLayout layout = cleanLayout();
    // Counter 98 across the merged run: Ada gets 98, Bo 99 and Cy's first ticket 100, the third
    // ticket, which is where the three-character field is outgrown.
    layout.rows[1].msg = "98~";
    layout.rows[2].font = "EAN13";
    // Without --data a ${...} text is not checked as EAN13 data. With it, each record's code is
    // checked, and the 932 codes of Bo and Dee fail.
    layout.rows[2].msg = "${code}";
    layout.rows[3].row = 400;
    layout.rows[3].column = 10;
    layout.rows[3].msg = "${name}";
    const QString file = scratch.writeLayout("guests.txt", layout);

    const auto without = runCli({"lint", file});
    EXPECT_EQ(without.exit_code, 0) << without.out.toStdString();
    EXPECT_TRUE(without.out.isEmpty()) << without.out.toStdString();

    const QString data = scratch.write("guests.csv", QByteArray("name,code,n\n"
                                                                "Ada,4006381333931,1\n"
                                                                "Bo,4006381333932,1\n"
                                                                "Cy <b>,4006381333931,2\n"
                                                                "Dee,4006381333932,1\n"));
    const auto run = runCli({"lint", file, "--data", data, "--quantity-column", "n"});
    EXPECT_EQ(run.exit_code, 1);
    const QStringList lines = QString::fromUtf8(run.out).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << run.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(data + ":3: row 3: EAN13 data \"4006381333932\" ends in the "
                                           "check digit 2"))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(data + ":4: column name: the value \"Cy <b>\""))
        << lines[1].toStdString();
    // Tickets 98, 99, 100: the counter outgrows its field on the third record's first
    // ticket, and is said once.
    EXPECT_TRUE(lines[2].startsWith(data + ":4: row 2: the counter \"98~\" prints 98 on the "
                                           "first ticket but 100 on ticket 3"))
        << lines[2].toStdString();
    // A row filled from the data is checked for every record.
    EXPECT_TRUE(lines[3].startsWith(data + ":5: row 3: EAN13 data \"4006381333932\""))
        << lines[3].toStdString();

    // A quote inside an unquoted field makes the data unreadable, which is exit 2 rather than a
    // finding.
    const auto broken =
        runCli({"lint", file, "--data", scratch.write("bad.csv", QByteArray("name\nA\"b\n"))});
    EXPECT_EQ(broken.exit_code, 2);
}

} // namespace
