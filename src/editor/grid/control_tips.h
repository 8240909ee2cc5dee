#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace ombrel::editor {

struct EditorWidgets;

// Every control's tooltip says what it does and which values it takes, followed by what the
// window has to say of it now (a connection error, a bound on the copies), which stays the
// control's own toolTip(). The sliders also show their position while they move.
class ControlTips : public QObject
{
public:
    ControlTips(const EditorWidgets& widgets, QObject* parent);

    // The text a control's tooltip shows.
    static QString toolTipOf(const QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void help(QWidget* control, const QString& text);
    void gridHelp(const EditorWidgets& widgets, int i);
};

} // namespace ombrel::editor
