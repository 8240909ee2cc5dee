#include "command_pane_text.h"

namespace ombrel::editor {

namespace {

bool startsCharacter(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

// Where to end a paragraph that begins at `from` and may not reach `limit`: before the
// last command that starts inside it, else at the last character boundary.
std::size_t paragraphEnd(const std::string& text, std::size_t from, std::size_t limit)
{
    const std::size_t command = text.rfind('<', limit - 1);
    if (command != std::string::npos && command > from)
        return command;
    std::size_t end = limit;
    while (end > from + 1 && !startsCharacter(text[end]))
        --end;
    return end;
}

// Appends text[from, to) as paragraphs of at most kMaxParagraphBytes.
void appendParagraphs(std::string& out, const std::string& text, std::size_t from, std::size_t to)
{
    while (to - from > kMaxParagraphBytes) {
        const std::size_t end = paragraphEnd(text, from, from + kMaxParagraphBytes);
        out.append(text, from, end - from).push_back('\n');
        from = end;
    }
    out.append(text, from, to - from);
}

} // namespace

QString commandPaneText(const std::string& hcode, const std::vector<std::size_t>& copyStarts)
{
    std::string paragraphs;
    paragraphs.reserve(hcode.size() + copyStarts.size() + hcode.size() / kMaxParagraphBytes);
    std::size_t from = 0;
    for (std::size_t start : copyStarts) {
        appendParagraphs(paragraphs, hcode, from, start);
        paragraphs.push_back('\n');
        from = start;
    }
    appendParagraphs(paragraphs, hcode, from, hcode.size());
    return QString::fromStdString(paragraphs);
}

} // namespace ombrel::editor
