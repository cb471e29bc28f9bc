#pragma once

#include <algorithm>
#include <cstring>

// One channel's recent samples in time order: the kKeep samples before the
// current block, then the block (at most kMaxBlock samples). A filter reads the
// taps of every output of the block forwards from one array, with no wrap, so
// it can compute neighbouring outputs side by side in vector lanes. Blocks are
// appended; the kept samples move back to the front only when the next block
// would not fit, once in every few dozen blocks.
template <int kKeep, int kMaxBlock>
class BlockHistory {
public:
    // Where the current block's samples go; block()[-kKeep .. -1] are the kept
    // ones. Room for kMaxBlock samples, whatever the block's length.
    float* block() { return data_ + start_ + kKeep; }
    const float* block() const { return data_ + start_ + kKeep; }

    // The first `count` samples of the block become history.
    void advance(int count)
    {
        start_ += count;
        if (start_ + kKeep + kMaxBlock > kLength) {
            std::memmove(data_, data_ + start_, sizeof(float) * kKeep);
            start_ = 0;
        }
    }

    void clear()
    {
        std::fill(data_, data_ + kLength, 0.0f);
        start_ = 0;
    }

private:
    static constexpr int kLength = kKeep + 32 * kMaxBlock;

    float data_[kLength] = {};
    int start_ = 0;  // data_[start_] is the oldest kept sample
};
