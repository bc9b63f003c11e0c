#pragma once

#include <QtGlobal>

// Well-formed UTF-8 as the standard defines it: no overlong forms, no
// surrogates, nothing past U+10FFFF.
namespace Utf8 {

// The length of the well-formed sequence that begins at `at`, or 0 when the
// byte there begins none.
inline int sequenceLength(const uchar *bytes, qsizetype at, qsizetype size)
{
    const uchar lead = bytes[at];
    if (lead < 0x80)
        return 1;
    auto follows = [&](qsizetype i, uchar low = 0x80, uchar high = 0xBF) {
        return at + i < size && bytes[at + i] >= low && bytes[at + i] <= high;
    };
    if (lead >= 0xC2 && lead <= 0xDF)
        return follows(1) ? 2 : 0;
    if (lead == 0xE0)
        return follows(1, 0xA0) && follows(2) ? 3 : 0;
    if (lead == 0xED) // no surrogates
        return follows(1, 0x80, 0x9F) && follows(2) ? 3 : 0;
    if (lead >= 0xE1 && lead <= 0xEF)
        return follows(1) && follows(2) ? 3 : 0;
    if (lead == 0xF0)
        return follows(1, 0x90) && follows(2) && follows(3) ? 4 : 0;
    if (lead >= 0xF1 && lead <= 0xF3)
        return follows(1) && follows(2) && follows(3) ? 4 : 0;
    if (lead == 0xF4) // up to U+10FFFF
        return follows(1, 0x80, 0x8F) && follows(2) && follows(3) ? 4 : 0;
    return 0;
}

// Walks the bytes in order: each longest run of well-formed sequences goes
// to run(from, to), each byte that begins none to stray(byte).
template <typename Run, typename Stray>
void split(const uchar *bytes, qsizetype size, Run run, Stray stray)
{
    qsizetype from = 0;
    qsizetype at = 0;
    while (at < size) {
        const int length = sequenceLength(bytes, at, size);
        if (length > 0) {
            at += length;
            continue;
        }
        if (at > from)
            run(from, at);
        stray(bytes[at]);
        from = ++at;
    }
    if (size > from)
        run(from, size);
}

} // namespace Utf8
