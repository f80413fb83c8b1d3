using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // How a particle system's particles follow its transform; the native values.
    public enum ParticleSystemSimulationSpace
    {
        Local = 0,
        World = 1
    }

    // A particle system component. Its simulation is native; every call but the collision-event
    // ones waits for the frame's particle jobs first. The with-children forms act on the system
    // and on the systems of its transform subtree, parents first.
    public class ParticleSystem : Component
    {
        // The record the system keeps per particle: 84 bytes without references, as the native
        // store hands it out.
        public struct Particle
        {
            Vector3 m_Position;
            Vector3 m_Velocity;
            // Engine-owned: kept by the store, not shown to scripts.
#pragma warning disable 169
            Vector3 m_AnimatedVelocity;
#pragma warning restore 169
            Vector3 m_AxisOfRotation;
            float m_Rotation;
            float m_AngularVelocity;
            float m_Size;
            Color32 m_Color;
            uint m_RandomSeed;
            float m_Lifetime;
            float m_StartLifetime;
#pragma warning disable 169
            float m_EmitAccumulator0;
            float m_EmitAccumulator1;
#pragma warning restore 169

            public Vector3 position { get { return m_Position; } set { m_Position = value; } }
            public Vector3 velocity { get { return m_Velocity; } set { m_Velocity = value; } }
            public Vector3 axisOfRotation { get { return m_AxisOfRotation; } set { m_AxisOfRotation = value; } }
            public float size { get { return m_Size; } set { m_Size = value; } }
            public float lifetime { get { return m_Lifetime; } set { m_Lifetime = value; } }
            public float startLifetime { get { return m_StartLifetime; } set { m_StartLifetime = value; } }
            public Color32 color { get { return m_Color; } set { m_Color = value; } }
            public uint randomSeed { get { return m_RandomSeed; } set { m_RandomSeed = value; } }

            // Stored in radians; read and written in degrees, the products rounded once to float.
            public float rotation
            {
                get { return (float)((double)m_Rotation * (double)57.29578f); }
                set { m_Rotation = (float)((double)value * (double)0.017453292f); }
            }

            public float angularVelocity
            {
                get { return (float)((double)m_AngularVelocity * (double)57.29578f); }
                set { m_AngularVelocity = (float)((double)value * (double)0.017453292f); }
            }

            // The seed's bits read as a float.
            public float randomValue
            {
                get { return System.BitConverter.ToSingle(System.BitConverter.GetBytes(m_RandomSeed), 0); }
                set { m_RandomSeed = System.BitConverter.ToUInt32(System.BitConverter.GetBytes(value), 0); }
            }
        }

        // One recorded hit of a particle on a collider.
        public struct CollisionEvent
        {
            // Filled by the engine only.
#pragma warning disable 649
            Vector3 m_Intersection;
            Vector3 m_Normal;
            Vector3 m_Velocity;
            int m_ColliderInstanceID;
#pragma warning restore 649

            public Vector3 intersection { get { return m_Intersection; } }
            public Vector3 normal { get { return m_Normal; } }
            public Vector3 velocity { get { return m_Velocity; } }
            public Collider collider { get { return InstanceIDToCollider(m_ColliderInstanceID); } }
        }

        public extern float startDelay { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool isPlaying { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool isStopped { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool isPaused { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool loop { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool playOnAwake { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float time { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float duration { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern float playbackSpeed { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int particleCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int safeCollisionEventSize { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool enableEmission { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float emissionRate { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float startSpeed { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float startSize { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float startRotation { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float startLifetime { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float gravityModifier { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern uint randomSeed { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int maxParticles { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern ParticleSystemSimulationSpace simulationSpace { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        public Color startColor
        {
            get { Color value = new Color(0f, 0f, 0f, 0f); INTERNAL_get_startColor(out value); return value; }
            set { INTERNAL_set_startColor(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_startColor(out Color value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_startColor(ref Color value);

        // size below 0 or beyond the array means the whole array; lifetimes above the start
        // lifetime are limited in the array too.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetParticles(Particle[] particles, int size);

        // How many of the live particles were copied into the array's first elements.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int GetParticles(Particle[] particles);

        // The events of the last completed update whose collider belongs to go.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int GetCollisionEvents(GameObject go, CollisionEvent[] collisionEvents);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Collider InstanceIDToCollider(int instanceID);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_Simulate(float t, bool restart);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_Play();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_Stop();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_Pause();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_Clear();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern bool Internal_IsAlive();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Emit(ParticleSystem self, int count);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_Emit(ref Particle particle);

        public void Simulate(float t, bool withChildren, bool restart)
        {
            if (!withChildren)
            {
                Internal_Simulate(t, restart);
                return;
            }
            foreach (ParticleSystem system in GetParticleSystems(this))
                system.Internal_Simulate(t, restart);
        }

        public void Simulate(float t, bool withChildren)
        {
            Simulate(t, withChildren, true);
        }

        public void Simulate(float t)
        {
            Simulate(t, true, true);
        }

        public void Play()
        {
            Play(true);
        }

        public void Play(bool withChildren)
        {
            if (!withChildren)
            {
                Internal_Play();
                return;
            }
            foreach (ParticleSystem system in GetParticleSystems(this))
                system.Internal_Play();
        }

        public void Stop()
        {
            Stop(true);
        }

        public void Stop(bool withChildren)
        {
            if (!withChildren)
            {
                Internal_Stop();
                return;
            }
            foreach (ParticleSystem system in GetParticleSystems(this))
                system.Internal_Stop();
        }

        public void Pause()
        {
            Pause(true);
        }

        public void Pause(bool withChildren)
        {
            if (!withChildren)
            {
                Internal_Pause();
                return;
            }
            foreach (ParticleSystem system in GetParticleSystems(this))
                system.Internal_Pause();
        }

        public void Clear()
        {
            Clear(true);
        }

        public void Clear(bool withChildren)
        {
            if (!withChildren)
            {
                Internal_Clear();
                return;
            }
            foreach (ParticleSystem system in GetParticleSystems(this))
                system.Internal_Clear();
        }

        public bool IsAlive()
        {
            return IsAlive(true);
        }

        // With children: the first system that answers true ends the walk.
        public bool IsAlive(bool withChildren)
        {
            if (!withChildren)
                return Internal_IsAlive();
            foreach (ParticleSystem system in GetParticleSystems(this))
            {
                if (system.Internal_IsAlive())
                    return true;
            }
            return false;
        }

        public void Emit(int count)
        {
            INTERNAL_CALL_Emit(this, count);
        }

        public void Emit(Vector3 position, Vector3 velocity, float size, float lifetime, Color32 color)
        {
            Particle particle = new Particle();
            particle.position = position;
            particle.velocity = velocity;
            particle.lifetime = lifetime;
            particle.startLifetime = lifetime;
            particle.size = size;
            particle.rotation = 0f;
            particle.angularVelocity = 0f;
            particle.color = color;
            particle.randomSeed = 5;
            Internal_Emit(ref particle);
        }

        public void Emit(Particle particle)
        {
            Internal_Emit(ref particle);
        }

        // root and the systems below it, depth first, each before its descendants; a child
        // without a system hides its subtree. Null for a dead root.
        internal static ParticleSystem[] GetParticleSystems(ParticleSystem root)
        {
            if (!root)
                return null;
            List<ParticleSystem> systems = new List<ParticleSystem>();
            systems.Add(root);
            GetDirectParticleSystemChildrenRecursive(root.transform, systems);
            return systems.ToArray();
        }

        static void GetDirectParticleSystemChildrenRecursive(Transform transform, List<ParticleSystem> systems)
        {
            foreach (Transform child in transform)
            {
                ParticleSystem system = child.gameObject.particleSystem;
                if (system != null)
                {
                    systems.Add(system);
                    GetDirectParticleSystemChildrenRecursive(child, systems);
                }
            }
        }
    }
}
