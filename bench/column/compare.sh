#!/usr/bin/env bash
# Times `indigo-run --bench-column N` beside the bare trigger-index prototype, on one core, in the same
# minute: runs alternate between the two, and the median of each is reported with their ratio.
#   bench/column/compare.sh ENGINE_BIN PROTOTYPE_BIN [CORE] [RUNS] [N...]
# ENGINE_BIN is an indigo-run build; PROTOTYPE_BIN the prototype's `bench` (its variant c2 is used).
set -euo pipefail
engine=$1 proto=$2 core=${3:-3} runs=${4:-3}
shift $(( $# < 4 ? $# : 4 ))
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(50 200 1000 5000)
median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
printf "%6s %14s %14s %8s %8s %10s\n" N engine_us proto_us ratio picked obstacles
for n in "${sizes[@]}"; do
  e=() p=()
  for ((r = 0; r < runs; r++)); do
    line=$(taskset -c "$core" "$engine" --bench-column "$n" | head -1)
    e+=("$(sed -E 's/.*us_per_frame=([0-9.]+).*/\1/' <<<"$line")")
    picked=$(sed -E 's/.*picked=([0-9]+).*/\1/' <<<"$line")
    obstacles=$(sed -E 's/.*obstacle_contacts=([0-9]+).*/\1/' <<<"$line")
    p+=("$(taskset -c "$core" "$proto" run c2 "$n" | sed -E 's/.* us_per_step=([0-9.]+).*/\1/')")
  done
  em=$(printf "%s\n" "${e[@]}" | median) pm=$(printf "%s\n" "${p[@]}" | median)
  printf "%6s %14s %14s %8.2f %8s %10s\n" "$n" "$em" "$pm" "$(echo "$em / $pm" | bc -l)" "$picked" "$obstacles"
done
