/*
 * Turns a password into a hex digest whose iteration count, byte count and length all follow from
 * the password's number of code points, and wipes the raw derived bytes before returning or
 * throwing.
 */
#include "shared/PasswordDigest.h"

#include <openssl/evp.h>

#include <stdexcept>

qsizetype codePointCount(const QString &text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high surrogate followed by a low one is one code point, while a lone surrogate counts
        // on its own. Example: "a" plus one emoji is three UTF-16 units but counts 2.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        ++count;
    }
    return count;
}

SecretBytes passwordDigest(const QString &password)
{
    const qsizetype n = codePointCount(password);
    if (n == 0)
        return SecretBytes();
    SecretBytes utf8(password.toUtf8());
    QByteArray derived(n, '\0');
    const int ok = PKCS5_PBKDF2_HMAC(utf8.constData(), int(utf8.size()),
                                     reinterpret_cast<const unsigned char *>(utf8.constData()), int(utf8.size()),
                                     int(n), EVP_sha512(), int(n),
                                     reinterpret_cast<unsigned char *>(derived.data()));
    if (ok != 1) {
        SecretBytes::wipe(derived);
        throw std::runtime_error("The password digest could not be computed.");
    }
    static const char digits[] = "0123456789ABCDEF";
    // Two upper-case hex digits per byte, high nibble first, so n bytes give 2n characters; for
    // example, 0x3C gives "3C".
    QByteArray hex(n * 2, '\0');
    for (qsizetype i = 0; i < n; ++i) {
        const auto byte = static_cast<unsigned char>(derived.at(i));
        hex[2 * i] = digits[byte >> 4];
        hex[2 * i + 1] = digits[byte & 0x0F];
    }
    SecretBytes::wipe(derived);
    return SecretBytes(std::move(hex));
}
