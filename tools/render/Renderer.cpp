#include "Renderer.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// Splits a block of interleaved source frames over the plug-in's inputs.
void feedInputs(const float* interleaved, std::int32_t sourceChannels, std::int64_t frames,
                vsthost::AudioBuffer& inputs) {
    const std::int32_t pluginInputs = inputs.numChannels();
    for (std::int32_t input = 0; input < pluginInputs; ++input) {
        float* channel = inputs.channel(input);
        for (std::int64_t frame = 0; frame < frames; ++frame) {
            const float* sourceFrame = interleaved + frame * sourceChannels;
            if (pluginInputs == 1 && sourceChannels > 1) {
                float sum = 0.0f;
                for (std::int32_t c = 0; c < sourceChannels; ++c) sum += sourceFrame[c];
                channel[frame] = sum / static_cast<float>(sourceChannels);
            } else if (input < sourceChannels) {
                channel[frame] = sourceFrame[input];
            } else {
                channel[frame] = sourceChannels == 1 ? sourceFrame[0] : 0.0f;
            }
        }
    }
}

void interleave(const vsthost::AudioBuffer& outputs, std::int64_t from, std::int64_t to, float* interleaved) {
    const std::int32_t channels = outputs.numChannels();
    for (std::int64_t frame = from; frame < to; ++frame)
        for (std::int32_t c = 0; c < channels; ++c) *interleaved++ = outputs.channel(c)[frame];
}

}  // namespace

RenderResult render(vsthost::Effect& effect, AudioSource& source, SoundFileWriter& sink,
                    const RenderSettings& settings, const BlockObserver& onBlock,
                    const std::atomic<bool>& stopRequested) {
    const auto started = std::chrono::steady_clock::now();
    const std::int32_t block = settings.blockSize;
    const auto blockFrames = static_cast<std::size_t>(block);
    const std::int32_t sourceChannels = source.channels();

    vsthost::AudioBuffer inputs(effect.numInputs(), blockFrames);
    vsthost::AudioBuffer outputs(effect.numOutputs(), blockFrames);
    std::vector<float> sourceFrames(blockFrames * static_cast<std::size_t>(sourceChannels));
    std::vector<float> outputFrames(blockFrames * static_cast<std::size_t>(effect.numOutputs()));

    effect.setSampleRate(static_cast<float>(source.sampleRate()));
    effect.setBlockSize(block);
    effect.timeInfo().flags |= kVstTransportPlaying;
    effect.mainsChanged(true);
    effect.dispatch(effStartProcess);

    const std::int64_t latency = settings.compensateLatency ? std::max(0, effect.record().initialDelay) : 0;
    std::int64_t framesToDrop = latency;
    std::int64_t silenceToFeed = latency;
    std::int64_t sourceFramesDone = 0;
    bool sourceEnded = false;
    RenderResult result;

    for (;;) {
        if (stopRequested.load(std::memory_order_relaxed)) {
            throw Interrupted();
        }
        std::int64_t fromSource = 0;
        if (!sourceEnded) {
            fromSource = source.read(sourceFrames.data(), block);
            sourceEnded = fromSource < block;
        }
        std::int64_t silence = 0;
        if (sourceEnded) {
            silence = std::min<std::int64_t>(block - fromSource, silenceToFeed);
            silenceToFeed -= silence;
        }
        const std::int64_t frames = fromSource + silence;
        if (frames == 0) break;

        std::fill(sourceFrames.begin() + static_cast<std::ptrdiff_t>(fromSource * sourceChannels),
                  sourceFrames.begin() + static_cast<std::ptrdiff_t>(frames * sourceChannels), 0.0f);
        feedInputs(sourceFrames.data(), sourceChannels, frames, inputs);
        result.input.add(sourceFrames.data(), static_cast<std::size_t>(fromSource * sourceChannels));

        effect.processReplacing(inputs.pointers(), outputs.pointers(), static_cast<std::int32_t>(frames));

        const std::int64_t dropped = std::min(framesToDrop, frames);
        framesToDrop -= dropped;
        interleave(outputs, dropped, frames, outputFrames.data());
        const std::size_t written = static_cast<std::size_t>((frames - dropped) * effect.numOutputs());
        sink.write(outputFrames.data(), frames - dropped);
        result.output.add(outputFrames.data(), written);
        result.frames += frames - dropped;

        sourceFramesDone += fromSource;
        if (onBlock) onBlock(sourceFramesDone);
    }

    effect.dispatch(effStopProcess);
    effect.mainsChanged(false);
    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
}
