/*
 * Gives ExportBytes its storage from BulkMemory and hands back the granted amount allocate
 * reported on release. swap exchanges all three fields, so a moved-from object is empty.
 */
#include "export/ExportBytes.h"

#include "shared/BulkArray.h"

#include <cstring>
#include <utility>

ExportBytes::ExportBytes(qsizetype size)
{
    // A size of zero or less leaves null data and size zero.
    if (size <= 0)
        return;
    m_data = static_cast<char *>(BulkMemory::allocate(size_t(size), m_granted));
    m_size = size;
}

ExportBytes::~ExportBytes()
{
    BulkMemory::release(m_data, m_granted);
}

void ExportBytes::swap(ExportBytes &other) noexcept
{
    std::swap(m_data, other.m_data);
    std::swap(m_size, other.m_size);
    std::swap(m_granted, other.m_granted);
}

ExportBytes ExportBytes::copyOf(QByteArrayView bytes)
{
    ExportBytes copy(bytes.size());
    if (!bytes.isEmpty())
        std::memcpy(copy.m_data, bytes.data(), size_t(bytes.size()));
    return copy;
}
