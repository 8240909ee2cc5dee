/*
 * Holds a print job as pieces (owned text strings and shared graphic bytes), with ticket_ends
 * marking where each written ticket ends and piece_begins where each piece starts. Copies of the
 * last ticket are kept as its pieces once plus a count, and runs tell chunkCount and chunkAt how
 * to replay them. Content is shared between copies of a job and copied on first write by
 * ownContent. Every append writes out pending repeats first, and size_ counts repeated bytes too.
 */
#include "print_job.h"

#include <algorithm>

namespace ombrel::model {

namespace {

// Repeats of a short text ticket are read in chunks of about this size, so that whoever
// sends them hands over a few large chunks rather than many small ones.
constexpr std::size_t kRepeatChunkBytes = 64 << 10;

} // namespace

const std::vector<PrintJob::Piece>& PrintJob::pieces() const
{
    // A static empty vector lets a job with no content return a reference.
    static const std::vector<Piece> none;
    return content_ ? content_->pieces : none;
}

std::size_t PrintJob::chunkCount() const
{
    if (!content_)
        return 0;
    std::size_t count = content_->pieces.size();
    for (const Run& run : content_->runs)
        count += run.pieces.size() * run.times;
    return count;
}

std::string_view PrintJob::chunkAt(std::size_t index) const
{
    if (!content_)
        return {};
    if (index < content_->pieces.size())
        return chunk(content_->pieces[index]);
    index -= content_->pieces.size();
    for (const Run& run : content_->runs) {
        const std::size_t in_run = run.pieces.size() * run.times;
        // Within a run the index wraps over its pieces: with 2 pieces repeated 3 times, index 5 is
        // piece 1.
        if (index < in_run)
            return chunk(run.pieces[index % run.pieces.size()]);
        index -= in_run;
    }
    return {};
}

std::size_t PrintJob::writtenSize() const
{
    // size_ includes the repeated copies, so subtracting them leaves the bytes actually held in
    // pieces.
    return content_ ? size_ - content_->repeated_bytes * content_->repeats : 0;
}

std::size_t PrintJob::ticketCount() const
{
    return content_ ? content_->ticket_ends.size() + content_->repeats : 0;
}

std::size_t PrintJob::ticketsWithin(std::size_t bytes) const
{
    if (!content_)
        return 0;
    const auto& ends = content_->ticket_ends;
    const std::size_t written = writtenSize();
    // Beyond the written bytes only whole copies count: with 100 written, 30 repeated bytes and
    // bytes 175, that adds 2, capped at repeats.
    if (bytes >= written && content_->repeats > 0)
        return ends.size() +
               std::min(content_->repeats, (bytes - written) / content_->repeated_bytes);
    // ticket_ends rises, so upper_bound counts the tickets ending at or before bytes.
    return static_cast<std::size_t>(std::upper_bound(ends.begin(), ends.end(), bytes) -
                                    ends.begin());
}

std::string PrintJob::ticketBytes(std::size_t index) const
{
    if (index >= ticketCount())
        return {};
    if (index < content_->ticket_ends.size())
        return writtenTicketBytes(index);
    std::string bytes;
    bytes.reserve(content_->repeated_bytes);
    for (const Piece& piece : content_->repeated)
        bytes.append(chunk(piece));
    return bytes;
}

std::string PrintJob::writtenTicketBytes(std::size_t index) const
{
    const auto& ends = content_->ticket_ends;
    const auto& begins = content_->piece_begins;
    // The span starts at the previous end; upper_bound minus one finds the piece holding its first
    // byte, and each piece is clipped to the span.
    const std::size_t begin = index == 0 ? 0 : ends[index - 1];
    const std::size_t end = ends[index];
    std::string bytes;
    bytes.reserve(end - begin);
    auto p = static_cast<std::size_t>(std::upper_bound(begins.begin(), begins.end(), begin) -
                                      begins.begin() - 1);
    for (; p < begins.size() && begins[p] < end; ++p) {
        const std::string_view piece = chunk(content_->pieces[p]);
        const std::size_t from = std::max(begin, begins[p]) - begins[p];
        const std::size_t to = std::min(end - begins[p], piece.size());
        if (from < to)
            bytes.append(piece.substr(from, to - from));
    }
    return bytes;
}

PrintJob::Content& PrintJob::ownContent()
{
    if (!content_)
        content_ = std::make_shared<Content>();
    else if (content_.use_count() > 1)
        content_ = std::make_shared<Content>(*content_);
    return *content_;
}

std::string& PrintJob::lastText()
{
    // Pending copies come after every written piece, so they are written out before new text joins
    // the pieces.
    writeOutRepeats();
    std::vector<Piece>& pieces = ownContent().pieces;
    // Text joins the last piece when that is text; after a graphic, or at the start, a new string
    // piece begins at the current size.
    if (pieces.empty() || !std::holds_alternative<std::string>(pieces.back())) {
        pieces.emplace_back(std::string());
        content_->piece_begins.push_back(size_);
    }
    return std::get<std::string>(pieces.back());
}

void PrintJob::appendText(std::string_view text)
{
    if (text.empty())
        return;
    lastText().append(text);
    size_ += text.size();
}

void PrintJob::appendGraphic(const SharedBytes& data)
{
    if (data.empty())
        return;
    writeOutRepeats();
    Content& content = ownContent();
    content.pieces.emplace_back(data);
    content.piece_begins.push_back(size_);
    size_ += data.size();
}

void PrintJob::endTicket()
{
    appendText(kPrintCommand);
    // The end is taken after the print command, so each ticket holds its own command.
    content_->ticket_ends.push_back(size_);
}

void PrintJob::append(const PrintJob& other)
{
    if (other.empty())
        return;
    writeOutRepeats();
    // Taken after this job's repeats are written out, so the other job's ticket ends shift by
    // every byte already here.
    const std::size_t offset = size_;
    for (const Piece& piece : other.pieces()) {
        if (const auto* text = std::get_if<std::string>(&piece))
            appendText(*text);
        else
            appendGraphic(std::get<SharedBytes>(piece));
    }
    std::vector<std::size_t>& ends = ownContent().ticket_ends;
    for (const std::size_t end : other.content_->ticket_ends)
        ends.push_back(offset + end);
    // The other job's repeats follow its last written ticket, now this job's last.
    repeatLastTicket(other.content_->repeats);
}

void PrintJob::repeatLastTicket(std::size_t times)
{
    if (times == 0 || ticketCount() == 0)
        return;
    Content& content = ownContent();
    // When bytes follow the last ticket's end, copies cannot be counted after it, so each is
    // appended as text ending a ticket of its own.
    if (content.repeats == 0 && writtenSize() != content.ticket_ends.back()) {
        // Something follows the last ticket: its copies go after it, written out.
        const std::string ticket = writtenTicketBytes(content.ticket_ends.size() - 1);
        for (std::size_t i = 0; i < times; ++i) {
            appendText(ticket);
            content_->ticket_ends.push_back(size_);
        }
        return;
    }
    if (content.repeats == 0) {
        // The last ticket's pieces, its text cut from the pieces it shares with the tickets
        // before it; graphic data stays shared.
        const auto& ends = content.ticket_ends;
        // begin is the previous ticket's end; the piece holding it may start earlier, so its text
        // is cut at `from`.
        const std::size_t begin = ends.size() == 1 ? 0 : ends[ends.size() - 2];
        auto p = static_cast<std::size_t>(
            std::upper_bound(content.piece_begins.begin(), content.piece_begins.end(), begin) -
            content.piece_begins.begin() - 1);
        for (; p < content.pieces.size(); ++p) {
            const Piece& piece = content.pieces[p];
            if (std::holds_alternative<SharedBytes>(piece)) {
                content.repeated.push_back(piece);
                continue;
            }
            const std::string_view text = chunk(piece);
            const std::size_t from =
                std::max(begin, content.piece_begins[p]) - content.piece_begins[p];
            content.repeated.emplace_back(std::string(text.substr(from)));
        }
        // Example: with ticket ends 40 and 100, repeated_bytes is 60.
        content.repeated_bytes = ends.back() - begin;
    }
    content.repeats += times;
    size_ += content.repeated_bytes * times;

    content.runs.clear();
    const auto* text = content.repeated.size() == 1
                           ? std::get_if<std::string>(&content.repeated.front())
                           : nullptr;
    // Example: a 100-byte ticket repeated 1000 times gives per_chunk min(1000, 655) = 655, then
    // one run of a 65,500-byte piece once and one run of the plain ticket 345 times.
    if (text != nullptr && text->size() < kRepeatChunkBytes && content.repeats > 1) {
        const std::size_t per_chunk =
            std::min(content.repeats, std::max<std::size_t>(kRepeatChunkBytes / text->size(), 1));
        std::string joined;
        joined.reserve(text->size() * per_chunk);
        for (std::size_t i = 0; i < per_chunk; ++i)
            joined.append(*text);
        content.runs.push_back({{Piece(std::move(joined))}, content.repeats / per_chunk});
        content.runs.push_back({content.repeated, content.repeats % per_chunk});
    } else {
        content.runs.push_back({content.repeated, content.repeats});
    }
}

void PrintJob::writeOutRepeats()
{
    if (!content_ || content_->repeats == 0)
        return;
    Content& content = ownContent();
    // repeats is zeroed before the loop because each append calls writeOutRepeats again, which
    // would otherwise recurse.
    const std::vector<Piece> repeated = std::move(content.repeated);
    const std::size_t repeats = content.repeats;
    // The repeated bytes leave size_ here; the appends below add them back one copy at a time.
    size_ = writtenSize();
    content.repeated.clear();
    content.repeated_bytes = 0;
    content.repeats = 0;
    content.runs.clear();
    for (std::size_t i = 0; i < repeats; ++i) {
        for (const Piece& piece : repeated) {
            if (const auto* text = std::get_if<std::string>(&piece))
                appendText(*text);
            else
                appendGraphic(std::get<SharedBytes>(piece));
        }
        content.ticket_ends.push_back(size_);
    }
}

void PrintJob::reserveText(std::size_t bytes)
{
    std::string& text = lastText();
    text.reserve(text.size() + bytes);
}

void PrintJob::clear()
{
    // Drops only this job's hold, so copies sharing the Content keep it.
    content_.reset();
    size_ = 0;
}

std::string PrintJob::flatten() const
{
    std::string all;
    all.reserve(size_);
    forEachChunk([&all](std::string_view piece) { all.append(piece); });
    return all;
}

std::string_view PrintJob::chunk(const Piece& piece)
{
    if (const auto* text = std::get_if<std::string>(&piece))
        return *text;
    return std::get<SharedBytes>(piece).view();
}

} // namespace ombrel::model
