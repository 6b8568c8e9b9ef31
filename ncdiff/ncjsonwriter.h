/*
 * Streams JSON text into a report buffer, keeping nothing but a stack of the open containers.
 * Keys, values and nested containers first go through separate(), which writes what belongs
 * between them and the member before. Callers keep the nesting right: a begin() is answered by an
 * end() with the matching bracket, and in an object key() comes before the value.
 */
#pragma once

#include "ncreportbuffer.h"

#include <QString>
#include <QVarLengthArray>

#include <cmath>
#include <optional>

// JSON written byte by byte: a million differences would be far too slow and large as a
// QJsonDocument. The writer puts the commas between members and items.
class NcJsonWriter
{
public:
    explicit NcJsonWriter(NcReportBuffer &out) : out(out) { }

    // An object or array; its members are set apart by separator, the first one preceded by
    // lead, and a container that got any is closed after trail.
    void begin(char open, const char *separator = ", ", const char *lead = "",
               const char *trail = "")
    {
        separate();
        out.append(open);
        // Only the pointers are kept, so the three strings must live until end().
        open_.append({separator, lead, trail, false});
    }
    void end(char close)
    {
        // With a newline as lead and trail, an empty array still closes as [] on one line.
        if (open_.last().any)
            out.append(open_.last().trail);
        open_.removeLast();
        out.append(close);
    }
    void key(const char *name)
    {
        separate();
        out.append('"');
        // Written without escaping, so a name must hold no quote, backslash or control character.
        out.append(name);
        out.append("\": ");
        afterKey = true;
    }

    void string(QByteArrayView text)
    {
        static const char hex[] = "0123456789abcdef";
        separate();
        out.append('"');
        const char *p = text.data();
        qsizetype from = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            // Unsigned, as the bytes of UTF-8 letters could otherwise be negative and pass for
            // control characters.
            const unsigned char c = (unsigned char)p[i];
            if (c >= 0x20 && c != '"' && c != '\\')
                continue;
            // Plain bytes are copied in runs: the one ending before this character goes out now,
            // the last one after the loop.
            out.append(QByteArrayView(p + from, i - from));
            from = i + 1;
            switch (c) {
            case '"':
                out.append("\\\"");
                break;
            case '\\':
                out.append("\\\\");
                break;
            case '\n':
                out.append("\\n");
                break;
            case '\r':
                out.append("\\r");
                break;
            case '\t':
                out.append("\\t");
                break;
            default:
                out.append("\\u00");
                // The two hex digits of the byte: 0x1f gives 1 and f.
                out.append(hex[c >> 4]);
                out.append(hex[c & 15]);
            }
        }
        out.append(QByteArrayView(p + from, text.size() - from));
        out.append('"');
    }
    void string(const QString &text) { string(QByteArrayView(text.toUtf8())); }
    void stringOrNull(bool present, QByteArrayView text)
    {
        if (present)
            string(text);
        else
            null();
    }
    void null()
    {
        separate();
        out.append("null");
    }
    void boolean(bool value)
    {
        separate();
        out.append(value ? "true" : "false");
    }
    void integer(qint64 value)
    {
        separate();
        out.appendInteger(value);
    }
    void real(double value)
    {
        // JSON has no infinity or NaN. This comes before separate(), as null() calls it too and a
        // second call would write another separator.
        if (!std::isfinite(value))
            return null();
        separate();
        out.appendNumber(value);
    }
    void realOrNull(std::optional<double> value)
    {
        if (value)
            real(*value);
        else
            null();
    }
    void lineOrNull(qint32 line)
    {
        if (line > 0)
            integer(line);
        else
            null();
    }

private:
    struct Container
    {
        const char *separator;
        const char *lead;
        const char *trail;
        bool any;
    };

    void separate()
    {
        // The key was already set apart from the member before it, so its value follows directly.
        if (afterKey) {
            afterKey = false;
            return;
        }
        if (open_.isEmpty())
            return;
        Container &c = open_.last();
        out.append(c.any ? c.separator : c.lead);
        c.any = true;
    }

    NcReportBuffer &out;
    QVarLengthArray<Container, 8> open_;
    bool afterKey = false;
};
