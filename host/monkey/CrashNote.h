#pragma once
// What a failing run leaves for a person: the seed, the last commands and how to replay them. A fault the
// monkey finds prints it; a crash prints it from its signal handler, and a sanitizer report from the
// sanitizer's death call-back, after their own reports. The lines are kept in fixed buffers, so printing
// them allocates nothing and works in a signal handler.
#include <cstdint>
#include <string>

namespace monkey {

namespace crash_note {

// Starts keeping lines for this run and installs the handlers (a second call replaces the run).
void install(uint64_t seed, const std::string& replay);
// Stops: the handlers are put back as they were.
void uninstall();
// A command about to run.
void remember(const std::string& line);
// The note, to a file descriptor: a first line (without its newline), the seed, the last commands oldest
// first, and the replay command.
void print(int fd, const char* headline);

}  // namespace crash_note

}  // namespace monkey
