#include "platform/cipher.h"

#include <QByteArray>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace platform {
namespace {

constexpr int kSaltLen = 16;
constexpr int kNonceLen = 12;
constexpr int kTagLen = 16;
constexpr int kKeyLen = 32;
constexpr int kIterations = 100000;

QByteArray deriveKey(const QString& passPhrase, const QByteArray& salt) {
    const QByteArray pass = passPhrase.toUtf8();
    QByteArray key(kKeyLen, '\0');
    if (PKCS5_PBKDF2_HMAC(pass.constData(), int(pass.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                          int(salt.size()), kIterations, EVP_sha256(), kKeyLen,
                          reinterpret_cast<unsigned char*>(key.data())) != 1)
        return {};
    return key;
}

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

auto u(QByteArray& b) { return reinterpret_cast<unsigned char*>(b.data()); }
auto cu(const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); }

}  // namespace

QString encryptToHex(const QString& clear, const QString& passPhrase) {
    QByteArray salt(kSaltLen, '\0'), nonce(kNonceLen, '\0');
    if (RAND_bytes(u(salt), kSaltLen) != 1 || RAND_bytes(u(nonce), kNonceLen) != 1) return {};
    const QByteArray key = deriveKey(passPhrase, salt);
    const QByteArray plain = clear.toUtf8();
    CipherCtx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    QByteArray out(plain.size() + 16, '\0'), tag(kTagLen, '\0');
    int n = 0, fin = 0;
    if (!ctx || key.isEmpty() || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, cu(key), cu(nonce)) != 1 ||
        EVP_EncryptUpdate(ctx.get(), u(out), &n, cu(plain), int(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), u(out) + n, &fin) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagLen, tag.data()) != 1)
        return {};
    out.truncate(n + fin);
    return QString::fromLatin1((salt + nonce + out + tag).toHex().toUpper());
}

std::optional<QString> decryptFromHex(const QString& hex, const QString& passPhrase) {
    const QByteArray raw = QByteArray::fromHex(hex.toLatin1());
    if (raw.size() < kSaltLen + kNonceLen + kTagLen || raw.toHex().toUpper() != hex.toLatin1().toUpper())
        return std::nullopt;
    const QByteArray salt = raw.left(kSaltLen);
    const QByteArray nonce = raw.mid(kSaltLen, kNonceLen);
    const QByteArray body = raw.mid(kSaltLen + kNonceLen, raw.size() - kSaltLen - kNonceLen - kTagLen);
    QByteArray tag = raw.right(kTagLen);
    const QByteArray key = deriveKey(passPhrase, salt);
    CipherCtx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    QByteArray out(body.size() + 16, '\0');
    int n = 0, fin = 0;
    if (!ctx || key.isEmpty() || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, cu(key), cu(nonce)) != 1 ||
        EVP_DecryptUpdate(ctx.get(), u(out), &n, cu(body), int(body.size())) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagLen, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), u(out) + n, &fin) != 1)
        return std::nullopt;
    out.truncate(n + fin);
    return QString::fromUtf8(out);
}

}  // namespace platform
