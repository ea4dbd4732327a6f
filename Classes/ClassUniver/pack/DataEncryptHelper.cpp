/*
 * Turns packed bytes into plain ones by two routes. decryptDataFile takes the caller's tag and key
 * and goes through header, deciphering and inflating, each step using the result of the one
 * before, into a new buffer. packedFileFilter unpacks a file's bytes in place with the build's key
 * and reports failure only in the log.
 */
#include "DataEncryptHelper.h"

#include <cstring>
#include <new>

#include "PackKey.h"
#include "PackedFile.h"
#include "engine/Log.h"

DataEncryptHelper* DataEncryptHelper::sharedDataEncryptHelper() {
    static DataEncryptHelper instance;
    return &instance;
}

std::unique_ptr<unsigned char[]> DataEncryptHelper::decryptDataFile(const unsigned char* data,
                                                                    unsigned long length, const char* key,
                                                                    DataEncryptHead head, const char* name,
                                                                    unsigned long* outLength) const noexcept {
    (void)name;
    if (data == nullptr || key == nullptr || outLength == nullptr) return nullptr;
    uint8_t tag[4];
    std::memcpy(tag, head.tag, 4);
    packfile::Header header;
    // Plain counts as failure here too, so the caller gets null rather than a copy of its input.
    if (packfile::readHeader(data, length, tag, header) != packfile::Status::Unpacked) return nullptr;
    packfile::Deciphered payload;
    if (packfile::decipherPayload(data, header, packfile::makeKey(key), payload) !=
        packfile::Status::Unpacked) {
        return nullptr;
    }
    std::unique_ptr<unsigned char[]> out;
    if (packfile::inflatePayload(payload.stream(), payload.streamLength, header, out) !=
        packfile::Status::Unpacked) {
        return nullptr;
    }
    *outLength = header.unpackedSize;
    // The length is written only on success; after a null result the caller's variable is
    // unchanged.
    return out;
}

const char* packedFileKey() {
    return kBuildPackKey;
}

void packedFileFilter(const std::string& path, engine::Bytes& data) noexcept {
    // Derived on the first call and reused for every later file.
    static const packfile::Key key = packfile::makeKey(kBuildPackKey);
    const packfile::Status status = packfile::unpackInPlace(data, key);
    // Plain is an accepted outcome, so it is not logged.
    if (status != packfile::Status::Unpacked && status != packfile::Status::Plain) {
        // Logging allocates; a failure to log must not end the read.
        try {
            engine::log("Packed file(%s) not unpacked: %s; using its raw bytes", path.c_str(),
                        packfile::describe(status));
        } catch (...) {
        }
    }
}
