#pragma once
// The packer's commands. Each returns the program's exit code and reports on out / err.
#include <iosfwd>
#include <string>

#include "PackedFile.h"

namespace packtool {

enum ExitCode : int {
    kOk = 0,
    kPlain = 1,          // verify: the file is not packed; the game reads it as it is
    kDamaged = 2,        // verify: the file is tagged as packed but does not unpack
    kUsage = 3,          // bad command line
    kFileError = 4,      // a file could not be read or written, or the input is too large to pack
    kAlreadyPacked = 5,  // pack, tree: an input is packed already (and --force was not given)
};

// IN and OUT must be different files. Without force, an IN that is packed already is refused.
int packCommand(const packfile::Key& key, const std::string& in, const std::string& target, bool force,
                std::ostream& out, std::ostream& err);
int unpackCommand(const packfile::Key& key, const std::string& in, const std::string& target,
                  std::ostream& out, std::ostream& err);
int verifyCommand(const packfile::Key& key, const std::string& in, std::ostream& out, std::ostream& err);
// Checks every file first and writes nothing when one is too large or (without force) packed already.
int treeCommand(const packfile::Key& key, const std::string& src, const std::string& dst, bool force,
                std::ostream& out, std::ostream& err);

}  // namespace packtool
