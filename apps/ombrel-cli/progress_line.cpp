/*
 * Writes a progress line on standard error that is rewritten in place, shown only on a terminal,
 * after a delay and at a bounded rate.
 */
#include "progress_line.h"

#include <QLocale>

#include <cstdio>
#include <unistd.h>

namespace ombrel::cli {

QString countText(qint64 count)
{
    // A fixed English locale gives the same separators whatever the user's locale is.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(count);
}

ProgressLine::ProgressLine(QString command)
    : command_(std::move(command)), terminal_(isatty(STDERR_FILENO) == 1)
{
    since_start_.start();
}

ProgressLine::~ProgressLine()
{
    clear();
}

bool ProgressLine::due() const
{
    // Nothing is shown before kDelayMs after construction; after that, at most one text per
    // kIntervalMs.
    return terminal_ && since_start_.elapsed() >= kDelayMs &&
           (!shown_ || since_shown_.elapsed() >= kIntervalMs);
}

void ProgressLine::show(const QString& text)
{
    if (!terminal_)
        return;
    // Back to the start of the line, the new text, the rest of the old one erased.
    const QByteArray line = ("\r" + command_ + ": " + text + "\x1b[K").toUtf8();
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    std::fflush(stderr);
    shown_ = true;
    since_shown_.start();
}

void ProgressLine::clear()
{
    if (!shown_)
        return;
    std::fputs("\r\x1b[K", stderr);
    std::fflush(stderr);
    shown_ = false;
}

} // namespace ombrel::cli
