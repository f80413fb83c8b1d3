/*
 * Finds the GL ES programs in a shader's text and has glslangValidator compile and link each one.
 * A small scanner walks the text once, counting lines, sub-shaders and passes, and cuts out the
 * marked strings. Each program is then written as two stage files into a temporary folder, the
 * compiler runs on both, and its output is searched for the first error. Line numbers are kept
 * true at each step, so that a line in the compiler's message can be added to the program's first
 * line to give a line of the shader file.
 */
#include "Tools/DataBuilder/GlslCheck.h"
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include "Tools/DataBuilder/FieldsFromJson.h"

// Handed to the child, so that the compiler runs in the builder's own environment.
extern char** environ;

namespace GlslCheck
{
    namespace
    {
        const char* const kCompiler = "glslangValidator";

        bool IsWordCharacter(char c) { return std::isalnum((unsigned char)c) || c == '_'; }

        std::vector<std::string> Lines(const std::string& text)
        {
            std::vector<std::string> lines;
            std::string line;
            std::istringstream in(text);
            while (std::getline(in, line))
            {
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                lines.push_back(line);
            }
            // getline reports no line after a final newline. Adding the empty one makes "a\nb\n"
            // three lines, so that the count is the number of newlines plus one.
            if (!text.empty() && text.back() == '\n')
                lines.push_back(std::string());
            return lines;
        }

        bool StartsWith(const std::string& text, const char* prefix) { return text.compare(0, strlen(prefix), prefix) == 0; }

        std::string Trimmed(const std::string& text)
        {
            size_t begin = 0, end = text.size();
            while (begin < end && std::isspace((unsigned char)text[begin]))
                ++begin;
            while (end > begin && std::isspace((unsigned char)text[end - 1]))
                --end;
            return text.substr(begin, end - begin);
        }

        // What a run of the compiler gave. ran is false when it could not be started or did not
        // exit by itself; status is its exit code and counts only when ran is true. text is
        // standard output and standard error together.
        struct Output
        {
            bool ran = false;
            int status = 0;
            std::string text;
        };

        // The compiler's arguments go to it as they are: no shell reads them.
        Output Run(const std::vector<std::string>& arguments)
        {
            Output output;
            int pipes[2];
            if (pipe(pipes) != 0)
                return output;
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            // Both output streams go into the one pipe, so messages arrive in the order in which
            // they were written, whichever stream they used.
            posix_spawn_file_actions_adddup2(&actions, pipes[1], 1);
            posix_spawn_file_actions_adddup2(&actions, pipes[1], 2);
            posix_spawn_file_actions_addclose(&actions, pipes[0]);
            posix_spawn_file_actions_addclose(&actions, pipes[1]);
            std::vector<char*> argv;
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            // posix_spawnp finds the end of the arguments by this null. The other pointers lead
            // into the strings of arguments, which outlive the call.
            argv.push_back(nullptr);
            pid_t child = 0;
            const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
            posix_spawn_file_actions_destroy(&actions);
            // The parent's copy of the writing end has to go before the loop below: while it is
            // open, read would not report the end of the output, even after the child has exited.
            close(pipes[1]);
            if (spawned != 0)
            {
                close(pipes[0]);
                return output;
            }
            char buffer[4096];
            ssize_t count;
            // Read to the end before waiting for the child: one that fills the pipe would stand
            // still until somebody reads, and waitpid would not return. A read broken off by a
            // signal is repeated; another error ends the loop with the text so far.
            while ((count = read(pipes[0], buffer, sizeof(buffer))) != 0)
            {
                if (count < 0 && errno == EINTR)
                    continue;
                if (count < 0)
                    break;
                output.text.append(buffer, (size_t)count);
            }
            close(pipes[0]);
            int status = 0;
            while (waitpid(child, &status, 0) < 0 && errno == EINTR)
            {
            }
            output.ran = WIFEXITED(status);
            output.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return output;
        }

        // A folder of its own for the two stage files, removed with them.
        struct StageFolder
        {
            std::string path;
            StageFolder()
            {
                // A relative TMPDIR is passed over for /tmp. mkdtemp replaces the six X in place,
                // so pattern holds the folder's real name afterwards; on failure path stays empty,
                // which CheckProgram tests.
                const char* base = std::getenv("TMPDIR");
                std::string pattern = std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/duroz-glsl-XXXXXX";
                if (mkdtemp(&pattern[0]) != nullptr)
                    path = pattern;
            }
            ~StageFolder()
            {
                // The error code keeps remove_all from throwing: this destructor also runs while a
                // ContentError is on its way up, and a second exception then would end the
                // program.
                std::error_code ignored;
                if (!path.empty())
                    std::filesystem::remove_all(path, ignored);
            }
        };

        std::string Where(const std::string& shown, const Program& program, int shaderLine)
        {
            return "'" + shown + "' line " + std::to_string(shaderLine) + ": SubShader " + std::to_string(program.subShader) + ", pass " +
                   std::to_string(program.pass) + ", GL ES " + (program.api == 3 ? "3.0" : "2.0");
        }

        // "ERROR: FILE:7: 'colour' : undeclared identifier" (FILE a stage's file, or the string
        // number) into the stage, 7 and the message; false for an error without a line (a link
        // error).
        bool SplitCompileError(const std::string& line, const std::string& vertex, const std::string& fragment, const char*& stage, int& number,
                               std::string& message)
        {
            // The caller has seen "ERROR: ", whose 7 characters go first. A leading file name is
            // removed as a whole, so that colons within the path are not taken for the one before
            // the line number.
            std::string rest = line.substr(7);
            if (StartsWith(rest, (vertex + ":").c_str()))
            {
                stage = " vertex";
                rest = rest.substr(vertex.size());
            }
            else if (StartsWith(rest, (fragment + ":").c_str()))
            {
                stage = " fragment";
                rest = rest.substr(fragment.size());
            }
            else
            {
                // The string-number form, such as "0:7: message", does not tell the stage: stage
                // keeps what the caller last set. Text that does not begin with a digit, as in a
                // link error, is no such form.
                const size_t digits = rest.find_first_not_of("0123456789");
                if (digits == 0 || digits == std::string::npos)
                    return false;
                rest = rest.substr(digits);
            }
            if (rest.empty() || rest[0] != ':')
                return false;
            const size_t colon = rest.find(':', 1);
            if (colon == std::string::npos)
                return false;
            const std::string lineText = rest.substr(1, colon - 1);
            // Nine digits at most keep the number within an int for atoi.
            if (lineText.empty() || lineText.size() > 9 || lineText.find_first_not_of("0123456789") != std::string::npos)
                return false;
            number = std::atoi(lineText.c_str());
            message = Trimmed(rest.substr(colon + 1));
            return true;
        }

        void CheckProgram(const Program& program, const std::string& shown, const std::string& jsonPath)
        {
            // Declared before all else that needs it, so the folder outlives the compiler's run
            // and goes away on return and on a throw alike.
            StageFolder folder;
            if (folder.path.empty())
                throw ContentError(jsonPath, "'" + shown + "': no temporary folder for checking its GLSL programs");
            const std::string vertex = folder.path + "/program.vert";
            const std::string fragment = folder.path + "/program.frag";
            {
                // The inner blocks close each file, which writes out its buffered text, before the
                // compiler opens it.
                std::ofstream out(vertex, std::ios::binary);
                out << StageText(program, false);
            }
            {
                std::ofstream out(fragment, std::ios::binary);
                out << StageText(program, true);
            }
            // With -l the two stages are linked as well as compiled, which finds a varying that
            // they declare differently.
            const Output output = Run({ kCompiler, "-l", vertex, fragment });
            if (!output.ran)
                throw ContentError(jsonPath, "'" + shown + "': its GLSL programs are checked with " + kCompiler +
                                                 " (Debian's glslang-tools, which scripts/install-deps installs), and it could not be run");
            if (output.status == 0)
                return;
            const std::vector<std::string> lines = Lines(output.text);
            const char* stage = "";
            for (size_t i = 0; i < lines.size(); ++i)
            {
                const std::string& line = lines[i];
                // A line that is just a file's name tells which stage the messages after it belong
                // to.
                if (line == vertex)
                    stage = " vertex";
                else if (line == fragment)
                    stage = " fragment";
                if (!StartsWith(line, "ERROR: "))
                    continue;
                int number = 0;
                std::string message;
                if (SplitCompileError(line, vertex, fragment, stage, number, message))
                    throw ContentError(jsonPath, Where(shown, program, program.line + number - 1) + std::string(stage) + " program line " +
                                                     std::to_string(number) + ": " + message);
                // A link error: its details follow on indented lines.
                message = Trimmed(line.substr(7));
                for (size_t more = i + 1; more < lines.size() && !lines[more].empty() && std::isspace((unsigned char)lines[more][0]); ++more)
                    message += " " + Trimmed(lines[more]);
                throw ContentError(jsonPath, Where(shown, program, program.line) + " program: " + message);
            }
            // The compiler failed without an "ERROR: " line, so its whole output is shown with the
            // status.
            throw ContentError(jsonPath, Where(shown, program, program.line) + " program: " + kCompiler + " failed (status " +
                                             std::to_string(output.status) + "): " + Trimmed(output.text));
        }
    }

    // One pass over the text, by what stands at i: newline, comment, string, word or anything
    // else. Comments and strings are taken whole, so a "Pass" or a quote inside them is not
    // counted, while their newlines are. A comment or string that is not closed runs to the end of
    // the text.
    std::vector<Program> FindPrograms(const std::string& text)
    {
        std::vector<Program> programs;
        int line = 1;
        int subShader = 0;
        int pass = 0;
        size_t i = 0;
        const size_t size = text.size();
        while (i < size)
        {
            const char c = text[i];
            if (c == '\n')
            {
                ++line;
                ++i;
            }
            else if (c == '/' && i + 1 < size && text[i + 1] == '/')
            {
                while (i < size && text[i] != '\n')
                    ++i;
            }
            else if (c == '/' && i + 1 < size && text[i + 1] == '*')
            {
                i += 2;
                while (i < size && !(text[i] == '*' && i + 1 < size && text[i + 1] == '/'))
                {
                    if (text[i] == '\n')
                        ++line;
                    ++i;
                }
                i = i < size ? i + 2 : size;
            }
            else if (c == '"')
            {
                const size_t end = text.find('"', i + 1);
                const size_t stop = end == std::string::npos ? size : end;
                const std::string contents = text.substr(i + 1, stop - i - 1);
                // The longer marker is tried first, because "!!GLES" also begins "!!GLES3".
                const bool three = StartsWith(contents, "!!GLES3");
                if (three || StartsWith(contents, "!!GLES"))
                {
                    Program program;
                    program.api = three ? 3 : 2;
                    program.text = contents.substr(three ? 7 : 6);
                    // The line of the opening quote, since the newlines inside the string are
                    // added to the count afterwards.
                    program.line = line;
                    program.subShader = subShader;
                    program.pass = pass;
                    programs.push_back(program);
                }
                for (char k : contents)
                    line += k == '\n' ? 1 : 0;
                i = stop < size ? stop + 1 : size;
            }
            else if (IsWordCharacter(c))
            {
                size_t end = i;
                while (end < size && IsWordCharacter(text[end]))
                    ++end;
                // Whole words are compared, so "GrabPass" is no pass. Passes count anew in each
                // sub-shader.
                const std::string word = text.substr(i, end - i);
                if (word == "SubShader")
                {
                    ++subShader;
                    pass = 0;
                }
                else if (word == "Pass")
                    ++pass;
                i = end;
            }
            else
                ++i;
        }
        return programs;
    }

    std::string StageText(const Program& program, bool fragment)
    {
        const std::vector<std::string> lines = Lines(program.text);
        std::string text;
        size_t first = 0;
        // "#version" must come first; the stage's lines go after it.
        if (!lines.empty() && StartsWith(Trimmed(lines[0]), "#version"))
        {
            text = lines[0] + "\n";
            first = 1;
        }
        text += fragment ? "#define FRAGMENT 1\n" : "#define VERTEX 1\n";
        // As the device adds it: GLSL ES has no default float precision in fragment shaders.
        if (fragment)
            text += "precision mediump float;\n";
        // Undoes the shift from the lines added above. If the program's first line is "#version",
        // the next one printed is its second, and the directive says 2; otherwise it says 1.
        text += "#line " + std::to_string(first + 1) + "\n";
        for (size_t i = first; i < lines.size(); ++i)
            text += lines[i] + "\n";
        return text;
    }

    void Check(const std::string& shaderText, const std::string& shown, const std::string& jsonPath)
    {
        // Programs are checked in the order of the text, and the first error's exception leaves
        // the rest unchecked.
        for (const Program& program : FindPrograms(shaderText))
            CheckProgram(program, shown, jsonPath);
    }
}
