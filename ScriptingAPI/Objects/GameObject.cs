using System;
using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    public sealed class GameObject : Object
    {
        // A new game object with a Transform, named "New Game Object".
        public GameObject()
        {
            Internal_CreateGameObject(this, null);
        }

        public GameObject(string name)
        {
            Internal_CreateGameObject(this, name);
        }

        // Then each component type in array order; the game object exists even when the array
        // is null.
        public GameObject(string name, params Type[] components)
        {
            Internal_CreateGameObject(this, name);
            for (int i = 0; i < components.Length; i++)
                AddComponent(components[i]);
        }

        // This object under construction becomes the wrapper of the new game object.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_CreateGameObject(GameObject mono, string name);

        // A new game object of the shape with its built-in mesh, renderer and collider.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern GameObject CreatePrimitive(PrimitiveType type);

        public GameObject gameObject
        {
            get { return this; }
        }

        // The first component of that kind, or null.
        public extern Transform transform
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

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

        // 0 to 31; other values are refused with an error and change nothing.
        public extern int layer
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Active in the hierarchy, as activeInHierarchy.
        public extern bool active
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // The object's own flag, whatever its parents are.
        public extern bool activeSelf
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // Its own flag and every ancestor's.
        public extern bool activeInHierarchy
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetActive(bool value);

        // Sets the own flag of this object and of every descendant.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetActiveRecursively(bool state);

        // Static flags are not kept: always false.
        public extern bool isStatic
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool isStaticBatchable
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // An undefined tag name raises the engine's exception.
        public extern string tag
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // The tag name is checked first, even before this game object is.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool CompareTag(string tag);

        // The first active game object with the tag; untagged objects are never found.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern GameObject FindGameObjectWithTag(string tag);

        public static GameObject FindWithTag(string tag)
        {
            return FindGameObjectWithTag(tag);
        }

        // Every active game object with the tag; empty, never null, when there is none.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern GameObject[] FindGameObjectsWithTag(string tag);

        // By name or "/"-separated path (a leading "/" from a root); active objects only.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern GameObject Find(string name);

        // An engine class name (with or without the engine namespace) or a behaviour class name;
        // null, with the refusal logged, when it cannot be added.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Component AddComponent(string className);

        public Component AddComponent(Type componentType)
        {
            return Internal_AddComponentWithType(componentType);
        }

        public T AddComponent<T>() where T : Component
        {
            return AddComponent(typeof(T)) as T;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern Component Internal_AddComponentWithType(Type componentType);

        // The first component of the type, active or not; a null type raises an
        // ArgumentException.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Component GetComponent(Type type);

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public T GetComponent<T>() where T : Component
        {
            Component found;
            if (!Component.TryGetBoundComponent(this, Component.SearchClassID<T>.value, out found))
                found = GetComponent(typeof(T));
            return found as T;
        }

        // The first component of the engine class or behaviour class of that name.
        public Component GetComponent(string type)
        {
            return GetComponentByName(type);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern Component GetComponentByName(string type);

        // Depth first, this object before its children: only objects active in the hierarchy
        // give a component, so nothing under an inactive object is found.
        public Component GetComponentInChildren(Type type)
        {
            return FirstComponentOnActiveObjects(type, false);
        }

        public T GetComponentInChildren<T>() where T : Component
        {
            return (T)GetComponentInChildren(typeof(T));
        }

        // This object, then each ancestor; inactive ones are passed over and the climb goes on.
        public Component GetComponentInParent(Type type)
        {
            return FirstComponentOnActiveObjects(type, true);
        }

        public T GetComponentInParent<T>() where T : Component
        {
            return (T)GetComponentInParent(typeof(T));
        }

        // This object when it is active, then the other objects of the walk that are active in
        // the hierarchy (found through their transforms, in walk order): the first that has a
        // component of the type gives it.
        Component FirstComponentOnActiveObjects(Type type, bool upwards)
        {
            if (activeInHierarchy)
            {
                Component own = GetComponent(type);
                if (own != null)
                    return own;
            }
            Transform[] walked = (Transform[])GetComponentsInternal(typeof(Transform), true, true, false, upwards);
            for (int i = 0; i < walked.Length; i++)
            {
                GameObject owner = walked[i].gameObject;
                if ((object)owner == (object)this)
                    continue;
                Component found = owner.GetComponent(type);
                if (found != null)
                    return found;
            }
            return null;
        }

        // The components of the type on this object, or with recursive on it and its descendants
        // (depth first) or, with upwards too, on it and its ancestors; objects not active in the
        // hierarchy only with includeInactive. A typed array is of the type, else of Component.
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern Array GetComponentsInternal(Type type, bool useSearchTypeAsArrayReturnType, bool recursive, bool includeInactive, bool reverse);

        // Inactive or not.
        public Component[] GetComponents(Type type)
        {
            return (Component[])GetComponentsInternal(type, false, false, true, false);
        }

        public T[] GetComponents<T>() where T : Component
        {
            return (T[])GetComponentsInternal(typeof(T), true, false, true, false);
        }

        public Component[] GetComponentsInChildren(Type type)
        {
            return GetComponentsInChildren(type, false);
        }

        public Component[] GetComponentsInChildren(Type type, bool includeInactive)
        {
            return (Component[])GetComponentsInternal(type, false, true, includeInactive, false);
        }

        public T[] GetComponentsInChildren<T>(bool includeInactive) where T : Component
        {
            return (T[])GetComponentsInternal(typeof(T), true, true, includeInactive, false);
        }

        public T[] GetComponentsInChildren<T>() where T : Component
        {
            return GetComponentsInChildren<T>(false);
        }

        public Component[] GetComponentsInParent(Type type)
        {
            return GetComponentsInParent(type, false);
        }

        public Component[] GetComponentsInParent(Type type, bool includeInactive)
        {
            return (Component[])GetComponentsInternal(type, false, true, includeInactive, true);
        }

        public T[] GetComponentsInParent<T>(bool includeInactive) where T : Component
        {
            return (T[])GetComponentsInternal(typeof(T), true, true, includeInactive, true);
        }

        public T[] GetComponentsInParent<T>() where T : Component
        {
            return GetComponentsInParent<T>(false);
        }

        // Calls the method of that name on every behaviour of this game object, enabled or not;
        // nothing on an inactive one. A missing receiver is not reported.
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

        // This game object, then each of its ancestors.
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

        // This game object, then its descendants, depth first.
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

        // Samples the clip once at the time and writes its values into this object and below.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SampleAnimation(AnimationClip animation, float time);

        // Both only log that they are gone; use the Animation component.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void PlayAnimation(AnimationClip animation);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void StopAnimation();
    }
}
