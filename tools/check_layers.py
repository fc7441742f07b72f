#!/usr/bin/env python3
"""Reads the include graph of src/ and server/ and fails on an edge outside tools/layers.txt.

Usage: tools/check_layers.py [--root DIR] [--rules FILE] [--graph]
  --graph  also prints every folder-to-folder edge with its count (to review the shape of the code)
Exit status 0 when every quoted include is allowed, 1 with one line per offending include otherwise.
"""
import argparse
import collections
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")


class Rules:
    def __init__(self):
        self.layers = []  # (name, [folder]) in file order
        self.allowed = {}  # name -> set of names
        self.ranks = collections.defaultdict(list)  # layer name -> [[folder]]
        self.only = {}  # src folder -> [src folder] it may include besides itself
        self.internal = {}  # src file -> layer name that alone may include it


def parse_rules(path):
    rules = Rules()
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].split()
            if not line:
                continue
            where = f"{path}:{number}"
            kind, args = line[0], line[1:]
            if kind == "layer" and len(args) >= 2:
                rules.layers.append((args[0], args[1:]))
            elif kind == "allow" and len(args) >= 2 and args[1] == "->":
                rules.allowed.setdefault(args[0], set()).update(args[2:])
            elif kind == "rank" and len(args) >= 2:
                rules.ranks[args[0]].append(args[1:])
            elif kind == "only" and len(args) >= 2 and args[1] == "->":
                rules.only["src/" + args[0]] = ["src/" + a for a in args[2:]]
            elif kind == "internal" and len(args) >= 2:
                for a in args[1:]:
                    rules.internal["src/" + a] = args[0]
            else:
                sys.exit(f"{where}: cannot read '{raw.strip()}'")
    names = {name for name, _ in rules.layers}
    for name, targets in rules.allowed.items():
        for n in [name, *targets]:
            if n not in names:
                sys.exit(f"{path}: unknown layer '{n}'")
    for name in [*rules.ranks, *rules.internal.values()]:
        if name not in names:
            sys.exit(f"{path}: unknown layer '{name}'")
    return rules


def under(folder, prefix):
    return folder == prefix or folder.startswith(prefix + "/")


def layer_of(rules, folder):
    """The layer of a folder given relative to the project root ("src/platform/core", "server")."""
    best = None
    for name, prefixes in rules.layers:
        for p in prefixes:
            full = p[1:] if p.startswith("/") else "src/" + p
            if under(folder, full) and (best is None or len(full) > len(best[1])):
                best = (name, full)
    return best[0] if best else None


def rank_of(rules, layer, folder):
    """(rank, rank folder) of a folder inside a ranked layer, or None."""
    best = None
    for index, group in enumerate(rules.ranks.get(layer, [])):
        for p in group:
            full = "src/" + p
            if under(folder, full) and (best is None or len(full) > len(best[1])):
                best = (index, full)
    return best


def resolve(root, including_dir, target):
    """The included file (relative to root), or None when it is not a project file."""
    for base in (including_dir, os.path.join(root, "src"), root):
        candidate = os.path.normpath(os.path.join(base, target))
        if os.path.isfile(candidate):
            return os.path.relpath(candidate, root).replace(os.sep, "/")
    return None


def source_files(root):
    for top in ("src", "server"):
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.join(folder, name)


def check(root, rules):
    problems, edges = [], collections.Counter()
    for path in source_files(root):
        rel_dir = os.path.relpath(os.path.dirname(path), root).replace(os.sep, "/")
        rel_path = os.path.relpath(path, root).replace(os.sep, "/")
        source_layer = layer_of(rules, rel_dir)
        if source_layer is None:
            problems.append(f"{rel_path}: folder {rel_dir} belongs to no layer (add it to the layer file)")
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = resolve(root, os.path.dirname(path), m.group(1))
                if target is None:
                    continue  # a generated or third-party header: not part of the graph
                target_dir = os.path.dirname(target)
                where = f"{rel_path}:{number}: includes \"{m.group(1)}\""
                target_layer = layer_of(rules, target_dir)
                if target_dir != rel_dir:
                    edges[(rel_dir, target_dir)] += 1
                if target_layer is None:
                    problems.append(f"{where} from {target_dir}, which belongs to no layer")
                elif target_layer != source_layer:
                    if target_layer not in rules.allowed.get(source_layer, set()):
                        problems.append(f"{where}: {source_layer} may not include {target_layer}")
                else:
                    mine = rank_of(rules, source_layer, rel_dir)
                    theirs = rank_of(rules, source_layer, target_dir)
                    if mine and theirs and mine[1] != theirs[1] and theirs[0] >= mine[0]:
                        problems.append(f"{where}: {mine[1]} may include only lower ranks of {source_layer}, "
                                        f"not {theirs[1]}")
                owner = rules.internal.get(target)
                if owner is not None and owner != source_layer:
                    problems.append(f"{where}: {target} is internal to {owner}")
                for folder, allowed in rules.only.items():
                    if under(rel_dir, folder) and not under(target_dir, folder):
                        if not any(under(target_dir, a) for a in allowed):
                            problems.append(f"{where}: {folder} may include only {' '.join(allowed)}")
    return problems, edges


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.dirname(here))
    parser.add_argument("--rules", default=os.path.join(here, "layers.txt"))
    parser.add_argument("--graph", action="store_true")
    args = parser.parse_args()
    rules = parse_rules(args.rules)
    problems, edges = check(os.path.abspath(args.root), rules)
    if args.graph:
        for (a, b), n in sorted(edges.items()):
            print(f"{a} -> {b} ({n})")
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) outside the allowed layer edges of {args.rules}")
        return 1
    print(f"layers: {sum(edges.values())} cross-folder includes, all allowed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
