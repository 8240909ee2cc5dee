#pragma once

#include <QMenu>

#include <functional>

namespace ombrel::editor {

// "&Help": the printer command language as a table (F1) and About, with the program's
// version and licence.
class HelpMenu : public QMenu
{
    Q_OBJECT

public:
    using ShowMessage = std::function<void(const QString& title, const QString& text)>;

    // About is said through `showMessage`.
    explicit HelpMenu(ShowMessage showMessage, QWidget* parent = nullptr);

    // The command language table, as Markdown.
    static QString commandLanguage();
    static QString aboutText();

private:
    void showCommandLanguage();

    ShowMessage show_message_;
};

} // namespace ombrel::editor
