// The builder program on assets made from files of their own: bad sources stop it with one
// line and leave the earlier data alone; claimed sizes are refused before they are allocated;
// the same sources give the same bytes.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Tools/DataBuilder/DataBuilderTestContent.h"

using namespace DataBuilderContent;

namespace
{
    // Each test gets a fixture object and a temporary folder of its own, so a test may spoil its
    // sources without putting them back for the next one. The builder is given the parent of the
    // data folder: a build to m_Root leaves its files in m_Root/Data, which is m_Data.
    class DataBuilderAssets : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_Root = MakeTemporaryFolder("data-builder-assets");
            // An ASSERT in SetUp keeps googletest from running the test body. With an empty root
            // the paths below would become "/Content" and "/Data", at the top of the file system.
            ASSERT_FALSE(m_Root.empty());
            m_Content = m_Root + "/Content";
            m_Data = m_Root + "/Data";
            WriteAssetContent(m_Content);
        }
        // Runs after a failed ASSERT in the test body too, so a failing test also clears its
        // folder away.
        void TearDown() override { RemoveTemporaryFolder(m_Root); }

        // Returns void because ASSERT_EQ can be used only in a void function. A failed ASSERT
        // leaves just this helper: the calling test goes on and meets the lack of output in its
        // own checks.
        void ExpectBuilds(const std::string& output, const std::string& sanitizerOptions = "detect_leaks=1", const std::string& environment = std::string())
        {
            const BuildResult result = RunBuilder(m_Content, output, sanitizerOptions, environment);
            ASSERT_EQ(0, result.exitCode) << result.output;
            // An exit code of 0 is not enough: a build that succeeds but still prints an error
            // line fails here.
            EXPECT_TRUE(ErrorLines(result.output).empty()) << result.output;
        }

        // Replaces one piece of a content file; the test fails when the piece is not there.
        std::string Replaced(const std::string& file, const std::string& from, const std::string& to)
        {
            // The file on disk stays as it is. The caller gets the whole changed text and decides
            // when to write it.
            std::string text = ReadText(m_Content + "/" + file);
            // Takes the first match and no other, so the piece must carry enough around it to be
            // the right one. "figure.gltf" stands in the mesh object and in the animation object,
            // so the cases add "mesh": "Body" or "animation": "Walk" to choose between them.
            const size_t at = text.find(from);
            // EXPECT and not ASSERT, since this function returns a value. When the piece is
            // missing the failure is recorded and the text goes back unchanged, because replace at
            // npos would throw std::out_of_range.
            EXPECT_NE(std::string::npos, at) << from;
            return at == std::string::npos ? text : text.replace(at, from.size(), to);
        }

        std::string m_Root;
        // The builder's input, written anew by SetUp. The tests change files in here.
        std::string m_Content;
        std::string m_Data;
    };

    // One way to spoil the content: a single file gets new text, and the builder's one error line
    // must then hold the expected pieces.
    struct BadSource
    {
        const char* what;
        // Relative to m_Content. It names the file that is overwritten, which need not be the file
        // the error line names.
        const char* file;
        // The complete new contents of the file and not just the changed piece. Held as a
        // std::string because most texts are put together at run time.
        std::string text;
        // Each piece must occur somewhere in the line. Two pieces leave the words between them
        // open, as the case of two textures of one name does.
        std::vector<std::string> expected;
    };
}

TEST_F(DataBuilderAssets, BadSourcesGiveOneLineAndLeaveTheEarlierDataAlone)
{
    // A good build comes first so that there is earlier data to protect. The bad builds below go
    // to the same output folder.
    ExpectBuilds(m_Root);
    const std::map<std::string, std::string> before = FolderContents(m_Data);
    // These name the files Replaced reads. A case's own file field must name the same one, or the
    // changed text would overwrite another file.
    const std::string art = "Art/Art.json";
    const std::string shader = "Art/Unlit.shader";
    // The whole array is made before the loop writes anything, so the Replaced calls all read good
    // sources. The terrain cases cut from the end to reach row 33: taking out the last "
    // 0.960000", a space and eight characters, leaves that row 32 heights. For the grid case the
    // search for a newline starts at size - 2, before the final one, and finds the end of row 32.
    // Keeping the text up to there gives 32 rows, while 33 is 2^5 + 1.
    const BadSource cases[] = {
        { "a truncated PNG", "Art/Art.json", Replaced(art, "pattern_rgba_8x4.png", "truncated.png"),
          { "/objects/0 (Pattern)/file: 'truncated.png' is a truncated PNG" } },
        { "a JPEG with a bad marker", "Art/Art.json", Replaced(art, "quadrants_16x16.jpg", "bad_marker.jpg"),
          { "/objects/3 (Photo)/file: 'bad_marker.jpg' is not a readable JPEG: Unsupported marker type 0x4e" } },
        { "a file that is no image", "Art/Art.json", Replaced(art, "quadrants_16x16.jpg", "crate.obj"),
          { "/objects/3 (Photo)/file: 'crate.obj' is neither a PNG nor a JPEG file" } },
        { "a shader with a syntax error", "Art/Unlit.shader", Replaced(shader, "Range(0,1)", "Range(0,1"),
          { "/objects/4 (Unlit)/file: 'Unlit.shader' line 5: Parse error: syntax error" } },
        { "a material naming a missing shader", "Art/Art.json", Replaced(art, "\"m_Shader\": \"Unlit\"", "\"m_Shader\": \"Unlight\""),
          { "/objects/6 (Quad)/m_Shader: reference 'Unlight' names no object" } },
        { "a material naming an unknown property", "Art/Art.json", Replaced(art, "\"_Cutoff\": 0.25", "\"_Glow\": 0.25"),
          { "/objects/6 (Quad)/m_SavedProperties/m_Floats/_Glow: shader 'Test/Unlit' has no property '_Glow'" } },
        { "a material giving a texture a float", "Art/Art.json", Replaced(art, "\"_Cutoff\": 0.25", "\"_MainTex\": 0.25"),
          { "/m_Floats/_MainTex: property '_MainTex' of shader 'Test/Unlit' is a texture, not one of m_Floats" } },
        { "glTF indices beyond the vertices", "Art/Art.json", Replaced(art, "\"file\": \"figure.gltf\", \"mesh\": \"Body\"", "\"file\": \"bad_index.gltf\""),
          { "/objects/7 (Body)/file: 'bad_index.gltf': mesh 'Triangle' primitive 0's index 5 exceeds its 3 vertices" } },
        { "a glTF accessor past its buffer", "Art/Art.json", Replaced(art, "\"file\": \"figure.gltf\", \"mesh\": \"Body\"", "\"file\": \"past_buffer.gltf\""),
          { "'past_buffer.gltf': mesh 'Triangle' primitive 0 POSITION (accessor 0) runs past the end of its buffer view (48 of 36 bytes)" } },
        { "a glTF buffer view starting before its buffer", "Art/Art.json",
          Replaced(art, "\"file\": \"figure.gltf\", \"mesh\": \"Body\"", "\"file\": \"negative_view_offset.gltf\""),
          { "/objects/7 (Body)/file: 'negative_view_offset.gltf': buffer view 1 has byteOffset -36; a byte offset is 0 or more" } },
        { "a glTF accessor starting before its buffer view", "Art/Art.json",
          Replaced(art, "\"file\": \"figure.gltf\", \"mesh\": \"Body\"", "\"file\": \"negative_accessor_offset.gltf\""),
          { "/objects/7 (Body)/file: 'negative_accessor_offset.gltf': accessor 0 has byteOffset -12; a byte offset is 0 or more" } },
        { "a glTF naming a missing buffer file", "Art/Art.json", Replaced(art, "\"file\": \"figure.gltf\", \"mesh\": \"Body\"", "\"file\": \"missing_buffer.gltf\""),
          { "'missing_buffer.gltf' names the file 'missing.bin', which does not exist" } },
        { "a glTF requiring an extension the builder does not read", "Art/Art.json",
          Replaced(art, "\"file\": \"figure.gltf\", \"mesh\": \"Body\"", "\"file\": \"required_extension.gltf\""),
          { "/objects/7 (Body)/file: 'required_extension.gltf' requires the glTF extension 'KHR_draco_mesh_compression', which the builder does not read" } },
        { "a glTF animation channel without a target node", "Art/Art.json",
          Replaced(art, "\"file\": \"figure.gltf\", \"animation\": \"Walk\"", "\"file\": \"no_target_node.gltf\", \"animation\": 0"),
          { "/objects/9 (Walk)/file: 'no_target_node.gltf': animation 0 channel 1 has no target node" } },
        { "an unnamed glTF mesh's indices beyond its vertices", "Art/Art.json",
          Replaced(art, "\"file\": \"figure.gltf\", \"mesh\": \"Body\"", "\"file\": \"unnamed_bad_index.gltf\""),
          { "/objects/7 (Body)/file: 'unnamed_bad_index.gltf': mesh 0 primitive 0's index 5 exceeds its 3 vertices" } },
        { "a glTF mesh the file lacks", "Art/Art.json", Replaced(art, "\"mesh\": \"Body\"", "\"mesh\": \"Head\""),
          { "/objects/7 (Body)/file: 'figure.gltf': has no mesh named 'Head'" } },
        { "an OBJ face past its positions", "Art/Art.json", Replaced(art, "crate.obj", "bad_face.obj"),
          { "/objects/8 (Crate)/file: 'bad_face.obj': a face of 'Broken' uses position 9 of 3" } },
        { "a texture format the builder cannot encode", "Art/Art.json", Replaced(art, "\"RGB565\"", "\"PVRTC_RGB4\""),
          { "/objects/1 (Odd)/m_TextureFormat: the builder cannot encode texture format 'PVRTC_RGB4' (it encodes RGBA32, RGB24, RGB565, ARGB4444, Alpha8, DXT1, DXT5)" } },
        { "a texture format by its number", "Art/Art.json", Replaced(art, "\"RGB565\"", "6"),
          { "/objects/1 (Odd)/m_TextureFormat: the builder cannot encode texture format '6'" } },
        { "a texture format no format has", "Art/Art.json", Replaced(art, "\"RGB565\"", "\"RGB566\""),
          { "/objects/1 (Odd)/m_TextureFormat: no texture format 'RGB566'" } },
        { "a muscle curve no slot has", "Art/Art.json", Replaced(art, "\"RootT.y\"", "\"Left Leg\""),
          { "/objects/16 (Stride)/muscleCurves/Left Leg: 'Left Leg' names no muscle curve" } },
        { "muscle-curve keys out of order", "Art/Art.json", Replaced(art, "[[0, -0.5], [1, 0.5]]", "[[1, -0.5], [0, 0.5]]"),
          { "/objects/16 (Stride)/muscleCurves/Left Upper Leg Front-Back: key times are finite and rise" } },
        { "a filter mode no texture has", "Art/Art.json", Replaced(art, "\"Point\"", "\"Blurry\""),
          { "/objects/0 (Pattern)/m_TextureSettings/m_FilterMode: value 'Blurry' is not one of Point, Bilinear, Trilinear" } },
        { "a derived texture field", "Art/Art.json", Replaced(art, "\"m_TextureFormat\": \"RGB565\"", "\"m_Width\": 3"),
          { "/objects/1 (Odd)/m_Width: field 'm_Width' of class Texture2D is set by the builder" } },
        { "a font file of another kind", "Art/Art.json", Replaced(art, "DejaVuSans.ttf", "Base.shader"),
          { "/objects/10 (Sans)/file: 'Base.shader' is not a .ttf, .otf or .ttc file" } },
        { "a face a collection lacks", "Art/Art.json", Replaced(art, "\"face\": 1", "\"face\": 2"),
          { "/objects/21 (PairTwo)/file: 'Pair.ttc' is not a font: it holds 2 faces, not face 2" } },
        { "a face that is no index", "Art/Art.json", Replaced(art, "\"face\": 1", "\"face\": \"two\""),
          { "/objects/21 (PairTwo)/face: value '\"two\"' is not a face index" } },
        { "a font file FreeType cannot read", "Art/DejaVuSans.ttf", "not a font",
          { "/objects/10 (Sans)/file: 'DejaVuSans.ttf' is not a font: FreeType cannot read it as a font" } },
        { "a missing image", "Art/Art.json", Replaced(art, "pattern_rgb_5x3.png", "gone.png"), { "/objects/1 (Odd)/file: cannot read 'gone.png'" } },
        { "a folder named as an image", "Art/Art.json", Replaced(art, "quadrants_16x16.jpg", "."), { "/objects/3 (Photo)/file: cannot read '.'" } },
        { "a sprite without its texture", "Art/Art.json", Replaced(art, "\"texture\": \"Odd\", ", ""),
          { "/objects/12 (Whole): a sprite needs its 'texture'" } },
        { "a sprite naming something else as its texture", "Art/Art.json", Replaced(art, "\"texture\": \"Odd\"", "\"texture\": \"Walk\""),
          { "/objects/12 (Whole)/texture: reference 'Walk' names no Texture2D" } },
        { "a sprite mesh of no kind", "Art/Art.json", Replaced(art, "\"Tight\"", "\"Round\""),
          { "/objects/12 (Whole)/meshType: value '\"Round\"' is not one of FullRect, Tight" } },
        { "a sprite pivot that is no point", "Art/Art.json", Replaced(art, "\"pivot\": { \"x\": 0, \"y\": 0 }", "\"pivot\": [0, 0]"),
          { "/objects/11 (Pattern)/pivot: value '[0,0]' is not a pivot" } },
        { "a sprite rectangle outside its texture", "Art/Art.json", Replaced(art, "\"width\": 6", "\"width\": 7"),
          { "/objects/11 (Pattern)/m_Rect: the rectangle is not inside the texture's 8 x 4 pixels" } },
        { "a sprite of no pixels to a unit", "Art/Art.json", Replaced(art, "\"m_PixelsToUnits\": 4", "\"m_PixelsToUnits\": 0"),
          { "/objects/11 (Pattern)/m_PixelsToUnits: a sprite needs more than 0 pixels to a unit" } },
        { "a derived sprite field", "Art/Art.json", Replaced(art, "\"m_PixelsToUnits\": 4", "\"m_Offset\": { \"x\": 1, \"y\": 1 }"),
          { "/objects/11 (Pattern)/m_Offset: field 'm_Offset' of class Sprite is set by the builder" } },
        { "a terrain row short of the grid", "Art/heights_33.txt", TerrainHeightsText().replace(TerrainHeightsText().rfind(" 0.960000"), 9, ""),
          { "/objects/14 (Ground)/heights: row 33 has 32 heights where the grid has 33" } },
        { "a terrain height above its size", "Art/heights_33.txt", TerrainHeightsText().replace(TerrainHeightsText().rfind("0.960000"), 8, "1.5"),
          { "/objects/14 (Ground)/heights: row 33 holds '1.5', not a height from 0 to 1" } },
        { "a terrain grid of no heightmap size", "Art/heights_33.txt", TerrainHeightsText().substr(0, TerrainHeightsText().rfind('\n', TerrainHeightsText().size() - 2) + 1),
          { "/objects/14 (Ground)/heights: the heights have 32 rows, not 2^n + 1" } },
        { "terrain weights that are not square", "Art/Art.json", Replaced(art, "\"weights\": \"quadrants_16x16.jpg\"", "\"weights\": \"pattern_rgba_8x4.png\""),
          { "/objects/14 (Ground)/weights: 'pattern_rgba_8x4.png' is 8 x 4, not a square of 16 to 2048" } },
        { "terrain alphamaps given by hand", "Art/Art.json", Replaced(art, "\"m_Splats\"", "\"m_AlphamapResolution\": 32, \"m_Splats\""),
          { "/objects/14 (Ground)/m_SplatDatabase/m_AlphamapResolution: field 'm_AlphamapResolution' is set by the builder from 'weights'" } },
        { "a navigation file that is no tile set", "Art/walk.bytes", ReadText(NavigationFixtureFolder() + "/set_bad_magic.bin"),
          { "/objects/15 (Walk)/file: 'walk.bytes' is not a navigation tile set the engine can load" } },
        { "a navigation tile set without tiles", "Art/walk.bytes", ReadText(NavigationFixtureFolder() + "/set_empty.bin"),
          { "/objects/15 (Walk)/file: 'walk.bytes' holds no tile" } },
        { "a navigation file of another kind", "Art/Art.json", Replaced(art, "walk.bytes", "heights_33.txt"),
          { "/objects/15 (Walk)/file: 'heights_33.txt' is not a .bytes file" } },
        { "two textures of one name", "Art/Art.json", Replaced(art, "\"name\": \"Odd\"", "\"name\": \"Pattern\""),
          { "/objects/6 (Quad)/m_SavedProperties/m_TexEnvs", "reference 'Pattern' names more than one Texture" } },
        { "a transition to a state the layer lacks", "Art/Art.json", Replaced(art, "\"to\": \"Idle\"", "\"to\": \"Sit\""),
          { "/objects/13 (Moves)/layers/0/states/1/transitions/0/to: state 'Sit' is not a state of layer 'Base Layer'" } },
        { "a foot IK switch that is no boolean", "Art/Art.json", Replaced(art, "\"ikOnFeet\": false", "\"ikOnFeet\": 0"),
          { "/objects/13 (Moves)/layers/0/states/1/ikOnFeet: value '0' is not true or false" } },
        { "a state playing a clip the content lacks", "Art/Art.json", Replaced(art, "\"clip\": \"Walk\", \"speed\"", "\"clip\": \"Run\", \"speed\""),
          { "/objects/13 (Moves)/layers/0/states/1/clip: reference 'Run' names no object" } },
        { "a condition that does not fit its parameter's type", "Art/Art.json",
          Replaced(art, "\"parameter\": \"Rest\", \"mode\": \"If\"", "\"parameter\": \"Speed\", \"mode\": \"If\""),
          { "/objects/13 (Moves)/layers/0/states/1/transitions/0/conditions/0/mode: mode 'If' does not test parameter 'Speed' of its type" } },
        { "a condition on a parameter the controller lacks", "Art/Art.json", Replaced(art, "\"parameter\": \"Rest\"", "\"parameter\": \"Sleep\""),
          { "/objects/13 (Moves)/layers/0/states/1/transitions/0/conditions/0/parameter: parameter 'Sleep' is not a parameter of the controller" } },
        { "a blend tree on a parameter that is no float", "Art/Art.json", Replaced(art, "\"parameters\": [\"Speed\"]", "\"parameters\": [\"Rest\"]"),
          { "/objects/13 (Moves)/layers/0/states/2/blendTree/parameters/0: parameter 'Rest' is not a Float parameter of the controller" } },
    };
    for (const BadSource& bad : cases)
    {
        // Adds the case's name to the failures below, which would otherwise share the same line
        // numbers for the whole table.
        SCOPED_TRACE(bad.what);
        const std::string path = m_Content + "/" + bad.file;
        // Kept in memory so that the file can be put back byte for byte, whether it is JSON, a
        // shader, a font or a navigation file.
        const std::string good = ReadText(path);
        WriteText(path, bad.text);
        const BuildResult result = RunBuilder(m_Content, m_Root);
        // Put back before the checks, so the next case differs from the good content in its own
        // file alone and does not report this case's fault again.
        WriteText(path, good);

        // The exact code matters: a crash or a signal would also be non-zero, but it is not the
        // builder's own refusal.
        EXPECT_EQ(1, result.exitCode) << result.output;
        const std::vector<std::string> errors = ErrorLines(result.output);
        // ASSERT, because errors[0] is read next. A second line fails as well: one fault in the
        // sources must not set off a chain of messages.
        ASSERT_EQ(1u, errors.size()) << result.output;
        // Position 0 makes this a test of the line's start. It holds even where the spoiled file
        // is Unlit.shader, DejaVuSans.ttf, heights_33.txt or walk.bytes: the error is laid to the
        // object in Art.json that names the file.
        EXPECT_EQ(0u, errors[0].find("error: Art/Art.json: ")) << errors[0];
        for (const std::string& part : bad.expected)
            EXPECT_NE(std::string::npos, errors[0].find(part)) << errors[0] << "\nwants: " << part;
        // The maps hold file names and contents, so an added, lost or altered file makes them
        // differ. Comparing inside EXPECT_TRUE keeps the bytes of whole data files out of the
        // failure message.
        EXPECT_TRUE(before == FolderContents(m_Data)) << "the earlier data folder changed";
    }
}

// The mesh name is well formed but stands for no built-in, so the error must come from looking it
// up. Nothing is built beforehand, unlike in the table of bad sources.
TEST_F(DataBuilderAssets, AReferenceToABuiltInTheEngineLacksGivesOneLine)
{
    const std::string scene = "Scenes/Stage.json";
    // Not put back afterwards, since the folder goes with the test.
    WriteText(m_Content + "/" + scene, Replaced(scene, "#Quad.fbx", "#Triangle.fbx"));
    const BuildResult result = RunBuilder(m_Content, m_Root);
    EXPECT_EQ(1, result.exitCode) << result.output;
    const std::vector<std::string> errors = ErrorLines(result.output);
    ASSERT_EQ(1u, errors.size()) << result.output;
    // Compares the whole line, which fixes the path's form too: the index of the object, its name
    // in brackets, then the component's index and class, then the field.
    EXPECT_EQ("error: Scenes/Stage.json: /gameObjects/0 (Stage)/components/0 (MeshFilter)/m_Mesh: reference 'duroz default resources#Triangle.fbx' "
              "names no built-in Mesh",
              errors[0]);
    // With no earlier build to keep, a refused build must not leave even an empty data folder.
    EXPECT_FALSE(std::filesystem::exists(m_Data));
}

// The renderer sits two levels below the root object, so this also covers how the path to a nested
// object is written.
TEST_F(DataBuilderAssets, ASkinnedRendererNamingABoneTheSceneLacksGivesOneLine)
{
    const std::string scene = "Scenes/Stage.json";
    // Spoils the second bone and leaves the first one valid. The indices count from 0, so the line
    // must end its path in /m_Bones/1.
    WriteText(m_Content + "/" + scene, Replaced(scene, "\"m_Bones\": [\"Hips\", \"Spine\"]", "\"m_Bones\": [\"Hips\", \"Tail\"]"));
    const BuildResult result = RunBuilder(m_Content, m_Root);
    EXPECT_EQ(1, result.exitCode) << result.output;
    const std::vector<std::string> errors = ErrorLines(result.output);
    ASSERT_EQ(1u, errors.size()) << result.output;
    EXPECT_EQ("error: Scenes/Stage.json: /gameObjects/1 (Model)/children/0 (Figure)/children/1 (Body)/components/0 (SkinnedMeshRenderer)"
              "/m_Bones/1: reference 'Tail' names no object",
              errors[0]);
    // Data written before the bones were looked up would show here, as no earlier build has made
    // the folder.
    EXPECT_FALSE(std::filesystem::exists(m_Data));
}

// Run under a cap far below the claimed sizes: an allocation of the claim would end the run in
// the sanitizer's report instead of the builder's line.
TEST_F(DataBuilderAssets, ClaimedSizesAreRefusedBeforeAnythingThatSizeIsAllocated)
{
    const std::string art = "Art/Art.json";
    // The two PNGs are stopped by different rules. 16384 is over the limit of 10000 for a side.
    // 4096 is within it, so the body has to disprove the claim: 12 bytes of deflate data unpack to
    // about 12 KB at best, while 4096 x 4096 pixels need 2 MiB even at one bit each. The glTF's
    // 2147483648 is one more than a signed 32-bit integer holds, so the message also shows that
    // the count was not cut short or turned negative.
    const BadSource cases[] = {
        { "a 16384 x 16384 PNG header with a short body", "Art/Art.json", Replaced(art, "pattern_rgba_8x4.png", "huge_header.png"),
          { "'huge_header.png' is 16384 x 16384 pixels; a texture's sides are 1 to 10000" } },
        { "a 4096 x 4096 PNG header with a short body", "Art/Art.json", Replaced(art, "pattern_rgba_8x4.png", "big_claim.png"),
          { "'big_claim.png' is a truncated PNG (12 bytes of image data cannot hold 4096 x 4096 pixels)" } },
        { "a glTF claiming 2^31 vertices", "Art/Art.json", Replaced(art, "\"file\": \"figure.gltf\", \"mesh\": \"Body\"", "\"file\": \"huge_count.gltf\""),
          { "'huge_count.gltf': mesh 'Triangle' primitive 0 POSITION (accessor 0) has 2147483648 elements; at most 65535 fit" } },
    };
    for (const BadSource& bad : cases)
    {
        SCOPED_TRACE(bad.what);
        const std::string path = m_Content + "/" + bad.file;
        const std::string good = ReadText(path);
        WriteText(path, bad.text);
        // max_allocation_size_mb sets the cap. allocator_may_return_null=0 makes a request above
        // it end the program with a report; with 1 the request would give null, and the builder
        // might carry on and hide the attempt.
        const BuildResult result = RunBuilder(m_Content, m_Root, "detect_leaks=1:max_allocation_size_mb=64:allocator_may_return_null=0");
        // The good text returns before the checks, so the next claim is the one the builder meets.
        WriteText(path, good);

        // Looked at before the exit code, because AddressSanitizer by default ends a program with
        // code 1 too. The code alone could not tell its report from the builder's refusal.
        EXPECT_EQ(std::string::npos, result.output.find("AddressSanitizer")) << result.output;
        EXPECT_EQ(1, result.exitCode) << result.output;
        const std::vector<std::string> errors = ErrorLines(result.output);
        ASSERT_EQ(1u, errors.size()) << result.output;
        for (const std::string& part : bad.expected)
            EXPECT_NE(std::string::npos, errors[0].find(part)) << errors[0] << "\nwants: " << part;
        // No build in this test succeeds, so the folder must still be missing after each case.
        EXPECT_FALSE(std::filesystem::exists(m_Data));
    }
}

// The sample as the build makes it: compiled script, scenes, assets and built-in resources.
TEST_F(DataBuilderAssets, TheSampleContentBuildsToTheSameBytesTwice)
{
    // Read from the source tree and not from the content SetUp wrote. The output still goes to the
    // temporary folder.
    const std::string sample = std::string(DUROZ_SOURCE_DIR) + "/Content/Sample";
    // Two separate output folders let both results exist at once for the comparison, and give the
    // second build no earlier output to start from.
    for (const char* folder : { "/SampleA", "/SampleB" })
    {
        const BuildResult result = RunBuilder(sample, m_Root + folder);
        ASSERT_EQ(0, result.exitCode) << result.output;
    }
    const std::map<std::string, std::string> first = FolderContents(m_Root + "/SampleA/Data");
    const std::map<std::string, std::string> second = FolderContents(m_Root + "/SampleB/Data");
    // Guards against two builds that agree because both left something out: the compiled script
    // and the built-in resources must be there. A map's count is 0 or 1.
    EXPECT_EQ(1u, first.count("Managed/DurozSample.dll"));
    EXPECT_EQ(1u, first.count("duroz default resources"));
    // Equal sizes, together with finding each of the first build's names in the second, prove that
    // both hold the same set of names. Without this check an extra file in the second build would
    // go unseen.
    ASSERT_EQ(first.size(), second.size());
    for (const std::pair<const std::string, std::string>& file : first)
    {
        // ASSERT, because at() throws for a name that is not there.
        ASSERT_EQ(1u, second.count(file.first)) << file.first;
        EXPECT_TRUE(file.second == second.at(file.first)) << file.first << " differs";
    }
}

// A byte the builder leaves unset shows as the allocator's fill, which differs between the two
// builds; so do the thread counts: the machine's own, then 16 workers and compressor threads.
TEST_F(DataBuilderAssets, TwoBuildsOfTheSameSourcesAreByteIdentical)
{
    // max_malloc_fill_size says how many bytes of an allocation get the fill. The largest signed
    // 32-bit value is given so that large buffers are covered to their end and not just at their
    // start.
    ExpectBuilds(m_Root, "detect_leaks=1:max_malloc_fill_size=2147483647:malloc_fill_byte=0");
    // 0 and 255 differ in all eight bits, so even a single unset bit shows. The output path
    // differs as well, so a path that found its way into the data would also break the match.
    ExpectBuilds(m_Root + "/Again", "detect_leaks=1:max_malloc_fill_size=2147483647:malloc_fill_byte=255",
                 "DUROZ_PROCESSOR_COUNT=16 OMP_NUM_THREADS=16");
    const std::map<std::string, std::string> first = FolderContents(m_Data);
    const std::map<std::string, std::string> second = FolderContents(m_Root + "/Again/Data");
    // ASSERT, because the next line calls at() with this name.
    ASSERT_EQ(1u, first.count("sharedassets0.assets"));
    // Two equal builds prove little if both lack the assets. The font is one of them, so a file no
    // larger than the font alone cannot hold it along with the rest.
    EXPECT_GT(first.at("sharedassets0.assets").size(), ReadText(kDejaVuSans).size()) << "the assets are in the file";
    ASSERT_EQ(first.size(), second.size());
    for (const std::pair<const std::string, std::string>& file : first)
    {
        ASSERT_EQ(1u, second.count(file.first)) << file.first;
        EXPECT_TRUE(file.second == second.at(file.first)) << file.first << " differs";
    }
}

// A shared shader folder may lie outside the content: its shaders are stored with the shared
// assets, named after their files and found as "Folder#Name"; a missing or empty folder gives
// one line, and no other path may leave the content folder.
TEST_F(DataBuilderAssets, SharedShaderFoldersAreReadFromWhereTheyAre)
{
    std::string shared = kUnlitShader;
    // "Test/Unlit" is 10 characters long. The new name sets this shader apart from the content's
    // own Unlit.shader, so finding it in the data further down proves that the shared one was
    // stored.
    shared.replace(shared.find("Test/Unlit"), 10, "Test/Shared");
    // Common lies beside Content, not in it, which is why content.json reaches it by
    // "../Common/Look".
    WriteText(m_Root + "/Common/Look/Shared.shader", shared);
    // A file of another kind beside the shader: the build must pass it over and still succeed.
    WriteText(m_Root + "/Common/Look/notes.txt", "not a shader");
    // This folder exists and has a file in it, so the error it brings is about missing shaders and
    // not about a missing folder.
    WriteText(m_Root + "/Common/Empty/notes.txt", "no shader here");
    // Puts the new list in front of "assets". The text is kept, because the bad cases are made
    // from it and the last check writes it again.
    const std::string listed = Replaced("content.json", "\"assets\":", "\"shaderFolders\": [\"../Common/Look\"], \"assets\":");
    WriteText(m_Content + "/content.json", listed);
    // The material now takes its shader from the shared folder: Look is the folder's last part and
    // Shared the file's name without its ending.
    WriteText(m_Content + "/Art/Art.json", Replaced("Art/Art.json", "\"m_Shader\": \"Unlit\"", "\"m_Shader\": \"Look#Shared\""));
    ExpectBuilds(m_Root);
    const std::map<std::string, std::string> built = FolderContents(m_Data);
    ASSERT_EQ(1u, built.count("sharedassets0.assets"));
    // The search works on the raw bytes, so it also requires the shader's text to be stored as
    // plain, unpacked text.
    EXPECT_NE(std::string::npos, built.at("sharedassets0.assets").find("Shader \"Test/Shared\" {")) << "the shader's text is stored";

    // The folders field takes the place of the whole JSON value, brackets included, so a case can
    // also give something that is no array.
    struct Case { const char* what; std::string folders; const char* expected; };
    const Case cases[] = {
        { "a missing folder", "[\"../Common/Gone\"]", "error: content.json: /shaderFolders/0: no folder '../Common/Gone'" },
        { "a folder without shaders", "[\"../Common/Look\", \"../Common/Empty\"]", "error: content.json: /shaderFolders/1: no .shader files in '../Common/Empty'" },
        { "a list that is no list", "\"../Common/Look\"", "error: content.json: /shaderFolders: value '\"../Common/Look\"' is not an array" },
    };
    for (const Case& bad : cases)
    {
        SCOPED_TRACE(bad.what);
        std::string text = listed;
        // 18 is the length of ["../Common/Look"]: 14 characters of path, two quotes and two
        // brackets. In the second case the good folder stays first, so the error must point to
        // index 1.
        text.replace(text.find("[\"../Common/Look\"]"), 18, bad.folders);
        WriteText(m_Content + "/content.json", text);
        // Goes to a folder of its own, away from the good build made above.
        const BuildResult result = RunBuilder(m_Content, m_Root + "/Bad");
        EXPECT_EQ(1, result.exitCode) << result.output;
        const std::vector<std::string> errors = ErrorLines(result.output);
        ASSERT_EQ(1u, errors.size()) << result.output;
        // The whole line must match; as expected is compared with a std::string, the characters
        // are compared and not the pointers.
        EXPECT_EQ(bad.expected, errors[0]);
    }
    // The shared folder does not open the way for the content's own files.
    WriteText(m_Content + "/content.json", listed);
    // The path is taken from the Art folder: the first ".." leads to Content and the second out of
    // it. The file it reaches does exist, so the refusal rests on where the file lies and not on a
    // failed read.
    WriteText(m_Content + "/Art/Art.json", Replaced("Art/Art.json", "\"file\": \"Unlit.shader\"", "\"file\": \"../../Common/Look/Shared.shader\""));
    const BuildResult outside = RunBuilder(m_Content, m_Root + "/Bad");
    EXPECT_EQ(1, outside.exitCode) << outside.output;
    // Searches the full output for the path as it was joined, with the ".." parts still in it.
    EXPECT_NE(std::string::npos, outside.output.find("path 'Art/../../Common/Look/Shared.shader' is outside the content folder")) << outside.output;
}
