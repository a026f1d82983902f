#pragma once
// Many files read by a small pool of concurrent readers and handed out in order. On a share each
// read waits for round trips to the server; with a few readers at work those waits overlap
// instead of adding up. The caller takes the results one by one, in index order, as a plain loop
// would read them: what it does with item k happens after items 0..k-1, and a read that failed
// throws from the Take that asks for it, so the first failure in order is the one reported and
// nothing after it is used.
//
// The readers run `read` on threads of their own: it must only use what is safe from several
// threads at once (the system services' file reads are).

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace zlv {

template <typename T> class ReadAhead {
public:
    // Readers at most; enough to hide a share's latency, few enough for a server to serve them.
    static constexpr size_t kReaders = 16;
    // Items read ahead of the one taken last, at most; bounds the memory held.
    static constexpr size_t kWindow = 64;

    // `readers`: how many at most; more overlap more round trips where each item is several
    // calls in a row (open, read, close).
    ReadAhead(size_t count, std::function<T(size_t)> read, size_t readers = kReaders)
        : read_(std::move(read)), items_(count)
    {
        readers = std::min(readers, count);
        try {
            for (size_t i = 0; i < readers; ++i)
                readers_.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            // Fewer readers (or none: then Take reads each item itself) is slower, not wrong.
        }
    }
    ~ReadAhead()
    {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        room_.notify_all();
        for (std::thread& reader : readers_)
            reader.join();
    }
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The next item in order; rethrows what its read threw.
    T Take()
    {
        std::unique_lock lock(mutex_);
        const size_t index = taken_;
        if (readers_.empty()) {
            // No reader could be started: each item is read here, as a plain loop would.
            ++next_;
            lock.unlock();
            Store(index);
            lock.lock();
        }
        ready_.wait(lock, [&] { return items_[index].done; });
        Item item = std::move(items_[index]);
        ++taken_;
        lock.unlock();
        room_.notify_one(); // one more item may be read ahead
        if (item.error)
            std::rethrow_exception(item.error);
        return std::move(*item.value);
    }

private:
    struct Item {
        std::optional<T> value;
        std::exception_ptr error;
        bool done = false;
    };

    void Store(size_t index)
    {
        Item item;
        try {
            item.value = read_(index);
        } catch (...) {
            item.error = std::current_exception();
        }
        item.done = true;
        {
            std::lock_guard lock(mutex_);
            items_[index] = std::move(item);
        }
        ready_.notify_one(); // only the caller waits for items
    }

    void Work()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            room_.wait(lock,
                       [&] { return stop_ || next_ >= items_.size() || next_ < taken_ + kWindow; });
            if (stop_ || next_ >= items_.size())
                return;
            const size_t index = next_++;
            lock.unlock();
            Store(index);
            lock.lock();
        }
    }

    std::function<T(size_t)> read_;
    std::vector<Item> items_;
    std::vector<std::thread> readers_;
    std::mutex mutex_;
    std::condition_variable ready_; // an item was read
    std::condition_variable room_;  // an item was taken, or the pool stops
    size_t next_ = 0;               // the next item a reader takes up
    size_t taken_ = 0;              // the items handed out
    bool stop_ = false;
};

} // namespace zlv
