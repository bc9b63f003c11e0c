/*
 * Names /etc/localtime in TZ when TZ is empty and that file is readable, then reloads the zone.
 */
#include "platform/LocalZone.h"

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

#include <unistd.h>

namespace LocalZone {

void readOnce()
{
    if (!qEnvironmentVariableIsEmpty("TZ") || ::access("/etc/localtime", R_OK) != 0)
        return;
    // A TZ value starting with ":" names a zone file.
    qputenv("TZ", ":/etc/localtime");
    ::tzset();
}

} // namespace LocalZone
