#pragma once

#include <QString>
#include <array>
#include <string_view>

// The radio's replies by their two-letter prefix, in the order the dispatcher tries them.
// Only the handler's name is kept here; the window binds names to its methods.
struct ReplyRoute {
    std::string_view prefix;
    std::string_view handler;  // empty: the reply is known and ignored
};

extern const std::array<ReplyRoute, 51> ReplyRoutes;

// What the dispatcher does with one reply's data.
struct ReplyAction {
    QString handler;                 // empty: nothing
    bool dropLastChar = false;       // FA and FB handlers take their digits without the ";"
    bool thenMemoryGroupOff = false;  // MR on most models: also switch the memory group off and send "SC0;"
};

// The data a handler receives: characters 3 to 72 of the reply.
QString replyData(const QString& reply);

// Chooses the action for a reply of at least four characters, by prefix (exact, case-
// sensitive), the data's length (CO) and the radio model known at this moment (EX, MR, MT, RI).
ReplyAction routeReply(const QString& reply, int radioModelId);
