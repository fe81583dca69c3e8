/*
 * kxhost: the reference host's entry point.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"

int main(int argc, char **argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    return kxhost::runCommandLine(args, std::cout, std::cerr);
}
