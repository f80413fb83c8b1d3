#include <gtest/gtest.h>
#include <dlfcn.h>
#include <string>
#include "Platform/Media/MediaLibraries.h"

namespace
{
TEST(MediaLibrariesOwnProcess, NoMovieLibraryIsLoadedBeforeTheFirstUseAndAllFunctionsAreFoundThen)
{
    // The point of opening them on demand: a process that reads no movie never maps them.
    ASSERT_EQ(nullptr, dlopen(kMediaLibraryNames.avformat, RTLD_NOW | RTLD_NOLOAD));
    std::string error;
    const MediaLibraries* av = GetMediaLibraries(&error);
    ASSERT_NE(nullptr, av) << error;
    EXPECT_EQ("", error);
#define DUROZ_EXPECT_RESOLVED(library, name) EXPECT_NE(nullptr, reinterpret_cast<const void*>(av->name)) << #name;
    DUROZ_MEDIA_FUNCTIONS(DUROZ_EXPECT_RESOLVED)
#undef DUROZ_EXPECT_RESOLVED
    EXPECT_EQ(av, GetMediaLibraries());
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    EXPECT_EQ(0, av->av_strerror(AVERROR_EOF, text, sizeof(text)));
    EXPECT_STREQ("End of file", text);
}

TEST(MediaLibrariesTest, AMissingLibraryOrFunctionIsNamedAndTheTableIsLeftAsItWas)
{
    struct Case
    {
        MediaLibraryNames names;
        std::string expectedStart;
    };
    const MediaLibraryNames real = kMediaLibraryNames;
    const Case cases[] = {
        {{"libduroz-no-such-library.so.1", real.avcodec, real.avutil, real.swscale}, "cannot load libduroz-no-such-library.so.1: "},
        {{real.avformat, real.avcodec, "libduroz-no-such-library.so.2", real.swscale}, "cannot load libduroz-no-such-library.so.2: "},
        // A library without the table's functions (libm has none of them).
        {{real.avformat, real.avcodec, real.avutil, "libm.so.6"}, "cannot find sws_getContext in libm.so.6"},
    };
    for (const Case& c : cases)
    {
        MediaLibraries functions = {};
        std::string error;
        EXPECT_FALSE(OpenMediaLibraries(c.names, functions, error));
        EXPECT_EQ(0u, error.find(c.expectedStart)) << error;
        EXPECT_EQ(nullptr, functions.avformat_open_input) << error;
    }
}
}
