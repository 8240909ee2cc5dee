#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace ombrel::editor {

// The longest paragraph the command pane lays out. Laying a paragraph out costs time that
// grows with its length, and more than that when it holds few places to break a line.
inline constexpr std::size_t kMaxParagraphBytes = 2048;

// A command text held folded: its last copy, from `copy_begin` to the end of the text
// held, stands for `count` more copies after it (PassOptions::fold_command_text_repeats).
struct RepeatedCopy
{
    std::size_t copy_begin = 0;
    std::size_t count = 0;
};

// Where the command pane breaks the command text into the paragraphs it shows: after each
// line break the text holds (the user typed it), where each copy after the first begins,
// and within a longer run before the last command that starts within kMaxParagraphBytes, or
// at the last character boundary when no command does. Only the text's own line breaks are
// in the text: the others are for the eye.
//
// Paragraphs are found from any offset by looking at the text around it, so that a pane
// over megabytes of text lays out only the paragraphs it shows. A paragraph never reaches
// past the copy it begins in, so the paragraphs of a folded text's repeats are those of
// the copy they repeat, moved along: they are found without writing the repeats out.
class PaneParagraphs
{
public:
    struct Paragraph
    {
        std::size_t start = 0;
        std::size_t end = 0;  // the shown text is [start, end)
        std::size_t next = 0; // where the following paragraph begins: end, or after the '\n'

        friend bool operator==(const Paragraph&, const Paragraph&) = default;
    };

    // `copy_starts`: the offsets where copies after the first begin, ascending, those of
    // the repeats included. Offsets count in the whole text, the repeats written out.
    PaneParagraphs(std::string_view text, std::span<const std::size_t> copy_starts,
                   RepeatedCopy repeats = {});

    // The whole text's size, the repeats included.
    std::size_t size() const { return text_.size() + copy_size_ * count_; }
    // Where the byte at `offset` of the whole text lies in the text held.
    std::size_t heldOffset(std::size_t offset) const
    {
        return offset - repeatOf(offset) * copy_size_;
    }

    // The paragraph that holds `offset` (0 to the text's size). A line break belongs to the
    // paragraph it ends.
    Paragraph containing(std::size_t offset) const;
    // Whether a paragraph begins at `offset`, the start of the one after `paragraph`.
    bool hasParagraphAt(const Paragraph& before) const;
    // The start of the paragraph before the one starting at `start`; start itself at 0.
    std::size_t previousStart(std::size_t start) const;

private:
    // Which repeat holds `offset`: 0 for the text held.
    std::size_t repeatOf(std::size_t offset) const
    {
        if (count_ == 0 || offset < text_.size())
            return 0;
        return std::min((offset - copy_begin_) / copy_size_, count_);
    }
    Paragraph heldContaining(std::size_t offset) const;
    std::size_t runStart(std::size_t offset) const;
    std::size_t runEnd(std::size_t run_start) const;

    std::string_view text_;
    std::span<const std::size_t> copy_starts_; // those within the text held
    std::size_t copy_begin_ = 0;
    std::size_t copy_size_ = 0;
    std::size_t count_ = 0;
};

} // namespace ombrel::editor
