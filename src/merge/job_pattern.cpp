#include "job_pattern.h"

#include "generator/field_text.h"
#include "generator/generation_pass.h"
#include "generator/symbology.h"
#include "model/numeric_value.h"

#include <algorithm>
#include <utility>
#include <variant>

namespace ombrel::merge {

namespace {

using model::FieldKind;

// Tickets are handed out in pieces of about this size at most, unless one is larger.
constexpr std::size_t kWriteBytes = 64 * 1024;

// The mark put in place of row x's text: a control character no layout prints in its
// commands, around the row's letter. A mark that appears anywhere else makes the pattern
// unusable, not wrong.
std::string markOf(int x)
{
    return std::string{'\x1F', static_cast<char>('A' + x), '\x1F'};
}

} // namespace

JobPattern::JobPattern(const model::TicketLayout& layout,
                       const std::array<bool, model::kFieldRowCount>& open)
{
    model::TicketLayout probe = layout;
    for (int x = 0; x < model::kGeneratedRowCount; ++x) {
        const model::FieldRow& row = layout.rows[x];
        const model::FontEntry* font = model::findFont(row.font);
        const FieldKind kind = font != nullptr ? font->kind : FieldKind::PlainText;
        if (kind == FieldKind::Graphics)
            continue; // prints no text
        increments_[x] = model::numericValue(row.inc) != 0;
        const bool numbered =
            generator::isCopyCounter(row.msg) || increments_[x] || model::holdsSerial(row.msg);
        numbers_ = numbers_ || numbered;
        open_[x] = open[x] || numbered;
        if (!open_[x])
            continue;
        if (kind == FieldKind::Barcode)
            rewrites_[x] = font->symbology;
        probe.rows[x].msg = markOf(x);
        probe.rows[x].inc.clear();
        marks_[x] = printedText(probe.rows[x], x, 0, probe.serial);
    }
    usable_ = cut(probe) && givesBackThePass(layout);
}

// The probe's passes of one and of two tickets, cut at the marks: the first ticket's bytes
// are those of the pass of one.
bool JobPattern::cut(const model::TicketLayout& probe)
{
    model::TicketLayout one = probe;
    one.copies = "1";
    model::TicketLayout two = probe;
    two.copies = "2";
    const generator::PassResult first = generator::runGenerationPass(one);
    const generator::PassResult both = generator::runGenerationPass(two);

    Found inFirst{};
    Found inLater{};
    const std::size_t end = first.print_info.size();
    std::size_t offset = 0;
    for (const model::PrintJob::Piece& piece : both.print_info.pieces()) {
        if (const auto* graphic = std::get_if<model::SharedBytes>(&piece)) {
            Part part{Part::Kind::Graphic, {}, *graphic, 0};
            (offset < end ? job_.first : job_.later).push_back(std::move(part));
            offset += graphic->size();
            continue;
        }
        const std::string_view text = std::get<std::string>(piece);
        const std::size_t inFirstTicket = offset < end ? std::min(end - offset, text.size()) : 0;
        if (!cutText(text.substr(0, inFirstTicket), job_.first, inFirst) ||
            !cutText(text.substr(inFirstTicket), job_.later, inLater))
            return false;
        offset += text.size();
    }
    const std::string_view commands = both.hcode;
    const std::size_t firstCommands = first.hcode.size();
    if (!cutText(commands.substr(0, firstCommands), command_text_.first, inFirst) ||
        !cutText(commands.substr(firstCommands), command_text_.later, inLater))
        return false;
    // Each open row's text once in each ticket, of the job and of the command text.
    for (int x = 0; x < model::kGeneratedRowCount; ++x) {
        const int expected = open_[x] ? 2 : 0;
        if (inFirst[x] != expected || inLater[x] != expected)
            return false;
    }
    return true;
}

bool JobPattern::cutText(std::string_view text, Parts& parts, Found& found) const
{
    std::vector<std::pair<std::size_t, int>> marks; // where, which row
    for (int x = 0; x < model::kGeneratedRowCount; ++x) {
        if (!open_[x])
            continue;
        for (std::size_t at = text.find(marks_[x]); at != std::string_view::npos;
             at = text.find(marks_[x], at + 1)) {
            marks.emplace_back(at, x);
            ++found[x];
        }
    }
    std::sort(marks.begin(), marks.end());
    const auto appendBytes = [&](std::string_view bytes) {
        if (bytes.empty())
            return;
        if (parts.empty() || parts.back().kind != Part::Kind::Bytes)
            parts.push_back({Part::Kind::Bytes, {}, {}, 0});
        parts.back().bytes.append(bytes);
    };
    std::size_t from = 0;
    for (const auto& [at, x] : marks) {
        if (at < from)
            return false; // marks that overlap
        appendBytes(text.substr(from, at - from));
        parts.push_back({Part::Kind::Text, {}, {}, x});
        from = at + marks_[x].size();
    }
    appendBytes(text.substr(from));
    return true;
}

// The pattern against the generator for the layout itself: tickets from the first of the
// run and from further on, so that counters and increments count as they do in the pass.
bool JobPattern::givesBackThePass(const model::TicketLayout& layout)
{
    model::TicketLayout three = layout;
    three.copies = "3";
    for (const std::int64_t first_copy : {0, 7}) {
        const generator::PassResult pass =
            generator::runGenerationPass(three, nullptr, {first_copy});
        std::string job;
        write(three, first_copy, Output::PrintJob,
              [&](std::string_view bytes) { job.append(bytes); });
        std::string commands;
        write(three, first_copy, Output::CommandText,
              [&](std::string_view bytes) { commands.append(bytes); });
        if (job != pass.print_info.flatten() || commands != pass.hcode)
            return false;
    }
    return true;
}

// What row x prints in copy k, as the generator makes it.
std::string JobPattern::printedText(const model::FieldRow& row, int x, std::int64_t k,
                                    const model::SerialNumbering& serial) const
{
    std::string text = generator::fieldTextOfCopy(row, k, serial);
    if (rewrites_[x] != nullptr)
        text = generator::barcodeData(*rewrites_[x], text);
    return text;
}

void JobPattern::write(const generator::PassResult& pass, Output output,
                       const std::function<void(std::string_view)>& out)
{
    if (output == Output::PrintJob)
        pass.print_info.forEachChunk(out);
    else if (!pass.hcode.empty())
        out(pass.hcode);
}

void JobPattern::write(const model::TicketLayout& layout, std::int64_t first_copy, Output output,
                       const std::function<void(std::string_view)>& out)
{
    const std::int64_t copies =
        std::min(generator::requestedCopies(layout.copies), generator::kMaxCopies);
    first_copy = std::max<std::int64_t>(first_copy, 0);
    // The texts that stay the same through the pass are made once.
    std::array<bool, model::kGeneratedRowCount> perCopy{};
    for (int x = 0; x < model::kGeneratedRowCount; ++x) {
        if (!open_[x])
            continue;
        const model::FieldRow& row = layout.rows[x];
        perCopy[x] =
            increments_[x] || generator::isCopyCounter(row.msg) || model::holdsSerial(row.msg);
        if (perCopy[x])
            continue;
        if (rewrites_[x] != nullptr)
            texts_[x] = generator::barcodeData(*rewrites_[x], row.msg);
        else
            texts_[x].assign(row.msg);
    }
    const auto flush = [&] {
        if (!buffer_.empty())
            out(buffer_);
        buffer_.clear();
    };
    const Tickets& tickets = output == Output::PrintJob ? job_ : command_text_;
    for (std::int64_t n = 0; n < copies; ++n) {
        const std::int64_t k = model::saturatingAdd(first_copy, n);
        for (const Part& part : n == 0 ? tickets.first : tickets.later) {
            switch (part.kind) {
            case Part::Kind::Bytes:
                buffer_.append(part.bytes);
                break;
            case Part::Kind::Text:
                if (perCopy[part.row])
                    buffer_.append(printedText(layout.rows[part.row], part.row, k, layout.serial));
                else
                    buffer_.append(texts_[part.row]);
                break;
            case Part::Kind::Graphic:
                flush();
                out(part.graphic.view());
                break;
            }
        }
        if (buffer_.size() >= kWriteBytes)
            flush();
    }
    flush();
}

} // namespace ombrel::merge
