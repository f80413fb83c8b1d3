/*
 * Compares the internal calls that managed assemblies declare with the table of registered native
 * functions, and collects the faults it finds instead of stopping at the first.
 * CheckScriptingInternalCalls puts registrations and pending calls into one CheckState, walks the
 * method and import tables of the images, and then looks for names that no image declared; that
 * last step relies on the walk being finished. Both sides of a signature are reduced to the same
 * small description of kind and size, which Matches compares. ParsePendingScriptingCalls and
 * ListCheckedAssemblies supply the pending calls and the assembly files.
 */
#include "Runtime/Mono/Host/ScriptingInternalCallCheck.h"

#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <algorithm>
#include <map>
#include <set>
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Mono/Host/MonoIncludes.h"
#include <mono/metadata/attrdefs.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/metadata.h>
#include <mono/metadata/row-indexes.h>
#include <mono/metadata/tokentype.h>

namespace
{
    using NameIndex = std::map<core::string, size_t, std::less<core::string>, stl_allocator<std::pair<const core::string, size_t>, kMemMono>>;
    using NameSet = std::set<core::string, std::less<core::string>, stl_allocator<core::string, kMemMono>>;

    // IntPtr and unmanaged pointers: any native address, or a pointer-sized integer.
    const uint8_t kManagedAnyAddress = 0xff;

    // A managed type in the terms used for native ones. When supported is false the description
    // means nothing, and Matches refuses it whatever the native side is.
    struct ManagedType
    {
        ScriptingNativeType type;
        bool supported;
    };

    ManagedType Plain(MonoType* type);

    // For types that refer to nothing: the pointee is void and the size is in bytes.
    ManagedType Of(uint8_t kind, uint16_t size)
    {
        return ManagedType{ { kind, kScriptingNativeVoid, size }, true };
    }

    // Leaves by-ref aside, which Describe deals with. Signedness is dropped, so int and uint both
    // become a 4-byte integer. Sizes are those the runtime itself uses, not those of P/Invoke
    // marshalling: a bool has 1 byte and a char 2.
    ManagedType Plain(MonoType* type)
    {
        switch (mono_type_get_type(type))
        {
            case MONO_TYPE_VOID:
                return Of(kScriptingNativeVoid, 0);
            case MONO_TYPE_BOOLEAN:
            case MONO_TYPE_I1:
            case MONO_TYPE_U1:
                return Of(kScriptingNativeInteger, 1);
            case MONO_TYPE_CHAR:
            case MONO_TYPE_I2:
            case MONO_TYPE_U2:
                return Of(kScriptingNativeInteger, 2);
            case MONO_TYPE_I4:
            case MONO_TYPE_U4:
                return Of(kScriptingNativeInteger, 4);
            case MONO_TYPE_I8:
            case MONO_TYPE_U8:
                return Of(kScriptingNativeInteger, 8);
            case MONO_TYPE_R4:
                return Of(kScriptingNativeFloat, 4);
            case MONO_TYPE_R8:
                return Of(kScriptingNativeFloat, 8);
            case MONO_TYPE_I:
            case MONO_TYPE_U:
            case MONO_TYPE_PTR:
            case MONO_TYPE_FNPTR:
                return ManagedType{ { kScriptingNativePointer, kManagedAnyAddress, 0 }, true };
            case MONO_TYPE_STRING:
            case MONO_TYPE_CLASS:
            case MONO_TYPE_OBJECT:
            case MONO_TYPE_SZARRAY:
            case MONO_TYPE_ARRAY:
                return Of(kScriptingNativeReference, sizeof(void*));
            // A generic instance may be a class or a struct, so the class decides: List<int>
            // becomes a reference, Nullable<int> a value.
            case MONO_TYPE_VALUETYPE:
            case MONO_TYPE_GENERICINST:
            {
                MonoClass* klass = mono_class_from_mono_type(type);
                if (klass == nullptr)
                    return ManagedType{ {}, false };
                // An enum is passed as its underlying integer, so one based on byte becomes a
                // 1-byte integer. This has to come before the value branch, because an enum is a
                // value type as well and would be described as a struct.
                if (mono_class_is_enum(klass))
                    return Plain(mono_class_enum_basetype(klass));
                if (!mono_class_is_valuetype(klass))
                    return Of(kScriptingNativeReference, sizeof(void*));
                // The size of the fields alone, without the object header that a boxed copy has.
                return Of(kScriptingNativeValue, (uint16_t)mono_class_value_size(klass, nullptr));
            }
            // Open generic parameters and typed references, among others, end here and make their
            // whole signature fail to match.
            default:
                return ManagedType{ {}, false };
        }
    }

    // A by-ref type becomes a pointer that carries the kind and size of what it refers to: ref int
    // is a pointer to a 4-byte integer. An unsupported pointee makes the whole type unsupported.
    ManagedType Describe(MonoType* type)
    {
        if (!mono_type_is_byref(type))
            return Plain(type);
        // The class carries no by-ref mark, so going to it and back to a type gives the type
        // referred to.
        MonoClass* klass = mono_class_from_mono_type(type);
        if (klass == nullptr)
            return ManagedType{ {}, false };
        ManagedType pointee = Plain(mono_class_get_type(klass));
        // Plain gives IntPtr the size 0, but a ref IntPtr refers to storage of pointer size, and
        // PointeesMatch compares against that.
        uint16_t size = pointee.type.kind == kScriptingNativePointer ? (uint16_t)sizeof(void*) : pointee.type.size;
        return ManagedType{ { kScriptingNativePointer, pointee.type.kind, size }, pointee.supported };
    }

    // `this` of an instance method: a reference, or the address of a value type's data.
    ManagedType DescribeThis(MonoClass* klass)
    {
        if (!mono_class_is_valuetype(klass))
            return Of(kScriptingNativeReference, sizeof(void*));
        return ManagedType{ { kScriptingNativePointer, kScriptingNativeValue, (uint16_t)mono_class_value_size(klass, nullptr) }, true };
    }

    // Expects both sides to be pointers, which Matches has made sure of. The looser rules come
    // first and the exact comparison last.
    bool PointeesMatch(const ScriptingNativeType& managed, const ScriptingNativeType& native)
    {
        // A void* reads what it points at through offsets from the runtime.
        if (managed.pointee == kManagedAnyAddress || native.pointee == kScriptingNativeVoid)
            return true;
        // A ref IntPtr may be taken as the address of a pointer or of a pointer-sized integer.
        if (managed.pointee == kScriptingNativePointer)
            return (native.pointee == kScriptingNativePointer || native.pointee == kScriptingNativeInteger) && native.size == sizeof(void*);
        // Kind and size must both agree: a ref float does not match the address of a 4-byte
        // integer, although the sizes are equal.
        return managed.pointee == native.pointee && managed.size == native.size;
    }

    bool Matches(const ManagedType& managed, const ScriptingNativeType& native)
    {
        if (!managed.supported)
            return false;
        const ScriptingNativeType& type = managed.type;
        // IntPtr must be handled before the kinds are compared, because it also accepts an integer
        // of pointer size, whose kind differs. On a 64-bit platform a 4-byte integer is refused.
        if (type.kind == kScriptingNativePointer && type.pointee == kManagedAnyAddress)
            return native.kind == kScriptingNativePointer || (native.kind == kScriptingNativeInteger && native.size == sizeof(void*));
        if (type.kind != native.kind)
            return false;
        if (type.kind == kScriptingNativePointer)
            return PointeesMatch(type, native);
        // Size alone decides here, for structs too; their fields are not compared.
        return type.size == native.size;
    }

    // The number is a size in bytes: i4 is a 32-bit integer, v12 a struct of 12 bytes. Pointers
    // and the any-address mark fall to the default.
    core::string KindText(uint8_t kind, uint16_t size)
    {
        switch (kind)
        {
            case kScriptingNativeVoid:
                return "void";
            case kScriptingNativeInteger:
                return Format("i%d", (int)size);
            case kScriptingNativeFloat:
                return Format("f%d", (int)size);
            case kScriptingNativeReference:
                return "object";
            case kScriptingNativeValue:
                return Format("v%d", (int)size);
            default:
                return "ptr";
        }
    }

    // The "&" appears where the pointee is known: ref int reads "&i4" and ref IntPtr "&ptr", while
    // IntPtr itself and void* read "ptr".
    core::string TypeText(const ScriptingNativeType& type)
    {
        if (type.kind != kScriptingNativePointer || type.pointee == kManagedAnyAddress || type.pointee == kScriptingNativeVoid)
            return KindText(type.kind, type.size);
        return "&" + KindText(type.pointee, type.size);
    }

    core::string ManagedText(const ManagedType& type)
    {
        return type.supported ? TypeText(type.type) : core::string("unsupported");
    }

    // For an instance method the first parameter is `this`, because the native function receives
    // it as an ordinary first argument.
    struct ManagedSignature
    {
        ManagedType result;
        std::vector<ManagedType, stl_allocator<ManagedType, kMemMono>> parameters;
    };

    ManagedSignature DescribeMethod(MonoMethod* method)
    {
        ManagedSignature described;
        MonoMethodSignature* signature = mono_method_signature(method);
        // An unsupported result makes SignaturesMatch fail, so a method whose signature cannot be
        // read is reported and not passed over.
        if (signature == nullptr)
        {
            described.result = ManagedType{ {}, false };
            return described;
        }
        described.result = Describe(mono_signature_get_return_type(signature));
        if (mono_signature_is_instance(signature))
            described.parameters.push_back(DescribeThis(mono_method_get_class(method)));
        // The iterator must start as null; the runtime moves it on with each call and returns null
        // after the last parameter.
        void* iterator = nullptr;
        while (MonoType* parameter = mono_signature_get_params(signature, &iterator))
            described.parameters.push_back(Describe(parameter));
        return described;
    }

    // An instance method int Get(ref float) of a class reads "i4(object, &f4)".
    core::string SignatureText(const ManagedSignature& signature)
    {
        core::string text = ManagedText(signature.result) + "(";
        for (size_t i = 0; i < signature.parameters.size(); i++)
            text += (i != 0 ? ", " : "") + ManagedText(signature.parameters[i]);
        return text + ")";
    }

    core::string SignatureText(const ScriptingNativeSignature& signature)
    {
        core::string text = TypeText(signature.types[0]) + "(";
        // The first entry of types is the result, so parameter i is found at i + 1.
        for (int i = 0; i < signature.parameterCount; i++)
            text += (i != 0 ? ", " : "") + TypeText(signature.types[i + 1]);
        return text + ")";
    }

    bool SignaturesMatch(const ManagedSignature& managed, const ScriptingNativeSignature& native)
    {
        // The counts are compared first, which keeps the index of the loop below within both
        // lists.
        if (managed.parameters.size() != (size_t)native.parameterCount || !Matches(managed.result, native.types[0]))
            return false;
        for (size_t i = 0; i < managed.parameters.size(); i++)
        {
            if (!Matches(managed.parameters[i], native.types[i + 1]))
                return false;
        }
        return true;
    }

    void Add(ScriptingCallFaults& faults, ScriptingCallFaultKind kind, const core::string& call, const core::string& text)
    {
        faults.push_back(ScriptingCallFault{ kind, call, text });
    }

    // A struct's class, null for anything else (enums included).
    MonoClass* StructClass(MonoType* type)
    {
        const int kind = mono_type_get_type(type);
        // A by-ref struct is left out because just its address is passed, so none of the rules for
        // struct values apply to it.
        if (mono_type_is_byref(type) || (kind != MONO_TYPE_VALUETYPE && kind != MONO_TYPE_GENERICINST))
            return nullptr;
        MonoClass* klass = mono_class_from_mono_type(type);
        return klass != nullptr && mono_class_is_valuetype(klass) && !mono_class_is_enum(klass) ? klass : nullptr;
    }

    // Looks into nested structs as well: a struct that holds a vector of floats counts, even if
    // its own fields are no floats.
    bool HasFloatField(MonoClass* klass)
    {
        void* iterator = nullptr;
        while (MonoClassField* field = mono_class_get_fields(klass, &iterator))
        {
            // A static field is not part of the value that is passed.
            if ((mono_field_get_flags(field) & MONO_FIELD_ATTR_STATIC) != 0)
                continue;
            MonoType* type = mono_field_get_type(field);
            const int kind = mono_type_get_type(type);
            if (kind == MONO_TYPE_R4 || kind == MONO_TYPE_R8)
                return true;
            // The comparison with klass stops a struct whose field has its own type from recursing
            // without end.
            MonoClass* inner = StructClass(type);
            if (inner != nullptr && inner != klass && HasFloatField(inner))
                return true;
        }
        return false;
    }

    // The runtime's invoke calls an internal call's wrapper as C calls it, though the wrapper
    // takes its own convention: a struct result of 9 to 16 bytes comes back through a hidden
    // address in one and in registers in the other, and a struct of up to 16 bytes with a float
    // field goes in integer registers in one and in float ones in the other.
    void CheckInvokedValues(ScriptingCallFaults& faults, MonoMethod* method, const core::string& name)
    {
        MonoMethodSignature* signature = mono_method_signature(method);
        if (signature == nullptr)
            return;
        if (MonoClass* result = StructClass(mono_signature_get_return_type(signature)))
        {
            const int size = mono_class_value_size(result, nullptr);
            // A result of 12 bytes is reported; results of 8 or of 24 bytes are not, as they lie
            // outside the range in which the two conventions part.
            if (size > 8 && size <= 16)
                Add(faults, kCallValueInvokedApart, name,
                    Format("%s returns a struct of %d bytes, which MethodInfo.Invoke would take back otherwise than a call does: return it through a last out parameter (ScriptingResultOut)",
                           name.c_str(), size));
        }
        void* iterator = nullptr;
        while (MonoType* parameter = mono_signature_get_params(signature, &iterator))
        {
            MonoClass* argument = StructClass(parameter);
            // A struct of 16 bytes with a float is reported, one of 20 bytes or one of integers
            // alone is not. `this` is not among these parameters and needs no test, since it is
            // passed as a reference or an address.
            if (argument == nullptr || mono_class_value_size(argument, nullptr) > 16 || !HasFloatField(argument))
                continue;
            Add(faults, kCallValueInvokedApart, name,
                Format("%s takes a %s by value, which MethodInfo.Invoke would pass otherwise than a call does: pass it by ref", name.c_str(), mono_class_get_name(argument)));
        }
    }

    core::string ClassPath(MonoClass* klass)
    {
        core::string name = mono_class_get_name(klass);
        // Metadata gives a nested class no namespace of its own, so the outermost class supplies
        // it: Inner within Game.Town becomes "Game.Town/Inner".
        if (MonoClass* outer = mono_class_get_nesting_type(klass))
            return ClassPath(outer) + "/" + name;
        core::string nameSpace = mono_class_get_namespace(klass);
        return nameSpace.empty() ? name : nameSpace + "." + name;
    }

    // Shared by the steps of one check. The index maps a name to its place in registered, which
    // belongs to the caller, as does the fault list. The set declared grows during the walk over
    // the images and is complete only after the last one.
    struct CheckState
    {
        const ScriptingInternalCall* registered;
        NameIndex registeredByName;
        NameSet pending;
        NameSet declared;
        ScriptingCallFaults& faults;
    };

    void CheckDeclaredCall(CheckState& state, MonoMethod* method)
    {
        core::string name = GetScriptingInternalCallName(method);
        // Noted before any return below, since the closing steps of CheckScriptingInternalCalls
        // report names missing from this set, and a pending call must count as declared too.
        state.declared.insert(name);
        CheckInvokedValues(state.faults, method, name);
        // The name holds no parameter list, so overloads of a method find the same registration
        // and are each compared with it.
        NameIndex::const_iterator found = state.registeredByName.find(name);
        const bool pending = state.pending.count(name) != 0;
        // Without a registration there is no function to compare with. A line in the pending list
        // keeps the call from being reported.
        if (found == state.registeredByName.end())
        {
            if (!pending)
                Add(state.faults, kCallDeclaredWithoutRegistration, name, name + " is declared but has no registration (nor a line in the pending list)");
            return;
        }
        const ScriptingInternalCall& call = state.registered[found->second];
        if (pending)
            Add(state.faults, kCallPendingButRegistered, name, name + " is registered but still listed as pending: take it off the list");
        // This asks the runtime's own table, not the one passed in, so the functions must have
        // been handed to the runtime before the check runs.
        if (mono_lookup_internal_call(method) != call.function)
            Add(state.faults, kCallNotResolvedByRuntime, name, name + " is registered but the runtime does not bind the method to the registered function");
        ManagedSignature managed = DescribeMethod(method);
        if (!SignaturesMatch(managed, *call.signature))
            Add(state.faults, kCallSignatureDiffers, name,
                name + ": the native function is " + SignatureText(*call.signature) + ", the managed method " + SignatureText(managed));
    }

    void CheckDeclaredCalls(CheckState& state, MonoImage* image)
    {
        const MonoTableInfo* types = mono_image_get_table_info(image, MONO_TABLE_TYPEDEF);
        const int rows = mono_table_info_get_rows(types);
        // Row 0 is the module's own pseudo-class.
        for (int row = 1; row < rows; row++)
        {
            // Tokens count rows from 1 and the loop counts from 0, hence the + 1: row 1 is token
            // 0x02000002.
            MonoClass* klass = mono_class_get(image, MONO_TOKEN_TYPE_DEF | (row + 1));
            if (klass == nullptr)
                continue;
            void* iterator = nullptr;
            while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
            {
                uint32_t implementation = 0;
                mono_method_get_flags(method, &implementation);
                // The internal-call mark is among the implementation flags, which come through the
                // second argument; the ordinary flags in the return value are not needed.
                if ((implementation & MONO_METHOD_IMPL_ATTR_INTERNAL_CALL) != 0)
                    CheckDeclaredCall(state, method);
            }
        }
    }

    // Mono resolves imports from the library name "__Internal" within the running process, so a
    // misspelt entry point would otherwise show up no sooner than the first call. Imports from
    // other libraries are left out.
    void CheckInternalImports(CheckState& state, MonoImage* image)
    {
        const MonoTableInfo* imports = mono_image_get_table_info(image, MONO_TABLE_IMPLMAP);
        const MonoTableInfo* modules = mono_image_get_table_info(image, MONO_TABLE_MODULEREF);
        const int rows = mono_table_info_get_rows(imports);
        for (int row = 0; row < rows; row++)
        {
            uint32_t columns[MONO_IMPLMAP_SIZE];
            mono_metadata_decode_row(imports, row, columns, MONO_IMPLMAP_SIZE);
            const uint32_t scope = columns[MONO_IMPLMAP_SCOPE];
            // The scope is a module row counted from 1, with 0 for none; both limits have to hold
            // before scope - 1 is used as an index.
            if (scope == 0 || (int)scope > mono_table_info_get_rows(modules))
                continue;
            uint32_t module[MONO_MODULEREF_SIZE];
            mono_metadata_decode_row(modules, scope - 1, module, MONO_MODULEREF_SIZE);
            if (core::string(mono_metadata_string_heap(image, module[MONO_MODULEREF_NAME])) != "__Internal")
                continue;
            const uint32_t member = columns[MONO_IMPLMAP_MEMBER];
            // The column is a coded index: the low bit names the table and the rest is the row.
            // 0x0B has the method tag and row 5, so it becomes token 0x06000005.
            if ((member & ((1 << MONO_MEMBERFORWD_BITS) - 1)) != MONO_MEMBERFORWD_METHODDEF)
                continue;
            MonoMethod* method = mono_get_method(image, MONO_TOKEN_METHOD_DEF | (member >> MONO_MEMBERFORWD_BITS), nullptr);
            const char* entry = mono_metadata_string_heap(image, columns[MONO_IMPLMAP_NAME]);
            // If the method cannot be loaded, the entry point's name identifies the fault and the
            // struct check is left out; the export is still looked up.
            core::string name = method != nullptr ? GetScriptingInternalCallName(method) : core::string(entry);
            if (method != nullptr)
                CheckInvokedValues(state.faults, method, name);
            // Searches the program and its loaded libraries by their dynamic symbols. A function
            // that is linked in but not exported is therefore not found and is reported.
            if (dlsym(RTLD_DEFAULT, entry) != nullptr)
                continue;
            Add(state.faults, kCallImportNotExported, name, name + " imports \"" + entry + "\" from __Internal, which the player does not export");
        }
    }

    // Follows symbolic links, so a link to a file counts. A missing or unreadable path is answered
    // with false.
    bool IsRegularFile(const core::string& path)
    {
        struct stat info;
        return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    }

    // The carriage return counts as blank so that a list with Windows line ends reads the same.
    // Text of nothing but blanks becomes empty.
    core::string TrimmedCopy(const core::string& text)
    {
        size_t first = text.find_first_not_of(" \t\r");
        if (first == core::string::npos)
            return core::string();
        size_t last = text.find_last_not_of(" \t\r");
        return text.substr(first, last - first + 1);
    }
}

// Registrations and pending lines must use exactly this form, for example
// "Game.Town/Inner::Build".
core::string GetScriptingInternalCallName(MonoMethod* method)
{
    return ClassPath(mono_method_get_class(method)) + "::" + mono_method_get_name(method);
}

// Adds to pending one entry for each good line: "Game.Town::Build town module" gives that call and
// the owner "town module". Empty lines and those starting with '#' are passed over. A malformed or
// repeated line becomes a fault and reading goes on.
void ParsePendingScriptingCalls(const core::string& text, ScriptingPendingCalls& pending, ScriptingCallFaults& faults)
{
    NameSet seen;
    size_t start = 0;
    // When start equals the size there is one last, empty line. After it start is the size plus
    // one, which ends the loop; an empty text takes a single round.
    for (int lineNumber = 1; start <= text.size(); lineNumber++)
    {
        size_t end = text.find('\n', start);
        if (end == core::string::npos)
            end = text.size();
        core::string line = TrimmedCopy(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == '#')
            continue;
        size_t blank = line.find_first_of(" \t");
        core::string call = line.substr(0, blank);
        // Without a blank there is no position to cut at, so the owner stays empty and the next
        // test reports the line.
        core::string owner = blank != core::string::npos ? TrimmedCopy(line.substr(blank)) : core::string();
        if (owner.empty() || call.find("::") == core::string::npos)
        {
            Add(faults, kCallPendingListMalformed, call, Format("pending list line %d: \"%s\" needs the call's managed name and, after blanks, what will register it", lineNumber, line.c_str()));
            continue;
        }
        if (!seen.insert(call).second)
        {
            Add(faults, kCallPendingListMalformed, call, Format("pending list line %d: %s is listed twice", lineNumber, call.c_str()));
            continue;
        }
        pending.push_back(ScriptingPendingCall{ call, owner });
    }
}

void CheckScriptingInternalCalls(const ScriptingImages& images, const ScriptingInternalCall* registered, size_t registeredCount,
                                 const ScriptingPendingCalls& pending, ScriptingCallFaults& faults)
{
    CheckState state{ registered, {}, {}, {}, faults };
    for (size_t i = 0; i < registeredCount; i++)
    {
        // Insert leaves an existing entry alone, so a repeated name keeps the index of its first
        // registration, and that one is compared with the managed method.
        if (!state.registeredByName.insert(std::make_pair(core::string(registered[i].name), i)).second)
            Add(faults, kCallRegisteredTwice, registered[i].name, core::string(registered[i].name) + " is registered twice");
    }
    for (const ScriptingPendingCall& call : pending)
        state.pending.insert(call.call);

    for (MonoImage* image : images)
    {
        // A null image is skipped, so calls that just this assembly declares would be reported
        // below as undeclared.
        if (image == nullptr)
            continue;
        CheckDeclaredCalls(state, image);
        CheckInternalImports(state, image);
    }

    // Keeps a name that was registered twice from being reported twice here; the repetition has
    // its own fault above.
    NameSet reported;
    for (size_t i = 0; i < registeredCount; i++)
    {
        core::string name = registered[i].name;
        if (state.declared.count(name) == 0 && reported.insert(name).second)
            Add(faults, kCallRegisteredWithoutDeclaration, name, name + " is registered but no checked assembly declares it");
    }
    // Imports from "__Internal" do not enter the declared set, so a pending line that names one is
    // reported here.
    for (const ScriptingPendingCall& call : pending)
    {
        if (state.declared.count(call.call) == 0)
            Add(faults, kCallPendingButNotDeclared, call.call, call.call + " is listed as pending (" + call.owner + ") but no checked assembly declares it");
    }
}

// Gives the sorted paths of the folder's .dll files, without those whose name also exists in the
// runtime's class library. A folder that cannot be opened gives an empty list.
std::vector<core::string, stl_allocator<core::string, kMemMono>> ListCheckedAssemblies(const core::string& folder)
{
    std::vector<core::string, stl_allocator<core::string, kMemMono>> files;
    const char* root = mono_assembly_getrootdir();
    // With a null root this path is not used: the test in the loop checks root first and then
    // keeps all .dll files.
    const core::string classLibrary = core::string(root != nullptr ? root : "") + "/mono/4.5/";
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr)
        return files;
    while (dirent* entry = readdir(directory))
    {
        core::string name = entry->d_name;
        // The length test comes first because size - 4 would wrap around for shorter names; it
        // also drops a file called just ".dll". The comparison is case-sensitive.
        if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".dll") != 0)
            continue;
        if (root != nullptr && IsRegularFile(classLibrary + name))
            continue;
        files.push_back(folder + "/" + name);
    }
    closedir(directory);
    // The order of readdir is not fixed, so sorting makes the result the same from run to run.
    std::sort(files.begin(), files.end());
    return files;
}
