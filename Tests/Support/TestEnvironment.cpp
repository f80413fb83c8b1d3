// Fixture folders: the build tree that made the test binary, unless the caller says otherwise.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
    // The build's lists come comma-joined.
    std::vector<std::string> Entries(const std::string& list)
    {
        std::vector<std::string> entries;
        for (size_t start = 0; start <= list.size();)
        {
            const size_t end = std::min(list.find(',', start), list.size());
            if (end > start)
                entries.push_back(list.substr(start, end - start));
            start = end + 1;
        }
        return entries;
    }
}

void DurozTestSetEnvironment()
{
    setenv("DUROZ_SOURCE_DIR", DUROZ_TEST_SOURCE_DIR, 0);
    setenv("DUROZ_BINARY_DIR", DUROZ_TEST_BINARY_DIR, 0);
}

std::vector<std::string> DurozTestOwnProcessSuites()
{
    return Entries(DUROZ_TEST_OWN_PROCESS_SUITES);
}

// Tests/Support/gl_test_environment.txt, an entry NAME=value each.
std::vector<std::string> DurozTestGLEnvironment()
{
    return Entries(DUROZ_TEST_GL_ENVIRONMENT);
}
