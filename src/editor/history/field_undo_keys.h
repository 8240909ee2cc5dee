#pragma once

#include <QObject>

namespace ombrel::editor {

// Lets Ctrl+Z and Ctrl+Shift+Z through to the Edit menu while the focused text field has
// nothing of its own to undo or redo. A text field otherwise takes these keys for itself
// even when it has nothing to undo, and the ticket's undo could not be reached from it.
class FieldUndoKeys : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Watches every text field under `root` (the combo boxes' fields included).
    void watch(QObject* root);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace ombrel::editor
