#!/bin/sh
# Checks that every engine source compiles with clang++ (syntax only), with the flags of a GCC build's compile database: scripts/clang-engine.sh [build folder, default build/debug].
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/debug}" && pwd)
python3 - "$root" "$build" <<'EOF' | xargs -0 -n 2 -P "${JOBS:-8}" sh -c 'clang++ -fsyntax-only -Wno-everything $0 "$1" || { echo "clang: $1" >&2; exit 1; }'
import json, os, re, shlex, sys
root, build = sys.argv[1], sys.argv[2]
flags = {}
for entry in json.load(open(os.path.join(build, "compile_commands.json"))):
    words = shlex.split(entry["command"])
    kept = [w for w in words if re.match(r"-[DI]|-std=", w)]
    kept += [w + " " + n for w, n in zip(words, words[1:]) if w == "-isystem"]
    sources = [entry["file"]]
    if "_unity/" in entry["file"]:
        sources = [os.path.join(root, p) for p in re.findall(r'#include "([^"]+)"', open(entry["file"]).read())]
    for source in sources:
        if os.path.relpath(source, root).startswith("engine/"):
            flags[os.path.realpath(source)] = " ".join(kept)
missing = [p for p in (os.path.join(d, f) for d, _, fs in os.walk(os.path.join(root, "engine")) for f in fs)
           if p.endswith(".cpp") and os.path.realpath(p) not in flags]
for p in missing:
    print("not in the build: " + os.path.relpath(p, root), file=sys.stderr)
for source, line in sorted(flags.items()):
    sys.stdout.write(line + "\0" + source + "\0")
EOF
