# What the test scripts share (tests/e2e/lib.sh, tests/windows/wine.sh):
# failing with a reason, logging a step, and polling for a condition.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

log() {
    echo "-- $*"
}

# Polls a command every 0.1 s for up to $1 seconds.
wait_for() {
    local seconds=$1
    shift
    local tries=$((seconds * 10))
    until "$@"; do
        ((--tries > 0)) || return 1
        sleep 0.1
    done
}

# Checks a command every 0.1 s for $1 seconds: true only when it held at
# every check. For what must not happen after an action: a change that comes
# late is still caught, unlike by one look after a pause.
holds_for() {
    local seconds=$1
    shift
    local tries=$((seconds * 10))
    while ((tries-- > 0)); do
        "$@" || return 1
        sleep 0.1
    done
}
