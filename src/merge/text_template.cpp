/*
 * Splits a row's text once into literal pieces and column placeholders, binds each placeholder to
 * a column index, and then fills records by joining the pieces with each value flattened to one
 * line. System placeholders stay inside the literal pieces, so they reach the filled text
 * untouched. forEachValue and lastPiece show each value exactly as it lands, and whether it ends
 * the text, without building the filled text.
 */
#include "text_template.h"

#include "model/system_placeholder.h"

#include <algorithm>
#include <utility>

namespace ombrel::merge {

namespace {

bool isLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

// A ticket field is one line: a line break within a value (a spreadsheet cell of several
// lines) prints as one space, a CR LF pair too.
void appendOneLine(std::string& out, std::string_view value)
{
    // Searched with find_if: find_first_of would search "\r\n" once for every byte.
    for (auto at = value.begin(); at != value.end();) {
        const auto lineBreak = std::find_if(at, value.end(), isLineBreak);
        out.append(at, lineBreak);
        if (lineBreak == value.end())
            break;
        // "a\r\nb" gives "a b", but "a\n\nb" gives "a  b": each break that is not part of a CR LF
        // pair becomes a space of its own.
        const bool pair =
            *lineBreak == '\r' && lineBreak + 1 != value.end() && lineBreak[1] == '\n';
        out.push_back(' ');
        at = lineBreak + (pair ? 2 : 1);
    }
}

} // namespace

TextTemplate::TextTemplate(std::string_view text)
{
    std::string literal;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t open = text.find("${", at);
        // The first "}" after "${" closes it, so "${a{b}" names "a{b"; with no "}", the rest of
        // the text is literal.
        const std::size_t close =
            open == std::string_view::npos ? std::string_view::npos : text.find('}', open + 2);
        if (close == std::string_view::npos) {
            literal.append(text.substr(at));
            break;
        }
        literal.append(text.substr(at, open - at));
        if (model::systemNameOf(text.substr(open + 2, close - open - 2))) {
            // The system's own (${serial}, ${date}): printed later, never a column's.
            literal.append(text.substr(open, close + 1 - open));
            at = close + 1;
            continue;
        }
        // Literal text is flushed only before a column placeholder, so adjacent literals and
        // system placeholders merge into one piece.
        if (!literal.empty())
            pieces_.emplace_back(std::exchange(literal, {}));
        const std::string name(text.substr(open + 2, close - open - 2));
        // A name used twice shares one entry in names_, so names() lists it once and both
        // placeholders point to it.
        auto known = std::find(names_.begin(), names_.end(), name);
        if (known == names_.end())
            known = names_.insert(names_.end(), name);
        pieces_.emplace_back(Placeholder{static_cast<std::size_t>(known - names_.begin()), 0});
        at = close + 1;
    }
    if (!literal.empty())
        pieces_.emplace_back(std::move(literal));
}

std::string TextTemplate::bind(const std::vector<std::string>& columns)
{
    for (Piece& piece : pieces_) {
        auto* placeholder = std::get_if<Placeholder>(&piece);
        if (placeholder == nullptr)
            continue;
        const std::string& name = names_[placeholder->name];
        const auto column = std::find(columns.begin(), columns.end(), name);
        // Stops at the first missing name and leaves later placeholders unbound; MergeRun throws
        // on it.
        if (column == columns.end())
            return name;
        placeholder->column = static_cast<std::size_t>(column - columns.begin());
    }
    return {};
}

std::string TextTemplate::fill(const std::vector<std::string>& values) const
{
    std::string text;
    fillInto(text, values);
    return text;
}

void TextTemplate::fillInto(std::string& text, const std::vector<std::string>& values) const
{
    // Clearing instead of reassigning lets the caller's string keep its capacity from record to
    // record.
    text.clear();
    for (const Piece& piece : pieces_) {
        if (const auto* literal = std::get_if<std::string>(&piece))
            text.append(*literal);
        else
            appendOneLine(text, values.at(std::get<Placeholder>(piece).column));
    }
}

std::size_t TextTemplate::lastPiece(const std::vector<std::string>& values) const
{
    // The last piece that is not empty: a value lands empty only when it is empty.
    std::size_t last = pieces_.size();
    // For "${a}${b}" with b empty, the last non-empty piece is a's at index 0, so a ends the text;
    // when every piece is empty, the result stays pieces_.size().
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        const auto* literal = std::get_if<std::string>(&pieces_[i]);
        if (literal != nullptr ? !literal->empty()
                               : !values.at(std::get<Placeholder>(pieces_[i]).column).empty())
            last = i;
    }
    return last;
}

std::string_view TextTemplate::oneLine(const std::string& value, std::string& buffer)
{
    // A value without line breaks is returned as it is, so the buffer is written only when
    // flattening is needed; the returned view is then valid until the buffer is next changed.
    if (std::none_of(value.begin(), value.end(), isLineBreak))
        return value;
    buffer.clear();
    appendOneLine(buffer, value);
    return buffer;
}

} // namespace ombrel::merge
