#!/usr/bin/env bash
# Makes the MSI package of Mapovník from the portable folder:
#
#   packaging/windows/make-msi.sh PORTABLE FILES VERSION EPOCH OUT.msi
#
# FILES is the list of the portable folder's files (the one the NSIS
# installer is made from), EPOCH the time stamped into the package (the
# newest changelog entry's). The product code follows from the version, the
# package code from the version and the files' contents, so the same
# sources give the same bytes. Needs wixl, msitools (msibuild) and python3.
set -euo pipefail
(($# == 5)) || { echo "usage: $0 PORTABLE FILES VERSION EPOCH OUT.msi" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
portable=$(cd "$1" && pwd)
files=$(realpath -e "$2")
version=$3 epoch=$4
msi=$(realpath -m "$5")

# The same for every version: what upgrades find, and what setup.exe
# looks for (mapovnik.nsi takes it from tools/windows.sh).
upgrade_code=$(cat "$here/msi-upgrade-code.txt")

# A GUID made from a text: the same text, the same GUID.
guid_of() {
    local hash
    hash=$(printf '%s' "$1" | sha256sum | cut -c1-32 | tr a-f A-F)
    echo "{${hash:0:8}-${hash:8:4}-4${hash:13:3}-8${hash:17:3}-${hash:20:12}}"
}
product_code=$(guid_of "Mapovník $version")
package_code=$(guid_of "Mapovník $version $(cd "$portable" && xargs -d '\n' sha256sum <"$files" | sha256sum)")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk -v source=. -f "$here/wix-files.awk" "$files" >"$work/files.wxs"
rm -f "$msi"
# wixl takes the files' paths relative to the folder it runs in.
(cd "$portable" && wixl -a x64 -D Version="$version" -D UpgradeCode="$upgrade_code" \
    -D ProductCode="$product_code" -D PackageCode="$package_code" -D SourceDir=. \
    -o "$msi" "$here/mapovnik.wxs" "$work/files.wxs")
[ -s "$msi" ] || { echo "wixl made no $msi" >&2; exit 1; }
python3 "$here/msi-stamp.py" "$msi" "$package_code" "$epoch"
# The properties a command line may pass on to the installation itself.
msibuild "$msi" -q "UPDATE \`Property\` SET \`Value\` = 'WIX_DOWNGRADE_DETECTED;WIX_UPGRADE_DETECTED;RESULTSDIR;CLASSLIST;DECKSDIR;MUSIC;SPEECH' WHERE \`Property\` = 'SecureCustomProperties'"
