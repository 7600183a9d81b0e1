#pragma once
// Helpers of the stand-ins' tests: loading pages, reading the page and line models, and walks that call every
// getter so that a failing call can be made to happen anywhere.

#include "testhooks.h"

#include <qpe/linemodel.h>

#include <gtest/gtest.h>
#include <wrl/client.h>

#include <string>
#include <vector>

namespace qpe::test {

using Microsoft::WRL::ComPtr;

struct HrFailure
{
    HRESULT code;
};

// Throws HrFailure for a failed call; the walks catch it.
inline void hr(HRESULT result)
{
    if (FAILED(result))
        throw HrFailure{result};
}

std::wstring samplePath(const wchar_t* report, int page);
std::string readFile(const std::wstring& path);

ComPtr<IExactModeller2> newExactModeller();
ComPtr<ILineModeller> newLineModeller();
// Loads a page from memory; fails the test when the page is refused.
ComPtr<IExactModeller2> loadPage(const std::string& json);
ComPtr<IExactModeller2> loadSample(const wchar_t* report, int page);
HRESULT tryLoad(IExactModeller2* modeller, const std::string& json);

ComPtr<IPageContents> contentsOf(IExactModeller2* modeller);
std::vector<ComPtr<IPageArea>> areasOf(IPageContents* contents);
std::vector<ComPtr<IPageObject>> objectsOf(IPageArea* area);
uint32_t kindOf(IPageObject* object);
std::wstring textOf(IPageRun* run);
// The text of a field's, a single-run object's or a text object's runs.
std::wstring textOf(IPageObject* object);

template <typename Interface>
ComPtr<Interface> as(IUnknown* object)
{
    ComPtr<Interface> result;
    EXPECT_HRESULT_SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&result)));
    return result;
}

// Calls every getter of the page model; the first failure is the result.
HRESULT walkPageModel(IExactModeller2* modeller);

// Builds the line model and calls every getter of it; the first failure is the result.
HRESULT walkLineModel(ILineModeller* lineModeller, IExactModeller2* modeller);

// One line of a line-model area: its height, background, and the text of each element ("[picture]" for one).
struct LineSummary
{
    int32_t height;
    COLORREF background;
    std::vector<std::wstring> elements;
};
std::vector<LineSummary> summarize(ILineArea* area);

// Every test ends with no model object alive and nothing failing or withheld.
class StandinTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_HRESULT_SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
        ModellerTestHooks::get().reset();
    }
    void TearDown() override
    {
        ModellerTestHooks::get().reset();
        EXPECT_EQ(ModellerTestHooks::get().liveObjects(), 0);
        CoUninitialize();
    }
    const ModellerTestHooks& hooks() const { return ModellerTestHooks::get(); }
};

} // namespace qpe::test
