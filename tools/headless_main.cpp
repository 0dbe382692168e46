// miravolt-headless: plays a script from standard input on the game over the
// software canvas (docs/headless.md).
#include <exception>
#include <iostream>

#include "tools/script.h"

int main() {
    std::ios::sync_with_stdio(false);
    try {
        return runScript(std::cin, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "miravolt-headless: " << e.what() << '\n';
        return 1;
    }
}
