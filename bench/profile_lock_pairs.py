#!/usr/bin/env python3
"""Double runs when two copies of the program start at the same instant on one profile.

Each pair gets a profile of its own (its data folder made, as after a first run). Both
copies are forked, wait at a barrier (a pipe this script closes) and then execute the
program, so they reach their lock within microseconds of each other. A copy that says
"already running" on its error output was kept out; a pair in which neither says so within
--settle seconds, with both still running, is a double run. Both copies are killed then.

With --load N, N busy loops run beside the pairs (one per core without a number): the lock
must hold on a loaded machine too, where a start can be slowed at any step. With --before
DIR a second build (the program before a change) runs the same number of pairs, alternating
with this one, under the same load.

Usage: bench/profile_lock_pairs.py [--build DIR] [--before DIR] [--pairs N] [--load [N]]
                                   [--settle SECONDS]
"""
import argparse, os, select, shutil, signal, sys, tempfile, time


def env_for(home):
    env = dict(os.environ)
    env.update(QT_QPA_PLATFORM="offscreen",
               XDG_CONFIG_HOME=os.path.join(home, "config"),
               XDG_DATA_HOME=os.path.join(home, "data"), XDG_CACHE_HOME=os.path.join(home, "cache"),
               # No internet: the map's tiles go to a closed local port.
               VEXO_MAP_TILE_BASE="http://127.0.0.1:1",
               ASAN_OPTIONS="detect_leaks=0")
    return env


def busy_loops(count):
    pids = []
    for _ in range(count):
        pid = os.fork()
        if pid == 0:
            while True:
                pass
        pids.append(pid)
    return pids


def one_pair(exe, settle):
    """How many copies of a pair run: 1 as it should, 2 for a double run, 0 when neither
    does (a copy that ended on its own, or a start slower than --settle)."""
    home = tempfile.mkdtemp(prefix="vexo-pair-")
    os.makedirs(os.path.join(home, "data", "VEXO"))
    env = env_for(home)
    devnull = os.open(os.devnull, os.O_WRONLY)
    gate_read, gate_write = os.pipe()
    copies = []  # [pid, error pipe, error output]
    for _ in range(2):
        err_read, err_write = os.pipe()
        pid = os.fork()
        if pid == 0:
            try:
                os.close(gate_write)
                os.dup2(devnull, 1)
                os.dup2(err_write, 2)
                os.chdir(home)
                os.read(gate_read, 1)
                os.execve(exe, [exe], env)
            finally:
                os._exit(127)
        os.close(err_write)
        copies.append([pid, err_read, b""])
    os.close(devnull)
    os.close(gate_write)  # the gate opens
    os.close(gate_read)

    def kept_out(c):
        return b"already running" in c[2]

    def running(c):
        return os.waitpid(c[0], os.WNOHANG) == (0, 0)

    deadline = time.monotonic() + settle
    open_pipes = [c[1] for c in copies]
    while time.monotonic() < deadline and not any(kept_out(c) for c in copies):
        ready, _, _ = select.select(open_pipes, [], [], 0.05)
        for c in copies:
            if c[1] in ready:
                data = os.read(c[1], 65536)
                c[2] += data
                if not data:
                    open_pipes.remove(c[1])
        if not open_pipes:
            break  # both ended
    runners = sum(1 for c in copies if not kept_out(c) and running(c))
    for c in copies:
        try:
            os.kill(c[0], signal.SIGKILL)
        except ProcessLookupError:
            pass
        try:
            os.waitpid(c[0], 0)
        except ChildProcessError:
            pass
        os.close(c[1])
    shutil.rmtree(home, ignore_errors=True)
    return runners


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build-rel")
    ap.add_argument("--before", help="a second build, run in the same way and under the same load")
    ap.add_argument("--pairs", type=int, default=200)
    ap.add_argument("--load", type=int, nargs="?", const=os.cpu_count(), default=0,
                    help="busy loops beside the pairs (one per core without a number)")
    ap.add_argument("--settle", type=float, default=10,
                    help="seconds after which a copy that was not kept out counts as running")
    args = ap.parse_args()
    # Absolute: the copies start in their profile's folder.
    programs = [("this build", os.path.abspath(os.path.join(args.build, "bin", "vexo")))]
    if args.before:
        programs.append(("before", os.path.abspath(os.path.join(args.before, "bin", "vexo"))))
    for _, exe in programs:
        if not os.access(exe, os.X_OK):
            sys.exit("no program at %s" % exe)
    load = busy_loops(args.load)
    counts = {name: {0: 0, 1: 0, 2: 0} for name, _ in programs}
    try:
        for _ in range(args.pairs):
            for name, exe in programs:
                counts[name][one_pair(exe, args.settle)] += 1
    finally:
        for pid in load:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
    print("%d pairs each, %d busy loops beside them" % (args.pairs, args.load))
    for name, exe in programs:
        c = counts[name]
        print("%-10s %s: double runs %d, one ran %d, none ran %d" % (name, exe, c[2], c[1], c[0]))


if __name__ == "__main__":
    main()
