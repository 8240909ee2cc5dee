#pragma once

#include "model/print_job.h"
#include "model/ticket_layout.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ombrel::generator {

// The bytes one field row puts into a ticket: from `begin` to one before `end`, counted
// from the ticket's first byte. A graphic row's span holds its download.
struct FieldSpan
{
    int row = 0; // 0 to 17
    std::size_t begin = 0;
    std::size_t end = 0;

    friend bool operator==(const FieldSpan&, const FieldSpan&) = default;
};

// One ticket of a layout's job: its bytes and where each row's bytes lie in them.
struct TicketSpans
{
    std::string bytes;
    std::vector<FieldSpan> fields; // in the order of the bytes
};

// Ticket `copy` (counted from 0) as a pass over the layout makes it, made apart from the
// rest of the job: a pass of that copy and the one before it, so that its cost does not grow
// with the copies before it.
TicketSpans ticketSpans(const model::TicketLayout& layout, std::int64_t copy);

} // namespace ombrel::generator
