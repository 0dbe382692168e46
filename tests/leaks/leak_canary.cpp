// Loses one block on purpose. LeakSanitizer must report it; if it does not,
// the driver's clean leak run below proves nothing.
#include <cstdio>

int* volatile held;

int main() {
    held = new int[64];
    held = nullptr;  // the only pointer to the block is gone
    std::puts("lost 256 bytes");
    return 0;
}
