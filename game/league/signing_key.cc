/*
 * Keeps a board's signing key as a hex seed on disk and as a full key pair in memory. Load and
 * Create both end in FromSeed, which works the pair out again from the seed, so the public half is
 * not stored in the key file. Outside code gets a key only from these two or by copying one, so
 * Sign can count on libsodium having been started. Buffers that held the seed or its hex are wiped
 * on the way out, whether the call succeeds or fails.
 */
#include "game/league/signing_key.h"

#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "door/platform/file_system.h"
#include "door/platform/random_source.h"
#include "game/league/line_tokens.h"

namespace game::league {
namespace {

constexpr size_t kSeedSize = crypto_sign_SEEDBYTES;
// libsodium gets bare pointers to these arrays and goes by its own sizes, so a mismatch would run
// past their ends; it stops the build instead.
static_assert(crypto_sign_PUBLICKEYBYTES == kPublicKeySize);
static_assert(crypto_sign_BYTES == kSignatureSize);
static_assert(crypto_sign_SECRETKEYBYTES == 64);

// sodium_init gives 0 the first time, 1 when already started and -1 on failure, so calling this
// again is harmless.
bool SodiumReady() { return sodium_init() >= 0; }

}  // namespace

// sodium_memzero, since a plain memset of memory about to go may be optimised away.
SigningKey::~SigningKey() { sodium_memzero(secret_.data(), secret_.size()); }

// Returning a key by value may copy it, as there is no move; each copy wipes its own secret when
// it goes.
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

std::optional<SigningKey> SigningKey::Load(door::FileSystem& files,
                                           const std::filesystem::path& path,
                                           std::string* error) {
  if (!SodiumReady()) {
    *error = "the signing library could not start";
    return std::nullopt;
  }
  // Never through a link: the key is the file the league file names. Never a pipe or a
  // device either, which would hold the run or feed it for ever.
  door::OpenOptions options;
  options.follow_links = false;
  std::unique_ptr<door::OpenFile> file;
  if (const door::FileStatus opened = files.Open(path, options, &file); opened.Failed()) {
    *error = "cannot open the key file " + path.string() + ": " +
             std::strerror(opened.system_error);
    return std::nullopt;
  }
  // Asked of the open file, not of the path, so what is checked here is what is read below.
  door::FileStamp status;
  if (file->Stamp(&status).Failed() || status.kind != door::PathKind::kFile) {
    *error = "the key file " + path.string() + " is not a regular file";
    return std::nullopt;
  }
  // Any group or other bit refuses the file: 0640 & 077 leaves 040, while 0600 leaves 0.
  if ((status.permissions & 077) != 0) {
    *error = "the key file " + path.string() +
             " may be read by others: chmod 600 it (and make a new key if others have read it)";
    return std::nullopt;
  }
  // 64 hex digits and a line end; a few bytes more tell a longer file. The text is read into
  // one buffer, cleared once it is parsed.
  constexpr size_t kMostKeyBytes = 80;
  std::string text;
  text.reserve(kMostKeyBytes);
  file->ReadAt(0, kMostKeyBytes, &text);  // a key file that cannot be read holds no key
  std::string_view line(text);
  // Takes off one line end, "\n" or "\r\n"; anything else stays for ParseHex to judge.
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  unsigned char seed[kSeedSize];
  const bool parsed = ParseHex(line, seed, kSeedSize);
  // Back to the full reserved length without moving the buffer, and wiped before the result is
  // looked at, so both outcomes clear it.
  text.resize(kMostKeyBytes);
  sodium_memzero(text.data(), text.size());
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

std::optional<SigningKey> SigningKey::Create(door::FileSystem& files,
                                             door::RandomSource& random,
                                             const std::filesystem::path& path,
                                             std::string* error) {
  if (!SodiumReady()) {
    *error = "the signing library could not start";
    return std::nullopt;
  }
  // Never over a key: a new file, the owner's alone.
  door::OpenOptions options;
  options.access = door::OpenFor::kWriting;
  options.create = true;
  // With `create`, opening fails if the path exists already, so the removals below only take away
  // a file made by this call.
  options.exclusive = true;
  options.permissions = 0600;
  options.plain_file_only = false;
  std::unique_ptr<door::OpenFile> file;
  if (const door::FileStatus opened = files.Open(path, options, &file); opened.Failed()) {
    *error = "cannot create the key file " + path.string() + ": " +
             std::strerror(opened.system_error);
    return std::nullopt;
  }
  unsigned char seed[kSeedSize];
  if (!random.Fill(seed, sizeof seed)) {
    sodium_memzero(seed, sizeof seed);
    *error = "the system gave no random bytes for the key " + path.string();
    file.reset();
    files.Remove(path);
    return std::nullopt;
  }
  std::string line = HexText(seed, sizeof seed) + "\n";
  // Sync is tried only after a good write, and a key is returned only when both succeeded.
  door::FileStatus written = file->WriteAt(0, line);
  if (!written.Failed()) written = file->Sync();
  sodium_memzero(line.data(), line.size());
  if (written.Failed()) {
    sodium_memzero(seed, sizeof seed);
    *error = "cannot write the key file " + path.string() + ": " +
             std::strerror(written.system_error);
    file.reset();
    files.Remove(path);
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
  // A library that cannot start counts as a bad signature.
  if (!SodiumReady()) return false;
  return crypto_sign_verify_detached(signature.data(),
                                     reinterpret_cast<const unsigned char*>(bytes.data()),
                                     bytes.size(), key.data()) == 0;
}

}  // namespace game::league
