/*
 * Records each input file by the device and inode that stat or fstat report. inputAt stats the
 * output and compares it with that list. Character devices are skipped on both sides, so they
 * never match.
 */
#include "run_inputs.h"

#include <sys/stat.h>
#include <unistd.h>

namespace ombrel::files {

void RunInputs::add(const std::string& path)
{
    struct stat status = {};
    if (!path.empty() && stat(path.c_str(), &status) == 0)
        addStatus(path, status);
}

void RunInputs::addStandardInput()
{
    struct stat status = {};
    if (fstat(STDIN_FILENO, &status) == 0)
        addStatus("standard input", status);
}

void RunInputs::addStatus(std::string name, const struct stat& status)
{
    // A terminal on standard input, for instance, is not recorded.
    if (S_ISCHR(status.st_mode))
        return;
    inputs_.push_back({std::move(name), status.st_dev, status.st_ino});
}

std::optional<std::string> RunInputs::inputAt(const std::string& output_path) const
{
    struct stat status = {};
    if (output_path.empty() || stat(output_path.c_str(), &status) != 0 || S_ISCHR(status.st_mode))
        return std::nullopt;
    for (const Input& input : inputs_)
        if (input.device == status.st_dev && input.inode == status.st_ino)
            return input.name;
    return std::nullopt;
}

} // namespace ombrel::files
