// The built-in GUI skin: a GUISkin asset of the engine assembly whose twenty role styles draw
// with small nine-slice textures made here from pixel formulas, and the default font.
#include <cstdint>
#include <map>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Behaviours/MonoScript.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tools/DataBuilder/BuiltinResources.h"
#include "Tools/DataBuilder/FieldsFromJson.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "Tools/DataBuilder/TextureSource.h"

namespace
{
    using nlohmann::json;

    // The bytes stand in the order SkinImage writes them to the image, and the brace lists of the
    // texture table fill them in that order too.
    struct Rgba
    {
        uint8_t r, g, b, a;
    };

    // An 8 x 8 nine-slice image: clear corners, a one-pixel edge, the inside shaded from top to
    // bottom; a mark fills the middle 4 x 4 (a toggle that is on).
    struct SkinTexture
    {
        // The texture's ID in the serialized file and in the `made` entry, so each row needs its
        // own.
        int localID;
        // The name the styles use to point at the texture. AddSkin uses it as the lookup key and,
        // with the folder and ".png" added, as the built-in table's name.
        const char* name;
        // The top colour is reached at row 1 and the bottom one at row 6, since rows 0 and 7
        // belong to the edge. Alpha is shaded along with the colours.
        Rgba top, bottom, edge;
        bool mark;
    };

    // Written as it is, without shading, so the mark looks the same on every toggle image that has
    // one.
    const Rgba kMark = { 225, 225, 225, 255 };

    // The built-in table's names and local IDs.
    const char* const kBuiltinSkinName = "RiziVoru/RiziVoru.guiskin";
    // Put before each texture's name to form its table name; the skin's own table name starts with
    // the same text.
    const char* const kBuiltinSkinFolder = "RiziVoru/";
    const char* const kBuiltinSkinScript = "GUISkin";
    const int kBuiltinSkinID = 11000;
    const int kBuiltinSkinScriptID = 12001;
    const char* const kBuiltinTerrainScript = "Terrain";
    const int kBuiltinTerrainScriptID = 12000;

    // The names here and the background names in SkinFields must agree letter for letter, "slidert
    // humb hover" included. A style that names a texture not listed here makes the resolver throw,
    // and AddSkin then fails.
    const SkinTexture kSkinTextures[] = {
        { 11001, "box", { 44, 44, 44, 190 }, { 32, 32, 32, 190 }, { 84, 84, 84, 210 }, false },
        { 11002, "button active", { 46, 46, 46, 255 }, { 66, 66, 66, 255 }, { 20, 20, 20, 255 }, false },
        { 11003, "button hover", { 112, 112, 112, 255 }, { 76, 76, 76, 255 }, { 40, 40, 40, 255 }, false },
        { 11004, "button on hover", { 78, 108, 152, 255 }, { 52, 82, 122, 255 }, { 26, 36, 60, 255 }, false },
        { 11005, "button on", { 62, 92, 132, 255 }, { 42, 66, 102, 255 }, { 20, 30, 50, 255 }, false },
        { 11006, "button", { 92, 92, 92, 255 }, { 62, 62, 62, 255 }, { 26, 26, 26, 255 }, false },
        { 11007, "horizontal scrollbar thumb", { 104, 104, 104, 255 }, { 82, 82, 82, 255 }, { 46, 46, 46, 255 }, false },
        { 11008, "horizontal scrollbar", { 36, 36, 36, 255 }, { 36, 36, 36, 255 }, { 56, 56, 56, 255 }, false },
        { 11009, "horizontalslider", { 30, 30, 30, 255 }, { 30, 30, 30, 255 }, { 72, 72, 72, 255 }, false },
        { 11010, "slider thumb active", { 122, 122, 122, 255 }, { 98, 98, 98, 255 }, { 40, 40, 40, 255 }, false },
        { 11011, "slider thumb", { 152, 152, 152, 255 }, { 112, 112, 112, 255 }, { 40, 40, 40, 255 }, false },
        { 11012, "slidert humb hover", { 178, 178, 178, 255 }, { 134, 134, 134, 255 }, { 40, 40, 40, 255 }, false },
        { 11013, "toggle active", { 44, 44, 44, 255 }, { 58, 58, 58, 255 }, { 20, 20, 20, 255 }, false },
        { 11014, "toggle hover", { 92, 92, 92, 255 }, { 66, 66, 66, 255 }, { 30, 30, 30, 255 }, false },
        { 11015, "toggle on hover", { 92, 92, 92, 255 }, { 66, 66, 66, 255 }, { 30, 30, 30, 255 }, true },
        { 11016, "toggle on", { 72, 72, 72, 255 }, { 52, 52, 52, 255 }, { 20, 20, 20, 255 }, true },
        { 11017, "toggle on active", { 44, 44, 44, 255 }, { 58, 58, 58, 255 }, { 20, 20, 20, 255 }, true },
        { 11018, "toggle", { 72, 72, 72, 255 }, { 52, 52, 52, 255 }, { 20, 20, 20, 255 }, false },
        { 11019, "vertical scrollbar thumb", { 104, 104, 104, 255 }, { 82, 82, 82, 255 }, { 46, 46, 46, 255 }, false },
        { 11020, "vertical scrollbar", { 36, 36, 36, 255 }, { 36, 36, 36, 255 }, { 56, 56, 56, 255 }, false },
        { 11021, "verticalslider", { 30, 30, 30, 255 }, { 30, 30, 30, 255 }, { 72, 72, 72, 255 }, false },
        { 11022, "window on", { 62, 62, 62, 245 }, { 40, 40, 40, 245 }, { 92, 122, 172, 255 }, false },
        { 11023, "window", { 52, 52, 52, 240 }, { 36, 36, 36, 240 }, { 16, 16, 16, 255 }, false },
        { 11024, "textfield", { 26, 26, 26, 255 }, { 36, 36, 36, 255 }, { 92, 92, 92, 255 }, false },
        { 11025, "textfield on", { 26, 26, 26, 255 }, { 36, 36, 36, 255 }, { 100, 140, 200, 255 }, false },
        { 11026, "textfield hover", { 30, 30, 30, 255 }, { 40, 40, 40, 255 }, { 122, 122, 122, 255 }, false },
    };

    // Also the thickness of the slider and scrollbar styles in SkinFields, so these draw their
    // images at their own size across the bar.
    const int kSkinTextureSide = 8;
    // Where the textures' edges stop stretching.
    const int kSkinBorder = 3;

    // Works out each pixel from its position alone. The tests run from corner to edge to mark to
    // shading, and the first that holds decides the pixel.
    DecodedImage SkinImage(const SkinTexture& source)
    {
        DecodedImage image;
        image.width = image.height = kSkinTextureSide;
        image.hasAlpha = true;
        // Four bytes a pixel, 8 * 8 * 4 = 256 in all; the loops below write every one of them.
        image.pixels.resize((size_t)(kSkinTextureSide * kSkinTextureSide * 4));
        const int last = kSkinTextureSide - 1;
        for (int y = 0; y < kSkinTextureSide; y++)
        {
            for (int x = 0; x < kSkinTextureSide; x++)
            {
                // Each flag holds along a whole outer column or row. A corner has both and an edge
                // pixel has just one.
                const bool cornerX = x == 0 || x == last, cornerY = y == 0 || y == last;
                Rgba pixel;
                // The corner test must come before the edge test, because a corner pixel would
                // pass that one as well and the clear corners would be lost.
                if (cornerX && cornerY)
                    pixel = Rgba{ 0, 0, 0, 0 };
                else if (cornerX || cornerY)
                    pixel = source.edge;
                else if (source.mark && x >= 2 && x <= 5 && y >= 2 && y <= 5)
                    pixel = kMark;
                else
                {
                    // Rows 1 to 6 from the top colour to the bottom one (the image's first row is its top).
                    const float t = (float)(y - 1) / (float)(last - 2);
                    // Adding 0.5 before the cast rounds to the nearest value, and b - a is an int,
                    // so a darker bottom gives a negative step. For "button", red goes from 92 to
                    // 62: row 1 has t = 0 and gives 92, row 3 has t = 0.4 and gives 80, row 6 has
                    // t = 1 and gives 62.
                    auto mix = [t](uint8_t a, uint8_t b) { return (uint8_t)(a + (b - a) * t + 0.5f); };
                    pixel = Rgba{ mix(source.top.r, source.bottom.r), mix(source.top.g, source.bottom.g), mix(source.top.b, source.bottom.b),
                                  mix(source.top.a, source.bottom.a) };
                }
                // Rows follow each other without padding: x = 3, y = 2 is pixel 19 and starts at
                // byte 76.
                uint8_t* out = &image.pixels[(size_t)(y * kSkinTextureSide + x) * 4];
                out[0] = pixel.r;
                out[1] = pixel.g;
                out[2] = pixel.b;
                out[3] = pixel.a;
            }
        }
        return image;
    }

    // Parts run from 0 to 1 here, unlike the 0 to 255 bytes of Rgba. Leaving out the last argument
    // gives an opaque colour.
    json Colour(float r, float g, float b, float a = 1.0f)
    {
        return json{ { "r", r }, { "g", g }, { "b", b }, { "a", a } };
    }

    // The arguments run left, right, top, bottom, so Offset(15, 3, 3, 3) widens the left side
    // only.
    json Offset(int left, int right, int top, int bottom)
    {
        return json{ { "m_Left", left }, { "m_Right", right }, { "m_Top", top }, { "m_Bottom", bottom } };
    }

    // A null pointer must become a JSON null explicitly, as a JSON string cannot be built from
    // one. A name stays plain text here and is turned into a texture's instance ID by the resolver
    // in AddSkin.
    json State(const char* background, const json& textColor)
    {
        return json{ { "m_Background", background != nullptr ? json(background) : json(nullptr) }, { "m_TextColor", textColor } };
    }

    // The style record of one role: the textures of its normal, hover, active and focused states
    // and of the same four when on; a state without a texture draws no background.
    json Style(const char* role, const char* const (&backgrounds)[8])
    {
        // The order is that of the backgrounds array: index i is an off state and i + 4 the same
        // state when on. Reordering one without the other would put textures on the wrong states.
        static const char* const kStates[8] = { "m_Normal", "m_Hover", "m_Active", "m_Focused", "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused" };
        const json text = Colour(0.9f, 0.9f, 0.9f);
        const json bright = Colour(1.0f, 1.0f, 1.0f);
        // The nested braces give an object with the single key "m_Name", not an array, because the
        // inner pair starts with a string.
        json style = { { "m_Name", role } };
        for (int i = 0; i < 8; i++)
        {
            // Hover and active texts are white, the others light grey.
            const bool lit = i == 1 || i == 2 || i == 5 || i == 6;
            // The text colour is written even where there is no background, so a label with eight
            // null textures still gets its colours. Index 5, "m_OnHover", is lit and gets white.
            style[kStates[i]] = State(backgrounds[i], lit ? bright : text);
        }
        return style;
    }

    // The role keys are the skin's slot names, as lookups by name find them.
    json SkinFields()
    {
        // With 3 pixels kept at either side of an 8 pixel image, the middle 2 are left to stretch.
        const int b = kSkinBorder;
        json fields = json::object();
        // The resolver compares with this exact name, and AddSkin looks for the font under it
        // among the resources made earlier.
        fields["m_Font"] = "Arial.ttf";

        // The same image serves the normal and the on state, so a box does not change when it is
        // on.
        json box = Style("box", { "box", nullptr, nullptr, nullptr, "box", nullptr, nullptr, nullptr });
        box["m_Border"] = Offset(b, b, b, b);
        box["m_Margin"] = Offset(4, 4, 4, 4);
        box["m_Padding"] = Offset(4, 4, 4, 4);
        box["m_Alignment"] = 1; // upper centre
        fields["m_Box"] = box;

        // Both pressed states share "button active", so a button that is on looks the same as one
        // that is off while it is held down.
        json button = Style("button", { "button", "button hover", "button active", nullptr, "button on", "button on hover", "button active", nullptr });
        button["m_Border"] = Offset(b, b, b, b);
        button["m_Margin"] = Offset(4, 4, 4, 4);
        button["m_Padding"] = Offset(6, 6, 3, 3);
        button["m_Alignment"] = 4; // middle centre
        fields["m_Button"] = button;

        // Each on state uses an image with the mark, including the pressed one, so the toggle's
        // value stays visible under the pointer.
        json toggle = Style("toggle", { "toggle", "toggle hover", "toggle active", nullptr, "toggle on", "toggle on hover", "toggle on active", nullptr });
        toggle["m_Border"] = Offset(b, b, b, b);
        toggle["m_Margin"] = Offset(4, 4, 4, 4);
        // The text starts right of the box.
        toggle["m_Padding"] = Offset(15, 3, 3, 3);
        toggle["m_Alignment"] = 3; // middle left
        fields["m_Toggle"] = toggle;

        // No state has a texture, so no border is set: there is no image to slice.
        json label = Style("label", { nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr });
        label["m_Margin"] = Offset(4, 4, 4, 4);
        label["m_Padding"] = Offset(3, 3, 3, 3);
        label["m_WordWrap"] = true;
        fields["m_Label"] = label;

        // The active and focused states share "textfield on", whose edge is blue. The four on
        // states have no texture.
        json textField = Style("textField", { "textfield", "textfield hover", "textfield on", "textfield on", nullptr, nullptr, nullptr, nullptr });
        textField["m_Border"] = Offset(b, b, b, b);
        textField["m_Margin"] = Offset(4, 4, 4, 4);
        textField["m_Padding"] = Offset(3, 3, 3, 3);
        textField["m_TextClipping"] = 1; // clip
        fields["m_TextField"] = textField;
        // A copy by value, taken once the text field is complete. Settings added to textField
        // below this line would not reach the text area.
        json textArea = textField;
        textArea["m_Name"] = "textArea";
        textArea["m_WordWrap"] = true;
        fields["m_TextArea"] = textArea;

        json window = Style("window", { "window", nullptr, nullptr, nullptr, "window on", nullptr, nullptr, nullptr });
        window["m_Border"] = Offset(b, b, b, b);
        // The title sits in the top padding.
        window["m_Padding"] = Offset(6, 6, 20, 6);
        // Moves the title up from the content area into the 20 pixel top padding: 20 - 18 leaves
        // it 2 pixels below the window's top.
        window["m_ContentOffset"] = json{ { "x", 0.0f }, { "y", -18.0f } };
        window["m_Alignment"] = 1;
        fields["m_Window"] = window;

        // The trough of a slider or scrollbar: fixed at 8 pixels across its direction and
        // stretching along it. A horizontal one gets m_FixedHeight 8 and m_StretchWidth true, a
        // vertical one m_FixedWidth 8 and m_StretchHeight true.
        auto bar = [&](const char* role, const char* trough, bool horizontal) {
            json style = Style(role, { trough, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr });
            style["m_Border"] = Offset(b, b, b, b);
            style["m_Margin"] = Offset(4, 4, 4, 4);
            style[horizontal ? "m_FixedHeight" : "m_FixedWidth"] = (float)kSkinTextureSide;
            style["m_StretchWidth"] = horizontal;
            style["m_StretchHeight"] = !horizontal;
            return style;
        };
        // Sized like a trough but without a margin, and with room for hover and active images.
        // Null for either of these leaves that state without a background.
        auto thumb = [&](const char* role, const char* normal, const char* hover, const char* active, bool horizontal) {
            json style = Style(role, { normal, hover, active, nullptr, nullptr, nullptr, nullptr, nullptr });
            style["m_Border"] = Offset(b, b, b, b);
            style[horizontal ? "m_FixedHeight" : "m_FixedWidth"] = (float)kSkinTextureSide;
            style["m_StretchWidth"] = horizontal;
            style["m_StretchHeight"] = !horizontal;
            return style;
        };
        // Scrollbar buttons of fixed size 0: the whole bar is the trough.
        auto arrow = [&](const char* role) {
            // No fixed size is written here; only the stretching in width is turned off.
            json style = Style(role, { nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr });
            style["m_StretchWidth"] = false;
            return style;
        };

        json sliderThumb = thumb("horizontalSliderThumb", "slider thumb", "slidert humb hover", "slider thumb active", true);
        // thumb() fixes just the height of a horizontal thumb. Fixing the width too makes the
        // slider's thumb an 8 x 8 square, while the scrollbar thumbs below keep a free length.
        sliderThumb["m_FixedWidth"] = (float)kSkinTextureSide;
        json verticalThumb = thumb("verticalSliderThumb", "slider thumb", "slidert humb hover", "slider thumb active", false);
        // The same for the vertical slider, where thumb() has already fixed the width.
        verticalThumb["m_FixedHeight"] = (float)kSkinTextureSide;
        fields["m_HorizontalSlider"] = bar("horizontalSlider", "horizontalslider", true);
        fields["m_HorizontalSliderThumb"] = sliderThumb;
        fields["m_VerticalSlider"] = bar("verticalSlider", "verticalslider", false);
        fields["m_VerticalSliderThumb"] = verticalThumb;
        fields["m_HorizontalScrollbar"] = bar("horizontalScrollbar", "horizontal scrollbar", true);
        // There is one image only for a scrollbar thumb, so hover and active are null.
        fields["m_HorizontalScrollbarThumb"] = thumb("horizontalScrollbarThumb", "horizontal scrollbar thumb", nullptr, nullptr, true);
        fields["m_HorizontalScrollbarLeftButton"] = arrow("horizontalScrollbarLeftButton");
        fields["m_HorizontalScrollbarRightButton"] = arrow("horizontalScrollbarRightButton");
        fields["m_VerticalScrollbar"] = bar("verticalScrollbar", "vertical scrollbar", false);
        fields["m_VerticalScrollbarThumb"] = thumb("verticalScrollbarThumb", "vertical scrollbar thumb", nullptr, nullptr, false);
        fields["m_VerticalScrollbarUpButton"] = arrow("verticalScrollbarUpButton");
        fields["m_VerticalScrollbarDownButton"] = arrow("verticalScrollbarDownButton");

        // Draws nothing itself; the style only lets the view stretch in height.
        json scrollView = Style("scrollView", { nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr });
        scrollView["m_StretchHeight"] = true;
        fields["m_ScrollView"] = scrollView;

        // The toolbar's first, middle and last buttons: the button under the names a toolbar
        // looks for (the style's name plus a suffix).
        json custom = json::array();
        // Each suffix starts with a space, which gives "button first", "button middle" and "button
        // last".
        for (const char* suffix : { " first", " middle", " last" })
        {
            // Copies the finished button, so the three variants differ from it in name alone.
            json variant = button;
            variant["m_Name"] = std::string("button") + suffix;
            custom.push_back(variant);
        }
        // These styles have no slot key of their own in the skin; their m_Name is what tells them
        // apart.
        fields["m_CustomStyles"] = custom;
        return fields;
    }
}

namespace
{
    // A script of the engine assembly's class of that name, under its table name; null with the
    // reason when the object cannot be made or the class does not exist.
    MonoScript* AddEngineScript(SerializedFileBuilder& file, std::vector<BuiltinResource>& made, int localID, const char* className, std::string& error)
    {
        // The object goes into the file before its class is known to exist, because the class is
        // looked up through the script object itself.
        Object* object = file.Add(kClassID_MonoScript, localID, className);
        if (object == nullptr)
        {
            error = std::string("no script object could be made for ") + className;
            return nullptr;
        }
        MonoScript& script = *static_cast<MonoScript*>(object);
        script.Initialize(className, "RivizAdudiv", "RivizAdudiv.dll", false);
        // Comes after Initialize, which gives the class, namespace and assembly names, and before
        // GetClass, whose result decides whether the script can be used.
        script.RebuildCache();
        if (script.GetClass() == nullptr)
        {
            error = std::string("the engine assembly has no class RivizAdudiv.") + className;
            return nullptr;
        }
        // Reached only with a class found, so a script listed in `made` has one.
        made.push_back(BuiltinResource{ className, kClassID_MonoScript, localID, object, "" });
        return &script;
    }
}

// Makes the textures first, then finds the font, adds the two scripts and the skin object, and
// last fills the skin's fields, which refer to all the earlier objects by instance ID. "Arial.ttf"
// must already be in `made`, and `error` must come in empty, as it is tested below to see whether
// a reason was given.
bool BuiltinResources::AddSkin(SerializedFileBuilder& file, std::vector<BuiltinResource>& made, std::string& error)
{
    // Instance IDs by the short names the styles use, not by the table names.
    std::map<std::string, int> textures;
    for (const SkinTexture& source : kSkinTextures)
    {
        // For example "RiziVoru/button.png", while the object itself is named "button".
        const std::string tableName = std::string(kBuiltinSkinFolder) + source.name + ".png";
        Object* texture = file.Add(kClassID_Texture2D, source.localID, source.name);
        if (texture == nullptr)
        {
            error = "no texture could be made for " + tableName;
            return false;
        }
        made.push_back(BuiltinResource{ tableName, kClassID_Texture2D, source.localID, texture, "" });
        static_cast<Texture2D*>(texture)->GetSettings().m_WrapMode = 1;
        TextureSource::Fill(*static_cast<Texture2D*>(texture), SkinImage(source), kTexFormatRGBA32, false, tableName);
        textures[source.name] = texture->GetInstanceID();
    }
    // Zero stands for no font found; the resolver then refuses "Arial.ttf" and the fill fails with
    // that reason.
    int font = 0;
    for (const BuiltinResource& resource : made)
    {
        if (resource.name == "Arial.ttf" && resource.classID == kClassID_Font)
            font = resource.object->GetInstanceID();
    }

    // The terrain's behaviour script is a built-in too: level loading finds terrains by it.
    if (AddEngineScript(file, made, kBuiltinTerrainScriptID, kBuiltinTerrainScript, error) == nullptr)
        return false;
    MonoScript* script = AddEngineScript(file, made, kBuiltinSkinScriptID, kBuiltinSkinScript, error);
    // Not tried when the script failed, so the reason AddEngineScript gave is kept.
    Object* skinObject = script != nullptr ? file.Add(kClassID_MonoBehaviour, kBuiltinSkinID, "RiziVoru") : nullptr;
    if (skinObject == nullptr)
    {
        // Still empty only if the script was made and the behaviour was not.
        if (error.empty())
            error = "no skin object could be made";
        return false;
    }
    MonoBehaviour& skin = *static_cast<MonoBehaviour*>(skinObject);
    // The script decides the class of the managed instance, so it must be set before GetInstance
    // is asked for one and before any field is filled.
    skin.SetScript(PPtr<MonoScript>(script));
    if (skin.GetInstance() == nullptr)
    {
        error = "no GUISkin instance could be made";
        return false;
    }
    made.push_back(BuiltinResource{ kBuiltinSkinName, kClassID_MonoBehaviour, kBuiltinSkinID, skinObject, "" });

    // Turns a name in the skin's JSON into an instance ID. The field's type has to fit as well as
    // the name, so a texture's name in a font field is refused.
    const ReferenceResolver resolve = [&](const std::string& reference, const std::string& fieldType, const std::string& path) -> int {
        // Script fields name engine classes "$Font".
        const std::string type = !fieldType.empty() && fieldType[0] == '$' ? fieldType.substr(1) : fieldType;
        // "$Font" has become "Font" by here; a type written without the sign is compared as it is.
        if (type == "Font" && reference == "Arial.ttf" && font != 0)
            return font;
        std::map<std::string, int>::const_iterator texture = textures.find(reference);
        if (type == "Texture2D" && texture != textures.end())
            return texture->second;
        // Stops the whole fill instead of leaving the field empty; the catch below turns it into
        // the error text.
        throw ContentError(path, "no built-in " + type + " '" + reference + "'");
    };
    try
    {
        FillFieldsFromJson(skin, SkinFields(), kBuiltinSkinScript, "", resolve, {});
    }
    catch (const ContentError& failure)
    {
        // Puts the JSON path in front, so the message tells which style and state held the bad
        // value. Exceptions of other types pass through to the caller.
        error = failure.jsonPath + ": " + failure.what();
        return false;
    }
    return true;
}
