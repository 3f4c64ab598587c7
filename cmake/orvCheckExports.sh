#!/usr/bin/env bash
# Lists the dynamic symbols a shared library defines, demangled, and fails
# for every one whose owner is not in the allow-list: internals must not
# become part of the interface.
#
# The owner of a symbol is the first name of its qualified name (a namespace,
# a class or a free function), without template arguments; for an instance of
# a Qt template it is the instance with its arguments (QList<QByteArray>), so
# that a Qt container of an internal type still shows. Type information of
# types that are not ours (Qt, std, built-in and function types) is emitted
# wherever such a type is used and is not counted, nor are the vtables of
# third-party exception types (boost marks them visible).
# Usage: orvCheckExports.sh <library.so> <allow-list>
#        orvCheckExports.sh --deny <library.so> <owner>...
# The second form fails for every symbol whose owner is one of the owners
# named: the internals of other libraries must not be exported here.
# With ORV_EXPORTS_DEBUG set, every leaked symbol is listed beside its owner.
set -euo pipefail
deny=""
if [ "$1" = "--deny" ]; then
  deny=1
  shift
fi
library="$1"
shift
if [ -n "$deny" ]; then
  allow=""
  denied=$(printf '%s\n' "$@")
else
  allow="$1"
fi

if [ ! -f "$library" ]; then
  echo "$library: no such file; build its target first"
  exit 1
fi

owners() {
  # Sanitizer builds add their own markers beside each global; they are not ours.
  nm -D --defined-only "$library" | awk 'NF == 3 && $3 !~ /^__(odr_asan|asan_|ubsan_|tsan_|sanitizer_)/ { print $3 }' | c++filt | awk '
    # The qualified name of a symbol: what stands before the argument list,
    # without a return type (a template function has one).
    function qualified(s,    i, c, depth, cut, space) {
      gsub(/operator /, "operator_", s)
      gsub(/operator<</, "operator\001\001", s); gsub(/operator>>/, "operator\002\002", s)
      gsub(/operator<=/, "operator\001=", s); gsub(/operator>=/, "operator\002=", s)
      gsub(/operator->/, "operator-\002", s); gsub(/operator\(\)/, "operator\003\004", s)
      gsub(/operator</, "operator\001", s); gsub(/operator>/, "operator\002", s)
      depth = 0; cut = length(s) + 1; space = 0
      for (i = 1; i <= length(s); i++) {
        c = substr(s, i, 1)
        if (c == "<") depth++
        else if (c == ">") depth--
        else if (depth == 0 && c == "(") { cut = i; break }
        else if (depth == 0 && c == " ") space = i
      }
      return substr(s, space + 1, cut - space - 1)
    }
    function owner(s,    i, c, depth) {
      depth = 0
      for (i = 1; i <= length(s); i++) {
        c = substr(s, i, 1)
        if (c == "<") depth++
        else if (c == ">") depth--
        else if (depth == 0 && substr(s, i, 2) == "::") break
      }
      s = substr(s, 1, i - 1)
      if (s !~ /^Q/) sub(/<.*/, "", s)
      gsub(/\001/, "<", s); gsub(/\002/, ">", s); gsub(/\003/, "(", s); gsub(/\004/, ")", s)
      return s
    }
    {
      s = $0
      info = 0
      while (match(s, /^(vtable for |typeinfo for |typeinfo name for |VTT for |construction vtable for |non-virtual thunk to |virtual thunk to |covariant return thunk to |guard variable for |TLS init function for |TLS wrapper function for )/)) {
        if (substr(s, 1, 8) == "typeinfo" || substr(s, 1, 6) == "vtable") info = 1
        s = substr(s, RLENGTH + 1)
      }
      if (info) {
        if (s ~ /^(Q|std::|boost::|__gnu_cxx::)/ || s ~ /\(/ || s ~ /^(bool|char|signed|unsigned|short|int|long|float|double|void)[ *&]*$/)
          next
        print owner(s) "\t" $0
        next
      }
      print owner(qualified(s)) "\t" $0
    }'
}

symbols=$(nm -D --defined-only "$library" | wc -l)
if [ -n "$deny" ]; then
  leaked=$(owners | awk -F '\t' -v denied="$denied" '
    BEGIN { n = split(denied, list, "\n"); for (i = 1; i <= n; i++) if (list[i] != "") bad[list[i]] = 1 }
    ($1 in bad)')
  echo "$library: $symbols defined dynamic symbols"
  if [ -n "$leaked" ]; then
    echo "exports internals of other libraries:"
    echo "$leaked" | cut -f1 | sort -u | sed 's/^/  /'
    if [ -n "${ORV_EXPORTS_DEBUG:-}" ]; then
      echo "$leaked" | sed 's/^/  /'
    fi
    exit 1
  fi
  echo "no symbol of $(echo "$denied" | tr '\n' ' ')is exported here"
  exit 0
fi
allowed=$(grep -v -E '^[[:space:]]*(#|$)' "$allow")
leaked=$(owners | awk -F '\t' -v allowed="$allowed" '
  BEGIN { n = split(allowed, list, "\n"); for (i = 1; i <= n; i++) ok[list[i]] = 1 }
  !($1 in ok)')
echo "$library: $symbols defined dynamic symbols"
if [ -n "$leaked" ]; then
  echo "exported but not in $(basename "$allow"):"
  echo "$leaked" | cut -f1 | sort -u | sed 's/^/  /'
  if [ -n "${ORV_EXPORTS_DEBUG:-}" ]; then
    echo "$leaked" | sed 's/^/  /'
  fi
  exit 1
fi
echo "every exported symbol belongs to the allowed API"
