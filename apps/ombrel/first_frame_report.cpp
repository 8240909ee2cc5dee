#include "first_frame_report.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

void FirstFrameReport::watch(QWidget* widget)
{
    if (qEnvironmentVariableIsEmpty("OMBREL_REPORT_FIRST_FRAME"))
        return;
    widget->installEventFilter(new FirstFrameReport(widget));
}

bool FirstFrameReport::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Paint && !reported_) {
        reported_ = true;
        // The widgets above it paint in the same frame: the report waits until it is done.
        QTimer::singleShot(0, [] {
            std::fputs("first frame\n", stdout);
            std::fflush(stdout);
        });
    }
    return false;
}
