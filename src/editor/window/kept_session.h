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
    // else `firstStart`.
    QString startAddress(const QString& firstStart) const;

    // Puts the window where it was last time, with the view it showed; on the first run,
    // fits it into its screen when the screen is smaller.
    void restoreWindow(MainWindow& window) const;

    // Says in the window's status line when the settings file cannot be written, so that
    // the user knows before the end of the run that nothing of it will be kept.
    void sayWhenNothingCanBeKept(MainWindow& window) const;

    // Keeps the window's size and place, its view and the address the field holds, unless
    // that is the one --printer gave for this run only. Empty when that went well;
    // otherwise what happened, in words (see EditorSettings::sync).
    QString keep(const MainWindow& window, const QString& address);

private:
    EditorSettings& settings_;
    std::optional<QString> command_line_address_;
};

} // namespace ombrel::editor
