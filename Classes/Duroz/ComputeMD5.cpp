/*
 * Computes MD5 digests with OpenSSL's one-shot call and formats them as hexadecimal text.
 */
#include "Classes/Duroz/ComputeMD5.h"

#include <cstdio>
#include <cstring>
#include <openssl/evp.h>

bool ComputeMD5(const void* data, size_t length, uint8_t digest[16])
{
    unsigned char result[EVP_MAX_MD_SIZE];
    unsigned int resultLength = 0;
    // Null data is hashed as zero bytes whatever length says, with a valid pointer still passed
    // on.
    static const char kNoBytes = 0;
    if (EVP_Digest(data != nullptr ? data : &kNoBytes, data != nullptr ? length : 0, result, &resultLength, EVP_md5(), nullptr) != 1 ||
        resultLength != 16)
    {
        // ComputeMD5Hex ignores the result, so a failure there yields 32 zeros.
        memset(digest, 0, 16);
        return false;
    }
    memcpy(digest, result, 16);
    return true;
}

core::string ComputeMD5Hex(const void* data, size_t length)
{
    uint8_t digest[16];
    ComputeMD5(data, length, digest);
    char hex[33];
    // Each terminator is overwritten by the next pair; the last lands in hex[32].
    for (int i = 0; i < 16; ++i)
        snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    return core::string(hex, 32);
}
