// Request bodies as one gzip member (RFC 1952) at deflate's strongest level: the managed class
// library offers no level 9.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

bool GzipCompress(const uint8_t* data, size_t length, std::vector<uint8_t>& out);
