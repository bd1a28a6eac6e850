#pragma once

#include "engine/ToneStage.h"

// Sets the length of the tone stage's corner crossover for the tests: 0 gives the stage that
// takes a new corner in one sample. The stage's preparation sets the length again.
struct ToneStageProbe
{
    static void setCrossoverLength (ToneStage& stage, int samples)
    {
        stage.cornerCrossoverHoldLength = samples / 4;
        stage.cornerCrossoverHold = 0;
        stage.cornerCrossover.setLength (samples - samples / 4);
        stage.cornerCrossover.snapTo (1.0f);
    }
};
