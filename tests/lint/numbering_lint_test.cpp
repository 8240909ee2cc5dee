#include "lint/layout_lint.h"

#include "model/ticket_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ombrel;

// A layout with one plain text row 5 (index 4), as the findings name it.
model::TicketLayout rowFive(const char* font, const char* msg, const char* inc)
{
    model::TicketLayout layout;
    layout.rows[4].font = font;
    layout.rows[4].msg = msg;
    layout.rows[4].inc = inc;
    layout.rows[4].row = 10;
    layout.rows[4].column = 10;
    layout.rows[4].height = "10";
    layout.rows[4].width = "2";
    return layout;
}

std::vector<std::string> findingTexts(const model::TicketLayout& layout)
{
    std::vector<std::string> texts;
    for (const lint::Finding& finding : lint::lintLayout(layout))
        texts.push_back(lint::findingText(finding));
    return texts;
}

// The increment column prints the whole number a text begins with from the second copy on:
// where that drops text, the finding says what and gives the ${serial} text that keeps it.
TEST(NumberingLint, AnIncrementThatDropsTextSaysWhatAndHowToKeepIt)
{
    const struct
    {
        const char* msg;
        const char* inc;
        const char* said; // none: no finding
    } cases[] = {
        {"No. 000101", "1",
         "row 5: the increment prints 1 for \"No. 000101\": the words before the number and the "
         "zeros are dropped; use No. ${serial:6}"},
        {"000101", "1",
         "row 5: the increment prints 102 for \"000101\": the zeros are dropped; use "
         "${serial:6}"},
        {"12 seats", "2",
         "row 5: the increment prints 14 for \"12 seats\": the words after the number are "
         "dropped; use ${serial} seats"},
        // A text that begins with no number: its last number is the one meant.
        {"Seat 7 of 9", "1",
         "row 5: the increment prints 1 for \"Seat 7 of 9\": the words before the number are "
         "dropped; use Seat 7 of ${serial}"},
        {"A-0042/B", "1",
         "row 5: the increment prints 1 for \"A-0042/B\": the words before the number, the "
         "zeros and the words after the number are dropped; use A-${serial:4}/B"},
        {"HELLO", "1",
         "row 5: the increment prints 1 for \"HELLO\": the text is dropped; use HELLO ${serial}"},
        {"No. ${serial}", "1",
         "row 5: the increment prints 1 for \"No. ${serial}\": the text and its serial number "
         "are dropped; use the text without an increment"},
        {"500", "1", nullptr},       // the number itself
        {"-3", "5", nullptr},        // with its sign
        {"No. 000101", "", nullptr}, // no increment
        {"No. 000101", "0", nullptr},
        {"0042~", "1", nullptr}, // a counter: its own finding
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        std::vector<std::string> increments;
        for (const std::string& text : findingTexts(rowFive("F3", c.msg, c.inc))) {
            if (text.find("the increment") != std::string::npos)
                increments.push_back(text);
        }
        EXPECT_EQ(increments,
                  c.said ? std::vector<std::string>{c.said} : std::vector<std::string>{})
            << i << " " << c.msg;
    }
}

// A barcode row checks its serial number padded as it prints, copy by copy; a system
// placeholder that is not well-formed prints as it stands and says why.
TEST(NumberingLint, SerialsAreCheckedAsTheyPrint)
{
    const struct
    {
        const char* font;
        const char* msg;
        std::int64_t next;
        const char* copies;
        const char* said; // the start of the one finding; none: no finding
    } cases[] = {
        {"UPC", "${serial:11}", 36000291, "3", nullptr},
        {"UPC", "${serial}", 36000291, "1", "row 5: UPC data \"36000291\""},
        {"I25", "${serial:4}", 99, "3", nullptr},
        // 9999 and 10000: the fifth digit is odd on the second ticket.
        {"I25", "${serial:4}", 9999, "2", "row 5: I25 data \"10000\" has an odd number"},
        {"code128", "T-${serial:6}", 1, "2", nullptr},
        {"F3", "No. ${serial:x}", 1, "1",
         "row 5: the text holds ${serial:x}, which prints as it stands: the serial's width must "
         "be a number of digits from 1 to 20"},
        {"F3", "${date:}", 1, "1",
         "row 5: the text holds ${date:}, which prints as it stands: a date or time pattern "
         "after the colon is missing"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        model::TicketLayout layout = rowFive(c.font, c.msg, "");
        layout.serial.next = c.next;
        layout.copies = c.copies;
        const std::vector<std::string> texts = findingTexts(layout);
        if (c.said == nullptr) {
            EXPECT_TRUE(texts.empty()) << i << ": " << (texts.empty() ? "" : texts[0]);
            continue;
        }
        ASSERT_EQ(texts.size(), 1u) << i;
        EXPECT_EQ(texts[0].rfind(c.said, 0), 0u) << i << ": " << texts[0];
    }
}

// The window drops a character above code 127 typed into a row of F2 to F12; the same
// character in a text merged from data or saved by other means is a finding in its words.
TEST(NumberingLint, CharactersAResidentFontCannotPrintAreSaid)
{
    const struct
    {
        const char* font;
        const char* msg;
        const char* said; // none: no finding
    } cases[] = {
        {"F3", "Zo\xC3\xAB",
         "row 5: the text \"Zo\xC3\xAB\" holds \"\xC3\xAB\", and font F3 prints no character "
         "above code 127"},
        {"F12", "caf\xC3\xA9 \xE2\x82\xAC",
         "row 5: the text \"caf\xC3\xA9 \xE2\x82\xAC\" holds \"\xC3\xA9\", and font F12 prints "
         "no character above code 127"},
        {"F3", "Zoe", nullptr},
        {"F13", "Zo\xC3\xAB", nullptr},  // a resident font that prints them
        {"RTF1", "Zo\xC3\xAB", nullptr}, // a scalable font
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(findingTexts(rowFive(c.font, c.msg, "")),
                  c.said ? std::vector<std::string>{c.said} : std::vector<std::string>{})
            << i;
    }
}

} // namespace
