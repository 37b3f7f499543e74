// Sound encoding on a thread of its own, for runs that may use more than one core. The sound
// encoders of this library generation work on one core only and can take as long as the whole
// picture path, which meanwhile goes on. Packets still reach the muxer in the order a single
// thread gives them: every write to an output first writes what the sound encoders made of the
// frames handed to them before it (write_pending_audio), so the file is the same byte for byte.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "owners.h"

struct OutputFile;
struct TargetStream;

class AudioEncodeThread {
public:
    // Encodes for `target`, whose packets go to `output`. Lives no longer than either. Throws
    // std::system_error when the system has no thread to give.
    AudioEncodeThread(OutputFile& output, TargetStream& target);
    ~AudioEncodeThread();
    AudioEncodeThread(const AudioEncodeThread&) = delete;
    AudioEncodeThread& operator=(const AudioEncodeThread&) = delete;

    // Hands a reference to `frame` to the encoder; waits while the thread is far behind, so
    // that the frames waiting never hold more than a fraction of a second of sound.
    void submit(const AVFrame* frame);

    // The encoder's packets in the order it gave them: of every frame handed over (waiting for
    // the thread to finish them), or of the frames encoded so far (at once). The sound path
    // leaves an encoder's refusal of a frame unanswered on one thread as well; so does this.
    std::vector<PacketPtr> take_packets(bool wait_for_all);

    OutputFile& output() const { return output_; }
    TargetStream& target() const { return target_; }

    // The threads of the running conversion, in the order they started.
    static const std::vector<AudioEncodeThread*>& running();

private:
    void run();
    void encode(const AVFrame* frame);

    OutputFile& output_;
    TargetStream& target_;
    AVCodecContext* encoder_;
    std::mutex mutex_;
    std::condition_variable work_ready_;
    std::condition_variable work_done_;
    std::deque<FramePtr> frames_;
    std::vector<PacketPtr> packets_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};
