#pragma once

namespace pd
{

/*  Told by the engine just before each tick of a block runs, on the thread
    that runs it, with the engine instance current and its lock free: what is
    sent from here reaches the patch at the tick's logical time.
*/
class TickListener
{
public:
    virtual ~TickListener() = default;

    /** firstSample: the tick's first input sample, counted from the host
        block's first sample; negative for a tick that began in an earlier block.
    */
    virtual void tickStarts (int firstSample) noexcept = 0;
};

} // namespace pd
