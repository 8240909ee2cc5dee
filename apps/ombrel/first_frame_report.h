#pragma once

#include <QObject>

class QWidget;

// For start-up measurements from outside: when the environment variable
// OMBREL_REPORT_FIRST_FRAME is set, the line "first frame" goes to standard output as soon
// as the widget's first frame has been painted, and the program goes on as usual.
class FirstFrameReport : public QObject
{
public:
    // Watches `widget` when the variable is set; otherwise does nothing.
    static void watch(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
    bool reported_ = false;
};
