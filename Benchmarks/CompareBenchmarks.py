#!/usr/bin/python3
"""Runs the benchmark programs in paired repetitions and prints one line per comparison: the
median of ours and of the baseline, the median of the per-repetition ratios (ours / baseline),
their first and third quartiles, and the verdict.

In every repetition both sides of a comparison run back to back (the program alternates which
goes first), and that repetition's ratio is taken: a busy machine slows both alike, so the ratio
holds where the times themselves move. Each comparison runs in a process of its own, so that
what an earlier one left behind (the heap's layout, a GL driver's threads and caches) cannot
move its figure. A group is one benchmark program (Benchmarks_Camera is the group Camera); the
groups named on the command line run alone. A verdict is "ok" when the third quartile is within
the limit, "missed" when the first quartile is above it, "unsteady" otherwise. Exits 1 when a
judged comparison is missed or has no result.

CPU time is compared: the calling thread's, as nearly every benchmark runs on one thread, or the
whole process's for a benchmark that asks for it (a level load, read by the loading thread while
the main thread waits); a benchmark of waiting says "wall clock" in its label and is timed so."""

import argparse
import os
import re
import subprocess
import sys

# (what is compared, our benchmark, the baseline benchmark, the highest ratio allowed)
COMPARISONS = [
    ("labelled alloc/free 16-256 B, label 0 vs malloc/free",
     "LabelledAllocation_Default", "LabelledAllocation_Malloc", 1.5),
    ("temporary (stack) alloc/free vs malloc/free",
     "TempAllocation_Stack", "TempAllocation_Malloc", 0.3),
    ("16,384 temporary 48-byte entries (most in the overflow), freed in a shuffled order vs in reverse",
     "TempOverflow_ShuffledFrees", "TempOverflow_ReversedFrees", 1.5),
    ("resolved PPtr use vs raw pointer",
     "ResolvedReference_PPtr", "ResolvedReference_RawPointer", 2.0),
    ("first PPtr resolution by instance ID vs one DenseHashMap lookup",
     "FirstResolution_PPtr", "FirstResolution_DenseHashMapFind", 1.3),
    ("DenseHashMap lookup, 65536 random keys, present+absent vs std::unordered_map",
     "IntegerLookup_DenseHashMap", "IntegerLookup_UnorderedMap", 0.7),
    ("DenseHashMap lookup, 65536 instance IDs, present+absent vs std::unordered_map",
     "InstanceIDLookup_DenseHashMap", "InstanceIDLookup_UnorderedMap", 1.0),
    ("message to 1000 game objects (10% handle) vs direct handler calls",
     "MessageSend_SendMessageAny", "MessageSend_DirectCalls", 3.0),
    ("set root position, read 1000 world positions (depth 10) vs inline matrices",
     "TransformHierarchy_Transform", "TransformHierarchy_InlineMatrices", 2.0),
    ("1000 empty Update calls, behaviour manager tick vs mono_runtime_invoke loop",
     "BehaviourUpdate_BehaviourManager", "BehaviourUpdate_RuntimeInvoke", 1.2),
    ("read a 64-unit ASCII managed string, ScriptingStringToStdString vs mono_string_to_utf8 + copy + mono_free",
     "StringToText_ScriptingStringToStdString", "StringToText_MonoStringToUtf8", 0.5),
    ("x == null on 1000 live wrappers from a managed loop vs the loop calling an empty two-object internal call",
     "CompareWithNull_LiveWrappers", "CompareWithNull_EmptyInternalCall", 1.5),
    ("1000 steps p += v dt, d = (p - p0).normalized, s += Dot(d, v): Vector3 vs float arrays in C#",
     "VectorIntegration_Vector3", "VectorIntegration_FloatArrays", 3.5),
    ("Quaternion * Vector3 over 1000 vectors vs the formula written out on floats",
     "RotateVectors_QuaternionTimesVector3", "RotateVectors_WrittenOutFormula", 2.0),
    ("Quaternion.AngleAxis 1000 times, internal call vs the formula in C# with Math.Sin and Math.Cos",
     "AngleAxis_InternalCall", "AngleAxis_CSharpFormula", 1.5),
    ("Mathf.ClosestPowerOfTwo 1000 times from a managed loop vs the loop calling an empty raw internal call of the same int in and int out",
     "ClosestPowerOfTwo_InternalCall", "ClosestPowerOfTwo_EmptyIntCall", 1.3),
    ("Matrix4x4.MultiplyPoint3x4 over 1000 points vs the same nine multiplications and nine additions on float arrays in C#",
     "TransformPoints_MultiplyPoint3x4", "TransformPoints_FloatArrays", 2.5),
    ("GetComponent<T> and transform on a game object of 8 components plus its transform, 10000 times from a managed loop vs the loop calling an internal call that answers one cached wrapper",
     "ComponentLookup_GetComponentAndTransform", "ComponentLookup_CachedWrapperCall", 2.0),
    ("SetPixels32 then GetPixels32 of a 1024 x 1024 texture from a managed loop vs copying the same 4 MiB into the image and into a new managed Color32 array from C++",
     "PixelTransfer_ManagedSetAndGetPixels32", "PixelTransfer_CopyFromCpp", 1.5),
    ("1000000 Random.value from a managed loop vs the loop calling an empty float internal call",
     "RandomValue_ManagedLoop", "RandomValue_EmptyFloatCall", 1.3),
    ("1000000 Time.deltaTime from a managed loop vs the loop calling an empty float internal call",
     "DeltaTime_ManagedLoop", "DeltaTime_EmptyFloatCall", 1.2),
    ("1000000 Random.value from a managed loop vs the loop calling an empty raw float internal call (Random.value is entered raw)",
     "RandomValue_ManagedLoop", "RandomValue_EmptyRawFloatCall", 1.3),
    ("1000000 Time.deltaTime from a managed loop vs the loop calling an empty raw float internal call (Time.deltaTime is entered raw)",
     "DeltaTime_ManagedLoop", "DeltaTime_EmptyRawFloatCall", 1.3),
    ("one frame's coroutine pass over 1000 coroutines yielding null vs mono_runtime_invoke of MoveNext on 1000 enumerators",
     "CoroutinePass_NullYields", "CoroutinePass_RuntimeInvokeMoveNext", 1.5),
    ("Invoke(\"A\", 0) on 1000 behaviours and one delayed-call pass vs mono_runtime_invoke of A on each",
     "InvokeByName_InvokeAndPass", "InvokeByName_RuntimeInvoke", 2.0),
    ("10000 Input.GetKeyDown(KeyCode) from a managed loop vs the loop calling an empty int internal call",
     "KeyDown_ManagedLoop", "KeyDown_EmptyIntCall", 1.3),
    ("10000 Input.GetKeyDown(KeyCode) from a managed loop vs the loop calling an empty raw internal call of the same int in and int state out",
     "KeyDown_ManagedLoop", "KeyDown_EmptyRawIntCall", 1.3),
    ("10000 Input.GetTouch(i) from a managed loop vs the loop calling an internal call copying a fixed 40-byte record",
     "GetTouch_ManagedLoop", "GetTouch_CopyTouchCall", 1.3),
    ("transform.position read, x moved, written on 1000 transforms from a managed loop vs the loop through internal calls taking the native pointer and a Vector3",
     "MoveTransforms_Position", "MoveTransforms_NativePointerCalls", 1.3),
    ("foreach over 100 children from a managed loop vs a GetChild(i) loop reading childCount each step",
     "VisitChildren_Foreach", "VisitChildren_GetChildLoop", 1.5),
    ("foreach over 50 animation states vs a loop reading GetStateCount and GetStateAtIndex(i) each step",
     "VisitAnimationStates_Foreach", "VisitAnimationStates_StateIndexLoop", 1.3),
    ("1 s of 44.1 kHz stereo pulled by the kit through InvokePCMReaderCallback_Internal from a behaviour's reader vs the same reader invoked from a C++ loop through mono_runtime_invoke with one preallocated array",
     "PullSamples_KitThroughReader", "PullSamples_RuntimeInvokeLoop", 1.3),
    ("mesh.vertices set then read with 65,000 positions from a managed loop vs Mesh::SetVertices and Mesh::GetVertices of the same data from C++ into a new managed Vector3 array",
     "MeshVertices_ManagedSetAndRead", "MeshVertices_NativeSetAndGet", 2.0),
    ("10000 Material.SetColor(int, Color) from a managed loop vs the same 10000 Material::SetColor calls from C++",
     "MaterialColor_ManagedSetColor", "MaterialColor_NativeSetColor", 2.0),
    ("10,000 Camera.WorldToScreenPoint calls from a managed loop vs the same 10,000 Camera::WorldToScreenPoint calls from C++ on the same camera",
     "WorldToScreen_ManagedLoop", "WorldToScreen_NativeCalls", 2.0),
    ("GetParticles of 10,000 particles into a reused array from a managed loop, and SetParticles back, vs a C++ loop writing and reading the same 84-byte records from the store",
     "ScriptParticles_ManagedGetAndSet", "ScriptParticles_StoreCopiesFromCpp", 1.5),
    ("the legacy particles read of 10,000 particles vs a C++ loop converting the same array into a new managed Particle array",
     "LegacyParticles_ManagedRead", "LegacyParticles_ConvertFromCpp", 1.5),
    ("1000 Debug.Log entries from a managed loop, with a registered log callback vs without one",
     "DebugLog_WithCallback", "DebugLog_WithoutCallback", 3.0),
    ("10^7 DurozEvent<string>.Invoke with one runtime listener vs calling its DurozAction<string> directly, no collection during either",
     "EventInvoke_DurozEvent", "EventInvoke_DirectAction", 10.0),
    ("10000 GL.Vertex3 between Begin and End from a managed loop on the null device vs 10000 calls of an empty internal call of the same three floats",
     "GLVertices_ManagedLoopOnNullDevice", "GLVertices_EmptyInternalCall", 1.3),
    ("read 100000 objects from memory blocks vs create and set from code",
     "ReadObjects_MemoryBlocks", "ReadObjects_CreateFromCode", 3.0),
    ("decode 32 MiB compressed web-file container vs liblzma into one buffer",
     "WebDecode_CompressedFileStream", "WebDecode_Liblzma", 1.2),
    ("deliver a 4 MiB file URL through URLConnection's run-loop callbacks into one buffer vs one curl easy transfer of the same URL into a buffer",
     "UrlLoad_URLConnection", "UrlLoad_CurlEasy", 1.3),
    ("cull 10000 renderers for a camera vs the same plane tests on a packed box array",
     "CullRenderers_CameraCull", "CullRenderers_PlaneLoop", 1.3),
    ("read a 65000-vertex mesh from its serialized form vs copying the same bytes",
     "ReadMesh_Mesh", "ReadMesh_CopyBytes", 3.0),
    ("convert 1024x1024 RGBA32 to RGB565, pixel converter vs a per-pixel loop",
     "ConvertRGB565_PixelConverter", "ConvertRGB565_PixelLoop", 1.0),
    ("convert 1024x1024 RGBA32 to ARGB4444, pixel converter vs a per-pixel loop",
     "ConvertARGB4444_PixelConverter", "ConvertARGB4444_PixelLoop", 1.0),
    ("build and sort the render objects of 10000 opaque objects vs std::sort of the same 64-bit keys",
     "BuildSortRenderObjects_RenderLoop", "BuildSortRenderObjects_StdSortKeys", 1.5),
    ("one camera render of 1000 mesh renderers, one material, vs plain cull, sort and draw of the same",
     "RenderCamera_Camera", "RenderCamera_PlainCullSortDraw", 3.0),
    ("one camera render of 1000 mesh renderers over 10 materials and 4 meshes vs plain cull, sort and draw of the same",
     "RenderCameraMaterials_Camera", "RenderCameraMaterials_PlainCullSortDraw", 3.0),
    ("dynamic batching of 300 small quads, the device's batcher vs copying and transforming in a loop",
     "DynamicBatchQuads_Device", "DynamicBatchQuads_CopyTransformLoop", 1.5),
    ("CPU skinning of 10000 vertices with 4 bones each vs a scalar loop with the same results",
     "SkinVertices_DeformSkinnedMesh", "SkinVertices_ScalarLoop", 1.0),
    ("unpack a 10000-record MessagePack reply, the game's packer vs a plain index reader",
     "MsgPackUnpack_Packer", "MsgPackUnpack_PlainReader", 1.6),
    ("pack the 10000-record tree, the game's packer vs a plain writer into a growing buffer",
     "MsgPackPack_Packer", "MsgPackPack_PlainWriter", 3.0),
    ("load a 10,000-row, 22-column master table file: MasterTableEntry.Load vs the same bytes through TripleDES, ZlibCodec and MsgPackPacker.Unpack alone",
     "MasterTableLoad_Entry", "MasterTableLoad_PlainDecode", 1.3),
    ("decode one reply of 5,000 placed-object entries (codes 3 to 7) and a 1,000-friend list into records vs MsgPackPacker.Unpack of the same bytes alone",
     "RecordsDecode_Records", "RecordsDecode_PlainUnpack", 1.5),
    ("sign a command-18 request (14 pairs, two 20-character texts), BuildBody vs one concatenation, lower-casing, MD5 and hex table",
     "SignRequest_BuildBody", "SignRequest_PlainMd5", 2.0),
    ("add 100,000 vectors after a Clear, UIBufferList<Vector3> vs List<Vector3>",
     "BufferListFill_UIBufferList", "BufferListFill_List", 1.3),
    ("fill a draw batch with 2,000 quads vs setting the same five arrays, the indices and the bounds on a Mesh directly",
     "DrawBatchFill_UIDrawBatch", "DrawBatchFill_MeshArrays", 1.3),
    ("a widget panel's frame over 500 unchanged widgets vs reading the 500 transforms' local position, rotation and scale",
     "PanelFrame_UIBatchPanel", "PanelFrame_ReadTransforms", 1.5),
    ("a widget panel's refill of one batch of 500 quads vs setting a mesh's vertices, texture coordinates, colours, indices and bounds from the same arrays",
     "PanelRefill_UIBatchPanel", "PanelRefill_MeshArrays", 1.5),
    # Growth with the size: four times the widgets or the text may cost at most about 4.5
    # times the time, which a quadratic path misses by far.
    ("a widget of the lowest depth joining a panel of 2,000 widgets and leaving it, a frame after each (sort and refill) vs the same with 500 widgets",
     "PanelJoin_2000Widgets", "PanelJoin_500Widgets", 4.5),
    ("a focused text entry taking 40,000 typed characters in one input vs taking 10,000",
     "EntryTyping_40000Characters", "EntryTyping_10000Characters", 4.5),
    ("a focused text entry taking 10,000 typed characters in one input (limit 100,000) vs appending them to a StringBuilder with the same limit check and making its string",
     "EntryTyping_10000Characters", "EntryTyping_StringBuilder10000", 2.0),
    ("colour codes removed from 96,000 characters of codes and letters vs from 24,000",
     "RemoveColorTags_96000Characters", "RemoveColorTags_24000Characters", 4.5),
    ("a frame of 1,000 running position tweens (looping, real time) vs 1,000 behaviours doing the same lerp on their transforms",
     "PositionTweenFrame_Tweens", "PositionTweenFrame_LerpBehaviours", 1.5),
    ("print a 200-character text with a bitmap font into reused buffer lists vs a loop appending the same precomputed quads",
     "TextPrint_EmitGlyphs", "TextPrint_AppendQuads", 1.5),
    ("break a 2,000-character text into lines of 30 font units vs measuring it once and copying it into one string",
     "TextBreak_BreakLines", "TextBreak_MeasureAndCopy", 2.0),
    ("render a 40-character system-font label into its texture (copied in and uploaded) vs FreeType drawing the same glyphs into a buffer from a face kept open",
     "SysFontRender_Label", "SysFontRender_FreeTypeDirect", 1.5),
    ("a grid's arrangement of 500 children in rows of 10 without a scroll panel vs a loop over the children skipping inactive ones and setting the same 500 local positions",
     "GridArrange_UIGridLayout", "GridArrange_SetPositions", 1.5),
    ("a gliding frame of a scroll panel over 200 rows (20 ms, keeping inside, no bars) vs a behaviour decaying the same momentum and moving the transform and the clip area by the same offsets",
     "ScrollGlide_UIScrollPanel", "ScrollGlide_PlainGlider", 1.5),
    ("resize a 1024 x 1024 picture to 512 x 512 by point and by bilinear filtering, rows split over the cores (the caller takes the last slice) vs the same rows in one loop on the calling thread",
     "TextureResize_Threaded", "TextureResize_PlainLoop", 1.5),
    ("a tap's nearest object in a town of 400 objects (1,000 occupied cells), the search outward from the tapped cell vs a loop projecting every occupied cell from an array",
     "TownNearest_FindNearestObject", "TownNearest_ProjectOccupied", 1.3),
    ("one frame of 400 idle map objects' updates vs a loop reading their 400 end times",
     "TownFrame_MapObjectUpdate", "TownFrame_ReadEndTimes", 2.0),
    ("a frame of the friend list scrolling a tenth of a row (rows follow the scroll, the centred row tracked, the rows' shrink) over 10,000 friends vs the same frame over 1,000",
     "FriendListFrame_10000Friends", "FriendListFrame_1000Friends", 1.5),
    ("a frame of the friend list scrolling a tenth of a row over 100,000 friends vs the same frame over 1,000",
     "FriendListFrame_100000Friends", "FriendListFrame_1000Friends", 1.5),
    ("decode an 18-megapixel JPEG photograph from its file, the data builder's texture source (RGBA rows in place) vs libjpeg-turbo decoding the same file to RGB in one buffer",
     "DecodePhotoJPEG_Builder", "DecodePhotoJPEG_Library", 1.5),
    ("mix 32 voices of one 16-bit stereo clip at pitches 0.5 to 1.5 through the group tree, 1024-frame blocks, vs a plain loop resampling, weighting and summing the same decoded buffer",
     "MixVoices_AudioKit", "MixVoices_PlainLoop", 1.5),
    ("frame update of one system of 10000 live particles (gravity, one 0.03 s step, jobs on a scheduler without workers) vs a plain loop of the same gravity, aging, integration and bounds",
     "ParticleFrameUpdate_ParticleSystem", "ParticleFrameUpdate_PlainLoop", 1.5),
    ("quads of 10000 rotated billboards into 52-byte vertices vs a plain loop writing the same vertices",
     "ParticleQuads_Geometry", "ParticleQuads_PlainWrite", 1.3),
    ("kit step of 1000 boxes resting on a static ground (group table, pair flags, material callback, report bookkeeping) vs Bullet's stepSimulation on the same world built directly",
     "StepBoxes_PhysicsKit", "StepBoxes_BulletStepSimulation", 1.3),
    ("the first 45 steps at 50 Hz of 1000 unit boxes dropped from 5 m, every pose read after each step, kit vs Bullet's stepSimulation on plain box bodies built directly",
     "DropBoxes_PhysicsKit", "DropBoxes_BulletPlainBodies", 1.2),
    ("a step of 1000 unit boxes at rest in piles of four, every pose read after it, kit vs Bullet's stepSimulation on plain box bodies built directly",
     "PileStep_PhysicsKit", "PileStep_BulletPlainBodies", 1.1),
    ("one 2D fixed step of 500 awake bodies in 50 parent/child chains of 10 through the manager (previous poses, move ends, depth-ordered write-back with transform messages, contact report) vs b2World::Step plus the same 500 transforms written directly with their transform messages",
     "ChainStep_Physics2DManager", "ChainStep_WorldStepAndTransforms", 1.3),
    ("400 boxes settling in rows on a row of ground boxes over 200 steps through the 2D world with its contact listener (pair records, the report after each step, message sends) vs the same boxes in a Box2D world of their own with an empty b2ContactListener",
     "SettleBoxes_ContactListener", "SettleBoxes_EmptyListener", 1.5),
    ("decomposition of a 64-point star with two holes into convex pieces of at most 8 points (tessellation, merging, welding, the polygon check) vs the sprite mesh's triangulation of the same paths",
     "DecomposeStar_PolygonCollider", "DecomposeStar_TriangulateOutline", 2.0),
    ("one fixed step of 1000 rigid bodies resting on a ground box through the fixed-step hook (depth-ordered write-back, touching reports to one native handler) vs the kit's step plus setting the same 1000 Transforms' poses directly",
     "StepBodies_FixedStepCallback", "StepBodies_KitStepAndTransforms", 1.5),
    ("Create of a mesh collider on a 10000-triangle mesh (extract, weld, cook into a stream, kit mesh, shape) vs welding the same arrays with a hash map and building a btBvhTriangleMeshShape from them",
     "CreateMeshCollider_MeshCollider", "CreateMeshCollider_WeldAndBulletTree", 1.5),
    ("1000 controller moves along a wall of boxes vs three Bullet convexSweepTests of its capsule per move",
     "ControllerMoves_CharacterController", "ControllerMoves_BulletSweeps", 1.5),
    ("1000 closest ray casts through the scene query over 1000 static boxes vs Bullet's rayTest with ClosestRayResultCallback on the same world",
     "ClosestRays_SceneQuery", "ClosestRays_BulletRayTest", 1.3),
    ("an IRaycast batch of 1000 short segments vs one Bullet rayTest per segment",
     "SegmentBatch_IRaycast", "SegmentBatch_BulletRayTests", 1.2),
    ("10000 Physics.Raycast calls from a managed loop vs the same native query in a C++ loop",
     "Raycasts_ManagedPhysicsRaycast", "Raycasts_NativeSceneQuery", 1.3),
    ("1000 Physics2D.RaycastNonAlloc calls over a row of 1000 2D boxes from a managed loop vs the same Physics2DManager::Raycast in a C++ loop",
     "RaycastNonAlloc_ManagedLoop", "RaycastNonAlloc_Physics2DManager", 1.5),
    ("10000 Physics.Raycast(ray, out hit, d, mask) through the overload chain, reading hit.point and hit.collider, vs the same loop calling the internal call directly",
     "RaycastOverloads_OverloadChain", "RaycastOverloads_DirectInternalCall", 1.1),
    ("a fixed step of a 200-link hinge chain through the kit's joints (feedback, break checks) vs the same btGeneric6DofSpring2Constraint chain stepped directly",
     "HingeChainStep_KitJoints", "HingeChainStep_BulletConstraints", 1.3),
    ("one fixed step of a 32 x 32 interactive cloth with the copy into its arrays vs its btSoftBody stepped directly",
     "ClothStep_KitCloth", "ClothStep_BulletSoftBody", 1.3),
    ("one million interpolated heights on a 513 x 513 heightmap vs the same two-triangle formula on a plain int16 array",
     "InterpolatedHeights_Heightmap", "InterpolatedHeights_PlainArray", 1.5),
    ("a 512 x 512 base map of four 256 x 256 layers by their alphamap weights, fixed-point walk vs a plain loop of floating-point floor and modulo over the same mips and weights",
     "Basemap_SplatDatabase", "Basemap_FloatLoop", 1.0),
    ("a terrain frame of a 1025 x 1025 heightmap (5461 patches): level choice, neighbour balancing and submission of the drawn patches vs a plain recursive walk over an array of the same bounds and errors choosing the same levels, balancing the same neighbours and queuing the same renderers on the camera",
     "PatchFrame_TerrainPatchRenderer", "PatchFrame_PlainWalk", 2.0),
    ("a detail patch mesh of 16 x 16 samples of grass at count 8 (2048 instances) vs a plain loop placing the same instances (same generator, heights and noise) into plain arrays without dither or budget",
     "DetailPatchMesh_BuildPatchMesh", "DetailPatchMesh_PlainLoop", 1.5),
    ("a tree frame of 10000 trees in 20 leaves seen from between the groves (leaf culling, billboard batches) vs a plain loop computing every tree's squared distance and its mesh, band or billboard class",
     "TreeFrame_TreeRenderer", "TreeFrame_PlainLoop", 1.5),
    # The baseline was a loop transforming and copying the vertices alone, which skipped the sort,
    # the runs, the indices and the boxes (that ratio stays below, for information); against the
    # plain code doing the whole work, 3 would let the batching grow fourfold unseen.
    ("a canvas batching 100 renderers of 4 quads over 4 materials (overlap sort, material runs, vertex transform, tint, indices, the boxes of each batch and of all, a new mesh) vs a plain loop doing the same into plain arrays (every overlap test, one sort of the keys, the runs, the transform, tint, indices and boxes)",
     "BatchedMesh_BuildBatchedMesh", "BatchedMesh_PlainBatch", 1.5),
    ("a Transform's state, ten floats with delta and change bits, through the value serializer vs a plain loop writing the same bits into a byte buffer",
     "TransformState_ValueSerializer", "TransformState_PlainLoop", 1.5),
    ("one state round of 100 moved Transform views (reliable delta) to 4 players over the kit on 127.0.0.1 vs a plain loop packing the same states and sending each to the 4 players through the same kit and sockets",
     "SendState_HundredViewsToFourPlayers", "SendState_PlainLoop", 2.0),
    ("local to global pose of a 60-node skeleton, four-lane transforms vs the same products in a plain scalar loop",
     "SkeletonPoseLocalToGlobal_Vavizav", "SkeletonPoseLocalToGlobal_ScalarLoop", 1.2),
    ("gui-dispatch: a frame of 4 queued input events and the repaint through the GUI manager over 8 OnGUI behaviours vs a plain loop calling the same OnGUI stand-ins, a layout pass then the event in depth order",
     "GUIDispatch_GUIManager", "GUIDispatch_PlainLoop", 3.0),
    ("gui-style-draw: one repaint of 200 labels and 200 buttons drawn by their styles on the null device vs a plain loop issuing the same texture draws and text renders from precomputed rects",
     "GUIStyleDraw_Controls", "GUIStyleDraw_PlainLoop", 2.0),
    ("unchanged-labels: a repaint of 100 labels with cached texts through their style, no heap allocation after the first frame (an error otherwise) vs the same text draws from the cached text meshes",
     "UnchangedLabels_DoLabel", "UnchangedLabels_PlainTextDraws", 2.0),
    ("loadTileSet of a 16 x 16-tile set (8 x 8 quads a tile) into a new mesh vs a plain loop copying, checking and placing the same tiles in the same mesh, linking their inner edges, then their borders by scanning each neighbour's polygons",
     "LoadTileSet_Navigation", "LoadTileSet_PlainInsert", 3.0),
    ("1000 sliced path searches across a 64 x 64-quad tile with walls vs a plain A* over the same polygons in arrays with the same portal points, costs and heuristic",
     "PathSearch_NavMeshQuery", "PathSearch_PlainAStar", 2.0),
    ("planVelocity of a member with 8 circles and 8 walls at the 7 x 3 x 3 preset vs a plain loop scoring 66 candidates from arrays",
     "PlanVelocity_VelocitySampler", "PlanVelocity_PlainLoop", 1.5),
    ("one crowd update of 400 members on a 64 x 64-quad tile, split over the machine's workers vs forced onto one job",
     "CrowdUpdate_Workers", "CrowdUpdate_OneJob", 1.1),
    ("the navigation manager's frame with 400 agents walking on a 64 x 64-quad tile (crowd, agent steps, transforms) vs the crowd update alone",
     "NavigationFrame_NavMeshManager", "NavigationFrame_CrowdUpdateAlone", 1.3),
    ("the carving manager's update with 100 carving obstacles that did not move vs a loop asking each whether its carve shape changed",
     "CarvingIdleFrame_CarvingManager", "CarvingIdleFrame_ShapeQuestions", 1.5),
    ("10,000 heightAt calls over detail polygons and one terrain vs a plain loop of the same triangle tests and direct terrain samples",
     "HeightAt_HeightMeshQuery", "HeightAt_PlainLoop", 1.3),
    ("value-array blend of 4 inputs of 64 positions, 64 quaternions and 64 scales vs the same arithmetic in a plain scalar loop",
     "ValueArrayBlend_Vavizav", "ValueArrayBlend_ScalarLoop", 1.2),
    ("one state machine step over a 2D freeform directional tree of 9 children with two transitions vs the same weights, leaf list, time and conditions in a plain loop",
     "StateMachineStep_Vavizav", "StateMachineStep_PlainLoop", 1.3),
    ("a 60-curve streamed clip played forward over 2 s at 60 steps a second vs a plain loop evaluating the same cubics from an array of keys per curve",
     "StreamedClipPlay_Vavizav", "StreamedClipPlay_PlainLoop", 1.5),
    ("limb twist of the eight pairs and a human IK solve (look-at, four position and four rotation goals) on the synthetic rig vs the same quaternion steps on plain float arrays",
     "HumanTwistAndIK_Vavizav", "HumanTwistAndIK_PlainLoop", 1.3),
    ("a two-layer generic controller of 40 float values (each layer one 40-curve streamed clip, the second an override at 0.5) evaluated over 2 s at 60 steps a second vs a plain loop sampling the same cubics and lerping them",
     "EvaluateController_Vavizav", "EvaluateController_PlainLoop", 3.0),
    ("UpdateAnimators over 200 generic animators, no workers, vs the same evaluation calls and the frame's other steps in one loop",
     "UpdateAnimators_Animator", "UpdateAnimators_DirectCalls", 1.3),
    ("one UpdateAnimators frame over 1,000 generic animators vs ten frames over 100 (time per animator; no heap allocation a frame after the warm-up)",
     "AnimatorsPerFrame_Generic1000", "AnimatorsPerFrame_Generic100", 1.2),
    ("one UpdateAnimators frame over 1,000 human animators vs ten frames over 100 (time per animator; no heap allocation a frame after the warm-up)",
     "AnimatorsPerFrame_Human1000", "AnimatorsPerFrame_Human100", 1.2),
    ("the skinned-mesh bone-matrix job over 50 bones of a global pose vs a plain loop of SetTRS calls on the same entries",
     "BoneMatrices_Job", "BoneMatrices_SetTRSLoop", 1.2),
    ("a single level load of 16,000 cubes vs one of 1,000 cubes (16 times the objects), from the queueing to the end of the frame's preload update, processor time of all threads",
     "LevelLoad_SixteenThousandCubes", "LevelLoad_ThousandCubes", 20.0),
]

# (what is measured, the benchmark, items per run, the highest time per item allowed in ns):
# judged on the per-repetition times divided by the items, by the same quartile rule.
PER_ITEM = [
    ("one camera render of 1000 mesh renderers: time per object",
     "RenderCamera_Camera", 1000, 1000.0),
    ("one town frame: behaviour scripts, culling and batching of the full grid with all 50 characters walking, no GL: time per frame",
     "TownFrame_RecordingDevice", 1, 2000000.0),
    ("a single level load of two cubes, from the queueing to the end of the frame's preload update: wall time per load",
     "LevelLoad_SmallLevel", 1, 33000000.0),
]

# Shown for information, without a limit.
INFORMATION = [
    ("a canvas batching 100 renderers of 4 quads over 4 materials (the whole batching into a new mesh) vs a plain loop transforming and copying the same vertices into one array, without sort, runs, indices or boxes",
     "BatchedMesh_BuildBatchedMesh", "BatchedMesh_PlainCopy"),
    ("a canvas rebatch of 4,000 one-quad elements vs one of 1,000 (the overlap sort compares every element with every earlier one: about 16)",
     "CanvasRebatch_4000Elements", "CanvasRebatch_1000Elements"),
    ("a canvas rebatch of 16,000 one-quad elements vs one of 4,000 (about 16 again)",
     "CanvasRebatch_16000Elements", "CanvasRebatch_4000Elements"),
    ("one town frame with 50 walking characters on the recording device vs one frame of 400 idle map objects' updates alone",
     "TownFrame_RecordingDevice", "TownFrame_MapObjectUpdate"),
    ("10000 GL.Vertex3 between Begin and End from a managed loop on the recording device vs 10000 calls of an empty internal call of the same three floats",
     "GLVertices_ManagedLoop", "GLVertices_EmptyInternalCall"),
    ("10000 GL.Vertex3 between Begin and End from a managed loop vs 10000 ImmediateVertex calls from C++, on the recording device",
     "GLVertices_ManagedLoop", "GLVertices_NativeImmediateVertex"),
    ("a whole 513 x 513 SetHeights with patch errors and height ranges vs copying the same heights into the samples",
     "WholeSetHeights_Heightmap", "WholeSetHeights_CopyIntoSamples"),
    ("1000 empty Update calls, behaviour manager tick vs a managed loop calling them",
     "BehaviourUpdate_BehaviourManager", "BehaviourUpdate_ManagedLoop"),
    ("Mathf.ClosestPowerOfTwo 1000 times, internal call vs the same arithmetic in C#",
     "ClosestPowerOfTwo_InternalCall", "ClosestPowerOfTwo_CSharp"),
    ("read 100000 objects from a file, cold page cache vs create and set from code",
     "ReadObjects_ColdDiskFile", "ReadObjects_CreateFromCode"),
    ("decode 32 MiB web-file container with the CRC check vs liblzma into one buffer",
     "WebDecodeWithCRC_CompressedFileStream", "WebDecode_Liblzma"),
    ("parse a 2000-line shader text (ours: one parse) vs scanning its tokens alone",
     "ParseShader_ParseShaderText", "ParseShader_ScanTokens"),
    ("material SetFloat of 8 floats, by property name vs by property ID",
     "MaterialSetFloat_ByName", "MaterialSetFloat_ByPropertyID"),
    ("a frame of the sample scene's first stage on Mesa GL ES 2.0 (wall clock) vs the same frame without GL",
     "FrameOfSampleScene_MesaGLES20", "FrameOfSampleScene_NoGL"),
    ("a detail frame over 64 x 64 patches collecting around the camera (visibility, properties and one draw per visible patch) vs the same distance and frustum tests over the cached bounds",
     "DetailFrame_DetailRenderer", "DetailFrame_PlainVisibility"),
    ("a tree frame of 10000 trees in 20 leaves from inside a grove (about a hundred mesh trees with their properties, the band, near billboards) vs the same plain distance loop",
     "TreeFrameInAGrove_TreeRenderer", "TreeFrameInAGrove_PlainLoop"),
    ("a single level load of two cubes, wall clock, vs one of 1,000 cubes, processor time",
     "LevelLoad_SmallLevel", "LevelLoad_ThousandCubes"),
]

PROGRAMS = ["Memory", "Objects", "Serialization", "Web", "Scripting", "Camera", "Renderers", "GfxDevice", "Shaders", "Game", "Audio", "Particles", "Physics", "Animator", "IMGUI", "Network", "Navigation", "Physics2D", "Terrain", "Canvas", "Player", "DataBuilder"]


def quantile(sorted_values, fraction):
    """Linear interpolation between the closest ranks; one value is its own every quantile."""
    if len(sorted_values) == 1:
        return sorted_values[0]
    position = fraction * (len(sorted_values) - 1)
    below = int(position)
    above = min(below + 1, len(sorted_values) - 1)
    return sorted_values[below] + (sorted_values[above] - sorted_values[below]) * (position - below)


def format_time(ns):
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("us", 1e3)):
        if ns >= scale:
            return "%.3f %s" % (ns / scale, unit)
    return "%.1f ns" % ns


def list_benchmarks(program, environment):
    listing = subprocess.run([program, "--benchmark_list_tests=true"], capture_output=True, text=True,
                             env=environment, cwd=os.path.dirname(program))
    if listing.returncode != 0:
        sys.stderr.write(listing.stderr)
        return set()
    # A benchmark timed by the wall clock is listed with "/real_time" after its name, one timed by
    # the whole process's processor time with "/process_time".
    return set(line.strip().replace("/real_time", "").replace("/process_time", "")
               for line in listing.stdout.splitlines() if line.strip())


def run_pair(program, pair, arguments, environment, output):
    command = []
    if arguments.cpu is not None:
        command += ["taskset", "-c", str(arguments.cpu)]
    command += [program, "--duroz_repetitions=%d" % arguments.repetitions, "--duroz_out=" + output,
                "--benchmark_min_time=%g" % arguments.min_time]
    command += ["--duroz_pair=%s,%s" % pair]
    # What the programs print themselves (the runtime's start-up) stays out of the table.
    if subprocess.run(command, env=environment, cwd=os.path.dirname(program), stdout=sys.stderr).returncode != 0:
        sys.stderr.write("%s stopped before it finished\n" % program)


def read_results(path, results, errors):
    """results[name][repetition] = ns; errors[name] = the first error."""
    if not os.path.exists(path):
        return
    with open(path, encoding="utf-8") as handle:
        for line in handle:
            fields = line.rstrip("\n").split(" ", 3)
            if len(fields) < 3:
                continue
            repetition, name = int(fields[0]), fields[1]
            if fields[2] == "error":
                errors.setdefault(name, fields[3] if len(fields) > 3 else "error")
            else:
                results.setdefault(name, {})[repetition] = float(fields[2])


def summarise(results, ours, baseline):
    """(ours median, baseline median, ratios sorted) over repetitions where both ran."""
    shared = sorted(set(results.get(ours, {})) & set(results.get(baseline, {})))
    if not shared:
        return None
    ratios = sorted(results[ours][r] / results[baseline][r] for r in shared)
    ours_times = sorted(results[ours][r] for r in shared)
    baseline_times = sorted(results[baseline][r] for r in shared)
    return quantile(ours_times, 0.5), quantile(baseline_times, 0.5), ratios


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--programs", required=True, help="the folder of the benchmark programs")
    parser.add_argument("--results", required=True, help="where the raw results go")
    parser.add_argument("--repetitions", type=int, default=20)
    parser.add_argument("--min-time", type=float, default=0.1, help="seconds per measured run")
    parser.add_argument("--cpu", type=int, default=None, help="the core to pin the programs to")
    parser.add_argument("--filter", default=None, help="only comparisons with a benchmark matching this regex")
    parser.add_argument("groups", nargs="*", metavar="GROUP", help="only these groups (%s)" % ", ".join(PROGRAMS))
    arguments = parser.parse_args()
    if arguments.repetitions < 1:
        parser.error("--repetitions wants at least 1")
    unknown = [group for group in arguments.groups if group not in PROGRAMS]
    if unknown:
        parser.error("no group %s; the groups are %s" % (", ".join(unknown), ", ".join(PROGRAMS)))

    environment = dict(os.environ, LANG="C.UTF-8")
    comparisons = [(t, o, b, l) for t, o, b, l in COMPARISONS]
    information = [(t, o, b, None) for t, o, b in INFORMATION]
    selected = comparisons + information
    if arguments.filter:
        pattern = re.compile(arguments.filter)
        selected = [c for c in selected if pattern.search(c[1]) or pattern.search(c[2])]

    os.makedirs(arguments.results, exist_ok=True)
    # Per pair: what its own process measured, {name: {repetition: ns}}, and its errors.
    measured = {}
    listed = set()
    for area in arguments.groups or PROGRAMS:
        program = os.path.join(arguments.programs, "Benchmarks_" + area)
        if not os.path.exists(program):
            continue
        known = list_benchmarks(program, environment)
        listed |= known
        pairs = []
        for _, ours, baseline, _ in selected:
            if ours in known and baseline in known and (ours, baseline) not in pairs:
                pairs.append((ours, baseline))
        sys.stderr.write("== %s: %d comparisons, %d repetitions each\n" % (area, len(pairs), arguments.repetitions))
        for ours, baseline in pairs:
            output = os.path.join(arguments.results, "%s.%s.%s.txt" % (area, ours, baseline))
            if os.path.exists(output):
                os.remove(output)
            run_pair(program, (ours, baseline), arguments, environment, output)
            results, errors = {}, {}
            read_results(output, results, errors)
            measured[(ours, baseline)] = (results, errors)
    if arguments.groups:
        # Only the comparisons of the groups asked for are shown.
        selected = [c for c in selected if c[1] in listed]

    failures = 0
    print("%-80s %12s %12s %7s %7s %7s %6s  %s" % ("comparison (ours / baseline)", "ours", "baseline",
                                                    "ratio", "q1", "q3", "limit", "verdict"))
    for title, ours, baseline, limit in selected:
        results, errors = measured.get((ours, baseline), ({}, {}))
        summary = summarise(results, ours, baseline)
        if summary is None:
            reason = errors.get(ours) or errors.get(baseline) or "not run"
            if limit is None:
                print("%-80s  not measured: %s" % (title, reason))
            else:
                print("%-80s  no result: %s" % (title, reason))
                failures += 1
            continue
        ours_median, baseline_median, ratios = summary
        median, q1, q3 = quantile(ratios, 0.5), quantile(ratios, 0.25), quantile(ratios, 0.75)
        if limit is None:
            verdict, shown_limit = "information", "-"
        else:
            shown_limit = "%.2f" % limit
            if q3 <= limit:
                verdict = "ok"
            elif q1 > limit:
                verdict = "missed"
                failures += 1
            else:
                verdict = "unsteady"
        print("%-80s %12s %12s %7.3f %7.3f %7.3f %6s  %s (n=%d)"
              % (title, format_time(ours_median), format_time(baseline_median), median, q1, q3,
                 shown_limit, verdict, len(ratios)))
    for title, name, items, limit_ns in PER_ITEM:
        if (arguments.filter and not re.search(arguments.filter, name)) or (arguments.groups and name not in listed):
            continue
        # The times of the first comparison that measured the benchmark.
        results, errors = next((m for pair, m in measured.items() if name in pair), ({}, {}))
        times = sorted(t / items for t in results.get(name, {}).values())
        if not times:
            print("%-80s  no result: %s" % (title, errors.get(name, "not run")))
            failures += 1
            continue
        median, q1, q3 = quantile(times, 0.5), quantile(times, 0.25), quantile(times, 0.75)
        verdict = "ok" if q3 <= limit_ns else ("missed" if q1 > limit_ns else "unsteady")
        failures += 1 if verdict == "missed" else 0
        print("%-80s %12s %12s %7s %7s %7s %6s  %s (n=%d; q1 %s, q3 %s)"
              % (title, format_time(median), "-", "-", "-", "-", format_time(limit_ns), verdict, len(times),
                 format_time(q1), format_time(q3)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
