#!/usr/bin/env python3
""""TX0;" on a stalled radio line, in rounds.

In each round the program starts on a radio and an EXT client, each a pseudo-terminal; the
client keys the radio ("TX1;"), and then sends more than the radio's line holds (400 commands
of 200 bytes, relayed to the radio) while the radio reads nothing, so that the line stalls
inside a command; the client's last "AI0;", which the program answers itself, says that all
of it has been handed to the radio's port. Then SIGTERM, and one of:

  1. the radio reads again 0.8 s after the signal: did "TX0;" reach it as a command of its
     own (the byte before it a ";"), and how long from the signal to the exit;
  2. the radio never reads again: how long from the signal to the exit, and whether the
     error output said that the radio may still be keyed.

Usage: bench/stalled_line_unkey.py [--build DIR] [--before DIR] [--rounds N]
"""
import argparse, os, pty, select, signal, subprocess, sys, tempfile, threading, time, tty

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from process_metrics import env_for  # noqa: E402

COMMAND = b"EX0320" + b"1" * 193 + b";"
COMMANDS = 400
SAID = b"the radio may still be keyed"


def open_pty():
    master, slave = pty.openpty()
    tty.setraw(slave)
    os.set_blocking(master, False)
    return master, slave, os.ttyname(slave)


def write_settings(config_home, radio, ext):
    d = os.path.join(config_home, "PordanSystems")
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, "VEXO.conf"), "w") as f:
        f.write("[Radio_Serial]\nSerCommPort=%s\nSerCommBaudrate=10\n"
                "[EXT_Serial]\nExtSerCommPort=%s\nExtSerCommBaudrate=10\n" % (radio, ext))


def read_until(fd, seen, wanted, start=0, limit=20.0):
    end = time.monotonic() + limit
    while seen.find(wanted, start) < 0 and time.monotonic() < end:
        select.select([fd], [], [], 0.05)
        try:
            seen += os.read(fd, 65536)
        except BlockingIOError:
            pass
    return seen, seen.find(wanted, start) >= 0


def write_all(fd, data, limit=30.0):
    end = time.monotonic() + limit
    while data and time.monotonic() < end:
        try:
            data = data[os.write(fd, data):]
        except BlockingIOError:
            select.select([], [fd], [], 0.1)
    return not data


def catches_term(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("SigCgt:"):
                    return (int(line.split()[1], 16) >> (signal.SIGTERM - 1)) & 1
    except OSError:
        pass
    return 0


def one_round(exe, reads_again):
    """(unkeyed as a command of its own, seconds from the signal to the exit, said)."""
    with tempfile.TemporaryDirectory() as home:
        rm, rs, radio = open_pty()
        em, es, ext = open_pty()
        write_settings(os.path.join(home, "config"), radio, ext)
        errors = open(os.path.join(home, "stderr"), "w+b")
        p = subprocess.Popen([exe], env=env_for(home), stdout=subprocess.DEVNULL, stderr=errors)
        try:
            seen, ok = read_until(rm, b"", b"PS1;PS1;PS1;")
            end = time.monotonic() + 20
            while ok and not catches_term(p.pid) and time.monotonic() < end:
                time.sleep(0.05)
            mark = len(seen)
            write_all(em, b"TX1;")
            seen, ok = read_until(rm, seen, b"TX1;", mark)
            if not ok:
                raise RuntimeError("the radio was never keyed")
            # From here the radio reads nothing.
            write_all(em, COMMAND * COMMANDS + b"AI0;")
            _, ok = read_until(em, b"", b"AI0;")
            if not ok:
                raise RuntimeError("the client's commands were not all relayed")
            p.send_signal(signal.SIGTERM)
            signalled = time.monotonic()
            ended = []
            watcher = threading.Thread(target=lambda: (p.wait(30), ended.append(time.monotonic())))
            watcher.start()
            mark = len(seen)
            unkeyed = False
            if reads_again:
                time.sleep(0.8)
                seen, ok = read_until(rm, seen, b"TX0;", mark, limit=5.0)
                at = seen.find(b"TX0;", mark)
                unkeyed = ok and seen[:at].endswith(b";")
            watcher.join()
            took = (ended[0] if ended else time.monotonic()) - signalled
            errors.seek(0)
            said = SAID in errors.read()
            return unkeyed, took, said
        finally:
            if p.poll() is None:
                p.kill()
                p.wait()
            errors.close()
            for fd in (rm, rs, em, es):
                os.close(fd)


def report(name, exe, rounds):
    print("%s (%s):" % (name, exe))
    results = [one_round(exe, True) for _ in range(rounds)]
    times = sorted(t for _, t, _ in results)
    print("  the radio reads again 0.8 s after SIGTERM: \"TX0;\" as a command of its own in %d of %d rounds;"
          " signal to exit %.2f-%.2f s" % (sum(u for u, _, _ in results), rounds, times[0], times[-1]))
    results = [one_round(exe, False) for _ in range(rounds)]
    times = sorted(t for _, t, _ in results)
    print("  the radio never reads again: signal to exit %.2f-%.2f s; \"may still be keyed\" said in %d of %d rounds"
          % (times[0], times[-1], sum(s for _, _, s in results), rounds))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build-release")
    ap.add_argument("--before")
    ap.add_argument("--rounds", type=int, default=10)
    a = ap.parse_args()
    if a.before:
        report("before", os.path.join(a.before, "bin", "vexo"), a.rounds)
    report("this build", os.path.join(a.build, "bin", "vexo"), a.rounds)
    return 0


if __name__ == "__main__":
    sys.exit(main())
