#pragma once

#include <QString>

#include <cstddef>
#include <string>
#include <vector>

namespace ombrel::editor {

// The command text as the pane shows it: every copy after the first starts a paragraph,
// and no paragraph runs longer than kMaxParagraphBytes. The pane wraps a paragraph in time
// that grows with the square of its length (a megabyte on one line would freeze the window
// for minutes), so a long run is broken before one of its commands, or at a character
// boundary when it holds none. Taking the line breaks out gives the command text back.
inline constexpr std::size_t kMaxParagraphBytes = 2048;

QString commandPaneText(const std::string& hcode, const std::vector<std::size_t>& copyStarts);

} // namespace ombrel::editor
