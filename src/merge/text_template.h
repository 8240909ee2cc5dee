#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ombrel::merge {

// A row's text with placeholders: "${name}" stands for the value of the column "name" of
// each record. A "${" without a closing "}" is plain text. Column names match exactly,
// letter case included. The system's names (${serial}, ${date}, ${time}, see
// model/system_placeholder.h) are no column's: they stay in the text as they are, and a
// column of such a name is never put in.
class TextTemplate
{
public:
    explicit TextTemplate(std::string_view text);

    bool hasPlaceholders() const { return !names_.empty(); }
    // The column names the text uses, in the order they appear.
    const std::vector<std::string>& names() const { return names_; }

    // Binds every placeholder to its column's place among `columns`. Returns the first
    // name that is not among them, or an empty text when all are.
    std::string bind(const std::vector<std::string>& columns);

    // The text with the values of a record put in (after bind).
    std::string fill(const std::vector<std::string>& values) const;
    // The same into `text`, which keeps its memory from record to record.
    void fillInto(std::string& text, const std::vector<std::string>& values) const;

    // Every value the text takes from a record, as it lands in the text (after bind):
    // f(column, value, ends_text) with the column's place among the record's values, the
    // value as fill puts it in, and whether it gives the filled text its last character.
    template <typename F> void forEachValue(const std::vector<std::string>& values, F&& f) const
    {
        const std::size_t last = lastPiece(values);
        std::string landed;
        for (std::size_t i = 0; i < pieces_.size(); ++i) {
            if (const auto* placeholder = std::get_if<Placeholder>(&pieces_[i]))
                f(placeholder->column, oneLine(values.at(placeholder->column), landed), i == last);
        }
    }

private:
    struct Placeholder
    {
        std::size_t name = 0;   // into names_
        std::size_t column = 0; // into the record's values, after bind
    };
    using Piece = std::variant<std::string, Placeholder>;

    // The piece that gives the filled text its last character; pieces_.size() for none.
    std::size_t lastPiece(const std::vector<std::string>& values) const;
    // The value as it lands in the text: itself, or with its line breaks made spaces in
    // `buffer`.
    static std::string_view oneLine(const std::string& value, std::string& buffer);

    std::vector<Piece> pieces_;
    std::vector<std::string> names_;
};

} // namespace ombrel::merge
