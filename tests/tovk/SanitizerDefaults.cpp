// Leak reports from inside system libraries that the tests cannot free (driver, font and image
// library caches), built into the test binary so that they hold however the tests are started.
// The same list as tests/lsan.supp; project code is never named here.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libLLVM\n"
           "leak:swrast_dri\n"
           "leak:libgallium\n"
           "leak:libEGL_mesa\n"
           "leak:libGLX_mesa\n"
           "leak:libglapi\n"
           "leak:libfontconfig\n"
           "leak:libX11\n"
           "leak:libxcb\n"
           "leak:libOpenImageIO\n"
           "leak:libOpenEXR\n";
}
