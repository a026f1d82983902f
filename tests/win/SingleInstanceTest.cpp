// One running copy: the named mutex under Wine.

#include "mainwindow/win/SingleInstance.h"

#include <gtest/gtest.h>

#include <string>

namespace zlv {

TEST(SingleInstance, SecondCopyIsTurnedAwayUntilTheFirstReleases)
{
    const std::wstring name = L"ZelvarinTest-" + std::to_wstring(::GetCurrentProcessId());
    SingleInstance first;
    ASSERT_TRUE(first.Acquire(name.c_str()));
    SingleInstance second;
    EXPECT_FALSE(second.Acquire(name.c_str()));
    // A copy that restarts itself gives the mutex up first.
    first.Release();
    SingleInstance third;
    EXPECT_TRUE(third.Acquire(name.c_str()));
}

} // namespace zlv
