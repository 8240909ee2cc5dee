#include "generation_pass.h"

#include "field_text.h"
#include "serial_text.h"
#include "symbology.h"

#include "model/keyword.h"
#include "model/numeric_value.h"
#include "model/rotation.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ombrel::generator {

namespace {

using model::equalsIgnoreCase;
using model::FieldKind;
using model::FieldRow;

constexpr std::string_view kSingleSize = "<HW1,1>";

// What the printer is assumed to have in force, and the pieces later lines repeat. The
// views point into the pass's prepared rows or at constants, which outlive the state.
struct GeneratorState
{
    // Reset at the start of every copy.
    std::string_view rotation = model::rotationCommand(model::Rotation::None);
    std::string_view size = kSingleSize;
    std::string_view font_name;
    // Carried through the whole pass, later copies included.
    std::string_view font_piece;
    std::string_view scale_down_piece;

    void startCopy()
    {
        rotation = model::rotationCommand(model::Rotation::None);
        size = kSingleSize;
        font_name = {};
    }
};

// The parts of a row's line that are the same in every copy of the pass.
struct PreparedRow
{
    FieldKind kind = FieldKind::PlainText;
    bool resident_font = false;                  // one of the listed F fonts
    const model::Symbology* symbology = nullptr; // barcodes and 2D codes
    std::string size_command;                    // "<HW" h "," w ">" or "<X" w ">"
    std::string_view rotation;                   // empty: the rotation in force stays
    std::string font_command;                    // "<F3>" or "<RTF1,12>"
    std::string scale_down;                      // "<SD" sd ">", empty when sd is empty
    std::string position;                        // "<RC" row "," column ">"
    std::string graphic_position;                // "<SP" row "," column ">"
    std::string barcode_start;                   // start, orientation letter, height, prefix
    bool counter = false;                        // the message ends in "~"
    double counter_base = 0;
    bool increments = false; // inc reads as a number other than 0
    std::int64_t increment = 0;
    SerialText serial; // the message cut at its ${serial}s
};

// Builds the lines of every field of every copy; owns the generator state of one pass.
class Pass
{
public:
    Pass(const model::TicketLayout& layout, PassResult& result, PassSink* sink,
         const PassOptions& options)
        : layout_(layout), result_(result), sink_(sink), options_(options)
    {
        std::copy_n(layout.rows.begin(), model::kGeneratedRowCount, rows_.begin());
    }

    void run(std::int64_t copies, std::int64_t first_copy)
    {
        if (copies <= 0)
            return;
        // Without counters and increments every copy prints the same texts. The state a
        // copy leaves for the next one is then the same after every copy, so from the
        // second copy on each copy repeats the one before it byte for byte.
        bool copies_repeat = true;
        for (int x = 0; x < model::kGeneratedRowCount; ++x) {
            prepareRow(x);
            copies_repeat = copies_repeat && !prepared_[x].counter && !prepared_[x].increments &&
                            !prepared_[x].serial.numbered();
        }
        first_copy_ = first_copy;
        for (std::int64_t n = 0; n < copies; ++n) {
            if (n >= 2 && copies_repeat &&
                (sink_ == nullptr || sink_->leaveOutRepeats(copies - n))) {
                repeatLastCopy(copies - n);
                return;
            }
            const std::int64_t k = model::saturatingAdd(first_copy, n);
            last_copy_ = result_.hcode.size();
            for (int x = 0; x < model::kGeneratedRowCount; ++x)
                generateField(x, k);
            result_.print_info.endTicket();
            state_.startCopy();
            if (n == 0 && !copies_repeat)
                reserveForCopies(copies);
        }
        result_.hcode_last_copy = last_copy_;
    }

    void collectWriteBacks()
    {
        for (int x = 0; x < model::kGeneratedRowCount; ++x) {
            if (heightWritten_[x])
                result_.write_backs.push_back({x, WriteBack::Member::Height, rows_[x].height});
            if (msgWritten_[x])
                result_.write_backs.push_back({x, WriteBack::Member::Msg, rows_[x].msg});
        }
    }

private:
    void prepareRow(int x)
    {
        FieldRow& row = rows_[x];
        PreparedRow& p = prepared_[x];
        const model::FontEntry* font = model::findFont(row.font);
        p.kind = font != nullptr ? font->kind : FieldKind::PlainText;
        p.resident_font = font != nullptr && font->resident;
        if (p.kind == FieldKind::ScalableText && row.height.empty()) {
            // A scalable font needs a height: the row gets "1", in its first copy already.
            row.height = "1";
            heightWritten_[x] = true;
        }

        const std::string numbers =
            std::to_string(row.row) + "," + std::to_string(row.column) + ">";
        p.position = "<RC" + numbers;
        p.graphic_position = "<SP" + numbers;
        // A text that names no rotation keeps the one in force: no command, no orientation.
        const std::optional<model::Rotation> rotation = model::rotationOfText(row.rot);
        p.rotation = rotation ? model::rotationCommand(*rotation) : std::string_view();
        if (!row.sd.empty())
            p.scale_down = "<SD" + row.sd + ">";

        if (p.resident_font) {
            p.font_command = "<" + row.font + ">";
            p.size_command = "<HW" + row.height + "," + row.width + ">";
        } else if (p.kind == FieldKind::ScalableText) {
            p.font_command = "<" + row.font + "," + row.height + ">";
        } else if (p.kind == FieldKind::Barcode || p.kind == FieldKind::TwoD) {
            p.symbology = font->symbology;
            p.size_command = "<X" + row.width + ">";
            p.barcode_start.assign(p.symbology->start);
            if (p.kind == FieldKind::Barcode)
                p.barcode_start.append(rotation ? model::orientationLetter(*rotation) : "")
                    .append(row.height);
            p.barcode_start.append(p.symbology->prefix);
        }

        p.counter = isCopyCounter(row.msg);
        p.counter_base = model::numericValue(row.msg);
        p.increments = model::numericValue(row.inc) != 0;
        p.increment = model::integerValue(row.inc);
        p.serial = SerialText(row.msg);
    }

    // The last copy again, `times` over: the job holds it once, and the command text too
    // when the caller asked for that.
    void repeatLastCopy(std::int64_t times)
    {
        result_.print_info.repeatLastTicket(static_cast<std::size_t>(times));
        result_.hcode_last_copy = last_copy_;
        if (options_.fold_command_text_repeats) {
            result_.hcode_repeats = times;
            return;
        }
        const std::string copy = result_.hcode.substr(last_copy_);
        result_.hcode.reserve(result_.hcode.size() + copy.size() * static_cast<std::size_t>(times));
        for (std::int64_t n = 0; n < times; ++n)
            result_.hcode.append(copy);
        result_.hcode_last_copy = result_.hcode.size() - copy.size();
    }

    // After the first copy the size of the rest is known closely enough: reserving it
    // spares the repeated growth of two texts that reach megabytes at high copy counts.
    void reserveForCopies(std::int64_t copies)
    {
        const auto remaining = static_cast<std::size_t>(copies - 1);
        result_.hcode.reserve(result_.hcode.size() * (remaining + 1));
        if (result_.print_info.pieces().size() == 1)
            result_.print_info.reserveText(result_.print_info.size() * remaining);
    }

    void generateField(int x, std::int64_t k)
    {
        FieldRow& row = rows_[x];
        const PreparedRow& p = prepared_[x];
        if (sink_ != nullptr)
            msgBefore_ = row.msg;

        // Font and size: a command goes out only when it differs from the one in force.
        const std::string_view sizeBefore = state_.size;
        if (p.resident_font) {
            state_.font_piece =
                equalsIgnoreCase(row.font, state_.font_name) ? std::string_view() : p.font_command;
            state_.font_name = row.font;
            state_.size = p.size_command;
        } else if (p.kind == FieldKind::ScalableText) {
            state_.font_piece = p.font_command;
        } else if (p.symbology != nullptr) {
            state_.size = p.size_command;
        }
        const std::string_view sizePiece =
            equalsIgnoreCase(state_.size, sizeBefore) ? std::string_view() : state_.size;

        const std::string_view rotationBefore = state_.rotation;
        if (!p.rotation.empty())
            state_.rotation = p.rotation;
        const std::string_view rotationPiece =
            state_.rotation == rotationBefore ? std::string_view() : state_.rotation;

        fieldText(x, k);
        if (p.kind == FieldKind::Barcode)
            printed_ = barcodeData(*p.symbology, printed_);

        if (!p.scale_down.empty())
            state_.scale_down_piece = p.scale_down;

        composeLine(p, sizePiece, rotationPiece);
        result_.print_info.appendText(line_);
        if (p.kind == FieldKind::Graphics)
            result_.print_info.appendGraphic(layout_.graphics[x]);
        else
            result_.hcode.append(line_);

        if (sink_ != nullptr)
            sink_->drawField({x, p.kind, row, printed_, msgBefore_, k, line_});
    }

    // The text a field prints in copy k: a "~" counter, the message increased once per copy
    // after the first, which is written back into the row, or the message with copy k's
    // serial number in it.
    void fieldText(int x, std::int64_t k)
    {
        FieldRow& row = rows_[x];
        const PreparedRow& p = prepared_[x];
        if (p.counter) {
            printed_ = counterText(p.counter_base, k);
            return;
        }
        if (k >= 1 && p.increments) {
            // A pass that starts further on takes its first copy's value in one step, as if
            // the copies before it had been generated.
            const std::int64_t value =
                k == first_copy_ ? incrementedValue(row.msg, p.increment, k)
                                 : model::saturatingAdd(p.increment, model::integerValue(row.msg));
            row.msg = std::to_string(value);
            msgWritten_[x] = true;
            printed_ = row.msg;
            return;
        }
        if (p.serial.numbered())
            p.serial.printInto(printed_, layout_.serial.numberOf(k));
        else
            printed_ = row.msg;
    }

    void composeLine(const PreparedRow& p, std::string_view sizePiece,
                     std::string_view rotationPiece)
    {
        line_.clear();
        switch (p.kind) {
        case FieldKind::PlainText:
            line_.append(rotationPiece).append(p.position).append(sizePiece);
            line_.append(state_.font_piece).append(state_.scale_down_piece).append(printed_);
            break;
        case FieldKind::ScalableText:
            line_.append(rotationPiece).append(p.position).append(state_.font_piece);
            line_.append(printed_);
            break;
        case FieldKind::Barcode:
            line_.append(p.position).append(sizePiece).append(rotationPiece);
            line_.append(p.barcode_start).append(printed_).append(p.symbology->suffix);
            break;
        case FieldKind::TwoD:
            line_.append(p.position).append(sizePiece).append(p.barcode_start);
            line_.append(printed_).append(p.symbology->suffix);
            break;
        case FieldKind::Graphics:
            line_.append(p.position).append(rotationPiece).append(p.graphic_position);
            break;
        }
    }

    const model::TicketLayout& layout_;
    PassResult& result_;
    PassSink* sink_;
    const PassOptions& options_;
    GeneratorState state_;
    std::array<FieldRow, model::kGeneratedRowCount> rows_;
    std::array<PreparedRow, model::kGeneratedRowCount> prepared_;
    std::array<bool, model::kGeneratedRowCount> msgWritten_{};
    std::array<bool, model::kGeneratedRowCount> heightWritten_{};
    std::int64_t first_copy_ = 0;
    std::size_t last_copy_ = 0; // where the last copy's command text begins
    std::string msgBefore_;
    std::string printed_;
    std::string line_;
};

} // namespace

// Copies k = 0, 1, 2 ... while k <= n - 1, for n the number the copies text begins with.
std::int64_t requestedCopies(std::string_view copies)
{
    const double n = model::numericValue(copies);
    if (!(n >= 1))
        return 0;
    return model::saturatingAdd(model::truncateToInteger(std::floor(n - 1)), 1);
}

std::string unfoldedCommandText(const PassResult& result)
{
    const std::string_view copy = std::string_view(result.hcode).substr(result.hcode_last_copy);
    std::string text;
    text.reserve(result.hcode.size() +
                 copy.size() * static_cast<std::size_t>(result.hcode_repeats));
    text.append(result.hcode);
    for (std::int64_t n = 0; n < result.hcode_repeats; ++n)
        text.append(copy);
    return text;
}

PassResult runGenerationPass(const model::TicketLayout& layout, PassSink* sink,
                             const PassOptions& options)
{
    PassResult result;
    result.copies_requested = requestedCopies(layout.copies);
    result.copies_generated = std::min(result.copies_requested, kMaxCopies);

    if (sink != nullptr)
        sink->beginPass();
    Pass pass(layout, result, sink, options);
    pass.run(result.copies_generated, std::max<std::int64_t>(options.first_copy, 0));
    pass.collectWriteBacks();
    if (sink != nullptr)
        sink->drawOutline();
    return result;
}

} // namespace ombrel::generator
