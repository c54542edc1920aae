#include "cat/reply_routes.h"

const std::array<ReplyRoute, 51> ReplyRoutes = {{
    {"AG", "HandleAgReply"},   {"PC", "HandlePcReply"},   {"RG", "HandleRgReply"},
    {"IF", "HandleIfReply"},   {"OI", "HandleOiReply"},   {"VS", "HandleVsReply"},
    {"AC", "HandleAcReply"},   {"BI", "HandleBiReply"},   {"BP", "HandleBpReply"},
    {"CO", "HandleCoReply*"},  {"DA", "HandleDaReply"},   {"EX", "HandleExReply_*"},
    {"FA", "HandleFaReply"},   {"FB", "HandleFbReply"},   {"FD", ""},
    {"FN", "HandleFnReply"},   {"FS", "HandleFsReply"},   {"FT", "HandleSplitReply"},
    {"GT", "HandleGtReply"},   {"ID", "HandleIdReply"},   {"IS", "HandleIsReply"},
    {"KM", "HandleKmReply"},   {"KP", "HandleKpReply"},   {"KR", "HandleKrReply"},
    {"KS", "HandleKsReply"},   {"KY", ""},                {"LK", "HandleLkReply"},
    {"MD", "HandleMdReply"},   {"MG", "HandleMgReply"},   {"ML", "HandleMlReply"},
    {"MR", "HandleMrReply*"},  {"MT", "HandleMtReply*"},  {"NA", "HandleNaReply"},
    {"NB", "HandleNbReply"},   {"NL", "HandleNlReply"},   {"NR", "HandleNrReply"},
    {"PA", "HandlePaReply"},   {"PL", "HandlePlReply"},   {"PR", "HandlePrReply"},
    {"PS", "HandlePsReply"},   {"RA", "HandleRaReply"},   {"RF", "Update_RoofFilter"},
    {"RI", "HandleRiReply*"},  {"RL", "HandleRlReply"},   {"RM", "HandleRmReply"},
    {"SH", "HandleShReply"},   {"SM", ""},                {"SQ", "HandleSqReply"},
    {"ST", "HandleSplitReply"}, {"TX", "HandleTxReply"},  {"VX", "HandleVxReply"},
}};

QString replyData(const QString& reply) { return reply.mid(2, 70); }

namespace {

QString exHandlerFor(int model) {
    switch (model) {
    case 310: return QStringLiteral("HandleExReply_FT950");
    case 462: return QStringLiteral("HandleExReply_FTdx3000");
    case 570: return QStringLiteral("HandleExReply_FT991");
    case 650: return QStringLiteral("HandleExReply_FT891");
    case 670: return QStringLiteral("HandleExReply_FT991A");
    case 761: return QStringLiteral("HandleExReply_FTdx10");
    case 800: return QStringLiteral("HandleExReply_FT710");
    default: return QString();  // no menu layout before the model is known
    }
}

}  // namespace

ReplyAction routeReply(const QString& reply, int radioModelId) {
    const QString prefix = reply.left(2);
    for (const ReplyRoute& r : ReplyRoutes) {
        if (prefix != QLatin1String(r.prefix.data(), qsizetype(r.prefix.size()))) continue;
        ReplyAction a;
        if (r.prefix == "CO") {
            const qsizetype n = replyData(reply).size();
            a.handler = n == 5 ? QStringLiteral("HandleCoReplyShort")
                      : n == 7 ? QStringLiteral("HandleCoReplyLong")
                               : QString();
        } else if (r.prefix == "EX") {
            a.handler = exHandlerFor(radioModelId);
        } else if (r.prefix == "MR") {
            // The FT DX-3000 and FT-710 answer with a memory-channel layout of their own;
            // the other radios' MR reply has the IF layout.
            if (radioModelId == 462 || radioModelId == 800) {
                a.handler = QStringLiteral("HandleMemoryChannelReply");
            } else {
                a.handler = QStringLiteral("HandleIfReply");
                a.thenMemoryGroupOff = true;
            }
        } else if (r.prefix == "MT") {
            a.handler = radioModelId == 800 ? QStringLiteral("HandleMtReply_FT710")
                                            : QStringLiteral("HandleMemoryChannelReply");
        } else if (r.prefix == "RI") {
            a.handler = radioModelId == 800 ? QStringLiteral("HandleRiReply_FT710") : QStringLiteral("HandleRiReply");
        } else {
            a.handler = QString::fromLatin1(r.handler.data(), qsizetype(r.handler.size()));
            a.dropLastChar = r.prefix == "FA" || r.prefix == "FB";
        }
        return a;
    }
    return {QStringLiteral("HandleUnknownReply"), false, false};
}
