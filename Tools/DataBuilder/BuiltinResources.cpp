/*
 * Fills a serialized file with generated built-in objects: shaders as text, basic meshes, a light
 * cookie, a font with its material and texture, and a sprite material. BuiltinResources::Add
 * drives the work through Maker, which creates an object in the file, records it in the shared
 * list made and clears ok on a failure without stopping the rest. The text functions assemble a
 * shader around one lambda that writes both a GL ES 2.0 and a 3.0 program, and the mesh functions
 * gather vertices and triangles in a MeshMaker. Order matters in Add: shaders are linked to each
 * other by name through made once they are added, and the materials get their shaders last.
 */
#include "Tools/DataBuilder/BuiltinResources.h"
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/TextAsset.h"
#include "Runtime/Renderers/Font.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Renderers/SpriteRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Properties/FastPropertyName.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tools/DataBuilder/FieldsFromJson.h"
#include "Tools/DataBuilder/FontSource.h"
#include "Tools/DataBuilder/LightVolumeResources.h"
#include "Tools/DataBuilder/MeshGeometry.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "Tools/DataBuilder/ShaderSource.h"
#include "Tools/DataBuilder/TextureSource.h"

// kStoredPath below ends in this same name, so a rename has to touch both strings.
const char* const BuiltinResources::kFileName = "duroz default resources";
const char* const BuiltinResources::kStoredPath = "library/duroz default resources";

namespace
{
    // Rounded to float, so the ends of an arc come out close rather than exact: cos(kPi / 2) is
    // about -4e-8 instead of 0. Compare generated positions with a tolerance.
    const float kPi = 3.14159265358979f;

    // --- Shaders -------------------------------------------------------------------------

    // Glyphs from the font texture's alpha in the vertex colour times _Color.
    const char* const kFontShader = R"(Shader "Text/Font" {
Properties {
 _MainTex ("Font Texture", 2D) = "white" {}
 _Color ("Text Color", Color) = (1,1,1,1)
}
SubShader {
 Tags { "Queue"="Transparent" "IgnoreProjector"="True" "RenderType"="Transparent" }
 Pass {
  Cull Off ZWrite Off Fog { Mode Off }
  Blend SrcAlpha OneMinusSrcAlpha
  Program "vp" {
   SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform lowp vec4 _Color;
varying lowp vec4 color;
varying mediump vec2 uv;
void main ()
{
  color = _glesColor * _Color;
  uv = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
varying lowp vec4 color;
varying mediump vec2 uv;
void main ()
{
  gl_FragData[0] = vec4 (color.rgb, color.a * texture2D (_MainTex, uv).a);
}
#endif
" }
   SubProgram "gles3 " { "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform lowp vec4 _Color;
out lowp vec4 color;
out mediump vec2 uv;
void main ()
{
  color = _glesColor * _Color;
  uv = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
in lowp vec4 color;
in mediump vec2 uv;
out mediump vec4 _glesFragData;
void main ()
{
  _glesFragData = vec4 (color.rgb, color.a * texture (_MainTex, uv).a);
}
#endif
" }
  }
 }
}
}
)";

    // Opaque objects' linear depth (0 at the eye, 1 at the far plane) packed into 8-bit RGBA;
    // where depth textures exist the depth buffer is what is read.
    const char* const kDepthShader = R"(Shader "Hidden/Camera-DepthTexture" {
SubShader {
 Tags { "RenderType"="Opaque" }
 Pass {
  Fog { Mode Off }
  Program "vp" {
   SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp vec4 _ProjectionParams;
varying highp float depth;
void main ()
{
  depth = -(glstate_matrix_modelview0 * _glesVertex).z * _ProjectionParams.w;
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
varying highp float depth;
void main ()
{
  highp vec4 enc = fract (vec4 (1.0, 255.0, 65025.0, 16581375.0) * depth);
  gl_FragData[0] = enc - enc.yzww * vec4 (1.0 / 255.0, 1.0 / 255.0, 1.0 / 255.0, 0.0);
}
#endif
" }
   SubProgram "gles3 " { "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp vec4 _ProjectionParams;
out highp float depth;
void main ()
{
  depth = -(glstate_matrix_modelview0 * _glesVertex).z * _ProjectionParams.w;
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
in highp float depth;
out mediump vec4 _glesFragData;
void main ()
{
  highp vec4 enc = fract (vec4 (1.0, 255.0, 65025.0, 16581375.0) * depth);
  _glesFragData = enc - enc.yzww * vec4 (1.0 / 255.0, 1.0 / 255.0, 1.0 / 255.0, 0.0);
}
#endif
" }
  }
 }
}
}
)";

    // The copy blits and image effects draw with: the source texture as it is.
    const char* const kBlitCopyShader = R"(Shader "Hidden/BlitCopy" {
Properties {
 _MainTex ("Texture", 2D) = "white" {}
}
SubShader {
 Pass {
  ZTest Always Cull Off ZWrite Off
  Fog { Mode Off }
  Program "vp" {
   SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec2 uv;
void main ()
{
  uv = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
varying highp vec2 uv;
void main ()
{
  gl_FragData[0] = texture2D (_MainTex, uv);
}
#endif
" }
   SubProgram "gles3 " { "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 uv;
void main ()
{
  uv = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
in highp vec2 uv;
out mediump vec4 _glesFragData;
void main ()
{
  _glesFragData = texture (_MainTex, uv);
}
#endif
" }
  }
 }
}
}
)";

    // The screen overlays' shaders: a fragment made of the vertex colour c and the texture sample
    // t, in the given state. The texture may be a global one the engine sets.
    std::string OverlayShaderText(const char* name, const char* texture, const char* state, const char* fragment)
    {
        // The shader text built here has no Properties block; the texture is bound by its uniform
        // name, for example _FlareTexture.
        const std::string sampler = std::string("uniform sampler2D ") + texture + ";\n";
        // The two dialects spell the sampling function differently, so this shared line carries a
        // marker that program replaces in its own copy.
        const std::string body = std::string("  lowp vec4 t = ") + "%SAMPLE%" + " (" + texture + ", uv);\n";
        // Returns the whole program for one dialect, 3.0 when three is true. Vertex and fragment
        // stage share one string, split by the VERTEX and FRAGMENT guards, so the varyings the
        // first writes must match in name and type those the second reads.
        auto program = [&](bool three) {
            const std::string in = three ? "in " : "attribute ";
            const std::string out = three ? "out " : "varying ";
            const std::string fragmentIn = three ? "in " : "varying ";
            // GLSL ES wants #version ahead of other code, so this goes first, and it ends with a
            // newline because the #ifdef that follows needs a line of its own.
            std::string text = three ? "!!GLES3#version 300 es\n" : "!!GLES\n";
            text += "#ifdef VERTEX\n" + in + "vec4 _glesVertex;\n" + in + "vec4 _glesColor;\n" + in + "vec4 _glesMultiTexCoord0;\n";
            text += "uniform highp mat4 glstate_matrix_mvp;\n" + out + "lowp vec4 color;\n" + out + "highp vec2 uv;\n";
            text += "void main ()\n{\n  color = _glesColor;\n  uv = _glesMultiTexCoord0.xy;\n  gl_Position = glstate_matrix_mvp * _glesVertex;\n}\n#endif\n";
            text += "#ifdef FRAGMENT\n" + sampler + fragmentIn + "lowp vec4 color;\n" + fragmentIn + "highp vec2 uv;\n";
            // GLSL ES 3.00 has no gl_FragData; the fragment stage declares its own output there.
            if (three)
                text += "out mediump vec4 _glesFragData;\n";
            std::string sample = body;
            // 8 is the length of the marker with both percent signs. For "_MainTex" the line
            // becomes "lowp vec4 t = texture2D (_MainTex, uv);" on 2.0 and calls texture on 3.0.
            // The marker must stay in body: without it find gives npos and replace throws.
            sample.replace(sample.find("%SAMPLE%"), 8, three ? "texture" : "texture2D");
            // The fragment argument is pasted in as a bare GLSL expression over c and t, and has
            // to yield a vec4.
            text += "void main ()\n{\n  lowp vec4 c = color;\n" + sample + (three ? "  _glesFragData = " : "  gl_FragData[0] = ") + fragment + ";\n}\n#endif\n";
            return text;
        };
        // The state string goes into the pass as it stands. The programs are placed between double
        // quotes, and the GLSL written here uses no such character itself.
        return std::string("Shader \"") + name + "\" {\nSubShader {\n Pass {\n  " + state + "\n  Fog { Mode Off }\n  Program \"vp\" {\n   SubProgram \"gles \" { \"" +
               program(false) + "\" }\n   SubProgram \"gles3 \" { \"" + program(true) + "\" }\n  }\n }\n}\n}\n";
    }

    // The words that differ between the GL ES 2.0 and 3.0 dialects of a program.
    struct GLSLDialect
    {
        // On 3.0 the vertex and fragment inputs are both "in ", but on 2.0 they are attribute and
        // varying. Use fragmentIn in the fragment stage even though the two look alike on 3.0.
        explicit GLSLDialect(bool three)
            : in(three ? "in " : "attribute ")
            , out(three ? "out " : "varying ")
            , fragmentIn(three ? "in " : "varying ")
            , sample(three ? "texture" : "texture2D")
            , header(three ? "!!GLES3#version 300 es\n" : "!!GLES\n") {}
        // The three qualifiers carry a trailing space, so a type can follow directly; sample has
        // none. The header is the complete first line with its newline.
        std::string in, out, fragmentIn, sample, header;
    };

    // The terrain's programs write "_glesFragColor" on GL ES 3, the output the fog patch knows.
    // The terrain's shaders, lit by the main directional light: the splat passes blend four
    // layers by the control texture's channels (each layer tiled by its texture's scale and
    // offset over the terrain's 0..1 uv), the first pass opaque, the add pass added on top;
    // "Diffuse" is one texture.
    std::string TerrainShaderText(const char* name, bool splat, bool addPass)
    {
        // The program depends on splat but not on addPass, so the first and the add pass run the
        // same code and differ in pass state and dependencies.
        auto program = [&](bool three) {
            const GLSLDialect dialect(three);
            const std::string &in = dialect.in, &out = dialect.out, &fragmentIn = dialect.fragmentIn, &sample = dialect.sample;
            std::string source = dialect.header;
            source += "#ifdef VERTEX\n" + in + "vec4 _glesVertex;\n" + in + "vec3 _glesNormal;\n" + in + "vec4 _glesMultiTexCoord0;\n";
            source += "uniform highp mat4 glstate_matrix_mvp;\nuniform highp mat4 _Object2World;\nuniform highp vec4 _WorldSpaceLightPos0;\n";
            source += "uniform lowp vec4 _LightColor0;\nuniform lowp vec4 glstate_lightmodel_ambient;\n";
            // The single texture is tiled per vertex. The four layers have tilings of their own,
            // so the splat program passes the raw uv on and tiles in the fragment stage.
            if (!splat)
                source += "uniform highp vec4 _MainTex_ST;\n";
            source += out + "lowp vec3 light;\n" + out + "highp vec2 uv;\n";
            // The 0.0 in w keeps the object's position out of the transformed normal.
            source += "void main ()\n{\n  highp vec3 n = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);\n";
            // Ambient plus the clamped cosine: a surface facing the light gets the full light
            // colour on top of the ambient, one turned 60 degrees away gets half of it (cosine
            // 0.5), and one facing away gets ambient alone.
            source += "  light = glstate_lightmodel_ambient.rgb + _LightColor0.rgb * max(0.0, dot(n, normalize(_WorldSpaceLightPos0.xyz)));\n";
            source += splat ? "  uv = _glesMultiTexCoord0.xy;\n" : "  uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;\n";
            source += "  gl_Position = glstate_matrix_mvp * _glesVertex;\n}\n#endif\n#ifdef FRAGMENT\n";
            source += fragmentIn + "lowp vec3 light;\n" + fragmentIn + "highp vec2 uv;\n";
            if (three)
                source += "out mediump vec4 _glesFragColor;\n";
            if (splat)
            {
                source += "uniform sampler2D _Control;\n";
                for (int k = 0; k < 4; ++k)
                {
                    // The sampler names have to match the _Splat properties written further down,
                    // and the tiling vector is the sampler's name plus _ST.
                    const std::string layer = "_Splat" + std::to_string(k);
                    source += "uniform sampler2D " + layer + ";\nuniform highp vec4 " + layer + "_ST;\n";
                }
                source += "void main ()\n{\n  lowp vec4 weights = " + sample + " (_Control, uv);\n  lowp vec3 c = vec3(0.0);\n";
                // The channel index is the layer index: a control texel of (0.25, 0.75, 0, 0)
                // gives a quarter of _Splat0 plus three quarters of _Splat1. The weights are used
                // as they are, without being scaled to a sum of 1.
                const char* channels = "rgba";
                for (int k = 0; k < 4; ++k)
                {
                    const std::string layer = "_Splat" + std::to_string(k);
                    source += std::string("  c += weights.") + channels[k] + " * " + sample + " (" + layer + ", uv * " + layer + "_ST.xy + " + layer +
                              "_ST.zw).rgb;\n";
                }
                // The alpha is a constant 0.0, so textures of the layers cannot affect it.
                source += std::string(three ? "  _glesFragColor" : "  gl_FragData[0]") + " = vec4(c * light, 0.0);\n}\n#endif\n";
            }
            else
            {
                source += "uniform sampler2D _MainTex;\nuniform lowp vec4 _Color;\n";
                source += "void main ()\n{\n  lowp vec4 t = " + sample + " (_MainTex, uv) * _Color;\n";
                source += std::string(three ? "  _glesFragColor" : "  gl_FragData[0]") + " = vec4(t.rgb * light, t.a);\n}\n#endif\n";
            }
            return source;
        };
        std::string properties;
        if (splat)
        {
            properties = " _Control (\"Control\", 2D) = \"red\" {}\n";
            for (int k = 3; k >= 0; --k)
                properties += " _Splat" + std::to_string(k) + " (\"Layer " + std::to_string(k) + "\", 2D) = \"white\" {}\n";
        }
        else
            properties = " _Color (\"Main Color\", Color) = (1,1,1,1)\n _MainTex (\"Base\", 2D) = \"white\" {}\n";
        std::string text = std::string("Shader \"") + name + "\" {\nProperties {\n" + properties + "}\n";
        text += splat ? "SubShader {\n Tags { \"SplatCount\"=\"4\" \"RenderType\"=\"Opaque\" }\n Pass {\n  Tags { \"LightMode\"=\"ForwardBase\" }\n"
                      : "SubShader {\n Tags { \"RenderType\"=\"Opaque\" }\n Pass {\n  Tags { \"LightMode\"=\"ForwardBase\" }\n";
        // The add pass draws the same surface again: LEqual accepts the equal depth, Blend One One
        // sums its colour with what is already there, and ZWrite Off leaves the depth alone.
        if (addPass)
            text += "  ZWrite Off ZTest LEqual Blend One One\n";
        text += "  Program \"vp\" {\n   SubProgram \"gles \" { \"" + program(false) + "\" }\n   SubProgram \"gles3 \" { \"" + program(true) +
                "\" }\n  }\n }\n}\n";
        // Add matches these names exactly against the shader names in its list, so they must stay
        // equal to the ones the two shaders are registered under.
        if (splat && !addPass)
            text += "Dependency \"AddPassShader\" = \"Hidden/TerrainEngine/Splatmap/Lightmap-AddPass\"\nDependency \"BaseMapShader\" = \"Diffuse\"\n";
        return text + "}\n";
    }

    // The terrain's detail shaders. Grass and billboards wave their tops (vertex alpha) by the
    // wave time and speed, tinted towards _WavingTint; billboards open their quad from the
    // corners in the tangent along _CameraRight and _CameraUp; every kind fades out towards the
    // detail distance and cuts off below _Cutoff. The mesh sits in terrain space, the camera
    // position is relative to the terrain.
    std::string DetailShaderText(const char* name, bool billboard, bool waving)
    {
        // The billboard flag adds the camera-facing offset, and the waving flag swaps the
        // directional light for sway and tint. The distance fade and the fragment stage are the
        // same for both settings of either flag.
        auto program = [&](bool three) {
            const GLSLDialect dialect(three);
            const std::string &in = dialect.in, &out = dialect.out, &fragmentIn = dialect.fragmentIn, &sample = dialect.sample;
            std::string source = dialect.header;
            source += "#ifdef VERTEX\n" + in + "vec4 _glesVertex;\n" + in + "vec4 _glesColor;\n" + in + "vec3 _glesNormal;\n" + in +
                      "vec4 _glesMultiTexCoord0;\n";
            if (billboard)
                source += in + "vec4 _glesTANGENT;\n";
            source += "uniform highp mat4 glstate_matrix_mvp;\nuniform highp mat4 _Object2World;\nuniform highp vec4 _WorldSpaceLightPos0;\n";
            source += "uniform lowp vec4 _LightColor0;\nuniform lowp vec4 glstate_lightmodel_ambient;\n";
            source += "uniform highp vec4 _WaveAndDistance;\nuniform highp vec4 _CameraPosition;\nuniform lowp vec4 _WavingTint;\n";
            if (billboard)
                source += "uniform highp vec4 _CameraRight;\nuniform highp vec4 _CameraUp;\n";
            source += out + "lowp vec4 color;\n" + out + "highp vec2 uv;\n";
            source += "void main ()\n{\n  highp vec4 p = _glesVertex;\n";
            // The tangent's x and y are lengths along the camera axes: (-0.5, 1) moves the vertex
            // half a unit against _CameraRight and one unit along _CameraUp. This comes before the
            // wave and the fade, so both work from the opened corner.
            if (billboard)
                source += "  p.xyz += _glesTANGENT.x * _CameraRight.xyz + _glesTANGENT.y * _CameraUp.xyz;\n";
            // A copy, because _glesColor.a is still needed below as the sway weight while c is
            // changed.
            source += "  lowp vec4 c = _glesColor;\n";
            if (waving)
            {
                // 6.2832 is a full turn, so raising _WaveAndDistance.x by 1 brings back the same
                // phase. The position term shifts the phase across the terrain, so plants in
                // different places do not swing as one.
                source += "  highp float phase = sin(_WaveAndDistance.x * 6.2832 + (p.x + p.z) * _WaveAndDistance.y);\n";
                // The vertex alpha weighs the motion: at 0 the vertex stays put, and at 1 with
                // _WaveAndDistance.z = 1 it moves by up to 0.1 units in x and 0.05 in z.
                source += "  highp float sway = _glesColor.a * _WaveAndDistance.z;\n";
                source += "  p.x += phase * sway * 0.1;\n  p.z += phase * sway * 0.05;\n";
                // The tint swings with the same phase: its share is 0 at phase -1 and the full
                // vertex alpha at phase 1. Because of the factor 2.0, a _WavingTint of 0.5 leaves
                // the colour unchanged.
                source += "  c.rgb = mix(c.rgb, c.rgb * _WavingTint.rgb * 2.0, clamp(phase * 0.5 + 0.5, 0.0, 1.0) * _glesColor.a);\n";
            }
            else
            {
                source += "  highp vec3 n = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);\n";
                source += "  c.rgb *= glstate_lightmodel_ambient.rgb + _LightColor0.rgb * max(0.0, dot(n, normalize(_WorldSpaceLightPos0.xyz)));\n";
            }
            source += "  highp vec3 offset = p.xyz - _CameraPosition.xyz;\n";
            // Overwrites the alpha, done with as a sway weight, with the distance fade. It
            // compares squared distances: with _WaveAndDistance.w = 10000 and _CameraPosition.w =
            // 0.0001, a squared distance of 5000 or less gives 1, 7500 gives 0.5 and 10000 gives
            // 0.
            source += "  c.a = clamp(2.0 * (_WaveAndDistance.w - dot(offset, offset)) * _CameraPosition.w, 0.0, 1.0);\n";
            source += "  color = c;\n  uv = _glesMultiTexCoord0.xy;\n  gl_Position = glstate_matrix_mvp * p;\n}\n#endif\n#ifdef FRAGMENT\n";
            source += fragmentIn + "lowp vec4 color;\n" + fragmentIn + "highp vec2 uv;\n";
            if (three)
                source += "out mediump vec4 _glesFragColor;\n";
            source += "uniform sampler2D _MainTex;\nuniform lowp float _Cutoff;\n";
            source += "void main ()\n{\n  lowp vec4 t = " + sample + " (_MainTex, uv);\n  lowp float a = t.a * color.a;\n";
            // The pass sets no blending, so this test is what makes holes and the fade visible.
            // With a cutoff of 0.5 a texel of alpha 1 goes when the fade drops below 0.5, and a
            // thinner texel goes earlier.
            source += "  if (a < _Cutoff)\n    discard;\n";
            source += std::string(three ? "  _glesFragColor" : "  gl_FragData[0]") + " = vec4(t.rgb * color.rgb, a);\n}\n#endif\n";
            return source;
        };
        std::string text = std::string("Shader \"") + name + "\" {\nProperties {\n _WavingTint (\"Fade Color\", Color) = (0.7,0.6,0.5,0)\n";
        text += " _MainTex (\"Base\", 2D) = \"white\" {}\n _WaveAndDistance (\"Wave and distance\", Vector) = (12,3.6,1,1)\n";
        text += " _Cutoff (\"Cutoff\", Float) = 0.5\n}\n";
        text += "SubShader {\n Tags { \"Queue\"=\"AlphaTest\" \"RenderType\"=\"Grass\" }\n Pass {\n  Tags { \"LightMode\"=\"ForwardBase\" }\n  Cull Off\n";
        text += "  Program \"vp\" {\n   SubProgram \"gles \" { \"" + program(false) + "\" }\n   SubProgram \"gles3 \" { \"" + program(true) + "\" }\n  }\n }\n}\n";
        return text + "}\n";
    }

    // The terrain's tree shaders. The mesh shader scales the tree, bends it by
    // _TerrainEngineBendTree, squashes it towards the plane _SquashPlaneNormal by _SquashAmount
    // and lights it by the four tree lights; its billboard image shader (the "BillboardShader"
    // dependency) draws the prototype into the imposter texture with its colour and the alpha
    // scaled by _HalfOverCutoff; "Hidden/TerrainEngine/BillboardTree" opens each quad from uv1
    // along the imposter camera's right and up and samples the imposter texture.
    enum TreeShaderKind
    {
        // TreeShaderText tests these values with else branches, so a fourth one would get mixed
        // code: the image kind's vertex stage and the billboard kind's alpha test.
        kTreeMeshShader,
        kTreeImageShader,
        kTreeBillboardShader
    };

    std::string TreeShaderText(const char* name, TreeShaderKind kind)
    {
        // The three kinds share attributes, varyings and output; they differ in the vertex
        // transform, in what goes into color and in the alpha test.
        auto program = [&](bool three) {
            const GLSLDialect dialect(three);
            const std::string &in = dialect.in, &out = dialect.out, &fragmentIn = dialect.fragmentIn, &sample = dialect.sample;
            std::string source = dialect.header;
            source += "#ifdef VERTEX\n" + in + "vec4 _glesVertex;\n" + in + "vec4 _glesColor;\n" + in + "vec3 _glesNormal;\n" + in +
                      "vec4 _glesMultiTexCoord0;\n" + in + "vec4 _glesMultiTexCoord1;\n";
            source += "uniform highp mat4 glstate_matrix_mvp;\nuniform highp mat4 _Object2World;\nuniform lowp vec4 glstate_lightmodel_ambient;\n";
            source += out + "lowp vec4 color;\n" + out + "highp vec2 uv;\n";
            if (kind == kTreeBillboardShader)
            {
                source += "uniform highp vec4 _TreeBillboardCameraRight;\nuniform highp vec4 _TreeBillboardCameraUp;\n";
                source += "uniform highp vec4 _TreeBillboardCameraPos;\nuniform highp vec4 _TreeBillboardDistances;\n";
                source += "void main ()\n{\n  highp vec4 p = _glesVertex;\n";
                // uv1 holds a corner's offset in units along the two axes, added to the vertex
                // position, so the corners of one quad can start from the same point.
                source += "  p.xyz += _glesMultiTexCoord1.x * _TreeBillboardCameraRight.xyz + _glesMultiTexCoord1.y * _TreeBillboardCameraUp.xyz;\n";
                source += "  highp vec3 offset = p.xyz - _TreeBillboardCameraPos.xyz;\n";
                // Height is left out of the distance. The fade spans 1000 squared units: with
                // _TreeBillboardDistances.x = 40000, a squared distance of 39000 gives 1, 39500
                // gives 0.5 and 40000 gives 0. As the fragment stage discards below 0.5, a picture
                // texel of alpha 1 disappears past 39500.
                source += "  color = _glesColor;\n  color.a = clamp((_TreeBillboardDistances.x - dot(offset.xz, offset.xz)) * 0.001, 0.0, 1.0);\n";
                // step gives 0 for a negative v and 1 for zero or more, so v contributes just its
                // sign: it picks the bottom or the top edge of the texture.
                source += "  uv = vec2(_glesMultiTexCoord0.x, step(0.0, _glesMultiTexCoord0.y));\n  gl_Position = glstate_matrix_mvp * p;\n}\n";
            }
            else
            {
                source += "uniform highp mat4 _TerrainEngineBendTree;\nuniform lowp vec4 _Color;\n";
                // These uniforms are not in the Properties block below, so they have to be set
                // from outside before drawing.
                if (kind == kTreeMeshShader)
                {
                    source += "uniform highp vec4 _Scale;\nuniform highp vec4 _SquashPlaneNormal;\nuniform highp float _SquashAmount;\n";
                    for (int i = 0; i < 4; ++i)
                        source += "uniform highp vec4 _TerrainTreeLightDirections" + std::to_string(i) + ";\nuniform lowp vec4 _TerrainTreeLightColors" +
                                  std::to_string(i) + ";\n";
                }
                source += "void main ()\n{\n  highp vec4 p = _glesVertex;\n";
                // The order counts: the bend matrix works on the scaled tree, and the squash
                // further down measures the bent one against its plane.
                if (kind == kTreeMeshShader)
                    source += "  p.xyz *= _Scale.xyz;\n";
                source += "  p = _TerrainEngineBendTree * p;\n";
                if (kind == kTreeMeshShader)
                {
                    // For a unit normal this is the signed distance from the plane, which the mix
                    // below then scales. With side = 2 and _SquashAmount = 0.25 the point ends 0.5
                    // from the plane; an amount of 1 leaves the tree whole and 0 flattens it.
                    source += "  highp float side = dot(_SquashPlaneNormal.xyz, p.xyz) + _SquashPlaneNormal.w;\n";
                    source += "  p.xyz = mix(p.xyz - side * _SquashPlaneNormal.xyz, p.xyz, _SquashAmount);\n";
                    source += "  highp vec3 n = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);\n  lowp vec3 light = glstate_lightmodel_ambient.rgb;\n";
                    // The directions go into the dot product without being normalized, so they
                    // need to arrive as unit vectors pointing towards their lights for the cosine
                    // to be right.
                    for (int i = 0; i < 4; ++i)
                        source += "  light += _TerrainTreeLightColors" + std::to_string(i) + ".rgb * max(0.0, dot(n, _TerrainTreeLightDirections" +
                                  std::to_string(i) + ".xyz));\n";
                    // The light is folded into color here, per vertex. The image kind passes
                    // _Color on alone, so the pictures it draws hold no lighting.
                    source += "  color = vec4(_Color.rgb * light, _Color.a);\n";
                }
                else
                    source += "  color = _Color;\n";
                source += "  uv = _glesMultiTexCoord0.xy;\n  gl_Position = glstate_matrix_mvp * p;\n}\n";
            }
            source += "#endif\n#ifdef FRAGMENT\n" + fragmentIn + "lowp vec4 color;\n" + fragmentIn + "highp vec2 uv;\n";
            if (three)
                source += "out mediump vec4 _glesFragColor;\n";
            source += "uniform sampler2D _MainTex;\n";
            if (kind == kTreeMeshShader)
                source += "uniform lowp float _Cutoff;\n";
            if (kind == kTreeImageShader)
                source += "uniform highp float _HalfOverCutoff;\n";
            source += "void main ()\n{\n  lowp vec4 t = " + sample + " (_MainTex, uv) * color;\n";
            // The pass sets no blending, so the three kinds cut their shape out by alpha. The
            // image kind scales first and tests against a fixed 0.5: with _HalfOverCutoff = 2, an
            // alpha of 0.25 becomes 0.5 and stays, as it would under a cutoff of 0.25.
            if (kind == kTreeMeshShader)
                source += "  if (t.a < _Cutoff)\n    discard;\n";
            else if (kind == kTreeImageShader)
                source += "  t.a = clamp(t.a * _HalfOverCutoff, 0.0, 1.0);\n  if (t.a < 0.5)\n    discard;\n";
            else
                source += "  if (t.a < 0.5)\n    discard;\n";
            source += std::string(three ? "  _glesFragColor" : "  gl_FragData[0]") + " = t;\n}\n#endif\n";
            return source;
        };
        std::string text = std::string("Shader \"") + name + "\" {\nProperties {\n _Color (\"Main Color\", Color) = (1,1,1,1)\n";
        text += " _MainTex (\"Base\", 2D) = \"white\" {}\n";
        if (kind == kTreeMeshShader)
            text += " _Cutoff (\"Cutoff\", Float) = 0.5\n";
        text += "}\nSubShader {\n Tags { \"Queue\"=\"AlphaTest\" \"RenderType\"=\"TreeOpaque\" }\n Pass {\n  Tags { \"LightMode\"=\"ForwardBase\" }\n  Cull Off\n";
        text += "  Program \"vp\" {\n   SubProgram \"gles \" { \"" + program(false) + "\" }\n   SubProgram \"gles3 \" { \"" + program(true) + "\" }\n  }\n }\n}\n";
        // The image shader has to be added under exactly this name, or the dependency pass in Add
        // finds nothing to link.
        if (kind == kTreeMeshShader)
            text += "Dependency \"BillboardShader\" = \"Hidden/TerrainEngine/TreeBillboardImage\"\n";
        return text + "}\n";
    }

    // The immediate-mode GUI's shaders: the texture times the vertex colour; with the clip, the
    // alpha times the global clip texture sampled at the eye position through the clip matrix, a
    // coordinate that is not finite (an empty clip rect) counting as outside. The text variant
    // takes its coverage from the font texture's alpha and its colour from the vertex colour times
    // _Color.
    std::string GUITextureShaderText(const char* name, bool clipped, bool text)
    {
        // The two flags are independent: clipped adds a second coordinate and sampler, and text
        // changes where colour and alpha come from.
        auto program = [&](bool three) {
            const GLSLDialect dialect(three);
            const std::string &in = dialect.in, &out = dialect.out, &fragmentIn = dialect.fragmentIn, &sample = dialect.sample;
            std::string source = dialect.header;
            source += "#ifdef VERTEX\n" + in + "vec4 _glesVertex;\n" + in + "vec4 _glesColor;\n" + in + "vec4 _glesMultiTexCoord0;\n";
            source += "uniform highp mat4 glstate_matrix_mvp;\n";
            // The clip coordinate is a varying of its own because it comes from the vertex
            // position, not from the element's uv. Its declaration here and the one in the
            // fragment stage have to agree.
            if (clipped)
                source += "uniform highp mat4 glstate_matrix_modelview0;\nuniform highp mat4 _GUIClipTextureMatrix;\n" + out + "highp vec2 clipUV;\n";
            source += out + "lowp vec4 color;\n" + out + "highp vec2 uv;\n";
            source += "void main ()\n{\n  color = _glesColor;\n  uv = _glesMultiTexCoord0.xy;\n";
            // The model-view transform comes first, so _GUIClipTextureMatrix has to map eye space
            // into the clip texture's 0..1 range.
            if (clipped)
                source += "  clipUV = (_GUIClipTextureMatrix * (glstate_matrix_modelview0 * _glesVertex)).xy;\n";
            source += "  gl_Position = glstate_matrix_mvp * _glesVertex;\n}\n#endif\n";
            source += "#ifdef FRAGMENT\nuniform sampler2D _MainTex;\n";
            if (clipped)
                source += "uniform sampler2D _GUIClipTexture;\n" + fragmentIn + "highp vec2 clipUV;\n";
            if (text)
                source += "uniform lowp vec4 _Color;\n";
            source += fragmentIn + "lowp vec4 color;\n" + fragmentIn + "highp vec2 uv;\n";
            if (three)
                source += "out mediump vec4 _glesFragData;\n";
            source += "void main ()\n{\n";
            // The font texture's rgb is ignored: with a white _Color, a red vertex of alpha 1 over
            // a coverage of 0.3 gives red at alpha 0.3.
            if (text)
                source += "  lowp vec4 c = color * _Color;\n  c.a *= " + sample + " (_MainTex, uv).a;\n";
            else
                source += "  lowp vec4 c = color * " + sample + " (_MainTex, uv);\n";
            // Comparisons with NaN are false and infinity is not below 1.0e30, so both lead to
            // alpha 0. Keep the test in this form: turned round into a check for large values, it
            // would let NaN through.
            if (clipped)
                source += "  bool finite = abs(clipUV.x) < 1.0e30 && abs(clipUV.y) < 1.0e30;\n  c.a *= finite ? " + sample + " (_GUIClipTexture, clipUV).a : 0.0;\n";
            source += std::string(three ? "  _glesFragData = c;\n" : "  gl_FragData[0] = c;\n") + "}\n#endif\n";
            return source;
        };
        // With ZTest Always and ZWrite Off, depth plays no part and the order of drawing decides
        // what ends up on top.
        return std::string("Shader \"") + name + "\" {\nProperties {\n _MainTex (\"Texture\", 2D) = \"white\" {}\n" +
               (text ? " _Color (\"Text Color\", Color) = (1,1,1,1)\n" : "") +
               "}\nSubShader {\n Pass {\n  ZTest Always Cull Off ZWrite Off Blend SrcAlpha OneMinusSrcAlpha\n  Fog { Mode Off }\n  Program \"vp\" {\n   SubProgram \"gles \" { \"" +
               program(false) + "\" }\n   SubProgram \"gles3 \" { \"" + program(true) + "\" }\n  }\n }\n}\n}\n";
    }

    // Opaque objects' view-space normal (projected from the sphere onto a plane, in RG) and
    // linear depth (16 bits, in BA).
    const char* const kDepthNormalShader = R"(Shader "Hidden/Camera-DepthNormalTexture" {
SubShader {
 Tags { "RenderType"="Opaque" }
 Pass {
  Fog { Mode Off }
  Program "vp" {
   SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp mat4 glstate_matrix_invtrans_modelview0;
uniform highp vec4 _ProjectionParams;
varying highp vec4 normalDepth;
void main ()
{
  normalDepth.xyz = normalize (mat3 (glstate_matrix_invtrans_modelview0) * _glesNormal);
  normalDepth.w = -(glstate_matrix_modelview0 * _glesVertex).z * _ProjectionParams.w;
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
varying highp vec4 normalDepth;
void main ()
{
  highp vec3 n = normalize (normalDepth.xyz);
  highp vec2 plane = n.xy / ((n.z + 1.0) * 1.7777) * 0.5 + 0.5;
  highp vec2 depth = fract (vec2 (1.0, 255.0) * normalDepth.w);
  depth.x -= depth.y / 255.0;
  gl_FragData[0] = vec4 (plane, depth);
}
#endif
" }
   SubProgram "gles3 " { "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp mat4 glstate_matrix_invtrans_modelview0;
uniform highp vec4 _ProjectionParams;
out highp vec4 normalDepth;
void main ()
{
  normalDepth.xyz = normalize (mat3 (glstate_matrix_invtrans_modelview0) * _glesNormal);
  normalDepth.w = -(glstate_matrix_modelview0 * _glesVertex).z * _ProjectionParams.w;
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
in highp vec4 normalDepth;
out mediump vec4 _glesFragData;
void main ()
{
  highp vec3 n = normalize (normalDepth.xyz);
  highp vec2 plane = n.xy / ((n.z + 1.0) * 1.7777) * 0.5 + 0.5;
  highp vec2 depth = fract (vec2 (1.0, 255.0) * normalDepth.w);
  depth.x -= depth.y / 255.0;
  _glesFragData = vec4 (plane, depth);
}
#endif
" }
  }
 }
}
}
)";

    // --- Meshes --------------------------------------------------------------------------
    // Made in the engine's own left-handed space: a triangle (a, b, c) faces where
    // (b - a) x (c - a) points.

    struct MeshMaker
    {
        // Positions, normals and uv0 grow together in Vertex, so one index names the same vertex
        // in all three arrays. The tangents stay empty until Tangents runs.
        MeshGeometry geometry;

        // Triangle and Tangents index subMeshes[0] unchecked, so one sub-mesh has to exist from
        // the start.
        MeshMaker() { geometry.subMeshes.resize(1); }

        uint32_t Vertex(const Vector3f& position, const Vector3f& normal, const Vector2f& uv)
        {
            geometry.positions.push_back(position);
            geometry.normals.push_back(normal);
            geometry.uv0.push_back(uv);
            // Taken after the push, so the first vertex gets index 0.
            return (uint32_t)geometry.positions.size() - 1;
        }
        void Triangle(uint32_t a, uint32_t b, uint32_t c)
        {
            // The corner order alone decides which side faces out; nothing compares it with the
            // stored normals, so callers have to keep the two in agreement.
            std::vector<uint32_t>& indices = geometry.subMeshes[0].indices;
            indices.push_back(a);
            indices.push_back(b);
            indices.push_back(c);
        }
        // Corners in order round the face, seen from the side it faces: (a, b, c) and (a, c, d).
        void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
        {
            // Both triangles use the diagonal from a to c and keep the corner order, so they face
            // the same way.
            Triangle(a, b, c);
            Triangle(a, c, d);
        }

        // Each vertex's tangent along its growing u, from the triangles that use it.
        void Tangents()
        {
            // Call this after the last Vertex and Triangle: it sizes the tangents to the present
            // vertex count and reads the finished index list.
            const size_t count = geometry.positions.size();
            // Sums per vertex of the directions in which u and v grow, over the triangles that
            // share the vertex. They start at zero, which is also what an unused vertex keeps.
            std::vector<Vector3f> u(count, Vector3f(0, 0, 0)), v(count, Vector3f(0, 0, 0));
            const std::vector<uint32_t>& indices = geometry.subMeshes[0].indices;
            // Written as i + 2 < size so that an empty list ends the loop at once, where size - 2
            // would wrap round.
            for (size_t i = 0; i + 2 < indices.size(); i += 3)
            {
                const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
                const Vector3f e1 = geometry.positions[b] - geometry.positions[a], e2 = geometry.positions[c] - geometry.positions[a];
                const Vector2f t1 = geometry.uv0[b] - geometry.uv0[a], t2 = geometry.uv0[c] - geometry.uv0[a];
                // The edges satisfy e = du * t.x + dv * t.y, two equations solved for du and dv by
                // this determinant. For the first triangle of MakeQuad, e1 = (0, 1, 0), t1 = (0,
                // 1), e2 = (1, 1, 0) and t2 = (1, 1) give d = -1, du = (1, 0, 0) and dv = (0, 1,
                // 0).
                const float d = t1.x * t2.y - t2.x * t1.y;
                // A triangle whose uvs lie on a line or a point has no such directions, and
                // dividing by d would give infinities or NaN that spread to its vertices.
                if (std::fabs(d) < 1e-12f)
                    continue;
                const Vector3f du = (e1 * t2.y - e2 * t1.y) / d, dv = (e2 * t1.x - e1 * t2.x) / d;
                for (uint32_t index : { a, b, c })
                {
                    u[index] += du;
                    v[index] += dv;
                }
            }
            geometry.tangents.resize(count);
            for (size_t i = 0; i < count; i++)
            {
                const Vector3f& n = geometry.normals[i];
                // Takes out the part along the normal, since the average over triangles need not
                // be perpendicular to it.
                Vector3f t = u[i] - n * Dot(n, u[i]);
                const float length = Magnitude(t);
                // If nothing usable is left, some perpendicular to the normal is taken instead.
                // The helper axis is x unless the normal is nearly along x, where the cross
                // product would shrink towards zero; then it is y.
                t = length > 1e-6f ? t / length : (std::fabs(n.x) < 0.9f ? Normalize(Cross(n, Vector3f(1, 0, 0))) : Normalize(Cross(n, Vector3f(0, 1, 0))));
                // w tells which way v grows relative to cross(n, t). On the quad n = (0, 0, -1)
                // and t = (1, 0, 0) give a cross product of (0, -1, 0), while v grows along +y, so
                // w is -1.
                const float w = Dot(Cross(n, t), v[i]) < 0.0f ? -1.0f : 1.0f;
                geometry.tangents[i] = Vector4f(t.x, t.y, t.z, w);
            }
        }
    };

    // A unit quad in x and y, facing -z, where a camera at the origin looks.
    MeshGeometry MakeQuad()
    {
        MeshMaker m;
        // The corners below go a, b, c, d from the lower left upwards: (b - a) x (c - a) is (0, 0,
        // -1), in agreement with this normal.
        const Vector3f n(0, 0, -1);
        const uint32_t a = m.Vertex(Vector3f(-0.5f, -0.5f, 0), n, Vector2f(0, 0));
        const uint32_t b = m.Vertex(Vector3f(-0.5f, 0.5f, 0), n, Vector2f(0, 1));
        const uint32_t c = m.Vertex(Vector3f(0.5f, 0.5f, 0), n, Vector2f(1, 1));
        const uint32_t d = m.Vertex(Vector3f(0.5f, -0.5f, 0), n, Vector2f(1, 0));
        m.Quad(a, b, c, d);
        m.Tangents();
        return m.geometry;
    }

    // A unit cube about the origin, each face with its own four vertices.
    MeshGeometry MakeCube()
    {
        // 24 vertices and 12 triangles: a corner belongs to three faces with different normals, so
        // sharing it would smooth the shading over the edges.
        MeshMaker m;
        // Each face: its normal and two axes such that normal = up x right.
        const Vector3f faces[6][3] = {
            { Vector3f(0, 0, -1), Vector3f(1, 0, 0), Vector3f(0, 1, 0) },  { Vector3f(0, 0, 1), Vector3f(-1, 0, 0), Vector3f(0, 1, 0) },
            { Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, 1, 0) },   { Vector3f(-1, 0, 0), Vector3f(0, 0, -1), Vector3f(0, 1, 0) },
            { Vector3f(0, 1, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1) },   { Vector3f(0, -1, 0), Vector3f(1, 0, 0), Vector3f(0, 0, -1) },
        };
        for (const auto& face : faces)
        {
            const Vector3f& n = face[0];
            const Vector3f& right = face[1];
            const Vector3f& up = face[2];
            // For the first row this is (0, 0, -0.5), and the corners run from a = (-0.5, -0.5,
            // -0.5) to c = (0.5, 0.5, -0.5).
            const Vector3f centre = n * 0.5f;
            const uint32_t a = m.Vertex(centre - right * 0.5f - up * 0.5f, n, Vector2f(0, 0));
            const uint32_t b = m.Vertex(centre - right * 0.5f + up * 0.5f, n, Vector2f(0, 1));
            const uint32_t c = m.Vertex(centre + right * 0.5f + up * 0.5f, n, Vector2f(1, 1));
            const uint32_t d = m.Vertex(centre + right * 0.5f - up * 0.5f, n, Vector2f(1, 0));
            // Here b - a is up and c - a is up + right, so the cross product is up x right, the
            // normal by the table's rule. A row that breaks the rule would face inwards.
            m.Quad(a, b, c, d);
        }
        m.Tangents();
        return m.geometry;
    }

    // 10 x 10 units in x and z facing up, a grid of 10 x 10 cells.
    MeshGeometry MakePlane()
    {
        MeshMaker m;
        const int cells = 10;
        // Both loops include the last value: 10 cells need 11 vertices a side, 121 in total. The
        // position runs from -5 to 5 while the uv runs from 0 to 1.
        for (int j = 0; j <= cells; j++)
        {
            for (int i = 0; i <= cells; i++)
                m.Vertex(Vector3f(-5.0f + i, 0, -5.0f + j), Vector3f(0, 1, 0), Vector2f((float)i / cells, (float)j / cells));
        }
        for (int j = 0; j < cells; j++)
        {
            for (int i = 0; i < cells; i++)
            {
                // A row holds cells + 1 = 11 vertices. The cell i = 2, j = 3 has a = 35 and the
                // corners 35, 46, 47 and 36.
                const uint32_t a = (uint32_t)(j * (cells + 1) + i);
                // Seen from above, with x right and z up: a, a + row, a + row + 1, a + 1.
                m.Quad(a, a + cells + 1, a + cells + 2, a + 1);
            }
        }
        m.Tangents();
        return m.geometry;
    }

    // A surface of revolution about y: the profile's points (radius, height, normal's radius
    // part, normal's height part, v), turned in segments; a closed ring repeats its first column.
    struct ProfilePoint
    {
        // The two normal parts need not have unit length, as Revolve normalizes them, but they
        // must not both be zero.
        float radius, height, normalRadius, normalHeight, v;
    };
    void Revolve(MeshMaker& m, const std::vector<ProfilePoint>& profile, int segments)
    {
        // Indices below are relative to this, so a surface can be added to a mesh that already has
        // vertices.
        const uint32_t first = (uint32_t)m.geometry.positions.size();
        for (const ProfilePoint& p : profile)
        {
            // One column more than there are segments: the last lies where the first does but has
            // u = 0 instead of 1. With a shared column, the closing cells would run through the
            // whole texture backwards. The segment count must be above zero, as it divides.
            for (int s = 0; s <= segments; s++)
            {
                const float angle = 2.0f * kPi * (float)s / (float)segments;
                const float x = std::cos(angle), z = std::sin(angle);
                // u falls as the angle grows, from 1 in the first column to 0 in the last. At
                // angle 0 a point of radius 0.5 lies on +x with the normal's radius part along +x
                // as well.
                m.Vertex(Vector3f(p.radius * x, p.height, p.radius * z), Normalize(Vector3f(p.normalRadius * x, p.normalHeight, p.normalRadius * z)),
                         Vector2f(1.0f - (float)s / (float)segments, p.v));
            }
        }
        const uint32_t row = (uint32_t)segments + 1;
        // Two neighbouring profile points make one band, so a profile of fewer than two points
        // gives vertices but no triangles. The sum on the left avoids an unsigned wrap for an
        // empty profile.
        for (size_t r = 0; r + 1 < profile.size(); r++)
        {
            for (int s = 0; s < segments; s++)
            {
                // With 24 segments a row has 25 vertices: from first = 0, the cell r = 2, s = 3
                // has a = 53 and the corners 53, 78, 79 and 54.
                const uint32_t a = first + (uint32_t)r * row + (uint32_t)s;
                // The profile runs upwards and the angle turns from +x to +z: seen from outside,
                // a, a + row, a + row + 1, a + 1 go round the cell the facing way.
                m.Quad(a, a + row, a + row + 1, a + 1);
            }
        }
    }

    // A disc at height y facing up or down.
    void Cap(MeshMaker& m, float radius, float y, bool up, int segments)
    {
        // The disc gets vertices of its own with this one normal. Reusing the rim of the side wall
        // would blend the two normals and lose the sharp edge.
        const Vector3f n(0, up ? 1.0f : -1.0f, 0);
        const uint32_t centre = m.Vertex(Vector3f(0, y, 0), n, Vector2f(0.5f, 0.5f));
        const uint32_t first = (uint32_t)m.geometry.positions.size();
        // The rim point at angle 0 is stored twice, at both ends, so first + s + 1 below stays
        // valid for the last segment without wrapping round.
        for (int s = 0; s <= segments; s++)
        {
            const float angle = 2.0f * kPi * (float)s / (float)segments;
            m.Vertex(Vector3f(radius * std::cos(angle), y, radius * std::sin(angle)), n,
                     Vector2f(0.5f + 0.5f * std::cos(angle), 0.5f + 0.5f * std::sin(angle)));
        }
        for (int s = 0; s < segments; s++)
        {
            // Angles turn from +x to +z, so centre, s + 1, s has its cross product along +y. The
            // downward cap uses the opposite order to face -y.
            if (up)
                m.Triangle(centre, first + (uint32_t)s + 1, first + (uint32_t)s);
            else
                m.Triangle(centre, first + (uint32_t)s, first + (uint32_t)s + 1);
        }
    }

    // Half a sphere's profile from the equator (or the pole) on, about a centre height.
    void SphereProfile(std::vector<ProfilePoint>& profile, float radius, float centre, float fromAngle, float toAngle, int rings, float v0, float v1)
    {
        // Appends rings + 1 points, ends included, to what the profile already holds, so calls can
        // be chained from bottom to top. The ring count must be above zero.
        for (int r = 0; r <= rings; r++)
        {
            const float t = (float)r / (float)rings;
            const float angle = fromAngle + (toAngle - fromAngle) * t;
            const float c = std::cos(angle), s = std::sin(angle);
            // On a sphere the direction from the centre is the normal, so c and s serve for both.
            // In MakeSphere, r = 8 of 16 gives angle 0: radius 0.5, height 0 and v = 0.5.
            profile.push_back(ProfilePoint{ radius * c, centre + radius * s, c, s, v0 + (v1 - v0) * t });
        }
    }

    // Radius 0.5 about the origin.
    MeshGeometry MakeSphere()
    {
        MeshMaker m;
        std::vector<ProfilePoint> profile;
        // From the south pole to the north in 16 bands, upwards as Revolve needs it. 17 points by
        // 25 columns make 425 vertices, with a whole row at each pole so that the columns there
        // keep their own u.
        SphereProfile(profile, 0.5f, 0.0f, -kPi / 2, kPi / 2, 16, 0.0f, 1.0f);
        Revolve(m, profile, 24);
        m.Tangents();
        return m.geometry;
    }

    // Radius 0.5, from y -1 to 1, with its two caps.
    MeshGeometry MakeCylinder()
    {
        MeshMaker m;
        // Two profile points with sideways normals are enough for a straight wall; v runs from 0
        // at the bottom to 1 at the top.
        Revolve(m, { ProfilePoint{ 0.5f, -1.0f, 1, 0, 0 }, ProfilePoint{ 0.5f, 1.0f, 1, 0, 1 } }, 20);
        // Radius, heights and segment count repeat those of the wall, so the rims meet it without
        // gaps. Changing one means changing the others.
        Cap(m, 0.5f, 1.0f, true, 20);
        Cap(m, 0.5f, -1.0f, false, 20);
        m.Tangents();
        return m.geometry;
    }

    // Radius 0.5 and 2 tall: half spheres on a cylinder from y -0.5 to 0.5.
    MeshGeometry MakeCapsule()
    {
        MeshMaker m;
        std::vector<ProfilePoint> profile;
        // The lower half ends at height -0.5 with v = 0.25, and the upper one starts at height 0.5
        // with v = 0.75. Revolve joins these two neighbouring points into the straight wall, so no
        // separate cylinder is added; the halves must stay in this order.
        SphereProfile(profile, 0.5f, -0.5f, -kPi / 2, 0.0f, 8, 0.0f, 0.25f);
        SphereProfile(profile, 0.5f, 0.5f, 0.0f, kPi / 2, 8, 0.75f, 1.0f);
        Revolve(m, profile, 24);
        m.Tangents();
        return m.geometry;
    }

    // --- Textures ------------------------------------------------------------------------

    // The default spot cookie: a round, soft light, nothing at its border.
    void MakeSoftCookie(Texture2D& texture)
    {
        // Pixels take four bytes, although the texture made from them is alpha alone; the white
        // rgb is a filler and the light goes into the fourth byte.
        DecodedImage image;
        image.width = image.height = 64;
        image.hasAlpha = true;
        image.pixels.resize(64 * 64 * 4);
        for (int y = 0; y < 64; y++)
        {
            for (int x = 0; x < 64; x++)
            {
                // The half steps to pixel centres, 32 is the middle, and the radius of 30 is less
                // than half the width. The outermost pixel centre is at -31.5 / 30 = -1.05, so the
                // border stays black.
                const float dx = (x + 0.5f - 32.0f) / 30.0f, dy = (y + 0.5f - 32.0f) / 30.0f;
                const float d = std::sqrt(dx * dx + dy * dy);
                // The squared form falls to zero smoothly at the rim: d = 0.5 gives 0.75 * 0.75 =
                // 0.5625, stored as 143. From d = 1 on it has to be cut off, since the square
                // would rise again.
                const float light = d >= 1.0f ? 0.0f : (1.0f - d * d) * (1.0f - d * d);
                uint8_t* pixel = &image.pixels[(size_t)(y * 64 + x) * 4];
                pixel[0] = pixel[1] = pixel[2] = 255;
                pixel[3] = (uint8_t)std::lround(light * 255.0f);
            }
        }
        texture.GetSettings().m_WrapMode = 1;
        TextureSource::Fill(texture, image, kTexFormatAlpha8, true, "Soft.psd");
    }

    struct Maker
    {
        // Both are references to the caller's objects, so a Maker must not outlive the call that
        // made it.
        SerializedFileBuilder& file;
        std::vector<BuiltinResource>& made;
        // Starts true and is only ever cleared, so one failure shows in the final result however
        // many later additions succeed.
        bool ok = true;

        // Creates the object and lists it, or returns null with ok cleared and nothing added to
        // the list. Callers that need the object test the pointer; the others can ignore it.
        Object* Add(int classID, int localID, const char* objectName, const char* tableName, const char* shaderName = "")
        {
            Object* object = file.Add(classID, localID, objectName);
            if (object == nullptr)
            {
                ok = false;
                return nullptr;
            }
            // The later passes in Add work from this entry: shaderName serves for matching
            // dependencies and localID for finding a material's shader. Classes other than shaders
            // leave shaderName empty.
            made.push_back(BuiltinResource{ tableName, classID, localID, object, shaderName });
            return object;
        }

        void AddShader(int localID, const char* objectName, const char* tableName, const char* shaderName, const char* text)
        {
            // A shader is stored through its TextAsset part. The cast is unchecked and relies on
            // the class ID passed to Add.
            if (Object* shader = Add(kClassID_Shader, localID, objectName, tableName, shaderName))
                TextAsset::SetScriptUnfiltered(*static_cast<TextAsset*>(shader), text);
        }

        void AddMesh(int localID, const char* objectName, const char* tableName, const MeshGeometry& geometry)
        {
            Object* mesh = Add(kClassID_Mesh, localID, objectName, tableName);
            if (mesh == nullptr)
                return;
            // A mesh that cannot be stored counts as a failure but does not stop the build; its
            // object stays in the file and in the list.
            try
            {
                geometry.Store(*static_cast<Mesh*>(mesh), tableName);
            }
            catch (const ContentError&)
            {
                ok = false;
            }
        }
    };

    void SetMainTexture(Duroz::Material& material, Shader* shader, Object* texture)
    {
        // The texture is written straight into the saved properties under the name _MainTex, which
        // both shaders used with this function sample.
        material.SetShader(shader);
        DurozTexEnv& main = material.GetSavedProperties().m_TexEnvs[ShaderLab::FastPropertyName("_MainTex")];
        // The reference goes by instance ID. A null texture is written as ID 0, as the sprite
        // material does.
        main.m_Texture = PPtr<Texture>::FromInstanceID(texture != nullptr ? texture->GetInstanceID() : 0);
    }
}

std::string BuiltinResources::TerrainShader(const std::string& shaderName)
{
    // Names are compared exactly, including case. An unknown name gets through to the end and
    // gives an empty string, so callers have to check for that.
    if (shaderName == "Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass")
        return TerrainShaderText("Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", true, false);
    if (shaderName == "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass")
        return TerrainShaderText("Hidden/TerrainEngine/Splatmap/Lightmap-AddPass", true, true);
    if (shaderName == "Diffuse")
        return TerrainShaderText("Diffuse", false, false);
    if (shaderName == "Hidden/TerrainEngine/Details/BillboardWavingDoublePass")
        return DetailShaderText("Hidden/TerrainEngine/Details/BillboardWavingDoublePass", true, true);
    if (shaderName == "Hidden/TerrainEngine/Details/Vertexlit")
        return DetailShaderText("Hidden/TerrainEngine/Details/Vertexlit", false, false);
    if (shaderName == "Hidden/TerrainEngine/Details/WavingDoublePass")
        return DetailShaderText("Hidden/TerrainEngine/Details/WavingDoublePass", false, true);
    if (shaderName == "Hidden/TerrainEngine/BillboardTree")
        return TreeShaderText("Hidden/TerrainEngine/BillboardTree", kTreeBillboardShader);
    if (shaderName == "Nature/Terrain Tree")
        return TreeShaderText("Nature/Terrain Tree", kTreeMeshShader);
    if (shaderName == "Hidden/TerrainEngine/TreeBillboardImage")
        return TreeShaderText("Hidden/TerrainEngine/TreeBillboardImage", kTreeImageShader);
    return std::string();
}

std::string BuiltinResources::OverlayShader(const std::string& shaderName)
{
    // GUI textures: their colour 0.5 shows the texture as it is.
    if (shaderName == "Hidden/Internal-GUITexture")
        return OverlayShaderText("Hidden/Internal-GUITexture", "_MainTex", "ZTest Always Cull Off ZWrite Off Blend SrcAlpha OneMinusSrcAlpha", "2.0 * c * t");
    // Flares and halos add light to the picture through Blend One One. The flare multiplies both
    // colours and ignores their alphas, while the halo takes its strength from the alpha of
    // _HaloFalloff.
    if (shaderName == "Hidden/Internal-Flare")
        return OverlayShaderText("Hidden/Internal-Flare", "_FlareTexture", "ZTest Always Cull Off ZWrite Off Blend One One", "vec4(c.rgb * t.rgb, 1.0)");
    if (shaderName == "Hidden/Internal-GUITextureClip")
        return GUITextureShaderText("Hidden/Internal-GUITextureClip", true, false);
    if (shaderName == "Hidden/Internal-GUITextureClipText")
        return GUITextureShaderText("Hidden/Internal-GUITextureClipText", true, true);
    if (shaderName == "Hidden/Internal-GUITextureBlit")
        return GUITextureShaderText("Hidden/Internal-GUITextureBlit", false, false);
    if (shaderName == "Hidden/Internal-Halo")
        return OverlayShaderText("Hidden/Internal-Halo", "_HaloFalloff", "Cull Off ZWrite Off Blend One One", "vec4(c.rgb * t.a, t.a)");
    return std::string();
}

void BuiltinResources::MakeEmptyGlyphTexture(Texture2D& texture)
{
    DecodedImage image;
    image.width = image.height = 1;
    image.hasAlpha = true;
    // One pixel of four zero bytes, so its alpha, the channel the text shaders take coverage from,
    // is 0 and draws nothing.
    image.pixels.assign(4, 0);
    TextureSource::Fill(texture, image, kTexFormatAlpha8, false, "glyph texture");
}

bool BuiltinResources::Add(SerializedFileBuilder& file, std::vector<BuiltinResource>& made)
{
    // Entries the caller already had in made are kept and take part in the two passes over the
    // list further down.
    Maker maker{ file, made };
    // The numbers are the objects' local IDs in the file. They have to be unique across classes
    // here, because the shader lookup at the end compares nothing else.
    maker.AddShader(17, "Internal-ErrorShader", "Internal-ErrorShader.shader", "Hidden/InternalErrorShader", kBuiltinErrorShaderText);
    maker.AddShader(61, "Camera-DepthTexture", "Camera-DepthTexture.shader", "Hidden/Camera-DepthTexture", kDepthShader);
    // The normal is projected by dividing xy by (z + 1) * 1.7777 and moved into 0..1: (0, 0, 1)
    // becomes (0.5, 0.5), and (1, 0, 0) becomes about (0.78, 0.5). The depth is split into a
    // coarse part and 255 finer steps.
    maker.AddShader(62, "Camera-DepthNormalTexture", "Camera-DepthNormalTexture.shader", "Hidden/Camera-DepthNormalTexture", kDepthNormalShader);
    maker.AddShader(66, "Internal-BlitCopy", "Internal-BlitCopy.shader", "Hidden/BlitCopy", kBlitCopyShader);
    // Named locals keep the generated text alive while AddShader reads the pointer from c_str().
    const std::string lightingShader = LightVolumeResources::LightingShaderText();
    maker.AddShader(63, "Internal-PrePassLighting", "Internal-PrePassLighting.shader", "Hidden/Internal-PrePassLighting", lightingShader.c_str());
    const std::string collectShader = LightVolumeResources::CollectShadowsShaderText();
    maker.AddShader(64, "Internal-PrePassCollectShadows", "Internal-PrePassCollectShadows.shader", "Hidden/Internal-PrePassCollectShadows",
                    collectShader.c_str());
    const std::string blurShader = LightVolumeResources::ShadowBlurShaderText();
    maker.AddShader(60, "Shadow-ScreenBlur", "Shadow-ScreenBlur.shader", "Hidden/Shadow-ScreenBlur", blurShader.c_str());
    const std::string rotatedBlurShader = LightVolumeResources::ShadowBlurRotatedShaderText();
    maker.AddShader(67, "Shadow-ScreenBlurRotated", "Shadow-ScreenBlurRotated.shader", "Hidden/Shadow-ScreenBlurRotated", rotatedBlurShader.c_str());
    const std::string combineShader = LightVolumeResources::CombineDepthNormalsShaderText();
    maker.AddShader(65, "Internal-CombineDepthNormals", "Internal-CombineDepthNormals.shader", "Hidden/Internal-CombineDepthNormals",
                    combineShader.c_str());
    // GUI textures: their colour 0.5 shows the texture as it is.
    maker.AddShader(9002, "Internal-GUITexture", "Internal-GUITexture.shader", "Hidden/Internal-GUITexture",
                    BuiltinResources::OverlayShader("Hidden/Internal-GUITexture").c_str());
    maker.AddShader(9000, "Internal-GUITextureClip", "Internal-GUITextureClip.shader", "Hidden/Internal-GUITextureClip",
                    BuiltinResources::OverlayShader("Hidden/Internal-GUITextureClip").c_str());
    maker.AddShader(9001, "Internal-GUITextureClipText", "Internal-GUITextureClipText.shader", "Hidden/Internal-GUITextureClipText",
                    BuiltinResources::OverlayShader("Hidden/Internal-GUITextureClipText").c_str());
    maker.AddShader(9003, "Internal-GUITextureBlit", "Internal-GUITextureBlit.shader", "Hidden/Internal-GUITextureBlit",
                    BuiltinResources::OverlayShader("Hidden/Internal-GUITextureBlit").c_str());
    maker.AddShader(102, "Internal-Flare", "Internal-Flare.shader", "Hidden/Internal-Flare", BuiltinResources::OverlayShader("Hidden/Internal-Flare").c_str());
    maker.AddShader(105, "Internal-Halo", "Internal-Halo.shader", "Hidden/Internal-Halo", BuiltinResources::OverlayShader("Hidden/Internal-Halo").c_str());

    // Terrains look their shaders up by name; "Diffuse" also draws their base map.
    maker.AddShader(30000, "Diffuse", "Diffuse.shader", "Diffuse", BuiltinResources::TerrainShader("Diffuse").c_str());
    // The name appears twice: once as the registered shader name that dependencies are matched by,
    // once to fetch the text. Both have to be the same string.
    maker.AddShader(30001, "TerrainSplatFirstPass", "TerrainSplatFirstPass.shader", "Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass",
                    BuiltinResources::TerrainShader("Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass").c_str());
    maker.AddShader(30002, "TerrainSplatAddPass", "TerrainSplatAddPass.shader", "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass",
                    BuiltinResources::TerrainShader("Hidden/TerrainEngine/Splatmap/Lightmap-AddPass").c_str());
    maker.AddShader(30003, "TerrainDetailBillboard", "TerrainDetailBillboard.shader", "Hidden/TerrainEngine/Details/BillboardWavingDoublePass",
                    BuiltinResources::TerrainShader("Hidden/TerrainEngine/Details/BillboardWavingDoublePass").c_str());
    maker.AddShader(30004, "TerrainDetailVertexlit", "TerrainDetailVertexlit.shader", "Hidden/TerrainEngine/Details/Vertexlit",
                    BuiltinResources::TerrainShader("Hidden/TerrainEngine/Details/Vertexlit").c_str());
    maker.AddShader(30005, "TerrainDetailGrass", "TerrainDetailGrass.shader", "Hidden/TerrainEngine/Details/WavingDoublePass",
                    BuiltinResources::TerrainShader("Hidden/TerrainEngine/Details/WavingDoublePass").c_str());
    maker.AddShader(30006, "TerrainBillboardTree", "TerrainBillboardTree.shader", "Hidden/TerrainEngine/BillboardTree",
                    BuiltinResources::TerrainShader("Hidden/TerrainEngine/BillboardTree").c_str());
    maker.AddShader(30007, "TerrainTree", "TerrainTree.shader", "Nature/Terrain Tree", BuiltinResources::TerrainShader("Nature/Terrain Tree").c_str());
    maker.AddShader(30008, "TerrainTreeBillboardImage", "TerrainTreeBillboardImage.shader", "Hidden/TerrainEngine/TreeBillboardImage",
                    BuiltinResources::TerrainShader("Hidden/TerrainEngine/TreeBillboardImage").c_str());

    // The pixels are filled in only if the file accepted the object; a refusal is already noted in
    // ok.
    if (Object* cookie = maker.Add(kClassID_Texture2D, 10001, "Soft", "Soft.psd"))
        MakeSoftCookie(*static_cast<Texture2D*>(cookie));

    // Material, font and texture are listed under the same table name, so the name alone does not
    // tell them apart; the class ID does. The material stays without a shader until the end of
    // this function.
    Object* fontMaterial = maker.Add(kClassID_Material, 10100, "Font Material", "Arial.ttf");
    maker.AddShader(10101, "Font", "Font.shader", "Text/Font", kFontShader);
    Object* font = maker.Add(kClassID_Font, 10102, "Arial", "Arial.ttf");
    Object* fontTexture = maker.Add(kClassID_Texture2D, 10103, "Font Texture", "Arial.ttf");
    if (font != nullptr)
    {
        // fontTexture is passed on even when it could not be added, so it may be null here.
        PlayerDataBuilder::MakeDefaultFont(*static_cast<Font*>(font), fontTexture);
        // The link is made by instance ID, so the material need not be complete yet.
        if (fontMaterial != nullptr)
            static_cast<Font*>(font)->SetDefaultMaterial(PPtr<Duroz::Material>::FromInstanceID(fontMaterial->GetInstanceID()));
    }
    // After the font, which makes its texture anew when its face is set.
    if (fontTexture != nullptr)
        MakeEmptyGlyphTexture(*static_cast<Texture2D*>(fontTexture));

    // The geometry is built first and handed over whole. A mesh that fails leaves the ones after
    // it unaffected.
    maker.AddMesh(10202, "Cube", "Cube.fbx", MakeCube());
    maker.AddMesh(10206, "Cylinder", "New-Cylinder.fbx", MakeCylinder());
    maker.AddMesh(10207, "Sphere", "New-Sphere.fbx", MakeSphere());
    maker.AddMesh(10208, "Capsule", "New-Capsule.fbx", MakeCapsule());
    maker.AddMesh(10209, "Plane", "New-Plane.fbx", MakePlane());
    maker.AddMesh(10210, "Quad", "Quad.fbx", MakeQuad());
    maker.AddMesh(10211, "icosphere", "icosphere.fbx", LightVolumeResources::MakeIcosphere());
    maker.AddMesh(10212, "icosahedron", "icosahedron.fbx", LightVolumeResources::MakeIcosahedron());
    maker.AddMesh(10213, "pyramid", "pyramid.fbx", LightVolumeResources::MakePyramid());

    // Sprite renderers added at run time draw with the engine's own sprite shader.
    maker.AddShader(10753, "Sprites-Default", "Sprites-Default.shader", "Sprites/Default", kDefaultSpriteShaderText);
    // Kept for the end of the function, where it is given the sprite shader added just above.
    Object* spriteMaterial = maker.Add(kClassID_Material, 10754, "Sprites-Default", "Sprites-Default.mat");

    // Each shader lists the built-in shaders it names (its dependencies): the player finds
    // them through this list only.
    for (const BuiltinResource& resource : made)
    {
        // This also protects the cast below, which is right for shader entries alone. The pass has
        // to come after the last AddShader, because a shader can name one added later:
        // "Nature/Terrain Tree" is added before its billboard image shader.
        if (resource.classID != kClassID_Shader)
            continue;
        Shader& shader = *static_cast<Shader*>(resource.object);
        ShaderSourceInfo info;
        try
        {
            // The script is parsed again from the object rather than from the texts above, which
            // lets one loop serve all shaders however their text came about.
            ShaderSource::Parse(std::string(shader.GetScript().c_str(), shader.GetScript().size()), resource.name, resource.name, info);
        }
        catch (const ContentError&)
        {
            // A shader whose text does not parse stays in the file without dependencies, and the
            // result becomes false.
            maker.ok = false;
            continue;
        }
        // The first splat pass, for instance, names its add pass and "Diffuse". A shader is not
        // linked to itself, and a name with no entry in made is passed over without an error, so a
        // misspelt one does not show in the result.
        for (const std::string& name : info.namedShaders)
            for (const BuiltinResource& named : made)
                if (named.classID == kClassID_Shader && named.shaderName == name && named.object != resource.object)
                    shader.GetDependencies().list.push_back(PPtr<Shader>::FromInstanceID(named.object->GetInstanceID()));
    }

    // The materials last: their shaders are complete by now.
    auto shaderOf = [&](int localID) -> Shader* {
        // Returns the first entry with this local ID, or null if adding it failed. The class is
        // not checked before the cast, so pass shader IDs only.
        for (const BuiltinResource& resource : made)
        {
            if (resource.localID == localID)
                return static_cast<Shader*>(resource.object);
        }
        return nullptr;
    };
    // 10101 is the local ID the "Text/Font" shader was added under above; the two numbers have to
    // change together.
    if (fontMaterial != nullptr)
        SetMainTexture(*static_cast<Duroz::Material*>(fontMaterial), shaderOf(10101), fontTexture);
    // No texture is set here, so _MainTex holds ID 0 in this material.
    if (spriteMaterial != nullptr)
        SetMainTexture(*static_cast<Duroz::Material*>(spriteMaterial), shaderOf(10753), nullptr);
    // False means that some object could not be added, stored or parsed. The file and the list
    // still hold whatever succeeded, so the caller decides whether to use them.
    return maker.ok;
}
