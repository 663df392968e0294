#!/usr/bin/env bash
# Installs a build of the libraries into a temporary prefix and checks what a host
# gets there: every installed header compiles on its own without Qt's headers, the
# version file accepts 0.2 and turns other releases down, and examples/consumer,
# built against that prefix alone (once with CMake, once with pkg-config), runs offscreen (two objects placed, one selected
# and exported) without a word about a runtime directory and, with no display, says
# so in one line with exit status 2. The README's copy of the example is checked too.
# Usage: scripts/check-consumer.sh [build folder, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
jobs=${JOBS:-2}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" > /dev/null
include=$prefix/include/dzdesign
[[ -d $include/components && -d $include/vcl ]] || { echo "no headers under $include"; exit 1; }
[[ ! -e $include/qt ]] || { echo "the private Qt glue was installed"; exit 1; }

echo "== every installed header compiles on its own"
(cd "$include" && find . -name '*.h' | sed 's|^\./||' | sort) |
  xargs -P "$jobs" -I{} sh -c 'echo "#include \"{}\"" | ${CXX:-c++} -std=c++20 -Wall -Wextra -Werror -fsyntax-only -I"$1" -x c++ - || { echo "in {}"; exit 255; }' _ "$include"

echo "== the version file"
version_file=$prefix/lib/cmake/dzdesign/dzdesignConfigVersion.cmake
[[ -f $version_file ]] || version_file=$(find "$prefix" -name dzdesignConfigVersion.cmake | head -1)
cat > "$work/compatible.cmake" <<'CMAKE'
string(REPLACE "." ";" parts "${PACKAGE_FIND_VERSION}")
list(GET parts 0 PACKAGE_FIND_VERSION_MAJOR)
list(GET parts 1 PACKAGE_FIND_VERSION_MINOR)
include(${FILE})
if(PACKAGE_VERSION_COMPATIBLE)
  message("1")
else()
  message("0")
endif()
CMAKE
for want in 0.2:1 0.2.0:1 0.1:0 0.3:0 1.0:0; do
  request=${want%:*} expected=${want#*:}
  got=$(cmake -DPACKAGE_FIND_VERSION="$request" -DFILE="$version_file" -P "$work/compatible.cmake" 2>&1)
  [[ $got == "$expected" ]] || { echo "a request for $request: compatible=$got, expected $expected"; exit 1; }
done

echo "== examples/consumer against $prefix"
cmake -S examples/consumer -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF > "$work/configure.log" ||
  { cat "$work/configure.log"; exit 1; }
cmake --build "$work/build" > "$work/build.log" || { cat "$work/build.log"; exit 1; }
# Quiet: with no runtime directory named, the program makes its own and says
# nothing about it.
out=$(env -u XDG_RUNTIME_DIR QT_QPA_PLATFORM=offscreen "$work/build/consumer" 2>&1) ||
  { echo "$out"; echo "the consumer failed"; exit 1; }
[[ $out == "exported 60x40" ]] || { echo "unexpected output: $out"; exit 1; }
echo "$out"

echo "== examples/consumer with pkg-config"
pc=$(find "$prefix" -name dzdesign.pc | head -1)
[[ -n $pc ]] || { echo "no dzdesign.pc under $prefix"; exit 1; }
flags=$(PKG_CONFIG_PATH=$(dirname "$pc") pkg-config --cflags --libs dzdesign) || { echo "pkg-config cannot resolve dzdesign"; exit 1; }
${CXX:-c++} -std=c++20 -fPIC examples/consumer/main.cpp -o "$work/consumer-pc" $flags ||
  { echo "the consumer does not build with pkg-config's flags: $flags"; exit 1; }
out=$(env -u XDG_RUNTIME_DIR QT_QPA_PLATFORM=offscreen "$work/consumer-pc" 2>&1) ||
  { echo "$out"; echo "the consumer built with pkg-config failed"; exit 1; }
[[ $out == "exported 60x40" ]] || { echo "unexpected output: $out"; exit 1; }
echo "$out"

status=0
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/build/consumer" 2>&1) || status=$?
[[ $status -eq 2 && $out == "no display: DISPLAY is not set" ]] ||
  { echo "without a display: status $status, output: $out"; exit 1; }
# The README shows the host example as it is.
diff <(sed -n '/^The host example/,/^```$/p' README.md | sed '1,/^```cpp$/d;$d') examples/consumer/main.cpp > /dev/null ||
  { echo "README.md: the host example differs from examples/consumer/main.cpp"; exit 1; }
echo "consumer: ok"
