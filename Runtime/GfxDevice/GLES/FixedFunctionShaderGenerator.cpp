/*
 * Writes the GLSL ES text of a vertex and a fragment shader from a fixed-function key; nothing is
 * compiled here. The vertex text transforms, lights and fogs each vertex, and the fragment text
 * runs the texture stages one after another by decoding packed combiner words into expressions.
 * The two texts meet in their varyings, whose names and types must agree. The reduced member sets
 * at the top serve as cache keys, so they have to cover whatever the matching generator reads.
 */
#include "Runtime/GfxDevice/GLES/FixedFunctionShaderGenerator.h"

#include <cstdio>
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

// Only the four fields reset below become zero; the rest keep all bits set. Stage and light
// counts, fog mode, alpha function and combiners therefore need values before a shader is
// generated.
void FixedFunctionKey::Clear()
{
    std::memset(this, 0xFF, sizeof(*this));
    std::memset(texGenModes, 0, sizeof(texGenModes));
    textureMatrixFlags = 0;
    cubeStages = 0;
    flags = 0;
}

// Zeroing first also fixes the bytes no member covers, so equal members mean equal bytes.
// Combiners and alpha function are left out because the vertex text does not depend on them; keys
// differing only there share a shader.
FixedFunctionVertexMembers::FixedFunctionVertexMembers(const FixedFunctionKey& key)
{
    std::memset(this, 0, sizeof(*this));
    std::memcpy(texGenModes, key.texGenModes, sizeof(texGenModes));
    lightTypes = key.lightTypes;
    textureMatrixFlags = key.textureMatrixFlags;
    flags = key.flags;
    stageCount = key.stageCount;
    cubeStages = key.cubeStages;
    lightCount = key.lightCount;
    fogMode = key.fogMode;
}

// Flags, lights and matrix flags are left out, as they affect only the vertex text. Texture
// generation and cube bits stay because they decide the type of the varyings. The text depends
// only on whether fogMode is above 0, but the exact mode is kept, so modes 1 and 2 get separate
// shaders.
FixedFunctionFragmentMembers::FixedFunctionFragmentMembers(const FixedFunctionKey& key)
{
    std::memset(this, 0, sizeof(*this));
    std::memcpy(colorCombiners, key.colorCombiners, sizeof(colorCombiners));
    std::memcpy(alphaCombiners, key.alphaCombiners, sizeof(alphaCombiners));
    std::memcpy(texGenModes, key.texGenModes, sizeof(texGenModes));
    stageCount = key.stageCount;
    cubeStages = key.cubeStages;
    fogMode = key.fogMode;
    alphaFunction = key.alphaFunction;
}

namespace
{
    core::string Num(int n)
    {
        char buffer[16];
        std::snprintf(buffer, sizeof(buffer), "%d", n);
        return core::string(buffer);
    }

    // Clamped because the count is used to index the key's per-stage arrays.
    int StageCount(const FixedFunctionKey& key)
    {
        return key.stageCount > (int)kFixedFunctionStages ? (int)kFixedFunctionStages : (int)key.stageCount;
    }

    // Without the lighting flag the stored count is ignored, so a leftover value adds no light
    // code. The count is not clamped here; the loop that writes the light calls has its own limit.
    int LightCount(const FixedFunctionKey& key)
    {
        return (key.flags & kFFLighting) ? key.lightCount : 0;
    }

    // Both generators call this, which keeps the declarations in step. The cube test comes first,
    // so a cube stage is vec3 whatever its mode. Mode 2 passes all four components under another
    // name, because its divide by w happens per pixel: stage 1 gives "highp vec4
    // v_texGenObjCoord1".
    void WriteTexCoordVarying(core::string& out, const FixedFunctionKey& key, int n, const char* var)
    {
        out += var;
        if (key.IsCube(n))
            out += "highp vec3 v_texCoord";
        else if (key.texGenModes[n] == 2)
            out += "highp vec4 v_texGenObjCoord";
        else
            out += "mediump vec2 v_texCoord";
        out += Num(n) + ";\n";
    }

    // Indexed by part: 0 is RGBA, 1 is RGB and 2 is alpha alone.
    const char* kTypes[3] = { "vec4", "vec3", "float" };
}

// Modifier 0 reads the colour, 1 the alpha, 2 and 3 one minus those. Part 1, modifier 3 and the
// texture source give "(vec4(1.0) - texture).aaa"; the brackets make the swizzle apply to the
// whole difference.
void WriteCombinerSource(core::string& out, int stage, int part, int modifier, int source)
{
    out += "(";
    if (modifier == 2 || modifier == 3)
        out += "vec4(1.0) - ";
    switch (source)
    {
        case ffcombiner::kSourcePrev: out += "prev"; break;
        case ffcombiner::kSourceTexture: out += "texture"; break;
        case ffcombiner::kSourceConstant: out += "_glesTextureEnvColor" + Num(stage); break;
        case ffcombiner::kSourceVertexColor: out += "v_color"; break;
        default:
            PrintToConsole("Error: Unsupported combiner source %d\n", source);
            out += "vec4(1.0)";
            break;
    }
    out += ")";
    // Modifiers beyond 3 (operand C's encoding gives 5 and 7) use the plain source, still cut to
    // the part's width so that the expression's types agree.
    const bool alpha = modifier == 1 || modifier == 3;
    // In the alpha part, colour and alpha modifiers read the same component, so only the "one
    // minus" half of the modifier matters.
    if (part == 2)
        out += ".a";
    else if (part == 1)
        out += alpha ? ".aaa" : ".rgb";
    else
        out += alpha ? ".aaaa" : ".rgba";
}

// Bits 0-1 hold source B, 2-7 its modifier, 16-17 source A, 18-23 its modifier and 24-31 the
// scale. Bit 15 marks a three-operand word. For example, 0x02040001 means scale 2, A from source 0
// with modifier 1, operation 0, and B from source 1 unmodified.
void WriteCombinerExpression(core::string& out, int stage, uint32_t word, int part)
{
    const int sourceB = word & 3;
    const int modB = (word >> 2) & 0x3F;
    const int sourceA = (word >> 16) & 3;
    const int modA = (word >> 18) & 0x3F;
    const int scale = (word >> 24) & 0xFF;
    const bool extended = (word & 0x8000u) != 0;
    // A plain word keeps its operation in bits 8-14. An extended word uses only bits 13-14, as the
    // lower ones hold operand C. The two number ranges overlap, so an operation means nothing
    // without the extended flag.
    int op = extended ? (int)((word >> 13) & 3) : (int)((word >> 8) & 0x7F);
    if (extended && op == 2)
    {
        ErrorString("Combiner function not supported by OpenGLES, defaulting to LERP!");
        op = ffcombiner::kInterpolate;
    }
    const bool dot3 = !extended && (op == ffcombiner::kDot3 || op == ffcombiner::kDot3RGBA);
    // A dot3 result is a whole colour: it is written once as RGBA, never as alpha.
    if (dot3)
    {
        if (part == 2)
            return;
        // Widening the colour part to RGBA also overwrites alpha. A separate alpha combiner still
        // wins, because the fragment generator writes it after the colour.
        part = 0;
    }

    core::string a, b, c;
    WriteCombinerSource(a, stage, part, modA, sourceA);
    WriteCombinerSource(b, stage, part, modB, sourceB);
    const char* t = kTypes[part];

    core::string expression;
    if (extended)
    {
        const int sourceC = (word >> 8) & 3;
        // The two bits 0, 1, 2, 3 become modifiers 1, 3, 5, 7: alpha, one minus alpha, and the
        // plain source for the last two.
        const int modC = (int)((word >> 11) & 3) * 2 + 1;
        if (op == ffcombiner::kInterpolate)
        {
            // The blend factor is always a single alpha value, even for a colour part. mix(b, a,
            // c) gives B at factor 0 and A at factor 1, hence the swapped order.
            WriteCombinerSource(c, stage, 2, modC, sourceC);
            expression = "mix(" + b + ", " + a + ", " + c + ")";
        }
        else
        {
            // Here C has the width of the part. Whatever is not multiply-add is written as A * C -
            // B.
            WriteCombinerSource(c, stage, part, modC, sourceC);
            expression = "(" + a + " * " + c + (op == ffcombiner::kMultiplyAdd ? " + " : " - ") + b + ")";
        }
    }
    else
    {
        // Sums and differences are bracketed so that the scale appended later multiplies the whole
        // result; a plain product does not need it.
        switch (op)
        {
            case ffcombiner::kReplace: expression = a; break;
            case ffcombiner::kModulate: expression = a + " * " + b; break;
            case ffcombiner::kAdd: expression = "(" + a + " + " + b + ")"; break;
            case ffcombiner::kAddSigned: expression = "(" + a + " + " + b + " - " + t + "(0.5)" + ")"; break;
            case ffcombiner::kSubtract: expression = "(" + a + " - " + b + ")"; break;
            case ffcombiner::kDot3:
            case ffcombiner::kDot3RGBA:
            {
                // The operands are written again as RGB, since a and b are four wide here.
                // Subtracting 0.5 and multiplying by 4 equals a dot product of vectors unpacked to
                // -1..1: for A = B = (0.5, 0.5, 1) it is 4 * 0.25 = 1.
                core::string aRGB, bRGB, aAlpha;
                WriteCombinerSource(aRGB, stage, 1, modA, sourceA);
                WriteCombinerSource(bRGB, stage, 1, modB, sourceB);
                if (op == ffcombiner::kDot3)
                {
                    // This variant takes its alpha from operand A; the other one puts the dot
                    // product in all four components.
                    WriteCombinerSource(aAlpha, stage, 2, modA, sourceA);
                    expression = "vec4(vec3(4.0 * dot(" + aRGB + " - vec3(0.5), " + bRGB + " - vec3(0.5))), " + aAlpha + ")";
                }
                else
                    expression = "vec4(4.0 * dot(" + aRGB + " - vec3(0.5), " + bRGB + " - vec3(0.5)))";
                break;
            }
            default:
                PrintToConsole("Error: Unsupported combiner operation %d\n", op);
                expression = core::string(t) + "(1.0)";
                break;
        }
    }

    out += "        color";
    if (part == 1)
        out += ".rgb";
    else if (part == 2)
        out += ".a";
    out += " = " + expression;
    // Scale 2 appends " * float(2.0)". Scale 0 is not special: it multiplies the result by zero.
    if (scale != 1)
        out += " * float(" + Num(scale) + ".0)";
    out += ";\n";
}

void GenerateFixedFunctionVertexShader(core::string& out, const FixedFunctionKey& key, int version)
{
    out.clear();
    // Below version 300 the older keywords are used and no #version line is written, which means
    // GLSL ES 1.00.
    const char* att = version >= 300 ? "in " : "attribute ";
    const char* var = version >= 300 ? "out " : "varying ";
    const bool ubo = GetGraphicsCaps().gles.hasUniformBuffers;
    // With uniform buffers the matrices go inside a block that carries the uniform keyword itself.
    const char* decl = ubo ? " " : "uniform ";
    const int stages = StageCount(key);
    const int lights = LightCount(key);
    // Point and spot lights need the eye position, and so does texture generation mode 4.
    // kFFAllLightsDirectional must be set only when every used light has type 1, or the light
    // calls would name an eyePosition that main never declares.
    bool eye = lights > 0 && !(key.flags & kFFAllLightsDirectional);
    for (int n = 0; n < stages; ++n)
        eye = eye || key.texGenModes[n] == 4;

    // GLSL ES 3 requires the version directive on the very first line, so it goes ahead of all
    // other text.
    if (version >= 300)
        out += "#version " + Num(version) + " es\n";
    if (ubo)
        out += "uniform _ffTransform {\n";
    out += core::string("    ") + decl + "highp mat4 glstate_matrix_mvp;\n";
    if (eye)
        out += core::string("    ") + decl + "highp mat4 glstate_matrix_modelview0;\n";
    if (ubo)
        out += "};\n";

    out += core::string(att) + "highp vec4 _glesVertex;\n";
    out += core::string(att) + "mediump vec3 _glesNormal;\n";
    if (key.flags & kFFUniformColor)
        out += "uniform lowp vec4 _glesFFColor;\n";
    else
        out += core::string(att) + "lowp vec4 _glesColor;\n";
    out += core::string(var) + "lowp vec4 v_color;\n";

    if (key.fogMode > 0)
    {
        out += "uniform highp vec4 _glesFogParams;\n";
        out += "uniform lowp vec4 _glesFogColor;\n";
        out += core::string(var) + "lowp vec4 _glesFogColorPreMul;\n";
        out += core::string(var) + "lowp vec4 _glesFogVar;\n";
    }

    for (int n = 0; n < stages; ++n)
    {
        out += core::string(att) + (key.NeedsTextureMatrix(n) ? "highp" : "mediump") + " vec4 _glesMultiTexCoord" + Num(n) + ";\n";
        WriteTexCoordVarying(out, key, n, var);
    }

    // Cube stages read their matrix whether or not it differs from identity.
    bool anyMatrix = false;
    // Found out in a pass of its own because a uniform block without members is not valid GLSL.
    for (int n = 0; n < stages; ++n)
        anyMatrix = anyMatrix || key.NeedsTextureMatrix(n) || key.IsCube(n);
    if (anyMatrix)
    {
        if (ubo)
            out += "uniform _ffUVTransform {\n";
        for (int n = 0; n < stages; ++n)
            if (key.NeedsTextureMatrix(n) || key.IsCube(n))
                out += core::string(decl) + "highp mat4 glstate_matrix_texture" + Num(n) + ";\n";
        if (ubo)
            out += "};\n";
    }

    // This text ends up both in computeLighting and in main, so vertexColor must exist in both;
    // the light helpers take it as a parameter for that reason.
    const char* diffuse = (key.flags & kFFColorMaterialAmbientDiffuse) ? "vertexColor" : "_glesFrontMaterial.diffuse";
    if (key.flags & kFFLighting)
    {
        out += "struct LightModelParameters {\n    vec4 ambient;\n};\n";
        out += "struct MaterialParameters {\n    vec4 emission;\n    vec4 ambient;\n    vec4 diffuse;\n    vec4 specular;\n    float shininess;\n};\n";
        out += "uniform LightModelParameters _glesLightModel;\n";
        out += "uniform MaterialParameters _glesFrontMaterial;\n";
        if (lights > 0)
        {
            out += "struct LightSourceParameters {\n    vec4 diffuse;\n    vec4 position;\n    vec3 spotDirection;\n    vec4 atten;\n};\n";
            out += "uniform vec4 glstate_lightmodel_ambient;\n";
            // Four sets are declared whatever the light count; main reads only those of the lights
            // it uses.
            for (int j = 0; j < 4; ++j)
            {
                out += "uniform vec4 duroz_LightColor" + Num(j) + ";\n";
                out += "uniform vec4 duroz_LightPosition" + Num(j) + ";\n";
                out += "uniform vec4 duroz_SpotDirection" + Num(j) + ";\n";
                out += "uniform vec4 duroz_LightAtten" + Num(j) + ";\n";
            }
            out += "uniform mat3 _glesNormalMatrix;\n";

            // Works on homogeneous points. With both w at 1 it is to - from; with to.w at 0 it
            // becomes to.xyz, a plain direction.
            out += "\nvec3 direction(vec4 from, vec4 to)\n{\n    return (to.xyz * from.w - from.xyz * to.w);\n}\n";

            out += "\nvec3 computeLighting(LightSourceParameters light, vec3 dirToLight, vec3 eyeNormal, vec4 vertexColor)\n{\n";
            out += "    float NdotL = max(dot(eyeNormal, dirToLight), 0.0);\n";
            out += core::string("    vec3 color = NdotL * ") + diffuse + ".rgb * light.diffuse.rgb;\n";
            // The half vector uses (0, 0, 1) as the direction to the viewer for all vertices. The
            // NdotL test keeps highlights off surfaces turned away from the light.
            if (key.flags & kFFSeparateSpecular)
            {
                out += "    if (NdotL > 0.0)\n    {\n";
                out += "        vec3 h = normalize(dirToLight + vec3(0.0, 0.0, 1.0));\n";
                out += "\t\tfloat HdotN = max(dot(eyeNormal, h), 0.0);\n";
                out += "        color += pow(HdotN, _glesFrontMaterial.shininess) * _glesFrontMaterial.specular.rgb * light.diffuse.rgb;\n";
                out += "    }\n";
            }
            out += "    return color;\n}\n";

            // The position is used as a direction without normalising, so the uniform has to hold
            // a unit vector pointing towards the light.
            out += "\nvec3 computeDirLight(LightSourceParameters light, vec3 eyeNormal, vec4 vertexColor)\n{\n";
            out += "    vec3 dirToLight = light.position.xyz;\n";
            out += "    return clamp(computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);\n}\n";

            // Shared by point and spot lights. The squared distance is taken before the vector is
            // normalised, because attenuation needs the real length: atten.z = 0.25 at distance 2
            // gives 1 / (1 + 0.25 * 4) = 0.5.
            const char* attenuation = "    vec3 dirToLight = direction(eyePosition, light.position);\n"
                                      "    float distSqr = dot(dirToLight, dirToLight);\n"
                                      "    float att = 1.0 / (1.0 + light.atten.z * distSqr);\n"
                                      "    dirToLight *= inversesqrt(distSqr);\n";
            out += "\nvec3 computePointLight(LightSourceParameters light, vec4 eyePosition, vec3 eyeNormal, vec4 vertexColor)\n{\n";
            out += attenuation;
            out += "    return clamp(att * computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);\n}\n";

            out += "\nvec3 computeSpotLight(LightSourceParameters light, vec4 eyePosition, vec3 eyeNormal, vec4 vertexColor)\n{\n";
            out += attenuation;
            out += "    float rho = max(dot(dirToLight, light.spotDirection), 0.0);\n";
            // The cone fades from 0 at cosine atten.x to 1 at atten.x + 1 / atten.y. With x = 0.5
            // and y = 4, a cosine of 0.625 gives 0.5, and 0.75 or more gives full light.
            out += "    float spotAtt = (rho - light.atten.x) * light.atten.y;\n";
            out += "    spotAtt = clamp(spotAtt, 0.0, 1.0);\n";
            out += "    return clamp(att * spotAtt * computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);\n}\n";
        }
    }

    out += "\nvoid main()\n{\n";
    out += "    gl_Position = glstate_matrix_mvp * _glesVertex;\n";
    // The point size is undefined for point primitives unless the vertex shader writes it.
    if (key.flags & kFFPoints)
        out += "    gl_PointSize = 1.0;\n";
    out += (key.flags & kFFUniformColor) ? "    vec4 vertexColor = _glesFFColor;\n" : "    vec4 vertexColor = _glesColor;\n";
    if (eye)
        out += "    highp vec4 eyePosition  = glstate_matrix_modelview0 * _glesVertex;\n";

    for (int n = 0; n < stages; ++n)
    {
        const core::string s = Num(n);
        const core::string m = "glstate_matrix_texture" + s;
        // The branches follow the same order as WriteTexCoordVarying, so each one assigns the
        // varying that was declared for the stage.
        if (key.IsCube(n))
        {
            out += "    v_texCoord" + s + " = vec3(" + m + " * _glesMultiTexCoord" + s + ");\n";
            if (key.texGenModes[n] == 4)
            {
                // The transformed coordinate serves as the normal and is then replaced by the
                // reflected eye vector. The inner braces let several stages each declare their own
                // n.
                out += "{\n    vec3 n = v_texCoord" + s + ".xyz;\n";
                out += "    v_texCoord" + s + " = reflect(eyePosition.xyz * eyePosition.w, n);\n}\n";
            }
        }
        else if (key.texGenModes[n] == 2)
            out += "    v_texGenObjCoord" + s + " = (" + m + " * _glesMultiTexCoord" + s + ").xyzw;\n";
        else if (key.NeedsTextureMatrix(n))
        {
            // The temporary lives in the scope of main, so its name carries the stage number. For
            // projected stages the divide by w is done here per vertex, unlike mode 2.
            out += "    vec4 tmpTexCoord" + s + " = (" + m + " * _glesMultiTexCoord" + s + ").xyzw;\n";
            out += "    v_texCoord" + s + " = tmpTexCoord" + s + (key.Projected(n) ? ".xy / tmpTexCoord" + s + ".w;\n" : core::string(".xy;\n"));
        }
        else
            out += "    v_texCoord" + s + " = _glesMultiTexCoord" + s + ".xy;\n";
    }

    // Alpha of the fog factor is forced to 1, so the fog colour adds nothing to alpha and the
    // fragment's alpha passes through unchanged.
    const char* exp2Line = "    _glesFogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _glesFogVar.a = 1.0;\n";
    // Mode 3 squares the scaled depth before the exponential, mode 2 does not, and mode 1 is
    // linear. With a scale of 0.5 at depth 4, mode 2 gives exp2(-2) = 0.25 and mode 3 gives
    // exp2(-4) = 0.0625.
    if (key.fogMode == 3)
    {
        out += "    float _patchFog = _glesFogParams.x * gl_Position.z;\n";
        out += "    _patchFog = _patchFog * _patchFog;\n";
        out += exp2Line;
    }
    else if (key.fogMode == 2)
    {
        out += "    float _patchFog = _glesFogParams.y * gl_Position.z;\n";
        out += exp2Line;
    }
    else if (key.fogMode == 1)
        out += "    _glesFogVar = vec4(clamp (_glesFogParams.z * gl_Position.z + _glesFogParams.w, 0.0, 1.0)); _glesFogVar.a = 1.0;\n";
    // The fog colour's share is worked out per vertex, leaving one multiply and one add per pixel.
    // A factor of 1 means no fog.
    if (key.fogMode > 0)
        out += "    _glesFogColorPreMul = _glesFogColor * (vec4(1.0)-_glesFogVar);\n";

    if (!(key.flags & kFFLighting))
        out += "    v_color = vertexColor;\n";
    else
    {
        const char* emission = (key.flags & kFFColorMaterialEmission) ? "vertexColor" : "_glesFrontMaterial.emission";
        const char* ambient = (key.flags & kFFColorMaterialAmbientDiffuse) ? "vertexColor" : "_glesFrontMaterial.ambient";
        // This base term needs no light, so a lit key with a light count of 0 still gets emission
        // plus ambient.
        out += core::string("    vec3 color        = ") + emission + ".rgb + " + ambient + ".rgb * _glesLightModel.ambient.rgb;\n";
        if (lights > 0)
        {
            out += "    vec3 eyeNormal    = normalize(_glesNormalMatrix * _glesNormal);\n";
            // The second limit holds back a count above the supported number of lights.
            for (int j = 0; j < lights && j < kFixedFunctionLights; ++j)
            {
                const core::string l = "light" + Num(j);
                // The separately named uniforms are copied into one struct, so the same helpers
                // serve every light.
                out += "    LightSourceParameters " + l + ";\n";
                out += "    " + l + ".diffuse = duroz_LightColor" + Num(j) + ";\n";
                out += "    " + l + ".position = duroz_LightPosition" + Num(j) + ";\n";
                out += "    " + l + ".spotDirection = duroz_SpotDirection" + Num(j) + ".xyz;\n";
                out += "    " + l + ".atten = duroz_LightAtten" + Num(j) + ";\n";
                const int type = key.LightType(j);
                // Type 0 is a spot light, 1 is directional, and any other value is treated as a
                // point light.
                if (type == 0)
                    out += "    color += computeSpotLight(" + l + ", eyePosition, eyeNormal, vertexColor);\n";
                else if (type == 1)
                    out += "    color += computeDirLight(" + l + ", eyeNormal, vertexColor);\n";
                else
                    out += "    color += computePointLight(" + l + ", eyePosition, eyeNormal, vertexColor);\n";
            }
        }
        // Alpha comes from the diffuse source alone; lights change only RGB.
        out += core::string("    float alpha = ") + diffuse + ".a;\n";
        out += "    v_color = vec4(color, alpha);\n";
    }
    out += "}\n";
}

void GenerateFixedFunctionFragmentShader(core::string& out, const FixedFunctionKey& key, int version)
{
    out.clear();
    const char* var = version >= 300 ? "in " : "varying ";
    const char* target = version >= 300 ? "_glesFragColor" : "gl_FragColor";
    const int stages = StageCount(key);
    const int alphaFunction = key.alphaFunction;
    // Functions 0 and 8 let every pixel through, so neither the reference uniform nor a discard is
    // written for them.
    const bool alphaTest = alphaFunction != 0 && alphaFunction != 8;

    if (version >= 300)
        out += "#version " + Num(version) + " es\n";
    out += core::string(var) + "lowp vec4 v_color;\n";
    if (alphaTest)
        out += "uniform lowp float _glesAlphaTestReference;\n";
    if (key.fogMode > 0)
    {
        out += core::string(var) + "lowp vec4 _glesFogColorPreMul;\n";
        out += core::string(var) + "lowp vec4 _glesFogVar;\n";
    }
    for (int n = 0; n < stages; ++n)
    {
        WriteTexCoordVarying(out, key, n, var);
        out += (key.IsCube(n) ? "uniform samplerCube u_sampler" : "uniform sampler2D u_sampler") + Num(n) + ";\n";
        out += "uniform lowp vec4 _glesTextureEnvColor" + Num(n) + ";\n";
    }
    if (version >= 300)
        out += "out lowp vec4 _glesFragColor;\n";
    // Starting from the vertex colour means a key with no stages outputs it directly.
    out += "\nvoid main()\n{\n    lowp vec4 color = v_color;\n";

    // Mode 2 stages divide by w per pixel and store the result under the usual v_texCoord name, so
    // the lookup below is the same for all stages. Cube stages are skipped because they already
    // have a varying of that name.
    for (int n = 0; n < stages; ++n)
        if (!key.IsCube(n) && key.texGenModes[n] == 2)
        {
            const core::string s = Num(n);
            out += "\thighp vec2 v_texCoord" + s + " = v_texGenObjCoord" + s + ".xy / v_texGenObjCoord" + s + ".w;\n";
        }

    for (int n = 0; n < stages; ++n)
    {
        const core::string s = Num(n);
        // Each stage gets its own braces because it declares texture and prev anew. From version
        // 300 on, the local also hides the built-in function texture, which has to be visible
        // again for the next stage's lookup.
        out += "    {\n        /* Combiner " + s + " */\n";
        const char* lookup = version >= 300 ? "texture" : (key.IsCube(n) ? "textureCube" : "texture2D");
        out += core::string("        lowp vec4 texture = ") + lookup + "(u_sampler" + s + ", v_texCoord" + s + ");\n";
        // A copy taken before color is assigned, so the alpha expression still reads the previous
        // stage's value after the colour expression has been written.
        out += core::string("        lowp vec4 prev = ") + (n > 0 ? "color" : "v_color") + ";\n";
        // Equal words need a single RGBA assignment. Otherwise colour must come before alpha,
        // since a dot3 colour writes all four components.
        if (key.colorCombiners[n] != key.alphaCombiners[n])
        {
            WriteCombinerExpression(out, n, key.colorCombiners[n], 1);
            WriteCombinerExpression(out, n, key.alphaCombiners[n], 2);
        }
        else
            WriteCombinerExpression(out, n, key.colorCombiners[n], 0);
        out += "    }\n";
    }

    if (key.fogMode > 0)
        out += core::string("    ") + target + " = color * _glesFogVar + _glesFogColorPreMul;\n";
    else
        out += core::string("    ") + target + " = color;\n";

    if (alphaTest)
    {
        // Indexed by alpha function and holding the opposite comparison, because the test discards
        // pixels that fail. Function 5 passes on greater, so it writes "color.a <=" in front of
        // the reference.
        static const char* kNegated[8] = { "", "", ">=", "!=", ">", "<=", "==", "<" };
        // Function 1 never passes, so the discard has no condition.
        if (alphaFunction == 1)
            out += "        discard;\n";
        else if (alphaFunction >= 2 && alphaFunction <= 7)
        {
            out += core::string("    if (color.a ") + kNegated[alphaFunction] + "_glesAlphaTestReference)\n";
            out += "        discard;\n";
        }
    }
    out += "}\n";
}
