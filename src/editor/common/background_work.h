#pragma once

#include "editor/common/work_progress.h"

#include <QString>

#include <functional>

class QWidget;

namespace ombrel::editor {

// Runs `work` on a thread of the pool while the window goes on with its events: a
// window-modal progress dialog (object name "work_progress") shows how far it is and offers
// Cancel. True when the work ended; false when the user cancelled, after which the work
// ends on its own time and whatever it made is dropped. The work must hold all it uses
// (shared pointers): the caller may be gone when it ends.
bool runInBackground(QWidget* parent, const QString& label, std::function<void(WorkProgress&)> work,
                     std::string* failure = nullptr);

} // namespace ombrel::editor
