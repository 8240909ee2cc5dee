#pragma once

#include "files/layout_differences.h"
#include "files/layout_file_reader.h"

#include <QString>

#include <cstddef>
#include <vector>

namespace ombrel::editor {

// What a restore could not hold as the file has it, member by member: what the file holds,
// what the window shows instead, and why. Empty when the window holds everything.
QString restoreReport(const std::vector<files::LayoutDifference>& changes);

// Why a file is no layout file, for a restore that then changes nothing; empty when it may
// be one. An empty file, one without a single whole record and one whose position records
// are not position characters are none.
QString notALayoutReason(std::size_t file_size, const files::LayoutFileExtent& extent);

// For a file that ends before its last record: after which record, and which rows and
// settings it does not hold, which a restore of it leaves empty.
QString endedEarlyReport(const files::LayoutFileExtent& extent);

// A value as a message shows it: quoted, with bytes that are no UTF-8 text and control
// characters written as \xNN, and a long value cut short with its length said.
QString shownValue(const std::string& value);

} // namespace ombrel::editor
