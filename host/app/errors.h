/*
 * How a kxhost command fails: the exit codes and the errors that carry them.
 *
 * Every failure reaches the user as one line on standard error, "kxhost: " and the message,
 * and ends the command with the exit code its error carries. Errors raised by the library
 * (kxrb::KxException, or anything else thrown while it runs) are turned into host errors
 * where the host calls it (callLibrary), while the library is still loaded: their type
 * information and texts live in the library, and reading them after it is unloaded crashes.
 */
#ifndef KXHOST_APP_ERRORS_H
#define KXHOST_APP_ERRORS_H

#include <stdexcept>
#include <string>

namespace kxhost
{

enum ExitCode {
    kExitOk = 0,
    kExitFailed = 1, // the job failed
    kExitUsage = 2,  // bad arguments: nothing was done
    kExitNoRows = 3, // the report found no rows: nothing was printed
};

struct CommandError : std::runtime_error {
    CommandError(ExitCode code, const std::string &message)
        : std::runtime_error(message), exitCode(code)
    {
    }
    ExitCode exitCode;
};

struct UsageError : CommandError {
    explicit UsageError(const std::string &message) : CommandError(kExitUsage, message) {}
};

struct JobError : CommandError {
    explicit JobError(const std::string &message) : CommandError(kExitFailed, message) {}
};

// The text of the exception in flight, as a host-owned string: the message of a KxException
// (its class name when it has none), what() of any other std::exception, or a note that the
// error is of an unknown kind. Call it in a catch block only.
std::string currentErrorText();

// Runs f, which calls into the library; whatever it throws leaves as a host error (a
// CommandError as it is, anything else as a JobError with its text), so that nothing of the
// library's is still alive when the library is unloaded.
template <class F> decltype(auto) callLibrary(F &&f)
{
    try {
        return f();
    } catch (const CommandError &) {
        throw;
    } catch (...) {
        throw JobError(currentErrorText());
    }
}

} // namespace kxhost

#endif
