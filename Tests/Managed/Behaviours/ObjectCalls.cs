using System;
using System.Collections;
using RivizAdudiv;
using GameObject = RivizAdudiv.GameObject;
using Object = RivizAdudiv.Object;

namespace DurozTests
{
    // Records Awake, so a test sees that a clone was awoken.
    public class CloneProbe : MonoBehaviour
    {
        public int weight = 3;

        void Awake() { Recorder.Record("Awake " + name); }
    }

    public class ProbeBase : MonoBehaviour
    {
    }

    public class ProbeDerived : ProbeBase
    {
    }

    // Not an engine class and not a behaviour: no component is ever of it.
    public class LooseComponent : Component
    {
    }

    // Receives "M", "V" with a value, and "Throw", which throws after recording.
    public class MessageProbe : MonoBehaviour
    {
        void M() { Recorder.Record("M " + GetInstanceID()); }

        void V(object value) { Recorder.Record("V " + GetInstanceID() + " " + value); }

        void Throw()
        {
            Recorder.Record("Throw " + GetInstanceID());
            throw new InvalidOperationException("thrown by the receiver");
        }
    }

    // The first receiver of "M": it removes the behaviour after it at once and adds a new one.
    public class ChurningProbe : MonoBehaviour
    {
        public static Component doomed;

        void M()
        {
            Recorder.Record("churn");
            Object.DestroyImmediate(doomed);
            doomed = null;
            gameObject.AddComponent<MessageProbe>();
        }
    }

    // A receiver whose method is a coroutine: its first step runs inside the message.
    public class CoroutineProbe : MonoBehaviour
    {
        IEnumerator M()
        {
            Recorder.Record("step 1");
            yield return null;
            Recorder.Record("step 2");
        }
    }

    // Behaviour code on engine objects, as the game writes it; each answer a text, and
    // "<exception class>|<message>" for what was raised.
    public static class ObjectCalls
    {
        internal static string Raised(Exception exception)
        {
            return exception.GetType().FullName + "|" + exception.Message;
        }

        internal static string Try(Func<object> call)
        {
            try
            {
                object result = call();
                return result == null ? "null" : result.ToString();
            }
            catch (Exception exception)
            {
                return Raised(exception);
            }
        }

        internal static string Try(Action call)
        {
            try
            {
                call();
                return "none";
            }
            catch (Exception exception)
            {
                return Raised(exception);
            }
        }

        public static string Liveness(Object x)
        {
            return "== " + (x == null) + ", != " + (x != null) + ", bool " + (x ? "True" : "False") + ", id " + x.GetInstanceID() + ", hash " + x.GetHashCode();
        }

        public static bool AreEqual(Object a, Object b) { return a == b; }

        public static bool EqualsText(Object x) { return x.Equals("x"); }

        public static string NewBehaviour()
        {
            ProbeBase made = new ProbeBase();
            return "id " + made.GetInstanceID() + ", == null " + (made == null) + ", equals null " + made.Equals(null);
        }

        public static string Text(Object x) { return x.ToString(); }

        public static Object Clone(Object original) { return Object.Instantiate(original); }

        public static Object CloneAt(Object original, Vector3 position, Quaternion rotation)
        {
            return Object.Instantiate(original, position, rotation);
        }

        public static string CloneOrRaised(Object original) { return Try(() => Object.Instantiate(original)); }

        public static string CloneAtOrRaised(Object original) { return Try(() => Object.Instantiate(original, new Vector3(), new Quaternion())); }

        public static string DestroyNothing()
        {
            return Try(() =>
            {
                Object.Destroy(null);
                Object.Destroy(null, 2.0f);
                Object.DestroyObject(null);
                Object.DestroyImmediate(null);
                Object.DestroyImmediate(null, true);
            });
        }

        public static void Destroy(Object x) { Object.Destroy(x); }

        public static void DestroyImmediate(Object x, bool allowDestroyingAssets) { Object.DestroyImmediate(x, allowDestroyingAssets); }

        public static Object[] FindAll(Type type) { return Object.FindObjectsOfType(type); }

        public static string FindOne(Type type) { return Try(() => Object.FindObjectOfType(type)); }

        public static ProbeBase[] FindProbes() { return Object.FindObjectsOfType<ProbeBase>(); }

        public static ProbeBase FindProbe() { return Object.FindObjectOfType<ProbeBase>(); }

        public static string Rename(Object x, string name)
        {
            x.name = name;
            return x.name;
        }

        public static string NameRoundTrip(Object x, string name)
        {
            x.name = name;
            return x.name == name ? "same" : "read back " + x.name.Length + " units";
        }

        public static int HideFlagsAfter(Object x, int flags)
        {
            x.hideFlags = (HideFlags)flags;
            return (int)x.hideFlags;
        }

        public static string NameOrRaised(Object x) { return Try(() => x.name); }

        // What each call does on a component that no game object holds.
        public static string Detached(Component component)
        {
            return "transform " + Try(() => component.transform) + "; light " + Try(() => component.light) + "; rigidbody " + Try(() => component.rigidbody) +
                   "; GetComponent " + Try(() => component.GetComponent(typeof(Transform))) + "; GetComponents " + Try(() => component.GetComponents(typeof(Transform))) +
                   "; tag " + Try(() => component.tag) + "; set tag " + Try(() => { component.tag = "Player"; }) + "; SendMessage " + Try(() => component.SendMessage("M")) +
                   "; BroadcastMessage " + Try(() => component.BroadcastMessage("M")) + "; set active " + Try(() => { component.active = true; }) +
                   "; gameObject " + Try(() => component.gameObject) + "; active " + Try(() => component.active);
        }

        public static string CompareTag(Component component, string tag) { return Try(() => component.CompareTag(tag)); }

        public static string CompareGameObjectTag(GameObject gameObject, string tag) { return Try(() => gameObject.CompareTag(tag)); }

        public static string Tag(GameObject gameObject) { return Try(() => gameObject.tag); }

        public static string SetTag(GameObject gameObject, string tag) { return Try(() => { gameObject.tag = tag; }); }

        public static string ComponentTag(Component component) { return Try(() => component.tag); }

        public static string SetComponentTag(Component component, string tag) { return Try(() => { component.tag = tag; }); }

        public static string Tagged(string tag)
        {
            GameObject first = GameObject.FindWithTag(tag);
            GameObject[] all = GameObject.FindGameObjectsWithTag(tag);
            string names = "";
            for (int i = 0; i < all.Length; i++)
                names += (i > 0 ? "," : "") + all[i].name;
            return (first == null ? "none" : first.name) + " [" + names + "]";
        }

        public static string TaggedOrRaised(string tag) { return Try(() => Tagged(tag)); }

        public static string Find(string path)
        {
            GameObject found = GameObject.Find(path);
            return found == null ? "none" : found.name;
        }

        public static int LayerAfter(GameObject gameObject, int layer)
        {
            gameObject.layer = layer;
            return gameObject.layer;
        }

        public static string StaticAfterSet(GameObject gameObject)
        {
            gameObject.isStatic = true;
            return gameObject.isStatic + " " + gameObject.isStaticBatchable;
        }

        public static string Activity(GameObject gameObject)
        {
            return "self " + gameObject.activeSelf + ", hierarchy " + gameObject.activeInHierarchy + ", active " + gameObject.active;
        }

        public static void SetActive(GameObject gameObject, bool active) { gameObject.SetActive(active); }

        public static void SetActiveRecursively(GameObject gameObject, bool active) { gameObject.SetActiveRecursively(active); }

        public static void SetComponentActive(Component component, bool active) { component.active = active; }

        public static string Enabled(Behaviour behaviour) { return Try(() => behaviour.enabled); }

        public static void SetEnabled(Behaviour behaviour, bool enabled) { behaviour.enabled = enabled; }

        public static string GetComponentNull(GameObject gameObject) { return Try(() => gameObject.GetComponent((Type)null)); }

        public static string GetComponentFromComponentNull(Component component) { return Try(() => component.GetComponent((Type)null)); }

        public static Component ByName(GameObject gameObject, string name) { return gameObject.GetComponent(name); }

        public static Component[] All(GameObject gameObject, Type type) { return gameObject.GetComponents(type); }

        public static RivizAdudiv.Camera[] Cameras(GameObject gameObject) { return gameObject.GetComponents<RivizAdudiv.Camera>(); }

        public static RivizAdudiv.Camera[] CamerasOfComponent(Component component) { return component.GetComponents<RivizAdudiv.Camera>(); }

        public static Component[] InChildren(GameObject gameObject, Type type, bool includeInactive)
        {
            return gameObject.GetComponentsInChildren(type, includeInactive);
        }

        public static ProbeBase[] ProbesInChildren(Component component) { return component.GetComponentsInChildren<ProbeBase>(); }

        public static ProbeBase[] ProbesInParent(Component component, bool includeInactive) { return component.GetComponentsInParent<ProbeBase>(includeInactive); }

        public static Component InChild(GameObject gameObject, Type type) { return gameObject.GetComponentInChildren(type); }

        public static ProbeBase ProbeInChild(Component component) { return component.GetComponentInChildren<ProbeBase>(); }

        public static Component InParent(GameObject gameObject, Type type) { return gameObject.GetComponentInParent(type); }

        public static ProbeBase ProbeInParent(Component component) { return component.GetComponentInParent<ProbeBase>(); }

        public static string InChildOrRaised(GameObject gameObject) { return Try(() => gameObject.GetComponentInChildren(null)); }

        public static string Generic(GameObject gameObject)
        {
            return "camera " + (gameObject.GetComponent<RivizAdudiv.Camera>() == null ? "null" : "found") + ", loose " + (gameObject.GetComponent<LooseComponent>() == null ? "null" : "found") +
                   ", transform " + (gameObject.transform.GetComponent<Transform>() == gameObject.transform);
        }

        // GetComponent<T>() of the game object and of its transform, inlined into this method and
        // through shared generic code, then GetComponent(typeof(T)): the five answers of a class
        // a test names.
        public static Component[] GenericLookups(GameObject gameObject, string className)
        {
            Component side = gameObject.transform;
            switch (className)
            {
                case "Transform": return new Component[] { gameObject.GetComponent<Transform>(), side.GetComponent<Transform>(), Shared<Transform>(gameObject), Shared<Transform>(side), gameObject.GetComponent(typeof(Transform)) };
                case "Light": return new Component[] { gameObject.GetComponent<Light>(), side.GetComponent<Light>(), Shared<Light>(gameObject), Shared<Light>(side), gameObject.GetComponent(typeof(Light)) };
                case "Behaviour": return new Component[] { gameObject.GetComponent<Behaviour>(), side.GetComponent<Behaviour>(), Shared<Behaviour>(gameObject), Shared<Behaviour>(side), gameObject.GetComponent(typeof(Behaviour)) };
                case "Component": return new Component[] { gameObject.GetComponent<Component>(), side.GetComponent<Component>(), Shared<Component>(gameObject), Shared<Component>(side), gameObject.GetComponent(typeof(Component)) };
                case "MonoBehaviour": return new Component[] { gameObject.GetComponent<MonoBehaviour>(), side.GetComponent<MonoBehaviour>(), Shared<MonoBehaviour>(gameObject), Shared<MonoBehaviour>(side), gameObject.GetComponent(typeof(MonoBehaviour)) };
                case "Collider": return new Component[] { gameObject.GetComponent<RivizAdudiv.Collider>(), side.GetComponent<RivizAdudiv.Collider>(), Shared<RivizAdudiv.Collider>(gameObject), Shared<RivizAdudiv.Collider>(side), gameObject.GetComponent(typeof(RivizAdudiv.Collider)) };
                case "BoxCollider": return new Component[] { gameObject.GetComponent<BoxCollider>(), side.GetComponent<BoxCollider>(), Shared<BoxCollider>(gameObject), Shared<BoxCollider>(side), gameObject.GetComponent(typeof(BoxCollider)) };
                case "Camera": return new Component[] { gameObject.GetComponent<RivizAdudiv.Camera>(), side.GetComponent<RivizAdudiv.Camera>(), Shared<RivizAdudiv.Camera>(gameObject), Shared<RivizAdudiv.Camera>(side), gameObject.GetComponent(typeof(RivizAdudiv.Camera)) };
                case "ProbeBase": return new Component[] { gameObject.GetComponent<ProbeBase>(), side.GetComponent<ProbeBase>(), Shared<ProbeBase>(gameObject), Shared<ProbeBase>(side), gameObject.GetComponent(typeof(ProbeBase)) };
            }
            throw new ArgumentException(className);
        }

        static T Shared<T>(Object owner) where T : Component
        {
            GameObject gameObject = owner as GameObject;
            return (object)gameObject != null ? gameObject.GetComponent<T>() : ((Component)owner).GetComponent<T>();
        }

        // The generic lookup and transform where `this` cannot answer.
        public static string GenericOrRaised(GameObject gameObject, Component component)
        {
            return "GameObject.GetComponent<T> " + Try(() => gameObject.GetComponent<Light>()) + "; Component.GetComponent<T> " + Try(() => component.GetComponent<Light>()) +
                   "; transform " + Try(() => component.transform);
        }

        public static string Shortcuts(GameObject gameObject)
        {
            Component any = gameObject.transform;
            return "light " + (gameObject.light == any.light && gameObject.light != null) + ", camera " + (gameObject.camera == null) + ", collider " + (gameObject.collider == any.collider ? gameObject.collider.GetType().Name : "differs") +
                   ", renderer " + (gameObject.renderer == null) + ", gameObject " + ((object)any.gameObject == (object)gameObject) + ", self " + ((object)gameObject.gameObject == (object)gameObject);
        }

        public static Component Add(GameObject gameObject, string className) { return gameObject.AddComponent(className); }

        public static string MakeWithComponents(string name, Type[] components) { return Try(() => new GameObject(name, components)); }

        public static void Send(GameObject gameObject, string method) { gameObject.SendMessage(method); }

        public static void SendValue(GameObject gameObject, string method, object value) { gameObject.SendMessage(method, value); }

        public static void SendFromComponent(Component component, string method) { component.SendMessage(method, SendMessageOptions.DontRequireReceiver); }

        public static string Animations(GameObject gameObject)
        {
            return Try(() => gameObject.PlayAnimation(null)) + " " + Try(() => gameObject.StopAnimation());
        }
    }
}
