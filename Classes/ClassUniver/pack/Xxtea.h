#pragma once
// XXTEA (corrected block TEA) over a block of 32-bit words, in place.
#include <cstddef>
#include <cstdint>

namespace packfile {

// Both need at least two words; a shorter block is left as it is.
void xxteaEncrypt(uint32_t* words, size_t count, const uint32_t key[4]);
void xxteaDecrypt(uint32_t* words, size_t count, const uint32_t key[4]);

// The same over words stored as little-endian bytes (the packed format's order), at any alignment.
void xxteaEncryptBytes(uint8_t* bytes, size_t words, const uint32_t key[4]);
void xxteaDecryptBytes(uint8_t* bytes, size_t words, const uint32_t key[4]);

}  // namespace packfile
