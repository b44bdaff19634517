// Linked into every test executable: the sanitizer settings the tests run with, built in so
// that they hold however the test is started (ctest, a debugger, by hand).
extern "C" {

const char* __asan_default_options() {
    return "detect_leaks=1";
}

const char* __tsan_default_options() {
    return "halt_on_error=1:second_deadlock_stack=1";
}

// Fontconfig keeps its caches for the life of the process and frees them only when asked to at
// exit, which the toolkit does not do; those blocks are not ours.
const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
}
