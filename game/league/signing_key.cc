#include "game/league/signing_key.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "door/unique_fd.h"
#include "game/league/line_tokens.h"

namespace game::league {
namespace {

constexpr size_t kSeedSize = crypto_sign_SEEDBYTES;
static_assert(crypto_sign_PUBLICKEYBYTES == kPublicKeySize);
static_assert(crypto_sign_BYTES == kSignatureSize);
static_assert(crypto_sign_SECRETKEYBYTES == 64);

bool SodiumReady() { return sodium_init() >= 0; }

}  // namespace

SigningKey::~SigningKey() { sodium_memzero(secret_.data(), secret_.size()); }

SigningKey::SigningKey(const SigningKey& other) : secret_(other.secret_), public_(other.public_) {}

void SigningKey::FromSeed(const unsigned char* seed) {
  crypto_sign_seed_keypair(public_.data(), secret_.data(), seed);
}

Signature SigningKey::Sign(std::string_view bytes) const {
  Signature signature{};
  crypto_sign_detached(signature.data(), nullptr,
                       reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                       secret_.data());
  return signature;
}

std::optional<SigningKey> SigningKey::Load(const std::filesystem::path& path, std::string* error) {
  if (!SodiumReady()) {
    *error = "the signing library could not start";
    return std::nullopt;
  }
  door::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (fd.Get() < 0) {
    *error = "cannot open the key file " + path.string() + ": " + std::strerror(errno);
    return std::nullopt;
  }
  struct stat status {};
  if (::fstat(fd.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    *error = "the key file " + path.string() + " is not a regular file";
    return std::nullopt;
  }
  if ((status.st_mode & 077) != 0) {
    *error = "the key file " + path.string() +
             " may be read by others: chmod 600 it (and make a new key if others have read it)";
    return std::nullopt;
  }
  // 64 hex digits and a line end; a few bytes more tell a longer file.
  char text[80];
  ssize_t got = ::read(fd.Get(), text, sizeof text);
  std::string_view line(text, got > 0 ? static_cast<size_t>(got) : 0);
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  unsigned char seed[kSeedSize];
  const bool parsed = ParseHex(line, seed, kSeedSize);
  sodium_memzero(text, sizeof text);
  if (!parsed) {
    sodium_memzero(seed, sizeof seed);
    *error = "the key file " + path.string() + " does not hold a league key";
    return std::nullopt;
  }
  SigningKey key;
  key.FromSeed(seed);
  sodium_memzero(seed, sizeof seed);
  return key;
}

std::optional<SigningKey> SigningKey::Create(const std::filesystem::path& path,
                                             std::string* error) {
  if (!SodiumReady()) {
    *error = "the signing library could not start";
    return std::nullopt;
  }
  door::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (fd.Get() < 0) {
    *error = "cannot create the key file " + path.string() + ": " + std::strerror(errno);
    return std::nullopt;
  }
  unsigned char seed[kSeedSize];
  randombytes_buf(seed, sizeof seed);
  std::string line = HexText(seed, sizeof seed) + "\n";
  const bool written =
      ::write(fd.Get(), line.data(), line.size()) == static_cast<ssize_t>(line.size()) &&
      ::fsync(fd.Get()) == 0;
  sodium_memzero(line.data(), line.size());
  if (!written) {
    sodium_memzero(seed, sizeof seed);
    *error = "cannot write the key file " + path.string() + ": " + std::strerror(errno);
    ::unlink(path.c_str());
    return std::nullopt;
  }
  SigningKey key;
  key.FromSeed(seed);
  sodium_memzero(seed, sizeof seed);
  return key;
}

std::string PublicKeyText(const PublicKey& key) { return HexText(key.data(), key.size()); }

std::optional<PublicKey> ParsePublicKey(std::string_view text) {
  PublicKey key{};
  if (!ParseHex(text, key.data(), key.size())) return std::nullopt;
  return key;
}

bool VerifySignature(std::string_view bytes, const Signature& signature, const PublicKey& key) {
  if (!SodiumReady()) return false;
  return crypto_sign_verify_detached(signature.data(),
                                     reinterpret_cast<const unsigned char*>(bytes.data()),
                                     bytes.size(), key.data()) == 0;
}

}  // namespace game::league
