#pragma once

#include "simulator/ticket_renderer.h"

#include <QWidget>

#include <deque>

class QLabel;
class QVBoxLayout;

namespace ombrel::printer_app {

// The printer's window: the tickets received so far, newest first, each scaled to fit the
// window's width, with its warnings beside it. It keeps the most recent tickets only, and
// says how many it has let go.
class TicketWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kTicketsShown = 30;

    explicit TicketWindow(QString listening, QWidget* parent = nullptr);

    void addTicket(const simulator::RenderedTicket& ticket, const QString& file);
    int ticketsShown() const { return static_cast<int>(rows_.size()); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Row
    {
        QWidget* widget = nullptr;
        QLabel* picture = nullptr;
        QImage image;
    };

    void fit(Row& row) const;
    void updateStatus();

    QString listening_;
    QLabel* status_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    std::deque<Row> rows_;
    qint64 received_ = 0;
};

} // namespace ombrel::printer_app
