// Runs the built window program the way a person starts it: without a display, and on a virtual X
// display (Xvfb) where it opens its window and is closed the way a window manager closes it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;

// A child process with its standard output and error in one pipe.
class Program {
  public:
    // env: NAME=VALUE entries set, and NAME entries (no '=') removed, from this process's environment.
    Program(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], 1);
            dup2(fds[1], 2);
            close(fds[0]);
            close(fds[1]);
            for (const std::string& e : env) {
                const auto eq = e.find('=');
                if (eq == std::string::npos)
                    unsetenv(e.c_str());
                else
                    setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
            }
            std::vector<char*> args;
            for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
        close(fds[1]);
        out_ = fds[0];
    }
    ~Program() {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool started() const { return pid_ > 0 && out_ >= 0; }
    pid_t pid() const { return pid_; }
    const std::string& output() const { return output_; }

    // Reads output until it holds `marker` or the time is up.
    bool waitForOutput(const std::string& marker, std::chrono::milliseconds limit) {
        const auto deadline = Clock::now() + limit;
        while (output_.find(marker) == std::string::npos) {
            if (Clock::now() >= deadline || !readSome(deadline))
                return output_.find(marker) != std::string::npos;
        }
        return true;
    }
    // True, with the exit status, once the program has ended within the limit.
    bool waitForExit(std::chrono::milliseconds limit, int& status) {
        const auto deadline = Clock::now() + limit;
        for (;;) {
            readSome(Clock::now() + std::chrono::milliseconds(50));
            const pid_t done = waitpid(pid_, &status, WNOHANG);
            if (done == pid_) {
                ended_ = true;
                while (readSome(Clock::now() + std::chrono::milliseconds(50))) {
                }
                return true;
            }
            if (Clock::now() >= deadline) return false;
        }
    }

  private:
    bool readSome(Clock::time_point until) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, int(std::max<long long>(left, 0))) <= 0) return false;
        char buf[4096];
        const ssize_t n = read(out_, buf, sizeof buf);
        if (n <= 0) return false;
        output_.append(buf, std::size_t(n));
        return true;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    bool ended_ = false;
    std::string output_;
};

std::string findXvfb() {
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
        const std::string path = std::string(dir) + "/Xvfb";
        if (access(path.c_str(), X_OK) == 0) return path;
    }
    return "";
}

// A virtual X server on a free display number, for as long as the object lives. The number is picked at
// random among high ones: X clients try a number's abstract socket first, and another server on this
// machine (in another sandbox, with a /tmp of its own) may hold a low one that this server's lock files know
// nothing of.
class VirtualDisplay {
  public:
    VirtualDisplay() {
        const std::string xvfb = findXvfb();
        if (xvfb.empty()) return;
        std::mt19937 rng(std::random_device{}());
        std::uniform_int_distribution<int> numbers(200, 29999);
        for (int attempt = 0; attempt < 20 && name_.empty(); ++attempt) start(xvfb, numbers(rng));
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    // ":N", or empty when no server could start.
    const std::string& name() const { return name_; }

  private:
    // Starts Xvfb on display `number`; it writes the number to the pipe once it accepts connections and
    // nothing when it cannot start (the number taken), and then it is reaped.
    void start(const std::string& xvfb, int number) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            const std::string display = ":" + std::to_string(number), fd = std::to_string(fds[1]);
            execl(xvfb.c_str(), "Xvfb", display.c_str(), "-displayfd", fd.c_str(), "-screen", "0",
                  "720x1040x24", "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string started;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') started += c;
        close(fds[0]);
        if (!started.empty()) {
            name_ = ":" + started;
        } else if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

    pid_t pid_ = -1;
    std::string name_;
};

// Sanitizers and a loaded machine make the program slow to start.
constexpr std::chrono::seconds kStartLimit{60};

}  // namespace

TEST(DesktopProgram, WithoutADisplayItSaysSoAndPointsAtTheHeadlessWays) {
    testing_support::TempDir data;
    Program program({AFTERBELL_DESKTOP_PROGRAM, "--data", data.str()},
                    {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    ASSERT_TRUE(program.started());
    int status = 0;
    ASSERT_TRUE(program.waitForExit(kStartLimit, status))
        << "still running, without a window anyone can see:\n"
        << program.output();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << "status " << status << "\n"
                                                               << program.output();
    EXPECT_NE(program.output().find("no display"), std::string::npos) << program.output();
    EXPECT_NE(program.output().find("afterbell-sim"), std::string::npos) << program.output();
    EXPECT_NE(program.output().find("scripts/play"), std::string::npos) << program.output();
}

// The window manager's close (SDL turns SIGTERM into the same quit event) ends the program with success:
// nothing the system's libraries keep until exit may turn that into a failure.
TEST(DesktopProgram, OnADisplayItOpensItsWindowAndEndsCleanlyWhenClosed) {
    VirtualDisplay display;
    if (findXvfb().empty()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    testing_support::TempDir data;
    Program program(
        {AFTERBELL_DESKTOP_PROGRAM, "--data", data.str(), "--window", "360x540"},
        {"DISPLAY=" + display.name(), "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER=dummy"});
    ASSERT_TRUE(program.started());
    // The logo scene is released once frames have run and the loading screen took over.
    ASSERT_TRUE(program.waitForOutput("释放Logo", kStartLimit)) << program.output();
    kill(program.pid(), SIGTERM);
    int status = 0;
    ASSERT_TRUE(program.waitForExit(kStartLimit, status)) << program.output();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n"
                                                               << program.output();
}
