/*
 * Tests how PreviewRenderer turns the fields a generation pass hands it into calls on a
 * RecordingSurface: text shapes with their face, size, style and stretch, rectangles for graphic
 * and QR placeholders, and the red outline of the ticket. The fixture holds one TicketLayout and
 * one surface. set() writes a Row into a layout row, drawPass() builds a renderer and draws the
 * chosen rows in order, and drawn() and text() pick the recorded calls back out. PreviewPassTest
 * runs the whole generation pass instead, to check what each copy draws.
 */
#include "preview/preview_renderer.h"
#include "preview/recording_surface.h"

#include "generator/generation_pass.h"
#include "model/field_kind.h"
#include "model/numeric_value.h"
#include "model/ticket_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace ombrel::preview {
namespace {

using Op = RecordedCall::Op;

// Multiplier the expected positions use when the layout is left at its default resolution, as in
// the placeholder test, or set to "200". At "300" the positions scale by kDot300 / kDot200, about
// 0.6656.
constexpr double kDot200 = 0.5462068965517242;
constexpr double kDot300 = 0.3635409836065574;

// Row values of one field; what a test does not name keeps the layout's defaults.
struct Row
{
    // Explicit, so a bare font string never converts to a Row. Unnamed values default to
    // multipliers and scale-down of "1", rotation "0", row 100 and column 200.
    explicit Row(std::string f) : font(std::move(f)) {}
    // Each with… setter returns *this so calls chain, as in
    // Row("F3").withHeight("2").withWidth("3").
    Row& withHeight(std::string v)
    {
        height = std::move(v);
        return *this;
    }
    Row& withWidth(std::string v)
    {
        width = std::move(v);
        return *this;
    }
    Row& withSd(std::string v)
    {
        sd = std::move(v);
        return *this;
    }
    Row& withRot(std::string v)
    {
        rot = std::move(v);
        return *this;
    }
    Row& withMsg(std::string v)
    {
        msg = std::move(v);
        return *this;
    }

    // Values stay strings as the layout holds them, so tests can pass "", "0", "9.7" or an
    // unlisted font unchanged.
    std::string font;
    std::string height = "1";
    std::string width = "1";
    std::string sd = "1";
    std::string rot = "0";
    std::string msg;
    // The placeholder test expects the column on the x argument and the row on the y argument: 200
    // * 0.97 and 100 * 0.999, each times kDot200.
    int row = 100;
    int column = 200;
};

// A field as the generation pass hands it over: printing `printed`, its message having
// read `before` when the pass reached it.
generator::FieldDrawing fieldOf(int index, const model::FieldRow& row, std::string_view printed,
                                std::string_view before)
{
    // The kind comes from the font text through model::fieldKind. `printed` is what the text shape
    // shows, while a barcode's X count follows `before`. The last two members are left zero and
    // empty.
    return {index, model::fieldKind(row.font), row, printed, before, 0, {}};
}

class PreviewRendererTest : public ::testing::Test
{
protected:
    // Overwrites only the members Row names. Others, such as inc, keep whatever the layout already
    // holds, so a test may set them after calling set().
    void set(int index, const Row& values)
    {
        model::FieldRow& r = layout.rows[index];
        r.font = values.font;
        r.height = values.height;
        r.width = values.width;
        r.sd = values.sd;
        r.rot = values.rot;
        r.msg = values.msg;
        r.row = values.row;
        r.column = values.column;
    }

    // Hands the fields to one pass in the given order, as the generation pass does: each
    // prints its message unchanged.
    void drawPass(std::initializer_list<int> indices, bool outline = false)
    {
        // A new renderer for each pass. The surface is replaced only where a test assigns a fresh
        // RecordingSurface, so without that, calls from earlier passes stay recorded.
        PreviewRenderer renderer(surface, layout);
        // Begins the pass before any field, as the generation pass does. Several tests below call
        // drawField without it.
        renderer.beginPass();
        for (int i : indices) {
            const model::FieldRow& r = layout.rows[i];
            renderer.drawField(fieldOf(i, r, r.msg, r.msg));
        }
        if (outline)
            renderer.drawOutline();
    }

    // Keeps the recorded order, so index 0 is the first call of that kind.
    std::vector<RecordedCall> drawn(Op op) const
    {
        std::vector<RecordedCall> result;
        for (const RecordedCall& call : surface.drawings()) {
            if (call.op == op)
                result.push_back(call);
        }
        return result;
    }

    // The one text drawn by the one field of the pass.
    RecordedCall text() const
    {
        const auto texts = drawn(Op::DrawTextShape);
        EXPECT_EQ(texts.size(), 1u);
        // Returns an empty call when no text was drawn, so the checks that follow fail instead of
        // reading front() of an empty vector.
        return texts.empty() ? RecordedCall{} : texts.front();
    }

    model::TicketLayout layout;
    RecordingSurface surface;
};

// F3 with multipliers of 1: the stretch is 1.48 by 1.36. The anchor is given in the coordinates
// before that stretch, so 71.60 * 1.48 ≈ 105.97 and 39.32 * 1.36 ≈ 53.47.
TEST_F(PreviewRendererTest, WorkedExamplePlacesTheAnchorUnderTheFontStretch)
{
    set(0, Row("F3").withMsg("AB"));
    drawPass({0});

    const RecordedCall call = text();
    EXPECT_EQ(call.shape.text, "AB");
    EXPECT_EQ(call.shape.face, "menlo");
    EXPECT_EQ(call.shape.size, 12);
    EXPECT_FALSE(call.shape.bold);
    EXPECT_EQ(call.shape.rotation, 0);
    EXPECT_EQ(call.shape.horizontal_alignment, Alignment::Left);
    EXPECT_EQ(call.shape.vertical_alignment, Alignment::Centre);
    EXPECT_DOUBLE_EQ(call.state.horizontal_scale, 1.48);
    EXPECT_DOUBLE_EQ(call.state.vertical_scale, 1.36);
    EXPECT_NEAR(call.args[0], 71.60, 0.005);
    EXPECT_NEAR(call.args[1], 39.32, 0.005);
    // Under that scale the anchor lands on (105.97, 53.47).
    EXPECT_NEAR(call.args[0] * 1.48, 105.97, 0.01);
    EXPECT_NEAR(call.args[1] * 1.36, 53.47, 0.01);
    // After the draw the surface scale is back to 1 by 1, so the stretch reaches only the text
    // call.
    EXPECT_EQ(surface.state().horizontal_scale, 1);
    EXPECT_EQ(surface.state().vertical_scale, 1);
}

struct FontCase
{
    Row row;
    std::string face;
    bool bold;
    bool italic;
    double size;
    double horizontal;
    double vertical;
};

TEST_F(PreviewRendererTest, ScreenFontsSizesAndStretches)
{
    // The multipliers multiply the font's stretch: F3 at height 2 and width 3 gives 4.44 by 2.72.
    // A scale-down divides it, so F12 with "2" gives 0.525 by 0.6, and an empty scale-down acts as
    // 1. Font names match in any case ("f9", "rtf10"). A height of "9.7" gives size 9.
    const std::array<FontCase, 14> cases{{
        {Row("F2"), "courier new", true, false, 7, 1.22, 1.4},
        {Row("F3").withHeight("2").withWidth("3"), "menlo", false, false, 12, 3 * 1.48, 2 * 1.36},
        {Row("F6"), "menlo", false, false, 22, 1.34, 1.3},
        {Row("f9"), "menlo", false, false, 11, 1, 1},
        {Row("F10"), "courier", false, false, 24, 1.021, 1},
        {Row("F11"), "courier new", false, true, 27, 0.84, 0.92},
        {Row("F12").withSd("2"), "menlo", true, false, 39, 1.05 / 2, 1.2 / 2},
        {Row("F13").withSd(""), "courier", false, false, 13, 1.35, 1.37},
        // Scalable fonts: size from the height, stretch 1.48 by 1.36 whatever the width.
        {Row("RTF1").withHeight("12").withWidth("5"), "comic sans MS", false, false, 12, 1.48,
         1.36},
        {Row("RTF4").withHeight("12"), "verdana", false, false, 12, 1.48, 1.36},
        {Row("rtf10").withHeight("12").withSd("2"), "menlo", true, true, 12, 0.74, 0.68},
        // An unlisted text: "menlo" in the size carried over (none yet) at the F4 scale.
        {Row("ZZ").withHeight("2").withWidth("3"), "menlo", false, false, 0, 3, 2},
        // A "R..." text is not a scalable font but takes its size and stretch rule.
        {Row("Rx").withHeight("5").withWidth("2"), "menlo", false, false, 5, 2 * 1.48, 5 * 1.36},
        {Row("RTF1").withHeight("9.7"), "comic sans MS", false, false, 9, 1.48, 1.36},
    }};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i) + " font " + cases[i].row.font);
        // A fresh surface per case, so text() sees only this case's one text.
        surface = RecordingSurface();
        Row row = cases[i].row;
        row.msg = "T";
        set(0, row);
        drawPass({0});
        const RecordedCall call = text();
        EXPECT_EQ(call.shape.face, cases[i].face);
        EXPECT_EQ(call.shape.bold, cases[i].bold);
        EXPECT_EQ(call.shape.italic, cases[i].italic);
        EXPECT_EQ(call.shape.size, cases[i].size);
        EXPECT_DOUBLE_EQ(call.state.horizontal_scale, cases[i].horizontal);
        EXPECT_DOUBLE_EQ(call.state.vertical_scale, cases[i].vertical);
        EXPECT_EQ(call.shape.text, "T");
    }
}

TEST_F(PreviewRendererTest, BarcodesShowOneXPerStepOfTheirMessage)
{
    // X counts traced from the cases: code39 gives 9 for 8 characters and 2 for 1, I25 gives 5 for
    // 8 digits, code128 gives 1 for an empty message, and UPC "123" and EAN13's two characters
    // each give 2. Every barcode draws in menlo at size 4.
    const std::array<std::tuple<std::string, std::string, std::size_t>, 6> cases{{
        {"code39", "12345678", 9},
        {"I25", "12345678", 5},
        {"code128", "", 1},
        {"UPC", "123", 2},
        {"EAN13", "\u00e9\u20ac", 2}, // characters, not bytes
        {"CODE39", "1", 2},
    }};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& [font, msg, xs] = cases[i];
        SCOPED_TRACE("case " + std::to_string(i) + " font " + font);
        surface = RecordingSurface();
        set(0, Row(font).withMsg(msg));
        drawPass({0});
        const RecordedCall call = text();
        EXPECT_EQ(call.shape.text, std::string(xs, 'X'));
        EXPECT_EQ(call.shape.face, "menlo");
        EXPECT_EQ(call.shape.size, 4);
    }
}

TEST_F(PreviewRendererTest, BarcodeXStringComesFromTheMessageBeforeThePass)
{
    set(0, Row("code39").withMsg("100"));
    PreviewRenderer renderer(surface, layout);
    const model::FieldRow& r = layout.rows[0];
    // The layout says "100" and the printed text "105", but the count follows the one character of
    // `before`, giving "XX" as code39 "1" does.
    renderer.drawField(fieldOf(0, r, "105", "1"));
    EXPECT_EQ(text().shape.text, "XX");
}

struct TurnCase
{
    Row row;
    double rotation;
    double horizontal;
    double vertical;
};

TEST_F(PreviewRendererTest, QuarterTurnsExchangeTheStretches)
{
    // A quarter turn exchanges the stretches of screen fonts: F9 at height 2 would stretch 1 by 2
    // unturned, but gives 2 by 1 at -90. ZZ, which takes F4's scale, is not exchanged. Barcodes
    // put their height across and width times a factor down when turned. I25 halves that factor
    // for a scale-down of "2", while code128 keeps 3 * 2.93.
    const std::array<TurnCase, 8> cases{{
        // Glyphs stretched twice horizontally on the surface: along the turned text's height.
        {Row("F9").withHeight("2").withWidth("1").withRot("-90"), -1.570795, 2, 1},
        // A font without a screen font keeps the scale of F4.
        {Row("ZZ").withHeight("2").withWidth("1").withRot("-90"), -1.570795, 1, 2},
        {Row("F3").withHeight("2").withWidth("1").withRot("+90"), 1.570795, 2 * 1.48, 1.36},
        // Barcodes: the surface turns to height by width, the stretch goes down the surface.
        {Row("code39").withHeight("10").withWidth("3").withRot("+90"), 1.570795, 10, 3 * 3.1},
        {Row("code128").withHeight("10").withWidth("3").withSd("2").withRot("-90"), -1.570795, 10,
         3 * 2.93},
        {Row("I25").withHeight("10").withWidth("3").withSd("2").withRot("-90"), -1.570795, 10,
         1.5 * 3.05},
        // Unturned barcodes stretch across.
        {Row("code39").withHeight("10").withWidth("3").withSd("2"), 0, 1.5 * 3.1, 10},
        {Row("UPC").withHeight("10").withWidth("3").withSd("2").withRot("180"), 3.14159, 3 * 2.8,
         10},
    }};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i) + " font " + cases[i].row.font);
        surface = RecordingSurface();
        set(0, cases[i].row);
        drawPass({0});
        const RecordedCall call = text();
        // Exact comparison: the radian values are fixed constants, ±1.570795 and 3.14159, not
        // computed from pi.
        EXPECT_EQ(call.shape.rotation, cases[i].rotation);
        EXPECT_DOUBLE_EQ(call.state.horizontal_scale, cases[i].horizontal);
        EXPECT_DOUBLE_EQ(call.state.vertical_scale, cases[i].vertical);
    }
}

// "45" is not a rotation text, so the second field keeps -90. ZZ has no screen font, so it keeps
// F6's size of 22 and draws in menlo.
TEST_F(PreviewRendererTest, RotationAndFontSizeCarryToTheNextField)
{
    set(0, Row("F6").withRot("-90").withMsg("A"));
    set(1, Row("ZZ").withRot("45").withMsg("B"));
    drawPass({0, 1});
    const auto texts = drawn(Op::DrawTextShape);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1].shape.rotation, -1.570795);
    EXPECT_EQ(texts[1].shape.size, 22);
    EXPECT_EQ(texts[1].shape.face, "menlo");
}

struct PlaceholderCase
{
    Row row;
    std::uint32_t colour;
    double transparency;
    double pen;
    double width;
    double height;
};

TEST_F(PreviewRendererTest, PlaceholderSizesAndPens)
{
    // The graphic placeholders take their size from the layout's graphic width and height: 100 *
    // 0.999 / 1.86 ≈ 53.71 across.
    layout.gwidth = 100;
    layout.gheight = 40;
    // QR4's side, about 96.68. QR6 is 1.5 times it and qr8 twice it. The pen is 0.999 * 30 for QR4
    // and QR6 and 0.999 * 60 for qr8.
    const double qr = 0.999 * 180 / 1.86;
    const std::array<PlaceholderCase, 5> cases{{
        {Row("QR4"), 0x000000, 6, 0.999 * 30, qr, qr},
        {Row("QR6"), 0x000000, 6, 0.999 * 30, qr * 1.5, qr * 1.5},
        {Row("qr8"), 0x000000, 6, 0.999 * 60, qr * 2, qr * 2},
        {Row("BMP"), 0x008888, 60, 0.999 * 20, 100 * 0.999 / 1.86, 40 * 0.999 / 1.86},
        {Row("PCX").withHeight("3").withWidth("2").withRot("-90"), 0x008888, 60, 0.999 * 20,
         100 * 0.999 / 1.86, 40 * 0.999 / 1.86},
    }};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i) + " font " + cases[i].row.font);
        surface = RecordingSurface();
        set(0, cases[i].row);
        drawPass({0});
        const auto rects = drawn(Op::DrawRectangle);
        ASSERT_EQ(rects.size(), 1u);
        const RecordedCall& r = rects[0];
        EXPECT_EQ(r.state.colour, cases[i].colour);
        EXPECT_EQ(r.state.transparency, cases[i].transparency);
        EXPECT_DOUBLE_EQ(r.state.pen_width, cases[i].pen);
        // The block's corner depends only on the row and column, not on the font, multipliers or
        // turn.
        EXPECT_DOUBLE_EQ(r.args[0], 200 * 0.97 * kDot200);
        EXPECT_DOUBLE_EQ(r.args[1], 100 * 0.999 * kDot200);
        EXPECT_DOUBLE_EQ(r.args[2], cases[i].width);
        EXPECT_DOUBLE_EQ(r.args[3], cases[i].height);
        // The field's multipliers stretch the block, turned or not.
        EXPECT_EQ(r.state.horizontal_scale, model::numericValue(cases[i].row.width));
        EXPECT_EQ(r.state.vertical_scale, model::numericValue(cases[i].row.height));
        // A placeholder also draws one text shape, with empty text.
        EXPECT_EQ(text().shape.text, "");
    }
    // The figures as the user sees them: QR4 about 96.68 by 96.68, pen 29.97; the graphic
    // about 53.71 by 21.48, pen 19.98.
    EXPECT_NEAR(qr, 96.68, 0.005);
    EXPECT_NEAR(100 * 0.999 / 1.86, 53.71, 0.005);
    EXPECT_NEAR(40 * 0.999 / 1.86, 21.48, 0.005);
}

TEST_F(PreviewRendererTest, OutlineAtTheDefaults)
{
    // With no fields, the outline is the only drawing: a red rectangle at the origin about 656 by
    // 360, pen 5, scale 1 by 1.
    drawPass({}, true);
    const auto rects = drawn(Op::DrawRectangle);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].args[0], 0);
    EXPECT_EQ(rects[0].args[1], 0);
    EXPECT_NEAR(rects[0].args[2], 656.0, 0.05);
    EXPECT_NEAR(rects[0].args[3], 360.0, 0.05);
    EXPECT_EQ(rects[0].state.colour, 0xFF0000u);
    EXPECT_EQ(rects[0].state.pen_width, 5);
    EXPECT_EQ(rects[0].state.transparency, 0);
    EXPECT_EQ(rects[0].state.horizontal_scale, 1);
    EXPECT_EQ(rects[0].state.vertical_scale, 1);
}

TEST_F(PreviewRendererTest, OutlineKeepsTheTransparencyOfTheLastPlaceholder)
{
    // Transparency follows the last placeholder drawn, not the last field: QR4, QR8 then F2 leaves
    // 6, BMP then F2 leaves 60, and only text fields leave 0.
    const std::array<std::pair<std::vector<std::string>, double>, 4> cases{{
        {{"F2", "F3"}, 0},
        {{"QR4", "QR8", "F2"}, 6},
        {{"BMP", "F2"}, 60},
        {{"BMP", "QR4"}, 6},
    }};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        surface = RecordingSurface();
        const auto& fonts = cases[i].first;
        for (std::size_t f = 0; f < fonts.size(); ++f)
            set(static_cast<int>(f), Row(fonts[f]).withMsg("T"));
        PreviewRenderer renderer(surface, layout);
        for (std::size_t f = 0; f < fonts.size(); ++f) {
            const model::FieldRow& r = layout.rows[f];
            renderer.drawField(fieldOf(static_cast<int>(f), r, r.msg, r.msg));
        }
        renderer.drawOutline();
        const auto rects = drawn(Op::DrawRectangle);
        ASSERT_FALSE(rects.empty());
        EXPECT_EQ(rects.back().state.colour, 0xFF0000u);
        EXPECT_EQ(rects.back().state.transparency, cases[i].second);
    }
}

TEST_F(PreviewRendererTest, ThreeHundredDpiShrinksPositionsAndPlaceholders)
{
    // The rectangle is call 0. The text is index 1 because the QR4 placeholder draws an empty text
    // first.
    const auto draw = [&](const std::string& dpi) {
        surface = RecordingSurface();
        layout.dpi = dpi;
        set(0, Row("QR4"));
        set(1, Row("F3").withMsg("AB"));
        drawPass({0, 1});
        return std::pair(drawn(Op::DrawRectangle).at(0), drawn(Op::DrawTextShape).at(1));
    };
    const auto [rect200, text200] = draw("200");
    const auto [rect300, text300] = draw("300");
    // Positions shrink by kDot300 / kDot200, while placeholder sizes and pens shrink by exactly
    // two thirds.
    const double positions = kDot300 / kDot200;
    EXPECT_NEAR(positions, 0.6656, 0.0001);
    EXPECT_DOUBLE_EQ(text300.args[0], text200.args[0] * positions);
    EXPECT_DOUBLE_EQ(text300.args[1], text200.args[1] * positions);
    EXPECT_DOUBLE_EQ(rect300.args[0], rect200.args[0] * positions);
    EXPECT_DOUBLE_EQ(rect300.args[2], rect200.args[2] * 0.6666666666666666);
    EXPECT_DOUBLE_EQ(rect300.state.pen_width, rect200.state.pen_width * 0.6666666666666666);

    // Any other resolution puts every field on the origin with no size.
    const auto [rectOther, textOther] = draw("600");
    EXPECT_EQ(textOther.args[0], 0);
    EXPECT_EQ(rectOther.args[2], 0);
    EXPECT_EQ(rectOther.state.pen_width, 0);
}

TEST_F(PreviewRendererTest, DrawsThePrintedTextInThePreviewEncoding)
{
    set(0, Row("F13").withMsg("ignored"));
    const model::FieldRow& r = layout.rows[0];
    // The euro sign has a Windows-1252 byte, 0x80, but the last character has none and becomes
    // '?'. An empty encoding draws UTF-8. The layout's message "ignored" never appears, because
    // the printed text is what gets drawn.
    const std::string printed = "Gr\u00fc\u00dfe \u20ac\u4e2d";
    const std::array<std::tuple<std::string, std::string, TextEncoding>, 3> cases{{
        {"ANSI",
         "Gr\xfc\xdf"
         "e \x80?",
         TextEncoding::Windows1252},
        {"UTF8", printed, TextEncoding::Utf8},
        {"", printed, TextEncoding::Utf8},
    }};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& [encoding, text, as] = cases[i];
        SCOPED_TRACE("case " + std::to_string(i) + " encoding " + encoding);
        surface = RecordingSurface();
        layout.encoding = encoding;
        PreviewRenderer renderer(surface, layout);
        renderer.drawField(fieldOf(0, r, printed, r.msg));
        // this-> reaches the member text(), which the structured binding named text hides.
        EXPECT_EQ(this->text().shape.text, text);
        EXPECT_EQ(this->text().shape.encoding, as);
    }
}

// A scale-down of "0" and a width or height of "0" give an infinite or zero stretch: the
// text is left out, the scale still goes back to 1 by 1, and later fields draw normally.
TEST_F(PreviewRendererTest, ZeroScaleDownOrSizeLeavesTheTextOut)
{
    // Sd "0" makes an infinite stretch, and width "0" or height "" a zero one. In each case row 0
    // draws nothing, so "next" from row 1 is the only text.
    const std::array<Row, 5> cases{{
        Row("F3").withSd("0").withMsg("T"),
        Row("RTF2").withHeight("12").withSd("0").withMsg("T"),
        Row("F3").withWidth("0").withMsg("T"),
        Row("F3").withHeight("").withMsg("T"),
        Row("code39").withSd("0").withMsg("1"),
    }};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        surface = RecordingSurface();
        set(0, cases[i]);
        set(1, Row("F3").withMsg("next"));
        drawPass({0, 1});
        const auto texts = drawn(Op::DrawTextShape);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].shape.text, "next");
        EXPECT_EQ(surface.state().horizontal_scale, 1);
        EXPECT_EQ(surface.state().vertical_scale, 1);
    }
    // A barcode stretched from the surface scale ignores the scale-down and still shows.
    surface = RecordingSurface();
    set(0, Row("code128").withSd("0").withMsg("1"));
    drawPass({0});
    EXPECT_EQ(text().shape.text, "XX");
}

// A graphic size from a header read without its sign (a top-down BMP) is taken back to
// its length; one no 32-bit header can hold collapses the block.
TEST_F(PreviewRendererTest, MalformedGraphicSizesStayBounded)
{
    // 4294967256 is 2^32 − 40, which is −40 read unsigned, and is taken back to 40, as −40 itself
    // is. 2147483647 is kept, while 2147483648 and 2^40 collapse to 0. The pen is half the smaller
    // side, rounded down, times 0.999: 100 by 40 gives 20 * 0.999.
    const std::array<std::tuple<std::int64_t, std::int64_t, double>, 5> cases{{
        {100, 4294967256, 40},
        {100, -40, 40},
        {100, 2147483647, 2147483647},
        {100, 2147483648, 0},
        {100, std::int64_t{1} << 40, 0},
    }};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& [gwidth, gheight, height] = cases[i];
        SCOPED_TRACE("case " + std::to_string(i));
        surface = RecordingSurface();
        layout.gwidth = gwidth;
        layout.gheight = gheight;
        set(0, Row("BMP"));
        drawPass({0});
        const auto rect = drawn(Op::DrawRectangle).at(0);
        EXPECT_DOUBLE_EQ(rect.args[3], height * 0.999 / 1.86);
        EXPECT_DOUBLE_EQ(rect.state.pen_width, std::floor(std::min(100.0, height) * 0.5) * 0.999);
    }
}

// Through the generation pass itself: what the copy loop and the update gate leave drawn.
class PreviewPassTest : public PreviewRendererTest
{
protected:
    // Hands the renderer to the real generation pass, so copies, counters and increments come from
    // the layout.
    void runPass()
    {
        PreviewRenderer renderer(surface, layout);
        generator::runGenerationPass(layout, &renderer);
    }
};

TEST_F(PreviewPassTest, NoCopiesDrawsOnlyTheOutline)
{
    set(0, Row("F3").withMsg("AB"));
    // A zero, empty, non-numeric or negative copy count draws no field. Only the outline is left.
    for (const char* copies : {"0", "", "x", "-3"}) {
        SCOPED_TRACE(std::string("copies \"") + copies + "\"");
        surface = RecordingSurface();
        layout.copies = copies;
        runPass();
        const auto drawings = surface.drawings();
        ASSERT_EQ(drawings.size(), 1u);
        EXPECT_EQ(drawings[0].op, Op::DrawRectangle);
        EXPECT_EQ(drawings[0].state.colour, 0xFF0000u);
    }
}

// Every copy draws rows 0 to 17 again at the same places; a numbered field shows the text
// of each copy; a barcode with an increment counts the message as it read before its copy
// increased it ("100" in copies 0 and 1, "1100" in copy 2).
TEST_F(PreviewPassTest, EveryCopyDrawsEveryFieldAgain)
{
    layout.copies = "3";
    set(0, Row("F3").withMsg("7~"));
    set(1, Row("code39").withMsg("100"));
    layout.rows[1].inc = "1000";
    runPass();
    const auto texts = drawn(Op::DrawTextShape);
    // Each copy draws every generated row, empty ones included, so copy k's first text is at index
    // k * kGeneratedRowCount.
    ASSERT_EQ(texts.size(), 3u * model::kGeneratedRowCount);
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE("copy " + std::to_string(k));
        const RecordedCall& first = texts[k * model::kGeneratedRowCount];
        EXPECT_EQ(first.shape.text, std::to_string(7 + k));
        // Every copy puts row 0 at the same anchor.
        EXPECT_EQ(first.args, texts[0].args);
        const std::size_t xs = k < 2 ? 4 : 5;
        EXPECT_EQ(texts[k * model::kGeneratedRowCount + 1].shape.text, std::string(xs, 'X'));
    }
    // The outline is drawn once per pass, not once per copy.
    EXPECT_EQ(drawn(Op::DrawRectangle).size(), 1u);
}

} // namespace
} // namespace ombrel::preview
