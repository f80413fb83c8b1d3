#!/usr/bin/python3
"""Hand-laid serialized files for the reader's tests and the fuzzers' seed corpus.

The build writes every case to $DUROZ_BINARY_DIR/fixtures/serialized/, together with
manifest.json, which says for each case what a reader must make of it: the outcome, the
texts it must log, and the objects (with their fields) and externals the file holds.

The bytes are laid out here field by field, on purpose without the engine's writer, so that
a misreading of the format in the engine cannot pass its own tests.

    /usr/bin/python3 serialized_file_gen.py --out DIR [--case NAME ...] [--list]

The sections, in order: the texts the reader logs and the format's constants; field encoding
(the encoder, then the fields of every class the cases hold: game objects, transforms, cameras,
renderers, fonts, meshes, clips, materials, lights, sprites); the file layout (metadata and
whole files for each version and byte order); shared object sets; the cases (version 9
little-endian files by class, each case's own builders beside it, then other versions, byte
orders and offsets, then damaged headers, spans, tables and object data); the manifest's schema
and the command line.
"""

import argparse
import json
import math
import os
import struct
import sys

# Texts the reader logs; "%s" left in a manifest message is the path the test opened the
# file under (the path a test cannot know here).
MSG_CORRUPTED = "Failed to read file '%s' because it is corrupted."
MSG_BUILD_TARGET = (
    "The file can not be loaded because it was created for another build target that is not "
    "compatible with this platform.\nPlease make sure to build asset bundles using the build "
    "target platform that it is used by.\nFile's Build target is: %d\n")
MSG_INVALID_VERSION = ("Invalid serialized file version. File: \"%%s\". Expected version: 4.5.4p2. "
                       "Actual version: %s.")
MSG_TYPETREES = ("Serialized file contains typetrees but the target can't use them. "
                 "Will ignore typetrees.")
MSG_OUT_OF_BOUNDS = ("The file '%%s' is corrupted! Remove it and launch duroz again!\n"
                     "[Position out of bounds! %d %s %d]")
MSG_OUT_OF_BOUNDS_PREFIX = "The file '%s' is corrupted! Remove it and launch duroz again!"
MSG_MISMATCH = "Mismatched serialization in the builtin class '%s'. (Read %d bytes but expected %d bytes)"

ENGINE_VERSION = "4.5.4p2"
TARGET_PLATFORM = 9
OPTION_BUILTIN = 0x1000000

# ---------------------------------------------------------------------------------------------
# Field encoding: a field is (name, type, value); type names are those of the type trees, with
# template arguments spelled out ("vector<PPtr<Transform>>").

SCALARS = {
    "bool": "?", "UInt8": "B", "SInt8": "b", "SInt16": "h", "UInt16": "H",
    "char": "B", "int": "i", "SInt32": "i", "unsigned int": "I", "UInt32": "I", "float": "f",
    "SInt64": "q", "UInt64": "Q", "double": "d",
}

STRUCTS = {
    "Vector3f": [("x", "float"), ("y", "float"), ("z", "float")],
    "Quaternionf": [("x", "float"), ("y", "float"), ("z", "float"), ("w", "float")],
    "ColorRGBA": [("r", "float"), ("g", "float"), ("b", "float"), ("a", "float")],
    "Rectf": [("x", "float"), ("y", "float"), ("width", "float"), ("height", "float")],
    "BitField": [("m_Bits", "unsigned int")],
    "AssetInfo": [("preloadIndex", "int"), ("preloadSize", "int"), ("asset", "PPtr<Object>")],
    "AssetBundleScriptInfo": [("className", "string"), ("nameSpace", "string"),
                              ("assemblyName", "string"), ("hash", "unsigned int")],
    "GLTextureSettings": [("m_FilterMode", "int"), ("m_Aniso", "int"), ("m_MipBias", "float"),
                          ("m_WrapMode", "int")],
}


def parse_type(text):
    """'vector<pair<int,PPtr<Component>>>' -> ('vector', [('pair', [...])])."""
    def parse(i):
        j = i
        while j < len(text) and text[j] not in "<>,":
            j += 1
        name = text[i:j].strip()
        args = []
        if j < len(text) and text[j] == "<":
            j += 1
            while True:
                arg, j = parse(j)
                args.append(arg)
                if text[j] == ",":
                    j += 1
                    continue
                if text[j] == ">":
                    j += 1
                    break
                raise ValueError("bad type " + text)
        return (name, args), j

    result, end = parse(0)
    if end != len(text):
        raise ValueError("bad type " + text)
    return result


class Encoder:
    """Binary transfer of one object: values back to back, Align only where a walk asks."""

    def __init__(self, big_endian):
        self.order = ">" if big_endian else "<"
        self.buf = bytearray()

    def pack(self, fmt, *values):
        self.buf += struct.pack(self.order + fmt, *values)

    def align(self):
        while len(self.buf) % 4:
            self.buf.append(0)

    def string(self, text):
        data = text.encode("utf-8") if isinstance(text, str) else bytes(text)
        self.pack("i", len(data))
        self.buf += data
        self.align()

    def value(self, type_node, value):
        name, args = type_node
        if name in SCALARS:
            self.pack(SCALARS[name], value)
        elif name == "string":
            self.string(value)
        elif name == "PPtr":
            self.pack("ii", value[0], value[1])
        elif name in ("vector", "set"):
            self.pack("i", len(value))
            for element in value:
                self.value(args[0], element)
        elif name == "map":
            self.pack("i", len(value))
            for first, second in value:
                self.value(args[0], first)
                self.value(args[1], second)
        elif name == "pair":
            self.value(args[0], value[0])
            self.value(args[1], value[1])
        elif name in STRUCTS:
            # An "align" member takes no value.
            index = 0
            for member, member_type in STRUCTS[name]:
                if member_type == "align":
                    self.align()
                    continue
                member_value = value[member] if isinstance(value, dict) else value[index]
                index += 1
                self.value(parse_type(member_type), member_value)
        elif name == "raw":
            self.buf += bytes.fromhex(value)
        elif name == "align":
            self.align()
        else:
            raise ValueError("no encoding for type " + name)


def encode_fields(fields, big_endian):
    enc = Encoder(big_endian)
    for _name, type_text, value in fields:
        enc.value(parse_type(type_text), value)
    return bytes(enc.buf)


def fields_json(fields):
    return [{"name": n, "type": t, "value": v} for n, t, v in fields]


# Stored forms of the few classes the fixtures use.

def game_object(name, components, layer=0, tag=0, active=True):
    return [
        ("m_Component", "vector<pair<int,PPtr<Component>>>", [[cid, list(ref)] for cid, ref in components]),
        ("m_Layer", "unsigned int", layer),
        ("m_Name", "string", name),
        ("m_Tag", "UInt16", tag),
        ("m_IsActive", "bool", active),
    ]


def transform(game_object_ref, rotation=(0.0, 0.0, 0.0, 1.0), position=(0.0, 0.0, 0.0),
              scale=(1.0, 1.0, 1.0), children=(), father=(0, 0)):
    return [
        ("m_GameObject", "PPtr<GameObject>", list(game_object_ref)),
        ("m_LocalRotation", "Quaternionf", list(rotation)),
        ("m_LocalPosition", "Vector3f", list(position)),
        ("m_LocalScale", "Vector3f", list(scale)),
        ("m_Children", "vector<PPtr<Transform>>", [list(c) for c in children]),
        ("m_Father", "PPtr<Transform>", list(father)),
    ]


# Camera: the Behaviour part (owner, m_Enabled, aligned), then its 17 fields (version 2).
CAMERA_BACKGROUND = (0.19215687, 0.3019608, 0.47450981, 0.019607844)


def camera(game_object_ref, clear_flags=1, background=CAMERA_BACKGROUND, viewport=(0.0, 0.0, 1.0, 1.0),
           near=0.3, far=1000.0, fov=60.0, orthographic=False, ortho_size=5.0, depth=0.0,
           culling_mask=0xFFFFFFFF, rendering_path=-1, target_texture=(0, 0), target_display=0,
           hdr=False, occlusion=True, convergence=10.0, separation=0.022):
    return [
        ("m_GameObject", "PPtr<GameObject>", list(game_object_ref)),
        ("m_Enabled", "UInt8", 1),
        ("(align)", "align", None),
        ("m_ClearFlags", "unsigned int", clear_flags),
        ("m_BackGroundColor", "ColorRGBA", list(background)),
        ("m_NormalizedViewPortRect", "Rectf", list(viewport)),
        ("near clip plane", "float", near),
        ("far clip plane", "float", far),
        ("field of view", "float", fov),
        ("orthographic", "bool", orthographic),
        ("(align)", "align", None),
        ("orthographic size", "float", ortho_size),
        ("m_Depth", "float", depth),
        ("m_CullingMask", "BitField", [culling_mask]),
        ("m_RenderingPath", "int", rendering_path),
        ("m_TargetTexture", "PPtr<RenderTexture>", list(target_texture)),
        ("m_TargetDisplay", "unsigned int", target_display),
        ("m_HDR", "bool", hdr),
        ("m_OcclusionCulling", "bool", occlusion),
        ("(align)", "align", None),
        ("m_StereoConvergence", "float", convergence),
        ("m_StereoSeparation", "float", separation),
    ]


def text_asset(name, script, path_name=""):
    return [
        ("m_Name", "string", name),
        ("m_Script", "string", script),
        ("m_PathName", "string", path_name),
    ]


def asset_bundle(name, preload_table, container, main_asset, script_compatibility=(),
                 class_compatibility=(), runtime_compatibility=1):
    return [
        ("m_Name", "string", name),
        ("m_PreloadTable", "vector<PPtr<Object>>", [list(r) for r in preload_table]),
        ("m_Container", "map<string,AssetInfo>", [[k, v] for k, v in container]),
        ("m_MainAsset", "AssetInfo", main_asset),
        ("m_ScriptCompatibility", "vector<AssetBundleScriptInfo>", list(script_compatibility)),
        ("m_ClassCompatibility", "vector<pair<int,unsigned int>>", [list(p) for p in class_compatibility]),
        ("m_RuntimeCompatibility", "unsigned int", runtime_compatibility),
    ]


def asset_info(preload_index, preload_size, asset):
    return {"preloadIndex": preload_index, "preloadSize": preload_size, "asset": list(asset)}


def texture2d(name, width, height, complete_size, texture_format, image_hex, mip_map=False, image_count=1,
              byte_count=None, settings=(1, 1, 0.0, 0), readable=True, dimension=2, lightmap_format=0,
              color_space=0):
    """The 2D texture's fields; the image is typeless data: a byte count, the bytes, aligned."""
    return [
        ("m_Name", "string", name),
        ("m_Width", "int", width),
        ("m_Height", "int", height),
        ("m_CompleteImageSize", "int", complete_size),
        ("m_TextureFormat", "int", texture_format),
        ("m_MipMap", "bool", mip_map),
        ("m_IsReadable", "bool", readable),
        ("m_ReadAllowed", "bool", True),
        ("", "align", None),
        ("m_ImageCount", "int", image_count),
        ("m_TextureDimension", "int", dimension),
        ("m_TextureSettings", "GLTextureSettings", list(settings)),
        ("m_LightmapFormat", "int", lightmap_format),
        ("m_ColorSpace", "int", color_space),
        ("image data", "int", len(image_hex) // 2 if byte_count is None else byte_count),
        ("image bytes", "raw", image_hex),
        ("", "align", None),
    ]


CLASS_IDS = {"GameObject": 1, "Animator": 95, "Transform": 4, "Camera": 20, "TextAsset": 49, "Texture2D": 28, "AssetBundle": 142,
             "Mesh": 43, "AnimationClip": 74, "Material": 21, "Font": 128, "LineRenderer": 120,
             "TrailRenderer": 96, "SkinnedMeshRenderer": 137, "Light": 108, "RenderSettings": 104, "Skybox": 45,
             "Sprite": 213, "SpriteRenderer": 212, "Flare": 121, "LensFlare": 123, "Halo": 122, "Projector": 119,
             "GUIText": 132, "GUITexture": 131, "WindZone": 182, "SubstanceArchive": 184, "ProceduralMaterial": 185, "ProceduralTexture": 186,
             "AudioManager": 11, "AudioClip": 83,
             "PhysicsManager": 55, "PhysicMaterial": 134,
             "BoxCollider": 65, "SphereCollider": 135, "CapsuleCollider": 136, "RaycastCollider": 140,
             "Rigidbody": 54, "ConstantForce": 75}

MESH_STRUCTS = {
    "AABB": [("m_Center", "Vector3f"), ("m_Extent", "Vector3f")],
    "SubMesh": [("firstByte", "unsigned int"), ("indexCount", "unsigned int"), ("topology", "int"),
                ("firstVertex", "unsigned int"), ("vertexCount", "unsigned int"), ("localAABB", "AABB")],
    "BlendShapeVertex": [("vertex", "Vector3f"), ("normal", "Vector3f"), ("tangent", "Vector3f"),
                         ("index", "unsigned int")],
    "MeshBlendShape": [("firstVertex", "unsigned int"), ("vertexCount", "unsigned int"), ("hasNormals", "bool"),
                       ("hasTangents", "bool"), ("", "align")],
    "MeshBlendShapeChannel": [("name", "string"), ("nameHash", "unsigned int"), ("frameIndex", "int"),
                              ("frameCount", "int")],
    "BlendShapeData": [("vertices", "vector<BlendShapeVertex>"), ("shapes", "vector<MeshBlendShape>"),
                       ("channels", "vector<MeshBlendShapeChannel>"), ("fullWeights", "vector<float>")],
    "Matrix4x4f": [("e%d%d" % (r, c), "float") for r in range(4) for c in range(4)],
    "BoneInfluence": [("weight[%d]" % i, "float") for i in range(4)] + [("boneIndex[%d]" % i, "int") for i in range(4)],
    "ChannelInfo": [("stream", "UInt8"), ("offset", "UInt8"), ("format", "UInt8"), ("dimension", "UInt8")],
    "StreamInfo": [("channelMask", "unsigned int"), ("offset", "unsigned int"), ("stride", "UInt8"),
                   ("dividerOp", "UInt8"), ("frequency", "UInt16")],
    "PackedFloats": [("m_NumItems", "unsigned int"), ("m_Range", "float"), ("m_Start", "float"),
                     ("m_Data", "vector<UInt8>"), ("", "align"), ("m_BitSize", "UInt8"), ("", "align")],
    "PackedInts": [("m_NumItems", "unsigned int"), ("m_Data", "vector<UInt8>"), ("", "align"), ("m_BitSize", "UInt8"),
                   ("", "align")],
}
STRUCTS.update(MESH_STRUCTS)
STRUCTS["CharacterInfo"] = [("index", "unsigned int"), ("uv", "Rectf"), ("vert", "Rectf"), ("width", "float"),
                            ("flipped", "bool"), ("", "align")]


# Renderers: the Component part (owner), then the Renderer fields with their alignment.
STRUCTS["Vector4f"] = [("x", "float"), ("y", "float"), ("z", "float"), ("w", "float")]
# A 32-bit colour is one word, bytes r, g, b, a from the lowest.
STRUCTS["LineParameters"] = [("startWidth", "float"), ("endWidth", "float"), ("m_StartColor", "unsigned int"),
                             ("m_EndColor", "unsigned int")]
STRUCTS["Gradient"] = [("m_Color[%d]" % i, "unsigned int") for i in range(5)]


def rgba32(r, g, b, a):
    return r | (g << 8) | (b << 16) | (a << 24)


def renderer(game_object_ref, enabled=True, cast_shadows=True, receive_shadows=True, lightmap_index=255,
             materials=(), sorting_layer_id=0, sorting_order=0):
    return [
        ("m_GameObject", "PPtr<GameObject>", list(game_object_ref)),
        ("m_Enabled", "bool", enabled),
        ("m_CastShadows", "bool", cast_shadows),
        ("m_ReceiveShadows", "bool", receive_shadows),
        ("m_LightmapIndex", "UInt8", lightmap_index),
        ("m_LightmapTilingOffset", "Vector4f", [1.0, 1.0, 0.0, 0.0]),
        ("m_Materials", "vector<PPtr<Material>>", [list(m) for m in materials]),
        ("m_SubsetIndices", "vector<unsigned int>", []),
        ("m_StaticBatchRoot", "PPtr<Transform>", [0, 0]),
        ("m_UseLightProbes", "bool", False),
        ("", "align", None),
        ("m_LightProbeAnchor", "PPtr<Transform>", [0, 0]),
        ("m_SortingLayerID", "unsigned int", sorting_layer_id),
        ("m_SortingOrder", "SInt16", sorting_order),
        ("", "align", None),
    ]


def line_renderer(game_object_ref, positions, start_width, end_width, start_color, end_color, world_space,
                  space_name="m_UseWorldSpace", **renderer_fields):
    """space_name: the last field's name, which older files spell "m_WorldSpace"; no alignment after it."""
    return renderer(game_object_ref, **renderer_fields) + [
        ("m_Positions", "vector<Vector3f>", [list(p) for p in positions]),
        ("m_Parameters", "LineParameters", [start_width, end_width, rgba32(*start_color), rgba32(*end_color)]),
        (space_name, "bool", world_space),
    ]


def trail_renderer(game_object_ref, time, start_width, end_width, colors, min_vertex_distance, autodestruct,
                   **renderer_fields):
    """colors: five (r, g, b, a); no alignment after the last field."""
    return renderer(game_object_ref, **renderer_fields) + [
        ("m_Time", "float", time),
        ("m_StartWidth", "float", start_width),
        ("m_EndWidth", "float", end_width),
        ("m_Colors", "Gradient", [rgba32(*c) for c in colors]),
        ("m_MinVertexDistance", "float", min_vertex_distance),
        ("m_Autodestruct", "bool", autodestruct),
    ]


def sprite_renderer(game_object_ref, sprite_ref, color, **renderer_fields):
    """The sprite reference and the tint (four floats), aligned after them."""
    return renderer(game_object_ref, **renderer_fields) + [
        ("m_Sprite", "PPtr<Sprite>", list(sprite_ref)),
        ("m_Color", "ColorRGBA", list(color)),
        ("", "align", None),
    ]


def font(name, convert_case, characters=(), kerning=(), pixel_scale=0.1, data=b"", font_size=0.0, ascent=0.0,
         default_style=0, names=(), fallbacks=0, rendering_mode=0, ascii_start=0, kerning_factor=1.0,
         line_spacing=0.1, spacing=1, padding=0):
    """The font's fields; characters are (index, uv, vert, width, flipped), kerning ((first, second), value)."""
    return [
        ("m_Name", "string", name),
        ("m_AsciiStartOffset", "int", ascii_start),
        ("m_Kerning", "float", kerning_factor),
        ("m_LineSpacing", "float", line_spacing),
        ("m_CharacterSpacing", "int", spacing),
        ("m_CharacterPadding", "int", padding),
        ("m_ConvertCase", "int", convert_case),
        ("m_DefaultMaterial", "PPtr<Material>", (0, 0)),
        ("m_CharacterRects", "vector<CharacterInfo>", [list(c) for c in characters]),
        ("m_Texture", "PPtr<Texture>", (0, 0)),
        ("m_KerningValues", "map<pair<UInt16,UInt16>,float>", [(list(k), v) for k, v in kerning]),
        ("m_PixelScale", "float", pixel_scale),
        ("", "align", None),
        ("m_FontData", "vector<char>", list(data)),
        ("", "align", None),
        ("m_FontSize", "float", font_size),
        ("m_Ascent", "float", ascent),
        ("m_DefaultStyle", "unsigned int", default_style),
        ("m_FontNames", "vector<string>", list(names)),
        ("m_FallbackFonts", "vector<PPtr<Font>>", [(0, 0)] * fallbacks),
        ("", "align", None),
        ("m_FontRenderingMode", "int", rendering_mode),
    ]
# Channel sizes of the float layout: position, normal, colour (one 4-byte colour), uv, uv2, tangent.
MESH_CHANNEL_FORMATS = [(0, 3, 4), (0, 3, 4), (2, 1, 4), (0, 2, 4), (0, 2, 4), (0, 4, 4)]


def mesh_vertex_data(channels, count, stream_masks, values):
    """Streams of interleaved channels, each starting on 16 bytes; values[c] holds count tuples."""
    records = [[0, 0, 0, 0] for _ in range(6)]
    streams = []
    offset = 0
    layout = []
    for s, mask in enumerate(stream_masks):
        mask &= channels
        if not mask:
            streams.append([0, 0, 0, 0, 0])
            continue
        stride = 0
        members = []
        for c in range(6):
            if mask & (1 << c):
                fmt, dim, size = MESH_CHANNEL_FORMATS[c]
                records[c] = [s, stride, fmt, dim]
                members.append((c, stride))
                stride += dim * size
        offset = (offset + 15) & ~15
        streams.append([mask, offset, stride, 0, 0])
        layout.append((offset, stride, members))
        offset += count * stride
    data = bytearray(offset)
    for start, stride, members in layout:
        for c, at in members:
            for v in range(count):
                pos = start + v * stride + at
                if c == 2:
                    data[pos:pos + 4] = bytes(values[c][v])
                else:
                    packed = struct.pack("<%df" % len(values[c][v]), *values[c][v])
                    data[pos:pos + len(packed)] = packed
    return [
        ("m_CurrentChannels", "unsigned int", channels),
        ("m_VertexCount", "unsigned int", count),
        ("m_Channels", "vector<ChannelInfo>", records),
        ("m_Streams", "vector<StreamInfo>", streams),
        ("m_DataSize", "int", len(data)),
        ("data", "raw", data.hex()),
        ("", "align", None),
    ]


def packed_floats(values=(), bits=0):
    """Quantised over the values' range, least significant bit first."""
    if not values:
        return [0, 0.0, 0.0, [], 0]
    lo, hi = min(values), max(values)
    rng = hi - lo
    top = (1 << bits) - 1
    acc, nbits = 0, 0
    for v in values:
        t = 0.0 if rng == 0 else min(max((v - lo) / rng, 0.0), 1.0)
        acc |= int(t * top) << nbits
        nbits += bits
    data = list(acc.to_bytes((nbits + 7) // 8, "little")) if nbits else []
    return [len(values), struct.unpack("<f", struct.pack("<f", rng))[0], lo, data, bits]


def packed_ints(values=()):
    bits = max(values).bit_length() if values else 0
    acc, nbits = 0, 0
    for v in values:
        acc |= v << nbits
        nbits += bits
    data = list(acc.to_bytes((nbits + 7) // 8, "little")) if nbits else []
    return [len(values), data, bits]


def compressed_mesh(**parts):
    order = [("m_Vertices", "PackedFloats"), ("m_UV", "PackedFloats"), ("m_BindPoses", "PackedFloats"),
             ("m_Normals", "PackedFloats"), ("m_Tangents", "PackedFloats"), ("m_Weights", "PackedInts"),
             ("m_NormalSigns", "PackedInts"), ("m_TangentSigns", "PackedInts"), ("m_BoneIndices", "PackedInts"),
             ("m_Triangles", "PackedInts"), ("m_Colors", "PackedInts")]
    return [(name, kind, parts.get(name, packed_floats() if kind == "PackedFloats" else packed_ints()))
            for name, kind in order]


def mesh(name, sub_meshes, vertex_data, indices=(), skin=(), shapes=None, bind_poses=(), bone_hashes=(),
         compression=0, stream_compression=0, readable=True, compressed=None, aabb=((0, 0, 0), (0, 0, 0)),
         usage=0):
    """The mesh's fields in file order; sub-meshes as (firstByte, count, topology, firstVertex,
    vertexCount, ((centre), (extent)))."""
    index_bytes = b"".join(struct.pack("<H", i) for i in indices)
    return ([
        ("m_Name", "string", name),
        ("m_SubMeshes", "vector<SubMesh>", [list(sm[:5]) + [[list(sm[5][0]), list(sm[5][1])]] for sm in sub_meshes]),
        ("m_Shapes", "BlendShapeData", shapes or [[], [], [], []]),
        ("m_BindPose", "vector<Matrix4x4f>", [list(m) for m in bind_poses]),
        ("m_BoneNameHashes", "vector<unsigned int>", list(bone_hashes)),
        ("m_RootBoneNameHash", "unsigned int", 0),
        ("m_MeshCompression", "UInt8", compression),
        ("m_StreamCompression", "UInt8", stream_compression),
        ("m_IsReadable", "bool", readable),
        ("m_KeepVertices", "bool", False),
        ("m_KeepIndices", "bool", False),
        ("", "align", None),
        ("m_IndexBuffer", "vector<UInt8>", list(index_bytes)),
        ("", "align", None),
        ("m_Skin", "vector<BoneInfluence>", [list(w) + list(b) for w, b in skin]),
    ] + vertex_data + [("", "align", None)] + (compressed or compressed_mesh()) + [
        ("m_LocalAABB", "AABB", [list(aabb[0]), list(aabb[1])]),
        ("m_MeshUsageFlags", "int", usage),
    ])

# Renderers: the Renderer part (owner, flags, lightmap, materials, static batch, probes, sorting),
# then the skinned-mesh renderer's own fields (version 2).
STRUCTS["Vector4f"] = [("x", "float"), ("y", "float"), ("z", "float"), ("w", "float")]


def renderer(enabled=True, cast_shadows=True, receive_shadows=True, lightmap_index=255,
             lightmap_tiling=(1.0, 1.0, 0.0, 0.0), materials=(), subset_indices=(), sorting_layer=0, sorting_order=0):
    return [
        ("m_GameObject", "PPtr<GameObject>", [0, 0]),
        ("m_Enabled", "bool", enabled),
        ("m_CastShadows", "bool", cast_shadows),
        ("m_ReceiveShadows", "bool", receive_shadows),
        ("m_LightmapIndex", "UInt8", lightmap_index),
        ("m_LightmapTilingOffset", "Vector4f", list(lightmap_tiling)),
        ("m_Materials", "vector<PPtr<Material>>", [list(m) for m in materials]),
        ("m_SubsetIndices", "vector<unsigned int>", list(subset_indices)),
        ("m_StaticBatchRoot", "PPtr<Transform>", [0, 0]),
        ("m_UseLightProbes", "bool", False),
        ("", "align", None),
        ("m_LightProbeAnchor", "PPtr<Transform>", [0, 0]),
        ("", "align", None),
        ("m_SortingLayerID", "unsigned int", sorting_layer),
        ("m_SortingOrder", "SInt16", sorting_order),
        ("", "align", None),
    ]


def skinned_mesh_renderer(quality=0, update_when_offscreen=False, bones=0, weights=(),
                          aabb=((0.0, 0.0, 0.0), (0.0, 0.0, 0.0)), dirty_aabb=True, **renderer_fields):
    return renderer(**renderer_fields) + [
        ("m_Quality", "int", quality),
        ("m_UpdateWhenOffscreen", "bool", update_when_offscreen),
        ("", "align", None),
        ("m_Mesh", "PPtr<Mesh>", [0, 0]),
        ("m_Bones", "vector<PPtr<Transform>>", [[0, 0]] * bones),
        ("", "align", None),
        ("m_BlendShapeWeights", "vector<float>", [f32(w) for w in weights]),
        ("m_RootBone", "PPtr<Transform>", [0, 0]),
        ("m_AABB", "AABB", [list(aabb[0]), list(aabb[1])]),
        ("m_DirtyAABB", "bool", dirty_aabb),
        ("", "align", None),
    ]


# Animation clips: the curve records, the compressed rotation form, the binding constant and the
# muscle clip with its fixed-capacity arrays stored at their capacity.
CLIP_STRUCTS = {
    "FloatKey": [("time", "float"), ("value", "float"), ("inSlope", "float"), ("outSlope", "float")],
    "Vector3Key": [("time", "float"), ("value", "Vector3f"), ("inSlope", "Vector3f"), ("outSlope", "Vector3f")],
    "QuatKey": [("time", "float"), ("value", "Quaternionf"), ("inSlope", "Quaternionf"), ("outSlope", "Quaternionf")],
    "FloatAnimationCurve": [("m_Curve", "vector<FloatKey>"), ("m_PreInfinity", "int"), ("m_PostInfinity", "int")],
    "Vector3AnimationCurve": [("m_Curve", "vector<Vector3Key>"), ("m_PreInfinity", "int"), ("m_PostInfinity", "int")],
    "QuatAnimationCurve": [("m_Curve", "vector<QuatKey>"), ("m_PreInfinity", "int"), ("m_PostInfinity", "int")],
    "QuaternionCurve": [("curve", "QuatAnimationCurve"), ("path", "string")],
    "Vector3Curve": [("curve", "Vector3AnimationCurve"), ("path", "string")],
    "FloatCurve": [("curve", "FloatAnimationCurve"), ("attribute", "string"), ("path", "string"), ("classID", "int"),
                   ("script", "PPtr<MonoScript>")],
    "PPtrKeyframe": [("time", "float"), ("value", "PPtr<Object>")],
    "PPtrCurve": [("curve", "vector<PPtrKeyframe>"), ("attribute", "string"), ("path", "string"), ("classID", "int"),
                  ("script", "PPtr<MonoScript>")],
    "PackedQuats": [("m_NumItems", "unsigned int"), ("m_Data", "vector<UInt8>"), ("", "align"), ("", "align")],
    "CompressedAnimationCurve": [("m_Path", "string"), ("m_Times", "PackedInts"), ("m_Values", "PackedQuats"),
                                 ("m_Slopes", "PackedFloats"), ("m_PreInfinity", "int"), ("m_PostInfinity", "int")],
    "GenericBinding": [("path", "unsigned int"), ("attribute", "unsigned int"), ("script", "PPtr<Object>"),
                       ("classID", "UInt16"), ("customType", "UInt8"), ("isPPtrCurve", "UInt8")],
    "AnimationClipBindingConstant": [("genericBindings", "vector<GenericBinding>"),
                                     ("pptrCurveMapping", "vector<PPtr<Object>>")],
    "AnimationEvent": [("time", "float"), ("functionName", "string"), ("data", "string"),
                       ("objectReferenceParameter", "PPtr<Object>"), ("floatParameter", "float"),
                       ("intParameter", "int"), ("messageOptions", "int")],
    "float4": [("x", "float"), ("y", "float"), ("z", "float"), ("w", "float")],
    "xform": [("t", "float4"), ("q", "float4"), ("s", "float4")],
    "HumanGoal": [("m_X", "xform"), ("m_WeightT", "float"), ("m_WeightR", "float")],
    "HandPose": [("m_GrabX", "xform"), ("m_DoFArray", "vector<float>"), ("m_Override", "float"),
                 ("m_CloseOpen", "float"), ("m_InOut", "float"), ("m_Grab", "float")],
    "HumanPose": [("m_RootX", "xform"), ("m_LookAtPosition", "float4"), ("m_LookAtWeight", "float4"),
                  ("m_GoalArray", "vector<HumanGoal>"), ("m_LeftHandPose", "HandPose"), ("m_RightHandPose", "HandPose"),
                  ("m_DoFArray", "vector<float>")],
    "StreamedClip": [("data", "vector<unsigned int>"), ("curveCount", "unsigned int")],
    "DenseClip": [("m_FrameCount", "int"), ("m_CurveCount", "unsigned int"), ("m_SampleRate", "float"),
                  ("m_BeginTime", "float"), ("m_SampleArray", "vector<float>")],
    "ConstantClip": [("data", "vector<float>")],
    "ValueConstant": [("m_ID", "unsigned int"), ("m_TypeID", "unsigned int"), ("m_Type", "unsigned int"),
                      ("m_Index", "unsigned int")],
    "ValueArrayConstant": [("m_ValueArray", "vector<ValueConstant>")],
    "Clip": [("m_StreamedClip", "StreamedClip"), ("m_DenseClip", "DenseClip"), ("m_ConstantClip", "ConstantClip"),
             ("m_Binding", "ValueArrayConstant")],
    "ValueDelta": [("m_Start", "float"), ("m_Stop", "float")],
    "ClipMuscleConstant": [("m_DeltaPose", "HumanPose"), ("m_StartX", "xform"), ("m_LeftFootStartX", "xform"),
                           ("m_RightFootStartX", "xform"), ("m_MotionStartX", "xform"), ("m_MotionStopX", "xform"),
                           ("m_AverageSpeed", "float4"), ("m_Clip", "Clip"), ("m_StartTime", "float"),
                           ("m_StopTime", "float"), ("m_OrientationOffsetY", "float"), ("m_Level", "float"),
                           ("m_CycleOffset", "float"), ("m_AverageAngularSpeed", "float"),
                           ("m_IndexArray", "vector<int>"), ("m_ValueArrayDelta", "vector<ValueDelta>")]
    + [(flag, "bool") for flag in ("m_Mirror", "m_LoopTime", "m_LoopBlend", "m_LoopBlendOrientation",
                                   "m_LoopBlendPositionY", "m_LoopBlendPositionXZ", "m_KeepOriginalOrientation",
                                   "m_KeepOriginalPositionY", "m_KeepOriginalPositionXZ", "m_HeightFromFeet")]
    + [("", "align")],
}
STRUCTS.update(CLIP_STRUCTS)

IDENTITY_XFORM = [[0.0, 0.0, 0.0, 0.0], [0.0, 0.0, 0.0, 1.0], [1.0, 1.0, 1.0, 1.0]]


def f32(value):
    return struct.unpack("<f", struct.pack("<f", value))[0]


def muscle_clip(start=0.0, stop=1.0, streamed=(), stream_curves=0, dense=(0, 0, 0.0, 0.0, ()), constant=(),
                values=(), deltas=(), loop_time=False, index_array=None):
    """A ClipMuscleConstant; the staticvectors are stored at their capacities (4 goals, 52 and 20
    degrees of freedom, 134 indices)."""
    hand = [IDENTITY_XFORM, [0.0] * 20, 0.0, 0.0, 0.0, 0.0]
    pose = [IDENTITY_XFORM, [0.0] * 4, [0.0] * 4, [[IDENTITY_XFORM, 0.0, 0.0]] * 4, hand, hand, [0.0] * 52]
    frames, curves, rate, begin, samples = dense
    clip = [[list(streamed), stream_curves], [frames, curves, rate, begin, list(samples)], [list(constant)],
            [[list(v) for v in values]]]
    flags = [False, loop_time, False, False, False, False, False, True, False, False]
    return ([pose] + [IDENTITY_XFORM] * 5 + [[0.0] * 4, clip, start, stop, 0.0, 0.0, 0.0, 0.0,
                                              list(index_array or [-1] * 134), [list(d) for d in deltas]] + flags)


def quat_key(time, value, in_slope=(0.0, 0.0, 0.0, 0.0), out_slope=None):
    return [time, list(value), list(in_slope), list(out_slope if out_slope is not None else in_slope)]


def packed_quats(quaternions):
    """32 bits per quaternion: the largest component's index (plus 4 when negative), then the other
    three, the one after it in 9 bits and the others in 10, quantised over [-1, 1]."""
    acc, nbits = 0, 0
    for q in quaternions:
        largest = 0
        for c in range(1, 4):
            if abs(q[c]) > abs(q[largest]):
                largest = c
        acc |= (largest + (4 if q[largest] < 0 else 0)) << nbits
        nbits += 3
        for c in range(4):
            if c == largest:
                continue
            bits = 9 if c == (largest + 1) % 4 else 10
            t = min(max(f32((f32(q[c]) + 1.0) * 0.5), 0.0), 1.0)
            acc |= int(t * ((1 << bits) - 1)) << nbits
            nbits += bits
    return [len(quaternions), list(acc.to_bytes(4 * len(quaternions), "little"))]


def compressed_curve(path, times, quaternions, slopes=None, pre=2, post=2, values=None, slope_count=None):
    """Times in hundredths of a second as differences from the previous key."""
    hundredths = [int(f32(f32(t) * 100.0)) for t in times]
    deltas = [h - (hundredths[i - 1] if i else 0) for i, h in enumerate(hundredths)]
    slopes = list(slopes) if slopes is not None else [0.0] * (4 * len(times))
    packed_slopes = packed_floats(slopes, 6) if slopes else [0, 0.0, 0.0, [], 6]
    if slope_count is not None:
        packed_slopes = [slope_count] + packed_slopes[1:]
    return [path, packed_ints(deltas), values or packed_quats(quaternions), packed_slopes, pre, post]


def animation_clip(name, animation_type=1, compressed=False, rotations=(), compressed_rotations=(), positions=(),
                   scales=(), floats=(), pptrs=(), sample_rate=60.0, wrap_mode=0, bounds=((0, 0, 0), (0, 0, 0)),
                   muscle_size=0, muscle=None, bindings=(), mapping=(), events=(), raw=None):
    """The clip's fields in file order; raw replaces one field's bytes by hex ({name: hex})."""
    fields = [
        ("m_Name", "string", name),
        ("m_AnimationType", "int", animation_type),
        ("m_Compressed", "bool", compressed),
        ("m_UseHighQualityCurve", "bool", True),
        ("", "align", None),
        ("m_RotationCurves", "vector<QuaternionCurve>", list(rotations)),
        ("m_CompressedRotationCurves", "vector<CompressedAnimationCurve>", list(compressed_rotations)),
        ("m_PositionCurves", "vector<Vector3Curve>", list(positions)),
        ("m_ScaleCurves", "vector<Vector3Curve>", list(scales)),
        ("m_FloatCurves", "vector<FloatCurve>", list(floats)),
        ("m_PPtrCurves", "vector<PPtrCurve>", list(pptrs)),
        ("m_SampleRate", "float", sample_rate),
        ("m_WrapMode", "int", wrap_mode),
        ("m_Bounds", "AABB", [list(bounds[0]), list(bounds[1])]),
        ("m_MuscleClipSize", "unsigned int", muscle_size),
        ("m_MuscleClip", "ClipMuscleConstant", muscle or muscle_clip()),
        ("m_ClipBindingConstant", "AnimationClipBindingConstant", [[list(b) for b in bindings], list(mapping)]),
        ("m_Events", "vector<AnimationEvent>", list(events)),
    ]
    if raw:
        fields = [(n, "raw", raw[n]) if n in raw else (n, t, v) for n, t, v in fields]
    return fields


MATERIAL_STRUCTS = {
    "Vector2f": [("x", "float"), ("y", "float")],
    "FastPropertyName": [("name", "string")],
    "DurozTexEnv": [("m_Texture", "PPtr<Texture>"), ("m_Scale", "Vector2f"), ("m_Offset", "Vector2f")],
    "DurozPropertySheet": [("m_TexEnvs", "map<FastPropertyName,DurozTexEnv>"),
                           ("m_Floats", "map<FastPropertyName,float>"),
                           ("m_Colors", "map<FastPropertyName,ColorRGBA>")],
}
STRUCTS.update(MATERIAL_STRUCTS)


def material(name, shader, keywords=(), queue=-1, tex_envs=(), floats=(), colors=()):
    """tex_envs: (name, (file ID, path ID), (scale x, y), (offset x, y)); floats: (name, value);
    colors: (name, (r, g, b, a)). Names are stored as their text, in the order given."""
    return [
        ("m_Name", "string", name),
        ("m_Shader", "PPtr<Shader>", list(shader)),
        ("m_ShaderKeywords", "vector<string>", list(keywords)),
        ("m_CustomRenderQueue", "int", queue),
        ("m_SavedProperties", "DurozPropertySheet", [
            [[[n], [list(t), list(sc), list(of)]] for n, t, sc, of in tex_envs],
            [[[n], v] for n, v in floats],
            [[[n], list(c)] for n, c in colors],
        ]),
    ]


STRUCTS["ShadowSettings"] = [("m_Type", "int"), ("m_Resolution", "int"), ("m_Strength", "float"), ("m_Bias", "float"),
                             ("m_Softness", "float"), ("m_SoftnessFade", "float")]


def light(game_object_ref=(0, 0), enabled=1, type_=2, color=(1.0, 1.0, 1.0, 1.0), intensity=1.0, range_=10.0,
          spot_angle=30.0, cookie_size=10.0, shadows=(0, -1, 1.0, 0.05, 4.0, 1.0), cookie=(0, 0), draw_halo=False,
          actually_lightmapped=False, flare=(0, 0), render_mode=0, culling_mask=0xFFFFFFFF, lightmapping=1):
    """Light, version 3: the Behaviour part, then its fields, aligned after m_ActuallyLightmapped."""
    return [
        ("m_GameObject", "PPtr<GameObject>", list(game_object_ref)),
        ("m_Enabled", "UInt8", enabled),
        ("(align)", "align", None),
        ("m_Type", "int", type_),
        ("m_Color", "ColorRGBA", list(color)),
        ("m_Intensity", "float", intensity),
        ("m_Range", "float", range_),
        ("m_SpotAngle", "float", spot_angle),
        ("m_CookieSize", "float", cookie_size),
        ("m_Shadows", "ShadowSettings", list(shadows)),
        ("m_Cookie", "PPtr<Texture>", list(cookie)),
        ("m_DrawHalo", "bool", draw_halo),
        ("m_ActuallyLightmapped", "bool", actually_lightmapped),
        ("(align)", "align", None),
        ("m_Flare", "PPtr<Flare>", list(flare)),
        ("m_RenderMode", "int", render_mode),
        ("m_CullingMask", "BitField", [culling_mask]),
        ("m_Lightmapping", "int", lightmapping),
    ]


def render_settings(fog=False, fog_color=(0.5, 0.5, 0.5, 1.0), fog_mode=3, fog_density=0.01, fog_start=0.0,
                    fog_end=300.0, ambient=(0.2, 0.2, 0.2, 1.0), ambient_name="m_AmbientLight", skybox=(0, 0),
                    halo_strength=0.5, flare_strength=1.0, flare_fade_speed=3.0, halo_texture=(0, 0), spot_cookie=(0, 0)):
    """RenderSettings, no version: fog first (aligned after the flag), the ambient colour under the name given."""
    return [
        ("m_Fog", "bool", fog),
        ("(align)", "align", None),
        ("m_FogColor", "ColorRGBA", list(fog_color)),
        ("m_FogMode", "int", fog_mode),
        ("m_FogDensity", "float", fog_density),
        ("m_LinearFogStart", "float", fog_start),
        ("m_LinearFogEnd", "float", fog_end),
        (ambient_name, "ColorRGBA", list(ambient)),
        ("m_SkyboxMaterial", "PPtr<Material>", list(skybox)),
        ("m_HaloStrength", "float", halo_strength),
        ("m_FlareStrength", "float", flare_strength),
        ("m_FlareFadeSpeed", "float", flare_fade_speed),
        ("m_HaloTexture", "PPtr<Texture2D>", list(halo_texture)),
        ("m_SpotCookie", "PPtr<Texture2D>", list(spot_cookie)),
    ]


def material_shader_offset(name):
    """Where the shader reference starts in a material's data: after its name."""
    return 4 + align_up(len(name.encode("utf-8")), 4)


STRUCTS["Vector4f"] = [("x", "float"), ("y", "float"), ("z", "float"), ("w", "float")]


def sprite(name, rect, offset, border, pixels_to_units, extrude, texture, positions, indices, texture_rect,
           texture_rect_offset, settings, uv_transform):
    """The sprite's fields; its render data follows them field by field, the index array
    aligned to 4 after its UInt16 values."""
    return [
        ("m_Name", "string", name),
        ("m_Rect", "Rectf", list(rect)),
        ("m_Offset", "Vector2f", list(offset)),
        ("m_Border", "Vector4f", list(border)),
        ("m_PixelsToUnits", "float", pixels_to_units),
        ("m_Extrude", "unsigned int", extrude),
        ("m_RD.texture", "PPtr<Texture2D>", list(texture)),
        ("m_RD.vertices", "vector<Vector3f>", [list(p) for p in positions]),
        ("m_RD.indices", "vector<UInt16>", list(indices)),
        ("", "align", None),
        ("m_RD.textureRect", "Rectf", list(texture_rect)),
        ("m_RD.textureRectOffset", "Vector2f", list(texture_rect_offset)),
        ("m_RD.settingsRaw", "unsigned int", settings),
        ("m_RD.uvTransform", "Vector4f", list(uv_transform)),
    ]


def obj(local_id, class_name, fields, **extra):
    d = {"local_id": local_id, "class": class_name, "class_id": CLASS_IDS[class_name], "fields": fields}
    d.update(extra)
    return d


def external(path, guid=(0, 0, 0, 0), type_=0, dropped=""):
    return {"path": path, "guid": list(guid), "type": type_, "dropped": dropped}


# ---------------------------------------------------------------------------------------------
# File layout.

def cstr(text, terminated=True):
    data = text.encode("utf-8")
    return data + b"\0" if terminated else data


def align_up(value, alignment):
    return (value + alignment - 1) // alignment * alignment


def build_metadata(version, order, engine_version, target_platform, typetree_flag, long_ids,
                   entries, externals, trailing, trailing_terminated, object_count, external_count):
    md = bytearray()
    if version >= 7:
        md += cstr(engine_version)
    if version >= 8:
        md += struct.pack(order + "I", target_platform)
    md += struct.pack(order + "I", typetree_flag)
    if version >= 7:
        md += struct.pack(order + "I", 1 if long_ids else 0)
    md += struct.pack(order + "i", len(entries) if object_count is None else object_count)
    for e in entries:
        if long_ids and version >= 7:
            md += struct.pack(order + "Q", e["path_id"])
        else:
            md += struct.pack(order + "I", e["path_id"] & 0xFFFFFFFF)
        md += struct.pack(order + "IIIHH", e["byte_start"] & 0xFFFFFFFF, e["byte_size"] & 0xFFFFFFFF,
                          e["type_id"] & 0xFFFFFFFF, e["class_id"], e["destroyed"])
    md += struct.pack(order + "i", len(externals) if external_count is None else external_count)
    for x in externals:
        if version < 5:
            md += cstr(x["path"])
        else:
            if version >= 6:
                md += cstr(x["dropped"])
            md += struct.pack(order + "IIII", *x["guid"])
            md += struct.pack(order + "i", x["type"])
            md += cstr(x["path"])
    if version >= 5:
        md += cstr(trailing, trailing_terminated)
    return bytes(md)


def serialized_file(objects, externals=(), version=9, big_endian=False, engine_version=ENGINE_VERSION,
                    target_platform=TARGET_PLATFORM, typetree_flag=0, long_ids=False, trailing="",
                    trailing_terminated=True, start=0, prefix=b"", suffix=b"", data_offset=None,
                    object_count=None, external_count=None, metadata_cut=None, header_overrides=None,
                    truncate=None, table_order=None, fixed_file_size=None):
    """Lays one serialized file out; returns (bytes of the stream, manifest facts).

    objects: dicts from obj(); an object may carry "data" (hex) instead of fields, and
    "byte_start"/"byte_size" to lie about its span.  table_order lists local IDs in the order
    the metadata names them (default: as given).  start: S, the file's position in the stream;
    prefix fills the stream before it."""
    order = ">" if big_endian else "<"
    assert len(prefix) == start and start % 16 == 0
    # Objects sit at multiples of 8 of the stream: readers align to 4 by absolute position.
    first = 0 if version >= 9 else 32
    data = bytearray()
    entries = []
    for o in objects:
        body = bytes.fromhex(o["data"]) if "data" in o else encode_fields(o["fields"], big_endian)
        pos = align_up(first + len(data), 8) - first
        data += b"\0" * (pos - len(data))
        data += body
        path_id = o.get("path_id", o.get("local_id"))
        entries.append({
            "obj": o, "path_id": path_id, "local_id": path_id & 0xFFFFFFFF if path_id & 0x80000000 == 0
            else (path_id & 0xFFFFFFFF) - (1 << 32),
            "byte_start": o.get("byte_start", first + pos), "byte_size": o.get("byte_size", len(body)),
            "real_start": first + pos, "real_size": len(body),
            "class_id": o["class_id"], "type_id": o.get("type_id", o["class_id"]),
            "destroyed": o.get("destroyed", 0), "body": body,
        })
    written = entries
    if table_order is not None:
        by_id = {e["local_id"]: e for e in entries}
        written = [by_id[i] for i in table_order]

    md = build_metadata(version, order, engine_version, target_platform, typetree_flag, long_ids, written,
                        list(externals), trailing, trailing_terminated, object_count, external_count)
    if metadata_cut is not None:
        md = md[:metadata_cut]

    endian_byte = 1 if big_endian else 0
    if version >= 9:
        md_size = len(md)
        d_off = align_up(20 + md_size, 16) if data_offset is None else data_offset
        body = bytearray(md)
        if d_off >= 20 + md_size:
            body += b"\0" * (d_off - 20 - md_size) + data
        else:
            # Only span cases put the data offset inside the metadata; their entries lie anyway.
            assert fixed_file_size is not None
        if fixed_file_size is not None:
            assert fixed_file_size >= 20 + len(body)
            body += b"\0" * (fixed_file_size - 20 - len(body))
        file_size = 20 + len(body)
        header = {"metadata_size": md_size, "file_size": file_size, "version": version,
                  "data_offset": d_off, "endianness": endian_byte}
    else:
        md_block = bytes([endian_byte]) + md
        md_size = len(md_block)
        body = bytearray(b"\0" * 12) + data + md_block
        file_size = 20 + len(body)
        d_off = 0
        header = {"metadata_size": md_size, "file_size": file_size, "version": version,
                  "data_offset": 0, "endianness": 0}
    if header_overrides:
        header.update(header_overrides)
    raw = struct.pack(">IIII", header["metadata_size"] & 0xFFFFFFFF, header["file_size"] & 0xFFFFFFFF,
                      header["version"] & 0xFFFFFFFF, header["data_offset"] & 0xFFFFFFFF)
    raw += bytes([header["endianness"], 0, 0, 0]) + body
    stream = bytes(prefix) + raw + bytes(suffix)
    if truncate is not None:
        stream = stream[:truncate]

    data_base = start + (d_off if version >= 9 else 0)
    info = {
        "start": start,
        "stream_length": len(stream),
        "format_version": version,
        "big_endian": big_endian,
        "header": header,
        "engine_version": engine_version if version >= 7 else "",
        "target_platform": target_platform if version >= 8 else None,
        "typetree_flag": typetree_flag,
        "long_ids": bool(long_ids and version >= 7),
        "objects": [],
        "externals": [{"file_id": i + 1, "path": x["path"], "type": x["type"] if version >= 5 else 0,
                       "guid": x["guid"] if version >= 5 else [0, 0, 0, 0]} for i, x in enumerate(externals)],
    }
    for e in sorted(entries, key=lambda e: e["local_id"]):
        o = e["obj"]
        item = {
            "local_id": e["local_id"],
            "path_id": e["path_id"],
            "class": o["class"],
            "class_id": e["class_id"],
            "stored_class_id": 1011 if e["class_id"] == 1012 else e["class_id"],
            "type_id": e["type_id"],
            "stored_type_id": 1011 if e["type_id"] == 1012 else e["type_id"],
            "destroyed": bool(e["destroyed"]),
            "byte_start": e["byte_start"],
            "byte_size": e["byte_size"],
            "stream_offset": data_base + e["byte_start"],
        }
        if "fields" in o:
            item["fields"] = fields_json(o["fields"])
        else:
            item["data"] = o["data"]
        if "note" in o:
            item["note"] = o["note"]
        if "texture" in o:
            item["texture"] = o["texture"]
        if "mesh" in o:
            item["mesh"] = o["mesh"]
        if "clip" in o:
            item["clip"] = o["clip"]
        if "material" in o:
            item["material"] = o["material"]
        if "renderer" in o:
            item["renderer"] = o["renderer"]
        if "lighting" in o:
            item["lighting"] = o["lighting"]
        if "overlay" in o:
            item["overlay"] = o["overlay"]
        if "sprite" in o:
            item["sprite"] = o["sprite"]
        if "procedural" in o:
            item["procedural"] = o["procedural"]
        if "audio" in o:
            item["audio"] = o["audio"]
        if "physics" in o:
            item["physics"] = o["physics"]
        if "animator" in o:
            item["animator"] = o["animator"]
        if "navigation" in o:
            item["navigation"] = o["navigation"]
        item["read"] = o.get("read", {"expected": "ok", "messages": []})
        info["objects"].append(item)
        assert (data_base + e["real_start"]) % 4 == 0
    return stream, info


# ---------------------------------------------------------------------------------------------
# Shared object sets.

SHARED_PATH = "sharedassets1.assets"
BUILTIN_PATH = "library/duroz default resources"


def basic_objects():
    return [
        obj(1, "GameObject", game_object("Root", [(4, (0, 2))])),
        obj(2, "Transform", transform((0, 1), position=(1.5, -2.0, 3.0), children=[(0, 4)])),
        obj(3, "GameObject", game_object("Child", [(4, (0, 4))], layer=5, tag=5)),
        obj(4, "Transform", transform((0, 3), rotation=(0.5, 0.5, 0.5, 0.5), position=(0.0, 1.0, 0.0),
                                      scale=(2.0, 2.0, 2.0), father=(0, 2))),
        obj(5, "TextAsset", text_asset("notes", "first line\nsecond line")),
        obj(6, "GameObject", game_object("Linked", [(4, (0, 7))], active=False)),
        obj(7, "Transform", transform((0, 6), father=(1, 2)),
            note="m_Father points into external 1 (" + SHARED_PATH + "), local ID 2"),
    ]


def basic_externals():
    return [
        external(SHARED_PATH, (0x11111111, 0x22222222, 0x33333333, 0x44444444), 2),
        external(BUILTIN_PATH, (0, 0, 0xF0000000, 0), 0),
    ]


def small_objects():
    return [
        obj(1, "GameObject", game_object("Small", [(4, (0, 2))])),
        obj(2, "Transform", transform((0, 1), position=(4.0, 5.0, 6.0))),
        obj(3, "TextAsset", text_asset("small", "abc")),
    ]


def legacy_externals(version):
    return [external("sharedassets0.assets", (1, 2, 3, 4), 3, dropped="legacy" if version >= 6 else ""),
            external("mainData", (0, 0, 0, 0), 0)]


# ---------------------------------------------------------------------------------------------
# Cases.  Each returns {"file", "bytes", "info", "expected", "messages", ...}.

CASES = []


def case(name, description):
    def register(func):
        CASES.append((name, description, func))
        return func
    return register


def ok(file_name, stream_info, messages=None, **extra):
    stream, info = stream_info
    d = {"file": file_name, "bytes": stream, "info": info, "expected": "ok", "messages": messages or []}
    d.update(extra)
    return d


def fail(file_name, stream_info, messages, **extra):
    stream, info = stream_info
    d = {"file": file_name, "bytes": stream, "info": info, "expected": "fail", "messages": messages}
    d.update(extra)
    return d


# Accepted layouts.

@case("v9_le_basic", "Version 9, little-endian, target 9, \"4.5.4p2\", no type trees; two game objects "
      "with transforms in a parent/child pair, a text asset, and a transform whose father lies in "
      "external 1; two externals")
def _v9_le_basic():
    return ok("v9_le_basic.assets", serialized_file(basic_objects(), basic_externals()))


@case("v9_le_small", "Version 9, little-endian: a game object, its transform and a text asset, no externals")
def _v9_le_small():
    return ok("v9_le_small.assets", serialized_file(small_objects()))


@case("v9_le_cameras", "Version 9, little-endian: three cameras on one game object: the stored form "
      "of a reset camera, a perspective one with near 0, far 0 and rendering path 7, and an orthographic "
      "one with near -1")
def _v9_le_cameras():
    objects = [
        obj(1, "GameObject", game_object("Cameras", [(4, (0, 2)), (20, (0, 3)), (20, (0, 4)), (20, (0, 5))])),
        obj(2, "Transform", transform((0, 1))),
        obj(3, "Camera", camera((0, 1)), note="reset"),
        obj(4, "Camera", camera((0, 1), near=0.0, far=0.0, rendering_path=7, depth=2.0, culling_mask=0x00FF00FF,
                                viewport=(0.5, 0.0, 1.0, 1.0), hdr=True),
            note="perspective near 0, far 0, path 7"),
        obj(5, "Camera", camera((0, 1), near=-1.0, far=20.0, orthographic=True, ortho_size=3.5, clear_flags=2,
                                target_display=1, occlusion=False),
            note="orthographic near -1"),
    ]
    return ok("v9_le_cameras.assets", serialized_file(objects))


@case("v9_le_shared", "The file external 1 of v9_le_basic names; written as " + SHARED_PATH +
      " next to it so that references into it resolve")
def _v9_le_shared():
    objects = [
        obj(1, "GameObject", game_object("Shared", [(4, (0, 2))])),
        obj(2, "Transform", transform((0, 1), position=(10.0, 0.0, 0.0))),
        obj(3, "TextAsset", text_asset("shared text", "shared")),
    ]
    return ok(SHARED_PATH, serialized_file(objects))


@case("v9_le_textures", "Version 9, little-endian: 2D textures the engine reads and writes back byte for "
      "byte (odd sizes that need alignment, a mip chain, several settings), and malformed ones that load "
      "without image (\"texture\": what each object must load as)")
def _v9_le_textures():
    def texture(local_id, fields, image, note):
        return obj(local_id, "Texture2D", fields, note=note, texture={"image": image})
    rgb = "".join("%02x" % (i * 7 % 256) for i in range(3 * 3 * 3))
    mips = "".join("%02x" % (i % 256) for i in range(4 * (4 * 2 + 2 * 1 + 1 * 1)))
    objects = [
        texture(1, texture2d("rgb", 3, 3, 27, 3, rgb, settings=(2, 4, -0.5, 1), color_space=1), True,
                "27 image bytes: the stream aligns after them"),
        texture(2, texture2d("mipped", 4, 2, 44, 4, mips, mip_map=True, lightmap_format=2), True,
                "a 4 x 2 RGBA32 chain of three levels"),
        texture(3, texture2d("empty", 8, 8, 256, 4, "", byte_count=0, readable=False), False,
                "a count of 0: no image, no message"),
        texture(4, texture2d("short", 2, 2, 8, 4, "00" * 8), False,
                "m_CompleteImageSize below what 2 x 2 RGBA32 needs"),
        texture(5, texture2d("wide", 10001, 1, 10001, 1, "00" * 4, byte_count=4), False,
                "a side above 10000"),
        texture(6, texture2d("format", 2, 2, 16, 37, "00" * 16), False, "an invalid format"),
        texture(7, texture2d("count", 1, 1, 4, 4, "00" * 8), False,
                "a byte count other than m_CompleteImageSize x m_ImageCount"),
        texture(8, texture2d("images", 1, 1, 4, 4, "00" * 8, image_count=2), False,
                "two images in a 2D texture"),
    ]
    for o in objects:
        if o["local_id"] >= 4:
            o["texture"]["message"] = True
    return ok("v9_le_textures.assets", serialized_file(objects))


@case("v9_le_fonts", "Version 9 fonts laid out field by field, which the engine reads and writes back byte for "
      "byte: a fixed font with a character table and kerning pairs, a dynamic one with names and data bytes")
def _v9_le_fonts():
    characters = [(65, (0.0, 0.5, 0.25, -0.5), (0.0, 1.0, 8.0, -10.0), 9.0, False),
                  (300, (0.25, 0.5, 0.25, -0.5), (1.0, 2.0, 10.0, -4.0), 11.0, True)]
    fixed = font("fixed", 1, characters, kerning=[((65, 86), -1.5), ((86, 65), -0.75)], pixel_scale=0.05,
                 font_size=24.0, ascent=18.0, line_spacing=28.0, spacing=2, padding=1)
    dynamic = font("dynamic", -2, data=bytes(range(7)), font_size=16.0, ascent=14.5, default_style=1,
                   names=["Foo", "Liberation Sans"], fallbacks=1, rendering_mode=1)
    objects = [obj(1, "Font", fixed, note="fixed"), obj(2, "Font", dynamic, note="dynamic")]
    return ok("v9_le_fonts.assets", serialized_file(objects))


@case("v9_le_damaged_fonts", "Version 9 dynamic fonts whose stored m_FontSize no texture or int can hold (past "
      "2^31, so large that eight times it or its doubling overflows, negative): each loads with an "
      "error and the default size 0")
def _v9_le_damaged_fonts():
    sizes = [7e21, 3e8, 1.5e8, -5.0]
    objects = [obj(i + 1, "Font", font("size %g" % size, -2, data=bytes(range(7)), font_size=size, names=["Foo"]), note="%g" % size)
               for i, size in enumerate(sizes)]
    return ok("v9_le_damaged_fonts.assets", serialized_file(objects))


@case("v9_le_meshes", "Version 9 meshes laid out field by field: plain ones that must round-trip byte for "
      "byte, one compressed mesh, and stored data that breaks a mesh's invariants, which loads as an empty mesh")
def _v9_le_meshes():
    def entry(local_id, fields, note, ok=True, vertices=0, round_trip=True):
        return obj(local_id, "Mesh", fields, note=note,
                   mesh={"ok": ok, "vertices": vertices, "round_trip": ok and round_trip})
    quad = [(0.0, 0.0, 0.0), (0.0, 1.0, 0.0), (1.0, 1.0, 0.0), (1.0, 0.0, 0.0)]
    full = {0: quad, 1: [(0.0, 0.0, 1.0)] * 4, 2: [(255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255), (9, 8, 7, 6)],
            3: [(0.0, 0.0), (0.0, 1.0), (1.0, 1.0), (1.0, 0.0)], 4: [(0.5, 0.25)] * 4,
            5: [(1.0, 0.0, 0.0, -1.0)] * 4}
    skin_streams = [0x23, 0x1C, 0, 0]
    one_stream = [0x3F, 0, 0, 0]
    box = ((0.5, 0.5, 0.0), (0.5, 0.5, 0.0))
    tri = [(0, 6, 0, 0, 4, box)]
    indices = [0, 1, 2, 0, 2, 3]
    skin = [((1.0, 0.0, 0.0, 0.0), (0, 0, 0, 0)), ((0.5, 0.5, 0.0, 0.0), (0, 1, 0, 0)),
            ((0.25, 0.25, 0.25, 0.25), (0, 1, 2, 3)), ((0.0, 0.0, 0.0, 0.0), (0, 0, 0, 0))]
    shapes = [[[[0.0, 2.0, 0.0], [0.0, 0.0, 0.0], [0.0, 0.0, 0.0], 1]], [[0, 1, True, False]],
              [["Smile", 0x1234, 0, 1]], [100.0]]
    identity = (1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)
    skinned = mesh_vertex_data(0x3F, 4, skin_streams, full)
    plain = mesh_vertex_data(0x3F, 4, one_stream, full)
    positions = [c for p in quad for c in p]
    # Position and normal in stream 0, the normal's record saying dimension 0.
    dimensionless_normals = mesh_vertex_data(0x03, 4, [0x03, 0, 0, 0], full)
    dimensionless_normals[2] = ("m_Channels", "vector<ChannelInfo>",
                                [r if c != 1 else [0, 12, 0, 0] for c, r in enumerate(dimensionless_normals[2][2])])
    # Position and colour, the colour's record saying dimension 0: drawn, it would be black.
    dimensionless_colors = mesh_vertex_data(0x05, 4, [0x05, 0, 0, 0], full)
    dimensionless_colors[2] = ("m_Channels", "vector<ChannelInfo>",
                               [r if c != 2 else [0, 12, 2, 0] for c, r in enumerate(dimensionless_colors[2][2])])
    objects = [
        entry(1, mesh("skinned", tri, skinned, indices, skin, shapes, [identity] * 4, (11, 22, 33, 44), aabb=box,
                      usage=0), "skin, a blend shape, uv2 and every float channel in two streams", vertices=4),
        entry(2, mesh("plain", tri + [(12, 0, 0, 0, 0, ((0, 0, 0), (0, 0, 0)))], plain, indices, aabb=box),
              "one stream and an empty second sub-mesh", vertices=4),
        entry(3, mesh("compressed", tri, mesh_vertex_data(0, 0, one_stream, {}), compression=2,
                      compressed=compressed_mesh(m_Vertices=packed_floats(positions, 16),
                                                 m_Triangles=packed_ints(indices))),
              "positions and indices packed", vertices=4, round_trip=False),
        entry(4, mesh("index past", tri, plain, [0, 1, 2, 0, 2, 4], aabb=box), "an index past the vertices", ok=False),
        entry(5, mesh("sub-mesh past", [(0, 9, 0, 0, 4, box)], plain, indices, aabb=box),
              "a sub-mesh running past the indices", ok=False),
        entry(6, mesh("skin short", tri, skinned, indices, skin[:3], shapes, aabb=box),
              "skin for three of four vertices", ok=False),
        entry(7, mesh("shape past", tri, skinned, indices, skin,
                      [[[[0.0, 2.0, 0.0], [0.0, 0.0, 0.0], [0.0, 0.0, 0.0], 9]], [[0, 1, True, False]],
                       [["Smile", 0x1234, 0, 1]], [100.0]], aabb=box),
              "a blend-shape vertex past the vertices", ok=False),
        entry(8, mesh("short data", tri, mesh_vertex_data(0, 0, one_stream, {}), compression=2,
                      compressed=compressed_mesh(m_Vertices=packed_floats(positions, 16)[:3] + [[0, 0, 0]] + [16],
                                                 m_Triangles=packed_ints(indices))),
              "packed positions shorter than their items", ok=False),
        entry(9, mesh("wide", tri, mesh_vertex_data(0, 0, one_stream, {}), compression=2,
                      compressed=compressed_mesh(m_Vertices=packed_floats(positions, 16)[:4] + [40],
                                                 m_Triangles=packed_ints(indices))),
              "a bit size over 32", ok=False),
        entry(10, mesh("compressed index past", tri, mesh_vertex_data(0, 0, one_stream, {}), compression=2,
                       compressed=compressed_mesh(m_Vertices=packed_floats(positions, 16),
                                                  m_Triangles=packed_ints([0, 1, 2, 0, 2, 7]))),
              "a packed index past the vertices", ok=False),
        entry(11, mesh("colours past their bytes", tri, mesh_vertex_data(0, 0, one_stream, {}), compression=2,
                       compressed=compressed_mesh(m_Vertices=packed_floats(positions, 16), m_Triangles=packed_ints(indices),
                                                  m_Colors=[0x10000000, [], 32])),
              "2^28 colours of 32 bits claimed, no bytes", ok=False),
        entry(12, mesh("colours past memory", tri, mesh_vertex_data(0, 0, one_stream, {}), compression=2,
                       compressed=compressed_mesh(m_Vertices=packed_floats(positions, 16), m_Triangles=packed_ints(indices),
                                                  m_Colors=[0x7F800000, [], 32])),
              "more colours claimed than memory holds", ok=False),
        entry(13, mesh("zero-bit indices", tri, mesh_vertex_data(0, 0, one_stream, {}), compression=2,
                       compressed=compressed_mesh(m_Vertices=packed_floats(positions, 16), m_Triangles=[0x7F800000, [], 0])),
              "2^31 indices of bit size 0, which need no bytes", ok=False),
        entry(14, mesh("weights without vertices", [(0, 0, 0, 0, 0, box)], mesh_vertex_data(0, 0, one_stream, {}), compression=2,
                       compressed=compressed_mesh(m_Weights=packed_ints([31]), m_BoneIndices=packed_ints([1]))),
              "skin weights and no vertex", ok=False),
        entry(15, mesh("no channels", [(0, 3, 0, 0, 3, box)], mesh_vertex_data(0, 3, [0, 0, 0, 0], {}), [0, 1, 2],
                       [((1.0, 0.0, 0.0, 0.0), (0, 0, 0, 0))] * 3, bind_poses=[identity], aabb=box),
              "three skinned vertices without any channel", ok=False),
        entry(16, mesh("flat normals", tri, dimensionless_normals, indices, aabb=box),
              "a normal channel of dimension 0 listed in its stream", ok=False),
        entry(17, mesh("no colour", tri, dimensionless_colors, indices, aabb=box),
              "a colour channel of dimension 0 listed in its stream", ok=False),
    ]
    return ok("v9_le_meshes.assets", serialized_file(objects))


@case("v9_le_skinned_renderers", "Version 9 skinned-mesh renderers laid out field by field (version 2 after the "
      "Renderer fields), which the engine reads and writes back byte for byte (references null), and a skinned "
      "mesh whose first stream holds a colour beside the positions, normals and tangents")
def _v9_le_skinned_renderers():
    def entry(local_id, fields, note, **expected):
        return obj(local_id, "SkinnedMeshRenderer", fields, note=note, renderer=expected)
    objects = [
        entry(1, skinned_mesh_renderer(), "reset", quality=0, update_when_offscreen=False, bones=0, weights=[],
              aabb=[[0.0, 0.0, 0.0], [0.0, 0.0, 0.0]], dirty_aabb=True),
        entry(2, skinned_mesh_renderer(quality=2, update_when_offscreen=True, bones=3, weights=(0.0, 50.0, 12.5, 0.25, 100.0),
                                       aabb=((1.0, 2.0, 3.0), (0.5, 0.25, 4.0)), dirty_aabb=False, cast_shadows=False,
                                       lightmap_index=3, sorting_order=-2),
              "two bones per vertex, updated offscreen, five stored weights, a stored box", quality=2,
              update_when_offscreen=True, bones=3, weights=[0.0, 50.0, 12.5, 0.25, 100.0],
              aabb=[[1.0, 2.0, 3.0], [0.5, 0.25, 4.0]], dirty_aabb=False),
    ]
    triangle = [(0.0, 0.0, 0.0), (1.0, 0.0, 0.0), (0.0, 1.0, 0.0)]
    values = {0: triangle, 1: [(0.0, 0.0, 1.0)] * 3, 2: [(255, 255, 255, 255)] * 3, 3: [(0.0, 0.0), (1.0, 0.0), (0.0, 1.0)],
              5: [(1.0, 0.0, 0.0, 1.0)] * 3}
    box = ((0.5, 0.5, 0.0), (0.5, 0.5, 0.0))
    identity = (1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)
    skin = [((1.0, 0.0, 0.0, 0.0), (0, 0, 0, 0))] * 3
    colored = mesh("colour in the skinned stream", [(0, 3, 0, 0, 3, box)],
                   mesh_vertex_data(0x2F, 3, [0x27, 0x08, 0, 0], values), [0, 1, 2], skin, bind_poses=[identity],
                   bone_hashes=(7,), aabb=box)
    objects.append(obj(3, "Mesh", colored, note="colour in the skinned stream"))
    return ok("v9_le_skinned_renderers.assets", serialized_file(objects))


@case("v9_le_clips", "Version 9 animation clips laid out field by field: plain ones that must round-trip byte "
      "for byte, compressed rotations, compressed curves whose vectors disagree (dropped, the rest loads) and "
      "stored counts past the object's bytes (the read fails)")
def _v9_le_clips():
    def entry(local_id, fields, note, **expected):
        facts = {"read": "ok", "round_trip": True, "rotation_keys": [], "dropped": 0}
        facts.update(expected)
        return obj(local_id, "AnimationClip", fields, note=note, clip=facts)
    half = math.sqrt(0.5)
    rotation = [quat_key(0.0, (0.0, 0.0, 0.0, 1.0)), quat_key(1.0, (0.0, half, 0.0, half), (0.0, 0.5, 0.0, -0.5))]
    position = [[0.0, [0.0, 0.0, 0.0], [0.0, 1.0, 0.0], [0.0, 1.0, 0.0]],
                [2.0, [0.0, 2.0, 0.0], [0.0, 1.0, 0.0], [0.0, 1.0, 0.0]]]
    floats = [
        [[[[0.0, 1.0, 0.0, 0.0], [0.5, 0.0, 0.0, 0.0]], 2, 2], "m_Enabled", "body", 23, [0, 0]],
        [[[[0.0, 3.0, 0.0, 0.0]], 1, 0], "speed", "", 114, [8, 0]],
    ]
    pptrs = [[[[0.0, [10, 0]], [0.5, [12, 0]], [1.0, [14, 0]]], "m_Sprite", "body", 212, [0, 0]]]
    events = [[0.25, "Step", "left", [0, 0], 1.5, 7, 0], [0.75, "Step", "right", [18, 0], 0.0, 0, 1]]
    bindings = [(0x1234, 1, [0, 0], 4, 0, 0), (0x1234, 2, [0, 0], 4, 0, 0), (0x99, 7, [8, 0], 114, 0, 0),
                (0x5678, 0x2a, [0, 0], 212, 0, 1), (0, 12, [0, 0], 95, 8, 0)]
    # 129 streamed curves without keys, 2 dense and 3 constant: one curve for each of the 134 slots.
    animator = muscle_clip(0.25, 1.75, stream_curves=129, dense=(3, 2, 30.0, 0.25, (1, 2, 3, 4, 5, 6)),
                           constant=(0.5, 1.5, 2.5), values=[(11, 1, 2, 0)], deltas=[(0.0, 1.0)], loop_time=True,
                           index_array=list(range(134)))
    times = [0.0, 0.5, 1.0]
    quats = [(0.0, 0.0, 0.0, 1.0), (0.0, half, 0.0, half), (0.0, 0.0, 0.0, -1.0)]
    good = compressed_curve("root/hip", times, quats)
    short_values = compressed_curve("short values", times, quats, values=packed_quats(quats[:2]))
    odd_slopes = compressed_curve("odd slopes", times, quats, slopes=[0.0] * 20)
    def delta_count_clip():
        """The muscle clip's bytes with its one-entry m_ValueArrayDelta count raised past the object."""
        fields = animation_clip("delta count")
        muscle = bytearray(encode_fields([("", "ClipMuscleConstant", muscle_clip(deltas=[(0.0, 1.0)]))], False))
        at = muscle.find(struct.pack("<iff", 1, 0.0, 1.0))
        assert at > 0
        muscle[at:at + 4] = struct.pack("<I", 0x10000000)
        fields[15] = ("m_MuscleClip", "raw", bytes(muscle).hex())
        return fields
    objects = [
        entry(1, animation_clip("legacy", rotations=[[[rotation, 2, 2], "root"]],
                                positions=[[[position, 2, 2], "root"]], scales=[[[[], 2, 2], "root"]],
                                floats=floats, pptrs=pptrs, sample_rate=30.0, wrap_mode=2,
                                bounds=((0, 1, 0), (1, 1, 1)), bindings=bindings[:2], mapping=[[16, 0]],
                                events=events),
              "every curve kind, events, a binding constant and the default muscle clip",
              rotation_keys=[0.0, 1.0], length=2.0),
        entry(2, animation_clip("animator", animation_type=2, muscle_size=2400, muscle=animator, bindings=bindings),
              "an Animator clip with a filled muscle clip", length=1.5,
              stats=[2400, 1, 1, 0, 1, 1, 1, 5, 3, 2, 129]),
        entry(3, animation_clip("compressed", compressed=True, rotations=[[[rotation, 2, 2], "ignored"]],
                                compressed_rotations=[good]),
              "compressed rotations; the stored plain list is dropped", round_trip=False,
              rotation_keys=times, rotation_values=[list(q) for q in quats]),
        entry(4, animation_clip("values disagree", compressed=True, compressed_rotations=[short_values, good]),
              "a compressed curve with two values for three times", round_trip=False, rotation_keys=times, dropped=1),
        entry(5, animation_clip("slopes disagree", compressed=True, compressed_rotations=[good, odd_slopes]),
              "a compressed curve with 20 slope floats for three keys", round_trip=False, rotation_keys=times,
              dropped=1),
        entry(6, animation_clip("muscle size", muscle_size=0x7FFFFFF0),
              "a muscle clip size far past the object's bytes: only the reservation is bounded"),
        entry(7, animation_clip("float count", raw={"m_FloatCurves": "ffffff7f"}),
              "m_FloatCurves count 0x7FFFFFFF", read="corrupt", round_trip=False),
        entry(8, delta_count_clip(), "m_ValueArrayDelta count 0x10000000", read="corrupt", round_trip=False),
        entry(9, animation_clip("long index array", muscle_size=2000, muscle=muscle_clip(stream_curves=140, index_array=list(range(140))),
                                events=events[1:]),
              "m_IndexArray stored with 140 entries: 134 are kept, the rest consumed", round_trip=False, length=0.75,
              index_last=133),
    ]
    return ok("v9_le_clips.assets", serialized_file(objects))


@case("v9_le_materials", "Version 9, little-endian: materials laid out field by field (\"material\": the byte "
      "offset of the shader reference, the shader's property declarations, what reading must keep)")
def _v9_le_materials():
    declared = ('_MatFixTex ("t", 2D) = "white" {} _MatFixGloss ("g", Float) = 0.25 '
                '_MatFixTint ("c", Color) = (0, 0, 0, 1)')
    full = material("M", (2468, 0), keywords=("A", "BC"), queue=-1,
                    tex_envs=[("_MatFixTex", (0, 0), (2.0, 3.0), (0.25, 0.5))],
                    floats=[("_MatFixGloss", 0.5), ("_MatFixExtra", 7.0)],
                    colors=[("_MatFixTint", (1.0, 0.5, 0.25, 1.0))])
    twice = material("Dup", (0, 0), queue=3100, floats=[("_MatFixDup", 1.0), ("_MatFixDup", 2.0)])
    objects = [
        obj(1, "Material", full, note="every field; _MatFixExtra is not declared by the shader",
            material={"shader_offset": material_shader_offset("M"), "shader_properties": declared,
                      "round_trip": True}),
        obj(2, "Material", twice, note="a float listed twice: the first value stays",
            material={"shader_offset": material_shader_offset("Dup"), "round_trip": False,
                      "floats": {"_MatFixDup": 1.0}, "queue": 3100}),
    ]
    return ok("v9_le_materials.assets", serialized_file(objects))


@case("v9_le_strip_renderers", "Version 9, little-endian: line renderers, one of an older file whose last field is "
      "called m_WorldSpace, and trail renderers, laid out field by field; the renderers read them and write them "
      "back byte for byte")
def _v9_le_strip_renderers():
    objects = [
        obj(1, "GameObject", game_object("Strips", [(4, (0, 2)), (120, (0, 3)), (120, (0, 4)), (96, (0, 5)),
                                                    (96, (0, 6))])),
        obj(2, "Transform", transform((0, 1))),
        obj(3, "LineRenderer", line_renderer((0, 1), [(0.0, 0.0, 0.0), (1.0, 2.0, 3.0), (-4.0, 0.5, 8.0)], 0.5, 2.0,
                                             (255, 0, 0, 255), (0, 128, 255, 64), False, space_name="m_WorldSpace",
                                             cast_shadows=False, sorting_order=-3),
            note="local space, three points, named m_WorldSpace"),
        obj(4, "LineRenderer", line_renderer((0, 1), [(0.0, 0.0, 0.0), (0.0, 0.0, 1.0)], 1.0, 1.0,
                                             (255, 255, 255, 255), (255, 255, 255, 255), True),
            note="a reset line"),
        obj(5, "TrailRenderer", trail_renderer((0, 1), 2.5, 3.0, 0.25,
                                               [(255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255), (10, 20, 30, 40),
                                                (255, 255, 255, 0)], 0.5, True, receive_shadows=False),
            note="autodestruct, five colours"),
        obj(6, "TrailRenderer", trail_renderer((0, 1), 5.0, 1.0, 1.0, [(255, 255, 255, 255)] * 4 + [(255, 255, 255, 0)],
                                               0.1, False),
            note="a reset trail"),
    ]
    return ok("v9_le_strip_renderers.assets", serialized_file(objects))


@case("v9_le_lighting", "Version 9, little-endian: the stored form of a reset light (no game object), a spot light "
      "with every field set, the reset render settings, render settings with fog density 3 and halo strength -1, "
      "and an older file's render settings that name the ambient colour \"m_Ambient\" (\"lighting\": what each "
      "object must load as)")
def _v9_le_lighting():
    spot = light(type_=0, color=(0.25, 0.5, 0.75, 1.0), intensity=2.5, range_=7.0, spot_angle=45.0, cookie_size=3.0,
                 shadows=(2, 512, 0.75, 0.2, 2.0, 1.5), draw_halo=True, actually_lightmapped=True, render_mode=1,
                 culling_mask=0x00000F0F, lightmapping=2)
    objects = [
        obj(1, "Light", light(), note="reset",
            lighting={"round_trip": True, "type": 2, "color": [1.0, 1.0, 1.0, 1.0], "intensity": 1.0, "range": 10.0,
                      "spot_angle": 30.0, "cookie_size": 10.0, "shadows": [0, -1, 1.0, 0.05, 4.0, 1.0],
                      "draw_halo": False, "render_mode": 0, "culling_mask": 0xFFFFFFFF, "lightmapping": 1}),
        obj(2, "Light", spot, note="spot, every field set",
            lighting={"round_trip": True, "type": 0, "color": [0.25, 0.5, 0.75, 1.0], "intensity": 2.5, "range": 7.0,
                      "spot_angle": 45.0, "cookie_size": 3.0, "shadows": [2, 512, 0.75, 0.2, 2.0, 1.5],
                      "draw_halo": True, "actually_lightmapped": True, "render_mode": 1, "culling_mask": 0x00000F0F,
                      "lightmapping": 2}),
        obj(3, "RenderSettings", render_settings(), note="reset render settings",
            lighting={"round_trip": True, "fog_density": 0.01, "halo_strength": 0.5,
                      "ambient": [0.2, 0.2, 0.2, 1.0]}),
        obj(4, "RenderSettings", render_settings(fog=True, fog_mode=1, fog_density=3.0, halo_strength=-1.0,
                                                 fog_start=5.0, fog_end=50.0),
            note="out-of-range density and halo strength", lighting={"round_trip": False, "fog_density": 1.0,
                                                                       "halo_strength": 0.0, "fog_mode": 1}),
        obj(5, "RenderSettings", render_settings(ambient=(0.1, 0.3, 0.5, 1.0), ambient_name="m_Ambient"),
            note="the ambient colour under its older name",
            lighting={"round_trip": True, "ambient": [0.1, 0.3, 0.5, 1.0], "field_name": "m_Ambient"}),
    ]
    return ok("v9_le_lighting.assets", serialized_file(objects))


def audio_manager(volume=1.0, rolloff_scale=1.0, speed_of_sound=347.0, doppler=1.0, speaker_mode=2, dsp_buffer=0,
                  disable=False):
    """AudioManager, no version and no alignment: the volume, the 3D settings, the speaker mode, the DSP
    buffer and the disable flag."""
    return [
        ("m_Volume", "float", volume),
        ("Rolloff Scale", "float", rolloff_scale),
        ("m_SpeedOfSound", "float", speed_of_sound),
        ("Doppler Factor", "float", doppler),
        ("Default Speaker Mode", "int", speaker_mode),
        ("m_DSPBufferSize", "int", dsp_buffer),
        ("m_DisableAudio", "bool", disable),
    ]


def sine_wav(frames, rate=22050, frequency=441.0, amplitude=0.5, bits=16):
    """A mono PCM WAV (16-bit signed or 8-bit unsigned) of a sine, written here from the format's own
    layout; an odd data chunk gets its pad byte."""
    values = [amplitude * math.sin(2 * math.pi * frequency * i / rate) for i in range(frames)]
    if bits == 8:
        samples = bytes(int(round(v * 127)) + 128 for v in values)
    else:
        samples = b"".join(struct.pack("<h", int(round(v * 32767))) for v in values)
    block = bits // 8
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * block, block, bits)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(samples)) + samples
    if len(samples) % 2:
        body += b"\0"
    return b"RIFF" + struct.pack("<I", len(body)) + body


def audio_clip(name, format_, type_, three_d, hardware, stream, data=b"", resource=None):
    """AudioClip, version 4: the header fields aligned after the two flags, the load mode, then
    the byte array aligned, or (size, offset) of the bytes in the resource file."""
    fields = [
        ("m_Name", "string", name),
        ("m_Format", "int", format_),
        ("m_Type", "int", type_),
        ("m_3D", "bool", three_d),
        ("m_UseHardware", "bool", hardware),
        ("(align)", "align", None),
        ("m_Stream", "int", stream),
    ]
    if resource is not None:
        fields += [("resource size", "unsigned int", resource[0]), ("resource offset", "unsigned int", resource[1])]
    else:
        fields += [("m_AudioData", "int", len(data)), ("m_AudioData bytes", "raw", data.hex()), ("(align)", "align", None)]
    return fields


@case("v9_le_audio", "Version 9, little-endian: audio managers (defaults and every field set) and audio clips of "
      "version 4 holding a generated 16-bit sine WAV in memory, decompressed and compressed, and one whose "
      "bytes lie in the streamed resource file")
def _v9_le_audio():
    wav = sine_wav(441)
    wav8 = sine_wav(441, bits=8)
    objects = [
        obj(1, "AudioManager", audio_manager(), note="defaults",
            audio={"volume": 1.0, "rolloff_scale": 1.0, "speed_of_sound": 347.0, "doppler": 1.0, "speaker_mode": 2,
                   "dsp_buffer": 0, "disable": False}),
        obj(2, "AudioManager", audio_manager(0.25, 2.0, 300.0, 0.5, 7, 512, True), note="every field set",
            audio={"volume": 0.25, "rolloff_scale": 2.0, "speed_of_sound": 300.0, "doppler": 0.5, "speaker_mode": 7,
                   "dsp_buffer": 512, "disable": True}),
        obj(3, "AudioClip", audio_clip("sine", 0, 20, True, False, 0, wav), note="decompressed on load, 3D",
            audio={"frames": 441, "rate": 22050, "channels": 1, "type": 20, "stream": 0, "bytes": len(wav)}),
        obj(4, "AudioClip", audio_clip("kept", 1, 20, False, False, 1, wav8), note="kept compressed, 2D, 8 bits: padded",
            audio={"frames": 441, "rate": 22050, "channels": 1, "type": 20, "stream": 1, "bytes": len(wav8)}),
        obj(5, "AudioClip", audio_clip("streamed", 0, 20, True, False, 2, resource=(len(wav), 64)),
            note="streamed from the resource file: size then offset, no array",
            audio={"frames": 441, "rate": 22050, "channels": 1, "type": 20, "stream": 2, "resource_size": len(wav),
                   "resource_offset": 64, "resource_hex": wav.hex()}),
    ]
    return ok("v9_le_audio.assets", serialized_file(objects))


def behaviour_part(enabled=1):
    return [("m_GameObject", "PPtr<GameObject>", [0, 0]), ("m_Enabled", "UInt8", enabled), ("(align)", "align", None)]


STRUCTS["FlareElement"] = [("m_ImageIndex", "unsigned int"), ("m_Position", "float"), ("m_Size", "float"),
                           ("m_Color", "ColorRGBA"), ("m_UseLightColor", "bool"), ("m_Rotate", "bool"),
                           ("m_Zoom", "bool"), ("m_Fade", "bool")]


def flare(name="", texture=(0, 0), layout=0, elements=((0, 0.0, 0.5, (1.0, 1.0, 1.0, 0.0), True, False, True, True),),
          use_fog=True):
    """Flare: the name, the texture, its layout, 32 bytes per element, the fog flag."""
    return [
        ("m_Name", "string", name),
        ("m_FlareTexture", "PPtr<Texture>", list(texture)),
        ("m_TextureLayout", "int", layout),
        ("m_Elements", "vector<FlareElement>", [[e[0], e[1], e[2], list(e[3]), e[4], e[5], e[6], e[7]] for e in elements]),
        ("m_UseFog", "bool", use_fog),
    ]


def lens_flare(flare_ref=(0, 0), color=(1.0, 1.0, 1.0, 0.0), brightness=1.0, fade_speed=3.0, ignore_layers=6,
               directional=False):
    return behaviour_part() + [
        ("m_Flare", "PPtr<Flare>", list(flare_ref)),
        ("m_Color", "ColorRGBA", list(color)),
        ("m_Brightness", "float", brightness),
        ("m_FadeSpeed", "float", fade_speed),
        ("m_IgnoreLayers", "BitField", [ignore_layers]),
        ("m_Directional", "bool", directional),
    ]


def halo(color=(128, 128, 128, 255), size=5.0):
    return behaviour_part() + [("m_Color", "unsigned int", rgba32(*color)), ("m_Size", "float", size)]


def projector(near=0.1, far=100.0, fov=60.0, aspect=1.0, orthographic=False, ortho_size=10.0, material=(0, 0),
              ignore_layers=0, ortho_name="m_Orthographic", ortho_size_name="m_OrthographicSize"):
    """Projector, version 2: the flag aligned; older files name the two orthographic fields differently."""
    return behaviour_part() + [
        ("m_NearClipPlane", "float", near),
        ("m_FarClipPlane", "float", far),
        ("m_FieldOfView", "float", fov),
        ("m_AspectRatio", "float", aspect),
        (ortho_name, "bool", orthographic),
        ("(align)", "align", None),
        (ortho_size_name, "float", ortho_size),
        ("m_Material", "PPtr<Material>", list(material)),
        ("m_IgnoreLayers", "BitField", [ignore_layers]),
    ]


def gui_text(text="", anchor=0, alignment=0, pixel_offset=(0.0, 0.0), line_spacing=1.0, tab_size=4.0, font=(0, 0),
             material=(0, 0), font_size=0, font_style=0, color=(255, 255, 255, 255), pixel_correct=True,
             rich_text=True):
    """GUIText, version 3: the text aligned, then the layout settings, the two flags last."""
    return behaviour_part() + [
        ("m_Text", "string", text),
        ("m_Anchor", "SInt16", anchor),
        ("m_Alignment", "SInt16", alignment),
        ("m_PixelOffset", "Vector2f", list(pixel_offset)),
        ("m_LineSpacing", "float", line_spacing),
        ("m_TabSize", "float", tab_size),
        ("m_Font", "PPtr<Font>", list(font)),
        ("m_Material", "PPtr<Material>", list(material)),
        ("m_FontSize", "int", font_size),
        ("m_FontStyle", "int", font_style),
        ("m_Color", "unsigned int", rgba32(*color)),
        ("m_PixelCorrect", "bool", pixel_correct),
        ("m_RichText", "bool", rich_text),
    ]


def gui_texture(texture=(0, 0), color=(0.5, 0.5, 0.5, 0.5), inset=(0.0, 0.0, 0.0, 0.0), borders=(0, 0, 0, 0)):
    return behaviour_part() + [
        ("m_Texture", "PPtr<Texture>", list(texture)),
        ("m_Color", "ColorRGBA", list(color)),
        ("m_PixelInset", "Rectf", list(inset)),
        ("m_LeftBorder", "int", borders[0]),
        ("m_RightBorder", "int", borders[1]),
        ("m_TopBorder", "int", borders[2]),
        ("m_BottomBorder", "int", borders[3]),
    ]


def wind_zone(mode=0, radius=20.0, main=1.0, turbulence=1.0, pulse_magnitude=0.5, pulse_frequency=0.01):
    return behaviour_part() + [
        ("m_Mode", "int", mode),
        ("m_Radius", "float", radius),
        ("m_WindMain", "float", main),
        ("m_WindTurbulence", "float", turbulence),
        ("m_WindPulseMagnitude", "float", pulse_magnitude),
        ("m_WindPulseFrequency", "float", pulse_frequency),
    ]


@case("v9_le_overlays", "Version 9, little-endian: the stored forms of reset screen overlays and scene effects "
      "(flare, lens flare, halo, projector, GUI text, GUI texture, wind zone), then projectors that load "
      "corrected, one under the older orthographic field names, and a GUI text with every field set "
      "(\"overlay\": what each object must load as)")
def _v9_le_overlays():
    objects = [
        obj(1, "Flare", flare(), note="reset flare", overlay={"round_trip": True}),
        obj(2, "LensFlare", lens_flare(), note="reset lens flare", overlay={"round_trip": True}),
        obj(3, "Halo", halo(), note="reset halo", overlay={"round_trip": True}),
        obj(4, "Projector", projector(), note="reset projector", overlay={"round_trip": True}),
        obj(5, "GUIText", gui_text(), note="reset GUI text", overlay={"round_trip": True}),
        obj(6, "GUITexture", gui_texture(), note="reset GUI texture", overlay={"round_trip": True}),
        obj(7, "WindZone", wind_zone(), note="reset wind zone", overlay={"round_trip": True}),
        obj(8, "Projector", projector(near=0.0, far=0.0), note="perspective near 0, far 0",
            overlay={"round_trip": False, "near": 0.01, "far": 0.02}),
        obj(9, "Projector", projector(near=5.0, far=4.995, orthographic=True), note="orthographic near 5, far 4.995",
            overlay={"round_trip": False, "near": 5.0, "far": 4.99}),
        obj(10, "Projector", projector(orthographic=True, ortho_size=3.5, ortho_name="m_IsOrthoGraphic",
                                       ortho_size_name="m_OrthoGraphicSize"),
            note="older orthographic field names", overlay={"round_trip": True, "orthographic": True, "size": 3.5,
                                                            "field_names": ["m_IsOrthoGraphic", "m_OrthoGraphicSize"]}),
        obj(11, "GUIText", gui_text(text="Score: 12", anchor=4, alignment=1, pixel_offset=(2.0, -3.0), line_spacing=1.5,
                                    tab_size=8.0, font_size=20, font_style=1, color=(10, 20, 30, 40),
                                    pixel_correct=False, rich_text=False),
            note="every field set", overlay={"round_trip": True, "text": "Score: 12", "anchor": 4, "alignment": 1,
                                             "color": [10, 20, 30, 40], "font_size": 20}),
    ]
    return ok("v9_le_overlays.assets", serialized_file(objects))


def physics_manager(gravity=(0.0, -9.81, 0.0), default_material=(0, 0), bounce=2.0, sleep=0.15, sleep_angular=0.14,
                    max_angular=7.0, min_penetration=0.01, solver=6, raycasts_hit_triggers=True, matrix=None,
                    bounce_name="m_BounceThreshold"):
    """PhysicsManager: ten fields, the flag aligned, the layer matrix as a count and its words."""
    return [
        ("m_Gravity", "Vector3f", list(gravity)),
        ("m_DefaultMaterial", "PPtr<PhysicMaterial>", list(default_material)),
        (bounce_name, "float", bounce),
        ("m_SleepVelocity", "float", sleep),
        ("m_SleepAngularVelocity", "float", sleep_angular),
        ("m_MaxAngularVelocity", "float", max_angular),
        ("m_MinPenetrationForPenalty", "float", min_penetration),
        ("m_SolverIterationCount", "int", solver),
        ("m_RaycastsHitTriggers", "bool", raycasts_hit_triggers),
        ("(align)", "align", None),
        ("m_LayerCollisionMatrix", "vector<unsigned int>", list(matrix if matrix is not None else [0xFFFFFFFF] * 32)),
    ]


def physic_material(name="", dynamic=0.4, static=0.4, bounciness=0.0, friction_combine=0, bounce_combine=0,
                    direction=(0.0, 0.0, 0.0), dynamic2=0.0, static2=0.0, bounciness_name="bounciness"):
    """PhysicMaterial: the name, three frictions and bounce, the kit's combine modes, the second direction."""
    return [
        ("m_Name", "string", name),
        ("dynamicFriction", "float", dynamic),
        ("staticFriction", "float", static),
        (bounciness_name, "float", bounciness),
        ("frictionCombine", "int", friction_combine),
        ("bounceCombine", "int", bounce_combine),
        ("frictionDirection2", "Vector3f", list(direction)),
        ("dynamicFriction2", "float", dynamic2),
        ("staticFriction2", "float", static2),
    ]


@case("v9_le_physics_settings", "Version 9, little-endian: physics managers and physic materials laid out field by "
      "field: reset ones, a manager under the older bounce-threshold name, with solver counts out of range and with "
      "layer matrices of 2 and 40 words, and materials under the older bounciness name and with a bounce above 1 "
      "(\"physics\": what each object must load as)")
def _v9_le_physics_settings():
    short = [0xFFFFFFFF ^ (1 << 9), 0x00FF00FF]
    long_ = [0xFFFFFFFF] * 31 + [0x7FFFFFFF] + [0x12345678] * 8
    objects = [
        obj(1, "PhysicsManager", physics_manager(), note="reset manager", physics={"round_trip": True}),
        obj(2, "PhysicsManager", physics_manager(bounce=3.0, bounce_name="m_BounceTreshold"),
            note="older bounce threshold name", physics={"bounce_threshold": 3.0, "field_name": "m_BounceTreshold"}),
        obj(3, "PhysicsManager", physics_manager(solver=0), note="solver count 0", physics={"solver": 1}),
        obj(4, "PhysicsManager", physics_manager(solver=500), note="solver count 500", physics={"solver": 100}),
        obj(5, "PhysicsManager", physics_manager(matrix=short), note="matrix of 2 words",
            physics={"matrix": short + [0xFFFFFFFF] * 30, "stored_words": 2}),
        obj(6, "PhysicsManager", physics_manager(matrix=long_), note="matrix of 40 words",
            physics={"matrix": long_[:32], "stored_words": 40}),
        obj(7, "PhysicMaterial", physic_material(), note="reset material", physics={"round_trip": True}),
        obj(8, "PhysicMaterial", physic_material("Old", bounciness=0.7, bounciness_name="bouncyness"),
            note="older bounciness name", physics={"bounciness": f32(0.7), "field_name": "bouncyness"}),
        obj(9, "PhysicMaterial", physic_material("Bouncy", bounciness=1.5), note="bounciness 1.5",
            physics={"bounciness": 1.5, "restitution": 1.0}),
    ]
    return ok("v9_le_physics_settings.assets", serialized_file(objects))


def animator(culling=0, update=0, root_motion=True, hierarchy=True, constant_sampling=True, enabled=1):
    """Animator: the behaviour's fields, the avatar and controller references, the two modes and
    the three flags, the first of them aligned."""
    return [("m_GameObject", "PPtr<GameObject>", [0, 0]), ("m_Enabled", "UInt8", enabled), ("(align)", "align", None),
            ("m_Avatar", "PPtr<Avatar>", [0, 0]), ("m_Controller", "PPtr<RuntimeAnimatorController>", [0, 0]),
            ("m_CullingMode", "int", culling), ("m_UpdateMode", "int", update), ("m_ApplyRootMotion", "bool", root_motion),
            ("(align)", "align", None), ("m_HasTransformHierarchy", "bool", hierarchy),
            ("m_AllowConstantClipSamplingOptimization", "bool", constant_sampling)]


@case("v9_le_animators", "Version 9, little-endian: animators laid out field by field, reset and with every mode and "
      "flag turned (\"animator\": what each object must load as)")
def _v9_le_animators():
    objects = [
        obj(1, "Animator", animator(), note="reset animator", animator={"culling": 0, "update": 0, "flags": [True, True, True]}),
        obj(2, "Animator", animator(culling=1, update=2, root_motion=False, hierarchy=False, constant_sampling=False, enabled=0),
            note="animator with every field turned", animator={"culling": 1, "update": 2, "flags": [False, False, False]}),
    ]
    return ok("v9_le_animators.assets", serialized_file(objects))


def collider_part(material=(0, 0), trigger=False, enabled=True):
    """Collider: the owner, the material, the trigger and enabled flags, aligned."""
    return [("m_GameObject", "PPtr<GameObject>", [0, 0]), ("m_Material", "PPtr<PhysicMaterial>", list(material)),
            ("m_IsTrigger", "bool", trigger), ("m_Enabled", "bool", enabled), ("(align)", "align", None)]


@case("v9_le_colliders", "Version 9, little-endian: box, sphere, capsule and raycast colliders, reset and with every "
      "field set, the collider fields first (\"physics\": what each object must load as)")
def _v9_le_colliders():
    objects = [
        obj(1, "BoxCollider", collider_part() + [("(align)", "align", None), ("m_Size", "Vector3f", [1.0, 1.0, 1.0]),
                                                 ("m_Center", "Vector3f", [0.0, 0.0, 0.0])],
            note="reset box", physics={"round_trip": True}),
        obj(2, "BoxCollider", collider_part(trigger=True, enabled=False) +
            [("(align)", "align", None), ("m_Size", "Vector3f", [2.0, 4.0, 6.0]), ("m_Center", "Vector3f", [0.0, 1.0, -2.5])],
            note="box with every field set", physics={"round_trip": True, "trigger": True, "enabled": False,
                                                       "size": [2.0, 4.0, 6.0], "center": [0.0, 1.0, -2.5]}),
        obj(3, "SphereCollider", collider_part() + [("(align)", "align", None), ("m_Radius", "float", 0.5),
                                                    ("m_Center", "Vector3f", [0.0, 0.0, 0.0])],
            note="reset sphere", physics={"round_trip": True}),
        obj(4, "CapsuleCollider", collider_part() + [("(align)", "align", None), ("m_Radius", "float", 0.5),
                                                     ("m_Height", "float", 1.0), ("m_Direction", "int", 1),
                                                     ("m_Center", "Vector3f", [0.0, 0.0, 0.0])],
            note="reset capsule", physics={"round_trip": True}),
        obj(5, "CapsuleCollider", collider_part(trigger=True) + [("(align)", "align", None), ("m_Radius", "float", 0.25),
                                                                 ("m_Height", "float", 3.0), ("m_Direction", "int", 2),
                                                                 ("m_Center", "Vector3f", [1.0, 0.0, 0.0])],
            note="capsule along z", physics={"round_trip": True, "radius": 0.25, "height": 3.0, "direction": 2}),
        obj(6, "RaycastCollider", collider_part() + [("(align)", "align", None), ("m_Center", "Vector3f", [0.0, 0.0, 0.0]),
                                                     ("m_Length", "float", 1.0)],
            note="reset raycast", physics={"round_trip": True}),
    ]
    return ok("v9_le_colliders.assets", serialized_file(objects))


def rigidbody_fields(mass=1.0, drag=0.0, angular_drag=0.05, gravity=True, kinematic=False, interpolate=0, constraints=0,
                     detection=0):
    """Rigidbody after the owner: the mass and drags, the flags, the interpolation byte (aligned), the
    constraint bits and the collision detection mode."""
    return [("m_GameObject", "PPtr<GameObject>", [0, 0]), ("m_Mass", "float", mass), ("m_Drag", "float", drag),
            ("m_AngularDrag", "float", angular_drag), ("m_UseGravity", "bool", gravity), ("m_IsKinematic", "bool", kinematic),
            ("m_Interpolate", "UInt8", interpolate), ("(align)", "align", None), ("m_Constraints", "int", constraints),
            ("m_CollisionDetection", "int", detection)]


@case("v9_le_rigidbodies", "Version 9, little-endian: rigid bodies reset, with every field set and with a mass of zero, and "
      "constant forces reset and set (\"physics\": what each object must load as)")
def _v9_le_rigidbodies():
    objects = [
        obj(1, "Rigidbody", rigidbody_fields(), note="reset body", physics={"round_trip": True}),
        obj(2, "Rigidbody", rigidbody_fields(2.5, 0.5, 0.25, False, True, 2, 0x7E, 2), note="body with every field set",
            physics={"round_trip": True, "mass": 2.5, "drag": 0.5, "angular_drag": 0.25, "gravity": False, "kinematic": True,
                     "interpolate": 2, "constraints": 126, "detection": 2}),
        obj(3, "Rigidbody", rigidbody_fields(mass=0.0), note="body without mass", physics={"round_trip": True, "mass": 0.0}),
        obj(4, "ConstantForce", [("m_GameObject", "PPtr<GameObject>", [0, 0]), ("m_Enabled", "UInt8", 1), ("(align)", "align", None),
                                 ("m_Force", "Vector3f", [0.0, 0.0, 0.0]), ("m_RelativeForce", "Vector3f", [0.0, 0.0, 0.0]),
                                 ("m_Torque", "Vector3f", [0.0, 0.0, 0.0]), ("m_RelativeTorque", "Vector3f", [0.0, 0.0, 0.0])],
            note="reset constant force", physics={"round_trip": True}),
        obj(5, "ConstantForce", [("m_GameObject", "PPtr<GameObject>", [0, 0]), ("m_Enabled", "UInt8", 0), ("(align)", "align", None),
                                 ("m_Force", "Vector3f", [1.0, 2.0, 3.0]), ("m_RelativeForce", "Vector3f", [4.0, 5.0, 6.0]),
                                 ("m_Torque", "Vector3f", [7.0, 8.0, 9.0]), ("m_RelativeTorque", "Vector3f", [-1.0, -2.0, -3.0])],
            note="constant force set", physics={"round_trip": True}),
    ]
    return ok("v9_le_rigidbodies.assets", serialized_file(objects))


STRUCTS.setdefault("Vector2f", [("x", "float"), ("y", "float")])
CLASS_IDS.update({"Physics2DSettings": 19, "Rigidbody2D": 50, "PhysicsMaterial2D": 62})


def physics2d_settings(gravity=(0.0, -9.81), default_material=(0, 0), velocity_iterations=8, position_iterations=3,
                       solver=(1.0, 0.2, 8.0, 100.0, 360.0, 0.2, 0.75, 0.5, 0.01, 2.0), raycasts_hit_triggers=True,
                       delete_stops_callbacks=True, matrix=None):
    """Physics2DSettings: gravity, the default material, two iteration counts, ten solver floats, two flags
    (aligned), then the layer matrix as a count and its words."""
    names = ["m_VelocityThreshold", "m_MaxLinearCorrection", "m_MaxAngularCorrection", "m_MaxTranslationSpeed",
             "m_MaxRotationSpeed", "m_BaumgarteScale", "m_BaumgarteTimeOfImpactScale", "m_TimeToSleep",
             "m_LinearSleepTolerance", "m_AngularSleepTolerance"]
    return ([("m_Gravity", "Vector2f", list(gravity)), ("m_DefaultMaterial", "PPtr<PhysicsMaterial2D>", list(default_material)),
             ("m_VelocityIterations", "int", velocity_iterations), ("m_PositionIterations", "int", position_iterations)]
            # Text values are raw little-endian words (NaN and infinity have no JSON form).
            + [(name, "raw" if isinstance(value, str) else "float", value) for name, value in zip(names, solver)]
            + [("m_RaycastsHitTriggers", "bool", raycasts_hit_triggers),
               ("m_DeleteStopsCallbacks", "bool", delete_stops_callbacks), ("(align)", "align", None),
               ("m_LayerCollisionMatrix", "vector<unsigned int>",
                list(matrix if matrix is not None else [0xFFFFFFFF] * 32))])


def physics_material_2d(name="", friction=0.4, bounciness=0.0):
    return [("m_Name", "string", name), ("friction", "float", friction), ("bounciness", "float", bounciness)]


def rigidbody_2d(mass=1.0, linear_drag=0.0, angular_drag=0.05, gravity_scale=1.0, fixed_angle=False, kinematic=False,
                 interpolate=0, sleeping=1, detection=0):
    """Rigidbody2D after the owner: four floats, five bytes, aligned."""
    return [("m_GameObject", "PPtr<GameObject>", [0, 0]), ("m_Mass", "float", mass), ("m_LinearDrag", "float", linear_drag),
            ("m_AngularDrag", "float", angular_drag), ("m_GravityScale", "float", gravity_scale),
            ("m_FixedAngle", "bool", fixed_angle), ("m_IsKinematic", "bool", kinematic),
            ("m_Interpolate", "UInt8", interpolate), ("m_SleepingMode", "UInt8", sleeping),
            ("m_CollisionDetection", "UInt8", detection), ("(align)", "align", None)]


@case("v9_le_physics2d", "Version 9, little-endian: 2D physics settings, materials and rigid bodies laid out field by "
      "field: reset ones, ones with every field set, and ones whose loaded values are clamped (\"physics\": what each "
      "object must load as)")
def _v9_le_physics2d():
    solver_set = (2.0, 0.3, 9.0, 50.0, 180.0, 0.4, 0.5, 1.5, 0.02, 3.0)
    objects = [
        obj(1, "Physics2DSettings", physics2d_settings(), note="reset settings", physics={"round_trip": True}),
        obj(2, "Physics2DSettings", physics2d_settings((1.5, -3.0), (0, 0), 12, 6, solver_set, False, False,
                                                       [0xFFFFFFFF ^ (1 << 9)] + [0xFFFFFFFF] * 31),
            note="settings with every field set", physics={"round_trip": True, "gravity": [1.5, -3.0],
                                                              "iterations": [12, 6], "solver": [f32(v) for v in solver_set]}),
        obj(3, "Physics2DSettings", physics2d_settings(velocity_iterations=0, position_iterations=-5,
                                                       solver=(0.0, "0000c07f", 5000000.0, 0.00001, -1.0, 1.0, 1.0,
                                                               "0000807f", 0.01, 2.0),
                                                       matrix=[0x0000FFFF] * 8),
            note="settings out of range with a matrix of 8 words",
            physics={"iterations": [1, 1], "solver": [0.0001, 0.0001, 1000000.0, 0.0001, 0.0001, 1.0, 1.0, 1000000.0,
                                                        f32(0.01), 2.0],
                       "matrix": [0x0000FFFF] * 8 + [0xFFFFFFFF] * 24}),
        obj(4, "PhysicsMaterial2D", physics_material_2d(), note="reset material", physics={"round_trip": True}),
        obj(5, "PhysicsMaterial2D", physics_material_2d("Ice", 0.05, 0.75), note="material set",
            physics={"round_trip": True, "friction": f32(0.05), "bounciness": 0.75}),
        obj(6, "PhysicsMaterial2D", physics_material_2d("Wild", -2.0, 3.0), note="material out of range",
            physics={"friction": 0.0, "bounciness": 1.0}),
        obj(7, "Rigidbody2D", rigidbody_2d(), note="reset body", physics={"round_trip": True}),
        obj(8, "Rigidbody2D", rigidbody_2d(2.5, 0.5, 0.25, -2.0, True, True, 2, 0, 1), note="body with every field set",
            physics={"round_trip": True, "mass": 2.5, "linear_drag": 0.5, "angular_drag": 0.25, "gravity_scale": -2.0,
                       "fixed_angle": True, "kinematic": True, "interpolate": 2, "sleeping": 0, "detection": 1}),
        obj(9, "Rigidbody2D", rigidbody_2d(mass=0.0, linear_drag=-1.0, interpolate=3, sleeping=3, detection=2),
            note="body out of range", physics={"mass": 0.0001, "linear_drag": 0.0, "interpolate": 0, "sleeping": 1,
                                                 "detection": 0}),
    ]
    return ok("v9_le_physics2d.assets", serialized_file(objects))


STRUCTS.update({
    "JointMotor2D": [("m_MotorSpeed", "float"), ("m_MaximumMotorForce", "float")],
    "JointAngleLimit2D": [("m_LowerAngle", "float"), ("m_UpperAngle", "float")],
    "JointTranslationLimits2D": [("m_LowerTranslation", "float"), ("m_UpperTranslation", "float")],
    "JointSuspension2D": [("m_DampingRatio", "float"), ("m_Frequency", "float"), ("m_Angle", "float")],
    "Polygon2D": [("m_Paths", "vector<vector<Vector2f>>")],
})
CLASS_IDS.update({"EdgeCollider2D": 68, "PolygonCollider2D": 60, "SpringJoint2D": 231, "DistanceJoint2D": 232,
                  "HingeJoint2D": 233, "SliderJoint2D": 234, "WheelJoint2D": 235})

NAN_WORD = "0000c07f"


def behaviour_2d(enabled=True):
    return [("m_GameObject", "PPtr<GameObject>", [0, 0]), ("m_Enabled", "UInt8", 1 if enabled else 0), ("(align)", "align", None)]


def collider_2d(material=(0, 0), trigger=False, enabled=True):
    """Collider2D: the behaviour, the material and the trigger flag, aligned."""
    return behaviour_2d(enabled) + [("m_Material", "PPtr<PhysicsMaterial2D>", list(material)), ("m_IsTrigger", "bool", trigger),
                                    ("(align)", "align", None)]


def anchored_joint_2d(collide=False, connected=(0, 0), anchor=(0.0, 0.0), connected_anchor=(0.0, 0.0), enabled=True):
    """AnchoredJoint2D: the behaviour, collide-connected (aligned), the connected body, two anchors.
    A text anchor component is a raw little-endian word."""
    def vector(name, value):
        if any(isinstance(v, str) for v in value):
            return [(name + ".x", "raw" if isinstance(value[0], str) else "float", value[0]),
                    (name + ".y", "raw" if isinstance(value[1], str) else "float", value[1])]
        return [(name, "Vector2f", list(value))]
    return (behaviour_2d(enabled) + [("m_CollideConnected", "bool", collide), ("(align)", "align", None),
                                     ("m_ConnectedRigidBody", "PPtr<Rigidbody2D>", list(connected))]
            + vector("m_Anchor", anchor) + vector("m_ConnectedAnchor", connected_anchor))


@case("v9_le_physics2d_shapes_joints", "Version 9, little-endian: edge and polygon colliders and the five 2D joints laid out "
      "field by field: reset ones, ones with every field set, and ones whose loaded values are clamped (\"physics\": "
      "what each object must load as)")
def _v9_le_physics2d_shapes_joints():
    motor = [90.0, 250.0]
    objects = [
        obj(1, "EdgeCollider2D", collider_2d() + [("m_Points", "vector<Vector2f>", [[-0.5, 0.0], [0.5, 0.0]])],
            note="reset edge", physics={"round_trip": True, "points": [[-0.5, 0.0], [0.5, 0.0]]}),
        obj(2, "EdgeCollider2D", collider_2d((0, 0), True, False) +
            [("m_Points", "vector<Vector2f>", [[0.0, 0.0], [1.0, 0.5], [2.0, -0.25], [3.5, 0.0]])],
            note="edge of four points, a disabled trigger",
            physics={"round_trip": True, "trigger": True, "enabled": False,
                     "points": [[0.0, 0.0], [1.0, 0.5], [2.0, -0.25], [3.5, 0.0]]}),
        obj(3, "PolygonCollider2D", collider_2d() +
            [("m_Poly", "Polygon2D", [[[[-2.0, -2.0], [-2.0, 2.0], [2.0, 2.0], [2.0, -2.0]],
                                       [[-1.0, -1.0], [1.0, -1.0], [1.0, 1.0], [-1.0, 1.0]], []]])],
            note="polygon of a ring and an empty path",
            physics={"round_trip": True, "paths": [[[-2.0, -2.0], [-2.0, 2.0], [2.0, 2.0], [2.0, -2.0]],
                                                   [[-1.0, -1.0], [1.0, -1.0], [1.0, 1.0], [-1.0, 1.0]], []]}),
        obj(4, "DistanceJoint2D", anchored_joint_2d() + [("m_Distance", "float", 1.0), ("m_MaxDistanceOnly", "bool", False),
                                                          ("(align)", "align", None)],
            note="reset distance joint", physics={"round_trip": True}),
        obj(5, "DistanceJoint2D", anchored_joint_2d(True, (0, 0), (0.5, -1.0), (3.0, 4.0), False) +
            [("m_Distance", "float", 2.5), ("m_MaxDistanceOnly", "bool", True), ("(align)", "align", None)],
            note="rope with every field set",
            physics={"round_trip": True, "collide": True, "enabled": False, "anchor": [0.5, -1.0],
                     "connected_anchor": [3.0, 4.0], "distance": 2.5, "max_only": True}),
        obj(6, "DistanceJoint2D", anchored_joint_2d(anchor=(NAN_WORD, 1.0), connected_anchor=(2.0, "0000807f")) +
            [("m_Distance", "float", 0.0), ("m_MaxDistanceOnly", "bool", False), ("(align)", "align", None)],
            note="distance joint out of range",
            physics={"anchor": [0.0, 0.0], "connected_anchor": [0.0, 0.0], "distance": f32(0.005)}),
        obj(7, "SpringJoint2D", anchored_joint_2d() + [("m_Distance", "float", 1.0), ("m_DampingRatio", "float", 0.0),
                                                        ("m_Frequency", "float", 1.0)],
            note="reset spring", physics={"round_trip": True}),
        obj(8, "SpringJoint2D", anchored_joint_2d() + [("m_Distance", "float", 2000000.0), ("m_DampingRatio", "float", 3.0),
                                                        ("m_Frequency", "float", -1.0)],
            note="spring out of range", physics={"distance": 1000000.0, "damping_ratio": 1.0, "frequency": 0.0}),
        obj(9, "HingeJoint2D", anchored_joint_2d() + [("m_UseMotor", "bool", False), ("(align)", "align", None),
                                                       ("m_Motor", "JointMotor2D", [0.0, 10000.0]), ("m_UseLimits", "bool", False),
                                                       ("(align)", "align", None), ("m_AngleLimits", "JointAngleLimit2D", [0.0, 359.0])],
            note="reset hinge", physics={"round_trip": True}),
        obj(10, "HingeJoint2D", anchored_joint_2d(anchor=(0.25, 0.0)) +
            [("m_UseMotor", "bool", True), ("(align)", "align", None), ("m_Motor", "JointMotor2D", motor),
             ("m_UseLimits", "bool", True), ("(align)", "align", None), ("m_AngleLimits", "JointAngleLimit2D", [45.0, -45.0])],
            note="hinge with every field set",
            physics={"round_trip": True, "use_motor": True, "motor": motor, "use_limits": True, "limits": [45.0, -45.0]}),
        obj(11, "HingeJoint2D", anchored_joint_2d() +
            [("m_UseMotor", "bool", False), ("(align)", "align", None), ("m_Motor", "JointMotor2D", [5000000.0, -3.0]),
             ("m_UseLimits", "bool", False), ("(align)", "align", None),
             ("m_AngleLimits", "JointAngleLimit2D", [-3000000.0, 3000000.0])],
            note="hinge out of range", physics={"motor": [1000000.0, 0.0], "limits": [-1000000.0, 1000000.0]}),
        obj(12, "SliderJoint2D", anchored_joint_2d() +
            [("m_Angle", "float", 0.0), ("m_UseMotor", "bool", False), ("(align)", "align", None),
             ("m_Motor", "JointMotor2D", [0.0, 10000.0]), ("m_UseLimits", "bool", False), ("(align)", "align", None),
             ("m_TranslationLimits", "JointTranslationLimits2D", [0.0, 0.0])],
            note="reset slider", physics={"round_trip": True}),
        obj(13, "SliderJoint2D", anchored_joint_2d() +
            [("m_Angle", "float", 90.0), ("m_UseMotor", "bool", True), ("(align)", "align", None),
             ("m_Motor", "JointMotor2D", motor), ("m_UseLimits", "bool", True), ("(align)", "align", None),
             ("m_TranslationLimits", "JointTranslationLimits2D", [2.0, 1.0])],
            note="slider with its limits crossed", physics={"angle": 90.0, "motor": motor, "limits": [2.0, 2.0]}),
        obj(14, "WheelJoint2D", anchored_joint_2d() +
            [("m_Suspension", "JointSuspension2D", [0.7, 2.0, 90.0]), ("m_UseMotor", "bool", False), ("(align)", "align", None),
             ("m_Motor", "JointMotor2D", [0.0, 10000.0])],
            note="reset wheel", physics={"round_trip": True}),
        obj(15, "WheelJoint2D", anchored_joint_2d() +
            [("m_Suspension", "JointSuspension2D", [1.5, -2.0, 45.0]), ("m_UseMotor", "bool", True), ("(align)", "align", None),
             ("m_Motor", "JointMotor2D", motor)],
            note="wheel out of range", physics={"suspension": [1.0, 0.0, 45.0], "use_motor": True, "motor": motor}),
    ]
    return ok("v9_le_physics2d_shapes_joints.assets", serialized_file(objects))


CLASS_IDS.update({"NavMeshLayers": 126, "NavMesh": 194, "NavMeshAgent": 195, "NavMeshSettings": 196})
STRUCTS["NavMeshLayerData"] = [("name", "string"), ("cost", "float"), ("editType", "int")]
STRUCTS["HeightmapData"] = [("position", "Vector3f"), ("terrainData", "PPtr<Object>")]


def navmesh_agent(radius=0.5, speed=3.5, acceleration=8.0, priority=50, angular_speed=120.0, stopping=0.0,
                  traverse=True, braking=True, repath=True, height=2.0, base_offset=0.0, mask=0xFFFFFFFF, avoidance=4,
                  enabled=1):
    """NavMeshAgent after the behaviour part: six settings, three bools (aligned), four more."""
    return [("m_GameObject", "PPtr<GameObject>", [0, 0]), ("m_Enabled", "UInt8", enabled), ("(align)", "align", None),
            ("m_Radius", "float", radius), ("m_Speed", "float", speed), ("m_Acceleration", "float", acceleration),
            ("avoidancePriority", "int", priority), ("m_AngularSpeed", "float", angular_speed),
            ("m_StoppingDistance", "float", stopping), ("m_AutoTraverseOffMeshLink", "bool", traverse),
            ("m_AutoBraking", "bool", braking), ("m_AutoRepath", "bool", repath), ("(align)", "align", None),
            ("m_Height", "float", height), ("m_BaseOffset", "float", base_offset), ("m_WalkableMask", "unsigned int", mask),
            ("m_ObstacleAvoidanceType", "int", avoidance)]


def navmesh_layers(layers):
    names = ["Built-in Layer %d" % i if i < 3 else "User Layer %d" % (i - 3) for i in range(32)]
    return [(names[i], "NavMeshLayerData", list(layer)) for i, layer in enumerate(layers)]


@case("v9_le_navigation", "Version 9, little-endian navigation objects laid out field by field: agents (reset, every "
      "field set, out of range), the default layer table, a NavMesh asset holding a generated 2 x 2-tile set and one "
      "height sample, and scene settings naming none (\"navigation\": what each object must load as)")
def _v9_le_navigation():
    import navgen
    tile_set = navgen.cases()["set_2x2"]
    default_layers = [("Default", 1.0, 2), ("Not Walkable", 1.0, 0), ("Jump", 2.0, 2)] + [("", 1.0, 3)] * 29
    objects = [
        obj(1, "NavMeshAgent", navmesh_agent(), note="reset agent", navigation={"round_trip": True}),
        obj(2, "NavMeshAgent", navmesh_agent(0.75, 5.0, 12.0, 10, 240.0, 1.5, False, False, False, 1.25, 0.5, 0x5, 2, 0),
            note="agent with every field set", navigation={"round_trip": True, "radius": 0.75, "priority": 10, "mask": 5,
                                                             "avoidance": 2, "braking": False, "height": 1.25}),
        obj(3, "NavMeshAgent", navmesh_agent(radius=0.0, speed=-1.0, priority=120, height=0.0, acceleration=-2.0,
                                             avoidance=7),
            note="agent out of range", navigation={"radius": 1e-5, "speed": 0.0, "priority": 99, "height": 1e-5,
                                                     "acceleration": 0.0, "avoidance": 4}),
        obj(4, "NavMeshLayers", navmesh_layers(default_layers), note="default layers", navigation={"round_trip": True}),
        obj(5, "NavMesh", [("m_Name", "string", "Baked"), ("m_MeshData", "vector<UInt8>", list(tile_set)),
                           ("(align)", "align", None),
                           ("m_Heightmaps", "vector<HeightmapData>", [[[1.0, 2.0, 3.0], [0, 0]]])],
            note="navmesh with a tile set", navigation={"round_trip": True, "tiles": 4, "heightmaps": 1}),
        obj(6, "NavMeshSettings", [("m_NavMesh", "PPtr<NavMesh>", [0, 0])], note="settings without a navmesh",
            navigation={"round_trip": True}),
    ]
    return ok("v9_le_navigation.assets", serialized_file(objects))


@case("v9_le_sprites", "Version 9, little-endian sprites laid out field by field, which the engine reads and "
      "writes back byte for byte: a quad of four vertices and six indices, and a tight mesh of three "
      "indices whose index array needs two bytes of alignment")
def _v9_le_sprites():
    quad = sprite("quad", (0.0, 0.0, 64.0, 32.0), (-32.0, -16.0), (1.0, 2.0, 3.0, 4.0), 100.0, 0, (0, 0),
                  [(0.0, 0.32, 0.0), (0.64, 0.32, 0.0), (0.0, 0.0, 0.0), (0.64, 0.0, 0.0)], [0, 1, 2, 2, 1, 3],
                  (0.0, 0.0, 64.0, 32.0), (0.0, 0.0), 0x80, (100.0, 0.0, 100.0, 0.0))
    tight = sprite("tight", (8.0, 4.0, 40.0, 36.0), (0.0, 0.0), (0.0, 0.0, 0.0, 0.0), 50.0, 7, (0, 0),
                   [(-0.25, -0.5, 0.0), (0.5, -0.5, 0.0), (0.0, 0.75, 0.0)], [2, 1, 0],
                   (10.0, 6.0, 30.0, 30.0), (2.0, 2.0), 0xC1 | (3 << 2), (50.0, 28.0, 50.0, 22.0))
    objects = [
        obj(1, "Sprite", quad, note="quad", sprite={"vertices": 4, "indices": 6, "settings": 0x80,
                                                     "rect": [0.0, 0.0, 64.0, 32.0]}),
        obj(2, "Sprite", tight, note="tight", sprite={"vertices": 3, "indices": 3, "settings": 0xCD,
                                                       "rect": [8.0, 4.0, 40.0, 36.0]}),
    ]
    return ok("v9_le_sprites.assets", serialized_file(objects))


@case("v9_le_damaged_sprites", "Version 9 sprites whose stored mesh no triangle list of their vertices can be: an "
      "index past the three vertices, and four indices; each loads with an error and an empty mesh")
def _v9_le_damaged_sprites():
    def damaged(name, indices):
        return sprite(name, (0.0, 0.0, 64.0, 32.0), (0.0, 0.0), (0.0, 0.0, 0.0, 0.0), 100.0, 0, (0, 0),
                      [(-0.32, 0.16, 0.0), (0.32, 0.16, 0.0), (-0.32, -0.16, 0.0)], indices,
                      (0.0, 0.0, 64.0, 32.0), (0.0, 0.0), 0x80, (100.0, 32.0, 100.0, 16.0))
    objects = [
        obj(1, "Sprite", damaged("past", [0, 1, 3]), note="an index past the vertices"),
        obj(2, "Sprite", damaged("four", [0, 1, 2, 0]), note="four indices"),
    ]
    return ok("v9_le_damaged_sprites.assets", serialized_file(objects))


@case("v9_le_sprite_renderers", "Version 9, little-endian: a sprite renderer tinted and naming a sprite of the same "
      "file, and one without a sprite, laid out field by field; the renderers read them and write them back byte "
      "for byte")
def _v9_le_sprite_renderers():
    quad = sprite("tinted quad", (0.0, 0.0, 64.0, 32.0), (0.0, 0.0), (0.0, 0.0, 0.0, 0.0), 100.0, 0, (0, 0),
                  [(-0.32, 0.16, 0.0), (0.32, 0.16, 0.0), (-0.32, -0.16, 0.0), (0.32, -0.16, 0.0)], [0, 1, 2, 2, 1, 3],
                  (0.0, 0.0, 64.0, 32.0), (0.0, 0.0), 0x80, (100.0, 32.0, 100.0, 16.0))
    objects = [
        obj(1, "GameObject", game_object("Sprites", [(4, (0, 2)), (212, (0, 4)), (212, (0, 5))])),
        obj(2, "Transform", transform((0, 1))),
        obj(3, "Sprite", quad),
        obj(4, "SpriteRenderer", sprite_renderer((0, 1), (0, 3), (0.25, 0.5, 0.75, 0.5), cast_shadows=False,
                                                 receive_shadows=False, sorting_order=7),
            note="tinted, with a sprite"),
        obj(5, "SpriteRenderer", sprite_renderer((0, 1), (0, 0), (1.0, 1.0, 1.0, 1.0), cast_shadows=False,
                                                 receive_shadows=False),
            note="without a sprite"),
    ]
    return ok("v9_le_sprite_renderers.assets", serialized_file(objects))


PROCEDURAL_STRUCTS = {
    "SubstanceValue": [("scalar[0]", "float"), ("scalar[1]", "float"), ("scalar[2]", "float"), ("scalar[3]", "float"),
                       ("texture", "PPtr<Texture2D>")],
    "SubstanceEnumItem": [("value", "int"), ("text", "string")],
    "SubstanceInput": [("name", "string"), ("label", "string"), ("group", "string"), ("type", "int"),
                       ("value", "SubstanceValue"), ("internalType", "int"), ("internalIndex", "unsigned int"),
                       ("internalIdentifier", "unsigned int"), ("componentLabels", "vector<string>"),
                       ("minimum", "float"), ("maximum", "float"), ("step", "float"), ("flags", "unsigned int"),
                       ("alteredTexturesUID", "set<unsigned int>"), ("enumValues", "vector<SubstanceEnumItem>")],
    "Hash128": [("bytes[%d]" % i, "UInt8") for i in range(16)],
    "TextureParameters": [("width", "int"), ("height", "int"), ("mipLevels", "int"), ("textureFormat", "int")],
}
STRUCTS.update(PROCEDURAL_STRUCTS)


def substance_input(name, type_, internal_type, index, identifier, values=(0.0, 0.0, 0.0, 0.0), flags=8,
                    minimum=-3.4028234663852886e38, maximum=3.4028234663852886e38, altered=(), enums=()):
    return [name, "label " + name, "", type_, list(values) + [[0, 0]], internal_type, index, identifier,
            ["x"], minimum, maximum, 0.0, flags, sorted(altered), [list(e) for e in enums]]


def procedural_material(name, textures, flags, behavior, package, inputs, prototype, hash_bytes, rate=42):
    return material(name, (0, 0)) + [
        ("m_Width", "int", 9),
        ("m_Height", "int", 10),
        ("m_GenerateMipmaps", "bool", True),
        ("", "align", None),
        ("m_Textures", "vector<PPtr<ProceduralTexture>>", [list(t) for t in textures]),
        ("m_Flags", "unsigned int", flags),
        ("m_LoadingBehavior", "int", behavior),
        ("m_SubstancePackage", "PPtr<SubstanceArchive>", list(package)),
        ("m_Inputs", "vector<SubstanceInput>", inputs),
        ("m_PrototypeName", "string", prototype),
        ("m_AnimationUpdateRate", "int", rate),
        ("m_Hash", "Hash128", list(hash_bytes)),
    ]


def procedural_texture(name, uid, format_, baked, parameters, alpha_source=0, lightmap=0):
    return [
        ("m_Name", "string", name),
        ("m_SubstanceMaterial", "PPtr<ProceduralMaterial>", [0, 0]),
        ("m_SubstanceTextureUID", "UInt64", uid),
        ("Type", "int", 1),
        ("AlphaSource", "int", alpha_source),
        ("m_AlphaSourceUID", "UInt64", 0),
        ("AlphaSourceIsGrayscale", "bool", False),
        ("", "align", None),
        ("m_Mipmaps", "int", 1),
        ("Format", "int", format_),
        ("m_TextureSettings", "GLTextureSettings", [2, 3, 0.5, 1]),
        ("m_BakedData", "vector<UInt8>", list(baked)),
        ("", "align", None),
        ("m_BakedParameters", "TextureParameters", list(parameters)),
        ("m_LightmapFormat", "int", lightmap),
        ("m_ColorSpace", "int", 0),
    ]


@case("v9_le_procedural", "Version 9, little-endian: a procedural package, material and textures laid out field by "
      "field (\"procedural\": what reading must give)")
def _v9_le_procedural():
    package_text = b"kitpackage 1\ngraph Fixture\ninput 7 3 tint\noutput 70 2 2 color 7\n"
    inputs = [
        substance_input("tint", 3, 3, 0, 7, (0.25, 0.5, 0.75, 1.0), flags=0x2 | 0x4 | 0x10, minimum=0.0, maximum=1.0,
                        altered=(70,)),
        substance_input("mode", 7, 4, 1, 8, (5.0, 0.0, 0.0, 0.0), flags=0x4, enums=((1, "one"), (5, "five"))),
    ]
    baked = bytes([0x10, 0x20, 0x30, 0x40] * 4)
    objects = [
        obj(1, "SubstanceArchive", [("m_Name", "string", "Pack"), ("m_PackageData", "vector<UInt8>", list(package_text)),
                                    ("", "align", None)],
            note="the package text", procedural={"package": package_text.decode("ascii")}),
        obj(2, "ProceduralMaterial",
            procedural_material("Named", [(0, 0)], 0x1 | 0x1000 | 0x10000, 4, (0, 0), inputs, "", range(1, 17)),
            note="flags 0x1 and 0x10000 stored; inputs with 0x4; no prototype name",
            procedural={"flags": 0x1000, "input_flags": [0x2 | 0x8 | 0x10, 0x8], "prototype": "Named",
                        "cache_folder": "12345678910111213141516", "width": 9, "height": 10}),
        obj(3, "ProceduralTexture", procedural_texture("Baked", (70 << 32) | 70, 7, baked, (2, 2, 1, 4)),
            note="Format 7 stored; 2 x 2 RGBA32 baked pixels",
            procedural={"format": 0, "baked_uploaded": True, "package_uid": 70}),
        obj(4, "ProceduralTexture", procedural_texture("Short", 71 << 32, 1, baked, (4, 4, 1, 4)),
            note="baked parameters say 4 x 4 RGBA32, the data holds 2 x 2",
            procedural={"format": 1, "baked_uploaded": False, "package_uid": 71}),
    ]
    return ok("v9_le_procedural.assets", serialized_file(objects))


@case("v9_be_basic", "v9_le_basic with big-endian metadata and object data (endianness byte 1): the "
      "header and table parse, objects are created without reading their fields")
def _v9_be_basic():
    return ok("v9_be_basic.assets", serialized_file(basic_objects(), basic_externals(), big_endian=True),
              objects_read=False)


@case("v9_le_at_offset_256", "A version 9 file starting at stream position 256 (S = 256), with 256 bytes "
      "before it and 64 after it; open it with start position 256")
def _v9_le_at_offset():
    prefix = bytes((i * 7 + 3) & 0xFF for i in range(256))
    return ok("v9_le_at_offset_256.bin", serialized_file(small_objects(), basic_externals()[:1], start=256,
                                                          prefix=prefix, suffix=b"\xEE" * 64))


@case("v9_le_data_offset_4096", "Data offset 4096 and one object with byte start 0: it is read at S + 4096")
def _v9_le_data_offset_4096():
    return ok("v9_le_data_offset_4096.assets",
              serialized_file([obj(1, "TextAsset", text_asset("far", "data at 4096"))], data_offset=4096))


@case("v9_le_long_ids", "Long-ID flag set: 8-byte path IDs 0x100000005 and 0xFFFFFFFF00000003 become local "
      "IDs 5 and 3 (low word kept)")
def _v9_le_long_ids():
    objects = [obj(None, "TextAsset", text_asset("five", "5"), path_id=0x100000005),
               obj(None, "TextAsset", text_asset("three", "3"), path_id=0xFFFFFFFF00000003)]
    return ok("v9_le_long_ids.assets", serialized_file(objects, long_ids=True))


@case("v9_be_long_ids", "v9_le_long_ids in a big-endian file: the low word is the second half of each ID")
def _v9_be_long_ids():
    objects = [obj(None, "TextAsset", text_asset("five", "5"), path_id=0x100000005),
               obj(None, "TextAsset", text_asset("three", "3"), path_id=0xFFFFFFFF00000003)]
    return ok("v9_be_long_ids.assets", serialized_file(objects, long_ids=True, big_endian=True),
              objects_read=False)


@case("v9_le_class_1012", "Class ID 1012 (type 1012) and a text asset with type ID 1012: both IDs are "
      "stored as 1011")
def _v9_le_class_1012():
    objects = [dict(local_id=1, **{"class": "(1012)", "class_id": 1012, "data": "0102030405060708"}),
               obj(2, "TextAsset", text_asset("typed", "t"), type_id=1012)]
    return ok("v9_le_class_1012.assets", serialized_file(objects))


@case("v9_le_typetree_flag", "Type-tree flag 1 (no tree data follows it) and engine version \"3.5.7f6\": "
      "logs the type-tree text and is accepted, since the version check only runs without the flag")
def _v9_le_typetree_flag():
    return ok("v9_le_typetree_flag.assets",
              serialized_file(small_objects(), typetree_flag=1, engine_version="3.5.7f6"),
              messages=[MSG_TYPETREES])


@case("v9_le_version_lf_1", "Engine version \"4.6.1f1\\n1\": the text after the first line feed is \"1\", "
      "accepted")
def _v9_le_version_lf_1():
    return ok("v9_le_version_lf_1.assets", serialized_file(small_objects(), engine_version="4.6.1f1\n1"))


@case("v9_le_other_version_no_objects", "Engine version \"5.0.0f4\" with an empty object table: accepted "
      "(the version is only checked when objects exist)")
def _v9_le_other_version_no_objects():
    return ok("v9_le_other_version_no_objects.assets",
              serialized_file([], basic_externals(), engine_version="5.0.0f4"))


@case("v9_le_empty", "No objects, no externals")
def _v9_le_empty():
    return ok("v9_le_empty.assets", serialized_file([]))


@case("v9_le_table_order", "Table written in the order 9, 2, 5 with 5 marked destroyed: kept sorted as "
      "2, 5, 9; 5 is not available and reading it gives no object")
def _v9_le_table_order():
    objects = [obj(2, "TextAsset", text_asset("two", "2")),
               obj(5, "TextAsset", text_asset("five", "5"), destroyed=1),
               obj(9, "TextAsset", text_asset("nine", "9"))]
    return ok("v9_le_table_order.assets", serialized_file(objects, table_order=[9, 2, 5]))


@case("v9_le_unterminated_trailing", "The trailing string lacks its NUL and ends at the metadata's end: "
      "accepted")
def _v9_le_unterminated_trailing():
    return ok("v9_le_unterminated_trailing.assets",
              serialized_file(small_objects(), trailing="tail", trailing_terminated=False))


@case("v9_le_bad_references", "References that translate to 0: a transform whose father has file ID 5 "
      "(the file lists one external) and a game object whose component reference is (0, 0)")
def _v9_le_bad_references():
    objects = [obj(1, "GameObject", game_object("Dangling", [(4, (0, 0))])),
               obj(2, "Transform", transform((0, 1), father=(5, 3)),
                   note="m_Father file ID 5 is not among the externals")]
    return ok("v9_le_bad_references.assets", serialized_file(objects, basic_externals()[:1]))


@case("v9_le_resource_images", "A file with \".resG\" and \".resS\" images beside it and no \".res\" image")
def _v9_le_resource_images():
    d = ok("v9_le_resource_images.assets", serialized_file(small_objects()))
    d["extra_files"] = {
        "v9_le_resource_images.assets.resG": bytes(range(64)),
        "v9_le_resource_images.assets.resS": bytes((255 - i) for i in range(128)),
    }
    return d


@case("v8_le_metadata_at_end", "Version 8: metadata at the end of the file, its first byte the endianness (0)")
def _v8_le():
    return ok("v8_le_metadata_at_end.assets", serialized_file(small_objects(), legacy_externals(8), version=8))


@case("v8_be_metadata_at_end", "Version 8, big-endian metadata (endianness byte 1 at the metadata's start)")
def _v8_be():
    return ok("v8_be_metadata_at_end.assets",
              serialized_file(small_objects(), legacy_externals(8), version=8, big_endian=True),
              objects_read=False)


@case("v8_le_ignored_header_fields", "Version 8 with data offset 64 and byte 16 = 2 in the header: both are "
      "unused below version 9, so the file reads like v8_le_metadata_at_end")
def _v8_le_ignored():
    return ok("v8_le_ignored_header_fields.assets",
              serialized_file(small_objects(), legacy_externals(8), version=8,
                              header_overrides={"data_offset": 64, "endianness": 2}))


@case("v7_le", "Version 7: engine version and long-ID flag, no target platform")
def _v7_le():
    return ok("v7_le.assets", serialized_file(small_objects(), legacy_externals(7), version=7))


def legacy_with_objects(version, big_endian=False):
    stream_info = serialized_file(small_objects(), legacy_externals(version), version=version,
                                  big_endian=big_endian)
    return fail("v%d_%s.assets" % (version, "be" if big_endian else "le"), stream_info,
                [MSG_INVALID_VERSION % "", MSG_CORRUPTED],
                expected_builtin="ok", messages_builtin=[], objects_read=not big_endian)


@case("v6_le", "Version 6 with objects: no engine version, so refused with the invalid-version text "
      "(actual version empty) unless opened as a built-in resources file (option 0x1000000)")
def _v6_le():
    return legacy_with_objects(6)


@case("v6_le_no_objects", "Version 6, externals only (v6 form: dropped string, GUID, type, path): accepted")
def _v6_le_no_objects():
    return ok("v6_le_no_objects.assets", serialized_file([], legacy_externals(6), version=6))


@case("v5_be", "Version 5, big-endian, with objects (externals: GUID, type, path): accepted only as a "
      "built-in resources file")
def _v5_be():
    return legacy_with_objects(5, big_endian=True)


@case("v2_le", "Version 2 with objects (externals are paths only, no trailing string): accepted only as a "
      "built-in resources file")
def _v2_le():
    return legacy_with_objects(2)


@case("v0_le_no_objects", "Version 0, externals only: accepted")
def _v0_le_no_objects():
    return ok("v0_le_no_objects.assets", serialized_file([], legacy_externals(0), version=0))


# Header refusals: silent.

@case("short_19_bytes", "The first 19 bytes of v9_le_basic: below the 20-byte header")
def _short_19():
    return fail("short_19_bytes.assets", serialized_file(basic_objects(), basic_externals(), truncate=19), [])


@case("version_1", "v9_le_small with format version 1")
def _version_1():
    return fail("version_1.assets", serialized_file(small_objects(), header_overrides={"version": 1}), [])


@case("version_10", "v9_le_small with format version 10")
def _version_10():
    return fail("version_10.assets", serialized_file(small_objects(), header_overrides={"version": 10}), [])


@case("metadata_size_ffffffff", "Metadata size 0xFFFFFFFF")
def _md_ffffffff():
    return fail("metadata_size_ffffffff.assets",
                serialized_file(small_objects(), header_overrides={"metadata_size": 0xFFFFFFFF}), [])


@case("v9_endianness_2", "Version 9 with endianness byte 2")
def _v9_endian_2():
    return fail("v9_endianness_2.assets", serialized_file(small_objects(), header_overrides={"endianness": 2}), [])


@case("v8_endianness_2", "Version 8 whose metadata starts with endianness byte 2")
def _v8_endian_2():
    stream, info = serialized_file(small_objects(), version=8)
    md_at = info["header"]["file_size"] - info["header"]["metadata_size"]
    stream = stream[:md_at] + b"\x02" + stream[md_at + 1:]
    return fail("v8_endianness_2.assets", (stream, info), [])


@case("v9_file_size_exceeds_stream", "Version 9 whose header file size is one more than the stream holds")
def _v9_file_size():
    stream, info = serialized_file(small_objects())
    return fail("v9_file_size_exceeds_stream.assets",
                serialized_file(small_objects(), header_overrides={"file_size": len(stream) + 1}), [])


@case("v9_data_offset_exceeds_file_size", "Version 9 whose data offset is beyond the file size")
def _v9_data_offset():
    stream, info = serialized_file(small_objects())
    return fail("v9_data_offset_exceeds_file_size.assets",
                serialized_file(small_objects(), header_overrides={"data_offset": len(stream) + 16}), [])


@case("v9_metadata_size_exceeds_file", "Version 9 whose 20 + metadata size exceeds the file size (metadata "
      "size alone does not); must fail without reading past the file")
def _v9_md_exceeds():
    stream, info = serialized_file(small_objects())
    return fail("v9_metadata_size_exceeds_file.assets",
                serialized_file(small_objects(), header_overrides={"metadata_size": len(stream) - 10}), None)


@case("v8_metadata_size_zero", "Version 8 with metadata size 0")
def _v8_md_zero():
    return fail("v8_metadata_size_zero.assets",
                serialized_file(small_objects(), version=8, header_overrides={"metadata_size": 0}), [])


@case("v8_metadata_size_exceeds_file_size", "Version 8 whose metadata size is larger than its file size")
def _v8_md_exceeds():
    stream, info = serialized_file(small_objects(), version=8)
    return fail("v8_metadata_size_exceeds_file_size.assets",
                serialized_file(small_objects(), version=8, header_overrides={"metadata_size": len(stream) + 1}), [])


@case("v8_file_size_exceeds_stream", "Version 8 whose header file size is one more than the stream holds")
def _v8_file_size():
    stream, info = serialized_file(small_objects(), version=8)
    return fail("v8_file_size_exceeds_stream.assets",
                serialized_file(small_objects(), version=8, header_overrides={"file_size": len(stream) + 1}), [])


# Metadata refusals: the specific text, then the corrupted-file text.

@case("v9_target_platform_5", "Version 9 built for target platform 5")
def _v9_target_5():
    return fail("v9_target_platform_5.assets", serialized_file(small_objects(), target_platform=5),
                [MSG_BUILD_TARGET % 5, MSG_CORRUPTED])


@case("v9_wrong_engine_version", "Engine version \"4.3.1f1\" with objects")
def _v9_wrong_version():
    return fail("v9_wrong_engine_version.assets", serialized_file(small_objects(), engine_version="4.3.1f1"),
                [MSG_INVALID_VERSION % "4.3.1f1", MSG_CORRUPTED])


@case("v9_version_lf_not_1", "Engine version \"4.5.4p2\\n1\\n\": the text after the first line feed is "
      "\"1\\n\", not \"1\"")
def _v9_lf_not_1():
    return fail("v9_version_lf_not_1.assets", serialized_file(small_objects(), engine_version="4.5.4p2\n1\n"),
                [MSG_INVALID_VERSION % "4.5.4p2\n1\n", MSG_CORRUPTED])


def span_case(file_name, byte_start, byte_size, **kw):
    objects = [obj(1, "TextAsset", text_asset("span", "s"), byte_start=byte_start, byte_size=byte_size)]
    return fail(file_name, serialized_file(objects, **kw), [MSG_CORRUPTED])


@case("v9_span_past_end", "Version 9, file size 120, data offset 0, an entry with byte start 100 and size 50")
def _v9_span_past_end():
    return span_case("v9_span_past_end.assets", 100, 50, data_offset=0, fixed_file_size=120)


@case("v9_span_negative_start", "An entry whose byte start is 0x80000000 (negative as int32)")
def _v9_span_negative_start():
    return span_case("v9_span_negative_start.assets", 0x80000000, 8)


@case("v9_span_negative_size", "An entry whose byte size is 0xFFFFFFF0 (negative as int32)")
def _v9_span_negative_size():
    return span_case("v9_span_negative_size.assets", 0, 0xFFFFFFF0)


@case("v9_span_overflow", "An entry whose data offset + byte start (0x7FFFFFF0) + size 0x20 passes 2^31")
def _v9_span_overflow():
    return span_case("v9_span_overflow.assets", 0x7FFFFFF0, 0x20)


@case("v8_span_into_metadata", "Version 8: an entry that ends inside the metadata at the end of the file")
def _v8_span_into_metadata():
    stream, info = serialized_file(small_objects(), version=8)
    data_end = info["header"]["file_size"] - info["header"]["metadata_size"]
    objects = small_objects()
    objects[2]["byte_start"] = info["objects"][2]["byte_start"]
    objects[2]["byte_size"] = data_end - info["objects"][2]["byte_start"] + 2
    return fail("v8_span_into_metadata.assets", serialized_file(objects, version=8), [MSG_CORRUPTED])


# Metadata too short for what it claims: must fail without reading outside the metadata.  How
# it is reported is left to the reader; only the failure is fixed.

@case("v9_metadata_truncated_in_table", "The metadata ends in the middle of the second of three object "
      "entries")
def _v9_md_trunc_table():
    stream, info = serialized_file(small_objects())
    head = len(cstr(ENGINE_VERSION)) + 16
    return fail("v9_metadata_truncated_in_table.assets",
                serialized_file(small_objects(), metadata_cut=head + 20 + 10), None)


@case("v9_metadata_cut_after_version", "The metadata holds only the engine version and two more bytes")
def _v9_md_cut_version():
    return fail("v9_metadata_cut_after_version.assets",
                serialized_file(small_objects(), metadata_cut=len(cstr(ENGINE_VERSION)) + 2), None)


@case("v9_object_count_huge", "Object count 0x7FFFFFFF with three entries present")
def _v9_count_huge():
    return fail("v9_object_count_huge.assets", serialized_file(small_objects(), object_count=0x7FFFFFFF), None)


@case("v9_object_count_negative", "Object count -1")
def _v9_count_negative():
    return fail("v9_object_count_negative.assets", serialized_file(small_objects(), object_count=-1), None)


@case("v9_external_count_huge", "External count 0x10000000 with one external present")
def _v9_ext_huge():
    return fail("v9_external_count_huge.assets",
                serialized_file(small_objects(), basic_externals()[:1], external_count=0x10000000), None)


# Header and table fine, object data bad: each object is read on its own.

@case("v9_le_bad_object_data", "A valid table whose objects hold bad data: negative, huge and 32-bit-"
      "wrapping array counts, negative and huge string lengths, a game object cut 2 bytes into m_Layer, "
      "and one good text asset last")
def _v9_le_bad_object_data():
    corrupt = {"expected": "corrupt", "messages": None, "first_message_prefix": MSG_OUT_OF_BOUNDS_PREFIX}
    tail = game_object("x", [])[1:]
    objects = [
        obj(1, "GameObject", [("m_Component", "raw", "ffffffff")] + tail, read=corrupt,
            note="m_Component element count -1"),
        obj(2, "GameObject", [("m_Component", "raw", "ffffff7f")] + tail, read=corrupt,
            note="m_Component element count 0x7FFFFFFF"),
        obj(3, "GameObject", [("m_Component", "raw", "56555515" + "04000000" + "00000000" + "02000000")] + tail,
            read=corrupt, note="m_Component element count 0x15555556: 12-byte elements need 0x100000008 "
                               "bytes, 8 in 32-bit arithmetic"),
        obj(4, "TextAsset", [("m_Name", "raw", "ffffffff")] + text_asset("", "abc")[1:], read=corrupt,
            note="m_Name length -1"),
        obj(5, "TextAsset", [("m_Name", "raw", "ffffff7f")] + text_asset("", "abc")[1:], read=corrupt,
            note="m_Name length 0x7FFFFFFF"),
        obj(6, "GameObject", [("m_Component", "vector<pair<int,PPtr<Component>>>", []),
                              ("m_Layer", "raw", "0700")], note="m_Layer cut after 2 of its 4 bytes"),
        obj(7, "TextAsset", text_asset("good", "still readable")),
    ]
    stream, info = serialized_file(objects)
    cut = info["objects"][5]
    begin = cut["stream_offset"]
    cut["read"] = {"expected": "corrupt", "messages": [
        MSG_OUT_OF_BOUNDS % (begin + 8, ">", begin + 6), MSG_MISMATCH % ("GameObject", 4, 6)]}
    return ok("v9_le_bad_object_data.assets", (stream, info))


# ---------------------------------------------------------------------------------------------

SCHEMA = {
    "expected": "\"ok\": ReadHeader succeeds; \"fail\": it fails",
    "messages": "texts logged by ReadHeader, in order (empty: nothing logged); null: the failure is "
                "required but its text is not fixed. \"%s\" stands for the path the file was opened under",
    "expected_builtin": "outcome (and messages_builtin: texts) when opened with option 0x1000000 "
                        "(built-in resources), where it differs",
    "objects_read": "false for big-endian files: objects are created without reading their fields",
    "info.start": "S, the file's start position in the stream (open with this start offset)",
    "info.objects[].stream_offset": "absolute stream position of the object's data (S + data offset + byte start)",
    "info.objects[].stored_class_id": "class ID the table keeps (1012 reads as 1011)",
    "info.objects[].read": "outcome of reading that object: \"ok\" or \"corrupt\"; messages as above; "
                           "first_message_prefix: the first logged text begins with it",
    "info.objects[].fields": "fields in walk order: type names as in type trees, values as written",
    "extra_files": "files written beside the case's file",
}


def selected_cases(names):
    known = {name for name, _d, _f in CASES}
    for name in names or []:
        if name not in known:
            raise SystemExit("unknown case: %s (see --list)" % name)
    return [(n, d, f) for n, d, f in CASES if not names or n in names]


def write_cases(out_dir, names=None):
    os.makedirs(out_dir, exist_ok=True)
    manifest = {"kind": "serialized", "schema": SCHEMA, "cases": {}}
    for name, description, func in selected_cases(names):
        result = func()
        with open(os.path.join(out_dir, result["file"]), "wb") as f:
            f.write(result["bytes"])
        entry = {"file": result["file"], "description": description}
        for key, value in result.items():
            if key not in ("bytes", "file", "extra_files"):
                entry[key] = value
        if "extra_files" in result:
            entry["extra_files"] = sorted(result["extra_files"])
            for extra_name, data in result["extra_files"].items():
                with open(os.path.join(out_dir, extra_name), "wb") as f:
                    f.write(data)
        manifest["cases"][name] = entry
    with open(os.path.join(out_dir, "manifest.json"), "w", encoding="utf-8") as f:
        json.dump(manifest, f, indent=1, ensure_ascii=True)
        f.write("\n")
    return manifest


def main(argv):
    parser = argparse.ArgumentParser(description="Write serialized-file fixtures.")
    parser.add_argument("--out", help="directory to write the cases and manifest.json into")
    parser.add_argument("--case", action="append", help="write only this case (repeatable)")
    parser.add_argument("--list", action="store_true", help="list the cases and exit")
    args = parser.parse_args(argv)
    if args.list:
        for name, description, _f in CASES:
            print("%-36s %s" % (name, description))
        return 0
    if not args.out:
        parser.error("--out is required")
    write_cases(args.out, args.case)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
