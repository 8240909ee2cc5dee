#include "editor_window_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace ombrel::editor::test {

void EditorWindowTest::SetUp()
{
    const EditorOptions options = loopbackOptions();
    ASSERT_NE(options.printer_port, 0) << "cannot listen on 127.0.0.1";
    window = std::make_unique<MainWindow>(dialogs, options);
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
