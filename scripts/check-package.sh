#!/usr/bin/env bash
# Checks the Debian package that `make package` built: its name, version and
# dependencies, and that it holds exactly the libraries, the public headers of this
# source tree (platform/ but its private qt/ folder, and components/) and the CMake
# package, under /usr.
# Usage: scripts/check-package.sh [build folder, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb=$(ls "$build"/package/libdzdesign-dev_"$version"_*.deb 2>/dev/null | head -1)
[[ -n $deb ]] || { echo "no libdzdesign-dev $version package in $build/package"; exit 1; }
fail() { echo "$deb: $*"; exit 1; }

[[ $(dpkg-deb -f "$deb" Package) == libdzdesign-dev ]] || fail "wrong name"
[[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
for runtime in libqt6core6 libqt6gui6 libqt6widgets6 qt6-base-dev; do
  [[ $depends == *"$runtime"* ]] || fail "does not depend on $runtime: $depends"
done

expected=$(
  {
    find platform -name '*.h' -not -path 'platform/private/*' | sed 's|^platform/|usr/include/dzdesign/|'
    find components -name '*.h' | sed 's|^|usr/include/dzdesign/|'
    printf '%s\n' usr/lib/libdzplatform.a usr/lib/libdzcomponents.a \
      usr/lib/cmake/dzdesign/dzdesignConfig.cmake usr/lib/cmake/dzdesign/dzdesignConfigVersion.cmake \
      usr/lib/cmake/dzdesign/dzdesignTargets.cmake usr/lib/cmake/dzdesign/dzdesignTargets-CONFIG.cmake \
      usr/lib/pkgconfig/dzdesign.pc
  } | sort)
actual=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./||' |
  sed -E 's|dzdesignTargets-[a-z]+\.cmake$|dzdesignTargets-CONFIG.cmake|' | sort)
if [[ $expected != "$actual" ]]; then
  echo "$deb: unexpected file list (< missing, > extra):"
  diff <(echo "$expected") <(echo "$actual") || true
  exit 1
fi
echo "$(basename "$deb"): $(echo "$actual" | wc -l) files, depends on $depends: ok"
