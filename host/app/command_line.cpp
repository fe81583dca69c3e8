/*
 * The kxhost command line (see command_line.h).
 */
#include "app/command_line.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "app/library_loader.h"
#include "app/print_command.h"
#include "data/database_procedures.h"
#include "data/host_data.h"
#include "data/template_store.h"
#include "demo/demo_database.h"
#include "kxrb/object.hpp"

namespace kxhost
{

namespace
{

const char *const kUsage =
    "Usage: kxhost [--db DIR] COMMAND [ARGS]\n"
    "\n"
    "The reference host of kxRBcore: report templates kept in a company database.\n"
    "\n"
    "Commands:\n"
    "  list                      list the templates (name and size in bytes)\n"
    "  import FILE --name NAME   store the template file FILE under NAME (replacing it)\n"
    "  export NAME FILE          write the template NAME to FILE\n"
    "  library                   load libkxRBcore.so and register the host with it\n"
    "  print NAME [PRINT OPTIONS] print the template NAME\n"
    "  preview NAME              show the template NAME in the preview window\n"
    "\n"
    "Options:\n"
    "  --db DIR    database directory (firma.db, system.db); missing files are created\n"
    "              with demo data. Default: the demo database in\n"
    "              $XDG_DATA_HOME/kxhost or ~/.local/share/kxhost, created on first run.\n"
    "  -h, --help  show this help\n"
    "\n"
    "Print options:\n"
    "  --device DEVICE         Screen, Printer, PDF (default), TextFile, ReportTextFile,\n"
    "                          Archive, XLSData, XLSReport or RTF\n"
    "  --out FILE              the output file of a file device\n"
    "  --param NAME=VALUE      a report parameter (text); may be repeated\n"
    "  --value COMPONENT=TEXT  the text of a report component; may be repeated\n"
    "  --search TEXT           search values, lines TABLE.FIELD=VALUE (default: the\n"
    "                          template's own)\n"
    "  --search-file FILE      the search values read from FILE\n"
    "  --answers FILE          answers to the report's questions, lines <question>=value\n"
    "  --ask                   ask the report's questions in the fill-in dialog first\n"
    "                          (starting with the answers of --answers)\n"
    "  --print-dialog          show the print dialog before printing\n"
    "  --verbose               log the report's host hooks to standard error as they run\n"
    "\n"
    "Environment: KXRB_LIBRARY names the library file to load.\n"
    "Exit codes: 0 done, 1 failed, 2 bad arguments.\n";

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Options {
    std::string db;
    std::string name;
    bool help = false;
    std::vector<std::string> positional;
    PrintJob print;
    std::string searchFile;
    bool searchGiven = false;
    bool printOptions = false; // any of the print options was given
};

Options parse(const std::vector<std::string> &args)
{
    Options o;
    bool seenDb = false, seenName = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        auto value = [&](const char *opt) {
            if (i + 1 >= args.size() || args[i + 1].empty())
                throw UsageError(std::string("option ") + opt + " needs a value");
            return args[++i];
        };
        if (a == "-h" || a == "--help") {
            o.help = true;
        } else if (a == "--db") {
            if (seenDb)
                throw UsageError("option --db given twice");
            o.db = value("--db");
            seenDb = true;
        } else if (a.rfind("--db=", 0) == 0 && a.size() > 5) {
            o.db = a.substr(5);
            seenDb = true;
        } else if (a == "--name") {
            if (seenName)
                throw UsageError("option --name given twice");
            o.name = value("--name");
            seenName = true;
        } else if (a.rfind("--name=", 0) == 0 && a.size() > 7) {
            o.name = a.substr(7);
            seenName = true;
        } else if (a == "--device" || a == "--out" || a == "--search" || a == "--answers") {
            std::string v = value(a.c_str());
            std::string &field = a == "--device"   ? o.print.device
                                 : a == "--out"    ? o.print.outFile
                                 : a == "--search" ? o.print.search
                                                   : o.print.answersFile;
            field = v;
            o.searchGiven = o.searchGiven || a == "--search";
            o.printOptions = true;
        } else if (a == "--search-file") {
            o.searchFile = value("--search-file");
            o.printOptions = true;
        } else if (a == "--verbose" || a == "--ask" || a == "--print-dialog") {
            (a == "--verbose" ? o.print.verbose
             : a == "--ask"   ? o.print.ask
                              : o.print.printDialog) = true;
            o.printOptions = true;
        } else if (a == "--param" || a == "--value") {
            std::pair<std::string, std::string> assignment;
            const std::string v = value(a.c_str());
            if (!splitAssignment(v, assignment))
                throw UsageError("option " + a + " needs NAME=VALUE, not '" + v + "'");
            (a == "--param" ? o.print.parameters : o.print.values).push_back(assignment);
            o.printOptions = true;
        } else if (a == "--") {
            o.positional.insert(o.positional.end(), args.begin() + long(i) + 1, args.end());
            break;
        } else if (a.size() > 1 && a[0] == '-') {
            throw UsageError("unknown option " + a);
        } else {
            o.positional.push_back(a);
        }
    }
    return o;
}

void expectArguments(const Options &o, size_t count, const char *usage)
{
    if (o.positional.size() != count + 1)
        throw UsageError(std::string("usage: kxhost ") + usage);
}

std::string openDatabases(const Options &o)
{
    std::string dir = o.db;
    if (dir.empty()) {
        dir = defaultDatabaseDir();
        std::filesystem::create_directories(dir);
    }
    HostData::instance().open(dir);
    upgradeCompanyDemo(HostData::instance().company());
    registerDatabaseProcedures();
    return dir;
}

std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

int print(Options o, bool preview, std::ostream &out)
{
    expectArguments(o, 1,
                    preview ? "preview NAME" : "print NAME [--device DEVICE] [--out FILE] ...");
    if (!o.name.empty())
        throw UsageError("--name is an option of import");
    PrintJob &job = o.print;
    job.templateName = o.positional[1];
    if (o.searchGiven && !o.searchFile.empty())
        throw UsageError("--search and --search-file exclude each other");
    job.searchGiven = o.searchGiven || !o.searchFile.empty();
    if (!o.searchFile.empty()) {
        std::ifstream in(o.searchFile, std::ios::binary);
        if (!in)
            throw UsageError("cannot read the search file '" + o.searchFile + "'");
        std::ostringstream s;
        s << in.rdbuf();
        job.search = s.str();
    }
    if (preview) {
        if (o.printOptions)
            throw UsageError("preview takes no print options");
        job.device = "Screen";
    }
    if (!isKnownDevice(job.device))
        throw UsageError("unknown device '" + job.device + "'");
    if (job.device == "Screen" && !canShowWindows())
        throw std::runtime_error("no display to show the preview on (set DISPLAY, or print "
                                 "with --device PDF --out FILE)");
    if ((job.ask || job.printDialog) && !canShowWindows())
        throw std::runtime_error(std::string("no display to show the ") +
                                 (job.ask ? "fill-in" : "print") + " dialog on (set DISPLAY)");
    openDatabases(o);
    if (!loadTemplate(HostData::instance().company(), job.templateName))
        throw UsageError("no template named '" + job.templateName + "' (see kxhost list)");
    LibraryLoader lib;
    lib.load();
    runPrintJob(job, lib, out);
    return kExitOk;
}

int run(const Options &o, std::ostream &out)
{
    const std::string &command = o.positional[0];
    if (command == "print" || command == "preview")
        return print(o, command == "preview", out);
    if (o.printOptions)
        throw UsageError("print options belong to print");
    if (command == "list") {
        expectArguments(o, 0, "list");
        if (!o.name.empty())
            throw UsageError("--name is an option of import");
        openDatabases(o);
        auto templates = listTemplates(HostData::instance().company());
        for (const TemplateInfo &t : templates)
            out << t.name << "\t" << t.size << "\n";
        if (templates.empty())
            out << "(no templates)\n";
        return kExitOk;
    }
    if (command == "import") {
        expectArguments(o, 1, "import FILE --name NAME");
        if (o.name.empty())
            throw UsageError("import needs --name NAME");
        std::string bytes = readFile(o.positional[1]);
        openDatabases(o);
        storeTemplate(HostData::instance().company(), o.name, bytes);
        out << "imported " << o.name << " (" << bytes.size() << " bytes)\n";
        return kExitOk;
    }
    if (command == "export") {
        expectArguments(o, 2, "export NAME FILE");
        if (!o.name.empty())
            throw UsageError("--name is an option of import");
        openDatabases(o);
        std::optional<std::string> bytes =
            loadTemplate(HostData::instance().company(), o.positional[1]);
        if (!bytes)
            throw std::runtime_error("no template named '" + o.positional[1] + "'");
        std::ofstream f(o.positional[2], std::ios::binary | std::ios::trunc);
        if (!f || !f.write(bytes->data(), std::streamsize(bytes->size())))
            throw std::runtime_error("cannot write " + o.positional[2]);
        out << "exported " << o.positional[1] << " (" << bytes->size() << " bytes)\n";
        return kExitOk;
    }
    if (command == "library") {
        expectArguments(o, 0, "library");
        openDatabases(o);
        LibraryLoader lib;
        lib.load();
        out << "loaded " << lib.path() << "\n";
        return kExitOk;
    }
    throw UsageError("unknown command '" + command + "' (see kxhost --help)");
}

} // namespace

std::string defaultDatabaseDir()
{
    if (const char *xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return (std::filesystem::path(xdg) / "kxhost").string();
    const char *home = std::getenv("HOME");
    if (!home || !*home)
        throw std::runtime_error("neither XDG_DATA_HOME nor HOME is set; use --db DIR");
    return (std::filesystem::path(home) / ".local" / "share" / "kxhost").string();
}

int runCommandLine(const std::vector<std::string> &args, std::ostream &out, std::ostream &err)
{
    try {
        Options o = parse(args);
        if (o.help) {
            out << kUsage;
            return kExitOk;
        }
        if (o.positional.empty())
            throw UsageError("no command given (see kxhost --help)");
        return run(o, out);
    } catch (const UsageError &e) {
        err << "kxhost: " << e.what() << "\n";
        return kExitUsage;
    } catch (const kxrb::KxException &e) {
        err << "kxhost: " << e.what() << "\n";
        return kExitFailed;
    } catch (const std::exception &e) {
        err << "kxhost: " << e.what() << "\n";
        return kExitFailed;
    }
}

} // namespace kxhost
