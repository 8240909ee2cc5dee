#pragma once

#include "model/ticket_layout.h"

#include <string>

namespace ombrel::files::testing {

// The bytes of a file in tests/files/data.
std::string readTestFile(const std::string& name);
void writeTestFile(const std::string& name, const std::string& bytes);

// A fresh layout holding the demonstration ticket, as the window shows it after start-up.
model::TicketLayout demonstrationLayout();

} // namespace ombrel::files::testing
