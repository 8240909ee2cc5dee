#include "preview_renderer.h"

#include "graphics_surface.h"
#include "model/font_table.h"
#include "model/keyword.h"
#include "model/numeric_value.h"
#include "model/rotation.h"
#include "model/ticket_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

// The whole preview rule set: the start of the pass, the steps F1 to F11 that every field
// of every copy goes through, and the ticket outline. Positions and sizes come from fixed
// factors, never from font metrics; barcodes, 2D codes and graphics are drawn as stand-in
// shapes.

namespace ombrel::preview {

using model::FieldKind;

namespace {

// Surface units per printer dot: 72 × 1.54 / 203 and 72 × 1.54 / 305.
constexpr double kDotScale200 = 0.5462068965517242;
constexpr double kDotScale300 = 0.3635409836065574;
constexpr double kResolutionRatio300 = 0.6666666666666666;

constexpr double kTurnLeft = -1.570795;
constexpr double kTurnRight = 1.570795;
constexpr double kUpsideDown = 3.14159;

constexpr std::uint32_t kOutlineColour = 0xFF0000;
constexpr double kOutlinePen = 5;
constexpr std::uint32_t kTwoDColour = 0x000000;
constexpr double kTwoDTransparency = 6;
constexpr std::uint32_t kGraphicColour = 0x008888;
constexpr double kGraphicTransparency = 60;

bool is(std::string_view text, std::string_view name)
{
    return model::equalsIgnoreCase(text, name);
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return model::startsWithIgnoreCase(text, prefix);
}

// One "X" for every step-th character of the message, and one more: 8 characters give
// 9 "X" at step 1 and 5 at step 2.
std::string xString(std::string_view msg, std::size_t step)
{
    return std::string(characterCount(msg) / step + 1, 'X');
}

// The length a graphic header field stands for. A negative 32-bit value (the height of a
// top-down BMP) read without its sign arrives as 2^32 minus the length and is taken back;
// a value no 32-bit header can hold counts as 0, so its block collapses.
std::int64_t graphicLength(std::int64_t value)
{
    constexpr std::int64_t k2To31 = std::int64_t{1} << 31;
    constexpr std::int64_t k2To32 = std::int64_t{1} << 32;
    if (value < 0)
        value = value == std::numeric_limits<std::int64_t>::min() ? k2To32 : -value;
    if (value >= k2To31 && value < k2To32)
        value = k2To32 - value;
    return value < k2To31 ? value : 0;
}

bool isDrawableScale(double scale)
{
    return std::isfinite(scale) && scale != 0;
}

} // namespace

struct PreviewRenderer::RowFacts
{
    // The texts they were worked out from.
    std::string font, rot, width_text, height_text, sd_text;

    double width = 0;
    double height = 0;
    bool scaled_down = false;
    double scale_down = 1; // 1 / the scale-down
    const model::Symbology* symbology = nullptr;
    const model::ScreenFont* resident = nullptr; // the screen font of a resident font
    const model::ScreenFont* scalable = nullptr; // the screen face of a scalable font
    bool rtf_name = false;                       // begins with "RTF"
    bool r_name = false;                         // begins with "R"
    bool unturned = false, left = false, right = false, upside_down = false;

    bool holds(const model::FieldRow& row) const
    {
        return font == row.font && rot == row.rot && width_text == row.width &&
               height_text == row.height && sd_text == row.sd;
    }
};

const PreviewRenderer::RowFacts& PreviewRenderer::factsOf(const generator::FieldDrawing& field)
{
    const auto index = static_cast<std::size_t>(field.index);
    if (facts_.size() <= index)
        facts_.resize(index + 1);
    std::unique_ptr<RowFacts>& kept = facts_[index];
    const model::FieldRow& row = field.row;
    if (kept && kept->holds(row))
        return *kept;
    if (!kept)
        kept = std::make_unique<RowFacts>();
    RowFacts& f = *kept;
    f.font = row.font;
    f.rot = row.rot;
    f.width_text = row.width;
    f.height_text = row.height;
    f.sd_text = row.sd;
    f.width = model::numericValue(row.width);
    f.height = model::numericValue(row.height);
    f.scaled_down = !row.sd.empty();
    f.scale_down = f.scaled_down ? 1 / model::numericValue(row.sd) : 1;
    const model::FontEntry* entry = model::findFont(row.font);
    f.symbology = entry != nullptr ? entry->symbology : nullptr;
    f.resident = entry != nullptr && entry->resident ? &entry->screen : nullptr;
    f.scalable =
        entry != nullptr && entry->kind == FieldKind::ScalableText ? &entry->screen : nullptr;
    f.rtf_name = startsWith(row.font, "RTF");
    f.r_name = startsWith(row.font, "R");
    const std::optional<model::Rotation> rotation = model::rotationOfText(row.rot);
    f.unturned = rotation == model::Rotation::None;
    f.left = rotation == model::Rotation::Left;
    f.right = rotation == model::Rotation::Right;
    f.upside_down = rotation == model::Rotation::UpsideDown;
    return f;
}

PreviewRenderer::~PreviewRenderer() = default;

const std::string& PreviewRenderer::encodedText(const generator::FieldDrawing& field)
{
    const auto index = static_cast<std::size_t>(field.index);
    if (encoded_.size() <= index)
        encoded_.resize(index + 1);
    KeptText& kept = encoded_[index];
    if (!kept.known || kept.from != field.printed_text) {
        kept.from = field.printed_text;
        kept.text = encodeText(field.printed_text, encoding_);
        kept.known = true;
    }
    return kept.text;
}

PreviewRenderer::PreviewRenderer(GraphicsSurface& surface, const model::TicketLayout& layout)
    : surface_(surface), layout_(layout)
{
    beginPass();
}

void PreviewRenderer::beginPass()
{
    shape_ = TextShape{};
    shape_.horizontal_alignment = Alignment::Left;
    shape_.vertical_alignment = Alignment::Centre;

    // Exactly "200" or "300"; any other resolution text puts every field on the origin.
    dot_scale_ = is(layout_.dpi, "200") ? kDotScale200 : is(layout_.dpi, "300") ? kDotScale300 : 0;
    resolution_ratio_ = is(layout_.dpi, "200")   ? 1
                        : is(layout_.dpi, "300") ? kResolutionRatio300
                                                 : 0;

    encoding_ = previewEncoding(layout_.encoding);
    shape_.encoding = encoding_;
    graphic_width_ = graphicLength(layout_.gwidth);
    graphic_height_ = graphicLength(layout_.gheight);

    font_size_ = 0;
    sx_ = 0;
    sy_ = 0;
    copy_ = -1;
}

void PreviewRenderer::drawField(const generator::FieldDrawing& field)
{
    if (field.copy != copy_) {
        copy_ = field.copy;
        surface_.beginCopy(copy_);
    }
    const model::FieldRow& row = field.row;
    const RowFacts& facts = factsOf(field);
    const double width = facts.width;
    const double height = facts.height;
    const auto setScale = [this](double horizontal, double vertical) {
        surface_.setHorizontalScale(horizontal);
        surface_.setVerticalScale(vertical);
    };

    // F1: the text shape starts every field in plain "menlo" with no text; its rotation
    // and the font size carry over.
    shape_.face = "menlo";
    shape_.bold = false;
    shape_.italic = false;
    shape_.text.clear();

    // F2, F3: a barcode shows a row of "X" as long as its message, in size 4.
    const model::Symbology* symbology = facts.symbology;
    if (field.kind == FieldKind::Barcode && symbology != nullptr) {
        font_size_ = 4;
        const auto index = static_cast<std::size_t>(field.index);
        if (x_strings_.size() <= index)
            x_strings_.resize(index + 1);
        KeptText& x = x_strings_[index];
        if (!x.known || x.from != field.msg_before) {
            x.from = field.msg_before;
            x.text = xString(field.msg_before, symbology->x_step);
            x.known = true;
        }
        shape_.text = x.text;
    } else if (field.kind == FieldKind::ScalableText) {
        sx_ = 1;
        sy_ = 1;
        setScale(1, 1);
    }

    // F4: everything but the "RTF" names is stretched by its multipliers. An unlisted
    // "RTF..." text keeps the previous field's sx and sy.
    if (!facts.rtf_name) {
        sx_ = width;
        sy_ = height;
        setScale(sx_, sy_);
    }

    // F5: a quarter turn exchanges the stretches; a barcode's surface scale turns with it.
    const bool sideways = facts.left || facts.right;
    if (facts.unturned) {
        shape_.rotation = 0;
    } else if (sideways) {
        shape_.rotation = facts.left ? kTurnLeft : kTurnRight;
        if (field.kind == FieldKind::Barcode)
            setScale(height, width);
        std::swap(sx_, sy_);
    } else if (facts.upside_down) {
        shape_.rotation = kUpsideDown;
    }

    // F6: the scale-down divides the stretch. "0" makes it infinite, and such a text is
    // not drawn (F11).
    if (facts.scaled_down) {
        sx_ *= facts.scale_down;
        sy_ *= facts.scale_down;
    }

    // F7: the screen font standing in for the printer font.
    if (const model::ScreenFont* resident = facts.resident) {
        shape_.face = resident->face;
        shape_.bold = resident->bold;
        shape_.italic = resident->italic;
        font_size_ = resident->size;
        setScale(sx_ * resident->horizontal, sy_ * resident->vertical);
    } else if (const model::ScreenFont* scalable = facts.scalable) {
        shape_.face = scalable->face;
        shape_.bold = scalable->bold;
        shape_.italic = scalable->italic;
    } else if (field.kind == FieldKind::Barcode && symbology != nullptr) {
        // Along the barcode's length: across the surface, or down it when turned ("L").
        if (sideways) {
            const double base =
                symbology->stretch_from_field_scale ? sy_ : surface_.verticalScale();
            surface_.setVerticalScale(base * symbology->stretch);
        } else {
            const double base =
                symbology->stretch_from_field_scale ? sx_ : surface_.horizontalScale();
            surface_.setHorizontalScale(base * symbology->stretch);
        }
    }

    // F8: fonts named "R..." take their size from the height and a fixed stretch.
    if (facts.r_name) {
        font_size_ = model::truncateToInteger(height);
        setScale(sx_ * 1.48, sy_ * 1.36);
    }

    // F9: texts show the field text of this copy in the preview's encoding.
    if (field.kind == FieldKind::PlainText || field.kind == FieldKind::ScalableText)
        shape_.text = encodedText(field);

    // F10: 2D codes and graphics are shown as translucent blocks.
    drawPlaceholder(field, symbology);

    // F11: the anchor is placed in surface units, so it is divided by the scale under which
    // the glyphs are stretched. A scale of 0 or an infinite one (a width or height of "0",
    // a scale-down of "0") leaves the text out.
    const double x = row.column * 0.97 * dot_scale_;
    const double y = row.row * 0.999 * 0.98 * dot_scale_;
    shape_.size = static_cast<double>(font_size_);
    const double sx = surface_.horizontalScale();
    const double sy = surface_.verticalScale();
    if (isDrawableScale(sx) && isDrawableScale(sy))
        surface_.drawTextShape(shape_, x / sx, y / sy);
    setScale(1, 1);
}

// Drawn under the surface scale of F4, so the field's multipliers stretch the block and
// its position alike. The transparency stays in force for later fields and the outline.
void PreviewRenderer::drawPlaceholder(const generator::FieldDrawing& field,
                                      const model::Symbology* symbology)
{
    const double x = field.row.column * 0.97 * dot_scale_;
    const double y = field.row.row * 0.999 * dot_scale_;
    const double r = resolution_ratio_;

    if (field.kind == FieldKind::TwoD && symbology != nullptr) {
        const double m = symbology->module;
        // The pen takes the module factor as a whole number, fraction dropped: "QR6" gets
        // the pen of "QR4".
        const double wholeModule = static_cast<int>(m);
        const double side = r * 0.999 * 180 * m / 1.86;
        surface_.setColour(kTwoDColour);
        surface_.setTransparency(kTwoDTransparency);
        surface_.setPenWidth(r * 0.999 * (wholeModule * 30));
        surface_.drawRectangle(x, y, side, side);
    } else if (field.kind == FieldKind::Graphics) {
        const double p =
            std::floor(static_cast<double>(std::min(graphic_width_, graphic_height_)) * 0.5);
        surface_.setColour(kGraphicColour);
        surface_.setTransparency(kGraphicTransparency);
        surface_.setPenWidth(r * 0.999 * p);
        surface_.drawRectangle(x, y, r * 0.999 * static_cast<double>(graphic_width_) / 1.86,
                               r * 0.999 * static_cast<double>(graphic_height_) / 1.86);
    }
}

// The fields of a copy are drawn from what the pass hands over and the state the copy before
// left; a copy that repeats the last one draws the same calls.
bool PreviewRenderer::leaveOutRepeats(std::int64_t copies)
{
    return surface_.leaveOutRepeats(copies);
}

// Red, pen 5, at scale 1 by 1, in whatever transparency the last placeholder left.
void PreviewRenderer::drawOutline()
{
    surface_.endCopies();
    surface_.setColour(kOutlineColour);
    surface_.setPenWidth(kOutlinePen);
    surface_.drawRectangle(0, 0, model::numericValue(layout_.tlength) * 0.999 * 72 * 1.52,
                           model::numericValue(layout_.twidth) * 0.999 * 72 * 1.54);
}

} // namespace ombrel::preview
