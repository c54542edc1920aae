// A slow disk for a whole-process run: preloaded into the program (LD_PRELOAD), it makes
// every fsync and fdatasync wait VEXO_BENCH_SYNC_MS milliseconds (8 when unset) before it
// syncs, as an SD card, a USB stick or a busy disk does. Nothing of the program changes, so a
// build from before a change is slowed alike (bench/wsjtx_flood.py --before).
//
// Built as a module of its own, linked with nothing of ours.
#include <cerrno>
#include <cstdlib>
#include <dlfcn.h>
#include <time.h>

namespace {

using SyncCall = int (*)(int);

void waitLikeASlowDisk() {
    static const long ms = [] {
        const char* text = std::getenv("VEXO_BENCH_SYNC_MS");
        return text ? std::strtol(text, nullptr, 10) : 8L;
    }();
    timespec pause{ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}

SyncCall next(const char* name) { return reinterpret_cast<SyncCall>(dlsym(RTLD_NEXT, name)); }

}  // namespace

extern "C" int fsync(int fd) {
    static const SyncCall real = next("fsync");
    waitLikeASlowDisk();
    return real(fd);
}

extern "C" int fdatasync(int fd) {
    static const SyncCall real = next("fdatasync");
    waitLikeASlowDisk();
    return real(fd);
}
