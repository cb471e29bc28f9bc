// Dropouts of a recorded test signal: short dips of its level below the level
// around them.
//
// Dips are found on one envelope and measured on another, so that a tone the
// tape's random treble level wobble does not reach (a low tone) can find them
// while a high tone recorded at the same time gives their depth. A dip starts
// where the finding envelope falls `startDb` under its running median over
// +-150 ms and ends where it is back within `endDb`. Its depth is the deepest
// point of the measuring envelope below the straight line (in dB) between that
// envelope's levels at the two ends of the dip, which follows any slow wander.
#pragma once

#include <vector>

namespace measure {

struct Dropout {
    double startSeconds = 0.0;
    double lengthSeconds = 0.0;
    double depthDb = 0.0;  // positive: dB below the surrounding level
};

struct DropoutThresholds {
    double startDb = 0.15;
    double endDb = 0.05;
    double medianHalfSpanSeconds = 0.15;
};

// Both envelopes are sampled at `rate` (as demodulateTone gives them) and have the same length.
std::vector<Dropout> findDropouts(const std::vector<double>& findingEnvelope,
                                  const std::vector<double>& measuringEnvelope, double rate,
                                  const DropoutThresholds& thresholds = {});

}  // namespace measure
