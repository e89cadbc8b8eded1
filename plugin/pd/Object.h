#pragma once

#include "Patch.h"

#include <string>
#include <utility>

namespace pd
{

/*  A handle on one object of the open patch. Like the Patch it came from, it
    owns nothing and reads the engine's structures, locked, on every call.
*/
class Object
{
public:
    Object (t_object* object, const Patch& patch) noexcept;
    virtual ~Object() = default;

    Object (const Object&) = default;
    Object& operator= (const Object&) = default;

    /** The name of the object's class; empty for a null object. */
    std::string getClassName() const;

    /** The engine's rectangle of the object, placed relative to the patch's
        graph-on-parent origin less one pixel; empty when its class has none.
    */
    virtual juce::Rectangle<int> getBounds() const;

    /** Whether both handles are on the same object of the engine. */
    bool refersTo (const Object& other) const noexcept  { return engineObject == other.engineObject; }

protected:
    t_object* getObject() const noexcept    { return engineObject; }
    t_canvas* getCanvas() const noexcept    { return patch.canvas; }
    Instance& getOwner() const noexcept     { return *patch.owner; }
    uint32_t getGeneration() const noexcept { return patch.generation; }

    // A null object, like a missing canvas, is never read: the fallback answers.
    template <typename Result, typename Read>
    Result readOr (Result fallback, Read&& readFields) const
    {
        if (engineObject == nullptr)
            return fallback;

        return patch.readOr (std::move (fallback), std::forward<Read> (readFields));
    }

private:
    t_object* engineObject;
    Patch patch;
};

} // namespace pd
