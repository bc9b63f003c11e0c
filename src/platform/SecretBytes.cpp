/*
 * Keeps secret bytes in a QByteArray that no other object shares, and overwrites them with
 * OPENSSL_cleanse before the buffer is dropped by clear(), by assignment or by destruction. Each
 * copy path rebuilds the array from raw data, so each instance wipes the only buffer it holds.
 * wipe() does the same clean-up for a caller's plain QByteArray.
 */
#include "platform/SecretBytes.h"

#include <openssl/crypto.h>

void SecretBytes::wipe(QByteArray &bytes)
{
    if (!bytes.isEmpty() && !bytes.isDetached())
        bytes.detach(); // a shared buffer belongs to someone else too; wipe only ours
    if (!bytes.isEmpty())
        OPENSSL_cleanse(bytes.data(), size_t(bytes.size()));
    bytes.clear();
}

SecretBytes::SecretBytes(const char *data, qsizetype size)
    : m_bytes(data, size)
{
}

SecretBytes::SecretBytes(QByteArray &&bytes)
    : m_bytes(bytes.constData(), bytes.size())
{
    wipe(bytes);
}

// Built from raw data rather than copied, so the two objects never share a buffer that one of them
// later wipes.
SecretBytes::SecretBytes(const SecretBytes &other)
    : m_bytes(other.m_bytes.constData(), other.m_bytes.size())
{
}

SecretBytes::SecretBytes(SecretBytes &&other) noexcept
    : m_bytes(std::move(other.m_bytes))
{
    // Leaves the source empty, so its destructor has nothing to wipe.
    other.m_bytes = QByteArray();
}

SecretBytes &SecretBytes::operator=(const SecretBytes &other)
{
    if (this != &other) {
        clear();
        m_bytes = QByteArray(other.m_bytes.constData(), other.m_bytes.size());
    }
    return *this;
}

SecretBytes &SecretBytes::operator=(SecretBytes &&other) noexcept
{
    if (this != &other) {
        clear();
        m_bytes = std::move(other.m_bytes);
        other.m_bytes = QByteArray();
    }
    return *this;
}

SecretBytes::~SecretBytes()
{
    clear();
}

void SecretBytes::clear()
{
    if (!m_bytes.isEmpty())
        OPENSSL_cleanse(m_bytes.data(), size_t(m_bytes.size()));
    m_bytes = QByteArray();
}

SecretBytes SecretBytes::withPrefix(const QByteArray &prefix) const
{
    SecretBytes out;
    // Reserving the full size lets both appends go into this one buffer.
    out.m_bytes.reserve(prefix.size() + m_bytes.size());
    out.m_bytes.append(prefix);
    out.m_bytes.append(m_bytes);
    return out;
}

bool SecretBytes::operator==(const SecretBytes &other) const
{
    if (m_bytes.size() != other.m_bytes.size())
        return false;
    // CRYPTO_memcmp takes the same time wherever the bytes differ; only a length mismatch returns
    // early.
    return CRYPTO_memcmp(m_bytes.constData(), other.m_bytes.constData(), size_t(m_bytes.size())) == 0;
}
