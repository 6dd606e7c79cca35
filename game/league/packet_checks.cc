#include "game/league/packet_checks.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace game::league {
namespace {

// More threads than this gain nothing on a hundred packets; the machine may have fewer.
constexpr unsigned kMostThreads = 16;

CheckedPacket Check(std::string_view bytes, const PacketSigner& signer) {
  CheckedPacket checked;
  checked.reading = ReadPacket(bytes);
  if (!checked.reading.packet) return checked;
  PublicKey key{};
  checked.refusal = signer(*checked.reading.packet, &key);
  if (checked.refusal.empty()) checked.signed_by_sender = VerifyPacket(bytes, checked.reading, key);
  return checked;
}

}  // namespace

std::vector<CheckedPacket> CheckPackets(const std::vector<std::string_view>& packets,
                                        const PacketSigner& signer) {
  std::vector<CheckedPacket> checked(packets.size());
  std::atomic<size_t> next = 0;
  std::mutex failure_guard;
  std::exception_ptr failure;
  size_t failed_at = packets.size();
  // Each thread takes the next packet not yet taken until none is left, so a large packet
  // holds up one thread only.
  const auto work = [&] {
    for (size_t at = next++; at < packets.size(); at = next++) {
      try {
        checked[at] = Check(packets[at], signer);
      } catch (...) {
        const std::lock_guard<std::mutex> hold(failure_guard);
        if (at < failed_at) failure = std::current_exception(), failed_at = at;
      }
    }
  };
  const unsigned threads =
      std::min<size_t>({std::max(1u, std::thread::hardware_concurrency()), kMostThreads,
                        packets.size()});
  std::vector<std::thread> helpers;
  for (unsigned n = 1; n < threads; ++n) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // no more threads to be had: those running and this one do the rest
    }
  }
  work();
  for (std::thread& helper : helpers) helper.join();
  // What one thread would have thrown first (memory running out for a packet), this one does.
  if (failure) std::rethrow_exception(failure);
  return checked;
}

}  // namespace game::league
