// Kept apart from DataEncryptHelper.cpp so that programs using only the format (the packer, tests) do
// not need the engine's file utility.
#include "DataEncryptHelper.h"

void installPackedFileFilter() {
    engine::FileUtils::get().setReadFilter(&packedFileFilter);
}
