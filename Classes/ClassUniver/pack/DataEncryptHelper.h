#pragma once
// Packed asset files: every whole-file read of the engine passes through packedFileFilter, which unpacks
// a packed file in memory and leaves any other file as it is, so packed and plain assets mix freely.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/FileUtils.h"

// The 12-byte header of a packed file. Callers fill only the tag; the lengths are read from the file.
struct DataEncryptHead {
    char tag[4] = {'D', 'A', 'T', '1'};
    uint32_t payloadLength = 0;
    uint32_t unpackedSize = 0;
};
static_assert(sizeof(DataEncryptHead) == 12);

class DataEncryptHelper {
  public:
    static DataEncryptHelper* sharedDataEncryptHelper();

    // Unpacks a whole file. Returns the unpacked bytes and sets *outLength to their count, or returns null
    // and leaves *outLength alone when the data is not a valid packed file (including every damaged or
    // wrongly keyed one, and when memory runs out). key is the key text; name is not used.
    std::unique_ptr<unsigned char[]> decryptDataFile(const unsigned char* data, unsigned long length,
                                                     const char* key, DataEncryptHead head, const char* name,
                                                     unsigned long* outLength) const noexcept;

  private:
    DataEncryptHelper() = default;
};

// The key text from the build setting, shared with the packer.
const char* packedFileKey();

// The engine's read filter: replaces data by the unpacked file when it is a valid packed file under the
// build's key, and otherwise leaves it untouched. A tagged file that does not unpack is logged.
void packedFileFilter(const std::string& path, engine::Bytes& data) noexcept;

// Installs packedFileFilter into the engine's file utility (at launch).
void installPackedFileFilter();
