#pragma once

class QWidget;

namespace ombrel::editor {

// Puts the window's content in a frameless area that scrolls only when the window is
// smaller than the content's design size: at full size nothing of it shows. A control that
// takes keyboard focus is scrolled into view.
QWidget* scrollingContent(QWidget* content, int designWidth, int designHeight);

} // namespace ombrel::editor
