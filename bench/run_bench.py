#!/usr/bin/env python3
"""Whole-run benchmarks of the converters of converters.list against the floor of a
plain copy that makes the same reads and writes and forces its output to disk at the
end as the programs do (dd with the old record length and conv=fsync), at two file
sizes, headless (also with standard error on a pseudo-terminal, which shows the progress
line) and under a pseudo-terminal, plus instruction and system-call counts per record and
the micro-benchmarks. Prints one table with each goal's verdict.

Every time figure is a ratio to dd measured in the same run, alternating with it, since
the machines this runs on are shared and noisy."""

import argparse
import fcntl
import json
import os
import re
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import termios
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TIME_TOOL = "/usr/bin/time"

# Goals: ratio to the dd floor, terminal bytes per run, resident memory. A program that
# makes the same calls as dd should be within a tenth of it.
HEADLESS_RATIO_GOAL = 1.10
TERMINAL_RATIO_GOAL = 1.15
TERMINAL_BYTES_GOAL = 64 * 1024
MEMORY_GOAL_KIB = 8 * 1024
MEMORY_GROWTH_GOAL = 0.10
MICRO_GOAL_NS = 500  # "well under a microsecond"
# The progress line on a terminal beside a headless run costs the record loop nothing
# measurable: within the noise of the machine of the plain headless time.
PROGRESS_COST_GOAL = 1.05
# show_records of the old person file against cat of the same file into a file beside
# it, medians of paired rounds: each form at most this many times cat's time.
SHOW_GOALS = {"csv": 2.5, "jsonl": 3.5, "sql": 4.0}
# Against the bandwidth floor, dd bs=1M of the same old file: what reading ahead and
# writing in batches must reach, on the disk of bench/out (headless and with the live
# screen) and on tmpfs (headless).
WIDE_FLOOR_BLOCK = "1M"
TMPFS = "/dev/shm"

# The goals of each converter that has goals of its own (any other converter of the list
# has the defaults): instructions a record under callgrind, the user-space work of one
# turn, and the ratios to the bandwidth floor on disk and on tmpfs.
PROGRAM_GOALS = {
    "person_convert": {"instructions_goal": 2000, "disk_goal": 1.3, "tmpfs_goal": 2.0},
    "marriage_convert": {"instructions_goal": 1300, "disk_goal": 1.7, "tmpfs_goal": 2.5},
}
DEFAULT_GOALS = {"instructions_goal": 2000, "disk_goal": 1.7, "tmpfs_goal": 2.5}

# The converters of converters.list, each with what the bench needs of it, which its
# --help tells (filled in by main).
PROGRAMS = []


def listed_programs(build):
    """The converters of converters.list in its order, from the --help of each built one:
    its old file and the two record lengths, the extension of the new file and the two
    prompts of its dialog (their start, as the screen shows them)."""
    with open(os.path.join(ROOT, "converters.list"), encoding="utf-8") as listing:
        folders = re.findall(r"^CONVERTER\(([a-z_]+)\)$", listing.read(), re.MULTILINE)
    programs = []
    for folder in folders:
        name = folder + "_convert"
        path = os.path.join(build, name)
        if not os.access(path, os.X_OK):
            raise BenchFailure("%s is not built at %s (make release)" % (name, path))
        help_text = subprocess.run([path, "--help"], capture_output=True, text=True,
                                   check=True).stdout
        flowing = " ".join(help_text.split())
        files = re.search(r'the old \w+ file "([^"]+)" \((\d+)-byte records\) into a new '
                          r'\w+ file \((\d+)-byte records\)', flowing)
        extension = re.search(r"^  NAME(\.\w+) ", help_text, re.MULTILINE)
        questions = help_text.split("text screen:\n", 1)[1].splitlines()[:4]
        prompts = [line.strip().split("  ")[0] for line in questions
                   if line.startswith("  ") and not line.startswith("   ")]
        if not files or not extension or len(prompts) != 2:
            raise BenchFailure("cannot read the files and prompts of %s --help" % name)
        programs.append({
            "name": name,
            "source": files.group(1).upper(),
            "source_length": int(files.group(2)),
            "target": TYPED_NAME + extension.group(1),
            "target_length": int(files.group(3)),
            "prompts": [prompt.rstrip(" :").encode() for prompt in prompts],
            **PROGRAM_GOALS.get(name, DEFAULT_GOALS),
        })
    return programs


TYPED_NAME = "BENCHOUT"


class BenchFailure(Exception):
    pass


# ---------------------------------------------------------------- source files

def make_sources(directory, count, seed, build):
    os.makedirs(directory, exist_ok=True)
    expected = {p["source"]: p["source_length"] * count for p in PROGRAMS}
    if all(os.path.exists(os.path.join(directory, name))
           and os.path.getsize(os.path.join(directory, name)) == size
           for name, size in expected.items()):
        return "kept"
    # The records come from the programs' own layouts, through the project's generator.
    tool = os.path.join(build, "tools", "make_sample_files")
    if not os.access(tool, os.X_OK):
        raise BenchFailure("{} is not built".format(tool))
    result = subprocess.run([tool, "--records", str(count), "--seed", str(seed),
                             "--directory", directory, "--force"],
                            capture_output=True, text=True)
    if result.returncode != 0 or not all(
            os.path.exists(os.path.join(directory, n))
            and os.path.getsize(os.path.join(directory, n)) == s
            for n, s in expected.items()):
        raise BenchFailure("make_sample_files did not give the files ({})".format(
            (result.stderr or result.stdout).strip()[:200]))
    return "make_sample_files"


# ---------------------------------------------------------------- one run

def remove(path):
    try:
        os.remove(path)
    except FileNotFoundError:
        pass


def read_peak_kib(path):
    with open(path) as f:
        lines = [line for line in f.read().split("\n") if line.strip()]
    try:
        return int(lines[-1])
    except (IndexError, ValueError):
        raise BenchFailure("no peak memory figure from {}: {!r}".format(TIME_TOOL, lines))


class PtyDrain:
    """A pseudo-terminal of 80 columns for a child's standard error, read to its end by a
    thread so that the child never waits for it; `received` counts the bytes."""

    def __init__(self):
        self.master, self.slave = os.openpty()
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        self.received = 0
        self.thread = threading.Thread(target=self._drain, daemon=True)
        self.thread.start()

    def _drain(self):
        while True:
            try:
                chunk = os.read(self.master, 65536)
            except OSError:  # EIO once every holder of the slave has closed it
                break
            if not chunk:
                break
            self.received += len(chunk)

    def close_slave(self):
        os.close(self.slave)

    def finish(self):
        self.thread.join()
        os.close(self.master)


def timed_command(argv, directory, stdin_bytes, stdout_path, stderr_pty=None):
    """Runs argv under /usr/bin/time in `directory`; returns (seconds, status, peak KiB).
    Standard error goes to `stderr_pty` (a PtyDrain) when one is given."""
    peak_path = os.path.join(directory, ".peak")
    read_end, write_end = os.pipe()
    os.write(write_end, stdin_bytes)
    os.close(write_end)
    with open(stdout_path, "wb") as out, open(os.devnull, "wb") as err:
        start = time.perf_counter()
        child = subprocess.Popen([TIME_TOOL, "-f", "%M", "-o", peak_path] + argv,
                                 cwd=directory, stdin=read_end, stdout=out,
                                 stderr=stderr_pty.slave if stderr_pty else err)
        if stderr_pty:
            stderr_pty.close_slave()
        status = child.wait()
        seconds = time.perf_counter() - start
    os.close(read_end)
    if stderr_pty:
        stderr_pty.finish()
    return seconds, status, read_peak_kib(peak_path)


def run_floor(program, directory, count, sync=True, block=None):
    """dd with the programs' calls; with `sync` it forces its output to disk at the end,
    the programs' own durability. With `block` ("1M") dd moves the same bytes in blocks
    of that size: the bandwidth floor."""
    out = os.path.join(directory, "FLOOR.OUT")
    remove(out)
    if block:
        sizes = ["bs=" + block, "count=%d" % (count * program["source_length"]),
                 "iflag=count_bytes"]
    else:
        sizes = ["bs=%d" % program["source_length"], "count=%d" % count]
    seconds, status, peak = timed_command(
        ["dd", "if=" + program["source"], "of=FLOOR.OUT"] + sizes +
        ["conv=notrunc,fsync" if sync else "conv=notrunc", "status=none"],
        directory, b"", os.devnull)
    remove(out)  # the target of every run is new, and removed outside the timing
    if status != 0:
        raise BenchFailure("dd failed with status %d" % status)
    return {"seconds": seconds, "peak_kib": peak}


def run_copy(program, io_floor, directory, count, ask_size, sync):
    """The record copy through the programs' own file layer, with or without the size
    query before each write and the sync before the close."""
    out = os.path.join(directory, "COPY.OUT")
    remove(out)
    argv = [io_floor, program["source"], "COPY.OUT", str(program["source_length"]),
            str(program["target_length"]), str(count)] + (["--size"] if ask_size else []) + (
                ["--sync"] if sync else [])
    seconds, status, peak = timed_command(argv, directory, b"", os.devnull)
    if status != 0 or os.path.getsize(out) != count * program["target_length"]:
        raise BenchFailure("io_floor failed with status %d" % status)
    return {"seconds": seconds, "peak_kib": peak}


def check_target(program, directory, count, status, detail):
    target = os.path.join(directory, program["target"])
    expected = program["target_length"] * count
    size = os.path.getsize(target) if os.path.exists(target) else None
    if status != 0 or size != expected:
        raise BenchFailure(
            "{} did not convert {} records: exit status {}, {} holds {} (expected {} bytes)."
            " Is the program built and working?{}".format(
                program["name"], count, status, program["target"],
                "nothing" if size is None else "%d bytes" % size, expected, detail))


def answers(count):
    return [TYPED_NAME.encode(), str(count).encode()]


def run_headless(program, binary, directory, count, progress=False):
    """The answers from a pipe, the screen's text to a file; with `progress`, standard
    error on a pseudo-terminal, where the program draws its progress line."""
    remove(os.path.join(directory, program["target"]))
    screen_path = os.path.join(directory, "headless.out")
    keys = b"".join(a + b"\n" for a in answers(count))
    pty = PtyDrain() if progress else None
    seconds, status, peak = timed_command([binary], directory, keys, screen_path, pty)
    with open(screen_path, "rb") as f:
        shown = f.read()
    check_target(program, directory, count, status,
                 "\nIts output ends: %r" % shown[-300:])
    return {"seconds": seconds, "peak_kib": peak, "output_bytes": len(shown),
            "terminal_bytes": pty.received if pty else 0}


def run_terminal(program, binary, directory, count, deadline_seconds=900):
    """forkpty-runs the program at 80x25, types the answers when their prompts show,
    drains and counts every byte it writes to the terminal."""
    remove(os.path.join(directory, program["target"]))
    peak_path = os.path.join(directory, ".peak")
    start = time.perf_counter()
    typed_at = start
    pid, master = os.forkpty()
    if pid == 0:
        try:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
            os.chdir(directory)
            env = dict(os.environ, TERM="xterm-256color", COLUMNS="80", LINES="25")
            os.execve(TIME_TOOL, [TIME_TOOL, "-f", "%M", "-o", peak_path, binary], env)
        finally:
            os._exit(127)
    typed = answers(count)
    stage = 0
    seen = b""
    total = 0
    last_output = time.perf_counter()
    fallbacks = 0
    while True:
        now = time.perf_counter()
        if now - start > deadline_seconds:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
            raise BenchFailure("%s under the terminal ran past %d s" % (program["name"],
                                                                         deadline_seconds))
        ready, _, _ = select.select([master], [], [], 0.05)
        if ready:
            try:
                chunk = os.read(master, 65536)
            except OSError:
                chunk = b""
            if not chunk:
                break
            total += len(chunk)
            last_output = now
            if stage < len(typed):
                seen = (seen + chunk)[-8192:]
        if stage < len(typed):
            shown = program["prompts"][stage] in seen
            # A renderer may split a prompt over several sequences: after a quiet spell
            # type anyway, and count it, since the quiet spell adds to the time.
            quiet = not ready and now - last_output > 0.5 and total > 0
            if shown or quiet:
                fallbacks += 0 if shown else 1
                os.write(master, typed[stage] + b"\r")
                stage += 1
                seen = b""
                typed_at = time.perf_counter()
    _, status = os.waitpid(pid, 0)
    seconds = time.perf_counter() - start
    os.close(master)
    code = os.waitstatus_to_exitcode(status)
    check_target(program, directory, count, code,
                 "\nIt wrote %d bytes to the terminal." % total)
    return {"seconds": seconds, "peak_kib": read_peak_kib(peak_path), "terminal_bytes": total,
            "prompt_fallbacks": fallbacks,
            # From the typed count to the end: the run without the bench's dialog.
            "loop_seconds": start + seconds - typed_at}


# ---------------------------------------------------------------- show_records

def run_show(binary, directory, form, count):
    """show_records of the whole old person file in `form` into a file beside it."""
    out = os.path.join(directory, "show.out")
    remove(out)
    seconds, status, peak = timed_command([binary, "--format", form, "PERSFILE"], directory,
                                          b"", out)
    with open(out, "rb") as f:  # every row ends its line (no text holds a line feed)
        rows = sum(chunk.count(b"\n") for chunk in iter(lambda: f.read(1 << 20), b""))
    expected = count + 1 if form == "csv" else count
    size = os.path.getsize(out)
    remove(out)  # outside the timing, as the next round's target is new
    if status != 0 or rows < expected:
        raise BenchFailure("show_records wrote %d %s rows for %d records (status %d)" %
                           (rows, form, count, status))
    return {"seconds": seconds, "peak_kib": peak, "output_bytes": size}


def run_cat(directory):
    out = os.path.join(directory, "cat.out")
    remove(out)
    seconds, status, _ = timed_command(["cat", "PERSFILE"], directory, b"", out)
    remove(out)
    if status != 0:
        raise BenchFailure("cat failed with status %d" % status)
    return seconds


def measure_show(binary, directory, count, runs):
    """Each form in rounds paired with cat of the same file, the page cache warm."""
    run_cat(directory)
    results = {}
    for form in SHOW_GOALS:
        run_show(binary, directory, form, count)
        samples, cats = [], []
        for _ in range(runs):
            cats.append(run_cat(directory))
            samples.append(run_show(binary, directory, form, count))
        results[form] = {
            "seconds": statistics.median(s["seconds"] for s in samples),
            "cat_seconds": statistics.median(cats),
            "x_cat": statistics.median(s["seconds"] / c for s, c in zip(samples, cats)),
            "peak_kib": max(s["peak_kib"] for s in samples),
            "output_bytes": samples[0]["output_bytes"]}
    return results


# ---------------------------------------------------------------- counts per record

# The functions of one turn whose inclusive instruction counts the table breaks down.
TURN_FUNCTIONS = ["convert_person_record", "convert_marriage_record", "convert_date_number",
                  "parse_number", "write_number_form", "assign_field_left", "write_run",
                  "end_line", "put_character", "tell_device_of_change", "read_record",
                  "write_record", "read_file_at", "write_file_at", "file_length"]


def callgrind_functions(out):
    """Inclusive instruction counts of TURN_FUNCTIONS in a callgrind output file."""
    listing = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--threshold=100", out],
                             capture_output=True, text=True).stdout
    counts = {}
    for line in listing.splitlines():
        match = re.match(r"^\s*([\d,]+) \(\s*[\d.]+%\)\s+\S*?:(?:\(anonymous namespace\)::)?"
                         r"(?:\w+::)?(\w+)\(", line)
        if match and match.group(2) in TURN_FUNCTIONS and match.group(2) not in counts:
            counts[match.group(2)] = int(match.group(1).replace(",", ""))
    return counts


def callgrind_instructions(binary, directory, count, program):
    out = os.path.join(directory, "callgrind.%d.out" % count)
    remove(out)
    remove(os.path.join(directory, program["target"]))
    keys = b"".join(a + b"\n" for a in answers(count))
    subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out, binary],
                   cwd=directory, input=keys, capture_output=True, check=False)
    check_target(program, directory, count, 0, " (under callgrind)")
    with open(out) as f:
        for line in f:
            if line.startswith(("summary:", "totals:")):
                return int(line.split()[1]), callgrind_functions(out)
    raise BenchFailure("no instruction total in " + out)


def strace_calls(binary, directory, count, program):
    out = os.path.join(directory, "strace.out")
    remove(os.path.join(directory, program["target"]))
    keys = b"".join(a + b"\n" for a in answers(count))
    subprocess.run(["strace", "-c", "-o", out, binary], cwd=directory, input=keys,
                   capture_output=True, check=False)
    check_target(program, directory, count, 0, " (under strace)")
    calls = {}
    with open(out) as f:
        for line in f:
            fields = line.split()
            # % time, seconds, usecs/call, calls, [errors], syscall
            if len(fields) >= 5 and re.match(r"^[\d.]+$", fields[0]) and fields[-1] != "total":
                calls[fields[-1]] = int(fields[3])
    return calls


def per_record_counts(binary, directory, program, small, large):
    have_valgrind = shutil.which("valgrind") is not None
    have_strace = shutil.which("strace") is not None
    result = {}
    if have_valgrind:
        low, low_functions = callgrind_instructions(binary, directory, small, program)
        high, high_functions = callgrind_instructions(binary, directory, large, program)
        result["instructions"] = (high - low) / (large - small)
        result["functions"] = {name: (high_functions[name] - low_functions.get(name, 0)) /
                               (large - small) for name in high_functions}
    if have_strace:
        low = strace_calls(binary, directory, small, program)
        high = strace_calls(binary, directory, large, program)
        per = {}
        for name in set(low) | set(high):
            grown = (high.get(name, 0) - low.get(name, 0)) / (large - small)
            if abs(grown) >= 0.01:
                per[name] = grown
        result["syscalls"] = per
    return result


# ---------------------------------------------------------------- micro-benchmarks

def micro_benchmarks(build):
    binary = os.path.join(build, "bench", "micro_bench")
    if not os.access(binary, os.X_OK):
        raise BenchFailure("no micro-benchmarks at " + binary)
    # The median of five repetitions: one noisy repetition does not decide a verdict.
    result = subprocess.run([binary, "--benchmark_format=json", "--benchmark_repetitions=5",
                             "--benchmark_report_aggregates_only=true"],
                            capture_output=True, text=True)
    if result.returncode != 0:
        raise BenchFailure("micro_bench failed (status %d): %s" %
                           (result.returncode, (result.stderr or result.stdout)[-400:]))
    report = json.loads(result.stdout)
    return [(b["run_name"], b["cpu_time"]) for b in report["benchmarks"]
            if b.get("aggregate_name") == "median" and b["time_unit"] == "ns"]


# ---------------------------------------------------------------- the table

def verdict(ok):
    return "meets" if ok else "MISSES"


def measure(program, binaries, directory, count, runs, terminal, io_floor):
    """The runs of each of `binaries` (label, path) beside the floor; with two builds each
    round runs both, in an order that turns from round to round, so that both meet the
    same noise."""
    # One untimed pass warms the page cache for the floor and the programs alike.
    run_floor(program, directory, count)
    for _, binary in binaries:
        run_headless(program, binary, directory, count)
    floors, unsynced_floors = [], []
    # The bandwidth floor, run before each program run of the round: pairs of a program
    # run and its own floor, whose ratios are taken one by one.
    wide = {(label, mode): [] for label, _ in binaries for mode in ("headless", "terminal")}
    headless = {label: [] for label, _ in binaries}
    progress = {label: [] for label, _ in binaries}
    screens = {label: [] for label, _ in binaries}
    copies = {"copy": [], "copy nosync": [], "copy+size": []}
    for run in range(runs):
        turn = binaries[run % len(binaries):] + binaries[:run % len(binaries)]
        floors.append(run_floor(program, directory, count))
        unsynced_floors.append(run_floor(program, directory, count, sync=False))
        if io_floor:
            copies["copy"].append(run_copy(program, io_floor, directory, count, False, True))
            copies["copy nosync"].append(
                run_copy(program, io_floor, directory, count, False, False))
            copies["copy+size"].append(run_copy(program, io_floor, directory, count, True, True))
        for i, (label, binary) in enumerate(turn):
            if i > 0:
                floors.append(run_floor(program, directory, count))
            wide_floor = run_floor(program, directory, count, block=WIDE_FLOOR_BLOCK)
            headless[label].append(run_headless(program, binary, directory, count))
            wide[(label, "headless")].append(
                headless[label][-1]["seconds"] / wide_floor["seconds"])
            progress[label].append(run_headless(program, binary, directory, count,
                                                progress=True))
        if terminal:
            for label, binary in turn:
                floors.append(run_floor(program, directory, count))
                wide_floor = run_floor(program, directory, count, block=WIDE_FLOOR_BLOCK)
                screens[label].append(run_terminal(program, binary, directory, count))
                wide[(label, "terminal")].append(
                    screens[label][-1]["loop_seconds"] / wide_floor["seconds"])
    remove(os.path.join(directory, program["target"]))
    remove(os.path.join(directory, "FLOOR.OUT"))
    remove(os.path.join(directory, "COPY.OUT"))

    def summary(samples):
        return {
            "seconds": statistics.median(s["seconds"] for s in samples),
            "peak_kib": max(s["peak_kib"] for s in samples),
            "terminal_bytes": max((s.get("terminal_bytes", 0) for s in samples), default=0),
            "fallbacks": sum(s.get("prompt_fallbacks", 0) for s in samples),
        }

    diagnostics = {"dd nosync": summary(unsynced_floors)}
    if io_floor:
        diagnostics.update({mode: summary(samples) for mode, samples in copies.items()})
    runs_of = {label: (summary(headless[label]), summary(progress[label]),
                       summary(screens[label]) if terminal else None)
               for label, _ in binaries}
    for label, _ in binaries:
        for mode in ("headless", "terminal"):
            if wide[(label, mode)]:
                index = 0 if mode == "headless" else 2
                runs_of[label][index]["x_wide"] = statistics.median(wide[(label, mode)])
    return summary(floors), runs_of, diagnostics


def tmpfs_directory():
    """A directory of its own on tmpfs for the bandwidth rounds there, or None."""
    try:
        with open("/proc/mounts") as mounts:
            if not any(line.split()[1:3] == [TMPFS, "tmpfs"] for line in mounts):
                return None
    except OSError:
        return None
    return os.path.join(TMPFS, "convert-bench-%d" % os.getpid())


def measure_tmpfs(program, binaries, source_directory, count, runs):
    """Paired rounds on tmpfs of a headless run and the bandwidth floor, with a copy of
    the old file there; the median of the ratios of each build, or None without tmpfs."""
    directory = tmpfs_directory()
    if directory is None:
        return None
    os.makedirs(directory, exist_ok=True)
    try:
        shutil.copyfile(os.path.join(source_directory, program["source"]),
                        os.path.join(directory, program["source"]))
        for _, binary in binaries:
            run_headless(program, binary, directory, count)
        ratios = {label: [] for label, _ in binaries}
        seconds = {label: [] for label, _ in binaries}
        for run in range(runs):
            turn = binaries[run % len(binaries):] + binaries[:run % len(binaries)]
            for label, binary in turn:
                floor = run_floor(program, directory, count, block=WIDE_FLOOR_BLOCK)
                result = run_headless(program, binary, directory, count)
                remove(os.path.join(directory, program["target"]))
                ratios[label].append(result["seconds"] / floor["seconds"])
                seconds[label].append(result["seconds"])
        return {label: {"x_wide": statistics.median(ratios[label]),
                        "seconds": statistics.median(seconds[label])} for label, _ in binaries}
    finally:
        shutil.rmtree(directory, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--records", type=int, default=1000000)
    parser.add_argument("--small", type=int, default=10000)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--seed", type=int, default=1990)
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "release"))
    parser.add_argument("--compare", metavar="BUILD",
                        help="a second build (of an older commit, say) whose programs run "
                        "in the same rounds; its rows are marked in a build column")
    parser.add_argument("--out", default=os.path.join(ROOT, "bench", "out"))
    parser.add_argument("--no-counts", action="store_true", help="skip callgrind and strace")
    parser.add_argument("--no-micro", action="store_true", help="skip the micro-benchmarks")
    args = parser.parse_args()

    if not os.access(TIME_TOOL, os.X_OK):
        raise BenchFailure(TIME_TOOL + " is needed for the peak memory (package: time)")
    PROGRAMS[:] = listed_programs(args.build)
    binaries = {p["name"]: os.path.abspath(os.path.join(args.build, p["name"])) for p in PROGRAMS}
    binaries["show_records"] = os.path.abspath(os.path.join(args.build, "show_records"))
    builds = [("this", args.build)] + ([("compare", args.compare)] if args.compare else [])
    for label, build in builds[1:]:
        for p in PROGRAMS:
            binaries[(label, p["name"])] = os.path.abspath(os.path.join(build, p["name"]))
    for name, path in binaries.items():
        if not os.access(path, os.X_OK):
            raise BenchFailure("%s is not built at %s (make release)" % (name, path))

    def binary_of(label, name):
        return binaries[name] if label == "this" else binaries[(label, name)]

    # dd without the sync and the file layer's own copy are diagnostics beside the floor,
    # not goals.
    io_floor = os.path.abspath(os.path.join(args.build, "bench", "io_floor"))
    if not os.access(io_floor, os.X_OK):
        io_floor = None
    rows, verdicts, notes, show_rows = [], [], [], []
    memory = {}
    for count in (args.small, args.records):
        directory = os.path.join(args.out, "r%d" % count)
        origin = make_sources(directory, count, args.seed, args.build)
        notes.append("%d-record source files: %s" % (count, origin))
        for program in PROGRAMS:
            floor, runs_of, copies = measure(
                program, [(label, binary_of(label, program["name"])) for label, _ in builds],
                directory, count, args.runs, True, io_floor)
            for mode, result in copies.items():
                rows.append(["this", program["name"], mode, count, result["seconds"],
                             count / result["seconds"], floor["seconds"],
                             result["seconds"] / floor["seconds"], result["peak_kib"], None,
                             None])
            for label, _ in builds:
                headless, progress, screen = runs_of[label]
                for mode, result, goal in (("headless", headless, HEADLESS_RATIO_GOAL),
                                           ("progress", progress, None),
                                           ("terminal", screen, TERMINAL_RATIO_GOAL)):
                    ratio = result["seconds"] / floor["seconds"]
                    rows.append([label, program["name"], mode, count, result["seconds"],
                                 count / result["seconds"], floor["seconds"], ratio,
                                 result["peak_kib"], result["terminal_bytes"] if mode !=
                                 "headless" else None, result.get("x_wide")])
                    if label != "this":
                        continue  # the goals are this build's
                    if count == args.records and "x_wide" in result:
                        wide_goal = program["disk_goal"]
                        verdicts.append(("%s %s on disk <= %.1f x dd bs=1M" % (
                            program["name"], mode, wide_goal), "%.3f" % result["x_wide"],
                            result["x_wide"] <= wide_goal))
                    memory.setdefault((program["name"], mode), {})[count] = result["peak_kib"]
                    if result["fallbacks"]:
                        notes.append("%s %s: %d prompt(s) typed after a quiet spell" %
                                     (program["name"], mode, result["fallbacks"]))
                    if count == args.records and mode == "progress":
                        cost = result["seconds"] / headless["seconds"]
                        verdicts.append(("%s progress line costs <= %.2f x headless" %
                                         (program["name"], PROGRESS_COST_GOAL), "%.3f" % cost,
                                         cost <= PROGRESS_COST_GOAL))
                    elif count == args.records:
                        verdicts.append(("%s %s time <= %.2f x dd" % (program["name"], mode,
                                                                       goal),
                                         "%.3f" % ratio, ratio <= goal))
                        if mode == "terminal":
                            verdicts.append(("%s terminal output <= 64 KiB" % program["name"],
                                             "%d B" % result["terminal_bytes"],
                                             result["terminal_bytes"] <= TERMINAL_BYTES_GOAL))
            if count == args.records:
                on_tmpfs = measure_tmpfs(
                    program, [(label, binary_of(label, program["name"])) for label, _ in builds],
                    directory, count, args.runs)
                if on_tmpfs is None:
                    notes.append("no tmpfs at %s: the tmpfs goals are not judged" % TMPFS)
                else:
                    for label, _ in builds:
                        result = on_tmpfs[label]
                        rows.append([label, program["name"], "tmpfs", count, result["seconds"],
                                     count / result["seconds"], None, None, None, None,
                                     result["x_wide"]])
                    ratio = on_tmpfs["this"]["x_wide"]
                    verdicts.append(("%s headless on tmpfs <= %.1f x dd bs=1M" % (
                        program["name"], program["tmpfs_goal"]), "%.3f" % ratio,
                        ratio <= program["tmpfs_goal"]))
            print("  measured %s at %d records" % (program["name"], count), file=sys.stderr)
        for form, shown in measure_show(binaries["show_records"], directory, count,
                                        args.runs).items():
            show_rows.append([form, count, shown["seconds"], count / shown["seconds"],
                              shown["cat_seconds"], shown["x_cat"], shown["output_bytes"],
                              shown["peak_kib"]])
            memory.setdefault(("show_records", form), {})[count] = shown["peak_kib"]
            if count == args.records:
                verdicts.append(("show_records %s of %d person records <= %.1f x cat" %
                                 (form, count, SHOW_GOALS[form]), "%.3f" % shown["x_cat"],
                                 shown["x_cat"] <= SHOW_GOALS[form]))
        print("  measured show_records at %d records" % count, file=sys.stderr)

    for (name, mode), peaks in memory.items():
        small, large = peaks[args.small], peaks[args.records]
        verdicts.append(("%s %s peak memory < 8 MiB" % (name, mode), "%d KiB" % large,
                         max(small, large) < MEMORY_GOAL_KIB))
        growth = (large - small) / small
        verdicts.append(("%s %s memory %d vs %d records within 10 %%" %
                         (name, mode, args.small, args.records), "%+.1f %%" % (100 * growth),
                         abs(growth) <= MEMORY_GROWTH_GOAL))

    # A build column only beside a second build: one build prints as it always has.
    def build_column(label):
        return "%-8s " % label if args.compare else ""

    print()
    def figure(value, form):
        return "-" if value is None else form % value

    print(build_column("build") + "%-17s %-11s %8s %9s %11s %9s %7s %9s %10s %8s" % (
        "program", "mode", "records", "wall s", "records/s", "dd s", "x dd", "peak KiB",
        "tty bytes", "x dd 1M"))
    for r in rows:
        print(build_column(r[0]) + "%-17s %-11s %8d %9.3f %11.0f %9s %7s %9s %10s %8s" % (
            r[1], r[2], r[3], r[4], r[5], figure(r[6], "%.3f"), figure(r[7], "%.3f"),
            figure(r[8], "%d"), figure(r[9], "%d"), figure(r[10], "%.3f")))

    print()
    print("show_records --format F PERSFILE (old person records to a file) against cat:")
    print("  %-6s %8s %9s %11s %9s %7s %12s %9s" % (
        "format", "records", "wall s", "records/s", "cat s", "x cat", "bytes", "peak KiB"))
    for r in show_rows:
        print("  %-6s %8d %9.3f %11.0f %9.3f %7.3f %12d %9d" % tuple(r))

    if args.no_counts:
        notes.append("no instruction counts (--no-counts): their goals are not judged")
    else:
        for tool, figures in (("valgrind", "instruction"), ("strace", "system-call")):
            if shutil.which(tool) is None:
                notes.append("no %s here, so no %s counts (scripts/install-deps installs it)"
                             % (tool, figures))
        print()
        print("per record (difference of a 4,000 and a 2,000 record headless run):")
        directory = os.path.join(args.out, "counts")
        make_sources(directory, 4000, args.seed, args.build)
        for label, _ in builds:
            for program in PROGRAMS:
                counts = per_record_counts(binary_of(label, program["name"]), directory,
                                           program, 2000, 4000)
                calls = ", ".join("%s %.2f" % (k, v) for k, v in sorted(counts.get(
                    "syscalls", {}).items()))
                instructions = counts.get("instructions")
                goal = program["instructions_goal"]
                print("  " + build_column(label) +
                      "%-17s instructions %6.0f (goal %d)   system calls: %s"
                      % (program["name"], float("nan") if instructions is None else instructions,
                         goal, calls or "-"))
                if label == "this" and instructions is not None:
                    verdicts.append(("%s instructions a record <= %d" % (program["name"], goal),
                                     "%.0f" % instructions, instructions <= goal))
                functions = counts.get("functions", {})
                print("    of which (inclusive): " + ", ".join(
                    "%s %.0f" % (function, functions[function]) for function in TURN_FUNCTIONS
                    if functions.get(function, 0) >= 1))

    if not args.no_micro:
        print()
        print("micro-benchmarks (CPU time per iteration):")
        for name, ns in micro_benchmarks(args.build):
            goal = name in ("BM_convert_person_record", "BM_convert_marriage_record",
                            "BM_record_loop_screen_turn")
            print("  %-32s %9.1f ns" % (name, ns))
            if goal:
                verdicts.append(("%s < %d ns" % (name, MICRO_GOAL_NS), "%.1f ns" % ns,
                                 ns < MICRO_GOAL_NS))

    print()
    print("goals:")
    for label, figure, ok in verdicts:
        print("  %-58s %12s  %s" % (label, figure, verdict(ok)))
    for note in notes:
        print("note: " + note)
    if args.compare:
        print("note: the compare build is " + os.path.abspath(args.compare))
    return 0 if all(ok for _, _, ok in verdicts) else 3


if __name__ == "__main__":
    try:
        sys.exit(main())
    except BenchFailure as failure:
        print("bench: " + str(failure), file=sys.stderr)
        sys.exit(2)
