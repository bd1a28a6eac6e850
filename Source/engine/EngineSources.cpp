// Placeholder translation unit until the engine classes land.
#include "engine/Biquad.h"
#include "engine/Smoothing.h"
