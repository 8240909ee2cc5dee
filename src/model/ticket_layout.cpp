#include "ticket_layout.h"

#include "keyword.h"

namespace ombrel::model {

bool isUpdateHeld(const TicketLayout& layout)
{
    return equalsIgnoreCase(layout.update, "no");
}

} // namespace ombrel::model
