#pragma once
#include <string>
#include <vector>
#include "engine/core/reflection.h"

namespace app {

// Runs indigo-run with its command-line arguments (without the program name); returns the exit code.
int run(const std::vector<std::string>& args);

}  // namespace app
