#pragma once

// The local time zone, read once for the run.
namespace LocalZone {

// While TZ is unset the C library looks at /etc/localtime again at every
// local-time conversion (an import converts several times per file); naming
// that file in TZ makes it read once. A TZ the user set is left as it is.
void readOnce();

} // namespace LocalZone
