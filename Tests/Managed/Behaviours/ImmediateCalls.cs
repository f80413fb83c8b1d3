using System;
using System.Globalization;
using System.Reflection;
using RivizAdudiv;

namespace DurozTests
{
    // What a call raised as "<exception class>|<message>", or "none".
    static class Raised
    {
        public static string By(Action call)
        {
            try
            {
                call();
            }
            catch (Exception exception)
            {
                return exception.GetType().FullName + "|" + exception.Message;
            }
            return "none";
        }

        public static string F(float v)
        {
            return v.ToString("R", CultureInfo.InvariantCulture);
        }

        public static string V(Vector4 v)
        {
            return F(v.x) + "," + F(v.y) + "," + F(v.z) + "," + F(v.w);
        }

        public static string M(Matrix4x4 m)
        {
            string text = "";
            for (int i = 0; i < 16; i++)
                text += (i > 0 ? "," : "") + F(m[i]);
            return text;
        }

        public static Vector3 V3(float x, float y, float z)
        {
            Vector3 v;
            v.x = x;
            v.y = y;
            v.z = z;
            return v;
        }
    }

    // GL as behaviour code draws with it.
    public static class GLCalls
    {
        public static string Begin(int mode)
        {
            return Raised.By(() => GL.Begin(mode));
        }

        // A red quad over the lower left quarter of the screen, through the material's first pass.
        public static bool RedQuarter(Material material)
        {
            GL.PushMatrix();
            bool set = material.SetPass(0);
            GL.LoadOrtho();
            GL.Begin(GL.QUADS);
            GL.Color(new Color(1, 0, 0, 1));
            GL.Vertex3(0, 0, 0);
            GL.Vertex3(0, 0.5f, 0);
            GL.Vertex3(0.5f, 0.5f, 0);
            GL.Vertex3(0.5f, 0, 0);
            GL.End();
            GL.PopMatrix();
            return set;
        }

        // Lines and quads inside a push and pop, colour and coordinates of every form.
        public static void DrawLinesAndQuads()
        {
            GL.PushMatrix();
            GL.LoadOrtho();
            GL.Begin(GL.LINES);
            GL.Color(new Color(1.0f, 0.5f, 0.25f, 1.0f));
            GL.Vertex3(1, 2, 3);
            GL.Vertex(Raised.V3(4, 5, 6));
            GL.End();
            GL.Begin(GL.QUADS);
            GL.TexCoord2(0.5f, 0.25f);
            GL.TexCoord3(1, 2, 3);
            GL.TexCoord(Raised.V3(7, 8, 9));
            GL.MultiTexCoord2(1, 0.5f, 0.75f);
            GL.MultiTexCoord3(2, 1, 2, 3);
            GL.MultiTexCoord(3, Raised.V3(4, 5, 6));
            GL.Vertex3(0, 0, 0);
            GL.End();
            GL.PopMatrix();
        }

        public static void PushTimes(int count)
        {
            for (int i = 0; i < count; i++)
                GL.PushMatrix();
        }

        public static void PopTimes(int count)
        {
            for (int i = 0; i < count; i++)
                GL.PopMatrix();
        }

        public static void MultMatrix(Matrix4x4 m)
        {
            GL.MultMatrix(m);
        }

        public static Matrix4x4 ModelView()
        {
            return GL.modelview;
        }

        public static void SetModelView(Matrix4x4 m)
        {
            GL.modelview = m;
        }

        public static void LoadProjection(Matrix4x4 m)
        {
            GL.LoadProjectionMatrix(m);
        }

        public static void LoadIdentity()
        {
            GL.LoadIdentity();
        }

        public static void InvalidateState()
        {
            GL.InvalidateState();
        }

        public static void ClearThree(bool depth, bool color)
        {
            GL.Clear(depth, color, new Color(0.25f, 0.5f, 0.75f, 1.0f));
        }

        public static void ClearFour(bool depth, bool color, float z)
        {
            GL.Clear(depth, color, new Color(0.25f, 0.5f, 0.75f, 1.0f), z);
        }

        // "wireframe|sRGBWrite" after setting both true.
        public static string Switches()
        {
            GL.wireframe = true;
            GL.sRGBWrite = true;
            return GL.wireframe + "|" + GL.sRGBWrite;
        }

        public static void RevertBackfacing(bool revert)
        {
            GL.SetRevertBackfacing(revert);
        }

        public static string GPUProjection(Matrix4x4 m)
        {
            return Raised.M(GL.GetGPUProjectionMatrix(m, true));
        }

        // The game's way: thousands of vertices, one call each.
        public static void ManyVertices(int count)
        {
            GL.Begin(GL.LINES);
            for (int i = 0; i < count; i++)
                GL.Vertex3(i, 0, 0);
            GL.End();
        }
    }

    // Graphics calls beside DrawMesh.
    public static class GraphicsNowCalls
    {
        public static string DrawNow(Mesh mesh, int materialIndex)
        {
            return Raised.By(() => Graphics.DrawMeshNow(mesh, Raised.V3(1, 2, 3), Quaternion.identity, materialIndex));
        }

        public static string DrawNowMatrix(Mesh mesh, int materialIndex)
        {
            return Raised.By(() => Graphics.DrawMeshNow(mesh, Matrix4x4.identity, materialIndex));
        }

        public static string DrawNowEvery(Mesh mesh)
        {
            return Raised.By(() => Graphics.DrawMeshNow(mesh, Matrix4x4.identity));
        }

        public static void SetTarget(RenderTexture rt)
        {
            Graphics.SetRenderTarget(rt);
        }

        public static void SetTargetBuffers(RenderTexture color, RenderTexture depth)
        {
            Graphics.SetRenderTarget(color != null ? color.colorBuffer : new RenderBuffer(), depth != null ? depth.depthBuffer : new RenderBuffer());
        }

        public static void SetTargetBufferArray(RenderTexture color, int count)
        {
            RenderBuffer[] buffers = new RenderBuffer[count];
            for (int i = 0; i < count; i++)
                buffers[i] = color.colorBuffer;
            Graphics.SetRenderTarget(buffers, color.depthBuffer);
        }

        // "instance ID|has surface" of the active colour buffer, then of the depth buffer.
        public static string ActiveBuffers()
        {
            RenderBuffer color = Graphics.activeColorBuffer;
            RenderBuffer depth = Graphics.activeDepthBuffer;
            FieldInfo id = typeof(RenderBuffer).GetField("m_RenderTextureInstanceID", BindingFlags.NonPublic | BindingFlags.Instance);
            FieldInfo ptr = typeof(RenderBuffer).GetField("m_BufferPtr", BindingFlags.NonPublic | BindingFlags.Instance);
            return id.GetValue(color) + "|" + ((IntPtr)ptr.GetValue(color) != IntPtr.Zero) + "|" + id.GetValue(depth) + "|" + ((IntPtr)ptr.GetValue(depth) != IntPtr.Zero);
        }

        public static string RandomWriteNullBuffer()
        {
            return Raised.By(() => Graphics.SetRandomWriteTarget(0, (ComputeBuffer)null));
        }

        public static string RandomWriteReleasedBuffer()
        {
            ComputeBuffer buffer = new ComputeBuffer(4, 4);
            buffer.Release();
            return Raised.By(() => Graphics.SetRandomWriteTarget(0, buffer));
        }

        public static void RandomWriteTargets(RenderTexture rt)
        {
            Graphics.SetRandomWriteTarget(1, rt);
            Graphics.ClearRandomWriteTargets();
        }

        public static void Procedural(int vertexCount)
        {
            Graphics.DrawProcedural(MeshTopology.Triangles, vertexCount);
        }

        public static void ProceduralInstances(int vertexCount, int instances)
        {
            Graphics.DrawProcedural(MeshTopology.Triangles, vertexCount, instances);
        }

        // The short blit forms, each once.
        public static void ShortBlits(Texture source, RenderTexture dest, Material material)
        {
            Graphics.Blit(source, material);
            Graphics.Blit(source, dest, material);
        }

        // The shortest texture form, then one with a colour out of range.
        public static void ShortDrawTextures(Texture texture)
        {
            Graphics.DrawTexture(new Rect(1, 2, 3, 4), texture);
            Graphics.DrawTexture(new Rect(1, 2, 3, 4), texture, new Rect(0, 0, 1, 1), 0, 0, 0, 0, new Color(1, 0.5f, 0, 2));
        }

        // Blits into a render texture and back to the screen.
        public static void BlitThereAndBack(Texture source, RenderTexture target, Material material)
        {
            Graphics.Blit(source, target, material);
            Graphics.Blit(target, null, material, 0);
        }

        static MethodInfo GeometryCall(string name)
        {
            return typeof(GeometryUtility).GetMethod(name, BindingFlags.NonPublic | BindingFlags.Static);
        }

        // The six planes of the matrix, "nx,ny,nz,d" each, ';' between.
        public static string ExtractPlanes(Matrix4x4 m, int arrayLength)
        {
            Plane[] planes = new Plane[arrayLength];
            for (int i = 0; i < arrayLength; i++)
                planes[i] = new Plane(Raised.V3(0, 0, 9), 9);
            object[] arguments = new object[] { planes, m };
            GeometryCall("INTERNAL_CALL_Internal_ExtractPlanes").Invoke(null, arguments);
            string text = "";
            for (int i = 0; i < arrayLength; i++)
                text += (i > 0 ? ";" : "") + Raised.F(planes[i].normal.x) + "," + Raised.F(planes[i].normal.y) + "," + Raised.F(planes[i].normal.z) + "," + Raised.F(planes[i].distance);
            return text;
        }

        // Through the public forms: a camera's six planes, then a unit box tested against them.
        public static bool BoxSeenByCamera(RivizAdudiv.Camera camera, float x, float y, float z)
        {
            Plane[] planes = GeometryUtility.CalculateFrustumPlanes(camera);
            return planes.Length == 6 && GeometryUtility.TestPlanesAABB(planes, new Bounds(Raised.V3(x, y, z), Raised.V3(1, 1, 1)));
        }

        public static bool BoxInsidePlanes(Matrix4x4 m, float x, float y, float z, float size)
        {
            Plane[] planes = new Plane[6];
            object[] extract = new object[] { planes, m };
            GeometryCall("INTERNAL_CALL_Internal_ExtractPlanes").Invoke(null, extract);
            object[] test = new object[] { planes, new Bounds(Raised.V3(x, y, z), Raised.V3(size, size, size)) };
            return (bool)GeometryCall("INTERNAL_CALL_TestPlanesAABB").Invoke(null, test);
        }
    }

    // MaterialPropertyBlock reads and writes.
    public static class BlockCalls
    {
        public static string Unknown(int nameID)
        {
            MaterialPropertyBlock block = new MaterialPropertyBlock();
            return Raised.F(block.GetFloat(nameID)) + "|" + Raised.V(block.GetVector(nameID)) + "|" + Raised.M(block.GetMatrix(nameID)) + "|" + (block.GetTexture(nameID) == null);
        }

        // Each kind added once under its own ID, then read back.
        public static string AddAndRead(int floatID, int vectorID, int colorID, int matrixID, int textureID, Texture texture)
        {
            MaterialPropertyBlock block = new MaterialPropertyBlock();
            Matrix4x4 m = Matrix4x4.identity;
            m.m03 = 5.0f;
            block.AddFloat(floatID, 2.5f);
            block.AddVector(vectorID, new Vector4(1, 2, 3, 4));
            block.AddColor(colorID, new Color(0.5f, 0.25f, 1.0f, 0.5f));
            block.AddMatrix(matrixID, m);
            block.AddTexture(textureID, texture);
            string text = Raised.F(block.GetFloat(floatID)) + "|" + Raised.V(block.GetVector(vectorID)) + "|" + Raised.V(block.GetVector(colorID)) + "|" + Raised.F(block.GetMatrix(matrixID).m03) + "|" + (block.GetTexture(textureID) == texture);
            block.Clear();
            return text + "|" + Raised.F(block.GetFloat(floatID));
        }

        public static string AddNullTexture(int nameID)
        {
            MaterialPropertyBlock block = new MaterialPropertyBlock();
            string raised = Raised.By(() => block.AddTexture(nameID, null));
            return raised + "|" + (block.GetTexture(nameID) == null);
        }

        // The same value through the string form and the ID form.
        public static string ByName(string name, int nameID)
        {
            MaterialPropertyBlock block = new MaterialPropertyBlock();
            block.AddFloat(name, 3.5f);
            block.AddVector(name, new Vector4(1, 2, 3, 4));
            return Raised.F(block.GetFloat(nameID)) + "|" + Raised.V(block.GetVector(name)) + "|" + Raised.F(block.GetFloat(name));
        }

        // Every call of a block without its native part, one result per line.
        public static string EveryCallReleased(Texture texture)
        {
            MaterialPropertyBlock block = new MaterialPropertyBlock();
            typeof(MaterialPropertyBlock).GetMethod("DestroyBlock", BindingFlags.NonPublic | BindingFlags.Instance).Invoke(block, null);
            Action[] calls = new Action[] {
                () => block.AddFloat(1, 1),
                () => block.AddVector(1, new Vector4()),
                () => block.AddColor(1, new Color()),
                () => block.AddMatrix(1, Matrix4x4.identity),
                () => block.AddTexture(1, texture),
                () => block.GetFloat(1),
                () => block.GetVector(1),
                () => block.GetMatrix(1),
                () => block.GetTexture(1),
                () => block.Clear(),
            };
            string text = "";
            foreach (Action call in calls)
                text += Raised.By(call) + "\n";
            return text;
        }
    }

    // Compute buffers and shaders.
    public static class ComputeCalls
    {
        // Four bytes stored, sixteen marshalled.
        public struct Flagged
        {
            public bool a, b, c, d;
        }

        public static ComputeBuffer NewBuffer(int count, int stride, int type)
        {
            return new ComputeBuffer(count, stride, (ComputeBufferType)type);
        }

        public static void SetBytes(ComputeBuffer buffer, int length)
        {
            buffer.SetData(new byte[length]);
        }

        public static void SetInts(ComputeBuffer buffer, int length)
        {
            int[] values = new int[length];
            for (int i = 0; i < length; i++)
                values[i] = i + 1;
            buffer.SetData(values);
        }

        public static void SetFlagged(ComputeBuffer buffer, int length)
        {
            buffer.SetData(new Flagged[length]);
        }

        // The transfers with an element size of the caller's own, as the engine's own calls pass it.
        public static void SetIntsSized(ComputeBuffer buffer, int elementSize)
        {
            SizedTransfer(buffer, "InternalSetData", new int[] { 1, 2, 3, 4 }, elementSize);
        }

        public static void GetIntsSized(ComputeBuffer buffer, int elementSize)
        {
            SizedTransfer(buffer, "InternalGetData", new int[4], elementSize);
        }

        static void SizedTransfer(ComputeBuffer buffer, string call, int[] values, int elementSize)
        {
            typeof(ComputeBuffer).GetMethod(call, System.Reflection.BindingFlags.Instance | System.Reflection.BindingFlags.NonPublic)
                .Invoke(buffer, new object[] { values, elementSize });
        }

        public static int GetFirstInt(ComputeBuffer buffer, int length)
        {
            int[] values = new int[length];
            buffer.GetData(values);
            return values[0];
        }

        public static string CountAndStride(ComputeBuffer buffer)
        {
            string count = null;
            string raised = Raised.By(() => count = buffer.count + "x" + buffer.stride);
            return count != null ? count : raised;
        }

        // Release, then count; then a second Dispose.
        public static string ReleaseTwice(ComputeBuffer buffer)
        {
            buffer.Release();
            string afterRelease = Raised.By(() => { int c = buffer.count; });
            return afterRelease + "|" + Raised.By(() => buffer.Dispose());
        }

        public static void CopyCount(ComputeBuffer source, ComputeBuffer destination, int offset)
        {
            ComputeBuffer.CopyCount(source, destination, offset);
        }

        // Left to the finalizer.
        public static void Abandon(int buffers)
        {
            for (int i = 0; i < buffers; i++)
                new ComputeBuffer(1, 4);
        }

        public static void Collect()
        {
            GC.Collect();
            GC.WaitForPendingFinalizers();
        }

        public static int FindKernel(ComputeShader shader, string name)
        {
            return shader.FindKernel(name);
        }

        // Fills the buffer, binds it to the kernel under the name, dispatches and reads back.
        public static string FillDispatchAndRead(ComputeShader shader, string kernelName, string bufferName, string valueName)
        {
            ComputeBuffer buffer = new ComputeBuffer(4, 4);
            buffer.SetData(new int[] { 1, 2, 3, 4 });
            int kernel = shader.FindKernel(kernelName);
            shader.SetFloat(valueName, 0.5f);
            shader.SetBuffer(kernel, bufferName, buffer);
            shader.Dispatch(kernel, 2, 3, 4);
            int[] back = new int[4];
            buffer.GetData(back);
            buffer.Release();
            return kernel + "|" + back[0];
        }

        public static void Dispatch(ComputeShader shader, int kernel)
        {
            shader.Dispatch(kernel, 1, 1, 1);
        }

        public static string SetNullBuffer(ComputeShader shader)
        {
            return Raised.By(() => shader.SetBuffer(0, "b", null));
        }

        public static string SetNullTexture(ComputeShader shader)
        {
            return Raised.By(() => shader.SetTexture(0, "t", null));
        }

        public static void SetValues(ComputeShader shader, string name)
        {
            shader.SetInt(name, 7);
            shader.SetVector(name, new Vector4(1, 2, 3, 4));
            shader.SetFloats(name, 5, 6);
            shader.SetInts(name, 8);
        }
    }

    // The GUI event wrapper.
    public static class EventWrapperCalls
    {
        public static string NewEvent()
        {
            Event e = new Event();
            string text = (int)e.rawType + "|" + (e.commandName == "" ? "empty" : e.commandName);
            e.Use();
            e.commandName = "Copy";
            e.keyCode = (KeyCode)65537;
            return text + "|" + (int)e.rawType + "|" + e.commandName + "|" + (int)e.keyCode;
        }

        public static string Fields()
        {
            Event e = new Event();
            e.mousePosition = new Vector2(1, 2);
            e.delta = new Vector2(3, 4);
            e.button = 2;
            e.modifiers = (EventModifiers)5;
            e.pressure = 0.5f;
            e.clickCount = 3;
            e.character = 'x';
            Event copy = new Event(e);
            e.button = 9;
            return copy.mousePosition.x + "," + copy.mousePosition.y + "|" + copy.delta.x + "," + copy.delta.y + "|" + copy.button + "|" + (int)copy.modifiers + "|" + copy.pressure.ToString(CultureInfo.InvariantCulture) + "|" + copy.clickCount + "|" + copy.character;
        }

        public static int TypeOf(int rawType)
        {
            Event e = new Event();
            e.type = (EventType)rawType;
            return (int)e.type;
        }

        public static int TypeForControl(int rawType, int controlID)
        {
            Event e = new Event();
            e.type = (EventType)rawType;
            return (int)e.GetTypeForControl(controlID);
        }

        public static string CopyOfNull()
        {
            return Raised.By(() => new Event((Event)null));
        }

        // Every call on a wrapper without its record, one result per line; Cleanup last.
        public static string EveryCallWithoutRecord()
        {
            Event e = new Event();
            MethodInfo cleanup = typeof(Event).GetMethod("Cleanup", BindingFlags.NonPublic | BindingFlags.Instance);
            cleanup.Invoke(e, null);
            typeof(Event).GetField("m_Ptr", BindingFlags.NonPublic | BindingFlags.Instance).SetValue(e, IntPtr.Zero);
            object unused;
            Action[] calls = new Action[] {
                () => unused = e.rawType, () => unused = e.type, () => e.type = EventType.Used,
                () => e.GetTypeForControl(1),
                () => unused = e.mousePosition, () => e.mousePosition = new Vector2(), () => unused = e.delta, () => e.delta = new Vector2(),
                () => unused = e.button, () => e.button = 1, () => unused = e.modifiers, () => e.modifiers = 0,
                () => unused = e.pressure, () => e.pressure = 1, () => unused = e.clickCount, () => e.clickCount = 1,
                () => unused = e.character, () => e.character = 'a', () => unused = e.keyCode, () => e.keyCode = KeyCode.A,
                () => unused = e.commandName, () => e.commandName = "a",
                () => e.Use(), () => Event.PopEvent(e), () => new Event(e),
                () => cleanup.Invoke(e, null),
            };
            string text = "";
            foreach (Action call in calls)
                text += Raised.By(call) + "\n";
            return text;
        }

        // "popped|rawType|keyCode|commandName" of an event that had type 2 before.
        public static string Pop()
        {
            Event e = new Event();
            e.type = EventType.MouseMove;
            bool popped = Event.PopEvent(e);
            return popped + "|" + (int)e.rawType + "|" + (int)e.keyCode + "|" + e.commandName;
        }

        public static void MakeMasterCurrent()
        {
            typeof(Event).GetMethod("Internal_MakeMasterEventCurrent", BindingFlags.NonPublic | BindingFlags.Static).Invoke(null, null);
        }

        // Sets a new event current and marks it used through the current event.
        public static int SetCurrentAndUse()
        {
            Event e = new Event();
            Event.current = e;
            Event.current.Use();
            int type = (int)e.rawType;
            Event.current = null;
            return type;
        }
    }

    // Gizmos as scene code calls them.
    public static class GizmoCalls
    {
        public static string ColorAndMatrix()
        {
            Gizmos.color = new Color(1, 0, 0, 1);
            Gizmos.matrix = Matrix4x4.TRS(Raised.V3(1, 2, 3), Quaternion.identity, Raised.V3(2, 2, 2));
            Color c = Gizmos.color;
            return Raised.F(c.r) + "," + Raised.F(c.g) + "," + Raised.F(c.b) + "," + Raised.F(c.a) + "|" + Raised.M(Gizmos.matrix);
        }

        public static void DrawEverything(Texture texture)
        {
            Gizmos.DrawRay(Raised.V3(1, 2, 3), Raised.V3(0, 0, 5));
            Gizmos.DrawIcon(Raised.V3(1, 1, 1), "icon");
            Gizmos.DrawWireCube(Raised.V3(0, 0, 0), Raised.V3(1, 1, 1));
            Gizmos.DrawCube(Raised.V3(0, 0, 0), Raised.V3(1, 1, 1));
            Gizmos.DrawWireSphere(Raised.V3(0, 0, 0), 1);
            Gizmos.DrawSphere(Raised.V3(0, 0, 0), 1);
            Gizmos.DrawGUITexture(new Rect(0, 0, 1, 1), texture);
            Gizmos.DrawFrustum(Raised.V3(0, 0, 0), 60, 100, 1, 1.5f);
        }
    }
}

namespace DurozTests
{
    // A scene's drawing behaviour: a mesh now (after a pass), lines and quads through GL, a
    // texture, a blit into a render texture and back, a queued mesh with a property block.
    public class ImmediateScene : MonoBehaviour
    {
        static Mesh s_Mesh;
        static Material s_Material;
        static Texture s_Texture;
        static RenderTexture s_Target;
        static int s_NameID;
        static string s_Outcome = "not drawn";

        public static void Use(Mesh mesh, Material material, Texture texture, RenderTexture target, int nameID)
        {
            s_Mesh = mesh;
            s_Material = material;
            s_Texture = texture;
            s_Target = target;
            s_NameID = nameID;
        }

        public static string Outcome()
        {
            return s_Outcome;
        }

        void Update()
        {
            s_Outcome = Raised.By(() =>
            {
                Graphics.DrawMeshNow(s_Mesh, Matrix4x4.identity);
                GL.PushMatrix();
                GL.LoadOrtho();
                GL.Begin(GL.LINES);
                GL.Color(new Color(1, 0, 0, 1));
                GL.Vertex3(0, 0, 0);
                GL.Vertex3(1, 1, 0);
                GL.End();
                GL.Begin(GL.QUADS);
                GL.Vertex3(0, 0, 0);
                GL.Vertex3(1, 0, 0);
                GL.Vertex3(1, 1, 0);
                GL.Vertex3(0, 1, 0);
                GL.End();
                GL.PopMatrix();
                Graphics.DrawTexture(new Rect(0, 0, 8, 8), s_Texture);
                Graphics.Blit(s_Texture, s_Target);
                Graphics.Blit(s_Target, (RenderTexture)null);
                MaterialPropertyBlock block = new MaterialPropertyBlock();
                block.AddFloat(s_NameID, 2.0f);
                Graphics.DrawMesh(s_Mesh, Matrix4x4.identity, s_Material, 0, null, 0, block);
            });
        }
    }
}
