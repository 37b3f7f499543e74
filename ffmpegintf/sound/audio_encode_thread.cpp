/*
 * One AudioEncodeThread encodes one target's sound on a thread of its own. submit queues a
 * reference to each frame, run takes them one at a time, and encode appends the packets they give
 * to packets_, which take_packets hands back; mutex_ guards all of this state. work_ready_ wakes
 * the thread for new frames or for stopping, and work_done_ wakes submitters waiting for room as
 * well as callers waiting for the queue to empty.
 */
#include "sound/audio_encode_thread.h"

#include <algorithm>
#include <utility>

#include "transcode/transcode.h"

namespace {

// Frames of about 20 to 50 ms each: enough to ride out a picture that takes long to encode.
constexpr size_t kMostWaitingFrames = 32;

std::vector<AudioEncodeThread*> running_threads;

}  // namespace

AudioEncodeThread::AudioEncodeThread(OutputFile& output, TargetStream& target)
    : output_(output), target_(target), encoder_(target.enc) {
    // The thread starts in the body, when every member it reads is already constructed.
    thread_ = std::thread([this] { run(); });
    running_threads.push_back(this);
}

AudioEncodeThread::~AudioEncodeThread() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    work_ready_.notify_all();
    // Joined before the object leaves the list, so no packet is added after it is unlisted.
    thread_.join();
    running_threads.erase(std::remove(running_threads.begin(), running_threads.end(), this), running_threads.end());
}

const std::vector<AudioEncodeThread*>& AudioEncodeThread::running() { return running_threads; }

void AudioEncodeThread::submit(const AVFrame* frame) {
    FramePtr reference(av_frame_alloc());
    if (!reference || av_frame_ref(reference.get(), frame) < 0) engine_fatal(1, "Out of memory\n");
    {
        std::unique_lock<std::mutex> lock(mutex_);
        work_done_.wait(lock, [this] { return frames_.size() < kMostWaitingFrames; });
        frames_.push_back(std::move(reference));
    }
    work_ready_.notify_one();
}

std::vector<PacketPtr> AudioEncodeThread::take_packets(bool wait_for_all) {
    std::unique_lock<std::mutex> lock(mutex_);
    // An empty frames_ alone is not enough: run pops a frame before encoding it, and busy_ stays
    // true until its packets are in packets_.
    if (wait_for_all) work_done_.wait(lock, [this] { return frames_.empty() && !busy_; });
    return std::exchange(packets_, {});
}

void AudioEncodeThread::run() {
    for (;;) {
        FramePtr frame;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            work_ready_.wait(lock, [this] { return stopping_ || !frames_.empty(); });
            if (stopping_) return;
            frame = std::move(frames_.front());
            frames_.pop_front();
            busy_ = true;
        }
        encode(frame.get());
        {
            std::lock_guard<std::mutex> lock(mutex_);
            busy_ = false;
        }
        work_done_.notify_all();
    }
}

// What encode_and_write does with a frame, short of writing: the same calls in the same order.
void AudioEncodeThread::encode(const AVFrame* frame) {
    std::vector<PacketPtr> made;
    // One send, then receive until the encoder has no packet ready; a failed send skips the loop.
    for (int result = avcodec_send_frame(encoder_, frame); result >= 0;) {
        PacketPtr packet(av_packet_alloc());
        if (!packet || (result = avcodec_receive_packet(encoder_, packet.get())) < 0) break;
        made.push_back(std::move(packet));
    }
    std::lock_guard<std::mutex> lock(mutex_);
    for (PacketPtr& packet : made) packets_.push_back(std::move(packet));
}
