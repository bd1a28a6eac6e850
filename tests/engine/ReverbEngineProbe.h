/*
 * Lets tests read the engine's internal tables, delays and random-walk state, which its audio
 * output shows only indirectly. The getters go through a const reference and return what the
 * engine holds at the time of the call. The one way to change anything is the static run limit,
 * which takes a non-const engine of its own.
 */
#pragma once

#include "engine/ReverbEngine.h"

#include <cmath>
#include <cstdint>
#include <vector>

// Read-only access to the engine's state for the tests.
class ReverbEngineProbe
{
public:
    // Keeps a reference and copies nothing, so the engine must outlive the probe.
    explicit ReverbEngineProbe (const ReverbEngine& e) : engine (e) {}

    double sampleRate() const { return engine.sampleRate; }
    int diffuserLength (int block, int line) const { return engine.diffusers[(size_t) block].getLength (line); }
    int feedbackCapacity (int line) const { return (int) engine.feedbackLines.capacities[line]; }
    float baseDelay (int line) const { return engine.feedbackLines.baseDelay[line]; }
    float wander (int line) const { return engine.feedbackLines.wander[line]; }

    // Gathers one line's coefficients from five arrays, each indexed by line. No filter state
    // comes along, so the result describes the response and not the running filter.
    doza::Biquad dampingShelf (int line) const
    {
        const auto& lines = engine.feedbackLines;
        doza::Biquad shelf;
        shelf.b0 = lines.b0[line];
        shelf.b1 = lines.b1[line];
        shelf.b2 = lines.b2[line];
        shelf.a1 = lines.a1[line];
        shelf.a2 = lines.a2[line];
        return shelf;
    }
    float feedbackGain (int line) const { return engine.feedbackGains[line]; }
    float matrix (int row, int column) const { return engine.feedbackMatrix[row][column]; }
    int tapCapacity() const { return engine.earlyReflections.capacity; }
    float width() const { return engine.width; }
    std::uint64_t walkRandomState() const { return engine.walkRandomState; }
    int walkCounter() const { return engine.walkCounter; }

    // The delays the tap lines read at, after the line's limit.
    float tapDelayLeft (int tap) const { return engine.earlyReflections.limitedDelay (tap); }
    // Left and right taps share one delay index, the right ones following the left: with twelve
    // taps, right tap 3 is index 15. The gains sit in two separate arrays instead.
    float tapDelayRight (int tap) const { return engine.earlyReflections.limitedDelay (EarlyReflectionTaps::numTaps + tap); }
    float tapGainLeft (int tap) const { return engine.earlyReflections.gainLeft[tap]; }
    float tapGainRight (int tap) const { return engine.earlyReflections.gainRight[tap]; }

    // Holds the feedback network to runs of at most `samples` (1: sample by sample).
    static void limitNetworkRuns (ReverbEngine& e, int samples) { e.longestNetworkRun = samples; }

    // Every value the feedback lines hold.
    const std::vector<float>& feedbackContents() const { return engine.feedbackLines.lines.storage; }

private:
    const ReverbEngine& engine;

};
