# The plot of docs/performance.md, from the tables benchmarks/run.sh saves:
#   gnuplot -e "figures='FOLDER'" benchmarks/plot.gp   (writes FOLDER/performance.png)
set terminal pngcairo size 1400,1000 font "DejaVu Sans,11"
set output figures."/performance.png"
set datafile separator "\t"
set key top left
set grid
set multiplot layout 2,2 title "Tarvelin performance"

overhead(name) = figures."/overhead-".name.".tsv"
# The rows of one patch at one block size (awk keeps the lines joined).
rows(name, patch, block) = sprintf("< awk -F'\t' 'NR > 1 && $1 == \"%s\" && $3 == %d' '%s'", patch, block, overhead(name))

set title "Shell's fixed cost per block, Moderate patch, blocks of 64"
set xlabel "parameters"
set ylabel "microseconds per block"
set xrange [-5:135]
set yrange [0:*]
plot rows("processor", "Moderate", 64) using 2:7 with linespoints lw 2 title "(b) processBlock in-process", \
     rows("module", "Moderate", 64) using 2:7 with linespoints lw 2 title "(c) module through the VST3 host", \
     5 with lines dt 2 lc rgb "red" title "target with 16 parameters: 5"

set title "(b)/(a): processBlock against raw engine ticks, Moderate patch"
set ylabel "ratio"
set yrange [0.95:*]
plot for [block in "64 256 100"] rows("processor", "Moderate", block + 0) using 2:6 with linespoints lw 2 title "blocks of ".block, \
     1.03 with lines dt 2 lc rgb "red" title "target at 64: 1.03"

set title "Parallel instances, one thread each"
set xlabel "instances"
set ylabel "throughput relative to one"
set xrange [0.5:8.5]
set yrange [0:9]
set key top left
plot figures."/parallel.tsv" skip 1 using 1:3 with linespoints lw 2 title "module", \
     "" skip 1 using 1:7 with linespoints lw 2 title "raw engines (the machine)", \
     x with lines dt 3 lc rgb "black" title "ideal N", \
     0.85 * x with lines dt 2 lc rgb "red" title "target 0.85 N"

set title "Offline render of 60 s of stereo (whole program runs)"
set xlabel ""
set ylabel "seconds (fastest round)"
set xrange [*:*]
set yrange [0:*]
set style fill solid 0.6
set boxwidth 0.6
set xtics rotate by -20
unset key
plot "< grep -v ratio '".figures."/render.tsv'" skip 1 using 0:2:xtic(1) with boxes

unset multiplot
