using NUnit.Framework;
using RivizAdudiv;

// The completion sequence's camera glide, frame by frame, apart from the scene.
[TestFixture]
public class CameraGlideTests
{
    [Test]
    public void EachFrameCoversATenthOfWhatIsLeftInThePlane()
    {
        bool done;
        Vector3 next = MapObjectCommandRunner.GlideStep(new Vector3(0f, 0f, -50f), new Vector3(100f, -40f, 999f), out done);
        Assert.IsFalse(done);
        Assert.AreEqual(10f, next.x, 1e-4f);
        Assert.AreEqual(-4f, next.y, 1e-4f);
        // The camera keeps its depth.
        Assert.AreEqual(-50f, next.z);
    }

    [Test]
    public void TheGlideEndsOnTheFirstStepShorterThanTheEndDistance()
    {
        Vector3 goal = new Vector3(300f, 200f, 0f);
        Vector3 p = Vector3.zero;
        bool done = false;
        int frames = 0;
        float lastStep = float.MaxValue;
        while (!done && frames < 1000)
        {
            Vector3 before = p;
            p = MapObjectCommandRunner.GlideStep(p, goal, out done);
            lastStep = (p - before).magnitude;
            frames++;
        }
        Assert.IsTrue(done);
        Assert.Less(lastStep, 0.01f);
        // The step before the last was still long enough to go on.
        Assert.GreaterOrEqual(lastStep / 0.9f, 0.01f * 0.999f);
        Assert.Less((goal - p).magnitude, 0.1f);
        // 360 units shrink by 0.9 a frame to below 0.1: about 100 frames, not 1000.
        Assert.Less(frames, 120);
    }

    [Test]
    public void AtTheGoalTheGlideEndsAtOnce()
    {
        bool done;
        Vector3 goal = new Vector3(5f, 6f, 0f);
        Vector3 p = MapObjectCommandRunner.GlideStep(goal, goal, out done);
        Assert.IsTrue(done);
        Assert.AreEqual(goal, p);
    }
}
