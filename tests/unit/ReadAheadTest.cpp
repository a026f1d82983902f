#include "platform/ReadAhead.h"
#include "platform/AppError.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>

namespace zlv {

namespace {
void Pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
} // namespace

// Reads that end out of order still come out in order, each once, with no more readers at work
// at a time than the pool has.
TEST(ReadAhead, ResultsInOrderWithBoundedReaders)
{
    constexpr size_t kCount = 200;
    std::atomic<int> running = 0, most = 0, calls = 0;
    ReadAhead<std::string> reads(kCount, [&](size_t i) {
        ++calls;
        const int now = ++running;
        for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
        }
        Pause(static_cast<int>((kCount - i) % 3));
        --running;
        return std::to_string(i);
    });
    for (size_t i = 0; i < kCount; ++i)
        ASSERT_EQ(reads.Take(), std::to_string(i));
    EXPECT_EQ(calls, static_cast<int>(kCount));
    EXPECT_GT(most, 1);
    EXPECT_LE(most, static_cast<int>(ReadAhead<std::string>::kReaders));
}

// The first failure in order is the one the caller sees, after every item before it, even when
// a later read failed sooner; the pool ends cleanly with reads still outstanding.
TEST(ReadAhead, FirstFailureInOrderIsReported)
{
    ReadAhead<int> reads(1000, [](size_t i) {
        if (i == 40)
            throw AppError(kFileOpenError, L"item 40");
        if (i == 12) {
            Pause(30); // fails well after item 40 did
            throw AppError(kFileOpenError, L"item 12");
        }
        return static_cast<int>(i);
    });
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(reads.Take(), i);
    try {
        reads.Take();
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.Message(), L"item 12");
    }
}

TEST(ReadAhead, NothingToRead)
{
    ReadAhead<int> reads(0, [](size_t) -> int { throw AppError(kFileOpenError, L"read"); });
}

} // namespace zlv
