#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

// The bytes of one file to write. Large ones lie in bulk memory (whole huge
// pages where the system gives them), since touching a hundred megabytes of
// fresh 4 KB pages costs more than decoding them. Move-only.
class ExportBytes
{
public:
    ExportBytes() = default;
    // Room for size bytes, not yet written.
    explicit ExportBytes(qsizetype size);
    ExportBytes(const ExportBytes &) = delete;
    ExportBytes &operator=(const ExportBytes &) = delete;
    ExportBytes(ExportBytes &&other) noexcept { swap(other); }
    ExportBytes &operator=(ExportBytes &&other) noexcept
    {
        ExportBytes gone(std::move(other));
        swap(gone);
        return *this;
    }
    ~ExportBytes();

    char *data() { return m_data; }
    const char *data() const { return m_data; }
    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    QByteArrayView view() const { return QByteArrayView(m_data, m_size); }
    QByteArray toByteArray() const { return QByteArray(m_data, m_size); }
    // Keeps the first size bytes (never more than there are).
    void truncate(qsizetype size) { m_size = qBound<qsizetype>(0, size, m_size); }
    void clear() { ExportBytes gone(std::move(*this)); }

    static ExportBytes copyOf(QByteArrayView bytes);

private:
    void swap(ExportBytes &other) noexcept;

    char *m_data = nullptr;
    qsizetype m_size = 0;
    size_t m_granted = 0;
};
