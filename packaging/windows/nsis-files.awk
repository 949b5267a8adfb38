# Writes the installer's commands for the files of the portable folder, read
# as "./path" lines of a sorted listing: to the file `install` the commands
# that install each file (SetOutPath, File), to `uninstall` those that
# remove them again (Delete), then each subfolder, deepest first (RMDir,
# which removes only an empty folder). Called by mapovnik.nsi at compile
# time with -v source=... -v install=... -v uninstall=...
function win(path,   n, a, i, s) {
    n = split(path, a, "/")
    s = a[1]
    for (i = 2; i <= n; i++)
        s = s bs a[i]
    return s
}
BEGIN {
    bs = sprintf("%c", 92)
    q = sprintf("%c", 34)
    # UTF-8, as makensis reads an included file with its byte order mark.
    bom = sprintf("%c%c%c", 239, 187, 191)
    printf "%s", bom > install
    printf "%s", bom > uninstall
    # What an NSIS string or a Windows file name cannot hold.
    unsafe = bs q "$*?<>|%" sprintf("%c", 96)
    k = 0
}
{
    p = substr($0, 3)
    for (i = 1; i <= length(unsafe); i++)
        if (index(p, substr(unsafe, i, 1)))
            bad = 1
    if (p ~ /[[:cntrl:]]/)
        bad = 1
    if (bad) {
        print "mapovnik.nsi: cannot install a file named " p > "/dev/stderr"
        exit 1
    }
    n = split(p, part, "/")
    dir = ""
    for (i = 1; i < n; i++) {
        dir = (i == 1 ? part[1] : dir "/" part[i])
        if (!(dir in seen)) {
            seen[dir] = 1
            order[++k] = dir
        }
    }
    if (NR == 1 || dir != last) {
        print "SetOutPath " q "$INSTDIR" (dir == "" ? "" : bs win(dir)) q > install
        last = dir
    }
    print "File " q source "/" p q > install
    print "Delete " q "$INSTDIR" bs win(p) q > uninstall
}
END {
    if (bad)
        exit 1
    for (i = k; i >= 1; i--)
        print "RMDir " q "$INSTDIR" bs win(order[i]) q > uninstall
}
