// The engine's built-in resources as the data builder writes them into "duroz default
// resources": shaders from their text, meshes and textures made here, the default font and its
// material. Each is stored under the local ID the engine's built-in table gives its name.
#pragma once

#include <string>
#include <vector>

class Object;
class SerializedFileBuilder;
class Texture2D;

struct BuiltinResource
{
    // As the engine's table and Resources.GetBuiltinResource name it ("Arial.ttf").
    std::string name;
    int classID;
    int localID;
    Object* object;
    // The name a shader declares; empty for other classes.
    std::string shaderName;
};

namespace BuiltinResources
{
    // The file name content refers to them by: "duroz default resources#Quad.fbx".
    extern const char* const kFileName;
    // The path other files store for the built-in file.
    extern const char* const kStoredPath;

    // The text written for a screen-overlay shader ("Hidden/Internal-GUITexture",
    // "Hidden/Internal-Flare", "Hidden/Internal-Halo", and the immediate-mode GUI's
    // "Hidden/Internal-GUITextureClip", "Hidden/Internal-GUITextureClipText",
    // "Hidden/Internal-GUITextureBlit"); empty for other names.
    std::string OverlayShader(const std::string& shaderName);

    // The text written for a terrain shader ("Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass",
    // "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass", "Diffuse", and the details'
    // "Hidden/TerrainEngine/Details/BillboardWavingDoublePass", "Hidden/TerrainEngine/Details/Vertexlit",
    // "Hidden/TerrainEngine/Details/WavingDoublePass", and the trees' "Hidden/TerrainEngine/BillboardTree",
    // "Nature/Terrain Tree" and its "Hidden/TerrainEngine/TreeBillboardImage"); empty for other names.
    std::string TerrainShader(const std::string& shaderName);

    // Makes every resource in the file; false when one cannot be made.
    bool Add(SerializedFileBuilder& file, std::vector<BuiltinResource>& made);
    // The built-in GUI skin, its textures and its script, with the terrain's built-in script,
    // once the engine assembly is loaded (its managed classes hold the fields) and after Add (the
    // skin draws with the default font); false with the reason when they cannot be made.
    bool AddSkin(SerializedFileBuilder& file, std::vector<BuiltinResource>& made, std::string& error);

    // A dynamic font's glyph texture before its first glyph: one clear Alpha8 pixel, so that it
    // loads with an image (the font sizes it anew when it draws).
    void MakeEmptyGlyphTexture(Texture2D& texture);
}
