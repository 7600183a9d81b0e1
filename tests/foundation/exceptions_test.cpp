#include "foundation/guard.h"

#include <functional>
#include <gtest/gtest.h>

using namespace qpe;

TEST(Exceptions, WinExceptionMapsTheLastError)
{
    struct Case
    {
        DWORD lastError;
        Status code;
    };
    const Case cases[] = {
        {ERROR_INVALID_HANDLE, Status::badArgument},
        {ERROR_INVALID_DATA, Status::badArgument},
        {ERROR_NOT_ENOUGH_MEMORY, Status::outOfMemory},
        {ERROR_OUTOFMEMORY, Status::outOfMemory},
        {ERROR_SEEK, Status::seekError},
        {ERROR_HANDLE_DISK_FULL, Status::shortWrite},
        {ERROR_ACCESS_DENIED, Status::failed},
        // A cleared last error must not turn the failure into success.
        {0, Status::failed},
    };
    for (const auto& c : cases) {
        SetLastError(c.lastError);
        const CWinException e(12);
        EXPECT_EQ(e.getCode(), c.code) << c.lastError;
        EXPECT_EQ(e.getWin32Error(), c.lastError);
        EXPECT_EQ(e.getLine(), 12u);
    }
}

TEST(Exceptions, EachCatchTurnsEachKindIntoItsStatus)
{
    const auto winError = [] {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        checkWin(FALSE);
    };
    // The page formatter's catch knows only its own exceptions; the export interface counts a failed allocation as
    // out of memory.
    const struct
    {
        std::function<void()> body;
        Status formatter;
        Status exported;
    } cases[] = {
        {[] {}, Status::ok, Status::ok},
        {[] { throw CCOMException(E_FAIL); }, Status::failed, Status::failed},
        {[] { fail(Status::shortWrite); }, Status::shortWrite, Status::shortWrite},
        {winError, Status::outOfMemory, Status::outOfMemory},
        {[] { throw std::bad_alloc(); }, Status::failed, Status::outOfMemory},
        {[] { throw 42; }, Status::failed, Status::failed},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(guardedNoMemoryFails(cases[i].body), cases[i].formatter) << i;
        EXPECT_EQ(guardedNoMemoryOutOfMemory(cases[i].body), cases[i].exported) << i;
    }

    const struct
    {
        std::function<void()> body;
        WinError outOfMemory;
        WinError fails;
    } winCases[] = {
        {[] {}, WinError::ok, WinError::ok},
        {[] { fail(WinError::invalidParameter); }, WinError::invalidParameter, WinError::invalidParameter},
        {winError, WinError::notEnoughMemory, WinError::notEnoughMemory},
        {[] { throw std::bad_alloc(); }, WinError::notEnoughMemory, WinError::generalFailure},
        {[] { fail(Status::shortWrite); }, WinError::generalFailure, WinError::generalFailure},
    };
    for (std::size_t i = 0; i < std::size(winCases); ++i) {
        EXPECT_EQ(guardedWinNoMemoryOutOfMemory(winCases[i].body), winCases[i].outOfMemory) << i;
        EXPECT_EQ(guardedWinNoMemoryFails(winCases[i].body), winCases[i].fails) << i;
    }
    EXPECT_TRUE(guardedCompleted([] {}));
    EXPECT_FALSE(guardedCompleted([] { throw std::bad_alloc(); }));
    EXPECT_EQ(guardedValue(7, []() -> int { throw std::bad_alloc(); }), 7);
    // The editable writer's routines leave a failed allocation to the exported function.
    EXPECT_EQ(guardedWinNoMemoryPassedOn([] { fail(WinError::writeFault); }), WinError::writeFault);
    EXPECT_THROW(guardedWinNoMemoryPassedOn([] { throw std::bad_alloc(); }), std::bad_alloc);
}

TEST(Exceptions, LineIsZeroUnlessGiven)
{
    EXPECT_EQ(CGenericException(Status::badArgument).getLine(), 0u);
    EXPECT_EQ(CCOMException(E_FAIL).getLine(), 0u);
    EXPECT_EQ(CCOMException(E_FAIL, 7).getLine(), 7u);
}
