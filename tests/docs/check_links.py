"""The README and docs/ point only at what is there.

Every relative Markdown link or picture must name a file or folder of the tree, and a link to
PAGE.md#heading a heading of that page. Every path written as code (`scene/cube.cpp`,
`tests/e2e/`) whose first part is one of the tree's own top-level entries must exist, so that a
file moved or renamed without its page fails here. Generated folders (build/, out/) and anything
with a placeholder (<version>) are left alone.

Usage: check_links.py SOURCE_DIR
"""

import pathlib
import re
import sys

LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)\)")
CODE = re.compile(r"`([^`\s]+)`")
PATH = re.compile(r"[A-Za-z0-9_.-]+(/[A-Za-z0-9_.-]*)+")
HEADING = re.compile(r"^#+\s+(.*)$", re.MULTILINE)
GENERATED = {"build", "out"}


def anchors(page):
    """The anchors a Markdown renderer gives the page's headings: lower case, spaces as hyphens,
    other punctuation dropped."""
    slugs = set()
    for heading in HEADING.findall(page.read_text(encoding="utf-8")):
        slugs.add(re.sub(r"[^\w\- ]", "", heading.strip().lower()).replace(" ", "-"))
    return slugs


def pages(root):
    return [root / "README.md", *sorted((root / "docs").glob("*.md"))]


def broken_links(page, text):
    for target in LINK.findall(text):
        if re.match(r"[a-z]+:", target):
            continue
        if target.startswith("#"):
            target = page.name + target
        path, _, anchor = target.partition("#")
        linked = page.parent / path
        if not linked.exists():
            yield f"link {target}"
        elif anchor and linked.suffix == ".md" and anchor not in anchors(linked):
            yield f"heading of link {target}"


def missing_paths(root, text):
    top = {entry.name for entry in root.iterdir()} - GENERATED
    for code in CODE.findall(text):
        if PATH.fullmatch(code) and code.split("/", 1)[0] in top and not (root / code).exists():
            yield f"path `{code}`"


def main():
    root = pathlib.Path(sys.argv[1]).resolve()
    faults = []
    for page in pages(root):
        text = page.read_text(encoding="utf-8")
        for fault in [*broken_links(page, text), *missing_paths(root, text)]:
            faults.append(f"{page.relative_to(root)}: {fault} does not exist")
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        return 1
    print(f"docs: every link and path in {len(pages(root))} pages exists")
    return 0


if __name__ == "__main__":
    sys.exit(main())
