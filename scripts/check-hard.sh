#!/usr/bin/env bash
# The hard checks, beside `make test`:
#   (a) the whole project built with AddressSanitizer and UndefinedBehaviorSanitizer (leak checks
#       on) in build-asan, and every test run there;
#   (b) the libFuzzer targets of fuzz/ built in build-fuzz and each run for a bounded time on its
#       corpus (tests/fuzz/<target>/ plus what earlier runs found).
# Fails on any sanitizer report, failing test or fuzzer finding. Findings are kept under
# build-fuzz/findings/<target>/; the command that replays one is printed.
#
# Settings (environment): JOBS (parallel jobs, default nproc), FUZZ_SECONDS (per target, default 60),
# FUZZ_SEED (libFuzzer seed, to repeat a run), ASAN_CXX (default g++), FUZZ_CXX (default clang++),
# FUZZ_CMAKE_ARGS (more arguments for configuring build-fuzz), CHECK_HARD_SKIP=asan|fuzz (run one half
# only).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

JOBS=${JOBS:-$(nproc)}
FUZZ_SECONDS=${FUZZ_SECONDS:-60}
ASAN_CXX=${ASAN_CXX:-g++}
FUZZ_CXX=${FUZZ_CXX:-clang++}
SKIP=${CHECK_HARD_SKIP:-}
ASAN_DIR=$ROOT/build-asan
FUZZ_DIR=$ROOT/build-fuzz
TARGETS=(fuzz_scene_loader fuzz_store_open fuzz_script_parser fuzz_png_file)

SANITIZE="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
# Bounds checks of the standard library too (optional, string_view, vector[] ...).
CHECKS="$SANITIZE -D_GLIBCXX_ASSERTIONS"
# GCC's manual warns that sanitizers make -Wmaybe-uninitialized report false positives (std::regex
# does here); the normal build keeps the warning. Clang has no such warning and would warn about the flag.
if ! "$ASAN_CXX" -dM -E -x c++ /dev/null 2>/dev/null | grep -q __clang__; then
    CHECKS="$CHECKS -Wno-maybe-uninitialized"
fi
# -O1 with line tables only: half the compile time of -O2 -g, and stack traces still name file:line.
BUILD_TYPE=(-DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1")
# A sanitizer report exits with 86, so that a program expected to fail with status 1 (the failing
# scripts) cannot hide one.
export ASAN_OPTIONS="detect_leaks=1:exitcode=86:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:exitcode=86"
export LSAN_OPTIONS="exitcode=86"
if command -v llvm-symbolizer >/dev/null 2>&1; then
    ASAN_SYMBOLIZER_PATH=$(command -v llvm-symbolizer)
    export ASAN_SYMBOLIZER_PATH
fi

started=$SECONDS
phase() { printf '\n=== check-hard: %s (%ds so far)\n' "$*" $((SECONDS - started)); }
# A failed step is noted and the checks go on, so that one run shows every finding.
FAILURES=()
failed() {
    printf 'check-hard: FAILED: %s\n' "$*" >&2
    FAILURES+=("$*")
}

fuzz() {
    # Seeds made fresh each run (the store's from the real store), next to the kept corpus.
    rm -rf "$FUZZ_DIR/seeds"
    mkdir -p "$FUZZ_DIR/seeds"
    "$FUZZ_DIR/fuzz/make_store_seeds" "$FUZZ_DIR/seeds/fuzz_store_open" || { failed "making the store seeds"; return; }
    mkdir -p "$FUZZ_DIR/seeds/fuzz_scene_loader"
    find tests/fixtures -name '*.json' -exec cp {} "$FUZZ_DIR/seeds/fuzz_scene_loader/" \;
    mkdir -p "$FUZZ_DIR/seeds/fuzz_script_parser"
    find tests/scripts -name '*.script' -exec cp {} "$FUZZ_DIR/seeds/fuzz_script_parser/" \;
    # The picture seeds are kept with the corpus (tests/fuzz/fuzz_png_file): small files of each kind.
    mkdir -p "$FUZZ_DIR/seeds/fuzz_png_file"

    declare -A DICT=([fuzz_scene_loader]=scene.dict [fuzz_store_open]=store.dict [fuzz_script_parser]=script.dict [fuzz_png_file]=png.dict)
    run_target() {
        local t=$1 log=$FUZZ_DIR/logs/$1.log
        local findings=$FUZZ_DIR/findings/$t
        mkdir -p "$FUZZ_DIR/corpus/$t" "$findings"
        local cmd=("$FUZZ_DIR/fuzz/$t" -max_total_time="$FUZZ_SECONDS" -rss_limit_mb=2048 -timeout=20
            -dict="$ROOT/fuzz/${DICT[$t]}" -artifact_prefix="$findings/" -print_final_stats=1)
        [ -n "${FUZZ_SEED:-}" ] && cmd+=(-seed="$FUZZ_SEED")
        cmd+=("$FUZZ_DIR/corpus/$t" "$ROOT/tests/fuzz/$t" "$FUZZ_DIR/seeds/$t")
        printf '%s\n' "${cmd[*]}" >"$log"
        echo "  ${cmd[*]}"
        local rc=0
        "${cmd[@]}" >>"$log" 2>&1 || rc=$?
        echo "$rc" >"$FUZZ_DIR/logs/$t.rc"
    }
    mkdir -p "$FUZZ_DIR/logs"
    rm -rf "$FUZZ_DIR/findings"
    phase "fuzzing, ${FUZZ_SECONDS}s per target, $JOBS at a time"
    rm -f "$FUZZ_DIR"/logs/*.rc
    running=0
    for t in "${TARGETS[@]}"; do
        if [ "$running" -ge "$JOBS" ]; then
            wait -n || true
            running=$((running - 1))
        fi
        run_target "$t" &
        running=$((running + 1))
    done
    wait

    failed=0
    for t in "${TARGETS[@]}"; do
        log=$FUZZ_DIR/logs/$t.log
        seed=$(sed -n 's/^INFO: Seed: \([0-9]*\).*/\1/p' "$log" | head -n 1)
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
        corpus=$(find "$FUZZ_DIR/corpus/$t" -type f | wc -l)
        artifacts=$(find "$FUZZ_DIR/findings/$t" -type f | sort)
        status=$(cat "$FUZZ_DIR/logs/$t.rc" 2>/dev/null || echo "none")
        if [ "$status" = 0 ] && [ -z "$artifacts" ]; then
            echo "  $t: ok, ${runs:-?} runs, seed ${seed:-?}, $corpus inputs in build-fuzz/corpus/$t"
            continue
        fi
        failed=1
        echo "  $t: FINDING (exit $status, seed ${seed:-?}); log: $log"
        report='^==[0-9]+==ERROR|^FUZZ EXPECTATION BROKEN|runtime error:|^terminate called|what\(\):'
        if grep -q -E "$report" "$log"; then
            grep -E -A 30 "$report" "$log" | head -n 60 || true
        else
            tail -n 40 "$log"
        fi
        for a in $artifacts; do echo "  replay: $FUZZ_DIR/fuzz/$t $a"; done
    done
    [ "$failed" -eq 0 ] || failed "fuzzer findings (see above)"
}

if [ "$SKIP" != asan ]; then
    phase "sanitizer build ($ASAN_CXX) in build-asan"
    if ! cmake -S . -B "$ASAN_DIR" "${BUILD_TYPE[@]}" -DCMAKE_CXX_COMPILER="$ASAN_CXX" \
        -DCMAKE_CXX_FLAGS="$CHECKS" -DCMAKE_EXE_LINKER_FLAGS="$SANITIZE" >/dev/null; then
        failed "configuring build-asan"
    elif ! cmake --build "$ASAN_DIR" -j "$JOBS"; then
        failed "building build-asan"
    else
        phase "tests under the sanitizers"
        (cd "$ASAN_DIR" && ctest --output-on-failure -j "$JOBS") || failed "tests under the sanitizers"
    fi
fi

if [ "$SKIP" != fuzz ]; then
    phase "fuzz targets ($FUZZ_CXX) in build-fuzz"
    # shellcheck disable=SC2086 # FUZZ_CMAKE_ARGS is a list of words
    if ! cmake -S . -B "$FUZZ_DIR" "${BUILD_TYPE[@]}" -DCMAKE_CXX_COMPILER="$FUZZ_CXX" \
        -DESCAPE_FUZZ=ON ${FUZZ_CMAKE_ARGS:-} >/dev/null; then
        failed "configuring build-fuzz"
    elif ! cmake --build "$FUZZ_DIR" -j "$JOBS" --target fuzzers; then
        failed "building the fuzz targets (the root CMakeLists.txt must have 'if(ESCAPE_FUZZ) add_subdirectory(fuzz) endif()')"
    else
        fuzz
    fi
fi

if [ "${#FAILURES[@]}" -gt 0 ]; then
    printf '\ncheck-hard: %d failed step(s) after %ds:\n' "${#FAILURES[@]}" $((SECONDS - started)) >&2
    printf '  %s\n' "${FAILURES[@]}" >&2
    exit 1
fi
phase "all hard checks passed"
