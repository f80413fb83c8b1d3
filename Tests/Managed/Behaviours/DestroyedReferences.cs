using System;
using RivizAdudiv;

namespace DurozTests
{
    // Each case gives a holder a reference, destroys the referenced object at once and then uses
    // the holder: its reads and what draws or plays with it. The answer is the reads joined by
    // "|", or "<exception class>|<message>" when a use raised.
    public static class DestroyedReferences
    {
        const string PlainShader = "Shader \"Test/Referenced\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} } SubShader { Pass { } } }";

        static string Read(RivizAdudiv.Object target)
        {
            return ReferenceEquals(target, null) ? "none" : (target == null ? "destroyed wrapper" : "live");
        }

        static RivizAdudiv.Camera MakeCamera()
        {
            GameObject holder = new GameObject("Viewer");
            holder.transform.position = new Vector3(0f, 0f, -10f);
            return (RivizAdudiv.Camera)holder.AddComponent(typeof(RivizAdudiv.Camera));
        }

        static Texture2D MakeTexture()
        {
            return new Texture2D(4, 4, TextureFormat.ARGB32, false);
        }

        static Mesh MakeMesh()
        {
            Mesh mesh = new Mesh();
            mesh.vertices = new Vector3[] { new Vector3(0f, 0f, 0f), new Vector3(1f, 0f, 0f), new Vector3(0f, 1f, 0f) };
            mesh.triangles = new int[] { 0, 1, 2 };
            return mesh;
        }

        public static string Use(string kind)
        {
            try
            {
                switch (kind)
                {
                    case "texture": return Texture();
                    case "render texture": return TargetTexture();
                    case "shader": return ReplacementShader();
                    case "material": return SharedMaterial();
                    case "sprite": return SpriteOfRenderer();
                    case "mesh": return SkinnedMesh();
                    case "renderer": return LevelOfDetailRenderer();
                    case "font": return FontOfText();
                    case "clip": return AnimationClipOfAnimation();
                    case "audio clip": return ClipOfSource();
                    case "physic material": return MaterialOfCollider();
                    case "transform": return RootBone();
                }
                return "unknown kind " + kind;
            }
            catch (Exception exception)
            {
                return exception.GetType().FullName + "|" + exception.Message;
            }
        }

        static string Texture()
        {
            Material material = new Material(PlainShader);
            Texture2D texture = MakeTexture();
            material.mainTexture = texture;
            GameObject lamp = new GameObject("Lamp");
            Light light = (Light)lamp.AddComponent(typeof(Light));
            light.type = LightType.Spot;
            light.cookie = texture;
            DestroyNow(texture);
            return Read(material.mainTexture) + "|" + Read(material.GetTexture("_MainTex")) + "|" + Read(light.cookie);
        }

        static string TargetTexture()
        {
            RivizAdudiv.Camera camera = MakeCamera();
            RenderTexture target = new RenderTexture(8, 8, 16);
            camera.targetTexture = target;
            camera.Render();
            DestroyNow(target);
            string read = Read(camera.targetTexture);
            camera.Render();
            read += "|" + Read(camera.targetTexture);

            RivizAdudiv.Camera buffered = MakeCamera();
            RenderTexture buffers = new RenderTexture(8, 8, 16);
            buffers.Create();
            buffered.SetTargetBuffers(buffers.colorBuffer, buffers.depthBuffer);
            buffered.Render();
            DestroyNow(buffers);
            buffered.Render();
            return read + "|" + buffered.pixelWidth;
        }

        static string ReplacementShader()
        {
            RivizAdudiv.Camera camera = MakeCamera();
            Shader shader = new Material(PlainShader).shader;
            Material material = new Material(shader);
            camera.SetReplacementShader(shader, "");
            DestroyNow(shader);
            camera.Render();
            return Read(material.shader);
        }

        static string SharedMaterial()
        {
            RivizAdudiv.Camera camera = MakeCamera();
            GameObject shown = new GameObject("Shown");
            ((MeshFilter)shown.AddComponent(typeof(MeshFilter))).sharedMesh = MakeMesh();
            Renderer renderer = (Renderer)shown.AddComponent(typeof(MeshRenderer));
            Material material = new Material(PlainShader);
            renderer.sharedMaterial = material;
            camera.Render();
            DestroyNow(material);
            camera.Render();
            return Read(renderer.sharedMaterial);
        }

        static string SpriteOfRenderer()
        {
            RivizAdudiv.Camera camera = MakeCamera();
            GameObject shown = new GameObject("Sprite");
            SpriteRenderer renderer = (SpriteRenderer)shown.AddComponent(typeof(SpriteRenderer));
            Sprite sprite = Sprite.Create(MakeTexture(), new Rect(0f, 0f, 4f, 4f), new Vector2(0.5f, 0.5f));
            renderer.sprite = sprite;
            camera.Render();
            DestroyNow(sprite);
            string read = Read(renderer.sprite);
            camera.Render();
            return read;
        }

        static string SkinnedMesh()
        {
            RivizAdudiv.Camera camera = MakeCamera();
            GameObject shown = new GameObject("Skinned");
            SkinnedMeshRenderer skinned = (SkinnedMeshRenderer)shown.AddComponent(typeof(SkinnedMeshRenderer));
            Mesh mesh = MakeMesh();
            skinned.sharedMesh = mesh;
            GameObject filtered = new GameObject("Filtered");
            MeshFilter filter = (MeshFilter)filtered.AddComponent(typeof(MeshFilter));
            filter.sharedMesh = mesh;
            filtered.AddComponent(typeof(MeshRenderer));
            camera.Render();
            DestroyNow(mesh);
            string read = Read(skinned.sharedMesh) + "|" + Read(filter.sharedMesh);
            camera.Render();
            return read;
        }

        static string LevelOfDetailRenderer()
        {
            GameObject group = new GameObject("Group");
            LODGroup lods = (LODGroup)group.AddComponent(typeof(LODGroup));
            GameObject shown = new GameObject("Detail");
            shown.transform.parent = group.transform;
            ((MeshFilter)shown.AddComponent(typeof(MeshFilter))).sharedMesh = MakeMesh();
            Renderer renderer = (Renderer)shown.AddComponent(typeof(MeshRenderer));
            lods.SetLODS(new LOD[] { new LOD(0.5f, new Renderer[] { renderer }) });
            DestroyNow(renderer);
            lods.RecalculateBounds();
            RivizAdudiv.Camera camera = MakeCamera();
            camera.Render();
            return lods.lodCount + "|" + lods.size;
        }

        static string FontOfText()
        {
            RivizAdudiv.Camera camera = MakeCamera();
            GameObject shown = new GameObject("Label");
            TextMesh text = (TextMesh)shown.AddComponent(typeof(TextMesh));
            Font font = new Font("Referenced");
            text.font = font;
            text.text = "ab";
            DestroyNow(font);
            string read = Read(text.font);
            camera.Render();
            return read;
        }

        static string AnimationClipOfAnimation()
        {
            GameObject moved = new GameObject("Moved");
            Animation animation = (Animation)moved.AddComponent(typeof(Animation));
            AnimationClip clip = new AnimationClip();
            animation.clip = clip;
            DestroyNow(clip);
            string read = Read(animation.clip);
            return read + "|" + animation.Play();
        }

        static string ClipOfSource()
        {
            GameObject speaker = new GameObject("Speaker");
            AudioSource source = (AudioSource)speaker.AddComponent(typeof(AudioSource));
            AudioClip clip = AudioClip.Create("Referenced", 441, 1, 44100, false, false);
            source.clip = clip;
            DestroyNow(clip);
            string read = Read(source.clip);
            source.Play();
            return read + "|" + source.isPlaying;
        }

        static string MaterialOfCollider()
        {
            GameObject solid = new GameObject("Solid");
            RivizAdudiv.Collider collider = (RivizAdudiv.Collider)solid.AddComponent(typeof(BoxCollider));
            PhysicMaterial material = new PhysicMaterial("Referenced");
            collider.sharedMaterial = material;
            DestroyNow(material);
            return Read(collider.sharedMaterial);
        }

        static string RootBone()
        {
            GameObject shown = new GameObject("Skinned");
            SkinnedMeshRenderer skinned = (SkinnedMeshRenderer)shown.AddComponent(typeof(SkinnedMeshRenderer));
            GameObject bone = new GameObject("Bone");
            skinned.rootBone = bone.transform;
            skinned.sharedMesh = MakeMesh();
            DestroyNow(bone);
            string read = Read(skinned.rootBone);
            return read + "|" + skinned.bounds.size.x;
        }

        static void DestroyNow(RivizAdudiv.Object target)
        {
            RivizAdudiv.Object.DestroyImmediate(target);
        }
    }
}
