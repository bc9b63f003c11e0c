#pragma once

#include "platform/Database.h"

#include <QByteArray>

// The lines that open a store in the sqlcipher tool as the program opens it:
// the whole key text, then the store's cipher settings.
inline QByteArray toolOpening(const SecretBytes &key)
{
    return "PRAGMA key = '" + key.view() + "';\nPRAGMA cipher_page_size = 4096;\nPRAGMA kdf_iter = "
        + QByteArray::number(Database::KdfIterations) + ";\n";
}
