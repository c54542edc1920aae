#!/usr/bin/env python3
"""Lines another program adds to vexo.log and WSJT.log while the program writes them anew.

The program runs as in wsjtx_flood.py (a simulated radio, WSJT-X on 127.0.0.1) and a sender
logs contacts at --rate a second. Meanwhile another writer adds a line of its own, each with
a number no other line has, to vexo.log or WSJT.log (either, by chance) at random moments,
--lines a second on average, as `echo >> file` does. Each such line makes the next contact's
save write that file whole, keeping what the other program wrote as a ".changed-" copy beside
it. A line added while that rewrite is under way may be lost with the old file.

At the end the script looks for every outside line in both files and in every copy beside
them, and counts the lines found nowhere (and the contacts sent and held by each file). The same for every sync of the program waiting
each of --sync-ms milliseconds longer (bench/slow_sync, preloaded; the build's bench folder
must hold it), and with --before DIR for the build before a change in the same run.

Usage: bench/outside_lines.py [--build DIR] [--before DIR] [--seconds N] [--rate N]
                              [--lines N] [--sync-ms 0,8,50]
"""
import argparse, glob, os, random, signal, subprocess, sys, tempfile, threading, time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from process_metrics import program_of, simulator_of  # noqa: E402
from wsjtx_flood import ProgramBesideRadio, Stream, slow_sync_of  # noqa: E402


def outside_line(name, n):
    """The other program's line number n: a cell line for vexo.log, a record for WSJT.log."""
    call = b"OUT%06d" % n
    if name == "vexo.log":
        return b"2,1," + call + b"\r\n"
    return b"<call:%d>%s <eor>\r\n" % (len(call), call)


class OutsideWriter:
    """Adds its lines at random moments (a Poisson stream) from its own thread."""

    def __init__(self, folder, rate, seed):
        self.folder, self.rate = folder, rate
        self.random = random.Random(seed)
        self.added = []  # (file name, call sign)
        self.stop = False
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        while not self.stop:
            time.sleep(self.random.expovariate(self.rate))
            name = self.random.choice(("vexo.log", "WSJT.log"))
            n = len(self.added)
            fd = os.open(os.path.join(self.folder, name), os.O_WRONLY | os.O_APPEND)
            try:
                os.write(fd, outside_line(name, n))
            finally:
                os.close(fd)
            self.added.append((name, b"OUT%06d" % n))

    def close(self):
        self.stop = True
        self.thread.join(5)


def count_contacts(folder):
    """The sender's contacts each file holds (call signs K000000 on; the outside lines are OUT...)."""
    def lines(name, starts, holds):
        with open(os.path.join(folder, name), "rb") as f:
            return sum(1 for line in f if line.startswith(starts) and holds in line)
    return lines("vexo.log", b"2,", b",K0"), lines("WSJT.log", b"<call:7>K0", b"")


def lost_lines(folder, added):
    """The outside lines in neither file nor any copy beside it, per file."""
    held = {}
    for name in ("vexo.log", "WSJT.log"):
        text = b""
        for path in [os.path.join(folder, name)] + glob.glob(os.path.join(folder, name + ".changed-*")):
            with open(path, "rb") as f:
                text += f.read() + b"\n"
        held[name] = text
    return [(name, call) for name, call in added if call not in held[name]]


def run(build, seconds, rate, lines, slow_sync, sync_ms, seed):
    exe, sim = program_of(build), simulator_of(build)
    with tempfile.TemporaryDirectory() as home:
        data = os.path.join(home, "data", "VEXO")
        os.makedirs(data)
        rig = ProgramBesideRadio(exe, sim, home, 670, slow_sync if sync_ms else None, sync_ms)
        udp, p = rig.udp, rig.program
        time.sleep(6)  # power-on pauses, sweep, model set-up, both files loaded
        stream = Stream(udp, rate)
        time.sleep(1)
        writer = OutsideWriter(data, lines, seed)
        time.sleep(seconds)
        writer.close()
        time.sleep(2 + sync_ms * 0.02)  # the last lines met by a contact's save
        stream.close()
        # A slow disk takes fewer contacts than are sent: the rest wait in the receive queue,
        # and the close takes none of them. Closed once every contact is in both files, or
        # once they stop growing.
        held, since = None, time.monotonic()
        while time.monotonic() - since < 5:
            now = count_contacts(data)
            if now == (stream.sent, stream.sent):
                break
            if now != held:
                held, since = now, time.monotonic()
            time.sleep(0.2)
        p.send_signal(signal.SIGTERM)
        try:
            p.wait(60)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait(10)
        lost = lost_lines(data, writer.added)
        copies = len(glob.glob(os.path.join(data, "*.changed-*")))
        book, wsjt = count_contacts(data)
        rig.close()
    return {"added": len(writer.added), "lost": len(lost), "copies": copies, "sent": stream.sent, "book": book,
            "wsjt": wsjt,
            "lost_by_file": {n: sum(1 for f, _ in lost if f == n) for n in ("vexo.log", "WSJT.log")}}


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default="build-release")
    ap.add_argument("--before", help="a second build, measured in the same run")
    ap.add_argument("--seconds", type=float, default=60, help="how long the other program adds lines")
    ap.add_argument("--rate", type=float, default=10, help="contacts a second")
    ap.add_argument("--lines", type=float, default=10, help="outside lines a second, at random moments")
    ap.add_argument("--sync-ms", default="0,8,50", help="each sync this many ms slower, one run each")
    ap.add_argument("--seed", type=int, default=57)
    a = ap.parse_args()
    builds = ([("before", a.before)] if a.before else []) + [("this build", a.build)]
    slow_sync = slow_sync_of(a.build)
    waits = [int(x) for x in a.sync_ms.split(",")]
    if any(waits) and not os.path.exists(slow_sync):
        ap.error("%s is missing: build the benchmarks (bench/slow_sync)" % slow_sync)
    for sync_ms in waits:
        for name, build in builds:
            r = run(build, a.seconds, a.rate, a.lines, slow_sync, sync_ms, a.seed)
            print("%-10s syncs +%3d ms: outside lines %4d, lost %4d (%.1f %%; vexo.log %d, WSJT.log %d), "
                  "copies %d; contacts sent %d, in vexo.log %d, in WSJT.log %d"
                  % (name, sync_ms, r["added"], r["lost"], 100.0 * r["lost"] / max(1, r["added"]),
                     r["lost_by_file"]["vexo.log"], r["lost_by_file"]["WSJT.log"], r["copies"], r["sent"],
                     r["book"], r["wsjt"]),
                  flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
