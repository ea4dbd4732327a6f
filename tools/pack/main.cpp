// afterbell-pack: writes packed asset files the game reads, and checks them.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "DataEncryptHelper.h"
#include "PackCommands.h"

namespace {

// Turns a command line into one call to a pack, unpack, verify or tree command and hands that
// command's result back as the process exit code. Arguments are parsed completely before a command
// runs, so a malformed command line ends with the usage text and no file work. The key is built
// once, after parsing, from the build's own text or the last --key given. The exit codes listed in
// this text repeat the ExitCode values in PackCommands.h, so the two must change together.
constexpr const char* kHelp =
    "usage: afterbell-pack COMMAND [--key TEXT] ARGS\n"
    "\n"
    "  pack   [--key TEXT] [--force] IN OUT\n"
    "                                pack the file IN into OUT (another file than IN)\n"
    "  unpack [--key TEXT] IN OUT    write to OUT exactly what the game reads from IN: the unpacked\n"
    "                                file, or IN unchanged when it is not a valid packed file\n"
    "  verify [--key TEXT] IN        tell whether IN is packed and whether it unpacks\n"
    "  tree   [--key TEXT] [--force] SRC DST\n"
    "                                pack every file under the folder SRC into the same place under DST\n"
    "\n"
    "The game unpacks a file once, so pack and tree refuse an input that is packed already (the whole\n"
    "tree is then left unwritten); --force packs it again all the same. OUT is never IN itself, under\n"
    "whatever name.\n"
    "\n"
    "Without --key the key of this build (the AFTERBELL_PACK_KEY setting) is used; only the first 16\n"
    "bytes of the text count. An empty file is written as it is (the game reads it back as empty).\n"
    "\n"
    "exit codes:\n"
    "  0  done; for verify: IN is packed and unpacks\n"
    "  1  verify: IN is not packed (the game reads it as it is)\n"
    "  2  verify: IN carries the packed tag but does not unpack (wrong key or damaged)\n"
    "  3  usage error\n"
    "  4  a file could not be read or written, or is too large to pack\n"
    "  5  pack, tree: an input is packed already (see --force)\n";

// Returns kUsage so that a caller can report and leave in one statement. The help goes to stderr
// here, whereas help that was asked for goes to stdout with kOk.
int usage(const std::string& problem) {
    std::cerr << "afterbell-pack: " << problem << "\n\n" << kHelp;
    return packtool::kUsage;
}

int run(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return usage("no command");
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        std::cout << kHelp;
        return packtool::kOk;
    }
    // The command must come first: "--force pack a b" is reported as unknown command --force.
    const std::string command = args[0];
    // Default key text, replaced when --key is given.
    std::string keyText = packedFileKey();
    std::vector<std::string> operands;
    bool force = false;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--force") {
            force = true;
        } else if (args[i] == "--key") {
            if (i + 1 >= args.size()) return usage("--key needs a text");
            // Takes the next argument whatever it looks like and steps past it, so "--key --force"
            // sets the key text to "--force" and leaves force off.
            keyText = args[++i];
            if (keyText.empty()) return usage("--key needs a non-empty text");
        } else if (args[i] == "--help" || args[i] == "-h") {
            std::cout << kHelp;
            return packtool::kOk;
        } else if (args[i].size() > 1 && args[i][0] == '-' && args[i] != "--") {
            return usage("unknown option " + args[i]);
        } else {
            operands.push_back(args[i]);
        }
    }
    const packfile::Key key = packfile::makeKey(keyText.c_str());

    // Counts must match exactly, so extra operands are refused too; the indexing of operands below
    // relies on this check.
    auto expect = [&](size_t count) { return operands.size() == count; };
    // Tested before the command name, so "foo --force" gets this message, not the unknown command
    // one.
    if (force && command != "pack" && command != "tree") return usage("--force is for pack and tree");
    if (command == "pack") {
        if (!expect(2)) return usage("pack needs IN and OUT");
        return packtool::packCommand(key, operands[0], operands[1], force, std::cout, std::cerr);
    }
    if (command == "unpack") {
        if (!expect(2)) return usage("unpack needs IN and OUT");
        return packtool::unpackCommand(key, operands[0], operands[1], std::cout, std::cerr);
    }
    if (command == "verify") {
        if (!expect(1)) return usage("verify needs IN");
        return packtool::verifyCommand(key, operands[0], std::cout, std::cerr);
    }
    if (command == "tree") {
        if (!expect(2)) return usage("tree needs SRC and DST");
        return packtool::treeCommand(key, operands[0], operands[1], force, std::cout, std::cerr);
    }
    return usage("unknown command " + command);
}

}  // namespace

int main(int argc, char** argv) {
    // The commands report file errors themselves; this only keeps an unexpected one from aborting.
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "afterbell-pack: " << e.what() << "\n";
        // Shares the file error code, which keeps an exception distinct from verify's results 1
        // and 2.
        return packtool::kFileError;
    }
}
