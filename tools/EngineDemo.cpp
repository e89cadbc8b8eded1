// Plays an example patch in two engine instances of one process, each with its
// own gain, and reports what each printed and the level of its output.

#include <pd/Instance.h>

#include <cmath>
#include <iomanip>
#include <iostream>
#include <memory>
#include <vector>

namespace
{
    // Both engines print to the same standard output, so the name in front tells their lines
    // apart.
    class PrintingInstance : public pd::Instance
    {
    public:
        explicit PrintingInstance (std::string nameToShow) : name (std::move (nameToShow)) {}

        void receivePrint (const std::string& line) override
        {
            std::cout << "  [" << name << "] " << line << '\n';
        }

    private:
        std::string name;
    };

    constexpr int sampleRate = 48000;
    constexpr int blockSize = 256;
    constexpr double pi = 3.14159265358979323846;

    // Returns the RMS level of the left output channel. 48000 / 256 is cut to 187 blocks, so 47872
    // samples are played, slightly less than a second.
    double playOneSecondOfSine (pd::Instance& engine)
    {
        std::vector<float> left (blockSize), right (blockSize);
        // The same buffers serve as input and output: the engine overwrites the sine with its
        // result, so the sine has to be written again before each block.
        float* channels[] = { left.data(), right.data() };
        double sumOfSquares = 0.0;
        // Runs on across blocks, so the sine has no jump at block borders, and ends as the number
        // of samples to average over.
        long position = 0;

        for (int block = 0; block < sampleRate / blockSize; ++block)
        {
            for (int i = 0; i < blockSize; ++i, ++position)
                left[(size_t) i] = right[(size_t) i] = (float) std::sin (2.0 * pi * 440.0 * (double) position / sampleRate);

            engine.processDsp (blockSize, 2, channels, 2, channels);
            for (int i = 0; i < blockSize; ++i)
                sumOfSquares += (double) left[(size_t) i] * left[(size_t) i];
        }
        return std::sqrt (sumOfSquares / (double) position);
    }
}

int main (int argc, char** argv)
{
    const std::string directory = argc > 1 ? argv[1] : TARVELIN_EXAMPLES_DIR;
    const std::string patch = argc > 2 ? argv[2] : "Gain.pd";
    const float gains[] = { 0.25f, 0.5f };

    std::cout << "Playing " << directory << "/" << patch << " in two engine instances at once\n";
    // Both engines are open and running before either plays, so a gain that leaked from one to the
    // other would show in the levels.
    std::vector<std::unique_ptr<PrintingInstance>> engines;
    for (int i = 0; i < 2; ++i)
    {
        engines.push_back (std::make_unique<PrintingInstance> ("instance " + std::to_string (i + 1)));
        engines.back()->openPatch (directory, patch);
        if (! engines.back()->hasPatch())
        {
            std::cerr << "could not open " << patch << " in " << directory << '\n';
            return 1;
        }
        engines.back()->prepareDsp (2, 2, sampleRate, blockSize);
        engines.back()->startDsp();
        // Sent after openPatch, because a Pd message to a name that has no receiver yet is lost.
        engines.back()->sendFloat ("gain", gains[i]);
    }

    int status = 0;
    for (size_t i = 0; i < engines.size(); ++i)
    {
        const double level = playOneSecondOfSine (*engines[i]);
        engines[i]->dequeuePrints();

        // A sine of amplitude 1 has an RMS of 0.7071, so the gains 0.25 and 0.5 should give 0.1768
        // and 0.3536.
        const double expected = gains[i] / std::sqrt (2.0);
        std::cout << "  [instance " << (i + 1) << "] output RMS " << std::fixed << std::setprecision (4) << level
                  << " (expected " << expected << ")\n";
        // The tolerance is far below the 0.1768 between the two expected levels, so swapped gains
        // fail. The loop goes on after a miss, so both levels are reported.
        if (std::abs (level - expected) > 0.01)
            status = 1;
    }
    return status;
}
