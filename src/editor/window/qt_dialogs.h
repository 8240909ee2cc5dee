#pragma once

#include "editor/common/dialogs.h"

namespace ombrel::editor {

class EditorSettings;

// The platform's own file, print and message dialogs. With settings, the file dialogs open
// in the folder last used for their kind of file and keep the one a file was picked in.
class QtDialogs : public Dialogs
{
public:
    void setSettings(EditorSettings* settings) { settings_ = settings; }

    std::optional<QString> openFileName(QWidget* parent, const QString& filterText) override;
    std::optional<QString> saveFileName(QWidget* parent, const QString& defaultName) override;
    bool confirmPrint(QPrinter& printer) override;
    void showError(QWidget* parent, const QString& title, const QString& message) override;
    std::optional<int> chooseItem(QWidget* parent, const QString& title, const QString& label,
                                  const QStringList& items) override;
    std::optional<int> askQuestion(QWidget* parent, const QString& title, const QString& question,
                                   const QStringList& answers) override;
    void showMessage(QWidget* parent, const QString& title, const QString& message) override;
    UnsavedAnswer askUnsavedChanges(QWidget* parent, const QString& action) override;
    std::optional<QString> openGraphicFileName(QWidget* parent) override;
    std::optional<QString> openDataFileName(QWidget* parent) override;
    std::optional<ConversionChoice> chooseConversion(QWidget* parent,
                                                     const ConversionOffer& offer) override;

private:
    EditorSettings* settings_ = nullptr;
};

} // namespace ombrel::editor
