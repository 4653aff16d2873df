#!/usr/bin/env bash
# Crash test of the durable store: the walkthrough is played in a child process on a fresh store
# and killed with SIGKILL after a random delay. After each kill the store must open (sqlite3
# quick_check on a read-only copy, and the game's own store must not set the file aside as damaged)
# and what it holds must be one state of the run's committed sequence. The player being
# deterministic, the kills of fresh runs at increasing delays cut the same run further and further,
# so a key that is 1 after one kill must be 1 after every kill that got further: the sets of checked
# keys at 1 of any two kills must be nested. Only keys that are 1 at the end of an uninterrupted
# reference run are checked (the others, cleared at New Game or later by the game itself, may
# legitimately go back to 0). How far a kill got is read from the child's CPU time at the kill
# (/proc/PID/schedstat), which only names the earlier of two kills in a report: wall time and CPU
# time are both too noisy to order kills closer than a few game seconds, the nesting check is not.
# And what a kill leaves must still be a game that can be finished: the continuation script is played
# on a copy of each killed store (Continue at the title, then every step its saved flags do not show
# done, through the restart repairs the game makes at scene start) and must reach the final screen;
# it must first do so from an empty store and from the end of the reference run. The continuations
# run after all the kills, several at a time, so that they do not disturb the kills' timing.
#
# usage: crash_test.sh ESCAPE_SCRIPT WALKTHROUGH [KILLS] [CONTINUATION]
#        CONTINUATION defaults to continue.script beside the walkthrough
# env:   CRASH_SEED=N to replay a run (the seed is printed), CRASH_MAX_MS: the longest delay
#        (default: the wall time of the uninterrupted reference run, so that most kills land mid-run)
set -u
player=${1:?escape-script path}
script=${2:?walkthrough script}
kills=${3:-160}
continuation=${4:-$(dirname "$script")/continue.script}
seed=${CRASH_SEED:-$(( $(date +%s%N) % 32768 ))}
command -v sqlite3 >/dev/null || { echo "crash_test: sqlite3 not found"; exit 2; }
[ -x "$player" ] || { echo "crash_test: no player at $player"; exit 2; }
[ -r "$continuation" ] || { echo "crash_test: no continuation script at $continuation"; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/crash_test.XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "# opens the store only" > "$work/open.script"

failures=0
landed=0
finished=0
early=0
run=0
continued=0

# The reference: the walkthrough uninterrupted; the keys it leaves at 1 are the ones checked.
start_ns=$(date +%s%N)
"$player" --store "$work/ref.db" "$script" >"$work/ref.out" 2>&1 || {
  echo "crash_test: the walkthrough itself fails:"; sed 's/^/  | /' "$work/ref.out"; exit 1; }
sqlite3 -readonly "$work/ref.db" "SELECT key FROM entries WHERE value = 1 ORDER BY key;" >"$work/monotone"
[ -s "$work/monotone" ] || { echo "crash_test: the reference run saved no key at 1"; exit 1; }
: >"$work/snaps"   # lines: CPU_NS RUN DELAY_US KEY VALUE
ref_ms=$(( ($(date +%s%N) - start_ns) / 1000000 ))
# Before any kill, the continuation must finish from the two ends of the run: from an empty store
# and from the store the uninterrupted walkthrough leaves.
for f in ref.db ref.db-wal ref.db-shm; do [ -e "$work/$f" ] && cp "$work/$f" "$work/end${f#ref}"; done
for from in empty end; do
  "$player" --store "$work/$from.db" "$continuation" >"$work/$from.out" 2>&1 || {
    echo "crash_test: the continuation fails from the $from store:"; sed 's/^/  | /' "$work/$from.out"; exit 1; }
done
max_ms=${CRASH_MAX_MS:-$(( ref_ms < 20 ? 20 : ref_ms ))}
replay="CRASH_SEED=$seed CRASH_MAX_MS=$max_ms"
echo "crash_test: seed $seed, $kills kills, delays 0..${max_ms} ms (reference run ${ref_ms} ms; replay: $replay)"

# The delays, drawn from the seed, sorted so that consecutive runs reach further into the game. When
# too many runs finish before their kill (a loaded machine), more rounds follow with shorter delays
# until 100 kills have landed mid-run (at most 3 rounds, the later ones of half as many kills).
RANDOM=$seed
round=0
while [ "$landed" -lt 100 ] && [ "$round" -lt 3 ]; do
round=$((round + 1))
[ "$round" -gt 1 ] && { max_ms=$(( max_ms * 3 / 4 )); echo "crash_test: $landed kills landed so far; round $round with delays 0..${max_ms} ms"; }
count=$(( round == 1 ? kills : kills / 2 ))
: >"$work/drawn"
for ((i = 0; i < count; i++)); do
  echo $(( (RANDOM * 32768 + RANDOM) % (max_ms * 1000 + 1) )) >>"$work/drawn"
done
sort -n "$work/drawn" >"$work/delays"

while read -r us; do
  run=$((run + 1))
  dir="$work/run$run"
  mkdir "$dir"
  store="$dir/store.db"
  delay=$(printf '%d.%06d' $((us / 1000000)) $((us % 1000000)))
  "$player" --store "$store" "$script" >"$dir/out" 2>&1 &
  pid=$!
  sleep "$delay"
  cpu=0
  { read -r cpu _ <"/proc/$pid/schedstat"; } 2>/dev/null
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  rc=$?
  if [ "$rc" -eq 0 ]; then
    finished=$((finished + 1))
    rm -rf "$dir"
    continue
  elif [ "$rc" -ne 137 ]; then
    echo "FAIL run $run (delay ${us} us): the walkthrough failed with status $rc before the kill"
    sed 's/^/  | /' "$dir/out"
    failures=$((failures + 1))
    continue
  fi
  if [ ! -e "$store" ]; then
    early=$((early + 1))      # killed before the store was created
    rm -rf "$dir"
    continue
  fi
  landed=$((landed + 1))

  # A read-only look at a copy of what is on disk (file, WAL and shared index, as left by the kill),
  # and a second copy for the continuation, untouched by any reader before it.
  mkdir "$dir/copy" "$dir/cont"
  for f in "$store" "$store-wal" "$store-shm"; do [ -e "$f" ] && cp "$f" "$dir/copy/" && cp "$f" "$dir/cont/"; done
  snap="$dir/snap"
  if ! check=$(sqlite3 -readonly "$dir/copy/store.db" "PRAGMA quick_check;" 2>&1) || [ "$check" != ok ]; then
    echo "FAIL run $run (delay ${us} us, seed $seed): the store does not open read-only: $check"
    failures=$((failures + 1))
    continue
  fi
  if ! sqlite3 -readonly -separator ' ' "$dir/copy/store.db" \
      "SELECT key, value FROM entries ORDER BY key;" >"$snap" 2>"$dir/sqlerr"; then
    # A kill before the schema was committed leaves a file without the table: nothing saved yet.
    if ! grep -q 'no such table: entries' "$dir/sqlerr"; then
      echo "FAIL run $run (delay ${us} us, seed $seed): reading the store failed: $(cat "$dir/sqlerr")"
      failures=$((failures + 1))
      continue
    fi
    : >"$snap"
  fi

  # The game's own store must open what the kill left without setting it aside.
  "$player" --store "$store" "$work/open.script" >"$dir/open.out" 2>&1
  orc=$?
  if [ "$orc" -ne 0 ]; then
    echo "FAIL run $run (delay ${us} us, seed $seed): reopening with the player failed ($orc)"
    sed 's/^/  | /' "$dir/open.out"
    failures=$((failures + 1))
  fi
  if compgen -G "$store.damaged-*" >/dev/null; then
    echo "FAIL run $run (delay ${us} us, seed $seed): the store was set aside as damaged: $(cd "$dir" && ls store.db.damaged-*)"
    sed 's/^/  | /' "$dir/open.out"
    failures=$((failures + 1))
  fi

  awk -v c="$cpu" -v r="$run" -v d="$us" '{ print c, r, d, $1, $2 }' "$snap" >>"$work/snaps"
  echo "$cpu $run $us" >>"$work/runs"
  # The continuation's copy and the snapshot stay for the continuations below; the rest goes.
  rm -rf "$dir/copy" "$dir/out" "$dir/open.out" "$store" "$store"-*
  echo "$run $us" >>"$work/continuations"
done <"$work/delays"
done

# The game carried on from what each kill left must still reach its end. The continuations run after
# the kills, so as not to load the machine while kills are timed, and several at a time.
parallel=$(nproc 2>/dev/null || echo 2)
[ "$parallel" -gt 8 ] && parallel=8
running=0
if [ -s "$work/continuations" ]; then
  while read -r r _; do
    ( "$player" --store "$work/run$r/cont/store.db" "$continuation" >"$work/run$r/cont.out" 2>&1
      echo $? >"$work/run$r/cont.rc" ) &
    running=$((running + 1))
    if [ "$running" -ge "$parallel" ]; then wait -n; running=$((running - 1)); fi
  done <"$work/continuations"
  wait
  while read -r r us; do
    dir="$work/run$r"
    if [ "$(cat "$dir/cont.rc" 2>/dev/null)" = 0 ]; then
      continued=$((continued + 1))
    else
      echo "FAIL run $r (delay ${us} us, seed $seed): the game continued from the killed store does not finish (replay: $replay)"
      echo "  saved at 1:$(awk '$2 == 1 { printf " %s", $1 }' "$dir/snap")"
      sed 's/^/  | /' "$dir/cont.out"
      failures=$((failures + 1))
    fi
    rm -rf "$dir"
  done <"$work/continuations"
fi

# The check. A deterministic run commits a sequence of states, and each kill leaves one of them on
# disk; the checked keys only go from 0 to 1 along that sequence, so the sets of checked keys at 1
# of any two kills must be nested: the kill that got less far may not hold a 1 the other lacks. Two
# kills holding each a 1 the other lacks mean one of them lost (or never got) a committed key while
# keeping a later one. The kill that used less CPU is named as the earlier one.
if [ -s "$work/snaps" ]; then
  violations=$(awk -v seed="$seed" '
    FILENAME == ARGV[1] { checked[$1] = 1; next }
    FILENAME == ARGV[2] { n++; cpu[n] = $1; id[n] = $2; dl[n] = $3; next }
    { if (($4 in checked) && $5 == 1) { one[$2, $4] = 1; ones[$2] = ones[$2] " " $4 } }
    function lacking(a, b,    k, keys, x, out) {   # checked keys at 1 in run a, not in run b
      k = split(ones[a], keys, " "); out = ""
      for (x = 1; x <= k; x++) if (!((b, keys[x]) in one)) out = out " " keys[x]
      return out
    }
    END {
      bad = 0
      for (i = 1; i <= n; i++) for (j = 1; j <= n; j++) {
        if (!(cpu[i] < cpu[j] || (cpu[i] == cpu[j] && i < j))) continue
        lost = lacking(id[i], id[j]); gained = lacking(id[j], id[i])
        if (lost != "" && gained != "") {
          printf "FAIL (seed %s): the kill at %d us (%.1f ms CPU) saved%s; the later kill at %d us (%.1f ms CPU) has%s but not those\n", seed, dl[i], cpu[i] / 1e6, lost, dl[j], cpu[j] / 1e6, gained
          bad++
        }
      }
      exit bad > 0
    }' "$work/monotone" "$work/runs" "$work/snaps") || true
  if [ -n "$violations" ]; then
    echo "$violations" | head -40
    failures=$((failures + $(echo "$violations" | wc -l)))
  fi
fi

echo "crash_test: seed $seed: $landed kills landed mid-run (store on disk), $continued of them continued to the end, $early before the store existed, $finished runs finished before the kill, $failures failures"
if [ "$failures" -ne 0 ]; then exit 1; fi
if [ "$landed" -lt 100 ]; then
  echo "crash_test: fewer than 100 kills landed mid-run; the machine is too loaded for the delays (try more kills or a shorter CRASH_MAX_MS)"
  exit 1
fi
exit 0
