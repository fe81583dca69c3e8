/*
 * The kxhost command line: global options, commands and their exit codes.
 *
 *   kxhost [--db DIR] list                      templates in the company database
 *   kxhost [--db DIR] import FILE --name NAME [--replace]
 *                                               store FILE as template NAME
 *   kxhost [--db DIR] export NAME FILE          write template NAME to FILE
 *   kxhost [--db DIR] library                   load the library and register the host
 *   kxhost [--db DIR] print NAME [PRINT OPTIONS] print a template (see print_command.h)
 *   kxhost [--db DIR] preview NAME              show a template in the preview window
 *   kxhost --help
 *
 * Every option that takes a value takes it as the next argument or after "=" (--db=DIR).
 *
 * Exit codes (app/errors.h): 0 done; 1 the job failed; 2 bad arguments; 3 the report found
 * no rows. A failure is one line on standard error, in Polish like the library's messages.
 * The library stays loaded until the command's last error has been reported.
 */
#ifndef KXHOST_APP_COMMAND_LINE_H
#define KXHOST_APP_COMMAND_LINE_H

#include <iosfwd>
#include <string>
#include <vector>

#include "app/errors.h"

namespace kxhost
{

// Import refuses template files larger than this (16 MiB): the samples are a few KiB,
// and a template is read whole into memory by both sides.
constexpr long long kMaxTemplateBytes = 16ll * 1024 * 1024;

// The per-user data directory of the demo database: $XDG_DATA_HOME/kxhost, else
// ~/.local/share/kxhost.
std::string defaultDatabaseDir();

int runCommandLine(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);

} // namespace kxhost

#endif
