/*
 * Copies a template package and rewrites its text-bearing XML parts inside the copy. fillTemplate
 * checks the kind, copies the file and passes each body, header and footer part to fillXmlPart,
 * replacing the entry only when something was filled. fillXmlPart scans tags by hand, collecting
 * each paragraph's text segments; fillParagraph joins them, replaces placeholders and records
 * edits, which are applied from the end so earlier offsets stay valid. Values are UTF-8 encoded
 * and escaped once by escapeValue, so a value's "<" or "&" arrives as text.
 */
#include "contracts/template_fill.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdlib>
#include <cstring>
#include <zip.h>

namespace ktv::contracts {

namespace {

// A run of character data inside a paragraph: its place in the part.
struct Segment {
    // Byte offset and length within the XML part as read, before any edit.
    qsizetype start = 0, length = 0;
};

// Works on UTF-8 bytes: the bytes of multi-byte characters never equal the ASCII signs handled, so
// they pass through unchanged. Carriage returns are dropped, so "a\r\nb" gives a single break; in
// Word the break closes the current w:t, adds w:br and opens a new preserving w:t.
QByteArray escapeValue(const QString &value, TemplateKind kind) {
    QByteArray out;
    const QByteArray utf8 = value.toUtf8();
    const QByteArray lineBreak =
        kind == TemplateKind::Docx ? QByteArrayLiteral("</w:t><w:br/><w:t xml:space=\"preserve\">")
                                   : QByteArrayLiteral("<text:line-break/>");
    for (char c : utf8) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        case '\r':
            break;
        case '\n':
            out += lineBreak;
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Replaces the placeholders found in the joined text of one paragraph's segments. The
// replacement goes where the placeholder starts; its other characters leave their segments.
int fillParagraph(const QByteArray &xml, const QList<Segment> &segs,
                  const QList<QPair<QByteArray, QByteArray>> &values,
                  QList<QPair<Segment, QByteArray>> &edits) {
    if (segs.isEmpty()) return 0;
    QByteArray text;
    QList<int> owner; // segment of each character of `text`
    for (int s = 0; s < segs.size(); ++s) {
        text += xml.mid(segs[s].start, segs[s].length);
        // Segments "[FN" and "EV]" give the text "[FNEV]" with owners 0,0,0,1,1,1.
        owner.insert(owner.size(), segs[s].length, s);
    }
    if (!text.contains('[')) return 0;
    QList<QByteArray> rebuilt(segs.size());
    int filled = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        bool matched = false;
        if (text[i] == '[') {
            // Keys are tried in list order and the first matching one wins.
            for (const auto &[key, value] : values) {
                if (text.mid(i, key.size()) != key) continue;
                // The whole value goes to the segment holding "["; in the example above segment 0
                // receives the value and segment 1 becomes empty.
                rebuilt[owner[i]] += value;
                i += key.size();
                ++filled;
                matched = true;
                break;
            }
        }
        if (!matched) {
            rebuilt[owner[i]] += text[i];
            ++i;
        }
    }
    // A paragraph without a replacement records no edits, so its bytes stay exactly as read.
    if (filled == 0) return 0;
    // Every segment of the paragraph is rewritten, also those whose text did not change.
    for (int s = 0; s < segs.size(); ++s)
        edits.append({segs[s], rebuilt[s]});
    return filled;
}

bool isParagraphTag(const QByteArray &name, TemplateKind kind) {
    if (kind == TemplateKind::Docx) return name == "w:p";
    return name == "text:p" || name == "text:h";
}

// ok is true only when the whole uncompressed size given by zip_stat was read into the buffer.
QByteArray zipEntry(zip_t *za, const char *name, bool &ok) {
    ok = false;
    zip_stat_t st;
    if (zip_stat(za, name, 0, &st) != 0) return {};
    zip_file_t *f = zip_fopen(za, name, 0);
    if (!f) return {};
    QByteArray data(static_cast<qsizetype>(st.size), '\0');
    const zip_int64_t n = zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    ok = n == static_cast<zip_int64_t>(st.size);
    return data;
}

QString zipError(zip_t *za) {
    return QString::fromUtf8(zip_strerror(za));
}

} // namespace

TemplateKind templateKind(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return TemplateKind::Unknown;
    const QByteArray head = f.read(8);
    f.close();
    // A file beginning with these eight bytes is classed LegacyDoc without trying to open it as a
    // zip.
    if (head.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1"))) return TemplateKind::LegacyDoc;
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!za) return TemplateKind::Unknown;
    TemplateKind kind = TemplateKind::Unknown;
    // Docx is tested first, so a package holding both entries counts as Docx.
    if (zip_name_locate(za, "word/document.xml", 0) >= 0)
        kind = TemplateKind::Docx;
    else if (zip_name_locate(za, "content.xml", 0) >= 0)
        kind = TemplateKind::Odt;
    zip_discard(za);
    return kind;
}

int fillXmlPart(QByteArray &xml, TemplateKind kind, const Replacements &values) {
    QList<QPair<QByteArray, QByteArray>> encoded;
    for (const auto &[key, value] : values)
        encoded.append({key.toUtf8(), escapeValue(value, kind)});
    QList<QPair<Segment, QByteArray>> edits;
    QList<Segment> segs;
    int filled = 0;
    // Word keeps text in <w:t> elements only; an OpenDocument paragraph's character data is
    // all text (spans and other inline elements only split it).
    bool inText = kind == TemplateKind::Odt;
    qsizetype i = 0;
    while (i < xml.size()) {
        const qsizetype lt = xml.indexOf('<', i);
        const qsizetype dataEnd = lt < 0 ? xml.size() : lt;
        // Character data before the next tag becomes a segment only while inside text; in ODT that
        // holds everywhere, so blanks between paragraphs are collected too and handed to the next
        // paragraph tag's call.
        if (inText && dataEnd > i) segs.append({i, dataEnd - i});
        if (lt < 0) break;
        const qsizetype gt = xml.indexOf('>', lt);
        // An unterminated tag ends the scan; the segments collected so far are still filled below.
        if (gt < 0) break;
        const QByteArray tag = xml.mid(lt + 1, gt - lt - 1);
        i = gt + 1;
        // Declarations, comments and processing instructions are passed over as tags without
        // changing state.
        if (tag.startsWith('?') || tag.startsWith('!')) continue;
        const bool closing = tag.startsWith('/');
        const bool selfClosing = tag.endsWith('/');
        QByteArray name = closing ? tag.mid(1) : tag;
        qsizetype cut = 0;
        while (cut < name.size() && name[cut] != ' ' && name[cut] != '\t' && name[cut] != '\n' &&
               name[cut] != '\r' && name[cut] != '/')
            ++cut;
        name.truncate(cut);
        // Both the opening and the closing paragraph tag flush the segments, so a placeholder is
        // matched only within one paragraph.
        if (isParagraphTag(name, kind)) {
            filled += fillParagraph(xml, segs, encoded, edits);
            segs.clear();
        } else if (kind == TemplateKind::Docx && name == "w:t" && !selfClosing) {
            inText = !closing;
        }
    }
    filled += fillParagraph(xml, segs, encoded, edits);
    // Applied from the last edit backwards so the offsets of earlier segments still point at the
    // original bytes.
    for (qsizetype e = edits.size() - 1; e >= 0; --e)
        xml.replace(edits[e].first.start, edits[e].first.length, edits[e].second);
    // Word drops leading and trailing blanks of text without this attribute.
    if (kind == TemplateKind::Docx && filled > 0)
        xml.replace("<w:t>", "<w:t xml:space=\"preserve\">");
    return filled;
}

FillResult fillTemplate(const QString &templatePath, const QString &outPath,
                        const Replacements &values) {
    FillResult res;
    const TemplateKind kind = templateKind(templatePath);
    if (kind == TemplateKind::LegacyDoc) {
        res.error = QStringLiteral("A sablon régi, bináris Word (.doc) dokumentum, ezt a program "
                                   "nem tudja kitölteni. Mentse el a sablont .docx vagy .odt "
                                   "formátumban! (%1)")
                        .arg(templatePath);
        return res;
    }
    if (kind == TemplateKind::Unknown) {
        res.error = QStringLiteral("A sablon nem .odt vagy .docx dokumentum: %1").arg(templatePath);
        return res;
    }
    // The canonical-path test catches the template itself under another spelling; any existing
    // file is refused as well, so nothing is overwritten.
    if (QFileInfo(templatePath).canonicalFilePath() == QFileInfo(outPath).canonicalFilePath() ||
        QFileInfo::exists(outPath)) {
        res.error = QStringLiteral("A kitöltött dokumentum már létezik: %1").arg(outPath);
        return res;
    }
    if (!QFile::copy(templatePath, outPath)) {
        res.error = QStringLiteral("A sablon nem másolható ide: %1").arg(outPath);
        return res;
    }
    // The copy inherits the template's permissions; owner write is added so libzip can rewrite the
    // copy of a read-only template.
    QFile::setPermissions(outPath, QFile::permissions(outPath) | QFileDevice::WriteOwner);
    // Every later failure removes the copy and returns the reason with the target path.
    auto fail = [&](const QString &why) {
        res.ok = false;
        res.error =
            QStringLiteral("A dokumentum kitöltése nem sikerült: %1 (%2)").arg(why, outPath);
        QFile::remove(outPath);
        return res;
    };
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(outPath).constData(), 0, &err);
    if (!za) return fail(QStringLiteral("zip hiba %1").arg(err));
    // Word's body and numbered headers and footers; ODT's content and styles, the latter holding
    // its page headers and footers.
    const QRegularExpression parts(
        kind == TemplateKind::Docx ? QStringLiteral("^word/(document|header\\d*|footer\\d*)\\.xml$")
                                   : QStringLiteral("^(content|styles)\\.xml$"));
    const zip_int64_t count = zip_get_num_entries(za, 0);
    for (zip_int64_t n = 0; n < count; ++n) {
        const char *entry = zip_get_name(za, static_cast<zip_uint64_t>(n), 0);
        if (!entry || !parts.match(QString::fromUtf8(entry)).hasMatch()) continue;
        bool ok = false;
        QByteArray xml = zipEntry(za, entry, ok);
        if (!ok) {
            const QString why = zipError(za);
            zip_discard(za);
            return fail(why);
        }
        const int filled = fillXmlPart(xml, kind, values);
        // A part with nothing filled is left in the copy as it was.
        if (filled == 0) continue;
        res.filled += filled;
        // libzip reads the buffer when the archive is closed; it keeps its own copy.
        void *copy = malloc(static_cast<size_t>(xml.size()));
        memcpy(copy, xml.constData(), static_cast<size_t>(xml.size()));
        // With the last argument 1, libzip frees the malloc'd buffer itself once it is done with
        // the source.
        zip_source_t *src = zip_source_buffer(za, copy, static_cast<zip_uint64_t>(xml.size()), 1);
        if (!src ||
            zip_file_replace(za, static_cast<zip_uint64_t>(n), src, ZIP_FL_ENC_UTF_8) != 0) {
            if (src) zip_source_free(src);
            const QString why = zipError(za);
            zip_discard(za);
            return fail(why);
        }
    }
    // Changes reach the file only at zip_close; until then the copy on disk is the unmodified
    // template.
    if (zip_close(za) != 0) {
        const QString why = zipError(za);
        zip_discard(za);
        return fail(why);
    }
    res.ok = true;
    return res;
}

} // namespace ktv::contracts
