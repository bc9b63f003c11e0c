#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>

// The memory the system can still give the program.
namespace SystemMemory {

// The memory available without swapping (the kernel's MemAvailable), in
// bytes; none when the system does not say.
std::optional<quint64> available();

// Tests answer available() through this seam; an empty function gives the
// system's answer again.
void setAvailableSource(std::function<std::optional<quint64>()> source);

} // namespace SystemMemory
