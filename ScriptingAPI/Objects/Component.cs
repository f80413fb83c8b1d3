using System;
using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // The base of everything attached to a game object. Every call but gameObject and active
    // needs the game object: on a component without one they raise the engine's exception.
    public class Component : Object
    {
        // One engine call per access: keep it in a field where it is used often.
        public Transform transform
        {
            [MethodImpl(MethodImplOptions.AggressiveInlining)]
            get
            {
                Transform bound = InternalGetBoundTransform();
                return (object)bound != null ? bound : InternalGetTransform();
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern Transform InternalGetTransform();

        // The wrapper the engine already holds, without raising: null leaves the answer (and
        // the exceptions) to InternalGetTransform.
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern Transform InternalGetBoundTransform();

        // The engine class a search for T goes by, asked once per T: -1 for a script class,
        // which only GetComponent(Type) searches.
        internal static class SearchClassID<T> where T : Component
        {
            internal static readonly int value = GetSearchClassID(typeof(T));
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int GetSearchClassID(Type type);

        // GetComponent(Type) for an engine class from the wrappers the engine already holds,
        // without raising: false leaves the answer (and the exceptions) to GetComponent(Type).
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern bool TryGetBoundComponent(Object owner, int classID, out Component found);

        // Null for a component without a game object.
        public GameObject gameObject
        {
            get { return InternalGetGameObject(); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern GameObject InternalGetGameObject();

        // The first component of that kind on the same game object, or null.
        public extern Rigidbody rigidbody
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern Rigidbody2D rigidbody2D
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern Camera camera
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern Light light
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern Animation animation
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern ConstantForce constantForce
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern Renderer renderer
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern AudioSource audio
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern GUIText guiText
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern NetworkView networkView
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern GUIElement guiElement
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern GUITexture guiTexture
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern Collider collider
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern Collider2D collider2D
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern HingeJoint hingeJoint
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern ParticleEmitter particleEmitter
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern ParticleSystem particleSystem
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // The game object's activity in its hierarchy; false without a game object.
        public extern bool active
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // An undefined tag name raises the engine's exception.
        public extern string tag
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // The tag name is checked first, even before this component is.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool CompareTag(string tag);

        // The first component of the type on the game object; a null type raises an
        // ArgumentException.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Component GetComponent(Type type);

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public T GetComponent<T>() where T : Component
        {
            Component found;
            if (!TryGetBoundComponent(this, SearchClassID<T>.value, out found))
                found = GetComponent(typeof(T));
            return found as T;
        }

        public Component GetComponent(string type)
        {
            return gameObject.GetComponent(type);
        }

        public Component GetComponentInChildren(Type t)
        {
            return gameObject.GetComponentInChildren(t);
        }

        public T GetComponentInChildren<T>() where T : Component
        {
            return (T)GetComponentInChildren(typeof(T));
        }

        public Component[] GetComponentsInChildren(Type t)
        {
            return GetComponentsInChildren(t, false);
        }

        public Component[] GetComponentsInChildren(Type t, bool includeInactive)
        {
            return gameObject.GetComponentsInChildren(t, includeInactive);
        }

        public T[] GetComponentsInChildren<T>(bool includeInactive) where T : Component
        {
            return gameObject.GetComponentsInChildren<T>(includeInactive);
        }

        public T[] GetComponentsInChildren<T>() where T : Component
        {
            return GetComponentsInChildren<T>(false);
        }

        public Component GetComponentInParent(Type t)
        {
            return gameObject.GetComponentInParent(t);
        }

        public T GetComponentInParent<T>() where T : Component
        {
            return (T)GetComponentInParent(typeof(T));
        }

        public Component[] GetComponentsInParent(Type t)
        {
            return GetComponentsInParent(t, false);
        }

        public Component[] GetComponentsInParent(Type t, bool includeInactive)
        {
            return gameObject.GetComponentsInParent(t, includeInactive);
        }

        public T[] GetComponentsInParent<T>(bool includeInactive) where T : Component
        {
            return gameObject.GetComponentsInParent<T>(includeInactive);
        }

        public T[] GetComponentsInParent<T>() where T : Component
        {
            return GetComponentsInParent<T>(false);
        }

        // Every component of the type on the game object, in its order, inactive or not.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Component[] GetComponents(Type type);

        // The same as an array of the type itself.
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern Array GetComponentsWithCorrectReturnType(Type type);

        public T[] GetComponents<T>() where T : Component
        {
            return (T[])GetComponentsWithCorrectReturnType(typeof(T));
        }

        // Calls the method of that name on every behaviour of the game object, enabled or not.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SendMessage(string methodName, object value, SendMessageOptions options);

        public void SendMessage(string methodName, object value)
        {
            SendMessage(methodName, value, SendMessageOptions.RequireReceiver);
        }

        public void SendMessage(string methodName)
        {
            SendMessage(methodName, null, SendMessageOptions.RequireReceiver);
        }

        public void SendMessage(string methodName, SendMessageOptions options)
        {
            SendMessage(methodName, null, options);
        }

        // The game object, then each of its ancestors.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SendMessageUpwards(string methodName, object value, SendMessageOptions options);

        public void SendMessageUpwards(string methodName, object value)
        {
            SendMessageUpwards(methodName, value, SendMessageOptions.RequireReceiver);
        }

        public void SendMessageUpwards(string methodName)
        {
            SendMessageUpwards(methodName, null, SendMessageOptions.RequireReceiver);
        }

        public void SendMessageUpwards(string methodName, SendMessageOptions options)
        {
            SendMessageUpwards(methodName, null, options);
        }

        // The game object, then its descendants, depth first.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void BroadcastMessage(string methodName, object parameter, SendMessageOptions options);

        public void BroadcastMessage(string methodName, object parameter)
        {
            BroadcastMessage(methodName, parameter, SendMessageOptions.RequireReceiver);
        }

        public void BroadcastMessage(string methodName)
        {
            BroadcastMessage(methodName, null, SendMessageOptions.RequireReceiver);
        }

        public void BroadcastMessage(string methodName, SendMessageOptions options)
        {
            BroadcastMessage(methodName, null, options);
        }
    }
}
