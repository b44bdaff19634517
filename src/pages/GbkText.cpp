#include "pages/GbkText.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QStringEncoder>

namespace kelsun {

std::string ToGbk(const QString& text) {
    QStringEncoder encoder("GBK");
    const QByteArray bytes = encoder.encode(text);
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

QString FromGbk(std::string_view bytes) {
    QStringDecoder decoder("GBK");
    return decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

} // namespace kelsun
