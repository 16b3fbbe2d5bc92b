# shellcheck shell=bash
# Waiting for a condition instead of for a fixed time: a test goes on as soon
# as what it waits for has happened, and a loaded machine (tests in parallel,
# sanitizers) only makes it wait longer, up to a generous deadline. Sourced by
# the tests' own libraries; the test defines fail MESSAGE.
#
# A condition is a command run in the test's own shell, every tenth of a
# second. It may leave what it last saw in $seen, for the message when the
# wait gives up.

# wait_until SECONDS COMMAND...: status 0 once COMMAND succeeds, 1 when it
# has not within SECONDS.
wait_until() {
  local seconds=$1
  shift
  # SECONDS counts whole seconds: one more keeps the wait at least as long
  # as asked.
  local deadline=$((SECONDS + seconds + 1))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# wait_for SECONDS WHAT COMMAND...: as wait_until, but a condition not met
# in time fails the test, naming WHAT it waited for.
wait_for() {
  local seconds=$1 what=$2
  shift 2
  seen=""
  wait_until "$seconds" "$@" || fail "waited $seconds s for $what${seen:+; last seen: $seen}"
}

# Conditions that several tests wait for.
process_gone() { ! kill -0 "$1" 2>/dev/null; }
file_not_empty() { [ -s "$1" ]; }
