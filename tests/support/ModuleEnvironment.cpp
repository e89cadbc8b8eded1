// JUCE's message manager and hosting need their runtime once per test program.

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{
    class JuceRuntime  : public testing::Environment
    {
    public:
        void SetUp() override     { runtime = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
        void TearDown() override  { runtime.reset(); }

    private:
        std::unique_ptr<juce::ScopedJuceInitialiser_GUI> runtime;
    };

    // GoogleTest owns its environments.
    const auto* const juceRuntime = testing::AddGlobalTestEnvironment (new JuceRuntime());
}
