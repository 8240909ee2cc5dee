#pragma once

#include "layout_file_content.h"

#include <string_view>

namespace ombrel::files {

// Reads the bytes of a layout file into the members it holds. Any bytes give a result:
// nothing is checked or reported, and the time taken grows with the size alone.
//
// Records end at a carriage return and fill the places in order; a place the bytes give
// nothing for stays empty and records beyond the last place are ignored. A row position is
// the sum of its record's code points, a column position the last code point; texts and
// graphic data are taken as they stand. Two readings keep values that the records cannot
// delimit on their own:
// - A position record is never empty in a saved file (position 0 is the byte 0), so an
//   empty one is the carriage return character of position 13: that byte belongs to the
//   record, which ends at the next carriage return.
// - A graphic record that begins with a download header "<bmp><G" + n + ">" takes exactly
//   the n bytes that follow, carriage returns included, when its end is where the file has
//   a carriage return or ends; otherwise it ends at the first carriage return.
// Files written before these readings stay readable: they read the same wherever they
// held no such value.
LayoutFileContent readLayoutFile(std::string_view bytes);

// How far a file's bytes reach into the layout's records, read as readLayoutFile reads them.
// A saved file holds every record whole.
struct LayoutFileExtent
{
    // Records that end at a carriage return (a graphic record also when its announced
    // bytes are all there), counted from the first.
    int whole_records = 0;
    // The file ends inside the record after the whole ones.
    bool ends_inside_a_record = false;
    // The first record, counted from 0, that should hold a position but holds more or less
    // than one position character; -1 when every position record the file holds is one.
    int first_odd_position_record = -1;

    bool holdsEveryRecord() const { return whole_records >= kLayoutRecordCount; }
};

LayoutFileExtent layoutFileExtent(std::string_view bytes);

// Where the layout's records end in the bytes, read as readLayoutFile reads them: after the
// carriage return of the 175th record, or the bytes' size when the file ends before. What
// follows is for readers that know more (see layout_numbering.h).
std::size_t layoutRecordsEnd(std::string_view bytes);

} // namespace ombrel::files
