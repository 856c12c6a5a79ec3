#!/usr/bin/env python3
"""Checks that the code folders stack without a cycle.

The order is the one the README's "Layout" section gives, lowest first: a
folder may include its own headers and those of the folders listed before it,
never one listed after it. A code folder the section does not list, or an
include of one, is a fault too, so that a new folder is placed before it is
used. Tests, benchmarks and generated files are not checked.

Usage: tools/check_layers.py [REPO]   (exit 0: the layers hold, 1: faults)
"""
import os
import re
import subprocess
import sys

CODE_ROOTS = ("platform", "zalvort", "lumatag", "tools")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layout_order(readme_path):
    """The folders of the README's layout block, lowest first."""
    order = []
    in_section = False
    with open(readme_path, encoding="utf-8") as readme:
        for line in readme:
            if line.startswith("## "):
                in_section = line.strip() == "## Layout"
                continue
            if in_section and line.startswith("    ") and line.strip():
                folder = line.split()[0].rstrip("/")
                if folder.split("/")[0] in CODE_ROOTS:
                    order.append(folder)
    return order


def code_files(repo):
    listed = subprocess.run(["git", "-C", repo, "ls-files", "--", *CODE_ROOTS],
                            check=True, capture_output=True, text=True).stdout.split()
    return [p for p in listed if p.endswith((".h", ".cpp"))]


def faults(repo):
    order = layout_order(os.path.join(repo, "README.md"))
    if not order:
        return ["README.md has no folder list under '## Layout'"]
    rank = {folder: i for i, folder in enumerate(order)}
    found = []
    for path in code_files(repo):
        folder = os.path.dirname(path)
        if folder not in rank:
            found.append(f"{path}: its folder {folder}/ is not in the README's layout")
            continue
        with open(os.path.join(repo, path), encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match or "/" not in match.group(1):
                    continue
                target = os.path.dirname(match.group(1))
                if target.split("/")[0] not in CODE_ROOTS or target == folder:
                    continue
                if target not in rank:
                    found.append(f"{path}:{number}: includes {match.group(1)}, "
                                 f"whose folder {target}/ is not in the README's layout")
                elif rank[target] > rank[folder]:
                    found.append(f"{path}:{number}: {folder}/ includes {match.group(1)} "
                                 f"from {target}/, which stands above it in the README's layout")
    return found


def main():
    repo = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    found = faults(repo)
    for fault in found:
        print(fault, file=sys.stderr)
    if found:
        print(f"{len(found)} include(s) against the folder order", file=sys.stderr)
        return 1
    print("layers: every include goes to its own folder or one below it")
    return 0


if __name__ == "__main__":
    sys.exit(main())
