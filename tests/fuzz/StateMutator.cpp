/*
 * Changes one fuzz input into another, either with libFuzzer's byte mutations or by editing a
 * parsed XML tree and writing it back behind the input's first byte. mutate chooses the way and
 * falls back on the bytes when readXml yields no tree. Otherwise pickElement finds a place in the
 * tree and mutateElement changes it, with names and values from the two helpers below. These
 * choices draw from one generator seeded in the constructor, so their order is part of the result:
 * an added or moved draw changes what a given seed produces.
 */
#include "StateMutator.h"
#include "FuzzerEntryPoints.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace
{
    const char* const tagNames[] { "TarvelinSettings", "tarvelinsettings", "params", "PARAMS", "patch", "Patch",
                                   "list1", "list2", "x", "Other" };
    const char* const attributePrefixes[] { "param", "float", "string", "atom", "Float" };
    // Numbers at and beyond the edges a reader may trip over: 3e38 still fits a float, 1e300 fits
    // only a double, and "1,5" has a decimal comma.
    const char* const values[] { "0", "0.5", "1", "-1", "2", "1e30", "3e38", "-3.4028235e38", "1e300", "nan", "inf",
                                 "-inf", "", " ", "0x10", "1,5", "foo", "a b", "\xef\xbf\xbd", "&amp;", "999999999999" };

    // The lowest bit of the first byte marks XML form: 0x01 and 0x03 have it, 0x02 does not.
    bool isXmlForm (const uint8_t* data, size_t size)
    {
        return size > 0 && (data[0] & 1) != 0;
    }
}

StateMutator::StateMutator (unsigned int seed)
    : random (seed)
{
}

size_t StateMutator::mutate (uint8_t* data, size_t size, size_t maxSize)
{
    // maxSize > 1 leaves room for the marker byte and some text, and keeps maxSize - 1 below from
    // reaching zero.
    auto xml = pick (2) == 0 && maxSize > 1 && isXmlForm (data, size) ? readXml (data + 1, size - 1) : nullptr;

    if (xml == nullptr)
        return LLVMFuzzerMutate (data, size, maxSize);

    // One to three rounds. The element is picked afresh in each, so a later round can change what
    // an earlier one added.
    for (int changes = 1 + pick (3); --changes >= 0;)
        mutateElement (pickElement (*xml));

    // Not singleLine: JUCE then writes a null line end after a text element.
    const auto text = xml->toString (juce::XmlElement::TextFormat().withoutHeader());
    const auto* bytes = text.toRawUTF8();
    // Text that doesn't fit is cut, even in the middle of a tag: with a maxSize of 100, at most 99
    // bytes follow the marker. Byte 0 is left alone, so the result is still in XML form.
    const auto length = std::min (std::strlen (bytes), maxSize - 1);
    std::memcpy (data + 1, bytes, length);
    return length + 1;
}

// Only texts that JUCE's reader handles safely: valid UTF-8 without entities
// or processing instructions after the declaration (the plug-in mends the
// others before reading them).
std::unique_ptr<juce::XmlElement> StateMutator::readXml (const uint8_t* data, size_t size) const
{
    const std::string_view text (reinterpret_cast<const char*> (data), size);

    // The length 2 keeps the null character in the set; read as a C string, the literal would end
    // before it.
    if (text.find_first_of (std::string_view ("\0&", 2)) != std::string_view::npos
        || text.find ("<?", 1) != std::string_view::npos
        || ! juce::CharPointer_UTF8::isValidString (text.data(), (int) text.size()))
        return nullptr;

    // Malformed text gives null here, which sends mutate to the byte mutations.
    return juce::parseXML (juce::String::fromUTF8 (text.data(), (int) text.size()));
}

void StateMutator::mutateElement (juce::XmlElement& element)
{
    switch (pick (6))
    {
        case 0:  element.setAttribute (pickAttributeName (element), pickValue()); break;
        case 1:  element.removeAttribute (pickAttributeName (element)); break;
        case 2:  element.setTagName (tagNames[pick ((int) std::size (tagNames))]); break;
        case 3:  element.createNewChildElement (tagNames[pick ((int) std::size (tagNames))])
                        ->setAttribute (pickAttributeName (element), pickValue()); break;
        // Copies a child. Without children, max makes this pick (1), which is 0, and
        // getChildElement (0) returns null, so nothing happens; pick (0) would divide by zero.
        case 4:  if (auto* child = element.getChildElement (pick (std::max (1, element.getNumChildElements()))))
                     element.addChildElement (new juce::XmlElement (*child));
                 break;
        default: if (auto* child = element.getChildElement (pick (std::max (1, element.getNumChildElements()))))
                     element.removeChildElement (child, true);
                 break;
    }
}

juce::XmlElement& StateMutator::pickElement (juce::XmlElement& root)
{
    auto* element = &root;

    // Goes one level down with a chance of one half. In a chain of three elements the root is
    // picked half the time, the other two a quarter each.
    while (element->getNumChildElements() > 0 && pick (2) == 0)
        element = element->getChildElement (pick (element->getNumChildElements()));

    return *element;
}

// An attribute the element has, or one that a state could have.
juce::String StateMutator::pickAttributeName (const juce::XmlElement& element)
{
    if (element.getNumAttributes() > 0 && pick (2) == 0)
        return element.getAttributeName (pick (element.getNumAttributes()));

    // Numbers run from 1 to 8, so the names go from "param1" to "Float8".
    return attributePrefixes[pick ((int) std::size (attributePrefixes))] + juce::String (1 + pick (8));
}

juce::String StateMutator::pickValue()
{
    // A quarter of the values are numbers between -1 and 3: a draw at half the generator's maximum
    // gives 0.5 * 4 - 1 = 1.
    if (pick (4) == 0)
        return juce::String ((double) random() / (double) random.max() * 4.0 - 1.0, 20);

    return juce::String::fromUTF8 (values[pick ((int) std::size (values))]);
}

// Returns 0 to count - 1; count must be above 0.
int StateMutator::pick (int count)
{
    return (int) (random() % (unsigned int) count);
}
