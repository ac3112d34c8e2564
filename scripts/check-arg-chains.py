#!/usr/bin/env python3
"""Refuses a QString::arg chain that runs a quoted SQL value through a later arg.

    check-arg-chains.py [ROOT]              scans the C++ sources of the tree at ROOT
    check-arg-chains.py --self-test FOLDER  scans the fixture files in FOLDER and
                                            compares with the lines they mark

A later .arg() replaces the lowest placeholder left in the whole text, also a
"%1" inside a value an earlier .arg() put there: "скидка 10%1 раз" becomes
"скидка 100 раз" and the later values shift. So every value of a statement
goes in with one arg() of several arguments, or through xp::format.

An offence is an .arg(...) followed by another .arg( of the same chain whose
arguments hold a quoted value: a call of a literal writer (QUOTERS), of a
function or lambda of the same file whose one statement returns such a call,
or a variable the same file assigns from an expression holding one. A fixture
marks each line an offending .arg( stands on with the comment "// arg-chain".
"""

import bisect
import os
import re
import sys

# The writers whose result carries a text of outside origin, quoted or not.
QUOTERS = {
    "SqlStringLiteral",
    "VariantAsSQL",
    "QuoteSQLString",
    "StrArrayToSqlArray",
    "StringsToSqlArray",
    "TextToSqlStrArray",
    "sqlText",
}

# The folders of the tree's C++ sources (scripts/ holds the check's fixture).
SOURCE_DIRS = ["app", "bench", "controls", "dataclient", "dataservice", "framework", "fuzz", "modules",
               "platform", "testing", "updater"]
EXTENSIONS = (".cpp", ".h")
MARK = re.compile(r"^//\s*arg-chain\s*$")
KEYWORDS = {"if", "for", "while", "switch", "catch", "return", "sizeof", "decltype", "defined"}

# Comments, raw strings, strings and character literals (not digit separators).
TOKEN = re.compile(r'//[^\n]*|/\*.*?(?:\*/|\Z)'
                   r'|(?<!\w)(?:u8|u|U|L)?R"(?P<d>[^ ()\\\t\n]{0,16})\(.*?(?:\)(?P=d)"|\Z)'
                   r'|"(?:\\.|[^"\\\n])*"?'
                   r"|(?<!\w)'(?:\\.|[^'\\\n])*'?", re.S)
BRACKET = re.compile(r"[()\[\]{}]")
FUNCTION = re.compile(r"\b(\w+)\s*\(")
LAMBDA = re.compile(r"\b(\w+)\s*=\s*\[[^\]\[;{}]*\]\s*(?=\()")
BODY = re.compile(r"\s*(?:const\s*)?(?:noexcept\s*)?(?:->\s*[\w:<> ]+?\s*)?\{")
ASSIGNMENT = re.compile(r"\b(\w+)\s*(?:\+=|=(?!=)|\{)")
ARG = re.compile(r"\.\s*arg\s*\(")
NEXT_ARG = re.compile(r"\s*\.\s*arg\s*\(")


def strip_code(text):
    """The text with comments blanked and the insides of string and character
    literals replaced by "x", offsets and lines kept; the lines of the marks."""
    marks = set()
    at = [1, 0]  # line number, offset

    def replace(m):
        token = m.group(0)
        at[0] += text.count("\n", at[1], m.start())
        at[1] = m.start()
        if token.startswith("/"):
            if MARK.search(token):
                marks.add(at[0])
            return re.sub(r"[^\n]", " ", token)
        start = min(k for k in (token.find('"'), token.find("'")) if k >= 0) + 1
        end = len(token) - 1 if len(token) > start and token[-1] == token[start - 1] else len(token)
        return token[:start] + re.sub(r"[^\n]", "x", token[start:end]) + token[end:]

    return TOKEN.sub(replace, text), marks


def brackets(code):
    """Each opening bracket's offset mapped to that of the bracket closing it."""
    pairs = {"(": ")", "[": "]", "{": "}"}
    closes, stack = {}, []
    for m in BRACKET.finditer(code):
        c = m.group(0)
        if c in pairs:
            stack.append((pairs[c], m.start()))
        elif stack and stack[-1][0] == c:
            closes[stack.pop()[1]] = m.start()
        else:
            stack.clear()  # unbalanced (a macro): what is open stays unclosed
    return closes


def calls(names):
    return re.compile(r"(?<!\w)(?:\w+::)*(" + "|".join(sorted(map(re.escape, names))) + r")\s*\(")


# Calls that keep a quoted value in the text they build; inside any other call
# (a query run for its number, say) it is not part of the result.
KEEPING = {"arg", "format", "QString", "QStringList", "join", "append", "prepend", "replace"}
WORD_BEFORE = re.compile(r"(\w+)\s*$")
RETURN = re.compile(r"\breturn\b")


class Source:
    def __init__(self, path):
        self.path = path
        with open(path, encoding="utf-8", errors="replace") as f:
            self.code, self.marks = strip_code(f.read())
        self.closes = brackets(self.code)
        self.opens = sorted(self.closes)

    def kept(self, start, at):
        """Whether what stands at offset `at` is part of the value of the expression from `start`."""
        code = self.code
        for o in self.opens[bisect.bisect_left(self.opens, start):bisect.bisect_left(self.opens, at)]:
            if self.closes[o] < at or code[o] == "{":
                continue
            if code[o] == "[":
                return False
            word = WORD_BEFORE.search(code, max(start, o - 64), o)
            if word and word.group(1) not in KEEPING:
                return False
        return True

    def holds(self, start, end, pattern, variable):
        """The first quoted value (call or variable) that is part of the expression code[start:end]."""
        for regex in (pattern, variable):
            if regex is None:
                continue
            for hit in regex.finditer(self.code, start, end):
                if self.kept(start, hit.start()):
                    return hit.group(1) + ("()" if regex is pattern else "")
        return None

    def bodies(self):
        """(name, body open, body close) of the functions and lambdas defined here."""
        code, closes = self.code, self.closes
        for m in list(FUNCTION.finditer(code)) + list(LAMBDA.finditer(code)):
            if m.group(1) in KEYWORDS:
                continue
            params_close = closes.get(m.end() - 1 if m.re is FUNCTION else m.end(), -1)
            rest = BODY.match(code, params_close + 1) if params_close >= 0 else None
            body_close = closes.get(rest.end() - 1, -1) if rest else -1
            if body_close >= 0:
                yield m.group(1), rest.end() - 1, body_close

    def assigned(self, start, end, pattern, variable):
        """The names assigned (or initialised) in code[start:end] from an expression holding a quoted value."""
        code = self.code
        found = set()
        for hit in pattern.finditer(code, start, end):
            statement = max(code.rfind(";", start, hit.start()), code.rfind("{", start, hit.start()),
                            code.rfind("}", start, hit.start())) + 1
            statement = max(statement, start)
            name = ASSIGNMENT.search(code, statement, hit.start())
            if name and self.kept(name.end(), hit.start()):
                found.add(name.group(1))
        return found

    def quoting(self):
        """The pattern of the calls that give a quoted value here: the writers and
        the file's own functions and lambdas that return one."""
        names = set(QUOTERS)
        bodies = sorted(self.bodies(), key=lambda b: b[1])
        returns = []  # (innermost body, return offset, end of its statement)
        for r in RETURN.finditer(self.code):
            inner = None
            for body in bodies[:bisect.bisect_left(bodies, r.start(), key=lambda b: b[1])]:
                if body[2] > r.start() and (inner is None or body[1] > inner[1]):
                    inner = body
            end = self.code.find(";", r.end())
            if inner and end > 0:
                returns.append((inner, r.end(), end))
        while True:
            pattern = calls(names)
            local = {}
            more = set()
            for body, start, end in returns:
                if body[0] in names or body[0] in more:
                    continue
                if body not in local:
                    variables = self.assigned(body[1] + 1, body[2], pattern, None)
                    local[body] = variable_pattern(variables)
                if self.holds(start, end, pattern, local[body]):
                    more.add(body[0])
            if not more:
                return pattern
            names |= more

    def offences(self):
        """(line, what) of every .arg(...) that another .arg( follows and whose arguments hold a quoted value."""
        code, closes = self.code, self.closes
        pattern = self.quoting()
        variable = variable_pattern(self.assigned(0, len(code), pattern, None))
        for m in ARG.finditer(code):
            close_at = closes.get(m.end() - 1, -1)
            if close_at < 0 or not NEXT_ARG.match(code, close_at + 1):
                continue
            what = self.holds(m.end(), close_at, pattern, variable)
            if what:
                yield code.count("\n", 0, m.start()) + 1, what


def variable_pattern(names):
    if not names:
        return None
    return re.compile(r"(?<![\w.>:])(" + "|".join(sorted(names)) + r")\b(?!\s*\()")


def source_files(root):
    for folder in SOURCE_DIRS:
        for base, dirs, files in os.walk(os.path.join(root, folder)):
            dirs[:] = sorted(d for d in dirs if not d.startswith("."))
            for name in sorted(files):
                if name.endswith(EXTENSIONS):
                    yield os.path.join(base, name)


def self_test(folder):
    sources = [Source(os.path.join(folder, f)) for f in sorted(os.listdir(folder)) if f.endswith(EXTENSIONS)]
    found = {(s.path, line) for s in sources for line, _ in s.offences()}
    expected = {(s.path, line) for s in sources for line in s.marks}
    if not expected:
        print(f"check-arg-chains: no marked offence in {folder}")
        return 1
    for path, line in sorted(found - expected):
        print(f"{path}:{line}: reported, not marked")
    for path, line in sorted(expected - found):
        print(f"{path}:{line}: marked, not reported")
    if found != expected:
        return 1
    print(f"check-arg-chains: the fixture's {len(expected)} offences found, nothing else")
    return 0


def main(argv):
    if len(argv) == 3 and argv[1] == "--self-test":
        return self_test(argv[2])
    if len(argv) > 2 or (len(argv) == 2 and argv[1].startswith("-")):
        print(__doc__)
        return 2
    root = os.path.abspath(argv[1] if len(argv) == 2 else os.path.join(os.path.dirname(__file__), ".."))
    count, offences = 0, []
    for path in source_files(root):
        count += 1
        offences += [(os.path.relpath(path, root), line, what) for line, what in Source(path).offences()]
    if count == 0:
        print(f"check-arg-chains: no sources under {root}")
        return 1
    for path, line, what in offences:
        print(f"{path}:{line}: a later .arg() re-reads the placeholders inside {what}: "
              f"pass all values to one arg() or use xp::format")
    if offences:
        print(f"check-arg-chains: {len(offences)} chained .arg() over quoted values")
        return 1
    print(f"check-arg-chains: {count} files, no chained .arg() over a quoted value")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
