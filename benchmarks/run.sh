#!/usr/bin/env bash
# Runs the benchmark programs of a build tree and plots their figures:
#   benchmarks/run.sh BUILD [ROUNDS]
# Tables go to stdout; BUILD/benchmark-figures gets them as .tsv and the plot
# as performance.png. The programs run on a display server of their own
# (tools/with-own-display.sh): the editor needs one, and JUCE, without DISPLAY, would use any
# server that happens to be :0 and die with it. The render comparison runs
# without a display, as on a build machine: with one, JUCE's start in the
# tarvelin tool costs more. Instruction counts (callgrind) come last.
set -euo pipefail

build=$(cd "$1" && pwd)
rounds=${2:-30}
here=$(cd "$(dirname "$0")" && pwd)
ondisplay=(bash "$here/../tools/with-own-display.sh")
figures="$build/benchmark-figures"
programs="$build/benchmarks"
rm -rf "$figures"
mkdir -p "$figures"

echo "== machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
"${ondisplay[@]}" "$programs/tarvelin-shell-benchmarks" --rounds "$rounds" --figures "$figures"
"${ondisplay[@]}" "$programs/tarvelin-editor-load" | tee "$figures/editor-load.txt"
env -u DISPLAY "$programs/tarvelin-benchmarks" --benchmark_filter='loadAndPrepare|reload' --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true | tee "$figures/load-and-prepare.txt"
"${ondisplay[@]}" "$programs/tarvelin-host-benchmarks" --rounds "$rounds" --figures "$figures" overhead instances parallel
env -u DISPLAY "$programs/tarvelin-host-benchmarks" --rounds "$rounds" --figures "$figures" render

if command -v valgrind >/dev/null; then
    counts=$(mktemp -d)
    for program in tarvelin-shell-benchmarks tarvelin-host-benchmarks; do
        TARVELIN_CALLGRIND_OUT="$counts/$program" "${ondisplay[@]}" valgrind -q --tool=callgrind --collect-atstart=no \
            --callgrind-out-file="$counts/$program" "$programs/$program" --figures "$figures" overhead
    done
    rm -rf "$counts"
fi

echo "== load after the run: $(cut -d' ' -f1-3 /proc/loadavg)"
gnuplot -e "figures='$figures'" "$here/plot.gp"
echo "== figures and plot in $figures"
