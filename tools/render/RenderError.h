// The one kind of failure the tool reports: a message for the user, with the
// exit code that tells a calling script what went wrong.
#pragma once

#include <stdexcept>
#include <string>

enum class ExitCode : int {
    ok = 0,
    failed = 1,      // processing went wrong or was interrupted
    usage = 2,       // the command line asks for something impossible
    input = 3,       // an input file or preset cannot be read
    plugin = 4,      // the plug-in cannot be loaded or refuses a request
    output = 5,      // an output file cannot be written
};

class RenderError : public std::runtime_error {
public:
    RenderError(ExitCode code, const std::string& message) : std::runtime_error(message), code_(code) {}
    ExitCode code() const { return code_; }

private:
    ExitCode code_;
};
