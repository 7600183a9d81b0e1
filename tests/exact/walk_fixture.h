#pragma once
// Pages walked by a formatter whose fields write markers, read back node by node.

#include "exact_fixtures.h"

#include "foundation/owners.h"

#include <qpe/ids.h>

#include <gtest/gtest.h>
#include <wrl/client.h>

#include <string>
#include <vector>

namespace qpe::test {

using Microsoft::WRL::ComPtr;

// Fields and runs write a marker with their x and horizontal-page offset, so that the walk can be seen on its own.
// A run of x 666 fails after opening two groups.
class MarkingFormatter : public ProbeFormatter
{
public:
    Status writeFieldObject(IPageObject* object, Twips xOffset) override
    {
        std::int32_t x = 0, y = 0;
        object->getPosition(&x, &y);
        return writeString(("[F" + std::to_string(x) + "@" + std::to_string(xOffset) + "]").c_str());
    }
    Status writeSingleRunObject(IPageObject*, Twips) override
    {
        writeString("{\\field{\\fldrslt ");
        return Status::notAvailable;
    }
    Status writeBoxObject(IPageObject*, Twips) override { return writeString("[box]"); }
    Status writeLineObject(IPageObject*, Twips) override { return writeString("[line]"); }
};

inline std::string field(int x)
{
    return R"({"kind": "field", "rect": [)" + std::to_string(x) + ", 100, 500, 200]}";
}

// A letter-size page, its one area with background and objects.
inline std::string page(const std::string& objects, const std::string& extra = "", int areaX = 0, int areaWidth = 12240)
{
    return R"({"size": [12240, 15840], "margins": [720, 720, 720, 720])" + extra + R"(, "areas": [{"rect": [)" +
           std::to_string(areaX) + ", 0, " + std::to_string(areaWidth) +
           R"(, 400], "background": "#FF0000", "objects": [)" + objects + "]}]}";
}

inline std::string background(int x, int width)
{
    return "{\\shp{\\*\\shpinst\\shpleft" + std::to_string(x) + "\\shptop0\\shpright" + std::to_string(x + width) +
           "\\shpbottom400\\shpfhdr0\\shpbxpage\\shpbypage\\shpwr3\\shpwrk0\\shpfblwtxt1"
           "{\\sp{\\sn shapeType}{\\sv 1}}{\\sp{\\sn fBehindDocument}{\\sv 1}}{\\sp{\\sn fLine}{\\sv 0}}"
           "{\\sp{\\sn fillColor}{\\sv 255}}{\\sp{\\sn fFilled}{\\sv 1}}}}";
}

class WalkTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_HRESULT_SUCCEEDED(
            CoCreateInstance(CLSID_ExactModeller, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&modeller)));
        ASSERT_EQ(f.initialize(), Status::ok);
        f.setExactModeller(modeller.Get());
        f.setDocumentPageSize(15840, 12240);
        f.setDocumentMargins(720, 720, 720, 720);
    }

    Status format(const std::string& json)
    {
        auto size = static_cast<std::int32_t>(json.size());
        if (FAILED(modeller->loadPageFromMemory(json.data(), &size)))
            return Status::failed;
        const Status s = f.formatPage(first);
        first = false;
        return s;
    }

    // The bytes of every node, column by column, each column from its page node down.
    std::vector<std::vector<std::string>> nodes()
    {
        f.flushBuffer();
        if (SpoolNode* current = f.getSpool().currentNode())
            current->close();
        std::vector<std::vector<std::string>> columns;
        for (SpoolNode* page = f.getSpool().head(); page; page = page->right()) {
            columns.emplace_back();
            for (SpoolNode* node = page; node; node = node->down())
                columns.back().push_back(node->created() ? readFile(node->path()) : "");
        }
        return columns;
    }

    ComInit com;
    RegistrySandbox registry;
    ComPtr<IExactModeller> modeller;
    MarkingFormatter f;
    bool first = true;
};

} // namespace qpe::test
