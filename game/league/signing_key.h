#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The league's signatures: Ed25519 through libsodium. A board's secret key lives in a file of
// its own, readable by its owner only; only its public half is ever shown or written elsewhere.
namespace door {
class FileSystem;
class RandomSource;
}  // namespace door

namespace game::league {

inline constexpr size_t kPublicKeySize = 32;
inline constexpr size_t kSignatureSize = 64;
using PublicKey = std::array<unsigned char, kPublicKeySize>;
using Signature = std::array<unsigned char, kSignatureSize>;

// A secret signing key in memory, wiped when it goes.
class SigningKey {
 public:
  ~SigningKey();
  SigningKey(const SigningKey& other);
  SigningKey& operator=(const SigningKey&) = delete;

  Signature Sign(std::string_view bytes) const;
  const PublicKey& Public() const { return public_; }

  // Reads the key file: one line, the 32-byte seed in hex. Refused (nullopt, with the reason)
  // when the file is not a regular file, when its group or others have any permission on it,
  // or when it does not hold a key. The key's bytes never appear in the reason.
  static std::optional<SigningKey> Load(door::FileSystem& files, const std::filesystem::path& path,
                                        std::string* error);
  // Makes a new key from the system's random bytes in a new file (never over an existing one)
  // with permissions 0600. Refused, and no file left, when the random source fails.
  static std::optional<SigningKey> Create(door::FileSystem& files, door::RandomSource& random,
                                          const std::filesystem::path& path, std::string* error);

 private:
  SigningKey() = default;
  void FromSeed(const unsigned char* seed);

  std::array<unsigned char, 64> secret_{};
  PublicKey public_{};
};

// The hex form of a public key, as league files give it, and back.
std::string PublicKeyText(const PublicKey& key);
std::optional<PublicKey> ParsePublicKey(std::string_view text);

bool VerifySignature(std::string_view bytes, const Signature& signature, const PublicKey& key);

}  // namespace game::league
