#!/usr/bin/env python3
"""Whole-process figures of the program against a radio on a pseudo-terminal.

  1. time from process start to the first "PS1;" on the radio's wire (a bare pty, so
     nothing but the program is measured);
  2. resident memory after start-up and the poll's cost while polling the simulated radio:
     CPU share, wake-ups a second (voluntary context switches of all threads, and of the
     window's thread alone, from /proc) and system calls a second (from a short strace, when strace is
     installed; measured after the CPU figures, as tracing slows the program);
  3. with --xvfb: the same under an X server (Xvfb) instead of the offscreen platform, and,
     when xdotool is installed, resident memory after every tab was shown once;
  4. with --logbook N: everything with a log book of N contacts loaded at start-up;
  5. with --before DIR: every figure for a second build too (the program before a change),
     in the same run;
  6. with --wsjt-log N: instead, the resident memory after start-up with a WSJT.log of N
     contacts beside the same start without one (medians of --runs starts each);
  7. with --rounds N: the poll's CPU side by side instead, in N rounds: in each round every
     program (this build, the --before build, and the --peer program, flrig, when given and
     installed) polls its own simulated radio at the same time, each through a relay that
     counts the commands it puts on the wire. Medians and ranges over the rounds. With
     --floor, bench/poll_floor joins them: the same ticks, one write each and the reads of
     the answers, without a toolkit, which is the floor under the program's own cost.

Usage: bench/process_metrics.py [--build DIR] [--before DIR] [--model ID] [--poll-seconds N]
                                [--xvfb] [--logbook N] [--wsjt-log N]
                                [--rounds N [--round-seconds N] [--peer flrig] [--floor]]
"""
import argparse, glob, os, pty, re, select, shutil, signal, statistics, subprocess, sys, tempfile, threading, \
    time, tty

def write_logbook(build, data_home, contacts):
    """A vexo.log of `contacts` contacts, made by the fixture maker of the build."""
    folder = os.path.join(data_home, "VEXO")
    os.makedirs(folder, exist_ok=True)
    maker = os.path.join(build, "tools", "logbook_fixture", "vexo-logbook-fixture")
    subprocess.run([maker, str(contacts), os.path.join(folder, "vexo.log")], check=True)

def write_settings(config_home, port):
    d = os.path.join(config_home, "PordanSystems")
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, "VEXO.conf"), "w") as f:
        f.write("[Radio_Serial]\nSerCommPort=%s\nSerCommBaudrate=10\nSerCommRTS=true\n" % port)

DISPLAY = None  # set by --xvfb: the X server the program shows its window on


def env_for(home):
    env = dict(os.environ)
    if DISPLAY:
        env.update(QT_QPA_PLATFORM="xcb", DISPLAY=DISPLAY)
    else:
        env.update(QT_QPA_PLATFORM="offscreen")
    env.update(XDG_CONFIG_HOME=os.path.join(home, "config"),
               XDG_DATA_HOME=os.path.join(home, "data"), XDG_CACHE_HOME=os.path.join(home, "cache"),
               # The map's tiles go to a closed local port: no internet, and no network time
               # in the figures.
               VEXO_MAP_TILE_BASE="http://127.0.0.1:1")
    return env

def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    tick = os.sysconf("SC_CLK_TCK")
    return (int(fields[11]) + int(fields[12])) / tick  # utime + stime

def context_switches(pid):
    """(all threads, the main thread, all threads' preemptions) so far. A wake-up is a
    voluntary switch (the thread slept and was woken); a preemption by a busy machine is
    counted apart, as it is no work of the program's."""
    def of(path, key):
        try:
            with open(path) as f:
                for line in f:
                    if line.startswith(key):
                        return int(line.split()[1])
        except OSError:
            pass
        return 0
    tasks = glob.glob("/proc/%d/task/*/status" % pid)
    return (sum(of(p, "voluntary_ctxt_switches") for p in tasks),
            of("/proc/%d/task/%d/status" % (pid, pid), "voluntary_ctxt_switches"),
            sum(of(p, "nonvoluntary_ctxt_switches") for p in tasks))

def syscalls_per_second(pid, seconds):
    """System calls a second of all threads, counted by strace; None without strace."""
    if not shutil.which("strace"):
        return None
    with tempfile.NamedTemporaryFile(suffix=".strace") as out:
        t = subprocess.Popen(["strace", "-f", "-c", "-o", out.name, "-p", str(pid)],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(seconds)
        t.send_signal(signal.SIGINT)
        t.wait(10)
        text = open(out.name).read()
    m = re.search(r"^\s*100\.00\s+\S+\s+\S+\s+(\d+)(?:\s+\d+)?\s+total\s*$", text, re.M)
    return int(m.group(1)) / seconds if m else None

def show_every_tab(pid):
    """Under Xvfb: shows each tab of the main window once; False when that is not possible."""
    if not DISPLAY or not shutil.which("xdotool"):
        return False
    env = dict(os.environ, DISPLAY=DISPLAY)
    ids = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(pid), "--name", "VEXO Control"],
                         env=env, capture_output=True, text=True, timeout=20).stdout.split()
    if not ids:
        return False
    win = ids[0]
    # A click on the first tab (below the clock strip) gives the tab bar the focus; the arrow
    # key then walks through the other twelve.
    subprocess.run(["xdotool", "mousemove", "--window", win, "40", "32", "click", "1"], env=env, timeout=10)
    for _ in range(12):
        time.sleep(0.4)
        subprocess.run(["xdotool", "key", "Right"], env=env, timeout=10)
    time.sleep(0.4)
    return True

def rss_mb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return 0.0

def first_ps1(exe, runs):
    times = []
    for _ in range(runs):
        with tempfile.TemporaryDirectory() as home:
            master, slave = pty.openpty()
            tty.setraw(slave)
            write_settings(os.path.join(home, "config"), os.ttyname(slave))
            t0 = time.monotonic()
            p = subprocess.Popen([exe], env=env_for(home), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            got = b""
            while b"PS1;" not in got and time.monotonic() - t0 < 10:
                r, _, _ = select.select([master], [], [], 0.5)
                if r:
                    got += os.read(master, 4096)
            times.append(time.monotonic() - t0)
            p.send_signal(signal.SIGTERM)
            p.wait(10)
            os.close(master)
            os.close(slave)
    return sorted(times)[len(times) // 2]

def write_wsjt_log(data_home, records):
    """A WSJT.log of `records` contacts as WSJT-X logs them."""
    from wsjtx_flood import write_big_wsjt_log  # it imports this file: not at the top
    folder = os.path.join(data_home, "VEXO")
    os.makedirs(folder, exist_ok=True)
    write_big_wsjt_log(folder, records)
    return os.path.getsize(os.path.join(folder, "WSJT.log")) / 1e6

def polling(build, model, seconds, strace_seconds, contacts=0, wsjt_records=0, settle=5):
    exe, sim = program_of(build), simulator_of(build)
    with tempfile.TemporaryDirectory() as home:
        if contacts:
            write_logbook(build, os.path.join(home, "data"), contacts)
        if wsjt_records:
            write_wsjt_log(os.path.join(home, "data"), wsjt_records)
        link = os.path.join(home, "radio")
        s = subprocess.Popen([sim, "--model", str(model), "--pty-link", link], stdout=subprocess.PIPE)
        s.stdout.readline()
        write_settings(os.path.join(home, "config"), link)
        p = subprocess.Popen([exe], env=env_for(home), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(settle)  # power-on pauses, sweep, model set-up
        r = {"rss": rss_mb(p.pid)}
        c0, t0 = cpu_seconds(p.pid), time.monotonic()
        w0, m0, n0 = context_switches(p.pid)
        time.sleep(seconds)
        dt = time.monotonic() - t0
        r["share"] = (cpu_seconds(p.pid) - c0) / dt * 100.0
        w1, m1, n1 = context_switches(p.pid)
        r["wakeups"], r["main_wakeups"], r["preempted"] = (w1 - w0) / dt, (m1 - m0) / dt, (n1 - n0) / dt
        r["syscalls"] = syscalls_per_second(p.pid, strace_seconds) if strace_seconds > 0 else None
        r["tabs"] = show_every_tab(p.pid)
        if r["tabs"]:
            time.sleep(1)
            r["rss_tabs"] = rss_mb(p.pid)
        p.send_signal(signal.SIGTERM)
        p.wait(10)
        s.send_signal(signal.SIGTERM)
        s.wait(10)
        r["rc"] = p.returncode
        return r

def start_xvfb(for_program=True):
    """Starts an X server; for_program: the program under test shows its window there."""
    global DISPLAY
    for n in range(90, 130):
        if os.path.exists("/tmp/.X11-unix/X%d" % n) or os.path.exists("/tmp/.X%d-lock" % n):
            continue
        x = subprocess.Popen(["Xvfb", ":%d" % n, "-screen", "0", "1600x1200x24", "-nolisten", "tcp"],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(50):
            if os.path.exists("/tmp/.X11-unix/X%d" % n):
                x.display = ":%d" % n
                if for_program:
                    DISPLAY = x.display
                return x
            time.sleep(0.1)
        x.kill()
    raise RuntimeError("no Xvfb display")

def program_of(build):
    return os.path.join(build, "bin", "vexo")

def floor_of(build):
    return os.path.join(build, "bench", "poll_floor")

def simulator_of(build):
    return os.path.join(build, "tools", "simradio", "vexo-simradio")


class Relay:
    """A pseudo-terminal the program opens as its radio port, joined to the simulated radio's;
    counts the commands (";") and bytes the program puts on the wire."""

    def __init__(self, radio_path):
        self.master, self.slave = pty.openpty()
        tty.setraw(self.slave)
        self.path = os.ttyname(self.slave)
        self.radio = os.open(radio_path, os.O_RDWR | os.O_NOCTTY)
        tty.setraw(self.radio)
        self.commands = self.bytes = 0
        self.stop = False
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        while not self.stop:
            r, _, _ = select.select([self.master, self.radio], [], [], 0.2)
            for fd in r:
                try:
                    data = os.read(fd, 4096)
                except OSError:
                    continue  # the program closed its end for a moment
                if fd == self.master:
                    self.commands += data.count(b";")
                    self.bytes += len(data)
                    self.to_radio(data)
                    os.write(self.radio, data)
                else:
                    os.write(self.master, data)

    def to_radio(self, data):
        """Called with the program's bytes on their way to the radio; for a subclass."""

    def close(self):
        self.stop = True
        self.thread.join(2)
        for fd in (self.master, self.slave, self.radio):
            os.close(fd)


FLRIG_PREFS = "; FLTK preferences file format 1.0\n; vendor: w1hkj.com\n; application: %s\n\n[.]\n\n%s"

def start_flrig(config, port, display):
    """flrig on an FT-991A at `port`, every other setting its own default."""
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "flrig.prefs"), "w") as f:
        f.write(FLRIG_PREFS % ("flrig", "version:1.4.7\nlast_xcvr_used:FT-991A\n"))
    with open(os.path.join(config, "FT-991A.prefs"), "w") as f:
        f.write(FLRIG_PREFS % ("FT-991A", "version:1.4.7\nxcvr_name:FT-991A\nxcvr_serial_port:%s\n" % port))
    return subprocess.Popen(["flrig", "--config-dir", config + "/"], env=dict(os.environ, DISPLAY=display),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def side_by_side(contenders, model, rounds, seconds, peer_display):
    """contenders: (name, build or None for the peer). Returns {name: [(cpu %, commands/s, MB)]}."""
    results = {name: [] for name, _ in contenders}
    for n in range(rounds):
        running = []
        try:
            for name, build in contenders:
                home = tempfile.mkdtemp(prefix="vexo-bench-")
                link = os.path.join(home, "radio")
                sim = subprocess.Popen([simulator_of(build or contenders[0][1]), "--model", str(model), "--pty-link", link],
                                       stdout=subprocess.PIPE)
                sim.stdout.readline()
                relay = Relay(link)
                if name == "floor":
                    p = subprocess.Popen([floor_of(build), relay.path])
                elif build:
                    write_settings(os.path.join(home, "config"), relay.path)
                    p = subprocess.Popen([program_of(build)], env=env_for(home), stdout=subprocess.DEVNULL,
                                         stderr=subprocess.DEVNULL)
                else:
                    p = start_flrig(os.path.join(home, "flrig"), relay.path, peer_display)
                running.append((name, sim, relay, p, home))
            time.sleep(10)  # power-on pauses, sweep, model set-up; the peer's own start-up
            start = [(cpu_seconds(p.pid), relay.commands, time.monotonic()) for _, _, relay, p, _ in running]
            time.sleep(seconds)
            for (name, _, relay, p, _), (c0, k0, t0) in zip(running, start):
                dt = time.monotonic() - t0
                results[name].append(((cpu_seconds(p.pid) - c0) / dt * 100.0, (relay.commands - k0) / dt,
                                      rss_mb(p.pid)))
        finally:
            for _, sim, relay, p, home in running:
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(10)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait(10)
                relay.close()
                sim.send_signal(signal.SIGTERM)
                sim.wait(10)
                shutil.rmtree(home, ignore_errors=True)
        print("round %d of %d: %s" % (n + 1, rounds, ", ".join(
            "%s %.3f %%" % (name, results[name][-1][0]) for name, _ in contenders)), flush=True)
    return results

def print_side_by_side(results, seconds):
    print("poll's CPU side by side, %d rounds of %.0f s (utime + stime from /proc):" % (
        len(next(iter(results.values()))), seconds))
    for name, rows in results.items():
        cpu = [r[0] for r in rows]
        cmds = statistics.median(r[1] for r in rows)
        print("  %-8s median %.3f %% of one core (range %.3f-%.3f), %.1f commands/s on the wire, "
              "%.1f us CPU a command, %.1f MB resident" % (
                  name, statistics.median(cpu), min(cpu), max(cpu), cmds,
                  statistics.median(cpu) * 1e4 / cmds if cmds else float("nan"),
                  statistics.median(r[2] for r in rows)))

def report(name, build, a):
    if name:
        print("== %s: %s" % (name, build))
    print("first PS1; after process start: %.3f s (median of %d)" % (first_ps1(program_of(build), a.runs), a.runs))
    r = polling(build, a.model, a.poll_seconds, a.strace_seconds, a.logbook)
    print("resident memory after start-up: %.1f MB" % r["rss"])
    if r["tabs"]:
        print("resident memory with every tab shown once: %.1f MB" % r["rss_tabs"])
    print("poll's CPU (model %d): %.3f %% of one core over %.0f s" % (a.model, r["share"], a.poll_seconds))
    print("wake-ups: %.1f /s (all threads), %.1f /s (window thread); preempted %.1f /s"
          % (r["wakeups"], r["main_wakeups"], r["preempted"]))
    if r["syscalls"] is not None:
        print("system calls: %.1f /s (all threads, strace over %.0f s)" % (r["syscalls"], a.strace_seconds))
    print("exit code after SIGTERM: %d" % r["rc"])

def report_wsjt_log(name, build, a):
    """Resident memory after start-up with a WSJT.log of a.wsjt_log records and without one."""
    if name:
        print("== %s: %s" % (name, build))
    with tempfile.TemporaryDirectory() as scratch:
        size = write_wsjt_log(scratch, a.wsjt_log)
    without, with_log = [], []
    for _ in range(a.runs):
        # Taken in turns, so that a machine that gets busier weighs on both alike.
        without.append(polling(build, a.model, 1, 0, a.logbook, settle=8)["rss"])
        with_log.append(polling(build, a.model, 1, 0, a.logbook, a.wsjt_log, settle=8)["rss"])
    m0, m1 = statistics.median(without), statistics.median(with_log)
    print("resident memory after start-up without WSJT.log: %.1f MB (median of %d, range %.1f-%.1f)"
          % (m0, a.runs, min(without), max(without)))
    print("resident memory after start-up with a WSJT.log of %d records (%.1f MB): %.1f MB (range %.1f-%.1f)"
          % (a.wsjt_log, size, m1, min(with_log), max(with_log)))
    print("the WSJT.log's cost: %.1f MB" % (m1 - m0))

def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build-rel")
    ap.add_argument("--before", help="a second build, measured in the same run")
    ap.add_argument("--model", type=int, default=670)
    ap.add_argument("--poll-seconds", type=float, default=60)
    ap.add_argument("--strace-seconds", type=float, default=10)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--xvfb", action="store_true")
    ap.add_argument("--logbook", type=int, default=0, help="contacts in the log book at start-up")
    ap.add_argument("--wsjt-log", type=int, default=0,
                    help="resident memory with a WSJT.log of this many records and without one")
    ap.add_argument("--rounds", type=int, default=0, help="side by side: rounds of the poll's CPU")
    ap.add_argument("--round-seconds", type=float, default=120)
    ap.add_argument("--peer", choices=["flrig"], help="side by side: a peer program too, when installed")
    ap.add_argument("--floor", action="store_true",
                    help="side by side: bench/poll_floor too, the same wake-ups and commands without a toolkit")
    a = ap.parse_args()
    xvfb = start_xvfb() if a.xvfb else None
    peer_x = None
    try:
        where = "under Xvfb" if xvfb else "offscreen"
        print("platform: %s" % where)
        if a.rounds:
            contenders = [("after" if a.before else "program", a.build)]
            if a.before:
                contenders.append(("before", a.before))
            if a.floor:
                contenders.append(("floor", a.build))
            peer_display = None
            if a.peer and shutil.which(a.peer):
                # The peer always needs an X server; offscreen, it gets one of its own.
                peer_display = xvfb.display if xvfb else None
                if not peer_display:
                    peer_x = start_xvfb(for_program=False)
                    peer_display = peer_x.display
                contenders.append((a.peer, None))
            elif a.peer:
                print("%s is not installed: no peer in this run" % a.peer)
            print_side_by_side(side_by_side(contenders, a.model, a.rounds, a.round_seconds, peer_display),
                               a.round_seconds)
            return 0
        measure = report_wsjt_log if a.wsjt_log else report
        if a.before:
            measure("after", a.build, a)
            measure("before", a.before, a)
        else:
            measure(None, a.build, a)
    finally:
        for x in (xvfb, peer_x):
            if x:
                x.terminate()
                x.wait(10)

if __name__ == "__main__":
    sys.exit(main())
