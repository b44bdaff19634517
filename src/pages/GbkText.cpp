#include "pages/GbkText.h"

#include "view/TextFields.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QStringEncoder>

namespace kelsun {

namespace {

constexpr bool IsTrailByte(unsigned char byte) {
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFE);
}

// Whether the text ends in a lead byte that has lost its second byte. Read from the start as the
// decoder reads it: a lead byte takes the byte after it along when that is a trail byte, and
// stands alone otherwise.
bool EndsWithLoneLeadByte(std::string_view bytes) {
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const auto byte = static_cast<unsigned char>(bytes[pos]);
        if (!IsGbkLeadByte(byte)) {
            ++pos;
        } else if (pos + 1 == bytes.size()) {
            return true;
        } else {
            pos += IsTrailByte(static_cast<unsigned char>(bytes[pos + 1])) ? 2 : 1;
        }
    }
    return false;
}

} // namespace

std::string ToGbk(const QString& text) {
    QStringEncoder encoder("GBK");
    const QByteArray bytes = encoder.encode(text);
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

QString FromGbk(std::string_view bytes) {
    // The decoder keeps an incomplete lead byte at the end for a next call that never comes (even
    // when told to be stateless) and gives nothing for it; it is no GBK, so it becomes U+FFFD here.
    const bool loneLead = EndsWithLoneLeadByte(bytes);
    if (loneLead) {
        bytes.remove_suffix(1);
    }
    QStringDecoder decoder("GBK");
    QString text =
        decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (loneLead) {
        text += QChar(QChar::ReplacementCharacter);
    }
    return text;
}

QString FromGbk(const GbkText& text) {
    return FromGbk(std::string_view(text.Bytes()));
}

} // namespace kelsun
