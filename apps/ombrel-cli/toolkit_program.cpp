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

// Beside this program's own file, wherever it was started from.
std::filesystem::path toolkitPath()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::path(".") : self.parent_path()) / kToolkitProgram;
}

} // namespace

int runInToolkitProgram(const QString& command, const QStringList& arguments)
{
    const std::filesystem::path path = toolkitPath();
    std::vector<QByteArray> texts{QByteArray(kToolkitProgram), command.toLocal8Bit()};
    for (const QString& argument : arguments)
        texts.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    std::fflush(stdout);
    std::fflush(stderr);
    execv(path.c_str(), argv.data());
    printError(QStringLiteral("ombrel-cli %1: this installation lacks its part that sends and "
                              "draws (%2: %3), so \"%1\" cannot run\n")
                   .arg(command, QFile::decodeName(path.c_str()),
                        QString::fromLocal8Bit(std::strerror(errno))));
    return kNotInThisBuild;
}

} // namespace ombrel::cli
