#include "text_template.h"

#include <algorithm>
#include <utility>

namespace ombrel::merge {

namespace {

// A ticket field is one line: a line break within a value (a spreadsheet cell of several
// lines) prints as one space, a CR LF pair too.
void appendOneLine(std::string& out, std::string_view value)
{
    for (std::size_t at = 0; at < value.size(); ++at) {
        const char c = value[at];
        if (c == '\r' && at + 1 < value.size() && value[at + 1] == '\n')
            continue;
        out.push_back(c == '\r' || c == '\n' ? ' ' : c);
    }
}

} // namespace

TextTemplate::TextTemplate(std::string_view text)
{
    std::string literal;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t open = text.find("${", at);
        const std::size_t close =
            open == std::string_view::npos ? std::string_view::npos : text.find('}', open + 2);
        if (close == std::string_view::npos) {
            literal.append(text.substr(at));
            break;
        }
        literal.append(text.substr(at, open - at));
        if (!literal.empty())
            pieces_.emplace_back(std::exchange(literal, {}));
        const std::string name(text.substr(open + 2, close - open - 2));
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
    text.clear();
    for (const Piece& piece : pieces_) {
        if (const auto* literal = std::get_if<std::string>(&piece))
            text.append(*literal);
        else
            appendOneLine(text, values.at(std::get<Placeholder>(piece).column));
    }
}

void TextTemplate::forEachValue(const std::vector<std::string>& values, const ValueVisitor& f) const
{
    // The piece that gives the text its last character: the last one that is not empty (a
    // value lands empty only when it is empty).
    std::size_t last = pieces_.size();
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        const auto* literal = std::get_if<std::string>(&pieces_[i]);
        if (literal != nullptr ? !literal->empty()
                               : !values.at(std::get<Placeholder>(pieces_[i]).column).empty())
            last = i;
    }
    std::string landed;
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        const auto* placeholder = std::get_if<Placeholder>(&pieces_[i]);
        if (placeholder == nullptr)
            continue;
        const std::string& value = values.at(placeholder->column);
        // (find_first_of would search the two characters once for every byte of the value)
        if (std::none_of(value.begin(), value.end(),
                         [](char c) { return c == '\r' || c == '\n'; })) {
            f(placeholder->column, value, i == last);
            continue;
        }
        landed.clear();
        appendOneLine(landed, value);
        f(placeholder->column, landed, i == last);
    }
}

} // namespace ombrel::merge
