// The form builder, the URL transcoder, header parsing and escaping as behaviour code sees
// them: managed code of the engine assembly, with the random generator of the engine behind the
// form boundary.
#include <gtest/gtest.h>
#include <regex>
#include "Runtime/Mono/MonoTestFixture.h"
#include "Tests/Support/ManagedArrays.h"
#include "Tests/Support/ReferenceModel.h"

namespace
{
    // Each helper calls a static method of the managed WebCalls class and turns its answer into a
    // std::string, so the tests compare plain text. Object arguments go into the array as the
    // object pointer itself, while a value type such as the seed goes in as the address of the
    // value.
    class WebFormTest : public HostedRuntimeTest
    {
    protected:
        // mono_string_new reads UTF-8 up to the first zero byte. Arbitrary bytes therefore travel
        // through ManagedByteArray instead.
        static MonoString* String(const std::string& text) { return mono_string_new(mono_domain_get(), text.c_str()); }

        static std::string UrlEncodedForm(const std::vector<std::string>& names, const std::vector<std::string>& values)
        {
            void* arguments[] = { ManagedStringArray(names), ManagedStringArray(values) };
            return ToText(CallTestStatic("WebCalls", "UrlEncodedForm", arguments, 2));
        }

        // Body and header of a form with one text field and one binary field.
        static std::pair<std::string, std::string> Multipart(const std::string& textName, const std::string& binary,
                                                             const char* fileName = nullptr)
        {
            void* arguments[] = { String(textName), String("v"), String("blob"), ManagedByteArray(binary),
                                  fileName != nullptr ? String(fileName) : nullptr };
            const std::string answer = ManagedBytes(CallTestStatic("WebCalls", "MultipartForm", arguments, 5));
            // The answer is body, bar, header. The search runs from the end because the binary
            // field may itself contain a bar, while the expected header has none.
            const size_t bar = answer.rfind('|');
            return { answer.substr(0, bar), answer.substr(bar + 1) };
        }

        static std::string Transcode(const char* method, const std::string& bytes)
        {
            void* arguments[] = { ManagedByteArray(bytes) };
            return ToText(CallTestStatic("WebCalls", method, arguments, 1));
        }

        static std::string ParseHeaders(const char* text)
        {
            void* arguments[] = { text != nullptr ? String(text) : nullptr };
            return ToText(CallTestStatic("WebCalls", "ParseHeaders", arguments, 1));
        }
    };

    // The array also holds a terminating zero, so the tests pass the length 8 explicitly to get
    // only the signature bytes.
    const char kPngSignature[] = "\x89PNG\r\n\x1a\n";
}

TEST_F(WebFormTest, TextFieldsMakeAnUrlEncodedBody)
{
    // The bar separates body from content type. In "1%262" the escape is %26 for the ampersand,
    // followed by the literal 2.
    EXPECT_EQ("a=x+y&b=1%262|application/x-www-form-urlencoded", UrlEncodedForm({ "a", "b" }, { "x y", "1&2" }));
    EXPECT_EQ("n%3d=%2b%25%2f|application/x-www-form-urlencoded", UrlEncodedForm({ "n=" }, { "+%/" }));
    EXPECT_EQ("|application/x-www-form-urlencoded", UrlEncodedForm({}, {}));
}

TEST_F(WebFormTest, OneBinaryFieldMakesTheWholeFormMultipart)
{
    // The data is exactly the 8 signature bytes, which still counts as plain binary: the part
    // below is application/octet-stream with the default name blob.dat.
    const auto [body, header] = Multipart("text", std::string(kPngSignature, 8));
    std::smatch match;
    // The boundary differs from run to run, so it is taken from the header and then used to build
    // the expected body. The assertion has to stop the test on a mismatch, as match[1] would hold
    // nothing useful.
    ASSERT_TRUE(std::regex_match(header, match, std::regex("multipart/form-data; boundary=\"([0-9A-Za-z]{40})\""))) << header;
    const std::string boundary = match[1];
    // Every delimiter starts with its own line break, even the first one, and only the closing one
    // has two more dashes after the boundary.
    const std::string expected =
        "\r\n--" + boundary + "\r\n" +
        "Content-Type: text/plain; charset=\"utf-8\"\r\n" +
        "Content-Disposition: form-data; name=\"text\"\r\n\r\nv" +
        "\r\n--" + boundary + "\r\n" +
        "Content-Type: application/octet-stream\r\n" +
        "Content-Disposition: form-data; name=\"blob\"; filename=\"blob.dat\"\r\n\r\n" + std::string(kPngSignature, 8) +
        "\r\n--" + boundary + "--\r\n";
    EXPECT_EQ(expected, body);
}

TEST_F(WebFormTest, PngDataLongerThanItsSignatureIsAnImage)
{
    // One byte beyond the signature is enough to switch the part to image/png and the default name
    // to blob.png.
    const auto [body, header] = Multipart("text", std::string(kPngSignature, 8) + "x");
    EXPECT_NE(std::string::npos, body.find("Content-Type: image/png\r\nContent-Disposition: form-data; name=\"blob\"; filename=\"blob.png\"\r\n")) << body;
    // A name given by the caller is kept as it is; no extension is added for the detected image
    // type.
    const auto named = Multipart("text", std::string(kPngSignature, 8) + "x", "picture");
    EXPECT_NE(std::string::npos, named.first.find("name=\"blob\"; filename=\"picture\"\r\n")) << named.first;
}

TEST_F(WebFormTest, NamesBeyondPrintableAsciiGoAsEncodedWords)
{
    // Each UTF-8 byte is escaped on its own, so one accented letter becomes =C3=A9, and the space
    // becomes an underscore.
    EXPECT_NE(std::string::npos, Multipart("\xc3\xa9t\xc3\xa9 x", "1").first.find("name=\"=?utf-8?Q?=C3=A9t=C3=A9_x?=\"\r\n"));
    // This name is pure ASCII, but "=?" is how an encoded word begins, so it must be encoded to be
    // read back literally.
    EXPECT_NE(std::string::npos, Multipart("a=?b", "1").first.find("name=\"=?utf-8?Q?a=3D=3Fb?=\"\r\n"));
    EXPECT_NE(std::string::npos, Multipart("plain name", "1").first.find("name=\"plain name\"\r\n"));
}

// A quote (or a backslash) in a name cannot end the quoted text and add a parameter or header.
TEST_F(WebFormTest, NamesWithAQuoteGoAsEncodedWords)
{
    const std::string forged = Multipart("field\"; name=\"forged", "1").first;
    EXPECT_NE(std::string::npos, forged.find("name=\"=?utf-8?Q?field=22;_name=3D=22forged?=\"\r\n")) << forged;
    // The raw text must be absent as well, since finding the encoded name alone would not rule out
    // a second, unescaped copy.
    EXPECT_EQ(std::string::npos, forged.find("name=\"forged")) << forged;
    const std::string file = Multipart("text", "1", "a\"\r\nX-Injected: 1").first;
    EXPECT_NE(std::string::npos, file.find("filename=\"=?utf-8?Q?a=22=0D=0AX-Injected=3A_1?=\"\r\n")) << file;
    // The backslash triggers the encoding but is itself written unchanged inside the encoded word.
    EXPECT_NE(std::string::npos, Multipart("a\\", "1").first.find("name=\"=?utf-8?Q?a\\?=\"\r\n"));
}

TEST_F(WebFormTest, AContentTypeWithALineBreakIsRefusedAndChangesNothing)
{
    // Covers a full line break, a lone line feed and a lone carriage return at the very end. The
    // content type after the exception is still the URL-encoded one, which shows that no binary
    // field was added.
    for (const char* type : { "text/plain\r\nX-Injected: 1", "a\nb", "a\r" })
    {
        void* arguments[] = { String(type) };
        EXPECT_EQ("ArgumentException, application/x-www-form-urlencoded", ToText(CallTestStatic("WebCalls", "BinaryWithType", arguments, 1))) << type;
    }
    void* plain[] = { String("text/csv; charset=\"utf-8\"") };
    EXPECT_EQ("added", ToText(CallTestStatic("WebCalls", "BinaryWithType", plain, 1)));
}

TEST_F(WebFormTest, TheBoundaryComesFromTheEngineGenerator)
{
    std::string script;
    // Asks the reference model for forty draws, one for each boundary character, joined by
    // semicolons without a trailing one.
    for (int i = 0; i < 40; i++)
        script += std::string(i > 0 ? ";" : "") + "int 48 110";
    for (int seed : { 0, 7, -123456 })
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::vector<std::string> draws = RunReferenceModel("random_reference.py", { std::to_string(seed), script });
        ASSERT_EQ(40u, draws.size()) << "the model did not run";
        std::string expected;
        for (const std::string& line : draws)
        {
            // Closes the gaps between digits, capitals and small letters in the character codes. A
            // draw of 57 stays '9', 58 becomes 65 'A', 83 becomes 90 'Z', 84 becomes 91 and then
            // 97 'a', and 109 ends at 122 'z'. The second test works on the already shifted value,
            // so the order matters.
            int c = std::stoi(line.substr(0, line.find(' ')));
            if (c > 57)
                c += 7;
            if (c > 90)
                c += 6;
            expected += char(c);
        }
        void* arguments[] = { &seed };
        EXPECT_EQ("multipart/form-data; boundary=\"" + expected + "\"", ToText(CallTestStatic("WebCalls", "Boundary", arguments, 1)));
    }
}

TEST_F(WebFormTest, TranscoderEscapesAndDecodes)
{
    // The two encoders differ in more than the escape sign: URL escapes use small hex digits and a
    // plus for a space, the quoted-printable ones capitals and an underscore.
    EXPECT_EQ("%ff%2f+a", Transcode("UrlEncode", "\xff/ a"));
    EXPECT_EQ("=FF=2F_a", Transcode("QpEncode", "\xff/ a"));
    // An escape cut off by the end of the text stays as it is, while a complete one with a bad
    // digit turns into a single question mark, even if only one digit is bad as in "%4G".
    const struct
    {
        const char* text;
        const char* decoded;
    } cases[] = { { "%4", "%4" }, { "%zz", "?" }, { "a+b", "a b" }, { "%41%62", "Ab" }, { "%4G", "?" }, { "%", "%" } };
    for (const auto& entry : cases)
    {
        void* arguments[] = { String(entry.text) };
        EXPECT_EQ(entry.decoded, ToText(CallTestStatic("WebCalls", "UrlDecode", arguments, 1))) << entry.text;
    }
    EXPECT_EQ("all", ToText(CallTestStatic("WebCalls", "RoundTrips", nullptr, 0)));
}

TEST_F(WebFormTest, HeaderTextIsParsedIntoUpperCaseNames)
{
    EXPECT_EQ("ArgumentException: input was null to ParseHTTPHeaderString", ParseHeaders(nullptr));
    // The value starts after the first ": ", so Y keeps "a: b". "Bad:x" has no space after the
    // colon and is dropped, and of the two X lines the later one wins.
    EXPECT_EQ("CONTENT-TYPE=text/html\nSTATUS=HTTP/1.1 200 OK\nX=c\nY=a: b",
              ParseHeaders("HTTP/1.1 200 OK\ncontent-type: text/html\nY: a: b\nBad:x\nX: 1\nX: c"));
    EXPECT_EQ("A=1", ParseHeaders("A: 1\r\nHTTP/1.1 200 OK\r\n")) << "only the first line can be the status";
    EXPECT_EQ("", ParseHeaders(""));
}

TEST_F(WebFormTest, HeaderNamesIgnoreTheCurrentCulture)
{
    // Turkish casing turns a small i into a dotted capital, so a culture-dependent upper-casing of
    // "location" would not match "LOCATION".
    void* arguments[] = { String("tr-TR"), String("location: /next\ncontent-type: text/plain; charset=utf-8"), String("LOCATION") };
    EXPECT_EQ("/next", ToText(CallTestStatic("WebCalls", "ParseHeadersUnderCulture", arguments, 3)));
}

TEST_F(WebFormTest, EscapingAndFlatteningEdges)
{
    EXPECT_EQ("escapeEmpty=[]\n"
              "escapeNullEncoding=null\n"
              "escapeNull=null\n"
              "escape=a+b%2f%26%c3%a9\n"
              "unescapeSame=True\n"
              "unescape=a b/\xc3\xa9\n"
              "unescapeNull=null\n"
              "flattenEmpty=strings[0]\n"
              "flattenNull=null\n"
              "flattenDictionaryNull=null",
              ToText(CallTestStatic("WebCalls", "Escaping", nullptr, 0)));
    // The enumeration order of a hash table is not the order of insertion, so no fixed text is
    // expected; the two halves of the answer are compared with each other.
    void* arguments[] = { ManagedStringArray({ "A", "B", "C" }), ManagedStringArray({ "1", "2", "3" }) };
    const std::string flattened = ToText(CallTestStatic("WebCalls", "FlattenTable", arguments, 2));
    const size_t bar = flattened.find('|');
    EXPECT_EQ(flattened.substr(bar + 1), flattened.substr(0, bar)) << "names and values in the table's own order";
}
