#pragma once

#include <QString>

#include <optional>

namespace ombrel::editor {

class EditorSettings;
class MainWindow;

// What one run of the editor takes from the kept settings and leaves in them: the printer
// address, the window's size and place, and which view of the preview area shows at which
// zoom.
class KeptSession
{
public:
    // `commandLineAddress` is --printer's value when it was given.
    KeptSession(EditorSettings& settings, std::optional<QString> commandLineAddress);

    // The address the window starts with: --printer's, else the kept one unless empty,
    // else `builtIn`.
    QString startAddress(const QString& builtIn) const;

    // Puts the window where it was last time, with the view it showed; on the first run,
    // fits it into its screen when the screen is smaller.
    void restoreWindow(MainWindow& window) const;

    // Keeps the window's size and place, its view and the address the field holds, unless
    // that is the one --printer gave for this run only. The reason in words when the
    // settings could not be written.
    QString keep(const MainWindow& window, const QString& address);

private:
    EditorSettings& settings_;
    std::optional<QString> command_line_address_;
};

} // namespace ombrel::editor
