# Doxygen input filter for the public headers, which are commented in plain `//`
# lines. It makes those comments the reference without changing a header:
#   - the comment block that opens a header describes the file (the unit's page);
#   - a comment on lines of its own documents the declaration below it;
#   - a comment after a member or an enumerator on its line documents that one.
# Outside `code spans`, characters that Doxygen reads as commands or markup are
# escaped, so that a comment says what it says. Lines are neither added nor
# removed: Doxygen's line numbers stay the header's.

function escape_plain(text,    pieces, n, i, out) {
    # A backslash becomes two; joined by hand, as gsub treats backslashes in its
    # replacement differently from one awk to the next.
    n = split(text, pieces, "\\")
    out = pieces[1]
    for (i = 2; i <= n; i++) out = out "\\\\" pieces[i]
    gsub(/[@<>#&%$]/, "\\\\&", out)
    return out
}

function escape(text,    parts, n, i, out) {
    n = split(text, parts, "`")
    out = ""
    for (i = 1; i <= n; i++) {
        if (i % 2 == 1) parts[i] = escape_plain(parts[i])
        out = out parts[i] (i < n ? "`" : "")
    }
    return out
}

# A comment line made a documentation line, or "" when it is only a rule of dashes.
function doc_line(line,    indent, text) {
    match(line, /^[ \t]*/)
    indent = substr(line, 1, RLENGTH)
    text = substr(line, RLENGTH + 3)
    if (text ~ /^[ \t]*[-=*\/]+[ \t]*$/) return indent
    return indent "///" escape(text)
}

BEGIN { opening = 1 }

# The opening block: every line a comment, the last one ends with \file.
opening && /^[ \t]*\/\// {
    block[++count] = doc_line($0)
    next
}

opening {
    opening = 0
    for (i = 1; i <= count; i++) print block[i] (i == count ? " \\file" : "")
}

# A comment line of its own; `///` and `//!` are left as they are.
/^[ \t]*\/\/([^\/!]|$)/ { print doc_line($0); next }

# A member or an enumerator with a comment behind it.
/[;,][ \t]*\/\/ / && !/"/ {
    pos = index($0, "//")
    print substr($0, 1, pos - 1) "///< " escape(substr($0, pos + 3))
    next
}

{ print }

END {
    if (opening) for (i = 1; i <= count; i++) print block[i]
}
