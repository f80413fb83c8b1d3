// Kept apart from the object model: the digest library's headers declare a type named like one
// of the engine's namespaces.
#include "Runtime/Serialization/AssetBundles/SHA1Digest.h"
#include <openssl/evp.h>
#include "Runtime/Core/Utility/Word.h"

core::string ComputeSHA1Hex(const void* data, size_t length)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    if (EVP_Digest(data, length, digest, &digestLength, EVP_sha1(), nullptr) != 1)
        return core::string();
    core::string hex;
    BytesToHexString(hex, digest, digestLength);
    return hex;
}
