#pragma once

#include "shared/Pictures.h"

#include <QByteArray>
#include <QPixmap>
#include <QSize>

#include <vector>

// Every named picture with its accessor and its size, for the picture tests
// and for the contact sheet that scripts/pictures.sh draws.

struct PictureEntry
{
    const char *name;
    const QPixmap *(*accessor)();
    QSize size;
};

inline const std::vector<PictureEntry> &allPictures()
{
#define TAVREL_PICTURE_ENTRY(name, width, height) {#name, &Pictures::name, QSize(width, height)},
    static const std::vector<PictureEntry> entries = {TAVREL_PICTURES(TAVREL_PICTURE_ENTRY)};
#undef TAVREL_PICTURE_ENTRY
    return entries;
}

inline const PictureEntry *findPicture(const QByteArray &name)
{
    for (const PictureEntry &entry : allPictures()) {
        if (name == entry.name)
            return &entry;
    }
    return nullptr;
}
