# Writes the installer's commands for the files of the portable folder, read
# from the list of its files (one relative path a line, "/" between folders,
# sorted: tools/windows.sh writes it, and the MSI is made from the same list).
# Called by mapovnik.nsi at compile time with -v source=<the folder> and the
# names of the files to write:
#
#   stage      the commands that unpack each file into the staging folder
#              ($INSTDIR\${STAGING}), where nothing of an earlier
#              installation is touched (SetOutPath, File)
#   folders    those that make each folder of the installation and of the
#              backup of the earlier one (CreateDirectory)
#   swap       one `${SwapFile} "path"` a file: moves the earlier file, if
#              any, into the backup and the new one into its place
#   rollback   one `${RestoreFile} "path"` a file: undoes that
#   uninstall  those that remove the files again (Delete), then each
#              subfolder, deepest first (RMDir, which removes only an empty
#              folder)
#   programs   one `${Program} "name"` for each program of the top folder
#              (.exe, .com): the files that cannot be replaced while the
#              program runs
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
    printf "%s", bom > stage
    printf "%s", bom > folders
    printf "%s", bom > swap
    printf "%s", bom > rollback
    printf "%s", bom > uninstall
    printf "%s", bom > programs
    # What an NSIS string or a Windows file name cannot hold.
    unsafe = bs q "$*?<>|%" sprintf("%c", 96)
    k = 0
}
{
    p = $0
    sub(/\r$/, "", p)
    if (p == "")
        next
    for (i = 1; i <= length(unsafe); i++)
        if (index(p, substr(unsafe, i, 1)))
            bad = 1
    if (p ~ /[[:cntrl:]]/ || p ~ /^\// || p ~ /(^|\/)\.\.?(\/|$)/)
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
    if (files == 0 || dir != last) {
        print "SetOutPath " q "$INSTDIR" bs "${STAGING}" (dir == "" ? "" : bs win(dir)) q > stage
        last = dir
    }
    files++
    print "File " q source "/" p q > stage
    print "${SwapFile} " q win(p) q > swap
    print "${RestoreFile} " q win(p) q > rollback
    print "Delete /REBOOTOK " q "$INSTDIR" bs win(p) q > uninstall
    if (n == 1 && p ~ /\.(exe|com)$/)
        print "${Program} " q p q > programs
}
END {
    if (bad)
        exit 1
    if (files == 0) {
        print "mapovnik.nsi: the list of files is empty" > "/dev/stderr"
        exit 1
    }
    for (i = 1; i <= k; i++) {
        print "CreateDirectory " q "$INSTDIR" bs win(order[i]) q > folders
        print "CreateDirectory " q "$INSTDIR" bs "${BACKUP}" bs win(order[i]) q > folders
    }
    for (i = k; i >= 1; i--)
        print "RMDir " q "$INSTDIR" bs win(order[i]) q > uninstall
}
