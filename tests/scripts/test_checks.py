#!/usr/bin/env python3
"""The layer and letter-case checks on small trees: a clean tree passes, and each
broken copy (one fault each) fails with a line naming the file and the fault."""
import os
import subprocess
import sys
import tempfile

SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts")

ORDER = """# map
<!-- engine-order -->
```text
core
input
render
```
"""

CLEAN = {
    "docs/architecture.md": ORDER,
    "engine/core/Engine.h": "#include <vector>\n",
    "engine/input/Input.h": '#include "engine/core/Engine.h"\n',
    "engine/render/Renderer.cpp": '#include "engine/input/Input.h"\n#include <GLES3/gl3.h>\n',
    "game/core/Rules.h": '#include <vector>\n#include "engine/core/Engine.h"\n',
    "game/core/Rules.cpp": '#include "Rules.h"\n',
    "content/Content.cpp": '#include "game/core/Rules.h"\n',
    "autopilot/Bot.cpp": '#include "game/core/Rules.h"\n',
    "app/App.cpp": '#include "autopilot/Bot.h"\n#include "content/Content.h"\n',
}

# (what is wrong, file, its text, words the report line must carry)
LAYER_FAULTS = [
    ("core includes a module", "engine/core/Engine.cpp", '#include "engine/input/Input.h"\n',
     ["engine/core/Engine.cpp:1", "engine/input/Input.h", "tier"]),
    ("a module includes one above it", "engine/input/Joystick.cpp", '\n#include "engine/render/Renderer.h"\n',
     ["engine/input/Joystick.cpp:2", "engine/render/Renderer.h"]),
    ("engine includes the game", "engine/render/Hud.cpp", '#include "game/core/Rules.h"\n',
     ["engine/render/Hud.cpp:1", "game/core/Rules.h", "engine may include only itself"]),
    ("game includes content", "game/core/Level.cpp", '#include "content/Content.h"\n',
     ["game/core/Level.cpp:1", "content/Content.h"]),
    ("game includes the bot", "game/core/Flow.cpp", '#include "autopilot/Bot.h"\n', ["game/core/Flow.cpp:1", "autopilot/Bot.h"]),
    ("content includes the bot", "content/Menu.cpp", '#include "autopilot/Bot.h"\n', ["content/Menu.cpp:1", "autopilot/Bot.h"]),
    ("content includes the app", "content/Boot.cpp", '  #  include "app/App.h"\n', ["content/Boot.cpp:1", "app/App.h"]),
    ("game includes SDL", "game/core/Window.cpp", "#include <SDL2/SDL.h>\n",
     ["game/core/Window.cpp:1", "SDL2/SDL.h", "third-party"]),
    ("game includes a json library", "game/core/Save.h", "#include <nlohmann/json.hpp>\n", ["game/core/Save.h:1", "nlohmann/json.hpp"]),
    ("a hidden relative include", "engine/core/Time.cpp", '#include "../input/Input.h"\n', ["engine/core/Time.cpp:1", "../input/Input.h"]),
    ("a module not in the order", "engine/net/Web.h", '#include "engine/core/Engine.h"\n', ["engine/net", "not in the engine order"]),
]


def write(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)


def run(args):
    p = subprocess.run(args, capture_output=True, text=True)
    return p.returncode, p.stdout


def main():
    failures = []
    layers = [sys.executable, os.path.join(SCRIPTS, "check-layers.py")]
    case = ["bash", os.path.join(SCRIPTS, "check-case.sh")]
    with tempfile.TemporaryDirectory() as root:
        write(root, CLEAN)
        rc, out = run(layers + [root])
        if rc != 0:
            failures.append(f"clean tree: check-layers exit {rc}:\n{out}")
        rc, out = run(case + [root])
        if rc != 0:
            failures.append(f"clean tree: check-case exit {rc}:\n{out}")
    for what, path, text, words in LAYER_FAULTS:
        with tempfile.TemporaryDirectory() as root:
            write(root, CLEAN)
            write(root, {path: text})
            rc, out = run(layers + [root])
            lines = [l for l in out.splitlines() if all(w in l for w in words)]
            if rc != 1 or len(out.splitlines()) != 1 or not lines:
                failures.append(f"{what}: expected exit 1 and one line with {words}, got exit {rc}:\n{out}")
    for what, extra, words in [
        ("two files", {"game/ui/UIManager.h": "", "game/ui/UiManager.h": ""}, ["game/ui/UIManager.h", "game/ui/UiManager.h"]),
        ("two folders", {"game/Older/a.h": "", "game/older/b.h": ""}, ["game/Older", "game/older"]),
    ]:
        with tempfile.TemporaryDirectory() as root:
            write(root, CLEAN)
            write(root, extra)
            rc, out = run(case + [root])
            if rc != 1 or not any(all(w in l for w in words) and "differ only by case" in l for l in out.splitlines()):
                failures.append(f"case clash of {what}: expected exit 1 naming {words}, got exit {rc}:\n{out}")
    for f in failures:
        print("FAIL", f)
    print(f"{len(LAYER_FAULTS) + 4 - len(failures)} of {len(LAYER_FAULTS) + 4} cases pass")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
