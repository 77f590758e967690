#pragma once
// Fills word-processor templates without an office program: OpenDocument text (.odt) and
// Office Open XML (.docx) files are zip packages of XML parts; the placeholders are replaced
// in the body, headers and footers, also where the editor split them across text runs.
#include <QList>
#include <QPair>
#include <QString>

namespace ktv::contracts {

// Placeholder text (e.g. "[FNEV]") and its replacement; "\n" in a value becomes a line break.
using Replacements = QList<QPair<QString, QString>>;

enum class TemplateKind { Unknown, Odt, Docx, LegacyDoc };
// What the file holds, judged by its contents (not its name).
TemplateKind templateKind(const QString &path);

// Replaces the placeholders in one XML part in a single pass: a replacement is never searched
// again, so a value that contains a placeholder text stays as typed. Returns how many
// placeholders were replaced.
int fillXmlPart(QByteArray &xml, TemplateKind kind, const Replacements &values);

struct FillResult {
    bool ok = false;
    int filled = 0; // placeholders replaced in all parts
    QString error;  // the reason, for the user, when !ok
};
// Writes the filled copy of `templatePath` to `outPath` (which must not be the template); the
// template itself is only read. A half-written copy is removed on failure.
FillResult fillTemplate(const QString &templatePath, const QString &outPath,
                        const Replacements &values);

} // namespace ktv::contracts
