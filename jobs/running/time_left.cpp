#include "running/time_left.h"

#include <algorithm>

namespace {

// A second pass takes this many times its first pass's time for the same source: it writes the
// sound, and the H.264 encoder's first pass runs with its quick settings. Second passes that
// have run replace it.
constexpr double kSecondPassRatio = 1.75;
// Until runs have shown them: a converter's start-up before its bar moves and its end after.
constexpr double kStartUpSeconds = 1.0;
constexpr double kTailSeconds = 0.5;
// How many seconds of source an expected pace counts for against the run's own: one from the
// same job's first pass knows its source and settings; one from other jobs only their kind.
constexpr double kOwnWeight = 4.0;
constexpr double kOthersWeight = 1.0;
// The pace since the number of jobs running changed counts once it covers this much source.
constexpr double kSinceSeconds = 3.0;
// A second pass's ratio to its first counts once it has run this share of its source.
constexpr double kRatioFraction = 0.1;

// Each of k jobs at once runs at 1/k of its pace alone: two converters on two cores, one thread
// each, ran at 0.4 to 0.6 of the pace one of them had alone.
double share(int at_once) { return at_once > 1 ? 1.0 / at_once : 1.0; }

}  // namespace

double job_weight(const JobWork& work) {
    const double cost = work.cost > 0 ? work.cost : 1.0;
    return std::max(work.source_seconds, 1.0) * cost * (work.two_passes ? 1.0 + 1.0 / kSecondPassRatio : 1.0);
}

TimeLeftModel::TimeLeftModel(std::vector<JobWork> jobs, int at_once) : at_once_(std::max(at_once, 1)) {
    for (const JobWork& work : jobs) jobs_.push_back({work, {}});
}

void TimeLeftModel::advance(double now) {
    if (now > wall_) clock_ += (now - wall_) * share(running_);
    wall_ = std::max(wall_, now);
}

double TimeLeftModel::shared_clock(double now) const {
    return clock_ + std::max(0.0, now - wall_) * share(running_);
}

double TimeLeftModel::source_seconds(size_t job) const { return std::max(jobs_[job].work.source_seconds, 1.0); }

double TimeLeftModel::cost(size_t job) const { return jobs_[job].work.cost > 0 ? jobs_[job].work.cost : 1.0; }

double TimeLeftModel::moving_pace(const Run& run, double source, double* covered) {
    const bool since = run.since_at >= 0 && (run.last_fraction - run.since_fraction) * source >= kSinceSeconds;
    if (!since && (run.first_at < 0 || run.last_fraction <= run.first_fraction)) return -1;
    const double moved = (run.last_fraction - (since ? run.since_fraction : run.first_fraction)) * source;
    if (covered) *covered = moved;
    return (run.last_at - (since ? run.since_at : run.first_at)) / moved;
}

void TimeLeftModel::mark_sharing() {
    for (Job& job : jobs_) {
        if (!job.started || job.ended || job.runs.empty() || job.runs.back().last_at < 0) continue;
        // From the bar's last step: counting from the change itself would credit the moves the
        // bar made before it to the time after it.
        job.runs.back().since_at = job.runs.back().last_at;
        job.runs.back().since_fraction = job.runs.back().last_fraction;
    }
}

void TimeLeftModel::take(const WorkEvent& event) {
    if (event.job >= jobs_.size()) return;
    advance(event.seconds);
    Job& job = jobs_[event.job];
    if (job.ended) return;
    switch (event.what) {
    case WorkEvent::Start:
        if (!job.runs.empty() && job.runs.back().end < 0) job.runs.back().end = clock_;
        if (!job.started) {
            ++running_;
            mark_sharing();
        }
        job.started = true;
        job.runs.push_back({event.kind, clock_});
        break;
    case WorkEvent::Percent: {
        if (job.runs.empty() || event.percent <= 0) break;
        Run& run = job.runs.back();
        const double fraction = std::min(event.percent, 100) / 100.0;
        if (run.first_at < 0) {
            run.first_at = clock_;
            run.first_fraction = fraction;
        }
        if (fraction > run.last_fraction) {
            run.last_at = clock_;
            run.last_fraction = fraction;
        }
        break;
    }
    case WorkEvent::End:
        job.ended = true;
        if (!job.runs.empty() && job.runs.back().end < 0) job.runs.back().end = clock_;
        if (job.started) {
            --running_;
            mark_sharing();
        }
        break;
    }
}

namespace {

struct Measure {
    double seconds = 0;
    double source = 0;
};

}  // namespace

TimeLeftModel::Pace TimeLeftModel::pace_of(PassKind kind, size_t except) const {
    Measure moving;
    double start_ups = 0, tails = 0;
    int start_up_count = 0, tail_count = 0;
    for (size_t index = 0; index < jobs_.size(); ++index) {
        if (index == except) continue;
        const double source = source_seconds(index);
        for (const Run& run : jobs_[index].runs) {
            const double per_source = moving_pace(run, source);
            if (run.kind != kind || per_source < 0) continue;
            moving.seconds += per_source * source;
            moving.source += source * cost(index);
            start_ups += std::max(0.0, run.first_at - run.start - run.first_fraction * source * per_source);
            ++start_up_count;
            if (run.end >= 0) {
                tails += std::max(0.0, run.end - run.last_at - (1 - run.last_fraction) * source * per_source);
                ++tail_count;
            }
        }
    }
    Pace pace;  // per second of source at a cost of 1
    if (moving.source > 0) pace.seconds_per_source = moving.seconds / moving.source;
    if (start_up_count > 0) pace.start_up = start_ups / start_up_count;
    if (tail_count > 0) pace.tail = tails / tail_count;
    return pace;
}

double TimeLeftModel::second_pass_ratio(size_t except) const {
    double ratios = 0;
    int count = 0;
    for (size_t index = 0; index < jobs_.size(); ++index) {
        if (index == except) continue;
        double first = -1, second = -1;
        for (const Run& run : jobs_[index].runs) {
            // A ratio from a second pass that has barely begun would swing with its start.
            if (run.first_at < 0 || run.last_fraction - run.first_fraction < kRatioFraction) continue;
            const double pace = moving_pace(run, source_seconds(index));
            if (run.kind == PassKind::First) first = pace;
            if (run.kind == PassKind::Second && second < 0) second = pace;
        }
        if (first > 0 && second > 0) {
            ratios += second / first;
            ++count;
        }
    }
    return count > 0 ? ratios / count : kSecondPassRatio;
}

double TimeLeftModel::expected_pace(size_t job, PassKind kind, double& weight) const {
    const double source = source_seconds(job);
    if (kind == PassKind::Second) {
        for (auto run = jobs_[job].runs.rbegin(); run != jobs_[job].runs.rend(); ++run) {
            const double pace = moving_pace(*run, source);
            if (run->kind != PassKind::First || pace < 0) continue;
            weight = kOwnWeight;
            return pace * second_pass_ratio(job);
        }
    }
    weight = kOthersWeight;
    if (const Pace pace = pace_of(kind, job); pace.seconds_per_source > 0) return pace.seconds_per_source * cost(job);
    // Another kind of run tells more than nothing.
    for (const PassKind other : {PassKind::Only, PassKind::First, PassKind::Second})
        if (const Pace pace = pace_of(other, job); pace.seconds_per_source > 0)
            return pace.seconds_per_source * cost(job);
    return -1;
}

namespace {

double known_or(double measured, double otherwise) { return measured >= 0 ? measured : otherwise; }

}  // namespace

double TimeLeftModel::running_rest(size_t job, const Run& run, double clock) const {
    const double source = source_seconds(job);
    double weight = 0;
    const double expected = expected_pace(job, run.kind, weight);
    const Pace others = pace_of(run.kind, job);
    const double tail = known_or(others.tail, kTailSeconds);
    double pace = expected;
    double moved = 0;
    if (const double measured = moving_pace(run, source, &moved); measured >= 0)
        pace = expected > 0 ? (weight * expected + measured * moved) / (weight + moved) : measured;
    if (pace < 0) return -1;
    if (run.last_at < 0)
        return std::max(0.0, known_or(others.start_up, kStartUpSeconds) - (clock - run.start)) + source * pace + tail;
    return std::max(0.0, source * (1 - run.last_fraction) * pace - (clock - run.last_at)) + tail;
}

double TimeLeftModel::run_to_come(size_t job, PassKind kind) const {
    double weight = 0;
    const double pace = expected_pace(job, kind, weight);
    if (pace < 0) return -1;
    const Pace others = pace_of(kind, job);
    return known_or(others.start_up, kStartUpSeconds) + source_seconds(job) * pace + known_or(others.tail, kTailSeconds);
}

double TimeLeftModel::job_rest(size_t job, double clock, bool& known) const {
    const Job& state = jobs_[job];
    if (state.ended) return 0;
    std::vector<double> parts;
    if (!state.started) {
        parts.push_back(run_to_come(job, state.work.two_passes ? PassKind::First : PassKind::Only));
        if (state.work.two_passes) parts.push_back(run_to_come(job, PassKind::Second));
    } else {
        parts.push_back(running_rest(job, state.runs.back(), clock));
        if (state.work.two_passes && state.runs.back().kind == PassKind::First)
            parts.push_back(run_to_come(job, PassKind::Second));
    }
    double rest = 0;
    for (const double part : parts) {
        if (part < 0) known = false;
        rest += part;
    }
    return rest;
}

double TimeLeftModel::seconds_left(double now) const {
    const double clock = shared_clock(now);
    std::vector<double> running, waiting;
    bool known = true;
    for (size_t job = 0; job < jobs_.size(); ++job) {
        if (jobs_[job].ended) continue;
        (jobs_[job].started ? running : waiting).push_back(job_rest(job, clock, known));
    }
    if (!known) return -1;
    // The jobs waiting take the slots in list order as the running ones end; while k run, each
    // gets on at share(k) of its pace alone.
    double seconds = 0;
    size_t next = 0;
    for (;;) {
        while (running.size() < static_cast<size_t>(at_once_) && next < waiting.size()) running.push_back(waiting[next++]);
        if (running.empty()) return seconds;
        const double pace = share(static_cast<int>(running.size()));
        const double soonest = *std::min_element(running.begin(), running.end());
        seconds += soonest / pace;
        for (double& rest : running) rest -= soonest;
        std::erase_if(running, [](double rest) { return rest <= 1e-9; });
    }
}
