/*
 * Reads a job in pieces of any size and hands each finished ticket to the handler. feed appends
 * bytes to pending_ and process runs a mode machine over them: text and commands, the data of a
 * barcode or 2D code, or the raw bytes of a graphic download, each step returning where it stopped
 * and whether it must wait for more. Text is gathered in text_ and flushed as one TextRun whenever
 * a command runs, so each run keeps the style and placement in force before that command. Each
 * "<p>" hands over ticket_ and resets the printer state; finish must follow the last feed to
 * decide a trailing ticket, a half-read command or unfinished data.
 */
#include "job_reader.h"

#include "barcode_data.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace ombrel::jobreader {

namespace {

bool isLineSpace(char c)
{
    // Carriage return, line feed and tab are dropped silently; every other control byte is dropped
    // with a warning.
    return c == '\r' || c == '\n' || c == '\t';
}

bool isControl(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

std::string hexByte(char c)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned char>(c));
    return text;
}

std::string_view nameOf(const model::FontEntry* entry)
{
    return entry != nullptr ? entry->name : std::string_view("?");
}

} // namespace

JobReader::JobReader(TicketHandler handler, ReaderLimits limits)
    : handler_(std::move(handler)), limits_(limits)
{
    // Puts the reader in the state every ticket begins in: font F2, no rotation, position 0,0, bar
    // width 1.
    resetTicket(0);
}

void JobReader::feed(std::string_view bytes)
{
    pending_.append(bytes);
    process(false);
}

void JobReader::finish()
{
    process(true);
    const Offset end = offset();
    // process(true) has taken every byte, so a download still under way cannot complete; the count
    // shown is the bytes that did arrive.
    if (mode_ == Mode::GraphicData) {
        warn(graphic_offset_, "graphic download announces " + std::to_string(graphic_length_) +
                                  " bytes but the job ends after " +
                                  std::to_string(graphic_length_ - graphic_left_) +
                                  " of them; not drawn");
        mode_ = Mode::Commands;
    }
    flushText();
    // Only a command or text with a non-space character sets has_content_, so blanks or line ends
    // after the last "<p>" hand over no empty ticket.
    if (has_content_) {
        warn(end, "the job ended before this ticket's <p>; printed as far as it came");
        printTicket(end, false);
    }
    pending_.clear();
    pending_begin_ = 0;
    tickets_ = 0;
    resetTicket(0);
}

void JobReader::process(bool ending)
{
    std::size_t i = 0;
    bool wait = false;
    // Each step stops on a mode change or for want of bytes; the loop passes control to the next
    // mode until one waits or the bytes are used up.
    while (!wait) {
        switch (mode_) {
        case Mode::Commands:
            i = readCommands(i, ending, wait);
            break;
        case Mode::CodeData:
            i = readCodeData(i, ending, wait);
            break;
        case Mode::GraphicData:
            i = readGraphicData(i);
            break;
        }
        // Code data is checked even with no byte left: the job's end decides it.
        if (i >= pending_.size() && mode_ != Mode::CodeData)
            break;
    }
    // Consumed bytes are dropped while pending_begin_ keeps every offset counted from the job's
    // start.
    pending_.erase(0, i);
    pending_begin_ += i;
}

std::size_t JobReader::readCommands(std::size_t i, bool ending, bool& wait)
{
    while (i < pending_.size()) {
        const char c = pending_[i];
        if (c == '<') {
            const std::optional<std::size_t> next = readCommand(i, ending);
            if (!next) {
                wait = true;
                return i;
            }
            i = *next;
            if (mode_ != Mode::Commands)
                return i;
            continue;
        }
        if (isControl(c)) {
            if (!isLineSpace(c))
                warn(offsetOf(i), "control byte " + hexByte(c) + " is not printable; left out");
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        // A text piece ends at the next "<" or control byte, or at the end of what has arrived;
        // the rest of a line coming in the next feed becomes a piece of its own.
        while (end < pending_.size() && pending_[end] != '<' && !isControl(pending_[end]))
            ++end;
        appendText(std::string_view(pending_).substr(i, end - i), offsetOf(i));
        i = end;
    }
    return i;
}

std::optional<std::size_t> JobReader::readCommand(std::size_t i, bool ending)
{
    const std::string_view rest = std::string_view(pending_).substr(i + 1);
    // At most command_length + 1 bytes after "<" are searched, so with the default 40 a body of up
    // to 40 bytes is found and a longer one is not.
    const std::size_t searched = std::min(rest.size(), limits_.command_length + 1);
    const std::size_t close = rest.substr(0, searched).find('>');
    const std::size_t reopen = rest.substr(0, searched).find('<');
    // A "<" before any ">" means this "<" opened nothing: in "<ab<p>" the first "<" becomes text
    // and "ab<p>" is read again from the next byte.
    if (close == std::string_view::npos || reopen < close) {
        // Waiting only makes sense while the window is not yet full, no "<" has come, and more
        // bytes can still arrive.
        if (reopen == std::string_view::npos && searched < limits_.command_length + 1 && !ending)
            return std::nullopt; // the command may still be arriving
        warn(offsetOf(i), "\"<\" opens no command (no \">\" follows it within " +
                              std::to_string(limits_.command_length) + " bytes); printed as text");
        appendText("<", offsetOf(i));
        return i + 1;
    }

    const std::string_view body = rest.substr(0, close);
    // One past the ">": "<p>" at i gives close 1 and next i + 3.
    const std::size_t next = i + 1 + close + 1;
    Command c = parseCommand(body);
    // "<f3>" is the interleaved 2 of 5 start when its data mark follows, else the resident
    // font F3 typed in lower case.
    if (auto* start = std::get_if<command::StartBarcode>(&c)) {
        const model::FontEntry* font = model::findFont(body);
        if (font != nullptr && font->resident) {
            // The byte after the command decides, so the reader waits for it unless the job has
            // ended.
            if (next >= pending_.size() && !ending)
                return std::nullopt;
            const std::string_view opening = dataOpening(*start->symbology->symbology);
            // Without the symbology's data opening right after it, "<f3>" is the resident font; a
            // job that ends right after the command also reads it as the font.
            if (next >= pending_.size() ||
                !std::string_view(pending_).substr(next).starts_with(opening))
                c = command::SetResidentFont{font};
        }
    }
    run(c, offsetOf(i), next);
    return next;
}

void JobReader::run(const Command& c, Offset at, std::size_t next)
{
    // Text gathered before this command is drawn with the style and position in force before it;
    // has_content_ is set even by commands that draw nothing.
    flushText();
    has_content_ = true;
    std::visit(
        [&](const auto& cmd) {
            using T = std::decay_t<decltype(cmd)>;
            if constexpr (std::is_same_v<T, command::Print>) {
                // The ticket ends just past "<p>", and the next ticket begins at that same offset.
                printTicket(offsetOf(next), true);
                resetTicket(offsetOf(next));
            } else if constexpr (std::is_same_v<T, command::SetPosition>) {
                position_ = cmd.at;
                position_offset_ = at;
                // Text after a new position starts a run of its own instead of continuing the last
                // one.
                text_continues_ = false;
            } else if constexpr (std::is_same_v<T, command::SetGraphicPosition>) {
                graphic_position_ = cmd.at;
                graphic_position_offset_ = at;
                graphic_positioned_ = true;
            } else if constexpr (std::is_same_v<T, command::SetRotation>) {
                rotation_ = cmd.rotation;
            } else if constexpr (std::is_same_v<T, command::SetSize>) {
                style_.height = cmd.height;
                style_.width = cmd.width;
            } else if constexpr (std::is_same_v<T, command::SetResidentFont>) {
                style_.font = cmd.font;
            } else if constexpr (std::is_same_v<T, command::SetScalableFont>) {
                style_.font = cmd.font;
                style_.size = cmd.size;
            } else if constexpr (std::is_same_v<T, command::SetScaleDown>) {
                style_.scale_down = cmd.factor;
            } else if constexpr (std::is_same_v<T, command::SetBarWidth>) {
                bar_width_ = cmd.dots;
            } else if constexpr (std::is_same_v<T, command::StartBarcode>) {
                if (cmd.height_missing)
                    warn(at, "barcode start of " + std::string(nameOf(cmd.symbology)) +
                                 " gives no height; drawn with height 0");
                startCode(cmd.symbology, cmd.height, cmd.orientation, at);
            } else if constexpr (std::is_same_v<T, command::StartTwoD>) {
                startCode(cmd.symbology, 0, 0, at);
            } else if constexpr (std::is_same_v<T, command::SetGraphicFormat>) {
                graphic_format_ = cmd.format;
            } else if constexpr (std::is_same_v<T, command::StartGraphic>) {
                startGraphic(cmd.length, at);
            } else if constexpr (std::is_same_v<T, command::Unreadable>) {
                warn(at, cmd.reason + "; skipped");
            }
        },
        c);
}

void JobReader::startCode(const model::FontEntry* symbology, int height, char orientation,
                          Offset at)
{
    // The code's placement and bar width are fixed at its start command; its data is filled in
    // only once the closing mark has arrived in readCodeData.
    code_ = Code{placement(), symbology, {}, bar_width_, height, orientation};
    code_offset_ = at;
    mode_ = Mode::CodeData;
}

std::size_t JobReader::readCodeData(std::size_t i, bool ending, bool& wait)
{
    const model::Symbology& symbology = *code_.symbology->symbology;
    const std::string name(code_.symbology->name);
    const std::string_view rest = std::string_view(pending_).substr(i);
    const std::string_view opening = dataOpening(symbology);
    const std::string_view closing = dataClosing(symbology);
    const std::size_t limit =
        code_.symbology->kind == model::FieldKind::TwoD ? limits_.two_d_data : limits_.barcode_data;

    // Even with no byte left the data opening must be waited for, which is why process keeps
    // looping in this mode.
    if (rest.size() < opening.size() && !ending) {
        wait = true;
        return i;
    }
    // On a wrong opening the code is dropped and i is not moved, so the same bytes are read again
    // as text and commands.
    if (!rest.starts_with(opening)) {
        warn(offsetOf(i),
             name + " data does not begin with \"" + std::string(opening) + "\"; nothing drawn");
        mode_ = Mode::Commands;
        return i;
    }
    const std::string_view data = rest.substr(opening.size());
    // The closing mark is searched for within limit data bytes plus the mark itself: with a
    // barcode limit of 128 the mark may begin at any of the first 129 positions of the data, 0 to
    // 128.
    const std::size_t searched = std::min(data.size(), limit + closing.size());
    const std::size_t close = data.substr(0, searched).find(closing);
    if (close == std::string_view::npos) {
        if (searched < limit + closing.size() && !ending) {
            wait = true;
            return i;
        }
        warn(offsetOf(i),
             name + " data has no closing \"" + std::string(closing) + "\" " +
                 (ending && searched < limit ? std::string("before the job ends")
                                             : "within " + std::to_string(limit) + " bytes") +
                 "; nothing drawn, the bytes after the start read as text");
        mode_ = Mode::Commands;
        return i;
    }

    // Badly framed data is not refused: it is kept without its guard marks, with a warning.
    UnframedData unframed = unframeData(symbology, data.substr(0, close));
    if (!unframed.well_framed)
        warn(offsetOf(i), name + " data is not framed by its guard marks as J, six characters, "
                                 "K, six characters, L; read without them");
    code_.data = std::move(unframed.data);
    const std::size_t bytes = code_.data.size();
    addDrawing(code_offset_, std::move(code_), bytes);
    mode_ = Mode::Commands;
    return i + opening.size() + close + closing.size();
}

void JobReader::startGraphic(std::uint64_t length, Offset at)
{
    graphic_length_ = length;
    graphic_left_ = length;
    graphic_offset_ = at;
    graphic_kept_ = false;
    // Each refusal still switches to GraphicData below, so the announced number of bytes is read
    // and thrown away instead of being taken for text.
    if (!graphic_format_) {
        warn(at, "graphic download of " + std::to_string(length) +
                     " bytes has no <bmp> or <pcx> before it; its bytes are skipped");
    } else if (length > limits_.graphic) {
        warn(at, "graphic download of " + std::to_string(length) + " bytes is larger than " +
                     std::to_string(limits_.graphic) + " bytes; its bytes are skipped");
    } else if (kept_bytes_ + length > limits_.ticket_bytes) {
        warn(at, "the ticket holds more than " + std::to_string(limits_.ticket_bytes) +
                     " bytes of text, data and graphics; this graphic's bytes are skipped");
    } else {
        graphic_kept_ = true;
        Placement where = placement();
        // The graphic takes its own "<SP>" position but the text's rotation.
        if (graphic_positioned_) {
            where.at = graphic_position_;
            where.position_offset = graphic_position_offset_;
        } else {
            warn(at, "graphic download has no <SP> position before it; placed at the text "
                     "position");
        }
        graphic_ = Graphic{where, *graphic_format_, {}};
        graphic_.bytes.reserve(static_cast<std::size_t>(length));
    }
    // A format holds for one download only: the next download needs its own "<bmp>" or "<pcx>".
    graphic_format_.reset();
    mode_ = Mode::GraphicData;
}

std::size_t JobReader::readGraphicData(std::size_t i)
{
    // Takes what has arrived, up to what the download still lacks, so one download may span many
    // feeds.
    const std::size_t take =
        static_cast<std::size_t>(std::min<std::uint64_t>(graphic_left_, pending_.size() - i));
    if (graphic_kept_)
        graphic_.bytes.append(pending_, i, take);
    graphic_left_ -= take;
    if (graphic_left_ == 0) {
        if (graphic_kept_) {
            const std::size_t bytes = graphic_.bytes.size();
            addDrawing(graphic_offset_, std::move(graphic_), bytes);
        }
        mode_ = Mode::Commands;
    }
    return i + take;
}

void JobReader::appendText(std::string_view text, Offset at)
{
    has_content_ = has_content_ || text.find_first_not_of(' ') != std::string_view::npos;
    // What fits is kept and the rest left out at the same byte however the text arrives: in
    // one piece or in many.
    const std::size_t held = kept_bytes_ + text_.size();
    // Room left in the ticket after kept drawings and the text gathered so far: with a limit of
    // 10, 8 bytes held and 5 arriving, 2 are kept and the warning points at the third.
    const std::size_t room = held < limits_.ticket_bytes ? limits_.ticket_bytes - held : 0;
    const std::string_view kept = text.substr(0, std::min(room, text.size()));
    if (!kept.empty()) {
        // The run's offset is that of its first kept byte.
        if (text_.empty())
            text_offset_ = at;
        text_.append(kept);
    }
    if (kept.size() < text.size()) {
        if (!told_bytes_limit_)
            warn(at + kept.size(),
                 "the ticket holds more than " + std::to_string(limits_.ticket_bytes) +
                     " bytes of text, data and graphics; the rest of its text is left out");
        told_bytes_limit_ = true;
    }
}

void JobReader::flushText()
{
    if (text_.empty())
        return;
    // Only the first run after a position command, or after a ticket's start, has continues false;
    // each later run continues the one before it.
    const bool continues = text_continues_;
    text_continues_ = true;
    TextRun run{placement(), style_, std::move(text_), continues};
    text_.clear();
    const std::size_t bytes = run.text.size();
    addDrawing(text_offset_, std::move(run), bytes);
}

void JobReader::addDrawing(Offset at, Drawing drawing, std::size_t bytes)
{
    // Once the drawing limit is met, later drawings are dropped with one warning per ticket, and
    // their bytes are not counted.
    if (ticket_.instructions.size() >= limits_.instructions) {
        if (!told_instruction_limit_)
            warn(at, "the ticket holds more than " + std::to_string(limits_.instructions) +
                         " drawings; the rest are left out");
        told_instruction_limit_ = true;
        return;
    }
    kept_bytes_ += bytes;
    ticket_.instructions.push_back({at, std::move(drawing)});
}

void JobReader::warn(Offset at, std::string reason)
{
    // Past the limit warnings are only counted; printTicket adds one line with the count, so a
    // ticket may list one warning more than the limit.
    if (ticket_.warnings.size() >= limits_.warnings) {
        ++warnings_left_out_;
        return;
    }
    ticket_.warnings.push_back({at, std::move(reason)});
}

Placement JobReader::placement() const
{
    return {position_, rotation_, position_offset_};
}

void JobReader::printTicket(Offset end, bool printed)
{
    if (warnings_left_out_ > 0)
        ticket_.warnings.push_back(
            {end, std::to_string(warnings_left_out_) + " more warnings were left out"});
    ticket_.end = end;
    ticket_.printed = printed;
    // Numbers count from 1 within a job; finish sets the counter back to 0.
    ticket_.number = ++tickets_;
    handler_(std::move(ticket_));
}

void JobReader::resetTicket(Offset begin)
{
    // Clears the ticket and its limit counters, then the printer state; mode_ and the pending
    // bytes are left as they are.
    ticket_ = Ticket{};
    ticket_.begin = begin;
    has_content_ = false;
    kept_bytes_ = 0;
    warnings_left_out_ = 0;
    told_bytes_limit_ = false;
    told_instruction_limit_ = false;

    style_ = TextStyle{&model::fontEntry(model::FontId::F2)}; // every ticket starts in F2
    rotation_ = Rotation::None;
    position_ = {};
    position_offset_ = begin;
    graphic_position_ = {};
    graphic_position_offset_ = begin;
    graphic_positioned_ = false;
    bar_width_ = 1;
    graphic_format_.reset();
    text_.clear();
    text_continues_ = false;
}

} // namespace ombrel::jobreader
