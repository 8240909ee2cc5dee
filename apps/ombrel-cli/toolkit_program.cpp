#include "toolkit_program.h"

#include "command_line.h"
#include "exit_code.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace ombrel::cli {

namespace {

// Where the toolkit program may lie, relative to this program's own folder wherever it was
// started from: in ombrel's folder under libexec once installed, beside this program in the
// build tree.
std::vector<std::filesystem::path> toolkitPlaces()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path home = error ? std::filesystem::path(".") : self.parent_path();
    return {(home / OMBREL_TOOLKIT_FROM_BINDIR / kToolkitProgram).lexically_normal(),
            home / kToolkitProgram};
}

} // namespace

int runInToolkitProgram(const QString& command, const QStringList& arguments)
{
    std::vector<QByteArray> texts{QByteArray(kToolkitProgram), command.toLocal8Bit()};
    for (const QString& argument : arguments)
        texts.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    std::fflush(stdout);
    std::fflush(stderr);
    QStringList failures;
    for (const std::filesystem::path& path : toolkitPlaces()) {
        execv(path.c_str(), argv.data());
        failures << QStringLiteral("%1: %2").arg(QFile::decodeName(path.c_str()),
                                                 QString::fromLocal8Bit(std::strerror(errno)));
    }
    printError(QStringLiteral("ombrel-cli %1: this installation lacks its part that sends and "
                              "draws (%2), so \"%1\" cannot run\n")
                   .arg(command, failures.join(QStringLiteral("; "))));
    return kNotInThisBuild;
}

} // namespace ombrel::cli
