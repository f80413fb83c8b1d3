// Linked into each program rather than into the engine library: the sanitizer runtime asks the
// program for its suppressions, and a shared library's definition would not be seen.
#if defined(__SANITIZE_ADDRESS__)
// Entering a blocking wait the runtime copies the thread's whole stack, redzones included, for
// its conservative scan: that copy is not a fault of ours.
extern "C" const char* __asan_default_suppressions()
{
    return "interceptor_via_lib:libmonosgen-2.0.so\n";
}
#endif
