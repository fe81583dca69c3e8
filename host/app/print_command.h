/*
 * kxhost print and preview: a stored template printed on a named device, the way a form of
 * the host application prints it.
 *
 *   kxhost print NAME [--device DEVICE] [--out FILE] [--param NAME=VALUE]...
 *                [--value COMPONENT=TEXT]... [--search TEXT | --search-file FILE]
 *                [--answers FILE] [--ask] [--print-dialog] [--verbose]
 *   kxhost preview NAME
 *
 * Everything goes through the SDK: a report from CreateKxReport owned by the print job, the
 * host's template query over RB_SZABLONY handed over as the report's template dataset, the
 * template loaded by name, the report's data through a database pipeline from
 * CreateDBPipeline over a host query, then parameters, component values, the search text and
 * the fill-in answers, and Drukuj. kxFreeNotification releases the report at the end.
 *
 * A file device writes to a staging file beside the --out file (its final name framed by the
 * report's kxFileNamePrefix and kxFileNameSufix), which replaces the --out file only once the
 * whole job has succeeded: a failed job, or one that found no rows, leaves an earlier file
 * as it was. With --print-dialog the user may choose another file, so the library writes
 * where the dialog says.
 *
 * Without a search text the job applies the template's own search values (its stored
 * conditions, as GetSearchExpressionRF gives them), the way a form starts before its user
 * chose anything: a search text replaces every condition, so an empty one would drop them.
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
    bool searchGiven = false; // --search or --search-file
    std::string answersFile;
    // Shows the fill-in dialog before printing (starting with the answers of answersFile).
    bool ask = false;
    // Shows the print dialog before printing.
    bool printDialog = false;
    // Logs the report's host hooks to standard error as they run, one line each.
    bool verbose = false;
};

// The SQL literal of a text: in single quotes, each quote doubled.
std::u16string sqlTextLiteral(std::u16string_view text);

// Splits "NAME=VALUE" at the first "="; false when there is no "=" or the name is empty.
bool splitAssignment(const std::string &text, std::pair<std::string, std::string> &out);

// The devices the engine registers (its device registry), by name; the file devices among
// them, which need an output file; the list of them for messages.
bool isKnownDevice(const std::string &device);
bool isFileDevice(const std::string &device);
std::string knownDevices();

// True when a window can be shown: a display server to talk to, or a Qt platform chosen
// explicitly (QT_QPA_PLATFORM, e.g. "offscreen" in tests).
bool canShowWindows();

// Prints the job; the databases are open and the library loaded. Raises a CommandError when
// the host fails the job (a search key the template has no field for, a search value that
// is no date, no rows: kExitNoRows) and lets the library's errors pass (the caller turns
// them into host errors while the library is loaded, see callLibrary).
void runPrintJob(const PrintJob &job, LibraryLoader &lib, std::ostream &out);

// Loads the template file through the library the way a print would; JobError naming the
// template, the file and the library's reason when it does not load.
void checkTemplateFile(LibraryLoader &lib, const std::string &file, const std::string &name);

} // namespace kxhost

#endif
