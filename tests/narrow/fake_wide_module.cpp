#include "fake_wide_module.h"

#include <qpe/records.h>

namespace qpe::test {

FakeWideModule& fakeModule()
{
    static FakeWideModule module;
    return module;
}

} // namespace qpe::test

namespace {

qpe::test::FakeWideModule& fake()
{
    return qpe::test::fakeModule();
}

std::uint32_t seen(QPEExportHandle handle)
{
    fake().handles.push_back(handle);
    return 0;
}

} // namespace

#define QPE_FAKE __declspec(dllexport)

extern "C" {

QPE_FAKE uint32_t QPEInitializeW(uint32_t hostVersion)
{
    fake().announcedVersion = hostVersion;
    ++fake().initialisations;
    return 0;
}
QPE_FAKE uint32_t QPETerminateW(void)
{
    --fake().initialisations;
    return 0;
}
QPE_FAKE uint16_t QPEGetVersionW(void)
{
    return 0x0800;
}
QPE_FAKE const QPEExportFormatList* QPEGetExportFormatsW(void)
{
    return nullptr;
}
QPE_FAKE uint32_t QPEInitExportFormatW(HWND, const QPEFormatInitInfo* initInfo, int32_t formatIndex, const void*,
                                       QPEExportHandle* outHandle, QPEFileTypeList** outFileTypes)
{
    fake().initInfo = initInfo;
    fake().formatIndex = formatIndex;
    if (!initInfo)
        return 5;
    if (fake().initStatus != 0)
        return fake().initStatus;
    *outHandle = fake().handleToGive;
    *outFileTypes = fake().fileTypes;
    return 0;
}
QPE_FAKE uint32_t QPETermExportFormatW(QPEExportHandle handle, uint32_t)
{
    return seen(handle);
}
QPE_FAKE uint32_t QPEEncodeFormatOptionsW(QPEExportHandle handle, void**, uint16_t*)
{
    return seen(handle);
}
QPE_FAKE uint32_t QPEDecodeFormatOptionsW(QPEExportHandle handle, void**)
{
    return seen(handle);
}
QPE_FAKE uint32_t QPEFreeFormatOptionsW(int32_t, void*)
{
    return 0;
}
QPE_FAKE uint32_t QPEStartJobW(QPEExportHandle handle, const QPEJobInfo* jobInfo)
{
    fake().jobs.push_back(jobInfo);
    seen(handle);
    return fake().startStatus;
}
QPE_FAKE uint32_t QPEEndJobW(QPEExportHandle handle)
{
    seen(handle);
    return fake().endStatus;
}
QPE_FAKE uint32_t QPEProcessRecordW(QPEExportHandle handle, uint16_t, uint32_t)
{
    return seen(handle);
}
QPE_FAKE uint16_t QPEGetPageNW(QPEExportHandle handle)
{
    seen(handle);
    return 12;
}
QPE_FAKE uint32_t QPEPageNeededW(QPEExportHandle handle, uint32_t, uint32_t*)
{
    return seen(handle);
}
QPE_FAKE uint16_t QPEGetNPageRangesW(QPEExportHandle handle)
{
    seen(handle);
    return 1;
}
QPE_FAKE uint32_t QPEGetNthPageRangeW(QPEExportHandle handle, uint16_t, uint32_t*, uint32_t*)
{
    return seen(handle);
}
QPE_FAKE uint32_t QPEProcessPageW(QPEExportHandle handle, uint32_t, uint32_t, const wchar_t* pageFile)
{
    fake().pagePathWasNull = pageFile == nullptr;
    fake().pagePath = pageFile ? pageFile : L"";
    return seen(handle);
}
QPE_FAKE uint32_t QPEProcessMemPageW(QPEExportHandle handle, uint32_t, uint32_t, const void*, uint32_t)
{
    seen(handle);
    return fake().duringPage ? fake().duringPage() : 0;
}
QPE_FAKE const wchar_t* QPEGetErrorTextW(QPEExportHandle handle)
{
    seen(handle);
    return fake().errorText;
}

} // extern "C"
