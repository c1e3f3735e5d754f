// Leak-check suppressions built into the media test programs. They name only system
// libraries (as tests/lsan.supp does), so the programs check the same way however they are
// started.

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libOpenImageIO\n"
           "leak:libLLVM\n"
           "leak:swrast_dri\n"
           "leak:libgallium\n"
           "leak:libEGL_mesa\n"
           "leak:libglapi\n";
}
