#!/usr/bin/env bash
# Runs the WAV fuzz target for a bounded time from the committed seeds.
# Usage: run_fuzz.sh FUZZER SEEDS WORK SECONDS
set -euo pipefail
fuzzer=$1 seeds=$2 work=$3 seconds=$4
rm -rf "$work"
mkdir -p "$work/found" "$work/crashes"
# -timeout: a single input that holds the sound start for seconds is a hang, and a finding.
"$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$work/crashes/" "$work/found" "$seeds"
