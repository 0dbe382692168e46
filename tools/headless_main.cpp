// miravolt-headless: plays a script from standard input on the game over the
// software canvas (docs/headless.md).
#include <csignal>
#include <exception>
#include <iostream>
#include <ostream>

#include "tools/fd_input.h"
#include "tools/fd_output.h"
#include "tools/script.h"

namespace {
FdOutput* standardOutput = nullptr;
FdInput* standardInput = nullptr;
int standardOutputError() { return standardOutput ? standardOutput->error() : 0; }
int standardInputError() { return standardInput ? standardInput->error() : 0; }
}  // namespace

int main() {
    std::ios::sync_with_stdio(false);
    // A closed pipe or a file-size limit must come back as a failed write
    // that the driver reports, not as a signal that ends it without a word.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        FdOutput buffer(STDOUT_FILENO);
        standardOutput = &buffer;
        std::ostream out(&buffer);
        FdInput inputBuffer(STDIN_FILENO, out);
        standardInput = &inputBuffer;
        std::istream in(&inputBuffer);
        return runScript(in, out, std::cerr, standardOutputError, standardInputError);
    } catch (const std::exception& e) {
        std::cerr << "miravolt-headless: " << e.what() << '\n';
        return 1;
    }
}
