#include "running/time_left.h"

#include <algorithm>

namespace {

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

// Two converters given a core each kept 0.75 to 1.0 of the pace one of them had alone on that
// core (H.264 at 640 x 360 and in batches of three clips, on two cores).
constexpr double kSideBySide = 0.9;

}  // namespace

int threads_per_run(int cores, size_t together) {
    return std::max(1, cores / static_cast<int>(std::max<size_t>(together, 1)));
}

double share_of_machine(int running, int threads, int cores) {
    if (running <= 1) return 1.0;
    const double split = threads > cores ? static_cast<double>(std::max(cores, 1)) / threads : 1.0;
    return split * kSideBySide;
}

namespace {

double usual_ratio(const JobWork& work) {
    return work.second_pass_ratio > 0 ? work.second_pass_ratio : kUsualSecondPassRatio;
}

}  // namespace

double job_weight(const JobWork& work) {
    const double cost = work.cost > 0 ? work.cost : 1.0;
    return std::max(work.source_seconds, 1.0) * cost * (work.two_passes ? 1.0 + 1.0 / usual_ratio(work) : 1.0);
}

TimeLeftModel::TimeLeftModel(std::vector<JobWork> jobs, int at_once, int cores)
    : at_once_(std::max(at_once, 1)), cores_(std::max(cores, 1)) {
    for (const JobWork& work : jobs) jobs_.push_back({work, {}});
}

double TimeLeftModel::share() const { return share_of_machine(running_, running_threads_, cores_); }

double TimeLeftModel::speed(size_t job, int threads) const {
    return 1.0 + std::max(0.0, jobs_[job].work.thread_gain) * (std::max(threads, 1) - 1);
}

void TimeLeftModel::advance(double now) {
    if (now > wall_) {
        const double shared = (now - wall_) * share();
        for (size_t index = 0; index < jobs_.size(); ++index) {
            Job& job = jobs_[index];
            if (job.started && !job.ended) job.clock += shared * speed(index, job.threads);
        }
    }
    wall_ = std::max(wall_, now);
}

double TimeLeftModel::job_clock(size_t job, double now) const {
    const Job& state = jobs_[job];
    const bool running = state.started && !state.ended;
    return state.clock + (running ? std::max(0.0, now - wall_) * share() * speed(job, state.threads) : 0.0);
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
        if (!job.runs.empty() && job.runs.back().end < 0) job.runs.back().end = job.clock;
        if (!job.started) ++running_;
        running_threads_ += std::max(event.threads, 1) - job.threads;
        if (!job.started || job.threads != std::max(event.threads, 1)) mark_sharing();
        job.threads = std::max(event.threads, 1);
        job.started = true;
        job.runs.push_back({event.kind, job.clock});
        break;
    case WorkEvent::Percent: {
        if (job.runs.empty() || event.percent <= 0) break;
        Run& run = job.runs.back();
        const double fraction = std::min(event.percent, 100) / 100.0;
        if (run.first_at < 0) {
            run.first_at = job.clock;
            run.first_fraction = fraction;
        }
        if (fraction > run.last_fraction) {
            run.last_at = job.clock;
            run.last_fraction = fraction;
        }
        break;
    }
    case WorkEvent::End:
        job.ended = true;
        if (!job.runs.empty() && job.runs.back().end < 0) job.runs.back().end = job.clock;
        if (job.started) {
            --running_;
            running_threads_ -= job.threads;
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
    return count > 0 ? ratios / count : usual_ratio(jobs_[except].work);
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

std::vector<double> TimeLeftModel::job_rest(size_t job, double clock, bool& known) const {
    const Job& state = jobs_[job];
    std::vector<double> parts;
    if (state.ended) return parts;
    if (!state.started) {
        parts.push_back(run_to_come(job, state.work.two_passes ? PassKind::First : PassKind::Only));
        if (state.work.two_passes) parts.push_back(run_to_come(job, PassKind::Second));
    } else {
        parts.push_back(running_rest(job, state.runs.back(), clock));
        if (state.work.two_passes && state.runs.back().kind == PassKind::First)
            parts.push_back(run_to_come(job, PassKind::Second));
    }
    for (const double part : parts)
        if (part < 0) known = false;
    return parts;
}

double TimeLeftModel::seconds_left(double now) const {
    struct Slot {
        size_t job;
        std::vector<double> runs;  // clock seconds, the running one's first
        int threads;
        bool goes_on = false;  // its run just ended and the next one begins
    };
    std::vector<Slot> running, waiting;
    bool known = true;
    for (size_t job = 0; job < jobs_.size(); ++job) {
        if (jobs_[job].ended) continue;
        Slot slot{job, job_rest(job, job_clock(job, now), known), jobs_[job].threads};
        (jobs_[job].started ? running : waiting).push_back(std::move(slot));
    }
    if (!known) return -1;
    // The threads the batch gives a run that begins while `others` run and the jobs from `next`
    // on wait.
    const auto threads_then = [&](size_t others, size_t next) {
        return threads_per_run(cores_, std::min(static_cast<size_t>(at_once_), others + 1 + waiting.size() - next));
    };
    // The jobs waiting take the slots in list order as the running ones end; while they run, each
    // gets on at its share of the machine and the speed of its threads.
    double seconds = 0;
    size_t next = 0;
    for (;;) {
        while (running.size() < static_cast<size_t>(at_once_) && next < waiting.size()) {
            Slot slot = std::move(waiting[next]);
            slot.threads = threads_then(running.size(), next + 1);
            ++next;
            running.push_back(std::move(slot));
        }
        if (running.empty()) return seconds;
        int threads = 0;
        for (const Slot& slot : running) threads += slot.threads;
        const double share = share_of_machine(static_cast<int>(running.size()), threads, cores_);
        const auto rate = [&](const Slot& slot) { return share * speed(slot.job, slot.threads); };
        double soonest = -1;
        for (const Slot& slot : running)
            if (const double wall = slot.runs.front() / rate(slot); soonest < 0 || wall < soonest) soonest = wall;
        seconds += soonest;
        for (Slot& slot : running) {
            slot.runs.front() -= soonest * rate(slot);
            slot.goes_on = slot.runs.front() <= 1e-9;
            if (slot.goes_on) slot.runs.erase(slot.runs.begin());
        }
        std::erase_if(running, [](const Slot& slot) { return slot.runs.empty(); });
        // A job's next run takes the threads the batch gives a run then.
        for (Slot& slot : running)
            if (slot.goes_on) slot.threads = threads_then(running.size() - 1, next);
    }
}
