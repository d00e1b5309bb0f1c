// The benchmarks run with the heap set up as orva-convert sets it up.

#include "heaptuning.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    tuneHeapForConversion();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
