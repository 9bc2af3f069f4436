#!/usr/bin/env python3
"""show_records read back by standard parsers: its CSV through the csv module, its JSON
lines through the json module and its blocks by their columns, over sample files and
files of random bytes in all four layouts. The three forms must hold the same values.

Usage: check_outputs.py SHOW_RECORDS MAKE_SAMPLE_FILES"""

import csv
import io
import json
import os
import random
import subprocess
import sys
import tempfile

LAYOUTS = {"person-old": 256, "person-new": 150, "marriage-old": 128, "marriage-new": 125}


class Mismatch(Exception):
    pass


def expect(condition, message):
    if not condition:
        raise Mismatch(message)


def run(show, arguments):
    result = subprocess.run([show] + arguments, capture_output=True)
    expect(result.returncode == 0,
           "%s exited %d: %r" % (" ".join(arguments), result.returncode, result.stderr))
    return result.stdout, result.stderr


def refuse_constant(name):
    raise Mismatch("JSON holds %s, which is not a JSON number" % name)


def read_jsonl(data):
    objects = []
    for line in data.decode("utf-8").split("\n")[:-1]:
        objects.append(json.loads(line, parse_constant=refuse_constant))
    expect(data.endswith(b"\n") or not data, "the JSON lines do not end in a line feed")
    return objects


def read_csv(data):
    text = data.decode("utf-8")
    expect(text.endswith("\r\n"), "the CSV does not end in CR LF")
    rows = list(csv.reader(io.StringIO(text, newline=""), strict=True))
    return rows[0], rows[1:]


def read_blocks(data, names):
    """The blocks back as lists of values: a heading, one line per field, a blank line."""
    width = max(len(name) for name in names)
    lines = data.decode("utf-8").split("\n")
    expect(lines[-1] == "", "the blocks do not end in a line feed")
    blocks = []
    i = 0
    while i < len(lines) - 1:
        expect(lines[i].startswith("record "), "no heading at line %d: %r" % (i, lines[i]))
        values = [lines[i][len("record "):]]
        for k, name in enumerate(names):
            line = lines[i + 1 + k]
            expect(len(line) <= 80, "a line wider than 80 columns: %r" % line)
            expect(line.startswith("  " + name), "field %s out of place: %r" % (name, line))
            values.append(line[2 + width + 2:] if len(line) > 2 + len(name) else "")
        expect(lines[i + 1 + len(names)] == "", "no blank line after a block")
        blocks.append(values)
        i += len(names) + 2
    return blocks


def check_file(show, path, layout):
    arguments = ["--layout", layout, path]
    summary = json.loads(run(show, ["--summary", "--format", "jsonl"] + arguments)[0])
    objects = read_jsonl(run(show, ["--format", "jsonl"] + arguments)[0])
    header, rows = read_csv(run(show, ["--format", "csv"] + arguments)[0])
    expect(summary["layout"] == layout and summary["record_length"] == LAYOUTS[layout],
           "summary %r" % summary)
    expect(len(objects) == summary["records"] == len(rows),
           "%d objects, %d rows, %d records" % (len(objects), len(rows), summary["records"]))
    expect(header[0] == "record", "the first column is %r" % header[0])
    blocks = read_blocks(run(show, arguments)[0], header[1:])
    expect(len(blocks) == len(rows), "%d blocks for %d rows" % (len(blocks), len(rows)))
    for number, (obj, row, block) in enumerate(zip(objects, rows, blocks), start=1):
        expect(list(obj.keys()) == header, "keys %r against header %r" % (list(obj), header))
        expect(obj["record"] == number, "record %r in place %d" % (obj["record"], number))
        for name, cell, shown in zip(header, row, block):
            value = obj[name]
            expect(isinstance(value, (int, float, str)) and not isinstance(value, bool),
                   "%s is %r" % (name, value))
            if isinstance(value, str):
                expect(cell == value, "%s: CSV %r, JSON %r" % (name, cell, value))
                expect(value == value.rstrip(" "), "%s keeps trailing blanks: %r" % (name, value))
                expect(all(ord(c) >= 32 for c in value), "%s holds a control: %r" % (name, value))
            else:
                expect(float(cell) == float(value), "%s: CSV %r, JSON %r" % (name, cell, value))
            expect(shown == (cell if name != "record" else str(number)),
                   "%s: blocks %r, CSV %r" % (name, shown, cell))
    return len(objects)


def random_file(path, record_length, records, extra, seed):
    rng = random.Random(seed)
    with open(path, "wb") as out:
        out.write(bytes(rng.randrange(256) for _ in range(record_length * records + extra)))


def main():
    show, make_samples = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as directory:
        subprocess.run([make_samples, "--records", "300", "--seed", "7", "--directory",
                        directory], check=True, capture_output=True)
        files = [(os.path.join(directory, "PERSFILE"), "person-old"),
                 (os.path.join(directory, "MARRFILE"), "marriage-old")]
        for seed, (layout, length) in enumerate(LAYOUTS.items()):
            path = os.path.join(directory, "random-" + layout)
            random_file(path, length, 400, seed * 7, seed)
            files.append((path, layout))
        for path, layout in files:
            count = check_file(show, path, layout)
            print("%s as %s: %d records alike in CSV, JSON and blocks" % (
                os.path.basename(path), layout, count))
        # Cells that need quotes, and texts that need escapes, are certain in random bytes;
        # check that they were really there.
        data = run(show, ["--format", "csv", "--layout", "person-new",
                          os.path.join(directory, "random-person-new")])[0]
        expect(b'""' in data and b',"' in data, "no quoted cells in the random CSV")
        data = run(show, ["--format", "jsonl", "--layout", "person-new",
                          os.path.join(directory, "random-person-new")])[0]
        expect(b'\\"' in data and b"\\\\" in data, "no escapes in the random JSON")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Mismatch as mismatch:
        print("check_outputs: " + str(mismatch), file=sys.stderr)
        sys.exit(1)
