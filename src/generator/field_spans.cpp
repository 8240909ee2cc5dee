#include "field_spans.h"

#include "generation_pass.h"

namespace ombrel::generator {

namespace {

// Adds up the lengths of the field lines of a one-copy pass.
class SpanRecorder : public PassSink
{
public:
    SpanRecorder(const model::TicketLayout& layout, std::vector<FieldSpan>& spans)
        : layout_(layout), spans_(spans)
    {}

    void drawField(const FieldDrawing& field) override
    {
        std::size_t length = field.line.size();
        if (field.kind == model::FieldKind::Graphics)
            length += layout_.graphics[static_cast<std::size_t>(field.index)].size();
        spans_.push_back({field.index, offset_, offset_ + length});
        offset_ += length;
    }
    void drawOutline() override {}

private:
    const model::TicketLayout& layout_;
    std::vector<FieldSpan>& spans_;
    std::size_t offset_ = 0;
};

} // namespace

TicketSpans ticketSpans(const model::TicketLayout& layout, std::int64_t copy)
{
    TicketSpans ticket;
    model::TicketLayout one = layout;
    // One copy; built by character, which spares GCC 12 a false -Wrestrict alarm.
    one.copies.assign(1, '1');
    SpanRecorder recorder(layout, ticket.fields);
    ticket.bytes =
        runGenerationPass(one, &recorder, PassOptions{.first_copy = copy}).print_info.flatten();
    return ticket;
}

} // namespace ombrel::generator
