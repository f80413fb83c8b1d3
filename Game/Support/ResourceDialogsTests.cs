using NUnit.Framework;

[TestFixture]
public class ResourceDialogsTests
{
    [Test]
    public void AnswersRunOneHandlerOnce()
    {
        int closed = 0, yes = 0, no = 0;
        int openBefore = ResourceDialogs.OpenCount;
        ResourceDialogs.Dialog message = ResourceDialogs.ShowMessageByKey("no_such_key_here", () => closed++, false);
        ResourceDialogs.Dialog confirm = ResourceDialogs.ShowConfirm("Move it?", () => yes++, () => no++, false);
        Assert.AreEqual("no_such_key_here", message.Text);
        Assert.AreEqual(ResourceDialogs.Kind.Confirm, confirm.Kind);
        Assert.AreSame(confirm, ResourceDialogs.LatestOpen());
        Assert.AreEqual(openBefore + 2, ResourceDialogs.OpenCount);

        confirm.Answer(false);
        confirm.Answer(true);
        message.Close();
        message.Close();
        Assert.AreEqual(new[] { 1, 0, 1 }, new[] { closed, yes, no });
        Assert.AreEqual(openBefore, ResourceDialogs.OpenCount);
        Assert.AreSame(message, ResourceDialogs.Shown[ResourceDialogs.Shown.Count - 2]);
    }
}
