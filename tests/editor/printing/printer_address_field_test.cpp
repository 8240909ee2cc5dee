// The "IP address" field takes a port of its own: the window reaches a printer on any port
// through the field, and says in words what is wrong with an address it cannot use.

#include "editor/window/main_window.h"
#include "loopback_printer.h"
#include "window_test_support.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace ombrel::editor::test {
namespace {

using printer::test_support::LoopbackPrinter;

constexpr int kTimeoutMs = 30000;

class PrinterAddressField : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The window's own port is one where nothing listens: only a port given in the
        // field can reach the printer.
        window = std::make_unique<MainWindow>(dialogs, loopbackOptions());
        QObject::connect(window.get(), &MainWindow::statusChanged,
                         [this](const QString& message) { said = message; });
        window->runOpeningStep();
    }

    template <typename T> T* find(const char* name) const
    {
        T* widget = window->findChild<T*>(QString::fromLatin1(name));
        if (!widget)
            ADD_FAILURE() << "no control named " << name;
        return widget;
    }
    void connectTo(const QString& address)
    {
        find<QLineEdit>("ip_address")->setText(address);
        find<QPushButton>("connect")->click();
    }
    bool connected() const
    {
        return find<QTcpSocket>("TCPSocket1")->state() == QAbstractSocket::ConnectedState;
    }

    CancellingDialogs dialogs;
    std::unique_ptr<MainWindow> window;
    QString said;
};

TEST_F(PrinterAddressField, APrinterOnAPortOfItsOwnIsReachedThroughTheField)
{
    LoopbackPrinter printer;
    ASSERT_TRUE(printer.listening());
    connectTo(QStringLiteral("127.0.0.1:%1").arg(printer.port()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return connected(); }, kTimeoutMs));
    EXPECT_FALSE(said.contains(QStringLiteral("cannot be used"))) << said.toStdString();

    find<QPushButton>("BevelButton1")->click();
    const std::string job = window->printJob().flatten();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return printer.received().size() >= static_cast<qsizetype>(job.size()); },
        kTimeoutMs));
    EXPECT_EQ(printer.received().toStdString(), job);
}

TEST_F(PrinterAddressField, AMalformedAddressIsSaidInWords)
{
    const struct
    {
        const char* typed;
        const char* said;
    } cases[] = {
        {"127.0.0.1:65536", "the port \"65536\" is not a number from 1 to 65535"},
        {"127.0.0.1:", "followed by no port"},
        {"[::1", "has no \"]\""},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i << ": " << cases[i].typed);
        said.clear();
        connectTo(QString::fromLatin1(cases[i].typed));
        EXPECT_TRUE(said.contains(QStringLiteral("cannot be used"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromLatin1(cases[i].said))) << said.toStdString();
        EXPECT_TRUE(
            find<QLineEdit>("ip_address")->toolTip().contains(QString::fromLatin1(cases[i].said)));
        EXPECT_FALSE(connected());
        // PRINT says the same rather than only "can't connect".
        said.clear();
        find<QPushButton>("BevelButton1")->click();
        EXPECT_TRUE(said.contains(QString::fromLatin1(cases[i].said))) << said.toStdString();
    }
}

} // namespace
} // namespace ombrel::editor::test
