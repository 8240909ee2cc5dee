#pragma once

#include "generator/generation_pass.h"
#include "model/font_table.h"
#include "model/shared_bytes.h"
#include "model/ticket_layout.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ombrel::merge {

// The passes of a merge, made without running the whole generation pass for every record.
//
// A record changes only the texts of the rows: the commands around them (positions, fonts,
// sizes, rotations) and the graphics are the same in every pass. The pattern is a pass over
// the layout made once, with a mark in place of each open row's text (the rows whose texts
// the data fills, and counters, incremented rows and rows with a ${serial}, whose texts
// change from copy to copy),
// cut at the marks: fixed bytes, graphics, and the places where a row's text goes. A record's
// pass is then the pattern with its texts put in, as the generator would print them
// (generator::fieldTextOfCopy, and a barcode's data rewritten for the printer).
//
// The first ticket of a pass and the later ones can differ (a font command in force from
// the ticket before is not repeated), so there is a pattern for each. A pattern that does
// not give back the generator's own bytes for the layout is not used(): the merge then
// runs the pass for every record.
class JobPattern
{
public:
    // What a pass writes: the print job, or the command text (every line but the graphics,
    // without the print commands).
    enum class Output
    {
        PrintJob,
        CommandText,
    };

    // `layout` as the merge prints it, with `open[x]` true for every row whose text changes
    // from record to record; the other rows' texts stay as they are in every pass written.
    JobPattern(const model::TicketLayout& layout,
               const std::array<bool, model::kFieldRowCount>& open);

    // The pattern gives back the generator's bytes for the layout, and can be used.
    bool usable() const { return usable_; }
    // Some row's text changes from copy to copy: a counter, an increment or a ${serial}.
    bool numbers() const { return numbers_; }

    // Hands `out` the bytes of generator::runGenerationPass(layout, nullptr,
    // {first_copy}) for a layout that differs from the pattern's only in the open rows'
    // texts and in the copies: the print job's pieces, or its command text, in order, a
    // ticket or a graphic at a time (or 64 KiB of tickets).
    void write(const model::TicketLayout& layout, std::int64_t first_copy, Output output,
               const std::function<void(std::string_view)>& out);

    // Hands `out` what a whole pass made, as write() would.
    static void write(const generator::PassResult& pass, Output output,
                      const std::function<void(std::string_view)>& out);

private:
    struct Part
    {
        enum class Kind
        {
            Bytes,   // `bytes` as they stand
            Graphic, // `graphic`, a row's download
            Text,    // the text of row `row`
        };
        Kind kind = Kind::Bytes;
        std::string bytes;
        model::SharedBytes graphic;
        int row = 0;
    };
    using Parts = std::vector<Part>;

    // The parts of the first ticket of a pass and of the later ones.
    struct Tickets
    {
        Parts first;
        Parts later;
    };

    using Found = std::array<int, model::kGeneratedRowCount>;

    bool cut(const model::TicketLayout& probe);
    bool cutText(std::string_view text, Parts& parts, Found& found) const;
    bool givesBackThePass(const model::TicketLayout& layout);
    std::string printedText(const model::FieldRow& row, int x, std::int64_t k,
                            const model::SerialNumbering& serial) const;

    std::array<bool, model::kGeneratedRowCount> open_{};
    std::array<std::string, model::kGeneratedRowCount> marks_; // as the row prints them
    // The symbology of a barcode row, whose text the printer takes rewritten; else nullptr.
    std::array<const model::Symbology*, model::kGeneratedRowCount> rewrites_{};
    std::array<bool, model::kGeneratedRowCount> increments_{};
    Tickets job_;
    Tickets command_text_;
    bool usable_ = false;
    bool numbers_ = false;

    // The current pass's texts of the open rows that print the same in each of its copies.
    std::array<std::string, model::kGeneratedRowCount> texts_;
    std::string buffer_;
};

} // namespace ombrel::merge
