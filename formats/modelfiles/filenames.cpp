#include "filenames.h"

#include "names.h"

#include <QByteArray>
#include <QList>
#include <QTextCodec>

#include <string_view>

namespace {

// Each byte that is no UTF-8 becomes one of the low surrogates U+DC80 to U+DCFF. Well-formed
// UTF-8 never yields a lone surrogate, so every byte string has one string and back.
constexpr char16_t kEscapedByteBase = 0xdc00;

bool isEscapedByte(char16_t unit)
{
    return unit >= kEscapedByteBase + 0x80 && unit <= kEscapedByteBase + 0xff;
}

class ByteKeepingCodec : public QTextCodec {
public:
    QByteArray name() const override { return QByteArrayLiteral("UTF-8 (bytes kept)"); }
    int mibEnum() const override { return -3106; }

protected:
    QString convertToUnicode(const char* in, int length, ConverterState*) const override
    {
        const std::string_view bytes(in, static_cast<std::size_t>(length));
        QString text;
        text.reserve(length);
        std::size_t runStart = 0;
        std::size_t at = 0;
        while (at < bytes.size()) {
            const std::size_t size = utf8CharacterLength(bytes, at);
            if (size > 0) {
                at += size;
                continue;
            }
            text += QString::fromUtf8(in + runStart, static_cast<int>(at - runStart));
            text += QChar(static_cast<char16_t>(kEscapedByteBase + static_cast<unsigned char>(bytes[at])));
            runStart = ++at;
        }
        text += QString::fromUtf8(in + runStart, static_cast<int>(at - runStart));
        return text;
    }

    QByteArray convertFromUnicode(const QChar* in, int length, ConverterState*) const override
    {
        QByteArray bytes;
        bytes.reserve(length);
        int from = 0;
        for (int i = 0; i < length; ++i) {
            const char16_t unit = in[i].unicode();
            const bool isLone = in[i].isLowSurrogate() && !(i > 0 && in[i - 1].isHighSurrogate());
            if (isLone && isEscapedByte(unit)) {
                bytes += QString(in + from, i - from).toUtf8();
                bytes += static_cast<char>(unit - kEscapedByteBase);
                from = i + 1;
            }
        }
        bytes += QString(in + from, length - from).toUtf8();
        return bytes;
    }

};

} // namespace

void keepFileNameBytes()
{
    // Qt takes ownership of a codec once it is made, and keeps it until the program ends.
    static ByteKeepingCodec* const codec = new ByteKeepingCodec;
    QTextCodec::setCodecForLocale(codec);
}

QString shownFileName(const QString& fileName)
{
    return QString::fromLocal8Bit(printableName(fileName.toLocal8Bit().toStdString()).c_str());
}
