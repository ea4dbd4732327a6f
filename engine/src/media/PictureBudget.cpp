/*
 * Takes a picture's pixel memory out of a shared budget before decoding allocates it. The callback
 * passed to decodeImage makes the reservation once the size is known, and a decode that fails
 * afterwards returns it.
 */
#include "PictureBudget.h"

#include "engine/ImageCodec.h"
#include "engine/Log.h"

namespace engine {

bool MemoryBudget::reserve(std::size_t bytes) {
    std::size_t used = used_.load();
    do {
        const std::size_t limit = limit_.load();
        // Subtracting from the limit avoids overflow in used + bytes: with a limit of 100 and 80
        // used, 30 is refused because 80 > 70. A failed exchange reloads `used` and checks again.
        if (bytes > limit || used > limit - bytes) return false;
    } while (!used_.compare_exchange_weak(used, used + bytes));
    return true;
}

std::size_t pixelBytes(int width, int height) {
    return std::size_t(width) * std::size_t(height) * 4;
}

Image decodeWithinBudget(const Bytes& data, const std::string& name, MemoryBudget& budget,
                         std::size_t& reserved) {
    reserved = 0;
    Image image = decodeImage(data, name, [&](int width, int height) {
        const std::size_t bytes = pixelBytes(width, height);
        if (budget.reserve(bytes)) {
            reserved = bytes;
            return true;
        }
        log("TextureCache: picture(%s) of %dx%d needs %zu bytes, over the memory budget (%zu of %zu bytes in "
            "use); not loaded",
            name.c_str(), width, height, bytes, budget.used(), budget.limit());
        return false;
    });
    if (!image.isValid() && reserved != 0) {
        budget.release(reserved);
        reserved = 0;
    }
    return image;
}

}  // namespace engine
