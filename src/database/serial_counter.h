#pragma once

#include "database_url.h"

#include <cstdint>
#include <string>

namespace ombrel::database {

// The name of the table that holds the shared serial counters (its schema in
// docs/numbering.md).
inline constexpr const char* kSerialTable = "ombrel_serials";

// The numbers a run took: first, first + step, ... up to but not including end.
struct SerialBlock
{
    std::int64_t first = 0;
    std::int64_t end = 0;
};

// Serial numbers shared by every station that prints a layout: a counter of a name, kept in
// a table of the database (made when missing), from which each run takes its block of
// numbers in one transaction before it prints, so that no two runs ever print the same
// number. A counter that does not exist yet starts at `firstIfNew`. The block is `count`
// numbers `step` apart: the counter moves on by count × step.
//
// Throws DatabaseError with the server's message (the database cannot be reached, the
// table cannot be made, the counter would leave the range of 64-bit numbers).
SerialBlock reserveSerials(const DatabaseUrl& url, const std::string& name, std::int64_t firstIfNew,
                           std::int64_t count, std::int64_t step);

// Gives a block back to its counter, for a run that printed none of it: only when no run
// took a block after it (the counter still stands at its end), so that numbers are never
// handed out twice. False when a later block was taken: the block's numbers stay unused.
// Throws DatabaseError.
bool giveBackSerials(const DatabaseUrl& url, const std::string& name, const SerialBlock& block);

} // namespace ombrel::database
