#include "send_queue_probe.h"

#if defined(Q_OS_LINUX)
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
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
    // The queue's counts mean what they say only while the connection stands: a reset one
    // has thrown its queue away. Read after the counts, the state vouches for them.
    tcp_info info = {};
    socklen_t length = sizeof info;
    if (getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length) != 0 ||
        (info.tcpi_state != TCP_ESTABLISHED && info.tcpi_state != TCP_CLOSE_WAIT))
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
