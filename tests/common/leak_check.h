// A game run under the sanitizers can end with exit status 1 after doing all it was asked:
// LeakSanitizer's own tracer now and then faults as it stops the threads for the leak scan at
// exit ("Tracer caught signal 11", then "LeakSanitizer has encountered a fatal error"; GCC 12's
// libasan, about one windowed run in sixty, with Mesa's threads just gone). That is the
// checker failing, not the game: such a run counts as a clean end, and the test's output says
// the scan did not happen. A report of ours (a bad access, undefined behaviour, a leak) or a
// game error line still fails it.
#pragma once
#include <sys/wait.h>

#include <iostream>
#include <string>

namespace leakcheck {

inline bool onlyTracerFault(const std::string& err) {
    return err.find("LeakSanitizer has encountered a fatal error") != std::string::npos &&
           err.find("Tracer caught signal") != std::string::npos &&
           err.find("ERROR: AddressSanitizer") == std::string::npos &&
           err.find("ERROR: LeakSanitizer: detected memory leaks") == std::string::npos &&
           err.find("runtime error:") == std::string::npos &&
           err.find("] error:") == std::string::npos;
}

// An exit code (0-255) judged by what the run wrote to its error stream.
inline int code(int exitCode, const std::string& err) {
    if (exitCode == 1 && onlyTracerFault(err)) {
        std::cerr << "note: LeakSanitizer's tracer faulted at the game's exit; no leak scan for "
                     "this run\n";
        return 0;
    }
    return exitCode;
}

// A wait status, as system() and pclose() return it, judged the same way.
inline int status(int waitStatus, const std::string& err) {
    if (waitStatus != -1 && WIFEXITED(waitStatus) && code(WEXITSTATUS(waitStatus), err) == 0)
        return 0;
    return waitStatus;
}

}  // namespace leakcheck
