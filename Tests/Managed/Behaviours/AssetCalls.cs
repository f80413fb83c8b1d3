using System;
using System.Collections;
using System.Globalization;
using System.Reflection;
using RivizAdudiv;
using Object = RivizAdudiv.Object;

namespace DurozTests
{
    // Bundles, resources, scriptable objects and requests as behaviour code uses them; each probe
    // answers one text.
    public static class AssetCalls
    {
        public static AssetBundleCreateRequest request;
        public static AsyncOperation operation;
        public static ResourceRequest resourceRequest;

        // A value, "null", or the exception's type and message.
        public static string Describe(Func<object> read)
        {
            try
            {
                return Name(read());
            }
            catch (Exception exception)
            {
                return exception.GetType().Name + ": " + exception.Message;
            }
        }

        static string Name(object value)
        {
            if (value == null)
                return "null";
            Object engineObject = value as Object;
            if (!ReferenceEquals(engineObject, null))
                return engineObject == null ? "destroyed" : engineObject.GetType().Name + ":" + engineObject.name;
            Array array = value as Array;
            if (array != null)
            {
                string[] names = new string[array.Length];
                for (int i = 0; i < names.Length; i++)
                    names[i] = Name(array.GetValue(i));
                return "[" + string.Join(",", names) + "]";
            }
            if (value is float)
                return ((float)value).ToString("R", CultureInfo.InvariantCulture);
            return value.ToString();
        }

        static object Field(object target, string name)
        {
            return target.GetType().GetField(name, BindingFlags.NonPublic | BindingFlags.Instance).GetValue(target);
        }

        public static string CreateFromMemory(byte[] bytes)
        {
            request = AssetBundle.CreateFromMemory(bytes);
            return request == null ? "null" : RequestState();
        }

        public static string RequestState()
        {
            return "done=" + request.isDone + ";progress=" + Name(request.progress) + ";bundle=" + (request.assetBundle == null ? "null" : "set");
        }

        public static AssetBundle RequestBundle()
        {
            return request.assetBundle;
        }

        public static string DisableChecks()
        {
            return Describe(() => { request.DisableCompatibilityChecks(); return "ok"; });
        }

        public static AssetBundle Immediate(byte[] bytes)
        {
            return AssetBundle.CreateFromMemoryImmediate(bytes);
        }

        public static AssetBundle FromFile(string path)
        {
            return AssetBundle.CreateFromFile(path);
        }

        public static string BundleCalls(AssetBundle bundle)
        {
            return "contains=" + Describe(() => bundle.Contains("Hero")) + ";contains2=" + Describe(() => bundle.Contains("hero2")) +
                   ";load=" + Describe(() => bundle.Load("HERO")) + ";transform=" + Describe(() => bundle.Load("hero", typeof(Transform))) +
                   ";camera=" + Describe(() => bundle.Load("hero", typeof(Camera))) + ";nullType=" + Describe(() => bundle.Load("hero", null)) +
                   ";all=" + Describe(() => bundle.LoadAll()) + ";allNull=" + Describe(() => bundle.LoadAll(null)) +
                   ";main=" + Describe(() => bundle.mainAsset);
        }

        public static string LoadAsync(AssetBundle bundle, string name)
        {
            AssetBundleRequest loading = bundle.LoadAsync(name, typeof(GameObject));
            operation = loading;
            return "done=" + loading.isDone + ";bundle=" + ReferenceEquals(Field(loading, "m_AssetBundle"), bundle) + ";name=" + Name(Field(loading, "m_Path")) +
                   ";type=" + Name(Field(loading, "m_Type")) + ";asset=" + Describe(() => loading.asset);
        }

        public static string Unload(AssetBundle bundle, bool all)
        {
            return Describe(() => { bundle.Unload(all); return "ok"; });
        }

        public static string AfterUnload(AssetBundle bundle)
        {
            return "contains=" + Describe(() => bundle.Contains("hero")) + ";load=" + Describe(() => bundle.Load("hero")) +
                   ";main=" + Describe(() => bundle.mainAsset) + ";unload=" + Unload(bundle, true);
        }

        public static string TypedResources(string materialPath)
        {
            return "texture=" + Describe(() => Resources.Load<Texture2D>(materialPath)) + ";object=" + Describe(() => Resources.Load(materialPath)) +
                   ";cast=" + Describe(() => Resources.ConvertObjects<Texture2D>(new Object[] { Resources.Load(materialPath) })) +
                   ";convertNull=" + Describe(() => Resources.ConvertObjects<Texture2D>(null)) +
                   ";allMaterials=" + Describe(() => Resources.LoadAll<Material>("")) +
                   ";atPath=" + Describe(() => Resources.LoadAssetAtPath<Material>(materialPath)) +
                   ";found=" + Describe(() => Resources.FindObjectsOfTypeAll<Material>().Length > 0);
        }

        public static string ResourceLoadAsync(string path)
        {
            resourceRequest = Resources.LoadAsync<Object>(path);
            return "same=" + (resourceRequest.asset == Resources.Load(path)) + ";path=" + Name(Field(resourceRequest, "m_Path")) + ";type=" + Name(Field(resourceRequest, "m_Type"));
        }

        public static string ResourceRequestAsset(string path)
        {
            return "done=" + resourceRequest.isDone + ";same=" + (resourceRequest.asset == Resources.Load(path)) + ";asset=" + Describe(() => resourceRequest.asset);
        }

        public static string UnloadUnused()
        {
            operation = Resources.UnloadUnusedAssets();
            return operation.GetType().Name;
        }

        public static string OperationDone()
        {
            return "done=" + operation.isDone + ";progress=" + Name(operation.progress);
        }

        public static string Priority(int priority)
        {
            operation.priority = priority;
            return Name(operation.priority);
        }

        public static ScriptableObject MakeScriptObject()
        {
            return ScriptableObject.CreateInstance<AssetScriptObject>();
        }

        public static string SetDirty(ScriptableObject target)
        {
            return Describe(() => { target.SetDirty(); return "ok"; });
        }
    }

    public class AssetScriptObject : ScriptableObject
    {
    }

    // The scene's loader: a prefab from the Resources index, then a bundle from bytes waited for in
    // a coroutine, its assets, and the device, layers and crash reports, all logged.
    public class AssetSceneLoader : MonoBehaviour
    {
        public static byte[] bundleBytes;

        void Log(string text)
        {
            Recorder.Record(text);
        }

        IEnumerator Start()
        {
            Log("prefab=" + AssetCalls.Describe(() => Resources.Load<GameObject>("prefabs/town")));
            AssetBundleCreateRequest creating = AssetBundle.CreateFromMemory(bundleBytes);
            Log("waiting=" + !creating.isDone);
            yield return creating;
            AssetBundle bundle = creating.assetBundle;
            Log("main=" + AssetCalls.Describe(() => bundle.mainAsset));
            Log("load=" + AssetCalls.Describe(() => bundle.Load("hero", typeof(GameObject))));
            Log("async=" + AssetCalls.Describe(() => bundle.LoadAsync("hero", typeof(GameObject)).asset));
            bundle.Unload(true);
            Log("unloaded=" + (bundle == null));
            Log("os=" + SystemInfo.operatingSystem);
            Log("model=" + SystemInfo.deviceModel + ";vibration=" + SystemInfo.supportsVibration);
            Log("mask=" + LayerMask.GetMask("Default", "UI"));
            Log("reports=" + CrashReport.reports.Length + ";last=" + (CrashReport.lastReport == null ? "null" : CrashReport.lastReport.text));
        }
    }
}
