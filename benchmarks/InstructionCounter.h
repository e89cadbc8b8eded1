#pragma once

#include <functional>
#include <string>

/*  Counts the instructions a piece of work executes, when the program runs
    under valgrind --tool=callgrind --collect-atstart=no
    --callgrind-out-file=BASE: each count is a dump (BASE.1, BASE.2, ...)
    that is read back at once. Counts do not suffer from the machine's load.
*/
class InstructionCounter
{
public:
    explicit InstructionCounter (std::string outputBase);

    /** Where callgrind writes: TARVELIN_CALLGRIND_OUT when set (give callgrind
        the same --callgrind-out-file), otherwise its default for this process.
    */
    static std::string getOutputBase();

    /** True when running under valgrind. */
    static bool isAvailable();

    /** The instructions the work executed, or a negative number when the dump can't be read. */
    double count (const std::string& name, const std::function<void()>& work);

private:
    std::string outputBase;
    int numDumps = 0;
};
