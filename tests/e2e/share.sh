#!/usr/bin/env bash
# The class's records on a real school share: Samba serving on the
# loopback, mounted through FUSE (smbnetfs) as a lab PC mounts the school's
# server, and real games played by keys (share_game.sh) with the machine's
# results folder on it:
#   - 30 games finishing at once: 30 whole records, none lost or doubled;
#   - a drop box (pupils may add files, not list or read them): delivered;
#   - the share stopped: the calm line, the record kept; the share back:
#     delivered at the next start;
#   - a full share and a read-only one: the calm line, nothing half-written
#     there, the record kept.
# The test has a network of its own (port 445 is the share's), so it runs
# beside any other.
if [ -z "${SHARE_NAMESPACE:-}" ]; then
    exec env SHARE_NAMESPACE=1 unshare --net --mount --propagation private bash "$0" "$@"
fi
source "$(dirname "$0")/lib.sh"

: "${MAPOVNIK_VYSLEDKY:?MAPOVNIK_VYSLEDKY must name the teacher program, mapovnik-vysledky}"
for needed in smbd smbclient smbnetfs fusermount ip; do
    command -v "$needed" >/dev/null || fail "$needed is not installed (tools/deps.sh test)"
done
ip link set lo up || fail "no loopback in the test's own network"

S=$E2E_TMP/smb
# The share's user (nobody) reaches the shared folders.
chmod 755 "$E2E_TMP"
# The mounts go before lib.sh's cleanup removes the test's folder.
trap 'share_status=$?; fusermount -u -z "$S/mnt" 2>/dev/null; umount -l "$S/share/plna" 2>/dev/null; (exit $share_status); cleanup' EXIT
mkdir -p "$S"/{run,lock,state,cache,log,private,mnt,home/.smb} "$S/share"/{vysledky,schranka,plna,jenprocteni}
chmod 755 "$S" "$S/share"
chmod 1777 "$S/share/vysledky" "$S/share/plna" "$S/share/jenprocteni"
# The drop box: anyone may add a file and rename their own, nobody but the
# teacher (here root, on the server) lists the folder or reads a file.
chmod 1733 "$S/share/schranka"
mount -t tmpfs -o size=256k,mode=1777 tmpfs "$S/share/plna" || fail "cannot mount the small disk of the full share"
dd if=/dev/zero of="$S/share/plna/filler" bs=4k 2>/dev/null || true
cat >"$S/smb.conf" <<CONF
[global]
  workgroup = SKOLA
  server role = standalone server
  interfaces = 127.0.0.1
  bind interfaces only = yes
  smb ports = 445
  disable netbios = yes
  pid directory = $S/run
  lock directory = $S/lock
  state directory = $S/state
  cache directory = $S/cache
  private dir = $S/private
  log file = $S/log/%m.log
[vysledky]
  path = $S/share/vysledky
  read only = no
  valid users = nobody
[schranka]
  path = $S/share/schranka
  read only = no
  valid users = nobody
  create mask = 0600
  case sensitive = yes
[plna]
  path = $S/share/plna
  read only = no
  valid users = nobody
[jenprocteni]
  path = $S/share/jenprocteni
  read only = yes
  valid users = nobody
CONF
# The pupils' account on the server (the system's "nobody", whose files in
# the folders the test makes are its own).
printf 'zak-heslo\nzak-heslo\n' | smbpasswd -c "$S/smb.conf" -s -a nobody >/dev/null ||
    fail "cannot make the pupils' account on the server"
SMB=(smbclient -U 'nobody%zak-heslo' -s "$S/smb.conf")
SMBD_PID=
start_smbd() {
    background smbd --foreground --no-process-group -s "$S/smb.conf" >>"$S/log/smbd.out" 2>&1
    SMBD_PID=$!
    wait_for 20 "${SMB[@]}" //127.0.0.1/vysledky -c ls >/dev/null 2>&1 ||
        { cat "$S/log/"*.log >&2; fail "Samba did not start"; }
}
stop_smbd() {
    kill "$SMBD_PID"
    wait "$SMBD_PID" 2>/dev/null || true
    pkill -P "$SMBD_PID" 2>/dev/null || true
    ! "${SMB[@]}" //127.0.0.1/vysledky -c ls >/dev/null 2>&1 || fail "Samba did not stop"
}
start_smbd

cp /etc/smbnetfs.conf "$S/home/.smb/"
echo 'auth "127.0.0.1" "nobody" "zak-heslo"' >>"$S/home/.smb/smbnetfs.conf"
chmod 600 "$S/home/.smb/smbnetfs.conf"
HOME=$S/home background smbnetfs "$S/mnt" -f -o allow_other >"$S/log/smbnetfs.out" 2>&1
MOUNTED=$S/mnt/127.0.0.1
wait_for 30 test -d "$MOUNTED/vysledky" || fail "the share was not mounted: $(cat "$S/log/smbnetfs.out")"

# The drop box is one: a pupil's machine can neither list nor read it.
! "${SMB[@]}" //127.0.0.1/schranka -c ls >/dev/null 2>&1 ||
    fail "the drop box lets a pupil list it"

# The machine's settings, one per share.
settings_for() {
    local dir=$E2E_TMP/etc-$1
    mkdir -p "$dir/Mapovnik"
    printf '[results]\nfolder=%s\n' "$MOUNTED/$1" >"$dir/Mapovnik/Mapovnik.conf"
    echo "$dir"
}

GAMES=()
# play NAME SHARE EXPECT [HOME]: one game in the background.
play() {
    local name=$1 share=$2 expect=$3 home=${4:-$E2E_TMP/homes/$1}
    GAME_NAME=$name GAME_HOME=$home GAME_SETTINGS=$(settings_for "$share") GAME_BARRIER=$BARRIER \
        GAME_EXPECT=$expect E2E_ARTIFACTS=$E2E_TMP SHARE_NAMESPACE= \
        background bash "$(dirname "$0")/share_game.sh" >"$E2E_TMP/game-$name.log" 2>&1
    GAMES+=("$!:$name")
}
# Waits for every game started and fails with the log of any that failed.
games_passed() {
    local entry bad=0
    for entry in "${GAMES[@]}"; do
        if ! wait "${entry%%:*}"; then
            echo "--- game ${entry#*:}" >&2
            cat "$E2E_TMP/game-${entry#*:}.log" >&2
            bad=1
        fi
    done
    GAMES=()
    ((bad == 0)) || fail "a game failed"
}
records() { find "$S/share/$1" -maxdepth 1 -name '*.json' | wc -l; }
# Everything in a share but the records and the full share's filler: a
# file left half-written would be there.
others() { find "$S/share/$1" -mindepth 1 ! -name '*.json' ! -name filler | wc -l; }

log "30 games finishing at once"
BARRIER=$E2E_TMP/barrier-class
mkdir -p "$BARRIER"
for ((i = 1; i <= 30; i++)); do play "Žák $i" vysledky delivered; done
all_ready() { (($(find "$BARRIER" -name 'ready-*' | wc -l) == 30)); }
wait_for 400 all_ready || fail "only $(find "$BARRIER" -name 'ready-*' | wc -l) of 30 games reached their name"
touch "$BARRIER/go"
games_passed
(($(records vysledky) == 30)) || fail "$(records vysledky) records on the share, expected 30"
(($(others vysledky) == 0)) || fail "left on the share: $(ls -A "$S/share/vysledky")"
summary=$("$MAPOVNIK_VYSLEDKY" --results "$S/share/vysledky" --export "$E2E_TMP/class.csv") ||
    fail "the teacher's export failed: $summary"
[ "$summary" = "Her: 30, žáků: 30, přeskočených souborů: 0, her nalezených dvakrát: 0." ] ||
    fail "the teacher's view read: $summary"
for ((i = 1; i <= 30; i++)); do
    grep -q "^;Žák $i;1;" "$E2E_TMP/class.csv" || fail "no row of Žák $i in the export"
done

log "the drop box"
BARRIER=$E2E_TMP/barrier-dropbox
mkdir -p "$BARRIER" && touch "$BARRIER/go"
play "Dana" schranka delivered
games_passed
(($(records schranka) == 1)) || fail "$(records schranka) records in the drop box, expected 1"
(($(others schranka) == 0)) || fail "left in the drop box: $(ls -A "$S/share/schranka")"

log "the share away, then back"
BARRIER=$E2E_TMP/barrier-away
mkdir -p "$BARRIER" && touch "$BARRIER/go"
stop_smbd
play "Zdeněk" vysledky waiting "$E2E_TMP/homes/away"
games_passed
start_smbd
play "Zdeněk podruhé" vysledky delivered "$E2E_TMP/homes/away"
games_passed
(($(records vysledky) == 32)) || fail "$(records vysledky) records on the share after it came back, expected 32"
"$MAPOVNIK_VYSLEDKY" --results "$S/share/vysledky" --export "$E2E_TMP/after.csv" >/dev/null
grep -q "^;Zdeněk;1;" "$E2E_TMP/after.csv" || fail "the record made while the share was away did not arrive"

log "a full share and a read-only one"
BARRIER=$E2E_TMP/barrier-trouble
mkdir -p "$BARRIER" && touch "$BARRIER/go"
play "Fanda" plna waiting
play "Rita" jenprocteni waiting
games_passed
(($(records plna) == 0 && $(others plna) == 0)) || fail "the full share holds: $(ls -A "$S/share/plna")"
(($(records jenprocteni) == 0 && $(others jenprocteni) == 0)) ||
    fail "the read-only share holds: $(ls -A "$S/share/jenprocteni")"
log "passed"
