/*
 * Keeps the seed, the replay command and the latest commands in one static note, and writes them
 * out when the process dies. install() fills the note and hooks the signals, remember() adds each
 * command to a ring of fixed slots, and print() walks that ring from the handler, the sanitizer
 * call-back or an ordinary caller. Text is copied in beforehand, so print() needs only strlen and
 * write.
 */
#include "CrashNote.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define AFTERBELL_MONKEY_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define AFTERBELL_MONKEY_SANITIZED 1
#endif
#endif
#if defined(AFTERBELL_MONKEY_SANITIZED) && __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
#define AFTERBELL_MONKEY_DEATH_CALLBACK 1
#endif

namespace monkey::crash_note {
namespace {

constexpr int kLines = 40;
constexpr std::size_t kLineBytes = 200;

struct Note {
    bool installed = false;
    char seed[32] = {};
    char replay[1024] = {};
    char lines[kLines][kLineBytes] = {};
    // Once the ring is full this is also the oldest line, the one overwritten next.
    int next = 0;   // where the next line goes
    int count = 0;  // lines kept, at most kLines
};

Note note;

// The signals a crash raises. Under AddressSanitizer it reports the memory faults itself (and then calls
// the death call-back), so only an abort is ours there.
#ifdef AFTERBELL_MONKEY_SANITIZED
constexpr int kSignals[] = {SIGABRT};
#else
constexpr int kSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
#endif
// The actions found by install(), in the order of kSignals, for uninstall() to put back.
struct sigaction previous[sizeof kSignals / sizeof kSignals[0]];

void put(int fd, const char* text) {
    std::size_t left = std::strlen(text);
    while (left > 0) {
        // write may take only part of the text, so the loop goes on from where it stopped; an
        // error ends it quietly.
        ssize_t n = ::write(fd, text, left);
        if (n <= 0) return;
        text += n;
        left -= std::size_t(n);
    }
}

// The signal is blocked while its handler runs, so the one raised at the end is delivered on
// return, by then with the default action.
void onSignal(int signal) {
    const char* what = signal == SIGABRT   ? "afterbell-monkey: the run aborted"
                       : signal == SIGSEGV ? "afterbell-monkey: the run crashed (segmentation fault)"
                       : signal == SIGBUS  ? "afterbell-monkey: the run crashed (bus error)"
                       : signal == SIGFPE  ? "afterbell-monkey: the run crashed (arithmetic fault)"
                                           : "afterbell-monkey: the run crashed (illegal instruction)";
    print(STDERR_FILENO, what);
    // The default action ends the process with the signal, so the caller sees the crash as one.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

#ifdef AFTERBELL_MONKEY_DEATH_CALLBACK
void onSanitizerReport() {
    print(STDERR_FILENO, "afterbell-monkey: a sanitizer reported an error");
}
#endif

}  // namespace

void install(uint64_t seed, const std::string& replay) {
    std::snprintf(note.seed, sizeof note.seed, "%llu", static_cast<unsigned long long>(seed));
    std::snprintf(note.replay, sizeof note.replay, "%s", replay.c_str());
    // Old text stays in the slots, but print() reads no further than count.
    note.next = note.count = 0;
    // Hooking twice would store onSignal itself in previous, and uninstall() could no longer
    // restore the earlier handlers.
    if (note.installed) return;
    note.installed = true;
    for (std::size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) {
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        sigaction(kSignals[i], &action, &previous[i]);
    }
#ifdef AFTERBELL_MONKEY_DEATH_CALLBACK
    __sanitizer_set_death_callback(onSanitizerReport);
#endif
}

void uninstall() {
    if (!note.installed) return;
    note.installed = false;
    for (std::size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i)
        sigaction(kSignals[i], &previous[i], nullptr);
#ifdef AFTERBELL_MONKEY_DEATH_CALLBACK
    __sanitizer_set_death_callback(nullptr);
#endif
}

void remember(const std::string& line) {
    char* slot = note.lines[note.next];
    // Longer lines are cut to 199 bytes, leaving room for the terminator.
    const std::size_t n = std::min(line.size(), kLineBytes - 1);
    std::memcpy(slot, line.data(), n);
    slot[n] = '\0';
    note.next = (note.next + 1) % kLines;
    note.count = std::min(note.count + 1, kLines);
}

void print(int fd, const char* headline) {
    put(fd, headline);
    put(fd, "\nseed ");
    put(fd, note.seed);
    put(fd, "; the last commands, oldest first:\n");
    for (int i = 0; i < note.count; ++i) {
        // Adding kLines keeps the index from going negative. With 40 lines kept and next at 3, the
        // walk starts at slot 3 and ends at slot 2; with 5 kept and next at 5, it covers slots 0
        // to 4.
        const int at = (note.next - note.count + i + kLines) % kLines;
        put(fd, "  ");
        put(fd, note.lines[at]);
        put(fd, "\n");
    }
    put(fd, "replay: ");
    put(fd, note.replay);
    put(fd, "\n");
}

}  // namespace monkey::crash_note
