/*
 * Builds minimal OpenDocument and Word zip packages for filling tests, and parses a filled part
 * back into a map from placeholder name to text. Both template writers walk the shared
 * contractPlaceholders list and pass their parts to writeZip. readZipEntry pulls one part out of a
 * filled file, and paragraphs turns that part into the map the tests compare against. writeZip
 * reports failure through gtest assertions, so it must run inside a test body. A failing ASSERT
 * returns early from the helper that holds it, not from the test that called it.
 */
#pragma once
// Small .odt and .docx contract templates written with libzip: every placeholder once in its
// own paragraph ("NAME=[NAME]"), [FNEV] split across two text runs, [FNEV] in the header and
// [FID] in the footer; and the paragraphs of a filled part read back as plain text.
#include "contracts/template_fill.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <zip.h>

namespace ktv::test {

// Function-local static, built on first call and shared by both writers. The body paragraphs of
// each template follow this order, and FNEV is the one name that both writers treat specially.
inline const QStringList &contractPlaceholders() {
    static const QStringList names{"FID",
                                   "FNEV",
                                   "FCIM",
                                   "ANEV",
                                   "SZULH",
                                   "SZULI",
                                   "SZULHELY_SZULIDO",
                                   "SZIG",
                                   "ADOSZ",
                                   "CEGSZ",
                                   "FTEL",
                                   "FBANK",
                                   "SZCIM",
                                   "SZDAT",
                                   "FVAROS",
                                   "FUTCA",
                                   "FIRSZAM",
                                   "HATARIDO",
                                   "HOVEGE",
                                   "MEGLEVO_CSOMAG",
                                   "SZERZ_LEJAR",
                                   "KTV_CSOMAG_NEVE",
                                   "KTV_AR",
                                   "NET_CSOMAG_NEVE",
                                   "NET_AR",
                                   "TEL_CSOMAG_NEVE",
                                   "TEL_AR",
                                   "TELSZAM"};
    return names;
}

// Removes any old file and adds the entries in list order. zip_source_buffer with free flag 0 only
// borrows the bytes, and libzip reads them at zip_close. That works because the caller's list is
// still alive until this function returns. The mimetype entry is stored uncompressed, as the ODF
// package format requires.
inline void writeZip(const QString &path, const QList<QPair<QString, QByteArray>> &entries) {
    QFile::remove(path);
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    for (const auto &[name, data] : entries) {
        zip_source_t *src = zip_source_buffer(za, data.constData(), data.size(), 0);
        const zip_int64_t n = zip_file_add(za, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(n, 0);
        if (name == QLatin1String("mimetype")) zip_set_file_compression(za, n, ZIP_CM_STORE, 0);
    }
    ASSERT_EQ(zip_close(za), 0);
}

// Returns an empty array when the archive cannot be opened or has no entry of that name, so a
// missing part and an empty part look alike to callers. The buffer is sized from zip_stat and
// filled in one zip_fread. The archive was opened read-only, so it is closed with zip_discard.
inline QByteArray readZipEntry(const QString &path, const char *name) {
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!za) return {};
    zip_stat_t st;
    QByteArray data;
    if (zip_stat(za, name, 0, &st) == 0) {
        zip_file_t *f = zip_fopen(za, name, 0);
        data.resize(static_cast<qsizetype>(st.size));
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
    }
    zip_discard(za);
    return data;
}

// Body paragraphs: "NAME=[NAME]", with [FNEV] split as "[FN" + "EV]" in two runs.
inline void writeOdtTemplate(const QString &path) {
    // Both content.xml and styles.xml bind the office, text and style prefixes from this one
    // string.
    const QByteArray ns = "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                          "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                          "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\"";
    QByteArray body;
    for (const QString &n : contractPlaceholders()) {
        // The FNEV value is split between plain paragraph text and a styled span, so a filler that
        // only matches inside one text node would miss it. Every other name is a single node, such
        // as "FID=[FID]".
        if (n == QLatin1String("FNEV"))
            body += "<text:p>FNEV=[FN<text:span text:style-name=\"T1\">EV]</text:span></text:p>";
        else
            body += "<text:p>" + n.toUtf8() + "=[" + n.toUtf8() + "]</text:p>";
    }
    // styles.xml carries the master page. The header holds HEAD=[FNEV] in one node, while the
    // footer splits [FID] after "[F" into a span.
    writeZip(
        path,
        {{"mimetype", "application/vnd.oasis.opendocument.text"},
         {"META-INF/manifest.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest:manifest "
          "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
          "<manifest:file-entry manifest:full-path=\"/\" "
          "manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>"
          "<manifest:file-entry manifest:full-path=\"content.xml\" "
          "manifest:media-type=\"text/xml\"/><manifest:file-entry "
          "manifest:full-path=\"styles.xml\" manifest:media-type=\"text/xml\"/>"
          "</manifest:manifest>"},
         {"content.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content " +
                             ns + "><office:body><office:text>" + body +
                             "</office:text></office:body></office:document-content>"},
         {"styles.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-styles " + ns +
                            "><office:master-styles><style:master-page "
                            "style:name=\"Standard\"><style:header><text:p>HEAD=[FNEV]"
                            "</text:p></style:header><style:footer><text:p>FOOT=[F"
                            "<text:span>ID]</text:span></text:p></style:footer>"
                            "</style:master-page></office:master-styles>"
                            "</office:document-styles>"}});
}

// Writes the same paragraph set in WordprocessingML, where the second half of the FNEV value sits
// in a bold run. This file also reverses the odt case: the header splits [FNEV] across two runs,
// and the footer keeps [FID] whole.
inline void writeDocxTemplate(const QString &path) {
    const QByteArray w = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
    QByteArray body;
    for (const QString &n : contractPlaceholders()) {
        if (n == QLatin1String("FNEV"))
            body += "<w:p><w:r><w:t>FNEV=[FN</w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>EV]</w:t>"
                    "</w:r></w:p>";
        else
            body += "<w:p><w:r><w:t>" + n.toUtf8() + "=[" + n.toUtf8() + "]</w:t></w:r></w:p>";
    }
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
    writeZip(
        path,
        {{"[Content_Types].xml",
          head + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                 "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"},
         {"word/document.xml",
          head + "<w:document " + w + "><w:body>" + body + "</w:body></w:document>"},
         {"word/header1.xml", head + "<w:hdr " + w +
                                  "><w:p><w:r><w:t xml:space=\"preserve\">HEAD=[FN</w:t></w:r>"
                                  "<w:r><w:t>EV]</w:t></w:r></w:p></w:hdr>"},
         {"word/footer1.xml",
          head + "<w:ftr " + w + "><w:p><w:r><w:t>FOOT=[FID]</w:t></w:r></w:p></w:ftr>"}});
}

// The paragraphs of a part as "NAME" -> text (line breaks as "\n"); fails the test when the
// part is not well-formed XML.
inline QMap<QString, QString> paragraphs(const QByteArray &xml) {
    // Character data is appended across every run and span until a paragraph ends, so split
    // placeholders come back joined. The key is the text before the first '=' and the value is
    // everything after it. An unfilled FNEV paragraph therefore maps FNEV to "[FNEV]", and a
    // paragraph with no '=' maps its whole text to an empty value. When a name repeats,
    // QMap::insert keeps the later paragraph.
    QMap<QString, QString> out;
    QXmlStreamReader r(xml);
    QString text;
    while (!r.atEnd()) {
        r.readNext();
        const QStringView n = r.qualifiedName();
        // Line breaks of either format become "\n", so a multi-line filled value compares as one
        // string.
        if (r.isStartElement() && (n == u"w:br" || n == u"text:line-break")) text += u'\n';
        if (r.isCharacters()) text += r.text();
        if (r.isEndElement() && (n == u"w:p" || n == u"text:p")) {
            out.insert(text.section(u'=', 0, 0), text.section(u'=', 1));
            text.clear();
        }
    }
    // EXPECT rather than ASSERT, so the entries read before the error are still returned. The
    // message prints the whole part.
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString() << "\n" << xml.toStdString();
    return out;
}

} // namespace ktv::test
