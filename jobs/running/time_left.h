// How long a batch will still take, from the pace its converter runs have shown. Each run (a job's
// only run, or the first or a second pass of a size-limited job) is timed on its own: its start-up
// before the bar moves, its pace while it moves (seconds per second of source) and its end after
// the bar stopped. The running run's rest comes from its own pace, since the number of jobs at once
// last changed when that covers enough; runs still to come, from the pace that runs of their kind
// showed (a second pass from its own first pass's pace, scaled by the ratio second passes showed
// against their first ones; another job's pace in proportion to the work of a second of source);
// the jobs still waiting are laid out over the slots the batch runs at once. Each job's paces are
// counted against a clock of its own that runs at the share of the machine it has
// (share_of_machine()) and the speed its threads give it, so that a pace seen beside another job,
// or with fewer threads, is not taken for the pace it will have alone or with more. The percentage
// the bar shows is not the model's concern.
#pragma once

#include <cstddef>
#include <vector>

enum class PassKind { Only, First, Second };

// What the model is told: a run began, its bar reached `percent`, or the job ended (whatever
// its outcome). `seconds` counts from the batch's start.
struct WorkEvent {
    enum What { Start, Percent, End };
    double seconds;
    size_t job;
    What what;
    PassKind kind = PassKind::Only;  // Start: the run's kind
    int percent = 0;                 // Percent: the running run's own percentage
    int threads = 1;                 // Start: the threads the run was given
};

// The usual ratio of a second pass's time to its first pass's: the second writes the sound as well.
constexpr double kUsualSecondPassRatio = 1.5;
// H.264's first pass runs with the encoder's quick settings: 1.65 to 2.0 over clips of 20 and 60 s
// given one and two threads.
constexpr double kH264SecondPassRatio = 1.8;

// A second thread took 60 s of MPEG-4 at 352 x 288 from 1.7-2.7 s to 1.8 s; H.264 codes frames
// side by side: 1.35 to 2.0 times as fast with two threads, 1.6 on average (640 x 360 to
// 1280 x 720, the machine's second core not always free).
constexpr double kUsualThreadGain = 0.1;
constexpr double kH264ThreadGain = 0.6;

struct JobWork {
    double source_seconds;  // 0 when unknown
    bool two_passes;        // a first pass that measures, then a second pass that makes the file
    // The work of a second of source against other jobs' (e.g. the pixels it encodes per second):
    // a job's pace is told from other jobs' in proportion, until it shows its own.
    double cost = 1;
    // A second pass takes this many times its first pass's time for the same source, until second
    // passes that ran tell.
    double second_pass_ratio = kUsualSecondPassRatio;
    // What each thread past the first adds to a run's pace alone.
    double thread_gain = kUsualThreadGain;
};

// The work a job holds against the other jobs', for the batch's bar: its seconds of source (one
// when unknown) at its cost, with a first pass at the share of its second pass's time that first
// passes usually take.
double job_weight(const JobWork& work);

// The threads a converter run is given when `together` runs share `cores`: jobs side by side split
// the cores, a job alone gets them all.
int threads_per_run(int cores, size_t together);

// The pace each of `running` runs given `threads` in all has, against its pace alone on `cores`:
// the cores split when the threads are more, and even on cores of their own, runs side by side
// slow each other down (they share the memory and, on a virtual machine, the host).
double share_of_machine(int running, int threads, int cores);

class TimeLeftModel {
public:
    TimeLeftModel(std::vector<JobWork> jobs, int at_once, int cores);

    void take(const WorkEvent& event);
    // The seconds the batch will still take `now` seconds after its start; -1 while nothing has
    // shown a pace yet.
    double seconds_left(double now) const;

private:
    struct Run {
        PassKind kind;
        double start;  // on its job's clock
        double first_at = -1, first_fraction = 0;
        double last_at = -1, last_fraction = 0;
        // The bar's last step before the number of jobs running last changed: the pace since
        // then tells how it goes now.
        double since_at = -1, since_fraction = 0;
        double end = -1;
    };
    // The seconds the run took per second of source while its bar moved (since the number of jobs
    // running changed, once that covers enough of it); -1 while it has not moved.
    // `covered`: the seconds of source that pace is measured over.
    static double moving_pace(const Run& run, double source, double* covered = nullptr);
    struct Job {
        JobWork work;
        std::vector<Run> runs;
        int threads = 0;  // the running run's
        double clock = 0;  // its clock's reading: seconds as the job would have run them alone on one thread
        bool started = false;
        bool ended = false;
    };
    // What runs of a kind showed, over the jobs other than `except`.
    struct Pace {
        double seconds_per_source = -1;
        double start_up = -1;
        double tail = -1;
    };

    void advance(double now);
    void mark_sharing();
    double job_clock(size_t job, double now) const;
    // How fast the job's clock runs against the wall's with `threads`.
    double speed(size_t job, int threads) const;
    Pace pace_of(PassKind kind, size_t except) const;
    double second_pass_ratio(size_t except) const;
    // The seconds of a run's kind per second of source for `job`, and how sure that is (in
    // seconds of source); -1 when nothing tells.
    double expected_pace(size_t job, PassKind kind, double& weight) const;
    double running_rest(size_t job, const Run& run, double clock) const;
    double run_to_come(size_t job, PassKind kind) const;
    // The clock seconds of the job's runs still to go, the running one's first.
    std::vector<double> job_rest(size_t job, double clock, bool& known) const;
    double source_seconds(size_t job) const;
    double cost(size_t job) const;

    double share() const;

    std::vector<Job> jobs_;
    int at_once_;
    int cores_;
    int running_ = 0;
    int running_threads_ = 0;
    double wall_ = 0;
};
