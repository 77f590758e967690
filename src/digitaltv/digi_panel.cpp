/*
 * The desk's digital-TV panel: it opens for the current subscriber, lists the smart cards the
 * middleware holds per node, queries each node's authorizations by polling, and switches all
 * packages off or on with forced runs. The subscriber id comes from ctx.st.AKTPARTID. Each
 * middleware call goes through SOAPFUNC, its answer is judged by judgeAnswer against the settings'
 * result tag, and only then does XMLERTEK pull out elements. Long work reports to a RunControl,
 * whose progress and pause return false when the user cancels. DEACTIVATEALL and ACTIVATEALL ask
 * first, then share runOnSubscriberLocations, which calls runForcedOnLocations and shows
 * runSummary.
 */
#include "digitaltv/digi_panel.h"

#include "subscribers/subscriber_record.h"
#include "digitaltv/middleware_settings.h"
#include "digitaltv/nodes.h"
#include "digitaltv/package_authorization.h"
#include "core/run_control.h"
#include "digitaltv/soap_answer.h"
#include "digitaltv/soap_client.h"

namespace ktv::digitaltv {

namespace {

// An id that is empty or "0" after trimming counts as no subscriber.
bool noSubscriber(const Context &ctx) {
    const QString id = ctx.st.AKTPARTID.trimmed();
    return id.isEmpty() || id == QLatin1String("0");
}

} // namespace

DigiPanelData DIGIPANEL(Context &ctx, bool subscriberSelected) {
    DigiPanelData d;
    // Both the caller's flag and the context's id must name a subscriber. If either is missing,
    // the stop box is shown and `open` stays false.
    if (!subscriberSelected || noSubscriber(ctx)) {
        ctx.dialogs().stop(QStringLiteral("Válaszd ki az ügyfelet!"), QStringLiteral("Hiba"));
        return d;
    }
    bool failed = false;
    // subscriberNodes reports its failure through `failed`. On failure the panel stays closed, and
    // this function shows no message of its own.
    d.nodes = subscriberNodes(ctx, ctx.st.AKTPARTID, &failed);
    if (failed) return d;
    if (d.nodes.isEmpty()) {
        ctx.dialogs().message(QStringLiteral("Az ügyfélnek nincs még nodeId-ja!"));
        return d;
    }
    d.open = true;
    return d;
}

// Builds the text in node order. For example, node "A" with cards c1 and c2 gives "Node id:
// A\nSmart Card: c1\nSmart Card: c2\n". An empty node list shows an empty message.
QString UGYF_AUDITNODE(Context &ctx, const QStringList &nodes) {
    const QString resultTag = middlewareSettings(ctx).resultTag;
    QString text;
    for (const QString &node : nodes) {
        const QString answer = SOAPFUNC(ctx, QStringLiteral("auditNode"), {node});
        text += QStringLiteral("Node id: ") + node + QLatin1Char('\n');
        const AnswerVerdict v = judgeAnswer(answer, resultTag);
        if (!v.ok) {
            // Not "no cards": the middleware did not tell.
            text += QStringLiteral("Hiba: ") + v.reason + QLatin1Char('\n');
            continue;
        }
        // The cards are the texts of every "number" element of the answer.
        for (const QString &card : XMLERTEK(answer, QStringLiteral("number")))
            text += QStringLiteral("Smart Card: ") + card + QLatin1Char('\n');
    }
    // The whole text is shown once after all nodes, including when some audits failed.
    ctx.dialogs().message(text);
    return text;
}

QString LEKERDEZES(Context &ctx, RunControl &control) {
    const QString subId = ctx.st.AKTPARTID.trimmed();
    // Each location is mapped to its node with HELYNODEID. Locations that give an empty node are
    // skipped.
    const QStringList locations = desk::HELYKOD(ctx, subId);
    if (locations.isEmpty()) {
        ctx.dialogs().message(QStringLiteral("Nincs az ügyfélnek szolgáltatási helye!"));
        return {};
    }
    QStringList nodes;
    for (const QString &location : locations) {
        const QString node = HELYNODEID(ctx, subId, location);
        if (!node.isEmpty()) nodes << node;
    }
    if (nodes.isEmpty()) {
        ctx.dialogs().message(QStringLiteral("Nincs az ügyfélnek Node Id-je!"));
        return {};
    }
    // The settings are held in a local so that the `resultTag` reference stays valid for the whole
    // loop.
    const MiddlewareSettings settings = middlewareSettings(ctx);
    const int interval = settings.pollIntervalMs;
    const QString &resultTag = settings.resultTag;
    QString text;
    for (const QString &node : nodes) {
        text += QStringLiteral("NodeId: ") + node + QLatin1Char('\n');
        const QString checkAnswer =
            SOAPFUNC(ctx, QStringLiteral("checkAuthorizationForNode"), {node});
        // Without an answer of the middleware itself nothing was asked of the device.
        if (const AnswerVerdict verdict = judgeAnswer(checkAnswer, resultTag); !verdict.ok) {
            // The first node whose check fails ends the whole query. The text already gathered for
            // earlier nodes is dropped and "" is returned.
            control.done();
            using F = AnswerVerdict::Failure;
            // Unreachable and HTTP-status failures get the "try later" text. Any other failure
            // gets middlewareFailureText followed by the sentence about the device.
            ctx.dialogs().message(
                verdict.failure == F::Unreachable || verdict.failure == F::HttpStatus
                    ? QStringLiteral("A middleware (HFC szerver) nem válaszolt, az ügyfél "
                                     "eszközét nem lehetett lekérdezni. Kérem, próbálja meg "
                                     "később!")
                    : middlewareFailureText(verdict) +
                          QStringLiteral(" Az ügyfél eszközét nem lehetett lekérdezni."));
            return {};
        }
        const QStringList transactions = XMLERTEK(checkAnswer, QStringLiteral("transactionId"));
        // Only the first transactionId is used. A blank one is treated like none.
        if (transactions.isEmpty() || transactions.first().trimmed().isEmpty()) {
            control.done();
            ctx.dialogs().message(QStringLiteral("Az ügyfél eszköze nem adott választ. lehetséges, "
                                                 "hogy nincs az ügyfélnél eszköz!"));
            return {};
        }
        const QString transaction = transactions.first().trimmed();
        QStringList cards, keys;
        // The pause comes before each poll, so the first read is sent one poll interval after the
        // check. The progress is attempt*100/60, for example 50 at attempt 30.
        for (int attempt = 1; attempt <= kQueryPolls; ++attempt) {
            if (!control.progress(attempt * 100 / kQueryPolls,
                                  QStringLiteral("Lekérdezés: ") + QString::number(attempt) +
                                      QStringLiteral("mp. (max.: 60mp)")) ||
                !control.pause(interval)) {
                // A cancel during progress or pause returns "" and drops the text gathered so far.
                control.done();
                return {};
            }
            const QString answer =
                SOAPFUNC(ctx, QStringLiteral("readCheckAuthorizationResult"), {transaction});
            if (answer.startsWith(QLatin1String(kHfcError))) {
                // No answer within the time-out: waiting longer would only repeat it.
                text += QStringLiteral("Hiba: a HFC szerver nem válaszol.\n");
                // Breaking leaves `cards` empty, so this node shows only its NodeId and the error
                // line, and the next node is still queried.
                break;
            }
            // A poll the middleware did not answer with a success code tells nothing.
            if (!judgeAnswer(answer, resultTag).ok) continue;
            cards = XMLERTEK(answer, QStringLiteral("number"));
            // The first successful answer that carries cards ends the polling. The package keys
            // come from that same answer's "id" elements. If no poll brings cards, the node keeps
            // only its NodeId line.
            if (!cards.isEmpty()) {
                keys = XMLERTEK(answer, QStringLiteral("id"));
                break;
            }
        }
        for (const QString &card : cards)
            text += QStringLiteral("Kártya: ") + card + QLatin1Char('\n');
        for (const QString &key : keys)
            text += QStringLiteral("AC kulcs: ") + key + QLatin1Char('\n');
    }
    control.done();
    ctx.dialogs().message(text);
    return text;
}

PackageRunOutcome runForcedOnLocations(Context &ctx, const QStringList &locations,
                                       const QString &action, RunControl &control,
                                       const QString &progressText, bool stopWhenUnreachable) {
    PackageRunOutcome out;
    out.ran = true;
    // With no locations the loop does not run, so there is no division by zero, and the final 100
    // is still reported.
    const int total = int(locations.size());
    for (int i = 0; i < total; ++i) {
        // The percentage is taken before each location. For example, 4 locations show 0, 25, 50
        // and 75, then 100 after the loop.
        if (!control.progress(i * 100 / total, progressText + QLatin1Char(' ') +
                                                   QString::number(i + 1) + QStringLiteral(" / ") +
                                                   QString::number(total))) {
            out.cancelled = true;
            break;
        }
        // The location is recorded as touched before its packages are sent, so a location
        // cancelled partway still counts.
        out.touched << locations.at(i);
        const AuthorizationOutcome a =
            authorizePackages(ctx, locations.at(i), {}, QStringLiteral("force"), action, &control);
        out.packages += a.handled;
        out.failed += a.failed;
        out.unreachable += a.unreachable;
        if (a.cancelled) {
            out.cancelled = true;
            break;
        }
        // The location's counts are added before the stop, so they appear in the outcome.
        if (stopWhenUnreachable && a.unreachable > 0) {
            out.stoppedUnreachable = true;
            break;
        }
    }
    // The closing 100 is only reported when the run went through every location.
    if (!out.cancelled && !out.stoppedUnreachable) control.progress(100, progressText);
    return out;
}

// A cancelled run replaces `done` with how far it got. For example, 2 of 5 locations touched gives
// "Megszakítva: 2 / 5 szolgáltatási hely került sorra.". A run stopped for an unreachable
// middleware keeps `done`. The failed-package line is added in every case where failed > 0.
QString runSummary(const QString &done, const PackageRunOutcome &o, int locations) {
    QString t = done;
    if (o.cancelled)
        t = QStringLiteral("Megszakítva: ") + QString::number(o.touched.size()) +
            QStringLiteral(" / ") + QString::number(locations) +
            QStringLiteral(" szolgáltatási hely került sorra.");
    if (o.failed > 0)
        t += QLatin1Char('\n') + QString::number(o.failed) +
             QStringLiteral(" csomagnál hiba történt (részletek az Eseménynaplóban).");
    return t;
}

namespace {

// The forced action on every location of the desk's subscriber, then "<caption> Kész" with
// the summary (a stop box when a package failed).
PackageRunOutcome runOnSubscriberLocations(Context &ctx, RunControl &control, const QString &action,
                                           const QString &caption) {
    const QStringList locations = desk::HELYKOD(ctx, ctx.st.AKTPARTID);
    const PackageRunOutcome o = runForcedOnLocations(ctx, locations, action, control, caption);
    // The control is closed before the closing dialog is shown.
    control.done();
    const QString text = runSummary(caption + QStringLiteral(" Kész"), o, int(locations.size()));
    // Any failed package turns the summary into a stop box instead of a plain message.
    if (o.failed > 0)
        ctx.dialogs().stop(text);
    else
        ctx.dialogs().message(text);
    return o;
}

} // namespace

PackageRunOutcome DEACTIVATEALL(Context &ctx, RunControl &control) {
    // Declining returns a default outcome, with `ran` false and nothing sent.
    if (!ctx.dialogs().ask(QStringLiteral("Indulhat a DEAKTIVÁLÁS?"))) return {};
    return runOnSubscriberLocations(ctx, control, QStringLiteral("DeActivate"),
                                    QStringLiteral("DeAktiválás"));
}

PackageRunOutcome ACTIVATEALL(Context &ctx, RunControl &control) {
    if (!ctx.dialogs().ask(
            QStringLiteral("A deaktiválás után várni kell 1-2 percet, hogy a szerverre felküldött "
                           "kéréseket a szerver előbb futtassa, majd utána indítsuk az "
                           "aktiválást. Amennyiben megvolt a várakozási idő, ... indíthatom az "
                           "aktiválást?"),
            QStringLiteral("Indulhat az AKTIVÁLÁS?")))
        return {};
    // Runs only after the user confirms the wait question, whose caption is passed as the second
    // argument of ask.
    return runOnSubscriberLocations(ctx, control, QStringLiteral("Activate"),
                                    QStringLiteral("Aktiválás"));
}

} // namespace ktv::digitaltv
