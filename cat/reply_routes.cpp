#include "cat/reply_routes.h"

#include "app/form1.h"

#include <algorithm>

namespace {

using F = TForm1;

ReplyAction coRoute(qsizetype n, int) {
    // The short and the long contour replies differ only in their length.
    return {n == 5 ? &F::HandleCoReplyShort : n == 7 ? &F::HandleCoReplyLong : nullptr};
}

ReplyAction exRoute(qsizetype, int model) {
    switch (model) {
    case 310: return {&F::HandleExReply_FT950};
    case 462: return {&F::HandleExReply_FTdx3000};
    case 570: return {&F::HandleExReply_FT991};
    case 650: return {&F::HandleExReply_FT891};
    case 670: return {&F::HandleExReply_FT991A};
    case 761: return {&F::HandleExReply_FTdx10};
    case 800: return {&F::HandleExReply_FT710};
    default: return {};  // no menu layout before the model is known
    }
}

ReplyAction mrRoute(qsizetype, int model) {
    // The FT DX-3000 and FT-710 answer with a memory-channel layout of their own;
    // the other radios' MR reply has the IF layout.
    if (model == 462 || model == 800) return {&F::HandleMemoryChannelReply};
    ReplyAction a{&F::HandleIfReply};
    a.thenMemoryGroupOff = true;
    return a;
}

ReplyAction mtRoute(qsizetype, int model) {
    return {model == 800 ? &F::HandleMtReply_FT710 : &F::HandleMemoryChannelReply};
}

ReplyAction riRoute(qsizetype, int model) {
    return {model == 800 ? &F::HandleRiReply_FT710 : &F::HandleRiReply};
}

}  // namespace

const std::array<ReplyRoute, 51> ReplyRoutes = {{
    {"AG", &F::HandleAgReply},    {"PC", &F::HandlePcReply},    {"RG", &F::HandleRgReply},
    {"IF", &F::HandleIfReply},    {"OI", &F::HandleOiReply},    {"VS", &F::HandleVsReply},
    {"AC", &F::HandleAcReply},    {"BI", &F::HandleBiReply},    {"BP", &F::HandleBpReply},
    {"CO", nullptr, coRoute},     {"DA", &F::HandleDaReply},    {"EX", nullptr, exRoute},
    // The VFO handlers take the frequency digits alone, without the ";".
    {.prefix = "FA", .handler = &F::HandleFaReply, .dropLastChar = true},
    {.prefix = "FB", .handler = &F::HandleFbReply, .dropLastChar = true},
    {"FD", nullptr},
    {"FN", &F::HandleFnReply},    {"FS", &F::HandleFsReply},    {"FT", &F::HandleSplitReply},
    {"GT", &F::HandleGtReply},    {"ID", &F::HandleIdReply},    {"IS", &F::HandleIsReply},
    {"KM", &F::HandleKmReply},    {"KP", &F::HandleKpReply},    {"KR", &F::HandleKrReply},
    {"KS", &F::HandleKsReply},    {"KY", nullptr},              {"LK", &F::HandleLkReply},
    {"MD", &F::HandleMdReply},    {"MG", &F::HandleMgReply},    {"ML", &F::HandleMlReply},
    {"MR", nullptr, mrRoute},     {"MT", nullptr, mtRoute},     {"NA", &F::HandleNaReply},
    {"NB", &F::HandleNbReply},    {"NL", &F::HandleNlReply},    {"NR", &F::HandleNrReply},
    {"PA", &F::HandlePaReply},    {"PL", &F::HandlePlReply},    {"PR", &F::HandlePrReply},
    {"PS", &F::HandlePsReply},    {"RA", &F::HandleRaReply},    {"RF", &F::Update_RoofFilter},
    {"RI", nullptr, riRoute},     {"RL", &F::HandleRlReply},    {"RM", &F::HandleRmReply},
    {"SH", &F::HandleShReply},
    // The poll asks "SM0;" while receiving (cat/poll_rules.h). The radio answers "SM0nnn;":
    // the main receiver's digit 0 and a reading 000-255, the same characters as an RM reply
    // of meter 0, the S-meter. The RM handler reads it as that reading: the S-meter bar
    // moves and the transmit meters rest, as for every S-meter reading while receiving.
    {"SM", &F::HandleRmReply},
    {"SQ", &F::HandleSqReply},
    {"ST", &F::HandleSplitReply}, {"TX", &F::HandleTxReply},    {"VX", &F::HandleVxReply},
}};

QString replyData(const QString& reply) { return reply.mid(2, 70); }

ReplyAction routeReply(const QString& reply, int radioModelId) {
    const QChar a = reply.at(0), b = reply.at(1);
    for (const ReplyRoute& r : ReplyRoutes) {
        if (a != QLatin1Char(r.prefix[0]) || b != QLatin1Char(r.prefix[1])) continue;
        if (r.choose) return r.choose(std::min<qsizetype>(reply.size() - 2, 70), radioModelId);
        ReplyAction action{r.handler};
        action.dropLastChar = r.dropLastChar;
        return action;
    }
    ReplyAction unknown{&F::HandleUnknownReply};
    unknown.passPrefix = true;
    return unknown;
}
