#pragma once

#include <QString>
#include <optional>

namespace platform {

// Text encryption for a stored secret: AES-256-GCM with a key derived from a pass phrase
// (PBKDF2-HMAC-SHA256, random salt), written as hexadecimal text of salt, nonce, cipher
// text and tag. GCM's tag makes a wrong pass phrase or a damaged text always detectable.
QString encryptToHex(const QString& clear, const QString& passPhrase);
// Nothing when the text is not ours or the pass phrase is wrong.
std::optional<QString> decryptFromHex(const QString& hex, const QString& passPhrase);

}  // namespace platform
