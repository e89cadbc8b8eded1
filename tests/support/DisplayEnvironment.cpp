#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <optional>

#include <X11/Xlib.h>

/*  Opens JUCE's display once for the whole program, and fails every case when
    there is none. JUCE prepares Xlib only for its own applications: on a bare
    display server the first window would otherwise die of an X error (BadAtom)
    that Xlib's default handler turns into an exit.
*/
namespace
{
    int ignoreXError (Display*, XErrorEvent*)
    {
        return 0;
    }

    class DisplayEnvironment : public testing::Environment
    {
    public:
        void SetUp() override
        {
            ASSERT_NE (XInitThreads(), 0);
            XSetErrorHandler (ignoreXError);
            gui.emplace();

            // Without a display JUCE runs headless and windows fail in ways
            // that look like faults of the code under test.
            ASSERT_NE (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr)
                << "no display: run the program with tools/with-own-display.sh";
        }

        void TearDown() override
        {
            gui.reset();
        }

    private:
        std::optional<juce::ScopedJuceInitialiser_GUI> gui;
    };

    [[maybe_unused]] testing::Environment* const environment = testing::AddGlobalTestEnvironment (new DisplayEnvironment);
}
