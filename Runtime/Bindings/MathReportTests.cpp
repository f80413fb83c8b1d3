/*
 * Runs a scripted behaviour that logs one line per math member, then checks that log from two
 * sides. RunReport plays the scene for a frame and turns the log into a map from label to value
 * text, which both tests start from after making their own recorder. The first test compares the
 * labels with the public methods that Mono reports for each math type, so it is about coverage and
 * not about values. The second looks up a table of labels and compares their values, either as
 * text or as numbers taken out of the text by NumbersIn. The label spelling is the contract
 * between the script and both tests: a changed suffix or member name breaks the lookup.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>
#include "Runtime/Bindings/ManagedMathTestFixture.h"

namespace
{
    // A behaviour in a scene that computes with every member of the math types and reports each
    // result in the log ("Type.member: value", "Type.member[2]" for a second overload,
    // "Type.member words" for a further case).
    class MathReportTest : public ManagedMathTest
    {
    protected:
        // The recorder comes in by reference because the tests go on using it afterwards, for
        // Describe in failure messages and for Count. Labels are map keys, so a label logged twice
        // keeps its last value and counts as one label.
        std::map<std::string, std::string> RunReport(LogEntryRecorder& log)
        {
            GameObject* holder = MakeGameObject();
            AddBehaviour(holder, MakeScript("MathReport"));
            // The entries are read straight after this single frame, so the behaviour has to
            // finish its report by the end of it. Work put off to a later frame would be absent
            // from the map.
            RunFrame();
            std::map<std::string, std::string> lines;
            for (const LogEntryRecorder::Entry& entry : log.Entries())
            {
                // The first ": " ends the label, and a later one stays in the value.
                // "Mathf.Abs[2]: OverflowException" gives the key "Mathf.Abs[2]" and the value
                // "OverflowException".
                const size_t colon = entry.message.find(": ");
                // The mode must match exactly, which keeps entries of other kinds out of the map.
                // The npos test is needed as well: npos + 2 wraps round to 1, so a message without
                // a separator would be stored whole as a label, with its own text from the second
                // character on as the value.
                if (entry.mode == kLogModeScriptingLog && colon != std::string::npos)
                    lines[entry.message.substr(0, colon)] = entry.message.substr(colon + 2);
            }
            return lines;
        }
    };

    // The numbers of a text, in order.
    std::vector<double> NumbersIn(const std::string& text)
    {
        // Stays empty for a text without numbers, such as an exception name. The caller compares
        // list sizes, so such a text fails there instead of passing with nothing compared.
        std::vector<double> numbers;
        const char* p = text.c_str();
        // Tries to read a number at each position and steps one character on when there is none,
        // so brackets, commas, tabs and line breaks all act as separators. "(1.2, 1.6, 0)" gives
        // 1.2, 1.6 and 0.
        while (*p != '\0')
        {
            char* end = nullptr;
            const double value = std::strtod(p, &end);
            // strtod skips leading blanks and also accepts forms such as "Infinity", so the first
            // character is checked too: a number has to start right here with a digit, a minus
            // sign or the N of "NaN". An unsigned "Infinity" is therefore passed over and yields
            // no number. The cast is there because isdigit is undefined for negative char values.
            if (end != p && (std::isdigit((unsigned char)*p) || *p == '-' || *p == 'N'))
            {
                numbers.push_back(value);
                // Continues behind the whole number, exponent included. Going on by one character
                // would read "1024" again as 24 and 4.
                p = end;
            }
            else
                p++;
        }
        return numbers;
    }

    // The overload count of each public method name of an engine class.
    std::map<std::string, int> PublicMethods(MonoClass* klass)
    {
        // A new name starts at 0 and gains one per overload, so a name with three public overloads
        // ends at 3.
        std::map<std::string, int> names;
        void* iterator = nullptr;
        // Mono keeps its position in the iterator, which must start as null, and returns null
        // after the last method. It lists the methods the class itself declares, without inherited
        // ones. Constructors appear as ".ctor", property accessors as "get_" and "set_" names and
        // operators as "op_" names, which is why the report's labels look like "Vector3..ctor[2]"
        // or "Color.get_linear".
        while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
        {
            uint32_t implementation = 0;
            // The access level is a number held in the masked bits, not one bit per level, so it
            // is masked out and compared as a whole. Testing for shared bits would let protected
            // methods through.
            if ((mono_method_get_flags(method, &implementation) & MONO_METHOD_ATTR_ACCESS_MASK) == MONO_METHOD_ATTR_PUBLIC)
                names[mono_method_get_name(method)]++;
        }
        return names;
    }
}

// Goes from the methods of each type to the labels, so a public method or overload added to one of
// these types fails here until the script reports it.
TEST_F(MathReportTest, TheBehaviourUsesEveryPublicMemberOfTheMathTypes)
{
    LogEntryRecorder log;
    const std::map<std::string, std::string> lines = RunReport(log);
    // Stops early when nothing was reported, with the log in the message, instead of giving one
    // failure for every method below.
    ASSERT_FALSE(lines.empty()) << log.Describe();
    std::map<std::string, int> reported;
    for (const auto& line : lines)
    {
        // A label with a space is a further case of a member already reported, like
        // "Vector2.get_Item out of range", and must not count as an overload. Cutting at the
        // bracket brings overloads together: "Mathf.Min" and "Mathf.Min[3]" both add to
        // "Mathf.Min". Without a bracket, find returns npos and substr keeps the whole label.
        if (line.first.find(' ') == std::string::npos)
            reported[line.first.substr(0, line.first.find('['))]++;
    }
    for (const char* type : { "Mathf", "Vector2", "Vector3", "Quaternion", "Color", "Color32", "Vector4", "Matrix4x4", "Rect", "Bounds", "Ray", "Ray2D", "Plane" })
    {
        MonoClass* klass = EngineClass(type);
        ASSERT_NE(nullptr, klass) << type;
        const std::map<std::string, int> methods = PublicMethods(klass);
        // Without a lower bound, a class that listed no methods would skip the loop below and pass
        // unchecked.
        EXPECT_GE(methods.size(), 4u) << type;
        for (const auto& method : methods)
        {
            const std::string label = std::string(type) + "." + method.first;
            // Indexing the map gives 0 for a label that was never reported, so a forgotten method
            // shows up as a count mismatch.
            EXPECT_EQ(method.second, reported[label]) << label << ": every overload once";
        }
    }
    // The count covers the whole run, so another case in the script that triggers this message
    // changes the expected number.
    EXPECT_EQ(1, log.Count("Look rotation viewing vector is zero", kLogModeLog)) << "the zero view's entry";
}

// Checks only the labels listed in the table. A reported label without a row is not compared here.
TEST_F(MathReportTest, TheReportedValuesAreTheStatedOnes)
{
    LogEntryRecorder log;
    const std::map<std::string, std::string> lines = RunReport(log);
    // A negative tolerance compares the text; otherwise its numbers, within the tolerance.
    const struct
    {
        // The full key as logged, including an overload index or a further-case suffix.
        const char* label;
        const char* expected;
        // Zero is not negative, so it selects the numeric comparison with exact equality. The
        // ToString rows use it to fix the numbers while leaving the layout between them open.
        // Results with NaN or Infinity need the text comparison: NaN is never near anything, and
        // NumbersIn leaves out an unsigned Infinity.
        double tolerance;
    } rows[] = {
        { "Mathf.Sqrt", "NaN", -1 },
        { "Mathf.Pow", "1024", -1 },
        { "Mathf.Log", "3", 1e-6 },
        { "Mathf.Round", "2", -1 },
        { "Mathf.CeilToInt", "2147483647", -1 },
        { "Mathf.FloorToInt", "0", -1 },
        { "Mathf.RoundToInt", "-2", -1 },
        { "Mathf.Abs[2]", "OverflowException", -1 },
        { "Mathf.Min", "1", -1 },
        { "Mathf.Min[3]", "-1", -1 },
        { "Mathf.Min[4]", "0", -1 },
        { "Mathf.Max[4]", "NullReferenceException", -1 },
        { "Mathf.Sign", "1", -1 },
        { "Mathf.Clamp", "10", -1 },
        { "Mathf.Clamp[2]", "0", -1 },
        { "Mathf.Approximately", "True", -1 },
        { "Mathf.Lerp", "10", -1 },
        { "Mathf.LerpAngle", "360", -1 },
        { "Mathf.MoveTowards", "-3", -1 },
        { "Mathf.MoveTowardsAngle", "355", -1 },
        { "Mathf.SmoothStep", "5", -1 },
        { "Mathf.Gamma", "-0.0625", -1 },
        { "Mathf.SmoothDamp[3]", "10 0", -1 },
        { "Mathf.Repeat", "2", -1 },
        { "Mathf.PingPong", "1", -1 },
        { "Mathf.InverseLerp", "0.75", -1 },
        { "Mathf.DeltaAngle", "-20", -1 },
        { "Mathf.ClosestPowerOfTwo", "1024", -1 },
        { "Mathf.NextPowerOfTwo", "32", -1 },
        { "Mathf.IsPowerOfTwo", "True", -1 },
        { "Mathf.GammaToLinearSpace", "0.21404", 1e-5 },
        { "Mathf.LinearToGammaSpace", "0.735361", 1e-6 },
        { "Mathf.PerlinNoise", "0.4653", 1e-4 },
        { "Vector2.set_Item", "(6, 4)", -1 },
        { "Vector2.get_Item out of range", "IndexOutOfRangeException", -1 },
        { "Vector2.op_Equality", "True", -1 },
        { "Vector2.op_Inequality", "False", -1 },
        { "Vector2.op_Implicit", "(1, 2, 0)", -1 },
        { "Vector2.op_Implicit[2]", "(1, 2)", -1 },
        { "Vector2.ClampMagnitude", "(3, 4)", -1 },
        { "Vector2.Normalize", "(0, 0)", -1 },
        { "Vector2.Angle", "180", -1 },
        { "Vector2.Lerp", "(6, 8)", -1 },
        { "Vector2.MoveTowards", "(0, 4)", -1 },
        { "Vector2.GetHashCode", "True", -1 },
        { "Vector2.Equals", "True", -1 },
        { "Vector2.ToString[2]", "(1.00, 2.00)", -1 },
        { "Vector3..ctor[2]", "(1, 2, 0)", -1 },
        { "Vector3.set_Item", "(3, 4, 12)", -1 },
        { "Vector3.get_Item out of range", "IndexOutOfRangeException", -1 },
        { "Vector3.op_Equality", "False", -1 },
        { "Vector3.op_Inequality", "False", -1 },
        { "Vector3.Cross", "(0, 0, 1)", -1 },
        { "Vector3.ClampMagnitude", "(1.2, 1.6, 0)", 1e-6 },
        { "Vector3.Normalize", "(0, 0, 0)", -1 },
        { "Vector3.Normalize[2]", "(1, 0, 0)", -1 },
        { "Vector3.Reflect", "(1, 1, 0)", -1 },
        { "Vector3.Project", "(0, 1, 0)", -1 },
        { "Vector3.Exclude", "(1, 0, 0)", -1 },
        { "Vector3.Angle", "90", 1e-4 },
        { "Vector3.AngleBetween", "1.5707964", 1e-7 },
        { "Vector3.Lerp", "(0, 0, 0)", -1 },
        { "Vector3.MoveTowards", "(3, 0, 0)", -1 },
        { "Vector3.SmoothDamp[3]", "(0, 0, 0) (1, 2, 3)", -1 },
        { "Vector3.Slerp", "(0, 2, 0)", 1e-6 },
        { "Vector3.RotateTowards", "(0, 1, 0)", 1e-6 },
        { "Vector3.OrthoNormalize", "(0, 1, 0) (1, 0, 0)", 1e-6 },
        { "Vector3.OrthoNormalize[2]", "(0, 0, 1)", 1e-6 },
        { "Vector3.GetHashCode", "True", -1 },
        { "Vector3.Equals", "True", -1 },
        { "Vector3.ToString", "(1.0, 2.0, 3.0)", -1 },
        { "Quaternion.set_Item", "(-1, 2, 3, 4)", -1 },
        { "Quaternion.get_Item out of range", "IndexOutOfRangeException", -1 },
        { "Quaternion.AngleAxis", "(0, 0.7071068, 0, 0.7071068)", 1e-7 },
        { "Quaternion.op_Multiply[2]", "(1, 0, 0)", 1e-6 },
        { "Quaternion.op_Equality", "False", -1 },
        { "Quaternion.op_Inequality", "True", -1 },
        { "Quaternion.Angle", "90", 1e-3 },
        { "Quaternion.get_eulerAngles", "(350, 0, 0)", 1e-3 },
        { "Quaternion.set_eulerAngles", "(1, 0, 0)", 1e-6 },
        { "Quaternion.Euler", "(0, -1, 0)", 1e-6 },
        { "Quaternion.Euler[2]", "(30, 60, 10)", 1e-3 },
        { "Quaternion.ToAngleAxis", "0 (1, 0, 0)", -1 },
        { "Quaternion.FromToRotation", "(0, 1, 0)", 1e-6 },
        { "Quaternion.SetFromToRotation", "(0, 1, 0)", 1e-6 },
        { "Quaternion.LookRotation", "(0, 0, 0, 1)", 1e-7 },
        { "Quaternion.LookRotation[2]", "(0, 1, 0)", 1e-6 },
        { "Quaternion.SetLookRotation", "(1, 0, 0)", 1e-6 },
        { "Quaternion.SetLookRotation[2]", "(0, 0, 0, 1)", -1 },
        { "Quaternion.Slerp", "(0, 0.7071068, 0, 0.7071068)", 1e-6 },
        { "Quaternion.UnclampedSlerp", "(0.70710678, 0, -0.70710678)", 1e-5 },
        { "Quaternion.Lerp", "(0, 0, 0, 1)", -1 },
        { "Quaternion.RotateTowards", "30", 1e-3 },
        { "Quaternion.Inverse", "(-1, -2, -3, 4)", -1 },
        { "Quaternion.EulerRotation", "(1, 0, 0)", 1e-6 },
        { "Quaternion.ToEuler", "(0, 1.5707964, 0)", 1e-6 },
        { "Quaternion.ToAxisAngle", "1.5707964 (0, 1, 0)", 1e-6 },
        { "Quaternion.AxisAngle", "(0, 0, 0, 1)", -1 },
        { "Quaternion.Set", "(0, 0, 0, 2)", -1 },
        { "Quaternion.GetHashCode", "True", -1 },
        { "Quaternion.Equals", "True", -1 },
        { "Color..ctor[2]", "(1, 0, 0, 1)", -1 },
        { "Color.get_yellow", "(1, 0.921568632, 0.0156862754, 1)", 1e-9 },
        { "Color.get_clear", "(0, 0, 0, 0)", -1 },
        { "Color.get_Item out of range", "IndexOutOfRangeException", -1 },
        { "Color.get_grayscale", "1", 1e-6 },
        { "Color.get_linear", "(0.214, 0.214, 0.214, 0.5)", 1e-3 },
        { "Color.Lerp", "(1, 1, 1, 1)", -1 },
        { "Color.RGBMultiplied", "(0.1, 0.2, 0.3, 1)", 1e-7 },
        { "Color.op_Addition", "(1, 1, 0, 2)", -1 },
        { "Color.op_Multiply[2]", "(2, 2, 2, 2)", -1 },
        { "Color.op_Equality", "False", -1 },
        { "Color.op_Inequality", "True", -1 },
        { "Color.op_Implicit", "True", -1 },
        { "Color.GetHashCode", "True", -1 },
        { "Color.Equals", "True", -1 },
        { "Color32.op_Implicit", "(255, 127, 0, 255)", -1 },
        { "Color32.op_Implicit[2]", "(1, 0, 0.2, 0.50196)", 1e-5 },
        { "Color32.Lerp", "(150, 0, 0, 0)", -1 },
        { "Color32.ToString", "RGBA(255, 0, 51, 128)", -1 },
        { "Color32.ToString[2]", "RGBA(FF, 00, 33, 80)", -1 },
        { "Vector4..ctor[3]", "(1, 2, 0, 0)", -1 },
        { "Vector4.get_Item out of range", "IndexOutOfRangeException", -1 },
        { "Vector4.op_Equality", "True", -1 },
        { "Vector4.op_Inequality", "False", -1 },
        { "Vector4.op_Implicit[3]", "(1, 2, 0, 0)", -1 },
        { "Vector4.Normalize", "(0, 0, 0, 0)", -1 },
        { "Vector4.Normalize[2]", "(0, 0.6, 0, 0.8)", 1e-7 },
        { "Vector4.Project", "(NaN, NaN, NaN, NaN)", -1 },
        { "Vector4.MoveTowards", "(0, 1.5, 0, 2)", -1 },
        { "Vector4.GetHashCode", "True", -1 },
        { "Vector4.Equals", "True", -1 },
        { "Matrix4x4.get_Item", "1", -1 },
        { "Matrix4x4.get_Item out of range", "IndexOutOfRangeException", -1 },
        { "Matrix4x4.GetColumn", "(1, 2, 3, 1)", -1 },
        { "Matrix4x4.GetRow", "(2, 0, 0, 1)", -1 },
        { "Matrix4x4.SetRow", "IndexOutOfRangeException", -1 },
        { "Matrix4x4.SetRow written", "7 8 9", -1 },
        { "Matrix4x4.Scale", "(2, 3, 4, 1)", -1 },
        { "Matrix4x4.TRS", "(3, 4, 5)", -1 },
        { "Matrix4x4.SetTRS", "(1, 0, 0)", 1e-6 },
        { "Matrix4x4.Inverse", "(1, 1, 1)", 1e-6 },
        { "Matrix4x4.get_inverse", "(0, 0, 0, 0) (0, 0, 0, 0) (0, 0, 0, 0) (0, 0, 0, 0)", -1 },
        { "Matrix4x4.Transpose", "(1, 2, 3, 1)", -1 },
        { "Matrix4x4.Invert", "False True", -1 },
        { "Matrix4x4.get_isIdentity", "False", -1 },
        { "Matrix4x4.Perspective", "1.7320508 1.7320508 -1 0", 1e-6 },
        { "Matrix4x4.Ortho", "(0.5, 0.5, -0.5)", 1e-7 },
        { "Matrix4x4.MultiplyPoint", "(Infinity, Infinity, Infinity)", -1 },
        { "Matrix4x4.MultiplyVector", "(2, 2, 2)", -1 },
        { "Matrix4x4.op_Multiply", "(3, 2, 3)", 1e-6 },
        { "Matrix4x4.op_Multiply[2]", "(2, 2, 2, 0)", -1 },
        { "Matrix4x4.op_Equality", "True", -1 },
        { "Matrix4x4.op_Inequality", "False", -1 },
        { "Matrix4x4.Equals", "False", -1 },
        { "Matrix4x4.GetHashCode", "True", -1 },
        { "Matrix4x4.ToString", "2 0 0 1 0 2 0 2 0 0 2 3 0 0 0 1", 0 },
        { "Matrix4x4.ToString[2]", "2 0 0 1 0 2 0 2 0 0 2 3 0 0 0 1", 0 },
        { "Rect.MinMaxRect", "(1, 2, 3, 6)", -1 },
        { "Rect.set_center", "(-5, -5, 10, 10)", -1 },
        { "Rect.set_xMin", "(4, 0, 6, 10)", -1 },
        { "Rect.set_xMax", "(0, 0, 4, 10)", -1 },
        { "Rect.set_yMin", "(0, 4, 10, 6)", -1 },
        { "Rect.set_min", "(2, 3, 8, 7)", -1 },
        { "Rect.set_max", "(0, 0, 2, 3)", -1 },
        { "Rect.Contains", "False", -1 },
        { "Rect.Contains[2]", "True", -1 },
        { "Rect.Contains[3]", "True", -1 },
        { "Rect.Overlaps", "False", -1 },
        { "Rect.Overlaps[2]", "True", -1 },
        { "Rect.NormalizedToPoint", "(5, 20)", -1 },
        { "Rect.PointToNormalized", "(0.5, 0)", -1 },
        { "Rect.op_Equality", "False", -1 },
        { "Rect.op_Inequality", "True", -1 },
        { "Rect.Equals", "True", -1 },
        { "Rect.GetHashCode", "True", -1 },
        { "Rect.ToString", "1 2 3 4", 0 },
        { "Rect.ToString[2]", "1 2 3 4", 0 },
        { "Bounds..ctor", "(0, 0, 0) (1, 2, 3)", -1 },
        { "Bounds.get_min", "(-1, -2, -3)", -1 },
        { "Bounds.set_min", "(-1, 0, 0) (2, 1, 1)", -1 },
        { "Bounds.set_max", "(0, 0, 0) (3, 1, 1)", -1 },
        { "Bounds.SetMinMax", "(0.5, 0.5, 0.5) (-0.5, -0.5, -0.5) (1, 1, 1)", -1 },
        { "Bounds.Encapsulate", "(2, 0, 0) (3, 2, 3)", -1 },
        { "Bounds.Encapsulate[2]", "(0, 1.25, 0) (1, 2.25, 1)", -1 },
        { "Bounds.Expand", "(0, 0, 0) (2, 3, 4)", -1 },
        { "Bounds.Expand[2]", "(0, 0, 0) (2, 2, 2)", -1 },
        { "Bounds.Intersects", "False", -1 },
        { "Bounds.Contains", "True", -1 },
        { "Bounds.SqrDistance", "8", -1 },
        { "Bounds.IntersectRay", "True", -1 },
        { "Bounds.IntersectRay[2]", "True -1", -1 },
        { "Bounds.op_Equality", "True", -1 },
        { "Bounds.op_Inequality", "False", -1 },
        { "Bounds.Equals", "True", -1 },
        { "Bounds.GetHashCode", "True", -1 },
        { "Bounds.ToString", "0 0 0 1 2 3", 0 },
        { "Ray..ctor", "(1, 2, 3) (0, 0, 1)", -1 },
        { "Ray.set_direction", "(0, 0, 0)", -1 },
        { "Ray.GetPoint", "(0, -2, 0)", -1 },
        { "Ray2D..ctor", "(1, 2) (0.6, 0.8)", 1e-7 },
        { "Ray2D.set_direction", "(0, 1)", -1 },
        { "Ray2D.GetPoint", "(0, 3)", -1 },
        { "Plane..ctor", "(0, 1, 0) -1", -1 },
        { "Plane..ctor[3]", "(0, 1, 0) 0", -1 },
        { "Plane.set_normal", "(0, 2, 0)", -1 },
        { "Plane.SetNormalAndPosition", "(0, 0, -1) 2", -1 },
        { "Plane.Set3Points", "(0, -1, 0) 0", -1 },
        { "Plane.GetDistanceToPoint", "0", -1 },
        { "Plane.GetSide", "False", -1 },
        { "Plane.SameSide", "True", -1 },
        { "Plane.Raycast", "False -2", -1 },
    };
    for (const auto& row : rows)
    {
        const auto found = lines.find(row.label);
        // Ends the test at the first missing label, because the lines below read through the
        // iterator. Later rows are then not checked.
        ASSERT_NE(lines.end(), found) << row.label << " not reported\n" << log.Describe();
        if (row.tolerance < 0)
        {
            // One side is a std::string, so this compares characters and not pointers. Spacing and
            // the number of printed digits count: "1.0" does not match "1".
            EXPECT_EQ(row.expected, found->second) << row.label;
            continue;
        }
        const std::vector<double> expected = NumbersIn(row.expected), actual = NumbersIn(found->second);
        // Has to hold before the loop, which indexes both lists by the expected size.
        ASSERT_EQ(expected.size(), actual.size()) << row.label << ": " << found->second;
        // The tolerance applies to each number separately and is absolute. For
        // "Mathf.GammaToLinearSpace", 0.21404 within 1e-5 accepts 0.214041 and rejects 0.21406.
        for (size_t i = 0; i < expected.size(); i++)
            EXPECT_NEAR(expected[i], actual[i], row.tolerance) << row.label << ": " << found->second;
    }
}
