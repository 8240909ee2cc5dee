#pragma once

#include <QtGlobal>

#include <optional>

namespace ombrel::printer {

// What the operating system still holds of the bytes written to a connected TCP socket:
// the bytes it has not put on the wire yet, and those the other end has not acknowledged
// yet (the unsent ones included). Both are unknown (empty) where the system cannot tell, and
// once the connection is no longer established (reset, closed): then what the other end
// acknowledged cannot be known.
struct SendQueue
{
    qint64 unsent = 0;
    qint64 unacknowledged = 0;
};

std::optional<SendQueue> probeSendQueue(qintptr socket_descriptor);

// Closes the socket so that whatever the system still holds for it is thrown away instead
// of sent: the other end receives no further byte. Returns false where the system cannot
// do that; the caller then closes as usual.
bool discardUnsentOnClose(qintptr socket_descriptor);

} // namespace ombrel::printer
