#include "lint/barcode_data.h"
#include "lint/layout_lint.h"

#include "model/demonstration_ticket.h"
#include "model/font_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace ombrel;

// Whether each symbology of the font table takes the data: the check the layout checks make
// for every copy of a barcode or 2D-code row.
TEST(BarcodeData, EachSymbologyTakesWhatItCanEncode)
{
    const struct
    {
        const char* font;
        const char* data;
        bool takes;
    } cases[] = {
        {"UPC", "03600029145", true},    // the printer adds the check digit
        {"UPC", "036000291452", true},   // with the right one
        {"UPC", "036000291453", false},  // with a wrong one
        {"UPC", "0360002914", false},    // too short
        {"UPC", "0360002914521", false}, // too long
        {"UPC", "03600029145A", false},
        {"EAN13", "400638133393", true},
        {"EAN13", "4006381333931", true},
        {"EAN13", "4006381333930", false},
        {"ean13", "40063813339", false},
        {"I25", "1234", true},
        {"I25", "", true},
        {"I25", "12345", false},
        {"I25", "12:4", false},
        {"code39", "ABC-123 $/+%.", true},
        {"code39", "abc", false},
        {"code39", "A*B", false},
        {"code128", "Any ASCII ~!@#$%&*()_+", true},
        {"code128", "caf\xC3\xA9", false},
        {"code128", "A^B", false}, // its data ends at "^"
        {"QR4", "https://example.org/?a=1&b=2", true},
        {"QR6", "Grüße 🎫", true},
        {"QR8", "{braces}", false}, // its data ends at "}"
    };
    for (const auto& c : cases) {
        const model::FontEntry* entry = model::findFont(c.font);
        ASSERT_TRUE(entry != nullptr && entry->symbology != nullptr) << c.font;
        const auto problem = lint::barcodeDataProblem(entry->name, *entry->symbology, c.data);
        EXPECT_EQ(!problem.has_value(), c.takes)
            << c.font << " " << c.data << ": " << problem.value_or("taken");
    }
}

// A byte that begins no UTF-8 character is one character of its own: the lowercase letter
// after it is still named, as the data merge names it.
TEST(BarcodeData, AByteThatBeginsNoCharacterHidesNothingAfterIt)
{
    const model::FontEntry* entry = model::findFont("code39");
    ASSERT_TRUE(entry != nullptr && entry->symbology != nullptr);
    const auto problem = lint::barcodeDataProblem(entry->name, *entry->symbology, "A\xC3z");
    ASSERT_TRUE(problem.has_value());
    EXPECT_NE(problem->find("\"\xC3\", \"z\""), std::string::npos) << *problem;
}

TEST(LayoutLint, FindingsAreDataWithTheirRowAndRule)
{
    model::TicketLayout layout;
    layout.rows[2].msg = "  ";
    layout.rows[3].font = "UPC";
    layout.rows[3].msg = "12345";
    layout.rows[5].font = "bmp";
    layout.rows[7].column = 5000;
    layout.rows[7].msg = "far out";
    layout.rows[18].column = 5000; // row 18 never prints
    layout.rows[18].msg = "ignored";
    const std::vector<lint::Finding> findings = lint::lintLayout(layout);
    ASSERT_EQ(findings.size(), 3u);
    EXPECT_EQ(findings[0].row, 3);
    EXPECT_EQ(findings[0].rule, lint::Rule::BarcodeData);
    EXPECT_EQ(findings[1].row, 5);
    EXPECT_EQ(findings[1].rule, lint::Rule::MissingGraphic);
    EXPECT_EQ(findings[2].row, 7);
    EXPECT_EQ(findings[2].rule, lint::Rule::OutsideTicket);
    EXPECT_EQ(lint::findingText(findings[2]).substr(0, 7), "row 8: ");
}

} // namespace
