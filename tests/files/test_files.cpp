/*
 * Reads and writes a test's data files as raw bytes under the build's TEST_DATA_DIR folder,
 * throwing std::runtime_error when one cannot be opened or written, and gives tests a fresh
 * demonstration layout.
 */
#include "test_files.h"

#include "model/demonstration_ticket.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace ombrel::files::testing {

std::string readTestFile(const std::string& name)
{
    const std::string path = std::string(TEST_DATA_DIR) + "/" + name;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open test file " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeTestFile(const std::string& name, const std::string& bytes)
{
    const std::string path = std::string(TEST_DATA_DIR) + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Checked after the write, so a failed open and a short write both throw.
    if (!out)
        throw std::runtime_error("cannot write test file " + path);
}

model::TicketLayout demonstrationLayout()
{
    return model::demonstrationTicketLayout();
}

} // namespace ombrel::files::testing
