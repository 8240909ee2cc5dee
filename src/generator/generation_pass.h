#pragma once

#include "model/field_kind.h"
#include "model/print_job.h"
#include "model/ticket_layout.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ombrel::generator {

// How a pass numbers its copies. A run that prints one layout in several passes, one per
// record of a data merge, starts each pass where the one before it stopped, so that the
// "~" counters and the increments count on from pass to pass.
struct PassOptions
{
    // The number of the pass's first copy; its copies are numbered first_copy,
    // first_copy + 1, and so on. A pass that starts at copy c prints what copies c, c + 1,
    // ... of one long pass would print.
    std::int64_t first_copy = 0;
    // Copies that repeat the copy before them byte for byte are left out of hcode: its last
    // copy stands for them (PassResult::hcode_repeats). For a caller that keeps the text in
    // a store of its own, which it fills without building the whole text twice.
    bool fold_command_text_repeats = false;
};

// One pass builds at most this many copies, so that a mistyped copy count cannot freeze
// the window or exhaust memory. Real ticket runs stay well below it.
inline constexpr std::int64_t kMaxCopies = 50000;

// A value the pass wrote into the layout: the increased message of a numbered row, or the
// height "1" given to a scalable-text row that had none. The caller applies them without
// starting another pass.
struct WriteBack
{
    enum class Member
    {
        Msg,
        Height
    };
    int index = 0;
    Member member = Member::Msg;
    std::string value;

    friend bool operator==(const WriteBack&, const WriteBack&) = default;
};

// What the preview needs to draw one field of one copy.
struct FieldDrawing
{
    int index = 0; // field row, 0 to 17
    model::FieldKind kind = model::FieldKind::PlainText;
    const model::FieldRow& row;    // as the pass sees it, its write-backs included
    std::string_view printed_text; // the field text of this copy
    std::string_view msg_before;   // the message as it read before this field was processed
    std::int64_t copy = 0;         // the copy's number, counted from PassOptions::first_copy
    std::string_view line;         // the field line composed for this copy
};

// Receives the drawing calls of a pass: beginPass at its start, drawField after every field
// line is composed, drawOutline after the last copy.
class PassSink
{
public:
    virtual ~PassSink() = default;
    virtual void beginPass() {}
    virtual void drawField(const FieldDrawing& field) = 0;
    virtual void drawOutline() = 0;
    // Offered between copies when each of the `copies` copies still to come will hand over
    // the same fields as the last one (a ticket without counters or increments): true when
    // drawing them would change nothing, so that the pass leaves their drawing calls out.
    // A sink that wants every copy drawn says false.
    virtual bool leaveOutRepeats(std::int64_t copies)
    {
        (void)copies;
        return false;
    }
};

struct PassResult
{
    std::string hcode;          // visible command text: all non-graphic lines, no "<p>"
    model::PrintJob print_info; // print job: every line of every copy, each copy ends in "<p>"
    // Final value per row and member, in row order. A repaint applies only some of them
    // (repaintWriteBacks, series_continuation.h).
    std::vector<WriteBack> write_backs;
    std::int64_t copies_requested = 0; // the copy count the layout asks for
    std::int64_t copies_generated = 0; // what the pass built (kMaxCopies at most)
    // With PassOptions::fold_command_text_repeats: hcode from hcode_last_copy to its end,
    // the command text of one copy, stands for hcode_repeats more copies after it.
    std::size_t hcode_last_copy = 0;
    std::int64_t hcode_repeats = 0;
};

// The whole command text of a pass made with PassOptions::fold_command_text_repeats.
std::string unfoldedCommandText(const PassResult& result);

// The number of copies a copies text asks for: the number it begins with, fraction dropped,
// 0 below 1. A pass builds at most kMaxCopies of them.
std::int64_t requestedCopies(std::string_view copies);

// One generation pass over rows 0 to 17 of every copy. Pure: the layout is not changed;
// what the pass would write into it comes back in write_backs.
PassResult runGenerationPass(const model::TicketLayout& layout, PassSink* sink = nullptr,
                             const PassOptions& options = {});

} // namespace ombrel::generator
