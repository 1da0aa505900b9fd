#!/usr/bin/env bash
# ぽるかね.exe is one self-contained windowed program: a 64-bit GUI executable that imports only
# DLLs every Windows has (no SDL, FreeType, libstdc++, libgcc or winpthread DLL to ship beside it).
# Usage: exe_imports_test.sh EXE
set -euo pipefail
exe=$1
. "$(dirname "$0")/../e2e/lib.sh"

headers=$(x86_64-w64-mingw32-objdump -p "$exe") || fail "objdump cannot read $exe"
grep -q '^Magic[[:space:]]*020b' <<<"$headers" || fail "not a 64-bit (PE32+) executable"
grep -q '^Subsystem[[:space:]]*00000002' <<<"$headers" || fail "not a windowed (GUI) program"

system_dlls='ADVAPI32 GDI32 IMM32 KERNEL32 msvcrt ole32 OLEAUT32 SETUPAPI SHELL32 USER32 VERSION WINMM'
imports=$(sed -n 's/^[[:space:]]*DLL Name: \(.*\)\.dll$/\1/Ip' <<<"$headers" | sort -u)
[ -n "$imports" ] || fail "no imports read from $exe"
for dll in $imports; do
  grep -qiw "$dll" <<<"$system_dlls" || fail "imports $dll.dll, which Windows does not have"
done
grep -qx WINMM <<<"$imports" || fail "does not import WINMM (PlaySoundA)"
echo "imports: $(tr '\n' ' ' <<<"$imports")"
