// The yardstick for the editor's start-up: a Qt window of the editor's content size with
// nothing in it, which reports its first painted frame the way the editor does.

#include "first_frame_report.h"

#include <QApplication>
#include <QWidget>

namespace {

// The editor's content below its menu bar (the ticket surface).
constexpr int kWidth = 1333;
constexpr int kHeight = 871;

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(kWidth, kHeight);
    FirstFrameReport::watch(&window);
    window.show();
    return app.exec();
}
