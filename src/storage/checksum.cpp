/*
 * Computes two CRC-32 checksums over runs of bytes. crc32 uses the reflected zlib polynomial with
 * eight lookup tables, taking eight bytes a step. crc32c uses the Castagnoli polynomial, through
 * the SSE4.2 instruction on x86-64 processors that report it and otherwise through one table a
 * byte. Every table is built once, on first use, in a function-local static.
 */
#include "storage/checksum.h"

#include <array>
#include <cstring>

namespace vormel::storage {

namespace {

using Tables = std::array<std::array<uint32_t, 256>, 8>;

Tables make_tables() {
  Tables t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[0][i] = c;
  }
  for (uint32_t i = 0; i < 256; ++i)
    for (size_t s = 1; s < 8; ++s) t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
  return t;
}

}  // namespace

uint32_t crc32(const uint8_t* data, size_t n, uint32_t crc) {
  static const Tables t = make_tables();
  // Inverting on entry and on return lets an earlier result be passed back in, so crc32(b, nb,
  // crc32(a, na)) equals the CRC of a and b joined.
  crc = ~crc;
  // Eight bytes a step (the "slicing" tables), the rest one at a time.
  while (n >= 8) {
    const uint32_t a = crc ^ (uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24);
    crc = t[7][a & 0xFF] ^ t[6][(a >> 8) & 0xFF] ^ t[5][(a >> 16) & 0xFF] ^ t[4][a >> 24] ^ t[3][data[4]] ^
          t[2][data[5]] ^ t[1][data[6]] ^ t[0][data[7]];
    data += 8;
    n -= 8;
  }
  while (n--) crc = t[0][(crc ^ *data++) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

}  // namespace vormel::storage

#if defined(__x86_64__)
#include <nmmintrin.h>
#endif

namespace vormel::storage {

namespace {

std::array<uint32_t, 256> castagnoli_table() {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0x82F63B78u ^ (c >> 1) : c >> 1;
    t[i] = c;
  }
  return t;
}

uint32_t crc32c_by_table(const uint8_t* data, size_t n) {
  static const std::array<uint32_t, 256> t = castagnoli_table();
  uint32_t crc = ~0u;
  while (n--) crc = t[(crc ^ *data++) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

#if defined(__x86_64__)
__attribute__((target("sse4.2"))) uint32_t crc32c_by_instruction(const uint8_t* data, size_t n) {
  uint64_t crc = ~0u;
  while (n >= 8) {
    uint64_t word;
    std::memcpy(&word, data, 8);
    crc = _mm_crc32_u64(crc, word);
    data += 8;
    n -= 8;
  }
  // The instruction leaves the 32-bit CRC in the low half of the 64-bit register, so the cast
  // loses nothing.
  uint32_t c = uint32_t(crc);
  while (n--) c = _mm_crc32_u8(c, *data++);
  return ~c;
}
#endif

}  // namespace

uint32_t crc32c(const uint8_t* data, size_t n) {
#if defined(__x86_64__)
  static const bool has_instruction = __builtin_cpu_supports("sse4.2");
  if (has_instruction) return crc32c_by_instruction(data, n);
#endif
  return crc32c_by_table(data, n);
}

}  // namespace vormel::storage
