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

        // Then each component type in array order.
        public GameObject(string name, params Type[] components)
        {
            Internal_CreateGameObject(this, name);
            for (int i = 0; i < components.Length; i++)
                AddComponent(components[i]);
        }

        // This object under construction becomes the wrapper of the new game object.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_CreateGameObject(GameObject self, string name);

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

        // A new game object of the shape with its built-in mesh, renderer and collider.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern GameObject CreatePrimitive(PrimitiveType type);

        // The first component of the type; a null type raises an ArgumentException.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Component GetComponent(Type type);

        public T GetComponent<T>() where T : Component
        {
            return GetComponent(typeof(T)) as T;
        }

        // The components of the type on this object, or with recursive on it and its children
        // (depth first) or, with towardsParents, on it and its parents; a typed result is an
        // array of the type, else of Component.
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern Component[] GetComponentsInternal(Type type, bool typedResult, bool recursive, bool includeInactive, bool towardsParents);

        public Component[] GetComponents(Type type)
        {
            return GetComponentsInternal(type, false, false, true, false);
        }

        public T[] GetComponents<T>() where T : Component
        {
            return (T[])GetComponentsInternal(typeof(T), true, false, true, false);
        }

        public Component[] GetComponentsInChildren(Type type, bool includeInactive)
        {
            return GetComponentsInternal(type, false, true, includeInactive, false);
        }

        public T[] GetComponentsInChildren<T>(bool includeInactive) where T : Component
        {
            return (T[])GetComponentsInternal(typeof(T), true, true, includeInactive, false);
        }

        public T[] GetComponentsInParent<T>(bool includeInactive) where T : Component
        {
            return (T[])GetComponentsInternal(typeof(T), true, true, includeInactive, true);
        }

        // The first component of the engine class or behaviour class of that name.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Component GetComponentByName(string type);

        public Component GetComponent(string type)
        {
            return GetComponentByName(type);
        }

        // Calls the method of that name on every behaviour of this game object.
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

        // Samples the clip once at the time and writes its values into this object and below.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SampleAnimation(AnimationClip animation, float time);
    }
}
