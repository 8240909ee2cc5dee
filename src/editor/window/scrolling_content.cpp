#include "editor/window/scrolling_content.h"

#include <QApplication>
#include <QScrollArea>

namespace ombrel::editor {

QWidget* scrollingContent(QWidget* content, int designWidth, int designHeight)
{
    auto* area = new QScrollArea;
    area->setObjectName(QStringLiteral("content"));
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setBackgroundRole(QPalette::Window);
    // The content follows a larger window, but never gets smaller than its design: below
    // that the area scrolls instead of cutting controls off.
    content->setMinimumSize(designWidth, designHeight);
    area->setWidgetResizable(true);
    area->setWidget(content);
    QObject::connect(qApp, &QApplication::focusChanged, area,
                     [area, content](QWidget*, QWidget* now) {
                         if (now && content->isAncestorOf(now))
                             area->ensureWidgetVisible(now);
                     });
    return area;
}

} // namespace ombrel::editor
