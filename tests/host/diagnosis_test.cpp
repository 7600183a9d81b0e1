/*
 * Tests the texts with which the host explains why a module or component failed. Each test sets up
 * one broken state of the machine, reads the text for it, then repairs the state and expects an
 * empty string, which means no problem. The states are COM error information on the thread, class
 * registrations, the TMP variable and a DLL without its import. Registry and environment changes
 * hold only for this process and are undone before the test ends.
 */
#include "diagnosis.h"
#include "scratch_folder.h"

#include "foundation/owners.h"

#include <qpe/ids.h>

#include <gtest/gtest.h>
#include <wrl/client.h>

namespace qpe::host {
namespace {

std::wstring programFolder()
{
    wchar_t path[MAX_PATH];
    // A null module means the running test program. The returned length leaves out the terminator,
    // so it can size the string directly.
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    // The folder comes without its trailing backslash, so callers put one before the file name.
    return folder.substr(0, folder.find_last_of(L'\\'));
}

// A failed ASSERT returns from this helper only; the calling test goes on and fails at its own
// checks.
void leaveComError(const wchar_t* source, const wchar_t* description)
{
    Microsoft::WRL::ComPtr<ICreateErrorInfo> creating;
    Microsoft::WRL::ComPtr<IErrorInfo> info;
    ASSERT_EQ(CreateErrorInfo(&creating), S_OK);
    ASSERT_EQ(creating.As(&info), S_OK);
    creating->SetSource(const_cast<LPOLESTR>(source));
    creating->SetDescription(const_cast<LPOLESTR>(description));
    // The thread's error slot takes its own reference, so both ComPtrs may release theirs on
    // return.
    SetErrorInfo(0, info.Get());
}

TEST(Diagnosis, TakesTheComErrorThatAComponentLeftOnce)
{
    leaveComError(L"pagemodellers", L"size[0]: a whole number belongs here");
    EXPECT_EQ(takeComError(), L"pagemodellers: size[0]: a whole number belongs here");
    // Taking empties the slot, so a second take finds nothing.
    EXPECT_EQ(takeComError(), L"");
    leaveComError(L"pagemodellers", L"stale");
    clearComError();
    EXPECT_EQ(takeComError(), L"");
}

// HKEY_CLASSES_ROOT stands for an empty key of this process while it lives.
class ScratchClasses
{
public:
    ScratchClasses()
    {
        // The process id keeps test programs that run at the same time out of each other's
        // classes.
        path_ = L"Software\\qpe-host-classes\\" + std::to_wstring(GetCurrentProcessId());
        EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key_.put(),
                                  nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegOverridePredefKey(HKEY_CLASSES_ROOT, key_.get()), ERROR_SUCCESS);
    }
    ~ScratchClasses()
    {
        // The override ends first, so that no lookup goes to a key that is being closed and
        // deleted.
        RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
        key_.reset();
        RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
        // RegDeleteKeyW refuses a key that has subkeys, so the shared parent stays while another
        // process still has its own key there.
        RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\qpe-host-classes");
    }
    void registerServer(const GUID& id, const std::wstring& server)
    {
        wchar_t text[40];
        StringFromGUID2(id, text, 40);
        UniqueRegKey key;
        ASSERT_EQ(RegCreateKeyExW(key_.get(), (std::wstring(L"CLSID\\") + text + L"\\InprocServer32").c_str(), 0,
                                  nullptr, 0, KEY_ALL_ACCESS, nullptr, key.put(), nullptr),
                  ERROR_SUCCESS);
        // The null name sets the key's default value, where COM looks for the server's path. The
        // size is in bytes and counts the terminator.
        RegSetValueExW(key.get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(server.c_str()),
                       static_cast<DWORD>((server.size() + 1) * sizeof(wchar_t)));
    }

private:
    std::wstring path_;
    UniqueRegKey key_;
};

TEST(Diagnosis, NamesTheModellerThatIsNotRegisteredOrNotThere)
{
    ScratchClasses classes;
    const std::wstring notRegistered = L"is not registered: register pagemodellers.dll with regsvr32";
    EXPECT_EQ(modellerRegistrationProblem(Format::exact), L"the exact modeller " + notRegistered);
    const std::wstring gone = programFolder() + L"\\gone.dll", server = programFolder() + L"\\pagemodellers.dll";
    classes.registerServer(CLSID_ExactModeller, gone);
    EXPECT_EQ(modellerRegistrationProblem(Format::exact),
              L"the exact modeller is registered as " + gone + L", which is not there");
    classes.registerServer(CLSID_ExactModeller, server);
    EXPECT_EQ(modellerRegistrationProblem(Format::exact), L"");
    // Only the editable format needs the line modeller.
    EXPECT_EQ(modellerRegistrationProblem(Format::editable), L"the line modeller " + notRegistered);
    classes.registerServer(CLSID_LineModeller, server);
    EXPECT_EQ(modellerRegistrationProblem(Format::editable), L"");
}

TEST(Diagnosis, NamesATemporaryFolderThatCannotBeUsed)
{
    const ScratchFolder scratch;
    EXPECT_EQ(temporaryFolderProblem(), L"");
    wchar_t saved[MAX_PATH] = {};
    // A result of 0 means that TMP was not set; the restore below then removes the variable by
    // passing null.
    const bool hadTmp = GetEnvironmentVariableW(L"TMP", saved, MAX_PATH) > 0;
    SetEnvironmentVariableW(L"TMP", scratch.path(L"missing").c_str());
    const std::wstring problem = temporaryFolderProblem();
    SetEnvironmentVariableW(L"TMP", hadTmp ? saved : nullptr);
    EXPECT_EQ(problem, L"the temporary folder " + scratch.path(L"missing\\") + L" does not exist");
    EXPECT_EQ(scratch.names(), std::vector<std::wstring>{});
}

TEST(Diagnosis, NamesTheDllThatTheModuleNeedsAndCannotFind)
{
    const ScratchFolder scratch;
    const std::wstring module = scratch.path(L"rtfexport.dll");
    // The module is copied without its neighbours, so the import that it finds in the program
    // folder is missing here.
    ASSERT_TRUE(CopyFileW((programFolder() + L"\\rtfexport.dll").c_str(), module.c_str(), FALSE));
    EXPECT_EQ(missingImportOf(module), L"it needs qzlocale-1-0.dll, which is neither beside it nor on the search path");
    ASSERT_TRUE(
        CopyFileW((programFolder() + L"\\qzlocale-1-0.dll").c_str(), scratch.path(L"qzlocale-1-0.dll").c_str(), FALSE));
    EXPECT_EQ(missingImportOf(module), L"");
}

} // namespace
} // namespace qpe::host
