// vexo-simradio: serves a simulated transceiver on a pseudo-terminal (or an
// existing tty), so the program and outside CAT clients can be run without
// a radio on the desk.

#include "pty_lock.h"
#include "sim_radio.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void onStopSignal(int) { g_stop = 1; }

struct Options {
    const simradio::ModelInfo* model = nullptr;
    std::string ptyLink;
    std::string port;
    long turnHz = 0;  // dial turn per second, for demonstrating auto-information
    long activitySeconds = 0;  // interval between simulated front-panel changes; 0: none
    bool verbose = false;
};

// How long a transmission started at the simulated front panel lasts: long
// enough for a polling client to see its meters move.
constexpr auto kPanelTransmitTime = std::chrono::seconds(2);

// How often the received signal drifts, so the S-meter is never frozen.
constexpr auto kFadeInterval = std::chrono::milliseconds(500);

void usage(std::FILE* to)
{
    std::fputs("usage: vexo-simradio --model ID [--pty-link PATH | --port PATH] [--turn HZ]\n"
               "                     [--activity SECONDS] [--verbose]\n"
               "  --model ID       radio to simulate:",
               to);
    for (const auto& m : simradio::allModels())
        std::fprintf(to, " %d (%.*s)", m.id, static_cast<int>(m.name.size()), m.name.data());
    std::fputs("\n"
               "  --pty-link PATH  also make PATH a symlink to the pseudo-terminal (removed at exit)\n"
               "  --port PATH      serve on an existing tty instead of a new pseudo-terminal\n"
               "  --turn HZ        turn the dial by HZ every second\n"
               "  --activity SECONDS\n"
               "                   every SECONDS make one front-panel change, each kind in turn:\n"
               "                   a mode change, an IF width change, a VFO A/B swap, a transmission\n"
               "                   of about 2 s with moving meters, a function toggle (noise blanker,\n"
               "                   noise reduction, narrow, processor, preamp, attenuator)\n"
               "  --verbose        log traffic on stderr\n"
               "Dial turns and front-panel changes reach the client as auto-information, once it\n"
               "has switched that on with \"AI1;\". The S-meter drifts by itself while receiving.\n"
               "The first line on stdout is the path served: the pseudo-terminal clients open,\n"
               "or the --port path.\n",
               to);
}

std::optional<Options> parseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string value;
        auto takeValue = [&](std::string_view name) {
            if (arg == name) {
                if (i + 1 >= argc)
                    return false;
                value = argv[++i];
                return true;
            }
            if (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=') {
                value = std::string(arg.substr(name.size() + 1));
                return true;
            }
            return false;
        };
        char* end = nullptr;
        if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--help" || arg == "-h") {
            usage(stdout);
            std::exit(0);
        } else if (takeValue("--model")) {
            options.model = simradio::findModel(static_cast<int>(std::strtol(value.c_str(), &end, 10)));
            if (value.empty() || *end != '\0' || options.model == nullptr) {
                std::fprintf(stderr, "vexo-simradio: unknown model '%s'\n", value.c_str());
                return std::nullopt;
            }
        } else if (takeValue("--pty-link")) {
            options.ptyLink = value;
        } else if (takeValue("--port")) {
            options.port = value;
        } else if (takeValue("--turn")) {
            options.turnHz = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0') {
                std::fprintf(stderr, "vexo-simradio: --turn needs a number of hertz\n");
                return std::nullopt;
            }
        } else if (takeValue("--activity")) {
            options.activitySeconds = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || options.activitySeconds < 1 ||
                options.activitySeconds > 86'400) {
                std::fprintf(stderr, "vexo-simradio: --activity needs a number of seconds, 1 to 86400\n");
                return std::nullopt;
            }
        } else {
            std::fprintf(stderr, "vexo-simradio: unexpected argument '%s'\n", argv[i]);
            return std::nullopt;
        }
    }
    if (options.model == nullptr) {
        std::fputs("vexo-simradio: --model is required\n", stderr);
        return std::nullopt;
    }
    if (!options.port.empty() && !options.ptyLink.empty()) {
        std::fputs("vexo-simradio: --pty-link only applies to a new pseudo-terminal, not --port\n", stderr);
        return std::nullopt;
    }
    return options;
}

// Raw: no echo, no line editing, no CR/LF translation; the protocol is ';'-framed bytes.
bool makeRaw(int fd)
{
    termios tio{};
    if (tcgetattr(fd, &tio) != 0)
        return false;
    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    cfsetspeed(&tio, B38400);
    return tcsetattr(fd, TCSANOW, &tio) == 0;
}

std::string printable(std::string_view bytes)
{
    std::string out;
    for (const char c : bytes) {
        if (c >= 0x20 && c < 0x7f) {
            out += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
            out += hex;
        }
    }
    return out;
}

// The fd the simulator reads and writes, and the path a client opens.
class Endpoint {
public:
    ~Endpoint()
    {
        if (!link_.empty()) {
            // Only remove the link if it is still ours.
            char target[4096];
            const ssize_t n = readlink(link_.c_str(), target, sizeof target - 1);
            if (n > 0 && std::string_view(target, static_cast<std::size_t>(n)) == clientPath_)
                unlink(link_.c_str());
        }
        if (fd_ >= 0)
            close(fd_);
    }

    bool openPty()
    {
        char name[256];
        // A number whose lock another process still holds would be refused as busy: keep
        // such a pseudo-terminal open until a free one is found, so it is not handed out
        // again.
        std::vector<int> held;
        bool ok = false;
        for (int tries = 0; tries < 16; ++tries) {
            fd_ = posix_openpt(O_RDWR | O_NOCTTY);
            ok = fd_ >= 0 && grantpt(fd_) == 0 && unlockpt(fd_) == 0 && ptsname_r(fd_, name, sizeof name) == 0;
            if (!ok || !ptylock::isHeldByAnother(name))
                break;
            held.push_back(fd_);
            fd_ = -1;
        }
        for (int fd : held)
            close(fd);
        if (!ok || fd_ < 0)
            return fail("posix_openpt");
        clientPath_ = name;
        ownsMaster_ = true;
        // The line discipline that would echo and edit lines sits on the
        // client's side, so that is where raw mode must be set. It survives
        // the client closing and reopening the slave.
        const int slave = open(name, O_RDWR | O_NOCTTY);
        if (slave < 0 || !makeRaw(slave)) {
            if (slave >= 0)
                close(slave);
            return fail("configuring the pseudo-terminal");
        }
        close(slave);
        return setNonBlocking();
    }

    bool openPort(const std::string& path)
    {
        fd_ = open(path.c_str(), O_RDWR | O_NOCTTY);
        if (fd_ < 0)
            return fail(path.c_str());
        clientPath_ = path;
        if (isatty(fd_) && !makeRaw(fd_))
            return fail("setting raw mode");
        return setNonBlocking();
    }

    bool makeLink(const std::string& link)
    {
        struct stat st{};
        if (lstat(link.c_str(), &st) == 0) {
            if (!S_ISLNK(st.st_mode)) {
                std::fprintf(stderr, "vexo-simradio: %s exists and is not a symlink\n", link.c_str());
                return false;
            }
            unlink(link.c_str());
        }
        if (symlink(clientPath_.c_str(), link.c_str()) != 0)
            return fail(link.c_str());
        link_ = link;
        return true;
    }

    // A pseudo-terminal keeps what was written to it for whoever opens the
    // slave next. A real serial adapter drops what the radio sends while the
    // port is closed, and a new client must not read answers meant for the
    // old one, so empty the slave's input once the client has gone. Only its
    // input: a new client may already have opened the slave and sent its
    // first command, which must survive.
    void discardForDepartedClient() const
    {
        if (!ownsMaster_)
            return;
        const int slave = open(clientPath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (slave >= 0) {
            tcflush(slave, TCIFLUSH);
            close(slave);
        }
    }

    // True when no client has the port open.
    bool hungUp() const
    {
        pollfd p{fd_, POLLIN, 0};
        return poll(&p, 1, 0) > 0 && (p.revents & POLLHUP) != 0;
    }

    int fd() const { return fd_; }
    bool ownsMaster() const { return ownsMaster_; }
    const std::string& clientPath() const { return clientPath_; }

private:
    bool fail(const char* what)
    {
        std::fprintf(stderr, "vexo-simradio: %s: %s\n", what, std::strerror(errno));
        return false;
    }

    bool setNonBlocking()
    {
        const int flags = fcntl(fd_, F_GETFL);
        if (flags < 0 || fcntl(fd_, F_SETFL, flags | O_NONBLOCK) != 0)
            return fail("fcntl");
        return true;
    }

    int fd_ = -1;
    bool ownsMaster_ = false;
    std::string clientPath_;
    std::string link_;
};

class Server {
public:
    Server(const Options& options, Endpoint& endpoint)
        : options_(options), endpoint_(endpoint), radio_(*options.model),
          gone_(endpoint.ownsMaster())  // a new pseudo-terminal has no client yet
    {
    }

    int run(const sigset_t& waitMask)
    {
        using Clock = std::chrono::steady_clock;
        const auto activityInterval = std::chrono::seconds(options_.activitySeconds);
        const auto start = Clock::now();
        auto nextTurn = start + std::chrono::seconds(1);
        auto nextActivity = start + activityInterval;
        auto nextFade = start + kFadeInterval;
        // When the simulated operator lets go of PTT, kNever while no transmission is timed. A
        // std::optional here drew a false -Wmaybe-uninitialized from GCC's optimiser.
        constexpr Clock::time_point kNever = Clock::time_point::max();
        Clock::time_point pttRelease = kNever;
        while (!g_stop) {
            auto due = nextFade;
            if (options_.turnHz != 0)
                due = std::min(due, nextTurn);
            if (options_.activitySeconds != 0)
                due = std::min(due, nextActivity);
            due = std::min(due, pttRelease);
            const auto left = std::max(Clock::duration::zero(), due - Clock::now());
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
            const timespec timeout{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
            pollfd p{endpoint_.fd(), POLLIN, 0};
            const int ready = ppoll(&p, 1, &timeout, &waitMask);
            if (ready < 0 && errno != EINTR) {
                std::perror("vexo-simradio: poll");
                return 1;
            }
            if (ready > 0 && !serviceEndpoint(p.revents, waitMask))
                return 1;
            const auto now = Clock::now();
            if (options_.turnHz != 0 && now >= nextTurn) {
                nextTurn += std::chrono::seconds(1);
                send(radio_.turnVfo(options_.turnHz));
            }
            if (options_.activitySeconds != 0 && now >= nextActivity) {
                nextActivity += activityInterval;
                send(radio_.panelChange());
                if (radio_.pttHeld() && pttRelease == kNever)
                    pttRelease = now + kPanelTransmitTime;
            }
            if (now >= pttRelease) {
                pttRelease = kNever;
                send(radio_.releasePtt());
            }
            if (now >= nextFade) {
                nextFade += kFadeInterval;
                radio_.passTime();
            }
        }
        log("stopping");
        return 0;
    }

private:
    bool serviceEndpoint(short revents, const sigset_t& waitMask)
    {
        if ((revents & POLLIN) != 0) {
            char buffer[512];
            const ssize_t n = read(endpoint_.fd(), buffer, sizeof buffer);
            if (n > 0) {
                clientPresent();
                const std::string_view received(buffer, static_cast<std::size_t>(n));
                log("<< " + printable(received));
                send(radio_.feed(received));
                return true;
            }
            if (n < 0 && errno != EIO && errno != EAGAIN && errno != EINTR) {
                std::perror("vexo-simradio: read");
                return false;
            }
            if (n < 0 && errno != EIO)
                return true;
        } else if ((revents & (POLLHUP | POLLERR)) == 0) {
            return true;
        }
        clientGone(waitMask);
        return true;
    }

    // EIO / POLLHUP mean no client has the slave open. The master stays
    // usable: the next open of the slave brings it back. Polling would report
    // the hang-up again at once, so wait a little before looking again.
    void clientGone(const sigset_t& waitMask)
    {
        if (!gone_) {
            gone_ = true;
            endpoint_.discardForDepartedClient();
            log("port closed by client");
        }
        const timespec pause{0, 20'000'000};
        ppoll(nullptr, 0, &pause, &waitMask);
    }

    void clientPresent()
    {
        if (gone_) {
            gone_ = false;
            log("port opened by client");
        }
    }

    void send(const std::string& bytes)
    {
        if (bytes.empty())
            return;
        // Nobody to hear it: a real radio's answer would be lost on the wire too.
        if (endpoint_.hungUp()) {
            log("dropped (no client) " + printable(bytes));
            return;
        }
        clientPresent();
        log(">> " + printable(bytes));
        std::string_view rest = bytes;
        while (!rest.empty()) {
            const ssize_t n = write(endpoint_.fd(), rest.data(), rest.size());
            if (n > 0) {
                rest.remove_prefix(static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            pollfd p{endpoint_.fd(), POLLOUT, 0};
            if (n < 0 && errno == EAGAIN && poll(&p, 1, 200) > 0 && (p.revents & POLLOUT) != 0)
                continue;
            // The client is not reading; as on a real line, the rest is lost.
            log("client not reading, dropped " + printable(rest));
            return;
        }
    }

    void log(const std::string& line) const
    {
        if (options_.verbose)
            std::fprintf(stderr, "vexo-simradio: %s\n", line.c_str());
    }

    const Options& options_;
    Endpoint& endpoint_;
    simradio::SimRadio radio_;
    bool gone_ = false;
};

}  // namespace

int main(int argc, char** argv)
{
    const std::optional<Options> options = parseOptions(argc, argv);
    if (!options) {
        usage(stderr);
        return 2;
    }

    // Signals are only delivered inside ppoll(), so a stop request can never
    // slip in between checking the flag and going to sleep.
    sigset_t stopSignals;
    sigset_t waitMask;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigprocmask(SIG_BLOCK, &stopSignals, &waitMask);
    sigdelset(&waitMask, SIGINT);
    sigdelset(&waitMask, SIGTERM);
    struct sigaction action{};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    Endpoint endpoint;
    const bool opened = options->port.empty() ? endpoint.openPty() : endpoint.openPort(options->port);
    if (!opened)
        return 1;
    if (!options->ptyLink.empty() && !endpoint.makeLink(options->ptyLink))
        return 1;

    std::printf("%s\n", endpoint.clientPath().c_str());
    std::fflush(stdout);
    if (options->verbose)
        std::fprintf(stderr, "vexo-simradio: %.*s (ID %04d) on %s\n",
                     static_cast<int>(options->model->name.size()), options->model->name.data(),
                     options->model->id, endpoint.clientPath().c_str());

    Server server(*options, endpoint);
    return server.run(waitMask);
}
