#!/usr/bin/env python3
"""The whole program on the simulated adapter, timed and measured as a user
meets it, each figure beside its target. program_probe (built beside the
program) runs the program in its own process and prints when things
happened; this script starts each run on a fresh copy of the program folder,
reads memory and CPU from /proc, and watches the files the program writes.
Run under a display, after a release build:
    xvfb-run -a bench/program_bench.py [--build build] [--runs 5] [--idle 60]

Figures whose reference runs beside them (the bare GTK window) are only
comparable within one run: the machine may be loaded by anything else.
"""
import argparse
import os
import re
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

MS = 1_000_000
# What identifying a controller waits by its protocol, whatever the device:
# the pause before the information read, then two block reads (information,
# settings), each opened by a 50 ms pause and a drain of ten 150 ms receive
# attempts that a device with nothing stale to send leaves unanswered.
PROTOCOL_WAITS_MS = 500 + 2 * (50 + 10 * 150)


def file_version(path):
    """What changes whenever a file is written anew. The inode alone does
    not: the writer's temporary file may get the number an earlier write of
    the same run freed."""
    info = os.stat(path)
    return info.st_ino, info.st_mtime_ns


class ProbeRun:
    """One probe process: its printed events, with what /proc showed at
    some of them."""

    def __init__(self, probe, args, env, lang, report=None, sample_memory=False):
        self.events = {}  # event -> list of its lines' numbers
        self.idle_cpu = []  # (process tree CPU ns, poll handler CPU ns, wall ns, frames)
        self.report_written = None
        self.gone = None
        self.tree_peak_kib = 0
        self.stderr = tempfile.TemporaryFile()
        self.child = subprocess.Popen([probe, *args], stdout=subprocess.PIPE, stderr=self.stderr, env=env, text=True)
        self.pid = self.child.pid
        sampler = threading.Thread(target=self._sample_memory, daemon=True)
        if sample_memory:
            sampler.start()
        idle_start = None
        self.errors = []
        lang_before_exit = file_version(lang)
        for line in self.child.stdout:
            event, *values = line.split()
            if event != "exit":
                lang_before_exit = file_version(lang)
            if event == "error":
                self.errors.append(line.strip())
            numbers = [int(v) for v in values if v.lstrip("-").isdigit()]
            self.events.setdefault(event, []).append(numbers)
            if event == "idle-begin":
                idle_start = (tree_cpu_ns(self.pid), numbers)
            elif event == "idle-end":
                cpu, begin = idle_start
                self.idle_cpu.append((delta_cpu(cpu, tree_cpu_ns(self.pid)), numbers[1] - begin[1],
                                      numbers[0] - begin[0], numbers[2]))
            elif event == "sheet-ok" and report:
                self.report_written = wait_for_file(report)
            elif event == "exit":
                break
        _, status, usage = os.wait4(self.pid, 0)
        self.gone = time.monotonic_ns()
        self.child.returncode = os.waitstatus_to_exitcode(status)
        self.peak_kib = usage.ru_maxrss
        self.cpu_s = usage.ru_utime + usage.ru_stime
        self.lang_rewritten = file_version(lang) != lang_before_exit
        if sample_memory:
            sampler.join()
        if self.child.returncode != 0 or self.errors:
            self.stderr.seek(0)
            sys.stderr.write(self.stderr.read().decode(errors="replace")[-3000:])
            raise SystemExit(f"probe {' '.join(args)} failed ({self.child.returncode}): {self.errors}")

    def at(self, event, index=0):
        return self.events[event][index][0]

    def _sample_memory(self):
        while self.gone is None:
            self.tree_peak_kib = max(self.tree_peak_kib, tree_rss_kib(self.pid))
            time.sleep(0.05)


def children(pid):
    found = []
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/children") as f:
                found += [int(c) for c in f.read().split()]
    except OSError:
        pass
    return found


def tree(pid):
    pids, todo = [], [pid]
    while todo:
        p = todo.pop()
        pids.append(p)
        todo += children(p)
    return pids


def tree_cpu_ns(pid):
    """CPU time each process of the tree has had, summed over its threads."""
    cpu = {}
    for p in tree(pid):
        total = 0
        try:
            for task in os.listdir(f"/proc/{p}/task"):
                with open(f"/proc/{p}/task/{task}/schedstat") as f:
                    total += int(f.read().split()[0])
        except OSError:
            continue
        cpu[p] = total
    return cpu


def delta_cpu(before, after):
    return sum(ns - before.get(p, 0) for p, ns in after.items())


def tree_rss_kib(pid):
    total = 0
    for p in tree(pid):
        try:
            with open(f"/proc/{p}/status") as f:
                total += next(int(line.split()[1]) for line in f if line.startswith("VmRSS:"))
        except (OSError, StopIteration):
            pass
    return total


def wait_for_file(path, limit_s=60):
    end = time.monotonic() + limit_s
    while not os.path.exists(path):
        if time.monotonic() > end:
            return None
        time.sleep(0.001)
    return time.monotonic_ns()


def report_pages(path):
    """The parameter pages the report shows: each is a picture named after
    its page's list item."""
    with open(path, "rb") as f:
        return len(set(re.findall(rb"/(ListBoxItem\d+) \d+ 0 R", f.read())))


class Bench:
    def __init__(self, build, idle):
        self.probe = os.path.join(build, "bench", "program_probe")
        self.program = os.path.join(build, "esctool")
        self.idle = idle
        self.work = tempfile.mkdtemp(prefix="esctool_bench_")
        self.rows = []

    def folder(self):
        """A fresh copy of the program folder, as installed, for one run."""
        folder = tempfile.mkdtemp(dir=self.work)
        shutil.copytree(self.program, folder, dirs_exist_ok=True, ignore=shutil.ignore_patterns("esctool"))
        return folder

    def run(self, args, device=None, report=None, sample_memory=False, extra_env=None, prepare=None):
        folder = self.folder()
        if prepare:
            prepare(folder)
        env = dict(os.environ, NO_AT_BRIDGE="1", ESCTOOL_PROGRAM_DIR=folder)
        env.pop("GDK_GL", None)  # GTK's default, unless a run asks otherwise
        env.update(extra_env or {})
        env.pop("ESCTOOL_SIMULATED_HID", None)
        if device:
            env["ESCTOOL_SIMULATED_HID"] = device
        start = time.monotonic_ns()
        run = ProbeRun(self.probe, args, env, os.path.join(folder, "lang.ini"), report, sample_memory)
        run.start = start
        return run

    def row(self, figure, value, target="", verdict=""):
        self.rows.append((figure, value, target, verdict))
        print(f"  {figure}: {value}" + (f"   [target {target}: {verdict}]" if target else ""), flush=True)

    def check(self, figure, value, limit, unit, target_text, digits=1):
        self.row(figure, f"{value:.{digits}f} {unit}", target_text, "met" if value <= limit else "MISSED")

    def startup(self, runs):
        """The first frame beside two bare GTK windows: one started as any GTK
        program is, with OpenGL probed (the target's reference), and one
        started as the program starts GTK, without it (the program's own work
        before its first frame shows against this one). Each bare window
        says whether it got OpenGL, so a reference started otherwise than
        named shows.

        Settings are shown after the protocol's waits of identification; the
        target is on the time beyond them, the program's own share of the
        wait: starting, reading its folder, handling the two block reads and
        building and drawing the settings pages. Healthy runs take 250-400 ms
        there (median about 330 ms), so 400 ms for the median leaves room for
        a loaded machine yet shows a slowdown of a quarter."""
        print(f"start-up, {runs} runs of each, interleaved:", flush=True)
        bare, bare_without_gl, frame, settings = [], [], [], []
        gl_as_named = True
        for _ in range(runs):
            run = self.run(["bare"])
            bare.append((run.at("frame") - run.start) / MS)
            gl_as_named &= run.at("gl") == 1
            run = self.run(["bare"], extra_env={"GDK_GL": "disable"})
            bare_without_gl.append((run.at("frame") - run.start) / MS)
            gl_as_named &= run.at("gl") == 0
            run = self.run(["start"], device="CAR_ESC")
            frame.append((run.at("frame") - run.start) / MS)
            settings.append((run.at("settings") - run.start) / MS)
        b, g = statistics.median(bare), statistics.median(bare_without_gl)
        f, s = statistics.median(frame), statistics.median(settings)
        self.row("first frame, bare GTK window with OpenGL, GTK's default (median)", f"{b:.0f} ms")
        self.row("first frame, bare GTK window without OpenGL, as the program starts (median)", f"{g:.0f} ms")
        self.row("bare windows got OpenGL as named", "yes" if gl_as_named else "NO: the ratios below compare other windows")
        self.row("first frame, program (median)", f"{f:.0f} ms")
        self.check("first frame, program / bare with OpenGL", f / b, 1.15, "x", "<= 1.15x", 2)
        self.row("first frame, program / bare without OpenGL", f"{f / g:.2f} x")
        self.row("start to settings shown (median)", f"{s:.0f} ms")
        self.check(f"start to settings shown beyond the protocol's {PROTOCOL_WAITS_MS} ms of waits",
                   s - PROTOCOL_WAITS_MS, 400, "ms", "<= 400 ms", 0)

    def session(self):
        print(f"session on a car controller (idle {self.idle} s):", flush=True)
        report = os.path.join(self.work, "session report.pdf")
        run = self.run(["session", str(self.idle), report], device="CAR_ESC", report=report)
        self.idle_row("idle CPU, device connected", run, device=True)
        self.switches(run, "page", "page switch from the click", 16)
        self.switches(run, "language", "language switch from the menu, device connected", 150)
        self.report(run, report)
        exit_ms = (run.gone - run.at("exit")) / MS
        self.check("Exit to process gone", exit_ms, 200, "ms", "<= 200 ms", 0)
        # The session switches the language back to the one it started in,
        # and the race sheet stored its choices at OK: Exit has nothing to keep.
        self.row("lang.ini written at exit, no setting changed since it was stored",
                 "YES" if run.lang_rewritten else "no", "not written", "MISSED" if run.lang_rewritten else "met")
        self.row("peak resident memory, session (program process)", f"{run.peak_kib / 1024:.1f} MiB")

    def switches(self, run, event, figure, limit):
        """Input to the frames that changed the window first and last."""
        switches = run.events[event]
        first = [(f - i) / MS for i, f, _, _ in switches]
        last = [(l - i) / MS for i, _, l, _ in switches]
        frames = [n for *_, n in switches]
        self.check(f"{figure}, to last changed pixel (median of {len(last)})", statistics.median(last), limit, "ms",
                   f"<= {limit} ms")
        self.row(f"{figure}: to first changed pixel (median); slowest to last; frames per switch",
                 f"{statistics.median(first):.1f} ms; {max(last):.1f} ms; {min(frames)}..{max(frames)}")

    def report(self, run, report):
        pages = report_pages(report) if os.path.exists(report) else 0
        if "sheet" in run.events:
            self.row("File > Print to race sheet shown", f"{(run.at('sheet') - run.at('print')) / MS:.0f} ms")
        if run.report_written is None:
            self.row("report written", "NO FILE", "<= 1000 ms", "MISSED")
            return
        ok_ms = (run.report_written - run.at("sheet-ok")) / MS
        self.check(f"race sheet OK to report of {pages} parameter pages written", ok_ms, 1000, "ms", "<= 1000 ms", 0)

    def idle_row(self, figure, run, device=False):
        cpu, poll, wall, frames = run.idle_cpu[0]
        share, poll_share = 100 * cpu / wall, 100 * poll / wall
        if device:
            self.check(f"{figure}, beyond the poll handler's {poll_share:.2f} % ({frames} frames)",
                       share - poll_share, 0.5, "% of a core", "<= 0.5 %", 2)
        else:
            self.check(f"{figure} ({frames} frames, poll handler {poll_share:.2f} %)", share, 0.5, "% of a core",
                       "< 0.5 %", 2)

    def help_column(self):
        print("help column on an airplane controller, then a report:", flush=True)
        runs = {}
        for variant in ("text", "web"):
            report = os.path.join(self.work, f"help {variant}.pdf")
            runs[variant] = self.run(["help", variant, str(self.idle), report], device="AIRPLANE_ESC",
                                     sample_memory=True)
        for variant, label in (("text", "without"), ("web", "with")):
            run = runs[variant]
            self.row(f"peak resident memory {label} the web view",
                     f"program {run.peak_kib / 1024:.1f} MiB, with its child processes {run.tree_peak_kib / 1024:.1f} MiB")
        self.idle_row("idle CPU after help column and report (with child processes)", runs["web"], device=True)

    def start_cpu_beside_plain(self, runs, prepare):
        """The median CPU time of a plain start to settings shown, and of
        one whose program folder `prepare` changed, runs interleaved."""
        plain, prepared = [], []
        for _ in range(runs):
            plain.append(self.run(["start"], device="CAR_ESC").cpu_s)
            prepared.append(self.run(["start"], device="CAR_ESC", prepare=prepare).cpu_s)
        return statistics.median(plain), statistics.median(prepared)

    def start_pictures(self, runs):
        """A start whose lang.ini names a different picture at the pixel
        limit (a PNG of 4096 x 4096, 16-bit RGBA, interlaced: the costliest
        PNG a header may name) by each of the window's picture keys, beside a
        plain start, interleaved: the window decodes its pictures within one
        allowance, so they cost the decoding of one, about a second of CPU
        on a slow machine."""
        print(f"start with the window's keys naming eleven pictures at the pixel limit, {runs} runs of each:",
              flush=True)
        p, q = self.start_cpu_beside_plain(runs, name_pictures_at_the_limit)
        self.row("CPU to settings shown, plain start (median)", f"{p:.2f} s")
        self.check("CPU to settings shown, eleven pictures at the pixel limit, beyond a plain start (median)", q - p,
                   1.0, "s", "<= 1 s", 2)

    def start_databases(self, runs):
        """A start whose program folder holds, sorted before the shipped
        databases, 32 settings databases (as many as one database update may
        bring) of 6,900 splash rows that share one title of a megabyte, an
        overflow chain of 8 KiB pages, beside a plain start, interleaved:
        each database is given up once its one query has taken about twice
        the file from the page cache."""
        print(f"start with 32 settings databases of shared titles sorted first, {runs} runs of each:", flush=True)
        crafted = os.path.join(self.work, "shared_titles.db3")
        subprocess.run([self.probe, "shared-titles", crafted, "6900"], check=True)

        def add_crafted(folder):
            for number in range(32):
                shutil.copyfile(crafted, os.path.join(folder, f"A{number:09d}_settings.db3"))

        p, q = self.start_cpu_beside_plain(runs, add_crafted)
        self.row("CPU to settings shown, plain start (median)", f"{p:.2f} s")
        self.check("CPU to settings shown, 32 databases of shared titles, beyond a plain start (median)", q - p, 0.5,
                   "s", "<= 0.5 s", 2)

    def no_device(self):
        print("no device:", flush=True)
        run = self.run(["nodevice", str(self.idle)])
        self.idle_row("idle CPU, no device", run)
        self.switches(run, "language", "language switch from the menu, no device", 150)


def limit_png(path, tag):
    """A blank PNG of 4096 x 4096, 16-bit RGBA, interlaced, of 130 KB; `tag`
    makes each file its own."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    side, rows = 4096, zlib.compressobj(9)
    data = []
    for x0, y0, dx, dy in ((0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2),
                           (0, 1, 1, 2)):
        row = bytes(1 + (side - x0 + dx - 1) // dx * 8)
        data += [rows.compress(row) for _ in range((side - y0 + dy - 1) // dy)]
    data.append(rows.flush())
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 16, 6, 0, 0, 1)) +
                chunk(b"tEXt", b"Comment\0" + tag.encode()) + chunk(b"IDAT", b"".join(data)) + chunk(b"IEND", b""))


PICTURE_KEYS = {"common": ["icon", "aboutimage", "abouticon", "firmwareicon", "dataicon", "calcicon", "styleimage",
                           "updateimage"],
                "CAR_ESC VALTORINE_456_A V1": ["tab1_icon", "tab2_icon", "tab3_icon"]}


def name_pictures_at_the_limit(folder):
    """Each picture key of lang.ini names a picture of its own at the pixel
    limit (the window icon by its full path, the others in the folder)."""
    lang = os.path.join(folder, "lang.ini")
    with open(lang, "rb") as f:
        raw = f.read()
    encoding = "utf-8-sig" if raw.startswith(b"\xef\xbb\xbf") else "utf-8"
    text = raw.decode(encoding)
    section, out, number = None, [], 0
    for line in text.split("\n"):
        stripped = line.strip()
        if stripped.startswith("["):
            section = stripped[1:-1]
            out.append(line)
            for key in PICTURE_KEYS.get(section, []):
                name = f"pictures/limit{number}.png"
                limit_png(os.path.join(folder, name), name)
                number += 1
                ending = "\r" if line.endswith("\r") else ""
                out.append(f"{key}={os.path.join(folder, name) if key == 'icon' else name}{ending}")
        elif stripped.split("=", 1)[0] not in PICTURE_KEYS.get(section, []):
            out.append(line)
    with open(lang, "wb") as f:
        f.write("\n".join(out).encode(encoding))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build", help="the build folder (default: build)")
    parser.add_argument("--runs", type=int, default=5, help="start-up runs of each kind (default: 5)")
    parser.add_argument("--idle", type=int, default=60, help="seconds of each idle measurement (default: 60)")
    args = parser.parse_args()
    bench = Bench(args.build, args.idle)
    try:
        bench.startup(args.runs)
        bench.start_pictures(args.runs)
        bench.start_databases(args.runs)
        bench.session()
        bench.help_column()
        bench.no_device()
    finally:
        shutil.rmtree(bench.work, ignore_errors=True)


if __name__ == "__main__":
    main()
