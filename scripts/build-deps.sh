#!/usr/bin/env bash
# Cross-build the third-party libraries into build/deps/prefix: zlib comes from Debian's MinGW package,
# libpng and libjpeg-turbo from Debian's source packages, GoogleTest from the googletest package.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
deps=$root/build/deps
prefix=$deps/prefix
toolchain=$root/cmake/mingw-w64-x86_64.cmake
stamp=$prefix/.built
[ -f "$stamp" ] && exit 0
mkdir -p "$deps/src" "$prefix"

src_dir() { find "$deps/src/$1" -maxdepth 1 -mindepth 1 -type d | head -n1; }
[ -n "$(src_dir libpng 2>/dev/null)" ] || "$root/scripts/fetch-source.sh" libpng1.6 "$deps/src/libpng" "$deps/apt"
[ -n "$(src_dir libjpeg 2>/dev/null)" ] || "$root/scripts/fetch-source.sh" libjpeg-turbo "$deps/src/libjpeg" "$deps/apt"

common=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix")

cmake -S "$(src_dir libpng)" -B "$deps/build/libpng" "${common[@]}" \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON \
  -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include
cmake --build "$deps/build/libpng" --target install

cmake -S "$(src_dir libjpeg)" -B "$deps/build/libjpeg" "${common[@]}" \
  -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_JPEG8=OFF -DWITH_SIMD=ON \
  -DCMAKE_ASM_NASM_COMPILER=nasm
cmake --build "$deps/build/libjpeg" --target install

cmake -S /usr/src/googletest -B "$deps/build/googletest" "${common[@]}" \
  -DBUILD_GMOCK=ON -Dgtest_disable_pthreads=OFF
cmake --build "$deps/build/googletest" --target install

touch "$stamp"
