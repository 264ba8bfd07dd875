#!/bin/sh
# The compiler and linker launcher of the `alone` preset (SUITE_SYNTAX_ONLY): a compile only parses
# and checks its one source (-fsyntax-only, with the dependency file ninja reads) and leaves an
# empty object; a link leaves an empty output. So each source is checked on its own, as
# -DSUITE_UNITY=OFF compiles it, at the cost of parsing it, and nothing is generated. A precompiled
# header (of the standard library's, Qt's and GoogleTest's headers only, see
# suite_precompile_headers) is made for real: the sources' checks read it.
out=""
compile=0
prev=""
for a in "$@"; do
  [ "$prev" = "-o" ] && out="$a"
  [ "$a" = "-c" ] && compile=1
  prev="$a"
done
case "$out" in
  *.pch|*.gch) exec "$@" ;;
esac
if [ "$compile" = 1 ]; then
  "$@" -fsyntax-only || exit $?
fi
[ -n "$out" ] && : > "$out"
exit 0
