/*
 * Declares the Qt-backed implementation of the Dialogs interface. Each override shows one modal
 * platform dialog and reports the answer, with std::nullopt or false standing for a dialog that
 * was cancelled.
 */
#pragma once

#include "dialogs.h"

namespace ombrel::editor {

// The platform's own file, print and message dialogs.
class QtDialogs : public Dialogs
{
public:
    std::optional<QString> openFileName(QWidget* parent, const QString& filterText) override;
    std::optional<QString> saveFileName(QWidget* parent, const QString& defaultName) override;
    bool confirmPrint(QPrinter& printer) override;
    void showError(QWidget* parent, const QString& title, const QString& message) override;
    // Returns the index of the chosen entry within `items`, not its text.
    std::optional<int> chooseItem(QWidget* parent, const QString& title, const QString& label,
                                  const QStringList& items) override;
    void showMessage(QWidget* parent, const QString& title, const QString& message) override;
    UnsavedAnswer askUnsavedChanges(QWidget* parent, const QString& action) override;
};

} // namespace ombrel::editor
