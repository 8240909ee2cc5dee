#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace ombrel::editor {

// The longest paragraph the command pane lays out. Laying a paragraph out costs time that
// grows with its length, and more than that when it holds few places to break a line.
inline constexpr std::size_t kMaxParagraphBytes = 2048;

// Where the command pane breaks the command text into the paragraphs it shows: after each
// line break the text holds (the user typed it), where each copy after the first begins,
// and within a longer run before the last command that starts within kMaxParagraphBytes, or
// at the last character boundary when no command does. Only the text's own line breaks are
// in the text: the others are for the eye.
//
// Paragraphs are found from any offset by looking at the text around it, so that a pane
// over megabytes of text lays out only the paragraphs it shows.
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

    // `copy_starts`: the offsets where copies after the first begin, ascending.
    PaneParagraphs(std::string_view text, const std::vector<std::size_t>& copy_starts)
        : text_(text), copy_starts_(copy_starts)
    {}

    // The paragraph that holds `offset` (0 to the text's size). A line break belongs to the
    // paragraph it ends.
    Paragraph containing(std::size_t offset) const;
    // Whether a paragraph begins at `offset`, the start of the one after `paragraph`.
    bool hasParagraphAt(const Paragraph& before) const;
    // The start of the paragraph before the one starting at `start`; start itself at 0.
    std::size_t previousStart(std::size_t start) const;

private:
    std::size_t runStart(std::size_t offset) const;
    std::size_t runEnd(std::size_t run_start) const;

    std::string_view text_;
    const std::vector<std::size_t>& copy_starts_;
};

} // namespace ombrel::editor
