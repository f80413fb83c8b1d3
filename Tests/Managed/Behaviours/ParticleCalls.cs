using System;
using System.Globalization;
using System.Reflection;
using RivizAdudiv;

namespace DurozTests
{
    // Particle system calls as behaviour code makes them; results come back as short texts.
    public static class ParticleCalls
    {
        // Shared with the legacy calls.
        internal static string F(float value)
        {
            return value.ToString("R", CultureInfo.InvariantCulture);
        }

        internal static Vector3 V(float x, float y, float z)
        {
            Vector3 v;
            v.x = x;
            v.y = y;
            v.z = z;
            return v;
        }

        // Particle i has lifetime i + 1 of start lifetime 100 and seed 100 + i.
        static ParticleSystem.Particle[] Numbered(int length)
        {
            ParticleSystem.Particle[] particles = new ParticleSystem.Particle[length];
            for (int i = 0; i < length; i++)
            {
                particles[i].lifetime = i + 1;
                particles[i].startLifetime = 100f;
                particles[i].randomSeed = (uint)(100 + i);
                particles[i].size = 1f;
            }
            return particles;
        }

        public static int CountAfterSet(ParticleSystem system, int length, int size)
        {
            system.SetParticles(length < 0 ? null : Numbered(length), size);
            return system.particleCount;
        }

        // Lifetimes 5 (start 2), -1 and 1: "<count>|<first lifetime in the array>".
        public static string SetWithLimits(ParticleSystem system)
        {
            ParticleSystem.Particle[] particles = Numbered(3);
            particles[0].lifetime = 5f;
            particles[0].startLifetime = 2f;
            particles[1].lifetime = -1f;
            system.SetParticles(particles, -1);
            return system.particleCount + "|" + F(particles[0].lifetime);
        }

        // "<returned>|<seeds of the array>", an array pre-filled with seed 7.
        public static string GetInto(ParticleSystem system, int length)
        {
            if (length < 0)
                return system.GetParticles(null) + "|";
            ParticleSystem.Particle[] particles = new ParticleSystem.Particle[length];
            for (int i = 0; i < length; i++)
                particles[i].randomSeed = 7;
            int count = system.GetParticles(particles);
            string[] seeds = new string[length];
            for (int i = 0; i < length; i++)
                seeds[i] = particles[i].randomSeed.ToString();
            return count + "|" + string.Join(",", seeds);
        }

        public static int CountAfterEmit(ParticleSystem system, int count)
        {
            system.Emit(count);
            return system.particleCount;
        }

        public static int CountAfterEmitOf(ParticleSystem system, float lifetime)
        {
            ParticleSystem.Particle particle = new ParticleSystem.Particle();
            particle.lifetime = lifetime;
            particle.startLifetime = lifetime;
            particle.size = 1f;
            system.Emit(particle);
            return system.particleCount;
        }

        // "<seed>|<lifetime>|<start lifetime>|<rotation>|<size>|<colour>" of the one particle made.
        public static string EmitOne(ParticleSystem system)
        {
            system.Emit(V(1, 2, 3), V(0, 0, 1), 0.5f, 4f, new Color32(10, 20, 30, 40));
            ParticleSystem.Particle[] particles = new ParticleSystem.Particle[1];
            int count = system.GetParticles(particles);
            ParticleSystem.Particle p = particles[0];
            return count + "|" + p.randomSeed + "|" + F(p.lifetime) + "|" + F(p.startLifetime) + "|" + F(p.rotation) + "|" + F(p.size) + "|" +
                   p.color.r + "," + p.color.g + "," + p.color.b + "," + p.color.a;
        }

        // A particle turned by the given degrees, emitted: what the property reads back.
        public static float EmitTurned(ParticleSystem system, float degrees)
        {
            ParticleSystem.Particle particle = new ParticleSystem.Particle();
            particle.lifetime = 1f;
            particle.startLifetime = 1f;
            particle.rotation = degrees;
            particle.angularVelocity = degrees;
            system.Emit(particle);
            return particle.rotation;
        }

        public static float RandomValueOf(uint seed)
        {
            ParticleSystem.Particle particle = new ParticleSystem.Particle();
            particle.randomSeed = seed;
            return particle.randomValue;
        }

        public static uint SeedOf(float value)
        {
            ParticleSystem.Particle particle = new ParticleSystem.Particle();
            particle.randomValue = value;
            return particle.randomSeed;
        }

        public static Color StartColorAfter(ParticleSystem system, float r, float g, float b, float a)
        {
            system.startColor = new Color(r, g, b, a);
            return system.startColor;
        }

        public static int SimulationSpaceAfter(ParticleSystem system, int space)
        {
            system.simulationSpace = (ParticleSystemSimulationSpace)space;
            return (int)system.simulationSpace;
        }

        // Writes the named setting and reads it back.
        public static float SettingAfter(ParticleSystem system, string name, float value)
        {
            switch (name)
            {
                case "emissionRate": system.emissionRate = value; return system.emissionRate;
                case "startSpeed": system.startSpeed = value; return system.startSpeed;
                case "startLifetime": system.startLifetime = value; return system.startLifetime;
                case "gravityModifier": system.gravityModifier = value; return system.gravityModifier;
                case "startSize": system.startSize = value; return system.startSize;
                case "startRotation": system.startRotation = value; return system.startRotation;
                case "time": system.time = value; return system.time;
                case "startDelay": system.startDelay = value; return system.startDelay;
                case "playbackSpeed": system.playbackSpeed = value; return system.playbackSpeed;
                case "maxParticles": system.maxParticles = (int)value; return system.maxParticles;
                case "randomSeed": system.randomSeed = (uint)value; return system.randomSeed;
                case "loop": system.loop = value != 0; return system.loop ? 1 : 0;
                case "playOnAwake": system.playOnAwake = value != 0; return system.playOnAwake ? 1 : 0;
                case "enableEmission": system.enableEmission = value != 0; return system.enableEmission ? 1 : 0;
            }
            return float.NaN;
        }

        public static string States(ParticleSystem system)
        {
            return (system.isPlaying ? "playing" : "") + (system.isStopped ? "stopped" : "") + (system.isPaused ? "paused" : "");
        }

        public static string Control(ParticleSystem system, string call)
        {
            switch (call)
            {
                case "Play": system.Play(); break;
                case "Play(false)": system.Play(false); break;
                case "Stop": system.Stop(); break;
                case "Stop(false)": system.Stop(false); break;
                case "Pause": system.Pause(); break;
                case "Clear": system.Clear(); break;
                case "Simulate": system.Simulate(0.5f); break;
                case "Simulate(false)": system.Simulate(0.5f, false); break;
                case "IsAlive": return system.IsAlive() ? "true" : "false";
                case "IsAlive(false)": return system.IsAlive(false) ? "true" : "false";
            }
            return States(system);
        }

        public static bool DurationIsReadOnly()
        {
            PropertyInfo property = typeof(ParticleSystem).GetProperty("duration");
            return property != null && property.CanRead && !property.CanWrite;
        }

        // The names of the game objects of the with-children list, in order.
        public static string Family(ParticleSystem root)
        {
            MethodInfo method = typeof(ParticleSystem).GetMethod("GetParticleSystems", BindingFlags.Static | BindingFlags.NonPublic);
            ParticleSystem[] systems = (ParticleSystem[])method.Invoke(null, new object[] { root });
            if (systems == null)
                return "null";
            string[] names = new string[systems.Length];
            for (int i = 0; i < systems.Length; i++)
                names[i] = systems[i].gameObject.name;
            return string.Join(",", names);
        }

        // "<count>|<collider names>|<intersection x of each>" of at most length events.
        public static string Events(ParticleSystem system, GameObject go, int length)
        {
            ParticleSystem.CollisionEvent[] events = length < 0 ? null : new ParticleSystem.CollisionEvent[length];
            int count = system.GetCollisionEvents(go, events);
            string names = "";
            string xs = "";
            for (int i = 0; i < count; i++)
            {
                RivizAdudiv.Collider collider = events[i].collider;
                names += (i > 0 ? "," : "") + (collider == null ? "null" : collider.gameObject.name + ":" + collider.GetInstanceID());
                xs += (i > 0 ? "," : "") + F(events[i].intersection.x);
            }
            return count + "|" + names + "|" + xs;
        }

        public static int SafeEventSize(ParticleSystem system)
        {
            return system.safeCollisionEventSize;
        }

        public static bool DefaultEventHasNoCollider()
        {
            return new ParticleSystem.CollisionEvent().collider == null;
        }

        public static Mesh MeshAfter(ParticleSystemRenderer renderer, Mesh mesh)
        {
            renderer.mesh = mesh;
            return renderer.mesh;
        }

        public static int RenderModeAfter(ParticleSystemRenderer renderer, int mode)
        {
            renderer.renderMode = (ParticleSystemRenderMode)mode;
            return (int)renderer.renderMode;
        }

        public static string RendererScales(ParticleSystemRenderer renderer)
        {
            renderer.lengthScale = 1.5f;
            renderer.velocityScale = 2.5f;
            renderer.cameraVelocityScale = 3.5f;
            renderer.maxParticleSize = 4.5f;
            return F(renderer.lengthScale) + "," + F(renderer.velocityScale) + "," + F(renderer.cameraVelocityScale) + "," + F(renderer.maxParticleSize);
        }

        // "<exception type>: <message>" when the named call raised, else "none".
        public static string Failure(Component target, string call)
        {
            ParticleSystem system = target as ParticleSystem;
            ParticleSystemRenderer renderer = target as ParticleSystemRenderer;
            try
            {
                float f = 0f;
                switch (call)
                {
                    case "startDelay": f = system.startDelay; break;
                    case "startDelay=": system.startDelay = 1f; break;
                    case "loop": f = system.loop ? 1 : 0; break;
                    case "loop=": system.loop = true; break;
                    case "playOnAwake": f = system.playOnAwake ? 1 : 0; break;
                    case "playOnAwake=": system.playOnAwake = true; break;
                    case "duration": f = system.duration; break;
                    case "playbackSpeed": f = system.playbackSpeed; break;
                    case "playbackSpeed=": system.playbackSpeed = 1f; break;
                    case "randomSeed": f = system.randomSeed; break;
                    case "randomSeed=": system.randomSeed = 1; break;
                    case "simulationSpace": f = (int)system.simulationSpace; break;
                    case "simulationSpace=": system.simulationSpace = ParticleSystemSimulationSpace.World; break;
                    case "time": f = system.time; break;
                    case "time=": system.time = 1f; break;
                    case "enableEmission": f = system.enableEmission ? 1 : 0; break;
                    case "enableEmission=": system.enableEmission = true; break;
                    case "emissionRate": f = system.emissionRate; break;
                    case "emissionRate=": system.emissionRate = 1f; break;
                    case "startSpeed": f = system.startSpeed; break;
                    case "startSpeed=": system.startSpeed = 1f; break;
                    case "startLifetime": f = system.startLifetime; break;
                    case "startLifetime=": system.startLifetime = 1f; break;
                    case "startSize": f = system.startSize; break;
                    case "startSize=": system.startSize = 1f; break;
                    case "startRotation": f = system.startRotation; break;
                    case "startRotation=": system.startRotation = 1f; break;
                    case "startColor": f = system.startColor.r; break;
                    case "startColor=": system.startColor = new Color(1, 1, 1, 1); break;
                    case "gravityModifier": f = system.gravityModifier; break;
                    case "gravityModifier=": system.gravityModifier = 1f; break;
                    case "maxParticles": f = system.maxParticles; break;
                    case "maxParticles=": system.maxParticles = 1; break;
                    case "isPlaying": f = system.isPlaying ? 1 : 0; break;
                    case "isStopped": f = system.isStopped ? 1 : 0; break;
                    case "isPaused": f = system.isPaused ? 1 : 0; break;
                    case "particleCount": f = system.particleCount; break;
                    case "safeCollisionEventSize": f = system.safeCollisionEventSize; break;
                    case "SetParticles": system.SetParticles(new ParticleSystem.Particle[1], 1); break;
                    case "GetParticles": f = system.GetParticles(new ParticleSystem.Particle[1]); break;
                    case "GetCollisionEvents": f = system.GetCollisionEvents(system.gameObject, new ParticleSystem.CollisionEvent[1]); break;
                    case "Simulate(false)": system.Simulate(0.1f, false); break;
                    case "Play(false)": system.Play(false); break;
                    case "Stop(false)": system.Stop(false); break;
                    case "Pause(false)": system.Pause(false); break;
                    case "Clear(false)": system.Clear(false); break;
                    case "IsAlive(false)": f = system.IsAlive(false) ? 1 : 0; break;
                    case "Emit(int)": system.Emit(1); break;
                    case "Emit(Particle)": system.Emit(new ParticleSystem.Particle()); break;
                    case "renderMode": f = (int)renderer.renderMode; break;
                    case "renderMode=": renderer.renderMode = ParticleSystemRenderMode.Mesh; break;
                    case "lengthScale": f = renderer.lengthScale; break;
                    case "lengthScale=": renderer.lengthScale = 1f; break;
                    case "velocityScale": f = renderer.velocityScale; break;
                    case "velocityScale=": renderer.velocityScale = 1f; break;
                    case "cameraVelocityScale": f = renderer.cameraVelocityScale; break;
                    case "cameraVelocityScale=": renderer.cameraVelocityScale = 1f; break;
                    case "maxParticleSize": f = renderer.maxParticleSize; break;
                    case "maxParticleSize=": renderer.maxParticleSize = 1f; break;
                    case "mesh": f = renderer.mesh == null ? 0 : 1; break;
                    case "mesh=": renderer.mesh = null; break;
                    // The with-children forms on a dead system.
                    case "Play": system.Play(); break;
                    case "Stop": system.Stop(); break;
                    case "Pause": system.Pause(); break;
                    case "Clear": system.Clear(); break;
                    case "IsAlive": f = system.IsAlive() ? 1 : 0; break;
                    case "Simulate": system.Simulate(0.1f); break;
                    default: return "unknown call " + call;
                }
                GC.KeepAlive(f);
                return "none";
            }
            catch (Exception e)
            {
                return e.GetType().Name + ": " + e.Message;
            }
        }

        public static string EventsFailure(ParticleSystem system, GameObject go)
        {
            try
            {
                system.GetCollisionEvents(go, new ParticleSystem.CollisionEvent[1]);
                return "none";
            }
            catch (Exception e)
            {
                return e.GetType().Name + ": " + e.Message;
            }
        }
    }
}
