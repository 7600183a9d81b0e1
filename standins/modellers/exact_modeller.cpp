// The exact modeller: loads one page at a time and hands out its model.

#include "components.h"
#include "objects.h"

#include "foundation/owners.h"

#include <limits>

namespace qpe::modellers {
namespace {

const HRESULT kNoPage = HRESULT_FROM_WIN32(ERROR_INVALID_STATE);

std::vector<char> readFile(const wchar_t* path)
{
    UniqueFile file(
        CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        const DWORD error = GetLastError();
        throw Failure{HRESULT_FROM_WIN32(error),
                      L"the page file cannot be opened (error " + std::to_wstring(error) + L")"};
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size))
        throw Failure{HRESULT_FROM_WIN32(GetLastError())};
    if (size.QuadPart > std::numeric_limits<int32_t>::max())
        throw Failure{HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE)};
    std::vector<char> bytes(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    if (!bytes.empty() &&
        (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) || read != bytes.size()))
        throw Failure{HRESULT_FROM_WIN32(ERROR_READ_FAULT)};
    return bytes;
}

} // namespace

void* ExactModeller::find(REFIID iid)
{
    if (is<IExactModeller>(iid))
        return static_cast<IExactModeller*>(this);
    if (is<IExactModeller2>(iid))
        return static_cast<IExactModeller2*>(this);
    return nullptr;
}

const Page& ExactModeller::loaded() const
{
    if (!page_)
        throw Failure{kNoPage};
    return *page_;
}

// A failed load leaves no page, so that nothing of the previous one is taken for the new one.
HRESULT ExactModeller::loadPageFile(BSTR path)
{
    return modelCall([&] {
        page_.reset();
        if (!path || SysStringLen(path) == 0)
            return E_INVALIDARG;
        const std::vector<char> text = readFile(path);
        page_ = parsePage(text.data(), text.size(), nullptr, scratch_);
        page_->renderSession = renderSession_;
        return S_OK;
    });
}

HRESULT ExactModeller::loadPageFromMemory(const void* data, int32_t* size)
{
    return modelCall([&] {
        page_.reset();
        if (!data || !size)
            return E_POINTER;
        if (*size <= 0)
            throw Failure{E_INVALIDARG, L"the page is empty"};
        size_t consumed = 0;
        page_ = parsePage(static_cast<const char*>(data), static_cast<size_t>(*size), &consumed, scratch_);
        page_->renderSession = renderSession_;
        *size = static_cast<int32_t>(consumed);
        return S_OK;
    });
}

HRESULT ExactModeller::getPageInfo(IPageInfo** info)
{
    return modelCall([&] {
        loaded();
        return create<PageInfoObject>(info, page_);
    });
}

HRESULT ExactModeller::getPageContents(IPageContents** contents)
{
    return modelCall([&] { return create<ContentsObject>(contents, page_, &loaded().contents); });
}

HRESULT ExactModeller::getPageContext(uint32_t* context)
{
    return modelCall([&] { return put(context, loaded().context); });
}

HRESULT ExactModeller::initialize(void*, uint16_t interfaceVersion, uint32_t hostVersion)
{
    return modelCall([&] {
        interfaceVersion_ = interfaceVersion;
        hostVersion_ = hostVersion;
        return S_OK;
    });
}

void* CapabilityProbe::find(REFIID iid)
{
    return is<ICapabilityProbe>(iid) ? static_cast<ICapabilityProbe*>(this) : nullptr;
}

} // namespace qpe::modellers
