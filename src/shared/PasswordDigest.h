#pragma once

#include "platform/SecretBytes.h"

#include <QString>

// The digest of a password: PBKDF2-HMAC-SHA512 with the password's UTF-8
// bytes as both secret and salt, as many iterations and output bytes as the
// password has characters (code points), written as upper-case hex.
// The empty text gives the empty digest.
SecretBytes passwordDigest(const QString &password);

// The number of characters (code points) of a text.
qsizetype codePointCount(const QString &text);
