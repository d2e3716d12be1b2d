# SPDX-FileCopyrightText: 2026 The Quillmarch developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the Windows build scripts: fetches a Debian source package with deb-src enabled in
# the apt sources for the moment only (in place, no host named), then restores them.

# fetch_debian_source PACKAGE VERSION WORKDIR: unpacks the source into WORKDIR.
fetch_debian_source() {
    local package=$1 version=$2 work=$3 sources_file saved status=0
    saved=$(mktemp)
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sources_file=/etc/apt/sources.list.d/debian.sources
        cp "$sources_file" "$saved"
        $SUDO sed -i 's/^Types: deb$/Types: deb deb-src/' "$sources_file"
    else
        sources_file=/etc/apt/sources.list
        cp "$sources_file" "$saved"
        $SUDO sed -i '/^deb /{p;s/^deb /deb-src /}' "$sources_file"
    fi
    $SUDO apt-get update -qq
    (cd "$work" && apt-get source -qq "$package=$version" >/dev/null 2>"$work/source.log") || status=$?
    $SUDO cp "$saved" "$sources_file"
    rm -f "$saved"
    $SUDO apt-get update -qq
    [ "$status" -eq 0 ] || { cat "$work/source.log"; return 1; }
}
