#!/usr/bin/env bash
# A batch list rendered by a Slurm job array: every task of the array is one
# shard of the list (RT_SHARD), rendered on the CPUs Slurm gave the task.
#
#   sbatch --array=0-7 render-array.sbatch <program> <scene folder>
#
# <program> is shapes, lumen or voxel (on PATH, or a path to the binary);
# <scene folder> holds the program's list file and scenes and must be visible
# from every node. Each task writes its standard output to shard-<i>.log there;
# the images land in the folder as with one run.
#SBATCH --job-name=render-array
#SBATCH --ntasks=1
#SBATCH --cpus-per-task=8
#SBATCH --output=render-array-%A_%a.out
set -euo pipefail

usage="usage: sbatch --array=0-N render-array.sbatch <program> <scene folder>"
program=${1:?$usage}
folder=${2:?$usage}
# A path to the program stays valid after the cd below.
[[ "$program" == */* ]] && program=$(realpath "$program")

shard=$(( SLURM_ARRAY_TASK_ID - SLURM_ARRAY_TASK_MIN ))
count=$SLURM_ARRAY_TASK_COUNT

cd "$folder"
# One thread per CPU of the allocation (the affinity mask gives the same count).
RT_SHARD="$shard/$count" RT_THREADS="${SLURM_CPUS_PER_TASK:-1}" RT_PROGRESS=0 \
    "$program" > "shard-$shard.log"
