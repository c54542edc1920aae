#!/usr/bin/env python3
"""The radio under a stream of WSJT-X contacts: whole-process figures of a (Release) build.

The program polls the simulated radio through a relay that counts the commands it puts on
the wire, holds an EXT client's port (a pseudo-terminal the script writes to) and listens
for WSJT-X on 127.0.0.1. A sender then logs contacts at a steady rate (--rate a second)
and, while the stream goes on, the script measures:

  1. the radio commands a second the program sends (before the stream, and during it);
  2. the delay from an EXT client's "TX0;" to "TX0;" on the radio's wire (5 times);
  3. the time from SIGTERM to the program's exit (the stream still running), and to the
     "TX0;" that the quit sends the radio (the EXT port is open, so it may be keyed);
  4. how many contacts were sent, and how many vexo.log and WSJT.log hold afterwards.

Each figure with a small WSJT.log, with a WSJT.log of --big-records records (about 13 MB
for 50,000), and on a slow disk: a small WSJT.log with every sync of the program waiting
--sync-ms milliseconds (bench/slow_sync, preloaded into the program; the build's bench folder
must hold it). With --before DIR the build before a change is measured in the same run.

With --burst N the script measures a quit right after a burst instead, on the slow disk of
--sync-ms (no radio): N contacts --burst-gap seconds apart, SIGTERM --quit-after seconds
after the last, --rounds times, each on a program of its own; each round says how many of
the burst vexo.log and WSJT.log hold, and how long the exit took.

Usage: bench/wsjtx_flood.py [--build DIR] [--before DIR] [--model ID] [--rate N]
                            [--seconds N] [--big-records N] [--sync-ms N]
       bench/wsjtx_flood.py --burst N [--burst-gap S] [--quit-after S] [--rounds N]
                            [--sync-ms N] [--build DIR] [--before DIR]
"""
import argparse, os, pty, signal, socket, statistics, struct, subprocess, sys, tempfile, threading, time, tty

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from process_metrics import Relay, env_for, program_of, simulator_of  # noqa: E402

GIVE_UP = 60.0  # seconds: a figure past this is reported as "more than"
EXT_SAMPLES = 5


def logged_adif(record):
    """A Logged ADIF datagram as WSJT-X sends it: magic, schema 2, type 12, its id, the record."""
    def text(b):
        return struct.pack(">I", len(b)) + b
    return struct.pack(">III", 0xADBCCBDA, 2, 12) + text(b"WSJT-X") + text(record)


def record(n):
    """A contact as WSJT-X logs it, about 260 bytes."""
    call = b"K%06d" % n
    fields = [(b"call", call), (b"gridsquare", b"FN42"), (b"mode", b"FT8"), (b"rst_sent", b"-10"),
              (b"rst_rcvd", b"-12"), (b"qso_date", b"20261213"), (b"time_on", b"120000"),
              (b"time_off", b"120100"), (b"band", b"20m"),
              (b"freq", b"14.075123"), (b"station_callsign", b"W1AW"), (b"my_gridsquare", b"FN31pr"),
              (b"tx_pwr", b"100"), (b"name", b"Anna Berta")]
    return b" ".join(b"<%s:%d>%s" % (k, len(v), v) for k, v in fields) + b" <eor>"


def write_big_wsjt_log(folder, records):
    with open(os.path.join(folder, "WSJT.log"), "wb") as f:
        for n in range(records):
            f.write(record(n + 900000) + b"\r\n")


def write_settings(config_home, radio, ext, udp):
    d = os.path.join(config_home, "PordanSystems")
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, "VEXO.conf"), "w") as f:
        f.write("[Radio_Serial]\nSerCommPort=%s\nSerCommBaudrate=10\n"
                "[EXT_Serial]\nExtSerCommPort=%s\nExtSerCommBaudrate=10\n"
                "[WsjtxUdp]\nEnableWsjtx=true\nLocalPort=%d\nRemoteIP=127.0.0.1\n" % (radio, ext, udp))


class WatchingRelay(Relay):
    """The radio relay, noting when "TX0;" first goes to the radio after arm()."""

    def __init__(self, radio_path):
        self.armed = None
        self.seen_at = None
        self.tail = b""
        super().__init__(radio_path)

    def arm(self):
        self.tail = b""
        self.seen_at = None
        self.armed = time.monotonic()

    def to_radio(self, data):
        if self.armed is not None and self.seen_at is None:
            self.tail = (self.tail + data)[-64:]
            if b"TX0;" in self.tail:
                self.seen_at = time.monotonic()


class Stream:
    """Sends contacts to the port at a steady rate from its own thread."""

    def __init__(self, port, rate):
        self.port, self.rate, self.sent = port, rate, 0
        self.stop = False
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        start = time.monotonic()
        while not self.stop:
            due = start + self.sent / self.rate
            now = time.monotonic()
            if due > now:
                time.sleep(due - now)
            s.sendto(logged_adif(record(self.sent)), ("127.0.0.1", self.port))
            self.sent += 1
        s.close()

    def close(self):
        self.stop = True
        self.thread.join(5)


def free_udp_port():
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def commands_per_second(relay, seconds):
    k0, t0 = relay.commands, time.monotonic()
    time.sleep(seconds)
    return (relay.commands - k0) / (time.monotonic() - t0)


def count_contacts(folder):
    def lines(name, starts):
        try:
            with open(os.path.join(folder, name), "rb") as f:
                return sum(1 for line in f if line.startswith(starts))
        except OSError:
            return -1
    # vexo.log: one "2,row,call" line per contact (column 2), the title row's excepted.
    return lines("vexo.log", b"2,") - 1, lines("WSJT.log", b"<call:7>K0")


def quit_and_time(p, t0):
    """SIGTERM, then the seconds from t0 to the exit; None (and a kill) past GIVE_UP."""
    p.send_signal(signal.SIGTERM)
    try:
        p.wait(GIVE_UP)
        return time.monotonic() - t0
    except subprocess.TimeoutExpired:
        p.kill()
        p.wait(10)
        return None


class ProgramBesideRadio:
    """The simulated radio behind a relay that watches what the program sends it, a
    pseudo-terminal for the EXT port, and the program started on the profile in `home` (every
    sync slowed by `slow_sync` when it is given)."""

    def __init__(self, exe, sim, home, model, slow_sync=None, sync_ms=0):
        link = os.path.join(home, "radio")
        self.sim = subprocess.Popen([sim, "--model", str(model), "--pty-link", link], stdout=subprocess.PIPE)
        self.sim.stdout.readline()
        self.relay = WatchingRelay(link)
        self.ext_master, self.ext_slave = pty.openpty()
        tty.setraw(self.ext_slave)
        self.udp = free_udp_port()
        write_settings(os.path.join(home, "config"), self.relay.path, os.ttyname(self.ext_slave), self.udp)
        env = env_for(home)
        if slow_sync:
            env.update(LD_PRELOAD=slow_sync, VEXO_BENCH_SYNC_MS=str(sync_ms))
        self.program = subprocess.Popen([exe], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def close(self):
        self.relay.close()
        os.close(self.ext_master)
        os.close(self.ext_slave)
        self.sim.send_signal(signal.SIGTERM)
        self.sim.wait(10)


def slow_sync_of(build):
    return os.path.join(build, "bench", "libslow_sync.so")


def run(build, model, rate, seconds, big_records, slow_sync=None, sync_ms=0):
    exe, sim = program_of(build), simulator_of(build)
    r = {"sync_ms": sync_ms if slow_sync else 0}
    with tempfile.TemporaryDirectory() as home:
        data = os.path.join(home, "data", "VEXO")
        os.makedirs(data)
        if big_records:
            write_big_wsjt_log(data, big_records)
        r["wsjt_mb"] = os.path.getsize(os.path.join(data, "WSJT.log")) / 1e6 if big_records else 0.0
        rig = ProgramBesideRadio(exe, sim, home, model, slow_sync, sync_ms)
        relay, ext_master, udp, p = rig.relay, rig.ext_master, rig.udp, rig.program
        time.sleep(6)  # power-on pauses, sweep, model set-up, WSJT.log loaded
        r["idle"] = commands_per_second(relay, 3)
        stream = Stream(udp, rate)
        time.sleep(2)
        r["streaming"] = commands_per_second(relay, seconds)
        r["ext"] = []
        for _ in range(EXT_SAMPLES):
            relay.arm()
            os.write(ext_master, b"TX0;")
            while relay.seen_at is None and time.monotonic() - relay.armed < GIVE_UP:
                time.sleep(0.001)
            r["ext"].append(None if relay.seen_at is None else relay.seen_at - relay.armed)
            if relay.seen_at is None:
                break
            time.sleep(0.3)
        relay.arm()
        t0 = relay.armed
        r["exit"] = quit_and_time(p, t0)
        r["unkey"] = None if relay.seen_at is None else relay.seen_at - t0
        stream.close()
        r["sent"] = stream.sent
        r["book"], r["wsjt"] = count_contacts(data)
        rig.close()
    return r


def udp_listening(port):
    local = "0100007F:%04X" % port
    with open("/proc/net/udp") as f:
        return any(line.split()[1] == local for line in f.readlines()[1:])


def burst_run(build, slow_sync, sync_ms, burst, gap, quit_after):
    """One round: the program on a slow disk, a burst of contacts, SIGTERM right after."""
    r = {}
    with tempfile.TemporaryDirectory() as home:
        data = os.path.join(home, "data", "VEXO")
        os.makedirs(data)
        d = os.path.join(home, "config", "PordanSystems")
        os.makedirs(d)
        udp = free_udp_port()
        with open(os.path.join(d, "VEXO.conf"), "w") as f:
            f.write("[WsjtxUdp]\nEnableWsjtx=true\nLocalPort=%d\nRemoteIP=127.0.0.1\n" % udp)
        env = env_for(home)
        env.update(LD_PRELOAD=slow_sync, VEXO_BENCH_SYNC_MS=str(sync_ms))
        p = subprocess.Popen([program_of(build)], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # The start-up's last step makes WSJT.log, after the listener has started.
        t0 = time.monotonic()
        while not (os.path.exists(os.path.join(data, "WSJT.log")) and udp_listening(udp)):
            if time.monotonic() - t0 > GIVE_UP:
                p.kill()
                p.wait(10)
                raise RuntimeError("the program never came up")
            time.sleep(0.05)
        time.sleep(0.5)
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        for n in range(burst):
            if n:
                time.sleep(gap)
            s.sendto(logged_adif(record(n)), ("127.0.0.1", udp))
        s.close()
        time.sleep(quit_after)
        t0 = time.monotonic()
        r["exit"] = quit_and_time(p, t0)
        r["book"], r["wsjt"] = count_contacts(data)
    return r


def burst_main(a, builds):
    slow_sync = slow_sync_of(a.build)
    if not os.path.exists(slow_sync):
        sys.exit("%s is missing: build the benchmarks (bench/slow_sync)" % slow_sync)
    print("A quit right after a burst: %d contacts %.2f s apart, SIGTERM %.0f ms after the last, "
          "every sync %d ms slower, %d rounds" % (a.burst, a.burst_gap, a.quit_after * 1000, a.sync_ms, a.rounds))
    for name, build in builds:
        rounds = [burst_run(build, slow_sync, a.sync_ms, a.burst, a.burst_gap, a.quit_after) for _ in range(a.rounds)]
        print("  %s:" % name)
        print("    in vexo.log: %s of %d" % (", ".join(str(r["book"]) for r in rounds), a.burst))
        print("    in WSJT.log: %s of %d" % (", ".join(str(r["wsjt"]) for r in rounds), a.burst))
        print("    SIGTERM to exit: %s" % ", ".join(seconds_text(r["exit"]) for r in rounds))
    return 0


def seconds_text(value):
    return "more than %.0f s" % GIVE_UP if value is None else "%.1f ms" % (value * 1000)


def report(name, r, rate):
    disk = ", every sync %d ms slower" % r["sync_ms"] if r["sync_ms"] else ""
    print("  %s, WSJT.log %s%s:" % (name, "%.1f MB" % r["wsjt_mb"] if r["wsjt_mb"] else "new", disk))
    print("    radio commands/s: %.1f before the stream, %.1f during %d contacts/s" % (r["idle"], r["streaming"], rate))
    ext = r["ext"]
    if None in ext:
        ext_text = seconds_text(None)
    else:
        ext_text = "median %s, longest %s of %d" % (seconds_text(statistics.median(ext)), seconds_text(max(ext)), len(ext))
    print("    EXT \"TX0;\" to the radio: %s; SIGTERM to \"TX0;\": %s, to exit: %s"
          % (ext_text, seconds_text(r["unkey"]), seconds_text(r["exit"])))
    print("    contacts sent %d, in vexo.log %d, in WSJT.log %d" % (r["sent"], r["book"], r["wsjt"]))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default="build-rel")
    ap.add_argument("--before", help="a second build, measured in the same run")
    ap.add_argument("--model", type=int, default=670)
    ap.add_argument("--rate", type=int, default=400, help="contacts a second")
    ap.add_argument("--seconds", type=float, default=5, help="the poll measured over this long in the stream")
    ap.add_argument("--big-records", type=int, default=50000, help="records of the big WSJT.log; 0: none")
    ap.add_argument("--sync-ms", type=int, default=8, help="the slow disk's wait before each sync; 0: no such case")
    ap.add_argument("--burst", type=int, default=0, help="contacts of a burst, then a quit; 0: the stream instead")
    ap.add_argument("--burst-gap", type=float, default=0.1, help="seconds between the burst's contacts")
    ap.add_argument("--quit-after", type=float, default=0.05, help="seconds from the burst's last contact to SIGTERM")
    ap.add_argument("--rounds", type=int, default=6, help="bursts measured, each on a program of its own")
    a = ap.parse_args()
    builds = ([("before", a.before)] if a.before else []) + [("this build", a.build)]
    if a.burst:
        return burst_main(a, builds)
    slow_sync = slow_sync_of(a.build)
    if a.sync_ms and not os.path.exists(slow_sync):
        ap.error("%s is missing: build the benchmarks (bench/slow_sync)" % slow_sync)
    cases = [(0, 0)] + ([(a.big_records, 0)] if a.big_records else []) + ([(0, a.sync_ms)] if a.sync_ms else [])
    for big, sync_ms in cases:
        for name, build in builds:
            r = run(build, a.model, a.rate, a.seconds, big, slow_sync if sync_ms else None, sync_ms)
            report(name, r, a.rate)
    return 0


if __name__ == "__main__":
    sys.exit(main())
