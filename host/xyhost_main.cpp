/*
 * Passes the arguments, without the program name, to run_xyhost and returns its result.
 */
#include <iostream>

#include "host/host_cli.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return host::run_xyhost(args, std::cout, std::cerr);
}
