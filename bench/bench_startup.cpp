// Process start to the first headless frame of the school executable.
// Goal: <= 100 ms from process start to the first headless frame.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "bench_allocs.h"

namespace {

void BM_StartToFirstFrame(benchmark::State& state) {
    char dir[] = "/tmp/school-bench-XXXXXX";
    if (!mkdtemp(dir)) {
        state.SkipWithError("no temp dir");
        return;
    }
    const std::string cmd =
        std::string("'" SCHOOL_EXE "' --headless --frames 1 --data-dir ") + dir + " 2>/dev/null";
    const AllocsPerIteration allocs(state);  // this process's (starting the child), not the child's own
    for (auto _ : state) {
        int status = std::system(cmd.c_str());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("school failed");
            break;
        }
    }
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
