#!/usr/bin/env python3
"""Reads a page's DOM as the browser serialised it (chromium --dump-dom) and prints, one
per line, every element's data-figure as "name=text" (the element's text, blanks
collapsed), then "script-elements=N" and "title=...". The test compares them with the
batch commands' own figures."""
import sys
from html.parser import HTMLParser


VOID = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source", "track", "wbr"}


class Figures(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.open = []        # [name, depth, text] of the figures being read
        self.depth = 0
        self.found = []
        self.scripts = 0
        self.in_title = False
        self.title = ""

    def handle_starttag(self, tag, attrs):
        if tag in VOID:
            return
        self.depth += 1
        if tag == "script":
            self.scripts += 1
        if tag == "title":
            self.in_title = True
        name = dict(attrs).get("data-figure")
        if name is not None:
            self.open.append([name, self.depth, ""])

    def handle_endtag(self, tag):
        if tag in VOID:
            return
        if tag == "title":
            self.in_title = False
        while self.open and self.open[-1][1] == self.depth:
            name, _, text = self.open.pop()
            self.found.append((name, " ".join(text.split())))
        self.depth -= 1

    def handle_data(self, data):
        if self.in_title:
            self.title += data
        for figure in self.open:
            figure[2] += data


def main():
    parser = Figures()
    parser.feed(open(sys.argv[1], encoding="utf-8").read())
    for name, text in parser.found:
        print(f"{name}={text}")
    print(f"script-elements={parser.scripts}")
    print(f"title={' '.join(parser.title.split())}")


main()
