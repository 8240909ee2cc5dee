#include "editor_window_fixture.h"

#include <QApplication>
#include <QHostAddress>
#include <QLineEdit>
#include <QTcpServer>
#include <QTest>

namespace ombrel::editor::test {

EditorOptions loopbackOptions()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        ADD_FAILURE() << "cannot listen on 127.0.0.1";
    EditorOptions options;
    options.printer_address = QStringLiteral("127.0.0.1");
    options.printer_port = server.serverPort();
    server.close();
    return options;
}

void EditorWindowTest::SetUp()
{
    window = std::make_unique<MainWindow>(dialogs, loopbackOptions());
    passSpy = std::make_unique<QSignalSpy>(window.get(), &MainWindow::passFinished);
    window->runOpeningStep();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // The printer port is closed: let the refused connection's error event, and the repaint
    // it makes, come before the test starts counting passes.
    auto* address = window->findChild<QLineEdit*>(QStringLiteral("ip_address"));
    ASSERT_TRUE(QTest::qWaitFor([address] { return !address->toolTip().isEmpty(); }, 5000));
    QApplication::processEvents();
    resetPasses();
}

void EditorWindowTest::TearDown()
{
    passSpy.reset();
    window.reset();
}

void EditorWindowTest::focus(QWidget* widget)
{
    widget->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(widget->hasFocus()) << widget->objectName().toStdString();
}

} // namespace ombrel::editor::test
