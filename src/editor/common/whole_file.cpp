/*
 * Reads and replaces whole files for the window, turning every failure into a reason in plain
 * words rather than an exception. readWholeFile checks the path, reads the size it measured, then
 * reads on in case the file grew, refusing anything past the bound. replaceFile hands the write to
 * files::OutputFile and, once committed, clears leftover temporaries beside the target.
 */
#include "editor/common/whole_file.h"

#include "files/output_file.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace ombrel::editor {

namespace {

QString tooLarge(std::uintmax_t size, std::uintmax_t sizeBound)
{
    return QStringLiteral("it holds %1, more than the %2 read at most")
        .arg(dataSizeText(size), dataSizeText(sizeBound));
}

} // namespace

QString dataSizeText(std::uintmax_t bytes)
{
    return QLocale::system().formattedDataSize(static_cast<qint64>(bytes));
}

WholeFile readWholeFile(const QString& path, std::uintmax_t sizeBound)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {{}, QStringLiteral("there is no such file")};
    if (!info.isFile())
        return {{}, QStringLiteral("it is not a file")};
    // A negative size is taken as 0 before the conversion to unsigned, which would otherwise wrap
    // to a huge value.
    const auto size = static_cast<std::uintmax_t>(std::max<qint64>(info.size(), 0));
    if (size > sizeBound)
        return {{}, tooLarge(size, sizeBound)};

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, file.errorString()};
    WholeFile whole;
    whole.bytes.resize(static_cast<std::size_t>(size));
    std::size_t have = 0;
    // A read may return fewer bytes than asked, so the loop gathers until the measured size is
    // reached.
    while (have < whole.bytes.size()) {
        const qint64 got =
            file.read(whole.bytes.data() + have, static_cast<qint64>(whole.bytes.size() - have));
        if (got < 0)
            return {{}, file.errorString()};
        if (got == 0)
            break; // shorter than it was a moment ago
        have += static_cast<std::size_t>(got);
    }
    // Trims the buffer to what was actually read when the file shrank.
    whole.bytes.resize(have);
    // The file may have grown since it was measured: read on, up to the bound.
    char more[4096];
    for (;;) {
        const qint64 got = file.read(more, sizeof more);
        if (got < 0)
            return {{}, file.errorString()};
        if (got == 0)
            break;
        whole.bytes.append(more, static_cast<std::size_t>(got));
        // Checked after each chunk, so at most sizeBound plus 4096 bytes are held. With a bound of
        // 10000 and a file measured at 9000 that grew to 12000, the third extra chunk brings the
        // total to 12000 and the read is refused.
        if (whole.bytes.size() > sizeBound)
            return {{}, tooLarge(whole.bytes.size(), sizeBound)};
    }
    return whole;
}

QString replaceFile(const QString& path, std::string_view bytes)
{
    // A pipe or a device would be written into rather than replaced, and opening a pipe
    // waits for a reader: the window saves to files only.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return info.isDir() ? QStringLiteral("it is a folder") : QStringLiteral("it is not a file");
    try {
        files::OutputFile file(QFile::encodeName(path).toStdString());
        file.write(bytes);
        file.commit();
        // Uses the target the writer reports, so temporaries are cleared in the folder where the
        // file was actually written.
        removeLeftoverSavesBeside(QFile::decodeName(file.target().c_str()));
    } catch (const files::OutputError& error) {
        return QString::fromLocal8Bit(error.what());
    }
    return {};
}

void removeLeftoverSavesBeside(const QString& path)
{
    files::removeLeftoverTemporaries(
        QFile::encodeName(QFileInfo(path).absolutePath()).toStdString());
}

} // namespace ombrel::editor
