#!/usr/bin/env bash
# The release: writes dist/ with the source archive of HEAD, the amd64 and
# arm64 Debian packages, static Linux programs for x86-64 and aarch64, the
# Windows zip, the web site as a zip, and SHA256SUMS over them. Every file's
# time stamps come from SOURCE_DATE_EPOCH, by default the time of the last
# commit, so that a release built from the same commit anywhere is the same
# byte for byte (tools/ci/release-twice.sh checks it). The builds' output is in
# build/logs/release-*.log.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/tools/lib/setup.sh"
. "$top/web/setup.sh"
install_missing "to build the release" "${RELEASE_NEEDS[@]}"
cd "$top"

SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
export SOURCE_DATE_EPOCH
# Modes of what the builds write do not depend on who runs them.
umask 022
version=$(sed -n 's/^project(vintorla VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "Note: the working tree has changes that are not committed; the source archive is HEAD without them." >&2
fi
if ! cmake --list-presets=workflow | grep -q '"package-windows"'; then
  echo "$(basename "$0"): the workflow preset package-windows, which makes the Windows zip, is missing" >&2
  exit 1
fi

# zip_tree DIR ZIP: DIR's files under DIR's own name, in byte order, with
# fixed modes and every time stamp SOURCE_DATE_EPOCH (UTC), without the
# owner and other extra fields that differ between machines.
zip_tree() {
  local dir=$1 zip=$2 parent name
  parent=$(dirname "$dir") name=$(basename "$dir")
  find "$dir" -type d -exec chmod 755 {} + -o -type f -exec chmod 644 {} +
  find "$dir" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
  rm -f "$zip"
  (cd "$parent" && find "$name" -type f | LC_ALL=C sort | TZ=UTC zip -X -D -q -9 -@ "$zip")
}

# The web site as it stands after its build, in a folder of its own.
web_zip() {
  web_build
  local stage=$top/build/release-web
  rm -rf "$stage"
  mkdir -p "$stage"
  cp -R build/web/site "$stage/vintorla-$version-web"
  zip_tree "$stage/vintorla-$version-web" "$top/dist/vintorla-$version-web.zip"
}

rm -rf dist
mkdir dist
run_stage release-source "Source archive of HEAD" \
  git archive --format=tar.gz --prefix="vintorla-$version/" -o "dist/vintorla-$version.tar.gz" HEAD
run_stage release-deb-amd64 "Debian package for amd64" cmake --workflow --preset package
run_stage release-deb-arm64 "Debian package for arm64 (cross-built)" cmake --workflow --preset package-arm64
run_stage release-static "Static program for x86-64 Linux" cmake --workflow --preset static
run_stage release-static-arm64 "Static program for aarch64 Linux (cross-built)" cmake --workflow --preset static-arm64
run_stage release-windows "Windows zip (cross-built)" cmake --workflow --preset package-windows
run_stage release-web "Web site zip" web_zip

cp "build/package/vintorla_${version}_amd64.deb" "build/package-arm64/vintorla_${version}_arm64.deb" dist/
strip -o "dist/vintorla-$version-linux-x86_64" build/static/vintorla
aarch64-linux-gnu-strip -o "dist/vintorla-$version-linux-aarch64" build/static-arm64/vintorla
chmod 755 "dist/vintorla-$version-linux-x86_64" "dist/vintorla-$version-linux-aarch64"
cp "build/windows/vintorla-$version-windows-x86_64.zip" dist/
(cd dist && LC_ALL=C ls | grep -v -x SHA256SUMS | xargs sha256sum -- > SHA256SUMS)
echo "==> dist/ (SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH):"
(cd dist && ls -l --time-style=+ | tail -n +2)
