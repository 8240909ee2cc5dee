#include "field_spans.h"

#include "generation_pass.h"

namespace ombrel::generator {

namespace {

// Adds up the lengths of the field lines of one copy of a pass.
class SpanRecorder : public PassSink
{
public:
    SpanRecorder(const model::TicketLayout& layout, std::int64_t copy,
                 std::vector<FieldSpan>& spans)
        : layout_(layout), copy_(copy), spans_(spans)
    {}

    void drawField(const FieldDrawing& field) override
    {
        if (field.copy != copy_)
            return;
        std::size_t length = field.line.size();
        if (field.kind == model::FieldKind::Graphics)
            length += layout_.graphics[static_cast<std::size_t>(field.index)].size();
        spans_.push_back({field.index, offset_, offset_ + length});
        offset_ += length;
    }
    void drawOutline() override {}

private:
    const model::TicketLayout& layout_;
    std::int64_t copy_;
    std::vector<FieldSpan>& spans_;
    std::size_t offset_ = 0;
};

} // namespace

TicketSpans ticketSpans(const model::TicketLayout& layout, std::int64_t copy)
{
    // A copy's lines also carry what the copy before it left in force (a font, a scale-down):
    // the pass makes that copy first. What a copy leaves in force depends on the rows alone,
    // never on the copies before it, so one copy before is enough.
    const bool after_another = copy > 0;
    TicketSpans ticket;
    model::TicketLayout few = layout;
    // Built by character, which spares GCC 12 a false -Wrestrict alarm.
    few.copies.assign(1, after_another ? '2' : '1');
    SpanRecorder recorder(layout, copy, ticket.fields);
    const model::PrintJob job =
        runGenerationPass(few, &recorder,
                          PassOptions{.first_copy = after_another ? copy - 1 : copy})
            .print_info;
    ticket.bytes = job.ticketBytes(after_another ? 1 : 0);
    return ticket;
}

} // namespace ombrel::generator
