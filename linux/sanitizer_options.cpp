// Sanitizer settings for the test build of the window programs.
//
// Implements: with AddressSanitizer, no leak report at exit. The system's
//   display libraries (Mesa, its JIT, D-Bus) keep allocations until exit and
//   unload themselves first, so their leaks show up with unnamed modules that
//   no suppression can match; and whole-stack unwinding on every allocation,
//   which would name them, deadlocks inside Mesa's JIT. Memory errors and
//   undefined behaviour are still caught. The game and canvas code is
//   leak-checked in the test program and the headless driver, without a window.
// Does not: change anything in builds without AddressSanitizer.
// Must be compiled into the executable itself (the runtime looks the function
// up by a weak symbol, which never pulls an object out of a static library):
// miravolt_linux adds it to every program that links it. LSAN_OPTIONS with
// detect_leaks=1 turns the report back on for a run.
#if defined(__SANITIZE_ADDRESS__)

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

#endif
