#include "send_queue_probe.h"

#if defined(Q_OS_LINUX)
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#endif

namespace ombrel::printer {

std::optional<SendQueue> probeSendQueue(qintptr socket_descriptor)
{
#if defined(Q_OS_LINUX)
    if (socket_descriptor < 0)
        return std::nullopt;
    const int fd = static_cast<int>(socket_descriptor);
    int unsent = 0;
    int unacknowledged = 0;
    if (ioctl(fd, SIOCOUTQNSD, &unsent) != 0 || ioctl(fd, SIOCOUTQ, &unacknowledged) != 0)
        return std::nullopt;
    return SendQueue{unsent, unacknowledged};
#else
    Q_UNUSED(socket_descriptor);
    return std::nullopt;
#endif
}

bool discardUnsentOnClose(qintptr socket_descriptor)
{
#if defined(Q_OS_LINUX)
    if (socket_descriptor < 0)
        return false;
    // A linger time of zero makes the close reset the connection at once.
    const linger reset{1, 0};
    return setsockopt(static_cast<int>(socket_descriptor), SOL_SOCKET, SO_LINGER, &reset,
                      sizeof reset) == 0;
#else
    Q_UNUSED(socket_descriptor);
    return false;
#endif
}

} // namespace ombrel::printer
