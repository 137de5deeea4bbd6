// CRC-32 (the zlib polynomial) of a run of bytes, eight bytes at a time: every page and
// header of an index carries one.
#pragma once
#include <cstddef>
#include <cstdint>

namespace vormel::storage {

uint32_t crc32(const uint8_t* data, size_t n, uint32_t crc = 0);

}  // namespace vormel::storage

namespace vormel::storage {

// CRC-32C (the Castagnoli polynomial), with the processor's own instruction where it
// has one: the checksum of every index page and header slot.
uint32_t crc32c(const uint8_t* data, size_t n);

}  // namespace vormel::storage
