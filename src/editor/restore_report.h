#pragma once

#include "files/layout_differences.h"

#include <QString>

#include <vector>

namespace ombrel::editor {

// What a restore could not hold as the file has it, member by member: what the file holds,
// what the window shows instead, and why. Empty when the window holds everything.
QString restoreReport(const std::vector<files::LayoutDifference>& changes);

// A value as a message shows it: quoted, with bytes that are no UTF-8 text and control
// characters written as \xNN, and a long value cut short with its length said.
QString shownValue(const std::string& value);

} // namespace ombrel::editor
