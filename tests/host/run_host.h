// Runs xyhost's command line in the test's process against the build's plug-in, with the output
// and error streams caught.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "host/host_cli.h"

struct Result {
    int code;
    std::string out, err;
};

inline Result RunHost(std::vector<std::string> args) {
    args.insert(args.begin(), {"--plugin", std::string(VORNEX_LIB_DIR) + "/vornex_xy.so"});
    std::ostringstream out, err;
    const int code = host::run_xyhost(args, out, err);
    return {code, out.str(), err.str()};
}
