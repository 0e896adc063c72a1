#!/usr/bin/env bash
# The release is reproducible: builds it twice from HEAD, in two clones at
# different paths under build/release-twice, and compares every checksum.
# Prints the SHA256SUMS, then plays every transcript with the static
# programs of dist/; exits non-zero when a file differs or a transcript
# fails. Slow: two whole releases.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
. "$top/tools/lib/setup.sh"
export VINTORLA_SEED_FILE=$(seed_file_name)
work=$top/build/release-twice
commit=$(git -C "$top" rev-parse HEAD)
rm -rf "$work"
mkdir -p "$work"
for copy in one another-copy; do
  git clone -q --no-hardlinks "$top" "$work/$copy"
  git -C "$work/$copy" checkout -q --detach "$commit"
  echo "==> release in $work/$copy"
  "$work/$copy/tools/release.sh"
done
sums_one=$work/one/dist/SHA256SUMS sums_other=$work/another-copy/dist/SHA256SUMS
for copy in one another-copy; do
  (cd "$work/$copy/dist" && sha256sum --quiet -c SHA256SUMS)
done
if ! cmp -s "$sums_one" "$sums_other"; then
  echo "the two releases of $commit differ:"
  diff "$sums_one" "$sums_other" || true
  exit 1
fi
echo "==> both releases of $commit are identical:"
cat "$sums_one"
# The static programs, as shipped, play every transcript.
dist=$work/one/dist
"$top/tests/program_transcripts.sh" "$top/tests/transcripts" "$dist"/vintorla-*-linux-x86_64
"$top/tests/program_transcripts.sh" "$top/tests/transcripts" qemu-aarch64 "$dist"/vintorla-*-linux-aarch64
