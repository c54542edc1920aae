// The least a poll like ours can cost on this machine: no toolkit, no event loop beyond one
// ppoll, no parsing. Every 100 ms it puts the same number of commands on the wire as the
// program does (FA and the S-meter each tick, the TX state every fourth: 22.5 a second) in
// one write, and reads whatever the radio answers. Its CPU share, measured beside the
// program in the same round, is the floor that the program's own overhead sits on.
//
// Usage: poll_floor PORT
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/timerfd.h>
#include <termios.h>
#include <unistd.h>

namespace {
volatile sig_atomic_t stopping = 0;
void stop(int) { stopping = 1; }
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PORT\n", argv[0]);
        return 2;
    }
    const int port = open(argv[1], O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (port < 0) {
        std::fprintf(stderr, "%s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    termios raw{};
    tcgetattr(port, &raw);
    cfmakeraw(&raw);
    cfsetspeed(&raw, B38400);
    tcsetattr(port, TCSANOW, &raw);

    const int tick = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    itimerspec every{{0, 100'000'000}, {0, 100'000'000}};
    timerfd_settime(tick, 0, &every, nullptr);
    signal(SIGTERM, stop);
    signal(SIGINT, stop);

    unsigned ticks = 0;
    char buffer[512];
    pollfd fds[2] = {{tick, POLLIN, 0}, {port, POLLIN, 0}};
    while (!stopping) {
        if (poll(fds, 2, -1) < 0)
            continue;  // a signal
        if (fds[0].revents & POLLIN) {
            unsigned long long expirations;
            if (read(tick, &expirations, sizeof expirations) < 0)
                continue;
            static const char everyTick[] = "FA;SM0;";
            static const char fourthTick[] = "FA;SM0;TX;";
            const bool fourth = ++ticks % 4 == 0;
            const char* text = fourth ? fourthTick : everyTick;
            const size_t size = fourth ? sizeof fourthTick - 1 : sizeof everyTick - 1;
            if (write(port, text, size) < 0 && errno != EAGAIN)
                return 1;
        }
        if (fds[1].revents & POLLIN) {
            while (read(port, buffer, sizeof buffer) > 0) {
            }
        }
        if (fds[1].revents & (POLLHUP | POLLERR))
            return 1;
    }
    close(port);
    return 0;
}
