using System;
using System.Text;
using RivizAdudiv;
using RivizAdudiv.Sprites;

namespace DurozTests
{
    // Behaviour-side uses of shaders, materials, text assets, sprites and fonts. Reports are short
    // texts the native tests compare whole.
    public static class MaterialCalls
    {
        static string Raised(Action action)
        {
            try
            {
                action();
                return "none";
            }
            catch (Exception e)
            {
                return e.GetType().FullName + "|" + e.Message;
            }
        }

        static string V(Vector2 v) { return v.x + "," + v.y; }
        static string V(Vector4 v) { return v.x + "," + v.y + "," + v.z + "," + v.w; }
        static string C(Color c) { return c.r + "," + c.g + "," + c.b + "," + c.a; }
        static string R(Rect r) { return r.x + "," + r.y + "," + r.width + "," + r.height; }

        public static string PropertyIDs()
        {
            int first = Shader.PropertyToID("_ProbeName");
            int again = Shader.PropertyToID("_ProbeName");
            int other = Shader.PropertyToID("_ProbeOther");
            return (first == again ? "same" : "differs") + " " + (first != other ? "distinct" : "shared") + " " + Shader.PropertyToID(null);
        }

        public static void EnableGlobalKeyword(string name) { Shader.EnableKeyword(name); }
        public static void DisableGlobalKeyword(string name) { Shader.DisableKeyword(name); }

        public static void SetGlobals(Texture texture)
        {
            Shader.SetGlobalColor("_ProbeGlobalColor", new Color(0.5f, 0.25f, 0.125f, 1));
            Shader.SetGlobalVector(Shader.PropertyToID("_ProbeGlobalVector"), new Vector4(1, 2, 3, 4));
            Shader.SetGlobalInt("_ProbeGlobalInt", 7);
            Shader.SetGlobalFloat("_ProbeGlobalFloat", 2.5f);
            Shader.SetGlobalTexture("_ProbeGlobalTex", texture);
            Matrix4x4 m = Matrix4x4.identity;
            m.m03 = 9;
            Shader.SetGlobalMatrix("_ProbeGlobalMatrix", m);
        }

        public static void SetTextureMatrixName(string property, string matrix) { Shader.SetGlobalTextureMatrixName(property, matrix); }
        public static void SetTexGen(string property, int mode) { Shader.SetGlobalTexGenMode(property, (TexGenMode)mode); }

        public static string ShaderFacts(Shader shader)
        {
            return (shader.isSupported ? "supported" : "unsupported") + " queue " + shader.renderQueue;
        }

        public static Shader Find(string name) { return Shader.Find(name); }

        public static Material WithShader(Shader shader) { return new Material(shader); }
        public static Material CopyOf(Material source) { return new Material(source); }
        public static Material FromText(string text) { return new Material(text); }

        public static string NullShaderMaterial()
        {
            return Raised(() => new Material((Shader)null));
        }

        // Main colour, texture, offset and scale, as the game's builders set them.
        public static string MainProperties(Material material, Texture texture)
        {
            StringBuilder report = new StringBuilder();
            material.color = new Color(0.25f, 0.5f, 0.75f, 1);
            report.Append(V(material.GetVector("_Color")));
            material.mainTexture = texture;
            report.Append(" tex ").Append(material.mainTexture == texture ? "same" : "other");
            material.mainTextureOffset = new Vector2(0.5f, 0.25f);
            material.mainTextureScale = new Vector2(2, 3);
            report.Append(" off ").Append(V(material.mainTextureOffset)).Append(" scale ").Append(V(material.mainTextureScale));
            report.Append(" missing ").Append(V(material.GetTextureOffset("_NoSuchTex"))).Append(' ').Append(V(material.GetTextureScale("_NoSuchTex")));
            return report.ToString();
        }

        public static string Numbers(Material material)
        {
            StringBuilder report = new StringBuilder();
            material.SetInt("_ProbeInt", 7);
            report.Append(material.GetFloat("_ProbeInt"));
            material.SetFloat("_ProbeInt", 2.9f);
            report.Append(' ').Append(material.GetInt("_ProbeInt"));
            material.SetFloat(Shader.PropertyToID("_ProbeInt"), -2.9f);
            report.Append(' ').Append(material.GetInt(Shader.PropertyToID("_ProbeInt")));
            report.Append(material.HasProperty("_ProbeInt") ? " has" : " lacks");
            report.Append(material.HasProperty("_NeverSet") ? " has" : " lacks");
            Matrix4x4 missing = material.GetMatrix("_NoSuchMatrix");
            report.Append(missing == Matrix4x4.identity ? " identity" : " other");
            Matrix4x4 m = Matrix4x4.identity;
            m.m13 = 5;
            material.SetMatrix("_ProbeMatrix", m);
            report.Append(' ').Append(material.GetMatrix("_ProbeMatrix").m13);
            material.SetVector(Shader.PropertyToID("_ProbeVector"), new Vector4(1, 2, 3, 4));
            report.Append(' ').Append(C(material.GetColor("_ProbeVector")));
            report.Append(" tag[").Append(material.GetTag("NoSuchTag", false)).Append(']');
            return report.ToString();
        }

        public static string Colour(Material material, float r, float g, float b, float a)
        {
            material.SetColor("_Color", new Color(r, g, b, a));
            return C(material.GetColor("_Color"));
        }

        public static string Queues(Material material)
        {
            StringBuilder report = new StringBuilder();
            report.Append(material.renderQueue);
            material.renderQueue = 0;
            report.Append(' ').Append(material.renderQueue);
            material.renderQueue = 3100;
            report.Append(' ').Append(material.renderQueue);
            material.renderQueue = -1;
            report.Append(' ').Append(material.renderQueue);
            return report.ToString();
        }

        public static string Keywords(Material material)
        {
            StringBuilder report = new StringBuilder();
            material.EnableKeyword("PROBE_A");
            material.EnableKeyword("PROBE_B");
            material.EnableKeyword("PROBE_A");
            report.Append(string.Join("+", material.shaderKeywords));
            material.DisableKeyword("PROBE_A");
            report.Append(' ').Append(string.Join("+", material.shaderKeywords));
            material.shaderKeywords = new string[] { "PROBE_C", "PROBE_D" };
            report.Append(' ').Append(string.Join("+", material.shaderKeywords));
            material.shaderKeywords = null;
            report.Append(' ').Append(material.shaderKeywords.Length);
            return report.ToString();
        }

        public static string CopyFrom(Material material, Material other)
        {
            return Raised(() => material.CopyPropertiesFromMaterial(other));
        }

        public static string Blend(Material material, Material start, Material end, float t)
        {
            material.Lerp(start, end, t);
            return material.GetFloat("_MtFloat") + " " + C(material.GetColor("_MtColor"));
        }

        public static string Pass(Material material, int pass)
        {
            return material.passCount + " " + (material.SetPass(pass) ? "set" : "refused");
        }

        public static void Buffers(Material material, ComputeBuffer buffer)
        {
            material.SetBuffer("_ProbeBuffer", buffer);
            Shader.SetGlobalBuffer("_ProbeGlobalBuffer", buffer);
        }

        public static string Text(TextAsset asset)
        {
            return asset.text + "|" + asset.bytes.Length + "|" + asset.ToString();
        }

        public static Sprite MakeSprite(Texture2D texture, Rect rect, Vector2 pivot)
        {
            return Sprite.Create(texture, rect, pivot);
        }

        public static Sprite MakeSpriteWith(Texture2D texture, Rect rect, Vector2 pivot, int meshType, Vector4 border)
        {
            return Sprite.Create(texture, rect, pivot, 100.0f, 0, (SpriteMeshType)meshType, border);
        }

        public static string SpriteFacts(Sprite sprite)
        {
            StringBuilder report = new StringBuilder();
            report.Append(R(sprite.rect));
            report.Append(" tr ").Append(Raised(() => report.Append(R(sprite.textureRect)).Append(' ')));
            report.Append(" off ").Append(Raised(() => report.Append(V(sprite.textureRectOffset)).Append(' ')));
            report.Append(" packed ").Append(sprite.packed);
            report.Append(" mode ").Append(Raised(() => report.Append((int)sprite.packingMode).Append(' ')));
            report.Append(" rot ").Append(Raised(() => report.Append((int)sprite.packingRotation).Append(' ')));
            report.Append(" border ").Append(V(sprite.border));
            report.Append(" tex ").Append(sprite.texture != null ? sprite.texture.name : "null");
            return report.ToString();
        }

        public static string SpriteMeasures(Sprite sprite)
        {
            return V(DataUtility.GetInnerUV(sprite)) + " " + V(DataUtility.GetOuterUV(sprite)) + " " + V(DataUtility.GetPadding(sprite)) + " " +
                V(DataUtility.GetMinSize(sprite));
        }

        public static string SpriteBounds(Sprite sprite)
        {
            Bounds b = sprite.bounds;
            return b.center.x + "," + b.center.y + " " + b.extents.x + "," + b.extents.y;
        }

        public static string ShowSprite(SpriteRenderer renderer, Sprite sprite)
        {
            StringBuilder report = new StringBuilder();
            renderer.sprite = sprite;
            report.Append(renderer.sprite == sprite ? "shown" : "other");
            renderer.color = new Color(0.5f, 0.25f, 1, 0.75f);
            report.Append(' ').Append(C(renderer.color));
            report.Append(' ').Append(Raised(() => renderer.sprite = null));
            report.Append(' ').Append(renderer.sprite == null ? "cleared" : "kept");
            return report.ToString();
        }

        public static Font MakeFont(string name) { return name != null ? new Font(name) : new Font(); }

        static int s_Calls;
        static void Count() { s_Calls++; }

        public static string Callbacks(Font font, int stage)
        {
            Font.FontTextureRebuildCallback callback = Count;
            if (stage == 0)
            {
                s_Calls = 0;
                font.AddRebuildCallback(callback);
                font.AddRebuildCallback(callback);
            }
            else if (stage == 1)
            {
                s_Calls = 0;
                font.RemoveRebuildCallback(callback);
            }
            else
            {
                s_Calls = 0;
                font.RemoveRebuildCallback(callback);
                return font.rebuildCallback == null ? "null" : "left";
            }
            return "ok";
        }

        public static int CallbackCalls() { return s_Calls; }

        public static string FontFacts(Font font)
        {
            StringBuilder report = new StringBuilder();
            report.Append(Font.VertexCountForString("")).Append(' ').Append(Font.VertexCountForString("abc"));
            report.Append(' ').Append(font.dynamic ? "dynamic" : "fixed");
            report.Append(' ').Append(font.HasCharacter('a') ? "a" : "-").Append(font.HasCharacter('z') ? "z" : "-");
            CharacterInfo info;
            bool found = font.GetCharacterInfo('a', out info);
            report.Append(' ').Append(found).Append(' ').Append(info.index).Append(' ').Append(info.size).Append(' ').Append((int)info.style);
            report.Append(' ').Append(info.width).Append(' ').Append(R(info.uv)).Append(' ').Append(R(info.vert)).Append(' ').Append(info.flipped);
            return report.ToString();
        }

        public static string Request(Font font, string text, int size)
        {
            font.RequestCharactersInTexture(text, size);
            CharacterInfo info;
            bool found = font.GetCharacterInfo(text[0], out info, size);
            return found + " " + info.index + " " + info.size + " " + (info.width > 0 ? "advances" : "still");
        }

        public static string CharacterInfoRoundTrip(Font font)
        {
            CharacterInfo[] first = font.characterInfo;
            font.characterInfo = first;
            CharacterInfo[] second = font.characterInfo;
            if (first.Length != second.Length)
                return "lengths " + first.Length + " " + second.Length;
            for (int i = 0; i < first.Length; i++)
            {
                if (!first[i].Equals(second[i]))
                    return "differs at " + i;
            }
            StringBuilder report = new StringBuilder();
            report.Append(first.Length);
            foreach (CharacterInfo info in first)
                report.Append(' ').Append(info.index).Append(':').Append(info.width).Append(':').Append(info.flipped);
            font.characterInfo = null;
            report.Append(" cleared ").Append(font.characterInfo.Length);
            return report.ToString();
        }

        public static string Names(Font font, string[] names)
        {
            font.fontNames = names;
            return string.Join("+", font.fontNames);
        }

        public static string Materials(Font font, Material material)
        {
            font.material = material;
            string set = font.material == material ? "set" : "other";
            font.material = null;
            return set + " " + (font.material == null ? "cleared" : "kept");
        }

        public static string HitNothing(GUILayer layer)
        {
            GUIElement element = layer.HitTest(new Vector3(5, 5, 0));
            return element == null ? "null" : element.name;
        }
    }

    // A behaviour of a test scene that paints with a material it makes, reads a text asset and
    // shows a sprite, once per frame.
    public class MaterialPainter : MonoBehaviour
    {
        static Shader s_Shader;
        static Texture2D s_Texture;
        static TextAsset s_Asset;
        static SpriteRenderer s_Shown;
        public static string report = "";

        public static void Use(Shader shader, Texture2D texture, TextAsset asset, SpriteRenderer shown)
        {
            s_Shader = shader;
            s_Texture = texture;
            s_Asset = asset;
            s_Shown = shown;
            report = "";
        }

        void Update()
        {
            Material material = new Material(s_Shader);
            material.name = "Painter";
            material.color = new Color(1, 0.5f, 0.25f, 1);
            material.mainTexture = s_Texture;
            material.mainTextureOffset = new Vector2(0.25f, 0);
            material.mainTextureScale = new Vector2(2, 2);
            bool set = material.SetPass(0);
            GetComponent<Renderer>().Render(0);
            Sprite sprite = Sprite.Create(s_Texture, new Rect(0, 0, 16, 16), new Vector2(0.5f, 0.5f));
            s_Shown.sprite = sprite;
            report = (set ? "set" : "refused") + " " + s_Asset.text + " " + (s_Shown.sprite == sprite ? "shown" : "hidden");
        }
    }
}
