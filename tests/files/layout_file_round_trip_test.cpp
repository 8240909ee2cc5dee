/*
 * Tests that saving a ticket layout to bytes and reading them back restores every saved member and
 * leaves the members the file does not hold untouched. A round trip goes fileFromLayout,
 * readLayoutFile into a LayoutFileContent, then writeLayoutFileContent through a
 * LayoutRecordWriter onto a layout seeded with distinctive unsaved values. The cases stress
 * position 13, which is the carriage return ending each record, non-ASCII and control bytes in
 * texts, imported graphics holding byte 13, and the order in which members are written back. One
 * case also runs the generation pass on both layouts to check that the command text and print job
 * match.
 */
#include "files/graphic_import.h"
#include "files/layout_file.h"
#include "files/layout_file_reader.h"
#include "files/layout_file_writer.h"
#include "test_files.h"

#include "generator/generation_pass.h"
#include "model/demonstration_ticket.h"
#include "model/layout_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace {

using namespace ombrel;
using files::testing::demonstrationLayout;
using files::testing::readTestFile;

// Members a layout file does not hold, set to values no default has.
model::TicketLayout layoutWithUnsavedMembers()
{
    model::TicketLayout layout;
    for (int i = 0; i < model::kFieldRowCount; ++i)
        layout.rows[i].inc = std::to_string(i - 5);
    layout.copies = "7";
    layout.ip_address = "127.0.0.1";
    layout.usb = true;
    // Entry 19 lies past the graphic records that are saved, one per row, so it must survive every
    // restore.
    layout.graphics[19] = model::SharedBytes("entry 19 is never saved");
    layout.gwidth = 321;
    layout.gheight = 4294967246;
    return layout;
}

// Saves the layout, restores the bytes over a layout holding unsaved members, and returns
// what the restore left.
model::TicketLayout saveAndRestore(const model::TicketLayout& saved)
{
    const std::string bytes = files::fileFromLayout(saved);
    model::TicketLayout restored = layoutWithUnsavedMembers();
    // The writer writes into restored, so only members the records name change, and the rest keep
    // their seeded values.
    model::LayoutRecordWriter writer(restored);
    files::writeLayoutFileContent(files::readLayoutFile(bytes), writer);
    return restored;
}

void expectSavedMembersEqual(const model::TicketLayout& restored, const model::TicketLayout& saved)
{
    // Comparing file content limits the check to the members a layout file holds.
    EXPECT_EQ(files::layoutFileContentOf(restored), files::layoutFileContentOf(saved));
}

void expectUnsavedMembersKept(const model::TicketLayout& restored)
{
    const model::TicketLayout before = layoutWithUnsavedMembers();
    for (int i = 0; i < model::kFieldRowCount; ++i)
        EXPECT_EQ(restored.rows[i].inc, before.rows[i].inc) << "row " << i;
    EXPECT_EQ(restored.copies, before.copies);
    EXPECT_EQ(restored.ip_address, before.ip_address);
    EXPECT_EQ(restored.usb, before.usb);
    EXPECT_EQ(restored.graphics[19], before.graphics[19]);
    EXPECT_EQ(restored.gwidth, before.gwidth);
    EXPECT_EQ(restored.gheight, before.gheight);
}

// Counts byte 13 anywhere, inside texts and graphics as well as at record ends.
std::size_t carriageReturns(const std::string& bytes)
{
    return static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\r'));
}

TEST(LayoutFileRoundTrip, DemonstrationTicketComesBackAndUnsavedMembersStay)
{
    const model::TicketLayout saved = demonstrationLayout();
    const std::string bytes = files::fileFromLayout(saved);
    // This holds only while no value in the demonstration ticket contains byte 13: each of the 175
    // records then adds exactly its own ending.
    EXPECT_EQ(carriageReturns(bytes), std::size_t{files::kLayoutRecordCount});
    // Even the last record, an empty graphic, ends with its carriage return.
    EXPECT_EQ(bytes.back(), '\r');

    const model::TicketLayout restored = saveAndRestore(saved);
    expectSavedMembersEqual(restored, saved);
    expectUnsavedMembersKept(restored);
}

// What every program starts from: a layout made from a file holds the saved members, the
// numbering, and the initial value of everything else.
TEST(LayoutFileRoundTrip, LayoutFromFileHoldsTheSavedMembersAndInitialValues)
{
    model::TicketLayout saved = layoutWithUnsavedMembers();
    // Writing the demonstration ticket through a writer keeps the seeded unsaved members, such as
    // copies "7" and the increments, in the layout that gets saved.
    model::LayoutRecordWriter writer(saved);
    model::writeDemonstrationTicket(writer);
    saved.graphics[4] = files::makeGraphicData(files::GraphicFormat::Bmp, readTestFile("disc.bmp"));

    // layoutFromFile starts from a fresh layout, so members restored neither by the records nor by
    // numbering records keep their initial values.
    const model::TicketLayout restored = files::layoutFromFile(files::fileFromLayout(saved));
    expectSavedMembersEqual(restored, saved);
    const model::TicketLayout initial;
    // A layout with increments numbers: its numbering records keep them and the copies.
    EXPECT_EQ(restored.copies, saved.copies);
    EXPECT_EQ(restored.rows[3].inc, saved.rows[3].inc);
    EXPECT_EQ(restored.ip_address, initial.ip_address);
    EXPECT_EQ(restored.usb, initial.usb);
    EXPECT_EQ(restored.gwidth, initial.gwidth);
    EXPECT_TRUE(restored.graphics[19].empty());
    // Saving again gives the same bytes, numbering records included; == keeps a failure from
    // printing the whole file.
    EXPECT_TRUE(files::fileFromLayout(restored) == files::fileFromLayout(saved));
}

TEST(LayoutFileRoundTrip, EveryPositionComesBackIncluding13)
{
    // The values run from 0 to INT_MAX and include 13, the byte that ends records.
    const int positions[] = {0,    13,     127,    128,      659,      1187,   1799,
                             2048, 0xD800, 0xFFFF, 0x10FFFF, 0x110000, INT_MAX};
    for (int position : positions) {
        // In the first, a middle and the last row, and next to a 13 so that two carriage
        // return characters meet.
        model::TicketLayout saved = demonstrationLayout();
        for (int i : {0, 9, 18}) {
            saved.rows[i].row = position;
            saved.rows[i].column = position;
        }
        saved.rows[10].row = 13;
        saved.rows[17].column = 13;
        const model::TicketLayout restored = saveAndRestore(saved);
        expectSavedMembersEqual(restored, saved);
        // Column 18 is the last position record, so any misread carriage return earlier would
        // shift it.
        EXPECT_EQ(restored.rows[18].column, position) << "position " << position;
    }
}

TEST(LayoutFileRoundTrip, AllPositions13ComeBack)
{
    model::TicketLayout saved;
    for (model::FieldRow& row : saved.rows) {
        row.row = 13;
        row.column = 13;
    }
    const std::string bytes = files::fileFromLayout(saved);
    // Each position of 13 costs one extra carriage return: 19 rows times 2 positions adds 38, so
    // 175 + 38 = 213.
    EXPECT_EQ(carriageReturns(bytes), std::size_t{files::kLayoutRecordCount} + 38);
    expectSavedMembersEqual(saveAndRestore(saved), saved);
}

TEST(LayoutFileRoundTrip, NonAsciiTextsComeBackByteForByte)
{
    model::TicketLayout saved = demonstrationLayout();
    saved.rows[0].msg = "Grüße aus Köln – 5 €";
    saved.rows[1].msg = "日本語のチケット";
    saved.rows[2].msg = "🎫 row ✓";
    saved.rows[3].font = "F13";
    saved.rows[3].msg = "ÀÉÎÕÜ ß ñ";
    saved.rows[18].msg = "last row ⌘";
    // Number-like members holding dashes, full-width digits or a decimal comma come back
    // unchanged, as text.
    saved.rows[4].rot = "–90";
    saved.rows[5].height = "１";
    saved.dpi = "３００";
    saved.tlength = "6,5";
    saved.twidth = "";
    saved.encoding = "UTF8";
    // The explicit length 10 keeps the bytes after the NUL in the string.
    saved.rows[6].msg = std::string("nul\0inside", 10);
    // Tab and line feed are not record ends and must stay in the text.
    saved.rows[7].msg = "tab\tand\nline feed";

    const model::TicketLayout restored = saveAndRestore(saved);
    expectSavedMembersEqual(restored, saved);
    expectUnsavedMembersKept(restored);
}

TEST(LayoutFileRoundTrip, RealBmpAndPcxGraphicsHoldingByte13ComeBack)
{
    model::TicketLayout saved = demonstrationLayout();
    const struct
    {
        int row;
        const char* font;
        const char* file;
    } imports[] = {{0, "BMP", "disc.bmp"},
                   {5, "PCX", "disc.pcx"},
                   {12, "bmp", "strip.bmp"},
                   {17, "pcx", "strip.pcx"},
                   {18, "BMP", "disc.bmp"}};
    for (const auto& import : imports) {
        const std::string file = readTestFile(import.file);
        saved.rows[import.row].font = import.font;
        saved.rows[import.row].msg = std::string("/pictures/") + import.file;
        saved.graphics[import.row] = files::importGraphic(import.font, file).data;
    }
    // Both graphics must contain byte 13, or the test would not reach the case it is named for.
    ASSERT_GT(carriageReturns(saved.graphics[0].bytes()), 0u);
    ASSERT_GT(carriageReturns(saved.graphics[5].bytes()), 0u);
    saved.rows[4].row = 13; // and a position that is a carriage return as well

    const model::TicketLayout restored = saveAndRestore(saved);
    expectSavedMembersEqual(restored, saved);
    expectUnsavedMembersKept(restored);
    // 2718 file bytes plus the 12-byte header "<bmp><G2718>" give 2730.
    EXPECT_EQ(restored.graphics[18].size(), 2718u + std::string("<bmp><G2718>").size());
}

TEST(LayoutFileRoundTrip, RestoredLayoutGivesTheSameCommandTextAndPrintJob)
{
    model::TicketLayout saved = demonstrationLayout();
    saved.copies = "2";
    saved.rows[12].font = "BMP";
    saved.rows[12].row = 13;
    saved.rows[12].column = 128;
    saved.graphics[12] = files::importGraphic("BMP", readTestFile("disc.bmp")).data;
    saved.rows[13].msg = "Grüße 13~";
    // The increment makes the layout number, so the numbering records take part in the restore.
    saved.rows[13].inc = "1";

    // The same window after a restart: the members the file does not hold as they were,
    // every saved member first emptied, then restored from the file.
    model::TicketLayout restored = saved;
    model::LayoutRecordWriter writer(restored);
    files::writeLayoutFileContent(files::LayoutFileContent{}, writer);
    files::writeLayoutFileContent(files::readLayoutFile(files::fileFromLayout(saved)), writer);

    const generator::PassResult before = generator::runGenerationPass(saved);
    const generator::PassResult after = generator::runGenerationPass(restored);
    EXPECT_TRUE(after.hcode == before.hcode);
    // Compared as a whole without printing megabytes of graphic bytes on failure.
    EXPECT_TRUE(after.print_info.flatten() == before.print_info.flatten());
    // Row 12's graphic reaches the job at row 13 and column 128, with its header followed by the
    // BMP file's first bytes.
    EXPECT_NE(before.print_info.flatten().find("<SP13,128><bmp><G2718>BM"), std::string::npos);
}

TEST(LayoutFileRoundTrip, GraphicsInEveryRowComeBack)
{
    const std::string bmp = readTestFile("disc.bmp");
    const std::string pcx = readTestFile("disc.pcx");
    model::TicketLayout saved;
    for (int i = 0; i < model::kFieldRowCount; ++i) {
        // Even rows use position 13 and a BMP, odd rows their own index and a PCX, so every
        // graphic record follows positions holding 13.
        saved.rows[i].row = i % 2 == 0 ? 13 : i;
        saved.graphics[i] =
            files::importGraphic(i % 2 == 0 ? "BMP" : "PCX", i % 2 == 0 ? bmp : pcx).data;
    }
    expectSavedMembersEqual(saveAndRestore(saved), saved);
}

TEST(LayoutFileRoundTrip, ACarriageReturnPutIntoATextIsLeftOutAndShiftsNothing)
{
    model::TicketLayout saved = demonstrationLayout();
    saved.rows[2].msg = "two\rlines\r";
    // A carriage return at the start of a single member must not shift the records after it
    // either.
    saved.dpi = "\r300";
    const model::TicketLayout restored = saveAndRestore(saved);
    EXPECT_EQ(restored.rows[2].msg, "twolines");
    EXPECT_EQ(restored.dpi, "300");
    // The expected layout is the saved one with the carriage returns dropped, for comparing every
    // other member.
    saved.rows[2].msg = "twolines";
    saved.dpi = "300";
    expectSavedMembersEqual(restored, saved);
}

// Records what a restore writes, one entry per member, to check the order of the writes.
class RecordingWriter : public model::LayoutWriter
{
public:
    // Per-row members are noted as name and index, members once per layout by name alone.
    std::vector<std::string> writes;

    void setPosition(const model::LayoutMember& m, int i, int) override { note(m, i); }
    void setText(const model::LayoutMember& m, int i, const std::string&) override { note(m, i); }
    void setGraphic(const model::LayoutMember& m, int i, const model::SharedBytes&) override
    {
        note(m, i);
    }

private:
    void note(const model::LayoutMember& member, int index)
    {
        writes.push_back(member.perRow() ? std::string(member.name) + " " + std::to_string(index)
                                         : std::string(member.name));
    }
};

TEST(LayoutFileRoundTrip, RestoreWritesTheMembersInTheOrderOfTheRecords)
{
    RecordingWriter writer;
    files::writeLayoutFileContent(files::LayoutFileContent{}, writer);

    std::vector<std::string> expected;
    // Eight per-row members in record order, then four single members, then one graphic per row: 8
    // × 19 + 4 + 19 = 175.
    for (const char* member : {"row", "column", "font", "height", "width", "sd", "rot", "msg"}) {
        for (int i = 0; i < model::kFieldRowCount; ++i)
            expected.push_back(std::string(member) + " " + std::to_string(i));
    }
    for (const char* member : {"dpi", "tlength", "twidth", "encoding"})
        expected.push_back(member);
    for (int i = 0; i < model::kFieldRowCount; ++i)
        expected.push_back("graphics " + std::to_string(i));
    EXPECT_EQ(writer.writes, expected);
    // Restoring even empty content writes every member exactly once.
    EXPECT_EQ(writer.writes.size(), std::size_t{files::kLayoutRecordCount});
}

} // namespace
