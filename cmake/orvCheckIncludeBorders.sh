#!/usr/bin/env bash
# Fails for every compilation that sees the sources of another library than
# its own: a library, test or benchmark reaches another library only through
# its public headers or its internal interface (include-roots/<lib>_internal),
# never through its src folder. Also fails for an #include that climbs into
# a src folder by a relative path.
#
# The owner of a compilation is the folder after src/, platform/, tests/ or
# bench/ (for generated sources, that of the object file); a library's
# sources are src/<lib> and platform/<lib>/src. The fuzz targets compile the
# readers of the program itself, which is no library: tests/fuzz may see
# src/orvellane.
# Usage: orvCheckIncludeBorders.sh <compile_commands.json> <source folder>
set -euo pipefail
commands="$1"
root="$2"

violations=$(awk -v root="$root/" '
  function ownerOf(path,    rel, parts) {
    if (index(path, root) == 1)
      rel = substr(path, length(root) + 1)
    else
      rel = path
    split(rel, parts, "/")
    if (parts[1] == "src" || parts[1] == "platform" || parts[1] == "tests" || parts[1] == "bench")
      return parts[2]
    return ""
  }
  /"command":/ { command = $0 }
  /"file":/ {
    file = $0
    sub(/^[^:]*: *"/, "", file); sub(/".*$/, "", file)
    owner = ""
    if (index(file, root) == 1 && index(file, builddir) != 1)
      owner = ownerOf(file)
    if (owner == "" && match(command, / -o [^ ]+/))
      owner = ownerOf(substr(command, RSTART + 4, RLENGTH - 4))
    if (owner == "")
      next
    n = split(command, words, " ")
    for (i = 1; i <= n; i++) {
      dir = ""
      if (substr(words[i], 1, 2) == "-I") dir = substr(words[i], 3)
      else if ((words[i] == "-isystem" || words[i] == "-I") && i < n) dir = words[i + 1]
      if (dir == "" || index(dir, root) != 1)
        continue
      rel = substr(dir, length(root) + 1)
      seen = ""
      if (rel ~ /^src\/[^\/]+/) { split(rel, p, "/"); seen = p[2] }
      else if (rel ~ /^platform\/[^\/]+\/src/) { split(rel, p, "/"); seen = p[2] }
      if (seen == "" || seen == owner || (owner == "fuzz" && seen == "orvellane"))
        continue
      print file ": sees the sources of " seen " (" dir ")"
    }
  }
' builddir="$(dirname "$commands")/" "$commands" | sort -u)

climbing=$(grep -rnE '#include "(\.\./)+(src|platform)/' "$root"/src "$root"/platform "$root"/tests "$root"/bench 2>/dev/null || true)

count=$(grep -c '"file":' "$commands")
echo "$count compilations checked"
if [ -n "$violations" ] || [ -n "$climbing" ]; then
  [ -n "$violations" ] && echo "$violations"
  [ -n "$climbing" ] && echo "$climbing"
  exit 1
fi
echo "every compilation sees only its own library's sources"
