#pragma once
// A formatter ready to write one object's words, the page model's objects to give it, and the body it wrote read
// back.

#include "exact_fixtures.h"

#include "foundation/owners.h"

#include <qpe/ids.h>
#include <qpe/pagemodel.h>

#include <gtest/gtest.h>
#include <wrl/client.h>

#include <stdexcept>
#include <string>

namespace qpe::test {

// One page loaded into the exact modeller, and the objects of its areas and its drawings.
class LoadedPage
{
public:
    explicit LoadedPage(const std::string& json)
    {
        if (FAILED(CoCreateInstance(CLSID_ExactModeller, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&modeller_))))
            throw std::runtime_error("no exact modeller");
        auto size = static_cast<std::int32_t>(json.size());
        if (FAILED(modeller_->loadPageFromMemory(json.data(), &size)))
            throw std::runtime_error("page refused: " + json);
        if (FAILED(modeller_->getPageContents(&contents_)) || !contents_)
            throw std::runtime_error("no page contents");
    }

    Microsoft::WRL::ComPtr<IPageObject> object(std::uint32_t index = 0, std::uint32_t area = 0) const
    {
        Microsoft::WRL::ComPtr<IPageArea> pageArea;
        Microsoft::WRL::ComPtr<IPageObject> found;
        if (FAILED(contents_->getArea(area, &pageArea)) || FAILED(pageArea->getObject(index, &found)) || !found)
            throw std::runtime_error("no such object");
        return found;
    }

    template <typename T>
    Microsoft::WRL::ComPtr<T> as(std::uint32_t index = 0) const
    {
        Microsoft::WRL::ComPtr<T> view;
        if (FAILED(object(index).As(&view)))
            throw std::runtime_error("the object does not offer that interface");
        return view;
    }

private:
    Microsoft::WRL::ComPtr<IExactModeller> modeller_;
    Microsoft::WRL::ComPtr<IPageContents> contents_;
};

// A run in Arial of 10 points, colour 1, as the run writer writes it, ending its paragraph or not.
inline std::string run(const std::string& text, bool endsParagraph = true)
{
    return "{\\ltrch\\f0 \\kerning2 \\dbch \\af0 \\hich \\af0 \\loch \\af0 \\b0\\i0\\ul0\\strike0\\fs19 \\cf1 " + text +
           (endsParagraph ? "\\par}" : "}");
}

// One shape property as the shape writers write it.
inline std::string prop(const std::string& name, const std::string& value)
{
    return "{\\sp{\\sn " + name + "}{\\sv " + value + "}}";
}

// A page of the default letter size and margins whose one body area holds the given objects.
inline std::string pageWith(const std::string& objects)
{
    return R"({"areas": [{"rect": [0, 0, 12240, 15840], "objects": [)" + objects + "]}]}";
}

class WriterTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(out.initialize(), Status::ok); }

    ComInit com;
    RegistrySandbox registry;
    ProbeFormatter out;
};

} // namespace qpe::test
