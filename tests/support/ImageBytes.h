// Test helpers for byte images: little-endian fields and the CRC in its plain bit-by-bit form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace TestSupport {

using Bytes = std::vector<std::uint8_t>;

// The CRC of the first count bytes, independent of the register form of the library.
inline std::uint32_t referenceCrc(const Bytes& bytes, std::size_t count) {
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < count; ++i) {
        crc ^= static_cast<std::uint32_t>(bytes[i]) << 24;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

inline std::uint32_t le16(const Bytes& image, std::size_t at) {
    return image[at] | static_cast<std::uint32_t>(image[at + 1]) << 8;
}

inline std::uint32_t le32(const Bytes& image, std::size_t at) { return le16(image, at) | le16(image, at + 2) << 16; }

}  // namespace TestSupport
