/*
 * Tests pure layout rules against fixed expected values. It covers the slider bounds derived from
 * a layout's density, width and length strings, and the field kind and flags chosen by a font
 * name. It also checks the fixed demonstration ticket and the cut applied to over-long field
 * texts. Each test builds its input directly, so a changed constant or rounding shows up here.
 */
#include "model/demonstration_ticket.h"
#include "model/field_kind.h"
#include "model/field_text_limit.h"
#include "model/slider_limits.h"
#include "model/ticket_layout.h"
#include "model/unicode_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using namespace ombrel::model;

TEST(SliderLimits, StartupAndEditRules)
{
    struct Case
    {
        std::string dpi, twidth, tlength;
        SliderLimits startup, edit;
    };
    // Only the exact text "300" gives the higher limits; "600", an empty string and "300 " with a
    // trailing blank all give the same limits as "200". An empty width makes the row limit 0, an
    // empty length makes the column limit negative, and infinite values clamp to INT_MAX and
    // INT_MIN.
    const Case cases[] = {
        {"200", "3.25", "6.0", {659, 1187}, {659, 1189}},
        {"300", "3.25", "6.0", {990, 1799}, {991, 1801}},
        {"600", "3.25", "6.0", {659, 1187}, {659, 1189}},
        {"", "3.25", "6.0", {659, 1187}, {659, 1189}},
        {"300 ", "3.25", "6.0", {659, 1187}, {659, 1189}},
        {"200", "3.25", "", {659, -28}, {659, -29}},
        {"200", "", "6.0", {0, 1187}, {0, 1189}},
        {"200", "1e999", "-1e999", {INT_MAX, INT_MIN}, {INT_MAX, INT_MIN}},
    };
    for (const auto& c : cases) {
        TicketLayout layout;
        layout.dpi = c.dpi;
        layout.twidth = c.twidth;
        layout.tlength = c.tlength;
        const auto startup = startupLimits(layout);
        // The edit rule can differ from the startup rule by one or two, as in 990 against 991 and
        // 1187 against 1189.
        const auto edit = editLimits(layout);
        EXPECT_EQ(startup.row, c.startup.row) << c.dpi << " " << c.twidth << " " << c.tlength;
        EXPECT_EQ(startup.column, c.startup.column) << c.dpi << " " << c.twidth << " " << c.tlength;
        EXPECT_EQ(edit.row, c.edit.row) << c.dpi << " " << c.twidth << " " << c.tlength;
        EXPECT_EQ(edit.column, c.edit.column) << c.dpi << " " << c.twidth << " " << c.tlength;
    }
    TicketLayout layout;
    // The default layout's width comes out fractional, 659.75 dots, while the slider limits in the
    // cases above are whole numbers such as 659.
    EXPECT_DOUBLE_EQ(widthInDots(layout), 659.75);
    EXPECT_EQ(dotDensity("300"), 305);
}

TEST(FieldKinds, KindAndButtonAndFilterTests)
{
    struct Case
    {
        std::string font;
        FieldKind kind;
        bool resident, graphicButton, filter;
    };
    // Font names match in either letter case, and a name outside the known set, such as "RTF11",
    // falls back to PlainText. The graphic button is decided apart from the kind: "jpg" and "
    // JPEG" get it while staying PlainText, and "JPEG" gets neither.
    const Case cases[] = {
        {"F2", FieldKind::PlainText, true, false, true},
        {"f12", FieldKind::PlainText, true, false, true},
        {"F13", FieldKind::PlainText, true, false, false},
        {"F4", FieldKind::PlainText, false, false, false},
        {"", FieldKind::PlainText, false, false, false},
        {"RTF1", FieldKind::ScalableText, false, false, false},
        {"rtf10", FieldKind::ScalableText, false, false, false},
        {"RTF11", FieldKind::PlainText, false, false, false},
        {"Code39", FieldKind::Barcode, false, false, false},
        {"EAN13", FieldKind::Barcode, false, false, false},
        {"qr6", FieldKind::TwoD, false, false, false},
        {"BMP", FieldKind::Graphics, false, true, false},
        {"pcx", FieldKind::Graphics, false, true, false},
        {"jpg", FieldKind::PlainText, false, true, false},
        {" JPEG", FieldKind::PlainText, false, true, false},
        {"JPEG", FieldKind::PlainText, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fieldKind(c.font), c.kind) << '"' << c.font << '"';
        EXPECT_EQ(isResidentFont(c.font), c.resident) << '"' << c.font << '"';
        EXPECT_EQ(isGraphicKind(c.font), c.graphicButton) << '"' << c.font << '"';
        EXPECT_EQ(hasNonAsciiFilter(c.font), c.filter) << '"' << c.font << '"';
    }
}

TEST(DemonstrationTicket, FontChainAndPositions)
{
    const TicketLayout layout = demonstrationTicketLayout();

    // Rows 0 to 8 carry this font chain in order, and the checks after the loop pin single
    // positions, sizes and texts of later rows.
    const char* fonts[] = {"F2", "F9", "F3", "F11", "F10", "F6", "F12", "RTF1", "F2"};
    for (int i = 0; i <= 8; ++i)
        EXPECT_EQ(layout.rows[i].font, fonts[i]) << "row " << i;
    EXPECT_EQ(layout.rows[6].row, 310);
    EXPECT_EQ(layout.rows[7].row, 410);
    EXPECT_EQ(layout.rows[7].height, "12");
    EXPECT_EQ(layout.rows[7].msg, "TEST MESSAGE FOR FONT RTF1");
    EXPECT_EQ(layout.rows[10].rot, "180");
    EXPECT_EQ(layout.rows[11].width, "3");
    EXPECT_EQ(layout.rows[12].msg, "");
}

// A text is cut where a text field would cut it: after 32,768 UTF-16 units, never inside a
// character.
TEST(FieldTextLimit, CutsAtTheLimitAndAtACharacterBoundary)
{
    const std::string ticket = "\xF0\x9F\x8E\xAB"; // two UTF-16 units
    const std::string euro = "\xE2\x82\xAC";       // one
    struct Case
    {
        std::string text;
        std::string kept;
    };
    const std::string full(kMaxFieldTextUnits, 'a');
    // A character whose second UTF-16 unit would land past kMaxFieldTextUnits is dropped whole, so
    // the kept text ends one unit short. A text of kMaxFieldTextUnits - 1 letters has room for one
    // euro, which is a single unit, and the second euro is cut.
    const Case cases[] = {
        {"short", "short"},
        {full, full},
        {full + "b", full},
        {std::string(kMaxFieldTextUnits - 1, 'a') + ticket,
         std::string(kMaxFieldTextUnits - 1, 'a')},
        {std::string(kMaxFieldTextUnits - 2, 'a') + ticket + "b",
         std::string(kMaxFieldTextUnits - 2, 'a') + ticket},
        {std::string(kMaxFieldTextUnits - 1, 'a') + euro + euro,
         std::string(kMaxFieldTextUnits - 1, 'a') + euro},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(withinFieldTextLimit(c.text) == c.kept) << c.text.size() << " bytes";
        // The kept text must stay within the limit when measured in UTF-16 units, whatever its
        // length in bytes.
        EXPECT_LE(utf16Length(withinFieldTextLimit(c.text)), kMaxFieldTextUnits);
    }
    // The count here is 1 + 2 + 1 = 4 units for seven bytes of text.
    EXPECT_EQ(utf16Length("a" + ticket + euro), 4u);
}

} // namespace
