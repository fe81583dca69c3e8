/*
 * The kxhost command line: global options, commands and their exit codes.
 *
 *   kxhost [--db DIR] list                      templates in the company database
 *   kxhost [--db DIR] import FILE --name NAME   store FILE as template NAME
 *   kxhost [--db DIR] export NAME FILE          write template NAME to FILE
 *   kxhost [--db DIR] library                   load the library and register the host
 *   kxhost [--db DIR] print NAME [PRINT OPTIONS] print a template (see print_command.h)
 *   kxhost [--db DIR] preview NAME              show a template in the preview window
 *   kxhost --help
 *
 * Exit codes: 0 done; 1 the job failed (missing file, unknown template, database
 * error); 2 bad arguments (one line on standard error).
 */
#ifndef KXHOST_APP_COMMAND_LINE_H
#define KXHOST_APP_COMMAND_LINE_H

#include <iosfwd>
#include <string>
#include <vector>

namespace kxhost
{

enum ExitCode { kExitOk = 0, kExitFailed = 1, kExitUsage = 2 };

// The per-user data directory of the demo database: $XDG_DATA_HOME/kxhost, else
// ~/.local/share/kxhost.
std::string defaultDatabaseDir();

int runCommandLine(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);

} // namespace kxhost

#endif
