#pragma once

#include <QByteArray>

// Bytes that must not outlive their use: a password digest or a database key.
// The buffer is wiped when it is replaced, cleared or destroyed. It is never
// implicitly shared, so no stray copy survives a wipe.
class SecretBytes
{
public:
    SecretBytes() = default;
    explicit SecretBytes(const char *data, qsizetype size);
    explicit SecretBytes(QByteArray &&bytes); // takes the bytes and wipes the source
    SecretBytes(const SecretBytes &other);
    SecretBytes(SecretBytes &&other) noexcept;
    SecretBytes &operator=(const SecretBytes &other);
    SecretBytes &operator=(SecretBytes &&other) noexcept;
    ~SecretBytes();

    void clear();
    bool isEmpty() const { return m_bytes.isEmpty(); }
    qsizetype size() const { return m_bytes.size(); }
    const char *constData() const { return m_bytes.constData(); }

    // The bytes as they are, for a comparison or a call that needs them.
    // The returned view is valid while this object is unchanged.
    const QByteArray &view() const { return m_bytes; }

    SecretBytes withPrefix(const QByteArray &prefix) const;
    bool operator==(const SecretBytes &other) const;

    // Wipes the buffer of any QByteArray that held a secret.
    static void wipe(QByteArray &bytes);

private:
    QByteArray m_bytes;
};
