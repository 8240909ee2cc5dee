/*
 * Prints jobs made by the editor's generation pass through the ticket printer simulator, then
 * reads the codes back with ZXing to check they carry the intended data. One test prints the
 * demonstration ticket at 200 and 300 dpi, another lays every symbology out in its own 600-dot
 * cell and prints the grid at four rotations, and a third checks numbered copies. cellOf ties each
 * field's position to the region later decoded, so each cell is expected to yield exactly the code
 * placed at its middle.
 */
#include "decoded_codes.h"
#include "generator/field_rows.h"
#include "model/demonstration_ticket.h"
#include "simulator/ticket_printer.h"

#include <gtest/gtest.h>

#include <array>

namespace ombrel::simulator {
namespace {

using testing::decodeCodes;
using testing::DecodedCode;
using testing::jobOf;

TEST(CodeDecoding, TheDemonstrationTicketPrintsAtBothResolutionsAndItsBarcodeReads)
{
    for (int dpi : {200, 300}) {
        PrinterSettings settings;
        settings.dpi = dpi;
        const std::vector<RenderedTicket> tickets =
            printJob(jobOf(model::demonstrationTicketLayout()), settings);
        ASSERT_EQ(tickets.size(), 1u) << dpi;
        const RenderedTicket& ticket = tickets[0];
        // The two expected sizes, 1218 by 660 and 1830 by 991, keep the same proportions at the
        // higher resolution.
        EXPECT_EQ(ticket.image.size(), dpi == 200 ? QSize(1218, 660) : QSize(1830, 991));
        EXPECT_TRUE(ticket.printed);
        EXPECT_EQ(decodeCodes(ticket.image, ticket.image.rect()),
                  (std::vector<DecodedCode>{{"Code39", "12345678"}}))
            << dpi;
        // The two texts at column 1220 stand past the 1218 columns of a 200 dpi ticket.
        std::vector<std::string> reasons;
        for (const jobreader::Warning& warning : ticket.warnings)
            reasons.push_back(warning.reason.substr(0, warning.reason.find(" lies")));
        const std::vector<std::string> outside = {"position row 10, column 1220",
                                                  "position row 640, column 1220"};
        // At 300 dpi, column 1220 falls inside the 1830 columns, so no warning is expected.
        EXPECT_EQ(reasons, dpi == 200 ? outside : std::vector<std::string>()) << dpi;
    }
}

// One row per symbology, each at the middle of a 600-dot cell of its own so that any
// rotation keeps it inside; the data each row must decode to, check digits included.
struct SymbologyRow
{
    const char* font;
    const char* msg;
    const char* width;
    DecodedCode decoded;
};
// The expected data includes the check digits the printer adds. The 11-digit UPC gains a final 2,
// and the 12-digit EAN-13 gains a final 1.
const std::array<SymbologyRow, 8> kSymbologyRows{{
    {"I25", "12345678", "3", {"ITF", "12345678"}},
    {"UPC", "03600029145", "2", {"UPC-A", "036000291452"}},
    {"EAN13", "400638133393", "2", {"EAN-13", "4006381333931"}},
    {"code39", "C-39 $1", "2", {"Code39", "C-39 $1"}},
    {"code128", "Ab12<>*:x", "2", {"Code128", "Ab12<>*:x"}},
    {"QR4", "HELLO FROM QR4", "4", {"QRCode", "HELLO FROM QR4"}},
    {"QR6", "TICKET:SEAT=12;ROW=C", "3", {"QRCode", "TICKET:SEAT=12;ROW=C"}},
    {"QR8", "Row 8 <X> :data: *", "4", {"QRCode", "Row 8 <X> :data: *"}},
}};
constexpr int kCell = 600;
// Four cells across and eight rows give a grid of two rows of cells, 2400 by 1200 dots.
constexpr int kCellsAcross = 4;

QRect cellOf(std::size_t index)
{
    const int i = static_cast<int>(index);
    // Index 5 gives column 5 % 4 = 1 and row 5 / 4 = 1, so the cell is (600, 600, 600, 600). Its
    // centre, as QRect computes it, is (899, 899).
    return {i % kCellsAcross * kCell, i / kCellsAcross * kCell, kCell, kCell};
}

model::TicketLayout symbologyLayout(const char* rot)
{
    model::TicketLayout layout;
    for (std::size_t i = 0; i < kSymbologyRows.size(); ++i) {
        model::FieldRow& row = layout.rows[i];
        const SymbologyRow& s = kSymbologyRows[i];
        row.font = s.font;
        row.msg = s.msg;
        row.width = s.width;
        row.height = "12";
        row.rot = rot;
        // The field's row is the cell's y and its column the cell's x, which is why cellOf(i) is
        // also the area decoded for row i.
        row.row = cellOf(i).center().y();
        row.column = cellOf(i).center().x();
    }
    return layout;
}

TEST(CodeDecoding, EverySymbologyAtEveryRotationDecodesToItsRowsData)
{
    PrinterSettings settings;
    // Dividing dots by 203 gives inches, so the ticket is sized from cell counts: two cells one
    // way, four the other.
    settings.width_inches = 2.0 * kCell / 203;
    settings.length_inches = 4.0 * kCell / 203;
    for (const char* rot : {"0", "+90", "-90", "180"}) {
        const std::vector<RenderedTicket> tickets = printJob(jobOf(symbologyLayout(rot)), settings);
        ASSERT_EQ(tickets.size(), 1u) << rot;
        // Any warning would mean a field was moved or clipped at some rotation.
        EXPECT_TRUE(tickets[0].warnings.empty()) << rot << ": " << tickets[0].warnings[0].reason;
        for (std::size_t i = 0; i < kSymbologyRows.size(); ++i) {
            // Only the row's own cell is decoded, so a code that spills into a neighbour, or is
            // missing, fails that row alone.
            EXPECT_EQ(decodeCodes(tickets[0].image, cellOf(i)),
                      (std::vector<DecodedCode>{kSymbologyRows[i].decoded}))
                << kSymbologyRows[i].font << " at rotation " << rot;
        }
    }
}

TEST(CodeDecoding, NumberedCopiesPrintOneTicketEachWithItsCounter)
{
    model::TicketLayout layout;
    layout.copies = "3";
    // Both fields hold "100~", which the copies show as 100, 101 and 102.
    layout.rows[0] = generator::testing::field(100, 100, "code128", "10", "2", "0", "100~");
    layout.rows[1] = generator::testing::field(100, 700, "QR4", "1", "4", "0", "100~");
    const std::vector<RenderedTicket> tickets = printJob(jobOf(layout));
    ASSERT_EQ(tickets.size(), 3u);
    for (std::size_t copy = 0; copy < tickets.size(); ++copy) {
        const std::string counter = std::to_string(100 + copy);
        // The split at column 600 separates the code128 at column 100 from the QR code at column
        // 700. Together, the two rectangles span all 1218 columns.
        EXPECT_EQ(decodeCodes(tickets[copy].image, QRect(0, 0, 600, 660)),
                  (std::vector<DecodedCode>{{"Code128", counter}}))
            << "copy " << copy;
        EXPECT_EQ(decodeCodes(tickets[copy].image, QRect(600, 0, 618, 660)),
                  (std::vector<DecodedCode>{{"QRCode", counter}}))
            << "copy " << copy;
        // Copy numbers start at 1 while the loop index starts at 0.
        EXPECT_EQ(tickets[copy].number, copy + 1);
    }
}

} // namespace
} // namespace ombrel::simulator
