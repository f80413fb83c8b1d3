using System;
using RivizAdudiv;

namespace DurozTests
{
    // Legacy emitter, animator and renderer calls as behaviour code makes them.
    public static class LegacyParticleCalls
    {
        static string F(float value)
        {
            return ParticleCalls.F(value);
        }

        static Vector3 V(float x, float y, float z)
        {
            return ParticleCalls.V(x, y, z);
        }

        public static float SettingAfter(ParticleEmitter emitter, string name, float value)
        {
            switch (name)
            {
                case "minSize": emitter.minSize = value; return emitter.minSize;
                case "maxSize": emitter.maxSize = value; return emitter.maxSize;
                case "minEnergy": emitter.minEnergy = value; return emitter.minEnergy;
                case "maxEnergy": emitter.maxEnergy = value; return emitter.maxEnergy;
                case "minEmission": emitter.minEmission = value; return emitter.minEmission;
                case "maxEmission": emitter.maxEmission = value; return emitter.maxEmission;
                case "rndAngularVelocity": emitter.rndAngularVelocity = value; return emitter.rndAngularVelocity;
                case "emitterVelocityScale": emitter.emitterVelocityScale = value; return emitter.emitterVelocityScale;
                case "angularVelocity": emitter.angularVelocity = value; return emitter.angularVelocity;
                case "useWorldSpace": emitter.useWorldSpace = value != 0; return emitter.useWorldSpace ? 1 : 0;
                case "rndRotation": emitter.rndRotation = value != 0; return emitter.rndRotation ? 1 : 0;
                case "enabled": emitter.enabled = value != 0; return emitter.enabled ? 1 : 0;
                case "emit": emitter.emit = value != 0; return emitter.emit ? 1 : 0;
                case "worldVelocity": emitter.worldVelocity = V(value, 1, 2); return emitter.worldVelocity.x;
                case "localVelocity": emitter.localVelocity = V(value, 1, 2); return emitter.localVelocity.x;
                case "rndVelocity": emitter.rndVelocity = V(value, 1, 2); return emitter.rndVelocity.x;
            }
            return float.NaN;
        }

        static Particle Make(float energy, float startEnergy, float rotation)
        {
            Particle particle = new Particle();
            particle.position = V(energy, 0, 0);
            particle.energy = energy;
            particle.startEnergy = startEnergy;
            particle.rotation = rotation;
            particle.angularVelocity = rotation;
            particle.size = 1f;
            particle.color = new Color(1f, 0.5f, 0f, 1f);
            return particle;
        }

        // "<count>|<energy,startEnergy,rotation of each particle read back>".
        public static string WriteThenRead(ParticleEmitter emitter)
        {
            emitter.particles = new Particle[] { Make(1f, 1f, 90f), Make(0f, 1f, 0f), Make(2f, 2f, 0f), Make(5f, 1f, 0f) };
            Particle[] read = emitter.particles;
            string all = "";
            for (int i = 0; i < read.Length; i++)
                all += (i > 0 ? ";" : "") + F(read[i].energy) + "," + F(read[i].startEnergy) + "," + F(read[i].rotation) + "," + F(read[i].color.g);
            return emitter.particleCount + "|" + all;
        }

        public static int CountAfterWriting(ParticleEmitter emitter, int count)
        {
            Particle[] particles = count < 0 ? null : new Particle[count];
            for (int i = 0; i < count; i++)
                particles[i] = Make(1f, 1f, 0f);
            emitter.particles = particles;
            return emitter.particleCount;
        }

        public static int CountAfterEmit(ParticleEmitter emitter, int count)
        {
            emitter.Emit(count);
            return emitter.particleCount;
        }

        public static int CountAfterRandomEmit(ParticleEmitter emitter, float minimum, float maximum)
        {
            emitter.minEmission = minimum;
            emitter.maxEmission = maximum;
            emitter.Emit();
            return emitter.particleCount;
        }

        // Appends one particle through the five- or seven-argument form.
        public static string EmitOne(ParticleEmitter emitter, bool turned)
        {
            if (turned)
                emitter.Emit(V(1, 2, 3), V(0, 1, 0), 0.5f, 3f, new Color(1f, 0f, 0f, 1f), 90f, 45f);
            else
                emitter.Emit(V(1, 2, 3), V(0, 1, 0), 0.5f, 3f, new Color(1f, 0f, 0f, 1f));
            Particle[] read = emitter.particles;
            Particle last = read[read.Length - 1];
            return F(last.energy) + "," + F(last.startEnergy) + "," + F(last.rotation) + "," + F(last.angularVelocity);
        }

        public static int CountAfterClear(ParticleEmitter emitter)
        {
            emitter.ClearParticles();
            return emitter.particleCount;
        }

        public static float SimulateAndReadEnergy(ParticleEmitter emitter, float deltaTime)
        {
            emitter.Simulate(deltaTime);
            return emitter.particles[0].energy;
        }

        public static string AnimatorAfter(ParticleAnimator animator)
        {
            animator.autodestruct = true;
            animator.doesAnimateColor = true;
            animator.sizeGrow = 0.25f;
            animator.damping = 0.75f;
            animator.force = V(1, 2, 3);
            animator.rndForce = V(4, 5, 6);
            animator.worldRotationAxis = V(0, 1, 0);
            animator.localRotationAxis = V(0, 0, 1);
            Color[] colors = new Color[5];
            for (int i = 0; i < 5; i++)
                colors[i] = new Color(i * 0.25f, 1f, 0f, 0.5f);
            animator.colorAnimation = colors;
            Color[] read = animator.colorAnimation;
            return (animator.autodestruct ? "1" : "0") + (animator.doesAnimateColor ? "1" : "0") + "|" + F(animator.sizeGrow) + "," + F(animator.damping) +
                   "|" + F(animator.force.z) + "," + F(animator.rndForce.x) + "," + F(animator.worldRotationAxis.y) + "," + F(animator.localRotationAxis.z) +
                   "|" + read.Length + "," + F(read[2].r) + "," + F(read[4].r) + "," + F(read[0].a);
        }

#pragma warning disable 618
        public static string RendererAfter(ParticleRenderer renderer, int xTile, float cycles)
        {
            renderer.uvAnimationXTile = xTile;
            renderer.uvAnimationCycles = cycles;
            renderer.particleRenderMode = ParticleRenderMode.Stretch;
            renderer.lengthScale = 1.5f;
            renderer.velocityScale = 2.5f;
            renderer.cameraVelocityScale = 3.5f;
            renderer.maxParticleSize = 4.5f;
            return renderer.uvAnimationXTile + "," + renderer.uvAnimationYTile + "," + F(renderer.uvAnimationCycles) + "|" + (int)renderer.particleRenderMode +
                   "|" + F(renderer.lengthScale) + "," + F(renderer.velocityScale) + "," + F(renderer.cameraVelocityScale) + "," + F(renderer.maxParticleSize);
        }

        // The older names: "<xTile via alias>,<max size via alias>|<empty ones>".
        public static string OlderNames(ParticleRenderer renderer)
        {
            renderer.uvAnimationTiles = 3;
            renderer.particleSizeLimit = 0.5f;
            renderer.widthCurve = null;
            renderer.rotationCurve = new AnimationCurve();
            return renderer.uvAnimationXTile + "," + F(renderer.maxParticleSize) + "," + renderer.uvAnimationTiles + "," + F(renderer.particleSizeLimit) + "|" +
                   (renderer.widthCurve == null ? "null" : "curve") + "," + (renderer.heightCurve == null ? "null" : "curve") + "," +
                   (renderer.rotationCurve == null ? "null" : "curve");
        }
#pragma warning restore 618

        // "<count>|<x,y,w,h of each>" after writing count rectangles (count -1 writes null).
        public static string TilesAfter(ParticleRenderer renderer, int count)
        {
            Rect[] rects = new Rect[Math.Max(count, 0)];
            for (int i = 0; i < rects.Length; i++)
                rects[i] = new Rect(i, 0.5f, 0.25f, 2f);
            renderer.uvTiles = count < 0 ? null : rects;
            Rect[] read = renderer.uvTiles;
            string all = "";
            for (int i = 0; i < read.Length; i++)
                all += (i > 0 ? ";" : "") + F(read[i].x) + "," + F(read[i].y) + "," + F(read[i].width) + "," + F(read[i].height);
            return read.Length + "|" + all;
        }

        // "<exception type>: <message>" when the named call raised, else "none".
        public static string Failure(Component target, string call)
        {
            ParticleEmitter emitter = target as ParticleEmitter;
            ParticleAnimator animator = target as ParticleAnimator;
            ParticleRenderer renderer = target as ParticleRenderer;
            try
            {
                float f = 0f;
                switch (call)
                {
                    case "emit": f = emitter.emit ? 1 : 0; break;
                    case "emit=": emitter.emit = false; break;
                    case "enabled": f = emitter.enabled ? 1 : 0; break;
                    case "enabled=": emitter.enabled = true; break;
                    case "minSize": f = emitter.minSize; break;
                    case "minSize=": emitter.minSize = 1f; break;
                    case "maxEnergy": f = emitter.maxEnergy; break;
                    case "maxEnergy=": emitter.maxEnergy = 1f; break;
                    case "angularVelocity": f = emitter.angularVelocity; break;
                    case "angularVelocity=": emitter.angularVelocity = 1f; break;
                    case "worldVelocity": f = emitter.worldVelocity.x; break;
                    case "worldVelocity=": emitter.worldVelocity = V(1, 1, 1); break;
                    case "useWorldSpace": f = emitter.useWorldSpace ? 1 : 0; break;
                    case "useWorldSpace=": emitter.useWorldSpace = true; break;
                    case "particles": f = emitter.particles.Length; break;
                    case "particles=": emitter.particles = new Particle[1]; break;
                    case "particleCount": f = emitter.particleCount; break;
                    case "ClearParticles": emitter.ClearParticles(); break;
                    case "Emit(int)": emitter.Emit(1); break;
                    case "Emit(0)": emitter.Emit(0); break;
                    case "Emit(args)": emitter.Emit(V(0, 0, 0), V(0, 0, 0), 1f, 1f, new Color(1, 1, 1, 1)); break;
                    case "Simulate": emitter.Simulate(0.1f); break;
                    case "doesAnimateColor": f = animator.doesAnimateColor ? 1 : 0; break;
                    case "doesAnimateColor=": animator.doesAnimateColor = true; break;
                    case "force": f = animator.force.x; break;
                    case "force=": animator.force = V(1, 1, 1); break;
                    case "damping": f = animator.damping; break;
                    case "damping=": animator.damping = 1f; break;
                    case "autodestruct": f = animator.autodestruct ? 1 : 0; break;
                    case "autodestruct=": animator.autodestruct = true; break;
                    case "colorAnimation": f = animator.colorAnimation.Length; break;
                    case "colorAnimation=": animator.colorAnimation = new Color[5]; break;
                    case "colorAnimation=4": animator.colorAnimation = new Color[4]; break;
                    case "colorAnimation=null": animator.colorAnimation = null; break;
                    case "particleRenderMode": f = (int)renderer.particleRenderMode; break;
                    case "particleRenderMode=": renderer.particleRenderMode = ParticleRenderMode.Billboard; break;
                    case "maxParticleSize": f = renderer.maxParticleSize; break;
                    case "maxParticleSize=": renderer.maxParticleSize = 1f; break;
                    case "uvAnimationXTile": f = renderer.uvAnimationXTile; break;
                    case "uvAnimationXTile=": renderer.uvAnimationXTile = 2; break;
                    case "uvAnimationCycles": f = renderer.uvAnimationCycles; break;
                    case "uvAnimationCycles=": renderer.uvAnimationCycles = 2f; break;
                    case "uvTiles": f = renderer.uvTiles.Length; break;
                    case "uvTiles=": renderer.uvTiles = new Rect[1]; break;
                    case "uvTiles=null": renderer.uvTiles = null; break;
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
    }
}
