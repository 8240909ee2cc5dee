#pragma once

#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

namespace ombrel::files {

// The files a run reads, known by device and inode, so that an output can be told apart
// from every one of them whatever name, symbolic link or hard link leads to it. An output
// that replaced an input would destroy what the run was made from.
class RunInputs
{
public:
    // Adds the file at path, links followed; a path that names nothing yet adds nothing.
    void add(const std::string& path);
    // Adds standard input when it is a file (a shell's "< FILE").
    void addStandardInput();

    // The name of the input that the file at output_path is, links followed; nullopt when
    // it is none of them or does not exist. A terminal or another character device is
    // written into without harm to what it gave, so it is never an input here.
    std::optional<std::string> inputAt(const std::string& output_path) const;

private:
    struct Input
    {
        std::string name;
        dev_t device;
        ino_t inode;
    };
    void addStatus(std::string name, const struct stat& status);

    std::vector<Input> inputs_;
};

} // namespace ombrel::files
