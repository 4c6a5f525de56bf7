#include "platform/text/cp1252.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace tesorel::text {

namespace {

// One converter per direction and thread would be faster, but the files and print jobs are small
// and iconv_open is cheap next to the I/O they go with.
class Conversor {
public:
    Conversor(const char *to, const char *from)
        : m_cd(iconv_open(to, from))
    {
    }
    ~Conversor()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    Conversor(const Conversor &) = delete;
    Conversor &operator=(const Conversor &) = delete;

    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t handle() const { return m_cd; }

private:
    iconv_t m_cd;
};

int utf8Length(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 1;
}

} // namespace

QByteArray toCp1252(QStringView text)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size());
    Conversor conv("CP1252", "UTF-8");
    if (!conv.ok())
        return text.toLatin1();

    char *in = const_cast<char *>(utf8.constData());
    size_t inLeft = static_cast<size_t>(utf8.size());
    char buffer[1024];
    while (inLeft > 0) {
        char *outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t r = iconv(conv.handle(), &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<qsizetype>(sizeof buffer - outLeft));
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG)
                continue;
            // EILSEQ / EINVAL: a character with no CP1252 form; skip it whole and write "?" --
            // except the five C1 controls that stand for CP1252's undefined bytes, which go back as
            // those bytes.
            const int len = utf8Length(static_cast<unsigned char>(*in));
            const size_t skip = std::min(static_cast<size_t>(len), inLeft);
            const QString c = QString::fromUtf8(in, static_cast<qsizetype>(skip));
            const char16_t u = c.size() == 1 ? c.at(0).unicode() : 0;
            const bool indefinido = u == 0x81 || u == 0x8D || u == 0x8F || u == 0x90 || u == 0x9D;
            in += skip;
            inLeft -= skip;
            out.append(indefinido ? static_cast<char>(u) : '?');
        }
    }
    return out;
}

QString fromCp1252(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    Conversor conv("UTF-8", "CP1252");
    if (!conv.ok())
        return QString::fromLatin1(bytes);

    char *in = const_cast<char *>(bytes.constData());
    size_t inLeft = static_cast<size_t>(bytes.size());
    QByteArray utf8;
    utf8.reserve(bytes.size() * 2);
    char buffer[2048];
    while (inLeft > 0) {
        char *outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t r = iconv(conv.handle(), &in, &inLeft, &outPtr, &outLeft);
        utf8.append(buffer, static_cast<qsizetype>(sizeof buffer - outLeft));
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG)
                continue;
            // 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no CP1252 character: keep them as C1 controls.
            const QChar c(static_cast<char16_t>(static_cast<unsigned char>(*in)));
            utf8.append(QString(c).toUtf8());
            ++in;
            --inLeft;
        }
    }
    out = QString::fromUtf8(utf8);
    return out;
}

} // namespace tesorel::text
