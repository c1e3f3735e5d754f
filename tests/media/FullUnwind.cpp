// Full stack unwinding on allocation for the picture-file tests: the picture libraries
// allocate from frames without frame pointers (e.g. an error text left behind when the PNG
// library jumps out of a damaged file), and only a full stack names the library that the
// suppressions list. Kept out of the GL tests, where it would slow the driver's start.
extern "C" const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0";
}
