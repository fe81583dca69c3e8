/*
 * kxhost print and preview: a stored template printed on a named device, the way a form of
 * the host application prints it.
 *
 *   kxhost print NAME [--device DEVICE] [--out FILE] [--param NAME=VALUE]...
 *                [--value COMPONENT=TEXT]... [--search TEXT] [--answers FILE] [--verbose]
 *   kxhost preview NAME
 *
 * Everything goes through the SDK: a report from CreateKxReport owned by the print job, the
 * host's template query over RB_SZABLONY handed over as the report's template dataset, the
 * template loaded by name, the report's data through a database pipeline from
 * CreateDBPipeline over a host query, then parameters, component values, the search text and
 * the fill-in answers, and Drukuj. kxFreeNotification releases the report at the end.
 */
#ifndef KXHOST_APP_PRINT_COMMAND_H
#define KXHOST_APP_PRINT_COMMAND_H

#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

namespace kxhost
{

class LibraryLoader;

struct PrintJob {
    std::string templateName;
    std::string device = "PDF";
    std::string outFile;
    std::vector<std::pair<std::string, std::string>> parameters; // name, value
    std::vector<std::pair<std::string, std::string>> values;     // component, text
    std::string search;
    std::string answersFile;
    // Logs the report's host hooks to standard error as they run, one line each.
    bool verbose = false;
};

// Splits "NAME=VALUE" at the first "="; false when there is no "=" or the name is empty.
bool splitAssignment(const std::string &text, std::pair<std::string, std::string> &out);

// The devices the library prints to by name.
bool isKnownDevice(const std::string &device);

// True when a window can be shown: a display server to talk to, or a Qt platform chosen
// explicitly (QT_QPA_PLATFORM, e.g. "offscreen" in tests).
bool canShowWindows();

// Prints the job; the databases are open and the library loaded. Raises std::runtime_error
// (or the library's error) when the job fails.
void runPrintJob(const PrintJob &job, LibraryLoader &lib, std::ostream &out);

} // namespace kxhost

#endif
