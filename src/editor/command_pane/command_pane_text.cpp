#include "editor/command_pane/command_pane_text.h"

#include "model/unicode_text.h"

#include <algorithm>
#include <cstring>

namespace ombrel::editor {

namespace {

// Where a paragraph that begins at `from` and may not reach `limit` ends: before the last
// command that starts inside it, else at the last character boundary.
std::size_t chunkEnd(std::string_view text, std::size_t from, std::size_t limit)
{
    const std::size_t command = text.rfind('<', limit - 1);
    if (command != std::string_view::npos && command > from)
        return command;
    std::size_t end = limit;
    while (end > from + 1 && model::isUtf8Continuation(text[end]))
        --end;
    return end;
}

} // namespace

PaneParagraphs::PaneParagraphs(std::string_view text, std::span<const std::size_t> copy_starts,
                               RepeatedCopy repeats)
    : text_(text), copy_starts_(copy_starts)
{
    const std::size_t copy_begin = std::min(repeats.copy_begin, text.size());
    if (repeats.count == 0 || copy_begin == text.size())
        return;
    copy_begin_ = copy_begin;
    copy_size_ = text.size() - copy_begin;
    count_ = repeats.count;
    // The repeats' starts lie past the text held: their paragraphs are the last copy's.
    const auto held = std::lower_bound(copy_starts.begin(), copy_starts.end(), text.size());
    copy_starts_ = copy_starts.first(static_cast<std::size_t>(held - copy_starts.begin()));
}

std::size_t PaneParagraphs::runStart(std::size_t offset) const
{
    std::size_t start = 0;
    const auto copy = std::upper_bound(copy_starts_.begin(), copy_starts_.end(), offset);
    if (copy != copy_starts_.begin())
        start = *(copy - 1);
    // A line break before the offset, and after that copy start, begins the run after it.
    if (offset > start) {
        const void* found = nullptr;
        for (std::size_t at = offset; at > start && found == nullptr;) {
            const std::size_t from = at > start + 65536 ? at - 65536 : start;
            found = memrchr(text_.data() + from, '\n', at - from);
            at = from;
        }
        if (found != nullptr)
            start = static_cast<std::size_t>(static_cast<const char*>(found) - text_.data()) + 1;
    }
    return start;
}

std::size_t PaneParagraphs::runEnd(std::size_t run_start) const
{
    std::size_t end = text_.size();
    const auto copy = std::upper_bound(copy_starts_.begin(), copy_starts_.end(), run_start);
    if (copy != copy_starts_.end())
        end = std::min(end, *copy);
    // Only up to the next copy: a text of many copies without a line break is not read to
    // its end.
    const std::size_t line_break = text_.substr(0, end).find('\n', run_start);
    if (line_break != std::string_view::npos)
        end = line_break;
    return end;
}

PaneParagraphs::Paragraph PaneParagraphs::containing(std::size_t offset) const
{
    offset = std::min(offset, size());
    const std::size_t repeat = repeatOf(offset);
    const std::size_t shift = repeat * copy_size_;
    Paragraph paragraph = heldContaining(offset - shift);
    // A run that ends where another copy follows ends in that copy's first byte when it is
    // a line break, as in the text written out.
    if (repeat < count_ && paragraph.end == text_.size() && paragraph.next == paragraph.end &&
        text_[copy_begin_] == '\n')
        paragraph.next = paragraph.end + 1;
    return {paragraph.start + shift, paragraph.end + shift, paragraph.next + shift};
}

PaneParagraphs::Paragraph PaneParagraphs::heldContaining(std::size_t offset) const
{
    const std::size_t run_start = runStart(offset);
    const std::size_t run_end = runEnd(run_start);
    std::size_t start = run_start;
    while (run_end - start > kMaxParagraphBytes) {
        const std::size_t end = chunkEnd(text_, start, start + kMaxParagraphBytes);
        if (offset < end)
            return {start, end, end};
        start = end;
    }
    const bool line_break = run_end < text_.size() && text_[run_end] == '\n';
    return {start, run_end, line_break ? run_end + 1 : run_end};
}

bool PaneParagraphs::hasParagraphAt(const Paragraph& before) const
{
    // An empty paragraph stands after a line break that ends the text.
    const std::size_t size = this->size();
    return before.next < size || (before.next == size && before.end < before.next);
}

std::size_t PaneParagraphs::previousStart(std::size_t start) const
{
    if (start == 0)
        return 0;
    return containing(start - 1).start;
}

} // namespace ombrel::editor
