#pragma once

#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

// Memory for large lists that are filled in one go. A block past 64 KB is
// mapped on its own, in whole 2 MB pages, and asks for transparent huge pages
// (Linux), so that filling ten megabytes costs a handful of page faults
// rather than one per 4 KB page: a first touch of memory is the main cost of
// listing 100,000 cards. Smaller blocks come from malloc.
namespace BulkMemory {

// At least the bytes asked for; granted tells how many. Throws std::bad_alloc.
void *allocate(size_t bytes, size_t &granted);
// A larger block holding the first used bytes of the old one, which is gone
// (a mapped block is moved, not copied). Throws std::bad_alloc and leaves the
// old block as it was.
void *reallocate(void *block, size_t granted, size_t used, size_t bytes, size_t &newGranted);
void release(void *block, size_t granted);

} // namespace BulkMemory

// A growable array of plain values (trivially copyable) in bulk memory.
template <typename T>
class BulkArray
{
    static_assert(std::is_trivially_copyable_v<T>);

public:
    BulkArray() = default;
    BulkArray(const BulkArray &) = delete;
    BulkArray &operator=(const BulkArray &) = delete;
    BulkArray(BulkArray &&other) noexcept { swap(other); }
    BulkArray &operator=(BulkArray &&other) noexcept
    {
        BulkArray gone(std::move(other));
        swap(gone);
        return *this;
    }
    ~BulkArray() { BulkMemory::release(m_data, m_granted); }

    void swap(BulkArray &other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_granted, other.m_granted);
    }

    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    qsizetype capacity() const { return qsizetype(m_granted / sizeof(T)); }
    const T *data() const { return m_data; }
    T &operator[](qsizetype i) { return m_data[i]; }
    const T &operator[](qsizetype i) const { return m_data[i]; }

    void reserve(qsizetype count)
    {
        if (count > capacity())
            regrow(count);
    }
    void append(const T &value)
    {
        if (m_size == capacity())
            grow(m_size + 1);
        m_data[m_size++] = value;
    }
    void append(const T *values, qsizetype count)
    {
        if (count <= 0)
            return;
        if (m_size + count > capacity())
            grow(m_size + count);
        std::memcpy(m_data + m_size, values, size_t(count) * sizeof(T));
        m_size += count;
    }
    void removeAt(qsizetype i)
    {
        std::memmove(m_data + i, m_data + i + 1, size_t(m_size - i - 1) * sizeof(T));
        --m_size;
    }
    // Empties the array and keeps its memory.
    void clear() { m_size = 0; }
    // Empties the array and gives its memory back.
    void release()
    {
        BulkArray gone;
        swap(gone);
    }

private:
    void grow(qsizetype needed) { regrow(std::max({needed, 2 * capacity(), qsizetype(64)})); }
    void regrow(qsizetype count)
    {
        size_t granted = 0;
        m_data = static_cast<T *>(BulkMemory::reallocate(m_data, m_granted, size_t(m_size) * sizeof(T),
                                                         size_t(count) * sizeof(T), granted));
        m_granted = granted;
    }

    T *m_data = nullptr;
    qsizetype m_size = 0;
    size_t m_granted = 0;
};
