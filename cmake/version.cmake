# The version every program answers --version with, as a header of its own: the target
# ombrel_version gives `#include "ombrel_version.h"` and ombrel::kVersion.
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in
               ${CMAKE_BINARY_DIR}/generated/ombrel_version.h @ONLY)
add_library(ombrel_version INTERFACE)
target_include_directories(ombrel_version INTERFACE ${CMAKE_BINARY_DIR}/generated)
