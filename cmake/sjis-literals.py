#!/usr/bin/env python3
"""Copies a C++ source written in UTF-8, turning the text inside its plain
narrow string and character literals into Shift-JIS (code page 932) bytes
written as escapes, so that any compiler stores exactly the bytes the program
works with.

usage: sjis-literals.py SOURCE OUTPUT

Comments, literals with a prefix (u8, u, U, L, raw strings) and everything
outside literals are copied as they are. A #line directive keeps the
compiler's messages pointing at SOURCE.
"""
import sys

HEX_DIGITS = "0123456789abcdefABCDEF"
ENCODING_PREFIXES = ("u8", "u", "U", "L")


def escape_body(body: str) -> str:
    """The text between a literal's quotes, each non-ASCII character as \\x
    escapes of its CP932 bytes."""
    out = []
    after_escape = False
    for ch in body:
        if ord(ch) < 0x80:
            # A hex digit right after \xNN would lengthen that escape.
            if after_escape and ch in HEX_DIGITS:
                out.append('""')
            out.append(ch)
            after_escape = False
        else:
            out.extend("\\x%02X" % byte for byte in ch.encode("cp932"))
            after_escape = True
    return "".join(out)


def identifier_before(text: str, i: int) -> str:
    start = i
    while start > 0 and (text[start - 1].isalnum() or text[start - 1] == "_"):
        start -= 1
    return text[start:i]


def convert(text: str) -> str:
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            out.append(text[i:end])
            i = end
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(text[i:end])
            i = end
            continue
        if c not in "\"'":
            out.append(c)
            i += 1
            continue
        prefix = identifier_before(text, i)
        if c == "'" and prefix not in ("",) + ENCODING_PREFIXES:
            out.append(c)  # a digit separator
            i += 1
            continue
        if c == '"' and prefix.endswith("R"):
            delimiter = text[i + 1:text.index("(", i)]
            end = text.index(")" + delimiter + '"', i) + len(delimiter) + 2
            out.append(text[i:end])
            i = end
            continue
        j = i + 1
        while j < n and text[j] != c:
            j += 2 if text[j] == "\\" else 1
        body = text[i + 1:j]
        out.append(c + (escape_body(body) if prefix == "" else body) + c)
        i = j + 1
    return "".join(out)


def main() -> int:
    if len(sys.argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    source, output = sys.argv[1], sys.argv[2]
    with open(source, encoding="utf-8") as f:
        text = f.read()
    with open(output, "w", encoding="utf-8", newline="\n") as f:
        f.write('#line 1 "%s"\n' % source.replace("\\", "/"))
        f.write(convert(text))
    return 0


if __name__ == "__main__":
    sys.exit(main())
