using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    public class Material : Object
    {
        // The names the engine's shaders declare their main colour and texture under.
        const string kMainColorName = "_Color";
        const string kMainTextureName = "_MainTex";

        public Material(string contents)
        {
            Internal_CreateWithString(this, contents);
        }

        public Material(Shader shader)
        {
            Internal_CreateWithShader(this, shader);
        }

        public Material(Material source)
        {
            Internal_CreateWithMaterial(this, source);
        }

        public static Material Create(string scriptContents)
        {
            return new Material(scriptContents);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_CreateWithString(Material mono, string contents);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_CreateWithShader(Material mono, Shader shader);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_CreateWithMaterial(Material mono, Material source);

        public extern Shader shader { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        public Color color
        {
            get { return GetColor(kMainColorName); }
            set { SetColor(kMainColorName, value); }
        }

        public Texture mainTexture
        {
            get { return GetTexture(kMainTextureName); }
            set { SetTexture(kMainTextureName, value); }
        }

        public Vector2 mainTextureOffset
        {
            get { return GetTextureOffset(kMainTextureName); }
            set { SetTextureOffset(kMainTextureName, value); }
        }

        public Vector2 mainTextureScale
        {
            get { return GetTextureScale(kMainTextureName); }
            set { SetTextureScale(kMainTextureName, value); }
        }

        public void SetColor(string propertyName, Color color)
        {
            SetColor(Shader.PropertyToID(propertyName), color);
        }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public void SetColor(int nameID, Color color)
        {
            if (!INTERNAL_CALL_TrySetColor(this, nameID, ref color))
                INTERNAL_CALL_SetColor(this, nameID, ref color);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetColor(Material self, int nameID, ref Color color);

        // The set where it is only writes, without raising: false leaves it (and the
        // exceptions) to INTERNAL_CALL_SetColor.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_TrySetColor(Material self, int nameID, ref Color color);

        public Color GetColor(string propertyName)
        {
            return GetColor(Shader.PropertyToID(propertyName));
        }

        public Color GetColor(int nameID)
        {
            Color value;
            INTERNAL_CALL_GetColor(nameID, out value);
            return value;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_CALL_GetColor(int nameID, out Color value);

        // Vectors are stored as colours: x, y, z, w in r, g, b, a.
        public void SetVector(string propertyName, Vector4 vector)
        {
            SetColor(propertyName, new Color(vector.x, vector.y, vector.z, vector.w));
        }

        public void SetVector(int nameID, Vector4 vector)
        {
            SetColor(nameID, new Color(vector.x, vector.y, vector.z, vector.w));
        }

        public Vector4 GetVector(string propertyName)
        {
            Color color = GetColor(propertyName);
            return new Vector4(color.r, color.g, color.b, color.a);
        }

        public Vector4 GetVector(int nameID)
        {
            Color color = GetColor(nameID);
            return new Vector4(color.r, color.g, color.b, color.a);
        }

        public void SetTexture(string propertyName, Texture texture)
        {
            SetTexture(Shader.PropertyToID(propertyName), texture);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetTexture(int nameID, Texture texture);

        public Texture GetTexture(string propertyName)
        {
            return GetTexture(Shader.PropertyToID(propertyName));
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Texture GetTexture(int nameID);

        public void SetTextureOffset(string propertyName, Vector2 offset)
        {
            INTERNAL_CALL_SetTextureOffset(this, propertyName, ref offset);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetTextureOffset(Material self, string propertyName, ref Vector2 offset);

        public Vector2 GetTextureOffset(string propertyName)
        {
            Vector2 offset = new Vector2(0, 0);
            Internal_GetTextureOffset(this, propertyName, out offset);
            return offset;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_GetTextureOffset(Material mat, string name, out Vector2 output);

        public void SetTextureScale(string propertyName, Vector2 scale)
        {
            INTERNAL_CALL_SetTextureScale(this, propertyName, ref scale);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetTextureScale(Material self, string propertyName, ref Vector2 scale);

        public Vector2 GetTextureScale(string propertyName)
        {
            Vector2 scale = new Vector2(0, 0);
            Internal_GetTextureScale(this, propertyName, out scale);
            return scale;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_GetTextureScale(Material mat, string name, out Vector2 output);

        public void SetMatrix(string propertyName, Matrix4x4 matrix)
        {
            SetMatrix(Shader.PropertyToID(propertyName), matrix);
        }

        public void SetMatrix(int nameID, Matrix4x4 matrix)
        {
            INTERNAL_CALL_SetMatrix(this, nameID, ref matrix);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetMatrix(Material self, int nameID, ref Matrix4x4 matrix);

        public Matrix4x4 GetMatrix(string propertyName)
        {
            return GetMatrix(Shader.PropertyToID(propertyName));
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Matrix4x4 GetMatrix(int nameID);

        public void SetFloat(string propertyName, float value)
        {
            SetFloat(Shader.PropertyToID(propertyName), value);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetFloat(int nameID, float value);

        public float GetFloat(string propertyName)
        {
            return GetFloat(Shader.PropertyToID(propertyName));
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern float GetFloat(int nameID);

        // Integers are stored as floats and read back truncated toward zero.
        public void SetInt(string propertyName, int value)
        {
            SetFloat(propertyName, (float)value);
        }

        public void SetInt(int nameID, int value)
        {
            SetFloat(nameID, (float)value);
        }

        public int GetInt(string propertyName)
        {
            return (int)GetFloat(propertyName);
        }

        public int GetInt(int nameID)
        {
            return (int)GetFloat(nameID);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetBuffer(string propertyName, ComputeBuffer buffer);

        public bool HasProperty(string propertyName)
        {
            return HasProperty(Shader.PropertyToID(propertyName));
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool HasProperty(int nameID);

        public string GetTag(string tag, bool searchFallbacks)
        {
            return GetTag(tag, searchFallbacks, "");
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern string GetTag(string tag, bool searchFallbacks, string defaultValue);

        // Floats and vectors of start blended toward end's by t, clamped to 0..1.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Lerp(Material start, Material end, float t);

        public extern int passCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // Makes the pass current for the immediate draws that follow.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool SetPass(int pass);

        public extern int renderQueue { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void CopyPropertiesFromMaterial(Material mat);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void EnableKeyword(string keyword);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void DisableKeyword(string keyword);

        public extern string[] shaderKeywords { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}
