using System;
using System.Collections;
using RivizAdudiv;

namespace DurozTests
{
    // Every lifecycle call, recorded by name.
    public class LifecycleRecorder : MonoBehaviour
    {
        void Awake() { Recorder.Record("Awake"); }
        void OnEnable() { Recorder.Record("OnEnable"); }
        void Start() { Recorder.Record("Start"); }
        void Update() { Recorder.Record("Update"); }
        void FixedUpdate() { Recorder.Record("FixedUpdate"); }
        void LateUpdate() { Recorder.Record("LateUpdate"); }
        void OnDisable() { Recorder.Record("OnDisable"); }
        void OnDestroy() { Recorder.Record("OnDestroy"); }
    }

    // The rendering and GUI passes, each after the pending Start.
    public class RenderAndGUI : MonoBehaviour
    {
        void Start() { Recorder.Record("Start"); }
        void OnRenderObject() { Recorder.Record("OnRenderObject"); }
        void OnGUI() { Recorder.Record("OnGUI"); }
        void OnRenderImage(RenderTexture source, RenderTexture destination) { Recorder.Record("OnRenderImage(" + (source == null ? "null" : "texture") + ")"); }
    }

    public class AwakeThrows : MonoBehaviour
    {
        void Awake()
        {
            Recorder.Record("Awake");
            throw new InvalidOperationException("awake failed");
        }
        void OnEnable() { Recorder.Record("OnEnable"); }
        void Start() { Recorder.Record("Start"); }
        void Update() { Recorder.Record("Update"); }
        void OnDisable() { Recorder.Record("OnDisable"); }
        void OnDestroy() { Recorder.Record("OnDestroy"); }
    }

    public class MainAndStart : MonoBehaviour
    {
        void Main() { Recorder.Record("Main"); }
        void Start() { Recorder.Record("Start"); }
        void Update() { Recorder.Record("Update"); }
    }

    // Runs only its constructor and Update, with its own label.
    public class TaggedUpdate : MonoBehaviour
    {
        public string label = "";

        void Update() { Recorder.Record("Update " + label); }
    }

    // Records, then throws, at every Update.
    public class UpdateThrows : MonoBehaviour
    {
        void Update()
        {
            Recorder.Record("UpdateThrows");
            throw new InvalidOperationException("thrown by Update"); // throw site: UpdateThrows
        }
    }

    public class UpdateDestroysItselfAndThrows : MonoBehaviour
    {
        void Update()
        {
            DestroyImmediate(gameObject);
            throw new InvalidOperationException("thrown after the destroy");
        }
    }

    // A static of the domain the Update runs in: a fresh domain counts from 1 again.
    public class CountedUpdate : MonoBehaviour
    {
        static int s_Counted;

        void Update()
        {
            s_Counted++;
            Recorder.Record("update:" + s_Counted);
        }
    }

    public class ConstructorRecorderBehaviour : MonoBehaviour
    {
        public ConstructorRecorderBehaviour() { Recorder.Record("ctor"); }
    }

    public class Foo : MonoBehaviour
    {
        IEnumerator Update()
        {
            yield break;
        }
    }

    public class CoroutineStart : MonoBehaviour
    {
        IEnumerator Start()
        {
            Recorder.Record("Start body");
            yield break;
        }
        void Update() { Recorder.Record("Update"); }
    }

    public class ParameterisedUpdate : MonoBehaviour
    {
        void Update(int frame) { }
    }

    public class ParameterisedStart : MonoBehaviour
    {
        void Start(int frame) { }
    }

    public class CoroutineAwake : MonoBehaviour
    {
        IEnumerator Awake()
        {
            yield break;
        }
    }

    // The engine assembly has no physics classes; this one maps to the engine's Collider by name.
    public class Collider : Component
    {
    }

    public class CollisionWithCollider : MonoBehaviour
    {
        void OnCollisionEnter(Collider other) { }
    }

    public class CollisionWithObject : MonoBehaviour
    {
        void OnCollisionEnter(object other) { }
    }

    public class TriggerWithComponent : MonoBehaviour
    {
        void OnTriggerEnter(Component other) { }
    }

    public class TriggerWithCollider : MonoBehaviour
    {
        void OnTriggerEnter(Collider other) { }
    }

    public class TriggerWithCamera : MonoBehaviour
    {
        void OnTriggerEnter(Camera other) { }
    }

    public class PauseWithBool : MonoBehaviour
    {
        void OnApplicationPause(bool paused) { }
    }

    public class PauseWithInt : MonoBehaviour
    {
        void OnApplicationPause(int paused) { }
    }

    public class JointBreakWithFloat : MonoBehaviour
    {
        void OnJointBreak(float force) { }
    }

    public class VisibleWithParameter : MonoBehaviour
    {
        void OnBecameVisible(int camera) { }
    }

    public class QuitWithTwoParameters : MonoBehaviour
    {
        void OnApplicationQuit(int a, int b) { }
    }

    public class RenderImageWithTextures : MonoBehaviour
    {
        void OnRenderImage(Texture source, Texture destination) { }
    }

    public class RenderImageWithOneTexture : MonoBehaviour
    {
        void OnRenderImage(RenderTexture source) { }
    }

    public class RenderImageWithCameras : MonoBehaviour
    {
        void OnRenderImage(Camera source, Camera destination) { }
    }

    public class SerializeNetworkViewWithout : MonoBehaviour
    {
        void OnSerializeNetworkView() { }
    }

    public class BaseUpdate : MonoBehaviour
    {
        void Update() { Recorder.Record("BaseUpdate.Update"); }
        void LateUpdate() { Recorder.Record("BaseUpdate.LateUpdate"); }
    }

    public class DerivedUpdate : BaseUpdate
    {
        void Update() { Recorder.Record("DerivedUpdate.Update"); }
    }

    public class StaticUpdate : MonoBehaviour
    {
        static void Update() { Recorder.Record("StaticUpdate.Update"); }
    }

    public abstract class AbstractBehaviour : MonoBehaviour
    {
    }

    public class GenericBehaviour<T> : MonoBehaviour
    {
    }

    public class SettingsAsset : ScriptableObject
    {
        void Awake() { Recorder.Record("Awake"); }
        void OnEnable() { Recorder.Record("OnEnable"); }
        void OnDisable() { Recorder.Record("OnDisable"); }
        void OnDestroy() { Recorder.Record("OnDestroy"); }
    }
}
