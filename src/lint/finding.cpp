/*
 * Formats a finding as one line for display, numbering rows from 1.
 */
#include "finding.h"

namespace ombrel::lint {

std::string findingText(const Finding& finding)
{
    return "row " + std::to_string(finding.row + 1) + ": " + finding.message;
}

} // namespace ombrel::lint
