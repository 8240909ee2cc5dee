#pragma once

#include "simulator/printer_settings.h"

#include <QAbstractHttpServer>
#include <QByteArray>

#include <map>
#include <memory>
#include <optional>
#include <tuple>

namespace ombrel::simulator {
class TicketRenderer;
}

namespace ombrel::printer_app {

struct ServiceAnswer;

// The simulated printer over HTTP: a job's tickets as PNG, PDF or a JSON report
// (POST /v1/render), a layout with its data made a job and printed (POST /v1/tickets), the
// service's health (GET /v1/health) and the web page that uses them (GET /). Every answer
// carries X-Ticket-Count; every error is {"error": "..."}. The limits on connections and
// bodies are the RequestGate's, which the service is bound to.
class RenderService : public QAbstractHttpServer
{
public:
    struct Options
    {
        simulator::PrinterSettings paper; // when a request names no paper
        // When set, every request must carry "Authorization: Bearer TOKEN".
        std::optional<QByteArray> token;
        std::size_t job_bytes = 32u << 20; // the most a job made from a layout may hold
    };

    explicit RenderService(Options options, QObject* parent = nullptr);
    ~RenderService() override;

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    ServiceAnswer answer(const QHttpServerRequest& request) const;
    ServiceAnswer render(const QHttpServerRequest& request) const;
    ServiceAnswer tickets(const QHttpServerRequest& request) const;
    bool authorized(const QHttpServerRequest& request) const;
    ServiceAnswer printed(std::string_view job, const simulator::PrinterSettings& paper,
                          const QByteArray& type, std::optional<std::uint64_t> ticket,
                          const QString& title) const;
    // The renderer of a paper, kept from request to request (its fonts and the dots it drew,
    // within the renderer's own bound), as the printer's port keeps one.
    simulator::TicketRenderer& rendererFor(const simulator::PrinterSettings& paper) const;

    Options options_;
    QByteArray token_digest_;
    mutable std::map<std::tuple<int, double, double>, std::unique_ptr<simulator::TicketRenderer>>
        renderers_;
};

} // namespace ombrel::printer_app
