// The content's C# assemblies, compiled with mcs into the staging folder, and the managed
// runtime that loads them as the player does.
#include <nlohmann/json.hpp>
#include "Tools/DataBuilder/ContentBuilderInternal.h"
#include <spawn.h>
#include <sys/wait.h>
#include <algorithm>
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingRuntime.h"
#include "Runtime/Player/Main/PlayerInitEngine.h"
#include "Runtime/Objects/GameManager.h"

// Handed to posix_spawnp, so the compiler runs with this process's environment.
extern char** environ;

namespace ContentBuilderInternal
{
    const char* const kEngineAssembly = "RivizAdudiv.dll";
    const LocalIdentifierInFileType kMonoManagerID = PlayerDataBuilder::kMonoManagerID;

    // The assemblies of the engine's Managed folder that a "references" list names (the
    // game's UI toolkit, for one): the player loads them too, and scenes may name their
    // behaviours.
    std::vector<fs::path> Builder::EngineReferences(const json& owner, const std::string& path, const fs::path& engineManaged)
    {
        // Besides returning the paths for the compiler, this adds the names to m_Assemblies, which
        // LoadAssemblies reads later. An owner without the list gives an empty result.
        std::vector<fs::path> files;
        json::const_iterator named = owner.find("references");
        if (named == owner.end())
            return files;
        if (!named->is_array())
            Fail(kContentFile, path + "/references", "value '" + named->dump() + "' is not an array");
        for (size_t r = 0; r < named->size(); r++)
        {
            const std::string referencePath = path + "/references/" + std::to_string(r);
            const std::string& referenced = NeedString((*named)[r], kContentFile, referencePath);
            const fs::path file = engineManaged / referenced;
            // Only the plain name of an existing file is taken, so a reference cannot lead out of
            // the Managed folder.
            if (referenced.find('/') != std::string::npos || referenced == ".." || !fs::is_regular_file(file))
                Fail(kContentFile, referencePath, "no assembly '" + referenced + "' in the engine's Managed folder");
            files.push_back(file);
            // Several assemblies may name the same reference. Each gets its path for compiling,
            // but the name is listed once so that it is loaded once.
            if (std::find(m_Assemblies.begin(), m_Assemblies.end(), referenced) == m_Assemblies.end())
                m_Assemblies.push_back(referenced);
        }
        return files;
    }

    // The content assemblies, compiled unless the data folder's copy is newer than every
    // source (mcs stamps each compile anew, so an unchanged assembly is kept as it was).
    void Builder::CompileAssemblies(const fs::path& engineManaged)
    {
        const fs::path managed = m_Staging / "Managed";
        const fs::path engine = engineManaged / kEngineAssembly;
        if (!fs::exists(engine))
            Fail(kContentFile, "", "no engine assembly at " + engine.string());

        json::const_iterator list = m_ContentDocument.find("assemblies");
        // File names the content makes itself; the copy loop at the end leaves them alone.
        std::vector<std::string> produced;
        // Outputs of the assemblies handled so far. Each compile sees just those before it, so the
        // list must name an assembly ahead of the ones that use it.
        std::vector<fs::path> references;
        if (list != m_ContentDocument.end())
        {
            if (!list->is_array())
                Fail(kContentFile, "/assemblies", "value '" + list->dump() + "' is not an array");
            for (size_t i = 0; i < list->size(); i++)
            {
                const std::string path = "/assemblies/" + std::to_string(i);
                const json& assembly = (*list)[i];
                if (!assembly.is_object())
                    Fail(kContentFile, path, "value '" + assembly.dump() + "' is not an object");
                const std::string& name = NeedString(Need(assembly, "name", kContentFile, path), kContentFile, path + "/name");
                // Five characters is the least that leaves something before ".dll". The engine
                // assembly's name is refused because the content's output would take its place.
                if (name.find('/') != std::string::npos || name.size() < 5 || name.compare(name.size() - 4, 4, ".dll") != 0 || name == kEngineAssembly)
                    Fail(kContentFile, path + "/name", "'" + name + "' is not an assembly file name");
                const json& folders = Need(assembly, "sources", kContentFile, path);
                if (!folders.is_array())
                    Fail(kContentFile, path + "/sources", "value '" + folders.dump() + "' is not an array");
                std::vector<fs::path> sources;
                for (size_t f = 0; f < folders.size(); f++)
                {
                    const std::string sourcePath = path + "/sources/" + std::to_string(f);
                    const fs::path folder = ContentPath(NeedString(folders[f], kContentFile, sourcePath), kContentFile, sourcePath);
                    if (!fs::is_directory(folder))
                        Fail(kContentFile, sourcePath, "no folder '" + folders[f].get<std::string>() + "'");
                    for (const fs::directory_entry& file : fs::recursive_directory_iterator(folder))
                    {
                        if (file.is_regular_file() && file.path().extension() == ".cs")
                            sources.push_back(file.path());
                    }
                }
                // Folders may overlap, and a file passed twice would define its types twice.
                // Sorting brings equal paths together, which unique needs, and makes the
                // compiler's argument order independent of the directory's.
                std::sort(sources.begin(), sources.end());
                sources.erase(std::unique(sources.begin(), sources.end()), sources.end());
                if (sources.empty())
                    Fail(kContentFile, path + "/sources", "no C# sources for " + name);
                // Assemblies of the engine's Managed folder beside the engine's own (the
                // game's UI toolkit, for one).
                const std::vector<fs::path> engineReferences = EngineReferences(assembly, path, engineManaged);

                const fs::path output = managed / name;
                // Engine references count when checking for changes, so a newer one forces a
                // compile, but they are passed with "-r:" and not as sources.
                std::vector<fs::path> inputs = sources;
                inputs.insert(inputs.end(), engineReferences.begin(), engineReferences.end());
                if (!ReuseAssembly(name, inputs, engine))
                {
                    // "-debug" makes the compiler write the ".mdb" file beside the assembly;
                    // ReuseAssembly looks for that file on a later build.
                    std::vector<std::string> arguments = { m_Options.compiler, "-debug", "-target:library", "-nologo", "-r:" + engine.string() };
                    for (const fs::path& reference : engineReferences)
                        arguments.push_back("-r:" + reference.string());
                    for (const fs::path& reference : references)
                        arguments.push_back("-r:" + reference.string());
                    arguments.push_back("-out:" + output.string());
                    for (const fs::path& source : sources)
                        arguments.push_back(source.string());
                    if (!RunProgram(arguments))
                        Fail(kContentFile, path, "compiling " + name + " failed");
                }
                produced.push_back(name);
                produced.push_back(name + ".mdb");
                references.push_back(output);
                // Comes after the assembly's engine references, which EngineReferences has already
                // listed, so they are ahead of it in the load order.
                m_Assemblies.push_back(name);
            }
        }
        // A content without assemblies of its own may still name the engine's (a game's
        // content whose scenes use the game's behaviours).
        EngineReferences(m_ContentDocument, "", engineManaged);
        // Runs after the compiles and skips their file names, so an engine file of the same name
        // does not replace the content's own. Subfolders are not copied.
        for (const fs::directory_entry& file : fs::directory_iterator(engineManaged))
        {
            const std::string name = file.path().filename().string();
            if (file.is_regular_file() && std::find(produced.begin(), produced.end(), name) == produced.end())
                fs::copy_file(file.path(), managed / name, fs::copy_options::overwrite_existing);
        }
    }

    // Copies the earlier build's assembly to staging and answers true if nothing it was made from
    // has changed since. A false answer means the caller has to compile.
    bool Builder::ReuseAssembly(const std::string& name, const std::vector<fs::path>& sources, const fs::path& engine)
    {
        const fs::path earlier = m_DataFolder / "Managed" / name;
        std::error_code failed;
        // The error code form is used because a missing earlier copy is the normal case on a first
        // build and must not throw.
        const fs::file_time_type built = fs::last_write_time(earlier, failed);
        if (failed || !fs::exists(fs::path(earlier.string() + ".mdb")))
            return false;
        // An equal time still counts as up to date; only a later one forces a compile.
        if (fs::last_write_time(engine) > built)
            return false;
        for (const fs::path& source : sources)
        {
            if (fs::last_write_time(source) > built)
                return false;
        }
        const fs::path managed = m_Staging / "Managed";
        fs::copy_file(earlier, managed / name, fs::copy_options::overwrite_existing | fs::copy_options::copy_symlinks);
        fs::copy_file(earlier.string() + ".mdb", managed / (name + ".mdb"), fs::copy_options::overwrite_existing);
        // Gives the copy the time of the compile. With the time of the copying, a source edited in
        // between would look older than the assembly and its change would be missed.
        fs::last_write_time(managed / name, built);
        return true;
    }

    // The program's arguments go to it as they are: no shell reads them.
    bool Builder::RunProgram(const std::vector<std::string>& arguments)
    {
        // The pointers lead into the caller's strings, which live until the function returns. The
        // list must hold at least the program's name, as argv[0] is what gets started.
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        // The spawn call finds the end of the arguments by this null.
        argv.push_back(nullptr);
        pid_t child = 0;
        // Looks the program up in PATH when its name has no slash. The call returns an error
        // number, not -1, so anything but zero is a failure.
        if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            return false;
        int status = 0;
        if (waitpid(child, &status, 0) != child)
            return false;
        // The exit code means something only after a normal exit, so a compiler ended by a signal
        // counts as failed too.
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // Reads assemblies from the staging folder, which CompileAssemblies fills. A runtime that is
    // already running is kept as it is, and then the paths given here are not used.
    void Builder::StartRuntime()
    {
        const std::string managed = (m_Staging / "Managed").string();
        ScriptingPathList paths;
        paths.push_back(managed.c_str());
        if (!IsScriptingRuntimeInitialized() && !PlayerInitializeScriptingRuntime(paths, managed.c_str()))
            Fail(kContentFile, "", "the managed runtime did not start on " + managed);
    }

    // The scripting manager of "mainData" loads the content's assemblies, as the player's
    // does; the script classes' field type trees come from them.
    void Builder::LoadAssemblies()
    {
        ScriptingAssemblyNames names;
        // The engine assembly takes index 0 and the entries of m_Assemblies start at 2; the check
        // at the end relies on these positions.
        names.push_back(kEngineAssembly);
        // Index 1 is the slot no player loads.
        names.push_back("");
        for (const std::string& assembly : m_Assemblies)
            names.push_back(assembly.c_str());
        MonoManager& manager = m_Data->mainData.Add<MonoManager>(kMonoManagerID);
        manager.SetAssemblyNames(names);
        SetManagerPtrInContext(ManagerContext::kMonoManager, &manager);
        // The manager opens "Managed/<name>" from the current folder.
        std::error_code failed;
        // Changes the folder for the whole process and does not set it back here, so relative
        // paths used afterwards start from staging.
        fs::current_path(m_Staging, failed);
        // ReloadAssembly answers true when an assembly failed.
        if (failed || manager.ReloadAssembly())
            Fail(kContentFile, "/assemblies", "the scripting manager could not load the assemblies");
        for (size_t i = 0; i < m_Assemblies.size(); i++)
        {
            // Looks at each assembly by itself, to name the one that is missing: m_Assemblies[0]
            // is image 2, m_Assemblies[1] is image 3.
            if (manager.GetAssemblyImage((int)i + 2) == nullptr)
                Fail(kContentFile, "/assemblies", "the managed runtime could not load " + m_Assemblies[i]);
        }
    }
}
