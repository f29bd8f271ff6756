// Times whole processes in interleaved pairs: A, B, A, B, ... so that both meet the same
// machine load, then prints each one's median wall and CPU time (user + system, from
// wait4) and the medians of the per-pair ratios.
//   bench_process_pairs RUNS -- NAME PROGRAM ARGS... -- NAME PROGRAM ARGS...
// Each program starts with standard output and error on /dev/null and the caller's
// environment; five warm-up pairs are not counted.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Handed to posix_spawnp, so each child inherits the caller's environment.
extern char** environ;

namespace {

// `name` labels the output rows only. argv[0] is the program, which posix_spawnp searches on PATH.
struct Command {
    std::string name;
    std::vector<std::string> argv;
};

struct Sample {
    double wallMs = 0;
    double cpuMs = 0;
};

// Example: 1 s and 500000 µs give 1500 ms.
double Milliseconds(const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; }

// Standard output and error go to /dev/null, and standard input is inherited. The clock starts
// before the spawn, so spawn cost counts as wall time. Fails on a spawn or wait error, and also on
// a signal or a nonzero exit, even though the sample is filled in those cases.
bool RunOnce(const Command& command, Sample& sample) {
    std::vector<char*> argv;
    for (const auto& a : command.argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    rusage usage{};
    // wait4 both reaps the child and returns the CPU usage of that child alone.
    if (wait4(pid, &status, 0, &usage) != pid) return false;
    sample.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    sample.cpuMs = Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Takes a copy to sort. An even count averages the two middle values: {1, 2, 3, 4} gives 2.5.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    constexpr int kWarmUpPairs = 5;
    std::vector<Command> commands;
    // A RUNS that is not a number gives 0 from atoi, which ends in the usage message.
    const int runs = argc > 1 ? std::atoi(argv[1]) : 0;
    // Each "--" followed by a word starts a command named by that word, and the words up to the
    // next "--" form its argv. Words before the first "--" are ignored, and a trailing "--"
    // becomes an argument.
    for (int i = 2; i < argc; ++i) {
        if (std::string(argv[i]) == "--" && i + 1 < argc) {
            commands.push_back({argv[++i], {}});
        } else if (!commands.empty()) {
            commands.back().argv.push_back(argv[i]);
        }
    }
    if (runs <= 0 || commands.size() != 2 || commands[0].argv.empty() || commands[1].argv.empty()) {
        std::fprintf(stderr, "usage: %s RUNS -- NAME PROGRAM ARGS... -- NAME PROGRAM ARGS...\n", argv[0]);
        return 2;
    }
    std::vector<Sample> samples[2];
    // Each pair runs A then B, the first five pairs are dropped, and any failed run ends the whole
    // program with 1.
    for (int pair = 0; pair < kWarmUpPairs + runs; ++pair) {
        for (int c = 0; c < 2; ++c) {
            Sample s;
            if (!RunOnce(commands[c], s)) {
                std::fprintf(stderr, "%s failed\n", commands[c].name.c_str());
                return 1;
            }
            if (pair >= kWarmUpPairs) samples[c].push_back(s);
        }
    }
    std::vector<double> wall[2], cpu[2], wallRatio, cpuRatio;
    for (int c = 0; c < 2; ++c) {
        for (const auto& s : samples[c]) {
            wall[c].push_back(s.wallMs);
            cpu[c].push_back(s.cpuMs);
        }
    }
    for (int i = 0; i < runs; ++i) {
        // Ratios are A over B within one pair, so above 1 means A was slower. Pairs where B used
        // no measurable CPU are left out of cpuRatio, which can therefore be shorter or empty.
        wallRatio.push_back(samples[0][i].wallMs / samples[1][i].wallMs);
        if (samples[1][i].cpuMs > 0) cpuRatio.push_back(samples[0][i].cpuMs / samples[1][i].cpuMs);
    }
    std::printf("%d interleaved pairs (medians)\n", runs);
    std::printf("| command | wall | CPU |\n|---|---|---|\n");
    for (int c = 0; c < 2; ++c) {
        std::printf("| %s | %.2f ms | %.2f ms |\n", commands[c].name.c_str(), Median(wall[c]), Median(cpu[c]));
    }
    // Prints 0 for the CPU ratio when no pair had a nonzero CPU time for B.
    std::printf("| ratio of the pairs | %.2f | %.2f |\n", Median(wallRatio), cpuRatio.empty() ? 0.0 : Median(cpuRatio));
    return 0;
}
