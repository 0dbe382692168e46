// miravolt: the game in its window. Everything happens in runMiravolt; this
// only turns a failure into one line on stderr.
#include <exception>
#include <iostream>

#include "app/window_host.h"

int main() {
    try {
        return runMiravolt();
    } catch (const std::exception& e) {
        std::cerr << "miravolt: " << e.what() << '\n';
        return 1;
    }
}
