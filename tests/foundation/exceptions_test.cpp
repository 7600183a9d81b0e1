#include "foundation/guard.h"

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

TEST(Exceptions, GuardedTurnsEachKindIntoItsStatus)
{
    EXPECT_EQ(guarded([] {}), Status::ok);
    EXPECT_EQ(guarded([] { throw CCOMException(E_FAIL); }), Status::failed);
    EXPECT_EQ(guarded([] { fail(Status::shortWrite); }), Status::shortWrite);
    EXPECT_EQ(guarded([] { throw std::bad_alloc(); }), Status::outOfMemory);
    EXPECT_EQ(guarded([] { throw 42; }), Status::failed);
    EXPECT_EQ(guarded([] {
                  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
                  checkWin(FALSE);
              }),
              Status::outOfMemory);
    EXPECT_EQ(guardedWin([] { fail(WinError::invalidParameter); }), WinError::invalidParameter);
}

TEST(Exceptions, LineIsZeroUnlessGiven)
{
    EXPECT_EQ(CGenericException(Status::badArgument).getLine(), 0u);
    EXPECT_EQ(CCOMException(E_FAIL).getLine(), 0u);
    try {
        fail(Status::badArgument);
    } catch (const CGenericException& e) {
        EXPECT_GT(e.getLine(), 0u);
    }
}
