#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer and the address and undefined
# behaviour sanitizers (build-fuzz/), and runs them:
#   tools/fuzz.sh [TARGET|all] [RUNS]
# TARGET is one of the names below (default all); each runs RUNS inputs
# (default 1000000), at most four targets at once (TARVELIN_FUZZ_JOBS).
set -euo pipefail

targets=(configuration_file param_options state tarvelin_messages midi)
target=${1:-all}
runs=${2:-1000000}
jobs=${TARVELIN_FUZZ_JOBS:-4}

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"

usage() { local IFS='|'; echo "usage: tools/dev.sh fuzz [all|${targets[*]}] [runs]" >&2; exit 2; }
[ "$target" = all ] || printf '%s\n' "${targets[@]}" | grep -qx "$target" || usage
[[ "$runs" =~ ^[0-9]+$ ]] || usage
[ "$target" = all ] || targets=("$target")

bash "$root/tools/setup.sh" fuzz
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DTARVELIN_FUZZ=ON >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]/%/_fuzzer}"

# One target: new inputs go to build-fuzz/corpus/, faults to build-fuzz/findings/,
# the fuzzer's output to build-fuzz/logs/.
run_target() {
    local name=$1 corpus="$build/corpus/$1" findings="$build/findings/$1/" log="$build/logs/$1.log" start=$SECONDS
    mkdir -p "$corpus" "$findings" "$(dirname "$log")"
    if "$build/tests/fuzz/${name}_fuzzer" -runs="$runs" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
            -dict="$root/tests/fuzz/dictionaries/$name.dict" -artifact_prefix="$findings" \
            "$corpus" "$root/tests/fuzz/corpus/$name" >"$log" 2>&1; then
        echo "$name: $(stat_of number_of_executed_units) runs in $((SECONDS - start)) s" \
             "($(stat_of average_exec_per_sec) per second), clean"
    else
        echo "$name: FAULT after $((SECONDS - start)) s, see $log and $findings"
        return 1
    fi
}
stat_of() { grep -o "stat::$1: *[0-9]*" "$log" | grep -o '[0-9]*$'; }
export -f run_target stat_of
export build root runs

start=$SECONDS status=0
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I {} bash -c 'run_target {}' || status=$?
echo "fuzzing took $((SECONDS - start)) s"
exit "$status"
