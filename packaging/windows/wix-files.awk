# Writes the WiX fragment of the MSI's files (mapovnik.wxs) from the list of
# files of the portable folder, one relative path a line ("/" between
# folders): the same list the NSIS installer is made from
# (nsis-files.awk). Each file is a component of its own in the folder it
# has in the portable folder, below INSTALLDIR; the component group
# ProgramFiles holds them all.
#
#   awk -v source=<the portable folder> -f wix-files.awk files.txt > files.wxs
function xml(s) {
    gsub(/&/, "\\&amp;", s)
    gsub(/</, "\\&lt;", s)
    gsub(/>/, "\\&gt;", s)
    gsub(/"/, "\\&quot;", s)
    return s
}
BEGIN {
    print "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    print "<Wix xmlns=\"http://schemas.microsoft.com/wix/2006/wi\">"
    print "  <Fragment>"
    folders = 0
    id[""] = "INSTALLDIR"
}
{
    p = $0
    sub(/\r$/, "", p)
    if (p == "")
        next
    if (p ~ /[[:cntrl:]]/ || p ~ /^\// || p ~ /(^|\/)\.\.?(\/|$)/) {
        print "wix-files.awk: cannot install a file named " p > "/dev/stderr"
        bad = 1
        exit 1
    }
    n = split(p, part, "/")
    dir = ""
    for (i = 1; i < n; i++) {
        parent = dir
        dir = (i == 1 ? part[1] : dir "/" part[i])
        if (!(dir in id)) {
            id[dir] = "folder" (++folders)
            printf "    <DirectoryRef Id=\"%s\"><Directory Id=\"%s\" Name=\"%s\"/></DirectoryRef>\n", \
                id[parent], id[dir], xml(part[i])
        }
    }
    files++
    printf "    <DirectoryRef Id=\"%s\">\n", id[dir]
    printf "      <Component Id=\"file%d\" Guid=\"*\" Win64=\"yes\">\n", files
    printf "        <File Id=\"file%d\" Name=\"%s\" Source=\"%s/%s\" KeyPath=\"yes\"/>\n", files, xml(part[n]), xml(source), xml(p)
    print "      </Component>"
    print "    </DirectoryRef>"
}
END {
    if (bad)
        exit 1
    if (files == 0) {
        print "wix-files.awk: the list of files is empty" > "/dev/stderr"
        exit 1
    }
    print "  </Fragment>"
    print "  <Fragment>"
    print "    <ComponentGroup Id=\"ProgramFiles\">"
    for (i = 1; i <= files; i++)
        printf "      <ComponentRef Id=\"file%d\"/>\n", i
    print "    </ComponentGroup>"
    print "  </Fragment>"
    print "</Wix>"
}
