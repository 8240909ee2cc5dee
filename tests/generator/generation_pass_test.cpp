/*
 * Pins down the generation pass. It covers which printer commands each of rows 0 to 17 emits,
 * given the font, size, scale-down and rotation left in force by the rows and copies before. It
 * also covers how counters ("~") and increments number the copies, and which values are written
 * back. Further tests show how graphics enter only the print job as shared bytes, how the copy
 * count is parsed and capped, how a pass started at a later copy continues the numbering, and how
 * repeated copies are folded. PassRecorder collects the per-row drawing calls the tests compare.
 */
#include "field_rows.h"
#include "pass_recorder.h"

#include "generator/generation_pass.h"
#include "model/demonstration_ticket.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ombrel;
using generator::runGenerationPass;
using generator::unfoldedCommandText;
using generator::WriteBack;
using generator::testing::field;
using generator::testing::PassRecorder;
using model::FieldRow;
using model::TicketLayout;

// A layout whose first rows are the given ones and whose other rows keep their defaults.
TicketLayout layoutWith(const std::vector<FieldRow>& rows, std::string copies = "1")
{
    TicketLayout layout;
    for (std::size_t i = 0; i < rows.size(); ++i)
        layout.rows[i] = rows[i];
    layout.copies = std::move(copies);
    return layout;
}

// Runs the pass with a recorder and keeps the first count command lines of one copy; resize pads
// with empty strings when the copy has fewer lines, so a short copy fails the comparison.
std::vector<std::string> firstLines(const TicketLayout& layout, std::size_t count,
                                    std::int64_t copy = 0)
{
    PassRecorder recorder;
    runGenerationPass(layout, &recorder);
    auto lines = recorder.lines(copy);
    lines.resize(count);
    return lines;
}

TEST(GenerationPass, WorkedExampleOneAndTwoCopies)
{
    TicketLayout layout;
    layout.rows[0] = field(100, 50, "F3", "2", "2", "0", "HELLO");
    layout.rows[1] = field(200, 50, "F3", "2", "2", "-90", "WORLD");

    // Default rows are F2 at 1 by 1, rotation 0, with an empty message. Row 2 must send <NR>,
    // <HW1,1> and <F2> back, since rows 0 and 1 changed them, and rows 3 to 17 need only position
    // and scale-down. Row 1 keeps row 0's font and size, and its rotation goes out before its
    // position.
    std::string copy = "<RC100,50><HW2,2><F3><SD1>HELLO<RL><RC200,50><SD1>WORLD"
                       "<NR><RC0,0><HW1,1><F2><SD1>";
    for (int row = 3; row <= 17; ++row)
        copy += "<RC0,0><SD1>";

    auto one = runGenerationPass(layout);
    EXPECT_EQ(one.hcode, copy);
    EXPECT_EQ(one.print_info.flatten(), copy + "<p>");

    layout.copies = "2";
    auto two = runGenerationPass(layout);
    // The second copy repeats the first byte for byte: row 2 leaves rotation 0 in force, which row
    // 0 needs and so does not emit, while row 0's size and font are sent again.
    EXPECT_EQ(two.hcode, copy + copy);
    EXPECT_EQ(two.print_info.flatten(), copy + "<p>" + copy + "<p>");
    EXPECT_TRUE(two.write_backs.empty());
}

struct LineCase
{
    const char* name;
    std::vector<FieldRow> rows;
    std::vector<std::string> lines; // expected lines of the first rows, in order
};

TEST(GenerationPass, EmitsCommandsOnlyWhenTheyChange)
{
    FieldRow sdTwo = field(0, 0, "F2", "1", "1", "0", "A");
    sdTwo.sd = "2";
    FieldRow sdEmpty = field(0, 0, "F2", "1", "1", "0", "B");
    sdEmpty.sd = "";

    // In the unlisted-font case, "Fx" repeats "<F6>" and keeps 2 by 2 although it asks for 5.
    // "RTF2" carries its height 3 in its own command with no <SD>, and the empty font after it
    // repeats "<RTF2,3>" and adds <SD1>.
    const LineCase cases[] = {
        {"all F2 at single size: the font once, then position and scale-down",
         {},
         {"<RC0,0><F2><SD1>", "<RC0,0><SD1>", "<RC0,0><SD1>"}},
        {"same font, size and rotation twice; then only the rotation changes",
         {field(10, 20, "F3", "2", "2", "-90", "A"), field(30, 20, "F3", "2", "2", "-90", "B"),
          field(50, 20, "F3", "2", "2", "180", "C")},
         {"<RL><RC10,20><HW2,2><F3><SD1>A", "<RC30,20><SD1>B", "<RU><RC50,20><SD1>C"}},
        {"letter case of the font is ignored for the font in force",
         {field(0, 0, "F6", "1", "1", "0", "A"), field(0, 0, "f6", "1", "1", "0", "B")},
         {"<RC0,0><F6><SD1>A", "<RC0,0><SD1>B"}},
        {"an unlisted font repeats the last font piece and keeps the size",
         {field(0, 0, "F6", "2", "2", "0", "A"), field(0, 0, "Fx", "5", "5", "0", "B"),
          field(0, 0, "RTF2", "3", "1", "0", "C"), field(0, 0, "", "1", "1", "0", "D")},
         {"<RC0,0><HW2,2><F6><SD1>A", "<RC0,0><F6><SD1>B", "<RC0,0><RTF2,3>C",
          "<RC0,0><RTF2,3><SD1>D"}},
        {"a row that emitted no font command passes none on",
         {field(0, 0, "F2", "1", "1", "0", "A"), field(0, 0, "F2", "1", "1", "0", "B"),
          field(0, 0, "JPG", "1", "1", "0", "C")},
         {"<RC0,0><F2><SD1>A", "<RC0,0><SD1>B", "<RC0,0><SD1>C"}},
        {"a scale-down carries into later rows whose scale-down is empty",
         {sdTwo, sdEmpty},
         {"<RC0,0><F2><SD2>A", "<RC0,0><SD2>B"}},
        {"a rotation outside the four angles keeps the one in force",
         {field(0, 0, "F2", "1", "1", "+90", "A"), field(0, 0, "F2", "1", "1", "45", "B"),
          field(0, 0, "F2", "1", "1", "0", "C")},
         {"<RR><RC0,0><F2><SD1>A", "<RC0,0><SD1>B", "<NR><RC0,0><SD1>C"}},
        {"a 2D row takes its rotation into force without emitting it",
         {field(0, 0, "F2", "1", "1", "0", "A"), field(5, 6, "QR8", "1", "2", "-90", "Q"),
          field(7, 8, "F2", "1", "1", "-90", "B")},
         {"<RC0,0><F2><SD1>A", "<RC5,6><X2><QR8>{Q}", "<RC7,8><HW1,1><SD1>B"}},
        {"empty height and width are copied as they are",
         {field(0, 0, "F9", "", "", "0", "A")},
         {"<RC0,0><HW,><F9><SD1>A"}},
    };
    for (const auto& c : cases) {
        TicketLayout layout = layoutWith(c.rows);
        EXPECT_EQ(firstLines(layout, c.lines.size()), c.lines) << c.name;
    }
}

TEST(GenerationPass, ScaleDownAndFontPieceSurviveIntoLaterCopies)
{
    FieldRow first = field(0, 0, "F2", "1", "1", "0", "A");
    first.sd = "";
    FieldRow second = field(0, 0, "F2", "1", "1", "0", "B");
    second.sd = "2";
    TicketLayout layout = layoutWith({first, second}, "2");
    // Every row but the second gets an empty scale-down, so the default rows 2 to 17 pass the
    // <SD2> on into the next copy.
    for (auto& row : layout.rows)
        row.sd = row.sd == "2" ? "2" : "";

    auto copy0 = firstLines(layout, 2, 0);
    auto copy1 = firstLines(layout, 2, 1);
    // Row 0's empty scale-down emits nothing in copy 0, where none is in force yet; in copy 1 it
    // sends the <SD2> carried over from copy 0, with its font piece again.
    EXPECT_EQ(copy0, (std::vector<std::string>{"<RC0,0><F2>A", "<RC0,0><SD2>B"}));
    EXPECT_EQ(copy1, (std::vector<std::string>{"<RC0,0><F2><SD2>A", "<RC0,0><SD2>B"}));
}

TEST(GenerationPass, ScalableTextGetsHeightOneWrittenBack)
{
    TicketLayout layout = layoutWith({field(40, 30, "RTF3", "", "7", "0", "Big")});
    PassRecorder recorder;
    auto result = runGenerationPass(layout, &recorder);
    // The empty height on the scalable font goes out as 1, and the pass returns that change as a
    // write-back for row 0's height.
    EXPECT_EQ(recorder.lines()[0], "<RC40,30><RTF3,1>Big");
    EXPECT_EQ(recorder.fields[0].height, "1") << "the preview sees the written height";
    EXPECT_EQ(result.write_backs, (std::vector<WriteBack>{{0, WriteBack::Member::Height, "1"}}));
    EXPECT_EQ(layout.rows[0].height, "") << "the pass leaves the layout to its caller";
}

TEST(GenerationPass, GraphicRowsGoOnlyIntoThePrintJob)
{
    TicketLayout layout = layoutWith({field(5, 6, "BMP", "1", "1", "+90", "/tmp/logo.bmp"),
                                      field(7, 8, "pcx", "1", "1", "0", "")},
                                     "2");
    const std::string bytes("<bmp><G5>\r\0\x90\nZ", 14);
    layout.graphics[0] = model::SharedBytes(bytes);

    auto result = runGenerationPass(layout);
    EXPECT_EQ(result.hcode.find("<SP"), std::string::npos);
    // On graphic rows the rotation follows the position. The pcx row, with no bytes, still sends
    // <SP7,8>. Row 2 needs only <F2>, since the size never changed and <NR> is already in force.
    const std::string copy = "<RC5,6><RR><SP5,6>" + bytes + "<RC7,8><NR><SP7,8><RC0,0><F2><SD1>";
    const std::string job = result.print_info.flatten();
    EXPECT_EQ(job.substr(0, copy.size()), copy);
    // size() counts the shared graphic bytes just as flatten() spells them out.
    EXPECT_EQ(job.size(), result.print_info.size());

    // The graphic is shared by both copies, not copied once per copy.
    int graphicPieces = 0;
    for (const auto& piece : result.print_info.pieces()) {
        if (const auto* shared = std::get_if<model::SharedBytes>(&piece)) {
            EXPECT_EQ(&shared->bytes(), &layout.graphics[0].bytes());
            ++graphicPieces;
        }
    }
    EXPECT_EQ(graphicPieces, 2);
}

TEST(GenerationPass, CountersPrintOneNumberPerCopy)
{
    struct Case
    {
        std::string msg;
        std::string copies;
        std::vector<std::string> printed;
    };
    // A counter adds the copy number to the message's whole part: "12.7~" drops the fraction, "~"
    // alone counts from 0, and "1e999~" stops at the int64 maximum.
    const Case cases[] = {
        {"7~", "3", {"7", "8", "9"}},
        {"12.7~", "2", {"12", "13"}},
        {"~", "2", {"0", "1"}},
        {"-2~", "3", {"-2", "-1", "0"}},
        {"1e999~", "1", {"9223372036854775807"}},
    };
    for (const auto& c : cases) {
        TicketLayout layout = layoutWith({field(0, 0, "F2", "1", "1", "0", c.msg)}, c.copies);
        PassRecorder recorder;
        auto result = runGenerationPass(layout, &recorder);
        std::vector<std::string> printed;
        for (const auto& f : recorder.fields) {
            if (f.index == 0)
                printed.push_back(f.printed);
        }
        EXPECT_EQ(printed, c.printed) << c.msg;
        EXPECT_TRUE(result.write_backs.empty()) << "a counter never changes the message";
    }
}

TEST(GenerationPass, IncrementsWriteTheLastCopysValueBack)
{
    TicketLayout layout = layoutWith(
        {field(0, 0, "F2", "1", "1", "0", "100"), field(0, 0, "UPC", "50", "2", "0", "999~")}, "3");
    layout.rows[0].inc = "5";

    PassRecorder recorder;
    auto result = runGenerationPass(layout, &recorder);
    std::vector<std::string> printed, before;
    for (const auto& f : recorder.fields) {
        if (f.index == 0) {
            printed.push_back(f.printed);
            before.push_back(f.msg_before);
        }
    }
    EXPECT_EQ(printed, (std::vector<std::string>{"100", "105", "110"}));
    // msg_before is the message as each copy finds it, the value the copy before printed, so each
    // copy adds one increment of 5 to it.
    EXPECT_EQ(before, (std::vector<std::string>{"100", "100", "105"}));
    EXPECT_EQ(result.write_backs, (std::vector<WriteBack>{{0, WriteBack::Member::Msg, "110"}}));
    // Row 1's counter from 999 prints 1000 in copy 1.
    EXPECT_EQ(recorder.lines(1)[1], "<RC0,0><X2><uP50>J1000KL");

    layout.copies = "1";
    // With one copy the message is printed as it stands, so nothing changes and nothing is written
    // back.
    EXPECT_TRUE(runGenerationPass(layout).write_backs.empty());
}

// A run printed in several passes, one per record of a data merge, numbers its tickets as
// one long pass would: each pass starts at the copy where the one before it stopped.
TEST(GenerationPass, APassStartingFurtherOnContinuesTheNumbering)
{
    FieldRow counted = field(0, 0, "F2", "1", "1", "0", "100");
    counted.inc = "5";
    FieldRow fallingBy = field(0, 0, "F3", "1", "1", "0", "-7 left");
    fallingBy.inc = "-3";
    const struct
    {
        const char* name;
        std::vector<FieldRow> rows;
    } layouts[] = {
        {"a counter", {field(0, 0, "F2", "1", "1", "0", "7~")}},
        {"a counter in a barcode", {field(0, 0, "UPC", "50", "2", "0", "99999999998~")}},
        {"increments up and down", {counted, fallingBy}},
        {"a counter beside an increment", {field(0, 0, "QR4", "1", "2", "0", "~"), counted}},
    };
    // Copies per pass: one long pass is cut into these.
    const std::vector<std::vector<std::int64_t>> splits = {
        {1, 1, 1, 1, 1, 1}, {2, 2, 2}, {1, 5}, {4, 2}, {3, 0, 3}};
    for (const auto& l : layouts) {
        TicketLayout layout = layoutWith(l.rows, "6");
        const auto whole = runGenerationPass(layout);
        for (const auto& split : splits) {
            std::string job, hcode;
            std::vector<WriteBack> lastWriteBacks;
            std::int64_t first = 0;
            for (const std::int64_t copies : split) {
                layout.copies = std::to_string(copies);
                // {first} starts the pass at copy first, the sum of the copies of the passes
                // before it.
                auto part = runGenerationPass(layout, nullptr, {first});
                job += part.print_info.flatten();
                hcode += part.hcode;
                // A pass of 0 copies, as in split {3, 0, 3}, writes nothing back, so the
                // write-backs of the pass before stand.
                if (copies > 0)
                    lastWriteBacks = part.write_backs;
                first += copies;
            }
            // The parts joined must equal the single six-copy pass in job bytes, command text and
            // final write-backs.
            EXPECT_EQ(job, whole.print_info.flatten()) << l.name << ", split " << split.size();
            EXPECT_EQ(hcode, whole.hcode) << l.name << ", split " << split.size();
            EXPECT_EQ(lastWriteBacks, whole.write_backs) << l.name << ", split " << split.size();
        }
    }
}

TEST(GenerationPass, CopyNumbersStartAtTheFirstCopy)
{
    FieldRow counted = field(0, 0, "F2", "1", "1", "0", "100");
    counted.inc = "5";
    TicketLayout layout = layoutWith({field(0, 0, "F2", "1", "1", "0", "7~"), counted}, "2");
    PassRecorder recorder;
    runGenerationPass(layout, &recorder, {3});
    std::vector<std::string> printed;
    std::vector<std::int64_t> copies;
    for (const auto& f : recorder.fields) {
        if (f.index <= 1) {
            printed.push_back(f.printed);
            copies.push_back(f.copy);
        }
    }
    // Starting at copy 3, the counter from 7 prints 7 + 3 and 7 + 4, and the increment prints 100
    // + 3 × 5 and 100 + 4 × 5.
    EXPECT_EQ(printed, (std::vector<std::string>{"10", "115", "11", "120"}));
    EXPECT_EQ(copies, (std::vector<std::int64_t>{3, 3, 4, 4}));

    // Numbers far out stay within range instead of overflowing; a first copy below 0
    // counts as 0.
    layout.rows[1].msg = "9223372036854775800";
    layout.copies = "1";
    // Copy 4 would be 9223372036854775800 + 4 × 5, past the int64 maximum, so the value stops at
    // 9223372036854775807. Unlike a one-copy pass from copy 0, this copy differs from the message
    // and is written back.
    auto far = runGenerationPass(layout, nullptr, {4});
    EXPECT_EQ(far.write_backs,
              (std::vector<WriteBack>{{1, WriteBack::Member::Msg, "9223372036854775807"}}));
    EXPECT_EQ(runGenerationPass(layout, nullptr, {-5}).print_info.flatten(),
              runGenerationPass(layout).print_info.flatten());
}

TEST(GenerationPass, CopyCountAndItsBound)
{
    struct Case
    {
        std::string copies;
        std::int64_t generated;
    };
    // A copy count is cut to its whole part: "2.9" makes 2 and "0.5" none, and empty, non-numeric
    // and negative counts make none either.
    const Case cases[] = {{"", 0},    {"x", 0}, {"0", 0},   {"-3", 0},
                          {"0.5", 0}, {"1", 1}, {"1.5", 1}, {"2.9", 2}};
    for (const auto& c : cases) {
        TicketLayout layout = layoutWith({}, c.copies);
        auto result = runGenerationPass(layout);
        EXPECT_EQ(result.copies_generated, c.generated) << c.copies;
        if (c.generated == 0) {
            EXPECT_EQ(result.hcode, "") << c.copies;
            EXPECT_TRUE(result.print_info.empty()) << "not even <p> for " << c.copies;
        }
    }

    TicketLayout huge = layoutWith({}, "1000000000");
    auto result = runGenerationPass(huge);
    EXPECT_EQ(result.copies_requested, 1000000000);
    // The request is reported as given, while the copies made stop at kMaxCopies.
    EXPECT_EQ(result.copies_generated, generator::kMaxCopies);
}

TEST(GenerationPass, RowEighteenNeverTakesPart)
{
    TicketLayout layout;
    // Row 18 gets a distinctive position, message and increment, so any output of it would show in
    // the job.
    layout.rows[18] = field(77, 88, "code39", "9", "9", "180", "ROW18");
    layout.rows[18].inc = "1";
    layout.copies = "2";
    PassRecorder recorder;
    auto result = runGenerationPass(layout, &recorder);
    EXPECT_EQ(result.print_info.flatten().find("ROW18"), std::string::npos);
    EXPECT_EQ(result.print_info.flatten().find("77"), std::string::npos);
    // The recorder sees 18 rows per copy, rows 0 to 17, for the two copies.
    EXPECT_EQ(recorder.fields.size(), 2u * 18u);
    EXPECT_EQ(recorder.outlines, 1);
}

TEST(GenerationPass, DemonstrationTicket)
{
    const TicketLayout layout = model::demonstrationTicketLayout();

    const std::string expected =
        "<RC10,10><F2><SD1>TEST MESSAGE FOR FONT F2"
        "<RC60,10><F9><SD1>TEST MESSAGE FOR FONT F9"
        "<RC110,10><F3><SD1>TEST MESSAGE FOR FONT F3"
        "<RC160,10><F11><SD1>TEST MESSAGE FOR FONT F11"
        "<RC210,10><F10><SD1>TEST MESSAGE FOR FONT F10"
        "<RC260,10><F6><SD1>TEST MESSAGE FOR FONT F6"
        "<RC310,10><F12><SD1>TEST MESSAGE FOR FONT F12"
        "<RC410,10><RTF1,12>TEST MESSAGE FOR FONT RTF1"
        "<RR><RC10,1220><F2><SD1>ROTATE +90"
        "<RL><RC640,10><SD1>ROTATE -90"
        "<RU><RC640,1220><SD1>ROTATE 180"
        "<RC444,333><X3><NR><nP10>*12345678*"
        "<RC0,0><HW1,1><SD1><RC0,0><SD1><RC0,0><SD1><RC0,0><SD1><RC0,0><SD1><RC0,0><SD1>";
    // Each font command goes out only where the font changes. The RTF1 row sends its height in its
    // own command with no <SD>, so the +90 row must send <F2> again, and the rows after the
    // barcode send <HW1,1> back.
    auto result = runGenerationPass(layout);
    EXPECT_EQ(result.hcode, expected);
    EXPECT_EQ(result.print_info.flatten(), expected + "<p>");
}

// Copies that repeat the one before come out of the pass as a count: the job holds the
// last copy once, and with fold_command_text_repeats the command text does too. Read out,
// they are the very bytes and text of every copy written out, which a sink that takes every
// drawing call gets. A sink that takes the offer to leave repeats out gets no call for them.
TEST(GenerationPass, RepeatedCopiesComeOutAsTheCopiesWrittenOut)
{
    TicketLayout graphic = layoutWith({field(5, 6, "BMP", "1", "1", "+90", "")}, "5");
    graphic.graphics[0] = model::SharedBytes(std::string("<bmp><G5>\r\0\x90\nZ", 14));
    // Row 0 has no font of its own: it repeats the font piece the copy before left.
    const TicketLayout carried = layoutWith(
        {field(1, 1, "X", "1", "1", "0", "A"), field(2, 2, "F3", "1", "1", "0", "B")}, "4");
    TicketLayout counting = model::demonstrationTicketLayout();
    counting.rows[0].msg = "7~";
    counting.copies = "4";
    TicketLayout increasing = model::demonstrationTicketLayout();
    increasing.rows[1].msg = "5";
    increasing.rows[1].inc = "2";
    increasing.copies = "4";
    const auto demonstration = [](const char* copies) {
        TicketLayout layout = model::demonstrationTicketLayout();
        layout.copies = copies;
        return layout;
    };
    struct Case
    {
        const char* name;
        TicketLayout layout;
        bool repeats;
    };
    // repeats is true only for the demonstration from 3 copies, the graphic and the carried font.
    // One or two copies leave no copy past the second to fold, and a counter or increment changes
    // every copy.
    const Case cases[] = {
        {"demonstration, 1 copy", demonstration("1"), false},
        {"demonstration, 2 copies", demonstration("2"), false},
        {"demonstration, 3 copies", demonstration("3"), true},
        {"demonstration, 1,000 copies", demonstration("1000"), true},
        {"graphic row, 5 copies", graphic, true},
        {"font piece carried into the next copy, 4 copies", carried, true},
        {"counter, 4 copies", counting, false},
        {"increment, 4 copies", increasing, false},
    };
    // Takes every drawing call, and leaves repeats out when asked to.
    struct Sink : PassRecorder
    {
        bool leave_out = false;
        std::int64_t offered = 0;
        // Records how many copies the pass offers to leave out, and answers with leave_out.
        bool leaveOutRepeats(std::int64_t copies) override
        {
            offered = copies;
            return leave_out;
        }
    };
    for (std::size_t c = 0; c < std::size(cases); ++c) {
        const Case& test = cases[c];
        SCOPED_TRACE(test.name);
        Sink every_copy;
        const auto written = runGenerationPass(test.layout, &every_copy);
        const std::string job = written.print_info.flatten();
        // copies_generated is the copy count; even with repeats folded, the job must report one
        // ticket per copy.
        const auto copies = static_cast<std::size_t>(written.copies_generated);
        EXPECT_EQ(written.print_info.ticketCount(), copies) << "case " << c;

        Sink leaving_out;
        leaving_out.leave_out = true;
        const auto folded =
            runGenerationPass(test.layout, &leaving_out, {.fold_command_text_repeats = true});
        const auto alone = runGenerationPass(test.layout);
        for (const auto* pass : {&folded, &alone}) {
            EXPECT_EQ(pass->print_info.flatten(), job) << "case " << c;
            EXPECT_EQ(pass->print_info.ticketCount(), copies) << "case " << c;
            EXPECT_EQ(pass->write_backs, written.write_backs) << "case " << c;
            // Checks tickets 0 to 4 one by one, then every 331st: for 1,000 copies, 0, 1, 2, 3, 4,
            // 335, 666 and 997.
            for (std::size_t k = 0; k < copies; k += k < 4 ? 1 : 331)
                EXPECT_EQ(pass->print_info.ticketBytes(k), written.print_info.ticketBytes(k))
                    << "case " << c << ", ticket " << k;
        }
        EXPECT_EQ(alone.hcode, written.hcode) << "case " << c;
        // unfoldedCommandText writes the folded command text back out copy by copy, which must
        // give the text of the pass that folded nothing.
        EXPECT_EQ(unfoldedCommandText(folded), written.hcode) << "case " << c;
        EXPECT_EQ(folded.hcode_repeats > 0, test.repeats) << "case " << c;
        for (const auto* pass : {&folded, &alone}) {
            // The job holds the bytes of the first two copies; the rest repeat the second.
            std::size_t held = 0;
            for (const auto& piece : pass->print_info.pieces())
                held += model::PrintJob::chunk(piece).size();
            const std::size_t two =
                written.print_info.ticketBytes(0).size() + written.print_info.ticketBytes(1).size();
            // Held bytes are the chunks actually stored: for a repeating layout only copies 0 and
            // 1, otherwise every byte of the job.
            EXPECT_EQ(held, test.repeats ? two : job.size()) << "case " << c;
        }

        // The drawing calls: every copy's, or those of the first two copies when the sink
        // takes the offer to leave the rest out.
        EXPECT_EQ(every_copy.fields.size(), copies * 18) << "case " << c;
        const std::size_t drawn = test.repeats ? 2 : copies;
        EXPECT_EQ(leaving_out.fields.size(), drawn * 18) << "case " << c;
        // The offer names the copies past the second, 998 for 1,000 copies; with no repeats it
        // stays 0.
        EXPECT_EQ(leaving_out.offered, test.repeats ? static_cast<std::int64_t>(copies) - 2 : 0)
            << "case " << c;
        EXPECT_EQ(leaving_out.outlines, 1) << "case " << c;
    }
}

} // namespace
