#!/usr/bin/env python3
"""Checks the direction of #include "..." lines between the folders of src/ (docs/architecture.md).

Fails (exit 1, one block per fault with the include chain) when
  - a file in src/platform includes game code,
  - a file in src/feedback includes anything above it,
  - a file in src/samples includes anything but the engine,
  - a game header includes a header of a layer above its own (a call against the grain is a forward
    declaration in the header and the include in the .cpp),
  - headers include each other in a cycle, anywhere in src/,
  - engine folders (src/platform/<service>) include each other in a cycle, through any file,
  - a folder of src/ has no layer here.
Cycles listed in tools/include_cycles_allowed.txt are reported but do not fail the run.

Usage: check_includes.py [--src DIR] [--allow FILE] | --self-test
"""

import argparse
import os
import re
import sys
import tempfile

# Layers from the bottom up; a folder may include its own layer and those below it.
LAYERS = {
    "platform": 0,
    "feedback": 1,
    "samples": 1,  # the sample scene's components: on the engine alone, no game
    "core": 2,
    "player": 3,
    "building": 3,
    "students": 3,
    "rooms": 3,
    "presentation": 4,
    "report": 5,  # the --report checker: watches the whole game, beside the app hooks
    "autoplay": 5,  # the bot that plays through the input queues, reading the scene as a player sees it
    "": 6,  # files at the top of src/: the whole game's type registration and app hooks
}
TOP = LAYERS[""]
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc")


def folder_of(rel):
    """The layer folder of a path relative to src/ ("" for files at the top)."""
    return rel.split("/", 1)[0] if "/" in rel else ""


def read_includes(src):
    """{file: [(line number, included file)]} for every source file, includes resolved inside src/."""
    files = {}
    for root, dirs, names in os.walk(src):
        dirs.sort()
        for name in sorted(names):
            if name.endswith(SOURCE_ENDINGS):
                path = os.path.join(root, name)
                files[os.path.relpath(path, src).replace(os.sep, "/")] = path
    includes = {}
    for rel, path in files.items():
        found = []
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = m.group(1)
                beside = os.path.normpath(os.path.join(os.path.dirname(rel), target)).replace(os.sep, "/")
                if target in files:
                    found.append((number, target))
                elif beside in files:
                    found.append((number, beside))
                # anything else is generated or outside src/ (the font atlas, system headers)
        includes[rel] = found
    return includes


def is_header(rel):
    return rel.endswith((".h", ".hpp"))


def layer_faults(includes):
    faults = []
    unknown = sorted({folder_of(f) for f in includes if folder_of(f) not in LAYERS})
    for folder in unknown:
        faults.append(f"src/{folder}/ has no layer: give it one in tools/check_includes.py and docs/architecture.md")
    for rel, found in sorted(includes.items()):
        here = folder_of(rel)
        if here not in LAYERS:
            continue
        for number, target in found:
            there = folder_of(target)
            if here == "samples" and there not in ("samples", "platform"):
                faults.append(f"src/{rel}:{number}: includes {target}\n  the samples include game code")
                continue
            if there not in LAYERS or LAYERS[there] <= LAYERS[here]:
                continue
            where = f"src/{rel}:{number}: includes {target}"
            if here == "platform":
                faults.append(f"{where}\n  the engine includes game code")
            elif here == "feedback":
                faults.append(f"{where}\n  feedback includes {there or 'the top of src'}, which is above it")
            elif is_header(rel) and is_header(target):
                faults.append(
                    f"{where}\n  a header includes one of a higher layer ({here} -> {there or 'top'}):"
                    " forward-declare in the header, include in the .cpp")
    return faults


def strongly_connected(graph):
    """Tarjan's components with more than one file, or one file that includes itself."""
    index, low, stack, on_stack, out = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        # Iterative, so deep include chains cannot overflow Python's stack.
        work = [(v, iter(sorted(graph.get(v, ()))))]
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        while work:
            node, children = work[-1]
            advanced = False
            for w in children:
                if w not in index:
                    index[w] = low[w] = counter[0]
                    counter[0] += 1
                    stack.append(w)
                    on_stack.add(w)
                    work.append((w, iter(sorted(graph.get(w, ())))))
                    advanced = True
                    break
                if w in on_stack:
                    low[node] = min(low[node], index[w])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    w = stack.pop()
                    on_stack.discard(w)
                    component.append(w)
                    if w == node:
                        break
                if len(component) > 1 or node in graph.get(node, ()):
                    out.append(sorted(component))

    for v in sorted(graph):
        if v not in index:
            visit(v)
    return out


def shortest_cycle(graph, members):
    """The shortest include chain from the first member back to itself, inside the component."""
    start = members[0]
    inside = set(members)
    previous = {start: None}
    queue = [start]
    while queue:
        node = queue.pop(0)
        for w in sorted(graph.get(node, ())):
            if w == start:
                chain = [node]
                while previous[chain[-1]] is not None:
                    chain.append(previous[chain[-1]])
                return list(reversed(chain)) + [start]
            if w in inside and w not in previous:
                previous[w] = node
                queue.append(w)
    return members + [start]


def read_allowed(path):
    """Allowed cycles: one per line, its files joined by " -> " (as printed); # starts a comment."""
    allowed = []
    if path and os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            for line in f:
                line = line.split("#", 1)[0].strip()
                if line:
                    allowed.append((line, frozenset(p.strip() for p in line.split("->"))))
    return allowed


def engine_folder(rel):
    """platform/<service> for a file of the engine (platform/ for its top files), else None."""
    parts = rel.split("/")
    if parts[0] != "platform":
        return None
    return "/".join(parts[:2]) if len(parts) > 2 else "platform"


def cycle_faults(includes, allowed):
    """Header cycles between files, and cycles between engine folders through any file."""
    header_edges, folder_edges = {}, {}
    for rel, found in sorted(includes.items()):
        for number, target in found:
            line = f"src/{rel}:{number} includes {target}"
            if is_header(rel) and is_header(target):
                header_edges.setdefault((rel, target), []).append(line)
            a, b = engine_folder(rel), engine_folder(target)
            if a and b and a != b:
                folder_edges.setdefault((a, b), []).append(line)
    faults, notes, used = [], [], set()
    for kind, edges in (("header include cycle", header_edges), ("engine folders include each other", folder_edges)):
        graph = {}
        for a, b in edges:
            graph.setdefault(a, set()).add(b)
        for members in strongly_connected(graph):
            chain = shortest_cycle(graph, members)
            text = f"{kind}: {' -> '.join(chain)}"
            for a, b in zip(chain, chain[1:]):
                text += "".join(f"\n  {line}" for line in edges[(a, b)])
            if len(members) > len(chain) - 1:
                text += f"\n  (all in the cycle: {', '.join(members)})"
            match = [line for line, nodes in allowed if nodes == frozenset(members)]
            if match:
                used.add(match[0])
                notes.append(text + "\n  allowed for now by tools/include_cycles_allowed.txt")
            else:
                faults.append(text)
    for line, _ in allowed:
        if line not in used:
            notes.append(f"tools/include_cycles_allowed.txt lists a cycle that is gone: {line}")
    return faults, notes


def check(src, allow_path):
    includes = read_includes(src)
    faults = layer_faults(includes)
    more, notes = cycle_faults(includes, read_allowed(allow_path))
    return faults + more, notes


def self_test():
    """Builds small trees in a temp dir and checks what each one reports."""
    cases = [
        ("clean tree", {
            "platform/scene/world.h": '#include "platform/math.h"',
            "platform/math.h": "",
            "core/game_manager.h": '#include "platform/scene/world.h"\n#include "feedback/audio.h"',
            "core/game_manager.cpp": '#include "core/game_manager.h"\n#include "player/player.h"',
            "feedback/audio.h": '#include "platform/math.h"',
            "player/player.h": "class GameManager;",
            "game_types.cpp": '#include "presentation/panel.h"',
            "presentation/panel.h": '#include "core/game_manager.h"',
        }, []),
        ("engine reaches up", {
            "platform/scene/world.cpp": '#include "core/game_manager.h"',
            "core/game_manager.h": "",
        }, ["src/platform/scene/world.cpp:1: includes core/game_manager.h\n  the engine includes game code"]),
        ("engine includes the top", {
            "platform/app/app.cpp": '\n#include "game_types.h"',
            "game_types.h": "",
        }, ["src/platform/app/app.cpp:2: includes game_types.h\n  the engine includes game code"]),
        ("feedback reaches up from a .cpp", {
            "feedback/events.cpp": '#include "core/game_controller.h"',
            "core/game_controller.h": "",
        }, ["src/feedback/events.cpp:1: includes core/game_controller.h\n"
            "  feedback includes core, which is above it"]),
        ("samples reach into the game", {
            "samples/spinner.cpp": '#include "platform/math.h"\n#include "feedback/audio.h"',
            "platform/math.h": "",
            "feedback/audio.h": "",
        }, ["src/samples/spinner.cpp:2: includes feedback/audio.h\n  the samples include game code"]),
        ("header against the grain", {
            "core/game_controller.h": '#include "presentation/tutorial.h"',
            "presentation/tutorial.h": "",
        }, ["src/core/game_controller.h:1: includes presentation/tutorial.h\n  a header includes one of a higher"
            " layer (core -> presentation): forward-declare in the header, include in the .cpp"]),
        ("cycle of two across folders", {
            "player/a.h": '#include "rooms/b.h"',
            "rooms/b.h": '#include "player/a.h"',
        }, ["header include cycle: player/a.h -> rooms/b.h -> player/a.h\n"
            "  src/player/a.h:1 includes rooms/b.h\n  src/rooms/b.h:1 includes player/a.h"]),
        ("cycle of three, relative include", {
            "students/a.h": '#include "b.h"',
            "students/b.h": '#include "rooms/c.h"',
            "rooms/c.h": '#include "students/a.h"',
            "rooms/d.h": '#include "rooms/c.h"',
        }, ["header include cycle: rooms/c.h -> students/a.h -> students/b.h -> rooms/c.h\n"
            "  src/rooms/c.h:1 includes students/a.h\n  src/students/a.h:1 includes students/b.h\n"
            "  src/students/b.h:1 includes rooms/c.h"]),
        ("one component, two loops", {
            "core/a.h": '#include "core/b.h"',
            "core/b.h": '#include "core/a.h"\n#include "core/c.h"',
            "core/c.h": '#include "core/b.h"',
        }, ["header include cycle: core/a.h -> core/b.h -> core/a.h\n"
            "  src/core/a.h:1 includes core/b.h\n  src/core/b.h:1 includes core/a.h\n"
            "  (all in the cycle: core/a.h, core/b.h, core/c.h)"]),
        ("game calls against the grain from a .cpp", {
            "core/tutorial.h": "class PlayerController;",
            "core/tutorial.cpp": '#include "core/tutorial.h"\n#include "player/player.h"',
            "player/player.h": '#include "core/tutorial.h"',
        }, []),
        ("engine folders through a .cpp", {
            "platform/scene/world.h": "",
            "platform/scene/world.cpp": '#include "platform/serial/registry.h"',
            "platform/serial/registry.h": '#include "platform/scene/world.h"',
        }, ["engine folders include each other: platform/scene -> platform/serial -> platform/scene\n"
            "  src/platform/scene/world.cpp:1 includes platform/serial/registry.h\n"
            "  src/platform/serial/registry.h:1 includes platform/scene/world.h"]),
        ("unknown folder", {"web/page.cpp": ""},
         ["src/web/ has no layer: give it one in tools/check_includes.py and docs/architecture.md"]),
    ]
    failed = 0
    for name, tree, want in cases:
        with tempfile.TemporaryDirectory() as d:
            for rel, text in tree.items():
                os.makedirs(os.path.join(d, os.path.dirname(rel)), exist_ok=True)
                with open(os.path.join(d, rel), "w", encoding="utf-8") as f:
                    f.write(text + "\n")
            got, _ = check(d, None)
        if got != want:
            failed += 1
            print(f"self-test '{name}' failed:\n  want {want}\n  got  {got}")

    # An allowed cycle is a note, not a fault; an allowed cycle that is gone is a note too.
    with tempfile.TemporaryDirectory() as d:
        os.makedirs(os.path.join(d, "platform/scene"))
        for rel, text in {"platform/scene/a.h": '#include "platform/scene/b.h"',
                          "platform/scene/b.h": '#include "platform/scene/a.h"'}.items():
            with open(os.path.join(d, rel), "w", encoding="utf-8") as f:
                f.write(text + "\n")
        allow = os.path.join(d, "allowed.txt")
        with open(allow, "w", encoding="utf-8") as f:
            f.write("# scene and serial, until the split lands\n"
                    "platform/scene/b.h -> platform/scene/a.h -> platform/scene/b.h\nx.h -> x.h\n")
        got, notes = check(d, allow)
        if got or len(notes) != 2 or "allowed for now" not in notes[0] or "gone: x.h -> x.h" not in notes[1]:
            failed += 1
            print(f"self-test 'allow-list' failed: faults {got}, notes {notes}")

    print(f"check_includes self-test: {len(cases) + 1 - failed} of {len(cases) + 1} cases pass")
    return 1 if failed else 0


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--src", default=os.path.join(here, "..", "src"))
    parser.add_argument("--allow", default=os.path.join(here, "include_cycles_allowed.txt"))
    parser.add_argument("--self-test", action="store_true", help="check the checker on small trees")
    args = parser.parse_args()
    if args.self_test:
        return self_test()
    faults, notes = check(args.src, args.allow)
    for n in notes:
        print(f"note: {n}")
    for f in faults:
        print(f"error: {f}")
    if faults:
        print(f"include check: {len(faults)} fault(s); the layers are in docs/architecture.md")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
