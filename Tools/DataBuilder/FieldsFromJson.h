// Fills an object's serialized fields from a JSON object, by the names and types of the
// object's own type tree: the fields the JSON leaves out keep the object's current values.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

class Object;

// What went wrong, and where in the source's JSON.
struct ContentError : std::runtime_error
{
    ContentError(const std::string& path, const std::string& message)
        : std::runtime_error(message)
        , jsonPath(path) {}
    std::string jsonPath;
};

// A reference string to the instance ID of the object it names (0 for none); the wanted type
// is the type-tree type without "PPtr<" and ">". Throws ContentError when nothing fits.
typedef std::function<int(const std::string& reference, const std::string& type, const std::string& jsonPath)> ReferenceResolver;

// className names the class in messages (the script class for a script's fields). Fields named
// in reservedFields are the builder's own: naming one in the JSON is an error. Json is the JSON
// library's value type: only the parsing .cpp files name the library, and FieldsFromJson.cpp
// instantiates this for it.
template<class Json>
void FillFieldsFromJson(Object& object, const Json& fields, const std::string& className,
                        const std::string& jsonPath, const ReferenceResolver& resolve,
                        const std::vector<std::string>& reservedFields);
