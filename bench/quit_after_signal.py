#!/usr/bin/env python3
"""What the radio gets after a quit, and how long the close waits: whole-process figures of a
(Release) build, the program polling the simulated radio through a relay that stamps every
byte it puts on the radio's wire.

  1. "TX1;" after the quit. An EXT client keys the radio; on a slow disk (every sync of the
     program waits --sync-ms, bench/slow_sync preloaded) under a stream of WSJT-X contacts
     (--rate a second) the program gets SIGTERM, and the client writes "TX1;" 0.2 s later.
     Counted: the "TX1;" that reach the radio after the quit's "TX0;", and how long the radio
     stays keyed by them. Then, on a normal disk, the client's "TX1;" waits in its line from
     the launch on and SIGTERM comes --launch-signal seconds after the launch: the "TX1;"
     that reach the radio after the signal.
  2. SIGTERM during the start-up sweep. Slow disk, the stream running from the moment the
     program listens; the signal comes once the sweep has sent a few of its queries (a
     different number each round); once with the EXT port idle, once with an EXT client
     asking "FA;TX;" every 0.1 s. Timed: the signal to the program's exit ("more than
     GIVE_UP s" when it was still running then, and was killed).

Each figure --rounds times. With --before DIR the build before a change is measured in the
same run.

Usage: bench/quit_after_signal.py [--build DIR] [--before DIR] [--rounds N] [--sync-ms N]
                                  [--rate N] [--launch-signal S] [--figure all|relay|sweep] [--xvfb]
"""
import argparse, os, pty, select, signal, statistics, subprocess, sys, tempfile, threading, time, tty

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from process_metrics import Relay, env_for, program_of, simulator_of, start_xvfb  # noqa: E402
from wsjtx_flood import Stream, free_udp_port, slow_sync_of, write_settings  # noqa: E402

GIVE_UP = 60.0


class StampingRelay(Relay):
    """The radio relay, keeping every write toward the radio with its moment."""

    def __init__(self, radio_path):
        self.writes = []
        super().__init__(radio_path)

    def to_radio(self, data):
        self.writes.append((time.monotonic(), data))

    def wire(self, since=0.0):
        return b"".join(d for t, d in self.writes if t >= since)

    def first(self, command, since):
        """The moment `command` first ends on the wire at or after `since`; None if never."""
        tail = b""
        for t, d in self.writes:
            if t < since:
                continue
            tail = (tail + d)[-64:]
            if command in tail:
                return t
        return None


def wait_for(predicate, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if predicate():
            return True
        time.sleep(0.005)
    return predicate()


class Session:
    """The program on a profile of its own, its radio the simulated one behind the relay,
    an EXT client's pseudo-terminal, WSJT-X's port."""

    def __init__(self, build, sync_ms, before_launch=b""):
        self.home = tempfile.TemporaryDirectory()
        home = self.home.name
        os.makedirs(os.path.join(home, "data", "VEXO"))
        link = os.path.join(home, "radio")
        self.sim = subprocess.Popen([simulator_of(build), "--model", "670", "--pty-link", link],
                                    stdout=subprocess.PIPE)
        self.sim.stdout.readline()
        self.relay = StampingRelay(link)
        self.ext, self.ext_slave = pty.openpty()
        tty.setraw(self.ext_slave)
        if before_launch:
            os.write(self.ext, before_launch)
        self.udp = free_udp_port()
        write_settings(os.path.join(home, "config"), self.relay.path, os.ttyname(self.ext_slave), self.udp)
        env = env_for(home)
        if sync_ms:
            env.update(LD_PRELOAD=slow_sync_of(build), VEXO_BENCH_SYNC_MS=str(sync_ms))
        self.launched = time.monotonic()
        self.p = subprocess.Popen([program_of(build)], env=env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        self.stream = None

    def listening(self):
        with open("/proc/net/udp") as f:
            return any(line.split()[1].endswith(":%04X" % self.udp) for line in f.readlines()[1:])

    def start_stream(self, rate):
        wait_for(self.listening, 30)
        self.stream = Stream(self.udp, rate)

    def term(self):
        """SIGTERM; the moment it was sent and the seconds to the exit (None: still running
        after GIVE_UP, then killed)."""
        t0 = time.monotonic()
        self.p.send_signal(signal.SIGTERM)
        try:
            self.p.wait(GIVE_UP)
            return t0, time.monotonic() - t0
        except subprocess.TimeoutExpired:
            self.p.kill()
            self.p.wait(10)
            return t0, None

    def close(self):
        if self.stream:
            self.stream.close()
        if self.p.poll() is None:
            self.p.kill()
            self.p.wait(10)
        time.sleep(0.1)
        self.relay.close()
        os.close(self.ext)
        os.close(self.ext_slave)
        self.sim.send_signal(signal.SIGTERM)
        self.sim.wait(10)
        self.home.cleanup()


def tx1_after_quit_slow_disk(build, sync_ms, rate):
    s = Session(build, sync_ms)
    try:
        wait_for(lambda: b"PS1;PS1;PS1;" in s.relay.wire(), 30)
        time.sleep(1.0)
        keyed = time.monotonic()
        os.write(s.ext, b"TX1;")
        wait_for(lambda: s.relay.first(b"TX1;", keyed) is not None, 30)
        s.start_stream(rate)
        time.sleep(3.0)
        t0 = time.monotonic()
        s.p.send_signal(signal.SIGTERM)
        time.sleep(0.2)
        os.write(s.ext, b"TX1;")
        try:
            s.p.wait(GIVE_UP)
        except subprocess.TimeoutExpired:
            pass
        time.sleep(0.1)
        unkey = s.relay.first(b"TX0;", t0)
        behind = s.relay.wire(unkey) if unkey else s.relay.wire(t0)
        after = behind[behind.find(b"TX0;") + 4:] if unkey else behind
        count = after.count(b"TX1;")
        keyed_for = 0.0
        if count:
            rekeyed = s.relay.first(b"TX1;", unkey or t0)
            unkeyed = s.relay.first(b"TX0;", rekeyed) if rekeyed else None
            keyed_for = None if unkeyed is None else unkeyed - rekeyed
        return count, keyed_for
    finally:
        s.close()


def tx1_after_quit_from_launch(build, seconds):
    s = Session(build, 0, before_launch=b"TX1;")
    try:
        time.sleep(max(0.0, s.launched + seconds - time.monotonic()))
        t0, _ = s.term()
        time.sleep(0.1)
        return s.relay.wire(t0).count(b"TX1;")
    finally:
        s.close()


# Queries of the sweep that nothing else sends, in its order: the signal comes once one is out.
SWEEP_MARKS = [b"BP00;", b"IS0;", b"ML0;", b"KM3;", b"NB0;", b"KM1;", b"NA0;"]


class PollingClient:
    """An EXT client that asks the radio's frequency and transmit state every 0.1 s, as a
    digital-mode program does, and reads what it is answered."""

    def __init__(self, fd):
        self.fd, self.stop = fd, False
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        while not self.stop:
            try:
                os.write(self.fd, b"FA;TX;")
                while select.select([self.fd], [], [], 0.1)[0]:
                    os.read(self.fd, 4096)
            except OSError:
                return

    def close(self):
        self.stop = True
        self.thread.join(2)


def exit_during_sweep(build, sync_ms, rate, mark, client_polls):
    s = Session(build, sync_ms)
    client = PollingClient(s.ext) if client_polls else None
    try:
        s.start_stream(rate)
        # The sweep's second query is its own ("AC;", its first, is also the TX reply's).
        if not wait_for(lambda: b"AG0;" in s.relay.wire(), 60):
            return "no sweep"
        wait_for(lambda: mark in s.relay.wire(), 60)
        if b"VX;" in s.relay.wire():
            return "sweep over"
        _, exit_s = s.term()
        return exit_s
    finally:
        if client:
            client.close()
        s.close()


def seconds_text(v):
    if isinstance(v, str):
        return v
    return "more than %.0f s" % GIVE_UP if v is None else "%.2f s" % v


def measure(name, build, a):
    print("== %s (%s)" % (name, build))
    if a.figure in ("all", "relay"):
        relay_figures(build, a)
    if a.figure in ("all", "sweep"):
        sweep_figure(build, a)


def relay_figures(build, a):
    rows = [tx1_after_quit_slow_disk(build, a.sync_ms, a.rate) for _ in range(a.rounds)]
    print("  slow disk (%d ms syncs, %d contacts/s), client's TX1; 0.2 s after SIGTERM:" % (a.sync_ms, a.rate))
    for count, keyed_for in rows:
        print("    TX1; after the quit's TX0;: %d%s" % (
            count, "" if not count else ", radio keyed again for " + seconds_text(keyed_for)))
    launch = [tx1_after_quit_from_launch(build, a.launch_signal) for _ in range(a.rounds)]
    print("  normal disk, TX1; queued from the launch, SIGTERM %.1f s after it: TX1; after the signal: %s" % (
        a.launch_signal, ", ".join(str(n) for n in launch)))


def sweep_figure(build, a):
    for client_polls in (False, True):
        exits = [exit_during_sweep(build, a.sync_ms, a.rate, SWEEP_MARKS[i % len(SWEEP_MARKS)], client_polls)
                 for i in range(a.rounds)]
        print("  SIGTERM during the start-up sweep (%d ms syncs, %d contacts/s%s), to the exit: %s" % (
            a.sync_ms, a.rate, ", an EXT client polling" if client_polls else "",
            ", ".join(seconds_text(e) for e in exits)))
        done = [e for e in exits if isinstance(e, float)]
        if done:
            print("    median of those that exited: %.2f s" % statistics.median(done))


def main():
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default=os.path.join(here, "build-release"))
    ap.add_argument("--before")
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--sync-ms", type=int, default=300)
    ap.add_argument("--rate", type=int, default=200)
    ap.add_argument("--launch-signal", type=float, default=0.5)
    ap.add_argument("--figure", choices=["all", "relay", "sweep"], default="all")
    ap.add_argument("--xvfb", action="store_true", help="the window on an X server (Xvfb), not offscreen")
    a = ap.parse_args()
    x = start_xvfb() if a.xvfb else None
    for build in [a.before, a.build]:
        if build and not os.path.exists(slow_sync_of(build)):
            ap.error("%s is missing: build the benchmarks (bench/slow_sync)" % slow_sync_of(build))
    if a.before:
        measure("before", a.before, a)
    measure("this build", a.build, a)
    if x:
        x.kill()


if __name__ == "__main__":
    main()
