#!/usr/bin/env bash
# Keeps every thread of the programs starting in Base/WorkerThread, where a thread that the system does not give
# is an answer to the caller: std::thread, std::jthread and std::async throw then, and an exception that nobody
# catches on a thread ends the program. The crash logger keeps its own plain thread: it must never be joined at exit.
set -euo pipefail
cd "$(dirname "$0")/../source"

pattern='std::(j?thread|async)\b|pthread_create'
allowed='std::thread::(hardware_concurrency|id)\b|std::this_thread'
found=$(grep -rnE --include='*.h' --include='*.cuh' --include='*.cpp' --include='*.cu' "$pattern" . \
    | sed 's|^\./||' \
    | grep -vE "^(Base/WorkerThread\.(h|cpp)|Base/CrashLogger\.cpp):" \
    | grep -vE "^[^:]+:[0-9]+:[[:space:]]*//" \
    | sed -E "s/$allowed//g" | grep -E "$pattern" || true)
if [[ -n "$found" ]]; then
    echo "$found"
    echo "check-thread-starts: start threads through Base/WorkerThread, which answers a thread that cannot start" >&2
    exit 1
fi
echo "check-thread-starts: every thread starts through Base/WorkerThread"
