#include "cups_connection.h"

#include <cerrno>
#include <cstring>

namespace ombrel::printer {

namespace {

using Clock = std::chrono::steady_clock;

// libcups asks whether to go on waiting after every tick of silence; the cancel flag is
// looked at that often.
constexpr std::chrono::milliseconds kTick{250};

const char* noPassword(const char*, http_t*, const char*, const char*, void*)
{
    return nullptr;
}

QString secondsText(std::chrono::milliseconds duration)
{
    const double seconds = static_cast<double>(duration.count()) / 1000.0;
    return seconds == 1.0 ? QStringLiteral("1 second")
                          : QStringLiteral("%1 seconds").arg(seconds, 0, 'g', 3);
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

CupsConnection::CupsConnection(const QString& server, const PrintQueueTimeouts& timeouts,
                               CancelFlag* cancel)
    : timeouts_(timeouts), cancel_(cancel)
{
    if (!CupsLibrary::get().loaded()) {
        server_name_ =
            server.trimmed().isEmpty() ? QStringLiteral("the print server") : server.trimmed();
        failure_ = CupsLibrary::get().failure();
        return;
    }
    const QByteArray given = server.trimmed().toUtf8();
    // Without a server of its own the thread reads the default anew: the environment or
    // client.conf may have changed since its last call.
    cups().cupsSetServer(given.isEmpty() ? nullptr : given.constData());
    cups().cupsSetPasswordCB2(noPassword, nullptr);

    const char* host = cups().cupsServer();
    const int port = cups().ippPort();
    if (host[0] == '/')
        server_name_ = QStringLiteral("the print server of this machine (%1)")
                           .arg(QString::fromLocal8Bit(host));
    else
        server_name_ = QStringLiteral("%1:%2").arg(QString::fromUtf8(host)).arg(port);

    const QByteArray service = QByteArray::number(port);
    http_addrlist_t* addresses = cups().httpAddrGetList(host, AF_UNSPEC, service.constData());
    if (!addresses) {
        failure_ = QStringLiteral("No print server answers at %1: the name \"%2\" is not known.")
                       .arg(server_name_, QString::fromUtf8(host));
        return;
    }
    // Made first and connected apart, so that the reason of a failure can still be read.
    http_ = cups().httpConnect2(host, port, addresses, AF_UNSPEC, cups().cupsEncryption(), 1, 0,
                                nullptr);
    cups().httpAddrFreeList(addresses);
    const bool reached =
        http_ && cups().httpReconnect2(http_, static_cast<int>(timeouts_.connect.count()),
                                       cancel_ ? cancel_->forConnect() : nullptr) == 0;
    if (!reached) {
        const int error = http_ ? cups().httpError(http_) : ENOMEM;
        if (http_)
            cups().httpClose(http_);
        http_ = nullptr;
        if (cancelled())
            failure_ = QStringLiteral("Gave up reaching the print server at %1.").arg(server_name_);
        else if (error == 0 || error == ETIMEDOUT)
            failure_ = QStringLiteral("No print server answers at %1 within %2.")
                           .arg(server_name_, secondsText(timeouts_.connect));
        else if (error == ECONNREFUSED || error == EHOSTDOWN)
            // libcups says "host down" when every address refused the connection.
            failure_ = QStringLiteral("No print server answers at %1: nothing there takes the "
                                      "connection. Is CUPS running, and is the address right?")
                           .arg(server_name_);
        else
            failure_ = QStringLiteral("No print server answers at %1: %2.")
                           .arg(server_name_, systemError(error));
        return;
    }
    cups().httpSetTimeout(http_, std::chrono::duration<double>(kTick).count(), &keepWaiting, this);
    moving();
}

CupsConnection::~CupsConnection()
{
    if (http_)
        cups().httpClose(http_);
}

ipp_t* CupsConnection::request(ipp_t* request, const char* resource)
{
    moving();
    return cups().cupsDoRequest(http_, request, resource);
}

void CupsConnection::moving()
{
    silent_since_ = Clock::now();
    last_tick_ = silent_since_;
    gave_up_ = false;
}

QString CupsConnection::waitFailure() const
{
    if (!gave_up_)
        return QString();
    if (cancelled())
        return QStringLiteral("the program gave up waiting for it");
    return QStringLiteral("it did not answer within %1").arg(secondsText(timeouts_.silence));
}

int CupsConnection::keepWaiting(http_t*, void* self)
{
    return static_cast<CupsConnection*>(self)->keepWaiting() ? 1 : 0;
}

bool CupsConnection::keepWaiting()
{
    const Clock::time_point now = Clock::now();
    // One call comes after each tick without a byte moving; a longer gap since the last
    // call means that bytes moved in between, so the silence began one tick ago.
    if (now - last_tick_ > 2 * kTick)
        silent_since_ = now - kTick;
    last_tick_ = now;
    if (cancelled() || now - silent_since_ >= timeouts_.silence) {
        gave_up_ = true;
        return false;
    }
    return true;
}

} // namespace ombrel::printer
