/*
 * The kxhost command line (see command_line.h).
 */
#include "app/command_line.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "app/library_loader.h"
#include "app/output_file.h"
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

namespace fs = std::filesystem;

// Turns the arguments of kxhost into one command and an exit code. The whole line is parsed into
// an Options value first; the first positional argument then selects the command, which checks its
// own arguments before it opens the databases. Commands that need the library load it after the
// databases are open, through the one LibraryLoader that runCommandLine owns and passes down.
// Failures travel up as exceptions to runCommandLine, which prints them as one line on the error
// stream and picks the exit code. The text below is printed for --help; error messages only point
// to it.
const char *const kUsage =
    "Użycie: kxhost [--db KATALOG] POLECENIE [ARGUMENTY]\n"
    "\n"
    "Host referencyjny kxRBcore: szablony raportów przechowywane w bazie danych firmy.\n"
    "\n"
    "Polecenia:\n"
    "  list                        szablony w bazie (nazwa i rozmiar w bajtach)\n"
    "  import PLIK --name NAZWA [--replace]\n"
    "                              zapisuje szablon z pliku PLIK pod nazwą NAZWA; szablon\n"
    "                              jest najpierw wczytywany przez bibliotekę, istniejący\n"
    "                              zastępuje tylko z --replace; plik najwyżej 16 MiB\n"
    "  export NAZWA PLIK           zapisuje szablon NAZWA do pliku PLIK\n"
    "  library                     ładuje libkxRBcore.so i rejestruje w niej hosta\n"
    "  print NAZWA [OPCJE WYDRUKU] drukuje szablon NAZWA\n"
    "  preview NAZWA               pokazuje szablon NAZWA w oknie podglądu\n"
    "\n"
    "Opcje:\n"
    "  --db KATALOG  katalog bazy danych (firma.db, system.db); brakujące pliki są\n"
    "                tworzone z danymi demonstracyjnymi. Domyślnie baza demonstracyjna\n"
    "                w $XDG_DATA_HOME/kxhost lub ~/.local/share/kxhost, tworzona przy\n"
    "                pierwszym uruchomieniu.\n"
    "  -h, --help    pokazuje tę pomoc\n"
    "\n"
    "Każda opcja z wartością przyjmuje ją jako następny argument albo po \"=\" (--db=KATALOG).\n"
    "\n"
    "Opcje wydruku:\n"
    "  --device URZĄDZENIE      Screen, Printer, PDF (domyślnie), TextFile, ReportTextFile\n"
    "                           lub Archive\n"
    "  --out PLIK               plik wyjściowy urządzenia plikowego (PDF, TextFile,\n"
    "                           ReportTextFile, Archive); wymagany, gdy szablon nie\n"
    "                           wskazuje własnego pliku. Istniejący plik jest zastępowany\n"
    "                           dopiero po udanym wydruku\n"
    "  --param NAZWA=WARTOŚĆ    parametr raportu (tekst); można powtarzać\n"
    "  --value KOMPONENT=TEKST  tekst komponentu raportu; można powtarzać\n"
    "  --search TEKST           wartości wyszukiwania, wiersze TABELA.POLE=WARTOŚĆ\n"
    "                           (domyślnie zapisane w szablonie)\n"
    "  --search-file PLIK       wartości wyszukiwania z pliku PLIK\n"
    "  --answers PLIK           odpowiedzi na pytania raportu, wiersze <pytanie>=wartość\n"
    "  --ask                    najpierw pyta w oknie uzupełniania (z odpowiedziami\n"
    "                           z --answers)\n"
    "  --print-dialog           pokazuje okno wydruku przed drukowaniem\n"
    "  --verbose                wypisuje na standardowe wyjście błędów kolejne zdarzenia\n"
    "                           hosta w czasie wydruku\n"
    "\n"
    "Środowisko: KXRB_LIBRARY wskazuje plik biblioteki do załadowania.\n"
    "Kody wyjścia: 0 wykonano, 1 zadanie nie powiodło się, 2 błędne argumenty,\n"
    "3 raport nie znalazł żadnych wierszy (nic nie wydrukowano).\n";

// What parse collects, before it is known whether the options suit the command. positional[0] is
// the command and the rest are its arguments; name belongs to import's --name, not to the template
// that print takes as an argument. print is only partly filled here: the function print adds the
// template name, the text of searchFile and, for a preview, the device. printOptions lets the
// other commands refuse print options without testing each field.
struct Options {
    std::string db;
    std::string name;
    bool help = false;
    bool replace = false;
    std::vector<std::string> positional;
    PrintJob print;
    std::string searchFile;
    bool searchGiven = false;
    bool printOptions = false; // any of the print options was given
};

// Walks the arguments once. The lambdas share a, inlineValue and i by reference, so reading a
// value in the separate form also moves the loop forward. Options may stand before or after the
// command, since whatever is not an option goes to positional in its order. Whether an option
// suits the command is not decided here; run and the command functions do that.
Options parse(const std::vector<std::string> &args)
{
    Options o;
    std::vector<std::string> seen; // the single-valued options given so far
    for (size_t i = 0; i < args.size(); ++i) {
        std::string a = args[i];
        // "--opt=value" is "--opt value" for every option that takes a value.
        std::optional<std::string> inlineValue;
        // Only the first "=" splits, so "--param=KWOTA=5" gives the option "--param" and the value
        // "KWOTA=5", which is split again later. Arguments that do not start with "--" stay whole:
        // a file named "a=b" remains one positional argument.
        if (const size_t eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = a.substr(eq + 1);
            a = a.substr(0, eq);
        }
        // Yields the value of the current option, and must be called once per option because the
        // separate form consumes an argument. With "--db /x list", i goes from 0 to 1 here and the
        // loop then continues at "list". An empty value is refused in both forms, so a field left
        // empty means that the option was not given.
        auto value = [&]() {
            if (inlineValue) {
                if (inlineValue->empty())
                    throw UsageError("opcja " + a + " wymaga wartości");
                return *inlineValue;
            }
            if (i + 1 >= args.size() || args[i + 1].empty())
                throw UsageError("opcja " + a + " wymaga wartości");
            return args[++i];
        };
        // Stores the value of an option that may appear once. The name is compared after the "="
        // part is cut off, so "--db=/a --db /b" is caught as a repetition although the two are
        // written differently.
        auto single = [&](std::string &field) {
            for (const std::string &s : seen)
                if (s == a)
                    throw UsageError("opcja " + a + " podana dwa razy");
            seen.push_back(a);
            field = value();
        };
        // Sets a switch. Repeating one does no harm, but "--replace=no" is an error, as it would
        // otherwise switch on what the user meant to leave off.
        auto flag = [&](bool &field) {
            if (inlineValue)
                throw UsageError("opcja " + a + " nie przyjmuje wartości");
            field = true;
        };
        if (a == "-h" || a == "--help") {
            flag(o.help);
        } else if (a == "--db") {
            single(o.db);
        } else if (a == "--name") {
            single(o.name);
        } else if (a == "--replace") {
            flag(o.replace);
        } else if (a == "--device" || a == "--out" || a == "--search" || a == "--answers" ||
                   a == "--search-file") {
            // The conditional yields the field itself, not a copy, so single writes straight into
            // the chosen one. A new option in this group needs its name both in the condition
            // above and in this chain; otherwise it ends up in answersFile, the last branch.
            single(a == "--device"        ? o.print.device
                   : a == "--out"         ? o.print.outFile
                   : a == "--search"      ? o.print.search
                   : a == "--search-file" ? o.searchFile
                                          : o.print.answersFile);
            // The old value is kept in the expression because later options of this group pass
            // here too: "--search X --out f" must not clear the flag again.
            o.searchGiven = o.searchGiven || a == "--search";
            o.printOptions = true;
        } else if (a == "--verbose" || a == "--ask" || a == "--print-dialog") {
            flag(a == "--verbose" ? o.print.verbose
                 : a == "--ask"   ? o.print.ask
                                  : o.print.printDialog);
            o.printOptions = true;
        } else if (a == "--param" || a == "--value") {
            std::pair<std::string, std::string> assignment;
            // Kept in a variable because the error message needs the text again, and a second call
            // of value would take the next argument.
            const std::string v = value();
            if (!splitAssignment(v, assignment))
                throw UsageError("opcja " + a + " wymaga NAZWA=WARTOŚĆ, a nie '" + v + "'");
            (a == "--param" ? o.print.parameters : o.print.values).push_back(assignment);
            o.printOptions = true;
        } else if (a == "--" && !inlineValue) {
            // After "--" nothing is read as an option, which lets names start with a dash: "export
            // -- -x plik" gives the positional arguments "export", "-x" and "plik". The form
            // "--=x" does not count as this marker and is refused as unknown.
            o.positional.insert(o.positional.end(), args.begin() + long(i) + 1, args.end());
            break;
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            // The argument is quoted from args, not from a, so that the user sees it as typed,
            // with its "=" part.
            throw UsageError("nieznana opcja " + args[i] + " (zobacz kxhost --help)");
        } else {
            // A lone "-" and an empty argument also come here, since the test above wants a dash
            // followed by something.
            o.positional.push_back(a);
        }
    }
    return o;
}

// count leaves out the command itself, hence the 1 added below: "export NAZWA PLIK" has count 2
// and three positional arguments. The callers index positional without further checks, so this
// must come first.
void expectArguments(const Options &o, size_t count, const char *usage)
{
    if (o.positional.size() != count + 1)
        throw UsageError(std::string("użycie: kxhost ") + usage);
}

// Called by the commands other than import, so that a misplaced --name or --replace is reported
// instead of silently ignored.
void noImportOptions(const Options &o)
{
    if (!o.name.empty())
        throw UsageError("--name jest opcją polecenia import");
    if (o.replace)
        throw UsageError("--replace jest opcją polecenia import");
}

// Opens the databases and returns the directory used. Call it after the checks that need no
// database, so that a mistyped command line ends before any directory or database is touched.
std::string openDatabases(const Options &o)
{
    std::string dir = o.db;
    if (dir.empty()) {
        dir = defaultDatabaseDir();
        std::error_code ec;
        // Only the default directory is created here; one given with --db is passed on as it is.
        // An existing directory is not an error, so ec is set only when creation really fails.
        fs::create_directories(dir, ec);
        if (ec)
            throw JobError("nie można utworzyć katalogu bazy danych '" + dir +
                           "': " + systemErrorText(ec.value()));
    }
    // The connection must be open before the next step, which works on company().
    HostData::instance().open(dir);
    upgradeCompanyDemo(HostData::instance().company());
    registerDatabaseProcedures();
    return dir;
}

// An input file the user named (what says which): a readable regular file of at most limit
// bytes (limit < 0: any size), else a CommandError with code.
std::string readInputFile(const std::string &path, const std::string &what, ExitCode code,
                          long long limit = -1)
{
    // Builds the exception and leaves the throw to the caller. The code differs by use: print
    // passes kExitUsage for its search and answers files, import passes kExitFailed for the
    // template.
    auto fail = [code](const std::string &message) { return CommandError(code, message); };
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    // status follows symbolic links and reports trouble through ec instead of throwing. A path
    // that cannot be examined, for example below a directory without access, does not count as
    // existing either and gets this same message.
    if (!fs::exists(st))
        throw fail("brak pliku " + what + " '" + path + "'");
    if (fs::is_directory(st))
        throw fail("'" + path + "' jest katalogiem, a nie plikiem " + what);
    // Pipes and devices stop here, before the open below, which could wait for a writer or read
    // without end.
    if (!fs::is_regular_file(st))
        throw fail("'" + path + "' nie jest zwykłym plikiem (" + what + ")");
    if (limit >= 0) {
        // Refuses a large file before reading it; a file of exactly limit bytes passes. If the
        // size cannot be told, the decision falls to the check after reading, which also catches a
        // file that has grown meanwhile.
        const auto size = fs::file_size(path, ec);
        if (!ec && (long long)size > limit)
            throw fail("plik " + what + " '" + path + "' ma " + std::to_string(size) +
                       " bajtów, więcej niż dopuszczalne " + std::to_string(limit) + " (16 MiB)");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw fail("nie można odczytać pliku " + what + " '" + path + "'");
    std::ostringstream s;
    // Copying an empty file inserts nothing, which the stream counts as a failure.
    if (in.peek() != std::ifstream::traits_type::eof() && (!(s << in.rdbuf()) || in.bad()))
        throw fail("nie można odczytać pliku " + what + " '" + path + "'");
    if (limit >= 0 && (long long)s.str().size() > limit)
        throw fail("plik " + what + " '" + path + "' przekracza dopuszczalne " +
                   std::to_string(limit) + " bajtów (16 MiB)");
    return s.str();
}

// Serves both print and preview. Options comes by value because the job inside is completed here.
// The checks run from cheap to costly: arguments, input files, device and output path, display,
// then databases and library. The only value returned is kExitOk; any other outcome leaves as an
// exception.
int print(Options o, bool preview, LibraryLoader &lib, std::ostream &out)
{
    expectArguments(
        o, 1, preview ? "preview NAZWA" : "print NAZWA [--device URZĄDZENIE] [--out PLIK] ...");
    noImportOptions(o);
    PrintJob &job = o.print;
    job.templateName = o.positional[1];
    if (o.searchGiven && !o.searchFile.empty())
        throw UsageError("--search i --search-file wykluczają się");
    // Tells the job that the search text comes from the command line and not from the template; a
    // file counts as well, even an empty one.
    job.searchGiven = o.searchGiven || !o.searchFile.empty();
    if (!o.searchFile.empty())
        job.search = readInputFile(o.searchFile, "wyszukiwania", kExitUsage);
    // The text is dropped: the job keeps the path, and this read only makes an unreadable answers
    // file fail before the databases are opened.
    if (!job.answersFile.empty())
        readInputFile(job.answersFile, "odpowiedzi", kExitUsage);
    if (preview) {
        if (o.printOptions)
            throw UsageError("preview nie przyjmuje opcji wydruku");
        // Set before the device and display checks below, so a preview passes through the same
        // ones as "--device Screen".
        job.device = "Screen";
    }
    if (!isKnownDevice(job.device))
        throw UsageError("nieznane urządzenie '" + job.device + "' (dostępne: " + knownDevices() +
                         ")");
    // On Screen and Printer --out is only the file the print dialog offers. A file device
    // without --out prints to the file the template names, if it names one (checked once
    // the template is loaded).
    if (!job.outFile.empty())
        checkOutputPath(job.outFile, "pliku wyjściowego");
    if (job.device == "Screen" && !canShowWindows())
        throw JobError("brak ekranu dla okna podglądu (ustaw DISPLAY albo drukuj "
                       "z --device PDF --out PLIK)");
    if ((job.ask || job.printDialog) && !canShowWindows())
        throw JobError(std::string("brak ekranu dla okna ") +
                       (job.ask ? "uzupełniania" : "wydruku") + " (ustaw DISPLAY)");
    openDatabases(o);
    // Only the presence of the template matters here, as the job carries its name. Asking before
    // the library is loaded makes a wrong name fail early.
    if (!loadTemplate(HostData::instance().company(), job.templateName))
        throw UsageError("brak szablonu '" + job.templateName + "' (zobacz kxhost list)");
    callLibrary([&] { lib.load(); });
    callLibrary([&] { runPrintJob(job, lib, out); });
    return kExitOk;
}

// Stores a template file under a name. storeTemplate comes last, so a template that is refused on
// the way leaves the one already stored under that name unchanged.
int importTemplate(const Options &o, LibraryLoader &lib, std::ostream &out)
{
    expectArguments(o, 1, "import PLIK --name NAZWA [--replace]");
    if (o.name.empty())
        throw UsageError("import wymaga --name NAZWA");
    const std::string &file = o.positional[1];
    const std::string bytes = readInputFile(file, "szablonu", kExitFailed, kMaxTemplateBytes);
    openDatabases(o);
    SqliteConnection &db = HostData::instance().company();
    // Kept for later: it decides both whether --replace is needed and which word the final message
    // uses.
    const bool exists = loadTemplate(db, o.name).has_value();
    if (exists && !o.replace)
        throw UsageError("szablon '" + o.name + "' już istnieje; aby go zastąpić, dodaj " +
                         "--replace");
    // What the library cannot load would fail every print later: it is refused now, with the
    // library's reason (the property and the offset where reading stopped).
    callLibrary([&] { lib.load(); });
    callLibrary([&] { checkTemplateFile(lib, file, o.name); });
    storeTemplate(db, o.name, bytes);
    out << (exists ? "zastąpiono" : "zaimportowano") << " szablon '" << o.name << "' ("
        << bytes.size() << " bajtów)\n";
    return kExitOk;
}

// Writes a stored template to a file. The template is fetched before the file is written, so an
// unknown name leaves an existing file as it was.
int exportTemplate(const Options &o, std::ostream &out)
{
    expectArguments(o, 2, "export NAZWA PLIK");
    noImportOptions(o);
    const std::string &name = o.positional[1], &file = o.positional[2];
    checkOutputPath(file, "pliku eksportu");
    openDatabases(o);
    std::optional<std::string> bytes = loadTemplate(HostData::instance().company(), name);
    if (!bytes)
        throw JobError("brak szablonu '" + name + "' (zobacz kxhost list)");
    writeFileReplacing(file, *bytes);
    out << "wyeksportowano szablon '" << name << "' do pliku " << file << " (" << bytes->size()
        << " bajtów)\n";
    return kExitOk;
}

// Needs at least one positional argument, which runCommandLine ensures. print and preview are
// handled first because every command after them refuses print options; a new command that accepts
// such options must be placed above that check.
int run(const Options &o, LibraryLoader &lib, std::ostream &out)
{
    const std::string &command = o.positional[0];
    if (command == "print" || command == "preview")
        return print(o, command == "preview", lib, out);
    if (o.printOptions)
        throw UsageError("opcje wydruku dotyczą polecenia print");
    if (command == "import")
        return importTemplate(o, lib, out);
    if (command == "list") {
        expectArguments(o, 0, "list");
        noImportOptions(o);
        openDatabases(o);
        auto templates = listTemplates(HostData::instance().company());
        // One line per template, name and size separated by a tab.
        for (const TemplateInfo &t : templates)
            out << t.name << "\t" << t.size << "\n";
        if (templates.empty())
            out << "(brak szablonów)\n";
        return kExitOk;
    }
    if (command == "export")
        return exportTemplate(o, out);
    if (command == "library") {
        expectArguments(o, 0, "library");
        noImportOptions(o);
        openDatabases(o);
        callLibrary([&] { lib.load(); });
        out << "załadowano " << lib.path() << "\n";
        return kExitOk;
    }
    throw UsageError("nieznane polecenie '" + command + "' (zobacz kxhost --help)");
}

// The message as one line: a failure is one line on standard error, whatever its text holds.
std::string oneLine(std::string message)
{
    std::string out;
    for (size_t i = 0; i < message.size(); ++i) {
        const char c = message[i];
        if (c == '\r' || c == '\n') {
            // A run of line breaks becomes a single separator, so "a\r\n\nb" turns into "a; b".
            while (i + 1 < message.size() && (message[i + 1] == '\r' || message[i + 1] == '\n'))
                ++i;
            out += "; ";
        } else {
            out += c;
        }
    }
    // Removes the separator that a final line break leaves: "błąd\n" becomes "błąd; " and then
    // "błąd". Spaces and semicolons that ended the message itself go too.
    while (!out.empty() && (out.back() == ' ' || out.back() == ';'))
        out.pop_back();
    return out;
}

} // namespace

std::string defaultDatabaseDir()
{
    // Only an absolute path is accepted; an empty or relative XDG_DATA_HOME is passed over as if
    // unset, and HOME decides. With XDG_DATA_HOME=/data the result is /data/kxhost.
    if (const char *xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return (fs::path(xdg) / "kxhost").string();
    const char *home = std::getenv("HOME");
    if (!home || !*home)
        throw JobError("nie ustawiono ani XDG_DATA_HOME, ani HOME; podaj --db KATALOG");
    return (fs::path(home) / ".local" / "share" / "kxhost").string();
}

// Runs one command line and returns the exit code; exceptions from parsing and from the command
// end here as one line on err. Parsing comes before the help test, so --help next to an unknown
// option still gives the error, while --help next to a valid command prints the help and does not
// run it.
int runCommandLine(const std::vector<std::string> &args, std::ostream &out, std::ostream &err)
{
    // The library stays loaded until the command has reported its last error: an error
    // raised in the library carries the library's type information and texts.
    LibraryLoader lib;
    try {
        Options o = parse(args);
        if (o.help) {
            out << kUsage;
            return kExitOk;
        }
        if (o.positional.empty())
            throw UsageError("nie podano polecenia (zobacz kxhost --help)");
        const int code = run(o, lib, out);
        // Output may sit in a buffer until now. Flushing inside the try block turns a failed
        // write, such as to a full disk, into an error instead of a success code.
        out.flush();
        if (!out)
            throw JobError("nie można zapisać na standardowe wyjście");
        return code;
    } catch (const CommandError &e) {
        // The exception brings its own exit code; whatever else is thrown falls to the next
        // handler and ends with kExitFailed.
        err << "kxhost: " << oneLine(e.what()) << "\n";
        return e.exitCode;
    } catch (...) {
        err << "kxhost: " << oneLine(currentErrorText()) << "\n";
        return kExitFailed;
    }
}

} // namespace kxhost
