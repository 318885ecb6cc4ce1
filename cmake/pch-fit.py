#!/usr/bin/env python3
"""Lists the sources that may not take their target's shared precompiled
header.

A precompiled header is read before a source's first line, so a source
could use what it brings without including it, and the tree would no longer
build without the precompiled header, or with another compiler. A source
takes it only when the source includes every one of its headers anyway,
through its own includes or those of the project headers it includes: it
then sees nothing it would not see without it.

Input (argument 1), one item a line, fields separated by tabs:
  compiler <path>          the compiler, to ask which headers a header includes
  flag <flag>              a flag the headers are compiled with
  root <dir>               a folder the project's own includes are found in
  donor <name> <header>    a header of that precompiled header
  source <target> <donor> <path>
  cache <path>             where the answers of the compiler are kept
Output (argument 2): "<target>\t<path>" for each source that may not take it.
"""
import concurrent.futures
import hashlib
import json
import os
import re
import subprocess
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
# Only these can hold a header of a precompiled header: the standard
# library, C, POSIX and the other libraries' headers never include them.
MAY_HOLD = ("wx/", "gtest/", "gmock/")


def read_spec(path):
    spec = {"flags": [], "roots": [], "donors": {}, "sources": []}
    with open(path, encoding="utf-8") as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            kind = parts[0]
            if kind == "compiler":
                spec["compiler"] = parts[1]
            elif kind == "flag":
                spec["flags"].append(parts[1])
            elif kind == "root":
                spec["roots"].append(parts[1])
            elif kind == "donor":
                spec["donors"].setdefault(parts[1], []).append(parts[2])
            elif kind == "source":
                spec["sources"].append((parts[1], parts[2], parts[3]))
            elif kind == "cache":
                spec["cache"] = parts[1]
    return spec


class Includes:
    """The system headers a project file reaches through project files."""

    def __init__(self, roots):
        self.roots = roots
        self.direct = {}
        self.reached = {}

    def _direct(self, path):
        if path not in self.direct:
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            found = []
            for quote, name in INCLUDE.findall(text):
                places = ([os.path.dirname(path)] if quote == '"' else []) + self.roots
                local = next((os.path.join(p, name) for p in places if os.path.isfile(os.path.join(p, name))), None)
                found.append(("project", os.path.realpath(local)) if local else ("system", name))
            self.direct[path] = found
        return self.direct[path]

    def system_headers(self, path):
        if path in self.reached:
            return self.reached[path]
        result = set()
        self.reached[path] = result  # a cycle ends here
        for kind, name in self._direct(path):
            if kind == "system":
                result.add(name)
            else:
                result |= self.system_headers(name)
        return result


def dependencies(compiler, flags, header):
    """Every file the compiler reads for '#include <header>'."""
    run = subprocess.run([compiler, *flags, "-x", "c++", "-M", "-"], input=f"#include <{header}>\n",
                         capture_output=True, text=True)
    if run.returncode != 0:
        return None
    text = run.stdout.replace("\\\n", " ")
    return {os.path.realpath(p) for p in text.split(":", 1)[1].split()}


def main():
    spec = read_spec(sys.argv[1])
    compiler, flags = spec["compiler"], spec["flags"]
    key = hashlib.sha256(json.dumps([compiler, flags]).encode()).hexdigest()
    cache = {}
    try:
        with open(spec["cache"], encoding="utf-8") as f:
            stored = json.load(f)
        if stored.get("key") == key:
            cache = stored["holds"]
    except (OSError, ValueError, KeyError):
        pass

    donor_headers = sorted({h for hs in spec["donors"].values() for h in hs})
    includes = Includes(spec["roots"])
    reached = {path: includes.system_headers(os.path.realpath(path)) for _, _, path in spec["sources"]}
    wanted = sorted({h for hs in reached.values() for h in hs if h.startswith(MAY_HOLD)} | set(donor_headers))
    missing = [h for h in wanted + [f"\0{d}" for d in donor_headers] if h not in cache]

    def ask(entry):
        return entry, dependencies(compiler, flags, entry.lstrip("\0"))

    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        answers = dict(pool.map(ask, missing))
    # Where each header of a precompiled header lies.
    for d in donor_headers:
        entry = f"\0{d}"
        if entry in answers:
            deps = answers.pop(entry) or set()
            cache[entry] = next((p for p in deps if p.endswith("/" + d)), "")
    for header, deps in answers.items():
        cache[header] = [d for d in donor_headers if deps is not None and cache[f"\0{d}"] in deps]

    with open(spec["cache"], "w", encoding="utf-8") as f:
        json.dump({"key": key, "holds": cache}, f)

    refused = []
    for target, donor, path in spec["sources"]:
        held = set()
        for header in reached[path]:
            held.update(cache.get(header, []))
        if not set(spec["donors"].get(donor, [])) <= held:
            refused.append(f"{target}\t{path}")
    with open(sys.argv[2], "w", encoding="utf-8") as f:
        f.write("".join(line + "\n" for line in refused))


if __name__ == "__main__":
    main()
