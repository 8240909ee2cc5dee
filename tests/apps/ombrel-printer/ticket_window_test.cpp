#include "ticket_window.h"

#include <QLabel>
#include <QLayout>

#include <gtest/gtest.h>

#include <vector>

namespace ombrel::printer_app {
namespace {

simulator::RenderedTicket ticket(std::uint64_t number, int warnings)
{
    simulator::RenderedTicket t;
    t.number = number;
    t.image = QImage(1218, 660, QImage::Format_RGB32);
    t.image.fill(Qt::white);
    for (int i = 0; i < warnings; ++i)
        t.warnings.push_back(
            {static_cast<jobreader::Offset>(i), "reason <" + std::to_string(i) + ">"});
    return t;
}

TEST(TicketWindow, ShowsTheNewestTicketsFirstFittedWithTheirWarnings)
{
    TicketWindow window(QStringLiteral("127.0.0.1:9100"));
    window.resize(900, 700);
    const int added = TicketWindow::kTicketsShown + 5;
    for (int i = 1; i <= added; ++i)
        window.addTicket(ticket(static_cast<std::uint64_t>(i), i % 3), QString());

    EXPECT_EQ(window.ticketsShown(), TicketWindow::kTicketsShown);
    const auto* status = window.findChild<QLabel*>("status");
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->text().contains(QStringLiteral("%1 tickets received").arg(added)))
        << status->text().toStdString();

    const auto* newest = window.findChild<QWidget*>(QStringLiteral("ticket-%1").arg(added));
    ASSERT_NE(newest, nullptr);
    EXPECT_EQ(window.findChild<QWidget*>("ticket-1"), nullptr) << "the oldest are let go";
    const QWidget* list = newest->parentWidget();
    EXPECT_EQ(list->layout()->indexOf(const_cast<QWidget*>(newest)), 0) << "newest first";

    const auto* picture = newest->findChild<QLabel*>("picture");
    EXPECT_LE(picture->pixmap().width(), window.width()) << "fitted to the window";
    const auto* warnings = newest->findChild<QLabel*>("warnings");
    EXPECT_TRUE(warnings->text().contains("byte 1: reason &lt;1&gt;"))
        << warnings->text().toStdString();
}

// Every job of one ticket numbers it 1; the window numbers the tickets in the order they
// arrived and counts them in words.
TEST(TicketWindow, NumbersTicketsInTheOrderReceivedAndCountsThemInWords)
{
    const struct
    {
        std::vector<std::uint64_t> job_numbers; // each ticket's number within its job
        const char* newest_label;               // the newest ticket's label starts so
        const char* status;                     // the status line holds this
    } cases[] = {
        {{1}, "<b>Ticket 1</b><br>", "1 ticket received"},
        {{1, 1}, "<b>Ticket 2</b> (ticket 1 of its job)", "2 tickets received"},
        {{1, 1, 1}, "<b>Ticket 3</b> (ticket 1 of its job)", "3 tickets received"},
        {{1, 1, 2}, "<b>Ticket 3</b> (ticket 2 of its job)", "3 tickets received"},
        {{1, 2, 3}, "<b>Ticket 3</b><br>", "3 tickets received"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i);
        TicketWindow window(QStringLiteral("127.0.0.1:9100"));
        for (const std::uint64_t number : cases[i].job_numbers)
            window.addTicket(ticket(number, 0), QString());
        const auto* newest = window.findChild<QWidget*>(
            QStringLiteral("ticket-%1").arg(cases[i].job_numbers.size()));
        ASSERT_NE(newest, nullptr);
        const QString label = newest->findChild<QLabel*>("warnings")->text();
        EXPECT_TRUE(label.startsWith(QString::fromUtf8(cases[i].newest_label)))
            << label.toStdString();
        const QString status = window.findChild<QLabel*>("status")->text();
        EXPECT_TRUE(status.endsWith(QString::fromUtf8(cases[i].status))) << status.toStdString();
    }
}

} // namespace
} // namespace ombrel::printer_app
