#include "walk_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qpe::test {
namespace {

// Boxes, too, write a marker with their x and offset.
class ContextFormatter : public MarkingFormatter
{
public:
    Status writeBoxObject(IPageObject* object, Twips xOffset) override
    {
        std::int32_t x = 0, y = 0;
        object->getPosition(&x, &y);
        return writeString(("[box" + std::to_string(x) + "@" + std::to_string(xOffset) + "]").c_str());
    }
};
