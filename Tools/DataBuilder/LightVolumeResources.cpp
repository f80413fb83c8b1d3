/*
 * Builds the meshes and shader texts for drawing lights as volumes or full-screen passes, all
 * computed in code with nothing read from disk. Sphere-like volumes start as an icosahedron, are
 * subdivided on the unit sphere, wound outwards, enlarged and then copied into a MeshGeometry; the
 * pyramid needs only the winding and the copy. Shader texts are joined from strings, with one GLSL
 * ES 2.0 and one 3.0 program for each variant. The full-screen shaders share one wrapper that
 * calls back for each dialect's program, while the lighting shader writes its own passes and
 * keyword variants. No state is kept between calls.
 */
#include "Tools/DataBuilder/LightVolumeResources.h"
#include <cmath>
#include <limits>
#include <map>
#include <utility>
#include <vector>

namespace
{
    // The corners are indices into the positions vector that travels with the faces, so positions
    // may be appended or scaled but not reordered while faces refer to them. The order of the
    // corners is the winding.
    struct Triangle
    {
        uint32_t a, b, c;
    };

    // Faces wound as the engine's meshes are: cross(b - a, c - a) points out of the solid.
    void Orient(const std::vector<Vector3f>& positions, std::vector<Triangle>& faces, const Vector3f& inside)
    {
        // The test compares each face's normal with the direction from the inside point to the
        // face's centre, so the solid must be convex and the point strictly within it. The
        // pyramid's face 0, 1, 2 has the cross product (0, 2, 2) and a centre offset of about (0,
        // -0.67, -0.08). Their dot product is -1.5, so the face becomes 0, 2, 1.
        for (Triangle& t : faces)
        {
            const Vector3f& a = positions[t.a];
            const Vector3f centre = (a + positions[t.b] + positions[t.c]) / 3.0f;
            if (Dot(Cross(positions[t.b] - a, positions[t.c] - a), centre - inside) < 0.0f)
                std::swap(t.b, t.c);
        }
    }

    // Vertices stay shared between faces, so each has one smooth normal pointing away from the
    // inside point rather than one per face. Indices are copied in the order given, so the faces
    // must be oriented before this call.
    MeshGeometry ToGeometry(const std::vector<Vector3f>& positions, const std::vector<Triangle>& faces, const Vector3f& inside)
    {
        MeshGeometry geometry;
        geometry.subMeshes.resize(1);
        for (const Vector3f& p : positions)
        {
            geometry.positions.push_back(p);
            const Vector3f out = p - inside;
            // A vertex lying on the inside point has no direction to normalise, so it gets a fixed
            // unit normal instead.
            geometry.normals.push_back(Magnitude(out) > 0.0f ? Normalize(out) : Vector3f(0, 0, -1));
            geometry.uv0.push_back(Vector2f(0, 0));
        }
        std::vector<uint32_t>& indices = geometry.subMeshes[0].indices;
        for (const Triangle& t : faces)
        {
            indices.push_back(t.a);
            indices.push_back(t.b);
            indices.push_back(t.c);
        }
        return geometry;
    }

    // Gives 12 vertices at distance 1 from the origin and 20 faces. The faces come from a search
    // over vertices, so their winding is arbitrary until Orient has run.
    void UnitIcosahedron(std::vector<Vector3f>& positions, std::vector<Triangle>& faces)
    {
        const float phi = (1.0f + std::sqrt(5.0f)) * 0.5f;
        const float raw[12][3] = { { -1, phi, 0 }, { 1, phi, 0 }, { -1, -phi, 0 }, { 1, -phi, 0 }, { 0, -1, phi }, { 0, 1, phi },
                                   { 0, -1, -phi }, { 0, 1, -phi }, { phi, 0, -1 }, { phi, 0, 1 }, { -phi, 0, -1 }, { -phi, 0, 1 } };
        positions.clear();
        for (const auto& p : raw)
            positions.push_back(Normalize(Vector3f(p[0], p[1], p[2])));
        // Neighbours are an edge apart: 2 before normalising.
        const float edge = Magnitude(positions[0] - positions[1]);
        // After normalising, an edge is about 1.051 long and the next larger distance between
        // vertices about 1.701, so the tolerance absorbs rounding without taking in a pair that is
        // no edge.
        auto adjacent = [&](uint32_t i, uint32_t j) { return std::fabs(Magnitude(positions[i] - positions[j]) - edge) < 1e-3f; };
        faces.clear();
        // With i < j < k each set of three vertices is tried once, so no face appears twice. On an
        // icosahedron three mutually adjacent vertices are always a face.
        for (uint32_t i = 0; i < 12; i++)
            for (uint32_t j = i + 1; j < 12; j++)
                for (uint32_t k = j + 1; k < 12; k++)
                    if (adjacent(i, j) && adjacent(j, k) && adjacent(i, k))
                        faces.push_back(Triangle{ i, j, k });
    }

    // Splits each face into four and pushes the new vertices out to the unit sphere. One round
    // takes 12 vertices and 20 faces to 42 and 80, since each of the 30 edges adds one vertex; the
    // next gives 162 and 320.
    void Subdivide(std::vector<Vector3f>& positions, std::vector<Triangle>& faces)
    {
        std::map<std::pair<uint32_t, uint32_t>, uint32_t> midpoints;
        auto midpoint = [&](uint32_t i, uint32_t j) {
            // Two neighbouring faces may run along their common edge in opposite directions.
            // Ordering the pair makes both find the same midpoint, so the mesh gets no duplicate
            // vertices along its edges.
            const std::pair<uint32_t, uint32_t> key(std::min(i, j), std::max(i, j));
            auto found = midpoints.find(key);
            if (found != midpoints.end())
                return found->second;
            positions.push_back(Normalize((positions[i] + positions[j]) * 0.5f));
            const uint32_t index = (uint32_t)positions.size() - 1;
            midpoints.emplace(key, index);
            return index;
        };
        std::vector<Triangle> finer;
        for (const Triangle& t : faces)
        {
            const uint32_t ab = midpoint(t.a, t.b), bc = midpoint(t.b, t.c), ca = midpoint(t.c, t.a);
            // The three corner triangles and the middle one all keep the winding of the face they
            // replace.
            finer.push_back(Triangle{ t.a, ab, ca });
            finer.push_back(Triangle{ t.b, bc, ab });
            finer.push_back(Triangle{ t.c, ca, bc });
            finer.push_back(Triangle{ ab, bc, ca });
        }
        faces.swap(finer);
    }

    // Scaled so that every face plane lies a little beyond distance 1: the volume then holds the
    // whole unit sphere of the light's range.
    void ScaleToInradius(std::vector<Vector3f>& positions, const std::vector<Triangle>& faces)
    {
        // The distance from the origin to a face's plane is taken as an absolute value, so the
        // winding does not matter here. No face plane may pass through the origin, as the least
        // distance is divided by below.
        float least = std::numeric_limits<float>::max();
        for (const Triangle& t : faces)
        {
            const Vector3f& a = positions[t.a];
            const Vector3f n = Normalize(Cross(positions[t.b] - a, positions[t.c] - a));
            least = std::min(least, std::fabs(Dot(n, a)));
        }
        // For the plain icosahedron the least distance is about 0.795, so the scale is about 1.26
        // and the vertices end up that far from the origin. The extra 0.001 keeps rounding from
        // putting a plane inside the unit sphere.
        const float scale = 1.001f / least;
        for (Vector3f& p : positions)
            p = p * scale;
    }

    MeshGeometry MakeSphereVolume(int subdivisions)
    {
        std::vector<Vector3f> positions;
        std::vector<Triangle> faces;
        UnitIcosahedron(positions, faces);
        for (int i = 0; i < subdivisions; i++)
            Subdivide(positions, faces);
        const Vector3f origin(0, 0, 0);
        Orient(positions, faces, origin);
        // Scaling has to follow the subdivision, because Subdivide normalises each new vertex to
        // length 1 and would mix two radii.
        ScaleToInradius(positions, faces);
        return ToGeometry(positions, faces, origin);
    }

    // The lighting shader's programs for one dialect, one light type and one pass.
    std::string LightingProgram(bool gles3, const char* lightType, bool shadows, bool hdr)
    {
        // Held as a std::string so that the comparisons below compare text and not pointers. Each
        // branch must declare l, the direction from the surface to the light, and atten; both are
        // used after the body is pasted into main, where uv, wpos and n already exist.
        const std::string type = lightType;
        std::string body;
        if (type == "DIRECTIONAL" || type == "DIRECTIONAL_COOKIE")
        {
            body = "  highp vec3 l = -_LightDir.xyz;\n  highp float atten = 1.0;\n";
            if (shadows)
                body += "  atten *= SAMPLE (_ShadowMapTexture, uv).x;\n";
        }
        else
        {
            // _LightPos.w acts as one over the squared range: with 0.01 the range is 10, and a
            // point 5 away gives 0.25. The point light's shadow test below looks up the cube map
            // along -t, from the light to the surface, and its 0.02 bias is a fraction of the
            // range. It spells out the lookup function because SAMPLE is texture2D in ES 2.0,
            // which cannot read a cube map.
            body = "  highp vec3 t = _LightPos.xyz - wpos;\n  highp vec3 l = normalize (t);\n"
                   "  highp float atten = Attenuation (dot (t, t) * _LightPos.w);\n";
            // The cube map holds the distance to the light over its range.
            if (shadows && type == "POINT")
                body += std::string("  highp float stored = ") + (gles3 ? "texture" : "textureCube") +
                        " (_ShadowMapTexture, -t).x;\n"
                        "  atten *= stored < length (t) * sqrt (_LightPos.w) - 0.02 ? _LightShadowData.x : 1.0;\n";
            if (type == "SPOT")
            {
                // The light matrix must give a negative w to points in front of the light. Points
                // with any other w get no light, so the projected texture does not show up again
                // behind the lamp.
                body += "  highp vec4 c = _LightMatrix0 * vec4 (wpos, 1.0);\n"
                        "  atten *= c.w < 0.0 ? SAMPLE (_LightTexture0, c.xy / c.w).w : 0.0;\n";
                // The position is divided by w because a spot light's shadow projection is a
                // perspective one. A shadowed point is multiplied by _LightShadowData.x, so that
                // value is the share of light left in shadow.
                if (shadows)
                    body += "  highp vec4 s = _World2Shadow * vec4 (wpos, 1.0);\n  highp vec3 p = s.xyz / s.w;\n"
                            "  atten *= SAMPLE (_ShadowMapTexture, p.xy).x < p.z ? _LightShadowData.x : 1.0;\n";
            }
        }
        // The output has to match the blend mode of its pass in LightingShaderText. Without HDR
        // the target is multiplied, and exp2 turns that into a sum: lights of 1 and 2 write 0.5
        // and 0.25, whose product 0.125 is exp2(-3). The alpha of 1 there, and of 0 in the
        // additive pass, leaves the target's alpha as it was.
        const std::string output = hdr ? "vec4 (light, 0.0)" : "exp2 (-vec4 (light, 0.0))";
        const std::string in = gles3 ? "in" : "varying";
        const std::string vertexIn = gles3 ? "in" : "attribute";
        const std::string vertexOut = gles3 ? "out" : "varying";
        // In GLSL ES 3.00 the version directive must come before everything else in the source, so
        // only the marker stands in front of it. One text serves both stages, told apart by VERTEX
        // and FRAGMENT.
        std::string text = gles3 ? "!!GLES3#version 300 es\n" : "!!GLES\n";
        // The screen position is passed on undivided and divided by w per pixel, since a volume's
        // faces lie at varying depth. A clip position with x and y of 0 and w of 2 gives 1 over 2,
        // the middle of the screen. _LightAsQuad chooses the ray: at 0 the vertex in view space
        // with z turned positive, at 1 the vertex normal, which a quad must then fill with its
        // corner rays.
        text += "#ifdef VERTEX\n" + vertexIn + " vec4 _glesVertex;\n" + vertexIn +
                " vec3 _glesNormal;\n"
                "uniform highp mat4 glstate_matrix_mvp;\nuniform highp mat4 glstate_matrix_modelview0;\nuniform highp float _LightAsQuad;\n" +
                vertexOut + " highp vec4 xlv_screen;\n" + vertexOut +
                " highp vec3 xlv_ray;\n"
                "void main ()\n{\n  highp vec4 p = glstate_matrix_mvp * _glesVertex;\n  gl_Position = p;\n"
                "  xlv_screen = vec4 ((p.xy + p.w) * 0.5, p.zw);\n"
                "  highp vec3 r = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3 (1.0, 1.0, -1.0);\n"
                "  xlv_ray = mix (r, _glesNormal, _LightAsQuad);\n}\n#endif\n";
        // The ray is stretched until its z equals the eye depth: ray (1, 2, 4) at depth 8 gives
        // the view position (2, 4, 8). Attenuation fades out from x = 0.64, which is 0.8 of the
        // range, and reaches 0 at x = 1, so a volume shows no edge where the light ends. Both of
        // its branches give 1/17 at 0.64. The shadow sampler is a cube only for shadowed POINT
        // programs and must agree with the lookup in the body.
        text += "#ifdef FRAGMENT\n#define SAMPLE " + std::string(gles3 ? "texture" : "texture2D") +
                "\n"
                "uniform highp vec4 _ZBufferParams;\nuniform highp mat4 _CameraToWorld;\nuniform highp vec4 _LightPos;\n"
                "uniform highp vec4 _LightDir;\nuniform highp vec4 _LightColor;\nuniform highp mat4 _LightMatrix0;\n"
                "uniform highp sampler2D _CameraDepthTexture;\nuniform highp sampler2D _CameraNormalsTexture;\nuniform sampler2D _LightTexture0;\n"
                "uniform " + (shadows && type == "POINT" ? "highp samplerCube" : "sampler2D") +
                " _ShadowMapTexture;\nuniform highp mat4 _World2Shadow;\nuniform highp vec4 _LightShadowData;\n" +
                in + " highp vec4 xlv_screen;\n" + in + " highp vec3 xlv_ray;\n" +
                (gles3 ? "out mediump vec4 _glesFragData;\n" : "") +
                "highp float Attenuation (highp float x)\n{\n  if (x > 1.0)\n    return 0.0;\n  highp float a = 1.0 / (1.0 + 25.0 * x);\n"
                "  return x < 0.64 ? a : a * (1.0 - (x - 0.64) / 0.36);\n}\n"
                "void main ()\n{\n  highp vec2 uv = xlv_screen.xy / xlv_screen.w;\n  highp float z = SAMPLE (_CameraDepthTexture, uv).x;\n"
                "  highp float depth = 1.0 / (_ZBufferParams.z * z + _ZBufferParams.w);\n"
                "  highp vec3 vpos = xlv_ray * (depth / xlv_ray.z);\n  highp vec3 wpos = (_CameraToWorld * vec4 (vpos, 1.0)).xyz;\n"
                "  highp vec3 n = normalize (SAMPLE (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);\n" +
                body +
                "  highp vec3 light = _LightColor.rgb * (max (0.0, dot (n, l)) * atten);\n  " + (gles3 ? "_glesFragData" : "gl_FragData[0]") +
                " = " + output + ";\n}\n#endif\n";
        return text;
    }

    // The words a program's text differs in between GL ES 2.0 and 3.0.
    struct ShaderDialect
    {
        // ScreenPassShaderText fills these by position, so a new or moved field must be changed in
        // both of its initialisers. The flag is for what a word cannot express, such as the output
        // declaration that only ES 3.0 has.
        bool gles3;
        std::string vertexIn, out, in, sample, fragData;
    };

    // A one-pass full-screen shader (no depth test or writes, both faces drawn) with a program
    // for each device: program(dialect) gives its text.
    template<class Program>
    std::string ScreenPassShaderText(const char* name, const char* texture, const Program& program)
    {
        std::string text = std::string("Shader \"") + name + "\" {\nProperties {\n " + texture + " (\"\", 2D) = \"white\" {}\n}\n" +
                           "SubShader {\n Pass {\n  ZTest Always Cull Off ZWrite Off Fog { Mode Off }\n  Program \"vp\" {\n";
        for (int gles3 = 0; gles3 < 2; gles3++)
        {
            const ShaderDialect dialect = gles3 ? ShaderDialect{ true, "in", "out", "in", "texture", "_glesFragData" }
                                                : ShaderDialect{ false, "attribute", "varying", "varying", "texture2D", "gl_FragData[0]" };
            const std::string header = gles3 ? "!!GLES3#version 300 es\n" : "!!GLES\n";
            // The program's text stands between double quotes, so the callback must not put a
            // double quote into it.
            text += std::string("   SubProgram \"") + (gles3 ? "gles3" : "gles") + " \" { \"" + header + program(dialect) + "\" }\n";
        }
        text += "  }\n }\n}\n}\n";
        return text;
    }

    // The blit quad's vertex program: positions through the device's matrices, the texture
    // coordinates as they are.
    std::string ScreenQuadVertexProgram(const ShaderDialect& d)
    {
        // Only the vertex stage is written here. The caller appends its own FRAGMENT section,
        // which must declare the same highp vec2 uv for the two stages to link.
        return "#ifdef VERTEX\n" + d.vertexIn + " vec4 _glesVertex;\n" + d.vertexIn + " vec4 _glesMultiTexCoord0;\n" +
               "uniform highp mat4 glstate_matrix_mvp;\n" + d.out + " highp vec2 uv;\n" +
               "void main ()\n{\n  uv = _glesMultiTexCoord0.xy;\n  gl_Position = glstate_matrix_mvp * _glesVertex;\n}\n#endif\n";
    }

    // The rotated form turns the offsets by an angle of its own at each pixel, so that the
    // pattern's regular steps become noise.
    std::string BlurShaderText(const char* name, bool rotated)
    {
        return ScreenPassShaderText(name, "_MainTex", [rotated](const ShaderDialect& d) {
            std::string program = ScreenQuadVertexProgram(d);
            program += "#ifdef FRAGMENT\nuniform sampler2D _MainTex;\n";
            for (int k = 0; k < 8; k++)
                program += "uniform highp vec4 _BlurOffsets" + std::to_string(k) + ";\n";
            program += d.in + " highp vec2 uv;\n" + (d.gles3 ? "out mediump vec4 _glesFragData;\n" : "");
            program += "void main ()\n{\n  highp float s = " + d.sample + " (_MainTex, uv).x;\n";
            // The angle is a hash of the pixel's position scaled to a full turn, so it is the same
            // for that pixel in every frame. The matrix is a pure rotation: the offsets change
            // direction but keep their length, and the blur keeps its radius.
            if (rotated)
                program += "  highp float a = fract (sin (dot (gl_FragCoord.xy, vec2 (12.9898, 78.233))) * 43758.5453) * 6.2831853;\n"
                           "  highp mat2 turn = mat2 (cos (a), sin (a), -sin (a), cos (a));\n";
            for (int k = 0; k < 8; k++)
            {
                const std::string offset = "_BlurOffsets" + std::to_string(k) + ".xy";
                program += "  s += " + d.sample + " (_MainTex, uv + " + (rotated ? "turn * " + offset : offset) + ").x;\n";
            }
            // The centre and the eight offset samples weigh the same, so dividing by nine leaves
            // an evenly lit area unchanged. The result goes to all four channels.
            return program + "  " + d.fragData + " = vec4 (s / 9.0);\n}\n#endif\n";
        });
    }
}

namespace LightVolumeResources
{
    std::string LightingShaderText()
    {
        // Directional lights also with their screen-space shadows, spot and point lights with their maps.
        const struct
        {
            const char* type;
            // Null means no shadow keyword. LightingProgram is told only whether there is one and
            // works out the kind of shadow from the type, so a new shadowed type also needs its
            // own case there.
            const char* shadows;
        } variants[] = { { "DIRECTIONAL", nullptr }, { "DIRECTIONAL", "SHADOWS_SCREEN" }, { "DIRECTIONAL_COOKIE", nullptr },
                         { "DIRECTIONAL_COOKIE", "SHADOWS_SCREEN" }, { "POINT", nullptr }, { "POINT_COOKIE", nullptr },
                         { "POINT", "SHADOWS_CUBE" }, { "SPOT", nullptr }, { "SPOT", "SHADOWS_DEPTH" } };
        std::string text = "Shader \"Hidden/Internal-PrePassLighting\" {\nProperties {\n _LightTexture0 (\"\", any) = \"\" {}\n"
                           " _LightTextureB0 (\"\", 2D) = \"white\" {}\n _ShadowMapTexture (\"\", any) = \"\" {}\n}\nSubShader {\n";
        // Pass 0 multiplies encoded light into the target and pass 1 adds plain light. Each pass
        // holds the nine variants in both dialects, 18 programs.
        for (int pass = 0; pass < 2; pass++)
        {
            const bool hdr = pass == 1;
            text += std::string(" Pass {\n  ZWrite Off Fog { Mode Off }\n  ") + (hdr ? "Blend One One" : "Blend DstColor Zero") + "\n  Program \"vp\" {\n";
            for (const auto& v : variants)
            {
                for (int dialect = 0; dialect < 2; dialect++)
                {
                    text += std::string("   SubProgram \"") + (dialect == 1 ? "gles3" : "gles") + " \" { Keywords { \"" + v.type + "\"" +
                            (v.shadows != nullptr ? std::string(" \"") + v.shadows + "\"" : std::string()) + " } \"" +
                            LightingProgram(dialect == 1, v.type, v.shadows != nullptr, hdr) + "\" }\n";
                }
            }
            text += "  }\n }\n";
        }
        text += "}\n}\n";
        return text;
    }

    std::string CollectShadowsShaderText()
    {
        // The vertex normal carries the ray to the far plane, so multiplying it by the linear 0 to
        // 1 depth gives the view position; 0.5 is half way along. The shadow coordinates are used
        // without dividing by w, unlike the spot light's, so _World2Shadow must be affine here.
        // The pass writes 1 for lit pixels and _LightShadowData.x for shadowed ones.
        return ScreenPassShaderText("Hidden/Internal-PrePassCollectShadows", "_ShadowMapTexture", [](const ShaderDialect& d) {
            return "#ifdef VERTEX\n" + d.vertexIn + " vec4 _glesVertex;\n" + d.vertexIn + " vec3 _glesNormal;\n" + d.vertexIn +
                   " vec4 _glesMultiTexCoord0;\nuniform highp mat4 glstate_matrix_mvp;\n" + d.out + " highp vec2 xlv_uv;\n" + d.out +
                   " highp vec3 xlv_ray;\n"
                   "void main ()\n{\n  gl_Position = glstate_matrix_mvp * _glesVertex;\n  xlv_uv = _glesMultiTexCoord0.xy;\n  xlv_ray = _glesNormal;\n}\n"
                   "#endif\n#ifdef FRAGMENT\n#define SAMPLE " +
                   d.sample +
                   "\nuniform highp vec4 _ZBufferParams;\nuniform highp mat4 _CameraToWorld;\nuniform highp mat4 _World2Shadow;\n"
                   "uniform highp vec4 _LightShadowData;\nuniform highp sampler2D _CameraDepthTexture;\nuniform highp sampler2D _ShadowMapTexture;\n" +
                   d.in + " highp vec2 xlv_uv;\n" + d.in + " highp vec3 xlv_ray;\n" + (d.gles3 ? "out mediump vec4 _glesFragData;\n" : "") +
                   "void main ()\n{\n  highp float z = SAMPLE (_CameraDepthTexture, xlv_uv).x;\n"
                   "  highp float depth01 = 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y);\n"
                   "  highp vec4 wpos = _CameraToWorld * vec4 (xlv_ray * depth01, 1.0);\n  highp vec4 c = _World2Shadow * wpos;\n"
                   "  highp float shadow = SAMPLE (_ShadowMapTexture, c.xy).x < c.z ? _LightShadowData.x : 1.0;\n  " +
                   d.fragData + " = vec4 (shadow);\n}\n#endif\n";
        });
    }

    std::string ShadowBlurShaderText() { return BlurShaderText("Hidden/Shadow-ScreenBlur", false); }

    std::string ShadowBlurRotatedShaderText() { return BlurShaderText("Hidden/Shadow-ScreenBlurRotated", true); }

    std::string CombineDepthNormalsShaderText()
    {
        // The normal is transformed with w = 0 so that the camera's position does not shift it,
        // then projected onto a plane: one facing the eye, (0, 0, 1), gives (0.5, 0.5). Depth is
        // split over two channels and read back as x + y / 255: 0.5 becomes 127/255 and 0.5. The
        // split holds only below 1, where fract would wrap to 0, the nearest depth, so the far
        // plane gets its own value.
        return ScreenPassShaderText("Hidden/Internal-CombineDepthNormals", "_CameraNormalsTexture", [](const ShaderDialect& d) {
            return ScreenQuadVertexProgram(d) + "#ifdef FRAGMENT\n#define SAMPLE " + d.sample +
                   "\nuniform highp vec4 _ZBufferParams;\nuniform highp mat4 _WorldToCamera;\n"
                   "uniform highp sampler2D _CameraDepthTexture;\nuniform sampler2D _CameraNormalsTexture;\n" +
                   d.in + " highp vec2 uv;\n" + (d.gles3 ? "out mediump vec4 _glesFragData;\n" : "") +
                   "void main ()\n{\n  highp float depth = 1.0 / (_ZBufferParams.x * SAMPLE (_CameraDepthTexture, uv).x + _ZBufferParams.y);\n"
                   // World normals into the view space the depth-normals shader writes (looking down -z).
                   "  highp vec3 world = SAMPLE (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0;\n"
                   "  highp vec3 n = normalize ((_WorldToCamera * vec4 (world, 0.0)).xyz * vec3 (1.0, 1.0, -1.0));\n"
                   "  highp vec2 plane = n.xy / ((n.z + 1.0) * 1.7777) * 0.5 + 0.5;\n"
                   "  highp vec2 bits = fract (vec2 (1.0, 255.0) * depth);\n  bits.x -= bits.y / 255.0;\n"
                   // Where nothing was drawn: the clear value, a normal facing the eye at the far plane.
                   "  " + d.fragData + " = depth >= 1.0 ? vec4 (0.5, 0.5, 1.0, 1.0) : vec4 (plane, bits);\n}\n#endif\n";
        });
    }

    MeshGeometry MakeIcosahedron() { return MakeSphereVolume(0); }

    // The 320 faces follow the sphere much more closely than the icosahedron's 20, so less is
    // drawn outside the light's range at the price of more vertices.
    MeshGeometry MakeIcosphere() { return MakeSphereVolume(2); }

    MeshGeometry MakePyramid()
    {
        // The apex is at the origin and the square base at z = 1, reaching 1 to each side, so the
        // sides open at 45 degrees. The last two faces close the base. ScaleToInradius cannot be
        // used on this shape, since the side planes pass through the origin and their distance is
        // 0.
        const std::vector<Vector3f> positions = { Vector3f(0, 0, 0), Vector3f(-1, -1, 1), Vector3f(1, -1, 1), Vector3f(1, 1, 1), Vector3f(-1, 1, 1) };
        std::vector<Triangle> faces = { { 0, 1, 2 }, { 0, 2, 3 }, { 0, 3, 4 }, { 0, 4, 1 }, { 1, 2, 3 }, { 1, 3, 4 } };
        // The apex would not do as the inside point: it lies in all four side planes, so Orient's
        // test would give 0 for them, and its own normal would have no direction.
        const Vector3f inside(0, 0, 0.75f);
        Orient(positions, faces, inside);
        return ToGeometry(positions, faces, inside);
    }

    // The distance is signed here, unlike in ScaleToInradius, so a face wound inwards around the
    // origin gives a negative result. The sphere volumes give about 1.001 and the pyramid about 0.
    // Geometry without a triangle gives the largest float.
    float Inradius(const MeshGeometry& geometry)
    {
        float least = std::numeric_limits<float>::max();
        for (const MeshGeometry::SubMeshIndices& sub : geometry.subMeshes)
        {
            // Adding 2 to i, rather than taking 2 from the unsigned size, keeps an empty sub-mesh
            // from wrapping round, and an incomplete last triangle is left out.
            for (size_t i = 0; i + 2 < sub.indices.size(); i += 3)
            {
                const Vector3f& a = geometry.positions[sub.indices[i]];
                const Vector3f n = Normalize(Cross(geometry.positions[sub.indices[i + 1]] - a, geometry.positions[sub.indices[i + 2]] - a));
                least = std::min(least, Dot(n, a));
            }
        }
        return least;
    }
}
