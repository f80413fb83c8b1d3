// Fixture folders: the build tree that made the test binary, unless the caller says otherwise.
#include <cstdlib>

void DurozTestSetEnvironment()
{
    setenv("DUROZ_SOURCE_DIR", DUROZ_TEST_SOURCE_DIR, 0);
    setenv("DUROZ_BINARY_DIR", DUROZ_TEST_BINARY_DIR, 0);
}

const char* DurozTestOwnProcessSuites()
{
    return DUROZ_TEST_OWN_PROCESS_SUITES;
}

// Tests/Support/gl_test_environment.txt as NAME=value,NAME=value.
const char* DurozTestGLEnvironment()
{
    return DUROZ_TEST_GL_ENVIRONMENT;
}
