using System;

namespace RivizAdudiv
{
    // Data for tools that show a behaviour's fields; the player only keeps them. Order sorts
    // several attributes of one field.
    [AttributeUsage(AttributeTargets.Field, Inherited = true, AllowMultiple = false)]
    public abstract class InspectorAttribute : Attribute
    {
        public int order;
    }

    // A heading shown above the field.
    public sealed class LabelAttribute : InspectorAttribute
    {
        public readonly string text;

        public LabelAttribute(string text)
        {
            this.text = text;
        }
    }

    // A hint shown for the field.
    public sealed class HintAttribute : InspectorAttribute
    {
        public readonly string text;

        public HintAttribute(string text)
        {
            this.text = text;
        }
    }

    // A menu entry on the field that calls a method of the behaviour.
    public sealed class FieldMenuItemAttribute : InspectorAttribute
    {
        public readonly string menuItem;
        public readonly string function;

        public FieldMenuItemAttribute(string menuItem, string function)
        {
            this.menuItem = menuItem;
            this.function = function;
        }
    }

    // Space above the field.
    public sealed class GapAttribute : InspectorAttribute
    {
        public readonly float height;

        public GapAttribute(float height)
        {
            this.height = height;
        }
    }

    // The range a number field keeps to.
    public sealed class LimitsAttribute : InspectorAttribute
    {
        public readonly float min;
        public readonly float max;

        public LimitsAttribute(float min, float max)
        {
            this.min = min;
            this.max = max;
        }
    }

    // A text field of several lines.
    public sealed class LineCountAttribute : InspectorAttribute
    {
        public readonly int lines;

        public LineCountAttribute(int lines = 3)
        {
            this.lines = lines;
        }
    }

    // A text box that grows from its smallest to its largest number of lines.
    public sealed class TextBoxAttribute : InspectorAttribute
    {
        public readonly int minLines;
        public readonly int maxLines;

        public TextBoxAttribute(int minLines = 3, int maxLines = 3)
        {
            this.minLines = minLines;
            this.maxLines = maxLines;
        }
    }
}
