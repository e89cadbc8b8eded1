#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>
#include <numeric>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/** The levels of the plug-in's console, from most to least severe. */
struct TarvelinConsoleLevel
{
    enum : uint64_t { fatal, error, normal, all, numLevels };

    static constexpr std::array<const char*, numLevels> names { "Fatal", "Error", "Normal", "All" };
};

/*  A bounded log of levelled messages, written and read from several threads.

    A message is visible at a level when its own level is that one or a more
    severe (lower) one; the readers count and index messages among those
    visible at the level they ask for. Once the log is full, new messages are
    dropped until some are removed.
*/
template <size_t NumLevels>
class TarvelinConsole
{
public:
    struct Message
    {
        uint64_t level = 0;
        std::string text;
    };

    static constexpr size_t maximumNumberOfMessages = 512;

    TarvelinConsole()  { messages.reserve (maximumNumberOfMessages); }

    void addMessage (uint64_t level, std::string text)
    {
        const std::lock_guard<std::mutex> lock (mutex);

        if (level >= NumLevels || messages.size() >= maximumNumberOfMessages)
            return;

        ++counts[level];
        messages.push_back ({ level, std::move (text) });
    }

    uint64_t getNumberOfMessages (uint64_t level) const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        const auto lastLevel = std::min<uint64_t> (level, NumLevels - 1);
        return std::accumulate (counts.begin(), counts.begin() + (std::ptrdiff_t) lastLevel + 1, uint64_t { 0 });
    }

    /** Returns a copy of the n-th message visible at the level, or (0, "") when there is none. */
    Message getMessage (uint64_t level, uint64_t n) const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        const auto index = indexOfVisible (level, n);
        return index < messages.size() ? messages[index] : Message {};
    }

    /** Removes the n-th message visible at the level, if there is one. */
    void removeMessage (uint64_t level, uint64_t n)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        const auto index = indexOfVisible (level, n);

        if (index == messages.size())
            return;

        --counts[messages[index].level];
        messages.erase (messages.begin() + (std::ptrdiff_t) index);
    }

    /** Files a line printed by the patch under the level its prefix stands for. */
    void addPrintedLine (const std::string& line)
    {
        static_assert (NumLevels == TarvelinConsoleLevel::numLevels, "printed lines are filed into the named levels");

        if (line.empty())
            return;

        if (startsWith (line, "error:"))
            addMessage (TarvelinConsoleLevel::error, textAfter (line, 7));
        else if (const auto level = levelOfEngineTag (line); level != noTag)
            addMessage (level, textAfter (line, 12));
        else if (startsWith (line, "tried") || startsWith (line, "input channels ="))
            addMessage (TarvelinConsoleLevel::all, line);
        else
            addMessage (TarvelinConsoleLevel::normal, line);
    }

private:
    static constexpr uint64_t noTag = TarvelinConsoleLevel::numLevels;

    static bool startsWith (const std::string& line, std::string_view prefix)
    {
        return line.compare (0, prefix.size(), prefix) == 0;
    }

    // A prefix the engine adds loses the blank after it too.
    static std::string textAfter (const std::string& line, size_t prefixLength)
    {
        return line.substr (std::min (line.size(), prefixLength));
    }

    /*  The engine tags what it logs with its own level, from "verbose(0): " to
        "verbose(4): ": 0 and 1 are failures, 2 ordinary posts, 3 and 4 details
        such as the places searched for an object.
    */
    static uint64_t levelOfEngineTag (const std::string& line)
    {
        static constexpr uint64_t levels[] { TarvelinConsoleLevel::error, TarvelinConsoleLevel::error,
                                             TarvelinConsoleLevel::normal,
                                             TarvelinConsoleLevel::all, TarvelinConsoleLevel::all };

        if (! startsWith (line, "verbose(") || line.size() < 11 || line.compare (9, 2, "):") != 0
             || line[8] < '0' || line[8] > '4')
            return noTag;

        return levels[line[8] - '0'];
    }

    // Index of the n-th message visible at the level; messages.size() when there is none.
    size_t indexOfVisible (uint64_t level, uint64_t n) const noexcept
    {
        for (size_t i = 0; i < messages.size(); ++i)
            if (messages[i].level <= level && n-- == 0)
                return i;

        return messages.size();
    }

    mutable std::mutex mutex;
    std::array<uint64_t, NumLevels> counts {};
    std::vector<Message> messages;

    TarvelinConsole (const TarvelinConsole&) = delete;
    TarvelinConsole& operator= (const TarvelinConsole&) = delete;
};

namespace tarvelin
{
    /** The plug-in's console, with its named levels. */
    using Console = TarvelinConsole<TarvelinConsoleLevel::numLevels>;
}
