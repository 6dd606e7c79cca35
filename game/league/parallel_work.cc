#include "game/league/parallel_work.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace game::league {
namespace {

// More threads than this gain nothing on a hundred parts; the machine may have fewer.
constexpr size_t kMostThreads = 16;

}  // namespace

void ForEachInParallel(size_t count, const std::function<void(size_t)>& work) {
  std::atomic<size_t> next = 0;
  std::mutex failure_guard;
  std::exception_ptr failure;
  size_t failed_at = count;
  const auto take_parts = [&] {
    for (size_t at = next++; at < count; at = next++) {
      try {
        work(at);
      } catch (...) {
        const std::lock_guard<std::mutex> hold(failure_guard);
        if (at < failed_at) failure = std::current_exception(), failed_at = at;
      }
    }
  };
  const size_t threads = std::min<size_t>(
      {std::max<size_t>(1, std::thread::hardware_concurrency()), kMostThreads, count});
  std::vector<std::thread> helpers;
  for (size_t n = 1; n < threads; ++n) {
    try {
      helpers.emplace_back(take_parts);
    } catch (const std::system_error&) {
      break;  // no more threads to be had: those running and this one do the rest
    }
  }
  take_parts();
  for (std::thread& helper : helpers) helper.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace game::league
