// Linked into every GUI test. Fontconfig keeps its caches for the life of the process and frees
// them only when asked to at exit, which the toolkit does not do; those blocks are not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
