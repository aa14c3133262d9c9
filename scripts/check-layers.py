#!/usr/bin/env python3
"""Reads every #include of the source tree and fails on one that runs against the
layer order: one line per fault, `FILE:LINE: includes "X": why`, exit code 1.

Layers (a layer includes only itself and the layers it lists):
  engine     -> (nothing above it)
  game       -> engine
  content    -> game, engine
  autopilot  -> game, engine
  app        -> autopilot, content, game, engine
Inside the engine, each module includes only modules of a lower tier; the tiers
are read from the engine-order block of docs/architecture.md. The game includes
no third-party header: only the C++ standard library and the engine.

Usage: check-layers.py [SOURCE_ROOT]   (default: the folder above this script)
"""
import os
import re
import sys

LAYERS = {
    "engine": {"engine"},
    "game": {"game", "engine"},
    "content": {"content", "game", "engine"},
    "autopilot": {"autopilot", "game", "engine"},
    "app": {"app", "autopilot", "content", "game", "engine"},
}
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')

# Headers of the C++ standard library (and the C headers it carries).
STANDARD = set(
    """algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat
    charconv chrono cinttypes climits clocale cmath codecvt compare complex concepts
    condition_variable coroutine csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib
    cstring ctime cuchar cwchar cwctype deque exception execution expected filesystem
    format forward_list fstream functional future initializer_list iomanip ios iosfwd
    iostream istream iterator latch limits list locale map memory memory_resource mutex
    new numbers numeric optional ostream queue random ranges ratio regex scoped_allocator
    semaphore set shared_mutex source_location span sstream stack stdexcept stop_token
    streambuf string string_view syncstream system_error thread tuple type_traits
    typeindex typeinfo unordered_map unordered_set utility valarray variant vector
    version""".split()
)


def engine_tiers(root, problems):
    """Module name -> tier number, from the fenced block after <!-- engine-order -->."""
    doc = os.path.join(root, "docs", "architecture.md")
    try:
        text = open(doc, encoding="utf-8").read()
    except OSError as e:
        problems.append(f"docs/architecture.md: cannot read the engine order: {e.strerror}")
        return {}
    m = re.search(r"<!-- engine-order -->\s*```[a-z]*\n(.*?)```", text, re.S)
    if not m:
        problems.append("docs/architecture.md: no engine-order block (<!-- engine-order --> and a fenced list)")
        return {}
    tiers = {}
    for tier, line in enumerate(l for l in m.group(1).splitlines() if l.strip()):
        for module in line.split():
            if module in tiers:
                problems.append(f"docs/architecture.md: engine module {module} is listed twice in the engine order")
            tiers[module] = tier
    return tiers


def source_files(root):
    for layer in LAYERS:
        base = os.path.join(root, layer)
        for folder, dirs, files in os.walk(base):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def resolve(root, file, quote, target):
    """The include's path from the root, or None for a system or third-party header."""
    if quote == "<":
        return None
    top = target.split("/", 1)[0]
    if top in LAYERS:
        return target
    # A quoted include relative to the including file.
    near = os.path.normpath(os.path.join(os.path.dirname(file), target)).replace(os.sep, "/")
    if os.path.exists(os.path.join(root, near)) and near.split("/", 1)[0] in LAYERS:
        return near
    return "?"


def check_file(root, file, tiers, problems):
    layer = file.split("/", 1)[0]
    module = file.split("/")[1] if layer == "engine" and file.count("/") >= 2 else None
    with open(os.path.join(root, file), encoding="utf-8", errors="replace") as f:
        lines = f.readlines()
    for number, line in enumerate(lines, 1):
        m = INCLUDE.match(line)
        if not m:
            continue
        quote, target = m.group(1), m.group(2)
        where = f'{file}:{number}: includes {quote}{target}{">" if quote == "<" else chr(34)}'
        path = resolve(root, file, quote, target)
        if path is None:
            if layer == "game" and target not in STANDARD:
                problems.append(f"{where}: the game includes no third-party header (only the standard library and engine/)")
            continue
        if path == "?":
            problems.append(f"{where}: not a file of the tree; name includes from the root (engine/..., game/...)")
            continue
        to_layer = path.split("/", 1)[0]
        if to_layer not in LAYERS[layer]:
            allowed = ", ".join(sorted(LAYERS[layer] - {layer})) or "nothing"
            problems.append(f"{where}: {layer} may include only itself and {allowed}")
            continue
        if layer == "engine" and to_layer == "engine" and module:
            to_module = path.split("/")[1] if path.count("/") >= 2 else None
            if not to_module or to_module == module:
                continue
            if module not in tiers or to_module not in tiers:
                continue  # reported once per module below
            if tiers[to_module] >= tiers[module]:
                problems.append(
                    f"{where}: engine/{module} (tier {tiers[module]}) may include only lower tiers, "
                    f"engine/{to_module} is tier {tiers[to_module]} (docs/architecture.md)"
                )


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    problems = []
    tiers = engine_tiers(root, problems)
    engine = os.path.join(root, "engine")
    for module in sorted(os.listdir(engine)) if os.path.isdir(engine) else []:
        if os.path.isdir(os.path.join(engine, module)) and tiers and module not in tiers:
            problems.append(f"engine/{module}: not in the engine order of docs/architecture.md")
    count = 0
    for file in source_files(root):
        count += 1
        check_file(root, file, tiers, problems)
    for p in problems:
        print(p)
    if problems:
        print(f"check-layers: {len(problems)} include(s) against the layer order", file=sys.stderr)
        return 1
    print(f"check-layers: {count} files follow the layer order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
