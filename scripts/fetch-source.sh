#!/usr/bin/env bash
# Fetch a Debian source package into DEST without touching the system's apt configuration.
# Usage: fetch-source.sh PACKAGE DEST_DIR APT_DIR
set -euo pipefail
pkg=$1
mkdir -p "$2" "$3"
dest=$(cd "$2" && pwd) aptdir=$(cd "$3" && pwd)
mkdir -p "$aptdir/lists/partial" "$aptdir/parts" "$dest"

# A deb-src twin of the system's own sources, in both the one-line and the deb822 forms.
: > "$aptdir/sources.list"
if [ -f /etc/apt/sources.list ]; then
  sed -n 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list >> "$aptdir/sources.list"
fi
rm -f "$aptdir/parts/"*
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  sed 's/^Types:.*$/Types: deb-src/' "$f" > "$aptdir/parts/$(basename "$f")"
done
for f in /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] || continue
  sed -n 's/^deb \(.*\)$/deb-src \1/p' "$f" > "$aptdir/parts/$(basename "$f")"
done

opts=(-o "Dir::Etc::SourceList=$aptdir/sources.list" -o "Dir::Etc::SourceParts=$aptdir/parts"
      -o "Dir::State::Lists=$aptdir/lists" -o "APT::Sandbox::User=root")
if [ ! -f "$aptdir/updated" ]; then
  apt-get "${opts[@]}" update -q
  touch "$aptdir/updated"
fi
# The newest listed version is not always still served: try each, newest first.
versions=$(apt-cache "${opts[@]}" showsrc "$pkg" | sed -n 's/^Version: //p' | sort -rV | uniq)
cd "$dest"
for v in $versions; do
  if apt-get "${opts[@]}" source -q --only-source "$pkg=$v"; then
    exit 0
  fi
done
echo "could not fetch the source package $pkg" >&2
exit 1
