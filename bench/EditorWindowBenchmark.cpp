// The CPU an open editor takes while nobody touches it, per second of wall time: the built module
// loaded by the VST 3 test host, its editor in a real window on the X display (run under
// xvfb-run). Argument 0: silence, the glow settled after its opening pulse; 1: audio playing,
// the glow breathing and the window around the body repainting at 30 Hz; 2: no editor at all,
// the host's own share, for reference.
#include "../tests/MessageLoop.h"
#include "../tests/vst3/LenientXErrors.h"
#include "../tests/vst3/Vst3Module.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace
{
double processCpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return (double) usage.ru_utime.tv_sec + (double) usage.ru_stime.tv_sec
         + ((double) usage.ru_utime.tv_usec + (double) usage.ru_stime.tv_usec) * 1.0e-6;
}

} // namespace

static void BM_EditorIdleCpuShare (benchmark::State& state)
{
    installLenientXErrorHandler();
    juce::ScopedJuceInitialiser_GUI juce;
    auto instance = doza::test::Vst3Host::createInstance();

    if (instance == nullptr)
    {
        state.SkipWithError ("the module did not load");
        return;
    }

    instance->prepareToPlay (48000.0, 512);

    if (state.range (0) == 1)
        doza::test::playNoise (*instance); // the instance then reports signal: the glow breathes
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    if (state.range (0) != 2)
    {
        editor.reset (instance->createEditorIfNeeded());
        editor->addToDesktop (0);
        editor->setVisible (true);
    }

    messageLoop::runRestingFor (3000); // past the opening pulse

    double share = 0.0;

    for (auto _ : state)
    {
        const auto cpuBefore = processCpuSeconds();
        const auto wallBefore = juce::Time::getMillisecondCounterHiRes();
        messageLoop::runRestingFor (3000);
        share = (processCpuSeconds() - cpuBefore) / ((juce::Time::getMillisecondCounterHiRes() - wallBefore) * 1.0e-3);
    }

    state.counters["cpu_share_percent"] = share * 100.0;

    if (editor != nullptr)
        editor->removeFromDesktop();

    messageLoop::runFor (300);
    editor.reset();
    messageLoop::runFor (100);
    instance->releaseResources();
}
BENCHMARK (BM_EditorIdleCpuShare)->Arg (0)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond)->Iterations (2)->UseRealTime();
