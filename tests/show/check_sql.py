#!/usr/bin/env python3
"""show_records --format sql loaded into a real sqlite3 and a real PostgreSQL: every
layout, with and without --dates iso, one file and several (of one layout and of two),
each table read back and every value compared with the JSON lines of the same records.
PostgreSQL runs as a throwaway cluster in a temporary directory, its socket there and no
TCP port, as an unprivileged user when this runs as root, and is stopped whatever
happens. Exits 77 (skipped) when sqlite3 or PostgreSQL is not installed.

Usage: check_sql.py SHOW_RECORDS MAKE_SAMPLE_FILES"""

import glob
import json
import os
import pwd
import random
import shutil
import signal
import sqlite3
import struct
import subprocess
import sys
import tempfile

LAYOUTS = {"person-old": 256, "person-new": 150, "marriage-old": 128, "marriage-new": 125}
SKIPPED = 77

# Quotes of both kinds, a backslash, code 255, a zero byte and every control code, in
# three text fields of an old person record (o03_text, o09_text, o13_text).
HARD_TEXTS = {25: b"'\"\\\xff\x00" + bytes(range(1, 26)),
              83: bytes(range(26, 32)) + b"\x7fA'B\"C\\D''",
              144: b"\\'" + b"\x00" * 4 + b"\xff end"}


class Mismatch(Exception):
    pass


def expect(condition, message):
    if not condition:
        raise Mismatch(message)


def run(command, **keywords):
    result = subprocess.run(command, capture_output=True, **keywords)
    expect(result.returncode == 0, "%s exited %d: %s" % (
        " ".join(command[:6]), result.returncode, result.stderr.decode(errors="replace")[-2000:]))
    return result.stdout


def random_records(path, record_length, records, seed, date_places=()):
    """Random bytes, with real date numbers at `date_places` of every other record."""
    rng = random.Random(seed)
    data = bytearray(rng.randrange(256) for _ in range(record_length * records))
    for n in range(0, records, 2):
        for place in date_places:
            number = rng.randrange(1800, 2100) * 10000 + rng.randrange(1, 13) * 100 + \
                rng.randrange(1, 29)
            data[n * record_length + place:n * record_length + place + 4] = \
                struct.pack("<i", number)
    with open(path, "wb") as out:
        out.write(data)


def make_files(directory, make_samples):
    """Two files of each layout: the sample files or random bytes, and one more."""
    run([make_samples, "--records", "40", "--seed", "3", "--directory", directory])
    os.mkdir(os.path.join(directory, "second"))
    run([make_samples, "--records", "30", "--seed", "4", "--directory",
         os.path.join(directory, "second")])
    with open(os.path.join(directory, "PERSFILE"), "r+b") as f:  # the hard texts in record 2
        for offset, text in HARD_TEXTS.items():
            f.seek(256 + offset)
            f.write(text)
    # Past 250 rows, where the next INSERT starts, and across the batches of decoding.
    random_records(os.path.join(directory, "A.PER"), 150, 700, 1, (49, 88))
    random_records(os.path.join(directory, "B.PER"), 150, 20, 2, (49, 88))
    random_records(os.path.join(directory, "A.MAR"), 125, 60, 3, (6,))
    random_records(os.path.join(directory, "B.MAR"), 125, 20, 4, (6,))
    return {"person-old": ["PERSFILE", "second/PERSFILE"], "person-new": ["A.PER", "B.PER"],
            "marriage-old": ["MARRFILE", "second/MARRFILE"], "marriage-new": ["A.MAR", "B.MAR"]}


def runs_of(files):
    """Each layout's first file alone, both files of a layout, and two layouts at once."""
    runs = [[names[0]] for names in files.values()]
    runs += [names for names in files.values()]
    runs.append([files["person-new"][0], files["marriage-old"][1]])
    return runs


def expected_rows(show, directory, names, dates):
    """The JSON lines of the same records, by table: {table: {(file, record): object}}."""
    tables = {}
    for name in names:
        layout = next(l for l, n in FILES.items() if name in n)
        output = run([show, "--format", "jsonl", "--dates", dates, "--with-file", name],
                     cwd=directory)
        table = tables.setdefault(layout.replace("-", "_"), {})
        for line in output.decode("utf-8").splitlines():
            obj = json.loads(line)
            if len(names) == 1:
                del obj["file"]
            table[(obj.get("file"), obj["record"])] = obj
    return tables


def same_value(name, loaded, shown, column_type):
    if shown is None or loaded is None:
        return shown is None and loaded is None
    if column_type == "REAL":  # the old singles, exact as singles
        return struct.pack("<f", float(loaded)) == struct.pack("<f", float(shown))
    if isinstance(shown, int) and not isinstance(shown, bool):
        return isinstance(loaded, int) and loaded == shown
    return loaded == shown


def compare(system, tables, loaded_tables, types):
    for table, rows in tables.items():
        loaded = loaded_tables.get(table)
        expect(loaded is not None, "%s has no table %s" % (system, table))
        expect(len(loaded) == len(rows), "%s: %s holds %d rows, the JSON %d" % (
            system, table, len(loaded), len(rows)))
        for row in loaded:
            key = (row.get("file"), row["record"])
            expect(key in rows, "%s: %s has a row %r that the JSON lacks" % (system, table, key))
            shown = rows[key]
            expect(list(row) == list(shown), "%s: columns %r, JSON keys %r" % (
                system, list(row), list(shown)))
            for name, value in row.items():
                expect(same_value(name, value, shown[name], types[table].get(name)),
                       "%s: %s %r %s: loaded %r, JSON %r" % (system, table, key, name, value,
                                                            shown[name]))
    return sum(len(rows) for rows in tables.values())


def column_types(sql):
    """{table: {column: type}} from the CREATE TABLE statements."""
    types, table = {}, None
    for line in sql.decode("utf-8").splitlines():
        if line.startswith("CREATE TABLE IF NOT EXISTS "):
            table = line.split('"')[1]
            types[table] = {}
        elif table and line.startswith('  "'):
            parts = line.strip().rstrip(",").split(" ")
            types[table][parts[0].strip('"')] = parts[1]
        elif line.startswith(")"):
            table = None
    return types


# ---------------------------------------------------------------- sqlite3

def sqlite_tables(path, names):
    connection = sqlite3.connect(path)
    try:
        tables = {}
        for table in names:
            cursor = connection.execute('SELECT * FROM "%s"' % table)
            columns = [d[0] for d in cursor.description]
            tables[table] = [dict(zip(columns, values)) for values in cursor.fetchall()]
        return tables
    finally:
        connection.close()


# ---------------------------------------------------------------- PostgreSQL

def postgres_binaries():
    found = sorted(glob.glob("/usr/lib/postgresql/*/bin/initdb"),
                   key=lambda p: int(p.split("/")[4]) if p.split("/")[4].isdigit() else 0)
    if found:
        return os.path.dirname(found[-1])
    initdb = shutil.which("initdb")
    return os.path.dirname(initdb) if initdb else None


class Cluster:
    """A PostgreSQL cluster in a directory of its own: its socket there, no TCP port."""

    def __init__(self, binaries, directory):
        self.binaries, self.directory = binaries, directory
        self.data = os.path.join(directory, "data")
        self.prefix = []
        if os.getuid() == 0:  # the server refuses to run as root
            user = pwd.getpwnam("nobody")
            os.chown(directory, user.pw_uid, user.pw_gid)
            self.prefix = ["setpriv", "--reuid=%d" % user.pw_uid, "--regid=%d" % user.pw_gid,
                           "--clear-groups", "--"]
        self.started = False

    def command(self, program, *arguments):
        return self.prefix + [os.path.join(self.binaries, program)] + list(arguments)

    def start(self):
        run(self.command("initdb", "-D", self.data, "-U", "postgres", "--auth=trust",
                         "--encoding=UTF8", "--locale=C"))
        self.started = True
        # Should this script be killed outright (a test runner's time-out), a watcher of
        # its own session stops the cluster and removes its directory once it is gone.
        stop = " ".join("'%s'" % a for a in self.command(
            "pg_ctl", "-D", self.data, "-w", "-t", "30", "-m", "immediate", "stop"))
        subprocess.Popen(
            ["setsid", "sh", "-c", "while kill -0 %d 2>/dev/null; do sleep 1; done; "
             "[ -e '%s/postmaster.pid' ] && %s; rm -rf '%s'" % (
                 os.getpid(), self.data, stop, self.directory)],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        run(self.command("pg_ctl", "-D", self.data, "-w", "-t", "60", "-l",
                         os.path.join(self.directory, "log"), "-o",
                         "-c listen_addresses='' -k %s" % self.directory, "start"))

    def stop(self):
        if not self.started:
            return
        self.started = False
        stopped = subprocess.run(self.command("pg_ctl", "-D", self.data, "-w", "-t", "30",
                                              "-m", "immediate", "stop"), capture_output=True)
        if stopped.returncode != 0:  # then by the postmaster's number
            try:
                with open(os.path.join(self.data, "postmaster.pid")) as f:
                    os.kill(int(f.readline()), signal.SIGKILL)
            except (OSError, ValueError):
                pass

    def psql(self, database, sql=None, command=None):
        arguments = ["-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", self.directory, "-U",
                     "postgres", "-d", database, "-At"]
        if command is not None:
            arguments += ["-c", command]
        return run(self.command("psql", *arguments), input=sql)

    def tables(self, database, names):
        tables = {}
        for table in names:
            output = self.psql(database, command='SELECT row_to_json(t) FROM "%s" t' % table)
            tables[table] = [json.loads(line) for line in output.decode("utf-8").splitlines()]
        return tables


# ---------------------------------------------------------------- the runs

FILES = {}


def main():
    show, make_samples = sys.argv[1], sys.argv[2]
    binaries = postgres_binaries()
    missing = [name for name, there in (("sqlite3", shutil.which("sqlite3")),
                                        ("PostgreSQL", binaries)) if not there]
    if missing:
        print("check_sql: skipped: no %s here (scripts/install-deps installs it)" %
              " and no ".join(missing))
        return SKIPPED
    with tempfile.TemporaryDirectory() as directory:
        FILES.update(make_files(directory, make_samples))
        # A directory of its own, which the cluster's user can reach.
        cluster = Cluster(binaries, tempfile.mkdtemp(prefix="check-sql-pg-"))
        previous = signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
        try:
            cluster.start()
            for number, names in enumerate(runs_of(FILES)):
                for dates in ("stored", "iso"):
                    sql = run([show, "--format", "sql", "--dates", dates] + names,
                              cwd=directory)
                    expect(sql.decode("utf-8").startswith("BEGIN;\n"), "no BEGIN")
                    tables = expected_rows(show, directory, names, dates)
                    types = column_types(sql)
                    db = os.path.join(directory, "run%d-%s.db" % (number, dates))
                    run(["sqlite3", db], input=sql)
                    rows = compare("sqlite3", tables, sqlite_tables(db, tables), types)
                    database = "run%d_%s" % (number, dates)
                    cluster.psql("postgres", command="CREATE DATABASE %s" % database)
                    cluster.psql(database, sql=sql)
                    compare("PostgreSQL", tables, cluster.tables(database, tables), types)
                    print("%s --dates %s: %d rows alike in sqlite3, PostgreSQL and JSON" %
                          (" ".join(names), dates, rows))
            # The hard texts really were there, and came back whole.
            hard = sqlite_tables(os.path.join(directory, "run0-stored.db"),
                                 ["person_old"])["person_old"][1]
            expect("'\"\\\u00a0\u263a" in hard["o03_text"] and "\u2302A'B" in hard["o09_text"],
                   "the hard texts are not in record 2: %r" % hard)
        finally:
            cluster.stop()
            shutil.rmtree(cluster.directory, ignore_errors=True)
            signal.signal(signal.SIGTERM, previous)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Mismatch as mismatch:
        print("check_sql: " + str(mismatch), file=sys.stderr)
        sys.exit(1)
