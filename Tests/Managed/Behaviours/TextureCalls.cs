using System;
using System.Reflection;
using RivizAdudiv;

namespace DurozTests
{
    // Textures, render textures, procedural materials and web cameras as behaviour code uses
    // them. Calls that may raise answer "!<exception class>|<message>".
    public static class TextureCalls
    {
        static string Raised(Exception exception)
        {
            return "!" + exception.GetType().FullName + "|" + exception.Message;
        }

        public static object NewTexture2D(int width, int height)
        {
            try
            {
                return new Texture2D(width, height);
            }
            catch (Exception exception)
            {
                return Raised(exception);
            }
        }

        public static object NewTexture2DWith(int width, int height, int format, bool mipmap, bool linear)
        {
            try
            {
                return new Texture2D(width, height, (TextureFormat)format, mipmap, linear);
            }
            catch (Exception exception)
            {
                return Raised(exception);
            }
        }

        public static object NewSparseTexture(int width, int height, int format, int mipCount)
        {
            try
            {
                return new SparseTexture(width, height, (TextureFormat)format, mipCount);
            }
            catch (Exception exception)
            {
                return Raised(exception);
            }
        }

        public static object NewCubemap(int size, bool mipmap)
        {
            return new Cubemap(size, TextureFormat.ARGB32, mipmap);
        }

        public static string Facts(Texture2D texture)
        {
            return (int)texture.format + " " + texture.mipmapCount + " " + texture.width + "x" + texture.height;
        }

        public static string SetWidth(Texture2D texture)
        {
            try
            {
                texture.width = 3;
                return "set";
            }
            catch (Exception exception)
            {
                return Raised(exception);
            }
        }

        // The operation by name on the texture: its result, or what it raised.
        public static string Run(Texture2D texture, string operation, int argument)
        {
            try
            {
                switch (operation)
                {
                    case "GetPixel":
                        return texture.GetPixel(0, 0).ToString();
                    case "ResizeWH":
                        return texture.Resize(argument, argument).ToString();
                    case "Resize4":
                        return texture.Resize(argument, argument, TextureFormat.RGBA32, false).ToString();
                    case "LoadImage":
                        return texture.LoadImage(new byte[] { 1, 2, 3 }).ToString();
                    case "GetPixels32Count":
                        {
                            Color32[] colors = texture.GetPixels32(argument);
                            return colors == null ? "null" : colors.Length.ToString();
                        }
                    case "GetPixelsCount":
                        return texture.GetPixels(argument).Length.ToString();
                    case "SetPixels32":
                        texture.SetPixels32(new Color32[1], argument);
                        return "done";
                    case "EncodeToJPGLength":
                        return texture.EncodeToJPG(argument).Length.ToString();
                }
                return "unknown " + operation;
            }
            catch (Exception exception)
            {
                return Raised(exception);
            }
        }

        public static string GetPixelsBlock(Texture2D texture, int x, int y, int blockWidth, int blockHeight, int mip)
        {
            try
            {
                return texture.GetPixels(x, y, blockWidth, blockHeight, mip).Length.ToString();
            }
            catch (Exception exception)
            {
                return Raised(exception);
            }
        }

        // A colour per pixel, c.r = index / 255, written with SetPixels at that mip level.
        public static void FillMip(Texture2D texture, int count, int mip)
        {
            Color[] colors = new Color[count];
            for (int i = 0; i < count; i++)
                colors[i] = new Color(i / 255f, 1f, 0f, 1f);
            texture.SetPixels(colors, mip);
        }

        public static Color[] AllPixels(Texture2D texture)
        {
            return texture.GetPixels();
        }

        public static void ApplyDefault(Texture2D texture)
        {
            texture.Apply();
        }

        public static int EncodedJPGLengthDefault(Texture2D texture)
        {
            return texture.EncodeToJPG().Length;
        }

        // Pixels set, encoded to PNG, loaded into a new texture: "same" when every pixel matches.
        public static string RoundTrip(int width, int height)
        {
            Texture2D source = new Texture2D(width, height, TextureFormat.RGBA32, false);
            Color32[] colors = new Color32[width * height];
            for (int i = 0; i < colors.Length; i++)
                colors[i] = new Color32((byte)(i * 7), (byte)(i * 13), (byte)(255 - i), (byte)(i * 3 + 1));
            source.SetPixels32(colors);
            source.SetPixel(1, 0, new Color(1f, 0f, 0f, 1f));
            colors[1] = new Color32(255, 0, 0, 255);
            source.Apply(false);
            byte[] png = source.EncodeToPNG();
            Texture2D loaded = new Texture2D(2, 2);
            if (!loaded.LoadImage(png))
                return "not loaded";
            if (loaded.width != width || loaded.height != height)
                return "size " + loaded.width + "x" + loaded.height;
            Color32[] read = loaded.GetPixels32();
            for (int i = 0; i < colors.Length; i++)
            {
                if (read[i].r != colors[i].r || read[i].g != colors[i].g || read[i].b != colors[i].b || read[i].a != colors[i].a)
                    return "pixel " + i + " " + read[i] + " for " + colors[i];
            }
            return "same";
        }

        public static string LoadGarbage()
        {
            Texture2D texture = new Texture2D(4, 4);
            bool loaded = texture.LoadImage(new byte[] { 0x42, 0x41, 0x44, 0x21, 0x00, 0x01 });
            return loaded + " " + texture.width + "x" + texture.height + " " + (int)texture.format;
        }

        public static string LoadRaw(Texture2D texture, int length, byte value)
        {
            byte[] data = new byte[length];
            for (int i = 0; i < length; i++)
                data[i] = value;
            try
            {
                texture.LoadRawTextureData(data);
                return "loaded";
            }
            catch (Exception exception)
            {
                return Raised(exception);
            }
        }

        public static string Pack(Texture2D atlas, Texture2D[] textures)
        {
            Rect[] rects = atlas.PackTextures(textures, 0);
            return rects == null ? "null" : rects.Length + " " + atlas.width + "x" + atlas.height;
        }

        public static string ReadScreen(Texture2D texture, float x, float y, float width, float height)
        {
            try
            {
                texture.ReadPixels(new Rect(x, y, width, height), 0, 0, false);
                return "read";
            }
            catch (Exception exception)
            {
                return Raised(exception);
            }
        }

        public static string CubemapPixels(Cubemap cubemap, int mip)
        {
            return cubemap.GetPixels(CubemapFace.PositiveY, mip).Length.ToString();
        }

        // A texture around a native texture, then pointed at another: the native IDs seen.
        public static string External(int first, int second)
        {
            Texture2D texture = Texture2D.CreateExternalTexture(4, 4, TextureFormat.ARGB32, false, false, new IntPtr(first));
            string seen = texture.GetNativeTextureID().ToString();
            texture.UpdateExternalTexture(new IntPtr(second));
            return seen + " " + texture.GetNativeTextureID() + " " + texture.GetNativeTexturePtr().ToInt64();
        }

        public static string Volume()
        {
            Texture3D volume = new Texture3D(4, 4, 4, TextureFormat.ARGB32, true);
            volume.SetPixels(new Color[8] { Color.red, Color.red, Color.red, Color.red, Color.red, Color.red, Color.red, Color.red }, 1);
            return volume.depth + " " + (int)volume.format + " " + volume.GetPixels().Length + " " + volume.GetPixels(1).Length + " " +
                   volume.GetPixels(1)[7].r + " " + volume.GetPixels(40).Length;
        }

        public static string Sampler(Texture2D texture)
        {
            texture.filterMode = FilterMode.Point;
            texture.wrapMode = TextureWrapMode.Clamp;
            texture.anisoLevel = 3;
            texture.mipMapBias = 0.5f;
            Texture.masterTextureLimit = 1;
            int limit = Texture.masterTextureLimit;
            Texture.masterTextureLimit = 0;
            return (int)texture.filterMode + " " + (int)texture.wrapMode + " " + texture.anisoLevel + " " + texture.mipMapBias + " " + limit + " " +
                   texture.texelSize.x;
        }

        // Render textures.

        public static int DepthAfter(RenderTexture texture, int bits)
        {
            texture.depth = bits;
            return texture.depth;
        }

        public static string PowerOfTwo(RenderTexture texture, int width, int height)
        {
            texture.width = width;
            texture.height = height;
            return texture.isPowerOfTwo.ToString();
        }

        public static string SetPowerOfTwo(RenderTexture texture)
        {
            try
            {
                texture.isPowerOfTwo = true;
                return "nothing";
            }
            catch (Exception exception)
            {
                return Raised(exception);
            }
        }

        public static string VolumeToPlain(RenderTexture texture)
        {
            texture.isVolume = true;
            string before = texture.isVolume + " " + texture.isCubemap;
            texture.isCubemap = false;
            return before + " " + texture.isVolume + " " + texture.isCubemap;
        }

        public static RenderBuffer ColorBufferOf(RenderTexture texture)
        {
            return texture.colorBuffer;
        }

        public static bool IsCreated(RenderTexture texture)
        {
            return texture.IsCreated();
        }

        public static RenderBuffer NullColorBuffer()
        {
            return RenderTexture_GetColorBufferOfNull();
        }

        // A wrapper bound to no engine object stands for a null or destroyed render texture.
        static RenderBuffer RenderTexture_GetColorBufferOfNull()
        {
            object unbound = System.Runtime.Serialization.FormatterServices.GetUninitializedObject(typeof(RenderTexture));
            MethodInfo get = typeof(RenderTexture).GetMethod("GetColorBuffer", BindingFlags.NonPublic | BindingFlags.Instance);
            object[] arguments = new object[] { null };
            get.Invoke(unbound, arguments);
            return (RenderBuffer)arguments[0];
        }

        // A device record with those flags, as the engine would fill it.
        public static bool FrontFacing(int flags)
        {
            object device = new WebCamDevice();
            typeof(WebCamDevice).GetField("m_Flags", BindingFlags.NonPublic | BindingFlags.Instance).SetValue(device, flags);
            return ((WebCamDevice)device).isFrontFacing;
        }

        // The static calls that take a render texture, with null.
        public static string NullCalls()
        {
            try
            {
                MethodInfo offsetOf = typeof(RenderTexture).GetMethod("Internal_GetTexelOffset", BindingFlags.NonPublic | BindingFlags.Static);
                object[] arguments = new object[] { null, null };
                offsetOf.Invoke(null, arguments);
                Vector2 offset = (Vector2)arguments[1];
                return offset.x + " " + offset.y + " " + RenderTexture.SupportsStencil(null);
            }
            catch (Exception exception)
            {
                return Raised(exception.InnerException ?? exception);
            }
        }

        public static RenderTexture Temporary(int width, int height, int depth)
        {
            return RenderTexture.GetTemporary(width, height, depth);
        }

        public static string TemporaryFacts(int width, int height, int depth)
        {
            RenderTexture texture = RenderTexture.GetTemporary(width, height, depth);
            if (texture == null)
                return "null";
            string facts = texture.width + "x" + texture.height + " " + texture.depth + " " + (int)texture.format + " " + texture.antiAliasing;
            RenderTexture.ReleaseTemporary(texture);
            return facts;
        }

        public static RenderTexture NewRenderTexture(int width, int height, int depth)
        {
            return new RenderTexture(width, height, depth);
        }

        public static RenderTexture NewRenderTextureWith(int width, int height, int depth, int readWrite)
        {
            return new RenderTexture(width, height, depth, RenderTextureFormat.Default, (RenderTextureReadWrite)readWrite);
        }

        public static string RenderTextureFacts(RenderTexture texture)
        {
            return texture.width + "x" + texture.height + " " + texture.depth + " " + (int)texture.format + " " + texture.sRGB;
        }

        public static void Release(RenderTexture texture)
        {
            RenderTexture.ReleaseTemporary(texture);
        }

        // A pooled render texture made active, the screen of that target read back into a
        // texture: the first pixel's red byte.
        public static string ReadIntoTexture(int width, int height)
        {
            RenderTexture target = RenderTexture.GetTemporary(width, height);
            RenderTexture previous = RenderTexture.active;
            RenderTexture.active = target;
            bool active = RenderTexture.active == target;
            Texture2D texture = new Texture2D(width, height, TextureFormat.ARGB32, false);
            texture.ReadPixels(new Rect(0f, 0f, width, height), 0, 0, false);
            RenderTexture.active = previous;
            RenderTexture.ReleaseTemporary(target);
            return active + " " + texture.GetPixels32()[0];
        }

        // Procedural materials.

        public static string CacheSizes(ProceduralMaterial material)
        {
            string read = "";
            foreach (int size in new int[] { 0, 3, 7 })
            {
                material.cacheSize = (ProceduralCacheSize)size;
                read += (int)material.cacheSize + " ";
            }
            return read.Trim();
        }

        public static int EnumAfter(ProceduralMaterial material, string input, int index)
        {
            material.SetProceduralEnum(input, index);
            return material.GetProceduralEnum(input);
        }

        public static bool BooleanOf(ProceduralMaterial material, string input)
        {
            return material.GetProceduralBoolean(input);
        }

        public static string LoadTimeAfter(ProceduralMaterial material, bool value)
        {
            material.isLoadTimeGenerated = value;
            return material.isLoadTimeGenerated + " " + material.loadingBehavior;
        }

        // The constructor is the engine's own: behaviour code reaches it as the runtime does.
        public static string NewProceduralMaterial()
        {
            try
            {
                ProceduralMaterial material = (ProceduralMaterial)Activator.CreateInstance(typeof(ProceduralMaterial), true);
                return material.HasProceduralProperty("grey") + " " + material.GetProceduralFloat("grey") + " " + material.GetGeneratedTextures().Length + " " + (material.shader != null);
            }
            catch (Exception exception)
            {
                return Raised(exception);
            }
        }

        public static string Unknown(ProceduralMaterial material)
        {
            return material.GetProceduralFloat("nothing") + " " + material.HasProceduralProperty("nothing");
        }

        public static string SetInputs(ProceduralMaterial material, string floatInput, float value, string vectorInput)
        {
            material.SetProceduralFloat(floatInput, value);
            material.SetProceduralVector(vectorInput, new Vector4(0.25f, 0.5f, 0.75f, 1f));
            return material.GetProceduralFloat(floatInput) + " " + material.GetProceduralVector(vectorInput).z;
        }

        public static string Descriptions(ProceduralMaterial material)
        {
            string text = "";
            foreach (ProceduralPropertyDescription description in material.GetProceduralPropertyDescriptions())
                text += description.name + ":" + (int)description.type + ":" + description.hasRange + ":" + description.enumOptions.Length + " ";
            return text.Trim();
        }

        public static string Preset(ProceduralMaterial material)
        {
            return material.preset;
        }

        public static string OutputPixels(ProceduralTexture texture, int width, int height)
        {
            Color32[] colors = texture.GetPixels32(0, 0, width, height);
            int nonZero = 0;
            foreach (Color32 c in colors)
            {
                if (c.r != 0 || c.g != 0 || c.b != 0 || c.a != 0)
                    nonZero++;
            }
            return colors.Length + " " + nonZero;
        }

        // The input's colour set and the textures rebuilt at once.
        public static void Tint(ProceduralMaterial material, string input, float r, float g, float b)
        {
            material.SetProceduralColor(input, new Color(r, g, b, 1f));
            material.RebuildTexturesImmediately();
        }

        // Web cameras.

        public static WebCamTexture NewWebCam()
        {
            return new WebCamTexture();
        }

        public static string WebCamFacts(WebCamTexture texture)
        {
            return texture.deviceName + "|" + texture.requestedWidth + " " + texture.requestedHeight + " " + texture.requestedFPS;
        }

        public static string Devices()
        {
            string text = "";
            foreach (WebCamDevice device in WebCamTexture.devices)
                text += device.name + ":" + device.isFrontFacing + " ";
            return text.Trim();
        }

        public static string WebCamPixels(WebCamTexture texture)
        {
            try
            {
                Color[] colors = texture.GetPixels();
                return colors == null ? "null" : colors.Length.ToString();
            }
            catch (Exception exception)
            {
                return Raised(exception);
            }
        }

        public static void Play(WebCamTexture texture)
        {
            texture.Play();
        }

        public static string FirstPixel32(WebCamTexture texture)
        {
            Color32[] colors = texture.GetPixels32();
            return colors.Length + " " + colors[0] + " " + texture.width + "x" + texture.height + " " + texture.isPlaying;
        }

        public static string WebCamBlock(WebCamTexture texture, int width, int height)
        {
            return texture.GetPixels(0, 0, width, height).Length.ToString();
        }
    }
}
