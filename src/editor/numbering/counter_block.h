#pragma once

#include "database/serial_counter.h"
#include "editor/numbering/shared_counter.h"

#include <QString>

#include <cstdint>
#include <optional>

class QWidget;

namespace ombrel::editor {

// The block of serial numbers one job of the window took from its shared counter, and how to
// settle it: each talk with the database runs beside the window (runInBackground), so that
// a server that is slow or away never freezes it.
class CounterBlock
{
public:
    // Takes `count` numbers `step` apart from the counter; a counter that does not exist yet
    // starts at `first_if_new`. Nothing when the user cancelled or the database refused;
    // `problem` then says why in words (empty when cancelled), the server's message among
    // them, never a password.
    static std::optional<CounterBlock> reserve(QWidget* window, const SharedCounter& counter,
                                               std::int64_t first_if_new, std::int64_t count,
                                               std::int64_t step, QString& problem);

    std::int64_t first() const { return block_.first; }
    // "1042 to 1051"
    QString numbersText() const;

    // For a job of which nothing left: gives the block back when no later block was taken.
    // Empty when it went back; otherwise what became of its numbers, in words.
    QString giveBack(QWidget* window) const;

private:
    CounterBlock(SharedCounter counter, database::SerialBlock block, std::int64_t step)
        : counter_(std::move(counter)), block_(block), step_(step)
    {}

    SharedCounter counter_;
    database::SerialBlock block_;
    std::int64_t step_ = 1;
};

} // namespace ombrel::editor
