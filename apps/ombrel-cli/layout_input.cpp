/*
 * Reads an input named on the command line (a file, or standard input for "-") whole into memory
 * under a size bound, and turns a layout file's bytes into a layout. For a named file, readInput
 * checks that it exists, what kind it is and its size before opening it; then readAll reads it in
 * blocks and applies the bound again. Every failure becomes a kBadInput CliError built by
 * unreadable, which names the input as inputName shows it.
 */
#include "layout_input.h"

#include "restored_layout.h"

#include "files/file_size_bounds.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cstdio>
#include <exception>

namespace ombrel::cli {

namespace {

CliError unreadable(const QString& argument, const QString& reason)
{
    return {kBadInput, QStringLiteral("%1: %2").arg(inputName(argument), reason)};
}

QString tooLarge(std::uintmax_t bound)
{
    // The bound is written in the C locale, so the message reads the same whatever the user's
    // locale is.
    return QStringLiteral("it holds more than the %1 read at most")
        .arg(QLocale::c().formattedDataSize(static_cast<qint64>(bound)));
}

// Reads on until the end, refusing more than the bound: a pipe or a growing file has no
// size to check first.
std::string readAll(QFile& file, const QString& argument, std::uintmax_t sizeBound)
{
    std::string bytes;
    char block[64 * 1024];
    for (;;) {
        const qint64 got = file.read(block, sizeof block);
        if (got < 0)
            throw unreadable(argument, file.errorString());
        if (got == 0)
            return bytes;
        bytes.append(block, static_cast<std::size_t>(got));
        // The bound is checked after each block, so reading stops at most one 64 KiB block past
        // it: with a 100 KiB bound, the second full block brings 128 KiB and the input is refused.
        if (bytes.size() > sizeBound)
            throw unreadable(argument, tooLarge(sizeBound));
    }
}

} // namespace

QString inputName(const QString& argument)
{
    return argument == QStringLiteral("-") ? QStringLiteral("standard input") : argument;
}

std::string readInput(const QString& argument, std::uintmax_t sizeBound)
{
    QFile file;
    if (argument == QStringLiteral("-")) {
        if (!file.open(stdin, QIODevice::ReadOnly))
            throw unreadable(argument, file.errorString());
        return readAll(file, argument, sizeBound);
    }
    const QFileInfo info(argument);
    if (!info.exists())
        throw unreadable(argument, QStringLiteral("there is no such file"));
    if (!info.isFile())
        throw unreadable(argument, QStringLiteral("it is not a file"));
    // This early check refuses a large file before it is opened; readAll still applies the bound
    // in case the file grows in the meantime.
    if (static_cast<std::uintmax_t>(info.size()) > sizeBound)
        throw unreadable(argument, tooLarge(sizeBound));
    file.setFileName(argument);
    if (!file.open(QIODevice::ReadOnly))
        throw unreadable(argument, file.errorString());
    return readAll(file, argument, sizeBound);
}

model::TicketLayout readLayout(const QString& argument)
{
    const std::string bytes = readInput(argument, files::kMaxLayoutFileSize);
    try {
        return restoredLayout(bytes);
    } catch (const std::exception&) {
        throw unreadable(argument, QStringLiteral("there is not enough memory to read it"));
    }
}

} // namespace ombrel::cli
