// The command line of xyhost: options, then a script of commands run in order against the
// instances it creates. Kept apart from main() so tests can run it with their own streams.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace host {

// Returns the process exit code: 0 on success, 1 when a command failed, 2 on a usage error.
int run_xyhost(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace host
