// What the registry and the environment switch on: the debug dumps and the picture placeholder and dumps.

#include "editable_fixture.h"

#include "foundation/owners.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace qpe::test {
namespace {

// Relative to the machine hive, which the Settings fixture redirects before a test writes a value
// here.
const wchar_t* const kDebugKey =
    L"Software\\Halvex Corvalis\\Suite ZR 4.0\\Vantrel Reports\\Export\\RTFEditable\\Debug";

// A file that cannot be opened reads as an empty string, so a missing dump shows up as a failed
// comparison and not as an exception. Binary mode keeps each CR LF and each wide character's bytes
// as they were written.
std::string readAll(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::filesystem::path scratchFolder(const wchar_t* name)
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const auto folder = std::filesystem::path(temp) / name;
    // Files left by an interrupted run would upset the tests that expect an empty folder or a
    // missing file, so the folder is emptied before it is created.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// A machine hive of the test's own, so that the debug key can be written.
class Settings : public EditableTest
{
protected:
    Settings()
    {
        // The key is made under the current user first and only then put in place of
        // HKEY_LOCAL_MACHINE. From that call on, the whole process's machine settings are read
        // from and written to this key, so no administrator rights are needed. Deleting the tree
        // first drops values that an aborted run left behind.
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\editable_tests");
        RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\editable_tests\\machine", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        machine.put(), nullptr);
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, machine.get());
        folder = scratchFolder(L"editable_settings_test");
    }
    ~Settings() override
    {
        // The redirection ends before its key is closed and deleted, so that HKEY_LOCAL_MACHINE
        // never stands for a key that is gone.
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
        machine.reset();
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\editable_tests");
        // The environment belongs to the process, so a variable left set would change the tests
        // that run after this one. A null value removes the variable.
        for (const wchar_t* name : {L"RTFE_PLACEHOLDER_EMF", L"RTFE_IMAGE_DUMP_FOLDER", L"RTFE_CNVRT_PLCHLDR_2_PNG"})
            SetEnvironmentVariableW(name, nullptr);
        std::filesystem::remove_all(folder);
    }

    void setDebug(const wchar_t* name, DWORD value)
    {
        // RegSetKeyValueW creates the key when it is missing, so a test that never calls setDebug
        // runs without any debug key.
        RegSetKeyValueW(HKEY_LOCAL_MACHINE, kDebugKey, name, REG_DWORD, &value, sizeof value);
    }
    void setDebug(const wchar_t* name, const std::wstring& value)
    {
        // The registry counts a string in bytes with its terminator: a name of 10 characters is
        // stored as 22 bytes.
        RegSetKeyValueW(HKEY_LOCAL_MACHINE, kDebugKey, name, REG_SZ, value.c_str(),
                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    }

    // The separator line of the raw-text file, as wide as the grid.
    static std::wstring separator(std::size_t width, std::uint32_t number)
    {
        // Page number 0 stands for the line above the first page and shows no digits, only the
        // three blanks around them.
        const std::wstring digits = number ? std::to_wstring(number) : L"";
        // For width 180 and number 1 this gives (180 - 1 - 2) / 2 = 88 dashes, then four
        // characters for the blanks and the digit, then 88 dashes to fill the line. The
        // subtraction is unsigned, so the width must be at least the digits plus two.
        std::wstring line(((width - digits.size() - 2) / 2), L'-');
        line += L"  " + digits + L" ";
        line.resize(width, L'-');
        return line + L"\r\n";
    }

    UniqueRegKey machine;
    std::filesystem::path folder;
};

std::wstring asWide(const std::string& bytes)
{
    // Takes the bytes as UTF-16 in memory order. An odd last byte would be dropped by the
    // division.
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
}

TEST_F(Settings, TheRawTextFileShowsWhereEachLinesTextStands)
{
    const auto raw = folder / "raw.txt";
    setDebug(L"CPI", 20);
    // The blanks around the name are part of the test: the file is looked for under the trimmed
    // path, and untrimmed it would read back as empty.
    setDebug(L"RawTextFileName", L"  " + raw.wstring() + L" ");
    // Positions are in twips, 1440 to the inch. Beta at 8640 is 6 inches in and starts in column
    // 120; Alpha ends at column 45, which leaves 75 blanks between them.
    export_({Page(Field(2880, 1200, 3000, 240, "Alpha") + "," + Field(8640, 1200, 1000, 240, "Beta"))});
    EXPECT_EQ(exporter->getCharsPerInch(), 20u);
    // Nine inches of 20 characters; a run at 2 inches starts in column 40.
    EXPECT_EQ(asWide(readAll(raw)), separator(180, 0) + std::wstring(40, L' ') + L"Alpha" +
                                        std::wstring(120 - 45, L' ') + L"Beta\r\n" + separator(180, 1));
}

TEST_F(Settings, FewerThanTwelveCharactersPerInchAreRaisedToTwelve)
{
    const auto raw = folder / "raw.txt";
    setDebug(L"CPI", 10);
    setDebug(L"RawTextFileName", raw.wstring());
    // Text beyond the grid is cut at its edge, and text left of the page starts in the first column.
    export_({Page(Field(14000, 1200, 3000, 240, "Cut off") + "," + Field(720, 1200, 3000, 240, "A") + "," +
                  Field(12000, 1440, 3000, 240, "Too long for the line") + "," + Field(-500, 1680, 400, 240, "Left"))});
    EXPECT_EQ(exporter->getCharsPerInch(), 12u);
    // Nine inches of 12 characters make 108 columns. The run at 14000 would start in column 116
    // and leaves nothing, the one at 720 starts in column 6, and the one at 12000 starts in column
    // 100, where 8 columns hold just "Too long".
    EXPECT_EQ(asWide(readAll(raw)), separator(108, 0) + L"      A\r\n" + std::wstring(100, L' ') +
                                        L"Too long\r\nLeft\r\n" + separator(108, 1));
}

TEST_F(Settings, WithoutTheDebugKeyNothingIsDumped)
{
    // The value stands under a parent of the debug key, where it must have no effect.
    RegSetKeyValueW(HKEY_LOCAL_MACHINE, L"Software\\Halvex Corvalis", L"RawTextFileName", REG_SZ,
                    (folder / "raw.txt").c_str(), 100);
    export_({Page(Field(720, 1200, 3000, 240, "Alpha"))});
    // With no CPI value to read, the exporter uses 20 characters per inch.
    EXPECT_EQ(exporter->getCharsPerInch(), 20u);
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(Settings, EachPagesBytesAreDumpedUnderTheNumberItIsWrittenAs)
{
    setDebug(L"DumpEPFs", 1);
    setDebug(L"EPFDumpPath", folder.wstring() + L"\\");
    const std::string empty = Page("");
    const std::string first = Page(Field(720, 1200, 3000, 240, "Alpha"));
    const std::string second = Page(Field(720, 1200, 3000, 240, "Beta"));
    export_({empty, first, second});
    // The empty page was not counted, so the first written page's dump took its place.
    EXPECT_EQ(readAll(folder / "epf_page_1.epf"), first);
    EXPECT_EQ(readAll(folder / "epf_page_2.epf"), second);
    EXPECT_FALSE(std::filesystem::exists(folder / "epf_page_3.epf"));
}

// The stand-in exact modeller, but one that says each page took more bytes than the host handed over. While it lives
// it stands in the class table of this apartment, so the exporter creates it in place of the registered one.
class OverstatingModeller final : public IExactModeller2, public IClassFactory
{
public:
    explicit OverstatingModeller(std::int32_t extra) : extra_(extra)
    {
        // The registered modeller must be created before this object enters the class table. The
        // other way round, CoCreateInstance would hand back this very object and each forwarded
        // call would call itself without end.
        CoInitialize(nullptr);
        if (FAILED(CoCreateInstance(CLSID_ExactModeller, nullptr, CLSCTX_INPROC_SERVER, IID_IExactModeller2,
                                    reinterpret_cast<void**>(inner_.GetAddressOf()))))
            ADD_FAILURE() << "no exact modeller";
        // Both base interfaces derive from IUnknown, so the cast has to say which one is
        // registered. The cookie is what the destructor needs to take the entry out again.
        if (FAILED(CoRegisterClassObject(CLSID_ExactModeller, static_cast<IClassFactory*>(this), CLSCTX_INPROC_SERVER,
                                         REGCLS_MULTIPLEUSE, &cookie_)))
            ADD_FAILURE() << "the modeller cannot stand in";
    }
    ~OverstatingModeller()
    {
        // The entry goes first, so that no new caller can reach an object under destruction. The
        // inner modeller is released by hand because the member's own destructor would run only
        // after CoUninitialize.
        CoRevokeClassObject(cookie_);
        inner_.Reset();
        CoUninitialize();
    }
    // The class table holds this object's address, so a copy would be unregistered while sharing
    // the cookie.
    OverstatingModeller(const OverstatingModeller&) = delete;
    OverstatingModeller& operator=(const OverstatingModeller&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // IUnknown is answered through the same base each time, because COM compares that pointer
        // to tell objects apart.
        if (iid == IID_IUnknown || iid == IID_IExactModeller || iid == IID_IExactModeller2)
            *out = static_cast<IExactModeller2*>(this);
        else if (iid == IID_IClassFactory)
            *out = static_cast<IClassFactory*>(this);
        else
            return E_NOINTERFACE;
        return S_OK;
    }
    // The object lives on the test's stack.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    // The fixed counts never reach zero, and no caller's release destroys the object.
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override
    {
        // Every creation yields this one object. Aggregation is refused because the object has no
        // way to delegate to an outer one.
        return outer ? CLASS_E_NOAGGREGATION : QueryInterface(iid, out);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

    // The modeller's calls go straight through, so that the size reported by loadPageFromMemory is
    // the only answer that differs.
    HRESULT STDMETHODCALLTYPE loadPageFile(BSTR path) override { return inner_->loadPageFile(path); }
    HRESULT STDMETHODCALLTYPE reserved5() override { return inner_->reserved5(); }
    HRESULT STDMETHODCALLTYPE reserved6() override { return inner_->reserved6(); }
    HRESULT STDMETHODCALLTYPE getPageInfo(IPageInfo** info) override { return inner_->getPageInfo(info); }
    HRESULT STDMETHODCALLTYPE getPageContents(IPageContents** contents) override
    {
        return inner_->getPageContents(contents);
    }
    HRESULT STDMETHODCALLTYPE loadPageFromMemory(const void* data, int32_t* size) override
    {
        const HRESULT hr = inner_->loadPageFromMemory(data, size);
        // The size is raised only after a successful load; a failed call keeps the inner
        // modeller's answer.
        if (SUCCEEDED(hr))
            *size += extra_;
        return hr;
    }
    HRESULT STDMETHODCALLTYPE reserved10() override { return inner_->reserved10(); }
    HRESULT STDMETHODCALLTYPE reserved11() override { return inner_->reserved11(); }
    HRESULT STDMETHODCALLTYPE getPageContext(uint32_t* context) override { return inner_->getPageContext(context); }
    HRESULT STDMETHODCALLTYPE initialize(void* reserved, uint16_t interfaceVersion, uint32_t hostVersion) override
    {
        return inner_->initialize(reserved, interfaceVersion, hostVersion);
    }

private:
    std::int32_t extra_;
    Microsoft::WRL::ComPtr<IExactModeller2> inner_;
    DWORD cookie_ = 0;
};

TEST_F(Settings, APageDumpHoldsNoMoreThanTheHostsBlock)
{
    setDebug(L"DumpEPFs", 1);
    setDebug(L"EPFDumpPath", folder.wstring() + L"\\");
    const std::string page = Page(Field(720, 1200, 3000, 240, "Alpha"));
    // What follows the page in memory is not the host's.
    const std::string memory = page + "NOT THE HOST'S BYTES";
    // The 16 extra bytes fit within the 20 that follow the page, so a dump that believed the
    // modeller would show part of that text and still not read past the string.
    const OverstatingModeller modeller(16);
    job = std::make_unique<CapturingJob>();
    ASSERT_EQ(exporter->startJob(job->info()), Status::ok);
    // The job is driven by hand here because the length passed must be the page's and not that of
    // the memory behind it.
    EXPECT_EQ(exporter->processMemPage(1, 1, memory.data(), static_cast<std::uint32_t>(page.size())), Status::ok);
    EXPECT_EQ(exporter->endJob(), Status::ok);
    EXPECT_EQ(readAll(folder / "epf_page_1.epf"), page);
}

std::string dibPicture()
{
    // A 2 × 2 bitmap of 24 bits: header and two padded rows, in base64.
    return R"({"kind": "picture", "rect": [720, 1200, 1440, 1440], "type": "dib",
               "data": "KAAAAAIAAAACAAAAAQAYAAAAAAAQAAAAAAAAAAAAAAAAAAAAAAAAAAAA/wD/AAAA/wAA////AAA="})";
}

std::filesystem::path writePlaceholder(const std::filesystem::path& path)
{
    // The frame is in hundredths of a millimetre: 2540 is 25.4 mm, one inch.
    const RECT frame{0, 0, 2540, 2540};
    const HDC recording = CreateEnhMetaFileW(nullptr, path.c_str(), &frame, nullptr);
    Rectangle(recording, 0, 0, 50, 50);
    // Closing the recording completes the file on disk. Releasing the handle afterwards frees only
    // the handle, and the file stays.
    UniqueEnhMetaFile metafile(CloseEnhMetaFile(recording));
    return path;
}

TEST_F(Settings, APlaceholderStandsForEveryPictureAsMetafileOrPng)
{
    // A placeholder that cannot be read leaves the pictures as they are.
    SetEnvironmentVariableW(L"RTFE_PLACEHOLDER_EMF", (folder / "missing.emf").c_str());
    // A new exporter is made after the variable is set, so that it starts with the new value.
    makeExporter();
    auto doc = exportAndParse({Page(dibPicture())});
    ASSERT_EQ(doc.pictures.size(), 1u);
    EXPECT_EQ(doc.pictures[0].format, "jpegblip");

    SetEnvironmentVariableW(L"RTFE_PLACEHOLDER_EMF", writePlaceholder(folder / "placeholder.emf").c_str());
    makeExporter();
    doc = exportAndParse({Page(dibPicture())});
    ASSERT_EQ(doc.pictures.size(), 1u);
    EXPECT_EQ(doc.pictures[0].format, "emfblip");
    const std::string placeholder = readAll(folder / "placeholder.emf");
    EXPECT_EQ(std::string(doc.pictures[0].data.begin(), doc.pictures[0].data.end()), placeholder);
    // The frame is an inch wide, and the picture is shown an inch wide.
    EXPECT_EQ(doc.pictures[0].words.at("picscalex"), 100);

    // This variable is set without a new exporter, so the test also needs it to be read no earlier
    // than the export.
    SetEnvironmentVariableW(L"RTFE_CNVRT_PLCHLDR_2_PNG", L"1");
    doc = exportAndParse({Page(dibPicture())});
    ASSERT_EQ(doc.pictures.size(), 1u);
    EXPECT_EQ(doc.pictures[0].format, "pngblip");
}

TEST_F(Settings, PicturesAreDumpedAsFetchedAndAsConverted)
{
    SetEnvironmentVariableW(L"RTFE_IMAGE_DUMP_FOLDER", (folder.wstring() + L"\\").c_str());
    makeExporter();
    export_({Page(dibPicture())});
    const std::string bitmap = readAll(folder / "image_1.bmp");
    // The dump adds a 14-byte file header to the picture's own 56 bytes: a 40-byte header and two
    // rows of 6 bytes, each padded to 8. The pixels therefore start at 14 + 40 = 54.
    ASSERT_EQ(bitmap.size(), 14u + 56u);
    EXPECT_EQ(bitmap.substr(0, 2), "BM");
    std::uint32_t fileSize = 0, bitsOffset = 0;
    std::memcpy(&fileSize, bitmap.data() + 2, 4);
    std::memcpy(&bitsOffset, bitmap.data() + 10, 4);
    EXPECT_EQ(fileSize, 70u);
    EXPECT_EQ(bitsOffset, 54u);
    const std::string jpeg = readAll(folder / "converted_image_1.jpg");
    ASSERT_GE(jpeg.size(), 2u);
    // A JPEG stream starts with the bytes FF D8.
    EXPECT_EQ(static_cast<unsigned char>(jpeg[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(jpeg[1]), 0xD8);
}

} // namespace
} // namespace qpe::test
