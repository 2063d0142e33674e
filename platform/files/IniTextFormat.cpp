/*
 * Converts between the bytes of an INI settings file and the flat map QSettings works on, where a
 * slash joins section and key. Reading cuts the data into lines, remembers the current section and
 * passes the two sides of a line's first equals sign to the key and value decoders. Writing walks
 * the sorted map twice and passes keys and values to the matching encoders. Both directions must
 * stay in step: a character that a decoder treats specially has to be escaped by its encoder, or a
 * saved setting comes back changed.
 */
#include "IniTextFormat.h"

#include <QIODevice>
#include <QStringList>
#include <QVariant>

#include <algorithm>

namespace {
bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

bool isAsciiHexDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The caller must have checked c with isAsciiHexDigit; any other character falls through to the
// last return and gives a meaningless number.
int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return c - u'A' + 10;
}

QByteArray hex(char16_t c) { return QByteArray::number(uint(c), 16); }

// Carriage returns count as blanks, so CRLF files read like LF ones. The result is a view into the
// caller's bytes and must not outlive them.
QByteArrayView trimmed(QByteArrayView line)
{
    qsizetype from = 0, to = line.size();
    while (from < to && (line[from] == ' ' || line[from] == '\t' || line[from] == '\r'))
        ++from;
    while (to > from && (line[to - 1] == ' ' || line[to - 1] == '\t' || line[to - 1] == '\r'))
        --to;
    return line.sliced(from, to - from);
}

// Section names: "General" holds the keys outside any group, and a group that
// is really called General is written "%General".
QString sectionGroup(QByteArrayView raw)
{
    // "%General" survives the unescaping because G is no hex digit, so its percent sign can still
    // be tested below.
    const QString name = IniTextFormat::unescapeKey(raw);
    if (name.compare(QLatin1String("general"), Qt::CaseInsensitive) == 0)
        return QString();
    if (name.compare(QLatin1String("%general"), Qt::CaseInsensitive) == 0)
        return name.mid(1);
    return name;
}
} // namespace

QSettings::Format IniTextFormat::format()
{
    // Each registerFormat call adds another format, so the static keeps one registration for all
    // callers.
    static const QSettings::Format registered
        = QSettings::registerFormat(QStringLiteral("conf"), &IniTextFormat::read, &IniTextFormat::write);
    return registered;
}

QString IniTextFormat::unescapeKey(QByteArrayView raw)
{
    const QString text = QString::fromUtf8(raw);
    QString key;
    key.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // "%U20AC" needs six characters, hence the test on i + 5, and the loop's own ++i steps
        // over the last one. An incomplete escape such as "%4" at the end is no error: its percent
        // sign stays as text.
        if (c == u'\\') {
            key += u'/';
        } else if (c == u'%' && i + 5 < text.size() && text[i + 1] == u'U'
                   && std::all_of(text.begin() + i + 2, text.begin() + i + 6,
                                  [](QChar h) { return isAsciiHexDigit(h.unicode()); })) {
            char16_t v = 0;
            for (qsizetype k = i + 2; k < i + 6; ++k)
                v = char16_t(v * 16 + hexValue(text[k].unicode()));
            key += QChar(v);
            i += 5;
        } else if (c == u'%' && i + 2 < text.size() && isAsciiHexDigit(text[i + 1].unicode())
                   && isAsciiHexDigit(text[i + 2].unicode())) {
            key += QChar(char16_t(hexValue(text[i + 1].unicode()) * 16 + hexValue(text[i + 2].unicode())));
            i += 2;
        } else {
            key += QChar(c);
        }
    }
    return key;
}

// "a b/c" becomes a%20b\c. A backslash has to become %5C, since a bare one reads back as a slash,
// and '=' becomes %3D so that it cannot be taken for the separator.
QByteArray IniTextFormat::escapeKey(const QString &key)
{
    QByteArray out;
    out.reserve(key.size());
    for (QChar ch : key) {
        const char16_t c = ch.unicode();
        if (c == u'/') {
            out += '\\';
        } else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'
                   || c == u'-' || c == u'.') {
            out += char(c);
        } else if (c <= 0xFF) {
            out += '%' + QByteArray::number(uint(c), 16).toUpper().rightJustified(2, '0');
        } else {
            out += "%U" + QByteArray::number(uint(c), 16).toUpper().rightJustified(4, '0');
        }
    }
    return out;
}

// For the value a, "b, c " ; note the first comma ends item "a" and makes the result a list. The
// quoted comma is plain text, the closing quote sets keep to 5, and the semicolon ends the loop;
// endItem then trims only the blank after the quote, leaving "b, c ".
QVariant IniTextFormat::parseValue(QByteArrayView raw)
{
    const QString text = QString::fromUtf8(raw);
    QStringList items;
    QString current;
    qsizetype keep = 0; // characters of `current` that stay even if blank (quoted)
    bool inQuotes = false;
    bool isList = false;
    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    auto endItem = [&] {
        while (current.size() > keep && isBlank(current.back()))
            current.chop(1);
        items << current;
        current.clear();
        keep = 0;
    };
    while (i < text.size()) {
        const char16_t c = text[i].unicode();
        if (c == u'"') {
            inQuotes = !inQuotes;
            keep = current.size();
            ++i;
        } else if (!inQuotes && c == u',') {
            endItem();
            isList = true;
            ++i;
            while (i < text.size() && isBlank(text[i]))
                ++i;
        } else if (!inQuotes && c == u';') {
            break; // the rest of the line is a comment
        } else if (c == u'\\' && i + 1 < text.size()) {
            const char16_t e = text[i + 1].unicode();
            i += 2;
            switch (e) {
            case u'a': current += u'\a'; break;
            case u'b': current += u'\b'; break;
            case u'f': current += u'\f'; break;
            case u'n': current += u'\n'; break;
            case u'r': current += u'\r'; break;
            case u't': current += u'\t'; break;
            case u'v': current += u'\v'; break;
            case u'x': {
                // Every hex digit that follows belongs to the escape (the writer
                // escapes a digit after one); the code unit keeps the low 16 bits.
                char16_t v = 0;
                while (i < text.size() && isAsciiHexDigit(text[i].unicode()))
                    v = char16_t(v * 16 + hexValue(text[i++].unicode()));
                current += QChar(v);
                break;
            }
            default:
                if (e >= u'0' && e <= u'7') {
                    char16_t v = char16_t(e - u'0');
                    while (i < text.size() && text[i].unicode() >= u'0' && text[i].unicode() <= u'7')
                        v = char16_t(v * 8 + (text[i++].unicode() - u'0'));
                    current += QChar(v);
                } else {
                    current += QChar(e); // \" \' \? \\ and anything else: the character itself
                }
                break;
            }
            // An escaped character is content even when it is blank, so a trailing \x20 must
            // survive the trimming in endItem.
            keep = current.size();
        } else {
            // A backslash gets here only as the last character, with nothing left to escape, and
            // is dropped.
            if (c != u'\\')
                current += QChar(c);
            ++i;
        }
    }
    // Runs for an empty value too, so items has at least one entry and constFirst is valid. A
    // trailing comma adds an empty last item.
    endItem();

    // "@@" stands for a text that begins with '@'; any other '@' opens a typed
    // value, which is never decoded: its bytes are kept as they stand.
    for (QString &item : items) {
        // One typed item is enough to return the whole value raw, with its other items, quotes and
        // trailing comment; what was decoded so far is discarded.
        if (item.startsWith(QLatin1String("@@")))
            item.remove(0, 1);
        else if (item.startsWith(u'@'))
            return QByteArray(trimmed(raw).toByteArray());
    }
    if (isList)
        return items;
    return items.constFirst();
}

QByteArray IniTextFormat::escapeString(const QString &text)
{
    QByteArray out;
    bool needsQuotes = false;
    bool escapeNextIfDigit = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u';' || c == u',' || c == u'=')
            needsQuotes = true;
        // The parser takes every hex digit after \x, so U+0001 followed by "a" must be written
        // \x1\x61, as \x1a would read back as one character. The flag stays set here because \x61
        // would swallow a following digit in the same way.
        if (escapeNextIfDigit && isAsciiHexDigit(c)) {
            out += "\\x" + hex(c);
            continue;
        }
        escapeNextIfDigit = false;
        switch (c) {
        case u'\0': out += "\\0"; escapeNextIfDigit = true; break;
        case u'\a': out += "\\a"; break;
        case u'\b': out += "\\b"; break;
        case u'\f': out += "\\f"; break;
        case u'\n': out += "\\n"; break;
        case u'\r': out += "\\r"; break;
        case u'\t': out += "\\t"; break;
        case u'\v': out += "\\v"; break;
        case u'"': out += "\\\""; break;
        case u'\\': out += "\\\\"; break;
        default:
            if (c <= 0x1F) {
                out += "\\x" + hex(c);
                escapeNextIfDigit = true;
            } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                out += text.sliced(i, 2).toUtf8();
                ++i;
            } else if (QChar::isSurrogate(c)) {
                // A lone surrogate has no UTF-8 form: keep it as its code unit.
                out += "\\x" + hex(c);
                escapeNextIfDigit = true;
            } else {
                out += QString(QChar(c)).toUtf8();
            }
            break;
        }
    }
    // Unquoted blanks at either end are trimmed on reading, so " x" would come back as "x".
    // Testing for spaces is enough, since tabs have already become \t.
    if (needsQuotes || (!out.isEmpty() && (out.front() == ' ' || out.back() == ' ')))
        return '"' + out + '"';
    return out;
}

QByteArray IniTextFormat::valueText(const QVariant &value)
{
    auto textOf = [](QString s) {
        // Done before escaping, to mirror parseValue: "@home" is written @@home, otherwise it
        // would be read as a typed value.
        if (s.startsWith(u'@'))
            s.prepend(u'@');
        return escapeString(s);
    };
    switch (value.typeId()) {
    case QMetaType::QByteArray:
        // Bytes are taken to be in file form already, as parseValue returns them; escaping would
        // alter a typed value on each save.
        return value.toByteArray();
    case QMetaType::QStringList: {
        // Items are quoted one by one, so "a" and "b,c" give a, "b,c" and only the separating
        // comma stays outside quotes.
        QByteArrayList parts;
        for (const QString &item : value.toStringList())
            parts << textOf(item);
        return parts.join(", ");
    }
    default:
        return textOf(value.toString());
    }
}

bool IniTextFormat::read(QIODevice &device, QSettings::SettingsMap &map)
{
    return parse(device.readAll(), map);
}

bool IniTextFormat::parse(QByteArrayView data, QSettings::SettingsMap &map)
{
    // A byte order mark left in place would hide the '[' of a section on the first line.
    if (data.startsWith("\xEF\xBB\xBF"))
        data = data.sliced(3);
    bool ok = true;
    QString group;
    for (qsizetype from = 0; from < data.size();) {
        qsizetype end = data.indexOf('\n', from);
        if (end < 0)
            end = data.size();
        const QByteArrayView line = trimmed(data.sliced(from, end - from));
        from = end + 1;
        if (line.isEmpty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line[0] == '[') {
            const qsizetype close = line.lastIndexOf(']');
            if (close < 0)
                ok = false; // the section goes on to the end of the line
            group = sectionGroup(line.sliced(1, (close < 0 ? line.size() : close) - 1));
            continue;
        }
        // Later equals signs belong to the value: a=b=c gives key "a" and text "b=c".
        const qsizetype equals = line.indexOf('=');
        if (equals < 0) {
            ok = false;
            continue;
        }
        const QString key = unescapeKey(trimmed(line.first(equals)));
        if (key.isEmpty())
            continue;
        // A repeated key replaces the earlier value, and a section that appears twice is merged.
        map.insert(group.isEmpty() ? key : group + u'/' + key, parseValue(line.sliced(equals + 1)));
    }
    return ok;
}

bool IniTextFormat::write(QIODevice &device, const QSettings::SettingsMap &map)
{
    const QByteArray out = text(map);
    return device.write(out) == out.size();
}

QByteArray IniTextFormat::text(const QSettings::SettingsMap &map)
{
    // One section per first part of the key; keys without one go in General.
    QByteArray out;
    QString section;
    // Section starts out empty, which is also the name used for General; without this flag the
    // [General] heading would never be written.
    bool first = true;
    auto writeSection = [&](const QString &name) {
        if (!first)
            out += '\n';
        first = false;
        section = name;
        if (name.isEmpty())
            out += "[General]\n";
        else if (name.compare(QLatin1String("general"), Qt::CaseInsensitive) == 0)
            out += "[%" + escapeKey(name) + "]\n";
        else
            out += '[' + escapeKey(name) + "]\n";
    };
    auto writeKeys = [&](bool topLevel) {
        // Sorting keeps keys with the same first part together, but a key without a slash can fall
        // between two groups. Hence the separate passes, top-level keys first, so that no section
        // is opened twice.
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            const qsizetype slash = it.key().indexOf(u'/');
            if ((slash < 0) != topLevel)
                continue;
            const QString name = topLevel ? QString() : it.key().left(slash);
            if (first || name != section)
                writeSection(name);
            out += escapeKey(topLevel ? it.key() : it.key().mid(slash + 1)) + '=' + valueText(it.value()) + '\n';
        }
    };
    writeKeys(true);
    writeKeys(false);
    return out;
}
