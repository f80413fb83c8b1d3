/*
 * Checks the path functions against tables of inputs and expected strings, with the edge cases of
 * empty input, leading, trailing and doubled slashes, and dots in directory names. Most tests are
 * pure calls; the last one changes the process-wide current directory and puts the old value back
 * at its end.
 */
#include <gtest/gtest.h>
#include "Runtime/Core/Files/PathNameUtility.h"

namespace
{
    struct PathPair
    {
        const char* first;
        const char* second;
        const char* expected;
    };
    struct PathCase
    {
        const char* path;
        const char* expected;
    };
}

TEST(PathNameUtilityTests, AppendPathNameJoinsWithExactlyOneSlash)
{
    // Covers the four combinations of slash and no slash at the join, then empty sides, the root,
    // and a doubled slash that must survive because only the join is adjusted.
    const PathPair cases[] = {
        { "a/", "/b", "a/b" },
        { "a", "b", "a/b" },
        { "a/", "b", "a/b" },
        { "a", "/b", "a/b" },
        { "", "b", "b" },
        { "a", "", "a" },
        { "", "", "" },
        { "/", "/b", "/b" },
        { "/", "b", "/b" },
        { "a//", "b", "a//b" },
        { "dir/sub", "file.txt", "dir/sub/file.txt" },
    };
    for (const PathPair& c : cases)
        EXPECT_EQ(c.expected, AppendPathName(c.first, c.second)) << "(" << c.first << ", " << c.second << ")";
}

TEST(PathNameUtilityTests, AppendPathNameExtensionAddsADotOnlyForAnExtension)
{
    EXPECT_EQ("file.txt", AppendPathNameExtension("file", "txt"));
    EXPECT_EQ("file", AppendPathNameExtension("file", ""));
    // An existing extension is not replaced; the new one goes after it.
    EXPECT_EQ("a.b.c", AppendPathNameExtension("a.b", "c"));
}

TEST(PathNameUtilityTests, ExtensionsBelongToTheLastComponentOnly)
{
    // The dot in "dir.d" must not count, "file.tar.gz" yields just its last part, and a leading
    // dot counts like any other, so ".hidden" has the extension "hidden".
    const PathCase extensions[] = {
        { "dir.d/file", "" },
        { "a/b.png", "png" },
        { "dir/file.tar.gz", "gz" },
        { "file.", "" },
        { "noext", "" },
        { ".hidden", "hidden" },
        { "", "" },
    };
    for (const PathCase& c : extensions)
        EXPECT_EQ(c.expected, GetPathNameExtension(c.path)) << c.path;

    // "file." loses its dot here, although its extension reads as empty above.
    const PathCase deleted[] = {
        { "dir.d/file", "dir.d/file" },
        { "dir/file.tar.gz", "dir/file.tar" },
        { "a/b.png", "a/b" },
        { "file.", "file" },
        { "noext", "noext" },
        { "", "" },
    };
    for (const PathCase& c : deleted)
        EXPECT_EQ(c.expected, DeletePathNameExtension(c.path)) << c.path;
}

TEST(PathNameUtilityTests, LastComponentSplitsAtTheLastSlash)
{
    // "/a" and "name" both give an empty string: the cut is made before the slash, and without a
    // slash nothing is left.
    const PathCase deleted[] = {
        { "a/b/c", "a/b" },
        { "a/b/", "a/b" },
        { "/a", "" },
        { "name", "" },
        { "", "" },
    };
    for (const PathCase& c : deleted)
        EXPECT_EQ(c.expected, DeleteLastPathNameComponent(c.path)) << c.path;

    const PathCase last[] = {
        { "a/b/c", "c" },
        { "a/b/", "" },
        { "/a", "a" },
        { "name", "name" },
        { "", "" },
    };
    for (const PathCase& c : last)
        EXPECT_EQ(c.expected, GetLastPathNameComponent(core::string(c.path))) << c.path;

    // The range form looks only inside its range and points into it.
    const char text[] = "one/two/three";
    // Seven characters cover "one/two", whose slash is at index 3, so the answer is text + 4 and
    // the later slash is not seen.
    EXPECT_EQ(text + 4, GetLastPathNameComponent(text, 7));
    // The range "one" has no slash, so the whole range is the component.
    EXPECT_EQ(text, GetLastPathNameComponent(text, 3));
    // The array size includes the terminating zero, hence the minus one.
    EXPECT_EQ(text + 8, GetLastPathNameComponent(text, sizeof(text) - 1));
}

TEST(PathNameUtilityTests, SplitPathKeepsOnlyNonEmptyPieces)
{
    const char text[] = "//a/bc//d/";
    // The doubled slashes and those at both ends would yield empty pieces; these are dropped and
    // three remain.
    PathComponents pieces = SplitPath(text, sizeof(text) - 1, '/');
    ASSERT_EQ(3u, pieces.size());
    EXPECT_EQ("a", pieces[0]);
    EXPECT_EQ("bc", pieces[1]);
    EXPECT_EQ("d", pieces[2]);

    EXPECT_TRUE(SplitPath("", 0, '/').empty());
    EXPECT_TRUE(SplitPath("///", 3, '/').empty());
    // The length bounds the text.
    pieces = SplitPath("x:y:z", 3, ':');
    // Three characters cover "x:y", so "z" is not reached.
    ASSERT_EQ(2u, pieces.size());
    EXPECT_EQ("y", pieces[1]);
}

TEST(PathNameUtilityTests, IsPathInsideComparesPrefixesAtComponentBoundaries)
{
    struct Case
    {
        const char* path;
        const char* directory;
        bool inside;
    };
    // Besides differing case, the table has a longer name with the same prefix, a directory with a
    // trailing slash, a path shorter than the directory, and the empty directory, which contains
    // everything. The last row differs in the case of a non-ASCII letter, which is not folded.
    const Case cases[] = {
        { "Assets/Textures/a.png", "assets/textures", true },
        { "Assets/TexturesX", "Assets/Textures", false },
        { "Assets/Textures", "Assets/Textures", true },
        { "Assets/Textures", "assets/", true },
        { "Assets", "Assets/Textures", false },
        { "anything", "", true },
        { "Assets/Textures/a.png", "Assets/Tex", false },
        { "\xC3\x84pfel/x", "\xC3\xA4pfel", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.inside, IsPathInside(c.path, c.directory)) << c.path << " in " << c.directory;
}

TEST(PathNameUtilityTests, RelativePathsAreTakenFromTheCurrentDirectory)
{
    // Has to be a copy: the getter returns a reference to the very string that the calls below
    // overwrite.
    core::string saved = GetCurrentDirectoryString();

    SetCurrentDirectory("");
    // With no current directory the relative path comes back as it was.
    EXPECT_EQ("x/y", MakeAbsolutePath("x/y"));
    SetCurrentDirectory("/base/");
    EXPECT_EQ("/base/dir/file", MakeAbsolutePath("dir/file"));
    EXPECT_EQ("/other", MakeAbsolutePath("/other"));
    EXPECT_EQ("/base/", GetCurrentDirectoryString());

    EXPECT_TRUE(IsAbsolutePath("/a"));
    EXPECT_FALSE(IsAbsolutePath("a/b"));
    EXPECT_FALSE(IsAbsolutePath(""));

    // The directory is shared by the whole process, so tests that run later would otherwise see
    // "/base/".
    SetCurrentDirectory(saved);
}
