#!/usr/bin/env python3
"""Runs that a script drives, read by a real JSON parser: the report after every kind of
end (a signal included), --batch in a terminal of 80 x 24, and the README's script of
"Migrating many files" run as it stands on a small archive.

Usage: check_scripted_runs.py PROGRAM_DIR MAKE_SAMPLE_FILES README"""

import fcntl
import hashlib
import json
import os
import pathlib
import pty
import re
import resource
import select
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time

PROGRAMS = {"person_convert": ("PERSFILE", ".PER", 150), "marriage_convert": ("MARRFILE", ".MAR", 125)}
KEYS = ["program", "version", "old_file", "new_file", "outcome", "exit_status",
        "records_converted", "first_record", "last_record", "past_end", "old_file_records",
        "partial_bytes", "new_file_bytes", "seconds", "error", "signal"]


class Mismatch(Exception):
    pass


def expect(condition, message):
    if not condition:
        raise Mismatch(message)


def report_of(path, what):
    """The report at `path`, which must be one JSON object with the documented keys."""
    with open(path) as stream:
        report = json.load(stream)
    keys = [key for key in report if key != "check"]
    expect(keys == KEYS, "%s: the keys %r" % (what, list(report)))
    return report


def samples(make_samples, directory, records):
    subprocess.run([make_samples, "--records", str(records), "--directory", str(directory),
                    "--force"], check=True, capture_output=True)


def wait_for_bytes(path, limit=30):
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        if any(f.stat().st_size > 0 for f in path.parent.glob(path.name + "*")):
            return
        time.sleep(0.005)
    raise Mismatch("%s never got bytes" % path)


def check_every_end(program_dir, make_samples, work):
    """The report after each kind of end, of every program."""
    for name, (old_file, extension, length) in PROGRAMS.items():
        program = str(program_dir / name)
        folder = work / ("ends-" + name)
        folder.mkdir()
        samples(make_samples, folder, 5)

        def run(*options):
            (folder / "r.json").unlink(missing_ok=True)
            result = subprocess.run([program, "--batch", "--report", "r.json"] + list(options),
                                    cwd=folder, capture_output=True)
            return result, report_of(folder / "r.json", name + " " + " ".join(options))

        ran, report = run("--name", "NEW", "--count", "all")
        expect(report["outcome"] == "converted" and report["exit_status"] == 0 and
               report["records_converted"] == 5 and report["last_record"] == 5 and
               report["new_file"] == "NEW" + extension and report["old_file_records"] == 5 and
               report["new_file_bytes"] == 5 * length and report["error"] is None,
               "converted: %r" % report)

        # With both answers given, standard input is left for whoever reads it next.
        left = subprocess.run(["sh", "-c", '"$0" --name LEFT --count 1 >/dev/null 2>&1; cat',
                               program], cwd=folder, input=b"NOT\n1\n", capture_output=True)
        expect(left.stdout == b"NOT\n1\n", "standard input was read: %r" % left.stdout)

        # A name with a quote, a backslash, a control and a byte that is not UTF-8.
        odd = b'q"u\\o\tte\xff'
        os.mkdir(bytes(folder) + b"/" + odd)
        subprocess.run([program.encode(), b"--batch", b"--report", b"r.json", b"--target-dir", odd,
                        b"--name", b"NEW", b"--count", b"1"], cwd=folder, capture_output=True)
        report = report_of(folder / "r.json", "odd name")
        expect(report["new_file"] == 'q"u\\o\tte\u00ff/NEW' + extension, "odd: %r" % report)

        ran, report = run("--name", "NEW", "--count", "0")
        expect(report["outcome"] == "nothing" and report["records_converted"] == 0 and
               report["first_record"] is None, "nothing: %r" % report)

        # The limit would hold the report back too: it goes to standard output.
        def size_limit():
            resource.setrlimit(resource.RLIMIT_FSIZE, (2 * length + 10, 2 * length + 10))
        ran = subprocess.run([program, "--batch", "--report", "-", "--name", "BIG", "--count",
                              "5"], cwd=folder, capture_output=True, preexec_fn=size_limit)
        report = json.loads(ran.stdout)
        expect(ran.returncode == 1 and report["outcome"] == "error" and
               report["error"]["number"] == 61 and report["error"]["record"] == 3 and
               report["error"]["reason"] == "writing BIG%s: File too large" % extension and
               report["records_converted"] == 2, "error: %r" % report)

        ran, report = run("--name", "NEW", "--count", "9")
        expect(ran.returncode == 1 and report["outcome"] == "refused" and
               report["error"]["number"] is None and
               "past the end of " + old_file in report["error"]["reason"],
               "refused: %r" % report)

        for sent, outcome, status in ((signal.SIGINT, "break", 130),
                                      (signal.SIGUSR1, "signal", 138),
                                      (signal.SIGTERM, "signal", 143)):
            (folder / ("LONG" + extension)).unlink(missing_ok=True)
            child = subprocess.Popen([program, "--batch", "--report", "r.json", "--name", "LONG",
                                      "--count", "16000000", "--past-end"], cwd=folder,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            wait_for_bytes(folder / ("LONG" + extension))
            child.send_signal(sent)
            expect(child.wait() == status, "%s: status %d" % (sent.name, child.returncode))
            report = report_of(folder / "r.json", name + " " + sent.name)
            expect(report["outcome"] == outcome and report["signal"] == sent.name and
                   report["exit_status"] == status and report["records_converted"] > 0,
                   "%s: %r" % (sent.name, report))
        expect(not list(folder.glob("r.json.tmp-*")), "a temporary report was left")

        # A check, to standard output in place of a screen.
        ran = subprocess.run([program, "--verify", "--name", "NEW", "--count", "5", "--report",
                              "-"], cwd=folder, capture_output=True)
        report = json.loads(ran.stdout)
        expect(report["outcome"] == "verified" and report["check"]["records_differing"] == 0,
               "verified: %r" % report)
        ran = subprocess.run([program, "--verify", "--name", "NEW", "--count", "4", "--report",
                              "-"], cwd=folder, capture_output=True)
        report = json.loads(ran.stdout)
        expect(ran.returncode == 1 and report["outcome"] == "differs" and
               report["check"]["records_past_count"] == 1, "differs: %r" % report)


def run_on_terminal(argv, cwd, rows, columns, input_bytes=None):
    """`argv` with standard output and error on a terminal of `rows` x `columns` (and its
    input too, unless `input_bytes` come through a pipe): its status and what it wrote."""
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
    stdin = subprocess.PIPE if input_bytes is not None else slave
    child = subprocess.Popen(argv, cwd=cwd, stdin=stdin, stdout=slave, stderr=slave,
                             start_new_session=True)
    os.close(slave)
    if input_bytes is not None:
        child.stdin.write(input_bytes)
        child.stdin.close()
    written = b""
    while True:
        ready, _, _ = select.select([master], [], [], 30)
        if not ready:
            child.kill()
            break
        try:
            chunk = os.read(master, 4096)
        except OSError:
            break
        if not chunk:
            break
        written += chunk
    os.close(master)
    return child.wait(), written.decode("utf-8", "replace")


def check_batch_in_a_small_terminal(program_dir, make_samples, work):
    folder = work / "terminal"
    folder.mkdir()
    samples(make_samples, folder, 3)
    program = str(program_dir / "person_convert")
    status, written = run_on_terminal([program], folder, 24, 80, b"T\n3\n")
    expect(status == 1 and "80 x 25" in written, "without --batch: %d %r" % (status, written))
    status, written = run_on_terminal([program, "--batch", "--name", "T", "--count", "3"],
                                      folder, 24, 80)
    expect(status == 0, "with --batch: %d %r" % (status, written))
    expect((folder / "T.PER").stat().st_size == 450, "with --batch: the target")
    expect("\x1b[" not in written and "records converted into T.PER" in written,
           "with --batch something was drawn: %r" % written)


def tree_digest(root):
    digest = hashlib.sha256()
    for path in sorted(root.rglob("*")):
        digest.update(str(path.relative_to(root)).encode())
        if path.is_file():
            digest.update(path.read_bytes())
    return digest.hexdigest()


def check_readme_script(program_dir, make_samples, readme, work):
    text = readme.read_text()
    section = text[text.index("## Migrating many files"):]
    script = re.search(r"```sh\n(.*?)```", section, re.S).group(1)
    (work / "migrate.sh").write_text(script)
    archive = work / "archive"
    # A folder with both files, one with only a person file whose name is in small
    # letters, in folders with blanks, and a partial last record; one that is read-only.
    samples(make_samples, archive / "both", 4)
    blanks = archive / "with blanks" / "a b"
    samples(make_samples, blanks, 3)
    (blanks / "MARRFILE").unlink()
    (blanks / "PERSFILE").rename(blanks / "persfile")
    with open(blanks / "persfile", "ab") as old:
        old.write(b"PART")
    samples(make_samples, archive / "read-only", 2)
    (archive / "read-only").chmod(0o555)
    (archive / "empty folder").mkdir()
    before = tree_digest(archive)

    environment = dict(os.environ, PATH=str(program_dir) + os.pathsep + os.environ["PATH"])
    ran = subprocess.run(["sh", str(work / "migrate.sh"), str(archive), str(work / "converted")],
                         cwd=work, env=environment, capture_output=True, text=True)
    (archive / "read-only").chmod(0o755)
    expect(ran.returncode == 0, "migrate.sh: %d %s" % (ran.returncode, ran.stderr))
    expect(ran.stdout == "5 files, 16 records converted\n", "migrate.sh said %r" % ran.stdout)
    expect(tree_digest(archive) == before, "the archive changed")

    expected = {("both", "person_convert"): 4, ("both", "marriage_convert"): 4,
                ("with blanks/a b", "person_convert"): 4, ("read-only", "person_convert"): 2,
                ("read-only", "marriage_convert"): 2}
    converted = work / "converted"
    for (folder, name), records in expected.items():
        old_file, extension, length = PROGRAMS[name]
        run = report_of(converted / folder / (name + ".json"), folder + " " + name)
        check = report_of(converted / folder / (name + ".check.json"), folder + " check")
        expect(run["outcome"] == "converted" and run["records_converted"] == records,
               "%s %s: %r" % (folder, name, run))
        expect(check["outcome"] == "verified" and check["check"]["records_compared"] == records,
               "%s %s check: %r" % (folder, name, check))
        target = converted / folder / ("NEWDATA" + extension)
        expect(target.stat().st_size == records * length, "%s: %s" % (folder, target))
    partial = report_of(converted / "with blanks/a b/person_convert.json", "partial")
    expect(partial["past_end"] == {"first": 4, "last": 4} and partial["partial_bytes"] == 4,
           "the partial record: %r" % partial)
    expect(sorted(p.name for p in converted.rglob("*") if p.is_file() and ".json" not in p.name)
           == ["NEWDATA.MAR", "NEWDATA.MAR", "NEWDATA.PER", "NEWDATA.PER", "NEWDATA.PER"],
           "the converted tree holds something else")


def main():
    program_dir, make_samples, readme = pathlib.Path(sys.argv[1]), sys.argv[2], pathlib.Path(sys.argv[3])
    with tempfile.TemporaryDirectory() as temporary:
        work = pathlib.Path(temporary)
        try:
            check_every_end(program_dir, make_samples, work)
            check_batch_in_a_small_terminal(program_dir, make_samples, work)
            check_readme_script(program_dir, make_samples, readme, work)
        except Mismatch as mismatch:
            print("FAILED: %s" % mismatch)
            return 1
    print("every report, the terminal of 80 x 24 and the README's script are as they should be")
    return 0


if __name__ == "__main__":
    sys.exit(main())
