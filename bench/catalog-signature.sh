#!/usr/bin/env bash
# Verification time of a signed catalog (median of 31) for the shipped catalog and a 5 MB one,
# and the size libsodium's part adds to an executable, statically linked (Windows, from the
# dependency prefix when it is built) and from Debian's static library (Linux links the shared one).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target catalog-signature-bench >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
minisign -G -W -p "$work/k.pub" -s "$work/k.key" >/dev/null
key=$(sed -n 2p "$work/k.pub")
cp resources/catalog.json "$work/shipped.json"
# Entries of the shipped catalog repeated until the document passes 5 MB.
node -e '
  const fs = require("fs");
  const entries = JSON.parse(fs.readFileSync(process.argv[1], "utf8"));
  const out = [];
  for (let i = 0; JSON.stringify(out).length < 5e6; i += 1) out.push({ ...entries[i % entries.length], id: `copy-${i}` });
  fs.writeFileSync(process.argv[2], JSON.stringify(out));' "$work/shipped.json" "$work/five-mb.json"
echo "\$ bench/catalog-signature.sh   ($(git rev-parse --short HEAD), $(nproc) cores; targets: shipped < 5 ms, 5 MB < 30 ms)"
for catalog in shipped five-mb; do
  tools/catalog-sign --key "$work/k.key" --version 1 --days 30 "$work/$catalog.json" 2>/dev/null
  (cd "$work" && "$OLDPWD/build/catalog-signature-bench" "$key" "$catalog.json" "$catalog.json.minisig")
done

# What the verifying part of libsodium weighs: a program calling the four functions the catalog
# check uses, against the same program without them.
cat >"$work/uses.c" <<'C'
#include <sodium.h>
int main(int argc, char** argv) {
  unsigned char h[64], k[32] = {0}, s[64] = {0}, b[80];
  size_t n;
  if (argc > 5) {
    if (sodium_init() < 0) return 1;
    sodium_base642bin(b, sizeof b, argv[1], 4, 0, &n, 0, sodium_base64_VARIANT_ORIGINAL);
    crypto_generichash(h, sizeof h, (unsigned char*)argv[0], 1, 0, 0);
    return crypto_sign_verify_detached(s, h, sizeof h, k);
  }
  return 0;
}
C
printf 'int main(int argc, char** argv) { (void)argv; return argc > 5; }\n' >"$work/none.c"
size_of() { stat -c %s "$1"; }
cc -O2 -s "$work/uses.c" -o "$work/uses" /usr/lib/x86_64-linux-gnu/libsodium.a
cc -O2 -s "$work/none.c" -o "$work/none"
echo "Linux, libsodium static: +$(( $(size_of "$work/uses") - $(size_of "$work/none") )) bytes" \
  "(the programs link the shared $(readlink -f /usr/lib/x86_64-linux-gnu/libsodium.so.23 | xargs basename)," \
  "$(size_of "$(readlink -f /usr/lib/x86_64-linux-gnu/libsodium.so.23)") bytes, and grow by its imports only)"
prefix=$(tools/windows/build-deps 2>/dev/null || true)
if [ -n "$prefix" ] && [ -f "$prefix/lib/libsodium.a" ]; then
  mingw=x86_64-w64-mingw32-gcc-posix
  $mingw -O2 -s -static -DSODIUM_STATIC -I"$prefix/include" "$work/uses.c" -o "$work/uses.exe" "$prefix/lib/libsodium.a"
  $mingw -O2 -s -static "$work/none.c" -o "$work/none.exe"
  echo "Windows, libsodium static (minimal build): +$(( $(size_of "$work/uses.exe") - $(size_of "$work/none.exe") )) bytes per executable"
fi
