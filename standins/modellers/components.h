#pragma once
// The three components of the server.

#include "com.h"
#include "page.h"

#include <qpe/linemodel.h>
#include <qpe/probe.h>

#include <array>
#include <memory>
#include <vector>

namespace qpe::modellers {

class ExactModeller final : public ComObject<IExactModeller2>
{
public:
    HRESULT STDMETHODCALLTYPE loadPageFile(BSTR path) override;
    HRESULT STDMETHODCALLTYPE reserved5() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE reserved6() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE getPageInfo(IPageInfo** info) override;
    HRESULT STDMETHODCALLTYPE getPageContents(IPageContents** contents) override;
    HRESULT STDMETHODCALLTYPE loadPageFromMemory(const void* data, int32_t* size) override;
    HRESULT STDMETHODCALLTYPE reserved10() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE reserved11() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE getPageContext(uint32_t* context) override;
    HRESULT STDMETHODCALLTYPE initialize(void* reserved, uint16_t interfaceVersion, uint32_t hostVersion) override;

private:
    void* find(REFIID iid) override;
    const Page& loaded() const;

    PagePtr page_;
    std::vector<char> scratch_;
    std::shared_ptr<RenderSession> renderSession_ = std::make_shared<RenderSession>();
    uint16_t interfaceVersion_ = 0;
    uint32_t hostVersion_ = 0;
};

struct LineModel;

class LineModeller final : public ComObject<ILineModeller>
{
public:
    HRESULT STDMETHODCALLTYPE configure(const uint32_t* settings, uint32_t* level) override;
    HRESULT STDMETHODCALLTYPE reserved5() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE reserved6() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE buildLineModel(IExactModeller2* modeller, uint32_t mode,
                                             uint32_t* pageAreaFlags) override;
    HRESULT STDMETHODCALLTYPE getBodyArea(ILineArea** area) override;
    HRESULT STDMETHODCALLTYPE getArea(uint32_t kind, ILineArea** area) override;

private:
    void* find(REFIID iid) override;

    std::array<uint32_t, QPE_LINE_MODEL_SETTING_COUNT> settings_{};
    uint32_t level_ = 0;
    std::shared_ptr<const LineModel> model_;
};

class CapabilityProbe final : public ComObject<ICapabilityProbe>
{
private:
    void* find(REFIID iid) override;
};

} // namespace qpe::modellers
