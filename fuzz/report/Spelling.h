#pragma once

#include <QByteArray>

#include <cstddef>
#include <span>

namespace fuzzreport {

// Random bytes seldom spell a whole element name, so a fuzzer left to itself
// stays at the root of a file. An input whose first byte is odd is therefore
// read as the inside of a file in the words of its format: each byte from
// 0x80 on stands for a word, the others for themselves, between `before` and
// `after`. Any other input is a whole file as it is.
inline QByteArray spelt(const QByteArray &input, std::span<const char *const> words, const QByteArray &before,
                        const QByteArray &after)
{
    if (input.isEmpty() || (input.front() & 1) == 0)
        return input;
    QByteArray result = before;
    for (qsizetype i = 1; i < input.size(); ++i) {
        const auto byte = static_cast<unsigned char>(input.at(i));
        const std::size_t word = byte - 0x80u;
        if (byte >= 0x80 && word < words.size())
            result += words[word];
        else
            result += char(byte);
    }
    result += after;
    return result;
}

// A PNG picture of 1 x 1 pixel, in base64.
inline constexpr const char *tinyPng =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4nGNgYGD4DwABBAEAcCBlCwAAAABJRU5ErkJggg==";

} // namespace fuzzreport
