// Only this file holds the build folder's path: in the benchmark's own file it would make the
// compiler cache miss that file for a clone in another folder.
const char* BenchBuildFolder()
{
    return DUROZ_BENCH_BUILD_DIR;
}
