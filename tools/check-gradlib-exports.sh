#!/bin/bash
# The grading library exports its eight functions and nothing else, and the pattern design program
# cannot start without it (the library is among the program's needed libraries).
# Usage: tools/check-gradlib-exports.sh <libGradlib.so> <program>
set -euo pipefail
library=$1
program=$2
expected="AddCloth
AllocSpaceForExtend
ExtendCloth
FreeSpaceForExtend
GetExtendedCloth
LoadExtendFile
SaveExtendFile
SetClothSizeTable"
exported=$(nm -D --defined-only "$library" | awk '{ print $NF }' | sort)
status=0
if [ "$exported" != "$expected" ]; then
  echo "libGradlib.so exports other names than the eight:" >&2
  diff <(echo "$expected") <(echo "$exported") >&2 || true
  status=1
fi
if ! readelf -d "$program" | grep -q 'NEEDED.*\[libGradlib\.so\]'; then
  echo "$program does not need libGradlib.so" >&2
  status=1
fi
[ $status -eq 0 ] && echo "libGradlib.so exports the eight functions alone; $(basename "$program") needs it"
exit $status
