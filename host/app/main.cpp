/*
 * kxhost: the reference host's entry point.
 *
 * runCommandLine reports every failure itself; the guard here is the last one, for what
 * could still escape it (a failing error stream), so that nothing ends in std::terminate.
 */
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"

int main(int argc, char **argv)
{
    try {
        std::vector<std::string> args(argv + 1, argv + argc);
        return kxhost::runCommandLine(args, std::cout, std::cerr);
    } catch (...) {
        std::fputs("kxhost: przerwano nieoczekiwanym błędem\n", stderr);
        return kxhost::kExitFailed;
    }
}
