#!/usr/bin/env bash
# Runs the example trench sweep (examples/sweeps) as a Slurm job array on a one-node
# cluster set up on this machine, and checks that the gathered results table is the one a
# local run of the same sweep gives.
#
# Everything the cluster needs lives in a temporary folder: a munge key and its daemon on
# its own socket, slurm.conf, slurmctld and slurmd with their state and logs. Both daemons
# are stopped and the folder removed on the way out, so the machine's own munge and Slurm
# set-up (if any) are not touched. Installs what is missing (Debian's slurm-wlm and munge)
# and builds Kelvane (Release, with the Python module) in build/release.
#
#     ./scripts/slurm-check.sh [--keep]     (--keep: leave the temporary folder for a look)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
keep=0
[ "${1:-}" = "--keep" ] && keep=1

"$root/scripts/setup.sh" slurm-wlm munge
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELVANE_BUILD_TESTS=OFF >/dev/null
cmake --build "$root/build/release" --target kelvane-batch kelvane_python

work=$(mktemp -d /tmp/kelvane-slurm.XXXXXX)
chmod 700 "$work"
pids=()
finish() {
  local status=$?
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [ $status -ne 0 ]; then
    echo "slurm-check: FAILED; the daemons' logs:" >&2
    tail -n 20 "$work"/*.log "$work"/*.out >&2 2>/dev/null || true
  fi
  if [ $keep -eq 1 ]; then echo "slurm-check: left $work"; else rm -rf "$work"; fi
  exit $status
}
trap finish EXIT

# munge: a key of this run's own, its daemon on a socket in the folder.
mkdir -m 700 "$work/munge"
mungekey --create --keyfile="$work/munge/munge.key"
munged --force --foreground --socket="$work/munge/munge.socket" --key-file="$work/munge/munge.key" \
  --pid-file="$work/munge/munged.pid" --seed-file="$work/munge/munged.seed" --log-file="$work/munged.log" >"$work/munged.out" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -S "$work/munge/munge.socket" ] && break; sleep 0.1; done
[ -S "$work/munge/munge.socket" ] || { echo "slurm-check: munged did not start" >&2; exit 1; }

# Slurm: one node, this machine, with its processors; root runs everything.
host=$(hostname -s)
cpus=$(nproc)
mkdir -p "$work/state" "$work/spool"
export SLURM_CONF="$work/slurm.conf"
cat > "$SLURM_CONF" <<CONF
ClusterName=kelvane-check
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$((20000 + RANDOM % 20000))
SlurmdPort=$((40000 + RANDOM % 20000))
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$work/munge/munge.socket
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/slurmctld.log
SlurmdLogFile=$work/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
ReturnToService=2
MpiDefault=none
NodeName=$host NodeAddr=127.0.0.1 CPUs=$cpus State=UNKNOWN
PartitionName=check Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
slurmctld -D -i -f "$SLURM_CONF" >"$work/slurmctld.out" 2>&1 &
pids+=($!)
slurmd -D -f "$SLURM_CONF" >"$work/slurmd.out" 2>&1 &
pids+=($!)
for _ in $(seq 300); do
  sinfo -h -o %t 2>/dev/null | grep -qE '^(idle|mix|alloc)' && break
  sleep 0.2
done
sinfo -h -o %t | grep -qE '^(idle|mix|alloc)' || { echo "slurm-check: the node did not come up" >&2; sinfo >&2; exit 1; }
echo "slurm-check: one-node cluster up ($host, $cpus processors)"

# The same sweep, here and through the emitted job array.
export PYTHONPATH="$root/build/release/python${PYTHONPATH:+:$PYTHONPATH}"
export KELVANE_BATCH_EXE="$root/build/release/kelvane-batch"
export HOME="$work/home"
mkdir -p "$HOME"
sweep=(/usr/bin/python3 "$root/python/kelvane_sweep.py")
cd "$root/examples/sweeps"
arguments=(trench.plst --measure measurements.json --vary "3.Top Mask Scale=4:16:4" --vary "6.Thickness=2:8:2"
  --section y=2)
"${sweep[@]}" "${arguments[@]}" --jobs "$cpus" --out "$work/local"
"${sweep[@]}" "${arguments[@]}" --emit slurm --out "$work/slurm"
job=$(sbatch --parsable --wait --chdir="$work/slurm" "$work/slurm/sweep.sbatch")
tasks=$(find "$work/slurm" -name 'row-*.log' | wc -l)
echo "slurm-check: job array $job done: $tasks array tasks wrote their logs"
[ "$tasks" -eq 16 ] || { echo "slurm-check: 16 array tasks expected" >&2; exit 1; }
"${sweep[@]}" --gather "$work/slurm"

if cmp -s "$work/local/results.csv" "$work/slurm/results.csv"; then
  echo "slurm-check: PASSED: the job array's results.csv is the local run's ($(($(wc -l < "$work/local/results.csv") - 1)) rows)"
else
  echo "slurm-check: the tables differ:" >&2
  diff "$work/local/results.csv" "$work/slurm/results.csv" >&2 || true
  exit 1
fi
